#pragma once

#include <cstdio>
#include <cstdlib>

// How the fuzz targets report a broken promise: one line on stderr, then an
// abort, which libFuzzer records as a finding with the input that caused it.

[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "twoply fuzz: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) {
        fail(what);
    }
}
