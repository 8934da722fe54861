// The grid layout state: adopting areas with owned id copies, committing engine results as
// layout events, the selection rule, keyboard moves, resizes and stepping, and the drag and
// resize gestures that always start from the layout at the drag's beginning. Adopting new areas
// also abandons a drag in progress, whose base would otherwise point at released id copies.

#include "vorn/headless_components/grid_layout_state.h"

#include <algorithm>
#include <climits>

#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace grid_layout {
// Defines a function that looks its action id up on the first call and keeps it in a local static,
// so nothing is looked up during static initialization. The name is what ties the action to its
// id.
#define VORN_GRID_ACTION(fn, name)        \
  u32 fn() {                              \
    static const u32 id = ActionOf(name); \
    return id;                            \
  }
VORN_GRID_ACTION(MoveLeft, "grid_layout::MoveLeft")
VORN_GRID_ACTION(MoveRight, "grid_layout::MoveRight")
VORN_GRID_ACTION(MoveUp, "grid_layout::MoveUp")
VORN_GRID_ACTION(MoveDown, "grid_layout::MoveDown")
VORN_GRID_ACTION(ShrinkWidth, "grid_layout::ShrinkWidth")
VORN_GRID_ACTION(GrowWidth, "grid_layout::GrowWidth")
VORN_GRID_ACTION(ShrinkHeight, "grid_layout::ShrinkHeight")
VORN_GRID_ACTION(GrowHeight, "grid_layout::GrowHeight")
VORN_GRID_ACTION(SelectNextItem, "grid_layout::SelectNextItem")
VORN_GRID_ACTION(SelectPreviousItem, "grid_layout::SelectPreviousItem")
#undef VORN_GRID_ACTION
base::Str Context() { return base::Str("GridLayout"); }
}  // namespace grid_layout

namespace {

bool SameStr(base::Str a, base::Str b) { return a.len == b.len && base::StrEqRest(a, b); }

// Compares every member of GridArea, limits and lock included. Commit relies on this to detect a
// change, so a member added to GridArea must be added here, or a change to it alone would be
// dropped.
bool SameArea(const GridArea& a, const GridArea& b) {
  return SameStr(a.id, b.id) && a.col == b.col && a.row == b.row && a.col_span == b.col_span &&
         a.row_span == b.row_span && a.min_col_span == b.min_col_span && a.min_row_span == b.min_row_span &&
         a.max_col_span == b.max_col_span && a.max_row_span == b.max_row_span && a.locked == b.locked;
}

// A null context skips the notification, which lets the state be changed without a running app.
void NotifyOf(GridLayoutState* s, Ctx* ctx) {
  if (ctx) NotifyEntity(ctx->app, s->self, ctx->window);
}

int IndexOf(const base::Vec<GridArea>& v, base::Str id) {
  for (int i = 0; i < v.Size(); i++)
    if (SameStr(v[i].id, id)) return i;
  return -1;
}

// Copies the areas but not the bytes of their ids. All vectors of the state share the strings in
// the ids arena, so none may outlive it.
void CopyVec(const base::Vec<GridArea>& from, base::Vec<GridArea>* to) {
  to->Clear();
  for (const GridArea& a : from) to->Append(a);
}

void FocusSurface(GridLayoutState* s, Ctx* ctx) {
  if (ctx && ctx->window) WindowSetFocusId(ctx->window, s->focus);
}

}  // namespace

// --- Construction and configuration ---

GridLayoutState::GridLayoutState() { focus = FocusHandleNew(static_cast<App*>(nullptr)); }

// The areas only point to their id bytes; the arena that holds them is released last.
GridLayoutState::~GridLayoutState() {
  areas.Free();
  drag_base.Free();
  drag_result.Free();
  if (ids) base::ArenaDelete(ids);
}

