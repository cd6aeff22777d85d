/*
 * Drives the Updater end to end against a local HTTP feed: check reads the manifest and returns a
 * record with an id, download fetches and verifies the artefact while reporting events to a
 * listener, and install hands the verified package to a recording installer. An id stays usable
 * only until the next check. The installer tries to alter the package it is handed, and tests end
 * by checking that no downloaded update is still held by the process.
 */
#include "platform/package_installer.hpp"
#include "update/feed_client.hpp"
#include "update/held_updates.hpp"
#include "update/updater.hpp"

#include <atomic>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iterator>
#include <thread>
#include <zlib.h>

namespace kestrova::update {
namespace {

using Ordered = nlohmann::ordered_json;

std::string fixture(const char* name) {
    std::ifstream in(std::string(KESTROVA_UPDATE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Window bits of 15 + 16 ask zlib for a gzip wrapper; the output is sized from deflateBound plus
// slack so that a single Z_FINISH call completes.
std::string gzip(const std::string& data) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Records each install after trying to overwrite, append to, truncate and remove the package path
// it is handed; each attempt that succeeds is listed in alterations, which the tests expect to
// stay empty.
struct RecordingInstaller final : platform::PackageInstaller {
    std::vector<std::pair<std::string, std::string>> installs; // bytes, version
    std::vector<std::string> alterations; // ways the package handed over could be changed
    std::optional<std::string> refusal;
    std::optional<std::string> installed; // the version the system records
    // An unset `installed` means the system records no version.
    Result<std::optional<std::string>, std::string> installed_version() override { return installed; }
    Result<bool, std::string> is_newer(const std::string& version, const std::string& than) override {
        // Both texts are dereferenced after parsing, so they have to be valid versions.
        return compare(*parse_version(version), *parse_version(than)) > 0;
    }
    std::vector<std::pair<std::string, std::string>> named; // file name, signature handed over
    Result<platform::AfterInstall, std::string> install(const platform::VerifiedRelease& release) override {
        const std::filesystem::path& artefact = release.artefact;
        const std::string& version = release.version;
        named.emplace_back(release.file_name, release.signature);
        // What another process of the user could try between verification and installation.
        if (std::ofstream out(artefact, std::ios::binary | std::ios::in | std::ios::out);
            out && out.write("X", 1).flush()) {
            alterations.push_back("overwritten");
        }
        if (std::ofstream out(artefact, std::ios::binary | std::ios::app); out && out.write("X", 1).flush()) {
            alterations.push_back("appended to");
        }
        std::error_code ec;
        // The error_code form reports a refusal instead of throwing.
        std::filesystem::resize_file(artefact, 0, ec);
        if (!ec) {
            alterations.push_back("truncated");
        }
        if (std::filesystem::remove(artefact, ec)) {
            alterations.push_back("removed");
        }
        // Reads whatever remains at the path after the attempts, so installs holds the bytes the
        // installer would really get.
        std::ifstream in(artefact, std::ios::binary);
        installs.emplace_back(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), version);
        if (refusal) {
            return fail(*refusal);
        }
        return platform::AfterInstall::Restart;
    }
};

// The feed: a manifest at /latest.json and the artefact under /files/.
class Feed {
  public:
    Feed() {
        // Every handler locks mutex_, because the setters run on the test thread while the server
        // answers on its own thread.
        server_.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(manifest_, "application/json");
        });
        server_.Get("/files/artefact.deb", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++artefact_requests_;
            // Trickling is checked before the endless and compressing modes: 64 bytes every 100
            // ms, about 640 bytes a second.
            if (trickle_) {
                // A few bytes now and then: never stalled, never done.
                res.set_chunked_content_provider("application/octet-stream", [](std::size_t,
                                                                                httplib::DataSink& sink) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    return sink.write("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", 64);
                });
                return;
            }
            if (endless_) {
                res.set_chunked_content_provider("application/octet-stream",
                                                 [](std::size_t, httplib::DataSink& sink) {
                                                     // Sixteen KiB per call, never finishing: only the
                                                     // updater's ceiling or a cancellation ends it.
                                                     static const std::string block(16 * 1024, 'x');
                                                     return sink.write(block.data(), block.size());
                                                 });
                return;
            }
            // As a compressing proxy would: gzip whenever the client accepts it.
            if (compressing_ && req.get_header_value("Accept-Encoding").find("gzip") != std::string::npos) {
                res.set_header("Content-Encoding", "gzip");
                res.set_content(gzip(artefact_), "application/octet-stream");
                return;
            }
            res.set_content(artefact_, "application/octet-stream");
        });
        // Binding first makes the port known before listening; the loop waits for the server
        // thread so the first request is not sent too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~Feed() {
        // Stops the server so that listen returns, then joins its thread.
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // Replaces the manifest and the artefact under the lock, leaving the trickle and compressing
    // modes as they were. `target` sets the platform key, so a feed can offer an entry only for
    // another system.
    void offer(const std::string& version, const std::string& signature,
               std::string artefact = fixture("artefact.deb"), bool endless = false,
               const std::string& target = platform_target) {
        Ordered manifest{
            {"version", version},
            {"notes", "Corrections"},
            {"pub_date", "2026-12-16T21:00:00Z"},
            {"platforms", {{target, {{"url", url("/files/artefact.deb")}, {"signature", signature}}}}}};
        std::lock_guard lock(mutex_);
        manifest_ = manifest.dump();
        artefact_ = std::move(artefact);
        endless_ = endless;
    }
    void trickle() {
        std::lock_guard lock(mutex_);
        trickle_ = true;
    }
    void compress_when_accepted() {
        std::lock_guard lock(mutex_);
        compressing_ = true;
    }
    // Requests made for the artefact, so a test can tell whether a refusal came before any fetch.
    int artefact_requests() {
        std::lock_guard lock(mutex_);
        return artefact_requests_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string manifest_;
    std::string artefact_;
    bool endless_ = false;
    bool compressing_ = false;
    bool trickle_ = false;
    int artefact_requests_ = 0;
};

class UpdaterTest : public ::testing::Test {
  protected:
    // The feed is served over plain http, so these settings allow it; the current version is
    // 0.6.2, and CheckFailures turns plain http off to see the refusal.
    UpdaterSettings settings(std::uint64_t ceiling = download_ceiling_bytes) {
        return {feed_.url("/latest.json"), fixture("test.pub"), "0.6.2", true, ceiling};
    }
    std::uint64_t found(Updater& updater) {
        // check gives an error, an empty optional for no update, or a record; this helper returns
        // 0 whenever no record came.
        auto record = updater.check(std::chrono::milliseconds(15000));
        EXPECT_TRUE(record && *record) << (record ? "no update" : record.error());
        return record && *record ? (*record)->rid : 0;
    }
    // No downloaded package is still held once an update is installed or given up.
    static bool nothing_left() { return !update_files_held(); }

