// The askpass mode of the program: ssh, told to use this executable as its password program,
// starts it with the prompt as the only argument and the answers in the environment its parent
// gave ssh. The answer goes to standard output with one line feed, which ssh strips.
#include "fs/sftp/ssh_askpass.h"

#include <cstdlib>
#include <cstring>

#include "base/str_util.h"
#include "vorn/base/platform.h"

bool SshAskpassIfRequested(int argc, char** argv) {
  const char* mode = getenv("FM_SSH_ASKPASS");
  if (!mode || strcmp(mode, "1") != 0) return false;
  base::Str prompt(argc > 1 && argv ? argv[1] : nullptr);
  const char* answer = getenv(str::ContainsI(prompt, "passphrase") ? "FM_SSH_KEY_PASS" : "FM_SSH_PASSWORD");
  // Every byte, retrying interrupted and partial writes; after a failure ssh takes what came.
  if (answer) base::PlatWriteAll(1, answer, i64(strlen(answer)));
  base::PlatWriteAll(1, "\n", 1);
  return true;
}
