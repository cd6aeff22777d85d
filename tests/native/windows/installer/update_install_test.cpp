// The self-update's install on Windows, under Wine: a feed offers a newer
// release's installer, signed with the development key; it is downloaded,
// verified and started passive, and the new version is installed. A changed
// artefact, or a version not newer than the installed one, installs nothing.
#include "platform/windows/nsis_installer.hpp"
#include "update/updater.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <iterator>
#include <thread>
#include <windows.h>

namespace kestrova::platform {
namespace {

using namespace std::chrono_literals;

// Both the feed's download route and the signature file in KESTROVA_FEED_DIR are keyed on this
// name.
const std::string newer_name = "KestrovaLauncher-0.6.3-setup.exe";

// Reads the whole file as bytes; a missing file gives an empty string, not an error.
std::string file_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Maps a Unix path onto Wine's Z: drive by swapping slashes, e.g. /tmp/a.exe becomes Z:\tmp\a.exe;
// each byte is widened on its own rather than decoded.
std::wstring windows_path(std::string unix_path) {
    for (char& c : unix_path) {
        c = c == '/' ? '\\' : c;
    }
    return L"Z:" + std::wstring(unix_path.begin(), unix_path.end());
}

bool run_and_wait(const std::wstring& program, const std::wstring& arguments) {
    // The program is quoted as the command line's first token; command must be a writable buffer
    // because CreateProcessW may modify it.
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        return false;
    }
    // Waits at most two minutes; a process still running then reports STILL_ACTIVE, which is not
    // zero, so a hung installer counts as a failure.
    WaitForSingleObject(process.hProcess, 120000);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code == 0;
}

// Serves one manifest and one artefact from a loopback HTTP server on its own thread; offer
// replaces both under the mutex, so no request sees the manifest of one offer with the artefact of
// another.
class Feed {
  public:
    Feed() {
        server_.Get("/latest.json", [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(manifest_, "application/json");
        });
        server_.Get("/files/" + newer_name, [this](const httplib::Request&, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            res.set_content(artefact_, "application/octet-stream");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Yields until the server runs, so a test's first request cannot race its start.
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
    }
    ~Feed() {
        // stop makes listen_after_bind return, so the join below does not block.
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    void offer(const std::string& version, std::string artefact) {
        // The signature is always the one shipped for the unchanged installer, whatever artefact
        // is offered, so a changed artefact fails verification.
        const std::string signature =
            file_text(std::string(KESTROVA_FEED_DIR) + "/" + newer_name + ".minisig");
        nlohmann::json manifest{
            {"version", version},
            {"platforms",
             {{"windows-x86_64", {{"url", url("/files/" + newer_name)}, {"signature", signature}}}}}};
        std::lock_guard lock(mutex_);
        manifest_ = manifest.dump();
        artefact_ = std::move(artefact);
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::string manifest_;
    std::string artefact_;
};

class UpdateInstallTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The running version, installed by its own installer.
        ASSERT_TRUE(run_and_wait(windows_path(KESTROVA_INSTALLED_INSTALLER), L"/S"));
        ASSERT_EQ(*installer_.installed_version(), std::optional<std::string>("0.6.2"));
    }
    update::UpdaterSettings settings() {
        return {feed_.url("/latest.json"), KESTROVA_UPDATE_KEY, "0.6.2", true};
    }
    // Polls every 200 ms until the installed version leaves 0.6.2 or the wait ends, because the
    // started installer finishes after install returns; gives the last version read.
    std::optional<std::string> installed_after(std::chrono::seconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        auto version = *installer_.installed_version();
        while (version == std::optional<std::string>("0.6.2") && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(200ms);
            version = *installer_.installed_version();
        }
        return version;
    }

    Feed feed_;
    NsisInstaller installer_;
    update::ProgressListener ignore_ = [](const nlohmann::ordered_json&) {};
    const std::string newer_ = file_text(std::string(KESTROVA_FEED_DIR) + "/" + newer_name);
};

TEST_F(UpdateInstallTest, InstallsANewerSignedReleasePassively) {
    feed_.offer("0.6.3", newer_);
    update::Updater updater(settings(), installer_);
    auto record = updater.check(15s);
    ASSERT_TRUE(record && *record) << (record ? "no update" : record.error());
    auto downloaded = updater.download((*record)->rid, ignore_);
    ASSERT_TRUE(downloaded) << downloaded.error();
    auto installed = updater.install((*record)->rid);
    ASSERT_TRUE(installed) << installed.error();
    // install only starts the installer and reports EndProcess; the version changes later, hence
    // the wait below.
    EXPECT_EQ(*installed, AfterInstall::EndProcess);
    EXPECT_EQ(installed_after(90s), std::optional<std::string>("0.6.3"));

    // Now installed: the same release is not newer than the installed one.
    update::Updater stale(settings(), installer_);
    auto again = stale.check(15s);
    ASSERT_TRUE(again) << again.error();
    EXPECT_FALSE(*again);
}

TEST_F(UpdateInstallTest, AChangedInstallerIsNeverStarted) {
    std::string changed = newer_;
    // Flipping the lowest bit of the middle byte keeps the size, so only the signature check can
    // catch the change.
    changed[changed.size() / 2] ^= 0x01;
    feed_.offer("0.6.3", changed);
    update::Updater updater(settings(), installer_);
    auto record = updater.check(15s);
    ASSERT_TRUE(record && *record);
    auto downloaded = updater.download((*record)->rid, ignore_);
    ASSERT_FALSE(downloaded);
    // With the download refused, install of the same rid fails too: nothing unverified is started.
    EXPECT_FALSE(updater.install((*record)->rid));
    EXPECT_EQ(installed_after(5s), std::optional<std::string>("0.6.2"));
}

TEST_F(UpdateInstallTest, NothingOlderOrEqualIsOffered) {
    // The same valid artefact is offered each time, so only the version comparison can refuse
    // 0.6.2 and 0.6.1.
    for (const char* version : {"0.6.2", "0.6.1"}) {
        feed_.offer(version, newer_);
        update::Updater updater(settings(), installer_);
        auto record = updater.check(15s);
        ASSERT_TRUE(record) << record.error();
        EXPECT_FALSE(*record) << version;
    }
}

TEST(NsisInstaller, OrdersVersionsSemantically) {
    // A registry key that doesn't exist: installed_version gives an empty optional rather than an
    // error.
    NsisInstaller installer(L"Software\\Kestrova tests\\no such entry");
    EXPECT_EQ(*installer.installed_version(), std::nullopt);
    // Parts compare as numbers, so 10 beats 9 though "10" sorts before "9" as text; a release
    // outranks its own pre-release; an unparsable version makes is_newer fail rather than answer
    // false.
    EXPECT_TRUE(*installer.is_newer("0.6.10", "0.6.9"));
    EXPECT_TRUE(*installer.is_newer("0.6.3", "0.6.3-rc.1"));
    EXPECT_FALSE(*installer.is_newer("0.6.3", "0.6.3"));
    EXPECT_FALSE(installer.is_newer("0.6.3", "not a version"));
}

} // namespace
} // namespace kestrova::platform
