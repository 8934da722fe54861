#pragma once
// What the data table's builder files share while one table is built: the frame's resolved
// values (state, theme, fixed counts, header heights) and the three side-by-side areas, with the
// private pieces each file makes for the others. Not for callers: they use DataTable::IntoEl.
//
//   DataTableBuildRoot ── frame: root, areas, header ── body: rows window, rows, fillers
//                                                    └─ placeholders: loading, empty
//   DataTable::IntoEl ── DataTableBuildRoot ── context-menu wrapper

#include "vorn/component/data_table.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"

namespace vorn::component {

struct DtBuild {
  DataTable* t = nullptr;
  TableState* s = nullptr;  // null: the handle did not resolve
  Ctx* ctx = nullptr;
  base::Arena* arena = nullptr;
  const Theme* theme = nullptr;
  f32 rem = 16;
  bool rtl = false;
  int L = 0, R = 0;         // fixed column counts (0 without a state)
  bool row_header = false;  // the row-header column is shown
  f32 header_h = 32;        // one header row
  f32 total_header_h = 32;  // group rows and the header row
  El* root = nullptr;
  El* left = nullptr;  // null unless L >= 1 or the row header is shown
  El* middle = nullptr;
  El* right = nullptr;  // null unless R >= 1
  LaidOutHeight* laid = nullptr;
  f32 H = 0;  // the body height the rows are windowed over (0: every row is built)
};

// The column shown at a display position: the state's order, or the identity without a state.
int DtColAt(const DtBuild* b, int position);
// Where a display position goes: 0 left area, 1 scrolling area, 2 right area.
int DtAreaOf(const DtBuild* b, int position);
// The text alignment of a column's header and cells (0 left, 1 centre, 2 right) after the
// right-to-left rule: start becomes right, and an end-aligned column becomes left.
int DtAlignOf(const DtBuild* b, const TableColumn& column);
// Justifies a flex row's content by a DtAlignOf value.
El* DtJustify(El* el, int align);

El* ResizeHandleBand(Ctx* ctx, base::Str id, int column, bool leading, Entity<TableState> state);
El* LastEmptyColEl(Ctx* ctx, TableElFn fn, void* user);
El* RenderFixedColsBorder(Ctx* ctx, const Theme& theme, f32 height, bool right_side);
El* RowHeaderCell(Ctx* ctx, const DtBuild* b, int row, bool header);

// The body of Parts after the header: rows, spacers, fillers, ranges and loading more.
void DtBuildBody(DtBuild* b);
// Reports the visible row range (and, once the middle area has a width, the column range) to
// the caller when it changed.
void DtReportRanges(DtBuild* b, int first, int end);
// The placeholders: the whole-table loading view and the empty state under the header.
El* DtLoadingPlaceholder(DtBuild* b);
El* DtEmptyState(DtBuild* b, f32 height);
// A skeleton row of the loading view, its dimensions by the size's kind.
El* LoadingRow(Ctx* ctx, UiSize size, bool header);

// The table root with header and body (or a placeholder), without the context-menu wrapper.
El* DataTableBuildRoot(DataTable* t);

}  // namespace vorn::component
