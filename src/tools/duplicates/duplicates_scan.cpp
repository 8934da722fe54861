// The duplicate finder's scan and verification threads and the tool's marks. Content is read only
// for files that share their size with another file; a 64 KiB head hash splits each size before a
// byte comparison, each file is compared with one representative per content class, and hard
// links are recognised by file id without reading. A pass reads the heads of its files, and then
// each file's first comparison, on every reader at once; the classes are then given on the scan
// thread alone, size by size and hash by hash, so they are the same for any number of readers.
// Every record the window reads is complete before the thread publishes it under the scan's mutex.

#include <stdlib.h>

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "tools/duplicates/duplicates.h"
#include "transfer/file_transfer.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"

namespace {

DupThreadStarter gDupStart = &base::PlatThreadRun;

// One heap block: the record, then the path with its NUL.
DupFile* DupFileNew(base::Str path) {
  void* block = malloc(sizeof(DupFile) + size_t(path.len) + 1);
  if (!block) return nullptr;
  DupFile* f = new (block) DupFile;
  char* text = (char*)block + sizeof(DupFile);
  if (path.len > 0) memcpy(text, path.s, size_t(path.len));
  text[path.len] = 0;
  f->path = base::Str(text, path.len);
  return f;
}

void DupFileFree(DupFile* f) { free(f); }

DupFile* DupFileCopy(const DupFile* src) {
  DupFile* f = DupFileNew(src->path);
  if (!f) return nullptr;
  base::Str path = f->path;
  *f = *src;
  f->path = path;
  return f;
}

bool DupStopped(DupScan* s) {
  pthread_mutex_lock(&s->mutex);
  bool stop = s->stop;
  pthread_mutex_unlock(&s->mutex);
  return stop;
}

void DupCount(DupScan* s, int* counter, int n) {
  pthread_mutex_lock(&s->mutex);
  *counter += n;
  pthread_mutex_unlock(&s->mutex);
}

bool DupIsLocal(base::Str path) { return !RemoteIsPath(path); }

// --- Listing ---

struct DupListing {
  DupScan* scan;
  base::Vec<base::Str>* stack;  // heap paths of folders still to list
  base::Str folder;
};

base::Str DupTrimTrailingSlashes(base::Str name) {
  while (name.len > 1 && name.s[name.len - 1] == '/') name.len--;
  return name;
}

void DupOnChild(const FsChild* child, void* ctx) {
  auto* l = static_cast<DupListing*>(ctx);
  if (child->isLink) return;
  base::Str name = DupTrimTrailingSlashes(child->name);
  if (name.len == 0) return;
  base::Str path = FsChildPathTemp(l->folder, name);
  if (path.len == 0) return;
  if (child->isDir) {
    // The stack is bounded so that a tree built to exhaust memory ends in a count, not a crash.
    if (l->stack->len < kDupMaxPendingFolders) {
      l->stack->Append(base::StrDup(path));
    } else {
      DupCount(l->scan, &l->scan->unreadable, 1);
    }
    return;
  }
  if (child->size == 0) return;  // empty files are never duplicates worth reporting
  DupFile* f = DupFileNew(path);
  if (!f) return;
  f->size = child->size;
  f->time = child->modTime;
  pthread_mutex_lock(&l->scan->mutex);
  l->scan->files.Append(f);
  l->scan->listed++;
  l->scan->sinceCompare++;
  pthread_mutex_unlock(&l->scan->mutex);
}

bool DupOnProgress(u64, void* ctx) { return !DupStopped(static_cast<DupScan*>(ctx)); }

}  // namespace

// --- The files of each size ---

// One file of a size run with its head hash beside it, so that ordering a run reads no record.
struct DupRunEntry {
  u64 hash;
  DupFile* file;
};

// The files of one size: unhashed in the order listed while there is one; once there are two,
// ordered by head hash, files of one hash in the order they arrived (earlier passes first).
struct DupRun {
  std::vector<DupRunEntry> entries;
  bool hashed = false;  // every entry has been hashed
  int added = 0;        // entries the running pass appended
};

