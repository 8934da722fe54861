// The data table's body: the window of rows built around the scroll offset with spacers standing
// for the rest, each row split over the three areas, the cells with their selection and
// context-target fills, striped filler rows under a short table, the visible ranges reported when
// they change, and asking for more rows near the end. The cost of a frame follows the viewport,
// never the row count: render_cell runs once per built cell.

#include <cmath>
#include <initializer_list>

#include "vorn/base/fmt.h"
#include "vorn/component/data_table_build.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/list.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

// A column without paddings uses these on both sides, so its content loses 16 points of width;
// DtCell takes the same sum off the content's maximum width.
constexpr f32 kDtCellPadX = 8, kDtCellPadY = 6;  // cells without paddings of their own

// The rows built around the offset: [first, end), with the body's height and offset.
struct DtWindow {
  bool windowed = false;  // a state and a height: rows outside are spacers
  int first = 0, end = 0;
  f32 body = 0;    // the body viewport
  f32 height = 0;  // the containers' height
  f32 offset = 0;  // the vertical offset the containers show
};

// One row group for each area. Left and right stay null when the frame made no such area, and
// every later step tests them; the middle must exist, which DtBuildBody checks before it builds a
// row.
struct DtBodies {
  El* left = nullptr;
  El* middle = nullptr;
  El* right = nullptr;
};

base::Str DtRowId(base::Arena* a, const char* format, int r) { return base::StrDup(a, base::fmt(format, r)); }

// Steps 1 to 4 of the row window. An offset past the end (rows removed under a scrolled table)
// shows the last page, and the state takes the offset it shows.
DtWindow DtRowWindow(DtBuild* b) {
  DataTable* t = b->t;
  TableState* s = b->s;
  int n = t->row_count;
  DtWindow w;
  w.first = 0;
  w.end = n;
  // Without a state or a height there is no window: first and end keep the full range, windowed
  // stays false, and every row is built with no spacers and no scroll wiring.
  if (!s || !(b->H > 0)) return w;
  w.windowed = true;
  f32 H = b->H;
  w.body = H;
  // Before the first layout a filling table only knows the window's height, which holds the
  // header too. A given height is the body's own and never loses the header.
  bool measured = b->laid && b->laid->measured >= 0;
  if (!measured && t->height <= 0 && b->total_header_h > 0 && b->total_header_h < H) w.body = H - b->total_header_h;
  s->page_rows = t->row_height > 0 ? int(std::floor(w.body / t->row_height)) : 1;
  if (s->page_rows < 1) s->page_rows = 1;
  f32 h = s->row_height;
  // The sums run in double because an f32 holds whole numbers exactly only up to 16,777,216, which
  // 600,000 rows of 32 points already exceed.
  double content = double(n) * h;
  double last_page = content - w.body > 0 ? content - w.body : 0;
  // With 100 rows of 32 points and a body of 400, the last page starts at 2800, so an offset of
  // 3000 becomes 2800. The second clamp covers negative offsets. Both write to the state, so the
  // containers and the row range below start from the same value.
  if (s->scroll_y > last_page) s->scroll_y = f32(last_page);
  if (s->scroll_y < 0) s->scroll_y = 0;
  double y = s->scroll_y;
  w.offset = s->scroll_y;
  if (h > 0) {
    // With 1000 rows of 32 points, a body of 400 and an offset of 1000, at is 31.25 and below is
    // 43.75. The window is then [31, 45): row 43 is cut by the lower edge and row 44 is one row to
    // spare.
    double at = y / h, below = (y + w.body) / h;
    w.first = at > 0 && at < n ? int(at) : 0;
    int last = below >= n ? n : int(below);
    last = last > 0 ? last : 0;
    w.end = last + 2 < n ? last + 2 : n;
  }
  if (w.end < w.first) w.end = w.first;
  w.height = w.body;
  // A table that fills its parent and has few rows shrinks its containers to the content: 3 rows
  // of 32 points give 96. A striped table keeps the full body height, since DtFillerRows needs the
  // space under the last row.
  if (t->height <= 0 && !t->stripe && content < H) w.height = f32(content);
  return w;
}

