#pragma once
// A heap string (StrDup, fmt and the like) that its scope frees, for functions with many ways out.

#include "vorn/base/str.h"

namespace base {

struct OwnedStr {
  Str s;
  OwnedStr() = default;
  explicit OwnedStr(Str heap) : s(heap) {}
  OwnedStr(const OwnedStr&) = delete;
  OwnedStr& operator=(const OwnedStr&) = delete;
  ~OwnedStr() { StrFree(s); }
  void Reset(Str heap) {
    StrFree(s);
    s = heap;
  }
};

}  // namespace base