    Feed feed_;
    RecordingInstaller installer_;
    std::vector<Ordered> events_;
    ProgressListener listener_ = [this](const Ordered& e) { events_.push_back(e); };
};

TEST_F(UpdaterTest, FindsDownloadsVerifiesAndInstallsANewerRelease) {
    const std::string artefact = fixture("artefact.deb");
    for (const char* signature : {"prehashed.minisig"}) {
        feed_.offer("0.6.3", fixture(signature));
        Updater updater(settings(), installer_);
        auto record = updater.check(std::chrono::milliseconds(15000));
        ASSERT_TRUE(record && *record) << signature;
        auto json = to_json(**record);
        EXPECT_EQ(json["currentVersion"], "0.6.2");
        EXPECT_EQ(json["version"], "0.6.3");
        EXPECT_EQ(json["date"], "2026-12-16T21:00:00Z");
        EXPECT_EQ(json["body"], "Corrections");
        EXPECT_EQ(json["rawJson"]["platforms"][platform_target]["signature"], fixture(signature));

        events_.clear();
        ASSERT_TRUE(updater.download((*record)->rid, listener_)) << signature;
        // At least Started, one Progress and Finished: Started announces the artefact's size, and
        // the Progress chunk lengths must add up to it.
        ASSERT_GE(events_.size(), 3U);
        EXPECT_EQ(events_.front(),
                  (Ordered{{"event", "Started"}, {"data", {{"contentLength", artefact.size()}}}}));
        EXPECT_EQ(events_.back(), (Ordered{{"event", "Finished"}}));
        std::uint64_t total = 0;
        for (std::size_t i = 1; i + 1 < events_.size(); ++i) {
            EXPECT_EQ(events_[i]["event"], "Progress");
            total += events_[i]["data"]["chunkLength"].get<std::uint64_t>();
        }
        EXPECT_EQ(total, artefact.size());

        ASSERT_TRUE(updater.install((*record)->rid));
        ASSERT_FALSE(installer_.installs.empty());
        EXPECT_EQ(installer_.installs.back().first, artefact);
        EXPECT_EQ(installer_.installs.back().second, "0.6.3");
        // What the privileged side needs to verify the package again.
        EXPECT_EQ(installer_.named.back(), std::make_pair(std::string("artefact.deb"), fixture(signature)));
        EXPECT_TRUE(installer_.alterations.empty())
            << "the verified package was " << installer_.alterations.front();
        EXPECT_TRUE(nothing_left());
        // Once an install has succeeded, the same id cannot be installed again.
        EXPECT_FALSE(updater.install((*record)->rid)) << "an installed update is released";
    }
}

TEST_F(UpdaterTest, OffersNothingOlderOrEqualEvenWhenSigned) {
    // Equal, older, equal apart from build metadata, and a pre-release of the next version; only
    // the last counts as newer.
    for (const char* version : {"0.6.2", "0.6.1", "0.6.2+rebuild", "0.6.3-rc.1"}) {
        feed_.offer(version, fixture("prehashed.minisig"));
        Updater updater(settings(), installer_);
        auto record = updater.check(std::chrono::milliseconds(15000));
        ASSERT_TRUE(record) << record.error();
        // A pre-release of the next version is newer than 0.6.2.
        EXPECT_EQ(static_cast<bool>(*record), std::string(version) == "0.6.3-rc.1") << version;
    }
}

// A launcher left running at an old version never takes the installed package back.
TEST_F(UpdaterTest, OffersAndInstallsNothingOlderThanTheInstalledPackage) {
    for (const char* installed : {"0.6.3", "0.6.4"}) {
        installer_.installed = installed;
        feed_.offer("0.6.3", fixture("prehashed.minisig"));
        Updater updater(settings(), installer_);
        auto record = updater.check(std::chrono::milliseconds(15000));
        ASSERT_TRUE(record) << record.error();
        EXPECT_FALSE(*record) << "installed " << installed;
    }

    // Installed meanwhile, between the check and the install.
    installer_.installed = "0.6.2";
    Updater updater(settings(), installer_);
    auto rid = found(updater);
    ASSERT_TRUE(updater.download(rid, listener_));
    // The installer now reports 0.6.4, so install has to look at the installed version again and
    // refuse before handing anything over.
    installer_.installed = "0.6.4";
    auto installed = updater.install(rid);
    ASSERT_FALSE(installed);
    EXPECT_NE(installed.error().find("version installée 0.6.4"), std::string::npos) << installed.error();
    EXPECT_TRUE(installer_.installs.empty());
    EXPECT_TRUE(nothing_left());
}

struct Refusal {
    const char* name;
    const char* version;
    std::string signature;
    std::string artefact;
    bool fetched; // whether the artefact was requested before the refusal
    const char* reason;
};

TEST_F(UpdaterTest, InstallsNothingThatFailsVerification) {
    const std::string artefact = fixture("artefact.deb");
    // `fetched` shows which checks come before the download: only the altered artefact needs its
    // bytes, while the other cases are refused from the manifest and signature alone.
    const Refusal cases[] = {
        {"altered artefact", "0.6.3", fixture("prehashed.minisig"), artefact + "!", true,
         "ne correspond pas"},
        {"another key", "0.6.3", fixture("other-key.minisig"), artefact, false, "autre clé"},
        {"signature made for another version", "0.6.4", fixture("prehashed.minisig"), artefact, false,
         "autre version"},
        {"unreadable signature", "0.6.3", "not a signature", artefact, false, "signature illisible"},
    };
    for (const auto& c : cases) {
        feed_.offer(c.version, c.signature, c.artefact);
        const int requests_before = feed_.artefact_requests();
        Updater updater(settings(), installer_);
        auto rid = found(updater);
        auto downloaded = updater.download(rid, listener_);
        ASSERT_FALSE(downloaded) << c.name;
        EXPECT_NE(downloaded.error().find(c.reason), std::string::npos)
            << c.name << ": " << downloaded.error();
        EXPECT_EQ(feed_.artefact_requests() > requests_before, c.fetched) << c.name;
        EXPECT_FALSE(updater.install(rid)) << c.name;
        EXPECT_TRUE(installer_.installs.empty()) << c.name;
        EXPECT_TRUE(nothing_left()) << c.name;
    }
}

TEST_F(UpdaterTest, EndsABodyThatNeverEnds) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"), "", true);
    // A 256 KiB ceiling; the error names it in bytes, 256 × 1024 = 262144.
    Updater updater(settings(256 * 1024), installer_);
    auto downloaded = updater.download(found(updater), listener_);
    ASSERT_FALSE(downloaded);
    EXPECT_NE(downloaded.error().find("262144"), std::string::npos) << downloaded.error();
    EXPECT_TRUE(nothing_left());
}

// The announced length is the length of the bytes sent: the package is asked
// for as it is, so a compressing proxy cannot make it look too long or too short.
TEST_F(UpdaterTest, AsksForThePackageUncompressed) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"));
    feed_.compress_when_accepted();
    Updater updater(settings(), installer_);
    auto rid = found(updater);
    auto downloaded = updater.download(rid, listener_);
    ASSERT_TRUE(downloaded) << downloaded.error();
    EXPECT_EQ(events_.front(),
              (Ordered{{"event", "Started"}, {"data", {{"contentLength", fixture("artefact.deb").size()}}}}));
    ASSERT_TRUE(updater.install(rid));
    EXPECT_EQ(installer_.installs.back().first, fixture("artefact.deb"));
}

