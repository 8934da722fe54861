// The model behind every list a tab shows: a folder of any file system, the home view, place
// lists, the clipboard history and search results. A FileList owns an array of FileRow
// pointers; each row is one heap block holding its fixed fields and its strings, except the rows
// of a large folder, which share a few blocks the list owns (file_list_block.h).
//
//   FileListLoad(path) -> CreateFSForPath -> ListDir -> rows -> FileRowCmpDefault -> swap in
//   FileListNavigate(name) / FileListGoUp -> FileListLoad or FileListLoadHome
//
// Every change of any list's rows or selection advances gFileListGen, which views compare with
// the value they last drew. Lists are used on the main thread; rows may be built on any thread
// (heap only) and handed over whole.
#pragma once

#include <atomic>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct FileRow {
  base::Str name;     // entry name in the list's folder; a full path in info lists; ".." for the parent
  base::Str label;    // display text; empty means the name is shown and sorted on
  base::Str column1;  // place-specific text columns
  base::Str column2;
  base::Str sizeText;  // formatted size, or "scanning" while a folder size is computed
  base::Str freeText;  // free space of a home-view location row
  base::Str kindText;  // "S3", "put.io", "pixeldrain", "sftp" on home-view store rows
  u64 size;
  u64 modTime;    // file time (100-ns ticks since 1601), 0 when not set
  i32 driveType;  // 1 local, 2 network, 3 removable, 4 CD-ROM, 5 remote; 0 otherwise
  i32 section;    // 1 Locations, 3 Favorites, 0 elsewhere
  i32 isDir;
  i32 isHeader;  // section header rows are never opened
  i32 isFsItem;  // the row names a file-system entry
  i32 placeId;   // the place (1 to 14, kPlaces) a place row opens; 0 for rows of this module
  i32 selected;
  i64 itemId;      // identity of a non-file item (clipboard record, variable index, ...)
  i32 matchSplit;  // registry search rows: length of the key part of name
  // The entry's look-up failed or has not been made yet: size and time are unknown (0 here, no
  // size text), so their cells stay blank and sorts by them put the row after the known ones.
  i32 statUnknown;
  // The row lies in its list's row block (FileRowBlock) with the other rows of a large folder:
  // FileRowFree leaves it to the list, which frees the block with its rows. A copy made by
  // FileRowAlloc is a heap block of its own.
  i32 inBlock;
};

struct FileListLookups;
struct FileRowBlock;

// The list kinds (FileList::placeKind): which place a place list shows, one row each in the
// places table (places.h). 0 is no place: a folder, the home view or the clipboard history.
constexpr int kPlaceKindNone = 0;
constexpr int kPlaceKindInstalled = 1;
constexpr int kPlaceKindStartup = 2;
constexpr int kPlaceKindPath = 3;
constexpr int kPlaceKindRecycleBin = 4;
constexpr int kPlaceKindEnvironment = 5;
constexpr int kPlaceKindTailscale = 6;
constexpr int kPlaceKindRegistry = 7;
constexpr int kPlaceKindStocks = 8;
constexpr int kPlaceKindProcesses = 9;
constexpr int kPlaceKindConnections = 10;
constexpr int kPlaceKindPackages = 11;
constexpr int kPlaceKindPe = 12;
constexpr int kPlaceKindCleaner = 13;
constexpr int kPlaceKindLast = kPlaceKindCleaner;

struct FileList {
  base::Str dir;   // heap copy: the folder path, or the title of a synthetic list
  FileRow** rows;  // heap array of count row pointers
  int count;
  char error[256];  // message shown inside the list (NUL-terminated)
  i32 isInfo;       // row names are full paths or items, not children of dir
  i32 isSearch;
  i32 isSpecial;         // the clipboard history list
  i32 placeKind;         // kPlaceKind*: the place a place list shows
  i32 dirsNotRenamable;  // the listed file system cannot rename folders
  i32 sizesPending;      // folder sizes requested and not yet applied
  i32 staleSizes;        // the sizes shown came from a saved index while a fresh scan runs
  // A large local folder's entries being looked at after its names were shown (owned; null
  // when none): FileListApplyLookups fills the rows in, FileListFree stops it.
  FileListLookups* lookups;
  // Row blocks the list owns (a chain; null when none): the rows of a large folder, their names
  // and possibly the row array itself, freed with the rows.
  FileRowBlock* blocks;
};

extern std::atomic<u64> gFileListGen;

