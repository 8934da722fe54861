// The notification list: identity, pushing with its timeouts, replacing, dismissing and the
// phase clock without a window; the close listener after the exit; clicks on a card; and the
// stacks the styled list builds (newest ten, per anchor, newest nearest the anchor's edge, kind
// icons).

#include "vorn/component/notification.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "vorn/component/component_test.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// The tests work on one notification list state: NotificationPush adds to it, NotificationAdvance
// moves its time by a given number of milliseconds, and the results are read straight from its
// fields. Two arrays run in parallel, notifications and toastStack.toasts, so an index from
// NotificationIndexOf fits both. Listener calls land in a counting entity, which shows whether a
// callback ran and how often. Later tests build the element tree from the same list entity and
// look stacks and icons up by id. Only the test of the armed timer opens a window; the others need
// none, since they pass the time themselves.
struct NotificationHeard {
  int clicks = 0, closes = 0;
  static void OnClick(NotificationHeard* h, Ctx*, const ClickEvent*) { h->clicks++; }
  static void OnClose(NotificationHeard* h, Ctx*, const void*) { h->closes++; }
};

// Empty on purpose: NotificationTypeOf turns the type itself into a nonzero number, and two types
// are enough to tell one family from another.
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
  // The default ms of -1 leaves the timeout to the notification's autohide, and 0 means no
  // timeout. Type 0 means no identity, so such a push adds a card of its own and replaces none.
  int Push(const char* message, int ms = -1, u64 type = 0) {
    Notification n = Notification::New().Message(base::Str(message));
    n.identityType = type;
    return NotificationPush(s, nullptr, n, ms);
  }
  // Takes an index, not an id. The string is built from pointer and length, so it does not rely on
  // a terminating zero.
  std::string Message(int i) const {
    const base::Str m = s->notifications[i].message;
    return std::string(m.s, size_t(m.len));
  }
  // Every text of the tree in order.
  static void Texts(const El* el, std::string* out) {
    // Walks depth first, an element's own text before its children's. The bar after each text
    // keeps searches exact: "m1|" is not found inside "m11|".
    if (!el) return;
    if (el->text.len > 0) *out += std::string(el->text.s, size_t(el->text.len)) + "|";
    for (const El* c = el->firstChild; c; c = c->next) Texts(c, out);
  }

  // The phase of a notification's toast, -1 once it has left the list.
  int Status(int id) const {
    // The index is looked up anew on each call, because entries move when an earlier one leaves
    // the list.
    int i = NotificationIndexOf(s, id);
    return i < 0 ? -1 : int(s->toastStack.toasts[i].phase);
  }
  int Remaining(int id) const {
    int i = NotificationIndexOf(s, id);
    return i < 0 ? -1 : s->toastStack.toasts[i].remaining_ms;
  }

  Entity<NotificationListState> list;
  NotificationListState* s = nullptr;
};

