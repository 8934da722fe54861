// Fuzz target of the rich-text readers of untrusted text: the rendered-to-source alignment and
// the inline tag reader (with the minifier and entity decoder beside them). The first byte picks
// the alignment's switches and the base, the second where the input splits into source and
// rendered text; each part is handed over in a heap block of exactly its size, so a read past
// either end is caught. Segments must follow each other in both texts, lie inside both, and
// hold equal bytes when linear; read lengths must be finite and clamped.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "vorn/rich_text/html_util.h"
#include "vorn/rich_text/source_align.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

base::Str ExactCopy(const uint8_t* data, size_t n) {
  char* p = (char*)std::malloc(n ? n : 1);
  if (n) std::memcpy(p, data, n);
  return base::Str(p, (int)n);
}

void CheckSegments(base::Str source, base::Str rendered, int base, const base::Vec<vorn::SourceSegment>& segs) {
  int text_end = 0, src_end = base;
  for (const vorn::SourceSegment& s : segs) {
    Check(text_end <= s.text_start && s.text_start < s.text_end && s.text_end <= rendered.len);
    Check(src_end <= s.src_start && s.src_start <= s.src_end && s.src_end <= base + source.len);
    if (s.linear) {
      Check(s.text_end - s.text_start == s.src_end - s.src_start);
      Check(std::memcmp(rendered.s + s.text_start, source.s + (s.src_start - base),
                        (size_t)(s.src_end - s.src_start)) == 0);
    }
    text_end = s.text_end;
    src_end = s.src_end;
  }
}

void CheckTag(base::Arena* arena, base::Str text) {
  vorn::HtmlInlineTag t = vorn::HtmlParseInlineTag(arena, text);
  for (f32 v : {t.width, t.height}) Check(std::isfinite(v) && v >= 0 && v <= vorn::kMaxElementLength);
  Check(!t.is_image || (t.valid && !t.closing));
  Check(!t.line_break || (t.valid && !t.closing));
  base::Str minified = vorn::HtmlMinify(arena, text);
  Check(minified.len <= text.len);
  vorn::MdDecodeEntity(arena, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1 << 20)) return 0;
  uint8_t flags = data[0];
  size_t rest = size - 2;
  size_t split = rest ? data[1] % (rest + 1) : 0;
  base::Str source = ExactCopy(data + 2, split);
  base::Str rendered = ExactCopy(data + 2 + split, rest - split);
  int base = (flags >> 2) * 7;
  base::Arena* arena = (flags & 0x80) ? base::ArenaNew() : nullptr;
  base::Vec<vorn::SourceSegment> segs;
  vorn::AlignedSourceSegments(arena, source, rendered, base, flags & 1, flags & 2, segs);
  CheckSegments(source, rendered, base, segs);

  base::Arena* tags = base::ArenaNew();
  CheckTag(tags, source);
  CheckTag(tags, rendered);
  base::ArenaDelete(tags);
  if (arena) base::ArenaDelete(arena);
  std::free(source.s);
  std::free(rendered.s);
  return 0;
}
