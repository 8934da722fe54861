// The retained record of a state that owns one kit entity, released through the component state
// store as a script releases it, the walk over a node's method operations in call order, and the
// element id a retained state's field takes.

#include "component_shell/support/entity_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_shell/support/method_ops.h"
#include "component_shell/support/state_element_id.h"
#include "vorn/base/arena.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_state.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::component_shell {
namespace {

// A kit state that counts its destructions, so a test sees whether the entity was dropped.
struct Counted {
  // The count is static, so it outlives a test; it rises on each destruction of a Counted, a
  // temporary copy included.
  static inline int dropped = 0;
  int value = 0;
  ~Counted() { dropped++; }
};
// Has the same layout as Counted, so only the C++ type can tell handles of the two apart.
struct Unrelated {
  int value = 0;
};

class EntityStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    memory = base::ArenaNew();
    // Reset for each test, because entities dropped while an earlier test was torn down have
    // already raised the shared count.
    Counted::dropped = 0;
  }
  void TearDown() override {
    // The store goes first: releasing a record reaches its entity through the app pointer it
    // holds, so the app has to be alive until the last record is gone.
    store.Clear();
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  // A state made as a NewState function makes it and filed in the store; its handle.
  u64 File(bool with_entity, Entity<Counted>* made = nullptr) {
    shell::StateBuild build(nullptr, app, memory);
    auto* record = build.New<EntityState<Counted>>();
    EXPECT_NE(record, nullptr);
    // Set whether or not an entity follows, since the release looks the entity up through this
    // pointer.
    record->app = build.app;
    if (with_entity) record->entity = EntityNewState<Counted>(app);
    // Copies the handle out before the record is handed over; without an entity the caller gets
    // the empty handle.
    if (made) *made = record->entity;
    shell::ComponentStateDrop drop = nullptr;
    // Take yields the object along with the function that releases it, and Insert files the pair,
    // so a later Remove or Clear can run that function without knowing the type.
    void* object = build.Take(&drop);
    u64 handle = 0;
    base::Str error;
    EXPECT_TRUE(store.Insert("CountedState", nullptr, object, drop, &handle, &error, memory));
    return handle;
  }

  App* app = nullptr;
  base::Arena* memory = nullptr;
  shell::ComponentStateStore store;
};

TEST_F(EntityStateTest, StartsWithoutAnEntity) {
  EntityState<Counted> record;
  EXPECT_EQ(record.app, nullptr);
  // Index -1 with generation 0 is the empty handle; index 0 could not serve, as it may name a real
  // slot.
  EXPECT_EQ(record.entity.id.index, -1);
  EXPECT_EQ(record.entity.id.gen, 0u);
  // With a null app as well, Get has to answer null rather than look anything up.
  EXPECT_EQ(record.Get(), nullptr);
  // The record is one pointer and a handle of 64 bits, with no room for a flag saying that the
  // entity exists; the handle itself has to tell.
  static_assert(sizeof(EntityState<Counted>) == sizeof(App*) + sizeof(u64));
}

// Files two states so that the count separates them: 1 after the first is removed, which shows the
// second was spared, and 2 after the store is cleared.
TEST_F(EntityStateTest, ReleasingTheStateDropsItsEntity) {
  Entity<Counted> entity;
  u64 handle = File(true, &entity);
  ASSERT_NE(EntityGet(app, entity), nullptr);
  u64 other = File(true);

  ASSERT_TRUE(store.Remove(handle, "CountedState"));
  EXPECT_EQ(Counted::dropped, 1);
  // Asked both by typed handle and by bare id, so the entity itself has to be gone and not merely
  // fail a type check.
  EXPECT_EQ(EntityGet(app, entity), nullptr);
  EXPECT_EQ(EntityGet(app, entity.id), nullptr);

  // The other state and its entity are untouched until they go too.
  base::Str error;
  auto* kept = static_cast<EntityState<Counted>*>(store.Get(other, "CountedState", &error, memory));
  ASSERT_NE(kept, nullptr);
  EXPECT_NE(kept->Get(), nullptr);
  store.Clear();
  EXPECT_EQ(Counted::dropped, 2);
}

