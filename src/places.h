// The table of places: the synthetic lists a tab can show besides folders (home, clipboard
// history, environment, processes, ...). One row per place ties its list kind, its place id on
// rows (1 to 14; FileRow::placeId), its location-history key, its token and title, and the
// function that fills a FileList with it. Rows are in a fixed order; the window code adds what
// it needs to show a place.
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct FileList;

using PlaceLoadFn = bool (*)(FileList* list);

struct PlaceDef {
  u32 list_kind;      // FileList::placeKind of the place's lists
  u32 place;          // place id, 0 for home and PE
  u8 history_key;     // kind of location-history entry
  const char* token;  // location token, or null
  const char* title;
  PlaceLoadFn load;  // fills a list with the place; null while the place cannot be loaded
};

constexpr int kPlacesCount = 16;
extern const PlaceDef kPlaces[kPlacesCount];

// The row of a place id (1 to 14); null for any other number.
const PlaceDef* PlaceFromId(int place);

// The place command named by a command-line switch ("--processes", "-registry", ...); 0 for none.
// No place has a command until the command table exists: always 0.
i32 AppPlaceCmdForArg(base::Str arg);
// Shows the place of a command in the view's current tab; false for a command without a place,
// which every command is until the command table exists.
bool AppShowPlaceCmd(AppView* view, i32 command);

// Loads a location token into a list: an empty token is "::home"; a place's token (exact bytes)
// runs that place's loader (false when the place has none); a "reg://" or "pe://" path goes to
// its place's loader; anything else is listed as a folder. False for a null list or on failure,
// which keeps the list's old rows.
bool AppLoadLocationToken(FileList* list, base::Str token);
// The token that loads a list's location again: registry and PE lists their location, the
// clipboard history "::clipboard-history", another place its row's token (empty when it has
// none), a folder its path, and the home view (or a list with no location) "::home". Constant
// text or a temp-arena copy.
base::Str AppLocationTokenTemp(const FileList* list);
