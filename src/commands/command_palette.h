#pragma once
// The command palette: one query field over a list of rows. The query's first character picks a
// mode (commands, tabs, history, favourites, PATH folders, shell commands, settings); the rest is
// the search text. Rows are rebuilt from scratch in an arena whenever they are needed; the view
// keeps only the query, the selected index and the scroll offset.
//
//   AppOpenCommandPalette ── RenderCommandPalette (each frame) ── BuildPaletteRows
//   CommandPaletteOnKey / clicks ── BuildPaletteRows ── RunPaletteRow

#include "settings/command_ids.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

struct AppView;
struct SettingInfo;
namespace base {
struct Arena;
}
namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct Rgba;
}  // namespace vorn

// --- Model ---

struct PaletteMode {
  char prefix;
  int mode;
  const char* name;
};
constexpr int kPaletteModeCount = 7;
extern const PaletteMode kPaletteModes[kPaletteModeCount];
enum PaletteModeNumber : int {
  kPaletteCommands = 0,
  kPaletteTabs = 1,
  kPaletteHistory = 2,
  kPaletteFavorites = 3,
  kPalettePath = 4,
  kPaletteRun = 5,
  kPaletteSettings = 6,
};

enum PaletteRowKind : u8 {
  kPaletteRowCommand = 0,
  kPaletteRowPlace = 1,
  kPaletteRowPathFolder = 2,
  kPaletteRowLocation = 3,
  kPaletteRowFavoriteToggle = 4,
  kPaletteRowShell = 5,
  kPaletteRowTab = 6,
  kPaletteRowHistory = 7,
  kPaletteRowSetting = 8,
  kPaletteRowSettingValue = 9,
};

// One row; strings are copies in the build's arena, empty where the kind has no use for them.
struct PaletteRow {
  u8 kind = 0;
  CmdId commandId = 0;
  base::Str text;
  base::Str detail;  // a shortcut, "current", a folder, a value
  base::Str path;
  base::Str commandLine;
  base::Str directory;  // empty lets the run-command engine choose
  base::Str description;
  i32 pane = -1;
  i32 index = -1;  // tab, history or setting index
  bool removable = false;
  bool changed = false;
  bool favorite = false;
  bool folder = false;
};

// The most rows one build holds; every mode stops adding at this count.
constexpr int kPaletteCapacity = 300;

struct PaletteBuild {
  base::Arena* arena = nullptr;
  PaletteRow* rows = nullptr;
  int count = 0;
  int capacity = 0;
};

// The mode the query selects and whether its first character is dropped; "!" is the Run mode only
// where shell commands can run.
int PaletteModeOf(base::Str query, bool canRun, bool* prefixDropped);
// The query without its mode character, trimmed of ASCII white space (a view into the query).
base::Str QueryWithoutMode(base::Str query, bool canRun);
// Splits at the first "=", both halves trimmed; true when the name is not empty.
bool SplitSettingValueQuery(base::Str text, base::Str* name, base::Str* value);
// Builds the rows for the current query into the arena.
void BuildPaletteRows(AppView* view, vorn::Ctx* ctx, base::Arena* arena, PaletteBuild* out);
// Performs a row; null does nothing.
void RunPaletteRow(AppView* view, vorn::Ctx* ctx, const PaletteRow* row);
// The query becomes "=", the selection and scroll go back to the top and the row of the named
// setting (ASCII case ignored) is selected.
void ReturnToSettings(AppView* view, vorn::Ctx* ctx, base::Str name);
// Adds the toggle row of a path when its text matches the search words.
void AddFavoriteToggleRow(PaletteBuild* build, base::Str path, const base::Str* words, int wordCount);
// Removes the path from the favourites when it is one, else adds it; reloads the palette's home
// list and refreshes a tab showing the home view.
void ToggleFavoritePath(AppView* view, base::Str path);
// The values offered for a setting, in the arena; their count (0: the setting takes free text).
int SettingChoices(vorn::Ctx* ctx, const SettingInfo* info, base::Arena* arena, base::Str** out);
// The setting's value as text ("%d", "%g", "true"/"false", the text), in the temp arena.
base::Str SettingValueTemp(const SettingInfo* info);
// Makes a setting changed from the palette take effect at once.
void ApplySetting(vorn::Ctx* ctx, base::Str name);
// The palette's words of a search text split at ASCII white space, in the arena; their count.
int PaletteWords(base::Str text, base::Arena* arena, base::Str** out);
// Every word occurs in the text, ASCII case ignored; no words match everything.
bool PaletteMatches(base::Str text, const base::Str* words, int count);

// The date layouts offered for the two date settings and the platform's common UI fonts.
extern const char* const kFileDateFormatChoices[9];
extern const char* const kDateFormatChoices[10];
extern const char* const kCommonUiFonts[18];

// --- View and keys ---

// The palette element while it is open; null otherwise.
vorn::El* RenderCommandPalette(AppView* view, vorn::Ctx* ctx);
// Opens the palette (or keeps it open) with the text as its query, focused, caret at the end.
void AppOpenCommandPalette(AppView* view, vorn::Ctx* ctx, base::Str initial_text);
// Opens the palette with an empty query when closed; closes it when open.
void AppToggleCommandPalette(AppView* view, vorn::Ctx* ctx);
// Sets the query to the text, focuses the field with the caret at the end, selects row 0 and
// scrolls to the top.
void PaletteSetQuery(AppView* view, vorn::Ctx* ctx, base::Str text);
// Closes the palette when it is open.
void ClosePalette(AppView* view, vorn::Ctx* ctx);
// Whether shell commands can run in the active tab: not at a remote location.
bool AppCanRunCommands(AppView* view);
// The open palette's keys; true when it used the key (its propagation then stops).
bool CommandPaletteOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The open palette's wheel; true while the palette is open, so nothing under it scrolls.
bool CommandPaletteOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// A single-line truncated text with every occurrence of the words highlighted.
vorn::El* PaletteText(vorn::Ctx* ctx, base::Str text, const base::Str* words, int wordCount, vorn::Rgba colour,
                      float size);
// The panel's width in a window of the width: W - 256 within 560..720, at most W - 32.
float PalettePanelWidth(float windowWidth);
// The result list's height in a window of the height.
float PaletteListHeight(float windowHeight, bool settingsMode);
