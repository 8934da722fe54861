// A registered component's text state: its methods over plain data (offsets in UTF-16 units,
// token failures with their codes), the script subscriptions made with on(event, handler) and the
// delivery of its kit events to them, including a handler that releases the state, and the token
// hooks of the component bindings, which call the script through component callbacks.

#include "vorn/shell/text_state.h"

#include <gtest/gtest.h>
#include <quickjs.h>

#include <string>
#include <vector>

#include "click_host.h"
#include "vorn/editor_view/token_chips.h"
#include "vorn/shell/component_callback.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_invoke.h"
#include "vorn/shell/inline_token_callbacks.h"
#include "vorn/shell/input_tokens.h"
#include "vorn/text/input_tokens.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell::ComponentDataValue;
using shell::TextStateEntity;
using shell_test::ClickHost;

// Plain data from a script expression, and back as JSON: the tables speak the script's shapes.
struct DataHost {
  // The arena is deleted in the destructor body, before c and its runtime are destroyed. Until
  // then converted arguments and method results stay readable, so a test can make many calls on
  // one host.
  ClickHost c;
  base::Arena* arena = base::ArenaNew();
  ~DataHost() { base::ArenaDelete(arena); }

  JSContext* cx() { return c.host.runtime->impl->context; }

  // The source must evaluate to an array, whose items become the positional arguments: "[]" calls
  // a method with none, and "[[0, 1]]" with one argument that is itself an array.
  std::vector<ComponentDataValue> Args(const std::string& array) {
    JSValue value = JS_Eval(cx(), array.c_str(), array.size(), "<args>", JS_EVAL_TYPE_GLOBAL);
    ComponentDataValue data;
    int visits = 0;
    // The check reports the source that failed to convert and lets the test go on.
    EXPECT_TRUE(ComponentDataFromJs(cx(), value, arena, 0, &visits, &data)) << array;
    JS_FreeValue(cx(), value);
    std::vector<ComponentDataValue> out;
    // The copy is shallow: strings and nested items still point at what the conversion made, so
    // the vector must not outlive the host.
    for (i32 i = 0; i < data.count; i++) out.push_back(data.items[i]);
    return out;
  }

  std::string Json(const ComponentDataValue& value) {
    JSValue js = ComponentDataToJs(cx(), value);
    JSValue text = JS_JSONStringify(cx(), js, JS_UNDEFINED, JS_UNDEFINED);
    const char* s = JS_ToCString(cx(), text);
    std::string out = s ? s : "<none>";
    // The characters belong to the context, so they are released only after out has copied them.
    // Freeing a null pointer here does nothing.
    JS_FreeCString(cx(), s);
    JS_FreeValue(cx(), text);
    JS_FreeValue(cx(), js);
    return out;
  }

  // The method's result as JSON, or "error: " with its message and code.
  std::string Call(shell::StateMethodFn method, TextStateEntity* entity, const std::string& args) {
    std::vector<ComponentDataValue> values = Args(args);
    shell::StateCall call(c.host.window, c.host.app, arena);
    // Success or failure is the return value alone: result is read only after true, error and code
    // only after false.
    if (!method(&call, entity, values.data(), (i32)values.size())) {
      // The code is added only when the method set one, so the tables tell a coded token failure,
      // "... [InvalidRange]", from a plain argument error such as "missing `end`".
      std::string code = call.code.Empty() ? "" : " [" + std::string(call.code.text, call.code.len) + "]";
      return "error: " + std::string(call.error.text ? call.error.text : "", call.error.len) + code;
    }
    return Json(call.result);
  }
};

