// The order of a tab's list, and the registry rows' filter match.
//
// Folder lists and the sortable places are sorted in place by the tab's sort column and
// direction, keeping the cursor and the anchor on their rows. Registry lists match their filter
// against value data and numbers as well and move whole matches to the top.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FileFilter;
struct FileList;
struct FileRow;

// Collapsed groups of the home view, bit g for group g; shared by every window and pane.
extern u32 gHomeCollapsed;

// The sort columns of a folder list: name, size, date, publisher, type.
constexpr int kSortColName = 0;
constexpr int kSortColSize = 1;
constexpr int kSortColDate = 2;
constexpr int kSortColPublisher = 3;
constexpr int kSortColType = 4;

// The ".." row of a folder list.
bool FileRowIsDotDot(const FileRow* row);
// The row's index in the list; -1 when the list does not hold it.
int FileListIndexOf(const FileList& list, const FileRow* row);

// The registry match of a row: 0 none, 1 a match, 2 a whole match (the filter's words are the
// whole name, or the whole data of a text value, or one word that is a numeric value's number).
int RegistryRowMatch(const FileFilter* filter, base::Str name, const FileRow* row);
// Whether a filter word denotes the number: "0x" and hexadecimal digits, or decimal digits, or,
// failing those, hexadecimal digits ("10" denotes 10 and 16, "2a" denotes 42).
bool RegNumberIs(base::Str word, u64 number);

// Recognises a sort switch: one or two dashes, then "sort" (direction 0), "sort-asc" (1) or
// "sort-desc" (-1), ignoring ASCII case. False leaves the direction alone.
bool AppSortArgParse(base::Str arg, int* direction);
// Equal names once "_" and "-" count as blanks and ASCII case is ignored.
bool AppColumnNameEq(base::Str a, base::Str b);

// How two rows compare under a sort column (0 name, 1 size, 2 date, 3 publisher, 4 type):
// ".." first, folders first except by date, undated rows after dated ones, ties by label. By
// size and by date, rows whose look-up failed or is still to come (statUnknown) go after every
// other row of their group (files, folders; everything by date) in either direction, in label
// order among themselves.
struct FileSortCtx {
  u8 column = 0;
  u8 descending = 0;
  u8 clipboard = 0;  // the clipboard history: remaining ties put newer entries first
};
int CompareFileRows(const FileRow* a, const FileRow* b, const FileSortCtx& ctx);
// Sorts the list's rows in the order of CompareFileRows, stably (rows that compare equal keep
// their order) and with missing rows last, keeping cursor and anchor (row indexes; either may be
// null, -1 for none) on their rows. By name, size and date the rows are compared by keys made
// once per row (the column's value and the label's first bytes) and only equal keys read the
// rows; a very large list is sorted on several threads. A list already in order is left alone.
void FileListSortRows(FileList* list, const FileSortCtx& ctx, int* cursor, int* anchor);

// The type of a row for the type column: "" for a header, "Folder", "File" for names without a
// real extension, a known type name ("JPEG" for .jpg), else the extension without its dot with
// *rawExt set. Constant text or a piece of the row's label.
base::Str FileTypeKeyOf(const FileRow* row, bool* rawExt);