El* DtBodyContainer(DtBuild* b, const char* id, bool middle) {
  El* el = Div(b->arena);
  if (!el) return nullptr;
  // The middle container takes the full width of its area, while a fixed one keeps the width of
  // its cells. Shrink(0) stops the flex layout from squeezing fixed columns.
  el->PathId(base::Str(id))->Role(RoleRowGroup)->FlexCol();
  return middle ? el->WFrac(1) : el->Shrink(0);
}

// Step 5: height, offsets, scroll listeners and wheel input of one container.
void DtScrollWiring(DtBuild* b, El* el, const DtWindow& w, bool middle) {
  if (!el || !w.windowed) return;
  DataTable* t = b->t;
  Entity<TableState> st = t->state;
  // All three containers are given the same height and offset, which keeps a row's parts level
  // across the areas. Each one also listens for the wheel, so scrolling works with the pointer
  // over a fixed column too.
  el->H(w.height)->ScrollY(w.offset)->ScrollFromPath()->OnScrollWheel(Listen(st, &TableState::OnBounceWheel));
  if (!middle) {
    el->HideScrollbar()->OnScroll(Listen(st, &TableState::OnScroll));
    return;
  }
  // Only the middle container scrolls sideways, so it alone gets scroll_x and the listener for
  // both axes. The header parts read the same scroll_x, which keeps titles above their cells.
  el->ScrollX(b->s->scroll_x)->ScrollMask(0)->OnScroll(Listen(st, &TableState::OnScrollXY));
  if (!t->scrollbar_visible_y) el->HideScrollbarY();
  if (!t->scrollbar_visible_x) el->HideScrollbarX();
  if (t->scrollbar_mode_set) el->ScrollMode(u8(t->scrollbar_mode));
}

El* DtSpacer(DtBuild* b, f32 height, bool full_width) {
  El* el = Div(b->arena);
  if (!el) return nullptr;
  // Without Shrink(0) the flex column could press a tall spacer down to the viewport, and the
  // built rows would no longer sit at their true offset.
  el->H(height)->Shrink(0);
  return full_width ? el->WFrac(1) : el;
}

void DtSpacers(DtBuild* b, const DtBodies& bodies, f32 height) {
  if (bodies.left) bodies.left->Child(DtSpacer(b, height, false));
  bodies.middle->Child(DtSpacer(b, height, true));
  if (bodies.right) bodies.right->Child(DtSpacer(b, height, false));
}

// --- Rows ---

struct DtRowParts {
  El* left = nullptr;
  El* middle = nullptr;
  El* right = nullptr;
};

void DtRowLook(DtBuild* b, El* part, int r, f32 height) {
  if (!part) return;
  part->FlexRow()->Shrink(0)->BorderB(1, b->theme->table_row_border);
  if (height > 0) part->H(height);
  // Striping follows the absolute row index, not the place in the window, so a row keeps its
  // colour while the table scrolls. Filler rows go on counting from the row count and continue the
  // pattern.
  if (b->t->stripe && r % 2 == 1) part->Bg(ThemeTokenByKey(*b->theme, "table.even.background"));
}

DtRowParts DtRowPartsOf(DtBuild* b, const DtBodies& bodies, int r, f32 height) {
  DataTable* t = b->t;
  DtRowParts p;
  if (bodies.left) p.left = vorn::TableRow::New(b->ctx, DtRowId(b->arena, "row-fixed-%d", r), r + 1);
  // The delegate may supply the element for the middle part; null falls back to a plain one.
  // Either way the id, the height, the border and the stripe are set here afterwards, so custom
  // rows still line up with the fixed parts.
  if (t->has_delegate && t->delegate.render_row) p.middle = t->delegate.render_row(b->ctx, t->user_data, r);
  if (!p.middle) p.middle = Div(b->arena);
  if (p.middle) p.middle->PathClick(ElementIdNamed(b->arena, base::Str("row"), u64(r)));
  if (bodies.right) p.right = vorn::TableRow::New(b->ctx, DtRowId(b->arena, "row-right-%d", r), r + 1);
  for (El* part : {p.left, p.middle, p.right}) DtRowLook(b, part, r, height);
  return p;
}

