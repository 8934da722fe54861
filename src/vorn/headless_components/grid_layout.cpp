// The grid layout element builder. Columns are fractions of a canvas one gap wider than the
// surface, so a tile of span n covers n column pitches and its right padding of one gap leaves
// exactly the span's width; rows are points. The dragged tile is drawn last, follows the
// pointer unsnapped, and the placeholder shows where it will land.

#include "vorn/headless_components/grid_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "vorn/base/hash.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/element.h"
#include "vorn/elements/state_style.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/easing.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Moves and resizes share this one drag kind, with value 0 for a tile or its handle and 1 for the
// resize corner. Which gesture runs is settled earlier, by the mouse-down listener that sets the
// state's gesture.
constexpr const char* kGridDrag = "grid-layout";
// The diagonal resize cursor (the desktop shows its own; some platforms show the arrow).
constexpr u8 kResizeCursor = 14;
constexpr float kResizeHandleSize = 16;

// Serves as the builder's starting transition and, whatever the caller sets later, as the one for
// the dragged tile. Only the easing is filled in; the other members keep their defaults.
motion::Transition InstantTransition() {
  motion::Transition t;
  t.easing.kind = EasingFunction;
  t.easing.function = &EaseOutCubic;
  return t;
}

// Returns the first match, so with duplicate ids the earlier area wins, and -1 when none matches.
int IndexIn(const GridArea* areas, int n, base::Str id) {
  for (int i = 0; i < n; i++)
    if (areas[i].id.len == id.len && base::StrEqRest(areas[i].id, id)) return i;
  return -1;
}

// Where one tile goes: horizontal values as fractions of the canvas, vertical ones in points.
struct TileRect {
  float left, width, top, height;
};

// The metrics get only the row height and the vertical gap, because the horizontal values are
// fractions and need no surface width. For 12 columns, a tile at column 3 with span 4 gets left
// 0.25 and width 0.333; row 2 with rows of 40 and a gap of 8 gives top 96. cols must be at least
// 1, which IntoEl ensures.
TileRect CellRect(const GridArea& a, int cols, float rowHeight, float gapY) {
  GridMetrics m{0, 0, rowHeight, 0, gapY};
  return TileRect{float(a.col) / cols, float(a.col_span) / cols, (gapY + rowHeight) * a.row, m.SpanHeight(a.row_span)};
}

// The values of one IntoEl call, resolved once and shared by the helpers below. The array behind
// shown is borrowed from the state or from a local of IntoEl, so a Frame must not outlive that
// call.
struct Frame {
  GridLayoutState* s;
  int cols;
  float rowHeight, gapX, gapY;
  const GridArea* shown;
  int shownCount;
  bool dragShown;
  bool hasPreview;
  TileRect preview;
};

// The dragged tile's rectangle from the last drag step's geometry (a move or a resize).
bool DragPreview(const GridLayoutState* s, int cols, TileRect* out) {
  // Position and size come from the layout at the start of the drag and the geometry stored by the
  // last DragTo, so they belong to the same moment as the delta added below.
  int at = IndexIn(s->drag_base.els, s->drag_base.Size(), s->active_id);
  float W = s->drag_width, gx = s->drag_gap_x, gy = s->drag_gap_y;
  // W + gx is the canvas width and the divisor for the result. With W 470 and gx 10, a tile 150
  // wide becomes 160 / 480, one third, which is what CellRect gives for 4 of 12 columns.
  if (at < 0 || W + gx <= 0) return false;
  const GridArea& a = s->drag_base[at];
  GridMetrics m{W, s->drag_col_width, s->drag_row_height, gx, gy};
  float left = (m.col_width + gx) * a.col, top = (m.row_height + gy) * a.row;
  float w = m.SpanWidth(a.col_span), h = m.SpanHeight(a.row_span);
  if (s->gesture == GridGestureMove) {
    // Keeps the tile inside the surface horizontally: with W 400 and w 100, a left of 350 becomes
    // 300. The outer max covers a tile wider than the surface, which stays at 0. Downwards there
    // is no limit, since rows are unbounded.
    left = std::min(std::max(left + s->delta_x, 0.0f), std::max(W - w, 0.0f));
    top = std::max(top + s->delta_y, 0.0f);
  } else {
    // The span limits are brought into an order that can be met before they clamp the width. In 12
    // columns a tile at column 9 has room for 3; without a maximum upper is 3, and a minimum of 5
    // is cut to 3 as well.
    int room = std::max(cols - a.col, 0);
    int upper = std::max(a.max_col_span > 0 ? std::min(a.max_col_span, room) : room, 1);
    int lower = std::max(std::min(a.min_col_span, upper), 1);
    w = std::min(std::max(w + s->delta_x, m.SpanWidth(lower)), m.SpanWidth(upper));
    // Rows have no room limit, so only a positive maximum caps the height. If the minimum exceeds
    // it, say 4 against 2, the maximum wins.
    int lowerRows = std::max(a.min_row_span, 1);
    if (a.max_row_span > 0) lowerRows = std::min(lowerRows, a.max_row_span);
    h = std::max(h + s->delta_y, m.SpanHeight(lowerRows));
    if (a.max_row_span > 0) h = std::min(h, m.SpanHeight(a.max_row_span));
  }
  *out = TileRect{left / (W + gx), (w + gx) / (W + gx), top, h};
  return true;
}

