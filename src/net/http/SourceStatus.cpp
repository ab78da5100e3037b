/*
 * Sorts an answer's status into three outcomes: 2xx and 304 return, 403, 404 and 410 throw
 * NotAtThisAddress, and the rest, 401 included, throw a plain SourceError.
 */
#include "net/http/SourceStatus.h"

#include "net/http/SourceError.h"

void throwUnlessSuccess(const HttpResponse& response, const QUrl& asked)
{
    const int status = response.status;
    // A 304 passes although it brings no body to read. A redirect without a Location, which send
    // returns unfollowed, reaches the last throw.
    if ((status >= 200 && status < 300) || status == 304)
        return;
    const QString server = HttpClient::serverText(asked);
    // 403 is also what a server says of an address of another user's.
    if (status == 401)
        throw SourceError(QStringLiteral("The calendar server %1 refused the login (HTTP %2)").arg(server).arg(status));
    if (status == 403)
        throw NotAtThisAddress(
            QStringLiteral("The calendar server %1 refused the login (HTTP %2)").arg(server).arg(status));
    if (status == 404 || status == 410)
        throw NotAtThisAddress(
            QStringLiteral("The calendar server %1 has nothing at that address (HTTP %2)").arg(server).arg(status));
    throw SourceError(
        QStringLiteral("The calendar server %1 answered with an error (HTTP %2)").arg(server).arg(status));
}
