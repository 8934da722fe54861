#pragma once
// The desktop trash the Recycle Bin place shows: the trash folders of the freedesktop layout
// (the home trash, $XDG_DATA_HOME/Trash else ~/.local/share/Trash, and each mounted volume's own
// "$top/.Trash/$uid" or "$top/.Trash-$uid", where the program's move to the trash puts files of
// other volumes), each with a "files" folder and an "info" folder whose "NAME.trashinfo" tells
// where files/NAME was and when it was deleted.

#include <string>
#include <vector>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

// One trash folder and the folder its relative original paths start from.
struct TrashFolder {
  std::string path;  // holds "files" and "info"
  std::string top;   // the volume's top folder; for the home trash the folder holding it
};

// One entry of a trash folder's "files" folder.
struct RecycleBinItem {
  std::string binPath;       // <trash>/files/NAME
  std::string infoPath;      // <trash>/info/NAME.trashinfo
  std::string name;          // NAME
  std::string originalPath;  // absolute; empty when the information file is missing or invalid
  u64 deletedTicks = 0;      // file time of the deletion; 0 when unknown
  bool isDir = false;        // the entry itself (a link is no folder)
  u64 size = 0;              // bytes of a file or link; 0 for a folder
};

// The trash folders that exist, the home trash first, then the volumes' in mount-table order;
// a folder reached through two mounts is listed once.
std::vector<TrashFolder> RecycleBinTrashFolders();
// The home trash folder ($XDG_DATA_HOME/Trash when that is absolute, else ~/.local/share/Trash),
// whether it exists or not; empty without a home. Temp arena.
base::Str RecycleBinHomeTrashTemp();

// Reads the [Trash Info] group of an information file's text: Path= (percent-encoded; a
// relative one is joined to top and may not hold a ".." component) and DeletionDate=
// (YYYY-MM-DDThh:mm:ss, local time). False, with *original emptied, when there is no valid
// path; *deletedTicks is 0 when the date is missing or malformed.
bool RecycleBinParseInfo(base::Str text, base::Str top, std::string* original, u64* deletedTicks);
// Every entry of the folder's "files" folder, information read; entries in directory order.
// False when the "files" folder cannot be listed (a missing one is an empty trash: true).
bool RecycleBinReadFolder(const TrashFolder& folder, std::vector<RecycleBinItem>* out, std::string* error);
// The item of a path inside the "files" folder of one of the trash folders (as binPath gives
// it), its information read afresh; false when the path lies in none of them or is gone.
bool RecycleBinItemAt(base::Str binPath, const std::vector<TrashFolder>& folders, RecycleBinItem* out);

// Test seam: the mount table read for the volumes' trash folders (a file in the format of
// /proc/self/mounts); empty goes back to the system's. Returns the previous one (empty: the system's).
std::string RecycleBinSetMountTableForTest(std::string path);
