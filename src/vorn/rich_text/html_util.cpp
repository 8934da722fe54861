// Readers of small pieces of HTML: inline tags inside markdown, attributes, CSS declarations,
// lengths, highlight colours and character references. Attribute reading goes through the HTML
// parser's fragment mode, so quoting and references follow the parser's rules. Lengths are read
// only as plain decimal numbers and clamped, since they come from untrusted documents.
#include "vorn/rich_text/html_util.h"

#include <cfloat>
#include <cmath>

#include "vorn/base/fmt.h"
#include "vorn/markdown/char_ref.h"
#include "vorn/rich_text/document.h"

namespace vorn {

namespace {

// Skip the byte-order mark, run scripts as a browser with scripting would (noscript as raw text).
constexpr html5ever::ParseOptions kInlineTagReaderOptions = {false, true, false, true, 0, false};

struct InlineMarkName {
  const char* name;
  u8 mark;
};
// Several names share one bit, so synonyms give the same mark: b and strong both yield 1, and i,
// em, cite and var all yield 2. A name missing from this table makes HtmlParseInlineTag return an
// invalid tag, apart from a, img and br, which it tests itself.
constexpr InlineMarkName kInlineMarks[] = {
    {"b", 1},    {"strong", 1}, {"i", 2}, {"em", 2},  {"cite", 2},   {"var", 2}, {"code", 4}, {"kbd", 4},
    {"samp", 4}, {"tt", 4},     {"s", 8}, {"del", 8}, {"strike", 8}, {"u", 16},  {"ins", 16}, {"mark", 64},
};

// Setting bit 0x20 turns an ASCII capital into its small letter, so one range test covers both
// cases: 'B' (0x42) becomes 'b' (0x62).
bool TagNameChar(char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); }
bool LengthDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into the caller's text and lives only as long as that text does. Input of
// white space alone ends with a equal to b, which gives length 0.
base::Str HtmlSpaceTrimmed(base::Str s) {
  if (!s.s || s.len <= 0) return base::Str();
  int a = 0, b = s.len;
  while (a < b && HtmlIsSpace(s.s[a])) a++;
  while (b > a && HtmlIsSpace(s.s[b - 1])) b--;
  return base::Str(s.s + a, b - a);
}

html5ever::Node* FirstFragmentElement(base::Arena* arena, base::Str html) {
  html5ever::Node* root = html5ever::ParseFragment(arena, html, base::Str("body"), kInlineTagReaderOptions);
  return root ? FirstElement(arena, root) : nullptr;
}

void InlineTagAttributes(base::Arena* arena, base::Str text, HtmlInlineTag* t) {
  if (!arena) return;
  // Without an element the fields stay zeroed as HtmlParseInlineTag left them, so the tag can
  // still be valid while it carries no attributes.
  html5ever::Node* el = FirstFragmentElement(arena, text);
  if (!el) return;
  if (t->is_image) {
    t->alt = html5ever::AttrValue(arena, el, "alt");
    t->src = html5ever::AttrValue(arena, el, "src");
    t->width = ElementLength(arena, el, "width");
    t->height = ElementLength(arena, el, "height");
  } else {
    t->href = html5ever::AttrValue(arena, el, "href");
    t->title = html5ever::AttrValue(arena, el, "title");
  }
}

// Digits with an optional fraction (a leading "." allowed); 0 without digits or before a "%".
f32 LengthFromDecimal(base::Str v) {
  double x = 0, scale = 1;
  int i = 0, digits = 0;
  // For "12.5px" this loop gives 12, the fraction loop adds 0.5, and the unit is ignored. A sign
  // or a word such as "auto" stops the scan before any digit, so the result is 0.
  for (; i < v.len && LengthDigit(v.s[i]); i++, digits++) x = x * 10 + (v.s[i] - '0');
  if (i < v.len && v.s[i] == '.') {
    // scale is divided before it is used, so the first digit counts tenths and the next
    // hundredths: ".25" becomes 0.2 + 0.05.
    for (i++; i < v.len && LengthDigit(v.s[i]); i++, digits++) x += (v.s[i] - '0') * (scale /= 10);
  }
  // digits counts both sides of the point, so ".5" and "5." are lengths but "." alone is not.
  if (!digits || (i < v.len && v.s[i] == '%')) return 0;
  // This test must come before the clamp: a digit string long enough to reach infinity yields 0,
  // while 200000 is representable and becomes kMaxElementLength.
  if (!std::isfinite(x) || x > FLT_MAX) return 0;  // overflows the f32 it is read as
  return x > kMaxElementLength ? kMaxElementLength : (f32)x;
}

}  // namespace

u8 InlineMark(base::Str name) {
  for (const InlineMarkName& m : kInlineMarks) {
    if (base::StrEqI(name, m.name)) return m.mark;
  }
  return 0;
}

HtmlInlineTag HtmlParseInlineTag(base::Arena* arena, base::Str tag) {
  HtmlInlineTag t = {};
  base::Str text = HtmlSpaceTrimmed(tag);
  // At least three characters are required, which also makes the reads of text.s[0] and text.s[1]
  // valid.
  if (text.len <= 2 || text.s[0] != '<') return t;
  int i = 1;
  if (text.s[i] == '/') {
    t.closing = 1;
    i++;
  }
  int from = i;
  while (i < text.len && TagNameChar(text.s[i])) i++;
  base::Str name(text.s + from, i - from);
  if (base::StrEqI(name, "a")) {
    t.mark = kMarkLink;
    t.valid = 1;
  } else if (base::StrEqI(name, "img")) {
    // An image has no closing form, so a closing img stays invalid; br below follows the same
    // rule.
    t.valid = t.is_image = !t.closing;
  } else if (base::StrEqI(name, "br")) {
    t.valid = t.line_break = !t.closing;
  } else {
    t.mark = InlineMark(name);
    t.valid = t.mark != 0;
  }
  // Attributes are kept only for opening links and images, so plain mark tags skip the cost of a
  // fragment parse.
  bool reads = t.valid && !t.closing && (t.is_image || t.mark == kMarkLink);
  if (reads) InlineTagAttributes(arena, text, &t);
  return t;
}

