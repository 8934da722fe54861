// The script tree over the native tree state: the build and render refusals a script meets, the
// duplicate id check, the native expansion and selection that survive label and structure
// changes, script `expanded` seeding only new ids, keys expanding and collapsing, and a style
// height becoming the list's viewport.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/collections/collections.h"
#include "component_shell/collections/tree.h"
#include "component_shell/support/keyed_state.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using collections::tree::Host;
using test::BindingTest;

// Builds script trees from small item specs, draws them in a headless window and compares what was
// drawn with the native TreeState behind them. Show puts a tree on screen, and calling it again in
// a test redraws the same window, which is how state carried from one tree to the next is
// observed. Native reaches that state through the key the tree's id gives, while a row probe
// records the rows as they are built. Clicks and keystrokes go through the simulated window and
// are run until the app is idle before anything is checked.
struct RowSeen {
  std::string id, label;
  bool selected;
};
// Rows pile up over all frames of one test and are cleared in SetUp alone, so a count taken from
// here covers every draw so far and not just the last one.
std::vector<RowSeen> gRows;
void KeepRow(base::Str id, base::Str label, bool selected) {
  gRows.push_back({shell::test::Text(id), shell::test::Text(label), selected});
}

// One item of a tree as the script writes it: id, label, expanded call (-1 none), children.
struct ItemSpec {
  const char* id;
  const char* label;
  // Three values are needed because a script that never calls expanded differs from one that
  // passes false: -1 makes no call, 0 passes false and 1 passes true.
  int expanded = -1;
  std::vector<ItemSpec> children;
};

class TreeBindingsTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    gRows.clear();
    // Installed after the list is cleared and before any tree is drawn, so the first frame's rows
    // are recorded too.
    SetTreeRowProbe(KeepRow);
  }
  void TearDown() override {
    // The probe is set for the whole process, so it is removed here or trees drawn by later tests
    // would go on adding to gRows.
    SetTreeRowProbe(nullptr);
    BindingTest::TearDown();
  }
  // Works depth first: each child is built with its own subtree and then attached, so children
  // keep the order of the spec.
  u32 ItemNode(const ItemSpec& s) {
    u32 node = Make("TreeItem", {Str(s.id), Str(s.label)});
    if (s.expanded >= 0) EXPECT_TRUE(Call(node, "expanded", {Bool(s.expanded == 1)}));
    for (const ItemSpec& c : s.children) Attach(node, ItemNode(c));
    return node;
  }
  u32 TreeNode(const std::vector<ItemSpec>& items, const char* id = "files") {
    u32 tree = Make("Tree", {Str(id)});
    for (const ItemSpec& s : items) Attach(tree, ItemNode(s));
    return tree;
  }
  // The native state behind the tree id in the open window.
  TreeState* Native(const char* id = "files") {
    Ctx c{app, window, frame, view.id, 0};
    // The key must be spelled exactly as the tree binding spells it, "shell-tree:" and the tree's
    // id, with the same Host type. That is what makes this find the binding's own state instead of
    // a separate one.
    Entity<Host> host =
        UseKeyedState<Host>(&c, base::Str(("shell-tree:" + std::string(id)).c_str()), base::Str("shell-tree"));
    Host* h = EntityGet(app, host);
    return h ? EntityGet(app, h->state) : nullptr;
  }
  // Sets the root and draws it.
  void Show(u32 tree) {
    root = tree;
    // The window is opened once and then reused. Opening a new one for each tree would lose the
    // keyed state, and with it the expansion and selection these tests follow from frame to frame.
    if (!window) {
      Open(320, 400);
    } else {
      Redraw();
    }
  }
  // The pointer leads into s->items, whose storage may be replaced when a changed tree is drawn.
  // Look the item up again after each Show instead of keeping the pointer.
  const TreeItem* ItemOf(TreeState* s, const char* id) {
    for (const TreeItem& item : s->items)
      if (shell::test::Text(item.id) == id) return &item;
    return nullptr;
  }
  std::string SelectedId(TreeState* s) {
    // The selection is an index into the visible rows, not into the items, so it is turned into an
    // item before its id is read. With nothing selected there is no item, and the result is an
    // empty text.
    const TreeItem* item = TreeEntryItem(s, s->selected);
    return item ? shell::test::Text(item->id) : "";
  }
  // The row is looked up in the last drawn frame, so it has to be in view with its parents
  // expanded. A failed assertion here leaves only this helper, and the calling test carries on.
  void ClickRow(const char* id) {
    El* row = test::FindId(Last(), id);
    ASSERT_NE(row, nullptr) << id;
    TestSimulateClick(window, test::Centre(row->bounds), Modifiers{});
    TestRunUntilParked(app);
  }
};

