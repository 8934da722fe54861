// Toolbars in a headless window: the arrow keys of the toolbar's axis cycle focus through its own
// buttons, wrapping past focusable elements outside it, other keys and a disabled toolbar do
// nothing; table parts read back from the window's accessibility tree with their roles, counts
// and indexes; the toolbar and its groups carry their roles.

#include <gtest/gtest.h>

#include <string>

#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace toolbar_test {

El* Button(Ctx* ctx, const char* id) { return Div(ctx->arena)->PathId(base::Str(id))->W(30)->H(20); }

struct ToolbarView {
  u8 axis = 0;
  bool disabled = false;
  static El* Render(ToolbarView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    root->Child(Button(ctx, "before"));
    ToolbarGroup* g = ToolbarGroup::New(ctx, base::Str("edit"))->Label(base::Str("Edit"));
    g->Child(Button(ctx, "cut"))->Child(Button(ctx, "copy"))->Child(nullptr);
    Toolbar* t = Toolbar::New(ctx, base::Str("tools"))->Axis(v->axis)->Disabled(v->disabled);
    t->Child(Button(ctx, "bold"))->Child(g->IntoEl())->Child(nullptr);
    root->Child(t->IntoEl());
    root->Child(Button(ctx, "after"));
    return root;
  }
};

struct Fixture {
  App* app = TestAppNew();
  Entity<ToolbarView> view = EntityNew<ToolbarView>(app);
  Window* w = nullptr;
  Fixture() {
    w = TestWindowOpen(app, view.id, 300, 300, 1);
    TestDraw(w);
  }
  ~Fixture() { TestAppFree(app); }
  // Tab order: before, the toolbar itself (not a tab stop), bold, cut, copy, after.
  int IdAt(int i) const { return w->focusList[i].focusId; }
  int Focused() const {
    for (int i = 0; i < w->focusList.len; i++)
      if (w->focusList[i].focusId == w->focusedId) return i;
    return -1;
  }
  const AccessibilityNode* Node(u8 role, int nth = 0) const {
    const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
    for (int i = 0; t && i < t->nodes.Size(); i++)
      if (t->nodes[i].role == role && nth-- == 0) return &t->nodes[i];
    return nullptr;
  }
};

TEST(Toolbar, ArrowsCycleThroughItsOwnButtons) {
  Fixture f;
  ASSERT_EQ(f.w->focusList.len, 6);
  EXPECT_FALSE(f.w->focusList[1].tabStop);  // the toolbar
  TestFocus(f.w, f.IdAt(4));                // copy, the last button
  struct Step {
    const char* keys;
    int focused;
  };
  const Step steps[] = {
      {"right", 2},        // past "after" and "before" to bold
      {"left", 4},         // back past them to copy
      {"left", 3},         // cut
      {"down", 3},         // not a key of a horizontal toolbar
      {"shift-right", 4},  // modifiers make no difference
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.keys);
    TestSimulateKeystrokes(f.w, s.keys);
    EXPECT_EQ(f.Focused(), s.focused);
  }
}

TEST(Toolbar, VerticalRightToLeftAndDisabled) {
  Fixture f;
  TestFocus(f.w, f.IdAt(2));
  LayoutDirectionSetGlobal(f.app, LayoutRtl);
  TestSimulateKeystrokes(f.w, "left");
  EXPECT_EQ(f.Focused(), 3);
  LayoutDirectionSetGlobal(f.app, LayoutLtr);
  EntityGet(f.app, f.view)->axis = 1;
  NotifyEntity(f.app, f.view.id, f.w);
  TestDraw(f.w);
  TestSimulateKeystrokes(f.w, "right");
  EXPECT_EQ(f.Focused(), 3);
  TestSimulateKeystrokes(f.w, "down");
  EXPECT_EQ(f.Focused(), 4);
  EntityGet(f.app, f.view)->disabled = true;
  NotifyEntity(f.app, f.view.id, f.w);
  TestDraw(f.w);
  TestSimulateKeystrokes(f.w, "down");
  EXPECT_EQ(f.Focused(), 4);
}