// The row's accessible label: row_label's text, else the non-empty cell labels joined by ", ".
base::Str DtRowLabel(DtBuild* b, int r) {
  DataTable* t = b->t;
  if (t->row_label) return t->row_label(b->ctx, t->user_data, r);
  if (!t->cell_label) return base::Str{};
  base::StrBuilder sb;
  sb.arena = b->arena ? b->arena : base::GetTempArena();
  bool any = false;
  for (int c = 0; c < t->column_count; c++) {
    base::Str one = t->cell_label(b->ctx, t->user_data, r, c);
    // Empty labels are skipped together with their separator: "Ada", "" and "42" give "Ada, 42".
    // If every label is empty the result is an empty string, and DtRow then sets no label.
    if (one.len <= 0) continue;
    if (any) sb.Append(base::Str(", "));
    sb.Append(one);
    any = true;
  }
  return any ? sb.TakeStr() : base::Str{};
}

// Cell and row labels are asked for only while accessibility is active, which spares a cell_label
// call for every built cell on other frames.
bool DtA11y(const DtBuild* b) { return b->ctx && b->ctx->window && WindowAccessibilityActive(b->ctx->window); }

void DtRowFill(DtBuild* b, const DtRowParts& p, int r, bool selected) {
  TableState* s = b->s;
  const Theme& th = *b->theme;
  Background fill;
  bool has_fill = false;
  // Selection wins over the context target, so a selected row that was also right-clicked keeps
  // the selection colour. This runs after DtRowLook, so the fill is set over the stripe's. With no
  // list settings the active colour is used.
  if (selected) {
    const ListSettings* settings = ListSettingsNow(CtxApp(b->ctx));
    bool active = !settings || settings->active_filled;
    fill = ThemeTokenByKey(th, active ? "table.active.background" : "accent.background");
    has_fill = true;
  } else if (s && s->context_row == r) {
    fill = BackgroundOpacity(ThemeTokenByKey(th, "accent.background"), 0.5f);
    has_fill = true;
  }
  if (has_fill)
    for (El* part : {p.left, p.middle, p.right})
      if (part) part->Bg(fill);
}

El* DtCell(DtBuild* b, int r, int c, int align) {
  DataTable* t = b->t;
  TableState* s = b->s;
  const TableColumn& col = t->columns[c];
  const Theme& th = *b->theme;
  base::Str id = base::StrDup(b->arena, base::fmt("cell-%d-%d", r, c));
  El* cell = vorn::TableCell::New(b->ctx, id, c);
  if (!cell) return nullptr;
  f32 w = t->ColWidth(s, c);
  cell->Id(id)->FlexRow()->Shrink(0)->W(w)->ItemsCenter()->TextAlignment(align);
  DtJustify(cell, align);
  f32 pad_x = 2 * kDtCellPadX;
  if (col.has_paddings) {
    cell->PadL(col.paddings[0])->PadR(col.paddings[1])->PadT(col.paddings[2])->PadB(col.paddings[3]);
    pad_x = col.paddings[0] + col.paddings[1];
  } else {
    cell->PadX(kDtCellPadX)->PadY(kDtCellPadY);
  }
  u8 kind = t->size.kind;
  // Kind 0 sets no font size on the cell at all, while other kinds get 12, 14 or 16.
  if (kind != 0) cell->Font(kind == 1 ? 12 : kind == 4 ? 16 : 14);
  if (s) {
    bool cell_mode = s->selection_kind == TableSelectCellKind;
    bool selected_cell = cell_mode && s->cell_row == r && s->cell_col == c;
    Background half_accent = BackgroundOpacity(ThemeTokenByKey(th, "accent.background"), 0.5f);
    if (s->selection_kind == TableSelectColKind && s->selected_col == c) cell->Bg(half_accent);
    if (selected_cell) {
      // The selected cell is marked by an absolute child pinned to all four edges. Its border
      // takes no room from the content, so selecting a cell does not move the text.
      El* overlay = Div(b->arena);
      if (overlay) {
        overlay->Absolute()->Top(0)->Left(0)->Right(0)->Bottom(0);
        cell->Child(overlay->Bg(ThemeTokenByKey(th, "table.active.background"))->Border(1, th.table_active_border));
      }
    }
    if (!selected_cell && s->context_cell_row == r && s->context_cell_col == c) cell->Bg(half_accent);
    // The listeners carry the row and the column index, not the display position, so a selection
    // stays with its column after columns are reordered.
    if (s->cell_selectable) {
      cell->Role(RoleGridCell)->AriaSelected(selected_cell);
      if (selected_cell && b->ctx->window && FocusHandleIsFocused(b->ctx->window, s->focus))
        cell->AriaActiveDescendant(true);
      cell->OnClick(ListenWithArg(t->state, &TableState::OnCellClick, TableCellArg(r, c)));
      cell->OnMouseDown(ListenWithArg(t->state, &TableState::OnCellMouseDown, TableCellArg(r, c)), PhaseBubble);
    }
  }
  if (t->cell_label && DtA11y(b)) {
    base::Str label = t->cell_label(b->ctx, t->user_data, r, c);
    if (label.len > 0) cell->AriaLabel(label);
  }
  El* content = t->render_cell ? t->render_cell(b->ctx, t->user_data, r, c) : nullptr;
  if (content) {
    // The content may use what the paddings leave: a column of 100 with the default paddings gives
    // 84. A column of 10 would give -6, so the limit is held at 1 or more.
    f32 max_w = w - pad_x;
    cell->Child(content->Grow(1)->Shrink(1)->Basis(0)->Truncate()->MaxW(max_w > 1 ? max_w : 1));
  }
  return cell;
}

