#pragma once
// The status bar and the bottom area of a file-manager window. The bottom area is a column of
// optional strips (preview, CPU details, remote activity, process monitors, stock quotes, tips)
// ending in the 26-point status bar, which tells what the active tab shows and holds the status
// tray, the Home button and one button per configured online store.
//
//   RenderStatusBar ── StatusColumn(strips..., status row)
//     status row: left text (editor path | load error | place summary | counts + selection)
//                 ── StatusAppendRight (tray, Home, drives, stores)
//
// The bar's height, the bottom area's and the per-tab counts are window/status_area.h's, which
// the list below the panes reads too.

#include "fs/remote_path.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/elements/el_records.h"

struct AppTab;
struct AppView;
struct AppStatusCountsCache;
namespace base {
struct Arena;
}  // namespace base
namespace vorn {
struct ClickEvent;
struct Ctx;
struct El;
struct Theme;
}  // namespace vorn

// The most store buttons the bar shows.
constexpr int kStatusMaxStoreButtons = 64;
// Click ids: the Home button, and the store buttons from this number up by position.
constexpr int kStatusClickHome = 18;
constexpr int kStatusClickStore = 130;

// The bottom column with the status bar row (without the row while the bar is off).
vorn::El* RenderStatusBar(AppView* view, vorn::Ctx* ctx);
// A full-width column that does not shrink: the strips that exist, in their fixed order, then the
// status row when one is given.
vorn::El* StatusColumn(AppView* view, vorn::Ctx* ctx, vorn::El* status_row);

// A text at the UI font size - 1 in the colour, copied into the arena.
vorn::El* StatusText(base::Arena* arena, base::Str text, vorn::Rgba colour);
// The kit icon at size 12 and the text, both muted.
vorn::El* StatusCount(base::Arena* arena, const vorn::Theme& theme, vorn::IconName icon, base::Str text);
// files · folders · size.
vorn::El* StatusCounts(base::Arena* arena, const vorn::Theme& theme, base::Str files, base::Str folders,
                       base::Str size);
// Appends the status tray, the Home button, the drive buttons and the store buttons to the row.
void StatusAppendRight(AppView* view, vorn::Ctx* ctx, vorn::El* status_row);

// Home button: the home view, in a new tab with Control held.
void PathOnHome(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// One button per configured store with a name, at most 64.
vorn::El* RenderStoreButtons(AppView* view, vorn::Ctx* ctx);
// The name of store index of a kind (an S3 store without one: its bucket); empty for an unknown
// kind or index. Temp arena.
base::Str StoreNameTemp(RemoteStoreKind kind, int index);
// A store button (argument kind * 65536 + index): opens the store's root, in a new tab with
// Control held.
void PathOnStore(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 arg);

// This platform has no drive buttons: an empty full-height row.
vorn::El* RenderDriveButtons(AppView* view, vorn::Ctx* ctx);
// The tooltip of a drive button: none here.
vorn::El* RenderDriveTooltip(AppView* view, vorn::Ctx* ctx, int index);
