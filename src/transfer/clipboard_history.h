// The clipboard history: every plain text copied to the system clipboard while the program runs,
// kept across runs in an append-only record store ("clipboard_history.txt" and
// "clipboard_history_data.bin" in the program's data folder, owner-only). A 200 ms timer of the
// main window polls the clipboard's change count; a change that has settled for 150 ms is read
// and stored. Deleting appends a delete record (replayed at every open) and overwrites the
// deleted text with zero bytes. Main thread only.
//
//   ClipboardHistoryInit -> AppendStoreOpen -> OnRecord per record -> RemoveEntries -> previews
//   ClipboardHistoryPoll -> pending change -> settled -> probes -> AppendStoreAppend
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FileList;

// How a clipboard read that stored nothing ended.
enum ClipRead {
  kClipReadEmpty = 1,    // an empty text
  kClipReadFailed = 2,   // no text could be read
  kClipReadChanged = 3,  // the clipboard changed during the read
};

// Opens the store once (later calls answer true); false without a data folder or when the store
// cannot be opened (the history then stays unavailable for the run, its files untouched).
bool ClipboardHistoryInit();
void ClipboardHistoryFree();
// One timer step; true when a text was stored.
bool ClipboardHistoryPoll();
// The same step at a given millisecond tick of the monotonic clock.
bool ClipboardHistoryPollAt(u64 nowMs);
// Fills the list with one row per entry, newest first; false for a null list or when not ready.
bool ClipboardHistoryLoad(FileList* list);
// The full text of an entry (heap; free with ClipboardHistoryFreeText); empty when no entry has
// the id or its text cannot be read.
base::Str ClipboardHistoryRead(i64 id);
void ClipboardHistoryFreeText(base::Str text);
// Deletes the entries whose ids are listed; false when none of them exists (nothing written).
bool ClipboardHistoryDeleteMany(const i64* ids, int n);
// Advances whenever entries are added or deleted: views reload when it changes.
i64 ClipboardHistoryGeneration();
i64 ClipboardSequenceNow();
// The clipboard holds content a password manager marked secret; such changes are not recorded.
bool ClipboardIsPrivate();
// The change count to remember after a read that stored nothing.
i64 ClipboardSettledAfterRead(i64 previous, i64 current, ClipRead read, int* failures);
