// The hover card on the test platform's pinned clock: pointer moves go through the headless
// window's hover dispatch and the delays run on window timers that only the test's clock moves.

#include "vorn/headless_components/hover_card.h"

#include <gtest/gtest.h>

#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn {
namespace {

// Runs a hover card in a real headless window and moves time by hand, so opening and closing can
// be checked to the millisecond. A pointer move starts or cancels a delay, advancing the clock
// lets it run out, and the card's change listener counts the result in the view. These points lie
// on the trigger, on the content below it, and outside both. The last two tests skip the pointer
// and call the card's builder and state functions directly.
constexpr base::PointF kOnTrigger{20, 10};
constexpr base::PointF kOnContent{20, 40};
constexpr base::PointF kAway{300, 250};

// A card whose trigger is 100 x 20 at the top left; its content (100 x 50 at top 22) is added
// while the card is open. Open changes are counted.
struct CardView {
  int opened = 0, closed = 0;
  int openMs = 0, closeMs = 0;  // 0: the defaults
  // The conditional picks the counter itself, not its value, so the increment lands in the view.
  static void OnChange(CardView* v, Ctx*, const HoverCardOpenChange* e) { (e->open ? v->opened : v->closed)++; }
  static El* Render(CardView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    HoverCard* card = HoverCard::New(ctx, "about", Entity<HoverCardState>{kNoEntity});
    // Handed over once and then cleared, so later renders don't set the delays again. A test must
    // therefore draw a frame between filling these fields and moving the pointer.
    if (v->openMs > 0) {
      HoverCardSetDelays(ctx, card->state, v->openMs, v->closeMs, Listener{});
      v->openMs = 0;
    }
    card->OnOpenChange(Listen(Entity<CardView>{ctx->self}, &CardView::OnChange));
    card->Trigger(Div(ctx->arena)->W(100)->H(20));
    // Asked on every render, so the content joins the tree in the first frame after the card opens
    // and leaves it after it closes.
    if (card->IsOpen()) card->Content(Div(ctx->arena)->W(100)->H(50));
    return root->Child(card->IntoEl());
  }
};

class HoverCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<CardView>(app);
    w = TestWindowOpen(app, view.id, 400, 300, 1);
  }
  void TearDown() override { TestAppFree(app); }
  void Move(base::PointF at) { TestSimulateMouseMove(w, at, false, MouseLeft, Modifiers{}); }
  bool IsOpen() {
    Ctx ctx{app, w, nullptr, view.id, 0};
    // Looks the state up by the same key that Render gives the card, since the view doesn't keep
    // the state's entity.
    return HoverCardIsOpen(&ctx, "about");
  }
  CardView* V() { return EntityGet(app, view); }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<CardView> view;
};

TEST_F(HoverCardTest, Resting599MsNeverOpens) {
  Move(kOnTrigger);
  TestAdvanceClock(app, 599);
  Move(kAway);
  // Far beyond the delay, to show that leaving cancelled the timer and didn't merely postpone the
  // opening.
  TestAdvanceClock(app, 2000);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(V()->opened, 0);
  EXPECT_EQ(V()->closed, 0);
}

TEST_F(HoverCardTest, Resting600MsOpensOnceAndTheContentKeepsItOpen) {
  Move(kOnTrigger);
  TestAdvanceClock(app, 600);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(V()->opened, 1);
  TestAdvanceClock(app, 1000);
  EXPECT_EQ(V()->opened, 1);
  Move(kOnContent);  // leaves the trigger onto the card
  // Longer than the 300 ms close delay, so the card would be closed by now if its content didn't
  // hold it open.
  TestAdvanceClock(app, 1000);
  EXPECT_TRUE(IsOpen());
  Move(kAway);
  TestAdvanceClock(app, 299);
  EXPECT_TRUE(IsOpen());
  TestAdvanceClock(app, 1);
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(V()->closed, 1);
  EXPECT_EQ(V()->opened, 1);
}

