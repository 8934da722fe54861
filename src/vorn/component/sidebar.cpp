// The sidebar panel: its layout decision, width motion, panel, header and footer bands, scrolling
// content and the collapse toggle. The panel never takes a padding from its refinement or
// refiner: its bands and content carry their own, and an icon strip must stay 48 wide. The side
// is physical from step 1 on (swapped under right-to-left layout), so borders, icons and the
// wrapper's alignment all follow the edge the panel actually stands on. Collapsed to icons, the
// header and footer keep only their icons: their words would wrap a letter to a line there.

#include "vorn/component/sidebar.h"

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/motion_step.h"
#include "vorn/headless_components/motion_timing.h"
#include "vorn/headless_components/positive_scroll.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kSbFull = -2;
// A collapsing off-canvas panel is dropped once its wrapper is narrower than half a point.
constexpr f32 kSbOffcanvasGoneWidth = 0.5f;
constexpr f32 kSbWidthMotionMs = 200;

base::Arena* SbListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

bool SbRtl(const Ctx* ctx) { return LayoutIsRtl(CtxApp(ctx)); }

El* SbRow(base::Arena* a, bool rtl) { return rtl ? Div(a)->FlexRowReverse() : Div(a)->FlexRow(); }

Side SbSwap(Side s) { return s == Side::Left ? Side::Right : Side::Left; }

// The style's fields without its padding, onto the element now, so that later settings win.
void SbApplyWithoutPadding(El* el, const Style& style, u32 mask) {
  u32 fields = StyleMaskFinite(style, mask) & ~u32(StyleField::Pad);
  if (fields) ElApplyStyleFields(el, style, fields);
}

// A band's refinement and then its refiner, both in full.
void SbRefine(El* el, const Style& style, u32 mask, ElRefiner refiner) {
  u32 fields = StyleMaskFinite(style, mask);
  if (fields) ElApplyStyleFields(el, style, fields);
  if (refiner.fn) refiner.fn(refiner.user, el);
}

// The refiner may do as it likes, except pad the panel: its padding is put back afterwards.
void SbRefineKeepingPadding(El* el, ElRefiner refiner) {
  if (!refiner.fn) return;
  f32 l = el->style.padL, r = el->style.padR, t = el->style.padT, b = el->style.padB;
  u16 rel = el->style.relBits & u16(RelPadL | RelPadR | RelPadT | RelPadB);
  refiner.fn(refiner.user, el);
  el->style.padL = l;
  el->style.padR = r;
  el->style.padT = t;
  el->style.padB = b;
  el->style.relBits = u16((el->style.relBits & ~u16(RelPadL | RelPadR | RelPadT | RelPadB)) | rel);
}

El* SbPlaceholder(base::Arena* a) { return Div(a)->W(0)->H(kSbFull)->Shrink0(); }

f32 SbAnimatedWidth(Ctx* ctx, base::Str id, f32 target) {
  motion::Transition tr;
  tr.duration = kSbWidthMotionMs;
  tr.easing.kind = EasingFunction;
  tr.easing.function = &EaseInOutCubic;
  u32 key = MotionId(id, base::Str("sidebar-width"));
  return MotionValueWithStatus<float>(ctx, key, target, tr).value;
}

// An icon strip has no room for words: a band collapsed into it keeps only its icons, centred,
// and the branches that hold none are dropped. Whether anything is left is the answer.
bool SbKeepIcons(El* el, int depth) {
  if (el->kind == ElIcon) return true;
  if (el->kind != ElDiv || depth > 64) return false;
  El* kept = nullptr;
  for (El* c = el->firstChild; c;) {
    El* next = c->next;
    if (SbKeepIcons(c, depth + 1)) {
      if (kept) kept->next = c;
      else el->firstChild = c;
      kept = c;
    } else {
      c->next = nullptr;
      ElFree(c);  // a heap branch goes with it; the frame arena keeps its own
    }
    c = next;
  }
  if (kept) kept->next = nullptr;
  else el->firstChild = nullptr;
  el->lastChild = kept;
  if (kept) el->JustifyCenter();
  return kept != nullptr;
}

// The band as the panel shows it: whole, or in an icon strip its icons alone (null for none).
El* SbBandShown(El* band, bool iconOnly) {
  if (!band || !iconOnly || SbKeepIcons(band, 0)) return band;
  ElFree(band);
  return nullptr;
}

El* SbHeader(Ctx* ctx, El* header, bool iconOnly, bool rtl, f32 rem) {
  f32 pad = (iconOnly ? 0.5f : 0.75f) * rem;
  El* row = SbRow(ctx->arena, rtl)->W(kSbFull)->Gap(0.5f * rem)->PadL(pad)->PadR(pad)->PadT(pad)->PadB(0);
  return row->Child(header);
}

