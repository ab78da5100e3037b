/*
 * Makes the binders that carry values between a profile and the controls of the form's source
 * group. Each pairs a function that shows a stored value with one that takes it back. The text
 * binders all go through textRow, so they differ only in value kind and in how they reach the
 * control.
 */
#include "app/CalendarSourceBindings.h"

#include "app/CalendarSourceGroup.h"
#include "app/TZUNMainForm.h"

#include <QLineEdit>

namespace calendarsource {

namespace {

using Binder = ProfileBinding::Binder;
using F = TZUNMainForm;
using G = CalendarSourceGroup;

// The lambdas copy show and take, since the binder lives on after this call.
Binder textRow(
    ProfileValueKind kind, std::function<void(G&, const QString&)> show, std::function<QString(const G&)> take)
{
    return { kind, [=](F& f, const ProfileValue& v) { show(*f.SourceGroup, v.text); },
        [=](const F& f, ProfileValue& v) { v.text = take(*f.SourceGroup); }, QString() };
}

// A member pointer names the field without needing a group, which is looked up in the form each
// time the binder runs.
Binder fieldRow(ProfileValueKind kind, QLineEdit* G::*field)
{
    return textRow(
        kind, [=](G& g, const QString& t) { (g.*field)->setText(t); }, [=](const G& g) { return (g.*field)->text(); });
}

} // namespace

Binder kind()
{
    return { ProfileValueKind::Integer, [](F& f, const ProfileValue& v) { f.SourceGroup->setKind(v.integer); },
        [](const F& f, ProfileValue& v) { v.integer = int(f.SourceGroup->kind()); }, QString() };
}

Binder text(QLineEdit* G::*field)
{
    return fieldRow(ProfileValueKind::Text, field);
}

// Differs from text only in the value kind; the field is read and set alike.
Binder secret(QLineEdit* G::*field)
{
    return fieldRow(ProfileValueKind::Password, field);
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
