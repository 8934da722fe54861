// The command dispatcher in file-manager windows on the headless test platform: each command
// reaches the one operation it stands for, argument instances run as their command with the
// "state" of a toggle honoured, and ids that name nothing (0, unknown numbers, instances that
// were never made, user commands without an entry) leave the window as it was.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/windows.h"
#include "commands/command_args.h"
#include "commands/commands.h"
#include "file_list/path_names.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "transfer/clipboard_history.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/tabs.h"
#include "window/ui_style.h"

namespace {

struct CommandsRunTest : SettingsTest {
  vorn::App* app = nullptr;

  void SetUp() override {
    SettingsTest::SetUp();
    FavoritesInit();  // loads the settings the font commands store into
    app = vorn::TestAppNew();
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    EXPECT_TRUE(gFmViews.empty());
    ClipboardHistoryFree();
    CmdResetForTest();  // the instances made here
    SettingsTest::TearDown();
  }

  // A view as start-up makes one: entity, InitView, OpenViewWindow.
  AppView* Open() {
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    AppView* view = vorn::EntityGet(app, e);
    InitView(view);
    EXPECT_NE(OpenViewWindow(app, e.id, 800, 600), nullptr);
    return view;
  }
  void Run(AppView* view, CmdId id) {
    vorn::Ctx ctx{app, AppWindowForView(view), nullptr, view->entity, 0};
    CmdRun(view, &ctx, id);
  }

