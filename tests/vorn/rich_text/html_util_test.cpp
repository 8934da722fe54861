// HTML utilities: the inline tag reader, the inline mark table, attribute, style and length
// readers, highlight colours, the minifier and entity decoding.
#include "vorn/rich_text/html_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_str.h"

namespace {

// One arena per test holds the parsed trees and the returned strings, so results must be compared
// before the fixture goes.
struct Html : ::testing::Test {
  base::Arena* arena = base::ArenaNew();
  ~Html() override { base::ArenaDelete(arena); }

  // Parses the text as the content of a body and returns its first element, passing over leading
  // text. The result is null when there is no element, so callers check it before use.
  html5ever::Node* Element(const std::string& html) {
    html5ever::Node* root =
        html5ever::ParseFragment(arena, S(html), base::Str("body"), {false, true, false, true, 0, false});
    return vorn::FirstElement(arena, root);
  }
};

TEST_F(Html, InlineTagReader) {
  struct Case {
    const char* tag;
    // mark is a bit value: 1 bold, 2 italic, 4 code, 8 strikethrough, 16 underline, 32 link, 64
    // highlight. The rest are flags of 0 or 1.
    int mark, closing, valid, line_break, is_image;
  };
  // closing and valid are separate answers: "</img>" and "</br>" are closing tags yet not valid,
  // and span is not valid because it stands for no mark. White space around the tag is ignored,
  // but other text before it or a missing ">" yields nothing.
  const Case cases[] = {
      {"</img>", 0, 1, 0, 0, 0},
      {"</a>", 32, 1, 1, 0, 0},
      {"<span>", 0, 0, 0, 0, 0},
      {"<b>", 1, 0, 1, 0, 0},
      {" \n<STRONG>\t", 1, 0, 1, 0, 0},
      {"</em>", 2, 1, 1, 0, 0},
      {"<kbd>", 4, 0, 1, 0, 0},
      {"<del>", 8, 0, 1, 0, 0},
      {"<ins>", 16, 0, 1, 0, 0},
      {"<mark>", 64, 0, 1, 0, 0},
      {"<br>", 0, 0, 1, 1, 0},
      {"<br/>", 0, 0, 1, 1, 0},
      {"</br>", 0, 1, 0, 0, 0},
      {"<img src=x>", 0, 0, 1, 0, 1},
      {"<>", 0, 0, 0, 0, 0},
      {"x<b>", 0, 0, 0, 0, 0},
      {"<b", 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    vorn::HtmlInlineTag t = vorn::HtmlParseInlineTag(arena, base::Str(c.tag));
    EXPECT_EQ(t.mark, c.mark) << c.tag;
    EXPECT_EQ(t.closing, c.closing) << c.tag;
    EXPECT_EQ(t.valid, c.valid) << c.tag;
    EXPECT_EQ(t.line_break, c.line_break) << c.tag;
    EXPECT_EQ(t.is_image, c.is_image) << c.tag;
  }
}

TEST_F(Html, InlineTagAttributes) {
  vorn::HtmlInlineTag a =
      vorn::HtmlParseInlineTag(arena, "<a HREF=\"https://x.test/?a=1&amp;b=2\" title='Say \"hi\"'>");
  // The value is entity-decoded, so &amp; becomes a plain ampersand, and HREF is found whatever
  // its case.
  EXPECT_EQ(Std(a.href), "https://x.test/?a=1&b=2");
  EXPECT_EQ(Std(a.title), "Say \"hi\"");

  vorn::HtmlInlineTag img =
      vorn::HtmlParseInlineTag(arena, "<img src='cat.png' alt=\"A cat\" width=12.5px style=\"height: 30px\">");
  EXPECT_EQ(Std(img.src), "cat.png");
  EXPECT_EQ(Std(img.alt), "A cat");
  // The width comes from its attribute, the height from the style, since the tag has no height
  // attribute.
  EXPECT_FLOAT_EQ(img.width, 12.5f);
  EXPECT_FLOAT_EQ(img.height, 30.0f);

  // A closing tag reads nothing; a tag read without an arena keeps its kind but no attributes.
  EXPECT_EQ(Text(vorn::HtmlParseInlineTag(arena, "</a href=x>").href), "");
  // Telling the kind of tag needs no memory, but attribute values do, so without an arena they
  // come back empty while valid is still set.
  vorn::HtmlInlineTag bare = vorn::HtmlParseInlineTag(nullptr, "<a href=x>");
  EXPECT_EQ(bare.valid, 1);
  EXPECT_EQ(Text(bare.href), "");
}

TEST(InlineMarks, Table) {
  const std::pair<const char*, int> cases[] = {
      {"b", 1},    {"STRONG", 1}, {"i", 2},  {"em", 2},   {"cite", 2}, {"Var", 2},    {"code", 4},
      {"kbd", 4},  {"samp", 4},   {"tt", 4}, {"s", 8},    {"del", 8},  {"strike", 8}, {"u", 16},
      {"ins", 16}, {"mark", 64},  {"a", 0},  {"span", 0}, {"bb", 0},   {"", 0},       {"strongx", 0},
  };
  // The whole name has to match, in either case: "bb" and "strongx" give 0 although they begin
  // with known names. A link gives 0 here too; its bit, 32, comes from the tag reader.
  for (const auto& [name, mark] : cases) EXPECT_EQ(vorn::InlineMark(base::Str(name)), mark) << name;
}

TEST_F(Html, FirstElementAndAttributeValues) {
  html5ever::Node* b = Element("text <b id=1>x</b><i></i>");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Std(html5ever::NodeName(arena, b)), "b");
  // Text alone gives null rather than a text node, and so does a null root.
  EXPECT_EQ(Element("only text"), nullptr);
  EXPECT_EQ(vorn::FirstElement(arena, nullptr), nullptr);

  // Takes the attribute part of a tag, without the angle brackets or the tag name. Missing
  // attributes, a null arena and empty input all give an empty string.
  EXPECT_EQ(Std(vorn::HtmlAttrValue(arena, "href=\"x\" TITLE=y", "title")), "y");
  EXPECT_EQ(Std(vorn::HtmlAttrValue(arena, "href=\"a&lt;b\"", "HREF")), "a<b");
  EXPECT_EQ(Std(vorn::HtmlAttrValue(arena, "href=x", "title")), "");
  EXPECT_EQ(Std(vorn::HtmlAttrValue(nullptr, "href=x", "href")), "");
  EXPECT_EQ(Std(vorn::HtmlAttrValue(arena, base::Str(), "href")), "");
}

TEST(StyleDecls, LastMatchingDeclarationWins) {
  struct Case {
    const char* style;
    const char* property;
    const char* want;
  };
  // Names match without regard to case, and both name and value are trimmed. The split is at the
  // first colon, so "a:b:c" gives "b:c"; a declaration without a colon, such as "color red", is
  // passed over.
  const Case cases[] = {
      {"color: red; COLOR : blue", "color", "blue"},
      {"  background-color :  #fff ;color:red", "background-color", "#fff"},
      {"color red; font: x", "color", ""},
      {"color:;", "color", ""},
      {"colour: red", "color", ""},
      {"a:b:c", "a", "b:c"},
      {";;;", "a", ""},
      {"", "color", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Std(vorn::StyleDecl(c.style, c.property)), c.want) << c.style;
  EXPECT_EQ(Std(vorn::StyleDecl(base::Str(), "color")), "");
  EXPECT_EQ(Std(vorn::StyleDecl("color: red", base::Str())), "");
}

TEST_F(Html, ElementLengths) {
  struct Case {
    const char* html;
    float want;
  };
  // Forty nines are about 1e40, above the largest float of about 3.4e38. The 400 nines below also
  // overflow a double. Both strings are named variables because the cases keep pointers into them.
  const std::string huge = "<img width=\"" + std::string(40, '9') + "\">";
  const std::string huger = "<img width=\"" + std::string(400, '9') + ".5\">";
  // A percentage, a word or a negative number reads as 0, the same as no length at all. The
  // attribute wins over the style (20, not 30), and 250000 is cut to kMaxElementLength.
  const Case cases[] = {
      {"<img width=\"12.5px\">", 12.5f},
      {"<img width=\"50%\">", 0},
      {"<img width=\".5\">", 0.5f},
      {"<img width=\"auto\">", 0},
      {"<img width=\" 7 \">", 7},
      {"<img width=\"3.\">", 3},
      {"<img width=\"3.%\">", 0},
      {"<img style=\"height: 1px; width: 30px\">", 30},
      {"<img width=\"20\" style=\"width: 30px\">", 20},
      {"<img>", 0},
      {"<img width=\"-4\">", 0},
      {"<img width=\"250000\">", vorn::kMaxElementLength},
      {huge.c_str(), 0},  // digit runs that overflow to infinity
      {huger.c_str(), 0},
  };
  for (const Case& c : cases) {
    html5ever::Node* el = Element(c.html);
    ASSERT_NE(el, nullptr) << c.html;
    float got = vorn::ElementLength(arena, el, "width");
    EXPECT_TRUE(std::isfinite(got));
    EXPECT_FLOAT_EQ(got, c.want) << c.html;
  }
  EXPECT_EQ(vorn::ElementLength(arena, nullptr, "width"), 0);
}

TEST(MarkColors, WordsAndHexColours) {
  struct Case {
    const char* text;
    bool ok;
    u32 rgb;
    u8 alpha;
  };
  // A three-digit colour doubles each digit, so #abc is AABBCC. In the eight-digit form the last
  // two digits are the alpha, 0x78 here; without them it is 255. Words are trimmed and matched
  // whole in either case.
  const Case cases[] = {
      {" YELLOW ", true, 0xFACC15, 255},
      {"black", true, 0x000000, 255},
      {"White", true, 0xFFFFFF, 255},
      {"blue", true, 0x3B82F6, 255},
      {"#abc", true, 0xAABBCC, 255},
      {"#12345678", true, 0x123456, 0x78},
      {"red", false, 0, 0},
      {"#xyz", false, 0, 0},
      {"#", false, 0, 0},
      {"", false, 0, 0},
      {"yellowish", false, 0, 0},
  };
  for (const Case& c : cases) {
    // Starts from a colour that no case yields, so a failed parse can be seen to leave the
    // caller's value untouched.
    vorn::Rgba out = vorn::RgbaHex(0x010203, 4);
    EXPECT_EQ(vorn::ParseMarkColor(base::Str(c.text), &out), c.ok) << c.text;
    vorn::Rgba want = c.ok ? vorn::RgbaHex(c.rgb, c.alpha) : vorn::RgbaHex(0x010203, 4);
    EXPECT_TRUE(out == want) << c.text;
  }
}

TEST(MarkColors, FromAttributeThenStyleThenDefault) {
  EXPECT_TRUE(vorn::MarkColorFromValues("blue", "background-color: black") == vorn::RgbaHex(0x3B82F6));
  // "red" is not among the known words, so the attribute is passed over and the style's
  // background-color decides.
  EXPECT_TRUE(vorn::MarkColorFromValues("red", "background-color: #000") == vorn::RgbaHex(0x000000));
  // The color property is the text's colour and is not consulted, so the default highlight is
  // used.
  EXPECT_TRUE(vorn::MarkColorFromValues("", "color: white") == vorn::RgbaHex(0xFEF08A));
  EXPECT_TRUE(vorn::MarkColorFromValues(base::Str(), base::Str()) == vorn::RgbaHex(0xFEF08A));
}

TEST_F(Html, Minify) {
  struct Case {
    const char* html;
    const char* want;
  };
  // Dropping the doctype leaves its line feed, which folds to the one leading space in the first
  // case. The contents of pre and script keep their spacing, and a ">" inside a quoted attribute
  // does not end the tag. An unclosed comment or doctype swallows the rest of the input, while an
  // unclosed "<p" is kept.
  const Case cases[] = {
      {"<!DOCTYPE html>\n<p>a\n\n  b</p>", " <p>a b</p>"},
      {"<p>x</p><!-- note -->  <pre>a\n  b</pre> <p>c\t\td</p>", "<p>x</p> <pre>a\n  b</pre> <p>c d</p>"},
      {"<PRE>a  b</pre >c  d", "<PRE>a  b</pre >c d"},
      {"<script>if (a  >  b) x;</script>  y", "<script>if (a  >  b) x;</script> y"},
      {"<a title=\"a > b\">x  y</a>", "<a title=\"a > b\">x y</a>"},
      {"a <!-- never closed", "a "},
      {"<p", "<p"},
      {"<!doctype", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Std(vorn::HtmlMinify(arena, base::Str(c.html))), c.want) << c.html;
  EXPECT_EQ(Std(vorn::HtmlMinify(arena, "")), "");
  EXPECT_EQ(Std(vorn::HtmlMinify(nullptr, "<p>")), "");
}

TEST_F(Html, MinifierSwitches) {
  vorn::Minifier keep;
  keep.PreserveComments(true);
  // With comments kept and folding not switched on, the input comes back unchanged, its doctype
  // and double spaces included.
  EXPECT_EQ(Std(keep.Minify(arena, "<!DOCTYPE x><!-- c -->a  \n b")), "<!DOCTYPE x><!-- c -->a  \n b");
  EXPECT_EQ(keep.last_was_space, 0);

  vorn::Minifier fold;
  fold.CollapseWhitespace(true);
  base::Str out = fold.Minify(arena, "a  ");
  EXPECT_EQ(Std(out), "a ");
  EXPECT_EQ(out.s[out.len], 0);
  EXPECT_EQ(fold.last_was_space, 1);
  // Minify does not reset last_was_space, so the calls on one object act as pieces of one text,
  // and unrelated text needs a new Minifier.
  EXPECT_EQ(Std(fold.Minify(arena, " \n<b>")), "<b>");  // continues the run, then a tag clears it
  EXPECT_EQ(fold.last_was_space, 0);
}

TEST_F(Html, CollapseWhitespaceContinuesAcrossCalls) {
  vorn::Minifier m;  // folds whatever the switch says
  EXPECT_EQ(Std(m.WriteCollapseWhitespace(arena, "a \t")), "a ");
  // The first call ended in a space, so the white space that opens this piece adds no second one.
  EXPECT_EQ(Std(m.WriteCollapseWhitespace(arena, "\r\n\fb  c")), "b c");
  EXPECT_EQ(m.last_was_space, 0);
  EXPECT_EQ(Std(m.WriteCollapseWhitespace(arena, "")), "");
  EXPECT_EQ(Std(m.WriteCollapseWhitespace(nullptr, "x")), "");
}

TEST_F(Html, DecodeEntity) {
  struct Case {
    const char* text;
    const char* want;
  };
  // A numeric reference that has no valid digits or names a surrogate, such as D800, gives the
  // replacement character U+FFFD. Unknown names and text lacking the ampersand, the semicolon or a
  // body are returned as they came.
  const Case cases[] = {
      {"&amp;", "&"},           {"&#65;", "A"},   {"&#x41;", "A"},           {"&#X41;", "A"},
      {"&nosuch;", "&nosuch;"}, {"&;", "&;"},     {"&#zz;", "\xEF\xBF\xBD"}, {"&#xD800;", "\xEF\xBF\xBD"},
      {"&#;", "&#;"},           {"amp;", "amp;"}, {"&amp", "&amp"},          {"&copy;", "\xC2\xA9"},
  };
  for (const Case& c : cases) EXPECT_EQ(Std(vorn::MdDecodeEntity(arena, base::Str(c.text))), c.want) << c.text;
  base::Str unknown("&nosuch;");
  // The result can point into the input, so the input has to stay alive as long as the result is
  // used.
  EXPECT_EQ(vorn::MdDecodeEntity(arena, unknown).s, unknown.s);  // unchanged, not copied
}

}  // namespace
