// Wrap map upkeep measured in the pinned monospace font: catch-up after random edits gives the
// rows a full rebuild gives, edits and width changes re-wrap only the lines they must (counted
// by the map's wrap count), a font change rebuilds, and unwrapped inputs have one row per line.

#include "vorn/editor_view/wrap_map.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/editor_view/wrap_measurers.h"
#include "vorn/elements/fonts.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text/text_measure.h"

namespace vorn {
namespace {

struct LineRows {
  std::vector<int> rows;
  f32 indent;
  bool operator==(const LineRows& o) const { return rows == o.rows && indent == o.indent; }
};

class WrapMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The paint context of a window: its application keeps the fixed-pitch proofs of fonts.
    app = TestAppNew();
    pc.app = app;
    pc.paintApp = PaintAppNew();
    bits = u16((FontFamilyIntern(base::Str("DejaVu Sans Mono")) << kTextFamilyShift) | 4);
    Prepare(&s);
    SliceProbe probe{&pc, bits};
    digit = probe.Width("0");
    ASSERT_GT(digit, 0);
  }
  void TearDown() override {
    TextMeasClear(&pc);
    PaintAppFree(pc.paintApp);
    TestAppFree(app);
  }
  struct SliceProbe {
    PaintCtx* pc;
    u16 bits;
    f32 Width(const char* t) {
      f32 w = 0;
      TextMeasureAdvance(pc, base::Str(t), 14, bits, &w);
      return w;
    }
  };
  static void Prepare(InputState* st) {
    st->mode = InputMultiLine;
    st->softWrap = 1;
    st->layoutMode.tabSize = 4;
  }
  void Update(InputState* st, f32 width, f32 size = 14) { InputUpdateWrapMap(st, &pc, width, size, bits); }
  void Edit(int start, int end, const std::string& text) {
    Selection r{start, end};
    InputReplaceTextInRange(&s, nullptr, nullptr, &r, S(text));
  }
  static std::vector<LineRows> Rows(const InputState* st) {
    std::vector<LineRows> out;
    for (int i = 0; i < st->wrapMap.tree.LineCount(); i++) {
      const InputWrapNode* n = st->wrapMap.tree.Line(i);
      out.push_back({std::vector<int>(n->rows, n->rows + n->row_count), n->indent_x});
    }
    return out;
  }
  std::vector<LineRows> Fresh(f32 width) {
    InputState f;
    Prepare(&f);
    InputSetValue(&f, InputValue(&s));
    Update(&f, width);
    Settle(&f, width);
    return Rows(&f);
  }
  // Frames until no line has stand-in rows left; false when they do not run out.
  bool Settle(InputState* st, f32 width) {
    for (int frame = 0; frame < 200 && st->wrapMap.pending_line >= 0; frame++) Update(st, width);
    return st->wrapMap.pending_line < 0;
  }
  // The rows of line 0 that start at or before `upto`.
  static std::vector<int> RowsUpTo(const std::vector<LineRows>& rows, int upto) {
    std::vector<int> out;
    for (int r : rows[0].rows) {
      if (r <= upto) out.push_back(r);
    }
    return out;
  }
  // A line of alternating words of 9 and 10 letters: at 20 columns two words fill a row, and one
  // letter more in a word moves every later row start by a word, so the rows never line up again.
  static std::string RippleLine(int bytes) {
    std::string line;
    while (int(line.size()) < bytes) line += "aaaaaaaaa bbbbbbbbbb ";
    return line;
  }
  i64 Wraps() const { return s.wrapMap.wrap_count; }
  // A line of 600 random words (many rows at the width) and a short one, wrapped.
  void LongLineWrapped(std::mt19937& rng, f32 width) {
    const char* words[] = {"a", "bb", "ccc", "dddd", "eeeee", "ffffffffffff"};
    std::string line;
    for (int i = 0; i < 600; i++) line += std::string(words[rng() % 6]) + " ";
    InputSetValue(&s, S(line + "\nshort"));
    Update(&s, width);
    ASSERT_GT(InputWrapRows(&s, 0, nullptr, nullptr), 64);
  }

  App* app = nullptr;
  PaintCtx pc;
  u16 bits = 0;
  f32 digit = 0;
  InputState s;
};

