#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class RadicaleTestServer;

// The small calendar of the live-source tests (tests/fixtures/live): a weekly
// series with an EXDATE and a moved occurrence, an all-day entry, a private
// entry, an entry of long ago, and three cards (vCard 3.0 and 4.0).
namespace livefixture {

QStringList calendarFiles();
QStringList cardFiles();
QByteArray read(const QString& name);

// The principal's name "Alice Arden", the calendar "/alice/work/" ("Work") and the address book "/alice/people/"
// ("People") of the server's account, holding every file; false with the
// server's errorText() when a request failed.
bool seed(RadicaleTestServer& server);

// The same data as files of a folder: calendar.ics (one VCALENDAR after
// another) and contacts.vcf.
void writeFolder(const QString& folder);

} // namespace livefixture