// Used for tiles and placeholder alike so that they line up. The width includes one gap, which the
// right padding takes back. The fractions hold only for a child of the canvas built in IntoEl.
El* Placed(El* el, const TileRect& r, float gapX) {
  return el->Absolute()->LeftRel(r.left)->Left(0)->WFrac(r.width)->PadR(gapX)->Top(r.top)->H(r.height);
}

// Returns null unless a drag is visible, the caller gave a renderer and the active tile has an
// area. The cell comes from the drag proposal, so it stays at the last accepted place even when
// the pointer is elsewhere.
El* PlaceholderEl(GridLayout* g, const Frame& f) {
  int at = IndexIn(f.shown, f.shownCount, f.s->active_id);
  if (!f.dragShown || !g->placeholder || at < 0) return nullptr;
  El* wrap = Placed(Div(g->arena), CellRect(f.shown[at], f.cols, f.rowHeight, f.gapY), f.gapX);
  if (El* inner = g->placeholder(g->ctx, g->placeholder_user)) wrap->Child(inner->SizeFull()->Grow(1));
  return wrap;
}

// k must be an index into the state's areas, not into the shown ones, because OnGridResizeDown
// looks it up there.
El* ResizeHandleEl(GridLayout* g, int k) {
  El* h = Div(g->arena)->Id(base::Str("grid-layout-resize"))->Cursor(kResizeCursor)->Absolute();
  h->Right(0)->Bottom(0)->W(kResizeHandleSize)->H(kResizeHandleSize);
  h->OnMouseDown(ListenWithArg(g->state, &OnGridResizeDown, u64(k)), PhaseBubble);
  h->OnDrag(base::Str(kGridDrag), 1, nullptr);
  if (g->resize_handle)
    if (El* inner = g->resize_handle(g->ctx, g->resize_handle_user)) h->Child(inner);
  return h;
}

// Runs each of the four coordinates through its own motion value. The keys depend on the grid and
// the tile id, not on the order of the items, so a tile keeps its motion when the caller lists the
// items differently. target is a copy, rewritten in place through the pointers.
TileRect Animated(GridLayout* g, const GridLayoutState* s, const GridItem& item, TileRect target,
                  const motion::Transition& t) {
  const char* fields[] = {"left", "width", "top", "height"};
  float* values[] = {&target.left, &target.width, &target.top, &target.height};
  for (int i = 0; i < 4; i++) {
    u32 key = FrameChannel(s, item.id, base::Str(fields[i]));
    *values[i] = MotionValueWithStatus<float>(g->ctx, key, *values[i], t).value;
  }
  return target;
}

// Refinements go on in a fixed order: the item's own style, selected, focused, dragged. The
// focused style needs the last input to have been a key, since a press clears keyboard, and a
// nonzero focus id, so that two zero ids do not count as focus.
StateStyle TileStyle(GridLayout* g, const Frame& f, const GridItem& item, bool selected, bool dragged) {
  StateStyle st = item.style;
  Window* w = g->ctx->window;
  bool keyboardFocus = f.s->keyboard && f.s->focus != 0 && w && w->focusedId == f.s->focus;
  if (selected) StateStyleRefine(&st, g->selected_item);
  if (selected && keyboardFocus) StateStyleRefine(&st, g->focused_item);
  if (dragged) StateStyleRefine(&st, g->dragging_item);
  return st;
}

