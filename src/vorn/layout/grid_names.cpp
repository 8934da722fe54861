// Named grid lines and areas: the resolver that collects the names of both axes (explicit
// line names, names inside repeats, the implicit X-start and X-end lines of every area and the
// implicit areas of X-start and X-end lines) and turns named placements into plain lines.
// Invariants: line lists are ascending and free of duplicates once Init returns; every line it
// answers lies within the 10000-line limit; it only points at the style's name strings.
#include "vorn/layout/grid_internal.h"

namespace taffy {

namespace {

bool SameLineName(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// The area part of "X-start" or "X-end": the side it names, and false when it names neither.
bool SplitAreaLineName(base::Str name, base::Str* area, GridAreaEnd* side) {
  if (name.len > 6 && base::StrEndsWith(name, base::Str("-start"))) {
    *area = base::Str(name.s, name.len - 6);
    *side = GridAreaEnd::Start;
    return true;
  }
  if (name.len > 4 && base::StrEndsWith(name, base::Str("-end"))) {
    *area = base::Str(name.s, name.len - 4);
    *side = GridAreaEnd::End;
    return true;
  }
  return false;
}

uint32_t* AreaLine(NamedArea* a, GridAreaAxis axis, GridAreaEnd side) {
  if (axis == GridAreaAxis::Row) return side == GridAreaEnd::Start ? &a->rowStart : &a->rowEnd;
  return side == GridAreaEnd::Start ? &a->columnStart : &a->columnEnd;
}

uint32_t AreaLineOf(const NamedArea& a, GridAreaAxis axis, GridAreaEnd side) {
  return *AreaLine(const_cast<NamedArea*>(&a), axis, side);
}

const NamedArea* FindArea(const base::Vec<NamedArea>& areas, base::Str name) {
  for (const NamedArea& a : areas) {
    if (SameLineName(a.name, name)) return &a;
  }
  return nullptr;
}

LineNameEntry* FindEntry(base::Vec<LineNameEntry>* entries, base::Str name) {
  for (LineNameEntry& e : *entries) {
    if (SameLineName(e.name, name)) return &e;
  }
  return nullptr;
}

int CompareLines(const void* a, const void* b) {
  uint32_t x = *(const uint32_t*)a, y = *(const uint32_t*)b;
  return x < y ? -1 : x > y ? 1 : 0;
}

void SortAndDedupe(base::Vec<uint32_t>* lines) {
  if (lines->len <= 1) return;
  qsort(lines->els, (size_t)lines->len, sizeof(uint32_t), CompareLines);
  int w = 1;
  for (int i = 1; i < lines->len; i++) {
    if ((*lines)[i] != (*lines)[w - 1]) (*lines)[w++] = (*lines)[i];
  }
  lines->Resize(w);
}

int ClampInt(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// An origin-zero line as a grid line (explicit count c).
GridLine GridLineFromOriginZero(int v, int c) { return (GridLine)(v >= 0 ? v + 1 : v - c - 1); }

struct AxisWalk {
  Slice<LineNameSet> names;
  Slice<GridTemplateComponent> tpl;
  uint16_t repetitions;
  base::Vec<LineNameEntry>* entries;
  GridAreaAxis axis;
};

void UpsertSet(NamedLineResolver* r, const AxisWalk& w, const LineNameSet& set, uint32_t line) {
  for (int i = 0; i < set.count; i++) r->Upsert(w.entries, w.axis, set[i], line);
}

// Names inside one repeat; returns the line counter after it.
uint32_t WalkRepeat(NamedLineResolver* r, const AxisWalk& w, const GridTemplateComponent& g, uint32_t n) {
  uint32_t k = (uint32_t)g.tracks.count;
  uint32_t reps = g.repetitionKind == 2 ? g.repetitionCount : w.repetitions;
  bool useNames = g.lineNames.count == 0 || g.lineNames.count == (int32_t)k + 1;
  for (uint32_t rep = 0; rep < reps; rep++) {
    if (useNames) {
      for (int32_t j = 0; j < g.lineNames.count; j++) UpsertSet(r, w, g.lineNames[j], n + (uint32_t)j);
    }
    n += k;
    if (n > (uint32_t)kGridMaxLines) break;
  }
  if (reps > 0) n--;  // the next outer set names the repeat's last line again
  return n;
}

void WalkAxisNames(NamedLineResolver* r, const AxisWalk& w) {
  uint32_t n = 0;
  int cursor = 0;
  for (int i = 0; i < w.names.count; i++) {
    n++;
    UpsertSet(r, w, w.names[i], n);
    if (cursor >= w.tpl.count) continue;
    const GridTemplateComponent& g = w.tpl[cursor++];
    if (g.kind == 1) n = WalkRepeat(r, w, g, n);
  }
}

}  // namespace

void NamedLineResolver::Init(const Style& style, uint16_t columnRepetitions, uint16_t rowRepetitions) {
  areaRowCount = style.gridAreaCounts[0];
  areaColumnCount = style.gridAreaCounts[1];
  for (int i = 0; i < style.gridTemplateAreas.count; i++) {
    const GridTemplateArea& a = style.gridTemplateAreas[i];
    areas.Append({a.name, a.rowStart, a.rowEnd, a.columnStart, a.columnEnd});
  }
  WalkAxisNames(this, {style.gridTemplateColumnNames, style.gridTemplateColumns, columnRepetitions, &columnNames,
                       GridAreaAxis::Column});
  WalkAxisNames(this,
                {style.gridTemplateRowNames, style.gridTemplateRows, rowRepetitions, &rowNames, GridAreaAxis::Row});
  for (LineNameEntry& e : columnNames) SortAndDedupe(&e.lines);
  for (LineNameEntry& e : rowNames) SortAndDedupe(&e.lines);
}

void NamedLineResolver::Upsert(base::Vec<LineNameEntry>* entries, GridAreaAxis axis, base::Str name, uint32_t line) {
  uint32_t previous = 0;
  base::Str areaName;
  GridAreaEnd side;
  if (SplitAreaLineName(name, &areaName, &side)) {
    NamedArea* area = const_cast<NamedArea*>(FindArea(areas, areaName));
    if (!area) {
      areas.Append({areaName, 0, 0, 0, 0});  // an implicit area of explicit X-start / X-end lines
      area = &areas.Last();
    }
    uint32_t* slot = AreaLine(area, axis, side);
    previous = *slot;
    if (*slot == 0 || *slot > line) *slot = line;  // the smallest named line wins
  }
  LineNameEntry* e = FindEntry(entries, name);
  if (e) {
    // Lines arrive in ascending order, so a repeat of the last one is the only duplicate that
    // matters here; Init sorts and dedupes what is left.
    if (e->lines.len == 0 || e->lines.Last() != line) e->lines.Append(line);
    return;
  }
  e = entries->AppendBlanks(1);
  if (!e) return;
  e->name = name;
  if (previous != 0) e->lines.Append(previous);
  if (line != previous) e->lines.Append(line);
}

int NamedLineResolver::CollectLines(base::Str name, GridAreaAxis axis, const uint32_t** out, uint32_t* one) const {
  const base::Vec<LineNameEntry>& entries = axis == GridAreaAxis::Row ? rowNames : columnNames;
  for (const LineNameEntry& e : entries) {
    if (SameLineName(e.name, name) && e.lines.len > 0) {
      *out = e.lines.els;
      return e.lines.len;
    }
  }
  base::Str areaName;
  GridAreaEnd side;
  if (SplitAreaLineName(name, &areaName, &side)) {
    const NamedArea* a = FindArea(areas, areaName);
    if (a && AreaLineOf(*a, axis, side) != 0) {
      *one = AreaLineOf(*a, axis, side);
      *out = one;
      return 1;
    }
  }
  *out = nullptr;
  return 0;
}

GridLine NamedLineResolver::FindNamedLine(base::Str name, int16_t index, GridAreaAxis axis, GridAreaEnd end) const {
  int c = axis == GridAreaAxis::Row ? explicitRowCount : explicitColumnCount;
  int n = index;
  if (n == 0) {
    const NamedArea* a = FindArea(areas, name);
    if (a && AreaLineOf(*a, axis, end) != 0) {
      return (GridLine)ClampInt((int)AreaLineOf(*a, axis, end), -9999, 10001);
    }
    n = 1;
  }
  const uint32_t* lines;
  uint32_t one;
  int count = CollectLines(name, axis, &lines, &one);
  if (n > 0) {
    int p = 0;
    for (int i = 0; i < count; i++) p += lines[i] > 0 ? 1 : 0;
    // Lines are ascending, so the positive ones are the last p.
    int64_t v = p < n ? (int64_t)c + 1 + (n - p) : (int64_t)lines[count - p + n - 1];
    return (GridLine)(v > 10001 ? 10001 : v < -9999 ? -9999 : v);
  }
  int p = 0;
  while (p < count && lines[p] <= (uint32_t)c + 1) p++;  // lines inside the explicit grid
  int m = -n;
  int v = p < m ? n + p : (int)lines[p - m] - 1;
  return GridLineFromOriginZero(ClampInt(v, -kGridMaxLines, kGridMaxLines), c);
}

namespace {

struct ResolverSides {
  const NamedLineResolver* r;
  GridAreaAxis axis;
  int c;
};

// A named span after a line start: the end line.
PlainPlacement SpanEndAfterLine(const ResolverSides& s, const GridPlacement& end, int startLine) {
  const uint32_t* lines;
  uint32_t one;
  int count = s.r->CollectLines(end.name, s.axis, &lines, &one);
  int m = end.span > 0 ? end.span : 1;
  int v = ClampInt(IntoOriginZeroLine((GridLine)startLine, (uint16_t)s.c), -1, kGridMaxLines) + 1;
  int w = 0;
  while (w < count && lines[w] <= (uint32_t)v) w++;
  int greater = count - w;
  int64_t e = greater < m ? (int64_t)(s.c + 1 > v ? s.c + 1 : v) + m - greater : (int64_t)lines[w + m - 1];
  int line = (int)(e > 10001 ? 10001 : e < -9999 ? -9999 : e);
  if (line <= 0) line = line - s.c - 2;
  return {1, (int16_t)line, 0};
}

// A named span before a line end: the start line.
PlainPlacement SpanStartBeforeLine(const ResolverSides& s, const GridPlacement& start, int endLine) {
  const uint32_t* lines;
  uint32_t one;
  int count = s.r->CollectLines(start.name, s.axis, &lines, &one);
  int m = start.span > 0 ? start.span : 1;
  int endOz = ClampInt(IntoOriginZeroLine((GridLine)endLine, (uint16_t)s.c), -kGridMaxLines, kGridMaxLines);
  int w = endOz - 1 < s.c ? endOz - 1 : s.c;
  int q = 0;
  while (q < count && (int64_t)lines[q] - 1 <= w) q++;
  int v = q < m ? (w < -1 ? w : -1) + 1 - (m - q) : (int)lines[q - m] - 1;
  return {1, GridLineFromOriginZero(ClampInt(v, -kGridMaxLines, kGridMaxLines), s.c), 0};
}

PlainPlacement PlainSide(const GridPlacement& g) {
  switch (g.kind) {
    case 1:
      return {1, g.line, 0};
    case 2:
      return {2, 0, g.span};
    case 4:
      return {2, 0, 1};  // a named span with nothing to count from spans one track
    default:
      return {0, 0, 0};
  }
}

}  // namespace

LinePlain NamedLineResolver::ResolveLineNames(const LinePlacement& placement, GridAreaAxis axis) const {
  GridPlacement start = placement.start, end = placement.end;
  if (start.kind == 3) start = {1, FindNamedLine(start.name, start.line, axis, GridAreaEnd::Start), 0, {}};
  if (end.kind == 3) end = {1, FindNamedLine(end.name, end.line, axis, GridAreaEnd::End), 0, {}};
  ResolverSides s{this, axis, axis == GridAreaAxis::Row ? explicitRowCount : explicitColumnCount};
  if (start.kind == 1 && start.line != 0 && end.kind == 4)
    return {PlainSide(start), SpanEndAfterLine(s, end, start.line)};
  if (start.kind == 4 && end.kind == 1 && end.line != 0)
    return {SpanStartBeforeLine(s, start, end.line), PlainSide(end)};
  return {PlainSide(start), PlainSide(end)};
}

void NamedLineResolver::Free() {
  for (LineNameEntry& e : rowNames) e.lines.Free();
  for (LineNameEntry& e : columnNames) e.lines.Free();
  rowNames.Free();
  columnNames.Free();
  areas.Free();
}

}  // namespace taffy