// The steps share one entity and run in order, so a step's expected result depends on the accepted
// edits before it. The starting text is 6 bytes but 4 UTF-16 units: `a` is 0 to 1, the emoji's
// surrogate pair 1 to 3 and `b` 3 to 4. Offset 2 therefore lies inside the emoji and gives
// InvalidBoundary, while 5 lies past the end and gives InvalidRange.
TEST(ComponentTextStates, TheMethodsTable) {
  DataHost d;
  TextStateEntity entity;
  // The literal is split before `b` because a hex escape takes as many hex digits as follow it,
  // and `b` is one.
  shell::TextStateInit(&entity, d.c.host.app, false, base::Str("Name"),
                       base::Str("a\xF0\x9F\x98\x80"
                                 "b"));
  EXPECT_NE(entity.input.focusId, 0) << "a focus id of its own";
  EXPECT_EQ(std::string(entity.input.placeholder.s, entity.input.placeholder.len), "Name");
  namespace t = shell::input_tokens;
  // An end past the text, a reversed pair, a fraction and an offset given as a string share this
  // message. An empty selection such as 4 to 4 is still accepted, as a caret.
  const std::string kRange = "error: token range is outside the document or empty [InvalidRange]";
  struct Step {
    shell::StateMethodFn method;
    const char* args;
    // An owned string, so that a row can hold either a literal or kRange.
    std::string result;
  } steps[] = {
      {t::Value, "[]",
       "\"a\xF0\x9F\x98\x80"
       "b\""},
      {t::Value, "[1]", "error: invalid arguments for input state operation `value`"},
      {t::ReplaceRangeWithToken, "[{start: 2, end: 3}, {id: 's', text: 'x'}]",
       "error: token range splits a Unicode grapheme [InvalidBoundary]"},
      {t::ReplaceRangeWithToken, "[{start: 1, end: 3}, {id: 's', text: '\\u{1F600}'}]", "null"},
      {t::Tokens, "[]",
       "[{\"range\":{\"start\":1,\"end\":3},\"token\":{\"id\":\"s\",\"text\":\"\xF0\x9F\x98\x80\",\"label\":"
       "\"\xF0\x9F\x98\x80\"}}]"},
      {t::SetSelectedRange, "[{start: 0, end: 5}]", kRange},
      {t::SetSelectedRange, "[{start: 3, end: 1}]", kRange},
      {t::SetSelectedRange, "[{start: 1.5, end: 2}]", kRange},
      {t::SetSelectedRange, "[{start: '1', end: 2}]", kRange},
      {t::SetSelectedRange, "[{start: 1}]", "error: missing `end`"},
      {t::SetSelectedRange, "[[0, 1]]", "error: expected a plain object"},
      {t::SetSelectedRange, "[{start: 4, end: 4}]", "null"},
      {t::ReplaceWithToken, "[{id: 1, text: 'x'}]", "error: expected a string"},
      {t::ReplaceWithToken, "[{text: 'x'}]", "error: missing `id`"},
      {t::SetValue, "[{text: 'ab'}]", "error: missing `tokens`"},
      {t::SetValue, "[{text: 'ab', tokens: 'x'}]", "error: content.tokens must be an array"},
      {t::SetValue, "[{text: 'ab', tokens: [{range: {start: 0, end: 5}, token: {id: 'x', text: 'ab'}}]}]", kRange},
      {t::Value, "[]",
       "\"a\xF0\x9F\x98\x80"
       "b\"",
       /* a refused content leaves the text */},
      {t::SetValue,
       "[{text: '@ann hi', tokens: [{range: {start: 0, end: 4}, token: {id: 'u', text: '@ann', label: 'Ann'}}]}]",
       "null"},
      {t::Content, "[]",
       "{\"text\":\"@ann hi\",\"tokens\":[{\"range\":{\"start\":0,\"end\":4},\"token\":{\"id\":\"u\",\"text\":\"@ann\","
       "\"label\":\"Ann\"}}]}"},
      {t::SetSelectedRange, "[{start: 7, end: 7}]", "null"},
      {t::Replace, "[' @bo']", "null"},
      {t::Replace, "[5]", "error: expected a string"},
      {t::Value, "[]", "\"@ann hi @bo\""},
      {t::SetSelectedRange, "[{start: 8, end: 11}]", "null"},
      {t::ReplaceWithToken, "[{id: 'b', text: '@bo'}]", "null"},
      {t::Tokens, "[]",
       "[{\"range\":{\"start\":0,\"end\":4},\"token\":{\"id\":\"u\",\"text\":\"@ann\",\"label\":\"Ann\"}},"
       "{\"range\":{\"start\":8,\"end\":11},\"token\":{\"id\":\"b\",\"text\":\"@bo\",\"label\":\"@bo\"}}]"},
      {t::SetValue, "['plain']", "null"},
      {t::Tokens, "[]", "[]"},
      {t::SetValue, "[]", "error: invalid arguments for input state operation `set_value`"},
  };
  // A mismatch does not stop the loop, so later rows may fail only because of an earlier one: read
  // the first failure first. In the later rows `@ann hi` has 7 units, the caret goes to 7, and
  // inserting ` @bo` makes 11, which puts `@bo` at 8 to 11. A token given without a label reports
  // its text as the label, and setting a plain string drops the tokens.
  for (const Step& s : steps) EXPECT_EQ(d.Call(s.method, &entity, s.args), s.result) << s.args;
}

