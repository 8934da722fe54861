// The sampling thread behind a live place (processes, connections): it starts on the first want,
// takes a snapshot at the interval last asked for and hands it over behind a generation counter,
// and goes to sleep when nobody has wanted it for a while, so a closed place costs nothing.
//
//   PlaceSampler<Snap>* s = new PlaceSampler<Snap>(&Sample, nullptr, "mvx.name");
//   s->Want(1000); ... if (s->Generation() != seen) s->Read([](const Snap& snap) { ... });
#pragma once

#include <utility>

#include "base/threads.h"
#include "vorn/base/exec.h"
#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

template <typename Snapshot>
class PlaceSampler {
 public:
  // sample runs on the thread without the lock; idle (may be null) runs on it under the lock each
  // time it finds itself unwanted, for thread-owned state that a gap in sampling makes stale.
  // Objects of this class are made once and never destroyed: the thread may still wait on the
  // condition variable while the program's statics go away.
  PlaceSampler(Snapshot (*sample)(), void (*idle)(), const char* name) : sample_(sample), idle_(idle), name_(name) {}
  PlaceSampler(const PlaceSampler&) = delete;
  PlaceSampler& operator=(const PlaceSampler&) = delete;

  // Asks for samples every intervalMs (at least 100 ms); starts the thread, or wakes a sleeping one.
  void Want(int intervalMs) {
    mutex_.Lock();
    u64 now = vorn::ClockMonotonicNs();
    bool wasIdle = now - lastWantNs_ > kWantLapseNs;
    intervalMs_ = intervalMs < 100 ? 100 : intervalMs;
    lastWantNs_ = now;
    if (!thread_ && !stop_) {
      thread_ = StartThread(base::MakeFunc0(&PlaceSampler::Main, this), base::Str(name_));
    } else if (wasIdle) {
      wake_.Signal();
    }
    mutex_.Unlock();
  }

  // Moves by one with every snapshot handed over.
  u64 Generation() {
    mutex_.Lock();
    u64 generation = generation_;
    mutex_.Unlock();
    return generation;
  }

  // Runs read(const Snapshot&) on the latest snapshot under the lock.
  template <typename F>
  void Read(F&& read) {
    mutex_.Lock();
    read(static_cast<const Snapshot&>(latest_));
    mutex_.Unlock();
  }

  // Stops and joins the thread and forgets the snapshot; a later want starts a new thread.
  void Shutdown() {
    mutex_.Lock();
    ThreadHandlePosix* thread = thread_;
    thread_ = nullptr;
    stop_ = true;
    wake_.Signal();
    mutex_.Unlock();
    JoinThread(&thread);
    mutex_.Lock();
    stop_ = false;
    lastWantNs_ = 0;
    latest_ = Snapshot{};
    mutex_.Unlock();
  }

 private:
  // A sampler that nobody asked for in this long goes to sleep.
  static constexpr u64 kWantLapseNs = 5000000000ull;
  static constexpr int kIdleCheckMs = 1000;

  static void Main(PlaceSampler* self) { self->Run(); }

  void Run() {
    mutex_.Lock();
    while (!stop_) {
      if (vorn::ClockMonotonicNs() - lastWantNs_ > kWantLapseNs) {
        if (idle_) idle_();
        wake_.Wait(&mutex_, kIdleCheckMs);
        continue;
      }
      int interval = intervalMs_;
      mutex_.Unlock();
      Snapshot snap = sample_();
      mutex_.Lock();
      latest_ = std::move(snap);
      generation_++;
      if (!stop_) wake_.Wait(&mutex_, interval);
    }
    mutex_.Unlock();
  }

  Snapshot (*sample_)();
  void (*idle_)();
  const char* name_;
  base::Mutex mutex_;
  base::CondVar wake_;
  ThreadHandlePosix* thread_ = nullptr;  // under the mutex, as is everything below
  bool stop_ = false;
  int intervalMs_ = 1000;
  u64 lastWantNs_ = 0;
  u64 generation_ = 0;
  Snapshot latest_;
};