// The scan thread's own bookkeeping: the runs by size and the readers.
struct DupRuns {
  std::unordered_map<u64, DupRun> bySize;
  DupReaders* readers = nullptr;
  bool local = false;  // the root is a local folder: files are read straight from the kernel
};

namespace {

DupRuns* DupRunsOf(DupScan* s) {
  if (s->runs) return s->runs;
  auto* runs = new DupRuns;
  runs->local = DupIsLocalFile(s->root);
  // Stores and archives are read on the scan thread alone, one request at a time.
  runs->readers = DupReadersStart(runs->local ? DupReaderCount(s->readers) : 1);
  if (!runs->readers) {
    delete runs;
    return nullptr;
  }
  s->runs = runs;
  return runs;
}

void DupRunsFree(DupScan* s) {
  if (!s->runs) return;
  DupReadersStop(s->runs->readers);
  delete s->runs;
  s->runs = nullptr;
}

bool DupEntryHashLess(const DupRunEntry& a, const DupRunEntry& b) { return a.hash < b.hash; }

// --- Comparison pass ---

// A size among the new files of a pass.
struct DupPassRun {
  u64 size;
  DupRun* run;
  int firstNew;                // entries from here on were hashed in this pass
  int hashFirst, hashEnd = 0;  // the pass's head hashes of those entries, ascending and distinct
};

// A byte comparison of D with the representative it will be compared with first, made on the
// readers before the classification, which takes its answer when it asks for that same pair.
struct DupAhead {
  DupFile* d;
  DupFile* rep;
  int result = -1;
};

struct DupPass {
  DupScan* scan;
  DupRuns* runs;
  std::vector<DupPassRun> sizes;  // largest first
  std::vector<u64> hashes;
  std::vector<DupFile*> toHash;
  std::vector<DupAhead> ahead;  // in the order the classification meets them
  size_t aheadTaken = 0;
};

// Step 1: the new files join the runs of their sizes.
void DupPassAddFiles(DupPass* p, int from, int to) {
  for (int i = from; i < to; i++) {
    DupFile* f = p->scan->files[i];
    DupRun& run = p->runs->bySize[f->size];
    if (run.added == 0) p->sizes.push_back(DupPassRun{f->size, &run, 0, 0, 0});
    run.entries.push_back(DupRunEntry{0, f});
    run.added++;
  }
  std::sort(p->sizes.begin(), p->sizes.end(), [](const DupPassRun& a, const DupPassRun& b) { return a.size > b.size; });
}

// Step 2: files whose size another file shares.
void DupPassCountCandidates(DupPass* p) {
  int delta = 0;
  for (const DupPassRun& pr : p->sizes) {
    int after = int(pr.run->entries.size()), before = after - pr.run->added;
    delta += (after >= 2 ? after : 0) - (before >= 2 ? before : 0);
  }
  DupCount(p->scan, &p->scan->candidates, delta);
}

void DupHashItem(void* ctx, int item, DupReadBuffers* buffers) {
  auto* p = static_cast<DupPass*>(ctx);
  DupScan* s = p->scan;
  DupFile* f = p->toHash[size_t(item)];
  if (DupStopped(s)) return;
  f->hashed = 1;
  DupHeadResult r = DupReadHead(f, p->runs->local, buffers);
  if (r == kDupHeadOk) {
    f->hashOk = 1;
    return;
  }
  // A link (made after the listing) is never a copy of its own; a failed read is counted.
  f->processed = 1;
  pthread_mutex_lock(&s->mutex);
  s->processed++;
  if (r == kDupHeadUnreadable) s->unreadable++;
  pthread_mutex_unlock(&s->mutex);
}

// Step 3.1: every file of a run of two or more that has no hash yet, all sizes at once.
void DupPassHash(DupPass* p) {
  for (DupPassRun& pr : p->sizes) {
    DupRun& run = *pr.run;
    int n = int(run.entries.size());
    pr.firstNew = n;
    if (n < 2) continue;
    pr.firstNew = run.hashed ? n - run.added : 0;
    run.hashed = true;
    for (int k = pr.firstNew; k < n; k++) p->toHash.push_back(run.entries[size_t(k)].file);
  }
  DupReadersRun(p->runs->readers, int(p->toHash.size()), &DupHashItem, p);
}

// Step 3.2, the order: the newly hashed entries merge into the run by hash (a stable sort of the
// whole run); their distinct hashes name the sub-runs that have files to classify.
void DupPassOrder(DupPass* p) {
  for (DupPassRun& pr : p->sizes) {
    std::vector<DupRunEntry>& e = pr.run->entries;
    pr.hashFirst = pr.hashEnd = int(p->hashes.size());
    if (pr.firstNew >= int(e.size())) continue;
    auto mid = e.begin() + pr.firstNew;
    for (auto it = mid; it != e.end(); ++it) it->hash = it->file->headHash;
    std::stable_sort(mid, e.end(), &DupEntryHashLess);
    for (auto it = mid; it != e.end(); ++it) {
      if (int(p->hashes.size()) == pr.hashFirst || p->hashes.back() != it->hash) p->hashes.push_back(it->hash);
    }
    pr.hashEnd = int(p->hashes.size());
    std::inplace_merge(e.begin(), mid, e.end(), &DupEntryHashLess);
  }
}

// The sub-run of one head hash, as records.
void DupSubRun(const DupPassRun& pr, u64 hash, std::vector<DupFile*>* out) {
  out->clear();
  std::vector<DupRunEntry>& e = pr.run->entries;
  auto range = std::equal_range(e.begin(), e.end(), DupRunEntry{hash, nullptr}, &DupEntryHashLess);
  for (auto it = range.first; it != range.second; ++it) out->push_back(it->file);
}

bool DupSharesId(const std::vector<DupFile*>& run, const DupFile* d) {
  for (const DupFile* other : run) {
    if (other != d && DupSameId(other->id, d->id)) return true;
  }
  return false;
}

// The comparisons the classification will make first: each file to classify against the sub-run's
// first representative, which is an earlier pass's or else the first file to classify (it finds
// no representative and becomes one). A file that shares its id with another is left to the
// classification: it may be a hard link, read by nobody.
void DupPlanAhead(DupPass* p, const std::vector<DupFile*>& run) {
  DupFile* first = nullptr;
  for (DupFile* f : run) {
    if (f->representative) {
      first = f;
      break;
    }
  }
  for (DupFile* d : run) {
    if (!d->hashOk || d->processed) continue;
    if (!first) {
      first = d;
      continue;
    }
    if (!DupSharesId(run, d)) p->ahead.push_back(DupAhead{d, first});
  }
}

void DupAheadItem(void* ctx, int item, DupReadBuffers* buffers) {
  auto* p = static_cast<DupPass*>(ctx);
  DupAhead& a = p->ahead[size_t(item)];
  if (DupStopped(p->scan)) return;
  a.result = DupCompareContent(a.d, a.rep, p->runs->local, buffers, &DupOnProgress, p->scan);
}

// Step 3.2, the reading: the first comparisons of every sub-run, on all readers.
void DupPassCompareAhead(DupPass* p) {
  std::vector<DupFile*> run;
  for (const DupPassRun& pr : p->sizes) {
    for (int h = pr.hashFirst; h < pr.hashEnd; h++) {
      DupSubRun(pr, p->hashes[size_t(h)], &run);
      DupPlanAhead(p, run);
    }
  }
  DupReadersRun(p->runs->readers, int(p->ahead.size()), &DupAheadItem, p);
}

void DupAddResult(DupScan* s, DupFile* f) {
  if (f->inResults) return;
  f->inResults = 1;
  pthread_mutex_lock(&s->mutex);
  s->results.Append(f);
  pthread_mutex_unlock(&s->mutex);
}

// D's comparison with REP: the answer read ahead for this pair, else read now.
int DupCompareWith(DupPass* p, DupFile* d, DupFile* rep, const DupAhead* ahead) {
  if (ahead && ahead->rep == rep) return ahead->result;
  return DupCompareContent(d, rep, p->runs->local, DupReadersOwnBuffers(p->runs->readers), &DupOnProgress, p->scan);
}

// Gives D a class: a hard link's by its id, else by byte comparison with each representative of
// the sub-run. False when the comparison failed or was stopped (D stays without a class).
bool DupClassifyFile(DupPass* p, const std::vector<DupFile*>& run, DupFile* d, const DupAhead* ahead, bool* hardLink) {
  DupScan* s = p->scan;
  *hardLink = false;
  if (DupIdValid(d->id)) {
    for (DupFile* other : run) {
      if (other != d && other->cls >= 0 && DupSameId(other->id, d->id)) {
        d->cls = other->cls;
        *hardLink = true;
        return true;
      }
    }
  }
  for (DupFile* rep : run) {
    if (!rep->representative || rep == d) continue;
    if (DupStopped(s)) return false;
    DupCount(s, &s->comparisons, 1);
    int r = DupCompareWith(p, d, rep, ahead);
    if (r < 0) {
      if (!DupStopped(s)) DupCount(s, &s->unreadable, 1);
      return false;
    }
    if (r == 1) {
      d->cls = rep->cls;
      s->classSizes[rep->cls]++;
      return true;
    }
  }
  d->cls = s->classSizes.len;
  d->representative = 1;
  s->classSizes.Append(1);
  return true;
}

// Compares the files of one sub-run of equal size and head hash; false once stopped.
bool DupCompareSubRun(DupPass* p, const std::vector<DupFile*>& run) {
  DupScan* s = p->scan;
  for (DupFile* d : run) {
    if (!d->hashOk || d->processed) continue;
    if (DupStopped(s)) return false;
    // The plan met the files in this same order.
    const DupAhead* ahead = nullptr;
    if (p->aheadTaken < p->ahead.size() && p->ahead[p->aheadTaken].d == d) ahead = &p->ahead[p->aheadTaken++];
    bool hardLink = false;
    DupClassifyFile(p, run, d, ahead, &hardLink);
    if (DupStopped(s)) return false;
    d->processed = 1;
    DupCount(s, &s->processed, 1);
    if (d->cls < 0 || s->classSizes[d->cls] < 2) continue;
    if (s->classSizes[d->cls] == 2 && !hardLink) {
      // The class just became a pair: its first member joins the results with D.
      for (DupFile* f : run) {
        if (f->cls == d->cls) DupAddResult(s, f);
      }
    } else {
      DupAddResult(s, d);
    }
  }
  return true;
}

// Step 3.2, the classification of one size: each sub-run with new files, by hash ascending.
bool DupCompareSize(DupPass* p, const DupPassRun& pr) {
  TempArenaScope scope;
  std::vector<DupFile*> run;
  for (int h = pr.hashFirst; h < pr.hashEnd; h++) {
    DupSubRun(pr, p->hashes[size_t(h)], &run);
    if (!DupCompareSubRun(p, run)) return false;
  }
  return true;
}

// --- Finishing ---

u64 DupWasted(const DupGroup& g) { return g.size * u64(g.distinct > 0 ? g.distinct - 1 : 0); }

void DupFinishGroups(DupScan* s) {
  base::Vec<DupFile*> results;
  pthread_mutex_lock(&s->mutex);
  results = s->results;
  pthread_mutex_unlock(&s->mutex);
  std::stable_sort(results.begin(), results.end(), &DupCmpGroupThenPath);
  base::Vec<DupGroup> groups;
  DupBuildGroups(results, groups);
  std::stable_sort(groups.begin(), groups.end(), [](const DupGroup& a, const DupGroup& b) {
    u64 wa = DupWasted(a), wb = DupWasted(b);
    if (wa != wb) return wa > wb;
    return a.first < b.first;
  });
  base::Vec<DupFile*> ordered;
  ordered.Reserve(results.len);
  for (DupGroup& g : groups) {
    int first = ordered.len;
    for (int i = 0; i < g.count; i++) ordered.Append(results[g.first + i]);
    g.first = first;
  }
  for (DupFile* f : s->files) {
    if (!f->inResults) DupFileFree(f);
  }
  pthread_mutex_lock(&s->mutex);
  s->files = std::move(ordered);
  s->sorted = s->files.len;
  s->groups = std::move(groups);
  s->results = s->files;
  pthread_mutex_unlock(&s->mutex);
}

}  // namespace

