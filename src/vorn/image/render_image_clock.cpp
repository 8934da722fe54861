// Animation clocks of multi-frame images: 64 slots keyed by image generation, each holding when
// the current frame started and which frame that is. Main thread only. A long pause skips at most
// two full cycles per call; the rest stays in the clock and is caught up on later calls.

#include "vorn/base/kit_clock.h"
#include "vorn/image/render_image.h"

namespace vorn {

namespace {

struct AnimationClock {
  u64 key = 0;    // image generation; 0 = free
  f64 start = 0;  // when the current frame began, seconds; 0 = not started
  u32 frame = 0;
};

constexpr int kAnimationClockCount = 64;
AnimationClock gAnimationClocks[kAnimationClockCount];

AnimationClock* ClockFor(u64 generation) {
  AnimationClock* free = nullptr;
  for (AnimationClock& c : gAnimationClocks) {
    if (c.key == generation) return &c;
    if (!free && c.key == 0) free = &c;
  }
  AnimationClock* c = free ? free : &gAnimationClocks[generation & (kAnimationClockCount - 1)];
  *c = AnimationClock{generation, 0, 0};
  return c;
}

f64 FrameSeconds(const RenderImage* image, u32 frame) {
  i32 ms = image->frames[(int)frame].durationMs;
  return (ms < 1 ? 100 : ms) / 1000.0;
}

}  // namespace

int ImageFrameIndex(RenderImage* image, bool reducedMotion, bool* animating) {
  if (animating) *animating = false;
  if (!image || image->frames.len < 2) return 0;
  u32 count = (u32)image->frames.len;
  AnimationClock* c = ClockFor(image->generation);
  if (c->frame >= count) c->frame = 0;
  if (reducedMotion) {
    c->start = 0;
    return (int)c->frame;
  }
  if (animating) *animating = true;
  f64 now = TimeNow();
  if (c->start <= 0) {
    c->start = now;
    return (int)c->frame;
  }
  f64 elapsed = now - c->start;
  for (u32 step = 0; step < 2 * count; step++) {
    f64 d = FrameSeconds(image, c->frame);
    if (elapsed < d) break;
    c->start += d;
    c->frame = (c->frame + 1) % count;
    elapsed -= d;
  }
  return (int)c->frame;
}

void AnimationClocksClear() {
  for (AnimationClock& c : gAnimationClocks) c = AnimationClock{};
}

}  // namespace vorn
