// Row visibility and sorting of a tab's list.
//
// Visibility is evaluated at every use (rendering, hit testing, each key press), so it allocates
// nothing; a group header looks only at the rows of its own group. Registry rows also match
// their value data and, for numeric values, the number a word denotes in decimal or hexadecimal.
//
// The sort is stable (rows that compare equal keep their order) and reads keys made once per
// row, not the rows, for most comparisons; the rows the cursor and the anchor are on are found
// again by identity afterwards. The comparison is a total order (ties fall back to labels, then
// to clipboard entry ids), which the key comparison refines without changing it.

#include "file_list/file_list_sort.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/str_util.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/file_list_block.h"
#include "file_list/path_names.h"

u32 gHomeCollapsed = 0;

bool FileRowIsDotDot(const FileRow* row) { return str::Eq(row->name, base::Str("..", 2)); }

int FileListIndexOf(const FileList& list, const FileRow* row) {
  for (int i = 0; i < list.count; i++) {
    if (list.rows[i] == row) return i;
  }
  return -1;
}

namespace {

struct SortTypeName {
  const char* ext;
  const char* name;
};
constexpr SortTypeName kFileTypeNames[] = {
    {".txt", "Text"},  {".text", "Text"},    {".log", "Text"},  {".md", "Markdown"}, {".markdown", "Markdown"},
    {".pdf", "PDF"},   {".jpg", "JPEG"},     {".jpeg", "JPEG"}, {".jpe", "JPEG"},    {".htm", "HTML"},
    {".html", "HTML"}, {".tif", "TIFF"},     {".tiff", "TIFF"}, {".yml", "YAML"},    {".yaml", "YAML"},
    {".mpg", "MPEG"},  {".mpeg", "MPEG"},    {".mp4", "MP4"},   {".m4v", "MP4"},     {".webp", "WebP"},
    {".ico", "Icon"},  {".lnk", "Shortcut"}, {".url", "Link"},
};

bool SortRegIsTextValue(const FileRow* row) {
  if (row->isDir) return false;
  base::Str type = row->column2;
  return str::Eq(type, "REG_SZ") || str::Eq(type, "REG_EXPAND_SZ") || str::Eq(type, "REG_MULTI_SZ") ||
         str::Eq(type, "REG_LINK");
}

int SortHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hexadecimal digits only, at most 16 of them; false for none.
bool SortParseHex(base::Str s, u64* out) {
  if (s.len <= 0 || s.len > 16) return false;
  u64 v = 0;
  for (int i = 0; i < s.len; i++) {
    int d = SortHexDigit(s.s[i]);
    if (d < 0) return false;
    v = v << 4 | (u64)d;
  }
  *out = v;
  return true;
}

// The number of a numeric value row: REG_DWORD... or REG_QWORD data written "0x<hex>", up to the
// first blank.
bool SortRegNumber(const FileRow* row, u64* number) {
  if (row->isDir) return false;
  base::Str type = row->column2;
  if (!str::StartsWith(type, "REG_DWORD") && !str::Eq(type, "REG_QWORD")) return false;
  base::Str data = row->column1;
  if (data.len <= 2 || data.s[0] != '0' || data.s[1] != 'x') return false;
  int end = 2;
  while (end < data.len && data.s[end] != ' ') end++;
  return SortParseHex(base::Str(data.s + 2, end - 2), number);
}

// The filter's words joined by single blanks equal the text ignoring ASCII case; no excluded
// word may take part and there must be a word.
bool FilterTermsAreI(const FileFilter& f, base::Str text) {
  if (f.wordCount <= 0) return false;
  int at = 0;
  for (int i = 0; i < f.wordCount; i++) {
    if (f.words[i].excluded) return false;
    if (i > 0) {
      if (at >= text.len || text.s[at] != ' ') return false;
      at++;
    }
    base::Str w(f.words[i].text);
    if (at + w.len > text.len || !str::EqI(base::Str(text.s + at, w.len), w)) return false;
    at += w.len;
  }
  return at == text.len;
}

int SortCmpLabels(const FileRow* a, const FileRow* b) { return str::CmpI(FileRowLabel(a), FileRowLabel(b)); }

int SortSign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

}  // namespace

