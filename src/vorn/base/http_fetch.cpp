// The URL-keyed fetch cache behind images given by http(s) URLs: 24 slots reused round robin, at
// most 4 fetches running on the worker pool. gFetchLock guards every slot and counter and is never
// held while sending, spawning or cancelling. A slot's generation grows whenever it is emptied, so
// a late writer can tell that the slot was reused; a cleared running fetch throws its result away.
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/exec.h"
#include "vorn/base/http.h"
#include "vorn/base/platform.h"

namespace vorn {

struct FetchJob {
  int slot;
  base::Func0 onDone;
  base::Str url;
};

struct FetchSlot {
  char* url;
  int urlLen;
  u8 state;  // HttpFetchState
  u8* data;
  int length;
  FetchJob* job;
  int jobId;
  u8 dropped;
  int generation;
};

namespace {

base::Mutex gFetchLock;
FetchSlot gFetch[kFetchSlots];
int gFetchNext = 0;
int gFetchPending = 0;
bool gHttpEnabled = true;
base::Func0 gOnFetchDone;

void SlotDrop(FetchSlot* s) {
  std::free(s->data);
  std::free(s->url);
  int generation = s->generation + 1;
  *s = FetchSlot{};
  s->generation = generation;
}

bool SlotHolds(const FetchSlot& s, base::Str url) {
  return s.state != kHttpFetchNone && !s.dropped && s.urlLen == url.len &&
         std::memcmp(s.url, url.s, (size_t)url.len) == 0;
}

void FetchJobFree(FetchJob* job) {
  base::StrFree(job->url);
  delete job;
}

// The next slot round robin that is not pending; -1 when all are.
int NextFreeSlotLocked() {
  for (int tries = 0; tries < kFetchSlots; tries++) {
    int i = gFetchNext;
    gFetchNext = (gFetchNext + 1) % kFetchSlots;
    if (gFetch[i].state != kHttpFetchPending) return i;
  }
  return -1;
}

void FetchWorker(FetchJob* job) {
  HttpRsp rsp;
  bool ok = HttpGet(job->url, &rsp) && rsp.status >= 200 && rsp.status <= 299 && rsp.body.len > 0;
  gFetchLock.Lock();
  FetchSlot& s = gFetch[job->slot];
  bool dropped = s.dropped != 0;
  if (s.job == job) {
    if (dropped) {
      SlotDrop(&s);
    } else if (ok) {
      s.length = rsp.body.len;
      s.data = rsp.body.Take();
      s.state = kHttpFetchReady;
    } else {
      s.state = kHttpFetchFailed;
    }
    s.job = nullptr;
    s.jobId = 0;
  }
  gFetchPending--;
  gFetchLock.Unlock();
  HttpRspFree(&rsp);
  if (!dropped && job->onDone.IsSet()) PostMainTask(MainTask{job->onDone, {}});
}

// The pool calls exactly one of these after the work (or instead of it), so the job is freed
// there: a job that never ran (cancelled, or dropped by a stopping pool) still holds its slot,
// which is uncounted and emptied.
void FetchDiscard(FetchJob* job) {
  gFetchLock.Lock();
  FetchSlot& s = gFetch[job->slot];
  if (s.job == job) {
    SlotDrop(&s);
    gFetchPending--;
  }
  gFetchLock.Unlock();
  FetchJobFree(job);
}

// Claims a slot for url and makes its job; null when no slot is free or memory is short.
FetchJob* StartSlotLocked(base::Str url, int* generation) {
  int i = NextFreeSlotLocked();
  if (i < 0) return nullptr;
  FetchSlot& s = gFetch[i];
  SlotDrop(&s);
  auto* job = new (std::nothrow) FetchJob{i, gOnFetchDone, base::StrDup(url)};
  base::Str copy = base::StrDup(url);
  if (!job || !job->url.s || !copy.s) {
    if (job) FetchJobFree(job);
    base::StrFree(copy);
    return nullptr;
  }
  s.url = copy.s;
  s.urlLen = copy.len;
  s.state = kHttpFetchPending;
  s.job = job;
  gFetchPending++;
  *generation = s.generation;
  return job;
}

// The job may already be finished and freed when ExecSpawn returns (a pool without threads runs
// it and its completion at once), so only its slot index and the generation identify it then.
void LaunchFetch(FetchJob* job, int generation) {
  int slot = job->slot;
  int id = ExecSpawn(base::MakeFunc0(FetchWorker, job), base::MakeFunc0(FetchJobFree, job),
                     base::MakeFunc0(FetchDiscard, job));
  gFetchLock.Lock();
  FetchSlot& s = gFetch[slot];
  bool ours = s.generation == generation && s.job == job;
  if (id != 0 && ours && s.state == kHttpFetchPending) s.jobId = id;
  if (id == 0 && ours) {
    SlotDrop(&s);
    gFetchPending--;
  }
  gFetchLock.Unlock();
  if (id == 0) FetchJobFree(job);
}

}  // namespace

int HttpFetch(base::Str url, const u8** bytes, int* length) {
  if (bytes) *bytes = nullptr;
  if (length) *length = 0;
  if (!HttpUrlIsRemote(url)) return kHttpFetchFailed;
  gFetchLock.Lock();
  for (FetchSlot& s : gFetch) {
    if (!SlotHolds(s, url)) continue;
    int state = s.state;
    if (state == kHttpFetchReady) {
      if (bytes) *bytes = s.data;
      if (length) *length = s.length;
    }
    gFetchLock.Unlock();
    return state;
  }
  FetchJob* job = nullptr;
  int generation = 0;
  if (gHttpEnabled && gFetchPending < kFetchMaxPending) job = StartSlotLocked(url, &generation);
  gFetchLock.Unlock();
  if (!job) return kHttpFetchNone;
  LaunchFetch(job, generation);
  return kHttpFetchPending;
}

void HttpFetchDrop(base::Str url) {
  gFetchLock.Lock();
  for (FetchSlot& s : gFetch) {
    if ((s.state == kHttpFetchReady || s.state == kHttpFetchFailed) && SlotHolds(s, url)) {
      SlotDrop(&s);
      break;
    }
  }
  gFetchLock.Unlock();
}

void HttpFetchClear() {
  int queued[kFetchSlots];
  int count = 0;
  gFetchLock.Lock();
  for (FetchSlot& s : gFetch) {
    if (s.state == kHttpFetchPending) {
      s.dropped = 1;
      if (s.jobId != 0) queued[count++] = s.jobId;
    } else {
      SlotDrop(&s);
    }
  }
  gFetchNext = 0;
  gFetchLock.Unlock();
  // A job that has not started is removed here and its discard empties its slot; a running one
  // keeps its dropped mark until its worker empties the slot.
  for (int i = 0; i < count; i++) ExecCancel(queued[i]);
}

int HttpFetchPending() {
  gFetchLock.Lock();
  int n = gFetchPending;
  gFetchLock.Unlock();
  return n;
}

void HttpSetEnabled(bool enabled) {
  gFetchLock.Lock();
  gHttpEnabled = enabled;
  gFetchLock.Unlock();
}

bool HttpEnabled() {
  gFetchLock.Lock();
  bool on = gHttpEnabled;
  gFetchLock.Unlock();
  return on;
}

void HttpSetOnFetchDone(base::Func0 fn) { gOnFetchDone = fn; }

}  // namespace vorn
