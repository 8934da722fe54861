// The tree model: entries from the expansion, clamps after a collapse, events of expanding and
// revealing, the key actions (right to left included), clicks and right-clicks, scrolling an
// entry into view, long chains and a property test over random parent arrays with cycles.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/tree.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace tree_test {

// State of an entity that listens to the tree by three routes: its own on_event listener, a
// subscription to TreeEvent, and an observer. Separate counters show which route delivered, so a
// missing or doubled call can be told apart. Compare ids rather than events[i].id, since the
// latter is a pointer and a length that may outlive its text.
struct Recorder {
  std::vector<TreeEvent> events;
  std::vector<std::string> ids;  // the event ids, copied while they are valid
  int subscribed = 0;
  int notifications = 0;
  static void OnEvent(Recorder* r, Ctx*, const TreeEvent* e) {
    r->events.push_back(*e);
    // A null id becomes an empty string here, because std::string must not be built from a null
    // pointer.
    r->ids.emplace_back(e->id.s ? e->id.s : "", size_t(e->id.len));
  }
  static void OnSubscribed(Recorder* r, Ctx*, const TreeEvent*) { r->subscribed++; }
  static void OnNotify(Recorder* r, Ctx*, const void*) { r->notifications++; }
};

// Members initialise in declaration order, so app must stay first and the entities must precede
// the pointers fetched from them. The context carries neither window nor arena: these tests drive
// the model and build no elements. The state pointers end with the app, which the destructor
// frees.
struct Fixture {
  App* app = TestAppNew();
  Entity<TreeState> tree = EntityNewState<TreeState>(app);
  Entity<Recorder> rec = EntityNewState<Recorder>(app);
  TreeState* s = EntityGet(app, tree);
  Recorder* r = EntityGet(app, rec);
  Ctx ctx{app, nullptr, nullptr, tree.id};

  Fixture() {
    s->entity = tree.id;
    s->on_event = Listen(rec, &Recorder::OnEvent);
    // One expansion therefore reaches the recorder twice, once through on_event and once through
    // this subscription, and the tests count the two apart.
    EntitySubscribeRaw(app, tree.id, AppGlobalKey<TreeEvent>(), Listen(rec, &Recorder::OnSubscribed));
    EntityObserveRaw(app, tree.id, Listen(rec, &Recorder::OnNotify));
  }
  ~Fixture() { TestAppFree(app); }

  // Items "id:parent:flags" with flags c (has children), e (expanded), d (disabled).
  void Set(std::initializer_list<TreeItem> items) { TreeSetItems(s, &ctx, items.begin(), int(items.size())); }
  // Ids of the shown rows from top to bottom. The loop counts entry positions, and TreeEntryItem
  // maps a position to its item, so a collapsed item's children are absent.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (int e = 0; e < s->entries.len; e++) {
      const TreeItem* it = TreeEntryItem(s, e);
      out.emplace_back(it->id.s, size_t(it->id.len));
    }
    return out;
  }
  void Act(u32 action) {
    ActionEvent e{action, 0, false};
    TreeOnAction(s, &ctx, &e);
  }
};

// The parent is an index into the item array, with -1 for a root. Depth is set to 0 or 1 only,
// even for a grandchild; which rows show follows from the parent links and the expanded flags, so
// the tests can do without an exact depth.
TreeItem Item(const char* id, int parent, bool has_children = false, bool expanded = false, bool disabled = false) {
  TreeItem t;
  t.id = base::Str(id);
  t.label = base::Str(id);
  t.parent = parent;
  t.depth = parent < 0 ? 0 : 1;
  t.has_children = has_children;
  t.expanded = expanded;
  t.disabled = disabled;
  return t;
}

using Strs = std::vector<std::string>;

