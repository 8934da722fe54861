// The table of places: the synthetic lists a tab can show besides folders (home, clipboard
// history, environment, processes, ...). One row per place ties its list kind, its place id on
// rows (1 to 14; FileRow::placeId), its location-history key, its token and title, the function
// that fills a FileList with it, the operation that shows it in the active tab, its column
// header, the command that shows it and the nouns its rows are counted in.
//
// A location token names what a tab shows, for reloading and for the history: a folder path, a
// "reg://" or "pe://" path, or a place token beginning with "::".
//
// The places whose lists a feature above the list model fills (the clipboard history, the
// registry, the tool places, ...) register what they do for their row from their own file when
// the program starts (PlaceRegisterOps), so the table names none of their functions.
//
//   AppLoadLocationToken ── kPlaces row by exact token ── PlaceLoad ── row, registered or feature row
//                        └─ registry / PE location: the row's registered loadPath; else a folder
#pragma once

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
struct FileFilter;
struct FileList;
struct FileRow;

using PlaceLoadFn = bool (*)(FileList* list);
using PlaceShowFn = bool (*)(AppView* view);

// One column of a list header.
struct HeaderCol {
  base::Str title;
  u32 sort_col;  // the sort column the header sorts by
  u32 click_id;  // the column's click number; 0 when it cannot be clicked
  u8 sortable;
  u8 right_align;
  float width;  // 0: the column takes the free width
};

struct PlaceDef {
  u32 list_kind;      // FileList::placeKind of the place's lists
  u32 place;          // place id, 0 for home and PE
  u8 history_key;     // kind of location-history entry
  const char* token;  // location token, or null
  const char* title;
  PlaceLoadFn load;         // fills a list with the place; false when it cannot be loaded
  PlaceShowFn show;         // shows the place in the view's active tab, with the history
  const HeaderCol* header;  // the place's own header; null: the file header
  int header_count;         //
  float data_width;         // width of the data column (the row's third string); 0 none
  u8 data_right;            // the data column is right-aligned
  u8 has_extra_col;         // the row's fourth string gets a column
  u8 has_date;              // the row's time gets a date column
  u8 has_size;              // the row's size text gets a size column
  CmdId cmd;                // the command that shows the place; 0 none
  const char* noun;         // counts: singular, or null
  const char* nouns;        // counts: plural, or null
};

// What the feature of a place does for its row of the table. The row is the one with both the
// command and the list kind given (a unique pair in the table). Any function may be null.
struct PlaceOps {
  CmdId cmd = 0;
  u32 listKind = 0;
  PlaceLoadFn load = nullptr;
  PlaceShowFn show = nullptr;
  // A location beneath the row's token ("reg://...", "pe://..."): loads it, and names its title.
  bool (*loadPath)(FileList* list, base::Str location) = nullptr;
  base::Str (*titleTemp)(base::Str location) = nullptr;
  // Whether a row of the place's lists passes a filter that is not empty.
  bool (*rowMatches)(const FileFilter& filter, const FileList& list, const FileRow* row) = nullptr;
  // The filter of the view's list, a list of the place, changed.
  void (*filterChanged)(AppView* view) = nullptr;
};
// Registers a place's functions; true, so that a registrar can be a constant's initialiser.
// False, registering nothing, when no row has the command and kind or the row is taken (a
// programmer's error).
bool PlaceRegisterOps(const PlaceOps& ops);
// The functions registered for a row; an empty record when none were.
const PlaceOps& PlaceOpsOf(const PlaceDef& p);

// Loads or shows a place: through the table's functions, the ones its feature registered, or
// the row a tool place registered in the window views' feature table. False when the place has
// none.
bool PlaceLoad(const PlaceDef& p, FileList* list);
bool PlaceShow(const PlaceDef& p, AppView* view);
bool PlaceCanShow(const PlaceDef& p);

constexpr int kPlacesCount = 16;
extern const PlaceDef kPlaces[kPlacesCount];

extern const HeaderCol kInstalledHeader[4];
extern const HeaderCol kStartupHeader[3];
extern const HeaderCol kRegistryHeader[3];
extern const HeaderCol kPathHeader[2];
extern const HeaderCol kRecycleHeader[4];
extern const HeaderCol kEnvHeader[1];
extern const HeaderCol kTailscaleHeader[5];

// The row of a place id (1 to 14); null for any other number.
const PlaceDef* PlaceFromId(int place);
// The row of a list kind (1 to 13; kind 12, PE, is the last row); null for any other number.
const PlaceDef* PlaceFromListKind(int kind);
// The row whose history key is key (1 to 15: home, the clipboard history, the places, 9 the
// registry and 14 PE); null for 0 (a folder) and numbers outside the keys.
const PlaceDef* PlaceFromHistoryKey(int key);
// The history key of what a list shows: 2 the clipboard history, a place's key for kinds 1 to
// 13, 1 for the home view or a list without a location, else 0 (a folder).
int PlaceHistoryKeyOf(const FileList* list);

// The row whose command is id, when that row can be shown; null otherwise.
const PlaceDef* PlaceByCommand(CmdId id);
bool AppIsPlaceCmd(CmdId id);
// The command of place id 1 to 14; 0 otherwise.
CmdId AppPlaceCmd(int place);
// The place command named by a command-line switch: one or two dashes, then a switch name
// ("registry", or a "::" token without its colons) compared ignoring ASCII case; 0 for none.
CmdId AppPlaceCmdForArg(base::Str arg);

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
// The title a tab shows for its list: "Home" for none or the home view, the place's title, a
// registry key's leaf, a PE file's name (with its page as "file: page"), a folder's base name
// (a root keeps its "C:" or its whole text). Temp arena or constant text.
base::Str AppLocationTitleTemp(const FileList* list);
// "1,234 variables", "1 clipboard entry": the row count of a place in its nouns; empty for a
// null list, a folder or home list, and places without nouns.
base::Str AppLocationCountTemp(const FileList* list);
