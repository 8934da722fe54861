// The component state store (limit, handles never reused, kind checks, removal by kind and by
// application), the once-per-event guard of window effects and the application-effect queue.

#include "vorn/shell/component_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

using test::Text;

// Objects that record when they are dropped.
std::vector<int> gDropped;
// The value is recorded before the delete, since the object cannot be read afterwards. The order
// in gDropped is the order in which the store let go of its objects.
void DropInt(void* object) {
  gDropped.push_back(*static_cast<int*>(object));
  delete static_cast<int*>(object);
}

class ComponentStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The record is a global, so without this a test would see the drops of the one before it.
    gDropped.clear();
    arena = base::ArenaNew();
  }
  void TearDown() override { base::ArenaDelete(arena); }
  // The store takes ownership of the new int. It also drops the object when it refuses the insert,
  // so there is nothing to free here on either path.
  u64 Add(int value, const char* kind = "Carousel", void* owner = nullptr) {
    u64 handle = 0;
    base::Str error;
    EXPECT_TRUE(store.Insert(kind, owner, new int(value), &DropInt, &handle, &error, arena)) << Text(error);
    return handle;
  }
  // The stored values in entry order. The cast holds because the tests put only ints allocated by
  // `new` into the store.
  std::vector<int> Values() const {
    std::vector<int> out;
    for (const ComponentStateEntry& e : store.entries) out.push_back(*static_cast<int*>(e.object));
    return out;
  }
  base::Arena* arena = nullptr;
  ComponentStateStore store;
};

TEST_F(ComponentStateTest, TheLimitRefusesAndDropsTheObject) {
  // Fills the store to its limit with the values 0 to 4095, so that -1, the value of the refused
  // object, cannot be mistaken for one of them.
  for (int i = 0; i < kComponentStateLimit; i++) Add(i);
  u64 handle = 77;
  base::Str error;
  EXPECT_FALSE(store.Insert("Carousel", nullptr, new int(-1), &DropInt, &handle, &error, arena));
  EXPECT_EQ(Text(error), "retained component state limit (4096) reached");
  EXPECT_EQ(handle, 77u) << "no handle is written";
  ASSERT_EQ(gDropped.size(), 1u);
  EXPECT_EQ(gDropped[0], -1);

  // Read before the removal, while the last entry still has the highest handle given so far.
  // Removing one entry then makes room for exactly one more.
  u64 last = store.entries[store.entries.len - 1].handle;
  EXPECT_TRUE(store.Remove(store.entries[0].handle, "Carousel"));
  u64 next = Add(5000);
  EXPECT_GT(next, last) << "a handle is never given twice";
  for (const ComponentStateEntry& e : store.entries) {
    // The new entry is the last in the list and is skipped, as it would only be compared with
    // itself.
    if (&e != &store.entries[store.entries.len - 1]) {
      EXPECT_NE(e.handle, next);
    }
  }
}

TEST_F(ComponentStateTest, HandleSpaceUsedUp) {
  // Sets the counter to the largest u64, where one more step would wrap round to 0. Insert has to
  // refuse here even though the store is empty and far from its limit.
  store.next_handle = ~0ull;
  base::Str error;
  EXPECT_FALSE(store.Insert("Carousel", nullptr, new int(3), &DropInt, nullptr, &error, arena));
  EXPECT_EQ(Text(error), "retained component state handle space exhausted");
  EXPECT_EQ(gDropped, std::vector<int>{3});
  EXPECT_EQ(store.entries.len, 0);
}

