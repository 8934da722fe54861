// The Clean PC place: the cleaner database browsed as three levels of rows (categories, a
// category's cleaners, the items an analysis found), checkboxes kept as exceptions to the
// database's defaults, analysis and cleaning through the engine's queue after a confirmation, the
// preview of the row under the cursor, the download of winapp2.ini, and the feature tick that
// starts reloads, the first analysis and the notifications. Every read of the database happens
// under gClean; notifications are posted after the lock is let go. On this platform the back end
// detects nothing, so the list area shows only why.

#include "places/cleaner/cleaner.h"

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "commands/command_palette_ctx.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/filter.h"
#include "file_list/path_names.h"
#include "places/cleaner/cleaner_db.h"
#include "places/place_list.h"
#include "settings/embedded_assets.h"
#include "settings/settings.h"
#include "tools/preview/file_preview.h"
#include "tools/preview/preview.h"
#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/dialog.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/ui_style.h"
#include "window/view_rows.h"

namespace {

// The panel's switch handles these keys itself; any other key goes to PlaceListKeyStep, which
// turns it into a cursor step or gives 0 for a key the panel does not use.
constexpr int kCleanKeyBackspace = 8, kCleanKeyEnter = 13, kCleanKeySpace = 32, kCleanKeyLeft = 37, kCleanKeyRight = 39,
              kCleanKeyInsert = 45, kCleanKeyDelete = 46;
// Size of the pair array in RenderCleanerPreview and the limit that CleanCleanerPairs checks
// before each write. The two must stay the same number, because the writer gets only a bare
// pointer.
constexpr int kCleanPreviewPairs = 48;
// Upper bound on warning rows in the confirmation; further warnings are left out of the dialog.
constexpr int kCleanMaxWarnings = 8;

bool CleanShowsPlace(AppView* view) { return view && view->list.placeKind == kPlaceKindCleaner; }

void CleanRedraw(vorn::Ctx* ctx) {
  if (ctx) vorn::Notify(ctx);
}

// The cleaner's checkbox: the database's default unless the settings list names it.
bool CleanChecked(const CleanEntry* e) { return e->isDefault != SettingsCleanerToggled(e->name); }

// The settings hold only differences from the default. With isDefault true, unchecking stores the
// name as toggled (false != true); checking again gives true != true, so the name is no longer an
// exception.
void CleanSetChecked(const CleanEntry* e, bool checked) { SettingsSetCleanerToggled(e->name, checked != e->isDefault); }

}  // namespace

// --- Rows ---

