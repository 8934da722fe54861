#pragma once
// What an editor state tells about its edits: a bounded edit log that an attached syntax
// highlighter replays once after the outermost edit (incrementally, or as one full pass), and
// the edit batch that goes to the owner's listeners as one change event per user action.
//
//   TextSplice ── edit log (≤ 64) ── HighlightChange ends at depth 0 ── InputDriveHighlighter
//   pipeline ── EditBatchPush ── EmitEditsAndChange ── on_edits, then the change event

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/text/input_live_watch.h"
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

struct TextSpan;
struct FoldRange;
struct Ctx;
struct El;

// Maps a highlight capture name to a span style; fills *out and answers true when it knows the
// name. Without a function it knows none.
struct HighlightStyleResolver {
  void* user_data = nullptr;
  bool (*style)(void* user_data, base::Str name, TextSpan* out) = nullptr;

  bool Style(base::Str name, TextSpan* out) const;
};

// A language's highlighter plugged into a state. Every member forwards to its function and gives
// a neutral answer (nothing, 0, the empty string) when that function is not set. `drop` releases
// user_data when the state lets the highlighter go.
struct InputHighlighter {
  void* user_data = nullptr;
  base::Str (*language)(void* user_data) = nullptr;
  void (*update)(void* user_data, const InputEdit* edit, const char* text, i32 len, bool folding) = nullptr;
  void (*update_batch)(void* user_data, const InputEditWithText* edits, i32 count, bool folding) = nullptr;
  // Spans of the range, allocated in the arena; returns their count.
  int (*styles)(void* user_data, Selection range, const HighlightStyleResolver* resolver, base::Arena* arena,
                TextSpan** out) = nullptr;
  // Fold ranges of the text within the range, allocated in the arena; returns their count.
  int (*fold_ranges)(void* user_data, base::Str text, Selection range, base::Arena* arena, FoldRange** out) = nullptr;
  void (*drop)(void* user_data) = nullptr;

  base::Str Language() const;
  void Update(const InputEdit* edit, base::Str text, bool folding) const;
  // update_batch when set, else update once per edit with that edit's own text.
  void UpdateBatch(const InputEditWithText* edits, int count, bool folding) const;
  int Styles(Selection range, const HighlightStyleResolver* resolver, base::Arena* arena, TextSpan** out) const;
  int FoldRanges(base::Str text, Selection range, base::Arena* arena, FoldRange** out) const;
};

// Makes a highlighter for a language name; true when *out holds a working one.
struct InputHighlighterFactory {
  void* user_data = nullptr;
  bool (*create)(void* user_data, base::Str language, InputHighlighter* out) = nullptr;

  bool Create(base::Str language, InputHighlighter* out) const;
};

// Builds the fold button icon of a line; null without a function.
struct FoldIconRenderer {
  void* user_data = nullptr;
  El* (*render)(void* user_data, Ctx* ctx, int line, bool folded) = nullptr;

  El* Render(Ctx* ctx, int line, bool folded) const;
};

constexpr int kEditLogMax = 64;
// Above this many bytes of text copies the replay gives up for one full pass.
constexpr i64 kEditReplayCopyLimit = 0x4000000;
// Above this many bytes of whole-text copies a batch becomes one edit covering all its ranges.
constexpr i64 kEditBatchCopyLimit = i64(64) << 20;

// Held by every editing operation; the outermost one to end runs the highlighter. A state that a
// listener released meanwhile is left alone.
struct HighlightChange {
  InputLiveWatch live;
  bool released = false;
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
// Calls on_edits with the batch, then raises the change event; false when a listener released the
// state (nothing more is called on it then), true otherwise.
bool EmitEditsAndChange(InputState* state, App* app, Window* window);
int InputLastEditCount(const InputState* state);
const InputBatchEdit* InputLastEditAt(const InputState* state, int index);
base::Str InputLastEditText(const InputState* state, int index);

}  // namespace vorn
