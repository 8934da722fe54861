// Attachment cards: their size at rem 16 and 20 (text sizes staying put), corner radii, the
// failed card's retry controls (only with an id, only on the first description), the uploading
// card's percentage and upload bar with the bar's polygon, the remove button that shows on hover,
// and a group whose edge fades follow its scroll offset.

#include "vorn/component/attachment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/ids.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component {
namespace {

// Checks attachments on three levels: size and polygon functions called directly, element trees
// built from the fixture's context, and views drawn in a headless window where real bounds or
// scrolling are needed. The tree tests reach parts by position or by ids derived from the card's
// id, and search whole subtrees for icons and texts with two recursive helpers that give up past
// depth 40. The window tests read bounds and element pointers that the view stored while
// rendering, so a draw has to come first. The group tests also move the app's clock on, because
// the fades take time to settle.
int AttCountIcon(const El* el, IconName icon, int depth = 0) {
  if (!el || depth > 40) return 0;
  int n = el->iconName == icon;
  for (const El* c = el->firstChild; c; c = c->next) n += AttCountIcon(c, icon, depth + 1);
  return n;
}

// Whether any element below holds exactly this text.
bool AttHasText(const El* el, const char* text, int depth = 0) {
  if (!el || depth > 40) return false;
  // The text is a pointer with a length, so it is copied by that length before the comparison.
  if (el->text.len > 0 && std::string(el->text.s, size_t(el->text.len)) == text) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (AttHasText(c, text, depth + 1)) return true;
  return false;
}

// Cards need some listener before they offer retry or remove; the tests only build them and send
// no click.
void AttNoop(int*, Ctx*, const ClickEvent*) {}

TEST(AttachmentUploadBar, ThePolygonFollowsTheRoundedBottomEdge) {
  // The outline starts at the top left, runs down the right side in points 1 to 7 and back up the
  // left side in points 8 to 14, ending where it began.
  base::PointF p[15];
  ASSERT_EQ(AttachmentUploadBarPath(232, 56, 50, 8, p), 15);
  // The bar covers the bottom two points of the card, from 54 to 56.
  EXPECT_FLOAT_EQ(p[0].y, 54);
  // The inner corner has radius 8 - 1 = 7 and its centre at y = 56 - 7 = 49. At y = 54 that is 5
  // below the centre, so the edge lies at 7 - sqrt(49 - 25), about 2.10.
  EXPECT_NEAR(p[0].x, 7 - std::sqrt(24.0f), 1e-4);
  EXPECT_NEAR(p[0].x, 2.10f, 0.01f);
  // Half of 232 is 116, well clear of the right corner, so the right side is a straight line.
  for (int i = 1; i <= 7; i++) EXPECT_FLOAT_EQ(p[i].x, 116) << i;
  EXPECT_FLOAT_EQ(p[7].y, 56);
  EXPECT_FLOAT_EQ(p[8].x, 7) << "the bottom row is inset by the whole radius";
  EXPECT_FLOAT_EQ(p[8].y, 56);
  EXPECT_FLOAT_EQ(p[14].x, p[0].x);
  EXPECT_FLOAT_EQ(p[14].y, p[0].y);
  // Near the end the right side follows the corner too.
  ASSERT_EQ(AttachmentUploadBarPath(232, 56, 100, 8, p), 15);
  // The mirror image of the left side: at full progress the top right point is at about 232 - 2.10
  // = 229.90, not at 232.
  EXPECT_NEAR(p[1].x, 232 - (7 - std::sqrt(24.0f)), 1e-3);
  EXPECT_FLOAT_EQ(p[7].x, 232 - 7);
  // Nothing to draw: no progress, a card under two points high.
  EXPECT_EQ(AttachmentUploadBarPath(232, 56, 0, 8, p), 0);
  EXPECT_EQ(AttachmentUploadBarPath(232, 2, 50, 8, p), 0);
  EXPECT_EQ(AttachmentUploadBarPath(232, 56, NAN, 8, p), 0);
  // A null output array gives zero points as well.
  EXPECT_EQ(AttachmentUploadBarPath(232, 56, 50, 8, nullptr), 0);
}

TEST(AttachmentMetrics, SizesScaleWithTheRemAndAnExplicitSize) {
  // An empty context has no window to take a rem size from, and the sizes come out as they do at
  // rem 16.
  Ctx none{};
  // Going by the frame test below, entry 0 is the card's height, 1 its width and 2 the side of its
  // media.
  AttachmentSizes m = AttachmentMetrics(&none, UiSize::Medium());
  EXPECT_EQ(m.m[0], 56);
  EXPECT_EQ(m.m[1], 232);
  EXPECT_EQ(m.m[2], 38);
  EXPECT_EQ(m.m[8], 13);
  AttachmentSizes xs = AttachmentMetrics(&none, UiSize::XSmall());
  EXPECT_EQ(xs.m[0], 40);
  EXPECT_EQ(xs.m[9], 10);
  AttachmentSizes lg = AttachmentMetrics(&none, UiSize::Large());
  EXPECT_EQ(lg.m[1], 272);
  // An explicit size scales the medium card by points over 16: 20 / 16 = 1.25, so 56 becomes 70
  // and 232 becomes 290.
  AttachmentSizes v = AttachmentMetrics(&none, UiSize::Points(20));
  EXPECT_EQ(v.m[0], 70);
  EXPECT_EQ(v.m[1], 290);
  // A kind of 9 is handled as medium and its value is ignored.
  AttachmentSizes odd = AttachmentMetrics(&none, UiSize{9, 0});
  EXPECT_EQ(odd.m[0], 56);
}

constexpr float kAtW = 600, kAtH = 200;

struct AtView {
  float rem = 16;
  // Written through the BoundsOut pointers when a frame is laid out; they live in the view so that
  // they outlast the elements.
  Bounds card, media, title;
  El* root = nullptr;
  static El* Render(AtView* self, Ctx* ctx) {
    AttachmentContent* content = AttachmentContent::New(ctx)
                                     ->Title(AttachmentTitle::New(ctx, S("report.pdf")))
                                     ->Description(AttachmentDescription::New(ctx, S("PDF")));
    AttachmentMedia* media = AttachmentMedia::New(ctx)->Child(IconEl(ctx->arena, IconFile));
    El* card = Attachment::New(ctx, S("a1"))->Media(media)->Content(content)->IntoEl();
    card->BoundsOut(&self->card);
    // The card's first child is the media and the next one the content, whose own first child is
    // the title; adding a child in front would break these steps.
    card->firstChild->BoundsOut(&self->media);
    card->firstChild->next->firstChild->BoundsOut(&self->title);
    // Aligning to the start keeps the column from stretching the card to its full width, so the
    // card's own 232 is measured.
    self->root = Div(ctx->arena)->W(kAtW)->H(kAtH)->Pad(10)->FlexCol()->ItemsStart()->Child(card);
    return self->root;
  }
};

class AttachmentFrameTest : public ComponentAppTest {};

TEST_F(AttachmentFrameTest, AMediumCardIs232By56AtRem16And290By70AtRem20) {
  for (float rem : {16.0f, 20.0f}) {
    Entity<AtView> v = EntityNew<AtView>(app);
    Window* w = TestWindowOpen(app, v.id, kAtW, kAtH, 1);
    ASSERT_NE(w, nullptr);
    WindowSetRemSize(w, rem);
    // The rem changed after the window was opened, so a redraw is requested to rebuild the card at
    // the new size.
    w->redraw = true;
    TestDraw(w);
    AtView* view = EntityGet(app, v);
    float k = rem / 16;
    EXPECT_FLOAT_EQ(view->card.w, 232 * k) << rem;
    EXPECT_FLOAT_EQ(view->card.h, 56 * k) << rem;
    EXPECT_FLOAT_EQ(view->media.w, 38 * k) << rem;
    // The padding scales but the border stays one point wide: 8 + 1 = 9 at rem 16, and 10 + 1 = 11
    // at rem 20.
    EXPECT_FLOAT_EQ(view->media.x - view->card.x, 8 * k + 1) << "leading padding inside the border";
    El* card = view->root->firstChild;
    EXPECT_EQ(card->style.padL, 8 * k);
    EXPECT_EQ(card->style.padR, 12 * k);
    EXPECT_EQ(card->style.fontSize, 13) << "text stays at its rem-16 size";
  }
}

class AttachmentBuildTest : public ComponentBuildTest {};

TEST_F(AttachmentBuildTest, RadiiComeFromTheThemeBySize) {
  El* small = Attachment::New(&ctx)->WithSize(UiSize::XSmall())->IntoEl();
  EXPECT_EQ(small->style.radius, t->radius);
  El* medium = Attachment::New(&ctx)->IntoEl();
  EXPECT_EQ(medium->style.radius, t->radius_lg);
  AttachmentMedia* media = AttachmentMedia::New(&ctx);
  // A vertical card holding nothing but media shrinks to a square of 56, the height of a medium
  // card.
  El* tile = Attachment::New(&ctx)->WithAxis(AttachmentVertical)->Media(media)->IntoEl();
  EXPECT_EQ(tile->style.w, 56);
  EXPECT_EQ(tile->style.h, 56);
  // One less than the card's radius, for the border of one point, so the two curves run parallel;
  // the floor at zero covers a theme with a radius below one.
  EXPECT_EQ(tile->firstChild->style.radius, std::fmax(t->radius_lg - 1, 0.0f)) << "a media-only tile";
  El* inCard = Attachment::New(&ctx)->Media(AttachmentMedia::New(&ctx))->IntoEl();
  EXPECT_EQ(inCard->firstChild->style.radius, t->radius);
  // A radius in the media style wins.
  Style r;
  // Only the Radius bit is passed with this style, so its other fields, still at their defaults,
  // are not applied.
  r.radius = 3;
  El* styled = Attachment::New(&ctx)->Media(AttachmentMedia::New(&ctx)->Refine(r, StyleField::Radius))->IntoEl();
  EXPECT_EQ(styled->firstChild->style.radius, 3);
}

TEST_F(AttachmentBuildTest, AFailedCardOffersRetryOnlyWithAnIdAndOnItsFirstDescription) {
  Entity<int> target = EntityNewState<int>(app);
  Listener retry = Listen(target, &AttNoop);
  // Builds the same failed card each time, so any difference between the two results comes from
  // the id alone.
  auto build = [&](base::Str id) {
    AttachmentContent* content = AttachmentContent::New(&ctx)
                                     ->Title(AttachmentTitle::New(&ctx, S("photo.png")))
                                     ->Description(AttachmentDescription::New(&ctx, S("Upload failed")))
                                     ->Description(AttachmentDescription::New(&ctx, S("2 MB")));
    return Attachment::New(&ctx, id)
        ->Status(AttachmentFailed)
        ->OnRetry(retry)
        ->Media(AttachmentMedia::New(&ctx))
        ->Content(content)
        ->IntoEl();
  };
  El* anonymous = build(base::Str());
  // With no id the failure is shown by a ban icon, and the retry listener has no effect on the
  // card.
  EXPECT_EQ(AttCountIcon(anonymous, IconBan), 1);
  EXPECT_EQ(AttCountIcon(anonymous, IconRefreshCw), 0);
  // The two bytes are the middle dot in UTF-8, which separates the description from the retry
  // link.
  EXPECT_FALSE(AttHasText(anonymous, "\xC2\xB7"));
  EXPECT_EQ(anonymous->style.borderColor, t->danger_background);
  El* named = build(S("up1"));
  // The retry icon takes the place of the ban icon; the two are not shown together.
  EXPECT_EQ(AttCountIcon(named, IconBan), 0);
  EXPECT_EQ(AttCountIcon(named, IconRefreshCw), 1);
  EXPECT_NE(ComponentFindId(named, "up1/retry"), nullptr);
  // One dot: the second description is plain.
  El* content = named->firstChild->next;
  // The title and two descriptions, so the first description is the child after the title.
  ASSERT_EQ(ComponentChildCount(content), 3);
  EXPECT_EQ(ComponentChildCount(content->firstChild->next), 3) << "description, dot, retry link";
  EXPECT_TRUE(AttHasText(content->firstChild->next, "\xC2\xB7"));
  EXPECT_FALSE(AttHasText(content->lastChild, "\xC2\xB7"));
  EXPECT_EQ(content->lastChild->style.fg, t->danger_background);
}

TEST_F(AttachmentBuildTest, AnUploadingCardShowsItsPercentAndABarWhenHorizontal) {
  // The axis is the only thing that varies, to show that the bar depends on it.
  auto build = [&](u8 axis) {
    AttachmentContent* content = AttachmentContent::New(&ctx)
                                     ->Title(AttachmentTitle::New(&ctx, S("movie.mp4")))
                                     ->Description(AttachmentDescription::New(&ctx, S("12 MB")));
    return Attachment::New(&ctx, S("up2"))
        ->Status(AttachmentUploading)
        ->Progress(41.5f)
        ->WithAxis(axis)
        ->Media(AttachmentMedia::New(&ctx))
        ->Content(content)
        ->IntoEl();
  };
  // The bar is recognised by its paint hook among the card's direct children.
  auto barOf = [](El* card) -> El* {
    for (El* c = card->firstChild; c; c = c->next)
      if (c->PaintHookGet() == &PaintUploadBar) return c;
    return nullptr;
  };
  El* row = build(AttachmentHorizontal);
  // The label rounds 41.5 up to 42%, while the bar further down keeps the exact value.
  EXPECT_TRUE(AttHasText(row, "12 MB \xC2\xB7 42%"));
  El* bar = barOf(row);
  ASSERT_NE(bar, nullptr);
  // The cast holds because barOf returned an element whose hook is PaintUploadBar, which draws
  // from this type.
  auto* data = static_cast<const AttachmentUploadBar*>(bar->HookCtxGet());
  EXPECT_FLOAT_EQ(data->progress, 41.5f);
  EXPECT_EQ(data->color, t->primary_background);
  EXPECT_NE(ComponentFindId(row, "up2/progress"), nullptr) << "the media shows the progress circle";
  EXPECT_EQ(barOf(build(AttachmentVertical)), nullptr);
  // The title shimmers while uploading.
  El* title = row->firstChild->next->firstChild;
  ASSERT_NE(title->firstChild, nullptr);
  EXPECT_EQ(title->firstChild->kind, ElDiv) << "a shimmer text wrapper, not a plain text";
  // Progress is clamped and ignores values that are not numbers.
  Attachment* a = Attachment::New(&ctx)->Progress(150);
  EXPECT_EQ(a->progress, 100);
  a->Progress(NAN);
  // Still 100 from the call before, so a NaN keeps the last good value and does not reset it to
  // zero.
  EXPECT_EQ(a->progress, 100);
  a->Progress(-3);
  EXPECT_EQ(a->progress, 0);
}

TEST_F(AttachmentBuildTest, TheRemoveButtonShowsOnlyOverTheCard) {
  Entity<int> target = EntityNewState<int>(app);
  El* plain = Attachment::New(&ctx, S("c1"))->IntoEl();
  EXPECT_EQ(ComponentFindId(plain, "c1/remove"), nullptr);
  // Without an id the remove listener alone adds no button.
  El* noId = Attachment::New(&ctx)->OnRemove(Listen(target, &AttNoop))->IntoEl();
  EXPECT_EQ(AttCountIcon(noId, IconClose), 0);
  El* wrap = Attachment::New(&ctx, S("c1"))->OnRemove(Listen(target, &AttNoop))->IntoEl();
  // With a remove button IntoEl returns a wrapper around the card. The wrapper is the hover group,
  // and the layer inside it shows while the group is hovered.
  EXPECT_NE(wrap->style.flags & StyleGroup, 0u);
  // The card is pushed in by 6 at the top and right while the button's layer sits at inset 0, so
  // the button reaches past the card's corner.
  EXPECT_EQ(wrap->style.padT, 6);
  EXPECT_EQ(wrap->style.padR, 6);
  El* layer = wrap->lastChild;
  EXPECT_NE(layer->style.flags & StyleGroupHoverVisible, 0u);
  EXPECT_EQ(layer->Insets().top, 0);
  EXPECT_EQ(layer->Insets().right, 0);
  EXPECT_NE(ComponentFindId(layer, "c1/remove"), nullptr);
  EXPECT_EQ(AttCountIcon(layer, IconClose), 1);
  // A card with an id and a tooltip is named by its card control.
  El* tipped = Attachment::New(&ctx, S("c2"))->Tooltip(S("Open"))->IntoEl();
  EXPECT_TRUE(ComponentIdIs(tipped, "c2/card"));
}

// A group of three cards in a window of the given width; the caller owns the offset.
struct AgView {
  float offset = 0;
  // When false, Render skips TrackScroll and the group has to keep the offset by itself.
  bool callerOwns = true;
  El* wrap = nullptr;
  static El* Render(AgView* self, Ctx* ctx) {
    AttachmentGroup* g = AttachmentGroup::New(ctx, base::Str("files"));
    for (int i = 0; i < 3; i++) {
      AttachmentContent* c = AttachmentContent::New(ctx)->Title(AttachmentTitle::New(ctx, base::Str("file.txt")));
      // The index is part of the id, so the three cards do not share one.
      g->Child(Attachment::New(ctx, ElementIdNamed(ctx->arena, base::Str("f"), u64(i)))->Content(c)->IntoEl());
    }
    // A listener of the view itself: the caller owns the scroll.
    if (self->callerOwns) g->TrackScroll(self->offset, Listen(Entity<AgView>{ctx->self}, &AgView::Scrolled));
    self->wrap = g->WithEdgeFade(RgbaHex(0xFFFFFF))->IntoEl();
    return Div(ctx->arena)->W(-2)->H(-2)->Child(self->wrap);
  }
  // Closes the loop for an offset owned by the caller: the event stores it here and the next
  // Render passes it back to the group.
  static void Scrolled(AgView* self, Ctx*, const ScrollEvent* e) { self->offset = e->offsetX; }
};

class AttachmentGroupTest : public ComponentAppTest {
 protected:
  // The two fade opacities after the fades settle at the offset.
  std::pair<float, float> Fades(float width, float offset) {
    Entity<AgView> v = EntityNew<AgView>(app);
    AgView* view = EntityGet(app, v);
    view->offset = offset;
    Window* w = TestWindowOpen(app, v.id, width, 100, 1);
    EXPECT_NE(w, nullptr);
    // Each pass draws and then moves the clock on by 300, so that a fade has run its course before
    // the last draw; a single draw could catch an opacity between 0 and 1.
    for (int i = 0; i < 3; i++) {
      w->redraw = true;
      TestDraw(w);
      TestAdvanceClock(app, 300);
    }
    w->redraw = true;
    TestDraw(w);
    // The wrapper holds the scrolling row first, then the leading fade, then the trailing one.
    El* lead = view->wrap->firstChild->next;
    El* trail = view->wrap->lastChild;
    return {lead->style.opacity, trail->style.opacity};
  }
};

TEST_F(AttachmentGroupTest, EdgeFadesFollowTheOffset) {
  // Three cards of 232 with two gaps of 12: 720 wide.
  std::pair<float, float> fits = Fades(800, 0);
  EXPECT_EQ(fits.first, 0);
  EXPECT_EQ(fits.second, 0);
  // At a width of 400 the row has 720 - 400 = 320 left to scroll, so at offset 0 there is hidden
  // content only at the trailing end.
  std::pair<float, float> start = Fades(400, 0);
  EXPECT_EQ(start.first, 0);
  EXPECT_EQ(start.second, 1);
  std::pair<float, float> middle = Fades(400, 150);
  EXPECT_EQ(middle.first, 1);
  EXPECT_EQ(middle.second, 1);
  // 320 is the full scroll distance, so nothing is hidden after the last card.
  std::pair<float, float> end = Fades(400, 320);
  EXPECT_EQ(end.first, 1);
  EXPECT_EQ(end.second, 0);
}

TEST_F(AttachmentGroupTest, WithoutAnOwnerTheOffsetLivesInTheGroupsState) {
  Entity<AgView> v = EntityNew<AgView>(app);
  AgView* view = EntityGet(app, v);
  // Has to be set before the window opens, or the first Render would already tie the group to the
  // view's offset.
  view->callerOwns = false;
  Window* w = TestWindowOpen(app, v.id, 400, 100, 1);
  ASSERT_NE(w, nullptr);
  // The row needs bounds from a drawn frame before the wheel can hit it.
  TestDraw(w);
  // A sideways wheel over the row scrolls it.
  TestSimulateScrollWheel(w, base::PointF{200, 40}, base::PointF{-120, 0}, Modifiers{});
  for (int i = 0; i < 2; i++) {
    w->redraw = true;
    TestDraw(w);
  }
  El* row = view->wrap->firstChild;
  EXPECT_GT(row->scrollX, 0) << "the state's offset is shown";
  EXPECT_EQ(view->offset, 0) << "the view was never asked";
  // The number is kept and not the element, since the next draw builds new elements; later reads
  // go through `view->wrap` again.
  float kept = row->scrollX;
  TestAdvanceClock(app, 500);
  w->redraw = true;
  TestDraw(w);
  EXPECT_EQ(view->wrap->firstChild->scrollX, kept) << "the offset survives frames";
  // A notch of a vertical wheel scrolls it sideways too.
  Simulate(w, InputScrollWheel(200, 40, 0, -120, false, Modifiers{}, TouchMoved));
  w->redraw = true;
  TestDraw(w);
  EXPECT_GT(view->wrap->firstChild->scrollX, kept) << "vertical wheel motion taken as horizontal";
}

}  // namespace
}  // namespace vorn::component
