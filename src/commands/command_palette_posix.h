#pragma once
// Launch candidates and run items of the palette and the launcher on this platform, and the
// command-line requests that the platform's own tools hand to the program.
//
// Applications are the desktop entries (Type=Application, shown) in "applications" under
// $XDG_DATA_HOME and under each $XDG_DATA_DIRS folder; programs are the executable files of the
// PATH folders. Both lists are scanned on first use and again whenever a scanned folder's
// modification time changed; a query costs one stat per folder plus the matching.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct FileList;
namespace base {
struct Arena;
}
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// One application or PATH program. For an application the name is the entry's Name= and the path
// is the entry file; for a program the name is the file name.
struct LaunchCandidate {
  base::Str name;
  base::Str path;
  base::Str folder;
};

// One thing the Run mode or the launcher can start; every string lives in the caller's arena.
struct RunCommandItem {
  base::Str text;       // what the list shows
  base::Str command;    // what is run
  base::Str kind;       // "installed", "history", "run as typed", or a PATH program's folder
  base::Str label;      // shown instead of the kind when set
  base::Str directory;  // working folder; empty for none
};

// The largest desktop entry read; a bigger file is not an application entry and is skipped.
constexpr int kDesktopEntryMaxBytes = 64 * 1024;

// Makes the candidate lists current.
void EnsureLaunchCandidates();
// The current lists (after EnsureLaunchCandidates); valid until the next scan.
const LaunchCandidate* LaunchApps(int* count);
const LaunchCandidate* LaunchPrograms(int* count);
// The name of a desktop entry's text: its [Desktop Entry] Name= when the entry is a shown
// application (Type=Application, neither NoDisplay nor Hidden true); empty otherwise, and for a
// text over kDesktopEntryMaxBytes. A view into the text.
base::Str DesktopEntryAppName(base::Str text);
// Whether a program of the name lies in a PATH folder.
bool LaunchProgramOnPath(base::Str name);

// The launcher's items for a query; their count.
int CollectLauncherItems(base::Arena* arena, RunCommandItem* items, int capacity, base::Str query);
// The Run mode's items for a query; their count.
int CollectRunCommandItems(AppView* view, base::Arena* arena, RunCommandItem* items, int capacity, base::Str query);
// Appends an item unless the array is full, the text or command is empty, or an item with the same
// text or the same command (ASCII case ignored) is there already.
void AddLaunchItem(RunCommandItem* items, int* count, int capacity, base::Arena* arena, base::Str text,
                   base::Str command, base::Str kind, base::Str directory);
// Appends the PATH programs whose names match the program word; the command is the full path
// alone when byPath, else the name with rest following exactly as typed.
void AddPathBinItems(RunCommandItem* items, int* count, int capacity, base::Arena* arena, base::Str word,
                     base::Str rest, bool byPath);
// A candidate name matches a program word: it starts with it, or, for a word of more than one
// character, contains it; ASCII case ignored.
bool LaunchNameMatches(base::Str name, base::Str word);
// Frees the lists; the next use scans again.
void PathDirectoriesInvalidate();
// Frees the lists at exit.
void CommandPaletteShutdown();

// Handles a path-delete request on the command line; -1 when there is none (start-up goes on),
// else the exit code.
int HandlePathDeleteArg(int argc, char** argv);
// Handles a start-up-approval request on the command line; -1 when there is none, else the exit
// code.
int HandleStartupApprovedArg(int argc, char** argv);
// The path-delete dialog while it is open; null otherwise.
vorn::El* RenderPathDeleteDialog(AppView* view, vorn::Ctx* ctx);

// The installed programs and startup programs places have no data source here: their loaders
// fill an empty list, which shows it is only on Windows (places/windows_places_posix.cpp).
bool FileListLoadInstalledPrograms(FileList* list);
bool FileListLoadStartupPrograms(FileList* list);
bool AppShowInstalledPrograms(AppView* view);
bool AppShowStartupPrograms(AppView* view);
// The selected startup entry's state: unknown here (false), as nothing is ever listed.
bool StartupSelectedState(AppView* view, bool* enabled, bool* hasRegistry);