// --- Comparison pass ---

void DupCompareNew(DupScan* s) {
  if (!s) return;
  int total = s->files.len;  // only this thread appends
  int old = s->sorted;
  if (total == old) return;
  DupPass pass;
  pass.scan = s;
  pass.runs = DupRunsOf(s);
  if (!pass.runs) return;
  DupPassAddFiles(&pass, old, total);
  s->sorted = total;
  pthread_mutex_lock(&s->mutex);
  s->sinceCompare = 0;
  pthread_mutex_unlock(&s->mutex);
  DupPassCountCandidates(&pass);
  if (!DupStopped(s)) {
    DupPassHash(&pass);
    DupPassOrder(&pass);
    DupPassCompareAhead(&pass);
    for (const DupPassRun& pr : pass.sizes) {
      if (DupStopped(s) || !DupCompareSize(&pass, pr)) break;
    }
  }
  for (DupPassRun& pr : pass.sizes) pr.run->added = 0;
}

// --- The thread ---

DupScan* DupScanNew(base::Str root) {
  auto* s = new DupScan;
  s->root = base::StrDup(root);
  return s;
}

void DupThread(DupScan* s) {
  base::Vec<base::Str> stack;
  stack.Append(base::StrDup(s->root));
  while (stack.len > 0) {
    if (DupStopped(s)) break;
    base::Str folder = stack.Last();
    stack.RemoveAt(stack.len - 1);
    {
      TempArenaScope scope;
      DupListing listing{s, &stack, folder};
      char err[256];
      err[0] = 0;
      if (!FsForEachChild(folder, &DupOnChild, &listing, err, int(sizeof err))) DupCount(s, &s->unreadable, 1);
    }
    base::StrFree(folder);
    pthread_mutex_lock(&s->mutex);
    bool pass = s->sinceCompare >= kDupComparePass;
    pthread_mutex_unlock(&s->mutex);
    if (pass) DupCompareNew(s);
  }
  for (base::Str& p : stack) base::StrFree(p);
  pthread_mutex_lock(&s->mutex);
  s->listingDone = true;
  pthread_mutex_unlock(&s->mutex);
  if (!DupStopped(s)) DupCompareNew(s);
  // The helpers end before the records they read can be freed.
  DupRunsFree(s);
  if (!DupStopped(s)) DupFinishGroups(s);
  pthread_mutex_lock(&s->mutex);
  s->done = true;
  bool abandoned = s->abandoned;
  pthread_mutex_unlock(&s->mutex);
  if (abandoned) DupScanFree(s);
}

