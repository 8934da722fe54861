// StrVec: an append-only list of strings kept in a few large heap pages instead of one
// allocation per string. Each page is self-contained (its index locates strings by offset from
// the page's start), so a page can be copied or freed as one block. A string may be null,
// which is distinct from empty.
#pragma once

#include <cstdint>

#include "vorn/base/str.h"

// One heap block: this header, then the index growing upwards, then free space, then the text
// (each string followed by a NUL) growing downwards from the block's end.
struct StrVecPage {
  struct Entry {
    uint32_t offset;  // from the page's start; kNullOffset for a null string
    int32_t len;      // 0 for a null string
  };
  static constexpr uint32_t kNullOffset = uint32_t(-2);

  struct AppendResult {
    base::Str str;
    bool noSpace;
  };

  StrVecPage* next;
  int pageSize;
  int nStrings;
  char* dataEnd;  // the end of the free space; the text lies from here to the block's end

  static StrVecPage* New(int size);  // zero-filled; null when too small or out of memory
  Entry* Entries() { return (Entry*)(this + 1); }
  int BytesLeft();
  AppendResult Append(base::Str s);
  base::Str AtStr(int i);
};

struct StrVec {
  StrVecPage* first = nullptr;
  StrVecPage* current = nullptr;
  int nextPageSize = 256;
  int size = 0;

  StrVec() = default;
  StrVec(const StrVec& other);
  StrVec& operator=(const StrVec& other);
  ~StrVec();

  // Appends a copy (a null Str appends a null entry) and returns the stored string, a view into
  // the page; the null Str when memory runs out (nothing is appended then).
  base::Str Append(base::Str s);
  // The string at index i (null for a null entry); an index outside 0 .. size - 1 is a failed
  // soft check and gives null.
  base::Str At(int i) const;
  base::Str operator[](int i) const { return At(i); }
  // The first index at or after start whose string equals s ignoring ASCII case; -1 when none
  // or when start is negative.
  int FindI(base::Str s, int start = 0) const;
  // Frees every page; the next page size returns to 256.
  void Reset();
};
