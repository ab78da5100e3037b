#pragma once

#include "net/http/HttpClient.h"

// Throws SourceError with a readable text for an answer that is not 2xx or
// 304: a refused login, a missing address, any other error status.
void throwUnlessSuccess(const HttpResponse& response, const QUrl& asked);
