// The Winget place: the package list every window shares (taken from the back end on the main
// thread, upgrades marked by version), the rows of a tab (filter and clauses, upgrades first),
// the three columns, the panel with its virtual rows and keys, the preview completed from the
// package's manifest, and the winget operations. A selection is a row id (a hash of the package
// id), never a position; every command finds its package again by that id, so a package that left
// the list is never acted on.

#include "places/winget/winget.h"

#include <stdlib.h>
#include <string.h>

#include "base/file.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "commands/file_menu.h"
#include "commands/run_command.h"
#include "commands/user_commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/filter.h"
#include "places/place_list.h"
#include "places/place_records.h"
#include "places/winget/winget_manifest.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/file_panels.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/prompts.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/ui_style.h"
#include "window/view_rows.h"

namespace {

// --- Shared state ---

base::Vec<WingetPackage*> gWingetView;  // in the back end's order
u64 gWingetViewGen = 0;
base::Str gWingetErr;        // heap; empty when the last load succeeded
// Set by StartWingetOperation when a job starts and cleared by WingetOnTick once that job has
// stopped. While it is nonzero, no command here starts another operation.
u64 gWingetOperationId = 0;  // the running command's job; 0 none

// The manifest of the package previewed last.
struct WingetManifestCache {
  // WingetRowId of the package that text belongs to. With a nonzero rowId, an empty text records
  // that the lookup found no manifest.
  u64 rowId = 0;
  base::Str text;  // heap
};
WingetManifestCache gWingetManifest;

// The widest version and id texts as measured for a generation, filter text and font size.
struct WingetLayoutCache {
  // Starts at the largest u64 while gWingetViewGen starts at 0, so the first WingetWidest call
  // finds a mismatch and measures instead of using the zero widths below.
  u64 generation = ~0ull;
  base::Str filter;  // heap
  int font = 0;
  // Whether the widths came from a window's text measuring or from the per-byte estimate. It is
  // part of the cache key, so an estimate is replaced as soon as a window is there to measure in.
  bool measured = false;
  float versionW = 0, idW = 0;
};
WingetLayoutCache gWingetLayout;

const WingetBackend* gWingetBackend = nullptr;

// A null gWingetBackend selects the built-in one, so WingetSetBackend(nullptr) switches back to
// it. The choice is made on each call, so a new back end takes effect at once.
const WingetBackend* WingetActiveBackend() { return gWingetBackend ? gWingetBackend : WingetPosixBackend(); }

constexpr int kWingetScrollIdBase = 1021;  // plus the pane index
constexpr float kWingetBytePoints = 7;     // a byte's width without a window to measure in

// Releases each record with a single free of its pointer and no separate free of its strings. The
// list owns its packages, so pointers taken from it are invalid afterwards.
void WingetFreeList(base::Vec<WingetPackage*>* list) {
  for (WingetPackage* p : *list) free(p);
  list->Free();
}

void WingetRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// --- Back end ---

void WingetSetBackend(const WingetBackend* backend) { gWingetBackend = backend; }
bool WingetAvailable() { return WingetActiveBackend()->available(); }
void WingetReload() { WingetActiveBackend()->reload(); }
bool WingetLoading() { return WingetActiveBackend()->loading(); }
// On true, the packages put in the list belong to the caller, which must release them as
// WingetFreeList does.
bool WingetTakeLoaded(base::Vec<WingetPackage*>* list, base::Str* error) {
  return WingetActiveBackend()->takeLoaded(list, error);
}
base::Str WingetCachedManifestTemp(base::Str id, base::Str version) {
  return WingetActiveBackend()->cachedManifestTemp(id, version);
}

// The live shared list, not a copy. The next load taken by WingetTakeNew frees its packages, so
// keep a WingetRowId across ticks or prompts, not a pointer.
const base::Vec<WingetPackage*>& WingetList() { return gWingetView; }
u64 WingetGeneration() { return gWingetViewGen; }
// Borrowed from the shared state: the text is freed when the next load is taken or at
// WingetShutdown.
base::Str WingetError() { return gWingetErr; }

// Each heap string is freed before the struct holding it is reset, because the reset overwrites
// the only pointer to it. The generation returns to 0 and the layout cache to its unmatched start
// value, so the state is that of a fresh start. A running command is only forgotten here, not
// stopped.
void WingetShutdown() {
  WingetFreeList(&gWingetView);
  base::StrFree(gWingetErr);
  gWingetErr = base::Str();
  base::StrFree(gWingetManifest.text);
  gWingetManifest = WingetManifestCache{};
  base::StrFree(gWingetLayout.filter);
  gWingetLayout = WingetLayoutCache{};
  gWingetViewGen = 0;
  gWingetOperationId = 0;
}

WingetPackage* WingetPackageAlloc(const WingetPackage& value) {
  // Names the string members for PlaceRecordAlloc by member pointer. A string member added to
  // WingetPackage needs an entry here too, since this table is all that tells the allocator about
  // the record's strings.
  static base::Str WingetPackage::*const kStrings[] = {&WingetPackage::id,          &WingetPackage::name,
                                                       &WingetPackage::version,     &WingetPackage::moniker,
                                                       &WingetPackage::tags,        &WingetPackage::commands,
                                                       &WingetPackage::installedAs, &WingetPackage::installedVersion,
                                                       &WingetPackage::publisher,   &WingetPackage::architecture,
                                                       &WingetPackage::location,    &WingetPackage::locationFile};
  return PlaceRecordAlloc(value, kStrings);
}

// The low bit is forced on so that no id hashes to 0, which placeList.wingetSelected uses for
// "nothing selected". A hash ending in hex 4 becomes one ending in 5, and one ending in 5 stays as
// it is. An empty id gives the bare FNV offset, which isn't 0 either.
u64 WingetRowId(base::Str id) {
  if (id.len <= 0) return base::kFnv64Offset;
  return base::Fnv1a64(base::kFnv64Offset, id.s, (size_t)id.len) | 1;
}

// --- Taking a list ---

namespace {

// Sets the flag on every package, also back to false. A package whose installed version is unknown
// isn't marked, as there is nothing to compare. Installed 1.2 against a listed 1.3 is an upgrade;
// equal versions are not.
void WingetMarkUpgrades(base::Vec<WingetPackage*>* list) {
  for (WingetPackage* p : *list) {
    p->upgrade =
        p->installed && p->installedVersion.len > 0 && WingetVersionCompare(p->installedVersion, p->version) < 0;
  }
}

// Takes a finished load when there is one; true when the list or its error changed.
bool WingetTakeNew() {
  base::Vec<WingetPackage*> fresh;
  base::Str error;
  // Without a finished load the shared list, error and generation stay untouched, so the rows
  // already shown remain while a reload runs.
  if (!WingetTakeLoaded(&fresh, &error)) {
    WingetFreeList(&fresh);
    return false;
  }
  // The flags are set before the list becomes the shared one, so LoadWingetRows and the commands
  // don't see a package with its upgrade flag still to be computed.
  WingetMarkUpgrades(&fresh);
  // The old packages are freed before the move overwrites the list that holds them. From here on,
  // a WingetPackage pointer or a WingetRows taken earlier is invalid.
  WingetFreeList(&gWingetView);
  gWingetView = static_cast<base::Vec<WingetPackage*>&&>(fresh);
  base::StrFree(gWingetErr);
  gWingetErr = error.len > 0 ? base::StrDup(error) : base::Str();
  // The generation tells the other users of the shared list that it changed: WingetWidest measures
  // again, and each view's tick compares it with the generation that view drew last. It also rises
  // for a load that brought only an error.
  gWingetViewGen++;
  return true;
}

// Hashes each id in turn until one matches, so the cost grows with the list. Null means that
// nothing is selected or that the package is no longer listed; callers must handle both.
const WingetPackage* WingetFindRow(u64 rowId) {
  if (rowId == 0) return nullptr;
  for (const WingetPackage* p : gWingetView) {
    if (WingetRowId(p->id) == rowId) return p;
  }
  return nullptr;
}

bool WingetShowsPlace(AppView* view) { return view && view->list.placeKind == kPlaceKindPackages; }

}  // namespace

// --- Rows ---

namespace {

// The positions matter: WingetClausesKeep compares with entry 0 for status and entry 1 for tag,
// and LoadWingetRows passes the count 2 to the parser.
const base::Str kWingetClauses[] = {base::Str("status"), base::Str("tag")};

// Clauses combine with "and": the first one that fails drops the package. Without clauses every
// package is kept.
bool WingetClausesKeep(const PanelFilter& filter, const WingetPackage* p) {
  for (int k = 0; k < filter.clauseCount; k++) {
    const PanelFilterClause& c = filter.clauses[k];
    bool result = true;
    if (str::Eq(c.name, kWingetClauses[0])) {
      // The typed value is the prefix and the full word is the text searched, so "inst" already
      // selects the installed packages and "up" the upgradable ones, in any case. A value that
      // begins neither word leaves result true, so a clause that isn't negated then drops nothing.
      if (c.arg.len > 0 && str::StartsWithI(base::Str("installed"), c.arg)) {
        result = p->installed != 0;
      } else if (c.arg.len > 0 && str::StartsWithI(base::Str("upgradable"), c.arg)) {
        result = p->upgrade != 0;
      }
    } else if (str::Eq(c.name, kWingetClauses[1])) {
      result = c.arg.len == 0 || str::ContainsI(p->tags, c.arg);
    }
    // One test covers both forms. A plain clause drops the package when result is false, a negated
    // one when it is true: a negated "installed" status drops each installed package.
    if (result == c.negated) return false;
  }
  return true;
}

bool WingetWordsKeep(const PanelFilter& filter, const WingetPackage* p) {
  // Returns before the joined text is built, which would otherwise be formatted for every package
  // on every load of the rows.
  if (filter.wordCount == 0) return true;
  // Words hold no line break, so the four texts joined by one are searched as one.
  base::Str all = base::fmt("%s\n%s\n%s\n%s", p->name, p->id, p->moniker, p->installedAs);
  return PanelFilterWordsMatch(&filter, all);
}

}  // namespace

// Builds the tab's view of the shared list. The order array holds indexes into the list and the
// packages are borrowed, so the result is good only until the next load is taken. The panel, the
// keys and the menu point all call this, which gives them the same filter and order.
WingetRows LoadWingetRows(AppView* view, base::Arena* arena) {
  WingetRows rows;
  rows.packages = gWingetView.els;
  rows.packageCount = gWingetView.len;
  int n = gWingetView.len;
  // Sized for the whole list, which is enough because an index is written at most once. An empty
  // list still asks for one int. If the allocation fails, the result has packageCount set but
  // count 0, so no row is read through the null order.
  rows.order = (int*)arena->Push(sizeof(int) * (u64)(n > 0 ? n : 1), alignof(int), false);
  if (!rows.order) return rows;
  // Counted over the whole list before filtering, so the summary's totals don't change while the
  // user types a filter.
  for (const WingetPackage* p : gWingetView) {
    rows.installed += p->installed ? 1 : 0;
    rows.upgrades += p->upgrade ? 1 : 0;
  }
  PanelFilter filter;
  // Opened only after the order array is pushed. WingetPanelOnKey and WingetMenuPoint pass the
  // temp arena itself as the arena, and the array has to outlive this scope.
  TempArenaScope scope;
  ParsePanelFilter(view ? AppFilterText(view) : base::Str(), kWingetClauses, 2, &filter);
  bool upgradesFirst = SettingsWingetUpgradesFirst();
  // With upgrades first there are two passes, otherwise only pass 1 runs and takes everything. For
  // packages 0, 1 and 2 where only 1 has an upgrade, the order is 1, 0, 2 with the setting on and
  // 0, 1, 2 with it off. Within a pass the back end's order is kept.
  for (int pass = upgradesFirst ? 0 : 1; pass < 2; pass++) {
    for (int i = 0; i < n; i++) {
      const WingetPackage* p = gWingetView[i];
      // The first pass takes the upgrades, the second the rest (or everything).
      if (upgradesFirst && (pass == 0) != (p->upgrade != 0)) continue;
      if (!WingetClausesKeep(filter, p) || !WingetWordsKeep(filter, p)) continue;
      rows.order[rows.count++] = i;
    }
  }
  return rows;
}

// Shows the installed version, followed by the listed one when there is an upgrade. A package that
// isn't installed, or whose installed version is unknown, shows the listed version.
base::Str WingetVersionTextTemp(const WingetPackage* p) {
  if (p->installed && p->installedVersion.len > 0) {
    return p->upgrade ? base::fmt("%s \xe2\x86\x92 %s", p->installedVersion, p->version)
                      : base::StrDupTemp(p->installedVersion);
  }
  return base::StrDupTemp(p->version);
}

// --- Columns ---

namespace {

// Without a window there is nothing to measure with, so the width is estimated from the bytes: a
// 10 byte text gives 70, whatever the font size.
float WingetTextW(vorn::Ctx* ctx, base::Str text, float size) {
  if (text.len <= 0) return 0;
  vorn::PaintCtx* pc = ctx && ctx->window ? &ctx->window->paint : nullptr;
  return pc ? UiMeasureText(pc, text, size, false).w : kWingetBytePoints * (float)text.len;
}

// The longest version and id texts among the rows, by byte length (temp arena).
void WingetWidestTextsTemp(const WingetRows& rows, base::Str* version, base::Str* id) {
  // Byte length stands in for width, so a layout needs two text measurements instead of two for
  // each row. The version text may lie in the temp arena, while the id points into the shared
  // package, so both must be used before the caller's scope ends.
  for (int i = 0; i < rows.count; i++) {
    const WingetPackage* p = rows.packages[rows.order[i]];
    base::Str v = WingetVersionTextTemp(p);
    if (v.len > version->len) *version = v;
    if (p->id.len > id->len) *id = p->id;
  }
}

// The widest version and id texts among the rows (by byte length), measured; cached across frames
// and windows until the generation, the filter or the font changes.
void WingetWidest(vorn::Ctx* ctx, AppView* view, const WingetRows& rows, float* versionW, float* idW) {
  bool measured = ctx && ctx->window;
  base::Str filter = view ? AppFilterText(view) : base::Str();
  WingetLayoutCache& c = gWingetLayout;
  // The list, the filter and the font decide which texts are widest and how wide they are. The
  // panel's width isn't part of the key because WingetColumnsFrom applies it afterwards, so
  // resizing a window needs no new search through the rows.
  if (c.generation != gWingetViewGen || !str::Eq(c.filter, filter) || c.font != UiFont() || c.measured != measured) {
    TempArenaScope scope;
    base::Str widestVersion, widestId;
    WingetWidestTextsTemp(rows, &widestVersion, &widestId);
    c.versionW = WingetTextW(measured ? ctx : nullptr, widestVersion, (float)UiFont());
    c.idW = WingetTextW(measured ? ctx : nullptr, widestId, (float)UiFont());
    c.generation = gWingetViewGen;
    base::StrFree(c.filter);
    // A heap copy, because the cache is compared with the filter text of later frames and of other
    // windows.
    c.filter = filter.len > 0 ? base::StrDup(filter) : base::Str();
    c.font = UiFont();
    c.measured = measured;
  }
  *versionW = c.versionW;
  *idW = c.idW;
}

}  // namespace

namespace {

// The columns from the widest version and id texts' widths (Name, Version, Id in that order of
// giving way).
WingetColumns WingetColumnsFrom(vorn::Ctx* ctx, float versionText, float idText, float panelWidth) {
  bool measured = ctx && ctx->window;
  float font = (float)UiFont();
  // The 40 is what a row spends outside its cells: a padding of 10 on both sides and two gaps of
  // 10 between the three columns.
  float w = panelWidth - 40;
  WingetColumns out;
  if (measured) {
    float versionTitle = WingetTextW(ctx, base::Str("Version"), font - 1) + 4;
    float idTitle = WingetTextW(ctx, base::Str("Id"), font - 1) + 4;
    float versionMax = WingetTextW(ctx, base::Str("000000000000000000000000"), font);
    out.version = (versionText > versionTitle ? versionText : versionTitle) + 2;
    if (out.version > versionMax) out.version = versionMax;
    out.id = (idText > idTitle ? idText : idTitle) + 2;
  } else {
    // The estimates match the measured branch at 7 per byte: "Version" gives 7 * 7 + 4 = 53, "Id"
    // gives 2 * 7 + 4 = 18, and the limit of 168 is 24 bytes.
    out.version = (versionText > 53 ? versionText : 53) + 2;
    if (out.version > 168) out.version = 168;
    out.id = (idText > 18 ? idText : 18) + 2;
  }
  // Keeps a long id from taking over the row. In a panel 480 wide w is 440, so an id of 30 bytes,
  // 212 by the estimate, is cut to 158.4.
  if (out.id > 0.36f * w) out.id = 0.36f * w;
  // Room for twelve digits plus the 14 wide icon and the 6 wide spacer that WingetRowEl puts
  // before the name. The estimate is the same sum: 12 * 7 + 20 = 104.
  float nameMin = measured ? WingetTextW(ctx, base::Str("000000000000"), font) + 14 + 6 : 104;
  out.name = w - out.version - out.id;
  // The id column gives way first, down to 40. In a panel 240 wide w is 200; with version 55 and
  // id 72, name gets 73, which is 31 short, so id shrinks to 41 and name reaches 104.
  if (out.name < nameMin) {
    out.id -= nameMin - out.name;
    if (out.id < 40) out.id = 40;
    out.name = w - out.version - out.id;
  }
  // The name keeps its minimum even when the columns then add up to more than w. The header and
  // the rows clip what doesn't fit.
  if (out.name < nameMin) out.name = nameMin;
  return out;
}

}  // namespace

// Finds and measures the widest texts on each call. RenderWingetPanel goes through the
// WingetWidest cache instead, and both end in WingetColumnsFrom, so the width rules are the same.
WingetColumns WingetComputeColumns(vorn::Ctx* ctx, const WingetRows& rows, float panelWidth) {
  TempArenaScope scope;
  base::Str widestVersion, widestId;
  WingetWidestTextsTemp(rows, &widestVersion, &widestId);
  float font = (float)UiFont();
  return WingetColumnsFrom(ctx, WingetTextW(ctx, widestVersion, font), WingetTextW(ctx, widestId, font), panelWidth);
}

// --- Selection ---

const WingetPackage* WingetSelectedPackage(AppView* view) {
  // Null also when the tab shows another place, even if a row id is still stored in the view. The
  // package is borrowed from the shared list and must not be kept past the next load.
  return WingetShowsPlace(view) ? WingetFindRow(view->placeList.wingetSelected) : nullptr;
}

bool WingetOperationPending() { return gWingetOperationId != 0; }

// --- Keys and listeners ---

namespace {

u64 WingetRowIdAt(const WingetRows& rows, int index) { return WingetRowId(rows.packages[rows.order[index]]->id); }

// The row id was bound when the row was drawn. If the list is replaced or sorted anew before the
// click arrives, the click still selects the package that was drawn there.
void WingetOnRow(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 rowId) {
  if (!view) return;
  view->placeList.wingetSelected = rowId;
  WingetRedraw(ctx);
}

void WingetOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* e, u64 rowId) {
  // PlaceListRowPress decides whether the press counts for the row; when it returns false the
  // selection stays as it was.
  if (!view || !e || !PlaceListRowPress(view, ctx, e)) return;
  view->placeList.wingetSelected = rowId;
  WingetRedraw(ctx);
}

}  // namespace

