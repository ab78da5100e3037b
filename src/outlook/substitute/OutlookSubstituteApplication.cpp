/*
 * Serves the calendar and contacts through a chain of objects: the application makes a namespace,
 * the namespace a folder, and the folder's Items call a searchable collection. The data is taken
 * in Items, from the live reading if there is one and otherwise from the folder's file, and the
 * warnings that came with it are logged there. The folder, the privacy choice and the live pointer
 * are copied down the chain, so a setter called on the application affects only namespaces asked
 * for afterwards.
 */
#include "outlook/substitute/OutlookSubstituteApplication.h"

#include "base/Error.h"
#include "base/Log.h"
#include "formats/icalendar/ICalendarFile.h"
#include "formats/vcard/VCardParser.h"
#include "outlook/OutlookAppointmentItem.h"
#include "outlook/OutlookContactItem.h"
#include "outlook/OutlookContactMapping.h"
#include "outlook/OutlookOccurrences.h"
#include "outlook/substitute/OutlookSubstituteItems.h"

#include <QFileInfo>

namespace {

void logWarnings(const QString& file, const QStringList& warnings)
{
    // Cuts the path down to the file name, so that warnings from a file and from a live reading
    // carry the same prefix, such as "calendar.ics: ".
    const QString name = QFileInfo(file).fileName();
    for (const QString& w : warnings)
        LogMessage(name + QStringLiteral(": ") + w, LogWarning);
}

// Makes one item per entry, in the same order. A repeating series stays a single item here; its
// occurrences come from the lister built in CalendarFolder::Items.
std::vector<std::shared_ptr<OutlookItem>> appointmentItems(
    const std::vector<std::shared_ptr<const CalendarEntry>>& entries)
{
    std::vector<std::shared_ptr<OutlookItem>> items;
    items.reserve(entries.size());
    for (const std::shared_ptr<const CalendarEntry>& e : entries)
        items.push_back(std::make_shared<OutlookAppointmentItem>(e));
    return items;
}

class CalendarFolder : public OutlookFolder {
public:
    CalendarFolder(OutlookDataFolder folder, bool privateTextsHidden, std::shared_ptr<const LiveSourceData> live)
        : m_folder(std::move(folder))
        , m_privateTextsHidden(privateTextsHidden)
        , m_live(std::move(live))
    {
    }

    std::shared_ptr<OutlookItems> Items() override
    {
        CalendarContents contents;
        // The live calendar is copied into contents, because the entries are moved out of contents
        // further down while the reading itself is const and may serve other calls.
        if (m_live) {
            // Read when the source was, with the same choice for private entries.
            contents = m_live->calendar;
            logWarnings(QStringLiteral("calendar.ics"), contents.warnings);
        } else {
            ICalendarFile::Options options;
            // Follows isSample rather than given, so the sample's entries are moved even when the
            // user named that folder; entries of any other folder keep their dates.
            options.moveToToday = m_folder.isSample;
            options.today = now();
            options.privateTextsHidden = m_privateTextsHidden;
            contents = ICalendarFile::read(m_folder.calendarFile(), options);
            logWarnings(m_folder.calendarFile(), contents.warnings);
        }
        // The records are held by shared pointer because two users need them after this call
        // returns: the items made from them and the lister, which captures the list and keeps it
        // alive as long as the collection holds it.
        auto entries = std::make_shared<std::vector<std::shared_ptr<const CalendarEntry>>>();
        entries->reserve(contents.entries.size());
        for (CalendarEntry& e : contents.entries)
            entries->push_back(std::make_shared<const CalendarEntry>(std::move(e)));
        // Every occurrence search works the series out anew, as far as it reaches.
        auto occurrences = [entries](const OccurrenceBounds& bounds) -> OutlookSubstituteItems::OccurrenceCursor {
            // Held by shared pointer because std::function copies what it wraps: a copied cursor
            // then shares the list of occurrences instead of duplicating it.
            auto found = std::make_shared<std::vector<CalendarEntry>>(OutlookOccurrences::between(*entries, bounds));
            return [found, next = size_t(0)]() mutable -> std::shared_ptr<OutlookItem> {
                if (next == found->size()) {
                    found->clear();
                    found->shrink_to_fit();
                    return nullptr;
                }
                return std::make_shared<OutlookAppointmentItem>(
                    std::make_shared<const CalendarEntry>(std::move((*found)[next++])));
            };
        };
        // Find walks the first argument, one item per entry, and FindOccurrences uses the lister,
        // so the same series appears once in one search and once per occurrence in the other.
        return std::make_shared<OutlookSubstituteItems>(
            appointmentItems(*entries), OutlookAppointmentItem::schema(), occurrences);
    }

private:
    OutlookDataFolder m_folder;
    bool m_privateTextsHidden;
    std::shared_ptr<const LiveSourceData> m_live;
};

// Unlike the calendar folder, this one takes no privacy choice, and its collection gets no
// occurrence lister, so FindOccurrences on it goes to the base class.
class ContactsFolder : public OutlookFolder {
public:
    ContactsFolder(OutlookDataFolder folder, std::shared_ptr<const LiveSourceData> live)
        : m_folder(std::move(folder))
        , m_live(std::move(live))
    {
    }

