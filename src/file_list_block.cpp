// Row blocks and large temporary arrays: anonymous mappings advised to use huge pages, so a
// list of a million rows costs a few hundred faults instead of tens of thousands; small sizes
// come from the heap. The parts of a sort run on threads of their own, as the folder look-ups
// do, so a sort never waits behind other work queued in the pool.
#include "file_list_block.h"

#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include "base/threads.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"

namespace {

// Below this a mapping is not worth its system calls.
constexpr size_t kMapBytes = 2u << 20;
constexpr size_t kBlockHeader = 64;
constexpr int kSortPartsMax = 4;
constexpr int kParallelSortKeys = 65536;

}  // namespace

void* FileListBigAlloc(size_t bytes) {
  if (bytes == 0) return nullptr;
  if (bytes < kMapBytes) return calloc(1, bytes);
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);  // only advice: where refused, ordinary pages serve
  return p;
}

void FileListBigFree(void* p, size_t bytes) {
  if (!p) return;
  if (bytes < kMapBytes) {
    free(p);
  } else {
    munmap(p, bytes);
  }
}

FileRowBlock* FileRowBlockNew(size_t payload) {
  size_t bytes = kBlockHeader + payload;
  FileRowBlock* b = (FileRowBlock*)FileListBigAlloc(bytes);
  if (!b) return nullptr;
  b->next = nullptr;
  b->bytes = bytes;
  return b;
}

char* FileRowBlockData(FileRowBlock* block) { return block ? (char*)block + kBlockHeader : nullptr; }

void FileRowBlocksFree(FileRowBlock* chain) {
  while (chain) {
    FileRowBlock* next = chain->next;
    FileListBigFree(chain, chain->bytes);
    chain = next;
  }
}

bool FileRowBlocksHold(const FileRowBlock* chain, const void* p) {
  for (; chain; chain = chain->next) {
    const char* at = (const char*)chain;
    if ((const char*)p >= at && (const char*)p < at + chain->bytes) return true;
  }
  return false;
}

namespace {

struct PartRun {
  void (*fn)(void* ctx, int part);
  void* ctx;
  int part;
};

void RunPart(PartRun* r) { r->fn(r->ctx, r->part); }

}  // namespace

void FileListRunParts(int parts, void (*fn)(void* ctx, int part), void* ctx) {
  PartRun runs[kSortPartsMax];
  ThreadHandlePosix* threads[kSortPartsMax] = {};
  int threaded = parts < kSortPartsMax ? parts : kSortPartsMax;
  for (int p = 0; p < threaded; p++) runs[p] = PartRun{fn, ctx, p};
  for (int p = 1; p < threaded; p++) threads[p] = StartThread(base::MakeFunc0(RunPart, &runs[p]), "ListSort");
  RunPart(&runs[0]);
  for (int p = threaded; p < parts; p++) fn(ctx, p);  // more parts than threads: here
  for (int p = 1; p < threaded; p++) {
    if (threads[p]) {
      JoinThread(&threads[p]);
    } else {
      RunPart(&runs[p]);
    }
  }
}

int FileListSortParts(int n) {
  if (n < kParallelSortKeys) return 1;
  int cores = base::PlatCoreCount();
  return cores < 1 ? 1 : cores > kSortPartsMax ? kSortPartsMax : cores;
}
