// The edit pipeline: cleaning of single-line text, permission, validation rollback, masks with
// their caret and undo step, multi-cursor typing, programmatic values, the dirty range, text-area
// rows, the reveal after an edit and an allocation failure in the middle of an edit.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_view.h"
#include "vorn/text/text_snapshot.h"

namespace vorn {
namespace {

void TypeText(InputState* s, App* app, const std::string& text) {
  for (char c : text) InputTypeChar(s, app, nullptr, u32(u8(c)));
}

TEST(InputEdit, SingleLinePasteDropsTabsAndLineBreaks) {
  InputState s;
  EXPECT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("a\tb\nc\r")));
  EXPECT_EQ(Value(s), "abc");
  EXPECT_EQ(s.selection.start, 3);
  InputState multi;
  multi.mode = InputMultiLine;
  InputReplaceTextInRange(&multi, nullptr, nullptr, nullptr, TS("a\tb\nc"));
  EXPECT_EQ(Value(multi), "a\tb\nc");
}

bool DigitsOnly(void*, const char* text, i32 len) {
  for (int i = 0; i < len; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

TEST(InputEdit, ValidatorRollsBackOnlyAnAcceptedText) {
  InputState s;
  s.validator.fn = &DigitsOnly;
  InputSetValue(&s, TS("12"));
  Selection at{1, 1};
  s.selection = at;
  u64 version = s.version;
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("x")));
  EXPECT_EQ(Value(s), "12");
  EXPECT_GT(s.version, version);    // rolled back as a new version
  EXPECT_EQ(s.selection.start, 1);  // the old selection survives
  EXPECT_TRUE(s.undo.undoStack.IsEmpty());
  // A text that was refused already is kept refused.
  InputDefaultValue(&s, TS("ab"));
  s.selection = Selection{2, 2};
  EXPECT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("c")));
  EXPECT_EQ(Value(s), "abc");
}

TEST(InputEdit, PermissionsRefuseAndConsumeTheOverride) {
  InputState s;
  InputSetValue(&s, TS("keep"));
  s.readOnly = true;
  s.undo.overrideSet = 1;
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("x")));
  EXPECT_EQ(Value(s), "keep");
  EXPECT_EQ(s.undo.overrideSet, 0);
  EXPECT_TRUE(InputInsert(&s, nullptr, nullptr, TS("!")));  // lifts the permissions for itself
  EXPECT_EQ(Value(s), "keep!");
  EXPECT_TRUE(s.readOnly);
  EXPECT_TRUE(InputClean(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "");
  EXPECT_TRUE(s.readOnly);
  s.readOnly = false;
  s.disabled = true;
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("x")));
}

TEST(InputEdit, NumberMaskReformatsKeepsTheCaretAndUndoesInOneStep) {
  InputState s;
  InputSetMaskPattern(&s, MaskPatternNumber(','));
  InputSetValue(&s, TS("234"));
  s.selection = Selection{0, 0};
  InputTypeChar(&s, nullptr, nullptr, '1');
  EXPECT_EQ(Value(s), "1,234");
  EXPECT_EQ(s.selection.start, 2);  // after the typed digit and the separator it brought
  ASSERT_EQ(s.undo.undoStack.len, 1);
  EXPECT_TRUE(DoUndo(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "234");
  EXPECT_TRUE(DoRedo(&s, nullptr, nullptr));
  EXPECT_EQ(Value(s), "1,234");
  // Full-width digits arrive as ASCII ones; a second point is refused.
  s.selection = Selection{5, 5};
  InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("\xEF\xBC\x95"));
  EXPECT_EQ(Value(s), "12,345");
  EXPECT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(".5")));
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(".")));
  EXPECT_EQ(Value(s), "12,345.5");
  base::Str raw = InputUnmaskValue(base::GetTempArena(), &s);
  EXPECT_EQ(std::string(raw.s, raw.len), "12345.5");
}

