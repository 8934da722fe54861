// Resizable panel sizes: transfers between a receiver and its donors within minimums, maximums,
// collapse and visibility; fitting to a container; resizing at a handle; a handle's pointer
// state and the Listeners it forwards drags and releases to.

#include "vorn/headless_components/resizable.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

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

TEST(ResizeHandle, BuilderPlacesTheStripAndBindsTheState) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Window* w = TestWindowOpen(app, kNoEntity, 200, 100, 1);
  Ctx ctx{app, w, arena, kNoEntity, 0};
  struct Case {
    u8 axis;
    bool inside;
    u8 edge;
    f32 width, height, left, top, right, bottom;
    u8 cursor;
  } cases[] = {
      {0, false, 0, 9, -2, -4, 0, -1, -1, CursorResizeLeftRight},  // centred on the edge
      {0, true, 0, 5, -2, 0, 0, -1, -1, CursorResizeLeftRight},
      {0, true, 1, 5, -2, -1, 0, 0, -1, CursorResizeLeftRight},
      {1, false, 0, -2, 9, 0, -4, -1, -1, CursorResizeUpDown},
      {1, true, 1, -2, 5, 0, -1, -1, 0, CursorResizeUpDown},
  };
  Listener drag{1, EntityId{3, 1}, 0};
  for (const Case& c : cases) {
    ResizeHandle* h = ResizeHandle::New(&ctx, base::Str("edge"), c.axis);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->color, ResizableHandleColor(app, false));
    if (c.inside) h->Inside(c.edge);
    El* el = h->OnDrag(drag)->Colors(RgbaHex(0x111111), RgbaHex(0x222222))->IntoEl();
    EXPECT_EQ(el->style.w, c.width) << int(c.axis) << c.inside;
    EXPECT_EQ(el->style.h, c.height) << int(c.axis) << c.inside;
    EXPECT_EQ(el->Insets().left, c.left) << int(c.axis) << c.inside;
    EXPECT_EQ(el->Insets().top, c.top) << int(c.axis) << c.inside;
    EXPECT_EQ(el->Insets().right, c.right) << int(c.axis) << c.inside;
    EXPECT_EQ(el->Insets().bottom, c.bottom) << int(c.axis) << c.inside;
    EXPECT_EQ(el->cursor, c.cursor);
    EXPECT_TRUE(base::StrEq(el->Events().dragType, "resizable-handle"));
    ASSERT_NE(el->firstChild, nullptr);  // the line, 1 point thick across the handle
    EXPECT_EQ(c.axis == 0 ? el->firstChild->style.w : el->firstChild->style.h, 1);
    EXPECT_EQ(el->firstChild->style.bg.color, RgbaHex(0x111111));
  }
  // Without a drag listener there is no drag source; the state keeps the builder's listeners.
  ResizeHandle* plain = resize_handle(&ctx, base::Str("plain"), 0);
  plain->drag_type = base::Str("other");
  El* el = plain->IntoEl();
  EXPECT_EQ(el->Events().dragType.len, 0);
  Ctx heap{app, w, nullptr, kNoEntity, 0};
  EXPECT_EQ(ResizeHandle::New(&heap, base::Str("x"), 0), nullptr);
  SharedHandleState* hs = EntityGet(app, ResizeHandleStateFor(&ctx, base::Str("edge")));
  ASSERT_NE(hs, nullptr);
  EXPECT_EQ(hs->on_drag.fn, drag.fn);
  base::ArenaDelete(arena);
  TestAppFree(app);
}

struct HandleCalls {
  std::vector<f32> drags;  // pointer x of each forwarded drag move
  int releases = 0;
  std::vector<char> order;  // d: down, 2: double click
  static void Drag(HandleCalls* c, Ctx*, const DragMoveEvent* e) { c->drags.push_back(e->move.x); }
  static void Release(HandleCalls* c, Ctx*, const MouseUpEvent*) { c->releases++; }
  static void Down(HandleCalls* c, Ctx*, const MouseDownEvent*) { c->order.push_back('d'); }
  static void Double(HandleCalls* c, Ctx*, const MouseDownEvent*) { c->order.push_back('2'); }
};

TEST(SharedHandleState, MovesBetweenIdleHoveredPressedAndDraggingAndForwardsDragAndRelease) {
  App* app = TestAppNew();
  Entity<SharedHandleState> handle = EntityNewState<SharedHandleState>(app);
  Entity<HandleCalls> calls = EntityNewState<HandleCalls>(app);
  SharedHandleState* h = EntityGet(app, handle);
  h->on_drag = Listen(calls, &HandleCalls::Drag);
  h->on_release = Listen(calls, &HandleCalls::Release);
  h->on_down = Listen(calls, &HandleCalls::Down);
  h->on_double_click = Listen(calls, &HandleCalls::Double);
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
  EXPECT_EQ(h->phase, HandleHovered);
  SharedHandleState::OnDown(h, &ctx, &right);  // only the left button presses a handle
  EXPECT_EQ(h->phase, HandleHovered);
  SharedHandleState::OnDown(h, &ctx, &left);
  EXPECT_EQ(h->phase, HandlePressed);
  SharedHandleState::OnHover(h, &ctx, &out);  // leaving while held keeps the hold
  EXPECT_EQ(h->phase, HandlePressed);
  SharedHandleState::OnDragMove(h, &ctx, &move);
  EXPECT_EQ(h->phase, HandleDragging);
  EXPECT_EQ(EntityGet(app, calls)->drags, std::vector<f32>{42});
  SharedHandleState::OnUp(h, &ctx, &up);  // released over the handle: hovered
  EXPECT_EQ(h->phase, HandleHovered);
  EXPECT_EQ(EntityGet(app, calls)->releases, 1);
  // A press released without a drag, elsewhere, is reported too and ends idle.
  SharedHandleState::OnDown(h, &ctx, &left);
  SharedHandleState::OnUpOut(h, &ctx, &up);
  EXPECT_EQ(h->phase, HandleIdle);
  EXPECT_EQ(EntityGet(app, calls)->releases, 2);
  SharedHandleState::OnUpOut(h, &ctx, &up);  // nothing held: nothing reported
  EXPECT_EQ(EntityGet(app, calls)->releases, 2);
  // A double click calls on_double_click after on_down.
  MouseDownEvent twice = left;
  twice.clickCount = 2;
  EntityGet(app, calls)->order.clear();
  SharedHandleState::OnDown(h, &ctx, &twice);
  EXPECT_EQ(EntityGet(app, calls)->order, (std::vector<char>{'d', '2'}));
  SharedHandleState::OnUp(h, &ctx, &up);
  // Listeners whose target died are not called.
  EntityDrop(app, calls.id);
  SharedHandleState::OnDown(h, &ctx, &left);
  SharedHandleState::OnDragMove(h, &ctx, &move);
  SharedHandleState::OnUpOut(h, &ctx, &up);
  EXPECT_EQ(h->phase, HandleIdle);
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
