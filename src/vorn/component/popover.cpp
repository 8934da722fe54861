// The popover surface: colours and radius from the theme of the application's active mode (the
// built-in defaults without an application), and three shadow records in the element's arena.
// The first record is a spread-only outline in the faded foreground, which replaces a border so
// that the surface never changes its element's size. The styled popover builder: its keyed open
// state, the content on the surface with the arrow element, and the headless popover under it.

#include "vorn/component/popover.h"

#include "vorn/component/builder.h"
#include "vorn/component/button.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr int kPopoverShadowCount = 3;
// The outline's share of the foreground's alpha: visible on any background, never a hard line.
constexpr float kPopoverOutlineAlpha = 0.1f;
// The drop shadow's two layers: black at about a tenth of full alpha.
constexpr u8 kPopoverDropAlpha = 0x1A;
// Sizes in rem: the arrow, the default gap and the surface padding (6, 4 and 12 at 16).
constexpr float kPopoverArrowRem = 0.375f;
constexpr float kPopoverOffsetRem = 0.25f;
constexpr float kPopoverPaddingRem = 0.75f;
// A drop-down panel flips above only when it keeps this far from the window edge there.
constexpr float kDropdownFlipMargin = 8;

base::Str PopoverId(base::Str id) { return id.len > 0 ? id : base::Str("popover"); }

void PopoverArrowPlaced(void* data, ResolvedPosition, Bounds anchor) {
  auto* r = static_cast<PopoverArrowRecord*>(data);
  if (!r) return;
  r->anchorBounds = anchor;
  r->positioned = true;
}

}  // namespace

El* PopoverSurface(Ctx* ctx, El* el) {
  if (!el) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  el->Bg(ThemeTokenByKey(t, "popover.background"));
  el->Fg(t.popover_foreground);
  // Shadows belong to the frame: without an arena the element keeps none, not heap copies.
  el->Shadows(nullptr, 0);
  if (el->arena) {
    auto* shadows = static_cast<BoxShadow*>(
        el->arena->Push(u64(sizeof(BoxShadow)) * kPopoverShadowCount, alignof(BoxShadow), true));
    if (shadows) {
      shadows[0] = BoxShadow{0, 0, 0, 1, ThemeScaleAlpha(t.foreground, kPopoverOutlineAlpha), 0};
      shadows[1] = BoxShadow{0, 4, 3, -1, Rgba{0, 0, 0, kPopoverDropAlpha}, 0};
      shadows[2] = BoxShadow{0, 2, 2, -2, Rgba{0, 0, 0, kPopoverDropAlpha}, 0};
      el->style.shadows = shadows;
      el->style.shadowCount = kPopoverShadowCount;
    }
  }
  el->Radius(t.radius);
  return el;
}

// --- Styled popover ---

Entity<PopoverState> PopoverStateOf(Ctx* ctx, base::Str id) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<PopoverState>{kNoEntity};
  u32 key = MotionName(ctx, PopoverId(id));
  Entity<PopoverState> e{
      WindowKeyedEntity(ctx->window, ctx->app, key, new (std::nothrow) PopoverState(), &EntityDropT<PopoverState>)};
  // Another kind of state kept under the same key (a hover card of the same id) is not taken for
  // a popover's: the popover then keeps its state under a key of its own kind.
  if (e.id.Valid() && !EntityGet(ctx->app, e)) {
    e = ElementStateEntity<PopoverState>(ctx, PopoverId(id), base::Str("vorn::PopoverState"));
  }
  return e;
}

bool PopoverOpen(Ctx* ctx, base::Str id) {
  PopoverState* s = EntityGet(CtxApp(ctx), PopoverStateOf(ctx, id));
  return s && s->open;
}

void DropdownPlaceContent(El* el, float gap) {
  if (!el) return;
  el->AnchorBelow(gap)->Left(0)->AnchorFlip(true)->Fixed()->Deferred();
  if (ElCold* c = el->EnsureCold()) c->anchorMargin = kDropdownFlipMargin;
}

Popover* Popover::New(Ctx* ctx, base::Str id) {
  auto* p = BuilderNew<Popover>(ctx);
  if (!p) return nullptr;
  p->arena = CtxArena(ctx);
  p->ctx = ctx;
  p->id = id;
  return p;
}

