// Whole runs against a local fault-injecting file service.
#include "assets/engine.hpp"
#include "assets/file_ops.hpp"
#include "assets/index.hpp"
#include "assets/lane_hasher.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <optional>
#include <thread>

namespace kestrova::assets {
namespace {

using testing::EventLog;
using testing::Fault;
using testing::FaultServer;
using testing::manifest_json;
using testing::PackFile;
using testing::part_files;
using testing::read_file;
using testing::sha256_of;
using testing::World;
using testing::write_file;
namespace fs = std::filesystem;

// Fixture giving each test a world (temporary game folder and context), a local fault-injecting
// server, an event log and a cancel flag shared with run_sync. Its helpers build requests against
// that server and read back the pack folder and its index.
class Sync : public ::testing::Test {
  protected:
    // The manifest is fetched with the API token and files with the download token; the first test
    // checks this request by request.
    SyncRequest request(bool dryRun = false) const {
        SyncRequest r;
        r.serverId = "srv";
        r.pack = "main";
        r.manifestUrl = server.base_url() + "/manifest";
        r.apiToken = "api-token";
        r.baseUrl = server.base_url() + "//"; // trailing slashes collapse to one
        r.downloadToken = "download-token";
        r.gameDir = world.gameDir.string();
        r.dryRun = dryRun;
        return r;
    }

    // Serves the manifest and every file under /main/. The manifest digests always match what the
    // server returns unless a fault is scripted.
    void publish(const std::vector<PackFile>& files, const std::string& version = "v1") {
        server.serve("/manifest", manifest_json("main", version, files));
        server.serve_pack("main", files);
    }

    // Uses the fixture's own world, server and cancel flag, and sends events to the fixture log.
    AssetResult<SyncResult> run(bool dryRun = false) {
        return run_sync(world.context, request(dryRun), log.sink(), cancel);
    }

    // One case of a table: a world and a file service of its own.
    AssetResult<SyncResult> run_in(const World& other, const FaultServer& files, EventLog& runLog) {
        // Starts from the fixture request so tokens and identifiers stay the same. Only the URLs
        // and the game folder point at the case's own world and service.
        SyncRequest r = request();
        r.manifestUrl = files.base_url() + "/manifest";
        r.baseUrl = files.base_url();
        r.gameDir = other.gameDir.string();
        return run_sync(other.context, r, runLog.sink(), cancel);
    }

    fs::path pack() const { return world.pack_path("main"); }
    // index_path's result is dereferenced unchecked, so these helpers rely on "srv" and "main"
    // being valid identifiers.
    fs::path index_file() const { return *index_path(world.context, "srv", "main"); }
    LocalIndex index() const { return load_index(index_file()); }

    // Counts only requests under /main/ and leaves manifest fetches out, so a test can tell
    // whether a run asked for any file.
    std::size_t file_requests() const {
        std::size_t count = 0;
        for (const auto& seen : server.requests()) {
            count += seen.target.starts_with("/main/") ? 1 : 0;
        }
        return count;
    }

    // Copies the events into the member before returning a reference into it, so the reference
    // stays valid after the call. The expectations flag a run whose last event is not a download
    // progress.
    const DownloadingProgress& last_downloading() {
        events = log.events();
        EXPECT_FALSE(events.empty());
        EXPECT_TRUE(std::holds_alternative<DownloadingProgress>(events.back()));
        return std::get<DownloadingProgress>(events.back());
    }

