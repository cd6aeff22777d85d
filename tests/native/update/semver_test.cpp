/*
 * Tests parse_version and compare against semantic version precedence: fields compare as numbers,
 * a pre-release ranks below its release, build metadata is ignored, and malformed text is refused
 * with that text quoted in the error.
 */
#include "update/semver.hpp"

#include <gtest/gtest.h>

namespace kestrova::update {
namespace {

struct Order {
    const char* lower;
    const char* higher;
};

TEST(Semver, OrdersVersionsByPrecedence) {
    // Pre-release identifiers compare one by one: numeric ones as numbers and below alphanumeric
    // ones, and when one list is a prefix of the other, the longer ranks higher. A pre-release of
    // 0.6.3 still outranks 0.6.2.
    const Order cases[] = {
        {"0.6.2", "0.6.3"},        {"0.6.2", "0.7.0"},          {"0.6.9", "0.6.10"},       // numeric, not text
        {"0.9.0", "1.0.0"},        {"1.0.0-alpha", "1.0.0"},    {"1.0.0-alpha", "1.0.0-alpha.1"},
        {"1.0.0-alpha.1", "1.0.0-alpha.beta"},                  {"1.0.0-beta.2", "1.0.0-beta.11"},
        {"1.0.0-rc.1", "1.0.0"},   {"0.6.2", "0.6.3-rc.1"},     {"1.0.0-9", "1.0.0-10"},
    };
    for (const auto& c : cases) {
        auto lower = parse_version(c.lower);
        auto higher = parse_version(c.higher);
        ASSERT_TRUE(lower && higher) << c.lower << " " << c.higher;
        EXPECT_TRUE(compare(*lower, *higher) < 0) << c.lower << " < " << c.higher;
        EXPECT_TRUE(compare(*higher, *lower) > 0) << c.higher << " > " << c.lower;
    }
}

TEST(Semver, BuildMetadataDoesNotCount) {
    auto a = parse_version("0.6.2+build.7");
    auto b = parse_version("0.6.2");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(compare(*a, *b) == 0);
}

TEST(Semver, RefusesWhatIsNotASemanticVersion) {
    // Refused: too few or too many fields, a prefix letter, leading zeros, empty pre-release or
    // build parts, an empty identifier, trailing space, a sign, and a major number too large to
    // hold.
    for (const char* text : {"", "0.6", "0.6.2.1", "v0.6.2", "01.6.2", "0.6.02", "0.6.x", "0.6.2-", "0.6.2-rc..1",
                             "0.6.2-01", "0.6.2+", "0.6.2 ", "-1.0.0", "99999999999999999999.0.0"}) {
        auto parsed = parse_version(text);
        EXPECT_FALSE(parsed) << "accepted «" << text << "»";
        if (!parsed) {
            EXPECT_NE(parsed.error().find(text), std::string::npos);
        }
    }
}

} // namespace
} // namespace kestrova::update
