// Text selection, hover, clicks and touch in the diff viewer's code, with pointer events
// injected into the headless frame loop and points taken from the runs the frame painted.

#include "vorn/data_view/diff_view_test_util.h"

#include "vorn/data_view/diff_view.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/text/window_selection.h"
#include "vorn/text_view/window_selection_text.h"

namespace vorn::component {
namespace {

using difftest::FileHead;
using difftest::Hunk;
using difftest::Std;

// At turns a side, a zero-based line and a column into a window point, read from the painted runs.
// Press, Move and Release run a frame after their event, so the next At sees the geometry that
// event led to. Tests that must not paint between two events call the TestSimulate functions
// directly.
class DiffSelectTest : public DiffViewTest {
 protected:
  // The painted run of a side's line.
  const DiffCodeRunGeometry* Run(DiffSide side, int line) {
    for (const DiffCodeRunGeometry& r : S()->code_runs) {
      if (r.side == side && r.line == line) return &r;
    }
    return nullptr;
  }
  // A point a quarter into display column `col` of a line's first run (a monospace face: equal
  // columns), nearer its left edge than its right, so a caret lands before the column.
  base::PointF At(DiffSide side, int line, float col) {
    const DiffCodeRunGeometry* r = Run(side, line);
    EXPECT_NE(r, nullptr);
    // ASSERT cannot be used in a function that returns a value, so the failure is recorded above
    // and a dummy point keeps the null run from being read.
    if (!r) return {0, 0};
    // An empty line has no length to divide by, so it gets a cell of 8. With an origin x of 100
    // and cells of 8, column 4 gives 100 + 4.25 * 8 = 134, nearer the boundary at 132 than the one
    // at 140.
    float cell = r->text.len > 0 ? r->size[0] / float(r->text.len) : 8;
    return {r->origin[0] + (col + 0.25f) * cell, r->origin[1] + r->size[1] / 2};
  }
  std::string Selected() {
    base::Str s = S()->SelectedText(arena_);
    return s.s ? std::string(s.s, size_t(s.len)) : "<none>";
  }
  void Press(base::PointF p, Modifiers m = {}, int count = 1) {
    TestSimulateMouseDown(w, p, MouseLeft, m, count);
    Frame();
  }
  // With held false the move is a hover; with held true it continues the drag that Press began.
  void Move(base::PointF p, bool held = true, Modifiers m = {}) {
    TestSimulateMouseMove(w, p, held, MouseLeft, m);
    Frame();
  }
  void Release(base::PointF p, int count = 1) {
    TestSimulateMouseUp(w, p, MouseLeft, Modifiers{}, count);
    Frame();
  }
  // Holds the strings that SelectedText and the copy calls return. The test framework builds a new
  // fixture for each test, so no arena is shared between tests.
  base::Arena* arena_ = base::ArenaNew();
  void TearDown() override {
    base::ArenaDelete(arena_);
    // This override hides the base's clean-up, which therefore has to be called here.
    DiffViewTest::TearDown();
  }
};

TEST_F(DiffSelectTest, AClickSetsAnEmptyRangeAndAShiftClickExtendsFromIt) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" abcdef"}));
  // Column 1 puts the caret before "b", and that offset stays the anchor: the shift click at
  // column 4 gives the range 1 to 4, "bcd".
  Click(At(DiffSide::Modified, 0, 1));
  EXPECT_EQ(S()->text_range[0], S()->text_range[1]);
  EXPECT_EQ(Selected(), "<none>");
  Modifiers shift;
  shift.shift = true;
  Click(At(DiffSide::Modified, 0, 4), shift);
  EXPECT_EQ(Selected(), "bcd");
}

TEST_F(DiffSelectTest, ADoubleClickSelectsAWordAndDraggingLeftAddsWholeWords) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" one two three"}));
  base::PointF two = At(DiffSide::Modified, 0, 5);
  // The first click of the pair runs without a frame; the second press carries a count of 2 and
  // stays down, so the move that follows is a drag by words.
  TestSimulateMouseDown(w, two, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, two, MouseLeft, Modifiers{}, 1);
  Press(two, {}, 2);
  EXPECT_EQ(Selected(), "two");
  // Column 1 is inside "one". The word first hit stays selected and the range grows to the start
  // of "one", not to the pointer.
  Move(At(DiffSide::Modified, 0, 1));
  EXPECT_EQ(Selected(), "one two");
  Release(At(DiffSide::Modified, 0, 1), 2);
  EXPECT_FALSE(S()->text_dragging);
}

TEST_F(DiffSelectTest, ATripleClickSelectsTheLineWithoutItsEnding) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" first line", " second"}));
  base::PointF p = At(DiffSide::Modified, 0, 3);
  // The click count comes with the event, so a single press with a count of 3 is enough and no
  // earlier clicks are needed.
  Press(p, {}, 3);
  Release(p, 3);
  EXPECT_EQ(Selected(), "first line");
}

