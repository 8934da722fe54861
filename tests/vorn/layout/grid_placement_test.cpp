// Grid item placement, worked by hand from the placement rules: line conversions, the size
// estimate, the three passes with sparse and dense packing, growth of the implicit grid, and
// the bounded occupancy matrix (which must answer the same with one byte per cell or with the
// list of occupied areas only).
#include <gtest/gtest.h>

#include "grid_test_util.h"

using namespace taffy;
using namespace gridtest;

namespace {

TEST(GridLines, IntoOriginZero) {
  struct {
    int line;
    uint16_t explicitCount;
    int want;
  } cases[] = {
      {1, 3, 0}, {4, 3, 3}, {-1, 3, 3}, {-4, 3, 0}, {-5, 3, -1}, {0, 3, 0}, {20000, 3, 10000}, {-20000, 3, -10000},
  };
  for (auto& c : cases) EXPECT_EQ(IntoOriginZeroLine((GridLine)c.line, c.explicitCount), c.want) << c.line;
}

TEST(GridLines, ChildMinMaxAndSpan) {
  struct {
    const char* what;
    LinePlacement p;
    int min, max, span;
  } cases[] = {
      {"lines 3 and 1 are swapped", Lines(GLine(3), GLine(1)), 0, 2, 1},
      {"lines 2 and 2 span one track", Lines(GLine(2), GLine(2)), 1, 2, 1},
      {"span 0 acts as span 1", Lines(GSpan(0), GAuto()), 0, 0, 1},
      {"span 20000 is limited", Lines(GAuto(), GSpan(20000)), 0, 0, 10000},
      {"line -1 of 3 columns", Lines(GLine(-1), GAuto()), 3, 4, 1},
      {"line and span", Lines(GLine(2), GSpan(3)), 1, 4, 1},
      {"span before a line", Lines(GSpan(2), GLine(1)), -2, 0, 1},
      {"auto before a line", Lines(GAuto(), GLine(3)), 1, 2, 1},
      {"line 0 is auto", Lines(GLine(0), GSpan(2)), 0, 0, 2},
      {"names are ignored", Lines(GNamed("a"), GNamedSpan("a", 3)), 0, 0, 1},
  };
  for (auto& c : cases) {
    int16_t lo = 99, hi = 99;
    uint16_t span = 99;
    GridChildMinMaxSpanForTest(c.p, 3, &lo, &hi, &span);
    EXPECT_EQ(lo, c.min) << c.what;
    EXPECT_EQ(hi, c.max) << c.what;
    EXPECT_EQ(span, c.span) << c.what;
  }
}

TEST(GridLines, AbsolutelyPositionedTracks) {
  struct {
    LinePlain p;
    bool hasStart;
    int start;
    bool hasEnd;
    int end;
  } cases[] = {
      {{{1, 4, 0}, {1, 2, 0}}, true, 2, true, 4},   {{{1, 2, 0}, {1, 2, 0}}, true, 2, true, 3},
      {{{1, 2, 0}, {2, 0, 3}}, true, 2, true, 5},   {{{1, 2, 0}, {0, 0, 0}}, true, 2, false, 0},
      {{{2, 0, 2}, {1, 5, 0}}, true, 3, true, 5},   {{{0, 0, 0}, {1, 5, 0}}, false, 0, true, 5},
      {{{2, 0, 2}, {0, 0, 0}}, false, 0, false, 0},
  };
  for (auto& c : cases) {
    bool hs, he;
    OriginZeroLine s = 0, e = 0;
    c.p.ResolveAbsolutelyPositionedGridTracks(&hs, &s, &he, &e);
    EXPECT_EQ(hs, c.hasStart);
    EXPECT_EQ(he, c.hasEnd);
    if (hs) {
      EXPECT_EQ(s, c.start);
    }
    if (he) {
      EXPECT_EQ(e, c.end);
    }
  }
}

TEST(GridPlacementEstimate, SpansAndLinesWidenTheGrid) {
  LinePlacement cols[] = {Lines(GSpan(4), GAuto()), Lines(GLine(-6), GAuto())};
  LinePlacement rows[] = {Lines(GAuto(), GAuto()), Lines(GLine(2), GLine(5))};
  uint16_t c[3], r[3];
  GridSizeEstimateForTest(3, 2, cols, rows, 1, c, r);
  EXPECT_EQ(c[0], 0);
  EXPECT_EQ(c[1], 3);
  EXPECT_EQ(c[2], 1);  // one implicit column for the span of 4
  EXPECT_EQ(r[2], 0);
  GridSizeEstimateForTest(3, 2, cols, rows, 2, c, r);
  EXPECT_EQ(c[0], 2);  // line -6 of 3 columns is origin-zero -2
  EXPECT_EQ(c[2], 0);  // 2 + 3 tracks hold the span of 4
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[2], 2);  // lines 2..5 end two lines past the 2 explicit rows
  GridSizeEstimateForTest(3, 2, cols, rows, 0, c, r);
  EXPECT_EQ(c[0] + c[2] + r[0] + r[2], 0);
}

