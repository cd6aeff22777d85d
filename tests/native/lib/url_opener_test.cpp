#include "platform/linux/gio_url_opener.hpp"
#include "platform/linux/web_engine_environment.hpp"

#include "support/text_file.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

using test::read_text;

// A desktop of its own: the default handler of a scheme is a script that
// writes the URL it got and its environment next to itself.
class OpenedProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root_ / "data/applications");
        fs::create_directories(root_ / "config");
        const fs::path handler = root_ / "handler.sh";
        std::ofstream(handler) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (root_ / "url").string() << "'\nenv > '"
                               << (root_ / "env.part").string() << "' && mv '" << (root_ / "env.part").string()
                               << "' '" << environment_.string() << "'\n";
        ::chmod(handler.c_str(), 0755);
        std::ofstream(root_ / "data/applications/kestrova-env-probe.desktop")
            << "[Desktop Entry]\nType=Application\nName=probe\nExec=" << handler.string()
            << " %u\nMimeType=x-scheme-handler/kestrova-env-probe;\n";
        std::ofstream(root_ / "config/mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/kestrova-env-probe=kestrova-env-probe.desktop\n";
        // Set before GLib first reads them: it keeps the first answer.
        g_setenv("XDG_DATA_HOME", (root_ / "data").c_str(), TRUE);
        g_setenv("XDG_DATA_DIRS", (root_ / "none").c_str(), TRUE);
        g_setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), TRUE);
        g_setenv("XDG_CONFIG_DIRS", (root_ / "none").c_str(), TRUE);
        // No bus to announce the launch on, and none started for it.
        g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrova-bus", TRUE);
    }
    void TearDown() override { fs::remove_all(root_); }

    // The environment the handler saw, once it has written it.
    std::string opened_environment() {
        for (int i = 0; i < 200 && !fs::exists(environment_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return read_text(environment_);
    }

    fs::path root_ = fs::temp_directory_path() / ("kestrova-opener-" + std::to_string(::getpid()));
    fs::path environment_ = root_ / "env";
};

TEST_F(OpenedProgram, GetsTheUrlAndTheEnvironmentWithoutTheWebEngineSetting) {
    g_setenv("KESTROVA_PASSED_ON", "yes", TRUE);
    set_web_engine_environment();
    ASSERT_STREQ(g_getenv(web_engine_setting.name), web_engine_setting.value) << "the launcher's own processes get it";

    GioUrlOpener opener;
    ASSERT_TRUE(opener.open("kestrova-env-probe://rungame/42"));
    const std::string environment = opened_environment();
    ASSERT_NE(environment.find("\nKESTROVA_PASSED_ON=yes\n"), std::string::npos) << environment;
    EXPECT_EQ(environment.find(std::string(web_engine_setting.name) + "="), std::string::npos) << environment;
    EXPECT_EQ(read_text(root_ / "url"), "kestrova-env-probe://rungame/42");
}

TEST_F(OpenedProgram, ASchemeWithoutHandlerIsAnError) {
    GioUrlOpener opener;
    EXPECT_FALSE(opener.open("kestrova-no-handler://x"));
}

} // namespace
} // namespace kestrova::platform
