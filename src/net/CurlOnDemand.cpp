// libcurl is loaded when a transfer first needs it, not at every start: with
// its TLS, SSH, Kerberos and LDAP libraries it is the largest part of a
// start's memory and time, and a pass that sends nothing never calls it.
// These are the curl functions the program calls, each handing over to
// libcurl's own.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

// curl declares an enum as the last named argument before its "...": clang
// warns that an enum may be promoted, but these enums are int-sized and reach
// va_start unchanged on every target we build for.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif
#include <dlfcn.h>

namespace {

void* curlLibrary()
{
    static void* const handle = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// libcurl's own function of that name; null when the library cannot be loaded.
template <typename Function> Function* curlFunction(const char* name)
{
    void* const library = curlLibrary();
    return library ? reinterpret_cast<Function*>(::dlsym(library, name)) : nullptr;
}

#define CURL_FUNCTION(name) static auto* const real = curlFunction<decltype(::name)>(#name)

} // namespace

CURLcode curl_global_init(long flags)
{
    CURL_FUNCTION(curl_global_init);
    return real ? real(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init()
{
    CURL_FUNCTION(curl_easy_init);
    return real ? real() : nullptr;
}

CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    CURL_FUNCTION(curl_easy_setopt);
    if (!real)
        return CURLE_FAILED_INIT;
    // The option's number tells the kind of its one argument, as libcurl reads it.
    va_list arguments;
    va_start(arguments, option);
    CURLcode result;
    // long and curl_off_t are one type here, not everywhere: the two branches stay apart.
    // NOLINTBEGIN(bugprone-branch-clone)
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(curl, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = real(curl, option, va_arg(arguments, curl_off_t));
    else
        result = real(curl, option, va_arg(arguments, void*)); // data, function and blob pointers
    // NOLINTEND(bugprone-branch-clone)
    va_end(arguments);
    return result;
}

CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    CURL_FUNCTION(curl_easy_getinfo);
    if (!real)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, info);
    void* const where = va_arg(arguments, void*);
    va_end(arguments);
    return real(curl, info, where);
}

CURLcode curl_easy_perform(CURL* curl)
{
    CURL_FUNCTION(curl_easy_perform);
    return real ? real(curl) : CURLE_FAILED_INIT;
}

void curl_easy_reset(CURL* curl)
{
    CURL_FUNCTION(curl_easy_reset);
    if (real)
        real(curl);
}

void curl_easy_cleanup(CURL* curl)
{
    CURL_FUNCTION(curl_easy_cleanup);
    if (real)
        real(curl);
}

const char* curl_easy_strerror(CURLcode code)
{
    CURL_FUNCTION(curl_easy_strerror);
    return real ? real(code) : "libcurl.so.4 cannot be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text)
{
    CURL_FUNCTION(curl_slist_append);
    return real ? real(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list)
{
    CURL_FUNCTION(curl_slist_free_all);
    if (real)
        real(list);
}

CURLM* curl_multi_init()
{
    CURL_FUNCTION(curl_multi_init);
    return real ? real() : nullptr;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl)
{
    CURL_FUNCTION(curl_multi_add_handle);
    return real ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl)
{
    CURL_FUNCTION(curl_multi_remove_handle);
    return real ? real(multi, curl) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_perform(CURLM* multi, int* running)
{
    CURL_FUNCTION(curl_multi_perform);
    return real ? real(multi, running) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int extraCount, int timeoutMs, int* ready)
{
    CURL_FUNCTION(curl_multi_poll);
    return real ? real(multi, extra, extraCount, timeoutMs, ready) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_fdset(CURLM* multi, fd_set* readSet, fd_set* writeSet, fd_set* exceptSet, int* maxFd)
{
    CURL_FUNCTION(curl_multi_fdset);
    return real ? real(multi, readSet, writeSet, exceptSet, maxFd) : CURLM_INTERNAL_ERROR;
}

CURLMcode curl_multi_timeout(CURLM* multi, long* milliseconds)
{
    CURL_FUNCTION(curl_multi_timeout);
    return real ? real(multi, milliseconds) : CURLM_INTERNAL_ERROR;
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* queued)
{
    CURL_FUNCTION(curl_multi_info_read);
    return real ? real(multi, queued) : nullptr;
}

CURLMcode curl_multi_cleanup(CURLM* multi)
{
    CURL_FUNCTION(curl_multi_cleanup);
    return real ? real(multi) : CURLM_INTERNAL_ERROR;
}
