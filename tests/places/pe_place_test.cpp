// The PE place in a headless window: the feature timer is wanted while a shown General page waits
// for its hashes and the page shows the values once the job ended, without any input; the copy
// command puts the selected rows' cells on the clipboard (tabs between cells, CR LF between rows)
// and copies nothing when only heading rows are selected; the preview says "Select a row" on a
// heading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_view.h"
#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "pe_fixture.h"
#include "places/pe_hashes.h"
#include "places/pe_parse.h"
#include "places/pe_view.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/runtime/clipboard.h"
#include "window/file_list_pane.h"

namespace {

std::vector<base::Func0> gPlaceHeld;
bool PlaceHold(base::Func0 fn) {
  gPlaceHeld.push_back(fn);
  return true;
}
void PlaceRunHeld() {
  std::vector<base::Func0> held;
  held.swap(gPlaceHeld);
  for (const base::Func0& fn : held) fn.Call();
}

struct PePlaceTest : DockWindowTest {
  TestDir files;
  std::string dll;
  PeHashThreadStarter old = nullptr;
  void SetUp() override {
    DockWindowTest::SetUp();
    PeCacheClear();
    old = PeHashSetThreadStarter(&PlaceHold);
    dll = files / "test.dll";
    ASSERT_TRUE(pe_fixture::Make(true).Write(dll));
    OpenWindow(800, 600);
  }
  void TearDown() override {
    PlaceRunHeld();
    PeHashSetThreadStarter(old);
    PeHashJobsClear();
    PeCacheClear();
    DockWindowTest::TearDown();
  }
  bool Go(const std::string& location) {
    base::Str error;
    return AppGoPe(view, S(location), base::Str(), &error);
  }
  std::string Cell(int row, int column) {
    const base::Str* cells = PeRowForList(&view->list, row);
    return cells ? Text(cells[column]) : "<none>";
  }
  int RowNamed(const std::string& name) {
    for (int i = 0; i < view->list.count; i++)
      if (Std(view->list.rows[i]->name) == name) return i;
    return -1;
  }
  std::string Clipboard() { return Text(vorn::ClipboardGetText(base::GetTempArena(), window)); }
};

TEST_F(PePlaceTest, GeneralShowsComputingThenTheValuesWithoutInput) {
  ASSERT_TRUE(Go("pe://" + dll + "!/General"));
  int entropy = RowNamed("Image entropy");
  ASSERT_GE(entropy, 0);
  EXPECT_EQ(Cell(entropy, 1), "computing...");
  EXPECT_TRUE(PeTickWanted(view)) << "the timer runs while the hashes are computed";
  Draw();
  PlaceRunHeld();  // the job ends
  EXPECT_FALSE(PeTickWanted(view));
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  PeOnTick(view, &ctx, nullptr);  // the timer's last tick asks for the repaint
  Draw();
  EXPECT_NE(Cell(entropy, 1), "computing...");
  EXPECT_EQ(Cell(entropy, 1).find('.'), 1u);
  EXPECT_EQ(Std(view->list.dir), "pe://" + dll + "!/General");
  // Other pages never want the timer.
  ASSERT_TRUE(Go("pe://" + dll + "!/Imports"));
  EXPECT_FALSE(PeTickWanted(view));
}

TEST_F(PePlaceTest, CopyJoinsCellsWithTabsAndRowsWithCrLf) {
  ASSERT_TRUE(Go("pe://" + dll + "!/ProdID"));  // a heading, then two rows of three columns
  ASSERT_EQ(view->list.count, 3);
  for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], i == 0);
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  CmdRun(view, &ctx, kCmdPeCopy);
  EXPECT_EQ(Clipboard(), "") << "headings alone copy nothing";
  FileRowSetSelected(view->list.rows[1], true);
  FileRowSetSelected(view->list.rows[2], true);
  EXPECT_EQ(Text(PeSelectedRowsTemp(view)), "CPP files (19.0)\t30000\t5\r\nProdID 0x400\t\t1");
  CmdRun(view, &ctx, kCmdPeCopy);
  EXPECT_EQ(Clipboard(), "CPP files (19.0)\t30000\t5\r\nProdID 0x400\t\t1");
}

}  // namespace
