// Growable vectors (`base::Vec<T>`, thin typed wrappers over the untyped `NT` core) and segmented
// vectors inside an arena (`base::ArenaVec<T>`, whose items never move).
//
// Vec invariants: every buffer has room for capacity + 1 elements, and every byte from element `len`
// to the end of the buffer is zero (so a byte vector is always NUL-terminated). A positive capacity
// means a heap buffer owned by the vector; a negative one a buffer it does not own (in an arena, or
// borrowed), whose capacity is the absolute value; zero means no buffer. A zero-filled record is an
// empty container.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {

struct VecNonTemplated {
  int len = 0;
  int cap = 0;
  void* els = nullptr;
};

// Test facility: after `after` more successful growths of heap vector buffers on the calling
// thread, the next ones fail (as an exhausted heap would); -1 turns it off.
void VecFailGrowthAfter(int after);

// --- Untyped core (elem is the element size in bytes) ---
bool VecRealloc(Arena* arena, void** els, int oldLen, int* cap, int newCap, int elem);
bool VecReserveNT(Arena* arena, VecNonTemplated* v, int elem, int n);
// Grows a heap vector like VecReserveNT but leaves the added spare as the allocator gave it, apart
// from the slot at `len`, which is zeroed. Only for an owner that writes its own terminator after
// every change and never reads its spare: zero-filling a large buffer's new half touches every
// page of it, while a plain reallocation can often move the pages without touching them. A new
// buffer of 2 MiB or more is advised into large pages unless `largePages` is false; see
// PlatHeapAllocLarge for when those pay and Vec::ReserveUnzeroed for when they do not.
bool VecReserveUnzeroedNT(VecNonTemplated* v, int elem, int n, bool largePages = true);
void* VecInsertSpaceNT(VecNonTemplated* v, int elem, int at, int count);
bool VecResizeNT(VecNonTemplated* v, int elem, int n);
void VecRemoveAtNT(VecNonTemplated* v, int elem, int at, int count);
void VecRemoveAtFastNT(VecNonTemplated* v, int elem, int at);
void VecClearNT(VecNonTemplated* v, int elem);
void VecFreeElementsNT(VecNonTemplated* v);
void* VecTakeNT(VecNonTemplated* v, int elem);
void VecCopyFromNT(VecNonTemplated* v, int elem, int n, const void* src, bool zeroRest);

template <typename T>
struct Vec {
  int len = 0;
  int cap = 0;
  T* els = nullptr;

  Vec() = default;
  Vec(const Vec& o) { CopyFrom(o); }
  Vec(Vec&& o) noexcept : len(o.len), cap(o.cap), els(o.els) {
    o.len = 0;
    o.cap = 0;
    o.els = nullptr;
  }
  Vec& operator=(const Vec& o) {
    if (this != &o) CopyFrom(o);
    return *this;
  }
  Vec& operator=(Vec&& o) noexcept {
    if (this != &o) {
      VecFreeElementsNT(NT());
      len = o.len;
      cap = o.cap;
      els = o.els;
      o.len = 0;
      o.cap = 0;
      o.els = nullptr;
    }
    return *this;
  }
  // Frees a heap-owned buffer; a buffer the vector does not own is only forgotten. Elements are
  // plain records: their own heap data is the owner's to free (see StrVecFree).
  ~Vec() { VecFreeElementsNT(NT()); }

  VecNonTemplated* NT() { return reinterpret_cast<VecNonTemplated*>(this); }
  const VecNonTemplated* NT() const { return reinterpret_cast<const VecNonTemplated*>(this); }

  int Size() const { return len; }
  bool IsEmpty() const { return len == 0; }
  T& operator[](int i) { return els[i]; }
  const T& operator[](int i) const { return els[i]; }
  T& At(int i) { return els[i]; }
  T& Last() { return els[len - 1]; }
  T* begin() { return els; }
  T* end() { return els + len; }
  const T* begin() const { return els; }
  const T* end() const { return els + len; }

