// The new-entry and rename dialog and the rule for typed names. Until the dialog is built, its
// bodies here are the least ones that keep their callers right: the dialog never opens and no row
// is renamed in place yet, so both render nothing. The name rule is whole: the archive and
// checksum dialogs check their names with it.

#include "transfer/entry_dialog.h"

#include "commands/command_palette_ctx.h"
#include "window/window_hooks.h"

#include <string.h>

vorn::El* RenderEntryDialog(AppView*, vorn::Ctx*) { return nullptr; }
bool AppIsRenamingRow(AppView*, int) { return false; }
vorn::El* RenderEntryRename(AppView*, vorn::Ctx*) { return nullptr; }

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

namespace {

// The list's cells draw the inline rename through these hooks.
const bool kEntryWindowHooks = [] {
  gWindowHooks.fileOps.isRenamingRow = &AppIsRenamingRow;
  gWindowHooks.fileOps.renderRename = &RenderEntryRename;
  return true;
}();

}  // namespace

bool AppCanRenameSelection(AppView*) { return false; }

namespace {

// The palette offers Rename by this answer.
const bool kEntryPaletteProbes = [] {
  gPaletteProbes.canRenameSelection = &AppCanRenameSelection;
  return true;
}();

}  // namespace