void DtRowClicks(DtBuild* b, const DtRowParts& p, int r) {
  TableState* s = b->s;
  // When cells are selectable they handle the press themselves and the row parts get no listeners.
  // Whole rows are then selected through the row-header cell, which uses the same OnRowClick.
  if (!s || !s->row_selectable || s->cell_selectable) return;
  Listener click = ListenWithArg(b->t->state, &TableState::OnRowClick, u64(r));
  Listener press = ListenWithArg(b->t->state, &TableState::OnRowMouseDown, u64(r));
  for (El* part : {p.left, p.middle, p.right})
    if (part) part->OnClick(click)->OnMouseDown(press, PhaseBubble);
}

void DtRow(DtBuild* b, const DtBodies& bodies, int r, f32 height) {
  DataTable* t = b->t;
  TableState* s = b->s;
  bool selected = s && s->selection_kind == TableSelectRowKind && s->selected_row == r;
  DtRowParts p = DtRowPartsOf(b, bodies, r, height);
  // Leaving here, before any part is attached, keeps the three containers at the same number of
  // rows.
  if (!p.middle) return;
  p.middle->Role(RoleRow)->AriaRowIndex(r + 1)->AriaSelected(selected);
  if (b->row_header && p.left) p.left->Child(RowHeaderCell(b->ctx, b, r, false));
  if (DtA11y(b)) {
    base::Str label = DtRowLabel(b, r);
    if (label.len > 0)
      for (El* part : {p.left, p.middle, p.right})
        if (part) part->AriaLabel(label);
  }
  DtRowFill(b, p, r, selected);
  if (selected && s && b->ctx->window && FocusHandleIsFocused(b->ctx->window, s->focus))
    p.middle->AriaActiveDescendant(true);
  for (int i = 0; i < t->column_count; i++) {
    // i is the display position and c the column shown there. The area depends on the position,
    // while width, alignment and content depend on the column; mixing the two breaks the table as
    // soon as a column is moved.
    int c = DtColAt(b, i);
    El* cell = DtCell(b, r, c, DtAlignOf(b, t->columns[c]));
    int area = DtAreaOf(b, i);
    (area == 0 && p.left ? p.left : area == 2 && p.right ? p.right : p.middle)->Child(cell);
  }
  p.middle->Child(LastEmptyColEl(b->ctx, t->last_empty_col, t->user_data));
  if (t->fixed_cols_border && b->L >= 1 && p.left) p.left->Child(RenderFixedColsBorder(b->ctx, *b->theme, 0, false));
  if (t->fixed_cols_border && b->R >= 1 && p.right) p.right->Child(RenderFixedColsBorder(b->ctx, *b->theme, 0, true));
  DtRowClicks(b, p, r);
  if (p.left) bodies.left->Child(p.left);
  bodies.middle->Child(p.middle);
  if (p.right) bodies.right->Child(p.right);
}