El* SbFooter(Ctx* ctx, El* footer, bool iconOnly, bool rtl, f32 rem) {
  f32 padX = (iconOnly ? 0.5f : 0.75f) * rem;
  El* row = SbRow(ctx->arena, rtl)->W(kSbFull)->PadL(padX)->PadR(padX);
  row->PadT(iconOnly ? 0.5f * rem : 0)->PadB(0.75f * rem);
  return row->Child(footer);
}

// Step 6: the item columns; the first gets a top and the last a bottom padding.
El* SbItemsColumn(Sidebar* s, bool iconOnly, f32 rem) {
  El* col = Div(s->ctx->arena)->FlexCol()->W(kSbFull)->Shrink0();
  if (iconOnly) {
    col->Pad(0.5f * rem);
  } else {
    col->PadL(0.75f * rem)->PadR(0.75f * rem);
  }
  int n = s->items.Size();
  for (int i = 0; i < n; i++) {
    El* cell = Div(s->ctx->arena)->FlexCol()->W(kSbFull);
    if (i == 0) cell->PadT(0.75f * rem);
    if (i == n - 1) cell->PadB(0.75f * rem);
    if (El* el = s->items[i].Render(s->ctx, SidebarChildId(s->ctx, i), iconOnly)) cell->Child(el);
    col->Child(cell);
  }
  return col;
}

// Step 7: the scroll view over the window-keyed offset, in the rubber band when its metrics exist.
El* SbScrollView(Ctx* ctx, El* items) {
  const base::Str name("sidebar-content-scroll");
  Entity<SidebarScrollState> e = KeyedEntity<SidebarScrollState>(ctx, WindowStateKey(ctx, name));
  SidebarScrollState* state = EntityGet(CtxApp(ctx), e);
  f32 offset = state ? state->offset : 0;
  Listener onScroll = state ? Listen(e, &SidebarScrollState::OnScroll) : Listener{};
  El* scroll = vorn::Scrollbar::New(ctx, name, offset, 0, onScroll, ScrollbarAxisVertical);
  if (!scroll) return items;
  scroll->W(kSbFull)->H(kSbFull)->Child(items);
  Entity<ScrollBounceMetrics> me = ElementStateEntity<ScrollBounceMetrics>(ctx, name, base::Str("ScrollBounceMetrics"));
  ScrollBounceMetrics* m = EntityGet(CtxApp(ctx), me);
  if (!m) return scroll;
  m->scroll = PositiveScroll{&m->offset, &m->viewport, &m->content, true};
  m->offset = offset;
  vorn::ScrollBounce* bounce =
      vorn::ScrollBounce::New(ctx, base::Str("sidebar-bounce"), PositiveScrollHandle(&m->scroll), scroll);
  if (!bounce) return scroll;
  bounce->Motion(ScrollBounceMotion::Default())->Measure(&m->scroll);
  if (!onScroll.Empty()) bounce->OnScroll(onScroll);
  El* wrapper = bounce->IntoEl();
  if (!wrapper) return scroll;
  return wrapper->W(kSbFull)->H(kSbFull);
}

El* SbPanel(Sidebar* s, Side side, f32 panelWidth, bool iconOnly, bool rtl) {
  const Theme& t = *ThemeNow(CtxApp(s->ctx));
  base::Arena* a = s->ctx->arena;
  f32 rem = UiRem(s->ctx);
  El* panel = Div(a)->Id(s->id)->FlexCol()->Shrink0()->W(panelWidth)->H(kSbFull)->ClipX()->ClipY();
  panel->Bg(BackgroundSolidOf(t.sidebar_background))->Fg(t.sidebar_foreground);
  if (side == Side::Left) {
    panel->BorderR(1, t.sidebar_border);
  } else {
    panel->BorderL(1, t.sidebar_border);
  }
  SbApplyWithoutPadding(panel, s->style, s->style_mask);
  SbRefineKeepingPadding(panel, s->refiner);
  if (iconOnly) panel->W(kSidebarIconWidth)->Gap(0.5f * rem);

  if (El* header = SbBandShown(s->header, iconOnly)) panel->Child(SbHeader(s->ctx, header, iconOnly, rtl, rem));
  El* content = Div(a)->FlexCol()->W(kSbFull)->Grow(1)->Shrink(1)->Basis(0)->MinH(0);
  content->Child(SbScrollView(s->ctx, SbItemsColumn(s, iconOnly, rem)));
  panel->Child(content);
  if (El* footer = SbBandShown(s->footer, iconOnly)) panel->Child(SbFooter(s->ctx, footer, iconOnly, rtl, rem));
  return panel;
}

}  // namespace

// --- Layout decision ---

