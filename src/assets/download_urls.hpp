// Where a pack's files are fetched from: the pack base URL and each file's
// URL, its path segments percent-encoded.
#pragma once

#include <string>
#include <string_view>

namespace kestrova::assets {

// baseUrl without its trailing slashes, "/", the pack.
std::string pack_base_url(std::string_view baseUrl, std::string_view pack);
// Each "/"-separated segment percent-encoded (RFC 3986 unreserved kept).
std::string file_url(std::string_view packBaseUrl, std::string_view path);
std::string percent_encode(std::string_view segment);

} // namespace kestrova::assets
