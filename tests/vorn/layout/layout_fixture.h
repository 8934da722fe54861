// The fixture trees of the layout conformance test, shared with the layout benchmark: reading a
// fixture's JSON into engine styles and nodes, the measure of its leaves (a rigid block, or
// 10x10 tokens that wrap like words), laying it out in its viewport and comparing each node's
// unrounded border box with the box the browser recorded.
#pragma once

#include <math.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grid_test_util.h"
#include "vorn/layout/layout.h"

namespace layout_fixture {

using json = nlohmann::json;
using namespace taffy;

// Turns a fixture's JSON tree into engine nodes, lays it out and reports how each box differs from
// the recorded one. FixtureTree::Build walks the JSON depth first, has Parser fill a Style per
// node and adds one Built entry per node. LayOutFixture then computes the layout and lets Place
// turn relative locations into absolute ones, which Compare reads, so the steps must run in that
// order. The parser's store holds the grid arrays the styles point at, and the JSON must outlive
// the tree because each Built entry keeps a pointer into it.
inline constexpr float kTolerance = 1.0f / 64.0f + 1e-4f;  // the browser's layout unit, plus float noise

// --- Fixture files ---

inline std::vector<std::string> FixtureNames(const std::filesystem::path& kDir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code instead of exceptions, a directory that cannot be opened gives an iterator
  // already at its end, hence an empty list. An error further on ends the walk with the names
  // found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(kDir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::string rel = std::filesystem::relative(it->path(), kDir, ec).generic_string();
    // Cuts the five characters of ".json", so "grid/gap.json" becomes "grid/gap". The generic form
    // has forward slashes on every platform.
    names.push_back(rel.substr(0, rel.size() - 5));
  }
  // Directory order is unspecified; sorting makes the list the same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// Returns false and leaves `out` alone when the file cannot be opened. An empty file gives an
// empty string and true.
inline bool ReadFile(const std::filesystem::path& p, std::string* out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *out = s.str();
  return true;
}

// --- Styles from fixture JSON ---

struct Parser {
  std::string error;

  // Keeps the first message only. The innermost parser fails first, and callers may call Fail
  // again with a broader text on the way out, which is then dropped: a width of "12em" reports
  // "unknown length 12em", not "bad style property width". Returning false lets a parser end with
  // `return Fail(...)`.
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // A number is a length in pixels, a string a keyword or a percentage. Percentages are stored as
  // fractions, so "30%" becomes 0.3. On failure `out` is not written.
  bool Length(const json& v, CompactLength* out) {
    if (v.is_number()) {
      *out = CompactLength::Length(v.get<float>());
      return true;
    }
    if (!v.is_string()) return Fail("a length must be a number or a string");
    std::string s = v.get<std::string>();
    if (s == "auto") *out = CompactLength::Auto();
    else if (s == "min-content") *out = CompactLength::MinContent();
    else if (s == "max-content") *out = CompactLength::MaxContent();
    else if (s == "fit-content") *out = CompactLength::FitContent();
    else if (!s.empty() && s.back() == '%') {
      char* end = nullptr;
      float f = strtof(s.c_str(), &end);
      // The number must end exactly at the percent sign: "1x%" stops at the x and is refused.
      if (end != s.c_str() + s.size() - 1) return Fail("bad percentage " + s);
      *out = CompactLength::Percent(f / 100.0f);
    } else {
      return Fail("unknown length " + s);
    }
    return true;
  }

  // One length for all four sides, or an object naming some of them (the rest get `missing`).
  template <typename Rect>
  bool Edges(const json& v, CompactLength missing, Rect* out) {
    // Names and pointers run in the same order, so one index ties a JSON key to its side.
    const char* names[4] = {"top", "right", "bottom", "left"};
    decltype(out->top)* sides[4] = {&out->top, &out->right, &out->bottom, &out->left};
    // Each side starts from `missing`: {"left": 4} as a margin gives 4 on the left and 0
    // elsewhere. A bad value stops the loop with the earlier sides already written.
    for (int i = 0; i < 4; i++) {
      CompactLength c = missing;
      if (!v.is_object()) {
        if (!Length(v, &c)) return false;
      } else if (v.contains(names[i]) && !Length(v[names[i]], &c)) {
        return false;
      }
      *sides[i] = c;
    }
    // The loop above asks only for the four names it knows, so a misspelled side would pass as a
    // missing one without this check.
    if (v.is_object()) {
      for (auto& [k, x] : v.items()) {
        (void)x;
        if (k != "top" && k != "right" && k != "bottom" && k != "left") {
          return Fail("unknown side " + k);
        }
      }
    }
    return true;
  }

