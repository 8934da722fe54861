#pragma once
// The path bar of a pane: a 36-point row with the favourites star, back, forward and up, then
// the location as breadcrumbs, which turn into an editable path field while that field has
// focus, and, when the pane is wide enough, the filter field at the right end. Also the
// toggle-favorite and edit-path commands.
//
//   RenderPathBar ── star, back, forward, up ── crumbs (TabCrumbs ── SplitPathCrumbs) | field
//                 ── filter field when PathBarFilterW >= FilterMinW
//   crumb click ── AppGoDir / AppGoRegistry, or editing for the last crumb
//   path field: Enter ── AppGoPath (quotes stripped) | the load error for 4 s; Tab ── the list
//
// Every end of an edit (Enter, Tab, any loss of focus) resets the field to the current location.

#include "commands/commands.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/app.h"

struct AppTab;
struct AppView;
namespace vorn {
struct ClickEvent;
struct Ctx;
struct El;
struct InputEvent;
struct KeyEvent;
}  // namespace vorn

// One breadcrumb: its label (into the location text, or a fixed title) and the length of the
// location prefix it stands for.
struct PathCrumb {
  base::Str label;
  int end = 0;
};

constexpr int kPathMaxCrumbs = 64;
constexpr float kPathBarH = 36;
// Click ids of a pane's bar: base 13000 + 80 * pane index, plus these offsets; crumb i at
// kPathClickCrumb + i.
constexpr int kPathClickBase = 13000;
constexpr int kPathClickPerPane = 80;
constexpr int kPathClickBack = 0;
constexpr int kPathClickForward = 1;
constexpr int kPathClickUp = 2;
constexpr int kPathClickStar = 4;
constexpr int kPathClickCrumbArea = 5;
constexpr int kPathClickCrumb = 8;

// The bar of the pane being rendered (the tab being painted).
vorn::El* RenderPathBar(AppView* view, vorn::Ctx* ctx);
// The crumbs of a tab's location; navigable tells whether they may be clicked. crumbs holds 64.
int TabCrumbs(AppTab* tab, PathCrumb* crumbs, bool* navigable);
// Splits a path into its root and components, at most capacity of them; the last one ends at
// the end of the path.
int SplitPathCrumbs(base::Str path, PathCrumb* crumbs, int capacity);
// The width the bar of the pane being rendered leaves for the filter field.
float PathBarFilterW(AppView* view, vorn::Ctx* ctx);
// One 28 by 28 icon button of the bar. A disabled one is only drawn; keyStop puts an enabled one on
// the window's Tab path.
vorn::El* PathSvgBtnColor(vorn::Ctx* ctx, int click_id, base::Str icon, base::Str tooltip, CmdId command,
                          vorn::Rgba colour, vorn::Listener listener, bool disabled, bool keyStop);

// edit-path: the path field reset to the location, focused, its whole text selected.
void PathStartEdit(AppView* view, vorn::Ctx* ctx);
// toggle-favorite: the selected folders and files, else the current folder, in or out of the
// favourites.
void PathOnFavorite(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);

// Listeners of the bar.
void PathOnFavoritesClick(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PathOnBack(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PathOnFwd(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PathOnUp(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PathOnEdit(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click);
void PathOnCrumb(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 index);
void PathOnInput(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
void PathOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);

// --- The filter field ---

// The field's change handler: the list is filtered again at once (a flat result gives way to
// the folder's plain listing until the scanner has the new one), the scanner is told the new
// filter, the list scrolls to the top and the cursor goes to the first row that passes (after
// Escape cleared the field it stays where it was). The change that "/" causes by focusing the
// field puts the field's text and selection back instead.
void FilterOnChange(AppView* view, vorn::Ctx* ctx, const vorn::InputEvent* event);
// The flat-view command: adds ":flat" to the filter text of a real folder list or removes it,
// then filters as for a change (the cursor stays on its row). Other lists: nothing.
void AppToggleFlatView(AppView* view, vorn::Ctx* ctx);

// The search help overlay while it is shown; null otherwise.
vorn::El* RenderSearchHelp(AppView* view, vorn::Ctx* ctx);
// The filter field of the tab being painted.
vorn::El* RenderFilterField(AppView* view, vorn::Ctx* ctx);
// The filter field in a row of its own under the path bar, when the path bar has no room for it
// (its room for the field is under FilterMinW); null otherwise.
vorn::El* RenderFilterRow(AppView* view, vorn::Ctx* ctx);
// The field's minimum width: 16 widths of "0" in the UI font and 37 points; 149 without a window.
float FilterMinW(vorn::Ctx* ctx);
