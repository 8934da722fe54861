// The fixed table of places, in the order the palette and the command line list them, and the
// loading of location tokens over it. Only the home view has a loader in the file model; the
// other places get theirs from the features that own them (clipboard history, environment,
// processes, ...), and until then their rows have none, which makes loading them fail plainly
// instead of showing an empty list.
#include "places.h"

#include "file_list.h"
#include "home_view_posix.h"
#include "pe_view.h"
#include "registry_view_posix.h"
#include "vorn/base/str.h"

const PlaceDef kPlaces[kPlacesCount] = {
    {0, 0, 1, "::home", "Home", FileListLoadHome},
    {0, 2, 0, nullptr, "Screenshots", nullptr},
    {0, 1, 2, "::clipboard-history", "Clipboard History", nullptr},
    {1, 3, 3, "::installed-programs", "Installed Programs", nullptr},
    {2, 4, 4, "::startup-programs", "Startup Programs", nullptr},
    {7, 9, 9, "reg://", "Registry", nullptr},
    {3, 5, 5, "::path", "PATH", nullptr},
    {4, 6, 6, "::recycle-bin", "Recycle Bin", nullptr},
    {5, 7, 7, "::environment", "Environment", nullptr},
    {6, 8, 8, "::tailscale", "Tailscale Devices", nullptr},
    {8, 10, 10, "::stocks", "Stocks", nullptr},
    {9, 11, 11, "::processes", "Processes", nullptr},
    {10, 12, 12, "::connections", "Connections", nullptr},
    {11, 13, 13, "::winget", "Winget", nullptr},
    {13, 14, 15, "::clean-pc", "Clean PC", nullptr},
    {12, 0, 14, "pe://", "PE", nullptr},
};

const PlaceDef* PlaceFromId(int place) {
  if (place < 1 || place > 14) return nullptr;
  for (const PlaceDef& p : kPlaces)
    if ((int)p.place == place) return &p;
  return nullptr;
}

i32 AppPlaceCmdForArg(base::Str) { return 0; }

bool AppShowPlaceCmd(AppView*, i32) { return false; }

bool AppLoadLocationToken(FileList* list, base::Str token) {
  if (!list) return false;
  if (token.len == 0) token = base::Str("::home");
  for (const PlaceDef& p : kPlaces) {
    if (p.token && base::StrEq(token, p.token)) return p.load && p.load(list);
  }
  if (RegIsPath(token)) return FileListLoadRegistryPath(list, token);
  if (PeIsPath(token)) return FileListLoadPePath(list, token, nullptr);
  return FileListLoad(list, token);
}

base::Str AppLocationTokenTemp(const FileList* list) {
  if (!list) return base::Str("::home");
  int kind = list->placeKind;
  if (kind == 7 || kind == 12) return base::StrDupTemp(list->dir);
  if (list->isSpecial) return base::Str("::clipboard-history");
  if (kind >= 1 && kind <= 13) {
    for (const PlaceDef& p : kPlaces) {
      if ((int)p.list_kind == kind) return p.token ? base::Str(p.token) : base::Str();
    }
    return base::Str();
  }
  if (!list->isInfo && list->dir.len > 0) return base::StrDupTemp(list->dir);
  return base::Str("::home");
}