TEST(TreeEntries, ExpandingShowsChildrenAndEmitsExpand) {
  Fixture f;
  f.Set({Item("A", -1, true), Item("B", 0), Item("C", -1)});
  EXPECT_EQ(f.Entries(), (Strs{"A", "C"}));
  EXPECT_TRUE(TreeToggleExpand(f.s, &f.ctx, 0));
  EXPECT_EQ(f.Entries(), (Strs{"A", "B", "C"}));
  ASSERT_EQ(f.r->events.size(), 1u);
  EXPECT_EQ(f.r->events[0].kind, TreeEventExpand);
  EXPECT_EQ(f.r->ids[0], "A");
  // A toggle reports a real index, whereas the events of a reveal carry -1.
  EXPECT_EQ(f.r->events[0].index, 0);
  EXPECT_EQ(f.r->subscribed, 1);
  EXPECT_GE(f.r->notifications, 1);
  // A leaf does not toggle.
  EXPECT_FALSE(TreeToggleExpand(f.s, &f.ctx, 1));
  // Only three entries are shown, so position 7 names no row and the toggle is refused.
  EXPECT_FALSE(TreeToggleExpandAt(f.s, 7, nullptr));
}

TEST(TreeEntries, CollapseClampsTheSelection) {
  Fixture f;
  f.Set({Item("A", -1, true, true), Item("B", 0), Item("C", -1)});
  TreeSetSelected(f.s, &f.ctx, 2);
  f.s->right_clicked = 2;
  // Starts as the opposite of the expected result, so the check below proves that the call wrote
  // it.
  bool expanded = true;
  EXPECT_TRUE(TreeToggleExpandAt(f.s, 0, &expanded));
  EXPECT_FALSE(expanded);
  EXPECT_EQ(f.Entries(), (Strs{"A", "C"}));
  // Two entries remain, so position 2 is gone and the selection drops to the last one, 1. The
  // right-clicked row is cleared to -1 instead of being moved to another row.
  EXPECT_EQ(f.s->selected, 1);
  EXPECT_EQ(f.s->right_clicked, -1);
  EXPECT_TRUE(f.r->events.empty());  // the bare toggle emits nothing
}

TEST(TreeEntries, ChildrenInArrayOrderAndOrphansHidden) {
  Fixture f;
  // A's children are listed after other roots; an item naming parent 99 is never shown; a child
  // listed before its parent is no child of it.
  f.Set({Item("A", -1, true, true), Item("X", -1), Item("A1", 0), Item("lost", 99), Item("early", 5),
         Item("P", -1, true, true), Item("A2", 0)});
  // Children come straight after their parent in array order: A at index 0 brings in indices 2 and
  // 6 before the next root, X. P is expanded but shows nothing, because "early" at index 4 stands
  // before it at index 5.
  EXPECT_EQ(f.Entries(), (Strs{"A", "A1", "A2", "X", "P"}));
  // The result is an entry position, 2, and not the array index, 6. An item that exists but is
  // hidden gives -1, as the next check shows.
  EXPECT_EQ(TreeIndexOf(f.s, base::Str("A2")), 2);
  EXPECT_EQ(TreeIndexOf(f.s, base::Str("lost")), -1);
  TreeEntry e = TreeEntryAt(f.s, 1);
  // Entry 1 is A1, whose place in the item array is 2; TreeEntry.index is that array index.
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(e.depth, 1);
  // Position 5 is one past the five entries. The result is an entry with a null item and index -1,
  // and a null tree gives the same index.
  TreeEntry none = TreeEntryAt(f.s, 5);
  EXPECT_EQ(none.item, nullptr);
  EXPECT_EQ(none.index, -1);
  EXPECT_EQ(TreeEntryAt(nullptr, 0).index, -1);
}

TEST(TreeItems, AddItemSetsDepthAndMarksTheParent) {
  Fixture f;
  int a = TreeAddItem(f.s, base::Str("a"), base::Str("Alpha"), -1);
  int b = TreeAddItem(f.s, base::Str("b"), base::Str("Beta"), a);
  // No item 42 exists, so the new item becomes a root. TreeSetItems differs: there an item with a
  // dangling parent is kept but stays hidden.
  int c = TreeAddItem(f.s, base::Str("c"), base::Str("Gamma"), 42);
  EXPECT_EQ(f.s->items[b].depth, 1);
  EXPECT_TRUE(f.s->items[a].has_children);
  EXPECT_EQ(f.s->items[c].depth, 0);
  EXPECT_EQ(f.s->items[c].parent, -1);
  EXPECT_EQ(f.s->entries.len, 0);  // entries wait for a rebuild
  TreeRebuild(f.s);
  // Adding b marked a as having children but did not expand it, so b stays out of the entries.
  EXPECT_EQ(f.Entries(), (Strs{"a", "c"}));
  EXPECT_EQ(std::string(f.s->items[b].label.s), "Beta");  // NUL-terminated in its block
}