    World world;
    FaultServer server;
    EventLog log;
    std::atomic<bool> cancel{false};
    // Storage for the copy that last_downloading returns a reference into.
    std::vector<AssetProgress> events;
};

// Covers a top-level file, a path that needs percent-encoding, a nested directory, a 300000-byte
// file and an empty file.
const std::vector<PackFile> kPack = {
    {"Assets.toml", "[pack]\nname = \"main\"\n"},
    {"dir one/é+x.bin", std::string(300000, 'q')},
    {"deep/er/z.dat", "zzz"},
    {"empty.bin", ""},
};

// Sum of the content sizes, which is the byte total when every file is downloaded. For kPack this
// is 21 + 300000 + 3 + 0 = 300024.
std::uint64_t pack_bytes(const std::vector<PackFile>& files) {
    std::uint64_t total = 0;
    for (const auto& file : files) {
        total += file.content.size();
    }
    return total;
}

// A first run downloads all four files, the empty one included, leaves no part files and saves an
// index with the version and a digest per file.
TEST_F(Sync, InstallsAPackVerifiesItAndRecordsIt) {
    publish(kPack, "v1");
    const auto result = run();
    ASSERT_TRUE(result) << result.error().text();
    // The result JSON reports the version, the file count and the total bytes, which is 300024 for
    // kPack.
    EXPECT_EQ(sync_result_json(*result).dump(),
              R"({"version":"v1","downloadedFiles":4,"downloadedBytes":)" + std::to_string(pack_bytes(kPack)) + "}");
    for (const auto& file : kPack) {
        EXPECT_EQ(read_file(pack() / files::utf8_path(file.path)), file.content) << file.path;
    }
    EXPECT_TRUE(part_files(pack()).empty());

    const LocalIndex saved = index();
    EXPECT_EQ(saved.version, "v1");
    ASSERT_EQ(saved.files.size(), 4U);
    EXPECT_EQ(saved.files.at("deep/er/z.dat").digest, sha256_of("zzz"));

    // Tokens: the API token for the manifest only, the download token for files.
    std::set<std::string> targets;
    for (const auto& seen : server.requests()) {
        targets.insert(seen.target);
        EXPECT_EQ(seen.authorization, seen.target == "/manifest" ? "Bearer api-token" : "Bearer download-token");
        // Every request, manifest and files alike, carries the same user agent, built from the
        // configured version.
        EXPECT_EQ(seen.userAgent, std::string("KestrovaLauncher/") + config::version) << "the build's own version";
    }
    EXPECT_TRUE(targets.count("/main/dir%20one/%C3%A9%2Bx.bin")) << "percent-encoded segments";
    EXPECT_TRUE(targets.count("/main/empty.bin"));

    // Checking first, then downloading, the last event carrying the final counters.
    const auto dumps = log.dumps();
    // Checking events come first, from 0 of 4 to 4 of 4, and at least one download event follows.
    ASSERT_GE(dumps.size(), 4U);
    EXPECT_EQ(dumps[0], R"({"phase":"checking","done":0,"total":4})");
    EXPECT_EQ(dumps[1], R"({"phase":"checking","done":4,"total":4})");
    EXPECT_TRUE(dumps[2].starts_with(R"({"phase":"downloading","doneBytes":)"));
    const std::string total = std::to_string(pack_bytes(kPack));
    // In the final event, done and total bytes are both 300024 and all four files are done.
    EXPECT_EQ(dumps.back(), R"({"phase":"downloading","doneBytes":)" + total + R"(,"totalBytes":)" + total +
                                R"(,"doneFiles":4,"totalFiles":4})");
}

// Once the index records a file's size and modification time, a later run that sees both unchanged
// trusts the file without reading it.
TEST_F(Sync, AnUnchangedPackIsNotReadAgain) {
    publish(kPack);
    ASSERT_TRUE(run());
    // A time of whole seconds, which every system's time setter keeps exactly;
    // the next run measures the file again and records it.
    const fs::path file = pack() / "deep/er/z.dat";
    // Flooring to whole seconds and going back an hour gives a time that differs from the write
    // time and survives a set-then-read round trip, so the index can match it exactly.
    const auto modified = std::chrono::floor<std::chrono::seconds>(fs::last_write_time(file)) - std::chrono::hours(1);
    fs::last_write_time(file, modified);
    // This run sees the new time, hashes the file again, finds the right digest and records the
    // new time.
    ASSERT_TRUE(run());
    const std::size_t before = file_requests();

    // Same size, same modification time, other bytes: only reading would notice.
    write_file(file, "ZZZ");
    // Restoring the time makes size and time match the index again, so the changed bytes are not
    // looked at.
    fs::last_write_time(file, modified);

    const auto second = run();
    ASSERT_TRUE(second);
    // No download and no extra file request: the file was judged by its recorded size and time
    // alone.
    EXPECT_EQ(second->downloadedFiles, 0U);
    EXPECT_EQ(file_requests(), before);
    EXPECT_EQ(index().version, "v1");

    // A touched but identical file is hashed again, kept, and its new time recorded.
    write_file(file, "zzz");
    const auto third = run();
    ASSERT_TRUE(third);
    EXPECT_EQ(third->downloadedFiles, 0U);
    // The index now holds the file's current modification time in milliseconds, so the next run
    // can skip reading it.
    EXPECT_EQ(index().files.at("deep/er/z.dat").mtimeMs, files::status_of(file)->modifiedMillis);
}

// A dry run reports what it would download without asking for any file. It emits only checking
// events and clears the recorded version, so the pack no longer reads as installed.
TEST_F(Sync, DryRunOnlyCountsAndForgetsTheVersion) {
    publish(kPack);
    ASSERT_TRUE(run());
    // A different size marks the file as outdated.
    write_file(pack() / "deep/er/z.dat", "changed size");
    const std::size_t before = file_requests();
    EventLog dryLog;

    const auto result = run_sync(world.context, request(/*dryRun=*/true), dryLog.sink(), cancel);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->downloadedFiles, 1U);
    // The bytes reported are the manifest size of the file, 3 for "zzz", not the size found on
    // disk.
    EXPECT_EQ(result->downloadedBytes, 3U);
    EXPECT_EQ(file_requests(), before);
    ASSERT_FALSE(dryLog.events().empty());
    for (const auto& event : dryLog.events()) {
        EXPECT_TRUE(std::holds_alternative<CheckingProgress>(event));
    }
    // Both the index and installed_version report no version after the dry run.
    EXPECT_EQ(index().version, std::nullopt);
    EXPECT_EQ(*installed_version(world.context, "srv", "main", world.gameDir.string()), std::nullopt);
}

// An empty manifest still completes, emits a single checking event of 0 of 0 and no download
// events, and records its version.
TEST_F(Sync, EmptyManifest) {
    publish({}, "v0");
    const auto result = run();
    ASSERT_TRUE(result);
    EXPECT_EQ(sync_result_json(*result).dump(), R"({"version":"v0","downloadedFiles":0,"downloadedBytes":0})");
    EXPECT_EQ(log.dumps(), (std::vector<std::string>{R"({"phase":"checking","done":0,"total":0})"}));
    EXPECT_EQ(index().version, "v0");
}

TEST_F(Sync, RetriesOnlyNetworkFailuresAfterTwoThenFourSeconds) {
    const std::string content = "0123456789";
    // Server errors, wrong content and broken or wrong-length bodies get up to three attempts,
    // with waits of 2000 ms and then 4000 ms. A 401 or 403 ends at once as an expired token, and a
    // 404 is retried like other network failures.
    const struct {
        const char* name;
        std::vector<Fault> faults;
        std::string error; // empty: installed
        std::size_t requests;
        // Retry delays in milliseconds, as the world records them.
        std::vector<long> waits;
    } cases[] = {
        {"500 twice then 200", {{Fault::Kind::Status, 500}, {Fault::Kind::Status, 503}}, "", 3, {2000, 4000}},
        {"wrong digest once", {{Fault::Kind::WrongContent}}, "", 2, {2000}},
        {"connection dropped once", {{Fault::Kind::BrokenBody}}, "", 2, {2000}},
        {"one byte short, always",
         {{Fault::Kind::ShortBody}, {Fault::Kind::ShortBody}, {Fault::Kind::ShortBody}},
         "network: fichier reçu incomplet ou différent", 3, {2000, 4000}},
        {"over-long, always",
         {{Fault::Kind::LongBody, 0, "", 5000}, {Fault::Kind::LongBody}, {Fault::Kind::LongBody}},
         "network: fichier reçu incomplet ou différent", 3, {2000, 4000}},
        {"403", {{Fault::Kind::Status, 403}}, "token_expired: accès aux fichiers refusé", 1, {}},
        {"401", {{Fault::Kind::Status, 401}}, "token_expired: accès aux fichiers refusé", 1, {}},
        {"404 three times",
         {{Fault::Kind::Status, 404}, {Fault::Kind::Status, 404}, {Fault::Kind::Status, 404}},
         "network: HTTP status 404 Not Found for url ({base}/main/file.bin)", 3, {2000, 4000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world and server per case make request counts and recorded waits start from
        // zero.
        World fresh;
        FaultServer files;
        files.serve("/manifest", manifest_json("main", "v1", {{"file.bin", content}}));
        files.serve("/main/file.bin", content);
        files.script("/main/file.bin", c.faults);
        EventLog runLog;
        const auto result = run_in(fresh, files, runLog);
        const fs::path installed = fresh.pack_path("main") / "file.bin";
        if (c.error.empty()) {
            ASSERT_TRUE(result) << result.error().text();
            EXPECT_EQ(read_file(installed), content);
        } else {
            ASSERT_FALSE(result);
            std::string expected = c.error;
            // The 404 message contains the server's URL, known only once that server runs, so the
            // 6-character placeholder {base} is replaced with it.
            if (const auto at = expected.find("{base}"); at != std::string::npos) {
                expected.replace(at, 6, files.base_url());
            }
            EXPECT_EQ(result.error().text(), expected);
            // A failed file never appears under its final name.
            EXPECT_FALSE(fs::exists(installed));
            // A failed attempt's bytes are taken back out of the counter.
            const auto& last = std::get<DownloadingProgress>(runLog.events().back());
            EXPECT_EQ(last.doneBytes, 0U);
            EXPECT_EQ(last.doneFiles, 0U);
            // A failed run leaves the index without a version.
            EXPECT_EQ(load_index(*index_path(fresh.context, "srv", "main")).version, std::nullopt);
        }
        EXPECT_EQ(files.count("/main/file.bin"), c.requests);
        EXPECT_EQ(fresh.recorded_waits(), c.waits);
        // Success or failure, no part file is left behind.
        EXPECT_TRUE(part_files(fresh.pack_path("main")).empty());
    }
}

// A 403 on one of 20 files fails the run, but the other 19 still download and are recorded. The
// refused file is asked for only once.
TEST_F(Sync, OneRefusedFileDoesNotStopTheOthers) {
    std::vector<PackFile> files;
    for (int i = 0; i < 20; ++i) {
        files.push_back({"f" + std::to_string(i), "content " + std::to_string(i)});
    }
    publish(files);
    server.script("/main/f3", {{Fault::Kind::Status, 403}});
    const auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "token_expired: accès aux fichiers refusé");
    EXPECT_EQ(server.count("/main/f3"), 1U);
    for (int i = 0; i < 20; ++i) {
        // Only f3 is missing.
        EXPECT_EQ(fs::exists(pack() / ("f" + std::to_string(i))), i != 3) << i;
    }
    // The index keeps the 19 verified files, without a version.
    const LocalIndex saved = index();
    EXPECT_EQ(saved.version, std::nullopt);
    EXPECT_EQ(saved.files.size(), 19U);
    EXPECT_EQ(last_downloading().doneFiles, 19U);
}

// An outdated file on disk must survive downloads that fail verification. Three sizes around
// kLaneHashFrom exercise both the one-by-one hashing and the lane hashing.
TEST_F(Sync, AnOutdatedFileIsReplacedOnlyByVerifiedContent) {
    // Small files are hashed one by one; from kLaneHashFrom on, where the CPU
    // makes it worth it, alongside other files in lanes.
    for (const std::size_t size : {std::size_t{11}, std::size_t{kLaneHashFrom}, std::size_t{(3U << 20) + 5}}) {
        World other;
        FaultServer files;
        EventLog runLog;
        std::string content(size, 'n');
        content.back() = 'e';
        files.serve("/manifest", manifest_json("main", "v1", {{"a.bin", content}}));
        files.serve_pack("main", {{"a.bin", content}});
        const fs::path installed = other.pack_path("main") / "a.bin";
        write_file(installed, "old");
        // Three wrong bodies use up all attempts, so the first run fails.
        files.script("/main/a.bin",
                     {{Fault::Kind::WrongContent}, {Fault::Kind::WrongContent}, {Fault::Kind::WrongContent}});
        const auto refused = run_in(other, files, runLog);
        ASSERT_FALSE(refused) << size;
        EXPECT_EQ(refused.error().text(), "network: fichier reçu incomplet ou différent") << size;
        // The old bytes stay in place, because unverified content never replaces a file.
        EXPECT_EQ(read_file(installed), "old") << size;
        EXPECT_TRUE(part_files(other.pack_path("main")).empty()) << size;
        // With its three faults spent, the server now returns the right content, and the second
        // run installs it.
        ASSERT_TRUE(run_in(other, files, runLog)) << size;
        EXPECT_EQ(read_file(installed), content) << size;
    }
}

// A 403 on the last file fails the run. The index can then only reflect checkpoint saves and the
// end-of-run save, and never names a version.
TEST_F(Sync, CheckpointsEvery200CompletedFiles) {
    std::vector<PackFile> files;
    for (int i = 0; i < 450; ++i) {
        files.push_back({"f" + std::to_string(i), std::to_string(i)});
    }
    publish(files);
    server.script("/main/f449", {{Fault::Kind::Status, 403}});
    // Files 0 to 419 are all asked for before file 420, and nothing holds them
    // back: while file 420 waits here, the 400th download ends and saves.
    std::optional<LocalIndex> midRun;
    server.on_request([&](const std::string& path) {
        if (path == "/main/f420") {
            // Holds the request for f420 and polls the index for up to 20 seconds, stopping once
            // it names 400 files.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            do {
                midRun = load_index(index_file());
                if (midRun->files.size() >= 400U) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } while (std::chrono::steady_clock::now() < deadline);
        }
    });
    ASSERT_FALSE(run());
    ASSERT_TRUE(midRun);
    // A checkpoint saved during the run already named at least 400 completed files.
    EXPECT_GE(midRun->files.size(), 400U);
    EXPECT_EQ(midRun->version, std::nullopt);
    const LocalIndex saved = index();
    // At the end, every file except the refused f449 is recorded.
    EXPECT_EQ(saved.files.size(), 449U);
    EXPECT_EQ(saved.version, std::nullopt);
}

// Every transfer is held and the cancel is raised at the first file request. The run must still
// end cancelled, remove its part files and leave the large file uninstalled.
TEST_F(Sync, CancellationDuringDownloads) {
    std::vector<PackFile> files = {{"big.bin", std::string(1 << 20, 'b')}};
    for (int i = 0; i < 12; ++i) {
        files.push_back({"f" + std::to_string(i), "small " + std::to_string(i)});
    }
    publish(files);
    // Every transfer stalls halfway, so none frees its slot before the cancel.
    for (const auto& file : files) {
        server.script("/main/" + file.path, {{Fault::Kind::Hold}});
    }
    server.on_request([&](const std::string& path) {
        if (path.starts_with("/main/")) {
            // Setting the shared flag from the server's callback cancels the run while transfers
            // are in flight.
            cancel.store(true);
        }
    });
    const auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "cancelled: annulé");
    EXPECT_TRUE(part_files(pack()).empty());
    EXPECT_FALSE(fs::exists(pack() / "big.bin"));
    // Downloads not started yet end at their first attempt, without a request.
    EXPECT_LT(file_requests(), files.size());
    const auto& last = last_downloading();
    // Every file still counts in the download total, even though few were asked for.
    EXPECT_EQ(last.totalFiles, files.size());
    EXPECT_EQ(index().version, std::nullopt);
}