// The new list and its id copies are built completely before the old ones go, so list may point at
// the state's current areas.
GridLayoutState& GridLayoutState::Adopt(const GridArea* list, int n) {
  ClearDrag();
  base::Arena* fresh = base::ArenaNew();
  base::Vec<GridArea> next;
  for (int i = 0; list && i < n; i++) {
    GridArea a = list[i];
    // A null or negative-length id is stored as an empty one, so later comparisons have a valid
    // string.
    bool valid = a.id.s && a.id.len >= 0;
    a.id = base::StrDup(fresh, valid ? a.id : base::Str("", 0));
    next.Append(a);
  }
  // The selection survives if its id is in the new list, and is then pointed at the new copy. This
  // has to happen before the old arena is deleted, because the comparison still reads the old
  // bytes.
  int kept = has_selection ? IndexOf(next, selected_id) : -1;
  has_selection = kept >= 0;
  selected_id = kept >= 0 ? next[kept].id : base::Str();
  areas = static_cast<base::Vec<GridArea>&&>(next);
  if (ids) base::ArenaDelete(ids);
  ids = fresh;
  return *this;
}

// Meant for setup: it neither notifies nor emits, unlike SetAreas, which notifies after the same
// steps. A negative count is taken as 0.
GridLayoutState& GridLayoutState::DefaultAreas(const GridArea* list, int n) {
  Adopt(list, n < 0 ? 0 : n);
  return Normalize();
}

// At least one column is kept, and the areas are repaired at once, since their spans and positions
// may not fit the new count.
GridLayoutState& GridLayoutState::Cols(int value) {
  rules.cols = value > 1 ? value : 1;
  return Normalize();
}

GridLayoutState& GridLayoutState::Compaction(bool on, Axis axis) {
  rules.compaction = on;
  rules.axis = axis;
  return Normalize();
}

GridLayoutState& GridLayoutState::PreventCollision(bool on) {
  rules.prevent_collision = on;
  return *this;
}

GridLayoutState& GridLayoutState::Draggable(bool on) {
  draggable = on;
  return *this;
}

GridLayoutState& GridLayoutState::Resizable(bool on) {
  resizable = on;
  return *this;
}

// Works on the areas in place and emits no layout event, so a caller that wants a redraw must
// notify.
GridLayoutState& GridLayoutState::Normalize() {
  if (areas.Size() > 0) GridNormalize(areas.els, areas.Size(), rules);
  return *this;
}

// --- Queries ---

const GridArea* GridLayoutState::Areas(int* count) const {
  if (count) *count = areas.Size();
  return areas.els;
}

// The pointer leads into the areas vector and holds only until the areas are next replaced.
const GridArea* GridLayoutState::Area(base::Str id) const {
  int i = IndexOf(areas, id);
  return i >= 0 ? &areas[i] : nullptr;
}

bool GridLayoutState::SelectedItem(base::Str* out) const {
  if (has_selection && out) *out = selected_id;
  return has_selection;
}

bool GridLayoutState::ActiveItem(base::Str* out) const {
  if (dragging && out) *out = active_id;
  return dragging;
}

bool GridLayoutState::SelectedArea(GridArea* out) const {
  const GridArea* a = has_selection ? Area(selected_id) : nullptr;
  if (a && out) *out = *a;
  return a != nullptr;
}

// Needs the switch for the gesture and an existing, unlocked area. It is asked when a gesture
// starts, not on each drag step.
bool GridLayoutState::IsGestureAllowed(base::Str id, GridGesture g) const {
  const GridArea* a = Area(id);
  return (g == GridGestureResize ? resizable : draggable) && a && !a->locked;
}

// Shows the drag proposal only while the window is dragging too. After a press without movement
// the committed areas stay visible, although the state already counts as dragging.
const GridArea* GridLayoutState::DisplayedAreas(Ctx* ctx, int* count) const {
  bool windowDrag = ctx && ctx->window && ctx->window->ptr.drag.kind.s;
  const base::Vec<GridArea>& shown = dragging && windowDrag ? drag_result : areas;
  if (count) *count = shown.Size();
  return shown.els;
}

// --- Changes ---

void GridLayoutState::SetAreas(Ctx* ctx, const GridArea* list, int n) {
  ClearDrag();
  Adopt(list, n < 0 ? 0 : n);
  Normalize();
  NotifyOf(this, ctx);
}

void GridLayoutState::SetCols(Ctx* ctx, int value) {
  // The base of a running drag was laid out for the old column count, so the drag is dropped
  // before the count changes.
  ClearDrag();
  Cols(value);
  NotifyOf(this, ctx);
}

void GridLayoutState::SetCompaction(Ctx* ctx, bool on, Axis axis) {
  ClearDrag();
  Compaction(on, axis);
  NotifyOf(this, ctx);
}

