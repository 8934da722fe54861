// Resizable panel groups in a headless window on the pinned clock: the first frame laid out by
// flex and copied into the state, a handle dragged with the pointer (the frame written as a PNG
// with its 1-point handle lines checked), a hidden panel, a window resize rescaling the panels
// that are not fixed, and the builders' own rules.

#include "vorn/headless_components/resizable_group.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <vector>

#include "frame_pixels.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_artifacts.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace resizable_group_test {

constexpr int kW = 600, kH = 100;
constexpr u32 kColors[3] = {0xd02020, 0x2040c0, 0xe0c020};
constexpr u32 kLine = 0x10a010, kLineActive = 0xff00ff;

struct GroupView {
  Entity<ResizableState> state;
  bool hideMiddle = false;
  bool fixedFirst = false;
  El* group = nullptr;  // of the last frame
  static El* Render(GroupView* v, Ctx* ctx) {
    ResizablePanelGroup* g = h_resizable(ctx, base::Str("group"), v->state);
    g->HandleColors(RgbaHex(kLine), RgbaHex(kLineActive));
    for (int i = 0; i < 3; i++) {
      ResizablePanel* p =
          resizable_panel(ctx)->Child(Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kColors[i]))));
      if (i == 1) p->Visible(!v->hideMiddle);
      if (i == 0 && v->fixedFirst) p->Size(120)->Fixed();
      g->Child(p);
    }
    v->group = g->IntoEl();
    return Div(ctx->arena)->SizeFull()->Child(v->group);
  }
};

// The colour of the first handle's line (at 200 while the panels are 200 wide).
u32 FirstLine(Window* w) {
  cairo_surface_t* s = DrawWindowFrame(w, kW, kH);
  u32 c = FramePixel(s, 200, 50);
  cairo_surface_destroy(s);
  return c;
}

class GroupTest : public ::testing::Test {
 protected:
  void Open(bool hideMiddle = false, bool fixedFirst = false) {
    app = TestAppNew();
    view = EntityNew<GroupView>(app);
    state = EntityNewState<ResizableState>(app);
    V()->state = state;
    V()->hideMiddle = hideMiddle;
    V()->fixedFirst = fixedFirst;
    w = TestWindowOpen(app, view.id, kW, kH, 1);
    ASSERT_NE(w, nullptr);
    TestSettle(w);
  }
  void TearDown() override { TestAppFree(app); }
  GroupView* V() { return EntityGet(app, view); }
  ResizableState* S() { return EntityGet(app, state); }
  std::vector<f32> Sizes() { return std::vector<f32>(S()->sizes.begin(), S()->sizes.end()); }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<GroupView> view;
  Entity<ResizableState> state;
};

TEST_F(GroupTest, TheFirstLayoutIsCopiedAndADragMovesTheHandle) {
  Open();
  EXPECT_EQ(Sizes(), (std::vector<f32>{200, 200, 200}));  // flex shared the width equally
  EXPECT_EQ(S()->last_main_size, 600);
  EXPECT_EQ(S()->group_bounds.w, 600);
  // The wrappers now have fixed sizes.
  El* first = V()->group->firstChild;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->style.w, 200);
  TestSimulateMouseDown(w, base::PointF{200, 50}, MouseLeft, Modifiers{}, 1);
  EXPECT_EQ(S()->drag_handle, 0);
  for (f32 x : {220.f, 260.f, 300.f}) TestSimulateMouseMove(w, base::PointF{x, 50}, true, MouseLeft, Modifiers{});
  TestSettle(w);
  EXPECT_EQ(Sizes(), (std::vector<f32>{300, 100, 200}));
  TestSimulateMouseUp(w, base::PointF{300, 50}, MouseLeft, Modifiers{}, 1);
  TestSettle(w);
  EXPECT_EQ(S()->drag_handle, -1);
  cairo_surface_t* surface = DrawWindowFrame(w, kW, kH);
  // Panels of 300, 100 and 200 with a 1-point line on each handle: at 300 and at 400.
  EXPECT_EQ(FramePixel(surface, 150, 50), kColors[0]);
  EXPECT_EQ(FramePixel(surface, 298, 50), kColors[0]);
  EXPECT_EQ(FramePixel(surface, 300, 50), kLine);
  EXPECT_EQ(FramePixel(surface, 302, 50), kColors[1]);
  EXPECT_EQ(FramePixel(surface, 398, 50), kColors[1]);
  EXPECT_EQ(FramePixel(surface, 400, 50), kLine);
  EXPECT_EQ(FramePixel(surface, 402, 50), kColors[2]);
  EXPECT_EQ(FramePixel(surface, 590, 50), kColors[2]);
  EXPECT_EQ(cairo_surface_write_to_png(surface, ArtefactPath("ResizablePanelsDragged.png").c_str()),
            CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);
}

