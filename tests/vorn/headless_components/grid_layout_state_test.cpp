// The grid layout state: adopting and replacing areas, selection and its events, keyboard moves,
// resizes and stepping at the edges, press and drag gestures (handle-only tiles, the resize
// handle, a drag ending in place, cancelling) and the action listener's pass-on rules.

#include "vorn/headless_components/grid_layout_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace grid_layout_state_test {

// Drives the grid layout state without building the grid element: the tests call its methods and
// its mouse and action handlers with hand-made events. A Fixture opens a headless window,
// subscribes this recorder to the state's events and adopts four tiles; the tests then compare
// tiles, selection and recorded events. The recorder keeps event kinds in arrival order, kind 0
// for a layout change and kind 1 for a selection change, where it also copies the selected id or
// writes "-" for none. Handlers that take a number find the tile by its index in the adopted
// order.
struct Recorder {
  std::vector<int> kinds;
  std::vector<std::string> selected;
  static void On(Recorder* r, Ctx*, const GridLayoutEvent* e) {
    r->kinds.push_back(e->kind);
    if (e->kind == 1) r->selected.push_back(e->selected ? std::string(e->selected_id.s, e->selected_id.len) : "-");
  }
};

struct Blank {
  static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
};

GridArea A(const char* id, int col, int row, int cs = 1, int rs = 1) {
  return GridArea::New(base::Str(id)).Col(col).Row(row).ColSpan(cs).RowSpan(rs);
}

// Members are built in the order they are declared, and later ones use earlier ones: the window
// needs the root entity, and the raw pointers and the context need the entities. Reordering them
// would read members not yet set. The pointers belong to the app and end with it in the
// destructor.
struct Fixture {
  App* app = TestAppNew();
  Entity<GridLayoutState> grid = EntityNewState<GridLayoutState>(app);
  Entity<Recorder> rec = EntityNewState<Recorder>(app);
  Entity<Blank> root = EntityNew<Blank>(app);
  Window* w = TestWindowOpen(app, root.id, 400, 300, 1);
  GridLayoutState* s = EntityGet(app, grid);
  Recorder* r = EntityGet(app, rec);
  Ctx ctx{app, w, nullptr, grid.id};

  Fixture() {
    s->self = grid.id;
    EntitySubscribeRaw(app, grid.id, AppGlobalKey<GridLayoutEvent>(), Listen(rec, &Recorder::On));
    // Three tiles in a row and one below: a b c / d.
    const GridArea areas[] = {A("a", 0, 0, 2), A("b", 2, 0, 2), A("c", 4, 0, 2), A("d", 0, 1, 2)};
    // The array is a local that is gone when the constructor returns, while the tests look the
    // tiles up later, so the state has to hold its own copies.
    s->DefaultAreas(areas, 4);
  }
  ~Fixture() { TestAppFree(app); }
  // Null when no tile has this id. SetAreas swaps in new copies, so the tests ask again after a
  // change instead of holding the pointer.
  const GridArea* At(const char* id) { return s->Area(base::Str(id)); }
  std::string Selected() {
    base::Str id;
    return s->SelectedItem(&id) ? std::string(id.s, id.len) : "-";
  }
};

MouseDownEvent Down(float x, float y) {
  MouseDownEvent e{};
  e.x = x;
  e.y = y;
  e.clickCount = 1;
  return e;
}

TEST(GridLayoutState, AdoptsOwnCopiesAndKeepsOrClearsTheSelection) {
  Fixture f;
  char buffer[] = "b";
  // The area's id points into the buffer, so writing 'z' below also turns the caller's own id into
  // "z"; finding "b" afterwards shows that the characters were copied, not just the pointer.
  GridArea mine = A(buffer, 3, 5);
  f.s->SetAreas(&f.ctx, &mine, 1);
  buffer[0] = 'z';  // the state kept its own copy
  ASSERT_NE(f.At("b"), nullptr);
  f.s->SetSelectedItem(&f.ctx, true, base::Str("b"));
  EXPECT_EQ(f.Selected(), "b");
  const GridArea again[] = {A("x", 0, 0), A("b", 1, 0)};
  f.s->SetAreas(&f.ctx, again, 2);
  EXPECT_EQ(f.Selected(), "b");
  base::Str id;
  f.s->SelectedItem(&id);
  EXPECT_EQ(id.s, f.At("b")->id.s);  // points at the new copy
  // A count of 1 passes "x" alone. The selected "b" is gone from the new set, so the selection is
  // cleared rather than left pointing at a freed id.
  f.s->SetAreas(&f.ctx, again, 1);
  EXPECT_EQ(f.Selected(), "-");
  EXPECT_TRUE(f.r->kinds.empty());  // no events for replacements or SetSelectedItem
  // Zero columns is raised to one, the smallest grid that can still hold a tile.
  f.s->SetCols(&f.ctx, 0);
  EXPECT_EQ(f.s->Rules().cols, 1);
  EXPECT_EQ(f.At("x")->col_span, 1);
}

