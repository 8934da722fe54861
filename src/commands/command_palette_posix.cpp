// Launch candidates and run items on this platform: the cached lists of desktop applications and
// PATH programs with the folders they came from and those folders' times, and the collectors that
// turn a query into run items. The lists are rebuilt only when a scanned folder's time changed;
// every string of the lists lives in one arena freed with them. Main thread only.
// Also this platform's empty versions of the places and requests other systems have.

#include "commands/command_palette_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/temp_arena_scope.h"
#include "commands/file_menu.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/vec.h"
#include "window/app_view.h"
#include "window/places.h"

namespace {

struct LaunchDir {
  base::Str path;  // in gLaunchArena
  i64 time;        // modification time in nanoseconds; -1 when the folder could not be read
};

base::Vec<LaunchCandidate> gAppCandidates;
base::Vec<LaunchCandidate> gPathCandidates;
base::Vec<LaunchDir> gLaunchDirs;
base::Arena* gLaunchArena = nullptr;
bool gLaunchScanned = false;

i64 FolderTime(base::Str folder) {
  TempArenaScope scope;
  struct stat st;
  if (stat(base::StrDupTemp(folder).s, &st) != 0 || !S_ISDIR(st.st_mode)) return -1;
  return (i64)st.st_mtim.tv_sec * 1000000000 + (i64)st.st_mtim.tv_nsec;
}

bool LaunchListsCurrent() {
  if (!gLaunchScanned) return false;
  for (const LaunchDir& d : gLaunchDirs)
    if (FolderTime(d.path) != d.time) return false;
  return true;
}

void LaunchListsFree() {
  gAppCandidates.Free();
  gPathCandidates.Free();
  gLaunchDirs.Free();
  if (gLaunchArena) base::ArenaDelete(gLaunchArena);
  gLaunchArena = nullptr;
  gLaunchScanned = false;
}

// --- Desktop entries ---

bool EntryValueTrue(base::Str value) { return base::StrEqI(base::StrTrimAscii(value), "true"); }

// Reads a regular file of at most kDesktopEntryMaxBytes into the temp arena; empty when it is
// larger or cannot be read. Anything else named like an entry is skipped without opening it: a
// FIFO would block the open until a writer came, and the palette runs on the main thread. The open
// does not wait either, should the name be replaced by one between the look and the open.
base::Str ReadSmallFileTemp(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return base::Str();
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return base::Str();
  base::Str out;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kDesktopEntryMaxBytes) {
    base::Str buf = base::AllocStrTemp((int)st.st_size);
    int got = 0;
    while (buf.s && got < (int)st.st_size) {
      ssize_t n = read(fd, buf.s + got, (size_t)((int)st.st_size - got));
      if (n <= 0) break;
      got += (int)n;
    }
    if (buf.s) out = base::Str(buf.s, got);
  }
  close(fd);
  return out;
}

// A folder's entries in byte order of their names, so that lists and tests see one order; null
// when the folder cannot be read. Freed with FreeEntries.
struct dirent** SortedEntries(base::Str folder, int* count) {
  TempArenaScope scope;
  struct dirent** list = nullptr;
  *count = scandir(base::StrDupTemp(folder).s, &list, nullptr, &alphasort);
  if (*count < 0) *count = 0;
  return list;
}

void FreeEntries(struct dirent** list, int count) {
  for (int i = 0; i < count; i++) free(list[i]);
  free(list);
}

void ScanAppFolder(base::Str folder) {
  int count = 0;
  struct dirent** list = SortedEntries(folder, &count);
  for (int i = 0; i < count; i++) {
    base::Str name(list[i]->d_name);
    if (!base::StrEndsWithI(name, base::Str(".desktop"))) continue;
    TempArenaScope entryScope;
    base::Str path = base::fmt("%s/%s", folder, name);
    base::Str appName = DesktopEntryAppName(ReadSmallFileTemp(path.s));
    if (appName.len <= 0) continue;
    gAppCandidates.Append(LaunchCandidate{base::StrDup(gLaunchArena, appName), base::StrDup(gLaunchArena, path),
                                          base::StrDup(gLaunchArena, folder)});
  }
  FreeEntries(list, count);
}

void ScanProgramFolder(base::Str folder) {
  int count = 0;
  struct dirent** list = SortedEntries(folder, &count);
  for (int i = 0; i < count; i++) {
    const struct dirent* e = list[i];
    if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0))) continue;
    if (e->d_type == DT_DIR) continue;
    TempArenaScope entryScope;
    base::Str path = base::fmt("%s/%s", folder, base::Str(e->d_name));
    struct stat st;  // links are followed: the target must be an executable regular file
    if (stat(path.s, &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0) continue;
    gPathCandidates.Append(LaunchCandidate{base::StrDup(gLaunchArena, base::Str(e->d_name)),
                                           base::StrDup(gLaunchArena, path), base::StrDup(gLaunchArena, folder)});
  }
  FreeEntries(list, count);
}

