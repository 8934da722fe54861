// Row blocks and large temporary arrays: anonymous mappings advised to use huge pages, so a
// list of a million rows costs a few hundred faults instead of tens of thousands; small sizes
// come from the heap. The parts of a sort run on threads of their own, as the folder look-ups
// do, so a sort never waits behind other work queued in the pool.
#include "file_list/file_list_block.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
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
std::atomic<size_t> gMapFrom{kMapBytes};        // likewise

size_t MapFrom() { return gMapFrom.load(std::memory_order_relaxed); }

}  // namespace

namespace {

// Mapped room starts with this header, which records the mapping's whole length.
struct BigHeader {
  size_t mapped;
  char pad[56];
};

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

// --- Kept memory ---
//
// Large pieces a freed list or a finished sort gave back are kept for the next large load: a
// list of a million rows fills some 200 MiB of rows and size texts, sorts keys of tens of
// megabytes when it is loaded, again when it is first shown and once it is filled in, and its
// look-ups write some 25 MiB of records. On a virtual machine the system's zeroing of fresh
// pages, or of pages it handed back to the host meanwhile, costs more than writing the rows or
// sorting the keys themselves.
//
// Two pools: row blocks (the two freed last, up to 512 MiB each) and temporaries (four, up to
// 128 MiB each: a load's keys and their room, the look-ups' records and the pane's keys can be
// out at once). A kept piece is marked free for the system (MADV_FREE): its pages stay until
// memory runs short and are then taken back without a write to swap; a page taken back is simply
// fresh when reused. Whoever takes a piece writes every byte it reads (or asks for zeros), so
// nothing of what it held before shows. A piece kept for a minute unused is unmapped by a thread
// that runs only while something is kept.
constexpr size_t kSpareMaxBytes = 128u << 20;
constexpr size_t kBlockSpareMaxBytes = 512u << 20;
constexpr int kSparesKept = 4;
constexpr int kBlockSparesKept = 2;
constexpr double kKeptSeconds = 60;
constexpr int kKeptCheckMs = 5000;

struct Kept {
  BigHeader* piece;
  double since;  // steady-clock seconds when it was kept
};

std::mutex gSpareLock;
Kept gSpares[kSparesKept];
Kept gBlockSpares[kBlockSparesKept];
bool gReleaserRunning = false;
std::atomic<int> gFreshBigMaps{0};
std::atomic<int> gFreshBlockMaps{0};

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Whether a kept piece serves a request: large enough, and not more than twice as large (a piece
// far larger than needed stays for a request of its size) unless it is of the smallest mapping.
bool Serves(const BigHeader* s, size_t need) {
  return s && s->mapped >= need && (s->mapped / 2 <= need || s->mapped <= kMapBytes);
}

// The smallest kept piece that serves need, taken out of the pool; null when none.
BigHeader* TakeKept(Kept* pool, int slots, size_t need) {
  std::lock_guard<std::mutex> lock(gSpareLock);
  Kept* best = nullptr;
  for (int i = 0; i < slots; i++) {
    BigHeader* s = pool[i].piece;
    if (Serves(s, need) && (!best || s->mapped < best->piece->mapped)) best = &pool[i];
  }
  if (!best) return nullptr;
  BigHeader* h = best->piece;
  best->piece = nullptr;
  return h;
}

bool AnyKeptLocked() {
  for (const Kept& k : gSpares)
    if (k.piece) return true;
  for (const Kept& k : gBlockSpares)
    if (k.piece) return true;
  return false;
}

// Unmaps every piece kept at least olderThan seconds. The releasing thread (releaser true) ends
// its run when nothing is kept any more; true while something still is.
bool ReleaseKept(double olderThan, bool releaser) {
  BigHeader* gone[kSparesKept + kBlockSparesKept];
  int n = 0;
  bool left;
  {
    std::lock_guard<std::mutex> lock(gSpareLock);
    double now = SteadySeconds();
    for (Kept* pool : {gSpares, gBlockSpares}) {
      int slots = pool == gSpares ? kSparesKept : kBlockSparesKept;
      for (int i = 0; i < slots; i++) {
        if (pool[i].piece && now - pool[i].since >= olderThan) {
          gone[n++] = pool[i].piece;
          pool[i].piece = nullptr;
        }
      }
    }
    left = AnyKeptLocked();
    if (releaser && !left) gReleaserRunning = false;
  }
  for (int i = 0; i < n; i++) munmap(gone[i], gone[i]->mapped);
  return left;
}

void ReleaseLoop() {
  do {
    base::PlatSleepMs(kKeptCheckMs);
  } while (ReleaseKept(kKeptSeconds, true));
}

// Keeps h in an empty place of the pool, else in place of the piece kept longest, and makes sure
// the releasing thread runs; unmaps what is not kept (h when too large, or the piece it
// replaced).
void Keep(Kept* pool, int slots, size_t maxBytes, BigHeader* h) {
  bool startReleaser = false;
  if (h->mapped <= maxBytes) {
    madvise(h, h->mapped, MADV_FREE);  // only advice: where refused the pages simply stay
    std::lock_guard<std::mutex> lock(gSpareLock);
    Kept* at = &pool[0];
    for (int i = 0; i < slots; i++) {
      if (!pool[i].piece) {
        at = &pool[i];
        break;
      }
      if (pool[i].since < at->since) at = &pool[i];
    }
    std::swap(at->piece, h);
    at->since = SteadySeconds();
    if (!gReleaserRunning) startReleaser = gReleaserRunning = true;
  }
  if (h) munmap(h, h->mapped);
  if (startReleaser && !base::PlatThreadRun(base::MakeFunc0(ReleaseLoop))) {
    std::lock_guard<std::mutex> lock(gSpareLock);
    gReleaserRunning = false;  // kept until memory runs short or the next release
  }
}

}  // namespace

void* FileListBigAlloc(size_t bytes, bool zero) {
  if (bytes == 0) return nullptr;
  if (bytes < MapFrom()) return zero ? calloc(1, bytes) : malloc(bytes);
  size_t need = bytes + sizeof(BigHeader);
  if (BigHeader* h = TakeKept(gSpares, kSparesKept, need)) {
    if (zero) memset(h + 1, 0, bytes);
    return h + 1;
  }
  BigHeader* h = MapHugeAligned(need);
  if (!h) return nullptr;
  gFreshBigMaps.fetch_add(1, std::memory_order_relaxed);
  return h + 1;
}

void FileListBigFree(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < MapFrom()) {
    free(p);
    return;
  }
  Keep(gSpares, kSparesKept, kSpareMaxBytes, (BigHeader*)p - 1);
}

