#pragma once
// The multi-rename tool: a modal dialog of the window that shows, for every selected item, its old
// name and the new one computed from the name and extension masks, a find-and-replace (plain or
// regular expression) and a case mode, or taken line by line from a text; it checks the new names
// and hands the changed ones to one rename transfer.
//
//   multi-rename ── RenameOpen ── RenderRenameTool ── RenameRecompute (when dirty) ── preview
//       ── OK / Enter ── RenameOnOk ── AppStartRenames ── RenameClose

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_state.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

struct RenameItem {
  base::Str path;     // heap: the item's full path
  base::Str oldName;  // heap
  base::Str newName;  // heap: recomputed
  const char* problem = nullptr;
  u64 time = 0;
  bool isDir = false;
};

struct RenameTool {
  vorn::InputState nameMask;
  vorn::InputState extMask;
  vorn::InputState findText;
  vorn::InputState replaceText;
  vorn::InputState namesText;  // the lines of edit-as-text mode
  base::Vec<RenameItem> items;
  bool regex = false;
  bool matchCase = false;
  bool textMode = false;
  int caseMode = 0;  // 0 as it is, 1 lower, 2 UPPER, 3 Title
  bool dirty = true;
  float scroll = 0;
  int changed = 0;
  int errors = 0;
  const char* status = nullptr;
};

// One name the checks compare: the folder (flat results only, else empty), the name, and the
// item's or row's index.
struct RenameKey {
  base::Str folder;
  base::Str name;
  int index;
};
// Bytes; ASCII case ignored (shorter first on a common prefix); each by folder, name, index.
int RenameKeyCmp(const void* a, const void* b);
int RenameKeyCmpI(const void* a, const void* b);

// The tool while it is open; null otherwise.
vorn::El* RenderRenameTool(AppView* view, vorn::Ctx* ctx);
// Frees the tool and forgets the window's rename undo list when the window view is destroyed.
void RenameFreeView(AppView* view);
// The selection can be renamed (AppCanRenameSelection) and, in a flat or search result list, no
// selected row is a folder.
bool RenameAllowed(const AppView* view);
// Opens the tool over the selected items (masks "[N]" and "[E]", the name mask focused); nothing
// when one is open, renaming is not allowed or no item is selected.
void RenameOpen(AppView* view, vorn::Ctx* ctx);
// Computes every new name, the problems, the counts and the status text, and clears dirty.
void RenameRecompute(AppView* view);
// Starts the rename of the changed items and closes; nothing while there are problems or no
// change.
void RenameOnOk(AppView* view, vorn::Ctx* ctx, const void* unused);
// Switches between the rules and edit-as-text (which starts from the current new names).
void RenameToggleTextMode(AppView* view, vorn::Ctx* ctx, const void* unused);
// Closes the tool without renaming.
void RenameClose(AppView* view, vorn::Ctx* ctx);
