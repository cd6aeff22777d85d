/*
 * Tests check_pack, which compares the files of a pack folder with manifest entries, returns the
 * entries still to download in manifest order, builds a local index of the files it measured, and
 * reports checking progress. The cases cover matching, changed, short, missing and folder entries,
 * digests written in uppercase, sizes around the lane hashing threshold, reuse of an index entry
 * whose size and modification time match, progress every 250 files, and cancellation from inside
 * the progress callback.
 */
#include "assets/check.hpp"
#include "assets/file_ops.hpp"
#include "assets/lane_hasher.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

namespace kestrova::assets {
namespace {

using testing::EventLog;
using testing::sha256_of;
using testing::TempDir;
using testing::write_file;
namespace fs = std::filesystem;

// Dereferences the status without checking it, so the file must exist.
std::uint64_t mtime_of(const fs::path& path) {
    return files::status_of(path)->modifiedMillis;
}

// Keeps the order of the entries, so comparing the lists also checks that pending follows manifest
// order.
std::vector<std::string> paths_of(const std::vector<ManifestEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) {
        out.push_back(entry.path);
    }
    return out;
}

TEST(CheckPack, SortsFilesIntoUpToDateAndPending) {
    TempDir temp;
    const fs::path pack = temp.path();
    // "same.txt" matches its entry; "changed.txt" has the right size and other content;
    // "short.txt" is one byte short of its entry.
    write_file(pack / "same.txt", "same");
    write_file(pack / "changed.txt", "new!");
    write_file(pack / "short.txt", "abc");
    // A folder carrying a file name is pending even though its entry claims zero bytes and the
    // empty digest.
    fs::create_directories(pack / "folder.txt");
    const std::vector<ManifestEntry> entries = {
        {"same.txt", 4, sha256_of("same")},
        {"changed.txt", 4, sha256_of("old!")},
        {"short.txt", 4, sha256_of("abcd")},
        {"missing.txt", 1, sha256_of("m")},
        {"folder.txt", 0, sha256_of("")},
        {"upper.txt", 4, testing::sha256_of("same")},
    };
    // Same content as same.txt; only its manifest digest is turned to uppercase below.
    write_file(pack / "upper.txt", "same");
    std::vector<ManifestEntry> withUpper = entries;
    // The uppercase digest still counts as up to date, which shows that digests are compared
    // without regard to case.
    for (char& c : withUpper[5].digest) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::atomic<bool> cancel{false};
    EventLog log;
    const auto checked = check_pack(pack, withUpper, LocalIndex{}, cancel, log.sink());
    ASSERT_TRUE(checked) << checked.error().text();
    EXPECT_EQ(paths_of(checked->pending),
              (std::vector<std::string>{"changed.txt", "short.txt", "missing.txt", "folder.txt"}));
    // Measured files are recorded whether or not they match; unreadable or wrong-sized ones are not.
    EXPECT_EQ(checked->index.files.size(), 3U);
    // The index keeps the digest measured on disk, not the one the manifest expected.
    EXPECT_EQ(checked->index.files.at("changed.txt").digest, sha256_of("new!"));
    EXPECT_EQ(checked->index.files.at("same.txt").mtimeMs, mtime_of(pack / "same.txt"));
    // Checking does not set the index's version.
    EXPECT_FALSE(checked->index.version);
    // With six files, well under 250, only the starting and the final events appear.
    EXPECT_EQ(log.dumps(), (std::vector<std::string>{R"({"phase":"checking","done":0,"total":6})",
                                                     R"({"phase":"checking","done":6,"total":6})"}));
}

// Sizes on both sides of where hashing moves to lanes and past several read
// buffers, more files than helpers, each intact or changed in its last byte.
TEST(CheckPack, HashesFilesOfEverySizeIntactOrChangedAtTheEnd) {
    TempDir temp;
    // One size below kLaneHashFrom, one equal to it, and two odd sizes beyond 1 MiB and 3 MiB that
    // end partway through a read buffer.
    const std::vector<std::size_t> sizes = {kLaneHashFrom - 1, kLaneHashFrom, (1U << 20) + 3, (3U << 20) + 64};
    std::vector<ManifestEntry> entries;
    std::vector<std::string> changed;
    // Five copies of four sizes make 20 files, each filled with its own letter.
    for (int copy = 0; copy < 5; ++copy) {
        for (std::size_t s = 0; s < sizes.size(); ++s) {
            const std::string name = "f" + std::to_string(copy) + "-" + std::to_string(s);
            std::string content(sizes[s], static_cast<char>('a' + copy + s));
            // The digest is taken before the last byte may change, and the size stays the same, so
            // only hashing the very last byte can reveal the change.
            entries.push_back({name, content.size(), sha256_of(content)});
            // An odd copy + s marks the file changed: for copy 0 that is s 1 and 3, for copy 1 s 0
            // and 2, so 10 of the 20 files change.
            if ((copy + s) % 2 == 1) {
                content.back() = '!';
                changed.push_back(name);
            }
            write_file(temp.path() / name, content);
        }
    }
    std::atomic<bool> cancel{false};
    EventLog log;
    const auto checked = check_pack(temp.path(), entries, LocalIndex{}, cancel, log.sink());
    ASSERT_TRUE(checked) << checked.error().text();
    // The changed names were collected in manifest order, which is the order pending must follow.
    EXPECT_EQ(paths_of(checked->pending), changed);
    // Every file has the size its entry expects, so all 20 are measured and recorded.
    EXPECT_EQ(checked->index.files.size(), entries.size());
}

TEST(CheckPack, TrustsAMatchingIndexWithoutReadingTheFile) {
    TempDir temp;
    write_file(temp.path() / "a.bin", "content");
    const std::vector<ManifestEntry> entries = {{"a.bin", 7, sha256_of("content")}};
    LocalIndex previous;
    // Size and modification time match the file, but the recorded digest does not match the
    // manifest.
    previous.files["a.bin"] = IndexEntry{7, mtime_of(temp.path() / "a.bin"), sha256_of("something else")};
    std::atomic<bool> cancel{false};
    // The recorded digest differs from the manifest: pending, which proves the file was not read.
    auto checked = check_pack(temp.path(), entries, previous, cancel, [](const AssetProgress&) {});
    ASSERT_TRUE(checked);
    // Pending because the recorded digest was used; reading the file would have found it equal.
    EXPECT_EQ(checked->pending.size(), 1U);
    EXPECT_EQ(checked->index.files.at("a.bin").digest, sha256_of("something else"));

    // Another modification time: the file is read again and found equal.
    previous.files["a.bin"].mtimeMs += 1;
    checked = check_pack(temp.path(), entries, previous, cancel, [](const AssetProgress&) {});
    ASSERT_TRUE(checked);
    EXPECT_TRUE(checked->pending.empty());
    // The index now holds the newly measured digest instead of the stale one.
    EXPECT_EQ(checked->index.files.at("a.bin").digest, sha256_of("content"));
}

TEST(CheckPack, EventsEvery250FilesAndOnCompletion) {
    TempDir temp;
    std::vector<ManifestEntry> entries;
    // None of the 600 files exists, yet each still counts toward done.
    for (int i = 0; i < 600; ++i) {
        entries.push_back({"f" + std::to_string(i), 1, sha256_of("x")});
    }
    std::atomic<bool> cancel{false};
    EventLog log;
    const auto checked = check_pack(temp.path(), entries, LocalIndex{}, cancel, log.sink());
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->pending.size(), 600U);
    // One event at the start, one after every 250 files and one at the end, so 600 files give 0,
    // 250, 500 and 600.
    EXPECT_EQ(log.dumps(), (std::vector<std::string>{R"({"phase":"checking","done":0,"total":600})",
                                                     R"({"phase":"checking","done":250,"total":600})",
                                                     R"({"phase":"checking","done":500,"total":600})",
                                                     R"({"phase":"checking","done":600,"total":600})"}));

