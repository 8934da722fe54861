#pragma once
// Large files open from their first part: a file of at least kTextLoadMinFile bytes whose first
// part is plain UTF-8 with LF line breaks is shown from that part at once, and a reading thread
// brings the rest, which the main thread puts at the end of the text between frames. Edits made
// meanwhile stay where they were made; the bytes read never become undo steps.
//
//   AppOpenTextPath ── TextLoadOpen (first part, room for all) ── TextLoadStart (thread)
//     thread: read a chunk ── cut at its last line break ── queue ── post TextLoadPump
//     main: TextLoadPump ── vorn::InputAppendLoaded ── at the end TextLoadEnd (checks, error)
//   save / reload / hex ── TextLoadFinish (waits for the rest) or TextLoadCancel

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct TextEditorView;
struct TextLoad;

// What the reading thread reads at a time, the first part read before the tab shows, the
// smallest file read this way, and how many chunks may wait for the main thread.
struct TextLoadSizes {
  i64 minFile = i64(8) << 20;
  int head = 1 << 20;
  int chunk = 4 << 20;
  int queued = 4;
};
TextLoadSizes TextLoadSizesNow();
// Tests read small files this way; a default record restores the sizes above.
void TextLoadSetSizesForTest(TextLoadSizes sizes);
// Called on the reading thread before each read, with the file offset it reads from; a false
// answer fails that read as an I/O error would. Null removes it.
using TextLoadReadHook = bool (*)(i64 offset);
void TextLoadSetReadHookForTest(TextLoadReadHook hook);

// Reads the first part of the file when the file is large enough and that part is plain UTF-8
// with LF line breaks (no byte-order mark), cut after its last line break: *text is a heap block
// with room for the whole file, *load the reading of the rest (not started). False when the file
// should be read whole as before; nothing is then allocated.
bool TextLoadOpen(base::Str path, base::Str* text, TextLoad** load);
// Gives the load to the editor (which now shows the first part) and starts its thread; on
// failure to start, reads the rest on this thread at once.
void TextLoadStart(TextEditorView* editor, TextLoad* load);
// True while the rest of the editor's file is still coming.
bool TextLoadPending(const TextEditorView* editor);
// Main thread: puts what the thread has read at the end of the text, at most `budget` bytes
// (at least one chunk), and ends the load once the thread is done and everything is in.
void TextLoadPump(TextEditorView* editor, i64 budget);
// Waits for the rest and puts it in; false when the load ended in an error (then the tab is
// read-only and loadError says why).
bool TextLoadFinish(TextEditorView* editor);
// Stops the thread and drops what it has not handed over; the text keeps what came.
void TextLoadCancel(TextEditorView* editor);
