// Accordions in the active theme. An item's content is in the tree while it is open or its
// reveal spring has not yet come to rest at 0 (and always under reduced motion, where the reveal
// stays at 0 instead of animating), so a settled closed item costs nothing. The spring and the
// reveal's measured height live under the item's id path (accordion id, then index), so they
// follow the item from frame to frame and two accordions never share them.

#include "vorn/component/accordion.h"

#include <cstdio>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/base_widgets.h"
#include "vorn/headless_components/dock_area.h"
#include "vorn/headless_components/motion_appear.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

base::Arena* AccordionListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

bool AccordionRtl(const Ctx* ctx) { return LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl; }

// Vertical and horizontal padding of a title row by size, in rem.
struct AccordionPads {
  f32 v, h;
};

AccordionPads AccordionPadsOf(UiSize s, f32 rem) {
  switch (s.kind) {
    case 1:
      return {0.25f * rem, 0.375f * rem};
    case 2:
      return {0.375f * rem, 0.5f * rem};
    case 4:
      return {0.75f * rem, rem};
    default:
      return {0.5f * rem, 0.75f * rem};
  }
}

f32 AccordionFontOf(UiSize s) { return s.kind == 1 ? 12 : s.kind == 4 ? 16 : 14; }

void AccordionOverride(El* el, const AccordionStyle& s) {
  if (s.paddingTop >= 0) el->PadT(s.paddingTop);
  if (s.paddingBottom >= 0) el->PadB(s.paddingBottom);
  if (s.paddingLeft >= 0) el->PadL(s.paddingLeft);
  if (s.paddingRight >= 0) el->PadR(s.paddingRight);
  if (s.color.a != 0) el->Fg(s.color);
}

El* AccordionRow(base::Arena* a, bool rtl) {
  El* row = Div(a);
  return rtl ? row->FlexRowReverse() : row->FlexRow();
}

}  // namespace

// --- Item ---

AccordionItem* AccordionItem::New(Ctx* ctx) {
  AccordionItem* item = BuilderNew<AccordionItem>(ctx);
  if (!item) return nullptr;
  item->arena = CtxArena(ctx);
  item->ctx = ctx;
  return item;
}

AccordionItem* AccordionItem::Title(El* el) {
  title = el;
  return this;
}

AccordionItem* AccordionItem::Title(base::Str text) { return Title(TextEl(arena, text)); }

AccordionItem* AccordionItem::Icon(IconName name) {
  icon = name;
  return this;
}

AccordionItem* AccordionItem::Open(bool on) {
  open = on;
  return this;
}

AccordionItem* AccordionItem::Disabled(bool on) {
  disabled = on;
  return this;
}

AccordionItem* AccordionItem::Child(El* el) {
  if (el) children.Append(AccordionListArena(arena), el);
  return this;
}

AccordionItem* AccordionItem::Child(base::Str text) {
  El* el = TextEl(arena, text);
  return Child(el ? el->Wrap() : nullptr);
}

AccordionItem* AccordionItem::WithSize(UiSize s) {
  size = s;
  return this;
}

AccordionItem* AccordionItem::TitleStyle(const AccordionStyle& s) {
  titleStyle = s;
  return this;
}

AccordionItem* AccordionItem::ContentStyle(const AccordionStyle& s) {
  contentStyle = s;
  return this;
}

AccordionItem* AccordionItem::Apply(ElRefiner hook) {
  apply = hook;
  return this;
}