TEST_F(DiffSelectTest, AShiftClickOnTheOtherSideStartsANewSelection) {
  S()->WithMode(DiffMode::Split);
  Open();
  Patch(FileHead("a.txt") + Hunk({"-left side", "+right side"}));
  Press(At(DiffSide::Original, 0, 0));
  Move(At(DiffSide::Original, 0, 4));
  Release(At(DiffSide::Original, 0, 4));
  EXPECT_EQ(Selected(), "left");
  Modifiers shift;
  shift.shift = true;
  // A range belongs to one side. The anchor on the original side cannot be extended to the
  // modified one, so the click moves text_side and leaves an empty range there.
  Click(At(DiffSide::Modified, 0, 2), shift);
  EXPECT_EQ(S()->text_side, DiffSide::Modified);
  EXPECT_EQ(Selected(), "<none>");
}

TEST_F(DiffSelectTest, DraggingPastTheBottomScrollsFasterFurtherOutAndStopsInside) {
  Open(600, 300);
  std::vector<std::string> lines;
  for (int i = 0; i < 200; i++) lines.push_back(" line " + std::to_string(i));
  // 200 lines in a window 300 high leave far more room than the three steps below use, so the end
  // of the list does not cut a step short.
  Patch(FileHead("a.txt") + Hunk(lines));
  Press(At(DiffSide::Modified, 2, 1));
  float bottom = S()->bounds[1] + S()->bounds[3];
  float x = At(DiffSide::Modified, 2, 1).x;
  struct Case {
    float y, step;
  } cases[] = {{bottom - 15, 12 + 52 * (1.0f / 96)}, {bottom - 16 + 96, 64}, {bottom + 200, 64}};
  for (const Case& c : cases) {
    // No frame is run here, so the change in offset measured below comes from the clock step
    // alone.
    TestSimulateMouseMove(w, {x, c.y}, true, MouseLeft, Modifiers{});
    EXPECT_NE(S()->scroll_timer, 0);
    float before = S()->scroll.offset;
    TestAdvanceClock(app, 16);
    EXPECT_NEAR(S()->scroll.offset - before, c.step, 0.01f) << c.y;
  }
  // Back inside the viewer the timer is dropped while the button is still held, and a longer clock
  // step must leave the offset exactly as it was.
  TestSimulateMouseMove(w, {x, S()->bounds[1] + S()->bounds[3] / 2}, true, MouseLeft, Modifiers{});
  EXPECT_EQ(S()->scroll_timer, 0);
  float still = S()->scroll.offset;
  TestAdvanceClock(app, 100);
  EXPECT_EQ(S()->scroll.offset, still);
  Release({x, S()->bounds[1] + 20});
}

TEST_F(DiffSelectTest, HoverReportsEachChangeShiftAgainAndNullOnTheGutter) {
  // The lambda needs a local to capture, as log is a member of the fixture.
  DvLog* l = &log;
  view->configure = [l](Diff* d) { d->OnTextHover(&DvLog::Hover, l); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" ab"}));
  Move(At(DiffSide::Modified, 0, 0), false);
  // Column 0.3 lands at 0.55 of the first cell, still character 0, so this move adds no report;
  // column 1 does.
  Move(At(DiffSide::Modified, 0, 0.3f), false);
  Move(At(DiffSide::Modified, 0, 1), false);
  EXPECT_EQ(log.Take(), "hover m1:0, hover m1:1");
  // Modifier changes reach the focused viewer.
  TestFocus(w, S()->focus_handle);
  Frame();
  Modifiers shift;
  shift.shift = true;
  // The pointer does not move: the last position is reported again because the modifiers changed.
  TestSimulateModifiersChange(w, shift);
  Frame();
  EXPECT_EQ(log.Take(), "hover m1:1 shift");
  TestSimulateModifiersChange(w, Modifiers{});
  Frame();
  // Drops the report for the released shift, so the next check sees the gutter move alone.
  log.Take();
  Move(Centre(Find("modified-line-number")), false);
  EXPECT_EQ(log.Take(), "hover none");
}

TEST_F(DiffSelectTest, AClickThatMovedIsNoClickAndAHandledTextClickHidesTheLineClick) {
  DvLog* l = &log;
  view->configure = [l](Diff* d) { d->OnTextClick(&DvLog::TextClick, l)->OnLineClick(&DvLog::LineClick, l); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" abc"}));
  base::PointF p = At(DiffSide::Modified, 0, 1);
  TestSimulateMouseDown(w, p, MouseLeft, Modifiers{}, 1);
  // Press and release are 5 apart in x, too far to count as a click, so neither handler may run.
  TestSimulateMouseUp(w, {p.x + 5, p.y}, MouseLeft, Modifiers{}, 1);
  Frame();
  EXPECT_EQ(log.Take(), "");
  Click(p);
  EXPECT_EQ(log.Take(), "text m1:1, line m1");
  // A true result from the text handler means the click was handled and the line handler is
  // skipped; before this both ran, text first.
  log.text_click_result = true;
  Click(p);
  EXPECT_EQ(log.Take(), "text m1:1");
}

