// How the duplicate finder reads files: the head hash and the byte comparison, for local files
// straight from the kernel (one open, one look, the reads, one close: a scan of many small files
// is all system calls) and for remote files through their file systems, and the readers: the scan
// thread and its helper threads, which share one batch of reads at a time.
// Invariants: a batch ends only when every reader is out of it; a reader writes only the records
// of the items it took, and the scan thread reads them after the batch.

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/threads.h"
#include "fs/archive/archive_path.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "tools/duplicates/duplicates.h"
#include "vorn/base/hash.h"

// --- One reader's buffers ---

struct DupReadBuffers {
  u8* head = nullptr;  // kDupHeadBytes
  u8* a = nullptr;     // kDupCompareChunk each
  u8* b = nullptr;
};

namespace {

DupReadBuffers* DupBuffersNew() {
  auto* b = new DupReadBuffers;
  b->head = (u8*)malloc(size_t(kDupHeadBytes));
  b->a = (u8*)malloc(size_t(kDupCompareChunk));
  b->b = (u8*)malloc(size_t(kDupCompareChunk));
  if (!b->head || !b->a || !b->b) {
    free(b->head);
    free(b->a);
    free(b->b);
    delete b;
    return nullptr;
  }
  return b;
}

void DupBuffersFree(DupReadBuffers* b) {
  if (!b) return;
  free(b->head);
  free(b->a);
  free(b->b);
  delete b;
}

// Never waits in the open, as the file systems' own reads do: a pipe swapped in for a file would
// hold the scan where no stop reaches it. O_NONBLOCK changes nothing for a regular file.
constexpr int kDupOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Reads up to want bytes, fewer only at the end or on an error (-1).
i64 DupReadFull(int fd, u8* buf, i64 want) {
  i64 got = 0;
  while (got < want) {
    ssize_t n = read(fd, buf + got, size_t(want - got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += n;
  }
  return got;
}

// The bytes to read of an open file: its size for a regular file (no read that only finds the
// end), else up to limit.
i64 DupReadLimit(const struct stat& st, i64 limit) {
  if (!S_ISREG(st.st_mode)) return limit;
  return st.st_size < limit ? i64(st.st_size) : limit;
}

DupHeadResult DupReadHeadLocal(DupFile* f, DupReadBuffers* buf) {
  // O_NOFOLLOW: a file that became a link after the listing fails with ELOOP, never read.
  int fd = open(f->path.s, kDupOpenFlags | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? kDupHeadLink : kDupHeadUnreadable;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return kDupHeadUnreadable;
  }
  i64 got = DupReadFull(fd, buf->head, DupReadLimit(st, kDupHeadBytes));
  close(fd);
  if (got < 0) return kDupHeadUnreadable;
  f->headHash = base::Fnv1a64(base::kFnv64Offset, buf->head, size_t(got));
  f->id.device = u64(i64(st.st_dev));
  f->id.second = 0;
  f->id.inode = u64(st.st_ino);
  f->id.links = u32(st.st_nlink);
  return kDupHeadOk;
}

DupHeadResult DupReadHeadRemote(DupFile* f) {
  char err[256];
  u64 hash = 0;
  if (!FsxHashHead(f->path, kDupHeadBytes, &hash, err, int(sizeof err))) return kDupHeadUnreadable;
  f->headHash = hash;
  return kDupHeadOk;
}

struct DupOpenSide {
  int fd = -1;
  struct stat st;
  ~DupOpenSide() {
    if (fd >= 0) close(fd);
  }
  bool Open(base::Str path) {
    fd = open(path.s, kDupOpenFlags);
    return fd >= 0 && fstat(fd, &st) == 0;
  }
};

int DupCompareLocal(const DupFile* a, const DupFile* b, DupReadBuffers* buf, FsProgressFn progress, void* ctx) {
  DupOpenSide sa, sb;
  if (!sa.Open(a->path) || !sb.Open(b->path)) return -1;
  bool regular = S_ISREG(sa.st.st_mode) && S_ISREG(sb.st.st_mode);
  // Two regular files of different sizes now: one of them changed since the listing.
  if (regular && sa.st.st_size != sb.st.st_size) return 0;
  i64 left = regular ? i64(sa.st.st_size) : -1;  // -1: to the end of both
  while (left != 0) {
    i64 want = left < 0 || left > kDupCompareChunk ? kDupCompareChunk : left;
    i64 na = DupReadFull(sa.fd, buf->a, want);
    i64 nb = DupReadFull(sb.fd, buf->b, want);
    if (na < 0 || nb < 0) return -1;
    if (na != nb || memcmp(buf->a, buf->b, size_t(na)) != 0) return 0;
    if (na == 0) break;  // both at their end
    if (progress && !progress(u64(na), ctx)) return -1;
    if (left > 0) left = na < want ? 0 : left - na;
  }
  return 1;
}

}  // namespace

// --- Reading ---

bool DupIsLocalFile(base::Str path) {
  return path.len > 0 && path.s[0] == '/' && !RemoteIsPath(path) && !ArchiveIsPath(path);
}

DupHeadResult DupReadHead(DupFile* f, bool local, DupReadBuffers* buf) {
  return local ? DupReadHeadLocal(f, buf) : DupReadHeadRemote(f);
}

int DupCompareContent(const DupFile* a, const DupFile* b, bool local, DupReadBuffers* buf, FsProgressFn progress,
                      void* ctx) {
  if (local) return DupCompareLocal(a, b, buf, progress, ctx);
  char err[256];
  u64 diff = 0;
  return FsxCompareFiles(a->path, b->path, &diff, err, int(sizeof err), progress, ctx);
}

// --- Readers ---

struct DupReaders {
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t wake = PTHREAD_COND_INITIALIZER;      // a batch began, or quit
  pthread_cond_t finished = PTHREAD_COND_INITIALIZER;  // a reader left a batch
  int count = 1;                                       // readers, the scan thread's included
  ThreadHandlePosix* threads[kDupMaxReaders] = {};
  DupReadBuffers* buffers[kDupMaxReaders] = {};  // [0]: the scan thread's
  // The running batch.
  DupReadFn fn = nullptr;
  void* ctx = nullptr;
  int items = 0, next = 0, inside = 0;
  u64 batch = 0;
  bool quit = false;
};

namespace {

struct DupHelperStart {
  DupReaders* readers;
  int index;
};

// Set before the readers start and read by their helpers only after: the thread's start orders it.
DupHelperStartHook gDupHelperStartHook = nullptr;

// Takes items of the running batch until none is left; the mutex is held on entry and exit.
void DupTakeItems(DupReaders* r, int index) {
  r->inside++;
  while (r->next < r->items) {
    int item = r->next++;
    DupReadFn fn = r->fn;
    void* ctx = r->ctx;
    pthread_mutex_unlock(&r->mutex);
    fn(ctx, item, r->buffers[index]);
    pthread_mutex_lock(&r->mutex);
  }
  if (--r->inside == 0) pthread_cond_broadcast(&r->finished);
}

void DupHelperMain(DupHelperStart* start) {
  DupReaders* r = start->readers;
  int index = start->index;
  delete start;
  if (gDupHelperStartHook) gDupHelperStartHook(index);
  pthread_mutex_lock(&r->mutex);
  // Batches count from 1: a helper that first runs after the scan thread began one still joins it
  // (one it finds over takes no item).
  u64 seen = 0;
  for (;;) {
    while (!r->quit && r->batch == seen) pthread_cond_wait(&r->wake, &r->mutex);
    if (r->quit) break;
    seen = r->batch;
    DupTakeItems(r, index);
  }
  pthread_mutex_unlock(&r->mutex);
}

}  // namespace

DupHelperStartHook DupSetHelperStartHook(DupHelperStartHook hook) {
  DupHelperStartHook previous = gDupHelperStartHook;
  gDupHelperStartHook = hook;
  return previous;
}

int DupReaderCount(int asked) {
  int n = asked > 0 ? asked : UsableCoreCount();
  return n < 1 ? 1 : n > kDupMaxReaders ? kDupMaxReaders : n;
}

DupReaders* DupReadersStart(int count) {
  auto* r = new DupReaders;
  r->buffers[0] = DupBuffersNew();
  if (!r->buffers[0]) {
    delete r;
    return nullptr;
  }
  for (int i = 1; i < count; i++) {
    DupReadBuffers* buf = DupBuffersNew();
    if (!buf) break;
    auto* start = new DupHelperStart{r, i};
    ThreadHandlePosix* t = StartThread(base::MakeFunc0(&DupHelperMain, start), base::Str("dup-reader"));
    if (!t) {
      delete start;
      DupBuffersFree(buf);
      break;
    }
    r->buffers[i] = buf;
    r->threads[i] = t;
    r->count = i + 1;
  }
  return r;
}

void DupReadersRun(DupReaders* r, int items, DupReadFn fn, void* ctx) {
  if (!r || items <= 0) return;
  if (r->count == 1 || items == 1) {
    for (int i = 0; i < items; i++) fn(ctx, i, r->buffers[0]);
    return;
  }
  pthread_mutex_lock(&r->mutex);
  r->fn = fn;
  r->ctx = ctx;
  r->items = items;
  r->next = 0;
  r->batch++;
  pthread_cond_broadcast(&r->wake);
  DupTakeItems(r, 0);
  // A helper still on its last item holds the batch open; one that wakes later finds none left.
  while (r->inside > 0) pthread_cond_wait(&r->finished, &r->mutex);
  r->fn = nullptr;
  r->ctx = nullptr;
  pthread_mutex_unlock(&r->mutex);
}

DupReadBuffers* DupReadersOwnBuffers(DupReaders* r) { return r ? r->buffers[0] : nullptr; }

int DupReadersCount(const DupReaders* r) { return r ? r->count : 0; }

void DupReadersStop(DupReaders* r) {
  if (!r) return;
  pthread_mutex_lock(&r->mutex);
  r->quit = true;
  pthread_cond_broadcast(&r->wake);
  pthread_mutex_unlock(&r->mutex);
  for (int i = 1; i < r->count; i++) JoinThread(&r->threads[i]);
  for (int i = 0; i < r->count; i++) DupBuffersFree(r->buffers[i]);
  delete r;
}
