// Steppers in the active theme: each step is an indicator (a circle with the step number or an
// icon, a plain dot when extra small) above or beside its content, joined to the next step by an
// absolutely placed connector, primary up to the selected step. Sizes come from the UiSize and
// spacing from the window's rem size.

#include "vorn/component/stepper.h"

#include <cstdio>
#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// The indicator's diameter, the step's text size and the connector's thickness, all in points and
// fixed per size; only the gaps in IntoEl follow the rem size.
struct StepMetrics {
  f32 diameter, font, thickness;
};

// Kinds 1, 2 and 4 have their own rows and any other kind takes the medium one. The 8 point circle
// of kind 1 is a bare dot, because IntoEl puts neither icon nor number in it.
StepMetrics StepMetricsOf(UiSize s) {
  switch (s.kind) {
    case 1:
      return {8, 12, 1.5f};
    case 2:
      return {18, 12, 2};
    case 4:
      return {32, 14, 3};
    default:
      return {24, 14, 2};
  }
}

// A builder without a frame arena keeps its list in the temp arena, so the pointers last only as
// long as that arena's contents.
base::Arena* StepListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

f32 StepRem(const Ctx* ctx) { return ctx && ctx->window ? UiRem(ctx) : 16; }

bool StepRtl(const Ctx* ctx) { return LayoutDirectionGlobal(ctx ? ctx->app : nullptr) == LayoutRtl; }

}  // namespace

// --- Items ---

StepperItem* StepperItem::New(Ctx* ctx) {
  StepperItem* item = BuilderNew<StepperItem>(ctx);
  if (!item) return nullptr;
  item->arena = ctx ? ctx->arena : nullptr;
  item->ctx = ctx;
  return item;
}

StepperItem* StepperItem::Icon(IconName name) {
  icon = name;
  return this;
}

// A null element is dropped here, so IntoEl can add the children without checking them.
StepperItem* StepperItem::Child(El* el) {
  if (el) children.Append(StepListArena(arena), el);
  return this;
}

StepperItem* StepperItem::Disabled(bool on) {
  disabled = on;
  return this;
}

// Reads the index, selection, axis and size that Stepper::IntoEl writes just before calling it.
// BuilderDone ends the builder's life, so the item must not be used afterwards.
El* StepperItem::IntoEl() {
  const Theme& theme = *ThemeNow(ctx ? ctx->app : nullptr);
  base::Arena* a = arena;
  bool rtl = StepRtl(ctx);
  bool vertical = axis == AxisY;
  // The selected step counts as reached: with selected 2, steps 0, 1 and 2 are primary. A negative
  // selection reaches none.
  bool reached = index <= selected;
  StepMetrics m = StepMetricsOf(size);
  f32 rem = StepRem(ctx);
  El* item = Div(a)->Id(ElementIdNamed(a, base::Str("stepper-item"), u64(index)));
  item->Role(RoleListItem)->AriaPositionInSet(index + 1)->AriaDisabled(disabled);
  if (vertical) item->FlexCol();
  else if (rtl) item->FlexRowReverse();
  else item->FlexRow();
  item->ItemsStart();
  // A step with a connector takes a share of the spare room, which gives the line its length. The
  // last one keeps its own size unless the text is centred, where every step must grow so that the
  // indicators sit in the middle of their cells.
  if (!last || textCentred) item->Grow(1)->Shrink(1);
  if (textCentred) item->JustifyCenter();
  // The hook runs after the item's own layout calls, so it can override them, and before the item
  // has any children.
  if (apply) apply(applyData, item);
  // The indicator.
  f32 d = m.diameter;
  // Without Shrink(0) narrow content could squeeze the circle into an oval.
  El* circle = Div(a)->W(d)->H(d)->Radius(d / 2)->Shrink(0)->Flex()->ItemsCenter()->JustifyCenter();
  circle->Bg(ThemeTokenByKey(theme, reached ? "primary.background" : "secondary.background"));
  if (!reached && !disabled) circle->HoverBg(ThemeTokenByKey(theme, "secondary.hover.background"));
  Rgba ink = reached ? theme.primary_foreground : theme.secondary_foreground;
  if (size.kind != 1) {
    if (icon != IconNone) {
      if (El* glyph = IconEl(a, icon, 0.6f * d)) circle->Child(glyph->Fg(ink));
    } else {
      char number[16];
      int n = std::snprintf(number, sizeof number, "%d", index + 1);
      // The digits sit in a stack buffer that ends with this block, so the text element gets an
      // arena copy. Without an arena the circle stays empty.
      char* kept = a ? static_cast<char*>(base::Alloc(a, n + 1)) : nullptr;
      if (kept) {
        std::memcpy(kept, number, size_t(n) + 1);
        circle->Child(TextEl(a, base::Str(kept, n))->Font(m.font)->LineHeight(1.0f)->Fg(ink));
      }
    }
  }
  // The step row: the indicator, then the item's content.
  El* step = Div(a)->Font(m.font);
  if (vertical) {
    if (rtl) step->FlexRowReverse();
    else step->FlexRow();
    step->Gap(0.5f * rem);
  } else {
    step->FlexCol()->Gap(0.25f * rem);
  }
  if (textCentred) step->ItemsCenter();
  else step->ItemsStart();
  step->Child(circle);
  for (int i = 0; i < children.Size(); i++) step->Child(children[i]);
  // An enabled step is on the click and focus paths with or without a listener: Tab reaches it,
  // and Enter or Space on it is its click.
  if (!disabled) step->PathId(ElementIdNamed(a, base::Str("trigger"), u64(index)));
  if (!disabled && !onClick.Empty()) {
    Listener l = onClick;
    // An unbound listener gets the step's index as its argument; one the caller has already bound
    // keeps its own. The change is made to a copy, so onClick stays as it was set.
    if (!(l.fn & kListenerArgBound)) {
      l.fn |= kListenerPassArg | kListenerArgBound;
      l.arg = u64(index);
    }
    step->OnClick(l);
  }
  item->Child(step);
  // The connector to the next step.
  if (!last) {
    // Strictly less, unlike the circles: with selected 2 the lines leaving steps 0 and 1 are
    // primary, and the one leaving step 2 has the border colour.
    Rgba colour = index < selected ? ThemeTokenByKey(theme, "primary.background").color : theme.border;
    El* bar = Div(a)->Absolute()->Bg(BackgroundSolidOf(colour));
    f32 t = m.thickness;
    if (vertical) {
      // The line starts 4 points below the circle and stops 4 above the item's end. Its side
      // offset centres it under the circle: (24 - 2) / 2 = 11 at medium size.
      bar->W(t)->Top(d + 4)->Bottom(4);
      if (rtl) bar->Right((d - t) / 2);
      else bar->Left((d - t) / 2);
    } else if (!textCentred) {
      bar->H(t)->Top(d / 2);
      if (rtl) bar->Right(d + 4)->Left(4);
      else bar->Left(d + 4)->Right(4);
    } else {
      // The bar runs from this item's centre to half a width past its edge, which is the next
      // centre when the cells are equally wide. The margins keep it off both circles: in 100 point
      // cells at medium size it spans 50 to 150, less 16 at each end, so 66 to 134.
      bar->H(t)->Top(d / 2)->MarginL(d / 2 + 4)->MarginR(d / 2 + 4);
      if (rtl) bar->LeftRel(-0.5f)->RightRel(0.5f);
      else bar->LeftRel(0.5f)->RightRel(-0.5f);
    }
    item->Child(bar);
  }
  BuilderDone(this);
  return item;
}

