// The tree's rows and list element: only the entries in view (plus two) are built between spacers
// of the exact height, rows carry their listeners and the row callback's arguments, the list
// element takes the "Tree" keys and focus, and a painted tree shows an expanded child indented
// between its parent and the next root (pixel probes; the frame is kept as a PNG artefact).

#include <gtest/gtest.h>

#include <vector>

#include "headless_frame.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/tree.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace tree_rows_test {

struct Calls {
  std::vector<int> entries;
  std::vector<TreeEntryState> states;
  std::vector<int> depths;
};

El* RecordRow(void* user, Ctx* ctx, int entry, TreeEntry e, TreeEntryState st) {
  auto* c = static_cast<Calls*>(user);
  c->entries.push_back(entry);
  c->states.push_back(st);
  c->depths.push_back(e.depth);
  return Div(ctx->arena)->H(34);
}

int ChildCount(const El* el) {
  int n = 0;
  for (const El* c = el->firstChild; c; c = c->next) n++;
  return n;
}

struct Fixture {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Entity<TreeState> tree = EntityNewState<TreeState>(app);
  TreeState* s = EntityGet(app, tree);
  Ctx ctx{app, nullptr, arena, tree.id};
  ~Fixture() {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  void Roots(int n) {
    std::vector<TreeItem> items(static_cast<size_t>(n));
    for (TreeItem& t : items) t.id = base::Str("x");
    TreeSetItems(s, &ctx, items.data(), n);
  }
};

TEST(TreeRows, AThousandEntriesBuildOnlyTheRowsInViewAndOneSpacer) {
  Fixture f;
  f.Roots(1000);
  f.s->selected = 3;
  Calls calls;
  El* box = TreeRows(&f.ctx, f.tree, &RecordRow, &calls, 320);
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(f.s->viewport_height, 320);
  // The range rule shared with the virtual list: last = floor(320 / 34) = 9, plus 2 gives the end
  // 11, so rows 0 to 10 are built and 989 rows stand behind the spacer.
  ASSERT_EQ(calls.entries.size(), 11u);
  EXPECT_EQ(calls.entries.front(), 0);
  EXPECT_EQ(calls.entries.back(), 10);
  EXPECT_TRUE(calls.states[3].selected);
  EXPECT_FALSE(calls.states[2].selected);
  // The eleven rows in their container, and the bottom spacer; none above.
  ASSERT_EQ(ChildCount(box), 2);
  EXPECT_EQ(ChildCount(box->firstChild), 11);
  EXPECT_FLOAT_EQ(box->lastChild->style.h, (1000 - 11) * 34.0f);
}

TEST(TreeRows, ScrolledRowsGetATopSpacerAndARowWithoutHeightBuildsNone) {
  Fixture f;
  f.Roots(50);
  f.s->row_height = 10;
  f.s->scroll_offset = 105;
  Calls calls;
  El* box = TreeRows(&f.ctx, f.tree, &RecordRow, &calls, 40);
  // first = 10; last = floor(145 / 10) = 14, plus 2: rows 10 to 15.
  ASSERT_EQ(calls.entries.size(), 6u);
  EXPECT_EQ(calls.entries.front(), 10);
  ASSERT_EQ(ChildCount(box), 3);
  EXPECT_FLOAT_EQ(box->firstChild->style.h, 100);
  EXPECT_EQ(ChildCount(box->firstChild->next), 6);
  EXPECT_FLOAT_EQ(box->lastChild->style.h, (50 - 16) * 10.0f);

  f.s->row_height = 0;
  calls = Calls{};
  box = TreeRows(&f.ctx, f.tree, &RecordRow, &calls, 40);
  EXPECT_TRUE(calls.entries.empty());
  EXPECT_EQ(ChildCount(box), 1);
}

// Scrolling on to the end: the rows past the last entry that the range would add are taken from
// before its first instead, so the rows' container keeps one count and the spacers and rows
// still add up to every entry.
TEST(TreeRows, TowardTheEndTheRowsKeepTheirCount) {
  Fixture f;
  f.Roots(50);
  f.s->row_height = 10;
  struct Case {
    float offset;
    int first;
  } cases[] = {{400, 40}, {440, 44}, {450, 44}, {460, 44}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    f.s->scroll_offset = c.offset;
    Calls calls;
    El* box = TreeRows(&f.ctx, f.tree, &RecordRow, &calls, 40);
    // floor(40 / 10) + 2: six rows wherever the view stands.
    ASSERT_EQ(calls.entries.size(), 6u);
    EXPECT_EQ(calls.entries.front(), c.first);
    EXPECT_EQ(calls.entries.back(), c.first + 5);
    ASSERT_NE(box->firstChild, nullptr);
    EXPECT_FLOAT_EQ(box->firstChild->style.h, float(c.first) * 10);
    EXPECT_EQ(ChildCount(box->firstChild->next), 6);
    float below = box->lastChild != box->firstChild->next ? box->lastChild->style.h : 0;
    EXPECT_FLOAT_EQ(box->firstChild->style.h + 6 * 10 + below, 500);
  }
}

// Collapsing a big expanded folder while the view stands far down in it: the offset lands at the
// end of the shorter tree, and the next rows built are those in view there, not every row left.
TEST(TreeRows, CollapsingBelowTheViewBuildsOnlyTheRowsAtTheNewEnd) {
  Fixture f;
  constexpr int kChildren = 1000, kRoots = 200;
  std::vector<TreeItem> items(static_cast<size_t>(1 + kChildren + kRoots));
  for (TreeItem& t : items) t.id = base::Str("x");
  items[0].has_children = items[0].expanded = true;
  for (int i = 1; i <= kChildren; i++) items[size_t(i)].parent = 0, items[size_t(i)].depth = 1;
  TreeSetItems(f.s, &f.ctx, items.data(), int(items.size()));
  f.s->row_height = 10;
  f.s->scroll_offset = 9000;  // row 900 of the folder's children
  Calls before;
  TreeRows(&f.ctx, f.tree, &RecordRow, &before, 40);
  ASSERT_EQ(before.entries.size(), 6u);
  EXPECT_EQ(before.entries.front(), 900);

  ASSERT_TRUE(TreeToggleExpand(f.s, &f.ctx, 0));
  ASSERT_EQ(f.s->entries.len, 1 + kRoots);
  // The end of the shorter tree: 201 rows of 10 less the viewport of 40.
  EXPECT_FLOAT_EQ(f.s->scroll_offset, (1 + kRoots) * 10.0f - 40);
  Calls after;
  El* box = TreeRows(&f.ctx, f.tree, &RecordRow, &after, 40);
  ASSERT_EQ(after.entries.size(), 6u);
  EXPECT_EQ(after.entries.front(), kRoots + 1 - 6);
  EXPECT_EQ(after.entries.back(), kRoots);
  ASSERT_NE(box->firstChild, nullptr);
  EXPECT_FLOAT_EQ(box->firstChild->style.h, (kRoots + 1 - 6) * 10.0f);

  // A tree shorter than its view scrolls back to the top.
  f.s->scroll_offset = 500;
  TreeSetItems(f.s, &f.ctx, items.data(), 3);
  EXPECT_EQ(f.s->entries.len, 3);
  EXPECT_FLOAT_EQ(f.s->scroll_offset, 0);
}

TEST(TreeRows, DeadTreeGivesAnEmptyContainer) {
  Fixture f;
  Entity<TreeState> dead{kNoEntity};
  Calls calls;
  El* box = TreeRows(&f.ctx, dead, &RecordRow, &calls, 100);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->firstChild, nullptr);
  El* plain = TreeList::New(&f.ctx, base::Str("t"), dead, 200, &RecordRow, &calls);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->firstChild, nullptr);
  EXPECT_FLOAT_EQ(plain->style.h, 200);
}

