// The data table's state: sorting, column widths and limits, auto-fit at two resolutions, the
// resize and column-move gestures, selection with its events and reclick rules, the context
// target, scrolling into view, the keyboard, visible ranges, loading more, and the rubber-band
// wheel. Events are recorded from the on-event listener and from a subscriber.

#include "vorn/headless_components/table_state.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace table_state_test {

// Drives the table state by hand: a test builds a fixture, calls handlers and functions with
// events it filled in itself, then reads the state's fields, the return values and what the
// recorder kept. The recorder listens by two routes, so a test can tell an event sent to both from
// one that reached the listener alone. Gestures depend on order: a press sets the start that drags
// measure from, and the end call closes it. The wheel tests wrap the fixture with a window and
// three scroll values that the table reaches through pointers.
struct Recorder {
  std::vector<TableEvent> events;
  std::vector<TableEvent> subscribed;
  std::vector<ScrollEvent> scrolls;
  int notifications = 0;
  static void OnEvent(Recorder* r, Ctx*, const TableEvent* e) { r->events.push_back(*e); }
  static void OnSubscribed(Recorder* r, Ctx*, const TableEvent* e) { r->subscribed.push_back(*e); }
  static void OnNotify(Recorder* r, Ctx*, const void*) { r->notifications++; }
  static void OnScroll(Recorder* r, Ctx*, const ScrollEvent* e) { r->scrolls.push_back(*e); }
};

// An empty root for tests that need a window for its scale or its invalidation count, not for
// anything it shows.
struct Blank {
  static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
};

// Members are initialised in the order declared, so app must stay first: the entities are made in
// it, s and r point to their state, and ctx carries the table's id. The two pointers are fetched
// once and used to the end, even after a test makes further entities, so they rely on entity state
// staying in place. The context starts without a window; tests that need one set it.
struct Fixture {
  App* app = TestAppNew();
  Entity<TableState> table = EntityNewState<TableState>(app);
  Entity<Recorder> rec = EntityNewState<Recorder>(app);
  TableState* s = EntityGet(app, table);
  Recorder* r = EntityGet(app, rec);
  Ctx ctx{app, nullptr, nullptr, table.id};

  explicit Fixture(int rows = 20, int cols = 4) {
    s->self = table.id;
    s->rows = rows;
    s->cols = cols;
    // Listener, subscriber and observer are attached before a test acts, so its first event is not
    // missed. The observer counts notifications, which carry no event and can therefore rise while
    // both event lists stay empty.
    s->on_event = Listen(rec, &Recorder::OnEvent);
    EntitySubscribeRaw(app, table.id, AppGlobalKey<TableEvent>(), Listen(rec, &Recorder::OnSubscribed));
    EntityObserveRaw(app, table.id, Listen(rec, &Recorder::OnNotify));
  }
  ~Fixture() { TestAppFree(app); }
  // Reads the listener's list, from the last clear on. Comparing the whole vector checks the order
  // of the events and also that no extra one was sent.
  std::vector<TableEventKind> Kinds() const {
    std::vector<TableEventKind> k;
    for (const TableEvent& e : r->events) k.push_back(e.kind);
    return k;
  }
};

// The braces zero the event, so no modifier is held unless shift is asked for. A count of 2 is a
// double click.
ClickEvent Click(int count, bool shift = false) {
  ClickEvent e{};
  e.clickCount = count;
  e.modifiers.shift = shift;
  return e;
}

// For a resize, x is the start of the gesture: the width later grows by the drag's x less this
// one.
MouseDownEvent Press(u8 button, float x = 0, int count = 1) {
  MouseDownEvent e{};
  e.button = button;
  e.x = x;
  e.clickCount = count;
  return e;
}

// --- Sorting ---

TEST(TableSort, CyclesDescendingAscendingNoneAndStartsOthersDescending) {
  Fixture f;
  std::vector<std::pair<int, ColumnSort>> delegated;
  f.s->delegate_user = &delegated;
  // The callback gets its state through delegate_user alone, so the pointer stored there must have
  // exactly the type cast to here, and the vector must outlive the clicks.
  f.s->sort_fn = [](Ctx*, void* user, int col, ColumnSort sort) {
    static_cast<std::vector<std::pair<int, ColumnSort>>*>(user)->push_back({col, sort});
  };
  // The steps share one table and build on each other. Column 1 runs through its full cycle and
  // starts again; the click on column 2 then begins at descending instead of continuing where
  // column 1 stood.
  const struct {
    int col;
    ColumnSort want;
  } steps[] = {{1, ColumnSortDescending},
               {1, ColumnSortAscending},
               {1, ColumnSortNone},
               {1, ColumnSortDescending},
               {2, ColumnSortDescending}};
  for (auto step : steps) {
    ClickEvent c = Click(1);
    TableState::OnSortClick(f.s, &f.ctx, &c, (u64)step.col);
    EXPECT_EQ(f.s->sort, step.want);
    // After the third step the sort is none while sort_column still names column 1, so the column
    // means nothing until sort has been checked.
    EXPECT_EQ(f.s->sort_column, step.col);
    ASSERT_FALSE(f.r->events.empty());
    EXPECT_EQ(f.r->events.back().kind, TableEventKind::SortChanged);
    EXPECT_EQ(f.r->events.back().sort, step.want);
    EXPECT_EQ(f.r->events.back().column, step.col);
  }
  EXPECT_EQ(TableSortOf(f.s, 1), ColumnSortNone);  // another header took the sort
  EXPECT_EQ(TableSortOf(f.s, 2), ColumnSortDescending);
  ASSERT_EQ(delegated.size(), 5u);
  // The delegate is told about the return to none as well, which is its cue to drop the sorted
  // order.
  EXPECT_EQ(delegated[2].second, ColumnSortNone);
  EXPECT_EQ(f.r->subscribed.size(), 5u);
  // Out of range or not sortable: nothing.
  TablePerformSort(f.s, &f.ctx, 4);
  // Column 4 was refused while sorting was still on, and column 0 is in range but refused by this
  // flag, so each condition is tested alone.
  f.s->sortable = false;
  TablePerformSort(f.s, &f.ctx, 0);
  EXPECT_EQ(f.r->events.size(), 5u);
}

