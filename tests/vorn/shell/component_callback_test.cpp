// Component callbacks and their listener records: failures reported with their context (and the
// sentence of a call that cannot run), component listeners on the script view, the value relay
// that always reaches the latest render's callback and forgets a view that has gone; and the
// contexts of state calls with the plain data they exchange.

#include "vorn/shell/component_callback.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::shell {
namespace {

using test::Text;

// The sink set in SetUp appends to this text, so a test compares everything logged since the last
// clear and would notice an extra line as well as a missing one.
std::string gLog;
void CaptureLog(base::Str line) { gLog += Text(line); }

// Shared between the Answer seam and the tests: Answer adds the ids it is asked to run and reads
// fail, where an empty text means success.
struct Called {
  std::vector<u64> callbacks;
  std::string fail;
};
Called gCalled;

// Stands in for the script engine once SetComponentInvokeSeam has installed it, which is how a
// null runtime can still answer. The id is recorded before the outcome is chosen, so failed calls
// count too.
bool Answer(void*, ShellRuntime*, u64 callback, const ComponentDataValue*, i32, Window*, App*, ComponentDataValue*,
            base::Str* error, base::Arena* arena) {
  gCalled.callbacks.push_back(callback);
  if (gCalled.fail.empty()) return true;
  // The text goes into the caller's arena because gCalled is reassigned between cases; a Str
  // pointing into fail would dangle.
  if (error) *error = base::StrDup(arena, base::Str(gCalled.fail.c_str()));
  return false;
}

// What a binding's run function saw.
struct Run {
  u64 callback = 0;
  void* data = nullptr;
  i64 extra = 0;
  void* view = nullptr;
  const void* event = nullptr;
};
std::vector<Run> gRuns;
// Copies the binding's fields out by value, so the expectations never read the binding itself
// after the call.
void Record(const ComponentEventBinding* b, void* view, Ctx*, const void* event) {
  gRuns.push_back(Run{b->callback.id, b->data, b->extra, view, event});
}

struct ViewData {
  int unused = 0;
};

// Gives each test a headless app with one window, a plain view to listen on, an arena in the role
// of frame memory, and a captured log. The recording globals outlive a test, so SetUp has to empty
// them.
class ComponentCallbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 100, 100, 1);
    view = EntityNewState<ViewData>(app);
    memory = base::ArenaNew();
    ctx = Ctx{app, window, memory, view.id, 0};
    gLog.clear();
    gCalled = Called{};
    gRuns.clear();
    // Set last, so whatever opening the app and window logs goes to the former sink and not into
    // gLog.
    previous = base::LogSetSink(CaptureLog);
  }
  void TearDown() override {
    // Needed even after tests that set no seam of their own: an Answer left installed would let a
    // later test's callback succeed without a runtime.
    SetComponentInvokeSeam(nullptr, nullptr);
    base::LogSetSink(previous);
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  App* app = nullptr;
  Window* window = nullptr;
  Entity<ViewData> view;
  base::Arena* memory = nullptr;
  Ctx ctx;
  base::LogSink previous = nullptr;
};

TEST_F(ComponentCallbackTest, FailuresAreReportedWithTheirContext) {
  ComponentCallback callback{9};
  // Without a runtime that holds the callback, nothing is called and the call says why.
  base::Str error;
  // The seam is not installed yet, so the null runtime decides the outcome here. The callback's
  // id, 9, is worked into the sentence.
  EXPECT_FALSE(callback.InvokeWith(nullptr, nullptr, 0, window, app, nullptr, &error, memory));
  EXPECT_EQ(Text(error), "component callback 9 belongs to a superseded render");
  // The slot still holds the sentence of the call above, so a length of 0 shows that the old text
  // was overwritten and not just left alone.
  EXPECT_FALSE(callback.InvokeWith(nullptr, nullptr, 0, window, app, nullptr, &error, nullptr));
  EXPECT_EQ(error.len, 0) << "an error slot without an arena gets an empty text";
  EXPECT_FALSE(callback.InvokeWith(nullptr, nullptr, 0, window, app, nullptr, nullptr, nullptr));
  // Three failed calls leave exactly one line: a failure handed back to the caller is not logged
  // each time as well.
  EXPECT_EQ(gLog, "shell: component callback 9 belongs to a superseded render\n");

  SetComponentInvokeSeam(Answer, nullptr);
  // A logged line is the context, a colon and a space, the reason and a newline. The row without a
  // window leaves fail empty, so its reason cannot have come from Answer.
  struct Case {
    Window* window;
    const char* fail;
    bool ok;
    const char* logged;
  } cases[] = {
      {window, "", true, ""},
      {window, "boom", false, "Widget.on_thing callback failed: boom\n"},
      {nullptr, "", false, "Widget.on_thing callback failed: component callback needs a live window\n"},
  };
  for (const Case& c : cases) {
    gLog.clear();
    gCalled = Called{};
    gCalled.fail = c.fail;
    EXPECT_EQ(callback.InvokeAndReport(nullptr, "Widget.on_thing callback failed", nullptr, 0, c.window, app), c.ok);
    EXPECT_EQ(gLog, c.logged);
    EXPECT_EQ(gCalled.callbacks.size(), c.window ? 1u : 0u) << "nothing is called without a window";
  }
}

