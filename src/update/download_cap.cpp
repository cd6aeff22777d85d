/*
 * Counts downloaded bytes against a limit fixed at construction, the smaller of the announced
 * length and the ceiling; accept runs for each piece in turn, and complete runs once at the end to
 * catch a short body.
 */
#include "update/download_cap.hpp"

#include <algorithm>

namespace kestrova::update {

// E.g. announced 100 MiB with a 64 MiB ceiling gives a 64 MiB limit, while announced 3 MiB gives 3
// MiB.
DownloadCap::DownloadCap(std::optional<std::uint64_t> announced, std::uint64_t ceiling)
    : announced_(announced), limit_(announced ? std::min(*announced, ceiling) : ceiling) {}

Result<void, std::string> DownloadCap::accept(std::uint64_t bytes) {
    // An announcement above the ceiling fails every call, even one for zero bytes, so none of the
    // body is taken in.
    if (announced_ && *announced_ > limit_) {
        return fail("téléchargement refusé : " + std::to_string(*announced_) + " octets annoncés, plus que les " +
                    std::to_string(limit_) + " permis");
    }
    // Written as a subtraction because received_ never exceeds limit_, so the difference cannot
    // wrap where a sum could overflow.
    if (bytes > limit_ - received_) {
        return fail(announced_ ? "téléchargement interrompu : plus d'octets que les " + std::to_string(limit_) +
                                     " annoncés"
                               : "téléchargement interrompu : plus de " + std::to_string(limit_) + " octets");
    }
    received_ += bytes;
    return {};
}

Result<void, std::string> DownloadCap::complete() const {
    if (announced_ && received_ < *announced_) {
        return fail("téléchargement incomplet : " + std::to_string(received_) + " octets reçus sur " +
                    std::to_string(*announced_) + " annoncés");
    }
    return {};
}

} // namespace kestrova::update