TEST_F(UpdaterTest, GivesUpADownloadThatOnlyTrickles) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"));
    feed_.trickle();
    auto slow = settings();
    // At about 640 bytes a second against a 4096-byte minimum, the average falls short once the
    // 500 ms grace has passed.
    slow.minimum_average_rate = 4096;
    slow.rate_grace = std::chrono::milliseconds(500);
    Updater updater(slow, installer_);
    auto downloaded = updater.download(found(updater), listener_);
    ASSERT_FALSE(downloaded);
    EXPECT_NE(downloaded.error().find("trop lent"), std::string::npos) << downloaded.error();
    EXPECT_TRUE(nothing_left());
}

TEST_F(UpdaterTest, ADownloadUnderWayCanBeCancelled) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"), "", true);
    Updater updater(settings(), installer_);
    const auto rid = found(updater);
    std::atomic<int> pieces{0};
    // Cancels from another thread once the listener has seen three events, so the download is
    // under way; the expected error is the cancellation text, not a ceiling error.
    std::thread cancelling([&] {
        while (pieces < 3) {
            std::this_thread::yield();
        }
        updater.cancel(rid);
    });
    auto downloaded = updater.download(rid, [&](const Ordered&) { ++pieces; });
    cancelling.join();
    ASSERT_FALSE(downloaded);
    EXPECT_EQ(downloaded.error(), download_cancelled_text);
    EXPECT_TRUE(nothing_left());
    // A cancelled download leaves nothing to install.
    EXPECT_FALSE(updater.install(rid));
}

