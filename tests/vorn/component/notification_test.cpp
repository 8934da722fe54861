// The notification list: identity, pushing with its timeouts, replacing, dismissing and the
// phase clock without a window; the close listener after the exit; clicks on a card; and the
// stacks the styled list builds (newest ten, per anchor, newest nearest the anchor's edge, kind
// icons).

#include "vorn/component/notification.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/runtime/input_records.h"

namespace vorn::component {
namespace {

struct NotificationHeard {
  int clicks = 0, closes = 0;
  static void OnClick(NotificationHeard* h, Ctx*, const ClickEvent*) { h->clicks++; }
  static void OnClose(NotificationHeard* h, Ctx*, const void*) { h->closes++; }
};

struct NotificationFamilyA {};
struct NotificationFamilyB {};

class NotificationTest : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    list = EntityNewState<NotificationListState>(app);
    s = EntityGet(app, list);
    s->self = list.id;
  }
  int Push(const char* message, int ms = -1, u64 type = 0) {
    Notification n = Notification::New().Message(base::Str(message));
    n.identityType = type;
    return NotificationPush(s, nullptr, n, ms);
  }
  std::string Message(int i) const {
    const base::Str m = s->notifications[i].message;
    return std::string(m.s, size_t(m.len));
  }
  // Every text of the tree in order.
  static void Texts(const El* el, std::string* out) {
    if (!el) return;
    if (el->text.len > 0) *out += std::string(el->text.s, size_t(el->text.len)) + "|";
    for (const El* c = el->firstChild; c; c = c->next) Texts(c, out);
  }

  Entity<NotificationListState> list;
  NotificationListState* s = nullptr;
};

TEST_F(NotificationTest, IdentityRules) {
  const u64 a = NotificationTypeOf<NotificationFamilyA>(), b = NotificationTypeOf<NotificationFamilyB>();
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a, NotificationTypeOf<NotificationFamilyA>());
  struct Case {
    int idA, idB;
    u64 typeA, typeB;
    bool keyedA, keyedB;
    u32 keyA, keyB;
    bool same;
  } cases[] = {
      {0, 0, 0, 0, false, false, 0, 0, false},                                          // no identity, no id
      {3, 3, 0, 0, false, false, 0, 0, true},                                           // the same given id
      {3, 4, 0, 0, false, false, 0, 0, false}, {1, 2, a, a, false, false, 0, 0, true},  // one family, no key
      {1, 2, a, b, false, false, 0, 0, false},                                          // two families
      {1, 2, 0, a, false, false, 0, 0, false}, {1, 2, a, a, true, false, 1, 1, false},  // keyed against unkeyed
      {1, 2, a, a, true, true, 1, 2, false},   {1, 2, a, a, true, true, 5, 5, true},
  };
  for (const Case& c : cases) {
    Notification x, y;
    x.id = c.idA, y.id = c.idB;
    x.identityType = c.typeA, y.identityType = c.typeB;
    x.hasIdentityKey = c.keyedA, y.hasIdentityKey = c.keyedB;
    x.identityKey = c.keyA, y.identityKey = c.keyB;
    EXPECT_EQ(NotificationIdentitySame(x, y), c.same) << c.idA << " " << c.idB << " " << c.keyA << " " << c.keyB;
  }
}

TEST_F(NotificationTest, DefaultsAndSetters) {
  Notification n = Notification::New();
  EXPECT_EQ(n.id, 0);
  EXPECT_EQ(n.identityType, 0u);
  EXPECT_FALSE(n.kindSet);
  EXPECT_FALSE(n.placementSet);
  EXPECT_TRUE(n.autohide);
  EXPECT_FALSE(n.action.Valid());
  EXPECT_FALSE(n.content.Valid());
  EXPECT_TRUE(n.onClick.Empty());
  EXPECT_EQ(n.refine.mask, 0u);
  n.Message("m").WithType(NotificationWarning).Placement(AnchorBottomLeft).Autohide(false);
  EXPECT_TRUE(n.kindSet);
  EXPECT_EQ(n.kind, NotificationWarning);
  EXPECT_TRUE(n.placementSet);
  EXPECT_EQ(n.placement, AnchorBottomLeft);
  EXPECT_FALSE(n.autohide);
  EXPECT_EQ(std::string(n.message.s, size_t(n.message.len)), "m");
}

