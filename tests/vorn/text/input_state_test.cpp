// The editor state record: a fresh state, accessors and setters, the text-input configuration,
// destruction of a focused state, the version-keyed line-start table (kept current across
// edits), the y of an offset, folds after an edit, and the numeric clamp on blur.

#include "vorn/text/input_state.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "input_test_util.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// Runs the editor state without a real screen: most tests pass null for the app and window and
// check the state's own fields after each call. The tests that count invalidations or follow focus
// open a headless window instead, since those results live on the window. The line table is
// checked against a full rescan of the text, and the fold and blur tests check what an edit or a
// loss of focus leaves behind.
TEST(InputState, FreshStateDefaults) {
  InputState s;
  EXPECT_EQ(InputValue(&s).len, 0);
  EXPECT_STREQ(InputCStr(&s), "");
  EXPECT_STREQ(InputCStr(nullptr), "");
  EXPECT_EQ(InputModeOf(&s), InputSingleLine);
  EXPECT_TRUE(s.autoClose && s.smartIndent && s.layoutMode.lineNumbers && s.eventsEnabled);
  EXPECT_EQ(s.preferredColumn, -1);
  EXPECT_EQ(s.version, 0u);
  // An empty text has one row, so row 3 lies past the end and gives the text length, 0.
  EXPECT_EQ(InputLineStartOffset(&s, 3), 0);
}

TEST(InputState, TextInputConfiguration) {
  InputState s;
  // With no action set, the top byte follows the mode: 2 for a single line, 1 for multiple lines,
  // and 2 again once Enter submits.
  EXPECT_EQ(InputTextInputConfiguration(&s) >> 24, 2u);
  s.mode = InputMultiLine;
  EXPECT_EQ(InputTextInputConfiguration(&s) >> 24, 1u);
  s.submitOnEnter = 1;
  EXPECT_EQ(InputTextInputConfiguration(&s) >> 24, 2u);
  InputSetAutocorrect(&s, true);
  InputSetAutocapitalize(&s, 3);
  InputSetInputAction(&s, 7);
  // The explicit action 7 replaces the mode's 2 in the top byte, and the autocapitalize value 3
  // sits in bits 8 to 15.
  EXPECT_EQ(InputTextInputConfiguration(&s), 0x07010301u);
}

TEST(InputState, SettersInvalidateOnlyOnChange) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  ASSERT_TRUE(w);
  InputState s;
  // The counter is cumulative, so the checks compare against this baseline rather than zero.
  u64 before = w->invalidations;
  InputSetAutoClose(&s, true, app, w);  // unchanged
  EXPECT_EQ(w->invalidations, before);
  InputSetAutoClose(&s, false, app, w);
  EXPECT_EQ(w->invalidations, before + 1);
  InputSetLineNumber(&s, false, app, w);  // not a code editor view: stores nothing, still invalidates
  EXPECT_EQ(s.layoutMode.lineNumbers, 1);
  EXPECT_EQ(w->invalidations, before + 2);
  s.layoutMode.kind = LayoutModeCodeEditor;
  InputSetLineNumber(&s, false, app, w);
  EXPECT_EQ(s.layoutMode.lineNumbers, 0);
  InputSetPlaceholder(&s, TS("type here"));
  EXPECT_STREQ(s.placeholder.s, "type here");
  // An empty Str leaves placeholder.s null, not an empty string, so code that reads it must expect
  // null.
  InputSetPlaceholder(&s, base::Str());
  EXPECT_FALSE(s.placeholder.s);
  AppFree(app);
}

TEST(InputState, DestroyingTheFocusedStateLeavesNoDanglingPointer) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 100, 100, 1);
  {
    InputState s;
    InputFocus(&s, app, w);
    EXPECT_EQ(w->focusedInput, &s);
    // Set by hand so that the destructor has both window pointers to clear, whatever focusing does
    // with this one.
    w->editingInput = &s;
  }
  EXPECT_EQ(w->focusedInput, nullptr);
  EXPECT_EQ(w->editingInput, nullptr);
  AppFree(app);
}