// The store entry of a component text state and the proof the generated modules pass.
struct ComponentTextHost : DataHost {
  // Once inserted, the entity belongs to the runtime's state store, so this fixture never deletes
  // it. The pointer is set to null when a handler releases the state.
  TextStateEntity* entity = nullptr;
  u64 handle = 0;

  ComponentTextHost() {
    entity = new TextStateEntity();
    shell::TextStateInit(entity, c.host.app, true, base::Str(), base::Str("x"));
    base::Str error;
    // The store holds a void pointer, so the deleter has to cast back to the real type for the
    // destructor to run.
    auto drop = [](void* object) { delete static_cast<TextStateEntity*>(object); };
    // Insert writes the handle that scripts use as h. The kind name given here is the one
    // TestRelease passes to remove the entry.
    EXPECT_TRUE(
        c.host.runtime->component_states.Insert("TextareaState", nullptr, entity, drop, &handle, &error, nullptr));
    // The proof and the handle become script globals because __component_input_on takes both
    // before the event name. Cases with another proof or handle show what is refused.
    const base::Str proof = c.host.runtime->impl->state_proof;
    EXPECT_EQ(runtime_test::Eval(c.host.runtime, "globalThis.proof = '" + std::string(proof.s, proof.len) +
                                                     "'; globalThis.h = " + std::to_string(handle) + ";"),
              "");
  }

  // Goes straight to the runtime's dispatch, without the kit listener. The two extra bytes matter
  // for a submit, where they supply `secondary` and `shift`; the other events reach their handlers
  // as an empty object.
  void Event(u8 kind, u8 a = 0, u8 b = 0) {
    c.host.runtime->DispatchComponentInput(entity, InputEvent{kind, a, b}, c.host.window, c.host.app);
  }
};

// Releases the state of handle h from inside a handler, as the state's release does.
ComponentTextHost* gReleasing = nullptr;
// A plain C function for the script engine carries no fixture pointer, so it finds the fixture
// through gReleasing, which must be set before a script calls it.
JSValue TestRelease(JSContext*, JSValueConst, int, JSValueConst*) {
  gReleasing->c.host.runtime->component_states.Remove(gReleasing->handle, "TextareaState");
  // After the removal the fixture must not use the old pointer, and the null also shows the test
  // that the handler ran.
  gReleasing->entity = nullptr;
  return JS_UNDEFINED;
}

