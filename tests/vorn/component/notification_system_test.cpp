// System copies of notifications over the headless desktop service: the tag and its number,
// the table's replacement and limit, withdrawal by id, identity and window, the hand-off of a
// push (with the id an earlier copy lends), and a user's response raising its window and turning
// into a click on the notification.

#include "vorn/component/notification_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/component/init.h"
#include "vorn/component/window_layers.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct SystemFamilyA {};
struct SystemFamilyB {};

struct SystemHeard {
  std::vector<ClickEvent> clicks;
  static void OnClick(SystemHeard* h, Ctx*, const ClickEvent* e) { h->clicks.push_back(e ? *e : ClickEvent{}); }
};

std::string SystemTag(int id) {
  base::Str t = NotificationSystemTagTemp(id);
  return std::string(t.s, size_t(t.len));
}

class NotificationSystemTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    HeadlessReset();
    Init(app);  // before the windows open: they get the component layers
    arena = base::ArenaNew();
    a = WindowOpen(app, base::Str("a"), 400, 300, WinOpts{});
    b = WindowOpen(app, base::Str("b"), 400, 300, WinOpts{});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ctxA = Ctx{app, a, arena, kNoEntity, 0};
    ctxB = Ctx{app, b, arena, kNoEntity, 0};
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    ComponentAppTest::TearDown();
    HeadlessReset();
  }
  static NotificationSystemEntry Entry(int id, Window* w, u64 type = 0, bool keyed = false, u32 key = 0) {
    NotificationSystemEntry e;
    e.id = id, e.window = w, e.identityType = type, e.hasIdentityKey = keyed, e.identityKey = key;
    return e;
  }
  // The ids of the table, oldest first.
  std::string Ids() const {
    std::string out;
    const NotificationSystemState* t = AppGlobalGet<NotificationSystemState>(app);
    for (int i = 0; t && i < t->entries.len; i++) out += std::to_string(t->entries[i].id);
    return out;
  }
  NotificationListState* List(Ctx* ctx) {
    return EntityGet(app, Entity<NotificationListState>{WindowNotifications(ctx)});
  }

  base::Arena* arena = nullptr;
  Window *a = nullptr, *b = nullptr;
  Ctx ctxA, ctxB;
};

TEST_F(NotificationSystemTest, TagsNameIdsFromOneToTheLargestInt) {
  const std::string prefix = kNotificationTagPrefix;
  ASSERT_EQ(int(prefix.size()), kNotificationTagPrefixLen);
  struct Case {
    std::string tag;
    bool ok;
    int id;
  } cases[] = {
      {prefix, false, 0},
      {prefix + "0", false, 0},
      {prefix + "-1", false, 0},
      {prefix + "x", false, 0},
      {prefix + "1x", false, 0},
      {prefix + "12", true, 12},
      {prefix + "007", true, 7},
      {prefix + "2147483647", true, 2147483647},
      {prefix + "2147483648", false, 0},  // would wrap in 32 bits
      {prefix + "4294967308", false, 0},  // would wrap to 12 and name another notification
      {"vorn-component/notificatio/12", false, 0},
  };
  for (const Case& c : cases) {
    int id = -5;
    EXPECT_EQ(NotificationTagId(base::Str(c.tag.c_str()), &id), c.ok) << c.tag;
    EXPECT_EQ(id, c.ok ? c.id : -5) << c.tag;
  }
  EXPECT_TRUE(NotificationTagId(base::Str(""), nullptr) == false);
  int id = 0;
  EXPECT_TRUE(NotificationTagId(NotificationSystemTagTemp(12), &id));
  EXPECT_EQ(id, 12);
  EXPECT_EQ(SystemTag(12), prefix + "12");
}

TEST_F(NotificationSystemTest, AnIdReplacesItsEntryInAnyWindowAndTheTableKeepsTheNewestHundred) {
  EXPECT_EQ(NotificationSystemCount(app), 0);
  NotificationSystemInsert(Entry(1, a));
  NotificationSystemInsert(Entry(1, b));
  EXPECT_EQ(NotificationSystemCount(app), 1);
  EXPECT_EQ(NotificationSystemFind(1, a), nullptr);
  EXPECT_NE(NotificationSystemFind(1, b), nullptr);
  for (int id = 2; id <= 101; id++) NotificationSystemInsert(Entry(id, a));  // the 101st distinct entry
  EXPECT_EQ(NotificationSystemCount(app), kNotificationSystemMax);
  EXPECT_EQ(NotificationSystemCount(), kNotificationSystemMax);  // the served application's
  EXPECT_EQ(NotificationSystemFind(1, b), nullptr);              // the oldest went
  EXPECT_NE(NotificationSystemFind(2, a), nullptr);
  EXPECT_NE(NotificationSystemFind(101, a), nullptr);
  EXPECT_TRUE(TestSysNotifyWithdrawn().empty());  // replaced and dropped copies are not withdrawn
}

