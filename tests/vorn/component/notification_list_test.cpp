// The notification list view in a headless window: which cards are drawn, the default height
// until a card is laid out, the collapsed pile (peeks, shrink, fading) and its fan under the
// pointer, the slide of entering cards, right to left, and the painted stacks light and dark
// (kept as PNG artefacts).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "build_view.h"
#include "headless_frame.h"
#include "vorn/component/component_test.h"
#include "vorn/component/notification.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// The window's content behind the stacks: a grey no theme uses for cards.
constexpr Rgba kListBackdrop{128, 128, 128, 255};

class NotificationListTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    Open();
  }
  void Open() {
    list = EntityNewState<NotificationListState>(app);
    s = EntityGet(app, list);
    s->self = list.id;
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      stacks = NotificationList::New(c, list)->IntoEl();
      return Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(kListBackdrop))->Child(stacks);
    };
    w = TestWindowOpen(app, view.id, 800, 600, 1);
    ctx = Ctx{app, w, nullptr, list.id, 0};
  }
  int Push(Notification n, Anchor anchor = AnchorTopRight) { return NotificationPush(s, &ctx, n.Placement(anchor), 0); }
  int Push(const char* message, Anchor anchor = AnchorTopRight) {
    return Push(Notification::New().Message(base::Str(message)), anchor);
  }
  // Lets phases end and springs come to rest, then draws a fresh frame.
  void Settle() {
    TestAdvanceClock(app, 1500);
    Redraw();
  }
  void Redraw() {
    w->redraw = true;
    TestDraw(w);
  }
  El* Stack(Anchor a) const { return ComponentFindId(stacks, ("notification-list-" + std::to_string(int(a))).c_str()); }
  // The card wrappers of a stack, oldest first.
  static std::vector<El*> Cards(El* stack) {
    std::vector<El*> out;
    for (El* c = stack ? stack->firstChild : nullptr; c; c = c->next) out.push_back(c);
    return out;
  }
  static std::string Texts(const El* el) {
    std::string out;
    if (!el) return out;
    if (el->text.len > 0) out += std::string(el->text.s, size_t(el->text.len)) + "|";
    for (const El* c = el->firstChild; c; c = c->next) out += Texts(c);
    return out;
  }
  // How far the only card of a stack sits from the stack's top.
  float Slide(Anchor a) const {
    El* stack = Stack(a);
    return stack && stack->firstChild ? stack->firstChild->bounds.y - stack->bounds.y : -1000;
  }
  void Hover(Anchor a) {
    const Bounds b = Stack(a)->bounds;
    TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2, b.y + 10}, false, 0, Modifiers{});
  }

  Entity<NotificationListState> list;
  NotificationListState* s = nullptr;
  Entity<BuildView> view;
  Window* w = nullptr;
  Ctx ctx;
  El* stacks = nullptr;
};

TEST_F(NotificationListTest, TheNewestTenAreDrawnAndAHiddenOneReturnsWhenOneLeaves) {
  for (int i = 0; i < 12; i++) Push(("m" + std::to_string(i)).c_str());
  s->hovered[AnchorTopRight] = true;  // fanned out, so no card is faded by its depth
  Settle();
  std::vector<El*> cards = Cards(Stack(AnchorTopRight));
  ASSERT_EQ(cards.size(), 10u);
  EXPECT_EQ(Texts(cards.front()), "m2|");
  EXPECT_EQ(Texts(cards.back()), "m11|");

  NotificationDismiss(s, &ctx, s->notifications[5].id);  // m5 leaves, m1 comes back at once
  TestAdvanceClock(app, 100);
  Redraw();
  cards = Cards(Stack(AnchorTopRight));
  ASSERT_EQ(cards.size(), 11u);
  EXPECT_EQ(Texts(cards.front()), "m1|");
  EXPECT_EQ(Texts(cards[4]), "m5|");
  EXPECT_LT(cards[4]->style.opacity, 1.0f);  // fading out
  Settle();
  EXPECT_EQ(Cards(Stack(AnchorTopRight)).size(), 10u);
}

TEST_F(NotificationListTest, ANewCardStandsAtTheDefaultHeightUntilItIsLaidOut) {
  Push(Notification::New()
           .Title("A title above")
           .Message("Two lines of text make a card taller than the default height would say it is, surely."));
  Redraw();
  EXPECT_EQ(Stack(AnchorTopRight)->style.h, 76);
  Settle();
  const std::vector<El*> cards = Cards(Stack(AnchorTopRight));
  ASSERT_EQ(cards.size(), 1u);
  const float real = cards[0]->firstChild->bounds.h;
  EXPECT_GT(real, 76 + 10);
  EXPECT_NEAR(Stack(AnchorTopRight)->style.h, real, 0.5f);
  EXPECT_NEAR(Stack(AnchorTopRight)->bounds.h, real, 0.5f);
}

