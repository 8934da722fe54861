// The styled tree: the themed row (indent by depth, fill, hover and outline by selected, active
// and disabled, folder and file icons, muted disabled text), the per-row context menu that
// disabled rows never get and a null menu leaves out, the empty element over a dead state, and
// the tree in a window with its rubber-band container over the state's scroll view.

#include "vorn/component/tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_test.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr float kTvW = 400, kTvH = 300;

std::string TvStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

// The overlay that outlines the active row: an absolutely placed child.
const El* TvOverlay(const El* row) {
  for (const El* c = row->firstChild; c; c = c->next)
    if (c->style.flags & StyleAbsolute) return c;
  return nullptr;
}

class TreeRowTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    state = EntityNewState<TreeState>(app);
    tree = Tree::New(&ctx, base::Str("tv"), state);
  }
  El* Row(TreeItem item, TreeEntryState st) {
    item.label = base::Str("notes");
    stored = item;
    return TreeRow(tree, &ctx, 0, TreeEntry{&stored, 0, item.depth}, st);
  }

  Entity<TreeState> state{kNoEntity};
  Tree* tree = nullptr;
  TreeItem stored;
};

TEST_F(TreeRowTest, LookFollowsDepthSelectionActivityAndDisabling) {
  struct Case {
    const char* name;
    int depth;
    bool selected, active, disabled;
    float padL;
    bool fill, hover, outline;
  } cases[] = {
      {"plain root", 0, false, false, false, 12, false, true, false},
      {"depth 3", 3, false, false, false, 60, false, true, false},
      {"selected", 1, true, false, false, 28, true, false, false},
      {"selected and active", 0, true, true, false, 12, true, false, true},
      {"active", 0, false, true, false, 12, false, false, true},
      {"active and disabled", 2, false, true, true, 44, false, false, false},
      {"disabled", 0, false, false, true, 12, false, false, false},
  };
  for (const Case& c : cases) {
    TreeItem item;
    item.depth = c.depth;
    item.disabled = c.disabled;
    El* row = Row(item, TreeEntryState{c.selected, c.active});
    ASSERT_NE(row, nullptr) << c.name;
    EXPECT_FLOAT_EQ(row->style.padL, c.padL) << c.name;
    EXPECT_FLOAT_EQ(row->style.padR, 12) << c.name;
    EXPECT_FLOAT_EQ(row->style.h, 34) << c.name;  // the state's row height
    EXPECT_EQ(bool(row->style.flags & StyleHasBg), c.fill) << c.name;
    if (c.fill) {
      EXPECT_EQ(row->style.bg.color.Word(), Token("accent.background").Word()) << c.name;
    }
    EXPECT_EQ(bool(row->style.flags & StyleHasHoverBg), c.hover) << c.name;
    const El* overlay = TvOverlay(row);
    EXPECT_EQ(overlay != nullptr, c.outline) << c.name;
    if (overlay) {
      EXPECT_EQ(overlay->style.borderColor.Word(), Token("selection.background").Word()) << c.name;
    }
    // The label: the last child that is not the overlay.
    const El* label = nullptr;
    for (const El* ch = row->firstChild; ch; ch = ch->next)
      if (ch->text.len > 0) label = ch;
    ASSERT_NE(label, nullptr) << c.name;
    EXPECT_EQ(TvStr(label->text), "notes");
    EXPECT_EQ(label->style.fg.Word(), (c.disabled ? t->muted_foreground : t->foreground).Word()) << c.name;
    EXPECT_FLOAT_EQ(label->style.fontSize, 16) << c.name;
  }
}

TEST_F(TreeRowTest, IconsShowFoldersOpenOrClosedAndFilesUnlessTurnedOff) {
  struct Case {
    bool children, expanded;
    const char* icon;
  } cases[] = {{true, true, "icons/folder-open.svg"},
               {true, false, "icons/folder.svg"},
               {false, false, "icons/file.svg"},
               {false, true, "icons/file.svg"}};
  for (const Case& c : cases) {
    TreeItem item;
    item.has_children = c.children;
    item.expanded = c.expanded;
    El* row = Row(item, TreeEntryState{});
    ASSERT_NE(row, nullptr);
    El* icon = row->firstChild;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(TvStr(ElIconPath(icon)), c.icon);
    EXPECT_FLOAT_EQ(icon->style.w, 16);
  }
  tree->Icons(false);
  El* row = Row(TreeItem{}, TreeEntryState{});
  ASSERT_EQ(ComponentChildCount(row), 1);
  EXPECT_EQ(TvStr(row->firstChild->text), "notes");
}

TEST_F(TreeRowTest, AnEntryWithoutAnItemAndADeadStateBuildNoRows) {
  EXPECT_EQ(TreeRow(tree, &ctx, 0, TreeEntry{}, TreeEntryState{}), nullptr);
  Tree* dead = Tree::New(&ctx, base::Str("dead"), Entity<TreeState>{kNoEntity})->H(120);
  El* el = dead->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(el->firstChild, nullptr);
  EXPECT_FLOAT_EQ(el->style.h, 120);
  EXPECT_FLOAT_EQ(el->style.wFrac, 1);
}

