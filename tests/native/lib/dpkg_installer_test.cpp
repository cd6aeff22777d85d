#include "platform/linux/dpkg_installer.hpp"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrova::platform {
namespace {

namespace fs = std::filesystem;

// A package with nothing inside but its control fields: enough for the checks
// that come before dpkg is ever asked to install.
fs::path make_package(const fs::path& dir, const std::string& name, const std::string& version,
                      const std::string& arch) {
    const fs::path tree = dir / (name + "-" + version + "-" + arch);
    fs::create_directories(tree / "DEBIAN");
    std::ofstream(tree / "DEBIAN/control") << "Package: " << name << "\nVersion: " << version
                                            << "\nArchitecture: " << arch
                                            << "\nMaintainer: t <t@example.org>\nDescription: t\n";
    const fs::path deb = dir / (tree.filename().string() + ".deb");
    const std::string command = "dpkg-deb --root-owner-group --build '" + tree.string() + "' '" + deb.string() +
                                "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return deb;
}

TEST(DpkgInstaller, RefusesAPackageThatIsNotTheSignedRelease) {
    const fs::path dir = fs::temp_directory_path() / ("kestrova-dpkg-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* name;
        fs::path package;
        const char* version; // the release the signature named
        const char* reason;
    };
    std::ofstream(dir / "not-a-package.deb") << "plain text";
    const Case cases[] = {
        {"another version", make_package(dir, "kestrova-launcher", "0.6.4", "amd64"), "0.6.3", "refusé"},
        {"another package", make_package(dir, "coreutils", "0.6.3", "amd64"), "0.6.3", "refusé"},
        {"another architecture", make_package(dir, "kestrova-launcher", "0.6.3", "arm64"), "0.6.3", "refusé"},
        {"a pre-release under its release's number", make_package(dir, "kestrova-launcher", "0.7.0", "amd64"),
         "0.7.0-rc.1", "refusé"},
        {"not a package", dir / "not-a-package.deb", "0.6.3", "illisible"},
    };
    DpkgInstaller installer;
    for (const auto& c : cases) {
        auto installed = installer.install(c.package, c.version);
        ASSERT_FALSE(installed) << c.name;
        EXPECT_NE(installed.error().find(c.reason), std::string::npos) << c.name << ": " << installed.error();
    }
    fs::remove_all(dir);
}

// A release is compared with the installed package in dpkg's own order, pre-releases included.
TEST(DpkgInstaller, ComparesWithTheInstalledVersionAsDpkgOrdersThem) {
    struct Case {
        const char* release;
        const char* installed;
        bool newer;
    };
    DpkgInstaller installer;
    for (const auto& c : {Case{"0.6.3", "0.6.2", true}, Case{"0.6.3", "0.6.3", false}, Case{"0.6.3", "0.6.4", false},
                          Case{"0.6.10", "0.6.9", true}, Case{"0.7.0-rc.1", "0.6.9", true},
                          Case{"0.7.0-rc.1", "0.7.0", false}, Case{"0.7.0", "0.7.0~rc.1", true},
                          Case{"0.6.3+build.2", "0.6.3", false}}) {
        auto newer = installer.is_newer(c.release, c.installed);
        ASSERT_TRUE(newer) << newer.error();
        EXPECT_EQ(*newer, c.newer) << c.release << " over " << c.installed;
    }
}

} // namespace
} // namespace kestrova::platform