TEST_F(TreeBindingsTest, BuildRefusals) {
  struct Case {
    const char* what;
    std::vector<shell::ComponentArgument> args;
    const char* message;
  } cases[] = {
      {"TreeItem", {Str("a"), Str("")}, "TreeItem expects non-empty id and label"},
      {"TreeItem", {Str(" \t"), Str("A")}, "TreeItem expects non-empty id and label"},
      {"TreeItem", {Str("a")}, "TreeItem expects non-empty id and label"},
      {"TreeItem", {Str("a"), Num(1)}, "TreeItem expects non-empty id and label"},
      {"Tree", {Str("  ")}, "Tree expects non-empty id"},
      {"Tree", {}, "Tree expects non-empty id"},
  };
  // A refused build gives no node at all, and the message arrives through the failure argument. A
  // missing label, a number in its place and a blank one share a single message.
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(Make(c.what, c.args, &failure), shell::kSpecNoNode) << c.what;
    EXPECT_EQ(failure, c.message) << c.what;
  }
  u32 item = Make("TreeItem", {Str("a"), Str("A")});
  std::string failure;
  EXPECT_FALSE(Call(item, "expanded", {Str("yes")}, &failure));
  EXPECT_EQ(failure, "TreeItem.expanded expects one boolean");
  EXPECT_NE(Make("TreeItem", {Str(" a "), Str(" A ")}), shell::kSpecNoNode) << "surrounding spaces are kept";
}

