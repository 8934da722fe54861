// Look-ups over the last painted frame's records: the click target, the drop target, the table
// cell and the text input under a point, the record painted last answering.

#include <gtest/gtest.h>

#include "vorn/elements/paint_ctx.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

// Fills a bare paint context with hit records, table cells and inputs by hand, then asks the
// look-ups what lies under a point; no window is opened. Add appends in paint order, so a later
// record lies above an earlier one and is the one expected to answer. Ids start at 1 because 0
// stands for a miss.
class HitLookupTest : public ::testing::Test {
 protected:
  HitRect& Add(int id, Bounds b, const char* drop = nullptr) {
    HitRect r{};
    r.bounds = b;
    r.id = id;
    r.parent = -1;
    if (drop) r.dropKind = base::Str(drop);
    ctx.hits.Append(r);
    return ctx.hits[ctx.hits.len - 1];
  }
  PaintCtx ctx;
};

TEST_F(HitLookupTest, TheLastOfOverlappingRecordsAnswers) {
  Add(1, Bounds{0, 0, 100, 100});
  Add(2, Bounds{50, 50, 100, 100});
  struct Case {
    f32 x, y;
    int id;
  } cases[] = {{10, 10, 1}, {60, 60, 2}, {99.5f, 99.5f, 2}, {149.9f, 60, 2}, {150, 60, 0}, {-1, 10, 0}, {0, 0, 1}};
  // Record 2 spans 50 to 150 in x, so 149.9 hits it and 150 misses, while 0,0 still hits record 1:
  // left and top edges belong to a record, the right edge does not.
  for (const Case& c : cases) {
    EXPECT_EQ(HitTest(&ctx, c.x, c.y), c.id) << c.x << "," << c.y;
    HitRect* r = HitTestRect(&ctx, c.x, c.y);
    EXPECT_EQ(r ? r->id : 0, c.id);
  }
}

TEST_F(HitLookupTest, DropTargetsMatchTheirTypeByteForByte) {
  Add(1, Bounds{0, 0, 100, 100}, "files");
  Add(2, Bounds{0, 0, 50, 50}, "text");
  Add(3, Bounds{0, 0, 20, 20});  // on top, accepting nothing
  struct Case {
    f32 x, y;
    const char* type;
    int id;
  } cases[] = {{10, 10, "files", 1}, {10, 10, "text", 2},  {60, 60, "text", 0},
               {10, 10, "file", 0},  {10, 10, "Files", 0}, {10, 10, "", 0}};
  // All three records cover 10,10, so "files" has to pass through 3 and 2 to reach 1. At 60,60
  // just record 1 is left, and it does not take "text".
  for (const Case& c : cases) {
    HitRect* r = HitTestDrop(&ctx, c.x, c.y, base::Str(c.type));
    EXPECT_EQ(r ? r->id : 0, c.id) << c.type << " at " << c.x;
  }
  // A default Str must not match record 3, whose own drop kind is unset.
  EXPECT_EQ(HitTestDrop(&ctx, 10, 10, base::Str{}), nullptr);
}

TEST_F(HitLookupTest, TableCellsAndInputsUnderAPoint) {
  ctx.tableCells.Append(Bounds{0, 0, 50, 20});
  ctx.tableCells.Append(Bounds{50, 0, 50, 20});
  Bounds cell;
  ASSERT_TRUE(TextTableCellAt(&ctx, 60, 10, &cell));
  EXPECT_FLOAT_EQ(cell.x, 50);
  EXPECT_FALSE(TextTableCellAt(&ctx, 60, 25, &cell));
  InputState a, b;
  a.screenBounds = Bounds{0, 0, 100, 30};
  b.screenBounds = Bounds{0, 20, 100, 30};
  ctx.paintedInputs.Append(&a);
  ctx.paintedInputs.Append(&b);
  // The inputs overlap from y 20 to 30; b was appended later and wins there.
  EXPECT_EQ(InputAtPosition(&ctx, 10, 25), &b);
  EXPECT_EQ(InputAtPosition(&ctx, 10, 5), &a);
  EXPECT_EQ(InputAtPosition(&ctx, 10, 60), nullptr);
}

}  // namespace
}  // namespace vorn
