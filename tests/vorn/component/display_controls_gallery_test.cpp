// The message, navigation and small display components together in one headless frame (600 by
// 500), light and dark: info, warning and error alerts and a banner, an open accordion, a stepper
// at 2 of 5, a toolbar, an avatar group with its overflow mark, badges, a breadcrumb, a rating and
// a carousel of three slides with round arrows outside its frame and its dots. Each frame is kept
// as a PNG artefact; checks read what a person would see in the painted pixels.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/accordion.h"
#include "vorn/component/alert.h"
#include "vorn/component/avatar.h"
#include "vorn/component/badge.h"
#include "vorn/component/button.h"
#include "vorn/component/carousel.h"
#include "vorn/component/component_test.h"
#include "vorn/component/rating.h"
#include "vorn/component/stepper.h"
#include "vorn/component/toolbar.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

const Rgba kGallerySlides[3] = {{200, 60, 60, 255}, {60, 150, 60, 255}, {60, 90, 200, 255}};
const Rgba kGalleryAnswer{90, 40, 160, 255};  // the open accordion item's content

struct GalleryParts {
  Bounds alerts[4];  // info, warning, error, banner
  Bounds answer;
  Bounds title;  // of the open accordion item
  Bounds steps[5];
  Bounds toolbar;
  Bounds avatars;
  Bounds badges[3];
  Bounds crumbs;
  Bounds stars[5];
  Bounds frame, previous, next, dots[3];
};

struct ControlsGallery {
  GalleryParts* parts = nullptr;
  Entity<CarouselState> carousel;

  static El* Place(base::Arena* a, f32 x, f32 y, f32 w, El* el) {
    return Div(a)->Absolute()->Left(x)->Top(y)->W(w)->FlexCol()->Child(el);
  }

