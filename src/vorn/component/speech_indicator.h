#pragma once
// The small live level display of a dictation session: four rounded bars that follow the voice
// with a gentle wobble while the speaker is quiet, giving way to a stop square while the pointer
// is over it. The speech button shows it while listening; it can stand anywhere else too.
//
//   SpeechIndicator::IntoEl ── heights: still (reduced motion) | history at the playhead
//       ── root (group) ── bar layer ── painter (PaintIndicator: SpeechIndicatorBarRects)
//                      └─ icon layer (shown while the group is hovered) ── square icon

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

struct SpeechState;

// The bar heights under reduced motion.
constexpr f32 kSpeechIndicatorStill[4] = {0.4f, 0.7f, 0.55f, 0.35f};

struct SpeechIndicator {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<SpeechState> state;
  UiSize size;

  static SpeechIndicator* New(Ctx* ctx, Entity<SpeechState> state);
  SpeechIndicator* WithSize(UiSize s);
  El* IntoEl();
};

// The four bar heights (0..1) for a level history (oldest first) read at the playhead, `lead`
// windows behind the newest; all 0 for an empty history or an unset clock.
void SpeechIndicatorBarHeights(const f32* levels, int count, u64 windows, bool clockSet, f32 lead, f32 out[4]);
// The bars of four heights in a box: a centred group, each bar vertically centred; null heights
// draw the shortest bars.
void SpeechIndicatorBarRects(Bounds box, const f32* heights, Bounds out[4]);
// Paint hook of the indicator's painter; `heights` points at four floats.
void PaintIndicator(PaintCtx* pc, El* el, void* heights);

}  // namespace vorn::component
