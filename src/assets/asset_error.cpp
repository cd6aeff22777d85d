#include "assets/asset_error.hpp"

#include <cstring>

namespace kestrova::assets {

std::string error_text(std::string_view errorCode, std::string_view errorMessage) {
    std::string text;
    text.reserve(errorCode.size() + 2 + errorMessage.size());
    text.append(errorCode).append(": ").append(errorMessage);
    return text;
}

AssetError io_error(int errnoValue, const std::string& path) {
    std::string description = std::strerror(errnoValue);
    if (!path.empty()) {
        description += " (" + path + ")";
    }
    return make_error(code::io, description);
}

AssetError io_error_text(std::string_view description) { return make_error(code::io, description); }

} // namespace kestrova::assets
