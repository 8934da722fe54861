// The PE place in a headless window: the feature timer is wanted while a shown General page waits
// for its hashes and the page shows the values once the job ended, without any input; the copy
// command puts the selected rows' cells on the clipboard (tabs between cells, CR LF between rows)
// and copies nothing when only heading rows are selected; the preview says "Select a row" on a
// heading; Enter browses a DLL or a driver but has the system open an executable (any case).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/commands.h"
#include "dock_window.h"
#include "file_list/file_list.h"
#include "headless_frame.h"
#include "pe_fixture.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_parse.h"
#include "places/pe/pe_view.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/runtime/clipboard.h"
#include "window/app_view.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/window_hooks.h"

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

std::vector<std::string> gOpenedWithTheSystem;
bool CaptureOpenPath(base::Str path) {
  gOpenedWithTheSystem.push_back(Std(path));
  return true;
}
// The window's open-with-the-system hook captured for a scope.
struct CapturedOpenPath {
  bool (*saved)(base::Str) = gWindowHooks.fileOps.openPath;
  CapturedOpenPath() { gWindowHooks.fileOps.openPath = &CaptureOpenPath; }
  ~CapturedOpenPath() { gWindowHooks.fileOps.openPath = saved; }
};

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

// Enter on a file row of a folder: a DLL and a driver show their page list; an executable, a
// screen saver or a control panel item, whatever the case of its extension, is opened by the
// system (the window's open hook, captured here) and the folder stays shown.
TEST_F(PePlaceTest, EnterBrowsesADriverButTheSystemOpensAnExe) {
  struct Case {
    const char* name;
    bool browsed;
  };
  const Case cases[] = {{"APP.EXE", false},   {"tool.exe", false},  {"Saver.SCR", false},
                        {"panel.cpl", false}, {"driver.sys", true}, {"LIB.DLL", true}};
  for (const Case& c : cases) ASSERT_TRUE(pe_fixture::Make(true).Write(files / c.name)) << c.name;
  CapturedOpenPath captured;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gOpenedWithTheSystem.clear();
    ASSERT_TRUE(AppGoPath(view, S(files.path)));
    int row = RowNamed(c.name);
    ASSERT_GE(row, 0);
    FocusRow(view, row, true, true);
    vorn::KeyEvent enter;
    enter.key = 13;
    enter.down = true;
    vorn::Ctx ctx{app, window, nullptr, viewId, 0};
    FileListOnKey(view, &ctx, &enter);
    if (c.browsed) {
      EXPECT_EQ(view->list.placeKind, 12);
      EXPECT_EQ(Std(view->list.dir), "pe://" + (files / c.name));
      EXPECT_TRUE(gOpenedWithTheSystem.empty());
    } else {
      EXPECT_EQ(gOpenedWithTheSystem, std::vector<std::string>{files / c.name});
      EXPECT_EQ(view->list.placeKind, 0);
      EXPECT_EQ(Std(view->list.dir), files.path) << "the folder stays";
    }
  }
}

// Dark text pixels in the list's area (below the bars, above the bottom area) of a frame.
int InkRows(const vorn::HeadlessFrame& f, int fromY, int toY) {
  int rows = 0;
  for (int y = fromY; y < toY; y++) {
    bool ink = false;
    for (int x = 10; x < 300 && !ink; x++) {
      const u8* p = f.At(x, y);
      ink = p[0] < 90 && p[1] < 90 && p[2] < 90;
    }
    rows += ink ? 1 : 0;
  }
  return rows;
}

// The page list, the Imports page and General while its hashes run, kept as PNGs in
// "pe_place_png": each draws its rows, and General draws again, differently, once the job ended.
TEST_F(PePlaceTest, PagesDrawnAsPngs) {
  ASSERT_TRUE(Go("pe://" + dll));
  Draw();
  vorn::HeadlessFrame pages(window, 800, 600);
  EXPECT_TRUE(pages.WritePng("pe_place_png", "page_list.png"));
  EXPECT_GT(InkRows(pages, 100, 400), 14 * 6) << "fourteen page rows";
  ASSERT_TRUE(Go("pe://" + dll + "!/Imports"));
  Draw();
  vorn::HeadlessFrame imports(window, 800, 600);
  EXPECT_TRUE(imports.WritePng("pe_place_png", "imports.png"));
  int importInk = InkRows(imports, 100, 400);
  EXPECT_GT(importInk, 3 * 6) << "three import rows";
  EXPECT_LT(importInk, InkRows(pages, 100, 400));
  ASSERT_TRUE(Go("pe://" + dll + "!/General"));
  Draw();
  vorn::HeadlessFrame hashing(window, 800, 600);
  EXPECT_TRUE(hashing.WritePng("pe_place_png", "general_hashing.png"));
  PlaceRunHeld();
  vorn::Ctx ctx{app, window, nullptr, viewId, 0};
  PeOnTick(view, &ctx, nullptr);
  Draw();
  vorn::HeadlessFrame done(window, 800, 600);
  EXPECT_TRUE(done.WritePng("pe_place_png", "general_done.png"));
  bool differs = false;
  for (int y = 100; y < 500 && !differs; y++)
    for (int x = 0; x < 800 && !differs; x++) differs = memcmp(hashing.At(x, y), done.At(x, y), 4) != 0;
  EXPECT_TRUE(differs) << "the values replace \"computing...\"";
}

}  // namespace