CleanView LoadView(AppView* view, base::Arena* arena) {
  // The caller holds gClean and keeps it while it uses the view, since v.db and all indices refer
  // to the live database. The call also repairs the stored navigation state, so code that reads
  // cleanCursor does so after it.
  CleanView v;
  AppPlaceListState& s = view->placeList;
  CleanDb* db = gCleanState.db;
  v.db = db;
  // Without a database the place returns to the top level and the view has no rows. Recording the
  // generation here as well keeps the state in step with the database's absence.
  if (!db) {
    s.cleanDbGeneration = gCleanState.dbGeneration;
    s.cleanCategory = s.cleanCleaner = -1;
    s.cleanCursor = 0;
    return v;
  }
  // cleanCategory and cleanCleaner are indices into one particular database. After a reload the
  // same number may mean another entry, so a new generation sends the window back to the category
  // level.
  if (s.cleanDbGeneration != gCleanState.dbGeneration) {
    s.cleanDbGeneration = gCleanState.dbGeneration;
    s.cleanCategory = s.cleanCleaner = -1;
    s.cleanCursor = 0;
  }
  if (s.cleanCategory >= db->categories.len || s.cleanCleaner >= db->entries.len) {
    s.cleanCategory = s.cleanCleaner = -1;
  }
  v.category = s.cleanCategory;
  // A cleaner counts only inside a category, so the level follows from the two indices: no
  // category is 0, a category without a cleaner is 1, and both together are 2.
  v.cleaner = v.category >= 0 ? s.cleanCleaner : -1;
  v.level = v.category < 0 ? 0 : v.cleaner < 0 ? 1 : 2;
  // The most rows the level can have before filtering. A cleaner without results has no items yet
  // and gives 0.
  int cap = v.level == 0                      ? db->shown.len
            : v.level == 1                    ? db->categories[v.category].entries.len
            : db->entries[v.cleaner]->results ? db->entries[v.cleaner]->results->items.len
                                              : 0;
  // At least one int is requested, so an empty level still asks for a real block. The array is
  // pushed before the temp scope opens because callers pass the temp arena and read the rows after
  // this function returns.
  v.rows = (int*)arena->Push(sizeof(int) * (u64)(cap > 0 ? cap : 1), alignof(int), false);
  PanelFilter filter;
  TempArenaScope scope;
  ParsePanelFilter(AppFilterText(view), nullptr, 0, &filter);
  // When the push gave null the loop does not run, and count stays 0, which the users of the view
  // check before they read rows.
  for (int i = 0; v.rows && i < cap; i++) {
    base::Str text = v.level == 0   ? db->categories[db->shown[i]].name
                     : v.level == 1 ? db->entries[db->categories[v.category].entries[i]]->displayName
                                    : db->entries[v.cleaner]->results->items[i].path;
    if (!PanelFilterWordsMatch(&filter, text)) continue;
    // Rows hold database indices, not screen positions: a category index at level 0, an index into
    // db->entries at level 1, and an item index within the cleaner's results at level 2. The
    // cursor is a position in this filtered array and must go through v.rows first.
    v.rows[v.count++] = v.level == 0 ? db->shown[i] : v.level == 1 ? db->categories[v.category].entries[i] : i;
  }
  // A tighter filter or a new analysis can leave the cursor past the end. With the cursor at 4 and
  // two rows left it moves to 1; with no rows it becomes 0, which is then not a valid row.
  if (s.cleanCursor >= v.count) s.cleanCursor = v.count > 0 ? v.count - 1 : 0;
  if (s.cleanCursor < 0) s.cleanCursor = 0;
  return v;
}

// Collects the cleaners an action on a row applies to. Inside a cleaner that is the cleaner as a
// whole, whatever the row. On a cleaner row it is that cleaner even when unchecked. On a category
// row checkedOnly narrows it to the checked ones. The pointers belong to the database, so they are
// good only for its current generation.
void RowScope(const CleanView& v, int row, bool checkedOnly, base::Vec<CleanEntry*>* out) {
  if (!v.db) return;
  if (v.level == 2) {
    out->Append(v.db->entries[v.cleaner]);
    return;
  }
  if (row < 0 || row >= v.count) return;
  if (v.level == 1) {
    out->Append(v.db->entries[v.rows[row]]);
  } else {
    for (int i : v.db->categories[v.rows[row]].entries) {
      CleanEntry* e = v.db->entries[i];
      if (!checkedOnly || CleanChecked(e)) out->Append(e);
    }
  }
}