// --- Widths ---

TEST(TableColumns, WidthLimitsSeedsAndRefresh) {
  Fixture f;
  struct Case {
    float min, max, request, want;
  };
  // A maximum of 0 means no upper limit, so 10000 passes. Where the maximum lies below the
  // minimum, the maximum wins: a request of 10 with limits 50 and 30 ends at 30, not 50.
  const Case cases[] = {{20, 0, 5, 20}, {20, 0, 10000, 10000}, {50, 30, 40, 30}, {50, 30, 10, 30}, {50, 30, 99, 30}};
  for (const Case& c : cases) {
    TableSetColConstraints(f.s, 0, c.min, c.max);
    TableResizeCol(f.s, &f.ctx, 0, c.request);
    // The last argument is the fallback for a column without a width; -1 cannot be mistaken for a
    // real one.
    EXPECT_EQ(TableColWidth(f.s, 0, -1), c.want) << c.min << " " << c.max << " " << c.request;
  }
  // The loop above left column 0 at 30, so the same request reports no change.
  EXPECT_FALSE(TableResizeCol(f.s, &f.ctx, 0, 30));  // unchanged
  EXPECT_FALSE(TableResizeCol(f.s, &f.ctx, 4, 30));  // beyond cols
  EXPECT_EQ(TableClampColWidth(f.s, 5), 20);         // default minimum
  TableResizeCol(f.s, &f.ctx, 1, 150);
  TableSeedColWidth(f.s, 1, 90);  // the user's width stays
  TableSeedColWidth(f.s, 2, 90);
  TableSeedColWidth(f.s, 2, 70);  // an earlier seed stays too
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 150);
  EXPECT_EQ(TableColWidth(f.s, 2, 0), 90);
  float w = -1;
  EXPECT_FALSE(TableColWidthNow(f.s, 3, &w));  // no entry yet
  // Creates entries up to the given count. A new entry has width 0, so it is the return value, not
  // the width, that tells an unmeasured column from one that has no entry.
  TableEnsureCols(f.s, 4);
  EXPECT_TRUE(TableColWidthNow(f.s, 3, &w));
  EXPECT_EQ(w, 0);
  EXPECT_FALSE(TableColWidthNow(f.s, 4, &w));
  // Forgets the widths, including the 150 the user set on column 1, which now reads as the
  // fallback. The limits are kept apart from the widths and survive, here the 50 from the last
  // case.
  TableRefreshCols(f.s);
  EXPECT_EQ(TableColWidth(f.s, 1, -1), -1);
  EXPECT_EQ(f.s->min_widths[0], 50);  // limits stay
  EXPECT_TRUE(f.r->events.empty());   // plain resizes send nothing
}

// Gives the same width for every column, read from the float that delegate_user points to, so a
// test can change the answer between calls. A negative value refuses the measurement through the
// return value.
bool MeasureFixed(Ctx*, void* user, int, float* w) {
  *w = *static_cast<float*>(user);
  return *w >= 0;
}

TEST(TableColumns, AutoFitInDevicePixels) {
  struct Case {
    float scale, measured, want;
  };
  const Case cases[] = {{1, 100.2f, 117}, {2, 100.2f, 116.5f}, {1, 100, 116}};
  for (const Case& c : cases) {
    Fixture f;
    Entity<Blank> root = EntityNew<Blank>(f.app);
    Window* w = TestWindowOpen(f.app, root.id, 200, 100, c.scale);
    // The fit takes the device scale from the context's window, so the window must be set before
    // fitting.
    f.ctx.window = w;
    float measured = c.measured;
    f.s->measure_fn = &MeasureFixed;
    f.s->delegate_user = &measured;
    TableEnsureCols(f.s, 4);
    EXPECT_TRUE(TableFitCol(f.s, &f.ctx, 2)) << c.scale;
    EXPECT_FLOAT_EQ(TableColWidth(f.s, 2, 0), c.want) << c.scale;
    ASSERT_EQ(f.r->events.size(), 1u);
    EXPECT_EQ(f.r->events[0].kind, TableEventKind::ColumnWidthsChanged);
    // The event carries the widths of all four columns, not just the fitted one, so a listener can
    // store them as a whole.
    EXPECT_EQ(f.r->events[0].width_count, 4);
    EXPECT_FLOAT_EQ(f.r->events[0].widths[2], c.want);
    EXPECT_EQ(f.r->subscribed.size(), 1u);
    // True means that a width could be measured, not that it changed; the event count shows that a
    // repeated fit stays silent.
    EXPECT_TRUE(TableFitCol(f.s, &f.ctx, 2));  // measured, nothing changed
    EXPECT_EQ(f.r->events.size(), 1u);
  }
  Fixture f;
  float refuse = -1;
  f.s->measure_fn = &MeasureFixed;
  f.s->delegate_user = &refuse;
  TableEnsureCols(f.s, 4);
  EXPECT_FALSE(TableFitCol(f.s, &f.ctx, 0));
  TableSetColEdge(f.s, 1, false, false, 0, 0);
  // The measurement would succeed from here on, so the refusal that follows comes from the
  // column's edge settings, both of whose flags are off.
  refuse = 10;
  EXPECT_FALSE(TableFitCol(f.s, &f.ctx, 1));
  TableSetColEdge(f.s, 1, true, true, 1, 2);
  EXPECT_TRUE(TableFitCol(f.s, &f.ctx, 1));
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 20);  // 1 + 10 + 2 raised to the minimum
}

