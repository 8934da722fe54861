// The data table's frame and header: the root with its laid-out-height hook, the three areas that
// keep fixed columns in place beside the scrolling middle, the group rows and the header row with
// sort buttons, resize bands and column-drag hooks, the lines at the fixed areas' inner edges, the
// curved top corners under a bordered table, and the focus and key wiring. Input is handled by
// the TableState's listeners; this file only renders the state.

#include <initializer_list>

#include "vorn/base/fmt.h"
#include "vorn/component/data_table_build.h"
#include "vorn/component/icon.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kDtBandWidth = 4;        // a resize band lies over the last 4 points of its cell
constexpr f32 kDtGroupTitleSize = 16;  // group titles stand a step above the header labels

base::Str DtFmt(base::Arena* a, const char* format, int n) { return base::StrDup(a, base::fmt(format, n)); }

El* DtDiv(const DtBuild* b) { return Div(b->arena); }

// The header row's and the group rows' three parts share their look; only the middle one scrolls
// sideways, in step with the body.
El* DtHeaderPart(const DtBuild* b, Background fill, bool middle) {
  El* el = DtDiv(b);
  if (!el) return nullptr;
  el->FlexRow()->H(b->header_h)->Bg(fill)->BorderB(1, b->theme->border);
  if (middle) {
    // The offset is the one the body's middle container shows. The scrollbar is hidden because the
    // body's own bar already serves both.
    el->WFrac(1)->ScrollX(b->s ? b->s->scroll_x : 0)->HideScrollbar();
  } else {
    el->Shrink(0);
  }
  return el;
}

// Kind 1 is small, kind 4 is large, and every other kind, 0 included, gets the medium size.
f32 DtFontOfKind(u8 kind, f32 small, f32 medium, f32 large) {
  if (kind == 1) return small;
  if (kind == 4) return large;
  return medium;
}

// --- Group rows ---

El* DtGroupCell(DtBuild* b, const ColumnGroup& g, f32 width, bool last) {
  DataTable* t = b->t;
  const TableDelegate& d = t->delegate;
  if (t->has_delegate && d.render_group_cell) {
    // A delegate's own cell is still forced to the summed column width, so it cannot push the
    // groups after it out of line. If the delegate returns null, the default cell below is used.
    if (El* own = d.render_group_cell(b->ctx, t->user_data, g.title, int(g.span), width))
      return own->W(width)->H(kSizeFull)->Shrink(0);
  }
  El* cell = DtDiv(b);
  if (!cell) return nullptr;
  cell->W(width)->Shrink(0)->FlexRow()->ItemsCenter()->JustifyCenter();
  if (!last) cell->BorderR(1, b->theme->border);
  // A group without a title still makes a cell of full width, which keeps the following groups
  // above their columns.
  if (g.title.s)
    cell->Child(TextEl(b->arena, g.title)->Font(kDtGroupTitleSize)->LineHeight(1)->Fg(b->theme->foreground));
  return cell;
}

// Walks the groups from left to right, counting display positions, and picks an area for each.
// With 6 columns, one fixed on each side and spans of 1, 4 and 1, the groups start at 0, 1 and 5
// and go left, middle and right.
void DtGroupRow(DtBuild* b, const TableGroupHeader& row, bool first_triple) {
  const Theme& th = *b->theme;
  Background fill = ThemeTokenByKey(th, "table.head.background");
  El* left = DtHeaderPart(b, fill, false);
  El* middle = DtHeaderPart(b, fill, true);
  El* right = b->R >= 1 ? DtHeaderPart(b, fill, false) : nullptr;
  El* inner = DtDiv(b);
  if (!left || !middle || !inner) return;
  inner->FlexRow()->Shrink(0);
  middle->Child(inner);
  int n = b->t->column_count, position = 0;
  for (int g = 0; g < row.count; g++) {
    const ColumnGroup& group = row.groups[g];
    int start = position, span = int(group.span);
    f32 width = 0;
    // The width is summed over display positions, each mapped to the column shown there, so it
    // follows reordering and resizing. A span that runs past the last column adds only the columns
    // that exist.
    for (int p = start; p < start + span && p < n; p++) width += b->t->ColWidth(b->s, DtColAt(b, p));
    position = start + span;
    El* cell = DtGroupCell(b, group, width, g == row.count - 1);
    if (start + span <= b->L) {
      left->Child(cell);
    } else if (right && start >= n - b->R) {
      right->Child(cell);
    } else {
      inner->Child(cell);
    }
  }
  if (first_triple) {
    // The radius is one less than the table's because the root's border is 1 point wide: a radius
    // of 6 gives 5, which follows the inner side of the border. The middle part is rounded on a
    // side only when no fixed area or row header covers that corner.
    f32 r = b->t->bordered ? b->theme->radius - 1 : 0;
    if (r > 0) {
      left->Corners(r, 0, 0, 0);
      middle->Corners(b->L == 0 && !b->row_header ? r : 0, b->R == 0 ? r : 0, 0, 0);
      if (right) right->Corners(0, r, 0, 0);
    }
  }
  // The left part is built in any case, but attached only when the table has a left area.
  if (b->left) b->left->Child(left);
  b->middle->Child(middle);
  if (b->right && right) b->right->Child(right);
}

