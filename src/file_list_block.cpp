// Row blocks and large temporary arrays: anonymous mappings advised to use huge pages, so a
// list of a million rows costs a few hundred faults instead of tens of thousands; small sizes
// come from the heap. The parts of a sort run on threads of their own, as the folder look-ups
// do, so a sort never waits behind other work queued in the pool.
#include "file_list_block.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <atomic>
#include <mutex>

#include "base/threads.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"

namespace {

// Below this a mapping is not worth its system calls.
constexpr size_t kMapBytes = 2u << 20;
constexpr size_t kBlockHeader = 64;
constexpr int kSortPartsMax = 4;
constexpr int kParallelSortKeys = 200000;
std::atomic<int> splitFrom{kParallelSortKeys};  // lowered only by tests

}  // namespace

namespace {

// Mapped room starts with this header, which records the mapping's whole length.
struct BigHeader {
  size_t mapped;
  char pad[56];
};

// Up to two large temporaries kept for the next sort: a list of a million rows sorts keys of
// tens of megabytes when it is loaded, again when it is first shown and again once it is filled
// in, and fresh memory is zeroed by the system page by page, which costs more than the sort
// itself. They are given back when a list with row blocks is freed (the large list is gone).
constexpr size_t kSpareMaxBytes = 128u << 20;
std::mutex gSpareLock;
BigHeader* gSpares[2];

// A mapping of whole 2 MiB pages starting on such a page (huge pages cover only aligned
// extents: an unaligned start or end is faulted in 4 KiB at a time), advised to use them.
BigHeader* MapHugeAligned(size_t need) {
  size_t mapped = (need + kMapBytes - 1) & ~(kMapBytes - 1);
  size_t span = mapped + kMapBytes;
  char* p = (char*)mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  char* start = (char*)(((uintptr_t)p + kMapBytes - 1) & ~(uintptr_t)(kMapBytes - 1));
  if (start > p) munmap(p, (size_t)(start - p));
  size_t tail = (size_t)(p + span - (start + mapped));
  if (tail) munmap(start + mapped, tail);
  madvise(start, mapped, MADV_HUGEPAGE);  // only advice: where refused, ordinary pages serve
  BigHeader* h = (BigHeader*)start;
  h->mapped = mapped;
  return h;
}

BigHeader* TakeSpare(size_t need) {
  std::lock_guard<std::mutex> lock(gSpareLock);
  for (BigHeader*& s : gSpares) {
    if (s && s->mapped >= need && s->mapped / 2 <= need) {
      BigHeader* h = s;
      s = nullptr;
      return h;
    }
  }
  return nullptr;
}

bool KeepSpare(BigHeader* h) {
  if (h->mapped > kSpareMaxBytes) return false;
  std::lock_guard<std::mutex> lock(gSpareLock);
  for (BigHeader*& s : gSpares) {
    if (!s) {
      s = h;
      return true;
    }
  }
  return false;
}

}  // namespace

void* FileListBigAlloc(size_t bytes, bool zero) {
  if (bytes == 0) return nullptr;
  if (bytes < kMapBytes) return zero ? calloc(1, bytes) : malloc(bytes);
  size_t need = bytes + sizeof(BigHeader);
  if (BigHeader* h = TakeSpare(need)) {
    if (zero) memset(h + 1, 0, bytes);
    return h + 1;
  }
  BigHeader* h = MapHugeAligned(need);
  return h ? h + 1 : nullptr;
}

void FileListBigFree(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < kMapBytes) {
    free(p);
    return;
  }
  BigHeader* h = (BigHeader*)p - 1;
  if (!KeepSpare(h)) munmap(h, h->mapped);
}

void FileListBigTrim() {
  BigHeader* spares[2];
  {
    std::lock_guard<std::mutex> lock(gSpareLock);
    for (int i = 0; i < 2; i++) {
      spares[i] = gSpares[i];
      gSpares[i] = nullptr;
    }
  }
  for (BigHeader* h : spares) {
    if (h) munmap(h, h->mapped);
  }
}

