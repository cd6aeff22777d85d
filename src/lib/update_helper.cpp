/*
 * Installs a signed Debian package as root from bytes read on standard input.
 * install_update_as_root checks the effective user and the package file name, copies the input
 * into a fresh folder under /var/tmp, verifies that copy against the release signature and public
 * key, and only then hands the copy to the package installer. The folder is removed on every
 * return. run_update_helper is the command-line entry point: it builds the release from its
 * arguments and turns the outcome into an exit status.
 */
#include "lib/update_helper.hpp"

#include "platform/linux/dpkg_installer.hpp"
#include "update/download_cap.hpp"
#include "update/minisign.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A plain file name of a Debian package: nothing a path could be made of.
bool acceptable_file_name(const std::string& name) {
    // "kestrova_1.2_amd64.deb" passes, "a/b.deb" fails on the slash, and ".x.deb" and "../x.deb"
    // fail on the leading dot.
    if (name.empty() || name.size() > 200 || name.front() == '.' || !name.ends_with(".deb")) {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '_' || c == '-' || c == '+' || c == '~';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Closes the descriptor when it goes out of scope, so every early return releases it.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// Copies everything `from` holds into a new file, refusing more than `limit` bytes.
Result<void, std::string> copy_into(int from, const fs::path& to, std::uint64_t limit) {
    // With O_EXCL and O_NOFOLLOW the open fails if anything, a link included, already has that
    // name. Mode 0600 keeps the copy readable only by its owner.
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (out.fd < 0) {
        return fail("copie du paquet impossible : " + std::string(std::strerror(errno)));
    }
    std::array<char, 64 * 1024> buffer{};
    std::uint64_t total = 0;
    for (;;) {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        // A read interrupted by a signal is retried, not treated as an error.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail("lecture du paquet impossible : " + std::string(std::strerror(errno)));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::uint64_t>(got);
        // Counted before writing, so a total exactly equal to the limit is accepted, and the chunk
        // that crosses the limit is never written.
        if (total > limit) {
            return fail("paquet refusé : plus de " + std::to_string(limit) + " octets");
        }
        // Loops because write may accept only part of the chunk; written advances by each count it
        // accepts.
        for (ssize_t written = 0; written < got;) {
            const ssize_t n = ::write(out.fd, buffer.data() + written, static_cast<std::size_t>(got - written));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                return fail("copie du paquet impossible : " + std::string(std::strerror(errno)));
            }
            written += n;
        }
    }
    // Forces the copy to disk before it is verified and installed.
    if (::fsync(out.fd) != 0) {
        return fail("copie du paquet impossible : " + std::string(std::strerror(errno)));
    }
    return {};
}

Result<void, std::string> verify_copy(const fs::path& copy, const platform::VerifiedRelease& release,
                                      const std::string& public_key) {
    // Parses the key and the signature, checks the signature with the key, and binds it to the
    // file name and version, all before any package bytes are read. The copy's bytes are then
    // streamed through the verifier, and finish gives the overall answer.
    auto key = update::parse_public_key(public_key);
    if (!key) {
        return fail(key.error());
    }
    auto signature = update::parse_signature(release.signature);
    if (!signature) {
        return fail(signature.error());
    }
    if (auto statement = update::check_statement(*key, *signature); !statement) {
        return statement;
    }
    if (auto bound = update::check_binding(*signature, release.file_name, release.version); !bound) {
        return bound;
    }
    // Reads the copy, not the input, so the bytes that are verified are the bytes that are
    // installed.
    Fd in{::open(copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (in.fd < 0) {
        return fail("lecture du paquet impossible : " + std::string(std::strerror(errno)));
    }
    update::FileVerifier verifier(*key, *signature);
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail("lecture du paquet impossible : " + std::string(std::strerror(errno)));
        }
        if (got == 0) {
            break;
        }
        verifier.update(std::span(buffer.data(), static_cast<std::size_t>(got)));
    }
    return verifier.finish();
}

} // namespace

Result<void, std::string> install_update_as_root(int package_fd, const platform::VerifiedRelease& release,
                                                 const std::string& public_key) {
    // Checked first, so a caller that is not root gets this error before anything is created.
    if (::geteuid() != 0) {
        return fail(std::string("installation de la mise à jour réservée à l'administrateur"));
    }
    if (!acceptable_file_name(release.file_name)) {
        return fail("nom de paquet refusé « " + release.file_name + " »");
    }
    // A folder only root can enter: nothing can be swapped between the check and dpkg.
    std::string folder_template = "/var/tmp/kestrova-update-XXXXXX";
    // mkdtemp replaces the trailing XXXXXX in place, which is why the template is a writable
    // std::string.
    if (::mkdtemp(folder_template.data()) == nullptr) {
        return fail("dossier d'installation impossible : " + std::string(std::strerror(errno)));
    }
    const fs::path folder = folder_template;
    // Removes the folder and the copy inside it on every return after this point, success
    // included.
    struct Cleanup {
        fs::path folder;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } cleanup{folder};
    const fs::path copy = folder / release.file_name;
    if (auto copied = copy_into(package_fd, copy, update::download_ceiling_bytes); !copied) {
        return copied;
    }
    if (auto verified = verify_copy(copy, release, public_key); !verified) {
        return verified;
    }
    return platform::install_package_as_root(copy, release.version);
}

// Exits with 2 for a wrong argument count, 1 for a failed install with its message on stderr, and
// 0 on success.
int run_update_helper(int argc, char** argv, const std::string& public_key) {
    if (argc != 5) {
        std::fprintf(stderr, "usage : %s %s <version> <fichier> <signature en base64>\n", argv[0],
                     platform::install_update_flag);
        return 2;
    }
    // The usage message gives the argument order as version, file name, signature. The package
    // bytes themselves come on standard input.
    platform::VerifiedRelease release{"", argv[2], argv[3], argv[4]};
    auto installed = install_update_as_root(STDIN_FILENO, release, public_key);
    if (!installed) {
        std::fprintf(stderr, "%s\n", installed.error().c_str());
        return 1;
    }
    return 0;
}

} // namespace kestrova
