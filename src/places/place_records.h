// The records of a live place (processes, connections): each one malloc'd with copies of its
// strings right behind it, so a record is one allocation that outlives the snapshot it came from.
#pragma once

#include <stdlib.h>
#include <string.h>

#include "vorn/base/str.h"
#include "vorn/base/vec.h"

// A copy of the record whose string members (the listed ones) point into the same allocation;
// null when out of memory. Freed with free().
template <typename T, int N>
T* PlaceRecordAlloc(const T& value, base::Str T::*const (&strings)[N]) {
  size_t total = sizeof(T);
  for (base::Str T::*member : strings) total += (size_t)((value.*member).len > 0 ? (value.*member).len : 0) + 1;
  auto* record = (T*)malloc(total);
  if (!record) return nullptr;
  *record = value;
  char* at = (char*)(record + 1);
  for (base::Str T::*member : strings) {
    base::Str s = value.*member;
    int n = s.len > 0 ? s.len : 0;
    if (n) memcpy(at, s.s, (size_t)n);
    at[n] = 0;
    record->*member = base::Str(at, n);
    at += n + 1;
  }
  return record;
}

// Brings the list in line with a snapshot: a record that same(record, value) finds again keeps
// its place and its strings and takes the value's figures through update(record, value); new
// values are appended as records made by alloc(value); records the snapshot no longer holds are
// freed. The search for each value starts just after the previous match, wrapping, so a snapshot
// in the list's order costs one look a value. T has a u8 member seen, used only here.
template <typename T, typename Same, typename Update, typename Alloc>
void PlaceRecordsSync(base::Vec<T*>* list, const T* values, int count, Same same, Update update, Alloc alloc) {
  if (!list) return;
  for (T* r : *list) r->seen = 0;
  int n = list->len, at = 0;
  for (int v = 0; v < count; v++) {
    T* match = nullptr;
    for (int k = 0; k < n && !match; k++) {
      T* r = (*list)[(at + k) % n];
      if (r->seen || !same(*r, values[v])) continue;
      match = r;
      at = (at + k + 1) % n;
    }
    if (match) {
      update(match, values[v]);
      match->seen = 1;
      continue;
    }
    T* added = alloc(values[v]);
    if (!added) continue;
    added->seen = 1;
    if (!list->Append(added)) free(added);
  }
  int kept = 0;
  for (int i = 0; i < list->len; i++) {
    T* r = (*list)[i];
    if (r->seen) {
      (*list)[kept++] = r;
    } else {
      free(r);
    }
  }
  list->Resize(kept);
}