struct Placed {
  int c0, c1, r0, r1;
};
bool operator==(const Placed& a, const Placed& b) {
  return a.c0 == b.c0 && a.c1 == b.c1 && a.r0 == b.r0 && a.r1 == b.r1;
}
std::ostream& operator<<(std::ostream& o, const Placed& p) {
  return o << "cols " << p.c0 << ".." << p.c1 << " rows " << p.r0 << ".." << p.r1;
}

struct Placement : ::testing::Test {
  TaffyTree tree;
  Placement() { tree.Init(0); }
  ~Placement() override { tree.Free(); }

  NodeId Child(LinePlacement columns, LinePlacement rows) {
    Style s;
    s.gridColumn = columns;
    s.gridRow = rows;
    return tree.NewLeaf(s);
  }
  NodeId Auto(uint16_t columnSpan = 1) { return Child(Lines(GSpan(columnSpan), GAuto()), Lines(GAuto(), GAuto())); }
  NodeId Grid(std::vector<NodeId> kids, GridAutoFlow flow = GridAutoFlow::Row) {
    Style s;
    s.display = Display::Grid;
    s.gridAutoFlow = flow;
    return tree.NewWithChildren(s, kids.data(), (int)kids.size());
  }
  // Runs the placement steps with the given cell limit; returns the placements by source order.
  std::vector<Placed> Place(NodeId grid, uint16_t columns, uint16_t rows, int64_t cellLimit, TrackCounts* finalColumns,
                            TrackCounts* finalRows) {
    const Style& s = tree.GetStyle(grid);
    NamedLineResolver resolver;
    resolver.Init(s, 0, 0);
    resolver.explicitColumnCount = columns;
    resolver.explicitRowCount = rows;
    base::Vec<PlacementChild> children;
    CollectPlacementChildren(&tree, grid, resolver, columns, rows, &children);
    TrackCounts c, r;
    ComputeGridSizeEstimate(columns, rows, children.els, children.len, &c, &r);
    CellOccupancyMatrix m;
    m.cellLimit = cellLimit;
    m.Init(c, r);
    base::Vec<GridItem> items;
    PlaceGridItems(&m, &items, &tree, children.els, children.len, s.gridAutoFlow, {1, 0}, {1, 0});
    std::vector<Placed> out(items.len);
    for (const GridItem& it : items) {
      out[it.source_order] = {it.column.start, it.column.end, it.row.start, it.row.end};
    }
    *finalColumns = m.columns;
    *finalRows = m.rows;
    resolver.Free();
    return out;
  }
  // Places with one byte per cell and with the area list only; both must agree.
  std::vector<Placed> PlaceBoth(NodeId grid, uint16_t columns, uint16_t rows, TrackCounts* fc = nullptr,
                                TrackCounts* fr = nullptr) {
    TrackCounts c1, r1, c2, r2;
    std::vector<Placed> dense = Place(grid, columns, rows, kGridDenseCellLimit, &c1, &r1);
    std::vector<Placed> sparse = Place(grid, columns, rows, 0, &c2, &r2);
    EXPECT_EQ(dense, sparse);
    EXPECT_EQ(c1.negativeImplicit, c2.negativeImplicit);
    EXPECT_EQ(c1.positiveImplicit, c2.positiveImplicit);
    EXPECT_EQ(r1.negativeImplicit, r2.negativeImplicit);
    EXPECT_EQ(r1.positiveImplicit, r2.positiveImplicit);
    if (fc) *fc = c1;
    if (fr) *fr = r1;
    return dense;
  }
};

