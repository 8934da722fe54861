// The sidebar's content: rows with their icon, label, suffix, caret, context menu and nested
// submenu; menus of rows; labelled groups of any items. A row with children keeps its open flag
// in a window-keyed SidebarMenuState under its id path, so two rows of one id under one parent
// share it, and default_open counts only the first time the state is seen. Nesting is bounded:
// a row past kSidebarMaxDepth levels builds without its submenu, and menus and groups past as
// many levels build empty, so content that contains itself cannot recurse without end.

#include "vorn/base/fmt.h"
#include "vorn/component/button.h"
#include "vorn/component/context_menu.h"
#include "vorn/component/icon.h"
#include "vorn/component/sidebar.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

constexpr f32 kSmFull = -2;
constexpr f32 kSmRowText = 14;
constexpr f32 kSmGroupLabelText = 12;
// The group label's colour keeps 70 % of its alpha; a hovered row's fill 80 %.
constexpr f32 kSmGroupLabelAlpha = 0.7f;
constexpr f32 kSmRowHoverAlpha = 0.8f;

// Nesting depths of the builds in progress (main thread only, as every build).
int gSmRowDepth = 0;
int gSmContainerDepth = 0;

struct SmDepthGuard {
  int* depth;
  explicit SmDepthGuard(int* d) : depth(d) { ++*depth; }
  ~SmDepthGuard() { --*depth; }
  SmDepthGuard(const SmDepthGuard&) = delete;
  SmDepthGuard& operator=(const SmDepthGuard&) = delete;
};

base::Arena* SmListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

bool SmRtl(const Ctx* ctx) { return LayoutIsRtl(CtxApp(ctx)); }

El* SmRow(base::Arena* a, bool rtl) { return rtl ? Div(a)->FlexRowReverse() : Div(a)->FlexRow(); }

void SmApply(El* el, const Style& style, u32 mask) {
  u32 fields = StyleMaskFinite(style, mask);
  if (fields) ElApplyStyleFields(el, style, fields);
}

// Step 1: the row's state, with default_open taken the first time and the click flags every frame.
SidebarMenuState* SmState(SidebarMenuItem* r, base::Str id, Entity<SidebarMenuState>* out) {
  *out = KeyedEntity<SidebarMenuState>(r->ctx, WindowStateKey(r->ctx, id));
  SidebarMenuState* s = EntityGet(CtxApp(r->ctx), *out);
  if (!s) return nullptr;
  if (!s->initialised) {
    s->initialised = true;
    s->open = r->default_open;
  }
  s->click_to_open = r->click_to_open;
  s->click_to_toggle = r->click_to_toggle;
  s->on_click = r->on_click;
  return s;
}

// Steps 4 and 5: the row element with its accessibility data and colours; returns its text colour.
Rgba SmRowLook(SidebarMenuItem* r, El* row, bool hasChildren, bool open, const Theme& t, f32 rem) {
  row->PathId(base::Str("item"))->Role(RoleTreeItem)->AccessibilityId(base::Str("sidebar-item"));
  row->AriaLabel(r->aria_label.len > 0 ? r->aria_label : r->label)->AriaSelected(r->active);
  if (hasChildren && !r->icon_only) row->AriaExpanded(open);
  row->W(kSmFull)->Shrink0()->Pad(0.5f * rem)->Gap(0.5f * rem)->ItemsCenter()->Radius(t.radius)->Font(kSmRowText);
  SmApply(row, r->style, r->style_mask);
  const Background& accent = ThemeTokenByKey(t, "sidebar.accent.background");
  if (r->active) {
    row->Bg(accent)->Fg(t.sidebar_accent_foreground)->Weight(500);
  } else if (!r->disabled) {
    row->HoverBg(BackgroundOpacity(accent, kSmRowHoverAlpha))->HoverFg(t.sidebar_accent_foreground);
  }
  Rgba text = r->disabled ? t.muted_foreground : r->active ? t.sidebar_accent_foreground : t.sidebar_foreground;
  row->Fg(text);
  return text;
}

