#pragma once
// Overlay scroll bars fade and slide in when an area scrolls or is hovered and out again later.
// Each window keeps one fade record per scroll id (looked up every frame by scrollbar painting,
// swept 240 frames after its last lookup); a record holds two channels, the opacity and the
// slide from the outer edge, each a from-to transition started at a time and lasting a duration.

#include "vorn/base/types.h"
#include "vorn/elements/el_records.h"
#include "vorn/paint/runtime_services.h"

namespace vorn {

struct App;
struct Window;

enum ScrollbarEntrance : u8 { ScrollbarEntranceFade = 0, ScrollbarEntranceSlide = 1 };

struct FadeChannel {
  f32 from = 0, to = 0;
  f64 start = 0;
  f32 duration = 0;
};
// A thumb-width transition runs on the same four values as a fade channel.
using ScalarTransition = FadeChannel;

struct ScrollFade {
  i32 id = 0;
  u64 lastFrame = 0;
  f32 offsetY = 0, offsetX = 0;  // kept up to date by scrollbar painting to notice scrolling
  f64 scrollTime = 0;
  u8 scrolled = 0;
  FadeChannel opacity;
  FadeChannel slide;
  u8 entrance = ScrollbarEntranceFade;
  ScalarTransition thumbWidth[2];  // vertical, horizontal
  bool thumbWidthSet[2] = {false, false};
};

struct ScrollFadeSample {
  f32 opacity = 0;
  f32 slide = 0;
  bool animating = false;
};

// The motion of a scrollbar mode: 2 s before hiding, 0.3 s in, 0.5 s out, 0.3 s thumb width;
// hovering slides the bar in only in hover mode. Reduced motion zeroes the three durations.
ScrollbarMotion ScrollbarMotionFor(ScrollbarMode mode, bool reduced);
ScrollbarMotion ScrollbarMotionFor(ScrollbarMode mode);

// The window's record for a scroll id, made on first lookup (with the offsets) and touched by
// every lookup. Valid until the window's list next changes. Without a window: a scratch record,
// fresh on every call.
ScrollFade* ScrollFadeFor(Window* w, int id, float offsetY, float offsetX);
// Starts or retargets a transition toward shown or hidden; a running transition toward the
// same end with the same entrance goes on untouched.
void VisibilitySetVisible(ScrollFade* fade, bool visible, ScrollbarEntrance entrance, float fadeIn, float fadeOut,
                          double now);
ScrollFadeSample VisibilitySample(const ScrollFade* fade, double now);
void ScrollbarVisibilitySet(Window* w, int id, bool visible, ScrollbarEntrance entrance, float fadeIn, float fadeOut,
                            double now);
ScrollFadeSample ScrollbarVisibilityAt(Window* w, int id, double now);
// How far outside its place a bar at this slide sits: slide 1 in place, 0 the whole distance.
float ScrollbarSlideOffset(float distance, float slide);

}  // namespace vorn
