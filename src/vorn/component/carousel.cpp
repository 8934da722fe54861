// The carousel's builders. Geometry flows in a loop: a frame renders from the state's stored
// geometry, paint writes the laid-out bounds of the frame, the track and every slide into a
// record in the frame arena, and the frame's last child hands them to the state, which keeps
// them (and asks for another frame) only when they changed. The record names the state by its
// entity, so a state dropped before paint is simply not found.

#include "vorn/component/carousel.h"

#include <cstdio>

#include "vorn/component/button.h"
#include "vorn/component/translations.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/spring.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

namespace {

// Salt of the offset spring's key: it only has to keep the key apart from other springs.
constexpr u32 kCarouselOffsetSalt = 0xca1;
// The offset spring stops within half a point of its target.
constexpr f32 kCarouselSettleTolerance = 0.5f;
constexpr f32 kCarouselControlRadius = 1000;  // far above any button's size: a circle

// What paint measures of one carousel frame, kept in the frame arena for its ingest callback.
struct CarouselMeasurement {
  EntityId state;
  Bounds frame;
  Bounds track;
  Bounds* slides;
  int slideCount;
  bool spacers;
};

CarouselState* CarouselResolve(Ctx* ctx, Entity<CarouselState> state) { return EntityGet(CtxApp(ctx), state); }

bool CarouselVertical(const CarouselState* s) { return s && s->axis == AxisY; }

template <class B>
B* CarouselBuilderNew(Ctx* ctx) {
  B* b = BuilderNew<B>(ctx);
  if (!b) return nullptr;
  b->arena = CtxArena(ctx);
  b->ctx = ctx;
  return b;
}

template <class B>
void CarouselAppendChild(B* b, El* el) {
  if (el && b->arena) b->children.Append(b->arena, el);
}

// A text of the temp arena copied into the frame arena, so that it outlives temp scopes opened
// later in the frame.
base::Str CarouselKeep(base::Arena* arena, base::Str text) { return arena ? base::StrDup(arena, text) : text; }

base::Str CarouselDecimal(int value) {
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", value);
  return base::StrDupTemp(base::Str(buf, n > 0 ? n : 0));
}

// The spring's key: the jump and geometry generations make a raised one start a fresh spring
// at its target; the state's entity keeps two carousels of one window apart.
u32 CarouselOffsetKey(const CarouselState* s) {
  char text[96];
  int n = s ? std::snprintf(text, sizeof text, "carousel-%d-%u/offset-%d-%d", s->self.index, s->self.gen,
                            s->jumpGeneration, s->geometryGeneration)
            : std::snprintf(text, sizeof text, "offset-0-0");
  return MotionId(base::Str(text, n > 0 ? n : 0)) + kCarouselOffsetSalt;
}

// Step 1 of the content: where the track should rest this frame.
base::PointF CarouselTarget(const CarouselState* s) {
  if (s->IsInteracting() || s->IsLoopLayoutTransitioning()) return s->scrollOffset;
  int sel = s->selectedIndex;
  if (sel >= 0 && s->HasMotionTargetFor(sel)) return s->MotionTargetFor(sel);
  return s->scrollOffset;
}

// Steps 2 and 3: the offset through the theme's soft spring, whose slight overshoot makes the
// track glide onto a slide (following exactly while a finger or a trackpad moves it), settled
// onto a loop jump's real target, written back into the state.
base::PointF CarouselAnimatedOffset(Ctx* ctx, CarouselState* s) {
  base::PointF target = CarouselTarget(s);
  bool interacting = s->IsInteracting();
  Spring spring = ThemeNow(CtxApp(ctx))->motion.spring_soft;
  spring.epsilon = kCarouselSettleTolerance;
  spring.enabled = !interacting;
  bool vertical = CarouselVertical(s);
  f32 value = SpringValue(ctx, CarouselOffsetKey(s), vertical ? target.y : target.x, spring);
  base::PointF offset = vertical ? base::PointF{0, value} : base::PointF{value, 0};
  if (!interacting) {
    base::PointF settled;
    if (s->SettleLoopMotion(offset, &settled, ctx)) offset = settled;
  }
  s->scrollOffset = offset;
  return offset;
}

El* CarouselSpacer(base::Arena* arena, f32 runway, bool vertical) {
  El* spacer = Div(arena)->FlexNone();
  return vertical ? spacer->H(runway) : spacer->W(runway);
}

// Step 6: the frame's measurement and the element whose paint callback ingests it.
void CarouselMeasure(CarouselContent* b, El* frame, El* track, int slideCount, bool spacers) {
  if (!b->arena) return;  // a heap builder's elements have no frame to be measured in
  auto* m = base::ArenaNew<CarouselMeasurement>(b->arena);
  if (!m) return;
  m->state = b->state.id;
  m->spacers = spacers;
  m->slideCount = slideCount;
  if (slideCount > 0) {
    m->slides = static_cast<Bounds*>(b->arena->Push(sizeof(Bounds) * u64(slideCount), alignof(Bounds), true));
    if (!m->slides) m->slideCount = 0;
  }
  frame->BoundsOut(&m->frame);
  track->BoundsOut(&m->track);
  int i = 0;
  for (El* slide : b->children) {
    if (slide && i < m->slideCount) slide->BoundsOut(&m->slides[i++]);
  }
  El* ingest = Div(b->arena)->Absolute()->Top(0)->Left(0)->W(0)->H(0);
  ingest->PaintHook(CarouselIngestPaint, m);
  frame->Child(ingest);
}

}  // namespace