TEST_F(ComponentCallbackTest, AComponentListenerCallsItsRunFunctionOnTheView) {
  int event = 0;
  // The address of event serves as both the binding's data and the event. Record stores the
  // pointers without reading through them, and 17 is just a number that has to come back
  // unchanged.
  Listener l = ComponentListener(&ctx, Record, ComponentCallback{4}, &event, 17);
  EXPECT_EQ(l.target, view.id);
  ListenerCall(app, window, l, &event);
  ASSERT_EQ(gRuns.size(), 1u);
  EXPECT_EQ(gRuns[0].callback, 4u);
  EXPECT_EQ(gRuns[0].data, &event);
  EXPECT_EQ(gRuns[0].extra, 17);
  // The run function gets the view's state, the pointer EntityGet returns, and not the entity id
  // held in the listener's target.
  EXPECT_EQ(gRuns[0].view, EntityGet(app, view));
  EXPECT_EQ(gRuns[0].event, &event);

  Ctx heap = ctx;
  heap.arena = nullptr;  // the binding lives in the frame arena: without one there is no listener
  EXPECT_TRUE(ComponentListener(&heap, Record, ComponentCallback{4}, nullptr, 0).Empty());
}

TEST_F(ComponentCallbackTest, TheValueRelayReachesTheLatestRendersCallbackAndForgetsAGoneView) {
  // A kit component keeps the listener of its first frame; the next render points the relay of the
  // same element id at another callback, which is the one that runs.
  Listener kept = ComponentValueListener(&ctx, base::Str("volume"), Record, ComponentCallback{1}, nullptr);
  ASSERT_FALSE(kept.Empty());
  Listener again = ComponentValueListener(&ctx, base::Str("volume"), Record, ComponentCallback{2}, nullptr);
  EXPECT_EQ(again.target, kept.target) << "one relay per element id";
  Listener other = ComponentValueListener(&ctx, base::Str("balance"), Record, ComponentCallback{3}, nullptr);
  EXPECT_NE(other.target, kept.target);
  int event = 0;
  // kept was made with callback 1, but the later call for "volume" pointed the shared relay at 2,
  // so 2 is what Record sees. The "balance" relay with callback 3 stays out of it.
  ListenerCall(app, window, kept, &event);
  ASSERT_EQ(gRuns.size(), 1u);
  EXPECT_EQ(gRuns[0].callback, 2u);
  EXPECT_EQ(gRuns[0].view, EntityGet(app, view));

  // kept is still held and called after its view is dropped, so the check for a live view has to
  // happen at call time. The count stays at the 1 from the call above.
  EntityDrop(app, view.id);
  ListenerCall(app, window, kept, &event);
  EXPECT_EQ(gRuns.size(), 1u) << "the view has gone: nothing runs";

  Ctx windowless = ctx;
  windowless.window = nullptr;
  Listener none = ComponentValueListener(&windowless, base::Str("volume"), Record, ComponentCallback{1}, nullptr);
  EXPECT_TRUE(none.Empty());
  // An empty listener also names no entity, so code that looks at the target alone finds nothing
  // to call.
  EXPECT_EQ(none.target.index, -1);
}

TEST_F(ComponentCallbackTest, TheValueArgumentRelayHandsOnTheValueTheKitPasses) {
  // A kit component that reports a value sets the pass flag with it (the rating's star); the relay
  // of that element id is the plain relay's entity, and the run function finds the value in extra.
  Listener plain = ComponentValueListener(&ctx, base::Str("stars"), Record, ComponentCallback{1}, nullptr);
  int data = 0;
  // This second listener for "stars" replaces callback 1 and its null data in the relay, which is
  // why the run below reports 8 and &data.
  Listener l = ComponentValueArgListener(&ctx, base::Str("stars"), Record, ComponentCallback{8}, &data);
  ASSERT_FALSE(l.Empty());
  EXPECT_EQ(l.target, plain.target) << "one relay per element id";
  EXPECT_FALSE(l.PassesArg()) << "no argument of its own: the kit gives the value";
  // Zero is tried as well because a passed 0 is a real value and must not be mistaken for a
  // missing argument.
  for (u64 value : {4ull, 0ull}) {
    Listener given = l;
    // This plays the kit's part. The flag is a bit within fn, so it is or-ed in to keep the rest,
    // and it is set on a copy so that l itself stays without an argument.
    given.fn |= kListenerPassArg;
    given.arg = value;
    int event = 0;
    ListenerCall(app, window, given, &event);
  }
  ASSERT_EQ(gRuns.size(), 2u);
  EXPECT_EQ(gRuns[0].callback, 8u);
  EXPECT_EQ(gRuns[0].extra, 4);
  EXPECT_EQ(gRuns[0].data, &data);
  EXPECT_EQ(gRuns[1].extra, 0);

  Ctx windowless = ctx;
  windowless.window = nullptr;
  EXPECT_TRUE(
      ComponentValueArgListener(&windowless, base::Str("stars"), Record, ComponentCallback{8}, nullptr).Empty());
}

