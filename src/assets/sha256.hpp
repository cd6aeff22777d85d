// Streaming SHA-256 through OpenSSL's EVP interface.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace kestrova::assets {

class Sha256 {
  public:
    Sha256();
    void update(const void* data, std::size_t size);
    // Lower-case hexadecimal digest; the state is reset for reuse.
    std::string hex_digest();

  private:
    struct Deleter {
        void operator()(void* context) const;
    };
    std::unique_ptr<void, Deleter> context_;
};

} // namespace kestrova::assets
