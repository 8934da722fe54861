#pragma once
// The PE place: browsing the pages of a Windows executable under "pe://" paths. A location is
// "pe://" and a file path (the page list of that file), optionally followed by "!/" and one of
// the 16 page names (that page's table).

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "window/window_hooks.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
}  // namespace vorn
struct FileList;
struct PeTableData;

// True when the path starts with "pe://" (ASCII case ignored).
bool PeIsPath(base::Str path);
// Loads a "pe://" location into a list; false on failure (error, when given, may name the reason).
bool FileListLoadPePath(FileList* list, base::Str location, base::Str* error);
// The canonical name of page 0 to 15; empty for any other number.
base::Str PePageName(int page);
// The page a location names (page names match ignoring ASCII case), or kPePageList when it
// names none: only the last "!/" counts, and only after the file part's first character.
int PePageOfPath(base::Str location);
// The file part of a location (a text without the "pe://" prefix is taken whole); temp arena.
base::Str PeFilePathTemp(base::Str location);
// "pe://" followed by the file path; temp arena.
base::Str PeRootPathTemp(base::Str file);
// A local file with one of the executable extensions (not a store, archive or "pe://" path).
bool PeCanBrowse(base::Str path);
// A browsable file that Enter opens as pages: not an .exe, .scr or .cpl, which run instead.
bool PeBrowsesOnEnter(base::Str path);
// The location that activating row index of the active tab opens: a page of the page list as
// "pe://file!/Page"; empty for any other row or list.
base::Str PePageRowPathTemp(AppView* view, int index);

// The page list: one row per page this system supports, with its name and description; built on
// first use and kept for the process.
const PeTableData* PagesTable();
// The table a PE list shows: the page list, or the page's table of the cached file (null when
// the file can no longer be read, or for a list of another kind).
const PeTable* PeTableForList(const FileList* list);
// The cells of the table row that row index of a PE list shows (the row's entry id indexes the
// table); null when the index or the id is out of range or there is no table.
const base::Str* PeRowForList(const FileList* list, int index);

// The preview panel of the cursor row: its non-empty cells under their column titles, or "Select
// a row".
vorn::El* RenderPePreview(AppView* view, vorn::Ctx* ctx);
// The selected item rows' cells joined by tabs, rows by CR LF; temp arena, empty when none.
base::Str PeSelectedRowsTemp(AppView* view);
// Puts PeSelectedRowsTemp on the clipboard and says so; nothing when it is empty.
void PeCopySelected(AppView* view, vorn::Ctx* ctx);

// --- Feature timer ---

// Repaints once no tab waits for hashes any more (and for a null view).
void PeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// Some tab of the view shows General or Hashes of a file whose hashes are being computed.
bool PeTickWanted(AppView* view);
