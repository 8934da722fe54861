// Composition of an editor state: one undo step and one whole-text change per composition, no
// trace of a composition erased before it ended, the selection inside the marked text, refused
// steps, and a commit that replaces the marked range.

#include "vorn/text/input_ime.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

namespace vorn {
namespace {

struct Composer {
  RecordingApp ra;
  InputState s;
  explicit Composer(const std::string& text, u8 mode = InputMultiLine) {
    s.mode = mode;
    InputSetValue(&s, TS(text));
    InputSetSelectedRange(&s, nullptr, nullptr, s.text.len, s.text.len);
    ra.Listen(&s);
  }
  void Mark(const std::string& t, const Selection* sel = nullptr) {
    InputReplaceAndMarkText(&s, ra.app, nullptr, TS(t), nullptr, sel);
  }
};

TEST(InputIme, ThreeStepsAreOneUndoStepAndOneChange) {
  Composer c("ab");
  c.Mark("k");
  c.Mark("ka");
  c.Mark("\xE3\x81\x8B");  // か
  EXPECT_EQ(c.ra.rec->changes, 0);
  EXPECT_TRUE(c.s.hasMarked);
  EXPECT_EQ(c.s.marked.start, 2);
  EXPECT_EQ(c.s.marked.end, 5);
  InputUnmarkText(&c.s, c.ra.app, nullptr);
  EXPECT_EQ(Value(c.s), "ab\xE3\x81\x8B");
  EXPECT_EQ(c.ra.rec->changes, 1);
  ASSERT_EQ(c.ra.rec->batches.size(), 1u);
  ASSERT_EQ(c.ra.rec->batches[0].size(), 1u);
  EXPECT_EQ(c.ra.rec->batches[0][0], "ab\xE3\x81\x8B");
  EXPECT_EQ(c.s.editBatch[0].edit.startByte, 0);
  EXPECT_EQ(c.s.editBatch[0].edit.oldEndByte, 2);  // the whole text before the composition
  EXPECT_EQ(c.s.editBatch[0].edit.newEndByte, 5);
  EXPECT_EQ(c.s.undo.undoStack.len, 1);
  EXPECT_TRUE(DoUndo(&c.s, nullptr, nullptr));
  EXPECT_EQ(Value(c.s), "ab");
}

TEST(InputIme, ComposeThenEraseLeavesNoTrace) {
  Composer c("ab");
  c.Mark("x");
  c.Mark("xy");
  c.Mark("");
  EXPECT_FALSE(c.s.hasMarked);
  InputUnmarkText(&c.s, c.ra.app, nullptr);
  EXPECT_EQ(Value(c.s), "ab");
  EXPECT_EQ(c.ra.rec->changes, 0);
  EXPECT_TRUE(c.s.undo.undoStack.IsEmpty());
  EXPECT_EQ(c.s.compositionPending, 0);
}

TEST(InputIme, SelectionInsideTheMarkedText) {
  Composer c("ab");
  Selection sel{1, 2};
  c.Mark("xyz", &sel);
  EXPECT_EQ(c.s.selection.start, 3);
  EXPECT_EQ(c.s.selection.end, 4);
  Selection negative{-1, 9};  // a negative end is the mark's start, a long one its end
  c.Mark("xyz", &negative);
  EXPECT_EQ(c.s.selection.start, 2);
  EXPECT_EQ(c.s.selection.end, 5);
}

TEST(InputIme, CommitByTypingReplacesTheMarkedRange) {
  Composer c("ab");
  c.Mark("ka");
  EXPECT_TRUE(InputReplaceTextInRange(&c.s, c.ra.app, nullptr, nullptr, TS("\xE3\x81\x8B")));
  EXPECT_EQ(Value(c.s), "ab\xE3\x81\x8B");
  EXPECT_FALSE(c.s.hasMarked);
  EXPECT_EQ(c.ra.rec->changes, 1);
  EXPECT_EQ(c.s.undo.undoStack.len, 1);
}

TEST(InputIme, RefusedFirstStepDoesNotBegin) {
  Composer c("12", InputSingleLine);
  c.s.validator.fn = [](void*, const char* text, i32 len) {
    for (int i = 0; i < len; i++) {
      if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
  };
  c.Mark("x");
  EXPECT_EQ(Value(c.s), "12");
  EXPECT_FALSE(c.s.hasMarked);
  EXPECT_EQ(c.s.compositionPending, 0);
  EXPECT_EQ(c.s.undo.depth, 0);
  c.Mark("3");
  EXPECT_EQ(Value(c.s), "123");
  c.Mark("3x");  // a later refused step keeps the previous composition
  EXPECT_EQ(Value(c.s), "123");
  EXPECT_TRUE(c.s.hasMarked);
}

TEST(InputIme, ReadOnlyIgnoresCompositions) {
  Composer c("ab");
  c.s.readOnly = true;
  c.Mark("x");
  EXPECT_EQ(Value(c.s), "ab");
  EXPECT_FALSE(c.s.hasMarked);
}

}  // namespace
}  // namespace vorn
