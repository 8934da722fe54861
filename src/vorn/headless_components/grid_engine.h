#pragma once
// The tile grid engine: rectangular tiles (areas) on a grid of a fixed number of columns and
// unbounded rows, moved and resized by whole cells, colliding tiles pushed aside, locked tiles
// never moved, the layout compacted upwards or leftwards; the JSON form of one area; and the
// pixel geometry of a grid. Pure functions over plain arrays: no entity, window or element.
//
//   GridNormalize ── repair spans and positions ── separate locked ── Settle
//   GridMoveItem / GridResizeItem ── copy ── push (MoveElement / Away) ── Settle ── out
//   Settle ── compaction on: GridCompact; off: push down against the placed set

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/el_records.h"

namespace vorn {

struct JsonValue;
struct JsonWriter;

// One tile. The engine compares ids byte for byte and never copies their bytes.
struct GridArea {
  base::Str id;
  int col = 0, row = 0;
  int col_span = 1, row_span = 1;
  int min_col_span = 1, min_row_span = 1;
  int max_col_span = 0, max_row_span = 0;  // 0 or less: unbounded
  bool locked = false;

  static GridArea New(base::Str id);
  GridArea Col(int v) const;
  GridArea Row(int v) const;
  GridArea ColSpan(int v) const;
  GridArea RowSpan(int v) const;
  GridArea MinSpan(int cols, int rows) const;
  GridArea MaxSpan(int cols, int rows) const;
  GridArea Locked(bool v) const;
};

struct GridLayoutRules {
  int cols = 12;
  bool compaction = true;
  Axis axis = AxisY;  // AxisX: horizontal compaction
  bool prevent_collision = false;
};

// Pixel geometry of one grid, in points.
struct GridMetrics {
  float width = 0, col_width = 0, row_height = 0, gap_x = 0, gap_y = 0;

  static GridMetrics New(float width, int cols, float row_height, float gap_x, float gap_y);
  float Left(int col) const;
  float Top(int row) const;
  float SpanWidth(int cols) const;
  float SpanHeight(int rows) const;
  int ColumnAt(float x) const;
  int RowAt(float y) const;
  int ColumnsSpanning(float width) const;
  int RowsSpanning(float height) const;
};

// Whether two areas share a cell (touching edges do not).
bool GridOverlaps(const GridArea& a, const GridArea& b);

void GridNormalize(GridArea* areas, int n, GridLayoutRules rules);
// Compacts when rules.compaction is set; spans wider than the grid are cut first, so the
// horizontal wrap always finds a row that fits.
void GridCompact(GridArea* areas, int n, GridLayoutRules rules);
// The layout re-flowed into `cols` columns (reading order kept, locks cleared); source unchanged.
void GridReflowed(const GridArea* areas, int n, int cols, base::Vec<GridArea>* out);
// The largest bottom; 0 for no areas.
int GridRows(const GridArea* areas, int n);
// Both work on a copy into `out`; false (out left empty) for a missing or locked id, a refused
// collision or no acceptable size.
bool GridMoveItem(const GridArea* areas, int n, base::Str id, int col, int row, GridLayoutRules rules,
                  base::Vec<GridArea>* out);
bool GridResizeItem(const GridArea* areas, int n, base::Str id, int col_span, int row_span, GridLayoutRules rules,
                    base::Vec<GridArea>* out);

// --- Grid-area JSON ---
// Reads one object; false for a non-object or a null output (output untouched), and false with
// the output filled (empty id) when "id" is not a string. The id points into the JSON tree.
// Numbers are clamped to ±1,000,000 before truncation; non-finite numbers read as missing.
bool GridAreaFromJson(const JsonValue* value, GridArea* out);
void GridAreaWriteJson(JsonWriter* writer, const GridArea& area);

}  // namespace vorn