  // Looks a keyword up in a table of (name, value) pairs.
  template <typename T>
  bool Keyword(const json& v, std::initializer_list<std::pair<const char*, T>> table, T* out) {
    // The value must equal a table name exactly; without a match `out` keeps what it had.
    if (!v.is_string()) return Fail("a keyword must be a string");
    std::string s = v.get<std::string>();
    for (const auto& [name, value] : table) {
      if (s == name) {
        *out = value;
        return true;
      }
    }
    return Fail("unknown keyword " + s);
  }

  // "safe " / "unsafe " prefix -> overflow byte 2 / 1.
  static uint8_t TakeOverflow(std::string* s) {
    // Searching backwards from position 0 tests for a prefix only. The trailing space belongs to
    // the prefix, so "unsafe center" leaves "center" and returns 1, while a bare "center" is
    // unchanged and returns 0.
    if (s->rfind("safe ", 0) == 0) {
      *s = s->substr(5);
      return 2;
    }
    if (s->rfind("unsafe ", 0) == 0) {
      *s = s->substr(7);
      return 1;
    }
    return 0;
  }

  // An alignment keyword with an optional "safe " or "unsafe " prefix, into keyword and overflow.
  template <typename T>
  bool Alignment(const json& v, std::initializer_list<std::pair<const char*, uint8_t>> table, T* out) {
    if (!v.is_string()) return Fail("an alignment must be a string");
    std::string s = v.get<std::string>();
    uint8_t overflow = TakeOverflow(&s);
    uint8_t k = 0;
    // The stripped text converts back to a JSON string for the lookup. `out` is written only after
    // the keyword is found, so keyword and overflow change together.
    if (!Keyword<uint8_t>(s, table, &k)) return false;
    *out = {k, overflow};
    return true;
  }

  // These numbers belong to AlignItems alone: "center" is 7 here but 5 in the table of Content, so
  // the two tables cannot be shared.
  bool Items(const json& v, AlignItems* out) {
    return Alignment(v,
                     {{"normal", 0},
                      {"start", 1},
                      {"end", 2},
                      {"flex-start", 3},
                      {"flex-end", 4},
                      {"self-start", 5},
                      {"self-end", 6},
                      {"center", 7},
                      {"baseline", 8},
                      {"stretch", 9}},
                     out);
  }

  // Self-start, self-end and baseline are not in this table, so they fail as unknown keywords for
  // content alignment.
  bool Content(const json& v, AlignContent* out) {
    return Alignment(v,
                     {{"normal", 0},
                      {"start", 1},
                      {"end", 2},
                      {"flex-start", 3},
                      {"flex-end", 4},
                      {"center", 5},
                      {"stretch", 6},
                      {"space-between", 7},
                      {"space-evenly", 8},
                      {"space-around", 9}},
                     out);
  }

  bool Number(const json& v, float* out) {
    if (!v.is_number()) return Fail("expected a number");
    *out = v.get<float>();
    return true;
  }

  bool OverflowValue(const json& v, Overflow* out) {
    return Keyword<Overflow>(v,
                             {{"visible", Overflow::Visible},
                              {"clip", Overflow::Clip},
                              {"hidden", Overflow::Hidden},
                              {"scroll", Overflow::Scroll}},
                             out);
  }

  bool Property(const std::string& k, const json& v, Style* s);
  // --- Grid vocabulary ---
  // Styles only point at their grid records: they live here, as long as the tree.
  gridtest::GridStore store;
  // A deque keeps each string at its address as more are added. In a growing vector a short
  // string's characters would move with it, and a base::Str pointing at them would be left behind.
  std::deque<std::string> names;

  base::Str Name(const std::string& n) {
    names.push_back(n);
    return base::Str(names.back().data(), (int)names.back().size());
  }

  // One track value: pixels, "N%", "Nfr" or a sizing keyword.
  bool TrackValue(const json& v, CompactLength* out) {
    if (v.is_string()) {
      std::string t = v.get<std::string>();
      // Needs at least one character before "fr". Other strings go on to Length, which also
      // reports the unknown ones.
      if (t.size() > 2 && t.compare(t.size() - 2, 2, "fr") == 0) {
        char* end = nullptr;
        float f = strtof(t.c_str(), &end);
        // The number must reach right up to "fr". Written as a negated comparison, the range check
        // refuses NaN along with negative factors.
        if (end != t.c_str() + t.size() - 2 || !(f >= 0)) return Fail("bad flexible track " + t);
        *out = CompactLength::Fr(f);
        return true;
      }
    }
    return Length(v, out);
  }