// --- Registry matching ---

bool RegNumberIs(base::Str word, u64 number) {
  u64 v = 0;
  if (word.len >= 2 && word.s[0] == '0' && (word.s[1] == 'x' || word.s[1] == 'X')) {
    if (word.len == 2 || word.len > 18) return false;
    return SortParseHex(base::Str(word.s + 2, word.len - 2), &v) && v == number;
  }
  if (word.len <= 0 || word.len > 16) return false;
  bool digits = true;
  for (int i = 0; i < word.len && digits; i++) digits = word.s[i] >= '0' && word.s[i] <= '9';
  if (digits) {
    u64 d = 0;
    for (int i = 0; i < word.len; i++) d = d * 10 + (u64)(word.s[i] - '0');  // 16 digits fit
    if (d == number) return true;
  }
  return SortParseHex(word, &v) && v == number;
}

int RegistryRowMatch(const FileFilter* filter, base::Str name, const FileRow* row) {
  if (!filter || !row) return 1;
  bool text = SortRegIsTextValue(row);
  u64 number = 0;
  bool numeric = SortRegNumber(row, &number);
  for (int i = 0; i < filter->wordCount; i++) {
    const FilterWord& fw = filter->words[i];
    base::Str word(fw.text);
    bool match = word.len == 0 || str::ContainsI(name, word);
    if (!match && text) match = str::ContainsI(row->column1, word);
    if (!match && numeric) match = RegNumberIs(word, number);
    if (match == (fw.excluded != 0)) return 0;
  }
  const FileFilter& f = *filter;
  if (FilterTermsAreI(f, name) || (text && FilterTermsAreI(f, row->column1))) return 2;
  if (numeric && f.wordCount == 1 && !f.words[0].excluded && RegNumberIs(base::Str(f.words[0].text), number)) return 2;
  return 1;
}

// --- Sorting ---

bool AppSortArgParse(base::Str arg, int* direction) {
  if (arg.len < 2 || arg.s[0] != '-') return false;
  int start = arg.s[1] == '-' ? 2 : 1;
  base::Str name(arg.s + start, arg.len - start);
  int found = 0;
  if (str::EqI(name, "sort")) {
    found = 0;
  } else if (str::EqI(name, "sort-asc")) {
    found = 1;
  } else if (str::EqI(name, "sort-desc")) {
    found = -1;
  } else {
    return false;
  }
  if (direction) *direction = found;
  return true;
}

bool AppColumnNameEq(base::Str a, base::Str b) {
  if (a.len != b.len) return false;
  for (int i = 0; i < a.len; i++) {
    char x = a.s[i] == '_' || a.s[i] == '-' ? ' ' : FoldAscii(a.s[i]);
    char y = b.s[i] == '_' || b.s[i] == '-' ? ' ' : FoldAscii(b.s[i]);
    if (x != y) return false;
  }
  return true;
}

base::Str FileTypeKeyOf(const FileRow* row, bool* rawExt) {
  if (rawExt) *rawExt = false;
  if (!row || row->isHeader) return base::Str("", 0);
  if (row->isDir) return base::Str("Folder");
  base::Str label = FileRowLabel(row);
  base::Str ext = PathExt(label);
  base::Str base = PathBaseName(label);
  // A name that is all extension (".profile") has no type of its own.
  if (ext.len <= 1 || (ext.s == base.s && ext.len == base.len)) return base::Str("File");
  for (const SortTypeName& t : kFileTypeNames) {
    if (str::EqI(ext, t.ext)) return base::Str(t.name);
  }
  if (rawExt) *rawExt = true;
  return base::Str(ext.s + 1, ext.len - 1);
}

