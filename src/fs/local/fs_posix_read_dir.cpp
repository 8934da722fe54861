// Reading one local folder into a scan listing: ".." first, then one record per entry with its
// kind, size, time and link flag. Links to folders and mount points (another device than the
// folder) are folders not to be descended into; a dangling link is a file of size 0. An entry
// that cannot be looked at (a folder readable but not searchable) keeps its name rather than
// vanishing. Names met in the folder's previous listing are shared instead of copied again. A
// cancel publishes nothing; a read that fails part-way publishes the error. The names are read
// first; a large folder's entries are then looked at by several threads, each handing its
// look-ups to the kernel in batches through a statx ring of its own (one system call per batch
// instead of per entry), or one call per entry: whichever the first large folder of the same
// file system showed to be faster (fs/local/list_look_up.h), and calls where the system gives no ring.
//
// A file list can also have the two steps apart (FolderNamesRead, then FolderLookUp on a thread
// of its own): the names and the kinds the folder records are all that the first step costs, so
// a large folder's names show before any entry was looked at.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <new>

#include "base/str_util.h"
#include "base/threads.h"
#include "fs/local/fs_posix.h"
#include "fs/local/list_look_up.h"
#include "fs/local/statx_ring.h"
#include "vorn/base/vec.h"

namespace {

u32 TimeSeconds(i64 seconds) {
  if (seconds <= 0) return 0;
  if ((u64)seconds >= 4294967295ull) return 4294967295u;
  return (u32)seconds;
}

// What a row needs and nothing more: statx then skips what the file system would have to
// work out (block counts, birth time, owners' lookups on some file systems).
constexpr unsigned kRowStatMask = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_MTIME;

int ListStatBySystem(int dirFd, const char* name, int flags, unsigned mask, struct statx* out) {
  return statx(dirFd, name, flags, mask, out);
}
ListStatCall gListStat = ListStatBySystem;

// The record of one entry from its look-up without following (lst); a link is looked up once
// more, following it.
void RecordFromLook(int dirFd, const char* name, const struct statx& lst, bool folderStatOk, dev_t folderDev,
                    ScanEntry* out) {
  bool link = S_ISLNK(lst.stx_mode);
  const struct statx* used = &lst;
  struct statx followed;
  if (link) {
    out->flags |= kScanFlagLink;
    if (gListStat(dirFd, name, AT_STATX_SYNC_AS_STAT, kRowStatMask, &followed) == 0) used = &followed;
  }
  out->time = TimeSeconds(lst.stx_mtime.tv_sec);
  if (S_ISDIR(used->stx_mode)) {
    bool mount = folderStatOk && makedev(used->stx_dev_major, used->stx_dev_minor) != folderDev;
    out->kind = (link || mount) ? kScanDirNoDescend : kScanDir;
    out->size = 0;
  } else {
    out->kind = kScanFile;
    out->size = S_ISREG(used->stx_mode) ? (u64)used->stx_size : 0;
  }
}

// The record of one entry from statx without following (and following, for a link); false
// when the entry cannot be looked at.
bool EntryRecord(int dirFd, const char* name, bool folderStatOk, dev_t folderDev, ScanEntry* out) {
  struct statx lst;
  if (gListStat(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kRowStatMask, &lst) != 0) return false;
  RecordFromLook(dirFd, name, lst, folderStatOk, folderDev, out);
  return true;
}

// An entry that cannot be looked at (a folder read but not searched, a failing disk, a loop of
// links): its name is all there is, and the kind the folder itself records when it does. Size
// and time stay 0 and the record says they are unknown, so no row shows them as the entry's.
void NameOnlyRecord(const struct dirent* de, ScanEntry* out) {
  out->kind = de->d_type == DT_DIR ? kScanDir : kScanFile;
  out->flags |= kScanFlagNoStat;
  if (de->d_type == DT_LNK) out->flags |= kScanFlagLink;
}

// Below this many entries one thread looks at them all: starting threads would cost more.
constexpr int kParallelStatEntries = 4096;
// Threads looking entries up by calls: one per processor the program may use, up to eight (each
// call waits for its inode alone, so more threads keep more processors busy). Through rings,
// fewer: each ring has kernel workers of its own, as many as the processors.
constexpr int kMaxStatThreads = 8;
constexpr int kMaxRingThreads = 4;
constexpr int kCancelCheckEvery = 256;

// What the threads share: the entries' names (NUL-terminated, in the temp arena of the
// reading thread, which waits for them) and kinds as the folder gave them, the records to
// fill and, per record, whether it was removed since the folder was read.
//
// A folder read in two steps gives its names as text and offsets instead (names null); its
// records and gone flags are then unwritten room, which each thread fills for its own part, so
// that nobody first zero-fills what is written over anyway.
struct StatJob {
  int dirFd;
  bool selfOk;
  dev_t selfDev;
  const char** names;
  u8* types;
  ScanEntry* records;  // records[i + 1] belongs to names[i] (records[0] is "..")
  bool* gone;
  volatile int* cancel;
  const char* text = nullptr;
  const u32* offsets = nullptr;
  const u32* order = nullptr;  // the entries in the order to look at them (null: as read)
};

struct StatRange {
  StatJob* job;
  int from, to;
  ListLookUpPath path;  // the way asked: through a statx ring (where the system gives one) or by calls
  // The way the whole range went; unknown when cancelled, or when the ring failed part of the way
  // and calls took the rest.
  ListLookUpPath took = kLookUpUnknown;
  // By calls, the threads of a spread take their entries in runs from one shared place (up to
  // sharedEnd) instead of each its own range.
  std::atomic<int>* shared = nullptr;
  int sharedEnd = 0;
};

// Entry k of the order: its index, record and name. In two steps its record and gone flag are
// first written here.
int EntryAt(StatJob* job, int k, ScanEntry** rec, const char** name) {
  int i = job->order ? (int)job->order[k] : k;
  *rec = &job->records[i + 1];
  *name = job->names ? job->names[i] : job->text + job->offsets[i];
  if (!job->names) {
    **rec = ScanEntry{};
    job->gone[i] = false;
  }
  return i;
}

// Entry i's record from one look-up call; an entry removed since the folder was read is gone,
// one that cannot be looked at keeps its name.
void LookUpByCall(StatJob* job, int i, ScanEntry* rec, const char* name) {
  if (EntryRecord(job->dirFd, name, job->selfOk, job->selfDev, rec)) return;
  if (errno == ENOENT) {
    job->gone[i] = true;  // removed since the folder was read
    return;
  }
  struct dirent de {};
  de.d_type = job->types[i];
  NameOnlyRecord(&de, rec);
}

void StatEntriesByCall(StatJob* job, int from, int to) {
  for (int k = from; k < to; k++) {
    if ((k - from) % kCancelCheckEvery == 0 && job->cancel && AtomicBoolGet(job->cancel)) return;
    ScanEntry* rec;
    const char* name;
    int i = EntryAt(job, k, &rec, &name);
    LookUpByCall(job, i, rec, name);
  }
}

// Entries looked up by calls are taken in runs of this many, in the order, from a place the
// threads share: on a busy machine a thread the system leaves waiting then holds up no more than
// one run, where with a part of its own the others would wait for its whole part. A run is short
// enough for that and long enough that taking it costs nothing beside its look-ups.
constexpr int kCallRun = 512;

// The entries up to end, a run at a time from the shared place, until none is left.
void StatEntriesTaken(StatJob* job, std::atomic<int>* next, int end) {
  for (;;) {
    if (job->cancel && AtomicBoolGet(job->cancel)) return;
    int from = next->fetch_add(kCallRun, std::memory_order_relaxed);
    if (from >= end) return;
    StatEntriesByCall(job, from, end - from < kCallRun ? end : from + kCallRun);
  }
}

// --- Look-ups through a statx ring ---

// Requests in flight per ring: enough that the kernel's workers never run dry between two
// submissions, little enough that the slots' statx room (256 bytes each) stays in the cache.
constexpr unsigned kRingDepth = 256;
// The thread waits for this share of what is in flight before it queues more: each wait is one
// system call, and a quarter keeps the ring three quarters full meanwhile.
constexpr unsigned kRingWaitShare = 4;
constexpr int kRingAnswersAtOnce = 64;
// Below this many entries each entry is looked up by a call: making a ring, mapping it and
// starting its kernel workers costs 0.1-0.2 ms, so on two processors a folder of 100 entries
// took three times as long through rings as by calls, one of 10,000 about as long, one of
// 100,000 0.56-0.67 times.
constexpr int kRingFromEntries = 16384;

struct RingSlots {
  int* entry;  // the entry a slot looks up
  u32* free;   // the slots not in flight
  u8* busy;
  unsigned freeCount;
};

// Takes the answers there are: a look-up that worked makes the record as the plain call's would;
// any failure is redone with the plain call, which decides between gone, name-only and (where
// the ring answers what a call would not) a full record.
void TakeAnswers(StatJob* job, StatxRing* ring, RingSlots* s, bool cancelled) {
  StatxAnswer answers[kRingAnswersAtOnce];
  for (;;) {
    int n = StatxRingReap(ring, answers, kRingAnswersAtOnce);
    for (int a = 0; a < n; a++) {
      u32 slot = answers[a].slot;
      int i = s->entry[slot];
      s->busy[slot] = 0;
      s->free[s->freeCount++] = slot;
      if (cancelled) continue;
      ScanEntry* rec = &job->records[i + 1];
      const char* name = job->names ? job->names[i] : job->text + job->offsets[i];
      if (answers[a].result == 0) {
        RecordFromLook(job->dirFd, name, *StatxRingOut(ring, slot), job->selfOk, job->selfDev, rec);
      } else {
        LookUpByCall(job, i, rec, name);
      }
    }
    if (n < kRingAnswersAtOnce) return;
  }
}

// The entries of the range in batches through one ring of this thread's; false, nothing looked
// up, when no ring could be made. Should the ring fail part of the way, the entries it still
// held and the rest are looked up by calls. A cancel stops the queueing; what is in flight is
// waited for, as the kernel writes into the ring's room.
bool StatEntriesByRing(StatRange* r) {
  StatJob* job = r->job;
  int err = 0;
  StatxRing* ring = StatxRingNew(kRingDepth, &err);
  if (!ring) return false;
  r->took = kLookUpRing;
  unsigned depth = StatxRingDepth(ring);
  RingSlots s{};
  void* room = malloc((size_t)depth * (sizeof(int) + sizeof(u32) + 1));
  if (!room) {
    StatxRingFree(ring);
    return false;
  }
  s.entry = (int*)room;
  s.free = (u32*)(s.entry + depth);
  s.busy = (u8*)(s.free + depth);
  for (unsigned slot = 0; slot < depth; slot++) s.free[slot] = depth - 1 - slot;
  memset(s.busy, 0, depth);
  s.freeCount = depth;
  int k = r->from;
  bool cancelled = false, failed = false;
  for (;;) {
    while (!cancelled && k < r->to && s.freeCount > 0) {
      if ((k - r->from) % kCancelCheckEvery == 0 && job->cancel && AtomicBoolGet(job->cancel)) {
        cancelled = true;
        break;
      }
      ScanEntry* rec;
      const char* name;
      int i = EntryAt(job, k, &rec, &name);
      u32 slot = s.free[--s.freeCount];
      s.entry[slot] = i;
      s.busy[slot] = 1;
      StatxRingQueue(ring, slot, job->dirFd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kRowStatMask);
      k++;
    }
    unsigned inFlight = StatxRingInFlight(ring);
    if (inFlight == 0) break;
    bool more = !cancelled && k < r->to;
    unsigned wait = more ? (depth / kRingWaitShare) : inFlight;
    if (StatxRingEnter(ring, wait ? wait : 1) != 0) {
      failed = true;
      break;
    }
    TakeAnswers(job, ring, &s, cancelled);
  }
  if (failed && !cancelled) {
    TakeAnswers(job, ring, &s, false);
    for (unsigned slot = 0; slot < depth; slot++) {
      if (!s.busy[slot]) continue;
      int i = s.entry[slot];
      LookUpByCall(job, i, &job->records[i + 1], job->names ? job->names[i] : job->text + job->offsets[i]);
    }
  }
  StatxRingFree(ring);
  free(room);
  if (failed) r->took = kLookUpUnknown;
  if (failed && !cancelled) StatEntriesByCall(job, k, r->to);
  return true;
}

// --- Spreading the look-ups ---

// Looks the range up the way asked.
void StatEntries(StatRange* r) {
  if (r->path != kLookUpRing && r->shared) {
    r->took = kLookUpByCall;
    StatEntriesTaken(r->job, r->shared, r->sharedEnd);
  } else if (r->path != kLookUpRing || !StatEntriesByRing(r)) {
    r->took = kLookUpByCall;
    StatEntriesByCall(r->job, r->from, r->to);
  }
  if (r->job->cancel && AtomicBoolGet(r->job->cancel)) r->took = kLookUpUnknown;
}

// The way all of a spread's ranges went, or unknown when they differ or any was cancelled or
// changed way part of the way.
ListLookUpPath SpreadTook(const StatRange* ranges, int parts) {
  ListLookUpPath took = parts > 0 ? ranges[0].took : kLookUpUnknown;
  for (int t = 1; t < parts; t++) {
    if (ranges[t].took != took) return kLookUpUnknown;
  }
  return took;
}

// Looks entries [from, to) of the order up the way asked, split over as many threads as that way
// uses for a folder of `listed` entries (the calling thread takes one part itself; a thread that
// cannot start leaves its part to the calling thread; by calls the parts are runs taken in turn,
// so the calling thread takes what such a thread would have); *took is the way they went
// (unknown as SpreadTook says). The wall time of the whole, in nanoseconds.
u64 StatSpread(StatJob* job, int from, int to, int listed, ListLookUpPath path, ListLookUpPath* took) {
  int n = to - from;
  int threads = listed < kParallelStatEntries ? 1 : UsableCoreCount();
  int most = path == kLookUpByCall ? kMaxStatThreads : kMaxRingThreads;
  if (threads > most) threads = most;
  if (threads > n) threads = n;
  if (threads < 1) threads = 1;
  StatRange ranges[kMaxStatThreads];
  ThreadHandlePosix* handles[kMaxStatThreads] = {};
  std::atomic<int> next{from};
  for (int t = 0; t < threads; t++) {
    ranges[t] = StatRange{job, from + (int)((i64)n * t / threads), from + (int)((i64)n * (t + 1) / threads), path};
    if (path == kLookUpByCall && threads > 1) {
      ranges[t].shared = &next;
      ranges[t].sharedEnd = to;
    }
  }
  u64 start = ListLookUpNowNanos();
  for (int t = 1; t < threads; t++) handles[t] = StartThread(base::MakeFunc0(StatEntries, &ranges[t]), "ListStat");
  StatEntries(&ranges[0]);
  for (int t = 1; t < threads; t++) {
    if (handles[t]) {
      JoinThread(&handles[t]);
    } else {
      StatEntries(&ranges[t]);
    }
  }
  u64 nanos = ListLookUpNowNanos() - start;
  *took = SpreadTook(ranges, threads);
  return nanos;
}

bool Cancelled(const StatJob* job) { return job->cancel && AtomicBoolGet(job->cancel); }

// The first large listing of a file system measures each way on two slices of this share of its
// entries (an eighth each: a quarter of the listing each way).
constexpr int kMeasureSlices = 8;

// Looks at n entries, split over several threads for a large folder. A large folder's entries go
// the way chosen for its file system. The first large folder of a file system measures both ways
// in turn, each with all the threads it takes for the whole folder: a slice through rings, two
// slices by calls, a slice through rings again, so that a machine growing busier or quieter
// meanwhile weighs on both ways alike; each way's faster slice stands for it (whatever else ran
// meanwhile only ever adds time), and the rest of the folder goes the faster way, which is kept.
// In turn, not side by side: a ring's kernel workers run on the same processors as the threads
// making calls, so side by side each way takes processor time from the other. A test's own
// look-up call, or a folder so small that making a ring costs more than it saves, takes calls.
void StatAll(StatJob* job, int n) {
  bool ringAllowed = gListStat == ListStatBySystem && n >= kRingFromEntries;
  ListLookUpPath path = ringAllowed ? ListLookUpPathFor((u64)job->selfDev, job->selfOk) : kLookUpByCall;
  ListLookUpPath took = kLookUpUnknown;
  if (path != kLookUpUnknown) {
    StatSpread(job, 0, n, n, path, &took);
    return;
  }
  int slice = n / kMeasureSlices;
  const ListLookUpPath order[4] = {kLookUpRing, kLookUpByCall, kLookUpByCall, kLookUpRing};
  u64 best[3] = {~0ull, ~0ull, ~0ull};
  bool compared = true;
  for (int s = 0; s < 4 && !Cancelled(job); s++) {
    u64 nanos = StatSpread(job, s * slice, (s + 1) * slice, n, order[s], &took);
    // Where the system gave no ring (or one failed part of the way) there is nothing to compare.
    compared = compared && took == order[s];
    if (nanos < best[order[s]]) best[order[s]] = nanos;
  }
  if (Cancelled(job)) return;
  ListLookUpPath faster = kLookUpUnknown;
  if (compared) {
    faster = ListLookUpDecide((u64)slice, best[kLookUpRing], (u64)slice, best[kLookUpByCall]);
    if (job->selfOk) ListLookUpRemember((u64)job->selfDev, faster);
  }
  StatSpread(job, 4 * slice, n, n, faster == kLookUpRing ? kLookUpRing : kLookUpByCall, &took);
}

// Drops the records of entries removed since the folder was read, keeping the order.
void DropGone(base::Vec<ScanEntry>* records, const bool* gone, int n) {
  int kept = 1;
  for (int i = 0; i < n; i++) {
    if (!gone[i]) records->els[kept++] = records->els[i + 1];
  }
  records->Resize(kept);
}

// A large folder's entries are looked at in the order of their inode numbers: a file system
// keeps its inodes, and the system its in-memory ones, in roughly that order, so the look-ups go
// through them in order instead of at random (the order of a folder's names is a hash's). On a
// folder of a million entries whose inodes are cached that takes a fifth less processor time per
// look-up; where they must be read, the inode table is read in order.
constexpr int kInodeOrderFrom = kParallelStatEntries;

// Room for the order of n entries and its counts.
size_t InodeOrderBytes(int n) { return ((size_t)n + 2 * (size_t)n + 2) * sizeof(u32); }

// The entries' indexes by inode number, in room of InodeOrderBytes: a counting sort on the
// numbers' spread in fewer than 2n buckets, two passes over the numbers. Numbers that span less
// than 2n (a folder filled at one time) come out sorted; wider spread ones by runs of numbers,
// the entries of one run in the folder's order.
void InodeOrder(const u32* ino, int n, u32* room) {
  u32 lo = ino[0], hi = ino[0];
  for (int i = 1; i < n; i++) {
    lo = ino[i] < lo ? ino[i] : lo;
    hi = ino[i] > hi ? ino[i] : hi;
  }
  int shift = 0;
  while (((u64)(hi - lo) >> shift) >= 2 * (u64)n) shift++;
  u32 buckets = (u32)((u64)(hi - lo) >> shift) + 1;
  u32* order = room;
  u32* starts = room + n;  // buckets + 1 <= 2n + 1
  memset(starts, 0, ((size_t)buckets + 1) * sizeof(u32));
  for (int i = 0; i < n; i++) starts[((ino[i] - lo) >> shift) + 1]++;
  for (u32 b = 1; b <= buckets; b++) starts[b] += starts[b - 1];
  for (int i = 0; i < n; i++) order[starts[(ino[i] - lo) >> shift]++] = (u32)i;
}

// The folder's entries are read in pieces this large: each read is one system call, and a large
// buffer makes a folder of 100,000 names a dozen calls.
constexpr int kNamesReadBytes = 256 << 10;
// The names of one folder take at most this much (offsets are 32-bit; far above any folder).
constexpr i64 kMaxNamesTextBytes = 1ll << 30;

bool IsDotOrEmpty(const char* name) {
  return !name[0] || (name[0] == '.' && (!name[1] || (name[1] == '.' && !name[2])));
}

long NamesReadBySystem(int fd, void* buf, size_t bytes) { return getdents64(fd, buf, bytes); }
NamesReadCall gNamesRead = NamesReadBySystem;

// One piece of the folder's entries (one read call); the errno of a failed read in *err.
long ReadPiece(int fd, char* buf, int* err) {
  for (;;) {
    long got = gNamesRead(fd, buf, kNamesReadBytes);
    if (got < 0 && errno == EINTR) continue;
    *err = got < 0 ? errno : 0;
    return got;
  }
}

// --- Reading ahead ---
//
// The system's reading of a large folder (a hash tree walked in the kernel) is most of what its
// names cost, and it runs on one processor. A thread of its own reads the pieces after the first
// while the caller adds the names of those already read (and hands them on, to be sorted while
// the rest is read). The thread fills the slots in turn; the caller takes them in the same turn
// and gives each back once its names are copied out.
constexpr int kReadAheadSlots = 3;

struct NamesReadAhead {
  int fd = -1;
  char* slots[kReadAheadSlots] = {};
  long got[kReadAheadSlots] = {};
  int err[kReadAheadSlots] = {};
  int head = 0;    // the next slot the caller takes
  int filled = 0;  // slots read and not given back
  bool stop = false;
  base::Mutex lock;
  base::CondVar cv;
  ThreadHandlePosix* thread = nullptr;
};

void ReadAheadLoop(NamesReadAhead* r) {
  for (int at = 0;; at = (at + 1) % kReadAheadSlots) {
    r->lock.Lock();
    while (!r->stop && r->filled == kReadAheadSlots) r->cv.Wait(&r->lock, -1);
    bool stop = r->stop;
    r->lock.Unlock();
    if (stop) return;
    int err = 0;
    long got = ReadPiece(r->fd, r->slots[at], &err);
    r->lock.Lock();
    r->got[at] = got;
    r->err[at] = err;
    r->filled++;
    r->cv.Broadcast();
    r->lock.Unlock();
    if (got <= 0) return;  // the end, or a failed read: nothing more to read
  }
}

// Starts the thread with slots of its own; false (nothing started) when either cannot be made.
bool StartReadAhead(NamesReadAhead* r, int fd) {
  r->fd = fd;
  for (char*& slot : r->slots) {
    slot = (char*)malloc(kNamesReadBytes);
    if (!slot) return false;
  }
  r->thread = StartThread(base::MakeFunc0(ReadAheadLoop, r), "ListNames");
  return r->thread != nullptr;
}

// The next piece the thread read, waited for; it stays the caller's until GiveBackPiece.
long TakePiece(NamesReadAhead* r, const char** buf, int* err) {
  r->lock.Lock();
  while (r->filled == 0) r->cv.Wait(&r->lock, -1);
  int at = r->head;
  r->lock.Unlock();
  *buf = r->slots[at];
  *err = r->err[at];
  return r->got[at];
}

void GiveBackPiece(NamesReadAhead* r) {
  r->lock.Lock();
  r->head = (r->head + 1) % kReadAheadSlots;
  r->filled--;
  r->cv.Broadcast();
  r->lock.Unlock();
}

void StopReadAhead(NamesReadAhead* r) {
  if (r->thread) {
    r->lock.Lock();
    r->stop = true;
    r->cv.Broadcast();
    r->lock.Unlock();
    JoinThread(&r->thread);
  }
  for (char*& slot : r->slots) {
    free(slot);
    slot = nullptr;
  }
}

// Adds the names of one piece of entries to f (but "." and ".."); false when out of memory.
bool AddPiece(FolderNames* f, const char* buf, long got) {
  // A record the system gives is at least 24 bytes and holds its name with the NUL.
  int most = (int)(got / 24) + 1;
  if (f->text.len > kMaxNamesTextBytes - got || !f->text.ReserveUnzeroed(f->text.len + (int)got) ||
      !f->offsets.ReserveUnzeroed(f->offsets.len + most) || !f->types.ReserveUnzeroed(f->types.len + most) ||
      !f->inodes.ReserveUnzeroed(f->inodes.len + most)) {
    return false;
  }
  for (long at = 0; at < got;) {
    const struct dirent64* de = (const struct dirent64*)(buf + at);
    at += de->d_reclen;
    if (IsDotOrEmpty(de->d_name)) continue;
    int len = (int)strlen(de->d_name);
    memcpy(f->text.els + f->text.len, de->d_name, (size_t)len + 1);
    f->offsets.els[f->offsets.len++] = (u32)f->text.len;
    f->types.els[f->types.len++] = de->d_type;
    f->inodes.els[f->inodes.len++] = (u32)de->d_ino;
    f->text.len += len + 1;
  }
  return true;
}

// Reads every name of the open folder fd (but "." and "..") into f's text, NUL-ended, with its
// offset and kind, handing each piece's names to onBatch (when given) as they are added; 0, or
// the errno of a failed read. dirBytes, the folder's own size, bounds its names' bytes and count
// on the usual file systems, so the room is made once up front: no copying as the names grow,
// and what stays unused is never touched. The room is not zero-filled either: every slot up to
// len is written, nothing reads past it. Once a second piece came, the rest is read ahead (where
// no thread starts, here).
int ReadNames(int fd, i64 dirBytes, FolderNames* f, FolderNamesBatch onBatch, void* ctx) {
  if (dirBytes > 0 && dirBytes < kMaxNamesTextBytes) {
    f->text.ReserveUnzeroed((int)dirBytes);
    f->offsets.ReserveUnzeroed((int)(dirBytes / 12));  // a record takes 12 bytes or more
    f->types.ReserveUnzeroed((int)(dirBytes / 12));
    f->inodes.ReserveUnzeroed((int)(dirBytes / 12));
  }
  char* own = (char*)malloc(kNamesReadBytes);
  if (!own) return ENOMEM;
  NamesReadAhead ahead;
  bool readingAhead = false;
  int err = 0, pieces = 0;
  long got = ReadPiece(fd, own, &err);
  const char* piece = own;
  while (got > 0) {
    // A second piece says the folder is large: the rest is read ahead from here on.
    if (++pieces == 2) readingAhead = StartReadAhead(&ahead, fd);
    int from = f->offsets.len;
    bool added = AddPiece(f, piece, got);
    if (piece != own) GiveBackPiece(&ahead);
    if (!added) {
      err = ENOMEM;
      break;
    }
    if (onBatch && f->offsets.len > from) onBatch(ctx, f, from, f->offsets.len);
    if (readingAhead) {
      got = TakePiece(&ahead, &piece, &err);
    } else {
      piece = own;
      got = ReadPiece(fd, own, &err);
    }
  }
  StopReadAhead(&ahead);
  free(own);
  return err;
}

}  // namespace