// One press, drag and end belong together. The double press fits the column at once, 60 + 16 = 76,
// and its own drag must not undo that when the pointer slips before the release.
TEST(TableColumns, DoubleClickFitIsKeptByItsDrag) {
  Fixture f;
  float measured = 60;
  f.s->measure_fn = &MeasureFixed;
  f.s->delegate_user = &measured;
  TableResizeCol(f.s, &f.ctx, 1, 100);
  MouseDownEvent twice = Press(MouseLeft, 300, 2);
  TableState::OnResizeMouseDown(f.s, &f.ctx, &twice, 1);
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 76);
  DragMoveEvent drag{};
  drag.drag.kind = base::Str("table-resize-col");
  drag.drag.value = 1;
  drag.move.x = 340;
  TableState::OnResizeDrag(f.s, &f.ctx, &drag);
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 76);  // the fitting press's drag is ignored
  MouseUpEvent up{};
  // Closes the fitting gesture, so that the next single press can start a normal resize from 76.
  TableState::OnResizeEnd(f.s, &f.ctx, &up);
  MouseDownEvent once = Press(MouseLeft, 300, 1);
  TableState::OnResizeMouseDown(f.s, &f.ctx, &once, 1);
  // The same drag event is used again: its x of 340 is measured from the press at 300, and the
  // column gains 40. The width comes from the start of the gesture, not from adding up earlier
  // moves.
  TableState::OnResizeDrag(f.s, &f.ctx, &drag);
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 116);  // 76 + 40
  drag.drag.kind = base::Str("table-move-col");
  drag.move.x = 500;
  TableState::OnResizeDrag(f.s, &f.ctx, &drag);
  EXPECT_EQ(TableColWidth(f.s, 1, 0), 116);  // another drag type
  // The fit above may already have sent events, so the end of the drag is checked against these
  // counts instead of totals.
  size_t before = f.r->events.size(), subscribedBefore = f.r->subscribed.size();
  TableState::OnResizeEnd(f.s, &f.ctx, &up);
  ASSERT_EQ(f.r->events.size(), before + 1);
  EXPECT_EQ(f.r->events.back().kind, TableEventKind::ColumnWidthsChanged);
  EXPECT_EQ(f.r->subscribed.size(), subscribedBefore);  // the end of a drag goes to the listener only
}

// --- Column order ---