void DupScanFree(DupScan* s) {
  if (!s) return;
  DupRunsFree(s);
  for (DupFile* f : s->files) DupFileFree(f);
  base::StrFree(s->root);
  delete s;
}

void DupScanRelease(DupScan* s) {
  if (!s) return;
  pthread_mutex_lock(&s->mutex);
  s->stop = true;
  s->abandoned = true;
  bool done = s->done;
  pthread_mutex_unlock(&s->mutex);
  if (done) DupScanFree(s);
}

DupThreadStarter DupSetThreadStarter(DupThreadStarter start) {
  DupThreadStarter old = gDupStart;
  gDupStart = start ? start : &base::PlatThreadRun;
  return old;
}

bool DupStartThread(base::Func0 fn) { return gDupStart(fn); }

// --- Orders and groups ---

bool DupCmpSize(const DupFile* a, const DupFile* b) {
  if (a->size != b->size) return a->size > b->size;
  return a->headHash < b->headHash;
}

bool DupCmpGroupThenPath(const DupFile* a, const DupFile* b) {
  if (a->cls != b->cls) return a->cls < b->cls;
  int c = base::StrCmpI(a->path.s, b->path.s);
  if (c != 0) return c < 0;
  return base::StrCmp(a->path, b->path) < 0;
}

