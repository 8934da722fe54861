// Resizable panel groups as elements. The state survives frames and the builder describes the
// panels of this frame; the builder's counts and constraints are copied into the state before
// any wrapper is sized, so a panel added or removed by the caller rebuilds the sizes instead of
// reading past them.

#include "vorn/headless_components/resizable_group.h"

#include <cstdio>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr f32 kGroupHandleHalf = 4;   // the hit strip reaches this far before the panel's edge
constexpr f32 kGroupHandleStrip = 9;  // and is this wide
constexpr f32 kGroupMaxNone = kResizableMaxSize;

f32 GroupMaxOrNone(f32 m) { return m > 0 ? m : kGroupMaxNone; }

// --- Synchronising the state with this frame's panels ---

void GroupSyncState(ResizablePanelGroup& g, ResizableState* s) {
  int n = g.Count();
  // While the counts agree the state's sizes are kept, which is how dragged sizes last from frame
  // to frame and how a panel added with InsertPanel keeps its size once the builder describes it
  // too.
  if (s->Count() != n) {
    s->sizes.Clear(), s->min_sizes.Clear(), s->max_sizes.Clear();
    for (int i = 0; i < n; i++) {
      s->sizes.Append(g.sizes[i]);
      s->min_sizes.Append(g.min_sizes[i]);
      s->max_sizes.Append(GroupMaxOrNone(g.max_sizes[i]));
    }
    // With the flags cleared, SyncPanelVisibility starts from all panels shown, so a panel
    // declared 200 and hidden saves 200, gets size 0 and later returns at 200.
    s->visible_flags.Clear(), s->saved_sizes.Clear();
    s->last_main_size = 0;
  } else {
    for (int i = 0; i < n; i++) {
      s->min_sizes[i] = g.min_sizes[i];
      s->max_sizes[i] = GroupMaxOrNone(g.max_sizes[i]);
    }
  }
  bool* visible = g.visible_flags.Flatten(g.arena);
  s->SyncPanelVisibility(visible, visible ? n : 0);
  // Refilled to one entry per panel; with any other length FixedOrNull gives null and fixed panels
  // would be scaled like the rest.
  s->grow_flags.Clear(), s->fixed_flags.Clear();
  for (int i = 0; i < n; i++) {
    s->grow_flags.Append(g.grow_flags[i]);
    s->fixed_flags.Append(g.fixed_flags[i]);
  }
  while (s->panel_bounds.len < n) s->panel_bounds.Append(Bounds{});
}

// --- One panel ---

void GroupSizeWrapper(ResizablePanelGroup& g, const ResizableState* s, int i, El* w) {
  f32 size = s ? s->sizes[i] : 0;
  bool horizontal = g.axis == 0;
  // A known size is applied as it is. Otherwise the layout decides from grow, minimum, maximum and
  // basis, and MeasureResizableGroup stores the result, so later frames take this branch.
  if (size > 0) {
    if (horizontal) {
      w->W(size)->H(kSizeFull);
    } else {
      w->H(size)->W(kSizeFull);
    }
  } else {
    w->W(kSizeFull)->H(kSizeFull);
    if (g.grow_flags[i]) {
      w->Grow(1)->Shrink(1);
    } else {
      w->Grow(0)->Shrink(0)->FlexAuto();
    }
    f32 max = GroupMaxOrNone(g.max_sizes[i]);
    if (horizontal) {
      w->MinW(g.min_sizes[i])->MaxW(max);
    } else {
      w->MinH(g.min_sizes[i])->MaxH(max);
    }
    if (g.sizes[i] > 0) w->Basis(g.sizes[i]);
  }
  if (s && s->fixed_flags.len == s->Count() && s->fixed_flags[i]) w->Grow(0)->Shrink(0);
}

