// The terminal screen model: its edge cases as tables of byte streams and the screens, cursors,
// scrollback and replies they must leave.

#include "terminal/term_emu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds byte streams to the terminal model through TermWrite and checks the state they leave in
// Term: cells, cursor, wrap flags, scrollback, modes, title and queued replies. Table tests that
// write to a terminal build a fresh EmuTerm per case, so pen, modes and history do not leak
// between cases. EmuScreen and EmuLineText give trimmed text for comparing, while EmuCell reads
// one raw cell where width, colour or blanks matter. Escape sequences count rows and columns from
// 1 but Term counts from 0, so \033[3G leaves cursorCol at 2.
struct EmuTerm {
  Term* t;
  EmuTerm(int cols, int rows, int scrollback = 100) : t(TermNew(cols, rows, scrollback)) {}
  ~EmuTerm() { TermFree(t); }
  // The length is passed on, so a std::string with a zero byte inside goes through whole; a plain
  // literal ends at its first zero when it is converted.
  void W(const std::string& s) { TermWrite(t, base::Str(s.data(), (int)s.size())); }
};

// Line y's text as UTF-8 (right halves skipped), trailing spaces removed.
std::string EmuLineText(const Term* t, int y) {
  int len = 0;
  // Rows from 0 are the screen; negative ones are the scrollback, -1 being the newest line. An
  // empty or absent line gives a null pointer with len 0, so the loop below never reads it.
  const TermCell* cells = TermLineAt(t, y, &len, nullptr);
  std::string out;
  for (int i = 0; i < len; i++) {
    if (cells[i].width == 0) continue;
    u32 cp = cells[i].cp;
    if (cp < 0x80) {
      out += (char)cp;
    } else if (cp < 0x800) {
      out += (char)(0xC0 | (cp >> 6));
      out += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      // U+4E2D takes this branch: 0xE0 | 4, 0x80 | 0x38 and 0x80 | 0x2D give E4 B8 AD.
      out += (char)(0xE0 | (cp >> 12));
      out += (char)(0x80 | ((cp >> 6) & 0x3F));
      out += (char)(0x80 | (cp & 0x3F));
    } else {
      out += (char)(0xF0 | (cp >> 18));
      out += (char)(0x80 | ((cp >> 12) & 0x3F));
      out += (char)(0x80 | ((cp >> 6) & 0x3F));
      out += (char)(0x80 | (cp & 0x3F));
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Covers the visible rows only. Trimming hides the difference between typed spaces and erased
// cells, so tests that care about it look at cells or lengths.
std::vector<std::string> EmuScreen(const Term* t) {
  std::vector<std::string> rows;
  for (int y = 0; y < t->rows; y++) rows.push_back(EmuLineText(t, y));
  return rows;
}

// Reading empties the queue, so a second call returns only what was answered since. The null check
// covers a terminal that has queued nothing, where els may be null.
std::string EmuReply(Term* t) {
  std::string r(t->reply.els ? t->reply.els : "", (size_t)t->reply.len);
  t->reply.Clear();
  return r;
}

// Takes the column first, then the row, and checks neither; at 80 columns (0, 1) is index 80. It
// reaches the screen only, not the scrollback.
const TermCell& EmuCell(const Term* t, int col, int row) { return t->cells[row * t->cols + col]; }

TEST(TermEmu, CharacterSplitAcrossWritesPrintsWhole) {
  EmuTerm h(10, 2);
  // C3 opens a two-byte character, so the decoder has to carry it over to the next write. A cursor
  // at column 2 shows that the half character took no cell of its own.
  h.W("a\xC3");
  h.W("\xA9");
  EXPECT_EQ(EmuLineText(h.t, 0), "a\xC3\xA9");
  EXPECT_EQ(h.t->cursorCol, 2);
}

TEST(TermEmu, BadUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* bytes;
    std::vector<u32> cps;
  };
  const Case cases[] = {
      {"\x80z", {0xFFFD, 'z'}},         // stray continuation
      {"\xC3z", {0xFFFD, 'z'}},         // cut short: the byte starts afresh
      {"\xF8z", {0xFFFD, 'z'}},         // never a lead byte
      {"\xE2\x82\xAC", {0x20AC}},       // a whole three-byte character
      {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes, wide
  };
  for (const Case& c : cases) {
    EmuTerm h(10, 1);
    h.W(c.bytes);
    std::vector<u32> got;
    // The scan ends at the first blank, so an expected list cannot contain a space. Cells of width
    // 0 are passed over so that a wide character counts once.
    for (int x = 0; x < 10 && EmuCell(h.t, x, 0).cp != 32; x++) {
      if (EmuCell(h.t, x, 0).width != 0) got.push_back(EmuCell(h.t, x, 0).cp);
    }
    EXPECT_EQ(got, c.cps) << c.bytes;
  }
}

TEST(TermEmu, EightyCharactersWrapPendingThenWrap) {
  EmuTerm h(80, 3);
  h.W(std::string(80, 'x'));
  // The 80th character leaves the cursor on the last column with the wrap only pending. The row is
  // marked as wrapped when "y" really continues it, so a line of exactly 80 characters is not
  // joined to the next.
  EXPECT_EQ(h.t->cursorCol, 79);
  EXPECT_EQ(h.t->cursorRow, 0);
  EXPECT_TRUE(h.t->wrapPending);
  EXPECT_EQ(h.t->wrapped[0], 0);
  h.W("y");
  EXPECT_EQ(h.t->cursorRow, 1);
  EXPECT_EQ(h.t->cursorCol, 1);
  EXPECT_EQ(EmuCell(h.t, 0, 1).cp, (u32)'y');
  EXPECT_EQ(h.t->wrapped[0], 1);
  EXPECT_EQ(h.t->wrapped[1], 0);
}

TEST(TermEmu, AutowrapOffOverwritesTheLastColumn) {
  EmuTerm h(4, 2);
  // With wrapping off, d, e and f all land on column 3, and the last one stays.
  h.W("\033[?7labcdef");
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"abcf", ""}));
  h.W("\xE4\xB8\xAD");  // a wide character on the last column is dropped
  EXPECT_EQ(EmuLineText(h.t, 0), "abcf");
}

