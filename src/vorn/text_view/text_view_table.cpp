// Tables of a text view: columns are measured from the cells before any element is built, so
// that they line up across rows and align their text. A narrow column never wraps while a wide
// one does: a column's minimum is capped (by the column width, 4 rem, or half its natural width
// when the table scrolls) and every column no wider than the widest minimum keeps its natural
// width. Spare width goes into slack spacers on the side the column's alignment leaves free.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/rounded_frame_cover.h"
#include "vorn/layout_pass/layout_el.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

// Builds the elements of a table node in two passes. MeasureTable walks the rows and fills
// per-column arrays; then Table or ScrollTable builds one TableRow per row, and AppendTableCells
// reads those arrays by column index. Both builders end in TableWithActions, which puts the
// caller's optional actions row under the table. The arrays and elements come from the view's
// arena, so they must not be kept beyond it. A separate path turns the same nodes into escaped
// cell texts and a markdown table, for the actions callback and for MdTableToMarkdown.
constexpr f32 kCellFontFactor = 0.93333334f;  // 14/15 of the body size
constexpr f32 kCellPaddingX = 12;             // on each side of a cell
constexpr f32 kNaturalFloor = 48;             // a column with a separator never measures less

base::Arena* TableArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }
App* TableApp(const TextView* v) { return v->ctx ? v->ctx->app : nullptr; }
Window* TableWindow(const TextView* v) { return v->ctx ? v->ctx->window : nullptr; }

int CellCount(const MdNode* row) {
  int n = 0;
  for (const MdNode* c = row->first_child; c; c = c->next) n++;
  return n;
}

struct CellFont {
  f32 size;
  int weight;
};

// Later slots override earlier ones, so a size or weight set on table_cell also beats table_head
// in a header row. A body size of 15 gives 14 when no slot sets one; a size of zero or a weight
// outside 100 to 900 is ignored.
CellFont CellFontOf(const TextView* v, bool header) {
  CellFont f{v->fontSize * kCellFontFactor, 400};
  const TextViewSlot* slots[3] = {&v->style.table, header ? &v->style.table_head : nullptr, &v->style.table_cell};
  for (const TextViewSlot* s : slots) {
    if (!s) continue;
    if ((s->mask & StyleField::FontSize) && s->style.fontSize > 0) f.size = s->style.fontSize;
    if ((s->mask & StyleField::Weight) && s->style.weight >= 100 && s->style.weight <= 900) f.weight = s->style.weight;
  }
  return f;
}

// The cell's content as the table shows it, laid out unwrapped in a scratch layout pass: its
// width is that of its widest line, code chips, images and inline objects included. What building
// the content hands on through the view (link and image numbering, the source markers, the reveal
// mark) is put back, so the table's own cells take it as if nothing had been measured.
bool MeasuredCellWidth(TextView* v, PaintCtx* pc, const MdNode* cell, CellFont font, f32* out) {
  base::Arena* a = TableArena(v);
  bool selectable = v->selectable;
  int links = v->inlineLinkCounter, images = v->linkedImageCounter;
  TextViewReveal* reveal = v->reveal;
  Bounds* revealBounds = v->revealBounds;
  TextViewSrcState src = v->src;
  v->selectable = false, v->reveal = nullptr, v->revealBounds = nullptr;
  El* content = v->Inline(cell, font.size, Rgba{0, 0, 0, 255}, 0, 0);
  // Restored before the null check below, so a cell that yields no content leaves the view
  // unchanged too.
  v->selectable = selectable, v->inlineLinkCounter = links, v->linkedImageCounter = images;
  v->reveal = reveal, v->revealBounds = revealBounds, v->src = src;
  if (!content) return false;
  // Without grow and shrink the content keeps its own width instead of filling the huge width
  // offered to the row.
  El* row = Div(a)->FlexRow()->ItemsStart()->Child(content->Grow(0)->Shrink(0));
  if (font.weight != 400) row->Weight(font.weight);
  MeasureElAtWidth(pc, row, 1e6f);
  // The negated comparison also rejects NaN, which would otherwise pass into every later maximum;
  // the caller then falls back to the estimate.
  if (!(content->bounds.w >= 0) || content->bounds.w > 1e6f) return false;
  *out = content->bounds.w;
  return true;
}

