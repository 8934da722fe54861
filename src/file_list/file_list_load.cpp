// Loading a folder of any file system into a list: the factory lists it once for display,
// rows are built on the heap and sorted, and the new list replaces the old one whole only when
// it is complete. A failed local load keeps the old rows and leaves its message in the calling
// thread's gLoadErr; a failed remote or archive listing becomes an empty list that carries the
// message. Every successful load advances gFileListGen.
//
// A large local folder loads in two steps: its names (and the kinds the folder records) make
// the rows at once, marked statUnknown, while a thread looks at the entries; the window's tick
// then fills the rows in (FileListApplyLookups) and sorts them again. Until then no row shows a
// size or time it does not have.
#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <new>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/threads.h"
#include "file_list/dir_size_rows.h"
#include "file_list/file_list.h"
#include "file_list/file_list_block.h"
#include "fs/fs_factory.h"
#include "fs/local/fs_posix.h"
#include "fs/remote_path.h"

// The look-ups of a names-first list: the folder's names and records, and the thread filling the
// records (none once joined). done is set by the thread when its records may be read.
//
// The rows the load made lie in one block: slots[j] is the row of name nameOf[j] (the parent row
// has none). The thread also formats the size text of every looked-at file, sixteen bytes per
// name in sizeTexts (empty where it could not), so the tick only fills fields in.
struct FileListLookups {
  FolderNames* folder = nullptr;
  ThreadHandlePosix* thread = nullptr;
  volatile int cancel = 0;
  volatile int done = 0;
  FileRow* slots = nullptr;
  const u32* nameOf = nullptr;
  int slotCount = 0;
  FileRowBlock* sizeTexts = nullptr;
  // The room the folder's records are written in (null when the folder made its own), lent by
  // the looking thread and given back once the folder is freed.
  void* recordRoom = nullptr;
  size_t recordRoomBytes = 0;
};

