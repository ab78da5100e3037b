#include "net/CurlGlobal.h"

#include <curl/curl.h>
#include <mutex>

void initCurlOnce()
{
    // curl_global_init is not safe to run twice at once: one flag for all.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
