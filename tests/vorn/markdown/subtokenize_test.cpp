// The streamed pass over a whole event list against the edit map's pass: the same final events,
// links included, for chains over several lines with events between their chunks, for chains that
// the pass leaves alone, and when another chain starts between a chain's chunks (the streamed pass
// gives up and the edit map runs on the untouched list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/event_dump.h"

using namespace markdown;
using markdown_test::AllOn;

namespace {

// One span of a hand-made list: a chain chunk when chain is not -1 (chunks of one chain are linked
// in the order given), otherwise a plain span.
struct SubtokenizeSpan {
  Name name;
  i32 start;
  i32 end;
  int chain;
  ContentKind content;
};

Point SubtokenizePointAt(const std::string& source, i32 index) {
  Point p = {1, 0, 0};
  for (i32 i = 0; i < index; i++) {
    if (source[(size_t)i] == '\n') {
      p.column = 1;
    } else {
      p.column++;
    }
  }
  p.index = index;
  return p;
}

base::Vec<Event> SubtokenizeList(const std::string& source, const std::vector<SubtokenizeSpan>& spans) {
  base::Vec<Event> events;
  std::vector<i32> last_of_chain(8, -1);
  for (const SubtokenizeSpan& s : spans) {
    Event enter = MakeEvent(kEnter, s.name, SubtokenizePointAt(source, s.start));
    Event exit = MakeEvent(kExit, s.name, SubtokenizePointAt(source, s.end));
    if (s.chain >= 0) {
      enter.has_link = 1;
      enter.content = s.content;
      enter.link = Link{-1};
      if (last_of_chain[(size_t)s.chain] >= 0) {
        enter.has_link |= kLinkContinued;
        events[last_of_chain[(size_t)s.chain]].link.next = events.len;
      }
      last_of_chain[(size_t)s.chain] = events.len;
    }
    events.Append(enter);
    events.Append(exit);
  }
  return events;
}

std::string SubtokenizeFields(const std::string& source, const base::Vec<Event>& events) {
  std::string out;
  std::vector<i32> lines = markdown_test::LinesOf(source);
  std::vector<i32> linkers = markdown_test::LinkersOf(events);
  for (i32 i = 0; i < events.len; i++) {
    const Event& e = events[i];
    out += std::string(NameText(e.name)) + (e.kind == kEnter ? " enter " : " exit ") +
           std::to_string(lines[(size_t)e.point.index]) + ":" + std::to_string(e.point.column) + "+" +
           std::to_string(e.point.virtual_spaces) + "@" + std::to_string(e.point.index);
    if (e.has_link) {
      out += " link " + std::to_string((int)e.content) + " " +
             (IsChainFirst(e) ? std::string("first") : std::to_string(linkers[(size_t)i])) + "/" +
             std::to_string(e.link.next);
    }
    out += "\n";
  }
  return out;
}

struct SubtokenizeBoth {
  std::string streamed;
  std::string mapped;
};

SubtokenizeBoth SubtokenizeBothWays(const std::string& source, const std::vector<SubtokenizeSpan>& spans, bool filter,
                                    ContentKind content) {
  ParseOptions options = AllOn();
  SubtokenizeBoth both;
  for (int way = 0; way < 2; way++) {
    base::Arena* scratch = base::ArenaNew();
    ParseState state = {};
    state.arena = scratch;
    state.scratch = scratch;
    state.options = &options;
    state.bytes = source.data();
    state.length = (i32)source.size();
    base::Vec<Event> events = SubtokenizeList(source, spans);
    Subresult r =
        way == 0 ? SubtokenizeWhole(&events, &state, filter, content) : Subtokenize(&events, &state, filter, content);
    (way == 0 ? both.streamed : both.mapped) = SubtokenizeFields(source, events);
    r.definitions.Free();
    r.footnote_definitions.Free();
    events.Free();
    ParseStateFree(&state);
    base::ArenaDelete(scratch);
  }
  return both;
}

// "a *b" / "> c* [l](d "e" / "> f")" in a quote, then "g h" as a chain the filtered pass keeps.
const std::string kSubtokenizeSource = "a *b\n> c* [l](d \"e\n> f\")\ng h\n";

}  // namespace

TEST(MarkdownSubtokenizeStreamed, StreamedPassWritesWhatTheEditMapWrites) {
  const ContentKind text = ContentKind::Text, string = ContentKind::String;
  std::vector<SubtokenizeSpan> spans = {
      {Name::Data, 0, 5, 0, text},
      {Name::BlockQuotePrefix, 5, 7, -1, text},
      {Name::Data, 7, 19, 0, text},
      {Name::BlockQuotePrefix, 19, 21, -1, text},
      {Name::Data, 21, 25, 0, text},
      {Name::Data, 25, 26, 1, string},
      {Name::SpaceOrTab, 26, 27, -1, string},
      {Name::Data, 27, 29, 1, string},
  };
  for (bool filter : {false, true}) {
    SubtokenizeBoth both = SubtokenizeBothWays(kSubtokenizeSource, spans, filter, text);
    EXPECT_EQ(both.streamed, both.mapped) << filter;
    // The chain was tokenized: emphasis and a link with its title now stand where its chunks were.
    EXPECT_NE(both.streamed.find("ResourceTitleString"), std::string::npos) << both.streamed;
    // The filtered pass keeps the string chain, its links renumbered to its chunks' new places.
    if (filter) {
      EXPECT_NE(both.streamed.find("Data enter 4:3+0@27 link"), std::string::npos) << both.streamed;
    }
  }
}