namespace {

thread_local char gLoadErr[256];

const char kCouldNotList[] = "Could not list it";

void SetLoadErr(base::Str text) { str::BufSet(base::Str(gLoadErr, sizeof gLoadErr), text); }

FileRow RowOfChild(FileSystem* fs, u32 id) {
  FileRow r{};
  r.name = r.label = fs->Name(id);
  r.isFsItem = 1;
  r.size = fs->Size(id);
  r.modTime = fs->ModTime(id);
  r.isDir = fs->IsDir(id) ? 1 : 0;
  r.statUnknown = fs->StatKnown(id) ? 0 : 1;
  bool sized = (!r.isDir || fs->dirSizesListed) && !r.statUnknown;
  if (sized && !str::Eq(r.name, "..")) r.sizeText = FormatFileSizeTemp(r.size);
  return r;
}

// The row of a looked-at entry of a local folder, as RowOfChild makes it from the same record.
void FillRowFromRecord(FileRow* r, const ScanEntry& e) {
  r->isDir = ScanIsDir(e.kind) ? 1 : 0;
  r->statUnknown = (e.flags & kScanFlagNoStat) ? 1 : 0;
  r->size = r->statUnknown ? 0 : e.size;
  r->modTime = r->statUnknown ? 0 : ScanExpandTime(e.time);
  r->sizeText = !r->isDir && !r->statUnknown ? FormatFileSizeTemp(r->size) : base::Str();
}

// Room for one size text in a block: every text FormatFileSizeTemp makes fits ("16777215.99 TB"
// is the longest); a longer one would go to a heap row of its own.
constexpr int kSizeTextRoom = 16;

// Read by the names' count so far, which is also right while a folder is still being read.
int NameLen(const FolderNames* f, int i) {
  u32 end = i + 1 < f->offsets.len ? f->offsets.els[i + 1] : (u32)f->text.len;
  return (int)(end - f->offsets.els[i]) - 1;
}

// A name's place in the default order: folder flag and name prefix, then the whole names.
struct NameKey {
  u64 prefix[2];
  u32 index;
  u32 rank;  // 1 folders, 2 files
  u32 len;
};

struct NameKeyLess {
  const FolderNames* f;
  bool operator()(const NameKey& a, const NameKey& b) const {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    return str::CmpI(base::Str(f->Name((int)a.index), NameLen(f, (int)a.index)),
                     base::Str(f->Name((int)b.index), NameLen(f, (int)b.index))) < 0;
  }
};

bool NameIsDir(const FolderNames* f, int i) {
  // Until its look-up a link counts as a file, whatever it points at.
  return f->lookedUp ? ScanIsDir(f->records.els[i + 1].kind) : f->types.els[i] == DT_DIR;
}

// Entries removed since the names were read sort after every other and are cut off.
constexpr u32 kRankGone = 3;

struct KeyJob {
  const FolderNames* f;
  NameKey* keys;
  int parts;
};

void MakeNameKey(const FolderNames* f, int i, NameKey* k) {
  k->index = (u32)i;
  k->rank = f->lookedUp && f->gone.els[i] ? kRankGone : NameIsDir(f, i) ? 1 : 2;
  k->len = (u32)NameLen(f, i);
  FileListNamePrefix(base::Str(f->Name(i), (int)k->len), k->prefix);
}

void MakeKeysPart(void* ctx, int part) {
  KeyJob* j = (KeyJob*)ctx;
  const FolderNames* f = j->f;
  int lo = (int)((i64)f->count * part / j->parts), hi = (int)((i64)f->count * (part + 1) / j->parts);
  for (int i = lo; i < hi; i++) MakeNameKey(f, i, &j->keys[i]);
}

// The kept names in the default order (entries removed meanwhile left out); *kept gets their
// count. Null when memory ran out.
NameKey* SortedNameKeys(const FolderNames* f, int* kept, size_t* bytes) {
  *bytes = (size_t)(f->count > 0 ? f->count : 1) * sizeof(NameKey);
  NameKey* keys = (NameKey*)FileListBigAlloc(*bytes, false);
  if (!keys) return nullptr;
  KeyJob job{f, keys, FileListSortParts(f->count)};
  FileListRunParts(job.parts, MakeKeysPart, &job);
  NameKeyLess less{f};
  if (!FileListSortKeys(keys, f->count, less)) std::stable_sort(keys, keys + f->count, less);
  int m = f->count;
  while (m > 0 && keys[m - 1].rank == kRankGone) m--;
  *kept = m;
  return keys;
}

// --- Keys sorted while the folder is read ---
//
// A large folder's names come in batches while the rest is read on a thread of its own: each
// batch's keys are made and sorted as a run, and runs are merged as they come, the last two
// whenever the one below is at most twice as long as the top one, so each key moves about as
// often as in one sort of them all, and most of that while the system is still reading. Merging
// neighbouring runs, the earlier one first on ties, keeps the order of one stable sort. The keys
// are those of names not yet looked at (rank by the kind the folder records): a folder small
// enough to be looked at before it is shown sorts again after its look-ups.
//
// Two arrays take turns: a merge writes into the array neither run is in, or, when the runs lie
// in different arrays, into the later run's, where each key lands on one already read. No run is
// copied back.
constexpr int kMostRuns = 40;  // lengths at least double down the stack: 2^40 keys never come

struct NameRuns {
  NameKey* arrays[2] = {};
  size_t cap = 0;  // keys each array has room for
  int made = 0;
  int starts[kMostRuns] = {};  // of the runs still apart; the last one ends at made
  u8 in[kMostRuns] = {};       // the array each run lies in
  int depth = 0;
  bool failed = false;  // out of memory: the keys are made after the reading instead
};

void FreeNameRuns(NameRuns* r) {
  for (NameKey*& a : r->arrays) {
    FileListBigFree(a, r->cap * sizeof(NameKey));
    a = nullptr;
  }
  r->cap = 0;
}

int RunEnd(const NameRuns* r, int run) { return run + 1 < r->depth ? r->starts[run + 1] : r->made; }

// Room for at least need keys in both arrays, the runs made so far kept where they are.
bool GrowNameRuns(NameRuns* r, size_t need) {
  if (need <= r->cap) return true;
  size_t cap = r->cap * 2 > need ? r->cap * 2 : need;
  NameKey* grown[2];
  grown[0] = (NameKey*)FileListBigAlloc(cap * sizeof(NameKey), false);
  grown[1] = grown[0] ? (NameKey*)FileListBigAlloc(cap * sizeof(NameKey), false) : nullptr;
  if (!grown[1]) {
    FileListBigFree(grown[0], cap * sizeof(NameKey));
    return false;
  }
  for (int run = 0; run < r->depth; run++) {
    int from = r->starts[run];
    memcpy(grown[r->in[run]] + from, r->arrays[r->in[run]] + from, (size_t)(RunEnd(r, run) - from) * sizeof(NameKey));
  }
  FreeNameRuns(r);
  r->arrays[0] = grown[0];
  r->arrays[1] = grown[1];
  r->cap = cap;
  return true;
}

// Merges x[0 .. nx) and y[0 .. ny) into out, x first on ties. out may be y - nx: every key is
// then written where one was already read, and y's tail is in place once x is used up.
void MergeKeys(const NameKey* x, int nx, const NameKey* y, int ny, NameKey* out, const NameKeyLess& less) {
  int i = 0, j = 0;
  while (i < nx && j < ny) {
    if (less(y[j], x[i])) {
      out[i + j] = y[j];
      j++;
    } else {
      out[i + j] = x[i];
      i++;
    }
  }
  for (; i < nx; i++) out[i + j] = x[i];
  if (out + nx != y) {
    for (; j < ny; j++) out[i + j] = y[j];
  }
}

void MergeTopRuns(NameRuns* r, const NameKeyLess& less) {
  int x = r->depth - 2, y = r->depth - 1;
  int a = r->starts[x], m = r->starts[y], b = r->made;
  int into = r->in[x] == r->in[y] ? 1 - r->in[x] : r->in[y];
  MergeKeys(r->arrays[r->in[x]] + a, m - a, r->arrays[r->in[y]] + m, b - m, r->arrays[into] + a, less);
  r->in[x] = (u8)into;
  r->depth--;
}

void AddNameKeys(void* ctx, const FolderNames* f, int from, int to) {
  NameRuns* r = (NameRuns*)ctx;
  // The folder's own size bounds its count on the usual file systems: room for that up front.
  if (r->failed || from != r->made || !GrowNameRuns(r, (size_t)(to > f->offsets.cap ? to : f->offsets.cap))) {
    r->failed = true;
    return;
  }
  for (int i = from; i < to; i++) MakeNameKey(f, i, &r->arrays[0][i]);
  NameKeyLess less{f};
  file_list_sort_detail::SortRange(r->arrays[0] + from, r->arrays[1] + from, to - from, less);
  r->made = to;
  r->starts[r->depth] = from;
  r->in[r->depth++] = 0;
  while (r->depth >= 2) {
    int top = r->made - r->starts[r->depth - 1];
    int below = r->starts[r->depth - 1] - r->starts[r->depth - 2];
    if (below > 2 * top && r->depth < kMostRuns) break;
    MergeTopRuns(r, less);
  }
}

// The keys of every name read, sorted, in room of *bytes the caller owns from here on; null when
// they could not be made as the names came.
NameKey* FinishNameRuns(NameRuns* r, const FolderNames* f, size_t* bytes) {
  if (r->failed || r->made != f->count || f->count == 0) return nullptr;
  NameKeyLess less{f};
  while (r->depth >= 2) MergeTopRuns(r, less);
  NameKey* keys = r->arrays[r->in[0]];
  r->arrays[r->in[0]] = nullptr;
  *bytes = r->cap * sizeof(NameKey);
  return keys;
}

// Where the rows of a folder go: one block holding the row array, the rows, the name index of
// each row, the names in the rows' order (so that later sorts read them in order too) and, for
// looked-at rows, their size texts.
struct RowBlockLayout {
  FileRowBlock* block;
  FileRow** rows;
  FileRow* slots;
  u32* nameOf;
  char* names;
  char* sizeTexts;
};

FileRowBlock* NewRowBlock(const FolderNames* f, int rowCount, RowBlockLayout* at) {
  auto align = [](size_t n) { return (n + 63) & ~(size_t)63; };
  size_t rowsBytes = align((size_t)rowCount * sizeof(FileRow*));
  size_t slotBytes = align((size_t)rowCount * sizeof(FileRow));
  size_t nameOfBytes = align((size_t)rowCount * sizeof(u32));
  size_t namesBytes = align((size_t)f->text.len + 3);  // ".." too
  size_t textBytes = f->lookedUp ? (size_t)rowCount * kSizeTextRoom : 0;
  // Every byte of the block that is read is written first (each row whole), so a block a
  // freed list gave back is not zero-filled for nothing.
  FileRowBlock* b = FileRowBlockNew(rowsBytes + slotBytes + nameOfBytes + namesBytes + textBytes, false);
  if (!b) return nullptr;
  char* p = FileRowBlockData(b);
  at->block = b;
  at->rows = (FileRow**)p;
  at->slots = (FileRow*)(p += rowsBytes);
  at->nameOf = (u32*)(p += slotBytes);
  at->names = (p += nameOfBytes);
  at->sizeTexts = f->lookedUp ? p + namesBytes : nullptr;
  return b;
}

// Puts the size text of a looked-at file into its room in the block; false when it does not fit
// (the row then needs a heap copy).
bool PlaceSizeText(FileRow* r, char* room) {
  if (r->sizeText.len <= 0) return true;
  if (r->sizeText.len >= kSizeTextRoom) return false;
  memcpy(room, r->sizeText.s, (size_t)r->sizeText.len);
  room[r->sizeText.len] = 0;  // the block is not zero-filled: the text ends as everywhere else
  r->sizeText = base::Str(room, r->sizeText.len);
  return true;
}

// Writing the rows: each part of the sorted keys on a thread of its own, as the first writes
// to fresh memory are what a large folder's rows cost most.
struct FillJob {
  const FolderNames* f;
  const NameKey* keys;
  RowBlockLayout at;
  int kept;
  int parts;
  size_t namesAt[4];  // where each part's names start in at.names
  bool failed[4];
};

constexpr int kNamePrefetchAhead = 16;

void FillRowsPart(void* ctx, int part) {
  FillJob* j = (FillJob*)ctx;
  const FolderNames* f = j->f;
  int lo = (int)((i64)j->kept * part / j->parts), hi = (int)((i64)j->kept * (part + 1) / j->parts);
  char* names = j->at.names + j->namesAt[part];
  for (int k = lo; k < hi; k++) {
    // The names are read in sorted order, all over the folder's text: ask for one a little
    // ahead so that its line is there when it is copied.
    if (k + kNamePrefetchAhead < hi) __builtin_prefetch(f->Name((int)j->keys[k + kNamePrefetchAhead].index));
    int i = (int)j->keys[k].index;
    int len = (int)j->keys[k].len;
    FileRow* r = &j->at.slots[k + 1];
    *r = FileRow{};
    memcpy(names, f->Name(i), (size_t)len + 1);
    r->name = r->label = base::Str(names, len);
    names += len + 1;
    r->isFsItem = r->inBlock = 1;
    j->at.nameOf[k + 1] = (u32)i;
    FileRow* row = r;
    if (f->lookedUp) {
      TempArenaScope step;
      FillRowFromRecord(r, f->records.els[i + 1]);
      if (!PlaceSizeText(r, j->at.sizeTexts + (size_t)(k + 1) * kSizeTextRoom)) row = FileRowAlloc(*r);
      if (!row) j->failed[part] = true;
    } else {
      r->isDir = j->keys[k].rank == 1 ? 1 : 0;
      r->statUnknown = 1;
    }
    j->at.rows[k + 1] = row;
  }
}

// A folder's rows from its names, in the default order, in one block the list owns: looked-at
// rows when the look-ups are done (entries removed meanwhile left out), else rows waiting for
// them. The names are read in order once to make the keys, and each row and name is written
// once, in its sorted place. False when memory ran out.
// sorted, when given, holds the keys of every name of a folder not looked at, in order, in
// sortedBytes of room, which the rows take over.
bool BuildFolderRows(const FolderNames* f, FileList* fresh, RowBlockLayout* layout, NameKey* sorted,
                     size_t sortedBytes) {
  int kept = f->count;
  size_t keyBytes = sortedBytes;
  NameKey* keys = sorted ? sorted : SortedNameKeys(f, &kept, &keyBytes);
  if (!keys) return false;
  FileRowBlock* block = NewRowBlock(f, kept + 1, layout);
  if (!block) {
    FileListBigFree(keys, keyBytes);
    return false;
  }
  fresh->blocks = block;
  fresh->rows = layout->rows;
  FileRow* up = &layout->slots[0];
  *up = FileRow{};
  memcpy(layout->names, "..", 3);
  up->name = up->label = base::Str(layout->names, 2);
  up->isFsItem = up->isDir = up->inBlock = 1;
  layout->nameOf[0] = 0xFFFFFFFFu;
  layout->rows[0] = up;
  FillJob job{f, keys, *layout, kept, FileListSortParts(kept), {}, {}};
  size_t at = 3;
  for (int p = 0, k = 0; p < job.parts; p++) {
    job.namesAt[p] = at;
    for (int hi = (int)((i64)kept * (p + 1) / job.parts); k < hi; k++) at += keys[k].len + 1;
  }
  FileListRunParts(job.parts, FillRowsPart, &job);
  FileListBigFree(keys, keyBytes);
  fresh->count = kept + 1;
  for (bool failed : job.failed) {
    if (failed) return false;
  }
  return true;
}

struct SizeTextsJob {
  FileListLookups* l;
  char* texts;
  int parts;
};

void FormatSizeTextsPart(void* ctx, int part) {
  SizeTextsJob* j = (SizeTextsJob*)ctx;
  const FolderNames* f = j->l->folder;
  int lo = (int)((i64)f->count * part / j->parts), hi = (int)((i64)f->count * (part + 1) / j->parts);
  for (int i = lo; i < hi; i++) {
    if ((i - lo) % 256 == 0 && AtomicBoolGet(&j->l->cancel)) return;
    const ScanEntry& e = f->records.els[i + 1];
    if (f->gone.els[i] || (e.flags & kScanFlagNoStat) || ScanIsDir(e.kind)) continue;
    TempArenaScope step;
    base::Str t = FormatFileSizeTemp(e.size);
    if (t.len > 0 && t.len < kSizeTextRoom) memcpy(j->texts + (size_t)i * kSizeTextRoom, t.s, (size_t)t.len);
  }
}

// Formats the size text of every looked-at file into sixteen bytes per name (left empty where
// the text cannot be made), over several threads for a large folder, so that applying the
// look-ups only fills fields in.
void FormatSizeTexts(FileListLookups* l) {
  const FolderNames* f = l->folder;
  if (!f->lookedUp || f->count <= 0) return;
  l->sizeTexts = FileRowBlockNew((size_t)f->count * kSizeTextRoom);
  if (!l->sizeTexts) return;
  SizeTextsJob job{l, FileRowBlockData(l->sizeTexts), FileListSortParts(f->count)};
  FileListRunParts(job.parts, FormatSizeTextsPart, &job);
}

// The look-ups of a large folder give way to the thread that shows it: on two cores, four
// looking threads at its own priority take most of the processor from the pane's first sort and
// paint, which the user waits for, while sizes and dates may come a moment later. A higher nice
// value needs no privilege, and the threads this one starts inherit it. Only the calling thread
// changes (Linux gives each thread its own nice value); where that fails it looks as it is.
constexpr int kLookUpNiceStep = 10;
constexpr int kNiceMost = 19;

void LowerOwnPriority() {
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, (id_t)gettid());
  if (errno != 0 || nice >= kNiceMost) return;
  setpriority(PRIO_PROCESS, (id_t)gettid(), nice + kLookUpNiceStep < kNiceMost ? nice + kLookUpNiceStep : kNiceMost);
}