TEST(InputEdit, PatternMaskTypedDigitByDigit) {
  InputState s;
  InputSetMaskPattern(&s, MaskPatternNew(TS("99/99")));
  EXPECT_EQ(std::string(s.placeholder.s, s.placeholder.len), "__/__");
  TypeText(&s, nullptr, "1231");
  EXPECT_EQ(Value(s), "12/31");
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("5")));
  EXPECT_EQ(Value(s), "12/31");
  s.selection = Selection{1, 1};
  EXPECT_FALSE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("a")));
  EXPECT_EQ(Value(s), "12/31");
}

TEST(InputEdit, ThreeCursorsTypeAsOneStepAndOneChangeEvent) {
  RecordingApp ra;
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("xx\nxx\nxx"));
  ra.Listen(&s);
  s.selection = Selection{0, 0};
  s.extraCursors.Append(CursorSelection{3, 3});
  s.extraCursors.Append(CursorSelection{6, 6});
  InputTypeChar(&s, ra.app, nullptr, 'a');
  EXPECT_EQ(Value(s), "axx\naxx\naxx");
  EXPECT_EQ(ra.rec->changes, 1);
  ASSERT_EQ(ra.rec->batches.size(), 1u);
  // Ranges go in highest first; each edit carries the whole text right after it.
  std::vector<std::string> want = {"xx\nxx\naxx", "xx\naxx\naxx", "axx\naxx\naxx"};
  EXPECT_EQ(ra.rec->batches[0], want);
  EXPECT_EQ(InputLastEditCount(&s), 3);
  ASSERT_EQ(s.undo.undoStack.len, 1);
  EXPECT_EQ(InputCursorCount(&s), 3);
  EXPECT_EQ(s.selection.start, 1);
  // The next keystroke at all three carets merges into the same step.
  InputTypeChar(&s, ra.app, nullptr, 'b');
  EXPECT_EQ(Value(s), "abxx\nabxx\nabxx");
  EXPECT_EQ(s.undo.undoStack.len, 1);
  EXPECT_EQ(ra.rec->changes, 2);
  EXPECT_TRUE(DoUndo(&s, ra.app, nullptr));
  EXPECT_EQ(Value(s), "xx\nxx\nxx");
  EXPECT_EQ(InputCursorCount(&s), 3);
  EXPECT_TRUE(DoRedo(&s, ra.app, nullptr));
  EXPECT_EQ(Value(s), "abxx\nabxx\nabxx");
}

TEST(InputEdit, SetValueOnAReadOnlyStateIsSilentAndClearsHistory) {
  RecordingApp ra;
  for (u8 mode : {u8(InputSingleLine), u8(InputMultiLine)}) {
    InputState s;
    s.mode = mode;
    ra.Listen(&s);
    InputTypeChar(&s, ra.app, nullptr, 'q');
    int changes = ra.rec->changes;
    ASSERT_EQ(s.undo.undoStack.len, 1);
    s.readOnly = true;
    InputSetValue(&s, TS("hello"));
    EXPECT_EQ(Value(s), "hello");
    EXPECT_EQ(ra.rec->changes, changes);
    EXPECT_TRUE(s.undo.undoStack.IsEmpty());
    EXPECT_TRUE(s.readOnly);
    EXPECT_EQ(s.selection.start, mode == InputSingleLine ? 5 : 0);
  }
}

TEST(InputEdit, DefaultValueLeavesTheSelectionForLaterClamping) {
  InputState s;
  InputSetValue(&s, TS("abcdef"));
  s.selection = Selection{2, 6};
  InputDefaultValue(&s, TS("ab"));
  EXPECT_EQ(Value(s), "ab");
  EXPECT_EQ(s.selection.end, 6);
  EXPECT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS("Z")));
  EXPECT_EQ(Value(s), "abZ");
}