    std::shared_ptr<OutlookItems> Items() override
    {
        std::vector<std::shared_ptr<OutlookItem>> items;
        // Used for both sources, so live cards and cards from the file are mapped alike. It refers
        // to the local items list and must not be kept beyond this call.
        auto add = [&items](const VCard& card) {
            items.push_back(std::make_shared<OutlookContactItem>(OutlookContactMapping::valuesOf(card)));
        };
        if (m_live) {
            for (const VCard& card : m_live->contacts.cards)
                add(card);
            logWarnings(QStringLiteral("contacts.vcf"), m_live->contacts.warnings);
        } else {
            // Each card is mapped as it ends, so that the cards are never all held at once.
            logWarnings(m_folder.contactsFile(), VCardParser::read(m_folder.contactsFile(), add));
        }
        return std::make_shared<OutlookSubstituteItems>(std::move(items), OutlookContactItem::schema());
    }

private:
    OutlookDataFolder m_folder;
    std::shared_ptr<const LiveSourceData> m_live;
};

// Its copy of the live pointer keeps the reading alive even after the application has been given
// another one or nullptr.
class NameSpace : public OutlookNameSpace {
public:
    NameSpace(OutlookDataFolder folder, bool privateTextsHidden, std::shared_ptr<const LiveSourceData> live)
        : m_folder(std::move(folder))
        , m_privateTextsHidden(privateTextsHidden)
        , m_live(std::move(live))
    {
    }

    std::shared_ptr<OutlookFolder> GetDefaultFolder(int folderType) override
    {
        if (folderType == olFolderCalendar)
            return std::make_shared<CalendarFolder>(m_folder, m_privateTextsHidden, m_live);
        if (folderType == olFolderContacts)
            return std::make_shared<ContactsFolder>(m_folder, m_live);
        throw Error(QStringLiteral("The default folder %1 is not available").arg(folderType));
    }

private:
    OutlookDataFolder m_folder;
    bool m_privateTextsHidden;
    std::shared_ptr<const LiveSourceData> m_live;
};

} // namespace

OutlookSubstituteApplication::OutlookSubstituteApplication(OutlookDataFolder folder)
    : m_folder(std::move(folder))
{
    // Checks the member, since the parameter has been moved from by now. An Error here means that
    // no application object comes into being. setDataFolder stores its folder without this check.
    m_folder.checkReadable();
}

std::shared_ptr<OutlookNameSpace> OutlookSubstituteApplication::GetNameSpace(const QString& type)
{
    // The case of the name does not matter: "mapi" is accepted as well.
    if (type.compare(QLatin1String("MAPI"), Qt::CaseInsensitive) != 0)
        throw Error(QStringLiteral("The namespace \"%1\" is not available").arg(type));
    return std::make_shared<NameSpace>(m_folder, m_privateTextsHidden, m_live);
}