// --- Header row ---

El* DtSortButton(DtBuild* b, int c, base::Str text) {
  const Theme& th = *b->theme;
  ColumnSort sort = b->s ? TableSortOf(b->s, c) : ColumnSortNone;
  IconName icon = sort == ColumnSortAscending    ? IconChevronUp
                  : sort == ColumnSortDescending ? IconChevronDown
                                                 : IconChevronsUpDown;
  Rgba color = th.secondary_foreground;
  // An unsorted column shows its two-way chevron at half strength, so the column that is sorted
  // stands out.
  if (sort == ColumnSortNone) color = ThemeScaleAlpha(color, 0.5f);
  TrArg arg{"column", text};
  base::Str label = base::StrDup(b->arena, TrFmtTemp("Table.SortBy", &arg, 1));
  base::Str id = ElementIdNamed(b->arena, base::Str("icon-sort"), u64(c));
  El* button = DtDiv(b);
  Icon* glyph = Icon::New(b->ctx, icon);
  if (!button || !glyph) return button;
  button->PathClick(id)->Pad(2)->Radius(th.radius / 2)->HoverBg(ThemeTokenByKey(th, "secondary.background"));
  button->Role(RoleButton)->AriaLabel(label);
  // The listener carries the column index, so the sort stays with the column wherever it is
  // displayed.
  button->OnClick(ListenWithArg(b->t->state, &TableState::OnSortClick, u64(c)));
  return button->Child(glyph->Size(0.75f * b->rem)->Color(color)->IntoEl());
}

// The caller runs this only with a state, so s is read without a test. A boundary between two
// columns can be grabbed from either side: the left cell's trailing band and the right cell's
// leading band both resize the left column.
void DtResizeBands(DtBuild* b, El* cell, int position, int c) {
  const TableColumn& col = b->t->columns[c];
  TableState* s = b->s;
  if (col.resizable) {
    El* band = ResizeHandleBand(b->ctx, DtFmt(b->arena, "resizable-handle-%d", c), c, false, b->t->state);
    El* line = DtDiv(b);
    if (band && line) {
      Rgba color = s->resizing_col == c ? b->theme->border : b->theme->table_row_border;
      // The negative margin cancels the band's own width, 4 minus 4, so the band lies over the
      // cell's end and the header stays as wide as the cells below.
      band->W(kDtBandWidth)->H(kSizeFull)->Shrink(0)->MarginL(-kDtBandWidth)->FlexRow()->JustifyEnd()->ItemsCenter();
      band->HoverBg(BackgroundSolidOf(b->theme->border))->Child(line->W(1)->H(kSizeFull)->Bg(BackgroundSolidOf(color)));
      cell->Child(band);
    }
  }
  if (position == 0) return;
  // The leading band belongs to the column shown just before this one. If position 2 shows column
  // 1 and position 3 shows column 5, the band in column 5's cell carries 1.
  int p = DtColAt(b, position - 1);
  const TableColumn& prev = b->t->columns[p];
  // At the first right-fixed column the neighbour on the left belongs to the scrolling area and
  // may be scrolled to another place, so that edge gets no leading band.
  bool crosses_right_edge = s->fixed_columns && col.fixed && col.fixed_side == ColumnFixedRight &&
                            !(prev.fixed && prev.fixed_side == ColumnFixedRight);
  if (!prev.resizable || crosses_right_edge) return;
  El* leading = ResizeHandleBand(b->ctx, DtFmt(b->arena, "resizable-handle-leading-%d", c), p, true, b->t->state);
  if (leading) cell->Child(leading->Absolute()->Top(0)->Left(0)->W(kDtBandWidth)->H(kSizeFull));
}

