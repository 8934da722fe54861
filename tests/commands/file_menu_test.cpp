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

#include "commands/commands.h"
#include "headless_frame.h"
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

class FileMenuTest : public ViewWindowTest {
 protected:
  // The items as "label", "label [shortcut]", "label (off)" and "-" for a separator; submenus as
  // "label >".
  std::vector<std::string> MenuItems() {
    vorn::Ctx top{app, window, arena, view->entity, 0};
    vc::PopupMenu* menu = vc::PopupMenu::New(&top, S("file-menu-test"));
    BuildFileMenuItems(menu, view, &top);
    std::vector<std::string> out;
    for (const vc::MenuItem& it : menu->items) {
      if (it.kind == vc::PopupMenuItem::Separator) {
        out.push_back("-");
        continue;
      }
      std::string s = Std(it.label);
      if (it.submenu) s += " >";
      if (it.shortcut.len > 0) s += " [" + Std(it.shortcut) + "]";
      if (it.disabled) s += " (off)";
      out.push_back(s);
    }
    return out;
  }
  vorn::PopupMenuState* State() {
    vorn::Ctx top{app, window, arena, view->entity, 0};
    return vorn::PopupMenuOf(app, vc::PopupMenuStateFor(&top, S("file-menu")).id);
  }
  // The drawn rows of the open menu, by their accessible labels.
  vorn::El* Row(vorn::El* el, const std::string& label, int depth = 0) {
    if (!el || depth > 200) return nullptr;
    if (el->role == vorn::RoleMenuItem && Std(el->Aria().ariaLabel) == label) return el;
    for (vorn::El* c = el->firstChild; c; c = c->next) {
      if (vorn::El* found = Row(c, label, depth + 1)) return found;
    }
    return nullptr;
  }
  std::string Kbd(CmdId id) { return Text(CmdShortcutTemp(id)); }
  // How an item of the command reads in MenuItems: with its binding when it has one.
  std::string L(const std::string& label, CmdId id) {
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
  EXPECT_EQ(items[8].find("(off)"), std::string::npos) << "files on the clipboard enable Paste";
}

TEST_F(FileMenuTest, SelectedFilesInAFolderWithAndWithoutATrash) {
  Select({"a.txt", "b.txt"});
  Items local = MenuItems();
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
  ASSERT_NO_FATAL_FAILURE(MakeBoxZip(&inside));
  ASSERT_TRUE(AppGoDir(view, S(inside)));
  Select({"a.txt"});
  Items store = MenuItems();
  EXPECT_TRUE(has(store, L("Permanently Delete", kCmdDelete))) << "the shortcut of delete";
  for (const std::string& i : store) EXPECT_NE(i.rfind("Delete", 0), 0u) << "no Delete where there is no trash";
}

TEST_F(FileMenuTest, OtherPanesGiveCopyItemsOrSubmenus) {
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newOther ? c.newOther : "none");
    if (c.newOther) {
      ASSERT_TRUE(AppGoDir(view, S(dir / c.newOther)));
      AppSplitDock(view, nullptr, vorn::DockDropRight);
    }
    ASSERT_TRUE(AppGoDir(view, S(work)));
    Select({"a.txt"});
    Items items = MenuItems();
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

TEST_F(FileMenuTest, PlacesWithoutItemsOpenNoMenu) {
  for (int kind : {kPlaceKindStocks, kPlaceKindInstalled, kPlaceKindProcesses}) {
    SCOPED_TRACE(kind);
    view->list.placeKind = kind;
    view->list.isInfo = 1;
    EXPECT_FALSE(FileMenuHasItems(view));
    AppShowFileMenu(view, &ctx, 100, 100, false);
    EXPECT_FALSE(FileMenuIsOpen(&ctx));
  }
  view->list.placeKind = kPlaceKindCleaner;
  EXPECT_TRUE(FileMenuHasItems(view));
  EXPECT_EQ(MenuItems(), (Items{"Analyze", "Clean...", "-", "Check or uncheck [Space]"}));
  view->list.placeKind = 0;
  view->list.isInfo = 0;
}

TEST_F(FileMenuTest, NearTheEdgesTheMenuStaysInside) {
  Select({"a.txt"});
  struct Case {
    float x, y;
  } cases[] = {{kW - 5.0f, 100}, {100, kH - 5.0f}, {kW - 1.0f, kH - 1.0f}, {20, 30}};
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
    EXPECT_LE(b.x + b.w, kW + 0.5f);
    EXPECT_LE(b.w, 500.5f);
    if (c.x < kW - 400) EXPECT_NEAR(b.x, c.x, 0.5f) << "left where it was opened when it fits";
    FileMenuDismiss(view, &ctx);
    Settle();
    EXPECT_FALSE(FileMenuIsOpen(&ctx));
  }
}

