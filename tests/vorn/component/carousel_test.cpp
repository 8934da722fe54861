// The carousel components in a headless window: slides laid out one frame wide and measured back
// into the state, the track gliding to a selected slide on the soft spring (checked in painted
// pixels), dragging that follows the pointer exactly, the pagination dots and the previous and
// next buttons with their ends, icons and labels, and a carousel without items or without a state.

#include "vorn/component/carousel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/button.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/actions.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/keymap.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

constexpr f32 kPadX = 60, kPadY = 20;  // the host's padding around the carousel
constexpr f32 kSlideH = 100;
constexpr int kMaxSlides = 5;
const Rgba kSlideColors[kMaxSlides] = {
    {200, 30, 30, 255}, {30, 160, 30, 255}, {30, 30, 200, 255}, {200, 200, 30, 255}, {30, 200, 200, 255}};

struct CarouselViewHost {
  Entity<CarouselState> state;
  int slides = 3;
  Bounds previous, next, dots[kMaxSlides];

  static El* Render(CarouselViewHost* h, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    Carousel* carousel = Carousel::New(ctx, base::Str("carousel"), h->state);
    CarouselContent* content = CarouselContent::New(ctx, h->state);
    static const char* kIds[kMaxSlides] = {"slide-0", "slide-1", "slide-2", "slide-3", "slide-4"};
    for (int i = 0; i < h->slides && i < kMaxSlides; i++) {
      El* face = Div(a)->H(kSlideH)->Bg(BackgroundSolidOf(kSlideColors[i]));
      content->Child(CarouselItem::New(ctx, base::Str(kIds[i]), i, h->state)->Child(face)->IntoEl());
    }
    carousel->Child(content->IntoEl());
    El* previous = CarouselPrevious::New(ctx, h->state)->IntoEl();
    El* next = CarouselNext::New(ctx, h->state)->IntoEl();
    if (previous->firstChild) previous->firstChild->BoundsOut(&h->previous);
    if (next->firstChild) next->firstChild->BoundsOut(&h->next);
    carousel->Child(previous)->Child(next);
    CarouselPagination* pagination = CarouselPagination::New(ctx);
    static const char* kDotIds[kMaxSlides] = {"dot-0", "dot-1", "dot-2", "dot-3", "dot-4"};
    for (int i = 0; i < h->slides && i < kMaxSlides; i++) {
      El* dot = CarouselPaginationItem::New(ctx, base::Str(kDotIds[i]), i, h->state)->IntoEl();
      dot->BoundsOut(&h->dots[i]);
      pagination->Child(dot);
    }
    carousel->Child(pagination->IntoEl());
    return Div(a)->W(400)->H(300)->PadX(kPadX)->PadY(kPadY)->Child(carousel->IntoEl());
  }
};

struct CarouselViewHeard {
  int events = 0;
  int last = -2;
  static void On(CarouselViewHeard* h, Ctx*, const CarouselEvent* e) {
    h->events++;
    h->last = e->index;
  }
};

class CarouselWindowTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    host = EntityNew<CarouselViewHost>(app);
    heard = EntityNewState<CarouselViewHeard>(app);
  }
  // Opens the window over a carousel of n slides and lets the geometry settle.
  CarouselState* Open(int n) {
    Entity<CarouselState> e = CarouselStateNew(app, n);
    EntitySubscribeRaw(app, e.id, AppGlobalKey<CarouselEvent>(), Listen(heard, &CarouselViewHeard::On));
    Host()->state = e;
    Host()->slides = n;
    w = TestWindowOpen(app, host.id, 400, 300, 1);
    TestRunUntilParked(app);
    return State();
  }
  CarouselViewHost* Host() { return EntityGet(app, host); }
  CarouselState* State() { return EntityGet(app, Host()->state); }
  CarouselViewHeard* Heard() { return EntityGet(app, heard); }
  void Click(Bounds b) {
    f32 x = b.x + b.w / 2, y = b.y + b.h / 2;
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
    TestRunUntilParked(app);
  }
  // The painted colour at a point, as r, g, b.
  Rgba Pixel(int x, int y) {
    HeadlessFrame frame(w, 400, 300);
    return ComponentPixel(frame, x, y);
  }

  Window* w = nullptr;
  Entity<CarouselViewHost> host;
  Entity<CarouselViewHeard> heard;
};

