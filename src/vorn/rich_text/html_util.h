// HTML services shared by the markdown build and the HTML projection: the inline tag reader for
// inline HTML inside markdown, the inline mark table, attribute, CSS declaration and length
// readers, the highlight colour rules, a streaming-friendly minifier and entity decoding. Every
// reader takes untrusted text and never reads past its end.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/html/html.h"

namespace vorn {

// Sizes read from a document are clamped to this many points before they reach layout.
constexpr f32 kMaxElementLength = 100000.0f;

// HTML's white space: space, tab, line feed, form feed, carriage return.
inline bool HtmlIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Mark bits of an inline tag name (ASCII case-insensitive); 0 for any other name.
u8 InlineMark(base::Str name);

struct HtmlInlineTag {
  u8 mark;
  u8 closing;
  u8 valid;       // a tag that inline HTML honours
  u8 line_break;  // an opening br
  base::Str href;
  base::Str title;
  base::Str alt;
  base::Str src;
  f32 width;
  f32 height;
  u8 is_image;
};

// Reads one tag's text ("<b>", "</a>", "<img src=x>"); attribute strings live in the arena (an
// opening a or img read without an arena has no attributes).
HtmlInlineTag HtmlParseInlineTag(base::Arena* arena, base::Str tag);
// The first element among node's descendants in document order; null when there is none.
html5ever::Node* FirstElement(base::Arena* arena, html5ever::Node* node);
// The value of the named attribute of the element written as "<x " + attributes + ">".
base::Str HtmlAttrValue(base::Arena* arena, base::Str attributes, base::Str name);
// The trimmed value of the last declaration of property in a style text; empty when none.
base::Str StyleDecl(base::Str style, base::Str property);
// A length in points from the element's attribute, else its style declaration; 0 when absent,
// not a number, a percentage or too large to represent.
f32 ElementLength(base::Arena* arena, const html5ever::Node* element, base::Str name);
// A "#hex" colour or one of the words black, white, blue, yellow; false leaves out unchanged.
bool ParseMarkColor(base::Str text, Rgba* out);
// The highlight colour of a mark element from its color and style attributes.
Rgba MarkColorFromValues(base::Str color, base::Str style);

// A one-pass minifier; last_was_space carries a folded space from one call to the next.
struct Minifier {
  u8 omit_doctype = 0;
  u8 collapse_whitespace = 0;
  u8 preserve_comments = 0;
  u8 last_was_space = 0;

  Minifier& OmitDoctype(bool on) {
    omit_doctype = on;
    return *this;
  }
  Minifier& CollapseWhitespace(bool on) {
    collapse_whitespace = on;
    return *this;
  }
  Minifier& PreserveComments(bool on) {
    preserve_comments = on;
    return *this;
  }
  // The minified copy, NUL-terminated in the arena; empty for a null arena or empty input.
  base::Str Minify(base::Arena* arena, base::Str html);
  // A copy with every white-space run folded to one space, continuing the previous call's run.
  base::Str WriteCollapseWhitespace(base::Arena* arena, base::Str text);
};

// Minify with the doctype and comments dropped and white space collapsed.
base::Str HtmlMinify(base::Arena* arena, base::Str html);

// The decoded text of one "&...;" reference (in the arena, the heap when null); any other text,
// or an unknown name, comes back unchanged.
base::Str MdDecodeEntity(base::Arena* arena, base::Str text);

}  // namespace vorn