namespace {

// Opens the row under the cursor (the caller holds gClean).
void OpenRow(AppView* view, const CleanView& v) {
  AppPlaceListState& s = view->placeList;
  if (v.count == 0) return;
  int row = v.rows[s.cleanCursor];
  if (v.level == 0) {
    // The cursor position is remembered before it is reset, so that going back from the category
    // puts the cursor on the row it was opened from.
    s.cleanCategoryRow = s.cleanCursor;
    s.cleanCategory = row;
    s.cleanCleaner = -1;
    s.cleanCursor = 0;
    s.scroll = 0;
  } else if (v.level == 1) {
    s.cleanCleanerRow = s.cleanCursor;
    s.cleanCleaner = row;
    s.cleanCursor = 0;
    s.scroll = 0;
    CleanEntry* e = v.db->entries[row];
    // Opening a cleaner that has no results queues its analysis. One that is already waiting or
    // running is not queued a second time, and existing results are shown as they are.
    bool busy = e->state == kCleanWaiting || e->state == kCleanAnalysing || e->state == kCleanCleaning;
    // The last argument of QueueLocked chooses the work: false analyses, true deletes. True is
    // passed in one place, the confirmation's OK handler.
    if (!e->results && !busy) QueueLocked(&e, 1, false);
  }
}

// What opening an item does leaves the lock first: it navigates the tab.
struct CleanItemTarget {
  int kind = 0;           // 0 nothing, 1 Recycle Bin, 2 registry, 3 file
  base::Str path, value;  // temp
};

// Copies what opening needs out of the database while gClean is held, so that OpenItem can run
// without the lock. Outside the item level, or with no rows, the kind stays 0 and OpenItem does
// nothing.
CleanItemTarget ItemTargetLocked(const CleanView& v, int cursor) {
  CleanItemTarget t;
  if (v.level != 2 || v.count == 0) return t;
  CleanEntry* e = v.db->entries[v.cleaner];
  // A Recycle Bin cleaner is opened as the place itself, whichever of its items is under the
  // cursor, so no path is copied.
  if (e->recycleBin) {
    t.kind = 1;
    return t;
  }
  const CleanItem& item = e->results->items[v.rows[cursor]];
  t.kind = item.registry ? 2 : 3;
  t.path = base::StrDupTemp(item.path);
  t.value = base::StrDupTemp(item.value);
  return t;
}

// Runs without gClean, because navigating can lead back into code of this place that takes the
// lock, such as AppShowCleaner, and a std::mutex cannot be locked twice by one thread.
void OpenItem(AppView* view, const CleanItemTarget& t) {
  if (t.kind == 1) {
    AppShowPlaceCmd(view, kCmdGoToRecycleBin);
  } else if (t.kind == 2) {
    AppGoRegistry(view, base::fmt("reg://%s", t.path), t.value);
  } else if (t.kind == 3) {
    // The file's row is selected only when going to its folder succeeded; otherwise the name would
    // be looked for in whatever list the tab still shows.
    if (AppGoPath(view, PathDir(t.path))) AppSelectRowNamed(view, PathBaseName(t.path));
  }
}

// Flips the checkbox of a cleaner, or of a category as a group; items have no checkbox. The caller
// holds gClean.
void ToggleRow(const CleanView& v, int cursor) {
  if (v.count == 0 || v.level == 2) return;
  if (v.level == 1) {
    const CleanEntry* e = v.db->entries[v.rows[cursor]];
    CleanSetChecked(e, !CleanChecked(e));
  } else {
    const base::Vec<int>& list = v.db->categories[v.rows[cursor]].entries;
    // A category with any unchecked cleaner becomes fully checked, and only a fully checked one
    // becomes unchecked. With two of three checked, the first toggle checks all three and the
    // second clears all three. The state is read in full before the first change, since changing
    // while reading would alter the answer.
    bool anyUnchecked = false;
    for (int i : list) anyUnchecked = anyUnchecked || !CleanChecked(v.db->entries[i]);
    for (int i : list) CleanSetChecked(v.db->entries[i], anyUnchecked);
  }
  // Saved once after the whole group has changed, not once per cleaner.
  SettingsSaveCleanerToggled();
}

// Takes the scope as the pending confirmation of this window (nothing for an empty scope).
void AskClean(AppView* view, base::Vec<CleanEntry*>* scope) {
  // Nothing is queued here. The scope is copied into the shared pending list, so the caller may
  // free its own vector at once. There is one list for all windows: a question asked in a second
  // window replaces the first one's.
  if (scope->len == 0) return;
  gCleanState.pending.Clear();
  for (CleanEntry* e : *scope) gCleanState.pending.Append(e);
  gCleanState.askingView = view;
  // The pending pointers are valid for this generation only. The dialog and its OK handler compare
  // it before they follow any of them.
  gCleanState.pendingGeneration = gCleanState.dbGeneration;
  view->cleanConfirmOpen = true;
}

}  // namespace

// --- Keys ---

