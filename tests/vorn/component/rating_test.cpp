// Ratings in a window: clicks on a rating showing 3 of 5 (a lit star sets the one before it, an
// unlit star sets itself), the hovered stars lit in the rating's colour with their outline icons,
// a value set by clicking kept until the caller gives a new one, no listeners when disabled, and
// a rating whose state was dropped ignoring its stars' listeners; and the row's length bounded.

#include "vorn/component/rating.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr int kStars = 5;
const Rgba kLit{230, 120, 0, 255};

struct RatingHost {
  std::string id = "stars";
  int value = 3;
  bool disabled = false;
  int clicks = 0;
  int last = -1;
  int lastClickCount = 0;
  Bounds stars[kStars];
  El* shown = nullptr;

  static void OnRated(RatingHost* h, Ctx*, const ClickEvent* e, u64 value) {
    h->clicks++;
    h->last = int(value);
    h->lastClickCount = e ? e->clickCount : -1;
  }

  static El* Render(RatingHost* h, Ctx* ctx) {
    Rating* r = Rating::New(ctx, S(h->id))->Value(h->value)->Disabled(h->disabled)->Color(kLit);
    r->OnClick(ListenForValue(Entity<RatingHost>{ctx->self}, &RatingHost::OnRated));
    h->shown = r->IntoEl();
    int i = 0;
    for (El* cell = h->shown->firstChild; cell && i < kStars; cell = cell->next) cell->BoundsOut(&h->stars[i++]);
    return Div(ctx->arena)->W(300)->H(100)->Pad(10)->Child(h->shown);
  }
};

// What the last frame shows of each star: whether its icon is filled and whether it is lit.
struct StarLook {
  bool filled = false;
  bool lit = false;
};

class RatingWindowTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    host = EntityNew<RatingHost>(app);
    w = TestWindowOpen(app, host.id, 300, 100, 1);
    TestRunUntilParked(app);
  }
  RatingHost* H() { return EntityGet(app, host); }
  void Redraw() {
    NotifyEntity(app, host.id, w);
    TestRunUntilParked(app);
  }
  void ClickStar(int star) {
    Bounds b = H()->stars[star - 1];
    f32 x = b.x + b.w / 2, y = b.y + b.h / 2;
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
    TestRunUntilParked(app);
  }
  std::vector<StarLook> Looks() {
    std::vector<StarLook> out;
    for (El* cell = H()->shown->firstChild; cell; cell = cell->next) {
      El* icon = cell->firstChild;
      StarLook look;
      look.filled = icon && icon->iconName == IconStarFill;
      look.lit = icon && icon->style.fg == kLit;
      out.push_back(look);
    }
    return out;
  }
  int Filled() {
    int n = 0;
    for (StarLook l : Looks()) n += l.filled;
    return n;
  }

  Window* w = nullptr;
  Entity<RatingHost> host;
};

TEST_F(RatingWindowTest, ClicksCountFromTheStarsShown) {
  struct Case {
    int star, expected;
  } cases[] = {{3, 2}, {1, 0}, {5, 5}, {4, 4}};
  ASSERT_EQ(Looks().size(), size_t(kStars));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.star);
    H()->id = "stars-" + std::to_string(n++);  // a fresh rating showing 3 of 5
    Redraw();
    ASSERT_EQ(Filled(), 3);
    int clicks = H()->clicks;
    ClickStar(c.star);
    EXPECT_EQ(H()->clicks, clicks + 1);
    EXPECT_EQ(H()->last, c.expected);
    EXPECT_EQ(H()->lastClickCount, 1);
    EXPECT_EQ(Filled(), c.expected);  // shown at once, before the caller answers
  }
}