void GridLayoutState::SetPreventCollision(Ctx* ctx, bool on) {
  // A running drag can go on here: DragTo passes the current rules at every step, so the new
  // setting counts from the next one.
  rules.prevent_collision = on;
  NotifyOf(this, ctx);
}

void GridLayoutState::SetDraggable(Ctx* ctx, bool on) {
  draggable = on;
  NotifyOf(this, ctx);
}

void GridLayoutState::SetResizable(Ctx* ctx, bool on) {
  resizable = on;
  NotifyOf(this, ctx);
}

// Stores the area's own id, not the caller's, because those bytes live in the state's arena. An
// unknown id clears the selection. The result tells whether anything changed, so that callers stay
// quiet otherwise.
bool GridLayoutState::ApplySelection(bool on, base::Str id) {
  const GridArea* a = on ? Area(id) : nullptr;
  bool next = a != nullptr;
  base::Str nextId = a ? a->id : base::Str();
  if (next == has_selection && SameStr(nextId, selected_id)) return false;
  has_selection = next;
  selected_id = nextId;
  return true;
}

// Notifies but emits no event, whereas Select emits the event and leaves the notification to its
// caller.
void GridLayoutState::SetSelectedItem(Ctx* ctx, bool on, base::Str id) {
  if (ApplySelection(on, id)) NotifyOf(this, ctx);
}

void GridLayoutState::Select(Ctx* ctx, bool on, base::Str id) {
  if (!ApplySelection(on, id)) return;
  GridLayoutEvent e;
  e.kind = 1;
  e.selected = has_selection;
  e.selected_id = selected_id;
  EntityEmit(ctx ? ctx->app : nullptr, ctx ? ctx->window : nullptr, self, e);
}

// The only place that emits a layout event, and only for a real change. Areas are compared
// position by position, so a different order also counts. The ids in next must already belong to
// the state's arena, since only the pointers are copied.
bool GridLayoutState::Commit(Ctx* ctx, const base::Vec<GridArea>* next) {
  if (!next) return false;
  bool same = next->Size() == areas.Size();
  for (int i = 0; same && i < areas.Size(); i++) same = SameArea((*next)[i], areas[i]);
  if (same) return false;
  CopyVec(*next, &areas);
  GridLayoutEvent e;
  // The event lends out the state's own array, already updated, so a subscriber that wants to keep
  // the areas must copy them.
  e.areas = areas.els;
  e.count = areas.Size();
  EntityEmit(ctx ? ctx->app : nullptr, ctx ? ctx->window : nullptr, self, e);
  NotifyOf(this, ctx);
  return true;
}

bool GridLayoutState::MoveItem(Ctx* ctx, base::Str id, int col, int row) {
  base::Vec<GridArea> out;
  return GridMoveItem(areas.els, areas.Size(), id, col, row, rules, &out) && Commit(ctx, &out);
}

bool GridLayoutState::ResizeItem(Ctx* ctx, base::Str id, int col_span, int row_span) {
  base::Vec<GridArea> out;
  return GridResizeItem(areas.els, areas.Size(), id, col_span, row_span, rules, &out) && Commit(ctx, &out);
}

namespace {
// Keyboard moves and resizes share their checks; `resize` picks the engine call.
bool KeyboardStep(GridLayoutState* s, Ctx* ctx, int d1, int d2, bool resize) {
  const GridArea* a = s->has_selection ? s->Area(s->selected_id) : nullptr;
  if (!a || !s->IsGestureAllowed(a->id, resize ? GridGestureResize : GridGestureMove)) return false;
  // Added in 64 bits so that a value near INT_MAX cannot overflow before the range check. Column 0
  // moved left gives -1 and stops here; a span of 1 shrunk to 0 passes, and the engine decides
  // about it.
  i64 first = (i64)(resize ? a->col_span : a->col) + d1;
  i64 second = (i64)(resize ? a->row_span : a->row) + d2;
  if (first < 0 || second < 0 || first > INT_MAX || second > INT_MAX) return false;
  // Set even if the engine then refuses the step. The notification below is unconditional for the
  // same reason: the focused look may appear without a layout change.
  s->keyboard = true;
  base::Str id = a->id;
  base::Vec<GridArea> out;
  bool ok = resize ? GridResizeItem(s->areas.els, s->areas.Size(), id, (int)first, (int)second, s->rules, &out)
                   : GridMoveItem(s->areas.els, s->areas.Size(), id, (int)first, (int)second, s->rules, &out);
  bool committed = ok && s->Commit(ctx, &out);
  NotifyOf(s, ctx);
  return committed;
}
}  // namespace

