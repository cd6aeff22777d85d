// A downloaded file whose content nobody can change once it is sealed: not
// this process, not another process of the same user. A verified update lives
// here between its verification and its installation, so what the system's
// installer runs is what was verified.
//   Linux: a sealed in-memory file, reached by others through /proc.
//   Windows: a file in a folder only the user can open, held open without
//   sharing write or delete access, read back through the same handle.
#pragma once

#include "common/result.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace kestrova::update {

class SealedFile {
  public:
    // `name` ends with the artefact's own file name: the system's installer
    // may care about its extension.
    static Result<SealedFile, std::string> create(const std::string& name);

    SealedFile(SealedFile&& other) noexcept;
    SealedFile& operator=(SealedFile&& other) noexcept;
    SealedFile(const SealedFile&) = delete;
    SealedFile& operator=(const SealedFile&) = delete;
    ~SealedFile();

    Result<void, std::string> append(std::span<const std::uint8_t> bytes);
    // From here on the content can neither be written, grown, shrunk nor
    // replaced while this object lives.
    Result<void, std::string> seal();
    // Reads the whole content from its start, in pieces.
    Result<void, std::string> read(const std::function<void(std::span<const std::uint8_t>)>& piece) const;
    // A name other processes (the package installer) open it by while this object lives.
    std::filesystem::path path() const;

  private:
    struct State;
    explicit SealedFile(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace kestrova::update
