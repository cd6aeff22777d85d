// libcurl, reached through a table of its functions. Where it is a shared
// library of the system it is opened at its first use instead of at process
// start: the library and what it pulls in (TLS, LDAP, SSH and RTMP stacks) cost
// the launcher 20–30 ms before `main` on every start, for transfers that come
// later. Where it is linked in, the table simply names its functions.
#pragma once

#include "common/result.hpp"

#include <curl/curl.h>
#include <string>

namespace kestrova::curl {

// The functions this program calls, resolved from the loaded library.
struct Api {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_pause) easy_pause;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_multi_strerror) multi_strerror;
    decltype(&::curl_multi_wakeup) multi_wakeup;
};

// The table of this system's libcurl, not yet initialised.
Result<Api, std::string> system_library();

// The system's libcurl, opened and globally initialised once, on the first
// call from any thread; afterwards the same answer.
const Result<Api, std::string>& library();

// The table of a library that `library()` has already opened successfully:
// only for code that runs on handles obtained through it.
const Api& loaded();

} // namespace kestrova::curl