TEST(TermEmu, WideCharacterAtLastColumnMovesToTheNextRow) {
  EmuTerm h(5, 2);
  // The letters fill columns 0 to 3 and the wide character needs two, so column 4 stays blank and
  // the row still counts as wrapped.
  h.W("abcd\xE4\xB8\xAD");
  EXPECT_EQ(EmuLineText(h.t, 0), "abcd");
  EXPECT_EQ(EmuCell(h.t, 4, 0).cp, 32u);
  EXPECT_EQ(h.t->wrapped[0], 1);
  EXPECT_EQ(EmuCell(h.t, 0, 1).cp, 0x4E2Du);
  EXPECT_EQ(EmuCell(h.t, 0, 1).width, 2);
  EXPECT_EQ(EmuCell(h.t, 1, 1).width, 0);
  EXPECT_EQ(h.t->cursorCol, 2);
}

TEST(TermEmu, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  EmuTerm h(6, 1);
  // The two characters cover columns 0-1 and 2-3; \033[2G goes to column 1, the right half of the
  // first.
  h.W("\xE4\xB8\xAD\xE4\xB8\xAD\033[2Gx");  // right half of the first
  EXPECT_EQ(EmuCell(h.t, 0, 0).cp, 32u);
  EXPECT_EQ(EmuCell(h.t, 0, 0).width, 1);
  EXPECT_EQ(EmuCell(h.t, 1, 0).cp, (u32)'x');
  h.W("\033[3Gy");  // left half of the second
  EXPECT_EQ(EmuCell(h.t, 2, 0).cp, (u32)'y');
  EXPECT_EQ(EmuCell(h.t, 3, 0).cp, 32u);
  EXPECT_EQ(EmuCell(h.t, 3, 0).width, 1);
}