TEST(TableColumns, MovesInTheDisplayOrder) {
  // The target is a gap between columns, counted before the column is taken out, so four columns
  // have gaps 0 to 4. Moving 0 to gap 3 puts it before column 3, at position 2. Gaps 0 and 1 both
  // touch column 0's own place and change nothing; gap 4 is the end and 5 is out of range.
  struct Case {
    int from, to;
    bool ok;
    std::vector<int> order;
  };
  const Case cases[] = {
      {0, 0, false, {0, 1, 2, 3}},  {0, 1, false, {0, 1, 2, 3}}, {0, 3, true, {1, 2, 0, 3}},
      {3, 0, true, {3, 0, 1, 2}},   {0, 4, true, {1, 2, 3, 0}},  {0, 5, false, {0, 1, 2, 3}},
      {-1, 2, false, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    Fixture f;
    std::vector<std::pair<int, int>> moved;
    f.s->delegate_user = &moved;
    f.s->column_move_fn = [](Ctx*, void* u, int from, int to) {
      static_cast<std::vector<std::pair<int, int>>*>(u)->push_back({from, to});
    };
    TableMoveColumnEvent(f.s, &f.ctx, c.from, c.to);
    for (int p = 0; p < 4; p++) EXPECT_EQ(TableColAt(f.s, p), c.order[p]) << c.from << "->" << c.to;
    EXPECT_EQ(moved.size(), c.ok ? 1u : 0u);
    ASSERT_EQ(f.r->events.size(), c.ok ? 1u : 0u);
    EXPECT_TRUE(f.r->subscribed.empty());
    if (c.ok) {
      EXPECT_EQ(f.r->events[0].kind, TableEventKind::ColumnMoved);
      // The event's row field carries the target gap, not the final position: for 0 to 3 it holds
      // 3 although the column ends up at position 2.
      EXPECT_EQ(f.r->events[0].row, c.to);
      EXPECT_EQ(f.r->events[0].column, c.from);
      // Looks the order up the other way round, from column to position, so the two lookups must
      // agree after a move.
      EXPECT_EQ(TableDisplayOfCol(f.s, c.order[0]), 0);
    }
  }
}

TEST(TableColumns, DropGapsStayInTheirBand) {
  // Four headers of 100 points; one fixed column on the left.
  const Bounds header[] = {{0, 0, 100, 20}, {100, 0, 100, 20}, {200, 0, 100, 20}, {300, 0, 100, 20}};
  // The gap is the first position in the dragged column's band whose centre lies right of x, with
  // centres at 50, 150, 250 and 350. At 260 with column 1 dragged, 250 is passed and 350 is not,
  // so the gap is 3. At 160 the gap would be 2, just behind column 1 itself, which counts as no
  // move and gives -1.
  struct Case {
    float x;
    int dragged, fixedLeft, fixedRight, gap;
  };
  const Case cases[] = {
      {10, 2, 1, 0, -1},                     // over the fixed column
      {120, 3, 1, 0, 1},                     // before position 1
      {260, 1, 1, 0, 3},                     // past the centre of position 2
      {390, 1, 1, 0, 4},                     // past every centre: the band's end
      {160, 1, 1, 0, -1},                    // its own place
      {350, 3, 0, 1, -1},                    // alone in the right band
      {40, 3, 0, 0, 0},   {50, 3, 0, 0, 1},  // on the centre: not before it
  };
  for (const Case& c : cases)
    EXPECT_EQ(TableDragGapAt(header, 4, c.x, c.dragged, c.fixedLeft, c.fixedRight), c.gap) << c.x;

  Fixture f;
  f.s->fixed_left = 1;
  TableEnsureCols(f.s, 4);
  for (int i = 0; i < 4; i++) f.s->header_bounds[i] = header[i];
  DragMoveEvent drag{};
  drag.drag.kind = base::Str("table-move-col");
  drag.drag.value = 2;
  // At 10 the pointer is over the fixed column while column 2 belongs to the middle band, so the
  // drag is recorded without a gap to drop into.
  drag.move.x = 10;
  TableState::OnColDragMove(f.s, &f.ctx, &drag);
  EXPECT_EQ(f.s->dragged_pos, 2);
  EXPECT_EQ(f.s->drop_gap, -1);
  int notified = f.r->notifications;
  DropEvent drop{};
  drop.drag = drag.drag;
  drop.at = base::PointF{10, 5};
  TableState::OnColDrop(f.s, &f.ctx, &drop);
  // A drop that moves nothing must still notify, because the dragged position was cleared and its
  // marking has to disappear.
  EXPECT_EQ(f.r->notifications, notified + 1);  // only a notification
  EXPECT_TRUE(f.r->events.empty());
  EXPECT_EQ(TableColAt(f.s, 2), 2);
  EXPECT_EQ(f.s->dragged_pos, -1);
  // No drag move precedes this drop, so the gap comes from the drop's own point and the dragged
  // column from its drag value: at 120 the gap is 1, and column 2 lands there.
  drop.at = base::PointF{120, 5};
  TableState::OnColDrop(f.s, &f.ctx, &drop);
  EXPECT_EQ(TableColAt(f.s, 1), 2);
  ASSERT_EQ(f.r->events.size(), 1u);
  EXPECT_EQ(f.r->events[0].kind, TableEventKind::ColumnMoved);
}

// --- Selection ---

TEST(TableSelect, EventsAndReclickEscalation) {
  Fixture f(10, 5);
  f.s->cell_selectable = true;
  // A second click on the selected cell goes on to its row while this is off.
  f.s->keep_cell_on_reclick = false;
  ClickEvent one = Click(1);
  TableState::OnCellClick(f.s, &f.ctx, &one, TableCellArg(2, 3));
  EXPECT_EQ(f.Kinds(), (std::vector<TableEventKind>{TableEventKind::CellSelected}));
  // The selected cell clicked again: its row.
  TableState::OnCellClick(f.s, &f.ctx, &one, TableCellArg(2, 3));
  EXPECT_EQ(TableSelectedRow(f.s), 2);
  EXPECT_EQ(f.r->events[1].kind, TableEventKind::RowSelected);
  EXPECT_EQ(f.r->events[2].kind, TableEventKind::ContextRowChanged);
  EXPECT_EQ(f.r->events[2].row, -1);
  // With shift held and modifier clicks not selecting, the cell is selected again.
  TableState::OnCellClick(f.s, &f.ctx, &one, TableCellArg(2, 3));
  SelectOnModifierClick(f.s, false);
  // Cleared so that the comparison below sees the shift click alone.
  f.r->events.clear();
  ClickEvent shifted = Click(1, true);
  TableState::OnCellClick(f.s, &f.ctx, &shifted, TableCellArg(2, 3));
  EXPECT_EQ(f.Kinds(), (std::vector<TableEventKind>{TableEventKind::CellSelected}));
  int row = -1, col = -1;
  EXPECT_TRUE(TableSelectedCell(f.s, &row, &col));
  EXPECT_EQ(row * 10 + col, 23);
  f.r->events.clear();
  // The cell is already selected here, but a double click selects it again and activates it
  // instead of going on to the row.
  ClickEvent twice = Click(2);
  TableState::OnCellClick(f.s, &f.ctx, &twice, TableCellArg(2, 3));
  EXPECT_EQ(f.Kinds(), (std::vector<TableEventKind>{TableEventKind::CellSelected, TableEventKind::CellActivated}));
  EXPECT_FALSE(TableEscalatesToRow(f.s, 2, 3, true, Modifiers{}));
  SelectOnModifierClick(f.s, true);
  // The next three calls change one thing at a time: the selected cell without modifiers goes to
  // its row, a neighbour in the same row does not, and keeping the cell on a second click turns
  // the step off.
  EXPECT_TRUE(TableEscalatesToRow(f.s, 2, 3, false, Modifiers{}));
  EXPECT_FALSE(TableEscalatesToRow(f.s, 2, 4, false, Modifiers{}));
  f.s->keep_cell_on_reclick = true;
  EXPECT_FALSE(TableEscalatesToRow(f.s, 2, 3, false, Modifiers{}));
}

TEST(TableSelect, RequestsThatDoNotApplyChangeNothing) {
  Fixture f(10, 5);
  // With ten rows the last index is 9, so 10 is refused rather than limited to the end.
  TableSetSelectedRow(f.s, &f.ctx, 10);
  TableSetSelectedCell(f.s, &f.ctx, 1, 1);  // cells are off
  f.s->column_selectable = false;
  TableSetSelectedCol(f.s, &f.ctx, 1);
  EXPECT_TRUE(f.r->events.empty());
  EXPECT_EQ(TableSelectionOf(f.s).kind, TableSelectNone);
  // Clearing emits even when nothing was selected, and keeps the context target.
  MouseDownEvent right = Press(MouseRight);
  TableState::OnRowMouseDown(f.s, &f.ctx, &right, 4);
  TableSetSelection(f.s, &f.ctx, TableSelection{TableSelectNone, -1, -1});
  EXPECT_EQ(f.Kinds(),
            (std::vector<TableEventKind>{TableEventKind::ContextRowChanged, TableEventKind::SelectionCleared}));
  EXPECT_EQ(f.s->context_row, 4);
  // A row selection drops the context row.
  TableSetSelection(f.s, &f.ctx, TableSelection{TableSelectRowKind, 6, -1});
  // The row selection is reported before the context change, so the last event is the one that
  // carries row -1.
  EXPECT_EQ(f.s->context_row, -1);
  EXPECT_EQ(f.r->events.back().kind, TableEventKind::ContextRowChanged);
  EXPECT_EQ(f.r->events.back().row, -1);
  // A left press is not a context press; a right press on a cell needs selectable cells.
  MouseDownEvent left = Press(MouseLeft);
  TableState::OnRowMouseDown(f.s, &f.ctx, &left, 2);
  TableState::OnCellMouseDown(f.s, &f.ctx, &right, TableCellArg(2, 2));
  EXPECT_EQ(f.s->context_row, -1);
  EXPECT_EQ(f.s->context_cell_row, -1);
  f.s->cell_selectable = true;
  TableState::OnCellMouseDown(f.s, &f.ctx, &right, TableCellArg(7, 1));
  EXPECT_EQ(f.s->context_cell_row, 7);
  EXPECT_EQ(f.s->context_cell_col, 1);
  EXPECT_EQ(f.r->events.back().kind, TableEventKind::ContextCellChanged);
  // Leaving a context cell is reported as a context row change too, so a listener that tracks the
  // cell must handle that kind as well.
  TableState::OnRightClickOutside(f.s, &f.ctx, &left);
  EXPECT_EQ(f.s->context_cell_row, -1);
  EXPECT_EQ(f.r->events.back().kind, TableEventKind::ContextRowChanged);
}

TEST(TableSelect, RowClickActivatesOnDoubleClick) {
  Fixture f(10, 5);
  ClickEvent twice = Click(2);
  TableState::OnRowClick(f.s, &f.ctx, &twice, 3);
  // The context row change is sent with every row selection here, although no context row was set
  // before, and activation comes last.
  EXPECT_EQ(f.Kinds(), (std::vector<TableEventKind>{TableEventKind::RowSelected, TableEventKind::ContextRowChanged,
                                                    TableEventKind::RowActivated}));
  ClickEvent head = Click(1);
  TableState::OnHeadClick(f.s, &f.ctx, &head, 4);
  EXPECT_EQ(TableSelectedCol(f.s), 4);
  // The selection kind decides what counts as selected. The row stays stored while a column is
  // selected, but the getter reports -1 for it; pressing down can then go on from row 3.
  EXPECT_EQ(f.s->selected_row, 3);  // kept for keyboard navigation
  EXPECT_EQ(TableSelectedRow(f.s), -1);
}

// --- Scrolling into view ---

TEST(TableScroll, IntoViewStrategies) {
  // Rows are 32 high, so row 9 spans 288 to 320. In a viewport of 100, nearest brings its end to
  // the bottom, 320 - 100 = 220, start gives 288, and centre gives 304 - 50 = 254. Results are
  // limited to 0 and content less viewport, 640 - 100 = 540 for twenty rows. Content that fits
  // gives 0 even from a scroll of 50, and a row out of range leaves the scroll as it was.
  struct Case {
    int rows, row;
    float viewport, scroll;
    ScrollStrategy strategy;
    float want;
  };
  const Case cases[] = {
      {20, 9, 100, 0, ScrollNearest, 220},  {20, 9, 100, 0, ScrollStart, 288},  {20, 9, 100, 0, ScrollCenter, 254},
      {20, 0, 100, 0, ScrollCenter, 0},     {3, 2, 200, 0, ScrollStart, 0},     {3, 1, 200, 50, ScrollNearest, 0},
      {20, 2, 100, 200, ScrollNearest, 64}, {20, 19, 100, 0, ScrollStart, 540}, {20, 25, 100, 7, ScrollStart, 7},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(VirtualListScrollToRow(c.rows, 32, c.row, c.scroll, c.viewport, c.strategy), c.want)
        << c.rows << " " << c.row << " " << c.strategy;
  const float heights[] = {10, 20, 30};
  // Item 2 spans 30 to 60 and is taller than the viewport of 25, so nearest from above shows its
  // end, 60 - 25 = 35, and start shows its top at 30.
  EXPECT_FLOAT_EQ(VirtualListScrollToItem(heights, 3, 2, 0, 25, ScrollNearest), 35);
  EXPECT_FLOAT_EQ(VirtualListScrollToItem(heights, 3, 2, 0, 25, ScrollStart), 30);
  EXPECT_FLOAT_EQ(VirtualListScrollToItem(heights, 3, 3, 9, 25, ScrollStart), 9);

  Fixture f;
  TableSelectRow(f.s, &f.ctx, 9, true);  // no viewport: no scrolling
  EXPECT_EQ(f.s->scroll_y, 0);
  f.s->viewport_height = 100;
  // Selecting the row that is already selected still scrolls to it, now that a viewport height is
  // known.
  TableSelectRow(f.s, &f.ctx, 9, true);
  EXPECT_EQ(f.s->scroll_y, 220);
}

// Horizontal scrolling covers the middle band alone. With one fixed column the band holds four
// columns of 100, so column 3 spans 200 to 300 in it, and bringing its end into a viewport of 150
// needs a scroll of 150.
TEST(TableScroll, ColumnsIntoViewInTheMiddleBand) {
  Fixture f(5, 5);
  f.s->fixed_left = 1;
  f.s->middle_viewport_width = 150;
  for (int c = 0; c < 5; c++) TableResizeCol(f.s, &f.ctx, c, 100);
  TableScrollToCol(f.s, 3, ScrollNearest);  // middle positions 1..3; column 3 ends at 300
  EXPECT_EQ(f.s->scroll_x, 150);
  TableScrollToCol(f.s, 0, ScrollNearest);  // the fixed column shows the band's start
  EXPECT_EQ(f.s->scroll_x, 0);
  TableMoveColumn(f.s, 4, 1);  // column 4 now shown first in the band
  TableScrollToCol(f.s, 4, ScrollStart);
  EXPECT_EQ(f.s->scroll_x, 0);
  // The move left column 3 last in the band, at 300, so positions follow the display order and not
  // the column index.
  TableScrollToCol(f.s, 3, ScrollStart);
  EXPECT_EQ(f.s->scroll_x, 250);  // limited to 400 - 150
  int first = -1, end = -1;
  f.s->scroll_x = 150;
  TableVisibleCols(f.s, &first, &end);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(end, 4);  // crossing column at 2, one more, cut to the band
  f.s->middle_viewport_width = 0;
  TableVisibleCols(f.s, &first, &end);
  // Both outputs held 1 and 4 before this call, so a band without width must write an empty range
  // and not leave them untouched.
  EXPECT_EQ(first + end, 0);
}

// --- Keyboard ---

TEST(TableKeys, NavigationTable) {
  struct Case {
    const char* what;
    TableSelectionKind kind;
    int row, col;  // the selected row and column, or the cell
    bool cells, wrap, colsSelectable;
    TableAction action;
    TableSelectionKind wantKind;
    int wantRow, wantCol;
  };
  constexpr auto R = TableSelectRowKind, C = TableSelectColKind, X = TableSelectCellKind, N = TableSelectNone;
  const Case cases[] = {
      {"down with nothing", N, -1, -1, false, false, true, TableAction::Down, R, 0, -1},
      {"up with nothing", N, -1, -1, false, false, true, TableAction::Up, R, 0, -1},
      {"up with nothing, wrapping", N, -1, -1, false, true, true, TableAction::Up, R, 11, -1},
      {"down at the last row", R, 11, -1, false, false, true, TableAction::Down, R, 11, -1},
      {"down at the last row, wrapping", R, 11, -1, false, true, true, TableAction::Down, R, 0, -1},
      {"page down from 5", R, 5, -1, false, false, true, TableAction::PageDown, R, 11, -1},
      {"page up from 3", R, 3, -1, false, false, true, TableAction::PageUp, R, 0, -1},
      {"home with nothing", N, -1, -1, false, false, true, TableAction::First, C, -1, 0},
      {"home with nothing, columns off", N, -1, -1, false, false, false, TableAction::First, N, -1, -1},
      {"end on a row", R, 4, -1, false, false, true, TableAction::Last, R, 11, -1},
      {"right with nothing", N, -1, -1, false, false, true, TableAction::NextColumn, C, -1, 0},
      {"left at column 0, wrapping", C, -1, 0, false, true, true, TableAction::PrevColumn, C, -1, 4},
      {"down continues from the row before a column", C, 6, 2, false, false, true, TableAction::Down, R, 7, -1},
      {"cell mode before a cell: end", X, -1, -1, true, false, true, TableAction::Last, X, 0, 4},
      {"cell mode before a cell: down", X, -1, -1, true, false, true, TableAction::Down, X, 0, 0},
      {"cell up at the top stays", X, 0, 2, true, false, true, TableAction::Up, X, 0, 2},
      {"cell up at the top, wrapping", X, 0, 2, true, true, true, TableAction::Up, X, 11, 2},
      {"cell right", X, 3, 2, true, false, true, TableAction::NextColumn, X, 3, 3},
      {"cell home", X, 3, 2, true, false, true, TableAction::First, X, 3, 0},
      {"cell page down", X, 3, 2, true, false, true, TableAction::PageDown, X, 11, 2},
      {"escape on a row", R, 4, -1, false, false, true, TableAction::Cancel, N, -1, -1},
  };
  // Each case gets its own fixture, because the row kept from an earlier selection would change
  // where the next key starts.
  for (const Case& c : cases) {
    Fixture f(12, 5);
    f.s->selection_kind = c.kind;
    f.s->cell_selectable = c.cells;
    f.s->wrap_navigation = c.wrap;
    f.s->column_selectable = c.colsSelectable;
    // Cells are stored apart from the selected row and column, so the start position has to be
    // written to the pair that the selection kind reads.
    if (c.kind == X) {
      f.s->cell_row = c.row;
      f.s->cell_col = c.col;
    } else {
      f.s->selected_row = c.row;
      f.s->selected_col = c.col;
    }
    TablePerform(f.s, &f.ctx, c.action);
    // Reads the selection as callers see it, with -1 in the parts that do not belong to its kind:
    // going down from column 2 with row 6 kept gives row 7 and column -1.
    TableSelection got = TableSelectionOf(f.s);
    EXPECT_EQ(got.kind, c.wantKind) << c.what;
    EXPECT_EQ(got.row, c.wantRow) << c.what;
    EXPECT_EQ(got.column, c.wantCol) << c.what;
  }
}

TEST(TableKeys, ActionsAreConsumedOrPassedOn) {
  Fixture f(12, 5);
  // Escape with nothing selected does nothing, and the action still stops here.
  ActionEvent cancel{};
  KeyChord chord;
  ASSERT_TRUE(KeyChordParse(base::Str("escape"), &chord));
  // The bindings must be registered before the match below can find an action for escape in the
  // table's context.
  TableInitKeys();
  u32 context = KeyContextOf(TableContext());
  KeyMatch m = KeymapMatch(chord, &context, 1);
  ASSERT_NE(m.action, 0u);
  EXPECT_EQ(TableActionOf(m.action), TableAction::Cancel);
  cancel.action = m.action;
  // Nothing was selected, so no event is sent, yet the key must not reach handlers further out.
  TableOnAction(f.s, &f.ctx, &cancel);
  EXPECT_FALSE(cancel.propagate);
  EXPECT_TRUE(f.r->events.empty());
  ActionEvent other{};
  other.action = 12345;
  // An id that is none of the table's actions is left to travel on, so the table does not swallow
  // its surroundings' commands.
  TableOnAction(f.s, &f.ctx, &other);
  EXPECT_TRUE(other.propagate);
  // Every binding of the table resolves in its context.
  const char* chords[] = {"up", "down", "left", "right", "home", "end", "pageup", "pagedown"};
  for (const char* text : chords) {
    ASSERT_TRUE(KeyChordParse(base::Str(text), &chord));
    // Drops any unfinished key sequence, so that an earlier chord cannot join this one and change
    // the match.
    KeymapClearPending();
    EXPECT_NE(TableActionOf(KeymapMatch(chord, &context, 1).action), TableAction::None) << text;
  }
}

TEST(TableKeys, BindingAnElementSetsItsContextAndNineListeners) {
  Fixture f(12, 5);
  base::Arena* arena = base::ArenaNew();
  El* el = Div(arena);
  TableBindKeys(nullptr, el, f.table);  // no context: nothing
  EXPECT_EQ(el->Events().keyListeners, nullptr);
  TableBindKeys(&f.ctx, el, f.table);
  EXPECT_EQ(el->KeyContextGet(), KeyContextOf(base::Str("DataTable")));
  int n = 0;
  for (KeyListener* k = el->Events().keyListeners; k; k = k->next) {
    EXPECT_NE(TableActionOf(k->action), TableAction::None);
    n++;
  }
  // Eight navigation keys and escape have one action each, which makes nine listeners.
  EXPECT_EQ(n, 9);
  base::ArenaDelete(arena);
}

// --- Visible ranges and loading ---

TEST(TableRanges, VisibleRowsAndLoadingMore) {
  Fixture f(100, 4);
  // A range of one row is not taken over.
  EXPECT_FALSE(TableVisibleRowsChanged(f.s, 10, 11, 100));
  EXPECT_TRUE(TableVisibleRowsChanged(f.s, 10, 40, 30));
  EXPECT_EQ(f.s->visible_rows_first, 10);
  EXPECT_EQ(f.s->visible_rows_end, 30);
  // The end is cut to the count before comparing: 40 becomes 30, which is already stored, so
  // nothing is reported as changed.
  EXPECT_FALSE(TableVisibleRowsChanged(f.s, 10, 40, 30));
  EXPECT_TRUE(TableVisibleColsChanged(f.s, 0, 3, 4));
  EXPECT_FALSE(TableVisibleColsChanged(f.s, 5, 9, 4));  // past the count
  f.s->has_more = true;
  // Loading starts 20 rows before the end: with 100 rows, 80 is the first value that asks for
  // more. It also needs has_more, and a load already running holds it back.
  EXPECT_TRUE(TableShouldLoadMore(f.s, 80));
  EXPECT_FALSE(TableShouldLoadMore(f.s, 79));
  f.s->loading = true;
  EXPECT_FALSE(TableShouldLoadMore(f.s, 95));
  // The gap between the first two values is filled with whole rows: (500 - 100) / 32 is 12.5,
  // rounded down to 12. A negative gap or a row height of 0 gives 0.
  EXPECT_EQ(TableExtraRowsNeeded(500, 100, 32), 12);
  EXPECT_EQ(TableExtraRowsNeeded(100, 500, 32), 0);
  EXPECT_EQ(TableExtraRowsNeeded(500, 100, 0), 0);
}

// --- Rubber-band wheel ---

struct Wheel {
  // The fixture is declared first because the constructor makes the root entity in its app.
  Fixture f{100, 4};
  float position = 0, viewport = 400, content = 3200;
  Entity<Blank> root;
  Window* w = nullptr;

  Wheel() {
    root = EntityNew<Blank>(f.app);
    w = TestWindowOpen(f.app, root.id, 200, 100, 1);
    f.ctx.window = w;
    // The table keeps the addresses of these floats, so a Wheel must not be copied or moved. A
    // test that changes content is seen at the next event, and the position can run from 0 to 3200
    // - 400 = 2800.
    f.s->scroll = PositiveScroll{&position, &viewport, &content};
  }
  // Starts with propagate at 1, so 0 in the returned copy means the table consumed the event. A
  // negative dy moves the content position forward.
  ScrollWheelEvent Send(float dx, float dy, bool precise, u8 phase) {
    ScrollWheelEvent e{};
    e.dx = dx;
    e.dy = dy;
    e.precise = precise;
    e.phase = phase;
    e.propagate = 1;
    TableState::OnBounceWheel(f.s, &f.ctx, &e);
    return e;
  }
};

TEST(TableWheel, PlainScrollingClampsAndReportsPosition) {
  Wheel t;
  t.f.s->scroll_y = 0;
  u64 invalidations = t.w->invalidations;
  ScrollWheelEvent e = t.Send(0, -120, false, TouchMoved);
  EXPECT_EQ(e.propagate, 0);
  EXPECT_EQ(t.position, 120);
  EXPECT_EQ(t.f.s->scroll_y, 120);  // through the table's own scroll listener
  EXPECT_GT(t.w->invalidations, invalidations);
  t.Send(0, -100000, false, TouchMoved);
  EXPECT_EQ(t.position, 2800);
  t.Send(0, 100000, false, TouchMoved);
  EXPECT_EQ(t.position, 0);
  // Content that fits is not consumed.
  t.content = 300;
  e = t.Send(0, -50, false, TouchMoved);
  EXPECT_EQ(e.propagate, 1);
  EXPECT_EQ(t.position, 0);
}

// The first event of a gesture picks the axis, and from then on just a clearly larger delta on the
// other axis changes it. While horizontal, events are passed on and the position stays put, so an
// outer scroller can take the swipe.
TEST(TableWheel, HorizontalSwipePassesOnAndTheAxisLocks) {
  Wheel t;
  t.f.s->rubber_band = true;
  ScrollWheelEvent e = t.Send(-40, -5, true, TouchBegan);
  EXPECT_EQ(e.propagate, 1);
  EXPECT_EQ(t.position, 0);
  // A gesture that starts vertical stays vertical until the horizontal delta is twice as large.
  // The horizontal gesture turns vertical only when the vertical delta is over twice as large.
  e = t.Send(-20, -30, true, TouchMoved);
  // 30 is not more than twice 20, so the gesture is still horizontal and this event passes on.
  EXPECT_EQ(e.propagate, 1);
  e = t.Send(0, -30, true, TouchEnded);
  EXPECT_EQ(e.propagate, 0);
  EXPECT_EQ(t.position, 30);
  e = t.Send(-5, -30, true, TouchBegan);
  EXPECT_EQ(e.propagate, 0);
  EXPECT_EQ(t.position, 60);
  // 40 is less than twice 25, so the gesture stays vertical: the table consumes it and applies dy
  // alone, 60 + 25 = 85.
  e = t.Send(-40, -25, true, TouchMoved);
  EXPECT_EQ(e.propagate, 0);
  EXPECT_EQ(t.position, 85);
  // 60 is more than twice 25, so the axis switches in mid-gesture and the position keeps its 85.
  e = t.Send(-60, -25, true, TouchMoved);
  EXPECT_EQ(e.propagate, 1);
  EXPECT_EQ(t.position, 85);
}

TEST(TableWheel, RubberBandStretchesUnlessMotionIsReduced) {
  Wheel t;
  t.f.s->rubber_band = true;
  ScrollWheelEvent e = t.Send(0, 40, true, TouchBegan);  // pulling down at the top
  EXPECT_EQ(e.propagate, 0);
  EXPECT_EQ(t.position, 0);
  // The test reads through this pointer from here on, so a missing stretch state must stop it.
  ASSERT_NE(t.f.s->overscroll, nullptr);
  EXPECT_TRUE(t.f.s->overscroll->Stretched());
  float shown = t.f.s->overscroll->Shown();
  EXPECT_GT(shown, 0);
  EXPECT_LT(shown, 40);  // resisted
  // Paying the stretch back first, then scrolling.
  t.Send(0, -60, true, TouchMoved);
  EXPECT_FALSE(t.f.s->overscroll->Stretched());
  // Of the 60, the first 40 undo the stretch and the remaining 20 scroll.
  EXPECT_EQ(t.position, 20);
  // Reduced motion: plain clamping, and a stretch still shown is dropped with a redraw.
  t.Send(0, 100, true, TouchMoved);
  // From 20, a pull of 100 uses 20 to reach the top and leaves the rest as stretch, which the
  // reduced-motion step needs in place.
  ASSERT_TRUE(t.f.s->overscroll->Stretched());
  MotionSetReduced(true, t.f.app);
  u64 invalidations = t.w->invalidations;
  t.Send(0, 10, true, TouchMoved);
  EXPECT_FALSE(t.f.s->overscroll->Stretched());
  EXPECT_EQ(t.f.s->overscroll->Shown(), 0);
  EXPECT_GT(t.w->invalidations, invalidations);
  EXPECT_EQ(t.position, 0);
  // Motion is allowed again, so the plain scrolling below comes from the event not being precise
  // and not from the setting.
  MotionSetReduced(false, t.f.app);
  // A mouse wheel that reports lines scrolls plainly too.
  t.Send(0, -30, false, TouchMoved);
  t.Send(0, 30, false, TouchMoved);
  EXPECT_FALSE(t.f.s->overscroll->Stretched());
  EXPECT_EQ(t.position, 0);
}

TEST(TableWheel, ShownStretchFormula) {
  ScrollOverscroll o;
  o.SetMotion(ScrollBounceMotion::Default());
  o.physics.offset = 100;
  o.physics.dragging = true;
  o.physics.extent = 400;
  // With a pull of 100, a resistance of 0.075 and an extent of 400 this is 7.5 / 1.01875, about
  // 7.36. The limit then bends it towards 36, which it never passes: 36 * tanh(7.36 / 36) is about
  // 7.26.
  float x = 0.075f * 100 / (0.075f * 100 / 400 + 1);
  EXPECT_NEAR(o.Shown(), 36 * std::tanh(x / 36), 1e-4);
  // Without the limit the tanh step falls away and the resisted value is shown as it is.
  o.physics.motion.limited = false;
  EXPECT_NEAR(o.Shown(), x, 1e-4);
  o.Reset();
  EXPECT_EQ(o.Shown(), 0);
  EXPECT_FLOAT_EQ(o.physics.motion.resistance, 0.075f);  // the motion survives a reset
  EXPECT_NEAR(ScrollBounceMotion::Default().period_ms, 502.655f, 1e-2);
}

}  // namespace table_state_test
}  // namespace vorn