Popover* Popover::Trigger(component::Button* b) {
  triggerButton = b;
  triggerEl = nullptr;
  return this;
}
Popover* Popover::Trigger(El* el) {
  triggerEl = el;
  triggerButton = nullptr;
  return this;
}
Popover* Popover::Content(El* el) {
  content = el;
  return this;
}
Popover* Popover::ContentBuilder(PopoverContentFn fn, void* user) {
  contentBuilder = fn;
  contentUser = user;
  return this;
}
Popover* Popover::Appearance(bool b) {
  appearance = b;
  return this;
}
Popover* Popover::Refine(const Style& style, u32 mask) {
  refine.Merge(style, mask);
  return this;
}
Popover* Popover::RefineWith(ElRefiner r) {
  refiner = r;
  return this;
}
Popover* Popover::Open(bool b) {
  open = b;
  controlled = true;
  return this;
}
Popover* Popover::DefaultOpen(bool b) {
  defaultOpen = b;
  return this;
}
Popover* Popover::OnClose(Listener l) {
  onClose = l;
  return this;
}
Popover* Popover::OnOpenChange(Listener l) {
  onOpenChange = l;
  return this;
}
Popover* Popover::TriggerStyle(const Style& style, u32 mask) {
  triggerRefine.Merge(style, mask);
  return this;
}
Popover* Popover::OverlayClosable(bool b) {
  overlayClosable = b;
  return this;
}
Popover* Popover::Anchor(vorn::Anchor a) {
  anchor = a;
  return this;
}
Popover* Popover::Offset(float points) {
  offset = points;
  offsetSet = true;
  return this;
}
Popover* Popover::Arrow(bool b) {
  arrow = b;
  return this;
}
Popover* Popover::Button(MouseButton b) {
  button = b;
  return this;
}

namespace {

// Step 3: the panel's content on the surface, refined, with the arrow element last.
El* PopoverContentEl(Popover* p, const Theme& t, float rem, PopoverArrowRecord* rec) {
  El* inner = p->contentBuilder ? p->contentBuilder(p->contentUser, p->ctx, p->offset) : p->content;
  El* el = Div(p->arena);
  if (!el) return nullptr;
  el->Id(base::Str("content"))->FlexCol();
  if (inner) el->Child(inner);
  if (p->appearance) PopoverSurface(p->ctx, el)->Pad(kPopoverPaddingRem * rem);
  p->refine.ApplyTo(el);
  if (p->refiner.fn) p->refiner.fn(p->refiner.user, el);
  if (!rec) return el;
  bool solid = (p->refine.mask & StyleField::Bg) && p->refine.style.bg.kind == BackgroundSolid;
  rec->fill = solid ? p->refine.style.bg.color : ThemeTokenByKey(t, "popover.background").color;
  return el->Child(Div(p->arena)->Absolute()->Inset0()->PaintHook(&PaintPopoverArrow, rec));
}

}  // namespace

El* Popover::IntoEl() {
  base::Str key = PopoverId(id);
  Entity<PopoverState> state = PopoverStateOf(ctx, key);
  PopoverState* s = EntityGet(CtxApp(ctx), state);
  if (s && !s->initialised) {
    s->initialised = true;
    s->open = defaultOpen;
  }
  if (s && controlled) {
    s->entity = state.id;
    PopoverTransition(s, ctx, open, false);
  }
  bool isOpen = s && s->open;
  El* trigger = triggerEl;
  if (triggerButton) {
    triggerButton->selected = triggerButton->selected || isOpen;
    trigger = triggerButton->IntoEl();
  }
  const Theme& t = *ThemeNow(CtxApp(ctx));
  float rem = ctx && ctx->window && ctx->window->remSize > 0 ? UiRem(ctx) : 16;
  float arrowSize = arrow ? kPopoverArrowRem * rem : 0;
  float gap = offsetSet ? offset : kPopoverOffsetRem * rem;
  PopoverArrowRecord* rec = nullptr;
  if (arrow && isOpen) {
    rec = static_cast<PopoverArrowRecord*>(BuilderAlloc(ctx, int(sizeof(PopoverArrowRecord))));
    if (rec) {
      *rec = PopoverArrowRecord{};
      rec->anchor = LogicalAnchor(anchor, CtxApp(ctx));
      rec->size = arrowSize;
      rec->radius = t.radius;
      rec->appearance = appearance;
      rec->edge = ThemeScaleAlpha(t.foreground, kPopoverOutlineAlpha);
    }
  }
  El* contentEl = isOpen ? PopoverContentEl(this, t, rem, rec) : nullptr;
  vorn::Popover* hp = vorn::Popover::New(ctx, key, state, button);
  El* result = trigger;
  if (hp) {
    hp->Anchor(anchor)->Offset(arrowSize + gap)->OverlayClosable(overlayClosable);
    if (rec) hp->OnPosition(&PopoverArrowPlaced, rec);
    hp->OnOpenChange(onOpenChange)->OnDismiss(onClose);
    result = hp->Trigger(trigger)->Content(contentEl)->IntoEl();
  }
  triggerRefine.ApplyTo(result);
  if (isOpen && result) CancelBindKeys(ctx, result, "Popover", key, Listen(state, &PopoverDismiss));
  BuilderDone(this);
  return result;
}

}  // namespace vorn::component
