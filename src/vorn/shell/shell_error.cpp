// The shell's error record: a heap copy of one message, replaced whole by every writer.

#include "vorn/shell/shell_error.h"

#include <cstdlib>
#include <cstring>

namespace vorn {

void ShellErrorSet(ShellError* error, const char* text, int len) {
  if (!error) return;
  ShellErrorClear(error);
  if (!text || len < 0) return;
  char* copy = (char*)std::malloc((size_t)len + 1);
  if (!copy) return;
  std::memcpy(copy, text, (size_t)len);
  copy[len] = 0;
  error->text = copy;
  error->len = (u32)len;
}

void ShellErrorClear(ShellError* error) {
  if (!error) return;
  std::free(error->text);
  error->text = nullptr;
  error->len = 0;
}

}  // namespace vorn
