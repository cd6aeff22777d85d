// SHA-256 compression over several independent streams at once, one stream
// per SIMD lane. Without SHA instructions one stream runs at a fraction of
// what the vector units can do; streams hashed in lock-step fill them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kestrova::assets::lanes {

inline constexpr std::size_t kBlockBytes = 64;
inline constexpr std::size_t kMaxLanes = 16;

using State = std::array<std::uint32_t, 8>;
inline constexpr State kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                        0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

enum class Kernel {
    Scalar,   // one lane, any CPU
    Avx2,     // 8 lanes
    Avx512x8, // 8 lanes with the AVX-512 rotate and three-input logic
    Avx512,   // 16 lanes
};

std::size_t lane_count(Kernel kernel);
// Every kernel this CPU can run, Scalar first.
std::span<const Kernel> supported_kernels();
// True when this CPU computes SHA-256 in hardware: one stream through the
// library is then as fast as any lane kernel.
bool cpu_has_sha_instructions();

// Compresses `blocks` consecutive 64-byte blocks from data[i] into
// *states[i], for i below `lanes` (at most lane_count(kernel)).
void compress(Kernel kernel, State* const states[], const unsigned char* const data[], std::size_t lanes,
              std::size_t blocks);

} // namespace kestrova::assets::lanes