TEST_F(NotificationTest, IdentityRules) {
  const u64 a = NotificationTypeOf<NotificationFamilyA>(), b = NotificationTypeOf<NotificationFamilyB>();
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  // Asking twice must give the same number, or a later push of the same family would not find the
  // earlier card.
  EXPECT_EQ(a, NotificationTypeOf<NotificationFamilyA>());
  struct Case {
    int idA, idB;
    u64 typeA, typeB;
    // The flag, not the key's value, says whether a key is there. In the row with keyedA true,
    // keyedB false and both keys 1, the two notifications differ although type and key value
    // agree.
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
  // Kind and placement each have a flag beside the value, so a notification that never chose one
  // can be told from one that chose the enum's first value.
  EXPECT_FALSE(n.kindSet);
  EXPECT_FALSE(n.placementSet);
  EXPECT_TRUE(n.autohide);
  EXPECT_FALSE(n.action.Valid());
  EXPECT_FALSE(n.content.Valid());
  EXPECT_TRUE(n.onClick.Empty());
  EXPECT_EQ(n.refine.mask, 0u);
  // The chain's result is dropped, so the checks below also show that the setters change n itself
  // and not a copy.
  n.Message("m").WithType(NotificationWarning).Placement(AnchorBottomLeft).Autohide(false);
  EXPECT_TRUE(n.kindSet);
  EXPECT_EQ(n.kind, NotificationWarning);
  EXPECT_TRUE(n.placementSet);
  EXPECT_EQ(n.placement, AnchorBottomLeft);
  EXPECT_FALSE(n.autohide);
  EXPECT_EQ(std::string(n.message.s, size_t(n.message.len)), "m");
}

TEST_F(NotificationTest, KindConstructorsAndDeliveryBuilders) {
  struct Case {
    Notification n;
    NotificationType kind;
  } cases[] = {
      {Notification::Info("i"), NotificationInfo},
      {Notification::Success("s"), NotificationSuccess},
      {Notification::Warning("w"), NotificationWarning},
      {Notification::Error("e"), NotificationError},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(c.n.kindSet);
    EXPECT_EQ(c.n.kind, c.kind);
    EXPECT_EQ(c.n.message.len, 1);
    // Naming a kind does not choose a delivery. That flag is set only once a delivery builder such
    // as System() is called.
    EXPECT_FALSE(c.n.deliverySet);
    EXPECT_TRUE(c.n.autohide);
  }
  Notification sys = Notification::New().System();
  EXPECT_TRUE(sys.deliverySet);
  EXPECT_EQ(sys.delivery, NotificationDeliverySystem);
  Notification both = Notification::New().InAppAndSystem();
  EXPECT_EQ(both.delivery, NotificationDeliveryBoth);

  // An action waits for the user; asking for auto-hide afterwards turns it back on.
  const EntityId target = list.id;
  Notification acted = Notification::New().Action(target).Content(target);
  EXPECT_FALSE(acted.autohide);
  EXPECT_EQ(acted.action, target);
  EXPECT_EQ(acted.content, target);
  EXPECT_TRUE(acted.Autohide(true).autohide);

  Style wide;
  wide.maxW = 500;
  Notification refined = Notification::New().Refine(wide, StyleField::MaxW);
  // The mask is compared as a whole, so refining the maximum width must not mark a second field as
  // set.
  EXPECT_EQ(refined.refine.mask, u32(StyleField::MaxW));
  EXPECT_EQ(refined.refine.style.maxW, 500);
}

TEST_F(NotificationTest, PushCopiesTheTextsAndTimesOutAsAsked) {
  char text[] = "Temporary";
  // An explicit ms wins over autohide in both directions: 0 gives no timeout though autohide is
  // on, and 3000 gives one though it is off. Only -1 asks autohide, which then means 5000 ms or
  // none.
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
    EXPECT_EQ(s->toastStack.toasts[i].auto_dismiss, c.hasTimeout) << c.ms;
    EXPECT_EQ(s->toastStack.toasts[i].remaining_ms, c.remaining) << c.ms;
    EXPECT_TRUE(s->notifications[i].ownsStrings);
  }
  text[0] = 'X';  // the list keeps its own copy
  EXPECT_EQ(Message(0), "Temporary");
  // Ids start at 1 and go up by one for each new card, so four pushes without identity leave 5 as
  // the next.
  EXPECT_EQ(s->nextId, 5);
}

TEST_F(NotificationTest, SameIdentityReplacesAtOnceAndKeepsTheId) {
  const u64 a = NotificationTypeOf<NotificationFamilyA>();
  int first = Push("one", -1, a);
  int other = Push("plain");
  int second = Push("two", -1, a);
  EXPECT_EQ(second, first);
  // The old card is gone at once, with no exit phase, and its successor goes to the end. "plain"
  // therefore moves from index 1 to 0, and "two" stands at 1 under the first push's id.
  ASSERT_EQ(s->notifications.len, 2);
  EXPECT_EQ(Message(0), "plain");
  EXPECT_EQ(Message(1), "two");
  EXPECT_EQ(s->toastStack.toasts.len, 2);
  EXPECT_EQ(s->toastStack.toasts[1].id, first);
  // The id is kept but the phase is not: the replacement runs its entry from the start.
  EXPECT_EQ(s->toastStack.toasts[1].phase, ToastEntering);
  // Without identity every push is its own.
  EXPECT_NE(Push("plain"), other);
  EXPECT_EQ(s->notifications.len, 3);
}

TEST_F(NotificationTest, SystemOnlyDeliveryGetsAnIdAndShowsNothing) {
  Notification n = Notification::New().Message("Desk").Delivery(NotificationDeliverySystem);
  // An id is handed out even though neither array grows, so the caller can tell this from the 0
  // that a missing list gives below.
  EXPECT_EQ(NotificationPush(s, nullptr, n, -1), 1);
  EXPECT_EQ(s->notifications.len, 0);
  EXPECT_EQ(s->toastStack.toasts.len, 0);
  EXPECT_EQ(NotificationPush(nullptr, nullptr, n, -1), 0);
}

