// Toolbars: the builder, the window-keyed state with its focus handle, the arrow keys and the
// walk over the window's focus order that keeps focus inside the toolbar. The walk remembers
// every element it visited, so a focus order without any focusable inside the toolbar ends.

#include "vorn/headless_components/toolbar.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr int kToolbarLeft = 0x25, kToolbarUp = 0x26, kToolbarRight = 0x27, kToolbarDown = 0x28;

int ToolbarFocusIndex(const Window* w, int id) {
  for (int i = 0; i < w->focusList.len; i++)
    if (w->focusList[i].focusId == id) return i;
  return -1;
}

// The next tab stop from `from` in the direction, in the current element's scope or in none; -1
// when there is none.
int ToolbarNextTabStop(const Window* w, int from, bool forward, int scope) {
  int n = w->focusList.len;
  int at = from;
  if (from < 0) at = forward ? n - 1 : 0;  // so that the first step lands on the first or last entry
  for (int step = 0; step < n; step++) {
    at = forward ? (at + 1) % n : (at + n - 1) % n;
    const FocusEntry& e = w->focusList[at];
    if (e.tabStop && (e.group == 0 || e.group == scope)) return at;
  }
  return -1;
}

// Whether the entry lies in the toolbar: the toolbar itself, an element of its scope, or one whose
// position falls inside the toolbar's subtree in element order.
bool ToolbarHolds(const Window* w, const FocusEntry& e, int toolbar) {
  if (e.focusId == toolbar || e.group == toolbar) return true;
  int t = ToolbarFocusIndex(w, toolbar);
  if (t < 0) return false;
  int marker = w->focusList[t].position;
  if (marker < 0 || marker >= w->dispatchChain.len) return false;
  return e.position > marker && e.position < w->dispatchChain[marker].end;
}

}  // namespace

bool ToolbarMoveFocus(Window* w, int toolbar_handle, bool forward) {
  if (!w || w->focusedId == 0 || toolbar_handle == 0) return false;
  base::Vec<int> visited;
  int current = w->focusedId;
  for (;;) {
    int from = ToolbarFocusIndex(w, current);
    int scope = from >= 0 ? w->focusList[from].group : 0;
    int at = ToolbarNextTabStop(w, from, forward, scope);
    if (at < 0) return false;
    int id = w->focusList[at].focusId;
    for (int v : visited)
      if (v == id) return false;
    if (ToolbarHolds(w, w->focusList[at], toolbar_handle)) {
      WindowSetFocusId(w, id);
      return true;
    }
    visited.Append(id);
    current = id;
  }
}

void ToolbarState::OnKeyDown(ToolbarState* s, Ctx* ctx, const KeyEvent* e) {
  if (!s || !e || s->disabled || !ctx) return;
  int next = s->axis == 1 ? kToolbarDown : kToolbarRight, prev = s->axis == 1 ? kToolbarUp : kToolbarLeft;
  if (s->axis != 1 && LayoutIsRtl(ctx->app)) {
    next = kToolbarLeft;
    prev = kToolbarRight;
  }
  if (e->key != next && e->key != prev) return;
  ToolbarMoveFocus(ctx->window, s->focus_handle, e->key != prev);
  const_cast<KeyEvent*>(e)->propagate = false;
  if (ctx->app) NotifyEntity(ctx->app, ctx->self, ctx->window);
}

void ToolbarState::OnMouseDown(ToolbarState*, Ctx* ctx, const void*) { WindowPreventDefault(ctx); }

Toolbar* Toolbar::New(Ctx* ctx, base::Str id) {
  Toolbar* t = base::ArenaNew<Toolbar>(ctx ? ctx->arena : nullptr);
  if (!t) return nullptr;
  t->ctx = ctx;
  t->id = id;
  t->el = Div(ctx ? ctx->arena : nullptr);
  if (t->el) t->el->Id(id);
  return t;
}

Toolbar* Toolbar::Disabled(bool b) {
  disabled = b;
  return this;
}

Toolbar* Toolbar::Axis(u8 a) {
  axis = a;
  return this;
}

Toolbar* Toolbar::Child(El* child) {
  if (el && child) el->Child(child);
  return this;
}

El* Toolbar::IntoEl() {
  if (!el) return nullptr;
  Entity<ToolbarState> entity = ElementStateEntity<ToolbarState>(ctx, id, base::Str("vorn::Toolbar"));
  ToolbarState* s = ctx ? EntityGet(ctx->app, entity) : nullptr;
  if (s) {
    if (s->focus_handle == 0) s->focus_handle = FocusHandleNew(ctx);
    s->disabled = disabled;
    s->axis = axis;
    el->FocusId(s->focus_handle)->TabStop(false)->FocusOnPress(false);
  }
  el->Role(RoleToolbar)->AriaOrientation(axis == 1 ? 2 : 1);
  if (s) {
    el->OnKeyDown(Listen(entity, &ToolbarState::OnKeyDown));
    el->OnMouseDown(Listen(entity, &ToolbarState::OnMouseDown), 1);
  }
  return el;
}

ToolbarGroup* ToolbarGroup::New(Ctx* ctx, base::Str id) {
  ToolbarGroup* g = base::ArenaNew<ToolbarGroup>(ctx ? ctx->arena : nullptr);
  if (!g) return nullptr;
  g->ctx = ctx;
  g->el = Div(ctx ? ctx->arena : nullptr);
  if (g->el) g->el->Id(id)->FlexRow()->ItemsCenter();
  return g;
}

ToolbarGroup* ToolbarGroup::Label(base::Str text) {
  label = text;
  return this;
}

ToolbarGroup* ToolbarGroup::Child(El* child) {
  if (el && child) el->Child(child);
  return this;
}

El* ToolbarGroup::IntoEl() {
  if (!el) return nullptr;
  el->Role(RoleGroup);
  if (label.len > 0) el->AriaLabel(label);
  return el;
}

}  // namespace vorn
