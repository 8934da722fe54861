// The clipboard history view. Its 200 ms timer runs in every window for the whole run, so its
// idle path is one store poll, one change-count look when the spy is on and a generation
// comparison; lists reload only when the store's generation moved. The viewer belongs to the
// tab it was opened from (its entry id and text live in the tab's state).

#include "transfer/clipboard_view.h"

#include <string>
#include <vector>

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "file_list/file_filter.h"
#include "settings/settings.h"
#include "transfer/clipboard_history.h"
#include "vorn/base/fmt.h"
#include "vorn/component/search_panel.h"
#include "vorn/component/text_area.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/tabs.h"
#include "window/ui_style.h"
#include "window/view_rows.h"
#include "window/window_hooks.h"

namespace {

// The spy's notifications replace one another in this group.
constexpr int kSpyGroup = 1;
// A spy preview stays below this many bytes.
constexpr int kSpyPreviewLimit = 448;

vorn::Entity<AppView> ClipSelf(AppView* view) { return vorn::Entity<AppView>{view->entity}; }

// ClipboardHistoryLoad marks its list special and sets no place kind, so a special list with place
// kind 0 counts as the history. The functions below test this before they treat a row's itemId as
// a store id.
bool ShowsHistory(const FileList& list) { return list.isSpecial != 0 && list.placeKind == 0; }

bool TabShowsHistory(AppTab* tab) { return ShowsHistory(tab->list); }

// Does no bounds check: i must be a valid row index.
bool Selectable(AppView* view, int i) { return AppFileRowSelectable(view, view->list.rows[i]); }

// The row that keeps the cursor after the selected rows go: the start row when it stays, else
// the nearest following row that stays, else the nearest preceding one; -1 for none.
int KeptRow(AppView* view) {
  // A cursor outside the list falls back to the first selected row; with no selected row either,
  // the answer is -1.
  int start = view->cursor;
  if (start < 0 || start >= view->list.count) {
    start = -1;
    for (int i = 0; i < view->list.count && start < 0; i++)
      if (view->list.rows[i]->selected) start = i;
  }
  if (start < 0) return -1;
  // With five rows, the cursor on 2 and rows 2 and 3 selected, the search goes forward and gives
  // 4; with 2, 3 and 4 selected it turns back and gives 1.
  auto stays = [&](int i) { return !view->list.rows[i]->selected && Selectable(view, i); };
  if (stays(start)) return start;
  for (int i = start + 1; i < view->list.count; i++)
    if (stays(i)) return i;
  for (int i = start - 1; i >= 0; i--)
    if (stays(i)) return i;
  return -1;
}

}  // namespace

// --- The place ---

void ClipboardHistorySetDefaultSort(AppView* view) {
  if (!view) return;
  // The tab's own sort is saved only on the first call. A second call while it is held would
  // otherwise save the history's date sort over it.
  if (!view->sortHeld) {
    view->sortHeld = 1;
    view->heldSortColumn = view->sortColumn;
    view->heldSortDesc = view->sortDesc;
  }
  view->sortColumn = 2;  // date
  view->sortDesc = 1;
  view->sortedRows = nullptr;  // sorted again at the next use
  view->sortedCount = -1;
}

void SelectClipboardId(AppView* view, i64 id) {
  if (!view || !ShowsHistory(view->list)) return;
  int first = -1, match = -1;
  // Stops at the first match, while first remembers the fallback for an id that is no longer
  // listed.
  for (int i = 0; i < view->list.count && match < 0; i++) {
    if (!Selectable(view, i)) continue;
    if (first < 0) first = i;
    if (view->list.rows[i]->itemId == id) match = i;
  }
  int row = match >= 0 ? match : first;
  // Returns before the selection is touched, so a list without selectable rows keeps its state.
  if (row < 0) return;
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], i == row);
  view->cursor = row;
  view->anchor = row;
  view->scrollToCursor = 1;
}

bool AppShowClipboardHistory(AppView* view) {
  if (!view) return false;
  i64 keep = -1;
  // The id is kept, not the row index, because entries stored since the last load shift the rows.
  if (ShowsHistory(view->list) && view->cursor >= 0 && view->cursor < view->list.count)
    keep = view->list.rows[view->cursor]->itemId;
  // Copied before the default sort overwrites them. The held column and direction need no copy:
  // they change only when sortHeld was 0, and with that 0 restored the next hold writes them
  // afresh.
  u8 column = view->sortColumn, descending = view->sortDesc, held = view->sortHeld;
  ClipboardHistorySetDefaultSort(view);
  if (!AppShowSyntheticList(view, ClipboardHistoryLoad)) {
    view->sortColumn = column;
    view->sortDesc = descending;
    view->sortHeld = held;
    return false;
  }
  if (keep >= 0) SelectClipboardId(view, keep);
  // Marks this generation as seen, so the next tick does not reload the list just loaded.
  view->clipboardSeenGeneration = ClipboardHistoryGeneration();
  return true;
}

