/*
 * Implements SealedFile on Linux around one memfd descriptor, the only state it holds. create
 * makes an in-memory file that allows sealing and append writes the download into it. seal then
 * forbids any further write, growth, shrink or change of seals. read goes over the content from
 * its start, and path names the file through /proc for another process. The expected order is
 * create, append, seal, then read and path.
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

// Must run right after the failing call, before anything else can change errno.
std::string failure(const char* what) {
    return std::string(what) + " : " + std::strerror(errno);
}

} // namespace

Result<SealedFile, std::string> SealedFile::create(const std::string& name) {
    const int fd = ::memfd_create(name.c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        return fail(failure("mémoire pour la mise à jour indisponible"));
    }
    return SealedFile(fd);
}

// The source is left at -1, so its destructor closes nothing.
SealedFile::SealedFile(SealedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

SealedFile& SealedFile::operator=(SealedFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

SealedFile::~SealedFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

Result<void, std::string> SealedFile::append(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        // Short writes resume where they stopped and EINTR is retried, so either every byte is
        // written or an error is returned.
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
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
    if (::fcntl(fd_, F_ADD_SEALS, F_SEAL_WRITE | F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0) {
        return fail(failure("téléchargement impossible à verrouiller"));
    }
    return {};
}

Result<void, std::string> SealedFile::read(const std::function<void(std::span<const std::uint8_t>)>& piece) const {
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (off_t offset = 0;;) {
        // pread uses its own offset, so reading starts at the beginning even though append left
        // the file position at the end.
        const ssize_t got = ::pread(fd_, buffer.data(), buffer.size(), offset);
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
    // Valid only while this process lives and the descriptor stays open.
    return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd_);
}

} // namespace kestrova::update
