// libFuzzer target: any bytes parsed as a unified or Git diff, the first byte's low bit picking
// truncation tolerance. A success hands over files whose lines tile their sources, whose pairs,
// hunks and patch order name only lines that exist and whose counts agree; every file then gets
// its word-level runs (in the unit the second bit picks), which lie in order inside their lines.
// A failure names a line of the text (or the one past it) with a message and hands over nothing.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/diff_parse) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "diff_fuzz_check.h"

using namespace vorn::component;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 20)) return 0;
  DiffParseOptions options;
  options.allow_truncated = (data[0] & 1) != 0;
  DiffInlineUnit unit = (data[0] & 2) ? DiffInlineUnit::Grapheme : DiffInlineUnit::Word;
  base::Str text(reinterpret_cast<const char*>(data + 1), int(size - 1));
  int lines = 0;
  for (int i = 0; i < text.len; i++) lines += text.s[i] == '\n';
  base::Vec<DiffFile*> files;
  DiffParseError error;
  if (!DiffFile::ParseWith(text, options, &files, &error)) {
    if (files.len != 0 || error.line < 1 || error.line > lines + 2 || error.message.len < 1) __builtin_trap();
    return 0;
  }
  for (DiffFile* f : files) {
    difffuzz::CheckFile(f);
    for (const DiffFileSide* side : {&f->original, &f->modified}) {
      for (int i = 1; i < side->lines.len; i++) {
        if (side->lines.els[i].number <= side->lines.els[i - 1].number) __builtin_trap();
      }
    }
    if (!options.allow_truncated && f->IsTruncated()) __builtin_trap();
    f->PrepareInline(unit, 200);
    for (int s = 0; s < 2; s++) {
      const DiffFileSide& side = s ? f->modified : f->original;
      if (f->inline_starts[s].len != 0 && f->inline_starts[s].len != side.lines.len + 1) __builtin_trap();
      for (int i = 0; i < side.lines.len; i++) {
        int count = 0;
        const DiffRun* runs = f->InlineAt((DiffSide)s, i, &count);
        int at = 0;
        for (int r = 0; r < count; r++) {
          if (runs[r].start < at || runs[r].end <= runs[r].start || runs[r].end > side.lines.els[i].text.len) {
            __builtin_trap();
          }
          at = runs[r].end;
        }
      }
    }
    delete f;
  }
  return 0;
}
