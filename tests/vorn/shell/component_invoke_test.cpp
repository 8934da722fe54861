// Component callbacks against a real script runtime: event-handler calls and what they may
// return, superseded and orphaned callbacks, the bounded conversion of script values into plain
// data, row snapshots, element builds with and without handlers of their own, window effects that
// refuse to run inside themselves, and app effects applied after the dispatch, replaced by key and
// removed with their root view.

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>

#include "click_host.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_invoke.h"
#include "vorn/shell/materialize_request.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_view.h"

namespace vorn {
namespace {

using shell::ComponentCallback;
using shell::ComponentDataValue;
using shell_test::ClickHost;

// A null pointer counts as empty whatever the length says, because building a std::string from
// null with a length is undefined.
std::string Text(base::Str s) { return std::string(s.s ? s.s : "", (size_t)(s.s ? s.len : 0)); }

// A persistent callback of the function the expression evaluates to, owned by view.
u64 Callback(ClickHost& c, const std::string& expression, EntityId view = kNoEntity) {
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  JSValue fn = JS_Eval(impl->context, expression.c_str(), expression.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
  EXPECT_TRUE(JS_IsFunction(impl->context, fn)) << expression;
  // The table has to take its own reference to the function: the one JS_Eval returned is freed on
  // the next line, and the callback must stay callable after that.
  u64 id = impl->callbacks.PushPersistent(impl->context, fn, view, nullptr, nullptr);
  JS_FreeValue(impl->context, fn);
  return id;
}

// Gives results as short text for comparing with the tables. Strings are quoted, so the text
// 'null' cannot pass for a null, and numbers go through %g, which writes 2.5 as 2.5 and 3 as 3.
std::string Describe(const ComponentDataValue& v) {
  switch (v.kind) {
    case shell::ComponentDataNull:
      return "null";
    case shell::ComponentDataBoolean:
      return v.boolean ? "true" : "false";
    case shell::ComponentDataNumber: {
      char text[32];
      snprintf(text, sizeof text, "%g", v.number);
      return text;
    }
    case shell::ComponentDataString:
      return "'" + Text(v.text) + "'";
    default:
      return "<container>";
  }
}

// Holds what the calls hand out, such as error texts and rows, so nothing read from it may be used
// after the Frame has gone. Tests declare it after the ClickHost, so it is freed first.
struct Frame {
  base::Arena* arena = base::ArenaNew();
  ~Frame() { base::ArenaDelete(arena); }
};

TEST(ComponentInvoke, ACallbackReturnsAScalarOrFailsWithItsReason) {
  ClickHost c;
  Frame frame;
  struct Case {
    const char* body;
    const char* want;  // the result, or "error: " and the start of the failure
  } cases[] = {
      {"return undefined", "null"},
      {"return null", "null"},
      {"return a === 'there'", "true"},
      {"return 2.5", "2.5"},
      {"return 'hi ' + a", "'hi there'"},
      {"return {}", "error: TypeError: component callbacks may only return null, boolean, finite number, or string"},
      {"return [1]", "error: TypeError: component callbacks may only return null, boolean, finite number, or string"},
      {"return NaN", "error: TypeError: component callbacks may only return null, boolean, finite number, or string"},
      {"throw new RangeError('boom')", "error: RangeError: boom"},
  };
  ComponentDataValue arg = ComponentDataValue::String(base::Str("there"));
  for (const Case& k : cases) {
    // The wrapper throws unless a context with a notify function follows the argument, so each row
    // also proves that cx was passed. The row's body then sees a as 'there'.
    u64 id = Callback(c, std::string("(a, cx) => { if (typeof cx.notify !== 'function') throw new Error('no cx'); ") +
                             k.body + "; }");
    // Starts as a number that no row expects, so the rows that want null pass only if the call
    // really wrote a result.
    ComponentDataValue result = ComponentDataValue::Number(-1);
    base::Str error;
    bool ok = ComponentCallback{id}.InvokeWith(c.host.runtime, &arg, 1, c.host.window, c.host.app, &result, &error,
                                               frame.arena);
    std::string got = ok ? Describe(result) : "error: " + Text(error);
    // rfind at position 0 tests for a prefix, since an error text may go on after the part given
    // in the table.
    EXPECT_EQ(got.rfind(k.want, 0), 0u) << k.body << " gave " << got;
  }
}

TEST(ComponentInvoke, ASupersededOrOrphanedCallbackCallsNothing) {
  ClickHost c;
  Frame frame;
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  ASSERT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.calls = 0;"), "");
  u64 gone = Callback(c, "() => { globalThis.calls++; }");
  // Takes the callback out of the table, so the lookup by id finds nothing, just as after a newer
  // render.
  impl->callbacks.RetireId(impl->context, gone);
  // A bare entity serves as owner. Dropping it below does not make its callback unknown, so the
  // refusal speaks of the released owner and not of a superseded render.
  auto owner = EntityNewState<int>(c.host.app);
  u64 orphan = Callback(c, "() => { globalThis.calls++; }", owner.id);
  EntityDrop(c.host.app, owner.id);
  u64 live = Callback(c, "() => { globalThis.calls++; }");
  struct Case {
    u64 id;
    // The third row pairs a good callback with a null window, so the window is the one thing that
    // can stop it.
    Window* window;
    std::string want;
  } cases[] = {
      {gone, c.host.window, "component callback " + std::to_string(gone) + " belongs to a superseded render"},
      {orphan, c.host.window, "component callback " + std::to_string(orphan) + " owner has been released"},
      {live, nullptr, "component callback needs a live window"},
  };
  for (const Case& k : cases) {
    base::Str error;
    EXPECT_FALSE(ComponentCallback{k.id}.InvokeWith(c.host.runtime, nullptr, 0, k.window, c.host.app, nullptr, &error,
                                                    frame.arena));
    EXPECT_EQ(Text(error), k.want);
  }
  // The count lives in the script, so 0 proves that the engine ran none of the three functions.
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.calls"), "0");
  // The callback refused a moment ago for want of a window now runs: a refusal does not use it up.
  EXPECT_TRUE(ComponentCallback{live}.InvokeAndReport(c.host.runtime, "test", nullptr, 0, c.host.window, c.host.app));
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.calls"), "1");
}

// The script value of expression as component data: its JSON after the round trip back into the
// engine, or the conversion's failure.
std::string Convert(ClickHost& c, const std::string& expression) {
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  JSContext* cx = impl->context;
  JSValue value = JS_Eval(cx, expression.c_str(), expression.size(), "<test>", JS_EVAL_TYPE_GLOBAL);
  Frame frame;
  ComponentDataValue data;
  // The counter belongs to the caller and is passed by address, so each conversion has to start
  // its own from zero.
  int visits = 0;
  bool ok = ComponentDataFromJs(cx, value, frame.arena, 0, &visits, &data);
  // Released before data is read, so the converted strings and containers must be copies in the
  // arena and not views of engine memory.
  JS_FreeValue(cx, value);
  if (!ok) {
    // The failure arrives as a pending script exception. Taking it also clears it from the
    // context, so that it cannot surface in a later evaluation.
    base::Str text = TakeException(impl, nullptr);
    std::string out = Text(text);
    // No arena was given to TakeException, so the text is the caller's to free, after it has been
    // copied.
    base::StrFree(text);
    // Keeps the first line, so a stack after the message does not matter; without a newline, find
    // gives npos and the whole text stays.
    return out.substr(0, out.find('\n'));
  }
  JSValue back = ComponentDataToJs(cx, data);
  JSValue json = JS_JSONStringify(cx, back, JS_UNDEFINED, JS_UNDEFINED);
  const char* s = JS_ToCString(cx, json);
  std::string out = s ? s : "<none>";
  JS_FreeCString(cx, s);
  JS_FreeValue(cx, json);
  JS_FreeValue(cx, back);
  return out;
}

TEST(ComponentInvoke, ScriptValuesBecomePlainDataWithinTheirLimits) {
  ClickHost c;
  // Wraps the number 1 in n objects, so n = 2 gives {a: {a: 1}}.
  const char* nest = "(n) => { let o = 1; for (let i = 0; i < n; i++) o = {a: o}; return o; }";
  std::string ones = "[";
  // Writes the expected JSON, with no comma before the first 1. The 9999 elements and the array
  // around them make 10000 values for one conversion.
  for (int i = 0; i < 9999; i++) ones += i ? ",1" : "1";
  ones += "]";
  // In the first row the undefined field comes back as null. JSON.stringify would have left it
  // out, so the null was already in the converted data.
  struct Case {
    std::string expression;
    std::string want;
  } cases[] = {
      {"({b: [1, 'two', true, null], a: {c: 3.5}, u: undefined})",
       R"({"b":[1,"two",true,null],"a":{"c":3.5},"u":null})"},
      {"Array.from({length: 9999}, () => 1)", ones},
      {std::string("(") + nest + ")(40)", "RangeError: component data is nested too deeply"},
      {"[1, () => 2]", "TypeError: component data must be plain data, not a function"},
      {"[Infinity]", "TypeError: component data numbers must be finite"},
      {"[Symbol('s')]",
       "TypeError: component data must be null, a boolean, a finite number, a string, an array or a plain object"},
      {"({get x() { throw new RangeError('read'); }})", "RangeError: read"},
  };
  for (const Case& k : cases) EXPECT_EQ(Convert(c, k.expression), k.want) << k.expression;
  // 32 levels below the top are allowed, 33 are not.
  EXPECT_EQ(Convert(c, std::string("(") + nest + ")(32) && 'fits'"), "\"fits\"");
  EXPECT_EQ(Convert(c, std::string("(") + nest + ")(33)"), "RangeError: component data is nested too deeply");
}

TEST(ComponentInvoke, RowSnapshotsMustBeArrays) {
  ClickHost c;
  Frame frame;
  Ctx ctx{c.host.app, c.host.window, frame.arena, c.view->entity, 0};
  u64 rows = Callback(c, "(n) => Array.from({length: n}, (_, i) => ({i}))");
  u64 object = Callback(c, "() => ({rows: []})");
  // Registers a click handler while it makes its row, which a snapshot must refuse.
  u64 handler = Callback(c, "() => [__vorn.div().on_click(() => {}).__id]");
  // The callback gets n = 3 and returns {i: 0}, {i: 1} and {i: 2}, so row 2 holds i = 2.
  ComponentDataValue n = ComponentDataValue::Number(3);
  const ComponentDataValue* out = nullptr;
  i32 count = 0;
  base::Str error;
  // Asserts and does not merely expect, because the lines below index into out, which is null if
  // the call fails.
  ASSERT_TRUE(ComponentCallback{rows}.SnapshotRowsWith(c.host.runtime, &n, 1, &ctx, &out, &count, frame.arena, &error))
      << Text(error);
  ASSERT_EQ(count, 3);
  ASSERT_NE(out[2].Get(base::Str("i")), nullptr);
  EXPECT_EQ(out[2].Get(base::Str("i"))->number, 2);
  // The returned object does hold an array under rows, but the return value itself has to be the
  // array.
  EXPECT_FALSE(
      ComponentCallback{object}.SnapshotRowsWith(c.host.runtime, nullptr, 0, &ctx, &out, &count, frame.arena, &error));
  EXPECT_EQ(Text(error), "component delegate snapshot callback must return an array of rows");
  // Taken after the three callbacks of this test were registered, so a difference below could only
  // come from the snapshot.
  u32 before = c.host.runtime->impl->callbacks.Count();
  EXPECT_FALSE(ComponentCallback{handler}.SnapshotWith(c.host.runtime, nullptr, 0, &ctx, nullptr, frame.arena, &error));
  EXPECT_NE(Text(error).find("`on_click` cannot be registered here"), std::string::npos) << Text(error);
  EXPECT_EQ(c.host.runtime->impl->callbacks.Count(), before) << "a snapshot registers no handler";
}

TEST(ComponentInvoke, AnInteractiveBuildKeepsItsHandlerUntilTheViewRendersAgain) {
  ClickHost c;
  ShellRuntimeImpl* impl = c.host.runtime->impl;
  Frame frame;
  Ctx ctx{c.host.app, c.host.window, frame.arena, c.view->entity, 0};
  u64 build = Callback(c, "(label, cx) => __vorn.div().child(label).on_click(() => {})", c.view->entity);
  u64 nothing = Callback(c, "() => null", c.view->entity);
  u64 text = Callback(c, "() => 'text'", c.view->entity);
  ComponentDataValue label = ComponentDataValue::String(base::Str("row"));
  base::Str error;

  // The plain build refuses the same function that BuildInteractiveWith accepts further down, so
  // the handler is the cause and not the element.
  EXPECT_EQ(ComponentCallback{build}.BuildWith(c.host.runtime, &label, 1, &ctx, &error), nullptr);
  EXPECT_NE(Text(error).find("`on_click` cannot be registered here"), std::string::npos) << Text(error);
  EXPECT_EQ(ComponentCallback{build}.BuildWith(c.host.runtime, &label, 1, nullptr, &error), nullptr)
      << "no context, nothing to build into";
  // A null result and a wrong one both come back as a null element. The caller tells them apart by
  // the error, which is empty for null and a TypeError for the string.
  EXPECT_EQ(ComponentCallback{nothing}.BuildWith(c.host.runtime, nullptr, 0, &ctx, &error), nullptr);
  EXPECT_EQ(Text(error), "") << "null builds nothing and is no failure";
  EXPECT_EQ(ComponentCallback{text}.BuildWith(c.host.runtime, nullptr, 0, &ctx, &error), nullptr);
  EXPECT_EQ(Text(error).rfind("TypeError: render(cx) must return an element", 0), 0u) << Text(error);

  // Remembered first, so the check is on the growth by one and not on what the view already held.
  int snapshots = c.view->item_snapshots.len;
  El* el = ComponentCallback{build}.BuildInteractiveWith(c.host.runtime, &label, 1, &ctx, &error);
  ASSERT_NE(el, nullptr) << Text(error);
  EXPECT_EQ(c.view->item_snapshots.len, snapshots + 1);
  // The interactive build has just registered the on_click handler, and the newest entry is last
  // in the table. This must be read before anything else registers a callback.
  u64 handler = impl->callbacks.entries[impl->callbacks.entries.len - 1]->id;
  EXPECT_NE(impl->callbacks.Find(handler), nullptr) << "callable at once";
  EXPECT_NE(handler, build);
  // Refresh and the draw together make the view render again. That render ends the handler's life;
  // returning from the build did not.
  ScriptView::Refresh(c.view, nullptr);
  TestDraw(c.host.window);
  EXPECT_EQ(impl->callbacks.Find(handler), nullptr) << "the view's next render retires it";
  // The build callback has the same view as owner but was pushed as persistent, so the render that
  // retires its handler leaves it in place.
  EXPECT_NE(impl->callbacks.Find(build), nullptr);
}

// --- Window effects ---

struct EffectProbe {
  // Carries what the effect needs to call Event a second time, since an effect is given just an
  // untyped payload. runs and inner bring the outcome back to the test.
  const shell::ComponentWindowEffects* effects = nullptr;
  Window* window = nullptr;
  App* app = nullptr;
  base::Arena* arena = nullptr;
  int runs = 0;
  std::string inner;
};

// Asks for the same event from within itself. The recursion stops only because the inner request
// is refused; if it were accepted, the function would call itself without end.
bool ReenteringEffect(shell::ComponentEventEffects* effects, void* payload, base::Str* error) {
  auto* probe = static_cast<EffectProbe*>(payload);
  probe->runs++;
  base::Str inner;
  bool ok = probe->effects->Event(probe->window, probe->app, ReenteringEffect, payload, &inner, probe->arena);
  probe->inner = Text(inner);
  // Hands the inner refusal outward, so the outer Event fails with the same sentence and has
  // something to report.
  if (!ok) *error = inner;
  return ok && effects->window == probe->window;
}

TEST(ComponentInvoke, AWindowEffectRefusesToRunInsideItselfAndReportsIt) {
  ClickHost c;
  Frame frame;
  ASSERT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.reported = [];"), "");
  u64 reporter = Callback(c, "(text, cx) => { globalThis.reported.push(text); }");
  shell::ComponentWindowEffects effects = ComponentCallback{reporter}.WindowEffects(c.host.runtime, frame.arena);
  EffectProbe probe{&effects, c.host.window, c.host.app, frame.arena, 0, ""};
  base::Str error;
  // The outer request starts the effect and runs becomes 1. The inner one is refused, its text
  // becomes the outer failure, and the reporter callback receives it.
  EXPECT_FALSE(effects.Event(c.host.window, c.host.app, ReenteringEffect, &probe, &error, frame.arena));
  EXPECT_EQ(probe.runs, 1) << "the inner request runs nothing";
  EXPECT_EQ(probe.inner, "component window effect event is already running");
  EXPECT_EQ(Text(error), "component window effect event is already running");
  // Joined with a bar, so a second report would show up in the text: the refusal reaches the
  // reporter once although two requests failed.
  EXPECT_EQ(runtime_test::Value(c.host.runtime, "globalThis.reported.join('|')"),
            "component window effect event is already running");

  for (u8 phase : {(u8)ScopePhaseRender, (u8)ScopePhaseLayout}) {
    // The guard keeps the window in the given phase until the end of this round of the loop, so
    // the request below is made inside a render or a layout.
    shell::CallScopeGuard scope =
        shell::ScopeEnter(c.host.window, c.host.app, phase, kNoEntity, nullptr, c.host.runtime, nullptr);
    EXPECT_FALSE(effects.Event(c.host.window, c.host.app, ReenteringEffect, &probe, &error, frame.arena));
    EXPECT_EQ(Text(error), std::string("component window effects are not allowed during the `") +
                               (phase == ScopePhaseLayout ? "layout" : "render") + "` phase");
  }
  // Still the 1 from before the loop: in both phases the request was refused before the effect was
  // called.
  EXPECT_EQ(probe.runs, 1);
}

// --- App effects ---

std::string gEffects;

// The name is what the log shows, so the order of apply, free, uninstall and release can be read
// from one string.
struct EffectUser {
  const char* name;
};

shell::ComponentInstalledApp ApplyEffect(App*, void* user) {
  gEffects += std::string("apply:") + static_cast<EffectUser*>(user)->name + " ";
  shell::ComponentInstalledApp made;
  made.uninstall = [](App*, void* handle) { gEffects += std::string("uninstall:") + (const char*)handle + " "; };
  made.release = [](void* handle) { gEffects += std::string("release:") + (const char*)handle + " "; };
  // The handle is the name's literal and not the EffectUser, because the payload is freed right
  // after it is applied while the handle is still needed for uninstall and release.
  made.handle = (void*)static_cast<EffectUser*>(user)->name;
  return made;
}

// Logs and frees nothing: the payloads are locals of the test, which is why a can be handed over
// again after it was reported as freed.
void FreeEffectUser(void* user) { gEffects += std::string("free:") + static_cast<EffectUser*>(user)->name + " "; }

TEST(ComponentInvoke, AppEffectsApplyTheLatestPayloadAndGoWithTheirRootView) {
  ClickHost c;
  Frame frame;
  gEffects.clear();
  EntityId view = c.view->entity;
  // Fetched while the view is alive; the effects object keeps it, and is used again after the view
  // has been dropped.
  const void* owner = c.host.runtime->ScriptViewApplication(view, c.host.app);
  ASSERT_NE(owner, nullptr);
  shell::ComponentAppEffects effects{c.host.runtime, owner, view};
  EffectUser a{"A"}, b{"B"}, x1{"X1"}, x2{"X2"};
  // Bundles a payload with the functions that apply and free it. Replace takes over the payload,
  // whatever comes of the request.
  auto install = [](EffectUser* user) { return shell::ComponentAppEffectInstall{ApplyEffect, FreeEffectUser, user}; };
  base::Str error;
  // The first text is the key under which one effect is installed, the second names the payload.
  // Here menu goes from a to b before anything is applied, and theme asks for x twice.
  ASSERT_TRUE(
      effects.Replace(base::Str("menu"), base::Str("a"), c.host.window, c.host.app, install(&a), &error, frame.arena));
  ASSERT_TRUE(
      effects.Replace(base::Str("menu"), base::Str("b"), c.host.window, c.host.app, install(&b), &error, frame.arena));
  ASSERT_TRUE(effects.Replace(base::Str("theme"), base::Str("x"), c.host.window, c.host.app, install(&x1), &error,
                              frame.arena));
  ASSERT_TRUE(effects.Replace(base::Str("theme"), base::Str("x"), c.host.window, c.host.app, install(&x2), &error,
                              frame.arena));
  EXPECT_EQ(gEffects, "free:X2 ") << "nothing runs during the dispatch; the same payload again changes nothing";
  // The queued installs are applied here, once the dispatch is over.
  TestRunUntilParked(c.host.app);
  // A was replaced while it still waited, so it is freed without being applied. B and X1 are
  // applied in the order of their keys' first request, and each payload is freed right after.
  EXPECT_EQ(gEffects, "free:X2 free:A apply:B free:B apply:X1 free:X1 ");

  gEffects.clear();
  // Payloads are compared by name and not by pointer: this hands over a under the name b, which is
  // installed, so a is freed at once and B stays.
  ASSERT_TRUE(
      effects.Replace(base::Str("menu"), base::Str("b"), c.host.window, c.host.app, install(&a), &error, frame.arena));
  EXPECT_EQ(gEffects, "free:A ") << "already installed";
  gEffects.clear();
  // Both effects are gone by the time the drop returns, with no further run of the app. For each
  // key uninstall comes before release, since uninstall still needs the handle.
  EntityDrop(c.host.app, view);
  EXPECT_EQ(gEffects, "uninstall:B release:B uninstall:X1 release:X1 ");
  gEffects.clear();
  // The payload is freed on refusal too, so a caller must not free it again after a failure.
  EXPECT_FALSE(
      effects.Replace(base::Str("menu"), base::Str("c"), c.host.window, c.host.app, install(&a), &error, frame.arena));
  EXPECT_EQ(Text(error), "component app effects require a live root view");
  EXPECT_EQ(gEffects, "free:A ");

  shell::MaterializeRequest request;
  Ctx ctx{c.host.app, c.host.window, frame.arena, view, 0};
  request.ctx = &ctx;
  request.runtime = c.host.runtime;
  shell::ComponentAppEffects out;
  // A request has no error slot for this call: the reason is stored in the request itself, as a
  // pointer and a length.
  EXPECT_FALSE(request.AppEffects(&out));
  EXPECT_EQ(std::string(request.failure ? request.failure : "", (size_t)request.failure_len),
            "component app effects require a root application snapshot");
}

}  // namespace
}  // namespace vorn