TEST_F(NotificationTest, PhasesRunAndTheCloseListenerFollowsTheExit) {
  Entity<NotificationHeard> heard = EntityNewState<NotificationHeard>(app);
  Notification n = Notification::New().Message("bye");
  // onClose holds a listener of the general function type, so the typed handler is cast. It
  // ignores its event argument and only counts.
  n.onClose = ListenerOf(heard.id, reinterpret_cast<ListenerFn>(&NotificationHeard::OnClose));
  int id = NotificationPush(s, nullptr, n, 100);
  EXPECT_TRUE(NotificationNeedsClock(s));
  // The step of 400 ms finishes the entry but takes nothing from the 100 ms timeout, which starts
  // only once the toast is visible. Otherwise the toast would already be exiting here.
  EXPECT_TRUE(NotificationAdvance(s, &ctx, 400));
  EXPECT_EQ(s->toastStack.toasts[0].phase, ToastVisible);
  NotificationAdvance(s, &ctx, 100);
  EXPECT_EQ(s->toastStack.toasts[0].phase, ToastExiting);
  // The exit takes 200 ms, split here into 150 and 50 to show that the listener is not called when
  // the exit starts but when the entry leaves the list.
  NotificationAdvance(s, &ctx, 150);
  EXPECT_EQ(EntityGet(app, heard)->closes, 0);
  NotificationAdvance(s, &ctx, 50);
  EXPECT_EQ(NotificationIndexOf(s, id), -1);
  EXPECT_EQ(EntityGet(app, heard)->closes, 1);
  EXPECT_FALSE(NotificationNeedsClock(s));

  // Without a context nothing is called; replacing never calls it.
  const u64 a = NotificationTypeOf<NotificationFamilyA>();
  // n still carries the close listener, so a wrong call from the pushes, the dismissal or the exit
  // below would raise the count above 1.
  n.identityType = a;
  NotificationPush(s, nullptr, n, 0);
  NotificationPush(s, nullptr, n, 0);
  NotificationDismiss(s, nullptr, s->notifications[0].id);
  NotificationAdvance(s, nullptr, 400);
  EXPECT_EQ(s->notifications.len, 0);
  EXPECT_EQ(EntityGet(app, heard)->closes, 1);
  NotificationDismissByType(s, nullptr, 0);  // type 0: nothing
}

TEST_F(NotificationTest, OneHoveredStackPausesEveryTimeoutButNotThePhases) {
  Notification top = Notification::Info("top").Placement(AnchorTopRight);
  Notification bottom = Notification::Info("bottom").Placement(AnchorBottomLeft);
  int a = NotificationPush(s, nullptr, top, 3000);
  // Brings the first toast to visible with its whole 3000 ms left, the amount checked again after
  // the pause.
  NotificationAdvance(s, 400);
  ctx.self = list.id;
  HoverEvent in{true}, out{false};
  // The last argument names the anchor whose stack the pointer enters. It is the bottom left one,
  // while the toast on the clock sits top right, so the pause must reach across stacks.
  NotificationListState::OnHover(s, &ctx, &in, u64(AnchorBottomLeft));
  NotificationListState::OnHover(s, &ctx, &in, 8);  // not an anchor: ignored
  EXPECT_TRUE(s->IsExpanded());
  int b = NotificationPush(s, nullptr, bottom, 3000);
  NotificationAdvance(s, 400);  // entering still runs while paused
  EXPECT_EQ(Status(b), ToastVisible);
  // 200 steps of 50 ms make 10000 ms, more than three times the timeout. Not one millisecond may
  // be taken from it.
  for (int i = 0; i < 200; i++) NotificationAdvance(s, 50);  // ten seconds
  EXPECT_EQ(Status(a), ToastVisible);
  EXPECT_EQ(Remaining(a), 3000);

  // A stack that holds focus pauses too; only with neither does the time run out.
  NotificationListState::OnHover(s, &ctx, &out, u64(AnchorBottomLeft));
  // This anchor has no cards at all, which shows that a single flag on any stack is enough to hold
  // every timeout.
  s->focusWithin[AnchorTopCenter] = true;
  EXPECT_TRUE(s->IsExpanded());
  NotificationAdvance(s, 3000);
  EXPECT_EQ(Status(a), ToastVisible);
  s->focusWithin[AnchorTopCenter] = false;
  EXPECT_FALSE(s->IsExpanded());
  // One step of exactly 3000 ms uses up both timeouts. The second toast became visible during the
  // pause, so it too still had its full time.
  NotificationAdvance(s, 3000);
  EXPECT_EQ(Status(a), ToastExiting);
  EXPECT_EQ(Status(b), ToastExiting);
}

