// Records a text with one coloured span for the span replay test.

#include "vorn/elements/el_records.h"
#include "vorn/paint/scene.h"

namespace vorn {

bool RecordOneSpan(PaintCtx* ctx, TextLayout* layout, base::Str text, int start, int end, Rgba spanColor, Rgba base) {
  TextSpan span;
  span.start = start;
  span.end = end;
  span.color = spanColor;
  return scene::RecTextDrawSpans(ctx, layout, text, 0, 0, base, &span, 1);
}

}  // namespace vorn
