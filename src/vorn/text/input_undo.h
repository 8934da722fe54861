#pragma once
// Undo history of an editor state: the edit pipeline describes every change; the manager groups
// changes into steps, merges consecutive typing or deleting into one step, and keeps at most
// 1000 steps within a byte budget. Applying a step back to the text is DoUndo / DoRedo.
//
//   PushHistory ── UndoRecordTransaction ── (no transaction open) PushBatch ── merge or push
//                                       └── (open) appended; UndoCommitTransaction ── PushBatch

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_cursors.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct Window;
struct InputState;
struct TokenDelta;

enum class EditIntent : u8 { Insert = 0, DeleteBackward = 1, DeleteForward = 2, Other = 3 };

// Brackets and quotes inserted by auto-close that are still intact: the opener and the closer.
struct AutoClosedPairRange {
  int openStart = 0;
  int openEnd = 0;
  int closeStart = 0;
  int closeEnd = 0;
};

struct Change {
  Selection oldRange;
  char* removed = nullptr;  // heap
  i32 removedLen = 0;
  Selection newRange;
  char* inserted = nullptr;  // heap
  i32 insertedLen = 0;
  Selection selectionBefore;
  Selection selectionAfter;
  TokenDelta* tokenDelta = nullptr;
};

struct UndoTransaction {
  EditIntent intent = EditIntent::Other;
  Change* changes = nullptr;
  i32 count = 0;
  i32 capacity = 0;
  i32 stepSize = 0;
  i32 total = 0;
  CursorSelection* cursorsBefore = nullptr;
  i32 cursorsBeforeCount = 0;
  CursorSelection* cursorsAfter = nullptr;
  i32 cursorsAfterCount = 0;
  AutoClosedPairRange* pairsBefore = nullptr;
  i32 pairsBeforeCount = 0;
  AutoClosedPairRange* pairsAfter = nullptr;
  i32 pairsAfterCount = 0;
};

// Steps held at most, and the bytes (removed plus inserted) all held steps may take together:
// past the budget the oldest steps leave, the newest always stays.
constexpr int kUndoMaxSteps = 1000;
constexpr i64 kUndoByteBudget = i64(256) << 20;

struct UndoManager {
  base::Vec<UndoTransaction> undoStack;  // oldest first
  base::Vec<UndoTransaction> redoStack;
  u8 ignoring = 0;
  i32 depth = 0;
  UndoTransaction current;
  u8 overrideSet = 0;
  EditIntent overrideIntent = EditIntent::Other;
  u8 mergeBarrier = 0;
  i64 heldBytes = 0;  // text bytes of every step on both stacks
  i64 byteBudget = kUndoByteBudget;
  // Rises whenever a step joins, leaves or moves between the stacks, or merges: a step being
  // applied, whose change listeners may edit or reset the state, is still where it was while
  // this stays.
  u64 revision = 0;

  UndoManager() = default;
  UndoManager(const UndoManager&) = delete;
  UndoManager& operator=(const UndoManager&) = delete;
  ~UndoManager();
};

void PushHistory(InputState* state, base::Str removed, Selection oldRange, base::Str inserted, bool overrideSet,
                 EditIntent overrideIntent, Selection selectionBefore, const Selection* selectionAfter);
void UndoRecordTransaction(UndoManager* m, Change change, EditIntent intent);
void PushBatch(UndoManager* m, UndoTransaction* t, EditIntent intent);
void UndoBeginTransaction(UndoManager* m);
void UndoBeginTransactionWith(UndoManager* m, EditIntent intent);
void UndoCommitTransaction(UndoManager* m);
void UndoRecordSelections(UndoManager* m, const CursorSelection* before, int beforeCount, const CursorSelection* after,
                          int afterCount);
void UndoRecordAutoClosedPairs(UndoManager* m, const AutoClosedPairRange* before, int beforeCount,
                               const AutoClosedPairRange* after, int afterCount);
UndoTransaction* UndoPopUndo(UndoManager* m);
UndoTransaction* UndoPopRedo(UndoManager* m);
void UndoRestoreState(InputState* state, const CursorSelection* cursors, int count, Selection selection,
                      const AutoClosedPairRange* pairs, int pairCount);
void UndoSetIgnoring(UndoManager* m, bool on);
bool UndoIsIgnoring(const UndoManager* m);
void UndoBreakCoalescing(UndoManager* m);
void UndoClear(UndoManager* m);
void TransactionFree(UndoTransaction* t);
void ChangeFree(Change* c);
// Bytes of text a step holds (removed plus inserted of every change).
i64 TransactionBytes(const UndoTransaction* t);

// Apply the top undo or redo step to the text and restore its cursors and pairs; false when
// there was no step.
bool DoUndo(InputState* state, App* app, Window* window);
bool DoRedo(InputState* state, App* app, Window* window);

}  // namespace vorn
