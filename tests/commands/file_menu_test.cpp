// The file context menu over a real folder in a headless window: the items of a plain folder
// (Paste greyed until the clipboard holds files), of a folder without a trash, with no, one and
// two other panes, in places that open no menu; the placement at the window's right and bottom
// edges; the first row highlighted when opened from the keyboard; the 500-point cap of the column
// layout; an item chosen with the pointer running its command; Left closing the menu. A picture
// of the plain-folder menu is kept.

#include "commands/file_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/command_args.h"
#include "commands/commands.h"
#include "headless_frame.h"
#include "places/connections.h"
#include "settings/settings.h"
#include "transfer/view_window_fixture.h"
#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/tabs.h"

namespace {

namespace vc = vorn::component;

// Checks the file menu at two levels. Built fills a menu object directly and Describe turns it
// into strings, so that whole menus, with order and separators, can be compared; other tests open
// the menu with AppShowFileMenu, let the window settle and look at the drawn rows. Shortcuts in
// the expected texts are looked up through L and not written out, so they follow the current
// bindings. FileMenuPlacesTest builds on this for special places: ShowPlace fills the list and
// gAnswers supplies what the menu asks about the selection, so both must be set before the menu is
// built.
class FileMenuTest : public ViewWindowTest {
 protected:
  // The items as "label", "label [shortcut]", "label (off)", "label (on)" for a checked item and
  // "-" for a separator; submenus as "label >".
  static std::vector<std::string> Describe(vc::PopupMenu* menu) {
    std::vector<std::string> out;
    // The suffixes come in a fixed order: submenu, shortcut, off, on. Expected strings must keep
    // to it, as in "More info [Space] (on)".
    for (const vc::MenuItem& it : menu->items) {
      if (it.kind == vc::PopupMenuItem::Separator) {
        out.push_back("-");
        continue;
      }
      std::string s = Std(it.label);
      if (it.submenu) s += " >";
      if (it.shortcut.len > 0) s += " [" + Std(it.shortcut) + "]";
      if (it.disabled) s += " (off)";
      if (it.checked) s += " (on)";
      out.push_back(s);
    }
    return out;
  }
  // The items by list kind alone.
  std::vector<std::string> MenuItems() { return Describe(Built(false)); }
  // The whole menu the window shows, with the preview items and "Upgrades first".
  std::vector<std::string> WholeMenu() { return Describe(Built(true)); }
  vc::PopupMenu* Built(bool whole) {
    vorn::Ctx top{app, window, arena, view->entity, 0};
    // Built under an id of its own, apart from the "file-menu" that the window opens, so
    // inspecting items doesn't touch the open menu's state.
    vc::PopupMenu* menu = vc::PopupMenu::New(&top, S("file-menu-test"));
    if (whole) {
      BuildFileMenu(menu, view, &top);
    } else {
      BuildFileMenuItems(menu, view, &top);
    }
    return menu;
  }
  vorn::PopupMenuState* State() {
    vorn::Ctx top{app, window, arena, view->entity, 0};
    // Finds the state by the id "file-menu"; a menu made by Built has another id and is not found
    // here.
    return vorn::PopupMenuOf(app, vc::PopupMenuStateFor(&top, S("file-menu")).id);
  }
  // The drawn rows of the open menu, by their accessible labels.
  vorn::El* Row(vorn::El* el, const std::string& label, int depth = 0) {
    // Searches depth first and returns the first match, or null when no such row is drawn. The
    // depth limit ends the search in a tree that is deeper than expected.
    if (!el || depth > 200) return nullptr;
    // The whole accessible label must match, and it holds no shortcut: "Paste", not "Paste
    // [Ctrl+V]".
    if (el->role == vorn::RoleMenuItem && Std(el->Aria().ariaLabel) == label) return el;
    for (vorn::El* c = el->firstChild; c; c = c->next) {
      if (vorn::El* found = Row(c, label, depth + 1)) return found;
    }
    return nullptr;
  }
  std::string Kbd(CmdId id) { return Text(CmdShortcutTemp(id)); }
  // How an item of the command reads in MenuItems: with its binding when it has one.
  std::string L(const std::string& label, CmdId id) {
    // With a binding of Ctrl+Shift+C, "Copy as path" becomes "Copy as path [Ctrl+Shift+C]";
    // without one the label stays bare, with no empty brackets.
    std::string k = Kbd(id);
    return k.empty() ? label : label + " [" + k + "]";
  }
};

using Items = std::vector<std::string>;

TEST_F(FileMenuTest, APlainFolderWithNothingSelected) {
  Select({});
  Items expected = {L("New file", kCmdNewFile),
                    L("New directory", kCmdNewDirectory),
                    L("Open terminal here", kCmdOpenTerminal),
                    "-",
                    L("Copy as path", kCmdCopyAsPath),
                    "-",
                    L("Add to favorites", kCmdToggleFavorite),
                    "-",
                    L("Paste", kCmdPasteFiles) + " (off)",
                    "-",
                    L("Refresh", kCmdRefresh)};
  EXPECT_EQ(MenuItems(), expected);
  ASSERT_TRUE(vorn::ClipboardSetPaths(window, S(work + "/a.txt"), false));
  Items items = MenuItems();
  // Index 8 is Paste, counted in the list above with its separators. Adding an item before it
  // means changing this number too.
  EXPECT_EQ(items[8].find("(off)"), std::string::npos) << "files on the clipboard enable Paste";
}

TEST_F(FileMenuTest, SelectedFilesInAFolderWithAndWithoutATrash) {
  Select({"a.txt", "b.txt"});
  Items local = MenuItems();
  // Compares whole strings, so a label with a shortcut does not match the bare label.
  auto has = [](const Items& items, const std::string& s) {
    for (const std::string& i : items) {
      if (i == s) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(local, L("Delete", kCmdDelete)));
  EXPECT_TRUE(has(local, "Permanently Delete")) << "its own (empty) shortcut beside Delete";
  EXPECT_TRUE(has(local, L("Multi-rename", kCmdMultiRename)));
  EXPECT_TRUE(has(local, L("Compare files", kCmdCompareFiles)));

  std::string inside;
  // A fatal failure inside the helper returns from the helper alone; this wrapper ends the test as
  // well, before an empty path is used.
  ASSERT_NO_FATAL_FAILURE(MakeBoxZip(&inside));
  ASSERT_TRUE(AppGoDir(view, S(inside)));
  Select({"a.txt"});
  Items store = MenuItems();
  EXPECT_TRUE(has(store, L("Permanently Delete", kCmdDelete))) << "the shortcut of delete";
  // Tests whether the item starts with "Delete", so "Permanently Delete" passes.
  for (const std::string& i : store) EXPECT_NE(i.rfind("Delete", 0), 0u) << "no Delete where there is no trash";
}

TEST_F(FileMenuTest, OtherPanesGiveCopyItemsOrSubmenus) {
  // The folders lie under the test's folder, outside the work folder whose files are selected.
  for (const char* d : {"t1", "t2"}) mkdir((dir / d).c_str(), 0755);
  // Each case splits off one more pane showing its folder.
  struct Case {
    const char* newOther;
    std::vector<std::string> present, absent;
  } cases[] = {
      {nullptr, {}, {"Copy files", "Move files", "Copy files to >", "Move files to >"}},
      {"t1", {"Copy files", "Move files"}, {"Copy files to >", "Move files to >"}},
      {"t2", {"Copy files to >", "Move files to >"}, {"Copy files", "Move files"}},
  };
  // The panes add up from case to case: none, one, then two others. The order of the cases is
  // therefore part of the test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newOther ? c.newOther : "none");
    if (c.newOther) {
      // The current pane goes to the new folder before the split, so the extra pane shows that
      // folder.
      ASSERT_TRUE(AppGoDir(view, S(dir / c.newOther)));
      AppSplitDock(view, nullptr, vorn::DockDropRight);
    }
    // Back to the work folder, where a.txt can be selected.
    ASSERT_TRUE(AppGoDir(view, S(work)));
    Select({"a.txt"});
    Items items = MenuItems();
    // Accepts the label alone or followed by a shortcut or a state. "Copy files" thus matches
    // "Copy files [F5]" but not "Copy files to >", which is what tells an item from a submenu.
    auto has = [&](const std::string& s) {
      for (const std::string& i : items) {
        if (i == s || i.rfind(s + " [", 0) == 0 || i.rfind(s + " (", 0) == 0) return true;
      }
      return false;
    };
    for (const std::string& p : c.present) EXPECT_TRUE(has(p)) << p;
    for (const std::string& a : c.absent) EXPECT_FALSE(has(a)) << a;
  }
}

TEST_F(FileMenuTest, PlacesOpenAMenuOnlyWithSomethingToShow) {
  // Stocks has neither items nor a preview; Installed Programs only the preview items.
  view->list.placeKind = kPlaceKindStocks;
  // The kind is set by hand on the ordinary list, without loading the place, since the menu's
  // choice of items is what matters here.
  view->list.isInfo = 1;
  EXPECT_FALSE(FileMenuHasItems(view));
  // Asking for a menu without items opens nothing, not an empty popup.
  AppShowFileMenu(view, &ctx, 100, 100, false);
  EXPECT_FALSE(FileMenuIsOpen(&ctx));

  view->list.placeKind = kPlaceKindInstalled;
  Reload();  // the settings, whose preview flags check "More info"
  SettingsSetPreviewShown(2, true);
  Select({"a.txt"});
  EXPECT_TRUE(FileMenuHasItems(view));
  EXPECT_EQ(WholeMenu(), (Items{L("Copy info", kCmdPreviewCopyInfo), L("More info", kCmdTogglePreview) + " (on)"}));
  Select({});
  EXPECT_EQ(WholeMenu(), (Items{L("More info", kCmdTogglePreview) + " (on)"})) << "Copy info needs one row";
  AppShowFileMenu(view, &ctx, 100, 100, false);
  EXPECT_TRUE(FileMenuIsOpen(&ctx));
  // Closed before the kind changes, so no menu of the earlier place stays open.
  FileMenuDismiss(view, &ctx);

  view->list.placeKind = kPlaceKindCleaner;
  EXPECT_TRUE(FileMenuHasItems(view));
  EXPECT_EQ(MenuItems(), (Items{"Analyze", "Clean...", "-", "Check or uncheck [Space]"}));
  view->list.placeKind = 0;
  view->list.isInfo = 0;
}

TEST_F(FileMenuTest, AFolderSelectionEndsWithThePreviewItems) {
  Select({"a.txt"});
  Items items = WholeMenu();
  // Guards the iterator arithmetic below, which needs at least three items.
  ASSERT_GE(items.size(), 3u);
  Items tail(items.end() - 3, items.end());
  EXPECT_EQ(tail, (Items{"-", L("Copy info", kCmdPreviewCopyInfo), L("More info", kCmdTogglePreview)}))
      << "a folder's panel is off until asked for";
  Select({});
  // The lower-case "info" occurs in both "Copy info" and "More info", so one search rules out
  // both.
  for (const std::string& i : WholeMenu()) EXPECT_EQ(i.find("info"), std::string::npos) << "nothing selected: " << i;
}

TEST_F(FileMenuTest, NearTheEdgesTheMenuStaysInside) {
  Select({"a.txt"});
  struct Case {
    float x, y;
  } cases[] = {{kW - 5.0f, 100}, {100, kH - 5.0f}, {kW - 1.0f, kH - 1.0f}, {20, 30}};
  // The points are close to the right edge, close to the bottom, in the corner, and in open space.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    AppShowFileMenu(view, &ctx, c.x, c.y, false);
    Settle();
    ASSERT_TRUE(FileMenuIsOpen(&ctx));
    vorn::El* menu = ViewFindEl(root, "file-menu");
    ASSERT_NE(menu, nullptr);
    const vorn::Bounds& b = menu->bounds;
    EXPECT_GE(b.x, 0);
    EXPECT_GE(b.y, 0);
    // Half a point is allowed for rounding, here and in the checks below.
    EXPECT_LE(b.x + b.w, kW + 0.5f);
    EXPECT_LE(b.w, 500.5f);
    // Only a point more than 400 from the right edge has to keep its x; nearer ones may be moved
    // left to make the menu fit.
    if (c.x < kW - 400) EXPECT_NEAR(b.x, c.x, 0.5f) << "left where it was opened when it fits";
    // Each round closes its menu and settles, so the next one starts with nothing open.
    FileMenuDismiss(view, &ctx);
    Settle();
    EXPECT_FALSE(FileMenuIsOpen(&ctx));
  }
}

