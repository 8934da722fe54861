// The askpass mode of the program: ssh, told to use this executable as its password program,
// starts it with the prompt as the only argument and the answers in the environment its parent
// gave ssh. The answer goes to standard output with one line feed, which ssh strips.
#include "fs/sftp/ssh_askpass.h"

#include <errno.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "base/str_util.h"

namespace {

// Writes everything, retrying after EINTR and partial writes; stops at any other error.
void WriteOut(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(1, p, n);
    if (w > 0) {
      p += w;
      n -= (size_t)w;
    } else if (w < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

}  // namespace

bool SshAskpassIfRequested(int argc, char** argv) {
  const char* mode = getenv("FM_SSH_ASKPASS");
  if (!mode || strcmp(mode, "1") != 0) return false;
  base::Str prompt(argc > 1 && argv ? argv[1] : nullptr);
  const char* answer = getenv(str::ContainsI(prompt, "passphrase") ? "FM_SSH_KEY_PASS" : "FM_SSH_PASSWORD");
  if (answer) WriteOut(answer, strlen(answer));
  WriteOut("\n", 1);
  return true;
}
