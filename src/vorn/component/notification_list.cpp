// The notification list view: one stack per anchor, each a pile of themed cards that peek 14
// points out behind the newest and fan out while the stack is hovered or holds focus. Height,
// offsets, side insets and opacities follow springs keyed per window; entering and exiting cards
// slide 96 points and fade with their phase. Laid-out card heights are kept in the list's
// toast-stack head (by notification id), where only this view adds entries, so the pointers
// layout writes through stay valid while the frame is built.

#include <algorithm>

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/notification.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The fixed numbers of the pile.
constexpr f32 kNotificationGap = 14;            // between expanded cards, and each collapsed peek
constexpr int kNotificationCollapsedShown = 3;  // older cards of a collapsed stack fade out
constexpr f32 kNotificationShrink = 0.05f;      // of the width per level, for at most two levels
constexpr f32 kNotificationSlide = 96;          // entering and exiting cards travel this far
constexpr f32 kNotificationHiddenOpacity = 0.01f;

// Spring slots: the hash of a decimal text plus one constant per quantity, so that the four
// quantities of one card (or a stack and a card with the same number) never share a slot.
constexpr u32 kSlotStackHeight = 0x51000000u, kSlotOpacity = 0x52000000u, kSlotOffset = 0x53000000u,
              kSlotInset = 0x54000000u;

u32 NotificationSlot(int number, u32 quantity) { return MotionId(base::fmt("%d", number)) + quantity; }

// The list's layout values, from the theme when the list follows it.
struct NotificationGeometry {
  Anchor placement;
  f32 left, right, top, bottom;
  f32 width;
  int maxVisible;
};

NotificationGeometry NotificationGeometryOf(const NotificationListState* s, const Ctx* ctx) {
  NotificationGeometry g{s->placement,  s->margins[0], s->margins[1], s->margins[2],
                         s->margins[3], s->width,      s->maxVisible};
  const Theme* t = s->followTheme && ctx && ctx->app ? ThemeNow(ctx->app) : nullptr;
  if (t) {
    g.placement = t->notification_placement;
    g.left = t->notification_spacing[0];
    g.right = t->notification_spacing[1];
    g.top = t->notification_spacing[2];
    g.bottom = t->notification_spacing[3];
    g.width = t->notification_width;
    g.maxVisible = int(t->notification_limit);
  }
  if (g.maxVisible < 0) g.maxVisible = 0;
  return g;
}

bool NotificationAnchorAtBottom(Anchor a) {
  return a == AnchorBottomLeft || a == AnchorBottomCenter || a == AnchorBottomRight;
}

// --- Selection and grouping ---

// One anchor's shown cards, oldest first.
struct NotificationPile {
  Anchor anchor;
  base::Vec<int> items;  // indices into the toast items
};

// The newest maxVisible toast items that are not exiting, and every exiting one, grouped by
// anchor; piles in the order of their first shown item.
void NotificationPiles(const NotificationListState* s, const NotificationGeometry& g, const App* app,
                       base::Vec<NotificationPile>* piles) {
  const base::Vec<ToastEntry>& toasts = s->toastStack.toasts;
  int staying = 0;
  for (const ToastEntry& t : toasts) staying += t.phase != ToastExiting;
  int before = 0;
  for (int i = 0; i < toasts.len; i++) {
    const bool exiting = toasts[i].phase == ToastExiting;
    const bool shown = exiting || staying <= g.maxVisible || before >= staying - g.maxVisible;
    if (!exiting) before++;
    const int index = shown ? NotificationIndexOf(s, toasts[i].id) : -1;
    if (index < 0) continue;
    const Notification& n = s->notifications[index];
    const Anchor anchor = LogicalAnchor(n.placementSet ? n.placement : g.placement, app);
    if (anchor > AnchorRightMiddle) continue;
    NotificationPile* pile = nullptr;
    for (NotificationPile& p : *piles) {
      if (p.anchor == anchor) pile = &p;
    }
    if (!pile) {
      if (!piles->Append(NotificationPile{anchor, {}})) continue;
      pile = &(*piles)[piles->len - 1];
    }
    pile->items.Append(i);
  }
}

// The measured entry of a notification id, null when it has none.
ToastMeasure* NotificationMeasureOf(NotificationListState* s, int id) {
  for (ToastMeasure& m : s->toastStack.measured) {
    if (m.key == u32(id)) return &m;
  }
  return nullptr;
}