TEST(InputEdit, DirtyRangeCoversEverySpliceUntilTheViewClearsIt) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("0123456789"));
  s.dirty = InputDirtyRange{};
  Selection a{2, 4}, b{8, 8};
  InputReplaceTextInRange(&s, nullptr, nullptr, &a, TS("xyz"));  // 01xyz456789
  InputReplaceTextInRange(&s, nullptr, nullptr, &b, TS("__"));   // 01xyz456__789
  EXPECT_TRUE(s.dirty.valid);
  EXPECT_FALSE(s.dirty.whole);
  EXPECT_EQ(s.dirty.start, 2);
  EXPECT_EQ(s.dirty.oldEnd, 7);
  EXPECT_EQ(s.dirty.newEnd, 10);
  // In the old text bytes [2, 7) became bytes [2, 10) of the new one.
  EXPECT_EQ(Value(s).substr(0, 2), "01");
  EXPECT_EQ(Value(s).substr(10), "789");
}

TEST(InputEdit, TextAreaRowsFollowTheLinesWithinBounds) {
  InputState s;
  s.mode = InputMultiLine;
  s.layoutMode.kind = 1;
  s.layoutMode.minRows = 2;
  s.layoutMode.maxRows = 4;
  struct Case {
    std::string text;
    int rows;
  };
  for (const Case& c : {Case{"a", 2}, Case{"a\nb\nc", 3}, Case{"1\n2\n3\n4\n5\n6", 4}}) {
    Selection all{0, s.text.len};
    InputReplaceTextInRange(&s, nullptr, nullptr, &all, TS(c.text));
    EXPECT_EQ(s.layoutMode.rows, c.rows) << c.text;
  }
}

TEST(InputEdit, MultiLineEditRevealsTheCaretRow) {
  InputState s;
  s.mode = InputMultiLine;
  s.lineHeight = 10;
  s.viewportH = 100;
  s.contentH = 1000;
  std::string text;
  for (int i = 0; i < 80; i++) text += "line\n";
  InputSetValue(&s, TS(text));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0.0);  // the caret is at the start of the new value
  Selection at{50 * 5, 50 * 5};            // start of line 50: y = 500
  InputReplaceTextInRange(&s, nullptr, nullptr, &at, TS("x"));
  // One margin line: the caret row's bottom (510) meets the viewport's bottom.
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 410.0);
  Selection top{0, 0};
  InputReplaceTextInRange(&s, nullptr, nullptr, &top, TS("y"));
  EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0.0);
  InputState single;
  InputReplaceTextInRange(&single, nullptr, nullptr, nullptr, TS("z"));
  EXPECT_TRUE(single.revealPending);
}

TEST(InputEdit, SetValueShowsTheCaretAtTheStartOfAMultiLineText) {
  std::string text;
  for (int i = 0; i < 80; i++) text += "line\n";
  for (u8 kind : {u8(1), u8(2)}) {
    InputState s;
    s.mode = InputMultiLine;
    s.layoutMode.kind = kind;
    s.lineHeight = 10;
    s.viewportH = 100;
    s.contentH = 1000;
    s.scrollOffsetY = 300;  // scrolled into an earlier value
    InputSetValue(&s, TS(text));
    EXPECT_EQ(s.selection.end, 0);
    EXPECT_DOUBLE_EQ(s.scrollOffsetY, 0.0) << int(kind);
  }
}

TEST(InputEdit, AllocationFailureLeavesTheTextUnchanged) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("abc"));
  u64 version = s.version;
  std::string big(4096, 'z');
  base::VecFailGrowthAfter(0);
  bool ok = InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(big));
  base::VecFailGrowthAfter(-1);
  EXPECT_FALSE(ok);
  EXPECT_EQ(Value(s), "abc");
  EXPECT_EQ(s.version, version);
  EXPECT_TRUE(s.undo.undoStack.IsEmpty());
  EXPECT_TRUE(InputReplaceTextInRange(&s, nullptr, nullptr, nullptr, TS(big)));
  EXPECT_EQ(s.text.len, 4099);
}

TEST(InputEdit, TextFromTheStateItselfCanBeReinserted) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("abcdef"));
  Selection end{6, 6};
  InputReplaceTextInRange(&s, nullptr, nullptr, &end, InputValue(&s));
  EXPECT_EQ(Value(s), "abcdefabcdef");
  InputSetValue(&s, base::Str(s.text.els + 3, 3));
  EXPECT_EQ(Value(s), "def");
}

