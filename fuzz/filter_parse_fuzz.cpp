// libFuzzer target: any bytes read as a file-list filter and as a place-list filter, and as the
// arguments of the small pieces. The file filter keeps at most 32 non-empty words of at most 127
// bytes, each a piece of the text (after a '-' for an excluded one); its bounds are unset (-1) or
// non-negative; its type is 0, 1 or 2; parsing again gives the same words and sizes. The place
// filter keeps at most 16 words and 8 clauses named by the caller, every word inside the text.
// Built with clang and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus
// (corpus/filter_parse) through fuzz/replay.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "file_list/filter.h"
#include "vorn/base/arena.h"

namespace {

bool Inside(base::Str text, base::Str part) {
  return part.len == 0 || (part.s >= text.s && part.s + part.len <= text.s + text.len);
}

bool Occurs(base::Str text, const char* word, int len) {
  for (int i = 0; i + len <= text.len; i++) {
    if (std::memcmp(text.s + i, word, (size_t)len) == 0) return true;
  }
  return false;
}

void CheckFileFilter(base::Str text) {
  FileFilter f;
  FileFilterParseText(text, &f);
  if (f.wordCount < 0 || f.wordCount > 32) __builtin_trap();
  for (int i = 0; i < f.wordCount; i++) {
    const FilterWord& w = f.words[i];
    int len = (int)strnlen(w.text, sizeof w.text);
    if (len == 0 || len > 127 || !Occurs(text, w.text, len)) __builtin_trap();
  }
  if (f.minSize < -1 || f.maxSize < -1 || f.minModTime < -1 || f.maxModTime < -1) __builtin_trap();
  if (f.typeOnly < 0 || f.typeOnly > 2) __builtin_trap();
  FileFilter again;
  FileFilterParseText(text, &again);
  if (again.wordCount != f.wordCount || again.minSize != f.minSize || again.maxSize != f.maxSize ||
      again.typeOnly != f.typeOnly || again.recursive != f.recursive) {
    __builtin_trap();
  }
  for (int i = 0; i < f.wordCount; i++) {
    if (std::strcmp(f.words[i].text, again.words[i].text) != 0 || f.words[i].excluded != again.words[i].excluded)
      __builtin_trap();
  }
}

void CheckPanelFilter(base::Str text) {
  static const base::Str kNames[] = {base::Str("cpu"), base::Str("mem"), base::Str("pid"), base::Str("p")};
  PanelFilter f;
  ParsePanelFilter(text, kNames, 4, &f);
  if (f.wordCount < 0 || f.wordCount > 16 || f.clauseCount < 0 || f.clauseCount > 8) __builtin_trap();
  for (int i = 0; i < f.wordCount; i++) {
    if (!Inside(text, f.words[i].text)) __builtin_trap();
  }
  for (int i = 0; i < f.clauseCount; i++) {
    const PanelFilterClause& c = f.clauses[i];
    bool named = false;
    for (const base::Str& n : kNames) named = named || n.s == c.name.s;
    if (!named || c.arg.len < 0) __builtin_trap();
  }
  PanelFilterWordsMatch(&f, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  base::Str text((const char*)data, (int)size);
  CheckFileFilter(text);
  CheckPanelFilter(text);
  int len = -1;
  int op = ParseSizeOp(text, &len);
  if (op < 0 || op > 5 || len < 0 || len > 2 || (op == 0) != (len == 0)) __builtin_trap();
  int type = ParseTypeArg(text);
  if (type < 0 || type > 2) __builtin_trap();
  FilterArgCompare(text, 1024.0, true);
  FilterArgCompare(text, -1.0, false);
  base::ResetTempArena();
  return 0;
}
