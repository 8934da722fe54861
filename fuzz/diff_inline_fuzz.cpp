// libFuzzer target: any bytes (invalid UTF-8 included) cut in two where the first byte says,
// the rest's low bit of that byte picking word or grapheme tokens, compared by the word-level
// diff. Tokens tile each text; runs lie in order inside their text; equal texts give none.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/diff_inline) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "diff_fuzz_check.h"

using namespace vorn::component;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The difference costs the product of the lengths at worst: lines are short where it is used.
  if (size < 1 || size > 4096) return 0;
  DiffInlineUnit unit = (data[0] & 1) ? DiffInlineUnit::Grapheme : DiffInlineUnit::Word;
  size_t rest = size - 1;
  size_t cut = rest ? (size_t)(data[0] >> 1) * rest / 127 : 0;
  if (cut > rest) cut = rest;
  base::Str first(reinterpret_cast<const char*>(data + 1), int(cut));
  base::Str second(reinterpret_cast<const char*>(data + 1 + cut), int(rest - cut));
  for (base::Str t : {first, second}) {
    base::Vec<Tok> toks;
    if (!DiffTokens(t, unit, &toks)) __builtin_trap();
    int at = 0;
    for (const Tok& k : toks) {
      if (k.start != at || k.end <= k.start) __builtin_trap();
      at = k.end;
    }
    if (at != t.len) __builtin_trap();
  }
  base::Vec<DiffRun> a, b;
  DiffChangedRuns(first, second, unit, &a, &b);
  difffuzz::CheckRuns(a, first.len);
  difffuzz::CheckRuns(b, second.len);
  DiffChangedRuns(first, first, unit, &a, &b);
  if (a.len || b.len) __builtin_trap();
  return 0;
}