  // A track: a value (a flexible one is minmax(auto, fr)), {minmax: [min, max]} or
  // {fitContent: length} (minmax(auto, fit-content(length))).
  bool Track(const json& v, TrackSizingFunction* out) {
    if (v.is_object() && v.contains("minmax")) {
      const json& m = v["minmax"];
      if (!m.is_array() || m.size() != 2) return Fail("minmax takes two values");
      // A flexible value is stored as given here; only a track written as a single value gets an
      // auto minimum.
      return TrackValue(m[0], &out->min) && TrackValue(m[1], &out->max);
    }
    if (v.is_object() && v.contains("fitContent")) {
      CompactLength l;
      if (!Length(v["fitContent"], &l)) return false;
      out->min = CompactLength::Auto();
      // The limit keeps its kind: "50%" gives an auto minimum and a fit-content maximum of the
      // fraction 0.5, and 80 one of 80 pixels. Keywords such as "auto" have neither class and
      // fail.
      if (l.Class() == kTagPercent) out->max = CompactLength::FitContentPercent(l.Number());
      else if (l.Class() == kTagLength) out->max = CompactLength::FitContentLength(l.Number());
      else return Fail("fit-content takes a length or a percentage");
      return true;
    }
    // A value that is not flexible serves as both minimum and maximum, so 100 gives a track from
    // 100 to 100.
    CompactLength c;
    if (!TrackValue(v, &c)) return false;
    *out = c.Class() == kTagFr ? TrackSizingFunction{CompactLength::Auto(), c} : TrackSizingFunction{c, c};
    return true;
  }

  // The caller has already checked that `v` is an array. An empty array is accepted and gives a
  // set of count 0.
  bool NameSet(const json& v, LineNameSet* out) {
    std::vector<base::Str> set;
    for (const json& n : v) {
      if (!n.is_string()) return Fail("a line name must be a string");
      set.push_back(Name(n.get<std::string>()));
    }
    // The slice must point at this stored copy, as `set` ends with the call.
    store.names.emplace_back(set.begin(), set.end());
    *out = {store.names.back().data(), (int32_t)store.names.back().size()};
    return true;
  }

  // A track list of tracks and name sets; `sets` gets one name set per line (set 0 names the
  // first line, each further set the line after the next entry).
  bool TrackList(const json& v, std::vector<TrackSizingFunction>* tracks, std::vector<LineNameSet>* sets,
                 std::vector<GridTemplateComponent>* components) {
    // The two callers want different results: Repeat passes `tracks` and no `components`, Template
    // the reverse. `sets` is filled for both.
    if (!v.is_array()) return Fail("a track list must be an array");
    // Opens the set of the first line. Each track or repeat opens the next one, so n entries end
    // with n + 1 sets: [["a"], 100, ["b"], 50] gives {a}, {b} and an empty set.
    sets->push_back({});
    for (const json& e : v) {
      if (e.is_array()) {
        LineNameSet set;
        if (!NameSet(e, &set)) return false;
        // Replaces the open set rather than adding to it, so of two name arrays in a row the
        // second counts.
        sets->back() = set;
        continue;
      }
      if (e.is_object() && e.contains("repeat")) {
        // Missing `components` means the list is already inside a repeat, since Repeat is the
        // caller that passes null.
        if (!components) return Fail("a repeat cannot nest");
        GridTemplateComponent c;
        if (!Repeat(e, &c)) return false;
        components->push_back(c);
      } else {
        TrackSizingFunction t;
        if (!Track(e, &t)) return false;
        if (tracks) tracks->push_back(t);
        if (components) components->push_back(store.Single(t));
      }
      // One set per entry, also for a repeat, however many tracks it holds; the lines inside it
      // are named by the component's own sets.
      sets->push_back({});
    }
    return true;
  }

  bool Repeat(const json& e, GridTemplateComponent* c) {
    const json& r = e["repeat"];
    c->kind = 1;
    if (r == "auto-fill") c->repetitionKind = 0;
    else if (r == "auto-fit") c->repetitionKind = 1;
    else if (r.is_number_integer() && r.get<int>() >= 1 && r.get<int>() <= 10000) {
      // The count is between 1 and 10000 here, so the cast to 16 bits loses nothing.
      c->repetitionKind = 2;
      c->repetitionCount = (uint16_t)r.get<int>();
    } else {
      return Fail("bad repeat count");
    }
    std::vector<TrackSizingFunction> tracks;
    std::vector<LineNameSet> sets;
    // A bad track has already recorded its own message, so this text shows only when "tracks" is
    // absent.
    if (!e.contains("tracks") || !TrackList(e["tracks"], &tracks, &sets, nullptr)) return Fail("bad repeated tracks");
    // A list that is empty or holds nothing but name arrays parses without error, so it is refused
    // here.
    if (tracks.empty()) return Fail("a repeat needs a track");
    store.tracks.emplace_back(tracks);
    c->tracks = {store.tracks.back().data(), (int32_t)store.tracks.back().size()};
    // `sets` has at least one entry even when no line is named, so the counts decide. With no
    // names the component keeps its default `lineNames`.
    bool named = false;
    for (const LineNameSet& set : sets) named = named || set.count > 0;
    if (named) c->lineNames = store.NameSets(sets);
    return true;
  }

  bool Template(const json& v, Slice<GridTemplateComponent>* out, Slice<LineNameSet>* lineNames) {
    std::vector<GridTemplateComponent> components;
    std::vector<LineNameSet> sets;
    // Without a `tracks` list the call gathers components, and a repeat is allowed because
    // `components` is given.
    if (!TrackList(v, nullptr, &sets, &components)) return false;
    *out = store.Template(components);
    bool named = false;
    for (const LineNameSet& set : sets) named = named || set.count > 0;
    *lineNames = named ? store.NameSets(sets) : Slice<LineNameSet>{};
    return true;
  }

  // Takes tracks alone: name arrays and repeats are no track values and fail in Length. An empty
  // array is accepted and gives a slice of count 0.
  bool AutoTracks(const json& v, Slice<TrackSizingFunction>* out) {
    if (!v.is_array()) return Fail("auto tracks must be an array");
    std::vector<TrackSizingFunction> tracks;
    for (const json& e : v) {
      TrackSizingFunction t;
      if (!Track(e, &t)) return false;
      tracks.push_back(t);
    }
    store.tracks.emplace_back(tracks);
    *out = {store.tracks.back().data(), (int32_t)store.tracks.back().size()};
    return true;
  }

  // Rows of space-separated cell names ("." is no area); every name must cover a rectangle.
  bool Areas(const json& v, Style* s) {
    if (!v.is_array() || v.empty()) return Fail("areas must be rows of names");
    std::vector<GridTemplateArea> areas;
    // Set by the first row; each later row must have as many cells.
    size_t columns = 0;
    for (size_t r = 0; r < v.size(); r++) {
      if (!v[r].is_string()) return Fail("an area row must be a string");
      std::istringstream cells(v[r].get<std::string>());
      std::string cell;
      size_t c = 0;
      for (; cells >> cell; c++) {
        if (cell == ".") continue;
        auto it = std::find_if(areas.begin(), areas.end(),
                               [&](const GridTemplateArea& a) { return std::string(a.name.s, a.name.len) == cell; });
        if (it == areas.end()) {
          // Lines count from 1 and the end is the line after the cell: the second cell of the
          // first row gets rows 1 to 2 and columns 2 to 3.
          areas.push_back({Name(cell), (uint16_t)(r + 1), (uint16_t)(r + 2), (uint16_t)(c + 1), (uint16_t)(c + 2)});
        } else {
          // Cells come in reading order, so the first one met is a rectangle's top left corner and
          // only the ends need to grow. For the rows "a a" and "a a", the second cell raises the
          // column end to 3 and the third the row end to 3.
          it->rowEnd = std::max<uint16_t>(it->rowEnd, (uint16_t)(r + 2));
          it->columnEnd = std::max<uint16_t>(it->columnEnd, (uint16_t)(c + 2));
        }
      }
      if (r > 0 && c != columns) return Fail("area rows differ in length");
      columns = c;
    }
    s->gridTemplateAreas = store.Areas(areas);
    // Rows first, then columns. The counts include "." cells, so a row or column without any area
    // still belongs to the grid.
    s->gridAreaCounts[0] = (uint16_t)v.size();
    s->gridAreaCounts[1] = (uint16_t)columns;
    return true;
  }

  // One side of a placement: "auto", N, "span N", "span name", "name", "name N" or "N name".
  bool PlacementSide(std::string text, GridPlacement* out) {
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    // Taking "span" off first lets the loop below accept a number and a name in either order.
    bool span = !w.empty() && w[0] == "span";
    if (span) w.erase(w.begin());
    // Stays 0 when no number is given. A named line then has index 0, while a span is raised to 1,
    // so "span foo" becomes kind 4 with a count of 1.
    int number = 0;
    std::string name;
    for (const std::string& x : w) {
      char* end = nullptr;
      long n = strtol(x.c_str(), &end, 10);
      // A word is a number only if strtol consumes all of it: "-1" is line -1, but "2a" is a name.
      if (*end == 0 && !x.empty()) number = (int)n;
      else name = x;
    }
    // With "span" already removed, both "span" alone and "span auto" arrive here and fail; an
    // empty text is auto.
    if (w.empty() || (w.size() == 1 && w[0] == "auto")) {
      if (span) return Fail("span needs a count or a name");
      *out = {};
    } else if (name.empty()) {
      *out = span ? GridPlacement{2, 0, (uint16_t)std::max(number, 1), {}} : GridPlacement{1, (int16_t)number, 0, {}};
    } else {
      *out = span ? GridPlacement{4, 0, (uint16_t)std::max(number, 1), Name(name)}
                  : GridPlacement{3, (int16_t)number, 0, Name(name)};
    }
    return true;
  }

  // "start / end" or one side (the end is then auto, or the same name for a name).
  bool Placement(const json& v, LinePlacement* out) {
    // A bare number sets the start line and leaves the end auto.
    if (v.is_number_integer()) {
      *out = {{1, (int16_t)v.get<int>(), 0, {}}, {}};
      return true;
    }
    if (!v.is_string()) return Fail("a placement must be a string");
    std::string t = v.get<std::string>();
    size_t slash = t.find('/');
    if (!PlacementSide(t.substr(0, slash), &out->start)) return false;
    if (slash != std::string::npos) return PlacementSide(t.substr(slash + 1), &out->end);
    // The name is carried over with index 0, not with the start's index: "foo 2" ends at "foo"
    // with index 0.
    out->end = out->start.kind == 3 ? GridPlacement{3, 0, 0, out->start.name} : GridPlacement{};
    return true;
  }

  // `known` tells whether the key is a grid property, and the result whether its value parsed. The
  // caller needs both to tell a bad value from an unknown key.
  bool GridProperty(const std::string& k, const json& v, Style* s, bool* known) {
    *known = true;
    if (k == "gridTemplateColumns") return Template(v, &s->gridTemplateColumns, &s->gridTemplateColumnNames);
    if (k == "gridTemplateRows") return Template(v, &s->gridTemplateRows, &s->gridTemplateRowNames);
    if (k == "gridAutoColumns") return AutoTracks(v, &s->gridAutoColumns);
    if (k == "gridAutoRows") return AutoTracks(v, &s->gridAutoRows);
    if (k == "gridTemplateAreas") return Areas(v, s);
    if (k == "gridRow") return Placement(v, &s->gridRow);
    if (k == "gridColumn") return Placement(v, &s->gridColumn);
    if (k == "gridArea") {
      if (!v.is_string()) return Fail("a grid area must be a name");
      base::Str n = Name(v.get<std::string>());
      // Gives all four sides the same named placement, just as writing that single name for both
      // gridRow and gridColumn would.
      s->gridRow = s->gridColumn = {{3, 0, 0, n}, {3, 0, 0, n}};
      return true;
    }
    if (k == "gridAutoFlow") {
      return Keyword<GridAutoFlow>(v,
                                   {{"row", GridAutoFlow::Row},
                                    {"column", GridAutoFlow::Column},
                                    {"row dense", GridAutoFlow::RowDense},
                                    {"column dense", GridAutoFlow::ColumnDense}},
                                   &s->gridAutoFlow);
    }
    *known = false;
    return false;
  }

  bool StyleOf(const json& v, Style* s) {
    if (v.is_null()) return true;
    if (!v.is_object()) return Fail("style must be an object");
    // The JSON object is a sorted map, so keys come in alphabetical order whatever the fixture's
    // order: gridColumn and gridRow are applied after gridArea and override it. A failure leaves
    // the properties before it applied.
    for (auto& [k, x] : v.items()) {
      if (!Property(k, x, s)) return Fail("bad style property " + k);
    }
    return true;
  }
};

// Tries the keyword properties, then lengths, edges, numbers and alignments, and hands what is
// left to GridProperty. A key that nothing recognizes fails, so a misspelled property stops the
// build instead of going unnoticed.
inline bool Parser::Property(const std::string& k, const json& v, Style* s) {
  if (k == "display") {
    return Keyword<Display>(v,
                            {{"block", Display::Block},
                             {"flow-root", Display::FlowRoot},
                             {"flex", Display::Flex},
                             {"grid", Display::Grid},
                             {"none", Display::None}},
                            &s->display);
  }
  if (k == "position") {
    return Keyword<Position>(v,
                             {{"static", Position::Static},
                              {"relative", Position::Relative},
                              {"absolute", Position::Absolute},
                              {"fixed", Position::Fixed}},
                             &s->position);
  }
  if (k == "boxSizing") {
    return Keyword<BoxSizing>(v, {{"border-box", BoxSizing::BorderBox}, {"content-box", BoxSizing::ContentBox}},
                              &s->boxSizing);
  }
  if (k == "direction") {
    return Keyword<Direction>(v, {{"ltr", Direction::Ltr}, {"rtl", Direction::Rtl}}, &s->direction);
  }
  if (k == "float") {
    return Keyword<FloatDirection>(
        v, {{"left", FloatDirection::Left}, {"right", FloatDirection::Right}, {"none", FloatDirection::None}},
        &s->floatDirection);
  }
  if (k == "clear") {
    return Keyword<Clear>(
        v, {{"left", Clear::Left}, {"right", Clear::Right}, {"both", Clear::Both}, {"none", Clear::None}}, &s->clear);
  }
  if (k == "overflow") {
    // A single keyword sets both axes; an object may give one and leave the other as it was.
    if (!v.is_object()) {
      if (!OverflowValue(v, &s->overflow.x)) return false;
      s->overflow.y = s->overflow.x;
      return true;
    }
    return (!v.contains("x") || OverflowValue(v["x"], &s->overflow.x)) &&
           (!v.contains("y") || OverflowValue(v["y"], &s->overflow.y));
  }
  if (k == "flexDirection") {
    return Keyword<FlexDirection>(v,
                                  {{"row", FlexDirection::Row},
                                   {"column", FlexDirection::Column},
                                   {"row-reverse", FlexDirection::RowReverse},
                                   {"column-reverse", FlexDirection::ColumnReverse}},
                                  &s->flexDirection);
  }
  if (k == "flexWrap") {
    return Keyword<FlexWrap>(
        v, {{"nowrap", FlexWrap::NoWrap}, {"wrap", FlexWrap::Wrap}, {"wrap-reverse", FlexWrap::WrapReverse}},
        &s->flexWrap);
  }
  // The pointers lead into this call's style, so the table is built anew each time. The gap
  // between rows runs vertically and is therefore the height, the one between columns the width.
  std::map<std::string, CompactLength*> lengths = {
      {"width", &s->size.width},         {"height", &s->size.height},     {"minWidth", &s->minSize.width},
      {"minHeight", &s->minSize.height}, {"maxWidth", &s->maxSize.width}, {"maxHeight", &s->maxSize.height},
      {"flexBasis", &s->flexBasis},      {"rowGap", &s->gap.height},      {"columnGap", &s->gap.width}};
  if (auto it = lengths.find(k); it != lengths.end()) return Length(v, it->second);
  if (k == "margin") return Edges(v, CompactLength::Length(0), &s->margin);
  if (k == "padding") return Edges(v, CompactLength::Length(0), &s->padding);
  if (k == "border") return Edges(v, CompactLength::Length(0), &s->border);
  // Sides an object leaves out become auto here, where margin, padding and border take 0.
  if (k == "inset") return Edges(v, CompactLength::Auto(), &s->inset);
  if (k == "flexGrow") return Number(v, &s->flexGrow);
  if (k == "flexShrink") return Number(v, &s->flexShrink);
  if (k == "aspectRatio") return Number(v, &s->aspectRatio);
  if (k == "alignItems") return Items(v, &s->alignItems);
  if (k == "justifyItems") return Items(v, &s->justifyItems);
  if (k == "alignSelf") {
    // The flag records that the style gave a value, which the stored keyword alone cannot show:
    // "normal" is 0.
    s->alignSelf.set = true;
    return Items(v, &s->alignSelf.value);
  }
  if (k == "justifySelf") {
    s->justifySelf.set = true;
    return Items(v, &s->justifySelf.value);
  }
  if (k == "alignContent") return Content(v, &s->alignContent);
  if (k == "justifyContent") return Content(v, &s->justifyContent);
  bool grid = false;
  bool ok = GridProperty(k, v, s, &grid);
  // A grid key with a bad value returns false with its own message; only a key unknown to both
  // functions gets this one.
  return grid ? ok : Fail("unknown style property " + k);
}

// --- Tree building and comparison ---

struct Built {
  // Stays 0 while the children are built: Build adds the entry before descending and fills in the
  // id once the engine node exists.
  NodeId id = 0;
  const json* node = nullptr;
  std::string path;  // "root/1/0": child indexes from the root, for messages
  // Set by Place. A node reached neither through its parent nor through a host stays false, and
  // Compare reports it.
  bool placed = false;
  float x = 0, y = 0;
};

// What a leaf measures: one rigid block (tokens 0), or `tokens` 10x10 tokens that wrap like the
// words of a text, as many to a line as the width allows and at least one.
struct LeafContent {
  // Used only when `tokens` is 0; a token leaf stores 0 x 0 here.
  base::SizeF size;
  int tokens = 0;
};

inline constexpr float kToken = 10;

// The widest line the tokens take when they may use `width` per line.
inline float TokensPerLine(int tokens, float width) {
  // The small addition keeps float noise from costing a token: a width of 29.9995 still fits 3
  // tokens, not 2.
  float fit = floorf((width + 1e-3f) / kToken);
  return std::max(1.0f, std::min((float)tokens, fit));
}

inline base::SizeF TokensMeasure(int tokens, base::SizeF known, SizeAvail avail) {
  // All tokens on one line is the starting value, and it stays when the width is neither known nor
  // min-content nor definite. A known width takes precedence over the available one.
  float perLine = tokens;
  if (IsSet(known.w)) perLine = TokensPerLine(tokens, known.w);
  else if (avail.width.kind == AvailableKind::MinContent) perLine = 1;
  else if (avail.width.kind == AvailableKind::Definite) perLine = TokensPerLine(tokens, avail.width.value);
  // `perLine` is at least 1 because a token leaf has at least one token, so the division is
  // defined. Five tokens in an available width of 25 go 2 to a line, make 3 lines and measure 20 x
  // 30; with 25 as the known width the result is 25 x 30.
  float lines = ceilf(tokens / perLine);
  return {IsSet(known.w) ? known.w : perLine * kToken, IsSet(known.h) ? known.h : lines * kToken};
}

// A leaf's content: its own size on each axis the layout does not already know. The known size
// is the content box, as a text measure takes it.
inline base::SizeF ContentMeasure(base::SizeF known, SizeAvail avail, void* context) {
  // The cast relies on AddLeaf, which registers the address of a LeafContent as the leaf's
  // context.
  const LeafContent* content = static_cast<const LeafContent*>(context);
  if (content->tokens > 0) return TokensMeasure(content->tokens, known, avail);
  return {IsSet(known.w) ? known.w : content->size.w, IsSet(known.h) ? known.h : content->size.h};
}

// Leaves are laid out by their style; those with content measure it (padding, border, minimum
// and maximum sizes still apply around it).
inline LayoutOutput MeasureLeaf(const LayoutInput& in, NodeId, void* context, const Style& style, void* data) {
  // `data` is the tree that LayOutFixture passes along with this function. A node without a
  // context gets no measure function, so ContentMeasure never receives a null pointer.
  TaffyTree* tree = static_cast<TaffyTree*>(data);
  return ComputeLeafLayout(in, style, tree->calc, context ? ContentMeasure : nullptr, context);
}

struct FixtureTree {
  TaffyTree tree;
  Parser parser;
  std::vector<Built> nodes;  // document order
  // Maps an engine node to its position in `nodes`; positions stay right while that vector grows,
  // unlike pointers.
  std::map<NodeId, size_t> index;
  std::deque<LeafContent> contents;  // stable addresses: the leaves' measure contexts

  FixtureTree() { tree.Init(0); }
  // Runs before any member is destroyed, so the grid records and leaf contents that the tree's
  // nodes refer to still exist while it is freed.
  ~FixtureTree() { tree.Free(); }
  // A copy's styles and leaf contexts would still point into the original's parser and contents,
  // so copying is ruled out.
  FixtureTree(const FixtureTree&) = delete;
  FixtureTree& operator=(const FixtureTree&) = delete;

  // `direction` is inherited as on the page: a node that does not give one takes its parent's.
  bool Build(const json& node, const std::string& path, NodeId* out, Direction inherited = Direction::Ltr) {
    if (!node.is_object()) return parser.Fail(path + ": a node must be an object");
    Style style;
    // Set before the style is parsed, so a direction given by the node itself overrides the
    // inherited one.
    style.direction = inherited;
    if (node.contains("style") && !parser.StyleOf(node["style"], &style)) {
      return parser.Fail(path + ": " + parser.error);
    }
    // The entry is added before the children, which keeps `nodes` in document order. It is
    // remembered by index because the recursion grows the vector and would leave a reference
    // dangling.
    size_t self = nodes.size();
    nodes.push_back({0, &node, path});
    if (node.contains("content")) return BuildContentLeaf(node, path, style, self, out);
    if (node.contains("tokens")) return BuildTokensLeaf(node, path, style, self, out);
    // Children are built first, since creating the parent takes their ids. A node with neither
    // content, tokens nor children is created here with an empty list.
    std::vector<NodeId> kids;
    if (node.contains("children")) {
      const json& c = node["children"];
      if (!c.is_array()) return parser.Fail(path + ": children must be an array");
      for (size_t i = 0; i < c.size(); i++) {
        NodeId k = 0;
        // Passes on the direction after parsing, so a node that sets "rtl" hands it to its
        // descendants until one of them sets its own.
        if (!Build(c[i], path + "/" + std::to_string(i), &k, style.direction)) return false;
        kids.push_back(k);
      }
    }
    *out = tree.NewWithChildren(style, kids.data(), (int)kids.size());
    nodes[self].id = *out;
    index[*out] = self;
    return true;
  }

  bool BuildContentLeaf(const json& node, const std::string& path, const Style& style, size_t self, NodeId* out) {
    const json& c = node["content"];
    if (node.contains("children")) return parser.Fail(path + ": a node with content has no children");
    if (!c.is_object() || !c.contains("width") || !c["width"].is_number() || !c.contains("height") ||
        !c["height"].is_number()) {
      return parser.Fail(path + ": content must give a width and a height in pixels");
    }
    // A token count of 0 marks a rigid block of this size.
    contents.push_back({{c["width"].get<float>(), c["height"].get<float>()}, 0});
    return AddLeaf(style, self, out);
  }