TEST(TreeItems, SetItemsCopiesTheTexts) {
  Fixture f;
  std::string id = "folder", label = "Folder";
  TreeItem item = Item("", -1);
  item.id = base::Str(id.c_str());
  item.label = base::Str(label.c_str());
  TreeSetItems(f.s, &f.ctx, &item, 1);
  // The new text has the same length, so it overwrites the characters that item.id still points
  // at. Had the tree kept that pointer, it would now read the X's.
  id = "XXXXXX";
  label = "YYYYYY";
  EXPECT_EQ(std::string(f.s->items[0].id.s, size_t(f.s->items[0].id.len)), "folder");
  EXPECT_EQ(std::string(f.s->items[0].label.s, size_t(f.s->items[0].label.len)), "Folder");
}

TEST(TreeKeys, UpDownLeftRightAndConfirm) {
  Fixture f;
  f.Set({Item("A", -1, true), Item("B", 0), Item("C", -1), Item("D", -1)});
  f.Act(action::SelectDown());
  EXPECT_EQ(f.s->selected, 1);  // from none, entry 1
  TreeSetSelected(f.s, &f.ctx, -1);
  f.Act(action::SelectUp());
  EXPECT_EQ(f.s->selected, 2);  // from none, the last
  f.Act(action::SelectDown());
  EXPECT_EQ(f.s->selected, 0);  // wraps
  f.Act(action::SelectRight());
  EXPECT_EQ(f.Entries(), (Strs{"A", "B", "C", "D"}));
  f.Act(action::SelectRight());  // already expanded: nothing, and no move to the child
  EXPECT_EQ(f.s->selected, 0);
  f.Act(action::SelectLeft());
  EXPECT_EQ(f.Entries(), (Strs{"A", "C", "D"}));
  TreeSetSelected(f.s, &f.ctx, 1);
  f.Act(action::SelectLeft());  // a leaf: nothing
  EXPECT_EQ(f.s->selected, 1);
  TreeSetSelected(f.s, &f.ctx, 0);
  f.Act(action::Confirm());
  EXPECT_EQ(f.Entries(), (Strs{"A", "B", "C", "D"}));
  // Expand by the right key, collapse by the left key, expand by Confirm. The second right press
  // and the left press on a leaf changed nothing and so emitted nothing.
  ASSERT_EQ(f.r->events.size(), 3u);
  EXPECT_EQ(f.r->events[1].kind, TreeEventCollapse);

  // An action the tree does not handle must be left to propagate, so that another handler can take
  // it.
  ActionEvent other{action::Cancel(), 0, false};
  TreeOnAction(f.s, &f.ctx, &other);
  EXPECT_TRUE(other.propagate);
}

TEST(TreeKeys, RightToLeftSwapsLeftAndRight) {
  Fixture f;
  f.Set({Item("A", -1, true), Item("B", 0)});
  // With right-to-left layout the left key points into the tree: it expands A, and the right key
  // collapses it again.
  LayoutDirectionSetGlobal(f.app, LayoutRtl);
  TreeSetSelected(f.s, &f.ctx, 0);
  f.Act(action::SelectLeft());
  EXPECT_EQ(f.Entries(), (Strs{"A", "B"}));
  f.Act(action::SelectRight());
  EXPECT_EQ(f.Entries(), (Strs{"A"}));
}

TEST(TreeSelect, PrevAndNextTable) {
  struct Case {
    int selected, count, prev, next;
  };
  // With no entries both moves give -1. From none, the previous entry is the last, while the next
  // is entry 1, or entry 0 if there is just one. Moves wrap at both ends, and a stale selection
  // past the end, 9 of 5, goes to 4 or 0.
  const Case cases[] = {
      {-1, 0, -1, -1}, {-1, 1, 0, 0}, {-1, 5, 4, 1}, {0, 5, 4, 1}, {4, 5, 3, 0}, {2, 5, 1, 3}, {9, 5, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.selected << " of " << c.count);
    EXPECT_EQ(TreeSelectPrev(c.selected, c.count), c.prev);
    EXPECT_EQ(TreeSelectNext(c.selected, c.count), c.next);
  }
}