SidebarLayout SidebarLayoutFor(SidebarCollapsible mode, bool collapsed, f32 width, Side side) {
  bool hasWidth = width > 0;
  SidebarLayout l;
  switch (mode) {
    case SidebarCollapsible::Icon:
      l.icon_only = collapsed;
      l.align_end = side == Side::Right;
      l.wrap = hasWidth ? 2 : 0;
      l.target_width = hasWidth ? (collapsed ? kSidebarIconWidth : width) : 0;
      break;
    case SidebarCollapsible::Offcanvas:
      l.hidden = collapsed;
      l.align_end = side == Side::Left;
      l.wrap = hasWidth ? 2 : collapsed ? 1 : 0;
      l.target_width = hasWidth && !collapsed ? width : 0;
      break;
    case SidebarCollapsible::None:
    default:
      l.align_end = side == Side::Right;
      break;
  }
  return l;
}

// --- Items ---

base::Str SidebarChildId(Ctx* ctx, int index) {
  base::Str text = base::fmt("%d", index);
  return base::StrDup(CtxArena(ctx) ? CtxArena(ctx) : base::GetTempArena(), text);
}

SidebarItem SidebarItem::New(void* data, RenderFn render) { return SidebarItem{data, render}; }

SidebarItem SidebarItem::From(SidebarMenuItem* item) {
  return SidebarItem{item, item ? &RenderSidebarMenuItem : nullptr};
}

SidebarItem SidebarItem::From(SidebarMenu* menu) { return SidebarItem{menu, menu ? &RenderSidebarMenu : nullptr}; }

SidebarItem SidebarItem::From(SidebarGroup* group) { return SidebarItem{group, group ? &RenderSidebarGroup : nullptr}; }

El* SidebarItem::Render(Ctx* ctx, base::Str id, bool iconOnly) const {
  return Empty() ? nullptr : render(data, ctx, id, iconOnly);
}

// --- Bands ---

El* SidebarBand(Ctx* ctx, base::ArenaVec<El*>& children, bool active, Listener on_click, base::Str id,
                const Style& style, u32 mask, ElRefiner refiner) {
  if (!ctx) return nullptr;
  const Theme& t = *ThemeNow(CtxApp(ctx));
  f32 rem = UiRem(ctx);
  const Background& accent = ThemeTokenByKey(t, "sidebar.accent.background");
  El* band = SbRow(ctx->arena, SbRtl(ctx))->W(kSbFull)->Pad(0.5f * rem)->Gap(0.5f * rem)->ItemsCenter();
  band->JustifyBetween()->Radius(t.radius)->HoverBg(accent)->HoverFg(t.sidebar_accent_foreground);
  SbRefine(band, style, mask, refiner);
  if (active) band->Bg(accent)->Fg(t.sidebar_accent_foreground);
  for (El* c : children) {
    if (c) band->Child(c);
  }
  band->PathId(id);
  if (!on_click.Empty()) band->OnClick(on_click);
  return band;
}

El* SidebarHeader::IntoEl() {
  return SidebarBand(ctx, children, active, on_click, base::Str("sidebar-header"), style, style_mask, refiner);
}

El* SidebarFooter::IntoEl() {
  if (!ctx) return nullptr;
  f32 rem = UiRem(ctx);
  El* inner = SbRow(ctx->arena, SbRtl(ctx))->W(kSbFull)->Gap(0.5f * rem);
  SbRefine(inner, style, style_mask, refiner);
  for (El* c : children) {
    if (c) inner->Child(c);
  }
  if (!on_click.Empty()) inner->PathId(base::Str("sidebar-footer-base"))->OnClick(on_click);
  base::ArenaVec<El*> band;
  band.Append(SbListArena(ctx->arena), inner);
  return SidebarBand(ctx, band, active, Listener{}, base::Str("sidebar-footer"), Style(), 0, ElRefiner{});
}

// --- Toggle button ---