TEST_F(HoverCardTest, ReturningToTheTriggerWhileClosingKeepsItOpen) {
  Move(kOnTrigger);
  TestAdvanceClock(app, 600);
  Move(kAway);
  TestAdvanceClock(app, 100);
  Move(kOnTrigger);
  // 100 ms of the close delay had passed; the other 200 would run out in here if the return hadn't
  // cancelled it. The counts show that the card stayed open rather than closing and opening again.
  TestAdvanceClock(app, 1000);
  EXPECT_TRUE(IsOpen());
  EXPECT_EQ(V()->opened, 1);
  EXPECT_EQ(V()->closed, 0);
}

TEST_F(HoverCardTest, NewDelaysApplyToTheNextHover) {
  V()->openMs = 500;
  V()->closeMs = 200;
  TestDraw(w);
  Move(kOnTrigger);
  // Short of the new 500 ms, so the card must still be closed.
  TestAdvanceClock(app, 450);
  EXPECT_FALSE(IsOpen());
  TestAdvanceClock(app, 60);  // 510 ms: the default 600 would still wait
  EXPECT_TRUE(IsOpen());
  Move(kAway);
  TestAdvanceClock(app, 199);
  EXPECT_TRUE(IsOpen());
  TestAdvanceClock(app, 2);  // the pinned clock sums milliseconds in floating point
  EXPECT_FALSE(IsOpen());
}

TEST_F(HoverCardTest, TriggerAndContentIdsAndPositions) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, view.id, 0};
  HoverCard* card = HoverCard::New(&ctx, "card", Entity<HoverCardState>{kNoEntity});
  El* given = Div(arena)->Click(77);
  El* plain = Div(arena);
  El* placed = Div(arena)->Absolute()->Top(5)->Left(9);
  El* loose = Div(arena);
  // The null trigger and content at the end are ignored, which is why four children are counted
  // below and not six.
  card->Trigger(given)->Trigger(plain)->Content(placed)->Content(loose)->Trigger(nullptr)->Content(nullptr);
  // An element that already has a click id keeps it and gets no name; the plain one is named
  // "trigger" and takes its click id from its path.
  EXPECT_EQ(given->clickId, 77);
  EXPECT_EQ(given->id.s, nullptr);
  EXPECT_TRUE(base::StrEq(plain->id, "trigger"));
  EXPECT_TRUE(plain->elFlags & ElClickFromPath);
  EXPECT_FALSE(plain->Events().onHover.Empty());
  // Content that is already absolute keeps its own offsets. Loose content is made absolute at top
  // 22, which is 2 points below a trigger 20 high.
  EXPECT_EQ(placed->Insets().top, 5);
  EXPECT_EQ(placed->Insets().left, 9);
  EXPECT_TRUE(base::StrEq(loose->id, "content"));
  EXPECT_TRUE(loose->style.flags & StyleAbsolute);
  EXPECT_EQ(loose->Insets().top, 22);
  EXPECT_EQ(loose->Insets().left, 0);
  El* root = card->IntoEl();
  EXPECT_TRUE(base::StrEq(root->id, "card"));
  int children = 0;
  for (El* c = root->firstChild; c; c = c->next) children++;
  EXPECT_EQ(children, 4);
  base::ArenaDelete(arena);
}

TEST_F(HoverCardTest, ASetOpenWithoutChangeCallsNothing) {
  Ctx ctx{app, w, nullptr, view.id, 0};
  Entity<HoverCardState> e = HoverCardStateFor(&ctx, "solo");
  HoverCardState* s = EntityGet(app, e);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->openDelay, 600);
  EXPECT_EQ(s->closeDelay, 300);
  HoverCardSetDelays(&ctx, e, 0, -5, Listen(view, &CardView::OnChange));
  // The card is already closed, so no change is reported. Of the two openings that follow, the
  // second changes nothing either, and the count stays at 1.
  HoverCardSetOpen(s, &ctx, false);
  EXPECT_EQ(V()->closed, 0);
  HoverCardSetOpen(s, &ctx, true);
  HoverCardSetOpen(s, &ctx, true);
  EXPECT_EQ(V()->opened, 1);
  // The same key returns the same entity, so the state outlives the card elements made for it.
  EXPECT_EQ(HoverCardStateFor(&ctx, "solo").id, e.id);
  EXPECT_FALSE(HoverCardIsOpen(&ctx, Entity<HoverCardState>{kNoEntity}));
}

}  // namespace
}  // namespace vorn
