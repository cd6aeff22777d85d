// Loading one 64-byte block per lane (8 lanes) into the sixteen message-word vectors:
// a transpose in registers and a byte swap (SHA-256 words are big-endian).
// Included by the kernel sources after their target pragma.
#pragma once

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace kestrova::assets::lanes {
namespace {

// Word t of every lane's block into w[t], for 8 lanes on ymm registers.
inline void load_block_x8(const unsigned char* const at[8], __m256i w[16]) {
    const __m256i swap = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5,
                                          4, 11, 10, 9, 8, 15, 14, 13, 12);
    for (std::size_t half = 0; half < 2; ++half) {
        __m256i r[8];
        for (std::size_t l = 0; l < 8; ++l) {
            r[l] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at[l] + 32 * half));
        }
        __m256i t[8];
        for (std::size_t i = 0; i < 4; ++i) {
            t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
        }
        __m256i u[8];
        for (std::size_t j = 0; j < 2; ++j) {
            u[4 * j] = _mm256_unpacklo_epi64(t[4 * j], t[4 * j + 2]);
            u[4 * j + 1] = _mm256_unpackhi_epi64(t[4 * j], t[4 * j + 2]);
            u[4 * j + 2] = _mm256_unpacklo_epi64(t[4 * j + 1], t[4 * j + 3]);
            u[4 * j + 3] = _mm256_unpackhi_epi64(t[4 * j + 1], t[4 * j + 3]);
        }
        // u[c] holds columns c and 4 + c of lanes 0-3, u[4 + c] those of lanes 4-7.
        __m256i* out = w + 8 * half;
        for (std::size_t c = 0; c < 4; ++c) {
            out[c] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[c], u[4 + c], 0x20), swap);
            out[4 + c] = _mm256_shuffle_epi8(_mm256_permute2x128_si256(u[c], u[4 + c], 0x31), swap);
        }
    }
}


// What every kernel on ymm registers does the same way.
struct Ymm {
    using Vec = __m256i;
    static constexpr std::size_t kLanes = 8;
    static Vec load(const std::uint32_t* at) { return _mm256_load_si256(reinterpret_cast<const Vec*>(at)); }
    static void store(std::uint32_t* at, Vec v) { _mm256_store_si256(reinterpret_cast<Vec*>(at), v); }
    static void load_block(const unsigned char* const at[], Vec w[16]) { load_block_x8(at, w); }
    static Vec set1(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static Vec add(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    template <int N> static Vec shr(Vec v) { return _mm256_srli_epi32(v, N); }
};

} // namespace
} // namespace kestrova::assets::lanes
