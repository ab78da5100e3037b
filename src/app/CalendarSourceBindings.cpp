#include "app/CalendarSourceBindings.h"

#include "app/CalendarSourceGroup.h"
#include "app/TZUNMainForm.h"

#include <QLineEdit>

namespace calendarsource {

namespace {

using Binder = ProfileBinding::Binder;
using F = TZUNMainForm;
using G = CalendarSourceGroup;

bool leftAsItComes(const G& g)
{
    return g.kind() == CalendarSourceKind::Folder && g.calendarHref().isEmpty() && g.addressBookHref().isEmpty()
        && g.edCalendarFolder->text().isEmpty() && g.edCalendarAddress->text().isEmpty()
        && g.edContactsAddress->text().isEmpty() && g.edSourceServer->text().isEmpty()
        && g.edSourceUserName->text().isEmpty() && g.edSourcePassword->text().isEmpty()
        && g.edSourceCAFile->text().isEmpty();
}

// A profile that held a source gets the group back as it now stands, so that
// going back to the folder is stored too.
bool unwritten(const F& f)
{
    return leftAsItComes(*f.SourceGroup) && !f.SourceGroup->storedInProfile;
}

// A text row: the group's field, and what a value read says of the profile.
Binder textRow(
    ProfileValueKind kind, std::function<void(G&, const QString&)> show, std::function<QString(const G&)> take)
{
    return { kind,
        [=](F& f, const ProfileValue& v) {
            show(*f.SourceGroup, v.text);
            f.SourceGroup->storedInProfile = f.SourceGroup->storedInProfile || !v.text.isEmpty();
        },
        [=](const F& f, ProfileValue& v) { v.text = take(*f.SourceGroup); }, QString(), std::nullopt, unwritten };
}

} // namespace

Binder kind()
{
    return { ProfileValueKind::Integer,
        [](F& f, const ProfileValue& v) {
            // Read first of the group's rows: it starts what the group knows of the profile.
            f.SourceGroup->setKind(v.integer);
            f.SourceGroup->storedInProfile = v.integer != int(CalendarSourceKind::Folder);
        },
        [](const F& f, ProfileValue& v) { v.integer = int(f.SourceGroup->kind()); }, QString(),
        int(CalendarSourceKind::Folder), unwritten };
}

Binder text(QLineEdit* G::*field)
{
    return textRow(
        ProfileValueKind::Text, [=](G& g, const QString& t) { (g.*field)->setText(t); },
        [=](const G& g) { return (g.*field)->text(); });
}

Binder secret(QLineEdit* G::*field)
{
    return textRow(
        ProfileValueKind::Password, [=](G& g, const QString& t) { (g.*field)->setText(t); },
        [=](const G& g) { return (g.*field)->text(); });
}

Binder calendarHref()
{
    return textRow(
        ProfileValueKind::Text, [](G& g, const QString& t) { g.setCalendarHref(t); },
        [](const G& g) { return g.calendarHref(); });
}

Binder addressBookHref()
{
    return textRow(
        ProfileValueKind::Text, [](G& g, const QString& t) { g.setAddressBookHref(t); },
        [](const G& g) { return g.addressBookHref(); });
}

} // namespace calendarsource
