// The window text selection across a frame: its ends are handed to painting (ordered, with their
// scope), the text element paints the part it holds, the ends survive the frame, a dragged
// rectangle selects by points, and a shown selection is marked painted when the frame ends.

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/text_hit.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"

namespace vorn {
namespace {

constexpr Rgba kSelection{0, 0, 255, 128};

struct TextView {
  El* text = nullptr;
  static El* Render(TextView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    v->text = TextEl(ctx->arena, "abcdefghij")->Font(16)->Selectable()->SelRange(-1, -1, kSelection);
    root->Child(v->text);
    return root;
  }
};

std::vector<scene::Prim> SelectionFills(Window* w) {
  std::vector<scene::Prim> out;
  for (int i = 0; w->paint.scene && i < w->paint.scene->prims.len; i++) {
    const scene::Prim& p = w->paint.scene->prims[i];
    if (p.kind == scene::PrimRect && p.color == kSelection) out.push_back(p);
  }
  return out;
}

class FrameSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<TextView>(app);
    w = TestWindowOpen(app, view.id, 200, 60, 1);
    ASSERT_NE(w, nullptr);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
  }
  void TearDown() override {
    cairo_surface_destroy(surface);
    TestAppFree(app);
  }
  void Draw() {
    cairo_t* cr = cairo_create(surface);
    WindowDrawFrame(w, cr, 200, 60, 200, 60);
    cairo_destroy(cr);
  }
  App* app = nullptr;
  Entity<TextView> view;
  Window* w = nullptr;
  cairo_surface_t* surface = nullptr;
};

TEST_F(FrameSelectionTest, TheEndsAreHandedOrderedAndTheTextPaintsItsPart) {
  WindowSelection* s = WindowSelectionEnsure(w);
  s->present = true;
  s->ends.startIndex = 6, s->ends.endIndex = 2;
  Draw();
  EXPECT_EQ(w->paint.selection.startIndex, 6);
  EXPECT_TRUE(w->paint.selection.shown);
  auto fills = SelectionFills(w);
  ASSERT_EQ(fills.size(), 1u);
  Bounds want = ElTextRangeBounds(&w->paint, EntityGet(app, view)->text, 2, 6);
  EXPECT_FLOAT_EQ(fills[0].v[0], want.x);
  EXPECT_FLOAT_EQ(fills[0].v[2], want.w);
  EXPECT_EQ(s->ends.startIndex, 6);  // restored after the frame
  EXPECT_EQ(s->ends.endIndex, 2);
  EXPECT_TRUE(s->painted);
  EXPECT_EQ(w->paint.reflow, nullptr);
}

TEST_F(FrameSelectionTest, NoSelectionAnotherScopeOrAStaleOnePaintsNothing) {
  Draw();
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_FALSE(w->paint.selection.shown);
  WindowSelection* s = WindowSelectionEnsure(w);
  s->ends.startIndex = 0, s->ends.endIndex = 4;
  Draw();  // not present
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_FALSE(s->painted);
  s->present = true;
  s->ends.scope = 9;
  Draw();
  EXPECT_TRUE(SelectionFills(w).empty());
  EXPECT_EQ(w->paint.winSelScope, 9);
  WindowSelectionClear(w);
  Draw();
  EXPECT_EQ(w->paint.winSelStart, -1);
}

TEST_F(FrameSelectionTest, ADraggedRectangleSelectsBlocksByItsCorners) {
  WindowSelection* s = WindowSelectionEnsure(w);
  s->present = true;
  s->ends.rectDrag = true;
  s->ends.dragStart = base::PointF{1, 2}, s->ends.dragEnd = base::PointF{150, 40};
  Draw();
  EXPECT_TRUE(w->paint.selectByPoints);
  EXPECT_FLOAT_EQ(w->paint.selPointB.x, 150);
  EXPECT_EQ(w->paint.winSelStart, -1);
}

}  // namespace
}  // namespace vorn
