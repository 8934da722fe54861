// The background scan: one worker per drive key, its three queues (A: explicit requests, a
// stack; B: subfolders at or below the priority folder; C: the other subfolders, both first in
// first out), the busy clock and counters, and Quit. A worker drains its queues with a few
// "LocalScan" threads, one per usable processor up to eight: a folder's stats are one system
// call per entry and independent subtrees are read side by side. Lock order: the file system's mutex first,
// then a worker's; a worker never holds its own lock while it takes the file system's. Queue
// nodes live on the heap and are recycled through a free list.
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/str_util.h"
#include "base/time_util.h"
#include "fs/local/local_scan.h"
#include "vorn/base/platform.h"

namespace {

// Either arena past this stops the scan with "Too many files to scan.": positions are 32 bits
// and the records of one folder must still fit.
constexpr u64 kScanArenaLimit = 3221225472ull;
// Folders more separators deep than this are listed but not descended into.
constexpr int kMaxScanDepth = 255;
// Threads per drive: one per processor the program may use, up to eight. A tree whose inodes are
// cached is one look-up call per entry, all on processors; past eight a disk, not the calls, is
// what waits.
constexpr int kMaxScanThreads = 8;

}  // namespace

struct ScanQueueNode {
  ScanQueueNode* next;
  ScanEntries* listing;
  ScanEntries* previous;
  bool keepSubfolders;
};

struct ScanWorker {
  ScanWorker* next;
  LocalScanFS* fs;
  base::Str driveKey;  // heap copy
  base::Mutex mutex;
  ConditionVariable cv;
  ScanQueueNode* queueA;
  ScanQueueNode* queueB;
  ScanQueueNode* tailB;
  ScanQueueNode* queueC;
  ScanQueueNode* tailC;
  ScanQueueNode* freeList;
  int running;
  bool finished;  // every thread has ended (or none could start)
  int threadCount;
  int threadsEnded;
  u32 files;
  u32 folders;
  u64 bytes;
  u64 busySince;  // ms, 0 when idle
  u64 busyTotal;  // ms
  ThreadHandlePosix* threads[kMaxScanThreads];
};

