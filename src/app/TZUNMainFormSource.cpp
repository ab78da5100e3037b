// Where a collection reads the calendar and the contacts from.
#include "app/CalendarSourceGroup.h"
#include "app/ProgramValues.h"
#include "app/TZUNMainForm.h"
#include "outlook/OutlookSubstituteApplication.h"
#include "platform/DateTime.h"
#include "platform/Log.h"
#include "platform/SourceError.h"
#include "platform/XdgFolders.h"
#include "settings/NameRule.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// The reason goes to the status bar and the log alike; it names no path and no secret.
[[noreturn]] void refuse(TZUNMainForm& form, const QString& reason)
{
    // Tells the user first and throws afterwards. It never returns, so callers need no return
    // after it.
    const QString text = QStringLiteral("Calendar source not read: ") + reason;
    showStatus(form, StatusSink::StatePanel, text);
    LogMessage(text, LogError);
    throw SourceError(reason);
}

OutlookDataFolder chosenFolder(const QString& text, const QString& programDir)
{
    OutlookDataFolder folder;
    // cleanPath drops a trailing slash, so exactly one is added back: "/data/cal/" becomes
    // "/data/cal" and then "/data/cal/" again.
    folder.path = QDir::cleanPath(text) + QLatin1Char('/');
    folder.given = true;
    // Canonical paths resolve links and dots, so the sample folder is recognised however it was
    // typed. programDir must end in a slash.
    folder.isSample = QFileInfo(folder.path).canonicalFilePath()
        == QFileInfo(programDir + QStringLiteral("sample/")).canonicalFilePath();
    return folder;
}

} // namespace

QString TZUNMainForm::sourceCacheFolder() const
{
    // The initials are part of the path, which gives different users separate caches.
    return xdgCacheHome() + QStringLiteral("/vellora/sources/") + applyNameRule(edInitials->text());
}

QString TZUNMainForm::pageTitleName() const
{
    const QString name = FMailAddress.isEmpty() && !m_sourceOwnerName.isEmpty() ? m_sourceOwnerName : FMailDisplayName;
    if (!name.isEmpty() || SourceGroup->kind() == CalendarSourceKind::Folder)
        return name;
    // Neither the mail account nor the server names the person: the login does.
    return SourceGroup->edSourceUserName->text().trimmed();
}

void TZUNMainForm::readCalendarSource()
{
    auto* substitute = dynamic_cast<OutlookSubstituteApplication*>(OutlookApp.get());
    if (!substitute)
        return; // no Outlook: the collection says so itself
    if (!m_attachedFolder)
        m_attachedFolder = substitute->dataFolder();
    m_sourceOwnerName.clear();

    if (SourceGroup->kind() == CalendarSourceKind::Folder) {
        substitute->setLiveData(nullptr);
        const QString text = SourceGroup->edCalendarFolder->text().trimmed();
        if (text.isEmpty()) {
            substitute->setDataFolder(*m_attachedFolder);
            return;
        }
        const QFileInfo info(text);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable())
            refuse(*this, QStringLiteral("The calendar folder %1 cannot be read").arg(text));
        substitute->setDataFolder(chosenFolder(text, ProgramDir));
        return;
    }

    LiveSourceSettings settings = SourceGroup->liveSettings();
    settings.cacheFolder = sourceCacheFolder();
    settings.privateTextsHidden = entryChoices().privateEntries != EntryChoices::PublishAsTheyAre;
    settings.http.stopRequested = [this] { return terminationRequested(); };
    showStatus(*this, StatusSink::ProgressPanel, QStringLiteral("Reading the calendar source"));
    try {
        auto data = std::make_shared<LiveSourceData>(readLiveSource(settings, toQDateTime(now())));
        showStatus(*this, StatusSink::ProgressPanel, QString());
        m_sourceOwnerName = data->ownerName;
        substitute->setLiveData(std::move(data));
    } catch (const SourceError& e) {
        // The reading is over: the panel says so, whichever way the pass ends.
        showStatus(*this, StatusSink::ProgressPanel, QString());
        // The previous reading is not published again as if it were new.
        substitute->setLiveData(nullptr);
        refuse(*this, e.message());
    }
}
