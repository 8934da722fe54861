// Replacing the text of an error out-parameter. The old text is always freed first, so a caller
// that reuses one err across calls never leaks and never reads a stale sentence.
#include "vorn/base/error_out.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace vorn {

void ErrorOutSet(base::Str* err, base::Str msg) {
  if (!err) return;
  base::StrFree(*err);
  *err = base::Str{};
  if (!msg.s || msg.len < 0) return;
  *err = base::StrDup(msg);
}

void ErrorOutSetf(base::Str* err, const char* format, ...) {
  if (!err) return;
  char buf[1024];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) n = 0;
  if (n >= int(sizeof buf)) n = int(sizeof buf) - 1;
  ErrorOutSet(err, base::Str{buf, n});
}

}  // namespace vorn
