// The localStorage write cycle: one write per store in flight on the worker pool, completed on
// the main thread, where the released flush waiters are answered and the next write starts.
// The job holds a reference to the stores, so releasing them while a write runs is safe.
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/storage.h"

namespace vorn::shell {

namespace {

struct StorageJob {
  StorageHolder* holder;
  StorageWrite write;
  bool ok;
  base::Str message;  // heap
};

void FreeJob(StorageJob* job) {
  job->write.Free();
  base::StrFree(job->message);
  StorageHolderRelease(job->holder);
  delete job;
}

void AnswerWaiters(base::Vec<StorageWaiter*>* ready, bool ok, base::Str message) {
  for (StorageWaiter* w : *ready) {
    w->callback.Call(StorageOutcome{ok, message});
    delete w;
  }
  ready->Free();
}

// Ends an attempt that never reached the disk: the waiters up to its generation hear why.
void AbortAndAnswer(Storage* store, u64 generation, base::Str message) {
  base::Vec<StorageWaiter*> ready;
  store->AbortWrite(generation, &ready);
  AnswerWaiters(&ready, false, message);
  base::logf("vorn-shell: %s", message);
}

void StorageJobWork(StorageJob* job) { job->ok = StoragePersist(job->write, &job->message); }

void StorageWriteDone(StorageJob* job) {
  Storage* store = &job->holder->local;
  base::Vec<StorageWaiter*> ready;
  store->FinishWrite(job->write.generation, job->ok, &ready);
  AnswerWaiters(&ready, job->ok, job->message);
  if (!job->ok) base::logf("vorn-shell: %s", job->message);
  DriveStorage(job->holder);
  FreeJob(job);
}

}  // namespace

StorageHolder* StorageHolderNew() { return new (std::nothrow) StorageHolder(); }

void StorageHolderRetain(StorageHolder* holder) {
  if (holder) holder->refs.fetch_add(1, std::memory_order_relaxed);
}

void StorageHolderRelease(StorageHolder* holder) {
  if (holder && holder->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete holder;
}

void DriveStorage(StorageHolder* holder) {
  if (!holder) return;
  Storage* store = &holder->local;
  StorageWrite write{};
  base::Str error;
  if (!store->BeginWrite(&write, &error)) {
    AbortAndAnswer(store, write.generation ? write.generation : store->generation, error);
    write.Free();
    base::StrFree(error);
    return;
  }
  if (write.generation == 0) return;
  StorageJob* job = new (std::nothrow) StorageJob{holder, write, false, base::Str()};
  int id = 0;
  if (job) {
    StorageHolderRetain(holder);
    id = ExecSpawn(base::MakeFunc0(StorageJobWork, job), base::MakeFunc0(StorageWriteDone, job),
                   base::MakeFunc0(FreeJob, job));
  }
  if (id != 0) return;
  u64 g = write.generation;
  if (job) {
    FreeJob(job);
  } else {
    write.Free();
  }
  AbortAndAnswer(store, g, "the localStorage write could not be scheduled");
}

}  // namespace vorn::shell
