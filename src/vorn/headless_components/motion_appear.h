#pragma once
// One-shot appear animations keyed per element, the effect transition built on them, the height
// reveal of collapsible content, and the drag auto-scroll speed. Keys come from MotionName (the
// Ctx's element id path continued with a name); the per-window records live in the window's
// motion store and are released after a frame that does not use them.
//   EffectTransition::Apply ── MotionName ── MotionAppear ── slot (start time) ── MotionWantsFrame
//   MotionReveal::New ── MotionRevealStateOf ── content laid out into the state ── next frame

#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/easing.h"
#include "vorn/runtime/app.h"

namespace vorn {

// FNV-1a of the Ctx's id-path hash continued with '/' and the name's bytes (705468254 starts it
// for a null Ctx or an id path of 0); not masked.
u32 MotionName(Ctx* ctx, base::Str name);

// The progress 0 ... 1 of an appear animation under the key, started on the first frame that asks
// and eased with ease (none: linear); 1 at once without a window or with a duration of 0 or less.
float MotionAppear(Ctx* ctx, u32 key, float durationMs, EaseFn ease);

// The per-window reveal record of an element (made zeroed on first use, kept while used).
struct MotionRevealState {
  Bounds bounds;          // the content's laid-out bounds, written by layout
  float knownHeight = 0;  // the last positive content height seen
  bool heightKnown = false;
};
// Null without a window.
MotionRevealState* MotionRevealStateOf(Ctx* ctx, base::Str id);

// Properties an element moves from one value to another while it appears, in the frame arena.
struct EffectTransition {
  enum EffectKind : u32 { SlideYKind = 0, SlideXKind = 1, FadeKind = 2, WidthKind = 3, HeightKind = 4 };
  struct Effect {
    EffectKind kind;
    float from, to;
    Effect* next;
  };

  float durationMs = 0;  // never negative
  Ctx* ctx = nullptr;
  EaseFn ease = &EaseOutCubic;
  Effect* first = nullptr;
  Effect* last = nullptr;

  // Null for a null Ctx or one without a frame arena.
  static EffectTransition* New(Ctx* ctx, float durationMs);
  // Null restores EaseOutCubic.
  EffectTransition* Ease(EaseFn fn);
  EffectTransition* Add(EffectKind kind, float from, float to);
  EffectTransition* SlideY(float from, float to) { return Add(SlideYKind, from, to); }
  EffectTransition* SlideX(float from, float to) { return Add(SlideXKind, from, to); }
  EffectTransition* Fade(float from, float to) { return Add(FadeKind, from, to); }
  EffectTransition* Width(float from, float to) { return Add(WidthKind, from, to); }
  EffectTransition* Height(float from, float to) { return Add(HeightKind, from, to); }
  // Sets the element's properties for this frame's progress of the appear animation of id, in the
  // order the effects were added (a later effect of a kind wins). Returns el.
  El* Apply(El* el, base::Str id);
};

struct MotionReveal {
  // A full-width container, clipped vertically, that shows progress (0 ... 1) times the content's
  // height once the content has been measured; before that it shows nothing at progress 0 and
  // the whole content otherwise.
  static El* New(Ctx* ctx, base::Str id, float progress, El* content);
};

// The vertical step (points per tick, positive downwards) for a drag near the viewport's top or
// bottom edge: 12 at the inner edge of a 16-point band, growing to 64 at 96 points past it. False
// (nothing written) outside the bands or for a null output.
bool AutoScrollComputeDelta(float pointerY, Bounds viewport, float* out);

}  // namespace vorn