// The widest line of a cell: measured by layout on the window's paint context; without one, runs
// split at line feeds and estimated at half the size per byte (code chips with their paddings,
// images by their width or the font size).
f32 CellWidth(TextView* v, const MdNode* cell, CellFont font) {
  Window* w = TableWindow(v);
  PaintCtx* pc = w && w->paint.paintApp ? &w->paint : nullptr;
  f32 measured = 0;
  // A cell without runs skips layout and comes out of the loop below as width 0.
  if (pc && cell->first_run && MeasuredCellWidth(v, pc, cell, font, &measured)) return measured;
  f32 widest = 0, line = 0;
  // Adds to the current line without closing it. At size 14, ten plain bytes add 70, and ten bytes
  // of code add 61.25 plus 8.
  auto piece = [&](base::Str t, bool code) {
    if (t.len <= 0) return;
    f32 size = code ? font.size * 0.875f : font.size;
    f32 width = size * f32(t.len) * 0.5f;
    if (code) width += 8;  // the chip's side paddings
    line += width;
  };
  for (const MdRun* r = cell->first_run; r; r = r->next) {
    if (r->image.len > 0) {
      line += r->width > 0 ? r->width : font.size;
      continue;
    }
    base::Str t = r->text;
    int start = 0;
    // The loop goes one step past the last byte so that the text after the final line feed is
    // counted as well.
    for (int i = 0; i <= t.len; i++) {
      if (i < t.len && t.s[i] != '\n') continue;
      piece(base::Str(t.s + start, i - start), r->marks & kMarkCode);
      // Only a line feed closes a line; the end of a run does not. The runs "ab\ncd" and "ef"
      // therefore make the lines "ab" and "cdef", at size 14 widths of 14 and 28.
      if (i < t.len) widest = std::max(widest, line), line = 0;
      start = i + 1;
    }
  }
  return std::max(widest, line);
}

// Rounds up to a multiple of 1/d, so a column never ends up narrower than its content. With d =
// 1.5, 50.2 becomes 76 / 1.5, about 50.67. d must not be zero.
f32 SnapUp(f32 v, f32 d) { return std::ceil(v * d) / d; }

El* NewTableCell(TextView* v, base::Arena* a, f32 minW, f32 maxW, int align) {
  // The huge grow factor outweighs the slack spacers, whose shares add up to at most about 1, so
  // cells widen to their natural width first and the spacers get what is left once the cells reach
  // MaxW.
  El* cell = Div(a)->Basis(0)->Grow(1000000)->MinW(minW)->MaxW(maxW)->ClipX()->PadX(kCellPaddingX)->PadY(7);
  cell->elFlags |= ElTableCell;
  if (align == 2) cell->FlexCol()->ItemsCenter();
  else if (align == 3) cell->FlexCol()->ItemsEnd();
  // Applied last so that the style's own values, padding included, replace the defaults above.
  if (v->style.table_cell.mask) cell->Refine(v->style.table_cell.style, v->style.table_cell.mask);
  return cell;
}

}  // namespace

// --- Measuring ---

