// The command table: the built-in rows, one row per S3 provider preset and one per user command,
// joined once into one process-wide array on the first lookup. User-command rows name heap copies
// owned by the table, so a later change of the loaded settings never leaves a row pointing at
// freed text.

#include "commands/commands.h"

#include <cstring>

#include "commands/command_args.h"
#include "fs/s3/fs_s3.h"
#include "settings/settings.h"
#include "vorn/elements/el_records.h"

// Both lookups, by id and by text, go through AllCmdDefs, which fills gCmdTable on its first call
// and afterwards returns the same array. The built-in rows come first, then the presets, then the
// user commands, and a search stops at the first match, so this order also decides which row wins.
// The settings must be loaded before the first lookup, as user commands are read just then.
// CmdResetForTest frees the copied names and marks the table unbuilt, so the next lookup reads
// presets and settings again.
const CmdDef kCmdDefs[kCmdDefCount] = {
    {kCmdViewFile, "view-file", "View File", "f3", vorn::IconEye, kCmdScopeGlobal, nullptr},
    {kCmdEditFile, "edit-file", "Edit File", "f4", vorn::IconFile, kCmdScopeGlobal, nullptr},
    {kCmdViewAsHex, "view-as-hex", "View As Hex", "shift-f3", vorn::IconEye, kCmdScopeGlobal, nullptr},
    {kCmdNewFile, "new-file", "New File", "", vorn::IconFile, kCmdScopeList, nullptr},
    {kCmdNewDirectory, "new-directory", "New Directory", "", vorn::IconFolder, kCmdScopeList, nullptr},
    {kCmdRename, "rename", "Rename", "f2", vorn::IconReplace, kCmdScopeGlobal, nullptr},
    {kCmdDelete, "delete", "Delete", "shift-delete", vorn::IconDelete, kCmdScopeList, nullptr},
    {kCmdCopyFiles, "copy-files", "Copy Files", "ctrl-c", vorn::IconCopy, kCmdScopeList, nullptr},
    {kCmdCutFiles, "cut-files", "Cut Files", "ctrl-x", vorn::IconCopy, kCmdScopeList, nullptr},
    {kCmdPasteFiles, "paste-files", "Paste Files", "ctrl-v", vorn::IconCopy, kCmdScopeList, nullptr},
    {kCmdCopyAsPath, "copy-as-path", "Copy As Path", "ctrl-shift-c", vorn::IconCopy, kCmdScopeList, nullptr},
    {kCmdCopyToOtherPane, "copy-to-other-pane", "Copy Files To Other Pane", "f5", vorn::IconCopy, kCmdScopeList,
     nullptr},
    {kCmdMoveToOtherPane, "move-to-other-pane", "Move Files To Other Pane", "f6", vorn::IconCopy, kCmdScopeList,
     nullptr},
    {kCmdCreateArchive, "create-archive", "Create Archive", "alt-f5", vorn::IconPlus, kCmdScopeList, nullptr},
    {kCmdCompareFiles, "compare-files", "Compare Files", "", vorn::IconReplace, kCmdScopeList, nullptr},
    {kCmdMonitorProcess, "monitor-process", "Monitor Process", "", vorn::IconEye, kCmdScopeList, nullptr},
    {kCmdKillProcessByName, "kill-process-by-name", "Kill Processes With The Same Name", "", vorn::IconClose,
     kCmdScopeList, nullptr},
    {kCmdFlatView, "flat-view", "Flat View", "ctrl-shift-b", vorn::IconLayoutDashboard, kCmdScopeList, nullptr},
    {kCmdCompareFolders, "compare-folders", "Compare And Sync Folders", "", vorn::IconReplace, kCmdScopeList, nullptr},
    {kCmdFindDuplicates, "find-duplicates", "Find Duplicates", "", vorn::IconCopy, kCmdScopeList, nullptr},
    {kCmdCreateChecksums, "create-checksums", "Create Checksums", "", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdVerifyChecksums, "verify-checksums", "Verify Checksums", "", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdMultiRename, "multi-rename", "Multi-Rename", "ctrl-m", vorn::IconReplace, kCmdScopeList, nullptr},
    {kCmdUndoMultiRename, "undo-multi-rename", "Undo Multi-Rename", "", vorn::IconUndo, kCmdScopeList, nullptr},
    {kCmdSelectAll, "select-all", "Select All", "ctrl-a", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdSelectByPattern, "select-by-pattern", "Select By Pattern", "add", vorn::IconPlus, kCmdScopeList, nullptr},
    {kCmdDeselectByPattern, "deselect-by-pattern", "Deselect By Pattern", "subtract", vorn::IconMinus, kCmdScopeList,
     nullptr},
    {kCmdInvertSelection, "invert-selection", "Invert Selection", "multiply", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdSelectSameExtension, "select-same-extension", "Select Same Extension", "alt-add", vorn::IconCheck,
     kCmdScopeList, nullptr},
    {kCmdRestoreSelection, "restore-selection", "Restore Selection", "divide", vorn::IconUndo, kCmdScopeList, nullptr},
    {kCmdToggleMark, "toggle-mark", "Mark Row And Move Down", "insert", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdContextMenu, "context-menu", "Show Context Menu", "shift-f10,menu,right", vorn::IconMenu, kCmdScopeList,
     nullptr},
    {kCmdToggleFavorite, "toggle-favorite", "Toggle Favorite", "", vorn::IconStar, kCmdScopeList, nullptr},
    {kCmdRefresh, "refresh", "Refresh Directory", "ctrl-r,f5", vorn::IconRedo, kCmdScopeGlobal, nullptr},
    {kCmdGoBack, "go-back", "Go Back", "alt-left", vorn::IconArrowLeft, kCmdScopeGlobal, nullptr},
    {kCmdGoForward, "go-forward", "Go Forward", "alt-right,shift-backspace", vorn::IconArrowRight, kCmdScopeGlobal,
     nullptr},
    {kCmdGoUp, "go-up", "Go To Parent Directory", "alt-up,backspace", vorn::IconArrowUp, kCmdScopeGlobal, nullptr},
    {kCmdGoHome, "go-home", "Go To Home View", "alt-home", vorn::IconHardDrive, kCmdScopeList, nullptr},
    {kCmdClipboardHistory, "clipboard-history", "Clipboard History", "", vorn::IconInbox, kCmdScopeList, nullptr},
    {kCmdShowPath, "show-path", "Show %PATH%", "", vorn::IconNetwork, kCmdScopeList, nullptr},
    {kCmdShowInstalledPrograms, "show-installed-programs", "Show Installed Programs", "", vorn::IconLayoutDashboard,
     kCmdScopeList, nullptr},
    {kCmdShowStartupPrograms, "show-startup-programs", "Show Startup Programs", "", vorn::IconPlay, kCmdScopeList,
     nullptr},
    {kCmdShowRegistry, "show-registry", "Show Registry", "", vorn::IconSettings, kCmdScopeList, nullptr},
    {kCmdShowEnvironmentVariables, "show-environment-variables", "Show Environment Variables", "",
     vorn::IconSquareTerminal, kCmdScopeList, nullptr},
    {kCmdShowTailscaleDevices, "show-tailscale-devices", "Show Tailscale Devices", "", vorn::IconNetwork, kCmdScopeList,
     nullptr},
    {kCmdShowStocks, "show-stocks", "Show Stocks", "", vorn::IconChartPie, kCmdScopeList, nullptr},
    {kCmdShowProcesses, "show-processes", "Show Processes", "", vorn::IconCpu, kCmdScopeList, nullptr},
    {kCmdShowConnections, "show-connections", "Show Connections", "", vorn::IconNetwork, kCmdScopeList, nullptr},
    {kCmdShowWinget, "show-winget", "Show Winget", "", vorn::IconArrowDown, kCmdScopeList, nullptr},
    {kCmdCleanPc, "clean-pc", "Clean PC", "", vorn::IconSparkles, kCmdScopeList, "Clean Windows"},
    {kCmdOpenTerminal, "open-terminal", "Open Terminal", "ctrl-`", vorn::IconSquareTerminal, kCmdScopeGlobal, "Shell"},
    {kCmdCleanPcAnalyze, "clean-pc-analyze", "Clean PC: Analyze", "", vorn::IconSearch, kCmdScopeList, nullptr},
    {kCmdCleanPcClean, "clean-pc-clean", "Clean PC: Clean", "", vorn::IconDelete, kCmdScopeList, nullptr},
    {kCmdCleanPcToggle, "clean-pc-toggle", "Clean PC: Check Or Uncheck", "", vorn::IconCheck, kCmdScopeList, nullptr},
    {kCmdCleanPcUpdateWinapp2, "clean-pc-update-winapp2", "Clean PC: Download winapp2.ini", "", vorn::IconArrowDown,
     kCmdScopeList, nullptr},
    {kCmdGoToRecycleBin, "go-to-recycle-bin", "Recycle Bin", "", vorn::IconDelete, kCmdScopeList, nullptr},
    {kCmdEditPath, "edit-path", "Edit Path", "ctrl-l", vorn::IconFolderOpen, kCmdScopeGlobal, nullptr},
    {kCmdFocusFilter, "focus-filter", "Focus Filter Box", "ctrl-f", vorn::IconSearch, kCmdScopeGlobal, nullptr},
    {kCmdToggleQuickAccess, "toggle-quick-access", "Toggle Quick Access", "ctrl-b", vorn::IconPanelLeft,
     kCmdScopeGlobal, nullptr},
    {kCmdToggleCompactMode, "toggle-compact-mode", "Toggle Compact Mode", "", vorn::IconMinimize, kCmdScopeGlobal,
     nullptr},
    {kCmdTogglePreview, "toggle-preview", "Toggle Preview Panel", "space", vorn::IconPanelBottom, kCmdScopeList,
     nullptr},
    {kCmdUiFontSizeIncrease, "ui-font-size-increase", "Increase UI Font Size", "ctrl-=,ctrl-+,ctrl-add", vorn::IconPlus,
     kCmdScopeGlobal, nullptr},
    {kCmdUiFontSizeDecrease, "ui-font-size-decrease", "Decrease UI Font Size", "ctrl--,ctrl-subtract", vorn::IconMinus,
     kCmdScopeGlobal, nullptr},
    {kCmdUiFontSizeReset, "ui-font-size-reset", "Reset UI Font Size", "ctrl-0,ctrl-numpad0", vorn::IconUndo,
     kCmdScopeGlobal, nullptr},
    {kCmdNewWindow, "new-window", "New Window", "ctrl-n", vorn::IconFrame, kCmdScopeGlobal, nullptr},
    {kCmdNewTab, "new-tab", "New Tab", "ctrl-t", vorn::IconPlus, kCmdScopeGlobal, nullptr},
    {kCmdCloseTab, "close-tab", "Close Tab", "ctrl-w", vorn::IconWindowClose, kCmdScopeGlobal, nullptr},
    {kCmdFocusNextPane, "focus-next-pane", "Focus Next Pane", "tab", vorn::IconArrowRight, kCmdScopeList, nullptr},
    {kCmdFocusPreviousPane, "focus-previous-pane", "Focus Previous Pane", "shift-tab", vorn::IconArrowLeft,
     kCmdScopeList, nullptr},
    {kCmdSplitPaneDown, "split-pane-down", "Split pane, split: down", "", vorn::IconArrowDown, kCmdScopeList, nullptr},
    {kCmdSplitPaneUp, "split-pane-up", "Split pane, split: up", "", vorn::IconArrowUp, kCmdScopeList, nullptr},
    {kCmdSplitPaneRight, "split-pane-right", "Split pane, split: right", "", vorn::IconArrowRight, kCmdScopeList,
     nullptr},
    {kCmdSplitPaneLeft, "split-pane-left", "Split pane, split: left", "", vorn::IconArrowLeft, kCmdScopeList, nullptr},
    {kCmdScreenshot, "screenshot", "Take Screenshot", "", vorn::IconGalleryVerticalEnd, kCmdScopeList, nullptr},
    {kCmdLastScreenshot, "last-screenshot", "Go To Last Screenshot", "", vorn::IconGalleryVerticalEnd, kCmdScopeList,
     nullptr},
    {kCmdScreenshotsDirectory, "screenshots-directory", "Screenshots Directory", "", vorn::IconFolderOpen,
     kCmdScopeList, nullptr},
    {kCmdChangeTheme, "change-theme", "Change Theme", "", vorn::IconPalette, kCmdScopeList, nullptr},
    {kCmdSystemMenu, "system-menu", "Show System Menu", "ctrl-f10", vorn::IconMenu, kCmdScopeGlobal, nullptr},
    {kCmdCloseWindow, "close-window", "Close Window", "ctrl-shift-w", vorn::IconWindowClose, kCmdScopeGlobal, nullptr},
    {kCmdCommandPalette, "command-palette", "Command Palette", "ctrl-k", vorn::IconSquareTerminal, kCmdScopeGlobal,
     nullptr},
    {kCmdCheckForUpdates, "check-for-updates", "Check for Updates", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAbout, "about", "About Morvane File Manager", "", vorn::IconInfo, kCmdScopeGlobal, nullptr},
    {kCmdAddS3, "add-s3", "Add S3 Connection", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAddPutio, "add-putio", "Add Put.io", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAddPixeldrain, "add-pixeldrain", "Add Pixeldrain", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAddSftp, "add-sftp", "Add SFTP", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAddOnlineStorage, "add-online-storage", "Add Online Storage", "", vorn::IconGlobe, kCmdScopeGlobal, nullptr},
    {kCmdAuthenticator, "authenticator", "Authenticator", "", vorn::IconAsterisk, kCmdScopeGlobal, nullptr},
    {kCmdToggleActivitySpy, "toggle-activity-spy", "Toggle Activity Spy", "", vorn::IconNetwork, kCmdScopeGlobal,
     nullptr},
    {kCmdToggleActivityLog, "toggle-activity-log", "Toggle Activity Log", "", vorn::IconNetwork, kCmdScopeGlobal,
     nullptr},
    {kCmdToggleDiskTree, "toggle-disk-tree", "Toggle Disk Tree", "ctrl-shift-d", vorn::IconLayoutDashboard,
     kCmdScopeList, nullptr},
    {kCmdRelaunchElevated, "relaunch-elevated", "Relaunch Elevated", "", vorn::IconSettings, kCmdScopeGlobal,
     "Relaunch as admin"},
    {kCmdToggleShowStockQuotes, "toggle-show-stock-quotes", "Toggle Stock Quotes", "", vorn::IconChartPie,
     kCmdScopeGlobal, nullptr},
    {kCmdToggleStatusBar, "toggle-status-bar", "Toggle Status Bar", "", vorn::IconLayoutDashboard, kCmdScopeGlobal,
     nullptr},
};

