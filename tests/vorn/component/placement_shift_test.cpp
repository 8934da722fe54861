// Post-layout shifts of a laid-out subtree and the shared grid tile shadow.

#include "vorn/component/placement_shift.h"

#include <gtest/gtest.h>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"

namespace vorn::component {
namespace {

// Checks the shift helpers on a small tree whose bounds are written by hand, so no layout pass is
// involved, and then the shadow array that grid tiles share. The first test builds a fresh tree
// for each case, shifts it once and compares the nodes with their starting positions.
struct PsTree {
  El* root;
  El* child;
  El* grandchild;
  El* sibling;
};

// The grandchild sits two levels down, so a shift that stops at direct children is caught.
PsTree PsMake(base::Arena* arena) {
  PsTree t{Div(arena), Div(arena), Div(arena), Div(arena)};
  t.root->Child(t.child->Child(t.grandchild))->Child(t.sibling);
  t.root->bounds = Bounds{10, 20, 100, 80};
  t.child->bounds = Bounds{12, 22, 50, 30};
  t.grandchild->bounds = Bounds{14, 24, 10, 10};
  t.sibling->bounds = Bounds{12, 60, 50, 30};
  return t;
}

TEST(PlacementShiftTest, ShiftsMoveEveryDescendantOrNothing) {
  struct Case {
    const char* name;
    bool dialog;
    f32 dx, dy;
  } cases[] = {
      {"menu by nothing", false, 0, 0},  {"menu down", false, 0, 5},   {"menu left and up", false, -7, -3},
      {"dialog by nothing", true, 0, 0}, {"dialog down", true, 0, 12},
  };
  base::Arena* arena = base::ArenaNew();
  for (const Case& c : cases) {
    PsTree t = PsMake(arena);
    // The dialog shift takes only a vertical distance, so its rows keep dx at 0 and the checks
    // below serve both helpers.
    if (c.dialog) ShiftDialogTree(t.root, c.dy);
    else ShiftMenu(t.root, c.dx, c.dy);
    EXPECT_EQ(t.root->bounds.x, 10 + c.dx) << c.name;
    EXPECT_EQ(t.root->bounds.y, 20 + c.dy) << c.name;
    EXPECT_EQ(t.child->bounds.y, 22 + c.dy) << c.name;
    EXPECT_EQ(t.grandchild->bounds.x, 14 + c.dx) << c.name;
    EXPECT_EQ(t.grandchild->bounds.y, 24 + c.dy) << c.name;
    EXPECT_EQ(t.sibling->bounds.y, 60 + c.dy) << c.name;
    // Sizes never change.
    EXPECT_EQ(t.child->bounds.w, 50) << c.name;
  }
  // Both helpers accept a null root; returning without a crash is the whole check.
  ShiftDialogTree(nullptr, 4);
  ShiftMenu(nullptr, 1, 1);
  base::ArenaDelete(arena);
}

TEST(PlacementShiftTest, EveryGridTileSharesOneTwoLayerShadow) {
  int n = 0, m = 0;
  const BoxShadow* a = GridTileShadows(&n);
  const BoxShadow* b = GridTileShadows(&m);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(m, 2);
  // Equal pointers, not just equal contents: both calls hand out the same array.
  EXPECT_EQ(a, b);
  // The wide layer first, then the tight one; both lift the tile (positive y, shrunk spread).
  EXPECT_GT(a[0].blur, a[1].blur);
  for (int i = 0; i < n; i++) {
    EXPECT_GT(a[i].y, 0);
    EXPECT_LT(a[i].spread, 0);
    EXPECT_EQ(a[i].color.r + a[i].color.g + a[i].color.b, 0);
    // 0.1 of 255 is 25.5, and the tolerance admits alpha values from 23 to 28.
    EXPECT_NEAR(a[i].color.a / 255.0, 0.1, 0.01);
  }
}

}  // namespace
}  // namespace vorn::component
