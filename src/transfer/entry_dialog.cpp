// New files and folders and renaming in place, from one name field of the tab. Invariants: while
// an operation is open the tab's reloads wait for its end (ReloadPreservingState holds them back),
// so the rows under the editor do not change; a rename never replaces an existing entry (the
// no-replace rename locally, the store's own refusal remotely); the queue holds heap copies of
// the names, never row pointers, and rows are found again by name.

#include "transfer/entry_dialog.h"

#include <string.h>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "file_list/directory_scan.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "fs/archive/archive_path.h"
#include "fs/dir_sizes.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "transfer/local_files.h"
#include "vorn/base/fmt.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/directory_scan_tick.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

constexpr int kEntryNoticeMs = 4000;
constexpr int kEntryErrorLen = 256;
constexpr int kKeyReturn = 13;
constexpr int kKeyEscape = 27;
constexpr float kEntryFontSize = 12;

vorn::Entity<AppView> EntrySelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

void EntryRepaint(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

void EntryError(vorn::Ctx* ctx, base::Str message) {
  AppNotify(ctx, message, vorn::component::NotificationError, kEntryNoticeMs);
}

// A store or archive path: its entries go through its file system, not the local calls.
bool EntryIsStorePath(base::Str path) { return RemoteIsPath(path) || ArchiveIsPath(path); }

bool EntrySameBytes(base::Str a, base::Str b) {
  return a.len == b.len && (a.len <= 0 || memcmp(a.s, b.s, (size_t)a.len) == 0);
}

bool EntryIsParentRow(const FileRow* row) {
  return row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.';
}

// The list is a folder of files at all: not the clipboard history, the home view or a place.
bool EntryListTakesEntries(const FileList* list) { return !list->isSpecial && !list->isInfo && list->placeKind == 0; }

bool EntryRowRenamable(const FileList* list, const FileRow* row) {
  if (!row || !row->selected || !FileRowIsItem(row) || EntryIsParentRow(row)) return false;
  // A list of a file system that cannot rename folders offers none: in an S3 bucket, listed or
  // as a flat result, a folder is only a key prefix, no object to rename.
  return !row->isDir || !list->dirsNotRenamable;
}

void EntryFreeQueue(AppView* view) {
  for (base::Str& name : view->entryNames) base::StrFree(name);
  view->entryNames.clear();
  view->entryPos = 0;
  base::StrFree(view->entryProposed);
  view->entryProposed = base::Str();
}

void EntrySetSelectName(AppView* view, base::Str name) {
  base::StrFree(view->entryText);
  view->entryText = name.len > 0 ? base::StrDup(name) : base::Str();
}

// Puts a name into the field, focuses it and selects the part the user most likely retypes: a
// file's name before its extension, a folder's whole name.
void EntryPrepareField(AppView* view, vorn::Ctx* ctx, base::Str text, bool isDir) {
  vorn::InputSetValue(&view->entryInput, text);
  if (!ctx || !ctx->window) return;
  vorn::InputFocus(&view->entryInput, ctx->app, ctx->window);
  int end = text.len;
  base::Str ext = PathExt(text);
  // A name whose only dot is its first character has no extension: PathExt gives all of it.
  if (!isDir && ext.len > 0 && ext.len < text.len) end = text.len - ext.len;
  vorn::InputSetSelectedRange(&view->entryInput, ctx->app, ctx->window, 0, end);
}

// Makes row the cursor row, scrolled into view, and puts its name into the field.
void EntryShowRow(AppView* view, vorn::Ctx* ctx, int row) {
  view->cursor = row;
  view->scrollToCursor = 1;
  const FileRow* r = view->list.rows[row];
  EntryPrepareField(view, ctx, FileRowLabel(r), r->isDir != 0);
  base::StrFree(view->entryProposed);
  view->entryProposed = base::StrDup(vorn::InputValue(&view->entryInput));
  EntryRepaint(ctx);
}

// The rename field still holds what it was given for the current row: the person renames nothing.
bool EntryRenameUntouched(const AppView* view, base::Str typed) {
  return view->entryEditing == EntryKindRename && view->entryProposed.s && EntrySameBytes(typed, view->entryProposed);
}

// Step 7 of a rename: the row now shows the new name, so the editor finds it again and the views
// repaint without a reload.
void EntryReplaceRenamedRow(AppView* view, int row, base::Str selectName, base::Str newName) {
  FileRow* old = view->list.rows[row];
  FileRow copy = *old;
  copy.name = selectName;
  copy.label = (old->label.len > 0 || view->list.isSearch) ? newName : base::Str();
  copy.inBlock = 0;
  FileRow* fresh = FileRowAlloc(copy);
  if (!fresh) return;  // the old row stays; the reload at the end shows the new name
  view->list.rows[row] = fresh;
  FileRowFree(old);
  FileListChanged();
}

// The step itself; false with the message (the store's, else the general one) in err.
bool EntryPerform(AppView* view, int kind, base::Str entryPath, base::Str newPath, base::Str name, char* err) {
  err[0] = 0;
  bool store = EntryIsStorePath(kind == EntryKindRename ? entryPath : newPath);
  if (kind == EntryKindRename) {
    if (EntrySameBytes(name, PathBaseName(entryPath))) return true;  // nothing needs doing
    if (store) {
      if (!RemoteRename(entryPath, name, err, kEntryErrorLen)) return false;
      DirSizesRenamed(entryPath, name);
      return true;
    }
    return FsMove(entryPath, newPath);
  }
  if (kind == EntryKindNewDirectory) {
    return store ? RemoteCreateDir(newPath, err, kEntryErrorLen) : FsCreateDir(newPath);
  }
  if (!store) return FsCreateFile(newPath);
  if (EntryNameListed(view, name)) {
    snprintf(err, kEntryErrorLen, "%s", "A file or directory with that name already exists.");
    return false;
  }
  return RemoteCreateFile(newPath, err, kEntryErrorLen);
}

// After a successful rename: the next queued name that is still listed gets the editor; false
// when the queue is done.
bool EntryAdvance(AppView* view, vorn::Ctx* ctx) {
  while (++view->entryPos < (int)view->entryNames.size()) {
    view->entryRow = -1;
    int row = EntryRowNow(view);
    if (row < 0) continue;  // renamed or deleted meanwhile
    EntryShowRow(view, ctx, row);
    return true;
  }
  return false;
}

// Step 3 of finishing: the entry the operation made becomes the only selection.
void EntrySelectAfterReload(AppView* view) {
  base::Str name = view->entryText;
  if (name.len <= 0) return;
  bool caseSensitive = FsNamesCaseSensitive(view->list.dir);
  int found = -1;
  for (int i = 0; i < view->list.count; i++) {
    FileRowSetSelected(view->list.rows[i], false);
    if (found < 0 && FsNameEq(view->list.rows[i]->name, name, caseSensitive)) found = i;
  }
  if (found < 0) return;
  FileRowSetSelected(view->list.rows[found], true);
  view->cursor = view->anchor = found;
  view->scrollToCursor = 1;
}

// Renames that already happened in this queue are shown by a reload on Escape or Cancel.
bool EntryRenamedSome(const AppView* view) { return view->entryText.len > 0; }

void EntryRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  int kind = id == kCmdNewFile ? EntryKindNewFile : id == kCmdNewDirectory ? EntryKindNewDirectory : EntryKindRename;
  AppBeginEntryOperation(view, ctx, kind);
}

}  // namespace

