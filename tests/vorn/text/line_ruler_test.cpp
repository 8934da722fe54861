// Line rulers through splices: a ruler before an edit stays, one after it moves, one the edit
// lies inside keeps the marks before the edit and moves the ones after it (to be checked by the
// next walk), one the edit cuts across is dropped.

#include "vorn/text/line_ruler.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

// A ruler over bytes [100, 100 + 60000) with marks at 0, 20000, 40000 and its end.
LineRuler Ruler() {
  LineRuler r;
  r.start = 100, r.len = 60000;
  for (int at : {0, 20000, 40000, 60000}) r.marks.Append(LineRulerMark{at, 1, at * 0.5});
  r.complete = 1;
  return r;
}

std::vector<int> Offsets(const LineRuler& r) {
  std::vector<int> out;
  for (const LineRulerMark& m : r.marks) out.push_back(m.at);
  return out;
}

TEST(LineRulerTest, KeepsMovesOrDropsARulerBySplice) {
  struct Case {
    const char* name;
    int start, end, inserted;
    int rulerStart, len;  // start -1: dropped
    std::vector<int> marks;
    int dirtyFrom, dirtyTo;
  } cases[] = {
      {"after the line", 60101, 60105, 0, 100, 60000, {0, 20000, 40000, 60000}, -1, -1},
      {"before the line", 10, 20, 3, 93, 60000, {0, 20000, 40000, 60000}, -1, -1},
      {"deleting up to the line's start", 50, 100, 0, 50, 60000, {0, 20000, 40000, 60000}, -1, -1},
      {"typed at its start", 100, 100, 2, 100, 60002, {0, 20002, 40002, 60002}, 0, 2},
      {"typed in the middle", 30100, 30100, 5, 100, 60005, {0, 20000, 40005, 60005}, 30000, 30005},
      {"typed on a mark", 20100, 20100, 1, 100, 60001, {0, 20000, 40001, 60001}, 20000, 20001},
      {"deleting across a mark", 19100, 21100, 0, 100, 58000, {0, 38000, 58000}, 19000, 19000},
      {"deleting up to a mark", 10100, 20100, 0, 100, 50000, {0, 30000, 50000}, 10000, 10000},
      {"appended at its end", 60100, 60100, 4, 100, 60004, {0, 20000, 40000, 60000}, 60000, 60004},
      {"cut across its start", 90, 110, 0, -1, 0, {}, -1, -1},
      {"cut across its end", 60090, 60110, 0, -1, 0, {}, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineRuler r = Ruler();
    LineRulersSplice(&r, 1, c.start, c.end, c.inserted);
    EXPECT_EQ(r.start, c.rulerStart);
    if (c.rulerStart < 0) {
      EXPECT_EQ(r.marks.len, 0);
      continue;
    }
    EXPECT_EQ(r.len, c.len);
    EXPECT_EQ(Offsets(r), c.marks);
    EXPECT_EQ(r.dirtyFrom, c.dirtyFrom);
    EXPECT_EQ(r.dirtyTo, c.dirtyTo);
    EXPECT_EQ(r.complete, c.dirtyFrom < 0 ? 1 : 0);
    // A mark keeps its x until a walk checks it: the one that stood at 40000 still says 20000.
    for (const LineRulerMark& m : r.marks)
      if (m.at >= 38000 && m.at <= 40005) EXPECT_EQ(m.x, 20000);
  }
}

// Two edits before a walk: the edited range spans both, and the marks between them are gone.
TEST(LineRulerTest, EditsBeforeAWalkWidenTheEditedRange) {
  LineRuler r = Ruler();
  LineRulersSplice(&r, 1, 10100, 10100, 1);  // at 10000 of the line
  LineRulersSplice(&r, 1, 45101, 45101, 2);  // at 45001, after the first edit
  EXPECT_EQ(r.dirtyFrom, 10000);
  EXPECT_EQ(r.dirtyTo, 45003);
  EXPECT_EQ(Offsets(r), (std::vector<int>{0, 60003}));
  // An edit before the first one widens the range back to it.
  LineRulersSplice(&r, 1, 5100, 5110, 0);
  EXPECT_EQ(r.dirtyFrom, 5000);
  EXPECT_EQ(r.dirtyTo, 44993);
  EXPECT_EQ(Offsets(r), (std::vector<int>{0, 59993}));
}

}  // namespace
}  // namespace vorn
