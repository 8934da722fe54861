// Scroll bar fades. Showing fades in linearly while the bar slides in with an ease-out; hiding
// fades and slides out with an ease-in, both cubic. A transition interrupted part-way runs back
// in the same part of its duration, so a bar that flickers between shown and hidden never jumps.

#include "vorn/paint/scroll_fade.h"

#include <cmath>

#include "vorn/base/vec.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {

// Made by the first lookup and released by WindowScrollFadeFree. Records lie by value in the
// vector, so an append or a sweep may move them.
struct ScrollFadeList {
  base::Vec<ScrollFade> fades;
};

namespace {

constexpr u64 kFadeKeepFrames = 240;

// Shared by every lookup that has no list to store into. The next such lookup overwrites it, so
// nothing written to it lasts.
ScrollFade gScratch;

ScrollFade Fresh(int id, u64 frame, float offsetY, float offsetX) {
  ScrollFade f;
  f.id = id;
  f.lastFrame = frame;
  f.offsetY = offsetY;
  f.offsetX = offsetX;
  return f;
}

f32 Cube(f32 t) { return t * t * t; }

}  // namespace

ScrollbarMotion ScrollbarMotionFor(ScrollbarMode mode, bool reduced) {
  ScrollbarMotion m;
  // The delay stays at 2 s under reduced motion: a bar lingers as long as before, then goes at
  // once.
  m.hideDelay = 2;
  m.fadeIn = reduced ? 0 : 0.3f;
  m.fadeOut = reduced ? 0 : 0.5f;
  m.widthDuration = reduced ? 0 : 0.3f;
  m.scrollEntrance = ScrollbarEntranceFade;
  m.hoverEntrance = mode == ScrollbarHover ? ScrollbarEntranceSlide : ScrollbarEntranceFade;
  return m;
}

ScrollbarMotion ScrollbarMotionFor(ScrollbarMode mode) { return ScrollbarMotionFor(mode, MotionReduced(nullptr)); }

ScrollFade* ScrollFadeFor(Window* w, int id, float offsetY, float offsetX) {
  if (!w) {
    gScratch = Fresh(id, 0, offsetY, offsetX);
    return &gScratch;
  }
  if (!w->scrollFades) w->scrollFades = new (std::nothrow) ScrollFadeList();
  if (!w->scrollFades) {
    gScratch = Fresh(id, w->frame, offsetY, offsetX);
    return &gScratch;
  }
  base::Vec<ScrollFade>& v = w->scrollFades->fades;
  for (int i = 0; i < v.len; i++) {
    if (v[i].id != id) continue;
    // This stamp is what keeps the record from the sweep. The stored offsets stay as they were, so
    // the painter can still compare them and notice a scroll.
    v[i].lastFrame = w->frame;
    return &v[i];
  }
  if (!v.Append(Fresh(id, w->frame, offsetY, offsetX))) {
    gScratch = Fresh(id, w->frame, offsetY, offsetX);
    return &gScratch;
  }
  return &v[v.len - 1];
}

void VisibilitySetVisible(ScrollFade* fade, bool visible, ScrollbarEntrance entrance, float fadeIn, float fadeOut,
                          double now) {
  if (!fade) return;
  f32 target = visible ? 1.f : 0.f;
  f32 d = visible ? fadeIn : fadeOut;
  // Written this way so that a NaN duration also settles at once. Equal ends make the sample
  // report no animation.
  if (!(d > 0)) {
    fade->opacity = FadeChannel{target, target, now, 0};
    fade->slide = FadeChannel{target, target, now, 0};
    fade->entrance = entrance;
    return;
  }
  // Painting asks for this each frame; restarting here would move the start time along and the
  // fade would not finish.
  if (fade->opacity.to == target && fade->slide.to == target && fade->entrance == entrance) return;
  ScrollFadeSample s = VisibilitySample(fade, now);
  f32 slideFrom = visible && entrance == ScrollbarEntranceFade ? 1.f : s.slide;
  // The duration shrinks to the distance left. Halfway through a hide, opacity is 1 - 0.5³ =
  // 0.875, so showing again covers 0.125 and takes 0.3 * 0.125 = 0.0375 s.
  f32 span = std::fmax(std::fabs(target - s.opacity), std::fabs(target - slideFrom));
  fade->opacity = FadeChannel{s.opacity, target, now, d * span};
  fade->slide = FadeChannel{slideFrom, target, now, d * span};
  fade->entrance = entrance;
}

ScrollFadeSample VisibilitySample(const ScrollFade* fade, double now) {
  ScrollFadeSample out;
  if (!fade) return out;
  const FadeChannel& o = fade->opacity;
  const FadeChannel& s = fade->slide;
  // Either channel decides the direction for both, because a fade-only entrance holds the slide at
  // 1 while the opacity climbs.
  bool rising = o.from < o.to || s.from < s.to;
  f64 t = o.duration > 0 ? (now - o.start) / o.duration : 1;
  if (o.from == o.to || !(o.duration > 0) || t >= 1) {
    out.opacity = o.to;
  } else {
    // A time before the start counts as the start, so the value cannot run past its `from` end.
    f32 tc = f32(t < 0 ? 0 : t);
    out.opacity = o.from + (o.to - o.from) * (rising ? tc : Cube(tc));
    out.animating = true;
  }
  f64 g = s.duration > 0 ? (now - s.start) / s.duration : 1;
  if (s.from != s.to && s.duration > 0 && g < 1) {
    f32 gc = f32(g < 0 ? 0 : g);
    out.slide = s.from + (s.to - s.from) * (rising ? 1 - Cube(1 - gc) : Cube(gc));
    out.animating = true;
  } else {
    out.slide = s.to;
  }
  return out;
}

void ScrollbarVisibilitySet(Window* w, int id, bool visible, ScrollbarEntrance entrance, float fadeIn, float fadeOut,
                            double now) {
  VisibilitySetVisible(ScrollFadeFor(w, id, 0, 0), visible, entrance, fadeIn, fadeOut, now);
}

ScrollFadeSample ScrollbarVisibilityAt(Window* w, int id, double now) {
  // A record made by this lookup samples as hidden and still.
  return VisibilitySample(ScrollFadeFor(w, id, 0, 0), now);
}

float ScrollbarSlideOffset(float distance, float slide) {
  if (slide < 0) return distance;
  return distance * (1 - std::fmin(slide, 1.f));
}

void WindowScrollFadeSweep(Window* w) {
  if (!w || !w->scrollFades) return;
  base::Vec<ScrollFade>& v = w->scrollFades->fades;
  int kept = 0;
  for (int i = 0; i < v.len; i++) {
    // The addition stands on the left because subtracting 240 from an early unsigned frame number
    // would wrap. A record last looked up in frame 100 survives frame 340 and goes in frame 341.
    if (v[i].lastFrame + kFadeKeepFrames >= w->frame) v[kept++] = v[i];
  }
  v.len = kept;
}

void WindowScrollFadeFree(Window* w) {
  if (!w || !w->scrollFades) return;
  w->scrollFades->fades.Free();
  delete w->scrollFades;
  // Nulling the pointer makes a second call harmless and lets a later lookup start a new list.
  w->scrollFades = nullptr;
}

}  // namespace vorn