// --- Names ---

bool ValidEntryName(base::Str name) {
  if (name.len <= 0 || !name.s) return false;
  if ((name.len == 1 && name.s[0] == '.') || (name.len == 2 && name.s[0] == '.' && name.s[1] == '.')) return false;
  for (int i = 0; i < name.len; i++) {
    unsigned char c = (unsigned char)name.s[i];
    if (c < 0x20 || (c < 0x80 && strchr("\"*/:<>?\\|", c))) return false;
  }
  char last = name.s[name.len - 1];
  return last != '.' && last != ' ';
}

bool EntryNameListed(AppView* view, base::Str name) {
  if (!view || name.len <= 0) return false;
  bool exact = EntryIsStorePath(view->list.dir) || FsNamesCaseSensitive(view->list.dir);
  for (int i = 0; i < view->list.count; i++) {
    if (FsNameEq(view->list.rows[i]->name, name, exact)) return true;
  }
  return false;
}

// --- Starting ---

bool AppCanRenameSelection(AppView* view) {
  if (!view || !EntryListTakesEntries(&view->list)) return false;
  for (int i = 0; i < view->list.count; i++) {
    if (EntryRowRenamable(&view->list, view->list.rows[i])) return true;
  }
  return false;
}

void AppBeginEntryOperation(AppView* view, vorn::Ctx* ctx, int kind) {
  if (!view || !EntryListTakesEntries(&view->list)) return;
  if (kind < EntryKindNewFile || kind > EntryKindRename) return;
  int first = -1;
  if (kind == EntryKindRename) {
    for (int i = 0; i < view->list.count; i++) {
      if (EntryRowRenamable(&view->list, view->list.rows[i]) && first < 0) first = i;
    }
    if (first < 0) return;
  }
  EntryFreeQueue(view);
  EntrySetSelectName(view, base::Str());
  view->entryRow = -1;
  view->entryEditing = (u8)kind;
  if (kind == EntryKindRename) {
    for (int i = first; i < view->list.count; i++) {
      const FileRow* row = view->list.rows[i];
      if (EntryRowRenamable(&view->list, row)) view->entryNames.push_back(base::StrDup(row->name));
    }
    view->entryRow = first;
    EntryShowRow(view, ctx, first);
    return;
  }
  bool file = kind == EntryKindNewFile;
  // A new folder's proposed name is replaced whole; a new file's keeps its extension.
  EntryPrepareField(view, ctx, base::Str(file ? "file.txt" : "New folder"), !file);
  EntryRepaint(ctx);
}

