// Undo history: typing and deleting merge into one step, line breaks, caret moves and
// replacements start new ones, no-op edits record nothing, the step and byte limits evict the
// oldest steps, and transactions that cancel out push nothing.

#include "vorn/text/input_undo.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

namespace vorn {
namespace {

// Deletes one character before or after the caret, as the deletion actions will.
void Delete(InputState* s, EditIntent intent) {
  int at = InputCursor(s);
  Selection r = intent == EditIntent::DeleteBackward ? Selection{at - 1, at} : Selection{at, at + 1};
  s->undo.overrideSet = 1;
  s->undo.overrideIntent = intent;
  InputReplaceTextInRange(s, nullptr, nullptr, &r, TS(""));
}

TEST(Undo, TypingMergesAndALineBreakIsABarrier) {
  InputState s;
  s.mode = InputMultiLine;
  Type(&s, "abc");
  EXPECT_EQ(s.undo.undoStack.len, 1);
  EXPECT_EQ(s.undo.undoStack[0].count, 1);  // folded into one change
  DoUndo(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "");
  EXPECT_EQ(s.selection.start, 0);
  DoRedo(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "abc");
  EXPECT_EQ(s.selection.start, 3);
  InputState t;
  t.mode = InputMultiLine;
  Type(&t, "ab\nc");
  EXPECT_EQ(t.undo.undoStack.len, 3);
}

TEST(Undo, BackspacesMergeAndUndoPutsTheCaretBack) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("hello"));
  s.selection = Selection{5, 5};
  for (int i = 0; i < 3; i++) Delete(&s, EditIntent::DeleteBackward);
  EXPECT_EQ(Value(s), "he");
  ASSERT_EQ(s.undo.undoStack.len, 1);
  DoUndo(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "hello");
  EXPECT_EQ(s.selection.start, 5);  // where the first backspace happened
  InputSetValue(&s, TS("hello"));
  s.selection = Selection{1, 1};
  Delete(&s, EditIntent::DeleteForward);
  Delete(&s, EditIntent::DeleteForward);
  EXPECT_EQ(Value(s), "hlo");
  EXPECT_EQ(s.undo.undoStack.len, 1);
}

TEST(Undo, MovingTheCaretOrReplacingASelectionStartsANewStep) {
  InputState s;
  s.mode = InputMultiLine;
  Type(&s, "abc");
  s.selection = Selection{1, 1};
  UndoBreakCoalescing(&s.undo);  // what a caret move does
  Type(&s, "x");
  EXPECT_EQ(s.undo.undoStack.len, 2);
  // Typing elsewhere without a barrier still does not continue the previous typing.
  s.selection = Selection{4, 4};
  Type(&s, "y");
  EXPECT_EQ(s.undo.undoStack.len, 3);
  s.selection = Selection{0, 2};
  Type(&s, "Q");
  EXPECT_EQ(s.undo.undoStack.len, 4);
  EXPECT_EQ(s.undo.undoStack.Last().intent, EditIntent::Other);
  Type(&s, "R");  // after an Other step the next typing starts anew
  EXPECT_EQ(s.undo.undoStack.len, 5);
}

TEST(Undo, SameTextReplaceRecordsNothingAndBlocksMerging) {
  InputState s;
  s.mode = InputMultiLine;
  Type(&s, "ab");
  Selection b{1, 2};
  InputReplaceTextInRange(&s, nullptr, nullptr, &b, TS("b"));
  EXPECT_EQ(s.undo.undoStack.len, 1);
  EXPECT_TRUE(s.undo.mergeBarrier);
  Type(&s, "c");
  EXPECT_EQ(s.undo.undoStack.len, 2);
}

TEST(Undo, TheThousandAndFirstStepEvictsTheOldest) {
  InputState s;
  s.mode = InputMultiLine;
  for (int i = 0; i < kUndoMaxSteps + 1; i++) {
    Selection end{s.text.len, s.text.len};
    InputReplaceTextInRange(&s, nullptr, nullptr, &end, TS(i == 0 ? "first\n" : "\n"));
  }
  EXPECT_EQ(s.undo.undoStack.len, kUndoMaxSteps);
  while (DoUndo(&s, nullptr, nullptr)) {}
  EXPECT_EQ(Value(s), "first\n");  // the first step left; its text stays
}

TEST(Undo, ByteBudgetDropsOldStepsButKeepsTheNewest) {
  InputState s;
  s.mode = InputMultiLine;
  s.undo.byteBudget = 3000;
  std::string chunk(1000, 'a');
  for (int i = 0; i < 5; i++) {
    Selection all{0, s.text.len};
    chunk[0] = char('a' + i);
    InputReplaceTextInRange(&s, nullptr, nullptr, &all, TS(chunk));
  }
  EXPECT_LE(s.undo.heldBytes, 3000);
  EXPECT_GE(s.undo.undoStack.len, 1);
  EXPECT_LT(s.undo.undoStack.len, 5);
  i64 held = 0;
  for (const UndoTransaction& t : s.undo.undoStack) held += TransactionBytes(&t);
  EXPECT_EQ(held, s.undo.heldBytes);
  // One step larger than the whole budget still stays.
  std::string huge(3010, 'h');
  Selection all{0, s.text.len};
  InputReplaceTextInRange(&s, nullptr, nullptr, &all, TS(huge));
  EXPECT_EQ(s.undo.undoStack.len, 1);
  DoUndo(&s, nullptr, nullptr);
  EXPECT_EQ(s.text.len, int(chunk.size()));
  EXPECT_EQ(s.text.els[0], 'e');
}