// --- Rows ---
// One heap block: the fixed fields, then each non-null string with a NUL. Null when out of memory.
FileRow* FileRowAlloc(const FileRow& tmpl);
void FileRowFree(FileRow* row);
// A copy of row with size and sizeText replaced; frees row. Returns row unchanged when the copy
// cannot be made.
FileRow* FileRowWithSize(FileRow* row, u64 size, base::Str sizeText);
FileRow** FileRowsAlloc(int n);  // zeroed; null for n <= 0 or out of memory
base::Str FileRowLabel(const FileRow* row);
void FileRowSetSelected(FileRow* row, bool selected);
// An item row: a row that is not a group header.
bool FileRowIsItem(const FileRow* row);
// A selected real item: an item row that is not "..".
bool FileRowIsSelectedItem(const FileRow* row);
u64 FileTimeTicks(u64 low, u64 high);
// qsort comparator over FileRow pointers: "..", then folders, then label ignoring ASCII case.
int FileRowCmpDefault(const void* a, const void* b);
// Sorts rows in the order of FileRowCmpDefault (stably), comparing cached name prefixes first so
// that large lists are not slowed by reading rows all over the heap; spread over threads for a
// very large list.
void FileRowsSortDefault(FileRow** rows, int count);

// --- Lists ---
void FileListChanged();
u64 FileListGen();
void FileListFree(FileList* list);
void FileListSetDir(FileList* list, base::Str dir);
// Prepares a place list of count empty slots for the caller to fill with FileRowAlloc; false
// (list untouched) when the slots cannot be allocated.
bool FileListBeginInfo(FileList* list, int placeKind, base::Str title, int count);
bool FileListIsRealDir(const FileList* list);
bool FileListIsSpecial(const FileList* list);
// The first row whose name is exactly name (bytes compared: local names are case-sensitive
// here); -1 when none is, or for an empty name.
int FileListFindName(const FileList* list, base::Str name);

// --- Loading and navigation ---
// A failed local load keeps the old rows and leaves its message for FileListLoadError; a failed
// remote or archive listing loads an empty list carrying the message in error.
bool FileListLoad(FileList* list, base::Str path);
base::Str FileListLoadError();  // the calling thread's last load failure
// Forgets the calling thread's last load failure: a step that fails before it loads anything
// (going up from a list of full paths) has no reason of the file system's, and must not show an
// earlier load's.
void FileListForgetLoadError();

// --- Names first ---
// A local folder of at least this many entries loads its names first: its rows come marked
// statUnknown (a folder as the directory records it, a link as a file) while a thread looks at
// the entries, and FileListApplyLookups fills them in. Smaller folders load whole at once.
constexpr int kFileListNamesFirstEntries = 4096;
// True while the list's entries are being looked at or wait to be applied.
bool FileListLookingUp(const FileList* list);
// Once the look-ups are done: fills in every row's kind, size and time (unknown where its
// look-up failed), drops the rows of entries removed since the names were read and ends the
// look-ups. cursor and anchor (either may be null) are row indexes kept on their rows (a
// dropped row's index passes to the row after it). The caller sorts the list again. True when
// the rows changed; false while the look-ups run or when there are none.
bool FileListApplyLookups(FileList* list, int* cursor, int* anchor);
// Waits for the look-ups to end and applies them (FileListApplyLookups).
bool FileListFinishLookups(FileList* list, int* cursor, int* anchor);
// Cancels the look-ups, waits for their threads and frees them; the rows stay as they are.
void FileListStopLookups(FileList* list);
// A typed path; when it names a file, its folder is loaded and the file's name is written to
// selectName for the caller to select.
bool FileListLoadPath(FileList* list, base::Str path, char* selectName, int selectLen);
bool FileListNavigate(FileList* list, base::Str name);
bool FileListGoUp(FileList* list);
// The full path of row index; the length is returned, and the path with a NUL is written only
// when it fits in bufLen. 0 for rows that name no file-system entry and for "..".
int FileListRowPath(const FileList* list, int index, char* buf, int bufLen);
bool NetPathKnownUnavailable(base::Str path);  // no such network paths here: false

// --- Path tests ---
bool PathIsSep(char c);
bool RegIsPath(base::Str path);
bool FileRowHasAbsPath(const FileRow* row);
bool PathCanBeFavorite(base::Str path, bool allowStores);
bool FileRowIsFavorite(const FileRow* row);
