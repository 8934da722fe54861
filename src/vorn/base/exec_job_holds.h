#pragma once
// A pool job's record shared by its two holders: the pool, until the job's done or discard has
// run, and the main-thread owner that spawned it, until it takes the result or goes. Each holder
// lets go exactly once and the last one frees the record, so the record outlives neither, in
// whichever order completion, cancellation, the pool's shutdown (which discards queued jobs) and
// the owner's drop come. The count is atomic because a discard may run on any thread.
//
//   spawn (holds: 2) ── done: owner takes the result, JobLetGo (owner's hold), JobLetGo (pool's)
//                    ├─ discard (cancel, shutdown, undeliverable): JobLetGo (pool's)
//                    └─ owner goes first: JobAbandon ── cancel if queued ── JobLetGo (owner's)
//
// A record type names its holders `JobHolds holds` and its back pointer to the owner `owner`
// (main thread only; null once the owner let go).

#include <atomic>

#include "vorn/base/exec.h"

namespace vorn {

struct JobHolds {
  std::atomic<int> left{2};
};

// One holder lets go; the last frees the record.
template <typename Record>
void JobLetGo(Record* record) {
  if (record->holds.left.fetch_sub(1, std::memory_order_acq_rel) == 1) delete record;
}

// The owner goes while the job `id` may still be queued, running or done-but-undelivered: its back
// pointer is cleared (a later done touches no owner), a queued job is removed (its discard lets the
// pool's hold go here), and the owner's hold goes.
template <typename Record>
void JobAbandon(Record* record, int id) {
  record->owner = nullptr;
  ExecCancel(id);
  JobLetGo(record);
}

}  // namespace vorn
