// The release feed's transfers: the manifest (small, with a time-out) and the
// artefact (streamed). Only https, unless the build allows plain http.
#pragma once

#include "common/result.hpp"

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

Result<void, std::string> download(const Transport& transport, const std::string& url,
                                   const DownloadHandlers& handlers);

} // namespace kestrova::update
