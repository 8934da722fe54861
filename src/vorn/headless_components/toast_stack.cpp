// The toast stack: the toasts' life cycle, the collapsed and expanded geometry, and the builder
// that lays the items out with springs (height, offsets, insets, opacity) from the sizes the last
// layout measured into the state.

#include "vorn/headless_components/toast_stack.h"

#include <algorithm>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Per-property constants of the spring keys.
constexpr u32 kHeightSalt = 1, kOffsetSalt = 2, kInsetSalt = 3, kOpacitySalt = 4;

bool IsBottom(vorn::Anchor a) { return a == AnchorBottomLeft || a == AnchorBottomCenter || a == AnchorBottomRight; }

// The pointer leads into the measured list and holds only until that list grows or shrinks, so
// callers look it up again after changing it.
ToastMeasure* MeasureOf(ToastStackState* s, u32 key) {
  for (ToastMeasure& m : s->measured) {
    if (m.key == key) return &m;
  }
  return nullptr;
}

}  // namespace

// --- Life cycle ---

bool ToastPush(ToastStackState* s, int id, int timeout_ms) {
  if (!s) return false;
  ToastEntry e;
  e.id = id;
  // A timeout of zero or less means that the toast stays until ToastRemove takes it out.
  e.auto_dismiss = timeout_ms > 0;
  e.remaining_ms = timeout_ms > 0 ? timeout_ms : 0;
  // Ids are not compared with those already in the list. With a repeated id, ToastRemove takes out
  // the earliest entry only.
  return s->toasts.Append(e);
}

bool ToastRemove(ToastStackState* s, int id) {
  if (!s) return false;
  for (int i = 0; i < s->toasts.len; i++) {
    if (s->toasts[i].id != id) continue;
    // Removed at once, without passing through the exiting phase.
    s->toasts.RemoveAt(i);
    return true;
  }
  return false;
}

// Ages every toast first and removes the finished ones in a second pass. The result is true when a
// phase changed or a toast went, not for a mere countdown. Pausing holds only the countdown of
// visible toasts; entering and exiting go on.
bool ToastStackAdvance(ToastStackState* s, int elapsed_ms, bool paused) {
  if (!s) return false;
  bool changed = false;
  for (ToastEntry& t : s->toasts) {
    switch (t.phase) {
      case ToastEntering:
        t.elapsed_ms += elapsed_ms;
        if (t.elapsed_ms >= s->enter_ms) {
          t.phase = ToastVisible;
          // Time beyond the entering phase is dropped. With enter_ms at 200, a step of 250 makes
          // the toast visible and takes nothing from its remaining time.
          t.elapsed_ms = 0;
          changed = true;
        }
        break;
      case ToastVisible:
        if (paused || !t.auto_dismiss) break;
        if (elapsed_ms >= t.remaining_ms) {
          // The exit time counts from the next step.
          t.phase = ToastExiting;
          t.remaining_ms = 0;
          t.elapsed_ms = 0;
          changed = true;
        } else {
          t.remaining_ms -= elapsed_ms;
        }
        break;
      default:
        t.elapsed_ms += elapsed_ms;
        break;
    }
  }
  // Runs backwards so that a removal does not shift entries still to be looked at. With exit_ms at
  // 0, a toast that began exiting in the pass above goes in this same call.
  for (int i = s->toasts.len - 1; i >= 0; i--) {
    const ToastEntry& t = s->toasts[i];
    if (t.phase != ToastExiting || t.elapsed_ms < s->exit_ms) continue;
    s->toasts.RemoveAt(i);
    changed = true;
  }
  return changed;
}

// The last height belongs to the newest toast. Take heights 40 and 60, peek 10, gap 8: collapsed
// is max(10 + 40, 60) = 60 and expanded is 108. Top offsets, oldest first, are 10 and 0 collapsed,
// 68 and 0 expanded; bottom offsets are 10 and 0 collapsed, 0 and 48 expanded. Each output pointer
// may be null.
float ToastStackGeometry(const float* heights, int count, float peek, float gap, bool bottom, float* collapsed_offsets,
                         float* expanded_offsets, float* expanded_height) {
  if (!heights || count <= 0) {
    if (expanded_height) *expanded_height = 0;
    return 0;
  }
  const int n = count - 1;
  float sum = 0, collapsed = 0;
  for (int i = 0; i < count; i++) {
    sum += heights[i];
    // A maximum, because a tall older toast can reach further than the newest one in front of it.
    collapsed = std::max(collapsed, peek * float(n - i) + heights[i]);
  }
  const float expanded = sum + gap * float(n);
  if (expanded_height) *expanded_height = expanded;
  float newer = 0;  // heights of the toasts newer than i
  for (int i = count - 1; i >= 0; i--) {
    const float k = float(n - i);
    if (bottom) {
      if (collapsed_offsets) collapsed_offsets[i] = collapsed - heights[i] - peek * k;
      if (expanded_offsets) expanded_offsets[i] = expanded - newer - gap * k - heights[i];
    } else {
      if (collapsed_offsets) collapsed_offsets[i] = peek * k;
      if (expanded_offsets) expanded_offsets[i] = gap * k + newer;
    }
    // Added only after the offsets of i are set, as a toast must not count its own height among
    // the newer ones.
    newer += heights[i];
  }
  return collapsed;
}