TEST(TreeReveal, GrandchildExpandsOuterThenInner) {
  Fixture f;
  f.Set({Item("root", -1, true), Item("mid", 0, true), Item("leaf", 1), Item("other", -1)});
  // The viewport holds exactly two rows of 34, so the leaf at entry 2, spanning 68 to 102, lies
  // wholly below it and the reveal has to scroll.
  f.s->viewport_height = 68;
  f.s->row_height = 34;
  int entry = TreeRevealItem(f.s, &f.ctx, base::Str("leaf"), ScrollNearest);
  EXPECT_EQ(entry, 2);
  EXPECT_EQ(f.Entries(), (Strs{"root", "mid", "leaf", "other"}));
  // Only the two collapsed ancestors change, outermost first; the leaf itself is not toggled.
  ASSERT_EQ(f.r->events.size(), 2u);
  EXPECT_EQ(f.r->ids[0], "root");
  EXPECT_EQ(f.r->ids[1], "mid");
  EXPECT_EQ(f.r->events[0].index, -1);
  EXPECT_EQ(f.r->events[1].index, -1);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 34);  // row 2 ends at 102; 102 - 68
  EXPECT_EQ(TreeRevealItem(f.s, &f.ctx, base::Str("nope"), ScrollNearest), -1);
  EXPECT_EQ(TreeRevealItem(nullptr, &f.ctx, base::Str("leaf"), ScrollNearest), -1);
}

TEST(TreeReveal, WithoutContextEmitsNothing) {
  Fixture f;
  f.Set({Item("root", -1, true), Item("mid", 0, true), Item("leaf", 1)});
  // The overload without a context expands the same ancestors and finds the same entry, but sends
  // no events.
  EXPECT_EQ(TreeRevealItem(f.s, base::Str("leaf")), 2);
  EXPECT_TRUE(f.r->events.empty());
}

TEST(TreeSelect, SetSelectedItemRevealsOrClears) {
  Fixture f;
  f.Set({Item("A", -1, true), Item("B", 0), Item("C", -1)});
  TreeSetSelectedItem(f.s, &f.ctx, base::Str("C"));
  EXPECT_EQ(f.s->selected, 1);
  TreeSetSelectedItem(f.s, &f.ctx, base::Str("B"));
  // The number is unchanged but the item is not: expanding A put B at entry 1 and moved C to entry
  // 2. A selection is a position, not an item.
  EXPECT_EQ(f.s->selected, 1);
  EXPECT_EQ(f.Entries(), (Strs{"A", "B", "C"}));
  EXPECT_EQ(f.r->events.size(), 1u);
  // An id that is not found clears the selection rather than leaving the old one in place.
  TreeSetSelectedItem(f.s, &f.ctx, base::Str("missing"));
  EXPECT_EQ(f.s->selected, -1);
  TreeSetSelected(f.s, &f.ctx, 1);
  TreeSetSelectedItem(f.s, &f.ctx, base::Str());
  EXPECT_EQ(f.s->selected, -1);
}

TEST(TreeSelect, OutOfRangeSelectionIsStoredAndReadersCheckIt) {
  Fixture f;
  f.Set({Item("A", -1, true), Item("B", 0)});
  TreeSetSelected(f.s, &f.ctx, 57);
  EXPECT_EQ(f.s->selected, 57);
  f.Act(action::Confirm());  // no item at 57: nothing
  f.Act(action::SelectLeft());
  EXPECT_EQ(f.Entries(), (Strs{"A"}));
  // Negative values other than -1 also count as no selection when a key moves it.
  TreeSetSelected(f.s, &f.ctx, -7);
  f.Act(action::SelectDown());
  EXPECT_EQ(f.s->selected, 0);  // one entry: from none, entry 0
}

