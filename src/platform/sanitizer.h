// Whether this build runs under AddressSanitizer, for code whose limits
// depend on it (its frames are several times larger, and it follows no
// stack above 64 MB). GCC says so with __SANITIZE_ADDRESS__; clang defines
// nothing of the kind and answers only through __has_feature.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define ZORV_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_ADDRESS_SANITIZER 1
#endif
#endif
