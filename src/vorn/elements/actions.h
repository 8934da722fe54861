#pragma once
// Hashes shared by setters and input dispatch: action ids, key contexts, and the small
// click-resolution rules (box fill state, click from a release). The hash itself is
// vorn/base/hash.h.

#include <cstddef>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// FNV-1a 32 of a qualified action name ("ns::Name"); 0 and 1 become 1.
u32 ActionOf(base::Str name);

// Reserved action ids of key listeners.
u32 KeyDownAction();           // "vorn::KeyDown"
u32 CaptureKeyDownAction();    // "vorn::CaptureKeyDown"
u32 KeyUpAction();             // "vorn::KeyUp"
u32 ModifiersChangedAction();  // "vorn::ModifiersChanged"

// Ids of the built-in actions, each computed once.
namespace action {
u32 NoAction();         // "vorn::NoAction": a binding to it masks outer bindings of the same chord
u32 Quit();             // "vorn::Quit"
u32 ToggleInspector();  // "inspector::ToggleInspector"
}  // namespace action

// A parsed key context: up to four tags and four key=value pairs, all FNV-1a 32 hashes.
struct KeyContextRecord {
  u32 id;
  u32 tags[4];
  int tagCount;
  u32 keys[4];
  u32 values[4];
  int pairCount;
};
constexpr int kKeyContextMax = 128;

// The id of a context text, registering its parsed record the first time it is seen.
u32 KeyContextOf(base::Str s);
// The registered record of an id, or null.
const KeyContextRecord* KeyContextFind(u32 id);
int KeyContextCount();

int BoxFillFor(bool pressable, bool hoverable, int clickId, int pressedId, int hoveredId);
bool ClickFromRelease(bool pressed, int downId, u8 downButton, bool cancelled, int upId, u8 upButton);
bool ClickFromKeyRelease(bool armed, int downId, int upId, int key, bool repeat);

}  // namespace vorn