// The bystander is a live entity of the same type that a careless release of the empty handle
// could hit; the count staying at 0 shows that nothing was destroyed.
TEST_F(EntityStateTest, ReleasingAStateThatNeverMadeItsEntityFreesOnlyTheRecord) {
  Entity<Counted> bystander = EntityNewState<Counted>(app);
  u64 handle = File(false);
  ASSERT_TRUE(store.Remove(handle, "CountedState"));
  EXPECT_EQ(Counted::dropped, 0);
  EXPECT_NE(EntityGet(app, bystander), nullptr);
}

TEST_F(EntityStateTest, AnEntityDroppedElsewhereIsNotDroppedAgain) {
  Entity<Counted> entity;
  u64 handle = File(true, &entity);
  // Drops the entity behind the record's back, which leaves the record holding a handle whose slot
  // is free.
  EntityDrop(app, entity.id);
  ASSERT_EQ(Counted::dropped, 1);
  // The slot is reused by a new entity of the same type: the stale handle must not reach it.
  Entity<Counted> reused = EntityNewState<Counted>(app);
  // The test proves something only if the slot really is shared: with equal indexes, the
  // generation alone keeps the old handle away from the new entity.
  ASSERT_EQ(reused.id.index, entity.id.index);
  ASSERT_TRUE(store.Remove(handle, "CountedState"));
  // Still 1, from the explicit drop above; a 2 would mean that the release had destroyed the
  // entity now in the slot.
  EXPECT_EQ(Counted::dropped, 1);
  EXPECT_NE(EntityGet(app, reused), nullptr);
}

// Live gives the same pointer as a lookup, but on failure it also writes the state's name and \"is
// gone\" into the call, which is the text a script would see.
TEST_F(EntityStateTest, LiveFailsWithTheStateNameOnceTheEntityIsGone) {
  EntityState<Counted> record;
  record.app = app;
  record.entity = EntityNewState<Counted>(app);
  shell::StateCall live(nullptr, app, memory);
  Counted* state = record.Live(&live, "CountedState");
  ASSERT_NE(state, nullptr);
  EXPECT_TRUE(live.error.Empty());

  EntityDrop(app, record.entity.id);
  // A second call object, so the error read below can come only from the failed lookup.
  shell::StateCall gone(nullptr, app, memory);
  EXPECT_EQ(record.Live(&gone, "CountedState"), nullptr);
  EXPECT_EQ(shell::test::Text(gone.error.Str()), "CountedState is gone");
}

TEST_F(EntityStateTest, AHandleOfAnotherKitTypeDoesNotResolve) {
  Entity<Unrelated> unrelated = EntityNewState<Unrelated>(app);
  EntityState<Counted> record;
  record.app = app;
  // Forges a Counted handle from the other entity's id. Slot and generation both match a live
  // entity, so only the check of its type can make the lookup fail.
  record.entity = Entity<Counted>{unrelated.id};
  EXPECT_EQ(record.Get(), nullptr);
  shell::StateCall call(nullptr, app, memory);
  EXPECT_EQ(record.Live(&call, "CountedState"), nullptr);
  EXPECT_EQ(shell::test::Text(call.error.Str()), "CountedState is gone");
  record.entity = Entity<Counted>{kNoEntity};  // the entity is not this record's to drop
  EntityDrop(app, unrelated.id);
}

// --- EachMethod ---

struct Mark {
  // Mark and Foreign are alike in layout; the walk has to separate their records by payload tag,
  // never by content.
  int value = 0;
};
struct Foreign {
  int value = 0;
};

// Holds one registered node and a request pointing at it, which is what EachMethod reads; each
// test then adds operations to that node.
class EachMethodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = spec.Push(shell::test::Kind(shell::SpecRegistered, "Owner"));
    request.arena = &spec;
    // Taken before any operation is pushed. The request points at the node itself, so operations
    // added later by a test are seen through it.
    request.node = spec.nodes[(int)node];
    request.index = node;
  }
  template <class T>
  void Method(int value) {
    // Allocated in the spec's arena because the walk reads the record after this function has
    // returned; the payload struct below is only a local.
    T* record = base::ArenaNew<T>(spec.arena);
    record->value = value;
    shell::SpecOp op = shell::test::Op(shell::SpecOpRegisteredMethod, "m");
    // The address of the tag belonging to T marks the record's type, and a walk for another type
    // passes it over.
    shell::ComponentPayload payload{record, &shell::PayloadTagOf<T>::tag, nullptr, nullptr, 0};
    op.payload = &payload;
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, op, &e));
  }
  // Pushes an operation that carries no payload, so a walk meets an entry with no record to read.
  void Style() {
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpNullaryStyle, "p_2"), &e));
  }

  shell::SpecArena spec;
  u32 node = 0;
  shell::MaterializeRequest request;
};