// A cancel raised from the progress sink at the first checking event must leave the index byte for
// byte as it was.
TEST_F(Sync, CancellationDuringTheCheckLeavesTheIndexAlone) {
    publish(kPack);
    ASSERT_TRUE(run());
    const std::string before = read_file(index_file());
    const auto result = run_sync(world.context, request(), [&](const AssetProgress&) { cancel.store(true); }, cancel);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().text(), "cancelled: annulé");
    EXPECT_EQ(read_file(index_file()), before);
}

// A redirect to another host is followed, but the download token is not sent there.
TEST_F(Sync, RedirectsToAnotherHostDropTheToken) {
    FaultServer other;
    other.serve("/main/a.bin", "moved");
    publish({{"a.bin", "moved"}});
    // "localhost" is another host than "127.0.0.1" as far as the client knows.
    server.script("/main/a.bin", {{Fault::Kind::Redirect, 0, "http://localhost:" + std::to_string(other.port()) + "/main/a.bin"}});
    ASSERT_TRUE(run());
    EXPECT_EQ(read_file(pack() / "a.bin"), "moved");
    ASSERT_EQ(other.requests().size(), 1U);
    // The other server received no Authorization value.
    EXPECT_EQ(other.requests()[0].authorization, "");
}

// Links inside the pack that point outside it must never carry a write out of the pack. The
// directory link ends in an io error, while the file link is replaced.
TEST_F(Sync, NeverWritesThroughALinkOutOfThePack) {
    // Skipped where the platform does not report links as links.
    if (!testing::links_are_visible()) {
        GTEST_SKIP() << "links are not seen as links here";
    }
    const fs::path outside = world.temp.path() / "outside";
    fs::create_directories(outside);
    write_file(outside / "victim.txt", "precious");
    fs::create_directories(pack());
    testing::plant_link(outside, pack() / "maps");
    testing::plant_link(outside / "victim.txt", pack() / "linked.txt");
    publish({{"maps/x.bin", "payload"}, {"linked.txt", "replaced"}, {"ok.bin", "ok"}});

    const auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "io");
    // Neither the file nor its part file appeared in the linked-to directory.
    EXPECT_FALSE(fs::exists(outside / "x.bin"));
    EXPECT_FALSE(fs::exists(outside / "x.bin.kestrova-part"));
    EXPECT_EQ(read_file(outside / "victim.txt"), "precious");
    // The link itself was replaced by the verified file.
    EXPECT_FALSE(fs::is_symlink(pack() / "linked.txt"));
    EXPECT_EQ(read_file(pack() / "linked.txt"), "replaced");
    // The io failure on one file did not stop the other files.
    EXPECT_EQ(read_file(pack() / "ok.bin"), "ok");
}