TEST_F(NotificationTest, PushCopiesTheTextsAndTimesOutAsAsked) {
  char text[] = "Temporary";
  struct Case {
    int ms;
    bool autohide;
    bool hasTimeout;
    int remaining;
  } cases[] = {
      {-1, true, true, 5000},
      {-1, false, false, 0},
      {0, true, false, 0},
      {3000, false, true, 3000},
  };
  for (const Case& c : cases) {
    Notification n = Notification::New().Message(base::Str(text)).Autohide(c.autohide);
    int id = NotificationPush(s, nullptr, n, c.ms);
    int i = NotificationIndexOf(s, id);
    ASSERT_GE(i, 0);
    EXPECT_EQ(s->toasts[i].hasTimeout, c.hasTimeout) << c.ms;
    EXPECT_EQ(s->toasts[i].remainingMs, c.remaining) << c.ms;
    EXPECT_TRUE(s->notifications[i].ownsStrings);
  }
  text[0] = 'X';  // the list keeps its own copy
  EXPECT_EQ(Message(0), "Temporary");
  EXPECT_EQ(s->nextId, 5);
}

TEST_F(NotificationTest, SameIdentityReplacesAtOnceAndKeepsTheId) {
  const u64 a = NotificationTypeOf<NotificationFamilyA>();
  int first = Push("one", -1, a);
  int other = Push("plain");
  int second = Push("two", -1, a);
  EXPECT_EQ(second, first);
  ASSERT_EQ(s->notifications.len, 2);
  EXPECT_EQ(Message(0), "plain");
  EXPECT_EQ(Message(1), "two");
  EXPECT_EQ(s->toasts.len, 2);
  EXPECT_EQ(s->toasts[1].id, first);
  EXPECT_EQ(s->toasts[1].status, NotificationEntering);
  // Without identity every push is its own.
  EXPECT_NE(Push("plain"), other);
  EXPECT_EQ(s->notifications.len, 3);
}

TEST_F(NotificationTest, SystemOnlyDeliveryGetsAnIdAndShowsNothing) {
  Notification n = Notification::New().Message("Desk").Delivery(NotificationDeliverySystem);
  EXPECT_EQ(NotificationPush(s, nullptr, n, -1), 1);
  EXPECT_EQ(s->notifications.len, 0);
  EXPECT_EQ(s->toasts.len, 0);
  EXPECT_EQ(NotificationPush(nullptr, nullptr, n, -1), 0);
}

TEST_F(NotificationTest, PhasesRunAndTheCloseListenerFollowsTheExit) {
  Entity<NotificationHeard> heard = EntityNewState<NotificationHeard>(app);
  Notification n = Notification::New().Message("bye");
  n.onClose = ListenerOf(heard.id, reinterpret_cast<ListenerFn>(&NotificationHeard::OnClose));
  int id = NotificationPush(s, nullptr, n, 100);
  EXPECT_TRUE(NotificationNeedsClock(s));
  EXPECT_TRUE(NotificationAdvance(s, &ctx, 400));
  EXPECT_EQ(s->toasts[0].status, NotificationShown);
  NotificationAdvance(s, &ctx, 100);
  EXPECT_EQ(s->toasts[0].status, NotificationExiting);
  NotificationAdvance(s, &ctx, 150);
  EXPECT_EQ(EntityGet(app, heard)->closes, 0);
  NotificationAdvance(s, &ctx, 50);
  EXPECT_EQ(NotificationIndexOf(s, id), -1);
  EXPECT_EQ(EntityGet(app, heard)->closes, 1);
  EXPECT_FALSE(NotificationNeedsClock(s));

  // Without a context nothing is called; replacing never calls it.
  const u64 a = NotificationTypeOf<NotificationFamilyA>();
  n.identityType = a;
  NotificationPush(s, nullptr, n, 0);
  NotificationPush(s, nullptr, n, 0);
  NotificationDismiss(s, nullptr, s->notifications[0].id);
  NotificationAdvance(s, nullptr, 400);
  EXPECT_EQ(s->notifications.len, 0);
  EXPECT_EQ(EntityGet(app, heard)->closes, 1);
  NotificationDismissIdentity(s, nullptr, 0, false, 0);  // type 0: nothing
}

