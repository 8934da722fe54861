// The registry of parsed key contexts ("Input mode=editor"): at most 128 records, never
// cleared, main thread only. The runtime's key dispatch matches keymaps against it.

#include "vorn/elements/actions.h"

#include "vorn/base/hash.h"

namespace vorn {

namespace {

// Turns context strings into ids and keeps one parsed record per id. KeyContextOf parses a string
// when its id has no record yet and appends the result; KeyContextFind scans the filled entries,
// the first gNContexts.
KeyContextRecord gContexts[kKeyContextMax];
int gNContexts = 0;

u32 HashIdentifier(const char* s, int n) {
  u32 h = base::Fnv1a32(base::kFnv32Offset, s, size_t(n));
  // Hashes 0 and 1 both become 1, so no name hashes to 0.
  return h < 2 ? 1 : h;
}

bool IsContextSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsContextIdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

int SkipSpace(base::Str s, int i) {
  while (i < s.len && IsContextSpace(s.s[i])) i++;
  return i;
}

int IdentEnd(base::Str s, int i) {
  while (i < s.len && IsContextIdentChar(s.s[i])) i++;
  return i;
}

// In "Input mode=editor", Input ends at 5 and the next non-space is 'm', so it becomes a tag; mode
// ends at 10 on '=', so 11 to 17 is its value. Spaces around '=' are accepted.
void Parse(base::Str s, KeyContextRecord* rec) {
  int i = 0;
  while ((i = SkipSpace(s, i)) < s.len) {
    int end = IdentEnd(s, i);
    if (end == i) {  // a character that starts no identifier
      i++;
      continue;
    }
    u32 key = HashIdentifier(s.s + i, end - i);
    int after = SkipSpace(s, end);
    if (after < s.len && s.s[after] == '=') {
      int valueStart = SkipSpace(s, after + 1);
      int valueEnd = IdentEnd(s, valueStart);
      // A fifth pair is dropped, but its value is still skipped below, so it is not read as a tag.
      if (rec->pairCount < 4) {
        rec->keys[rec->pairCount] = key;
        rec->values[rec->pairCount] = HashIdentifier(s.s + valueStart, valueEnd - valueStart);
        rec->pairCount++;
      }
      i = valueEnd > after + 1 ? valueEnd : after + 1;
    } else {
      if (rec->tagCount < 4) rec->tags[rec->tagCount++] = key;
      i = end;
    }
  }
}

}  // namespace

const KeyContextRecord* KeyContextFind(u32 id) {
  for (int i = 0; i < gNContexts; i++) {
    if (gContexts[i].id == id) return &gContexts[i];
  }
  return nullptr;
}

int KeyContextCount() { return gNContexts; }

u32 KeyContextOf(base::Str s) {
  u32 id = ActionOf(s);
  // With a full table the id is still returned, but KeyContextFind gives null for it.
  if (KeyContextFind(id) || gNContexts >= kKeyContextMax) return id;
  KeyContextRecord rec{};
  rec.id = id;
  if (s.s && s.len > 0) Parse(s, &rec);
  gContexts[gNContexts++] = rec;
  return id;
}

}  // namespace vorn
