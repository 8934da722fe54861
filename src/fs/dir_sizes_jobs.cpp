// The size-job table: one job per root folder, oldest first, found by root or by the longest
// root that covers a folder. Keep and start seed jobs and queue them for the "DirSizes" worker;
// the table keeps at most 4 queued jobs (the newest) and at most 64 jobs in all. Every function
// takes gSizeMutex, except the ones the header lists for callers that hold it.
#include "base/str_util.h"
#include "fs/dir_sizes_internal.h"
#include "fs/remote_path.h"

// Made once and never destroyed: the detached worker may still wait on them while the process
// exits.
base::Mutex& gSizeMutex = *new base::Mutex();
ConditionVariable& gSizeWake = *new ConditionVariable();
base::Vec<SizeJob*>& gSizeJobs = *new base::Vec<SizeJob*>();
bool gSizeThreadStarted = false;

namespace {

constexpr int kMaxQueuedJobs = 4;
constexpr int kMaxJobs = 64;

void JobClear(SizeJob* job) {
  DirSizeAccFree(job->acc);
  DirSizeAccFree(job->known);
  str::Free(job->pending);
  job->acc = job->known = nullptr;
  job->pending = base::Str();
}

// A job in queued, running, done or too big: its result is on the way or final.
bool Settled(const SizeJob* job) {
  return SizeJobBusy(job) || job->state == SizeJobDone || job->state == SizeJobTooBig;
}

SizeJob* JobNew(base::Str root) {
  auto* job = (SizeJob*)calloc(1, sizeof(SizeJob));
  if (!job) return nullptr;
  job->root = str::Dup(root);
  if (!job->root.s || !gSizeJobs.Append(job)) {
    str::Free(job->root);
    free(job);
    return nullptr;
  }
  return job;
}

// Moves job to the end of the table (the newest); false when it is not in the table.
bool JobMoveToEnd(SizeJob* job) {
  int at = SizeJobIndexOf(job);
  if (at < 0) return false;
  gSizeJobs.RemoveAt(at);
  gSizeJobs.Append(job);  // the slot just freed: cannot fail
  return true;
}

// The job a listing or a full scan of root may seed, moved to the end of the table or made
// there; null for an empty root, for a job whose result is on the way or final, and when no
// job can be made.
SizeJob* JobToSeed(base::Str root) {
  root = SizeJobRootTemp(root);
  if (root.len <= 0) return nullptr;
  SizeJob* job = SizeJobOf(root);
  if (!job) return JobNew(root);
  if (Settled(job)) return nullptr;
  JobMoveToEnd(job);
  return job;
}

void Trim() {
  int queued = 0;
  for (int i = gSizeJobs.Size() - 1; i >= 0; i--) {
    if (gSizeJobs[i]->state != SizeJobQueued) continue;
    if (++queued > kMaxQueuedJobs) SizeJobDeleteAt(i);
  }
  for (int i = 0; i < gSizeJobs.Size() && gSizeJobs.Size() > kMaxJobs;) {
    if (SizeJobBusy(gSizeJobs[i])) {
      i++;
      continue;
    }
    SizeJobDeleteAt(i);
  }
}

bool RootBelow(base::Str root, base::Str parent) { return root.len > parent.len && str::StartsWith(root, parent); }

}  // namespace

// --- Table ---

base::Str SizeJobRootTemp(base::Str root) {
  while (root.len > 0 && root.s[root.len - 1] == '/') root.len--;
  if (root.len == 0) return base::Str();
  return str::JoinTemp(root, "/", "");
}

base::Str SizeJobRelTemp(const SizeJob* job, base::Str folder) {
  base::Str full = SizeJobRootTemp(folder);
  if (full.len <= job->root.len) return base::Str("");
  return base::Str(full.s + job->root.len, full.len - job->root.len - 1);
}

int SizeJobIndexOf(SizeJob* job) {
  for (int i = 0; i < gSizeJobs.Size(); i++) {
    if (gSizeJobs[i] == job) return i;
  }
  return -1;
}

void SizeJobDeleteAt(int index) {
  SizeJob* job = gSizeJobs[index];
  gSizeJobs.RemoveAt(index);
  JobClear(job);
  str::Free(job->root);
  free(job);
}

