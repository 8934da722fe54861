// Secure random bytes. getrandom(2) without flags blocks only until the kernel's pool is first
// seeded and never hands out bytes of an unseeded pool; a call may return fewer bytes than asked
// (above 256 bytes, or when a signal arrives), so it loops until all are filled.
#include "vorn/base/random.h"

#include <sys/random.h>
#include <cerrno>

namespace vorn::shell {

bool SecureRandom(uint8_t* buf, int n) {
  if (n < 0) return false;
  if (n == 0) return true;
  if (!buf) return false;
  int done = 0;
  while (done < n) {
    ssize_t got = getrandom(buf + done, size_t(n - done), 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += int(got);
  }
  return true;
}

}  // namespace vorn::shell