bool WingetPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  if (!WingetShowsPlace(view)) return false;
  // The rows are loaded through the callback with the same filter and order as the drawn ones, so
  // a step moves to the neighbour the user sees. The result is stored as a row id through
  // WingetRowIdAt.
  return PlaceListStepSelection(
      view, ctx, event, &view->placeList.wingetSelected, [view] { return LoadWingetRows(view, base::GetTempArena()); },
      &WingetRowIdAt);
}

bool WingetMenuPoint(AppView* view, vorn::Ctx*, float* x, float* y) {
  if (!WingetShowsPlace(view) || !x || !y) return false;
  TempArenaScope scope;
  WingetRows rows = LoadWingetRows(view, base::GetTempArena());
  PlaceListMenuPoint(view, PlaceListIndexOf(rows, view->placeList.wingetSelected, &WingetRowIdAt), x, y);
  return true;
}

// --- The panel ---

namespace {

// The width is fixed: the cell neither shrinks nor lets its text spill over. The header and the
// rows both build their cells here, which keeps the columns lined up.
vorn::El* WingetCell(base::Arena* arena, float width) {
  return vorn::Div(arena)->FlexRow()->W(width)->Shrink0()->ClipX()->ItemsCenter()->MinW(0);
}

vorn::El* WingetHeaderRow(base::Arena* arena, const vorn::Theme& t, const WingetColumns& cols) {
  float font = (float)UiFont(), rowH = (float)UiRowH();
  vorn::El* header =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(rowH)->Shrink0()->PadX(10)->Gap(10)->ItemsCenter();
  header->ClipX()->BorderB(1, t.border);
  auto title = [&](const char* text, float width, float padLeft) {
    vorn::El* cell = WingetCell(arena, width)->PadL(padLeft);
    cell->Child(vorn::TextEl(arena, base::Str(text))->Font(font - 1)->Fg(t.muted_foreground)->Truncate()->MinW(0));
    header->Child(cell);
  };
  // The left padding of 20 equals the rows' icon (14) and spacer (6), so the title starts above
  // the names and not above the icons.
  title("Name", cols.name, 20);
  title("Version", cols.version, 0);
  title("Id", cols.id, 0);
  return header;
}

vorn::El* WingetRowEl(AppView* view, vorn::Ctx* ctx, const vorn::Theme& t, const WingetColumns& cols,
                      const WingetPackage* p, float top) {
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH(), font = (float)UiFont();
  u64 rowId = WingetRowId(p->id);
  bool selected = rowId == view->placeList.wingetSelected;
  vorn::El* row = vorn::Div(arena)->FlexRow()->Absolute()->Top(top)->Left(0)->Right(0)->H(rowH)->PadX(10)->Gap(10);
  // The element is named after the package and not its position, so it keeps its identity when
  // filtering or sorting moves the row.
  row->ItemsCenter()->ClipX()->Id(base::fmt("winget-%llx", (unsigned long long)rowId));
  if (selected) row->Bg(vorn::BackgroundSolidOf(t.list_active_background));
  row->HoverBg(vorn::BackgroundSolidOf(selected ? t.list_active_background : t.secondary_hover_background));
  row->OnClick(vorn::ListenWithArg(PlaceListSelf(view, ctx), &WingetOnRow, rowId));
  row->OnMouseDown(vorn::ListenWithArg(PlaceListSelf(view, ctx), &WingetOnMouseDown, rowId));

  vorn::El* name = WingetCell(arena, cols.name);
  // The program's icon set has no check mark; the kit's is the same figure.
  vorn::El* icon = p->installed ? vorn::IconEl(arena, vorn::IconCheck, 14) : nullptr;
  if (icon) {
    name->Child(icon->Fg(p->upgrade ? t.warning_background : t.success_background)->Shrink0());
  } else {
    // An empty box of the icon's size, so names start at the same place whether or not the package
    // is installed.
    name->Child(vorn::Div(arena)->W(14)->H(14)->Shrink0());
  }
  name->Child(vorn::Div(arena)->W(6)->Shrink0());
  // Texts are copied into the frame's arena so that the element doesn't point into a package that
  // WingetTakeNew may free.
  name->Child(vorn::TextEl(arena, base::StrDup(arena, p->name))->Font(font)->Fg(t.foreground)->Truncate()->MinW(0));
  row->Child(name);
  vorn::El* version = WingetCell(arena, cols.version);
  base::Str versionText = base::StrDup(arena, WingetVersionTextTemp(p));
  version->Child(vorn::TextEl(arena, versionText)->Font(font)->Fg(t.foreground)->Truncate()->MinW(0));
  row->Child(version);
  vorn::El* id = WingetCell(arena, cols.id);
  id->Child(vorn::TextEl(arena, base::StrDup(arena, p->id))->Font(font)->Fg(t.muted_foreground)->Truncate()->MinW(0));
  row->Child(id);
  return row;
}

base::Str WingetSummaryTemp(const WingetRows& rows) {
  // An empty list shows the load's error, or "Loading..." when there is none. The test is on the
  // unfiltered count, so a filter that matches nothing still shows the totals.
  if (rows.packageCount == 0) return gWingetErr.len > 0 ? gWingetErr : base::Str("Loading...");
  return base::fmt("%s packages    %s installed    %s with an upgrade", FormatCountTemp(rows.packageCount),
                   FormatCountTemp(rows.installed), FormatCountTemp(rows.upgrades));
}

}  // namespace

