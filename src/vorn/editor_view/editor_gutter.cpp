// The gutter's geometry, cells and mark bars. Columns are listed from the text outward (the state's
// gutter order), so with the gutter on the left they run right to left: the chevrons sit next to
// the text and the numbers stay flush toward it; on the right they run left to right.

#include "vorn/editor_view/editor_gutter.h"

#include <algorithm>
#include <cstdio>

#include "vorn/editor_view/decoration_marks.h"
#include "vorn/editor_view/display_geometry.h"
#include "vorn/editor_view/editor_underlay.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/editor_view/line_decorations.h"
#include "vorn/editor_view/line_number_lane.h"
#include "vorn/editor_view/mark_layout.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn {

namespace {

// Without line numbers the digit count is 0, yet a custom gutter_measure still runs, so it can
// claim width of its own. The result becomes g.numbers, which every number cell passes on to its
// renderer.
EditorLineNumberLayout GtNumbers(Ctx* ctx, const InputState* s, const InputRenderRecord& r, bool lineNumbers) {
  const InputEditorStyle& st = r.style;
  u16 bits = InputLineNumberFontBits(s->measureFontBits, st);
  int digits = lineNumbers ? InputLineNumberLen(InputLinesLen(s)) : 0;
  if (st.gutter_measure) return st.gutter_measure(ctx, st.gutter_user, digits, r.font_size, bits, r.line_height);
  EditorLineNumberLayout l;
  l.width = InputMeasureLineNumberLane(ctx, digits, r.font_size, bits);
  l.font_size = r.font_size;
  l.font_bits = bits;
  return l;
}

// The text is copied into the arena because buf dies on return. Prefix and number together must
// fit in 31 characters, since n is used as the length: "gutter-" with the longest int takes 18.
base::Str GtId(base::Arena* arena, const char* prefix, int line) {
  char buf[32];
  int n = std::snprintf(buf, sizeof buf, "%s%d", prefix, line);
  return n > 0 ? base::StrDup(arena, base::Str(buf, n)) : base::Str();
}

// The chevron column's cell: a fold candidate records where its cell was painted for the fold
// hit test, and shows its button while the gutter is hovered, on the active line or when folded.
El* GtFoldCell(Ctx* ctx, InputState* s, const EditorGutterGeometry& g, const InputRenderRecord& r, int line,
               bool active) {
  f32 lh = r.line_height;
  El* cell = Div(ctx->arena)->W(kEditorFoldColumn)->H(lh)->Shrink0()->Flex()->ItemsCenter()->JustifyCenter();
  // A line that can't fold still gets a cell of full column width, so the columns beside it line
  // up from row to row.
  if (!FoldMapIsCandidate(&s->foldMap, line)) return cell;
  // The list's room was reserved for every candidate: its entries never move while painting
  // writes into them.
  if (s->foldIcons.len < s->foldIcons.cap) {
    // The rectangle starts empty and is filled through FoldHitBounds when the cell paints. With
    // the list full, the cell is still built but gets no hit entry.
    s->foldIcons.Append(FoldHitRect{line, 0, 0, 0, 0});
    cell->BoundsOut(FoldHitBounds(&s->foldIcons.Last()));
  }
  bool folded = FoldMapIsFolded(&s->foldMap, line);
  // This return comes after the hit entry is added, so a candidate whose chevron is hidden is
  // still recorded for the hit test.
  if (!g.hover && !active && !folded) return cell;
  Rgba muted = r.style.placeholder_color;
  Rgba hover = muted;
  // The hover background is the placeholder color at a quarter of its alpha: 200 becomes 50.
  hover.a = u8(hover.a / 4);
  El* icon = IconEl(ctx->arena, folded ? IconChevronRight : IconChevronDown, kEditorFoldButton)->Fg(muted);
  El* button = Div(ctx->arena)->W(kEditorFoldButton)->H(kEditorFoldButton)->Radius(4)->Flex()->ItemsCenter();
  button->JustifyCenter()->PathClick(ElementIdNamed(ctx->arena, base::Str("fold"), u64(line)));
  button->HoverBg(BackgroundSolidOf(hover))->Cursor(CursorPointingHand);
  return cell->Child(button->Child(icon));
}

El* GtNumberCell(Ctx* ctx, const EditorGutterGeometry& g, const InputRenderRecord& r, int line, bool active) {
  f32 lh = r.line_height;
  El* cell = Div(ctx->arena)->W(g.column_width[kGutterNumbers])->H(lh)->Shrink0();
  if (!g.on_right) cell->Flex()->JustifyEnd();
  // Lines count from 0 here and from 1 on screen; widening before the addition keeps the largest
  // int from overflowing.
  i32 n = InputDisplayedLineNumber(i64(line) + 1);
  const InputEditorStyle& st = r.style;
  El* number = st.line_number_renderer ? st.line_number_renderer(ctx, st.gutter_user, n, active, g.numbers, lh)
                                       : InputRenderLineNumber(ctx, n, st.text_color, g.numbers, lh);
  // A custom renderer may return null; the empty cell then still holds the column's width.
  return number ? cell->Child(number) : cell;
}

}  // namespace