TEST(TermEmu, AlternateScreenRestoresCursorAndKeepsScrollbackClean) {
  EmuTerm h(10, 3);
  h.W("one\r\ntwo\033[1;3H");
  EXPECT_EQ(h.t->cursorCol, 2);
  h.W("\033[?1049h");
  EXPECT_TRUE(h.t->altScreen);
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"", "", ""}));
  // On three rows the first two of these five line feeds move the cursor and the other three
  // scroll, which on the main screen would add three lines to the scrollback.
  h.W("\033[Hx\r\ny\r\nz\r\nw\r\nv\r\n");  // scrolls inside the alternate screen
  EXPECT_EQ(h.t->scrollbackCount, 0);
  h.W("\033[?1049l");
  EXPECT_FALSE(h.t->altScreen);
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(h.t->cursorCol, 2);
  EXPECT_EQ(h.t->cursorRow, 0);
}

TEST(TermEmu, SgrColours) {
  struct Case {
    const char* seq;
    u32 fg, bg;
    u16 attrs;
  };
  // A colour of 0 is the default. Bright codes map to indexes 8 to 15: 97 gives 8 + 7 = 15 and 104
  // gives 8 + 4 = 12. Code 21 clears both bold and dim. The colon form is accepted with or without
  // the empty slot after the 2. Code 58 has to swallow its own arguments: otherwise 1, 2 and 3
  // would set bold, dim and italic, whereas only the 32 after them may act.
  const Case cases[] = {
      {"\033[38;2;255;0;10m", TermColorRgb(255, 0, 10), 0, 0},
      {"\033[38:2::255:0:10m", TermColorRgb(255, 0, 10), 0, 0},
      {"\033[38:2:255:0:10m", TermColorRgb(255, 0, 10), 0, 0},
      {"\033[38;5;196m", TermColorIndex(196), 0, 0},
      {"\033[31m\033[38m", 0, 0, 0},
      {"\033[48;5;21;1m", 0, TermColorIndex(21), kTermBold},
      {"\033[1;2;3;4;5;7;8;9m", 0, 0, 0xFF},
      {"\033[1;2;21m", 0, 0, 0},
      {"\033[97;104m", TermColorIndex(15), TermColorIndex(12), 0},
      {"\033[31;42;7m\033[m", 0, 0, 0},
      {"\033[58;2;1;2;3;32m", TermColorIndex(2), 0, 0},
      {"\033[38;7;1m", 0, 0, 0},  // not 2 or 5: gathered and skipped, the colour default
  };
  for (const Case& c : cases) {
    EmuTerm h(4, 1);
    h.W(c.seq);
    // Adding 1 skips the ESC byte, so a failure message does not send a live sequence to the
    // terminal that shows it.
    EXPECT_EQ(h.t->penFg, c.fg) << c.seq + 1;
    EXPECT_EQ(h.t->penBg, c.bg) << c.seq + 1;
    EXPECT_EQ(h.t->penAttrs, c.attrs) << c.seq + 1;
  }
}

TEST(TermEmu, Replies) {
  struct Case {
    const char* setup;
    const char* reply;
  };
  // Positions are reported from 1, row first. Queries the model does not know must leave the queue
  // empty, because a program would read any answer as typed input.
  const Case cases[] = {
      {"\033[4;9H\033[6n", "\033[4;9R"},
      {"\033[5n", "\033[0n"},
      {"\033[c", "\033[?62;22c"},
      {"\033[>c", "\033[>0;10;1c"},
      {"\033[=c", ""},
      {"\033[2;5r\033[?6h\033[2;3H\033[6n", "\033[2;3R"},  // origin mode counts from the region
      {"\033[7n", ""},
  };
  for (const Case& c : cases) {
    EmuTerm h(20, 6);
    h.W(c.setup);
    EXPECT_EQ(EmuReply(h.t), c.reply) << c.setup + 1;
  }
}

