/*
 * Feeds each case's chunk sizes to a DownloadCap until one is refused, then compares complete()
 * only when every chunk was taken.
 */
#include "update/download_cap.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kestrova::update {
namespace {

struct Case {
    const char* name;
    std::optional<std::uint64_t> announced;
    std::uint64_t ceiling;
    std::vector<std::uint64_t> chunks;
    bool accepted;  // every chunk taken
    bool complete;  // and nothing missing at the end
};

TEST(DownloadCap, EndsABodyLongerThanAnnouncedOrThanTheCeiling) {
    // For example, announced 10 with chunks 4 and 7 reaches 11 on the second chunk and is refused,
    // while 4 and 5 stop at 9 and are accepted but incomplete. An announcement of 1000 over a
    // ceiling of 16 is refused at its very first byte.
    const Case cases[] = {
        {"exactly as announced", 10, 100, {4, 6}, true, true},
        {"one byte over the announcement", 10, 100, {4, 7}, false, false},
        {"short of the announcement", 10, 100, {4, 5}, true, false},
        {"nothing announced, up to the ceiling", std::nullopt, 16, {8, 8}, true, true},
        {"nothing announced, past the ceiling", std::nullopt, 16, {8, 8, 1}, false, false},
        {"announced above the ceiling", 1000, 16, {1}, false, false},
        {"empty body announced empty", 0, 16, {}, true, true},
    };
    for (const auto& c : cases) {
        DownloadCap cap(c.announced, c.ceiling);
        bool accepted = true;
        for (auto chunk : c.chunks) {
            if (!cap.accept(chunk)) {
                accepted = false;
                break;
            }
        }
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // complete() is checked only after every chunk was accepted; its result is converted to
        // bool.
        if (accepted) {
            EXPECT_EQ(static_cast<bool>(cap.complete()), c.complete) << c.name;
        }
    }
}

} // namespace
} // namespace kestrova::update