TEST_F(Placement, FourAutoItemsInThreeColumns) {
  NodeId g = Grid({Auto(), Auto(), Auto(), Auto()});
  TrackCounts c, r;
  std::vector<Placed> p = PlaceBoth(g, 3, 0, &c, &r);
  std::vector<Placed> want = {{0, 1, 0, 1}, {1, 2, 0, 1}, {2, 3, 0, 1}, {0, 1, 1, 2}};
  EXPECT_EQ(p, want);
  EXPECT_EQ(r.positiveImplicit, 2);
  EXPECT_EQ(c.positiveImplicit, 0);
}

TEST_F(Placement, SparseGoesPastTheRowCursorDenseFillsTheHole) {
  for (GridAutoFlow flow : {GridAutoFlow::Row, GridAutoFlow::RowDense}) {
    NodeId a = Child(Lines(GLine(2), GAuto()), Lines(GLine(1), GAuto()));
    NodeId b = Child(Lines(GSpan(2), GAuto()), Lines(GLine(1), GAuto()));
    NodeId c = Child(Lines(GAuto(), GAuto()), Lines(GLine(1), GAuto()));
    NodeId g = Grid({a, b, c}, flow);
    std::vector<Placed> p = PlaceBoth(g, 3, 1);
    EXPECT_EQ(p[0], (Placed{1, 2, 0, 1}));
    EXPECT_EQ(p[1], (Placed{2, 4, 0, 1}));  // columns 3 and 4
    if (flow == GridAutoFlow::Row) {
      EXPECT_EQ(p[2], (Placed{4, 5, 0, 1}));  // column 5
    } else {
      EXPECT_EQ(p[2], (Placed{0, 1, 0, 1}));  // column 1
    }
  }
}

TEST_F(Placement, SpanWiderThanTheExplicitGridAddsAnImplicitColumn) {
  NodeId g = Grid({Auto(4)});
  TrackCounts c, r;
  std::vector<Placed> p = PlaceBoth(g, 3, 0, &c, &r);
  EXPECT_EQ(p[0], (Placed{0, 4, 0, 1}));
  EXPECT_EQ(c.positiveImplicit, 1);
}

TEST_F(Placement, FiveItemsGrowTheRowsOneByOne) {
  NodeId g = Grid({Auto(), Auto(), Auto(), Auto(), Auto()});
  TrackCounts c, r;
  std::vector<Placed> p = PlaceBoth(g, 2, 0, &c, &r);
  EXPECT_EQ(p[4], (Placed{0, 1, 2, 3}));
  EXPECT_EQ(r.explicitCount + r.positiveImplicit, 3);
  EXPECT_EQ(r.negativeImplicit, 0);
}

TEST_F(Placement, ColumnFlowFillsColumnsFirst) {
  NodeId g = Grid({Auto(), Auto(), Auto()}, GridAutoFlow::Column);
  TrackCounts c, r;
  std::vector<Placed> p = PlaceBoth(g, 0, 2, &c, &r);
  std::vector<Placed> want = {{0, 1, 0, 1}, {0, 1, 1, 2}, {1, 2, 0, 1}};
  EXPECT_EQ(p, want);
  EXPECT_EQ(c.positiveImplicit, 2);
}

