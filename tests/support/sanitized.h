// Whether this test binary is built with AddressSanitizer, whose shadow
// memory puts a process's peak far above what the program itself uses, so
// the memory bounds of the hostile-input tests apply only without it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif
