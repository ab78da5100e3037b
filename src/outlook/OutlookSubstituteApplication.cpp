#include "outlook/OutlookSubstituteApplication.h"

#include "outlook/OutlookAppointmentItem.h"
#include "outlook/OutlookContactItem.h"
#include "outlook/OutlookContactMapping.h"
#include "outlook/OutlookSubstituteItems.h"
#include "platform/Error.h"
#include "platform/ICalendarFile.h"
#include "platform/Log.h"
#include "platform/VCardParser.h"

#include <QFileInfo>

namespace {

// Only the file name is put before each warning, without its directory.
void logWarnings(const QString& file, const QStringList& warnings)
{
    const QString name = QFileInfo(file).fileName();
    for (const QString& w : warnings)
        LogMessage(name + QStringLiteral(": ") + w, LogWarning);
}

class CalendarFolder : public OutlookFolder {
public:
    explicit CalendarFolder(OutlookDataFolder folder)
        : m_folder(std::move(folder))
    {
    }

    std::shared_ptr<OutlookItems> Items() override
    {
        ICalendarFile::Options options;
        options.moveToToday = m_folder.isSample;
        options.today = now();
        CalendarContents contents = ICalendarFile::read(m_folder.calendarFile(), options);
        logWarnings(m_folder.calendarFile(), contents.warnings);
        std::vector<std::shared_ptr<OutlookItem>> items;
        items.reserve(contents.entries.size());
        for (CalendarEntry& e : contents.entries)
            items.push_back(
                std::make_shared<OutlookAppointmentItem>(std::make_shared<const CalendarEntry>(std::move(e))));
        return std::make_shared<OutlookSubstituteItems>(std::move(items), OutlookAppointmentItem::schema());
    }

private:
    OutlookDataFolder m_folder;
};

class ContactsFolder : public OutlookFolder {
public:
    explicit ContactsFolder(OutlookDataFolder folder)
        : m_folder(std::move(folder))
    {
    }

    std::shared_ptr<OutlookItems> Items() override
    {
        VCardBook book = VCardParser::read(m_folder.contactsFile());
        logWarnings(m_folder.contactsFile(), book.warnings);
        std::vector<std::shared_ptr<OutlookItem>> items;
        items.reserve(book.cards.size());
        for (VCard& card : book.cards) {
            items.push_back(std::make_shared<OutlookContactItem>(OutlookContactMapping::propertiesOf(card)));
            // Each card goes once mapped, so that the book and the items are never both whole.
            card = VCard();
        }
        return std::make_shared<OutlookSubstituteItems>(std::move(items), OutlookContactItem::schema());
    }

private:
    OutlookDataFolder m_folder;
};

class NameSpace : public OutlookNameSpace {
public:
    explicit NameSpace(OutlookDataFolder folder)
        : m_folder(std::move(folder))
    {
    }

    std::shared_ptr<OutlookFolder> GetDefaultFolder(int folderType) override
    {
        if (folderType == olFolderCalendar)
            return std::make_shared<CalendarFolder>(m_folder);
        if (folderType == olFolderContacts)
            return std::make_shared<ContactsFolder>(m_folder);
        throw Error(QStringLiteral("The default folder %1 is not available").arg(folderType));
    }

private:
    OutlookDataFolder m_folder;
};

} // namespace

OutlookSubstituteApplication::OutlookSubstituteApplication(OutlookDataFolder folder)
    : m_folder(std::move(folder))
{
    // The check runs on the member, because the parameter has already been moved from.
    m_folder.checkReadable();
}

std::shared_ptr<OutlookNameSpace> OutlookSubstituteApplication::GetNameSpace(const QString& type)
{
    if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("The namespace \"%1\" is not available").arg(type));
    return std::make_shared<NameSpace>(m_folder);
}
