// The terminal screen model. Invariants: the cursor is always inside the grid (wrap pending
// keeps it on the last column); the scroll region lies inside the screen with top < bottom or
// covers it whole; the scrollback ring never holds more than its capacity; every cell of a
// wide character's pair is written together, so a right half (width 0) always follows a left
// half (width 2) on the same row.

#include "terminal/term_emu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// --- Cells and rows ---

namespace {

// Fields are code point, foreground, background, attributes and width. A colour of 0 is the
// default, so TermEmuBlank(0, 0) is an unstyled space.
TermCell TermEmuBlank(u32 fg, u32 bg) { return TermCell{32, fg, bg, 0, 1}; }
// Takes the pen's colours but not its attributes: erasing with a coloured background paints that
// colour, while bold or underline does not spread to the erased cells.
TermCell TermEmuPenBlank(const Term* t) { return TermEmuBlank(t->penFg, t->penBg); }

// The pointer goes into the current screen's buffer, so fetch it again after a screen swap, a
// resize or a change of the cursor row.
TermCell* TermEmuRow(Term* t, int row) { return t->cells + (size_t)row * (size_t)t->cols; }

void TermEmuFill(TermCell* cells, int n, TermCell c) {
  for (int i = 0; i < n; i++) cells[i] = c;
}

// Erases cells [from, to) of a row with blanks of the pen.
void TermEmuEraseCells(Term* t, int row, int from, int to) {
  // Callers may pass a range that runs off the row. On 80 columns, erasing 10 cells from column 78
  // gives to = 88, cut to 80. The empty-range test must come before the counter below, where a
  // negative difference would turn into a huge unsigned number.
  if (from < 0) from = 0;
  if (to > t->cols) to = t->cols;
  if (from >= to) return;
  TermEmuFill(TermEmuRow(t, row) + from, to - from, TermEmuPenBlank(t));
  // cellsWritten measures work done, not text stored. TermWriteSome compares it with its budget,
  // so output that mostly erases is held back like output that prints.
  t->cellsWritten += (u64)(to - from);
}

// The end row is exclusive. The wrap flag goes too, since an erased row no longer continues on the
// next one.
void TermEmuEraseRows(Term* t, int from, int to) {
  for (int r = from; r < to; r++) {
    TermEmuEraseCells(t, r, 0, t->cols);
    t->wrapped[r] = 0;
  }
}

void TermEmuAppend(base::Vec<char>* v, const char* s, int n) {
  if (n <= 0) return;
  char* at = v->AppendBlanks(n);
  if (at) memcpy(at, s, (size_t)n);
}

// Answers queue up behind earlier ones in t->reply; nothing is sent to the program from here.
void TermEmuReply(Term* t, const char* s) { TermEmuAppend(&t->reply, s, (int)strlen(s)); }

// --- Scrollback ---

void TermEmuFreeLine(TermLine* line) {
  // Resetting the record matters as much as the free: TermEmuPushLine may reuse the slot for a
  // blank line and return early, relying on cells being null and len being 0.
  free(line->cells);
  *line = TermLine{};
}

// A blank default cell is not stored at the end of a line: the foreground does not show.
bool TermEmuTrailingBlank(const TermCell& c) { return c.cp == 32 && c.bg == 0 && c.attrs == 0; }

// Appends a row to the ring, overwriting the oldest line once it is full. With capacity 3, start 1
// and count 3, slot 1 is reused and start becomes 2; with start 0 and count 2, the line goes to
// slot 2. The cells are copied, so the caller may overwrite its row afterwards.
void TermEmuPushLine(Term* t, const TermCell* cells, int n, u8 wrapped) {
  if (t->scrollbackCap <= 0) return;
  TermLine* slot;
  if (t->scrollbackCount == t->scrollbackCap) {
    slot = &t->scrollback[t->scrollbackStart];
    TermEmuFreeLine(slot);
    t->scrollbackStart = (t->scrollbackStart + 1) % t->scrollbackCap;
  } else {
    slot = &t->scrollback[(t->scrollbackStart + t->scrollbackCount) % t->scrollbackCap];
    t->scrollbackCount++;
  }
  while (n > 0 && TermEmuTrailingBlank(cells[n - 1])) n--;
  // Stored before the early returns, so a blank line, or one whose copy could not be allocated,
  // still keeps its wrap flag.
  slot->wrapped = wrapped;
  if (n == 0) return;
  t->cellsWritten += (u64)n;
  slot->cells = (TermCell*)malloc(sizeof(TermCell) * (size_t)n);
  if (!slot->cells) return;  // out of memory: the line is kept blank
  memcpy(slot->cells, cells, sizeof(TermCell) * (size_t)n);
  slot->len = n;
}

// Frees the lines but keeps the ring and its capacity, so later lines can be pushed at once.
void TermEmuClearScrollback(Term* t) {
  for (int i = 0; i < t->scrollbackCount; i++)
    TermEmuFreeLine(&t->scrollback[(t->scrollbackStart + i) % t->scrollbackCap]);
  t->scrollbackStart = t->scrollbackCount = 0;
}

// --- Scrolling ---

void TermEmuMoveRows(Term* t, int dst, int src, int count) {
  if (count <= 0) return;
  // Rows lie back to back, so one move carries them all. Source and target overlap when scrolling
  // by less than half the region, hence memmove. The wrap flags must travel with their rows.
  memmove(TermEmuRow(t, dst), TermEmuRow(t, src), sizeof(TermCell) * (size_t)t->cols * (size_t)count);
  memmove(t->wrapped + dst, t->wrapped + src, (size_t)count);
}

// Rows [top, bottom] move up n; only a region starting at the top of the primary screen feeds
// the scrollback.
void TermEmuScrollUpIn(Term* t, int top, int bottom, int n) {
  // For top 2, bottom 5 and n 1, the height is 4: rows 3 to 5 move to 2 to 4 and row 5 is erased.
  // An n above the height is cut to it, which erases the whole region.
  int height = bottom - top + 1;
  if (n > height) n = height;
  if (n <= 0) return;
  if (top == 0 && !t->altScreen) {
    // Rows are saved before the move overwrites them, topmost first, which keeps the ring ordered
    // from oldest to newest.
    for (int r = 0; r < n; r++) TermEmuPushLine(t, TermEmuRow(t, r), t->cols, t->wrapped[r]);
  }
  TermEmuMoveRows(t, top, top + n, height - n);
  TermEmuEraseRows(t, bottom - n + 1, bottom + 1);
}

// Mirror of TermEmuScrollUpIn. Rows pushed off the bottom are lost, and nothing comes back from
// the scrollback to fill the top.
void TermEmuScrollDownIn(Term* t, int top, int bottom, int n) {
  int height = bottom - top + 1;
  if (n > height) n = height;
  if (n <= 0) return;
  TermEmuMoveRows(t, top + n, top, height - n);
  TermEmuEraseRows(t, top, top + n);
}

void TermEmuLineFeed(Term* t) {
  // Only a cursor exactly on the region's last row scrolls. Below the region it just moves down,
  // and it stops on the last screen row without scrolling. The column is unchanged in each case.
  if (t->cursorRow == t->scrollBottom) {
    TermEmuScrollUpIn(t, t->scrollTop, t->scrollBottom, 1);
  } else if (t->cursorRow < t->rows - 1) {
    t->cursorRow++;
  }
  t->wrapPending = false;
}

void TermEmuReverseLineFeed(Term* t) {
  if (t->cursorRow == t->scrollTop) {
    TermEmuScrollDownIn(t, t->scrollTop, t->scrollBottom, 1);
  } else if (t->cursorRow > 0) {
    t->cursorRow--;
  }
  t->wrapPending = false;
}

// --- Cursor ---

// Column into the grid, row into the region in origin mode, else into the screen.
void TermEmuClampCursor(Term* t) {
  if (t->cursorCol < 0) t->cursorCol = 0;
  if (t->cursorCol > t->cols - 1) t->cursorCol = t->cols - 1;
  int lo = t->originMode ? t->scrollTop : 0;
  int hi = t->originMode ? t->scrollBottom : t->rows - 1;
  if (t->cursorRow < lo) t->cursorRow = lo;
  if (t->cursorRow > hi) t->cursorRow = hi;
  // An explicit move cancels a pending wrap. Otherwise the next character would jump to a new line
  // instead of landing where the cursor was put.
  t->wrapPending = false;
}

void TermEmuSaveCursor(Term* t) {
  // Each screen has its own slot, 0 for the primary and 1 for the alternate, so a save made on one
  // does not disturb the other.
  TermSavedCursor& s = t->saved[t->altScreen ? 1 : 0];
  s = TermSavedCursor{t->cursorCol, t->cursorRow,  t->penFg,       t->penBg,
                      t->penAttrs,  t->originMode, t->lineDrawing, (u8)t->wrapPending};
}

void TermEmuRestoreCursorFrom(Term* t, const TermSavedCursor& s) {
  t->penFg = s.fg;
  t->penBg = s.bg;
  t->penAttrs = s.attrs;
  t->originMode = s.origin;
  t->lineDrawing = s.lineDrawing;
  t->cursorCol = s.col;
  t->cursorRow = s.row;
  // The clamp has to follow the origin mode, which selects its row limits, and precede the pending
  // wrap, which it clears. It also pulls in a position saved before the screen shrank.
  TermEmuClampCursor(t);
  t->wrapPending = s.wrapPending != 0;
}

void TermEmuRestoreCursor(Term* t) { TermEmuRestoreCursorFrom(t, t->saved[t->altScreen ? 1 : 0]); }

void TermEmuResetTabStops(Term* t) {
  // Stops fall on columns 8, 16, 24 and so on; column 0 gets none.
  for (int c = 0; c < t->cols; c++) t->tabStops[c] = c > 0 && c % 8 == 0;
}

// --- Screens ---

void TermEmuSwapScreens(Term* t) {
  // Only pointers change hands, so both screens must have the same size; TermResize therefore
  // rebuilds the two together. Cursor, pen, modes and scroll region are shared and stay as they
  // are.
  TermCell* c = t->cells;
  t->cells = t->otherCells;
  t->otherCells = c;
  u8* w = t->wrapped;
  t->wrapped = t->otherWrapped;
  t->otherWrapped = w;
  t->altScreen = !t->altScreen;
}

void TermEmuEnterAlt(Term* t) {
  if (t->altScreen) return;
  TermEmuSwapScreens(t);
  // Erasing on entry hides what an earlier use of the alternate screen left. The primary's content
  // waits untouched in otherCells.
  TermEmuEraseRows(t, 0, t->rows);
}

void TermEmuLeaveAlt(Term* t) {
  if (t->altScreen) TermEmuSwapScreens(t);
}

void TermEmuFullReset(Term* t) {
  // Comes first so that the erase at the end hits the primary screen. The scrollback, title and
  // working directory survive a reset.
  TermEmuLeaveAlt(t);
  t->cursorCol = t->cursorRow = 0;
  t->wrapPending = false;
  t->penFg = t->penBg = 0;
  t->penAttrs = 0;
  t->originMode = t->insertMode = t->appCursorKeys = t->bracketedPaste = t->lineDrawing = 0;
  t->autowrap = t->cursorVisible = 1;
  t->mouseMode = 0;
  t->sgrMouse = 0;
  t->scrollTop = 0;
  t->scrollBottom = t->rows - 1;
  TermEmuResetTabStops(t);
  t->saved[0] = t->saved[1] = TermSavedCursor{};
  TermEmuEraseRows(t, 0, t->rows);
}

// --- Printing ---

u32 TermEmuLineDrawing(u32 cp) {
  static const u16 kMap[] = {
      0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B, 0x2518,
      0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524,
      0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
  };
  // The range 0x60 to 0x7E holds 31 characters, one for each table entry; 0x71, for instance,
  // reads entry 17. Anything else passes through unchanged.
  return cp >= 0x60 && cp <= 0x7E ? kMap[cp - 0x60] : cp;
}

// Writing over one half of a wide character turns the other half into a plain space.
void TermEmuBreakWide(Term* t, TermCell* row, int col) {
  // Must run before the cell at col is overwritten, because its old width tells on which side the
  // other half lies. The remaining half keeps its colours and attributes.
  if (row[col].width == 0 && col > 0) {
    row[col - 1].cp = 32;
    row[col - 1].width = 1;
  } else if (row[col].width == 2 && col + 1 < t->cols) {
    row[col + 1].cp = 32;
    row[col + 1].width = 1;
  }
}

void TermEmuPutChar(Term* t, u32 cp) {
  if (t->lineDrawing) cp = TermEmuLineDrawing(cp);
  int w = TermCharWidth(cp);
  // Zero-width characters are dropped rather than joined to the cell before them. Returning here
  // also means they do not trigger a pending wrap.
  if (w == 0) return;
  // The wrap is delayed until another character arrives. On 80 columns the 80th character leaves
  // the cursor on column 79, so a line break sent right after a full line does not produce an
  // extra empty row. Without autowrap, later characters keep replacing the last column.
  if (t->wrapPending && t->autowrap) {
    // Set before the line feed, while cursorRow still names the row being left. If the feed
    // scrolls, the flag moves along with its row, into the scrollback as well.
    t->wrapped[t->cursorRow] = 1;
    t->cursorCol = 0;
    TermEmuLineFeed(t);
  }
  // A wide character cannot start on the last column. With autowrap that column is blanked and the
  // character goes to the next row; without it the character is dropped. Past this point col + 1
  // is inside the row for a wide character.
  if (w == 2 && t->cursorCol == t->cols - 1) {
    if (!t->autowrap) return;
    TermEmuEraseCells(t, t->cursorRow, t->cursorCol, t->cols);
    t->wrapped[t->cursorRow] = 1;
    t->cursorCol = 0;
    TermEmuLineFeed(t);
  }
  // Fetched only now, since either wrap above may have changed the cursor row.
  TermCell* row = TermEmuRow(t, t->cursorRow);
  int col = t->cursorCol;
  if (t->insertMode) {
    // With 80 columns, col 10 and w 2, keep is 68: cells 10 to 77 shift to 12 to 79 and the last
    // two fall off.
    int keep = t->cols - col - w;
    if (keep > 0) {
      // If the cut goes through a wide pair, its left half would arrive in the last column with no
      // right half, so it is blanked before the shift.
      if (row[t->cols - w].width == 0 && row[t->cols - w - 1].width == 2) row[t->cols - w - 1] = TermEmuPenBlank(t);
      memmove(row + col + w, row + col, sizeof(TermCell) * (size_t)keep);
    }
  }
  TermEmuBreakWide(t, row, col);
  if (w == 2) TermEmuBreakWide(t, row, col + 1);
  row[col] = TermCell{cp, t->penFg, t->penBg, t->penAttrs, (u8)w};
  if (w == 2) row[col + 1] = TermCell{0, t->penFg, t->penBg, t->penAttrs, 0};
  // Holds the character after the line-drawing map, which is why TermEmuRepeat switches the map
  // off while it prints.
  t->lastChar = cp;
  t->cellsWritten += (u64)w;
  t->cursorCol += w;
  // The cursor goes back to the last column instead of leaving the grid, and the flag remembers
  // that the row is full. A wide character at column 78 of 80 gives 80, hence 79 with the wrap
  // pending.
  if (t->cursorCol >= t->cols) {
    t->cursorCol = t->cols - 1;
    t->wrapPending = true;
  }
}

// --- C0 controls and escape finals ---

void TermEmuControl(Term* t, u32 c) {
  switch (c) {
    case 0x08:
      if (t->cursorCol > 0) t->cursorCol--;
      t->wrapPending = false;
      break;
    case 0x09: {
      // The search starts one column to the right, so a tab pressed on a stop goes on to the next:
      // from column 3 to 8, from 8 to 16. With no stop left the cursor goes to the last column. No
      // cells are written.
      int col = t->cursorCol + 1;
      while (col < t->cols - 1 && !t->tabStops[col]) col++;
      t->cursorCol = col < t->cols - 1 ? col : t->cols - 1;
      t->wrapPending = false;
      break;
    }
    // Vertical tab and form feed act as a line feed. The column stays; only a carriage return
    // takes it to 0.
    case 0x0A:
    case 0x0B:
    case 0x0C:
      TermEmuLineFeed(t);
      break;
    case 0x0D:
      t->cursorCol = 0;
      t->wrapPending = false;
      break;
    case 0x0E:
      t->lineDrawing = 1;
      break;
    case 0x0F:
      t->lineDrawing = 0;
      break;
    default:
      break;
  }
}

void TermEmuEscFinal(Term* t, u32 c) {
  if (t->intermediate == '(') {
    // ESC ( 0 selects line drawing, and any other character after the parenthesis selects plain
    // text.
    t->lineDrawing = c == '0';
    return;
  }
  // Other sequences with an intermediate are swallowed. Without this test ESC # 8 would be taken
  // for ESC 8 and restore the cursor.
  if (t->intermediate) return;
  switch (c) {
    case '7':
      TermEmuSaveCursor(t);
      break;
    case '8':
      TermEmuRestoreCursor(t);
      break;
    case 'D':
      TermEmuLineFeed(t);
      break;
    case 'E':
      t->cursorCol = 0;
      TermEmuLineFeed(t);
      break;
    case 'H':
      // The cursor column is inside the grid by invariant, so it needs no check as an index.
      t->tabStops[t->cursorCol] = 1;
      break;
    case 'M':
      TermEmuReverseLineFeed(t);
      break;
    case 'c':
      TermEmuFullReset(t);
      break;
    default:
      break;
  }
}

// --- Control sequences ---

// Parameter i when present and above 0, else def.
int TermEmuParam(const Term* t, int i, int def) { return i < t->paramCount && t->params[i] > 0 ? t->params[i] : def; }

void TermEmuEraseDisplay(Term* t, int mode) {
  int row = t->cursorRow;
  switch (mode) {
    case 0:
      TermEmuEraseCells(t, row, t->cursorCol, t->cols);
      TermEmuEraseRows(t, row + 1, t->rows);
      break;
    case 1:
      TermEmuEraseRows(t, 0, row);
      // The end is exclusive, so the + 1 includes the cursor's own cell. Mode 0 includes that cell
      // too.
      TermEmuEraseCells(t, row, 0, t->cursorCol + 1);
      break;
    case 2:
      TermEmuEraseRows(t, 0, t->rows);
      break;
    // Drops the history only; the visible screen stays as it is.
    case 3:
      TermEmuClearScrollback(t);
      break;
    default:
      break;
  }
}

void TermEmuEraseLine(Term* t, int mode) {
  if (mode == 0) {
    TermEmuEraseCells(t, t->cursorRow, t->cursorCol, t->cols);
  } else if (mode == 1) {
    TermEmuEraseCells(t, t->cursorRow, 0, t->cursorCol + 1);
  } else {
    // Any mode other than 0 and 1 clears the whole row. The cursor does not move in any of them.
    TermEmuEraseCells(t, t->cursorRow, 0, t->cols);
  }
}

void TermEmuInsertCells(Term* t, int n) {
  int col = t->cursorCol;
  // Keeps the move count below from going negative. With 80 columns, col 10 and n 5, cells 10 to
  // 74 move to 15 to 79 and cells 10 to 14 are blanked.
  if (n > t->cols - col) n = t->cols - col;
  TermCell* row = TermEmuRow(t, t->cursorRow);
  memmove(row + col + n, row + col, sizeof(TermCell) * (size_t)(t->cols - col - n));
  TermEmuFill(row + col, n, TermEmuPenBlank(t));
}

// The reverse of TermEmuInsertCells: with 80 columns, col 10 and n 5, cells 15 to 79 move to 10 to
// 74 and cells 75 to 79 are blanked.
void TermEmuDeleteCells(Term* t, int n) {
  int col = t->cursorCol;
  if (n > t->cols - col) n = t->cols - col;
  TermCell* row = TermEmuRow(t, t->cursorRow);
  memmove(row + col, row + col + n, sizeof(TermCell) * (size_t)(t->cols - col - n));
  TermEmuFill(row + t->cols - n, n, TermEmuPenBlank(t));
}

void TermEmuInsertLines(Term* t, int n, bool insert) {
  if (t->cursorRow < t->scrollTop || t->cursorRow > t->scrollBottom) return;
  if (insert) {
    // Using the cursor row as the top of the region leaves the lines above it in place.
    TermEmuScrollDownIn(t, t->cursorRow, t->scrollBottom, n);
  } else {
    // Deleting lines never feeds the scrollback: the region is started below row 0 or on it,
    // and lines removed in the middle of a screen were never scrolled off.
    int height = t->scrollBottom - t->cursorRow + 1;
    if (n > height) n = height;
    // With the cursor on row 3, a region ending on row 9 and n 2, rows 5 to 9 move to 3 to 7, then
    // rows 8 and 9 are cleared.
    TermEmuMoveRows(t, t->cursorRow, t->cursorRow + n, height - n);
    TermEmuEraseRows(t, t->scrollBottom - n + 1, t->scrollBottom + 1);
  }
  t->cursorCol = 0;
  t->wrapPending = false;
}

void TermEmuRepeat(Term* t, int n) {
  if (t->lastChar == 0) return;
  // A parameter can grow beyond a million, so this bounds the work a single short sequence can
  // cause.
  if (n > 10000) n = 10000;
  // Repeats the character as printed: the line-drawing map has been applied already.
  u8 lineDrawing = t->lineDrawing;
  t->lineDrawing = 0;
  for (int i = 0; i < n; i++) TermEmuPutChar(t, t->lastChar);
  t->lineDrawing = lineDrawing;
}

void TermEmuStatusReport(Term* t) {
  int p = t->paramCount > 0 ? t->params[0] : 0;
  if (p == 5) {
    TermEmuReply(t, "\033[0n");
  } else if (p == 6) {
    char buf[48];
    // Reports count from 1 and, in origin mode, from the region's top. Row 4 and column 9 are
    // reported as 5;10, or as 3;10 in origin mode with scrollTop 2.
    int row = t->cursorRow - (t->originMode ? t->scrollTop : 0);
    snprintf(buf, sizeof buf, "\033[%d;%dR", row + 1, t->cursorCol + 1);
    TermEmuReply(t, buf);
  }
}

void TermEmuSetRegion(Term* t) {
  int top = TermEmuParam(t, 0, 1);
  int bottom = TermEmuParam(t, 1, t->rows);
  // A region needs at least two rows that fit the screen; otherwise the region and the cursor both
  // stay as they were. On 24 rows, 5;10 sets rows 4 to 9, and no parameters select the whole
  // screen.
  if (!(top < bottom && bottom <= t->rows)) return;
  t->scrollTop = top - 1;
  t->scrollBottom = bottom - 1;
  t->cursorCol = 0;
  t->cursorRow = t->originMode ? t->scrollTop : 0;
  t->wrapPending = false;
}

void TermEmuSetPrivateMode(Term* t, int p, bool on) {
  switch (p) {
    case 1:
      t->appCursorKeys = on;
      break;
    case 6:
      t->originMode = on;
      // Switching origin mode either way sends the cursor home, which is the region's first row
      // when the mode is on and the screen's first row when it is off.
      t->cursorCol = 0;
      t->cursorRow = on ? t->scrollTop : 0;
      t->wrapPending = false;
      break;
    case 7:
      t->autowrap = on;
      break;
    case 25:
      t->cursorVisible = on;
      break;
    case 47:
    case 1047:
      if (on) {
        TermEmuEnterAlt(t);
      } else {
        TermEmuLeaveAlt(t);
      }
      break;
    case 1049:
      if (on) {
        // Saved before the switch so that the position lands in the primary's slot 0. Leaving
        // reads slot 0 by name after switching back. Modes 47 and 1047 change the screen without
        // saving or restoring the cursor.
        TermEmuSaveCursor(t);
        TermEmuEnterAlt(t);
      } else {
        TermEmuLeaveAlt(t);
        TermEmuRestoreCursorFrom(t, t->saved[0]);
      }
      break;
    case 1000:
    case 1002:
    case 1003:
      // Holds the number of the mode last switched on; switching off any of the three ends mouse
      // reporting.
      t->mouseMode = on ? p : 0;
      break;
    case 1006:
      t->sgrMouse = on;
      break;
    case 2004:
      t->bracketedPaste = on;
      break;
    default:
      break;
  }
}

void TermEmuSetMode(Term* t, bool priv, bool on) {
  // One sequence may carry several modes: ?1000;1006 followed by h turns on both. Without the
  // question mark only mode 4, insert, is known.
  for (int i = 0; i < t->paramCount; i++) {
    if (priv) {
      TermEmuSetPrivateMode(t, t->params[i], on);
    } else if (t->params[i] == 4) {
      t->insertMode = on;
    }
  }
}

// --- Select graphic rendition ---

// An extended colour starting at parameter i (the 38, 48 or 58): the colour (0 for default) and
// the index of the last parameter it used.
u32 TermEmuExtendedColor(const Term* t, int i, int* last) {
  u32 color = 0;
  int next = i + 1;
  // A 38, 48 or 58 at the very end has no colour after it and counts as the default; last stays on
  // it so the caller moves on normally.
  if (next >= t->paramCount) {
    *last = i;
    return 0;
  }
  int vals[8];
  int n = 0;
  // Colons tie the values to the colour, so the whole run belongs to it. In 38:2::10:20:30 the
  // values are 2, 0, 10, 20, 30; reading the last three finds the colour with or without the extra
  // field in the middle.
  if (t->paramColon[next]) {
    while (next + n < t->paramCount && n < 8 && t->paramColon[next + n]) {
      vals[n] = t->params[next + n];
      n++;
    }
    *last = next + n - 1;
    if (n >= 2 && vals[0] == 5) color = TermColorIndex(vals[1]);
    if (n >= 4 && vals[0] == 2) color = TermColorRgb(vals[n - 3], vals[n - 2], vals[n - 1]);
    return color;
  }
  // With semicolons nothing marks the end of the colour, so its kind decides: two values for 5,
  // four for 2. In 38;2;10;20;30;1 the loop stops after 30, and the 1 is left to turn on bold.
  while (next + n < t->paramCount && n < 8) {
    vals[n] = t->params[next + n];
    n++;
    if ((vals[0] == 5 && n == 2) || (vals[0] == 2 && n == 4)) break;
  }
  *last = next + n - 1;
  if (n == 2 && vals[0] == 5) color = TermColorIndex(vals[1]);
  if (n == 4 && vals[0] == 2) color = TermColorRgb(vals[1], vals[2], vals[3]);
  return color;
}

void TermEmuSgrOne(Term* t, int p) {
  // Indexed by the parameter itself. Entry 0 is only a filler, as 0 is handled as a reset; 5 and 6
  // share one blink flag.
  static const u16 kOn[10] = {0,          kTermBold,  kTermDim,     kTermItalic, kTermUnderline,
                              kTermBlink, kTermBlink, kTermInverse, kTermHidden, kTermStrike};
  if (p == 0) {
    t->penFg = t->penBg = 0;
    t->penAttrs = 0;
  } else if (p >= 1 && p <= 9) {
    t->penAttrs |= kOn[p];
  } else if (p == 21 || p == 22) {
    // Bold and dim have no separate off codes here, so both go together.
    t->penAttrs &= (u16) ~(kTermBold | kTermDim);
  } else if (p == 23) {
    t->penAttrs &= (u16)~kTermItalic;
  } else if (p == 24) {
    t->penAttrs &= (u16)~kTermUnderline;
  } else if (p == 25) {
    t->penAttrs &= (u16)~kTermBlink;
  } else if (p == 27) {
    t->penAttrs &= (u16)~kTermInverse;
  } else if (p == 28) {
    t->penAttrs &= (u16)~kTermHidden;
  } else if (p == 29) {
    t->penAttrs &= (u16)~kTermStrike;
  } else if (p >= 30 && p <= 37) {
    t->penFg = TermColorIndex(p - 30);
  } else if (p == 39) {
    t->penFg = 0;
  } else if (p >= 40 && p <= 47) {
    t->penBg = TermColorIndex(p - 40);
  } else if (p == 49) {
    t->penBg = 0;
  } else if (p >= 90 && p <= 97) {
    // The bright colours follow the first eight in the palette: 91 gives index 9.
    t->penFg = TermColorIndex(p - 90 + 8);
  } else if (p >= 100 && p <= 107) {
    t->penBg = TermColorIndex(p - 100 + 8);
  }
}

void TermEmuSgr(Term* t) {
  // A bare ESC [ m carries no parameters and means a full reset of the pen.
  if (t->paramCount == 0) {
    TermEmuSgrOne(t, 0);
    return;
  }
  for (int i = 0; i < t->paramCount; i++) {
    int p = t->params[i];
    // 58 is parsed although its colour is not used. Otherwise the values in 58;5;1 would be read
    // as blink and bold.
    if (p == 38 || p == 48 || p == 58) {
      int last = i;
      u32 color = TermEmuExtendedColor(t, i, &last);
      if (p == 38) t->penFg = color;
      if (p == 48) t->penBg = color;
      // Skips the values already used; the loop's own step then moves to the parameter after them.
      i = last;
    } else {
      TermEmuSgrOne(t, p);
    }
  }
}

void TermEmuCursorUp(Term* t, int n, bool toColumn0) {
  // The region's top stops the cursor only if it starts on or below it. With scrollTop 5, going up
  // 10 from row 7 ends on row 5, while from row 3 it ends on row 0.
  int stop = t->cursorRow >= t->scrollTop ? t->scrollTop : 0;
  t->cursorRow = t->cursorRow - n < stop ? stop : t->cursorRow - n;
  if (toColumn0) t->cursorCol = 0;
  TermEmuClampCursor(t);
}

void TermEmuCursorDown(Term* t, int n, bool toColumn0) {
  int stop = t->cursorRow <= t->scrollBottom ? t->scrollBottom : t->rows - 1;
  t->cursorRow = t->cursorRow + n > stop ? stop : t->cursorRow + n;
  if (toColumn0) t->cursorCol = 0;
  TermEmuClampCursor(t);
}

void TermEmuCsiMove(Term* t, u32 f, int n) {
  int origin = t->originMode ? t->scrollTop : 0;
  switch (f) {
    case 'A':
      TermEmuCursorUp(t, n, false);
      break;
    case 'B':
    case 'e':
      TermEmuCursorDown(t, n, false);
      break;
    case 'C':
    case 'a':
      t->cursorCol += n;
      TermEmuClampCursor(t);
      break;
    case 'D':
      t->cursorCol -= n;
      TermEmuClampCursor(t);
      break;
    case 'E':
      TermEmuCursorDown(t, n, true);
      break;
    case 'F':
      TermEmuCursorUp(t, n, true);
      break;
    case 'G':
    case '`':
      t->cursorCol = n - 1;
      TermEmuClampCursor(t);
      break;
    case 'H':
    case 'f':
      // Positions arrive counted from 1, with missing ones taken as 1: 5;10 means row 4, column 9,
      // and in origin mode the row is counted from the region's top. The clamp then pulls in
      // anything too large.
      t->cursorRow = TermEmuParam(t, 0, 1) - 1 + origin;
      t->cursorCol = TermEmuParam(t, 1, 1) - 1;
      TermEmuClampCursor(t);
      break;
    case 'd':
      t->cursorRow = n - 1 + origin;
      TermEmuClampCursor(t);
      break;
    default:
      break;
  }
}

void TermEmuCsi(Term* t, u32 f) {
  if (t->marker == '?') {
    if (f == 'h' || f == 'l') TermEmuSetMode(t, true, f == 'h');
    return;
  }
  // Ignores sequences with an intermediate, whose final letter has another meaning: a space before
  // @ must not insert cells.
  if (t->intermediate) return;
  if (f == 'c') {
    // The plain query and the one marked with > get different fixed answers; with any other marker
    // there is none.
    if (t->marker == 0) TermEmuReply(t, "\033[?62;22c");
    if (t->marker == '>') TermEmuReply(t, "\033[>0;10;1c");
    return;
  }
  int n = TermEmuParam(t, 0, 1);
  // n turns a missing or zero parameter into 1, which suits counts. Erasing and tab clearing need
  // raw, because there 0 is a mode of its own.
  int raw = t->paramCount > 0 ? t->params[0] : 0;
  switch (f) {
    case '@':
      TermEmuInsertCells(t, n);
      break;
    case 'J':
      TermEmuEraseDisplay(t, raw);
      break;
    case 'K':
      TermEmuEraseLine(t, raw);
      break;
    case 'L':
    case 'M':
      TermEmuInsertLines(t, n, f == 'L');
      break;
    case 'P':
      TermEmuDeleteCells(t, n);
      break;
    case 'S':
      TermEmuScrollUpIn(t, t->scrollTop, t->scrollBottom, n);
      break;
    case 'T':
      TermEmuScrollDownIn(t, t->scrollTop, t->scrollBottom, n);
      break;
    case 'X':
      TermEmuEraseCells(t, t->cursorRow, t->cursorCol, t->cursorCol + n);
      break;
    case 'b':
      TermEmuRepeat(t, n);
      break;
    case 'g':
      if (raw == 0) t->tabStops[t->cursorCol] = 0;
      if (raw == 3) memset(t->tabStops, 0, (size_t)t->cols);
      break;
    case 'h':
    case 'l':
      TermEmuSetMode(t, false, f == 'h');
      break;
    case 'm':
      TermEmuSgr(t);
      break;
    case 'n':
      TermEmuStatusReport(t);
      break;
    case 'r':
      TermEmuSetRegion(t);
      break;
    case 's':
      TermEmuSaveCursor(t);
      break;
    case 'u':
      TermEmuRestoreCursor(t);
      break;
    default:
      TermEmuCsiMove(t, f, n);
      break;
  }
}

// --- Operating-system commands ---

int TermEmuHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A heap copy of s with every "%XY" turned into its byte.
base::Str TermEmuPercentDecode(const char* s, int n) {
  // Decoding can only shorten the text, so the input length plus a terminator is enough. The
  // caller owns the result.
  char* out = (char*)malloc((size_t)n + 1);
  if (!out) return base::Str();
  int len = 0;
  for (int i = 0; i < n; i++) {
    // Digits are read only when both lie inside the input, so an escape cut off at the end, such
    // as %4, is copied as it stands.
    int hi = i + 2 < n ? TermEmuHexDigit(s[i + 1]) : -1;
    int lo = i + 2 < n ? TermEmuHexDigit(s[i + 2]) : -1;
    if (s[i] == '%' && hi >= 0 && lo >= 0) {
      out[len++] = (char)(hi * 16 + lo);
      i += 2;
    } else {
      out[len++] = s[i];
    }
  }
  out[len] = 0;
  return base::Str(out, len);
}

void TermEmuOsc(Term* t) {
  const char* s = t->osc.els;
  int n = t->osc.len;
  int semi = 0;
  while (semi < n && s[semi] != ';') semi++;
  if (semi >= n) return;
  int num = 0;
  for (int i = 0; i < semi; i++) {
    // Anything but digits before the semicolon discards the command, and the limit stops the
    // number long before it could overflow.
    if (s[i] < '0' || s[i] > '9' || num > 100000) return;
    num = num * 10 + (s[i] - '0');
  }
  const char* rest = s + semi + 1;
  int restLen = n - semi - 1;
  if (num == 0 || num == 2) {
    base::StrFree(t->title);
    t->title = base::StrDup(base::Str(rest, restLen));
  } else if (num == 7 && restLen >= 7 && memcmp(rest, "file://", 7) == 0) {
    int slash = 7;
    while (slash < restLen && rest[slash] != '/') slash++;
    base::StrFree(t->cwd);
    t->cwd = slash < restLen ? TermEmuPercentDecode(rest + slash, restLen - slash) : base::Str();
  }
}

// The parser works on decoded characters, so the text is encoded back to UTF-8 for storage: U+00E9
// becomes the bytes C3 A9.
void TermEmuOscAppend(Term* t, u32 cp) {
  char buf[4];
  int n;
  if (cp < 0x80) {
    buf[0] = (char)cp;
    n = 1;
  } else if (cp < 0x800) {
    buf[0] = (char)(0xC0 | (cp >> 6));
    buf[1] = (char)(0x80 | (cp & 0x3F));
    n = 2;
  } else if (cp < 0x10000) {
    buf[0] = (char)(0xE0 | (cp >> 12));
    buf[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = (char)(0x80 | (cp & 0x3F));
    n = 3;
  } else {
    buf[0] = (char)(0xF0 | ((cp >> 18) & 0x07));
    buf[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = (char)(0x80 | (cp & 0x3F));
    n = 4;
  }
  // Later characters of an over-long command are dropped.
  if (t->osc.len + n <= 4096) TermEmuAppend(&t->osc, buf, n);
}

// --- The parser ---

enum : u8 {
  // The state lives in the Term between calls, so a sequence split over two writes carries on
  // where it stopped. The two states ending in Esc mean that an ESC was seen inside a string and
  // the next character decides whether it ends.
  kTermGround = 0,
  kTermEscape = 1,
  kTermEscInter = 2,
  kTermCsi = 3,
  kTermOsc = 4,
  kTermOscEsc = 5,
  kTermSkip = 6,
  kTermSkipEsc = 7,
};

void TermEmuToEscape(Term* t) {
  t->intermediate = 0;
  t->state = kTermEscape;
}

void TermEmuCsiParam(Term* t, u32 c) {
  if (c >= '0' && c <= '9') {
    if (t->paramCount == 0) {
      t->paramCount = 1;
      t->params[0] = 0;
    }
    int& v = t->params[t->paramCount - 1];
    // Digits are ignored once the value passes 100000, so it peaks at 1000009 and later sums with
    // rows or columns stay within an int.
    if (v <= 100000) v = v * 10 + (int)(c - '0');
    t->paramSeen = 1;
    return;
  }
  // ';' or ':'
  u8 colon = c == ':';
  // A separator in front implies an empty first parameter, so ;5 gives 0 and 5, and the 0 then
  // takes its default.
  if (t->paramCount == 0) {
    t->paramCount = 2;
    t->params[0] = t->params[1] = 0;
    t->paramColon[1] = colon;
  } else if (t->paramCount < kTermMaxParams) {
    t->params[t->paramCount] = 0;
    // Records which separator came before this parameter; TermEmuExtendedColor depends on it to
    // tell the two colour forms apart.
    t->paramColon[t->paramCount] = colon;
    t->paramCount++;
  }
  t->paramSeen = 1;
}

void TermEmuEscape(Term* t, u32 c) {
  if (c == 'P' || c == 'X' || c == '^' || c == '_') {
    // These open strings whose content is thrown away up to their terminator, so that none of it
    // is printed.
    t->state = kTermSkip;
  } else if (c == '[') {
    // Clears what the previous sequence left; a stale colon mark or marker would change the
    // meaning of this one.
    memset(t->params, 0, sizeof t->params);
    memset(t->paramColon, 0, sizeof t->paramColon);
    t->paramCount = 0;
    t->paramSeen = 0;
    t->marker = 0;
    t->intermediate = 0;
    t->state = kTermCsi;
  } else if (c == ']') {
    t->osc.Clear();
    t->state = kTermOsc;
  } else if (c >= 0x20 && c <= 0x2F) {
    t->intermediate = (u8)c;
    t->state = kTermEscInter;
  } else if (c < 0x20) {
    // A control character inside a sequence acts at once and leaves the state alone, so the
    // sequence then continues.
    TermEmuControl(t, c);
  } else {
    t->state = kTermGround;
    TermEmuEscFinal(t, c);
  }
}

void TermEmuFeedCsi(Term* t, u32 c) {
  if ((c >= '0' && c <= '9') || c == ';' || c == ':') {
    TermEmuCsiParam(t, c);
  } else if (c == '<' || c == '=' || c == '>' || c == '?') {
    t->marker = (u8)c;
  } else if (c >= 0x20 && c <= 0x2F) {
    t->intermediate = (u8)c;
  } else if (c >= 0x40 && c <= 0x7E) {
    t->state = kTermGround;
    TermEmuCsi(t, c);
  } else if (c == 0x1B) {
    // An ESC abandons the unfinished sequence and begins a new one.
    TermEmuToEscape(t);
  } else if (c < 0x20) {
    TermEmuControl(t, c);
  }
}

void TermEmuFeed(Term* t, u32 c) {
  switch (t->state) {
    case kTermGround:
      if (c == 0x1B) {
        TermEmuToEscape(t);
      } else if (c < 0x20 || c == 0x7F) {
        TermEmuControl(t, c);
      } else {
        TermEmuPutChar(t, c);
      }
      break;
    case kTermEscape:
      TermEmuEscape(t, c);
      break;
    case kTermEscInter:
      if (c >= 0x30 && c <= 0x7E) {
        t->state = kTermGround;
        TermEmuEscFinal(t, c);
      } else if (c < 0x20) {
        TermEmuControl(t, c);
      }
      break;
    case kTermCsi:
      TermEmuFeedCsi(t, c);
      break;
    case kTermOsc:
      if (c == 0x07) {
        t->state = kTermGround;
        TermEmuOsc(t);
      } else if (c == 0x1B) {
        t->state = kTermOscEsc;
      } else {
        TermEmuOscAppend(t, c);
      }
      break;
    case kTermOscEsc:
      // The command takes effect whatever follows the ESC. A backslash completes the terminator;
      // any other character is handled as the second one of a new escape sequence.
      TermEmuOsc(t);
      if (c == '\\') {
        t->state = kTermGround;
      } else {
        TermEmuToEscape(t);
        TermEmuEscape(t, c);
      }
      break;
    case kTermSkip:
      if (c == 0x07) t->state = kTermGround;
      if (c == 0x1B) t->state = kTermSkipEsc;
      break;
    default:  // kTermSkipEsc
      // Unlike in an operating-system command, an ESC without a backslash does not end the string,
      // and skipping goes on.
      t->state = c == '\\' ? kTermGround : kTermSkip;
      break;
  }
}

// --- Resizing ---

// A copy of a rows x cols screen cut or padded to the new size; rows of the old screen from
// `from` on land at row 0.
void TermEmuCopyScreen(const TermCell* src, const u8* srcWrapped, int oldCols, int oldRows, int from, TermCell* dst,
                       u8* dstWrapped, int cols, int rows) {
  // Blanks everything first, so rows and columns that the old screen does not cover need no
  // further care.
  TermEmuFill(dst, cols * rows, TermEmuBlank(0, 0));
  int copy = oldCols < cols ? oldCols : cols;
  for (int r = 0; r < rows; r++) {
    int s = from + r;
    if (s < 0 || s >= oldRows) continue;
    memcpy(dst + (size_t)r * (size_t)cols, src + (size_t)s * (size_t)oldCols, sizeof(TermCell) * (size_t)copy);
    // A wide character cut in half at the new edge loses its left half too.
    TermCell& edge = dst[(size_t)r * (size_t)cols + (size_t)copy - 1];
    if (edge.width == 2) edge = TermCell{32, edge.fg, edge.bg, edge.attrs, 1};
    dstWrapped[r] = srcWrapped[s];
  }
}

}  // namespace

// --- Interface ---

Term* TermNew(int cols, int rows, int scrollbackLines) {
  // A wide character needs two columns, so a narrower grid could not show one.
  if (cols < 2) cols = 2;
  if (rows < 1) rows = 1;
  Term* t = new Term();
  t->cols = cols;
  t->rows = rows;
  size_t n = (size_t)cols * (size_t)rows;
  t->cells = (TermCell*)malloc(sizeof(TermCell) * n);
  t->otherCells = (TermCell*)malloc(sizeof(TermCell) * n);
  t->wrapped = (u8*)calloc((size_t)rows, 1);
  t->otherWrapped = (u8*)calloc((size_t)rows, 1);
  t->tabStops = (u8*)calloc((size_t)cols, 1);
  if (scrollbackLines > 0) {
    t->scrollback = (TermLine*)calloc((size_t)scrollbackLines, sizeof(TermLine));
    // The capacity is set only once the ring exists. Without memory for it the terminal still
    // works, as TermEmuPushLine does nothing at capacity 0.
    if (t->scrollback) t->scrollbackCap = scrollbackLines;
  }
  if (!t->cells || !t->otherCells || !t->wrapped || !t->otherWrapped || !t->tabStops) {
    TermFree(t);
    return nullptr;
  }
  // The full reset erases only the current screen, so the other one, fresh from malloc, has to be
  // filled here.
  TermEmuFill(t->otherCells, (int)n, TermEmuBlank(0, 0));
  TermEmuFullReset(t);
  return t;
}

void TermFree(Term* t) {
  if (!t) return;
  // Each stored line owns its cells, so they must be freed before the ring that points to them.
  if (t->scrollback) TermEmuClearScrollback(t);
  free(t->scrollback);
  free(t->cells);
  free(t->otherCells);
  free(t->wrapped);
  free(t->otherWrapped);
  free(t->tabStops);
  base::StrFree(t->title);
  base::StrFree(t->cwd);
  delete t;
}

void TermWrite(Term* t, base::Str bytes) { TermWriteSome(t, bytes, ~0ull); }

int TermWriteSome(Term* t, base::Str bytes, u64 cellBudget) {
  // Reports everything as taken, so a caller that loops until its input is used up comes to an
  // end.
  if (!t) return bytes.len > 0 ? bytes.len : 0;
  u64 start = t->cellsWritten;
  int i = 0;
  // The budget is checked between bytes, so the last one may exceed it: the final letter of a full
  // clear of 80 x 24 adds 1920 cells at once. The result is the number of bytes taken, and the
  // caller goes on from there. A budget of 0 takes none.
  for (; i < bytes.len && t->cellsWritten - start < cellBudget; i++) {
    u8 b = (u8)bytes.s[i];
    if (t->utf8Need > 0) {
      if (base::Utf8IsCont(b)) {
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC. The
        // partial value is kept in the Term, so a character may be split between two writes.
        t->utf8Cp = (t->utf8Cp << 6) | (b & 0x3F);
        if (--t->utf8Need == 0) TermEmuFeed(t, t->utf8Cp);
        continue;
      }
      t->utf8Need = 0;
      TermEmuFeed(t, 0xFFFD);  // a sequence cut short; the byte starts afresh
    }
    if (b < 0x80) {
      TermEmuFeed(t, b);
    } else if (b >= 0xC0 && b <= 0xDF) {
      t->utf8Cp = b & 0x1F;
      t->utf8Need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      t->utf8Cp = b & 0x0F;
      t->utf8Need = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
      t->utf8Cp = b & 0x07;
      t->utf8Need = 3;
    } else {
      // A continuation byte with nothing before it, or a byte from 0xF8 up, becomes one
      // replacement character.
      TermEmuFeed(t, 0xFFFD);
    }
  }
  return i;
}

void TermResize(Term* t, int cols, int rows) {
  if (!t) return;
  if (cols < 2) cols = 2;
  if (rows < 1) rows = 1;
  if (cols == t->cols && rows == t->rows) return;
  size_t n = (size_t)cols * (size_t)rows;
  TermCell* primary = (TermCell*)malloc(sizeof(TermCell) * n);
  TermCell* alternate = (TermCell*)malloc(sizeof(TermCell) * n);
  u8* primaryWrapped = (u8*)calloc((size_t)rows, 1);
  u8* alternateWrapped = (u8*)calloc((size_t)rows, 1);
  u8* tabStops = (u8*)calloc((size_t)cols, 1);
  // Nothing in the terminal has been touched yet, so a failed allocation leaves it whole.
  if (!primary || !alternate || !primaryWrapped || !alternateWrapped || !tabStops) {
    free(primary);
    free(alternate);
    free(primaryWrapped);
    free(alternateWrapped);
    free(tabStops);
    return;  // out of memory: the old size stays
  }
  bool wasAlt = t->altScreen;
  // Makes t->cells the primary while rows are copied and saved; the matching swap near the end
  // brings the alternate screen back.
  if (wasAlt) TermEmuSwapScreens(t);
  // Rows that must leave at the top to keep the cursor visible. Going from 24 to 10 rows with the
  // cursor on row 20 gives 11: rows 0 to 10 go to the scrollback and the cursor lands on row 9. A
  // taller screen gives 0 and gains blank rows at the bottom.
  int k = t->cursorRow >= rows ? t->cursorRow - rows + 1 : 0;
  for (int r = 0; r < k; r++) TermEmuPushLine(t, TermEmuRow(t, r), t->cols, t->wrapped[r]);
  TermEmuCopyScreen(t->cells, t->wrapped, t->cols, t->rows, k, primary, primaryWrapped, cols, rows);
  // The alternate screen keeps its top rows; those cut off at the bottom are dropped, not saved.
  TermEmuCopyScreen(t->otherCells, t->otherWrapped, t->cols, t->rows, 0, alternate, alternateWrapped, cols, rows);
  free(t->cells);
  free(t->otherCells);
  free(t->wrapped);
  free(t->otherWrapped);
  free(t->tabStops);
  t->cells = primary;
  t->otherCells = alternate;
  t->wrapped = primaryWrapped;
  t->otherWrapped = alternateWrapped;
  t->tabStops = tabStops;
  t->cols = cols;
  t->rows = rows;
  // The primary's saved position follows its rows up. Its column needs no change, since restoring
  // clamps it.
  t->saved[0].row -= k;
  if (t->saved[0].row < 0) t->saved[0].row = 0;
  t->scrollTop = 0;
  t->scrollBottom = rows - 1;
  // Needs the new column count set above. Stops set by the program are replaced by the default
  // ones.
  TermEmuResetTabStops(t);
  if (wasAlt) TermEmuSwapScreens(t);
  t->cursorRow -= k;
  if (t->cursorCol > cols - 1) t->cursorCol = cols - 1;
  if (t->cursorRow > rows - 1) t->cursorRow = rows - 1;
  if (t->cursorRow < 0) t->cursorRow = 0;
  t->wrapPending = false;
}

// Rows from 0 up are the screen; -1 is the newest scrollback line and -scrollbackCount the oldest.
// The cells still belong to the terminal, and a later write or resize may change or free them.
// Null comes back for a row out of range and also for a stored blank line, both with length 0.
const TermCell* TermLineAt(const Term* t, int y, int* outLen, u8* outWrapped) {
  *outLen = 0;
  if (outWrapped) *outWrapped = 0;
  if (!t) return nullptr;
  if (y >= 0 && y < t->rows) {
    *outLen = t->cols;
    if (outWrapped) *outWrapped = t->wrapped[y];
    return t->cells + (size_t)y * (size_t)t->cols;
  }
  if (y < 0 && -y <= t->scrollbackCount) {
    // With start 2, count 3 and capacity 3, y = -1 gives slot 1, the newest, and y = -3 gives slot
    // 2, the oldest. The length may be below the column count, as trailing blanks were not stored.
    const TermLine& line = t->scrollback[(t->scrollbackStart + t->scrollbackCount + y) % t->scrollbackCap];
    *outLen = line.len;
    if (outWrapped) *outWrapped = line.wrapped;
    return line.cells;
  }
  return nullptr;
}

// Returns the number of columns a character takes: 0, 1 or 2. The zero-width ranges must be tested
// first, since some lie below 0x1100, where the shortcut answers 1.
int TermCharWidth(u32 cp) {
  if (cp == 0 || (cp >= 0x300 && cp <= 0x36F) || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x20D0 && cp <= 0x20FF) ||
      (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF || (cp >= 0xE0100 && cp <= 0xE01EF)) {
    return 0;
  }
  if (cp < 0x1100) return 1;
  if ((cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF && cp != 0x303F) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x1F300 && cp <= 0x1F64F) || (cp >= 0x1F900 && cp <= 0x1F9FF) ||
      (cp >= 0x1FA70 && cp <= 0x1FAFF) || (cp >= 0x20000 && cp <= 0x3FFFD)) {
    return 2;
  }
  return 1;
}