El* AccordionItem::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = arena;
  char indexText[24];
  int n = std::snprintf(indexText, sizeof indexText, "%d", index);
  IdScope scope(ctx, base::Str(indexText, n > 0 ? n : 0));
  f32 rem = UiRem(ctx);
  bool rtl = AccordionRtl(ctx);
  AccordionPads pad = AccordionPadsOf(size, rem);

  // The trigger: the title row spread against the chevron.
  base::Str triggerId = ElementIdNamed(a, base::Str("trigger"), u64(index > 0 ? index : 0));
  El* trigger = vorn::AccordionTrigger::New(ctx, triggerId, open, disabled, onToggle);
  if (rtl) trigger->FlexRowReverse();
  else trigger->FlexRow();
  trigger->ItemsCenter()->JustifyBetween()->Gap(0.75f * rem)->PadY(pad.v)->PadX(pad.h)->WFrac(1)->Medium();
  if (open) trigger->Fg(t.foreground);
  AccordionOverride(trigger, titleStyle);
  El* titleRow = AccordionRow(a, rtl)->ItemsCenter()->Gap((size.kind == 1 || size.kind == 2 ? 0.25f : 0.5f) * rem);
  titleRow->Flex1()->MinW(0);
  if (icon != IconNone) titleRow->Child(IconEl(a, icon, UiIconPx(ctx, size)));
  if (title) titleRow->Child(title);
  trigger->Child(titleRow);
  if (!disabled) {
    El* chevron = IconEl(a, IconChevronDown, 0.75f * rem);
    if (chevron) trigger->Child(chevron->Shrink0()->Fg(t.muted_foreground)->Rotate(open ? 0.5f : 0));
  }
  vorn::AccordionItem kit = vorn::AccordionItem::New(ctx);
  kit.Open(open).Header(vorn::AccordionHeader::New(ctx, trigger, base::Str(), 0));

  // The content panel behind its reveal.
  El* panel = Div(a)->FlexCol()->PadX(pad.h)->PadT(0)->PadB(pad.v);
  AccordionOverride(panel, contentStyle);
  for (El* c : children) panel->Child(c);
  f32 reveal = SpringValue(ctx, MotionName(ctx, base::Str("accordion")), open ? 1.0f : 0.0f, t.motion.spring);
  if (open || reveal != 0 || MotionReduced(CtxApp(ctx))) {
    kit.KeepMounted(true).Panel(MotionReveal::New(ctx, base::Str("content"), reveal, panel));
  }

  El* item = kit.IntoEl();
  item->Font(AccordionFontOf(size));
  if (!last) item->BorderB(1, t.border);
  if (apply.fn) apply.fn(apply.user, item);
  BuilderDone(this);
  return item;
}

// --- Accordion ---

Accordion* Accordion::New(Ctx* ctx, base::Str id) {
  Accordion* acc = BuilderNew<Accordion>(ctx);
  if (!acc) return nullptr;
  acc->arena = CtxArena(ctx);
  acc->ctx = ctx;
  acc->id = id;
  return acc;
}

Accordion* Accordion::Multiple(bool on) {
  multiple = on;
  return this;
}

Accordion* Accordion::Bordered(bool on) {
  bordered = on;
  return this;
}

Accordion* Accordion::Disabled(bool on) {
  disabled = on;
  return this;
}

Accordion* Accordion::WithSize(UiSize s) {
  size = s;
  return this;
}

Accordion* Accordion::Item(AccordionItem* item) {
  if (item) items.Append(AccordionListArena(arena), item);
  return this;
}

Accordion* Accordion::OnToggle(Listener l) {
  onToggle = l;
  return this;
}

El* Accordion::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  El* root = vorn::Accordion::New(ctx, id)->FlexCol()->WFrac(1)->Bg(ThemeTokenByKey(t, "background"));
  if (bordered) root->Border(1, t.border)->Radius(t.radius_lg)->ClipY();
  IdScope scope(ctx, id);
  int n = items.Size();
  for (int i = 0; i < n; i++) {
    AccordionItem* item = items[i];
    item->index = i, item->last = i + 1 == n, item->size = size;
    item->disabled = item->disabled || disabled;
    // The accordion's listener learns which item was clicked, unless its maker bound an
    // argument of its own (which component code never replaces).
    Listener l = onToggle;
    if (!l.Empty() && !(l.fn & kListenerArgBound)) {
      l.fn |= kListenerPassArg | kListenerArgBound;
      l.arg = u64(i);
    }
    item->onToggle = l.Empty() ? Listener{} : l;
    root->Child(item->IntoEl());
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