TEST(TermEmu, OperatingSystemCommands) {
  struct Case {
    const char* seq;
    const char* title;
    const char* cwd;
  };
  const Case cases[] = {
      {"\033]0;first\007", "first", ""},
      {"\033]2;second\033\\", "second", ""},
      {"\033]1;icon\007", "", ""},
      {"\033]7;file://host/Users/a%20b\007", "", "/Users/a b"},
      {"\033]7;file://host\007", "", ""},
      {"\033]7;http://host/x\007", "", ""},
      {"\033]2;\007", "", ""},
      {"\033]x;bad\007", "", ""},
  };
  for (const Case& c : cases) {
    EmuTerm h(10, 1);
    h.W(c.seq);
    EXPECT_EQ(std::string(h.t->title.s ? h.t->title.s : "", (size_t)h.t->title.len), c.title) << c.seq + 1;
    EXPECT_EQ(std::string(h.t->cwd.s ? h.t->cwd.s : "", (size_t)h.t->cwd.len), c.cwd) << c.seq + 1;
    h.W("z");  // back on the ground
    EXPECT_EQ(EmuLineText(h.t, 0), "z") << c.seq + 1;
  }
}

TEST(TermEmu, LongCommandStringIsCut) {
  EmuTerm h(10, 1);
  h.W("\033]2;" + std::string(10000, 'a') + "\007");
  // The limit covers the whole command string, so "2;" uses two of the 4096 bytes and 4094 letters
  // remain.
  EXPECT_EQ(h.t->title.len, 4096 - 2);
}

TEST(TermEmu, ShrinkingRowsPushesTopRowsIntoScrollback) {
  EmuTerm h(10, 4);
  h.W("r0\r\nr1\r\nr2\r\nr3");
  // The cursor is on the bottom row, so the two surplus rows leave from the top and the cursor
  // moves with its text from row 3 to row 1.
  TermResize(h.t, 10, 2);
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"r2", "r3"}));
  EXPECT_EQ(h.t->scrollbackCount, 2);
  EXPECT_EQ(EmuLineText(h.t, -1), "r1");
  EXPECT_EQ(EmuLineText(h.t, -2), "r0");
  EXPECT_EQ(h.t->cursorRow, 1);
  EXPECT_EQ(h.t->cursorCol, 2);
}

TEST(TermEmu, GrowingColumnsPadsWithoutRejoining) {
  EmuTerm h(4, 3);
  h.W("abcdef");
  ASSERT_EQ(h.t->wrapped[0], 1);
  TermResize(h.t, 8, 3);
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"abcd", "ef", ""}));
  EXPECT_EQ(h.t->wrapped[0], 1);
  // Column 6 exists only since the resize, so it must hold a default blank.
  EXPECT_EQ(EmuCell(h.t, 6, 0).cp, 32u);
  EXPECT_EQ(EmuCell(h.t, 6, 0).bg, 0u);
  TermResize(h.t, 1, 0);  // clamped to 2 x 1
  EXPECT_EQ(h.t->cols, 2);
  EXPECT_EQ(h.t->rows, 1);
  EXPECT_LT(h.t->cursorCol, 2);
  EXPECT_EQ(h.t->cursorRow, 0);
}

TEST(TermEmu, FullScrollbackDropsTheOldestLine) {
  EmuTerm h(10, 1, 5000);
  for (int i = 0; i < 5003; i++) h.W(std::to_string(i) + "\r\n");
  EXPECT_EQ(h.t->scrollbackCount, 5000);
  EXPECT_EQ(EmuLineText(h.t, -1), "5002");
  EXPECT_EQ(EmuLineText(h.t, -5000), "3");
  // Starts at -1 so that the 0 below proves the call sets len even when there is no such line.
  int len = -1;
  EXPECT_EQ(TermLineAt(h.t, -5001, &len, nullptr), nullptr);
  EXPECT_EQ(len, 0);
}

