// The highlighter feed and the change events of an editor state. The edit log keeps at most 64
// edits with their removed bytes; the replay rebuilds the text after each logged edit (newest
// first, in the temp arena) or gives one full pass when that would copy too much. The edit batch
// keeps one record per edit of a user action; its newest record reads the live text instead of
// a copy, and a batch whose copies would pass 64 MiB becomes one edit covering all its ranges,
// so a keystroke never copies the whole text.

#include "vorn/text/input_highlight.h"

#include <cstring>

#include "vorn/text/input_state.h"

namespace vorn {

// --- Guard ---

HighlightChange::HighlightChange(InputState* s) : live(s) {
  if (s) s->editDepth++;
}

HighlightChange::~HighlightChange() { Release(); }

void HighlightChange::Release() {
  if (released) return;
  released = true;
  InputState* s = live.state;
  if (!s || --s->editDepth > 0) return;
  if (s->highlightPending && s->highlighter.update)
    InputDriveHighlighter(s, s->layoutMode.folding && s->layoutMode.kind == LayoutModeCodeEditor);
}

// --- Edit log ---

void EditLogOverflow(InputState* state) {
  state->editLog.Clear();
  state->editLogBytes.Clear();
  state->editLogOverflow = 1;
}

void EditLogRecord(InputState* state, int start, int end, int inserted) {
  if (!state->highlighter.update || state->editLogOverflow) return;
  if (state->editLog.len >= kEditLogMax) {
    EditLogOverflow(state);
    return;
  }
  InputEditLogEntry e;
  e.edit.startByte = start;
  e.edit.oldEndByte = end;
  e.edit.newEndByte = start + inserted;
  e.removedOffset = state->editLogBytes.len;
  e.removedLen = end - start;
  char* bytes = e.removedLen > 0 ? state->editLogBytes.AppendBlanks(e.removedLen) : nullptr;
  if (e.removedLen > 0 && !bytes) {
    EditLogOverflow(state);
    return;
  }
  if (bytes) std::memcpy(bytes, state->text.els + start, size_t(e.removedLen));
  if (!state->editLog.Append(e)) EditLogOverflow(state);
}

namespace {

void HighlighterFullPass(InputState* state, bool folding) {
  InputEdit all;
  all.oldEndByte = -1;
  all.newEndByte = state->text.len;
  state->highlighter.Update(&all, base::Str(InputCStr(state), state->text.len), folding);
}

// The text after every logged edit, newest first from the live text; false when a copy fails.
bool HighlighterTexts(InputState* state, InputEditWithText* out, int c) {
  out[c - 1] = InputEditWithText{state->editLog[c - 1].edit, InputCStr(state), state->text.len};
  for (int i = c - 1; i >= 1; i--) {
    const InputEditLogEntry& e = state->editLog[i];
    base::Str after(out[i].text, out[i].textLen);
    i64 len = i64(after.len) - (e.edit.newEndByte - e.edit.startByte) + e.removedLen;
    char* p = base::GetTempArena() ? static_cast<char*>(base::GetTempArena()->Push(u64(len) + 1, 1, false)) : nullptr;
    if (!p || e.edit.newEndByte > after.len) return false;
    std::memcpy(p, after.s, size_t(e.edit.startByte));
    std::memcpy(p + e.edit.startByte, state->editLogBytes.els + e.removedOffset, size_t(e.removedLen));
    std::memcpy(p + e.edit.startByte + e.removedLen, after.s + e.edit.newEndByte,
                size_t(after.len - e.edit.newEndByte));
    p[len] = 0;
    out[i - 1] = InputEditWithText{state->editLog[i - 1].edit, p, i32(len)};
  }
  return true;
}

}  // namespace

void InputDriveHighlighter(InputState* state, bool folding) {
  if (!state || !state->highlighter.update) return;
  int c = state->editLog.len;
  base::Arena* temp = base::GetTempArena();
  u64 mark = temp ? base::ArenaUsed(temp) : 0;
  InputHighlighter& h = state->highlighter;
  bool full = state->editLogOverflow || c == 0 || (c >= 2 && i64(state->text.len) * (c - 1) > kEditReplayCopyLimit);
  if (!full && c == 1) {
    h.Update(&state->editLog[0].edit, base::Str(InputCStr(state), state->text.len), folding);
  } else if (!full) {
    auto* edits =
        temp ? static_cast<InputEditWithText*>(temp->Push(u64(c) * sizeof(InputEditWithText), 8, true)) : nullptr;
    full = !edits || !HighlighterTexts(state, edits, c);
    if (!full) h.UpdateBatch(edits, c, folding);
  }
  if (full) HighlighterFullPass(state, folding);
  if (temp) temp->PopTo(mark);
  state->editLog.Clear();
  state->editLogBytes.Clear();
  state->editLogOverflow = 0;
  state->highlightPending = 0;
}

void InputSkipHighlighterEdits(InputState* state) {
  if (!state) return;
  state->editLog.Clear();
  state->editLogBytes.Clear();
  state->editLogOverflow = 0;
  state->highlightPending = 0;
}

// --- Edit batch ---

void EditBatchClear(InputState* state) {
  state->editBatch.Clear();
  state->editBatchText.Clear();
  state->batchLastLive = 0;
  state->batchCollapsed = 0;
}

namespace {

// The whole batch as one edit over all its ranges; its text is the live text from now on.
void EditBatchCollapse(InputState* state) {
  InputBatchEdit one = state->editBatch[0];
  for (int i = 1; i < state->editBatch.len; i++) one.edit = InputEditCompose(one.edit, state->editBatch[i].edit);
  one.textOffset = -1;
  one.textLen = 0;
  state->editBatch.Clear();
  state->editBatch.Append(one);
  state->editBatchText.Clear();
  state->batchCollapsed = 1;
}

}  // namespace

void EditBatchSeal(InputState* state) {
  if (!state->batching || !state->batchLastLive || state->editBatch.len == 0 || state->batchCollapsed) return;
  i64 need = i64(state->editBatchText.len) + state->text.len + 1;
  InputBatchEdit& last = state->editBatch.Last();
  char* copy = need <= kEditBatchCopyLimit ? state->editBatchText.AppendBlanks(state->text.len + 1) : nullptr;
  if (!copy) {
    EditBatchCollapse(state);
    return;
  }
  std::memcpy(copy, InputCStr(state), size_t(state->text.len));
  last.textOffset = i32(copy - state->editBatchText.els);
  last.textLen = state->text.len;
  state->batchLastLive = 0;
}

void EditBatchPush(InputState* state, InputEdit edit) {
  if (!state || !(state->eventsEnabled || state->batching)) return;
  if (state->batchCollapsed && state->editBatch.len == 1) {
    state->editBatch[0].edit = InputEditCompose(state->editBatch[0].edit, edit);
  } else if (!state->editBatch.Append(InputBatchEdit{edit, -1, 0})) {
    if (state->editBatch.len == 0) return;
    EditBatchCollapse(state);
    state->editBatch[0].edit = InputEditCompose(state->editBatch[0].edit, edit);
  }
  state->batchLastLive = 1;
  state->batchLiveVersion = state->version;
}

bool EmitEditsAndChange(InputState* state, App* app, Window* window) {
  if (!state) return false;
  if (!state->eventsEnabled) return true;
  if (state->compositionPending) {
    base::Str before = state->compositionSnapshot;
    InputEdit whole = InputEdit::New(before, Selection{0, before.len}, InputValue(state));
    base::StrFree(state->compositionSnapshot);
    state->compositionSnapshot = base::Str();
    state->compositionPending = 0;
    EditBatchClear(state);
    EditBatchPush(state, whole);
  }
  InputEditBatch batch{state->editBatch.els, state->editBatch.len, state->editBatchText.els, state};
  InputLiveWatch live(state);
  ListenerCall(app, window, state->onEdits, &batch);
  return live.Alive() && base_input_Emit(state, app, window, InputEvent{InputEventChange, 0, 0});
}

int InputLastEditCount(const InputState* state) { return state ? state->editBatch.len : 0; }

const InputBatchEdit* InputLastEditAt(const InputState* state, int index) {
  if (!state || index < 0 || index >= state->editBatch.len) return nullptr;
  return &state->editBatch[index];
}

base::Str InputLastEditText(const InputState* state, int index) {
  const InputBatchEdit* e = InputLastEditAt(state, index);
  if (!e) return base::Str("", 0);
  if (e->textOffset >= 0) return base::Str(state->editBatchText.els + e->textOffset, e->textLen);
  // The newest edit reads the live text for as long as nothing changed it since.
  return state->version == state->batchLiveVersion ? InputValue(state) : base::Str("", 0);
}

}  // namespace vorn
