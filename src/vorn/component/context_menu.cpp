// The context menu: the element-keyed record refreshed from the menu every frame, the target's
// right-press and long-press listeners, opening at a point (veto, focus into the menu) and the
// menu's placement at the press. Only the innermost of nested context menus opens: a right
// press stops propagation and a long press prevents the window's default once one has opened.

#include "vorn/component/context_menu.h"

#include "vorn/component/builder.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/positioner.h"
#include "vorn/layout_pass/anchored.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

namespace {

// The menu stays this far inside the window when it is placed by its top-right corner.
constexpr float kCmWindowMargin = 8;

ContextMenuState* CmStateOf(Ctx* ctx, Entity<ContextMenuState> e) { return EntityGet(CtxApp(ctx), e); }

bool CmInside(Bounds b, float x, float y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

void CmRefresh(ContextMenuState* s, PopupMenu* menu, PopupMenuState* ms, Ctx* ctx) {
  s->menu = menu->state.id;
  s->disabled = menu->items.Size() == 0 ? 1 : 0;
  s->open = ms->open ? 1 : 0;
  s->localPoint = ms->contextPoint;
  if (s->focusHandle == 0) s->focusHandle = u32(FocusHandleNew(ctx));
  ms->anchorFocus = FocusHandle(s->focusHandle);
}

// Step 7 of the target: the menu at the press, offset back by the target's border so that its
// corner lands on the pointer and not a border's width beside it.
El* CmPlaceInside(El* target, El* menuEl, base::PointF local) {
  const ElStyle& st = target->style;
  float left = local.x - (st.borderL > st.border ? st.borderL : st.border);
  float top = local.y - (st.borderT > st.border ? st.borderT : st.border);
  return menuEl->Absolute()->Left(left)->Top(top)->Deferred();
}

}  // namespace

ContextMenu* ContextMenu::New(Ctx* ctx, base::Str id) {
  auto* cm = BuilderNew<ContextMenu>(ctx);
  if (!cm) return nullptr;
  cm->arena = CtxArena(ctx);
  cm->ctx = ctx;
  cm->id = id;
  cm->state = ElementStateEntity<ContextMenuState>(ctx, id, base::Str("vorn::ContextMenuState"));
  return cm;
}

ContextMenu* ContextMenu::Child(El* el) {
  child = el;
  return this;
}

ContextMenu* ContextMenu::Menu(PopupMenu* m) {
  menu = m;
  ContextMenuState* s = CmStateOf(ctx, state);
  if (!s) return this;
  s->menu = m ? m->state.id : kNoEntity;
  if (s->focusHandle == 0) s->focusHandle = u32(FocusHandleNew(ctx));
  if (PopupMenuState* ms = m ? PopupMenuOf(CtxApp(ctx), m->state.id) : nullptr)
    ms->anchorFocus = FocusHandle(s->focusHandle);
  return this;
}

ContextMenu* ContextMenuExt::Wrap(Ctx* ctx, base::Str id, El* el, PopupMenu* menu) {
  ContextMenu* cm = ContextMenu::New(ctx, id);
  return cm ? cm->Child(el)->Menu(menu) : nullptr;
}

El* ContextMenu::IntoEl() {
  El* target = child ? child : Div(arena);
  PopupMenuState* ms = menu ? PopupMenuOf(CtxApp(ctx), menu->state.id) : nullptr;
  ContextMenuState* s = CmStateOf(ctx, state);
  if (!target || !ms || !s) {
    BuilderDone(this);
    return target;
  }
  CmRefresh(s, menu, ms, ctx);
  target->PathClick(id)->TrackFocus(int(s->focusHandle))->TabStop(false);
  target->OnMouseDown(Listen(state, &ContextMenuState::OnMouseDown), PhaseBubble);
  target->OnLongPress(Listen(state, &ContextMenuState::OnLongPress));
  if (!s->open) {
    BuilderDone(this);
    return target;
  }
  El* menuEl = menu->IntoEl();
  if (menuEl && LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl) {
    // The release that ends the opening press comes to this record's listener, which knows the
    // press point; the menu's own listener would take it for a press outside.
    menuEl->OnMouseUpOut(Listen(state, &ContextMenuState::OnMouseUpOut));
    Positioner* p = Positioner::Corner(ctx, AnchorTopRight, s->pressPoint);
    if (p) target->Child(p->Margin(kCmWindowMargin)->Child(menuEl)->IntoEl());
  } else if (menuEl) {
    target->Child(CmPlaceInside(target, menuEl, s->localPoint));
  }
  BuilderDone(this);
  return target;
}

// --- Listeners ---

void ContextMenuState::OnMouseDown(ContextMenuState* s, Ctx* ctx, const MouseDownEvent* e) {
  if (!s || !e || e->button != MouseRight || e->phase != PhaseBubble) return;
  Bounds target{e->elementX, e->elementY, e->elementW, e->elementH};
  if (ContextMenuOpenAt(s, ctx, e->x, e->y, target)) WindowStopPropagation(ctx);
}

void ContextMenuState::OnLongPress(ContextMenuState* s, Ctx* ctx, const LongPressEvent* e) {
  if (!s || !e || !ctx || e->phase != TouchBegan) return;
  Window* w = ctx->window;
  if (w && WindowDefaultPrevented(w)) return;
  float x = e->current.x, y = e->current.y;
  if (w && !WindowKeepsTextSelectionAt(w, x, y)) {
    // Over text that is not part of a kept selection the long press selects it instead.
    base::PointF local;
    TextHit* hit = TextHitFind(&w->paint, x, y, TextHitQuery{}, &local, nullptr);
    if (hit && TextHitLocal(&w->paint, hit, local) >= 0) return;
  }
  if (ContextMenuOpenAt(s, ctx, x, y, e->element)) WindowPreventDefault(ctx);
}

void ContextMenuState::OnMouseUpOut(ContextMenuState* s, Ctx* ctx, const MouseUpEvent* e) {
  if (!s || !e) return;
  if (e->button == MouseRight && e->x == s->pressPoint.x && e->y == s->pressPoint.y) return;
  PopupMenuState* ms = PopupMenuOf(CtxApp(ctx), s->menu);
  if (!ms || !ctx) return;
  Ctx menuCtx = *ctx;
  menuCtx.self = s->menu;
  PopupMenuState::OnPressOutside(ms, &menuCtx, e);
}

// --- Opening ---

bool ContextMenuOpenAt(ContextMenuState* s, Ctx* ctx, float x, float y, Bounds target) {
  if (!s) return false;
  PopupMenuState* ms = PopupMenuOf(CtxApp(ctx), s->menu);
  if (!ms) {
    s->open = 0;
    return false;
  }
  bool allowed = s->canOpen ? s->canOpen(ctx, s->userData, s->menu, x, y, target) : s->disabled == 0;
  if (!allowed) {
    s->open = 0;
    if (ms->open) PopupMenuDismiss(ms, ctx);
    return false;
  }
  s->localPoint = base::PointF{x - target.x, y - target.y};
  s->pressPoint = base::PointF{x, y};
  s->open = 1;
  ms->contextPoint = s->localPoint;
  PopupMenuOpen(ms, ctx);
  if (ms->menuFocus == 0) ms->menuFocus = FocusHandleNew(ctx);
  Window* w = ctx ? ctx->window : nullptr;
  if (!w) return true;
  InputState* input = w->focusedInput;
  if (input && input->focused && input->window == w && CmInside(input->screenBounds, x, y)) {
    // The input keeps showing its selection while the menu that acts on it has focus.
    input->selectionFocusId = ms->menuFocus;
  }
  WindowSetFocusId(w, ms->menuFocus);
  return true;
}

}  // namespace vorn::component