bool DupIdValid(const FsFileId& id) { return id.second != 0 || id.inode != 0; }

bool DupSameId(const FsFileId& a, const FsFileId& b) {
  return DupIdValid(a) && DupIdValid(b) && a.device == b.device && a.second == b.second && a.inode == b.inode;
}

void DupBuildGroups(const base::Vec<DupFile*>& files, base::Vec<DupGroup>& groups) {
  groups.Clear();
  for (int i = 0; i < files.len;) {
    int j = i + 1;
    while (j < files.len && files[j]->cls == files[i]->cls) j++;
    DupGroup g;
    g.first = i;
    g.count = j - i;
    g.size = files[i]->size;
    for (int k = i; k < j; k++) {
      bool linkOfEarlier = false;
      for (int e = i; e < k && !linkOfEarlier; e++) linkOfEarlier = DupSameId(files[e]->id, files[k]->id);
      if (!linkOfEarlier) g.distinct++;
    }
    groups.Append(g);
    i = j;
  }
}

// --- The tool ---

void DupToolBuildRows(DupTool* tool) {
  tool->rows.Clear();
  for (int g = 0; g < tool->groups.len; g++) {
    tool->rows.Append(-1 - g);
    const DupGroup& group = tool->groups[g];
    int id = tool->files[group.first]->cls;
    bool collapsed = false;
    for (int c : tool->collapsed) collapsed = collapsed || c == id;
    if (collapsed) continue;
    for (int i = 0; i < group.count; i++) tool->rows.Append(group.first + i);
  }
}