TEST_F(NotificationSystemTest, WithdrawalTakesTheWindowsCopiesOfAFamilyOrMember) {
  const u64 fa = NotificationTypeOf<SystemFamilyA>(), fb = NotificationTypeOf<SystemFamilyB>();
  enum Op { ByType, ByKey, ById, All };
  struct Case {
    Op op;
    u64 type;
    u32 key;
    int id;
    Window** window;
    const char* left;       // ids left in the table
    const char* withdrawn;  // ids withdrawn from the desktop, in order
  } cases[] = {
      {ByType, fa, 0, 0, &a, "45", "321"}, {ByKey, fa, 2, 0, &a, "1245", "3"},  {ByKey, fa, 9, 0, &a, "12345", ""},
      {ByType, 0, 0, 0, &a, "12345", ""},  {ByType, fb, 0, 0, &b, "12345", ""}, {All, 0, 0, 0, &a, "5", "4321"},
      {ById, 0, 0, 5, &a, "12345", ""},    {ById, 0, 0, 5, &b, "1234", "5"},
  };
  for (const Case& c : cases) {
    TestSysNotifyReset();
    NotificationSystemDismissAll(a);
    NotificationSystemDismissAll(b);
    TestSysNotifyReset();
    NotificationSystemInsert(Entry(1, a, fa));
    NotificationSystemInsert(Entry(2, a, fa, true, 1));
    NotificationSystemInsert(Entry(3, a, fa, true, 2));
    NotificationSystemInsert(Entry(4, a, fb));
    NotificationSystemInsert(Entry(5, b, fa));
    if (c.op == ByType) NotificationSystemDismissByType(c.type, *c.window);
    if (c.op == ByKey) NotificationSystemDismissByTypeKey(c.type, c.key, *c.window);
    if (c.op == ById) NotificationSystemDismiss(c.id, *c.window);
    if (c.op == All) NotificationSystemDismissAll(*c.window);
    EXPECT_EQ(Ids(), c.left) << c.op << " " << c.key;
    std::string withdrawn;
    for (const std::string& tag : TestSysNotifyWithdrawn()) {
      int id = 0;
      ASSERT_TRUE(NotificationTagId(base::Str(tag.c_str()), &id)) << tag;
      withdrawn += std::to_string(id);
    }
    EXPECT_EQ(withdrawn, c.withdrawn) << c.op << " " << c.key;
  }
}

TEST_F(NotificationSystemTest, APushReachesTheServiceOnlyWhenShownAndLendsItsIdToTheNext) {
  const u64 fa = NotificationTypeOf<SystemFamilyA>();
  // Unscripted, the service is absent as on the desktop: nothing is recorded.
  int plain = WindowPushNotification(&ctxA, Notification::Info("Saved").InAppAndSystem(), 0);
  EXPECT_GT(plain, 0);
  EXPECT_EQ(NotificationSystemCount(app), 0);
  EXPECT_EQ(WindowNotificationCount(&ctxA), 1);

  TestSysNotifyScript(true, true);
  Notification keyed = Notification::New().Title("Sync").Message("3 files").System();
  keyed.identityType = fa, keyed.hasIdentityKey = true, keyed.identityKey = 7;
  const int first = WindowPushNotification(&ctxA, keyed, -1);
  ASSERT_EQ(TestSysNotifyShown().size(), 1u);
  EXPECT_EQ(TestSysNotifyShown()[0].title, "Sync");
  EXPECT_EQ(TestSysNotifyShown()[0].body, "3 files");
  EXPECT_EQ(TestSysNotifyShown()[0].tag, SystemTag(first));
  EXPECT_EQ(NotificationSystemCount(app), 1);
  EXPECT_EQ(WindowNotificationCount(&ctxA), 1);  // system only: no card
  ASSERT_NE(NotificationSystemFind(first, a), nullptr);
  EXPECT_EQ(NotificationSystemFind(first, a)->list, WindowNotifications(&ctxA));

  // The same identity again takes the copy's id; another key does not.
  EXPECT_EQ(WindowPushNotification(&ctxA, keyed, -1), first);
  EXPECT_EQ(NotificationSystemCount(app), 1);
  Notification other = keyed;
  other.identityKey = 8;
  const int second = WindowPushNotification(&ctxA, other, -1);
  EXPECT_NE(second, first);
  EXPECT_EQ(NotificationSystemCount(app), 2);

  // Nothing to say: nothing offered.
  WindowPushNotification(&ctxA, Notification::New().System(), -1);
  EXPECT_EQ(TestSysNotifyShown().size(), 3u);

  // Dismissing the family withdraws both copies; clearing the window withdraws the rest.
  WindowRemoveNotification1(&ctxA, fa, 7);
  EXPECT_EQ(NotificationSystemCount(app), 1);
  EXPECT_EQ(TestSysNotifyWithdrawn().back(), SystemTag(first));
  const int both = WindowPushNotification(&ctxA, Notification::Info("Both").InAppAndSystem(), 0);
  EXPECT_EQ(NotificationSystemCount(app), 2);
  WindowClearNotifications(&ctxA);
  EXPECT_EQ(NotificationSystemCount(app), 0);
  EXPECT_NE(std::find(TestSysNotifyWithdrawn().begin(), TestSysNotifyWithdrawn().end(), SystemTag(both)),
            TestSysNotifyWithdrawn().end());
}

