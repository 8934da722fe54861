#pragma once
// The per-window directory scanner: the local file system's "LocalScan" workers keep the
// window's folders scanned in the background, and one "DirectorySnapshot" thread turns the scan
// trees into the rows the shown list should have (a folder with its subfolders' tree sizes, a
// flat or ":r" search below it, the home view with folder sizes, a search of a store's size
// index). The main thread takes finished snapshots on its directory-scan tick.
//
//   main thread: DirectoryScannerSetQuery(folder, filter, home list) -> QueueRoot -> RequestDir
//     "LocalScan" worker: folder read -> OnScanned -> wake
//     "DirectorySnapshot": wait 200 ms -> graft re-reads -> walk the trees -> publish -> compact
//   main thread tick: DirectoryScannerTakeSnapshot -> the list
//
// Lock order: the scanner's lock before any lock of the file system; the snapshot thread walks
// the trees without the scanner's lock. Every operation accepts a null scanner (a window whose
// scanner could not start) and then does nothing, answering false or 0.

#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/scan_records.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

// A new scanner with its arenas, its local file system and a started snapshot thread; null when
// the thread cannot be started (everything made so far is released).
DirectoryScanner* DirectoryScannerCreate();
// Stops the snapshot thread and the scan workers (long walks stop at once) and frees everything
// the scanner holds. Null is allowed.
void DirectoryScannerDestroy(DirectoryScanner* scanner);
// What the window shows: a folder (empty for the home view and lists without a folder), its
// filter (null: none) and, for the home view, the list whose folder rows get tree sizes (null:
// none). Drops any untaken snapshot; a local folder is queued for scanning and scanned first.
void DirectoryScannerSetQuery(DirectoryScanner* scanner, base::Str folder, const FileFilter* filter,
                              const FileList* homeList);
// Marks a folder changed: it is re-read the next time it is queried. Null scanner or empty
// folder: nothing.
void DirectoryScannerMarkDirty(DirectoryScanner* scanner, base::Str folder);
// A fresh scan of the whole tree below a local folder. Remote and empty paths: nothing.
void DirectoryScannerRefresh(DirectoryScanner* scanner, base::Str folder);
// A re-read of one local folder; its scanned subfolders keep their listings.
void DirectoryScannerRefreshDir(DirectoryScanner* scanner, base::Str folder);
// Moves a ready snapshot into *out (the caller owns and frees it) with its summary; false when
// none is ready or an argument is null.
bool DirectoryScannerTakeSnapshot(DirectoryScanner* scanner, FileList* out, DirectoryScanSummary* summary);
// A recursive search (flat view, ":r", a store search) is active or unfinished.
bool DirectoryScannerSearching(DirectoryScanner* scanner);
// Work is queued, running, waiting to be taken, or a scan worker is active.
bool DirectoryScannerBusy(DirectoryScanner* scanner);
// One record per scan worker, at most min(max, 16), in the file system's worker order; the count.
int DirectoryScannerGetProgress(DirectoryScanner* scanner, DirectoryScanProgress* out, int max);
// Bytes in use in the scan arenas and the number of scan roots (any pointer may be null).
void DirectoryScannerMemory(DirectoryScanner* scanner, u64* entriesBytes, u64* namesBytes, int* roots);
// The scanned file system's path separator; "/" without a scanner.
base::Str DirectoryScannerSeparator(DirectoryScanner* scanner);