namespace {

// The array has static storage and does not grow, so a row's address holds for the whole run and
// lookups can hand out pointers into it. The contents last until a reset: a later build writes new
// rows into the same slots. Slots at or beyond gCmdTableCount may hold stale rows.
CmdDef gCmdTable[kCmdTableMax];
// While the table is being built this is also the index of the next free slot.
int gCmdTableCount = -1;  // -1: not built yet

// Ask this only after the count has been set to 0. At -1 it answers true, and an append would then
// write to index -1, before the array.
bool CmdTableHasRoom() { return gCmdTableCount < kCmdTableMax; }

// Appends one row per preset until the presets or the slots run out; presets that do not fit are
// left out without notice. The rows keep the preset's own name and title pointers, without a copy,
// so those strings must live as long as the table. This is why the reset must not free them.
void CmdTableAddPresets() {
  int count = 0;
  const S3Preset* presets = S3Presets(&count);
  for (int i = 0; i < count && CmdTableHasRoom(); i++) {
    gCmdTable[gCmdTableCount++] = {presets[i].cmdId, presets[i].cmdName, presets[i].title, "",
                                   vorn::IconGlobe,  kCmdScopeGlobal,    nullptr};
  }
}

// Entry i is command 20000 + i; an entry without a name or a command is skipped but keeps its id
// from being given to the next one, so ids stay tied to positions in the setting.
void CmdTableAddUserCommands() {
  // UserCommandCount counts the entries in the setting, blank ones included, so it can exceed the
  // number of rows added here.
  int count = UserCommandCount();
  // The bound on i limits the ids given out to kCmdUserMax positions, skipped entries included.
  // The room check is separate, because the built-in rows and presets have already taken their
  // slots.
  for (int i = 0; i < count && i < kCmdUserMax && CmdTableHasRoom(); i++) {
    base::Str name, command, keys;
    // The lengths are looked at only when UserCommandAt succeeded. The command text is tested here
    // but not stored: the row identifies its entry by position alone, as id minus kCmdUserFirst.
    if (!UserCommandAt(i, &name, &command, &keys) || name.len <= 0 || command.len <= 0) continue;
    // The row needs a plain C string that outlasts the settings' text, and CmdTextEq later
    // measures it with strlen. This copy belongs to the table until CmdResetForTest frees it.
    const char* copy = base::StrDup(name).s;
    // Name and title share the one copy, so it must be freed once, through the name. The row's
    // slot and its id advance separately: if entry 1 of three is blank, entries 0 and 2 get ids
    // 20000 and 20002 but sit in neighbouring slots. The key string stays empty even when the
    // entry has keys.
    gCmdTable[gCmdTableCount++] = {kCmdUserFirst + i, copy, copy, "", vorn::IconSquareTerminal, kCmdScopeList, nullptr};
  }
}

// Builds the table when the count is negative, otherwise just returns it. A user command added to
// the settings after the build has no row until a reset.
const CmdDef* AllCmdDefs(int* count) {
  if (gCmdTableCount < 0) {
    // Must come before the appends, which use the count as their index. It also marks the build as
    // begun, so a lookup made during it would see the rows added so far instead of starting a
    // second build.
    gCmdTableCount = 0;
    // There is no room check here, so kCmdTableMax must be at least kCmdDefCount. The rows are
    // copied in order, which puts built-in row i at gCmdTable[i]; CmdResetForTest relies on this
    // when it starts behind them.
    for (const CmdDef& d : kCmdDefs) gCmdTable[gCmdTableCount++] = d;
    CmdTableAddPresets();
    CmdTableAddUserCommands();
  }
  // A caller that needs just the array may pass null.
  if (count) *count = gCmdTableCount;
  return gCmdTable;
}

// Compares a row's C string with a text of known length, ignoring ASCII case. A null string
// matches nothing, not even an empty text, so a row without a title can be compared too.
bool CmdTextEq(const char* s, base::Str text) {
  // The lengths must agree before StrEqIRest compares the characters, so a prefix is no match:
  // "edit" has 4 characters and "edit-file" has 9, which ends the test, while "Edit-File" passes
  // it and matches.
  return s && int(strlen(s)) == text.len && base::StrEqIRest(base::Str(s, text.len), text);
}

}  // namespace