TEST(Toolbar, MoveFocusRefusesWithoutFocusOrHandle) {
  Fixture f;
  int toolbar = f.IdAt(1);
  EXPECT_FALSE(ToolbarMoveFocus(f.w, toolbar, true));  // nothing focused
  TestFocus(f.w, f.IdAt(0));
  EXPECT_FALSE(ToolbarMoveFocus(f.w, 0, true));
  EXPECT_FALSE(ToolbarMoveFocus(nullptr, toolbar, true));
  // From "before", outside the toolbar, forward lands on its first button.
  EXPECT_TRUE(ToolbarMoveFocus(f.w, toolbar, true));
  EXPECT_EQ(f.Focused(), 2);
  // A handle no element of the frame carries finds nothing inside and ends.
  EXPECT_FALSE(ToolbarMoveFocus(f.w, 123456, true));
}

TEST(Toolbar, RolesOfTheToolbarAndItsGroup) {
  Fixture f;
  const AccessibilityNode* bar = f.Node(RoleToolbar);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation, 1);  // horizontal
  const AccessibilityNode* group = f.Node(RoleGroup);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(std::string(group->name.s, size_t(group->name.len)), "Edit");
}

struct TableView {
  static El* Render(TableView*, Ctx* ctx) {
    El* table = Table::New(ctx, base::Str("files"), 3, 2, base::Str("Files"))->FlexCol();
    table->Child(TableCaption::New(ctx, base::Str("cap"))->H(10));
    El* head = TableHeader::New(ctx, base::Str("head"));
    El* hr = TableRow::New(ctx, base::Str("hr"), 1)->FlexRow();
    hr->Child(TableHead::New(ctx, base::Str("h1"), 1)->W(50)->H(20));
    hr->Child(TableHead::New(ctx, base::Str("h2"), 2)->W(50)->H(20));
    table->Child(head->Child(hr));
    El* body = TableBody::New(ctx, base::Str("body"));
    for (int r = 2; r <= 3; r++) {
      El* row = TableRow::New(ctx, ElementIdInteger(ctx->arena, u64(r)), r)->FlexRow();
      row->Child(TableCell::New(ctx, base::Str("c1"), 1)->W(50)->H(20));
      row->Child(TableCell::New(ctx, base::Str("c2"), 2)->W(50)->H(20));
      body->Child(row);
    }
    table->Child(body);
    El* untold = Table::New(ctx, base::Str("untold"), -1, -1, base::Str())->H(5);
    return Div(ctx->arena)->SizeFull()->FlexCol()->Child(table)->Child(untold);
  }
};

TEST(TableParts, RolesCountsAndIndexesReachTheAccessibilityTree) {
  App* app = TestAppNew();
  Entity<TableView> view = EntityNew<TableView>(app);
  Window* w = TestWindowOpen(app, view.id, 300, 300, 1);
  TestDraw(w);
  const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
  ASSERT_NE(t, nullptr);
  std::vector<const AccessibilityNode*> tables, groups, rows, heads, cells;
  for (int i = 0; i < t->nodes.Size(); i++) {
    const AccessibilityNode& n = t->nodes[i];
    if (n.role == RoleTable) tables.push_back(&n);
    if (n.role == RoleRowGroup) groups.push_back(&n);
    if (n.role == RoleRow) rows.push_back(&n);
    if (n.role == RoleColumnHeader) heads.push_back(&n);
    if (n.role == RoleCell) cells.push_back(&n);
  }
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0]->rowCount, 3);
  EXPECT_EQ(tables[0]->columnCount, 2);
  EXPECT_EQ(std::string(tables[0]->name.s, size_t(tables[0]->name.len)), "Files");
  EXPECT_EQ(groups.size(), 2u);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->rowIndex, 1);
  EXPECT_EQ(rows[2]->rowIndex, 3);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[1]->columnIndex, 2);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0]->columnIndex, 1);
  EXPECT_EQ(cells[3]->columnIndex, 2);
  TestAppFree(app);
}

}  // namespace toolbar_test
}  // namespace vorn
