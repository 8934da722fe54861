#pragma once
// The command table and key bindings: every operation a user can invoke by name, key, palette
// row or menu entry is a command with a numeric CmdId. The table joins the built-in rows, one
// row per S3 provider preset and the user commands of the settings; it is built on the first
// lookup and never rebuilt. Main thread only.

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct KeyEvent;
enum IconName : u8;
}  // namespace vorn

// Where a key binding acts.
enum CmdScope : u8 {
  kCmdScopeGlobal = 0,  // wherever the window has the keyboard
  kCmdScopeList = 1,    // only when the file list handles the key
};

// One row of the command table.
struct CmdDef {
  CmdId id;
  const char* name;   // lower-case words joined by "-": used in settings and tip links
  const char* title;  // shown in the palette, menus and tooltips
  const char* keys;   // default chords, comma-separated; "" for none
  vorn::IconName icon;
  CmdScope scope;
  const char* alias;  // one more phrase the palette search matches, or null
};

// The built-in rows, in table order (the order of default bindings, palette listing and lookups).
constexpr int kCmdDefCount = 94;
extern const CmdDef kCmdDefs[kCmdDefCount];
// The most rows the table holds: built-ins, presets and user commands.
constexpr int kCmdTableMax = 260;

// --- Lookups ---

// The whole table (built on first use) and its row count.
const CmdDef* CmdDefs(int* count);
// The row of a command; an argument instance gives the row of the command it runs; null when none.
const CmdDef* CmdFind(CmdId id);
// The first row whose name or title equals the text ignoring ASCII case; 0 when none.
CmdId CmdByName(base::Str text);

// --- Key bindings ---

// Builds the bindings on the first call: the table's default keys, then the KeyBindings setting,
// then the keys of the UserCommands setting.
void EnsureBindings();
// Binds each chord of a comma-separated list to the id; with replace, a chord first loses every
// other command bound to it. False when any chord did not parse (the others are still bound).
bool AddBindings(CmdId id, base::Str keys, bool replace);
// The command bound to the key press in a scope; 0 when none.
CmdId CmdForKey(const vorn::KeyEvent* key, CmdScope scope);
// The pending problem message about bindings, cleared; a heap string the caller frees with
// base::StrFree (empty when there is none).
base::Str CmdTakeBindingProblem();
// The display text of the command's first binding ("Ctrl+Shift+C"), in the temp arena; empty when
// the command has none.
base::Str CmdShortcutTemp(CmdId id);

// Forgets the table, the bindings, the pending problem and the argument instances, so that the
// next lookup builds them from the settings again. For tests only: a running program never
// rebuilds them.
void CmdResetForTest();

// --- Dispatch ---

// Runs a command in the view's window; 0 runs nothing.
void CmdRun(AppView* view, vorn::Ctx* ctx, CmdId id);
// Shows the place of a command in the view's active tab, after leaving a text or terminal tab;
// false for a null view, a command without a place, or when the place cannot be shown.
bool AppShowPlaceCmd(AppView* view, CmdId id);

// --- Operations the features register ---
//
// The features above the command table (the text tab, the terminal, transfers, the tools, the
// places) run their commands through operations they register from a registrar constant in
// their own file when the program starts, so the dispatcher names none of them.

// An operation: runs command id in the view's window.
using CmdOperation = void (*)(AppView* view, vorn::Ctx* ctx, CmdId id);
// Registers the operation of a command in the lists of one kind (FileList::placeKind); kind 0 is
// the operation of every list without one of its own. True, so that a registrar can be a
// constant's initialiser; false, registering nothing, for id 0, a null operation, a full table or
// a command and kind already taken (a programmer's error).
bool CmdRegisterOperation(CmdId id, int placeKind, CmdOperation op);
// The operation CmdRun runs for the command in a list of the kind: that kind's own, else the
// one of kind 0; null when none was registered.
CmdOperation CmdOperationFor(CmdId id, int placeKind);
// A tab kind that sees each command before the window (the text tab, the terminal): true when
// the view's current tab is of its kind and handled the command or keeps it from running. A
// feature owning a family of ids (the S3 provider presets) registers here too: true when it took
// the id.
using CmdTabFirst = bool (*)(AppView* view, vorn::Ctx* ctx, CmdId id);
// Adds one; true, or false when the table is full or fn is null (a programmer's error).
bool CmdRegisterTabFirst(CmdTabFirst fn);
