// The rules that turn GDK pointer fields into the kit's record fields, kept apart from GTK so
// they are tested headless. Mask bits are GdkModifierType's: Shift 1<<0, Control 1<<2, Mod1
// (Alt) 1<<3, Mod4 1<<6, Button1..3 1<<8..1<<10, Super 1<<26. Signs: GDK's deltas grow when
// the content should move up or left, the kit's when it should move down or right.

#include "vorn/platform/gtk_input_map.h"

#include <cmath>

#include "vorn/runtime/input_records.h"

namespace vorn {

namespace {

constexpr u32 kShiftMask = 1u << 0, kControlMask = 1u << 2, kMod1Mask = 1u << 3, kMod4Mask = 1u << 6;
constexpr u32 kButton1Mask = 1u << 8, kButton2Mask = 1u << 9, kButton3Mask = 1u << 10;
constexpr u32 kSuperMask = 1u << 26;
constexpr f32 kLinesPerNotch = 3;
constexpr f32 kLineHeightRatio = 1.618034f;  // a line of text: the golden ratio times its size

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the line's URI scheme ("https" of "https://..."), 0 when it has none.
int SchemeLength(base::Str line) {
  if (line.len == 0 || !IsAsciiLetter(line.s[0])) return 0;
  for (int i = 1; i < line.len; i++) {
    char c = line.s[i];
    if (c == ':') return i;
    bool schemeChar = IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!schemeChar) return 0;
  }
  return 0;
}

}  // namespace

int MouseButtonForGdkButton(u32 gdkButton) {
  switch (gdkButton) {
    case 1:
      return MouseLeft;
    case 2:
      return MouseMiddle;
    case 3:
      return MouseRight;
    case 8:
      return 3;
    case 9:
      return 4;
    default:
      return gdkButton >= 10 ? 4 : -1;
  }
}

Modifiers ModifiersForGdkState(u32 state) {
  Modifiers m;
  m.ctrl = (state & kControlMask) != 0;
  m.alt = (state & kMod1Mask) != 0;
  m.shift = (state & kShiftMask) != 0;
  m.cmd = (state & (kSuperMask | kMod4Mask)) != 0;
  return m;
}

bool HeldButtonForGdkState(u32 state, u8* button) {
  u8 b = MouseLeft;
  bool held = true;
  if (state & kButton1Mask) {
    b = MouseLeft;
  } else if (state & kButton3Mask) {
    b = MouseRight;
  } else if (state & kButton2Mask) {
    b = MouseMiddle;
  } else {
    held = false;
  }
  if (button) *button = b;
  return held;
}

f32 ScrollFactor(bool precise, f32 textSize) {
  if (precise) return kTouchpadPointsPerUnit;
  return textSize * kLinesPerNotch * kLineHeightRatio;
}

base::PointF ScrollDeltaForGdk(f64 dx, f64 dy, f32 factor) {
  if (!std::isfinite(dx)) dx = 0;
  if (!std::isfinite(dy)) dy = 0;
  return base::PointF{f32(-dx * factor), f32(-dy * factor)};
}

base::PointF ScrollNotchForGdkDirection(int direction) {
  switch (direction) {
    case 0:
      return base::PointF{0, -1};
    case 1:
      return base::PointF{0, 1};
    case 2:
      return base::PointF{-1, 0};
    case 3:
      return base::PointF{1, 0};
    default:
      return base::PointF{0, 0};
  }
}

u8 ScrollPhaseTracker::Next(bool precise, bool stop) {
  if (!precise) return TouchMoved;
  if (stop) {
    active = false;
    return TouchEnded;
  }
  if (!active) {
    active = true;
    return TouchBegan;
  }
  return TouchMoved;
}

f32 PinchTracker::Step(int gdkPhase, f64 scale, u8* phase) {
  bool usable = std::isfinite(scale) && scale > 0;
  f32 delta = 0;
  switch (gdkPhase) {
    case 0:
      *phase = TouchBegan;
      if (usable) delta = f32(scale - 1);
      lastScale = usable ? scale : 1;
      return delta;
    case 1:
    case 2:
      *phase = gdkPhase == 1 ? TouchMoved : TouchEnded;
      if (usable) {
        delta = f32(scale / lastScale - 1);
        lastScale = scale;
      }
      return delta;
    default:
      *phase = TouchCancelled;
      lastScale = 1;
      return 0;
  }
}

base::Str FirstNonFileUri(base::Str list) {
  for (int start = 0; list.s && start < list.len;) {
    int end = start;
    while (end < list.len && list.s[end] != '\n' && list.s[end] != '\r') end++;
    base::Str line(list.s + start, end - start);
    while (line.len > 0 && (line.s[0] == ' ' || line.s[0] == '\t')) {
      line.s++;
      line.len--;
    }
    while (line.len > 0 && (line.s[line.len - 1] == ' ' || line.s[line.len - 1] == '\t')) line.len--;
    int scheme = SchemeLength(line);
    bool file = scheme == 4 && base::StrEqI(base::Str(line.s, 4), "file");
    if (scheme > 0 && !file) return line;
    start = end + 1;
  }
  return base::Str();
}

}  // namespace vorn