TEST(MarkdownSubtokenizeStreamed, ChainStartingBetweenChunksFallsBackToTheEditMap) {
  const ContentKind text = ContentKind::Text;
  // Chain 1 starts in the gap between the first two chunks of chain 0.
  std::vector<SubtokenizeSpan> spans = {
      {Name::Data, 0, 5, 0, text},
      {Name::Data, 5, 7, 1, text},
      {Name::Data, 7, 19, 0, text},
  };
  SubtokenizeBoth both = SubtokenizeBothWays(kSubtokenizeSource, spans, false, text);
  EXPECT_EQ(both.streamed, both.mapped);
  EXPECT_GT(both.streamed.size(), 0u);
}

// The last pass over a large list gives the list's pages back behind its copying; a task-list check
// still reads back from a list item's first paragraph over every definition before it. With a
// hundred thousand definitions between the item's marker and its paragraph, the look back spans
// several released steps, and the item must come out as it does with three.
TEST(MarkdownSubtokenizeStreamed, ReleasingPassKeepsWhatATaskCheckReadsBack) {
  auto Item = [](int definitions) {
    std::string s = "- [d]: /u\n";
    for (int i = 0; i < definitions; i++) s += "  [d]: /u\n";
    return s + "  [x] done\n";
  };
  auto ItemLine = [](const std::string& tree) {
    size_t at = tree.find("ListItem");
    return at == std::string::npos ? std::string() : tree.substr(at, tree.find('\n', at) - at);
  };
  std::string small = markdown_test::Tree(Item(3));
  std::string large = markdown_test::Tree(Item(100000));
  ASSERT_NE(ItemLine(small), "");
  ASSERT_NE(ItemLine(large), "") << large.substr(0, 200);
  EXPECT_NE(ItemLine(small).find("has_checked checked"), std::string::npos) << small;
  // Positions differ with the length; the flags after them do not.
  std::string small_flags = ItemLine(small).substr(ItemLine(small).find(' ', 9));
  std::string large_flags = ItemLine(large).substr(ItemLine(large).find(' ', 9));
  EXPECT_EQ(large_flags, small_flags);
  EXPECT_NE(large.find("Text"), std::string::npos);
}

namespace subtokenize_plain_text_test {

// The events inside the last paragraph of a source, from the first one that opens at or after index
// `from` on, each with its point moved back by `shift` bytes: the same text parsed at two
// places of a document reads the same.
std::string ParagraphTail(const std::string& source, i32 from, i32 shift) {
  base::Vec<Event> events = markdown_test::ParseEvents(source, AllOn()).events;
  i32 enter = -1;
  for (i32 i = 0; i < events.len; i++) {
    if (events[i].kind == kEnter && events[i].name == Name::Paragraph) enter = i;
  }
  if (enter < 0) return "no paragraph";
  i32 first = enter + 1;
  while (first < events.len && !(events[first].kind == kEnter && events[first].point.index >= from)) first++;
  std::string out;
  for (i32 i = first; i < events.len; i++) {
    const Event& e = events[i];
    if (e.kind == kExit && e.name == Name::Paragraph) break;
    out += std::string(NameText(e.name)) + (e.kind == kEnter ? " enter " : " exit ") + std::to_string(e.point.column) +
           "+" + std::to_string(e.point.virtual_spaces) + "@" + std::to_string(e.point.index - shift) +
           (e.has_link ? " linked" : "") + "\n";
  }
  return out;
}

}  // namespace subtokenize_plain_text_test

