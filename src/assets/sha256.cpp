/*
 * Holds an OpenSSL digest context behind an opaque pointer freed by the custom deleter. The
 * constructor sets up the context for SHA-256 and throws bad_alloc if either allocation or set-up
 * fails.
 */
#include "assets/sha256.hpp"

#include "assets/digest_text.hpp"

#include <new>
#include <openssl/evp.h>

namespace kestrova::assets {

namespace {
EVP_MD_CTX* as_ctx(void* context) { return static_cast<EVP_MD_CTX*>(context); }
} // namespace

void Sha256::Deleter::operator()(void* context) const { EVP_MD_CTX_free(as_ctx(context)); }

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(as_ctx(context_.get()), EVP_sha256(), nullptr) != 1) {
        throw std::bad_alloc();
    }
}

void Sha256::update(const void* data, std::size_t size) {
    EVP_DigestUpdate(as_ctx(context_.get()), data, size);
}

std::string Sha256::hex_digest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(as_ctx(context_.get()), digest, &length);
    // Re-initialising right after finishing lets the same object hash the next input without a new
    // context.
    EVP_DigestInit_ex(as_ctx(context_.get()), EVP_sha256(), nullptr);
    return hex_lower(digest, length);
}

} // namespace kestrova::assets