El* DtHeaderContent(DtBuild* b, const TableColumn& col, int c, int position, int align) {
  DataTable* t = b->t;
  TableState* s = b->s;
  base::Str text = TableColumnHeaderText(col);
  El* content = DtDiv(b);
  if (!content) return nullptr;
  content->FlexRow()->Grow(1)->Shrink(1)->Basis(0)->ItemsCenter()->JustifyBetween()->TextAlignment(align);
  if (col.has_paddings) {
    content->PadL(col.paddings[0])->PadR(col.paddings[1])->PadT(col.paddings[2])->PadB(col.paddings[3]);
  } else {
    // A given header height leaves no vertical padding, since the height alone decides the row;
    // otherwise 6 points are put above and below the label.
    content->PadX(8)->PadY(t->header_row_height > 0 ? 0 : 6);
  }
  El* label = nullptr;
  if (t->has_delegate && t->delegate.render_header_cell)
    label = t->delegate.render_header_cell(b->ctx, t->user_data, c);
  if (!label) {
    f32 size = DtFontOfKind(t->size.kind, 12, 14, 16);
    label = TextEl(b->arena, text)->LineHeight(1)->Font(size)->TextAlignment(align);
  }
  if (label) content->Child(label->Grow(1)->Shrink(1)->Basis(0));
  if (col.selectable) {
    content->PathClick(ElementIdNamed(b->arena, base::Str("col-header"), u64(c)));
    if (s) content->OnClick(ListenWithArg(t->state, &TableState::OnHeadClick, u64(c)));
  }
  if (s && s->column_movable && col.movable) {
    // The drag carries the display position, unlike the click listeners, which carry the column
    // index: a move is a change of position. The release is heard both inside and outside the
    // cell, so a drag that ends elsewhere is finished too.
    content->OnDrag(base::Str("table-move-col"), position, nullptr);
    content->OnDragMove(Listen(t->state, &TableState::OnColDragMove));
    content->OnMouseUp(Listen(t->state, &TableState::OnColDragEnd));
    content->OnMouseUpOut(Listen(t->state, &TableState::OnColDragEnd));
  }
  if (s && s->sortable && col.sortable) content->Child(DtSortButton(b, c, text));
  return content;
}

El* DtHeaderCell(DtBuild* b, int position) {
  DataTable* t = b->t;
  TableState* s = b->s;
  int c = DtColAt(b, position);
  const TableColumn& col = t->columns[c];
  base::Str text = TableColumnHeaderText(col);
  El* cell = vorn::TableHead::New(b->ctx, DtFmt(b->arena, "th-%d", c), c);
  if (!cell) return nullptr;
  int align = DtAlignOf(b, col);
  cell->AriaLabel(text)->FlexRow()->Shrink(0)->W(t->ColWidth(s, c));
  DtJustify(cell, align)->TextAlignment(align);
  if (s) {
    // Layout writes the cell's bounds into the state's array, indexed by display position. The
    // element holds a pointer into that array, so it must not be resized between this build and
    // the layout. The size test covers an array shorter than the column count.
    if (position < s->header_bounds.Size()) cell->BoundsOut(&s->header_bounds[position]);
    // A gap with number g lies before position g and is drawn as that cell's left border. The gap
    // after the last column has no cell to its right: with 5 columns, gap 5 becomes the right
    // border of position 4.
    if (s->drop_gap == position) cell->BorderL(2, b->theme->primary_background);
    if (s->drop_gap == position + 1 && position == t->column_count - 1) cell->BorderR(2, b->theme->primary_background);
    if (s->selection_kind == TableSelectColKind && s->selected_col == c)
      cell->Bg(ThemeTokenByKey(*b->theme, "accent.background"));
    if (s->column_movable && col.movable)
      cell->OnDrop(base::Str("table-move-col"), Listen(t->state, &TableState::OnColDrop));
  }
  cell->Child(DtHeaderContent(b, col, c, position, align));
  if (s && s->column_resizable) DtResizeBands(b, cell, position, c);
  return cell;
}

