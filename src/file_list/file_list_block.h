// Memory for a large list in few pieces, and sorting many keys on several threads.
//
// A folder of a million entries has a million rows: one heap block each costs a million
// allocations and, worse on a virtual machine, a page fault for every 4 KiB first written. A
// row block is one mapping (advised to use huge pages) that holds a list's rows, their names and
// its row array together; the list owns its blocks and frees them with its rows. Rows in a block
// say so (FileRow::inBlock): FileRowFree leaves them to the list.
//
// FileListSortKeys sorts an array of small keys stably, on up to four threads for a large array
// (each sorts a part, then the parts are merged pairwise), so the order is exactly that of one
// stable sort with the same comparison.
#pragma once

#include <stddef.h>

#include <algorithm>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FileRowBlock {
  FileRowBlock* next;  // the list's next block
  size_t bytes;        // of the whole mapping, this header included
  bool mapped;         // a mapping of its own (else a heap block)
  // The usable bytes follow the header, aligned to 64.
};

// A block of at least payload usable bytes, zero-filled unless the caller writes every byte it
// reads itself (zero false), or null when out of memory. A large block reuses one a freed list
// gave back when one of about its size is kept.
FileRowBlock* FileRowBlockNew(size_t payload, bool zero = true);
char* FileRowBlockData(FileRowBlock* block);
// Frees a chain of blocks (next links); the last two mapped blocks freed are kept for the next
// large load instead, their pages left for the system to take back when it runs short. Null does
// nothing.
void FileRowBlocksFree(FileRowBlock* chain);
// How many large blocks were mapped afresh so far (a block reused is not counted).
int FileRowBlockFreshMaps();
// Whether p lies inside one of the chain's blocks.
bool FileRowBlocksHold(const FileRowBlock* chain, const void* p);

// Room for large temporary arrays (huge pages where the size makes it worth it), zero-filled
// when asked, else as it comes (a piece kept from before holds what it held: write before
// reading); freed with the same size. A large one freed is kept for the next (at most four, up
// to 128 MiB each), its pages left for the system to take back when it runs short. Null when out
// of memory or for 0 bytes.
void* FileListBigAlloc(size_t bytes, bool zero);
void FileListBigFree(void* p, size_t bytes);
// How many large temporaries were mapped afresh so far (one reused is not counted).
int FileListBigFreshMaps();
// Unmaps the row blocks and temporaries kept at least this many seconds. A thread of its own
// does so for those kept a minute, while anything is kept.
void FileListKeptRelease(double keptSeconds);

// Runs fn(ctx, part) for parts 0 .. parts-1 on the calling thread and up to three threads of
// its own, each taking the next part not yet taken (all on the calling thread when no thread
// can start); returns when all are done.
void FileListRunParts(int parts, void (*fn)(void* ctx, int part), void* ctx);
// How many threads a sort of n keys is spread over: 1 below 200,000 keys (starting and joining
// threads costs more there, above all on a busy machine), else up to four.
int FileListSortParts(int n);
// Lets a test spread work from `n` keys on (a smaller folder than the threshold); returns the
// threshold it replaced.
int FileListSetSplitFromForTest(int n);
// Lets a test map, keep and reuse temporaries and row blocks from this size on (2 MiB otherwise);
// returns the size it replaced. Changed only while no temporary is out (a temporary is given
// back by the size it was asked with).
size_t FileListSetMapFromForTest(size_t bytes);

// The first sixteen bytes of text, ASCII letters lowered, zero-padded, as two big-endian words:
// where the words of two texts differ, their unsigned order is the order of str::CmpI on the
// texts (a text that ends first pads with 0, below any byte but 0). Equal words say nothing.
inline void FileListNamePrefix(base::Str text, u64 words[2]) {
  for (int w = 0; w < 2; w++) {
    u64 v = 0;
    for (int i = 8 * w; i < 8 * w + 8; i++) {
      u8 c = i < text.len ? (u8)text.s[i] : 0;
      if (c >= 'A' && c <= 'Z') c = (u8)(c + 32);
      v = (v << 8) | c;
    }
    words[w] = v;
  }
}

namespace file_list_sort_detail {

template <class K, class Less>
struct SortJob {
  K* src;
  K* dst;
  int bounds[5];  // part p holds src[bounds[p], bounds[p + 1])
  int parts;
  Less less;
};

constexpr int kInsertionRun = 24;

// A stable bottom-up merge sort of s[0 .. n) that uses t[0 .. n) as its room: runs sorted by
// insertion, then merged back and forth. The sorted keys end in s.
template <class K, class Less>
void SortRange(K* s, K* t, int n, const Less& less) {
  for (int lo = 0; lo < n; lo += kInsertionRun) {
    int hi = std::min(lo + kInsertionRun, n);
    for (int i = lo + 1; i < hi; i++) {
      K k = s[i];
      int j = i;
      for (; j > lo && less(k, s[j - 1]); j--) s[j] = s[j - 1];
      s[j] = k;
    }
  }
  K* from = s;
  K* to = t;
  for (int width = kInsertionRun; width < n; width *= 2) {
    for (int lo = 0; lo < n; lo += 2 * width) {
      int mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
      std::merge(from + lo, from + mid, from + mid, from + hi, to + lo, less);
    }
    std::swap(from, to);
  }
  if (from != s) std::copy(from, from + n, s);
}

template <class K, class Less>
void SortPart(void* ctx, int part) {
  auto* j = (SortJob<K, Less>*)ctx;
  int lo = j->bounds[part], hi = j->bounds[part + 1];
  SortRange(j->src + lo, j->dst + lo, hi - lo, j->less);
}

// Merges parts 2p and 2p + 1 of src into the same place of dst (a last odd part is copied).
template <class K, class Less>
void MergePair(void* ctx, int pair) {
  auto* j = (SortJob<K, Less>*)ctx;
  int a = j->bounds[2 * pair], m = j->bounds[std::min(2 * pair + 1, j->parts)];
  int b = j->bounds[std::min(2 * pair + 2, j->parts)];
  std::merge(j->src + a, j->src + m, j->src + m, j->src + b, j->dst + a, j->less);
}

}  // namespace file_list_sort_detail

// Sorts keys[0 .. n) stably by less (K is a plain record). False (keys untouched) only when the
// room the sort needs cannot be made.
template <class K, class Less>
bool FileListSortKeys(K* keys, int n, Less less) {
  using namespace file_list_sort_detail;
  if (n < 2) return true;
  K* room = (K*)FileListBigAlloc((size_t)n * sizeof(K), false);
  if (!room) return false;
  int parts = FileListSortParts(n);
  SortJob<K, Less> job{keys, room, {}, parts, less};
  for (int p = 0; p <= parts; p++) job.bounds[p] = (int)((i64)n * p / parts);
  FileListRunParts(parts, SortPart<K, Less>, &job);
  while (job.parts > 1) {
    int pairs = (job.parts + 1) / 2;
    FileListRunParts(pairs, MergePair<K, Less>, &job);
    int merged[5];
    for (int p = 0; p < pairs; p++) merged[p] = job.bounds[2 * p];
    merged[pairs] = n;
    for (int p = 0; p <= pairs; p++) job.bounds[p] = merged[p];
    job.parts = pairs;
    std::swap(job.src, job.dst);
  }
  if (job.src != keys) std::copy(job.src, job.src + n, keys);
  FileListBigFree(room, (size_t)n * sizeof(K));
  return true;
}
