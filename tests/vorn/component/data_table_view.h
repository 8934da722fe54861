// A data table in a headless window for the table's tests: a view entity that builds one table a
// frame from plain settings, counts what the table asked of it, and keeps the frame's table
// element for the test to walk until the next frame.

#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/component/data_table.h"
#include "vorn/component/popup_menu.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

struct DtView {
  // Settings, read every frame.
  std::vector<TableColumn> columns;
  std::vector<ColumnGroup> groups;
  int rows = 3;
  f32 height = 0;      // the builder's H
  f32 box_height = 0;  // above 0: the table sits in a box this high, else it fills the window
  f32 row_height = 0;  // above 0: RowHeight
  bool stripe = false;
  bool bordered = true;
  bool fixed_border = true;
  bool menu = false;      // a ContextMenu function
  int menu_items = 2;     // what it adds; -1 returns null
  int labels = 0;         // CellLabel: "a<row>" for column 0, and with 2 "b<row>" for column 1
  bool has_more = false;  // through a delegate: more rows, and a load-more counter
  bool loading = false;
  bool use_delegate = false;  // everything through a TableDelegate (loading and more rows need one)
  UiSize size{};
  bool use_size = false;
  // What the table asked.
  int cells_rendered = 0;
  int load_more_calls = 0;
  std::vector<std::pair<int, int>> row_ranges;
  std::deque<std::string> texts;
  Entity<TableState> state{kNoEntity};
  El* table = nullptr;  // this frame's element
  const char* id = "dt";

  static El* Cell(Ctx* ctx, void* user, int row, int column) {
    auto* v = static_cast<DtView*>(user);
    v->cells_rendered++;
    v->texts.push_back("r" + std::to_string(row) + "c" + std::to_string(column));
    return TextEl(ctx->arena, base::Str(v->texts.back().c_str(), int(v->texts.back().size())));
  }
  static base::Str Label(Ctx*, void* user, int row, int column) {
    auto* v = static_cast<DtView*>(user);
    std::string text;
    if (column == 0) text = "a" + std::to_string(row);
    if (column == 1 && v->labels == 2) text = "b" + std::to_string(row);
    v->texts.push_back(text);
    return base::Str(v->texts.back().c_str(), int(v->texts.back().size()));
  }
  static void Rows(Ctx*, void* user, int first, int end) {
    static_cast<DtView*>(user)->row_ranges.push_back({first, end});
  }
  static PopupMenu* Menu(Ctx*, void* user, int, PopupMenu* menu) {
    auto* v = static_cast<DtView*>(user);
    if (v->menu_items < 0) return nullptr;
    for (int i = 0; i < v->menu_items; i++) menu->Menu(base::Str(i == 0 ? "Open" : "Copy"));
    return menu;
  }

  DataTable* Builder(Ctx* ctx) {
    DataTable* t = DataTable::New(ctx, base::Str(id), state);
    if (use_delegate) {
      TableDelegate d;
      d.user_data = this;
      d.column_count = [](Ctx*, void* u) { return int(static_cast<DtView*>(u)->columns.size()); };
      d.row_count = [](Ctx*, void* u) { return static_cast<DtView*>(u)->rows; };
      d.column = [](Ctx*, void* u, int c) { return static_cast<DtView*>(u)->columns[size_t(c)]; };
      d.render_cell = &DtView::Cell;
      d.has_more = [](Ctx*, void* u) { return static_cast<DtView*>(u)->has_more; };
      d.loading = [](Ctx*, void* u) { return static_cast<DtView*>(u)->loading; };
      d.load_more = [](Ctx*, void* u) { static_cast<DtView*>(u)->load_more_calls++; };
      d.on_visible_rows = &DtView::Rows;
      t->Delegate(d);
    } else {
      t->Columns(columns.data(), int(columns.size()))->Rows(rows, this, &DtView::Cell)->OnVisibleRows(&DtView::Rows);
    }
    if (!groups.empty()) t->GroupHeader(groups.data(), int(groups.size()));
    if (use_size) t->WithSize(size);
    if (row_height > 0) t->RowHeight(row_height);
    if (labels) t->CellLabel(&DtView::Label);
    if (menu) t->ContextMenu(&DtView::Menu);
    return t->H(height)->Stripe(stripe)->Bordered(bordered)->FixedColsBorder(fixed_border);
  }

  static El* Render(DtView* self, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    self->table = self->Builder(ctx)->IntoEl();
    El* box = Div(ctx->arena)->WFrac(1)->FlexCol()->Child(self->table);
    if (self->box_height > 0) {
      box->H(self->box_height);
    } else {
      box->Grow(1)->MinH(0);
    }
    return root->Child(box);
  }
};

// A window of the given size showing one DtView; the view is set up by the test before Open.
class DataTableWindowTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    view_entity = EntityNew<DtView>(app);
    view = EntityGet(app, view_entity);
    view->state = EntityNewState<TableState>(app);
  }
  void Open(float width = 600, float height = 400) {
    w = TestWindowOpen(app, view_entity.id, width, height, 1);
    ASSERT_NE(w, nullptr);
    ComponentUseWindow(w);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  TableState* S() { return EntityGet(app, view->state); }
  El* Find(const char* id) { return ComponentFindId(view->table, id); }
  static TableColumn Col(const char* title) { return TableColumn::New(base::Str(title), base::Str(title)); }
  void Columns(int n) {
    view->columns.clear();
    static const char* kTitles[] = {"A", "B", "C", "D", "E", "F", "G", "H"};
    for (int i = 0; i < n; i++) view->columns.push_back(Col(kTitles[i % 8]));
  }

  Entity<DtView> view_entity{kNoEntity};
  DtView* view = nullptr;
  Window* w = nullptr;
};

}  // namespace vorn::component