TEST_F(NotificationTest, DismissalByTypeKeyAndClear) {
  const u64 fa = NotificationTypeOf<NotificationFamilyA>(), fb = NotificationTypeOf<NotificationFamilyB>();
  enum Op { ByType, ByKey, Clear };
  struct Case {
    Op op;
    u64 type;
    u32 key;
    const char* exiting;  // one letter per pushed notification: x exiting, . shown
  } cases[] = {
      {ByType, fa, 0, "xxx.."},  // the whole family, keyed or not
      {ByKey, fa, 2, "..x.."},   // one keyed member
      {ByKey, fa, 9, "....."},   // no member with that key
      {ByType, 0, 0, "....."},   // no identity type: nothing
      {ByType, fb, 0, "...x."}, {Clear, 0, 0, "xxxxx"},
  };
  for (const Case& c : cases) {
    // A fresh list for each case, which hides the fixture's member of the same name, so dismissals
    // from one row do not carry over into the next.
    NotificationListState list;
    auto push = [&](u64 type, bool keyed, u32 key) {
      Notification n = Notification::Info("n");
      n.identityType = type, n.hasIdentityKey = keyed, n.identityKey = key;
      // With a timeout of 0 no toast leaves by itself, so an x can only come from the dismissal
      // under test.
      NotificationPush(&list, nullptr, n, 0);
    };
    // The push order gives the letters their places: the family without a key, with key 1, with
    // key 2, then the other family, then one without identity. Only Clear reaches the last one.
    push(fa, false, 0), push(fa, true, 1), push(fa, true, 2), push(fb, false, 0), push(0, false, 0);
    ASSERT_EQ(list.toastStack.toasts.len, 5);
    NotificationAdvance(&list, 400);
    if (c.op == ByType) NotificationDismissByType(&list, nullptr, c.type);
    if (c.op == ByKey) NotificationDismissByTypeKey(&list, nullptr, c.type, c.key);
    if (c.op == Clear) NotificationClear(&list, nullptr);
    std::string got;
    // Dismissed toasts stay in the array until their exit has run, so there are still five letters
    // to read.
    for (const ToastEntry& t : list.toastStack.toasts) got += t.phase == ToastExiting ? 'x' : '.';
    EXPECT_EQ(got, c.exiting) << c.op << " " << c.key;
    NotificationAdvance(&list, 200);
    // After the 200 ms exit only the dots remain: "xxx.." leaves 5 - 3 = 2 notifications.
    EXPECT_EQ(list.notifications.len, 5 - int(std::count(got.begin(), got.end(), 'x')));
  }
}

// A plain box as the window's root. It does not show the list, so the timer found later comes from
// the push and not from drawing.
struct NotificationClockHost {
  static El* Render(NotificationClockHost*, Ctx* ctx) { return Div(ctx->arena)->W(100)->H(100); }
};

// The number of armed timers of the window.
int NotificationArmedTimers(const Window* w) {
  int n = 0;
  // A slot counts only when both its id and its due time are nonzero. The condition adds 0 or 1.
  for (const auto& t : w->timers) n += t.id != 0 && t.due != 0;
  return n;
}

TEST_F(NotificationTest, DroppingAListCancelsItsClockWhileTheWindowIsOpen) {
  Entity<NotificationClockHost> host = EntityNew<NotificationClockHost>(app);
  Window* w = TestWindowOpen(app, host.id, 200, 200, 1);
  ASSERT_NE(w, nullptr);
  ComponentUseWindow(w);
  // Counted before the push, so timers the window may already hold do not disturb the comparison.
  const int before = NotificationArmedTimers(w);
  // Allocated by hand so that the test decides when the destructor runs, here while the window and
  // its timers still exist.
  auto* dropped = new NotificationListState;
  dropped->self = list.id;
  // The context, unlike the nullptr passed in most tests, gives the list a window on which to arm
  // its clock.
  NotificationPush(dropped, &ctx, Notification::Info("tick"), -1);
  ASSERT_TRUE(dropped->clockRunning);
  EXPECT_EQ(NotificationArmedTimers(w), before + 1);
  delete dropped;
  EXPECT_EQ(NotificationArmedTimers(w), before);
  ComponentUseWindow(nullptr);
}

