#pragma once

// libcurl's global set-up, made once for every client of the program (FTP and
// HTTP) before its first handle, whichever thread asks first. It stays until
// the process ends.
void initCurlOnce();
