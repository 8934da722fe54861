#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "vorn/markdown/event_dump.h"

using namespace markdown;

namespace {

// The constructs whose first bytes FailsAtOnce knows, with the lines they start on.
struct FailsAtOnceCase {
  StateName start;
  const char* starts;  // a line of the construct, for the check that the test can tell success
};

const FailsAtOnceCase kFailsAtOnceCases[] = {
    {StateName::BlankLineStart, "\n"},         {StateName::BlockQuoteStart, "> a\n"},
    {StateName::CodeIndentedStart, "    a\n"}, {StateName::GfmFootnoteDefinitionStart, "[^a]: b\n"},
    {StateName::HeadingAtxStart, "# a\n"},     {StateName::HeadingSetextStart, "===\n"},
    {StateName::HtmlFlowStart, "<div>\n"},     {StateName::ListItemStart, "- a\n"},
    {StateName::RawFlowStart, "```\n"},        {StateName::ThematicBreakStart, "***\n"},
};

// A tokenizer after a paragraph line (so that a setext underline may follow), with a container
// record to fill, at the start of a line holding source, its current character read.
struct FailsAtOnceMachine : markdown_test::TokenizerOver {
  explicit FailsAtOnceMachine(std::string s) : TokenizerOver(std::move(s)) {
    Enter(t, Name::Content);
    Exit(t, Name::Content);
    t->containers.Append(Container{});  // the record a container start fills in
    t->push_end = state.length;
    t->current = (u8)source[0];
  }
  // The construct tried from the current character and rolled back whatever its outcome: that
  // outcome once the push ends.
  State Try(StateName start) {
    TokenizerCheck(t, kOk, kNok);
    return Push(t, 0, 0, state.length, 0, Retry(start));
  }
  // The record past its lists, which a roll-back leaves as the construct left it but for the point
  // and the characters around it.
  std::string Fields() const {
    return std::string((const char*)&t->bytes, sizeof(Tokenizer) - offsetof(Tokenizer, bytes));
  }
};

// Wherever FailsAtOnce answers yes, the construct does fail there and changes nothing that a
// roll-back would not restore, so that skipping its attempt is the same; and it answers yes for
// most bytes, so callers skip most attempts.
TEST(MarkdownFailsAtOnce, AgreesWithTheStartStatesOnEveryFirstByte) {
  for (const FailsAtOnceCase& c : kFailsAtOnceCases) {
    int fails = 0;
    for (int b = 0; b < 256; b++) {
      FailsAtOnceMachine m(std::string(1, (char)b) + "-- x\n");
      if (!FailsAtOnce(m.t, c.start)) continue;
      fails++;
      i32 events = m.t->events.len, stack = m.t->stack.len;
      std::string fields = m.Fields();
      EXPECT_EQ(m.Try(c.start), kNok) << "start " << (int)c.start << " byte " << b;
      EXPECT_EQ(m.t->events.len, events) << "start " << (int)c.start << " byte " << b;
      EXPECT_EQ(m.t->stack.len, stack) << "start " << (int)c.start << " byte " << b;
      EXPECT_TRUE(m.Fields() == fields) << "start " << (int)c.start << " byte " << b;
    }
    EXPECT_GT(fails, 200) << "start " << (int)c.start;
  }
}

// The construct's own line starts it (no false "fails"), and space or tab, which any of them may
// be indented by, never fails at once.
TEST(MarkdownFailsAtOnce, NeverForAConstructsOwnLineOrAnIndent) {
  for (const FailsAtOnceCase& c : kFailsAtOnceCases) {
    FailsAtOnceMachine own(c.starts);
    EXPECT_FALSE(FailsAtOnce(own.t, c.start)) << c.starts;
    EXPECT_NE(own.Try(c.start), kNok) << c.starts;
    for (const char* indent : {" a\n", "\ta\n"}) {
      FailsAtOnceMachine m(indent);
      EXPECT_FALSE(FailsAtOnce(m.t, c.start)) << "start " << (int)c.start;
    }
  }
}

// A read at the point must give the current character again: not past the push's end, nor on a
// byte other than the one the current character came from (a CR read as a line ending).
TEST(MarkdownFailsAtOnce, OnlyWhereTheNextReadGivesTheSameCharacter) {
  FailsAtOnceMachine at_end("a\n");
  at_end.t->push_end = 0;
  EXPECT_FALSE(FailsAtOnce(at_end.t, StateName::BlockQuoteStart));
  FailsAtOnceMachine cr("\ra");
  cr.t->current = '\n';
  EXPECT_FALSE(FailsAtOnce(cr.t, StateName::BlockQuoteStart));
  FailsAtOnceMachine consumed("a\n");
  consumed.t->current = -1;
  EXPECT_FALSE(FailsAtOnce(consumed.t, StateName::BlockQuoteStart));
  FailsAtOnceMachine plain("a\n");
  EXPECT_TRUE(FailsAtOnce(plain.t, StateName::BlockQuoteStart));
  EXPECT_FALSE(FailsAtOnce(plain.t, StateName::GfmTableStart));  // a table row may start with anything
}

}  // namespace
