// The persistent state of resizable panel groups: handle drags through the state's listeners
// (nearest donors first, minimums, fixed panels), programmatic resizes, hiding and showing with
// saved sizes, inserting, removing and resetting panels with the rescale to fill, and on_resize
// called once per drag and once per ResizePanel.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vorn/headless_components/resizable.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace resizable_state_test {

struct Resizes {
  int calls = 0;
  std::vector<f32> last;
  static void On(Resizes* r, Ctx*, const ResizablePanelEvent* e) {
    r->calls++;
    r->last.assign(e->sizes, e->sizes + e->count);
  }
};

class ResizableStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    state = EntityNewState<ResizableState>(app);
    resizes = EntityNewState<Resizes>(app);
    S()->self = state.id;
    S()->on_resize = Listen(resizes, &Resizes::On);
    ctx = Ctx{app, nullptr, nullptr, state.id, 0};
  }
  void TearDown() override { TestAppFree(app); }
  ResizableState* S() { return EntityGet(app, state); }
  Resizes* R() { return EntityGet(app, resizes); }
  // Panels of the given sizes with minimum 100 and no maximum in a group as long as their sum.
  void Panels(std::vector<f32> sizes) {
    ResizableState* s = S();
    s->Clear();
    f32 sum = 0;
    for (f32 v : sizes) {
      s->sizes.Append(v);
      s->min_sizes.Append(kResizableMinSize);
      s->max_sizes.Append(kResizableMaxSize);
      sum += v;
    }
    s->group_bounds = Bounds{10, 0, sum, 50};
  }
  std::vector<f32> Sizes() { return std::vector<f32>(S()->sizes.begin(), S()->sizes.end()); }
  void Drag(int handle, f32 x, base::Str kind = base::Str("resizable-handle")) {
    DragMoveEvent e{};
    e.drag.kind = kind;
    e.move.x = x;
    ResizableState::OnHandleDrag(S(), &ctx, &e);
  }
  void Down(int handle, u8 button = MouseLeft) {
    MouseDownEvent e{};
    e.button = button;
    ResizableState::OnHandleDown(S(), &ctx, &e, u64(handle));
  }
  App* app = nullptr;
  Entity<ResizableState> state;
  Entity<Resizes> resizes;
  Ctx ctx;
};

TEST_F(ResizableStateTest, DraggingAHandleTakesFromTheNearestPanelsFirst) {
  struct Case {
    int handle;
    f32 x;  // pointer x; the group starts at 10
    std::vector<f32> want;
  } cases[] = {
      {0, 410, {400, 200, 300}},  {0, 660, {650, 100, 150}},  // the middle panel stops at 100, then the right one gives
      {0, 910, {700, 100, 100}},                              // three 300s with minimums of 100: at most 700
      {0, 2000, {700, 100, 100}}, {1, 160, {100, 100, 700}},  // leftwards past the panel before: nearest first
      {1, 510, {300, 200, 400}},
  };
  for (const Case& c : cases) {
    Panels({300, 300, 300});
    Down(c.handle);
    EXPECT_EQ(S()->drag_handle, c.handle);
    Drag(c.handle, c.x);
    EXPECT_EQ(Sizes(), c.want) << c.handle << " " << c.x;
  }
}

TEST_F(ResizableStateTest, DragsOfAnotherKindOrWithoutAPressAreIgnored) {
  Panels({300, 300, 300});
  Down(0, MouseRight);
  EXPECT_EQ(S()->drag_handle, -1);
  Drag(0, 500);
  EXPECT_EQ(Sizes(), (std::vector<f32>{300, 300, 300}));
  Down(0);
  Drag(0, 500, base::Str("dock-resize"));
  EXPECT_EQ(Sizes(), (std::vector<f32>{300, 300, 300}));
  Drag(0, NAN);  // a pointer that is not a number moves nothing
  EXPECT_EQ(Sizes(), (std::vector<f32>{300, 300, 300}));
}

