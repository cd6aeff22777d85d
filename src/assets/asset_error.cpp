/*
 * Builds the joined error text and the io errors: both io_error overloads turn a system
 * description into code io, with the path, if any, appended in parentheses, while io_error_text
 * takes a ready description.
 */
#include "assets/asset_error.hpp"

#include "platform/files.hpp"

namespace kestrova::assets {

std::string error_text(std::string_view errorCode, std::string_view errorMessage) {
    std::string text;
    // The 2 counts the ": " separator, so the text is allocated once.
    text.reserve(errorCode.size() + 2 + errorMessage.size());
    text.append(errorCode).append(": ").append(errorMessage);
    return text;
}

namespace {

AssetError described(std::string description, const std::string& path) {
    if (!path.empty()) {
        description += " (" + path + ")";
    }
    return make_error(code::io, description);
}

} // namespace

AssetError io_error(int systemError, const std::string& path) { return described(files::describe(systemError), path); }

AssetError io_error(const std::error_code& error, const std::string& path) { return described(error.message(), path); }

AssetError io_error_text(std::string_view description) { return make_error(code::io, description); }

} // namespace kestrova::assets
