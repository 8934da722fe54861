// The remembered look-up way per file system: a small table of devices, guarded by one lock
// (it is read once per large listing, never per entry). A process that lists more file systems
// than the table holds measures the oldest one again when it comes back.
#include "fs/local/list_look_up.h"

#include <time.h>

#include <atomic>

#include "vorn/base/platform.h"

namespace {

// File systems a process lists large folders on: a few disks, a few removable drives, tmpfs.
constexpr int kRemembered = 32;
// The ring is chosen only when it takes at most this share of the calls' time per entry: within
// that the two measures do not tell the ways apart on a busy machine, and the calls take no
// kernel workers of their own.
constexpr double kRingWinsBelow = 0.9;

struct Remembered {
  u64 dev;
  ListLookUpPath path;
};

base::Mutex gLock;
Remembered gTable[kRemembered];
int gUsed = 0;
int gNextReplaced = 0;
std::atomic<u8> gForced{kLookUpUnknown};
std::atomic<ListLookUpMeasure> gMeasure{nullptr};
std::atomic<u64> gChoicesMade{0};

u64 Measured(ListLookUpPath path, u64 entries, u64 nanos) {
  ListLookUpMeasure fn = gMeasure.load(std::memory_order_relaxed);
  return fn ? fn(path, entries, nanos) : nanos;
}

}  // namespace

ListLookUpPath ListLookUpPathFor(u64 dev, bool devKnown) {
  ListLookUpPath forced = (ListLookUpPath)gForced.load(std::memory_order_relaxed);
  if (forced != kLookUpUnknown) return forced;
  if (!devKnown) return kLookUpRing;
  ListLookUpPath path = kLookUpUnknown;
  gLock.Lock();
  for (int i = 0; i < gUsed; i++) {
    if (gTable[i].dev == dev) path = gTable[i].path;
  }
  gLock.Unlock();
  return path;
}

void ListLookUpRemember(u64 dev, ListLookUpPath path) {
  if (path == kLookUpUnknown) return;
  gLock.Lock();
  int at = -1;
  for (int i = 0; i < gUsed && at < 0; i++) {
    if (gTable[i].dev == dev) at = i;
  }
  if (at < 0 && gUsed < kRemembered) at = gUsed++;
  if (at < 0) {
    at = gNextReplaced;
    gNextReplaced = (gNextReplaced + 1) % kRemembered;
  }
  gTable[at] = Remembered{dev, path};
  gLock.Unlock();
  gChoicesMade.fetch_add(1, std::memory_order_relaxed);
}

ListLookUpPath ListLookUpDecide(u64 ringEntries, u64 ringNanos, u64 callEntries, u64 callNanos) {
  if (ringEntries == 0 || callEntries == 0) return kLookUpUnknown;
  double ring = (double)Measured(kLookUpRing, ringEntries, ringNanos) / (double)ringEntries;
  double call = (double)Measured(kLookUpByCall, callEntries, callNanos) / (double)callEntries;
  return ring <= kRingWinsBelow * call ? kLookUpRing : kLookUpByCall;
}

u64 ListLookUpNowNanos() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (u64)t.tv_sec * 1000000000ull + (u64)t.tv_nsec;
}

ListLookUpPath ListLookUpForce(ListLookUpPath path) { return (ListLookUpPath)gForced.exchange(path); }

void ListLookUpForget() {
  gLock.Lock();
  gUsed = 0;
  gNextReplaced = 0;
  gLock.Unlock();
}

ListLookUpMeasure ListLookUpSetMeasure(ListLookUpMeasure fn) { return gMeasure.exchange(fn); }

u64 ListLookUpChoicesMade() { return gChoicesMade.load(std::memory_order_relaxed); }
