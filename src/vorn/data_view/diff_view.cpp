// The diff viewer element: the builder's options, the root with its key context, focus and
// listeners, the row list with fixed or measured heights, and the horizontal range that the code
// columns scroll through together. Everything built here lives in the frame arena; what must
// last (heights, offsets, painted runs) is written into the state.

#include "vorn/data_view/diff_view.h"

#include <algorithm>
#include <cmath>

#include "vorn/component/translations.h"
#include "vorn/component/virtual_list.h"
#include "vorn/data_view/diff.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/layout_pass/layout_cache.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_layout.h"
#include "vorn/text/text_measure.h"
#include "vorn/text/window_selection.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// --- Shared helpers ---

Rgba DiffToken(const Ctx* ctx, const char* key) {
  const Theme* t = ThemeNow(ctx ? ctx->app : nullptr);
  const Rgba* c = t ? ThemeColorAt(t, ThemeColorIndex(base::Str(key))) : nullptr;
  // Black stands in when there is no theme or the theme yields no colour for the key.
  return c ? *c : RgbaBlack();
}

Rgba DiffAlpha(Rgba c, int alpha) {
  // Clamping comes before the narrowing to a byte, where 256 would otherwise wrap to 0.
  c.a = u8(std::clamp(alpha, 0, 255));
  return c;
}

Rgba DiffAlphaTimes(Rgba c, float factor) {
  // The product is cut to a whole number, so alpha 255 at factor 0.5 becomes 127; factors above 1
  // stop at 255.
  c.a = u8(std::clamp(int(float(c.a) * factor), 0, 255));
  return c;
}

float DiffFontSize(const Ctx* ctx) {
  const Theme* t = ctx && ctx->app ? ThemeNow(ctx->app) : nullptr;
  // The result is always above 0, which lets a `code_font_size` of 0 in the state mean that the
  // code width must be measured.
  return t && t->font_size > 0 ? t->font_size : 16;
}

// Tells whether one source line lies in the state's line selection. The path is compared first
// because line numbers repeat from file to file.
bool DiffLineSelected(const DiffState* s, const DiffFile* f, DiffSide side, u64 number) {
  if (!s->line_selection || !DiffPathEq(s->selection.path, f->path)) return false;
  const DiffLineRange& r = s->selection;
  if (r.side == r.end_side) {
    // Within one side the ends may come in either order, so 9 to 4 selects the same lines as 4 to
    // 9.
    return r.side == side && number >= std::min(r.line, r.end_line) && number <= std::max(r.line, r.end_line);
  }
  // Across sides the range runs from its start to the end of that side, and from the top of the
  // other side to its end line. Original 10 to modified 4 takes original lines from 10 on and
  // modified lines up to 4.
  return (side == r.side && number >= r.line) || (side == r.end_side && number <= r.end_line);
}

// Maps a byte offset in the source line to one in its display text, where each tab is widened to
// `width` places. Only the last tab before the offset matters, since its display position already
// includes the widening of earlier ones.
int DiffDisplayOffset(const DiffFile* f, DiffSide side, int line, int offset) {
  const DiffFileSide& sd = f->Side(side);
  const DiffSourceLine& l = sd.lines.els[line];
  int k = 0;
  while (k < l.tab_count && sd.tabs.els[l.first_tab + k].source < offset) k++;
  if (k == 0) return offset;
  const DiffDisplayTab& t = sd.tabs.els[l.first_tab + k - 1];
  // The tab's one source byte gives way to `width` display places, hence the minus 1. With a tab
  // at source 0, display 0 and width 4, offset 1 becomes 4 and offset 3 becomes 6.
  return offset + t.display + t.width - t.source - 1;
}

