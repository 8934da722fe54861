// The kit's own command-line switches, taken off the argument vector before the application
// sees it. Argument 0 is never examined; every switch that is recognised is removed whether or
// not its value is usable, and an unusable value changes nothing.

#include <cstring>

#include "vorn/layout_pass/runtime_services.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/app.h"

namespace vorn {

namespace {

bool gInspectorAsked = false;
bool gGeomAsked = false;
int gGeom[4];

constexpr char kInspector[] = "-vorn-inspector";
constexpr int kInspectorLen = 15;
constexpr char kWindowPrefix[] = "-vorn-window=";
constexpr int kWindowPrefixLen = 13;
constexpr int kMaxDigits = 6;  // one to six digits per value; a seventh rejects the rectangle

// Reads up to four comma-separated integers (optional '-', 1..6 digits). True only for exactly
// four values with nothing after the fourth. An empty value at the very end reads as 0.
bool ParseWindowGeom(const char* p, int out[4]) {
  int count = 0;
  while (true) {
    bool neg = false;
    if (*p == '-') {
      neg = true;
      p++;
    }
    int value = 0, digits = 0;
    while (*p >= '0' && *p <= '9') {
      if (++digits > kMaxDigits) return false;
      value = value * 10 + (*p - '0');
      p++;
    }
    if (digits == 0 && *p != '\0') return false;  // neither a digit nor the end where a value is due
    if (count == 4) return false;                 // a fifth value
    out[count++] = neg ? -value : value;
    if (*p == '\0') break;
    if (*p != ',') return false;
    p++;
  }
  return count == 4 && out[2] > 0 && out[3] > 0;
}

// True when the argument is one of the kit's switches (it is then removed).
bool TakeArg(const char* arg) {
  base::Str s(arg);
  if (s.len > 0 && (SceneTakeArg(s) || LayoutReuseTakeArg(s))) return true;
  if (s.len == kInspectorLen && memcmp(arg, kInspector, kInspectorLen) == 0) {
    gInspectorAsked = true;
    return true;
  }
  if (s.len >= kWindowPrefixLen && memcmp(arg, kWindowPrefix, kWindowPrefixLen) == 0) {
    int geom[4];
    if (ParseWindowGeom(arg + kWindowPrefixLen, geom)) {
      memcpy(gGeom, geom, sizeof gGeom);
      gGeomAsked = true;
    }
    return true;
  }
  return false;
}

}  // namespace

int VornTakeRuntimeArgs(int argc, char** argv) {
  if (argc <= 0 || !argv) return argc;
  int kept = 1;
  for (int i = 1; i < argc; i++) {
    if (argv[i] && TakeArg(argv[i])) continue;
    argv[kept++] = argv[i];
  }
  for (int i = kept; i <= argc; i++) argv[i] = nullptr;
  return kept;
}

bool WindowGeomRequested(int* x, int* y, int* width, int* height) {
  if (!gGeomAsked) return false;
  if (x) *x = gGeom[0];
  if (y) *y = gGeom[1];
  if (width) *width = gGeom[2];
  if (height) *height = gGeom[3];
  return true;
}

bool InspectorRequested() { return gInspectorAsked; }

void WindowClampToDisplay(int* width, int* height, int displayWidth, int displayHeight) {
  // Windows open no larger than 85 % of the visible screen, computed in single precision.
  if (width && displayWidth > 0) {
    int limit = (int)((float)displayWidth * 0.85f);
    if (*width > limit) *width = limit;
  }
  if (height && displayHeight > 0) {
    int limit = (int)((float)displayHeight * 0.85f);
    if (*height > limit) *height = limit;
  }
}

}  // namespace vorn