El* GroupPanelHandle(ResizablePanelGroup& g, ResizableState* s, int i, f32 size) {
  char buf[40];
  int len = std::snprintf(buf, sizeof buf, "resizable-handle-%d", i);
  // buf ends with this function, while the id is handed on to the element and the handle state, so
  // it is copied to the arena.
  base::Str id = base::StrDup(g.arena, base::Str(buf, len));
  Entity<SharedHandleState> hstate = ResizeHandleStateFor(g.ctx, id);
  SharedHandleState* hs = EntityGet(g.ctx->app, hstate);
  if (hs) {
    bool held = hs->phase == HandlePressed || hs->phase == HandleDragging;
    if (s->drag_handle < 0 && held) hs->phase = HandleIdle;  // a drag the window lost
    hs->on_down = ListenWithArg(g.state, &ResizableState::OnHandleDown, u64(i));
    hs->on_release = Listen(g.state, &ResizableState::OnHandleUp);
    hs->on_drag = Listen(g.state, &ResizableState::OnHandleDrag);
  }
  u8 phase = hs ? hs->phase : u8(HandleIdle);
  El* line = nullptr;
  if (g.appearance) {
    ResizeHandleContext hc{s->axis, phase, 0, 0};
    IdScope scope(g.ctx, id);
    line = g.appearance(g.appearance_data, &hc, g.ctx);
  }
  // Also covers an appearance callback that returned null.
  if (!line) line = ResizeHandleLine(g.arena, g.axis, phase, g.handle_color, g.handle_active_color);
  El* h = Div(g.arena);
  if (!h) return nullptr;
  // The kind has to be the one OnHandleDrag compares with, or the drag moves would be ignored.
  h->Absolute()->PathClick(id)->OnDrag(base::Str("resizable-handle"), i, nullptr);
  ResizeHandleBindState(h, hstate);
  if (g.axis == 0) {
    // For a panel of 200 the strip covers 196 to 205 within the wrapper, reaching 5 into the next
    // panel.
    h->Cursor(CursorResizeLeftRight)->Top(0)->Left(size - kGroupHandleHalf)->W(kGroupHandleStrip)->H(kSizeFull);
    h->FlexRow()->JustifyCenter();
  } else {
    h->Cursor(CursorResizeUpDown)->Left(0)->Top(size - kGroupHandleHalf)->H(kGroupHandleStrip)->W(kSizeFull);
    h->FlexCol()->JustifyCenter();
  }
  return line ? h->Child(line) : h;
}

// The last shown panel gets no handle, because ResizablePanelResize needs a visible panel after it
// to trade with.
bool GroupLaterVisible(ResizablePanelGroup& g, int i) {
  for (int k = i + 1; k < g.Count(); k++)
    if (g.visible_flags[k]) return true;
  return false;
}

El* GroupPanelWrapper(ResizablePanelGroup& g, ResizableState* s, int i) {
  El* w = Div(g.arena);
  if (!w) return nullptr;
  w->Id(ElementIdNamed(g.arena, base::Str("resizable-panel"), u64(i)))->FlexCol()->Shrink(0);
  // Runs after Shrink(0), which it overrides for a growing panel that has no size yet.
  GroupSizeWrapper(g, s, i, w);
  // This pointer leads into panel_bounds, so GroupSyncState brings the array to full length
  // beforehand; growing it afterwards could move its storage.
  if (s) w->BoundsOut(&s->panel_bounds[i]);
  ResizablePanel* p = g.panels[i];
  if (p && p->hook) p->hook(w, p->hook_data);
  if (g.elements[i]) w->Child(g.elements[i]);
  if (p)
    for (El* extra : p->extra_children) w->Child(extra);
  if (s && GroupLaterVisible(g, i)) {
    if (El* h = GroupPanelHandle(g, s, i, s->sizes[i])) w->Child(h);
    // The strip reaches into the next panel, which paints later: an earlier wrapper paints
    // above the later ones, so its line and hit strip stay on top.
    w->ZIndex(g.Count() - i);
  }
  return w;
}

}  // namespace

// --- Panel builder ---

ResizablePanel* ResizablePanel::New(Ctx* ctx) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ResizablePanel* p = arena ? base::ArenaNew<ResizablePanel>(arena) : nullptr;
  if (p) p->ctx = ctx;
  return p;
}

ResizablePanel* resizable_panel(Ctx* ctx) { return ResizablePanel::New(ctx); }