// --- The stepper ---

Stepper* Stepper::New(Ctx* ctx, base::Str id) {
  Stepper* s = BuilderNew<Stepper>(ctx);
  if (!s) return nullptr;
  s->arena = ctx ? ctx->arena : nullptr;
  s->ctx = ctx;
  s->id = id;
  return s;
}

Stepper* Stepper::Item(StepperItem* item) {
  if (item) items.Append(StepListArena(arena), item);
  return this;
}

// The index is not clamped: a value past the last step marks all of them reached.
Stepper* Stepper::SelectedIndex(int i) {
  selected = i;
  return this;
}

Stepper* Stepper::Layout(Axis a) {
  axis = a;
  return this;
}

Stepper* Stepper::Vertical() { return Layout(AxisY); }

Stepper* Stepper::ItemsCenter(bool on) {
  itemsCentred = on;
  return this;
}

Stepper* Stepper::TextCenter(bool on) {
  textCentred = on;
  return this;
}

Stepper* Stepper::Disabled(bool on) {
  disabled = on;
  return this;
}

Stepper* Stepper::WithSize(UiSize s) {
  size = s;
  return this;
}

Stepper* Stepper::W(f32 w) {
  width = w;
  return this;
}

Stepper* Stepper::OnClick(Listener l) {
  onClick = l;
  return this;
}

// Copies the shared settings into each item, builds the items in order, and releases the stepper's
// own builder last. With no items the root is empty.
El* Stepper::IntoEl() {
  base::Arena* a = arena;
  El* root = Div(a);
  if (width >= 0) root->W(width);
  else root->WFrac(1);
  if (axis == AxisY) root->FlexCol();
  else if (StepRtl(ctx)) root->FlexRowReverse();
  else root->FlexRow();
  if (itemsCentred) root->ItemsCenter();
  int n = items.Size();
  for (int i = 0; i < n; i++) {
    StepperItem* item = items[i];
    // These assignments overwrite whatever the item held, so position, axis, size and listener can
    // only be set through the stepper.
    item->index = i, item->selected = selected, item->axis = axis, item->last = i + 1 == n;
    item->textCentred = textCentred, item->size = size, item->onClick = onClick;
    // Disabling adds up: an item disabled on its own stays so in an enabled stepper.
    item->disabled = item->disabled || disabled;
    root->Child(item->IntoEl());
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
