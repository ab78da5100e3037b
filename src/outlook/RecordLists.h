#pragma once

#include "outlook/TAppointment.h"
#include "outlook/TContact.h"
#include "outlook/TRecordList.h"

using TAppointmentList = TRecordList<TAppointment>;
using TContactList = TRecordList<TContact>;