TEST_F(FileMenuTest, TheKeyboardHighlightsTheFirstEnabledRow) {
  Select({});
  AppShowFileMenu(view, &ctx, 50, 50, true);
  Settle();
  ASSERT_NE(State(), nullptr);
  EXPECT_EQ(State()->highlighted, 0) << "New file";
  FileMenuDismiss(view, &ctx);
  Settle();
  AppShowFileMenu(view, &ctx, 50, 50, false);
  Settle();
  EXPECT_EQ(State()->highlighted, -1) << "the pointer highlights nothing";
  vorn::TestSimulateKeystrokes(window, "left");
  Settle();
  EXPECT_FALSE(FileMenuIsOpen(&ctx)) << "Left with no submenu closes the menu";
}

TEST_F(FileMenuTest, ColumnsNeverGrowPastFiveHundredPoints) {
  vorn::Ctx top{app, window, arena, view->entity, 0};
  vc::PopupMenu* menu = vc::PopupMenu::New(&top, S("columns-test"));
  std::string longLabel(400, 'W');
  menu->Menu(S("Short"))->Kbd(S("Ctrl+S"));
  menu->Menu(S(longLabel));
  AppMenuColumns(menu, &top);
  EXPECT_EQ(menu->minW, 500);
  vc::PopupMenu* small = vc::PopupMenu::New(&top, S("columns-small"));
  small->Menu(S("Copy"))->Kbd(S("Ctrl+C"))->Checked(true);
  AppMenuColumns(small, &top);
  EXPECT_GT(small->minW, 60);
  EXPECT_LT(small->minW, 200);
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
  vorn::TestSimulateClick(window, base::PointF{row->bounds.x + row->bounds.w / 2, row->bounds.y + row->bounds.h / 2},
                          vorn::Modifiers{});
  Settle();
  EXPECT_EQ(Std(vorn::ClipboardGetText(base::GetTempArena(), window)), "\"" + work + "\"");
  EXPECT_FALSE(FileMenuIsOpen(&ctx)) << "a chosen row closes the menu";
}

TEST_F(FileMenuTest, ThePlainFolderMenuPicture) {
  Select({});
  AppShowFileMenu(view, &ctx, 60, 80, false);
  Settle();
  vorn::HeadlessFrame f(window, kW, kH);
  EXPECT_TRUE(f.WritePng("file_menu_png", "plain_folder.png"));
  const vorn::Theme& t = *vorn::ThemeNow(app);
  vorn::El* paste = Row(root, "Paste");
  vorn::El* refresh = Row(root, "Refresh");
  ASSERT_TRUE(paste && refresh);
  // Paste is greyed: its label is drawn in the muted colour, Refresh in the foreground.
  EXPECT_GT(vc::ComponentCountNear(f, refresh->bounds, t.foreground, 8), 15);
  EXPECT_EQ(vc::ComponentCountNear(f, paste->bounds, t.foreground, 8), 0);
  EXPECT_GT(vc::ComponentCountNear(f, paste->bounds, t.muted_foreground, 8), 10);
}

}  // namespace