TEST_F(ResizableStateTest, FixedPanelsGiveOnlyNextToTheHandle) {
  Panels({300, 300, 300, 300});
  for (bool f : {false, true, true, false}) S()->fixed_flags.Append(f);
  Down(0);
  Drag(0, 810);  // wants 500 more
  EXPECT_EQ(Sizes(), (std::vector<f32>{700, 100, 300, 100}));
  // The flags count only with one per panel.
  Panels({300, 300, 300, 300});
  S()->fixed_flags.Append(true);
  Down(0);
  Drag(0, 810);
  EXPECT_EQ(Sizes(), (std::vector<f32>{800, 100, 100, 200}));
}

TEST_F(ResizableStateTest, OnResizeOncePerDragAndPerResizePanel) {
  Panels({300, 300, 300});
  Down(0);
  for (f32 x : {350.f, 400.f, 450.f}) Drag(0, x);
  EXPECT_EQ(R()->calls, 0);  // not while dragging
  ResizableState::OnHandleUp(S(), &ctx, nullptr);
  EXPECT_EQ(R()->calls, 1);
  EXPECT_EQ(R()->last, (std::vector<f32>{440, 160, 300}));
  EXPECT_EQ(S()->drag_handle, -1);
  ResizableState::OnHandleUp(S(), &ctx, nullptr);  // no drag: nothing
  EXPECT_EQ(R()->calls, 1);
  // A drag the window abandoned ends like a release.
  Down(1);
  ResizableState::OnHandleCanceled(S(), &ctx, nullptr);
  EXPECT_EQ(S()->drag_handle, -1);
  EXPECT_EQ(R()->calls, 2);
  // ResizePanel calls it whether or not anything moved.
  EXPECT_FALSE(S()->ResizePanel(&ctx, 0, 440));
  EXPECT_EQ(R()->calls, 3);
}

TEST_F(ResizableStateTest, ResizePanelMovesTheHandleBeforeTheLastPanel) {
  struct Case {
    std::vector<f32> sizes;
    int index;
    f32 size;
    bool moved;
    std::vector<f32> want;
  } cases[] = {
      {{200, 300}, 1, 250, true, {250, 250}},  // the last panel: the handle in front of it moves
      {{200, 300}, 0, 250, true, {250, 250}},  {{200, 300, 300}, 2, 400, true, {200, 200, 400}},
      {{200, 300}, 2, 250, false, {200, 300}}, {{200, 300}, -1, 250, false, {200, 300}},
      {{200, 300}, 0, NAN, false, {200, 300}}, {{200, 300}, 1, INFINITY, false, {200, 300}},
  };
  for (const Case& c : cases) {
    Panels(c.sizes);
    S()->drag_handle = 0;
    EXPECT_EQ(S()->ResizePanel(&ctx, c.index, c.size), c.moved) << c.index << " " << c.size;
    EXPECT_EQ(Sizes(), c.want) << c.index << " " << c.size;
    if (c.index >= 0 && c.index < int(c.sizes.size())) EXPECT_EQ(S()->drag_handle, -1);
  }
  // A hidden panel is not resized.
  Panels({200, 300, 300});
  for (bool v : {true, false, true}) S()->visible_flags.Append(v);
  EXPECT_FALSE(S()->ResizePanel(&ctx, 1, 250));
  EXPECT_EQ(S()->NextVisiblePanel(0), 2);
  EXPECT_EQ(S()->PreviousVisiblePanel(2), 0);
  EXPECT_EQ(S()->PreviousVisiblePanel(0), -1);
  EXPECT_EQ(S()->NextVisiblePanel(2), -1);
  EXPECT_EQ(S()->PreviousVisiblePanel(9), 2);
}