  static El* Render(ControlsGallery* g, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    const Theme& t = *ThemeNow(ctx->app);
    GalleryParts* p = g->parts;
    El* root = Div(a)->SizeFull()->Bg(ThemeTokenByKey(t, "background"));

    // Left column: alerts, accordion, rating, breadcrumb, badges, avatars.
    Alert* alerts[4] = {Alert::Info(ctx, S("info"), S("A new version is ready.")),
                        Alert::Warning(ctx, S("warn"), S("The disk is almost full.")),
                        Alert::Error(ctx, S("error"), S("The copy failed."))->Title(S("Error")),
                        Alert::Info(ctx, S("banner"), S("Offline: changes are kept."))->Banner()};
    El* alertColumn = Div(a)->FlexCol()->Gap(6);
    for (int i = 0; i < 4; i++) alertColumn->Child(alerts[i]->IntoEl()->BoundsOut(&p->alerts[i]));
    root->Child(Place(a, 10, 10, 280, alertColumn));

    El* answer = Div(a)->H(28)->W(120)->Bg(BackgroundSolidOf(kGalleryAnswer))->BoundsOut(&p->answer);
    Accordion* acc = Accordion::New(ctx, S("faq"));
    El* title = TextEl(a, S("Shipping"))->BoundsOut(&p->title);
    acc->Item(AccordionItem::New(ctx)->Title(title)->Open(true)->Child(answer));
    acc->Item(AccordionItem::New(ctx)->Title(S("Returns"))->Child(S("Within 30 days.")));
    root->Child(Place(a, 10, 238, 280, acc->IntoEl()));

    El* rating = Rating::New(ctx, S("rating"))->Value(3)->IntoEl();
    int i = 0;
    for (El* cell = rating->firstChild; cell && i < 5; cell = cell->next) cell->BoundsOut(&p->stars[i++]);
    root->Child(Place(a, 10, 368, 280, Div(a)->FlexRow()->Child(rating)));

    Breadcrumb* crumbs = Breadcrumb::New(ctx)->Child(S("Home"))->Child(S("Photos"))->Child(S("2024"));
    root->Child(Place(a, 10, 402, 280, Div(a)->FlexRow()->Child(crumbs->IntoEl()->BoundsOut(&p->crumbs))));

    El* badgeRow = Div(a)->FlexRow()->Gap(24);
    Badge* badges[3] = {Badge::New(ctx)->Count(7), Badge::New(ctx)->Count(150), Badge::New(ctx)->Dot()};
    for (int k = 0; k < 3; k++) {
      El* box = Div(a)->W(28)->H(28)->Radius(6)->Bg(ThemeTokenByKey(t, "muted.background"));
      badgeRow->Child(badges[k]->Child(box)->IntoEl()->BoundsOut(&p->badges[k]));
    }
    root->Child(Place(a, 16, 440, 280, badgeRow));

    AvatarGroup* group = AvatarGroup::New(ctx)->WithSize(UiSize::Small())->Limit(3)->Ellipsis();
    const char* names[5] = {"Ada Lovelace", "Alan Turing", "Grace Hopper", "Edsger Dijkstra", "Barbara Liskov"};
    for (const char* n : names) group->Child(Avatar::New(ctx)->Name(S(n)));
    root->Child(Place(a, 170, 442, 120, Div(a)->FlexRow()->Child(group->IntoEl()->BoundsOut(&p->avatars))));

    // Right column: stepper, toolbar, carousel.
    Stepper* stepper = Stepper::New(ctx, S("steps"))->SelectedIndex(2);
    const char* stepNames[5] = {"Cart", "Address", "Pay", "Check", "Done"};
    for (const char* n : stepNames) stepper->Item(StepperItem::New(ctx)->Child(TextEl(a, S(n))));
    El* steps = stepper->IntoEl();
    i = 0;
    for (El* item = steps->firstChild; item && i < 5; item = item->next) {
      if (El* circle = item->firstChild ? item->firstChild->firstChild : nullptr) circle->BoundsOut(&p->steps[i]);
      i++;
    }
    root->Child(Place(a, 310, 10, 280, steps));

    Toolbar* bar = Toolbar::New(ctx, S("bar"));
    const IconName tools[4] = {IconCopy, IconCheck, IconStar, IconX};
    const char* toolIds[4] = {"tool-copy", "tool-check", "tool-star", "tool-x"};
    for (int k = 0; k < 4; k++) bar->Content(Button::New(ctx, S(toolIds[k]))->Ghost()->Icon(tools[k])->IntoEl());
    root->Child(Place(a, 310, 90, 280, Div(a)->FlexRow()->Child(bar->IntoEl()->BoundsOut(&p->toolbar))));

    Carousel* carousel = Carousel::New(ctx, S("carousel"), g->carousel);
    CarouselContent* content = CarouselContent::New(ctx, g->carousel);
    const char* slideIds[3] = {"slide-0", "slide-1", "slide-2"};
    for (int k = 0; k < 3; k++) {
      El* face = Div(a)->H(110)->Radius(8)->Bg(BackgroundSolidOf(kGallerySlides[k]));
      content->Child(CarouselItem::New(ctx, S(slideIds[k]), k, g->carousel)->Child(face)->IntoEl());
    }
    carousel->Child(content->IntoEl()->BoundsOut(&p->frame));
    El* previous = CarouselPrevious::New(ctx, g->carousel)->IntoEl();
    El* next = CarouselNext::New(ctx, g->carousel)->IntoEl();
    previous->firstChild->BoundsOut(&p->previous);
    next->firstChild->BoundsOut(&p->next);
    carousel->Child(previous)->Child(next);
    CarouselPagination* dots = CarouselPagination::New(ctx);
    const char* dotIds[3] = {"dot-0", "dot-1", "dot-2"};
    for (int k = 0; k < 3; k++) {
      El* dot = CarouselPaginationItem::New(ctx, S(dotIds[k]), k, g->carousel)->IntoEl();
      dots->Child(dot->BoundsOut(&p->dots[k]));
    }
    carousel->Child(dots->IntoEl());
    root->Child(Place(a, 362, 170, 176, carousel->IntoEl()));
    return root;
  }
};

