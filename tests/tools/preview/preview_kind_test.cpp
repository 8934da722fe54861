// The preview kind of a tab's list, which picks the preview panel and its setting: every list
// kind, the clipboard history before the list kind, and the tabs that preview nothing (the home
// view, compact mode).
#include "tools/preview/preview.h"

#include <gtest/gtest.h>

#include "file_list/file_list.h"
#include "transfer/view_window_fixture.h"

namespace {

using PreviewKindTest = ViewWindowTest;

TEST_F(PreviewKindTest, EachListHasItsKind) {
  EXPECT_EQ(PreviewKindOf(nullptr), 0);
  EXPECT_EQ(PreviewKindOf(view), 1) << "a folder";
  struct Case {
    int placeKind;
    int isInfo, isSpecial;
    int kind;
  } cases[] = {
      {0, 1, 0, 0},  // the home view, built rather than read
      {0, 0, 1, 3},  // the clipboard history
      {kPlaceKindInstalled, 1, 0, 2},
      {kPlaceKindStartup, 1, 0, 4},
      {kPlaceKindPath, 1, 0, 0},
      {kPlaceKindRecycleBin, 1, 0, 0},
      {kPlaceKindEnvironment, 1, 0, 0},
      {kPlaceKindTailscale, 1, 0, 9},
      {kPlaceKindRegistry, 1, 0, 5},
      {kPlaceKindStocks, 1, 0, 0},
      {kPlaceKindProcesses, 1, 0, 6},
      {kPlaceKindConnections, 1, 0, 7},
      {kPlaceKindPackages, 1, 0, 8},
      {kPlaceKindPe, 1, 0, 10},
      {kPlaceKindCleaner, 1, 0, 11},
      {kPlaceKindLast + 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.placeKind) + (c.isSpecial ? " special" : ""));
    view->list.placeKind = c.placeKind;
    view->list.isInfo = c.isInfo;
    view->list.isSpecial = c.isSpecial;
    EXPECT_EQ(PreviewKindOf(view), c.kind);
    view->compactMode = true;
    EXPECT_EQ(PreviewKindOf(view), 0) << "compact mode shows no list";
    view->compactMode = false;
  }
  view->list.placeKind = view->list.isInfo = view->list.isSpecial = 0;
}

}  // namespace