TEST_F(ResizableStateTest, HidingSavesTheSizeAndShowingRestoresIt) {
  // The flags are visibility: the first panel (180) and the last (never sized) are hidden.
  Panels({180, 300, 0});
  S()->drag_handle = 1;
  const bool hide[] = {false, true, false};
  EXPECT_TRUE(S()->SyncPanelVisibility(hide, 3));
  EXPECT_EQ(Sizes(), (std::vector<f32>{0, 300, 0}));
  EXPECT_EQ(S()->drag_handle, -1);
  EXPECT_EQ(S()->visible_flags.len, 3);
  EXPECT_EQ(S()->saved_sizes.len, 3);
  EXPECT_FALSE(S()->SyncPanelVisibility(hide, 3));  // nothing changed
  const bool show[] = {true, true, true};
  EXPECT_TRUE(S()->SyncPanelVisibility(show, 3));
  // 180 comes back; a panel hidden before it was ever sized comes back at 100.
  EXPECT_EQ(Sizes(), (std::vector<f32>{180, 300, 100}));
  // Flags past the given count are left alone.
  EXPECT_FALSE(S()->SyncPanelVisibility(hide, 0));
  EXPECT_EQ(Sizes(), (std::vector<f32>{180, 300, 100}));
}

TEST_F(ResizableStateTest, InsertScalesTheOthersToMakeRoom) {
  Panels({300, 300});  // a group of 600
  EXPECT_TRUE(S()->InsertPanel(&ctx, 100, 0));
  EXPECT_EQ(Sizes(), (std::vector<f32>{100, 250, 250}));
  EXPECT_EQ(S()->min_sizes.len, 3);
  EXPECT_EQ(S()->max_sizes[0], kResizableMaxSize);
  EXPECT_EQ(S()->saved_sizes[0], 100);
  EXPECT_TRUE(S()->visible_flags[0]);
  // A size as large as the group scales every visible panel by 1 / main; out of range appends.
  Panels({300, 300});
  EXPECT_TRUE(S()->InsertPanel(&ctx, 600, 7));
  EXPECT_EQ(Sizes(), (std::vector<f32>{0.5f, 0.5f, 600}));
  EXPECT_EQ(S()->fixed_flags.len, 0);  // not tracked before, not tracked now
  Panels({300, 300});
  S()->fixed_flags.Append(false), S()->fixed_flags.Append(true);
  S()->InsertPanel(&ctx, 0, 1);
  EXPECT_EQ(S()->fixed_flags.len, 3);
  EXPECT_TRUE(S()->fixed_flags[2]);
}

TEST_F(ResizableStateTest, RemoveAndResetRescaleToFill) {
  Panels({300, 300, 300});  // a group of 900
  S()->drag_handle = 2;
  EXPECT_TRUE(S()->RemovePanel(&ctx, 0));
  EXPECT_EQ(Sizes(), (std::vector<f32>{450, 450}));
  EXPECT_EQ(S()->drag_handle, 1);  // shifted down with its panel
  EXPECT_EQ(S()->min_sizes.len, 2);
  EXPECT_TRUE(S()->RemovePanel(&ctx, 1));  // the dragged panel: the drag ends
  EXPECT_EQ(S()->drag_handle, -1);
  EXPECT_EQ(Sizes(), (std::vector<f32>{900}));
  EXPECT_FALSE(S()->RemovePanel(&ctx, 3));
  Panels({300, 300, 300});
  S()->min_sizes[1] = 250, S()->max_sizes[1] = 280;
  for (bool f : {true, false, false}) S()->fixed_flags.Append(f);
  S()->group_bounds.w = 1200;
  EXPECT_TRUE(S()->ResetPanel(&ctx, 1));
  EXPECT_EQ(S()->min_sizes[1], 100);
  EXPECT_EQ(S()->max_sizes[1], kResizableMaxSize);
  EXPECT_EQ(Sizes(), (std::vector<f32>{300, 450, 450}));  // the fixed panel keeps its size
  EXPECT_FALSE(S()->ResetPanel(&ctx, -1));
  EXPECT_EQ(ResizablePanelSize(S(), 1, 7), 450);
  EXPECT_EQ(ResizablePanelSize(S(), 5, 7), 7);
  EXPECT_EQ(ResizablePanelSize(nullptr, 0, 7), 7);
}

}  // namespace resizable_state_test
}  // namespace vorn