// The first element becomes the panel's main one, which the group hands to Panel; later ones go to
// extra_children, and GroupPanelWrapper adds them after it in order.
ResizablePanel* ResizablePanel::Child(El* el) {
  if (!el) return this;
  if (!element) {
    element = el;
  } else {
    extra_children.Append(ctx->arena, el);
  }
  return this;
}
ResizablePanel* ResizablePanel::Size(f32 s) {
  size = s;
  return this;
}
// A max of 0 or less means no maximum, by way of GroupMaxOrNone.
ResizablePanel* ResizablePanel::SizeRange(f32 min, f32 max) {
  min_size = min;
  max_size = max;
  return this;
}
ResizablePanel* ResizablePanel::FlexNone() {
  grow = false;
  return this;
}
// Takes effect together with a positive Size, which ResizablePanelGroup::Child checks.
ResizablePanel* ResizablePanel::Fixed() {
  fixed = true;
  return this;
}
ResizablePanel* ResizablePanel::Visible(bool b) {
  visible = b;
  return this;
}

// --- Group builder ---

ResizablePanelGroup* ResizablePanelGroup::New(Ctx* ctx, base::Str id, Entity<ResizableState> state, u8 axis) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  ResizablePanelGroup* g = arena ? base::ArenaNew<ResizablePanelGroup>(arena) : nullptr;
  if (!g) return nullptr;  // a builder lives in the frame arena only
  g->arena = arena;
  g->ctx = ctx;
  g->id = id;
  g->axis = axis;
  g->handle_color = ResizableHandleColor(ctx->app, false);
  g->handle_active_color = ResizableHandleColor(ctx->app, true);
  // A state passed by the caller wins while its entity exists; otherwise one is asked for by the
  // group's id, so the id should stay the same between frames.
  g->state = EntityGet(ctx->app, state) ? state : ElementStateEntity<ResizableState>(ctx, id, "vorn::ResizableState");
  if (ResizableState* s = EntityGet(ctx->app, g->state)) {
    s->axis = axis;
    s->self = g->state.id;
  }
  return g;
}

ResizablePanelGroup* h_resizable(Ctx* ctx, base::Str id, Entity<ResizableState> state) {
  return ResizablePanelGroup::New(ctx, id, state, 0);
}
ResizablePanelGroup* v_resizable(Ctx* ctx, base::Str id, Entity<ResizableState> state) {
  return ResizablePanelGroup::New(ctx, id, state, 1);
}

