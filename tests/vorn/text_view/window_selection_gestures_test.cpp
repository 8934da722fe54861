// Pointer gestures of the window text selection over selectable paragraphs in a headless window:
// a press between paragraphs leaves a caret at the nearest text, double and triple clicks select
// the word and the line, a shift-press after a double click extends by whole words, a unit drag
// back into the first word keeps exactly it, a double tap right after a touch press selects
// without starting a drag, a touch handle drag moves its own end, a drag that began in a clipping
// area stays in its text, and a drag past the edge of that area autoscrolls at the speed of its
// distance and stops once nothing moves.

#include "selection_page.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/touch.h"

namespace vorn {
namespace {

using GestureTest = SelectionPageTest;

TEST_F(GestureTest, MultiClicksSelectTheWordOrTheLineAndDragsCrossParagraphs) {
  Open();
  El* p0 = P()->paragraphs[0];
  El* p1 = P()->paragraphs[1];
  struct Case {
    int clicks;
    int start, end;  // the range pressed in the first paragraph
    const char* selected;
  } cases[] = {
      {2, 6, 10, "beta"},
      {2, 0, 5, "alpha"},
      {3, 6, 10, "alpha beta gamma"},
  };
  for (const Case& c : cases) {
    Down(Mid(p0, c.start, c.end), c.clicks);
    Up(Mid(p0, c.start, c.end), c.clicks);
    EXPECT_EQ(Selected(), c.selected) << c.clicks << " clicks at " << c.start;
    EXPECT_TRUE(WindowSelectionHas(w));
    EXPECT_TRUE(S()->ends.startIndex >= 0 && S()->ends.endIndex >= 0);  // painting gets the range
  }
  // A drag from the start of "beta" to the end of "epsilon" crosses into the second paragraph.
  Down(Edge(p0, 6, 7, false));
  Move(Mid(p1, 3, 4));
  Move(Edge(p1, 12, 13, true));
  Up(Edge(p1, 12, 13, true));
  EXPECT_EQ(Selected(), "beta gamma\ndelta epsilon");
  EXPECT_FALSE(S()->selecting);
  EXPECT_EQ(w->paint.winSelStart, 6);  // the next frame paints exactly that range
}

TEST_F(GestureTest, APressBetweenParagraphsLeavesACaretAtTheNearestText) {
  Open();
  Bounds a = P()->paragraphs[0]->bounds, b = P()->paragraphs[1]->bounds;
  f32 gapY = (a.y + a.h + b.y) / 2;
  Down(base::PointF{a.x + 2, gapY});
  WindowSelection* s = S();
  ASSERT_NE(s, nullptr);
  EXPECT_GE(s->anchor, 0);
  EXPECT_EQ(s->anchor, s->focus);
  EXPECT_FALSE(s->hasText);  // nothing is painted for a caret beside the text
  EXPECT_TRUE(s->selecting);
  // Dragging onto text from there selects.
  Move(Edge(P()->paragraphs[1], 5, 6, true));
  Up(Edge(P()->paragraphs[1], 5, 6, true));
  EXPECT_TRUE(s->hasText);
  EXPECT_FALSE(Selected().empty());
  // A press far from any text of a window without selectable text clears.
  P()->texts[0] = P()->texts[1] = "";
  TestDraw(w);
  Down(base::PointF{200, 300});
  EXPECT_EQ(s->anchor, -1);
  EXPECT_FALSE(WindowSelectionHas(w));
}

TEST_F(GestureTest, AfterADoubleClickShiftPressesAndDragsExtendByWholeWords) {
  Open();
  El* p0 = P()->paragraphs[0];
  El* p1 = P()->paragraphs[1];
  Down(Mid(p0, 6, 10), 2);
  Up(Mid(p0, 6, 10), 2);
  // Shift-press in the middle of "epsilon": the whole word joins.
  Down(Mid(p1, 8, 9), 1, true);
  Up(Mid(p1, 8, 9));
  EXPECT_EQ(Selected(), "beta gamma\ndelta epsilon");
  // And backwards, from the first word selected: the earlier word is taken whole.
  Down(Mid(p0, 6, 10), 2);
  Move(Mid(p0, 12, 13));
  EXPECT_EQ(Selected(), "beta gamma");
  Move(Mid(p0, 1, 2));
  EXPECT_EQ(Selected(), "alpha beta");
  // Back inside the word first selected: exactly that word.
  Move(Mid(p0, 7, 8));
  EXPECT_EQ(Selected(), "beta");
  Up(Mid(p0, 7, 8));
  EXPECT_EQ(Selected(), "beta");
}

TEST_F(GestureTest, ADoubleTapSoonAfterATouchPressSelectsWithoutDragging) {
  Open();
  base::PointF at = Mid(P()->paragraphs[0], 11, 16);
  BaseNoteTouch(app);
  WindowSelectionPress(w, at.x, at.y, 2, false);
  EXPECT_EQ(Selected(), "gamma");
  EXPECT_FALSE(S()->selecting);
  EXPECT_FALSE(S()->unitExtension);
  // More than a second later a double click starts a word drag again.
  TestAdvanceClock(app, 1100);
  WindowSelectionPress(w, at.x, at.y, 2, false);
  EXPECT_TRUE(S()->selecting);
  EXPECT_TRUE(S()->unitExtension);
}

// A handle drag moves the end whose handle is held: the start handle of a word a long press
// selected moves its start, and the end handle dragged next moves its end.
TEST_F(GestureTest, DraggingATouchHandleMovesItsOwnEnd) {
  Open();
  El* p0 = P()->paragraphs[0];
  El* p1 = P()->paragraphs[1];
  base::PointF word = Mid(p0, 11, 16);
  BaseNoteTouch(app);
  ASSERT_TRUE(WindowSelectionLongPressStart(w, word.x, word.y));
  ASSERT_EQ(Selected(), "gamma");
  ASSERT_FALSE(S()->unitExtension);
  base::PointF to = Edge(p0, 6, 7, false);
  WindowSelectionBeginTouchEdgeDrag(w, SelectionStart, Bounds{to.x, to.y, 0, 16}, to);
  WindowSelectionDrag(w, to.x, to.y);
  EXPECT_EQ(Selected(), "beta gamma");
  WindowSelectionRelease(w);
  base::PointF end = Edge(p1, 4, 5, true);
  WindowSelectionBeginTouchEdgeDrag(w, SelectionEnd, Bounds{end.x, end.y, 0, 16}, end);
  WindowSelectionDrag(w, end.x, end.y);
  EXPECT_EQ(Selected(), "beta gamma\ndelta");
  WindowSelectionRelease(w);
}

TEST_F(GestureTest, PressesInsideAKeptAreaOrOnSuppressedTextChangeNothingOrClear) {
  Open();
  El* p0 = P()->paragraphs[0];
  Down(Mid(p0, 6, 10), 2);
  Up(Mid(p0, 6, 10), 2);
  ASSERT_EQ(Selected(), "beta");
  WindowSelectionRegisterTouchUi(w, Bounds{0, 0, 420, 400});
  WindowSelectionPress(w, Mid(p0, 1, 2).x, Mid(p0, 1, 2).y, 1, false);
  EXPECT_EQ(Selected(), "beta");
  S()->touchUiRegistered = false;
  BaseSuppressTextSelection(app);
  WindowSelectionPress(w, Mid(p0, 1, 2).x, Mid(p0, 1, 2).y, 2, false);
  EXPECT_FALSE(WindowSelectionHas(w));
  EXPECT_EQ(S()->anchor, -1);
}

TEST_F(GestureTest, ADragThatBeganInAClippingAreaStaysInItsText) {
  Open(true);
  El* line = P()->lines[1];
  Down(Edge(line, 0, 1, false));
  ASSERT_TRUE(S()->clipToBounds);
  // Onto the paragraph after the area: the focus stays on the area's text.
  Move(Mid(P()->after, 4, 5));
  Up(Mid(P()->after, 4, 5));
  std::string text = Selected();
  EXPECT_EQ(text.find("outside"), std::string::npos) << text;
  EXPECT_NE(text.find("line 2 word"), std::string::npos) << text;
  EXPECT_GE(S()->focus, 0);
  int afterStart = -1;
  for (const TextHit& h : w->paint.textHits)
    if (h.text.len > 0 && std::string(h.text.s, h.text.len) == "outside the area") afterStart = h.textStart;
  EXPECT_LT(S()->focus, afterStart);
}

TEST_F(GestureTest, DraggingPastTheAreaAutoscrollsByDistanceUntilNothingMoves) {
  Open(true);
  P()->areaOffset = 40;  // lines are cut off above and below the area
  TestDraw(w);
  Bounds area = P()->areaEl->bounds;
  base::PointF start = Mid(P()->lines[5], 0, 4);
  ASSERT_GT(start.y, area.y);
  Down(start);
  struct Case {
    f32 y;
    f32 speed;
  } cases[] = {
      {area.y - 20, -31.5f},                        // 36 points into the ramp of the top zone
      {area.y - 200, -64},                          // past the ramp
      {area.y + area.h + 200, 64},                  // below
      {area.y + area.h - 16 + 48, 12 + 52 * 0.5f},  // half way along the ramp of the bottom zone
  };
  for (const Case& c : cases) {
    WindowSelectionDrag(w, start.x, c.y);
    EXPECT_FLOAT_EQ(S()->autoscrollSpeed, c.speed) << c.y;
    EXPECT_TRUE(S()->autoscrollRunning);
    EXPECT_TRUE(S()->autoscrollTargetValid);
    EXPECT_LE(S()->autoscrollTarget.y, area.y + area.h - 1);
  }
  // Inside the area, away from its edges: no autoscroll.
  WindowSelectionDrag(w, start.x, area.y + area.h / 2);
  EXPECT_FALSE(S()->autoscrollRunning);
  // Below it again: the steps scroll the area and the focus follows onto the text they bring in.
  WindowSelectionDrag(w, start.x, area.y + area.h + 200);
  int focusBefore = S()->focus;
  for (int i = 0; i < 8; i++) TestAdvanceClock(app, 20);
  EXPECT_GT(P()->areaOffset, 40);
  EXPECT_GT(S()->focus, focusBefore);
}

TEST_F(GestureTest, AutoscrollStopsOnTheThirdStepThatMovesNothing) {
  P()->areaScrolls = false;  // clipped only: a wheel moves nothing
  Open(true);
  Bounds area = P()->areaEl->bounds;
  base::PointF start = Mid(P()->lines[2], 0, 4);
  Down(start);
  WindowSelectionDrag(w, start.x, area.y + area.h + 30);
  ASSERT_TRUE(S()->autoscrollRunning);
  for (int step = 1; step <= 3; step++) {
    EXPECT_TRUE(S()->autoscrollRunning) << step;
    WindowSelectionAutoScrollTick(w);
    TestDraw(w);
  }
  EXPECT_FALSE(S()->autoscrollRunning);
}

}  // namespace
}  // namespace vorn