void EmptyChildren(El* parent, const base::ArenaVec<El*>& children) {
  if (!parent) return;
  for (El* c : children) {
    if (c) parent->Child(c);
  }
}

// --- Carousel ---

Carousel* Carousel::New(Ctx* ctx, base::Str id, Entity<CarouselState> state) {
  Carousel* c = CarouselBuilderNew<Carousel>(ctx);
  if (!c) return nullptr;
  c->id = id;
  c->state = state;
  return c;
}

Carousel* Carousel::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}
Carousel* Carousel::FocusRing(bool on) {
  focusRing = on;
  return this;
}
Carousel* Carousel::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
Carousel* Carousel::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* Carousel::IntoEl() {
  CarouselState* s = CarouselResolve(ctx, state);
  FocusHandle handle = s ? s->Focus(ctx) : 0;
  Window* w = ctx ? ctx->window : nullptr;
  bool focused = s && FocusHandleIsFocused(w, handle) && !s->focusRingSuppressed;
  f32 rem = UiRem(ctx);
  El* root = Div(arena)->Id(id)->FlexCol()->Gap(rem);
  root->Role(RoleRegion)->AriaLabel(accessibilityLabel.len > 0 ? accessibilityLabel : Tr("Carousel.label"));
  root->KeyContext(base::Str("Carousel"));
  root->OnMouseDown(Listen(state, &CarouselState::OnRootMouseDown));
  if (handle != 0) root->FocusId(handle)->TabStop(true);
  for (u32 a : {action::SelectLeft(), action::SelectRight(), action::SelectUp(), action::SelectDown(),
                action::SelectFirst(), action::SelectLast()}) {
    root->OnAction(a, Listen(state, &CarouselState::OnAction));
  }
  EmptyChildren(root, children);
  if (focused && focusRing && s->frameSizeKnown) {
    const Theme* t = ThemeNow(CtxApp(ctx));
    base::SizeF size = s->FrameSize();
    El* ring = Div(arena)->Absolute()->Top(0)->Left(0)->W(size.w)->H(size.h);
    ring->Border(1, t->ring)->Radius(t->radius)->FocusRing(true)->FocusId(handle)->TabStop(false);
    root->Child(ring);
  }
  refine.ApplyTo(root);
  apply.Run(root);
  BuilderDone(this);
  return root;
}

// --- Content ---

CarouselContent* CarouselContent::New(Ctx* ctx, Entity<CarouselState> state) {
  CarouselContent* c = CarouselBuilderNew<CarouselContent>(ctx);
  if (c) c->state = state;
  return c;
}

CarouselContent* CarouselContent::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
CarouselContent* CarouselContent::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}
CarouselContent* CarouselContent::TrackStyle(const Style& style, unsigned mask) {
  track.Merge(style, mask);
  return this;
}

El* CarouselContent::IntoEl() {
  CarouselState* s = CarouselResolve(ctx, state);
  bool vertical = CarouselVertical(s);
  f32 runway = s ? s->LoopRunway() : -1;
  base::PointF offset = s ? CarouselAnimatedOffset(ctx, s) : base::PointF{};
  f32 rem = UiRem(ctx);

  // The track is displaced by its paint offset: it moves what the track paints, its hit areas
  // and the bounds its slides report, as a scroll would, on either axis (a plain element's
  // horizontal scroll offset does not move its children here).
  El* trackEl = Div(arena)->Id(base::Str("content"))->Flex1()->MinW(0)->MinH(0)->PaintOffset(offset.x, offset.y);
  if (vertical) trackEl->FlexCol()->MarginT(-rem);
  else trackEl->FlexRow()->MarginL(-rem);
  track.ApplyTo(trackEl);
  int slideCount = 0;
  if (runway > 0) trackEl->Child(CarouselSpacer(arena, runway, vertical));
  for (El* slide : children) {
    if (!slide) continue;
    trackEl->Child(slide);
    slideCount++;
  }
  if (runway > 0) trackEl->Child(CarouselSpacer(arena, runway, vertical));

  // The click id makes the frame the pressed element, which is what pointer moves with the
  // button held are delivered to.
  El* frame = Div(arena)->PathClick(base::Str("frame"))->W(kSizeFull)->MinW(0)->ClipX()->ClipY();
  frame->OnMouseDown(Listen(state, &CarouselState::OnPointerDown));
  frame->OnDragMove(Listen(state, &CarouselState::OnPointerMove));
  frame->OnMouseUp(Listen(state, &CarouselState::OnPointerUp));
  frame->OnScrollWheel(Listen(state, &CarouselState::OnWheel));
  if (vertical) frame->FlexCol();
  else frame->FlexRow();
  frame->Child(trackEl);
  if (s) CarouselMeasure(this, frame, trackEl, slideCount, runway > 0);
  if (s && s->itemCount == 0) frame->Opacity(0);
  refine.ApplyTo(frame);
  apply.Run(frame);
  BuilderDone(this);
  return frame;
}

