#pragma once
// A fixed list of names looked up by their exact text: an open-addressed hash table at most half
// full, filled once. The style vocabulary and the element natives' method and kind names are
// looked up on every recorded call of a render, so a lookup is one hash of the query and, for a
// listed name, one comparison.

#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::shell {

inline u32 NameIndexHash(const char* s, int len) { return base::Fnv1a32(base::kFnv32Offset, s, (size_t)len); }

// Up to N names, each kept by pointer (the caller's text must outlive the index) and numbered in
// the order they were added.
template <int N>
struct NameIndex {
  static constexpr int SlotsFor(int names) {
    int slots = 1;
    while (slots < names * 2) slots *= 2;
    return slots;
  }
  static constexpr int kSlots = SlotsFor(N);
  static_assert(N > 0 && N < 0x7fff);

  const char* names[N] = {};
  int lens[N] = {};
  i16 slots[kSlots] = {};  // number + 1, 0 for an empty slot
  int count = 0;

  // The number of a name: its own when it is new, the first one's when it is listed already; -1
  // when the index is full or the name is no text.
  int Add(base::Str name) {
    int known = Find(name);
    if (known >= 0) return known;
    if (count >= N || !name.s || name.len < 0) return -1;
    u32 at = NameIndexHash(name.s, name.len) & (kSlots - 1);
    while (slots[at] != 0) at = (at + 1) & (kSlots - 1);
    names[count] = name.s;
    lens[count] = name.len;
    slots[at] = (i16)(count + 1);
    return count++;
  }

  // The number of the name with exactly the query's text; -1 when none has it.
  int Find(base::Str query) const {
    if (query.len < 0 || (!query.s && query.len > 0)) return -1;
    for (u32 at = NameIndexHash(query.s, query.len) & (kSlots - 1);; at = (at + 1) & (kSlots - 1)) {
      int number = slots[at] - 1;
      if (number < 0) return -1;
      if (lens[number] == query.len &&
          (query.len == 0 || std::memcmp(names[number], query.s, (size_t)query.len) == 0)) {
        return number;
      }
    }
  }
};

}  // namespace vorn::shell
