// The JSON form of one grid area: an object of ten keys, no wrapper and no version. Numbers are
// clamped to ±1,000,000 before truncation and non-finite ones read as missing, so no conversion
// is undefined and no later row + row_span can overflow.

#include <cmath>

#include "vorn/base/json.h"
#include "vorn/headless_components/grid_engine.h"

namespace vorn {

namespace {

// Far beyond any real grid, and small enough that sums of two stay inside an int.
constexpr double kJsonCellLimit = 1000000;

int CellNumber(const JsonValue* object, const char* key, int fallback) {
  const JsonValue* v = JsonGet(object, key);
  if (!v || v->kind != kJsonNumber || !std::isfinite(v->number)) return fallback;
  double d = v->number < -kJsonCellLimit ? -kJsonCellLimit : v->number > kJsonCellLimit ? kJsonCellLimit : v->number;
  return (int)std::trunc(d);
}

void MaxSpan(JsonWriter* w, const char* key, int span) {
  if (span > 0) {
    w->Number(key, span);
  } else {
    w->Null(key);
  }
}

}  // namespace

bool GridAreaFromJson(const JsonValue* value, GridArea* out) {
  if (!value || value->kind != kJsonObject || !out) return false;
  const JsonValue* id = JsonGet(value, "id");
  GridArea a;
  a.id = id && id->kind == kJsonString ? id->string : base::Str();
  a.col = CellNumber(value, "col", 0);
  a.row = CellNumber(value, "row", 0);
  a.col_span = CellNumber(value, "col_span", 1);
  a.col_span = a.col_span < 1 ? 1 : a.col_span;
  a.row_span = CellNumber(value, "row_span", 1);
  a.row_span = a.row_span < 1 ? 1 : a.row_span;
  a.min_col_span = CellNumber(value, "min_col_span", 1);
  a.min_row_span = CellNumber(value, "min_row_span", 1);
  a.max_col_span = CellNumber(value, "max_col_span", 0);
  a.max_row_span = CellNumber(value, "max_row_span", 0);
  a.locked = JsonBool(JsonGet(value, "locked"), false);
  *out = a;
  return id && id->kind == kJsonString;
}

void GridAreaWriteJson(JsonWriter* writer, const GridArea& area) {
  if (!writer) return;
  writer->BeginObject(nullptr);
  writer->String("id", area.id);
  writer->Number("col", area.col);
  writer->Number("row", area.row);
  writer->Number("col_span", area.col_span);
  writer->Number("row_span", area.row_span);
  writer->Number("min_col_span", area.min_col_span);
  writer->Number("min_row_span", area.min_row_span);
  MaxSpan(writer, "max_col_span", area.max_col_span);
  MaxSpan(writer, "max_row_span", area.max_row_span);
  writer->Bool("locked", area.locked);
  writer->EndObject();
}

}  // namespace vorn