// Hand-worked geometry: the frame is the window less the host's padding (280 x 100); the track
// starts 1 rem (16) before the frame and is 16 wider; every slide is as wide as the track, with
// 16 of leading padding, so slide i's face starts i x 296 into the track and rests there at
// offset -i x 296.
TEST_F(CarouselWindowTest, SlidesLayOutOneFrameWideAndTheStateLearnsTheirGeometry) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->geometryKnown);
  EXPECT_TRUE(s->frameSizeKnown);
  EXPECT_FLOAT_EQ(s->FrameSize().w, 280);
  EXPECT_FLOAT_EQ(s->FrameSize().h, kSlideH);
  EXPECT_FLOAT_EQ(s->trackBounds.x, -16);
  ASSERT_EQ(s->slideBounds.len, 3);
  for (int i = 0; i < 3; i++) {
    EXPECT_FLOAT_EQ(s->slideBounds[i].x, -16 + i * 296.0f) << i;
    EXPECT_FLOAT_EQ(s->slideBounds[i].w, 296) << i;
    EXPECT_FLOAT_EQ(s->SnapTargetFor(i).x, -i * 296.0f) << i;
  }
  // Steady frames change nothing: no new geometry generation.
  int generation = s->geometryGeneration;
  TestDraw(w);
  TestRunUntilParked(app);
  EXPECT_EQ(State()->geometryGeneration, generation);
}

TEST_F(CarouselWindowTest, NextGlidesTheTrackToTheFollowingSlide) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  const int cx = int(kPadX + 140), cy = int(kPadY + kSlideH / 2);
  EXPECT_EQ(Pixel(cx, cy), kSlideColors[0]);
  Click(Host()->next);
  EXPECT_EQ(State()->selectedIndex, 1);
  EXPECT_EQ(Heard()->events, 1);
  EXPECT_EQ(Heard()->last, 1);
  TestAdvanceClock(app, 48);
  f32 midway = State()->scrollOffset.x;
  EXPECT_LT(midway, -1);  // moving, not jumping
  EXPECT_GT(midway, -295);
  TestAdvanceClock(app, 2000);
  EXPECT_NEAR(State()->scrollOffset.x, -296, 0.5);
  EXPECT_EQ(Pixel(cx, cy), kSlideColors[1]);
  // The face of slide 1 starts at the frame's left edge.
  EXPECT_EQ(Pixel(int(kPadX) + 1, cy), kSlideColors[1]);
}

// The glide follows the theme's soft spring (280 ms, damping ratio 0.85): from rest it passes
// the slide by e^(-0.85 pi / sqrt(1 - 0.85^2)) of the 296-point step, 1.86 points, and comes
// back to rest on it; the stiffer critically damped spring would never pass it.
TEST_F(CarouselWindowTest, TheGlidePassesTheSlideByUnderTwoPointsAndSettles) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  Click(Host()->next);
  f32 furthest = 0;
  for (int i = 0; i < 100; i++) {
    TestAdvanceClock(app, 10);
    furthest = std::min(furthest, State()->scrollOffset.x);
  }
  EXPECT_LT(furthest, -296 - 1.0f);
  EXPECT_GT(furthest, -296 - 2.5f);
  EXPECT_NEAR(State()->scrollOffset.x, -296, 0.5);
}

TEST_F(CarouselWindowTest, ADraggedTrackFollowsThePointerExactly) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  f32 x = kPadX + 200, y = kPadY + 50;
  PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
  WindowDispatchInput(w, &down);
  for (f32 dx : {-10.0f, -40.0f, -70.0f}) {
    PlatformInput move = InputMouseMove(x + dx, y, true, MouseLeft, Modifiers{});
    WindowDispatchInput(w, &move);
    TestRunUntilParked(app);
    EXPECT_FLOAT_EQ(State()->scrollOffset.x, dx);
  }
  // The painted track moved by exactly the drag: slide 0's face ends 70 points early, then comes
  // slide 1's 16 points of leading padding, then its face.
  EXPECT_EQ(Pixel(int(kPadX + 208), int(y)), kSlideColors[0]);
  EXPECT_EQ(Pixel(int(kPadX + 218), int(y)), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(Pixel(int(kPadX + 228), int(y)), kSlideColors[1]);
  PlatformInput up = InputMouseUp(MouseLeft, x - 70, y, Modifiers{}, 1);
  WindowDispatchInput(w, &up);
  TestRunUntilParked(app);
  TestAdvanceClock(app, 2000);
  EXPECT_FALSE(State()->IsInteracting());
  EXPECT_NEAR(State()->scrollOffset.x, State()->SnapTargetFor(State()->selectedIndex).x, 0.5);
}

TEST_F(CarouselWindowTest, PaginationShowsTheSelectionAndClickingADotSelectsIt) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  Click(Host()->dots[2]);
  EXPECT_EQ(State()->selectedIndex, 2);
  EXPECT_EQ(Heard()->last, 2);
  // The last slide has no next: clicking the button does nothing.
  Click(Host()->next);
  EXPECT_EQ(State()->selectedIndex, 2);
  EXPECT_EQ(Heard()->events, 1);
  Click(Host()->previous);
  EXPECT_EQ(State()->selectedIndex, 1);
  EXPECT_EQ(Heard()->events, 2);
}