bool CleanerPanelOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event) {
  // Keys are taken only while the active list is this place and the shared list code lets the
  // panel have them. Returning false leaves the key to other handlers.
  if (!CleanShowsPlace(view) || !PlaceListTakesKey(view, event)) return false;
  // The character event of the space bar: the key itself toggles below.
  if (event->key == 0 && event->character == ' ') return true;
  AppPlaceListState& s = view->placeList;
  CleanItemTarget open;
  {
    std::lock_guard<std::mutex> lock(gClean);
    TempArenaScope scope;
    CleanView v = LoadView(view, base::GetTempArena());
    if (!v.db) return false;
    int key = event->key;
    // move is the cursor step, and moves tells whether a step follows the switch. Keys that change
    // the level or act on the row clear moves, because v was built before the change and its count
    // no longer fits the new level.
    int move = 0;
    bool moves = true;
    switch (key) {
      case kCleanKeyBackspace:
      case kCleanKeyLeft:
        // At the category level there is nothing to go back to, so the key is passed on.
        if (v.level == 0) return false;
        if (v.level == 2) {
          // Going up restores the position saved by OpenRow. Should that row have gone meanwhile,
          // the next LoadView brings the cursor back into range.
          s.cleanCleaner = -1;
          s.cleanCursor = s.cleanCleanerRow;
        } else {
          s.cleanCategory = -1;
          s.cleanCursor = s.cleanCategoryRow;
        }
        s.scroll = 0;
        moves = false;
        break;
      case kCleanKeyEnter:
      case kCleanKeyRight:
        if (v.level == 2) {
          open = ItemTargetLocked(v, s.cleanCursor);
        } else {
          OpenRow(view, v);
        }
        moves = false;
        break;
      case kCleanKeySpace:
        ToggleRow(v, s.cleanCursor);
        moves = false;
        break;
      case kCleanKeyInsert:
        // Insert toggles and then steps down by one, so repeated presses mark a run of rows.
        ToggleRow(v, s.cleanCursor);
        move = 1;
        break;
      case kCleanKeyDelete: {
        base::Vec<CleanEntry*> scope;
        // On a category row Delete covers the checked cleaners only; on a cleaner row it takes
        // that cleaner regardless of its checkbox. An empty scope opens no question.
        RowScope(v, s.cleanCursor, v.level == 0, &scope);
        AskClean(view, &scope);
        scope.Free();
        moves = false;
        break;
      }
      default:
        // Up, Down, the page keys, Home and End move as in the other list places.
        move = PlaceListKeyStep(key, PlaceListViewport(view).h);
        if (move == 0) return false;
        break;
    }
    if (moves && v.count > 0) {
      // The step is applied to the filtered count, and the list is scrolled to keep the new row in
      // view. With no rows this is skipped, so the cursor stays at 0.
      s.cleanCursor = PlaceListStepTo(s.cleanCursor, move, v.count);
      PlaceListScrollTo(view, s.cleanCursor, PlaceListViewport(view).h);
    }
  }
  OpenItem(view, open);
  CleanRedraw(ctx);
  return true;
}

// --- Commands ---

void CleanerRunCommand(AppView* view, vorn::Ctx* ctx, CmdId id) {
  // The commands act on the cursor row of this place, so they do nothing when the tab shows
  // another list.
  if (!CleanShowsPlace(view)) return;
  if (id == kCmdCleanPcUpdateWinapp2) {
    std::lock_guard<std::mutex> lock(gClean);
    CleanStartDownloadLocked();
    // Every window compares this counter with the value it last saw, so raising it makes each one
    // redraw on its next tick.
    gCleanState.changeGeneration++;
  } else {
    std::lock_guard<std::mutex> lock(gClean);
    TempArenaScope scope;
    CleanView v = LoadView(view, base::GetTempArena());
    if (v.db) {
      int cursor = view->placeList.cleanCursor;
      if (id == kCmdCleanPcToggle) {
        ToggleRow(v, cursor);
      } else if (id == kCmdCleanPcAnalyze || id == kCmdCleanPcClean) {
        base::Vec<CleanEntry*> list;
        // The same scope rule as for the Delete key: the checked cleaners of a category, or the
        // single cleaner. Analysis is queued directly, while cleaning goes through the
        // confirmation first.
        RowScope(v, cursor, v.level == 0, &list);
        if (id == kCmdCleanPcAnalyze) {
          if (list.len > 0) QueueLocked(list.els, list.len, false);
        } else {
          AskClean(view, &list);
        }
        list.Free();
      }
    }
  }
  // Both branches have let go of gClean by now. CleanerTickWanted, the feature's timer condition,
  // takes that lock itself, so syncing the timers with it held could deadlock.
  AppSyncFeatureTimers(view);
  CleanRedraw(ctx);
}

// --- The confirmation ---

