// The themed radio and radio group. A radio's label never wraps (a choice reads as one line);
// a horizontal group wraps whole radios onto further rows instead, from the right in a
// right-to-left layout. The group binds each radio's click to its change listener with the
// radio's index as a bound argument, so one listener serves every radio.

#include "vorn/component/radio.h"

#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/radio.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// --- Radio ---

Radio* Radio::New(Ctx* ctx, base::Str id) {
  Radio* r = BuilderNew<Radio>(ctx);
  if (!r) return nullptr;
  r->arena = CtxArena(ctx);
  r->ctx = ctx;
  r->id = id;
  return r;
}

Radio* Radio::OnClick(Listener l) {
  onClick = l;
  return this;
}

Radio* Radio::Child(El* el) {
  // Without an arena the child is dropped.
  if (el && arena) children.Append(arena, el);
  return this;
}

El* Radio::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // A checked radio takes one colour for border and fill, so it reads as a solid disc. Dimming
  // comes after this choice, so a disabled radio still shows whether it is checked.
  Rgba border = checked ? t.primary_background : t.input_border;
  Rgba fill = checked ? t.primary_background : t.input_background;
  if (disabled) {
    border = RgbaOpacity(border, 0.5f);
    fill = RgbaOpacity(fill, 0.5f);
  }
  f32 boxSize = ChoiceBoxSize(ctx, size);
  El* circle = Div(arena);
  El* control = vorn::Radio::New(ctx, id, checked, disabled, onClick, nullptr, nullptr, 0, true, 0);
  // If only the circle failed, the bare control is returned, without mark or label; the builder is
  // finished on this path too.
  if (!circle || !control) {
    BuilderDone(this);
    return control;
  }
  // The oversized radius makes the box round, while a theme radius of 0 keeps it square.
  circle->W(boxSize)->H(boxSize)->Radius(t.radius > 0 ? 10000 : 0)->Border(1, border)->Bg(BackgroundSolidOf(fill));
  circle->Flex()->ItemsCenter()->JustifyCenter()->Shrink0();
  if (El* mark = ChoiceMark(ctx, id, checked ? IconCheck : IconNone, disabled, boxSize - 0.3125f * UiRem(ctx)))
    circle->Child(mark);
  ChoiceRow(ctx, control, *this);
  // The hook runs before the circle and label column are attached, so it cannot reach them through
  // the control.
  if (decorate) decorate(control, decorateUser);
  control->Child(circle);
  if (label.len > 0 || description.len > 0 || children.Size() > 0) {
    if (El* column = ChoiceLabelColumn(ctx, circle, boxSize, label, description, size, disabled, false)) {
      for (El* c : children) column->Child(c);
      control->Child(column);
    }
  }
  // Comes last because it may free the builder; no member is read after it.
  BuilderDone(this);
  return control;
}

// --- Radio group ---

RadioGroup* RadioGroup::New(Ctx* ctx, base::Str id) {
  RadioGroup* g = BuilderNew<RadioGroup>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->id = id;
  return g;
}

RadioGroup* RadioGroup::Horizontal(Ctx* ctx, base::Str id) {
  RadioGroup* g = New(ctx, id);
  if (g) g->horizontal = true;
  return g;
}

RadioGroup* RadioGroup::Child(Radio* r) {
  if (r && arena) radios.Append(arena, r);
  return this;
}

RadioGroup* RadioGroup::Child(base::Str label) {
  if (Radio* r = Radio::New(ctx, label)) Child(r->Label(label));
  return this;
}

RadioGroup* RadioGroup::Selected(int index) {
  // Not range-checked: an index that matches no radio leaves them all unchecked.
  selected = index;
  return this;
}
RadioGroup* RadioGroup::Disabled(bool on) {
  disabled = on;
  return this;
}
RadioGroup* RadioGroup::WithSize(UiSize s) {
  size = s;
  sizeSet = true;
  return this;
}
RadioGroup* RadioGroup::OnChange(Listener l) {
  onChange = l;
  return this;
}

El* RadioGroup::IntoEl() {
  El* root = vorn::RadioGroup::New(ctx, id, horizontal ? 0 : 1);
  El* inner = Div(arena);
  if (!root || !inner) {
    BuilderDone(this);
    return root;
  }
  inner->Gap(0.75f * UiRem(ctx));
  // The full width gives the row an edge to wrap against.
  if (horizontal) inner->FlexRowDir(CtxApp(ctx))->FlexWrap()->WFrac(1);
  else inner->FlexCol();
  int n = radios.Size();
  for (int i = 0; i < n; i++) {
    Radio* r = radios[i];
    // The group's selection overrides the radio's own checked flag, whereas disabling only adds: a
    // radio disabled by itself stays so in an enabled group.
    r->checked = i == selected;
    r->disabled = disabled || r->disabled;
    if (sizeSet) r->size = size;
    if (!onChange.Empty()) {
      // Replaces the radio's own click listener and any argument bound to the group's; the third
      // radio sends 2. With no change listener, each radio keeps its own.
      r->onClick = onChange;
      r->onClick.fn |= kListenerPassArg | kListenerArgBound;
      r->onClick.arg = u64(i);
    }
    // Must follow the writes above, since it builds from those fields and finishes the radio.
    // Positions count from 1: index 0 of three is 1 of 3.
    if (El* el = r->IntoEl()) inner->Child(el->AriaPositionInSet(i + 1)->AriaSizeOfSet(n));
  }
  root->Child(inner);
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