bool DupToolTakeResults(DupTool* tool) {
  DupScan* s = tool->scan;
  if (!s) return false;
  pthread_mutex_lock(&s->mutex);
  bool done = s->done;
  bool arrived = false;
  int had = tool->files.len;
  if (!done) {
    for (int i = tool->taken; i < s->results.len; i++) tool->files.Append(s->results[i]);
    arrived = s->results.len > tool->taken;
    tool->taken = s->results.len;
  }
  pthread_mutex_unlock(&s->mutex);
  if (done) {
    // The thread is finished with the scan: its final list and groups move to the tool.
    tool->unreadable = s->unreadable;
    tool->files = std::move(s->files);
    tool->groups = std::move(s->groups);
    s->files = base::Vec<DupFile*>();
    tool->scan = nullptr;
    DupScanFree(s);
    DupToolBuildRows(tool);
    return true;
  }
  if (arrived) {
    // The files taken before are in order already: only the new ones are sorted, then merged.
    std::stable_sort(tool->files.begin() + had, tool->files.end(), &DupCmpGroupThenPath);
    std::inplace_merge(tool->files.begin(), tool->files.begin() + had, tool->files.end(), &DupCmpGroupThenPath);
    DupBuildGroups(tool->files, tool->groups);
    DupToolBuildRows(tool);
  }
  return arrived;
}

