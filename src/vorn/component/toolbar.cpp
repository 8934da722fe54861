// Styled toolbars: the kit's toolbar container laid out as a row (reversed right to left) with
// the minimum height, padding, gap and font of the size, its items built for that size; groups
// over the kit's toolbar group with an optional gap of their own.

#include "vorn/component/toolbar.h"

#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/toolbar.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"

namespace vorn::component {

namespace {

// Turns a list of items into a toolbar or a labelled group by feeding them to the kit's container
// of the same name. Items are only collected at first; IntoEl builds them with the size set by
// then, so WithSize may come before or after the items. It styles the kit's element, adds the
// items in order, lets the kit finish and then gives the builder up. The item list falls back to
// the temporary arena when there is no frame arena.
base::Arena* BarListArena(base::Arena* a) { return a ? a : base::GetTempArena(); }

UiSize BarSize(UiSize s) { return s.kind == 4 ? UiSize::Medium() : s; }

}  // namespace

// A build function takes precedence over el. With a rem of 16 its box is 20 high for kind 1, 32
// for kind 3, 44 for kind 4 and 24 otherwise. A ready element is returned without a box, whatever
// its height.
El* ToolbarItem::IntoEl(Ctx* ctx, UiSize size) const {
  if (!build) return el;
  base::Arena* a = ctx ? ctx->arena : nullptr;
  f32 r = UiRem(ctx);
  f32 h = size.kind == 1 ? 1.25f * r : size.kind == 3 ? 2 * r : size.kind == 4 ? 2.75f * r : 1.5f * r;
  El* box = Div(a)->Flex()->ItemsCenter()->H(h);
  if (El* made = build(context, size)) box->Child(made);
  return box;
}

Toolbar* Toolbar::New(Ctx* ctx, base::Str id) {
  Toolbar* t = BuilderNew<Toolbar>(ctx);
  if (!t) return nullptr;
  t->arena = ctx ? ctx->arena : nullptr;
  t->ctx = ctx;
  t->id = id;
  return t;
}

Toolbar* Toolbar::Disabled(bool on) {
  disabled = on;
  return this;
}

Toolbar* Toolbar::Item(ToolbarItem item) {
  items.Append(BarListArena(arena), item);
  return this;
}

Toolbar* Toolbar::Content(El* el) {
  // A null element is dropped here, while Item stores whatever it is given.
  if (el) Item(ToolbarItem{nullptr, nullptr, el});
  return this;
}

Toolbar* Toolbar::Contents(El* const* els, int count) {
  for (int i = 0; els && i < count; i++) Content(els[i]);
  return this;
}

Toolbar* Toolbar::WithSize(UiSize s) {
  size = BarSize(s);
  return this;
}

El* Toolbar::IntoEl() {
  vorn::Toolbar* kit = vorn::Toolbar::New(ctx, id);
  if (!kit || !kit->el) {
    BuilderDone(this);
    return nullptr;
  }
  kit->Disabled(disabled);
  f32 rem = UiRem(ctx);
  f32 minH = 3 * rem, pad = 0.5f * rem, gap = 0.5f * rem, font = 14;
  // The minimum height is the item box plus padding on both sides: 1.25 + 2 * 0.25 = 1.75 rem for
  // kind 1, 1.5 + 0.5 = 2 for kind 2 and 2 + 2 * 0.5 = 3 otherwise. Changing one of these means
  // changing the heights in ToolbarItem::IntoEl too.
  if (size.kind == 1) minH = 1.75f * rem, pad = gap = 0.25f * rem, font = 12;
  else if (size.kind == 2) minH = 2 * rem, pad = gap = 0.25f * rem;
  El* row = kit->el;
  if (LayoutDirectionGlobal(ctx ? ctx->app : nullptr) == LayoutRtl) row->FlexRowReverse();
  else row->FlexRow();
  // A minimum rather than a fixed height, so a taller element makes the bar grow.
  row->ItemsCenter()->Shrink(0)->MinH(minH)->Pad(pad)->Gap(gap)->Font(font);
  for (int i = 0; i < items.Size(); i++) kit->Child(items[i].IntoEl(ctx, size));
  El* out = kit->IntoEl();
  BuilderDone(this);
  return out;
}

ToolbarGroup* ToolbarGroup::New(Ctx* ctx, base::Str id) {
  ToolbarGroup* g = BuilderNew<ToolbarGroup>(ctx);
  if (!g) return nullptr;
  g->arena = ctx ? ctx->arena : nullptr;
  g->ctx = ctx;
  g->id = id;
  return g;
}

ToolbarGroup* ToolbarGroup::Label(base::Str text) {
  label = text;
  return this;
}

ToolbarGroup* ToolbarGroup::Gap(f32 points) {
  gap = points;
  return this;
}

ToolbarGroup* ToolbarGroup::Content(El* el) {
  if (el) items.Append(BarListArena(arena), ToolbarItem{nullptr, nullptr, el});
  return this;
}

ToolbarGroup* ToolbarGroup::WithSize(UiSize s) {
  size = BarSize(s);
  return this;
}

El* ToolbarGroup::IntoEl() {
  vorn::ToolbarGroup* kit = vorn::ToolbarGroup::New(ctx, id);
  if (!kit || !kit->el) {
    BuilderDone(this);
    return nullptr;
  }
  if (label.len > 0) kit->Label(label);
  // The gap is in points and not scaled by the rem, unlike the toolbar's. At 0 the kit's layout is
  // left untouched.
  if (gap > 0) kit->el->Flex()->Gap(gap);
  for (int i = 0; i < items.Size(); i++) kit->Child(items[i].IntoEl(ctx, size));
  El* out = kit->IntoEl();
  out->Role(RoleGroup);
  if (label.len > 0) out->AriaLabel(label);
  BuilderDone(this);
  return out;
}

}  // namespace vorn::component