// Step 8: the label box of a row that is not icon-only.
El* SmLabelBox(SidebarMenuItem* r, Rgba text, bool rtl, f32 rem) {
  base::Arena* a = r->ctx->arena;
  El* box = Div(a)->FlexRow()->Grow(1)->Shrink(1)->Basis(0)->Gap(0.5f * rem)->JustifyBetween();
  El* inner = SmRow(a, rtl)->Grow(1)->Shrink(1)->Basis(0);
  SmApply(inner, r->label_style, r->label_style_mask);
  Rgba labelColour = (r->label_style_mask & StyleField::Fg) ? r->label_style.fg : text;
  inner->Child(TextEl(a, r->label)->Font(kSmRowText)->Fg(labelColour));
  box->Child(inner);
  if (r->suffix) box->Child(r->suffix);
  return box;
}

// Step 9: the caret, whose click toggles the submenu and never reaches the row.
El* SmCaret(SidebarMenuItem* r, Entity<SidebarMenuState> state, bool open, bool rtl) {
  IconName icon = open ? IconChevronDown : rtl ? IconChevronLeft : IconChevronRight;
  base::Str name = base::StrDup(SmListArena(r->ctx->arena), base::fmt("Toggle %s submenu", r->label));
  Button* b = Button::New(r->ctx, base::Str("caret"));
  if (!b) return nullptr;
  b->Ghost()->WithSize(UiSize::XSmall())->Icon(icon)->AccessibilityLabel(name)->AriaExpanded(open);
  b->OnClick(Listen(state, &SidebarMenuState::OnCaretClick));
  El* el = b->IntoEl();
  return el ? el->StopClick() : nullptr;
}

// Step 13: the open submenu, indented on the leading side with a rule.
El* SmSubmenu(SidebarMenuItem* r, bool rtl, const Theme& t, f32 rem) {
  base::Arena* a = r->ctx->arena;
  El* sub = Div(a)->Id(base::Str("sidebar-submenu"))->FlexCol()->Role(RoleGroup)->Gap(0.25f * rem);
  sub->PadT(0.125f * rem)->PadB(0.125f * rem);
  if (rtl) {
    sub->PadR(0.625f * rem)->BorderR(1, t.sidebar_border);
  } else {
    sub->PadL(0.625f * rem)->BorderL(1, t.sidebar_border);
  }
  int i = 0;
  for (SidebarMenuItem* child : r->children) {
    child->icon_only = r->icon_only;
    if (El* el = child->IntoEl(SidebarChildId(r->ctx, i))) sub->Child(el);
    i++;
  }
  El* wrapper = Div(a)->FlexCol()->W(kSmFull);
  if (rtl) {
    wrapper->PadR(0.875f * rem);
  } else {
    wrapper->PadL(0.875f * rem);
  }
  return wrapper->Child(sub);
}

}  // namespace

// --- Menu state ---

void SidebarMenuState::OnItemClick(SidebarMenuState* state, Ctx* ctx, const ClickEvent* e) {
  if (!state) return;
  if (state->click_to_open) {
    state->open = true;
  } else if (state->click_to_toggle) {
    state->open = !state->open;
  }
  Notify(ctx);
  if (ctx && !state->on_click.Empty()) ListenerCall(ctx->app, ctx->window, state->on_click, e);
}

void SidebarMenuState::OnCaretClick(SidebarMenuState* state, Ctx* ctx, const ClickEvent*) {
  if (!state) return;
  state->open = !state->open;
  Notify(ctx);
}

// --- Row ---

SidebarMenuItem* SidebarMenuItem::New(Ctx* ctx, base::Str label) {
  SidebarMenuItem* r = BuilderNew<SidebarMenuItem>(ctx);
  if (!r) return nullptr;
  r->arena = CtxArena(ctx);
  r->ctx = ctx;
  r->label = label;
  return r;
}

SidebarMenuItem* SidebarMenuItem::ClickToOpen(bool b) {
  click_to_open = b;
  return this;
}

SidebarMenuItem* SidebarMenuItem::ClickToToggle(bool b) {
  click_to_toggle = b;
  return this;
}

SidebarMenuItem* SidebarMenuItem::DefaultOpen(bool b) {
  default_open = b;
  return this;
}

SidebarMenuItem* SidebarMenuItem::Active(bool b) {
  active = b;
  return this;
}

SidebarMenuItem* SidebarMenuItem::Disabled(bool b) {
  disabled = b;
  return this;
}

SidebarMenuItem* SidebarMenuItem::OnClick(Listener l) {
  on_click = l;
  return this;
}

SidebarMenuItem* SidebarMenuItem::Icon(IconName name) {
  icon = name;
  return this;
}

SidebarMenuItem* SidebarMenuItem::AccessibilityLabel(base::Str text) {
  aria_label = text;
  return this;
}

SidebarMenuItem* SidebarMenuItem::Suffix(El* el) {
  suffix = el;
  return this;
}

SidebarMenuItem* SidebarMenuItem::ContextMenu(PopupMenu* menu) {
  context_menu = menu;
  return this;
}

SidebarMenuItem* SidebarMenuItem::Child(SidebarMenuItem* item) {
  if (item) children.Append(SmListArena(arena), item);
  return this;
}

SidebarMenuItem* SidebarMenuItem::Refine(const Style& s, u32 mask) {
  StyleApplyFields(&style, s, mask);
  style_mask |= mask;
  return this;
}

SidebarMenuItem* SidebarMenuItem::LabelStyle(const Style& s, u32 mask) {
  StyleApplyFields(&label_style, s, mask);
  label_style_mask |= mask;
  return this;
}

El* SidebarMenuItem::IntoEl(base::Str id) {
  if (!ctx) return nullptr;
  SmDepthGuard depth(&gSmRowDepth);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = ctx->arena;
  f32 rem = UiRem(ctx);
  bool rtl = SmRtl(ctx);
  bool hasChildren = children.Size() > 0;
  Entity<SidebarMenuState> stateEntity{kNoEntity};
  SidebarMenuState* state = hasChildren ? SmState(this, id, &stateEntity) : nullptr;
  bool open = state && state->open && !icon_only;

  IdScope scope(ctx, id);
  El* root = Div(a)->Id(id)->FlexCol()->W(kSmFull);
  El* row = SmRow(a, rtl);
  Rgba text = SmRowLook(this, row, hasChildren, open, t, rem);
  if (icon != IconNone) row->Child(component::Icon::New(ctx, icon)->Color(text)->IntoEl());
  if (icon_only) {
    row->JustifyCenter();
    if (icon != IconNone) row->Tip(label);
  } else {
    row->H(1.75f * rem)->Child(SmLabelBox(this, text, rtl, rem));
    if (hasChildren) row->Child(SmCaret(this, stateEntity, open, rtl));
  }
  if (!disabled) {
    if (hasChildren) {
      row->OnClick(Listen(stateEntity, &SidebarMenuState::OnItemClick));
    } else if (!on_click.Empty()) {
      row->OnClick(on_click);
    }
  }
  El* placed = row;
  if (context_menu) {
    component::ContextMenu* cm = component::ContextMenu::New(ctx, base::Str("ctx"));
    placed = cm ? cm->Child(row)->Menu(context_menu)->IntoEl() : nullptr;
  }
  if (placed) root->Child(placed);
  if (open && gSmRowDepth < kSidebarMaxDepth) root->Child(SmSubmenu(this, rtl, t, rem));
  return root;
}

// --- Menu ---

SidebarMenu* SidebarMenu::Child(SidebarMenuItem* item) {
  if (item) items.Append(SmListArena(arena), item);
  return this;
}

El* SidebarMenu::IntoEl(base::Str id) {
  if (!ctx) return nullptr;
  SmDepthGuard depth(&gSmContainerDepth);
  IdScope scope(ctx, id);
  El* menu = Div(ctx->arena)->Id(id)->Role(RoleTree)->FlexCol()->W(kSmFull)->Gap(0.5f * UiRem(ctx));
  SmApply(menu, style, style_mask);
  if (refiner.fn) refiner.fn(refiner.user, menu);
  if (gSmContainerDepth > kSidebarMaxDepth) return menu;
  int i = 0;
  for (SidebarMenuItem* item : items) {
    item->icon_only = icon_only;
    if (El* el = item->IntoEl(SidebarChildId(ctx, i))) menu->Child(el);
    i++;
  }
  return menu;
}

// --- Group ---

SidebarGroup* SidebarGroup::New(Ctx* ctx, base::Str label) {
  SidebarGroup* g = BuilderNew<SidebarGroup>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->label = label;
  return g;
}

SidebarGroup* SidebarGroup::Child(SidebarMenu* menu) {
  if (menu) items.Append(SmListArena(arena), SidebarItem::From(menu));
  return this;
}

SidebarGroup* SidebarGroup::Child(SidebarMenuItem* item) {
  if (item) items.Append(SmListArena(arena), SidebarItem::From(item));
  return this;
}

SidebarGroup* SidebarGroup::Child(SidebarItem item) {
  if (!item.Empty()) items.Append(SmListArena(arena), item);
  return this;
}

SidebarGroup* SidebarGroup::Suffix(El* el) {
  suffix = el;
  return this;
}

El* SidebarGroup::IntoEl(base::Str id) {
  if (!ctx) return nullptr;
  SmDepthGuard depth(&gSmContainerDepth);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = ctx->arena;
  f32 rem = UiRem(ctx);
  IdScope scope(ctx, id);
  El* group = Div(a)->Id(id)->FlexCol()->W(kSmFull);
  if (!icon_only && (label.len > 0 || suffix)) {
    El* header = SmRow(a, SmRtl(ctx))->Shrink0()->H(2 * rem)->PadL(0.5f * rem)->PadR(0.5f * rem);
    header->ItemsCenter()->Radius(t.radius);
    El* text = TextEl(a, label)->Font(kSmGroupLabelText)->Fg(RgbaOpacity(t.sidebar_foreground, kSmGroupLabelAlpha));
    text->Truncate();
    if (suffix) {
      header->Gap(0.5f * rem)->JustifyBetween();
      text->Grow(1)->Shrink(1)->Basis(0)->MinW(0);
      header->Child(text)->Child(Div(a)->FlexRow()->Shrink0()->ItemsCenter()->Child(suffix));
    } else {
      header->Child(text);
    }
    group->Child(header);
  }
  El* list = Div(a)->FlexCol()->W(kSmFull)->Gap(0.5f * rem);
  if (gSmContainerDepth <= kSidebarMaxDepth) {
    int i = 0;
    for (const SidebarItem& item : items) {
      if (El* el = item.Render(ctx, SidebarChildId(ctx, i), icon_only)) list->Child(el);
      i++;
    }
  }
  return group->Child(list);
}

// --- Adapters ---

El* RenderSidebarMenuItem(void* data, Ctx* ctx, base::Str id, bool iconOnly) {
  auto* r = static_cast<SidebarMenuItem*>(data);
  if (!r) return nullptr;
  r->icon_only = iconOnly;
  if (ctx) r->ctx = ctx;
  return r->IntoEl(id);
}

El* RenderSidebarMenu(void* data, Ctx* ctx, base::Str id, bool iconOnly) {
  auto* m = static_cast<SidebarMenu*>(data);
  if (!m) return nullptr;
  m->icon_only = iconOnly;
  if (ctx) m->ctx = ctx;
  return m->IntoEl(id);
}

El* RenderSidebarGroup(void* data, Ctx* ctx, base::Str id, bool iconOnly) {
  auto* g = static_cast<SidebarGroup*>(data);
  if (!g) return nullptr;
  g->icon_only = iconOnly;
  if (ctx) g->ctx = ctx;
  return g->IntoEl(id);
}

}  // namespace vorn::component
