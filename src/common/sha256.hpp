// Streaming SHA-256 through the system's own implementation (which uses the
// CPU's SHA instructions where it has them).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kestrova {

class Sha256 {
  public:
    using Digest = std::array<std::uint8_t, 32>;

    Sha256();
    void update(const void* data, std::size_t size);
    // The digest; the state is reset for reuse.
    Digest digest();
    // Lower-case hexadecimal digest; the state is reset for reuse.
    std::string hex_digest();

  private:
    struct State;
    struct Deleter {
        void operator()(State* state) const;
    };
    std::unique_ptr<State, Deleter> state_;
};

} // namespace kestrova