void CleanDialogOnOk(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->cleanConfirmOpen = false;
  {
    std::lock_guard<std::mutex> lock(gClean);
    CleanState& s = gCleanState;
    // Deletion is queued only if this window asked the question and the database is still the one
    // it was asked about. After a reload the pending pointers may refer to freed entries, so the
    // generation is compared before they are handed on.
    if (s.askingView == view && s.pendingGeneration == s.dbGeneration && s.pending.len > 0) {
      QueueLocked(s.pending.els, s.pending.len, true);
    }
    s.pending.Clear();
    s.askingView = nullptr;
  }
  AppSyncFeatureTimers(view);
  CleanRedraw(ctx);
}

void CleanDialogOnCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  if (!view) return;
  view->cleanConfirmOpen = false;
  {
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.pending.Clear();
    gCleanState.askingView = nullptr;
  }
  CleanRedraw(ctx);
}

namespace {

// The question's message and the warnings' body (the caller holds gClean).
base::Str CleanQuestionTemp(const base::Vec<CleanEntry*>& pending) {
  base::Str subject =
      pending.len == 1 ? base::StrDupTemp(pending[0]->name) : base::fmt("%s cleaners", FormatCountTemp(pending.len));
  // Totals are given only when every pending cleaner has been analysed; a partial sum would
  // understate what is deleted. One cleaner without results is enough for the wording without
  // numbers.
  bool all = true;
  u64 bytes = 0, files = 0;
  for (const CleanEntry* e : pending) {
    if (!e->results) {
      all = false;
      break;
    }
    bytes += e->results->bytes;
    // Registry keys and values are counted together with files: 120 files and 5 registry values
    // are shown as 125.
    files += (u64)e->results->files + e->results->regValues;
  }
  if (!all) return base::fmt("Permanently delete what %s find?", subject);
  return base::fmt("Permanently delete %s in %s files found by %s?", FileSizeTemp(bytes), FormatCountTemp((i64)files),
                   subject);
}

// Builds the list of warnings, or returns null when no pending cleaner has one, so the dialog gets
// no empty body. The caller holds gClean.
vorn::El* CleanWarningsEl(vorn::Ctx* ctx, const vorn::Theme& t, const base::Vec<CleanEntry*>& pending) {
  base::Arena* arena = ctx->arena;
  vorn::El* body = nullptr;
  int shown = 0;
  for (const CleanEntry* e : pending) {
    if (e->warning.len == 0 || shown >= kCleanMaxWarnings) continue;
    if (!body) body = vorn::Div(arena)->FlexCol()->Gap(6)->W(vorn::kSizeFull);
    vorn::El* row = vorn::Div(arena)->FlexRow()->Gap(6)->W(vorn::kSizeFull)->ItemsStart();
    row->Child(vorn::IconEl(arena, vorn::IconTriangleAlert, 14)->Fg(t.warning_background)->Shrink0());
    // The text is copied into the frame's arena because the element is used after the lock is
    // released.
    base::Str text = base::StrDup(arena, base::fmt("%s: %s", e->name, e->warning));
    row->Child(vorn::TextEl(arena, text)->Font(13)->Fg(t.foreground)->Wrap()->Grow(1)->MinW(0));
    body->Child(row);
    shown++;
  }
  return body;
}

}  // namespace

vorn::El* RenderCleanerDialog(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !view->cleanConfirmOpen) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  AppDialogSpec spec;
  {
    std::lock_guard<std::mutex> lock(gClean);
    CleanState& s = gCleanState;
    // The question is dropped when another window has taken over the pending list, the database
    // was reloaded, or the list was emptied. Closing it here, before any pending entry is read,
    // keeps stale pointers from being followed.
    if (s.askingView != view || s.pendingGeneration != s.dbGeneration || s.pending.len == 0) {
      view->cleanConfirmOpen = false;
      return nullptr;
    }
    spec.message = base::StrDup(ctx->arena, CleanQuestionTemp(s.pending));
    spec.body = CleanWarningsEl(ctx, t, s.pending);
  }
  spec.id = base::Str("clean");
  spec.open = true;
  spec.title = base::Str("Clean");
  spec.okLabel = base::Str("Clean");
  spec.okKind = AppButtonDanger;
  spec.onOk = vorn::Listen(PlaceListSelf(view, ctx), &CleanDialogOnOk);
  spec.onCancel = vorn::Listen(PlaceListSelf(view, ctx), &CleanDialogOnCancel);
  spec.enterOk = true;
  spec.width = 480;
  return AppDialogEl(view, ctx, spec);
}

