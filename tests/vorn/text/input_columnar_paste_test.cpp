// Columnar selection from an anchor to the pointer over logical lines (short lines, columns past
// a line's end, either drag direction, two-byte characters, folded lines), and paste: one line
// per cursor in document order, the whole text at every cursor otherwise, the parked target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_window_fixture.h"
#include "vorn/text/input_paste.h"

namespace vorn {
namespace {

std::vector<std::pair<int, int>> Cursors(const InputState& s) {
  std::vector<std::pair<int, int>> out{{s.selection.start, s.selection.end}};
  for (const CursorSelection& c : s.extraCursors) out.emplace_back(c.start, c.end);
  return out;
}

using Ranges = std::vector<std::pair<int, int>>;

struct Columnar : ::testing::Test {
  InputState s;
  void SetUp() override { s.mode = InputMultiLine; }
  void Build(ColumnarPoint a, ColumnarPoint b) { InputBuildColumnarSelection(&s, nullptr, nullptr, a, b); }
};

TEST_F(Columnar, ShortLinesGetACaretAtTheirEnd) {
  InputSetValue(&s, TS("01234567\nab\nABCDEFGH"));  // lines of 8, 2 and 8 characters
  Build({2, 0}, {12 + 6, 0});
  EXPECT_EQ(Cursors(s), (Ranges{{2, 6}, {11, 11}, {14, 18}}));
  EXPECT_EQ(s.selection.start, 2) << "the top row is the primary selection";
}

TEST_F(Columnar, PointerPastTheEndWidensTheBox) {
  InputSetValue(&s, TS("0123456789\nabcd\nABCDEFGHIJ"));
  Build({1, 0}, {15, 3});  // the end of "abcd" plus 3 space widths: column 7
  EXPECT_EQ(Cursors(s), (Ranges{{1, 7}, {12, 15}}));
  Build({1, 0}, {99, 0});  // past the text: its end, column 10
  EXPECT_EQ(Cursors(s), (Ranges{{1, 10}, {12, 15}, {17, 26}}));
}

TEST_F(Columnar, UpwardEqualsDownward) {
  InputSetValue(&s, TS("01234567\nab\nABCDEFGH"));
  Build({12 + 6, 0}, {2, 0});
  Ranges up = Cursors(s);
  Build({2, 0}, {12 + 6, 0});
  EXPECT_EQ(up, Cursors(s));
  Build({18, 0}, {0, 0});  // the columns of the two ends cross: lo and hi still order them
  EXPECT_EQ(Cursors(s), (Ranges{{0, 6}, {9, 11}, {12, 18}}));
}

TEST_F(Columnar, AColumnInsideACharacterMovesToItsStart) {
  InputSetValue(&s, TS("abcdef\n\xC3\xA9\xC3\xA9\xC3\xA9"));  // three two-byte characters
  Build({1, 0}, {7 + 4, 0});  // columns 1 to 4: column 1 on the second line falls inside the first é
  EXPECT_EQ(Cursors(s), (Ranges{{1, 4}, {7, 11}}));
}

TEST_F(Columnar, FoldedLinesGetNoCursorAndSingleLineIsLeftAlone) {
  InputSetValue(&s, TS("aaaa\nbbbb\ncccc\ndddd"));
  s.layoutMode.kind = LayoutModeCodeEditor;
  s.layoutMode.folding = 1;
  FoldRange block{0, 3};  // lines 1 and 2 are hidden
  FoldMapSetCandidates(&s.foldMap, &block, 1);
  FoldMapSetFolded(&s.foldMap, 0, true);
  Build({1, 0}, {17, 0});
  EXPECT_EQ(Cursors(s), (Ranges{{1, 2}, {16, 17}}));
  InputState line;
  InputSetValue(&line, TS("abc"));
  line.selection = Selection{1, 1};
  InputBuildColumnarSelection(&line, nullptr, nullptr, {0, 0}, {3, 0});
  EXPECT_EQ(Cursors(line), (Ranges{{1, 1}}));
}

struct Paste : WindowFixture {
  void SetUp() override {
    WindowFixture::SetUp();
    s.mode = InputMultiLine;
  }
  bool DoPaste() { return InputPerform(&s, app, w, InputAction::Paste, false, false); }
};

TEST_F(Paste, OneLinePerCursorInDocumentOrder) {
  InputSetValue(&s, TS("a\nb\nc"));
  s.selection = Selection{5, 5};  // cursors added bottom-up
  s.extraCursors.Append(CursorSelection{3, 3});
  s.extraCursors.Append(CursorSelection{1, 1});
  TestPlatformClipboardWrite(base::Str("1\r\n2\r\n3"));
  EXPECT_TRUE(DoPaste());
  EXPECT_EQ(Value(s), "a1\r\nb2\r\nc3") << "carriage returns stay with their lines";
  InputPerform(&s, app, w, InputAction::Undo, false, false);
  EXPECT_EQ(Value(s), "a\nb\nc") << "one step";
}

TEST_F(Paste, AnotherLineCountGoesWholeToEveryCursor) {
  InputSetValue(&s, TS("a\nb\nc"));
  s.selection = Selection{1, 1};
  s.extraCursors.Append(CursorSelection{3, 3});
  s.extraCursors.Append(CursorSelection{5, 5});
  TestPlatformClipboardWrite(base::Str("x\ny"));
  DoPaste();
  EXPECT_EQ(Value(s), "ax\ny\nbx\ny\ncx\ny");
}

TEST_F(Paste, PathsWhenThereIsNoTextAndTheTargetWhenEmpty) {
  SetMarked(&s, "at |");
  TestPlatformClipboardWritePaths(base::Str("/tmp/a\n/tmp/b"), false);
  DoPaste();
  EXPECT_EQ(Marked(s), "at /tmp/a\n/tmp/b|");
  TestPlatformClipboardClear();
  SetMarked(&s, "x[yz]");
  u64 version = s.version;
  EXPECT_TRUE(DoPaste());
  EXPECT_EQ(Value(s), "xyz");
  EXPECT_EQ(gPasteTarget.version, version);
  EXPECT_TRUE(gPasteTarget == InputPasteTargetOf(&s));
  EXPECT_EQ(gPendingPaste, nullptr);
  s.selectionReversed = 1;
  EXPECT_FALSE(gPasteTarget == InputPasteTargetOf(&s)) << "another direction is another place";
}

TEST_F(Paste, TheOwnersHandlerMayTakeTheItem) {
  static int calls = 0;
  calls = 0;
  s.pasteHandler.fn = [](void*, InputState*, App*, Window*, const ClipboardItem* item) {
    calls++;
    return item->text.len == 4;
  };
  SetMarked(&s, "|");
  TestPlatformClipboardWrite(base::Str("four"));
  DoPaste();
  TestPlatformClipboardWrite(base::Str("three"));
  DoPaste();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Value(s), "three");
}

}  // namespace
}  // namespace vorn
