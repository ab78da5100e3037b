#pragma once

#include "app/ProfileBindings.h"

class CalendarSourceGroup;
class QLineEdit;

// Binders for the rows of the "Source" group in the profile binding table.
// Every one of them is left unwritten while the group is as it comes and the
// loaded profile held no source of its own, so that such a profile is stored
// as it was before there was a choice.
namespace calendarsource {

// "CalendarSource": absent in older profiles, where it reads as the folder.
ProfileBinding::Binder kind();
ProfileBinding::Binder text(QLineEdit* CalendarSourceGroup::*field);
// An address may carry a secret token: sealed as a password is.
ProfileBinding::Binder secret(QLineEdit* CalendarSourceGroup::*field);
ProfileBinding::Binder calendarHref();
ProfileBinding::Binder addressBookHref();

} // namespace calendarsource