// The records of a large folder go into kept room (a reload's records land where the last
// list's were), else the folder makes its own.
void LendRecordRoom(FileListLookups* l) {
  size_t bytes = FolderLookUpRoomBytes(l->folder);
  void* room = bytes > 0 ? FileListBigAlloc(bytes, false) : nullptr;
  if (!room) return;
  if (!FolderLookUpLendRoom(l->folder, room, bytes)) {
    FileListBigFree(room, bytes);
    return;
  }
  l->recordRoom = room;
  l->recordRoomBytes = bytes;
}

// Frees the folder, then the room its records were in.
void FreeLookupsFolder(FileListLookups* l) {
  FolderNamesFree(l->folder);
  l->folder = nullptr;
  FileListBigFree(l->recordRoom, l->recordRoomBytes);
  l->recordRoom = nullptr;
}

void LookUpOnThread(FileListLookups* l) {
  LendRecordRoom(l);
  FolderLookUp(l->folder, &l->cancel);
  FormatSizeTexts(l);
  AtomicBoolSet(&l->done, true);
}

void LookUpLowerOnThread(FileListLookups* l) {
  LowerOwnPriority();
  LookUpOnThread(l);
}

// Lists a local folder into fresh, names first when it is large; false (message in gLoadErr
// and fresh->error) when the load must fail.
bool ListLocalInto(base::Str path, FileList* fresh) {
  int err = 0;
  NameRuns runs;
  FolderNames* folder = FolderNamesReadEach(path, &err, AddNameKeys, &runs);
  if (!folder) {
    FreeNameRuns(&runs);
    base::Str text = err == ENOMEM ? base::Str(kCouldNotList)
                     : err         ? base::Str(strerror(err))
                                   : base::Str("Could not read the directory.");
    str::BufSet(base::Str(fresh->error, sizeof fresh->error), text);
    SetLoadErr(text);
    return false;
  }
  bool namesFirst = folder->count >= kFileListNamesFirstEntries;
  if (!namesFirst) FolderLookUp(folder, nullptr);
  size_t sortedBytes = 0;
  NameKey* sorted = namesFirst ? FinishNameRuns(&runs, folder, &sortedBytes) : nullptr;
  FreeNameRuns(&runs);
  RowBlockLayout layout{};
  if (!BuildFolderRows(folder, fresh, &layout, sorted, sortedBytes)) {
    FolderNamesFree(folder);
    SetLoadErr(kCouldNotList);
    return false;
  }
  if (!namesFirst) {
    FolderNamesFree(folder);
    return true;
  }
  FileListLookups* l = new (std::nothrow) FileListLookups;
  if (!l) {
    FolderNamesFree(folder);
    return true;  // the rows stay marked unknown: nothing false is shown
  }
  l->folder = folder;
  l->slots = layout.slots;
  l->nameOf = layout.nameOf;
  l->slotCount = fresh->count;
  fresh->lookups = l;
  l->thread = StartThread(base::MakeFunc0(LookUpLowerOnThread, l), "ListLookUp");
  if (!l->thread) {
    // No thread to spare: look now, so the list is whole when it is shown.
    LookUpOnThread(l);
    FileListApplyLookups(fresh, nullptr, nullptr);
    FileRowsSortDefault(fresh->rows, fresh->count);
  }
  return true;
}