El* TileEl(GridLayout* g, const Frame& f, const GridItem& item, bool dragged) {
  // Two lookups are needed: this index finds the place to draw, which may come from a re-flowed or
  // proposed layout, while k below finds the state's own area for the lock and the listeners. An
  // item without a shown area is not drawn.
  int shownAt = IndexIn(f.shown, f.shownCount, item.id);
  if (shownAt < 0) return nullptr;
  GridLayoutState* s = f.s;
  TileRect target = dragged && f.hasPreview ? f.preview : CellRect(f.shown[shownAt], f.cols, f.rowHeight, f.gapY);
  TileRect r = Animated(g, s, item, target, dragged ? InstantTransition() : g->transition);
  int k = IndexIn(s->areas.els, s->areas.Size(), item.id);
  // A re-flowed layout is for display only, so its tiles can be neither moved nor resized,
  // whatever their lock.
  bool movable = !g->reflow && k >= 0 && !s->areas[k].locked;
  bool dragSource = movable && !item.drag_handle_only && s->draggable;
  bool selected = s->has_selection && s->selected_id.len == item.id.len && base::StrEqRest(s->selected_id, item.id);
  El* tile = Placed(Div(g->arena)->PathClick(item.id), r, f.gapX)->Role(RoleGroup)->AriaSelected(selected);
  if (item.has_label) tile->AriaLabel(item.label);
  // Registered for locked and re-flowed tiles too, so that a press still selects them; BeginAt
  // decides whether a drag may follow.
  if (k >= 0) {
    // Packs two values into the listener's argument: the index in the low 32 bits and the
    // handle-only flag in bit 32. Index 3 with the flag gives 0x100000003, which OnGridItemDown
    // splits again.
    u64 arg = u64(u32(k)) | (item.drag_handle_only ? 1ull << 32 : 0);
    tile->OnMouseDown(ListenWithArg(g->state, &OnGridItemDown, arg), PhaseBubble);
  }
  if (dragSource) tile->OnDrag(base::Str(kGridDrag), 0, nullptr);
  StateStyle st = TileStyle(g, f, item, selected, dragged);
  // The item's style goes on this inner element, not on the tile, whose right padding is the gap;
  // a background therefore ends where the span ends.
  El* body = Div(g->arena)->SizeFull()->Grow(1);
  ElApplyStyleFields(body, st.style, st.mask);
  for (GridChild* c = item.first; c; c = c->next) body->Child(c->el);
  tile->Child(body);
  if (movable && s->resizable) tile->Child(ResizeHandleEl(g, k));
  return tile;
}

El* SurfaceEl(GridLayout* g, const Frame& f) {
  int rows = GridRows(f.shown, f.shownCount);
  // The tiles are placed absolutely and give the surface no height, so it is computed: 3 rows of
  // 40 with gaps of 8 make 136.
  float height = rows > 0 ? std::max(rows * f.rowHeight + (rows - 1) * f.gapY, 0.0f) : 0;
  El* surface = Div(g->arena)->PathId(base::Str("grid-layout-surface"))->Role(RoleGroup);
  surface->AriaLabel(g->label.len > 0 ? g->label : base::Str("Grid layout"))->KeyContext(grid_layout::Context());
  surface->TrackFocus(f.s->focus)->TabStop(true)->WFrac(1)->H(height);
  // One drag listener serves moves and resizes, because DragTo branches on the state's gesture.
  // The release is listened for on and off the surface, so a drag also ends when the pointer has
  // left it.
  surface->OnDragMove(Listen(g->state, &OnGridSurfaceDrag));
  surface->OnMouseUp(Listen(g->state, &OnGridSurfaceUp));
  surface->OnMouseUpOut(Listen(g->state, &OnGridSurfaceUp));
  // All these actions go to one listener, which lets those it does not use travel on.
  u32 (*const actions[])() = {&grid_layout::MoveLeft,
                              &grid_layout::MoveRight,
                              &grid_layout::MoveUp,
                              &grid_layout::MoveDown,
                              &grid_layout::ShrinkWidth,
                              &grid_layout::GrowWidth,
                              &grid_layout::ShrinkHeight,
                              &grid_layout::GrowHeight,
                              &grid_layout::SelectNextItem,
                              &grid_layout::SelectPreviousItem,
                              &action::Cancel};
  for (auto a : actions) surface->OnAction(a(), Listen(g->state, &OnGridAction));
  return surface;
}

}  // namespace

// --- Items ---

GridItem* GridItem::New(Ctx* ctx, base::Str id) {
  // The arena is kept in the item because Child allocates its list nodes there later.
  GridItem* item = base::ArenaNew<GridItem>(ctx ? ctx->arena : nullptr);
  if (!item) return nullptr;
  item->arena = ctx ? ctx->arena : nullptr;
  item->id = id;
  return item;
}

