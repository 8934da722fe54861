#pragma once
// What the file list's commands act on: the queries over the marked rows of the active list, the
// selection commands and the select-by-pattern prompt with its pattern language (wildcards that
// select, "-" wildcards that leave out, and the filter's words and clauses).
//
//   select-by-pattern ── SelectionOpenPattern ── RenderSelectPrompt ── Enter/OK ── PatternOnOk
//       ── SelectionSave ── SelectPatternParse ── SelectPatternMatchesParsed per visible item

#include "file_list/file_filter.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

struct AppView;
struct FileRow;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// --- Queries (0, -1 or empty for a null view) ---

// Number of marked rows of the active list, whatever their kind.
int AppSelectedCount(AppView* view);
// Number of marked item rows (not "..", not a non-item row).
int AppSelectedFileCount(AppView* view);
// Index of the first marked row of the current tab; -1 when none is.
int AppSelectedRow(AppView* view);
// Index of the marked row when exactly one row of the current tab is marked; -1 otherwise.
int AppSingleSelectedRow(AppView* view);
// The full path of the only marked row when it is an item that is not a folder; empty
// otherwise. Temp arena.
base::Str AppSingleSelectedFilePathTemp(AppView* view);

// --- Commands (each ends by notifying the window) ---

// With a row marked: replaces the saved selection by the path strings (names; full paths in a
// flat result) of the marked items, sorted byte-wise. Also called before file operations.
void SelectionSave(AppView* view);
// Frees the saved selection and the last pattern when the window view is destroyed.
void SelectionFreeView(AppView* view);
// Every visible item flips its mark; a visible ".." is unmarked.
void SelectionInvert(AppView* view, vorn::Ctx* ctx);
// With a file under the cursor: also marks every visible file of its extension (ASCII case
// ignored; files without one match each other).
void SelectionSameExtension(AppView* view, vorn::Ctx* ctx);
// Marks exactly the visible items whose path strings were saved last; "No earlier selection"
// without a saved one.
void SelectionRestore(AppView* view, vorn::Ctx* ctx);
// Flips the cursor row's mark (the last mark stays) and moves the cursor one row down.
void SelectionMarkAndAdvance(AppView* view, vorn::Ctx* ctx);
// Opens the prompt to select (true) or deselect, with the last pattern or "*.*" all selected.
void SelectionOpenPattern(AppView* view, vorn::Ctx* ctx, bool select);
// The prompt dialog while it is open; null otherwise.
vorn::El* RenderSelectPrompt(AppView* view, vorn::Ctx* ctx);

// --- Pattern language ---

// A parsed pattern; its strings point into the text it was parsed from, which must outlive it.
struct SelectPattern {
  base::Vec<base::Str> patterns;    // wildcards that select
  base::Vec<base::Str> exclusions;  // wildcards written with a leading '-' that keep a row out
  FileFilter filter;                // the remaining terms, as the filter field reads them
};
// Splits at spaces and tabs: tokens with '*' or '?' are wildcards, the rest goes to the filter.
void SelectPatternParse(base::Str text, SelectPattern* out);
void SelectPatternFree(SelectPattern* pattern);
// No exclusion matches, some pattern matches (when there are any), and the filter accepts the
// entry's type and its path string (size and time bounds for files only).
bool SelectPatternMatchesParsed(const SelectPattern* pattern, base::Str path, bool folder, i64 size, i64 modTime);
bool SelectPatternMatches(base::Str text, base::Str name, bool folder, i64 size, i64 modTime);

// --- Favourites ---

// The favourite path of the registry place: the single selected key, else the current key. Temp
// arena; empty for other lists.
base::Str AppRegistryFavoritePathTemp(AppView* view);
// Adds the selected items that may be favourites to the favourites, or removes them.
void AppChangeFavorites(AppView* view, bool add);