TEST(Undo, ATransactionThatCancelsOutPushesNothing) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("xy"));
  UndoBeginTransaction(&s.undo);
  Selection at{1, 1};
  InputReplaceTextInRange(&s, nullptr, nullptr, &at, TS("q"));
  Selection q{1, 2};
  InputReplaceTextInRange(&s, nullptr, nullptr, &q, TS(""));
  UndoCommitTransaction(&s.undo);
  EXPECT_TRUE(s.undo.undoStack.IsEmpty());
  // An open transaction is committed before an undo.
  UndoBeginTransaction(&s.undo);
  InputReplaceTextInRange(&s, nullptr, nullptr, &at, TS("zz"));
  EXPECT_TRUE(DoUndo(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "xy");
  EXPECT_EQ(s.undo.depth, 0);
}

TEST(Undo, RecordsSelectionsOnTheOpenStepAndPairsOnTheTop) {
  UndoManager m;
  CursorSelection before[2] = {{1, 1}, {5, 5}}, after[1] = {{7, 7}};
  UndoRecordSelections(&m, before, 2, after, 1);  // nothing to record on yet
  UndoBeginTransaction(&m);
  Change c;
  c.oldRange = Selection{0, 0};
  c.newRange = Selection{0, 1};
  c.inserted = static_cast<char*>(std::malloc(1));
  c.inserted[0] = 'a';
  c.insertedLen = 1;
  UndoRecordTransaction(&m, c, EditIntent::Other);
  UndoRecordSelections(&m, before, 2, after, 1);
  UndoRecordSelections(&m, after, 1, nullptr, 0);  // before kept, after kept
  UndoCommitTransaction(&m);
  ASSERT_EQ(m.undoStack.len, 1);
  EXPECT_EQ(m.undoStack[0].cursorsBeforeCount, 2);
  EXPECT_EQ(m.undoStack[0].cursorsAfterCount, 1);
  AutoClosedPairRange pair{0, 1, 1, 2};
  UndoRecordAutoClosedPairs(&m, &pair, 1, &pair, 1);
  EXPECT_EQ(m.undoStack[0].pairsAfterCount, 1);
  UndoRecordAutoClosedPairs(&m, nullptr, 0, nullptr, 0);
  EXPECT_EQ(m.undoStack[0].pairsAfterCount, 0);
  EXPECT_EQ(m.undoStack[0].pairsBeforeCount, 1);
  EXPECT_GT(m.heldBytes, 0);
  UndoClear(&m);
  EXPECT_EQ(m.heldBytes, 0);
}

// A change handler that sets a new value while an undo or redo applies its step (a field that
// keeps its text normalised) clears the history the step was taken from: the step ends there,
// with the handler's value, and nothing of the cleared history is read again.
struct ValueSetter {
  InputState* state = nullptr;
  bool armed = false;
  int changes = 0;
  static void OnEvent(void* data, Ctx*, const void* event) {
    auto* v = static_cast<ValueSetter*>(data);
    if (!v->armed || static_cast<const InputEvent*>(event)->kind != InputEventChange) return;
    v->changes++;
    if (Value(*v->state) != "X") InputSetValue(v->state, TS("X"));
  }
};

TEST(Undo, AChangeHandlerThatSetsAValueEndsTheStepItInterrupted) {
  struct Case {
    const char* name;
    int cursors;  // typing at 1 or 3 carets: a step of 1 or 3 changes
    bool redo;
  } cases[] = {
      {"undo of one change", 1, false},
      {"undo of three changes", 3, false},
      {"redo of three changes", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App* app = AppNew();
    ValueSetter setter;
    EntityId id = EntityNewRaw(app, &setter, nullptr, [](void*) {});
    InputState s;
    setter.state = &s;
    s.mode = InputMultiLine;
    InputSetValue(&s, TS("x\nx\nx"));
    s.onEvent = ListenerOf(id, &ValueSetter::OnEvent);
    if (c.cursors == 3) {
      s.extraCursors.Append(CursorSelection{2, 2});
      s.extraCursors.Append(CursorSelection{4, 4});
    }
    InputTypeChar(&s, app, nullptr, 'a');
    ASSERT_EQ(s.undo.undoStack.len, 1);
    ASSERT_EQ(s.undo.undoStack[0].count, c.cursors);
    if (c.redo) ASSERT_TRUE(DoUndo(&s, app, nullptr));
    setter.armed = true;
    EXPECT_TRUE(c.redo ? DoRedo(&s, app, nullptr) : DoUndo(&s, app, nullptr));
    EXPECT_EQ(setter.changes, 1) << "the step ended at the handler's value";
    EXPECT_EQ(Value(s), "X");
    EXPECT_EQ(s.undo.undoStack.len, 0);
    EXPECT_EQ(s.undo.redoStack.len, 0);
    EXPECT_FALSE(UndoIsIgnoring(&s.undo)) << "later edits are recorded again";
    setter.armed = false;
    InputTypeChar(&s, app, nullptr, 'y');
    EXPECT_EQ(s.undo.undoStack.len, 1);
    AppFree(app);
  }
}

}  // namespace
}  // namespace vorn
