// The grid layout element: the tree it builds (tiles at their cells, content height, handles,
// tiles without areas), re-flow into four columns, motion keys, the drag handle, and a 12-column
// grid painted headless in the middle of a pointer drag: the placeholder sits at the landing
// cell and the pushed tiles are where the engine put them (pixel probes; the frame is kept as a
// PNG artefact).

#include "vorn/headless_components/grid_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace grid_layout_test {

// Checks the grid element in two ways. Built turns a layout state and a list of ids into an
// element tree with no window, so tests can read positions, ids and handlers from it; GridView
// renders the same kind of grid inside a headless window, where real pointer input reaches it and
// the painted pixels can be read back. In both, the state owns the cells and the element owns the
// tiles, and the two are matched by id, so areas must be given to the state before the element is
// built.
GridArea A(const char* id, int col, int row, int cs = 1, int rs = 1) {
  return GridArea::New(base::Str(id)).Col(col).Row(row).ColSpan(cs).RowSpan(rs);
}

struct Tile {
  const char* id;
  u32 rgb;
};

// Both differ from every tile colour used below, so one pixel tells which of them was painted
// there.
constexpr u32 kPlaceholder = 0xd02020, kDragging = 0x202020;

// The mask names the style groups that were set; a background without its bit would not count as
// given.
StateStyle BgOf(u32 rgb) {
  StateStyle s;
  s.mask = StyleField::Bg;
  s.style.bg = BackgroundSolidOf(RgbaHex(rgb));
  return s;
}

El* PlaceholderBox(Ctx* ctx, void*) { return Div(ctx->arena)->Bg(BackgroundSolidOf(RgbaHex(kPlaceholder))); }

// The tile list and state live in the view and the element is made anew on every render, so a drag
// in progress has to be kept in the state.
struct GridView {
  Entity<GridLayoutState> state;
  std::vector<Tile> tiles;
  int reflow = 0;
  static El* Render(GridView* v, Ctx* ctx) {
    GridLayout* g = GridLayout::New(ctx, base::Str("grid"), v->state)->Gap(10)->Placeholder(&PlaceholderBox, nullptr);
    g->DraggingItem(BgOf(kDragging));
    for (const Tile& t : v->tiles) {
      GridItem* item = GridItem::New(ctx, base::Str(t.id));
      item->style = BgOf(t.rgb);
      g->Item(item);
    }
    // Zero means no re-flow and must not be passed on, because the setter would raise it to one
    // column.
    if (v->reflow) g->Reflow(v->reflow);
    return Div(ctx->arena)->SizeFull()->Child(g->IntoEl());
  }
};

// Null when there are fewer than n + 1 children, and a null parent gives null too, so calls can be
// nested and checked once at the end.
El* Nth(El* el, int n) {
  El* c = el ? el->firstChild : nullptr;
  while (c && n-- > 0) c = c->next;
  return c;
}

int ChildCount(const El* el) {
  int n = 0;
  for (El* c = el->firstChild; c; c = c->next) n++;
  return n;
}

