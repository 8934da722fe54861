// The callback arena of a real runtime: which entries are callable when, which die with a failed
// build, a released snapshot, a new token frame or their application, and that ids are never
// given twice. A leaked function would trip the engine's own check when the runtime is freed.

#include "vorn/shell/callback_arena.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "runtime_test_util.h"
#include "vorn/shell/app_module.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/policy.h"

namespace vorn {
namespace {

class CallbackArenaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime = runtime_test::NewRuntime();
    ASSERT_NE(runtime, nullptr);
    cx = runtime->impl->context;
    arena = &runtime->impl->callbacks;
    fn = JS_Eval(cx, "(() => 1)", 9, "<fn>", JS_EVAL_TYPE_GLOBAL);
    ASSERT_TRUE(JS_IsFunction(cx, fn));
  }
  void TearDown() override {
    JS_FreeValue(cx, fn);
    runtime->Release();
  }
  u64 Push() { return arena->Push(cx, fn, kNoEntity, nullptr, 7, nullptr); }
  u64 Persistent() { return arena->PushPersistent(cx, fn, kNoEntity, nullptr, nullptr); }
  bool Callable(u64 id) { return arena->Find(id) != nullptr; }

  ShellRuntime* runtime = nullptr;
  JSContext* cx = nullptr;
  CallbackArena* arena = nullptr;
  JSValue fn = JS_UNDEFINED;
};

TEST_F(CallbackArenaTest, OutsideABuildOrTokenModeNothingIsEntered) {
  EXPECT_EQ(Push(), kNoCallback);
  EXPECT_EQ(arena->Count(), 0u);
  // The natives' registration throws the sentence a script author reads.
  u64 id = 0;
  EXPECT_FALSE(RegisterCallback(cx, runtime->impl, fn, &id));
  JSValue exception = JS_GetException(cx);
  const char* text = JS_ToCString(cx, exception);
  EXPECT_STREQ(text, "InternalError: a callback was registered outside a snapshot build");
  JS_FreeCString(cx, text);
  JS_FreeValue(cx, exception);
}

TEST_F(CallbackArenaTest, ABuildsEntriesBecomeCallableOnlyWhenSealed) {
  arena->BeginBuild(cx);
  u64 a = Push(), b = Push();
  EXPECT_NE(a, b) << "the same function registered twice gets two ids";
  EXPECT_FALSE(Callable(a));
  arena->SealBuild();
  EXPECT_TRUE(Callable(a));
  EXPECT_TRUE(Callable(b));
  EXPECT_EQ(arena->Find(a)->generation, 7u);
}

TEST_F(CallbackArenaTest, AFailedBuildLeavesNoneCallableAndIdsAreNotReused) {
  arena->BeginBuild(cx);
  std::vector<u64> ids{Push(), Push(), Push()};
  arena->Abort(cx);
  EXPECT_EQ(arena->Count(), 0u);
  EXPECT_FALSE(arena->building);
  arena->BeginBuild(cx);
  u64 next = Push();
  arena->SealBuild();
  for (u64 id : ids) {
    EXPECT_FALSE(Callable(id));
    EXPECT_GT(next, id);
  }
  // A build still marked as under way when the next begins is dropped the same way.
  arena->BeginBuild(cx);
  u64 stranded = Push();
  arena->BeginBuild(cx);
  arena->SealBuild();
  EXPECT_FALSE(Callable(stranded));
  EXPECT_TRUE(Callable(next));
}

TEST_F(CallbackArenaTest, ReleasingASnapshotRetiresOnlyItsOwnBuild) {
  arena->BeginBuild(cx);
  u64 first_frame = arena->build_owner;
  u64 mine = Push();
  arena->SealBuild();
  u64 kept = Persistent();
  arena->BeginBuild(cx);
  u64 other = Push();
  arena->SealBuild();
  arena->RetireOwner(cx, first_frame);
  EXPECT_FALSE(Callable(mine));
  EXPECT_TRUE(Callable(kept));
  EXPECT_TRUE(Callable(other));
  // RetireId of an id never given or already gone changes nothing.
  arena->RetireId(cx, mine);
  arena->RetireId(cx, 999);
  EXPECT_EQ(arena->Count(), 2u);
}

TEST_F(CallbackArenaTest, TokenFramesLiveUntilTheNextKeyUnlessPinned) {
  arena->BeginTokenFrame(cx, 1);
  u64 frame = arena->token_frame;
  EXPECT_NE(frame, 0u);
  arena->token_mode = true;
  u64 token = Push();
  EXPECT_TRUE(Callable(token)) << "live at once";
  arena->BeginTokenFrame(cx, 1);
  EXPECT_EQ(arena->token_frame, frame);
  EXPECT_TRUE(Callable(token)) << "the same key is the same materialization";
  arena->token_pins = 1;
  arena->BeginTokenFrame(cx, 2);
  EXPECT_EQ(arena->token_frame, frame);
  EXPECT_TRUE(Callable(token)) << "pinned: neither retired nor reopened";
  arena->token_pins = 0;
  arena->BeginTokenFrame(cx, 2);
  EXPECT_NE(arena->token_frame, frame);
  EXPECT_FALSE(Callable(token));
  arena->token_mode = false;
}

TEST_F(CallbackArenaTest, ATokenModeScopePinsToASnapshotsFrame) {
  arena->BeginBuild(cx);
  u64 snapshot = arena->build_owner;
  arena->SealBuild();
  {
    TokenModeScope scope(runtime->impl, snapshot);
    u64 id = Push();
    EXPECT_EQ(arena->Find(id)->owner, snapshot) << "dies with the snapshot, not the token frame";
    runtime->BeginTokenFrame();
    EXPECT_TRUE(Callable(id)) << "a pinned frame does not move";
  }
  EXPECT_FALSE(arena->token_mode);
  EXPECT_EQ(arena->token_pins, 0);
  arena->RetireOwner(cx, snapshot);
  EXPECT_EQ(arena->Count(), 0u);
}

