#pragma once
// A diagnostic of a text as its producer hands it over: a byte range, a severity and a message
// with the producer's own attributes, texts, related entries and data block, which the kit copies
// but does not read. An input state borrows an array of them (the caller owns it); the editor
// view underlines their ranges and the diagnostic popover shows the presented one's message.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

// One related entry of a diagnostic: a text, eight bytes and a second text of the producer's.
struct DiagnosticRelated {
  base::Str text;
  u8 bytes[8] = {};
  base::Str text2;
};

struct Diagnostic {
  i32 start = 0, end = 0;  // byte offsets into the text
  // The editor underlines 0, 1, 2 and every other value each in its own colour of its style.
  u8 severity = 0;
  u8 attributes[7] = {};
  base::Str message;
  base::Str texts[3];
  const DiagnosticRelated* related = nullptr;
  i32 related_count = 0;
  const void* data = nullptr;
  i32 data_size = 0;
  base::Str text5;
};

}  // namespace vorn
