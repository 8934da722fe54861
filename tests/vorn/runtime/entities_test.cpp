// Entities: generation-checked handles, drops, observers, subscriptions and listener calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime_fixture.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

struct Counter {
  int calls = 0;
  std::vector<u64> args;
};

// The four-argument form of a listener function. It keeps the argument it was handed, so tests can
// tell which registration led to the call.
void CountCall(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* c = static_cast<Counter*>(data);
  c->calls++;
  c->args.push_back(arg);
}

// The flag is combined with the function's address in one word and asks for the stored argument to
// be passed on. Functions without that parameter, such as ThreeArgs below, are registered through
// ListenerOf instead.
Listener CountListener(EntityId target, u64 arg = 0) {
  return Listener{reinterpret_cast<u64>(&CountCall) | kListenerPassArg, target, arg};
}

class EntitiesTest : public RuntimeFixture {};

// An id is a slot index plus a generation. Dropping frees the slot and moves its generation from 1
// to 2, so the old id still points at the slot but no longer matches it. The second drop of the
// old id must not hit the new entity living there.
TEST_F(EntitiesTest, DroppedSlotIsReusedWithNextGenerationAndOldIdNeverResolves) {
  EntityId a = EntityNewState<Counter>(app).id;
  ASSERT_TRUE(a.Valid());
  EXPECT_EQ(a.gen, 1u);
  EntityDrop(app, a);
  EntityId b = EntityNewState<Counter>(app).id;
  EXPECT_EQ(b.index, a.index);
  EXPECT_EQ(b.gen, 2u);
  EXPECT_EQ(EntityGet(app, a), nullptr);
  EXPECT_NE(EntityGet(app, b), nullptr);
  EntityDrop(app, a);  // stale: nothing happens
  EXPECT_NE(EntityGet(app, b), nullptr);
}

TEST_F(EntitiesTest, GenerationWrapsFromMaxToOneNeverZero) {
  EntityId a = EntityNewState<Counter>(app).id;
  // Sets the generation by hand to reach the wrap with a single drop. Adding one would give 0, a
  // generation that must never resolve, so the next one in use is 1.
  app->slots[a.index].gen = 0xffffffffu;
  EntityId atMax{a.index, 0xffffffffu};
  ASSERT_NE(EntityGet(app, atMax), nullptr);
  EntityDrop(app, atMax);
  EntityId again = EntityNewState<Counter>(app).id;
  EXPECT_EQ(again.index, a.index);
  EXPECT_EQ(again.gen, 1u);
  EXPECT_EQ(EntityGet(app, atMax), nullptr);
}

TEST_F(EntitiesTest, InvalidAndForeignIdsNeverResolve) {
  EntityId a = EntityNewState<Counter>(app).id;
  EXPECT_EQ(EntityGet(app, kNoEntity), nullptr);
  EXPECT_EQ(EntityGet(app, EntityId{a.index, 0}), nullptr);
  EXPECT_EQ(EntityGet(app, EntityId{a.index + 5, 1}), nullptr);
  EXPECT_EQ(EntityGet(nullptr, a), nullptr);
  // A refused creation is reported through an invalid id, so callers have to check Valid().
  EXPECT_FALSE(EntityNewRaw(app, nullptr, nullptr, nullptr).Valid());
  EXPECT_EQ(EntityId::FromWord(a.Word()), a);
}

TEST_F(EntitiesTest, TypedGetChecksTheDropFunction) {
  Entity<Counter> c = EntityNewState<Counter>(app);
  // Index and generation are both right here, so only the type check can refuse the id.
  Entity<int> wrongType{c.id};
  EXPECT_NE(EntityGet(app, c), nullptr);
  EXPECT_EQ(EntityGet(app, wrongType), nullptr);
}

TEST_F(EntitiesTest, DropRemovesObserversWatchingOrTargetingIt) {
  EntityId watched = EntityNewState<Counter>(app).id;
  EntityId other = EntityNewState<Counter>(app).id;
  EntityId observer = EntityNewState<Counter>(app).id;
  EntityObserveRaw(app, watched, CountListener(observer));
  EntityObserveRaw(app, other, CountListener(observer));
  EntityObserveRaw(app, other, CountListener(watched));
  // Of the three records, the first watches the dropped entity and the third targets it, so both
  // go. The second goes when its own target, the observer, is dropped.
  EntityDrop(app, watched);
  EXPECT_EQ(app->observers.len, 1);  // only observer -> other is left
  EntityDrop(app, observer);
  EXPECT_EQ(app->observers.len, 0);
}

