// The touch selection of a field on a headless window: handles only for the selection they were
// shown for, a handle drag that never empties the selection and autoscrolls near the edges, long
// presses on a word and on whitespace, and the accessibility value hooks with their 1 MiB limit.

#include <gtest/gtest.h>

#include <string>

#include "input_window_fixture.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/touch.h"
#include "vorn/text/input_accessibility.h"

namespace vorn {
namespace {

struct Touch : WindowFixture {
  void SetUp() override {
    WindowFixture::SetUp();
    s.lineHeight = 16;
    s.screenBounds = Bounds{10, 20, 200, 100};
    s.textBounds = Bounds{10, 20, 200, 100};  // its text starts at the view's corner
    s.visibleTop = 20;
    s.visibleHeight = 100;
  }
  void ShowHandles(Selection r) {
    s.selection = r;
    s.touchHandlesShown = true;
    s.touchRange = r;
  }
  bool LongPress(u8 phase, base::PointF start, base::PointF current) {
    LongPressEvent e{phase, start, current, Bounds{}};
    return InputOnLongPress(&s, app, w, e);
  }
};

TEST_F(Touch, HandlesBelongToTheSelectionTheyWereShownFor) {
  SetMarked(&s, "[hello] world");
  TouchSelectionSnapshot snap;
  EXPECT_FALSE(InputTouchSelection(&s, w, &snap));
  ShowHandles(Selection{0, 5});
  ASSERT_TRUE(InputTouchSelection(&s, w, &snap));
  // Nothing was painted: the start handle sits just above the view, the end handle at its bottom.
  EXPECT_EQ(snap.start_handle.x, 10);
  EXPECT_EQ(snap.start_handle.y, 20 - 16);
  EXPECT_EQ(snap.end_handle.y, 120);
  EXPECT_FALSE(snap.start_visible) << "its bottom only touches the view's top";
  EXPECT_FALSE(snap.end_visible);
  EXPECT_FALSE(InputTouchSelection(&s, nullptr, &snap));
  s.selection = Selection{0, 4};
  EXPECT_FALSE(InputTouchSelection(&s, w, &snap)) << "another selection hides them";
}

TEST_F(Touch, AnEdgeDragNeverEmptiesTheSelection) {
  s.mode = InputMultiLine;
  SetMarked(&s, "[hello] world");
  ShowHandles(Selection{0, 5});
  InputBeginEdgeDrag(&s, app, w, SelectionEnd, base::PointF{60, 60});
  EXPECT_TRUE(s.touchDragging);
  EXPECT_FALSE(s.touchMenuOpen);
  // A point left of and above the text answers offset 0: the end would meet the start.
  InputUpdateEdgeDrag(&s, app, w, base::PointF{0, 0});
  EXPECT_EQ(Marked(s), "[hello] world");
  InputEndEdgeDrag(&s, app, w);
  EXPECT_FALSE(s.touchDragging);
  EXPECT_TRUE(s.touchMenuOpen) << "the edit menu comes back";
  EXPECT_FALSE(s.autoscrollRunning);
}

TEST_F(Touch, DraggingTheStartHandleMovesTheStart) {
  s.mode = InputMultiLine;
  SetMarked(&s, "hello [world]");
  ShowHandles(Selection{6, 11});
  InputBeginEdgeDrag(&s, app, w, SelectionStart, base::PointF{0, 0});
  InputUpdateEdgeDrag(&s, app, w, base::PointF{0, 0});
  EXPECT_EQ(Marked(s), "]hello world[") << "the start went to offset 0, the end stayed";
  EXPECT_EQ(s.touchRange.start, 0);
  EXPECT_EQ(s.touchRange.end, 11);
}

TEST_F(Touch, AutoscrollSpeedRampsOverNinetySixPoints) {
  s.mode = InputMultiLine;
  const f32 bottom = 120;
  EXPECT_FLOAT_EQ(InputAutoscrollSpeed(&s, bottom + 48), 12 + 52 * (64.0f / 96));
  EXPECT_FLOAT_EQ(InputAutoscrollSpeed(&s, bottom + 500), 64);
  EXPECT_FLOAT_EQ(InputAutoscrollSpeed(&s, 20 + 16 - 48), -(12 + 52 * (48.0f / 96)));
  EXPECT_EQ(InputAutoscrollSpeed(&s, 70), 0);
  // Through a drag: the handle's centre, not the finger, is what counts.
  SetMarked(&s, "[hello] world");
  ShowHandles(Selection{0, 5});
  InputBeginEdgeDrag(&s, app, w, SelectionEnd, base::PointF{10, 128});  // centre of the end handle
  InputUpdateEdgeDrag(&s, app, w, base::PointF{10, bottom + 48});
  EXPECT_TRUE(s.autoscrollRunning);
  EXPECT_FLOAT_EQ(s.autoscrollSpeed, 12 + 52 * (64.0f / 96));
  s.mode = InputSingleLine;
  EXPECT_EQ(InputAutoscrollSpeed(&s, bottom + 48), 0) << "a single-line field does not autoscroll";
}

TEST_F(Touch, ALongPressOnAWordSelectsIt) {
  SetMarked(&s, "hello world|");
  EXPECT_TRUE(LongPress(TouchBegan, {5, 5}, {5, 5}));
  EXPECT_EQ(Marked(s), "[hello] world");
  EXPECT_TRUE(s.wordAnchorActive);
  EXPECT_TRUE(s.touchHandlesShown);
  EXPECT_TRUE(s.focused) << "the press focused the field";
  EXPECT_TRUE(BaseGlobalStateOf(app)->longPress);
  EXPECT_TRUE(LongPress(TouchMoved, {5, 5}, {9, 5}));
  EXPECT_EQ(Marked(s), "[hello] world") << "moving keeps the word selected";
  EXPECT_TRUE(LongPress(TouchEnded, {5, 5}, {9, 5}));
  EXPECT_FALSE(s.wordAnchorActive);
  EXPECT_TRUE(s.touchMenuOpen);
}

TEST_F(Touch, ALongPressOnWhitespacePlacesACaret) {
  SetMarked(&s, "  hello|");
  EXPECT_TRUE(LongPress(TouchBegan, {5, 5}, {5, 5}));
  EXPECT_EQ(Marked(s), "|  hello");
  EXPECT_FALSE(s.wordAnchorActive);
}

TEST_F(Touch, ALongPressSelectsAllOfAPasswordAndNothingWhenDisabled) {
  s.masked = 1;
  SetMarked(&s, "se cret|");
  EXPECT_TRUE(LongPress(TouchBegan, {5, 5}, {5, 5}));
  EXPECT_EQ(Marked(s), "[se cret]");
  s.disabled = true;
  SetMarked(&s, "abc|");
  EXPECT_FALSE(LongPress(TouchBegan, {5, 5}, {5, 5}));
  EXPECT_EQ(Marked(s), "abc|");
  EXPECT_FALSE(InputOnLongPress(&s, app, nullptr, LongPressEvent{TouchBegan, {}, {}, {}}));
}

TEST_F(Touch, AccessibilityRefusesTwoMebibytesOfMultiLineText) {
  std::string big(2 << 20, 'x');
  s.mode = InputMultiLine;
  InputSetValue(&s, TS(big));
  EXPECT_FALSE(InputExposesFullAccessibilityText(&s));
  base::Str v("small");
  EXPECT_FALSE(InputAccessibilitySetValue(&s, app, w, &v));
  EXPECT_EQ(s.text.len, int(big.size()));
  InputState line;
  InputSetValue(&line, TS(big));
  EXPECT_TRUE(InputExposesFullAccessibilityText(&line)) << "a single-line field always";
  EXPECT_TRUE(InputAccessibilitySetValue(&line, app, w, &v));
  EXPECT_EQ(Marked(line), "small|");
  InputSetValue(&s, TS("a\nb"));
  EXPECT_TRUE(InputExposesFullAccessibilityText(&s));
  EXPECT_TRUE(InputAccessibilitySetValue(&s, app, w, &v));
  EXPECT_EQ(Marked(s), "|small") << "a multi-line field gets the caret at 0";
  EXPECT_FALSE(InputExposesFullAccessibilityText(nullptr));
}

}  // namespace
}  // namespace vorn