vorn::El* RenderWingetPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  float rowH = (float)UiRowH();
  vorn::El* panel = PlaceListPanel(arena, t);
  if (!WingetAvailable()) {
    return panel->Child(PlaceListNotice(arena, t, base::Str("winget isn't installed")));
  }
  WingetRows rows = LoadWingetRows(view, arena);
  // Selects the first row only when nothing was ever selected. A selection that the filter hides,
  // or whose package left the list, is kept and not moved to another package.
  if (view->placeList.wingetSelected == 0 && rows.count > 0) {
    view->placeList.wingetSelected = WingetRowIdAt(rows, 0);
  }
  panel->Child(PlaceListSummary(arena, t, WingetSummaryTemp(rows)));
  vorn::Bounds vp = PlaceListViewport(view);
  // Falls back to the window's width while the viewport has none, and to 800 without a window, so
  // the columns are computed from a positive width in either case.
  float width = vp.w > 0 ? vp.w : ctx->window ? vorn::WindowSize(ctx->window).width : 800;
  float versionText = 0, idText = 0;
  WingetWidest(ctx, view, rows, &versionText, &idText);
  WingetColumns cols = WingetColumnsFrom(ctx, versionText, idText, width);
  panel->Child(WingetHeaderRow(arena, t, cols));
  PlaceListRowsArea area = PlaceListRows(view, ctx, rows.count, kWingetScrollIdBase);
  // Only the rows from first to last, both included, become elements. Each is placed at its index
  // times the row height, so row 100 at a height of 20 sits at 2000 whichever rows are built.
  for (int i = area.first; i <= area.last; i++) {
    area.body->Child(WingetRowEl(view, ctx, t, cols, rows.packages[rows.order[i]], (float)i * rowH));
  }
  return panel->Child(area.area);
}

