// Bracket auto-close and type-over in a code editor: closers inserted and typed over, quotes
// after word characters and escapes, closer-permitting characters, syntax contexts from a stand-in
// provider, the recorded pairs across later edits and undo.

#include "vorn/text/input_brackets.h"

#include <gtest/gtest.h>

#include "input_test_util.h"

namespace vorn {
namespace {

struct Editor {
  App* app = AppNew();
  InputState s;
  int context = 0;

  explicit Editor(const std::string& text) {
    s.mode = InputCodeEditor;
    InputSetValue(&s, TS(text));
    InputMoveTo(&s, nullptr, nullptr, s.text.len);
    // Every language reports the context the test sets.
    LanguageProvider contexts;
    contexts.user_data = &context;
    contexts.syntax_context = [](void* c, base::Str, SyntaxContextFn* out) {
      out->user_word = c;
      out->fn = [](void* word, const char*, int, int) { return i32(*static_cast<int*>(word)); };
    };
    InputSetLanguageProvider(app, contexts);
  }
  ~Editor() { AppFree(app); }
  void Type(const std::string& t) { InputReplaceTextInRange(&s, app, nullptr, nullptr, TS(t)); }
  int Caret() const { return InputCursor(&s); }
};

TEST(InputBrackets, ParenthesisClosesAndIsTypedOver) {
  Editor e("f");
  e.Type("(");
  EXPECT_EQ(Value(e.s), "f()");
  EXPECT_EQ(e.Caret(), 2);
  ASSERT_EQ(e.s.autoClosedPairs.len, 1);
  EXPECT_EQ(e.s.autoClosedPairs[0].closeStart, 2);
  u64 version = e.s.version;
  e.Type(")");
  EXPECT_EQ(Value(e.s), "f()");
  EXPECT_EQ(e.Caret(), 3);
  EXPECT_EQ(e.s.version, version);
  EXPECT_TRUE(DoUndo(&e.s, nullptr, nullptr));
  EXPECT_EQ(Value(e.s), "f");
}

TEST(InputBrackets, WhatFollowsTheCaretDecides) {
  struct Case {
    std::string before, after, typed, expected;
  } cases[] = {
      {"", "x", "(", "(x"},   // a letter does not permit a closer
      {"", ")", "(", "())"},  // a closing parenthesis does
      {"", ";", "(", "();"},
      {"", " y", "(", "() y"},
      {"", "", "[", "[]"},
      {"", "", "{", "{}"},
      {"a", "", "\"", "a\""},  // a quote right after a letter is not doubled
      {"1", "", "'", "1'"},
      {"_", "", "'", "_'"},
      {"\xC3\xA9", "", "'", "\xC3\xA9'"},
      {"\\", "", "\"", "\\\""},        // escaped
      {"\\\\", "", "\"", "\\\\\"\""},  // an even run of backslashes escapes nothing
      {" ", "", "\"", " \"\""},
      {"", "", "x", "x"},
  };
  for (const Case& c : cases) {
    Editor e(c.before + c.after);
    InputMoveTo(&e.s, nullptr, nullptr, int(c.before.size()));
    e.Type(c.typed);
    EXPECT_EQ(Value(e.s), c.expected) << "[" << c.before << "|" << c.after << "] " << c.typed;
  }
}

TEST(InputBrackets, HandTypedCloserIsTypedOverUnlessExcluded) {
  Editor e("f)");
  InputMoveTo(&e.s, nullptr, nullptr, 1);
  e.Type(")");
  EXPECT_EQ(Value(e.s), "f)");
  EXPECT_EQ(e.Caret(), 2);
  Editor g("f)");
  g.context = 1;  // inside a string: the pair is excluded there
  InputMoveTo(&g.s, nullptr, nullptr, 1);
  g.Type(")");
  EXPECT_EQ(Value(g.s), "f))");
}

TEST(InputBrackets, StringContextTypesOverQuotesButDoesNotClose) {
  Editor e("\"\"");
  e.context = 1;
  InputMoveTo(&e.s, nullptr, nullptr, 1);
  e.Type("\"");
  EXPECT_EQ(Value(e.s), "\"\"");
  EXPECT_EQ(e.Caret(), 2);
  e.Type("(");
  EXPECT_EQ(Value(e.s), "\"\"(");
  e.context = 2;
  e.Type("'");
  EXPECT_EQ(Value(e.s), "\"\"('");
}

TEST(InputBrackets, RecordedPairsFollowEdits) {
  Editor e("");
  e.Type("(");
  e.Type("a");
  ASSERT_EQ(e.s.autoClosedPairs.len, 1);
  EXPECT_EQ(e.s.autoClosedPairs[0].closeStart, 2);
  Selection opener{0, 1};
  InputReplaceTextInRange(&e.s, e.app, nullptr, &opener, TS(""));
  EXPECT_EQ(e.s.autoClosedPairs.len, 0);
}

TEST(InputBrackets, AdjustRules) {
  base::Vec<AutoClosedPairRange> pairs;
  pairs.Append(AutoClosedPairRange{2, 3, 6, 7});
  pairs.Append(AutoClosedPairRange{10, 11, 11, 12});
  AutoClosedPairsAdjust(&pairs, 4, 5, 3);  // between the first opener and closer
  ASSERT_EQ(pairs.len, 2);
  EXPECT_EQ(pairs[0].closeStart, 8);
  EXPECT_EQ(pairs[1].openStart, 12);
  AutoClosedPairsAdjust(&pairs, 0, 1, 0);  // before both
  EXPECT_EQ(pairs[0].openStart, 1);
  AutoClosedPairsAdjust(&pairs, 7, 8, 0);  // touches the first closer
  ASSERT_EQ(pairs.len, 1);
  EXPECT_EQ(pairs[0].openStart, 10);
  AutoClosedPairsAdjust(&pairs, 20, 20, 5);  // after: unchanged
  EXPECT_EQ(pairs[0].closeEnd, 12);
}

TEST(InputBrackets, OnlyCodeEditorsWithAutoCloseAndACaret) {
  Editor e("x");
  e.s.autoClose = 0;
  e.Type("(");
  EXPECT_EQ(Value(e.s), "x(");
  Editor plain("x");
  plain.s.mode = InputMultiLine;
  plain.Type("(");
  EXPECT_EQ(Value(plain.s), "x(");
  Editor sel("ab");
  InputSetSelectedRange(&sel.s, nullptr, nullptr, 0, 2);
  sel.Type("(");
  EXPECT_EQ(Value(sel.s), "(");
}

}  // namespace
}  // namespace vorn
