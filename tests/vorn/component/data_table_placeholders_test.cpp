// The data table's placeholders: skeleton rows instead of the whole table while loading (sized
// by the table's size, not its row height), the real header and rows once loading ends, the
// default empty state's height without a window, and a header kept over no rows.

#include <gtest/gtest.h>

#include "data_table_view.h"
#include "vorn/component/data_table_build.h"

namespace vorn::component {
namespace {

// The tests build element trees and walk them by child position or by id, comparing style values,
// and one also reads a painted pixel. Two of them open a window and read view->table, which Render
// replaces on every frame. The other two build elements straight from ctx and need no window. View
// settings have to be in place before Open or Frame, because the table is rebuilt from them each
// time.
class DataTablePlaceholdersTest : public DataTableWindowTest {};

TEST_F(DataTablePlaceholdersTest, LoadingShowsSkeletonRowsUntilTheDataComes) {
  Columns(3);
  view->rows = 4;
  view->loading = true;
  view->use_delegate = true;
  view->use_size = true;
  view->size = UiSize::XSmall();
  view->row_height = 50;  // the skeleton follows the size, not this
  Open();
  ASSERT_NE(view->table, nullptr);
  EXPECT_EQ(Find("head"), nullptr);
  EXPECT_EQ(Find("table-inner"), nullptr);
  El* column = view->table->firstChild;
  ASSERT_EQ(ComponentChildCount(view->table), 1);
  ASSERT_EQ(ComponentChildCount(column), 5);
  Background head = ThemeTokenByKey(*t, "table.head.background");
  int i = 0;
  // Row 0 stands in for the header: it alone has the header fill, and it has no top border because
  // nothing lies above it.
  for (El* row = column->firstChild; row; row = row->next, i++) {
    EXPECT_EQ(row->style.h, 26) << i;
    EXPECT_EQ(row->style.padL, 4) << i;
    EXPECT_EQ(BackgroundEq(row->style.bg, head), i == 0) << i;
    EXPECT_EQ(row->style.borderT, i == 0 ? 0 : 1) << i;
    EXPECT_EQ(ComponentChildCount(row->firstChild), 3) << "three blocks, then one pushed to the end";
  }
  // The flag reaches the table through the delegate on the next frame. Frame also replaces
  // view->table, so the column and row pointers from above belong to the old tree and Find has to
  // look again.
  view->loading = false;
  Frame();
  EXPECT_NE(Find("head"), nullptr);
  EXPECT_NE(Find("row-3"), nullptr);
}

TEST_F(DataTablePlaceholdersTest, LoadingRowsBySize) {
  struct Case {
    UiSize size;
    f32 height, pad_x, pad_y;
  } cases[] = {{UiSize::XSmall(), 26, 4, 2}, {UiSize::Small(), 30, 6, 3},    {UiSize::Medium(), 32, 8, 4},
               {UiSize::Large(), 40, 12, 8}, {UiSize::Points(22), 22, 8, 4}, {UiSize{7, 0}, 32, 8, 4}};
  for (const Case& c : cases) {
    // Points(22) sets only the height and takes Medium's padding of 8 and 4, while the unknown
    // kind 7 falls back to Medium entirely.
    El* row = LoadingRow(&ctx, c.size, false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->style.h, c.height) << int(c.size.kind);
    EXPECT_EQ(row->style.padL, c.pad_x) << int(c.size.kind);
    EXPECT_EQ(row->style.padT, c.pad_y) << int(c.size.kind);
    EXPECT_EQ(row->lastChild->style.h, c.height / 2) << "blocks are half the row high";
  }
}

TEST_F(DataTablePlaceholdersTest, NoRowsWithoutAWindowShowTheInboxIn160Points) {
  TableColumn cols[] = {Col("Name").Sortable(), Col("Size")};
  // The null cell renderer goes with a row count of 0, so there is no cell to draw.
  El* root = DataTable::New(&ctx, base::Str("dt"), view->state)->Columns(cols, 2)->Rows(0, nullptr, nullptr)->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(ComponentFindId(root, "icon-sort-0"), nullptr) << "the header keeps its sort button";
  EXPECT_NE(ComponentFindId(root, "resizable-handle-1"), nullptr) << "and its resize bands";
  EXPECT_EQ(ComponentFindId(root, "body"), nullptr);
  El* middle = ComponentFindId(root, "table-inner")->firstChild;
  El* empty = middle->lastChild;
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->style.h, 160);
  ASSERT_NE(empty->firstChild, nullptr);
  EXPECT_EQ(empty->firstChild->iconName, IconInbox);
  EXPECT_EQ(empty->firstChild->style.fg.a, ThemeScaleAlpha(t->muted_foreground, 0.6f).a);
}

TEST_F(DataTablePlaceholdersTest, TheLoadingTablePaintedInLightAndDark) {
  struct Case {
    const char* png;
    bool dark;
  } cases[] = {{"data_table_loading_light.png", false}, {"data_table_loading_dark.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.png);
    // The theme is switched before Open so that the painted frame and the expected colours below
    // use the same mode.
    ThemeSet(app, c.dark ? ThemeModeDark : ThemeModeLight);
    const Theme& th = *ThemeNow(app);
    Columns(3);
    view->loading = true;
    view->use_delegate = true;
    view->box_height = 200;
    Open(480, 240);
    HeadlessFrame frame(w, 480, 240);
    EXPECT_TRUE(frame.WritePng("component_frames", c.png));
    El* head = view->table->firstChild->firstChild;
    ASSERT_NE(head, nullptr);
    Bounds b = head->bounds;
    // Between the header row's first block group and its last block: the header fill.
    Rgba fill =
        ComponentOver(ThemeTokenByKey(th, "table.head.background").color, ThemeTokenByKey(th, "background").color);
    // The sample is 2 points in from the left edge, inside Medium's padding of 8, so no skeleton
    // block covers it. At a height of 32 it lies 16 points down.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, b.x + 2, b.y + b.h / 2), fill, 3))
        << ComponentHex(ComponentPixel(frame, b.x + 2, b.y + b.h / 2));
    EXPECT_EQ(b.h, 32);
  }
}

}  // namespace
}  // namespace vorn::component