// Makes the (empty) measured entry of every shown card, before any is pointed at: appending may
// move them. Whether every card has been laid out already.
bool NotificationMeasureAll(NotificationListState* s, const base::Vec<NotificationPile>& piles) {
  bool measured = true;
  for (const NotificationPile& p : piles) {
    for (int i : p.items) {
      const int id = s->toastStack.toasts[i].id;
      const ToastMeasure* m = NotificationMeasureOf(s, id);
      if (!m) s->toastStack.measured.Append(ToastMeasure{u32(id), Bounds{}});
      measured = measured && m && m->bounds.h > 0;
    }
  }
  return measured;
}

// Measurements of cards no longer in the list go.
void NotificationForgetMeasures(NotificationListState* s) {
  base::Vec<ToastMeasure>& measured = s->toastStack.measured;
  for (int i = measured.len - 1; i >= 0; i--) {
    if (NotificationIndexOf(s, int(measured[i].key)) < 0) measured.RemoveAt(i);
  }
}

// --- One card ---

struct NotificationKindLook {
  IconName icon;
  const char* colour;
};

// The icon and colour token of a notification: its kind decides, even over a given icon; no icon
// for one without kind or icon.
bool NotificationLookOf(const Notification& n, NotificationKindLook* out) {
  static const NotificationKindLook kLooks[4] = {
      {IconInfo, "info.background"},
      {IconCircleCheck, "success.background"},
      {IconTriangleAlert, "warning.background"},
      {IconCircleX, "danger.background"},
  };
  if (n.kindSet && n.kind <= NotificationError) {
    *out = kLooks[n.kind];
    return true;
  }
  if (n.iconSet) {
    *out = NotificationKindLook{n.icon, "foreground"};
    return true;
  }
  return false;
}

El* NotificationRenderEntity(Ctx* ctx, EntityId id) {
  if (!ctx || !id.Valid()) return nullptr;
  return EntityRender(ctx->app, ctx->window, ctx->arena, id);
}

El* NotificationCardText(Ctx* ctx, const Notification& n, bool hasIcon) {
  base::Arena* arena = CtxArena(ctx);
  const App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* column = Div(arena)->Id(base::Str("text"))->FlexCol()->Grow(1)->Shrink(1)->Basis(0)->MinW(0)->ClipX()->ClipY();
  if (hasIcon) column->PadS(1.5f * UiRem(ctx), app);
  if (n.title.len > 0) {
    column->Child(TextEl(arena, n.title)->Font(14)->Weight(600)->Fg(t.foreground)->Wrap()->WFrac(1));
  }
  if (n.message.len > 0) column->Child(TextEl(arena, n.message)->Font(14)->Fg(t.foreground)->Wrap()->WFrac(1));
  if (El* content = NotificationRenderEntity(ctx, n.content)) column->Child(content);
  return column;
}

El* NotificationCard(Ctx* ctx, NotificationListState* s, const Notification& n, const ToastEntry& item, f32 progress,
                     ToastMeasure* measure) {
  base::Arena* arena = CtxArena(ctx);
  App* app = CtxApp(ctx);
  const Theme& t = *ThemeNow(app);
  const f32 rem = UiRem(ctx);
  Entity<NotificationListState> list{s->self};
  const u64 id = u64(u32(n.id));

  Toast* toast = Toast::New(ctx, base::Str("notification"));
  if (!toast) return nullptr;
  toast->TransitionStatus(ToastTransitionStatus{item.phase, progress});
  if (n.refine.mask != 0) toast->Refine(n.refine.style, n.refine.mask);
  El* card = toast->IntoEl()
                 ->FlexRowDir(app)
                 ->Group()
                 ->WFrac(1)
                 ->Gap(0.75f * rem)
                 ->PadY(0.875f * rem)
                 ->PadX(1 * rem)
                 ->Border(1, t.border)
                 ->Bg(ThemeTokenByKey(t, "popover.background"))
                 ->Radius(t.radius_lg)
                 ->PathClick(base::Str("notification"))  // the card's own click id under its wrapper
                 ->AuxiliaryClick(true)                  // a middle click dismisses
                 ->OnClick(ListenWithArg(list, &NotificationListState::OnItemClick, id));
  if (measure) card->BoundsOut(&measure->bounds);

  NotificationKindLook look{};
  const bool hasIcon = NotificationLookOf(n, &look);
  if (hasIcon) {
    El* icon = IconEl(arena, look.icon, rem)->Fg(ThemeTokenByKey(t, look.colour).color);
    card->Child(Div(arena)->Id(base::Str("icon"))->Absolute()->Top(18)->InsetS(rem, app)->Child(icon));
  }
  card->Child(NotificationCardText(ctx, n, hasIcon));
  if (El* action = NotificationRenderEntity(ctx, n.action)) {
    card->Child(Div(arena)->Id(base::Str("action"))->PadE(0.875f * rem, app)->Child(action));
  }
  if (Button* close = Button::New(ctx, base::Str("close"))) {
    El* b = close->Ghost()
                ->Icon(IconClose)
                ->WithSize(UiSize::XSmall())
                ->AccessibilityLabel(base::Str("Close"))
                ->OnClick(ListenWithArg(list, &NotificationListState::OnCloseClick, id))
                ->IntoEl()
                ->StopClick();
    card->Child(Div(arena)->Absolute()->Top(0.25f * rem)->InsetE(0.25f * rem, app)->GroupHoverVisible()->Child(b));
  }
  return card;
}

