// Mouse dispatch over the last painted frame: capture and bubble order, stopping, clicks and
// their absence, drags and drops, auxiliary clicks, scrollbars under elements, exits and drops
// from other applications.

#include <gtest/gtest.h>

#include <algorithm>

#include "pointer_fixture.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

using Calls = std::vector<std::string>;

// Writes small frames of hit rectangles by hand, sends platform input records through
// WindowDispatchInput, and reads the result from the listener log and the window's state.
// Rectangles are linked by parent index, so a parent has to be added before its children, and the
// walks follow that chain from the element under the pointer. The log keeps call order as tags and
// copies of the events beside it. Tests that press more than once move the clock where a new click
// sequence is wanted, and clear the log where they compare a whole list of calls again.
class MouseDispatchTest : public PointerFixture {
 protected:
  // root (capture) > mid (bubble) > inner (capture) > leaf (bubble), nested rectangles.
  void Nest() {
    // Parents are passed as list indexes, so this order is fixed. The phases alternate on purpose:
    // a dispatcher that ran listeners simply from the root down or from the leaf up would give a
    // different order from the one the tests expect.
    root = Hit(1, Bounds{0, 0, 200, 200});
    mid = Hit(2, Bounds{10, 10, 150, 150}, root);
    inner = Hit(3, Bounds{20, 20, 100, 100}, mid);
    leaf = Hit(4, Bounds{30, 30, 50, 50}, inner);
    H(root).onMouseDown = L("root", &LogPress);
    H(root).mouseDownPhase = PhaseCapture;
    H(mid).onMouseDown = L("mid", &LogPress);
    H(inner).onMouseDown = L("inner", &LogPress);
    H(inner).mouseDownPhase = PhaseCapture;
    H(leaf).onMouseDown = L("leaf", &LogPress);
  }
  int root = -1, mid = -1, inner = -1, leaf = -1;
};

// The capture pass goes down the chain and runs root and inner, then the bubble pass comes back up
// and runs leaf and mid. Log entries 2 and 3 are therefore leaf at x 30 and mid at x 10, which
// shows that a listener gets the bounds of its own element and not of the one that was hit.
TEST_F(MouseDispatchTest, CaptureRunsRootFirstAndBubbleTopmostFirst) {
  Nest();
  Press(40, 40);
  EXPECT_EQ(Log().calls, (Calls{"root", "inner", "leaf", "mid"}));
  ASSERT_EQ(Log().presses.size(), 4u);
  EXPECT_EQ(Log().presses[0].phase, PhaseCapture);
  EXPECT_EQ(Log().presses[0].elementW, 200);
  EXPECT_EQ(Log().presses[2].phase, PhaseBubble);
  EXPECT_EQ(Log().presses[2].elementX, 30);
  EXPECT_EQ(Log().presses[3].elementX, 10);
}

TEST_F(MouseDispatchTest, PressOutsideTheInnerElementsWalksOnlyItsOwnChain) {
  Nest();
  Press(15, 15);  // inside mid only
  EXPECT_EQ(Log().calls, (Calls{"root", "mid"}));
}

TEST_F(MouseDispatchTest, CaptureStopBlocksBubbleListenersAndFocus) {
  Nest();
  H(leaf).focusId = 77;
  // Focus is taken as part of the press, after the capture pass has had its chance to stop it.
  // That is why the same press is made twice, first with nothing stopping it and then with root
  // stopping it.
  H(leaf).flags = HitTakeFocusWhenPressed;
  Press(40, 40);  // control: the tab-like leaf takes focus when nothing stops the press
  EXPECT_EQ(w->paint.focusedId, 77);
  Release(40, 40);
  // Focus and the call list still hold the control press. Without this reset the checks below
  // would see 77 and the earlier four calls.
  w->paint.focusedId = 0;
  Log().calls.clear();

  Log().stopOn = true;
  Log().stopTag = "root";
  Advance(1);
  Press(40, 40);
  EXPECT_EQ(Log().calls, (Calls{"root"}));
  EXPECT_EQ(w->paint.focusedId, 0);
  EXPECT_FALSE(w->ptr.stopPropagation);  // cleared after the walk
}