// The way back from DiffDisplayOffset, from a display offset to a source offset; values outside
// the line are clamped to its ends first.
int SourceOff(const DiffFile* f, DiffSide side, int line, int display) {
  const DiffFileSide& sd = f->Side(side);
  const DiffSourceLine& l = sd.lines.els[line];
  int d = std::clamp(display, 0, l.display.len);
  int k = 0;
  while (k < l.tab_count && sd.tabs.els[l.first_tab + k].display <= d) k++;
  if (k == 0) return d;
  const DiffDisplayTab& t = sd.tabs.els[l.first_tab + k - 1];
  // Inside a tab's spaces the character is the tab itself.
  return d >= t.display + t.width ? t.source + d - (t.display + t.width) + 1 : t.source;
}

void DiffReleaseCodeRuns(DiffState* s) {
  for (DiffCodeRunGeometry& r : s->code_runs) {
    // Each run holds one counted reference, so it must be given back before Clear forgets the
    // pointer.
    if (r.layout) TextLayoutRelease(r.layout);
  }
  s->code_runs.Clear();
}

// --- Builder ---

Diff* Diff::New(Ctx* ctx, Entity<DiffState> state) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  Diff* d = base::ArenaNew<Diff>(arena);
  if (!d) return nullptr;
  d->arena = arena;
  d->ctx = ctx;
  d->state = state;
  return d;
}

Diff* Diff::LineNumber(bool on) {
  line_numbers = on;
  return this;
}
Diff* Diff::SyntaxHighlight(bool on) {
  syntax_highlight = on;
  return this;
}
Diff* Diff::HeaderVisible(bool on) {
  header_visible = on;
  return this;
}
Diff* Diff::HunkSeparator(DiffHunkSeparator look) {
  hunk_separator = look;
  return this;
}
Diff* Diff::ChangeIndicator(DiffChangeIndicator look) {
  change_indicator = look;
  return this;
}
Diff* Diff::ChangeBackground(bool on) {
  change_background = on;
  return this;
}
Diff* Diff::SoftWrap(bool on) {
  soft_wrap = on;
  return this;
}
Diff* Diff::SplitRatio(float ratio) {
  // A value that is not finite is replaced before clamping, because clamp would let a NaN through.
  // The limits keep both columns at a tenth of the width or more: 0.05 becomes 0.1.
  split_ratio = !std::isfinite(ratio) ? 0.5f : std::clamp(ratio, 0.1f, 0.9f);
  return this;
}
Diff* Diff::Annotations(const DiffAnnotation* list, int count) {
  // Only the pointer is kept, so the caller's array must stay alive as long as the builder is
  // used. The same holds for the decorations and gutter markers.
  annotations = list;
  // A null list forces the count to 0, so loops bounded by the count never touch the null pointer.
  annotation_count = list ? std::max(count, 0) : 0;
  return this;
}
Diff* Diff::RenderAnnotation(DiffRenderAnnotationFn fn, void* data) {
  render_annotation = fn;
  render_annotation_data = data;
  return this;
}
Diff* Diff::AnnotationContent(DiffRenderAnnotationFn fn, void* data) { return RenderAnnotation(fn, data); }
Diff* Diff::Decorations(const DiffDecoration* list, int count) {
  decorations = list;
  decoration_count = list ? std::max(count, 0) : 0;
  return this;
}

namespace {

// Path bytes over the shorter length, a prefix first; then side, line and the given order.
bool HighlightBefore(const DiffSpanHighlight* a, const DiffSpanHighlight* b) {
  int n = std::min(a->position.path.len, b->position.path.len);
  // The comparison is skipped when either path is empty, as an empty string may carry a null
  // pointer.
  int c = n > 0 ? std::memcmp(a->position.path.s, b->position.path.s, size_t(n)) : 0;
  if (c != 0) return c < 0;
  // Reached when the shared bytes are equal, so "src/a" sorts ahead of "src/a.h".
  if (a->position.path.len != b->position.path.len) return a->position.path.len < b->position.path.len;
  if (a->position.side != b->position.side) return a->position.side < b->position.side;
  if (a->position.line != b->position.line) return a->position.line < b->position.line;
  // Both pointers lead into the same caller's array, so the lower address is the entry given
  // first.
  return a < b;
}

}  // namespace