TEST(TermEmu, ScrollbackLinesAreTrimmed) {
  EmuTerm h(10, 1);
  // Leaves three lines: "ab" at -3, an empty one at -2 and a single red blank at -1.
  h.W("ab\r\n\r\n\033[41m \033[m\r\n");
  int len = 0;
  TermLineAt(h.t, -3, &len, nullptr);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(TermLineAt(h.t, -2, &len, nullptr), nullptr);
  EXPECT_EQ(len, 0);
  TermLineAt(h.t, -1, &len, nullptr);
  EXPECT_EQ(len, 1) << "a coloured blank is kept";
}

TEST(TermEmu, EraseScrollbackLeavesTheScreen) {
  EmuTerm h(10, 2);
  h.W("a\r\nb\r\nc\r\nd");
  ASSERT_EQ(h.t->scrollbackCount, 2);
  h.W("\033[3J");
  EXPECT_EQ(h.t->scrollbackCount, 0);
  EXPECT_EQ(EmuScreen(h.t), (std::vector<std::string>{"c", "d"}));
}

TEST(TermEmu, EditingSequences) {
  struct Case {
    const char* seq;
    std::vector<std::string> screen;
    int col, row;
  };
  // The screen is one row of 12 columns, so 11 is the last column. \033[2@ shifts the rest right,
  // \033[2P closes the gap and \033[2X blanks in place. \033[1K includes the cursor's own cell, so
  // a, b and c all go. A tab from column 1 reaches the stop at 8, and the b printed there leaves
  // the cursor at 9.
  const Case cases[] = {
      {"abcdef\033[3G\033[2@", {"ab  cdef"}, 2, 0},
      {"abcdef\033[3G\033[2P", {"abef"}, 2, 0},
      {"abcdef\033[3G\033[2X", {"ab  ef"}, 2, 0},
      {"abcdef\033[3G\033[K", {"ab"}, 2, 0},
      {"abcdef\033[3G\033[1K", {"   def"}, 2, 0},
      {"abcdef\033[3G\033[2K", {""}, 2, 0},
      {"ab\033[3b", {"abbbb"}, 5, 0},
      {"\033[3b", {""}, 0, 0},
      {"a\tb", {"a       b"}, 9, 0},
      {"a\033[3g\tb", {"a          b"}, 11, 0},  // no stops: the last column
      {"\033[5G\033H\033[G\tx", {"    x"}, 5, 0},
      {"\033(0lqk\033(Bq", {"\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90q"}, 4, 0},
      {"\016x\017x", {"\xE2\x94\x82x"}, 2, 0},
      {"\033[4hab\033[Gc", {"cab"}, 1, 0},
      {"ab\bc", {"ac"}, 2, 0},
      {"x\033[5;99H", {"x"}, 11, 0},
      {"\033[1;2 qz", {"z"}, 1, 0},  // an intermediate byte: ignored
      {"\033[?25lq", {"q"}, 1, 0},
      {"\033Pignored\033\\d", {"d"}, 1, 0},
      {"\033[12;5\033[Ce", {" e"}, 2, 0},  // ESC drops the sequence
  };
  for (const Case& c : cases) {
    EmuTerm h(12, 1);
    h.W(c.seq);
    EXPECT_EQ(EmuScreen(h.t), c.screen) << c.seq;
    EXPECT_EQ(h.t->cursorCol, c.col) << c.seq;
    EXPECT_EQ(h.t->cursorRow, c.row) << c.seq;
  }
}