// The flag ends the upward walk at inner but does not touch the capture pass, which is already
// over by then. Root and inner have run, leaf bubbles first, and mid, the parent of inner, is
// never reached.
TEST_F(MouseDispatchTest, StopMouseDownEndsTheBubbleAtThatElement) {
  Nest();
  H(inner).flags = HitStopMouseDown;
  Press(40, 40);
  EXPECT_EQ(Log().calls, (Calls{"root", "inner", "leaf"}));
}

// The click is reported at the release point, 16, and not at the press point, 15. The first event
// belongs to b, so its element width is 20. The unhandled-click listener stays silent because the
// press and release landed on an element.
TEST_F(MouseDispatchTest, PressAndReleaseOnOneElementClicksOnceUpTheChain) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  int b = Hit(2, Bounds{10, 10, 20, 20}, a);
  H(a).onClick = L("a", &LogClick);
  H(b).onClick = L("b", &LogClick);
  WindowOnUnhandledClick(w, L("unhandled"));
  Press(15, 15);
  Release(16, 16);
  EXPECT_EQ(Log().calls, (Calls{"b", "a"}));
  ASSERT_EQ(Log().clicks.size(), 2u);
  EXPECT_EQ(Log().clicks[0].id, 2);
  EXPECT_EQ(Log().clicks[0].x, 16);
  EXPECT_EQ(Log().clicks[0].element.w, 20);
  EXPECT_FALSE(Log().clicks[0].keyboard);
}

TEST_F(MouseDispatchTest, StopClickEndsTheClickWalk) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  int b = Hit(2, Bounds{10, 10, 20, 20}, a);
  H(a).onClick = L("a", &LogClick);
  H(b).onClick = L("b", &LogClick);
  H(b).flags = HitStopClick;
  Press(15, 15);
  Release(15, 15);
  EXPECT_EQ(Log().calls, (Calls{"b"}));
}

// A release is outside an element when its bounds do not contain the point, wherever the press
// began. At x 110 that holds for a, which ends at 50, but not for b. The unhandled click is not
// raised either, since both points hit an element.
TEST_F(MouseDispatchTest, PressOnOneElementAndReleaseOnAnotherGivesNoClick) {
  int a = Hit(1, Bounds{0, 0, 50, 50});
  int b = Hit(2, Bounds{100, 0, 50, 50});
  H(a).onClick = L("click a", &LogClick);
  H(b).onClick = L("click b", &LogClick);
  H(a).onMouseUpOut = L("a up outside");
  H(b).onMouseUpOut = L("b up outside");
  WindowOnUnhandledClick(w, L("unhandled"));
  Press(10, 10);
  Release(110, 10);
  EXPECT_EQ(Log().calls, (Calls{"a up outside"}));  // b contains the release point
  EXPECT_TRUE(Log().clicks.empty());
}

TEST_F(MouseDispatchTest, ReleaseOnNothingAfterPressOnNothingIsAnUnhandledClick) {
  Hit(1, Bounds{0, 0, 50, 50});
  WindowOnUnhandledClick(w, L("unhandled", &LogClick));
  Press(300, 300);
  Release(300, 300);
  EXPECT_EQ(Log().calls, (Calls{"unhandled"}));
  EXPECT_EQ(Log().clicks[0].id, 0);
}

// The source ends at x 10, where the target begins, so the move to 10 covers the 5 points that
// start a drag and also lands on the target. A release there drops and gives no click, and both
// the hover id and the active flag are reset with it.
TEST_F(MouseDispatchTest, AFivePointDragDropsOnItsTargetAndDoesNotClick) {
  int src = Hit(1, Bounds{0, 0, 10, 10});
  int dst = Hit(2, Bounds{10, 0, 10, 10});
  int other = Hit(3, Bounds{30, 0, 10, 10});
  // The drop is checked by address, so the source's payload pointer has to arrive unchanged.
  static int payload = 5;
  H(src).dragKind = base::Str("row");
  H(src).dragValue = 9;
  H(src).dragPayload = &payload;
  H(src).onClick = L("click", &LogClick);
  H(dst).dropKind = base::Str("row");
  H(dst).onDrop = L("drop", &LogDrop);
  H(other).dropKind = base::Str("image");
  H(other).onDrop = L("wrong kind", &LogDrop);
  Press(5, 5);
  Move(10, 5);  // 5 points: the drag moves
  EXPECT_EQ(w->dragOverId, 2u);
  Release(10, 5);
  EXPECT_EQ(Log().calls, (Calls{"drop"}));
  ASSERT_EQ(Log().drops.size(), 1u);
  EXPECT_EQ(Log().drops[0].drag.value, 9);
  EXPECT_EQ(Log().drops[0].drag.payload, &payload);
  EXPECT_EQ(Log().drops[0].target.x, 10);
  EXPECT_EQ(w->dragOverId, 0u);
  EXPECT_FALSE(w->dragActive);
}

