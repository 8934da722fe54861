// The process-wide retained-scene switch and its command-line argument. The switch is stored
// inverted so that a zero-initialised process has the scene on.

#include "vorn/paint/scene_args.h"

#include <strings.h>

#include <cstring>

namespace vorn {

unsigned char gSceneOn = 0;

namespace {

constexpr char kPrefix[] = "__scene=";
constexpr int kPrefixLen = 8;

bool ValueIs(const char* value, int len, const char* word) {
  int n = (int)strlen(word);
  return len == n && strncasecmp(value, word, (size_t)n) == 0;
}

}  // namespace

bool SceneTakeArg(base::Str arg) {
  if (!arg.s || arg.len < kPrefixLen || memcmp(arg.s, kPrefix, kPrefixLen) != 0) return false;
  const char* value = arg.s + kPrefixLen;
  int len = arg.len - kPrefixLen;
  if (ValueIs(value, len, "0") || ValueIs(value, len, "off")) gSceneOn = 1;
  if (ValueIs(value, len, "1") || ValueIs(value, len, "on")) gSceneOn = 0;
  return true;
}

bool SceneOn() { return gSceneOn == 0; }

}  // namespace vorn
