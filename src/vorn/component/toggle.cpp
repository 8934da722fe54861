// Toggles and toggle groups. A segmented group joins its toggles into one bordered strip: only
// the outer corners are rounded and every toggle after the first drops its left edge, so two
// neighbours share one border line. Left and right (edges and corners) swap under right-to-left
// layout, which mirrors the strip with its rounded ends. A group that keeps its own state
// mirrors the toggles' pressed flags of the frame it built, so a click computes the new set from
// what was shown; the caller applies that set in the next frame.

#include "vorn/component/toggle.h"

#include <utility>

#include "vorn/component/icon.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/switch_toggle.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Builds the element trees for a toggle and for a row of toggles, and handles clicks on a row that
// reports as a whole. Setters only record values on the builder; IntoEl reads them and then gives
// the builder up, so setters must run before it. The group first overwrites some fields of its
// toggles and only then turns them into elements. When it has a listener and is enabled, it also
// fills a ToggleGroupState from their checked flags, which OnChildClick later edits and passes on.
struct ToggleMetrics {
  f32 height, padX, text;  // height and padding in rem, text in points
};

// IntoEl multiplies height and padding by the rem but uses the text size as it stands. With a rem
// of 16, kind 1 gives a height of 20, side padding of 2 and 12 point text; a kind other than 1, 2
// or 4 gives 32, 8 and 14.
ToggleMetrics ToggleMetricsFor(UiSize size) {
  switch (size.kind) {
    case 1:
      return ToggleMetrics{1.25f, 0.125f, 12};
    case 2:
      return ToggleMetrics{1.5f, 0.25f, 14};
    case 4:
      return ToggleMetrics{2.25f, 0.75f, 16};
    default:
      return ToggleMetrics{2, 0.5f, 14};
  }
}

// The outline variant's border on the flagged edges, left and right swapped right to left.
void OutlineEdges(El* el, const Toggle& t, const Theme& theme, bool rtl) {
  // The second toggle of a segmented strip has edgeL false. Left to right it loses its left
  // border; right to left it stands to the left of the first toggle, so the swap removes its right
  // border instead and the shared line is still drawn once.
  bool left = rtl ? t.edgeR : t.edgeL, right = rtl ? t.edgeL : t.edgeR;
  if (t.edgeT && t.edgeB && left && right) {
    el->Border(1, theme.border);
    return;
  }
  if (t.edgeT) el->BorderT(1, theme.border);
  if (t.edgeB) el->BorderB(1, theme.border);
  if (left) el->BorderL(1, theme.border);
  if (right) el->BorderR(1, theme.border);
}

}  // namespace

// --- Toggle ---

Toggle* Toggle::New(Ctx* ctx, base::Str id) {
  Toggle* t = BuilderNew<Toggle>(ctx);
  if (!t) return nullptr;
  t->arena = CtxArena(ctx);
  t->ctx = ctx;
  t->id = id;
  return t;
}

#define VORN_TOGGLE_SET(Name, Type, field) \
  Toggle* Toggle::Name(Type v) {           \
    field = v;                             \
    return this;                           \
  }
VORN_TOGGLE_SET(Label, base::Str, label)
VORN_TOGGLE_SET(Tooltip, base::Str, tooltip)
VORN_TOGGLE_SET(TooltipShowDelay, int, tooltipDelay)
VORN_TOGGLE_SET(Icon, IconName, icon)
VORN_TOGGLE_SET(Checked, bool, checked)
VORN_TOGGLE_SET(W, f32, width)
VORN_TOGGLE_SET(OnClick, Listener, onClick)
VORN_TOGGLE_SET(WithVariant, ToggleVariant, variant)
VORN_TOGGLE_SET(Disabled, bool, disabled)
VORN_TOGGLE_SET(WithSize, UiSize, size)
#undef VORN_TOGGLE_SET

Toggle* Toggle::Ghost() { return WithVariant(ToggleGhost); }
Toggle* Toggle::Outline() { return WithVariant(ToggleOutline); }

Toggle* Toggle::Child(El* el) {
  // A null element is ignored, and so is any element when the builder has no arena, since the list
  // grows in that arena.
  if (el && arena) children.Append(arena, el);
  return this;
}

// Corners run clockwise from the top left and are given for left-to-right layout. IntoEl does the
// mirroring, so a caller passes the same values for both directions.
Toggle* Toggle::BorderCorners(bool tl, bool tr, bool br, bool bl) {
  roundTL = tl, roundTR = tr, roundBR = br, roundBL = bl;
  return this;
}