// Element code asks for the drag under way through its Ctx: the source's record from the press
// until the release, nothing for a press on an element that drags nothing or without a window.
TEST_F(MouseDispatchTest, TheActiveDragIsTheSourcesRecordUntilRelease) {
  int src = Hit(1, Bounds{0, 0, 10, 10});
  Hit(2, Bounds{30, 0, 10, 10});
  static int payload = 7;
  H(src).dragKind = base::Str("row");
  H(src).dragValue = 4;
  H(src).dragPayload = &payload;
  Ctx ctx;
  ctx.app = app;
  ctx.window = w;
  EXPECT_EQ(WindowActiveDrag(&ctx), nullptr);
  Press(5, 5);
  // The first pass reads the record straight after the press, the second after a move of 15
  // points. Both must see the same values: the record is there from the press on, not only once
  // the drag has moved.
  for (int step = 0; step < 2; step++) {
    const ElementDrag* d = WindowActiveDrag(&ctx);
    ASSERT_NE(d, nullptr) << step;
    EXPECT_EQ(std::string(d->kind.s, (size_t)d->kind.len), "row");
    EXPECT_EQ(d->value, 4);
    EXPECT_EQ(d->payload, &payload);
    Move(20, 5);
  }
  Release(20, 5);
  EXPECT_EQ(WindowActiveDrag(&ctx), nullptr);
  Press(35, 5);  // an element without a drag kind
  EXPECT_EQ(WindowActiveDrag(&ctx), nullptr);
  Release(35, 5);
  Ctx bare;
  EXPECT_EQ(WindowActiveDrag(&bare), nullptr);
  EXPECT_EQ(WindowActiveDrag(nullptr), nullptr);
}

// The move ends over an element that takes "image" while the drag carries "row", so there is no
// target. Coming back to the source does not turn the gesture into a click again, because passing
// the drag distance once is enough to rule it out.
TEST_F(MouseDispatchTest, AMovedDragReleasedOverNoTargetNeitherDropsNorClicks) {
  int src = Hit(1, Bounds{0, 0, 10, 10});
  H(src).dragKind = base::Str("row");
  H(src).onClick = L("click", &LogClick);
  int other = Hit(3, Bounds{30, 0, 10, 10});
  H(other).dropKind = base::Str("image");
  H(other).onDrop = L("wrong kind", &LogDrop);
  Press(5, 5);
  Move(35, 5);
  Release(5, 5);  // back over the source: still no click, the drag moved
  EXPECT_TRUE(Log().calls.empty());
}

// 4 points is still a click and 5 points, in the test above, is a drag, so the two tests together
// hold the limit between those values.
TEST_F(MouseDispatchTest, AFourPointWiggleStillClicks) {
  int src = Hit(1, Bounds{0, 0, 50, 50});
  H(src).dragKind = base::Str("row");
  H(src).onClick = L("click", &LogClick);
  Press(5, 5);
  Move(9, 5);
  Release(9, 5);
  EXPECT_EQ(Log().calls, (Calls{"click"}));
}

TEST_F(MouseDispatchTest, OutsidePressListenersHearPressesOutsideThem) {
  int a = Hit(1, Bounds{0, 0, 50, 50});
  int b = Hit(2, Bounds{100, 0, 50, 50});
  H(a).onMouseDownOut = L("a outside");
  H(b).onMouseDownOut = L("b outside");
  Press(10, 10);
  EXPECT_EQ(Log().calls, (Calls{"b outside"}));
}

