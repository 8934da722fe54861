// Byte offsets of UTF-8 text to and from code-point offsets, for interfaces that count
// characters (GTK input methods give their preedit cursor that way). One character is one
// well-formed sequence; a byte that starts none (a stray continuation byte, a sequence cut short
// by the end or by a byte that does not continue it) is one character on its own, so a walk
// always advances and never reads past the text.

#include "vorn/text/text_layout.h"

namespace vorn {

namespace {

// Bytes of the character at i: the sequence length when every continuation byte is there, else 1.
int CharBytes(base::Str text, int i) { return base::Utf8At(text, i, nullptr); }

}  // namespace

int Utf8OffsetToCodepoints(base::Str text, int offset) {
  if (!text.s || offset <= 0) return 0;
  int end = offset < text.len ? offset : text.len;
  int chars = 0;
  for (int i = 0; i < end; i += CharBytes(text, i)) chars++;
  return chars;
}

int CodepointOffsetToUtf8(base::Str text, int codepoints) {
  if (!text.s || codepoints <= 0) return 0;
  int i = 0;
  for (int chars = 0; chars < codepoints && i < text.len; chars++) i += CharBytes(text, i);
  return i;
}

}  // namespace vorn
