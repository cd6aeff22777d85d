// Lane kernels using AVX-512: 16 lanes on zmm registers, and 8 lanes on ymm
// registers with the same rotate and three-input logic instructions.
// Compiled for AVX-512 only here, and called only when the CPU has it.
#pragma GCC target("avx512f,avx512vl,avx512bw")
// GCC 12 warns inside its own AVX-512 headers (their undefined-vector idiom).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include "assets/sha256_lanes_rounds.hpp"
#include "assets/sha256_lanes_x86.hpp"

namespace kestrova::assets::lanes {
namespace {

// Word t of every lane's block into w[t], for 16 lanes: a transpose in
// registers and a byte swap, as load_block_x8 does for 8.
inline void load_block_x16(const unsigned char* const at[16], __m512i w[16]) {
    const __m512i swap = _mm512_broadcast_i32x4(_mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12));
    __m512i t[16];
    for (std::size_t i = 0; i < 8; ++i) {
        const __m512i even = _mm512_loadu_si512(at[2 * i]);
        const __m512i odd = _mm512_loadu_si512(at[2 * i + 1]);
        t[2 * i] = _mm512_unpacklo_epi32(even, odd);
        t[2 * i + 1] = _mm512_unpackhi_epi32(even, odd);
    }
    __m512i u[16];
    for (std::size_t j = 0; j < 4; ++j) {
        u[4 * j] = _mm512_unpacklo_epi64(t[4 * j], t[4 * j + 2]);
        u[4 * j + 1] = _mm512_unpackhi_epi64(t[4 * j], t[4 * j + 2]);
        u[4 * j + 2] = _mm512_unpacklo_epi64(t[4 * j + 1], t[4 * j + 3]);
        u[4 * j + 3] = _mm512_unpackhi_epi64(t[4 * j + 1], t[4 * j + 3]);
    }
    // 128-bit part k of u[4j + c] holds column 4k + c of lanes 4j..4j+3.
    for (std::size_t c = 0; c < 4; ++c) {
        const __m512i v0 = _mm512_shuffle_i32x4(u[c], u[4 + c], 0x44);
        const __m512i v1 = _mm512_shuffle_i32x4(u[c], u[4 + c], 0xEE);
        const __m512i v2 = _mm512_shuffle_i32x4(u[8 + c], u[12 + c], 0x44);
        const __m512i v3 = _mm512_shuffle_i32x4(u[8 + c], u[12 + c], 0xEE);
        w[c] = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(v0, v2, 0x88), swap);
        w[4 + c] = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(v0, v2, 0xDD), swap);
        w[8 + c] = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(v1, v3, 0x88), swap);
        w[12 + c] = _mm512_shuffle_epi8(_mm512_shuffle_i32x4(v1, v3, 0xDD), swap);
    }
}

struct Avx512 {
    using Vec = __m512i;
    static constexpr std::size_t kLanes = 16;
    static Vec load(const std::uint32_t* at) { return _mm512_load_si512(at); }
    static void store(std::uint32_t* at, Vec v) { _mm512_store_si512(at, v); }
    static void load_block(const unsigned char* const at[], Vec w[16]) { load_block_x16(at, w); }
    static Vec set1(std::uint32_t v) { return _mm512_set1_epi32(static_cast<int>(v)); }
    static Vec add(Vec a, Vec b) { return _mm512_add_epi32(a, b); }
    template <int N> static Vec ror(Vec v) { return _mm512_ror_epi32(v, N); }
    template <int N> static Vec shr(Vec v) { return _mm512_srli_epi32(v, N); }
    static Vec xor3(Vec a, Vec b, Vec c) { return _mm512_ternarylogic_epi32(a, b, c, 0x96); }
    static Vec ch(Vec e, Vec f, Vec g) { return _mm512_ternarylogic_epi32(e, f, g, 0xCA); }
    static Vec maj(Vec a, Vec b, Vec c) { return _mm512_ternarylogic_epi32(a, b, c, 0xE8); }
};

struct Avx512x8 : Ymm {
    template <int N> static Vec ror(Vec v) { return _mm256_ror_epi32(v, N); }
    static Vec xor3(Vec a, Vec b, Vec c) { return _mm256_ternarylogic_epi32(a, b, c, 0x96); }
    static Vec ch(Vec e, Vec f, Vec g) { return _mm256_ternarylogic_epi32(e, f, g, 0xCA); }
    static Vec maj(Vec a, Vec b, Vec c) { return _mm256_ternarylogic_epi32(a, b, c, 0xE8); }
};

} // namespace

void compress_avx512(State* const states[], const unsigned char* const data[], std::size_t lanes,
                     std::size_t blocks) {
    compress_lanes<Avx512>(states, data, lanes, blocks);
}

void compress_avx512x8(State* const states[], const unsigned char* const data[], std::size_t lanes,
                       std::size_t blocks) {
    compress_lanes<Avx512x8>(states, data, lanes, blocks);
}

} // namespace kestrova::assets::lanes