// A menu declared under a combo box names the box's press-outside link: a press inside the
// menu is no press outside the box, while another owner still hears it.
TEST_F(MouseDispatchTest, APressInsideAPopupIsNoPressOutsideItsOwners) {
  int box = Hit(1, Bounds{0, 0, 50, 20});
  H(box).focusId = 7;
  H(box).onMouseDownOut = L("box outside");
  int other = Hit(2, Bounds{200, 0, 50, 20});
  H(other).focusId = 8;
  H(other).onMouseDownOut = L("other outside");
  // The links form a list from the nearest owner outwards: 7 leads to 8, and 8 ends it. Owners are
  // matched by focus id, so the boxes above need their focusId set. The hit records hold plain
  // pointers to these links, which must outlive the presses.
  static const PaintIdLink outer{8, nullptr};
  static const PaintIdLink boxLink{7, &outer};
  int menu = Hit(3, Bounds{0, 30, 80, 100});
  H(menu).chain = &boxLink;
  int item = Hit(4, Bounds{0, 40, 80, 20});
  H(item).parent = menu;
  H(item).chain = &boxLink;
  // The point at y 45 is below both boxes, so by bounds alone both would hear an outside press.
  // Only the ids in the chain keep them quiet.
  Press(10, 45);  // on an item of the menu: both owners are named by its chain
  EXPECT_TRUE(Log().calls.empty());
  H(menu).chain = H(item).chain = &outer;
  Press(10, 45);  // only the other owner is named now
  EXPECT_EQ(Log().calls, (Calls{"box outside"}));
  Log().calls.clear();
  Press(150, 150);  // on nothing: every owner hears it
  EXPECT_EQ(Log().calls, (Calls{"box outside", "other outside"}));
}

TEST_F(MouseDispatchTest, WindowListenersHearPressesOnAnEmptyFrame) {
  WindowOnMouseDown(w, L("window down"));
  WindowOnMouseUp(w, L("window up"));
  Press(10, 10);
  Release(10, 10);
  EXPECT_EQ(Log().calls, (Calls{"window down", "window up"}));
}

// Two separate permissions are at work: auxClick lets the middle button through, and a right click
// also needs auxRightClick. The refused right click leaves the click list at 1, so the next
// accepted one is entry 1.
TEST_F(MouseDispatchTest, AuxiliaryClicksReachOnlyElementsThatAcceptThem) {
  int a = Hit(1, Bounds{0, 0, 50, 50});
  H(a).onClick = L("a", &LogClick);
  H(a).auxClick = true;
  Press(10, 10, MouseMiddle);
  Release(10, 10, MouseMiddle);
  ASSERT_EQ(Log().clicks.size(), 1u);
  EXPECT_EQ(Log().clicks[0].button, MouseMiddle);
  Press(10, 10, MouseRight);
  Release(10, 10, MouseRight);
  EXPECT_EQ(Log().clicks.size(), 1u);  // right clicks need the element's consent
  H(a).auxRightClick = true;
  Advance(1);
  Press(10, 10, MouseRight);
  Release(10, 10, MouseRight);
  ASSERT_EQ(Log().clicks.size(), 2u);
  EXPECT_EQ(Log().clicks[1].button, MouseRight);
}

TEST_F(MouseDispatchTest, ScrollbarCoveredByAStopMouseDownElementYieldsThePress) {
  int page = Hit(1, Bounds{0, 0, 200, 100});
  int badge = Hit(2, Bounds{180, 0, 20, 20}, page);  // over the vertical bar's top
  H(badge).onMouseDown = L("badge", &LogPress);
  // The bar is 10 points wide at the right edge of a 200 point area, so x 195 is on it. The badge
  // covers x 180 to 200 and y 0 to 20, which means y 50 meets the bar alone and y 5 meets both.
  int area = Area(5, Bounds{0, 0, 200, 100}, 200, 400);
  A(area).verticalBar = true;
  A(area).barsShown = true;
  A(area).barThickness = 10;
  A(area).contentHitIndex = badge;

  Press(195, 50);  // control: the bar below the badge pages down one area height
  Release(195, 50);
  ASSERT_EQ(Log().scrolls.size(), 1u);
  EXPECT_EQ(Log().scrolls[0].offsetY, 100);
  Log().calls.clear();

  Advance(1);
  Press(195, 5);  // over the badge, which does not stop presses: the bar still takes it
  Release(195, 5);
  EXPECT_EQ(Log().scrolls.size(), 2u);
  EXPECT_TRUE(std::find(Log().calls.begin(), Log().calls.end(), "badge") == Log().calls.end());

  H(badge).flags = HitStopMouseDown;
  Advance(1);
  Press(195, 5);
  Release(195, 5);
  EXPECT_EQ(Log().scrolls.size(), 2u);
  // The log still holds the scroll from the press before, so the last entry is checked and not the
  // whole list.
  EXPECT_EQ(Log().calls.back(), "badge");
}

