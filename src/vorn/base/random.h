// Secure random bytes from the operating system's generator.
#pragma once

#include <cstdint>

namespace vorn::shell {

// Fills buf with n bytes from the kernel's cryptographically secure generator (getrandom).
// True for n >= 0 (nothing is written for 0); false for n < 0, a null buffer with n > 0, or
// when the kernel refuses.
bool SecureRandom(uint8_t* buf, int n);

}  // namespace vorn::shell