// Builds every row of a successful listing into fresh; false when memory ran out.
bool BuildRows(FileSystem* fs, u32 listing, FileList* fresh) {
  int n = fs->ChildCount(listing);
  if (n <= 0) return true;
  fresh->rows = FileRowsAlloc(n);
  if (!fresh->rows) return false;
  for (int i = 0; i < n; i++) {
    TempArenaScope step;
    FileRow* row = FileRowAlloc(RowOfChild(fs, fs->ChildAt(listing, i)));
    if (!row) return false;
    fresh->rows[fresh->count++] = row;
  }
  FileRowsSortDefault(fresh->rows, fresh->count);
  return true;
}

// Lists path into fresh; false (message in gLoadErr) when the load must fail.
bool ListInto(base::Str path, FileList* fresh) {
  bool remote = RemoteIsPath(path);
  FileSystem* fs = CreateFSForPath(base::GetTempArena(), path);
  if (!fs) {
    SetLoadErr(kCouldNotList);
    return false;
  }
  fresh->dirsNotRenamable = fs->dirsRenamable ? 0 : 1;
  if (!remote && str::Eq(fs->kind, "posix")) {
    fs->Quit();
    return ListLocalInto(path, fresh);
  }
  u32 listing = fs->ListDir(path, FSListForDisplay);
  // Listing id 0 is no listing at all (the file system ran out of memory).
  base::Str error = listing ? fs->Error(listing) : base::Str(kCouldNotList);
  if (error.len > 0) {
    str::BufSet(base::Str(fresh->error, sizeof fresh->error), error);
    fs->Quit();
    if (remote) return true;
    SetLoadErr(error);
    return false;
  }
  bool built = BuildRows(fs, listing, fresh);
  bool sizesListed = fs->dirSizesListed;
  fs->Quit();
  if (!built) {
    SetLoadErr(kCouldNotList);
    return false;
  }
  if (!sizesListed) DirSizesRequest(fresh);
  return true;
}