TEST_F(FileMenuTest, TheKeyboardHighlightsTheFirstEnabledRow) {
  Select({});
  // The last argument says that the menu was opened from the keyboard.
  AppShowFileMenu(view, &ctx, 50, 50, true);
  Settle();
  ASSERT_NE(State(), nullptr);
  EXPECT_EQ(State()->highlighted, 0) << "New file";
  FileMenuDismiss(view, &ctx);
  Settle();
  AppShowFileMenu(view, &ctx, 50, 50, false);
  Settle();
  // -1 stands for no highlighted row, as 0 is already the first one.
  EXPECT_EQ(State()->highlighted, -1) << "the pointer highlights nothing";
  vorn::TestSimulateKeystrokes(window, "left");
  Settle();
  EXPECT_FALSE(FileMenuIsOpen(&ctx)) << "Left with no submenu closes the menu";
}

TEST_F(FileMenuTest, ColumnsNeverGrowPastFiveHundredPoints) {
  vorn::Ctx top{app, window, arena, view->entity, 0};
  vc::PopupMenu* menu = vc::PopupMenu::New(&top, S("columns-test"));
  // Far wider than the cap in the interface font, so the width must come out as exactly 500.
  std::string longLabel(400, 'W');
  menu->Menu(S("Short"))->Kbd(S("Ctrl+S"));
  menu->Menu(S(longLabel));
  AppMenuColumns(menu, &top);
  EXPECT_EQ(menu->minW, 500);
  vc::PopupMenu* small = vc::PopupMenu::New(&top, S("columns-small"));
  small->Menu(S("Copy"))->Kbd(S("Ctrl+C"))->Checked(true);
  AppMenuColumns(small, &top);
  // The width depends on the font, so only a range is checked: it must follow the short content
  // and stay well below the cap.
  EXPECT_GT(small->minW, 60);
  EXPECT_LT(small->minW, 200);
  // The laid-out row draws its own shortcut and check mark, so both are cleared from the item.
  // Describe reads those fields and is therefore meant for menus that have not been through
  // AppMenuColumns.
  const vc::MenuItem& item = *small->items.begin();
  EXPECT_NE(item.element, nullptr) << "the row is laid out in columns";
  EXPECT_EQ(item.shortcut.len, 0) << "the kit does not draw the shortcut a second time";
  EXPECT_EQ(item.checked, 0);
}