  bool Reserve(int n, Arena* arena = nullptr) { return VecReserveNT(arena, NT(), (int)sizeof(T), n); }
  // `largePages` false takes a new buffer without the large-page advice, in ordinary pages where
  // the system leaves large ones to that advice: for records written whole right after they are
  // taken (their pages paid for at once), where a fresh 2 MiB page can cost far more than 512
  // small ones. A virtual machine that reports its free 2 MiB blocks to its host has them
  // taken away, so the first write to such a block waits while the host supplies it again: 20 ms
  // or more a block on a busy host, against some 0.1 ms for a block it still holds. Small pages come
  // from the kernel's small free blocks first, which it never reports.
  bool ReserveUnzeroed(int n, bool largePages = true) {
    return VecReserveUnzeroedNT(NT(), (int)sizeof(T), n, largePages);
  }
  bool Resize(int n) { return VecResizeNT(NT(), (int)sizeof(T), n); }
  bool Append(const T& item);
  bool InsertAt(int at, const T& item);
  // Appends n zeroed slots and returns the first; null when the growth fails.
  T* AppendBlanks(int n) { return (T*)VecInsertSpaceNT(NT(), (int)sizeof(T), len, n); }
  void RemoveAt(int at, int count = 1) { VecRemoveAtNT(NT(), (int)sizeof(T), at, count); }
  void RemoveAtFast(int at) { VecRemoveAtFastNT(NT(), (int)sizeof(T), at); }
  void Clear() { VecClearNT(NT(), (int)sizeof(T)); }
  void Free() { VecFreeElementsNT(NT()); }
  // Hands the buffer to the caller (a heap block, freed with free()); read len first.
  T* Take() { return (T*)VecTakeNT(NT(), (int)sizeof(T)); }
  // The opposite of Take: the vector frees its buffer and owns `heap` (a heap block of n + 1
  // elements whose last one is zero) holding n elements, with no spare.
  void Adopt(T* heap, int n) {
    VecFreeElementsNT(NT());
    els = heap;
    len = heap ? n : 0;
    cap = heap ? n : 0;
  }

 private:
  void CopyFrom(const Vec& o);
};

// Opens one slot at `at` and copy-assigns item into it. The slot is zeroed first, so an element
// that holds vectors starts from an empty record and never shares the buffer of the element moved
// out of that slot.
template <typename T>
bool VecInsertAt(Vec<T>& v, int at, const T& item) {
  const char* lo = (const char*)v.els;
  const char* p = (const char*)&item;
  if (v.els && p >= lo && p < lo + (size_t)v.len * sizeof(T)) {
    T copy = item;  // the item lies inside the buffer that is about to move
    return VecInsertAt(v, at, copy);
  }
  T* slot = (T*)VecInsertSpaceNT(v.NT(), (int)sizeof(T), at, 1);
  if (!slot) return false;
  std::memset((void*)slot, 0, sizeof(T));
  *slot = item;
  return true;
}

// Appends a bytewise copy of every element of src (src may be dst itself).
template <typename T>
bool VecAppendVec(Vec<T>& dst, const Vec<T>& src) {
  int n = src.len;
  if (n <= 0) return true;
  int at = dst.len;
  void* slots = VecInsertSpaceNT(dst.NT(), (int)sizeof(T), at, n);
  if (!slots) return false;
  std::memcpy(slots, (const void*)src.els, (size_t)n * sizeof(T));
  return true;
}

template <typename T>
bool Vec<T>::Append(const T& item) {
  // With room left nothing moves (so the item cannot lie in memory that moves): written in place,
  // as the general insertion would write it. Parsers append millions of small items.
  if (els && len < (cap < 0 ? -cap : cap)) {
    T* slot = els + len;
    std::memset((void*)slot, 0, sizeof(T));
    *slot = item;
    len++;
    return true;
  }
  return VecInsertAt(*this, len, item);
}

template <typename T>
bool Vec<T>::InsertAt(int at, const T& item) {
  return VecInsertAt(*this, at, item);
}

