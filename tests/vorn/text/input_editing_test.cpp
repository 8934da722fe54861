// Deletion, Enter and indentation through the dispatcher: auto-closed pairs, escaped openers,
// merged undo steps, smart indentation in a code editor, and indenting at carets and over
// whole lines. States are written with "|" for the caret and "[...]" for a selection.

#include <gtest/gtest.h>

#include <string>

#include "input_window_fixture.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/language_config.h"

namespace vorn {
namespace {

bool Do(InputState* s, InputAction a, bool shift = false, bool secondary = false) {
  return InputPerform(s, nullptr, nullptr, a, shift, secondary);
}

InputState* Code(InputState* s, const std::string& marked, int tabSize = 2) {
  s->mode = InputCodeEditor;
  s->layoutMode.kind = 2;
  s->layoutMode.tabSize = tabSize;
  SetMarked(s, marked);
  return s;
}

TEST(InputDeletion, BackspaceRemovesAnAutoClosedPair) {
  InputState s;
  Code(&s, "f|");
  Type(&s, "(");
  ASSERT_EQ(Marked(s), "f(|)");
  EXPECT_TRUE(Do(&s, InputAction::Backspace));
  EXPECT_EQ(Marked(s), "f|");
}

TEST(InputDeletion, BackspaceBetweenAPairNotRecordedStillTakesBoth) {
  InputState s;
  Code(&s, "x = (|) + 1");  // "[" and "]" would mark a selection here
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "x = | + 1");
}

TEST(InputDeletion, BackspaceAfterAnEscapedOpenerTakesOneCharacter) {
  InputState s;
  Code(&s, "\\(|)");
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "\\|)");
  Code(&s, "\\\\(|)");  // an even run of backslashes escapes nothing
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "\\\\|");
}

TEST(InputDeletion, PairsAreNotJoinedOutsideACodeEditor) {
  InputState s;
  s.mode = InputMultiLine;
  SetMarked(&s, "(|)");
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "|)");
}

TEST(InputDeletion, TwoBackspacesAreOneUndoStepAndASelectionIsAnother) {
  InputState s;
  s.mode = InputMultiLine;
  SetMarked(&s, "abcd|");
  Do(&s, InputAction::Backspace);
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "ab|");
  EXPECT_TRUE(Do(&s, InputAction::Undo));
  EXPECT_EQ(Value(s), "abcd") << "both deletions undo at once";
  s.selection = Selection{1, 3};
  Do(&s, InputAction::Backspace);
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "|d");
  Do(&s, InputAction::Undo);
  EXPECT_EQ(Value(s), "ad") << "the caret deletion does not merge into the selection's";
}

TEST(InputDeletion, AtTheEdgesNothingChangesAndTheKeyIsStillTaken) {
  InputState s;
  SetMarked(&s, "|ab");
  EXPECT_TRUE(Do(&s, InputAction::Backspace));
  EXPECT_EQ(Marked(s), "|ab");
  EXPECT_EQ(s.undo.undoStack.len, 0);
  SetMarked(&s, "ab|");
  EXPECT_TRUE(Do(&s, InputAction::Delete));
  EXPECT_EQ(Marked(s), "ab|");
  s.readOnly = true;
  SetMarked(&s, "ab|");
  EXPECT_TRUE(Do(&s, InputAction::Backspace)) << "a refused edit still counts as handled";
  EXPECT_EQ(Value(s), "ab");
}

TEST(InputDeletion, BackspaceTakesAWholeCharacter) {
  InputState s;
  SetMarked(&s, "a\xC3\xA9|b");  // é, two bytes
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Marked(s), "a|b");
  SetMarked(&s, "a|\xF0\x9F\x98\x80");  // one four-byte emoji
  Do(&s, InputAction::Delete);
  EXPECT_EQ(Marked(s), "a|");
}