// These nodes build without complaint and are refused only when drawn, because the fault lies in
// how they are combined or styled. The refusals are therefore read from the log and not from a
// failure argument.
TEST_F(TreeBindingsTest, RenderRefusals) {
  struct Case {
    const char* name;
    std::function<u32()> build;
    std::string message;
  } cases[] = {
      {"two a ids in different branches",
       [&] {
         // The second `a` sits under `b`, in another branch and at another depth, so a check among
         // siblings alone would miss it.
         return TreeNode({{"a", "A"}, {"b", "B", 1, {{"c", "C"}, {"a", "again"}}}});
       },
       "TreeItem id `a` is duplicated; ids must be unique within a Tree"},
      {"a div inside the tree",
       [&] {
         u32 tree = Make("Tree", {Str("files")});
         Attach(tree, Plain(shell::SpecDiv));
         return tree;
       },
       "Tree accepts only registered TreeItem children; received an ordinary element"},
      {"a text inside an item",
       [&] {
         u32 tree = Make("Tree", {Str("files")});
         u32 item = Make("TreeItem", {Str("a"), Str("A")});
         Attach(item, Plain(shell::SpecText, "x"));
         Attach(tree, item);
         return tree;
       },
       "TreeItem accepts only registered TreeItem children; received an ordinary element"},
      {"a styled item",
       [&] {
         u32 tree = Make("Tree", {Str("files")});
         u32 item = Make("TreeItem", {Str("a"), Str("A")});
         Style(item, "p_2");
         Attach(tree, item);
         return tree;
       },
       "TreeItem is data and does not support shell style"},
      {"a forged tree", [&] { return Forge<collections::tree::ItemPayload>("Tree"); }, "Tree incompatible payload"},
      {"a forged item", [&] { return Forge<collections::tree::TreePayload>("TreeItem"); },
       "TreeItem incompatible payload"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, since a message left by an earlier one could satisfy the searches
    // below.
    test::gBindingLog.clear();
    El* el = Materialize(c.build());
    // A refused tree still yields an element, so the rest of the page can be drawn around it.
    ASSERT_NE(el, nullptr) << c.name;
    EXPECT_NE(test::gBindingLog.find(c.message), std::string::npos) << c.name << "\n" << test::gBindingLog;
    EXPECT_NE(test::gBindingLog.find("failed to materialize"), std::string::npos) << c.name;
  }
}

TEST_F(TreeBindingsTest, AnEmptyTreeRendersAnEmptyListAndKeepsItsHost) {
  Show(TreeNode({}));
  TreeState* s = Native();
  ASSERT_NE(s, nullptr) << test::gBindingLog;
  EXPECT_EQ(s->items.len, 0);
  EXPECT_TRUE(gRows.empty());
  Show(TreeNode({{"a", "A"}}));
  // Comparing pointers shows that the empty tree already created its state and that adding an item
  // fills it in place.
  EXPECT_EQ(Native(), s) << "the same state serves the next frame";
  EXPECT_EQ(s->items.len, 1);
}

TEST_F(TreeBindingsTest, ALabelChangeKeepsNativeExpansionAndSelection) {
  std::vector<ItemSpec> items = {{"docs", "Docs", 0, {{"readme", "Readme"}}}, {"src", "Src", 0, {{"main", "main"}}}};
  Show(TreeNode(items));
  TreeState* s = Native();
  ASSERT_NE(s, nullptr);
  // entries holds the visible rows, not all items: two collapsed folders give 2, and opening src
  // adds main for 3.
  EXPECT_EQ(s->entries.len, 2) << "both folders start collapsed";
  ClickRow("src");  // selects and expands it natively
  ASSERT_EQ(SelectedId(s), "src");
  ASSERT_TRUE(ItemOf(s, "src")->expanded);
  EXPECT_EQ(s->entries.len, 3);

  // Only the label of docs changes, while the spec still says false for src, which was opened by a
  // click. The new tree must bring in the label without letting that false close src.
  items[0].label = "Documents";
  Show(TreeNode(items));
  ASSERT_EQ(ItemOf(s, "docs") != nullptr, true);
  EXPECT_EQ(shell::test::Text(ItemOf(s, "docs")->label), "Documents") << "the items were replaced";
  EXPECT_TRUE(ItemOf(s, "src")->expanded) << "native expansion survives the script's false";
  EXPECT_EQ(SelectedId(s), "src");
  bool drawn = false;
  for (const RowSeen& r : gRows) drawn |= r.label == "Documents";
  EXPECT_TRUE(drawn);
}

TEST_F(TreeBindingsTest, AScriptExpandedIsIgnoredForKnownIdsAndSeedsNewOnes) {
  std::vector<ItemSpec> items = {{"a", "A", 0, {{"a1", "A1"}}}};
  Show(TreeNode(items));
  TreeState* s = Native();
  ASSERT_NE(s, nullptr);
  items[0].expanded = 1;
  items.push_back({"b", "B", 1, {{"b1", "B1"}}});
  Show(TreeNode(items));
  EXPECT_FALSE(ItemOf(s, "a")->expanded) << "a known id keeps the native state";
  EXPECT_TRUE(ItemOf(s, "b")->expanded) << "a new id takes the script's value";
  // Had the script's late true for `a` been obeyed, a1 would be visible too and the count would be
  // 4.
  EXPECT_EQ(s->entries.len, 3);  // a, b, b1
}

TEST_F(TreeBindingsTest, RemovingTheSelectedItemClearsTheSelection) {
  std::vector<ItemSpec> items = {{"a", "A"}, {"b", "B"}, {"c", "C"}};
  Show(TreeNode(items));
  TreeState* s = Native();
  ASSERT_NE(s, nullptr);
  ClickRow("c");
  ASSERT_EQ(SelectedId(s), "c");
  // Unchanged: nothing is replaced.
  const TreeItem* before = s->items.els;
  Show(TreeNode(items));
  // The same array address means an identical tree caused no replacement of the items.
  EXPECT_EQ(s->items.els, before);
  EXPECT_EQ(SelectedId(s), "c");
  // A moved selection follows its id; a removed one goes.
  Show(TreeNode({{"c", "C"}, {"a", "A"}}));
  // The index moves from 2 to 0 because `c` is now the first row. Keeping the old index would
  // point past the end of the shorter tree.
  EXPECT_EQ(s->selected, 0);
  Show(TreeNode({{"a", "A"}}));
  EXPECT_EQ(s->selected, -1);
}

TEST_F(TreeBindingsTest, KeysExpandAndCollapseTheSelectedItem) {
  Show(TreeNode({{"a", "A", 0, {{"a1", "A1"}}}, {"b", "B"}}));
  TreeState* s = Native();
  ASSERT_NE(s, nullptr);
  // The click is needed before the keys, which act on the focused list and its selected row.
  ClickRow("a");  // focuses the list, selects and expands
  ASSERT_TRUE(ItemOf(s, "a")->expanded);
  TestSimulateKeystrokes(window, "left");
  TestRunUntilParked(app);
  EXPECT_FALSE(ItemOf(s, "a")->expanded);
  EXPECT_EQ(s->entries.len, 2);
  TestSimulateKeystrokes(window, "right");
  TestRunUntilParked(app);
  EXPECT_TRUE(ItemOf(s, "a")->expanded);
  EXPECT_EQ(s->entries.len, 3);
  TestSimulateKeystrokes(window, "down");
  TestRunUntilParked(app);
  // Down moves through visible rows, so with `a` open the next one is its child a1 and not its
  // sibling `b`.
  EXPECT_EQ(SelectedId(s), "a1");
}

TEST_F(TreeBindingsTest, AStyleHeightBecomesTheViewport) {
  std::vector<ItemSpec> items;
  std::vector<std::string> ids;
  // All ids are made before any item is. The specs keep bare pointers into these strings, and a
  // growing vector would move the strings and leave those pointers dangling.
  for (int i = 0; i < 40; i++) ids.push_back("item" + std::to_string(i));
  for (const std::string& id : ids) items.push_back({id.c_str(), id.c_str()});
  u32 tree = TreeNode(items);
  Style(tree, "h_32");  // 8 rem
  Show(tree);
  El* list = test::FindId(Last(), "files");
  ASSERT_NE(list, nullptr) << test::gBindingLog;
  // 8 rem at 16 pixels each is 128. The drawn list and the state's viewport height must both have
  // it, because the viewport decides which rows are built.
  EXPECT_NEAR(list->bounds.h, 128, 0.5f);
  TreeState* s = Native();
  ASSERT_NE(s, nullptr);
  EXPECT_NEAR(s->viewport_height, 128, 0.5f);
  // Since gRows also counts rows built again in a repeated draw, staying below 20 out of 40 items
  // is a stricter test than looking at one frame.
  EXPECT_LT(gRows.size(), 20u) << "only the rows in view are built";
  // The height must count as used by the tree, or the binding would log the style as left over.
  EXPECT_EQ(test::gBindingLog.find("did not consume its style"), std::string::npos) << test::gBindingLog;
}

}  // namespace
}  // namespace vorn::component_shell
