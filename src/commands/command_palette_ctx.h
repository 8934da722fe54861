#pragma once
// What the palette and the tip links offer: a snapshot of the window state that commands depend
// on (CommandPaletteCtxBuild) and, for one command id, whether it is offered (CmdAvailable).
// Availability never keeps a command from running: a key runs it whatever the snapshot says.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace base {
struct Arena;
}

struct CommandPaletteCtx {
  bool full = false;           // the selection details below were captured
  base::Str folder;            // the tab's folder string; only when full
  bool infoList = false;       // a list built by the program (home view or a place)
  bool clipboardList = false;  // the clipboard history
  bool realFolder = false;
  i32 placeKind = 0;
  base::Str firstName;  // the first selected item; only when full
  base::Str firstPath;
  bool firstIsFolder = false;
  i32 selectedCount = 0;  // selected real items
  bool anyFolder = false;
  bool canRename = false;
  bool flatList = false;
  bool canUndoRename = false;
  bool renameAllowed = false;
  bool processSelected = false;
  i32 sameNameCount = 0;  // other processes of the selected one's name (the Processes place only)
  bool textTab = false;
  bool canGoBack = false;
  bool canGoForward = false;
  bool split = false;
  bool hasLastScreenshot = false;
  base::Str realFolderPath;  // the folder again when it is a real folder; only when full
  i32 destinationCount = 0;  // real folders of the other panes' active tabs; only when full
};

// What the snapshot asks of the features above the command table. Each fills its slot from a
// registrar constant in its own file; an empty slot answers "no" (false, 0).
struct CommandPaletteProbes {
  bool (*canRenameSelection)(AppView* view) = nullptr;   // AppCanRenameSelection
  bool (*renameAllowed)(const AppView* view) = nullptr;  // RenameAllowed
  int (*sameNameProcesses)(AppView* view) = nullptr;     // others sharing the selected process's name
  bool (*checksumFileName)(base::Str name) = nullptr;    // a name HashAlgoForName knows
  bool (*tailscaleCli)() = nullptr;                      // TailscaleCliAvailable
  bool (*wingetAvailable)() = nullptr;
  bool (*cleanerAvailable)() = nullptr;
  bool (*canRelaunchElevated)() = nullptr;
};
extern CommandPaletteProbes gPaletteProbes;

// Zeroes the snapshot and fills it from the view; with a null view it stays zero. Without full
// only the list flags, place kind, text tab, history, split and screenshot fields are filled.
// Strings are copied into the arena.
void CommandPaletteCtxBuild(CommandPaletteCtx* out, AppView* view, base::Arena* arena, bool full);
// True when the command is offered.
bool CmdAvailable(const CommandPaletteCtx* ctx, CmdId id);
// CmdAvailable over the view's full snapshot, as the palette would build it now.
bool CmdAvailableHere(AppView* view, CmdId id);
