// The SHA-256 rounds written once over a vector type V (one stream per lane).
// Included only by the kernel sources, after the target pragma that lets V's
// instructions compile; everything here has internal linkage so that no
// function compiled for one instruction set is shared with another.
#pragma once

#include "assets/sha256_lanes.hpp"

#include <cstring>

namespace kestrova::assets::lanes {
namespace {

// Indexed by round number r in compress_lanes and broadcast with V::set1, so every lane adds the
// same constant in a given round.
constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

inline std::uint32_t load_be32(const unsigned char* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    return __builtin_bswap32(value);
}

// Each sigma XORs three shifted copies of its input through V::xor3; the small sigmas take a plain
// right shift as the third term, so its top bits enter as zeros rather than wrapping round.
template <class V> inline typename V::Vec big_sigma0(typename V::Vec a) {
    return V::xor3(V::template ror<2>(a), V::template ror<13>(a), V::template ror<22>(a));
}
template <class V> inline typename V::Vec big_sigma1(typename V::Vec e) {
    return V::xor3(V::template ror<6>(e), V::template ror<11>(e), V::template ror<25>(e));
}
template <class V> inline typename V::Vec small_sigma0(typename V::Vec w) {
    return V::xor3(V::template ror<7>(w), V::template ror<18>(w), V::template shr<3>(w));
}
template <class V> inline typename V::Vec small_sigma1(typename V::Vec w) {
    return V::xor3(V::template ror<17>(w), V::template ror<19>(w), V::template shr<10>(w));
}

// Lanes at or above `lanes` read an all-zero block and a zero state, and their results are never
// written back. `lanes` must not exceed V::kLanes, since the write-back loop indexes words by
// lane.
template <class V>
void compress_lanes(State* const states[], const unsigned char* const data[], std::size_t lanes, std::size_t blocks) {
    using Vec = typename V::Vec;
    constexpr std::size_t N = V::kLanes;
    // Unused lanes point here with a step of 0, so they read the same 64 zero bytes for every
    // block.
    static const unsigned char idle[kBlockBytes] = {};
    const unsigned char* at[N];
    std::size_t step[N];
    // Transposed: row i holds state word i of every lane, so V::load fills one vector per word;
    // the alignment suits the aligned vector loads and stores.
    alignas(64) std::uint32_t words[8][N];
    for (std::size_t l = 0; l < N; ++l) {
        at[l] = l < lanes ? data[l] : idle;
        step[l] = l < lanes ? kBlockBytes : 0;
        for (std::size_t i = 0; i < 8; ++i) {
            words[i][l] = l < lanes ? (*states[l])[i] : 0;
        }
    }
    Vec h[8];
    for (std::size_t i = 0; i < 8; ++i) {
        h[i] = V::load(words[i]);
    }
    // With zero blocks the states are loaded and stored back unchanged.
    for (std::size_t block = 0; block < blocks; ++block) {
        Vec w[16];
        V::load_block(at, w);
        for (std::size_t l = 0; l < N; ++l) {
            at[l] += step[l];
        }
        Vec a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
#pragma GCC unroll 64
        // The schedule lives in a 16-entry ring: before it is overwritten, w[r & 15] still holds
        // word r - 16. At r = 16 this gives w[0] + σ1(w[14]) + w[9] + σ0(w[1]).
        for (std::size_t r = 0; r < 64; ++r) {
            if (r >= 16) {
                w[r & 15] = V::add(V::add(w[r & 15], small_sigma1<V>(w[(r - 2) & 15])),
                                   V::add(w[(r - 7) & 15], small_sigma0<V>(w[(r - 15) & 15])));
            }
            const Vec t1 = V::add(V::add(V::add(hh, big_sigma1<V>(e)), V::add(V::ch(e, f, g), V::set1(kRound[r]))),
                                  w[r & 15]);
            const Vec t2 = V::add(big_sigma0<V>(a), V::maj(a, b, c));
            hh = g;
            g = f;
            f = e;
            e = V::add(d, t1);
            d = c;
            c = b;
            b = a;
            a = V::add(t1, t2);
        }
        // Adds the block's result onto the chaining value, lane by lane.
        h[0] = V::add(h[0], a);
        h[1] = V::add(h[1], b);
        h[2] = V::add(h[2], c);
        h[3] = V::add(h[3], d);
        h[4] = V::add(h[4], e);
        h[5] = V::add(h[5], f);
        h[6] = V::add(h[6], g);
        h[7] = V::add(h[7], hh);
    }
    // Undoes the transpose; only the first `lanes` columns are copied back into the callers'
    // states.
    for (std::size_t i = 0; i < 8; ++i) {
        V::store(words[i], h[i]);
    }
    for (std::size_t l = 0; l < lanes; ++l) {
        for (std::size_t i = 0; i < 8; ++i) {
            (*states[l])[i] = words[i][l];
        }
    }
}

} // namespace
} // namespace kestrova::assets::lanes