TEST_F(NotificationTest, CardClicks) {
  Entity<NotificationHeard> heard = EntityNewState<NotificationHeard>(app);
  Notification with = Notification::New().Message("with").OnClick(Listen(heard, &NotificationHeard::OnClick));
  int a = NotificationPush(s, nullptr, with, 0);
  int b = Push("without", 0);
  // Finishes both entries, so a later ToastVisible means the click did nothing and ToastExiting
  // means it dismissed the card.
  NotificationAdvance(s, nullptr, 400);
  ClickEvent left{};
  left.clickCount = 1;
  ctx.self = list.id;
  // Handlers receive the notification's id as their last argument, not its index.
  NotificationListState::OnItemClick(s, &ctx, &left, u64(b));  // no listener: nothing
  EXPECT_EQ(s->toastStack.toasts[1].phase, ToastVisible);
  NotificationListState::OnItemClick(s, &ctx, &left, u64(a));
  EXPECT_EQ(EntityGet(app, heard)->clicks, 1);
  EXPECT_EQ(s->toastStack.toasts[0].phase, ToastExiting);
  ClickEvent middle = left;
  // The middle button dismisses a card even without a listener, where the left click above had no
  // effect.
  middle.button = 2;
  NotificationListState::OnItemClick(s, &ctx, &middle, u64(b));
  EXPECT_EQ(s->toastStack.toasts[1].phase, ToastExiting);
  // No time passes after the clicks, so the two exiting cards still hold indexes 0 and 1 and this
  // one is at 2.
  int c = Push("close me", 0);
  NotificationListState::OnCloseClick(s, &ctx, &left, u64(c));
  EXPECT_EQ(s->toastStack.toasts[2].phase, ToastExiting);
}

TEST_F(NotificationTest, TheListShowsTheNewestTenInStacksPerAnchor) {
  for (int i = 0; i < 12; i++) {
    char m[8];
    std::snprintf(m, sizeof m, "m%d", i);
    Push(m, 0);
  }
  s->maxVisible = 10;
  s->hovered[AnchorTopRight] = true;  // fanned out: no card fades for its depth
  El* root = NotificationList::New(&ctx, list)->IntoEl();
  // No placement was given, so all twelve cards belong to the default top right stack, whose id
  // ends in 2.
  El* stack = ComponentFindId(root, "notification-list-2");
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(ComponentChildCount(stack), 10);
  std::string texts;
  Texts(stack, &texts);
  // Cards in push order, so the newest paints on top; m0 and m1 are hidden.
  EXPECT_EQ(texts.substr(0, 6), "m2|m3|");
  EXPECT_EQ(texts.substr(texts.size() - 4), "m11|");
  EXPECT_EQ(texts.find("m0|"), std::string::npos);
  EXPECT_EQ(texts.find("m1|"), std::string::npos);

  // One of the ten leaves: it still shows while the newer hidden one comes back.
  NotificationDismiss(s, nullptr, s->notifications[5].id);
  // A built tree is a snapshot, so it must be built again to show the dismissal. An exiting card
  // does not use up one of the ten places: m5 is still drawn while m1 returns, which makes eleven
  // cards, m1 to m11.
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
  // Without a placement this card goes to the default stack, so the bottom stack's texts must not
  // contain it.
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
  // The anchor is mirrored when the tree is built: the cards were pushed before the direction
  // changed, yet they now stand under the other id.
  EXPECT_NE(ComponentFindId(root, "notification-list-5"), nullptr);
  EXPECT_EQ(ComponentFindId(root, "notification-list-3"), nullptr);
  LayoutDirectionSetGlobal(app, LayoutLtr);
}

TEST_F(NotificationTest, AnEmptyOrMissingListIsAnEmptyContainer) {
  El* root = NotificationList::New(&ctx, list)->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->firstChild, nullptr);
  // From here on the handle names a dropped entity. Building from it must still give a container
  // without children.
  EntityDrop(app, list.id);
  root = NotificationList::New(&ctx, list)->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->firstChild, nullptr);
}

}  // namespace
}  // namespace vorn::component