TEST_F(ComponentStateTest, GetChecksTheKindAndReportsReleasedHandles) {
  // Two states of different kinds, so that a valid handle can be tried with the wrong kind as well
  // as with its own.
  u64 a = Add(1, "Carousel");
  u64 b = Add(2, "TableState");
  base::Str error;
  EXPECT_EQ(*static_cast<int*>(store.Get(a, "Carousel", &error, arena)), 1);
  EXPECT_EQ(store.Get(b, "Carousel", &error, arena), nullptr);
  EXPECT_EQ(Text(error), "retained state kind mismatch: expected `Carousel`, found `TableState`");
  EXPECT_STREQ(store.Kind(b), "TableState");

  EXPECT_FALSE(store.Remove(b, "Carousel")) << "the wrong kind keeps the state";
  // A null kind does not mean "of any kind": it matches nothing and the state stays.
  EXPECT_FALSE(store.Remove(b, nullptr));
  EXPECT_EQ(store.Get(b, "TableState", nullptr, arena) != nullptr, true);
  EXPECT_TRUE(gDropped.empty());

  EXPECT_TRUE(store.Remove(a, "Carousel"));
  EXPECT_EQ(gDropped, std::vector<int>{1});
  EXPECT_FALSE(store.Remove(a, "Carousel"));
  EXPECT_EQ(store.Get(a, "Carousel", &error, arena), nullptr);
  EXPECT_EQ(Text(error), "retained state handle has been released");
  EXPECT_EQ(store.Kind(a), nullptr);

  // Error texts follow the arena passed in. With a null arena this one is a heap string, which the
  // caller has to free.
  base::Str heap;
  EXPECT_EQ(store.Get(a, "Carousel", &heap, nullptr), nullptr);
  EXPECT_EQ(Text(heap), "retained state handle has been released") << "a heap copy without an arena";
  base::StrFree(heap);
}

