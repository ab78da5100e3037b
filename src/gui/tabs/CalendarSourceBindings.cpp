/*
 * Supplies pairs of functions for the profile table, one that puts a profile value into the Source
 * group's controls and one that reads it back. Both look up the form's SourceGroup when they run,
 * so the group must exist by then, though not yet when a binder is made.
 */
#include "gui/tabs/CalendarSourceBindings.h"

#include "gui/mainform/TZUNMainForm.h"
#include "gui/tabs/CalendarSourceGroup.h"

#include <QLineEdit>

namespace calendarsource {

namespace {

using Binder = ProfileBinding::Binder;
using F = TZUNMainForm;
using G = CalendarSourceGroup;

Binder textRow(const std::function<void(G&, const QString&)>& show, const std::function<QString(const G&)>& take)
{
    // The functions are captured by value, because the binder is used after this call has
    // returned.
    return { [=](F& f, const ProfileValue& v) { show(*f.SourceGroup, v.text); },
        [=](const F& f, ProfileValue& v) { v.text = take(*f.SourceGroup); } };
}

Binder fieldRow(QLineEdit* G::*field)
{
    return textRow(
        [=](G& g, const QString& t) { (g.*field)->setText(t); }, [=](const G& g) { return (g.*field)->text(); });
}

} // namespace

Binder kind()
{
    return { [](F& f, const ProfileValue& v) { f.SourceGroup->setKind(v.integer); },
        [](const F& f, ProfileValue& v) { v.integer = int(f.SourceGroup->kind()); } };
}

Binder text(QLineEdit* G::*field)
{
    return fieldRow(field);
}

// Moves the text unchanged, as text() does; the sealing is no part of this binder.
Binder secret(QLineEdit* G::*field)
{
    return fieldRow(field);
}

Binder calendarHref()
{
    return textRow([](G& g, const QString& t) { g.setCalendarHref(t); }, [](const G& g) { return g.calendarHref(); });
}

Binder addressBookHref()
{
    return textRow(
        [](G& g, const QString& t) { g.setAddressBookHref(t); }, [](const G& g) { return g.addressBookHref(); });
}

} // namespace calendarsource