bool TextView::MeasureTable(const MdNode* table, bool scroll, TableColumns* out) {
  if (!table || !out) return false;
  base::Arena* a = TableArena(this);
  *out = TableColumns{};
  const base_theme::Theme* theme = BaseThemeGlobal(TableApp(this));
  out->background = style.has_surface ? style.surface
                    : theme           ? theme->colors.surface
                                      : base_theme::Theme().colors.surface;
  int columns = 0;
  // The longest row sets the column count; shorter rows are filled up with empty cells in
  // AppendTableCells.
  for (const MdNode* r = table->first_child; r; r = r->next) columns = std::max(columns, CellCount(r));
  if (columns <= 0) return false;
  // The arrays are handed out through the result and belong to the arena, so nobody frees them.
  auto* align = static_cast<u8*>(base::Alloc(a, columns));
  auto* natural = static_cast<f32*>(base::Alloc(a, int(sizeof(f32)) * columns));
  auto* minimum = static_cast<f32*>(base::Alloc(a, int(sizeof(f32)) * columns));
  if (!align || !natural || !minimum) return false;
  std::memset(align, 0, size_t(columns));
  for (int i = 0; i < columns; i++) natural[i] = 0;
  for (const MdNode* r = table->first_child; r; r = r->next) {
    CellFont font = CellFontOf(this, r->header != 0);
    int i = 0;
    for (const MdNode* c = r->first_child; c && i < columns; c = c->next, i++) {
      // The first row that gives a column a non-zero alignment decides it; 0 means not set.
      if (!align[i]) align[i] = c->align;
      f32 separator = i + 1 < columns ? 1 : 0;
      // Content of width 10 in a column with a separator needs 10 + 24 + 1 = 35 and is raised to
      // 48.
      natural[i] = std::max({natural[i], CellWidth(this, c, font) + 2 * kCellPaddingX + separator, kNaturalFloor});
    }
  }
  // Limits: the cap of a column's minimum, snapped up to whole device pixels.
  Window* w = TableWindow(this);
  f32 cap = tableColumnWidth > 0 ? tableColumnWidth : w ? WindowRemSize(w) * 4 : 64;
  const TextViewSlot& cellSlot = style.table_cell;
  // The measured widths already hold the default padding of 12 on each side, so only the
  // difference is added: styled paddings of 8 and 8 give 16 - 24 = -8.
  f32 padAdjust = (cellSlot.mask & StyleField::Pad) ? cellSlot.style.padL + cellSlot.style.padR - 2 * kCellPaddingX : 0;
  f32 d = w && w->paint.dpi > 0 ? w->paint.dpi / 96 : 1;
  f32 widest = 0;
  for (int i = 0; i < columns; i++) {
    f32 s = i + 1 < columns ? 1 : 0;
    // A negative padding adjustment must not push the width below the separator, or the
    // subtraction of s below would turn negative.
    f32 n = std::max(natural[i] + padAdjust, s);
    // When scrolling, a natural width of 100 stays 100, 200 gives 160, 600 gives 300 and 1200
    // gives 480.
    f32 h = scroll ? std::min(n, std::clamp(n * 0.5f, 160.0f, 480.0f)) : std::min(n, cap);
    // The separator is taken out again because the slack spacer beside the cell draws it, not the
    // cell; the total below adds it back.
    natural[i] = SnapUp(n - s, d);
    minimum[i] = std::min(natural[i], SnapUp(h - s, d));
    widest = std::max(widest, minimum[i]);
  }
  f32 total = 2;
  for (int i = 0; i < columns; i++) {
    // Needs the final widest minimum, hence a second loop. With a cap of 64 and natural widths 60,
    // 300 and 100, the capped minimums are 60, 63 and 64; the first column keeps its 60, the
    // others stay capped, and the total is 2 + 60 + 1 + 63 + 1 + 64 = 191.
    if (natural[i] <= widest) minimum[i] = natural[i];
    total += minimum[i] + (i + 1 < columns ? 1 : 0);
  }
  out->count = columns;
  out->alignments = align;
  out->widths = natural;
  out->minimums = minimum;
  out->totalMinimum = total;
  return true;
}

// --- Rows and cells ---

El* TableSlack(const TextView* v, base::Arena* arena, f32 share, bool separator) {
  El* slack = Div(arena)->Grow(share)->Shrink(0);
  if (separator && v) slack->BorderR(1, v->style.border);
  // The slack repeats the cell's background, so a filled column shows no gap beside its cell.
  if (v && (v->style.table_cell.mask & StyleField::Bg)) slack->Bg(v->style.table_cell.style.bg);
  return slack;
}

