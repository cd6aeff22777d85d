/*
 * Loads libcurl at run time with dlopen and fills the Api table with its functions looked up by
 * name; a library lacking any one of them is closed and rejected as a whole.
 */
#include "platform/linux/curl_library.hpp"

#include <dlfcn.h>

namespace kestrova::curl {

namespace {

// Stores whatever dlsym returns in `slot`; only the first name that fails to resolve is kept in
// `missing`, so the error names one function.
template <typename Function> void resolve(void* handle, const char* name, Function& slot, std::string& missing) {
    slot = reinterpret_cast<Function>(::dlsym(handle, name));
    if (slot == nullptr && missing.empty()) {
        missing = name;
    }
}

} // namespace

Result<Api, std::string> open_library(const char* file) {
    // RTLD_NOW resolves the library's own dependencies at load time, so a broken installation
    // fails here rather than at a later call; RTLD_LOCAL keeps its symbols out of the global
    // namespace.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = ::dlerror();
        return fail(std::string("cannot load ") + file + ": " + (why != nullptr ? why : "unknown error"));
    }
    Api api{};
    std::string missing;
    resolve(handle, "curl_global_init", api.global_init, missing);
    resolve(handle, "curl_easy_init", api.easy_init, missing);
    resolve(handle, "curl_easy_cleanup", api.easy_cleanup, missing);
    resolve(handle, "curl_easy_setopt", api.easy_setopt, missing);
    resolve(handle, "curl_easy_getinfo", api.easy_getinfo, missing);
    resolve(handle, "curl_easy_perform", api.easy_perform, missing);
    resolve(handle, "curl_easy_pause", api.easy_pause, missing);
    resolve(handle, "curl_easy_strerror", api.easy_strerror, missing);
    resolve(handle, "curl_slist_append", api.slist_append, missing);
    resolve(handle, "curl_slist_free_all", api.slist_free_all, missing);
    resolve(handle, "curl_multi_init", api.multi_init, missing);
    resolve(handle, "curl_multi_cleanup", api.multi_cleanup, missing);
    resolve(handle, "curl_multi_add_handle", api.multi_add_handle, missing);
    resolve(handle, "curl_multi_remove_handle", api.multi_remove_handle, missing);
    resolve(handle, "curl_multi_perform", api.multi_perform, missing);
    resolve(handle, "curl_multi_poll", api.multi_poll, missing);
    resolve(handle, "curl_multi_info_read", api.multi_info_read, missing);
    resolve(handle, "curl_multi_strerror", api.multi_strerror, missing);
    resolve(handle, "curl_multi_wakeup", api.multi_wakeup, missing);
    // The handle is closed only on this failure path; a complete Api keeps the library loaded for
    // the rest of the process.
    if (!missing.empty()) {
        ::dlclose(handle);
        return fail(std::string(file) + " has no " + missing + " (libcurl 7.85 or later is needed)");
    }
    return api;
}

// Opened by its soname, found through the dynamic loader's usual search path.
Result<Api, std::string> system_library() { return open_library("libcurl.so.4"); }

} // namespace kestrova::curl
