// The fixed table of places, in the order the palette and the command line list them, and what
// is read from it: location tokens and their loading, titles, counts, and the commands and
// command-line switches that show a place. The loaders and show operations belong to the
// features of the places, which register them (the table names only the home view's loader, the
// list model's own); those without a data source here answer false, and their places do nothing
// when shown while the table, tokens and switches stay whole.

#include "window/places.h"

#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "window/app_view.h"

// --- Headers ---

const HeaderCol kInstalledHeader[4] = {
    {"Program", 0, 12, 1, 0, 0},
    {"Version", 1, 0, 0, 1, 100},
    {"Publisher", 3, 19, 1, 1, 180},
    {"Date", 2, 14, 1, 1, 72},
};
const HeaderCol kStartupHeader[3] = {
    {"Program", 0, 0, 0, 0, 0},
    {"Command", 1, 0, 0, 0, 280},
    {"Starts", 2, 0, 0, 1, 180},
};
const HeaderCol kRegistryHeader[3] = {
    {"Name", 0, 0, 0, 0, 0},
    {"Value", 1, 0, 0, 0, 280},
    {"Type", 4, 0, 0, 0, 180},
};
const HeaderCol kPathHeader[2] = {
    {"Path", 0, 0, 0, 0, 0},
    {"Source", 1, 0, 0, 1, 100},
};
const HeaderCol kRecycleHeader[4] = {
    {"Name", 0, 12, 1, 0, 0},
    {"Original location", 3, 0, 0, 0, 280},
    {"Size", 1, 13, 1, 1, 100},
    {"Deleted", 2, 14, 1, 1, 72},
};
const HeaderCol kEnvHeader[1] = {
    {"Environment variable", 0, 0, 0, 0, 0},
};
const HeaderCol kTailscaleHeader[5] = {
    {"Name", 0, 0, 0, 0, 0}, {"DNS name", 3, 0, 0, 0, 280}, {"IP", 1, 0, 0, 0, 120},
    {"OS", 4, 0, 0, 0, 80},  {"State", 2, 0, 0, 0, 70},
};

// --- The table ---

const PlaceDef kPlaces[kPlacesCount] = {
    {kPlaceKindNone, 0, 1, "::home", "Home", FileListLoadHome, nullptr, nullptr, 0, 0, 0, 0, 0, 0, kCmdGoHome, nullptr,
     nullptr},
    {kPlaceKindNone, 2, 0, nullptr, "Screenshots", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0,
     kCmdScreenshotsDirectory, nullptr, nullptr},
    {kPlaceKindNone, 1, 2, "::clipboard-history", "Clipboard History", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0,
     kCmdClipboardHistory, "clipboard entry", "clipboard entries"},
    {kPlaceKindInstalled, 3, 3, "::installed-programs", "Installed Programs", nullptr, nullptr, kInstalledHeader, 4,
     100, 1, 1, 1, 0, kCmdShowInstalledPrograms, "program", "programs"},
    {kPlaceKindStartup, 4, 4, "::startup-programs", "Startup Programs", nullptr, nullptr, kStartupHeader, 3, 280, 1, 1,
     0, 0, kCmdShowStartupPrograms, "program", "programs"},
    {kPlaceKindRegistry, 9, 9, "reg://", "Registry", nullptr, nullptr, kRegistryHeader, 3, 280, 0, 1, 0, 0,
     kCmdShowRegistry, "item", "items"},
    {kPlaceKindPath, 5, 5, "::path", "PATH", nullptr, nullptr, kPathHeader, 2, 100, 1, 0, 0, 0, kCmdShowPath,
     "directory", "directories"},
    {kPlaceKindRecycleBin, 6, 6, "::recycle-bin", "Recycle Bin", nullptr, nullptr, kRecycleHeader, 4, 280, 0, 0, 1, 1,
     kCmdGoToRecycleBin, "item", "items"},
    {kPlaceKindEnvironment, 7, 7, "::environment", "Environment", nullptr, nullptr, kEnvHeader, 1, 0, 0, 0, 0, 0,
     kCmdShowEnvironmentVariables, "variable", "variables"},
    {kPlaceKindTailscale, 8, 8, "::tailscale", "Tailscale Devices", nullptr, nullptr, kTailscaleHeader, 5, 0, 0, 0, 0,
     0, kCmdShowTailscaleDevices, "device", "devices"},
    {kPlaceKindStocks, 10, 10, "::stocks", "Stocks", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, kCmdShowStocks,
     "stock", "stocks"},
    {kPlaceKindProcesses, 11, 11, "::processes", "Processes", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0,
     kCmdShowProcesses, nullptr, nullptr},
    {kPlaceKindConnections, 12, 12, "::connections", "Connections", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0,
     kCmdShowConnections, nullptr, nullptr},
    {kPlaceKindPackages, 13, 13, "::winget", "Winget", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, kCmdShowWinget,
     nullptr, nullptr},
    {kPlaceKindCleaner, 14, 15, "::clean-pc", "Clean PC", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, kCmdCleanPc,
     nullptr, nullptr},
    {kPlaceKindPe, 0, 14, "pe://", "PE", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, "row", "rows"},
};