TEST_F(Placement, ItemsLockedToAColumnSkipOccupiedRows) {
  // Row flow: A fills row 1 column 1, B is locked to column 1 and goes below it; C is auto and
  // takes the next free cell after the cursor left by B.
  NodeId a = Child(Lines(GLine(1), GAuto()), Lines(GLine(1), GAuto()));
  NodeId b = Child(Lines(GLine(1), GAuto()), Lines(GAuto(), GSpan(2)));
  NodeId c = Auto();
  NodeId g = Grid({a, b, c});
  std::vector<Placed> p = PlaceBoth(g, 2, 0);
  EXPECT_EQ(p[0], (Placed{0, 1, 0, 1}));
  EXPECT_EQ(p[1], (Placed{0, 1, 1, 3}));
  EXPECT_EQ(p[2], (Placed{1, 2, 1, 2}));  // sparse: after B's start row, not back in row 1
}

TEST_F(Placement, NegativeLinesGrowTheGridBefore) {
  // Row flow, 2 explicit columns: an item at row line -4 (origin-zero -1 with 2 explicit rows)
  // and one spanning from column line -4 (origin-zero -1).
  NodeId a = Child(Lines(GLine(1), GAuto()), Lines(GLine(-4), GAuto()));
  NodeId b = Child(Lines(GLine(-4), GLine(2)), Lines(GLine(1), GAuto()));
  NodeId c = Auto();
  NodeId g = Grid({a, b, c});
  TrackCounts cc, rr;
  std::vector<Placed> p = PlaceBoth(g, 2, 2, &cc, &rr);
  EXPECT_EQ(p[0], (Placed{0, 1, -1, 0}));
  EXPECT_EQ(p[1], (Placed{-1, 1, 0, 1}));
  EXPECT_EQ(cc.negativeImplicit, 1);
  EXPECT_EQ(rr.negativeImplicit, 1);
  EXPECT_EQ(p[2], (Placed{-1, 0, -1, 0}));  // the first free cell of the implicit grid
}

TEST_F(Placement, HiddenAndOutOfFlowChildrenAreNotPlaced) {
  Style hidden;
  hidden.display = Display::None;
  Style absolute;
  absolute.position = Position::Absolute;
  NodeId a = tree.NewLeaf(hidden), b = tree.NewLeaf(absolute), c = Auto();
  NodeId g = Grid({a, b, c});
  GridPlacementForTest out[4];
  uint16_t cc[3], rc[3];
  EXPECT_EQ(GridPlaceForTest(&tree, g, 2, 0, GridAutoFlow::Row, out, 4, cc, rc), 1);
  EXPECT_EQ(out[0].columnStart, 0);
  EXPECT_EQ(out[0].rowEnd, 1);
}

TEST_F(Placement, NamedLinesPlaceThroughTheResolver) {
  GridStore gs;
  Style s;
  s.display = Display::Grid;
  s.gridTemplateAreas = gs.Areas({{base::Str("side"), 2, 3, 2, 4}});
  NodeId a = Child(Lines(GNamed("side"), GNamed("side")), Lines(GNamed("side"), GNamed("side")));
  NodeId kids[] = {a};
  NodeId g = tree.NewWithChildren(s, kids, 1);
  GridPlacementForTest out[1];
  uint16_t cc[3], rc[3];
  ASSERT_EQ(GridPlaceForTest(&tree, g, 3, 2, GridAutoFlow::Row, out, 1, cc, rc), 1);
  EXPECT_EQ(out[0].columnStart, 1);
  EXPECT_EQ(out[0].columnEnd, 3);
  EXPECT_EQ(out[0].rowStart, 1);
  EXPECT_EQ(out[0].rowEnd, 2);
}