// The edges matter only to the outline variant; a ghost toggle draws no border here.
Toggle* Toggle::BorderEdges(bool top, bool right, bool bottom, bool left) {
  edgeT = top, edgeR = right, edgeB = bottom, edgeL = left;
  return this;
}

// The pressed colours go to the headless toggle as a style layer, while the resting look is set
// directly on the element it returns. Null when that element could not be made.
El* Toggle::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  bool rtl = LayoutIsRtl(CtxApp(ctx));
  ToggleStyles styles;
  styles.pressed.style.bg = BackgroundSolidOf(t.accent_background);
  styles.pressed.style.fg = t.accent_foreground;
  styles.pressed.mask = StyleField::Bg | StyleField::Fg;
  El* el = vorn::Toggle::New(ctx, id, checked, disabled, onClick, &styles, nullptr, 0, true, 0);
  if (!el) {
    BuilderDone(this);
    return nullptr;
  }
  el->Fg(t.foreground);
  if (variant == ToggleOutline) {
    el->Bg(BackgroundSolidOf(t.background));
    OutlineEdges(el, *this, t, rtl);
  }
  f32 rem = UiRem(ctx);
  ToggleMetrics m = ToggleMetricsFor(size);
  el->FlexRowDir(CtxApp(ctx))->ItemsCenter()->JustifyCenter()->LineHeight(1.25f);
  el->H(m.height * rem)->MinW(m.height * rem)->PadX(m.padX * rem);
  // Right to left, a first toggle with roundTL and roundBL set ends up with its top right and
  // bottom right corners rounded, which is where the strip begins.
  bool tl = rtl ? roundTR : roundTL, tr = rtl ? roundTL : roundTR;
  bool bl = rtl ? roundBR : roundBL, br = rtl ? roundBL : roundBR;
  el->Corners(tl ? t.radius : 0, tr ? t.radius : 0, br ? t.radius : 0, bl ? t.radius : 0);
  // Only -1 means automatic; 0 is taken as a real width. Unlike the metrics above, the value is
  // not scaled by the rem.
  if (width != -1) el->W(width);
  // Hover shows the same accent colours as the pressed layer, so a checked toggle needs no hover
  // style, and a disabled one must not look clickable.
  if (!disabled && !checked) el->HoverBg(BackgroundSolidOf(t.accent_background))->HoverFg(t.accent_foreground);
  if (tooltip.len > 0) {
    // The tooltip doubles as the accessible name, which a toggle with only an icon has no label to
    // provide.
    el->Tip(tooltip)->AriaLabel(tooltip);
    // A delay of 0 is passed on; a negative one leaves the tooltip's own delay in place.
    if (tooltipDelay >= 0) el->TipShowDelay(tooltipDelay);
  }
  if (icon != IconNone)
    if (El* i = component::Icon::New(ctx, icon)->Size(rem)->IntoEl()) el->Child(i);
  if (label.len > 0)
    if (El* text = TextEl(arena, label)) el->Child(text->Font(m.text));
  for (El* c : children) el->Child(c);
  BuilderDone(this);
  return el;
}

// --- Toggle group ---

ToggleGroup* ToggleGroup::New(Ctx* ctx, base::Str id) {
  ToggleGroup* g = BuilderNew<ToggleGroup>(ctx);
  if (!g) return nullptr;
  g->arena = CtxArena(ctx);
  g->ctx = ctx;
  g->id = id;
  return g;
}

// The toggle stays a builder until the group's IntoEl, which still changes its fields and then
// builds it, so the caller must not call IntoEl on it.
ToggleGroup* ToggleGroup::Child(Toggle* t) {
  if (t && arena) toggles.Append(arena, t);
  return this;
}

ToggleGroup* ToggleGroup::Children(Toggle** list, int count) {
  for (int i = 0; list && i < count; i++) Child(list[i]);
  return this;
}

#define VORN_GROUP_SET(Name, Type, field)  \
  ToggleGroup* ToggleGroup::Name(Type v) { \
    field = v;                             \
    return this;                           \
  }
VORN_GROUP_SET(OnClick, Listener, onChange)
VORN_GROUP_SET(Segmented, bool, segmented)
VORN_GROUP_SET(Single, bool, single)
VORN_GROUP_SET(WithSize, UiSize, size)
VORN_GROUP_SET(WithVariant, ToggleVariant, variant)
VORN_GROUP_SET(Disabled, bool, disabled)
#undef VORN_GROUP_SET

