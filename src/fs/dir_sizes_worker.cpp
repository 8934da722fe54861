// The "DirSizes" thread: started once, detached, alive for the rest of the process. It takes
// the newest queued job, so the folder the user looks at now is sized before older requests,
// and runs the store's scan with gSizeMutex released: while the scan runs, the job's
// accumulator belongs to the scan alone and others see only the job's known sizes.
#include "base/str_util.h"
#include "fs/dir_sizes_internal.h"
#include "vorn/base/arena.h"

namespace {

SizeJob* NewestQueued() {
  for (int i = gSizeJobs.Size() - 1; i >= 0; i--) {
    if (gSizeJobs[i]->state == SizeJobQueued) return gSizeJobs[i];
  }
  return nullptr;
}

// Stores the scan's answer in its job (running jobs are never deleted, so job is still there).
void FinishJob(SizeJob* job, DirSizeAcc* result, int answer) {
  DirSizeAccFree(job->known);
  job->known = nullptr;
  if (job->forget) {
    job->forget = false;
    DirSizeAccFree(result);
    job->state = SizeJobIdle;
    return;
  }
  job->acc = result;
  job->state = answer == 0 ? SizeJobDone : (answer == 2 ? SizeJobTooBig : SizeJobFailed);
  if (job->state == SizeJobDone) SizeJobDeleteBelow(job);
}

void RunOneJob() {
  gSizeMutex.Lock();
  SizeJob* job;
  while (!(job = NewestQueued())) gSizeWake.Wait(&gSizeMutex);
  job->state = SizeJobRunning;
  DirSizeAcc* acc = job->acc;
  base::Str pending = job->pending;
  job->acc = nullptr;
  job->pending = base::Str();
  base::Str root = str::Dup(job->root);
  DirSizeScan scan = job->scan;
  gSizeMutex.Unlock();

  int answer = scan && acc && root.s ? scan(root, acc, pending) : 1;
  str::Free(root);
  str::Free(pending);
  if (answer == 0) {
    DirSizeAccFinish(acc);
  } else {
    DirSizeAccFree(acc);
    acc = nullptr;
  }

  gSizeMutex.Lock();
  FinishJob(job, acc, answer);
  gSizeMutex.Unlock();
  base::ResetTempArena();
}

void WorkerMain() {
  for (;;) RunOneJob();
}

}  // namespace

void DirSizesWakeWorker() {
  if (!gSizeThreadStarted) {
    ThreadHandlePosix* thread = StartThread(base::MakeFunc0(WorkerMain), "DirSizes");
    gSizeThreadStarted = SafeCloseThreadHandle(&thread);
  }
  gSizeWake.Signal();
}
