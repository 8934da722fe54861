/*
 * Checks the parser's entry points for whole, streamed and fragment input, mostly by comparing
 * text dumps of the trees. OneShot parses a source in one call, and Streamed feeds the same bytes
 * through ParserNew, ParserProcess and ParserFinish, so the split tests can demand equal dumps for
 * the shared fixtures. Other tests pause and resume a parser with scripting on, read the scanner
 * position after unfinished input, or write a tree out and parse the text again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;
using html_test::Dump;

namespace {

// Written to reach every construct: references cut anywhere, CR LF pairs, raw text, comments,
// declarations, tables with fostering, formatting reopened, foreign elements, wrappers, a BOM.
const char* const kFixtures[] = {
    "\xEF\xBB\xBF<!DOCTYPE html><html lang=en><head><title>A &amp; B</title></head><body><p>x</p></body></html>",
    "a&amp;b&notit;&#x41;&#65&#1114112;c\r\nd\re&lt",
    "<p class='a\"b' id=x>Hel<b>lo<i>wor</b>ld</i> &copy 2024</p>",
    "<table> <tr><td>1<td>2<tr><th>h</table>x<table>y<div>z</div><td>q</table>",
    "<script>if (a<b && c</d) x()</script><style>p{}</style><textarea>a&lt;b\r\n</textarea>",
    "<!-- c1 --><!x><![CDATA[d]]><!doctype foo><!--unterminated",
    "<svg><circle r=1/><text>t</text></svg><math><mi>x</mi></math>",
    "<ul><li>a<li>b<ol><li>c</ol></ul><dl><dt>t<dd>d</dl><h1>h<h2>i</h2>",
    "<a href=/x/>link</a><br/><img src=\"a.png\" alt='&quot;'><input disabled><p/>after",
    "text < more > and & stray <1 <? </ > </>",
    "<b>1<i>2</b>3</i><a><b><b><b><b>x</a>y",
    "<body class=a><p>one<body id=b><html dir=rtl>two",
    "<title>unterminated &amp; title",
    "<a title=\"multi\nline\" data-x='y'\r\nz=1>t</a><a =b c=d c=e>dup</a>",
    "",
};

// The first fixture opens with a byte order mark. Without this option its three bytes would be
// read as text ahead of the doctype.
ParseOptions SkipBom() {
  ParseOptions o = {};
  o.skip_bom = true;
  return o;
}

std::string OneShot(const std::string& src, ParseOptions o) {
  ArenaGuard g;
  return Dump(g.arena, Parse(g.arena, S(src), base::Str(), o, false));
}

// Cuts are byte offsets into src in ascending order, because cut - at is used as a chunk length.
// With cuts {2, 5} and 8 bytes the chunks are bytes 0 to 1, 2 to 4 and 5 to 7. The rest after the
// last cut is always fed, even when it is empty.
std::string Streamed(const std::string& src, const std::vector<size_t>& cuts, ParseOptions o) {
  ArenaGuard g;
  Parser* p = ParserNew(g.arena, o);
  size_t at = 0;
  for (size_t cut : cuts) {
    ParserProcess(p, base::Str(src.data() + at, (int)(cut - at)));
    at = cut;
  }
  ParserProcess(p, base::Str(src.data() + at, (int)(src.size() - at)));
  return Dump(g.arena, ParserFinish(p));
}

std::string SerializeDoc(base::Arena* a, const Node* doc) { return Text(Serialize(a, doc, SerializeOptions{false})); }

}  // namespace

TEST(HtmlParse, EmptySourceGivesTheWrappers) {
  ArenaGuard g;
  Node* doc = Parse(g.arena, "", base::Str(), ParseOptions{}, false);
  EXPECT_EQ(Dump(g.arena, doc), "html*(head*, body*)");
  ParseOptions o = {};
  Parser* p = ParserNew(g.arena, o);
  EXPECT_EQ(Dump(g.arena, ParserFinish(p)), "html*(head*, body*)");
  // A fragment gets no html, head or body wrappers. An empty context counts as body, which shows
  // in the name of the document node.
  Parser* f = ParserNewFragment(g.arena, base::Str(), o);
  Node* fdoc = ParserFinish(f);
  EXPECT_EQ(Dump(g.arena, fdoc), "");
  EXPECT_EQ(Text(NodeName(g.arena, fdoc)), "body");
}

TEST(HtmlParse, NullArgumentsAreHarmless) {
  EXPECT_EQ(ParserNew(nullptr, ParseOptions{}), nullptr);
  EXPECT_EQ(ParserNewFragment(nullptr, "p", ParseOptions{}), nullptr);
  ParserProcess(nullptr, "x");
  ParserResumeAfterCurrentScript(nullptr);
  EXPECT_FALSE(ParserIsPaused(nullptr));
  EXPECT_EQ(ParserFinish(nullptr), nullptr);
}

TEST(HtmlParse, StreamedTextMergesIntoOneNode) {
  ArenaGuard g;
  Parser* p = ParserNew(g.arena, ParseOptions{});
  // The run "Hel" has no end yet, so it is held back until the "<" of the end tag arrives, and the
  // tree gets one text node instead of two.
  ParserProcess(p, "<p>Hel");
  ParserProcess(p, "lo</p>");
  EXPECT_EQ(Dump(g.arena, ParserFinish(p)), "html*(head*, body*(p(\"Hello\")))");
}

TEST(HtmlParse, StreamedFragmentInRawTextContext) {
  ArenaGuard g;
  // In a title context tags are plain text but references are still decoded, and the context name
  // matches in any letter case. The cut falls inside "&amp;", so the reference must be recognised
  // across two chunks.
  Parser* p = ParserNewFragment(g.arena, "Title", ParseOptions{});
  ParserProcess(p, "a&am");
  ParserProcess(p, "p;<b>c</b>");
  EXPECT_EQ(Dump(g.arena, ParserFinish(p)), "\"a&<b>c</b>\"");
}

TEST(HtmlParse, EveryByteSplitEqualsOneShot) {
  for (const char* fixture : kFixtures) {
    std::string src = fixture;
    std::string whole = OneShot(src, SkipBom());
    // The range takes in both ends, so an empty first chunk (cut 0) and an empty last chunk (cut
    // at the size) are tried too. The empty fixture still gets one round.
    for (size_t cut = 0; cut <= src.size(); cut++) {
      ASSERT_EQ(Streamed(src, {cut}, SkipBom()), whole) << src << " cut at " << cut;
    }
    std::vector<size_t> bytes;
    // The cuts stop at size - 1 because Streamed feeds the last byte itself: 3 bytes give cuts {1,
    // 2} and three chunks of one byte.
    for (size_t i = 1; i < src.size(); i++) bytes.push_back(i);
    EXPECT_EQ(Streamed(src, bytes, SkipBom()), whole) << src << " a byte at a time";
  }
}

TEST(HtmlParse, RandomChunksEqualOneShot) {
  // The fixed seed gives the same cuts on each run, so a failure can be repeated.
  std::mt19937 rng(69);
  for (const char* fixture : kFixtures) {
    std::string src = fixture;
    std::string whole = OneShot(src, SkipBom());
    for (int round = 0; round < 20; round++) {
      std::vector<size_t> cuts;
      // The condition only keeps the empty fixture out; for other sources the break ends the loop.
      // Steps are 1 to 7 bytes, and a cut at or past the end is not stored, so the last chunk is
      // never empty.
      for (size_t at = 0; src.size() > 0;) {
        at += 1 + rng() % 7;
        if (at >= src.size()) break;
        cuts.push_back(at);
      }
      EXPECT_EQ(Streamed(src, cuts, SkipBom()), whole) << src;
    }
  }
}

TEST(HtmlParse, PauseAfterScriptBufferResumeFinish) {
  ArenaGuard g;
  ParseOptions o = {};
  o.scripting = true;
  Parser* p = ParserNew(g.arena, o);
  // Parsing stops right after the first "</script>", and "<p>x" waits in the buffer.
  ParserProcess(p, "<script>a</script><p>x");
  EXPECT_TRUE(ParserIsPaused(p));
  // Input given during a pause is only stored. The second script is not reached until the resume,
  // which then runs through "xy" and stops behind script b.
  ParserProcess(p, "y<script>b</script>z");
  EXPECT_TRUE(ParserIsPaused(p));
  ParserResumeAfterCurrentScript(p);
  EXPECT_TRUE(ParserIsPaused(p));  // stopped again after the second script
  ParserProcess(p, "<script>c</script>w");
  // Finishing takes up the buffered rest and does not stop for script c, so the parser ends
  // unpaused with the whole tree built.
  Node* doc = ParserFinish(p);
  EXPECT_FALSE(ParserIsPaused(p));
  EXPECT_EQ(Dump(g.arena, doc),
            "html*(head*(script(\"a\")), body*(p(\"xy\", script(\"b\"), \"z\", script(\"c\"), \"w\")))");
}

TEST(HtmlParse, PausedTreeHoldsTheFinishedScript) {
  ArenaGuard g;
  ParseOptions o = {};
  o.scripting = true;
  Parser* p = ParserNew(g.arena, o);
  ParserProcess(p, "<p><script>run()</script>later");
  ASSERT_TRUE(ParserIsPaused(p));
  // the script element is complete and nothing after it is parsed yet
  Node* body = p->state->builder.body;
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(html_test::DumpNode(g.arena, body), "body*(p(script(\"run()\")))");
}

TEST(HtmlParse, WithoutScriptingNothingPauses) {
  ArenaGuard g;
  Parser* p = ParserNew(g.arena, ParseOptions{});
  ParserProcess(p, "<script>a</script><p>x");
  EXPECT_FALSE(ParserIsPaused(p));
  ParseOptions o = {};
  o.scripting = true;
  // With scripting on, a parse in one call still runs past both scripts to the end of the source,
  // since the caller has no point at which to resume.
  Node* doc = Parse(g.arena, "<script>a</script>b<script>c</script>d", base::Str(), o, false);
  EXPECT_EQ(Dump(g.arena, doc), "html*(head*(script(\"a\")), body*(\"b\", script(\"c\"), \"d\"))");
}

TEST(HtmlParse, IncompleteConstructsWaitForMoreInput) {
  struct Case {
    const char* chunk;
    // The position expected after "ab" plus the chunk. The text takes bytes 0 and 1, so an
    // unfinished construct leaves the scanner at its "<", at 2. In the script case the whole
    // 8-byte start tag is consumed, 2 + 8 = 10, and the raw text waits there.
    int pos;
  } cases[] = {{"<p title='x", 2}, {"<!-- c", 2}, {"<!DOCTYPE ht", 2}, {"<script>a</scr", 10}, {"<div", 2}, {"<", 2}};
  for (const Case& c : cases) {
    ArenaGuard g;
    Parser* p = ParserNew(g.arena, ParseOptions{});
    ParserProcess(p, "ab");
    EXPECT_EQ(p->state->builder.scanner.pos, 0);  // a text run waits for its end
    u64 used = base::ArenaUsed(g.arena);
    ParserProcess(p, base::Str(c.chunk));
    EXPECT_EQ(p->state->builder.scanner.pos, c.pos) << c.chunk;
    // An unfinished construct is scanned again when more input comes, so it must leave little
    // behind in the arena. The script case is exempt, as a complete start tag goes through in it.
    if (c.pos == 2) {
      EXPECT_LT(base::ArenaUsed(g.arena) - used, 1024u) << c.chunk;
    }
  }
}

TEST(HtmlParse, ChunkPastTwoGibibytesIsRefused) {
  ArenaGuard g;
  Parser* p = ParserNew(g.arena, ParseOptions{});
  ParserProcess(p, "<p>a");
  // Only the length is read before the refusal, so a short buffer stands for a huge chunk.
  char tiny[1] = {'x'};
  // The length is 2147483645. With the 4 bytes given before it makes 2147483649, over the largest
  // 32-bit int, 2147483647. The chunk is dropped whole and the parser stays usable, so the later
  // "b" still joins "a".
  ParserProcess(p, base::Str(tiny, 0x7FFFFFFF - 2));
  ParserProcess(p, "b</p>");
  EXPECT_EQ(Dump(g.arena, ParserFinish(p)), "html*(head*, body*(p(\"ab\")))");
}

TEST(HtmlParse, SerializeParseSerializeIsStable) {
  for (const char* fixture : kFixtures) {
    ArenaGuard g;
    std::string once = SerializeDoc(g.arena, Parse(g.arena, fixture, base::Str(), SkipBom(), false));
    // The first output may differ from the fixture, for example in quotes and implied tags, so the
    // second output is held against the first and not against the source.
    std::string twice = SerializeDoc(g.arena, Parse(g.arena, S(once), base::Str(), SkipBom(), false));
    EXPECT_EQ(twice, once) << fixture;
  }
}

TEST(HtmlParse, FragmentAndDocumentEntryPoints) {
  ArenaGuard g;
  ParseOptions o = SkipBom();
  EXPECT_EQ(Dump(g.arena, ParseDocument(g.arena, "<p>x", o)), OneShot("<p>x", o));
  // Tags are text in a title's context and elements in the body's (the default context).
  std::string in_title = Dump(g.arena, ParseFragment(g.arena, "<b>x", "title", o));
  // ParseFragment must agree with Parse when the last argument, which selects fragment parsing, is
  // true; ParseDocument is compared above with the false form.
  EXPECT_EQ(in_title, Dump(g.arena, Parse(g.arena, "<b>x", "title", o, true)));
  std::string in_body = Dump(g.arena, ParseFragment(g.arena, "<b>x", base::Str(), o));
  EXPECT_NE(in_title, in_body);
  EXPECT_EQ(in_body, Dump(g.arena, ParseFragment(g.arena, "<b>x", "body", o)));
  EXPECT_EQ(ParseFragment(nullptr, "<b>", "body", o), nullptr);
  EXPECT_EQ(ParseDocument(nullptr, "<b>", o), nullptr);
}