TEST_F(UpdaterTest, AFailedInstallSaysWhyAndCanBeRetriedAfterANewDownload) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"));
    installer_.refusal = "dpkg: erreur";
    Updater updater(settings(), installer_);
    auto rid = found(updater);
    ASSERT_TRUE(updater.download(rid, listener_));
    auto installed = updater.install(rid);
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), "dpkg: erreur");
    EXPECT_TRUE(nothing_left());
    // After a failed install the package is no longer held, so a new download under the same id
    // comes before the retry.
    installer_.refusal.reset();
    ASSERT_TRUE(updater.download(rid, listener_));
    EXPECT_TRUE(updater.install(rid));
}

TEST_F(UpdaterTest, ANewCheckReleasesTheEarlierUpdate) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"));
    Updater updater(settings(), installer_);
    auto first = found(updater);
    // A second check gives a new id and voids the first; an id never handed out is refused as
    // well.
    auto second = found(updater);
    EXPECT_NE(first, second);
    EXPECT_FALSE(updater.download(first, listener_));
    EXPECT_FALSE(updater.download(second + 1, listener_));
    EXPECT_TRUE(updater.download(second, listener_));
}

TEST_F(UpdaterTest, NeedsAnEntryForThisPlatformOnlyWhenSomethingNewerIsOffered) {
    // The feed offers only the other system: an equal version is no update and needs no entry,
    // while a newer one fails with an error naming this platform.
    const std::string other_platform =
        std::string(platform_target) == "linux-x86_64" ? "windows-x86_64" : "linux-x86_64";
    for (const char* version : {"0.6.2", "0.6.3"}) {
        feed_.offer(version, fixture("prehashed.minisig"), fixture("artefact.deb"), false, other_platform);
        Updater updater(settings(), installer_);
        auto record = updater.check(std::chrono::milliseconds(15000));
        if (std::string(version) == "0.6.2") {
            ASSERT_TRUE(record) << record.error();
            EXPECT_FALSE(*record);
        } else {
            ASSERT_FALSE(record);
            EXPECT_NE(record.error().find(platform_target), std::string::npos) << record.error();
        }
    }
}

TEST_F(UpdaterTest, CheckFailures) {
    feed_.offer("0.6.3", fixture("prehashed.minisig"));
    struct Case {
        const char* name;
        UpdaterSettings settings;
        const char* reason;
    };
    auto http_refused = settings();
    http_refused.allow_plain_http = false;
    auto no_feed = settings();
    no_feed.feed_url = feed_.url("/missing.json");
    // With plain http refused, the error names https; with a missing feed path, it reports the 404
    // status.
    for (const auto& c : {Case{"plain http in a release build", http_refused, "https"},
                          Case{"no manifest", no_feed, "404"}}) {
        Updater updater(c.settings, installer_);
        auto record = updater.check(std::chrono::milliseconds(15000));
        ASSERT_FALSE(record) << c.name;
        EXPECT_NE(record.error().find(c.reason), std::string::npos) << c.name << ": " << record.error();
    }
}

} // namespace
} // namespace kestrova::update
