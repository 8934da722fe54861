#pragma once
// Recovery of unsaved text edits across runs, and the disk-change bar of a text tab.
//
//   edit ── TextRecoveryEdited ── TextRecoveryOnTick (250 ms while wanted, 1 s after the last
//     edit) ── snapshot of the text ── writer thread ── SessionDir (recovery/<pid>-<ms>, locked) ──
//     <uid>.txt, <uid>.info (atomic replace, called off by a save or a close)
//   load, save, close ── TextRecoveryDrop;   exit ── TextRecoveryShutdown (the folder goes)
//   start ── TextRecoveryRestore ── unlocked sessions of ended runs ── the file's tab, or kept/

#include <vector>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct TextEditorView;

namespace vorn {
struct App;
struct Window;
struct Ctx;
struct El;
struct TickEvent;
struct ClickEvent;
}  // namespace vorn

// At start-up puts unsaved text of earlier runs back, or keeps it aside, with a notification.
void TextRecoveryRestore(vorn::App* app, vorn::Window* window);

// --- Feature timer ---

// Writes recovery copies of changed text tabs.
void TextRecoveryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// True while an open, writable text editor has changes not yet copied for recovery.
bool TextRecoveryTickWanted();

// --- Disk state and bar ---

// Records the file's current modification time and size.
void TextDiskRemember(TextEditorView* editor);
// Whether the file is as it was when text and file last agreed (read, saved, or a change taken
// as seen): the same size and time to the tick, or missing then and now.
bool TextDiskUnchanged(const TextEditorView* editor);
// A look other than the check found the file changed (or gone): the bar says so, as the check's
// own finding would.
void TextDiskSawChange(TextEditorView* editor);
// The once-a-second check of the shown tab's file.
void TextDiskCheck(TextEditorView* editor, vorn::Ctx* ctx);
// The bar above the editor when the file changed or was deleted; null otherwise.
vorn::El* RenderTextDiskBar(AppView* view, vorn::Ctx* ctx, TextEditorView* editor);
// The bar's buttons; the argument is the editor. Reload rereads the file (the edits are lost);
// Keep mine (and OK on a deleted file) keeps the text and takes the file's state as seen.
void DiskOnReload(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);
void DiskOnKeep(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event, u64 arg);

// --- Recovery copies of one editor ---

// Counts a text change.
void TextRecoveryEdited(TextEditorView* editor);
// Forgets the editor's recovery copy.
void TextRecoveryDrop(TextEditorView* editor);
// Removes this run's recovery folder at exit, after the writes still going were called off.
void TextRecoveryShutdown();
// Whether a copy is being written (its end not yet seen on the main thread).
bool TextRecoveryWriting();
// A test's hold on the thread writing a copy: called before each slice of the text it reads and
// once all is written (before the copy is put in place), with the bytes written so far and the
// text's length.
extern void (*gTextRecoverySliceSeam)(i64 written, i64 total);

// --- The recovery folder ---

// This run's session folder, made and locked on first use; empty when it cannot be made (the
// next call tries again).
base::Str SessionDir();
// The names (temp arena) of a folder's entries without "." and "..", of folders only or of
// everything else (links followed).
void ListNames(base::Str folder, bool wantFolders, std::vector<base::Str>* out);
// The number after "key=" on the first line that starts so (its run of digits); 0 without one.
u64 InfoNumber(base::Str info, base::Str key);
// The kept name of a file's text (temp arena), making recovery/kept when needed: the file's base
// name for number 1, else "<number>-<name>". Empty when the folder cannot be made.
base::Str KeptPathTemp(base::Str path, int number);