html5ever::Node* FirstElement(base::Arena* arena, html5ever::Node* node) {
  for (html5ever::Node* c = node ? html5ever::NodeFirstChild(arena, node) : nullptr; c;
       c = html5ever::NodeNextSibling(arena, c)) {
    if (c->kind == html5ever::kElementNode) return c;
    // Only documents hold children besides elements, so this descends at most a level or two.
    if (html5ever::Node* deeper = FirstElement(arena, c)) return deeper;
  }
  return nullptr;
}

base::Str HtmlAttrValue(base::Arena* arena, base::Str attributes, base::Str name) {
  if (!arena || !attributes.s || !name.s) return base::Str("");
  base::StrBuilder b;
  b.arena = arena;
  b.Append("<x ");
  b.Append(attributes);
  b.Append(">");
  html5ever::Node* el = FirstFragmentElement(arena, b.TakeStr());
  base::Str v = el ? html5ever::AttrValue(arena, el, name) : base::Str();
  // A missing attribute becomes a non-null empty string, so callers cannot tell it from an
  // attribute that is present but empty.
  return v.s ? v : base::Str("");
}

base::Str StyleDecl(base::Str style, base::Str property) {
  base::Str found("");
  if (!style.s || !property.s) return found;
  int at = 0;
  // With "<=" a style ending in ";" gets one more pass over an empty declaration, which has no
  // colon and changes nothing. The step to end + 1 then moves at past the length and ends the
  // loop.
  while (at <= style.len) {
    int end = at;
    while (end < style.len && style.s[end] != ';') end++;
    base::Str decl = base::StrTrimAscii(base::Str(style.s + at, end - at));
    int colon = 0;
    while (colon < decl.len && decl.s[colon] != ':') colon++;
    if (colon < decl.len) {
      base::Str prop = base::StrTrimAscii(base::Str(decl.s, colon));
      if (prop.len == property.len && base::StrEqIRest(prop, property)) {
        // Overwriting rather than returning lets the last declaration win: "width:10;width:20"
        // gives "20" for width. Only the first colon splits, so a value may hold further colons.
        found = base::StrTrimAscii(base::Str(decl.s + colon + 1, decl.len - colon - 1));
      }
    }
    at = end + 1;
  }
  return found;
}

f32 ElementLength(base::Arena* arena, const html5ever::Node* element, base::Str name) {
  if (!arena || !element) return 0;
  base::Str v = html5ever::AttrValue(arena, element, name);
  // Only an empty or absent attribute falls back to the style. A present but unreadable one, such
  // as "auto", gives 0 even if the style names a length.
  if (v.len <= 0) v = StyleDecl(html5ever::AttrValue(arena, element, "style"), name);
  return LengthFromDecimal(HtmlSpaceTrimmed(v));
}

bool ParseMarkColor(base::Str text, Rgba* out) {
  base::Str t = base::StrTrimAscii(text);
  if (!t.s || t.len <= 0) return false;
  u32 word = 0;
  if (t.s[0] == '#') {
    // Decoding into word first keeps out untouched on failure. The bytes are then taken from the
    // top: 0xFF800040 gives red 255, green 128, blue 0 and alpha 64.
    if (!base::ParseHexRgba(base::Str(t.s + 1, t.len - 1), &word)) return false;
    *out = Rgba{u8(word >> 24), u8(word >> 16), u8(word >> 8), u8(word)};
    return true;
  }
  struct Named {
    const char* name;
    u32 rgb;
  };
  static constexpr Named kNamed[] = {
      {"black", 0x000000}, {"white", 0xFFFFFF}, {"blue", 0x3B82F6}, {"yellow", 0xFACC15}};
  for (const Named& n : kNamed) {
    if (base::StrEqI(t, n.name)) {
      *out = RgbaHex(n.rgb);
      return true;
    }
  }
  return false;
}

Rgba MarkColorFromValues(base::Str color, base::Str style) {
  Rgba c = RgbaHex(0xFEF08A);
  // An unreadable color attribute does not end the search: the style's background-color is tried
  // next, and the default is used when both fail.
  if (ParseMarkColor(color, &c)) return c;
  if (ParseMarkColor(StyleDecl(style, "background-color"), &c)) return c;
  return RgbaHex(0xFEF08A);
}

base::Str MdDecodeEntity(base::Arena* arena, base::Str text) {
  if (!text.s || text.len < 3 || text.s[0] != '&' || text.s[text.len - 1] != ';') return text;
  if (text.s[1] == '#' && text.len > 3) {
    bool hex = text.s[2] == 'x' || text.s[2] == 'X';
    // For "&#x41;" from is 3 and the length is 6 - 1 - 3 = 2, so "41" is decoded in base 16. For
    // "&#65;" from is 2 and "65" is decoded in base 10.
    int from = hex ? 3 : 2;
    return markdown::DecodeNumeric(arena, base::Str(text.s + from, text.len - 1 - from), hex ? 16 : 10);
  }
  base::Str named = markdown::DecodeNamed(arena, base::Str(text.s + 1, text.len - 2));
  return named.s ? named : text;
}

}  // namespace vorn