template <typename T>
void Vec<T>::CopyFrom(const Vec& o) {
  if constexpr (std::is_trivially_copyable_v<T>) {
    VecCopyFromNT(NT(), (int)sizeof(T), o.len, o.els, true);
  } else {
    // Element-wise, so elements that hold vectors copy them deeply (reusing their own buffers).
    if (!VecResizeNT(NT(), (int)sizeof(T), o.len)) return;
    for (int i = 0; i < o.len; i++) els[i] = o.els[i];
  }
}

// Frees the pointer of every string, then the vector's buffer; a null vector is allowed.
void StrVecFree(Vec<Str>* v);

// --- Segmented arena vector ---

// Segment header; the items follow at the header size rounded up to the item alignment.
struct ArenaVecSegment {
  u32 next;   // arena position of the following segment, 0 at the end
  int start;  // total count when the segment was opened
  int count;
  int cap;
};

struct ArenaVecNT {
  Arena* arena = nullptr;  // recorded by the first append
  u32 first = 0;           // arena positions of the first and last segments; 0 means none
  u32 last = 0;
  int count = 0;
};

// count * elem + extra bytes from the arena under its mutex, aligned to max(align, 8).
void* ArenaVecAlloc(Arena* arena, int count, int elem, int align, int extra);

ArenaVecSegment* ArenaVecSegmentAt(Arena* arena, u32 pos);
char* ArenaVecItems(ArenaVecSegment* seg, int align);
bool ArenaVecAppendManyNT(ArenaVecNT* v, Arena* arena, const void* items, int n, int elem, int align);
ArenaVecSegment* ArenaVecNextSegmentNT(ArenaVecNT* v, Arena* arena, int n, int elem, int align);
void* ArenaVecFlattenNT(ArenaVecNT* v, Arena* arena, int elem, int align);
void ArenaVecTruncateNT(ArenaVecNT* v, int n);
void* ArenaVecAtNT(const ArenaVecNT* v, int i, int elem, int align);

template <typename T>
struct ArenaVec : ArenaVecNT {
  static constexpr int kElem = (int)sizeof(T);
  static constexpr int kAlign = (int)alignof(T);

  bool Append(Arena* a, const T& item) { return ArenaVecAppendManyNT(this, a, &item, 1, kElem, kAlign); }
  bool AppendMany(Arena* a, const T* items, int n) { return ArenaVecAppendManyNT(this, a, items, n, kElem, kAlign); }
  ArenaVecSegment* NextSegment(Arena* a, int n) { return ArenaVecNextSegmentNT(this, a, n, kElem, kAlign); }
  T* Flatten(Arena* a) { return (T*)ArenaVecFlattenNT(this, a, kElem, kAlign); }
  void Truncate(int n) { ArenaVecTruncateNT(this, n); }
  int Size() const { return count; }
  T& operator[](int i) { return *(T*)ArenaVecAtNT(this, i, kElem, kAlign); }

  struct Iterator {
    Arena* arena;
    ArenaVecSegment* seg;
    int idx;
    int left;  // items not yet visited, the current one included
    T& operator*() const { return ((T*)ArenaVecItems(seg, kAlign))[idx]; }
    T* operator->() const { return &**this; }
    bool operator!=(const Iterator& o) const { return left != o.left; }
    bool operator==(const Iterator& o) const { return left == o.left; }
    Iterator& operator++() {
      idx++;
      left--;
      if (left > 0 && idx >= seg->count) {
        do {
          seg = ArenaVecSegmentAt(arena, seg->next);
        } while (seg->count == 0);
        idx = 0;
      }
      return *this;
    }
  };
  Iterator begin() const {
    if (count <= 0) return end();
    ArenaVecSegment* s = ArenaVecSegmentAt(arena, first);
    while (s->count == 0) s = ArenaVecSegmentAt(arena, s->next);
    return Iterator{arena, s, 0, count};
  }
  Iterator end() const { return Iterator{arena, nullptr, 0, 0}; }
};

}  // namespace base