// --- The panel and the preview ---

vorn::El* RenderCleanerPanel(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  vorn::El* panel = PlaceListPanel(arena, t);
  // The list area reports its bounds so that keys page and reveal by its height.
  int leaf = PlaceListPaneIndex(view);
  // The pane index is checked against the dock, because the bounds are written through a pointer
  // into that element.
  if (leaf < (int)view->dock.size()) panel->BoundsOut(&view->dock[leaf].listBounds);
  return panel->Child(PlaceListNotice(arena, t, base::Str("Clean PC is only on Windows")));
}

namespace {

// The caller holds gClean. The running count belongs to the one cleaner being worked on, so any
// other shows 0. In the idle states denied access is reported ahead of files in use, and an empty
// result makes the preview omit the status line.
base::Str CleanStatusTemp(const CleanEntry* e) {
  const CleanResults* r = e->results;
  switch (e->state) {
    case kCleanWaiting:
      return base::Str("Waiting");
    case kCleanAnalysing:
      return base::fmt("Analyzing %s files",
                       FormatCountTemp(gCleanState.current == e ? (i64)gCleanState.currentItems : 0));
    case kCleanCleaning:
      return base::fmt("Cleaning %s files",
                       FormatCountTemp(gCleanState.current == e ? (i64)gCleanState.currentItems : 0));
    case kCleanCleaned:
      return e->failedCount > 0
                 ? base::fmt("Freed %s, %s left", FileSizeTemp(e->freedBytes), FormatCountTemp(e->failedCount))
                 : base::fmt("Freed %s", FileSizeTemp(e->freedBytes));
    default:
      if (r && r->denied > 0) return base::Str("Needs admin rights");
      if (r && r->inUse > 0) return base::fmt("%s in use", FormatCountTemp(r->inUse));
      return base::Str();
  }
}

// Shows a rule the way it matches: path C:\Temp and pattern *.log with the recurse flag give
// "C:\Temp\*.log (with subdirectories)".
base::Str CleanRuleTemp(const CleanFileRule& r) {
  const char* tail = r.flag == kCleanRecurse      ? " (with subdirectories)"
                     : r.flag == kCleanRemoveSelf ? " (with subdirectories, removing it)"
                                                  : "";
  return base::fmt("%s\\%s%s", r.path, r.pattern, base::Str(tail));
}

int CleanCleanerPairs(const CleanEntry* e, KeyValue* out) {
  int n = 0;
  // Skips empty values and stops writing at the array's capacity. A cleaner with very many rules
  // loses its last lines instead of writing past the end.
  auto add = [&](const char* key, base::Str value) {
    if (value.len > 0 && n < kCleanPreviewPairs) out[n++] = KeyValue{base::Str(key), value};
  };
  add("Cleaner", e->name);
  add("Warning", e->warning);
  if (const CleanResults* r = e->results) {
    add("Found", base::fmt("%s in %s files", FileSizeTemp(r->bytes), FormatCountTemp(r->files)));
    if (r->regValues > 0) add("Registry", base::fmt("%s keys and values", FormatCountTemp(r->regValues)));
    if (r->inUse > 0) add("In use", base::fmt("%s files", FormatCountTemp(r->inUse)));
    if (r->denied > 0)
      add("Denied", base::fmt("%s files or directories need admin rights", FormatCountTemp(r->denied)));
  }
  add("Status", CleanStatusTemp(e));
  add("Checked by default", base::Str(e->isDefault ? "yes" : "no"));
  add("From", base::Str(e->fromFile ? "winapp2.ini (CC BY-SA 4.0)" : "built in"));
  if (e->recycleBin) add("Deletes", base::Str("everything in the Recycle Bin of every drive"));
  for (const CleanFileRule& r : e->fileRules) add("Deletes", CleanRuleTemp(r));
  for (const CleanRegRule& r : e->regRules) {
    add("Deletes", r.value.len > 0 ? base::fmt("%s, value %s", r.key, r.value) : base::StrDupTemp(r.key));
  }
  if (e->keepHours > 0) add("Keeps", base::fmt("files changed in the last %d hours", e->keepHours));
  return n;
}

// Sums only the checked cleaners, the same ones that cleaning the category would cover. The size
// line appears once at least one of them has been analysed, even if it found nothing. Writes at
// most three pairs, so no capacity check is needed.
int CleanCategoryPairs(const CleanDb* db, const CleanCategory& c, KeyValue* out) {
  int n = 0, checked = 0;
  bool found = false;
  u64 bytes = 0, files = 0;
  for (int i : c.entries) {
    const CleanEntry* e = db->entries[i];
    if (!CleanChecked(e)) continue;
    checked++;
    if (e->results) {
      found = true;
      bytes += e->results->bytes;
      files += (u64)e->results->files + e->results->regValues;
    }
  }
  out[n++] = KeyValue{base::Str("Category"), c.name};
  out[n++] = KeyValue{base::Str("Cleaners"),
                      base::fmt("%s, %s checked", FormatCountTemp(c.entries.len), FormatCountTemp(checked))};
  if (found) {
    out[n++] =
        KeyValue{base::Str("Found"), base::fmt("%s in %s files", FileSizeTemp(bytes), FormatCountTemp((i64)files))};
  }
  return n;
}

// Writes at most three pairs. A registry item has no size line, and its value line appears only
// when the item names a value.
int CleanItemPairs(const CleanItem& item, KeyValue* out) {
  int n = 0;
  out[n++] = KeyValue{base::Str(item.registry ? "Key" : "Path"), item.path};
  if (item.value.len > 0) out[n++] = KeyValue{base::Str("Value"), item.value};
  if (!item.registry) out[n++] = KeyValue{base::Str("Size"), FileSizeTemp(item.size)};
  return n;
}

}  // namespace

