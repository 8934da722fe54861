// The value records of a touch selection: the snapshot, its copies and the bounds of its shown
// handles, the caret-in-view rule with its edges, and the constant finger-to-handle offset of a
// handle drag.

#include <gtest/gtest.h>

#include "vorn/runtime/touch.h"

namespace vorn {
namespace {

// Each With function returns a changed copy, so calls can be chained and the snapshot they start
// from keeps its values.
TEST(TouchSelectionSnapshot, CopiesChangeOneThingEach) {
  Bounds a{1, 2, 0, 16}, b{30, 2, 0, 16};
  TouchSelectionSnapshot t = TouchSelectionSnapshot::New(a, b);
  EXPECT_EQ(t.start_handle.x, 1);
  EXPECT_EQ(t.end_handle.x, 30);
  EXPECT_TRUE(t.start_visible && t.end_visible);
  EXPECT_FALSE(t.menu_open || t.dragging);
  // The edge holds SelectionStart even with no drag going on, so it means something only while
  // dragging is true.
  EXPECT_EQ(t.dragging_edge, SelectionStart);
  TouchSelectionSnapshot hidden = t.WithEdgeVisible(SelectionEnd, false);
  EXPECT_TRUE(hidden.start_visible);
  EXPECT_FALSE(hidden.end_visible);
  EXPECT_TRUE(t.end_visible) << "the original stays";
  EXPECT_FALSE(t.WithEdgeVisible(SelectionStart, false).start_visible);
  EXPECT_TRUE(t.WithMenuOpen(true).menu_open);
  TouchSelectionSnapshot dragged = t.WithMenuOpen(true).WithDragging(SelectionEnd);
  EXPECT_TRUE(dragged.dragging);
  EXPECT_EQ(dragged.dragging_edge, SelectionEnd);
  EXPECT_TRUE(dragged.menu_open);
  EXPECT_FALSE(t.IsEmpty());
  // A snapshot is empty when its two handles have the same bounds, as at a caret.
  EXPECT_TRUE(TouchSelectionSnapshot::New(a, a).IsEmpty());
}

TEST(TouchSelectionSnapshot, TheVisibleBoundsJoinTheShownHandlesOnly) {
  Bounds a{10, 40, 0, 16}, b{50, 8, 4, 12};
  TouchSelectionSnapshot t = TouchSelectionSnapshot::New(a, b);
  // For both handles the left is min(10, 50) = 10 and the top min(40, 8) = 8. The right is 50 + 4
  // = 54 and the bottom 40 + 16 = 56, which gives a width of 44 and a height of 48.
  struct Case {
    const char* name;
    TouchSelectionSnapshot snap;
    bool any;
    Bounds want;
  } cases[] = {
      {"both", t, true, {10, 8, 44, 48}},
      {"the start alone", t.WithEdgeVisible(SelectionEnd, false), true, a},
      {"the end alone", t.WithEdgeVisible(SelectionStart, false), true, b},
      {"neither", t.WithEdgeVisible(SelectionStart, false).WithEdgeVisible(SelectionEnd, false), false, {}},
  };
  for (const Case& c : cases) {
    // Filled with -1 so that a field BoundsOfVisible fails to write cannot pass for a right
    // answer.
    Bounds out{-1, -1, -1, -1};
    EXPECT_EQ(c.snap.BoundsOfVisible(&out), c.any) << c.name;
    // With no handle shown there are no bounds to compare; only the false result counts.
    if (!c.any) continue;
    EXPECT_EQ(out.x, c.want.x) << c.name;
    EXPECT_EQ(out.y, c.want.y) << c.name;
    EXPECT_EQ(out.w, c.want.w) << c.name;
    EXPECT_EQ(out.h, c.want.h) << c.name;
  }
  TouchSelectionSnapshot dragged = t.WithMenuOpen(true).WithDragging(SelectionEnd);
  TouchSelectionSnapshot let = dragged.WithoutDragging();
  EXPECT_FALSE(let.dragging);
  EXPECT_TRUE(let.menu_open) << "only the dragging flag changes";
  EXPECT_TRUE(dragged.dragging) << "the original stays";
}

TEST(TouchCaretInView, EdgesCount) {
  // The view spans x from 10 to 110 and y from 20 to 70. The side edges count as inside, but the
  // caret must overlap the view vertically: a bottom at 4 + 16 = 20 only touches and is out, while
  // 20.5 is in. A caret that is partly visible is enough.
  Bounds view{10, 20, 100, 50};
  struct Case {
    const char* name;
    Bounds caret;
    bool want;
  } cases[] = {
      {"inside", {50, 30, 0, 16}, true},
      {"x on the right edge", {110, 30, 0, 16}, true},
      {"x on the left edge", {10, 30, 0, 16}, true},
      {"just right of the view", {110.5f, 30, 0, 16}, false},
      {"left of the view", {9, 30, 0, 16}, false},
      {"bottom on the view's top", {50, 4, 0, 16}, false},
      {"bottom just below the top", {50, 4.5f, 0, 16}, true},
      {"top on the view's bottom", {50, 70, 0, 16}, false},
      {"top just above the bottom", {50, 69, 0, 16}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(TouchCaretInView(c.caret, view), c.want) << c.name;
}

// The offset is the handle's centre minus the finger. In the first case the centre is (12, 28) and
// the finger (12, 40), which gives (0, -12).
TEST(TouchEdgeDrag, KeepsTheOffsetFromTheFingerToTheHandlesCentre) {
  struct Case {
    Bounds handle;
    base::PointF pointer;
    f32 x, y;
  } cases[] = {
      {{10, 20, 4, 16}, {12, 40}, 0, -12},
      {{0, 0, 0, 16}, {5, 3}, -5, 5},
      {{100, 50, 10, 10}, {100, 50}, 5, 5},
  };
  for (const Case& c : cases) {
    TouchEdgeDrag d = TouchEdgeDrag::Begin(SelectionEnd, c.handle, c.pointer);
    EXPECT_EQ(d.edge, SelectionEnd);
    EXPECT_FLOAT_EQ(d.offset_x, c.x);
    EXPECT_FLOAT_EQ(d.offset_y, c.y);
    // TextPosition adds the stored offset to the new finger point. In the first case the finger
    // moves to (19, 37) and the result is (19, 25), so the handle does not jump to the finger when
    // it is grabbed off centre.
    base::PointF moved = d.TextPosition(base::PointF{c.pointer.x + 7, c.pointer.y - 3});
    EXPECT_FLOAT_EQ(moved.x, c.handle.x + c.handle.w / 2 + 7) << "the handle moves with the finger";
    EXPECT_FLOAT_EQ(moved.y, c.handle.y + c.handle.h / 2 - 3);
    // Switching the edge keeps the offset, so a drag that changes ends carries on without a jump.
    TouchEdgeDrag other = d.WithEdge(SelectionStart);
    EXPECT_EQ(other.edge, SelectionStart);
    EXPECT_EQ(d.edge, SelectionEnd) << "the original stays";
    EXPECT_FLOAT_EQ(other.offset_x, d.offset_x) << "the grab offset goes with the copy";
    EXPECT_FLOAT_EQ(other.offset_y, d.offset_y);
  }
}

}  // namespace
}  // namespace vorn