void DtHeaderRow(DtBuild* b, bool first_triple) {
  DataTable* t = b->t;
  const Theme& th = *b->theme;
  Background fill = ThemeTokenByKey(th, "table.head.background");
  El* left = b->left ? DtHeaderPart(b, fill, false) : nullptr;
  El* middle = DtHeaderPart(b, fill, true);
  El* right = b->right ? DtHeaderPart(b, fill, false) : nullptr;
  El* row = nullptr;
  // The delegate may supply the row that holds the scrolling cells; null gives a plain one. Cells
  // of fixed columns do not go into it, as they belong to the left and right parts.
  if (t->has_delegate && t->delegate.render_header_row) row = t->delegate.render_header_row(b->ctx, t->user_data);
  if (!row) row = DtDiv(b);
  if (!middle || !row) return;
  for (El* part : {left, middle, right})
    if (part) part->Fg(th.table_head_foreground);
  if (left) left->Id(base::Str("head-fixed"))->Role(RoleRow)->AriaRowIndex(0);
  if (right) right->Id(base::Str("head-right"))->Role(RoleRow)->AriaRowIndex(0);
  row->Id(base::Str("head"))->Role(RoleRow)->AriaRowIndex(0)->FlexRow()->Shrink(0);
  middle->Child(row);
  // The corner cell goes in before any header cell, as the row-header cell does in each body row.
  // This keeps the fixed titles above their columns.
  El* corner = b->row_header && left ? RowHeaderCell(b->ctx, b, 0, true) : nullptr;
  if (corner) left->Child(corner);
  for (int i = 0; i < t->column_count; i++) {
    El* cell = DtHeaderCell(b, i);
    int area = DtAreaOf(b, i);
    (area == 0 && left ? left : area == 2 && right ? right : row)->Child(cell);
  }
  row->Child(LastEmptyColEl(b->ctx, t->last_empty_col, t->user_data));
  f32 r = t->bordered ? th.radius - 1 : 0;
  if (first_triple && r > 0) {
    if (left) left->Corners(r, 0, 0, 0);
    middle->Corners(b->L == 0 && !b->row_header ? r : 0, b->R == 0 ? r : 0, 0, 0);
    if (right) right->Corners(0, r, 0, 0);
    if (corner) corner->Corners(r, 0, 0, 0);
  }
  if (left) b->left->Child(left);
  b->middle->Child(middle);
  if (right) b->right->Child(right);
  // One line covers the whole header, group rows included, so it is attached to the area and given
  // the total header height. Body rows draw their own piece by passing a height of 0.
  if (t->fixed_cols_border && b->L >= 1 && b->left)
    b->left->Child(RenderFixedColsBorder(b->ctx, th, b->total_header_h, false));
  if (t->fixed_cols_border && b->R >= 1 && b->right)
    b->right->Child(RenderFixedColsBorder(b->ctx, th, b->total_header_h, true));
}

// --- Root and areas ---

// The body height the rows are windowed over (H): the given height, else the window's, replaced
// by the body height measured in the last layout once there is one.
f32 DtTableHeight(DtBuild* b) {
  DataTable* t = b->t;
  // With neither a given height nor a window the height is 0, which makes the body build every row
  // instead of a window of them.
  f32 h = t->height > 0 ? t->height : (b->ctx && b->ctx->window ? WindowSize(b->ctx->window).height : 0);
  b->laid = UseLaidOutHeight(b->ctx, t->id, h);
  if (!b->laid) return h;
  b->laid->offset = b->total_header_h;
  b->laid->contentHeight = true;
  return b->laid->inUse;
}

// The laid-out height differs from the one the rows were windowed over: build again at the
// measured height and take the new children, before anything is painted. The hook runs this at
// most once a frame (a relayout never calls it again), so heights that flip cannot loop.
bool DataTableAt(void* user, Ctx* ctx, El* el, float) {
  auto* t = static_cast<DataTable*>(user);
  if (!t || !el) return false;
  t->ctx = ctx;
  El* fresh = DataTableBuildRoot(t);
  if (!fresh) return false;
  // Only the children are replaced. The old root stays in the tree with its id, listeners and
  // layout hook, so whatever is set on the root itself still comes from the first build.
  el->firstChild = fresh->firstChild;
  el->lastChild = fresh->lastChild;
  return true;
}

El* DtRoot(DtBuild* b) {
  DataTable* t = b->t;
  TableState* s = b->s;
  bool grid = !s || s->row_selectable || s->cell_selectable;
  // The count includes the header row, which has index 0; body row r has index r + 1.
  El* root = vorn::Table::New(b->ctx, t->id, t->row_count + 1, t->column_count, t->accessibility_label);
  if (!root) return nullptr;
  root->Id(t->id)->Role(grid ? RoleGrid : RoleTable)->FlexCol()->WFrac(1);
  // A given height is the body's alone, so the root is then left to grow by the header; without
  // one the root fills its parent.
  if (t->height <= 0) root->H(kSizeFull);
  if (t->bordered) root->Border(1, b->theme->border)->Radius(b->theme->radius);
  // The outside press is listened for only while a row or a cell is the context target, since
  // otherwise there is nothing to clear.
  if (s && (s->context_row >= 0 || s->context_cell_row >= 0))
    root->OnMouseDownOut(Listen(t->state, &TableState::OnRightClickOutside));
  return root;
}

