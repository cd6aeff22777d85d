// Z85 (ZeroMQ base-85) text form of binary data whose length is a multiple of 4.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::config {

std::optional<std::string> z85_encode(std::span<const std::uint8_t> data);
std::optional<std::vector<std::uint8_t>> z85_decode(std::string_view text);

} // namespace kestrova::config