  bool BuildTokensLeaf(const json& node, const std::string& path, const Style& style, size_t self, NodeId* out) {
    const json& t = node["tokens"];
    if (node.contains("children")) return parser.Fail(path + ": a node with tokens has no children");
    // At least one token is required: a count of 0 would make the leaf measure as a rigid block.
    if (!t.is_number_integer() || t.get<int>() < 1) return parser.Fail(path + ": tokens must be a count above 0");
    contents.push_back({{0, 0}, t.get<int>()});
    return AddLeaf(style, self, out);
  }

  // Takes the last entry of `contents`, so the caller must push the leaf's content right before
  // this call.
  bool AddLeaf(const Style& style, size_t self, NodeId* out) {
    *out = tree.NewLeafWithContext(style, &contents.back());
    nodes[self].id = *out;
    index[*out] = self;
    return true;
  }

  // Absolute positions: in-flow children sit in their parent, out-of-flow boxes in the node
  // that hosts them.
  void Place(NodeId node, float ox, float oy) {
    // Every node that Build creates is in `index`. Placing adds no nodes, so the reference holds
    // through the recursion below.
    Built& b = nodes[index[node]];
    const Layout& l = tree.UnroundedLayout(node);
    b.placed = true;
    // A location is relative to the box that placed the node: at an offset of (10, 20), a location
    // of (5, 5) becomes (15, 25).
    b.x = ox + l.location.x;
    b.y = oy + l.location.y;
    float x = b.x, y = b.y;
    for (int i = 0; i < tree.ChildCount(node); i++) {
      NodeId c = tree.ChildAtIndex(node, i);
      Position p = tree.GetStyle(c).position;
      // An out-of-flow child is skipped because its location is relative to its host; adding this
      // parent's position would shift it wrongly.
      if (p != Position::Absolute && p != Position::Fixed) Place(c, x, y);
    }
    // These are the boxes this node hosts, possibly from deeper in the tree, so they start from
    // its position.
    for (int i = 0; i < tree.HoistedChildCount(node); i++) Place(tree.HoistedChildAt(node, i), x, y);
  }

  // Every mismatch, one line each; empty when the layout matches the browser.
  std::string Compare() {
    std::string out;
    for (const Built& b : nodes) {
      // Gives the reference below a lasting null value to bind to. The key is looked up only when
      // present, because reading a missing key from a constant JSON object is undefined.
      static const json kNone;
      const json& box = b.node->contains("box") ? (*b.node)["box"] : kNone;
      if (!box.is_object()) {
        out += b.path + ": no recorded box\n";
        continue;
      }
      if (!b.placed) {
        out += b.path + ": not placed by the engine\n";
        continue;
      }
      const Layout& l = tree.UnroundedLayout(b.id);
      float got[4] = {b.x, b.y, l.size.w, l.size.h};
      const char* names[4] = {"x", "y", "width", "height"};
      for (int i = 0; i < 4; i++) {
        // A missing or non-numeric side becomes NaN, which fails the comparison below and so shows
        // up as a mismatch.
        float want = box.contains(names[i]) && box[names[i]].is_number() ? box[names[i]].get<float>() : NAN;
        // Negating "within tolerance" also catches NaN on either side, which a plain "greater
        // than" would let through. Against a recorded 100, a value of 100.01 passes and 100.02 is
        // reported.
        if (!(fabsf(got[i] - want) <= kTolerance)) {
          out += b.path + ": " + names[i] + " " + std::to_string(got[i]) + ", browser " + std::to_string(want) + "\n";
        }
      }
    }
    return out;
  }
};

// The viewport of a fixture (800 x 600 when it gives none).
inline base::SizeF FixtureViewport(const json& fixture) {
  // Each axis falls back by itself: a viewport that gives only a width of 400 becomes 400 x 600.
  base::SizeF vp{800, 600};
  if (fixture.contains("viewport") && fixture["viewport"].is_object()) {
    const json& v = fixture["viewport"];
    if (v.contains("width") && v["width"].is_number()) vp.w = v["width"].get<float>();
    if (v.contains("height") && v["height"].is_number()) vp.h = v["height"].get<float>();
  }
  return vp;
}

// Lays the built tree out unrounded in the viewport, as the browser's boxes are unrounded, and
// places every node.
inline void LayOutFixture(FixtureTree* t, NodeId root, base::SizeF viewport) {
  // Must be set before the computation; Place and Compare then read the unrounded layouts.
  t->tree.useRounding = false;
  t->tree.ComputeLayoutWithMeasure(root, {AvailableSpace::Definite(viewport.w), AvailableSpace::Definite(viewport.h)},
                                   MeasureLeaf, &t->tree);
  // The root's own location is added to this origin, so a margin that moves the root shows in
  // every position.
  t->Place(root, 0, 0);
}

}  // namespace layout_fixture