// --- Lookups ---

const PlaceDef* PlaceFromId(int place) {
  if (place < 1 || place > 14) return nullptr;
  for (const PlaceDef& p : kPlaces)
    if ((int)p.place == place) return &p;
  return nullptr;
}

const PlaceDef* PlaceFromListKind(int kind) {
  if (kind < 1 || kind > kPlaceKindLast) return nullptr;
  for (const PlaceDef& p : kPlaces)
    if ((int)p.list_kind == kind) return &p;
  return nullptr;
}

const PlaceDef* PlaceFromHistoryKey(int key) {
  if (key < 1) return nullptr;
  for (const PlaceDef& p : kPlaces)
    if (p.history_key == key) return &p;
  return nullptr;
}

int PlaceHistoryKeyOf(const FileList* list) {
  if (!list) return 1;
  if (list->isSpecial) return 2;
  if (const PlaceDef* p = PlaceFromListKind(list->placeKind)) return p->history_key;
  return list->isInfo || list->dir.len == 0 ? 1 : 0;
}

// --- Registered functions ---

namespace {

// One record per row of the table, filled by the features' registrars before main runs and only
// read afterwards.
PlaceOps gPlaceOps[kPlacesCount];

}  // namespace

bool PlaceRegisterOps(const PlaceOps& ops) {
  for (int i = 0; i < kPlacesCount; i++) {
    if (kPlaces[i].cmd != ops.cmd || kPlaces[i].list_kind != ops.listKind) continue;
    const PlaceOps& taken = gPlaceOps[i];
    if (taken.load || taken.show || taken.loadPath || taken.titleTemp || taken.rowMatches || taken.filterChanged) {
      return false;
    }
    gPlaceOps[i] = ops;
    return true;
  }
  return false;
}

const PlaceOps& PlaceOpsOf(const PlaceDef& p) {
  static const PlaceOps kNone;
  for (int i = 0; i < kPlacesCount; i++) {
    if (&kPlaces[i] == &p) return gPlaceOps[i];
  }
  return kNone;
}

// --- Loading and showing ---

// A place loads and shows through the table's function, else the one its feature registered,
// else the row a tool place registered in the window views' feature table.
bool PlaceLoad(const PlaceDef& p, FileList* list) {
  if (p.load) return p.load(list);
  if (PlaceLoadFn load = PlaceOpsOf(p).load) return load(list);
  const AppFeature* row = AppFeatureForPlace((int)p.list_kind);
  return row && row->loadPlace && row->loadPlace(list);
}

bool PlaceShow(const PlaceDef& p, AppView* view) {
  if (p.show) return p.show(view);
  if (PlaceShowFn show = PlaceOpsOf(p).show) return show(view);
  const AppFeature* row = AppFeatureForPlace((int)p.list_kind);
  return row && row->showPlace && row->showPlace(view);
}

bool PlaceCanShow(const PlaceDef& p) {
  if (p.show || PlaceOpsOf(p).show) return true;
  const AppFeature* row = AppFeatureForPlace((int)p.list_kind);
  return row && row->showPlace;
}

// --- Commands and switches ---

const PlaceDef* PlaceByCommand(CmdId id) {
  if (id == 0) return nullptr;
  for (const PlaceDef& p : kPlaces)
    if (p.cmd == id) return PlaceCanShow(p) ? &p : nullptr;
  return nullptr;
}

bool AppIsPlaceCmd(CmdId id) { return PlaceByCommand(id) != nullptr; }

CmdId AppPlaceCmd(int place) {
  const PlaceDef* p = PlaceFromId(place);
  return p ? p->cmd : 0;
}

