#include "common/curl_library.hpp"

#include <cstdlib>

namespace kestrova::curl {

const Result<Api, std::string>& library() {
    // A function-local static: opened once, safely from any thread.
    static const Result<Api, std::string> opened = []() -> Result<Api, std::string> {
        auto api = system_library();
        if (!api) {
            return api;
        }
        if (CURLcode init = api->global_init(CURL_GLOBAL_DEFAULT); init != CURLE_OK) {
            return fail(std::string("libcurl: ") + api->easy_strerror(init));
        }
        return api;
    }();
    return opened;
}

const Api& loaded() {
    const auto& opened = library();
    if (!opened) {
        std::abort(); // a handle exists only once the library opened
    }
    return *opened;
}

} // namespace kestrova::curl