// --- The preview ---

namespace {

void WingetFetchManifest(const WingetPackage* p) {
  u64 rowId = WingetRowId(p->id);
  // The preview asks for the manifest on every render; the back end is asked only when another
  // package is previewed. A package without a manifest is remembered too, with an empty text, so
  // the failed lookup isn't repeated each frame.
  if (gWingetManifest.rowId == rowId && rowId != 0) return;
  base::StrFree(gWingetManifest.text);
  base::Str text = WingetCachedManifestTemp(p->id, p->version);
  gWingetManifest.text = text.len > 0 ? base::StrDup(text) : base::Str();
  gWingetManifest.rowId = rowId;
}

// The first installer for x64 (any case), else the first; empty without one.
base::Str WingetInstallerTemp(base::Str manifest) {
  base::Str items[kYamlMaxItems];
  int n = YamlItemsTemp(manifest, base::Str("Installers"), items, kYamlMaxItems);
  for (int i = 0; i < n; i++) {
    if (str::EqI(YamlValueTemp(items[i], base::Str("Architecture"), 2), base::Str("x64"))) return items[i];
  }
  return n > 0 ? items[0] : base::Str();
}

}  // namespace

// Fills out in display order and returns the number of pairs. The caller must provide room for
// kWingetPreviewRows. Values may be borrowed from the package, so the pairs are for immediate use
// and not for storing.
int WingetPreviewPairs(const WingetPackage* p, KeyValue* out) {
  WingetFetchManifest(p);
  base::Str m = gWingetManifest.text;
  base::Str installer = m.len > 0 ? WingetInstallerTemp(m) : base::Str();
  int n = 0;
  auto add = [&](const char* key, base::Str value) {
    // Empty values are dropped here, so the calls below needn't test whether a field exists. Once
    // the array is full, further pairs are ignored.
    if (value.len > 0 && n < kWingetPreviewRows) out[n++] = KeyValue{base::Str(key), value};
  };
  auto top = [&](const char* key) { return m.len > 0 ? YamlValueTemp(m, base::Str(key), 0) : base::Str(); };
  // An installer's value, else the manifest's top-level one.
  auto inst = [&](const char* key) {
    base::Str v = installer.len > 0 ? YamlValueTemp(installer, base::Str(key), 2) : base::Str();
    return v.len > 0 ? v : top(key);
  };
  add("Name", p->name);
  add("Id", p->id);
  add("Version", p->version);
  if (p->installed) {
    base::Str installed = p->installedVersion.len > 0 ? p->installedVersion : base::Str("yes");
    add("Installed", p->upgrade ? base::fmt("%s (upgrade available)", installed) : installed);
    // State 0 means that the pin isn't known, so no row is shown for it. Of the other values, 2
    // shows as pinned and the rest as none.
    if (p->pinState != 0) add("Winget pin", base::Str(p->pinState == 2 ? "Pinned" : "None"));
  }
  base::Str publisher = top("Publisher");
  // The manifest's publisher wins over the one in the package record, which fills in when there is
  // no manifest or it names none.
  add("Publisher", m.len > 0 && publisher.len > 0 ? publisher : p->publisher);
  add("Publisher Url", top("PublisherUrl"));
  add("Publisher Support Url", top("PublisherSupportUrl"));
  add("Author", top("Author"));
  add("Moniker", p->moniker);
  base::Str description = top("Description");
  add("Description", description.len > 0 ? description : top("ShortDescription"));
  add("Homepage", top("PackageUrl"));
  add("License", top("License"));
  add("License Url", top("LicenseUrl"));
  add("Privacy Url", top("PrivacyUrl"));
  add("Copyright", top("Copyright"));
  add("Copyright Url", top("CopyrightUrl"));
  add("Release Notes", top("ReleaseNotes"));
  add("Release Notes Url", top("ReleaseNotesUrl"));
  add("Purchase Url", top("PurchaseUrl"));
  if (m.len > 0) {
    add("Documentation", YamlLabeledTemp(m, base::Str("Documentations"), base::Str("DocumentLabel"),
                                         base::Str("DocumentUrl"), base::Str()));
  }
  base::Str tags = m.len > 0 ? YamlTagsTemp(m) : base::Str();
  add("Tags", tags.len > 0 ? tags : p->tags);
  if (m.len > 0) {
    add("Agreements", YamlLabeledTemp(m, base::Str("Agreements"), base::Str("AgreementLabel"),
                                      base::Str("AgreementUrl"), base::Str("Agreement")));
  }
  add("Commands", p->commands);
  add("Installer Type", inst("InstallerType"));
  add("Installer Url", inst("InstallerUrl"));
  add("Installer SHA256", inst("InstallerSha256"));
  add("Release Date", inst("ReleaseDate"));
  // Skipped without a manifest, where nothing is known about it. With one, only an explicit "true"
  // in the installer or at the top level counts as prohibited; a missing field means supported.
  if (m.len > 0) {
    bool prohibited = str::EqI(inst("DownloadCommandProhibited"), base::Str("true"));
    add("Offline Distribution Supported", base::Str(prohibited ? "false" : "true"));
  }
  if (p->installed) {
    add("Installed as", p->installedAs);
    add("Location",
        p->location.len > 0 && p->locationFile.len > 0 ? PathJoinTemp(p->location, p->locationFile) : p->location);
    add("Architecture", p->architecture);
    if (p->installedByWinget > 0) {
      // Converts Unix seconds to a Windows file time, which counts 100 ns units from 1601: ten
      // million units a second plus the distance from 1601 to 1970. One second after the Unix
      // epoch gives 116444736010000000.
      u64 fileTime = (u64)p->installedByWinget * 10000000ull + 116444736000000000ull;
      // The pattern is Go's reference time, so its digits are placeholders for year, month, day,
      // hour and minute and must stay exactly these.
      add("Installed by winget", FormatGoFileTimeTemp(base::Str("2006-01-02 15:04"), fileTime));
    }
  }
  return n;
}

