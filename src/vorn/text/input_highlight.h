#pragma once
// What an editor state tells about its edits: a bounded edit log that an attached syntax
// highlighter replays once after the outermost edit (incrementally, or as one full pass), and
// the edit batch that goes to the owner's listeners as one change event per user action.
//
//   TextSplice ── edit log (≤ 64) ── HighlightChange ends at depth 0 ── InputDriveHighlighter
//   pipeline ── EditBatchPush ── EmitEditsAndChange ── on_edits, then the change event

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/rope.h"

namespace vorn {

struct App;
struct Window;
struct InputState;

struct InputEditLogEntry {
  InputEdit edit;  // points left zero
  i32 removedOffset = 0;
  i32 removedLen = 0;
};

// textOffset is where the copy of the whole text after the edit starts in the batch text; the
// batch's newest edit has -1 there while it refers to the live text (InputLastEditText reads
// either).
struct InputBatchEdit {
  InputEdit edit;
  i32 textOffset = 0;
  i32 textLen = 0;
};

struct InputEditWithText {
  InputEdit edit;
  const char* text = nullptr;
  i32 textLen = 0;
};

// What an on-edits listener receives; the text after each edit is InputLastEditText(state, i).
struct InputEditBatch {
  const InputBatchEdit* edits = nullptr;
  i32 count = 0;
  const char* texts = nullptr;
  const InputState* state = nullptr;
};

struct InputHighlighter {
  void* context = nullptr;
  base::Str (*Language)(void* context) = nullptr;
  void (*Update)(void* context, const InputEdit* edit, const char* text, i32 len, bool folding) = nullptr;
  void (*UpdateBatch)(void* context, const InputEditWithText* edits, i32 count, bool folding) = nullptr;
  void* (*Styles)(void* context) = nullptr;
  void* (*FoldRanges)(void* context) = nullptr;
  void (*Drop)(void* context) = nullptr;
};

constexpr int kEditLogMax = 64;
// Above this many bytes of text copies the replay gives up for one full pass.
constexpr i64 kEditReplayCopyLimit = 0x4000000;
// Above this many bytes of whole-text copies a batch becomes one edit covering all its ranges.
constexpr i64 kEditBatchCopyLimit = i64(64) << 20;

// Held by every editing operation; the outermost one to end runs the highlighter.
struct HighlightChange {
  InputState* state;
  explicit HighlightChange(InputState* s);
  ~HighlightChange();
  void Release();  // ends the guard early (once)
  HighlightChange(const HighlightChange&) = delete;
  HighlightChange& operator=(const HighlightChange&) = delete;
};

void InputDriveHighlighter(InputState* state, bool folding);
void InputSkipHighlighterEdits(InputState* state);
// Appends to the edit log before a splice replaces [start, end) by `inserted` bytes.
void EditLogRecord(InputState* state, int start, int end, int inserted);
void EditLogOverflow(InputState* state);

void EditBatchPush(InputState* state, InputEdit edit);
void EditBatchClear(InputState* state);
// Before the text changes: gives the batch's newest edit its own copy of the text (it refers to
// the live text until then).
void EditBatchSeal(InputState* state);
void EmitEditsAndChange(InputState* state, App* app, Window* window);
int InputLastEditCount(const InputState* state);
const InputBatchEdit* InputLastEditAt(const InputState* state, int index);
base::Str InputLastEditText(const InputState* state, int index);

}  // namespace vorn