TEST_F(EachMethodTest, VisitsItsOwnRecordsInCallOrder) {
  Method<Mark>(1);
  Method<Foreign>(100);
  Style();
  Method<Mark>(2);
  Method<Mark>(3);
  Method<Foreign>(200);

  std::vector<int> seen;
  // The callback returns nothing, which counts as going on, so the walk runs to the end and
  // answers true.
  EXPECT_TRUE(EachMethod<Mark>(&request, [&](const Mark& op) { seen.push_back(op.value); }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

  std::vector<int> foreign;
  EachMethod<Foreign>(&request, [&](const Foreign& op) { foreign.push_back(op.value); });
  EXPECT_EQ(foreign, (std::vector<int>{100, 200}));
}

// For 1 the callback answers 1 < 2, true; for 2 it answers false. The record that stops the walk
// has been visited, while 3 and 4 never are.
TEST_F(EachMethodTest, AFalseAnswerStopsTheWalk) {
  for (int v : {1, 2, 3, 4}) Method<Mark>(v);
  std::vector<int> seen;
  EXPECT_FALSE(EachMethod<Mark>(&request, [&](const Mark& op) {
    seen.push_back(op.value);
    return op.value < 2;
  }));
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));
  EXPECT_TRUE(EachMethod<Mark>(&request, [](const Mark&) { return true; }));
}

TEST_F(EachMethodTest, ANodeWithoutMethodsVisitsNothing) {
  Style();
  int calls = 0;
  EXPECT_TRUE(EachMethod<Mark>(&request, [&](const Mark&) { calls++; }));
  // A default request has no node set, and the walk treats that as a node without methods.
  shell::MaterializeRequest empty;
  EXPECT_TRUE(EachMethod<Mark>(&empty, [&](const Mark&) { calls++; }));
  EXPECT_EQ(calls, 0);
}

// --- StateElementId ---

TEST(StateElementId, NamesTheFieldAndTheWholeHandleInTheFrame) {
  base::Arena* frame = base::ArenaNew();
  // The third member is the frame arena, the only part of the context filled in here; the id's
  // text is allocated there.
  Ctx ctx{nullptr, nullptr, frame, kNoEntity, 0};
  struct Case {
    const char* name;
    u64 handle;
    const char* id;
  };
  // The third handle is the largest u64, 2^64 - 1, which would print as -1 if it passed through a
  // signed type. An empty name is not refused and leaves two hyphens in a row.
  const Case kCases[] = {{"input", 1, "vorn-component-input-1"},
                         {"otp-input", 42, "vorn-component-otp-input-42"},
                         {"slider", 18446744073709551615ull, "vorn-component-slider-18446744073709551615"},
                         {"", 0, "vorn-component--0"}};
  for (const Case& c : kCases) {
    base::Str id = retained_forms::StateElementId(&ctx, c.name, c.handle);
    EXPECT_EQ(shell::test::Text(id), c.id);
    ASSERT_NE(id.s, nullptr);
    // The zero lies one past len and is not counted in it, so the text can also be read as a C
    // string.
    EXPECT_EQ(id.s[id.len], 0) << "terminated";
  }
  // The same state gives the same id on every frame; a copy in this frame's arena each time.
  base::Str a = retained_forms::StateElementId(&ctx, "input", 7);
  base::Str b = retained_forms::StateElementId(&ctx, "input", 7);
  EXPECT_EQ(shell::test::Text(a), shell::test::Text(b));
  EXPECT_NE(a.s, b.s);
  // Without a context, or with one that has no frame arena as below, there is nowhere to put the
  // text and the result is empty.
  EXPECT_EQ(retained_forms::StateElementId(nullptr, "input", 7).len, 0);
  Ctx bare{nullptr, nullptr, nullptr, kNoEntity, 0};
  EXPECT_EQ(retained_forms::StateElementId(&bare, "input", 7).len, 0);
  base::ArenaDelete(frame);
}

}  // namespace
}  // namespace vorn::component_shell