// Mixed items (auto, spanning, locked to one axis or both, before the explicit grid) in every
// flow: the runs of the sparse mode, and a matrix that turns sparse half-way through, place
// every item where the byte matrix does.
TEST_F(Placement, SparseRunsPlaceAsTheByteMatrixDoes) {
  struct {
    uint16_t columns, rows;
    int items;
  } grids[] = {{3, 0, 40}, {7, 2, 60}, {1, 5, 30}, {12, 12, 90}};
  uint32_t seed = 12345;
  auto next = [&](int n) {
    seed = seed * 1103515245u + 12345u;
    return (int)((seed >> 16) % (uint32_t)n);
  };
  for (GridAutoFlow flow :
       {GridAutoFlow::Row, GridAutoFlow::Column, GridAutoFlow::RowDense, GridAutoFlow::ColumnDense}) {
    for (auto& grid : grids) {
      std::vector<NodeId> kids;
      for (int i = 0; i < grid.items; i++) {
        LinePlacement spanColumns = Lines(GSpan((uint16_t)(1 + next(3))), GAuto());
        LinePlacement spanRows = Lines(GAuto(), GSpan((uint16_t)(1 + next(2))));
        LinePlacement atColumn = Lines(GLine((int16_t)(1 + next(grid.columns + 2))), GAuto());
        LinePlacement atRow = Lines(GLine((int16_t)(1 + next(grid.rows + 3))), GSpan((uint16_t)(1 + next(2))));
        LinePlacement before = Lines(GLine((int16_t) - (grid.columns + 1 + next(2))), GAuto());
        switch (next(6)) {
          case 0:
            kids.push_back(Auto());
            break;
          case 1:
            kids.push_back(Child(spanColumns, spanRows));
            break;
          case 2:
            kids.push_back(Child(spanColumns, atRow));
            break;
          case 3:
            kids.push_back(Child(atColumn, spanRows));
            break;
          case 4:
            kids.push_back(Child(atColumn, atRow));
            break;
          default:
            kids.push_back(Child(before, spanRows));
            break;
        }
      }
      NodeId g = Grid(kids, flow);
      std::vector<Placed> dense = PlaceBoth(g, grid.columns, grid.rows);
      TrackCounts c, r;
      // A bound a little above the first estimate: the matrix starts with bytes and leaves them.
      int64_t midway = (int64_t)(grid.columns + 3) * (grid.rows + 3);
      EXPECT_EQ(Place(g, grid.columns, grid.rows, midway, &c, &r), dense)
          << "flow " << (int)flow << ", " << grid.columns << " x " << grid.rows;
    }
  }
}

TEST_F(Placement, TenThousandSquaredStaysUnderTheCellBound) {
  CellOccupancyMatrix m;
  m.Init({0, 10000, 0}, {0, 10000, 0});
  EXPECT_TRUE(m.sparse);
  EXPECT_EQ(m.cells.len, 0);
  EXPECT_EQ(m.rowCursors.len, 10000);

  // Items in a 10000 x 10000 grid, one of them spanning every track both ways: every search
  // ends, and the answers are those of the small grid.
  std::vector<NodeId> kids;
  kids.push_back(Child(Lines(GSpan(20000), GAuto()), Lines(GSpan(10000), GAuto())));
  kids.push_back(Auto());
  kids.push_back(Child(Lines(GLine(5), GAuto()), Lines(GAuto(), GAuto())));
  kids.push_back(Child(Lines(GAuto(), GAuto()), Lines(GLine(2), GSpan(3))));
  NodeId g = Grid(kids);
  GridPlacementForTest out[4];
  uint16_t cc[3], rc[3];
  ASSERT_EQ(GridPlaceForTest(&tree, g, 10000, 10000, GridAutoFlow::Row, out, 4, cc, rc), 4);
  // Placements in placement order: the row-locked item first, in column 1 rows 2..4.
  EXPECT_EQ(out[0].columnStart, 0);
  EXPECT_EQ(out[0].rowStart, 1);
  EXPECT_EQ(out[0].rowEnd, 4);
  // The spanning item cannot start before row 5; its end is held at the line limit.
  EXPECT_EQ(out[1].columnStart, 0);
  EXPECT_EQ(out[1].columnEnd, 10000);
  EXPECT_EQ(out[1].rowStart, 4);
  EXPECT_EQ(out[1].rowEnd, 10000);
  // No line past 10000 exists: what finds no room before it ends in the last track.
  EXPECT_EQ(out[2].columnStart, 0);
  EXPECT_EQ(out[2].rowStart, 9999);
  EXPECT_EQ(out[2].rowEnd, 10000);
  EXPECT_EQ(out[3].columnStart, 4);
  EXPECT_EQ(out[3].rowStart, 9999);
  EXPECT_EQ(cc[0] + cc[2] + rc[0] + rc[2], 0);
  EXPECT_EQ(cc[1], 10000);
  EXPECT_EQ(rc[1], 10000);
}