// A directory where a file should go is left untouched, and the run fails with io without leaving
// part files.
TEST_F(Sync, AFolderInTheWayFailsWithIo) {
    publish({{"thing", "data"}});
    fs::create_directories(pack() / "thing" / "inside");
    const auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "io");
    EXPECT_TRUE(fs::is_directory(pack() / "thing"));
    EXPECT_TRUE(part_files(pack()).empty());
}

// The manifest is written by hand with path "a" listed twice. One download and one request are
// expected.
TEST_F(Sync, RepeatedPathsAreDownloadedOnce) {
    server.serve("/manifest", R"({"pack":"main","version":"v1","files":[["a",1,")" + sha256_of("a") + R"("],["a",1,")" +
                                  sha256_of("a") + R"("]]})");
    server.serve("/main/a", "a");
    const auto result = run();
    ASSERT_TRUE(result) << result.error().text();
    EXPECT_EQ(result->downloadedFiles, 1U);
    EXPECT_EQ(server.count("/main/a"), 1U);
}

// Bad identifiers and missing or blank game folders are refused before any request or event. A
// manifest for another pack is refused only after it is fetched.
TEST_F(Sync, RefusesBadRequestsBeforeAnyRequest) {
    SyncRequest bad = request();
    bad.serverId = "../etc";
    EXPECT_EQ(run_sync(world.context, bad, log.sink(), cancel).error().text(),
              "invalid_manifest: identifiant invalide");
    bad = request();
    bad.gameDir = (world.temp.path() / "no game here").string();
    // A folder that does not exist is not a game installation.
    EXPECT_EQ(run_sync(world.context, bad, log.sink(), cancel).error().text(),
              "game_not_found: installation de nanos world introuvable");
    bad = request();
    // A blank folder name is refused like a missing folder.
    bad.gameDir = "   ";
    EXPECT_EQ(run_sync(world.context, bad, log.sink(), cancel).error().text(),
              "game_not_found: installation de nanos world introuvable");
    EXPECT_TRUE(server.requests().empty());
    EXPECT_TRUE(log.events().empty());

    // The manifest names pack "other" while the request asks for "main".
    server.serve("/manifest", manifest_json("other", "v1", {}));
    EXPECT_EQ(run().error().text(), "invalid_manifest: manifeste invalide");
}