TEST_F(ComponentCallbackTest, AScriptViewWithoutItsRuntimeHearsNothing) {
  EntityId script = ScriptView::New(app, nullptr, nullptr, nullptr);
  // Makes sure the entity really is a script view, so the silence below comes from the missing
  // runtime and not from a bad target.
  ASSERT_NE(ScriptView::Of(app, script), nullptr);
  Ctx on_script = ctx;
  on_script.self = script;
  int event = 0;
  ListenerCall(app, window, ComponentListener(&on_script, Record, ComponentCallback{5}, nullptr, 0), &event);
  ListenerCall(app, window,
               ComponentValueListener(&on_script, base::Str("level"), Record, ComponentCallback{6}, nullptr), &event);
  EXPECT_TRUE(gRuns.empty());
  // The same listeners on another host hand the event on.
  ListenerCall(app, window, ComponentListener(&ctx, Record, ComponentCallback{5}, nullptr, 0), &event);
  ListenerCall(app, window, ComponentValueListener(&ctx, base::Str("level"), Record, ComponentCallback{6}, nullptr),
               &event);
  // Callbacks 5 and 6 with the same run function now give two runs, so it is the host that made
  // the difference.
  EXPECT_EQ(gRuns.size(), 2u);
}

// Objects that count their destruction.
int gDestroyed = 0;
struct Counted {
  ~Counted() { gDestroyed++; }
};

TEST_F(ComponentCallbackTest, StateCallContextsKeepTheirLastFailureAndNeverLeakTheirObject) {
  // The fixture does not reset this counter, and the exact counts below depend on starting from
  // zero.
  gDestroyed = 0;
  // The same rules must hold with an arena and with none.
  for (base::Arena* arena : {memory, static_cast<base::Arena*>(nullptr)}) {
    StateBuild build(window, app, arena);
    EXPECT_FALSE(build.Fail(base::Str("first")));
    EXPECT_FALSE(build.Fail(base::Str("second")));
    EXPECT_EQ(Text(build.error.Str()), "second") << "a failure replaces the text";
    // A length of -1 must not reach a copy, where it would turn into a huge unsigned size. The
    // earlier "second" has to go as well.
    EXPECT_FALSE(build.Fail(base::Str("x", -1)));
    EXPECT_TRUE(build.error.Empty()) << "a negative length records an empty text";
  }
  {
    StateBuild build(window, app, memory);
    ASSERT_NE(build.New<Counted>(), nullptr);
    ASSERT_NE(build.New<Counted>(), nullptr);
    EXPECT_EQ(gDestroyed, 1) << "a second New drops the first object";
  }
  EXPECT_EQ(gDestroyed, 2) << "an object the runtime never took is dropped with the build";
  ComponentStateDrop drop = nullptr;
  void* taken = nullptr;
  {
    StateBuild build(window, app, memory);
    build.New<Counted>();
    // The object comes back as an untyped pointer, so Take also hands out the function that knows
    // how to destroy it. The count stays at 2 when the build ends and reaches 3 when drop runs.
    taken = build.Take(&drop);
  }
  EXPECT_EQ(gDestroyed, 2) << "a taken object is the taker's";
  ASSERT_NE(drop, nullptr);
  drop(taken);
  EXPECT_EQ(gDestroyed, 3);

  StateCall call(window, app, nullptr);
  EXPECT_FALSE(call.Fail(base::Str("no such row")));
  call.SetCode(base::Str("ERR_ROW"));
  EXPECT_EQ(Text(call.error.Str()), "no such row");
  EXPECT_EQ(Text(call.code.Str()), "ERR_ROW");
  // A call that sets no result answers null, even after a failure was recorded.
  EXPECT_EQ(call.result.kind, ComponentDataNull);
}

TEST_F(ComponentCallbackTest, PlainDataFieldsAreFoundByExactName) {
  ComponentDataValue values[3] = {ComponentDataValue::Number(1), ComponentDataValue::String(base::Str("two")),
                                  ComponentDataValue::Number(3)};
  base::Str keys[3] = {base::Str("a"), base::Str("b"), base::Str("a")};
  ComponentDataValue object;
  object.kind = ComponentDataObject;
  object.items = values;
  object.keys = keys;
  object.count = 3;
  // Shares the three values but has no keys, so Get has to look at the kind before it looks for a
  // name.
  ComponentDataValue array = ComponentDataValue::Array(values, 3);
  struct Case {
    const ComponentDataValue* value;
    const char* name;
    const ComponentDataValue* found;
  } cases[] = {
      {&object, "a", &values[0]},  // the first of two fields of that name
      {&object, "b", &values[1]}, {&object, "A", nullptr},    {&object, "", nullptr},
      {&array, "a", nullptr},     {&values[1], "b", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value->Get(base::Str(c.name)), c.found) << c.name;
  // A null item pointer forces the count from 5 to 0, so a loop over count never reads through
  // null.
  EXPECT_EQ(ComponentDataValue::Array(nullptr, 5).count, 0);
  EXPECT_TRUE(ComponentDataValue::Boolean(true).boolean);
}

}  // namespace
}  // namespace vorn::shell