// --- Stack builder ---

ToastStack* ToastStack::New(Ctx* ctx, base::Str id, ToastStackState* state) {
  if (!ctx || !ctx->arena) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(ToastStack)));
  if (!memory) return nullptr;
  ToastStack* t = new (memory) ToastStack();
  t->ctx = ctx;
  // Copied into the arena because IntoEl reads it later, when the caller's text may be gone.
  t->id = base::StrDup(ctx->arena, id);
  t->state = state;
  return t;
}

// Call it oldest first: the last item is treated as the newest. The key's hash ties an item to its
// measurement and springs across frames, so it must be unique in the stack and stay the same while
// the toast is shown.
ToastStack* ToastStack::Item(base::Str key, El* el) {
  if (!el) return this;
  auto* r = static_cast<ItemRec*>(base::Alloc(ctx->arena, int(sizeof(ItemRec))));
  if (!r) return this;
  base::Str kept = base::StrDup(ctx->arena, key);
  *r = ItemRec{kept, MotionId(kept), el, nullptr};
  (last ? last->next : first) = r;
  last = r;
  // Raised only once the record is linked. IntoEl sizes its arrays by this count but fills them by
  // walking the list, so the two must agree.
  count++;
  return this;
}

ToastStack* ToastStack::Child(El* el) {
  // The key comes from the position. When an earlier child goes, the ones after it take over its
  // keys, with their measurements and springs; use Item for toasts that come and go.
  return Item(ElementIdNamed(ctx->arena, base::Str("toast-stack-child"), u64(count)), el);
}

ToastStack* ToastStack::Motion(const ToastMotion& m) {
  motion = m;
  return this;
}

ToastStack* ToastStack::Placement(vorn::Anchor anchor) {
  placement = anchor;
  return this;
}

ToastStack* ToastStack::Focus(int handle) {
  focus = handle;
  focus_set = handle != 0;
  return this;
}

ToastStack* ToastStack::Refine(const Style& style, u32 mask) {
  // A second call replaces the first, mask included.
  refine = style;
  refine_mask = mask;
  return this;
}

