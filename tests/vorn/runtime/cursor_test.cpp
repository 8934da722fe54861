// The cursor over a window: which recorded rectangle decides it, what it shows, when the platform
// hears of it; the title-bar zoom of a double click; definition links of painted inputs.

#include <gtest/gtest.h>

#include "pointer_fixture.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/runtime/cursor.h"
#include "vorn/runtime/frame_driver.h"
#include "vorn/text/input_state.h"
#include "vorn/text/window_selection.h"

namespace vorn {
namespace {

// Places hit rectangles by hand in a window's frame record, moves or presses the pointer, and
// compares the cursor kind the window remembers with the one the headless platform received. The
// link tests lay a painted input with link bounds over a field, and the zoom tests open windows of
// their own and dispatch mouse input to them directly.
class CursorTest : public PointerFixture {
 protected:
  HeadlessNative& N() { return *HeadlessNativeOf(w); }
  // Passing false moves the pointer with no button held; the drag tests below leave that argument
  // out.
  void Hover(f32 x, f32 y) { Move(x, y, false); }
};

struct DecideCase {
  const char* name;
  u8 parentCursor;
  u16 parentFlags;
  u8 childCursor;
  u16 childFlags;
  int want;
};

TEST_F(CursorTest, TheDecidingRectangleChoosesTheCursor) {
  // A kind named by the child wins, even over a parent that sets the cursor. A child with kind 0
  // and no flags defers upwards, but only to an ancestor with HitSetsCursor: parent kind 4 gives
  // the up-down resize with the flag and the arrow without it. Either flag on the child stops that
  // search.
  const DecideCase cases[] = {
      {"child names its own kind", 3, HitSetsCursor, 2, 0, CursorPointingHand},
      {"child defers to an ancestor that sets the cursor", 4, HitSetsCursor, 0, 0, CursorResizeUpDown},
      {"an ancestor that names a kind but does not set it is passed over", 4, 0, 0, 0, CursorDefault},
      {"not-selectable text decides the arrow itself", 4, HitSetsCursor, 0, HitNotSelectableText, CursorDefault},
      {"a child that sets the cursor with kind 0 shows the arrow", 2, HitSetsCursor, 0, HitSetsCursor, CursorDefault},
      {"the kind 14 diagonal resize is passed to the platform", 0, 0, 14, 0, CursorResizeDiagonal},
  };
  for (const DecideCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The rectangles of the row before would otherwise still lie under the pointer.
    w->paint.hits.Clear();
    int parent = Hit(1, Bounds{0, 0, 200, 200});
    H(parent).cursor = c.parentCursor;
    H(parent).flags = c.parentFlags;
    int child = Hit(2, Bounds{50, 50, 50, 50}, parent);
    H(child).cursor = c.childCursor;
    H(child).flags = c.childFlags;
    // Outside both rectangles, so each row starts from the arrow and cannot pass on a kind left
    // over from the previous one.
    UpdateCursor(w, 400, 400);  // over nothing: the arrow
    EXPECT_EQ(w->cursorKind, CursorDefault);
    Hover(60, 60);
    EXPECT_EQ(w->cursorKind, c.want);
    EXPECT_EQ(N().cursor, c.want);
  }
}

TEST_F(CursorTest, ThePlatformHearsOnlyOfChanges) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  H(a).cursor = CursorPointingHand;
  Hit(2, Bounds{100, 0, 100, 100});
  Hover(10, 10);
  // Counted after the first hover: two more moves within the same rectangle must add nothing, and
  // crossing into the next exactly one.
  int sets = N().cursorSets;
  EXPECT_EQ(N().cursor, CursorPointingHand);
  Hover(20, 20);
  Hover(30, 30);
  EXPECT_EQ(N().cursorSets, sets);
  Hover(150, 10);
  EXPECT_EQ(N().cursor, CursorDefault);
  EXPECT_EQ(N().cursorSets, sets + 1);
}

TEST_F(CursorTest, APressedElementKeepsItsCursorWhileTheButtonIsHeld) {
  // The handle covers x from 100 to 104, so the drag to 140 is over no rectangle and only the
  // press can keep the resize cursor.
  int handle = Hit(7, Bounds{100, 0, 4, 300});
  H(handle).cursor = CursorResizeLeftRight;
  Hover(101, 10);
  Press(101, 10);
  Move(140, 10);  // dragged well off the handle
  EXPECT_EQ(N().cursor, CursorResizeLeftRight);
  Release(140, 10);
  Hover(141, 10);
  EXPECT_EQ(N().cursor, CursorDefault);
}

TEST_F(CursorTest, DraggingTheWindowSelectionShowsTheIBeam) {
  Hit(1, Bounds{0, 0, 200, 200});
  Press(10, 10);
  // Set directly, as if the press had begun a selection. The rectangle names no cursor, so the
  // I-beam can only come from this flag.
  WindowSelectionEnsure(w)->selecting = true;
  Move(50, 50);
  EXPECT_EQ(N().cursor, CursorIBeam);
}

TEST_F(CursorTest, AHiddenPointerStaysHiddenUntilShownAgain) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  H(a).cursor = CursorPointingHand;
  WindowSetCursorVisible(w, false);
  EXPECT_TRUE(N().cursorHidden);
  int sets = N().cursorSets;
  Hover(10, 10);  // the kind is remembered, not shown
  EXPECT_EQ(w->cursorKind, CursorPointingHand);
  EXPECT_EQ(N().cursorSets, sets);
  WindowSetCursorVisible(w, true);
  EXPECT_FALSE(N().cursorHidden);
  EXPECT_EQ(N().cursor, CursorPointingHand);
}