// The rows run inside a click, so a live host call exists and the refusals come from the
// arguments. Leaving the handler out gives the same message as having no host, while passing 5
// gives the one about a function. Handle -1 is reported as foreign, but h + 1 as released, and
// event names are case-sensitive.
TEST(ComponentTextStates, SubscriptionsAndTheirRefusals) {
  ComponentTextHost t;
  const std::string kNoHost = "TypeError: on(...) needs a live host call; subscribe from init() or an event handler";
  struct Case {
    const char* body;
    std::string result;
  } cases[] = {
      {"return __component_input_on(proof, h, 'change');", kNoHost},
      {"return __component_input_on('vorn-shell-state-0', h, 'change', () => {});",
       "TypeError: state belongs to another runtime"},
      {"return __component_input_on(proof, -1, 'change', () => {});", "TypeError: state belongs to another runtime"},
      {"return __component_input_on(proof, h, 'Change', () => {});",
       "TypeError: unknown input event `Change`; expected one of: change, submit, focus, blur"},
      {"return __component_input_on(proof, h, 'change', 5);", "TypeError: state.on(event, handler) expects a function"},
      {"return __component_input_on(proof, h + 1, 'change', () => {});",
       "TypeError: retained state handle has been released"},
      {"return __component_input_on(proof, h, 'change', () => {});", "true"},
  };
  for (const Case& k : cases) EXPECT_EQ(t.c.Click(k.body), k.result) << k.body;
  // Checked after the last row, the one accepted subscription: the entity now points at the
  // runtime that holds its handlers.
  EXPECT_EQ(t.entity->runtime, t.c.host.runtime);
  // The arguments are the accepted ones, so only the render phase can cause this refusal.
  EXPECT_EQ(t.c.DuringRender("__component_input_on(proof, h, 'change', () => {});"),
            "TypeError: on(...) cannot run during render; subscribe from init() or an event handler");
  std::string outside = runtime_test::Eval(t.c.host.runtime, "__component_input_on(proof, h, 'change', () => {})");
  // The text after the first newline is cut off, so only the message itself is compared.
  EXPECT_EQ(outside.substr(0, outside.find('\n')), kNoHost);
}

TEST(ComponentTextStates, EventsReachTheHandlersOfTheirKindInOrder) {
  ComponentTextHost t;
  // The handlers are subscribed submit first, yet the record follows the order of the events. The
  // length test is true only for the first recorded entry, so the `late` handler is added once,
  // however many changes follow.
  EXPECT_EQ(t.c.Click("globalThis.heard = [];"
                      "__component_input_on(proof, h, 'submit', (e) => heard.push('submit ' + JSON.stringify(e)));"
                      "__component_input_on(proof, h, 'change', (e) => {"
                      "  heard.push('first ' + JSON.stringify(e));"
                      "  if (heard.length === 1) __component_input_on(proof, h, 'change', () => heard.push('late'));"
                      "});"
                      "__component_input_on(proof, h, 'blur', (e) => heard.push('blur ' + JSON.stringify(e)));"
                      "return 'ok';"),
            "ok");
  // The first handler records `first {}`, subscribes `late`, and the same dispatch goes on to run
  // it, so this one change leaves two entries.
  t.Event(shell::ComponentInputChange);
  t.Event(shell::ComponentInputSubmit, 1, 1);
  t.Event(shell::ComponentInputFocus);
  t.Event(shell::ComponentInputBlur);
  EXPECT_EQ(Value(t.c.host.runtime, "heard.join('|')"),
            "first {}|late|submit {\"secondary\":true,\"shift\":true}|blur {}")
      << "a handler subscribed during the dispatch runs in it; focus has no handler";

  // The kit listener takes the same road.
  Ctx ctx{t.c.host.app, t.c.host.window, t.c.host.window->frameArena, kNoEntity, 0};
  InputEvent change{InputEventChange, 0, 0};
  // Here the event enters as the kit sends it, with the input inside the entity and a context
  // naming the window and app, and must reach the same script handlers.
  shell::TextStateNotify(&t.entity->input, &change, &ctx);
  // The first four entries come from the events above: first, late, submit and blur. This change
  // adds two more, which makes the 6 checked at the end.
  EXPECT_EQ(Value(t.c.host.runtime, "heard.slice(4).join('|')"), "first {}|late");

  // Retiring drops the callbacks and the runtime link but leaves the entity in place, so its
  // fields can still be read and an event can still be sent to it.
  t.c.host.runtime->RetireTextState(t.entity);
  EXPECT_EQ(t.entity->runtime, nullptr);
  EXPECT_EQ(t.entity->callbacks.len, 0);
  t.Event(shell::ComponentInputChange);
  EXPECT_EQ(Value(t.c.host.runtime, "heard.length"), "6") << "retired handlers hear nothing";
}