TEST_F(EntitiesTest, NotifyCallsObserversWithStoredArgumentAndNotifiedId) {
  EntityId watched = EntityNewState<Counter>(app).id;
  Entity<Counter> obs = EntityNewState<Counter>(app);
  EntityObserveRaw(app, watched, CountListener(obs.id, 42));
  // The 42 comes from the registration; the notify call itself supplies no argument.
  NotifyEntity(app, watched, nullptr);
  Counter* c = EntityGet(app, obs);
  ASSERT_EQ(c->calls, 1);
  EXPECT_EQ(c->args[0], 42u);
}

TEST_F(EntitiesTest, ObserverOfDeadTargetIsSweptByCountNotCalled) {
  EntityId watched = EntityNewState<Counter>(app).id;
  EntityId target = EntityNewState<Counter>(app).id;
  EntityObserveRaw(app, watched, CountListener(target));
  // Kill the target without the drop path's cleanup, as a stale record would look.
  app->slots[target.index].gen++;
  // Notifying passes over the stale record but leaves it in the list. The count that follows is
  // what removes it, which is why the length is 1 before and 0 after.
  NotifyEntity(app, watched, nullptr);  // must not call into the dead slot
  EXPECT_EQ(app->observers.len, 1);
  EXPECT_EQ(EntityObserverCount(app, watched), 0);
  EXPECT_EQ(app->observers.len, 0);
  // Makes the slot match its id again before the fixture tears the application down.
  app->slots[target.index].gen--;
}

struct Unobserver {
  App* app = nullptr;
  u32 victim = 0;
  int calls = 0;
};

// Runs inside NotifyEntity and so changes the observer list while it is being walked.
void UnobserveVictim(void* data, Ctx* ctx, const void* event, u64 arg) {
  auto* u = static_cast<Unobserver*>(data);
  u->calls++;
  EntityUnobserve(u->app, Subscription{u->victim});
}

TEST_F(EntitiesTest, ObserverRemovedDuringNotifyIsNotCalled) {
  EntityId watched = EntityNewState<Counter>(app).id;
  Entity<Unobserver> first = EntityNewState<Unobserver>(app);
  Entity<Counter> second = EntityNewState<Counter>(app);
  // This observer has to be registered first: it must run before the victim's turn comes. The
  // victim's id is known only after the second registration, so the fields are filled in
  // afterwards.
  EntityObserveRaw(app, watched, Listener{reinterpret_cast<u64>(&UnobserveVictim) | kListenerPassArg, first.id, 0});
  int victim = EntityObserveRaw(app, watched, CountListener(second.id));
  EntityGet(app, first)->app = app;
  EntityGet(app, first)->victim = (u32)victim;
  NotifyEntity(app, watched, nullptr);
  EXPECT_EQ(EntityGet(app, first)->calls, 1);
  EXPECT_EQ(EntityGet(app, second)->calls, 0);
}

TEST_F(EntitiesTest, NotifyReachesEveryObserverWithoutACap) {
  EntityId watched = EntityNewState<Counter>(app).id;
  std::vector<Entity<Counter>> observers;
  for (int i = 0; i < 70; i++) {
    observers.push_back(EntityNewState<Counter>(app));
    EntityObserveRaw(app, watched, CountListener(observers.back().id));
  }
  NotifyEntity(app, watched, nullptr);
  // Handles are stored rather than Counter pointers, and each is resolved again after the notify.
  for (auto& o : observers) EXPECT_EQ(EntityGet(app, o)->calls, 1);
}

struct Ping {
  int value;
};

TEST_F(EntitiesTest, EmitReachesSubscribersOfThatTypeOnlyAndSkipsDeadOnes) {
  EntityId emitter = EntityNewState<Counter>(app).id;
  Entity<Counter> pingSub = EntityNewState<Counter>(app);
  Entity<Counter> otherSub = EntityNewState<Counter>(app);
  EntityId dead = EntityNewState<Counter>(app).id;
  // The key stands for the event type. It has to match the type given to EntityEmit, so the int
  // subscription below stays silent when a Ping is emitted.
  int pingId = EntitySubscribeRaw(app, emitter, AppGlobalKey<Ping>(), CountListener(pingSub.id, 7));
  EntitySubscribeRaw(app, emitter, AppGlobalKey<int>(), CountListener(otherSub.id));
  EntitySubscribeRaw(app, emitter, AppGlobalKey<Ping>(), CountListener(dead));
  EntityDrop(app, dead);
  // The count covers subscriptions of both types; the third went when its target was dropped.
  EXPECT_EQ(EntitySubscriberCount(app, emitter), 2);
  EntityEmit(app, nullptr, emitter, Ping{3});
  EXPECT_EQ(EntityGet(app, pingSub)->calls, 1);
  // 7 is the argument stored with the subscription, not the value 3 inside the event.
  EXPECT_EQ(EntityGet(app, pingSub)->args[0], 7u);
  EXPECT_EQ(EntityGet(app, otherSub)->calls, 0);
  EntityUnsubscribe(app, Subscription{(u32)pingId});
  EntityEmit(app, nullptr, emitter, Ping{4});
  EXPECT_EQ(EntityGet(app, pingSub)->calls, 1);
}

