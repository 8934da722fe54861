// The duplicate finder's scan and verification threads and the tool's marks. Content is read only
// for files that share their size with another file; a 64 KiB head hash splits each size before a
// byte comparison, each file is compared with one representative per content class, and hard
// links are recognised by file id without reading. Every record the window reads is complete
// before the thread publishes it under the scan's mutex.

#include <stdlib.h>

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "tools/duplicates.h"
#include "transfer/file_transfer.h"
#include "vorn/base/arena.h"
#include "vorn/base/exec.h"
#include "vorn/base/fmt.h"

namespace {

// Threads are started through this pointer by way of DupStartThread, so DupSetThreadStarter can
// swap the starter.
DupThreadStarter gDupStart = &base::PlatThreadRun;

// One heap block: the record, then the path with its NUL.
DupFile* DupFileNew(base::Str path) {
  // The extra byte holds the NUL. Because the text sits directly behind the record, a record and
  // its path live and die together, and a null return is the only failure.
  void* block = malloc(sizeof(DupFile) + size_t(path.len) + 1);
  if (!block) return nullptr;
  DupFile* f = new (block) DupFile;
  char* text = (char*)block + sizeof(DupFile);
  if (path.len > 0) memcpy(text, path.s, size_t(path.len));
  text[path.len] = 0;
  f->path = base::Str(text, path.len);
  return f;
}

// A single free covers both record and path, since DupFileNew puts them in one block. No
// destructor runs, so a field that owned memory of its own would leak here.
void DupFileFree(DupFile* f) { free(f); }

// The struct assignment also overwrites the path with the source's pointer, so the copy's own path
// is saved first and put back afterwards. Without that the copy would point into the source's
// block and dangle once the source is freed.
DupFile* DupFileCopy(const DupFile* src) {
  DupFile* f = DupFileNew(src->path);
  if (!f) return nullptr;
  base::Str path = f->path;
  *f = *src;
  f->path = path;
  return f;
}

// Takes the mutex itself, which means callers must not already hold it.
bool DupStopped(DupScan* s) {
  pthread_mutex_lock(&s->mutex);
  bool stop = s->stop;
  pthread_mutex_unlock(&s->mutex);
  return stop;
}

// The counter must be a field of the same scan, because the lock taken is that scan's mutex. Code
// that changes several fields together locks by hand instead.
void DupCount(DupScan* s, int* counter, int n) {
  pthread_mutex_lock(&s->mutex);
  *counter += n;
  pthread_mutex_unlock(&s->mutex);
}

bool DupIsLocal(base::Str path) { return !RemoteIsPath(path); }

// --- Listing ---

struct DupListing {
  // Context for listing one folder: DupOnChild pushes subfolders on the stack and appends files to
  // the scan.
  DupScan* scan;
  base::Vec<base::Str>* stack;  // heap paths of folders still to list
  base::Str folder;
};

// The length test keeps at least one character, so "a//" becomes "a" while "/" stays "/". Only the
// length of the view shrinks; the text is untouched.
base::Str DupTrimTrailingSlashes(base::Str name) {
  while (name.len > 1 && name.s[name.len - 1] == '/') name.len--;
  return name;
}

// Links are dropped before anything else, so the walk does not descend through a linked folder or
// list a linked file.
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
      // The joined path is a temporary, so the stack gets a heap copy. DupThread frees it after
      // listing the folder, or in its final loop if the scan stops first.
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
  // The append and both counters change under one lock, so a reader that takes the mutex sees them
  // agree. sinceCompare is what later makes DupThread run a comparison pass.
  pthread_mutex_lock(&l->scan->mutex);
  l->scan->files.Append(f);
  l->scan->listed++;
  l->scan->sinceCompare++;
  pthread_mutex_unlock(&l->scan->mutex);
}

// The result is the stop flag inverted: true means carry on, false asks the running comparison to
// give up.
bool DupOnProgress(u64, void* ctx) { return !DupStopped(static_cast<DupScan*>(ctx)); }

// --- Comparison pass ---

bool DupBySizeOnly(const DupFile* a, const DupFile* b) { return a->size > b->size; }

// The run [lo, hi) of files of that size in the sorted prefix.
void DupSizeRun(DupScan* s, u64 size, int* lo, int* hi) {
  // The binary search holds only for the first s->sorted entries, which are in descending size.
  // Files appended since the last merge lie beyond that prefix and are not seen.
  DupFile** begin = s->files.els;
  DupFile** end = begin + s->sorted;
  // The probe needs only a size, because DupBySizeOnly reads no other field. A size that is absent
  // gives lo equal to hi.
  DupFile key;
  key.size = size;
  auto range = std::equal_range(begin, end, &key, &DupBySizeOnly);
  *lo = int(range.first - begin);
  *hi = int(range.second - begin);
}