// The context has an arena but no window. Elements returned by Build live in that arena and are
// valid until the destructor deletes it.
struct Built {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Entity<GridLayoutState> state = EntityNewState<GridLayoutState>(app);
  GridLayoutState* s = EntityGet(app, state);
  Ctx ctx{app, nullptr, arena, kNoEntity};
  ~Built() {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  El* Build(const std::vector<const char*>& items, int reflow) {
    GridLayout* g = GridLayout::New(&ctx, base::Str("grid"), state)->GapY(8);
    // The label becomes the tile's first child, so a resize handle, where there is one, is the
    // second.
    for (const char* id : items) g->Item(GridItem::New(&ctx, base::Str(id))->Label(base::Str(id)));
    if (reflow) g->Reflow(reflow);
    return g->IntoEl();
  }
};

TEST(GridLayoutElement, TilesAtTheirCellsWithHandles) {
  Built b;
  // "ghost" has an area but no item. It ends at row 2 + 2 = 4, so the content is four rows and
  // three gaps high: 160 + 24 = 184 points.
  const GridArea areas[] = {A("a", 0, 0, 6, 2), A("b", 6, 0, 6), A("ghost", 0, 2, 3, 2)};
  b.s->DefaultAreas(areas, 3);
  El* root = b.Build({"a", "b", "missing"}, 0);
  ASSERT_NE(root, nullptr);
  // The tree is root, then surface, then canvas, then one child for each drawn tile.
  El* surface = Nth(root, 0);
  El* canvas = Nth(surface, 0);
  ASSERT_NE(canvas, nullptr);
  // Row height 2.5 rem of 16 points: 40; the tile-less area still takes its rows.
  EXPECT_FLOAT_EQ(surface->style.h, 4 * 40 + 3 * 8);
  EXPECT_TRUE(base::StrEq(surface->id, "grid-layout-surface"));
  EXPECT_EQ(surface->style.focusId, b.s->focus);
  ASSERT_EQ(ChildCount(canvas), 2);  // "missing" has no area: not drawn
  El* a = Nth(canvas, 0);
  El* bTile = Nth(canvas, 1);
  EXPECT_TRUE(base::StrEq(a->id, "a"));
  // Column 6 of 12 and a width of 6 of 12 both give one half; positions across are fractions, so
  // they follow the canvas width.
  EXPECT_FLOAT_EQ(bTile->Insets().leftRel, 0.5f);
  EXPECT_FLOAT_EQ(bTile->style.wFrac, 0.5f);
  // A tile of two rows also covers the gap between them: 88 points.
  EXPECT_FLOAT_EQ(a->style.h, 2 * 40 + 8);
  EXPECT_TRUE(base::StrEq(a->Events().dragType, "grid-layout"));
  El* handle = Nth(a, 1);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(base::StrEq(handle->id, "grid-layout-resize"));
  EXPECT_EQ(handle->Events().dragKind, 1);
  // Building the element leaves the row height in the state, where the drag handlers read it.
  EXPECT_EQ(b.s->shown_row_height, 40);
  EXPECT_FALSE(b.s->reflowed);
}

TEST(GridLayoutElement, ReflowShowsFourColumnsWithoutGestures) {
  Built b;
  // Each tile is four columns wide and so fills a whole row of the four-column grid; three tiles
  // that stood side by side become a stack.
  const GridArea areas[] = {A("a", 0, 0, 4), A("b", 4, 0, 4), A("c", 8, 0, 4, 2)};
  b.s->DefaultAreas(areas, 3);
  El* canvas = Nth(Nth(b.Build({"a", "b", "c"}, 4), 0), 0);
  ASSERT_EQ(ChildCount(canvas), 3);
  const float tops[] = {0, 48, 96};  // one tile per row of 40 + 8
  for (int i = 0; i < 3; i++) {
    El* t = Nth(canvas, i);
    EXPECT_FLOAT_EQ(t->Insets().leftRel, 0) << i;
    EXPECT_FLOAT_EQ(t->style.wFrac, 1) << i;
    EXPECT_FLOAT_EQ(t->Insets().top, tops[i]) << i;
    EXPECT_EQ(t->Events().dragType.s, nullptr) << i;
    EXPECT_EQ(ChildCount(t), 1) << i;  // no resize handle
  }
  EXPECT_TRUE(b.s->reflowed);
  EXPECT_EQ(b.s->Area(base::Str("c"))->col, 8);  // the committed layout is unchanged
}

TEST(GridLayoutElement, MotionKeysAndDragHandle) {
  Built b;
  const GridArea areas[] = {A("a", 0, 0)};
  b.s->DefaultAreas(areas, 1);
  // Built doesn't set this. The channel depends on the state's own id, so two grids with equal
  // tile ids must not share an animation.
  b.s->self = b.state.id;
  u32 left = FrameChannel(b.s, base::Str("a"), base::Str("left"));
  EXPECT_EQ(left, FrameChannel(b.s, base::Str("a"), base::Str("left")));
  EXPECT_NE(left, FrameChannel(b.s, base::Str("a"), base::Str("top")));
  EXPECT_NE(left, FrameChannel(b.s, base::Str("b"), base::Str("left")));
  Entity<GridLayoutState> other = EntityNewState<GridLayoutState>(b.app);
  EntityGet(b.app, other)->self = other.id;
  EXPECT_NE(left, FrameChannel(EntityGet(b.app, other), base::Str("a"), base::Str("left")));
  El* handle = GridDragHandle(&b.ctx, b.state, base::Str("a"));
  EXPECT_TRUE(base::StrEq(handle->Events().dragType, "grid-layout"));
  EXPECT_FALSE(handle->Events().onMouseDown.Empty());
  // No area is called "zz", so the handle is still built but has no press handler and no drag
  // type.
  El* plain = GridDragHandle(&b.ctx, b.state, base::Str("zz"));
  EXPECT_TRUE(plain->Events().onMouseDown.Empty());
  EXPECT_EQ(plain->Events().dragType.s, nullptr);
}

TEST(GridLayoutElement, ItemSettersMarkTheirStyleGroups) {
  Built b;
  // Pad takes the horizontal value first, then the vertical: 3 goes to the left side and 4 to the
  // bottom. The null child is skipped and leaves the list empty.
  GridItem* item = GridItem::New(&b.ctx, base::Str("a"))->Radius(6)->Pad(3, 4)->Child(nullptr);
  EXPECT_EQ(item->style.mask, u32(StyleField::Radius | StyleField::Pad));
  EXPECT_EQ(item->style.style.radius, 6);
  EXPECT_EQ(item->style.style.padL, 3);
  EXPECT_EQ(item->style.style.padB, 4);
  EXPECT_EQ(item->first, nullptr);
  item->Label(base::Str());
  EXPECT_FALSE(item->has_label);
  // Gap sets both directions and the later GapY replaces the vertical one. The negative gap is
  // raised to 0 and the re-flow of zero columns to 1.
  GridLayout* g = GridLayout::New(&b.ctx, base::Str("g"), b.state)->Gap(-3)->GapY(5)->Reflow(0);
  float x = -1, y = -1;
  g->ResolvedGap(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 5);
  EXPECT_EQ(g->reflow_cols, 1);
}

// Pixels are stored blue first, so byte 2 is red and byte 0 is blue; the fourth byte is ignored.
u32 Rgb(const HeadlessFrame& f, float x, float y) {
  const u8* p = f.At(int(x), int(y));
  return u32(p[2]) << 16 | u32(p[1]) << 8 | p[0];
}

TEST(GridLayoutElement, MidDragFrameShowsLandingCellAndPushedTiles) {
  App* app = TestAppNew();
  Entity<GridView> view = EntityNew<GridView>(app);
  GridView* v = EntityGet(app, view);
  v->state = EntityNewState<GridLayoutState>(app);
  GridLayoutState* s = EntityGet(app, v->state);
  const GridArea areas[] = {A("a", 0, 0, 2, 2), A("b", 2, 0, 2), A("c", 4, 0, 2), A("d", 2, 1, 2), A("e", 8, 0, 3, 2)};
  s->DefaultAreas(areas, 5);
  v->tiles = {{"a", 0x3060c0}, {"b", 0x30a050}, {"c", 0xc0a030}, {"d", 0x9040b0}, {"e", 0x40b0b0}};
  // Canvas 1190 + one gap = 1200: a column pitch of 100 points, rows of 40 + 10.
  Window* w = TestWindowOpen(app, view.id, 1190, 300, 1);
  // Inside a, which covers 0 to 190 across and 0 to 90 down.
  PlatformInput down = InputMouseDown(MouseLeft, 95, 45, Modifiers{}, 1, false);
  WindowDispatchInput(w, &down);
  ASSERT_TRUE(s->dragging);
  // 330 points right is 3.3 columns and 5 points down is 0.1 of a row. The button stays down, so
  // the frame is taken in the middle of the drag.
  PlatformInput move = InputMouseMove(95 + 330, 50, true, MouseLeft, Modifiers{});
  WindowDispatchInput(w, &move);
  ASSERT_TRUE(s->has_delta);
  const GridArea* landed = &s->drag_result[0];
  ASSERT_TRUE(base::StrEq(landed->id, "a"));
  EXPECT_EQ(landed->col, 3);  // 3.3 pitches rounds to column 3
  EXPECT_EQ(landed->row, 0);
  HeadlessFrame frame(w, 1190, 300);
  EXPECT_TRUE(frame.WritePng("grid_layout", "MidDrag.png"));
  // The placeholder shows at the landing cell where the dragged tile (330..520) leaves it bare.
  EXPECT_EQ(Rgb(frame, 310, 40), kPlaceholder);
  EXPECT_EQ(Rgb(frame, 420, 40), kDragging);  // the dragged tile follows the pointer unsnapped
  // Every other tile sits where the engine put it.
  int probed = 0, pushed = 0;
  // Starts at 1 because entry 0 is the dragged tile, which is painted under the pointer and not at
  // its cell.
  for (int i = 1; i < s->drag_result.Size(); i++) {
    const GridArea& t = s->drag_result[i];
    // The committed area, unchanged until the release, so comparing it with the drag result shows
    // which tiles were pushed.
    const GridArea* before = s->Area(t.id);
    if (before->col != t.col || before->row != t.row) pushed++;
    // The tile's centre, leaving out the gap after it. For e at column 8 with three columns and
    // two rows: 800 + (300 - 10) / 2 = 945 across and (100 - 10) / 2 = 45 down.
    float cx = t.col * 100 + (t.col_span * 100 - 10) / 2.0f, cy = t.row * 50 + (t.row_span * 50 - 10) / 2.0f;
    // Centres near the dragged tile or the placeholder would show their colour instead of the
    // tile's own, so they are skipped.
    bool underDrag = cx >= 300 && cx <= 530 && cy <= 100;
    if (underDrag) continue;
    u32 want = 0;
    for (const Tile& tile : v->tiles)
      if (base::StrEq(t.id, tile.id)) want = tile.rgb;
    EXPECT_EQ(Rgb(frame, cx, cy), want) << std::string(t.id.s, t.id.len) << " at " << t.col << "," << t.row;
    probed++;
  }
  // Guards against a loop that skips everything. At columns 3 and 4, a crosses the old cells of b,
  // c and d, so several tiles have to give way.
  EXPECT_GE(probed, 3);
  EXPECT_GE(pushed, 2);
  TestAppFree(app);
}

}  // namespace grid_layout_test
}  // namespace vorn