TEST(InputDeletion, ToLineAndWordBoundaries) {
  struct Case {
    const char* before;
    InputAction action;
    const char* after;
  } cases[] = {
      {"one\n|two", InputAction::DeleteToBeginningOfLine, "one|two"},
      {"one\ntw|o", InputAction::DeleteToBeginningOfLine, "one\n|o"},
      {"one|\ntwo", InputAction::DeleteToEndOfLine, "one|two"},
      {"o|ne\ntwo", InputAction::DeleteToEndOfLine, "o|\ntwo"},
      {"one two|", InputAction::DeleteToEndOfLine, "one two|"},
      {"hello world|", InputAction::DeleteToPreviousWordStart, "hello |"},
      {"|hello world", InputAction::DeleteToNextWordEnd, "| world"},
      {"he[llo] world", InputAction::DeleteToNextWordEnd, "he| world"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    InputState s;
    s.mode = InputMultiLine;
    SetMarked(&s, c.before);
    EXPECT_TRUE(Do(&s, c.action));
    EXPECT_EQ(Marked(s), c.after);
  }
}

TEST(InputDeletion, EveryCursorDeletesInOneStep) {
  InputState s;
  s.mode = InputMultiLine;
  SetMarked(&s, "ab|\ncd\nef");
  s.extraCursors.Append(CursorSelection{5, 5});
  s.extraCursors.Append(CursorSelection{6, 8});
  Do(&s, InputAction::Backspace);
  EXPECT_EQ(Value(s), "a\nc\n");
  EXPECT_EQ(InputCursorCount(&s), 3);
  Do(&s, InputAction::Undo);
  EXPECT_EQ(Value(s), "ab\ncd\nef");
  EXPECT_EQ(InputCursorCount(&s), 3) << "undo brings the cursors back";
}

TEST(InputEnter, OpensAnIndentedLineBetweenBrackets) {
  InputState s;
  Code(&s, "  if {|}");
  EXPECT_TRUE(Do(&s, InputAction::Enter));
  EXPECT_EQ(Marked(s), "  if {\n    |\n  }");
  Do(&s, InputAction::Undo);
  EXPECT_EQ(Marked(s), "  if {|}");
  Do(&s, InputAction::Redo);
  EXPECT_EQ(Marked(s), "  if {\n    |\n  }") << "redo puts the caret on the open line";
}

TEST(InputEnter, KeepsAddsOrDropsALevel) {
  struct Case {
    const char* before;
    const char* after;
    int kind;  // 0 none, 1 plain multi-line
  } cases[] = {
      {"    x = 1|", "    x = 1\n    |", 0},
      {"  call(|", "  call(\n    |", 0},
      {"\tlist = { |", "\tlist = { \n\t  |", 0},
      {"a|b", "a\n|b", 0},
      {"  {|", "  {\n|", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    InputState s;
    if (c.kind == 1) {
      s.mode = InputMultiLine;
      SetMarked(&s, c.before);
    } else {
      Code(&s, c.before);
    }
    Do(&s, InputAction::Enter);
    EXPECT_EQ(Marked(s), c.after);
  }
}

TEST(InputEnter, SmartIndentOffCopiesTheIndentation) {
  InputState s;
  Code(&s, "  {|}");
  s.smartIndent = 0;
  Do(&s, InputAction::Enter);
  EXPECT_EQ(Marked(s), "  {\n  |}");
}

i32 InString(void*, const char* text, int length, int offset) {
  int quotes = 0;
  for (int i = 0; i < offset && i < length; i++) quotes += text[i] == '"';
  return quotes % 2;
}

void QuotedContexts(void*, base::Str name, SyntaxContextFn* out) {
  if (std::string(name.s, name.len) == "quoted") out->fn = InString;
}

base::Str Lang(void*) { return base::Str("quoted"); }

TEST(InputEnter, InsideAStringAddsNoLevel) {
  RecordingApp ra;
  InputSetLanguageProvider(ra.app, LanguageProvider{nullptr, nullptr, nullptr, QuotedContexts});
  InputState s;
  Code(&s, "  s = \"{|}\"");
  s.highlighter.language = Lang;
  InputPerform(&s, ra.app, nullptr, InputAction::Enter, false, false);
  EXPECT_EQ(Marked(s), "  s = \"{\n  |}\"");
}

TEST(InputEnter, RulesOfTheLanguageDecide) {
  static const BracketPair kBrackets[] = {{base::Str("("), base::Str(")")}};
  RecordingApp ra;
  LanguageConfig patterns;
  patterns.brackets = kBrackets;
  patterns.bracket_count = 1;
  patterns.has_indentation_rules = 1;
  // "(" is literal here.
  patterns.indentation = IndentationRules::FromPatterns(base::Str("^.*:\\s*$"), base::Str("^\\s*(end|else)"));
  InputSetLanguageConfig(ra.app, base::Str("pat"), patterns);
  LanguageConfig functions;
  functions.has_indentation_rules = 1;
  functions.indentation.increase = [](void*, const char* t, int n) { return n > 0 && t[n - 1] == 'o'; };
  InputSetLanguageConfig(ra.app, base::Str("fun"), functions);
  struct Case {
    const char* language;
    const char* before;
    const char* after;
  } cases[] = {
      {"pat", "  if x:|", "  if x:\n    |"},
      {"pat", "  call(|", "  call(\n  |"},
      {"fun", "  do|", "  do\n    |"},
      {"fun", "  call(|", "  call(\n  |"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.before);
    InputState s;
    Code(&s, c.before);
    static std::string name;
    name = c.language;
    s.highlighter.language = [](void*) { return base::Str(name.c_str()); };
    InputPerform(&s, ra.app, nullptr, InputAction::Enter, false, false);
    EXPECT_EQ(Marked(s), c.after);
  }
}

TEST(InputEnter, ADecreasePatternDropsALevelBeforeACloser) {
  RecordingApp ra;
  LanguageConfig c;
  c.has_indentation_rules = 1;
  c.indentation.decrease_pattern = base::Str("^\\s*\\}");
  InputSetLanguageConfig(ra.app, base::Str("dec"), c);
  InputState s;
  Code(&s, "    x|}", 2);
  s.highlighter.language = [](void*) { return base::Str("dec"); };
  InputPerform(&s, ra.app, nullptr, InputAction::Enter, false, false);
  EXPECT_EQ(Marked(s), "    x\n  |}");
}

TEST(InputEnter, WhenItOnlySubmits) {
  RecordingApp ra;
  struct Case {
    u8 mode;
    bool submitOnEnter, shift, secondary, inserts;
  } cases[] = {
      {InputSingleLine, false, false, false, false}, {InputMultiLine, false, false, true, false},
      {InputMultiLine, true, false, false, false},   {InputMultiLine, true, true, false, true},
      {InputMultiLine, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << c.submitOnEnter << c.shift << c.secondary);
    InputState s;
    s.mode = c.mode;
    s.submitOnEnter = c.submitOnEnter;
    SetMarked(&s, "ab|");
    ra.Listen(&s);
    ra.rec->kinds.clear();
    EXPECT_EQ(InputPerform(&s, ra.app, nullptr, InputAction::Enter, c.shift, c.secondary), c.inserts);
    EXPECT_EQ(Value(s), c.inserts ? "ab\n" : "ab");
    ASSERT_FALSE(ra.rec->kinds.empty());
    EXPECT_EQ(ra.rec->kinds.back(), InputEventSubmit) << "the submit event follows every Enter";
  }
}

TEST(InputEnter, EveryCursorGetsItsOwnIndentation) {
  InputState s;
  Code(&s, "a {|\n  b");
  s.extraCursors.Append(CursorSelection{7, 7});
  Do(&s, InputAction::Enter);
  EXPECT_EQ(Value(s), "a {\n  \n  b\n  ");
}

TEST(InputIndent, TabAtCaretsInACodeEditorOnly) {
  InputState s;
  Code(&s, "ab|c", 4);
  EXPECT_TRUE(Do(&s, InputAction::IndentInline));
  EXPECT_EQ(Marked(s), "ab    |c");
  InputState area;
  area.mode = InputMultiLine;
  area.layoutMode.kind = 1;
  SetMarked(&area, "ab|");
  EXPECT_FALSE(Do(&area, InputAction::IndentInline)) << "a text area lets Tab move focus";
  InputState line;
  SetMarked(&line, "ab|");
  EXPECT_FALSE(Do(&line, InputAction::IndentInline));
  EXPECT_EQ(Value(area) + Value(line), "abab");
}

TEST(InputIndent, OutdentLeavesTabsAndShortIndentsAlone) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"\tx|", "\tx|"},
      {"  x|", "  x|"},
      {"    x|", "x|"},
      {"      x|", "  x|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    InputState s;
    Code(&s, c.before, 4);
    EXPECT_TRUE(Do(&s, InputAction::OutdentInline));
    EXPECT_EQ(Marked(s), c.after);
  }
}

