#pragma once

#include <cstdint>

namespace twoply::expert {

// The search's hot functions say how they are to be compiled: its small
// steps folded into their callers, its large recursive body kept apart.
#define TWOPLY_EXPERT_INLINE __attribute__((always_inline)) inline
#define TWOPLY_EXPERT_NOINLINE __attribute__((noinline))

// 128 bits, the width of a four-in-a-row bitboard. GCC and clang provide the
// type on every target they build for, WebAssembly included, where it becomes
// a pair of 64-bit words; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef unsigned __int128 Bits128;

// True when the set holds two bits or more.
template <class Mask>
bool hasSeveral(Mask set) {
    return (set & (set - 1)) != 0;
}

// The number of bits, one at a time: the sets counted in a search (threats,
// playable cells) hold a handful of bits, and this needs no processor
// feature, so it is as fast on a plain x86-64 build as in WebAssembly.
template <class Mask>
int countBits(Mask set) {
    int count = 0;
    while (set != 0) {
        set &= set - 1;
        ++count;
    }
    return count;
}

// The number of bits of a 64-bit word, without a branch: the processor's own
// count where the build may use it (WebAssembly always has one), else the
// classic sum of bit fields, which is still a handful of operations.
inline int countBits64(std::uint64_t word) {
#if defined(__POPCNT__) || defined(__wasm__) || defined(__aarch64__)
    return __builtin_popcountll(word);
#else
    word -= (word >> 1) & 0x5555555555555555ULL;
    word = (word & 0x3333333333333333ULL) + ((word >> 2) & 0x3333333333333333ULL);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
    return static_cast<int>((word * 0x0101010101010101ULL) >> 56);
#endif
}

// A fixed stream of well-mixed 64-bit numbers (splitmix64), for the keys of
// the boards: the same on every platform, so that searches repeat exactly.
constexpr std::uint64_t mixBits(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

constexpr std::uint64_t keyNumber(int index) {
    return mixBits(0x9e3779b97f4a7c15ULL * static_cast<std::uint64_t>(index + 1));
}

}  // namespace twoply::expert
