// Replaying span texts. The backend has no span drawing of its own, so each piece of the text
// (the gaps between spans in the base colour, each span in its own) draws the whole layout in the
// piece's colour clipped to the piece's range rectangles. Spans are sorted and do not overlap.

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace scene {

namespace {

constexpr int kRectsFirst = 32;

void DrawPiece(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, int start, int end, Rgba color,
               base::Vec<Bounds>* rects) {
  if (start >= end) return;
  int capacity = kRectsFirst, count = 0;
  // A full array may have cut the list short: retry with twice the room, up to a rectangle a byte.
  for (;;) {
    if (!rects->Resize(capacity)) return;
    count = TextLayoutRangeRects(layout, text, start, end, rects->els, capacity);
    if (count < capacity || capacity >= end - start) break;
    capacity *= 2;
  }
  for (int i = 0; i < count; i++) {
    const Bounds& r = (*rects)[i];
    PaintBackendCanvasPushClip(ctx, x + r.x, y + r.y, r.w, r.h);
    PaintBackendTextLayoutDraw(ctx, layout, x, y, color, false, 0);
    PaintBackendCanvasPopClip(ctx);
  }
}

}  // namespace

void ReplaySpans(PaintCtx* ctx, const Prim& p, const SpanRecord& spans) {
  auto* layout = static_cast<TextLayout*>(p.ref);
  if (!layout) return;
  base::Str text(spans.text, spans.textLen);
  f32 x = p.v[0], y = p.v[1];
  base::Vec<Bounds> rects;
  int d = 0;
  for (int i = 0; i < spans.spanCount; i++) {
    const SceneSpan& span = spans.spans[i];
    int start = std::clamp(span.start, d, spans.textLen), end = std::clamp(span.end, start, spans.textLen);
    DrawPiece(ctx, layout, text, x, y, d, start, p.color, &rects);
    DrawPiece(ctx, layout, text, x, y, start, end, span.color, &rects);
    d = end;
  }
  DrawPiece(ctx, layout, text, x, y, d, spans.textLen, p.color, &rects);
}

}  // namespace scene
}  // namespace vorn
