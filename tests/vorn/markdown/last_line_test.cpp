// The last line of the input opening a container under a table: a construct still being tried
// when the bytes run out (a thematic break at an asterisk, a fence at a backtick or tilde) is
// settled only by the closing flush, and the line must still count as one that opened a
// container then. Otherwise the line became a body row of the table outside the container, and
// the container's exit landed inside the table: the event list was no longer nested.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/markdown/tree_dump.h"

using markdown_test::AllOn;
using markdown_test::Tree;

namespace last_line_test {

markdown::ParseOptions FromBits(u32 bits) {
  markdown::ParseOptions o;
  u8* p = (u8*)&o;
  for (int i = 0; i < (int)sizeof(o); i++) p[i] = (bits >> i) & 1;
  return o;
}

// Every exit closes the innermost open span of its name, nothing stays open, every index is
// inside the source; on failure the dump says where.
void ExpectNested(const std::string& source, const markdown::ParseOptions& options) {
  base::Vec<markdown::Event> events = markdown_test::ParseEvents(source, options).events;
  std::vector<markdown::Name> open;
  for (int i = 0; i < events.len; i++) {
    const markdown::Event& e = events[i];
    ASSERT_TRUE(e.point.index >= 0 && e.point.index <= (int)source.size()) << "event " << i << " of " << source;
    if (e.kind == markdown::kEnter) {
      open.push_back(e.name);
      continue;
    }
    ASSERT_FALSE(open.empty() || open.back() != e.name)
        << "event " << i << " exits " << markdown::NameText(e.name) << " out of order in " << source << ":\n"
        << markdown_test::DumpEvents(events);
    open.pop_back();
  }
  EXPECT_TRUE(open.empty()) << source;
}

struct LastLineCase {
  const char* what;
  std::string source;
  markdown::ParseOptions options;
};

std::vector<LastLineCase> Cases() {
  return {
      // The two inputs the fuzz target found, with the switches their first four bytes picked.
      {"star in a quote, fuzz switches", "*\n-|\n>*", FromBits(0x7c7c7fffu)},
      {"tick in a quote, fuzz switches", "\x84\n|-\n>`", FromBits(0xff2e77ffu)},
      {"underscore in a quote", "a\n|-\n>_", AllOn()},
      {"tick in a quote", "a\n|-\n> `", AllOn()},
      {"two tildes in a list item", "a|b\n-|-\n- ~~", AllOn()},
      {"underscore in a nested quote", "a|b\n-|-\n> > _", AllOn()},
      {"tick in a quote after a body row", "a\n|-\nb\n> `", AllOn()},
  };
}

}  // namespace last_line_test

using last_line_test::Cases;
using last_line_test::ExpectNested;
using last_line_test::LastLineCase;

TEST(MarkdownLastLine, ContainerOpeningLastLineKeepsEventsNested) {
  for (const LastLineCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExpectNested(c.source, c.options);
    // A line ending after the last line changes nothing: the line is read the same way either way.
    ExpectNested(c.source + "\n", c.options);
  }
}

TEST(MarkdownLastLine, ContainerOpeningLastLineIsNoTableRow) {
  for (const LastLineCase& c : Cases()) {
    std::string at_end = Tree(c.source, c.options);
    EXPECT_EQ(at_end, Tree(c.source + "\n", c.options)) << c.what;
  }
  // The table keeps its head (and body row) and ends before the quote, which holds a paragraph.
  EXPECT_EQ(Tree("a\n|-\n> `"),
            "Table 0-4 align=n\n  TableRow 0-1\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n"
            "Blockquote 5-8\n  Paragraph 7-8\n    Text 7-8 value=\"`\"\n");
  EXPECT_EQ(Tree("a\n|-\nb\n> `"),
            "Table 0-6 align=n\n  TableRow 0-1\n    TableCell 0-1\n      Text 0-1 value=\"a\"\n  TableRow 5-6\n"
            "    TableCell 5-6\n      Text 5-6 value=\"b\"\n"
            "Blockquote 7-10\n  Paragraph 9-10\n    Text 9-10 value=\"`\"\n");
}