TEST_F(NotificationListTest, FiveCollapsedShowThreePeekingAndTheStackFansOutUnderThePointer) {
  for (int i = 0; i < 5; i++) Push(("card " + std::to_string(i)).c_str());
  Settle();
  std::vector<El*> cards = Cards(Stack(AnchorTopRight));
  ASSERT_EQ(cards.size(), 3u);  // the fourth and fifth newest have faded out
  EXPECT_EQ(Texts(cards.back()), "card 4|");
  const float width = s->width;
  const Bounds top = Stack(AnchorTopRight)->bounds;
  for (int depth = 0; depth < 3; depth++) {
    const Bounds b = cards[size_t(2 - depth)]->bounds;
    EXPECT_NEAR(b.y - top.y, 14.0f * depth, 0.5f) << depth;
    EXPECT_NEAR(b.w, width * (1 - 0.05f * depth), 0.5f) << depth;
    EXPECT_NEAR(b.x + b.w / 2, top.x + width / 2, 0.5f) << depth;  // narrowed on both sides
    EXPECT_FLOAT_EQ(cards[size_t(2 - depth)]->style.opacity, 1.0f);
  }

  Hover(AnchorTopRight);
  EXPECT_TRUE(s->hovered[AnchorTopRight]);
  Settle();
  cards = Cards(Stack(AnchorTopRight));
  ASSERT_EQ(cards.size(), 5u);
  for (size_t i = 0; i < cards.size(); i++) {
    EXPECT_NEAR(cards[i]->bounds.w, width, 0.5f) << i;
    EXPECT_FLOAT_EQ(cards[i]->style.opacity, 1.0f) << i;
    if (i + 1 < cards.size()) {
      // Newest at the top: each older card starts 14 points below the newer one's end.
      const Bounds newer = cards[i + 1]->bounds, older = cards[i]->bounds;
      EXPECT_NEAR(older.y - (newer.y + newer.h), 14.0f, 0.5f) << i;
    }
  }

  // While fanned out the timeouts stand still; when the pointer leaves the pile closes again.
  TestSimulateMouseMove(w, base::PointF{10, 590}, false, 0, Modifiers{});
  EXPECT_FALSE(s->hovered[AnchorTopRight]);
  Settle();
  EXPECT_EQ(Cards(Stack(AnchorTopRight)).size(), 3u);
}

TEST_F(NotificationListTest, KeyboardFocusInAStackFansItOutAndHoldsEveryTimeout) {
  for (int i = 0; i < 4; i++) Push("untimed");
  const int timed = NotificationPush(s, &ctx, Notification::Info("bottom").Placement(AnchorBottomLeft), 3000);
  Settle();
  ASSERT_EQ(Cards(Stack(AnchorTopRight)).size(), 3u);
  ASSERT_NE(s->stackFocus[AnchorTopRight], 0);
  TestFocus(w, s->stackFocus[AnchorTopRight]);
  Settle();
  EXPECT_TRUE(s->focusWithin[AnchorTopRight]);
  EXPECT_EQ(Cards(Stack(AnchorTopRight)).size(), 4u);
  TestAdvanceClock(app, 5000);  // the other stack's card does not time out either
  EXPECT_EQ(s->toastStack.toasts[4].phase, ToastVisible);
  EXPECT_EQ(s->toastStack.toasts[4].id, timed);
  WindowSetFocusId(w, 0);
  Settle();
  EXPECT_FALSE(s->focusWithin[AnchorTopRight]);
  TestAdvanceClock(app, 3000);
  EXPECT_EQ(NotificationIndexOf(s, timed), -1);
}

TEST_F(NotificationListTest, EnteringCardsSlideInFromOutsideTheirAnchor) {
  struct Case {
    Anchor anchor;
    float from;  // points from the resting place on the first frame
  } cases[] = {{AnchorBottomRight, 96}, {AnchorTopRight, -96}, {AnchorBottomCenter, 96}, {AnchorLeftMiddle, -96}};
  for (const Case& c : cases) {
    Push("Sliding", c.anchor);
    Redraw();
    std::vector<El*> cards = Cards(Stack(c.anchor));
    ASSERT_EQ(cards.size(), 1u) << int(c.anchor);
    EXPECT_NEAR(Slide(c.anchor), c.from, 0.01f) << int(c.anchor);
    EXPECT_FLOAT_EQ(cards[0]->style.opacity, 0.0f) << int(c.anchor);
    TestAdvanceClock(app, 200);  // half the way in
    Redraw();
    cards = Cards(Stack(c.anchor));
    EXPECT_NEAR(Slide(c.anchor), c.from / 2, 0.01f) << int(c.anchor);
    EXPECT_NEAR(cards[0]->style.opacity, 0.5f, 0.001f) << int(c.anchor);
    Settle();
    EXPECT_NEAR(Slide(c.anchor), 0, 0.01f) << int(c.anchor);
    NotificationClear(s, &ctx);
    Settle();
  }
}

