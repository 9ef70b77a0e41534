#pragma once

#include <string>

#include <curl/curl.h>

#include "platform/core/Result.h"

namespace platform::net {

// libcurl's functions, looked up at run time instead of linked: the library brings some thirty more
// (TLS, HTTP/2, IDN, LDAP, Kerberos, ...) whose loading would otherwise lengthen every start-up, while
// the HTTP client needs them only once its worker thread runs. Only curl's headers are used at build
// time, for the declarations the table is typed with.
class CurlLibrary {
  public:
    static constexpr const char* kFileName = "libcurl.so.4";

    // The process's libcurl, loaded and globally initialised by the first caller, whichever thread
    // that is; every later call returns the same table or the same error.
    static Result<const CurlLibrary*> Shared();

    // Looks the functions up in this file, without initialising the library. A file that loads stays
    // loaded for the rest of the process: libcurl keeps its TLS and resolver state in it.
    static Result<CurlLibrary> Open(const std::string& file);

    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_free) free = nullptr;

    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;

    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_setopt) multiSetopt = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;

    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    decltype(&curl_url) url = nullptr;
    decltype(&curl_url_set) urlSet = nullptr;
    decltype(&curl_url_get) urlGet = nullptr;
    decltype(&curl_url_cleanup) urlCleanup = nullptr;
};

}  // namespace platform::net
