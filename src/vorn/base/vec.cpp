// The untyped cores of `base::Vec` and `base::ArenaVec`. Vec invariants kept by every function here:
// a buffer holds |cap| + 1 elements and every byte from element `len` to its end is zero; a positive
// capacity is a heap buffer the vector owns, a negative one a buffer it must never free or resize.
// Arena vector segments never move once allocated; they are named by 32-bit arena positions.
#include "vorn/base/vec.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/platform.h"

namespace base {

namespace {

constexpr int kMaxCap = 2147483646;

char* ElemAt(void* els, int elem, int i) { return (char*)els + (size_t)i * (size_t)elem; }

int AbsCap(const VecNonTemplated* v) { return v->cap < 0 ? -v->cap : v->cap; }

// Zeroes elements [from, |cap| + 1): the spare slots and the one past the capacity.
void ZeroTail(VecNonTemplated* v, int elem, int from) {
  if (!v->els) return;
  int end = AbsCap(v) + 1;
  if (from < end) std::memset(ElemAt(v->els, elem, from), 0, (size_t)(end - from) * (size_t)elem);
}

// The capacity a growth to at least n elements asks for.
int GrownCap(int cap, int elem, int n) {
  if (cap == 0) {
    int first = elem == 1 ? 8 : (elem <= 1024 ? 4 : 1);
    return n > first ? n : first;
  }
  i64 doubled = 2 * (i64)cap;
  i64 limit = (i64)(2147483647 / elem) - 1;  // the largest capacity VecRealloc accepts
  if (doubled > limit) doubled = limit;
  return n > doubled ? n : (int)doubled;
}

}  // namespace

namespace {
thread_local int tGrowthsBeforeFailure = -1;

// Counts a heap growth down towards an injected failure.
bool GrowthInjectedFailure() {
  if (tGrowthsBeforeFailure < 0) return false;
  if (tGrowthsBeforeFailure == 0) return true;
  tGrowthsBeforeFailure--;
  return false;
}
}  // namespace

void VecFailGrowthAfter(int after) { tGrowthsBeforeFailure = after; }

bool VecRealloc(Arena* arena, void** els, int oldLen, int* cap, int newCap, int elem) {
  if (elem < 1 || newCap < 0 || newCap > kMaxCap || newCap >= 2147483647 / elem) return false;
  if (!arena && GrowthInjectedFailure()) return false;
  size_t bytes = ((size_t)newCap + 1) * (size_t)elem;
  int keep = oldLen < newCap ? oldLen : newCap;
  if (keep < 0) keep = 0;
  void* p;
  if (arena) {
    p = arena->Push(bytes, 8, false);
    if (!p) return false;
    if (keep && *els) std::memcpy(p, *els, (size_t)keep * (size_t)elem);
  } else {
    p = std::realloc(*els, bytes);
    if (!p) return false;
  }
  size_t kept = (size_t)keep * (size_t)elem;
  std::memset((char*)p + kept, 0, bytes - kept);
  *els = p;
  *cap = newCap;
  return true;
}

bool VecReserveNT(Arena* arena, VecNonTemplated* v, int elem, int n) {
  if (elem < 1) return false;
  int abs = AbsCap(v);
  if (abs >= n) return true;
  int newCap = GrownCap(abs, elem, n);
  if (v->cap > 0) {
    void* old = v->els;
    void* els = v->els;
    int cap = v->cap;
    if (!VecRealloc(arena, &els, v->len, &cap, newCap, elem)) return false;
    if (arena) std::free(old);  // the owned heap buffer was copied into the arena: release it
    v->els = els;
    v->cap = cap;
    return true;
  }
  // No buffer, or one the vector does not own: make a new one and copy the elements over.
  void* els = nullptr;
  int cap = 0;
  if (!VecRealloc(arena, &els, 0, &cap, newCap, elem)) return false;
  if (v->len > 0 && v->els) std::memcpy(els, v->els, (size_t)v->len * (size_t)elem);
  v->els = els;
  v->cap = cap;
  return true;
}

bool VecReserveUnzeroedNT(VecNonTemplated* v, int elem, int n, bool largePages) {
  if (elem < 1) return false;
  int abs = AbsCap(v);
  if (abs >= n) return true;
  int newCap = GrownCap(abs, elem, n);
  if (newCap > kMaxCap || newCap >= 2147483647 / elem || GrowthInjectedFailure()) return false;
  size_t bytes = ((size_t)newCap + 1) * (size_t)elem;
  void* els;
  if (v->cap > 0) {
    els = std::realloc(v->els, bytes);
    if (!els) return false;
  } else {
    // No buffer, or one the vector does not own: copy the elements over.
    els = largePages ? PlatHeapAllocLarge(bytes) : std::malloc(bytes);
    if (!els) return false;
    if (v->len > 0 && v->els) std::memcpy(els, v->els, (size_t)v->len * (size_t)elem);
  }
  std::memset(ElemAt(els, elem, v->len), 0, (size_t)elem);
  v->els = els;
  v->cap = newCap;
  return true;
}

void* VecInsertSpaceNT(VecNonTemplated* v, int elem, int at, int count) {
  if (elem < 1 || at < 0 || count < 0) return nullptr;
  int base = v->len > at ? v->len : at;
  i64 newLen = (i64)base + count;
  if (newLen > kMaxCap) return nullptr;
  if (!VecReserveNT(nullptr, v, elem, (int)newLen)) return nullptr;
  if (at < v->len && count > 0) {
    std::memmove(ElemAt(v->els, elem, at + count), ElemAt(v->els, elem, at), (size_t)(v->len - at) * (size_t)elem);
  }
  v->len = (int)newLen;
  return ElemAt(v->els, elem, at);
}

bool VecResizeNT(VecNonTemplated* v, int elem, int n) {
  if (n < 0 || elem < 1) return false;
  if (!VecReserveNT(nullptr, v, elem, n)) return false;
  v->len = n;
  ZeroTail(v, elem, n);
  return true;
}

void VecRemoveAtNT(VecNonTemplated* v, int elem, int at, int count) {
  if (at < 0 || count <= 0 || at >= v->len) return;
  if (count > v->len - at) count = v->len - at;
  int tail = v->len - at - count;
  if (tail > 0) {
    std::memmove(ElemAt(v->els, elem, at), ElemAt(v->els, elem, at + count), (size_t)tail * (size_t)elem);
  }
  v->len -= count;
  std::memset(ElemAt(v->els, elem, v->len), 0, (size_t)count * (size_t)elem);
}

void VecRemoveAtFastNT(VecNonTemplated* v, int elem, int at) {
  if (at < 0 || at >= v->len) return;
  int last = v->len - 1;
  if (at != last) std::memcpy(ElemAt(v->els, elem, at), ElemAt(v->els, elem, last), (size_t)elem);
  std::memset(ElemAt(v->els, elem, last), 0, (size_t)elem);
  v->len = last;
}

// Only the elements in use and the one after them are zeroed: the spare past them is zero
// already, and a buffer kept for reuse (a listing's thousands of slots, cleared for every folder
// of a few entries) would otherwise be zeroed whole each time.
void VecClearNT(VecNonTemplated* v, int elem) {
  int used = v->len;
  v->len = 0;
  if (v->els) std::memset(v->els, 0, ((size_t)used + 1) * (size_t)elem);
}

void VecFreeElementsNT(VecNonTemplated* v) {
  if (v->cap > 0) std::free(v->els);
  v->len = 0;
  v->cap = 0;
  v->els = nullptr;
}

void* VecTakeNT(VecNonTemplated* v, int elem) {
  if (v->cap > 0) {
    void* p = v->els;
    *v = VecNonTemplated{};
    return p;
  }
  if (v->cap == 0 || v->len == 0) {
    *v = VecNonTemplated{};
    return nullptr;
  }
  // Not owned: the caller gets a heap copy (with the zero element after it, as every buffer has).
  size_t bytes = (size_t)v->len * (size_t)elem;
  char* p = (char*)std::malloc(bytes + (size_t)elem);
  if (!p) return nullptr;  // the vector stays as it was
  std::memcpy(p, v->els, bytes);
  std::memset(p + bytes, 0, (size_t)elem);
  *v = VecNonTemplated{};
  return p;
}

void VecCopyFromNT(VecNonTemplated* v, int elem, int n, const void* src, bool zeroRest) {
  if (n < 0) n = 0;
  // The vector is left as it was when it cannot grow, rather than with a length its buffer lacks.
  if (!VecReserveNT(nullptr, v, elem, n)) return;
  int oldLen = v->len;
  v->len = n;
  if (n > 0 && src) std::memmove(v->els, src, (size_t)n * (size_t)elem);
  if (zeroRest || n < oldLen) ZeroTail(v, elem, n);
}

void StrVecFree(Vec<Str>* v) {
  if (!v) return;
  for (int i = 0; i < v->len; i++) StrFree(v->els[i]);
  VecFreeElementsNT(v->NT());
}

// --- Segmented arena vector ---

namespace {

int HeaderSize(int align) {
  int a = align > 1 ? align : 1;
  int h = (int)sizeof(ArenaVecSegment);
  return (h + a - 1) / a * a;
}

int StepAfter(int c) {
  if (c < 2) return 2;
  if (c < 8) return 8;
  if (c < 32) return 32;
  return c > 1073741823 ? 2147483647 : 2 * c;
}

}  // namespace

void* ArenaVecAlloc(Arena* arena, int count, int elem, int align, int extra) {
  if (!arena || count <= 0 || elem <= 0 || extra < 0) return nullptr;
  i64 bytes = (i64)count * elem + extra;
  if (bytes > 2147483647) return nullptr;
  u64 a = align > 8 ? (u64)align : 8;
  return arena->Push((u64)bytes, a, false);
}

ArenaVecSegment* ArenaVecSegmentAt(Arena* arena, u32 pos) { return (ArenaVecSegment*)ArenaPtrFromPos(arena, pos); }

char* ArenaVecItems(ArenaVecSegment* seg, int align) { return (char*)seg + HeaderSize(align); }

ArenaVecSegment* ArenaVecNextSegmentNT(ArenaVecNT* v, Arena* arena, int n, int elem, int align) {
  v->arena = arena;
  ArenaVecSegment* last = v->last ? ArenaVecSegmentAt(arena, v->last) : nullptr;
  if (last && last->next) {
    ArenaVecSegment* following = ArenaVecSegmentAt(arena, last->next);
    if (following->cap >= n) {  // left over from a truncation: reuse it
      following->start = v->count;
      following->count = 0;
      v->last = last->next;
      return following;
    }
  }
  int step = last ? StepAfter(last->cap) : 2;
  int cap = n > step ? n : step;
  void* p = ArenaVecAlloc(arena, cap, elem, align, HeaderSize(align));
  u32 pos = p ? ArenaOffsetOf(arena, p) : 0;
  if (!pos) return nullptr;
  ArenaVecSegment* seg = (ArenaVecSegment*)p;
  seg->next = 0;
  seg->start = v->count;
  seg->count = 0;
  seg->cap = cap;
  if (last) {
    last->next = pos;  // a too-small following segment drops out of the chain here
  } else {
    v->first = pos;
  }
  v->last = pos;
  return seg;
}

bool ArenaVecAppendManyNT(ArenaVecNT* v, Arena* arena, const void* items, int n, int elem, int align) {
  const char* src = (const char*)items;
  while (n > 0) {
    ArenaVecSegment* seg = v->last ? ArenaVecSegmentAt(v->arena, v->last) : nullptr;
    if (!seg || seg->count >= seg->cap) {
      seg = ArenaVecNextSegmentNT(v, arena, n, elem, align);
      if (!seg) return false;
    }
    int room = seg->cap - seg->count;
    int k = n < room ? n : room;
    std::memcpy(ArenaVecItems(seg, align) + (size_t)seg->count * (size_t)elem, src, (size_t)k * (size_t)elem);
    seg->count += k;
    v->count += k;
    src += (size_t)k * (size_t)elem;
    n -= k;
  }
  return true;
}

void* ArenaVecFlattenNT(ArenaVecNT* v, Arena* arena, int elem, int align) {
  if (v->count <= 0) return nullptr;
  if (v->first == v->last) return ArenaVecItems(ArenaVecSegmentAt(v->arena, v->first), align);
  char* out = (char*)ArenaVecAlloc(arena, v->count, elem, align, 0);
  if (!out) return nullptr;
  int copied = 0;
  for (u32 pos = v->first; pos && copied < v->count;) {
    ArenaVecSegment* seg = ArenaVecSegmentAt(v->arena, pos);
    if (seg->count > 0) {
      std::memcpy(out + (size_t)copied * (size_t)elem, ArenaVecItems(seg, align), (size_t)seg->count * (size_t)elem);
      copied += seg->count;
    }
    pos = seg->next;
  }
  return out;
}

void ArenaVecTruncateNT(ArenaVecNT* v, int n) {
  if (n < 0) n = 0;
  if (n >= v->count) return;
  u32 pos = v->first;
  ArenaVecSegment* seg = ArenaVecSegmentAt(v->arena, pos);
  while (seg->start + seg->count <= n) {
    pos = seg->next;
    seg = ArenaVecSegmentAt(v->arena, pos);
  }
  seg->count = n - seg->start;
  v->last = pos;
  for (u32 p = seg->next; p;) {  // later segments stay linked, empty, for reuse
    ArenaVecSegment* s = ArenaVecSegmentAt(v->arena, p);
    s->count = 0;
    p = s->next;
  }
  v->count = n;
}

void* ArenaVecAtNT(const ArenaVecNT* v, int i, int elem, int align) {
  ArenaVecSegment* seg = ArenaVecSegmentAt(v->arena, v->first);
  while (i >= seg->start + seg->count) seg = ArenaVecSegmentAt(v->arena, seg->next);
  return ArenaVecItems(seg, align) + (size_t)(i - seg->start) * (size_t)elem;
}

}  // namespace base
