/*
 * Fills the curl function table with the statically linked libcurl entry points, so system_library
 * has no failure case here.
 */
#include "common/curl_library.hpp"

namespace kestrova::curl {

// Linked in statically (with Schannel for TLS): nothing to open.
Result<Api, std::string> system_library() {
    // Designated initializers must follow the member order of Api; each member points at the
    // libcurl function of the same name.
    return Api{
        .global_init = &::curl_global_init,
        .easy_init = &::curl_easy_init,
        .easy_cleanup = &::curl_easy_cleanup,
        .easy_setopt = &::curl_easy_setopt,
        .easy_getinfo = &::curl_easy_getinfo,
        .easy_perform = &::curl_easy_perform,
        .easy_pause = &::curl_easy_pause,
        .easy_strerror = &::curl_easy_strerror,
        .slist_append = &::curl_slist_append,
        .slist_free_all = &::curl_slist_free_all,
        .multi_init = &::curl_multi_init,
        .multi_cleanup = &::curl_multi_cleanup,
        .multi_add_handle = &::curl_multi_add_handle,
        .multi_remove_handle = &::curl_multi_remove_handle,
        .multi_perform = &::curl_multi_perform,
        .multi_poll = &::curl_multi_poll,
        .multi_info_read = &::curl_multi_info_read,
        .multi_strerror = &::curl_multi_strerror,
        .multi_wakeup = &::curl_multi_wakeup,
    };
}

} // namespace kestrova::curl