// Striped empty rows that fill the space under a short table; they take no input.
void DtFillerRows(DtBuild* b, const DtBodies& bodies, f32 h) {
  DataTable* t = b->t;
  int n = t->row_count;
  double room = double(b->H) - double(n) * h;
  if (!b->s || !t->stripe || !(b->H > 0) || !(h > 0) || !(room > 0)) return;
  // Only whole rows are added: a body of 400 with 5 rows of 32 points leaves 240, which gives 7
  // fillers and 16 points of bare space.
  int k = int(std::floor(room / h));
  f32 scrolling = 0;
  // A filler has no cells, so one block as wide as all scrolling columns together stands for them.
  // It makes the filler as wide as a real row and lets it scroll sideways with the rest.
  for (int i = 0; i < t->column_count; i++)
    if (DtAreaOf(b, i) == 1) scrolling += t->ColWidth(b->s, DtColAt(b, i));
  for (int r = n; r < n + k; r++) {
    DtRowParts p;
    if (bodies.left) p.left = Div(b->arena)->Id(DtRowId(b->arena, "row-fixed-%d", r))->WFrac(1);
    p.middle = Div(b->arena)->Id(ElementIdNamed(b->arena, base::Str("row"), u64(r)));
    if (bodies.right) p.right = Div(b->arena)->Id(DtRowId(b->arena, "row-right-%d", r));
    for (El* part : {p.left, p.middle, p.right}) DtRowLook(b, part, r, h);
    p.middle->Child(Div(b->arena)->W(scrolling)->H(kSizeFull)->Shrink(0));
    p.middle->Child(LastEmptyColEl(b->ctx, t->last_empty_col, t->user_data));
    if (t->fixed_cols_border && b->L >= 1 && p.left) p.left->Child(RenderFixedColsBorder(b->ctx, *b->theme, 0, false));
    if (t->fixed_cols_border && b->R >= 1 && p.right) p.right->Child(RenderFixedColsBorder(b->ctx, *b->theme, 0, true));
    if (p.left) bodies.left->Child(p.left);
    bodies.middle->Child(p.middle);
    if (p.right) bodies.right->Child(p.right);
  }
}

// Step 8: the rows of a container move into one column, which the rubber band shifts.
void DtInnerColumn(DtBuild* b, El* container, f32 shift) {
  El* inner = container ? Div(b->arena) : nullptr;
  if (!inner) return;
  inner->FlexCol()->WFrac(1)->Shrink(0);
  // The whole child list moves by its two end pointers, as the links between the rows do not
  // change. The container must be emptied before inner is attached, or inner would become a
  // sibling of its own children. Rows added to the container after this would stay outside the
  // column.
  inner->firstChild = container->firstChild;
  inner->lastChild = container->lastChild;
  container->firstChild = container->lastChild = nullptr;
  if (shift != 0) inner->PaintOffset(0, shift);
  container->Child(inner);
}

void DtLoadMore(DtBuild* b, int end) {
  TableState* s = b->s;
  if (!s) return;
  int total = b->t->row_count;
  // One request is made for a given situation. A changed row count, a window that reaches further
  // down or a change of the loading flag allows a new one; a frame that repeats all three does not
  // ask again. The values are stored even when nothing is requested, so the next frame compares
  // with this one.
  if (total != s->load_more_total || end > s->load_more_end || s->loading != s->load_more_loading)
    s->load_more_asked = false;
  s->load_more_total = total;
  s->load_more_end = end;
  s->load_more_loading = s->loading;
  if (s->load_more_asked || !TableShouldLoadMore(s, end)) return;
  s->load_more_asked = true;
  if (s->load_more_fn) s->load_more_fn(b->ctx, s->delegate_user);
  if (!s->on_event.Empty() && b->ctx) {
    TableEvent e;
    e.kind = TableEventKind::RowSelected;
    e.row = total;
    ListenerCall(b->ctx->app, b->ctx->window, s->on_event, &e);
  }
}

}  // namespace