void RecordFolder(base::Str folder, bool apps) {
  LaunchDir d{base::StrDup(gLaunchArena, folder), FolderTime(folder)};
  gLaunchDirs.Append(d);
  if (d.time < 0) return;
  if (apps) {
    ScanAppFolder(d.path);
  } else {
    ScanProgramFolder(d.path);
  }
}

// Calls fn for each non-empty part of a ":"-separated list.
template <typename Fn>
void ForEachListPart(base::Str list, Fn fn) {
  int start = 0;
  for (int i = 0; i <= list.len; i++) {
    if (i < list.len && list.s[i] != ':') continue;
    if (i > start) fn(base::Str(list.s + start, i - start));
    start = i + 1;
  }
}

void ScanAll() {
  gLaunchArena = base::ArenaNew();
  TempArenaScope scope;
  base::Str dataHome = EnvVarTemp(base::Str("XDG_DATA_HOME"));
  base::Str home = EnvVarTemp(base::Str("HOME"));
  if (dataHome.len > 0) {
    RecordFolder(base::fmt("%s/applications", dataHome), true);
  } else if (home.len > 0) {
    RecordFolder(base::fmt("%s/.local/share/applications", home), true);
  }
  base::Str dataDirs = EnvVarTemp(base::Str("XDG_DATA_DIRS"));
  if (dataDirs.len <= 0) dataDirs = base::Str("/usr/local/share:/usr/share");
  ForEachListPart(dataDirs, [](base::Str dir) { RecordFolder(base::fmt("%s/applications", dir), true); });
  ForEachListPart(EnvVarTemp(base::Str("PATH")), [](base::Str dir) { RecordFolder(dir, false); });
  gLaunchScanned = true;
}

}  // namespace

