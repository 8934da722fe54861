// The data table's context menu in a headless window: a row whose menu stays empty keeps its
// mark until a press elsewhere, a row with items opens the menu, a press on the table's empty
// space clears and opens nothing, a menu function that returns null leaves the table unwrapped,
// two tables keep two menus, and selecting another row clears the mark.

#include <gtest/gtest.h>

#include <string>

#include "data_table_view.h"
#include "vorn/component/context_menu.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/popup_menu.h"

namespace vorn::component {
namespace {

std::string DtmId(const El* el) { return el && el->id.s ? std::string(el->id.s, size_t(el->id.len)) : std::string(); }

class DataTableMenuTest : public DataTableWindowTest {
 protected:
  void OpenTable(int items) {
    Columns(2);
    view->rows = 3;
    view->menu = true;
    view->menu_items = items;
    view->box_height = 200;  // room below the table for a press outside it
    Open();
  }
  base::PointF RowPoint(int r) {
    El* row = Find(("row-" + std::to_string(r)).c_str());
    EXPECT_NE(row, nullptr);
    Bounds b = row ? row->bounds : Bounds{};
    return base::PointF{b.x + 20, b.y + b.h / 2};
  }
  void Press(base::PointF at, u8 button) {
    TestSimulateMouseDown(w, at, button, Modifiers{}, 1);
    TestSimulateMouseUp(w, at, button, Modifiers{}, 1);
    Frame();
  }
  // The wrapper's state, keyed under the table's id as the table makes it.
  ContextMenuState* Wrapper(const char* table) {
    IdScope scope(&ctx, base::Str(table));
    std::string key = std::string(table) + "-ctx";
    return EntityGet(
        app, ElementStateEntity<ContextMenuState>(&ctx, base::Str(key.c_str()), base::Str("vorn::ContextMenuState")));
  }
  PopupMenuState* Menu() {
    ContextMenuState* cs = Wrapper("dt");
    return cs ? PopupMenuOf(app, cs->menu) : nullptr;
  }
  bool MenuOpen() { return Menu() && Menu()->open; }
};

TEST_F(DataTableMenuTest, AnEmptyMenuNeverOpensAndTheRowStaysMarkedUntilAPressOutside) {
  OpenTable(0);
  Press(RowPoint(2), MouseRight);
  EXPECT_FALSE(MenuOpen());
  EXPECT_EQ(S()->context_row, 2);
  Background half = BackgroundOpacity(ThemeTokenByKey(*t, "accent.background"), 0.5f);
  EXPECT_TRUE(BackgroundEq(Find("row-2")->style.bg, half));
  Press(base::PointF{300, 300}, MouseLeft);  // below the table's box
  EXPECT_EQ(S()->context_row, -1);
  EXPECT_FALSE(BackgroundEq(Find("row-2")->style.bg, half));
}

TEST_F(DataTableMenuTest, ARowWithItemsOpensAndEmptySpaceClearsWithoutAMenu) {
  OpenTable(2);
  Press(RowPoint(1), MouseRight);
  EXPECT_TRUE(MenuOpen());
  EXPECT_EQ(S()->context_row, 1);
  PopupMenuDismiss(Menu(), &ctx);
  Frame();
  ASSERT_FALSE(MenuOpen());
  EXPECT_EQ(Find("dt")->bounds.h, 200) << "the wrapped table still fills its box";
  El* body = Find("body");
  ASSERT_NE(body, nullptr);
  Press(base::PointF{100, body->bounds.y + body->bounds.h + 30}, MouseRight);  // under the rows
  EXPECT_EQ(S()->context_row, -1);
  EXPECT_FALSE(MenuOpen());
}

TEST_F(DataTableMenuTest, ANullMenuLeavesTheTableUnwrapped) {
  OpenTable(2);
  EXPECT_EQ(DtmId(view->table), "dt-ctx");
  Press(RowPoint(0), MouseRight);
  ASSERT_TRUE(MenuOpen());
  view->menu_items = -1;
  Frame();
  EXPECT_EQ(DtmId(view->table), "dt");
}

TEST_F(DataTableMenuTest, SelectingAnotherRowClearsTheMark) {
  OpenTable(0);
  Press(RowPoint(1), MouseRight);
  ASSERT_EQ(S()->context_row, 1);
  Press(RowPoint(2), MouseLeft);
  EXPECT_EQ(S()->selected_row, 2);
  EXPECT_EQ(S()->context_row, -1);
}

TEST_F(DataTableMenuTest, TwoTablesKeepTwoMenus) {
  OpenTable(2);
  Entity<TableState> other = EntityNewState<TableState>(app);
  TableColumn cols[] = {Col("A")};
  auto menu_of = [&](const char* id, Entity<TableState> st) {
    DataTable::New(&ctx, base::Str(id), st)
        ->Columns(cols, 1)
        ->Rows(1, nullptr, nullptr)
        ->ContextMenu(&DtView::Menu)
        ->IntoEl();
    ContextMenuState* cs = Wrapper(id);
    return cs ? cs->menu : kNoEntity;
  };
  EntityId a = menu_of("first", view->state), b = menu_of("second", other);
  EXPECT_TRUE(a.Valid());
  EXPECT_TRUE(b.Valid());
  EXPECT_NE(a.Word(), b.Word());
}

}  // namespace
}  // namespace vorn::component

