// Rows and list records: one heap block per row (fields, then its strings, each NUL-ended),
// the change counter that every row or selection change advances, emptying and preparing lists,
// and the default order. Rows use only the heap, so any thread may build them; the counter is
// changed only by atomic increments.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "base/str_util.h"
#include "file_list/file_list.h"
#include "file_list/file_list_block.h"

std::atomic<u64> gFileListGen{0};

// --- Rows ---

namespace {

constexpr int kRowStrings = 7;

base::Str* RowStrings(FileRow* row, int i) {
  base::Str* fields[kRowStrings] = {&row->name,     &row->label,    &row->column1, &row->column2,
                                    &row->sizeText, &row->freeText, &row->kindText};
  return fields[i];
}

int StrBytes(base::Str s) { return s.len > 0 ? s.len : 0; }

}  // namespace

FileRow* FileRowAlloc(const FileRow& tmpl) {
  FileRow copy = tmpl;
  size_t total = sizeof(FileRow);
  for (int i = 0; i < kRowStrings; i++) {
    base::Str s = *RowStrings(&copy, i);
    if (s.s) total += (size_t)StrBytes(s) + 1;
  }
  char* block = (char*)malloc(total);
  if (!block) return nullptr;
  FileRow* row = (FileRow*)block;
  *row = copy;
  row->inBlock = 0;
  char* p = block + sizeof(FileRow);
  for (int i = 0; i < kRowStrings; i++) {
    base::Str* f = RowStrings(row, i);
    if (!f->s) {
      f->len = 0;
      continue;
    }
    int n = StrBytes(*f);
    if (n) memcpy(p, f->s, (size_t)n);
    p[n] = 0;
    *f = base::Str(p, n);
    p += n + 1;
  }
  return row;
}

void FileRowFree(FileRow* row) {
  if (row && !row->inBlock) free(row);
}

FileRow* FileRowWithSize(FileRow* row, u64 size, base::Str sizeText) {
  if (!row) return nullptr;
  FileRow tmpl = *row;
  tmpl.size = size;
  tmpl.sizeText = sizeText;
  FileRow* copy = FileRowAlloc(tmpl);
  if (!copy) return row;
  FileRowFree(row);
  return copy;
}

FileRow** FileRowsAlloc(int n) {
  if (n <= 0) return nullptr;
  return (FileRow**)calloc((size_t)n, sizeof(FileRow*));
}

base::Str FileRowLabel(const FileRow* row) {
  if (!row) return base::Str();
  return row->label.len > 0 ? row->label : row->name;
}

bool FileRowIsItem(const FileRow* row) { return row && !row->isHeader; }