// A press on an element with a resize cursor is given up when the pointer leaves the window, while
// any other press goes on and can still click after coming back. The second half sends no release
// at all: the exit by itself clears the held buttons and runs the splitter's outside-release
// listener.
TEST_F(MouseDispatchTest, LeavingTheWindowEndsOnlyResizeDrags) {
  int splitter = Hit(1, Bounds{0, 0, 10, 100});
  H(splitter).cursor = CursorResizeLeftRight;
  H(splitter).onMouseUpOut = L("splitter released");
  int button = Hit(2, Bounds{20, 0, 50, 50});
  H(button).onClick = L("click", &LogClick);

  Press(25, 10);
  PlatformInput exit = InputMouseExited(-1, 10, true, MouseLeft, Modifiers{});
  WindowDispatchInput(w, &exit);
  EXPECT_NE(w->buttonsHeld, 0);  // an ordinary press continues outside
  Release(25, 10);
  EXPECT_EQ(Log().clicks.size(), 1u);

  Advance(1);
  Press(5, 10);
  WindowDispatchInput(w, &exit);
  EXPECT_EQ(w->buttonsHeld, 0);
  EXPECT_EQ(Log().calls.back(), "splitter released");  // cancelled releases reach outside listeners
}

// The paths arrive with the enter record and the drop record passes none, so the dispatcher has to
// keep its own copy in between. Changing the buffer after the enter proves the copy. The position
// comes from the drop, 60 and not 50, and the kept state is cleared once the drop is delivered.
TEST_F(MouseDispatchTest, FilesDroppedFromAnotherApplicationArriveAsADropEvent) {
  int folder = Hit(1, Bounds{0, 0, 100, 100});
  H(folder).dropKind = base::Str("ExternalPaths");
  H(folder).onDrop = L("drop", &LogDrop);
  H(folder).onClick = L("click", &LogClick);
  char paths[] = "/tmp/a\n/tmp/b";
  PlatformInput enter = InputFileDrop(DropEntered, 50, 50, base::Str(paths));
  WindowDispatchInput(w, &enter);
  paths[1] = 'X';  // the caller's buffer is not kept
  EXPECT_EQ(w->dragOverId, 1u);
  PlatformInput drop = InputFileDrop(DropDropped, 60, 60, base::Str());
  WindowDispatchInput(w, &drop);
  EXPECT_EQ(Log().calls, (Calls{"drop"}));
  ASSERT_EQ(Log().drops.size(), 1u);
  EXPECT_TRUE(base::StrEq(Log().drops[0].drag.kind, "ExternalPaths"));
  EXPECT_EQ(Log().dropPaths[0], "/tmp/a\n/tmp/b");
  EXPECT_EQ(Log().drops[0].at.x, 60);
  EXPECT_FALSE(w->ptr.externalDrag);
  EXPECT_EQ(w->ptr.externalPaths.s, nullptr);
}

TEST_F(MouseDispatchTest, TextDropsAreExternalTextAndAnExitEndsTheDrag) {
  int field = Hit(1, Bounds{0, 0, 100, 100});
  H(field).dropKind = base::Str("ExternalText");
  H(field).onDrop = L("drop", &LogDrop);
  PlatformInput enter = InputTextDrop(DropEntered, 5, 5, base::Str("hello"), base::Str());
  WindowDispatchInput(w, &enter);
  EXPECT_TRUE(base::StrEq(w->ptr.drag.kind, "ExternalText"));
  PlatformInput leave = InputTextDrop(DropExited, 5, 5, base::Str(), base::Str());
  WindowDispatchInput(w, &leave);
  // The target and its kind would still match here, so an empty log shows that the exit record
  // ended the drag.
  PlatformInput drop = InputTextDrop(DropDropped, 5, 5, base::Str(), base::Str());
  WindowDispatchInput(w, &drop);  // no external drag any more: nothing happens
  EXPECT_TRUE(Log().calls.empty());
}