// Sorts pointers to the highlights, leaving the caller's array in its order; that array must
// outlive the builder, as nothing in it is copied.
Diff* Diff::SpanHighlights(const DiffSpanHighlight* list, int count) {
  // The previous list is dropped before anything can fail, so an empty list or a failed allocation
  // leaves no highlights rather than old ones.
  span_highlights = nullptr;
  span_highlight_count = 0;
  if (!list || count <= 0) return this;
  auto** sorted =
      static_cast<const DiffSpanHighlight**>(arena ? arena->Push(sizeof(void*) * u64(count), alignof(void*), false)
                                                   : std::malloc(sizeof(void*) * size_t(count)));
  if (!sorted) return this;
  for (int i = 0; i < count; i++) sorted[i] = &list[i];
  std::stable_sort(sorted, sorted + count, &HighlightBefore);
  span_highlights = sorted;
  span_highlight_count = count;
  return this;
}
Diff* Diff::GutterMarkers(const DiffGutterMarker* list, int count) {
  gutter_markers = list;
  gutter_marker_count = list ? std::max(count, 0) : 0;
  return this;
}
Diff* Diff::RenderGutterMarker(DiffRenderGutterMarkerFn fn, void* data) {
  render_gutter_marker = fn;
  render_gutter_marker_data = data;
  return this;
}
Diff* Diff::Header(DiffRenderHeaderFn fn, void* data) {
  header = fn;
  header_data = data;
  return this;
}
Diff* Diff::RenderHeader(DiffRenderHeaderFn fn, void* data) { return Header(fn, data); }
Diff* Diff::HeaderPrefix(DiffRenderHeaderFn fn, void* data) {
  header_prefix = fn;
  header_data = data;
  return this;
}
Diff* Diff::RenderHeaderPrefix(DiffRenderHeaderFn fn, void* data) { return HeaderPrefix(fn, data); }
Diff* Diff::HeaderTitleSuffix(DiffRenderHeaderFn fn, void* data) {
  header_title_suffix = fn;
  header_data = data;
  return this;
}
Diff* Diff::RenderHeaderTitleSuffix(DiffRenderHeaderFn fn, void* data) { return HeaderTitleSuffix(fn, data); }
Diff* Diff::HeaderSuffix(DiffRenderHeaderFn fn, void* data) {
  header_suffix = fn;
  header_data = data;
  return this;
}
Diff* Diff::RenderHeaderSuffix(DiffRenderHeaderFn fn, void* data) { return HeaderSuffix(fn, data); }
Diff* Diff::OnAddAnnotation(DiffAddAnnotationFn fn, void* data) {
  on_add_annotation = fn;
  on_add_annotation_data = data;
  return this;
}
Diff* Diff::OnLineClick(DiffLineClickFn fn, void* data) {
  on_line_click = fn;
  on_line_click_data = data;
  return this;
}
Diff* Diff::OnTextHover(DiffTextHoverFn fn, void* data) {
  on_text_hover = fn;
  on_text_hover_data = data;
  return this;
}
Diff* Diff::OnTextClick(DiffTextClickFn fn, void* data) {
  on_text_click = fn;
  on_text_click_data = data;
  return this;
}
Diff* Diff::TextCursor(CursorKind kind) {
  has_text_cursor = true;
  text_cursor = kind;
  return this;
}

// --- Listeners of the root ---

namespace {

void UpListener(DiffState* s, Ctx* ctx, const MouseUpEvent* e) { OnDiffSelectionUp(s, ctx, e->button); }
// A button released outside the root goes to the same handler as one released inside, so a
// selection drag that leaves the viewer still gets its end.
void UpOutListener(DiffState* s, Ctx* ctx, const MouseUpEvent* e) { OnDiffSelectionUp(s, ctx, e->button); }
void OutsideListener(DiffState* s, Ctx* ctx, const MouseDownEvent* e) { OnDiffSelectionOutside(s, ctx, e->button); }
void ScrollActionListener(DiffState* s, Ctx* ctx, const ActionEvent* e, u64 argument) {
  // The event arrives as const, yet its propagate flag must be set when the state did not take the
  // action, so that other handlers get their turn.
  if (!OnDiffScrollAction(s, ctx, int(argument))) const_cast<ActionEvent*>(e)->propagate = true;
}
void ActionListener(DiffState* s, Ctx* ctx, const ActionEvent* e) {
  if (!OnDiffAction(s, ctx, e->action)) const_cast<ActionEvent*>(e)->propagate = true;
}
void HorizontalListener(DiffState* s, Ctx* ctx, const ScrollEvent* e) { OnDiffHorizontalScroll(s, ctx, e->offsetX); }

// Each listener is bound to the state's entity, not to the builder. The hover listener also needs
// the builder, which it gets as its argument.
void AddListeners(Diff* b, El* root) {
  Entity<DiffState> st = b->state;
  root->OnMouseMove(Listen(st, &OnDiffSelectionMove));
  root->OnDragMove(Listen(st, &OnDiffSelectionDrag));
  root->OnMouseUp(Listen(st, &UpListener), PhaseBubble);
  root->OnMouseUpOut(Listen(st, &UpOutListener));
  root->OnMouseDownOut(Listen(st, &OutsideListener));
  // The rows of the scroll table in their order; the argument is the row.
  const char* const table[] = {"diff::ScrollUp", "diff::ScrollDown", "diff::ScrollLeft", "diff::ScrollRight",
                               "diff::PageUp",   "diff::PageDown",   "diff::First",      "diff::Last"};
  for (int i = 0; i < 8; i++)
    root->OnAction(ActionOf(base::Str(table[i])), ListenWithArg(st, &ScrollActionListener, u64(i)));
  const char* const others[] = {"diff::ExtendUp", "diff::ExtendDown", "input::Copy", "input::SelectAll"};
  for (const char* name : others) root->OnAction(ActionOf(base::Str(name)), Listen(st, &ActionListener));
  if (b->on_text_hover) {
    // The builder's address travels as an integer argument. The builder belongs to the frame
    // arena, so the listener may use it no longer than that frame's elements live.
    root->OnModifiersChanged(ListenWithArg(st, &OnDiffModifiersChanged, u64(reinterpret_cast<uintptr_t>(b))));
  }
}

base::Str ViewerLabel(Ctx* ctx, const DiffState* s) {
  base::Str label;
  // A single file is named by its path; any other number, zero included, is given as a count.
  if (s->files.len == 1) {
    TrArg arg{"name", s->files.els[0]->path};
    label = TrFmtTemp("Diff.Viewer", &arg, 1);
  } else {
    char count[32];
    int n = std::snprintf(count, sizeof count, "%zu", size_t(s->files.len));
    TrArg arg{"count", base::Str(count, n)};
    label = TrFmtTemp("Diff.ViewerFiles", &arg, 1);
  }
  return ui_diff_Own(ctx->arena, label);
}

// --- Row heights ---

u64 LayoutOptions(const Diff* b) {
  // Packs the options that affect row heights into one comparable key. Booleans take bits 0 to 4,
  // the separator look starts at bit 5 and must fit in three bits, and the indicator starts at bit
  // 8. Visible headers must stay at bit 1 to match `kDiffLayoutHeaders`. Soft wrap and headers
  // alone, with both looks at 0, give 3.
  return u64(b->soft_wrap) | u64(b->header_visible) << 1 | u64(b->line_numbers) << 2 | u64(b->syntax_highlight) << 3 |
         u64(b->MarkersShown()) << 4 | u64(b->hunk_separator) << 5 | u64(b->change_indicator) << 8;
}

// A hidden header keeps its place in the rows, so row indices do not depend on the option; it only
// gets no height.
bool HiddenHeader(const Diff* b, const DiffRow& r) { return !b->header_visible && r.kind == DiffRowKind::FileHeader; }

// Fixed heights: every row 24 except file headers and conflict markers, which are 28 and get
// their height through the per-row sizes so that they never paint over the next row.
bool FixedHeights(DiffState* s) {
  int n = s->rows.len;
  // Both arrays must match the row count. If either cannot grow, both are emptied and the false
  // result makes IntoEl fall back to the list's uniform height.
  if (!s->row_heights.Resize(n) || !s->row_measure.Resize(n)) {
    s->row_heights.Clear();
    s->row_measure.Clear();
    return false;
  }
  bool tall = false;
  for (int i = 0; i < n; i++) {
    DiffRowKind k = s->rows.els[i].kind;
    bool big = k == DiffRowKind::FileHeader || k == DiffRowKind::ConflictMarker;
    tall = tall || big;
    // A file header followed by two lines gives 28, 24 and 24.
    s->row_heights.els[i] = big ? 28 : kDiffRowHeight;
    s->row_measure.els[i] = 0;
  }
  s->measure_rows.Clear();
  s->layout_width = -1;  // measured heights, when they come back, start from scratch
  // With no tall row the uniform height set by RowH is enough, so the arrays are emptied and the
  // list gets no sizes.
  if (!tall) {
    s->row_heights.Clear();
    s->row_measure.Clear();
  }
  return tall;
}

void MarkMeasure(DiffState* s, int row) {
  // SourceRow answers -1 for a line that no row shows, and this check drops it.
  if (row < 0 || row >= s->row_measure.len) return;
  s->row_measure.els[row] = 1;
  // The row is also queued, so the next build measures it again even if its flag has been cleared
  // by then. A row queued twice only has its flag set twice.
  s->measure_rows.Append(row);
}

// Measured heights: reset when the layout key changes, rows with annotations measured again.
bool MeasuredHeights(Diff* b, DiffState* s, float font_size) {
  int n = s->rows.len;
  u64 options = LayoutOptions(b);
  // `bounds[2]` is the width recorded by the last layout, so a resize shows up here one frame
  // late. On a first layout 800 wide the key still holds 0; RecordDiffScrollRange sees the
  // difference and asks for a frame, and that build resets the heights for 800.
  if (s->row_heights.len != n || s->row_measure.len != n || s->layout_width != s->bounds[2] ||
      s->layout_font_size != font_size || s->layout_options != options || s->layout_split_ratio != b->split_ratio) {
    if (!s->row_heights.Resize(n) || !s->row_measure.Resize(n)) {
      s->row_heights.Clear();
      s->row_measure.Clear();
      return false;
    }
    for (int i = 0; i < n; i++) {
      bool hidden = HiddenHeader(b, s->rows.els[i]);
      // A hidden header is fixed at 0 and never flagged, since measuring would give it a height
      // again. The other rows start from an estimate and are flagged.
      s->row_heights.els[i] = hidden ? 0 : kDiffRowHeight;
      s->row_measure.els[i] = hidden ? 0 : 1;
    }
    s->layout_width = s->bounds[2];
    s->layout_font_size = font_size;
    s->layout_options = options;
    s->layout_split_ratio = b->split_ratio;
  }
  // The queue is moved out and left empty because the annotations below fill it again through
  // MarkMeasure; without this it would grow with every build.
  base::Vec<int> again = static_cast<base::Vec<int>&&>(s->measure_rows);
  s->measure_rows = base::Vec<int>();
  for (int row : again) {
    // A queued row can lie past the end once the list has become shorter.
    if (row < n && !HiddenHeader(b, s->rows.els[row])) s->row_measure.els[row] = 1;
  }
  if (b->AnnotationsShown()) {
    for (int i = 0; i < b->annotation_count; i++) {
      const DiffAnnotation& a = b->annotations[i];
      int file = DiffFileIndex(s, a.path);
      // An annotation whose path matches none of the shown files is ignored.
      if (file < 0) continue;
      if (a.on_line) {
        DiffLinePosition p = a.position;
        p.path = s->files.els[file]->path;
        // For a line hidden in a fold this marks the fold's row, which SourceRow returns in its
        // place.
        MarkMeasure(s, SourceRow(s, p));
      } else if (b->header_visible && file < s->file_rows.len) {
        // An annotation on a whole file belongs to the header row, so with headers hidden there is
        // nothing to measure.
        MarkMeasure(s, s->file_rows.els[file]);
      }
    }
  }
  return true;
}

// --- Horizontal range ---

void MeasureCodeWidth(Ctx* ctx, DiffState* s, float font_size) {
  // Finds the width of the longest code line in two steps: a cell count over all lines picks a few
  // candidates, and only those go through real text measuring. The caller must have checked that
  // the context has a window.
  int digits = 0;
  for (const DiffFile* f : s->files) digits = std::max(digits, f->number_digits);
  s->number_digits = digits;
  // The eight widest lines by cell count, widest first; a tie goes after the kept line.
  struct Kept {
    base::Str text;
    int cells;
  } kept[8];
  int count = 0;
  for (const DiffFile* f : s->files) {
    for (int side = 0; side < 2; side++) {
      const DiffFileSide& sd = f->Side(DiffSide(side));
      for (const DiffSourceLine& l : sd.lines) {
        int cells = DiffDisplayCells(l.display);
        int at = 0;
        while (at < count && kept[at].cells >= cells) at++;
        // Eight lines at least as wide are kept already, so this one cannot enter.
        if (at >= 8) continue;
        // Moves the narrower lines down one place, starting at slot 7 at most, so a full list
        // loses its last entry. Cell counts 10, 30 and 20 arriving in that order leave 30, 20, 10.
        for (int k = std::min(count, 7); k > at; k--) kept[k] = kept[k - 1];
        kept[at] = Kept{l.display, cells};
        count = std::min(count + 1, 8);
      }
    }
  }
  float width = 0;
  PaintCtx* pc = &ctx->window->paint;
  for (int i = 0; i < count; i++)
    width = std::max(width, MeasureText(pc, kept[i].text, font_size, 0, false, kTextMono, 0).w);
  s->code_width = width;
  // Remembering the size keeps later builds from scanning all lines again until the font size
  // changes or ReplaceFiles sets it to 0.
  s->code_font_size = font_size;
}

float ContentWidth(const Diff* b, const DiffState* s, float font_size) {
  // Adds up one code column with its gutter. A code width of 400 with three-digit line numbers,
  // change bars and no markers gives 400 + 16 + 36 + 3 = 455.
  float w = s->code_width + 16;
  if (b->line_numbers) w += float(s->number_digits) * 8 + 12;
  if (b->MarkersShown()) w += 24;
  if (b->change_indicator == DiffChangeIndicator::Signs) w += font_size;
  if (b->change_indicator == DiffChangeIndicator::Bars) w += 3;
  return w;
}

}  // namespace