bool GridLayoutState::NudgeSelected(Ctx* ctx, int dcol, int drow) { return KeyboardStep(this, ctx, dcol, drow, false); }

bool GridLayoutState::ResizeSelected(Ctx* ctx, int dcols, int drows) {
  return KeyboardStep(this, ctx, dcols, drows, true);
}

// Steps through the tiles in reading order, by row and then column, without reordering the areas.
// Tiles at row 1 column 0, row 0 column 6 and row 0 column 0 give the order 2, 1, 0. The stable
// sort keeps tiles at equal positions in list order.
bool GridLayoutState::SelectAdjacent(Ctx* ctx, bool forward) {
  int n = areas.Size();
  if (n == 0) return false;
  base::Vec<int> order;
  for (int i = 0; i < n; i++) order.Append(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return areas[a].row != areas[b].row ? areas[a].row < areas[b].row : areas[a].col < areas[b].col;
  });
  int at = -1;
  for (int k = 0; has_selection && k < n; k++)
    if (SameStr(areas[order[k]].id, selected_id)) at = k;
  // Without a selection, going forward starts at the first tile and going back at the last. There
  // is no wrap: past either end the method returns false, and OnGridAction lets the key travel on,
  // so Tab can leave the grid.
  int next = at < 0 ? (forward ? 0 : n - 1) : at + (forward ? 1 : -1);
  if (next < 0 || next >= n) return false;
  keyboard = true;
  Select(ctx, true, areas[order[next]].id);
  NotifyOf(this, ctx);
  return true;
}

// --- Gestures ---

void GridLayoutState::Press(Ctx* ctx, base::Str id, float x, float y) {
  // Records the point for a later BeginDrag but starts no drag itself.
  press_x = x;
  press_y = y;
  keyboard = false;
  pressed = true;
  Select(ctx, true, id);
  FocusSurface(this, ctx);
  NotifyOf(this, ctx);
}

void GridLayoutState::BeginDrag(Ctx* ctx, base::Str id, GridGesture g) {
  // Measures from the press, not from where the drag was noticed, so the tile keeps its offset to
  // the pointer. Without a recorded press the window's current pointer position is used.
  origin_x = press_x;
  origin_y = press_y;
  if (!pressed && ctx && ctx->window) {
    origin_x = ctx->window->pointerX;
    origin_y = ctx->window->pointerY;
  }
  pressed = false;
  Select(ctx, true, id);
  dragging = true;
  gesture = g;
  // has_delta stays false until the first DragTo, which keeps the preview from using the geometry
  // of an earlier drag.
  delta_x = delta_y = 0;
  has_delta = false;
  // drag_base stays fixed for the whole gesture. drag_result starts as the same layout, so a
  // release without any movement finds nothing to commit.
  CopyVec(areas, &drag_base);
  CopyVec(areas, &drag_result);
  int i = IndexOf(drag_base, id);
  active_id = i >= 0 ? drag_base[i].id : base::Str();
  NotifyOf(this, ctx);
}

