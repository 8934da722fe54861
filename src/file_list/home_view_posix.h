// The home view (the list above every drive and store root: locations, stores, favourites) and
// the file browser's sidebar favourites that it shows. On Linux the sidebar favourites are the
// GTK bookmarks file ($XDG_CONFIG_HOME/gtk-3.0/bookmarks, else ~/.config/gtk-3.0/bookmarks),
// read afresh at every use; local paths compare exactly (Linux file systems are
// case-sensitive).
#pragma once

#include "settings/finder_favorites_posix.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"

struct FileList;

// The home view's group of favourites (the section of its rows and of its header).
constexpr int kHomeFavouritesGroup = 3;

// One row of the home view, as the file list's rows will show it.
struct HomeRow {
  base::Str name;   // the path the row opens; empty for a header
  base::Str label;  // what the row shows
  int section;      // 1 Locations, 3 Favorites
  bool isHeader;
  int driveType;         // 1 local, 5 online store (0 for headers)
  const char* kindText;  // "S3", "put.io", "pixeldrain", "sftp" for stores; null otherwise
  bool isDir;
};

// The rows of the home view in order: the "Locations" header, "/", the home folder (when HOME
// names a folder), "OneDrive" for HOME/OneDrive when that is a folder (itself or through a
// link), the trash (when HOME is a folder and the desktop trash folder exists), one row per
// named store, then, when there are any, the "Favorites" header and at most 128 favourites
// (bookmarks first, then the program's own). Strings live in the temp arena. Other systems'
// folder of cloud-storage mounts has no Linux counterpart and is not looked for.
void HomeViewRowsTemp(base::Vec<HomeRow>* out);

// The desktop trash's files folder: $XDG_DATA_HOME/Trash/files when XDG_DATA_HOME is absolute,
// else "home/.local/share/Trash/files". Temp arena.
base::Str TrashFolderTemp(base::Str home);

// Rebuilds the list as the home view from HomeViewRowsTemp, local locations with the file system
// and free space their last look found (home_volumes_posix.h); false for a null list or when rows
// cannot be allocated. Defined with the file list's rows.
bool FileListLoadHome(FileList* list);
