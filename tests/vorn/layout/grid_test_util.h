// Builders for grid tests: track functions, placements and templates whose slices stay alive as
// long as the builder (styles only point at them).
#pragma once

#include <deque>
#include <initializer_list>
#include <vector>

#include "vorn/layout/grid_internal.h"
#include "vorn/layout/layout.h"

namespace gridtest {

using namespace taffy;

// Turns plain numbers and names into the tagged values that grid styles use, and keeps the arrays
// those styles refer to. Each list-building method of the store appends one vector to a deque and
// returns a pointer and a count into it. Appending to a deque leaves its earlier elements where
// they are, so slices handed out before stay valid. They end with the store, which must therefore
// outlive every style built from it.
inline CompactLength GPx(float v) { return CompactLength::Length(v); }
inline CompactLength GPct(float v) { return CompactLength::Percent(v); }
inline TrackSizingFunction Track(CompactLength v) { return {v, v}; }
inline TrackSizingFunction Track(CompactLength min, CompactLength max) { return {min, max}; }
inline TrackSizingFunction AutoTrack() { return {CompactLength::Auto(), CompactLength::Auto()}; }

// The first field is the placement's kind: 1 a line, 2 a span, 3 a named line, 4 a named span. A
// default-built placement stands for auto.
inline GridPlacement GLine(int16_t line) { return {1, line, 0, {}}; }
inline GridPlacement GSpan(uint16_t span) { return {2, 0, span, {}}; }
inline GridPlacement GNamed(const char* name, int16_t index = 0) { return {3, index, 0, base::Str(name)}; }
inline GridPlacement GNamedSpan(const char* name, uint16_t count) { return {4, 0, count, base::Str(name)}; }
inline GridPlacement GAuto() { return {}; }
inline LinePlacement Lines(GridPlacement start, GridPlacement end) { return {start, end}; }

struct GridStore {
  std::deque<std::vector<TrackSizingFunction>> tracks;
  std::deque<std::vector<GridTemplateComponent>> templates;
  std::deque<std::vector<base::Str>> names;
  std::deque<std::vector<LineNameSet>> nameSets;
  std::deque<std::vector<GridTemplateArea>> areas;

  Slice<TrackSizingFunction> Tracks(std::initializer_list<TrackSizingFunction> t) {
    tracks.emplace_back(t);
    return {tracks.back().data(), (int32_t)tracks.back().size()};
  }
  GridTemplateComponent Single(TrackSizingFunction t) {
    GridTemplateComponent c;
    c.track = t;
    return c;
  }
  // kind 0 auto-fill, 1 auto-fit, 2 count
  GridTemplateComponent Repeat(uint8_t kind, uint16_t count, std::initializer_list<TrackSizingFunction> t,
                               Slice<LineNameSet> lineNames = {}) {
    // Kind 1 marks a repeat; Single keeps the default kind and fills `track` instead. The auto
    // kinds store `count` too, and the tests pass 0 for it.
    GridTemplateComponent c;
    c.kind = 1;
    c.repetitionKind = kind;
    c.repetitionCount = count;
    c.tracks = Tracks(t);
    c.lineNames = lineNames;
    return c;
  }
  Slice<GridTemplateComponent> Template(std::vector<GridTemplateComponent> t) {
    templates.push_back(std::move(t));
    return {templates.back().data(), (int32_t)templates.back().size()};
  }
  // The vector is filled inside the deque and its pointer taken after the last push_back, since a
  // growing vector moves its data.
  LineNameSet Names(std::initializer_list<const char*> n) {
    names.emplace_back();
    for (const char* s : n) names.back().push_back(base::Str(s));
    return {names.back().data(), (int32_t)names.back().size()};
  }
  Slice<LineNameSet> NameSets(std::vector<LineNameSet> sets) {
    nameSets.push_back(std::move(sets));
    return {nameSets.back().data(), (int32_t)nameSets.back().size()};
  }
  Slice<GridTemplateArea> Areas(std::vector<GridTemplateArea> a) {
    areas.push_back(std::move(a));
    return {areas.back().data(), (int32_t)areas.back().size()};
  }
};

}  // namespace gridtest