TEST_F(GroupTest, ADragTheWindowLostIsCancelledAtTheNextPaint) {
  Open();
  EXPECT_EQ(FirstLine(w), kLine);
  TestSimulateMouseDown(w, base::PointF{200, 50}, MouseLeft, Modifiers{}, 1);
  ASSERT_EQ(S()->drag_handle, 0);
  EXPECT_EQ(FirstLine(w), kLineActive);  // pressed
  // The window drops the press without a release reaching the handle.
  WindowCancelPointerGesture(w);
  w->ptr.drag = ElementDrag{};
  AppInvalidate(w);
  TestSettle(w);
  EXPECT_EQ(S()->drag_handle, -1);
  EXPECT_EQ(FirstLine(w), kLine);  // the next build returns the stale handle to idle
}

TEST_F(GroupTest, AHiddenMiddlePanelLeavesTwoWrappersAndOneHandle) {
  Open(true);
  El* g = V()->group;
  int wrappers = 0;
  for (El* c = g->firstChild; c; c = c->next) wrappers++;
  EXPECT_EQ(wrappers, 2);
  El* first = g->firstChild;
  EXPECT_TRUE(base::StrEq(first->id, "resizable-panel-0"));
  EXPECT_TRUE(base::StrEq(first->next->id, "resizable-panel-2"));
  El* handle = first->lastChild;
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(base::StrEq(handle->id, "resizable-handle-0"));
  EXPECT_EQ(first->next->lastChild, first->next->firstChild);  // the last panel has no handle
  EXPECT_EQ(S()->sizes[1], 0);
  EXPECT_EQ(Sizes()[0] + Sizes()[2], 600);
  // Shown again, the middle panel comes back at 100 (never sized before it was hidden).
  V()->hideMiddle = false;
  AppInvalidate(w);
  TestSettle(w);
  EXPECT_EQ(S()->sizes[1], 100);
}

TEST_F(GroupTest, AWindowResizeRescalesThePanelsThatAreNotFixed) {
  Open(false, true);
  std::vector<f32> before = Sizes();
  ASSERT_EQ(before[0], 120);
  EXPECT_EQ(before[1] + before[2], 480);
  TestSimulateResize(w, 900, kH);
  TestSettle(w);
  EXPECT_EQ(S()->last_main_size, 900);
  EXPECT_EQ(S()->sizes[0], 120);  // fixed
  EXPECT_FLOAT_EQ(S()->sizes[1], before[1] * 780 / 480);
  EXPECT_FLOAT_EQ(S()->sizes[2], before[2] * 780 / 480);
}

TEST(ResizablePanelGroup, BuilderRules) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  ResizablePanelGroup* g = h_resizable(&ctx, base::Str("g"), Entity<ResizableState>{kNoEntity});
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->width, -2);
  g->Size(40);
  EXPECT_EQ(g->height, 40);  // across a horizontal group's axis
  EXPECT_EQ(g->width, -2);
  g->Flex()->Visible(false);  // no panel yet: nothing
  EXPECT_EQ(g->Count(), 0);
  g->Child(nullptr);
  EXPECT_EQ(g->Count(), 0);
  g->Child(resizable_panel(&ctx)->Child(Div(arena))->Fixed());  // fixed without a size: not fixed
  EXPECT_FALSE(g->fixed_flags[0]);
  EXPECT_TRUE(g->grow_flags[0]);
  g->Grow(Div(arena), 50);
  EXPECT_TRUE(g->grow_flags[1]);
  EXPECT_EQ(g->min_sizes[1], 50);
  ResizablePanel* p = resizable_panel(&ctx);
  El* a = Div(arena);
  El* b = Div(arena);
  p->Child(nullptr)->Child(a)->Child(b)->SizeRange(10, 90)->FlexNone();
  EXPECT_EQ(p->element, a);
  EXPECT_EQ(p->extra_children.Size(), 1);
  ResizablePanel* list[] = {p};
  g->Children(list, 1);
  EXPECT_EQ(g->Count(), 1);
  EXPECT_EQ(g->max_sizes[0], 90);
  EXPECT_FALSE(g->grow_flags[0]);
  ResizablePanelGroup* v = v_resizable(&ctx, base::Str("v"), Entity<ResizableState>{kNoEntity});
  v->Size(30);
  EXPECT_EQ(v->width, 30);
  // Without a window there is no keyed state: the panels are laid out as they are.
  El* el = g->IntoEl();
  EXPECT_EQ(el->firstChild, a);
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace resizable_group_test
}  // namespace vorn