TEST_F(CallbackArenaTest, RetiringBelowTheMarkKeepsTheBuildsOwnEntries) {
  u64 old_entry = Persistent();
  arena->BeginBuild(cx);
  EXPECT_EQ(arena->build_mark, 1u);
  u64 fresh = Push();
  arena->RetireId(cx, old_entry);
  EXPECT_EQ(arena->build_mark, 0u);
  arena->SealBuild();
  EXPECT_TRUE(Callable(fresh));
  // A persistent entry appended during a build that aborts goes with it.
  arena->BeginBuild(cx);
  u64 during = Persistent();
  arena->Abort(cx);
  EXPECT_FALSE(Callable(during));
  EXPECT_TRUE(Callable(fresh));
}

TEST_F(CallbackArenaTest, TruncationAndApplicationUnloadFreeTheirEntries) {
  AppModule app;
  u64 a = arena->PushPersistent(cx, fn, kNoEntity, nullptr, &app);
  u64 b = Persistent();
  u32 saved = arena->Count();
  u64 c = Persistent();
  arena->TruncateTo(cx, saved);
  EXPECT_FALSE(Callable(c));
  arena->RetireApplication(cx, &app);
  EXPECT_FALSE(Callable(a));
  EXPECT_TRUE(Callable(b));
}

// The lookup by id among many entries, with holes retired out of the middle and a build's
// entries (not yet callable) after them.
TEST_F(CallbackArenaTest, IdsAreFoundAmongThousandsWithHolesRetired) {
  std::vector<u64> ids;
  for (int i = 0; i < 5000; i++) ids.push_back(Persistent());
  for (int i = 1; i < 5000; i += 3) arena->RetireId(cx, ids[i]);
  arena->BeginBuild(cx);
  u64 pending = arena->Push(cx, fn, kNoEntity, nullptr, 0, nullptr);
  for (int i = 0; i < 5000; i++) {
    const CallbackEntry* e = arena->Find(ids[i]);
    if (i % 3 == 1) {
      EXPECT_EQ(e, nullptr) << i;
    } else {
      ASSERT_NE(e, nullptr) << i;
      EXPECT_EQ(e->id, ids[i]);
    }
  }
  EXPECT_EQ(arena->Find(pending), nullptr) << "not callable before its build seals";
  arena->SealBuild();
  EXPECT_NE(arena->Find(pending), nullptr);
  EXPECT_EQ(arena->Find(pending + 1), nullptr);
  EXPECT_EQ(arena->Find(0), nullptr);
  arena->RetireId(cx, ids[0]);
  EXPECT_EQ(arena->Find(ids[0]), nullptr);
  EXPECT_NE(arena->Find(ids[2]), nullptr);
}

// Entries freed in any order are taken again for later registrations: across several blocks'
// worth, every live id still finds its own entry holding what its own registration gave it.
TEST_F(CallbackArenaTest, FreedEntriesTakenAgainKeepEveryLiveOneItsOwn) {
  Policy* policy = PolicyNew();
  std::vector<u64> ids;
  std::vector<u64> generations;
  auto push = [&](u64 generation) {
    ids.push_back(arena->PushPersistent(cx, fn, kNoEntity, generation % 2 ? policy : nullptr, nullptr));
    generations.push_back(generation);
  };
  for (u64 g = 0; g < 300; g++) push(g);
  for (size_t i = 0; i < ids.size(); i += 2) arena->RetireId(cx, ids[i]);
  for (u64 g = 300; g < 450; g++) push(g);
  arena->BeginBuild(cx);
  u64 built = arena->Push(cx, fn, kNoEntity, policy, 99, nullptr);
  arena->SealBuild();
  arena->RetireOwner(cx, arena->build_owner);
  EXPECT_EQ(arena->Find(built), nullptr);
  int live = 0, with_policy = 0;
  for (size_t i = 0; i < ids.size(); i++) {
    const CallbackEntry* e = arena->Find(ids[i]);
    if (i < 300 && i % 2 == 0) {
      EXPECT_EQ(e, nullptr) << i;
      continue;
    }
    ASSERT_NE(e, nullptr) << i;
    EXPECT_EQ(e->id, ids[i]);
    EXPECT_EQ(e->policy != nullptr, generations[i] % 2 == 1) << i;
    EXPECT_EQ(JS_VALUE_GET_PTR(e->function), JS_VALUE_GET_PTR(fn)) << i;
    live++;
    if (e->policy) with_policy++;
  }
  EXPECT_EQ(live, 300);
  EXPECT_EQ(policy->refs, 1 + with_policy);
  arena->FreeAll(cx);
  EXPECT_EQ(policy->refs, 1);
  PolicyRelease(policy);
}

TEST_F(CallbackArenaTest, EntriesHoldTheirPolicyUntilFreed) {
  Policy* policy = PolicyNew();
  arena->BeginBuild(cx);
  arena->Push(cx, fn, kNoEntity, policy, 1, nullptr);
  EXPECT_EQ(policy->refs, 2);
  arena->Abort(cx);
  EXPECT_EQ(policy->refs, 1);
  PolicyRelease(policy);
}

TEST_F(CallbackArenaTest, RuntimeTeardownFreesLiveFunctions) {
  // Entries left in the arena must not keep their functions past the engine (its own check).
  Persistent();
  arena->BeginBuild(cx);
  Push();
}

}  // namespace
}  // namespace vorn