TEST_F(CursorTest, EachFrameUpdatesTheCursorUnderAStillPointer) {
  int a = Hit(1, Bounds{0, 0, 100, 100});
  H(a).cursor = CursorPointingHand;
  Hover(10, 10);
  ASSERT_EQ(N().cursor, CursorPointingHand);
  // No move follows, so the frame itself has to decide the cursor again at the last pointer
  // position.
  WindowDrawFrameHeadless(w, 800, 600);  // the new frame painted nothing under the pointer
  EXPECT_EQ(N().cursor, CursorDefault);
}

// --- Definition links ---

class LinkTest : public CursorTest {
 protected:
  void SetUp() override {
    CursorTest::SetUp();
    followed = EntityNewState<std::vector<int>>(app);
    input.screenBounds = Bounds{0, 0, 300, 40};
    input.hoverLink = true;
    input.linkBounds = Bounds{20, 10, 60, 16};
    input.linkStart = 0;  // the position under any point is 0 until the editing model lands
    input.linkEnd = 8;
    // The event is read as an int, the text position that was followed, and collected in the
    // entity so that tests can count the calls.
    input.onFollowDefinition = ListenerOf(followed.id, [](void* data, Ctx*, const void* event) {
      static_cast<std::vector<int>*>(data)->push_back(*static_cast<const int*>(event));
    });
    // The window keeps a pointer to the fixture's own input, which is a member and so outlives the
    // whole test body.
    w->paint.paintedInputs.Append(&input);
    int field = Hit(5, Bounds{0, 0, 300, 40});
    H(field).onHover = L("hover");
  }
  void TearDown() override {
    // A press may have focused the input. The blur needs the app and the window, so it comes
    // before the base teardown.
    if (w->focusedInput) InputBlur(w->focusedInput, app, w);
    CursorTest::TearDown();
  }
  std::vector<int>& Followed() { return *EntityGet(app, followed); }
  InputState input;
  Entity<std::vector<int>> followed;
};

TEST_F(LinkTest, HoveringTheLinkShowsThePointingHandAndNothingElseReacts) {
  // The point lies in the link (x 20 to 80, y 10 to 26) and also in field 5, which would become
  // the hovered element if the link did not take the move.
  Hover(30, 15);
  EXPECT_EQ(N().cursor, CursorPointingHand);
  EXPECT_EQ(w->ptr.hoveredId, 0);  // hover stays with what was under the pointer before
  Hover(200, 30);                  // off the link, over the field
  EXPECT_EQ(N().cursor, CursorDefault);
  EXPECT_EQ(w->ptr.hoveredId, 5);
}