// A row whose size and time are unknown goes after every known one whichever the direction,
// so its place does not depend on a look-up that failed or has not been made yet.
int SortUnknownLast(const FileRow* a, const FileRow* b) {
  if ((a->statUnknown != 0) == (b->statUnknown != 0)) return 0;
  return a->statUnknown ? 1 : -1;
}

int CompareFileRows(const FileRow* a, const FileRow* b, const FileSortCtx& ctx) {
  bool upA = FileRowIsDotDot(a), upB = FileRowIsDotDot(b);
  if (upA != upB) return upA ? -1 : 1;
  int r = 0;
  if (ctx.column == kSortColDate) {
    if (int u = SortUnknownLast(a, b)) return u;
    // No time sorts as later than every time.
    if ((a->modTime == 0) != (b->modTime == 0)) r = a->modTime == 0 ? 1 : -1;
    else r = a->modTime < b->modTime ? -1 : a->modTime > b->modTime ? 1 : 0;
  } else {
    if ((a->isDir != 0) != (b->isDir != 0)) return a->isDir ? -1 : 1;
    if (ctx.column == kSortColSize) {
      if (int u = SortUnknownLast(a, b)) return u;
    }
    switch (ctx.column) {
      case kSortColType:
        r = str::CmpI(FileTypeKeyOf(a, nullptr), FileTypeKeyOf(b, nullptr));
        break;
      case kSortColPublisher:
        r = str::CmpI(a->column2, b->column2);
        break;
      case kSortColSize:
        r = a->size < b->size ? -1 : a->size > b->size ? 1 : 0;
        break;
      default:
        r = SortCmpLabels(a, b);
        break;
    }
  }
  r = SortSign(r);
  if (ctx.descending) r = -r;
  if (r == 0 && ctx.column != kSortColName) r = SortSign(SortCmpLabels(a, b));
  if (r == 0 && ctx.clipboard) r = a->itemId > b->itemId ? -1 : a->itemId < b->itemId ? 1 : 0;
  return r;
}

namespace {

// A row's place under a sort column, made once per row: the group (parent, folders, files, and
// the unknown rows after the known ones of their group), the column's value and the label's
// prefix, each already turned for the direction, so that a smaller key always means an earlier
// row (CompareFileRows < 0). Equal keys say nothing: the rows are compared then (two ".." rows
// too, which CompareFileRows orders like any others).
struct ViewSortKey {
  u64 value;
  u64 prefix[2];
  u32 group;
  u32 index;  // of the row in the list, whose order stays as it was until the keys are sorted
};

ViewSortKey ViewKeyOf(FileRow* row, u32 index, const FileSortCtx& ctx) {
  ViewSortKey k{};
  k.index = index;
  if (FileRowIsDotDot(row)) return k;  // everything zero: before every other row
  bool desc = ctx.descending != 0;
  u32 kind = row->isDir ? 1 : 2;
  u32 unknown = row->statUnknown ? 1 : 0;
  switch (ctx.column) {
    case kSortColName:
      k.group = kind << 1;
      FileListNamePrefix(FileRowLabel(row), k.prefix);
      if (desc) k.prefix[0] = ~k.prefix[0], k.prefix[1] = ~k.prefix[1];
      break;
    case kSortColSize:
      k.group = kind << 1 | unknown;
      k.value = desc ? ~row->size : row->size;
      FileListNamePrefix(FileRowLabel(row), k.prefix);  // ties by label, ascending either way
      break;
    case kSortColDate: {
      // No folder group by date. No time sorts after every time before the direction turns, so
      // the rows without one form a group of their own, after the dated ones or before them.
      bool timeless = row->modTime == 0;
      k.group = (2 + unknown) << 1 | (timeless != desc ? 1 : 0);
      k.value = timeless ? 0 : desc ? ~row->modTime : row->modTime;
      FileListNamePrefix(FileRowLabel(row), k.prefix);
      break;
    }
    default:
      k.group = 1;  // type and publisher: every row compared in full
      break;
  }
  return k;
}

struct ViewKeyLess {
  FileSortCtx ctx;
  FileRow* const* rows;
  bool operator()(const ViewSortKey& a, const ViewSortKey& b) const {
    if (a.group != b.group) return a.group < b.group;
    if (a.value != b.value) return a.value < b.value;
    if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0];
    if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1];
    return CompareFileRows(rows[a.index], rows[b.index], ctx) < 0;
  }
};