    // With no entries, only a starting event of 0 out of 0 is sent; the log is reused, so only its
    // last line is checked.
    const auto none = check_pack(temp.path(), {}, LocalIndex{}, cancel, log.sink());
    ASSERT_TRUE(none);
    EXPECT_EQ(log.dumps().back(), R"({"phase":"checking","done":0,"total":0})");
}

TEST(CheckPack, StopsWithinOneFileWhenCancelled) {
    TempDir temp;
    std::vector<ManifestEntry> entries;
    for (int i = 0; i < 1000; ++i) {
        write_file(temp.path() / ("f" + std::to_string(i)), "x");
        entries.push_back({"f" + std::to_string(i), 1, sha256_of("x")});
    }
    std::atomic<bool> cancel{false};
    std::vector<std::uint64_t> seen;
    // The callback sets cancel at the 250 event, so the check must stop before reaching the next
    // report at 500.
    const auto checked = check_pack(temp.path(), entries, LocalIndex{}, cancel, [&](const AssetProgress& event) {
        seen.push_back(std::get<CheckingProgress>(event).done);
        if (std::get<CheckingProgress>(event).done == 250) {
            cancel.store(true);
        }
    });
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().text(), "cancelled: annulé");
    // Neither the 500 event nor the final 1000 event arrives after cancelling.
    EXPECT_EQ(seen, (std::vector<std::uint64_t>{0, 250}));
}

} // namespace
} // namespace kestrova::assets
