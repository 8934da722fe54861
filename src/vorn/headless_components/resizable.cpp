// Size transfer and the persistent state of resizable panel groups. Donors give nearest first and
// never go below their minimum, so a handle dragged past a neighbour squeezes the panels beyond
// it in turn; the receiver never grows past its maximum, so no size is created or lost in a
// transfer. Sizes that are not finite numbers are dropped before they reach a panel.

#include "vorn/headless_components/resizable.h"

#include <cmath>

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

bool ResizableVisible(const bool* visible, int i) { return !visible || visible[i]; }
bool ResizableFixed(const bool* fixed, int i) { return fixed && fixed[i]; }

// The state's entity redraws: through its own id when it has one, else the context's.
void ResizableNotify(const ResizableState* s, Ctx* ctx) {
  if (!ctx) return;
  if (s->self.Valid()) {
    NotifyEntity(ctx->app, s->self, ctx->window);
  } else {
    Notify(ctx);
  }
}

// The event points at the live sizes array, so a listener that needs the numbers later has to copy
// them.
void ResizableCallOnResize(ResizableState* s, Ctx* ctx) {
  if (!ctx || s->on_resize.Empty()) return;
  ResizablePanelEvent e{s->sizes.els, s->Count()};
  ListenerCall(ctx->app, ctx->window, s->on_resize, &e);
}

void ResizableExtendVisibility(ResizableState* s) {
  while (s->visible_flags.len < s->Count()) s->visible_flags.Append(true);
  while (s->saved_sizes.len < s->Count()) s->saved_sizes.Append(0);
}

}  // namespace

// Takes from the donors first and credits the receiver with what they gave, which keeps the total
// constant. For amount 150, a receiver at 200 with maximum 300 and donors at 180 and 250 with
// minimum 100, want is 100, the donors give 80 and 20, and the result is moved 100, left 50.
ResizableTransfer ResizableTransferSize(f32* sizes, const f32* mins, const f32* maxs, const bool* fixed,
                                        const bool* visible, int receiver, int firstDonor, int step, f32 amount,
                                        int donors) {
  if (!sizes || !(amount > 0) || !std::isfinite(amount)) return ResizableTransfer{0, amount > 0 ? amount : 0};
  f32 room = (maxs ? maxs[receiver] : kResizableMaxSize) - sizes[receiver];
  f32 want = amount < room ? amount : room;
  // A receiver already above its maximum has negative room; clamping to 0 makes the call move
  // nothing instead of shrinking it.
  f32 left = want > 0 ? want : 0;
  for (int k = 0, i = firstDonor; k < donors && left > 0; k++, i += step) {
    // The k > 0 test lets a fixed panel right at the handle give, while fixed panels further away
    // are passed over. A skipped panel still uses up one of the donors, so that count bounds the
    // indices visited.
    if (!ResizableVisible(visible, i) || (k > 0 && ResizableFixed(fixed, i))) continue;
    f32 give = sizes[i] - (mins ? mins[i] : kResizableMinSize);
    if (!(give > 0)) continue;
    if (give > left) give = left;
    sizes[i] -= give;
    left -= give;
  }
  f32 moved = (want > 0 ? want : 0) - left;
  sizes[receiver] += moved;
  return ResizableTransfer{moved, amount - moved};
}

// One pass adds up the fixed and flexible sizes, a second scales the flexible ones. With container
// 900, a fixed 100 and flexible 100 and 300, rest is 800 and the flexible panels become 200 and
// 600.
f32 ResizableAdjustToContainer(f32* sizes, int count, f32 container, const bool* fixed, const bool* visible) {
  if (!sizes || !(container > 0) || !std::isfinite(container) || count <= 0) return container;
  f32 fixedTotal = 0, flexible = 0;
  for (int i = 0; i < count; i++) {
    if (!ResizableVisible(visible, i)) continue;
    (ResizableFixed(fixed, i) ? fixedTotal : flexible) += sizes[i];
  }
  // Flexible sizes that add up to 0 give no proportions, and the division below would be by zero.
  if (!(flexible > 0)) return container;
  f32 rest = container - fixedTotal;
  if (!(rest > 0)) return rest;
  for (int i = 0; i < count; i++) {
    if (ResizableVisible(visible, i) && !ResizableFixed(fixed, i)) sizes[i] = rest * (sizes[i] / flexible);
  }
  return rest;
}

// Growth makes the panel the receiver and walks the donors forward; shrinking makes the next
// visible panel the receiver and walks back from the panel itself. With 200, 150, 300, minimum 100
// and target 400 for panel 0, the donors give 50 and 150 and the sizes become 400, 100, 150.
bool ResizablePanelResize(f32* sizes, const f32* mins, const f32* maxs, int count, int index, f32 target,
                          const bool* fixed, const bool* visible) {
  if (!sizes || !std::isfinite(target) || index < 0 || index >= count - 1 || !ResizableVisible(visible, index))
    return false;
  int next = index + 1;
  while (next < count && !ResizableVisible(visible, next)) next++;
  if (next >= count) return false;
  f32 delta = target - sizes[index];
  if (delta == 0) return false;
  ResizableTransfer t =
      delta > 0 ? ResizableTransferSize(sizes, mins, maxs, fixed, visible, index, next, 1, delta, count - next)
                : ResizableTransferSize(sizes, mins, maxs, fixed, visible, next, index, -1, -delta, index + 1);
  return t.moved > 0;
}

