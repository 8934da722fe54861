#pragma once
// The terminal tab: a screen model (term_emu) fed by a pseudo terminal (term_pty_posix) inside a
// tab of a file-manager window. Keys, pastes and the mouse become the bytes a terminal program
// expects; the shell's output reaches the screen model on the main thread; the grid is drawn in
// runs of equal colours with the theme's palette; a closing line shows when the shell ends.
//
//   AppOpenTerminal ── TermNew + PtyStart(TerminalsWake) ── gTerminals ── AppNewTab
//   reader thread: TerminalsWake ── ExecPost(TerminalsDrain) (one at a time for all terminals)
//   TerminalsDrain ── PtyTake (a slice) ── TermWriteSome (a cell budget) ── replies ── exited? ── redraw
//                  ── more? posts itself
//   window: RenderTerminalTab / TerminalOnKey / grid pointer listeners ── PtyWrite

#include <vector>

#include "commands/commands.h"
#include "vorn/base/geometry.h"
#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"

struct AppView;
struct Term;
struct Pty;
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct Theme;
}  // namespace vorn

struct TerminalView {
  Term* term = nullptr;
  Pty* pty = nullptr;
  base::Str folder;  // heap; empty when none was given
  int id = 0;        // element ids "terminal-%d"
  bool exited = false;
  int exitCode = 0;
  base::Vec<char> pending;  // output taken from the pseudo terminal that the cells of its drain left
  int scrollOffset = 0;     // lines scrolled back into the scrollback; 0 is the live screen
  float wheelRemainder = 0;
  int wheelReportTotal = 0;
  int pressedButton = -1;  // a press reported to the program
  int lastReportCol = -1, lastReportRow = -1;
  vorn::Bounds gridBounds;  // written by the layout pass
  float cellW = 8, cellH = 17, fontSize = 13;
  bool selecting = false;
  bool hasSelection = false;
  // Lines as TermLineAt counts them: 0 the live screen's top row, negative the scrollback.
  int selAnchorCol = 0, selAnchorLine = 0, selEndCol = 0, selEndLine = 0;
};

// Every open terminal view (main thread only).
extern std::vector<TerminalView*> gTerminals;
// The most output one drain takes from a terminal, and the most cells it lets that output write
// into the screen model (TermWriteSome): a few milliseconds of work, so a program that floods the
// terminal cannot hold the main thread between frames, not even with sequences that write many
// cells each (a repeat of 10,000, an erase of the screen). What the cells leave waits for the
// next drain.
constexpr int kTermDrainSlice = 65536;
// A slice of plain text writes a cell a byte and two rows a line (the row blanked, the line kept):
// well under this; 10,000-fold repeats reach it after some 300,000 characters.
constexpr int kTermDrainCells = 1 << 20;
// Whether a drain of the terminals is queued on the main thread (under gTermWakeMu).
extern base::Mutex gTermWakeMu;
extern bool gTermWakePosted;

// Opens a terminal in a new tab after the active one, in folder when it is a local directory;
// false (with an error notification) when it could not start.
bool AppOpenTerminal(AppView* view, vorn::Ctx* ctx, base::Str folder);
// Closes a terminal (hanging up a running shell) and frees it; null is allowed.
void TerminalFree(TerminalView* terminal);
// The title the shell set, else "Terminal"; temp arena.
base::Str TerminalTitleTemp(TerminalView* terminal);
// The folder the shell reported, else the starting folder; temp arena.
base::Str TerminalLocationTemp(TerminalView* terminal);
// Where a new terminal opens for the view's active tab; empty for none; temp arena.
base::Str TerminalDirTemp(AppView* view);
// Whether a terminal tab keeps the command to itself, so that the command runner does nothing:
// View and Edit always, else every command a text tab's keys would not run. "open-terminal" is
// never kept.
bool TerminalConsumesCmd(CmdId id);
// The active terminal tab takes a key; true when it did.
bool TerminalOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The window root's capture listener: keys of a terminal tab reach TerminalOnKey first.
void TerminalOnKeyCapture(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
vorn::El* RenderTerminalTab(AppView* view, vorn::Ctx* ctx, TerminalView* terminal);
// Types text into the shell (unless it ended), back on the live screen, selection cleared.
void TerminalTypeText(TerminalView* terminal, base::Str text);
// The live screen, one line per row without trailing spaces; temp arena.
base::Str TerminalScreenTextTemp(TerminalView* terminal);
// ,"mouse":M,"sgrMouse":S,"alt":A,"cursor":[C,R] for the view's modes; temp arena.
base::Str TerminalModesJsonTemp(TerminalView* terminal);
// The pseudo terminals' wake callback (any thread) and the main-thread drain it posts. A drain
// feeds each screen model at most one slice of output and posts itself again while more waits.
void TerminalsWake();
void TerminalsDrain();

// --- Parts of the tab, open to tests ---

// The bytes a key-down event sends (empty for none); temp arena.
base::Str KeyBytesTemp(const vorn::KeyEvent* event, bool appCursorKeys);
// A mouse report: button code (modifier bits included), 0-based cell, press/motion or release.
base::Str TermMouseBytesTemp(int code, int col, int row, bool release, bool sgr);
// The text a paste sends: line breaks as CR, ESC and other C0 controls but tab dropped, framed
// for bracketed paste when asked; temp arena.
base::Str TerminalPasteBytesTemp(base::Str text, bool bracketed);
// The selected text as copied (empty without a selection); temp arena.
base::Str TerminalSelectionTextTemp(TerminalView* terminal);
// Palette colour 0..255 in the theme.
vorn::Rgba PaletteColor(const vorn::Theme* theme, int index);