TEST(GridLayoutState, KeysAtTheEdges) {
  struct Case {
    const char* what;
    const char* select;  // null: nothing selected
    // A function rather than a value, called when the case runs; its address also tells below
    // which cases merely change the selection.
    u32 (*action)();
    bool prevent;
    bool ok;
    const char* tile;
    int col, row, cs, rs;
    const char* selectedAfter;
  };
  const Case cases[] = {
      {"move left at column 0", "a", &grid_layout::MoveLeft, false, false, "a", 0, 0, 2, 1, "a"},
      {"move right", "a", &grid_layout::MoveRight, false, true, "a", 1, 0, 2, 1, "a"},
      {"shrink a two-column tile", "d", &grid_layout::ShrinkWidth, false, true, "d", 0, 1, 1, 1, "d"},
      {"grow height", "c", &grid_layout::GrowHeight, false, true, "c", 4, 0, 2, 2, "c"},
      {"move onto a neighbour with collision prevention", "a", &grid_layout::MoveRight, true, false, "a", 0, 0, 2, 1,
       "a"},
      {"next with the last tile selected", "d", &grid_layout::SelectNextItem, false, false, "d", 0, 1, 2, 1, "d"},
      {"next with nothing selected", nullptr, &grid_layout::SelectNextItem, false, true, "a", 0, 0, 2, 1, "a"},
      {"previous with nothing selected", nullptr, &grid_layout::SelectPreviousItem, false, true, "d", 0, 1, 2, 1, "d"},
      {"previous from b", "b", &grid_layout::SelectPreviousItem, false, true, "a", 0, 0, 2, 1, "a"},
      {"cancel while idle", "a", &action::Cancel, false, false, "a", 0, 0, 2, 1, "a"},
  };
  for (const Case& c : cases) {
    // A fresh fixture for every case, so a tile moved or an event recorded by one row can't affect
    // the next.
    Fixture f;
    f.s->PreventCollision(c.prevent);
    // SetSelectedItem sends no event, so whatever the recorder holds afterwards comes from the
    // action itself.
    if (c.select) f.s->SetSelectedItem(&f.ctx, true, base::Str(c.select));
    EXPECT_EQ(GridLayoutHandleAction(f.s, &f.ctx, c.action()), c.ok) << c.what;
    const GridArea* t = f.At(c.tile);
    ASSERT_NE(t, nullptr) << c.what;
    EXPECT_EQ(t->col, c.col) << c.what;
    EXPECT_EQ(t->row, c.row) << c.what;
    EXPECT_EQ(t->col_span, c.cs) << c.what;
    EXPECT_EQ(t->row_span, c.rs) << c.what;
    EXPECT_EQ(f.Selected(), c.selectedAfter) << c.what;
    bool layoutEvent = false;
    for (int k : f.r->kinds) layoutEvent |= k == 0;
    // A layout event is due exactly when the action was handled and was not a selection step.
    // "Move right" on a expects one; "next with nothing selected" is handled but expects none, and
    // so do the refused moves.
    bool moved = c.ok && c.action != &grid_layout::SelectNextItem && c.action != &grid_layout::SelectPreviousItem;
    EXPECT_EQ(layoutEvent, moved) << c.what;
  }
}

TEST(GridLayoutState, ShrinkingAOneColumnTileFindsNothingToChange) {
  Fixture f;
  f.s->ResizeItem(&f.ctx, base::Str("d"), 1, 1);
  f.s->SetSelectedItem(&f.ctx, true, base::Str("d"));
  // Drops whatever the setup resize recorded, so the check below sees the shrink alone.
  f.r->kinds.clear();
  EXPECT_FALSE(f.s->ResizeSelected(&f.ctx, -1, 0));  // span 0 is raised back to 1: no change
  EXPECT_TRUE(f.r->kinds.empty());
  // The keyboard flag is set even though the resize changed nothing.
  EXPECT_TRUE(f.s->keyboard);
}

TEST(GridLayoutState, LockedTilesRefuseKeyboardMoves) {
  Fixture f;
  const GridArea areas[] = {A("a", 0, 0, 2), A("l", 2, 0, 2).Locked(true)};
  f.s->SetAreas(&f.ctx, areas, 2);
  f.s->SetPreventCollision(&f.ctx, true);
  f.s->SetSelectedItem(&f.ctx, true, base::Str("a"));
  // a covers columns 0 and 1; one step right would cover 1 and 2, and column 2 belongs to l. With
  // collision prevention on, the move is refused instead of pushing l away.
  EXPECT_FALSE(f.s->NudgeSelected(&f.ctx, 1, 0));
  f.s->SetSelectedItem(&f.ctx, true, base::Str("l"));
  // The row below is free, so it is the lock on l that refuses this move, not a collision.
  EXPECT_FALSE(f.s->NudgeSelected(&f.ctx, 0, 1));
  EXPECT_TRUE(f.r->kinds.empty());
}

