// The palette's rows: how each mode finds and orders them from the query, and what running one
// does. A build lives in the caller's arena and holds at most kPaletteCapacity rows; nothing of
// it survives the use it was made for, so the view rebuilds on every frame and every action.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/command_palette.h"
#include "commands/command_palette_ctx.h"
#include "commands/command_palette_posix.h"
#include "commands/commands.h"
#include "commands/run_command.h"
#include "file_list/file_list.h"
#include "file_list/home_view_posix.h"
#include "file_list/path_names.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/text/font_families.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_registry.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/tabs.h"

// PaletteModeOf compares the first byte of the query with each prefix, so a prefix is one byte and
// must be unique. Modes with no entry here cannot be reached by typing.
const PaletteMode kPaletteModes[kPaletteModeCount] = {
    {'>', kPaletteCommands, "Commands"},   {'@', kPaletteTabs, "Tabs"},  {'#', kPaletteHistory, "History"},
    {'$', kPaletteFavorites, "Favorites"}, {'%', kPalettePath, "$PATH"}, {'!', kPaletteRun, "Run"},
    {'=', kPaletteSettings, "Settings"},
};

// Apart from "relative", which DateSampleTemp handles on its own, these are Go time layouts: the
// reference moment Mon Jan 2 15:04:05 2006 written the way the date should look. SettingChoices
// passes the length as a literal 9, so change both together.
const char* const kFileDateFormatChoices[9] = {
    "relative",         "2006-01-02 15:04", "2006-01-02 15:04:05", "2006-01-02", "1/2/2006 15:04",
    "1/2/2006 3:04 PM", "02.01.2006 15:04", "Jan 2 2006 15:04",    "Jan 2 2006",
};
// Go layouts again, without "relative". SettingChoices passes the length as a literal 10.
const char* const kDateFormatChoices[10] = {
    "1/2/2006 15:04",
    "2006-01-02 15:04",
    "2006-01-02 15:04:05",
    "02.01.2006 15:04",
    "Jan 2 15:04",
    "Mon Jan 2 3:04 PM",
    "15:04",
    "15:04:05",
    "3:04 PM",
    "Monday, January 2",
};
// Order matters: FontChoices lists the installed ones among these first, in this order and with
// this spelling. Names that are not installed are skipped, and the count is taken with sizeof, so
// entries can be added freely.
const char* const kCommonUiFonts[18] = {
    "Segoe UI", "Segoe UI Variable", "Tahoma",      "Verdana",     "Arial",          "Calibri",
    "Ubuntu",   "Cantarell",         "Noto Sans",   "DejaVu Sans", "Cascadia Mono",  "Cascadia Code",
    "Consolas", "Lucida Console",    "Courier New", "Ubuntu Mono", "Noto Sans Mono", "DejaVu Sans Mono",
};

// --- Query and words ---

int PaletteModeOf(base::Str query, bool canRun, bool* prefixDropped) {
  // Cleared before the early returns, so the caller gets a defined answer for an empty query and
  // for one without a prefix.
  if (prefixDropped) *prefixDropped = false;
  if (query.len <= 0) return kPaletteCommands;
  char c = query.s[0];
  for (const PaletteMode& m : kPaletteModes) {
    if (m.prefix != c) continue;
    // When commands cannot be run, '!' is not a prefix: "!ls" becomes a command search for the
    // literal text "!ls", and prefixDropped stays false so QueryWithoutMode keeps the '!'.
    if (m.mode == kPaletteRun && !canRun) break;
    if (prefixDropped) *prefixDropped = true;
    return m.mode;
  }
  return kPaletteCommands;
}

// Must be given the same canRun as PaletteModeOf, or the mode and the text would disagree about
// '!'. The trim comes after the prefix is cut, so "@ foo " gives "foo"; the result points into the
// query and is not a copy.
base::Str QueryWithoutMode(base::Str query, bool canRun) {
  bool dropped = false;
  PaletteModeOf(query, canRun, &dropped);
  if (dropped) query = base::Str(query.s + 1, query.len - 1);
  return base::StrTrimAscii(query);
}

// Splits at the first '=' only, so "Theme = a=b" gives the name "Theme" and the value "a=b".
// Without '=' the whole text is the name and the value is empty. False means the name is empty;
// the outputs are filled even then.
bool SplitSettingValueQuery(base::Str text, base::Str* name, base::Str* value) {
  int eq = 0;
  while (eq < text.len && text.s[eq] != '=') eq++;
  base::Str n = base::StrTrimAscii(base::Str(text.s, eq));
  base::Str v = eq < text.len ? base::StrTrimAscii(base::Str(text.s + eq + 1, text.len - eq - 1)) : base::Str();
  if (name) *name = n;
  if (value) *value = v;
  return n.len > 0;
}