// Gives the joined table, whereas kCmdDefs holds the built-in rows alone.
const CmdDef* CmdDefs(int* count) { return AllCmdDefs(count); }

// Finds the row by walking the table from the start. The id is first mapped by CmdOrigId, so the
// returned row's id can differ from the one passed in; callers that need the original value must
// keep it themselves.
const CmdDef* CmdFind(CmdId id) {
  id = CmdOrigId(id);
  // Tested after the mapping, so an id that maps to 0 ends here as well. 0 is what CmdByName
  // returns for no match, and it must not find a row. This return does not build the table.
  if (id == 0) return nullptr;
  int count = 0;
  const CmdDef* defs = AllCmdDefs(&count);
  for (int i = 0; i < count; i++) {
    if (defs[i].id == id) return &defs[i];
  }
  // Reached, for instance, by the id of a user entry that was skipped as blank, so callers must
  // expect null for ids in the user range.
  return nullptr;
}

// Accepts a command's name or its title, so "open-terminal" and "Open Terminal" give the same id.
// The text in a row's last column, such as "Shell", is not compared. 0 means no match.
CmdId CmdByName(base::Str text) {
  if (text.len <= 0) return 0;
  int count = 0;
  const CmdDef* defs = AllCmdDefs(&count);
  for (int i = 0; i < count; i++) {
    // The first row that matches either text wins. A user command titled "Rename" therefore loses
    // to the built-in row: the result is kCmdRename, although the user's row is in the table under
    // its own id.
    if (CmdTextEq(defs[i].name, text) || CmdTextEq(defs[i].title, text)) return defs[i].id;
  }
  return 0;
}

// The bindings' part of the reset lives beside the bindings.
void CmdBindingsResetForTest();

// Pointers obtained from CmdFind or CmdDefs must not be used after this, as the names of user rows
// are freed and the slots get rewritten.
void CmdResetForTest() {
  // Starts behind the built-in rows, whose strings are literals. With the table unbuilt the count
  // is -1 and the loop does not run, so a second reset in a row frees nothing twice.
  for (int i = kCmdDefCount; i < gCmdTableCount; i++) {
    CmdId id = gCmdTable[i].id;
    // The id range tells user rows from presets, whose strings the table does not own. The title
    // is the same pointer as the name and must not be freed again. The cast is needed because the
    // row holds the heap copy as const.
    if (id >= kCmdUserFirst && id <= kCmdUserLast) base::StrFree(base::Str(const_cast<char*>(gCmdTable[i].name)));
  }
  // Must follow the loop, which uses the old count as its bound.
  gCmdTableCount = -1;
  CmdBindingsResetForTest();
  CmdArgsResetForTest();
}