TEST(InputState, LineStartsFollowEveryEdit) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("ab\ncd\n\nef"));
  InputLineStartsTable t = InputLineStarts(&s);
  ASSERT_EQ(t.count, 4);
  EXPECT_EQ(t.starts[3], 7);
  EXPECT_EQ(InputLineStartOffset(&s, 2), 6);
  // A row past the last one gives the text length, 9, not the start of the last row, which is 7.
  EXPECT_EQ(InputLineStartOffset(&s, 9), 9);
  // The seed is fixed, so a failing edit comes back at the same i on every run.
  std::mt19937 rng(3);
  for (int i = 0; i < 400; i++) {
    // The + 1 lets an edit touch the very end of the text and keeps the modulo valid when the text
    // is empty.
    int a = int(rng() % (s.text.len + 1)), b = int(rng() % (s.text.len + 1));
    const char* texts[] = {"", "x", "\n", "1\n2\n", "\n\n"};
    Selection r{std::min(a, b), std::max(a, b)};
    InputReplaceTextInRange(&s, nullptr, nullptr, &r, TS(texts[rng() % 5]));
    InputLineStartsTable got = InputLineStarts(&s);
    // The expected table is rebuilt from the whole text: 0, then the offset after each newline. A
    // wrong update therefore fails at the edit that caused it.
    std::vector<int> want = {0};
    for (int k = 0; k < s.text.len; k++) {
      if (s.text.els[k] == '\n') want.push_back(k + 1);
    }
    ASSERT_EQ(std::vector<int>(got.starts, got.starts + got.count), want) << i;
    int off = int(rng() % (s.text.len + 1));
    ASSERT_EQ(InputOffsetDisplayY(&s, off, 10), 10.0 * RopeOffsetToPoint(InputValue(&s), off).row);
  }
}

TEST(InputState, LineStartsOfSmallTexts) {
  struct Case {
    const char* text;
    // A trailing newline opens an empty last row, so "a\n" has a start at 2, which is also its
    // length.
    std::vector<int> want;
  } cases[] = {{"", {0}}, {"a\nb", {0, 2}}, {"a\n", {0, 2}}, {"\n\n", {0, 1, 2}}};
  for (const Case& c : cases) {
    InputState s;
    s.mode = InputMultiLine;
    InputSetValue(&s, TS(c.text));
    InputLineStartsTable t = InputLineStarts(&s);
    EXPECT_EQ(std::vector<int>(t.starts, t.starts + t.count), c.want) << c.text;
    // Appending "\nz" adds exactly one row, which starts at the z. For "a\n" the text becomes
    // "a\n\nz" with starts 0, 2 and 3, and 3 is its length minus 1.
    Selection end{s.text.len, s.text.len};
    InputReplaceTextInRange(&s, nullptr, nullptr, &end, TS("\nz"));
    t = InputLineStarts(&s);
    ASSERT_EQ(t.count, int(c.want.size()) + 1) << c.text;
    EXPECT_EQ(t.starts[t.count - 1], s.text.len - 1);
  }
}

TEST(FoldMap, RangesPastAnEditShiftAndTouchedOnesOpen) {
  FoldMap map;
  FoldMapAdjustForEdit(&map, 0, 0, 5);  // nothing folded: nothing changes
  EXPECT_FALSE(map.dirty);
  map.folded.Append(FoldRange{2, 4});
  map.folded.Append(FoldRange{10, 12});
  map.candidates.Append(FoldRange{20, 30});
  FoldMapAdjustForEdit(&map, 3, 5, 2);
  ASSERT_EQ(map.folded.len, 1);
  EXPECT_EQ(map.folded[0].start, 12);
  EXPECT_EQ(map.candidates[0].end, 32);
  EXPECT_TRUE(map.dirty);
  // The pipeline feeds it the edit's lines.
  InputState s;
  s.mode = InputCodeEditor;
  s.layoutMode.kind = LayoutModeCodeEditor;
  s.layoutMode.folding = 1;
  InputSetValue(&s, TS("a\nb\nc\nd\ne\n"));
  // Added after the value is set, so only the insertion below acts on it. Two new lines before it
  // move its start from 3 to 5.
  s.foldMap.folded.Append(FoldRange{3, 4});
  Selection at{0, 0};
  InputReplaceTextInRange(&s, nullptr, nullptr, &at, TS("x\ny\n"));
  EXPECT_EQ(s.foldMap.folded[0].start, 5);
}

TEST(InputState, BlurClampsANumericValueSilently) {
  RecordingApp ra;
  struct Case {
    std::string text, after;
  };
  // Values outside 1 to 10 become the nearer limit. "abc" is no number and stays, and "2.50" is in
  // range, so its text is not reformatted.
  for (const Case& c :
       {Case{"25", "10"}, Case{"-4", "1"}, Case{"abc", "abc"}, Case{"2.50", "2.50"}, Case{"0.5", "1"}}) {
    InputState s;
    s.hasMin = s.hasMax = 1;
    s.minValue = 1;
    s.maxValue = 10;
    InputSetValue(&s, TS(c.text));
    ra.Listen(&s);
    // The recorder is shared by all the cases, so each one compares with the count it started
    // from.
    int changes = ra.rec->changes;
    InputBlur(&s, ra.app, nullptr);
    EXPECT_EQ(Value(s), c.after) << c.text;
    EXPECT_EQ(ra.rec->changes, changes);
    // The clamp leaves no undo step, so an undo cannot bring the out-of-range value back.
    EXPECT_TRUE(s.undo.undoStack.IsEmpty());
  }
}

}  // namespace
}  // namespace vorn