bool ClipboardHistoryDeleteSelected(AppView* view) {
  if (!view || !ShowsHistory(view->list)) return false;
  // Must run before the delete: it reads the selection, and the reload below frees these rows, so
  // only the kept row's id is carried across.
  int kept = KeptRow(view);
  i64 keptId = kept >= 0 ? view->list.rows[kept]->itemId : -1;
  std::vector<i64> ids;
  for (int i = 0; i < view->list.count; i++)
    if (FileRowIsSelectedItem(view->list.rows[i])) ids.push_back(view->list.rows[i]->itemId);
  // On failure the list, selection and cursor stay as they are.
  if (ids.empty() || !ClipboardHistoryDeleteMany(ids.data(), int(ids.size()))) return false;
  float scroll = view->scroll;
  // The entries are already gone from the store here, so a failed reload still returns true. The
  // seen generation then stays behind the store's, and the next tick refreshes the list.
  if (ClipboardHistoryLoad(&view->list)) {
    AppResetList(view);
    view->scroll = scroll;
    SelectClipboardId(view, keptId);
    view->clipboardSeenGeneration = ClipboardHistoryGeneration();
  }
  return true;
}

// --- The entry viewer ---

bool ClipboardHistoryOpenEntry(AppView* view, int row) {
  if (!view || !ShowsHistory(view->list) || row < 0 || row >= view->list.count) return false;
  const FileRow* r = view->list.rows[row];
  if (!FileRowIsItem(r)) return false;
  base::Str text = ClipboardHistoryRead(r->itemId);
  // Tests the pointer, not the length: a null text means the entry was not found or not read. The
  // viewer's state is untouched up to here.
  if (!text.s) return false;
  vorn::InputState* in = &view->clipboardInput;
  in->mode = vorn::InputCodeEditor;
  in->readOnly = true;
  vorn::InputSetValue(in, text);
  ClipboardHistoryFreeText(text);
  view->clipboardEntry = r->itemId;
  return true;
}

// An entry id of -1 makes RenderClipboardEntry return null. The input is emptied too, so the
// entry's full text does not stay in it after closing.
void ClipboardEntryClose(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->clipboardEntry = -1;
  vorn::InputSetValue(&view->clipboardInput, base::Str());
  if (ctx) vorn::Notify(ctx);
}

void ClipboardEntryOutside(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent*) {
  ClipboardEntryClose(view, ctx, nullptr);
}

vorn::El* RenderClipboardEntry(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || view->clipboardEntry < 0) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* a = ctx->arena;
  vorn::El* header = vorn::Div(a)->FlexRow()->WFrac(1)->ItemsCenter()->Gap(8)->Pad(10)->BorderB(1, t.border);
  // Copied into the arena the elements are built in, so the title lasts as long as they do.
  base::Str title = base::StrDup(a, base::fmt("Clipboard %lld.txt", (long long)view->clipboardEntry));
  header->Child(vorn::TextEl(a, title)->Semibold()->Font(14)->Fg(t.foreground)->Truncate()->MinW(0));
  // An empty growing element takes the spare width and pushes the Close button to the right edge.
  header->Child(vorn::Div(a)->Grow(1));
  header->Child(AppButtonEl(ctx, base::Str("clipboard-entry-close"), base::Str("Close"), AppButtonDefault,
                            vorn::Listen(ClipSelf(view), &ClipboardEntryClose), base::Str(), false));
  vorn::InputState* in = &view->clipboardInput;
  in->readOnly = true;  // typing changes nothing; searching still works
  vorn::El* column = vorn::Div(a)->FlexCol()->WFrac(1);
  // The search panel and the text area share one input state, so a search works on the text shown.
  vorn::component::SearchPanel* search =
      vorn::component::SearchPanel::New(ctx, base::Str("clipboard-entry-search"), in);
  if (search) column->Child(search->IntoEl(column));
  vorn::component::Textarea* area =
      vorn::component::Textarea::New(ctx, base::Str("clipboard-entry"), in)->H(420)->SoftWrap(false)->Readonly(true);
  if (vorn::El* el = area->IntoEl()) column->Child(el->WFrac(1)->Font(12)->Mono());
  vorn::El* panel = AppModalPanel(ctx, 720, 520)->Child(header)->Child(column);
  return AppModalScrim(ctx, panel, vorn::Listen(ClipSelf(view), &ClipboardEntryOutside));
}