void CarouselIngestPaint(PaintCtx* pc, El*, void* measurement) {
  auto* m = static_cast<const CarouselMeasurement*>(measurement);
  if (!pc || !m) return;
  CarouselState* s = EntityGet(pc->app, Entity<CarouselState>{m->state});
  if (!s) return;
  s->pendingSpacersRendered = m->spacers;
  s->pendingFrameBounds = m->frame;
  s->pendingTrackBounds = m->track;
  s->pendingSlideBounds.Clear();
  for (int i = 0; i < m->slideCount; i++) s->pendingSlideBounds.Append(m->slides[i]);
  Ctx ctx{pc->app, pc->window, nullptr, m->state, 0};
  s->IngestPendingGeometry(&ctx);
}

// --- Item ---

CarouselItem* CarouselItem::New(Ctx* ctx, base::Str id, int index, Entity<CarouselState> state) {
  CarouselItem* c = CarouselBuilderNew<CarouselItem>(ctx);
  if (!c) return nullptr;
  c->id = id;
  c->index = index;
  c->state = state;
  return c;
}

CarouselItem* CarouselItem::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}
CarouselItem* CarouselItem::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
CarouselItem* CarouselItem::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* CarouselItem::IntoEl() {
  CarouselState* s = CarouselResolve(ctx, state);
  int total = s ? s->itemCount : 0;
  base::Str label = accessibilityLabel;
  if (label.len <= 0) {
    TrArg args[] = {{"current", CarouselDecimal(index + 1)}, {"total", CarouselDecimal(total)}};
    label = CarouselKeep(arena, TrFmtTemp("Carousel.slide", args, 2));
  }
  f32 rem = UiRem(ctx);
  El* slide = Div(arena)->Id(id)->Role(RoleGroup)->AriaLabel(label);
  slide->AriaPositionInSet(index + 1)->AriaSizeOfSet(total)->FlexNone()->MinW(0)->MinH(0);
  if (CarouselVertical(s)) slide->H(kSizeFull)->PadT(rem);
  else slide->W(kSizeFull)->PadL(rem);
  if (s) {
    base::PointF shift = s->LoopItemOffset(index);
    slide->PaintOffset(shift.x, shift.y);
  }
  refine.ApplyTo(slide);
  EmptyChildren(slide, children);
  apply.Run(slide);
  BuilderDone(this);
  return slide;
}

// --- Previous and next ---

namespace {

CarouselControl* CarouselControlNew(Ctx* ctx, Entity<CarouselState> state, bool next) {
  CarouselControl* c = CarouselBuilderNew<CarouselControl>(ctx);
  if (!c) return nullptr;
  c->state = state;
  c->next = next;
  return c;
}

// Step 4: the button sits outside the frame, 1 rem away from its edge, centred across.
void CarouselPlaceControl(El* button, bool vertical, bool next, f32 rem) {
  button->Absolute();
  if (vertical) {
    button->Left(0)->Right(0);
    button->style.marginAuto |= 1 | 2;
    if (next) button->TopRel(1)->MarginT(rem);
    else button->BottomRel(1)->MarginB(rem);
  } else {
    button->Top(0)->Bottom(0);
    button->style.marginAuto |= 4 | 8;
    if (next) button->LeftRel(1)->MarginL(rem);
    else button->RightRel(1)->MarginR(rem);
  }
}

}  // namespace

CarouselControl* CarouselPrevious::New(Ctx* ctx, Entity<CarouselState> state) {
  return CarouselControlNew(ctx, state, false);
}
CarouselControl* CarouselNext::New(Ctx* ctx, Entity<CarouselState> state) {
  return CarouselControlNew(ctx, state, true);
}