TEST(TreeScroll, StrategiesClampToTheRows) {
  Fixture f;
  std::vector<TreeItem> items;
  for (int i = 0; i < 20; i++) items.push_back(Item("r", -1));
  TreeSetItems(f.s, &f.ctx, items.data(), int(items.size()));
  f.s->row_height = 10;
  f.s->viewport_height = 50;
  struct Case {
    int entry;
    ScrollStrategy strategy;
    float start, want;
  };
  // Twenty rows of 10 in a view of 50 allow offsets up to 150. For entry 10, spanning 100 to 110,
  // start gives 100, centre gives 105 - 25 = 80, and nearest from 0 gives 110 - 50 = 60. Entry 2
  // lies above offset 50, so nearest aligns its top at 20; entry 3 is already in view and nothing
  // moves. Entry 19 would start at 190 and is clamped to 150. Entry 25 does not exist, so the
  // offset stays.
  const Case cases[] = {
      {10, ScrollStart, 0, 100}, {10, ScrollCenter, 0, 80}, {10, ScrollNearest, 0, 60}, {2, ScrollNearest, 50, 20},
      {3, ScrollNearest, 0, 0},  {19, ScrollStart, 0, 150}, {25, ScrollStart, 33, 33},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.entry << " by " << int(c.strategy));
    f.s->scroll_offset = c.start;
    TreeScrollToItem(f.s, c.entry, c.strategy);
    EXPECT_FLOAT_EQ(f.s->scroll_offset, c.want);
  }
  // Without a viewport height there is nothing to align the row with, so the offset is left alone.
  f.s->viewport_height = 0;
  f.s->scroll_offset = 5;
  TreeScrollToItem(f.s, 10, ScrollStart);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 5);
}

TEST(TreePointer, DisabledRowsIgnoreClicksAndRightPresses) {
  Fixture f;
  // B is hidden under the collapsed A, so entry 0 is the disabled A and entry 1 is C.
  f.Set({Item("A", -1, true, false, true), Item("B", 0), Item("C", -1, true)});
  MouseDownEvent right{};
  right.button = MouseRight;
  TreeState::OnRowMouseDown(f.s, &f.ctx, &right, 0);
  EXPECT_EQ(f.s->right_clicked, -1);
  ClickEvent left{};
  TreeState::OnRowClick(f.s, &f.ctx, &left, 0);
  EXPECT_EQ(f.s->selected, -1);
  EXPECT_EQ(f.Entries(), (Strs{"A", "C"}));
  TreeState::OnRowMouseDown(f.s, &f.ctx, &right, 1);
  EXPECT_EQ(f.s->right_clicked, 1);
  ClickEvent middle{};
  middle.button = MouseMiddle;
  TreeState::OnRowClick(f.s, &f.ctx, &middle, 1);
  EXPECT_EQ(f.s->selected, -1);
  TreeState::OnRowClick(f.s, &f.ctx, &left, 1);
  EXPECT_EQ(f.s->selected, 1);
  EXPECT_EQ(f.s->right_clicked, -1);  // the toggle cleared it
  // C has no child in the array, yet the click toggled it and emitted an event: the has_children
  // flag decides, not the presence of children.
  EXPECT_EQ(f.r->events.size(), 1u);
  ScrollEvent scroll{0, 48, 0};
  TreeState::OnScroll(f.s, &f.ctx, &scroll);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 48);
}

TEST(TreeScale, ANestedChainOfAHundredThousandBuildsWithoutRecursion) {
  Fixture f;
  const int n = 100000;
  std::vector<TreeItem> items(n);
  for (int i = 0; i < n; i++) {
    items[i].id = base::Str("n");
    // Item 0 gets parent -1 and becomes the root; each later item hangs from the one before it. A
    // builder that recursed once per level would risk running out of stack at this depth.
    items[i].parent = i - 1;
    items[i].depth = i;
    items[i].has_children = i + 1 < n;
    items[i].expanded = true;
  }
  TreeSetItems(f.s, &f.ctx, items.data(), n);
  EXPECT_EQ(f.s->entries.len, n);
  EXPECT_EQ(f.s->entries[n - 1], n - 1);
  // Revealing the deepest item walks the whole chain once.
  f.s->items[0].expanded = false;
  TreeRebuild(f.s);
  EXPECT_EQ(f.s->entries.len, 1);
  // Takes an item index, because a hidden item has no entry position. Only the root was collapsed
  // and the other items kept their expanded flags, so reopening it brings back the whole chain.
  TreeExpandAncestors(f.s, nullptr, n - 1);
  TreeRebuild(f.s);
  EXPECT_EQ(f.s->entries.len, n);
}

