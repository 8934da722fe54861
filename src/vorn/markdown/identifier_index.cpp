// Constant-time membership of normalised identifiers in the parse state's definition and footnote
// definition lists. The lists only grow during a parse, so each index takes the entries added
// since its last use before answering; a repeated identifier keeps its first entry.

#include "vorn/base/hash.h"
#include "vorn/markdown/tokenizer.h"

namespace markdown {

namespace {

u32 HashOf(base::Str s) { return base::Fnv1a32(base::kFnv32Offset, s.s, (size_t)s.len); }

bool SameIdentifier(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// The slot that holds identifier, or the empty slot where it would go.
u32* Probe(IdentifierIndex* index, const base::Vec<base::Str>& list, base::Str identifier) {
  u32 mask = (u32)index->slots.len - 1;
  for (u32 at = HashOf(identifier) & mask;; at = (at + 1) & mask) {
    u32* slot = &index->slots[(i32)at];
    if (*slot == 0 || SameIdentifier(list[(i32)*slot - 1], identifier)) return slot;
  }
}

// Keeps the slots at most half full: a doubled table takes every indexed entry again.
bool Grow(IdentifierIndex* index, const base::Vec<base::Str>& list, i32 wanted) {
  i32 size = index->slots.len;
  if (size >= 16 && wanted * 2 <= size) return true;
  while (size < 16 || wanted * 2 > size) size = size < 16 ? 16 : size * 2;
  index->slots.Free();
  if (!index->slots.Resize(size)) return false;
  for (i32 i = 0; i < index->indexed; i++) {
    u32* slot = Probe(index, list, list[i]);
    if (*slot == 0) *slot = (u32)i + 1;
  }
  return true;
}

bool Contains(IdentifierIndex* index, const base::Vec<base::Str>& list, base::Str identifier) {
  if (list.len == 0) return false;
  if (index->indexed < list.len) {
    if (!Grow(index, list, list.len)) {
      index->indexed = 0;
      return false;
    }
    for (; index->indexed < list.len; index->indexed++) {
      u32* slot = Probe(index, list, list[index->indexed]);
      if (*slot == 0) *slot = (u32)index->indexed + 1;
    }
  }
  return *Probe(index, list, identifier) != 0;
}

}  // namespace

bool ParseStateHasDefinition(ParseState* state, base::Str identifier) {
  return Contains(&state->definition_index, state->definitions, identifier);
}

bool ParseStateHasFootnoteDefinition(ParseState* state, base::Str identifier) {
  return Contains(&state->footnote_index, state->footnote_definitions, identifier);
}

}  // namespace markdown
