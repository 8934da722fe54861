// The download cache's jobs: files of online stores and archive members that a window opens for
// viewing are copied into the cache by a "RemoteFetch" thread per job, which the window's timer
// takes back once done. gFetchMutex guards the job list and every job's error and done fields; a
// thread touches its job's other fields only before publishing it as done. The first thread of a
// run prunes cache folders older than 30 days, never following a symbolic link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <new>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "fs/archive/archive_path.h"
#include "fs/fs_factory.h"
#include "fs/remote/remote_fetch.h"
#include "fs/remote_path.h"
#include "vorn/base/fmt.h"
#include "vorn/base/platform.h"
#include "vorn/base/random.h"
#include "vorn/base/vec.h"

struct FetchJob {
  base::Str path;
  base::Str localPath;  // for an extraction, filled in by the thread
  base::Str error;      // empty on success
  void* owner;
  bool hex;
  RemoteStageAction action;
  bool done;
};

namespace {

constexpr i64 kPruneAgeSeconds = 30 * 24 * 3600;
constexpr int kCopyErrorLen = 256;

base::Mutex gFetchMutex;
base::Vec<FetchJob*> gFetchJobs;
base::Mutex gFetchPruneMutex;
bool gFetchPruned = false;

bool HasAction(const RemoteStageAction& a) { return a.fn != nullptr; }

void FetchJobFree(FetchJob* job) {
  base::StrFree(job->path);
  base::StrFree(job->localPath);
  base::StrFree(job->error);
  delete job;
}

// A job without action for a path already queued without one is not added (null); the list takes
// ownership of path and localPath (heap strings) when the job is added.
FetchJob* FetchJobAddLocked(base::Str path, base::Str localPath, void* owner, bool hex, RemoteStageAction action) {
  if (!HasAction(action)) {
    for (FetchJob* j : gFetchJobs) {
      if (!HasAction(j->action) && FSPathTextEq(j->path, path)) return nullptr;
    }
  }
  auto* job = new (std::nothrow) FetchJob{base::StrDup(path), localPath, base::Str(), owner, hex, action, false};
  if (!job) return nullptr;
  if (!gFetchJobs.Append(job)) {
    job->localPath = base::Str();
    FetchJobFree(job);
    return nullptr;
  }
  return job;
}

void FinishFetchJob(FetchJob* job, base::Str error) {
  base::Str copy = base::StrDup(error);
  gFetchMutex.Lock();
  base::StrFree(job->error);
  job->error = copy;
  job->done = true;
  gFetchMutex.Unlock();
}

// --- Pruning ---

// Deletes the files of one cache folder (opened without following links) and then the folder,
// which stays when it still holds subfolders.
void PruneFolder(int cacheFd, const char* name) {
  int fd = openat(cacheFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  DIR* d = fdopendir(fd);
  if (!d) {
    close(fd);
    return;
  }
  while (dirent* e = readdir(d)) {
    struct stat st {};
    if (fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode)) continue;
    unlinkat(fd, e->d_name, 0);
  }
  closedir(d);
  unlinkat(cacheFd, name, AT_REMOVEDIR);
}

// Collects the names of the cache's subfolders last changed before the cut-off.
void AddCacheName(base::Vec<base::Str>* names, int cacheFd, const char* name, time_t cutoff) {
  struct stat st {};
  if (fstatat(cacheFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
  if (st.st_mtime >= cutoff || name[0] == '.') return;
  base::Str copy = base::StrDup(base::Str(name));
  if (copy.s && !names->Append(copy)) base::StrFree(copy);
}

void PruneCache() {
  TempArenaScope scope;
  base::Str dir = RemoteCacheDirTemp();
  int cacheFd = open(dir.s, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (cacheFd < 0) return;
  base::Vec<base::Str> names;
  if (DIR* d = fdopendir(dup(cacheFd))) {
    time_t cutoff = time(nullptr) - kPruneAgeSeconds;
    while (dirent* e = readdir(d)) AddCacheName(&names, cacheFd, e->d_name, cutoff);
    closedir(d);
  }
  for (base::Str& n : names) PruneFolder(cacheFd, n.s);
  base::StrVecFree(&names);
  close(cacheFd);
}

void PruneOncePerRun() {
  gFetchPruneMutex.Lock();
  if (!gFetchPruned) {
    gFetchPruned = true;
    PruneCache();
  }
  gFetchPruneMutex.Unlock();
}

// --- The fetch thread ---

base::Str NewOpenFolderTemp() {
  u64 r[2] = {0, 0};
  if (!vorn::shell::SecureRandom((uint8_t*)r, (int)sizeof r)) return base::Str();
  base::Str name = base::fmt("open-%016llx%016llx", (unsigned long long)r[0], (unsigned long long)r[1]);
  return path::JoinTemp(RemoteCacheDirTemp(), name);
}

void StageMember(FetchJob* job) {
  char err[kCopyErrorLen] = {};
  base::Str folder = NewOpenFolderTemp();
  int e = 0;
  if (folder.len == 0 || !dir::CreateAll(folder, &e)) {
    FinishFetchJob(job, "Could not extract the file.");
    return;
  }
  base::Str local = path::JoinTemp(folder, LocalSafeNameTemp(RemoteLastComponent(job->path)));
  if (!FsxCopyFile(job->path, local, 0, 0, nullptr, nullptr, err, (int)sizeof err)) {
    file::Delete(local);
    rmdir(folder.s);
    FinishFetchJob(job, err[0] ? base::Str(err) : base::Str("Could not extract the file."));
    return;
  }
  job->localPath = base::StrDup(local);  // published with done below
  FinishFetchJob(job, base::Str());
}

// Cached copies are the user's files: their folder is the user's alone and each copy 0600, so
// a member of a private archive or a private remote file is no more readable here than there.
void DownloadToCache(FetchJob* job) {
  char err[kCopyErrorLen] = {};
  base::Str folder = path::GetDirTemp(job->localPath);
  if (file::Exists(job->localPath)) {
    chmod(base::StrDupTemp(job->localPath).s, 0600);
    FinishFetchJob(job, base::Str());
    return;
  }
  int e = 0;
  if (folder.len > 0 && dir::CreateAll(folder, &e)) chmod(base::StrDupTemp(folder).s, 0700);
  bool ok = RemoteDownload(job->path, job->localPath, err, (int)sizeof err);
  if (ok) chmod(base::StrDupTemp(job->localPath).s, 0600);
  FinishFetchJob(job, ok ? base::Str() : err[0] ? base::Str(err) : base::Str("Could not download the file."));
}

void FetchThread(FetchJob* job) {
  TempArenaScope scope;
  PruneOncePerRun();
  if (HasAction(job->action)) StageMember(job);
  else DownloadToCache(job);
}

void StartFetchThread(FetchJob* job) {
  ThreadHandlePosix* h = StartThread(base::MakeFunc0(FetchThread, job), "RemoteFetch");
  if (!h) {
    FinishFetchJob(job, "Could not start the file worker.");
    return;
  }
  SafeCloseThreadHandle(&h);
}

// A temp copy; an absent text becomes an empty one.
base::Str JobTextTemp(base::Str s) { return base::StrDupTemp(s.s ? s : base::Str("")); }

// A window takes its own jobs, and with accept also those of owners accept answers for (the jobs
// of windows that have closed).
bool OwnerMatches(FetchJob* job, void* owner, bool (*accept)(void*)) {
  return job->owner == owner || (accept && accept(job->owner));
}

}  // namespace

bool RemoteViewStart(base::Str path, u64 size, u64 time, void* owner, bool hex) {
  if (!RemoteIsPath(path)) return false;
  base::Str local = RemoteCachePathDup(path, size, time);
  gFetchMutex.Lock();
  FetchJob* job = FetchJobAddLocked(path, local, owner, hex, RemoteStageAction{});
  gFetchMutex.Unlock();
  if (!job) {
    base::StrFree(local);
    return true;
  }
  StartFetchThread(job);
  return true;
}

bool RemoteStageArchiveFile(base::Str memberPath, void* owner, RemoteStageAction action) {
  if (!owner || !HasAction(action) || !ArchiveIsPath(memberPath) || ArchiveIsRoot(memberPath)) return false;
  gFetchMutex.Lock();
  FetchJob* job = FetchJobAddLocked(memberPath, base::Str(), owner, false, action);
  gFetchMutex.Unlock();
  if (!job) return false;
  StartFetchThread(job);
  return true;
}

bool RemoteViewTake(void* owner, bool (*accept)(void* owner), base::Str* path, base::Str* localPath, base::Str* error,
                    bool* hex, RemoteStageAction* action) {
  FetchJob* taken = nullptr;
  gFetchMutex.Lock();
  for (int i = 0; i < gFetchJobs.len; i++) {
    FetchJob* job = gFetchJobs[i];
    if (job->done && OwnerMatches(job, owner, accept)) {
      taken = job;
      gFetchJobs.RemoveAt(i);
      break;
    }
  }
  gFetchMutex.Unlock();
  if (!taken) return false;
  if (path) *path = JobTextTemp(taken->path);
  if (localPath) *localPath = JobTextTemp(taken->localPath);
  if (error) *error = JobTextTemp(taken->error);
  if (hex) *hex = taken->hex;
  if (action) *action = taken->action;
  FetchJobFree(taken);
  return true;
}

int RemoteViewPending(void* owner) {
  gFetchMutex.Lock();
  int n = 0;
  for (FetchJob* job : gFetchJobs) n += !owner || job->owner == owner;
  gFetchMutex.Unlock();
  return n;
}