void DtAreas(DtBuild* b) {
  El* inner = DtDiv(b);
  b->middle = DtDiv(b);
  if (!inner || !b->middle) return;
  inner->Id(base::Str("table-inner"))->WFrac(1)->FlexRow()->ItemsStart();
  // The row header needs the left area even when no column is fixed there, so b->left can exist
  // with L at 0.
  if (b->L >= 1 || b->row_header) {
    b->left = DtDiv(b);
    if (b->left) inner->Child(b->left->FlexCol()->Shrink(0));
  }
  // A basis and a minimum width of 0 let this area become narrower than its columns. Without them
  // a wide table would push the right area out of view instead of scrolling.
  b->middle->FlexCol()->Grow(1)->Shrink(1)->Basis(0)->ClipX()->MinW(0);
  if (b->s) {
    // Layout fills these bounds after the build. DtResolve reads them on the next build as the
    // middle viewport's width, from which the visible columns are found.
    Bounds* out = &b->s->middle_bounds;
    b->middle->BoundsOut(out);
  }
  inner->Child(b->middle);
  if (b->R >= 1) {
    b->right = DtDiv(b);
    if (b->right) inner->Child(b->right->FlexCol()->Shrink(0));
  }
  b->root->Child(inner);
}

void DtFocusAndKeys(DtBuild* b) {
  El* root = b->root;
  if (b->s) root->TrackFocus(int(b->s->focus));
  root->FocusOnPress(true)->FocusRing(b->t->focus_ring);
  TableBindKeys(b->ctx, root, b->s ? b->t->state : Entity<TableState>{kNoEntity});
}

void DtResolve(DtBuild* b, DataTable* t) {
  b->t = t;
  b->s = DataTablePrepare(t);
  b->ctx = t->ctx;
  b->arena = t->arena;
  b->theme = ThemeNow(CtxApp(t->ctx));
  b->rem = UiRem(t->ctx);
  b->rtl = LayoutIsRtl(CtxApp(t->ctx));
  // Without a state the fixed counts stay 0 and the row header is off, so all columns go to the
  // middle area in their given order.
  if (b->s) {
    TableFixedBands(t->column_count, b->s->fixed_left, b->s->fixed_right, &b->L, &b->R);
    b->row_header = b->s->cell_selectable && b->s->row_header;
    b->s->middle_viewport_width = b->s->middle_bounds.w;
  }
  b->header_h = t->header_row_height > 0 ? t->header_row_height : t->row_height;
  // Each group row is as high as the header row: two group rows over a header of 32 points make
  // 96. The row window and the height measurement both rely on this total.
  b->total_header_h = b->header_h * f32(t->group_header_count + 1);
}

}  // namespace

// --- Shared pieces ---

int DtColAt(const DtBuild* b, int position) {
  if (!b->s) return position;
  int c = TableColAt(b->s, position);
  // A column index out of range, as from an order that does not fit the current columns, falls
  // back to the position itself, so callers can index the columns with the result.
  return c >= 0 && c < b->t->column_count ? c : position;
}

// With 6 columns, 1 fixed left and 2 fixed right, position 0 gives 0, positions 1 to 3 give 1, and
// 4 and 5 give 2. Header and body both use this function, so a title and its cells land in the
// same area.
int DtAreaOf(const DtBuild* b, int position) {
  if (position < b->L) return 0;
  if (b->R >= 1 && position >= b->t->column_count - b->R) return 2;
  return 1;
}

int DtAlignOf(const DtBuild* b, const TableColumn& column) {
  if (column.align_center) return 1;
  if (column.align_right) return b->rtl ? 0 : 2;
  return b->rtl ? 2 : 0;
}

El* DtJustify(El* el, int align) {
  if (!el) return nullptr;
  if (align == 1) return el->JustifyCenter();
  return align == 2 ? el->JustifyEnd() : el->JustifyStart();
}