TEST_F(RatingWindowTest, HoveringLightsTheStarsUpToThePointer) {
  H()->value = 2;
  Redraw();
  Bounds b = H()->stars[3];
  TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, false, 0, Modifiers{});
  TestRunUntilParked(app);
  std::vector<StarLook> looks = Looks();
  ASSERT_EQ(looks.size(), size_t(kStars));
  for (int i = 0; i < kStars; i++) {
    EXPECT_EQ(looks[i].lit, i < 4) << i;
    EXPECT_EQ(looks[i].filled, i < 2) << i;  // the hovered stars keep their outline
  }
  EXPECT_EQ(H()->shown->firstChild->next->next->firstChild->style.fg, kLit);
  EXPECT_EQ(H()->shown->lastChild->firstChild->style.fg, ThemeNow(app)->foreground);
  TestSimulateMouseMove(w, base::PointF{290, 95}, false, 0, Modifiers{});
  TestRunUntilParked(app);
  looks = Looks();
  for (int i = 0; i < kStars; i++) EXPECT_EQ(looks[i].lit, i < 2) << i;
}

TEST_F(RatingWindowTest, AClickedValueLastsUntilTheCallerGivesANewOne) {
  ClickStar(5);
  EXPECT_EQ(Filled(), 5);
  Redraw();  // the caller still gives 3: the click stands
  EXPECT_EQ(Filled(), 5);
  H()->value = 4;
  Redraw();
  EXPECT_EQ(Filled(), 4);
  ClickStar(2);
  EXPECT_EQ(Filled(), 1);
  EXPECT_EQ(H()->last, 1);
}

TEST_F(RatingWindowTest, ADisabledRatingTakesNoInput) {
  H()->disabled = true;
  Redraw();
  for (El* cell = H()->shown->firstChild; cell; cell = cell->next) {
    EXPECT_TRUE(cell->Events().onClick.Empty());
    EXPECT_TRUE(cell->Events().onHover.Empty());
  }
  ClickStar(5);
  EXPECT_EQ(H()->clicks, 0);
  EXPECT_EQ(Filled(), 3);
}

TEST_F(RatingWindowTest, ADroppedStateIgnoresItsStars) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  Rating* r = Rating::New(&ctx, S("lone"))->Value(1);
  r->OnClick(ListenForValue(host, &RatingHost::OnRated));
  El* root = r->IntoEl();
  Listener click = root->lastChild->Events().onClick;
  Listener hover = root->lastChild->Events().onHover;
  ASSERT_FALSE(click.Empty());
  ASSERT_EQ(click.target, hover.target);
  EntityDrop(app, click.target);
  ClickEvent e{};
  e.clickCount = 1;
  ListenerCall(app, w, click, &e);  // under ASan a touch of the freed state fails here
  HoverEvent in{true};
  ListenerCall(app, w, hover, &in);
  EXPECT_EQ(H()->clicks, 0);
  base::ArenaDelete(arena);
}

using RatingBuildTest = ComponentBuildTest;

// A maximum from a script can be any number: the row stops at 100 stars instead of making an
// element per star of a billion.
TEST_F(RatingBuildTest, AHugeMaximumDrawsAtMostAHundredStars) {
  struct Case {
    int max, stars;
  } cases[] = {{5, 5}, {0, 0}, {-3, 0}, {100, 100}, {1000000000, 100}};
  for (const Case& c : cases) {
    El* root = Rating::New(&ctx, S("r"))->Max(c.max)->Value(2)->IntoEl();
    EXPECT_EQ(ComponentChildCount(root), c.stars) << c.max;
  }
}

TEST(RatingStateHover, LeavingAStarKeepsANeighbourEnteredFirst) {
  RatingState s;
  Ctx ctx{};
  HoverEvent in{true}, out{false};
  RatingState::OnStarHover(&s, &ctx, &in, 4);
  RatingState::OnStarHover(&s, &ctx, &out, 3);  // the leave of star 3 arrives after the enter of 4
  EXPECT_EQ(s.hovered, 4);
  RatingState::OnStarHover(&s, &ctx, &out, 4);
  EXPECT_EQ(s.hovered, 0);
}

}  // namespace
}  // namespace vorn::component