FolderNames* FolderNamesRead(base::Str path, int* error) { return FolderNamesReadEach(path, error, nullptr, nullptr); }

FolderNames* FolderNamesReadEach(base::Str path, int* error, FolderNamesBatch onBatch, void* ctx) {
  *error = 0;
  int fd = path.len > 0 ? open(CStrTemp(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (fd < 0) {
    *error = path.len > 0 ? errno : ENOENT;
    return nullptr;
  }
  FolderNames* f = new (std::nothrow) FolderNames;
  if (!f) {
    close(fd);
    *error = ENOMEM;
    return nullptr;
  }
  f->fd = fd;
  struct stat self;
  f->selfOk = fstat(fd, &self) == 0;
  f->selfDev = f->selfOk ? (u64)self.st_dev : 0;
  int e = ReadNames(fd, f->selfOk ? (i64)self.st_size : 0, f, onBatch, ctx);
  if (e) {
    FolderNamesFree(f);
    *error = e;
    return nullptr;
  }
  f->count = f->offsets.len;
  return f;
}

void FolderLookUp(FolderNames* f, volatile int* cancel) {
  if (!f || f->lookedUp) return;
  int n = f->count;
  // What only the look-ups need is made here, so that the names alone cost no more than they
  // must: a record more than names (for ".." in ReadDirectory's layout). The threads write every
  // record and flag themselves.
  if (n > 0) {
    if (!f->records.ReserveUnzeroed(n + 1) || !f->gone.ReserveUnzeroed(n + 1)) return;
    f->records.len = n + 1;
    f->gone.len = n + 1;
    f->records.els[0] = ScanEntry{};
    f->gone.els[n] = false;
    StatJob job{f->fd, f->selfOk, (dev_t)f->selfDev, nullptr, f->types.els, f->records.els, f->gone.els, cancel};
    job.text = f->text.els;
    job.offsets = f->offsets.els;
    // The order goes in lent room, else in room of its own; without either, as read.
    u32* orderRoom = nullptr;
    if (n >= kInodeOrderFrom && f->inodes.len == n) {
      bool lent = f->orderRoom && f->orderRoomBytes >= InodeOrderBytes(n);
      orderRoom = lent ? f->orderRoom : (u32*)malloc(InodeOrderBytes(n));
      if (orderRoom) {
        InodeOrder(f->inodes.els, n, orderRoom);
        job.order = orderRoom;
      }
      if (lent) orderRoom = nullptr;
    }
    StatAll(&job, n);
    free(orderRoom);
  }
  f->lookedUp = !(cancel && AtomicBoolGet(cancel));
}

// The records (one more for "..", and the terminating slot a vector keeps) and then the flags,
// as borrowed vectors: FolderLookUp finds them large enough and writes them in place.
size_t FolderLookUpRoomBytes(const FolderNames* f) {
  if (!f || f->count <= 0) return 0;
  size_t records = ((size_t)f->count + 2) * (sizeof(ScanEntry) + sizeof(bool));
  return ((records + 3) & ~(size_t)3) + InodeOrderBytes(f->count);
}

bool FolderLookUpLendRoom(FolderNames* f, void* room, size_t bytes) {
  size_t need = FolderLookUpRoomBytes(f);
  if (!room || need == 0 || bytes < need || f->records.els || f->gone.els) return false;
  int n = f->count;
  ScanEntry* records = (ScanEntry*)room;
  bool* gone = (bool*)(records + n + 2);
  records[n + 1] = ScanEntry{};  // a vector's slot past its elements is zero
  gone[n + 1] = false;
  f->records.els = records;
  f->records.cap = -(n + 1);  // negative: not the vector's own
  f->gone.els = gone;
  f->gone.cap = -(n + 1);
  size_t orderAt = (((size_t)n + 2) * (sizeof(ScanEntry) + sizeof(bool)) + 3) & ~(size_t)3;
  f->orderRoom = (u32*)((char*)room + orderAt);
  f->orderRoomBytes = InodeOrderBytes(n);
  return true;
}

void FolderNamesFree(FolderNames* f) {
  if (!f) return;
  if (f->fd >= 0) close(f->fd);
  delete f;
}

NamesReadCall FolderNamesSetReadCall(NamesReadCall fn) {
  NamesReadCall before = gNamesRead;
  gNamesRead = fn ? fn : NamesReadBySystem;
  return before;
}

ListStatCall ReadDirectorySetStatCall(ListStatCall fn) {
  ListStatCall before = gListStat;
  gListStat = fn ? fn : ListStatBySystem;
  return before;
}

void FSPosix::ReadDirectory(ScanEntries* listing, const ScanPrevNames* prev, volatile int* cancel) {
  if (!listing || (cancel && AtomicBoolGet(cancel))) return;
  // The path and its C copy are released at the end, unless the records themselves live in
  // the temp arena (a file system made over it), where rewinding would free them too.
  base::Arena* temp = base::GetTempArena();
  bool rewind = temp != Entries() && temp != Names();
  u64 mark = base::ArenaUsed(temp);
  base::Vec<ScanEntry> records;
  ScanEntry dotdot{};
  dotdot.kind = kScanDir;
  dotdot.name = ScanReuseOrDupName(prev, "..");
  records.Append(dotdot);
  base::Str path = ScanEntriesPath(listing);
  DIR* d = path.len > 0 ? opendir(CStrTemp(path)) : nullptr;
  if (!d) {
    int e = path.len > 0 ? errno : ENOENT;
    ScanSetError(listing, e ? base::Str(strerror(e)) : base::Str("Could not read the directory."));
    if (rewind) temp->PopTo(mark);
    return;
  }
  int fd = dirfd(d);
  struct stat self;
  bool selfOk = fstat(fd, &self) == 0;
  int readErr = 0;
  base::Vec<const char*> names;
  base::Vec<u8> types;
  base::Vec<u32> inodes;
  bool inodesOk = true;
  for (;;) {
    errno = 0;
    struct dirent* de = readdir(d);
    if (!de) {
      readErr = errno;
      break;
    }
    if (cancel && AtomicBoolGet(cancel)) {
      closedir(d);
      if (rewind) temp->PopTo(mark);
      return;
    }
    const char* name = de->d_name;
    if (IsDotOrEmpty(name)) continue;
    ScanEntry rec{};
    rec.name = ScanReuseOrDupName(prev, base::Str(name));
    base::Str copy = base::StrDupTemp(base::Str(name));
    // An entry that does not fit is dropped, as are its name and kind.
    if (!copy.s || !records.Append(rec)) continue;
    if (!names.Append(copy.s) || !types.Append(de->d_type)) {
      records.Resize(records.len - 1);
      names.Resize(types.len);
      continue;
    }
    inodesOk = inodesOk && inodes.Append((u32)de->d_ino);
  }
  if (!readErr) {
    int n = names.len;
    bool* gone = (bool*)temp->Push((u64)n + 1, 1, true);
    StatJob job{fd, selfOk, self.st_dev, names.els, types.els, records.els, gone, cancel};
    if (n >= kInodeOrderFrom && inodesOk && inodes.len == n) {
      u32* order = (u32*)temp->Push(InodeOrderBytes(n), alignof(u32), false);
      if (order) InodeOrder(inodes.els, n, order);
      job.order = order;
    }
    if (gone) {
      StatAll(&job, n);
      DropGone(&records, gone, n);
    }
  }
  closedir(d);
  if (cancel && AtomicBoolGet(cancel)) {
    if (rewind) temp->PopTo(mark);
    return;
  }
  if (readErr) {
    ScanSetError(listing, base::Str(strerror(readErr)));  // a part of a folder is no listing of it
  } else {
    ScanSetEls(listing, records.els, records.len);
  }
  if (rewind) temp->PopTo(mark);
}
