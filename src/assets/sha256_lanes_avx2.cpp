// The 8-lane kernel for AVX2: compiled for AVX2 only here, and called only
// when the CPU has it.
#pragma GCC target("avx2")
#include <immintrin.h>

#include "assets/sha256_lanes_rounds.hpp"
#include "assets/sha256_lanes_x86.hpp"

namespace kestrova::assets::lanes {
namespace {

struct Avx2 : Ymm {
    template <int N> static Vec ror(Vec v) { return _mm256_or_si256(_mm256_srli_epi32(v, N), _mm256_slli_epi32(v, 32 - N)); }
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