GridItem* GridItem::Label(base::Str text) {
  label = text;
  // The pointer decides, not the length: an empty but non-null text still counts as a label, and a
  // null one removes it.
  has_label = text.s != nullptr;
  return this;
}

GridItem* GridItem::DragHandleOnly(bool on) {
  drag_handle_only = on;
  return this;
}

GridItem* GridItem::Radius(float r) {
  style.Radius(r);
  return this;
}

GridItem* GridItem::Pad(float x, float y) {
  style.Pad(x, y);
  return this;
}

// Children appear in the order of the calls. A null element is skipped, so callers can pass
// optional content unchecked.
GridItem* GridItem::Child(El* el) {
  if (!el || !arena) return this;
  GridChild* c = base::ArenaNew<GridChild>(arena);
  if (!c) return this;
  c->el = el;
  if (last) {
    last->next = c;
  } else {
    first = c;
  }
  last = c;
  return this;
}

// --- The builder ---

GridLayout::GridLayout() { transition = InstantTransition(); }

GridLayout* GridLayout::New(Ctx* ctx, base::Str id, Entity<GridLayoutState> state) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  GridLayout* g = base::ArenaNew<GridLayout>(arena);
  if (!g) return nullptr;
  g->ctx = ctx;
  g->arena = arena;
  g->id = id;
  g->state = state;
  return g;
}

GridLayout* GridLayout::Label(base::Str text) {
  label = text;
  return this;
}

GridLayout* GridLayout::Item(GridItem* item) {
  if (!item || !arena) return this;
  GridItemNode* node = base::ArenaNew<GridItemNode>(arena);
  if (!node) return this;
  // The item is copied, so finish it before adding it: a label or style set afterwards does not
  // reach the grid.
  node->item = *item;
  if (last) {
    last->next = node;
  } else {
    first = node;
  }
  last = node;
  count++;
  return this;
}

GridLayout* GridLayout::RowHeight(float rem) {
  row_height = rem;
  return this;
}

GridLayout* GridLayout::Gap(float g) {
  gap_x = gap_y = g;
  return this;
}

GridLayout* GridLayout::GapX(float g) {
  gap_x = g;
  return this;
}

GridLayout* GridLayout::GapY(float g) {
  gap_y = g;
  return this;
}

GridLayout* GridLayout::Transition(motion::Transition t) {
  transition = t;
  return this;
}

GridLayout* GridLayout::DraggingItem(const StateStyle& s) {
  dragging_item = s;
  return this;
}

GridLayout* GridLayout::SelectedItem(const StateStyle& s) {
  selected_item = s;
  return this;
}

GridLayout* GridLayout::FocusedItem(const StateStyle& s) {
  focused_item = s;
  return this;
}

// The column count is raised to at least 1, since it later divides the tile positions. The state's
// own areas and column count stay as they are.
GridLayout* GridLayout::Reflow(int cols) {
  reflow = true;
  reflow_cols = cols > 1 ? cols : 1;
  return this;
}

GridLayout* GridLayout::Placeholder(GridRenderFn fn, void* user) {
  placeholder = fn;
  placeholder_user = user;
  return this;
}

GridLayout* GridLayout::ResizeHandle(GridRenderFn fn, void* user) {
  resize_handle = fn;
  resize_handle_user = user;
  return this;
}

// Negative gaps count as 0. Either output may be null.
void GridLayout::ResolvedGap(float* x, float* y) const {
  if (x) *x = gap_x > 0 ? gap_x : 0;
  if (y) *y = gap_y > 0 ? gap_y : 0;
}