TEST(ControlsGallery, LightAndDarkFramesShowEachComponent) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    GalleryParts parts;
    Entity<ControlsGallery> view = EntityNew<ControlsGallery>(app);
    EntityGet(app, view)->parts = &parts;
    EntityGet(app, view)->carousel = CarouselStateNew(app, 3);
    Window* w = TestWindowOpen(app, view.id, 600, 500, 1);
    ASSERT_NE(w, nullptr);
    TestRunUntilParked(app);  // the carousel learns its geometry over two frames
    HeadlessFrame frame(w, 600, 500);
    EXPECT_TRUE(frame.WritePng("component_frames", ("display_controls_gallery_" + what + ".png").c_str()));
    const Theme& t = *ThemeNow(app);
    Rgba bg = ThemeTokenByKey(t, "background").color;

    // Alerts: the error alert's fill and border are the danger colour thinned over the page (the
    // border drawn over the fill); a boxed alert's corner pixel shows the page through its
    // rounding, the banner's is border. Rows and columns are taken where layout's fractional
    // edges snap to.
    auto at = [&](f32 x, f32 y) { return ComponentPixel(frame, int(x + 0.5f), int(y + 0.5f)); };
    Bounds error = parts.alerts[2], banner = parts.alerts[3], info = parts.alerts[0];
    Rgba errorFill = ComponentOver(ThemeScaleAlpha(t.danger_background, 0.04f), bg);
    Rgba fill = at(error.x + error.w - 6, error.y + error.h / 2);
    EXPECT_TRUE(ComponentNear(fill, errorFill, 2)) << what << " " << ComponentHex(fill);
    Rgba edge = at(error.x + error.w / 2, error.y);
    EXPECT_TRUE(ComponentNear(edge, ComponentOver(ThemeScaleAlpha(t.danger_background, 0.3f), errorFill), 2))
        << what << " " << ComponentHex(edge);
    EXPECT_TRUE(ComponentNear(at(info.x, info.y), bg, 2)) << what;
    EXPECT_FALSE(ComponentNear(at(banner.x, banner.y), bg, 2)) << what;
    // The open accordion item shows its title in the foreground colour, and its content.
    EXPECT_GT(ComponentCountNear(frame, parts.title, t.foreground, 40), 5) << what;
    EXPECT_GT(parts.answer.h, 20) << what;
    EXPECT_EQ(ComponentPixel(frame, parts.answer.x + 4, parts.answer.y + 4), kGalleryAnswer) << what;
    // The stepper at 2 of 5: the third circle is primary, the fourth is not.
    auto centre = [&](Bounds b) { return ComponentPixel(frame, b.x + b.w / 2, b.y + 3); };
    EXPECT_EQ(centre(parts.steps[2]), ComponentOver(ThemeTokenByKey(t, "primary.background").color, bg)) << what;
    EXPECT_NE(centre(parts.steps[3]), centre(parts.steps[2])) << what;
    // The rating: yellow in the first star, none in the last.
    EXPECT_GT(ComponentCountNear(frame, parts.stars[0], t.base_yellow, 30), 4) << what;
    EXPECT_EQ(ComponentCountNear(frame, parts.stars[4], t.base_yellow, 30), 0) << what;
    // The toolbar, avatars, badges and breadcrumb each hold something drawn.
    for (Bounds b : {parts.toolbar, parts.avatars, parts.badges[0], parts.badges[1], parts.badges[2], parts.crumbs}) {
      EXPECT_GT(b.w, 10) << what;
      EXPECT_LT(ComponentCountNear(frame, b, bg, 0), int(b.w * b.h)) << what;
    }
    // The carousel: the first slide fills the frame, the round arrows sit outside it, 1 rem
    // away, with the page showing at their corners; three dots lie below it.
    Bounds f = parts.frame;
    EXPECT_EQ(ComponentPixel(frame, f.x + f.w / 2, f.y + f.h / 2), kGallerySlides[0]) << what;
    EXPECT_NEAR(parts.previous.x + parts.previous.w, f.x - 16, 0.5) << what;
    EXPECT_NEAR(parts.next.x, f.x + f.w + 16, 0.5) << what;
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, parts.next.x + 1, parts.next.y + 1), bg, 2)) << what;
    for (Bounds d : parts.dots) {
      EXPECT_GT(d.w, 0) << what;
      EXPECT_GE(d.y, f.y + f.h) << what;
    }
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