TEST_F(DiffSelectTest, AKeyboardClickReportsTheLineOnly) {
  DvLog* l = &log;
  view->configure = [l](Diff* d) { d->OnTextClick(&DvLog::TextClick, l)->OnLineClick(&DvLog::LineClick, l); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" abc"}));
  El* code = Find("text");
  ASSERT_NE(code, nullptr);
  ASSERT_NE(code->events, nullptr);
  // The event is built by hand and sent with the argument the painted element registered, so the
  // handler finds its line as it would for a real click. A keyboard click has no place in the
  // text, so the text handler stays silent despite the coordinates.
  ClickEvent e{};
  e.x = 1;
  e.y = 1;
  e.keyboard = true;
  e.clickCount = 1;
  OnDiffTextClick(S(), &ctx, &e, code->events->onClick.arg);
  EXPECT_EQ(log.Take(), "line m1");
}

TEST_F(DiffSelectTest, ALongPressSelectsAWordAndNothingPastTheLineEnd) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" alpha beta"}));
  const DiffCodeRunGeometry* r = Run(DiffSide::Modified, 0);
  ASSERT_NE(r, nullptr);
  // The miss comes first, while nothing is selected, so a false text_selected below cannot be the
  // result of an earlier selection being cleared.
  base::PointF past{r->origin[0] + r->size[0] + 30, r->origin[1] + r->size[1] / 2};
  Simulate(w, InputLongPress(TouchBegan, past, past));
  Frame();
  EXPECT_FALSE(S()->text_selected);
  base::PointF beta = At(DiffSide::Modified, 0, 7);
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  EXPECT_EQ(Selected(), "beta");
  ASSERT_NE(w->selection, nullptr);
  EXPECT_TRUE(w->selection->hasTouchSource);
  TouchSelectionSnapshot snap;
  ASSERT_TRUE(DiffTouchSnapshot(S(), w, &snap));
  EXPECT_TRUE(snap.start_visible);
  EXPECT_TRUE(snap.end_visible);
  EXPECT_LT(snap.start_handle.x, snap.end_handle.x);
  EXPECT_EQ(Std(CopyDiffTouch(S(), arena_)), "beta");
  ClearDiffTouch(S(), w);
  EXPECT_FALSE(S()->text_selected);
  // Clearing resets the anchor run to -1 too, and afterwards the copy is null and the snapshot
  // call returns false.
  EXPECT_EQ(S()->text_anchor_run, -1);
  EXPECT_EQ(CopyDiffTouch(S(), arena_).s, nullptr);
  EXPECT_FALSE(DiffTouchSnapshot(S(), w, &snap));
}

// Registered by a long press, the viewer answers the window's copy with its own text.
TEST_F(DiffSelectTest, TheWindowsCopyTakesATouchSelectionsText) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" alpha beta gamma"}));
  base::PointF beta = At(DiffSide::Modified, 0, 7);
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  ASSERT_EQ(Selected(), "beta");
  char buf[64] = {};
  int n = WindowSelectionText(w, buf, int(sizeof buf));
  // The returned length can be zero or less when there is nothing to copy; it is clamped before
  // the cast, as a negative value would become a huge size.
  EXPECT_EQ(std::string(buf, size_t(n > 0 ? n : 0)), "beta");
  ClearDiffTouch(S(), w);
  EXPECT_LE(WindowSelectionText(w, buf, int(sizeof buf)), 0);
}

// The viewer's touch selection lives as long as the window's selection it owns: a new long press
// replaces it (its own clear of the window selection comes first), and a press that the window
// selection takes ends it, handles, text and all.
TEST_F(DiffSelectTest, TheWindowsClearEndsATouchSelection) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" alpha beta gamma"}));
  base::PointF beta = At(DiffSide::Modified, 0, 7);
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  ASSERT_EQ(Selected(), "beta");
  base::PointF gamma = At(DiffSide::Modified, 0, 12);
  Simulate(w, InputLongPress(TouchBegan, gamma, gamma));
  Frame();
  EXPECT_EQ(Selected(), "gamma");
  ASSERT_NE(w->selection, nullptr);
  EXPECT_TRUE(w->selection->hasTouchSource);
  WindowSelectionPress(w, 1, 1, 1, false);  // as dispatch hands on a press no element takes
  Frame();
  EXPECT_EQ(Selected(), "<none>");
  // The window's selection object stays; what ends is its touch source, and with it the snapshot
  // and the text to copy.
  EXPECT_FALSE(w->selection->hasTouchSource);
  TouchSelectionSnapshot snap;
  EXPECT_FALSE(WindowSelectionTouchSnapshot(w, &snap));
  char buf[64] = {};
  EXPECT_LE(WindowSelectionText(w, buf, int(sizeof buf)), 0);
}

