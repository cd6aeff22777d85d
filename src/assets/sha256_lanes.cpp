/*
 * Chooses and runs SHA-256 compression kernels that process several independent message lanes at
 * once. Detection lists the scalar kernel first and adds AVX2 and the two AVX-512 kernels only
 * when the CPU reports the needed features. compress hands arrays of states and block pointers to
 * the chosen kernel; the scalar path goes one lane at a time through the generic compress_lanes
 * template.
 */
#include "assets/sha256_lanes_rounds.hpp"

#include <vector>
#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace kestrova::assets::lanes {

void compress_avx2(State* const states[], const unsigned char* const data[], std::size_t lanes, std::size_t blocks);
void compress_avx512(State* const states[], const unsigned char* const data[], std::size_t lanes,
                     std::size_t blocks);
void compress_avx512x8(State* const states[], const unsigned char* const data[], std::size_t lanes,
                       std::size_t blocks);

namespace {

// Fills the vector interface compress_lanes expects with plain 32-bit words, one lane per Vec.
struct Scalar {
    using Vec = std::uint32_t;
    static constexpr std::size_t kLanes = 1;
    static Vec load(const std::uint32_t* at) { return *at; }
    static void store(std::uint32_t* at, Vec v) { *at = v; }
    static void load_block(const unsigned char* const at[], Vec w[16]) {
        for (std::size_t t = 0; t < 16; ++t) {
            // Each message word is read big-endian, 4 bytes apiece, from the single lane's pointer
            // at[0].
            w[t] = load_be32(at[0] + 4 * t);
        }
    }
    static Vec set1(std::uint32_t v) { return v; }
    static Vec add(Vec a, Vec b) { return a + b; }
    template <int N> static Vec ror(Vec v) { return (v >> N) | (v << (32 - N)); }
    template <int N> static Vec shr(Vec v) { return v >> N; }
    static Vec xor3(Vec a, Vec b, Vec c) { return a ^ b ^ c; }
    // Forms equivalent to SHA-256's choose and majority functions: (e & (f ^ g)) ^ g gives f where
    // e is 1 and g where e is 0.
    static Vec ch(Vec e, Vec f, Vec g) { return (e & (f ^ g)) ^ g; }
    static Vec maj(Vec a, Vec b, Vec c) { return (a & b) | (c & (a | b)); }
};

std::vector<Kernel> detect_kernels() {
    std::vector<Kernel> kernels{Kernel::Scalar};
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        kernels.push_back(Kernel::Avx2);
    }
    // All three AVX-512 subsets must be present before either AVX-512 kernel is offered.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw")) {
        kernels.push_back(Kernel::Avx512x8);
        kernels.push_back(Kernel::Avx512);
    }
#endif
    return kernels;
}

} // namespace

std::size_t lane_count(Kernel kernel) {
    switch (kernel) {
    case Kernel::Scalar:
        return 1;
    case Kernel::Avx2:
    case Kernel::Avx512x8:
        return 8;
    case Kernel::Avx512:
        return 16;
    }
    return 1;
}

std::span<const Kernel> supported_kernels() {
    // The function-local static runs detection once, on the first call; the returned span refers
    // to that vector for the rest of the program.
    static const std::vector<Kernel> kernels = detect_kernels();
    return kernels;
}

bool cpu_has_sha_instructions() {
#if defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    // Leaf 7, sub-leaf 0: EBX bit 29 is the SHA extensions.
    if (__get_cpuid_max(0, nullptr) < 7) {
        return false;
    }
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    return (ebx >> 29) & 1U;
#else
    return false;
#endif
}

void compress(Kernel kernel, State* const states[], const unsigned char* const data[], std::size_t lanes,
              std::size_t blocks) {
    switch (kernel) {
    case Kernel::Scalar:
        // The scalar path loops over the lanes itself, giving compress_lanes one state and one
        // data pointer each time.
        for (std::size_t l = 0; l < lanes; ++l) {
            compress_lanes<Scalar>(&states[l], &data[l], 1, blocks);
        }
        return;
    case Kernel::Avx2:
        compress_avx2(states, data, lanes, blocks);
        return;
    case Kernel::Avx512x8:
        compress_avx512x8(states, data, lanes, blocks);
        return;
    case Kernel::Avx512:
        compress_avx512(states, data, lanes, blocks);
        return;
    }
}

} // namespace kestrova::assets::lanes