// Adds a cell and its spacers for each measured column, whatever the row holds. Both arrays must
// have count entries, and every row must get the same ones, since equal widths, minimums and
// shares are what line the columns up.
void TextView::AppendTableCells(El* row, const MdNode* rowNode, const f32* widths, const f32* minimums, int count,
                                const u8* alignments) {
  base::Arena* a = TableArena(this);
  f32 sum = 0;
  for (int i = 0; i < count; i++) sum += widths[i];
  const MdNode* cell = rowNode->first_child;
  for (int i = 0; i < count; i++, cell = cell ? cell->next : nullptr) {
    // A cell's own alignment wins over that of its column, and it moves the slack as well as the
    // text.
    int align = cell && cell->align ? cell->align : alignments[i];
    // Slack is shared in proportion to natural width: with widths 100 and 300 the first column
    // gets 0.25, or 0.125 on each side when centred. The lower bound of 1 prevents a division by
    // zero.
    f32 share = widths[i] / std::max(sum, 1.0f);
    f32 left = align == 2 ? 0.5f * share : align == 3 ? share : 0;
    f32 right = align == 2 ? 0.5f * share : align == 3 ? 0 : share;
    if (left > 0) row->Child(TableSlack(this, a, left, false));
    El* el = NewTableCell(this, a, minimums[i], widths[i], align);
    if (cell) {
      SrcCell(rowNode, cell, count, alignments);
      Rgba colour = rowNode->header ? Rgba{0, 0, 0, 0} : inheritedFgSet ? inheritedFg : kInheritFg;
      el->Child(Inline(cell, fontSize * kCellFontFactor, colour, 0, align));
    }
    row->Child(el);
    // An inner column keeps its right spacer even with a share of 0, because that spacer carries
    // the separator. Only a last column aligned to the end goes without.
    if (!(i + 1 == count && right == 0)) row->Child(TableSlack(this, a, right, i + 1 < count));
  }
}

void TableRowCornerRadii(const Style& table, u32 mask, bool first, bool last, f32* tl, f32* tr, f32* bl, f32* br) {
  f32 r[4] = {0, 0, 0, 0};  // top-left, top-right, bottom-right, bottom-left
  if (mask & StyleField::Radius) {
    // One positive corner value switches to the four separate radii, so corners left at 0 are then
    // square and the common radius is ignored.
    bool corners = table.radiusTL > 0 || table.radiusTR > 0 || table.radiusBR > 0 || table.radiusBL > 0;
    if (corners) r[0] = table.radiusTL, r[1] = table.radiusTR, r[2] = table.radiusBR, r[3] = table.radiusBL;
    else r[0] = r[1] = r[2] = r[3] = table.radius;
  }
  // The row lies inside the table's border of 1, so its fill takes a radius smaller by 1: 8
  // becomes 7, and 1 or less becomes a square corner.
  auto inner = [](f32 v) { return v > 1 ? v - 1 : 0; };
  *tl = first ? inner(r[0]) : 0;
  *tr = first ? inner(r[1]) : 0;
  *br = last ? inner(r[2]) : 0;
  *bl = last ? inner(r[3]) : 0;
}

El* TextView::TableRow(const MdNode* row, int index, const TableColumns& columns) {
  base::Arena* a = TableArena(this);
  El* el = Div(a)->FlexRow()->WFrac(1);
  // The last row has no line below it, as the table's own border closes it.
  if (row->next) el->BorderB(1, style.border);
  if (row->header) {
    el->Bg(BackgroundSolidOf(style.code_background))->Fg(style.foreground);
    if (style.table_head.mask) el->Refine(style.table_head.style, style.table_head.mask);
  } else if (index >= 1 && style.has_table_row_hover) {
    el->HoverBg(BackgroundSolidOf(style.table_row_hover));
  }
  base::Str id = ElementIdNamed(a, base::Str("row"), u64(index));
  el->Id(id)->PathClick(id);
  f32 tl, tr, bl, br;
  // Mind the order: this call takes bottom left before bottom right, while Corners below is given
  // bottom right first.
  TableRowCornerRadii(style.table.style, style.table.mask, index == 0, !row->next, &tl, &tr, &bl, &br);
  if (tl > 0 || tr > 0 || bl > 0 || br > 0) el->Corners(tl, tr, br, bl)->Radius(std::max(tl, tr));
  AppendTableCells(el, row, columns.widths, columns.minimums, columns.count, columns.alignments);
  return el;
}

// --- Tables ---

El* TextView::Table(const MdNode* table) {
  base::Arena* a = TableArena(this);
  TableColumns columns;
  // A missing table, one without cells or a failed allocation gives an empty element and leaves
  // tableCounter as it was.
  if (!MeasureTable(table, false, &columns)) return Div(a);
  int n = ++tableCounter;
  El* el = Div(a)->FlexCol()->WFrac(1)->ClipX()->Bg(BackgroundSolidOf(columns.background))->Border(1, style.border);
  el->Id(ElementIdNamed(a, base::Str("table"), u64(n)));
  if (style.table.mask) el->Refine(style.table.style, style.table.mask);
  int index = 0;
  for (const MdNode* r = table->first_child; r; r = r->next) el->Child(TableRow(r, index++, columns));
  return TableWithActions(el, table, columns);
}

