/*
 * Checks the SHA-256 lane code at two levels. lanes::compress runs several independent states, one
 * per lane, over their own data blocks, and is compared for every lane count of every kernel this
 * CPU supports against the scalar kernel run one lane at a time. LaneHasher takes byte chunks for
 * many open streams, each with a callback that hands the bytes back, and gives a hex digest on
 * finish; its digests are compared with testing::sha256_of. Fixed seeds make every run feed the
 * same bytes in the same order.
 */
#include "assets/lane_hasher.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

namespace kestrova::assets {
namespace {

using lanes::Kernel;

// Fills whole 8-byte words, so the buffer carries 8 spare bytes for the last word to spill into;
// for a size of 13 the words land at 0 and 8, writing 16 bytes into a buffer of 21, which is then
// cut back to 13.
std::string random_bytes(std::size_t size, std::mt19937_64& random) {
    std::string bytes(size + 8, '\0');
    for (std::size_t i = 0; i < size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, sizeof word);
    }
    bytes.resize(size);
    return bytes;
}

// Used only to label traces; the "?" after the switch covers a value outside the four enumerators.
const char* kernel_name(Kernel kernel) {
    switch (kernel) {
    case Kernel::Scalar:
        return "scalar";
    case Kernel::Avx2:
        return "avx2";
    case Kernel::Avx512x8:
        return "avx512x8";
    case Kernel::Avx512:
        return "avx512";
    }
    return "?";
}

// Every lane count of every kernel this CPU runs, against the one-lane
// kernel: lanes must not leak into each other, and unused lanes must not
// touch anything.
TEST(Sha256Lanes, EveryLaneCountMatchesOneLaneAtATime) {
    std::mt19937_64 random(7);
    constexpr std::size_t kBlocks = 5;
    for (Kernel kernel : lanes::supported_kernels()) {
        for (std::size_t count = 1; count <= lanes::lane_count(kernel); ++count) {
            SCOPED_TRACE(std::string(kernel_name(kernel)) + ", lanes " + std::to_string(count));
            std::vector<std::string> data;
            // All kMaxLanes states and data buffers are filled, even the lanes beyond `count`, so
            // that an unused lane has something a faulty kernel could read or overwrite.
            std::vector<lanes::State> states(lanes::kMaxLanes), expected(lanes::kMaxLanes);
            std::vector<lanes::State*> statePtrs;
            std::vector<const unsigned char*> dataPtrs;
            for (std::size_t l = 0; l < lanes::kMaxLanes; ++l) {
                data.push_back(random_bytes(kBlocks * lanes::kBlockBytes, random));
                for (auto& word : states[l]) {
                    word = static_cast<std::uint32_t>(random());
                }
                // A lane that is not run keeps its random starting state as its expected value, so
                // any write to it fails the comparison.
                expected[l] = states[l];
            }
            for (std::size_t l = 0; l < lanes::kMaxLanes; ++l) {
                statePtrs.push_back(&states[l]);
                dataPtrs.push_back(reinterpret_cast<const unsigned char*>(data[l].data()));
                // Only the first `count` lanes get the reference result, from the scalar kernel
                // with a single lane over the same kBlocks blocks.
                if (l < count) {
                    lanes::State* one[] = {&expected[l]};
                    lanes::compress(Kernel::Scalar, one, &dataPtrs[l], 1, kBlocks);
                }
            }
            // The kernel under test runs `count` lanes at once over the same data, then all
            // kMaxLanes states are compared, the unused ones included.
            lanes::compress(kernel, statePtrs.data(), dataPtrs.data(), count, kBlocks);
            EXPECT_EQ(states, expected);
        }
    }
}

// One feeding scenario: a stream per entry of `lengths`, each fed in random chunks of 1 to
// largestChunk bytes.
struct StreamCase {
    const char* name;
    std::vector<std::size_t> lengths;
    std::size_t largestChunk; // chunks are 1 to this many bytes, at random
};

// Streams fed unevenly and interleaved, each finished as soon as its last
// byte is fed while the others are still being fed, with every set of
// kernels this CPU allows; each digest against the library's.
TEST(LaneHasher, DigestsMatchTheLibraryWhateverTheFeeding) {
    // Forty lengths below 64 KiB from seed 3: more streams open at once than any kernel has lanes.
    std::vector<std::size_t> many;
    std::mt19937_64 sizes(3);
    for (int i = 0; i < 40; ++i) {
        many.push_back(sizes() % (64U << 10));
    }
    // In the first case, a one-block message holds at most 55 bytes, since padding adds 0x80 and
    // an 8-byte length, so 55 takes one block and 56 takes two; 63 to 65 and 119 to 129 sit on the
    // same edges a block further on. Its 1 MiB chunk limit feeds each of these short streams in
    // one chunk.
    const std::vector<StreamCase> cases = {
        {"lengths around the block and padding edges, whole", {0, 1, 55, 56, 63, 64, 65, 119, 120, 127, 128, 129}, 1U << 20},
        {"chunks that split blocks", {1000, 4099, 70001, 64}, 97},
        {"megabytes next to short streams", {(2U << 20) + 13, 1U << 20, 17, 64U << 10}, 300U << 10},
        {"more streams than lanes", many, 64U << 10},
    };
    // Each supported kernel paired with the scalar one (the scalar kernel alone for itself), and
    // then all supported kernels together.
    std::vector<std::vector<Kernel>> kernelSets;
    for (Kernel kernel : lanes::supported_kernels()) {
        kernelSets.push_back(kernel == Kernel::Scalar ? std::vector<Kernel>{Kernel::Scalar}
                                                      : std::vector<Kernel>{Kernel::Scalar, kernel});
    }
    kernelSets.emplace_back(lanes::supported_kernels().begin(), lanes::supported_kernels().end());

    for (const auto& kernels : kernelSets) {
        for (const StreamCase& c : cases) {
            // The label names the last kernel of the set, and adds "and narrower" only for the set
            // that holds all supported kernels.
            SCOPED_TRACE(std::string(c.name) + " with " + kernel_name(kernels.back()) +
                         (kernels.size() > 2 ? " and narrower" : ""));
            // Reseeded for each case, so every kernel set sees the same contents and the same
            // feeding order.
            std::mt19937_64 random(11);
            LaneHasher hasher(kernels);
            // What the test tracks for each stream. The return counter is shared with the feed
            // callbacks, so the count stays reachable from them.
            struct Fed {
                std::string content;
                std::size_t offset = 0;
                std::size_t chunks = 0;
                std::shared_ptr<std::atomic<std::size_t>> returned = std::make_shared<std::atomic<std::size_t>>(0);
                LaneHasher::StreamPtr stream;
                std::string digest;
            };
            // Sized once and never grown, so the references taken into it below stay valid.
            std::vector<Fed> streams(c.lengths.size());
            std::vector<std::size_t> open;
            for (std::size_t i = 0; i < streams.size(); ++i) {
                streams[i].content = random_bytes(c.lengths[i], random);
                streams[i].stream = hasher.open();
                open.push_back(i);
            }
            // Each round picks a random open stream and feeds it one chunk, at most what the
            // stream has left.
            while (!open.empty()) {
                const std::size_t pick = random() % open.size();
                Fed& fed = streams[open[pick]];
                const std::size_t left = fed.content.size() - fed.offset;
                const std::size_t size = std::min<std::size_t>(left, 1 + random() % c.largestChunk);
                // The size is 0 only when nothing is left, which happens for a stream of length 0
                // that gets no chunk at all before being finished.
                if (size > 0) {
                    std::vector<char> bytes(fed.content.begin() + static_cast<std::ptrdiff_t>(fed.offset),
                                            fed.content.begin() + static_cast<std::ptrdiff_t>(fed.offset + size));
                    fed.offset += size;
                    ++fed.chunks;
                    // The hasher takes the byte vector itself along with a callback, which it
                    // calls when it hands the bytes back; the callback counts those returns.
                    hasher.feed(fed.stream, {std::move(bytes), [returned = fed.returned](std::vector<char>&) {
                                                 returned->fetch_add(1);
                                             }});
                }
                if (fed.offset == fed.content.size()) {
                    // Finished right after its last chunk, while other streams may still be open.
                    fed.digest = hasher.finish(fed.stream);
                    // The bytes stay alive until hashed, and are all handed back by then.
                    EXPECT_EQ(fed.returned->load(), fed.chunks);
                    // Erasing by position keeps the remaining indices valid for later picks.
                    open.erase(open.begin() + static_cast<std::ptrdiff_t>(pick));
                }
            }
            for (const Fed& fed : streams) {
                // Each digest must match the one the library computes over the whole content.
                EXPECT_EQ(fed.digest, testing::sha256_of(fed.content)) << "length " << fed.content.size();
            }
        }
    }
}

} // namespace
} // namespace kestrova::assets
