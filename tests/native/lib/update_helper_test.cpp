/*
 * Runs the root-only update step install_update_as_root against fixture files: a signed artefact,
 * a prehashed signature, a legacy signature and a test public key. Each case writes bytes to a
 * temporary file, passes an open descriptor with a release description, and expects a failure
 * whose text names the reason. Counting folders in /var/tmp before and after shows that the
 * helper's working copies are removed.
 */
#include "lib/update_helper.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

std::string fixture(const char* name) {
    std::ifstream in(std::string(KESTROVA_UPDATE_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts entries in /var/tmp whose names start with the helper's folder prefix.
std::size_t update_folders() {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/var/tmp")) {
        count += entry.path().filename().string().starts_with("kestrova-update-") ? 1 : 0;
    }
    return count;
}

// Root copies the package into its own folder and verifies it there with the
// built-in key before dpkg sees it. The fixture is signed but is no Debian
// package: getting as far as dpkg's refusal shows the copy passed verification.
TEST(UpdateHelper, VerifiesItsOwnCopyBeforeInstalling) {
    // Fails instead of skipping when the test is not run as root.
    ASSERT_EQ(::geteuid(), 0u) << "the privileged part runs as root";
    const std::string artefact = fixture("artefact.deb");
    const std::string signature = fixture("prehashed.minisig");
    struct Case {
        const char* name;
        std::string bytes;
        platform::VerifiedRelease release;
        const char* reason;
    };
    // The first row passes verification and then fails the package check, since the fixture is no
    // Debian package. The next rows append one byte to break the signature, give a version or file
    // name other than the signed ones, use a name with a path component, or use the legacy, not
    // prehashed, signature. The release path is empty because the bytes arrive through the
    // descriptor.
    const Case cases[] = {
        {"verified, then refused by the package check", artefact, {"", "0.6.3", "artefact.deb", signature},
         "paquet de mise à jour illisible"},
        {"bytes changed on the way", artefact + "!", {"", "0.6.3", "artefact.deb", signature}, "ne correspond pas"},
        {"another version", artefact, {"", "0.6.4", "artefact.deb", signature}, "autre version"},
        {"another file", artefact, {"", "0.6.3", "other.deb", signature}, "autre fichier"},
        {"a path for a name", artefact, {"", "0.6.3", "../artefact.deb", signature}, "nom de paquet refusé"},
        {"the legacy form", artefact, {"", "0.6.3", "artefact.deb", fixture("legacy.minisig")}, "non pré-hachée"},
    };
    const std::size_t folders_before = update_folders();
    for (const auto& c : cases) {
        // The same name is used on every pass and removed after each one, so no case sees
        // another's bytes.
        const fs::path source = fs::temp_directory_path() / ("kestrova-helper-" + std::to_string(::getpid()));
        std::ofstream(source, std::ios::binary) << c.bytes;
        const int fd = ::open(source.c_str(), O_RDONLY);
        auto installed = install_update_as_root(fd, c.release, fixture("test.pub"));
        ::close(fd);
        fs::remove(source);
        ASSERT_FALSE(installed) << c.name;
        EXPECT_NE(installed.error().find(c.reason), std::string::npos) << c.name << ": " << installed.error();
    }
    EXPECT_EQ(update_folders(), folders_before) << "root's copies are removed";
}

} // namespace
} // namespace kestrova