// Registration returns an id, with 0 kept for refusal. Each call has one thing wrong: no
// application, no entity, an empty listener or no event type.
TEST_F(EntitiesTest, RefusedRegistrationsReturnZero) {
  EntityId e = EntityNewState<Counter>(app).id;
  EXPECT_EQ(EntityObserveRaw(nullptr, e, CountListener(e)), 0);
  EXPECT_EQ(EntityObserveRaw(app, kNoEntity, CountListener(e)), 0);
  EXPECT_EQ(EntityObserveRaw(app, e, Listener{}), 0);
  EXPECT_EQ(EntitySubscribeRaw(app, e, nullptr, CountListener(e)), 0);
  EXPECT_EQ(EntitySubscribeRaw(app, kNoEntity, AppGlobalKey<Ping>(), CountListener(e)), 0);
}

struct EntitySeen {
  const void* event = nullptr;
  int calls = 0;
  bool fourArgs = false;
};

void ThreeArgs(void* data, Ctx* ctx, const void* event) {
  auto* s = static_cast<EntitySeen*>(data);
  s->event = event;
  s->calls++;
  EXPECT_EQ(ctx->scope, 0u);
}

TEST_F(EntitiesTest, ListenerCallSkipsDeadTargetAndPassesEvent) {
  Entity<EntitySeen> s = EntityNewState<EntitySeen>(app);
  int event = 5;
  // The test compares addresses, so the listener must receive the caller's own event pointer and
  // not a copy.
  ListenerCall(app, nullptr, ListenerOf(s.id, &ThreeArgs), &event);
  EXPECT_EQ(EntityGet(app, s)->event, &event);
  EntityId dead = s.id;
  EntityDrop(app, s.id);
  ListenerCall(app, nullptr, ListenerOf(dead, &ThreeArgs), &event);  // must not touch freed data
  // An empty listener is accepted and does nothing.
  ListenerCall(app, nullptr, Listener{}, &event);
}

// --- Globals ---

struct Tracked {
  // Static so that the destructor can reach it wherever the object is deleted; null turns the
  // recording off.
  static std::vector<std::string>* log;
  std::string name;
  ~Tracked() {
    if (log) log->push_back(name);
  }
};
std::vector<std::string>* Tracked::log = nullptr;

void DeleteTracked(void* p) { delete static_cast<Tracked*>(p); }

TEST_F(EntitiesTest, GlobalsReplaceDeleteAndClearLastToFirst) {
  std::vector<std::string> log;
  Tracked::log = &log;
  // Globals are looked up by the key's address, so two keys with the same value still name
  // different entries.
  static const char keyA = 0, keyB = 0;
  AppGlobalSetRaw(app, &keyA, new Tracked{"a1"}, &DeleteTracked);
  AppGlobalSetRaw(app, &keyA, new Tracked{"a2"}, &DeleteTracked);
  EXPECT_EQ(log, std::vector<std::string>{"a1"});
  // The call takes ownership even when it refuses the key: the object is deleted at once instead
  // of being left to the caller.
  AppGlobalSetRaw(app, nullptr, new Tracked{"nokey"}, &DeleteTracked);
  EXPECT_EQ(log.back(), "nokey");
  AppGlobalSetRaw(app, &keyB, new Tracked{"b"}, &DeleteTracked);
  EXPECT_EQ(static_cast<Tracked*>(AppGlobalGetRaw(app, &keyA))->name, "a2");
  AppGlobalClear(app);
  // Replacing "a1" kept the first key's place, so clearing from last to first deletes "b" before
  // "a2".
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "nokey", "b", "a2"}));
  EXPECT_EQ(AppGlobalGetRaw(app, &keyA), nullptr);
  EXPECT_FALSE(AppGlobalRemoveRaw(app, &keyA));
  // The log is a local variable, so a Tracked destroyed after this test must not find a pointer to
  // it.
  Tracked::log = nullptr;
}

TEST_F(EntitiesTest, GlobalEnsureReturnsSameObjectUntilRemoved) {
  Counter* first = AppGlobalEnsure<Counter>(app);
  ASSERT_NE(first, nullptr);
  // Marks the object, so that the 0 read after the removal proves a new one was made.
  first->calls = 9;
  EXPECT_EQ(AppGlobalEnsure<Counter>(app), first);
  EXPECT_TRUE(AppGlobalRemoveRaw(app, AppGlobalKey<Counter>()));
  EXPECT_EQ(AppGlobalEnsure<Counter>(app)->calls, 0);
  EXPECT_EQ(AppGlobalEnsure<Counter>(nullptr), nullptr);
}

}  // namespace
}  // namespace vorn
