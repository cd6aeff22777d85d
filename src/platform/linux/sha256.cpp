/*
 * Computes SHA-256 with OpenSSL's EVP interface, with State holding the EVP context and the
 * deleter freeing it. digest finishes the hash and starts a fresh one, so the same object can go
 * on to hash another message.
 */
#include "common/sha256.hpp"

#include <new>
#include <openssl/evp.h>

namespace kestrova {

struct Sha256::State {
    EVP_MD_CTX* context;
};

void Sha256::Deleter::operator()(State* state) const {
    EVP_MD_CTX_free(state->context);
    delete state;
}

Sha256::Sha256() : state_(new State{EVP_MD_CTX_new()}) {
    // A failed allocation or setup is reported as std::bad_alloc.
    if (state_->context == nullptr || EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr) != 1) {
        throw std::bad_alloc();
    }
}

void Sha256::update(const void* data, std::size_t size) { EVP_DigestUpdate(state_->context, data, size); }

Sha256::Digest Sha256::digest() {
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(state_->context, digest.data(), &length);
    EVP_DigestInit_ex(state_->context, EVP_sha256(), nullptr);
    return digest;
}

} // namespace kestrova