// Builds the frame's element tree. The heights must be settled before the list becomes an element,
// and the code width must be known before the horizontal range is added to the root.
El* Diff::IntoEl() {
  DiffInitKeys();
  DiffState* s = ctx && ctx->app ? EntityGet(ctx->app, state) : nullptr;
  // Without a context or app, or when the entity no longer yields a state, the viewer is an empty
  // element.
  if (!s) return Div(arena);
  s->EnsureSyntax();
  s->EnsureFilePresentation(true);
  // The scroll model has to agree with the number of rows the list is created with below.
  s->scroll.count = s->rows.len;
  float font_size = DiffFontSize(ctx);

  El* root = Div(arena)->FlexCol()->SizeFull()->Grow(1);
  root->KeyContext(base::Str("Diff"))->TrackFocus(s->focus_handle)->Role(RoleDocument)->AriaLabel(ViewerLabel(ctx, s));
  AddListeners(this, root);
  // The hook runs with the laid-out root and writes its bounds and horizontal range back into the
  // state for the next build.
  root->LayoutHook(&RecordDiffScrollRange, s);
  if (ElExt* ext = root->EnsureExt()) {
    ext->thirdHook = &PaintDiffTouchHandles;
    ext->hookCtx = s;
  }

  VirtualList* list = VirtualList::New(ctx, s->rows.len)->RowH(kDiffRowHeight)->Handle(&s->scroll);
  list->Row(&ui_diff_RenderRow, this);
  // Heights are known ahead only if no line wraps and no annotation adds content. Hidden headers
  // also need the measured path, which is the one that gives them height 0.
  bool fixed = !soft_wrap && header_visible && !AnnotationsShown();
  if (fixed ? FixedHeights(s) : MeasuredHeights(this, s, font_size)) {
    list->Sizes(s->row_heights.els);
    // Fixed sizes are final, so the measure flags are passed on only when rows can vary.
    if (!fixed) list->MeasureRows(s->row_measure.els);
  }

  El* bounce =
      ScrollBounce::New(ctx, base::Str("diff-bounce"), VirtualListScrollbar(&s->scroll), list->IntoEl())->IntoEl();
  if (bounce) bounce->Grow(1)->Shrink(1)->Basis(0)->MinH(0)->H(kSizeFull);

  if (!soft_wrap) {
    // Without a window there is nothing to measure with, and the width from an earlier build stays
    // in use.
    if (ctx->window && s->code_font_size != font_size) MeasureCodeWidth(ctx, s, font_size);
    // Zero digits, as with no files, means there is no code to scroll over.
    float content = s->number_digits == 0 ? 0 : ContentWidth(this, s, font_size);
    Scrollbar::Apply(ctx, root, base::Str("diff-horizontal"), 0, s->scroll_x, Listen(state, &HorizontalListener),
                     ScrollbarAxisHorizontal);
    // In split mode the range starts where the narrower column would begin if it stood on the
    // right. With ratio 0.3, a root 1000 wide and content of 500, the strip spans 700 to 1200, so
    // the range is 200, just what the 300 wide column cannot show.
    float left = s->mode == DiffMode::Split ? std::max(split_ratio, 1 - split_ratio) : 0;
    // This strip has no content; it exists only to widen the root's content extent, from which
    // RecordDiffScrollRange takes the scroll limit.
    root->Child(Div(arena)->Absolute()->Top(0)->LeftRel(left)->W(content)->H(1));
    // The root's horizontal offset moves none of its children: it only places the scrollbar over
    // this range. Each code column paints itself shifted instead, so the gutters never move.
    if (bounce) bounce->Absolute()->Inset0()->W(kSizeFull)->H(kSizeFull);
  } else {
    // Wrapped lines leave nothing to scroll sideways, and an offset kept from before would still
    // shift the code columns.
    s->scroll_x = 0;
  }
  if (bounce) root->Child(bounce);
  return root;
}