TEST_F(WrapMapTest, RowsFollowTheMonospaceAdvance) {
  InputSetValue(&s, S("aaaa bbbb cccc\n    ab cd ef\nshort"));
  Update(&s, 7.5f * digit);
  std::vector<LineRows> rows = Rows(&s);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rows, (std::vector<int>{0, 5, 10}));
  EXPECT_EQ(rows[0].indent, 0);
  // Continuation rows are indented by the four leading spaces and have 3.5 columns left.
  EXPECT_EQ(rows[1].rows, (std::vector<int>{0, 7, 10}));
  EXPECT_NEAR(rows[1].indent, 4 * digit, 0.01f);
  EXPECT_EQ(rows[2].rows, (std::vector<int>{0}));
  EXPECT_EQ(s.wrapMap.rows_total, 7);
  EXPECT_EQ(InputWrapRowCount(&s), 7);
  const i32* starts = nullptr;
  f32 indent = -1;
  EXPECT_EQ(InputWrapRows(&s, 0, &starts, &indent), 3);
  EXPECT_EQ(starts[2], 10);
  EXPECT_EQ(indent, 0);
}

TEST_F(WrapMapTest, CatchUpAfterRandomEditsMatchesARebuild) {
  std::mt19937 rng(49);
  const char* pieces[] = {"", "x", "word ", "\n", "  indented line of several words\n", "a\nb", "\t", "é", "  "};
  InputSetValue(&s, S("alpha beta gamma delta\n  epsilon zeta eta theta iota\n\nkappa"));
  f32 width = 12.5f * digit;
  Update(&s, width);
  for (int round = 0; round < 100; round++) {
    int edits = int(rng() % 3) + 1;
    for (int e = 0; e < edits; e++) {
      int a = int(rng() % (s.text.len + 1)), b = std::min(s.text.len, a + int(rng() % 6));
      while (a > 0 && (u8(s.text.els[a]) & 0xC0) == 0x80) a--;
      while (b < s.text.len && (u8(s.text.els[b]) & 0xC0) == 0x80) b++;
      Edit(a, b, pieces[rng() % 9]);
    }
    // A reader between frames may wrap with estimates; the next frame measures again.
    if (rng() % 3 == 0) InputWrapRows(&s, int(rng() % 4), nullptr, nullptr);
    Update(&s, width);
    ASSERT_EQ(Rows(&s), Fresh(width)) << round << " " << std::string(s.text.els, size_t(s.text.len));
    ASSERT_EQ(s.wrapMap.rows_total, s.wrapMap.tree.RowCount());
  }
}

// Edits inside a line of many rows re-wrap it from the row before the edit until the rows meet
// the old ones again; the rows always equal those of a fresh wrap.
TEST_F(WrapMapTest, EditsInALongLineMatchARebuild) {
  std::mt19937 rng(107);
  f32 width = 20.5f * digit;
  LongLineWrapped(rng, width);
  if (HasFatalFailure()) return;
  const char* pieces[] = {"x", " ", "word ", "", "averyveryverylongwordthatcannotfitinonerow "};
  for (int round = 0; round < 30; round++) {
    int lineLen = int(s.text.len) - 6;
    int a = 1 + int(rng() % u32(lineLen - 1)), b = std::min(lineLen, a + int(rng() % 4));
    Edit(a, b, pieces[rng() % 5]);
    i64 before = Wraps();
    Update(&s, width);
    EXPECT_EQ(Wraps() - before, 1);
    ASSERT_EQ(Rows(&s), Fresh(width)) << round;
    ASSERT_EQ(s.wrapMap.rows_total, s.wrapMap.tree.RowCount());
  }
}

