// libFuzzer target: any bytes read as a text with conflict markers and as one excerpt. A
// conflict file keeps every line that is not a marker, in order, with its own ending and its
// input number; its blocks name lines that exist. A failure names a line of the text. The
// excerpt file holds the text whole. The text read as a path gives a language name.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/diff_conflicts) through fuzz/replay.
#include <cstddef>
#include <cstdint>

#include "diff_fuzz_check.h"

using namespace vorn::component;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  base::Str text(reinterpret_cast<const char*>(data), int(size));
  int lines = 0;
  for (int i = 0; i < text.len; i++) lines += text.s[i] == '\n' || i == text.len - 1;
  DiffParseError error;
  DiffFile* f = DiffFile::ParseConflicts("fuzz.txt", text, &error);
  if (!f) {
    if (error.line < 1 || error.line > (lines > 0 ? lines : 1) || error.message.len < 1) __builtin_trap();
  } else {
    difffuzz::CheckFile(f);
    if (f->modified.source.len > text.len || f->pairs.len != f->modified.lines.len) __builtin_trap();
    for (int i = 1; i < f->modified.lines.len; i++) {
      if (f->modified.lines.els[i].number <= f->modified.lines.els[i - 1].number) __builtin_trap();
    }
    delete f;
  }
  DiffExcerpt one{(u64)size, text};
  DiffFile* e = DiffFile::Excerpts("fuzz.txt", &one, 1);
  if (!e) __builtin_trap();
  difffuzz::CheckFile(e);
  if (e->modified.source.len != text.len) __builtin_trap();
  delete e;
  if (DetectedLanguage(text).len < 1) __builtin_trap();
  return 0;
}