// Hashes the run's files not yet hashed; true when any was.
bool DupHashRun(DupScan* s, int lo, int hi) {
  bool any = false;
  for (int i = lo; i < hi; i++) {
    DupFile* f = s->files[i];
    if (f->hashed) continue;
    // Set before the attempt, so a file that fails to hash is not read again in a later pass.
    f->hashed = 1;
    any = true;
    bool local = DupIsLocal(f->path);
    if (local && FsPathIsLink(f->path)) {
      // Became a link after the listing: never a copy of its own.
      f->processed = 1;
      DupCount(s, &s->processed, 1);
      continue;
    }
    char err[256];
    u64 hash = 0;
    if (!FsxHashHead(f->path, kDupHeadBytes, &hash, err, int(sizeof err))) {
      // Marking the failed file processed lets the progress count still reach it, while hashOk
      // stays unset and keeps it out of the byte comparison.
      f->processed = 1;
      pthread_mutex_lock(&s->mutex);
      s->processed++;
      s->unreadable++;
      pthread_mutex_unlock(&s->mutex);
      continue;
    }
    f->headHash = hash;
    f->hashOk = 1;
    // Ids are looked up for local paths only. A failed lookup resets the id, so nothing half
    // filled can match another file.
    if (local && !FsFileIdOf(f->path, &f->id)) f->id = FsFileId{};
  }
  return any;
}

// The inResults flag keeps a record from entering the results twice. It also tells DupFinishGroups
// which records must survive.
void DupAddResult(DupScan* s, DupFile* f) {
  if (f->inResults) return;
  f->inResults = 1;
  pthread_mutex_lock(&s->mutex);
  s->results.Append(f);
  pthread_mutex_unlock(&s->mutex);
}

// Gives D a class: a hard link's by its id, else by byte comparison with each representative of
// the sub-run. False when the comparison failed or was stopped (D stays without a class).
bool DupClassifyFile(DupScan* s, DupFile** run, int n, DupFile* d, bool* hardLink) {
  *hardLink = false;
  if (DupIdValid(d->id)) {
    for (int j = 0; j < n; j++) {
      DupFile* other = run[j];
      // The other file must already have a class to pass on. The class size is left alone here, so
      // classSizes counts separate copies and not names: one file with three hard links still has
      // size 1.
      if (other != d && other->cls >= 0 && DupSameId(other->id, d->id)) {
        d->cls = other->cls;
        *hardLink = true;
        return true;
      }
    }
  }
  for (int j = 0; j < n; j++) {
    DupFile* rep = run[j];
    // One representative stands for its whole class. With classes {A, B, C} and {D}, a new file
    // needs at most two comparisons, against A and D.
    if (!rep->representative || rep == d) continue;
    if (DupStopped(s)) return false;
    DupCount(s, &s->comparisons, 1);
    char err[256];
    u64 diff = 0;
    int r = FsxCompareFiles(d->path, rep->path, &diff, err, int(sizeof err), &DupOnProgress, s);
    if (r < 0) {
      // A negative result can also come from a stop, so it counts as unreadable only when the scan
      // is still running.
      if (!DupStopped(s)) DupCount(s, &s->unreadable, 1);
      return false;
    }
    if (r == 1) {
      d->cls = rep->cls;
      s->classSizes[rep->cls]++;
      return true;
    }
  }
  // No representative matched, so the file founds a class. The id is the index its size is about
  // to take in classSizes: with 5 classes so far, the new one is number 5.
  d->cls = s->classSizes.len;
  d->representative = 1;
  s->classSizes.Append(1);
  return true;
}

// Compares the files of one sub-run of equal size and head hash; false once stopped.
bool DupCompareSubRun(DupScan* s, DupFile** run, int n) {
  for (int i = 0; i < n; i++) {
    DupFile* d = run[i];
    // Files finished in an earlier pass are skipped as subjects but stay in the run, where they
    // still serve as representatives and hard link partners.
    if (!d->hashOk || d->processed) continue;
    if (DupStopped(s)) return false;
    bool hardLink = false;
    DupClassifyFile(s, run, n, d, &hardLink);
    // Checked again because the classification may have been cut short by a stop; such a file must
    // not be counted as processed.
    if (DupStopped(s)) return false;
    d->processed = 1;
    DupCount(s, &s->processed, 1);
    // A class of one separate copy is no duplicate yet, even when it has several names. Those
    // names are picked up by the loop below once a second copy arrives.
    if (d->cls < 0 || s->classSizes[d->cls] < 2) continue;
    // A hard link joining a class that is already a pair leaves the size at 2, so it takes the
    // other branch and adds only itself.
    if (s->classSizes[d->cls] == 2 && !hardLink) {
      // The class just became a pair: its first member joins the results with D.
      for (int j = 0; j < n; j++) {
        if (run[j]->cls == d->cls) DupAddResult(s, run[j]);
      }
    } else {
      DupAddResult(s, d);
    }
  }
  return true;
}

