// The pen adapter: which tool a pointing device is (from its kind and the words of its name),
// and pen contacts turned into touch records. A contact starts only from an armed tip with the
// expected pointer id, and stays tracked only when an element captured its touch.

#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/touch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool IsWordChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

}  // namespace

bool HasWordNoCase(base::Str text, base::Str word) {
  if (!text.s || !word.s || word.len <= 0) return false;
  int i = 0;
  while (i < text.len) {
    while (i < text.len && !IsWordChar(text.s[i])) i++;
    int start = i;
    while (i < text.len && IsWordChar(text.s[i])) i++;
    if (i - start != word.len) continue;
    bool same = true;
    for (int k = 0; k < word.len && same; k++) same = Lower(text.s[start + k]) == word.s[k];
    if (same) return true;
  }
  return false;
}

PenTool PenToolOf(base::Str deviceName, bool isMouse, bool isPen) {
  if (isMouse) return PenToolNone;
  if (HasWordNoCase(deviceName, base::Str("eraser"))) return PenToolEraser;
  if (isPen || HasWordNoCase(deviceName, base::Str("stylus"))) return PenToolPen;
  return PenToolNone;
}

void PenContactTip(PenContact* contact, u32 touchId, bool eraser, u32 pointerId) {
  if (!contact) return;
  contact->tipArmed = true;
  contact->eraser = eraser;
  contact->touchId = touchId;
  contact->expectedPointer = pointerId;
}

bool PenContactCore(Window* w, PenContact* contact, u8 phase, u32 pointerId, f32 x, f32 y, Modifiers mods) {
  if (!w || !contact) return false;
  if (phase == TouchBegan) {
    bool armed = contact->tipArmed && contact->expectedPointer == pointerId;
    contact->tipArmed = false;
    if (!armed) return false;
  } else if (!contact->active) {
    return false;
  }
  TouchEvent t{};
  t.phase = phase;
  t.touchId = contact->touchId;
  t.x = x;
  t.y = y;
  t.stylus = true;
  t.eraser = contact->eraser;
  t.pen = true;
  t.modifiers = mods;
  PlatformInput in = InputTouch(t);
  WindowDispatchInput(w, &in);
  if (phase == TouchBegan) {
    contact->active = WindowTouchKept(w, contact->touchId);
    return contact->active;
  }
  if (TouchPhaseFinished(phase)) contact->active = false;
  return true;
}

}  // namespace vorn