vorn::El* RenderWingetPreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const WingetPackage* p = WingetSelectedPackage(view);
  if (!p) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* body = vorn::TextEl(ctx->arena, base::Str("Select a package"))->Font((float)UiFont() - 1);
    return PreviewPanelFrame(view, ctx, body->Fg(t.muted_foreground), base::Str());
  }
  KeyValue pairs[kWingetPreviewRows];
  int n = WingetPreviewPairs(p, pairs);
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, n, &copy, 0);
  return PreviewPanelFrame(view, ctx, body, copy);
}

// --- Operations ---

namespace {

// Both flag strings start with a space because WingetCommandLineTemp appends them directly after
// the quoted id.
constexpr const char* kWingetUpgradeFlags = " --exact --accept-source-agreements --accept-package-agreements";
constexpr const char* kWingetQuietFlags = " --exact --source winget --disable-interactivity";

}  // namespace

// Only the id and the folder are shell quoted. The verb and the flags go in as they are, which
// lets a verb be two words such as "pin add", so they must come from constants and never from
// package data. An empty folder leaves the download option out.
base::Str WingetCommandLineTemp(base::Str verb, base::Str id, base::Str flags, base::Str folder) {
  base::StrBuilder b;
  b.arena = base::GetTempArena();
  b.Append(base::fmt("winget %s --id ", verb));
  AppendShellQuoted(b, id);
  b.Append(flags);
  if (folder.len > 0) {
    b.Append(base::Str(" --download-directory "));
    AppendShellQuoted(b, folder);
  }
  return b.TakeStr();
}

