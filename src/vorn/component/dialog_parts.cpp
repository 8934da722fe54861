// The dialog parts: each record holds the one element its New made and themed. The close part
// keeps its inner element apart from the outer one, so that a trigger given later can be put in
// front of the children appended before it.

#include "vorn/component/dialog_parts.h"

#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

const Theme& DialogPartTheme(const Ctx* ctx) { return *ThemeNow(CtxApp(ctx)); }

template <class T>
T* DialogPartAppend(T* part, El* child) {
  if (part && part->el && child) part->el->Child(child);
  return part;
}

}  // namespace

DialogContent* DialogContent::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogContent>(ctx);
  if (!p) return nullptr;
  p->el = Div(CtxArena(ctx))->FlexCol()->WFrac(1)->Flex1()->Radius(DialogPartTheme(ctx).radius_lg);
  return p;
}
DialogContent* DialogContent::Child(El* child) { return DialogPartAppend(this, child); }

DialogHeader* DialogHeader::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogHeader>(ctx);
  if (!p) return nullptr;
  float gap = 0.5f * UiRem(ctx);
  p->el = Div(CtxArena(ctx))->FlexCol()->GapX(gap)->GapY(gap);
  return p;
}
DialogHeader* DialogHeader::Child(El* child) { return DialogPartAppend(this, child); }

DialogTitle* DialogTitle::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogTitle>(ctx);
  if (!p) return nullptr;
  p->el = vorn::DialogTitle::New(ctx)->Weight(600)->Font(16)->LineHeight(1.25f);
  return p;
}
DialogTitle* DialogTitle::Child(El* child) { return DialogPartAppend(this, child); }

DialogDescription* DialogDescription::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogDescription>(ctx);
  if (!p) return nullptr;
  p->el = vorn::DialogDescription::New(ctx)->Font(14)->Fg(DialogPartTheme(ctx).muted_foreground);
  return p;
}
DialogDescription* DialogDescription::Child(El* child) { return DialogPartAppend(this, child); }

DialogFooter* DialogFooter::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogFooter>(ctx);
  if (!p) return nullptr;
  float gap = 0.5f * UiRem(ctx), r = DialogPartTheme(ctx).radius_lg;
  p->el = Div(CtxArena(ctx))
              ->Flex()
              ->FlexRowDir(CtxApp(ctx))
              ->GapX(gap)
              ->GapY(gap)
              ->JustifyFlexEnd()
              ->LineHeight(1.25f)
              ->Corners(0, 0, r, r);
  return p;
}
DialogFooter* DialogFooter::Child(El* child) { return DialogPartAppend(this, child); }

DialogClose* DialogClose::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogClose>(ctx);
  if (!p) return nullptr;
  p->ctx = ctx;
  p->inner = vorn::DialogClose::New(ctx, 0);
  p->el = Div(CtxArena(ctx))->SizeFull()->Child(p->inner);
  return p;
}

DialogClose* DialogClose::Child(El* child) {
  if (inner && child) inner->Child(child);
  return this;
}

DialogClose* DialogClose::Trigger(Button* button) {
  if (!button) return this;
  El* trigger = button->AccessibilityLabel(base::Str("Close"))->OnClickAction(action::Cancel(), 0)->IntoEl();
  El* wrapped = vorn::DialogClose::WithTrigger(ctx, trigger, 0);
  if (!wrapped) return this;
  for (El* c = inner ? inner->firstChild : nullptr; c;) {
    El* next = c->next;
    wrapped->Child(c);
    c = next;
  }
  if (inner) inner->firstChild = inner->lastChild = nullptr;
  inner = wrapped;
  el = Div(CtxArena(ctx))->SizeFull()->Child(inner);
  return this;
}

DialogAction* DialogAction::New(Ctx* ctx) {
  auto* p = BuilderNew<DialogAction>(ctx);
  if (!p) return nullptr;
  p->action = 1;
  p->el = Div(CtxArena(ctx))->SizeFull()->PathClick(base::Str("dialog-action"))->OnClickAction(action::Confirm(), 0);
  return p;
}
DialogAction* DialogAction::Child(El* child) { return DialogPartAppend(this, child); }

}  // namespace vorn::component