El* ToastStack::IntoEl() {
  base::Arena* a = ctx->arena;
  Window* w = ctx->window;
  if (!state) return Div(a);
  // Measurements of toasts no longer shown go.
  for (int i = state->measured.len - 1; i >= 0; i--) {
    bool kept = false;
    for (ItemRec* r = first; r && !kept; r = r->next) kept = r->hash == state->measured[i].key;
    // This pass comes before the return for an empty stack, so a stack without items also drops
    // its measurements.
    if (!kept) state->measured.RemoveAt(i);
  }
  // Tested against the bounds of the last layout. Before the first layout, or without a window,
  // the previous hovered value stays.
  if (w && state->bounds.w > 0) {
    state->hovered = w->ptr.inside && BoundsContain(state->bounds, w->pointerX, w->pointerY);
  }
  state->focused = focus_set && w && WindowFocusWithin(w, focus);
  const bool expanded = state->hovered || state->focused;
  if (count == 0) return Div(a);

  // Every entry exists before any is pointed at: appending may move them. A toast or a stack
  // not laid out yet asks for the next frame, which places it by its measured size.
  bool unmeasured = state->bounds.w <= 0;
  for (ItemRec* r = first; r; r = r->next) {
    ToastMeasure* m = MeasureOf(state, r->hash);
    if (!m) state->measured.Append(ToastMeasure{r->hash, Bounds{}});
    // m is still null for an entry appended just above, so a new toast counts as unmeasured.
    unmeasured = unmeasured || !m || m->bounds.h <= 0;
  }
  if (unmeasured && w) WindowRequestAnimationFrame(w);
  // One block holds three arrays of count floats: heights, collapsed offsets and expanded offsets.
  auto* heights = static_cast<float*>(base::Alloc(a, int(sizeof(float)) * count * 3));
  if (!heights) return Div(a);
  float* collapsedOffsets = heights + count;
  float* expandedOffsets = heights + 2 * count;
  int i = 0;
  for (ItemRec* r = first; r; r = r->next, i++) {
    const ToastMeasure* m = MeasureOf(state, r->hash);
    // Until a layout has measured the toast, its styled height stands in, or 0 if it has none.
    heights[i] = m && m->bounds.h > 0 ? m->bounds.h : (r->el->style.h > 0 ? r->el->style.h : 0);
  }
  float expandedHeight = 0;
  const float collapsedHeight = ToastStackGeometry(heights, count, motion.peek, motion.gap, IsBottom(placement),
                                                   collapsedOffsets, expandedOffsets, &expandedHeight);

  Spring spring;
  spring.periodMs = float(motion.enter_ms);
  spring.dampingRatio = 1;
  spring.epsilon = 0.1f;
  Spring fade = spring;
  // Opacity runs from 0 to 1, where the 0.1 used for pixel values would be a tenth of the whole
  // range.
  fade.epsilon = 0.001f;
  // The salts 1 to 4 are added to this base. Neighbouring hashes end up 31 apart, so their salted
  // keys do not meet.
  const u32 stackKey = MotionId(id) * 31;
  El* stack = Div(a)->Id(id);
  stack->H(SpringValue(ctx, stackKey + kHeightSalt, expanded ? expandedHeight : collapsedHeight, spring));
  stack->BoundsOut(&state->bounds);
  if (refine_mask) stack->Refine(refine, refine_mask);
  if (focus_set) stack->FocusId(focus);

  const int visible = motion.visible_count < 2 ? 1 : motion.visible_count;
  const float width = state->bounds.w;
  i = 0;
  for (ItemRec* r = first; r; r = r->next, i++) {
    // Depth behind the newest toast: 0 for the last item, count - 1 for the first.
    const int k = count - 1 - i;
    const u32 itemKey = MotionId(base::fmt("%u", r->hash)) * 31;
    const float top =
        SpringValue(ctx, itemKey + kOffsetSalt, expanded ? expandedOffsets[i] : collapsedOffsets[i], spring);
    // With width 300, scale_step 0.05 and depth 1 each side moves in by 7.5, so the toast is 15 or
    // 5% narrower. The depth is capped at visible - 1, so all toasts further back share the inset
    // of the last visible one.
    const float insetTarget = expanded ? 0 : width * motion.scale_step * float(std::min(k, visible - 1)) * 0.5f;
    const float inset = SpringValue(ctx, itemKey + kInsetSalt, insetTarget, spring);
    const float opacity = SpringValue(ctx, itemKey + kOpacitySalt, k < visible || expanded ? 1.0f : 0.0f, fade);
    // The springs were read before this point, so a hidden toast keeps following its targets and
    // does not start from an old place when it reappears.
    if (opacity <= 0.001f) continue;
    ToastMeasure* m = MeasureOf(state, r->hash);
    El* box = Div(a)->Id(r->key)->Absolute()->Top(top)->Left(inset)->Right(inset)->Opacity(std::min(opacity, 1.0f));
    // Layout writes through this pointer after IntoEl has returned, so the measured list must not
    // change size in between.
    if (m) box->BoundsOut(&m->bounds);
    stack->Child(box->Child(r->el));
  }
  return stack;
}

// --- Toast builder ---

Toast* Toast::New(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->arena) return nullptr;
  void* memory = base::Alloc(ctx->arena, int(sizeof(Toast)));
  if (!memory) return nullptr;
  Toast* t = new (memory) Toast();
  // The element is created here, so Child and Refine write straight to it and IntoEl only hands it
  // over.
  t->el = Div(ctx->arena);
  if (!t->el) return nullptr;
  t->el->Id(id)->Role(RoleAlert);
  return t;
}

Toast* Toast::TransitionStatus(ToastTransitionStatus s) {
  status = s;
  return this;
}

Toast* Toast::Child(El* child) {
  if (child) el->Child(child);
  return this;
}

Toast* Toast::Refine(const Style& style, u32 mask) {
  // Applied at once and not collected as in ToastStack, so the order of calls matters.
  el->Refine(style, mask);
  return this;
}

El* Toast::IntoEl() { return el; }

}  // namespace vorn