// The second handler is there to prove the stop: the dispatch must notice after the first handler
// that the state is gone, and not go on through its callback list.
TEST(ComponentTextStates, AHandlerThatReleasesTheStateEndsTheDispatch) {
  ComponentTextHost t;
  gReleasing = &t;
  JSContext* cx = t.cx();
  JSValue global = JS_GetGlobalObject(cx);
  // Setting the property takes over the new function's reference, so only the global object is
  // freed afterwards.
  JS_SetPropertyStr(cx, global, "releaseState", JS_NewCFunction(cx, TestRelease, "releaseState", 0));
  JS_FreeValue(cx, global);
  EXPECT_EQ(t.c.Click("globalThis.heard = [];"
                      "__component_input_on(proof, h, 'change', () => { heard.push('first'); releaseState(); });"
                      "__component_input_on(proof, h, 'change', () => heard.push('second'));"
                      "return 'ok';"),
            "ok");
  // The handler sets t.entity to null during the dispatch. This copy is only for starting the call
  // and must not be dereferenced after it.
  TextStateEntity* entity = t.entity;
  t.c.host.runtime->DispatchComponentInput(entity, InputEvent{InputEventChange, 0, 0}, t.c.host.window, t.c.host.app);
  EXPECT_EQ(t.entity, nullptr) << "released by the first handler";
  EXPECT_EQ(Value(t.c.host.runtime, "heard.join('|')"), "first");
  // The store no longer knows the handle, so the release took effect there as well as in the
  // fixture.
  EXPECT_EQ(t.c.host.runtime->component_states.Kind(t.handle), nullptr);
  gReleasing = nullptr;
}

// --- The token hooks of the component bindings ---

struct SeamCall {
  u64 callback = 0;
  std::string data;
};
// The seam is a plain function that ignores its user pointer, so the test passes its recorder,
// host and failure switch through these globals.
std::vector<SeamCall>* gSeamCalls = nullptr;
DataHost* gSeamHost = nullptr;
bool gSeamFails = false;

// Stands in for the call into the script. It turns the argument into JSON at once, while the
// argument is still valid, and records "<count>" if the hook passes anything but one argument.
bool RecordingSeam(void*, ShellRuntime*, u64 callback, const ComponentDataValue* args, i32 count, Window*, App*,
                   ComponentDataValue*, base::Str* error, base::Arena*) {
  gSeamCalls->push_back(SeamCall{callback, count == 1 ? gSeamHost->Json(args[0]) : "<count>"});
  // The error pointer may be null. The literal has static storage, so the message outlives this
  // call.
  if (gSeamFails && error) *error = base::Str("the handler threw");
  return !gSeamFails;
}

