#pragma once
// The terminal screen model: the bytes a shell writes, decoded as UTF-8 and run through an
// escape-sequence parser into a grid of cells, a cursor, the modes programs switch, a ring of
// scrolled-off lines, the title and working folder the shell reports, and the answers the
// emulator owes the program. It draws nothing and knows nothing of windows, keys or the pseudo
// terminal; main thread only, no lock.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

// Attribute bits of a cell and of the pen.
constexpr u16 kTermBold = 0x01;
constexpr u16 kTermDim = 0x02;
constexpr u16 kTermItalic = 0x04;
constexpr u16 kTermUnderline = 0x08;
constexpr u16 kTermBlink = 0x10;
constexpr u16 kTermInverse = 0x20;
constexpr u16 kTermHidden = 0x40;
constexpr u16 kTermStrike = 0x80;

// A colour: 0 the tab's default, 1..256 a palette index plus one, bit 24 set a true colour
// (red in bits 16-23, green 8-15, blue 0-7).
constexpr u32 kTermColorTrue = 1u << 24;

// One character position. Code point 32 in a blank cell, 0 in the right half of a wide
// character; width 1 normal, 2 the left half of a wide character, 0 its right half.
struct TermCell {
  u32 cp;
  u32 fg;
  u32 bg;
  u16 attrs;
  u8 width;
};

// A scrolled-off line, stored without its trailing blank default cells (null cells and length 0
// for a blank line).
struct TermLine {
  TermCell* cells;
  int len;
  u8 wrapped;
};

// A saved cursor: position, pen, origin mode, line-drawing set and wrap pending.
struct TermSavedCursor {
  int col, row;
  u32 fg, bg;
  u16 attrs;
  u8 origin, lineDrawing, wrapPending;
};

constexpr int kTermMaxParams = 24;

struct Term {
  int cols = 0, rows = 0;
  // The active screen is always `cells`; entering or leaving the alternate screen swaps the two.
  TermCell* cells = nullptr;
  TermCell* otherCells = nullptr;
  u8* wrapped = nullptr;  // one byte a row: the row's text continues on the next row
  u8* otherWrapped = nullptr;
  bool altScreen = false;
  // Scrollback ring: `scrollbackCap` records (0: none), the oldest at `scrollbackStart`.
  TermLine* scrollback = nullptr;
  int scrollbackCap = 0, scrollbackStart = 0, scrollbackCount = 0;
  int cursorCol = 0, cursorRow = 0;
  bool wrapPending = false;
  u32 penFg = 0, penBg = 0;
  u16 penAttrs = 0;
  TermSavedCursor saved[2] = {};        // [0] primary screen, [1] alternate screen
  int scrollTop = 0, scrollBottom = 0;  // inclusive rows
  u8* tabStops = nullptr;
  u8 originMode = 0, autowrap = 0, insertMode = 0, cursorVisible = 0, appCursorKeys = 0, bracketedPaste = 0,
     lineDrawing = 0;
  int mouseMode = 0;  // 0, 1000, 1002 or 1003
  u8 sgrMouse = 0;
  u32 lastChar = 0;
  // Parser.
  u8 state = 0;
  int params[kTermMaxParams] = {};
  u8 paramColon[kTermMaxParams] = {};
  int paramCount = 0;
  u8 paramSeen = 0;
  u8 marker = 0;
  u8 intermediate = 0;
  base::Vec<char> osc;
  // UTF-8 decoder.
  u32 utf8Cp = 0;
  int utf8Need = 0;
  base::Str title;        // heap
  base::Str cwd;          // heap
  base::Vec<char> reply;  // the owner writes these to the shell and clears them
  // Cells the model has written, erased or kept in the scrollback so far: the work its input
  // cost, which a few bytes can make large (a repeat, an erase of the screen). Rows moved by a
  // scroll are one block move each and do not count; the row a scroll blanks does.
  u64 cellsWritten = 0;
};

// A model of cols x rows (raised to at least 2 x 1) with room for that many scrollback lines.
Term* TermNew(int cols, int rows, int scrollbackLines);
void TermFree(Term* term);
// Feeds bytes; a character or sequence split between calls is completed by the next one.
void TermWrite(Term* term, base::Str bytes);
// Feeds bytes until they have written cellBudget cells (the byte that reaches it is finished, so
// one sequence may pass it by what it writes); the number of bytes taken.
int TermWriteSome(Term* term, base::Str bytes, u64 cellBudget);
// New grid size, without reflowing text; nothing when the clamped size is the current one.
void TermResize(Term* term, int cols, int rows);
// Line y of the combined history: 0..rows-1 the active screen (length cols), -1 the newest
// scrollback line down to -count the oldest (its trimmed length). Null and 0 for any other y.
// Valid until the next write or resize.
const TermCell* TermLineAt(const Term* term, int y, int* outLen, u8* outWrapped);
// 0, 1 or 2 columns.
int TermCharWidth(u32 cp);
inline u32 TermColorIndex(int n) { return (u32)(n & 0xFF) + 1; }
inline u32 TermColorRgb(int r, int g, int b) {
  return kTermColorTrue | ((u32)(r & 0xFF) << 16) | ((u32)(g & 0xFF) << 8) | (u32)(b & 0xFF);
}