El* GridLayout::IntoEl() {
  // Covers a builder that was given a context but not made through New.
  if (!arena && ctx) arena = ctx->arena;
  if (!arena || !ctx) return nullptr;
  GridLayoutState* s = EntityGet(ctx->app, state);
  if (!s) return Div(arena);
  // Must come before any tile is built, because the motion keys include this id; the state also
  // notifies and emits under it.
  s->self = state.id;
  Frame f{s, 1, 0, 0, 0, nullptr, 0, false, false, {}};
  ResolvedGap(&f.gapX, &f.gapY);
  // Falls back to 16 points per rem without a window or a usable size, so the default row height
  // of 2.5 rem becomes 40.
  float rem = ctx->window && ctx->window->remSize > 0 ? ctx->window->remSize : 16;
  f.rowHeight = row_height * rem;
  f.cols = std::max(reflow ? reflow_cols : s->rules.cols, 1);
  // Stored for the gesture listeners, so that a drag step computes with the measures that were
  // last drawn.
  s->shown_row_height = f.rowHeight;
  s->shown_gap_x = f.gapX;
  s->shown_gap_y = f.gapY;
  s->shown_cols = f.cols;
  s->reflowed = reflow;
  // Declared outside the branch because f.shown points into it until the last tile is built.
  base::Vec<GridArea> reflowed;
  if (reflow) {
    GridReflowed(s->areas.els, s->areas.Size(), f.cols, &reflowed);
    f.shown = reflowed.els;
    f.shownCount = reflowed.Size();
  } else {
    f.shown = s->DisplayedAreas(ctx, &f.shownCount);
    // The state is already dragging from the press on, so the window's own drag is required as
    // well. Until both hold, the tile stays in its cell and no placeholder appears.
    f.dragShown = s->dragging && ctx->window && ctx->window->ptr.drag.kind.s;
    f.hasPreview = f.dragShown && s->has_delta && DragPreview(s, f.cols, &f.preview);
  }
  El* surface = SurfaceEl(this, f);
  El* canvas = Div(arena)->Absolute()->Top(0)->Left(0)->Bottom(0)->Right(-f.gapX);
  if (El* p = PlaceholderEl(this, f)) canvas->Child(p);
  // The dragged tile is held back here and added after the others, which puts it on top of them.
  const GridItemNode* draggedNode = nullptr;
  for (const GridItemNode* n = first; n; n = n->next) {
    bool dragged = f.dragShown && n->item.id.len == s->active_id.len && base::StrEqRest(n->item.id, s->active_id);
    if (dragged) {
      draggedNode = n;
    } else if (El* t = TileEl(this, f, n->item, false)) {
      canvas->Child(t);
    }
  }
  if (draggedNode)
    if (El* t = TileEl(this, f, draggedNode->item, true)) canvas->Child(t);
  surface->Child(canvas);
  El* root = Div(arena)->PathId(id)->WFrac(1);
  if (gap_x != 0 || gap_y != 0) root->Flex()->GapX(gap_x)->GapY(gap_y);
  if (style_mask) root->Refine(style, style_mask);
  return root->Child(surface);
}

// --- Handles, refinement, motion keys ---

El* GridDragHandle(Ctx* ctx, Entity<GridLayoutState> state, base::Str id) {
  // An unknown id or a missing state gives a bare element without listeners, so the caller can
  // still place and style it.
  El* el = Div(ctx ? ctx->arena : nullptr)->Id(base::Str("grid-drag-handle"));
  GridLayoutState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  int k = s ? IndexIn(s->areas.els, s->areas.Size(), id) : -1;
  if (k < 0) return el;
  el->OnMouseDown(ListenWithArg(state, &OnGridHandleDown, u64(k)), PhaseBubble);
  return el->OnDrag(base::Str(kGridDrag), 0, nullptr);
}

El* ElRefine(El* el, const StateStyle& style) {
  if (!el || style.mask == 0) return el;
  return el->Refine(style.style, style.mask);
}

u32 FrameChannel(const GridLayoutState* state, base::Str id, base::Str field) {
  EntityId self = state ? state->self : kNoEntity;
  char text[160];
  // The prefix, such as "grid:4:1:", separates equal tile ids in different grids. It is at most 28
  // characters, so room stays positive; a longer id takes part with its first room bytes only.
  int n = std::snprintf(text, sizeof text, "grid:%d:%u:", self.Valid() ? self.index : -1, self.gen);
  int room = int(sizeof text) - 1 - n;
  int take = id.len < room ? id.len : room;
  if (take > 0 && id.s) std::memcpy(text + n, id.s, size_t(take));
  n += take > 0 ? take : 0;
  // Keeps 30 bits and turns 0 into 1, so neither half of the key is ever 0.
  auto low30 = [](u32 h) {
    h &= (1u << 30) - 1;
    return h < 2 ? 1u : h;
  };
  u32 h1 = low30(base::Fnv1a32(base::kFnv32Offset, text, size_t(n)));
  u32 h2 = low30(base::Fnv1a32(base::kFnv32Offset, field.s, size_t(field.len > 0 ? field.len : 0)));
  // Mixing in the field separately gives the four coordinates of one tile different keys from the
  // same id hash. The arithmetic is unsigned and simply wraps.
  return 31u * h1 + h2;
}

}  // namespace vorn