int FileListBigFreshMaps() { return gFreshBigMaps.load(std::memory_order_relaxed); }

void FileListKeptRelease(double keptSeconds) { ReleaseKept(keptSeconds, false); }

FileRowBlock* FileRowBlockNew(size_t payload, bool zero) {
  size_t bytes = kBlockHeader + payload;
  FileRowBlock* b = nullptr;
  bool mapped = bytes >= MapFrom();
  if (mapped) {
    if (BigHeader* h = TakeKept(gBlockSpares, kBlockSparesKept, bytes + sizeof(BigHeader))) {
      b = (FileRowBlock*)(h + 1);
      if (zero) memset(b, 0, bytes);
    }
  }
  if (!b) {
    if (!mapped) {
      b = (FileRowBlock*)(zero ? calloc(1, bytes) : malloc(bytes));
    } else if (BigHeader* h = MapHugeAligned(bytes + sizeof(BigHeader))) {
      b = (FileRowBlock*)(h + 1);
      gFreshBlockMaps.fetch_add(1, std::memory_order_relaxed);
    }
  }
  if (!b) return nullptr;
  b->next = nullptr;
  b->bytes = bytes;
  b->mapped = mapped;
  return b;
}

char* FileRowBlockData(FileRowBlock* block) { return block ? (char*)block + kBlockHeader : nullptr; }

void FileRowBlocksFree(FileRowBlock* chain) {
  if (!chain) return;
  while (chain) {
    FileRowBlock* next = chain->next;
    if (!chain->mapped) {
      free(chain);
    } else {
      Keep(gBlockSpares, kBlockSparesKept, kBlockSpareMaxBytes, (BigHeader*)chain - 1);
    }
    chain = next;
  }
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

size_t FileListSetMapFromForTest(size_t bytes) { return gMapFrom.exchange(bytes); }

int FileListSortParts(int n) {
  if (n < splitFrom.load(std::memory_order_relaxed)) return 1;
  int cores = base::PlatCoreCount();
  return cores < 1 ? 1 : cores > kSortPartsMax ? kSortPartsMax : cores;
}