// Random parent arrays, cycles and dangling parents included: every operation ends and leaves
// the entries valid (distinct items, each root or shown after its parent).
TEST(TreeProperty, RandomParentArraysStayConsistent) {
  // A fixed seed makes mt19937 yield the same sequence on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(112);
  for (int round = 0; round < 200; round++) {
    Fixture f;
    int n = 1 + int(rng() % 40);
    std::vector<TreeItem> items(n);
    std::vector<std::string> ids(n);
    for (int i = 0; i < n; i++) {
      // With 40 items, indices 0, 13, 26 and 39 share the id "i0", so lookups by id have to cope
      // with several matches.
      ids[i] = "i" + std::to_string(i % 13);  // duplicate ids on purpose
      items[i].id = base::Str(ids[i].c_str());
      int pick = int(rng() % 5);
      // One pick in five is a plain root. Another ranges from -1 to n + 1, so it can point past
      // the array. The rest take any index from 0 to n - 1, including the item itself or a later
      // one, which is how cycles arise.
      items[i].parent = pick == 0 ? -1 : pick == 1 ? int(rng() % (n + 3)) - 1 : int(rng() % n);
      items[i].has_children = rng() % 2;
      items[i].expanded = rng() % 2;
      items[i].disabled = rng() % 7 == 0;
    }
    TreeSetItems(f.s, &f.ctx, items.data(), n);
    f.s->viewport_height = 100;
    for (int step = 0; step < 30; step++) {
      int which = int(rng() % 7);
      // Ranges from -1 to n, so the operations also meet positions just outside the entries.
      int e = int(rng() % (n + 2)) - 1;
      std::string id = ids[rng() % n];
      if (which == 0) TreeToggleExpand(f.s, &f.ctx, e);
      if (which == 1) TreeRevealItem(f.s, &f.ctx, base::Str(id.c_str()), ScrollCenter);
      if (which == 2) TreeSetSelectedItem(f.s, &f.ctx, base::Str(id.c_str()));
      if (which == 3) TreeExpandAncestors(f.s, &f.ctx, int(rng() % n));
      if (which == 4) TreeClickEntry(f.s, &f.ctx, e);
      if (which == 5) f.Act(rng() % 2 ? action::SelectLeft() : action::SelectDown());
      if (which == 6) TreeRebuild(f.s);
      // Brings the entries up to date before the checks, since expanding ancestors may leave them
      // to a later rebuild. After step kind 6 it also checks that a repeated rebuild does no harm.
      TreeRebuild(f.s);
      // Holds the entry position at which an item was met, or -1 while it has not been.
      std::vector<int> seen(n, -1);
      for (int k = 0; k < f.s->entries.len; k++) {
        int item = f.s->entries[k];
        ASSERT_GE(item, 0);
        ASSERT_LT(item, n);
        ASSERT_EQ(seen[item], -1) << "item shown twice";
        seen[item] = k;
        int p = f.s->items[item].parent;
        if (p >= 0) {
          // A parent with a lower index rules out cycles, as each step up the chain lowers the
          // index until a root is reached. Since entries are walked in order, a parent already in
          // seen was shown above its child.
          ASSERT_LT(p, item);
          ASSERT_GE(seen[p], 0);
          ASSERT_TRUE(f.s->items[p].expanded);
        }
      }
      // Only the upper bound is checked, because -1 is a valid value for no row, and it is the one
      // left when nothing is selected.
      ASSERT_LT(f.s->selected, f.s->entries.len);
      ASSERT_LT(f.s->right_clicked, f.s->entries.len);
      ASSERT_GE(f.s->scroll_offset, 0);
    }
  }
}

}  // namespace tree_test
}  // namespace vorn
