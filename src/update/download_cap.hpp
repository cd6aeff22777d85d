// Bounds a download: no more bytes than announced, or than a fixed ceiling
// when nothing was announced (or the announcement is above it).
#pragma once

#include "common/result.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kestrova::update {

// A few times a launcher package (about 10 MiB); only a broken or hostile
// answer reaches it, and the download is held in memory.
inline constexpr std::uint64_t download_ceiling_bytes = std::uint64_t{64} << 20;

class DownloadCap {
  public:
    DownloadCap(std::optional<std::uint64_t> announced, std::uint64_t ceiling);

    // Counts `bytes` more; an error once the total passes the limit.
    Result<void, std::string> accept(std::uint64_t bytes);
    // An error when fewer bytes came than were announced.
    Result<void, std::string> complete() const;

    std::uint64_t received() const { return received_; }

  private:
    std::optional<std::uint64_t> announced_;
    std::uint64_t limit_;
    std::uint64_t received_ = 0;
};

} // namespace kestrova::update
