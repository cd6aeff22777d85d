// A file in memory whose content nobody can change once it is sealed: not this
// process, not another process of the same user reopening it through /proc.
// A verified update lives here between its verification and its installation,
// so the package the system's installer reads is the one that was verified.
#pragma once

#include "common/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace kestrova::update {

class SealedFile {
  public:
    static Result<SealedFile, std::string> create(const std::string& name);

    SealedFile(SealedFile&& other) noexcept;
    SealedFile& operator=(SealedFile&& other) noexcept;
    SealedFile(const SealedFile&) = delete;
    SealedFile& operator=(const SealedFile&) = delete;
    ~SealedFile();

    Result<void, std::string> append(std::span<const std::uint8_t> bytes);
    // From here on the content can neither be written, grown nor shrunk, and the seals stay.
    Result<void, std::string> seal();
    // Reads the whole content from its start, in pieces.
    Result<void, std::string> read(const std::function<void(std::span<const std::uint8_t>)>& piece) const;
    // A name other processes (the package installer, root) open it by while this process lives.
    std::filesystem::path path() const;

  private:
    explicit SealedFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace kestrova::update