// --- Painted ---

constexpr u32 kRowColor = 0x3070c0, kPage = 0xffffff;
constexpr float kIndent = 24, kRow = 20;

struct TreeView {
  Entity<TreeState> tree;
  static El* Row(void*, Ctx* ctx, int, TreeEntry e, TreeEntryState) {
    El* line = Div(ctx->arena)->FlexRow()->H(kRow);
    line->Child(Div(ctx->arena)->W(kIndent * e.depth)->H(kRow));
    line->Child(Div(ctx->arena)->W(60)->H(kRow - 4)->Bg(BackgroundSolidOf(RgbaHex(kRowColor))));
    return line;
  }
  static El* Render(TreeView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(RgbaHex(kPage)));
    return root->Child(TreeList::New(ctx, base::Str("tree"), v->tree, 200, &Row, nullptr));
  }
};

u32 Rgb(const HeadlessFrame& frame, int x, int y) {
  const u8* p = frame.At(x, y);
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

TEST(TreeRows, PaintedTreeShowsTheExpandedChildIndented) {
  App* app = TestAppNew();
  Entity<TreeState> tree = EntityNewState<TreeState>(app);
  TreeState* s = EntityGet(app, tree);
  s->row_height = kRow;
  TreeItem items[3];
  items[0].id = base::Str("A");
  items[0].has_children = true;
  items[1].id = base::Str("B");
  items[1].parent = 0;
  items[1].depth = 1;
  items[2].id = base::Str("C");
  Ctx ctx{app, nullptr, nullptr, tree.id};
  TreeSetItems(s, &ctx, items, 3);
  Entity<TreeView> view = EntityNew<TreeView>(app);
  EntityGet(app, view)->tree = tree;
  Window* w = TestWindowOpen(app, view.id, 200, 200, 1);
  {
    HeadlessFrame before(w, 200, 200);
    EXPECT_EQ(Rgb(before, 10, 10), kRowColor);  // A
    EXPECT_EQ(Rgb(before, 10, 30), kRowColor);  // C right below it
    EXPECT_EQ(Rgb(before, 10, 50), kPage);
  }
  ASSERT_TRUE(TreeToggleExpand(s, &ctx, 0));
  HeadlessFrame after(w, 200, 200);
  EXPECT_TRUE(after.WritePng("tree_rows", "ExpandedA.png"));
  EXPECT_EQ(Rgb(after, 10, 10), kRowColor);                 // A at the root's indent
  EXPECT_EQ(Rgb(after, 10, 30), kPage);                     // B's row is blank where A's box starts ...
  EXPECT_EQ(Rgb(after, int(kIndent) + 10, 30), kRowColor);  // ... and shows its box one indent in
  EXPECT_EQ(Rgb(after, 10, 50), kRowColor);                 // C below B
  TestAppFree(app);
}

}  // namespace tree_rows_test
}  // namespace vorn