void SizeJobDeleteBelow(SizeJob* job) {
  for (int i = gSizeJobs.Size() - 1; i >= 0; i--) {
    SizeJob* other = gSizeJobs[i];
    if (other != job && other->state != SizeJobRunning && RootBelow(other->root, job->root)) SizeJobDeleteAt(i);
  }
}

SizeJob* SizeJobOf(base::Str root) {
  root = SizeJobRootTemp(root);
  for (SizeJob* job : gSizeJobs) {
    if (str::Eq(job->root, root)) return job;
  }
  return nullptr;
}

SizeJob* SizeJobCovering(base::Str folder) {
  folder = SizeJobRootTemp(folder);
  SizeJob* best = nullptr;
  for (SizeJob* job : gSizeJobs) {
    if (!(SizeJobBusy(job) || job->state == SizeJobDone) || !str::StartsWith(folder, job->root)) continue;
    if (!best || job->root.len > best->root.len) best = job;
  }
  return best;
}

bool SizeJobBusy(const SizeJob* job) { return job->state == SizeJobQueued || job->state == SizeJobRunning; }

void SizeJobQueue(SizeJob* job) {
  if (!JobMoveToEnd(job)) return;
  job->state = SizeJobQueued;
  DirSizesWakeWorker();
}

bool SizeJobRescan(SizeJob* job) {
  if (job->state != SizeJobDone || !job->scan) return false;
  DirSizeAccFree(job->known);
  job->known = job->acc;
  job->acc = DirSizeAccNew();
  str::Free(job->pending);
  job->pending = base::Str();
  SizeJobQueue(job);
  Trim();
  return true;
}

const DirSizeAcc* SizeJobSource(const SizeJob* job) { return job->state == SizeJobDone ? job->acc : job->known; }

// --- Job calls ---

bool DirSizesWanted(base::Str root) {
  DirSizesLock lock;
  if (SizeJob* job = SizeJobOf(root)) {
    return job->state == SizeJobIdle || job->state == SizeJobWaiting || job->state == SizeJobFailed;
  }
  return !SizeJobCovering(root);
}

void DirSizesKeep(base::Str root, DirSizeAcc* acc, base::Str pending, DirSizeScan scan, bool wait) {
  DirSizesLock lock;
  SizeJob* job = JobToSeed(root);
  if (!job) {
    DirSizeAccFree(acc);
    return;
  }
  DirSizeAccFree(job->acc);
  str::Free(job->pending);
  job->acc = acc;
  job->pending = base::Str();
  job->scan = scan;
  if (pending.len <= 0) {
    DirSizeAccFinish(acc);
    job->state = SizeJobDone;
    SizeJobDeleteBelow(job);
  } else {
    job->pending = str::Dup(pending);
    job->state = wait ? SizeJobWaiting : SizeJobQueued;
    if (!wait) DirSizesWakeWorker();
  }
  Trim();
}

void DirSizesStart(base::Str root, DirSizeAcc* known, DirSizeScan scan) {
  DirSizesLock lock;
  SizeJob* job = JobToSeed(root);
  if (!job) {
    DirSizeAccFree(known);
    return;
  }
  JobClear(job);
  job->known = known;
  job->acc = DirSizeAccNew();
  job->scan = scan;
  job->state = SizeJobQueued;
  DirSizesWakeWorker();
  Trim();
}

void DirSizesSetKnown(base::Str root, DirSizeAcc* acc) {
  DirSizesLock lock;
  SizeJob* job = SizeJobOf(root);
  if (!job || job->state != SizeJobRunning) {
    DirSizeAccFree(acc);
    return;
  }
  DirSizeAccFree(job->known);
  job->known = acc;
}

bool DirSizesTooBig(base::Str root) {
  DirSizesLock lock;
  SizeJob* job = SizeJobOf(root);
  return job && job->state == SizeJobTooBig;
}

void DirSizesForget(base::Str path) {
  if (!RemoteIsPath(path)) return;
  DirSizesLock lock;
  SizeJob* job = SizeJobOf(path);
  if (job && job->state == SizeJobRunning) {
    job->forget = true;
  } else if (job) {
    JobClear(job);
    job->state = SizeJobIdle;
  } else if ((job = JobNew(SizeJobRootTemp(path)))) {
    job->state = SizeJobIdle;
  }
  Trim();
}