// --- In a window ---

struct TvView {
  Entity<TreeState> tree{kNoEntity};
  bool menus = true;
  std::vector<int> asked;            // rows the menu function was asked for
  std::vector<std::string> menuIds;  // the ids of the menus it was handed
  Entity<PopupMenuState> shown[3] = {Entity<PopupMenuState>{kNoEntity}, Entity<PopupMenuState>{kNoEntity},
                                     Entity<PopupMenuState>{kNoEntity}};
  El* root = nullptr;

  // Row 2 gets no menu; the others one item.
  static PopupMenu* Menu(void* user, Ctx*, int row, const TreeEntry& entry, PopupMenu* menu) {
    auto* v = static_cast<TvView*>(user);
    v->asked.push_back(row);
    v->menuIds.push_back(TvStr(menu->id));
    if (row < 3) v->shown[row] = menu->state;
    if (row == 2 || !entry.item) return nullptr;
    return menu->Menu(base::Str("Rename"));
  }
  static El* Render(TvView* v, Ctx* ctx) {
    Tree* t = Tree::New(ctx, base::Str("tv"), v->tree);
    if (v->menus) t->ContextMenu(&Menu, v);
    v->root = Div(ctx->arena)->SizeFull()->FlexCol()->Child(t->IntoEl());
    return v->root;
  }
};

class TreeFrameTest : public ComponentAppTest {
 protected:
  void Open() {
    Entity<TvView> e = EntityNew<TvView>(app);
    view = EntityGet(app, e);
    view->tree = EntityNewState<TreeState>(app);
    std::vector<TreeItem> items(50);
    for (size_t i = 0; i < items.size(); i++) {
      items[i].id = base::Str("x");
      items[i].label = base::Str("entry");
    }
    items[1].disabled = true;
    TreeSetItems(S(), nullptr, items.data(), int(items.size()));
    w = TestWindowOpen(app, e.id, kTvW, kTvH, 1);
    Frame();
  }
  void Frame() {
    w->redraw = true;
    TestSettle(w);
  }
  TreeState* S() { return EntityGet(app, view->tree); }
  // The middle of visible row i (uniform rows from the top of the window).
  base::PointF At(int row) { return base::PointF{100, S()->row_height * (float(row) + 0.5f)}; }
  bool Open(int row) {
    PopupMenuState* m = EntityGet(app, view->shown[row]);
    return m && m->open;
  }

  TvView* view = nullptr;
  Window* w = nullptr;
};

TEST_F(TreeFrameTest, DisabledRowsGetNoMenuAndANullMenuLeavesThePlainRow) {
  Open();
  ASSERT_FALSE(view->asked.empty());
  for (int row : view->asked) EXPECT_NE(row, 1) << "the disabled row was offered a menu";
  ASSERT_GE(view->menuIds.size(), 3u);
  EXPECT_EQ(view->menuIds[0], "tv-context-menu-0");
  EXPECT_EQ(view->menuIds[1], "tv-context-menu-2");

  TestSimulateMouseDown(w, At(0), MouseRight, Modifiers{}, 1);
  Frame();
  EXPECT_TRUE(Open(0));
  TestSimulateMouseDown(w, base::PointF{kTvW - 2, kTvH - 2}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{kTvW - 2, kTvH - 2}, MouseLeft, Modifiers{}, 1);
  Frame();
  EXPECT_FALSE(Open(0));
  // Row 2 answered null: a right press opens nothing there, and the row still marks itself
  // right-clicked through the kit's own listener.
  TestSimulateMouseDown(w, At(2), MouseRight, Modifiers{}, 1);
  Frame();
  EXPECT_FALSE(Open(0));
  EXPECT_FALSE(Open(2));
  EXPECT_EQ(S()->right_clicked, 2);
}

TEST_F(TreeFrameTest, TheTreeMeasuresItsScrollViewAndScrollsByTheWheel) {
  Open();
  TreeState* s = S();
  EXPECT_FLOAT_EQ(s->content_height, 50 * s->row_height);
  // The scroll view reads the state's own fields.
  s->scroll_offset = 37;
  EXPECT_FLOAT_EQ(PositiveOffset(&s->scroll_view).y, -37);
  EXPECT_FLOAT_EQ(PositiveViewport(&s->scroll_view).h, s->viewport_height);
  EXPECT_FLOAT_EQ(PositiveContent(&s->scroll_view).h, s->content_height);
  s->scroll_offset = 0;
  EXPECT_NE(ComponentFindId(view->root, "tree-scroll-bounce"), nullptr);
  EXPECT_NEAR(s->viewport_height, kTvH, 1);
  TestSimulateScrollWheel(w, base::PointF{100, 150}, base::PointF{0, -300}, Modifiers{});
  Frame();
  EXPECT_GT(s->scroll_offset, 100);
  EXPECT_LE(s->scroll_offset, 50 * s->row_height - kTvH + 1);
}