bool FileRowIsSelectedItem(const FileRow* row) {
  return FileRowIsItem(row) && row->selected && !(row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.');
}

void FileRowSetSelected(FileRow* row, bool selected) {
  if (!row || (row->selected != 0) == selected) return;
  row->selected = selected ? 1 : 0;
  FileListChanged();
}

u64 FileTimeTicks(u64 low, u64 high) { return (high << 32) | (low & 0xFFFFFFFFull); }

int FileRowCmpDefault(const void* pa, const void* pb) {
  const FileRow* a = *(const FileRow* const*)pa;
  const FileRow* b = *(const FileRow* const*)pb;
  // ".." leads on whichever side it stands; two of them are equal.
  bool aUp = str::Eq(a->name, ".."), bUp = str::Eq(b->name, "..");
  if (aUp || bUp) return aUp == bUp ? 0 : (aUp ? -1 : 1);
  int dirs = (b->isDir != 0) - (a->isDir != 0);
  if (dirs) return dirs;
  return str::CmpI(FileRowLabel(a), FileRowLabel(b));
}

// --- Sorting many rows ---

namespace {

// A row's place in the default order, kept beside its pointer so that most comparisons read
// contiguous keys instead of two rows scattered over the heap: the parent flag, the folder flag
// and the label's prefix (FileListNamePrefix; names of one folder mostly differ within sixteen
// bytes). Equal keys fall back to the full comparison.
struct SortKey {
  u64 prefix[2];
  FileRow* row;
  u32 rank;  // 0 for "..", 1 for folders, 2 for files
};

SortKey KeyOf(FileRow* row) {
  SortKey k{{0, 0}, row, 2};
  if (str::Eq(row->name, "..")) k.rank = 0;
  else if (row->isDir) k.rank = 1;
  FileListNamePrefix(FileRowLabel(row), k.prefix);
  return k;
}

bool KeyLess(const SortKey& a, const SortKey& b) {
  if (a.rank != b.rank) return a.rank < b.rank;
  if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
  if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
  return a.rank != 0 && FileRowCmpDefault(&a.row, &b.row) < 0;
}

}  // namespace

void FileRowsSortDefault(FileRow** rows, int count) {
  if (!rows || count < 2) return;
  size_t bytes = (size_t)count * sizeof(SortKey);
  SortKey* keys = (SortKey*)FileListBigAlloc(bytes, false);
  if (keys) {
    for (int i = 0; i < count; i++) keys[i] = KeyOf(rows[i]);
    if (FileListSortKeys(keys, count, KeyLess)) {
      for (int i = 0; i < count; i++) rows[i] = keys[i].row;
      FileListBigFree(keys, bytes);
      return;
    }
    FileListBigFree(keys, bytes);
  }
  // Same order without the key arrays, only slower.
  std::stable_sort(rows, rows + count, [](FileRow* a, FileRow* b) { return FileRowCmpDefault(&a, &b) < 0; });
}

// --- Lists ---

void FileListChanged() { gFileListGen.fetch_add(1, std::memory_order_relaxed); }

u64 FileListGen() { return gFileListGen.load(std::memory_order_relaxed); }

namespace {

// Frees the rows, the row array unless it lies in one of the blocks, then the blocks.
void FreeRows(FileRow** rows, int count, FileRowBlock* blocks) {
  for (int i = 0; i < count; i++) FileRowFree(rows[i]);
  if (!FileRowBlocksHold(blocks, rows)) free(rows);
  FileRowBlocksFree(blocks);
}

void ClearFlags(FileList* list) {
  list->error[0] = 0;
  list->isInfo = list->isSearch = list->isSpecial = list->placeKind = 0;
  list->dirsNotRenamable = list->sizesPending = list->staleSizes = 0;
}

}  // namespace

void FileListFree(FileList* list) {
  if (!list) return;
  FileListStopLookups(list);
  FileListChanged();
  FreeRows(list->rows, list->count, list->blocks);
  str::Free(list->dir);
  list->dir = base::Str();
  list->rows = nullptr;
  list->blocks = nullptr;
  list->count = 0;
  ClearFlags(list);
}

void FileListSetDir(FileList* list, base::Str dir) {
  if (!list) return;
  base::Str old = list->dir;
  list->dir = dir.len > 0 ? str::Dup(dir) : base::Str();
  str::Free(old);
}

bool FileListBeginInfo(FileList* list, int placeKind, base::Str title, int count) {
  if (!list || count < 0) return false;
  // An empty place (no variables, no devices) is a list of no rows, not a failure.
  FileRow** rows = count > 0 ? FileRowsAlloc(count) : nullptr;
  if (count > 0 && !rows) return false;
  base::Str dir = title.len > 0 ? str::Dup(title) : base::Str();
  FileListStopLookups(list);  // they belong to the rows about to go
  FileListChanged();
  FreeRows(list->rows, list->count, list->blocks);
  list->blocks = nullptr;
  str::Free(list->dir);
  list->dir = dir;
  list->rows = rows;
  list->count = count;
  ClearFlags(list);
  list->isInfo = 1;
  list->placeKind = placeKind;
  return true;
}

bool FileListIsRealDir(const FileList* list) {
  if (!list) return false;
  return !list->isInfo && !list->isSpecial && !list->placeKind && list->dir.len > 0;
}

bool FileListIsSpecial(const FileList* list) { return list && (list->isSpecial || list->placeKind); }

int FileListFindName(const FileList* list, base::Str name) {
  if (!list || name.len <= 0) return -1;
  for (int i = 0; i < list->count; i++) {
    const FileRow* row = list->rows[i];
    if (row && row->name.len == name.len && memcmp(row->name.s, name.s, (size_t)name.len) == 0) return i;
  }
  return -1;
}