CmdId AppPlaceCmdForArg(base::Str arg) {
  if (arg.len <= 1 || arg.s[0] != '-') return 0;
  int skip = arg.s[1] == '-' ? 2 : 1;
  base::Str name(arg.s + skip, arg.len - skip);
  for (const PlaceDef& p : kPlaces) {
    if (!p.token || !p.cmd) continue;
    base::Str token(p.token);
    base::Str switchName;
    if ((int)p.list_kind == kPlaceKindRegistry) {
      switchName = base::Str("registry");
    } else if (base::StrStartsWith(token, base::Str("::"))) {
      switchName = base::Str(token.s + 2, token.len - 2);
    } else {
      continue;
    }
    if (name.len == switchName.len && base::StrEqIRest(name, switchName)) return p.cmd;
  }
  return 0;
}

// --- Tokens ---

namespace {

// The place of a location beneath a place's token ("reg://" and "pe://", ASCII case ignored);
// null for any other text.
const PlaceDef* PlaceForLocation(base::Str location) {
  for (int kind : {kPlaceKindRegistry, kPlaceKindPe}) {
    const PlaceDef* p = PlaceFromListKind(kind);
    if (p && p->token && base::StrStartsWithI(location, base::Str(p->token))) return p;
  }
  return nullptr;
}

}  // namespace

bool AppLoadLocationToken(FileList* list, base::Str token) {
  if (!list) return false;
  if (token.len == 0) token = base::Str("::home");
  for (const PlaceDef& p : kPlaces) {
    if (p.token && base::StrEq(token, p.token)) return PlaceLoad(p, list);
  }
  // A registry or PE location goes to its place's loader; without one it cannot be listed.
  if (const PlaceDef* path = PlaceForLocation(token)) {
    auto loadPath = PlaceOpsOf(*path).loadPath;
    return loadPath && loadPath(list, token);
  }
  return FileListLoad(list, token);
}

base::Str AppLocationTokenTemp(const FileList* list) {
  if (!list) return base::Str("::home");
  int kind = list->placeKind;
  if (kind == kPlaceKindRegistry || kind == kPlaceKindPe) return base::StrDupTemp(list->dir);
  if (list->isSpecial) return base::Str("::clipboard-history");
  if (kind >= 1 && kind <= kPlaceKindLast) {
    const PlaceDef* p = PlaceFromListKind(kind);
    return p && p->token ? base::Str(p->token) : base::Str();
  }
  if (!list->isInfo && list->dir.len > 0) return base::StrDupTemp(list->dir);
  return base::Str("::home");
}

// --- Titles and counts ---

namespace {

// A folder's base name; a root keeps "C:" of a drive or its whole text.
base::Str PlacesFolderTitleTemp(base::Str location) {
  base::Str name = PathBaseName(location);
  if (name.len > 0) return base::StrDupTemp(name);
  if (location.len >= 2 && location.s[1] == ':') return base::StrDupTemp(location.s, 2);
  return base::StrDupTemp(location);
}

}  // namespace

base::Str AppLocationTitleTemp(const FileList* list) {
  if (!list) return base::Str("Home");
  int kind = list->placeKind;
  if (kind == kPlaceKindRegistry) {
    base::Str leaf = RegLeafName(list->dir);
    return leaf.len > 0 ? base::StrDupTemp(leaf) : base::Str(PlaceFromListKind(kind)->title);
  }
  if (kind == kPlaceKindPe) {
    const PlaceDef* pe = PlaceFromListKind(kind);
    auto titleTemp = PlaceOpsOf(*pe).titleTemp;
    return titleTemp ? titleTemp(list->dir) : base::Str(pe->title);
  }
  if (list->isSpecial) return base::Str("Clipboard History");
  if (const PlaceDef* p = PlaceFromListKind(kind)) return base::Str(p->title);
  if (!list->isInfo && list->dir.len > 0) return PlacesFolderTitleTemp(list->dir);
  return base::Str("Home");
}

base::Str AppLocationCountTemp(const FileList* list) {
  if (!list) return base::Str();
  const PlaceDef* p = list->isSpecial ? PlaceFromId(1) : PlaceFromListKind(list->placeKind);
  if (!p || !p->noun || !p->nouns) return base::Str();
  return base::fmt("%s %s", FormatCountTemp(list->count), base::Str(list->count == 1 ? p->noun : p->nouns));
}