TEST_F(LinkTest, OnlyAPlatformModifierClickFollowsTheLink) {
  Press(30, 15);
  Release(30, 15);
  EXPECT_TRUE(Followed().empty());
  // Time passes between the tries, so that presses at the same spot stay single clicks.
  Advance(1);
  Modifiers alt;
  // Ctrl together with Alt must not count as the platform modifier, though Ctrl alone does below.
  alt.ctrl = alt.alt = true;
  Press(30, 15, MouseLeft, alt);
  Release(30, 15);
  EXPECT_TRUE(Followed().empty());
  Advance(1);
  Modifiers ctrl;
  ctrl.ctrl = true;
  Press(30, 15, MouseLeft, ctrl);
  // Checked before any release: the link is followed on the press. Position 0 is inside the link's
  // range of 0 to 8.
  ASSERT_EQ(Followed().size(), 1u);
  EXPECT_EQ(Followed()[0], 0);
}

// --- Title-bar zoom ---

struct ZoomCase {
  const char* name;
  int id;  // the id of the rectangle under the press; 0 none
  bool transparentTitleBar;
  bool zoomOption;
  f32 y;
  int clicks;
  bool zoomed;
};

class TitleBarZoom : public RuntimeFixture {};

TEST_F(TitleBarZoom, ADoubleClickOnTheTitleBarZoomsWhenAllowed) {
  // Without a title-bar element, a transparent title bar zooms only near the top, with nothing
  // under the pointer: y 33 still counts and 34 does not.
  const ZoomCase cases[] = {
      {"title-bar element", kHitTitleBarId, false, true, 100, 2, true},
      {"single click", kHitTitleBarId, false, true, 100, 1, false},
      {"option off", kHitTitleBarId, false, false, 100, 2, false},
      {"transparent title bar, near the top", 0, true, true, 33, 2, true},
      {"transparent title bar, 34 points down", 0, true, true, 34, 2, false},
      {"ordinary window, near the top", 0, false, true, 10, 2, false},
      {"transparent title bar, over an element", 9, true, true, 10, 2, false},
  };
  for (const ZoomCase& c : cases) {
    SCOPED_TRACE(c.name);
    WinOpts opts;
    opts.transparentTitleBar = c.transparentTitleBar;
    opts.zoomFromTitleBar = c.zoomOption;
    // The options are given on opening, so each row needs a window of its own, which also carries
    // over no zoom from the row before.
    Window* w = WindowOpen(app, base::Str("zoom"), 800, 600, opts);
    ASSERT_NE(w, nullptr);
    // With id 0 the hit list stays empty and the press lands on no element.
    if (c.id != 0) {
      HitRect r{};
      r.bounds = Bounds{0, 0, 800, 600};
      r.id = c.id;
      r.parent = -1;
      w->paint.hits.Append(r);
    }
    for (int i = 0; i < c.clicks; i++) {
      // The clock is pinned and the spot is the same, so the second round counts as a double
      // click. The release reuses the count of its press.
      int count = WindowClickCount(w, 200, c.y, MouseLeft);
      PlatformInput down = InputMouseDown(MouseLeft, 200, c.y, Modifiers{}, count, false);
      WindowDispatchInput(w, &down);
      PlatformInput up = InputMouseUp(MouseLeft, 200, c.y, Modifiers{}, count);
      WindowDispatchInput(w, &up);
    }
    EXPECT_EQ(w->zoomed, c.zoomed);
    EXPECT_EQ(HeadlessNativeOf(w)->zoomed, c.zoomed);
    TestPinClock(TimeNow() + 1);  // no click of the next case counts with this one's
  }
}

}  // namespace
}  // namespace vorn