// A file's text is taken as the state's own buffer: no second copy, nothing to undo, a clean
// state to edit and undo in; a single-line state still gets its text cleaned.
TEST(InputEdit, AdoptedValueIsTheBlockItselfAndEditsLikeAnyValue) {
  RecordingApp ra;
  InputState s;
  s.mode = InputMultiLine;
  ra.Listen(&s);
  InputSetValue(&s, TS("old\ntext"));
  InputTypeChar(&s, ra.app, nullptr, 'x');
  int changes = ra.rec->changes;
  const char kText[] = "one\ntwo\nthree";
  auto* block = static_cast<char*>(std::malloc(sizeof kText));
  std::memcpy(block, kText, sizeof kText);
  u64 version = s.version;
  InputAdoptValue(&s, base::Str(block, int(sizeof kText) - 1));
  EXPECT_EQ(s.text.els, block);
  EXPECT_EQ(Value(s), "one\ntwo\nthree");
  EXPECT_GT(s.version, version);
  EXPECT_EQ(ra.rec->changes, changes);  // silent, as a set value is
  EXPECT_EQ(s.selection.start, 0);
  EXPECT_EQ(s.selection.end, 0);
  EXPECT_TRUE(s.undo.undoStack.IsEmpty());
  EXPECT_EQ(InputLinesLen(&s), 3);
  EXPECT_TRUE(s.dirty.valid && s.dirty.whole);
  // Typing grows the adopted block like any buffer; undo gives the file's text back.
  s.selection = Selection{4, 4};
  TypeText(&s, ra.app, "new ");
  EXPECT_EQ(Value(s), "one\nnew two\nthree");
  EXPECT_EQ(InputLinesLen(&s), 3);
  EXPECT_TRUE(DoUndo(&s, ra.app, nullptr));
  EXPECT_EQ(Value(s), "one\ntwo\nthree");

  InputState single;
  auto* line = static_cast<char*>(std::malloc(6));
  std::memcpy(line, "a\tb\nc", 6);
  InputAdoptValue(&single, base::Str(line, 5));
  EXPECT_EQ(Value(single), "abc");
  EXPECT_NE(single.text.els, line);  // the block was freed (the leak check would say otherwise)
}

// The line starts a text should have, counted afresh.
std::vector<i32> StartsOf(const std::string& text) {
  std::vector<i32> starts{0};
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') starts.push_back(i32(i + 1));
  }
  return starts;
}

bool TableIs(InputState* s, const std::vector<i32>& want) {
  InputLineStartsTable t = InputLineStarts(s);
  return t.count == int(want.size()) && std::equal(want.begin(), want.end(), t.starts);
}

