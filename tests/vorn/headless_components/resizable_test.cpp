// Resizable panel sizes: transfers between a receiver and its donors within minimums, maximums,
// collapse and visibility; fitting to a container; resizing at a handle; a handle's pointer
// state and the Listeners it forwards drags and releases to.

#include "vorn/headless_components/resizable.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

TEST(ResizableAdjustToContainer, CollapsedPanelsKeepTheirSize) {
  struct Case {
    f32 container;
    f32 want;
    std::vector<f32> sizes;
  } cases[] = {
      {500, 400, {100, 100, 300}},
      {300, 200, {100, 50, 150}},
      {0, 0, {100, 100, 300}},     // no container: nothing changes
      {80, -20, {100, 100, 300}},  // no room after the collapsed panel
  };
  const bool collapsed[] = {true, false, false};
  for (const Case& c : cases) {
    std::vector<f32> sizes{100, 100, 300};
    EXPECT_EQ(ResizableAdjustToContainer(sizes.data(), 3, c.container, collapsed, nullptr), c.want) << c.container;
    EXPECT_EQ(sizes, c.sizes) << c.container;
  }
  std::vector<f32> sizes{100, 100, 300};
  const bool visible[] = {true, false, true};
  EXPECT_EQ(ResizableAdjustToContainer(sizes.data(), 3, 800, nullptr, visible), 800);
  EXPECT_EQ(sizes, (std::vector<f32>{200, 100, 600}));  // the hidden panel is left out
}

TEST(ResizablePanelResize, MovesAcrossTheHandle) {
  struct Case {
    std::vector<f32> sizes;
    int index;
    f32 target;
    bool moved;
    std::vector<f32> want;
  } cases[] = {
      {{200, 300}, 0, 250, true, {250, 250}},
      {{200, 300}, 0, 450, true, {400, 100}},  // the neighbour stops at 100
      {{200, 300}, 0, 150, true, {150, 350}},
      {{200, 300}, 0, 50, true, {100, 400}},             // the panel itself stops at 100
      {{200, 300, 300}, 0, 600, true, {600, 100, 100}},  // donors nearest first
      {{200, 300, 300}, 1, 0, true, {100, 100, 600}},    // shrinking takes from index and before it
      {{200, 300}, 0, 200, false, {200, 300}},
      {{200, 300}, 1, 250, false, {200, 300}},  // the last panel has no handle after it
      {{200, 300}, -1, 250, false, {200, 300}},
  };
  for (const Case& c : cases) {
    std::vector<f32> sizes = c.sizes;
    EXPECT_EQ(
        ResizablePanelResize(sizes.data(), nullptr, nullptr, int(sizes.size()), c.index, c.target, nullptr, nullptr),
        c.moved)
        << c.index << " " << c.target;
    EXPECT_EQ(sizes, c.want) << c.index << " " << c.target;
  }
}

TEST(ResizablePanelResize, LimitsAndHiddenNeighbours) {
  std::vector<f32> sizes{200, 300, 300};
  const f32 mins[] = {50, 250, 0};
  const f32 maxs[] = {260, 1000, 1000};
  EXPECT_TRUE(ResizablePanelResize(sizes.data(), mins, maxs, 3, 0, 500, nullptr, nullptr));
  EXPECT_EQ(sizes, (std::vector<f32>{260, 250, 290}));  // stops at its maximum
  const bool visible[] = {true, false, true};
  sizes = {200, 300, 300};
  EXPECT_TRUE(ResizablePanelResize(sizes.data(), nullptr, nullptr, 3, 0, 300, nullptr, visible));
  EXPECT_EQ(sizes, (std::vector<f32>{300, 300, 200}));  // the hidden panel is skipped
  const bool collapsed[] = {false, false, true};
  sizes = {200, 150, 300};
  EXPECT_TRUE(ResizablePanelResize(sizes.data(), nullptr, nullptr, 3, 0, 400, collapsed, nullptr));
  EXPECT_EQ(sizes, (std::vector<f32>{250, 100, 300}));  // a collapsed later donor gives nothing
}

TEST(ResizableTransferSize, ReportsMovedAndLeft) {
  std::vector<f32> sizes{100, 150, 120};
  ResizableTransfer t = ResizableTransferSize(sizes.data(), nullptr, nullptr, nullptr, nullptr, 0, 1, 1, 200, 2);
  EXPECT_EQ(t.moved, 70);
  EXPECT_EQ(t.left, 130);
  EXPECT_EQ(sizes, (std::vector<f32>{170, 100, 100}));
  const bool collapsed[] = {false, true, false};
  sizes = {100, 150, 120};
  t = ResizableTransferSize(sizes.data(), nullptr, nullptr, collapsed, nullptr, 0, 1, 1, 30, 2);
  EXPECT_EQ(t.moved, 30);  // the first donor gives even when collapsed
  EXPECT_EQ(sizes, (std::vector<f32>{130, 120, 120}));
}

