// libFuzzer target: any bytes through the highlighting adapter's whole-text pass, the first byte
// picking the language (one of the 15 rows or none) and the rest being the text. The runs are
// inside the text, non-empty, of kinds 1 to 12, sorted and disjoint, and two touching runs never
// share a kind (they are merged); every fold hides at least one line and lies within the text's
// lines; Python's folds come sorted by start, longer first. The style query over any range, also a
// reversed one, gives spans inside that range.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/syntax_adapter) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "vorn/base/arena.h"
#include "vorn/component/syntax_highlight.h"
#include "vorn/elements/el_records.h"

using namespace vorn;
using namespace vorn::component;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  signed char lang = (signed char)(data[0] % (kSyntaxLangs + 1) - 1);
  base::Str text(reinterpret_cast<const char*>(data + 1), int(size - 1));
  SynHlAdapter a;
  a.language = lang;
  SynHlLexInto(lang, text, &a.runs, &a.folds);
  for (int i = 0; i < a.runs.len; i++) {
    const HlRun& r = a.runs[i];
    if (r.start < 0 || r.end > text.len || r.end <= r.start) __builtin_trap();
    if (r.kind < 1 || r.kind > kSyntaxTokenKinds) __builtin_trap();
    if (i > 0) {
      const HlRun& p = a.runs[i - 1];
      if (p.end > r.start) __builtin_trap();
      if (p.end == r.start && p.kind == r.kind) __builtin_trap();
    }
  }
  int lines = 1;
  for (int i = 0; i < text.len; i++) lines += text.s[i] == '\n';
  bool python = lang >= 0 && base::StrEq(SyntaxLangName(lang), "python");
  for (int i = 0; i < a.folds.len; i++) {
    const FoldRange& f = a.folds[i];
    if (f.start < 0 || f.end <= f.start + 1 || f.end > lines + 1) __builtin_trap();
    if (python && i > 0) {
      const FoldRange& p = a.folds[i - 1];
      if (p.start > f.start || (p.start == f.start && p.end < f.end)) __builtin_trap();
    }
  }
  if (text.len > 0) {
    base::Arena* arena = base::ArenaNew();
    TextSpan* spans = nullptr;
    // The range may come out reversed (a selection made backwards): the query covers it from its
    // lower end to its upper one.
    i32 from = data[0] % (text.len + 1), to = text.len - from / 2;
    i32 lo = from < to ? from : to, hi = from < to ? to : from;
    int n = SynHlStyles(&a, Selection{from, to}, nullptr, arena, &spans);
    for (int i = 0; i < n; i++) {
      if (spans[i].start < lo || spans[i].end > hi || spans[i].end <= spans[i].start) __builtin_trap();
      if (i > 0 && spans[i - 1].end > spans[i].start) __builtin_trap();
    }
    base::ArenaDelete(arena);
  }
  return 0;
}