void GridLayoutState::DragTo(Ctx* ctx, float x, float y, Bounds bounds, float row_height, float gap_x, float gap_y) {
  // Ignores steps outside a drag or with a tile that is gone. The length check is separate because
  // an empty id could match an area whose id is empty.
  int at = dragging ? IndexOf(drag_base, active_id) : -1;
  if (at < 0 || active_id.len == 0) return;
  GridMetrics m = GridMetrics::New(bounds.w, rules.cols, row_height, gap_x, gap_y);
  // The delta is the whole way from the origin, and each step starts again from drag_base. Tiles
  // pushed aside on the way therefore return when the pointer moves on, instead of being pushed
  // further and further.
  delta_x = x - origin_x;
  delta_y = y - origin_y;
  drag_width = bounds.w;
  drag_col_width = m.col_width;
  drag_row_height = row_height;
  drag_gap_x = gap_x;
  drag_gap_y = gap_y;
  has_delta = true;
  const GridArea a = drag_base[at];
  base::Vec<GridArea> out;
  bool ok;
  if (gesture == GridGestureResize) {
    // Adds the delta to the size in points and turns the sum back into cells, with at least one
    // each way, however far the pointer goes back.
    int cs = std::max(1, m.ColumnsSpanning(m.SpanWidth(a.col_span) + delta_x));
    int rs = std::max(1, m.RowsSpanning(m.SpanHeight(a.row_span) + delta_y));
    ok = GridResizeItem(drag_base.els, drag_base.Size(), a.id, cs, rs, rules, &out);
  } else {
    // The column is held so that the whole span fits: a span of 4 in 12 columns goes no further
    // than column 8. Rows get no upper limit.
    int col = std::min(m.ColumnAt(m.Left(a.col) + delta_x), std::max(rules.cols - a.col_span, 0));
    int row = m.RowAt(m.Top(a.row) + delta_y);
    ok = GridMoveItem(drag_base.els, drag_base.Size(), a.id, col, row, rules, &out);
  }
  // A refused step keeps the last accepted proposal, so the placeholder stays there and a release
  // lands there.
  if (ok) CopyVec(out, &drag_result);
  NotifyOf(this, ctx);
}

void GridLayoutState::EndDrag(Ctx* ctx) {
  pressed = false;
  if (!dragging) return;
  // The result is moved out before ClearDrag empties the vector. The drag is over before Commit
  // emits, so subscribers see a state at rest, and the notification comes first because Commit
  // sends none when nothing changed.
  base::Vec<GridArea> result = static_cast<base::Vec<GridArea>&&>(drag_result);
  ClearDrag();
  NotifyOf(this, ctx);
  Commit(ctx, &result);
}

// The areas are not touched during a drag, so dropping the proposal is enough to restore the
// layout. Returns false when nothing is dragged, which lets Escape travel on.
bool GridLayoutState::CancelDrag(Ctx* ctx) {
  if (!dragging) return false;
  ClearDrag();
  // The window keeps a drag record of its own, which is reset together with the state's.
  if (ctx && ctx->window) {
    ctx->window->ptr.drag = ElementDrag{};
    ctx->window->dragActive = false;
  }
  NotifyOf(this, ctx);
  return true;
}

// active_id points into the ids arena and must not stay set when Adopt replaces that arena. The
// deltas are left alone, as BeginDrag resets them.
void GridLayoutState::ClearDrag() {
  dragging = false;
  drag_base.Clear();
  drag_result.Clear();
  active_id = base::Str();
}

// --- Keys ---

void GridLayoutInitKeys() {
  static bool bound = false;
  static u32 boundAt = 0;
  // Callable repeatedly: it binds once, and again only after the keymap's generation has changed.
  if (bound && boundAt == KeymapGeneration()) return;
  const KeyBinding keys[] = {
      {"left", grid_layout::MoveLeft(), "GridLayout", 0},
      {"right", grid_layout::MoveRight(), "GridLayout", 0},
      {"up", grid_layout::MoveUp(), "GridLayout", 0},
      {"down", grid_layout::MoveDown(), "GridLayout", 0},
      {"shift-left", grid_layout::ShrinkWidth(), "GridLayout", 0},
      {"shift-right", grid_layout::GrowWidth(), "GridLayout", 0},
      {"shift-up", grid_layout::ShrinkHeight(), "GridLayout", 0},
      {"shift-down", grid_layout::GrowHeight(), "GridLayout", 0},
      {"tab", grid_layout::SelectNextItem(), "GridLayout", 0},
      {"shift-tab", grid_layout::SelectPreviousItem(), "GridLayout", 0},
      {"escape", action::Cancel(), "GridLayout", 0},
  };
  KeymapBind(keys, int(sizeof keys / sizeof keys[0]));
  bound = true;
  // Read after binding, so a change of generation caused by KeymapBind itself does not trigger
  // another round.
  boundAt = KeymapGeneration();
}