TEST(ResizeHandle, BuilderKeepsDragAndRelease) {
  ResizeHandle h;
  Listener drag{1, EntityId{3, 1}, 0}, release{2, EntityId{4, 1}, 0};
  ResizeHandle& same = h.OnDrag(base::Str("dock-resize"), 67108928, drag).OnRelease(release);
  EXPECT_EQ(&same, &h);
  EXPECT_EQ(std::string(h.dragType.s, size_t(h.dragType.len)), "dock-resize");
  EXPECT_EQ(h.dragTag, 67108928);
  EXPECT_EQ(h.onDrag.fn, 1u);
  EXPECT_EQ(h.onRelease.target, (EntityId{4, 1}));
}

struct HandleCalls {
  std::vector<f32> drags;  // pointer x of each forwarded drag move
  int releases = 0;
  static void Drag(HandleCalls* c, Ctx*, const DragMoveEvent* e) { c->drags.push_back(e->move.x); }
  static void Release(HandleCalls* c, Ctx*, const MouseUpEvent*) { c->releases++; }
};

TEST(SharedHandleState, MovesBetweenIdleHoveredPressedAndDraggingAndForwardsDragAndRelease) {
  App* app = TestAppNew();
  Entity<SharedHandleState> handle = EntityNewState<SharedHandleState>(app);
  Entity<HandleCalls> calls = EntityNewState<HandleCalls>(app);
  SharedHandleState* h = EntityGet(app, handle);
  h->onDrag = Listen(calls, &HandleCalls::Drag);
  h->onRelease = Listen(calls, &HandleCalls::Release);
  Ctx ctx{app, nullptr, nullptr, handle.id, 0};
  HoverEvent in{true}, out{false};
  MouseDownEvent left{}, right{};
  right.button = MouseRight;
  MouseUpEvent up{};
  DragMoveEvent move{};
  move.move.x = 42;

  SharedHandleState::OnUp(h, &ctx, &up);  // a release without a press is not reported
  EXPECT_EQ(EntityGet(app, calls)->releases, 0);
  SharedHandleState::OnHover(h, &ctx, &in);
  EXPECT_EQ(h->state, HandleHovered);
  SharedHandleState::OnDown(h, &ctx, &right);  // only the left button presses a handle
  EXPECT_EQ(h->state, HandleHovered);
  SharedHandleState::OnDown(h, &ctx, &left);
  EXPECT_EQ(h->state, HandlePressed);
  SharedHandleState::OnHover(h, &ctx, &out);  // leaving while held keeps the hold
  EXPECT_EQ(h->state, HandlePressed);
  SharedHandleState::OnDragMove(h, &ctx, &move);
  EXPECT_EQ(h->state, HandleDragging);
  EXPECT_EQ(EntityGet(app, calls)->drags, std::vector<f32>{42});
  SharedHandleState::OnUp(h, &ctx, &up);
  EXPECT_EQ(h->state, HandleIdle);
  EXPECT_EQ(EntityGet(app, calls)->releases, 1);
  // A press released without a drag is reported too: the owner ends whatever it began.
  SharedHandleState::OnDown(h, &ctx, &left);
  SharedHandleState::OnUp(h, &ctx, &up);
  EXPECT_EQ(EntityGet(app, calls)->releases, 2);
  // Listeners whose target died are not called.
  EntityDrop(app, calls.id);
  SharedHandleState::OnDown(h, &ctx, &left);
  SharedHandleState::OnDragMove(h, &ctx, &move);
  SharedHandleState::OnUp(h, &ctx, &up);
  EXPECT_EQ(h->state, HandleIdle);
  TestAppFree(app);
}

TEST(ResizeHandleBindState, BindsEveryPointerListenerToTheHandle) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Entity<SharedHandleState> handle = EntityNewState<SharedHandleState>(app);
  El* el = ResizeHandleBindState(Div(arena), handle);
  for (const Listener* l : {&el->Events().onMouseDown, &el->Events().onHover, &el->Events().onMouseMove,
                            &el->Events().onDragMove, &el->Events().onMouseUp, &el->Events().onMouseUpOut}) {
    EXPECT_FALSE(l->Empty());
    EXPECT_EQ(l->target, handle.id);
  }
  EXPECT_EQ(el->Events().mouseDownPhase, PhaseBubble);
  EXPECT_EQ(el->Events().mouseUpPhase, PhaseBubble);
  El* none = ResizeHandleBindState(Div(arena), Entity<SharedHandleState>{kNoEntity});
  EXPECT_TRUE(none->Events().onMouseDown.Empty());
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn
