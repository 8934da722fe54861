// TabBar::IntoEl: the tab list with its prefix, the clipped viewport and its scrolling strip of
// tabs, the sliding selection indicator, the overflow menu and the suffix. Lengths come from the
// tab metrics, colours from the active theme. The strip's scroll and reveal, the hovered folder
// tab and the indicator's springs outlive the frame in element-keyed and per-window state; a
// context without a window builds the same bar without them (tabs then call their listeners
// directly and the strip keeps its scroll by its element path).
//
// The outline look draws no indicator, so its selected tab keeps its "primary.background" border
// in every frame: with the border dropped once bounds were recorded, the selection would show by
// its text colour alone.

#include <cstdio>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/dropdown_menu.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/tab_bar.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/spring.h"
#include "vorn/headless_components/tab_list.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Keep the bar's per-window records and spring slots apart from each other and from other keyed
// motion: each is the bar's id hash plus one of these (the reveal spring: 31 times the hash plus
// the last).
constexpr u32 kSelectedBoundsSalt = 0x5a17c3e1u;
constexpr u32 kStripBoundsSalt = 0x2c9e04b7u;
constexpr u32 kIndicatorXSalt = 0x71d3a9f5u;
constexpr u32 kIndicatorWSalt = 0x0e6b52c9u;
constexpr u32 kRevealSalt = 0x43f8d16bu;

// The raised segment's two soft shadows; painting reads them after the frame is built.
const BoxShadow kRaisedShadows[2] = {
    BoxShadow{0, 1, 1.5f, 0, Rgba{0, 0, 0, 0x1a}},
    BoxShadow{0, 1, 1, -1, Rgba{0, 0, 0, 0x1a}},
};

struct BarBuild {
  TabBar* bar = nullptr;
  Ctx* ctx = nullptr;
  base::Arena* a = nullptr;
  App* app = nullptr;
  const Theme* t = nullptr;
  TabVariant v = TabVariant::Tab;
  UiSize size;
  bool rtl = false, trailing = false;
  int n = 0;
  f32 rem = 16, tabH = 0, innerH = 0, padX = 0, gap = 0, barPad = 0;
  f32 barR = 0, tabR = 0, innerR = 0, fontPx = 14, iconPx = 16;
  FolderTabMetrics folder{};
  u32 hash = 1;
  // The strip's keyed state (null without a window, or when a bar of the same id was already
  // built this frame: its vectors were sized for that bar's tabs).
  TabBarScrollState* state = nullptr;
  Entity<TabBarScrollState> stateE{kNoEntity};
  FolderHover* hover = nullptr;
  Entity<FolderHover> hoverE{kNoEntity};
  f32 stripOffset = 0;
  // The selection indicator: in use once the selected tab and the strip have been recorded.
  bool indicator = false;
  f32 indX = 0, indW = 0;
  Bounds* selectedRecord = nullptr;
  Bounds* stripRecord = nullptr;
  El* strip = nullptr;
};

f32 FontPx(UiSize s) {
  switch (s.kind) {
    case 0:
      return 0.875f * s.value;
    case 1:
      return 11;
    case 2:
      return 12;
    case 4:
      return 16;
    default:
      return 14;
  }
}

bool SelectedAt(const BarBuild& b, int i, const Tab& tab) {
  return b.bar->selected >= 0 ? i == b.bar->selected : tab.selected;
}

// A record the frame's hooks read, in the frame arena; none without one (a heap bar has no window).
template <class T>
T* FrameRecord(base::Arena* a) {
  void* p = a ? a->Push(sizeof(T), alignof(T), true) : nullptr;
  return p ? new (p) T() : nullptr;
}

bool HasIndicatorLook(TabVariant v) { return v != TabVariant::Folder && v != TabVariant::Outline; }

// --- Set-up ---

void ReadMetrics(BarBuild* b) {
  TabVariant v = b->v;
  UiSize s = b->size;
  f32 r = b->t->radius;
  f32 segLarge = 1.5f * r;
  f32 rLarge = v == TabVariant::Folder ? b->t->radius_lg : segLarge;
  b->tabH = TabHeight(v, s);
  b->innerH = TabInnerHeight(v, s);
  b->padX = TabPadX(v, s);
  b->gap = TabBarGap(v, s);
  b->barPad = TabBarPadX(v, s);
  b->barR = TabBarRadius(v, s, r, rLarge);
  b->tabR = TabRadius(v, s, r, rLarge);
  b->innerR = TabInnerRadius(v, s, r, rLarge);
  b->folder = FolderTabMetricsFor(s, r, b->t->radius_lg);
  b->fontPx = FontPx(s);
  b->iconPx = UiIconPx(b->ctx, s);
}

f32 PeekFor(UiSize s) {
  switch (s.kind) {
    case 1:
    case 2:
      return 24;
    case 4:
      return 40;
    default:
      return 32;
  }
}

// Step 1 of the strip: refresh the keyed state for this frame's tabs.
void RefreshState(BarBuild* b) {
  Ctx* ctx = b->ctx;
  if (!ctx || !ctx->window || !ctx->app) return;
  b->stateE = ElementStateEntity<TabBarScrollState>(ctx, b->bar->id, base::Str("vorn::component::TabBarScrollState"));
  TabBarScrollState* s = EntityGet(ctx->app, b->stateE);
  if (!s) return;
  if (TabBarStateBuiltThisFrame(s, ctx->window)) return;
  if (!s->tab_bounds.Resize(b->n) || !s->tab_clicks.Resize(b->n)) return;
  for (int i = 0; i < b->n; i++) s->tab_clicks[i] = Listener{};
  s->peek = PeekFor(b->size);
  s->rtl = b->rtl;
  b->state = s;
}

// Step 3: the reveal moves the strip; the caller hears of every change when it owns the scroll.
void StepReveal(BarBuild* b) {
  TabBar* bar = b->bar;
  f32 current = bar->track_scroll ? bar->scroll_offset : (b->state ? b->state->offset : 0);
  b->stripOffset = current;
  if (!b->state) return;
  const Spring& spring = b->t->motion.spring;
  f32 next = TabBarRevealStep(b->ctx, b->state, 31u * b->hash + kRevealSalt, current, spring);
  if (next == current) return;
  b->stripOffset = next;
  if (!bar->track_scroll) {
    b->state->offset = next;
    return;
  }
  ScrollEvent e{bar->scroll_key, 0, next};
  ListenerCall(b->ctx->app, b->ctx->window, bar->on_scroll, &e);
}

void PrepareIndicator(BarBuild* b) {
  Window* w = b->ctx ? b->ctx->window : nullptr;
  if (!w || !HasIndicatorLook(b->v)) return;
  b->selectedRecord = static_cast<Bounds*>(WindowMotionState(w, b->hash + kSelectedBoundsSalt, int(sizeof(Bounds))));
  b->stripRecord = static_cast<Bounds*>(WindowMotionState(w, b->hash + kStripBoundsSalt, int(sizeof(Bounds))));
  if (!b->selectedRecord || !b->stripRecord) return;
  int sel = -1;
  for (int i = 0; i < b->n && sel < 0; i++) {
    if (SelectedAt(*b, i, b->bar->tabs[i])) sel = i;
  }
  b->indicator = sel >= 0 && b->selectedRecord->w > 0 && b->stripRecord->w > 0;
  if (!b->indicator) return;
  const Spring& spring = b->t->motion.spring;
  b->indX = SpringValue(b->ctx, b->hash + kIndicatorXSalt, b->selectedRecord->x, spring);
  b->indW = SpringValue(b->ctx, b->hash + kIndicatorWSalt, b->selectedRecord->w, spring);
}

// --- The tab list, viewport and strip ---

El* TabList(BarBuild* b) {
  const Theme& t = *b->t;
  TabVariant v = b->v;
  El* list = Tabs::New(b->ctx, b->bar->id, 0);
  if (!list) return nullptr;
  if (b->rtl) list->FlexRowReverse();
  else list->FlexRow();
  list->ItemsCenter()->H(b->tabH + (v == TabVariant::Folder ? b->folder.lift : 0))->Radius(b->barR);
  if (b->bar->width == kSizeFull) list->WFrac(1);
  else if (b->bar->width >= 0) list->W(b->bar->width);
  // An automatic bar is as wide as its tabs, up to the space its parent offers; past that its
  // viewport shrinks and the strip scrolls.
  else list->MinW(0)->MaxWFrac(1);
  if (v == TabVariant::Tab || v == TabVariant::Folder) list->Bg(ThemeTokenByKey(t, "tab_bar.background"));
  if (v == TabVariant::Segmented) list->Bg(ThemeTokenByKey(t, "tab_bar.segmented.background"))->PadX(b->barPad);
  if (v == TabVariant::Tab || v == TabVariant::Underline) list->BorderB(1, t.border);
  return list;
}

El* Viewport(BarBuild* b) {
  El* view = Div(b->a);
  if (!view) return nullptr;
  view->Id(base::Str("tabs"))->FlexRow()->ItemsCenter()->Grow(1)->Shrink(1)->ClipX();
  // A clipped box contributes only its basis to the bar's own width: an automatic bar takes the
  // tabs' width from its viewport's content, a bar of a given width shares out what it has.
  if (b->bar->width != -1) view->Basis(0);
  view->H(b->tabH + (b->v == TabVariant::Folder ? b->folder.lift : 0));
  // The clip reaches the segmented well's rounded edge; the padding keeps the tabs inside it.
  if (b->v == TabVariant::Segmented) view->MarginL(-b->barPad)->MarginR(-b->barPad)->PadX(b->barPad);
  return view;
}

El* Strip(BarBuild* b) {
  El* strip = Div(b->a);
  if (!strip) return nullptr;
  TabBar* bar = b->bar;
  strip->Id(base::Str("tabs-inner"))->FlexRow()->ItemsCenter()->WFrac(1)->Gap(b->gap);
  strip->H(b->tabH + (b->v == TabVariant::Folder ? b->folder.lift : 0))->ScrollX(b->stripOffset)->HideScrollbar();
  if (b->v == TabVariant::Folder) strip->PadX(b->folder.overhang)->PadT(b->folder.lift);
  if (bar->track_scroll) {
    strip->ScrollId(bar->scroll_key)->OnScroll(bar->on_scroll);
  } else if (b->state) {
    strip->ScrollId(int(b->hash))->OnScroll(Listen(b->stateE, &TabBarScrollState::OnScroll));
  } else {
    strip->ScrollFromPath();
  }
  if (b->state) strip->PaintHook(&TabBarScrollState::RecordStrip, b->state);
  if (b->stripRecord) strip->BoundsOut(b->stripRecord);
  return strip;
}

// --- Colours by look and state ---

struct TabLook {
  Rgba text{};
  Rgba border{};
  f32 start = 0, end = 0, all = 0, bottom = 0;  // border widths
  const Background* bg = nullptr;
  bool raised = false;  // the inner box gets the background fill and the two shadows
};

Rgba HalfAlpha(Rgba c) { return Rgba{c.r, c.g, c.b, u8(c.a / 2)}; }

TabLook LookOf(const BarBuild& b, bool selected, bool disabled, bool viaIndicator) {
  const Theme& t = *b.t;
  TabLook k;
  // With the indicator, a selected enabled tab draws as a plain one in the selected text colour.
  bool shownSelected = selected && !(viaIndicator && !disabled);
  k.text = disabled ? t.muted_foreground : shownSelected ? t.tab_active_foreground : t.tab_foreground;
  switch (b.v) {
    case TabVariant::Tab:
      k.start = k.end = 1;
      k.border = shownSelected ? t.border : RgbaTransparent();
      if (shownSelected && !disabled) k.bg = &ThemeTokenByKey(t, "tab.active.background");
      break;
    case TabVariant::Outline:
      k.all = 1;
      k.border = selected ? t.primary_background : t.border;
      if (!disabled && selected) k.text = t.primary_background;
      break;
    case TabVariant::Pill:
      if (disabled) {
        if (selected) k.text = HalfAlpha(t.primary_foreground);
      } else {
        k.text = selected ? t.primary_foreground : t.foreground;
        if (shownSelected) k.bg = &ThemeTokenByKey(t, "primary.background");
      }
      break;
    case TabVariant::Segmented:
      if (disabled) k.bg = &ThemeTokenByKey(t, "tab_bar.background");
      k.raised = shownSelected;
      break;
    case TabVariant::Underline:
      k.bottom = 2;
      k.border = shownSelected ? (disabled ? t.border : t.primary_background) : RgbaTransparent();
      break;
    case TabVariant::Folder:
      break;
  }
  return k;
}

void ApplyLook(const BarBuild& b, El* el, El* inner, const TabLook& k, bool selected, bool disabled, bool first,
               const Tab& tab) {
  el->Fg(k.text);
  if (k.all > 0) el->Border(k.all, k.border);
  if (k.bottom > 0) el->BorderB(k.bottom, k.border);
  if (k.end > 0) el->BorderE(k.end, k.border, b.app);
  if (k.start > 0 && !(first && !tab.tab_bar_prefix)) el->BorderS(k.start, k.border, b.app);
  if (k.bg) el->Bg(*k.bg);
  if (b.v == TabVariant::Pill && disabled && selected) el->Bg(BackgroundSolidOf(HalfAlpha(b.t->primary_background)));
  if (!k.raised) return;
  inner->Bg(ThemeTokenByKey(*b.t, "background"));
  if (!disabled) inner->Shadows(kRaisedShadows, 2);
}

void ApplyHover(const BarBuild& b, El* el) {
  const Theme& t = *b.t;
  if (b.v == TabVariant::Outline || b.v == TabVariant::Pill) {
    el->HoverFg(t.secondary_foreground);
    const Background& fill =
        ThemeTokenByKey(t, b.v == TabVariant::Outline ? "secondary.hover.background" : "secondary.background");
    if (fill.color.a > 0) el->HoverBg(fill);
    return;
  }
  el->HoverFg(t.tab_active_foreground);
}

// --- One tab ---

Listener TabListener(BarBuild* b, int i, const Tab& tab) {
  if (tab.disabled) return Listener{};
  Listener l = tab.on_click;
  if (!b->bar->on_click.Empty()) {
    l = b->bar->on_click;
    if (!(l.fn & kListenerArgBound)) {
      l.fn |= kListenerPassArg;
      l.arg = u64(i);
    }
  }
  if (!b->state || l.Empty()) return l;
  b->state->tab_clicks[i] = l;
  return ListenWithArg(b->stateE, &TabBarScrollState::OnTabClick, u64(i));
}

El* Wrapped(base::Arena* a, El* child, bool keep) {
  El* w = Div(a);
  if (!w) return child;
  w->FlexRow()->ItemsCenter();
  if (keep) w->Shrink0();
  return w->Child(child);
}

El* TabContent(BarBuild* b, const Tab& tab, El* el, f32 textW) {
  El* inner = Div(b->a);
  if (!inner) return nullptr;
  if (b->rtl) inner->FlexRowReverse();
  else inner->FlexRow();
  inner->LineHeight(1.25f)->ItemsCenter()->JustifyCenter()->H(b->innerH)->Radius(b->innerR);
  if (tab.icon != IconNone) {
    inner->W(1.25f * b->innerH)->MinW(1.25f * b->innerH);
    if (El* icon = IconEl(b->a, tab.icon, b->iconPx)) inner->Child(icon);
    return inner;
  }
  if (tab.prefix) inner->PadS(4, b->app)->PadE(b->padX, b->app);
  else inner->PadX(b->padX);
  El* text = TextEl(b->a, tab.label);
  if (text) {
    text->Font(b->fontPx * 16 / b->rem);
    if (b->bar->max_width > 0) text->MaxW(textW)->Truncate();
    inner->Child(text);
  }
  for (El* child : tab.children) inner->Child(child);
  if (b->bar->max_width > 0) el->MaxW(b->bar->max_width);
  return inner;
}

El* FolderShape(BarBuild* b) {
  auto* rec = FrameRecord<FolderTabPaint>(b->a);
  El* shape = Div(b->a);
  if (!rec || !shape) return nullptr;
  rec->overhang = b->folder.overhang;
  rec->fill = b->t->tab_active_background;
  f32 r = b->folder.overhang;
  return shape->Absolute()->Top(0)->Bottom(0)->Left(-r)->Right(-r)->PaintHook(&PaintFolderTab, rec);
}

// Folder decorations: the selected tab's flared shape, the hovered tab's fill and the short rules
// between plain neighbours.
void FolderDecorations(BarBuild* b, El* el, int i, bool selected, bool disabled) {
  const Theme& t = *b->t;
  int hovered = b->hover ? b->hover->index : -1;
  if (selected) {
    if (El* shape = FolderShape(b)) el->Child(shape);
  } else if (i == hovered && !disabled) {
    El* fill = Div(b->a);
    if (fill) {
      fill->Absolute()->Top(0)->Left(0)->Right(0)->Bottom(b->folder.lift)->Radius(b->folder.overhang);
      el->Child(fill->Bg(ThemeTokenByKey(t, "secondary.background")));
    }
  }
  if (i + 1 >= b->n) return;
  int sel = b->bar->selected;
  bool nextSelected = sel >= 0 ? sel == i + 1 : b->bar->tabs[i + 1].selected;
  if (selected || nextSelected || i == hovered || i + 1 == hovered) return;
  El* rule = Div(b->a);
  if (!rule) return;
  f32 top = (b->tabH - b->folder.lift - b->folder.divider_h) / 2;
  rule->Absolute()->Top(top)->W(1)->H(b->folder.divider_h)->Bg(BackgroundSolidOf(t.border));
  if (b->rtl) rule->Left(-3);
  else rule->Right(-3);
  el->Child(rule);
}

void TabHooks(BarBuild* b, El* el, int i, bool selected) {
  Bounds* slot = b->state && i < b->state->tab_bounds.len ? &b->state->tab_bounds[i] : nullptr;
  if (selected && b->selectedRecord && b->strip) {
    auto* watch = FrameRecord<TabIndicatorWatch>(b->a);
    if (watch) {
      f32 lastX = b->indicator ? b->indX - b->stripRecord->x : -1;
      *watch = TabIndicatorWatch{lastX, b->indW, b->strip, b->ctx->window, slot, b->selectedRecord};
      // One record serves both hooks: the element keeps one hook argument.
      el->PaintHook(&RecordTabBoundWatched, watch)->LayoutHook(&TabIndicatorPrePaint, watch);
      return;
    }
  }
  if (slot) el->PaintHook(&RecordTabBound, slot);
}

El* TabEl(BarBuild* b, int i) {
  Tab& tab = b->bar->tabs[i];
  bool selected = SelectedAt(*b, i, tab);
  bool disabled = tab.disabled;
  base::Str label = tab.aria_label.len > 0 ? tab.aria_label : tab.label;
  // A heap bar (no frame arena) keeps the ids where the temp arena put them, as its lists.
  base::Str id = base::fmt("%d", i);
  if (b->a) id = base::StrDup(b->a, id);
  El* el = vorn::Tab::New(b->ctx, id, disabled, TabListener(b, i, tab), selected, label, i + 1, b->n, nullptr, nullptr);
  if (!el) return nullptr;
  if (b->rtl) el->FlexRowReverse();
  else el->FlexRow();
  el->ItemsCenter()->JustifyCenter()->Shrink0()->H(b->tabH)->Gap(0.25f * b->rem)->Radius(b->tabR);
  // The kit paints no inset shadow; its inset focus line in "ring" stands for the inset ring.
  bool keyboard = b->ctx && b->ctx->window && WindowLastInputWasKeyboard(b->ctx->window);
  el->FocusRing(keyboard);
  if (keyboard) el->FocusLineStyle(1, b->t->ring);
  if (tab.style_mask) el->Refine(tab.style, tab.style_mask);
  if (tab.refiner.fn) tab.refiner.fn(tab.refiner.user, el);
  if (b->v == TabVariant::Folder) el->PadX(b->folder.pad_x)->PadB(b->folder.lift);
  if (b->v == TabVariant::Underline) el->PadT(TabMarginTop(b->v, b->size))->PadB(TabMarginBottom(b->v, b->size));
  if (b->v == TabVariant::Folder) {
    FolderDecorations(b, el, i, selected, disabled);
    // The tab itself reports hovering: a tab stops mouse-down, so no element around it would
    // hear the pointer come and go.
    if (b->hover) el->OnHover(ListenWithArg(b->hoverE, &FolderHover::OnHover, u64(i)));
  }
  f32 textW = b->bar->max_width - 2 * b->padX;
  El* inner = TabContent(b, tab, el, textW > 0 ? textW : 0);
  ApplyLook(*b, el, inner ? inner : el, LookOf(*b, selected, disabled, b->indicator), selected, disabled, i == 0, tab);
  if (!disabled) ApplyHover(*b, el);
  bool keep = b->bar->max_width > 0;
  if (tab.prefix) el->Child(Wrapped(b->a, tab.prefix, keep));
  if (inner) el->Child(inner);
  if (tab.suffix) el->Child(Wrapped(b->a, tab.suffix, keep));
  if (tab.flex1) {
    el->Grow(1)->Shrink(1)->Basis(0);
    if (inner) inner->WFrac(1);
  }
  TabHooks(b, el, i, selected);
  return el;
}

// --- Indicator and overflow menu ---

El* Indicator(BarBuild* b) {
  El* ind = Div(b->a);
  if (!ind) return nullptr;
  const Theme& t = *b->t;
  // Absolute children stay put when the strip scrolls: the indicator is placed where its tab
  // shows, its content position less the strip's scroll.
  ind->Absolute()->Left(b->indX - b->stripRecord->x - b->stripOffset)->W(b->indW);
  f32 top = (b->tabH - b->innerH) / 2;
  switch (b->v) {
    case TabVariant::Segmented:
      ind->Shadows(kRaisedShadows, 2);
      [[fallthrough]];
    case TabVariant::Tab:
      ind->Top(top)->H(b->innerH)->Radius(b->innerR)->Bg(ThemeTokenByKey(t, "background"));
      break;
    case TabVariant::Pill:
      ind->Top(0)->H(b->tabH)->Radius(99)->Bg(ThemeTokenByKey(t, "primary.background"));
      break;
    default:
      ind->Bottom(0)->H(2)->Bg(ThemeTokenByKey(t, "primary.background"));
      break;
  }
  return ind;
}

PopupMenu* OverflowMenu(BarBuild* b) {
  PopupMenu* menu = PopupMenu::New(b->ctx, base::Str("menu"));
  if (!menu) return nullptr;
  if (PopupMenuState* s = PopupMenuOf(b->app, menu->state.id)) s->onSelect = b->state ? Listener{} : b->bar->on_click;
  menu->WithSize(UiSize::Medium())->Scrollable(true)->ExternalLinkIcon(true);
  for (int i = 0; i < b->n; i++) {
    const Tab& tab = b->bar->tabs[i];
    bool checked = i == b->bar->selected;
    if (tab.label.len > 0) {
      menu->MenuWithCheck(tab.label, checked);
    } else if (tab.icon != IconNone) {
      menu->Element(IconEl(b->a, tab.icon, b->ctx && b->ctx->window ? b->rem : 16))->Checked(checked);
    } else {
      menu->MenuWithCheck(Tr("Dock.Unnamed"), checked);
    }
    if (tab.disabled) menu->Disabled(true);
    else if (b->state) menu->OnClick(ListenWithArg(b->stateE, &TabBarScrollState::OnTabClick, u64(i)));
  }
  return menu;
}