// The kit reports tokens in bytes, the script receives UTF-16 offsets. In this text the emoji
// takes 4 bytes and the space 1, so `@ann` is bytes 5 to 9; in UTF-16 units the emoji takes 2 and
// the space 1, so it is 3 to 7.
TEST(ComponentTextStates, TokenHooksHandTheScriptItsShapes) {
  DataHost d;
  std::vector<SeamCall> calls;
  gSeamCalls = &calls;
  gSeamHost = &d;
  shell::SetComponentInvokeSeam(RecordingSeam, nullptr);
  TextStateEntity entity;
  shell::TextStateInit(&entity, d.c.host.app, false, base::Str(), base::Str("\xF0\x9F\x98\x80 @ann"));
  Ctx ctx{d.c.host.app, d.c.host.window, d.arena, kNoEntity, 0};
  // The 0 stands for no renderer callback and 7 is the click callback. Hover is added later as 8,
  // and until then there is no hover listener to install.
  shell::InlineTokenCallbacks* callbacks =
      shell::InlineTokenCallbacks::New(&ctx, d.c.host.runtime, &entity.input, 0, 7);
  ASSERT_NE(callbacks, nullptr);
  EXPECT_EQ(callbacks->Renderer(), nullptr) << "no renderer callback";
  EXPECT_EQ(callbacks->HoverListener(), nullptr);
  EXPECT_EQ(callbacks->Listener(), &shell::ClickInlineToken);
  callbacks->WithHover(8);
  EXPECT_EQ(callbacks->HoverListener(), &shell::HoverInlineToken);

  InlineTokenSpan span{5, 9, InlineToken::New(base::Str("u"), base::Str("@ann")).WithLabel(base::Str("Ann"))};
  InlineTokenClickEvent click;
  click.span = span;
  click.chip = Bounds{10, 2, 30, 16};
  click.click.modifiers.shift = true;
  // The script sees this modifier as `platform`, apart from `control`, which stays false.
  click.click.modifiers.cmd = true;
  shell::ClickInlineToken(&click, &ctx, callbacks);
  InlineTokenHoverEvent hover;
  hover.start = 5, hover.end = 9;
  hover.id = base::Str("u"), hover.text = base::Str("@ann"), hover.label = base::Str("Ann");
  hover.bounds = Bounds{10, 2, 30, 16};
  hover.entered = 1;
  // On entering, only the byte range is filled in here, so the expected 3 to 7 has to be worked
  // out from the text.
  shell::HoverInlineToken(&hover, &ctx, callbacks);
  // Leaving after an edit: the kit's byte range is stale, the recorded one is what the chip had.
  hover.entered = 0, hover.start = 0, hover.end = 1, hover.utf16Start = 3, hover.utf16End = 7;
  shell::HoverInlineToken(&hover, &ctx, callbacks);
  // Fatal, because the checks below index three calls: one click, then the hover entering and
  // leaving.
  ASSERT_EQ(calls.size(), 3u);
  const std::string kToken = "\"token\":{\"id\":\"u\",\"text\":\"@ann\",\"label\":\"Ann\"}";
  const std::string kBounds = "\"bounds\":{\"x\":10,\"y\":2,\"width\":30,\"height\":16}";
  EXPECT_EQ(calls[0].callback, 7u);
  EXPECT_EQ(calls[0].data, "{" + kToken + ",\"range\":{\"start\":3,\"end\":7}," + kBounds +
                               ",\"modifiers\":{\"shift\":true,\"alt\":false,\"control\":false,\"platform\":true}}");
  EXPECT_EQ(calls[1].callback, 8u);
  EXPECT_EQ(calls[1].data, "{" + kToken + ",\"range\":{\"start\":3,\"end\":7},\"hovered\":true," + kBounds + "}");
  EXPECT_EQ(calls[2].data, "{" + kToken + ",\"range\":{\"start\":3,\"end\":7},\"hovered\":false," + kBounds + "}");

  // A failing handler is logged and goes no further; a chip without a renderer shows its label.
  gSeamFails = true;
  // The recorder still notes this fourth call before it reports failure, and the test goes on to
  // render with the same callbacks.
  shell::ClickInlineToken(&click, &ctx, callbacks);
  gSeamFails = false;
  InlineTokenContext context;
  context.span = span;
  // With no renderer callback the chip is built natively, and its first child holds the label
  // `Ann`, not the token's text `@ann`.
  El* chip = shell::RenderInlineToken(&ctx, &context, callbacks);
  ASSERT_NE(chip, nullptr);
  ASSERT_NE(chip->firstChild, nullptr);
  EXPECT_EQ(std::string(chip->firstChild->text.s, chip->firstChild->text.len), "Ann");
  // The seam is process-wide and its recorder points at locals of this test, so it is removed
  // before they go out of scope.
  shell::SetComponentInvokeSeam(nullptr, nullptr);
  gSeamCalls = nullptr;
  gSeamHost = nullptr;
}

}  // namespace
}  // namespace vorn
