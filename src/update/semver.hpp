// Semantic versions (MAJOR.MINOR.PATCH[-pre-release][+build]) and their order.
#pragma once

#include "common/result.hpp"

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::update {

struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> pre_release; // dot-separated identifiers; empty: a release
    std::string text;                     // as given, build metadata included
};

Result<Version, std::string> parse_version(std::string_view text);

// Precedence order: build metadata is ignored, a pre-release sorts before its release.
std::strong_ordering compare(const Version& a, const Version& b);

} // namespace kestrova::update