void DtReportRanges(DtBuild* b, int first, int end) {
  DataTable* t = b->t;
  TableState* s = b->s;
  if (!s) return;
  // The change test stands before the callback test on purpose of order: it runs on every call,
  // and the range passed on is the one read from the state after it.
  if (TableVisibleRowsChanged(s, first, end, t->row_count) && t->on_visible_rows)
    t->on_visible_rows(b->ctx, t->user_data, s->visible_rows_first, s->visible_rows_end);
  // The width comes from the bounds of an earlier layout, so it is zero on the first build and no
  // column range is reported yet.
  if (!(s->middle_viewport_width > 0)) return;
  int cf = 0, ce = 0;
  TableVisibleCols(s, &cf, &ce);
  if (TableVisibleColsChanged(s, cf, ce, t->column_count - b->L - b->R) && t->on_visible_cols)
    t->on_visible_cols(b->ctx, t->user_data, s->visible_cols_first, s->visible_cols_end);
}

void DtBuildBody(DtBuild* b) {
  DataTable* t = b->t;
  TableState* s = b->s;
  DtWindow w = DtRowWindow(b);
  int n = t->row_count;
  DtBodies bodies;
  bodies.middle = DtBodyContainer(b, "body", true);
  if (b->left) bodies.left = DtBodyContainer(b, "body-fixed", false);
  if (b->right) bodies.right = DtBodyContainer(b, "body-right", false);
  if (!bodies.middle) return;
  DtScrollWiring(b, bodies.left, w, false);
  DtScrollWiring(b, bodies.middle, w, true);
  DtScrollWiring(b, bodies.right, w, false);
  f32 h = s ? s->row_height : t->row_height;
  bool bounce = t->scroll_bounce == 1 || (t->scroll_bounce == -1 && ScrollBounce::EnabledByDefault());
  if (s) {
    s->content_height = f32(double(n) * h);
    s->rubber_band = bounce;
    // The scroll view points at fields of the state itself, so it follows later changes of offset
    // and heights, and the state must stay at its address while the view is in use.
    s->scroll = PositiveScroll{&s->scroll_y, &s->viewport_height, &s->content_height};
  }
  DtReportRanges(b, w.first, w.end);
  // The spacers and the built rows add up to the full content. For the window [31, 45) of 1000
  // rows at 32 points: 992 above, 448 built and 30560 below make 32000, so the scroll range does
  // not depend on the window.
  if (w.windowed && w.first > 0) DtSpacers(b, bodies, f32(w.first) * h);
  // Without a window the height passed is 0, which DtRowLook takes as "set none", so rows then get
  // their height from their content.
  for (int r = w.first; r < w.end; r++) DtRow(b, bodies, r, w.windowed ? h : 0);
  if (w.windowed && w.end < n) DtSpacers(b, bodies, f32(n - w.end) * h);
  DtFillerRows(b, bodies, h);
  f32 shift = 0;
  // windowed is set only when there is a state, so s needs no test of its own here. The range uses
  // the content height stored above, and one shift goes to all three containers so the areas
  // bounce together.
  if (w.windowed && s->overscroll) {
    f32 range = s->content_height - s->viewport_height;
    shift = ScrollBounceOwnedOffset(s->overscroll, b->ctx ? b->ctx->window : nullptr, bounce, range > 0 ? range : 0);
  }
  for (El* container : {bodies.left, bodies.middle, bodies.right}) DtInnerColumn(b, container, shift);
  if (bodies.left) b->left->Child(bodies.left);
  b->middle->Child(bodies.middle);
  if (bodies.right) b->right->Child(bodies.right);
  DtLoadMore(b, w.end);
}

}  // namespace vorn::component
