// The hover card's state, timers and builder. Exactly one timer is pending at a time: arming a
// delay cancels the one before, so an open and a close can never both fire.

#include "vorn/headless_components/hover_card.h"

#include "vorn/headless_components/motion_appear.h"

namespace vorn {

namespace {

// Hover events on the trigger and the content set two flags in a shared state and arm or cancel
// its timer. When the timer fires, its handler changes the open flag through HoverCardSetOpen,
// which redraws and calls the listener. The builder finds or makes that state by id and attaches
// both hover handlers to it, so the state carries the card from one build to the next.
constexpr float kHoverContentTop = 22;  // below a one-line trigger

HoverCardState* HoverStateOf(Ctx* ctx, Entity<HoverCardState> e) { return ctx ? EntityGet(ctx->app, e) : nullptr; }

void HoverCancelPending(HoverCardState* s, Ctx* ctx) {
  if (s->pendingTimer != 0 && ctx->window) WindowCancelTimer(ctx->window, s->pendingTimer);
  s->pendingTimer = 0;
}

// The handler's target is the state entity the listener was called on (ctx->self).
void HoverArm(HoverCardState* s, Ctx* ctx, int delay, void (*handler)(HoverCardState*, Ctx*, const TickEvent*)) {
  HoverCancelPending(s, ctx);
  if (!ctx->window) return;
  Listener l = Listen(Entity<HoverCardState>{ctx->self}, handler);
  // A delay of 0 or less becomes 1, so even an immediate open or close arrives through a tick and
  // not inside the hover event.
  s->pendingTimer = WindowArmTimer(ctx->window, delay > 1 ? delay : 1, l, false);
}

bool HoverHasClickId(const El* el) { return el->clickId != 0 || (el->elFlags & ElClickFromPath) != 0; }

}  // namespace

// --- State ---

Entity<HoverCardState> HoverCardStateFor(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<HoverCardState>{kNoEntity};
  EntityId e = WindowKeyedEntity(ctx->window, ctx->app, MotionName(ctx, id), new (std::nothrow) HoverCardState(),
                                 &EntityDropT<HoverCardState>);
  return Entity<HoverCardState>{e};
}

bool HoverCardIsOpen(Ctx* ctx, base::Str id) { return HoverCardIsOpen(ctx, HoverCardStateFor(ctx, id)); }

bool HoverCardIsOpen(Ctx* ctx, Entity<HoverCardState> state) {
  HoverCardState* s = HoverStateOf(ctx, state);
  return s && s->open;
}

// New delays apply from the next arming; a timer already running keeps the delay it was armed
// with. The listener is replaced even when the given one is empty.
void HoverCardSetDelays(Ctx* ctx, Entity<HoverCardState> state, int openMs, int closeMs, Listener onOpenChange) {
  HoverCardState* s = HoverStateOf(ctx, state);
  if (!s) return;
  s->openDelay = openMs;
  s->closeDelay = closeMs;
  s->onOpenChange = onOpenChange;
}

void HoverCardSetOpen(HoverCardState* s, Ctx* ctx, bool open) {
  if (!s || !ctx || s->open == open) return;
  // The flag is stored before the listener runs, so a listener that reads the state sees the new
  // value, and a nested call with the same value returns at once.
  s->open = open;
  Notify(ctx);
  HoverCardOpenChange change{open};
  ListenerCall(ctx->app, ctx->window, s->onOpenChange, &change);
}

void HoverCardState::OnOpen(HoverCardState* s, Ctx* ctx, const TickEvent*) {
  if (!s) return;
  // The timer has fired, so its id is forgotten first; otherwise the next arming would try to
  // cancel a timer that is already spent.
  s->pendingTimer = 0;
  HoverCardSetOpen(s, ctx, true);
}

void HoverCardState::OnClose(HoverCardState* s, Ctx* ctx, const TickEvent*) {
  if (!s) return;
  s->pendingTimer = 0;
  // Both flags are read again when the timer fires, since the pointer may have moved during the
  // delay.
  if (!s->triggerHovered && !s->contentHovered) HoverCardSetOpen(s, ctx, false);
}

void HoverCardTriggerHover(HoverCardState* s, Ctx* ctx, const HoverEvent* e) {
  if (!s || !ctx || !e) return;
  s->triggerHovered = e->hovered;
  if (e->hovered) {
    // On an open card this drops a pending close, and the later OnOpen changes nothing.
    HoverArm(s, ctx, s->openDelay, &HoverCardState::OnOpen);
  } else if (!s->contentHovered) {
    // This also replaces an open timer that is still waiting. With the default delays, a pointer
    // that leaves after 200 ms gets a close timer firing at about 500 ms, which finds the card
    // still closed, so nothing opens.
    HoverArm(s, ctx, s->closeDelay, &HoverCardState::OnClose);
  }
}

void HoverCardContentHover(HoverCardState* s, Ctx* ctx, const HoverEvent* e) {
  if (!s || !ctx || !e) return;
  s->contentHovered = e->hovered;
  if (e->hovered) {
    HoverCancelPending(s, ctx);
  } else if (!s->triggerHovered) {
    HoverArm(s, ctx, s->closeDelay, &HoverCardState::OnClose);
  }
}

// --- Builder ---

HoverCard* HoverCard::New(Ctx* ctx, base::Str id, Entity<HoverCardState> state) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  HoverCard* h = base::ArenaNew<HoverCard>(arena);
  if (!h) return nullptr;
  h->arena = arena;
  h->ctx = ctx;
  h->id = id;
  h->root = Div(arena)->Id(id);
  h->state = state.Valid() ? state : HoverCardStateFor(ctx, id);
  // This drops a listener given earlier through HoverCardSetDelays too, while its delays stay.
  // OnOpenChange therefore has to come after New.
  if (HoverCardState* s = HoverStateOf(ctx, h->state)) s->onOpenChange = Listener{};
  return h;
}

bool HoverCard::IsOpen() const { return HoverCardIsOpen(ctx, state); }

HoverCard* HoverCard::OnOpenChange(Listener l) {
  if (HoverCardState* s = HoverStateOf(ctx, state)) s->onOpenChange = l;
  return this;
}

HoverCard* HoverCard::Trigger(El* trigger) {
  if (!trigger) return this;
  // Without a state the element is still added to the root, only without hover handling.
  if (HoverStateOf(ctx, state)) {
    if (!HoverHasClickId(trigger)) trigger->PathClick("trigger");
    trigger->OnHover(Listen(state, &HoverCardTriggerHover));
  }
  root->Child(trigger);
  return this;
}

HoverCard* HoverCard::Content(El* content) {
  if (!content) return this;
  if (!(content->style.flags & StyleAbsolute)) content->Absolute()->Top(kHoverContentTop)->Left(0);
  if (HoverStateOf(ctx, state)) {
    if (!HoverHasClickId(content)) content->PathClick("content");
    content->OnHover(Listen(state, &HoverCardContentHover));
  }
  root->Child(content);
  return this;
}

HoverCard* HoverCard::Refine(const Style& style, u32 mask) {
  // A second call replaces the earlier style and mask; the two are not merged.
  refine = style;
  refineMask = mask;
  return this;
}

El* HoverCard::IntoEl() {
  if (refineMask != 0) root->Refine(refine, refineMask);
  return root;
}

}  // namespace vorn