void DupMarkAllBut(DupTool* tool, bool newest) {
  for (const DupGroup& g : tool->groups) {
    DupFile* keeper = tool->files[g.first];
    for (int i = 1; i < g.count; i++) {
      DupFile* f = tool->files[g.first + i];
      if (newest ? f->time > keeper->time : f->time < keeper->time) keeper = f;
    }
    for (int i = 0; i < g.count; i++) {
      DupFile* f = tool->files[g.first + i];
      f->marked = f != keeper && !DupSameId(f->id, keeper->id);
    }
  }
}

void DupClearMarks(DupTool* tool) {
  for (DupFile* f : tool->files) f->marked = 0;
}

int DupMarkedCount(const DupTool* tool) {
  int n = 0;
  for (const DupFile* f : tool->files) n += f->marked;
  return n;
}

u64 DupFreedBytes(const DupTool* tool) {
  u64 total = 0;
  for (const DupGroup& g : tool->groups) {
    for (int i = 0; i < g.count; i++) {
      const DupFile* f = tool->files[g.first + i];
      if (!f->marked) continue;
      if (!DupIdValid(f->id)) {
        total += f->size;
        continue;
      }
      bool counted = false, allMarked = true;
      u32 names = 0;
      for (int j = 0; j < g.count; j++) {
        const DupFile* o = tool->files[g.first + j];
        if (!DupSameId(o->id, f->id)) continue;
        if (j < i) counted = true;
        allMarked = allMarked && o->marked;
        names++;
      }
      if (!counted && allMarked && names >= f->id.links) total += f->size;
    }
  }
  return total;
}

int DupFullyMarkedGroup(const DupTool* tool) {
  for (int g = 0; g < tool->groups.len; g++) {
    const DupGroup& group = tool->groups[g];
    bool all = group.count > 0;
    for (int i = 0; i < group.count && all; i++) all = tool->files[group.first + i]->marked;
    if (all) return g;
  }
  return -1;
}

base::Str DupScanStatusTemp(DupScan* s) {
  if (!s) return base::Str();
  pthread_mutex_lock(&s->mutex);
  int listed = s->listed, processed = s->processed, candidates = s->candidates;
  bool listing = !s->listingDone;
  pthread_mutex_unlock(&s->mutex);
  base::Str comparing;
  if (candidates > 0)
    comparing = base::fmt("Comparing %s of %s files…", FormatCountTemp(processed), FormatCountTemp(candidates));
  if (listing) {
    if (comparing.len > 0) return base::fmt("Listing files: %s…  %s", FormatCountTemp(listed), comparing);
    return base::fmt("Listing files: %s…", FormatCountTemp(listed));
  }
  return comparing.len > 0 ? comparing : base::Str("Comparing…");
}

namespace {

base::Str DupSizeTemp(u64 bytes) { return bytes < 1024 ? base::fmt("%u B", bytes) : TransferSizeTemp(bytes); }

base::Str DupBaseName(base::Str path) {
  int i = path.len;
  while (i > 0 && path.s[i - 1] != '/') i--;
  return base::Str(path.s + i, path.len - i);
}

}  // namespace

base::Str DupGroupTextTemp(const DupTool* tool, int group) {
  const DupGroup& g = tool->groups[group];
  base::Str text = g.distinct == g.count
                       ? base::fmt("%d copies, %s each", g.distinct, DupSizeTemp(g.size))
                       : base::fmt("%d copies with %d names, %s each", g.distinct, g.count, DupSizeTemp(g.size));
  int marked = 0;
  for (int i = 0; i < g.count; i++) marked += tool->files[g.first + i]->marked;
  if (marked > 0) text = base::fmt("%s, %d marked", text, marked);
  return text;
}