namespace {

struct Locked {
  base::Mutex* m;
  explicit Locked(base::Mutex* mutex) : m(mutex) { m->Lock(); }
  ~Locked() { m->Unlock(); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
};

ScanQueueNode* TakeNode(ScanWorker* w) {  // worker locked
  ScanQueueNode* n = w->freeList;
  if (n) {
    w->freeList = n->next;
  } else {
    n = (ScanQueueNode*)std::malloc(sizeof(ScanQueueNode));
  }
  if (n) std::memset((void*)n, 0, sizeof *n);
  return n;
}

void FreeChain(ScanQueueNode* n) {
  while (n) {
    ScanQueueNode* next = n->next;
    std::free(n);
    n = next;
  }
}

void AppendTo(ScanQueueNode** head, ScanQueueNode** tail, ScanQueueNode* n) {
  n->next = nullptr;
  if (*tail) {
    (*tail)->next = n;
  } else {
    *head = n;
  }
  *tail = n;
}

void StartBusyClock(ScanWorker* w) {  // worker locked
  if (!w->busySince) {
    w->busySince = GetTickCount64();
    if (!w->busySince) w->busySince = 1;
  }
}

void StopBusyClock(ScanWorker* w) {  // worker locked
  if (!w->busySince) return;
  u64 now = GetTickCount64();
  if (now > w->busySince) w->busyTotal += now - w->busySince;
  w->busySince = 0;
}

bool QueuesEmpty(const ScanWorker* w) { return !w->queueA && !w->queueB && !w->queueC; }

bool ArenaPast(base::Arena* a, u64 limit) {
  base::ArenaLockScope lock(a);
  return base::ArenaUsed(a) > limit;
}

// Waits for work; the node taken, or null when the file system quits.
ScanQueueNode* NextNode(ScanWorker* w, ScanQueueNode* copy) {
  Locked lock(&w->mutex);
  while (QueuesEmpty(w) && !AtomicBoolGet(&w->fs->quit)) w->cv.Wait(&w->mutex);
  if (AtomicBoolGet(&w->fs->quit)) return nullptr;
  ScanQueueNode* n = w->queueA;
  if (n) {
    w->queueA = n->next;
  } else if ((n = w->queueB) != nullptr) {
    w->queueB = n->next;
    if (!w->queueB) w->tailB = nullptr;
  } else {
    n = w->queueC;
    w->queueC = n->next;
    if (!w->queueC) w->tailC = nullptr;
  }
  w->running++;
  *copy = *n;
  n->next = w->freeList;
  w->freeList = n;
  return copy;
}

int CountSeparators(base::Str path, char sep) {
  int n = 0;
  for (int i = 0; i < path.len; i++) n += path.s[i] == sep;
  return n;
}

// The old child of the same name in the previous listing, or null.
const ScanEntry* FindPrevious(const ScanPrevNames* prev, base::Str name) {
  if (!prev->table) return nullptr;
  u32 h = ScanNameHash(name) & prev->mask;
  for (int slot; (slot = prev->table[h]) != 0; h = (h + 1) & prev->mask) {
    const ScanEntry* e = &prev->children[slot - 1];
    if (str::Eq(base::ArenaStrGet(prev->names, e->name), name)) return e;
  }
  return nullptr;
}

// Queues one subfolder behind the others, in B when it lies at or below the priority folder.
void QueueChild(ScanWorker* w, ScanEntries* child, ScanEntries* previous, base::Str childPath) {
  LocalScanFS* fs = w->fs;
  bool priority = false;
  {
    Locked lock(&fs->mutex);
    priority = FSPathIsAtOrBelow(fs, childPath, fs->priorityDir);
  }
  Locked lock(&w->mutex);
  ScanQueueNode* n = TakeNode(w);
  if (!n) return;  // no memory: the folder stays listed as not scanned
  n->listing = child;
  n->previous = previous;
  if (priority) {
    AppendTo(&w->queueB, &w->tailB, n);
  } else {
    AppendTo(&w->queueC, &w->tailC, n);
  }
  StartBusyClock(w);
  w->cv.Signal();
}

// Step 7: give every new subfolder a listing, keeping scanned ones when asked, and queue it.
void DescendChildren(ScanWorker* w, const ScanQueueNode& node, const ScanPrevNames* prev, base::Str path,
                     bool tooDeep) {
  LocalScanFS* fs = w->fs;
  base::Arena* names = fs->Names();
  int n = 0;
  auto* children = (ScanEntry*)fs->ScanChildren(node.listing, &n);
  base::Arena* temp = base::GetTempArena();
  for (int i = 0; i < n && !AtomicBoolGet(&fs->quit); i++) {
    ScanEntry* c = &children[i];
    if (ScanLoad(&c->kind) != kScanDir) continue;
    base::Str name = base::ArenaStrGet(names, c->name);
    if (name.len == 2 && name.s[0] == '.' && name.s[1] == '.') continue;
    const ScanEntry* old = FindPrevious(prev, name);
    u32 oldKind = old ? ScanLoad(&old->kind) : 0;
    if (ScanIsScanned(oldKind) && node.keepSubfolders) {
      ScanStore(&c->kind, oldKind);
      continue;
    }
    if (tooDeep) {
      ScanStore(&c->kind, kScanDirNoDescend);
      continue;
    }
    ScanEntries* child = fs->ScanAllocChildListing(c->name, node.listing);
    if (!child) continue;
    ScanStore(&c->kind, fs->PackDir(child));
    u64 mark = base::ArenaUsed(temp);
    base::Str childPath = str::JoinTemp(path, base::Str(&fs->sep, 1), name);
    if (path.len > 0 && path.s[path.len - 1] == fs->sep) childPath = str::JoinTemp(path, name, base::Str());
    ScanEntries* previous = ScanIsScanned(oldKind) ? fs->DirOf(oldKind) : nullptr;
    QueueChild(w, child, previous, childPath);
    temp->PopTo(mark);
  }
}

// Steps 3 to 8 for one folder.
void ScanOne(ScanWorker* w, const ScanQueueNode& node) {
  LocalScanFS* fs = w->fs;
  ScanPrevNames prev;
  fs->ScanPrevNamesInit(&prev, node.previous);
  if (ArenaPast(fs->Entries(), kScanArenaLimit) || ArenaPast(fs->Names(), kScanArenaLimit)) {
    fs->ScanSetErrorId(node.listing, fs->tooManyFiles.load(std::memory_order_acquire));
  } else {
    fs->ReadDirectory(node.listing, &prev, &fs->quit);
  }
  if (AtomicBoolGet(&fs->quit)) {
    Locked lock(&w->mutex);
    w->running--;
    return;
  }
  int n = 0;
  const ScanEntry* children = fs->ScanChildren(node.listing, &n);
  u32 files = 0;
  u64 bytes = 0;
  for (int i = 0; i < n; i++) {
    if (ScanLoad(&children[i].kind) != kScanFile) continue;
    files++;
    bytes += children[i].size;
  }
  base::Str path = fs->ScanEntriesPath(node.listing);
  bool tooDeep = CountSeparators(path, fs->sep) > kMaxScanDepth;
  DescendChildren(w, node, &prev, path, tooDeep);
  if (fs->listingDone) fs->listingDone(fs, fs->PackDir(node.listing), fs->listingDoneContext);
  Locked lock(&w->mutex);
  w->files += files;
  w->folders += 1;
  w->bytes += bytes;
  w->running--;
  if (QueuesEmpty(w) && w->running == 0) {
    StopBusyClock(w);
    w->cv.Broadcast();
  }
}

void WorkerMain(ScanWorker* w) {
  ScanQueueNode node;
  while (NextNode(w, &node)) {
    ScanOne(w, node);
    base::ResetTempArena();
  }
  {
    Locked lock(&w->mutex);
    StopBusyClock(w);
    if (++w->threadsEnded == w->threadCount) w->finished = true;
    w->cv.Broadcast();
  }
  base::DestroyTempArena();
}

ScanWorker* NewWorker(LocalScanFS* fs, base::Str driveKey) {  // fs locked
  auto* w = (ScanWorker*)std::calloc(1, sizeof(ScanWorker));
  if (!w) return nullptr;
  w->fs = fs;
  w->driveKey = str::Dup(driveKey);
  new (&w->mutex) base::Mutex();
  new (&w->cv) ConditionVariable();
  w->next = fs->workers;
  fs->workers = w;
  int wanted = fs->scanThreads > 0 ? fs->scanThreads : UsableCoreCount();
  if (wanted > kMaxScanThreads) wanted = kMaxScanThreads;
  Locked lock(&w->mutex);  // a thread that ends at once must see the final count
  for (int i = 0; i < wanted; i++) {
    ThreadHandlePosix* t = StartThread(base::MakeFunc0(WorkerMain, w), "LocalScan");
    if (t) w->threads[w->threadCount++] = t;
  }
  if (w->threadCount == 0) w->finished = true;  // Quit must not wait for a thread that never ran
  return w;
}

void FreeWorker(ScanWorker* w) {
  FreeChain(w->queueA);
  FreeChain(w->queueB);
  FreeChain(w->queueC);
  FreeChain(w->freeList);
  str::Free(w->driveKey);
  w->cv.~ConditionVariable();
  w->mutex.~Mutex();
  std::free(w);
}

// Finds or makes the worker of a drive key; null when none can be made.
ScanWorker* WorkerFor(LocalScanFS* fs, base::Str driveKey) {  // fs locked
  for (ScanWorker* w = fs->workers; w; w = w->next) {
    if (str::EqI(w->driveKey, driveKey)) return w;
  }
  return NewWorker(fs, driveKey);
}

// Splits a chain, in order, into the nodes at or below folder and the rest.
void SplitByPriority(LocalScanFS* fs, ScanWorker* w, ScanQueueNode* chain, base::Str folder) {
  w->queueB = w->tailB = w->queueC = w->tailC = nullptr;
  base::Arena* temp = base::GetTempArena();
  while (chain) {
    ScanQueueNode* next = chain->next;
    u64 mark = base::ArenaUsed(temp);
    bool below = FSPathIsAtOrBelow(fs, fs->ScanEntriesPath(chain->listing), folder);
    temp->PopTo(mark);
    if (below) {
      AppendTo(&w->queueB, &w->tailB, chain);
    } else {
      AppendTo(&w->queueC, &w->tailC, chain);
    }
    chain = next;
  }
}

}  // namespace

ScanRequest LocalScanFS::PrepareRequest(base::Str path) {
  ScanRequest r;
  r.path = path;
  r.driveKey = DriveOfPath(base::GetTempArena(), path);
  return r;
}

u32 LocalScanFS::RequestDir(ScanRequest request, ScanScope scope, u32 previousListing) {
  ScanEntries* previous = DirOf(previousListing);
  ScanWorker* w = nullptr;
  {
    Locked lock(&mutex);
    if (AtomicBoolGet(&quit)) {
      return PackDir(ScanAllocEntries(request.path, previous));
    }
    w = WorkerFor(this, request.driveKey);
  }
  if (!w) return PackDir(ScanAllocEntries(request.path, previous));
  Locked lock(&w->mutex);
  for (ScanQueueNode* n = w->queueA; n; n = n->next) {
    if (!str::Eq(base::ArenaStrGet(Names(), n->listing->name), request.path)) continue;
    if (scope == ScanScopeTree) n->keepSubfolders = false;
    if (!n->previous) n->previous = previous;
    return PackDir(n->listing);
  }
  ScanEntries* listing = ScanAllocEntries(request.path, previous);
  if (!listing) return 0;
  ScanQueueNode* n = TakeNode(w);
  if (!n) return PackDir(listing);
  n->listing = listing;
  n->previous = previous;
  n->keepSubfolders = scope == ScanScopeDir;
  n->next = w->queueA;
  w->queueA = n;
  StartBusyClock(w);
  w->cv.Signal();
  return PackDir(listing);
}

void LocalScanFS::SetPriorityDir(base::Str path) {
  Locked lock(&mutex);
  if (!FSPathEq(this, path, priorityDir) || path.len != priorityDir.len) {
    str::Free(priorityDir);
    priorityDir = path.len > 0 ? str::Dup(path) : base::Str();
  }
  for (ScanWorker* w = workers; w; w = w->next) {
    Locked wl(&w->mutex);
    ScanQueueNode* chain = w->queueB;
    if (w->tailB) {
      w->tailB->next = w->queueC;
    } else {
      chain = w->queueC;
    }
    SplitByPriority(this, w, chain, priorityDir);
  }
}

bool LocalScanFS::ScanIdle() {
  Locked lock(&mutex);
  for (ScanWorker* w = workers; w; w = w->next) {
    Locked wl(&w->mutex);
    if (!w->finished && (!QueuesEmpty(w) || w->running > 0)) return false;
  }
  return true;
}

int LocalScanFS::GetProgress(FileSystemProgress* out, int max) {
  if (!out || max <= 0) return 0;
  Locked lock(&mutex);
  int n = 0;
  for (ScanWorker* w = workers; w && n < max; w = w->next) {
    Locked wl(&w->mutex);
    FileSystemProgress& p = out[n++];
    p.driveKey = w->driveKey;
    p.files = w->files;
    p.folders = w->folders;
    p.bytes = w->bytes;
    p.busy = w->busySince != 0;
    p.busyMs = w->busyTotal;
    u64 now = GetTickCount64();
    if (p.busy && now > w->busySince) p.busyMs += now - w->busySince;
  }
  return n;
}

void LocalScanFS::Quit() {
  AtomicBoolSet(&quit, true);
  ScanWorker* list = nullptr;
  {
    Locked lock(&mutex);
    list = workers;
    workers = nullptr;
  }
  while (list) {
    ScanWorker* w = list;
    list = w->next;
    {
      Locked wl(&w->mutex);
      w->cv.Broadcast();
      while (!w->finished) w->cv.Wait(&w->mutex);
    }
    for (int i = 0; i < w->threadCount; i++) JoinThread(&w->threads[i]);
    FreeWorker(w);
  }
  str::Free(priorityDir);
  priorityDir = base::Str();
  delete this;
}