// One size of the new files: hash the run, then compare each sub-run of equal head hash.
bool DupCompareSize(DupScan* s, u64 size) {
  TempArenaScope scope;
  int lo = 0, hi = 0;
  DupSizeRun(s, size, &lo, &hi);
  // A file alone in its size is left unhashed and unread. If a partner turns up in a later pass,
  // both are hashed then.
  if (hi - lo < 2) return true;
  if (!DupHashRun(s, lo, hi)) return true;
  DupFile** run = s->files.els + lo;
  // Only entries of this one size are reordered, by head hash, so the prefix stays in size order
  // for the next DupSizeRun. Equal hashes become neighbours, which the loop below relies on.
  std::stable_sort(run, run + (hi - lo), &DupCmpSize);
  int n = hi - lo;
  for (int a = 0; a < n;) {
    int b = a + 1;
    while (b < n && run[b]->headHash == run[a]->headHash) b++;
    if (!DupCompareSubRun(s, run + a, b - a)) return false;
    a = b;
  }
  return true;
}

// --- Finishing ---

u64 DupWasted(const DupGroup& g) { return g.size * u64(g.distinct > 0 ? g.distinct - 1 : 0); }

void DupFinishGroups(DupScan* s) {
  base::Vec<DupFile*> results;
  pthread_mutex_lock(&s->mutex);
  // Sorting a copy leaves s->results in append order, which DupToolTakeResults needs while it
  // resumes from its taken index.
  results = s->results;
  pthread_mutex_unlock(&s->mutex);
  std::stable_sort(results.begin(), results.end(), &DupCmpGroupThenPath);
  base::Vec<DupGroup> groups;
  DupBuildGroups(results, groups);
  std::stable_sort(groups.begin(), groups.end(), [](const DupGroup& a, const DupGroup& b) {
    u64 wa = DupWasted(a), wb = DupWasted(b);
    if (wa != wb) return wa > wb;
    // Groups wasting equally keep their class order, since first still indexes the results sorted
    // by class.
    return a.first < b.first;
  });
  base::Vec<DupFile*> ordered;
  ordered.Reserve(results.len);
  for (DupGroup& g : groups) {
    int first = ordered.len;
    // Records are laid out again in the new group order and first is rewritten to match, so each
    // group remains one contiguous slice of the list.
    for (int i = 0; i < g.count; i++) ordered.Append(results[g.first + i]);
    g.first = first;
  }
  // Must run before s->files is replaced, which drops the last pointers to these records. Records
  // in the results are kept, as the tool may already hold them.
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
  DupFile** all = s->files.els;
  std::stable_sort(all + old, all + total, &DupCmpSize);
  // The sizes among the new files, each with its count of new files.
  std::vector<std::pair<u64, int>> sizes;
  for (int i = old; i < total; i++) {
    // The new files are sorted by size, so equal sizes are adjacent and comparing with the last
    // entry is enough to give each size one entry.
    if (sizes.empty() || sizes.back().first != all[i]->size) sizes.push_back({all[i]->size, 0});
    sizes.back().second++;
  }
  // Both halves are already in descending size, so a merge restores the order of the whole array.
  // DupSizeRun depends on this and on the new s->sorted.
  std::inplace_merge(all, all + old, all + total, &DupBySizeOnly);
  s->sorted = total;
  pthread_mutex_lock(&s->mutex);
  s->sinceCompare = 0;
  pthread_mutex_unlock(&s->mutex);
  int delta = 0;
  for (const auto& [size, added] : sizes) {
    int lo = 0, hi = 0;
    DupSizeRun(s, size, &lo, &hi);
    int after = hi - lo, before = after - added;
    // Only sizes with two or more files count as candidates. A second file joining a lone one adds
    // 2, the old one included; a fourth joining three adds 1.
    delta += (after >= 2 ? after : 0) - (before >= 2 ? before : 0);
  }
  DupCount(s, &s->candidates, delta);
  for (const auto& entry : sizes) {
    if (DupStopped(s)) return;
    if (!DupCompareSize(s, entry.first)) return;
  }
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
    // The last folder pushed is listed first. Its string now belongs to this loop and is freed
    // after the listing, because DupOnChild still builds child paths from it.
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
    // Passes run between folders on this same thread, so the file list does not grow while it is
    // sorted and compared.
    if (pass) DupCompareNew(s);
  }
  for (base::Str& p : stack) base::StrFree(p);
  pthread_mutex_lock(&s->mutex);
  s->listingDone = true;
  pthread_mutex_unlock(&s->mutex);
  if (!DupStopped(s)) {
    DupCompareNew(s);
    if (!DupStopped(s)) DupFinishGroups(s);
  }
  // Setting done and reading abandoned under one lock decides who frees the scan. If
  // DupScanRelease came first, the thread frees it; otherwise the thread must not touch it again.
  pthread_mutex_lock(&s->mutex);
  s->done = true;
  bool abandoned = s->abandoned;
  pthread_mutex_unlock(&s->mutex);
  if (abandoned) DupScanFree(s);
}