namespace {

// Doesn't check for a running operation itself; each caller tests WingetOperationPending first.
// Starting a second one would overwrite the id of the first, and its end would go unnoticed.
void StartWingetOperation(AppView* view, vorn::Ctx* ctx, const WingetPackage* p, const char* verb, const char* flags,
                          base::Str folder) {
  base::Str line = WingetCommandLineTemp(base::Str(verb), p->id, base::Str(flags), folder);
  u64 job = RunCommandStart(view, ctx, line, base::Str(), false);
  // Job 0 means that the command didn't start. Nothing is recorded then, so the next command isn't
  // blocked.
  if (job == 0) return;
  gWingetOperationId = job;
  // The timer's wanted test looks at the id just set. Syncing now makes sure that the tick which
  // notices the command's end runs.
  AppSyncFeatureTimers(view);
  AppInvalidateFmWindows();
}

// The answer of an Uninstall or Repair question, about the package of the row id: acted on only
// for the first button, with no operation running, while the package is listed and installed.
void WingetConfirmPackageAction(AppView* view, vorn::Ctx* ctx, const int* index, u64 rowId, bool repair) {
  // Index 0 is the action's button and 1 is Cancel, in the order WingetAsk lists them. The pending
  // test is repeated because an operation may have started while the question was open.
  if (!view || !index || *index != 0 || WingetOperationPending()) return;
  const WingetPackage* p = WingetFindRow(rowId);
  if (!p || !p->installed || (repair && p->noRepair)) return;
  StartWingetOperation(view, ctx, p, repair ? "repair" : "uninstall", kWingetQuietFlags, base::Str());
}

// The listener carries a single number, used up by the row id. Whether the answer is for an
// uninstall or a repair is therefore told by which of these two functions is bound.
void WingetConfirmUninstall(AppView* view, vorn::Ctx* ctx, const int* index, u64 rowId) {
  WingetConfirmPackageAction(view, ctx, index, rowId, false);
}

void WingetConfirmRepair(AppView* view, vorn::Ctx* ctx, const int* index, u64 rowId) {
  WingetConfirmPackageAction(view, ctx, index, rowId, true);
}

void WingetAsk(AppView* view, vorn::Ctx* ctx, const WingetPackage* p, bool repair) {
  if (!ctx->window) return;
  const char* action = repair ? "Repair" : "Uninstall";
  // Asks under the name the program is installed as, which may differ from the package's name; the
  // package id is shown as the detail either way.
  base::Str who = p->installedAs.len > 0 ? p->installedAs : p->name;
  vorn::PromptButton buttons[2];
  buttons[0].kind = vorn::kPromptCustom;
  buttons[0].label = base::Str(action);
  buttons[1] = vorn::PromptButton::From(base::Str("cancel"));
  vorn::Listener answer = vorn::ListenWithArg(
      PlaceListSelf(view, ctx), repair ? &WingetConfirmRepair : &WingetConfirmUninstall, WingetRowId(p->id));
  vorn::WindowPrompt(ctx->window, 0, base::fmt("%s %s?", base::Str(action), who), p->id, buttons, 2, answer, nullptr);
}

void WingetDownload(AppView* view, vorn::Ctx* ctx, const WingetPackage* p) {
  if (!ctx->window) return;
  // Taken before the chooser opens, because p may point to a freed package by the time it closes.
  u64 rowId = WingetRowId(p->id);
  vorn::PathPrompt prompt;
  prompt.chooseFiles = false;
  prompt.chooseFolders = true;
  prompt.message = base::Str("Choose where to download the installer");
  base::Str folder = vorn::PromptForPathTemp(ctx->window, prompt);
  // No folder means that nothing was chosen. The pending test comes after the chooser, since an
  // operation may have started while it was open.
  if (folder.len <= 0 || WingetOperationPending()) return;
  // The list may have changed while the chooser was open: the package is found again by its id.
  const WingetPackage* again = WingetFindRow(rowId);
  if (!again) return;
  StartWingetOperation(view, ctx, again, "download", kWingetQuietFlags, folder);
}

}  // namespace

void WingetRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  if (!view || !ctx) return;
  // Handled before the selection is looked up, because the order of the rows can be switched with
  // no package selected. The setting is shared, so all windows are redrawn.
  if (id == kCmdWingetUpgradesFirst) {
    SettingsSetWingetUpgradesFirst(!SettingsWingetUpgradesFirst());
    AppInvalidateFmWindows();
    return;
  }
  const WingetPackage* p = WingetSelectedPackage(view);
  if (!p) return;
  // Showing the location starts no winget command, so it stays available while one runs.
  if (id != kCmdWingetShowLocation && WingetOperationPending()) return;
  switch (id) {
    case kCmdWingetUpgrade:
      // Runs at once, without a question; uninstall and repair go through WingetAsk first.
      if (p->upgrade) StartWingetOperation(view, ctx, p, "upgrade", kWingetUpgradeFlags, base::Str());
      break;
    case kCmdWingetUninstall:
      if (p->installed) WingetAsk(view, ctx, p, false);
      break;
    case kCmdWingetDownloadInstaller:
      WingetDownload(view, ctx, p);
      break;
    case kCmdWingetPin:
    case kCmdWingetUnpin: {
      // The state the package must be in now, not the one wanted afterwards: pinning needs 1 (not
      // pinned) and unpinning needs 2 (pinned). With state 0, unknown, neither command runs.
      u8 want = id == kCmdWingetPin ? 1 : 2;
      // While the list loads, the pin state shown may be about to change, so the command waits for
      // the new list.
      if (p->installed && p->pinState == want && !WingetLoading()) {
        StartWingetOperation(view, ctx, p, id == kCmdWingetPin ? "pin add" : "pin remove", kWingetQuietFlags,
                             base::Str());
      }
      break;
    }
    case kCmdWingetRepair:
      if (p->installed && !p->noRepair) WingetAsk(view, ctx, p, true);
      break;
    case kCmdWingetShowLocation:
      if (p->location.len > 0) {
        // The file name is copied before the tab navigates, so that selecting the row afterwards
        // doesn't depend on p still being valid. The row is selected only when the navigation
        // succeeded.
        base::Str file = base::StrDupTemp(p->locationFile);
        if (AppGoPath(view, base::StrDupTemp(p->location)) && file.len > 0) AppSelectRowNamed(view, file);
      }
      break;
    default:
      break;
  }
  WingetRedraw(ctx);
}