// The pointer over an enabled row that is not selected fills it with the hover colour, with or
// without context menus; over a disabled row it fills nothing.
TEST_F(TreeFrameTest, TheRowUnderThePointerTakesTheHoverFill) {
  for (bool menus : {false, true}) {
    SCOPED_TRACE(menus ? "with menus" : "without menus");
    Entity<TvView> e = EntityNew<TvView>(app);
    view = EntityGet(app, e);
    view->menus = menus;
    view->tree = EntityNewState<TreeState>(app);
    std::vector<TreeItem> items(20);
    for (TreeItem& item : items) item.id = item.label = base::Str("x");
    items[1].disabled = true;
    TreeSetItems(S(), nullptr, items.data(), int(items.size()));
    w = TestWindowOpen(app, e.id, kTvW, kTvH, 1);
    Frame();
    const Theme& theme = *ThemeNow(app);
    Rgba hover = ComponentOver(theme.list_hover_background, theme.background);
    // Right of the short labels, inside the rows' right padding: the fill alone.
    auto fill = [&](int row) {
      HeadlessFrame frame(w, int(kTvW), int(kTvH));
      return ComponentPixel(frame, kTvW - 8, At(row).y);
    };
    Rgba plain = fill(3);
    ASSERT_FALSE(ComponentNear(plain, hover, 2)) << "the hover colour shows apart from the plain row";
    TestSimulateMouseMove(w, At(0), false, 0, Modifiers{});
    Frame();
    EXPECT_TRUE(ComponentNear(fill(0), hover, 2)) << ComponentHex(fill(0)) << " for " << ComponentHex(hover);
    EXPECT_EQ(fill(3).Word(), plain.Word());
    TestSimulateMouseMove(w, At(1), false, 0, Modifiers{});
    Frame();
    EXPECT_EQ(fill(1).Word(), plain.Word()) << "the disabled row took the hover fill";
    EXPECT_EQ(fill(0).Word(), plain.Word());
  }
}

// Scrolling by whole rows hands every row of the window another entry. Whatever the width of its
// text, a label's box is the rest of the row after the icon, so a row handed a label of another
// width is laid out as before, and the text is drawn from the same place.
TEST_F(TreeFrameTest, ALabelsBoxIsTheRestOfTheRowWhateverItsText) {
  Entity<TvView> e = EntityNew<TvView>(app);
  view = EntityGet(app, e);
  view->menus = false;
  view->tree = EntityNewState<TreeState>(app);
  const char* const names[] = {"a", "notes from the long meeting", "bin", "photographs of 2024", "x.txt"};
  std::vector<TreeItem> items(60);
  for (size_t i = 0; i < items.size(); i++) {
    items[i].id = base::Str("x");
    items[i].label = base::Str(names[i % 5]);
  }
  items[7].depth = 2;
  TreeSetItems(S(), nullptr, items.data(), int(items.size()));
  w = TestWindowOpen(app, e.id, kTvW, kTvH, 1);
  // The n-th built row, in the rows' container between the spacers (which hold nothing):
  // without context menus, the entry's own element is the themed row.
  auto themed = [&](int n) -> const El* {
    const El* list = ComponentFindId(view->root, "tv");
    const El* box = list ? list->firstChild : nullptr;
    const El* rows = box ? box->firstChild : nullptr;
    while (rows && !rows->firstChild) rows = rows->next;
    const El* r = rows ? rows->firstChild : nullptr;
    for (int i = 0; r && i < n; i++) r = r->next;
    return r;
  };
  for (int step = 0; step <= 4; step++) {
    S()->scroll_offset = float(step) * S()->row_height;
    Frame();
    for (int n = 0; n < 6; n++) {
      const El* row = themed(n);
      ASSERT_NE(row, nullptr) << "step " << step << " row " << n;
      const El* icon = row->firstChild;
      ASSERT_NE(icon, nullptr);
      const El* l = icon->next;
      ASSERT_NE(l, nullptr);
      int entry = step + n;
      EXPECT_EQ(TvStr(l->text), names[entry % 5]);
      // After the icon and the gap of rem / 2, to the row's right padding of 0.75 rem.
      EXPECT_FLOAT_EQ(l->bounds.x, icon->bounds.x + icon->bounds.w + 8) << "entry " << entry;
      EXPECT_FLOAT_EQ(l->bounds.x + l->bounds.w, row->bounds.x + row->bounds.w - 12) << "entry " << entry;
      EXPECT_FLOAT_EQ(icon->bounds.x, row->bounds.x + (entry == 7 ? 44 : 12)) << "entry " << entry;
    }
  }
}

}  // namespace
}  // namespace vorn::component