namespace vorn::component {
namespace {

// The table as a person sees it, in both modes: a group row over a fixed left column with its
// line, a sorted header, stripes, a selected row, and the half-alpha menu target with its menu.
TEST_F(DataTableMenuTest, PaintedInLightAndDark) {
  struct Case {
    const char* png;
    bool dark;
  } cases[] = {{"data_table_light.png", false}, {"data_table_dark.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    ThemeSet(app, c.dark ? ThemeModeDark : ThemeModeLight);
    const Theme& th = *ThemeNow(app);
    view->columns = {Col("Name").FixedLeft().Width(120), Col("Size").Ascending().TextRight(), Col("Kind"), Col("Date")};
    view->groups = {ColumnGroup::New(base::Str("File"), 1), ColumnGroup::New(base::Str("Details"), 3)};
    view->rows = 5;
    view->stripe = true;
    view->menu = true;
    view->box_height = 300;
    Open(520, 340);
    Press(RowPoint(1), MouseLeft);
    Press(RowPoint(3), MouseRight);
    ASSERT_TRUE(MenuOpen());
    HeadlessFrame frame(w, 520, 340);
    EXPECT_TRUE(frame.WritePng("component_frames", c.png));
    Bounds selected = Find("row-1")->bounds, target = Find("row-3")->bounds, striped = Find("row-fixed-5")->bounds;
    Bounds left = Find("head-fixed")->bounds;
    Rgba under = ThemeTokenByKey(th, "background").color;  // the window under the table
    Rgba active = ComponentOver(ThemeTokenByKey(th, "table.active.background").color, under);
    Rgba half = ComponentOver(ThemeScaleAlpha(ThemeTokenByKey(th, "accent.background").color, 0.5f), under);
    Rgba even = ComponentOver(ThemeTokenByKey(th, "table.even.background").color, under);
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, selected.x + selected.w - 6, selected.y + 4), active, 3));
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, target.x + target.w - 6, target.y + 4), half, 3))
        << ComponentHex(ComponentPixel(frame, target.x + target.w - 6, target.y + 4)) << " " << ComponentHex(half);
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, striped.x + 20, striped.y + 4), even, 3));
    // The fixed area's line at its inner edge, from the group row down through the rows.
    for (f32 y : {left.y - 10, selected.y + 10, striped.y + 10})
      EXPECT_TRUE(ComponentNear(ComponentPixel(frame, left.x + left.w - 1, y), th.border, 3)) << y;
  }
}

}  // namespace
}  // namespace vorn::component
