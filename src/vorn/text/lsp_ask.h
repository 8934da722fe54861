#pragma once
// Asking a language provider for an array of answers. A provider reports how many entries it
// has; more than the room given means "ask again with that much room". The exchange is bounded:
// one more call with the reported room, and a second overflow is cut to that room, so a provider
// that always answers room + 1 cannot keep the editor asking. A negative count is 0, and a count
// above the caller's limit is refused before anything grows.

#include <cstdlib>
#include <new>

#include "vorn/base/types.h"

namespace vorn {

// The answers live in a heap block owned by the caller (free it with std::free).
template <class T>
struct ProviderAnswer {
  T* items = nullptr;
  int count = 0;         // valid entries
  bool refused = false;  // the provider reported more than the limit
};

// fill(out, capacity) -> reported count. `first` is the first room offered; `limit` the largest
// answer the caller accepts.
template <class T, class F>
ProviderAnswer<T> ProviderAsk(int first, int limit, F fill) {
  ProviderAnswer<T> a;
  int cap = first > 0 ? first : 1;
  a.items = static_cast<T*>(std::calloc(size_t(cap), sizeof(T)));
  if (!a.items) return a;
  for (T* p = a.items; p < a.items + cap; p++) new (p) T();
  int n = fill(a.items, cap);
  if (n > limit) {
    a.refused = true;
    return a;
  }
  if (n > cap) {
    T* grown = static_cast<T*>(std::realloc(a.items, size_t(n) * sizeof(T)));
    if (grown) {
      a.items = grown;
      for (T* p = a.items + cap; p < a.items + n; p++) new (p) T();
      cap = n;
      n = fill(a.items, cap);
      if (n > limit) {
        a.refused = true;
        return a;
      }
    }
  }
  a.count = n < 0 ? 0 : n > cap ? cap : n;
  return a;
}

}  // namespace vorn