TEST_F(CarouselWindowTest, AFocusedCarouselShowsItsRingOverTheFrame) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  auto ringOf = [&](bool ringOn) -> const El* {
    El* root = Carousel::New(&ctx, base::Str("c"), Host()->state)->FocusRing(ringOn)->IntoEl();
    const El* last = root->lastChild;
    return last && last->style.border > 0 ? last : nullptr;
  };
  EXPECT_EQ(ringOf(true), nullptr);  // not focused
  w->focusedId = State()->Focus(&ctx);
  const El* ring = ringOf(true);
  ASSERT_NE(ring, nullptr);
  EXPECT_FLOAT_EQ(ring->style.w, 280);
  EXPECT_FLOAT_EQ(ring->style.h, kSlideH);
  EXPECT_EQ(ring->style.borderColor, ThemeNow(app)->ring);
  EXPECT_EQ(ring->style.focusId, State()->focusHandle);
  EXPECT_EQ(ringOf(false), nullptr);       // the builder turned it off
  State()->SuppressFocusRing(true, &ctx);  // focused by a press: no ring
  EXPECT_EQ(ringOf(true), nullptr);
  base::ArenaDelete(arena);
}

// Three samples across the frame's middle row: what a person sees of the track.
struct CarouselRow {
  Rgba left, middle, right;
  bool operator==(const CarouselRow& o) const { return left == o.left && middle == o.middle && right == o.right; }
};

TEST_F(CarouselWindowTest, EnteringTheLoopMovesNothingAndNextOnTheLastSlideComesRoundToTheFirst) {
  CarouselState* s = Open(3);
  ASSERT_NE(s, nullptr);
  const int y = int(kPadY + kSlideH / 2);
  auto row = [&] {
    return CarouselRow{Pixel(int(kPadX) + 1, y), Pixel(int(kPadX) + 140, y), Pixel(int(kPadX) + 278, y)};
  };
  CarouselRow before = row();
  EXPECT_EQ(before.middle, kSlideColors[0]);
  Ctx ctx{app, w, nullptr, Host()->state.id, 0};
  State()->SetLooping(true, &ctx);
  // Frame by frame (each sample paints one) the spacers appear and the displacement moves from
  // the slides to the offset.
  for (int i = 0; i < 3; i++) EXPECT_TRUE(row() == before) << "frame " << i;
  TestRunUntilParked(app);
  EXPECT_TRUE(State()->loopActive);
  EXPECT_TRUE(State()->loopReady);
  EXPECT_FLOAT_EQ(State()->loopOffset, 3 * 296.0f);  // three slides and no gap
  EXPECT_TRUE(row() == before);

  State()->SelectLast(&ctx);
  TestRunUntilParked(app);
  TestAdvanceClock(app, 2000);
  EXPECT_EQ(Pixel(int(kPadX) + 140, y), kSlideColors[2]);
  int events = Heard()->events;
  Click(Host()->next);
  EXPECT_EQ(Heard()->events, events + 1);
  EXPECT_EQ(Heard()->last, 0);
  EXPECT_EQ(State()->selectedIndex, 0);
  TestAdvanceClock(app, 2000);
  EXPECT_TRUE(row() == before);
}

class CarouselBuildTest : public ComponentBuildTest {
 protected:
  Entity<CarouselState> NewState(int count, int selected, Axis axis) {
    Entity<CarouselState> e = CarouselStateNew(app, count);
    CarouselState* s = EntityGet(app, e);
    s->WithSelectedIndex(selected).WithAxis(axis);
    return e;
  }
};

// The first icon element under an element, IconNone when there is none.
IconName IconUnder(const El* el) {
  if (!el) return IconNone;
  if (el->kind == ElIcon) return IconName(el->iconName);
  for (const El* c = el->firstChild; c; c = c->next) {
    IconName found = IconUnder(c);
    if (found != IconNone) return found;
  }
  return IconNone;
}