// The reveal after a keystroke reads rows between frames. Through the paint context of the window
// the input is focused in, the edited long line is re-wrapped in place and exactly, leaving the
// next pass nothing to do; with no window to lend one the line is estimated and that pass wraps
// it again.
TEST_F(WrapMapTest, AReaderBetweenFramesMeasuresThroughTheFocusedWindow) {
  std::mt19937 rng(11);
  f32 width = 20.5f * digit;
  LongLineWrapped(rng, width);
  if (HasFatalFailure()) return;
  Window w;
  w.paint.paintApp = pc.paintApp;
  s.window = &w;
  Edit(1500, 1500, "word ");
  i64 before = Wraps();
  EXPECT_GT(InputWrapRows(&s, 0, nullptr, nullptr), 64);
  EXPECT_EQ(Wraps() - before, 1);
  EXPECT_EQ(s.wrapMap.estimated_lines.len, 0);
  EXPECT_EQ(Rows(&s), Fresh(width));
  before = Wraps();
  Update(&s, width);
  EXPECT_EQ(Wraps(), before);

  s.window = nullptr;
  Edit(900, 900, "averyveryverylongwordthatcannotfitinonerow ");
  InputWrapRows(&s, 0, nullptr, nullptr);
  EXPECT_EQ(s.wrapMap.estimated_lines.len, 1);
  before = Wraps();
  Update(&s, width);
  EXPECT_EQ(Wraps() - before, 1);
  EXPECT_EQ(Rows(&s), Fresh(width));
  TextMeasClear(&w.paint);
  w.paint.paintApp = nullptr;
}

TEST_F(WrapMapTest, TypingRewrapsOneLineAndANewlineTwo) {
  std::string text;
  for (int i = 0; i < 200; i++) text += "line number " + std::to_string(i) + " with some words to wrap\n";
  InputSetValue(&s, S(text));
  Update(&s, 15.5f * digit);
  int middle = int(text.size() / 2);
  i64 before = Wraps();
  Edit(middle, middle, "z");
  Update(&s, 15.5f * digit);
  EXPECT_EQ(Wraps() - before, 1);
  before = Wraps();
  Edit(middle, middle, "\n");
  Update(&s, 15.5f * digit);
  EXPECT_EQ(Wraps() - before, 2);
  // Pasting over a newline merges two lines into one.
  before = Wraps();
  Edit(middle - 1, middle + 2, "AB");
  Update(&s, 15.5f * digit);
  EXPECT_EQ(Wraps() - before, 1);
  EXPECT_EQ(Rows(&s), Fresh(15.5f * digit));
}

TEST_F(WrapMapTest, WidthChangeRewrapsOnlyLinesWhoseRangeExcludesIt) {
  std::string text;
  int longLines = 0;
  for (int i = 0; i < 120; i++) {
    bool wide = i % 4 == 0;
    longLines += wide;
    text += wide ? std::string(90, 'w') + " tail words here\n" : "short " + std::to_string(i) + "\n";
  }
  InputSetValue(&s, S(text));
  f32 w500 = 50.5f * digit, w400 = 40.5f * digit;
  Update(&s, w500);
  std::vector<LineRows> at500 = Rows(&s);
  int excluding = 0;
  for (int i = 0; i < s.wrapMap.tree.LineCount(); i++) excluding += !s.wrapMap.tree.Line(i)->valid.Contains(w400);
  EXPECT_GT(excluding, 0);
  EXPECT_LE(excluding, longLines);
  i64 before = Wraps();
  Update(&s, w400);
  EXPECT_EQ(Wraps() - before, excluding);
  EXPECT_EQ(Rows(&s), Fresh(w400));
  before = Wraps();
  Update(&s, w500);
  EXPECT_LE(Wraps() - before, longLines);
  EXPECT_EQ(Rows(&s), at500);
  // A width inside every line's range re-wraps nothing.
  before = Wraps();
  Update(&s, w500 + 0.25f * digit);
  EXPECT_EQ(Wraps() - before, 0);
}

TEST_F(WrapMapTest, FontChangeRebuildsAndEmptiesTheShapedCache) {
  // A letter no cheaper measurer is proven exact for (ƒ) has its line shaped.
  InputSetValue(&s, S("one two three \xc6\x92our five six\nseven eight nine ten eleven"));
  Update(&s, 10.5f * digit);
  EXPECT_GT(WrapShapedCacheCount(&s.wrapMap), 0);
  i64 before = Wraps();
  // Without a paint context nothing is measured, so nothing is cached again.
  InputUpdateWrapMap(&s, nullptr, 10.5f * digit, 15, bits);
  EXPECT_EQ(Wraps() - before, 2);
  EXPECT_EQ(WrapShapedCacheCount(&s.wrapMap), 0);
  EXPECT_EQ(s.wrapMap.font_size, 15);
}

