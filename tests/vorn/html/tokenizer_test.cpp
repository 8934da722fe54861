/*
 * Checks which tokens the scanner delivers for a source and where it stops when more input may
 * follow. Tokens runs Tokenize over complete input, while Partial sets up a Scanner and calls
 * TokenizeRun on input not marked final. Both hand Collect to the scanner as a callback; it turns
 * each token into a short string, and the strings are joined with " | " for comparison. The
 * remaining tests use sinks of their own to stop a run or record lines, or call ScanName directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;
using html_test::Get;

namespace {

// The arena travels with the list because a token's strings can only be read through the arena
// they were made in.
struct Collector {
  base::Arena* arena;
  std::vector<std::string> tokens;
};

// An attribute without a value reads like one with an empty value: data-a gives "data-a=". The
// suffixes " quirks" and " /" show the two flags, so a wrong flag fails the comparison too.
std::string Describe(base::Arena* a, const Token* t) {
  switch (t->kind) {
    case kTokenEof:
      return "eof";
    case kTokenError:
      return "error:" + Get(a, t->data);
    case kTokenText:
      return "text:" + Get(a, t->data);
    case kTokenComment:
      return "comment:" + Get(a, t->data);
    case kTokenDoctype:
      return "doctype:" + Get(a, t->name) + (t->force_quirks ? " quirks" : "");
    case kTokenEndTag:
      return "end:" + Get(a, t->name);
    case kTokenStartTag: {
      std::string out = "start:" + Get(a, t->name);
      for (Attribute* at = AttributeAt(a, t->attrs); at; at = AttributeAt(a, at->next)) {
        out += " " + Get(a, at->name) + "=" + Get(a, at->value);
      }
      return out + (t->self_closing ? " /" : "");
    }
    default:
      return "?";
  }
}

// The token is turned into a std::string during the callback, so nothing here depends on how long
// the Token itself lasts.
void Collect(void* user, const Token* t) {
  Collector* c = (Collector*)user;
  c->tokens.push_back(Describe(c->arena, t));
}

std::string Join(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += (out.empty() ? "" : " | ") + s;
  return out;
}

std::string Tokens(const std::string& src, bool errors = false, bool skipBom = false) {
  ArenaGuard g;
  Collector c{g.arena, {}};
  Tokenize(g.arena, S(src), Collect, &c, TokenizerOptions{errors, skipBom});
  return Join(c.tokens);
}

// A scanner over non-final input whose tokens go to the sink.
Scanner NewScanner(base::Arena* arena, const std::string& src, TokenSink sink, void* user) {
  // Zeroing leaves final false and stop null, so the scanner has to assume that more bytes may
  // come and is not asked to stop early.
  Scanner s = {};
  s.arena = arena;
  s.input = S(src);
  s.line = 1;
  s.sink = sink;
  s.user = user;
  return s;
}

// One non-final run over src: what is delivered and where the scanner stopped.
std::string Partial(const std::string& src, int* pos) {
  ArenaGuard g;
  Collector c{g.arena, {}};
  Scanner s = NewScanner(g.arena, src, Collect, &c);
  TokenizeRun(&s);
  *pos = s.pos;
  return Join(c.tokens);
}

}  // namespace

TEST(HtmlTokenizer, TokenStreams) {
  // A "<" that opens no construct becomes a text token of its own, so "a < b" gives three texts.
  // At the end of complete input an open tag is still delivered with what was read: "<a href='x"
  // gives "start:a href=x". In raw text only the matching end tag counts, so "</scriptx>" stays
  // text. A reference without its semicolon is kept as written in an attribute when a letter
  // follows, as in "x=&ampy".
  struct Case {
    std::string in, out;
    bool errors;
  } cases[] = {
      {"a<b>c", "text:a | start:b | text:c | eof", false},
      {"a < b", "text:a  | text:< | text: b | eof", false},
      {"<P CLASS=x ID='y' id=z data-a>", "error:duplicate attribute | start:p class=x id=y data-a= | eof", true},
      {"<P CLASS=x ID='y' id=z data-a>", "start:p class=x id=y data-a= | eof", false},
      {"<br/>", "start:br / | eof", false},
      {"<a href=/x/>", "start:a href=/x/ | eof", false},
      {"<a =b>", "error:unexpected byte in tag | start:a b= | eof", true},
      {"<a / b>", "error:unexpected byte in tag | start:a b= | eof", true},
      {"<!DOCTYPE html>", "doctype:html | eof", false},
      {"<!doctype>", "doctype: quirks | eof", false},
      {"<!DOCTYPE HTML PUBLIC \"x\">", "doctype:html | eof", false},
      {"<!doctype svg>", "doctype:svg quirks | eof", false},
      {"<!x>", "comment:x | eof", false},
      {"<!>", "comment: | eof", false},
      {"<![CDATA[x]]>", "comment:[CDATA[x]] | eof", false},
      {"<!-- a -->", "comment: a  | eof", false},
      {"<!-- abc", "error:eof in comment | comment: abc | eof", true},
      {"<!-->x-->", "comment:>x | eof", false},
      {"<!--a--!>b-->", "comment:a--!>b | eof", false},
      {"<script>if (a</b) x</script>", "start:script | text:if (a</b) x | end:script | eof", false},
      {"<SCRIPT>x</Script >y", "start:script | text:x | end:script | text:y | eof", false},
      {"<script>a</scriptx>b</script>", "start:script | text:a</scriptx>b | end:script | eof", false},
      {"<style>a &amp; b", "start:style | text:a &amp; b | eof", false},
      {"<textarea>&lt;</textarea>", "start:textarea | text:< | end:textarea | eof", false},
      {"<title/>x", "start:title / | text:x | eof", false},
      {"<script></script>", "start:script | end:script | eof", false},
      {"</ p x=1>", "end:p | eof", false},
      {"</>", "end: | eof", false},
      {"<1>", "text:< | text:1> | eof", false},
      {"<?xml?>", "text:< | text:?xml?> | eof", false},
      {"<", "text:< | eof", false},
      {"<!", "text:< | text:! | eof", false},
      {"<b", "start:b | eof", false},
      {"<a href='x", "start:a href=x | eof", false},
      {"</b", "end:b | eof", false},
      {"<a title=\"&amp;&quot;\" x=&ampy>", "start:a title=&\" x=&ampy | eof", false},
      {"<a\nb\n=\nc>", "start:a b=c | eof", false},
      {"", "eof", false},
  };
  // With errors set, an error token comes ahead of the token it concerns. The CLASS and ID source
  // runs both ways to show that the other tokens stay the same.
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.in, c.errors), c.out) << c.in;
}

TEST(HtmlTokenizer, ByteOrderMarkSkippedOnlyWhenAsked) {
  EXPECT_EQ(Tokens("\xEF\xBB\xBFx", false, true), "text:x | eof");
  EXPECT_EQ(Tokens("\xEF\xBB\xBFx", false, false), "text:\xEF\xBB\xBFx | eof");
  // The mark is dropped only at the very start, so behind the "a" it stays text even with the
  // option set.
  EXPECT_EQ(Tokens("a\xEF\xBB\xBF", false, true), "text:a\xEF\xBB\xBF | eof");
}

TEST(HtmlTokenizer, IncompleteConstructsWaitInNonFinalInput) {
  struct Case {
    std::string in, out;
    // The byte at which the next run would take up again. A complete start tag at the very end
    // also waits: "x<b>" stops at 1, while "<b>y", with a byte behind the tag, delivers it and
    // stops at 3. "<script>" takes 8 bytes, and an unfinished end tag holds back the raw text
    // before it as well.
    int pos;
  } cases[] = {
      {"abc&", "", 0},
      {"abc&amp;", "", 0},  // a text run waits for its end: the next "<" or the final input
      {"abc&amp;<i>", "text:abc&", 8},
      {"x<b", "text:x", 1},
      {"x<b>", "text:x", 1},
      {"<b>y", "start:b", 3},
      {"<!-", "", 0},
      {"<!-- never", "", 0},
      {"<!doc", "", 0},
      {"</b", "", 0},
      {"<", "", 0},
      {"<script>abc</scr", "start:script", 8},
      {"<script>abc</script", "start:script", 8},
      {"<script>abc</script>", "start:script | text:abc | end:script", 20},
  };
  for (const Case& c : cases) {
    int pos = -1;
    EXPECT_EQ(Partial(c.in, &pos), c.out) << c.in;
    EXPECT_EQ(pos, c.pos) << c.in;
  }
}

TEST(HtmlTokenizer, IncompleteConstructMakesNoStrings) {
  ArenaGuard g;
  Collector c{g.arena, {}};
  std::string src = "<a b=1 c=2 d=3";
  Scanner s = NewScanner(g.arena, src, Collect, &c);
  // The tag has no ">", so the next run would start over at byte 0. Strings made on each try would
  // pile up in the arena as chunks arrive, hence usage must not change at all, even with three
  // attributes already scanned.
  u64 before = base::ArenaUsed(g.arena);
  TokenizeRun(&s);
  EXPECT_EQ(base::ArenaUsed(g.arena), before);
  EXPECT_EQ(s.pos, 0);
}

TEST(HtmlTokenizer, StopFlagEndsTheRunAfterTheToken) {
  ArenaGuard g;
  u8 stop = 0;
  struct Stopper {
    base::Arena* arena;
    u8* stop;
    int count;
  } st{g.arena, &stop, 0};
  auto sink = [](void* user, const Token* t) {
    Stopper* s = (Stopper*)user;
    s->count++;
    // The flag is raised from inside the callback, and the scanner must still finish the current
    // token before it stops.
    if (t->kind == kTokenEndTag) *s->stop = 1;
  };
  std::string src = "<p>a</p><b>c";
  Scanner s = NewScanner(g.arena, src, sink, &st);
  // Without final the trailing "c" would wait for more input and the end of input would not be
  // delivered.
  s.final = true;
  s.stop = &stop;
  TokenizeRun(&s);
  // The start tag, the text and the end tag make three tokens and 3 + 1 + 4 = 8 bytes.
  EXPECT_EQ(st.count, 3);
  EXPECT_EQ(s.pos, 8);
  // The flag has to be cleared before the next run, which then goes on from the stored position 8.
  stop = 0;
  TokenizeRun(&s);
  EXPECT_EQ(st.count, 6);  // b, c and the end of input
}

TEST(HtmlTokenizer, LinesCountLineFeeds) {
  ArenaGuard g;
  std::vector<int> lines;
  auto sink = [](void* user, const Token* t) { ((std::vector<int>*)user)->push_back(t->line); };
  Tokenize(g.arena, "a\nb<p\n>\n<!--\n-->x", sink, &lines, TokenizerOptions{});
  // text ends on line 2 and the tag starts there; the line feed after the tag ends on line 4,
  // where the comment starts; the last text and the end of input are on line 5
  EXPECT_EQ(lines, (std::vector<int>{2, 2, 4, 4, 5, 5}));
}

TEST(HtmlTokenizer, ScanNameLowercasesAndStops) {
  ArenaGuard g;
  Scanner s = {};
  s.arena = g.arena;
  std::string src = "Foo-Bar:x_1 rest";
  s.input = S(src);
  // Digits, "-", ":" and "_" belong to a name, and the space at byte 11 ends it.
  EXPECT_EQ(Get(g.arena, ScanName(&s)), "foo-bar:x_1");
  EXPECT_EQ(s.pos, 11);
  // At a byte that cannot be in a name the result is 0 and the position stays, so a caller can't
  // count on progress.
  EXPECT_EQ(ScanName(&s), 0u);
  EXPECT_EQ(s.pos, 11);
}