TEST_F(CarouselBuildTest, ControlsAreDisabledAtTheEndsAndPointAlongTheAxis) {
  struct Case {
    int count, selected;
    Axis axis;
    bool next, withState;
    bool enabled;
    IconName icon;
    const char* label;
  } cases[] = {
      {3, 0, AxisX, false, true, false, IconChevronLeft, "Previous slide"},
      {3, 0, AxisX, true, true, true, IconChevronRight, "Next slide"},
      {3, 2, AxisX, true, true, false, IconChevronRight, "Next slide"},
      {3, 2, AxisX, false, true, true, IconChevronLeft, "Previous slide"},
      {3, 1, AxisY, false, true, true, IconChevronUp, "Previous slide"},
      {3, 1, AxisY, true, true, true, IconChevronDown, "Next slide"},
      {0, -1, AxisX, true, true, false, IconChevronRight, "Next slide"},
      {3, 1, AxisY, true, false, false, IconChevronRight, "Next slide"},  // no state: a horizontal arrow
  };
  for (const Case& c : cases) {
    Entity<CarouselState> state = c.withState ? NewState(c.count, c.selected, c.axis) : Entity<CarouselState>{};
    CarouselControl* control = c.next ? CarouselNext::New(&ctx, state) : CarouselPrevious::New(&ctx, state);
    El* wrapper = control->IntoEl();
    ASSERT_NE(wrapper, nullptr);
    El* button = wrapper->firstChild;
    ASSERT_NE(button, nullptr);
    std::string what = std::to_string(c.selected) + (c.next ? " next" : " previous");
    EXPECT_EQ(!button->Events().onClick.Empty(), c.enabled) << what;
    EXPECT_EQ(IconUnder(button), c.icon) << what;
    EXPECT_EQ(Std(button->Aria().ariaLabel), c.label) << what;
    EXPECT_NE(button->style.flags & StyleAbsolute, 0u) << what;
    EXPECT_NE(wrapper->style.flags & StyleAbsolute, 0u) << what;
  }
}

TEST_F(CarouselBuildTest, ASlideAnnouncesItsPlaceAmongTheSlides) {
  Entity<CarouselState> state = NewState(5, 0, AxisX);
  El* slide = CarouselItem::New(&ctx, base::Str("s2"), 2, state)->IntoEl();
  EXPECT_EQ(Std(slide->Aria().ariaLabel), "Slide 3 of 5");
  EXPECT_EQ(slide->Aria().ariaPositionInSet, 3);
  EXPECT_EQ(slide->Aria().ariaSizeOfSet, 5);
  EXPECT_EQ(slide->role, RoleGroup);
  El* labelled = CarouselItem::New(&ctx, base::Str("s0"), 0, state)->AccessibilityLabel(base::Str("Cover"))->IntoEl();
  EXPECT_EQ(Std(labelled->Aria().ariaLabel), "Cover");
  El* dot = CarouselPaginationItem::New(&ctx, base::Str("d3"), 3, state)->IntoEl();
  EXPECT_EQ(Std(dot->Aria().ariaLabel), "Go to slide 4");
  El* root = Carousel::New(&ctx, base::Str("c"), state)->IntoEl();
  EXPECT_EQ(Std(root->Aria().ariaLabel), "Carousel");
  EXPECT_EQ(root->role, RoleRegion);
  EXPECT_EQ(root->KeyContextGet(), KeyContextOf(base::Str("Carousel")));
  EXPECT_NE(root->style.focusId, 0);  // the state's focus handle
  EXPECT_EQ(root->style.focusId, EntityGet(app, state)->focusHandle);
  EXPECT_EQ(Std(CarouselPagination::New(&ctx)->IntoEl()->Aria().ariaLabel), "Carousel pagination");
}

TEST_F(CarouselBuildTest, PaginationItemsFollowTheSelectionAndTheItemCount) {
  Entity<CarouselState> state = NewState(3, 1, AxisX);
  const Theme* t = ThemeNow(app);
  Rgba selectedBg = ThemeTokenByKey(*t, "button.active.background").color;
  for (int i = 0; i < 4; i++) {
    El* dot = CarouselPaginationItem::New(&ctx, base::Str("d"), i, state)->IntoEl();
    EXPECT_EQ(dot->style.bg.color == selectedBg, i == 1) << i;
    EXPECT_EQ(!dot->Events().onClick.Empty(), i < 3) << i;  // index 3 is past the items
  }
  // Without items: an invisible frame and disabled dots.
  Entity<CarouselState> empty = NewState(0, -1, AxisX);
  EXPECT_TRUE(CarouselPaginationItem::New(&ctx, base::Str("d"), 0, empty)->IntoEl()->Events().onClick.Empty());
  EXPECT_FLOAT_EQ(CarouselContent::New(&ctx, empty)->IntoEl()->style.opacity, 0);
  EXPECT_FLOAT_EQ(CarouselContent::New(&ctx, state)->IntoEl()->style.opacity, 1);
  // Built on the heap (no frame arena, so nothing to measure) the frame is invisible too.
  Ctx heap{app, nullptr, nullptr, kNoEntity, 0};
  El* heapFrame = CarouselContent::New(&heap, empty)->IntoEl();
  ASSERT_NE(heapFrame, nullptr);
  EXPECT_FLOAT_EQ(heapFrame->style.opacity, 0);
  ElFree(heapFrame);
  EXPECT_TRUE(CarouselPaginationItem::New(&ctx, base::Str("d"), 0, Entity<CarouselState>{})
                  ->IntoEl()
                  ->Events()
                  .onClick.Empty());
}

}  // namespace
}  // namespace vorn::component