void OnMdTableScroll(MdTableScroll* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  // The offset outlives the element tree in keyed state; the next build reads it back in
  // ScrollTable.
  s->offset = e->offsetX;
  Notify(ctx);
}

El* TextView::ScrollTable(const MdNode* table) {
  base::Arena* a = TableArena(this);
  TableColumns columns;
  if (!MeasureTable(table, true, &columns)) return Div(a);
  // The rows fill a wide view and overflow, and so scroll, only once the view is narrower than the
  // sum of the column minimums.
  El* inner = Div(a)->FlexCol()->WFrac(1)->MinW(columns.totalMinimum);
  int index = 0;
  for (const MdNode* r = table->first_child; r; r = r->next) inner->Child(TableRow(r, index++, columns));
  // Read before the increment and used with + 1 in the id, so ids count from 1 just as in Table,
  // while the scroll key counts from 0.
  int counter = tableCounter++;
  El* outer = Div(a)->WFrac(1)->Bg(BackgroundSolidOf(columns.background))->Border(1, style.border);
  if (style.table.mask) outer->Refine(style.table.style, style.table.mask);
  base::Str id = ElementIdNamed(a, base::Str("table"), u64(counter + 1));
  outer->Id(id);
  if (ctx && ctx->window && ctx->app) {
    // The key depends on the table's position in the count and not on its content, so a table
    // inserted before this one shifts which stored offset it picks up.
    u32 key = ViewScrollKey(ctx, counter, kTableScrollSalt);
    Entity<MdTableScroll> st{
        WindowKeyedEntity(ctx->window, ctx->app, key, new (std::nothrow) MdTableScroll(), &EntityDropT<MdTableScroll>)};
    MdTableScroll* s = EntityGet(ctx->app, st);
    ApplyViewScroll(ctx, outer, id, false, s ? s->offset : 0, int(key), Listen(st, &OnMdTableScroll));
  } else {
    // With no window or app there is nowhere to keep an offset, so the overflow is cut off
    // instead.
    outer->ClipX();
  }
  outer->Child(inner);
  return TableWithActions(HorizontalScrollArea(ctx, base::Str("md-table"), outer), table, columns);
}

// --- Actions and markdown ---

base::Str TableCellText(base::Arena* arena, const MdNode* cell) {
  if (!cell) return base::Str();
  // First pass: counts the bytes, two for each character that needs a backslash. It must test the
  // same characters as the writing pass below, or the buffer size would be wrong. The text a|b
  // needs 4 bytes plus the terminator.
  i64 n = 0;
  for (const MdRun* r = cell->first_run; r; r = r->next)
    for (int i = 0; i < r->text.len; i++) n += r->text.s[i] == '\\' || r->text.s[i] == '|' ? 2 : 1;
  if (n <= 0 || n >= 0x7FFFFFFF) return base::Str();
  auto* buf = static_cast<char*>(base::Alloc(arena, int(n) + 1));
  if (!buf) return base::Str();
  int at = 0;
  for (const MdRun* r = cell->first_run; r; r = r->next) {
    for (int i = 0; i < r->text.len; i++) {
      char c = r->text.s[i];
      if (c == '\\' || c == '|') buf[at++] = '\\';
      // A markdown table row must stay on one line, so line breaks turn into spaces; a CR LF pair
      // gives two.
      buf[at++] = c == '\r' || c == '\n' ? ' ' : c;
    }
  }
  buf[at] = 0;
  return base::Str(buf, at);
}