El* MenuButton(BarBuild* b) {
  IdScope scope(b->ctx, b->bar->id);
  PopupMenu* menu = OverflowMenu(b);
  Button* trigger = Button::New(b->ctx, base::Str("more-btn"));
  if (!menu || !trigger) return nullptr;
  trigger->Ghost()->WithSize(UiSize::XSmall())->DropdownCaret(true);
  DropdownMenu* dd = DropdownMenu::New(b->ctx, base::Str("more"));
  if (!dd) return nullptr;
  return dd->AnchorRight(true)->Trigger(trigger->IntoEl())->Menu(menu)->IntoEl();
}

// --- The whole bar ---

void FillStrip(BarBuild* b) {
  El* strip = b->strip;
  // First, so the tabs' texts paint over it; placed absolutely, it takes no room in the row.
  if (b->indicator) {
    if (El* ind = Indicator(b)) strip->Child(ind);
  }
  if (b->rtl && b->trailing && b->bar->last_empty_space) {
    El* w = Div(b->a);
    if (w) strip->Child(w->Shrink0()->MlAuto()->Child(b->bar->last_empty_space));
  }
  for (int k = 0; k < b->n; k++) {
    int i = b->rtl ? b->n - 1 - k : k;
    El* el = TabEl(b, i);
    if (!el) continue;
    if (b->rtl && !b->trailing && k == 0) el->MlAuto();
    strip->Child(el);
  }
  if (!b->rtl && b->trailing && b->bar->last_empty_space) strip->Child(b->bar->last_empty_space);
}

void SetUp(BarBuild* b, TabBar* bar) {
  b->bar = bar;
  b->ctx = bar->ctx;
  b->a = bar->arena;
  b->app = CtxApp(bar->ctx);
  b->t = ThemeNow(b->app);
  b->v = bar->variant;
  b->size = bar->size;
  b->rtl = LayoutDirectionGlobal(b->app) == LayoutRtl;
  b->trailing = bar->suffix || bar->menu;
  b->n = bar->tabs.Size();
  b->rem = UiRem(bar->ctx);
  b->hash = MotionId(bar->id);
  ReadMetrics(b);
}

}  // namespace

El* TabBar::IntoEl() {
  El* list = Build();
  // A heap spacer that no tree took would outlive the bar.
  bool placed = (suffix || menu) && last_empty_space == own_spacer;
  if (!arena && own_spacer && !placed) ElFree(own_spacer);
  BuilderDone(this);  // a heap builder (no frame arena) goes once its elements are made
  return list;
}

El* TabBar::Build() {
  BarBuild b;
  SetUp(&b, this);
  RefreshState(&b);
  StepReveal(&b);
  PrepareIndicator(&b);
  if (b.v == TabVariant::Folder && ctx && ctx->window && ctx->app) {
    b.hoverE = ElementStateEntity<FolderHover>(ctx, id, base::Str("vorn::component::FolderHover"));
    b.hover = EntityGet(ctx->app, b.hoverE);
  }
  El* list = TabList(&b);
  if (!list) return nullptr;
  if (prefix) list->Child(prefix);
  El* view = Viewport(&b);
  b.strip = Strip(&b);
  if (view && b.strip) {
    FillStrip(&b);
    list->Child(view->Child(b.strip));
  }
  if (menu) {
    if (El* more = MenuButton(&b)) list->Child(more);
  }
  if (suffix) list->Child(suffix);
  if (style_mask) list->Refine(style, style_mask);
  return list;
}

}  // namespace vorn::component