TEST(TermEmu, ScrollRegionsAndLines) {
  struct Case {
    const char* seq;
    std::vector<std::string> screen;
    int scrollback;
  };
  // There is no line feed after the 5, so the screen is full but nothing has scrolled yet.
  const char* fill = "1\r\n2\r\n3\r\n4\r\n5";
  // Region 2;4 covers rows 1 to 3 counted from 0, and a line feed on its last row scrolls those
  // rows alone. Lines enter the scrollback only when they scroll off a region that starts at the
  // top row: \033[2S saves two and region 1;3 saves one, while region 2;4 saves none.
  const Case cases[] = {
      {"\033[2;4r\033[4H\n", {"1", "3", "4", "", "5"}, 0},
      {"\033[2;4r\033[2H\033M", {"1", "", "2", "3", "5"}, 0},
      {"\033[2;4r\033[3H\033[L", {"1", "2", "", "3", "5"}, 0},
      {"\033[2;4r\033[2H\033[2M", {"1", "4", "", "", "5"}, 0},
      {"\033[2;4r\033[5H\033[L", {"1", "2", "3", "4", "5"}, 0},  // outside the region
      {"\033[2S", {"3", "4", "5", "", ""}, 2},
      {"\033[2T", {"", "", "1", "2", "3"}, 0},
      {"\033[1;3r\033[S", {"2", "3", "", "4", "5"}, 1},
      {"\033[H\033[M", {"2", "3", "4", "5", ""}, 0},         // deleting lines never feeds the scrollback
      {"\033[3;3r\033[3H\n", {"1", "2", "3", "4", "5"}, 0},  // top == bottom: refused
      {"\033[3;2H\033[J", {"1", "2", "3", "", ""}, 0},
      {"\033[3;2H\033[1J", {"", "", "", "4", "5"}, 0},
      {"\033[2J", {"", "", "", "", ""}, 0},
      {"\033[3;2H\033c", {"", "", "", "", ""}, 0},
  };
  for (const Case& c : cases) {
    EmuTerm h(6, 5);
    h.W(fill);
    h.W(c.seq);
    EXPECT_EQ(EmuScreen(h.t), c.screen) << c.seq + 1;
    EXPECT_EQ(h.t->scrollbackCount, c.scrollback) << c.seq + 1;
  }
}

TEST(TermEmu, CursorMovesStopAtTheRegion) {
  struct Case {
    const char* seq;
    int col, row;
  };
  // A margin stops only a cursor that starts inside it: going up from row 2 ends at row 1, but
  // from row 0, above the region, the screen edge is the limit. In origin mode row 9 is clamped to
  // the region's bottom, row 3. Turning origin mode off homes the cursor, and a missing parameter
  // counts as 1.
  const Case cases[] = {
      {"\033[2;4r\033[3;3H\033[9A", 2, 1},
      {"\033[2;4r\033[1;3H\033[9A", 2, 0},
      {"\033[2;4r\033[3;3H\033[9B", 2, 3},
      {"\033[2;4r\033[5;3H\033[9B", 2, 4},
      {"\033[3;3H\033[E", 0, 3},
      {"\033[3;3H\033[2F", 0, 0},
      {"\033[3;3H\033[2C\033[D", 3, 2},
      {"\033[3;3H\033[5`", 4, 2},
      {"\033[3;3H\033[4d", 2, 3},
      {"\033[2;4r\033[?6h\033[9;1H", 0, 3},
      {"\033[2;4r\033[?6h\033[?6l", 0, 0},
      {"\033[2;3H\0337\033[5;5H\0338", 2, 1},
      {"\033[2;3H\033[s\033[5;5H\033[u", 2, 1},
      {"\033[;3H", 2, 0},
  };
  for (const Case& c : cases) {
    EmuTerm h(10, 5);
    h.W(c.seq);
    EXPECT_EQ(h.t->cursorCol, c.col) << c.seq + 1;
    EXPECT_EQ(h.t->cursorRow, c.row) << c.seq + 1;
  }
}

