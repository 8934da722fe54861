#pragma once
// The loudness history of a dictation session in a 96-point strip: a row of pill-shaped bars
// scrolling in from the right, or, with `Liquid`, a rippling liquid surface. Primary-coloured
// while the session starts or listens, muted otherwise; it animates only then, and only when
// motion is not reduced.
//
//   SpeechWaveform::IntoEl ── theme colour ── bar block (history, scroll offset, metrics)
//       ── painter: PaintWaveform (SpeechWaveformBarRects)
//                 | PrepareLiquid (surface advanced, heights copied) ── PaintLiquid (fill, ribbon)

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/component/speech_level_meter.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct El;
struct PaintCtx;
}  // namespace vorn

namespace vorn::component {

struct SpeechState;

constexpr f32 kSpeechWaveformWidth = 96;
constexpr int kSpeechWaveformMaxBars = 260;

struct SpeechWaveform {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  Entity<SpeechState> state;
  UiSize size;
  bool liquid = false;
  Refinement refine;

  static SpeechWaveform* New(Ctx* ctx, Entity<SpeechState> state);
  SpeechWaveform* Liquid();
  SpeechWaveform* WithSize(UiSize s);
  SpeechWaveform* Refine(const Style& style, u32 mask);
  // The strip's height: the explicit size, else 12, 16, 20 or 24 from extra small to large.
  f32 Height() const;
  El* IntoEl();
};

// What the bar painter draws, in the frame arena.
struct SpeechWaveformBars {
  f32 levels[kLevelHistory];  // oldest first
  u32 count = 0;
  f32 offset = 0;  // 0, or minus the meter's lead while animating
  f32 barWidth = 0;
  f32 gap = 0;
  Rgba color{};
};

// What the liquid painter draws, in the frame arena; the prepare step fills the heights.
struct SpeechWaveformLiquid {
  Entity<SpeechState> state;
  bool animate = false;
  bool reducedMotion = false;
  f32 thickness = 2;
  Rgba color{0, 0, 0, 255};
  const f32* heights = nullptr;
  u32 heightCount = 0;
};

// The bars of a history in a box, newest at the right edge, shifted right by -offset steps; at
// most `capacity` are written. Returns their number.
int SpeechWaveformBarRects(Bounds box, const f32* levels, int count, f32 offset, f32 barWidth, f32 gap, Bounds* out,
                           int capacity);
void PaintWaveform(PaintCtx* pc, El* el, void* bars);
void PrepareLiquid(PaintCtx* pc, El* el, void* liquid);
void PaintLiquid(PaintCtx* pc, El* el, void* liquid);

}  // namespace vorn::component