TEST_F(WrapMapTest, SoftWrapOffGivesOneRowPerLine) {
  std::string text = std::string(300, 'x') + "\n" + std::string(50, 'y') + " z\n";
  InputSetValue(&s, S(text));
  Update(&s, 0);
  for (const LineRows& r : Rows(&s)) EXPECT_EQ(r.rows, (std::vector<int>{0}));
  EXPECT_EQ(s.wrapMap.rows_total, 3);
  s.softWrap = 0;
  Update(&s, 10 * digit);
  EXPECT_EQ(InputWrapRows(&s, 0, nullptr, nullptr), 1);
}

TEST_F(WrapMapTest, RowsOfLinesOutsideTheTextOrASingleLineInput) {
  InputSetValue(&s, S(std::string(100, 'q')));
  Update(&s, 10.5f * digit);
  const i32* starts = nullptr;
  for (int line : {-1, 1, 50}) {
    EXPECT_EQ(InputWrapRows(&s, line, &starts, nullptr), 1) << line;
    EXPECT_EQ(starts[0], 0);
  }
  EXPECT_EQ(InputWrapRows(&s, 0, nullptr, nullptr), 10);
  InputState single;
  InputSetValue(&single, S(std::string(100, 'q')));
  single.softWrap = 1;
  EXPECT_EQ(InputWrapRows(&single, 0, &starts, nullptr), 1);
  EXPECT_EQ(InputWrapRowCount(&single), 0);  // never laid out
  EXPECT_EQ(InputWrapRows(nullptr, 0, &starts, nullptr), 1);
}

TEST_F(WrapMapTest, ReadersCatchUpWithoutChangingWidthOrFont) {
  InputSetValue(&s, S("abc def ghi jkl\nmno"));
  Update(&s, 8.5f * digit);
  Edit(0, 0, "zz zz zz zz ");
  const i32* starts = nullptr;
  int rows = InputWrapRows(&s, 0, &starts, nullptr);
  EXPECT_GE(rows, 3);
  EXPECT_EQ(s.wrapMap.wrapped_version, s.version);
  EXPECT_EQ(s.wrapMap.width, 8.5f * digit);
  Update(&s, 8.5f * digit);
  EXPECT_EQ(Rows(&s), Fresh(8.5f * digit));
}

TEST_F(WrapMapTest, ChipLinesUseTheWordWrapperAndRewrapOnEveryWidthChange) {
  InputSetValue(&s, S("aaa bbb ccc ddd\nplain words here"));
  ASSERT_EQ(InputReplaceRangeWithToken(&s, nullptr, nullptr, 4, 7, InlineToken::New(S("t"), S("bbb"))), kTokenOk);
  ASSERT_EQ(s.tokens->spans.len, 1);
  s.tokenWidths.Clear();
  s.tokenWidths.Append(10 * digit);  // a chip ten columns wide
  Update(&s, 9.5f * digit);
  std::vector<LineRows> rows = Rows(&s);
  ASSERT_EQ(rows.size(), 2u);
  // "aaa " fills four columns; the chip after the space starts a row; the space after the
  // overflowing chip starts the next one.
  EXPECT_EQ(rows[0].rows, (std::vector<int>{0, 4, 7}));
  EXPECT_EQ(rows[1].rows, (std::vector<int>{0, 6, 12}));
  i64 before = Wraps();
  Update(&s, 9.75f * digit);
  EXPECT_EQ(Wraps() - before, 1);  // only the chip line: its valid range is empty
}

TEST_F(WrapMapTest, PrewrapOnlyBeforeAnyLayout) {
  InputSetValue(&s, S(std::string(40, 'p')));
  InputPrewrap(&s, &pc, 14, bits, 10 * digit + 10);
  EXPECT_EQ(s.wrapMap.width, 10 * digit);
  EXPECT_EQ(InputWrapRows(&s, 0, nullptr, nullptr), 4);
  s.textBounds.w = 300;  // laid out: a later prewrap leaves the map alone
  InputPrewrap(&s, &pc, 14, bits, 20 * digit + 10);
  EXPECT_EQ(s.wrapMap.width, 10 * digit);
  InputState off;
  Prepare(&off);
  off.softWrap = 0;
  InputSetValue(&off, S(std::string(40, 'p')));
  InputPrewrap(&off, &pc, 14, bits, 5);
  EXPECT_EQ(off.wrapMap.width, 0);
  EXPECT_EQ(off.wrapMap.rows_total, 1);
}

// An edit whose rows never line up with the old ones again re-wraps a bounded stretch past itself;
// the old rows after it stand in, moved by the edit, and the frames after finish the line. The rows
// up to where they are exact are always those of a fresh wrap, and the settled map equals one.
TEST_F(WrapMapTest, AnEditWhoseRowsNeverLineUpAgainIsBoundedAndFinishedByLaterFrames) {
  f32 width = 20.5f * digit;
  std::string line = RippleLine(600000);
  InputSetValue(&s, S(line + "\nshort"));
  Update(&s, width);
  // Two words a row: at 20 columns when a row's last space hangs past its end, else at 21.
  if (s.wrapMap.rows_total > int(line.size()) / 15) Update(&s, width = 21.5f * digit);
  ASSERT_LT(s.wrapMap.rows_total, int(line.size()) / 15);
  ASSERT_TRUE(Settle(&s, width));
  ASSERT_EQ(Rows(&s), Fresh(width));
  const int rowsBefore = s.wrapMap.rows_total;
  // Keystrokes re-wrap through the window the input is focused in, as in the application.
  Window w;
  w.paint.paintApp = pc.paintApp;
  s.window = &w;
  Edit(3, 3, "x");
  pc.wantsFrame = false;
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0) << "the whole line was wrapped at the keystroke";
  EXPECT_TRUE(pc.wantsFrame);
  EXPECT_LT(s.wrapMap.pending_from, 400000);
  std::vector<LineRows> fresh = Fresh(width);
  EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  EXPECT_NEAR(s.wrapMap.rows_total, rowsBefore, 2) << "stand-in rows keep the extent";
  // An edit before the stand-in rows, and one among them, keep the exact part exact.
  Edit(25, 25, "yy");
  Update(&s, width);
  fresh = Fresh(width);
  if (s.wrapMap.pending_line == 0)
    EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  Edit(500000, 500000, "z");
  Update(&s, width);
  fresh = Fresh(width);
  if (s.wrapMap.pending_line == 0) {
    EXPECT_GT(s.wrapMap.pending_from, 500000) << "exact past the caret";
    EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  }
  ASSERT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), fresh);
  EXPECT_EQ(s.wrapMap.rows_total, s.wrapMap.tree.RowCount());
  // A newline typed into the line wraps the lines it makes afresh: nothing stays pending.
  Edit(100, 100, "x");
  Update(&s, width);
  Edit(50, 50, "\n");
  Update(&s, width);
  EXPECT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), Fresh(width));
  s.window = nullptr;
  TextMeasClear(&w.paint);
  w.paint.paintApp = nullptr;
}

// A very long line (here longer than 150,000 bytes) is wrapped exactly at its start only, the
// rest estimated at the same average row length, so the first frame does not wrap it whole;
// later frames do, and a caret far in the line is wrapped to at once.
TEST_F(WrapMapTest, AVeryLongLineIsWrappedAtItsStartFirstAndFinishedByLaterFrames) {
  f32 width = 30.5f * digit;
  s.wrapMap.lazy_line_bytes = 150000;
  std::mt19937 rng(5);
  const char* words[] = {"a", "bb", "ccc", "dddd", "eeeee", "ffffffffffff", "{\"id\":12,"};
  std::string line;
  while (line.size() < 300000) line += std::string(words[rng() % 7]) + " ";
  InputSetValue(&s, S(line + "\nnext line"));
  pc.wantsFrame = false;
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  EXPECT_FALSE(s.wrapMap.pending_meets);
  EXPECT_TRUE(pc.wantsFrame);
  std::vector<LineRows> fresh = Fresh(width);
  EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  // The estimated extent is near the true one.
  int rows = InputWrapRows(&s, 0, nullptr, nullptr), want = int(fresh[0].rows.size());
  EXPECT_NEAR(rows, want, want / 10);
  // Estimated row starts stay in order and inside the line.
  const i32* starts = nullptr;
  InputWrapRows(&s, 0, &starts, nullptr);
  for (int r = 1; r < rows; r++) ASSERT_LT(starts[r - 1], starts[r]);
  ASSERT_LT(starts[rows - 1], int(line.size()));
  // The caret far in the line: the next frame wraps exactly past it.
  s.selection = Selection{250000, 250000};
  Update(&s, width);
  if (s.wrapMap.pending_line == 0) EXPECT_GT(s.wrapMap.pending_from, 250000);
  EXPECT_EQ(RowsUpTo(Rows(&s), 250000), RowsUpTo(fresh, 250000));
  ASSERT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), fresh);
  EXPECT_EQ(s.wrapMap.rows_total, s.wrapMap.tree.RowCount());
}