  // What the commands of these tests change, as one line to compare; the test's folder reads "~".
  std::string State(AppView* view) {
    int open = 0;
    for (AppView* v : gFmViews) open += AppFmViewAlive(v) ? 1 : 0;
    std::string s = "font=" + std::to_string(UiFont()) + " windows=" + std::to_string(open);
    if (!AppFmViewAlive(view)) return s + " closed";
    std::string at = Std(AppLocationTokenTemp(&view->list));
    if (at.compare(0, real.size(), real) == 0) at = "~" + at.substr(real.size());
    s += " at=" + at;
    s += std::string(" spy=") + (view->activitySpyShown ? "1" : "0");
    s += std::string(" status=") + (view->statusBarShown ? "1" : "0");
    vorn::Window* w = AppWindowForView(view);
    const vorn::InputState& filter = view->filterInput;
    if (w && w->focusedInput == &filter) {
      s += " filter-focused=" + std::to_string(filter.selection.start) + ".." + std::to_string(filter.selection.end);
    }
    if (view->transfers.len > 0) s += " transfers=" + std::to_string(view->transfers.len);
    if (const AppNotification* n = AppNewestNotification(view)) {
      s += std::string(" note=") + (n->type == vorn::component::NotificationError ? "error:" : "") + Std(n->message);
    }
    return s;
  }
  // Marks the row of the name, and only it.
  static void Select(AppView* view, const char* name) {
    for (int i = 0; i < view->list.count; i++) {
      FileRowSetSelected(view->list.rows[i], Std(view->list.rows[i]->name) == name);
    }
  }
  void Go(AppView* view, const std::string& sub) { ASSERT_TRUE(AppGoPath(view, S(real + sub))); }
};

TEST_F(CommandsRunTest, EachCommandReachesItsOperation) {
  ASSERT_EQ(mkdir((real + "/a").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((real + "/a/b").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((real + "/renamed").c_str(), 0700), 0);
  WriteAll(real + "/tool.exe", "not an executable");
  struct Case {
    CmdId id;
    std::function<void(AppView*)> before;  // brings the window into the state the case starts from
    const char* after;                     // the window's state after the command
    bool prefix = false;                   // after is what the state begins with
  } cases[] = {
      {kCmdUiFontSizeIncrease, nullptr, "font=14 windows=1 at=~ spy=0 status=1"},
      {kCmdUiFontSizeDecrease, nullptr, "font=12 windows=1 at=~ spy=0 status=1"},
      {kCmdUiFontSizeReset, [](AppView*) { SettingsSetUiFontSize(16); }, "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdNewWindow, nullptr, "font=13 windows=2 at=~ spy=0 status=1"},
      {kCmdCloseWindow, nullptr, "font=13 windows=0 closed"},
      {kCmdToggleActivitySpy, nullptr, "font=13 windows=1 at=~ spy=1 status=1"},
      {kCmdToggleActivitySpy, [](AppView* v) { v->activitySpyShown = true; }, "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdToggleStatusBar, nullptr, "font=13 windows=1 at=~ spy=0 status=0"},
      {kCmdToggleStatusBar, [](AppView* v) { v->statusBarShown = false; }, "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdFocusFilter, [](AppView* v) { vorn::InputSetValue(&v->filterInput, S("*.txt")); },
       "font=13 windows=1 at=~ spy=0 status=1 filter-focused=0..5"},
      {kCmdGoBack, [this](AppView* v) { Go(v, "/a"); }, "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdGoForward,
       [this](AppView* v) {
         Go(v, "/a");
         AppGoBack(v);
       },
       "font=13 windows=1 at=~/a spy=0 status=1"},
      {kCmdGoUp, [this](AppView* v) { Go(v, "/a/b"); }, "font=13 windows=1 at=~/a spy=0 status=1"},
      // A folder another program removed keeps its rows on a refresh, and going up into a
      // removed parent stays where it is: both say why.
      {kCmdRefresh, nullptr, "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdRefresh,
       [this](AppView* v) {
         ASSERT_EQ(mkdir((real + "/gone").c_str(), 0700), 0);
         Go(v, "/gone");
         ASSERT_EQ(rmdir((real + "/gone").c_str()), 0);
       },
       "font=13 windows=1 at=~/gone spy=0 status=1 note=error:No such file or directory", true},
      {kCmdGoUp,
       [this](AppView* v) {
         ASSERT_EQ(mkdir((real + "/gone").c_str(), 0700), 0);
         ASSERT_EQ(mkdir((real + "/gone/in").c_str(), 0700), 0);
         Go(v, "/gone/in");
         ASSERT_EQ(rmdir((real + "/gone/in").c_str()), 0);
         ASSERT_EQ(rmdir((real + "/gone").c_str()), 0);
       },
       "font=13 windows=1 at=~/gone/in spy=0 status=1 note=error:No such file or directory", true},
      {kCmdGoHome, nullptr, "font=13 windows=1 at=::home spy=0 status=1"},
      {kCmdClipboardHistory, [](AppView*) { ASSERT_TRUE(ClipboardHistoryInit()); },
       "font=13 windows=1 at=::clipboard-history spy=0 status=1"},
      // The undo runs as a transfer that may finish during a later case, so it renames a folder
      // of its own: renaming "a" away would leave the cases that open "a" nothing to open.
      {kCmdUndoMultiRename,
       [this](AppView* v) {
         StrSetOwned(&v->renameUndoFolder, S(real));
         v->renameUndoPaths.Append(base::StrDup(S(real + "/renamed")));
         v->renameUndoNames.Append(base::StrDup(S("c")));
       },
       "font=13 windows=1 at=~ spy=0 status=1 transfers=1"},
      {kCmdUndoMultiRename, nullptr, "font=13 windows=1 at=~ spy=0 status=1"},  // nothing to undo
      // The context menu's Open and Browse: a folder opens as Enter opens it; an executable's
      // pages that cannot be read are reported with the file's name.
      {kCmdMenuOpen, [](AppView* v) { Select(v, "a"); }, "font=13 windows=1 at=~/a spy=0 status=1"},
      {kCmdMenuBrowse, [](AppView* v) { Select(v, "a"); }, "font=13 windows=1 at=~/a spy=0 status=1"},
      {kCmdMenuBrowse, [](AppView* v) { Select(v, "tool.exe"); },
       "font=13 windows=1 at=~ spy=0 status=1 note=error:tool.exe: ", true},
      // Tabs and panes: a new tab or pane starts at home with its filter field focused; closing
      // the window's last tab closes the window, another tab brings back the one before it.
      {kCmdNewTab, nullptr, "font=13 windows=1 at=::home spy=0 status=1 filter-focused=0..0"},
      {kCmdSplitPaneRight, nullptr, "font=13 windows=1 at=::home spy=0 status=1 filter-focused=0..0"},
      {kCmdCloseTab, nullptr, "font=13 windows=0 closed"},
      {kCmdCloseTab,
       [](AppView* v) {
         AppNewTab(v, nullptr);
         AppGoHome(v);
       },
       "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdFocusNextPane,
       [](AppView* v) {
         AppSplitDock(v, nullptr, vorn::DockDropRight);
         AppGoHome(v);
       },
       "font=13 windows=1 at=~ spy=0 status=1"},
      {kCmdFocusPreviousPane,
       [](AppView* v) {
         AppSplitDock(v, nullptr, vorn::DockDropRight);
         AppGoHome(v);
       },
       "font=13 windows=1 at=~ spy=0 status=1"},
  };
  for (const Case& c : cases) {
    SettingsSetUiFontSize(13);
    AppView* view = Open();
    Go(view, "");
    if (c.before) c.before(view);
    Run(view, c.id);
    std::string state = State(view);
    EXPECT_EQ(c.prefix ? state.substr(0, strlen(c.after)) : state, c.after) << "command " << c.id;
    std::vector<AppView*> views = gFmViews;  // closing may change the registry
    for (AppView* v : views) {
      if (AppFmViewAlive(v)) vorn::AppClose(AppWindowForView(v));
    }
  }
}

TEST_F(CommandsRunTest, IdsThatNameNothingLeaveTheWindowAsItWas) {
  AppView* view = Open();
  vorn::InputSetValue(&view->filterInput, S("abc"));
  std::string before = State(view);
  CmdId unused = CmdFromDefinition(S("toggle-status-bar off")) + 1000;  // past every instance made
  // No command, numbers no command has, a package operation, a recycle-bin and a registry entry of
  // the context menu, a user command without an entry, an S3 preset and an unused instance id.
  for (CmdId id : {0, -1, 54, 91, 105, 110, 999, 19999, 20099, 20126, 20189, 29999, unused}) {
    Run(view, id);
    EXPECT_EQ(State(view), before) << "command " << id;
  }
  CmdRun(nullptr, nullptr, kCmdToggleStatusBar);
  CmdRun(view, nullptr, kCmdToggleStatusBar);
  EXPECT_EQ(State(view), before) << "no view or no context: nothing runs";
  vorn::AppClose(AppWindowForView(view));
}

// The features' commands reach the dispatcher only through the operations they register: each
// must be there (a feature whose registrar is lost leaves its command dead), a place's own
// operation wins in its lists, and a second claim on a command is refused.
void CmdRunTestOperation(AppView*, vorn::Ctx*, CmdId) {}

TEST(CommandOperations, FeaturesRegisterTheirCommandsAndAPlaceItsOwn) {
  for (CmdId id :
       {kCmdViewFile,         kCmdEditFile,         kCmdViewAsHex,     kCmdUndoMultiRename,   kCmdMenuOpen,
        kCmdMenuBrowse,       kCmdOpenTerminal,     kCmdScreenshot,    kCmdVerifyChecksums,   kCmdCheckForUpdates,
        kCmdCopyToOtherPane,  kCmdMoveToOtherPane,  kCmdCreateArchive, kCmdCreateChecksums,   kCmdNewFile,
        kCmdNewDirectory,     kCmdRename,           kCmdAbout,         kCmdToggleQuickAccess, kCmdAddS3,
        kCmdAddOnlineStorage, kCmdToggleActivityLog}) {
    EXPECT_NE(CmdOperationFor(id, 0), nullptr) << "command " << id;
  }
  EXPECT_NE(CmdOperationFor(kCmdScreenshotsDirectory, 0), nullptr) << "no folder here: it says why";
  CmdOperation edit = CmdOperationFor(kCmdEditFile, 0);
  EXPECT_NE(CmdOperationFor(kCmdEditFile, kPlaceKindRegistry), edit) << "the registry edits its own values";
  EXPECT_EQ(CmdOperationFor(kCmdViewFile, kPlaceKindRegistry), CmdOperationFor(kCmdViewFile, 0));
  EXPECT_EQ(CmdOperationFor(kCmdRefresh, 0), nullptr) << "the window's own commands are not registered";

  constexpr int kTestKind = 99;  // no list has this kind, so no other test meets the row
  EXPECT_FALSE(CmdRegisterOperation(kCmdViewFile, 0, &CmdRunTestOperation)) << "taken";
  EXPECT_FALSE(CmdRegisterOperation(0, kTestKind, &CmdRunTestOperation)) << "no command";
  EXPECT_FALSE(CmdRegisterOperation(kCmdSystemMenu, kTestKind, nullptr)) << "no operation";
  EXPECT_TRUE(CmdRegisterOperation(kCmdSystemMenu, kTestKind, &CmdRunTestOperation));
  EXPECT_FALSE(CmdRegisterOperation(kCmdSystemMenu, kTestKind, &CmdRunTestOperation)) << "taken";
  EXPECT_EQ(CmdOperationFor(kCmdSystemMenu, kTestKind), &CmdRunTestOperation);
  EXPECT_EQ(CmdOperationFor(kCmdSystemMenu, 0), nullptr) << "a kind's own operation serves only its lists";
  EXPECT_FALSE(CmdRegisterTabFirst(nullptr));
}

TEST_F(CommandsRunTest, AStateArgumentActsOnceAndAPlainToggleFlips) {
  AppView* view = Open();
  CmdId on = CmdFromDefinition(S("toggle-status-bar state=on"));
  CmdId off = CmdFromDefinition(S("toggle-status-bar off"));
  CmdId spyOn = CmdFromDefinition(S("toggle-activity-spy state"));
  ASSERT_GE(on, 30000);
  ASSERT_GE(off, 30000);
  ASSERT_GE(spyOn, 30000);

  struct Step {
    CmdId id;
    bool status, spy;
  } steps[] = {
      {on, true, false},                     // already shown: nothing happens
      {off, false, false},                   // hides it
      {off, false, false},                   // already hidden: stays hidden
      {on, true, false},                     // shows it once
      {on, true, false},                     // and keeps it shown
      {kCmdToggleStatusBar, false, false},   // the plain command flips
      {kCmdToggleStatusBar, true, false},    // and flips back
      {spyOn, true, true},                   // a bare "state" means on
      {spyOn, true, true},                   //
      {kCmdToggleActivitySpy, true, false},  //
  };
  for (const Step& s : steps) {
    Run(view, s.id);
    EXPECT_EQ(view->statusBarShown, s.status) << "command " << s.id;
    EXPECT_EQ(view->activitySpyShown, s.spy) << "command " << s.id;
  }
  vorn::AppClose(AppWindowForView(view));
}

}  // namespace

namespace {

// Tab as the window gets it: through the kit's key pipeline, element listeners first, then the
// window's own key handler.
void PressTab(vorn::Window* w, bool shift = false) {
  vorn::WindowKeyDown(w, 9, shift, false, false, false, false, 0);
  vorn::WindowKeyUp(w, 9, shift, false, false, false, false);
  vorn::HeadlessFrame f(w, 800, 600);
}

}  // namespace

// After a split the new pane's filter field has the keyboard; Tab hands it to the list, and every
// further Tab moves to the next pane, once per press, Shift+Tab back.
TEST_F(CommandsRunTest, TabThroughTheWindowStepsAcrossSplitPanesOncePerPress) {
  AppView* view = Open();
  vorn::Window* w = AppWindowForView(view);
  ASSERT_NE(w, nullptr);
  { vorn::HeadlessFrame f(w, 800, 600); }
  Run(view, kCmdSplitPaneRight);
  { vorn::HeadlessFrame f(w, 800, 600); }
  ASSERT_TRUE(AppDockIsSplit(view));
  int right = view->dockFocused;
  PressTab(w);
  EXPECT_EQ(view->dockFocused, right) << "the first Tab only leaves the filter field";
  EXPECT_EQ(w->focusedInput, nullptr);
  PressTab(w);
  int left = view->dockFocused;
  EXPECT_NE(left, right) << "Tab moves to the other pane";
  PressTab(w);
  EXPECT_EQ(view->dockFocused, right) << "one step per press";
  PressTab(w, true);
  EXPECT_EQ(view->dockFocused, left) << "Shift+Tab steps back";
  vorn::AppClose(w);
}