// A paragraph of plain bytes, one-backtick code spans, plain links and plain emphasis is written
// without running the text machine; the same text after a first line of underscore emphasis, which
// only the machine reads, must give the same events.
TEST(MarkdownSubtokenize, PlainTextsReadAsTheTextMachineReadsThem) {
  struct Case {
    const char* before;    // definitions, a container's prefix
    const char* inserted;  // the emphasis line, with the prefix the next line needs
    const char* text;
  };
  const Case cases[] = {
      {"", "_c_\n", "plain words on a line"},
      {"", "_c_\n", "two lines\nof text"},
      {"", "_c_\n", "a `code` span and `another`"},
      {"[foo]: /u\n\n", "_c_\n", "a [foo] shortcut and [Foo]"},
      {"", "_c_\n", "an [undefined] label"},
      {"", "_c_\n", "see [the link](/url) here"},
      {"", "_c_\n", "[a](b)[c](d)"},
      {"", "_c_\n", "x[a](b)c"},
      {"", "_c_\n", "[x](@) and [y](mailto:a@b.c) or [z](www.example.com)"},
      {"", "_c_\n", "[link](/url)\nnext [l2](http://x.y/z?q=1)"},
      {"", "_c_\n", "[caf\xc3\xa9](/\xc3\xa9) and [a b](/c%20d)"},
      {"[a]: /defined\n\n", "_c_\n", "[a](b) takes its own destination"},
      {"> ", "_c_\n> ", "[a](b) in a quote\n> and [c](d)"},
      {"- ", "_c_\n  ", "[a](b) in an item\n  [c](d)"},
      {"- ", "_c_\n  ", "an [undefined\n  label] in an item"},
      {"", "_c_\n", "a *b* c **d e** f *g*. **h:**  i *j*\n*k* l"},
      {"", "_c_\n", "**Start condition:**  line *one*, *two*; (three) *4*"},
      {"", "_c_\n", "sixteen bytes on a line, then `code` at twenty-five, which has how and why in it, *end*"},
      {"", "_c_\n", "a [multi\nline label] here, the [lazy\ncontinuation line]\nand [a][b] and [c][d](e)"},
      {"", "_c_\n", "a hard break\\\nafter `<pre`.\\\nand the end"},
      {"", "_c_\n", "a ``foo`bar`` b, `` [foo`]` `` c, (`` ` ``), `` foo `` and ``a```b`` d"},
      // Texts the plain writer leaves to the machine, their markers past its first sixteen bytes.
      {"", "_c_\n", "sixteen bytes, w www.example.com"},
      {"", "_c_\n", "sixteen bytes, w \xc3\xa9http://a.b"},
      {"", "_c_\n", "sixteen bytes, w user@example.com"},
      {"", "_c_\n", "sixteen bytes, w ~~gone~~ and _under_ here"},
      {"", "_c_\n", "x [a](<b>)"},
      {"", "_c_\n", "x [a](b \"t\")"},
      {"", "_c_\n", "x [a]( b)"},
      {"", "_c_\n", "x [a](b(c))"},
      {"", "_c_\n", "x [a](b\\))"},
      {"", "_c_\n", "x [a](&amp;)"},
      {"", "_c_\n", "x [a]()"},
      {"", "_c_\n", "x [a] (b)"},
      {"", "_c_\n", "x [a]\n(b)"},
      {"", "_c_\n", "x [^a](b)"},
      {"", "_c_\n", "x [ ](b)"},
      {"", "_c_\n", "x [a][b](c)"},
      {"[multi line]: /u\n\n", "_c_\n", "x [multi\nline] y"},
      {"[b]: /u\n\n", "_c_\n", "x [a][b] y"},
      {"[a]: /u\n\n", "_c_\n", "x [a][b] y"},
      {"", "_c_\n", "x [a\nb](c)"},
      {"", "_c_\n", "x [a\nb][c]"},
      {"", "_c_\n", "x [a\nb\nc] y"},
      {"", "_c_\n", "x [a\nb `]` c]"},
      {"> ", "_c_\n> ", "x [a\n> b] y"},
      {"[a b]: /u\n\n- ", "_c_\n  ", "x [a\n  b] y"},
      {"", "_c_\n", "x a \\\nb"},
      {"", "_c_\n", "x a\\\\\nb"},
      {"", "_c_\n", "x `a`\\\nb"},
      {"", "_c_\n", "x a\\"},
      {"", "_c_\n", "x ``a` b"},
      {"", "_c_\n", "x ```a``` b"},
      {"", "_c_\n", "x ``a\tb`` c"},
      {"", "_c_\n", "x *a*b"},
      {"", "_c_\n", "x *a *"},
      {"", "_c_\n", "x **a*"},
      {"", "_c_\n", "x *a**"},
      {"", "_c_\n", "x ***a***"},
      {"", "_c_\n", "x foo*bar*"},
      {"", "_c_\n", "x (*a*)"},
      {"", "_c_\n", "x *a*_b"},
      {"", "_c_\n", "x *\xc3\xa9*"},
      {"", "_c_\n", "x *a\xc3\xa9*"},
      {"", "_c_\n", "x *a*\xc3\xa9"},
      {"", "_c_\n", "x *a:*b"},
      {"", "_c_\n", "x *a\nb*"},
      {"", "_c_\n", "x **a**b"},
  };
  for (const Case& c : cases) {
    std::string before = c.before, inserted = c.inserted, text = c.text;
    std::string alone = before + text, after = before + inserted + text;
    EXPECT_EQ(
        subtokenize_plain_text_test::ParagraphTail(alone, (i32)before.size(), 0),
        subtokenize_plain_text_test::ParagraphTail(after, (i32)(before.size() + inserted.size()), (i32)inserted.size()))
        << text;
  }
}
