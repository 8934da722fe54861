// The styled hover card on the test platform's pinned clock: it opens after 600 ms on its trigger
// and closes 300 ms after the pointer left, builds its content only while open, takes delay
// changes the next frame, shares "hover-card" between unnamed cards, answers an imposed open
// state, and sits 8 + 4 points off its trigger on the side its anchor says (laid-out bounds).
// An open card is painted light and dark and kept as PNGs.

#include "vorn/component/hover_card.h"

#include <gtest/gtest.h>

#include <string>

#include "component_test.h"
#include "headless_frame.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Runs the styled hover card inside a small view in a 400 x 300 test window, moving a simulated
// pointer and a clock that the tests advance by hand. Tests write their settings into HcView's
// fields; Render reads them when it builds the card again, so a change shows only after a Frame
// call. Build, OnChange and Render write counters and element pointers back to the same view for
// the tests to check. The card's open flag lives apart from the view, in a HoverCardState looked
// up by name, so a test can compare that flag with what was really drawn.
constexpr base::PointF kHcOnTrigger{150, 110};
// The trigger covers x 100 to 200 and y 100 to 120, so (150, 110) is its centre. This point is
// still inside the window but clear of both triggers.
constexpr base::PointF kHcAway{390, 290};

// One card whose 100 x 20 trigger stands at (100, 100); a second unnamed card sits below it
// when asked for. The content is built by a counted builder.
struct HcView {
  int builds = 0;
  int opened = 0, closed = 0;
  int openMs = 600, closeMs = 300;
  vorn::Anchor anchor = AnchorTopCenter;
  bool twoUnnamed = false;
  int controlled = -1;  // -1 free, else the imposed open state
  El* trigger = nullptr;
  // Written by Build alone, so it keeps its last value after the card closes. Tests for absence
  // therefore search the tree under root instead of testing this pointer for null.
  El* content = nullptr;
  El* root = nullptr;

  // The view travels as the builder's untyped data pointer, so the cast must match the v that
  // Render hands to ContentBuilder.
  static El* Build(void* data, Ctx* ctx) {
    HcView* v = static_cast<HcView*>(data);
    v->builds++;
    const Theme& t = *ThemeNow(ctx->app);
    v->content = Div(ctx->arena)
                     ->W(180)
                     ->Pad(12)
                     ->Radius(8)
                     ->Border(1, t.border)
                     ->Bg(BackgroundSolidOf(t.popover_background))
                     ->Child(TextEl(ctx->arena, base::Str("Morvane"))->Font(14)->Fg(t.popover_foreground));
    return v->content;
  }
  static void OnChange(HcView* v, Ctx*, const HoverCardOpenChange* e) { (e->open ? v->opened : v->closed)++; }
  static El* Render(HcView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    v->root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background));
    v->trigger = Div(ctx->arena)->W(100)->H(20)->Child(TextEl(ctx->arena, base::Str("about"))->Fg(t.foreground));
    // The card is built anew on each render and given no name, so its open state has to come from
    // the shared "hover-card" entry.
    HoverCard* card = HoverCard::New(ctx)
                          ->Trigger(v->trigger)
                          ->ContentBuilder(&HcView::Build, v)
                          ->OpenDelay(v->openMs)
                          ->CloseDelay(v->closeMs)
                          ->Anchor(v->anchor)
                          ->OnOpenChange(Listen(Entity<HcView>{ctx->self}, &HcView::OnChange));
    // Open is called only to impose a state: 1 gives true and 0 gives false. At -1 the call is
    // left out and hovering decides.
    if (v->controlled >= 0) card->Open(v->controlled == 1);
    El* place = Div(ctx->arena)->Absolute()->Left(100)->Top(100)->Child(card->IntoEl());
    v->root->Child(place);
    if (v->twoUnnamed) {
      // This card takes a ready element instead of a builder, so it adds nothing to builds; its
      // path id is what the tests look for in the tree.
      El* second = HoverCard::New(ctx)
                       ->Trigger(Div(ctx->arena)->W(100)->H(20))
                       ->Content(Div(ctx->arena)->PathId(base::Str("second-content"))->W(50)->H(20))
                       ->IntoEl();
      v->root->Child(Div(ctx->arena)->Absolute()->Left(100)->Top(250)->Child(second));
    }
    return v->root;
  }
};

class HoverCardStyledTest : public ComponentAppTest {
 protected:
  void Open() {
    view = EntityNew<HcView>(app);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
  }
  void Move(base::PointF at) { TestSimulateMouseMove(w, at, false, MouseLeft, Modifiers{}); }
  // Setting redraw asks for a new frame even when no input changed anything; the run then goes on
  // until the app has no more work.
  void Frame() {
    w->redraw = true;
    TestRunUntilParked(app);
  }
  // The empty default asks for the unnamed card's state. This reads the stored flag, not what is
  // on screen, and the two differ while an open state is imposed.
  bool IsOpen(const char* id = "") {
    Ctx ctx{app, w, nullptr, view.id, 0};
    return HoverCardOpen(&ctx, base::Str(id));
  }
  HcView* V() { return EntityGet(app, view); }

  Entity<HcView> view;
  Window* w = nullptr;
};