ToggleGroup* ToggleGroup::Ghost() { return WithVariant(ToggleGhost); }
ToggleGroup* ToggleGroup::Outline() { return WithVariant(ToggleOutline); }

El* ToggleGroup::IntoEl() {
  Entity<ToggleGroupState> state{kNoEntity};
  int n = toggles.Size();
  // Without a listener, or when disabled, the group keeps no state and the toggles keep their own
  // onClick.
  if (!onChange.Empty() && !disabled) {
    state = ElementStateEntity<ToggleGroupState>(ctx, id, base::Str("vorn::component::ToggleGroupState"));
    if (ToggleGroupState* s = EntityGet(CtxApp(ctx), state)) {
      // Refilled on each build, so the flags follow the order and number of the current toggles
      // and a change the caller did not apply is dropped.
      s->flags.Clear();
      for (Toggle* t : toggles) s->flags.Append(t->checked ? 1 : 0);
      s->listener = onChange;
      s->single = single;
    } else {
      // Resetting the handle makes the loop below leave the toggles' own listeners alone.
      state = Entity<ToggleGroupState>{kNoEntity};
    }
  }
  El* root = vorn::ToggleGroup::New(ctx, id, 0);
  El* row = Div(arena);
  if (!root || !row) {
    BuilderDone(this);
    return root;
  }
  row->FlexRowDir(CtxApp(ctx))->ItemsCenter();
  if (!segmented) row->Gap(0.5f * UiRem(ctx));
  root->Child(row);
  for (int i = 0; i < n; i++) {
    Toggle* t = toggles[i];
    // The group can disable a toggle but not enable one that is disabled itself. Its size and
    // variant replace whatever the toggle was given.
    t->disabled = disabled || t->disabled;
    t->size = size;
    t->variant = variant;
    // A lone toggle keeps its own corners and edges. With three, the first is rounded on its left,
    // the middle one nowhere and the last on its right.
    if (segmented && n > 1) {
      bool first = i == 0, last = i == n - 1;
      t->BorderCorners(first, last, last, first);
      t->BorderEdges(true, true, true, first);
    }
    // The index bound here is the toggle's position in the flags filled above; it replaces any
    // listener the toggle had.
    if (state.id != kNoEntity) t->onClick = ListenWithArg(state, &ToggleGroupState::OnChildClick, u64(i));
    if (El* el = t->IntoEl()) row->Child(el);
  }
  BuilderDone(this);
  return root;
}

void ToggleGroupState::OnChildClick(ToggleGroupState* s, Ctx* ctx, const ClickEvent*, u64 index) {
  // The index was bound when the row was built, so it is checked against the flags as they are
  // now.
  if (!s || index >= u64(s->flags.Size())) return;
  int i = int(index);
  // Read before the single-mode loop clears the flags, or a pressed toggle could not be released.
  // With flags 0 1 0 in single mode, clicking index 1 gives 0 0 0 and clicking index 2 gives 0 0
  // 1.
  u8 was = s->flags[i];
  if (s->single)
    for (u8& f : s->flags) f = 0;
  s->flags[i] = was ? 0 : 1;
  Listener l = s->listener;
  // An argument the caller bound to the listener is kept; only a listener without one gets the
  // clicked index. The change is made on a copy, so the stored listener stays as it was.
  if (!l.PassesArg()) {
    l.fn |= kListenerPassArg;
    l.arg = index;
  }
  // The change points into the state's own flags, which the next build clears, so a listener that
  // needs them later must copy them.
  ToggleGroupChange change{s->flags.els, s->flags.Size()};
  if (ctx) ListenerCall(ctx->app, ctx->window, l, &change);
}

namespace ToggleVariants {
// A null builder comes back as null, so a chain of these calls needs no check of its own.
Toggle* WithVariant(Toggle* t, ToggleVariant v) { return t ? t->WithVariant(v) : t; }
Toggle* Ghost(Toggle* t) { return WithVariant(t, ToggleGhost); }
Toggle* Outline(Toggle* t) { return WithVariant(t, ToggleOutline); }
ToggleGroup* WithVariant(ToggleGroup* g, ToggleVariant v) { return g ? g->WithVariant(v) : g; }
ToggleGroup* Ghost(ToggleGroup* g) { return WithVariant(g, ToggleGhost); }
ToggleGroup* Outline(ToggleGroup* g) { return WithVariant(g, ToggleOutline); }
}  // namespace ToggleVariants

}  // namespace vorn::component
