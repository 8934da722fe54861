#pragma once
// New files and folders, and renaming the selected rows one after another: the small dialog that
// asks for a new entry's name, the editor that takes the place of a row's name while it is
// renamed, and the rule for typed names. The state lives in the tab (AppTab, section 7), so that
// it travels with the tab.

#include "vorn/base/str.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct InputEvent;
struct InputActionEvent;
struct KeyEvent;
}  // namespace vorn

// The operations of the name field (AppTab::entryEditing).
enum EntryKind : unsigned char {
  EntryKindNone = 0,
  EntryKindNewFile = 1,
  EntryKindNewDirectory = 2,
  EntryKindRename = 3,
};

// The dialog element while it is open; null otherwise.
vorn::El* RenderEntryDialog(AppView* view, vorn::Ctx* ctx);
// Whether row index is the row being renamed in place; the file list then shows the editor.
bool AppIsRenamingRow(AppView* view, int row);
// The in-row rename editor; null while no row is renamed.
vorn::El* RenderEntryRename(AppView* view, vorn::Ctx* ctx);
// A name typed for a file or folder: not empty, not "." or "..", no control byte (below 0x20), none
// of the characters " * / : < > ? \ |, and no "." or space at its end (names that other systems
// would silently change or refuse). Bytes from 0x80 up pass, so UTF-8 names do.
bool ValidEntryName(base::Str name);

// False in an info list (the home view, a place list) and the clipboard history; otherwise
// whether a selected row can be renamed: not "..", and no folder in a list of a file system that
// cannot rename folders (an S3 bucket, an archive).
bool AppCanRenameSelection(AppView* view);
// Starts an operation of kind 1 to 3 (EntryKind); nothing in the clipboard history, an info
// list, for another kind, or for a rename with nothing renamable selected.
void AppBeginEntryOperation(AppView* view, vorn::Ctx* ctx, int kind);
// The row of the name being renamed, found again when the list changed; -1 when not renaming or
// when no row has that name any more.
int EntryRowNow(AppView* view);
// Performs the current step with the field's text: creates the entry, or renames the current row
// and moves on to the next queued one. A refused name or a failed step leaves the operation open
// with a notification.
void SubmitEntryOperation(AppView* view, vorn::Ctx* ctx);
// Ends the operation; reloads the list when asked or when a reload was held back meanwhile, and
// then selects the name the operation made.
void FinishEntryOperation(AppView* view, vorn::Ctx* ctx, bool reload);
// Whether a row of the list has that name: exactly on a store, by the folder's own rule locally.
bool EntryNameListed(AppView* view, base::Str name);

// The listeners of the editor and the dialog.
void EntryRenameOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
void EntryRenameOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
void EntryDialogOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
void EntryDialogOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* event);
void EntryDialogOnOk(AppView* view, vorn::Ctx* ctx, const void* event);
void EntryDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void* event);