TEST_F(ComponentStateTest, ReleasingAnApplicationKeepsTheOthersInOrder) {
  int app1 = 0, app2 = 0;
  std::vector<u64> handles;
  // Values 1, 3 and 5 belong to app1, and 2 and 4 to app2. The owners are mixed, so the release
  // has to close gaps in the middle of the list.
  for (int i = 1; i <= 5; i++) handles.push_back(Add(i, "Carousel", i % 2 ? &app1 : &app2));
  // A null application releases nothing here, where each state has an owner.
  store.ReleaseApplication(nullptr);
  EXPECT_TRUE(gDropped.empty());
  store.ReleaseApplication(&app1);
  EXPECT_EQ(gDropped, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(Values(), (std::vector<int>{2, 4}));
  // Lookups follow the entries that moved up.
  for (int i = 0; i < 5; i++) {
    // `i` starts at 0 while the values start at 1, so odd positions hold app2's values: handles[1]
    // must still find 2 and handles[3] must find 4.
    void* object = store.Get(handles[i], "Carousel", nullptr, arena);
    if (i % 2) {
      ASSERT_NE(object, nullptr) << i;
      EXPECT_EQ(*static_cast<int*>(object), i + 1);
    } else {
      EXPECT_EQ(object, nullptr) << i;
    }
  }
  store.Clear();
  EXPECT_EQ(gDropped, (std::vector<int>{1, 3, 5, 2, 4}));
  // Five handles, 1 to 5, went out before the clear. The next is 6 and not 1, so an old handle
  // held by a script cannot come to mean a new state.
  u64 after = Add(6);
  EXPECT_EQ(after, 6u) << "clearing keeps the counter";
}

// --- Window effects ---

struct EffectProbe {
  ComponentEventEffects* effects = nullptr;
  int runs = 0;
  bool reenter = false;
  bool fail = false;
  // Starts true so that false can only come from the inner call having been made and refused.
  bool inner_ok = true;
  std::string inner_error;
};

// The effect under test. With `reenter` set it asks for itself again while it is still running,
// and with `fail` set it reports an error.
bool Effect(void* data, Window*, App*, base::Str* error, base::Arena* arena) {
  auto* p = static_cast<EffectProbe*>(data);
  p->runs++;
  if (p->reenter) {
    base::Str inner;
    // Starts true so that the check below shows the refused call writing false.
    bool ran = true;
    // The inner call passes the same probe, whose `reenter` is still set. If the guard let it
    // through, the effect would call itself without end.
    p->inner_ok = p->effects->RunOnce("focus", &Effect, p, &ran, &inner);
    p->inner_error = Text(inner);
    EXPECT_FALSE(ran);
  }
  if (p->fail && error) *error = base::StrDup(arena, base::Str("no window"));
  return !p->fail;
}

TEST_F(ComponentStateTest, AWindowEffectRunsOncePerEvent) {
  // One of these objects stands for one event. The names it has completed are remembered in it, so
  // `next` below can run `focus` again.
  ComponentEventEffects effects;
  effects.arena = arena;
  EffectProbe probe;
  probe.effects = &effects;
  bool ran = false;
  base::Str error;
  EXPECT_TRUE(effects.RunOnce("focus", &Effect, &probe, &ran, &error));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(effects.RunOnce("focus", &Effect, &probe, &ran, &error));
  EXPECT_FALSE(ran) << "the second call of the event runs nothing";
  EXPECT_EQ(probe.runs, 1);

  ComponentEventEffects next;
  next.arena = arena;
  probe.effects = &next;
  probe.reenter = true;
  EXPECT_TRUE(next.RunOnce("focus", &Effect, &probe, &ran, &error));
  EXPECT_FALSE(probe.inner_ok);
  EXPECT_EQ(probe.inner_error, "component window effect `focus` is already running");
  // The name leaves the running list when the outer call ends, even though the inner call for it
  // was refused.
  EXPECT_EQ(next.running.len, 0);

  ComponentEventEffects failing;
  failing.arena = arena;
  EffectProbe broken;
  broken.fail = true;
  EXPECT_FALSE(failing.RunOnce("scroll", &Effect, &broken, &ran, &error));
  // `ran` stays false for an effect that was called and failed, so it reports completion and not
  // just the call.
  EXPECT_FALSE(ran);
  EXPECT_EQ(Text(error), "no window");
  EXPECT_FALSE(failing.RunOnce("scroll", &Effect, &broken, &ran, &error)) << "a failed effect is not completed";
  EXPECT_EQ(broken.runs, 2);
}

// --- Application effects ---

int gReleases = 0;
void ReleaseHandle(void*) { gReleases++; }

TEST_F(ComponentStateTest, AppEffectsQueueOncePerValue) {
  gReleases = 0;
  {
    // The extra block ends the queue's life before the release count is checked, since its
    // destructor is what makes the call.
    ComponentAppEffectQueue queue;
    base::Str theme("theme");
    EXPECT_TRUE(QueueComponentAppEffect(&queue, theme, base::Str("dark")));
    EXPECT_FALSE(QueueComponentAppEffect(&queue, theme, base::Str("dark"))) << "already pending";
    EXPECT_EQ(queue.pending.len, 1);
    EXPECT_TRUE(QueueComponentAppEffect(&queue, theme, base::Str("light")));
    ASSERT_EQ(queue.pending.len, 1) << "the newer value replaces the pending one";
    EXPECT_EQ(Text(*queue.Pending(theme)), "light");

    // The runtime installed "dark": asking for it again withdraws the pending "light".
    queue.installed.Append(ComponentInstalledEffect{base::StrDup(theme), base::StrDup(base::Str("dark")), nullptr,
                                                    &ReleaseHandle, nullptr});
    // False means that nothing new was queued. The value asked for is already installed, so the
    // later request cancels the one waiting and the theme stays as it is.
    EXPECT_FALSE(QueueComponentAppEffect(&queue, theme, base::Str("dark")));
    EXPECT_EQ(queue.Pending(theme), nullptr);
    EXPECT_EQ(Text(queue.Installed(theme)->value), "dark");
    EXPECT_TRUE(QueueComponentAppEffect(&queue, base::Str("accent"), base::Str("blue")));
    queue.RemovePending(base::Str("accent"));
    EXPECT_EQ(queue.pending.len, 0);
    // Leaves a pending value in the queue on purpose. The single release counted after the block
    // belongs to the installed effect alone.
    EXPECT_TRUE(QueueComponentAppEffect(&queue, theme, base::Str("light")));
  }
  EXPECT_EQ(gReleases, 1) << "the queue releases what it installed when it goes";
}

}  // namespace
}  // namespace vorn::shell