TEST_F(NotificationListTest, RightToLeftMirrorsTheCornerTheIconAndTheCloseButton) {
  Push(Notification::Info("Mirrored"));
  Settle();
  const Bounds ltr = Stack(AnchorTopRight)->bounds;
  EXPECT_NEAR(ltr.x + ltr.w, 800 - 16, 0.5f);
  LayoutDirectionSetGlobal(app, LayoutRtl);
  Settle();
  EXPECT_EQ(Stack(AnchorTopRight), nullptr);
  El* stack = Stack(AnchorTopLeft);
  ASSERT_NE(stack, nullptr);
  EXPECT_NEAR(stack->bounds.x, 16, 0.5f);
  El* card = stack->firstChild->firstChild;
  const Bounds icon = ComponentFindId(card, "icon")->bounds, text = ComponentFindId(card, "text")->bounds;
  const Bounds close = ComponentFindId(card, "close")->bounds;
  EXPECT_GT(icon.x, text.x + text.w / 2);  // the icon at the start, now the right
  EXPECT_LT(close.x, card->bounds.x + card->bounds.w / 2);
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(NotificationListTest, AMiddleClickOnADrawnCardDismissesIt) {
  const int id = Push("Click me");
  Settle();
  const Bounds b = Cards(Stack(AnchorTopRight))[0]->bounds;
  const base::PointF at{b.x + 40, b.y + b.h / 2};
  TestSimulateMouseDown(w, at, MouseMiddle, Modifiers{}, 1);
  TestSimulateMouseUp(w, at, MouseMiddle, Modifiers{}, 1);
  ASSERT_GE(NotificationIndexOf(s, id), 0);
  EXPECT_EQ(s->toastStack.toasts[0].phase, ToastExiting);
  Settle();
  EXPECT_EQ(NotificationIndexOf(s, id), -1);
}

// Info, success and error at the top right, collapsed and then fanned out, light and dark.
TEST(NotificationListPaint, CollapsedAndExpandedStacksLightAndDark) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    const char* dark = mode == ThemeModeDark ? "dark" : "light";
    Entity<NotificationListState> list = EntityNewState<NotificationListState>(app);
    EntityGet(app, list)->self = list.id;
    El* stacks = nullptr;
    Entity<BuildView> view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [&](Ctx* c) {
      stacks = NotificationList::New(c, list)->IntoEl();
      return Div(c->arena)->SizeFull()->Bg(BackgroundSolidOf(kListBackdrop))->Child(stacks);
    };
    Window* w = TestWindowOpen(app, view.id, 800, 600, 1);
    Ctx ctx{app, w, nullptr, list.id, 0};
    NotificationListState* s = EntityGet(app, list);
    NotificationPush(s, &ctx, Notification::Info("Three files were copied."), 0);
    NotificationPush(s, &ctx, Notification::Success("The archive is ready."), 0);
    NotificationPush(s, &ctx, Notification::Error("The server refused the upload."), 0);
    const Theme& t = *ThemeNow(app);
    const Rgba card = ThemeTokenByKey(t, "popover.background").color;
    for (bool expanded : {false, true}) {
      if (expanded) {
        const Bounds b = ComponentFindId(stacks, "notification-list-2")->bounds;
        TestSimulateMouseMove(w, base::PointF{b.x + b.w / 2, b.y + 10}, false, 0, Modifiers{});
      }
      TestAdvanceClock(app, 1500);
      w->redraw = true;
      TestDraw(w);
      HeadlessFrame frame(w, 800, 600);
      const std::string name = std::string("notifications_") + (expanded ? "expanded_" : "collapsed_") + dark + ".png";
      EXPECT_TRUE(frame.WritePng("component_frames", name.c_str()));
      El* stack = ComponentFindId(stacks, "notification-list-2");
      ASSERT_NE(stack, nullptr);
      std::vector<Bounds> b;  // oldest first
      for (El* c = stack->firstChild; c; c = c->next) b.push_back(c->bounds);
      ASSERT_EQ(b.size(), 3u) << name;
      const Bounds newest = b[2], second = b[1];
      const float below = newest.y + newest.h + 7;  // in the 14-point band under the newest card
      if (!expanded) {
        // The second card peeks out under the newest, 5 % narrower: its fill in the band, the
        // window beside it where the newest card still reached.
        EXPECT_TRUE(ComponentNear(ComponentPixel(frame, second.x + 30, below), card, 2)) << name;
        EXPECT_TRUE(ComponentNear(ComponentPixel(frame, newest.x + 3, below), kListBackdrop, 2)) << name;
        EXPECT_NEAR(newest.w - second.w, newest.w * 0.05f, 0.5f) << name;
      } else {
        // Fanned out: the window shows in the 14-point gap, every card at full width.
        EXPECT_TRUE(ComponentNear(ComponentPixel(frame, second.x + 30, below), kListBackdrop, 2)) << name;
        EXPECT_NEAR(second.w, newest.w, 0.5f) << name;
      }
      // Each kind's icon in its own colour; the newest (error) card's icon is on top in both.
      El* icon = ComponentFindId(stack->lastChild, "icon");
      ASSERT_NE(icon, nullptr);
      const Rgba danger = ThemeTokenByKey(t, "danger.background").color;
      EXPECT_GT(ComponentCountNear(frame, icon->bounds, danger, 40), 8) << name;
    }
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