// Frees a list that was never shown; no view drew it, so the change counter stays.
void DiscardUnshown(FileList* fresh) {
  for (int i = 0; i < fresh->count; i++) FileRowFree(fresh->rows[i]);
  if (!FileRowBlocksHold(fresh->blocks, fresh->rows)) free(fresh->rows);
  FileRowBlocksFree(fresh->blocks);
  str::Free(fresh->dir);
}

}  // namespace

bool FileListLoad(FileList* list, base::Str path) {
  gLoadErr[0] = 0;
  if (!list || path.len <= 0) return false;
  TempArenaScope scope;
  // The path may point into the list itself (its dir or a row): copy it before anything moves.
  FileList fresh{};
  fresh.dir = str::Dup(path);
  if (!ListInto(fresh.dir, &fresh)) {
    DiscardUnshown(&fresh);
    return false;
  }
  FileListFree(list);
  *list = fresh;
  return true;
}

base::Str FileListLoadError() { return base::Str(gLoadErr); }

void FileListForgetLoadError() { gLoadErr[0] = 0; }

bool FileListLookingUp(const FileList* list) { return list && list->lookups; }

namespace {

// The index of a name among the folder's names by an open-addressing table of index + 1.
struct NameTable {
  int* slots = nullptr;
  u32 mask = 0;
};

NameTable NameTableTemp(const FolderNames* f) {
  NameTable t;
  u32 size = 16;
  while (size < (u32)f->count * 2u) size <<= 1;
  t.slots = (int*)base::GetTempArena()->Push((u64)size * sizeof(int), alignof(int), true);
  if (!t.slots) return NameTable{};
  t.mask = size - 1;
  for (int i = 0; i < f->count; i++) {
    u32 h = ScanNameHash(base::Str(f->Name(i))) & t.mask;
    while (t.slots[h]) h = (h + 1) & t.mask;
    t.slots[h] = i + 1;
  }
  return t;
}

int NameTableFind(const NameTable& t, const FolderNames* f, base::Str name) {
  if (!t.slots) return -1;
  for (u32 h = ScanNameHash(name) & t.mask; t.slots[h]; h = (h + 1) & t.mask) {
    if (str::Eq(base::Str(f->Name(t.slots[h] - 1)), name)) return t.slots[h] - 1;
  }
  return -1;
}

// A row index after the rows before it were dropped or kept: at records where index went.
void FollowIndex(int* index, int i, int kept) {
  if (index && *index == i) *index = kept;
}

}  // namespace