// --- The current row ---

int EntryRowNow(AppView* view) {
  if (!view || view->entryEditing != EntryKindRename) return -1;
  if (view->entryPos < 0 || view->entryPos >= (int)view->entryNames.size()) return -1;
  base::Str name = view->entryNames[(size_t)view->entryPos];
  int cached = view->entryRow;
  if (cached >= 0 && cached < view->list.count && EntrySameBytes(view->list.rows[cached]->name, name)) return cached;
  view->entryRow = FileListFindName(&view->list, name);
  return view->entryRow;
}

bool AppIsRenamingRow(AppView* view, int row) { return row >= 0 && row == EntryRowNow(view); }

// --- Submitting and finishing ---

void SubmitEntryOperation(AppView* view, vorn::Ctx* ctx) {
  if (!view || view->entryEditing == EntryKindNone) return;
  TempArenaScope scope;
  int kind = view->entryEditing;
  base::Str name = base::StrDupTemp(vorn::InputValue(&view->entryInput));
  // Enter on an unchanged field keeps the name as it is on disk, also one the field could not
  // show whole or that the name rules below would refuse.
  if (EntryRenameUntouched(view, name)) {
    if (!EntryAdvance(view, ctx)) FinishEntryOperation(view, ctx, EntryRenamedSome(view));
    return;
  }
  if (!ValidEntryName(name)) {
    EntryError(ctx, base::Str("Enter a single valid file or directory name."));
    if (ctx && ctx->window) vorn::InputFocus(&view->entryInput, ctx->app, ctx->window);
    return;
  }
  int row = EntryRowNow(view);
  if (kind == EntryKindRename && row < 0) {
    EntryError(ctx, base::Str("The file being renamed is no longer listed."));
    FinishEntryOperation(view, ctx, true);
    return;
  }
  base::Str entryPath = kind == EntryKindRename ? FileRowPathTemp(&view->list, row) : base::Str();
  base::Str parent = entryPath.len > 0 ? PathDir(entryPath) : base::StrDupTemp(view->list.dir);
  base::Str separator = EntryIsStorePath(view->list.dir) ? base::Str("/") : DirectoryScannerSeparator(view->scanner);
  base::Str newPath = parent.len > 0 ? PathJoinTemp(parent, name, separator) : base::Str();
  if (newPath.len <= 0) {
    EntryError(ctx, base::Str("The path could not be created."));
    return;
  }
  char err[kEntryErrorLen];
  if (!EntryPerform(view, kind, entryPath, newPath, name, err)) {
    EntryError(ctx, err[0] ? base::Str(err) : base::Str("Could not create or rename the entry."));
    if (ctx && ctx->window) vorn::InputFocus(&view->entryInput, ctx->app, ctx->window);
    return;
  }
  base::Str selectName = view->list.isSearch ? newPath : name;
  EntrySetSelectName(view, selectName);
  if (kind == EntryKindRename) {
    EntryReplaceRenamedRow(view, row, selectName, name);
    if (EntryAdvance(view, ctx)) return;
  }
  FinishEntryOperation(view, ctx, true);
}

void FinishEntryOperation(AppView* view, vorn::Ctx* ctx, bool reload) {
  if (!view) return;
  int kind = view->entryEditing;
  // The kind goes first: the blur below reaches the editor's listener, which must not submit.
  view->entryEditing = EntryKindNone;
  view->entryRow = -1;
  EntryFreeQueue(view);
  if (ctx && ctx->window && view->entryInput.focused) vorn::InputBlur(&view->entryInput, ctx->app, ctx->window);
  bool pending = view->reloadAfterEntry != 0;
  view->reloadAfterEntry = 0;
  if (reload || pending) {
    bool storeFlat = view->list.isSearch && RemoteIsPath(view->list.dir);
    bool reloaded = storeFlat ? AppApplyFilterMode(view) : AppRefresh(view);
    if (reloaded) EntrySelectAfterReload(view);
  }
  if (kind != EntryKindRename) EntrySetSelectName(view, base::Str());
  EntryRepaint(ctx);
}

// --- Listeners ---

void EntryRenameOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!view || !event || !event->down || view->entryEditing != EntryKindRename) return;
  if (event->key == kKeyEscape) {
    const_cast<vorn::KeyEvent*>(event)->propagate = false;
    FinishEntryOperation(view, ctx, EntryRenamedSome(view));
  } else if (event->key == kKeyReturn) {
    const_cast<vorn::KeyEvent*>(event)->propagate = false;
    SubmitEntryOperation(view, ctx);
  }
}

void EntryRenameOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !event || view->entryEditing != EntryKindRename) return;
  // Clicking anywhere else takes the focus: that commits the typed name.
  if (event->kind == vorn::InputEventBlur) SubmitEntryOperation(view, ctx);
}

void EntryDialogOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event) {
  if (!view || !ctx || !event) return;
  // Enter is not taken here: the one-line field passes it on to the dialog, whose Enter runs OK.
  // Running OK for the field's submit as well tried a refused name twice, with two errors.
  EntryRepaint(ctx);
}

void EntryDialogOnOk(AppView* view, vorn::Ctx* ctx, const void*) { SubmitEntryOperation(view, ctx); }

void EntryDialogOnEscape(AppView* view, vorn::Ctx* ctx, const vorn::InputActionEvent* event) {
  if (!view || !event || event->action != u8(vorn::InputAction::Escape)) return;
  if (view->entryEditing != EntryKindNewFile && view->entryEditing != EntryKindNewDirectory) return;
  if (event->handled) *event->handled = true;
  FinishEntryOperation(view, ctx, false);
}

void EntryDialogOnCancel(AppView* view, vorn::Ctx* ctx, const void*) {
  if (!view) return;
  bool renamed = view->entryEditing == EntryKindRename && EntryRenamedSome(view);
  FinishEntryOperation(view, ctx, renamed);
}

// --- Rendering ---

vorn::El* RenderEntryRename(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->entryEditing != EntryKindRename) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  vorn::Entity<AppView> self = EntrySelf(view);
  view->entryInput.onEvent = vorn::Listen(self, &EntryRenameOnInput);
  vorn::El* field = vorn::InputBase::New(ctx, base::Str("entry-name"), true, vorn::RoleTextInput)
                        ->BindInput(&view->entryInput)
                        ->FlexRow()
                        ->W(vorn::kSizeFull)
                        ->H(vorn::kSizeFull)
                        ->PadX(3)
                        ->ItemsCenter()
                        ->ClipX()
                        ->Bg(vorn::BackgroundSolidOf(t.input_background))
                        ->Border(1, AppFocusBorder(t));
  field->OnKeyDown(vorn::Listen(self, &EntryRenameOnKey));
  field->Child(vorn::Input::New(ctx, &view->entryInput, AppInputStyle(t, kEntryFontSize)));
  return field;
}

vorn::El* RenderEntryDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  bool file = view->entryEditing == EntryKindNewFile;
  if (!file && view->entryEditing != EntryKindNewDirectory) return nullptr;
  vorn::Entity<AppView> self = EntrySelf(view);
  vorn::El* body = vorn::Div(ctx->arena)->FlexCol()->WFrac(1);
  body->Child(AppInputEl(ctx, base::Str("entry-name"), &view->entryInput, base::Str(), false));
  // Set after the field is built, which resets its hooks.
  view->entryInput.onEvent = vorn::Listen(self, &EntryDialogOnInput);
  view->entryInput.onAction = vorn::Listen(self, &EntryDialogOnEscape);
  AppDialogSpec spec;
  spec.id = base::Str("entry");
  spec.open = true;
  spec.title = base::Str(file ? "New file" : "New directory");
  spec.body = body;
  spec.okLabel = base::Str("Create");
  spec.okKind = AppButtonPrimary;
  spec.onOk = vorn::Listen(self, &EntryDialogOnOk);
  spec.onCancel = vorn::Listen(self, &EntryDialogOnCancel);
  spec.enterOk = true;
  return AppDialogEl(view, ctx, spec);
}

namespace {

// The list's cells draw the inline rename through these hooks; the commands reach the operation
// through the command table.
const bool kEntryWindowHooks = [] {
  gWindowHooks.fileOps.isRenamingRow = &AppIsRenamingRow;
  gWindowHooks.fileOps.renderRename = &RenderEntryRename;
  return true;
}();

// The palette offers Rename by this answer.
const bool kEntryPaletteProbes = [] {
  gPaletteProbes.canRenameSelection = &AppCanRenameSelection;
  return true;
}();

const bool kEntryCommandsRegistered = CmdRegisterOperation(kCmdNewFile, 0, &EntryRunCommand) &&
                                      CmdRegisterOperation(kCmdNewDirectory, 0, &EntryRunCommand) &&
                                      CmdRegisterOperation(kCmdRename, 0, &EntryRunCommand);

}  // namespace
