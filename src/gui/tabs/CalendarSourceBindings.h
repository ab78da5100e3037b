#pragma once

#include "gui/profile/ProfileBindings.h"

class CalendarSourceGroup;
class QLineEdit;

// Binders for the rows of the "Source" group in the profile binding table.
namespace calendarsource {

ProfileBinding::Binder kind();
ProfileBinding::Binder text(QLineEdit* CalendarSourceGroup::*field);
// An address may carry a secret token: sealed as a password is.
ProfileBinding::Binder secret(QLineEdit* CalendarSourceGroup::*field);
ProfileBinding::Binder calendarHref();
ProfileBinding::Binder addressBookHref();

} // namespace calendarsource
