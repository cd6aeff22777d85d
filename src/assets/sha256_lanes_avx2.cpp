// Lane kernels for AVX2 and, on ymm registers, AVX-512VL: compiled for those
// instruction sets only here, and called only when the CPU has them.
#pragma GCC target("avx2")
#include <immintrin.h>

#include "assets/sha256_lanes_rounds.hpp"
#include "assets/sha256_lanes_x86.hpp"

namespace kestrova::assets::lanes {
namespace {

struct Avx2 {
    using Vec = __m256i;
    static constexpr std::size_t kLanes = 8;
    static Vec load(const std::uint32_t* at) { return _mm256_load_si256(reinterpret_cast<const Vec*>(at)); }
    static void store(std::uint32_t* at, Vec v) { _mm256_store_si256(reinterpret_cast<Vec*>(at), v); }
    static void load_block(const unsigned char* const at[], Vec w[16]) { load_block_x8(at, w); }
    static Vec set1(std::uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }
    static Vec add(Vec a, Vec b) { return _mm256_add_epi32(a, b); }
    template <int N> static Vec ror(Vec v) { return _mm256_or_si256(_mm256_srli_epi32(v, N), _mm256_slli_epi32(v, 32 - N)); }
    template <int N> static Vec shr(Vec v) { return _mm256_srli_epi32(v, N); }
    static Vec xor3(Vec a, Vec b, Vec c) { return _mm256_xor_si256(_mm256_xor_si256(a, b), c); }
    static Vec ch(Vec e, Vec f, Vec g) { return _mm256_xor_si256(_mm256_and_si256(e, _mm256_xor_si256(f, g)), g); }
    static Vec maj(Vec a, Vec b, Vec c) {
        return _mm256_or_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, _mm256_or_si256(a, b)));
    }
};

} // namespace

void compress_avx2(State* const states[], const unsigned char* const data[], std::size_t lanes, std::size_t blocks) {
    compress_lanes<Avx2>(states, data, lanes, blocks);
}

} // namespace kestrova::assets::lanes