namespace {

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Splits on ASCII whitespace in two passes, one to count and one to fill, so the array is
// allocated at its exact size: " a  bc " gives "a" and "bc". The words point into the text, which
// must outlive them. With no words, or when the allocation fails, it returns 0 and leaves *out
// null.
int PaletteWords(base::Str text, base::Arena* arena, base::Str** out) {
  int count = 0;
  for (int i = 0; i < text.len;) {
    while (i < text.len && IsAsciiSpace(text.s[i])) i++;
    if (i >= text.len) break;
    count++;
    while (i < text.len && !IsAsciiSpace(text.s[i])) i++;
  }
  *out = nullptr;
  if (count == 0) return 0;
  base::Str* words = (base::Str*)base::Alloc(arena, count * (int)sizeof(base::Str));
  if (!words) return 0;
  int n = 0;
  for (int i = 0; i < text.len;) {
    while (i < text.len && IsAsciiSpace(text.s[i])) i++;
    if (i >= text.len) break;
    int start = i;
    while (i < text.len && !IsAsciiSpace(text.s[i])) i++;
    words[n++] = base::Str(text.s + start, i - start);
  }
  *out = words;
  return n;
}

// Each word must occur somewhere in the text, in any order and ignoring case: "set the" matches
// "Theme settings". Zero words match everything, which is how an empty query lists all rows of a
// mode.
bool PaletteMatches(base::Str text, const base::Str* words, int count) {
  for (int i = 0; i < count; i++)
    if (base::StrFindI(text, words[i]) < 0) return false;
  return true;
}

// --- Building ---

namespace {

struct Search {
  base::Str text;  // trimmed search text
  base::Str* words = nullptr;
  int count = 0;
  bool Matches(base::Str s) const { return PaletteMatches(s, words, count); }
};

// Returns null once the build is full. Callers that use the row unchecked rely on their loop
// having just tested count against capacity; keep that test when adding a row source. The text is
// copied into the build's arena, so temporary strings may be passed.
PaletteRow* AddRow(PaletteBuild* b, u8 kind, base::Str text) {
  if (b->count >= b->capacity) return nullptr;
  PaletteRow* row = &b->rows[b->count++];
  *row = PaletteRow{};
  row->kind = kind;
  row->text = base::StrDup(b->arena, text);
  return row;
}

// Moves a temp string into the build's arena. Needed for whatever a row keeps from a *Temp call,
// because the TempArenaScope around it ends before the row is used.
base::Str Dup(PaletteBuild* b, base::Str s) { return s.len > 0 ? base::StrDup(b->arena, s) : base::Str(); }

void BuildCommands(AppView* view, PaletteBuild* b, const Search& q) {
  CommandPaletteCtx snap;
  // Selection details are captured only when the palette was opened over the list. Otherwise
  // commands are judged on the partial snapshot, where those fields keep their zero values.
  CommandPaletteCtxBuild(&snap, view, b->arena, view && view->paletteOverList);
  int n = 0;
  const CmdDef* defs = CmdDefs(&n);
  for (int i = 0; i < n && b->count < b->capacity; i++) {
    const CmdDef& d = defs[i];
    base::Str text(d.title);
    // Title and alias are tested separately, so all words must fall in the same one. When only the
    // alias matches, the row shows the alias, so the user sees the text that was found.
    if (!q.Matches(text)) {
      if (!d.alias || !q.Matches(base::Str(d.alias))) continue;
      text = base::Str(d.alias);
    }
    if (!CmdAvailable(&snap, d.id)) continue;
    TempArenaScope scope;
    PaletteRow* row = AddRow(b, kPaletteRowCommand, text);
    row->commandId = d.id;
    // There is no screenshot hot key on this platform, so the screenshot row names no key.
    if (d.id != kCmdScreenshot) row->detail = Dup(b, CmdShortcutTemp(d.id));
  }
}

void BuildTabs(AppView* view, PaletteBuild* b, const Search& q) {
  AppTabRef* refs = (AppTabRef*)base::Alloc(b->arena, kAppTabsPerView * (int)sizeof(AppTabRef));
  if (!refs) return;
  int n = AppCollectTabs(view, refs, kAppTabsPerView);
  for (int i = 0; i < n && b->count < b->capacity; i++) {
    TempArenaScope scope;
    base::Str title = AppTabTitleTemp(refs[i].state);
    base::Str location = AppLocationTokenTemp(&refs[i].state->list);
    if (!q.Matches(title) && !q.Matches(location)) continue;
    PaletteRow* row = AddRow(b, kPaletteRowTab, title);
    row->detail = Dup(b, location);
    row->pane = refs[i].pane;
    row->index = refs[i].tab;
    // The last remaining tab cannot be removed from the palette. n counts all collected tabs, not
    // just those that match the query.
    row->removable = n > 1;
  }
}

void BuildHistory(AppView* view, PaletteBuild* b, const Search& q) {
  // Walks from the highest index down, so the latest entries come first. row->index keeps the
  // position in the view's history, not the row number, because RunPaletteRow hands it to
  // AppGoHist.
  for (int i = view->historyCount - 1; i >= 0 && b->count < b->capacity; i--) {
    TempArenaScope scope;
    base::Str title = AppLocHistTitleTemp(view, i);
    if (!q.Matches(title)) continue;
    PaletteRow* row = AddRow(b, kPaletteRowHistory, title);
    row->index = i;
    if (i == view->historyIndex) row->detail = base::Str("current");
  }
}

// --- Favorites ---

void FavoriteToggles(AppView* view, PaletteBuild* b, const Search& q) {
  // Offers a toggle for the folder shown and one for the selected item, the latter only when
  // exactly one item is selected. The loop remembers the first selected row and counts them all;
  // with two selected, single is reset to -1.
  const FileList& list = view->list;
  int single = -1, selected = 0;
  for (int i = 0; i < list.count; i++) {
    if (!FileRowIsSelectedItem(list.rows[i])) continue;
    if (selected++ == 0) single = i;
  }
  if (selected != 1) single = -1;
  TempArenaScope scope;
  // Registry places come first because the placeKind test below would turn them away. Their child
  // paths are joined by RegChildTemp rather than FileRowPathTemp.
  if (list.placeKind == kPlaceKindRegistry) {
    if (PathCanBeFavorite(list.dir, false)) AddFavoriteToggleRow(b, list.dir, q.words, q.count);
    if (single >= 0) {
      base::Str child = RegChildTemp(list.dir, list.rows[single]->name);
      if (PathCanBeFavorite(child, false)) AddFavoriteToggleRow(b, child, q.words, q.count);
    }
    return;
  }
  if (list.isSpecial || list.placeKind != 0) return;
  if (FileListIsRealDir(&list) && PathCanBeFavorite(list.dir, true))
    AddFavoriteToggleRow(b, list.dir, q.words, q.count);
  if (single < 0) return;
  base::Str path = FileRowPathTemp(&list, single);
  // If the selected row resolves to the listed folder itself, a second toggle for the same path is
  // suppressed. Lengths are compared before StrEqIRest, as elsewhere in this code.
  bool same = path.len == list.dir.len && base::StrEqIRest(path, list.dir);
  if (path.len > 0 && !same && PathCanBeFavorite(path, list.rows[single]->isDir != 0))
    AddFavoriteToggleRow(b, path, q.words, q.count);
}

// On this platform the only root is "/"; FavoriteRows leaves it out of the favorites.
bool IsDriveRoot(base::Str path) { return path.len == 1 && path.s[0] == '/'; }

// Called twice by BuildFavorites, so that hits in the last path component come before hits
// elsewhere in the path. For "src", "/home/a/src" is added by the first call and "/src/lib" by the
// second. An empty query matches both ways, so the first call adds everything and the second
// nothing.
void FavoriteRows(AppView* view, PaletteBuild* b, const Search& q, bool baseNameMatches) {
  const FileList& home = view->paletteHome;
  for (int i = 0; i < home.count && b->count < b->capacity; i++) {
    const FileRow* r = home.rows[i];
    if (r->isHeader || r->section != kHomeFavouritesGroup || IsDriveRoot(r->name)) continue;
    if (!q.Matches(r->name) || q.Matches(PathBaseName(r->name)) != baseNameMatches) continue;
    PaletteRow* row = AddRow(b, kPaletteRowLocation, r->name);
    // Path and text share one arena copy; neither may be edited in place.
    row->path = row->text;
    row->removable = true;
    row->folder = r->isDir != 0;
  }
}

void HomeOtherRows(AppView* view, PaletteBuild* b, const Search& q) {
  const FileList& home = view->paletteHome;
  for (int i = 0; i < home.count && b->count < b->capacity; i++) {
    const FileRow* r = home.rows[i];
    if (r->isHeader || r->section == kHomeFavouritesGroup) continue;
    base::Str label = FileRowLabel(r);
    if (!q.Matches(label) && !q.Matches(r->name)) continue;
    // Rows with a place id run that place's command instead of opening a path; a place without a
    // command is skipped. The remaining rows are matched by label or name but show the name, which
    // is also the path to go to.
    if (r->placeId != 0) {
      CmdId cmd = AppPlaceCmd(r->placeId);
      if (cmd == 0) continue;
      TempArenaScope scope;
      PaletteRow* row = AddRow(b, kPaletteRowPlace, label);
      row->commandId = cmd;
      row->detail = Dup(b, CmdShortcutTemp(cmd));
      continue;
    }
    PaletteRow* row = AddRow(b, kPaletteRowLocation, r->name);
    row->path = row->text;
    row->folder = r->isDir != 0;
  }
}

// Toggles come first, then favorites, then the rest of the home list. Rows are rebuilt on every
// frame, so the home list is loaded once and kept in the view; ToggleFavoritePath reloads it after
// a change.
void BuildFavorites(AppView* view, PaletteBuild* b, const Search& q) {
  if (view->paletteOverList) FavoriteToggles(view, b, q);
  if (!view->paletteHomeLoaded) {
    FileListLoadHome(&view->paletteHome);
    view->paletteHomeLoaded = true;
  }
  FavoriteRows(view, b, q, true);
  FavoriteRows(view, b, q, false);
  HomeOtherRows(view, b, q);
}

void BuildPathFolders(PaletteBuild* b, const Search& q) {
  TempArenaScope scope;
  base::Str path = EnvVarTemp(base::Str("PATH"));
  int start = 0;
  // Runs one step past the end so that the last element is closed without a trailing ':'.
  // "/bin:/usr/bin" has length 13: i = 4 cuts "/bin" and i = 13 cuts "/usr/bin". Empty elements
  // are skipped, and a folder listed twice gives two rows.
  for (int i = 0; i <= path.len && b->count < b->capacity; i++) {
    if (i < path.len && path.s[i] != ':') continue;
    base::Str folder(path.s + start, i - start);
    start = i + 1;
    if (folder.len <= 0 || !q.Matches(folder)) continue;
    PaletteRow* row = AddRow(b, kPaletteRowPathFolder, folder);
    row->path = row->text;
    row->folder = true;
  }
}

// Unlike the other modes, nothing is filtered by words here: the whole trimmed text goes to
// CollectRunCommandItems, which decides what to return. It gets the build's arena and the room
// left, and the rows keep its label, command and directory strings without copying them again.
void BuildRun(AppView* view, PaletteBuild* b, const Search& q) {
  int room = b->capacity - b->count;
  if (room <= 0) return;
  RunCommandItem* items = (RunCommandItem*)base::Alloc(b->arena, room * (int)sizeof(RunCommandItem));
  if (!items) return;
  int n = CollectRunCommandItems(view, b->arena, items, room, q.text);
  for (int i = 0; i < n; i++) {
    PaletteRow* row = AddRow(b, kPaletteRowShell, items[i].text);
    if (!row) return;
    row->detail = items[i].label.len > 0 ? items[i].label : items[i].kind;
    row->commandLine = items[i].command;
    row->directory = items[i].directory;
    // Only items that come from the run history can be removed from the list.
    row->removable = base::StrEq(items[i].kind, "history");
  }
}

// --- Settings ---

bool IsDateSetting(const char* name) {
  return base::StrEqI(base::Str(name), "FileList.DateFormat") ||
         base::StrEqI(base::Str(name), "StatusBarDateTimeFormat");
}

base::Str DateSampleTemp(base::Str layout) {
  // "relative" is not a time layout, so it gets a fixed sample instead of being formatted.
  if (base::StrEq(layout, "relative")) return base::Str("3 d");
  return FormatGoTimeNowTemp(layout);
}

// Needs the full name, ignoring case; a partial name finds nothing. On success info describes the
// returned index. On -1 info may still hold the last setting read, so test the index before using
// it.
int FindSetting(base::Str name, SettingInfo* info) {
  int n = SettingsScalarCount();
  for (int i = 0; i < n; i++) {
    if (!SettingsScalarAt(i, info)) continue;
    base::Str own(info->name);
    if (own.len == name.len && base::StrEqIRest(own, name)) return i;
  }
  return -1;
}

void SettingValueRow(PaletteBuild* b, base::Str text, base::Str detail, int index, const SettingInfo& info) {
  PaletteRow* row = AddRow(b, kPaletteRowSettingValue, text);
  if (!row) return;
  row->detail = Dup(b, detail);
  row->index = index;
  row->description = Dup(b, base::Str(info.description));
}

void BuildSettingValues(vorn::Ctx* ctx, PaletteBuild* b, base::Str name, base::Str value) {
  SettingInfo info{};
  int index = FindSetting(name, &info);
  // Kind 0 is a boolean, which has no value rows: running its row in the settings list flips it
  // directly.
  if (index < 0 || info.kind == 0) return;
  base::Str* words = nullptr;
  int wordCount = PaletteWords(value, b->arena, &words);
  base::Str* choices = nullptr;
  int choiceCount = SettingChoices(ctx, &info, b->arena, &choices);
  bool date = IsDateSetting(info.name);
  TempArenaScope scope;
  base::Str current = SettingValueTemp(&info);
  bool typedIsChoice = false;
  for (int i = 0; i < choiceCount && b->count < b->capacity; i++) {
    base::Str c = choices[i];
    // Compared with case, and before the word filter. A date layout typed exactly as a listed
    // choice must not also get the free-text row below.
    if (c.len == value.len && base::StrEqRest(c, value)) typedIsChoice = true;
    if (!PaletteMatches(c, words, wordCount)) continue;
    bool isCurrent = c.len == current.len && base::StrEqRest(c, current);
    base::Str detail = isCurrent ? base::Str("current") : base::Str();
    if (date) detail = isCurrent ? base::fmt("%s • current", DateSampleTemp(c)) : DateSampleTemp(c);
    SettingValueRow(b, c, detail, index, info);
  }
  // Date settings accept free text beside the listed layouts, with the current time formatted as a
  // preview. An empty value is offered only for StatusBarDateTimeFormat, where the row stands for
  // showing no date or time.
  if (date) {
    if (value.len > 0 && !typedIsChoice) {
      SettingValueRow(b, value, DateSampleTemp(value), index, info);
    } else if (value.len <= 0 && base::StrEqI(base::Str(info.name), "StatusBarDateTimeFormat")) {
      SettingValueRow(b, value, base::Str("no date or time"), index, info);
    }
    return;
  }
  // Settings with a choice list take only listed values. Without one, the typed text becomes the
  // single row; it may be empty only for kind 3, a string, while numbers need some text.
  if (choiceCount == 0 && (info.kind == 3 || value.len > 0)) SettingValueRow(b, value, base::Str(), index, info);
}

void BuildSettingsList(PaletteBuild* b, const Search& q) {
  int n = SettingsScalarCount();
  // Changed settings are listed first and those at their default second, each group in table
  // order. Changing a value can therefore move its row, which is why ReturnToSettings looks the
  // row up again.
  for (int pass = 0; pass < 2; pass++) {
    for (int i = 0; i < n && b->count < b->capacity; i++) {
      SettingInfo info{};
      if (!SettingsScalarAt(i, &info) || info.isDefault != (pass == 1)) continue;
      TempArenaScope scope;
      base::Str value = SettingValueTemp(&info);
      if (!q.Matches(base::Str(info.name)) && !q.Matches(value)) continue;
      PaletteRow* row = AddRow(b, kPaletteRowSetting, base::Str(info.name));
      row->detail = Dup(b, value);
      row->index = i;
      row->changed = !info.isDefault;
      row->description = Dup(b, base::Str(info.description));
    }
  }
}

void BuildSettings(vorn::Ctx* ctx, PaletteBuild* b, const Search& q) {
  // The mode's own '=' is already gone, so one found here separates name and value. The query
  // "=Theme" searches the list, and "=Theme = d" lists the Theme values that contain "d". With an
  // empty name before the '=' no rows are built.
  bool hasEq = false;
  for (int i = 0; i < q.text.len; i++) hasEq = hasEq || q.text.s[i] == '=';
  if (!hasEq) {
    BuildSettingsList(b, q);
    return;
  }
  base::Str name, value;
  if (SplitSettingValueQuery(q.text, &name, &value)) BuildSettingValues(ctx, b, name, value);
}

// --- Exact matches first ---

base::Str TrimForExact(base::Str s) {
  // Trailing separators are ignored, so "/usr/" equals "/usr". "/" alone becomes empty, and
  // ExactFirst then leaves the order as it was.
  s = base::StrTrimAscii(s);
  while (s.len > 0 && (s.s[s.len - 1] == '/' || s.s[s.len - 1] == '\\')) s.len--;
  return s;
}

bool EqI(base::Str a, base::Str b) { return a.len == b.len && base::StrEqIRest(a, b); }

bool RowIsExact(const PaletteRow& row, base::Str search) {
  // A toggle's path may equal the search, but typing a path should bring up the place itself, not
  // the row that changes the favorites.
  if (row.kind == kPaletteRowFavoriteToggle) return false;
  base::Str path = TrimForExact(row.path);
  return EqI(TrimForExact(row.text), search) ||
         (path.len > 0 && (EqI(path, search) || EqI(PathBaseName(path), search)));
}

// Moves exact matches to the front and keeps the order within both groups. Each row passes in
// exactly one of the two passes, so n ends equal to count and the copy back fills the same rows.
// If the allocation fails, the order stays unfiltered.
void ExactFirst(PaletteBuild* b, base::Str searchText) {
  base::Str search = TrimForExact(searchText);
  if (search.len <= 0 || b->count < 2) return;
  PaletteRow* sorted = (PaletteRow*)base::Alloc(b->arena, b->count * (int)sizeof(PaletteRow));
  if (!sorted) return;
  int n = 0;
  for (int pass = 0; pass < 2; pass++)
    for (int i = 0; i < b->count; i++)
      if (RowIsExact(b->rows[i], search) == (pass == 0)) sorted[n++] = b->rows[i];
  memcpy(b->rows, sorted, (size_t)n * sizeof(PaletteRow));
}

}  // namespace

void BuildPaletteRows(AppView* view, vorn::Ctx* ctx, base::Arena* arena, PaletteBuild* out) {
  *out = PaletteBuild{};
  // With a null view or a failed allocation the build stays empty with capacity 0, and callers can
  // loop over it as usual.
  out->arena = arena;
  if (!view) return;
  out->rows = (PaletteRow*)base::Alloc(arena, kPaletteCapacity * (int)sizeof(PaletteRow));
  if (!out->rows) return;
  out->capacity = kPaletteCapacity;
  base::Str query = vorn::InputValue(&view->paletteQuery);
  bool canRun = AppCanRunCommands(view);
  int mode = PaletteModeOf(query, canRun, nullptr);
  Search q;
  // The words point into this arena copy rather than into the input's own text, so they stay valid
  // as long as the build.
  q.text = base::StrDup(arena, QueryWithoutMode(query, canRun));
  q.count = PaletteWords(q.text, arena, &q.words);
  switch (mode) {
    case kPaletteTabs:
      BuildTabs(view, out, q);
      break;
    case kPaletteHistory:
      BuildHistory(view, out, q);
      break;
    case kPaletteFavorites:
      BuildFavorites(view, out, q);
      break;
    case kPalettePath:
      BuildPathFolders(out, q);
      break;
    case kPaletteRun:
      BuildRun(view, out, q);
      break;
    case kPaletteSettings:
      BuildSettings(ctx, out, q);
      break;
    default:
      BuildCommands(view, out, q);
      break;
  }
  // Runs after every mode, so each builder only has to care about its own order.
  ExactFirst(out, q.text);
}

// --- Favourite toggles ---

void AddFavoriteToggleRow(PaletteBuild* b, base::Str path, const base::Str* words, int wordCount) {
  if (!b || path.len <= 0) return;
  TempArenaScope scope;
  bool favorite = FavoriteContains(path);
  base::Str text = favorite ? base::fmt("Remove %s from favorites", path) : base::fmt("Add %s to favorites", path);
  // Words are matched against the whole sentence, so "remove", "favorites" or a part of the path
  // all find the row.
  if (!PaletteMatches(text, words, wordCount)) return;
  PaletteRow* row = AddRow(b, kPaletteRowFavoriteToggle, text);
  if (!row) return;
  row->path = Dup(b, path);
  row->favorite = favorite;
}

void ToggleFavoritePath(AppView* view, base::Str path) {
  if (!view || path.len <= 0) return;
  // The current state is read again here instead of trusting the row's favorite flag, which was
  // set when the row was built.
  if (FavoriteContains(path)) {
    FavoriteRemove(path);
  } else {
    FavoriteAdd(path);
  }
  // The cached home list must be reloaded before the next build, or BuildFavorites would go on
  // showing the old favorites. The visible list is refreshed only when it is an info list that is
  // neither a place nor special.
  FileListLoadHome(&view->paletteHome);
  view->paletteHomeLoaded = true;
  if (view->list.isInfo && view->list.placeKind == 0 && !view->list.isSpecial) AppRefresh(view);
}

// --- Settings values ---

base::Str SettingValueTemp(const SettingInfo* info) {
  if (!info) return base::Str();
  switch (info->kind) {
    case 0:
      return base::Str(info->boolValue ? "true" : "false");
    case 1:
      return base::fmt("%d", info->intValue);
    case 2: {
      char buf[64];
      // %g drops trailing zeros: 14.0 becomes "14" and 1.5 stays "1.5".
      snprintf(buf, sizeof buf, "%g", (double)info->floatValue);
      return base::StrDupTemp(base::Str(buf));
    }
    default:
      return base::StrDupTemp(info->stringValue);
  }
}

namespace {

int ChoicesFromTable(const char* const* table, int n, base::Arena* arena, base::Str** out) {
  *out = (base::Str*)base::Alloc(arena, n * (int)sizeof(base::Str));
  if (!*out) return 0;
  // The entries point at the table's strings, so the table must outlive the arena.
  for (int i = 0; i < n; i++) (*out)[i] = base::Str(table[i]);
  return n;
}

// Puts "default" first, then the installed common fonts, then the other families in the order
// received. taken marks families already listed, so none is repeated. Each entry after "default"
// uses up one family, so the list cannot outgrow its allocation.
int FontChoices(base::Arena* arena, base::Str** out) {
  base::Str* families = nullptr;
  int familyCount = vorn::FontFamilyNames(arena, &families);
  constexpr int kCommon = (int)(sizeof kCommonUiFonts / sizeof kCommonUiFonts[0]);
  base::Str* list = (base::Str*)base::Alloc(arena, (1 + kCommon + familyCount) * (int)sizeof(base::Str));
  if (!list) return 0;
  int n = 0;
  list[n++] = base::Str("default");
  bool* taken = familyCount > 0 ? (bool*)base::Alloc(arena, familyCount) : nullptr;
  if (taken) memset(taken, 0, (size_t)familyCount);
  for (int c = 0; c < kCommon; c++) {
    for (int f = 0; f < familyCount && taken; f++) {
      if (taken[f] || !EqI(families[f], base::Str(kCommonUiFonts[c]))) continue;
      taken[f] = true;
      list[n++] = base::Str(kCommonUiFonts[c]);
      break;
    }
  }
  for (int f = 0; f < familyCount && taken; f++)
    if (!taken[f]) list[n++] = families[f];
  *out = list;
  return n;
}

}  // namespace

// Returns the number of choices, with 0 meaning that the setting has no list and takes typed text.
// A setting's own validValues, a null-terminated array, wins over the lists chosen by name below;
// ctx is needed only for the themes.
int SettingChoices(vorn::Ctx* ctx, const SettingInfo* info, base::Arena* arena, base::Str** out) {
  *out = nullptr;
  if (!info) return 0;
  if (info->validValues) {
    int n = 0;
    while (info->validValues[n]) n++;
    return ChoicesFromTable(info->validValues, n, arena, out);
  }
  base::Str name(info->name);
  if (base::StrEqI(name, "Theme")) {
    vorn::App* app = vorn::CtxApp(ctx);
    int n = app ? vorn::ThemeRegistryCount(app) : 0;
    *out = n > 0 ? (base::Str*)base::Alloc(arena, n * (int)sizeof(base::Str)) : nullptr;
    if (!*out) return 0;
    for (int i = 0; i < n; i++) (*out)[i] = base::StrDup(arena, vorn::ThemeRegistryAt(app, i)->name);
    return n;
  }
  if (base::StrEqI(name, "UiFontName")) return FontChoices(arena, out);
  if (base::StrEqI(name, "FileList.DateFormat")) return ChoicesFromTable(kFileDateFormatChoices, 9, arena, out);
  if (base::StrEqI(name, "StatusBarDateTimeFormat")) return ChoicesFromTable(kDateFormatChoices, 10, arena, out);
  return 0;
}

// Call it after the value has been stored: the theme branch reads the new name back through
// SettingsTheme. Names not handled here do nothing.
void ApplySetting(vorn::Ctx* ctx, base::Str name) {
  vorn::App* app = vorn::CtxApp(ctx);
  if (!app) return;
  if (base::StrEqI(name, "UiFontSize") || base::StrEqI(name, "UiFontName") ||
      base::StrEqI(name, "FileList.DateFormat")) {
    vorn::AppRefreshWindows(app);
    return;
  }
  if (!base::StrEqI(name, "Theme")) return;
  base::Str theme = SettingsTheme();
  int n = vorn::ThemeRegistryCount(app);
  for (int i = 0; i < n; i++) {
    const vorn::ThemeConfig* config = vorn::ThemeRegistryAt(app, i);
    if (!config || !EqI(config->name, theme)) continue;
    // The mode is switched only once the theme has been applied, and follows the theme's is_dark,
    // so picking a dark theme also puts the app in dark mode.
    if (!AppThemeApplyInItsMode(app, config)) return;
    AppThemeSet(app, config->is_dark ? vorn::ThemeModeDark : vorn::ThemeModeLight);
    vorn::AppRefreshWindows(app);
    return;
  }
}

// --- Running a row ---

namespace {

void RunSettingRow(AppView* view, vorn::Ctx* ctx, const PaletteRow* row) {
  SettingInfo info{};
  if (!SettingsScalarAt(row->index, &info)) return;
  TempArenaScope scope;
  base::Str name = base::StrDupTemp(base::Str(info.name));
  if (row->kind == kPaletteRowSettingValue) {
    SettingsScalarSet(row->index, row->text);
    ApplySetting(ctx, name);
    ReturnToSettings(view, ctx, name);
    return;
  }
  // A boolean has only one other value, so running its row flips it at once instead of opening a
  // value list.
  if (info.kind == 0) {
    SettingsScalarSet(row->index, base::Str(info.boolValue ? "false" : "true"));
    ApplySetting(ctx, name);
    ReturnToSettings(view, ctx, name);
    return;
  }
  base::Arena* scratch = base::ArenaNew();
  base::Str* choices = nullptr;
  int choiceCount = SettingChoices(ctx, &info, scratch, &choices);
  // With choices the value is left empty, because the current one would act as a filter and hide
  // the others. Without choices it is filled in for editing, giving a query such as "=name = 14".
  // The value lives in the temp arena, so deleting scratch does not affect it.
  base::Str value = choiceCount > 0 ? base::Str() : SettingValueTemp(&info);
  base::ArenaDelete(scratch);
  PaletteSetQuery(view, ctx, base::fmt("=%s = %s", name, value));
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// Goes back to the full settings list and selects the named setting. The rows are rebuilt because
// the change may have moved the setting between the changed and default groups. Only the index
// outlives the local arena; if the name is not found, the selection is left alone.
void ReturnToSettings(AppView* view, vorn::Ctx* ctx, base::Str name) {
  if (!view) return;
  TempArenaScope scope;
  // Copied before the query is replaced, so the name does not depend on storage that
  // PaletteSetQuery may change.
  base::Str wanted = base::StrDupTemp(name);
  PaletteSetQuery(view, ctx, base::Str("="));
  if (ctx) vorn::Notify(ctx);
  base::Arena* arena = base::ArenaNew();
  PaletteBuild b;
  BuildPaletteRows(view, ctx, arena, &b);
  for (int i = 0; i < b.count; i++) {
    if (!EqI(b.rows[i].text, wanted)) continue;
    view->paletteSelected = i;
    break;
  }
  base::ArenaDelete(arena);
}

void RunPaletteRow(AppView* view, vorn::Ctx* ctx, const PaletteRow* row) {
  if (!view || !row) return;
  // Setting rows keep the palette open and rewrite its query; every other kind closes it first and
  // then acts.
  if (row->kind == kPaletteRowSetting || row->kind == kPaletteRowSettingValue) {
    RunSettingRow(view, ctx, row);
    return;
  }
  // The row lives in an arena the caller may reuse: its strings move to the heap first.
  PaletteRow own = *row;
  base::Str path = base::StrDup(row->path), line = base::StrDup(row->commandLine), dir = base::StrDup(row->directory);
  ClosePalette(view, ctx);
  // From here on use only the plain fields of own and the three heap copies. Its other strings
  // still point into the caller's arena.
  switch (own.kind) {
    case kPaletteRowCommand:
    case kPaletteRowPlace:
      CmdRun(view, ctx, own.commandId);
      break;
    case kPaletteRowPathFolder:
    case kPaletteRowLocation:
      AppGoPath(view, path);
      break;
    case kPaletteRowFavoriteToggle:
      ToggleFavoritePath(view, path);
      break;
    case kPaletteRowShell:
      RunCommandStart(view, ctx, line, dir, false);
      break;
    case kPaletteRowTab:
      AppActivateTab(view, ctx, own.pane, own.index);
      break;
    case kPaletteRowHistory:
      AppGoHist(view, own.index);
      break;
    default:
      break;
  }
  base::StrFree(path);
  base::StrFree(line);
  base::StrFree(dir);
  if (ctx) vorn::Notify(ctx);
}
