#pragma once
// Keeping an input's soft-wrap map current with the least work: once per frame the text area
// hands it the wrap width and font; edits re-wrap only the lines they touched, a width change
// only the lines whose valid width range excludes it, and anything else rebuilds the map.
//
//   InputUpdateWrapMap ── WrapMapCatchUp / WrapMapReflowWidth / WrapMapRebuild
//     ── WrapMapReplaceLines ── WrapOneLine ── TextWrapperWrapItem ── WrapLineFragments

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/editor_view/measured_wrap.h"
#include "vorn/editor_view/text_services.h"

namespace vorn {

struct InputState;
struct PaintCtx;

struct WrapMonoEntry;

// The context of one upkeep pass, on the stack for the pass.
struct WrapMeasure {
  InputWrapMap* map = nullptr;
  PaintCtx* paint = nullptr;  // null when no window lends one: widths are estimated
  MeasuredWrapScratch scratch;
  base::Vec<int> row_starts;
  base::Vec<WrapBoundary> boundaries;
  // The fixed-pitch entry of the pass's font when it passed the test (tested once per pass).
  WrapMonoEntry* mono = nullptr;
  u8 mono_tested = 0;
  // Whether all-ASCII lines add up in this font: 0 not yet checked, 1 additive, 2 not.
  u8 additive_state = 0;
  // Prefix sums of the current line's character widths (entry i: the width before byte i, in
  // double precision so that no line is too long for them) and the offsets of its tabs.
  base::Vec<f64> prefix;
  base::Vec<int> tabs;
  // Set when some text of the pass took the shaped path.
  u8 shaped = 0;
};

void InputUpdateWrapMap(InputState* state, PaintCtx* paint, f32 width, f32 font_size, u16 font_weight);
// Wraps an input no view has laid out yet, at content_width - 10 (at least 1) with soft wrap on.
void InputPrewrap(InputState* state, PaintCtx* paint, f32 font_size, u16 font_weight, f32 content_width);
void WrapMapReflowWidth(InputState* state, PaintCtx* paint);
void WrapMapReplaceLines(InputState* state, WrapMeasure* measure, int line, int remove, int insert);
WidthRange WrapOneLine(InputState* state, WrapMeasure* measure, int line, base::Vec<int>* row_starts, f32* indent_x);

}  // namespace vorn
