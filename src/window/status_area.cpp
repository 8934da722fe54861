// The bottom area's height and the status bar's per-tab counts. The counts are a cache in the
// tab, so a frame whose list and selection did not change walks no rows; the height asks each
// strip of the bottom area, the features' strips among them, for its own.

#include "window/status_area.h"

#include "file_list/file_list.h"
#include "settings/settings.h"
#include "window/app_view.h"
#include "window/window_hooks.h"

namespace {

// Each running transfer and each notification adds a 22-point bar above the status bar.
constexpr float kStatusStripBarH = 22;

u64 gStatusRowsWalked = 0;

bool StatusRowIsParent(const FileRow* row) {
  return row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.';
}

}  // namespace

// --- Heights ---

float CpuUsageInfoH(const AppView* view) { return view && view->cpuDetails ? kCpuDetailsH : 0; }

bool TipsShown(const AppView* view) {
  return view && SettingsShowTips() && !gForScreenshots && !view->compactMode && !view->textWindow;
}

float TipsH(const AppView* view) { return TipsShown(view) ? kTipsH : 0; }

float AppStatusAreaH(AppView* view) {
  float h = CpuUsageInfoH(view) + WindowCall(gWindowHooks.chrome.activitySpyH, view) + TipsH(view) +
            WindowCall(gWindowHooks.chrome.previewH, view);
  const AppFeature* strips[kStatusFeatureStripsMax];
  int count = AppFeatureStrips(strips, kStatusFeatureStripsMax);
  for (int i = 0; i < count; i++) {
    if (strips[i]->stripH) h += strips[i]->stripH(view);
  }
  if (!view) return h + kStatusBarH;
  if (view->statusBarShown) h += kStatusBarH;
  h += kStatusStripBarH * (float)view->transfers.Size() + WindowCall(gWindowHooks.chrome.torrentRowsH);
  h += kStatusStripBarH * (float)view->notifications.size();
  return h;
}

// --- Counts ---

const AppStatusCountsCache& AppStatusCounts(AppTab* tab) {
  AppStatusCountsCache& c = tab->statusCounts;
  const FileList& list = tab->list;
  u64 gen = FileListGen();
  bool valid = c.row_count >= 0 && c.list_gen == gen && c.rows == list.rows && c.row_count == list.count;
  // A selection moved without a list change: the one selected row the cache knew was unselected.
  if (valid && c.selected == 1) {
    valid = c.last_selected >= 0 && c.last_selected < list.count && list.rows[c.last_selected]->selected;
  }
  if (valid) return c;
  c = AppStatusCountsCache{};
  for (int i = 0; i < list.count; i++) {
    const FileRow* row = list.rows[i];
    if (row->selected) {
      c.selected++;
      c.last_selected = i;
      if (!row->isDir) c.selected_bytes += row->size;
    }
    if (!FileRowIsItem(row) || StatusRowIsParent(row)) continue;
    if (row->isDir) {
      c.folders++;
    } else {
      c.files++;
      c.files_bytes += row->size;
    }
  }
  gStatusRowsWalked += (u64)(list.count > 0 ? list.count : 0);
  c.list_gen = gen;
  c.rows = list.rows;
  c.row_count = list.count;
  return c;
}

u64 AppStatusCountsRowsWalked() { return gStatusRowsWalked; }