// --- ResizableState ---

bool ResizableState::Visible(int i) const { return i >= visible_flags.len || visible_flags[i]; }

// An array of another length is refused as a whole, because the transfer functions index it by
// panel and would read past a shorter one.
const bool* ResizableState::FixedOrNull() const { return fixed_flags.len == Count() ? fixed_flags.els : nullptr; }

const bool* ResizableState::VisibleOrNull() const { return visible_flags.len == Count() ? visible_flags.els : nullptr; }

int ResizableState::PreviousVisiblePanel(int index) const {
  for (int i = (index < Count() ? index : Count()) - 1; i >= 0; i--)
    if (Visible(i)) return i;
  return -1;
}

int ResizableState::NextVisiblePanel(int index) const {
  for (int i = index + 1; i < Count(); i++)
    if (Visible(i)) return i;
  return -1;
}

f32 ResizableState::MainSize() const { return axis == 0 ? group_bounds.w : group_bounds.h; }

// Acts on the flags that differ from the stored ones. Hiding a panel of 250 saves 250 and sets its
// size to 0; showing it again restores 250.
bool ResizableState::SyncPanelVisibility(const bool* flags, int n) {
  ResizableExtendVisibility(this);
  bool changed = false;
  for (int i = 0; flags && i < n && i < Count(); i++) {
    if (visible_flags[i] == flags[i]) continue;
    visible_flags[i] = flags[i];
    if (flags[i]) {
      sizes[i] = saved_sizes[i] > 0 ? saved_sizes[i] : kResizableMinSize;
    } else {
      saved_sizes[i] = sizes[i];
      sizes[i] = 0;
    }
    changed = true;
  }
  // The handle was picked among the old set of panels, so a change ends the drag and OnHandleDrag
  // ignores further moves.
  if (changed) drag_handle = -1;
  return changed;
}

// A panel with a visible one after it is resized at its own handle. For a last panel of 200 behind
// one of 300, asking for 250 gives the earlier panel the target 300 + 200 - 250 = 250, and the 50
// it loses goes to the last.
bool ResizableState::ResizePanel(Ctx* ctx, int index, f32 size) {
  if (index < 0 || index >= Count() || !Visible(index)) return false;
  bool moved = false;
  if (NextVisiblePanel(index) >= 0) {
    moved = ResizablePanelResize(sizes.els, min_sizes.len == Count() ? min_sizes.els : nullptr,
                                 max_sizes.len == Count() ? max_sizes.els : nullptr, Count(), index, size,
                                 FixedOrNull(), VisibleOrNull());
  } else if (int p = PreviousVisiblePanel(index); p >= 0 && std::isfinite(size)) {
    // The last visible panel: move the handle in front of it instead.
    moved = ResizablePanelResize(sizes.els, min_sizes.len == Count() ? min_sizes.els : nullptr,
                                 max_sizes.len == Count() ? max_sizes.els : nullptr, Count(), p,
                                 sizes[p] + sizes[index] - size, FixedOrNull(), VisibleOrNull());
  }
  // The drag ends and on_resize is called even when nothing moved; the return value tells whether
  // a size changed.
  drag_handle = -1;
  ResizableCallOnResize(this, ctx);
  ResizableNotify(this, ctx);
  return moved;
}

bool ResizableState::InsertPanel(Ctx* ctx, f32 size, int index) {
  if (!std::isfinite(size)) size = 0;
  int count = Count();
  int p = index >= 0 && index < count ? index : count;
  // The floor of 1 keeps the division below valid while the group's size is 0.
  f32 main = std::fmax(MainSize(), 1.f);
  f32 remaining = size < main ? main - size : 1;
  // Shown panels shrink by one factor to make room: at main 600, inserting 200 leaves 400, so 300
  // and 300 become 200 and 200.
  for (int i = 0; i < count; i++)
    if (Visible(i)) sizes[i] = sizes[i] * remaining / main;
  // Has to run before sizes grows: extending afterwards would already add an entry for the new
  // panel, and the inserts below would add a second one.
  ResizableExtendVisibility(this);
  bool fixedTracked = fixed_flags.len == count;
  sizes.InsertAt(p, size);
  min_sizes.InsertAt(p < min_sizes.len ? p : min_sizes.len, kResizableMinSize);
  max_sizes.InsertAt(p < max_sizes.len ? p : max_sizes.len, kResizableMaxSize);
  grow_flags.InsertAt(p < grow_flags.len ? p : grow_flags.len, false);
  visible_flags.InsertAt(p, true);
  saved_sizes.InsertAt(p, size);
  if (fixedTracked) fixed_flags.InsertAt(p, false);
  panel_bounds.InsertAt(p < panel_bounds.len ? p : panel_bounds.len, Bounds{});
  ResizableNotify(this, ctx);
  return true;
}

