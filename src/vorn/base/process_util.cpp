// Program lookup and the child's standard input. The lookup runs before any fork, so it may
// allocate; StdinFromDevNull runs between fork and exec and uses only async-signal-safe calls.
// Empty and relative PATH entries are skipped rather than read against the working folder:
// running whatever sits in the current folder under a bare program name is how a planted file
// gets executed.
#include "vorn/base/process_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/base/error_out.h"

namespace vorn::shell {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  return access(path.c_str(), X_OK) == 0;
}

base::Str HeapCopy(const std::string& s) { return base::StrDup(base::Str{s.data(), int(s.size())}); }

}  // namespace

base::Str ResolveExecutable(base::Str program, base::Str* err) {
  std::string name(program.s ? program.s : "", program.s && program.len > 0 ? size_t(program.len) : 0);
  if (name.find('/') != std::string::npos) {
    if (IsExecutableFile(name)) return HeapCopy(name);
    ErrorOutSetf(err, "running `%s` failed: executable was not found", name.c_str());
    return base::Str{};
  }
  const char* path = getenv("PATH");
  if (!path) {
    ErrorOutSetf(err, "running `%s` failed: PATH is not set", name.c_str());
    return base::Str{};
  }
  for (const char* p = path;;) {
    const char* colon = strchr(p, ':');
    size_t n = colon ? size_t(colon - p) : strlen(p);
    if (n > 0 && p[0] == '/' && !name.empty()) {
      std::string candidate = std::string(p, n) + "/" + name;
      if (IsExecutableFile(candidate)) return HeapCopy(candidate);
    }
    if (!colon) break;
    p = colon + 1;
  }
  ErrorOutSetf(err, "running `%s` failed: executable was not found on PATH", name.c_str());
  return base::Str{};
}

void StdinFromDevNull() {
  int fd = open("/dev/null", O_RDONLY);
  if (fd < 0) return;
  if (fd != STDIN_FILENO) {
    dup2(fd, STDIN_FILENO);
    close(fd);
  }
}

}  // namespace vorn::shell
