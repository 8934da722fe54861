// The styled hover card's builder. The delays go into the keyed state every frame, so a change
// takes effect the next frame; a listener lives only for the frame that gave it; the content of a
// closed card is never built.

#include "vorn/component/hover_card.h"

#include "vorn/component/builder.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"

namespace vorn::component {

namespace {

constexpr const char* kHcDefaultId = "hover-card";
constexpr f32 kHcGap = 8;
constexpr f32 kHcInsetRem = 0.25f;  // 4 points at a 16-point base size

base::Str HcKey(base::Str id) { return id.len > 0 ? id : base::Str(kHcDefaultId); }

// The rest of the 4 points lies on the card's far side from the trigger: top corners put the card
// below the trigger, bottom ones above it.
void HcPlace(Ctx* ctx, El* content, vorn::Anchor anchor) {
  f32 base = ctx->window ? WindowRemSize(ctx->window) : 16;
  content->AnchorCorner(u8(anchor), 0, kHcGap)->Deferred()->StopMouseDown();
  if (anchor <= AnchorTopRight) {
    content->Top(kHcInsetRem * base);
  } else if (anchor <= AnchorBottomRight) {
    content->Bottom(kHcInsetRem * base);
  }
}

El* HcBuild(HoverCard* b) {
  Ctx* ctx = b->ctx;
  if (!ctx) return nullptr;
  base::Str key = HcKey(b->id);
  Entity<HoverCardState> state = HoverCardStateFor(ctx, key);
  HoverCardSetDelays(ctx, state, b->openDelayMs, b->closeDelayMs, Listener{});
  bool shown = b->openControlled ? b->open : HoverCardIsOpen(ctx, state);
  El* card = nullptr;
  if (shown) {
    if (b->contentBuilder) b->content = b->contentBuilder(b->contentBuilderData, ctx);
    card = b->content;
    if (card) HcPlace(ctx, card, b->anchor);
  }
  vorn::HoverCard* kit = vorn::HoverCard::New(ctx, key, state);
  if (!kit) return nullptr;
  kit->OnOpenChange(b->onOpenChange)->Trigger(b->trigger)->Content(card);
  if (b->triggerStyleMask != 0) kit->Refine(b->triggerStyle, b->triggerStyleMask);
  return kit->IntoEl();
}

}  // namespace

HoverCard* HoverCard::New(Ctx* ctx) { return New(ctx, base::Str{}); }

HoverCard* HoverCard::New(Ctx* ctx, base::Str id) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  HoverCard* h = BuilderNew<HoverCard>(ctx);
  if (!h) return nullptr;
  h->arena = arena;
  h->ctx = ctx;
  h->id = id;
  return h;
}

HoverCard* HoverCard::Trigger(El* el) {
  trigger = el;
  return this;
}

HoverCard* HoverCard::Content(El* el) {
  content = el;
  return this;
}

HoverCard* HoverCard::ContentBuilder(HoverCardContentFn fn, void* data) {
  contentBuilder = fn;
  contentBuilderData = data;
  return this;
}

HoverCard* HoverCard::Open(bool on) {
  openControlled = true;
  open = on;
  return this;
}

HoverCard* HoverCard::OpenDelay(int ms) {
  openDelayMs = ms;
  return this;
}

HoverCard* HoverCard::CloseDelay(int ms) {
  closeDelayMs = ms;
  return this;
}

HoverCard* HoverCard::OnOpenChange(Listener l) {
  onOpenChange = l;
  return this;
}

HoverCard* HoverCard::Anchor(vorn::Anchor a) {
  anchor = a;
  return this;
}

HoverCard* HoverCard::TriggerStyle(const Style& style, u32 mask) {
  triggerStyle = style;
  triggerStyleMask = mask;
  return this;
}

El* HoverCard::IntoEl() {
  El* card = HcBuild(this);
  BuilderDone(this);
  return card;
}

bool HoverCardOpen(Ctx* ctx, base::Str id) { return HoverCardIsOpen(ctx, HcKey(id)); }

}  // namespace vorn::component