// While one run holds a transfer, every other run on the same pack folder or the same index fails
// at once as busy. This includes a dry run, another server id and another game folder.
TEST_F(Sync, ASecondRunOfThePackIsToldBusyAtOnce) {
    publish(kPack);
    const fs::path otherGame = world.temp.path() / "other game";
    // A file with this name makes the folder count as a game installation for the last case.
    write_file(otherGame / "NanosWorld.exe", "MZ");
    // The first run holds one transfer halfway until released.
    server.script("/main/Assets.toml", {{Fault::Kind::Hold}});
    std::atomic<bool> holding{false};
    server.on_request([&](const std::string& path) {
        if (path == "/main/Assets.toml") {
            holding.store(true);
        }
    });
    EventLog firstLog;
    std::optional<AssetResult<SyncResult>> first;
    std::thread firstRun([&] { first = run_sync(world.context, request(), firstLog.sink(), cancel); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits up to 20 seconds for the first run to reach its held transfer, so it is surely under
    // way when the second runs start.
    while (!holding.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(holding.load());

    const struct {
        const char* name;
        // Edits a copy of the fixture request; the second argument is the other game folder.
        void (*change)(SyncRequest&, const fs::path& otherGame);
    } cases[] = {
        {"the same pack again", [](SyncRequest&, const fs::path&) {}},
        {"a dry run of it", [](SyncRequest& r, const fs::path&) { r.dryRun = true; }},
        {"another server's pack in the same folder", [](SyncRequest& r, const fs::path&) { r.serverId = "srv2"; }},
        {"the same index for another game folder",
         [](SyncRequest& r, const fs::path& game) { r.gameDir = game.string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncRequest second = request();
        c.change(second, otherGame);
        EventLog secondLog;
        const auto result = run_sync(world.context, second, secondLog.sink(), cancel);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().text(), "busy: synchronisation déjà en cours");
        // A busy run emits no progress at all.
        EXPECT_TRUE(secondLog.events().empty());
    }
    EXPECT_EQ(server.count("/manifest"), 1U) << "a busy run asks nothing";
    // The busy run wrote nothing into the other game folder.
    EXPECT_TRUE(part_files(otherGame).empty());

    // Releasing the hold lets the first run finish, and it must succeed.
    server.release();
    firstRun.join();
    ASSERT_TRUE(first && *first) << (first ? first->error().text() : "no result");
    EXPECT_EQ(read_file(pack() / "Assets.toml"), kPack[0].content);
    // The lock went with the first run.
    ASSERT_TRUE(run());
}

// A link, a named pipe or another run's file placed at the part file's path after the run starts
// must end the run with io. There is no retry, no write through it, no blocking on it and no
// removal of it.
TEST_F(Sync, APlantedLinkOrPipeAtAPartFileIsAnIoErrorNeverAWriteOutsideOrAHang) {
    const fs::path victim = world.temp.path() / "victim.txt";
    enum class Plant { Link, Pipe, OtherRunsFile };
    const struct {
        const char* name;
        Plant plant;
    } cases[] = {
        {"link", Plant::Link},
        {"pipe", Plant::Pipe},
        {"another run's part file", Plant::OtherRunsFile},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases that the platform cannot set up are skipped.
        if ((c.plant == Plant::Pipe && !testing::file_system_has_pipes()) ||
            (c.plant == Plant::Link && !testing::links_are_visible())) {
            continue;
        }
        World fresh;
        FaultServer files;
        files.serve("/manifest", manifest_json("main", "v1", {{"a.bin", "payload"}}));
        files.serve("/main/a.bin", "payload");
        write_file(victim, "precious");
        // The part file name is the target path followed by ".kestrova-part".
        const fs::path part = fresh.pack_path("main") / "a.bin.kestrova-part";
        // Planted once the run has started (its stale temporaries are gone).
        files.on_request([&](const std::string& path) {
            if (path != "/main/a.bin") {
                return;
            }
            switch (c.plant) {
            case Plant::Link: testing::plant_link(victim, part); break;
            case Plant::Pipe: testing::plant_pipe(part); break;
            case Plant::OtherRunsFile: write_file(part, "theirs"); break;
            }
        });
        EventLog runLog;
        const auto result = run_in(fresh, files, runLog);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, "io");
        EXPECT_EQ(files.count("/main/a.bin"), 1U) << "an io failure is not retried";
        EXPECT_EQ(read_file(victim), "precious");
        EXPECT_FALSE(fs::exists(fresh.pack_path("main") / "a.bin"));
        // What was planted is not the run's to remove.
        EXPECT_TRUE(fs::exists(fs::symlink_status(part)));
        // Another run's part file also keeps its bytes.
        if (c.plant == Plant::OtherRunsFile) {
            EXPECT_EQ(read_file(part), "theirs");
        }
    }
}

// Before an update replaces any file, the index is saved without a version and without the entries
// of files about to change. A run interrupted mid-transfer then cannot trust a half-written file.
TEST_F(Sync, AnIndexStopsNamingItsVersionBeforeTheFirstFileIsReplaced) {
    publish(kPack, "v1");
    ASSERT_TRUE(run());
    std::vector<PackFile> next = kPack;
    next[2].content = "new"; // the size stays: only its digest tells the old content apart
    publish(next, "v2");
    // A kill at the first transfer would leave this index behind.
    std::optional<LocalIndex> atFirstTransfer;
    server.on_request([&](const std::string& path) {
        // Reads the index when the changed file is requested, before any of its new bytes are
        // written.
        if (path == "/main/deep/er/z.dat") {
            atFirstTransfer = load_index(index_file());
        }
    });
    ASSERT_TRUE(run());
    ASSERT_TRUE(atFirstTransfer);
    EXPECT_EQ(atFirstTransfer->version, std::nullopt);
    // The unchanged files keep their measures; the one being replaced is no
    // longer named, so a half-written replacement can never pass for it.
    EXPECT_EQ(atFirstTransfer->files.size(), kPack.size() - 1);
    EXPECT_FALSE(atFirstTransfer->files.contains("deep/er/z.dat"));
    // Unchanged files keep their recorded digests.
    EXPECT_EQ(atFirstTransfer->files.at("dir one/é+x.bin").digest, sha256_of(kPack[1].content));
    EXPECT_EQ(index().version, "v2");
}

// What each flush point covered: the pack's installed files and their digests
// as the flush returned. An index saved after a flush point may name a file
// only with the digest it had then.
class FlushWatch {
  public:
    // Takes the pack folder to scan and the index file to check; nothing is read before the first
    // flush point.
    FlushWatch(const fs::path& pack, const fs::path& indexFile) : pack_(pack), indexFile_(indexFile) {}

    // Runs at each flush point of the run.
    void flushed() {
        // The lock keeps covered_ and the fault list consistent between flush points and finished.
        std::lock_guard lock(mutex_);
        // First the index saved since the previous flush point is checked against what that point
        // covered. Then the files present now become the new coverage.
        check_index_against(covered_);
        covered_ = installed();
        ++flushes_;
        // Let a download finish during the flush point's save: it must wait
        // for the next flush point to be named.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        // Waits up to 300 ms for another file to appear, so a download that completes during this
        // save is caught if the index names it too early.
        while (installed().size() == covered_.size() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Once the run is over: the index it left.
    void finished() {
        std::lock_guard lock(mutex_);
        check_index_against(covered_);
    }

    std::size_t flushes() const { return flushes_; }
    const std::vector<std::string>& faults() const { return faults_; }

  private:
    // Maps each regular file under the pack, as a forward-slash relative path, to its SHA-256,
    // skipping part files. A directory error ends the walk early.
    std::map<std::string, std::string> installed() const {
        std::map<std::string, std::string> files;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(pack_, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (it->is_regular_file() && !name.ends_with(".kestrova-part")) {
                files[fs::relative(it->path(), pack_).generic_string()] = sha256_of(read_file(it->path()));
            }
        }
        return files;
    }

    // Each index entry must name a file that was covered with the same digest. A mismatch is
    // recorded as a fault instead of failing on the spot.
    void check_index_against(const std::map<std::string, std::string>& covered) {
        for (const auto& [path, entry] : load_index(indexFile_).files) {
            const auto found = covered.find(path);
            if (found == covered.end() || found->second != entry.digest) {
                faults_.push_back(path + " named before a flush point covered it");
            }
        }
    }

    fs::path pack_;
    fs::path indexFile_;
    std::mutex mutex_;
    std::map<std::string, std::string> covered_;
    std::size_t flushes_ = 0;
    std::vector<std::string> faults_;
};

// Covers downloads with checkpoints and runs over files that a killed run left unrecorded. At
// every flush point and at the end, the index may name a file only with a digest an earlier flush
// covered.
TEST_F(Sync, TheIndexNamesOnlyFilesAFlushPointCovered) {
    std::vector<PackFile> many;
    for (int i = 0; i < 450; ++i) {
        // Files spread over 7 directories; for example, f8 goes into d1.
        many.push_back({"d" + std::to_string(i % 7) + "/f" + std::to_string(i), std::to_string(i)});
    }
    struct Case {
        std::string name;
        std::vector<PackFile> files;
        bool leftBehind; // the files are already in place, as a killed run leaves them, unflushed
        bool dryRun;
    };
    const std::vector<Case> cases = {
        {"downloads with checkpoints", many, false, false},
        {"a dry run measuring files a killed run left", kPack, true, true},
        {"nothing to download over files a killed run left", kPack, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World other;
        FaultServer files;
        EventLog runLog;
        files.serve("/manifest", manifest_json("main", "v1", c.files));
        files.serve_pack("main", c.files);
        const fs::path packDir = other.pack_path("main");
        // Left-behind files already have the right content but no index entries.
        for (const auto& file : c.leftBehind ? c.files : std::vector<PackFile>{}) {
            write_file(packDir / files::utf8_path(file.path), file.content);
        }
        FlushWatch watch(packDir, *index_path(other.context, "srv", "main"));
        // The run calls this hook at each of its flush points.
        other.context.afterPackFlush = [&watch] { watch.flushed(); };
        SyncRequest r = request(c.dryRun);
        r.manifestUrl = files.base_url() + "/manifest";
        r.baseUrl = files.base_url();
        r.gameDir = other.gameDir.string();
        const auto result = run_sync(other.context, r, runLog.sink(), cancel);
        ASSERT_TRUE(result) << result.error().text();
        watch.finished();
        EXPECT_EQ(load_index(*index_path(other.context, "srv", "main")).files.size(), c.files.size());
        // Every case has files to name, so each must reach at least one flush point.
        EXPECT_GE(watch.flushes(), 1U);
        EXPECT_EQ(watch.faults(), std::vector<std::string>{});
    }
}

// The background checks repeat a dry run every few minutes: one that finds
// what the index already says must neither flush the pack's file systems nor
// rewrite the index.
TEST_F(Sync, ACheckThatChangesNothingLeavesTheDiskAlone) {
    publish(kPack);
    ASSERT_TRUE(run());
    std::size_t flushes = 0;
    // Counts the flush points of each step through the context's hook.
    world.context.afterPackFlush = [&flushes] { ++flushes; };
    // A changed file identity shows that the index was written anew rather than left in place.
    const auto index_inode = [this] {
        const auto info = files::status_of(index_file());
        EXPECT_TRUE(info);
        return info ? info->identity : 0;
    };
    struct Step {
        std::string name;
        bool dryRun;
        std::function<void()> before;
        std::size_t flushes;
        bool rewritten;
        std::optional<std::string> version;
    };
    const fs::path touched = pack() / "deep/er/z.dat";
    // The steps run in order on one world, each starting from what the previous one left. The
    // first dry run rewrites the index only to drop the version, and identical reruns neither
    // flush nor rewrite. A file rewritten with the same bytes needs one flush before its new time
    // is named, and a shortened file is dropped without a flush.
    const std::vector<Step> steps = {
        {"a dry run forgets the version; its files are already named", true, [] {}, 0, true, std::nullopt},
        {"the same dry run again", true, [] {}, 0, false, std::nullopt},
        {"and again", true, [] {}, 0, false, std::nullopt},
        {"a run with nothing to download records the version", false, [] {}, 0, true, "v1"},
        {"the same run again", false, [] {}, 0, false, "v1"},
        // A new measure must be covered by a flush before the index names it.
        {"a dry run after a file was rewritten with the same bytes", true,
         [&touched] { write_file(touched, "zzz"); }, 1, true, std::nullopt},
        {"a file that lost its content", true, [&touched] { write_file(touched, "z"); }, 0, true, std::nullopt},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.before();
        flushes = 0;
        const auto inode = index_inode();
        const auto result = run(step.dryRun);
        ASSERT_TRUE(result) << result.error().text();
        EXPECT_EQ(flushes, step.flushes);
        // Compared with the identity taken just before this step's run.
        EXPECT_EQ(index_inode() != inode, step.rewritten);
        EXPECT_EQ(index().version, step.version);
    }
    EXPECT_EQ(index().files.size(), kPack.size() - 1) << "the shortened file is no longer named";
}

// A server that trickles bytes, never idle long enough to hit the read timeout, must still be
// dropped once its rate stays under the stall floor. The drop is then retried like other network
// failures.
TEST_F(Sync, ASlowDripIsAbandonedAsAStall) {
    // About 80 bytes a second: far too slow for a real connection, yet never silent.
    const std::string content(4000, 'd');
    publish({{"slow.bin", content}});
    server.script("/main/slow.bin", {{Fault::Kind::Drip}, {Fault::Kind::Drip}, {Fault::Kind::Drip}});
    // A 1-second timeout with a 1024 bytes/s floor puts a drip of about 80 bytes/s well under the
    // limit.
    world.context.http.readTimeoutSeconds = 1;
    world.context.http.stallFloorBytesPerSecond = 1024;
    const auto result = run();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, "network");
    EXPECT_EQ(server.count("/main/slow.bin"), 3U);
    EXPECT_EQ(world.recorded_waits(), (std::vector<long>{2000, 4000}));
    EXPECT_TRUE(part_files(pack()).empty());
}

// At the start, leftover part files inside the pack are removed, a pipe included. A part file
// outside the pack is left alone, even when it is reachable through a link in the pack.
TEST_F(Sync, StalePartFilesOfEarlierRunsAreRemovedAtTheStart) {
    publish(kPack);
    const fs::path outside = world.temp.path() / "outside";
    write_file(outside / "theirs.kestrova-part", "not the pack's");
    write_file(pack() / "deep/er/z.dat.kestrova-part", "half a file");
    write_file(pack() / "gone/no longer listed.bin.kestrova-part", "left over");
    if (testing::file_system_has_pipes()) {
        testing::plant_pipe(pack() / "pipe.kestrova-part");
    }
    testing::plant_link(outside, pack() / "linked");
    ASSERT_TRUE(run());
    EXPECT_TRUE(part_files(pack()).empty());
    EXPECT_EQ(read_file(outside / "theirs.kestrova-part"), "not the pack's");
    // The half-written file's final path now holds the downloaded content.
    EXPECT_EQ(read_file(pack() / "deep/er/z.dat"), "zzz");
}

} // namespace
} // namespace kestrova::assets
