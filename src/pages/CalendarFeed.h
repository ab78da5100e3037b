#pragma once

#include "base/StatusSink.h"
#include "pages/PageInputs.h"

#include <QByteArray>
#include <QString>

// The calendar feed: the published entries as one iCalendar file (RFC 5545),
// named like the first day page with ".ics". The records carry the privacy
// choice already (an entry shown as busy has the busy subject and no location,
// one left out is not there); the feed adds no text of its own from the
// calendar, so nothing private reaches it. Times are on the zone the pages
// show, with its VTIMEZONE; without a zone libical knows, in UTC.
QString calendarFeedName(const QString& prefix);

// The feed's text, made with libical.
QByteArray calendarFeedText(const PageInputs& inputs);

// Saves the feed into the staging folder. Returns true once saved; errors propagate.
void WriteCalendarFeed(const PageInputs& inputs, StatusSink& sink);
