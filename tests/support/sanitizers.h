#pragma once

// TWOPLY_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer, 0 in any
// other: gcc says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define TWOPLY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TWOPLY_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TWOPLY_ADDRESS_SANITIZER
#define TWOPLY_ADDRESS_SANITIZER 0
#endif