base::Str DesktopEntryAppName(base::Str text) {
  if (text.len <= 0 || text.len > kDesktopEntryMaxBytes) return base::Str();
  bool inEntry = false, application = false, hidden = false;
  base::Str name;
  for (int at = 0; at < text.len;) {
    int end = at;
    while (end < text.len && text.s[end] != '\n') end++;
    base::Str line = base::StrTrimAscii(base::Str(text.s + at, end - at));
    at = end + 1;
    if (line.len <= 0 || line.s[0] == '#') continue;
    if (line.s[0] == '[') {
      inEntry = base::StrEq(line, "[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    int eq = 0;
    while (eq < line.len && line.s[eq] != '=') eq++;
    if (eq >= line.len) continue;
    base::Str key = base::StrTrimAscii(base::Str(line.s, eq));
    base::Str value = base::StrTrimAscii(base::Str(line.s + eq + 1, line.len - eq - 1));
    if (base::StrEq(key, "Type")) application = base::StrEq(value, "Application");
    if (base::StrEq(key, "Name") && name.len <= 0) name = value;
    if (base::StrEq(key, "NoDisplay") || base::StrEq(key, "Hidden")) hidden = hidden || EntryValueTrue(value);
  }
  return application && !hidden ? name : base::Str();
}

void EnsureLaunchCandidates() {
  if (LaunchListsCurrent()) return;
  LaunchListsFree();
  ScanAll();
}

const LaunchCandidate* LaunchApps(int* count) {
  if (count) *count = gAppCandidates.len;
  return gAppCandidates.els;
}

const LaunchCandidate* LaunchPrograms(int* count) {
  if (count) *count = gPathCandidates.len;
  return gPathCandidates.els;
}

bool LaunchProgramOnPath(base::Str name) {
  if (name.len <= 0) return false;
  EnsureLaunchCandidates();
  for (const LaunchCandidate& c : gPathCandidates)
    if (c.name.len == name.len && base::StrEqRest(c.name, name)) return true;
  return false;
}

void PathDirectoriesInvalidate() { LaunchListsFree(); }
void CommandPaletteShutdown() { LaunchListsFree(); }

// --- Run items ---

bool LaunchNameMatches(base::Str name, base::Str word) {
  if (word.len <= 0) return false;
  if (base::StrStartsWithI(name, word)) return true;
  return word.len > 1 && base::StrFindI(name, word) >= 0;
}

void AddLaunchItem(RunCommandItem* items, int* count, int capacity, base::Arena* arena, base::Str text,
                   base::Str command, base::Str kind, base::Str directory) {
  if (!items || !count || *count >= capacity || text.len <= 0 || command.len <= 0) return;
  for (int i = 0; i < *count; i++) {
    const RunCommandItem& it = items[i];
    if (it.text.len == text.len && base::StrEqIRest(it.text, text)) return;
    if (it.command.len == command.len && base::StrEqIRest(it.command, command)) return;
  }
  RunCommandItem& out = items[(*count)++];
  out = RunCommandItem{};
  out.text = base::StrDup(arena, text);
  out.command = base::StrDup(arena, command);
  out.kind = base::StrDup(arena, kind);
  out.directory = base::StrDup(arena, directory);
}

namespace {

// The typed line is offered unless an item shows the same text: a program item whose command is
// the same line still differs from it (it is found on PATH; the typed line runs as written).
void AddTypedItem(RunCommandItem* items, int* count, int capacity, base::Arena* arena, base::Str query) {
  for (int i = 0; i < *count; i++)
    if (items[i].text.len == query.len && base::StrEqIRest(items[i].text, query)) return;
  if (*count >= capacity) return;
  RunCommandItem& out = items[(*count)++];
  out = RunCommandItem{};
  out.text = base::StrDup(arena, query);
  out.command = out.text;
  out.kind = base::Str("run as typed");
}

}  // namespace

void AddPathBinItems(RunCommandItem* items, int* count, int capacity, base::Arena* arena, base::Str word,
                     base::Str rest, bool byPath) {
  for (const LaunchCandidate& c : gPathCandidates) {
    if (*count >= capacity) return;
    if (!LaunchNameMatches(c.name, word)) continue;
    TempArenaScope scope;
    // By path (the launcher) the command is the program alone: the launcher adds the arguments
    // itself, after quoting the path.
    base::Str command = byPath ? c.path : base::fmt("%s%s", c.name, rest);
    AddLaunchItem(items, count, capacity, arena, c.name, command, c.folder, byPath ? c.folder : base::Str());
  }
}

int CollectLauncherItems(base::Arena* arena, RunCommandItem* items, int capacity, base::Str query) {
  base::Str word, rest;
  SplitCommandQuery(query, &word, &rest);
  if (word.len <= 0) return 0;
  EnsureLaunchCandidates();
  int count = 0;
  for (const LaunchCandidate& c : gAppCandidates) {
    if (count >= capacity) return count;
    if (LaunchNameMatches(c.name, word))
      AddLaunchItem(items, &count, capacity, arena, c.name, c.path, base::Str("installed"), base::Str());
  }
  AddPathBinItems(items, &count, capacity, arena, word, rest, true);
  if (query.len > 0) AddTypedItem(items, &count, capacity, arena, query);
  return count;
}

int CollectRunCommandItems(AppView*, base::Arena* arena, RunCommandItem* items, int capacity, base::Str query) {
  int count = 0;
  int history = CommandHistoryCount();
  for (int i = 0; i < history && count < capacity; i++) {
    base::Str command = CommandHistoryCommandAt(i);
    if (query.len > 0 && base::StrFindI(command, query) < 0) continue;
    AddLaunchItem(items, &count, capacity, arena, command, command, base::Str("history"), CommandHistoryDirectoryAt(i));
  }
  base::Str word, rest;
  SplitCommandQuery(query, &word, &rest);
  if (word.len > 0) {
    EnsureLaunchCandidates();
    AddPathBinItems(items, &count, capacity, arena, word, rest, false);
  }
  if (query.len > 0) AddTypedItem(items, &count, capacity, arena, query);
  return count;
}

// --- What other systems have ---

int HandlePathDeleteArg(int, char**) { return -1; }
int HandleStartupApprovedArg(int, char**) { return -1; }
vorn::El* RenderPathDeleteDialog(AppView*, vorn::Ctx*) { return nullptr; }

bool StartupSelectedState(AppView*, bool*, bool*) { return false; }

namespace {

// The places of the table these lists are.
const bool kProgramPlacesRegistered =
    PlaceRegisterOps(PlaceOps{kCmdShowInstalledPrograms, kPlaceKindInstalled, &FileListLoadInstalledPrograms,
                              &AppShowInstalledPrograms}) &&
    PlaceRegisterOps(
        PlaceOps{kCmdShowStartupPrograms, kPlaceKindStartup, &FileListLoadStartupPrograms, &AppShowStartupPrograms});

// The file menu asks the startup list for its selection's state.
const bool kStartupFileMenuProbe = (gFileMenuProbes.startupSelectedState = &StartupSelectedState, true);

}  // namespace