// --- After layout ---

void RecordDiffScrollRange(PaintCtx* pc, El* root, void* state) {
  auto* s = static_cast<DiffState*>(state);
  // A pass that only measures is followed by the real layout; the runs painted last stay until then.
  if (LayoutInScratchPass()) return;
  // The old runs describe the previous layout, so their references go before new runs are
  // recorded.
  DiffReleaseCodeRuns(s);
  float old_width = s->bounds[2];
  s->bounds[0] = root->bounds.x;
  s->bounds[1] = root->bounds.y;
  s->bounds[2] = root->bounds.w;
  s->bounds[3] = root->bounds.h;
  Window* w = pc ? pc->window : nullptr;
  WindowSelectionTouchSourcePainted(w, s->entity);
  bool again = false;
  // A `layout_width` of -1, left by FixedHeights, means the heights do not depend on the width.
  // Otherwise heights estimated or measured for another width call for one more build.
  if (s->row_heights.len > 0 && s->layout_width >= 0 && root->bounds.w != s->layout_width) again = true;
  (void)old_width;
  // Content that fits gives a limit of 0 rather than a negative one.
  s->max_scroll_x = std::max(root->contentW - root->bounds.w, 0.0f);
  if (s->scroll_x > s->max_scroll_x) {
    // A wider window or shorter lines can leave the offset past the new end. The scrollbar of this
    // frame was built with the old offset, so another frame is needed to show the corrected one.
    s->scroll_x = s->max_scroll_x;
    again = true;
  }
  if (again && w) WindowRequestAnimationFrame(w);
}

}  // namespace vorn::component
