#pragma once
// What the rest of the window reads of the bottom area without drawing it: how tall it is, and
// the status bar's counts of a tab. The file list measures its pane against the height and its
// cells read the counts; the status bar (window/chrome/status_bar.h) draws both.

#include "vorn/base/types.h"

struct AppTab;
struct AppView;
struct AppStatusCountsCache;

// The status bar's height while it is on.
constexpr float kStatusBarH = 26;
// The CPU details strip's height while its switch is on.
constexpr float kCpuDetailsH = 31;
// The most feature strips the bottom area stacks.
constexpr int kStatusFeatureStripsMax = 8;

// The height of everything between the panes and the bottom of the window: the strips, the
// status bar while it is on, 22 per running transfer and per notification. A null view asks the
// strips with a null view and counts the bar and nothing of transfers, torrents, notifications
// or stock quotes.
float AppStatusAreaH(AppView* view);
// 31 while the CPU details switch is on, else 0 (0 for a null view).
float CpuUsageInfoH(const AppView* view);
// The tip band's height while it is shown.
constexpr float kTipsH = 22;
// The tip band shows: tips are on, the program was not started for screenshots, and the view is
// neither in compact mode nor a text window.
bool TipsShown(const AppView* view);
// kTipsH while the band is shown, else 0.
float TipsH(const AppView* view);

// The tab's counts, counted again in one pass over its rows only when the list generation, the
// row array or the row count changed, or the one selected row no longer is.
const AppStatusCountsCache& AppStatusCounts(AppTab* tab);
// The rows the count passes walked in this process; a frame that counts nothing adds nothing.
u64 AppStatusCountsRowsWalked();
