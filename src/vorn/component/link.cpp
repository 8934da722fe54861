// The themed link, the live region and the tooltip bubble. The link underlines only text: an
// icon child under a line would read as a rule through the icon. A live region marks its window
// in every frame it is built, so the platform keeps listening for announcements only while one
// is on screen.

#include "vorn/component/link.h"

#include "vorn/elements/element.h"
#include "vorn/headless_components/link.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kLinkFont = 14;     // points
constexpr f32 kTooltipFont = 14;  // points

// The bubble's two soft shadows: a wider one below and a tighter one closer in.
const BoxShadow kTooltipShadows[2] = {
    BoxShadow{0, 4, 6, -1, Rgba{0, 0, 0, 0x1A}, 0},
    BoxShadow{0, 2, 4, -2, Rgba{0, 0, 0, 0x1A}, 0},
};

}  // namespace

// --- Link ---

Link* Link::New(Ctx* ctx, base::Str id) {
  Link* l = BuilderNew<Link>(ctx);
  if (!l) return nullptr;
  l->arena = CtxArena(ctx);
  l->ctx = ctx;
  l->id = id;
  return l;
}

Link* Link::Href(base::Str s) {
  href = s;
  return this;
}
Link* Link::Text(base::Str s) {
  text = s;
  return this;
}
Link* Link::Disabled(bool on) {
  disabled = on;
  return this;
}
Link* Link::OnOpen(Listener l) {
  onOpen = l;
  return this;
}
Link* Link::Child(El* child) {
  if (child && arena) children.Append(arena, child);
  return this;
}

El* Link::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* el = vorn::Link::New(ctx, id, disabled, onOpen, nullptr);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->Cursor(CursorPointingHand);
  if (children.Size() > 0) {
    el->Fg(t.link)->Underline();
    for (El* child : children) {
      if (child->kind == ElText) child->Underline();
      el->Child(child);
    }
  } else if (El* label = TextEl(arena, text.len > 0 ? text : href)) {
    el->Child(label->Font(kLinkFont)->Underline()->Fg(t.link));
  }
  BuilderDone(this);
  return el;
}

// --- Live region ---

LiveRegion* LiveRegion::New(Ctx* ctx, base::Str id, base::Str message) {
  LiveRegion* r = BuilderNew<LiveRegion>(ctx);
  if (!r) return nullptr;
  r->arena = CtxArena(ctx);
  r->ctx = ctx;
  // Without a frame arena the texts stay borrowed: a heap copy would outlive its element.
  r->id = r->arena ? base::StrDup(r->arena, id) : id;
  r->message = r->arena ? base::StrDup(r->arena, message) : message;
  return r;
}

LiveRegion* LiveRegion::Assertive() {
  live = LiveAssertive;
  return this;
}

LiveRegion* LiveRegion::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* LiveRegion::IntoEl() {
  if (ctx && ctx->window) ctx->window->liveRegionInFrame = true;
  El* root = Div(arena);
  if (!root) {
    BuilderDone(this);
    return nullptr;
  }
  root->PathId(id)->Role(RoleStatus)->AriaLive(live);
  refine.ApplyTo(root);
  if (message.len > 0) {
    root->AriaLabel(message)->AriaValue(message);
    if (El* shown = TextEl(arena, message)) root->Child(shown);
  }
  BuilderDone(this);
  return root;
}

// --- Tooltip ---

Tooltip* Tooltip::New(Ctx* ctx, base::Str text) {
  Tooltip* tip = BuilderNew<Tooltip>(ctx);
  if (!tip) return nullptr;
  tip->arena = CtxArena(ctx);
  tip->ctx = ctx;
  tip->text = text;
  return tip;
}

Tooltip* Tooltip::MaxW(f32 w) {
  maxW = w;
  return this;
}

El* Tooltip::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  El* wrapper = Div(arena);
  El* bubble = Div(arena);
  El* clip = Div(arena);
  El* label = TextEl(arena, text);
  if (!wrapper || !bubble || !clip || !label) {
    BuilderDone(this);
    return wrapper;
  }
  bubble->PathId(base::Str("tooltip-popup"))->Role(RoleTooltip);
  bubble->FlexRow()->ItemsCenter()->JustifyBetween()->Margin(0.75f * rem);
  bubble->Bg(BackgroundSolidOf(t.popover_background))->Fg(t.popover_foreground)->Border(1, t.border)->Radius(t.radius);
  bubble->Shadows(kTooltipShadows, 2)->PadX(0.5f * rem)->PadY(0.125f * rem)->Font(kTooltipFont)->Gap(0.75f * rem);
  if (maxW >= 0) bubble->MaxW(maxW);
  clip->MinW(0)->ClipX()->ClipY()->Child(label->Wrap());
  wrapper->Child(bubble->Child(clip));
  BuilderDone(this);
  return wrapper;
}

}  // namespace vorn::component