// --- One stack ---

// The phase's share of a card's look: progress, opacity and slide (towards the anchor's outside).
struct NotificationPhaseLook {
  f32 progress, opacity, slide;
};

NotificationPhaseLook NotificationPhaseOf(const ToastEntry& t, bool bottom) {
  NotificationPhaseLook look{1, 1, 0};
  if (t.phase == ToastEntering) {
    const f32 p = std::min(f32(t.elapsed_ms) / f32(kNotificationEnterMs), 1.0f);
    look = NotificationPhaseLook{p, p, kNotificationSlide * (1 - p)};
  } else if (t.phase == ToastExiting) {
    const f32 p = std::min(f32(t.elapsed_ms) / f32(kNotificationExitMs), 1.0f);
    look = NotificationPhaseLook{p, 1 - p, kNotificationSlide * p};
  }
  if (!bottom) look.slide = -look.slide;
  return look;
}

// Places the stack in the notification box: its edges from the insets, centred anchors halfway.
void NotificationPlaceStack(El* stack, const NotificationGeometry& g, Anchor a, f32 height) {
  if (a == AnchorTopLeft || a == AnchorBottomLeft || a == AnchorLeftMiddle) stack->Left(g.left);
  else if (a == AnchorTopCenter || a == AnchorBottomCenter) stack->LeftRel(0.5f)->MarginL(-g.width / 2);
  else stack->Right(g.right);
  if (NotificationAnchorAtBottom(a)) stack->Bottom(g.bottom);
  else if (a == AnchorLeftMiddle || a == AnchorRightMiddle) stack->TopRel(0.5f)->MarginT(-height / 2);
  else stack->Top(g.top);
}

// Where a pile's cards go this frame: their offsets collapsed and fanned out, and its state.
struct NotificationPileLayout {
  const f32* collapsed;
  const f32* fanned;
  bool expanded;
  bool bottom;
};

Spring NotificationSpring(f32 epsilon) {
  Spring spring;
  spring.periodMs = f32(kNotificationEnterMs);
  spring.dampingRatio = 1;
  spring.epsilon = epsilon;
  return spring;
}

// Card i of the pile in its wrapper, or null while it is faded out.
El* NotificationPileCard(Ctx* ctx, NotificationListState* s, const NotificationGeometry& g,
                         const NotificationPile& pile, int i, const NotificationPileLayout& layout,
                         ToastMeasure* measure) {
  base::Arena* arena = CtxArena(ctx);
  const ToastEntry& item = s->toastStack.toasts[pile.items[i]];
  const int index = NotificationIndexOf(s, item.id);
  if (index < 0) return nullptr;
  const int depth = pile.items.len - 1 - i;
  const Spring spring = NotificationSpring(0.1f), fade = NotificationSpring(0.001f);
  const f32 opacity = SpringValue(ctx, NotificationSlot(item.id, kSlotOpacity),
                                  depth < kNotificationCollapsedShown || layout.expanded ? 1.0f : 0.0f, fade);
  if (opacity <= kNotificationHiddenOpacity) return nullptr;
  const f32 offset = SpringValue(ctx, NotificationSlot(item.id, kSlotOffset),
                                 layout.expanded ? layout.fanned[i] : layout.collapsed[i], spring);
  const f32 insetTarget = layout.expanded ? 0 : g.width * kNotificationShrink * f32(std::min(depth, 2));
  const f32 inset = SpringValue(ctx, NotificationSlot(item.id, kSlotInset), insetTarget, spring);
  const NotificationPhaseLook phase = NotificationPhaseOf(item, layout.bottom);
  IdScope scope(ctx, ElementIdInteger(arena, u64(u32(item.id))));  // keyed state follows the card
  El* card = NotificationCard(ctx, s, s->notifications[index], item, phase.progress, measure);
  if (!card) return nullptr;
  return Div(arena)
      ->Id(ElementIdInteger(arena, u64(u32(item.id))))
      ->Absolute()
      ->Top(offset + phase.slide)
      ->Left(inset / 2)
      ->W(g.width - inset)
      ->Opacity(std::clamp(opacity * phase.opacity, 0.0f, 1.0f))
      ->Child(card);
}