void DupScanFree(DupScan* s) {
  if (!s) return;
  // s->files is the owning list. The results hold the same pointers and are not freed separately.
  for (DupFile* f : s->files) DupFileFree(f);
  base::StrFree(s->root);
  delete s;
}

// Does not wait for the thread. The caller gives up its pointer here: a finished scan is freed at
// once, a running one is freed by the thread when it ends.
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
  // Null restores the default starter. The previous one is returned so that a caller can put it
  // back.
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
  // Bare pointers carry no length, so this comparison depends on the NUL that DupFileNew writes.
  // The exact comparison after it orders paths that differ only in case.
  int c = base::StrCmpI(a->path.s, b->path.s);
  if (c != 0) return c < 0;
  return base::StrCmp(a->path, b->path) < 0;
}

bool DupIdValid(const FsFileId& id) { return id.second != 0 || id.inode != 0; }

bool DupSameId(const FsFileId& a, const FsFileId& b) {
  // Both ids must be valid, so two files without an id do not pass for one file.
  return DupIdValid(a) && DupIdValid(b) && a.device == b.device && a.second == b.second && a.inode == b.inode;
}

// Files must arrive sorted so that equal classes are adjacent; a class split in two places would
// become two groups.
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
      // Counts a file only at its first name. Ids X, X and none give a count of 3 and 2 distinct
      // copies, since a file without an id counts as its own copy.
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
    // Headings are stored as negative numbers and files as their index: group 0 is -1, group 2 is
    // -3, and any value from 0 up is a file.
    tool->rows.Append(-1 - g);
    const DupGroup& group = tool->groups[g];
    // Collapsed groups are remembered by class id because a group's index can change whenever
    // results are regrouped.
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
  if (!done) {
    // While the scan runs, only results added since the last call are taken. The tool borrows
    // these pointers; the scan still owns the records.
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
    // Leaves the scan an explicitly empty list, so DupScanFree does not free the records the tool
    // now owns.
    s->files = base::Vec<DupFile*>();
    tool->scan = nullptr;
    DupScanFree(s);
    DupToolBuildRows(tool);
    return true;
  }
  if (arrived) {
    std::stable_sort(tool->files.begin(), tool->files.end(), &DupCmpGroupThenPath);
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
      // The strict comparison keeps the earlier file on a tie: for times 5, 9, 9 and newest, the
      // second file is kept.
      if (newest ? f->time > keeper->time : f->time < keeper->time) keeper = f;
    }
    for (int i = 0; i < g.count; i++) {
      DupFile* f = tool->files[g.first + i];
      // Other names of the keeper's own file stay unmarked too. Marks set earlier are overwritten
      // either way.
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
      // Without an id, links cannot be recognised, so each marked file counts in full.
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
      // Space is freed only when the last name goes, and is counted once, at the first name in the
      // group. With links at 3 and two marked names here the sum gains nothing; with links at 2
      // and both marked it gains one size.
      if (!counted && allMarked && names >= f->id.links) total += f->size;
    }
  }
  return total;
}

// Returns the first group with no unmarked file left, or -1. DupStatusTemp uses it to warn before
// anything else is said about marks.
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
  // The counters are copied under one lock so the numbers shown belong together, and formatting
  // happens after it is released.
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

// Returns a view into the given path, not a copy: "/a/b" gives "b", and a path without a slash
// comes back whole.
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
    // Without a scan the tool owns its records, having taken them over in DupToolTakeResults.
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
    // Unmarked files are copied as well: they are what marked files get compared with, and the
    // group indexes fit only a complete list in the same order. The thread then works on its own
    // records.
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
    // Another name of the same file proves nothing, since it would match itself; a kept copy must
    // be separate and unmarked.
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
      // A stop also makes the comparison return false, so without the stop test an interrupted
      // file would be reported as lacking a copy.
      if (!kept && !v->stop) {
        // Unmarking takes effect at once for the rest of the group. If A and B are equal and both
        // marked, A finds no kept copy and is unmarked; B then matches A and stays marked.
        q->marked = 0;
        v->notDeleted++;
      }
      pthread_mutex_unlock(&v->mutex);
    }
  }
  // Works as in DupThread: when the owner has already abandoned the verification, the thread is
  // the one to free it.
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