TEST_F(NotificationSystemTest, AResponseRaisesTheWindowAndClicksTheNotification) {
  TestSysNotifyScript(true, true);
  Entity<SystemHeard> heard = EntityNewState<SystemHeard>(app);
  Notification n = Notification::Info("Done").InAppAndSystem().OnClick(Listen(heard, &SystemHeard::OnClick));
  const int id = WindowPushNotification(&ctxA, n, 0);
  TestAdvanceClock(app, 400);  // shown
  AppActivate(b);
  ASSERT_EQ(HeadlessKeyWindow(), b);

  EXPECT_TRUE(TestSysNotifyRespond(base::Str("vorn-component/notification/x")));  // malformed: nothing
  EXPECT_TRUE(TestSysNotifyRespond(NotificationSystemTagTemp(id + 50)));          // no copy: nothing
  EXPECT_EQ(HeadlessKeyWindow(), b);
  EXPECT_TRUE(TestSysNotifyRespond(NotificationSystemTagTemp(id)));
  EXPECT_EQ(HeadlessKeyWindow(), a);
  EXPECT_TRUE(EntityGet(app, heard)->clicks.empty());  // the list half is posted
  TestRunUntilParked(app);
  const std::vector<ClickEvent>& clicks = EntityGet(app, heard)->clicks;
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].button, 0);
  EXPECT_EQ(clicks[0].clickCount, 1);
  EXPECT_EQ(clicks[0].x, 0);
  EXPECT_EQ(clicks[0].y, 0);
  EXPECT_EQ(NotificationSystemCount(app), 0);
  EXPECT_TRUE(TestSysNotifyWithdrawn().empty());  // answered, so not withdrawn
  // The in-app copy leaves with the usual exit.
  ASSERT_EQ(WindowNotificationCount(&ctxA), 1);
  EXPECT_EQ(List(&ctxA)->toastStack.toasts[0].phase, ToastExiting);
  TestAdvanceClock(app, 200);
  EXPECT_EQ(WindowNotificationCount(&ctxA), 0);
}

TEST_F(NotificationSystemTest, AResponseForAGoneListOrAClosedWindowClicksNothing) {
  TestSysNotifyScript(true, true);
  Entity<SystemHeard> heard = EntityNewState<SystemHeard>(app);
  Notification n = Notification::Info("Done").InAppAndSystem().OnClick(Listen(heard, &SystemHeard::OnClick));

  // The list entity is gone: the window still comes to the front, the list half does not run.
  const int id = WindowPushNotification(&ctxA, n, 0);
  EntityDrop(app, WindowNotifications(&ctxA));
  AppActivate(b);
  EXPECT_TRUE(TestSysNotifyRespond(NotificationSystemTagTemp(id)));
  EXPECT_EQ(HeadlessKeyWindow(), a);
  TestRunUntilParked(app);
  EXPECT_TRUE(EntityGet(app, heard)->clicks.empty());

  // The window closes between the response and its posted half.
  const int inB = WindowPushNotification(&ctxB, n, 0);
  EXPECT_TRUE(TestSysNotifyRespond(NotificationSystemTagTemp(inB)));
  AppClose(b);
  TestRunUntilParked(app);
  EXPECT_TRUE(EntityGet(app, heard)->clicks.empty());
}

}  // namespace
}  // namespace vorn::component