// The viewer's touch selection lasts while the viewer is painted: the first frame without it lets
// the window selection go, and with it the viewer's word, which no copy takes any more.
TEST_F(DiffSelectTest, AViewerNoLongerPaintedLetsGoOfItsTouchSelection) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" alpha beta gamma"}));
  base::PointF beta = At(DiffSide::Modified, 0, 7);
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  // The finger is lifted and two more frames are painted, so the selection is shown to last
  // without a touch before the viewer is hidden.
  Simulate(w, InputLongPress(TouchEnded, beta, beta));
  Frame();
  Frame();
  ASSERT_EQ(Selected(), "beta");
  EXPECT_TRUE(w->selection->hasTouchSource);  // painted in every frame so far
  view->hidden = true;
  Frame();
  EXPECT_FALSE(w->selection->hasTouchSource);
  EXPECT_EQ(Selected(), "<none>");
  char buf[64] = {};
  EXPECT_LE(WindowSelectionText(w, buf, int(sizeof buf)), 0);
}

TEST_F(DiffSelectTest, RunBoundsAreTheCodeViewportOfTheSideAndLine) {
  S()->WithMode(DiffMode::Split);
  Open(600, 300);
  Patch(FileHead("a.txt") + Hunk({"-" + std::string(200, 'x'), "+" + std::string(200, 'y'), " last"}));
  std::vector<El*> viewports = All("modified-code");
  ASSERT_EQ(viewports.size(), 2u);
  Bounds b{};
  ASSERT_TRUE(DiffRunBounds(w, DiffSide::Modified, 0, &b));
  EXPECT_FLOAT_EQ(b.x, viewports[0]->bounds.x);
  EXPECT_FLOAT_EQ(b.w, viewports[0]->bounds.w);  // the clipping viewport, not the wider code
  // Each side gets half of 600, and the gutter takes some of that, so the viewport is narrower
  // than 300.
  EXPECT_LT(b.w, 300);
  EXPECT_FALSE(DiffRunBounds(w, DiffSide::Modified, 7, &b));
}

TEST_F(DiffSelectTest, DraggingTheStartHandlePastTheEndSwapsTheEnds) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" alpha beta gamma"}));
  base::PointF beta = At(DiffSide::Modified, 0, 7);
  Simulate(w, InputLongPress(TouchBegan, beta, beta));
  Frame();
  ASSERT_EQ(Selected(), "beta");
  // Handle 0 is the start. "beta" is 6 to 10; moving its start to 12 passes the end, so 10 becomes
  // the fixed start and the range is 10 to 12, the space and the "g". The result tells the caller
  // which handle the finger holds from now on.
  int end = ExtendDiffTouch(S(), w, 0, At(DiffSide::Modified, 0, 12));
  EXPECT_EQ(end, 1);  // the dragged handle is the end now: from the old end to the point
  EXPECT_EQ(Selected(), " g");
}

TEST_F(DiffSelectTest, ACharacterInsideAnExpandedTabIsTheTab) {
  DvLog* l = &log;
  view->configure = [l](Diff* d) { d->OnTextHover(&DvLog::Hover, l); };
  Open();
  Patch(FileHead("a.txt") + Hunk({" a\tb"}));
  // The tab fills columns 1 to 3 and "b" stands at 4, so column 2 is character 1 and column 4 is
  // character 2.
  Move(At(DiffSide::Modified, 0, 2), false);
  EXPECT_EQ(log.Take(), "hover m1:1");
  Move(At(DiffSide::Modified, 0, 4), false);
  EXPECT_EQ(log.Take(), "hover m1:2");
}

TEST_F(DiffSelectTest, CopyPutsTheSelectedTextOnTheClipboard) {
  Open();
  Patch(FileHead("a.txt") + Hunk({" abcd"}));
  Press(At(DiffSide::Modified, 0, 1));
  // Column 2.6 lands at 2.85, nearer boundary 3 than 2, so the range is 1 to 3.
  Move(At(DiffSide::Modified, 0, 2.6f));
  Release(At(DiffSide::Modified, 0, 2.6f));
  ASSERT_EQ(Selected(), "bc");
  // The test never sets the focus itself: the press on the code is enough for the viewer to
  // receive the keystroke.
  ASSERT_TRUE(PressKeystroke(w, base::Str("ctrl-c")));
  Frame();
  EXPECT_EQ(Std(TestReadFromClipboard(arena_)), "bc");
}

}  // namespace
}  // namespace vorn::component