TEST_F(FileMenuTest, ChoosingARowRunsItsCommand) {
  Select({});
  AppShowFileMenu(view, &ctx, 40, 60, false);
  Settle();
  vorn::El* row = Row(root, "Copy as path");
  ASSERT_NE(row, nullptr);
  // Clicks the middle of the drawn row, so hit testing and layout take part and not just the
  // command.
  vorn::TestSimulateClick(window, base::PointF{row->bounds.x + row->bounds.w / 2, row->bounds.y + row->bounds.h / 2},
                          vorn::Modifiers{});
  Settle();
  // With nothing selected, the path copied is that of the folder itself, in double quotes.
  EXPECT_EQ(Std(vorn::ClipboardGetText(base::GetTempArena(), window)), "\"" + work + "\"");
  EXPECT_FALSE(FileMenuIsOpen(&ctx)) << "a chosen row closes the menu";
}

TEST_F(FileMenuTest, ThePlainFolderMenuPicture) {
  Select({});
  AppShowFileMenu(view, &ctx, 60, 80, false);
  Settle();
  // The frame is taken after Settle, so it shows the finished menu; the rows' bounds are then used
  // to read its pixels.
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("file_menu_png", "plain_folder.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::El* paste = Row(root, "Paste");
  vorn::El* refresh = Row(root, "Refresh");
  // Both rows are needed: their bounds are read through these pointers below.
  ASSERT_TRUE(paste && refresh);
  // Paste is greyed: its label is drawn in the muted colour, Refresh in the foreground.
  EXPECT_GT(vc::ComponentCountNear(f, refresh->bounds, t.foreground, 8), 15);
  // No pixel in the Paste row may come near the foreground colour. The muted count below shows
  // that the label was drawn at all.
  EXPECT_EQ(vc::ComponentCountNear(f, paste->bounds, t.foreground, 8), 0);
  EXPECT_GT(vc::ComponentCountNear(f, paste->bounds, t.muted_foreground, 8), 10);
}

// --- The places' menus ---

// What the places answer about their selection in these tests: the file menu's probes are set to
// read it, and set back after each test.
struct PlaceAnswers {
  bool startupKnown = false, startupEnabled = false, startupRegistry = false;
  // The probe reads this with at(), which throws for an index past the end. A case that gives its
  // own list must therefore fill all eight places, with "" where no root matches.
  std::vector<std::string> roots = std::vector<std::string>(8);  // matching root names by index
  u32 pid = 0;
  bool pinned = false, monitored = false;
  int sameName = 0;
  std::string name;
  bool connection = false;
  std::string app;
  bool package = false;
  FileMenuPackage pkg;
  bool pending = false, loading = false;
};
// The probe lambdas capture nothing, so they find their answers in this global.
PlaceAnswers gAnswers;

// One row for ShowPlace, which puts the type text into the second column. A row can be marked
// selected here or chosen later by name with Select.
struct RowSpec {
  const char* name;
  bool dir;
  const char* type;  // a registry value's type text
  bool selected;
};

// Replaces the menu's questions about processes, packages, startup entries and the like with fixed
// answers, so no real process or package is needed. Connection hiding is the exception: it runs
// through the real functions.
class FileMenuPlacesTest : public FileMenuTest {
 protected:
  void SetUp() override {
    FileMenuTest::SetUp();
    Reload();  // the settings, whose preview flags check "More info"
    // With the preview on for kinds 2 to 11, "More info" reads "(on)" in the menus tested here.
    for (int kind = 2; kind <= 11; kind++) SettingsSetPreviewShown(kind, true);
    // The probes are global: the real ones are kept before they are replaced, and TearDown puts
    // them back for other tests.
    saved = gFileMenuProbes;
    // Answers left by an earlier test are cleared.
    gAnswers = PlaceAnswers{};
    FileMenuProbes& p = gFileMenuProbes;
    // The return value says whether the state is known. In the unknown case the menu offers
    // neither Enable nor Disable.
    p.startupSelectedState = [](AppView*, bool* enabled, bool* registry) {
      *enabled = gAnswers.startupEnabled;
      *registry = gAnswers.startupRegistry;
      return gAnswers.startupKnown;
    };
    p.registryMatchingRoot = [](AppView*, int i) { return base::StrDupTemp(S(gAnswers.roots.at(size_t(i)))); };
    p.processSelectedPid = [](AppView*) { return gAnswers.pid; };
    p.processSelectedPinned = [](AppView*) { return gAnswers.pinned; };
    p.processSelectedMonitored = [](AppView*) { return gAnswers.monitored; };
    // The name is copied into the arena the caller gives, so it doesn't depend on gAnswers, and
    // the count is the return value.
    p.processSelectedSameNameCount = [](AppView*, base::Arena* a, base::Str* name) {
      *name = base::StrDup(a, S(gAnswers.name));
      return gAnswers.sameName;
    };
    p.connectionSelected = [](AppView*) { return gAnswers.connection; };
    p.connectionSelectedAppTemp = [](AppView*) { return base::StrDupTemp(S(gAnswers.app)); };
    // The package is filled in either way; the return value tells whether one is selected.
    p.wingetSelectedPackage = [](AppView*, FileMenuPackage* out) {
      *out = gAnswers.pkg;
      return gAnswers.package;
    };
    p.wingetOperationPending = [] { return gAnswers.pending; };
    p.wingetLoading = [] { return gAnswers.loading; };
  }
  void TearDown() override {
    gFileMenuProbes = saved;
    ConnectionsShutdown();  // the hidden sets are the process's
    FileMenuTest::TearDown();
  }
  // The tab shows a place of that kind with these rows.
  void ShowPlace(int kind, const std::vector<RowSpec>& rows, const char* title = "place", bool search = false) {
    // A failed ASSERT in here returns from ShowPlace but lets the calling test go on.
    ASSERT_TRUE(FileListBeginInfo(&view->list, kind, S(title), int(rows.size())));
    for (size_t i = 0; i < rows.size(); i++) {
      // Value-initialized, so columns that a test doesn't give are empty or zero.
      FileRow t{};
      t.name = S(rows[i].name);
      t.column2 = S(rows[i].type);
      t.isDir = rows[i].dir;
      t.selected = rows[i].selected;
      // Each slot gets a row allocated from the local one, which goes away at the end of the turn.
      view->list.rows[i] = FileRowAlloc(t);
      ASSERT_NE(view->list.rows[i], nullptr);
    }
    // Marks the rows as search results; a registry value then gets an "Open" item as well.
    view->list.isSearch = search;
  }
  std::string On(const std::string& label, CmdId id) { return L(label, id) + " (on)"; }
  std::string Off(const std::string& label, CmdId id) { return L(label, id) + " (off)"; }
  FileMenuProbes saved;
};

TEST_F(FileMenuPlacesTest, StartupAndRegistryItems) {
  const std::string moreInfo = On("More info", kCmdTogglePreview), copyInfo = L("Copy info", kCmdPreviewCopyInfo);
  // The startup row is selected by its flag; the registry rows are left unselected for Select to
  // choose by name.
  const std::vector<RowSpec> oneRow = {{"ssh-agent", false, "", true}};
  // One key and three types of value. The two number types get "Copy hex value" and "Copy dec
  // value", the text type a single "Copy value".
  const std::vector<RowSpec> regRows = {{"Software", true, "", false},
                                        {"Count", false, "REG_DWORD", false},
                                        {"Wide", false, "REG_QWORD", false},
                                        {"Path", false, "REG_SZ", false}};
  // Answers are given by field name, and unnamed fields keep their defaults. The names must follow
  // the order of declaration in PlaceAnswers.
  struct Case {
    const char* what;
    int kind;
    std::vector<RowSpec> rows;
    const char* selected;  // a registry row
    bool search;
    PlaceAnswers answers;
    Items expected;
  } cases[] = {
      {"startup, state unknown", kPlaceKindStartup, oneRow, nullptr, false, {}, {copyInfo, moreInfo}},
      {"startup, enabled with a registry location",
       kPlaceKindStartup,
       oneRow,
       nullptr,
       false,
       {.startupKnown = true, .startupEnabled = true, .startupRegistry = true},
       {L("Disable", kCmdStartupDisable), "-", L("Open file location", kCmdStartupOpenFileLocation),
        L("Open registry", kCmdStartupOpenRegistry), "-", copyInfo, moreInfo}},
      {"startup, disabled",
       kPlaceKindStartup,
       oneRow,
       nullptr,
       false,
       {.startupKnown = true},
       {L("Enable", kCmdStartupEnable), "-", L("Open file location", kCmdStartupOpenFileLocation), "-", copyInfo,
        moreInfo}},
      {"registry key with two matching roots",
       kPlaceKindRegistry,
       regRows,
       "Software",
       false,
       {.roots = {"", "HKEY_CURRENT_USER", "", "HKEY_USERS", "", "", "", ""}},
       {"Open [Enter]", "-", L("Copy name", kCmdRegistryCopyName), L("Copy path", kCmdRegistryCopyPath), "-",
        L("Go to matching HKEY_CURRENT_USER", CmdId(kCmdRegistryGoMatchingFirst + 1)),
        L("Go to matching HKEY_USERS", CmdId(kCmdRegistryGoMatchingFirst + 3)), "-",
        L("Add to favorites", kCmdToggleFavorite), "-", copyInfo, moreInfo}},
      {"registry number value",
       kPlaceKindRegistry,
       regRows,
       "Count",
       false,
       {},
       {L("Edit", kCmdEditFile), "-", L("Copy name", kCmdRegistryCopyName), L("Copy path", kCmdRegistryCopyPath),
        L("Copy hex value", kCmdRegistryCopyHexValue), L("Copy dec value", kCmdRegistryCopyDecValue), "-",
        L("Add to favorites", kCmdToggleFavorite), "-", copyInfo, moreInfo}},
      {"registry QWORD value",
       kPlaceKindRegistry,
       regRows,
       "Wide",
       false,
       {},
       {L("Edit", kCmdEditFile), "-", L("Copy name", kCmdRegistryCopyName), L("Copy path", kCmdRegistryCopyPath),
        L("Copy hex value", kCmdRegistryCopyHexValue), L("Copy dec value", kCmdRegistryCopyDecValue), "-",
        L("Add to favorites", kCmdToggleFavorite), "-", copyInfo, moreInfo}},
      {"registry text value of a search",
       kPlaceKindRegistry,
       regRows,
       "Path",
       true,
       {},
       {"Open [Enter]", L("Edit", kCmdEditFile), "-", L("Copy name", kCmdRegistryCopyName),
        L("Copy path", kCmdRegistryCopyPath), L("Copy value", kCmdRegistryCopyValue), "-",
        L("Add to favorites", kCmdToggleFavorite), "-", copyInfo, moreInfo}},
      {"registry, nothing selected",
       kPlaceKindRegistry,
       regRows,
       nullptr,
       false,
       {},
       {L("Add to favorites", kCmdToggleFavorite), "-", moreInfo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Must be set before the menu is asked for: the probes read the answers while it is built. For
    // roots, the index is the offset of the command: names at 1 and 3 give
    // kCmdRegistryGoMatchingFirst + 1 and + 3, and empty names give no item.
    gAnswers = c.answers;
    ShowPlace(c.kind, c.rows, c.kind == kPlaceKindRegistry ? "reg://HKEY_CURRENT_USER\\Software" : "Startup", c.search);
    // A null name leaves the selection as ShowPlace made it.
    if (c.selected) Select({c.selected});
    EXPECT_TRUE(FileMenuHasItems(view));
    EXPECT_EQ(WholeMenu(), c.expected);
  }
}

TEST_F(FileMenuPlacesTest, ProcessItemsFollowTheSelectedProcess) {
  const std::string moreInfo = On("More info", kCmdTogglePreview);
  // A pid of 0 means no selected process. The kill item depends on the count alone: 1205 gives
  // "Kill 1,205 chrome processes", a count of 1 gives no item, and 3 gives one even without a pid.
  struct Case {
    const char* what;
    PlaceAnswers answers;
    Items expected;
  } cases[] = {
      {"nothing selected", {}, {moreInfo}},
      {"one of 1,205 chrome processes, pinned",
       {.pid = 4242, .pinned = true, .sameName = 1205, .name = "chrome"},
       {L("Unpin", kCmdProcessPin), L("Monitor", kCmdMonitorProcess), "-", L("End process", kCmdProcessEnd),
        "Kill 1,205 chrome processes", L("Suspend", kCmdProcessSuspend), L("Resume", kCmdProcessResume), "-",
        L("Open file location", kCmdProcessOpenFileLocation), "-", moreInfo}},
      {"monitored, its name its own",
       {.pid = 7, .monitored = true, .sameName = 1, .name = "init"},
       {L("Pin", kCmdProcessPin), L("Stop monitoring", kCmdMonitorProcess), "-", L("End process", kCmdProcessEnd),
        L("Suspend", kCmdProcessSuspend), L("Resume", kCmdProcessResume), "-",
        L("Open file location", kCmdProcessOpenFileLocation), "-", moreInfo}},
      {"no selection but a shared name", {.sameName = 3, .name = "bash"}, {"Kill 3 bash processes", "-", moreInfo}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAnswers = c.answers;
    // The place has no rows, as the process items come from the probes. "Copy info", which needs a
    // selected row, is therefore absent from the expected menus.
    ShowPlace(kPlaceKindProcesses, {});
    EXPECT_TRUE(FileMenuHasItems(view));
    EXPECT_EQ(WholeMenu(), c.expected);
  }
  // The kill item runs kill-process-by-name with the name as its argument.
  gAnswers = PlaceAnswers{.sameName = 3, .name = "bash"};
  vc::PopupMenu* menu = Built(true);
  // With no process selected the kill item is the first one; the label check below confirms it.
  const vc::MenuItem& kill = *menu->items.begin();
  ASSERT_EQ(Std(kill.label), "Kill 3 bash processes");
  // The click carries a command id, here an instance that holds the process name. The plain
  // command id would have lost which name to kill.
  CmdId instance = CmdId(kill.onClick.arg);
  EXPECT_EQ(CmdOrigId(instance), kCmdKillProcessByName);
  // The fallback is "", so "bash" must come from the instance.
  EXPECT_EQ(Std(GetCommandStringArg(FindCustomCommand(instance), S("name"), S(""))), "bash");
}

TEST_F(FileMenuPlacesTest, PackageItemsAreDisabledWhileAnOperationRuns) {
  const std::string moreInfo = On("More info", kCmdTogglePreview),
                    first = On("Upgrades first", kCmdWingetUpgradesFirst);
  const std::string upgrade = L("Upgrade", kCmdWingetUpgrade), uninstall = L("Uninstall", kCmdWingetUninstall),
                    download = L("Download installer...", kCmdWingetDownloadInstaller);
  // A pinState of 2 offers Unpin, 1 offers Pin and 0 offers neither. A package that is not
  // installed gets neither of them nor Uninstall, even with pinState 2. A pending operation and a
  // loading list both grey what changes packages, while the two view switches stay enabled.
  struct Case {
    const char* what;
    PlaceAnswers answers;
    Items expected;
  } cases[] = {
      {"nothing selected", {}, {moreInfo, first}},
      {"installed, pinned, with an upgrade",
       {.package = true, .pkg = {.installed = true, .upgradeAvailable = true, .pinState = 2}},
       {upgrade, L("Unpin", kCmdWingetUnpin), uninstall, download, "-", moreInfo, first}},
      {"installed, not pinned, while the list loads",
       {.package = true, .pkg = {.installed = true, .pinState = 1}, .loading = true},
       {Off("Pin", kCmdWingetPin), uninstall, download, "-", moreInfo, first}},
      {"installed, pin state unknown",
       {.package = true, .pkg = {.installed = true}},
       {uninstall, download, "-", moreInfo, first}},
      {"not installed, an operation running",
       {.package = true, .pkg = {.upgradeAvailable = true, .pinState = 2}, .pending = true},
       {Off("Upgrade", kCmdWingetUpgrade), Off("Download installer...", kCmdWingetDownloadInstaller), "-", moreInfo,
        first}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAnswers = c.answers;
    ShowPlace(kPlaceKindPackages, {});
    EXPECT_TRUE(FileMenuHasItems(view));
    EXPECT_EQ(WholeMenu(), c.expected);
  }
  // The packages place from the last case is still shown; just the answers and two settings change
  // before the menu is built again.
  gAnswers = PlaceAnswers{};
  SettingsSetWingetUpgradesFirst(false);
  SettingsSetPreviewShown(8, false);
  EXPECT_EQ(WholeMenu(), (Items{L("More info", kCmdTogglePreview), L("Upgrades first", kCmdWingetUpgradesFirst)}))
      << "unchecked with the settings off";
}

TEST_F(FileMenuPlacesTest, ConnectionItemsAndTheUnhideSubmenu) {
  const std::string moreInfo = On("More info", kCmdTogglePreview);
  ShowPlace(kPlaceKindConnections, {});
  // Without a selected connection only the two protocol switches and the preview item remain.
  EXPECT_EQ(WholeMenu(),
            (Items{L("Hide TCP", kCmdConnectionToggleTcp), L("Hide UDP", kCmdConnectionToggleUdp), "-", moreInfo}));

  // The switches run as commands of the place; names hide once, whatever their case.
  u64 gen = ConnectionsHiddenGeneration();
  CmdRun(view, &ctx, kCmdConnectionToggleTcp);
  EXPECT_TRUE(ConnectionsTcpHidden());
  // The generation number grows when what is hidden changes.
  EXPECT_GT(ConnectionsHiddenGeneration(), gen);
  // Five names leave three: "SSHD" repeats "sshd" and the empty one is ignored. The first spelling
  // and the order of hiding are kept.
  for (const char* name : {"sshd", "Dropbox", "SSHD", "", "cupsd"}) ConnectionsHideApp(S(name));
  gAnswers = PlaceAnswers{.connection = true, .app = "firefox"};
  vc::PopupMenu* menu = Built(true);
  EXPECT_EQ(Describe(menu),
            (Items{L("Go to process", kCmdConnectionGoToProcess), L("Kill process", kCmdConnectionKillProcess), "-",
                   L("Hide for firefox", kCmdConnectionHideApp), L("Unhide TCP", kCmdConnectionToggleTcp),
                   L("Hide UDP", kCmdConnectionToggleUdp), "Unhide >", "-", moreInfo}));
  // Found by its submenu and not by position, so items added before it don't matter.
  const vc::MenuItem* unhide = nullptr;
  for (const vc::MenuItem& it : menu->items) {
    if (it.submenu) unhide = &it;
  }
  ASSERT_NE(unhide, nullptr);
  EXPECT_EQ(Std(unhide->submenu->id), "file-menu-unhide");
  EXPECT_EQ(Describe(unhide->submenu), (Items{"sshd", "Dropbox", "cupsd"}));

  // Choosing the second name shows that program again and leaves the others in order.
  const vc::MenuItem* dropbox = nullptr;
  for (const vc::MenuItem& it : unhide->submenu->items) {
    if (Std(it.label) == "Dropbox") dropbox = &it;
  }
  ASSERT_NE(dropbox, nullptr);
  vorn::ClickEvent click{};
  // Calls the item's listener directly, without opening or drawing the submenu.
  vorn::ListenerCall(app, window, dropbox->onClick, &click);
  const base::Str* names = nullptr;
  // Also guards the two reads below, which need two names.
  ASSERT_EQ(ConnectionsHiddenApps(&names), 2);
  EXPECT_EQ(Std(names[0]), "sshd");
  EXPECT_EQ(Std(names[1]), "cupsd");
  ConnectionsUnhideApp(5);  // out of range: nothing
  ConnectionsUnhideApp(-1);
  EXPECT_EQ(ConnectionsHiddenApps(&names), 2);
  // Removing a name moves the later ones up, so index 0 twice removes "sshd" and then "cupsd".
  ConnectionsUnhideApp(0);
  ConnectionsUnhideApp(0);
  // The same command shows TCP again, which brings the menu back to its first form.
  CmdRun(view, &ctx, kCmdConnectionToggleTcp);
  gAnswers = PlaceAnswers{};
  EXPECT_EQ(WholeMenu(),
            (Items{L("Hide TCP", kCmdConnectionToggleTcp), L("Hide UDP", kCmdConnectionToggleUdp), "-", moreInfo}))
      << "nothing hidden: no Unhide submenu";
}

}  // namespace
