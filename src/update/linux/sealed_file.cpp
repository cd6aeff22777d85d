/*
 * Keeps a download in an anonymous memory file on Linux: create makes it, append writes pieces in
 * order, seal freezes the contents, and read or path then give the bytes back. The descriptor
 * lives in a State held by unique_ptr, so a move hands it over and it is closed once.
 */
#include "update/sealed_file.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace kestrova::update {
namespace {

std::string failure(const char* what) {
    // Reads errno, so it must be called right after the failing call, before anything else can
    // change it.
    return std::string(what) + " : " + std::strerror(errno);
}

} // namespace

struct SealedFile::State {
    int fd = -1;
    ~State() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

Result<SealedFile, std::string> SealedFile::create(const std::string& name) {
    // MFD_CLOEXEC keeps the descriptor out of programs started later; MFD_ALLOW_SEALING is
    // required for seal to succeed.
    const int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return fail(failure("mémoire pour la mise à jour indisponible"));
    }
    auto state = std::make_unique<State>();
    state->fd = fd;
    return SealedFile(std::move(state));
}

SealedFile::SealedFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
SealedFile::SealedFile(SealedFile&& other) noexcept = default;
SealedFile& SealedFile::operator=(SealedFile&& other) noexcept = default;
SealedFile::~SealedFile() = default;

Result<void, std::string> SealedFile::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked; the loop moves past what it took and retries
        // after an interrupting signal.
        const ssize_t written = ::write(state_->fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(failure("écriture du téléchargement impossible"));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return {};
}

Result<void, std::string> SealedFile::seal() {
    // Afterwards the content can no longer be written, grown or shrunk, nor its seals changed, so
    // what is read or opened later is what append wrote.
    if (::fcntl(state_->fd, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        return fail(failure("téléchargement impossible à verrouiller"));
    }
    return {};
}

Result<void, std::string>
SealedFile::read(const std::function<void(std::span<const std::uint8_t>)>& piece) const {
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (off_t offset = 0;;) {
        // pread reads at an explicit offset, so reading starts at the first byte whatever position
        // append left behind.
        const ssize_t got = ::pread(state_->fd, buffer.data(), buffer.size(), offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(failure("lecture du téléchargement impossible"));
        }
        if (got == 0) {
            return {};
        }
        piece(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(got)));
        offset += got;
    }
}

std::filesystem::path SealedFile::path() const {
    // The /proc link reaches the same memory file by path for as long as this object keeps its
    // descriptor open, e.g. /proc/1234/fd/5.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(state_->fd);
}

} // namespace kestrova::update
