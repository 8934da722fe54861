// Window records: opening, closing and reaping; visibility, parenting, modal holds, activation
// and geometry on the headless platform.

#include <gtest/gtest.h>

#include <vector>

#include "runtime_fixture.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/key_press.h"

namespace vorn {
namespace {

// The tests act on Window records and check the record's fields, the headless native window behind
// it and application-wide state such as the reap queue and the key window. Closing clears plat at
// once, but the rest of the release is posted and runs in ExecDrain. A visible modal child
// disables its parent, so the modal tests follow a hold through WindowIsEnabled on the parent.
// Several tests clear redraw before a call, so that the flag afterwards shows whether that call
// asked for a new frame.
class WindowTest : public RuntimeFixture {};

// --- Opening ---

TEST_F(WindowTest, OpenClampsToTheScreenAndCentresWithoutAUsableFrame) {
  // The screen is set before opening because the size is limited and centred at that moment. A
  // width of 3000 is held to 1224, and the window lands at x 108 and y 250.
  HeadlessSetScreen(1440, 900);
  WinOpts opts;
  // One side that is not positive discards the whole frame, position included: the window is
  // centred and does not start at x 10.
  opts.initialFrame = ScreenBounds{10, 20, 500, 0};  // height 0: ignored
  Window* w = Open(opts, 3000, 400);
  ASSERT_NE(w, nullptr);
  HeadlessNative* n = HeadlessNativeOf(w);
  EXPECT_EQ(n->frame.w, 1224);
  EXPECT_EQ(n->frame.h, 400);
  EXPECT_EQ(n->frame.x, (1440 - 1224) / 2);
  EXPECT_EQ(n->frame.y, (900 - 400) / 2);
  EXPECT_TRUE(w->redraw);

  opts.initialFrame = ScreenBounds{10, 20, 500, 300};
  opts.minSize = base::SizeF{100, 0};  // one dimension: stored, not applied
  opts.maxSize = base::SizeF{0, 700};
  Window* placed = Open(opts);
  // From here n is the second window's native state. Its usable frame is taken as given and wins
  // over the default size and the centring.
  n = HeadlessNativeOf(placed);
  EXPECT_EQ(n->frame.x, 10);
  EXPECT_EQ(n->frame.w, 500);
  EXPECT_EQ(n->minW, 0);
  EXPECT_EQ(placed->opts.minSize.w, 100);
  EXPECT_EQ(n->maxH, 700);
}

TEST_F(WindowTest, PopupAndFloatingLevelsAndPanelStyle) {
  WinOpts popup;
  popup.kind = kWindowPopup;
  popup.resizable = false;
  EXPECT_EQ(HeadlessNativeOf(Open(popup))->style.level, 101);
  EXPECT_TRUE(HeadlessNativeOf(Open(popup))->style.borderless);
  WinOpts floating;
  floating.kind = kWindowFloating;
  EXPECT_EQ(HeadlessNativeOf(Open(floating))->style.level, 3);
  // A parent takes the floating level away: the same options give level 3 without one and level 0
  // with one.
  floating.parent = Open();
  EXPECT_EQ(HeadlessNativeOf(Open(floating))->style.level, 0);
}

// --- Closing and reaping ---

TEST_F(WindowTest, TwoClosesPostOneReapThatReleasesBoth) {
  Window* a = Open();
  Window* b = Open();
  // Opening may have queued work of its own, so the count is compared with this baseline and not
  // with zero.
  int queued = ExecQueued();
  AppQuit(a);
  AppQuit(b);
  AppQuit(a);       // already closed: nothing
  WindowClosed(b);  // a second close notification queues nothing more
  EXPECT_EQ(ExecQueued(), queued + 1);
  EXPECT_EQ(ReapQueueLength(), 2);
  EXPECT_TRUE(a->closed && b->closed);
  // The platform window is gone before the reap has run, so code that still holds the record
  // between close and reap must expect a null plat.
  EXPECT_EQ(a->plat, nullptr);
  ExecDrain();
  EXPECT_EQ(ReapQueueLength(), 0);
  EXPECT_FALSE(a->queuedForReap);
  EXPECT_EQ(app->windows.len, 2);  // records stay until the application is released
}

TEST_F(WindowTest, ClosedWindowsCountForNeitherQuery) {
  // WindowAlloc makes a record without a platform window. AppAnyWindowOpen wants a platform window
  // and skips it, while AppFirstOpenWindow only wants a record that is not closed and returns it.
  Window* bare = WindowAlloc(app, WinOpts{});
  EXPECT_FALSE(AppAnyWindowOpen(app));
  EXPECT_EQ(AppFirstOpenWindow(app), bare);
  Window* w = Open();
  EXPECT_TRUE(AppAnyWindowOpen(app));
  WindowClosed(bare);
  AppQuit(w);
  EXPECT_FALSE(AppAnyWindowOpen(app));
  EXPECT_EQ(AppFirstOpenWindow(app), nullptr);
}

// State for an entity whose id the next test needs; the field is never read.
struct Flag {
  int notified = 0;
};

TEST_F(WindowTest, NotifyAfterCloseFallsBackToTheGivenWindow) {
  Window* a = Open();
  Window* b = Open();
  EntityId e = EntityNewState<Flag>(app).id;
  // The rendered list links an entity to the windows that drew it. With e listed in a, the
  // notification finds a without being given a window, and b is left alone.
  a->rendered.Append(e);
  a->redraw = b->redraw = false;
  NotifyEntity(app, e, nullptr);
  EXPECT_TRUE(a->redraw);
  EXPECT_FALSE(b->redraw);
  AppQuit(a);
  // The only window that rendered e is closed now, so the redraw goes to the window passed in.
  NotifyEntity(app, e, b);
  EXPECT_TRUE(b->redraw);
  b->redraw = false;
  NotifyEntity(app, kNoEntity, nullptr);  // no window given: every window
  EXPECT_TRUE(b->redraw);
}

TEST_F(WindowTest, InactiveWindowWaitingForAnimationFrameOnlyCountsTheChange) {
  Window* w = Open();
  w->redraw = false;
  // Both conditions matter: the window is inactive and already waits for an animation frame, so
  // the change is counted but no extra redraw is asked for.
  w->active = false;
  w->animationFrameWanted = true;
  u64 before = w->invalidations;
  NotifyApp(app);
  EXPECT_EQ(w->invalidations, before + 1);
  EXPECT_FALSE(w->redraw);
  AppInvalidate(w);  // always sets the flag
  EXPECT_TRUE(w->redraw);
}

// The user pointer is the vector given at registration; it records the windows in the order they
// closed.
void ClosedHook(void* user, Window* w) { static_cast<std::vector<Window*>*>(user)->push_back(w); }

// Returning false keeps the window open.
bool Refuse(void* user, Window* w) { return false; }

TEST_F(WindowTest, CloseAsksTheHookButQuitAllDoesNot) {
  std::vector<Window*> closed;
  AppOnWindowClosed(app, &ClosedHook, &closed);
  Window* a = Open();
  Window* b = Open();
  WindowOnShouldClose(a, &Refuse, nullptr);
  AppClose(a);
  EXPECT_NE(a->plat, nullptr);
  AppClose(b);
  EXPECT_EQ(closed, std::vector<Window*>{b});
  // Quitting all closes a although its hook refuses. b was closed before and is not reported a
  // second time.
  AppQuitAll(app);
  EXPECT_EQ(closed, (std::vector<Window*>{b, a}));
  EXPECT_FALSE(AppAnyWindowOpen(app));
}

// Quitting by the quit chord (Ctrl+Q here) or by AppCloseAll closes each window as its close
// button would: a window whose hook refuses stays, with every window after it, and the quit
// stops there.
TEST_F(WindowTest, QuittingAsksEveryWindowAndStopsAtTheFirstRefusal) {
  std::vector<Window*> closed;
  AppOnWindowClosed(app, &ClosedHook, &closed);
  Window* a = Open();
  Window* b = Open();
  Window* c = Open();
  // The refusing window is the middle one, so the test can tell "stops there" from "skips it": c
  // has no hook and would close if the loop went on.
  WindowOnShouldClose(b, &Refuse, nullptr);
  EXPECT_FALSE(AppCloseAll(app));
  EXPECT_EQ(closed, std::vector<Window*>{a});
  EXPECT_NE(b->plat, nullptr);
  EXPECT_NE(c->plat, nullptr);
  constexpr int kQ = 81;
  // The chord is sent to c, yet b is what stops it: the quit covers the whole application in
  // opening order, not just the window that got the key.
  WindowKeyDown(c, kQ, false, true, false, false, false, 0);
  EXPECT_EQ(closed, std::vector<Window*>{a}) << "the chord asks the same hook";
  // A null hook takes the refusal away, so the next chord closes b and then c.
  WindowOnShouldClose(b, nullptr, nullptr);
  WindowKeyDown(c, kQ, false, true, false, false, false, 0);
  EXPECT_EQ(closed, (std::vector<Window*>{a, b, c}));
  EXPECT_FALSE(AppAnyWindowOpen(app));
  EXPECT_TRUE(AppCloseAll(app)) << "nothing left to ask";
}

TEST_F(WindowTest, ClosingParentIsForgottenByChildren) {
  Window* parent = Open();
  WinOpts opts;
  opts.kind = kWindowModal;
  opts.parent = parent;
  Window* child = Open(opts);
  EXPECT_EQ(child->modalParent, parent);
  // The child keeps two links to its parent, opts.parent and modalParent, and both must be cleared
  // or later modal and ordering steps would act on a closed window.
  AppQuit(parent);
  EXPECT_EQ(child->opts.parent, nullptr);
  EXPECT_EQ(child->modalParent, nullptr);
}

// --- Modal holds and parenting ---

TEST_F(WindowTest, ModalChildHoldsItsParentWhileVisible) {
  Window* parent = Open();
  WinOpts opts;
  opts.kind = kWindowModal;
  opts.parent = parent;
  opts.visibleAtOpen = false;
  Window* child = Open(opts);
  // A modal child that is hidden at opening does not hold its parent yet; the hold comes with
  // showing it.
  EXPECT_TRUE(WindowIsEnabled(parent));
  WindowSetVisible(child, true, true);
  EXPECT_FALSE(WindowIsEnabled(parent));
  EXPECT_FALSE(HeadlessMouseDown(parent));  // swallowed; the child comes forward
  EXPECT_EQ(HeadlessKeyWindow(), child);
  WindowSetVisible(child, false, false);
  EXPECT_TRUE(WindowIsEnabled(parent));
  EXPECT_TRUE(HeadlessMouseDown(parent));
  EXPECT_EQ(HeadlessKeyWindow(), parent);  // the key child handed focus back to its parent
}

TEST_F(WindowTest, ParentStaysDisabledWhileASecondChildHoldsIt) {
  Window* parent = Open();
  WinOpts opts;
  opts.kind = kWindowModal;
  opts.parent = parent;
  Window* a = Open(opts);
  Window* b = Open(opts);
  // Two children hold the same parent, so releasing one must not enable it while the other
  // remains.
  WindowModalRelease(a);
  EXPECT_FALSE(WindowIsEnabled(parent));
  WindowModalRelease(b);
  EXPECT_TRUE(WindowIsEnabled(parent));
}

TEST_F(WindowTest, ReparentingMovesTheModalHold) {
  Window* first = Open();
  Window* second = Open();
  WinOpts opts;
  opts.kind = kWindowModal;
  opts.parent = first;
  Window* child = Open(opts);
  OrderFrontOnce(child);
  // Moving the child has to free the old parent and hold the new one; without the first step,
  // first would stay disabled with no child left to release it.
  WindowSetParent(child, second);
  EXPECT_TRUE(WindowIsEnabled(first));
  EXPECT_FALSE(WindowIsEnabled(second));
  EXPECT_EQ(HeadlessNativeOf(child)->parent, second);
}

// --- Showing and activation ---

TEST_F(WindowTest, HiddenAtOpenStaysOffScreenUntilShown) {
  WinOpts opts;
  opts.visibleAtOpen = false;
  Window* w = Open(opts);
  Plat()->windowDisplay(w);
  w->plat->displayedOnce = true;
  // The window has been displayed, but visibleAtOpen is false, so ordering front must not show it.
  // Only the explicit WindowSetVisible does.
  OrderFrontOnce(w);
  EXPECT_FALSE(HeadlessNativeOf(w)->visible);
  WindowSetVisible(w, true, true);
  EXPECT_TRUE(HeadlessNativeOf(w)->visible);
  EXPECT_TRUE(w->plat->orderedFrontOnce);
  EXPECT_EQ(HeadlessKeyWindow(), w);
}

TEST_F(WindowTest, ShowBeforeFirstDisplayWaitsForIt) {
  WinOpts opts;
  opts.visibleAtOpen = false;
  Window* w = Open(opts);
  w->redraw = false;
  // The show is put off, not lost: nothing has been drawn yet, so the call sets redraw to get a
  // first frame and leaves the native window hidden.
  WindowSetVisible(w, true, false);
  EXPECT_FALSE(HeadlessNativeOf(w)->visible);
  EXPECT_TRUE(w->redraw);
  EXPECT_FALSE(w->plat->activateOnShow);
}

TEST_F(WindowTest, AppActivateDrawsAndOrdersFrontAWindowNeverShown) {
  Window* w = Open();
  HeadlessMiniaturize(w, true);
  EXPECT_TRUE(AppIsMinimized(w));
  // One call restores the minimized window, draws it exactly once, which uses up the redraw flag,
  // then orders it front and makes it active.
  AppActivate(w);
  EXPECT_FALSE(AppIsMinimized(w));
  EXPECT_EQ(HeadlessNativeOf(w)->displays, 1);
  EXPECT_FALSE(w->redraw);
  EXPECT_TRUE(HeadlessNativeOf(w)->visible);
  EXPECT_TRUE(WindowIsActive(w));
}

struct MouseUps {
  int count = 0;
};

void CountMouseUp(void* data, Ctx* ctx, const void* event) { static_cast<MouseUps*>(data)->count++; }

void CountActivation(void* user, Window* w, bool active) { (*static_cast<int*>(user))++; }

TEST_F(WindowTest, DeactivatingWithButtonHeldEndsThePressWithoutAMouseUp) {
  Window* w = Open();
  Entity<MouseUps> ups = EntityNewState<MouseUps>(app);
  WindowOnMouseUp(w, ListenerOf(ups.id, &CountMouseUp));
  int hookCalls = 0;
  WindowOnActivationChanged(w, &CountActivation, &hookCalls);
  // The press is faked by setting the field, and lastAnimationFrame gets a nonzero value so that
  // its reset can be seen.
  w->buttonsHeld = 1;
  w->lastAnimationFrame = 5;
  WindowSetActive(w, false);
  WindowSetActive(w, false);  // the hook hears it again; nothing else happens
  // A press ended by deactivation is cancelled: the held button is released, but no mouse-up
  // listener hears a release that never happened.
  EXPECT_EQ(w->buttonsHeld, 0);
  EXPECT_EQ(EntityGet(app, ups)->count, 0);
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(w->lastAnimationFrame, 0);
  EXPECT_FALSE(w->active);
}

// --- Geometry ---

TEST_F(WindowTest, SizesInPointsAndPixels) {
  Window* w = Open(WinOpts{}, 301, 200);
  // 144 dpi is 1.5 pixels per point: 301 points make 451.5 pixels and 200 make 300. A dpi of 0
  // further down counts as one pixel per point.
  w->paint.dpi = 144;
  WindowSizeInfo s = WindowSize(w);
  EXPECT_EQ(s.width, 301);
  EXPECT_EQ(s.pxWidth, 452);  // 451.5 rounds away from zero
  EXPECT_EQ(s.pxHeight, 300);
  w->paint.dpi = 0;
  EXPECT_EQ(WindowSize(w).pxWidth, 301);
  EXPECT_EQ(WindowSize(nullptr).pxWidth, 0);
}

TEST_F(WindowTest, RemSizeIgnoresNonPositiveAndUnchangedValues) {
  Window* w = Open();
  // 16 is the size a window starts with, so it stands for the unchanged value.
  const float ignored[] = {0, -3, 16};
  for (float v : ignored) {
    w->redraw = false;
    WindowSetRemSize(w, v);
    EXPECT_FALSE(w->redraw) << v;
  }
  WindowSetRemSize(w, 20);
  EXPECT_TRUE(w->redraw);
  EXPECT_EQ(WindowRemSize(w), 20);
  EXPECT_EQ(WindowRemSize(nullptr), 16);
}

TEST(ScreenBounds, ShiftIntoArea) {
  // A box 300 wide fits up to x 1440 - 300 = 1140. Without partial, only a box wholly outside
  // moves: -50 stays, while -400 ends at -100 and goes to 0. With partial, a box that merely
  // sticks out is pulled in as well, so 1300 becomes 1140.
  const ScreenBounds area{0, 0, 1440, 900};
  struct Case {
    int x;
    bool partial;
    int expectX;
  } cases[] = {
      {100, false, 100}, {100, true, 100},    {-50, false, -50},  {-50, true, 0},      {-400, false, 0},
      {-400, true, 0},   {1300, false, 1300}, {1300, true, 1140}, {1500, false, 1140}, {1500, true, 1140},
  };
  for (const Case& c : cases) {
    base::PointF p = ScreenBoundsShiftInto(ScreenBounds{c.x, 50, 300, 200}, area, c.partial);
    EXPECT_EQ(p.x, c.expectX) << c.x << " partial " << c.partial;
    EXPECT_EQ(p.y, 50);
  }
  // An area without width cannot hold anything, so the box keeps its position.
  EXPECT_EQ(ScreenBoundsShiftInto(ScreenBounds{-400, 0, 300, 200}, ScreenBounds{0, 0, 0, 900}, true).x, -400);
  base::PointF c = ScreenBoundsCentered(ScreenBounds{0, 0, 300, 201}, ScreenBounds{0, 0, 1000, 800});
  EXPECT_EQ(c.x, 350);
  // (800 - 201) / 2 is 299.5, and the half is dropped.
  EXPECT_EQ(c.y, 299);
}

TEST_F(WindowTest, FullyVisibleBoundsNeverGoNegative) {
  Window* w = Open(WinOpts{}, 400, 300);
  // Insets read left, right, top, bottom.
  WindowSetInsets(w, base::RectF{10, 20, 30, 0}, base::RectF{0, 0, 0, 100});
  // The two rectangles act together: left 10 and right 20 leave 370 of 400, and top 30 with bottom
  // 100 from the second leaves 170 of 300.
  Bounds b = WindowFullyVisibleBounds(w);
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.w, 370);
  EXPECT_EQ(b.y, 30);
  EXPECT_EQ(b.h, 170);
  // The viewport is intersected with the inset area: x runs from 10 to 200 and y from 50 to 150.
  WindowSetVisualViewport(w, Bounds{0, 50, 200, 100});
  b = WindowFullyVisibleBounds(w);
  EXPECT_EQ(b.x, 10);
  EXPECT_EQ(b.w, 190);
  EXPECT_EQ(b.y, 50);
  EXPECT_EQ(b.h, 100);
  WindowClearVisualViewport(w);
  WindowSetInsets(w, base::RectF{500, 900, 400, 400}, base::RectF{});
  b = WindowFullyVisibleBounds(w);
  EXPECT_EQ(b.x, 400);  // clamped to the content size
  EXPECT_EQ(b.w, 0);
  EXPECT_EQ(b.y, 300);
  EXPECT_EQ(b.h, 0);
}

TEST_F(WindowTest, InspectorToggleTwiceLeavesItClosedAndClean) {
  Window* w = Open();
  WindowToggleInspector(w);
  EXPECT_TRUE(w->inspector.open && w->inspector.picking);
  // Set by hand so that the second toggle has leftover state to clear.
  w->inspector.hovered = w->inspector.selected = true;
  WindowToggleInspector(w);
  EXPECT_FALSE(w->inspector.open || w->inspector.picking || w->inspector.hovered || w->inspector.selected);
}

TEST_F(WindowTest, AutoscrollRequestIsTakenOnce) {
  Window* w = Open();
  Bounds out;
  EXPECT_FALSE(WindowTakeAutoscroll(w, &out));
  WindowRequestAutoscroll(w, Bounds{1, 2, 3, 4});
  EXPECT_TRUE(WindowTakeAutoscroll(w, &out));
  EXPECT_EQ(out.w, 3);
  // The request was used up by the take before; with nothing pending, the out pointer may be null.
  EXPECT_FALSE(WindowTakeAutoscroll(w, nullptr));
}

}  // namespace
}  // namespace vorn