// A text of megabytes (a file's) takes edits anywhere, at its start above all, and stays exactly
// what the same edits make of a copy: through room made before its start again and again, a
// block bigger than all that room, deletions there, its growth at the end, the line-start table
// kept, a snapshot taken before, and undo back to the file. Typing near the start leaves the
// text after the caret where it was (what such a key costs is the text before it).
TEST(InputEdit, AFileSizedTextTakesEditsAtItsStartAsAtItsEnd) {
  std::string model;
  for (int i = 0; model.size() < (3u << 20); i++) model += "line " + std::to_string(i) + " of the log\n";
  auto* block = static_cast<char*>(std::malloc(model.size() + 1));
  std::memcpy(block, model.data(), model.size() + 1);
  RecordingApp ra;
  InputState s;
  s.mode = InputMultiLine;
  InputAdoptValue(&s, base::Str(block, int(model.size())));
  const std::string file = model;
  ASSERT_TRUE(TableIs(&s, StartsOf(model)));
  TextSnapshot* before = InputTextSnapshotTake(&s);
  ASSERT_NE(before, nullptr);

  // One key at a time near the start: the rest of the text does not move.
  s.selection = Selection{12, 12};
  const char* last = s.text.els + s.text.len - 1;
  TypeText(&s, ra.app, "typed");
  model.insert(12, "typed");
  EXPECT_EQ(s.text.els + s.text.len - 1, last);
  EXPECT_TRUE(Value(s) == model);

  std::mt19937 rng(7);
  const std::string big(5u << 20, 'B');  // more than every room before the start
  struct Step {
    int at;  // < 0: that far from the end
    int remove;
    std::string insert;
  };
  const Step steps[] = {
      {3, 0, big},        {0, 4, ""},        {0, 0, "\n\n"},
      {20, 1 << 20, "x"}, {-5, 0, "tail\n"}, {1, 0, std::string(300000, 'y')},
      {0, 9, "\r\n"},     {-1, 1, ""},       {2, 0, "z"},
  };
  for (const Step& step : steps) {
    int at = step.at < 0 ? int(model.size()) + step.at : step.at;
    Selection range{at, at + step.remove};
    ASSERT_TRUE(InputReplaceTextInRange(&s, ra.app, nullptr, &range, TS(step.insert)));
    model.replace(size_t(at), size_t(step.remove), step.insert);
    ASSERT_TRUE(Value(s) == model) << "after the edit at " << step.at;
    ASSERT_TRUE(TableIs(&s, StartsOf(model))) << "after the edit at " << step.at;
  }
  for (int i = 0; i < 400; i++) {
    int at = int(rng() % (model.size() + 1)), remove = int(rng() % 40);
    if (i % 3 == 0) at %= 4096;  // near the start
    if (remove > int(model.size()) - at) remove = int(model.size()) - at;
    std::string insert(size_t(rng() % 24), 'a' + char(i % 26));
    if (i % 5 == 0) insert += '\n';
    Selection range{at, at + remove};
    ASSERT_TRUE(InputReplaceTextInRange(&s, ra.app, nullptr, &range, TS(insert)));
    model.replace(size_t(at), size_t(remove), insert);
  }
  EXPECT_TRUE(Value(s) == model);
  EXPECT_TRUE(TableIs(&s, StartsOf(model)));
  EXPECT_EQ(s.text.els[s.text.len], 0);

  // The snapshot still reads the file as it was.
  std::string read(file.size(), '\0');
  EXPECT_EQ(TextSnapshotRead(before, 0, read.data(), i64(read.size())), i64(file.size()));
  EXPECT_TRUE(read == file);
  TextSnapshotRelease(before);
  while (DoUndo(&s, ra.app, nullptr)) {}
  EXPECT_TRUE(Value(s) == file);
  EXPECT_TRUE(TableIs(&s, StartsOf(file)));
}

// The rest of a file arriving after the text was set goes to the end as content: silent, never
// an undo step, the caret and an edit made before it where they were, lines and search along.
TEST(InputEdit, LoadedBytesGoToTheEndWithoutAStepAndLeaveTheCaret) {
  RecordingApp ra;
  InputState s;
  s.mode = InputMultiLine;
  ra.Listen(&s);
  InputSetValue(&s, TS("one\ntwo\n"));
  s.selection = Selection{8, 8};  // at the end of what has come
  TypeText(&s, ra.app, "X");
  int changes = ra.rec->changes;
  u64 version = s.version;
  s.readOnly = true;  // a view-only tab takes the rest of its file too
  EXPECT_TRUE(InputAppendLoaded(&s, TS("three\nfour")));
  EXPECT_EQ(Value(s), "one\ntwo\nXthree\nfour");
  EXPECT_EQ(s.selection.start, 9);
  EXPECT_EQ(s.selection.end, 9);
  EXPECT_EQ(ra.rec->changes, changes);
  EXPECT_GT(s.version, version);
  EXPECT_EQ(InputLinesLen(&s), 4);
  s.readOnly = false;
  EXPECT_TRUE(DoUndo(&s, ra.app, nullptr));
  EXPECT_EQ(Value(s), "one\ntwo\nthree\nfour");
  EXPECT_FALSE(DoUndo(&s, ra.app, nullptr));
  EXPECT_TRUE(DoRedo(&s, ra.app, nullptr));
  EXPECT_EQ(Value(s), "one\ntwo\nXthree\nfour");
  EXPECT_TRUE(InputAppendLoaded(&s, base::Str()));
  // A single-line input cleans what it takes, so it refuses bytes that come in parts.
  InputState single;
  EXPECT_FALSE(InputAppendLoaded(&single, TS("a\nb")));
  EXPECT_EQ(Value(single), "");
}