vorn::El* RenderCleanerPreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  KeyValue pairs[kCleanPreviewPairs];
  int n = 0;
  {
    std::lock_guard<std::mutex> lock(gClean);
    CleanView v = LoadView(view, base::GetTempArena());
    if (v.count > 0) {
      int cursor = view->placeList.cleanCursor < v.count ? view->placeList.cleanCursor : 0;
      int row = v.rows[cursor];
      if (v.level == 0) {
        n = CleanCategoryPairs(v.db, v.db->categories[row], pairs);
      } else if (v.level == 1) {
        n = CleanCleanerPairs(v.db->entries[row], pairs);
      } else {
        n = CleanItemPairs(v.db->entries[v.cleaner]->results->items[row], pairs);
      }
      // The pairs' texts outlive the lock: copy the ones that point into the database.
      for (int i = 0; i < n; i++) pairs[i].value = base::StrDupTemp(pairs[i].value);
    }
  }
  // Reached when the database is absent, the level is empty or the filter hides every row.
  if (n == 0) {
    const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
    vorn::El* body = vorn::TextEl(ctx->arena, base::Str("Nothing selected"))->Font((float)UiFont() - 1);
    return PreviewPanelFrame(view, ctx, body->Fg(t.muted_foreground), base::Str());
  }
  base::Str copy;
  vorn::El* body = PreviewKeyValuesEl(view, ctx, pairs, n, &copy, 0);
  return PreviewPanelFrame(view, ctx, body, copy);
}

bool CleanerMenuPoint(AppView* view, vorn::Ctx*, float* x, float* y) {
  if (!CleanShowsPlace(view) || !x || !y) return false;
  PlaceListMenuPoint(view, view->placeList.cleanCursor, x, y);
  return true;
}

// --- Place loading and the tick ---

bool FileListLoadCleaner(FileList* list) {
  return FileListBeginInfo(list, kPlaceKindCleaner, base::Str("Clean PC"), 0);
}

bool AppShowCleaner(AppView* view) {
  {
    std::lock_guard<std::mutex> lock(gClean);
    // A load starts only when there is no database and neither a load nor the worker is running,
    // so showing the place again keeps the present results.
    if (!gCleanState.db && !gCleanState.loading && !gCleanState.workerRunning) CleanStartLoadLocked();
  }
  return AppShowSyntheticList(view, FileListLoadCleaner);
}

bool CleanerTickWanted(AppView* view) {
  // The tick goes on after the user leaves the place, as long as work is running or a finished run
  // has not been reported; otherwise its notification would wait until the place is shown again.
  if (AppInfoKindShown(view, kPlaceKindCleaner)) return true;
  std::lock_guard<std::mutex> lock(gClean);
  const CleanState& s = gCleanState;
  return s.loading || s.workerRunning || s.downloading || s.cleanFinished || s.downloadFinished;
}

void CleanerOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view || !ctx) return;
  // Read before the lock is taken. It gates the first analysis, so no scan starts for a window
  // that does not show the place.
  bool shown = AppPanelShown(view, ctx, kPlaceKindCleaner);
  base::Str text;
  bool error = false;
  u64 change = 0;
  {
    std::lock_guard<std::mutex> lock(gClean);
    CleanState& s = gCleanState;
    // A requested reload waits until the worker is idle, because the worker's entries belong to
    // the database that would be replaced.
    if (s.reloadRequested && !s.loading && !s.workerRunning) CleanStartLoadLocked();
    if (s.db && !s.loading && !s.autoAnalysisDone && shown) {
      // Set before queuing and even when no cleaner is checked, so later ticks do not repeat the
      // first analysis.
      s.autoAnalysisDone = true;
      base::Vec<CleanEntry*> checked;
      for (int c : s.db->shown) {
        for (int i : s.db->categories[c].entries) {
          if (CleanChecked(s.db->entries[i])) checked.Append(s.db->entries[i]);
        }
      }
      if (checked.len > 0) QueueLocked(checked.els, checked.len, false);
      checked.Free();
    }
    if (s.cleanFinished) {
      // The flag is shared by all windows and cleared under the lock, so only the first window to
      // tick reports the run.
      s.cleanFinished = false;
      s.cleanInRun = false;
      text = base::fmt("Freed %s by deleting %s files", FileSizeTemp(s.runBytes), FormatCountTemp(s.runDeleted));
      if (s.runFailed > 0)
        text = base::fmt("%s; %s were in use or need admin rights", text, FormatCountTemp(s.runFailed));
    }
    if (s.downloadFinished) {
      s.downloadFinished = false;
      // Only a failed download is reported; a successful one gives no message.
      if (!s.downloadSucceeded) {
        text = base::StrDupTemp(s.downloadMessage);
        error = true;
      }
    }
    change = s.changeGeneration;
  }
  if (text.len > 0) {
    AppNotify(ctx, text, error ? vorn::component::NotificationError : vorn::component::NotificationSuccess, 4000);
  }
  // Each window keeps the last change it has seen, so one change redraws every window once and an
  // idle tick redraws nothing.
  if (view->cleanChangeSeen != change) {
    view->cleanChangeSeen = change;
    CleanRedraw(ctx);
  }
}

// --- Registration ---

namespace {

// A window that goes away takes its question with it, so that no later window at the same
// address finds it.
void CleanerFreeView(AppView* view) {
  std::lock_guard<std::mutex> lock(gClean);
  // Another window's question is left alone.
  if (gCleanState.askingView != view) return;
  gCleanState.pending.Clear();
  gCleanState.askingView = nullptr;
}

// The constant exists for its initialiser, which enters the feature in the table during static
// initialisation. The tick period is 250 ms.
const bool kCleanerRegistered = AppFeatureRegister(AppFeature{.timer = kFeatCleaner,
                                                              .periodMs = 250,
                                                              .tick = &ScopedTick<CleanerOnTick>,
                                                              .tickWanted = &CleanerTickWanted,
                                                              .freeView = &CleanerFreeView,
                                                              .placeKind = kPlaceKindCleaner,
                                                              .loadPlace = &FileListLoadCleaner,
                                                              .showPlace = &AppShowCleaner,
                                                              .renderPanel = &RenderCleanerPanel,
                                                              .panelOnKey = &CleanerPanelOnKey,
                                                              .menuPoint = &CleanerMenuPoint,
                                                              .renderPreview = &RenderCleanerPreview});

// The lambda runs once during static initialisation. All four commands share one handler, which
// tells them apart by id.
const bool kCleanerCommandsRegistered = [] {
  for (CmdId id : {kCmdCleanPcAnalyze, kCmdCleanPcClean, kCmdCleanPcToggle, kCmdCleanPcUpdateWinapp2}) {
    CmdRegisterOperation(id, kPlaceKindCleaner, &CleanerRunCommand);
  }
  gPaletteProbes.cleanerAvailable = &CleanerAvailable;
  return true;
}();

}  // namespace