CarouselControl* CarouselControl::WithSize(UiSize s) {
  size = s;
  return this;
}
CarouselControl* CarouselControl::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}
CarouselControl* CarouselControl::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
CarouselControl* CarouselControl::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* CarouselControl::IntoEl() {
  CarouselState* s = CarouselResolve(ctx, state);
  bool navigable = s && s->selectedIndex >= 0 && s->NavigationIndex(s->selectedIndex, next) != -1;
  bool vertical = CarouselVertical(s);
  IconName icon = vertical ? (next ? IconChevronDown : IconChevronUp) : (next ? IconChevronRight : IconChevronLeft);
  base::Str label = accessibilityLabel.len > 0 ? accessibilityLabel : Tr(next ? "Carousel.next" : "Carousel.previous");
  Button* b = Button::New(ctx, base::Str(next ? "carousel-next" : "carousel-previous"));
  El* buttonEl = nullptr;
  if (b) {
    b->Outline()->WithSize(size)->Rounded(kCarouselControlRadius)->Disabled(!navigable);
    b->Tooltip(label)->AccessibilityLabel(label);
    if (children.Size() > 0) b->Child(children[0]);
    else b->Icon(icon);
    if (navigable) b->OnClick(Listen(state, next ? &CarouselState::OnNext : &CarouselState::OnPrevious));
    buttonEl = b->IntoEl();
  }
  El* wrapper = Div(arena)->Absolute()->Top(0)->Left(0);
  base::SizeF frame = s ? s->FrameSize() : base::SizeF{};
  if (s && s->frameSizeKnown && frame.w > 0 && frame.h > 0) wrapper->W(frame.w)->H(frame.h);
  else wrapper->Right(0)->Bottom(0);
  if (buttonEl) {
    CarouselPlaceControl(buttonEl, vertical, next, UiRem(ctx));
    refine.ApplyTo(buttonEl);
    apply.Run(buttonEl);
    wrapper->Child(buttonEl);
  }
  BuilderDone(this);
  return wrapper;
}

// --- Pagination ---

CarouselPagination* CarouselPagination::New(Ctx* ctx) { return CarouselBuilderNew<CarouselPagination>(ctx); }

CarouselPagination* CarouselPagination::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}
CarouselPagination* CarouselPagination::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
CarouselPagination* CarouselPagination::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* CarouselPagination::IntoEl() {
  El* row = Div(arena)->Role(RoleGroup);
  row->AriaLabel(accessibilityLabel.len > 0 ? accessibilityLabel : Tr("Carousel.pagination"));
  row->FlexRow()->ItemsCenter()->JustifyCenter()->Gap(UiRem(ctx) * 0.5f);
  refine.ApplyTo(row);
  EmptyChildren(row, children);
  apply.Run(row);
  BuilderDone(this);
  return row;
}

CarouselPaginationItem* CarouselPaginationItem::New(Ctx* ctx, base::Str id, int index, Entity<CarouselState> state) {
  CarouselPaginationItem* c = CarouselBuilderNew<CarouselPaginationItem>(ctx);
  if (!c) return nullptr;
  c->id = id;
  c->index = index;
  c->state = state;
  return c;
}

CarouselPaginationItem* CarouselPaginationItem::WithSize(UiSize s) {
  size = s;
  return this;
}
CarouselPaginationItem* CarouselPaginationItem::AccessibilityLabel(base::Str text) {
  accessibilityLabel = text;
  return this;
}
CarouselPaginationItem* CarouselPaginationItem::Child(El* el) {
  CarouselAppendChild(this, el);
  return this;
}
CarouselPaginationItem* CarouselPaginationItem::Refine(const Style& style, unsigned mask) {
  refine.Merge(style, mask);
  return this;
}

El* CarouselPaginationItem::IntoEl() {
  CarouselState* s = CarouselResolve(ctx, state);
  bool disabled = !s || index < 0 || index >= s->itemCount;
  bool selected = s && index == s->selectedIndex;
  base::Str label = accessibilityLabel;
  if (label.len <= 0) {
    TrArg args[] = {{"current", CarouselDecimal(index + 1)}};
    label = CarouselKeep(arena, TrFmtTemp("Carousel.go_to_slide", args, 1));
  }
  Button* b = Button::New(ctx, id);
  El* el = nullptr;
  if (b) {
    b->Compact()->WithSize(size)->Selected(selected)->Disabled(disabled)->AccessibilityLabel(label);
    if (children.Size() > 0) b->Child(children[0]);  // the first child is the dot's content, as on the arrows
    if (!disabled) b->OnClick(ListenWithArg(state, &CarouselState::OnSelect, u64(index)));
    el = b->IntoEl();
  }
  refine.ApplyTo(el);
  apply.Run(el);
  BuilderDone(this);
  return el;
}

}  // namespace vorn::component
