// Ratings in the active theme. The state is the runtime's element state entity of the rating's
// id, so a rating and another component that share an id keep apart. A click counts from what the
// rating shows: a lit star sets the rating to the star before it (star 1 clears it, the top lit
// star takes one away), an unlit star sets the rating to that star.

#include "vorn/component/rating.h"

#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/dialog.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// A row longer than this fits no window; a larger maximum from a script is drawn this far.
constexpr int kRatingMostStars = 100;

Entity<RatingState> RatingStateOf(Ctx* ctx, base::Str id) {
  return ElementStateEntity<RatingState>(ctx, id, base::Str("vorn::component::RatingState"));
}

}  // namespace

// --- State ---

void RatingState::OnStarHover(RatingState* s, Ctx* ctx, const HoverEvent* e, u64 star) {
  if (!s || !e) return;
  int i = int(star);
  // A star left after its neighbour was entered does not put out the neighbour's light.
  int next = e->hovered ? i : (s->hovered == i ? 0 : s->hovered);
  if (next == s->hovered) return;
  s->hovered = next;
  Notify(ctx);
}

void RatingState::OnStarClick(RatingState* s, Ctx* ctx, const ClickEvent*, u64 star) {
  if (!s) return;
  int i = int(star);
  int value = s->shown >= i ? i - 1 : i;
  s->shown = value;
  Notify(ctx);
  Listener l = s->onClick;
  if (!(l.fn & kListenerArgBound)) {
    l.fn |= kListenerPassArg;
    l.arg = u64(i64(value));
  }
  // The listener may drop this state (the caller closes its window): nothing of s after here.
  ListenerCallAsClick(ctx, l);
}

// --- Builder ---

Rating* Rating::New(Ctx* ctx, base::Str id) {
  Rating* r = BuilderNew<Rating>(ctx);
  if (!r) return nullptr;
  r->arena = CtxArena(ctx);
  r->ctx = ctx;
  r->id = id;
  return r;
}

Rating* Rating::Value(int v) {
  value = v < max ? v : max;
  return this;
}

Rating* Rating::Max(int m) {
  max = m;
  if (value > max) value = max;
  return this;
}

Rating* Rating::Disabled(bool on) {
  disabled = on;
  return this;
}

Rating* Rating::Color(Rgba c) {
  colour = c, colourSet = true;
  return this;
}

Rating* Rating::WithSize(UiSize s) {
  size = s;
  return this;
}

Rating* Rating::OnClick(Listener l) {
  onClick = l;
  return this;
}

El* Rating::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  base::Arena* a = arena;
  Entity<RatingState> entity = RatingStateOf(ctx, id);
  RatingState* s = EntityGet(CtxApp(ctx), entity);
  int shown = value, hovered = 0;
  if (s) {
    if (value == s->lastGiven) shown = s->shown;
    else s->lastGiven = s->shown = value;
    s->onClick = onClick;
    hovered = s->hovered;
  }
  Rgba lit = colourSet ? colour : t.base_yellow;
  El* root = Div(a)->Id(id)->ItemsCenter();
  if (LayoutDirectionGlobal(CtxApp(ctx)) == LayoutRtl) root->FlexRowReverse();
  else root->FlexRow();
  f32 px = UiIconPx(ctx, size), pad = 0.125f * UiRem(ctx);
  int stars = max < kRatingMostStars ? max : kRatingMostStars;
  for (int i = 1; i <= stars; i++) {
    bool filled = i <= shown;
    El* glyph = IconEl(a, filled ? IconStarFill : IconStar, px);
    El* cell = Div(a)->Shrink0()->Pad(pad);
    if (glyph) cell->Child(glyph->Fg(filled || i <= hovered ? lit : t.foreground));
    if (!disabled && s) {
      cell->PathClick(ElementIdInteger(a, u64(i)));
      cell->OnClick(ListenWithArg(entity, &RatingState::OnStarClick, u64(i)));
      cell->OnHover(ListenWithArg(entity, &RatingState::OnStarHover, u64(i)));
    }
    root->Child(cell);
  }
  BuilderDone(this);
  return root;
}

}  // namespace vorn::component