// The line around an offset, from the line-start table: what the caret's column memory and the
// horizontal reveal measure from, on a line of any length.
TEST(InputEdit, TheLineAroundAnOffsetEndsBeforeItsBreak) {
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("ab\n\ncdef\n"));
  struct Case {
    int offset, start, end;
  } cases[] = {{0, 0, 2}, {2, 0, 2}, {3, 3, 3}, {4, 4, 8}, {6, 4, 8}, {8, 4, 8}, {9, 9, 9}, {-5, 0, 2}, {99, 9, 9}};
  for (const Case& c : cases) {
    Selection r = InputLineAround(&s, c.offset);
    EXPECT_EQ(r.start, c.start) << c.offset;
    EXPECT_EQ(r.end, c.end) << c.offset;
  }
  InputState empty;
  empty.mode = InputMultiLine;
  EXPECT_EQ(InputLineAround(&empty, 3).start, 0);
  EXPECT_EQ(InputLineAround(&empty, 3).end, 0);
  // Typing in a line keeps the caret's column from the line's start.
  s.selection = Selection{6, 6};
  TypeText(&s, nullptr, "x");
  EXPECT_EQ(s.preferredColumn, 3);
}

// Whether a text is printable ASCII and line feeds: counted once, then kept by each splice at the
// cost of its bytes (the count stays current without a recount), and counted again after a
// change made another way. Every answer equals a fresh count of the text.
TEST(InputEdit, PlainAsciiIsKeptThroughEditsWithoutACount) {
  struct Text {
    const char* text;
    bool plain;
  } texts[] = {{"", true},      {"abc ~!\n{}", true}, {"a\tb", false}, {"a\rb", false}, {"caf\xC3\xA9", false},
               {"\x7F", false}, {"x\x1F", false},     {"\n\n\n", true}};
  for (const Text& t : texts) {
    InputState s;
    s.mode = InputMultiLine;
    InputSetValue(&s, TS(t.text));
    EXPECT_EQ(InputTextIsPlainAscii(&s), t.plain) << t.text;
  }
  EXPECT_EQ(TextOddByteCount("a\tb\xC3\xA9\n\x7F ~", 9), 4);
  std::string longText(200, 'x');
  longText[70] = '\t';
  longText[199] = '\x80';
  EXPECT_EQ(TextOddByteCount(longText.data(), i64(longText.size())), 2);

  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("one line of plain text\nand a second"));
  ASSERT_TRUE(InputTextIsPlainAscii(&s));
  struct Edit {
    int start, end;
    const char* text;
    bool plain;
  } edits[] = {
      {4, 4, "more ", true},            // plain typed into plain
      {0, 0, "\xC3\xA9", false},        // a two-byte character
      {5, 5, "\t", false},              // and a tab
      {0, 2, "", false},                // the character deleted, the tab stays
      {3, 4, "", true},                 // the tab deleted
      {10, 20, "x\ny\n", true},         // a replacement over a line break
      {2, 2, "\xE2\x82\xAC\r", false},  // a euro sign and a CR
      {2, 6, "z", true},                // both replaced
  };
  for (const Edit& e : edits) {
    Selection r{e.start, e.end};
    InputReplaceTextInRange(&s, nullptr, nullptr, &r, TS(e.text));
    EXPECT_EQ(s.oddBytesVersion, s.version) << "kept by the splice, not counted again: " << e.text;
    EXPECT_EQ(s.oddBytes, TextOddByteCount(s.text.els, s.text.len)) << e.text;
    EXPECT_EQ(InputTextIsPlainAscii(&s), e.plain) << e.text;
  }
  // Undo goes through the same splices; a whole new value is counted afresh.
  while (DoUndo(&s, nullptr, nullptr)) {
    EXPECT_EQ(InputTextIsPlainAscii(&s), TextOddByteCount(s.text.els, s.text.len) == 0);
  }
  EXPECT_TRUE(InputTextIsPlainAscii(&s));
  InputSetValue(&s, TS("\xC3\xA9t\xC3\xA9"));
  EXPECT_FALSE(InputTextIsPlainAscii(&s));
  EXPECT_TRUE(InputAppendLoaded(&s, TS("\nmore")));
  EXPECT_EQ(s.oddBytes, 4);
  EXPECT_EQ(s.oddBytesVersion, s.version);
}

