#pragma once

#include "outlook/CalendarCollection.h"

// The contact half of a collection: every contact item of the default contacts
// folder becomes one record, then the list is sorted by company.
namespace ContactCollection {

// Outlook's filter for a full name that is not empty.
extern const QString kContactFilter;
// The message class of a contact; distribution lists and the like have others.
extern const QString kContactMessageClass;

// Runs after the calendar half, on the namespace it obtained.
void collect(CollectionContext& context);

} // namespace ContactCollection