namespace {

// The name index of a row of the folder: through the block for the rows the load made, else
// (a row replaced since) by its name; -1 for the parent row and rows of no entry.
int LookupNameOf(const FileListLookups* l, const FileRow* row, NameTable* table, bool* tableMade) {
  if (!row || !row->isFsItem || !row->statUnknown) return -1;
  if (row >= l->slots && row < l->slots + l->slotCount) {
    u32 i = l->nameOf[row - l->slots];
    return i == 0xFFFFFFFFu ? -1 : (int)i;
  }
  if (!*tableMade) {
    *table = NameTableTemp(l->folder);
    *tableMade = true;
  }
  return NameTableFind(*table, l->folder, row->name);
}

// Fills a row in from its entry's record: in place, with the size text the thread made, for a
// row of the block; else (or when that text is missing) as a new heap row. Out of memory the
// row stays as it was: unknown, never wrong.
FileRow* FillLookedUp(const FileListLookups* l, FileRow* row, int i) {
  const ScanEntry& e = l->folder->records.els[i + 1];
  bool file = !ScanIsDir(e.kind) && !(e.flags & kScanFlagNoStat);
  const char* text = l->sizeTexts ? FileRowBlockData(l->sizeTexts) + (size_t)i * kSizeTextRoom : nullptr;
  if (row->inBlock && (!file || (text && text[0]))) {
    row->isDir = ScanIsDir(e.kind) ? 1 : 0;
    row->statUnknown = (e.flags & kScanFlagNoStat) ? 1 : 0;
    row->size = row->statUnknown ? 0 : e.size;
    row->modTime = row->statUnknown ? 0 : ScanExpandTime(e.time);
    row->sizeText = file ? base::Str(text, (int)strlen(text)) : base::Str();
    return row;
  }
  TempArenaScope step;
  FileRow filled = *row;
  FillRowFromRecord(&filled, e);
  FileRow* copy = FileRowAlloc(filled);
  if (!copy) return row;
  FileRowFree(row);
  return copy;
}

}  // namespace