// --- Place loading and the tick ---

bool FileListLoadWinget(FileList* list) { return FileListBeginInfo(list, kPlaceKindPackages, base::Str("Winget"), 0); }

bool AppShowWinget(AppView* view) {
  // Each showing asks the back end for a new list. The tab opens without waiting for it and shows
  // the list held so far until WingetOnTick takes the new one.
  WingetReload();
  return AppShowSyntheticList(view, FileListLoadWinget);
}

void WingetOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx) return;
  // Comes before the test for the panel, so that a finished command is noticed even when the user
  // has moved on to another place. The reload then fetches the state the command left behind.
  if (gWingetOperationId != 0 && !RunCommandRunning(gWingetOperationId)) {
    gWingetOperationId = 0;
    WingetReload();
    AppInvalidateFmWindows();
  }
  if (!AppPanelShown(view, ctx, kPlaceKindPackages)) return;
  WingetTakeNew();
  // Starts a load when there is neither a list nor an error and none is running. After a failure
  // the error stays shown and the tick doesn't retry on its own.
  if (gWingetView.len == 0 && gWingetErr.len == 0 && !WingetLoading()) WingetReload();
  // The list is shared but each view keeps the generation it drew. When window A's tick takes a
  // load and raises the generation from 4 to 5, window B finds 4 at its own next tick and redraws
  // too.
  if (view->wingetDrawnGeneration == gWingetViewGen) return;
  view->wingetDrawnGeneration = gWingetViewGen;
  WingetRedraw(ctx);
}

// --- Registration ---

namespace {

// The tick is wanted while the place is shown, to take loads, and also while an operation runs, to
// notice its end when the place is hidden.
const bool kWingetRegistered = AppFeatureRegister(AppFeature{
    .timer = kFeatPackages,
    .periodMs = 250,
    .tick = &ScopedTick<WingetOnTick>,
    .tickWanted = [](AppView* view) { return WingetOperationPending() || AppInfoKindShown(view, kPlaceKindPackages); },
    .placeKind = kPlaceKindPackages,
    .loadPlace = &FileListLoadWinget,
    .showPlace = &AppShowWinget,
    .renderPanel = &RenderWingetPanel,
    .panelOnKey = &WingetPanelOnKey,
    .menuPoint = &WingetMenuPoint,
    .renderPreview = &RenderWingetPreview});

const bool kWingetCommandsRegistered = [] {
  // Registers every id from the first to the last, so the winget commands must stay consecutive in
  // CmdId. An id in this range without a case in WingetRunCommand does nothing but a redraw.
  for (int id = kCmdWingetUpgrade; id <= kCmdWingetUpgradesFirst; id++) {
    CmdRegisterOperation((CmdId)id, kPlaceKindPackages, &WingetRunCommand);
  }
  return true;
}();

// Copies the flags instead of handing out the package, so the menu holds no pointer into the
// shared list. When it returns false, out is left unchanged.
bool WingetMenuPackage(AppView* view, FileMenuPackage* out) {
  const WingetPackage* p = WingetSelectedPackage(view);
  if (!p || !out) return false;
  out->installed = p->installed != 0;
  out->upgradeAvailable = p->upgrade != 0;
  out->pinState = p->pinState;
  return true;
}

// The file menu's and the palette's answers about the place.
const bool kWingetProbes = [] {
  gFileMenuProbes.wingetSelectedPackage = &WingetMenuPackage;
  gFileMenuProbes.wingetOperationPending = &WingetOperationPending;
  gFileMenuProbes.wingetLoading = &WingetLoading;
  gPaletteProbes.wingetAvailable = &WingetAvailable;
  return true;
}();

}  // namespace
