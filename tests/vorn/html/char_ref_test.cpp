/*
 * Checks how HTML character references decode by comparing output bytes with tables of literals,
 * first as text, then as attribute values. Both tables go through one helper, which decodes into
 * an arena of its own for each call and hands back a std::string that outlives it. The last two
 * tests cover the edges: inputs that yield position 0, the copy made of unchanged text, and the
 * table of legacy names.
 */
#include <gtest/gtest.h>

#include "vorn/base/html_entities.h"
#include "vorn/html/html.h"
#include "vorn/html/tree_dump.h"

using namespace html5ever;
using html_test::ArenaGuard;

namespace {

std::string Decode(const std::string& in, bool attr) {
  ArenaGuard g;
  return html_test::Get(g.arena, html5ever_html5ever_Decode(g.arena, S(in), attr));
}

}  // namespace

// Without a semicolon the longest legacy name wins: "&notit;" decodes "&not" and keeps "it;",
// while "&notin;" matches whole. Numeric references to 0, a surrogate or anything above 1114111
// (0x10FFFF) give U+FFFD.
TEST(HtmlDecode, TextMode) {
  struct Case {
    // std::string rather than a C string, so that the input with a NUL inside keeps its length of
    // 3.
    std::string in, out;
  } cases[] = {
      {"a&amp;b", "a&b"},
      {"x&amp", "x&"},
      {"&ampfoo", "&foo"},
      {"&notit;", "\xC2\xACit;"},
      {"&notin;", "\xE2\x88\x89"},
      {"&foo;", "&foo;"},
      {"&#65;", "A"},
      {"&#x41;", "A"},
      {"&#X41", "A"},
      {"&#0;", "\xEF\xBF\xBD"},
      {"&#x80;", "\xE2\x82\xAC"},
      {"&#x9F;", "\xC5\xB8"},
      {"&#x81;", "\xC2\x81"},
      {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"&#1114112;", "\xEF\xBF\xBD"},
      {"&#00000000065;", "A"},
      {"&#12345678901;x", "\xEF\xBF\xBDx"},
      {"&#;", "&#;"},
      {"&#xq", "&#xq"},
      {"&#x;", "&#x;"},
      {"a\r\nb", "a\nb"},
      {"a\rb\r", "a\nb\n"},
      {"a\n\rb", "a\n\nb"},
      {std::string("a\0b", 3),
       "a\xEF\xBF\xBD"
       "b"},
      {"plain text <>", "plain text <>"},
      {"& x", "& x"},
      {"&", "&"},
      {"&&amp;", "&&"},
      {"&CounterClockwiseContourIntegral;", "\xE2\x88\xB3"},
      {"&AMP;&lt&gt;", "&<>"},
      {"&Amp;", "&Amp;"},
      {"&nGt;", "\xE2\x89\xAB\xE2\x83\x92"},
      {"&#x1F600;", "\xF0\x9F\x98\x80"},
      {"&#65", "A"},
      {"&ampamp;", "&amp;"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.in, false), c.out) << c.in;
}

// A legacy name lacking its semicolon stays literal before "=" or a letter, which keeps query
// strings such as "?a=1&copy=2" intact. Numeric references have no such exception: "&#65x" gives
// "Ax".
TEST(HtmlDecode, AttributeMode) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"&ampfoo", "&ampfoo"},
      {"&amp=x", "&amp=x"},
      {"&amp;x", "&x"},
      {"&amp x", "& x"},
      {"&amp", "&"},
      {"&notit;", "&notit;"},
      {"&lt;&gt", "<>"},
      {"?a=1&copy=2", "?a=1&copy=2"},
      {"&copy;=2", "\xC2\xA9=2"},
      {"&#65x", "Ax"},
      {"&amp;amp=", "&amp="},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.in, true), c.out) << c.in;
}

TEST(HtmlDecode, EmptyAndUnchangedInputs) {
  ArenaGuard g;
  EXPECT_EQ(html5ever_html5ever_Decode(g.arena, base::Str(), false), 0u);
  EXPECT_EQ(html5ever_html5ever_Decode(g.arena, "", false), 0u);
  EXPECT_EQ(html5ever_html5ever_Decode(nullptr, "x", false), 0u);
  base::Str in("same bytes");
  u32 pos = html5ever_html5ever_Decode(g.arena, in, false);
  base::Str out = base::ArenaStrGet(g.arena, pos);
  EXPECT_EQ(Text(out), "same bytes");
  EXPECT_NE(out.s, in.s);  // a copy in the arena, never the caller's bytes
}

TEST(HtmlDecode, LegacyNamesAreSortedAndKnown) {
  for (int i = 0; i < 106; i++) {
    base::Str name(kLegacyCharRefs[i]);
    EXPECT_NE(base::HtmlNamedCharRef(name).s, nullptr) << kLegacyCharRefs[i];
    if (i > 0) {
      // Strictly less, so a duplicate name fails as well as a misplaced one.
      EXPECT_LT(strcmp(kLegacyCharRefs[i - 1], kLegacyCharRefs[i]), 0);
    }
    // each legacy name decodes without its semicolon
    EXPECT_EQ(Decode("&" + Std(name), false), Text(base::HtmlNamedCharRef(name))) << kLegacyCharRefs[i];
  }
}
