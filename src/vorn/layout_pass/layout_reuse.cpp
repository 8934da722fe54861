// The layout reuse switch. An argument decides it before the first pass; otherwise the
// environment variable is read once, on the first question.

#include "vorn/layout_pass/layout_reuse.h"

#include "vorn/base/fmt.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace vorn {

// One shared variable carries the decision: LayoutReuseTakeArg stores 0 or 1 in it from an
// argument, and LayoutReuseOn, finding any other value there, settles it from the environment and
// keeps the answer for later calls.
i32 gLayoutReuse = -1;

namespace {

constexpr char kReusePrefix[] = "__layout_reuse=";
constexpr int kReusePrefixLen = 15;

bool IsOff(const char* v, size_t len) {
  return (len == 1 && v[0] == '0') || (len == 3 && strncasecmp(v, "off", 3) == 0);
}

bool IsOn(const char* v, size_t len) { return (len == 1 && v[0] == '1') || (len == 2 && strncasecmp(v, "on", 2) == 0); }

void LogLine(const char* line) { base::log(base::Str(line)); }

}  // namespace

bool LayoutReuseOn() {
  if (gLayoutReuse == 0 || gLayoutReuse == 1) return gLayoutReuse == 1;
  // On is stored before the environment is read, so an unset or unrecognised variable leaves reuse
  // on.
  gLayoutReuse = 1;
  const char* env = getenv("VORN_LAYOUT_REUSE");
  if (env && IsOff(env, strlen(env))) {
    gLayoutReuse = 0;
    LogLine("layout: reuse off (VORN_LAYOUT_REUSE), rebuilding every frame");
  }
  return gLayoutReuse == 1;
}

bool LayoutReuseTakeArg(base::Str arg) {
  // The length test comes before memcmp, which would otherwise read past the end of a shorter
  // argument.
  if (!arg.s || arg.len < kReusePrefixLen || memcmp(arg.s, kReusePrefix, kReusePrefixLen) != 0) return false;
  const char* value = arg.s + kReusePrefixLen;
  size_t len = (size_t)(arg.len - kReusePrefixLen);
  if (IsOff(value, len)) {
    gLayoutReuse = 0;
    LogLine("layout: reuse off (__layout_reuse=off), rebuilding every frame");
  } else if (IsOn(value, len)) {
    gLayoutReuse = 1;
  }
  // The prefix alone claims the argument: "__layout_reuse=2" returns true and leaves the switch as
  // it was.
  return true;
}

}  // namespace vorn