bool ResizableState::RemovePanel(Ctx* ctx, int index) {
  int count = Count();
  if (index < 0 || index >= count) return false;
  bool fixedTracked = fixed_flags.len == count;
  sizes.RemoveAt(index);
  base::Vec<f32>* floats[] = {&min_sizes, &max_sizes, &saved_sizes};
  for (base::Vec<f32>* v : floats)
    if (v->len > index) v->RemoveAt(index);
  base::Vec<bool>* flags[] = {&grow_flags, &visible_flags};
  for (base::Vec<bool>* v : flags)
    if (v->len > index) v->RemoveAt(index);
  if (fixedTracked) fixed_flags.RemoveAt(index);
  if (panel_bounds.len > index) panel_bounds.RemoveAt(index);
  // Handles after the removed panel move down by one, so a drag on 3 goes on as 2 when panel 1 is
  // removed.
  if (drag_handle == index) {
    drag_handle = -1;
  } else if (drag_handle > index) {
    drag_handle--;
  }
  // Runs once the arrays have dropped their entry, since FixedOrNull and VisibleOrNull compare
  // lengths with the new count.
  RescaleToFill();
  ResizableNotify(this, ctx);
  return true;
}

// Drops the panel's constraints but keeps its visibility and saved size. The fixed flag goes
// before the rescale, so the panel shares in it.
bool ResizableState::ResetPanel(Ctx* ctx, int index) {
  int count = Count();
  if (index < 0 || index >= count) return false;
  if (min_sizes.len > index) min_sizes[index] = kResizableMinSize;
  if (max_sizes.len > index) max_sizes[index] = kResizableMaxSize;
  if (grow_flags.len > index) grow_flags[index] = false;
  if (fixed_flags.len == count) fixed_flags[index] = false;
  if (panel_bounds.len > index) panel_bounds[index] = Bounds{};
  RescaleToFill();
  ResizableNotify(this, ctx);
  return true;
}

void ResizableState::RescaleToFill() {
  f32 main = MainSize();
  if (!(main > 0) || !std::isfinite(main) || Count() == 0) return;
  ResizableAdjustToContainer(sizes.els, Count(), main, FixedOrNull(), VisibleOrNull());
}

// With last_main_size at 0, the next MeasureResizableGroup takes sizes from the laid-out panels
// instead of scaling old ones.
void ResizableState::Clear() {
  sizes.Clear(), min_sizes.Clear(), max_sizes.Clear(), saved_sizes.Clear();
  grow_flags.Clear(), visible_flags.Clear(), fixed_flags.Clear();
  panel_bounds.Clear();
  last_main_size = 0;
  drag_handle = -1;
}

f32 ResizablePanelSize(const ResizableState* s, int index, f32 fallback) {
  if (!s || index < 0 || index >= s->Count() || !(s->sizes[index] > 0)) return fallback;
  return s->sizes[index];
}

// --- Handle listeners ---

void ResizableState::OnHandleDown(ResizableState* s, Ctx*, const MouseDownEvent* e, u64 index) {
  if (s && e && e->button == MouseLeft) s->drag_handle = int(index);
}

void ResizableState::OnHandleDrag(ResizableState* s, Ctx* ctx, const DragMoveEvent* e) {
  if (!s || !e || s->drag_handle < 0 || s->drag_handle >= s->Count()) return;
  if (!base::StrEq(e->drag.kind, "resizable-handle")) return;
  int i = s->drag_handle;
  f32 pointer = s->axis == 0 ? e->move.x : e->move.y;
  // Turns the pointer into a size for panel i by taking off the group's origin and the shown
  // panels before it: pointer 260, origin 10 and a first panel of 100 give 150.
  f32 target = pointer - (s->axis == 0 ? s->group_bounds.x : s->group_bounds.y);
  for (int k = 0; k < i; k++)
    if (s->Visible(k)) target -= s->sizes[k];
  bool moved = ResizablePanelResize(s->sizes.els, s->min_sizes.len == s->Count() ? s->min_sizes.els : nullptr,
                                    s->max_sizes.len == s->Count() ? s->max_sizes.els : nullptr, s->Count(), i, target,
                                    s->FixedOrNull(), s->VisibleOrNull());
  if (moved) ResizableNotify(s, ctx);
}

void ResizableState::OnHandleUp(ResizableState* s, Ctx* ctx, const MouseUpEvent*) {
  // A release and a cancel can both arrive; the first clears drag_handle and the second stops
  // here, so on_resize is called once.
  if (!s || s->drag_handle < 0) return;
  s->drag_handle = -1;
  ResizableCallOnResize(s, ctx);
  ResizableNotify(s, ctx);
}

// Posted by MeasureResizableGroup when the window has no drag under way; one may have begun by the
// time this runs, and then the state is left alone.
void ResizableState::OnHandleCanceled(ResizableState* s, Ctx* ctx, const void*) {
  if (!s || (ctx && ctx->window && ctx->window->ptr.drag.kind.s)) return;  // the drag came back
  OnHandleUp(s, ctx, nullptr);
}

void ResizableState::OnSettled(ResizableState* s, Ctx* ctx, const void*) {
  if (s) ResizableNotify(s, ctx);
}

}  // namespace vorn
