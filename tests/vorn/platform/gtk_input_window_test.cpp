// Pointer and drop events of a gtk window on a headless window with a hand-written last frame:
// chrome presses, click counts of presses and releases, held buttons of moves, wheel and
// touchpad scrolling, pinch steps and drags from other applications. GDK numbers are written out.

#include <gtest/gtest.h>

#include "vorn/platform/gtk_input_window.h"
#include "vorn/runtime/pointer_fixture.h"
#include "vorn/runtime/scrollbar.h"

namespace vorn {
namespace {

using Calls = std::vector<std::string>;

constexpr u32 kButton1Mask = 1u << 8, kShiftMask = 1u << 0;

struct Recorded {
  std::vector<MouseButtonEvent> presses;
  std::vector<MouseMoveEvent> moves;
  std::vector<MouseExitEvent> exits;
  std::vector<ScrollWheelEvent> wheels;
  std::vector<PinchEvent> pinches;
  std::vector<std::string> dropUrls;
};
Recorded gSeen;

void SeePress(void*, Ctx*, const void* e) { gSeen.presses.push_back(*static_cast<const MouseButtonEvent*>(e)); }
void SeeMove(void*, Ctx*, const void* e) { gSeen.moves.push_back(*static_cast<const MouseMoveEvent*>(e)); }
void SeeExit(void*, Ctx*, const void* e) { gSeen.exits.push_back(*static_cast<const MouseExitEvent*>(e)); }
void SeeWheel(void*, Ctx*, const void* e) { gSeen.wheels.push_back(*static_cast<const ScrollWheelEvent*>(e)); }
void SeePinch(void*, Ctx*, const void* e) {
  gSeen.pinches.push_back(*static_cast<const PinchEvent*>(e));
  const_cast<PinchEvent*>(static_cast<const PinchEvent*>(e))->propagate = 0;
}

// The strings of a drop event live only while its listener runs.
void SeeDrop(void*, Ctx*, const void* e) {
  base::Str url = static_cast<const DropEvent*>(e)->url;
  gSeen.dropUrls.push_back(url.s ? std::string(url.s, size_t(url.len)) : std::string());
}

class GtkInputWindowTest : public PointerFixture {
 protected:
  void SetUp() override {
    PointerFixture::SetUp();
    gSeen = Recorded{};
    w->onMouseDown = ListenerOf(log.id, &SeePress);
    w->onMouseUp = ListenerOf(log.id, &SeePress);
    w->onMouseMove = ListenerOf(log.id, &SeeMove);
    w->onMouseExit = ListenerOf(log.id, &SeeExit);
    w->onScrollWheel = ListenerOf(log.id, &SeeWheel);
  }
};

TEST_F(GtkInputWindowTest, ChromeRegionsAnswerNativeActions) {
  Hit(kHitTitleBarId, Bounds{0, 0, 400, 30});
  Hit(-2, Bounds{360, 5, 10, 10});
  Hit(-1, Bounds{340, 5, 10, 10});
  EXPECT_EQ(WindowGtkPress(w, 1, 100, 10, 0), kChromeMoveDrag);
  EXPECT_EQ(WindowGtkPress(w, 1, 100, 10, 0), kChromeZoom);  // the second press of a double click
  Advance(1);
  EXPECT_EQ(WindowGtkPress(w, 1, 365, 10, 0), kChromeZoom);
  Advance(1);
  EXPECT_EQ(WindowGtkPress(w, 1, 345, 10, 0), kChromeMinimise);
  Advance(1);
  EXPECT_EQ(WindowGtkPress(w, 3, 100, 10, 0), kChromeNone);  // a right press on chrome goes to the kit
  EXPECT_TRUE(gSeen.presses.size() >= 1);
  EXPECT_EQ(gSeen.presses.back().button, MouseRight);
}

// A window that draws its own decorations: its border reported 4-point bands around a 400 × 300
// frame; a left press in a band starts a native resize from that edge, before any chrome.
TEST_F(GtkInputWindowTest, ResizeBandsOfADecoratedWindow) {
  Hit(kHitTitleBarId, Bounds{0, 0, 400, 30});
  w->paint.viewportW = 400;
  w->paint.viewportH = 300;
  w->borderResizeHitSize = 4;
  EXPECT_EQ(WindowGtkPress(w, 1, 398, 298, 0), kChromeNone);  // not decorated: no bands
  w->opts.transparentTitleBar = true;
  struct Case {
    float x, y;
    int edge;
  } cases[] = {{398, 298, 4}, {1, 1, 0}, {200, 2, 1}, {2, 150, 7}, {200, 299, 5}};
  for (const Case& c : cases) {
    Advance(1);
    GtkChromeAction action = WindowGtkPress(w, 1, c.x, c.y, 0);
    EXPECT_EQ(GtkChromeResizeEdge(action), c.edge) << c.x << "," << c.y;
  }
  Advance(1);
  EXPECT_EQ(WindowGtkPress(w, 1, 200, 15, 0), kChromeMoveDrag);  // inside the frame: the title area
  Advance(1);
  w->zoomed = true;  // a maximized window has no bands
  EXPECT_EQ(WindowGtkPress(w, 1, 200, 2, 0), kChromeMoveDrag);
  EXPECT_EQ(GtkChromeResizeEdge(kChromeZoom), -1);
}

TEST_F(GtkInputWindowTest, ScrollbarInsideTheTitleBarIsNoChrome) {
  Hit(kHitTitleBarId, Bounds{0, 0, 100, 100});
  int a = Area(3, Bounds{0, 0, 100, 100}, 100, 1000);
  A(a).verticalBar = true;
  A(a).barsShown = true;
  A(a).barThickness = 10;
  EXPECT_EQ(WindowChromeHit(w, 95, 50), 0);
  EXPECT_EQ(WindowChromeHit(w, 50, 50), kHitTitleBarId);
  EXPECT_EQ(WindowGtkPress(w, 1, 95, 50, 0), kChromeNone);
}

bool Refuse(void*, Window*) { return false; }

TEST_F(GtkInputWindowTest, CloseRegionAsksTheShouldCloseHandler) {
  Hit(-3, Bounds{0, 0, 20, 20});
  WindowOnShouldClose(w, &Refuse, nullptr);
  EXPECT_EQ(WindowGtkPress(w, 1, 5, 5, 0), kChromeHandled);
  EXPECT_NE(w->plat, nullptr);  // refused: the window stays
  EXPECT_TRUE(gSeen.presses.empty());
  WindowOnShouldClose(w, nullptr, nullptr);
  Advance(1);
  EXPECT_EQ(WindowGtkPress(w, 1, 5, 5, 0), kChromeHandled);
  EXPECT_EQ(w->plat, nullptr);  // closed
}

TEST_F(GtkInputWindowTest, ButtonsAndClickCountsReachTheKit) {
  Hit(1, Bounds{0, 0, 100, 100});
  WindowGtkPress(w, 3, 10, 10, kShiftMask);
  WindowGtkRelease(w, 3, 10, 10, kShiftMask);
  WindowGtkPress(w, 3, 11, 10, 0);
  WindowGtkRelease(w, 3, 11, 10, 0);
  ASSERT_EQ(gSeen.presses.size(), 4u);
  EXPECT_EQ(gSeen.presses[0].button, MouseRight);
  EXPECT_TRUE(gSeen.presses[0].modifiers.shift);
  EXPECT_EQ(gSeen.presses[2].clickCount, 2);  // right clicks count as right clicks
  EXPECT_EQ(gSeen.presses[3].clickCount, 2);  // the second release reports its press's count
  Advance(1);
  WindowGtkPress(w, 12, 10, 10, 0);  // the fifth and further buttons are all button 4
  EXPECT_EQ(gSeen.presses.back().button, 4);
  size_t before = gSeen.presses.size();
  WindowGtkPress(w, 5, 10, 10, 0);  // an X wheel button is not a press
  WindowGtkRelease(w, 5, 10, 10, 0);
  EXPECT_EQ(gSeen.presses.size(), before);
}

// Moves carry the held button; a drag that leaves the view goes on (no exit while held, so the
// press is not ended) and the exit comes with the release outside; a leave with no button held
// is an exit at once.
TEST_F(GtkInputWindowTest, MovesCarryTheHeldButtonAndADragOutsideExitsAtItsRelease) {
  Hit(1, Bounds{0, 0, 100, 100});
  w->paint.viewportW = w->paint.viewportH = 100;  // the last frame's size
  WindowGtkMotion(w, 20, 30, 0);
  WindowGtkPress(w, 1, 20, 30, 0);
  WindowGtkMotion(w, -5, 30, kButton1Mask);  // held outside the window
  WindowGtkLeave(w, -6, 30, kButton1Mask);
  ASSERT_EQ(gSeen.moves.size(), 2u);
  EXPECT_FALSE(gSeen.moves[0].buttonHeld);
  EXPECT_EQ(gSeen.moves[0].x, 20);
  EXPECT_TRUE(gSeen.moves[1].buttonHeld);
  EXPECT_EQ(gSeen.moves[1].button, MouseLeft);
  EXPECT_TRUE(gSeen.exits.empty()) << "the drag goes on outside";
  EXPECT_NE(w->buttonsHeld, 0) << "and its press with it";
  WindowGtkMotion(w, -40, 30, kButton1Mask);
  EXPECT_EQ(gSeen.moves.size(), 3u);
  WindowGtkRelease(w, 1, -40, 30, kButton1Mask);
  ASSERT_EQ(gSeen.exits.size(), 1u);
  EXPECT_FALSE(gSeen.exits[0].buttonHeld);
  // Back inside, released inside: no exit; a plain leave: one.
  WindowGtkMotion(w, 20, 30, 0);
  WindowGtkPress(w, 1, 20, 30, 0);
  WindowGtkRelease(w, 1, 25, 30, kButton1Mask);
  EXPECT_EQ(gSeen.exits.size(), 1u);
  WindowGtkLeave(w, -6, 30, 0);
  EXPECT_EQ(gSeen.exits.size(), 2u);
}

TEST_F(GtkInputWindowTest, WheelNotchScrollsAListByThreeLines) {
  int list = Area(7, Bounds{0, 0, 200, 200}, 200, 2000);
  GtkScroll down;
  down.x = 50;
  down.y = 50;
  down.dy = 1;  // one notch towards the user
  WindowGtkScroll(w, nullptr, down);
  EXPECT_NEAR(A(list).offsetY, 16 * 3 * 1.618034, 1e-3);
  ASSERT_EQ(Log().scrolls.size(), 1u);
  GtkScroll up = down;
  up.dy = -1;
  WindowGtkScroll(w, nullptr, up);
  EXPECT_NEAR(A(list).offsetY, 0, 1e-3);
}

TEST_F(GtkInputWindowTest, TouchpadScrollIsPreciseWithPhases) {
  ScrollPhaseTracker phases;
  GtkScroll s;
  s.x = 10;
  s.y = 10;
  s.precise = true;
  s.dy = 0.5;
  WindowGtkScroll(w, &phases, s);
  WindowGtkScroll(w, &phases, s);
  GtkScroll stop = s;
  stop.dy = 0;
  stop.stop = true;
  WindowGtkScroll(w, &phases, stop);
  ASSERT_EQ(gSeen.wheels.size(), 3u);
  EXPECT_TRUE(gSeen.wheels[0].precise);
  EXPECT_EQ(gSeen.wheels[0].phase, TouchBegan);
  EXPECT_FLOAT_EQ(gSeen.wheels[0].dy, -0.5f * kTouchpadPointsPerUnit);
  EXPECT_EQ(gSeen.wheels[1].phase, TouchMoved);
  EXPECT_EQ(gSeen.wheels[2].phase, TouchEnded);
  GtkScroll still;  // a wheel event with no movement tells nothing
  WindowGtkScroll(w, &phases, still);
  EXPECT_EQ(gSeen.wheels.size(), 3u);
}

TEST_F(GtkInputWindowTest, PinchStepsReachPinchListeners) {
  int img = Hit(1, Bounds{0, 0, 100, 100});
  H(img).onPinch = ListenerOf(log.id, &SeePinch);
  PinchTracker pinch;
  WindowGtkPinch(w, &pinch, 50, 50, 0, 0, 1.0);
  WindowGtkPinch(w, &pinch, 50, 50, 0, 1, 1.25);
  WindowGtkPinch(w, &pinch, 50, 50, 0, 2, 1.5);
  ASSERT_EQ(gSeen.pinches.size(), 3u);
  EXPECT_EQ(gSeen.pinches[0].phase, TouchBegan);
  EXPECT_FLOAT_EQ(gSeen.pinches[1].scale, 0.25f);
  EXPECT_FLOAT_EQ(gSeen.pinches[2].scale, 0.2f);  // 1.5 / 1.25
  EXPECT_EQ(gSeen.pinches[2].phase, TouchEnded);
}

TEST_F(GtkInputWindowTest, DroppedFilesArriveAsPathsAtEnterAndDrop) {
  int folder = Hit(1, Bounds{0, 0, 100, 100});
  H(folder).dropKind = base::Str("ExternalPaths");
  H(folder).onDrop = L("drop", &LogDrop);
  GtkDropState s;
  GtkDropData data{base::Str("file:///tmp/a\r\nfile:///tmp/b%20c\r\nfile:///tmp/d\r\n"), base::Str()};
  WindowGtkDropEnter(w, &s, 10, 10, data);
  EXPECT_FALSE(s.textDrag);
  EXPECT_TRUE(WindowGtkDropCopies(w, s));
  WindowGtkDropOver(w, 20, 20);
  WindowGtkDropEnter(w, &s, 30, 30, data);
  WindowGtkDropDrop(w, 30, 30);
  ASSERT_EQ(Log().dropPaths.size(), 1u);
  EXPECT_EQ(Log().dropPaths[0], "/tmp/a\n/tmp/b c\n/tmp/d");
  EXPECT_FALSE(w->ptr.externalDrag);
}

TEST_F(GtkInputWindowTest, DraggedLinkIsTextAndCopiesOnlyOverATextTarget) {
  int field = Hit(1, Bounds{0, 0, 100, 100});
  H(field).dropKind = base::Str("ExternalText");
  H(field).onDrop = ListenerOf(log.id, &SeeDrop);
  GtkDropState s;
  GtkDropData link{base::Str("https://example.invalid/page\r\n"), base::Str()};
  WindowGtkDropEnter(w, &s, 150, 150, link);
  EXPECT_TRUE(s.textDrag);
  EXPECT_FALSE(WindowGtkDropCopies(w, s));  // nothing under the pointer takes text
  WindowGtkDropOver(w, 50, 50);
  EXPECT_TRUE(WindowGtkDropCopies(w, s));
  WindowGtkDropEnter(w, &s, 50, 50, link);
  WindowGtkDropDrop(w, 50, 50);
  EXPECT_EQ(gSeen.dropUrls, (Calls{"https://example.invalid/page"}));
}

TEST_F(GtkInputWindowTest, EmptyDragEntersWithoutDataAndLeaves) {
  GtkDropState s;
  s.textDrag = true;
  WindowGtkDropEnter(w, &s, 5, 5, GtkDropData{});
  EXPECT_FALSE(s.textDrag);
  EXPECT_TRUE(w->ptr.externalDrag);
  EXPECT_TRUE(WindowGtkDropCopies(w, s));
  WindowGtkDropLeave(w, 5, 5);
  EXPECT_FALSE(w->ptr.externalDrag);
}

TEST_F(GtkInputWindowTest, NullWindowDoesNothing) {
  GtkDropState s;
  PinchTracker p;
  EXPECT_EQ(WindowGtkPress(nullptr, 1, 0, 0, 0), kChromeNone);
  WindowGtkRelease(nullptr, 1, 0, 0, 0);
  WindowGtkMotion(nullptr, 0, 0, 0);
  WindowGtkLeave(nullptr, 0, 0, 0);
  WindowGtkScroll(nullptr, nullptr, GtkScroll{});
  WindowGtkPinch(nullptr, &p, 0, 0, 0, 0, 1);
  WindowGtkDropEnter(nullptr, &s, 0, 0, GtkDropData{});
  EXPECT_TRUE(gSeen.presses.empty());
}

}  // namespace
}  // namespace vorn
