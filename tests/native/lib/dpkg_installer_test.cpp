/*
 * Exercises the Debian package installer. install_package_as_root must refuse packages whose
 * control fields differ from the signed release, and is_newer must order versions as dpkg does.
 * install must run the privileged callback in process when root, and otherwise hand the package to
 * a helper through pkexec. Packages are built with dpkg-deb from a bare control file. The pkexec
 * path points to a shell script that writes its arguments, stdin and PATH to files so they can be
 * compared.
 */
#include "platform/linux/dpkg_installer.hpp"

#include <cstdlib>
#include <glib.h>
#include <iterator>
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
    // The tree is named after name, version and arch, so each case builds in its own folder and
    // produces its own .deb.
    const fs::path tree = dir / (name + "-" + version + "-" + arch);
    fs::create_directories(tree / "DEBIAN");
    std::ofstream(tree / "DEBIAN/control") << "Package: " << name << "\nVersion: " << version
                                            << "\nArchitecture: " << arch
                                            << "\nMaintainer: t <t@example.org>\nDescription: t\n";
    const fs::path deb = dir / (tree.filename().string() + ".deb");
    // Single quotes keep paths with spaces intact in the shell. --root-owner-group makes the
    // archived files owned by root whoever runs the build, and output is discarded in favour of
    // the exit status.
    const std::string command = "dpkg-deb --root-owner-group --build '" + tree.string() + "' '" + deb.string() +
                                "' >/dev/null 2>&1";
    // EXPECT rather than ASSERT, since ASSERT only works in functions returning void. After a
    // failed build the path is still returned, and that case fails on its own.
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
    // Each row changes one thing against the signed release: the version, the package name, the
    // architecture, or a release string of 0.7.0-rc.1 for a package labelled 0.7.0. The last row
    // is a file that is no archive at all, and it expects a different word in the error than the
    // mismatch rows.
    const Case cases[] = {
        {"another version", make_package(dir, "kestrova-launcher", "0.6.4", "amd64"), "0.6.3", "refusé"},
        {"another package", make_package(dir, "coreutils", "0.6.3", "amd64"), "0.6.3", "refusé"},
        {"another architecture", make_package(dir, "kestrova-launcher", "0.6.3", "arm64"), "0.6.3", "refusé"},
        {"a pre-release under its release's number", make_package(dir, "kestrova-launcher", "0.7.0", "amd64"),
         "0.7.0-rc.1", "refusé"},
        {"not a package", dir / "not-a-package.deb", "0.6.3", "illisible"},
    };
    for (const auto& c : cases) {
        // The free function is called directly, with no DpkgInstaller around it, so these checks
        // are reached without any privilege handling.
        auto installed = install_package_as_root(c.package, c.version);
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
    // Built with no callback, since only version comparison is used.
    DpkgInstaller installer(nullptr);
    // Worked expectations: 0.6.10 is newer than 0.6.9, so the comparison is numeric and not
    // textual. Release 0.7.0-rc.1 is newer than 0.6.9 but not newer than an installed 0.7.0, so a
    // pre-release sits below its release. An installed 0.7.0~rc.1 is older than 0.7.0, since dpkg
    // sorts ~ first. A +build.2 suffix on the same number does not count as newer.
    for (const auto& c : {Case{"0.6.3", "0.6.2", true}, Case{"0.6.3", "0.6.3", false}, Case{"0.6.3", "0.6.4", false},
                          Case{"0.6.10", "0.6.9", true}, Case{"0.7.0-rc.1", "0.6.9", true},
                          Case{"0.7.0-rc.1", "0.7.0", false}, Case{"0.7.0", "0.7.0~rc.1", true},
                          Case{"0.6.3+build.2", "0.6.3", false}}) {
        auto newer = installer.is_newer(c.release, c.installed);
        // ASSERT ends the loop, because an error from is_newer leaves no value to compare.
        ASSERT_TRUE(newer) << newer.error();
        EXPECT_EQ(*newer, c.newer) << c.release << " over " << c.installed;
    }
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Without root, the installed launcher's helper mode does the privileged part
// through /usr/bin/pkexec. This machine runs the tests as root: a stand-in
// pkexec records what it is given instead.
TEST(DpkgInstaller, WithoutRootHandsThePackageToTheInstalledHelperThroughPkexec) {
    const fs::path dir = fs::temp_directory_path() / ("kestrova-pkexec-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path package = dir / "sealed";
    std::ofstream(package, std::ios::binary) << "the verified package bytes";
    const fs::path fake = dir / "pkexec";
    // The script writes one argument per line to args, stdin to stdin and PATH to env. It then
    // exits with 3 and a message on stderr unless the third argument, the version, is 0.6.3.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (dir / "args").string() << "'\ncat > '"
                        << (dir / "stdin").string() << "'\necho \"PATH=$PATH\" > '" << (dir / "env").string()
                        << "'\n[ \"$3\" = 0.6.3 ] || { echo 'refusé par le faux pkexec' >&2; exit 3; }\n";
    // owner_all gives read, write and execute to the owner only, which is enough for the installer
    // to run the script.
    fs::permissions(fake, fs::perms::owner_all);
    const VerifiedRelease release{package, "0.6.3", "kestrova-launcher_0.6.3_amd64.deb",
                                  "untrusted comment: x\nRUQ…\ntrusted comment: t\nsig\n"};
    bool ran_as_root = false;
    DpkgInstaller installer([&](int, const VerifiedRelease&) -> Result<void, std::string> {
        ran_as_root = true;
        // Not root, so the callback must stay unused. The script path is run instead, with the
        // helper path passed as its first argument.
        return {};
    }, DpkgInstaller::Privileges{false, fake.string(), "/usr/bin/kestrova-launcher"});

    ASSERT_TRUE(installer.install(release));
    EXPECT_FALSE(ran_as_root);
    // The signature contains newlines, and base64 leaves none inside the argument, so the args
    // file keeps one line per argument. g_base64_encode allocates the string, which is why g_free
    // follows.
    gchar* signature = g_base64_encode(reinterpret_cast<const guchar*>(release.signature.data()), release.signature.size());
    EXPECT_EQ(read(dir / "args"), std::string("/usr/bin/kestrova-launcher\n--install-update\n0.6.3\n") +
                                      "kestrova-launcher_0.6.3_amd64.deb\n" + signature + "\n");
    g_free(signature);
    EXPECT_EQ(read(dir / "stdin"), "the verified package bytes");
    // PATH is a fixed list, not the test's own, so what pkexec receives does not depend on the
    // caller's environment.
    EXPECT_EQ(read(dir / "env"), "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin\n");

    // The helper's refusal is the install's failure; a missing pkexec says rights are needed.
    auto refused = installer.install(VerifiedRelease{package, "0.6.4", release.file_name, release.signature});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("refusé par le faux pkexec"), std::string::npos) << refused.error();
    // A pkexec path that does not exist must give an error about administrative rights, not a
    // generic failure.
    DpkgInstaller without([](int, const VerifiedRelease&) { return Result<void, std::string>(); },
                          DpkgInstaller::Privileges{false, (dir / "absent").string(), "/usr/bin/kestrova-launcher"});
    auto missing = without.install(release);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("droits d'administration"), std::string::npos) << missing.error();
    fs::remove_all(dir);
}

// As root, the same privileged part runs in this process, reading the sealed package.
TEST(DpkgInstaller, AsRootRunsThePrivilegedPartInProcess) {
    const fs::path package = fs::temp_directory_path() / ("kestrova-root-" + std::to_string(::getpid()));
    std::ofstream(package, std::ios::binary) << "bytes";
    std::string seen;
    DpkgInstaller installer([&](int fd, const VerifiedRelease& release) -> Result<void, std::string> {
        char buffer[16] = {};
        // Reads up to 16 bytes from the descriptor the installer opened on the package. "bytes"
        // fits in that, and the version is appended to show both arguments arrived.
        seen = std::string(buffer, static_cast<std::size_t>(::read(fd, buffer, sizeof buffer))) + " " + release.version;
        return {};
    }, DpkgInstaller::Privileges{true, "/nonexistent/pkexec", "/nonexistent/helper"});
    ASSERT_TRUE(installer.install(VerifiedRelease{package, "0.6.3", "a.deb", "s"}));
    EXPECT_EQ(seen, "bytes 0.6.3");
    fs::remove(package);
}

} // namespace
} // namespace kestrova::platform