TEST(TermEmu, ModesAndReset) {
  EmuTerm h(10, 3);
  h.W("\033[?1h\033[?2004h\033[?1002h\033[?1006h\033[?25l\033[31m");
  EXPECT_EQ(h.t->appCursorKeys, 1);
  EXPECT_EQ(h.t->bracketedPaste, 1);
  EXPECT_EQ(h.t->mouseMode, 1002);
  EXPECT_EQ(h.t->sgrMouse, 1);
  EXPECT_EQ(h.t->cursorVisible, 0);
  h.W("\033[?1003h");
  EXPECT_EQ(h.t->mouseMode, 1003);
  // Switching off 1000 ends mouse reporting even though 1003 was the mode in force.
  h.W("\033[?1000l");
  EXPECT_EQ(h.t->mouseMode, 0);
  // From row 0 of three, the third line feed scrolls "x" out, so there is one saved line for the
  // reset to keep.
  h.W("\033]2;kept\007x\r\n\r\n\r\n\033c");
  EXPECT_EQ(h.t->appCursorKeys, 0);
  EXPECT_EQ(h.t->bracketedPaste, 0);
  EXPECT_EQ(h.t->sgrMouse, 0);
  EXPECT_EQ(h.t->cursorVisible, 1);
  EXPECT_EQ(h.t->penFg, 0u);
  EXPECT_EQ(h.t->scrollbackCount, 1) << "the scrollback survives a reset";
  EXPECT_EQ(std::string(h.t->title.s, (size_t)h.t->title.len), "kept");
}

TEST(TermEmu, ErasingKeepsThePenColours) {
  EmuTerm h(4, 2);
  // The erase starts at column 2. Erased cells take both pen colours but not bold.
  h.W("ab\033[44;31;1m\033[K");
  EXPECT_EQ(EmuCell(h.t, 3, 0).bg, TermColorIndex(4));
  EXPECT_EQ(EmuCell(h.t, 3, 0).fg, TermColorIndex(1));
  EXPECT_EQ(EmuCell(h.t, 3, 0).attrs, 0);
  h.W("\r\n\n");  // a scrolled-in row is blank with the pen's colours
  EXPECT_EQ(EmuCell(h.t, 0, 1).bg, TermColorIndex(4));
}

TEST(TermEmu, TooManyParametersKeepTheFirst24) {
  EmuTerm h(10, 1);
  std::string seq = "\033[";
  // With the final 31 this makes 41 parameters. Those past the 24th are dropped, so the 1s set
  // bold but the 31 never sets a colour.
  for (int i = 0; i < 40; i++) seq += "1;";
  h.W(seq + "31m");
  EXPECT_EQ(h.t->paramCount, 24);
  EXPECT_EQ(h.t->penAttrs, kTermBold);
  EXPECT_EQ(h.t->penFg, 0u);
  h.W("\033[99999999999999C");  // a huge count stops growing and is clamped
  EXPECT_EQ(h.t->cursorCol, 9);
}

TEST(TermEmu, CharWidths) {
  struct Case {
    u32 cp;
    int width;
  };
  // Many values sit on or just past the edge of a range: AC00 opens the Hangul syllables and is
  // wide, while D7A4 is one past their end and is narrow. Combining marks, joiners and variation
  // selectors take no column.
  const Case cases[] = {{0, 0},       {'a', 1},    {0x301, 0},   {0x200D, 0},  {0xFE0F, 0},  {0xFEFF, 0},
                        {0xE0100, 0}, {0x1100, 2}, {0x1160, 1},  {0x303F, 1},  {0x3042, 2},  {0xAC00, 2},
                        {0xD7A4, 1},  {0xFF01, 2}, {0xFF61, 1},  {0x1F600, 2}, {0x1F650, 1}, {0x20000, 2},
                        {0x3FFFE, 1}, {0xFFE6, 2}, {0x1FA70, 2}, {0x2E80, 2},  {0xA4D0, 1},  {0x20D0, 0}};
  for (const Case& c : cases) EXPECT_EQ(TermCharWidth(c.cp), c.width) << std::hex << c.cp;
}

TEST(TermEmu, NewClampsAndFreeTakesNull) {
  Term* t = TermNew(0, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->cols, 2);
  EXPECT_EQ(t->rows, 1);
  // At 2 x 1 this text scrolls three times: at the wrap after "ab", at the line feed and at the
  // wrap after "de". With a scrollback of 0 none of those lines may be stored.
  TermWrite(t, base::Str("abc\r\ndef"));
  EXPECT_EQ(t->scrollbackCount, 0);
  TermFree(t);
  TermFree(nullptr);
}

}  // namespace