TEST(InputIndent, ASelectionEndingAtColumnZeroIndentsThatLineToo) {
  InputState s;
  Code(&s, "[a\nb\nc\n]d\ne", 2);
  EXPECT_TRUE(Do(&s, InputAction::Indent));
  EXPECT_EQ(Value(s), "  a\n  b\n  c\n  d\ne");
  EXPECT_EQ(Marked(s), "  [a\n  b\n  c\n  ]d\ne") << "the selection keeps its lines";
  Do(&s, InputAction::Undo);
  EXPECT_EQ(Value(s), "a\nb\nc\nd\ne") << "one step";
  EXPECT_TRUE(Do(&s, InputAction::Outdent)) << "nothing to outdent still answers true";
  EXPECT_EQ(Value(s), "a\nb\nc\nd\ne");
}

TEST(InputIndent, OutdentOverLinesMovesCursorsBack) {
  InputState s;
  Code(&s, "  a[b\n  c]d", 2);
  Do(&s, InputAction::OutdentInline);  // a selection makes it whole lines
  EXPECT_EQ(Marked(s), "a[b\nc]d");
  Code(&s, "  |a\n b", 2);
  s.extraCursors.Append(CursorSelection{1, 1});  // inside the unit of the same line
  Do(&s, InputAction::OutdentInline);
  EXPECT_EQ(Marked(s), "|a\n b");
  EXPECT_EQ(InputCursorCount(&s), 2);
  EXPECT_EQ(s.extraCursors[0].start, 0);
}

TEST(InputIndent, RefusedWhenReadOnly) {
  InputState s;
  Code(&s, "a|", 2);
  s.readOnly = true;
  EXPECT_FALSE(Do(&s, InputAction::IndentInline));
  EXPECT_EQ(Value(s), "a");
}

}  // namespace
}  // namespace vorn