bool FileListApplyLookups(FileList* list, int* cursor, int* anchor) {
  FileListLookups* l = list ? list->lookups : nullptr;
  if (!l || !AtomicBoolGet(&l->done)) return false;
  if (l->thread) JoinThread(&l->thread);
  const FolderNames* f = l->folder;
  if (f->lookedUp) {
    TempArenaScope scope;
    NameTable table;
    bool tableMade = false;
    int oldCount = list->count, kept = 0;
    for (int i = 0; i < oldCount; i++) {
      FileRow* row = list->rows[i];
      FollowIndex(cursor, i, kept);
      FollowIndex(anchor, i, kept);
      int at = LookupNameOf(l, row, &table, &tableMade);
      if (at >= 0 && f->gone.els[at]) {
        FileRowFree(row);  // removed since the names were read
        continue;
      }
      if (at >= 0) row = FillLookedUp(l, row, at);
      list->rows[kept++] = row;
    }
    list->count = kept;
    if (cursor && *cursor >= kept) *cursor = kept - 1;
    if (anchor && *anchor >= kept) *anchor = kept - 1;
  }
  // The size texts the rows now point at belong to the list from here on.
  if (l->sizeTexts) {
    l->sizeTexts->next = list->blocks;
    list->blocks = l->sizeTexts;
    l->sizeTexts = nullptr;
  }
  FreeLookupsFolder(l);
  delete l;
  list->lookups = nullptr;
  FileListChanged();
  return true;
}

bool FileListFinishLookups(FileList* list, int* cursor, int* anchor) {
  if (!list || !list->lookups) return false;
  if (list->lookups->thread) JoinThread(&list->lookups->thread);
  AtomicBoolSet(&list->lookups->done, true);
  return FileListApplyLookups(list, cursor, anchor);
}

void FileListStopLookups(FileList* list) {
  FileListLookups* l = list ? list->lookups : nullptr;
  if (!l) return;
  AtomicBoolSet(&l->cancel, true);
  if (l->thread) JoinThread(&l->thread);
  FileRowBlocksFree(l->sizeTexts);
  FreeLookupsFolder(l);
  delete l;
  list->lookups = nullptr;
}

bool NetPathKnownUnavailable(base::Str) { return false; }
