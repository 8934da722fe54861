// The dropdown menu: its id scope, the root that carries the menu's anchor focus, the trigger
// wired to toggle the menu's state, and the open menu anchored under (or over) the root with
// the shared 150 ms appear motion. The open flag is read once per build, so the trigger's click
// argument says what the user saw: a click on an open menu's trigger closes it.

#include "vorn/component/dropdown_menu.h"

#include "vorn/component/builder.h"
#include "vorn/component/popup_menu.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn::component {

namespace {

El* DropdownTrigger(El* trigger, Entity<PopupMenuState> state, bool open) {
  if (trigger->clickId == 0 && trigger->id.len == 0) trigger->PathClick(base::Str("trigger"));
  return trigger->OnClick(ListenerWithArg(state.id, &PopupMenuState::OnTriggerClick, open ? 1 : 0));
}

El* DropdownPlaceMenu(Ctx* ctx, const DropdownMenu& f) {
  El* menuEl = DropdownOpen(ctx, f.menu->IntoEl(), MotionName(ctx, base::Str("open")));
  if (!menuEl) return nullptr;
  if (f.anchorAbove) menuEl->AnchorAbove(f.gap);
  else menuEl->AnchorBelow(f.gap);
  bool rtl = LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl;
  // Left edges line up when the anchor's side matches the direction's start, right edges else.
  if (f.anchorRight == rtl) menuEl->Left(0);
  else menuEl->Right(0);
  return menuEl->Deferred();
}

El* DropdownBuild(Ctx* ctx, const DropdownMenu& f) {
  IdScope scope(ctx, f.id);
  El* root = Div(CtxArena(ctx));
  if (!root) return nullptr;
  root->Id(f.id)->FlexCol();
  PopupMenuState* s = f.menu ? PopupMenuOf(CtxApp(ctx), f.menu->state.id) : nullptr;
  if (!s) {
    if (f.trigger) root->Child(f.trigger);
    return root;
  }
  if (s->anchorFocus == 0) s->anchorFocus = FocusHandleNew(ctx);
  // Shortcut lookups of the menu start at the dropdown, so its keys are the ones active here.
  root->TrackFocus(s->anchorFocus)->TabStop(false);
  bool open = s->open;
  if (f.trigger) root->Child(DropdownTrigger(f.trigger, f.menu->state, open));
  if (open) {
    if (El* menuEl = DropdownPlaceMenu(ctx, f)) root->Child(menuEl);
  }
  return root;
}

}  // namespace

DropdownMenu* DropdownMenu::New(Ctx* ctx, base::Str id) {
  auto* d = BuilderNew<DropdownMenu>(ctx);
  if (!d) return nullptr;
  d->arena = CtxArena(ctx);
  d->ctx = ctx;
  d->id = id;
  return d;
}

DropdownMenu* DropdownMenu::Trigger(El* el) {
  trigger = el;
  return this;
}
DropdownMenu* DropdownMenu::Menu(PopupMenu* m) {
  menu = m;
  return this;
}
DropdownMenu* DropdownMenu::AnchorRight(bool b) {
  anchorRight = b;
  return this;
}
DropdownMenu* DropdownMenu::AnchorAbove(bool b) {
  anchorAbove = b;
  return this;
}

El* DropdownMenu::IntoEl() {
  El* root = DropdownBuild(ctx, *this);
  BuilderDone(this);
  return root;
}

DropdownMenuPopover* DropdownMenuPopover::New(Ctx* ctx, base::Str id) {
  auto* d = BuilderNew<DropdownMenuPopover>(ctx);
  if (!d) return nullptr;
  d->arena = CtxArena(ctx);
  d->ctx = ctx;
  d->id = id;
  return d;
}

DropdownMenuPopover* DropdownMenuPopover::Trigger(El* el) {
  trigger = el;
  return this;
}
DropdownMenuPopover* DropdownMenuPopover::Menu(PopupMenu* m) {
  menu = m;
  return this;
}
DropdownMenuPopover* DropdownMenuPopover::Anchor(vorn::Anchor a) {
  anchorRight = a == AnchorTopRight || a == AnchorBottomRight;
  anchorAbove = a == AnchorBottomLeft || a == AnchorBottomCenter || a == AnchorBottomRight;
  return this;
}

El* DropdownMenuPopover::IntoEl() {
  DropdownMenu* d = DropdownMenu::New(ctx, id);
  El* root = nullptr;
  if (d) {
    d->trigger = trigger;
    d->menu = menu;
    d->anchorRight = anchorRight;
    d->anchorAbove = anchorAbove;
    d->gap = gap;
    root = d->IntoEl();
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