base::Str DupStatusTemp(const DupView* view) {
  const DupTool* tool = view->tool;
  if (!tool) return base::Str();
  if (DupVerify* v = view->verify) {
    pthread_mutex_lock(&v->mutex);
    int processed = v->processed, total = v->total;
    pthread_mutex_unlock(&v->mutex);
    return base::fmt("Reading files again before deleting: %d of %d…", processed, total);
  }
  base::Str text;
  int full = DupFullyMarkedGroup(tool);
  if (full >= 0) {
    text = base::fmt("Every copy of %s is marked. Keep at least one.",
                     DupBaseName(tool->files[tool->groups[full].first]->path));
  } else {
    int marked = DupMarkedCount(tool);
    text = base::fmt("%d file%s marked, %s", marked, marked == 1 ? "" : "s", DupSizeTemp(DupFreedBytes(tool)));
  }
  if (tool->unreadable > 0) {
    text = base::fmt("%s. %d files or folders could not be read and were left out.", text, tool->unreadable);
  }
  return text;
}

void DupToolFree(DupTool* tool) {
  if (!tool) return;
  if (tool->scan) {
    // The scan owns the records while it runs; it frees them with itself.
    DupScanRelease(tool->scan);
  } else {
    for (DupFile* f : tool->files) DupFileFree(f);
  }
  base::StrFree(tool->root);
  delete tool;
}

// --- Verification ---

DupVerify* DupVerifyNew(const DupTool* tool) {
  int marked = DupMarkedCount(tool);
  if (marked == 0) return nullptr;
  auto* v = new DupVerify;
  for (const DupFile* f : tool->files) {
    DupFile* copy = DupFileCopy(f);
    if (!copy) {
      DupVerifyFree(v);
      return nullptr;
    }
    v->files.Append(copy);
  }
  v->groups = tool->groups;
  v->total = marked;
  return v;
}

namespace {

bool DupVerifyStopped(DupVerify* v) {
  pthread_mutex_lock(&v->mutex);
  bool stop = v->stop;
  pthread_mutex_unlock(&v->mutex);
  return stop;
}

bool DupVerifyOnProgress(u64, void* ctx) { return !DupVerifyStopped(static_cast<DupVerify*>(ctx)); }

// An unmarked file of the group, not Q's own file and not a local link, still equal to Q.
bool DupKeptCopyEqual(DupVerify* v, const DupGroup& g, const DupFile* q) {
  for (int j = 0; j < g.count; j++) {
    const DupFile* s = v->files[g.first + j];
    if (s == q) continue;
    pthread_mutex_lock(&v->mutex);
    bool marked = s->marked;
    pthread_mutex_unlock(&v->mutex);
    if (marked || DupSameId(s->id, q->id)) continue;
    if (DupIsLocal(s->path) && FsPathIsLink(s->path)) continue;
    char err[256];
    u64 diff = 0;
    if (FsxCompareFiles(q->path, s->path, &diff, err, int(sizeof err), &DupVerifyOnProgress, v) == 1) return true;
    if (DupVerifyStopped(v)) return false;
  }
  return false;
}

}  // namespace

void DupVerifyThread(DupVerify* v) {
  for (const DupGroup& g : v->groups) {
    for (int i = 0; i < g.count; i++) {
      DupFile* q = v->files[g.first + i];
      if (!q->marked) continue;
      if (DupVerifyStopped(v)) break;
      TempArenaScope scope;
      bool kept = DupKeptCopyEqual(v, g, q);
      pthread_mutex_lock(&v->mutex);
      v->processed++;
      if (!kept && !v->stop) {
        q->marked = 0;
        v->notDeleted++;
      }
      pthread_mutex_unlock(&v->mutex);
    }
  }
  pthread_mutex_lock(&v->mutex);
  v->done = true;
  bool abandoned = v->abandoned;
  pthread_mutex_unlock(&v->mutex);
  if (abandoned) DupVerifyFree(v);
}

void DupVerifyFree(DupVerify* v) {
  if (!v) return;
  for (DupFile* f : v->files) DupFileFree(f);
  delete v;
}

base::Str DupNotDeletedTemp(int count) {
  if (count <= 0) return base::Str();
  return base::fmt("%d duplicate%s not deleted: the other copy is gone or has changed", count,
                   count == 1 ? " was" : "s were");
}
