// The release feed's transfers: the manifest (small, with a time-out) and the
// artefact (streamed). Only https, unless the build allows plain http.
#pragma once

#include "common/result.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace kestrova::update {

struct Transport {
    bool allow_plain_http = false;
};

// A GET answered 200 whose body holds at most `max_bytes`.
Result<std::string, std::string> fetch_text(const Transport& transport, const std::string& url,
                                            std::chrono::milliseconds timeout, std::size_t max_bytes);

struct DownloadHandlers {
    // Once, when the answer's headers are in: its announced length, if any.
    std::function<void(std::optional<std::uint64_t> content_length)> started;
    // For each piece of the body; an error ends the transfer with it.
    std::function<Result<void, std::string>(std::span<const std::uint8_t>)> received;
};

// What keeps a long transfer from lasting for ever: a floor on its average rate
// once a grace period is over (a trickle of bytes would keep it alive), and the
// caller's cancellation.
struct DownloadLimits {
    std::uint64_t minimum_average_rate = 0; // bytes per second; 0: no floor
    std::chrono::milliseconds grace{30000};
    const std::atomic<bool>* cancelled = nullptr;
};

inline constexpr const char* download_cancelled_text = "mise à jour annulée";

Result<void, std::string> download(const Transport& transport, const std::string& url,
                                   const DownloadHandlers& handlers, const DownloadLimits& limits = {});

} // namespace kestrova::update