// A frame that shows an edit re-wraps stand-in rows only as far as the caret needs, so that a
// keystroke's frame never pays a stretch of them as well; the frames after without an edit carry
// them on a stretch each. Every update of one window frame counts as that frame.
TEST_F(WrapMapTest, StandInRowsAreCarriedOnOnlyByFramesWithoutAnEdit) {
  f32 width = 20.5f * digit;
  s.wrapMap.lazy_line_bytes = 150000;
  std::string line = RippleLine(900000);
  InputSetValue(&s, S(line + "\nnext line"));
  Window w;
  pc.window = &w;
  w.frame = 1;
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  struct Step {
    const char* what;
    int edit;     // where one letter is typed before the frame; -1 for none
    u64 frame;    // the window's frame number for the update
    bool onward;  // whether stand-in rows must be carried on by a stretch
  };
  const Step steps[] = {
      {"a frame without an edit", -1, 2, true},
      {"a keystroke before the stand-in rows", 10, 3, false},
      {"the same frame updating the map again", -1, 3, false},
      {"the next frame without an edit", -1, 4, true},
      {"a keystroke among exact rows further on", 70000, 5, false},
      {"another frame without an edit", -1, 6, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_EQ(s.wrapMap.pending_line, 0);
    int from = s.wrapMap.pending_from;
    if (step.edit >= 0) {
      Edit(step.edit, step.edit, "x");
      s.selection = Selection{step.edit + 1, step.edit + 1};
    }
    w.frame = step.frame;
    Update(&s, width);
    ASSERT_EQ(s.wrapMap.pending_line, 0);
    if (step.onward) {
      EXPECT_GT(s.wrapMap.pending_from, from + kWrapPendingStretch / 2);
      EXPECT_LE(s.wrapMap.pending_from, from + kWrapPendingStretch);
    } else {
      EXPECT_LE(s.wrapMap.pending_from, from + 1);
    }
    EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(Fresh(width), s.wrapMap.pending_from));
  }
  pc.window = nullptr;
  ASSERT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), Fresh(width));
}

// Random words with letters no cheaper measurer is proven exact for (ƒ, œ, Å, ß among accents):
// every piece of the line is shaped.
std::string ShapedLine(int bytes) {
  const char* words[] = {"\xc6\x92ord",  "\xc5\x93uvre", "\xc3\x85se", "gro\xc3\x9f", "\xc3\xa9t\xc3\xa9",
                         "na\xc3\xafve", "wide",         "iii",        "WW",          "mm"};
  std::mt19937 rng(220);
  std::string line;
  while (int(line.size()) < bytes) line += std::string(words[rng() % 10]) + " ";
  return line;
}