TEST_F(MouseDispatchTest, UnknownKindsChangeNothing) {
  Hit(1, Bounds{0, 0, 100, 100});
  u64 before = w->invalidations;
  PlatformInput in = InputMouseDown(MouseLeft, 5, 5, Modifiers{}, 1, false);
  // The record is a valid press except for its kind, so a dispatcher that did not look at the kind
  // first would leave a held button behind. Null windows and null records must be ignored as well.
  in.kind = 11;
  WindowDispatchInput(w, &in);
  WindowDispatchInput(nullptr, &in);
  WindowDispatchInput(w, nullptr);
  EXPECT_EQ(w->invalidations, before);
  EXPECT_EQ(w->buttonsHeld, 0);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The context is the test's own counter, handed over through InputOnContextMenu, so it must still
// exist when the queue is drained.
void CountMenuBuilds(void* context, NativeMenu*, InputContextMenuCapabilities, base::PointF, App*, Window*) {
  ++*static_cast<int*>(context);
}

TEST_F(MouseDispatchTest, ARightReleaseOverAnInputAsksForItsContextMenu) {
  InputState input;
  input.mode = InputMultiLine;
  InputSetValue(&input, base::Str("hello"));
  input.selection = Selection{2, 4};
  input.screenBounds = Bounds{0, 0, 100, 30};
  // The frame's list holds a pointer to a local variable, so it is cleared at the end of the test,
  // before the input goes out of scope and the fixture is torn down.
  w->paint.paintedInputs.Append(&input);
  int builds = 0;
  InputOnContextMenu(&input, CountMenuBuilds, &builds, nullptr);
  Press(10, 10, MouseLeft);
  Release(10, 10, MouseLeft);
  ExecDrain();
  EXPECT_EQ(builds, 0);
  Advance(1);
  // The left press may have moved the selection. It is set to 2 to 4 again so that the right
  // click, at offset 0, falls outside it.
  input.selection = Selection{2, 4};
  Press(10, 10, MouseRight);
  Release(10, 10, MouseRight);
  EXPECT_EQ(InputContextMenuOffset(&input), 0);
  EXPECT_EQ(input.selection.end, 0);  // outside the selection: the caret moved to the click
  // The menu is built from queued work and not during the release, so the counter is read after
  // draining. The same drain comes before the checks that expect no new build, or they would pass
  // for the wrong reason.
  ExecDrain();
  EXPECT_EQ(builds, 1);
  input.disabled = true;
  Advance(1);
  Press(10, 10, MouseRight);
  Release(10, 10, MouseRight);
  ExecDrain();
  EXPECT_EQ(builds, 1);
  w->paint.paintedInputs.Clear();
}

TEST_F(MouseDispatchTest, PressesOnFoldIconsAndPlaceholdersFoldWithoutMovingTheCaret) {
  InputState input;
  input.mode = InputCodeEditor;
  input.layoutMode.kind = LayoutModeCodeEditor;
  input.layoutMode.folding = true;
  InputSetValue(&input, base::Str("a\nb\nc\nd\ne"));
  // The five letters sit at offsets 0, 2, 4, 6 and 8, so the caret is before the "e". A press that
  // placed the caret near the pointer would move it away from 8, which is what the later checks
  // look for.
  input.selection = Selection{8, 8};
  input.screenBounds = Bounds{0, 0, 200, 100};
  w->paint.paintedInputs.Append(&input);
  FoldRange block{1, 4};
  InputSetFoldCandidates(&input, &block, 1);
  input.foldIcons.Append(FoldHitRect{1, 2, 20, 12, 20});
  input.foldPlaceholders.Append(FoldHitRect{1, 40, 20, 30, 20});
  Press(5, 25, MouseLeft);
  Release(5, 25, MouseLeft);
  EXPECT_TRUE(FoldMapIsFolded(&input.foldMap, 1));
  EXPECT_EQ(input.selection.start, 8);
  Advance(1);
  Press(45, 25, MouseRight);  // only a primary press opens a placeholder
  Release(45, 25, MouseRight);
  EXPECT_TRUE(FoldMapIsFolded(&input.foldMap, 1));
  input.selection = Selection{8, 8};  // the right press placed the caret for its menu
  Advance(1);
  Press(45, 25, MouseLeft);
  Release(45, 25, MouseLeft);
  EXPECT_FALSE(FoldMapIsFolded(&input.foldMap, 1));
  EXPECT_EQ(input.selection.start, 8);
  input.layoutMode.folding = false;  // folding off: the press is an ordinary caret press
  Advance(1);
  Press(5, 25, MouseLeft);
  Release(5, 25, MouseLeft);
  // The icon's rectangle is still in the list, so the setting alone keeps this press from folding.
  EXPECT_TRUE(input.foldMap.folded.IsEmpty());
  w->paint.paintedInputs.Clear();
}

}  // namespace
}  // namespace vorn