// --- The spy ---

base::Str ClipboardSpyPreviewTemp(base::Str text) {
  std::string out;
  int i = 0;
  while (i < text.len && str::IsBlank(text.s[i])) i++;
  while (i < text.len) {
    if (str::IsBlank(text.s[i])) {
      while (i < text.len && str::IsBlank(text.s[i])) i++;
      // The >= keeps the result at 447 bytes or fewer. With 445 bytes written, a two-byte
      // character still fits, but a three-byte one would make 448 and ends the preview.
      if (int(out.size()) + 1 >= kSpyPreviewLimit) break;
      out += ' ';
      continue;
    }
    u32 cp = 0;
    int n = base::Utf8WellFormedAt((const u8*)text.s + i, text.len - i, &cp);
    if (n <= 0 || int(out.size()) + n >= kSpyPreviewLimit) break;
    out.append(text.s + i, size_t(n));
    i += n;
  }
  // Runs are folded to one space, so at most one can be left at the end: "  a\t\nb " becomes "a
  // b".
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return base::StrDupTemp(out.data(), int(out.size()));
}

// Files win over text and text over an image. A text of blanks only gives an empty message, even
// when an image is offered too.
base::Str ClipboardSpyMessageTemp(const vorn::ClipboardOffer& offer, base::Str text) {
  if (offer.files == 1) return base::StrDupTemp(base::Str("Clipboard: 1 file"));
  if (offer.files > 1) return base::fmt("Clipboard: %s files", FormatCountTemp(offer.files));
  if (offer.text) {
    base::Str preview = ClipboardSpyPreviewTemp(text);
    return preview.len > 0 ? base::fmt("Clipboard: %s", preview) : base::Str();
  }
  if (offer.image) return base::StrDupTemp(base::Str("Clipboard: image"));
  return base::Str();
}

namespace {

void SpyStep(AppView* view, vorn::Ctx* ctx) {
  i64 now = ClipboardSequenceNow();
  if (!SettingsShowClipboardSpy()) {
    if (view->clipboardSpyShown) {
      view->clipboardSpyShown = false;
      AppNotifyDismissGroup(view, kSpyGroup);
      vorn::Notify(ctx);
    }
    // Kept in step while the spy is off, so switching it on does not announce content copied
    // earlier.
    view->clipboardSeenSequence = now;
    return;
  }
  if (now == view->clipboardSeenSequence) return;
  // Recorded before the checks below, so a private or empty change is looked at once and not again
  // on every tick.
  view->clipboardSeenSequence = now;
  vorn::ClipboardOffer offer = vorn::ClipboardGetOffer();
  // A secret stays off the screen as it stays out of the history.
  if (offer.isPrivate) return;
  base::Str text =
      offer.files == 0 && offer.text ? vorn::ClipboardGetText(base::GetTempArena(), ctx->window) : base::Str();
  base::Str message = ClipboardSpyMessageTemp(offer, text);
  if (message.len <= 0) return;
  AppNotify(ctx, message, vorn::component::NotificationInfo, 0, kSpyGroup);
  // Remembered so that switching the setting off dismisses the notification once.
  view->clipboardSpyShown = true;
}

}  // namespace

void ClipboardHistoryOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx) return;
  // The result is ignored because the store is shared by all windows: another window's tick may
  // have stored the text. Comparing generations catches that, and polling first lets a text stored
  // now show in this same tick.
  ClipboardHistoryPoll();
  SpyStep(view, ctx);
  i64 generation = ClipboardHistoryGeneration();
  if (generation == view->clipboardSeenGeneration) return;
  view->clipboardSeenGeneration = generation;
  // Repaints only when a tab showing the history was refreshed.
  if (AppRefreshTabsWhere(view, &TabShowsHistory, &AppRefresh)) vorn::Notify(ctx);
}

// --- Registration ---

namespace {

// Registration runs as the initializer of a constant, so no startup code has to call it.
const bool kClipboardPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdClipboardHistory, kPlaceKindNone, &ClipboardHistoryLoad, &AppShowClipboardHistory});

// The list opens clipboard entries and sorts the history through these hooks.
const bool kClipboardViewWindowHooks = [] {
  gWindowHooks.fileOps.clipboardOpenEntry = &ClipboardHistoryOpenEntry;
  gWindowHooks.fileOps.clipboardDefaultSort = &ClipboardHistorySetDefaultSort;
  return true;
}();

}  // namespace
