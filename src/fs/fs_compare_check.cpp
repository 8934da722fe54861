// The comparison's self-check: two 5 MiB pattern buffers read through TestCompareReaders, one
// expectation per shape of input (equal, early, block-edge and late differences, short sides,
// short reads, empty and tiny sources, a failing side, a stopping progress callback). No
// operation of the system runs it; it answers false and logs the first expectation that fails.
#include <stdlib.h>

#include "fs/fs_factory.h"
#include "vorn/base/fmt.h"

namespace {

constexpr u64 kPatternSize = 5242880;  // 5 MiB

// The readers keep their position and counters, so each run needs a fresh Pair.
struct Pair {
  TestCompareReader a, b;
  u64 diff = 0;
  int result = 0;
};

u8* PatternNew() {
  u8* p = (u8*)malloc(kPatternSize);
  if (!p) return nullptr;
  // The i >> 8 term shifts every 256-byte block, since 31 * i alone repeats after 256 bytes: p[0]
  // is 0 but p[256] is 1. A comparison of misaligned blocks would then show up.
  for (u64 i = 0; i < kPatternSize; i++) p[i] = (u8)((i >> 8) + 31 * i);
  return p;
}

void Setup(Pair& p, const u8* da, u64 na, const u8* db, u64 nb) {
  p.a.data = da;
  p.a.size = na;
  p.b.data = db;
  p.b.size = nb;
}

// Shared by all runs, so it has to be set to 0 before each run that uses StopOnSecondCall.
int gProgressCalls = 0;
bool StopOnSecondCall(u64, void*) { return ++gProgressCalls < 2; }

void Run(Pair& p, FSProgressFn progress = nullptr) {
  char err[128];
  p.result = FsxCompareReaders(&p.a, &p.b, &p.diff, err, sizeof err, progress, nullptr);
}

const char* CheckEqualAndEarly(const u8* x, u8* y) {
  Pair eq;
  Setup(eq, x, kPatternSize, y, kPatternSize);
  Run(eq);
  if (eq.result != 1 || eq.a.delivered != kPatternSize || eq.b.delivered != kPatternSize) return "equal data";
  // Six reads from 16 KiB to 512 KiB cover 1008 KiB, four of 1 MiB follow, then 16 KiB and the
  // empty read at the end: 12 reads in all.
  if (eq.a.largestRequest != 1048576 || eq.a.reads >= 15) return "equal data: request growth";
  y[100] ^= 1;
  Pair early;
  Setup(early, x, kPatternSize, y, kPatternSize);
  Run(early);
  // The same XOR restores the byte before any return, so the next run starts from equal buffers
  // again.
  y[100] ^= 1;
  if (early.result != 0 || early.diff != 100) return "difference at 100";
  if (early.a.reads != 1 || early.b.reads != 1 || early.a.largestRequest != 16384) return "difference at 100: reads";
  y[16384] ^= 1;
  Pair edge;
  Setup(edge, x, kPatternSize, y, kPatternSize);
  Run(edge);
  y[16384] ^= 1;
  if (edge.result != 0 || edge.diff != 16384) return "difference at 16384";
  // The second read doubles to 32768 bytes, and 16384 + 32768 = 49152.
  if (edge.a.reads != 2 || edge.a.delivered != 49152) return "difference at 16384: reads";
  y[kPatternSize - 7] ^= 1;
  Pair late;
  Setup(late, x, kPatternSize, y, kPatternSize);
  Run(late);
  y[kPatternSize - 7] ^= 1;
  if (late.result != 0 || late.diff != kPatternSize - 7) return "difference seven bytes before the end";
  return nullptr;
}

const char* CheckShortSides(const u8* x, u8* y) {
  Pair shortB;
  Setup(shortB, x, kPatternSize, y, 1000);
  Run(shortB);
  // The first side still holds uncompared bytes when the second ends, so the offset reached, 1000,
  // is reported as the difference.
  if (shortB.result != 0 || shortB.diff != 1000) return "second side 1000 bytes";
  Pair shortA;
  Setup(shortA, x, 16384, y, kPatternSize);
  Run(shortA);
  if (shortA.result != 0 || shortA.diff != 16384) return "first side 16384 bytes";
  Pair chunked;
  Setup(chunked, x, kPatternSize, y, kPatternSize);
  chunked.b.chunk = 1000;
  Run(chunked);
  // A read of 1000 bytes never fills its request, so this side stays at 16384 while the other
  // grows on its own.
  if (chunked.result != 1 || chunked.b.largestRequest != 16384 || chunked.a.largestRequest > 1048576)
    return "second side 1000 bytes per read";
  y[kPatternSize / 2] ^= 1;
  Pair chunkedDiff;
  Setup(chunkedDiff, x, kPatternSize, y, kPatternSize);
  // 777 does not divide the offset 2621440: the flipped byte lies 619 bytes into a read, which
  // tests the offset sum across uneven chunks.
  chunkedDiff.b.chunk = 777;
  Run(chunkedDiff);
  y[kPatternSize / 2] ^= 1;
  if (chunkedDiff.result != 0 || chunkedDiff.diff != kPatternSize / 2) return "difference at half, 777 per read";
  return nullptr;
}

const char* CheckSmallAndFailing(const u8* x, const u8* y) {
  Pair empty;
  Setup(empty, x, 0, y, 0);
  Run(empty);
  if (empty.result != 1 || empty.a.reads != 1) return "two empty sources";
  Pair tiny;
  Setup(tiny, x, 22, y, 22);
  Run(tiny);
  // The first read delivers 22 bytes and the second finds the end; a short read alone does not
  // count as the end.
  if (tiny.result != 1 || tiny.a.largestRequest != 16384 || tiny.a.reads != 2) return "two 22-byte sources";
  Pair failing;
  Setup(failing, x, kPatternSize, y, kPatternSize);
  // The first block is delivered whole, and the second read fails because the position has reached
  // 16384.
  failing.b.failAt = 16384;
  Run(failing);
  if (failing.result != -1) return "second side failing at 16384";
  Pair stopped;
  Setup(stopped, x, kPatternSize, y, kPatternSize);
  gProgressCalls = 0;
  Run(stopped, StopOnSecondCall);
  // Progress runs once per equal stretch, so the second call comes after the second read, and its
  // false turns into -1.
  if (stopped.result != -1 || stopped.a.reads != 2) return "progress stopping on its second call";
  return nullptr;
}

}  // namespace

bool TestFsxCompare() {
  u8* x = PatternNew();
  u8* y = PatternNew();
  // The checks run in turn on the same two buffers and stop at the first failure; a failed
  // allocation counts as one, and free accepts the null pointer.
  const char* failed = (!x || !y) ? "allocating the patterns" : CheckEqualAndEarly(x, y);
  if (!failed) failed = CheckShortSides(x, y);
  if (!failed) failed = CheckSmallAndFailing(x, y);
  free(x);
  free(y);
  if (failed) base::logf("TestFsxCompare failed: %s", failed);
  return !failed;
}