ResizablePanelGroup* ResizablePanelGroup::W(f32 w) {
  width = w;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::H(f32 h) {
  height = h;
  return this;
}
// Sets the extent across the panels: the height of a row or the width of a stack. It reads axis at
// once, so a call to Axis has to come before it.
ResizablePanelGroup* ResizablePanelGroup::Size(f32 s) {
  (axis == 1 ? width : height) = s;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::WithState(Entity<ResizableState> s) {
  state = s;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::Axis(u8 a) {
  axis = a;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::HandleColors(Rgba normal, Rgba active) {
  handle_color = normal;
  handle_active_color = active;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::WithHandleAppearance(void* data, ResizeHandleAppearance fn) {
  appearance_data = data;
  appearance = fn;
  return this;
}
ResizablePanelGroup* ResizablePanelGroup::OnResize(Listener l) {
  on_resize = l;
  return this;
}

// Appends one entry to each of the parallel lists, which IntoEl and its helpers index with the
// same i. A null el keeps its place in them and is skipped when children are added.
ResizablePanelGroup* ResizablePanelGroup::Panel(El* el, f32 size, f32 min, f32 max) {
  elements.Append(arena, el);
  sizes.Append(arena, size);
  min_sizes.Append(arena, min);
  max_sizes.Append(arena, max);
  grow_flags.Append(arena, false);
  visible_flags.Append(arena, true);
  fixed_flags.Append(arena, false);
  panels.Append(arena, nullptr);
  return this;
}

ResizablePanelGroup* ResizablePanelGroup::Grow(El* el, f32 min) { return Panel(el, 0, min, 0)->Flex(); }

ResizablePanelGroup* ResizablePanelGroup::Flex() {
  // Applies to the panel added last and does nothing before the first one, as Visible does.
  if (Count() > 0) grow_flags[Count() - 1] = true;
  return this;
}

ResizablePanelGroup* ResizablePanelGroup::Visible(bool b) {
  if (Count() > 0) visible_flags[Count() - 1] = b;
  return this;
}

ResizablePanelGroup* ResizablePanelGroup::Child(ResizablePanel* p) {
  if (!p) return this;
  Panel(p->element, p->size, p->min_size, p->max_size);
  int last = Count() - 1;
  grow_flags[last] = p->grow;
  visible_flags[last] = p->visible;
  // Without a declared size there is nothing to hold fixed, so such a panel stays flexible and
  // shares the rest.
  fixed_flags[last] = p->fixed && p->size > 0;
  panels[last] = p;
  return this;
}

// Replaces the panels added before; Child skips null entries in the list.
ResizablePanelGroup* ResizablePanelGroup::Children(ResizablePanel* const* list, int count) {
  elements.Truncate(0), sizes.Truncate(0), min_sizes.Truncate(0), max_sizes.Truncate(0);
  grow_flags.Truncate(0), visible_flags.Truncate(0), fixed_flags.Truncate(0), panels.Truncate(0);
  for (int i = 0; list && i < count; i++) Child(list[i]);
  return this;
}

El* ResizablePanelGroup::IntoEl() {
  ResizableState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
  if (s) {
    s->axis = axis;
    // Overwritten on each build, so a listener set straight on the state does not last, and a
    // builder without OnResize clears it.
    s->on_resize = on_resize;
  }
  El* el = Div(arena);
  if (!el) return nullptr;
  el->Id(id)->W(width)->H(height);
  if (axis == 0) {
    el->FlexRow();
  } else {
    el->FlexCol();
  }
  IdScope scope(ctx, id);
  if (!s) {
    for (int i = 0; i < Count(); i++)
      if (elements[i]) el->Child(elements[i]);
    return el;
  }
  GroupSyncState(*this, s);
  // The hook gets the entity id and looks the state up at paint, so a state gone by then shows up
  // as null instead of a dangling pointer.
  if (EntityId* cell = base::ArenaNew<EntityId>(arena)) {
    *cell = state.id;
    el->PaintHook(&MeasureResizableGroup, cell);
  }
  for (int i = 0; i < Count(); i++) {
    if (!visible_flags[i]) continue;  // a hidden panel makes nothing
    if (El* w = GroupPanelWrapper(*this, s, i)) el->Child(w);
  }
  return el;
}

// --- Layout feedback ---

void MeasureResizableGroup(PaintCtx* pc, El* group, void* data) {
  EntityId* cell = static_cast<EntityId*>(data);
  if (!pc || !group || !cell) return;
  Entity<ResizableState> e{*cell};
  ResizableState* s = EntityGet(pc->app, e);
  if (!s) return;
  Window* w = pc->window;
  if (s->drag_handle >= 0 && w && !w->ptr.drag.kind.s)
    WindowPost(w, Listen(e, &ResizableState::OnHandleCanceled), nullptr);
  f32 main = s->axis == 0 ? group->bounds.w : group->bounds.h;
  // Stored before RescaleToFill, which reads the new size through MainSize.
  s->group_bounds = group->bounds;
  // An unchanged size ends here; without this test the redraw asked for by OnSettled would lead to
  // another post on the next paint.
  if (!(main > 0) || main == s->last_main_size) return;
  if (s->last_main_size <= 0) {
    El* c = group->firstChild;
    // Hidden panels have no child element, so c advances for shown panels alone; otherwise sizes
    // would land on the wrong panels.
    for (int i = 0; i < s->Count() && c; i++) {
      if (!s->Visible(i)) continue;
      s->sizes[i] = s->axis == 0 ? c->bounds.w : c->bounds.h;
      c = c->next;
    }
  } else {
    // A group that changed size scales what it has: from 600 to 900 with nothing fixed, 200 and
    // 400 become 300 and 600.
    s->RescaleToFill();
  }
  s->last_main_size = main;
  if (w) WindowPost(w, Listen(e, &ResizableState::OnSettled), nullptr);
}

}  // namespace vorn