TEST_F(NotificationTest, CardClicks) {
  Entity<NotificationHeard> heard = EntityNewState<NotificationHeard>(app);
  Notification with = Notification::New().Message("with").OnClick(Listen(heard, &NotificationHeard::OnClick));
  int a = NotificationPush(s, nullptr, with, 0);
  int b = Push("without", 0);
  NotificationAdvance(s, nullptr, 400);
  ClickEvent left{};
  left.clickCount = 1;
  ctx.self = list.id;
  NotificationListState::OnItemClick(s, &ctx, &left, u64(b));  // no listener: nothing
  EXPECT_EQ(s->toasts[1].status, NotificationShown);
  NotificationListState::OnItemClick(s, &ctx, &left, u64(a));
  EXPECT_EQ(EntityGet(app, heard)->clicks, 1);
  EXPECT_EQ(s->toasts[0].status, NotificationExiting);
  ClickEvent middle = left;
  middle.button = 2;
  NotificationListState::OnItemClick(s, &ctx, &middle, u64(b));
  EXPECT_EQ(s->toasts[1].status, NotificationExiting);
  int c = Push("close me", 0);
  NotificationListState::OnCloseClick(s, &ctx, &left, u64(c));
  EXPECT_EQ(s->toasts[2].status, NotificationExiting);
}

TEST_F(NotificationTest, TheListShowsTheNewestTenInStacksPerAnchor) {
  for (int i = 0; i < 12; i++) {
    char m[8];
    std::snprintf(m, sizeof m, "m%d", i);
    Push(m, 0);
  }
  s->maxVisible = 10;
  El* root = NotificationList::New(&ctx, list)->IntoEl();
  El* stack = ComponentFindId(root, "notification-list-2");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(ComponentChildCount(stack), 10);
  std::string texts;
  Texts(stack, &texts);
  // A top stack: newest first; m0 and m1 are hidden.
  EXPECT_EQ(texts.substr(0, 6), "m11|m1");
  EXPECT_EQ(texts.find("m0|"), std::string::npos);
  EXPECT_EQ(texts.find("m1|"), std::string::npos);

  // One of the ten leaves: it still shows while the newer hidden one comes back.
  NotificationDismiss(s, nullptr, s->notifications[5].id);
  root = NotificationList::New(&ctx, list)->IntoEl();
  texts.clear();
  Texts(ComponentFindId(root, "notification-list-2"), &texts);
  EXPECT_NE(texts.find("m1|"), std::string::npos);
  EXPECT_NE(texts.find("m5|"), std::string::npos);
  EXPECT_EQ(texts.find("m0|"), std::string::npos);
}

TEST_F(NotificationTest, BottomStacksPutTheNewestLastAndKindsDecideTheIcon) {
  NotificationPush(s, nullptr, Notification::New().Message("old").Placement(AnchorBottomLeft), 0);
  NotificationPush(
      s, nullptr,
      Notification::New().Message("new").Placement(AnchorBottomLeft).WithType(NotificationSuccess).Icon(IconInfo), 0);
  NotificationPush(s, nullptr, Notification::New().Message("top"), 0);
  El* root = NotificationList::New(&ctx, list)->IntoEl();
  El* bottom = ComponentFindId(root, "notification-list-3");
  ASSERT_NE(bottom, nullptr);
  EXPECT_NE(ComponentFindId(root, "notification-list-2"), nullptr);
  std::string texts;
  Texts(bottom, &texts);
  EXPECT_EQ(texts, "old|new|");
  // The success card shows the success icon even though another was set; the plain one none.
  El* newest = bottom->lastChild;
  El* icon = ComponentFindId(newest, "icon");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->firstChild->iconName, u8(IconCircleCheck));
  EXPECT_EQ(ComponentFindId(bottom->firstChild, "icon"), nullptr);
  EXPECT_NE(ComponentFindId(newest, "close"), nullptr);

  // Right to left mirrors the anchor: bottom-left becomes bottom-right.
  LayoutDirectionSetGlobal(app, LayoutRtl);
  root = NotificationList::New(&ctx, list)->IntoEl();
  EXPECT_NE(ComponentFindId(root, "notification-list-5"), nullptr);
  EXPECT_EQ(ComponentFindId(root, "notification-list-3"), nullptr);
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(NotificationTest, AnEmptyOrMissingListIsAnEmptyContainer) {
  El* root = NotificationList::New(&ctx, list)->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->firstChild, nullptr);
  EntityDrop(app, list.id);
  root = NotificationList::New(&ctx, list)->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->firstChild, nullptr);
}

}  // namespace
}  // namespace vorn::component