// A long shaped line is wrapped exactly at its start only and carried on a short slice a frame;
// a caret sent to its end gets exact rows of its own at once (an island, the wrap of the text
// from a row a view above it) while the rows between stay estimates; later frames finish the line
// as a whole wrap makes it, also after typing at the caret and an edit among the estimates.
TEST_F(WrapMapTest, AShapedLongLineIsWrappedInSlicesAndAFarCaretGetsItsOwnExactRows) {
  f32 width = 30.5f * digit;
  s.wrapMap.lazy_line_bytes = 100000;
  std::string line = ShapedLine(160000);
  InputSetValue(&s, S(line + "\nnext line"));
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  EXPECT_TRUE(s.wrapMap.pending_shaped);
  EXPECT_LE(s.wrapMap.pending_from, 17 << 10) << "a shaped line's exact start is short";
  std::vector<LineRows> fresh = Fresh(width);
  ASSERT_EQ(fresh.size(), 2u);
  EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  // A frame carries the exact rows on by a short slice.
  int from = s.wrapMap.pending_from;
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  EXPECT_GT(s.wrapMap.pending_from, from);
  EXPECT_LE(s.wrapMap.pending_from, from + kWrapShapedStretch);
  EXPECT_EQ(RowsUpTo(Rows(&s), s.wrapMap.pending_from), RowsUpTo(fresh, s.wrapMap.pending_from));
  // Ctrl+End: the rows at the end are exact at once, the ones before it are not wrapped now.
  int end = int(line.size());
  s.selection = Selection{end, end};
  from = s.wrapMap.pending_from;
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  EXPECT_LE(s.wrapMap.pending_from, from + kWrapShapedStretch) << "wrapped to the caret at once";
  int island = s.wrapMap.island_from;
  ASSERT_GT(island, s.wrapMap.pending_from);
  EXPECT_GE(s.wrapMap.island_to, end);
  EXPECT_GT(island, end - (16 << 10));
  // The island's rows are those of the text from its start wrapped alone.
  InputState tail;
  Prepare(&tail);
  InputSetValue(&tail, S(line.substr(size_t(island))));
  Update(&tail, width);
  ASSERT_EQ(tail.wrapMap.pending_line, -1);
  std::vector<int> islandRows;
  std::vector<LineRows> now = Rows(&s);
  for (int r : now[0].rows)
    if (r >= island) islandRows.push_back(r - island);
  EXPECT_EQ(islandRows, Rows(&tail)[0].rows);
  // The estimated extent is near the true one; the rows stay in order inside the line.
  int rows = InputWrapRows(&s, 0, nullptr, nullptr), want = int(fresh[0].rows.size());
  EXPECT_NEAR(rows, want, want / 10);
  const i32* starts = nullptr;
  InputWrapRows(&s, 0, &starts, nullptr);
  for (int r = 1; r < rows; r++) ASSERT_LT(starts[r - 1], starts[r]);
  ASSERT_LT(starts[rows - 1], end);
  // Typing at the caret re-wraps the island only; an edit among the estimates moves them.
  Edit(end, end, "\xc5\x93");
  s.selection = Selection{end + 2, end + 2};
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  EXPECT_LE(s.wrapMap.pending_from, from + 2 * kWrapShapedStretch);
  Edit(end / 2, end / 2, "x");
  Update(&s, width);
  ASSERT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), Fresh(width));
  EXPECT_EQ(s.wrapMap.rows_total, s.wrapMap.tree.RowCount());
}

// Keys typed at the end of a shaped line whose last rows are plain words re-wrap the caret's
// island only; that stretch measures no shaped text, but the rows still standing in are shaped
// ones, so the frames after the keys keep carrying them on by a shaped stretch, not by the long
// stretch that would take a few hundred milliseconds of shaping.
TEST_F(WrapMapTest, KeysInAPlainEndOfAShapedLineKeepItsStretchesShort) {
  f32 width = 30.5f * digit;
  s.wrapMap.lazy_line_bytes = 100000;
  std::string line = ShapedLine(160000);
  while (line.size() < 161000) line += "wide iii WW mm ";
  InputSetValue(&s, S(line + "\nnext line"));
  Update(&s, width);
  int end = int(line.size());
  s.selection = Selection{end, end};
  Update(&s, width);
  ASSERT_EQ(s.wrapMap.pending_line, 0);
  ASSERT_GT(s.wrapMap.island_from, s.wrapMap.pending_from) << "the caret has rows of its own";
  for (int i = 0; i < 3; i++) {
    Edit(end + i, end + i, "a");
    s.selection = Selection{end + i + 1, end + i + 1};
    Update(&s, width);
  }
  for (int frame = 0; frame < 3; frame++) {
    int from = s.wrapMap.pending_from;
    Update(&s, width);
    int carried = (s.wrapMap.pending_line == 0 ? s.wrapMap.pending_from : int(line.size())) - from;
    EXPECT_LE(carried, kWrapShapedStretch) << "frame " << frame;
  }
  ASSERT_TRUE(Settle(&s, width));
  EXPECT_EQ(Rows(&s), Fresh(width));
}

}  // namespace
}  // namespace vorn