// The first longest line, kept through edits: after every splice it is what a walk over all the
// lines finds, and edits that do not shorten the longest line keep it without that walk.
TEST(InputEdit, TheLongestLineIsKeptThroughEdits) {
  auto walk = [](const std::string& text, int* length) {
    int line = 0, longest = 0, most = -1, start = 0;
    for (size_t i = 0; i <= text.size(); i++) {
      if (i == text.size() || text[i] == '\n') {
        if (int(i) - start > most) longest = line, most = int(i) - start;
        line++;
        start = int(i) + 1;
      }
    }
    *length = most;
    return longest;
  };
  InputState s;
  s.mode = InputMultiLine;
  InputSetValue(&s, TS("abc\nabcdefg\n\nabcdefg\nxy"));
  int length = 0;
  EXPECT_EQ(InputLongestLine(&s, &length), 1);
  EXPECT_EQ(length, 7);
  struct Edit {
    int start, end;
    const char* text;
    bool kept;  // found without walking the lines again
  } edits[] = {
      {2, 2, "zz", true},                  // a short line grows, still shorter: line 1 stays
      {8, 8, "q", true},                   // the longest line grows
      {23, 23, "12345678", true},          // a later line grows past it: now line 3
      {0, 0, "a\nb\n", true},              // lines before it: its number moves on
      {22, 31, "", false},                 // the longest line shortened: found again
      {0, 27, "0123456789012\nab", true},  // a replacement over every line makes a new longest
      {5, 5, "\n", false},                 // the longest line split in two
  };
  for (const Edit& e : edits) {
    // Ask before the edit so that there is a current answer to keep.
    InputLongestLine(&s, &length);
    Selection r{e.start, e.end};
    InputReplaceTextInRange(&s, nullptr, nullptr, &r, TS(e.text));
    std::string text(s.text.els, size_t(s.text.len));
    EXPECT_EQ(s.lineStarts.longestAt == s.lineStarts.builtAt, e.kept) << e.text;
    int want = 0, wantLine = walk(text, &want);
    EXPECT_EQ(InputLongestLine(&s, &length), wantLine) << text;
    EXPECT_EQ(length, want) << text;
  }
  // Random edits of every kind, each checked against the walk.
  std::mt19937 rng(107);
  const char* pieces[] = {"", "x", "xyz", "\n", "a\nbc", "\n\n", "longer piece of text", "q\nrstuvwxyz0123\n"};
  for (int i = 0; i < 400; i++) {
    InputLongestLine(&s, &length);
    int len = s.text.len;
    int a = len ? int(rng() % unsigned(len + 1)) : 0, b = std::min(len, a + int(rng() % 12));
    if (rng() % 3 == 0) b = a;
    Selection r{a, b};
    InputReplaceTextInRange(&s, nullptr, nullptr, &r, TS(pieces[rng() % 8]));
    std::string text(s.text.els, size_t(s.text.len));
    int want = 0, wantLine = walk(text, &want);
    ASSERT_EQ(InputLongestLine(&s, &length), wantLine) << i << ": " << text;
    ASSERT_EQ(length, want) << i;
  }
}

}  // namespace
}  // namespace vorn
