#pragma once
// A snapshot of an input's text that another thread reads while the main thread goes on editing.
// Taking one costs nothing in proportion to the text: it refers to the live text, and every later
// change of the live text first keeps, in the snapshot, only the bytes that change removes from
// under it, so an edit still costs what it changes. The snapshot stays the text of the moment it
// was taken until it is released.
//
//   main thread: InputTextSnapshotTake ── edits (TextSplice: InputTextSnapshotsSplice) ── ...
//   reader:      TextSnapshotRead, slice by slice, each under the snapshot's lock ── Release
//
// A snapshot goes void (reads fail) when its input is destroyed, replaced whole or detached.

#include "vorn/base/types.h"

namespace vorn {

struct InputState;
struct TextSnapshot;

// Main thread: a snapshot of the state's text now; null without memory.
TextSnapshot* InputTextSnapshotTake(InputState* state);
// The snapshot's length in bytes, fixed when it was taken.
i64 TextSnapshotLen(const TextSnapshot* snapshot);
// Any thread: copies up to max bytes of the snapshot from offset into out; the count copied (0 at
// the end), or -1 once the snapshot is void.
i64 TextSnapshotRead(TextSnapshot* snapshot, i64 offset, char* out, i64 max);
// Main thread: voids the snapshot and lets its input go; later edits keep nothing for it.
void TextSnapshotDetach(TextSnapshot* snapshot);
// Any thread: a reference more, and one given up (the taker holds the first; the input holds its
// own until it lets the snapshot go).
void TextSnapshotRetain(TextSnapshot* snapshot);
void TextSnapshotRelease(TextSnapshot* snapshot);
// How many bytes the snapshot has kept of edited text (what edits removed from under it).
i64 TextSnapshotKeptBytes(TextSnapshot* snapshot);

// --- The edit path's side (input_edit.cpp, input_state.cpp) ---

// Holds every snapshot of the state locked for the length of one change of its text, so that no
// reader sees the buffer move or change half way.
struct TextSnapshotsLock {
  explicit TextSnapshotsLock(InputState* state);
  ~TextSnapshotsLock();
  TextSnapshotsLock(const TextSnapshotsLock&) = delete;
  TextSnapshotsLock& operator=(const TextSnapshotsLock&) = delete;
  InputState* state;
};
// Under the lock, before bytes [start, end) of the live text become ins new bytes: each
// snapshot keeps the removed bytes it still refers to and moves its later references. Without the
// memory to keep them the snapshot goes void; the edit goes ahead.
void InputTextSnapshotsSplice(InputState* state, int start, int end, int ins);
// Before the text is replaced whole or freed: every snapshot goes void.
void InputTextSnapshotsDetachAll(InputState* state);

}  // namespace vorn