TEST_F(HoverCardStyledTest, OpensAfter600MsAndClosesAfter300MsBuildingItsContentOnlyWhileOpen) {
  Open();
  Move(kHcOnTrigger);
  // 599 ms is one short of the delay; the single millisecond added below makes it exactly 600,
  // which must already be enough to open.
  TestAdvanceClock(app, 599);
  Frame();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(V()->builds, 0) << "a closed card never builds its content";
  TestAdvanceClock(app, 1);
  Frame();
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(V()->opened, 1);
  // Only more than zero is asked for, since the builder runs again with each render of the open
  // card.
  EXPECT_GT(V()->builds, 0);
  EXPECT_NE(ComponentFindId(V()->root, "content"), nullptr) << "the built content is the card's content";
  Move(kHcAway);
  TestAdvanceClock(app, 299);
  Frame();
  EXPECT_TRUE(IsOpen());
  TestAdvanceClock(app, 1);
  Frame();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(V()->closed, 1);
  // The count is taken once the card has closed, so one more frame must leave it unchanged.
  int builds = V()->builds;
  Frame();
  EXPECT_EQ(V()->builds, builds) << "closed again, no more builds";
  EXPECT_EQ(ComponentFindId(V()->root, "content"), nullptr);
}

TEST_F(HoverCardStyledTest, DelayChangesTakeEffectTheNextFrame) {
  Open();
  V()->openMs = 100;
  V()->closeMs = 50;
  // This frame has to come before the move: it passes the new delays to the card, so the hover
  // below is timed with 100 ms and not 600.
  Frame();
  Move(kHcOnTrigger);
  TestAdvanceClock(app, 100);
  Frame();
  EXPECT_TRUE(IsOpen());
  Move(kHcAway);
  TestAdvanceClock(app, 50);
  Frame();
  EXPECT_FALSE(IsOpen());
}

TEST_F(HoverCardStyledTest, UnnamedCardsShareOneStateAndAnImposedStateWins) {
  Open();
  V()->twoUnnamed = true;
  Frame();
  Ctx ctx{app, w, nullptr, view.id, 0};
  Entity<HoverCardState> a = HoverCardStateFor(&ctx, base::Str("hover-card"));
  EXPECT_TRUE(a.id.Valid());
  HoverCardState* s = EntityGet(app, a);
  ASSERT_NE(s, nullptr);
  // The flag is set directly, with no pointer move and no waiting, so both cards can only have
  // opened by reading this state.
  s->open = true;  // both unnamed cards read this one flag
  Frame();
  EXPECT_NE(ComponentFindId(V()->root, "content"), nullptr);
  EXPECT_NE(ComponentFindId(V()->root, "second-content"), nullptr);
  EXPECT_TRUE(IsOpen());
  EXPECT_FALSE(IsOpen("another")) << "a named card has a state of its own";
  s->open = false;
  Frame();
  EXPECT_EQ(ComponentFindId(V()->root, "second-content"), nullptr);

  // The flag is false at this point, so content that shows can only come from the imposed state.
  // The second half turns both around: flag true, imposed closed.
  V()->controlled = 1;
  Frame();
  EXPECT_NE(ComponentFindId(V()->root, "content"), nullptr) << "imposed open: the content shows";
  EXPECT_FALSE(IsOpen()) << "the state's own flag is untouched";
  V()->controlled = 0;
  s->open = true;
  Frame();
  EXPECT_EQ(ComponentFindId(V()->root, "content"), nullptr) << "imposed closed: no content";
}

TEST_F(HoverCardStyledTest, TopAnchorsSitBelowTheTriggerAndBottomAnchorsAboveIt) {
  struct Case {
    vorn::Anchor anchor;
    bool below;
  };
  const Case cases[] = {{AnchorTopLeft, true},     {AnchorTopCenter, true},     {AnchorTopRight, true},
                        {AnchorBottomLeft, false}, {AnchorBottomCenter, false}, {AnchorBottomRight, false}};
  Open();
  // Imposing the open state keeps pointer and delays out of this test, leaving the anchor as the
  // one thing that changes.
  V()->controlled = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.anchor));
    V()->anchor = c.anchor;
    // The new anchor takes effect in this frame. The element pointers are read after it, because
    // Render and Build replace them.
    Frame();
    const El* trigger = V()->trigger;
    const El* content = V()->content;
    ASSERT_NE(content, nullptr);
    const Bounds& tb = trigger->bounds;
    const Bounds& cb = content->bounds;
    // 8 points of gap and the 4 points of inset on the far side from the trigger.
    if (c.below) {
      // With the trigger's bottom at 120 the content starts at 132; on the other side its bottom
      // ends at 88, 12 above the trigger's top at 100.
      EXPECT_FLOAT_EQ(cb.y - (tb.y + tb.h), 12);
    } else {
      EXPECT_FLOAT_EQ(tb.y - (cb.y + cb.h), 12);
    }
  }
}

TEST(HoverCardStyledFrames, AnOpenCardLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string modeName = mode == ThemeModeDark ? "dark" : "light";
    SCOPED_TRACE(modeName);
    App* app = TestAppNew();
    ThemeStateOf(app);
    // The mode is set before the window opens, so the view is rendered in that theme from its
    // first frame.
    ThemeSet(app, mode);
    Entity<HcView> view = EntityNew<HcView>(app);
    EntityGet(app, view)->controlled = 1;
    Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    TestRunUntilParked(app);
    HeadlessFrame f(w, 400, 300);
    EXPECT_TRUE(f.WritePng("component_frames", ("hover_card_" + modeName + ".png").c_str()));
    const El* content = EntityGet(app, view)->content;
    ASSERT_NE(content, nullptr);
    const Theme& t = *ThemeNow(app);
    // The probe sits 4 points in from the content's left and bottom edges. That is past the
    // 1-point border and within the 12-point padding, so no text is hit. It also clears the
    // rounded corner: about 5.7 from the centre of the 8-point arc.
    Rgba inside = ComponentPixel(f, content->bounds.x + 4, content->bounds.y + content->bounds.h - 4);
    EXPECT_TRUE(ComponentNear(inside, t.popover_background, 3)) << ComponentHex(inside);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