// Must run before the hover test and the cells, which read its result. A null state gives zero
// width, for which EditorGutterCell returns null.
EditorGutterGeometry EditorGutterMeasure(Ctx* ctx, InputState* s, const InputRenderRecord& r, bool lineNumbers) {
  EditorGutterGeometry g;
  if (!s) return g;
  bool code = s->layoutMode.kind == LayoutModeCodeEditor;
  g.on_right = s->gutterOnRight;
  g.line_numbers = lineNumbers;
  g.folding = code && LayoutModeIsFolding(s->layoutMode);
  g.numbers = GtNumbers(ctx, s, r, lineNumbers);
  g.column_width[kGutterFolds] = g.folding ? kEditorFoldColumn : 0;
  g.column_width[kGutterNumbers] = lineNumbers || r.style.gutter_measure ? std::max(g.numbers.width, 0.0f) : 0;
  // At a line height of 20 the icon column is (0.6 + 0.2) × 20 = 16 wide.
  g.column_width[kGutterIcons] =
      lineNumbers && InputHasLineDecorationIcons(s) ? (kEditorIconShare + kEditorIconGap) * r.line_height : 0;
  g.column_width[kGutterMarks] = InputGutterStripWidth(s);
  g.padding = lineNumbers || code ? g.numbers.padding : 0;
  // The order lists columns from the text outward; slots run left to right.
  for (int i = 0; i < 4; i++) {
    // An entry outside 0 to 3 falls back to its own index, which keeps the array accesses below in
    // range.
    u8 column = s->gutterOrder[i] < 4 ? s->gutterOrder[i] : u8(i);
    // With the order 0, 1, 2, 3 a left gutter gets the slots marks, icons, numbers, folds; a right
    // gutter keeps the order as listed.
    g.slot_column[g.on_right ? i : 3 - i] = column;
  }
  f32 x = 0;
  for (int slot = 0; slot < 4; slot++) {
    u8 column = g.slot_column[slot];
    // Each column starts where the previous slots end. On the left, with marks 0, icons 16,
    // numbers 30 and folds 18 wide, numbers start at 16, folds at 46, and the width is 64, without
    // the padding.
    g.column_x[column] = x;
    x += g.column_width[column];
  }
  g.width = x;
  s->gutterWidth = g.width;
  return g;
}

// Uses bounds from an earlier paint, so nothing counts as hovered until the gutter has a painted
// width. The vertical extent comes from columnBounds, because gutterBounds may be just the first
// line's cell, one row high.
void EditorGutterHover(Ctx* ctx, const InputState* s, EditorGutterGeometry* g) {
  g->hover = false;
  if (!g->folding || !ctx->window || !(s->gutterBounds.w > 0)) return;
  const Window* w = ctx->window;
  f32 px = w->pointerX, py = w->pointerY;
  const Bounds& band = s->columnBounds;
  g->hover =
      px >= s->gutterBounds.x && px < s->gutterBounds.x + s->gutterBounds.w && py >= band.y && py < band.y + band.h;
}

El* EditorGutterCell(Ctx* ctx, InputState* s, const EditorGutterGeometry& g, const InputRenderRecord& r, int line,
                     bool active, EditorUnderlay* u, bool firstLine) {
  if (!(g.width > 0)) return nullptr;
  f32 lh = r.line_height;
  El* cell = Div(ctx->arena)->Flex()->FlexRow()->ItemsCenter()->H(lh)->Shrink0();
  if (g.folding) cell->PathClick(GtId(ctx->arena, "gutter-", line));
  for (int slot = 0; slot < 4; slot++) {
    u8 column = g.slot_column[slot];
    f32 w = g.column_width[column];
    // Columns without width add no child; icon and mark columns add a blank spacer, so the slots
    // after them stay in place.
    if (!(w > 0)) continue;
    if (column == kGutterFolds) cell->Child(GtFoldCell(ctx, s, g, r, line, active));
    else if (column == kGutterNumbers) cell->Child(GtNumberCell(ctx, g, r, line, active));
    else cell->Child(Div(ctx->arena)->W(w)->H(lh)->Shrink0());
  }
  if (u) u->gutter_cells.Append(ctx->arena, cell);
  else if (firstLine) cell->BoundsOut(&s->gutterBounds);
  return cell;
}

// Lays the marks out twice: a first call without a buffer counts them, a second fills an arena
// array of that size.
void EditorGutterMarks(Ctx* ctx, InputState* s, El* root, EditorUnderlay* u, f32 lh, f32 viewport) {
  if (!(InputGutterStripWidth(s) > 0) || !(lh > 0)) return;
  f64 top = s->scrollOffsetY - s->scrollOrigin;
  f32 view = viewport > 0 ? viewport : ctx->window ? WindowSize(ctx->window).height : -1;
  if (!(view > 0)) view = -1;
  // Rows are laid out relative to the scroll origin, so the document's top lies at its negative.
  // With offset 1000, origin 900 and a view of 300, origin is -900 and the clip runs from 100 to
  // 400.
  f64 origin = -s->scrollOrigin;
  // With no usable height from the viewport or the window, the bottom is put one above the top,
  // giving an inverted range.
  f64 clipBottom = view > 0 ? top + view : top - 1;
  int n = InputLayoutGutterMarks(s, 0, origin, lh, top, clipBottom, nullptr, 0);
  if (n <= 0) return;
  auto* marks = static_cast<GutterMark*>(ctx->arena->Push(sizeof(GutterMark) * size_t(n), alignof(GutterMark), true));
  if (!marks) return;
  // The smaller count keeps the loop inside the array even if the second call reports more marks
  // than the first.
  n = std::min(n, InputLayoutGutterMarks(s, 0, origin, lh, top, clipBottom, marks, n));
  f32 width = s->gutterMarkWidth;
  for (int i = 0; i < n; i++) {
    const GutterMark& m = marks[i];
    El* bar = Div(ctx->arena)->Absolute()->Left(m.x)->Top(m.y)->W(width)->H(m.height)->Bg(BackgroundSolidOf(m.color));
    if (m.boundary && width > 0) bar->Radius(width / 2);
    root->Child(bar);
    if (u) u->mark_elements.Append(ctx->arena, bar);
  }
}

}  // namespace vorn
