// How the Windows single-instance channel names its objects and encodes a
// handed-over launch; shared by both ends and by the tests.
#pragma once

#include "common/result.hpp"
#include "platform/instance_channel.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::platform {

// A command line is at most 32 767 UTF-16 units, 3 bytes each in UTF-8, and
// the working directory as long: anything larger is not a launch.
inline constexpr std::size_t max_launch_message = 256 * 1024;

struct InstanceNames {
    std::wstring mutex; // in the logon session's namespace
    std::wstring pipe;  // pipes have one namespace for the machine
};

// Per user (their SID) and per logon session, so that another account never
// finds, nor hands launches to, this user's instance.
Result<InstanceNames, std::string> instance_names(const std::string& identifier);

// Working directory then arguments, each as a 32-bit little-endian byte
// count followed by its UTF-8 bytes, after a count of strings.
std::string encode_launch(const ForwardedLaunch& launch);
// Nothing for a message that is not exactly one well-formed launch.
std::optional<ForwardedLaunch> decode_launch(std::string_view message);

} // namespace kestrova::platform