// Expects columns * rows texts in row order, already escaped as TableCellText does, since they are
// written unchanged. Row 0 always becomes the header, whether or not its node was marked as one.
base::Str TableToMarkdown(base::Arena* arena, const base::Str* cells, int columns, int rows, const u8* alignments) {
  if (!cells || columns <= 0 || rows <= 0) return base::Str();
  base::ArenaVec<char> out;
  auto put = [&](base::Str s) {
    for (int i = 0; i < s.len; i++) out.Append(arena, s.s[i]);
  };
  for (int r = 0; r < rows; r++) {
    put(base::Str("|"));
    for (int c = 0; c < columns; c++) {
      put(base::Str(" "));
      put(cells[r * columns + c]);
      put(base::Str(" |"));
    }
    put(base::Str("\n"));
    // The alignment line follows the first row only. Alignments 1 and 3 give "| :--- | ---: |".
    if (r != 0) continue;
    put(base::Str("|"));
    for (int c = 0; c < columns; c++) {
      u8 a = alignments ? alignments[c] : 0;
      put(base::Str(a == 1 ? " :--- |" : a == 2 ? " :---: |" : a == 3 ? " ---: |" : " --- |"));
    }
    put(base::Str("\n"));
  }
  // Taken before the terminator is appended, so the returned length leaves it out.
  int n = out.Size();
  out.Append(arena, '\0');
  return base::Str(out.Flatten(arena), n);
}

namespace {

// Cells row-major, rows × columns, missing cells empty; null when the table is too large.
base::Str* TableCells(base::Arena* arena, const MdNode* table, int columns, int* rows) {
  int n = 0;
  for (const MdNode* r = table->first_child; r; r = r->next) n++;
  *rows = n;
  // Multiplied in 64 bits, as the product of two ints could overflow before the limits are
  // checked.
  i64 count = i64(n) * columns;
  if (n <= 0 || columns <= 0 || count >= 134217728 || count >= (i64(1) << 31)) return nullptr;
  auto* cells = static_cast<base::Str*>(base::Alloc(arena, int(count * i64(sizeof(base::Str)))));
  if (!cells) return nullptr;
  int ri = 0;
  for (const MdNode* r = table->first_child; r; r = r->next, ri++) {
    int ci = 0;
    // Runs over the columns and not the cells, so that every slot is written even in a short row.
    for (const MdNode* c = r->first_child; ci < columns; ci++, c = c ? c->next : nullptr)
      cells[ri * columns + ci] = c ? TableCellText(arena, c) : base::Str();
  }
  return cells;
}

}  // namespace

// Works without a view, and so repeats the column count and the first-alignment rule of
// MeasureTable; change both together so that the exported and the shown table agree.
base::Str MdTableToMarkdown(base::Arena* arena, const MdNode* table) {
  if (!table) return base::Str();
  int columns = 0;
  for (const MdNode* r = table->first_child; r; r = r->next) columns = std::max(columns, CellCount(r));
  if (columns <= 0) return base::Str();
  auto* align = static_cast<u8*>(base::Alloc(arena, columns));
  if (!align) return base::Str();
  std::memset(align, 0, size_t(columns));
  for (const MdNode* r = table->first_child; r; r = r->next) {
    int i = 0;
    for (const MdNode* c = r->first_child; c && i < columns; c = c->next, i++)
      if (!align[i]) align[i] = c->align;
  }
  int rows = 0;
  base::Str* cells = TableCells(arena, table, columns, &rows);
  return cells ? TableToMarkdown(arena, cells, columns, rows, align) : base::Str();
}

El* TextView::TableActionsRow(const MdNode* node, const TableColumns& columns, const u8* alignments) {
  if (!tableActions || !node || columns.count <= 0) return nullptr;
  base::Arena* a = TableArena(this);
  int rows = 0;
  base::Str* cells = TableCells(a, node, columns.count, &rows);
  if (!cells) return nullptr;
  TableData data;
  data.cells = cells;
  // The body starts one row in: with 2 columns and 3 rows it points at cell 2 and bodyRows is 2. A
  // table with a header alone has a null body and 0 rows.
  data.body = rows > 1 ? cells + columns.count : nullptr;
  data.columns = columns.count;
  data.bodyRows = rows - 1;
  data.markdown = TableToMarkdown(a, cells, columns.count, rows, alignments);
  // The data record lives on this stack frame, so the callback must not keep its address.
  return tableActions(tableActionsData, &data);
}

El* TextView::TableWithActions(El* table, const MdNode* node, const TableColumns& columns) {
  El* actions = TableActionsRow(node, columns, columns.alignments);
  // Without actions the table is returned as it is, with no wrapper or gap around it.
  if (!actions) return table;
  Window* w = TableWindow(this);
  f32 gap = w ? WindowRemSize(w) * 0.25f : 4;
  return Div(TableArena(this))->FlexCol()->WFrac(1)->Gap(gap)->Child(table)->Child(actions);
}

}  // namespace vorn