TEST(GridLayoutState, PressesAndDrags) {
  Fixture f;
  // The element stores this height when it is built. No element exists here, so the test supplies
  // the value that turns pointer distance into rows.
  f.s->shown_row_height = 40;
  // A handle-only tile is selected and focused, but no drag begins.
  MouseDownEvent down = Down(10, 10);
  // The number packs two things: the low bits hold the tile index, here 1 for "b", and bit 32
  // marks a tile that can be dragged by its handle alone.
  OnGridItemDown(f.s, &f.ctx, &down, (1ull << 32) | 1);
  EXPECT_EQ(f.Selected(), "b");
  EXPECT_FALSE(f.s->dragging);
  EXPECT_EQ(f.w->focusedId, f.s->focus);
  EXPECT_EQ(f.r->selected, (std::vector<std::string>{"b"}));
  // Its drag handle starts the move.
  OnGridHandleDown(f.s, &f.ctx, &down, 1);
  EXPECT_TRUE(f.s->dragging);
  EXPECT_EQ(f.s->gesture, GridGestureMove);
  // A drag back to where it began, then up: no layout event.
  DragMoveEvent drag{};
  drag.element = Bounds{0, 0, 1200, 400};  // 12 columns of 100
  // The same point as the press, so the distance is zero and the tile's landing cell equals its
  // start.
  drag.move.x = 10;
  drag.move.y = 10;
  OnGridSurfaceDrag(f.s, &f.ctx, &drag);
  MouseUpEvent up{};
  OnGridSurfaceUp(f.s, &f.ctx, &up);
  EXPECT_FALSE(f.s->dragging);
  EXPECT_EQ(std::count(f.r->kinds.begin(), f.r->kinds.end(), 0), 0);
  // A real move: three columns right, pointer moved by 300 points; moving back restores it.
  OnGridHandleDown(f.s, &f.ctx, &down, 0);
  // 310 - 10 = 300 points, at 100 points a column three columns. Distance is measured from the
  // press, not from the previous drag event, which is why returning to 10 gives column 0 again.
  drag.move.x = 310;
  OnGridSurfaceDrag(f.s, &f.ctx, &drag);
  EXPECT_EQ(f.s->drag_result[0].col, 3);
  EXPECT_EQ(f.At("a")->col, 0);  // nothing committed yet
  drag.move.x = 10;
  OnGridSurfaceDrag(f.s, &f.ctx, &drag);
  EXPECT_EQ(f.s->drag_result[0].col, 0);
  // 610 - 10 = 600 points, six columns. The release then copies the drag result into the committed
  // areas and sends the layout event.
  drag.move.x = 610;
  OnGridSurfaceDrag(f.s, &f.ctx, &drag);
  OnGridSurfaceUp(f.s, &f.ctx, &up);
  EXPECT_EQ(f.At("a")->col, 6);
  EXPECT_EQ(f.r->kinds.back(), 0);
  // The resize handle starts a resize even though the tile is draggable.
  OnGridResizeDown(f.s, &f.ctx, &down, 2);
  EXPECT_EQ(f.s->gesture, GridGestureResize);
  // Without this the same press could go on to the tile, whose own handler would start a move over
  // the resize.
  EXPECT_TRUE(f.w->ptr.stopPropagation);
  // 200 points right and 40 down ask for two more columns and one more row, so c would become four
  // columns wide; the span of 2 below shows that cancelling dropped it.
  drag.move.x = 210;
  drag.move.y = 50;
  OnGridSurfaceDrag(f.s, &f.ctx, &drag);
  EXPECT_TRUE(f.s->CancelDrag(&f.ctx));  // escape abandons it
  EXPECT_EQ(f.At("c")->col_span, 2);
  // Nothing is left to cancel, and the false result is what lets the escape action below travel on
  // to other listeners.
  EXPECT_FALSE(f.s->CancelDrag(&f.ctx));
  ActionEvent escape{};
  escape.action = action::Cancel();
  OnGridAction(f.s, &f.ctx, &escape);
  EXPECT_TRUE(escape.propagate);  // idle: passed on
}

TEST(GridLayoutState, ReflowedLayoutPassesMoveKeysOn) {
  Fixture f;
  f.s->SetSelectedItem(&f.ctx, true, base::Str("a"));
  // Normally set by building the element with a re-flow. The columns on screen then differ from
  // the committed ones, so a move key would change cells the user can't see; selection steps don't
  // depend on cells and still work.
  f.s->reflowed = true;
  ActionEvent right{};
  right.action = grid_layout::MoveRight();
  OnGridAction(f.s, &f.ctx, &right);
  EXPECT_TRUE(right.propagate);
  EXPECT_EQ(f.At("a")->col, 0);
  ActionEvent next{};
  next.action = grid_layout::SelectNextItem();
  OnGridAction(f.s, &f.ctx, &next);
  EXPECT_FALSE(next.propagate);
  EXPECT_EQ(f.Selected(), "b");
  MouseDownEvent down = Down(0, 0);
  // Index 2 is "c", pressed without the handle-only bit, so it is the re-flow that keeps the drag
  // from starting.
  OnGridItemDown(f.s, &f.ctx, &down, 2);
  EXPECT_FALSE(f.s->dragging);
}

}  // namespace grid_layout_state_test
}  // namespace vorn