SidebarToggleButton* SidebarToggleButton::New(Ctx* ctx) {
  SidebarToggleButton* b = BuilderNew<SidebarToggleButton>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

SidebarToggleButton* SidebarToggleButton::Collapsed(bool b) {
  collapsed = b;
  return this;
}

SidebarToggleButton* SidebarToggleButton::WithSide(Side s) {
  side = s;
  return this;
}

SidebarToggleButton* SidebarToggleButton::OnClick(Listener l) {
  on_click = l;
  return this;
}

SidebarToggleButton* SidebarToggleButton::AccessibilityLabel(base::Str text) {
  aria_label = text;
  return this;
}

El* SidebarToggleButton::IntoEl() {
  Side s = SbRtl(ctx) ? SbSwap(side) : side;
  IconName icon = s == Side::Left ? (collapsed ? IconPanelLeftOpen : IconPanelLeftClose)
                                  : (collapsed ? IconPanelRightOpen : IconPanelRightClose);
  Button* b = Button::New(ctx, base::Str("collapse"));
  El* el = nullptr;
  if (b) {
    b->Icon(icon)->Ghost()->WithSize(UiSize::Small())->OnClick(on_click);
    if (aria_label.len > 0) b->AccessibilityLabel(aria_label);
    el = b->IntoEl();
  }
  BuilderDone(this);
  return el;
}

// --- Scrolling ---

void SidebarScrollState::OnScroll(SidebarScrollState* state, Ctx* ctx, const ScrollEvent* e) {
  if (!state || !e) return;
  state->offset = e->offsetY;
  Notify(ctx);
}

// --- Sidebar ---

Sidebar* Sidebar::New(Ctx* ctx, base::Str id) {
  Sidebar* s = BuilderNew<Sidebar>(ctx);
  if (!s) return nullptr;
  s->arena = CtxArena(ctx);
  s->ctx = ctx;
  s->id = id;
  return s;
}

Sidebar* Sidebar::Collapsible(bool b) {
  collapsible = b ? SidebarCollapsible::Icon : SidebarCollapsible::None;
  return this;
}

Sidebar* Sidebar::Collapsible(SidebarCollapsible mode) {
  collapsible = mode;
  return this;
}

Sidebar* Sidebar::Collapsed(bool b) {
  collapsed = b;
  return this;
}

Sidebar* Sidebar::WithSide(Side s) {
  side = s;
  return this;
}

Sidebar* Sidebar::W(f32 w) {
  width = w;
  style.w = w;
  style_mask |= StyleField::W;
  return this;
}

Sidebar* Sidebar::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  style_mask |= mask;
  if ((mask & StyleField::W) && s.w > 0) width = s.w;
  return this;
}

Sidebar* Sidebar::Header(El* el) {
  header = el;
  return this;
}

Sidebar* Sidebar::Header(SidebarHeader* h) {
  header = h ? h->IntoEl() : nullptr;
  return this;
}

Sidebar* Sidebar::Footer(El* el) {
  footer = el;
  return this;
}

Sidebar* Sidebar::Footer(SidebarFooter* f) {
  footer = f ? f->IntoEl() : nullptr;
  return this;
}

Sidebar* Sidebar::Child(SidebarMenu* menu) {
  if (menu) items.Append(SbListArena(arena), SidebarItem::From(menu));
  return this;
}

Sidebar* Sidebar::Child(SidebarMenuItem* item) {
  if (item) items.Append(SbListArena(arena), SidebarItem::From(item));
  return this;
}

Sidebar* Sidebar::Child(SidebarGroup* group) {
  if (group) items.Append(SbListArena(arena), SidebarItem::From(group));
  return this;
}

Sidebar* Sidebar::Child(SidebarItem item) {
  if (!item.Empty()) items.Append(SbListArena(arena), item);
  return this;
}

El* Sidebar::IntoEl() {
  if (!ctx) return nullptr;
  base::Arena* a = ctx->arena;
  bool rtl = SbRtl(ctx);
  // Step 1: the width in force and the physical side.
  f32 w = (style_mask & StyleField::W) ? (style.w > 0 ? style.w : 0) : width;
  Side physical = rtl ? SbSwap(side) : side;
  SidebarLayout l = SidebarLayoutFor(collapsible, collapsed, w, physical);

  // Step 2: collapse handling.
  f32 shown = 0;
  f32 panelWidth = width;
  if (collapsible == SidebarCollapsible::Offcanvas) {
    if (!(w > 0) && collapsed) {
      El* placeholder = SbPlaceholder(a);
      BuilderDone(this);
      return placeholder;
    }
    if (l.wrap == 2) {
      shown = SbAnimatedWidth(ctx, id, l.target_width);
      if (collapsed && shown <= kSbOffcanvasGoneWidth) {
        El* placeholder = SbPlaceholder(a);
        BuilderDone(this);
        return placeholder;
      }
    }
  } else if (collapsible == SidebarCollapsible::Icon) {
    if (l.wrap == 2) shown = SbAnimatedWidth(ctx, id, l.target_width);
    if (collapsed) panelWidth = kSidebarIconWidth;
  }

  // Steps 3 to 8: the panel, built under the sidebar's id.
  El* panel = nullptr;
  {
    IdScope scope(ctx, id);
    panel = SbPanel(this, physical, panelWidth, l.icon_only, rtl);
  }

  // Step 9: the animated wrapper, the panel held against the edge it slides toward.
  El* result = panel;
  if (l.wrap == 2) {
    El* wrapper = SbRow(a, rtl)->W(shown)->H(kSbFull)->Shrink0()->ClipX();
    // The row is reversed under right-to-left layout, so its main end is the physical left there.
    bool physicalEnd = l.align_end != rtl;
    if (physicalEnd) wrapper->JustifyFlexEnd();
    else wrapper->JustifyFlexStart();
    result = wrapper->Child(panel);
  }
  BuilderDone(this);
  return result;
}

}  // namespace vorn::component
