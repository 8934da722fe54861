// The input-level hit test. Document y is taken at the scroll offset the last frame painted with,
// so a point means what the user saw; the gutter's columns and rows come from that frame's
// underlay, text offsets from the position lookup corrected to the painted scroll.

#include "vorn/editor_view/input_hit.h"

#include <algorithm>

#include "vorn/editor_view/display_rows.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/last_paint.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {

namespace {

bool Inside(const Bounds& b, base::PointF p) { return p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h; }

// The completion's first row and its row count (0 rows without a multi-line ghost text).
void CompletionRows(const InputState* s, int* row, int* rows) {
  const InlineCompletion& ic = s->inlineCompletion;
  *rows = std::max(ic.ghostRows, 0);
  Selection r;
  *row = InputBufferLineDisplayRows(InputDisplayMap(s), ic.ghostLine, &r) ? r.end : ic.ghostLine + 1;
}

// Step 3: the completion band, else the spacer band under the document y.
void Bands(const InputState* s, f64 docY, f32 lh, bool* onCompletion, InputHit* out) {
  int r = 0, k = 0;
  CompletionRows(s, &r, &k);
  *onCompletion = k > 0 && docY >= f64(lh) * r && docY < f64(lh) * (r + k);
  if (*onCompletion || !s->spacers || s->spacers->total_rows <= 0 || docY < 0) return;
  f64 ghost = std::min(std::max(docY - f64(lh) * r, 0.0), f64(lh) * k);
  int row = int((docY - ghost) / lh);
  InputDisplayMapRef map = InputDisplayMap(s);
  if (row >= InputDisplayRowCount(map) || !InputIsSpacerRow(map, row)) return;
  out->spacer = 1;
  if (const SpacerRun* run = SpacerRunAtRow(s, row)) out->line = run->line;
}

// The line of a byte offset, by binary search over the line starts.
int LineOfOffset(const InputState* s, int offset) {
  InputLineStartsTable t = InputLineStarts(const_cast<InputState*>(s));
  return t.count > 0 ? InputLineStartsLineOf(t, offset) : 0;
}

// Step 4: the gutter column under gx and the line of the painted row under y.
void GutterHit(const InputState* s, const InputLastPaint* lp, const EditorUnderlay* u, base::PointF p, bool band,
               InputHit* out) {
  f32 gx = p.x - u->gutter_x;
  for (int id = 0; id < 4; id++) {
    if (gx >= u->column_x[id] && gx < u->column_x[id] + u->column_width[id]) {
      out->gutter_column = u8(id), out->in_column = 1;
      break;
    }
  }
  out->in_gutter = 1;
  out->offset = -1;
  if (band) return;
  out->line = -1;
  f32 lh = lp->rows.line_height > 0 ? lp->rows.line_height : s->lineHeight;
  for (int i = 0; i < lp->rows.row_count; i++) {
    const RangeDecorationRow& row = lp->rows.rows[i];
    if (row.el && p.y >= row.el->bounds.y && p.y < row.el->bounds.y + lh) {
      out->line = LineOfOffset(s, row.line_start);
      return;
    }
  }
}

}  // namespace

bool InputHitTest(const InputState* s, Window* window, base::PointF p, InputHit* out) {
  if (!s || !window || !out) return false;
  *out = InputHit{};
  f32 lh = s->lineHeight;
  if (!(lh > 0) || !Inside(s->screenBounds, p)) return false;
  const InputLastPaint* lp = nullptr;
  if (s->lastPaint && !window->inFrame && s->lastPaintFrame + 1 == window->frame) {
    if (s->lastPaint->text_version != s->version) return false;
    lp = s->lastPaint;
  }
  const EditorUnderlay* u = lp ? lp->underlay : nullptr;
  if (!lp && InputIsMultiLine(s) && (s->text.len > 0 || !(s->columnBounds.h > 0))) return false;
  f64 painted = u ? u->painted_scroll_y : s->scrollOffsetY;
  f64 docY = painted + p.y - s->screenBounds.y;
  bool band = false;
  Bands(s, docY, lh, &band, out);
  band = band || out->spacer;
  if (u && u->gutter_rect[2] > 0) {
    Bounds g{u->gutter_rect[0], u->gutter_rect[1], u->gutter_rect[2], u->gutter_rect[3]};
    if (Inside(g, p)) {
      GutterHit(s, lp, u, p, band, out);
      return true;
    }
  }
  f32 y = f32(p.y + (painted - s->scrollOffsetY));
  int offset = InputIndexForPosition(s, &window->paint, p.x, y, nullptr, nullptr);
  base::Str text = InputValue(s);
  offset = Utf8ClipLeft(text, std::clamp(offset, 0, text.len));
  out->offset = offset;
  out->line = LineOfOffset(s, offset);
  out->in_gutter = 0, out->gutter_column = 1, out->in_column = 0;
  return true;
}

}  // namespace vorn
