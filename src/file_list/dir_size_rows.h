// Folder sizes and recursive searches of store and archive lists, answered from the size jobs
// of fs/dir_sizes.h: sizes go into a list's folder rows, search results become a list of full
// paths. Each call holds gSizeMutex while it reads a job's tree.
//
//   FileListLoad -> DirSizesRequest(list) -> sizesPending -> folder timer: DirSizesApply(list)
//   directory scanner thread: DirSearch(folder, filter, list) false? ask again later
#pragma once

#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "vorn/base/vec.h"

// Puts the sizes known now into a remote or archive list's folder rows ("scanning" while the
// covering job has none yet) and marks the list sizesPending while that job is not done.
void DirSizesRequest(FileList* list);
// For a list with sizesPending: true once the sizes were applied (the job finished, or no job
// covers the folder any more); false while the covering job is queued or running.
bool DirSizesApply(FileList* list);

// Fills the empty list with every recorded entry below folder that passes filter; false
// (nothing written) while the folder's tree is queued or being scanned.
bool DirSearch(base::Str folder, const FileFilter* filter, FileList* list);
// Offers one recorded entry (path relative to root) to rows when it lies below rel and its
// name passes filter; nothing once the search holds its limit of rows.
void AddSearchRow(base::Vec<FileRow*>* rows, const FileFilter* filter, base::Str root, base::Str rel, base::Str path,
                  u64 size, u64 modTime, bool isDir);
constexpr int kDirSearchMaxRows = 100000;