El* NotificationStack(Ctx* ctx, NotificationListState* s, const NotificationGeometry& g, const NotificationPile& pile,
                      ToastMeasure** measures) {
  base::Arena* arena = CtxArena(ctx);
  const Anchor a = pile.anchor;
  const int n = pile.items.len;
  if (s->stackFocus[a] == 0) s->stackFocus[a] = FocusHandleNew(ctx);
  s->focusWithin[a] = ctx->window && FocusHandleContainsFocused(ctx->window, s->stackFocus[a]);

  f32* heights = static_cast<f32*>(base::Alloc(arena, int(sizeof(f32)) * n * 3));
  if (!heights) return nullptr;
  NotificationPileLayout layout{heights + n, heights + 2 * n, s->hovered[a] || s->focusWithin[a],
                                NotificationAnchorAtBottom(a)};
  for (int i = 0; i < n; i++) {
    heights[i] = measures[i] && measures[i]->bounds.h > 0 ? measures[i]->bounds.h : s->itemHeight;
  }
  f32 total = 0;
  const f32 pileHeight = ToastStackGeometry(heights, n, kNotificationGap, kNotificationGap, layout.bottom, heights + n,
                                            heights + 2 * n, &total);
  const f32 height = SpringValue(ctx, NotificationSlot(a, kSlotStackHeight), layout.expanded ? total : pileHeight,
                                 NotificationSpring(0.1f));

  base::Str id = base::fmt("notification-list-%d", int(a));
  Entity<NotificationListState> list{s->self};
  El* stack = Div(arena)
                  ->Id(base::StrDup(arena, id))
                  ->Click(int(MotionId(id)))
                  ->Absolute()
                  ->TrackFocus(s->stackFocus[a])
                  ->TabStop(true)
                  ->OnHover(ListenWithArg(list, &NotificationListState::OnHover, u64(a)))
                  ->W(g.width)
                  ->H(height);
  if (ctx->window) stack->MaxH(WindowFullyVisibleBounds(ctx->window).h);
  NotificationPlaceStack(stack, g, a, height);
  for (int i = 0; i < n; i++) stack->Child(NotificationPileCard(ctx, s, g, pile, i, layout, measures[i]));
  return stack;
}

}  // namespace

NotificationList* NotificationList::New(Ctx* ctx, Entity<NotificationListState> state) {
  NotificationList* l = BuilderNew<NotificationList>(ctx);
  if (!l) return nullptr;
  l->arena = CtxArena(ctx);
  l->ctx = ctx;
  l->state = state;
  return l;
}

El* NotificationList::IntoEl() {
  App* app = CtxApp(ctx);
  NotificationListState* s = app ? EntityGet(app, state) : nullptr;
  El* root = Div(arena)->SizeFull()->Grow(1);
  if (!s) {
    BuilderDone(this);
    return root;
  }
  s->self = state.id;
  if (!s->clockRunning && NotificationNeedsClock(s)) NotificationStartAdvancing(s, ctx);
  const NotificationGeometry g = NotificationGeometryOf(s, ctx);
  NotificationForgetMeasures(s);

  base::Vec<NotificationPile> piles;
  NotificationPiles(s, g, app, &piles);
  bool onScreen[8] = {};
  for (const NotificationPile& p : piles) onScreen[p.anchor] = true;
  for (int a = 0; a < 8; a++) {
    if (onScreen[a]) continue;
    s->hovered[a] = false;
    s->focusWithin[a] = false;
  }

  // A card not laid out yet stands at the default height; the next frame places it by its own.
  if (!NotificationMeasureAll(s, piles) && ctx->window) WindowRequestAnimationFrame(ctx->window);
  for (NotificationPile& p : piles) {
    auto** measures = static_cast<ToastMeasure**>(base::Alloc(arena, int(sizeof(ToastMeasure*)) * p.items.len));
    if (measures) {
      for (int i = 0; i < p.items.len; i++) measures[i] = NotificationMeasureOf(s, s->toastStack.toasts[p.items[i]].id);
      if (El* stack = NotificationStack(ctx, s, g, p, measures)) root->Child(stack);
    }
    p.items.Free();
  }
  piles.Free();
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