TEST_F(Placement, DenseMatrixSwitchesToAreasWhenItGrowsPastTheBound) {
  CellOccupancyMatrix m;
  m.cellLimit = 100;
  m.Init({0, 5, 0}, {0, 5, 0});
  EXPECT_FALSE(m.sparse);
  m.MarkArea({0, 2}, {0, 1}, kCellDefinite);
  m.MarkArea({3, 4}, {20, 22}, kCellAutoPlaced);  // 5 x 22 cells: past the bound
  EXPECT_TRUE(m.sparse);
  EXPECT_EQ(m.rowCount, 22);
  EXPECT_EQ(m.CellState(0, 1), kCellDefinite);
  EXPECT_EQ(m.CellState(21, 3), kCellAutoPlaced);
  EXPECT_EQ(m.CellState(5, 3), kCellUnoccupied);
  OriginZeroLine jump = 0;
  ASSERT_TRUE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {0, 1}, {0, 1}, &jump));
  EXPECT_EQ(jump, 2);
  EXPECT_FALSE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {2, 3}, {0, 1}, &jump));
  ASSERT_TRUE(m.LineAreaCollisionJump(AbsoluteAxis::Vertical, {15, 21}, {3, 4}, &jump));
  EXPECT_EQ(jump, 22);
}

TEST(GridOccupancy, JumpsPastTheWholeRun) {
  for (int64_t limit : {(int64_t)kGridDenseCellLimit, (int64_t)0}) {
    CellOccupancyMatrix m;
    m.cellLimit = limit;
    m.Init({1, 6, 0}, {0, 2, 0});
    // Row 0: columns -1..1 and 1..3 touch (one run to line 3); column 4 stands alone.
    m.MarkArea({-1, 1}, {0, 1}, kCellDefinite);
    m.MarkArea({1, 3}, {0, 2}, kCellDefinite);
    m.MarkArea({4, 5}, {1, 2}, kCellDefinite);
    OriginZeroLine j = 0;
    ASSERT_TRUE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {0, 1}, {0, 1}, &j));
    EXPECT_EQ(j, 3);
    ASSERT_TRUE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {3, 5}, {0, 2}, &j));
    EXPECT_EQ(j, 5);  // the run that meets the candidate in row 1
    EXPECT_FALSE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {3, 4}, {0, 2}, &j));
    EXPECT_FALSE(m.LineAreaCollisionJump(AbsoluteAxis::Horizontal, {0, 1}, {5, 6}, &j));  // outside the grid
    ASSERT_TRUE(m.LineAreaCollisionJump(AbsoluteAxis::Vertical, {0, 1}, {2, 3}, &j));
    EXPECT_EQ(j, 2);
    base::Vec<uint8_t> used;
    m.OccupiedTracks(AbsoluteAxis::Horizontal, &used);
    std::vector<uint8_t> got(used.begin(), used.end());
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 1, 1, 1, 0, 1, 0})) << limit;
  }
}

}  // namespace
