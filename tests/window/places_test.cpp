// The places table: each place id from 1 to 14 names exactly one row, the commands and
// command-line switches find their rows, and lists turn into tokens, titles and counts. Location
// tokens load through the table by their exact bytes; anything else is a folder path.
#include "window/places.h"

#include <sys/stat.h>

#include <memory>
#include <set>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "settings_test_util.h"
#include "tools/screenshot_posix.h"
#include "window/app_view.h"
#include "window/feature_timers.h"

namespace {

TEST(PlacesTest, EveryPlaceIdHasOneRow) {
  std::set<const PlaceDef*> rows;
  for (int id = 1; id <= 14; id++) {
    const PlaceDef* p = PlaceFromId(id);
    ASSERT_TRUE(p) << id;
    EXPECT_EQ((int)p->place, id);
    int same = 0;
    for (const PlaceDef& q : kPlaces) same += (int)q.place == id;
    EXPECT_EQ(same, 1) << id;
    rows.insert(p);
  }
  EXPECT_EQ(rows.size(), 14u);
  for (int id : {-1, 0, 15}) EXPECT_EQ(PlaceFromId(id), nullptr) << id;
}

TEST(PlacesTest, HeadersMatchTheirCounts) {
  for (const PlaceDef& p : kPlaces) {
    EXPECT_EQ(p.header == nullptr, p.header_count == 0) << p.title;
    for (int i = 0; i < p.header_count; i++) EXPECT_GT(p.header[i].title.len, 0) << p.title << " " << i;
    // The first column of a place header is the flexible one.
    if (p.header) {
      EXPECT_EQ(p.header[0].width, 0.0f) << p.title;
    }
  }
  EXPECT_EQ(Std(kRecycleHeader[1].title), "Original location");
  EXPECT_EQ(kInstalledHeader[2].click_id, 19u);
  EXPECT_EQ(kTailscaleHeader[4].width, 70.0f);
}

TEST(PlacesTest, CommandsFindTheirPlaces) {
  const CmdId shown[] = {36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 62, 82};
  std::set<const PlaceDef*> rows;
  for (CmdId id : shown) {
    const PlaceDef* p = PlaceByCommand(id);
    ASSERT_TRUE(p) << id;
    EXPECT_EQ(p->cmd, id);
    EXPECT_TRUE(AppIsPlaceCmd(id)) << id;
    rows.insert(p);
  }
  EXPECT_EQ(rows.size(), 15u);
  for (CmdId id : {0, 11, 32, 49, 83, -1}) {
    EXPECT_EQ(PlaceByCommand(id), nullptr) << id;
    EXPECT_FALSE(AppIsPlaceCmd(id)) << id;
  }
  EXPECT_EQ(AppPlaceCmd(2), 82) << "screenshots";
  EXPECT_EQ(AppPlaceCmd(6), 62) << "recycle bin";
  for (int place : {0, 15, -3}) EXPECT_EQ(AppPlaceCmd(place), 0) << place;
  for (int place = 1; place <= 14; place++) EXPECT_EQ(PlaceByCommand(AppPlaceCmd(place))->place, (u32)place);
}

// The features above the list model fill their rows when the program starts: a row whose
// registrar is lost would list or show nothing. Each row takes one registration.
bool PlacesTestShow(AppView*) { return false; }

TEST(PlacesTest, FeaturesRegisterTheirRowsOnce) {
  struct Case {
    CmdId cmd;
    int kind;
    bool load, show, loadPath;
  } cases[] = {
      {kCmdGoHome, kPlaceKindNone, true, true, false},
      {kCmdScreenshotsDirectory, kPlaceKindNone, false, true, false},
      {kCmdClipboardHistory, kPlaceKindNone, true, true, false},
      {kCmdShowInstalledPrograms, kPlaceKindInstalled, true, true, false},
      {kCmdShowStartupPrograms, kPlaceKindStartup, true, true, false},
      {kCmdShowRegistry, kPlaceKindRegistry, true, true, true},
      {kCmdShowPath, kPlaceKindPath, true, true, false},
      {kCmdGoToRecycleBin, kPlaceKindRecycleBin, true, true, false},
      {kCmdShowTailscaleDevices, kPlaceKindTailscale, true, true, false},
      {0, kPlaceKindPe, false, false, true},
  };
  for (const Case& c : cases) {
    const PlaceDef* p = nullptr;
    for (const PlaceDef& q : kPlaces) {
      if (q.cmd == c.cmd && (int)q.list_kind == c.kind) p = &q;
    }
    ASSERT_TRUE(p) << c.cmd;
    const PlaceOps& ops = PlaceOpsOf(*p);
    EXPECT_EQ(p->load != nullptr || ops.load != nullptr, c.load) << p->title;
    EXPECT_EQ(ops.show != nullptr, c.show) << p->title;
    EXPECT_EQ(ops.loadPath != nullptr, c.loadPath) << p->title;
    EXPECT_FALSE(PlaceRegisterOps(PlaceOps{c.cmd, (u32)c.kind, nullptr, &PlacesTestShow})) << "taken: " << p->title;
  }
  const PlaceDef* pe = PlaceFromListKind(kPlaceKindPe);
  EXPECT_TRUE(PlaceOpsOf(*pe).titleTemp && PlaceOpsOf(*pe).rowMatches);
  EXPECT_TRUE(PlaceOpsOf(*PlaceFromListKind(kPlaceKindRegistry)).filterChanged) << "the registry search follows";
  EXPECT_FALSE(PlaceRegisterOps(PlaceOps{kCmdGoHome, kPlaceKindPe, nullptr, &PlacesTestShow})) << "no such row";
  EXPECT_FALSE(PlaceRegisterOps(PlaceOps{kCmdRefresh, kPlaceKindNone, nullptr, &PlacesTestShow})) << "no such row";
}

TEST(PlacesTest, SwitchesNameTheirPlaces) {
  struct Case {
    const char* arg;
    CmdId cmd;
  };
  const Case cases[] = {
      {"--Registry", 41},
      {"--path", 38},
      {"-reg", 0},
      {"-", 0},
      {"", 0},
      {"--", 0},
      {"---path", 0},
      {"path", 0},
      {"-HOME", 36},
      {"--clean-pc", 48},
      {"--pathx", 0},
      {"--pe", 0},
      {"--screenshots", 0},
      {"-clipboard-history", 37},
      {"--recycle-bin", 62},
      {"-Tailscale", 43},
      {"--::path", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(AppPlaceCmdForArg(S(c.arg)), c.cmd) << c.arg;
}

// A list record that borrows its location; nothing of it is freed.
FileList ListOf(const char* dir, int kind, bool synthetic, bool clipboard, int count = 0) {
  FileList list{};
  list.dir = base::Str(dir);
  list.placeKind = kind;
  list.isInfo = synthetic;
  list.isSpecial = clipboard;
  list.count = count;
  return list;
}

TEST(PlacesTest, TokensTitlesAndCounts) {
  struct Case {
    FileList list;
    const char* token;
    const char* title;
    const char* count;
  };
  const Case cases[] = {
      {ListOf("/home/u/Docs", 0, false, false, 3), "/home/u/Docs", "Docs", ""},
      {ListOf("/", 0, false, false), "/", "/", ""},
      {ListOf("C:\\", 0, false, false), "C:\\", "C:", ""},
      {ListOf("", 0, true, false, 5), "::home", "Home", ""},
      {ListOf("Search", 0, true, false), "::home", "Home", ""},
      {ListOf("", 0, false, false), "::home", "Home", ""},
      {ListOf("Clipboard History", 0, true, true, 1), "::clipboard-history", "Clipboard History", "1 clipboard entry"},
      {ListOf("Clipboard History", 0, true, true, 2), "::clipboard-history", "Clipboard History",
       "2 clipboard entries"},
      {ListOf("Environment", 5, true, false, 1234), "::environment", "Environment", "1,234 variables"},
      {ListOf("Environment", 5, true, false, 1), "::environment", "Environment", "1 variable"},
      {ListOf("Processes", 9, true, false, 7), "::processes", "Processes", ""},
      {ListOf("Clean PC", 13, true, false, 0), "::clean-pc", "Clean PC", ""},
      {ListOf("reg://HKEY_CURRENT_USER\\Software", 7, true, false, 0), "reg://HKEY_CURRENT_USER\\Software", "Software",
       "0 items"},
      {ListOf("reg://", 7, true, false, 1), "reg://", "Registry", "1 item"},
      {ListOf("pe:///tmp/x.dll", 12, true, false, 2), "pe:///tmp/x.dll", "x.dll", "2 rows"},
      {ListOf("PE:///tmp/x.dll!/exports", 12, true, false, 1), "PE:///tmp/x.dll!/exports", "x.dll: Exports", "1 row"},
      {ListOf("x", 14, true, false, 1), "::home", "Home", ""},
  };
  for (const Case& c : cases) {
    TempArenaScope scope;
    EXPECT_EQ(Text(AppLocationTokenTemp(&c.list)), c.token) << c.token;
    EXPECT_EQ(Text(AppLocationTitleTemp(&c.list)), c.title) << c.token;
    EXPECT_EQ(Text(AppLocationCountTemp(&c.list)), c.count) << c.token;
  }
  EXPECT_EQ(Text(AppLocationTokenTemp(nullptr)), "::home");
  EXPECT_EQ(Text(AppLocationTitleTemp(nullptr)), "Home");
  EXPECT_EQ(Text(AppLocationCountTemp(nullptr)), "");
}

struct PlacesHomeTest : SettingsTest {};

TEST_F(PlacesHomeTest, HomeTokenLoadsTheHomeView) {
  const PlaceDef* home = nullptr;
  for (const PlaceDef& p : kPlaces)
    if (p.token && std::string(p.token) == "::home") home = &p;
  ASSERT_TRUE(home && home->load);
  FileList list{};
  ASSERT_TRUE(home->load(&list));
  EXPECT_TRUE(list.isInfo);
  ASSERT_GE(list.count, 2);
  EXPECT_EQ(Std(list.rows[1]->name), "/");
  FileListFree(&list);
}

struct LocationTokenTest : SettingsTest {
  FileList list{};
  void TearDown() override {
    FileListFree(&list);
    SettingsTest::TearDown();
  }
};

TEST_F(LocationTokenTest, TokensLoadByExactBytesAndFallBackToFolders) {
  std::string folder = root + "/home/Docs";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteAll(folder + "/a.txt", "a");
  struct Case {
    std::string token;
    bool loads;
    bool homeView;
  };
  const Case cases[] = {
      {"", true, true},                           // empty means the home view
      {"::home", true, true},                     //
      {"::HOME", false, false},                   // no place matches other case: a folder that is not there
      {"::processes", true, true},                // a place drawing its own rows: an info list of none
      {"::installed-programs", true, true},       // another system's place: an empty list saying so
      {"::path", true, true},                     // the folders of PATH
      {"::recycle-bin", true, true},              // the desktop trash, here the test's own
      {"pe://", false, false},                    // the PE place's bare token has no loader
      {"pe:///bin/true", false, false},           // PE paths cannot be browsed yet
      {"reg://HKEY_CURRENT_USER", false, false},  // no registry here
      {folder, true, false},
      {folder + "/missing", false, false},
  };
  for (const Case& c : cases) {
    FileListFree(&list);
    EXPECT_EQ(AppLoadLocationToken(&list, S(c.token)), c.loads) << c.token;
    if (!c.loads) continue;
    EXPECT_EQ(list.isInfo != 0, c.homeView) << c.token;
    if (!c.homeView) {
      EXPECT_EQ(Std(list.rows[list.count - 1]->name), "a.txt") << c.token;
    }
  }
  EXPECT_FALSE(AppLoadLocationToken(nullptr, S("::home")));
}

TEST_F(LocationTokenTest, FailedLoadKeepsTheRows) {
  ASSERT_TRUE(AppLoadLocationToken(&list, S("::home")));
  int rows = list.count;
  ASSERT_GT(rows, 0);
  EXPECT_FALSE(AppLoadLocationToken(&list, S("pe://")));
  EXPECT_FALSE(AppLoadLocationToken(&list, S(root + "/nowhere")));
  EXPECT_EQ(list.count, rows);
  EXPECT_TRUE(list.isInfo);
}

struct ShowPlaceTest : SettingsTest {
  std::unique_ptr<AppView> view{new AppView()};
  void TearDown() override {
    view.reset();
    SettingsTest::TearDown();
  }
};

TEST_F(ShowPlaceTest, CommandsShowTheirPlaceOrNothing) {
  std::string docs = real + "/docs";
  ASSERT_EQ(mkdir(docs.c_str(), 0700), 0);
  ASSERT_TRUE(AppLoadLocationToken(&view->list, S(docs)));
  // Places without a data source here, and the screenshots place without a folder, show nothing.
  for (CmdId id : {82, 11, 0}) {
    EXPECT_FALSE(AppShowPlaceCmd(view.get(), id)) << id;
    EXPECT_EQ(Std(view->list.dir), docs) << id;
  }
  EXPECT_FALSE(AppShowPlaceCmd(nullptr, 36));
  EXPECT_TRUE(AppShowPlaceCmd(view.get(), 36)) << "go-home";
  EXPECT_TRUE(view->list.isInfo);
  EXPECT_EQ(view->historyCount, 1);
  EXPECT_EQ(view->history[0].key, 1);
  EXPECT_FALSE(AppShowPlaceCmd(view.get(), 36)) << "home is shown already";
  // The processes place draws its own rows: it shows, as one more step of the history.
  EXPECT_TRUE(AppShowPlaceCmd(view.get(), 45)) << "show-processes";
  EXPECT_EQ(view->list.placeKind, 9);
  EXPECT_EQ(Std(view->list.dir), "Processes");
  EXPECT_EQ(view->historyCount, 2);
  // PATH and the desktop trash are this machine's: both places show, each one more step.
  EXPECT_TRUE(AppShowPlaceCmd(view.get(), 38)) << "show-path";
  EXPECT_EQ(view->list.placeKind, kPlaceKindPath);
  EXPECT_TRUE(AppShowPlaceCmd(view.get(), 62)) << "go-to-recycle-bin";
  EXPECT_EQ(view->list.placeKind, kPlaceKindRecycleBin);
  EXPECT_EQ(view->historyCount, 4);
  EXPECT_FALSE(ShowScreenshots(view.get()));
  // Another system's places open as empty lists of their kind, each a step of the history, whose
  // panels say why they are empty; the registry's location is its root key path.
  struct WindowsPlace {
    CmdId id;
    int kind;
    const char* dir;
  };
  const WindowsPlace windowsPlaces[] = {
      {kCmdShowInstalledPrograms, kPlaceKindInstalled, "Installed Programs"},
      {kCmdShowStartupPrograms, kPlaceKindStartup, "Startup Programs"},
      {kCmdShowRegistry, kPlaceKindRegistry, "reg://"},
  };
  for (const WindowsPlace& p : windowsPlaces) {
    int steps = view->historyCount;
    EXPECT_TRUE(AppShowPlaceCmd(view.get(), p.id)) << p.dir;
    EXPECT_EQ(view->list.placeKind, p.kind) << p.dir;
    EXPECT_EQ(view->list.count, 0) << p.dir;
    EXPECT_EQ(Std(view->list.dir), p.dir);
    EXPECT_EQ(view->historyCount, steps + 1) << p.dir;
    const AppFeature* feature = AppFeatureForPlace(p.kind);
    EXPECT_TRUE(feature && feature->renderPanel) << p.dir << ": a panel that says why";
  }
  EXPECT_EQ(Std(AppLocationTitleTemp(&view->list)), "Registry");
  EXPECT_EQ(Std(AppLocationTokenTemp(&view->list)), "reg://") << "the root loads again";
}

}  // namespace