bool ViewKeysSorted(const ViewSortKey* keys, int n, const ViewKeyLess& less) {
  for (int i = 1; i < n; i++) {
    if (less(keys[i], keys[i - 1])) return false;
  }
  return true;
}

struct ViewKeysJob {
  FileRow** rows;
  ViewSortKey* keys;
  int n;
  int parts;
  FileSortCtx ctx;
};

void MakeViewKeysPart(void* ctx, int part) {
  ViewKeysJob* j = (ViewKeysJob*)ctx;
  int lo = (int)((i64)j->n * part / j->parts), hi = (int)((i64)j->n * (part + 1) / j->parts);
  for (int i = lo; i < hi; i++) j->keys[i] = ViewKeyOf(j->rows[i], (u32)i, j->ctx);
}

// Whether rows[0 .. n) are in order already, as a list is when it is first shown in the order
// it was loaded in: one pass over the rows, which are then in memory order too, instead of a
// key for each. Stops at the first row out of order.
bool RowsInOrder(FileRow* const* rows, int n, const FileSortCtx& ctx) {
  for (int i = 1; i < n; i++) {
    if (CompareFileRows(rows[i - 1], rows[i], ctx) > 0) return false;
  }
  return true;
}

// Sorts rows[0 .. n) (none missing) by keys; false when memory ran out.
bool SortRowsByKeys(FileRow** rows, int n, const FileSortCtx& ctx) {
  if (RowsInOrder(rows, n, ctx)) return true;
  size_t bytes = (size_t)n * sizeof(ViewSortKey);
  ViewSortKey* keys = (ViewSortKey*)FileListBigAlloc(bytes, false);
  if (!keys) return false;
  ViewKeysJob job{rows, keys, n, FileListSortParts(n), ctx};
  FileListRunParts(job.parts, MakeViewKeysPart, &job);
  ViewKeyLess less{ctx, rows};
  bool sorted = ViewKeysSorted(keys, n, less);
  bool ok = sorted || FileListSortKeys(keys, n, less);
  if (ok && !sorted) {
    // The sorted rows go through the keys' own room (no longer needed), as the rows are read
    // by index until the last is placed.
    for (int i = 0; i < n; i++) keys[i].value = (u64)(uintptr_t)rows[keys[i].index];
    for (int i = 0; i < n; i++) rows[i] = (FileRow*)(uintptr_t)keys[i].value;
  }
  FileListBigFree(keys, bytes);
  return ok;
}

}  // namespace

void FileListSortRows(FileList* list, const FileSortCtx& ctx, int* cursor, int* anchor) {
  if (!list || list->count < 2 || !list->rows) return;
  FileRow** rows = list->rows;
  int n = list->count;
  FileRow* cursorRow = cursor && *cursor >= 0 && *cursor < n ? rows[*cursor] : nullptr;
  FileRow* anchorRow = anchor && *anchor >= 0 && *anchor < n ? rows[*anchor] : nullptr;
  // A missing row (never expected) goes last.
  int present = (int)(std::stable_partition(rows, rows + n, [](const FileRow* r) { return r != nullptr; }) - rows);
  if (!SortRowsByKeys(rows, present, ctx)) {
    std::stable_sort(rows, rows + present,
                     [&](const FileRow* a, const FileRow* b) { return CompareFileRows(a, b, ctx) < 0; });
  }
  if (cursor) *cursor = cursorRow ? FileListIndexOf(*list, cursorRow) : -1;
  if (anchor) *anchor = anchorRow ? FileListIndexOf(*list, anchorRow) : -1;
  FileListChanged();
}