namespace {
// The eight move and size actions with their deltas; `resize` for the size actions.
struct GridStep {
  u32 (*action)();
  int d1, d2;
  bool resize;
};
// Holds functions instead of ids, so the ids are looked up on use and not while the table is set
// up. The deltas are columns first, then rows.
const GridStep kGridSteps[] = {
    {&grid_layout::MoveLeft, -1, 0, false},    {&grid_layout::MoveRight, 1, 0, false},
    {&grid_layout::MoveUp, 0, -1, false},      {&grid_layout::MoveDown, 0, 1, false},
    {&grid_layout::ShrinkWidth, -1, 0, true},  {&grid_layout::GrowWidth, 1, 0, true},
    {&grid_layout::ShrinkHeight, 0, -1, true}, {&grid_layout::GrowHeight, 0, 1, true},
};

// Also answers whether an action changes the layout at all, which OnGridAction uses for re-flowed
// grids.
const GridStep* StepOf(u32 action) {
  for (const GridStep& s : kGridSteps)
    if (s.action() == action) return &s;
  return nullptr;
}
}  // namespace

// True means the action had an effect. A move against the edge or a step past the last tile gives
// false.
bool GridLayoutHandleAction(GridLayoutState* s, Ctx* ctx, u32 action) {
  if (!s) return false;
  if (const GridStep* step = StepOf(action))
    return step->resize ? s->ResizeSelected(ctx, step->d1, step->d2) : s->NudgeSelected(ctx, step->d1, step->d2);
  if (action == grid_layout::SelectNextItem()) return s->SelectAdjacent(ctx, true);
  if (action == grid_layout::SelectPreviousItem()) return s->SelectAdjacent(ctx, false);
  if (action == action::Cancel()) return s->CancelDrag(ctx);
  return false;
}

// --- Listeners ---

void OnGridAction(GridLayoutState* s, Ctx* ctx, const ActionEvent* e) {
  if (!s || !e) return;
  auto* event = const_cast<ActionEvent*>(e);
  // In a re-flowed grid the visible columns are not the state's, so moves and resizes are passed
  // on unhandled. Selecting and cancelling still work.
  if (s->reflowed && StepOf(e->action)) {
    event->propagate = true;
    return;
  }
  if (!GridLayoutHandleAction(s, ctx, e->action)) event->propagate = true;
}

// The common path of the three mouse-down listeners. The index was fixed when the element was
// built, so it is checked against the current areas.
void BeginAt(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, int index, bool may_drag, GridGesture g) {
  if (!s || index < 0 || index >= s->areas.Size()) return;
  s->press_x = e ? e->x : 0;
  s->press_y = e ? e->y : 0;
  s->keyboard = false;
  s->pressed = true;
  base::Str id = s->areas[index].id;
  s->Select(ctx, true, id);
  FocusSurface(s, ctx);
  NotifyOf(s, ctx);
  // Selection and focus have already happened, so a locked, re-flowed or handle-only tile still
  // reacts to the press. BeginDrag takes its origin from the point stored above.
  if (may_drag && !s->reflowed && s->IsGestureAllowed(id, g)) s->BeginDrag(ctx, id, g);
}

void OnGridItemDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 arg) {
  // With the handle-only flag the press just selects. If it bubbled up from a drag handle, the
  // drag begun there stays as it is.
  bool handleOnly = (arg >> 32) & 1;
  BeginAt(s, ctx, e, (int)(u32)arg, !handleOnly, GridGestureMove);
}

void OnGridResizeDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 index) {
  // Without this the press would reach the tile's own listener, and OnGridItemDown would begin a
  // move in place of the resize.
  WindowStopPropagation(ctx);
  BeginAt(s, ctx, e, (int)(u32)index, true, GridGestureResize);
}

void OnGridHandleDown(GridLayoutState* s, Ctx* ctx, const MouseDownEvent* e, u64 index) {
  BeginAt(s, ctx, e, (int)(u32)index, true, GridGestureMove);
}

void OnGridSurfaceDrag(GridLayoutState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || s->reflowed || !s->dragging) return;
  // Takes the width from the surface's current bounds, but row height and gaps from the last built
  // frame.
  s->DragTo(ctx, e->move.x, e->move.y, e->element, s->shown_row_height, s->shown_gap_x, s->shown_gap_y);
}

void OnGridSurfaceUp(GridLayoutState* s, Ctx* ctx, const MouseUpEvent* e) {
  // Runs for plain clicks too; EndDrag then only clears the pressed flag.
  if (s) s->EndDrag(ctx);
}

}  // namespace vorn
