#include "common/sha256.hpp"

#include <new>
#include <windows.h>
#include <bcrypt.h>

namespace kestrova {

namespace {

// Opened once for the process; hash objects of it may live on any thread.
BCRYPT_ALG_HANDLE sha256_provider() {
    static const BCRYPT_ALG_HANDLE provider = [] {
        BCRYPT_ALG_HANDLE opened = nullptr;
        ::BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0);
        return opened;
    }();
    return provider;
}

} // namespace

// A reusable hash object: finishing one digest makes it ready for the next.
struct Sha256::State {
    BCRYPT_HASH_HANDLE hash = nullptr;
};

void Sha256::Deleter::operator()(State* state) const {
    if (state->hash != nullptr) {
        ::BCryptDestroyHash(state->hash);
    }
    delete state;
}

Sha256::Sha256() : state_(new State{}) {
    if (sha256_provider() == nullptr ||
        !BCRYPT_SUCCESS(::BCryptCreateHash(sha256_provider(), &state_->hash, nullptr, 0, nullptr, 0,
                                           BCRYPT_HASH_REUSABLE_FLAG))) {
        throw std::bad_alloc();
    }
}

void Sha256::update(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ULONG piece = static_cast<ULONG>(std::min<std::size_t>(size, 1U << 30));
        ::BCryptHashData(state_->hash, const_cast<PUCHAR>(bytes), piece, 0);
        bytes += piece;
        size -= piece;
    }
}

Sha256::Digest Sha256::digest() {
    Digest digest{};
    ::BCryptFinishHash(state_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
    return digest;
}

} // namespace kestrova