namespace {

// The two mapped row blocks that freed lists gave back last, for the next large load (a reload
// of the same folder above all: its row block and its size texts): a list of a million rows
// fills some 200 MiB, and on a virtual machine the system's zeroing of fresh pages, or pages it
// handed back to the host meanwhile, costs more than writing the rows themselves. A kept block
// is marked free for the system (MADV_FREE): its pages stay until memory runs short and are
// then taken back without a write to swap; a page taken back is simply fresh when reused.
// Blocks above kBlockSpareMaxBytes are not kept.
constexpr size_t kBlockSpareMaxBytes = 512u << 20;
BigHeader* gBlockSpares[2];
int gBlockSpareOldest = 0;
std::atomic<int> gFreshBlockMaps{0};

// A kept block of at least need bytes and not more than twice that, or null.
BigHeader* TakeBlockSpare(size_t need) {
  std::lock_guard<std::mutex> lock(gSpareLock);
  for (int i = 0; i < 2; i++) {
    BigHeader* s = gBlockSpares[i];
    if (s && s->mapped >= need && s->mapped / 2 <= need) {
      gBlockSpares[i] = nullptr;
      gBlockSpareOldest = i;  // the place left empty is filled first
      return s;
    }
  }
  return nullptr;
}

// Keeps h in place of the older kept block (an empty place first); unmaps what is not kept.
void KeepBlockSpare(BigHeader* h) {
  if (h->mapped <= kBlockSpareMaxBytes) {
    madvise(h, h->mapped, MADV_FREE);  // only advice: where refused the pages simply stay
    std::lock_guard<std::mutex> lock(gSpareLock);
    int at = gBlockSpares[0] && gBlockSpares[1] ? gBlockSpareOldest : gBlockSpares[0] ? 1 : 0;
    std::swap(gBlockSpares[at], h);
    gBlockSpareOldest = 1 - at;
  }
  if (h) munmap(h, h->mapped);
}

}  // namespace

FileRowBlock* FileRowBlockNew(size_t payload, bool zero) {
  size_t bytes = kBlockHeader + payload;
  FileRowBlock* b = nullptr;
  if (bytes >= kMapBytes) {
    if (BigHeader* h = TakeBlockSpare(bytes + sizeof(BigHeader))) {
      b = (FileRowBlock*)(h + 1);
      if (zero) memset(b, 0, bytes);
    }
  }
  if (!b) {
    b = (FileRowBlock*)FileListBigAlloc(bytes, zero);
    if (b && bytes >= kMapBytes) gFreshBlockMaps.fetch_add(1, std::memory_order_relaxed);
  }
  if (!b) return nullptr;
  b->next = nullptr;
  b->bytes = bytes;
  return b;
}

char* FileRowBlockData(FileRowBlock* block) { return block ? (char*)block + kBlockHeader : nullptr; }

void FileRowBlocksFree(FileRowBlock* chain) {
  if (!chain) return;
  while (chain) {
    FileRowBlock* next = chain->next;
    if (chain->bytes < kMapBytes) {
      free(chain);
    } else {
      KeepBlockSpare((BigHeader*)chain - 1);
    }
    chain = next;
  }
  FileListBigTrim();
}

int FileRowBlockFreshMaps() { return gFreshBlockMaps.load(std::memory_order_relaxed); }

bool FileRowBlocksHold(const FileRowBlock* chain, const void* p) {
  for (; chain; chain = chain->next) {
    const char* at = (const char*)chain;
    if ((const char*)p >= at && (const char*)p < at + chain->bytes) return true;
  }
  return false;
}

namespace {

// The parts are taken in turn by whichever thread is free, the calling one included, so a
// thread that a busy machine starts late finds its part done instead of holding the others up.
struct PartRun {
  void (*fn)(void* ctx, int part);
  void* ctx;
  int parts;
  std::atomic<int> next{0};
};

void RunParts(PartRun* r) {
  for (int p; (p = r->next.fetch_add(1, std::memory_order_relaxed)) < r->parts;) r->fn(r->ctx, p);
}

}  // namespace

void FileListRunParts(int parts, void (*fn)(void* ctx, int part), void* ctx) {
  if (parts <= 1) {
    if (parts == 1) fn(ctx, 0);
    return;
  }
  PartRun run;
  run.fn = fn;
  run.ctx = ctx;
  run.parts = parts;
  ThreadHandlePosix* threads[kSortPartsMax] = {};
  int helpers = (parts < kSortPartsMax ? parts : kSortPartsMax) - 1;
  for (int t = 0; t < helpers; t++) threads[t] = StartThread(base::MakeFunc0(RunParts, &run), "ListSort");
  RunParts(&run);
  for (int t = 0; t < helpers; t++) {
    if (threads[t]) JoinThread(&threads[t]);
  }
}

int FileListSetSplitFromForTest(int n) { return splitFrom.exchange(n); }

int FileListSortParts(int n) {
  if (n < splitFrom.load(std::memory_order_relaxed)) return 1;
  int cores = base::PlatCoreCount();
  return cores < 1 ? 1 : cores > kSortPartsMax ? kSortPartsMax : cores;
}