El* ResizeHandleBand(Ctx* ctx, base::Str id, int column, bool leading, Entity<TableState> state) {
  El* band = Div(CtxArena(ctx));
  if (!band) return nullptr;
  band->PathClick(id)->Cursor(CursorResizeLeftRight);
  band->OnDrag(base::Str("table-resize-col"), column, leading ? band : nullptr);
  band->OnMouseDown(ListenWithArg(state, &TableState::OnResizeMouseDown, u64(column)));
  band->OnDragMove(Listen(state, &TableState::OnResizeDrag));
  band->OnMouseUp(Listen(state, &TableState::OnResizeEnd));
  band->OnMouseUpOut(Listen(state, &TableState::OnResizeEnd));
  return band;
}

El* RenderFixedColsBorder(Ctx* ctx, const Theme& theme, f32 height, bool right_side) {
  El* line = Div(CtxArena(ctx));
  if (!line) return nullptr;
  // The line has no width of its own and shows only its border. Being absolute, it takes no room
  // from the columns. A height of 0 stretches it to the bottom of its parent instead.
  line->Absolute()->Top(0)->W(0)->Shrink(0);
  if (right_side) {
    line->Left(0)->BorderL(1, theme.border);
  } else {
    line->Right(0)->BorderR(1, theme.border);
  }
  if (height > 0) {
    line->H(height);
  } else {
    line->Bottom(0);
  }
  return line;
}

El* LastEmptyColEl(Ctx* ctx, TableElFn fn, void* user) {
  if (fn) {
    if (El* own = fn(ctx, user)) return own;
  }
  // The spare column is 0.75 rem wide, 12 points at a rem of 16. Header, rows and fillers all end
  // with this element, which keeps their total widths equal.
  El* spare = Div(CtxArena(ctx));
  return spare ? spare->FlexRow()->W(0.75f * UiRem(ctx))->Shrink(0) : nullptr;
}

El* RowHeaderCell(Ctx* ctx, const DtBuild* b, int row, bool header) {
  El* cell = Div(CtxArena(ctx));
  if (!cell) return nullptr;
  const Theme& th = *b->theme;
  cell->W(0.75f * UiRem(ctx))->H(kSizeFull)->Shrink(0)->BorderR(1, th.table_row_border);
  cell->Bg(ThemeTokenByKey(th, "table.head.background"));
  // The header corner and tables without row selection stop here and take no clicks. The width and
  // border are already set, so the corner stays in line with the row cells.
  if (header || !b->s || !b->s->row_selectable) return cell;
  if (b->s->selection_kind == TableSelectRowKind && b->s->selected_row == row)
    cell->Bg(ThemeTokenByKey(th, "table.active.background"));
  cell->PathClick(ElementIdNamed(CtxArena(ctx), base::Str("row-header"), u64(row)));
  return cell->OnClick(ListenWithArg(b->t->state, &TableState::OnRowClick, u64(row)));
}

El* DataTableBuildRoot(DataTable* t) {
  if (!t) return nullptr;
  DtBuild b;
  DtResolve(&b, t);
  b.root = DtRoot(&b);
  if (!b.root) return nullptr;
  f32 H = DtTableHeight(&b);
  // The hook is set before the loading view returns, so a loading table is measured as well. The
  // test avoids setting a second hook on a root that already has one.
  if (b.laid && !b.root->LayoutHookGet()) TrackLaidOutHeight(b.ctx, b.root, b.laid, &DataTableAt, t);
  if (b.s && b.s->loading) return b.root->Child(DtLoadingPlaceholder(&b));
  // This comes after the loading check and before the areas, because the header cells read the
  // column order and the bounds array from the state.
  if (b.s) TableEnsureCols(b.s, t->column_count);
  DtAreas(&b);
  if (!b.middle) return b.root;
  for (int g = 0; g < t->group_header_count; g++) DtGroupRow(&b, t->group_headers[g], g == 0);
  DtHeaderRow(&b, t->group_header_count == 0);
  // An empty table still reports the range 0 to 0, so a caller learns that the rows it last saw
  // are gone.
  if (t->row_count <= 0) {
    b.H = H;
    DtReportRanges(&b, 0, 0);
    b.middle->Child(DtEmptyState(&b, H));
    return b.root;
  }
  b.H = H;
  // The viewport height must be stored before the body is built, because DtBuildBody subtracts it
  // from the content height to get the bounce range.
  if (b.s) b.s->viewport_height = H;
  DtBuildBody(&b);
  DtFocusAndKeys(&b);
  return b.root;
}

}  // namespace vorn::component
