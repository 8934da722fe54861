// The retained-text bindings: the rows, auto-grow, content-type and inline-token records; a value
// applied on every render that leaves the caret and undo history alone and a new one that
// replaces the text silently; rows applied once per change of the setting; the change fan-out that
// reaches every component bound to a state in a frame, once each, at most sixteen, and only for
// text changes; and the ops a request's node carries read in call order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/input_group/input_binding.h"
#include "vorn/component/input.h"
#include "vorn/component/text_area.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/layout_mode.h"

namespace vorn::component_shell {
namespace {

using input_group::Op;
using input_group::RowsSpec;
using shell::ComponentArgument;

// Checks the text bindings in two stages. RunRecord passes script arguments to a record function
// and reads back a tagged payload or an error. The InputBinding fixture then applies bindings to
// one retained text state, sends events to its listener and compares the relayed calls. The frame
// counter is advanced by hand, because the list of relays lasts for one frame. Ops pushed onto a
// node and read back through Prepare join the two stages near the end.
ComponentArgument Number(f64 x) {
  ComponentArgument a;
  a.kind = shell::ArgumentNumber;
  a.number = x;
  return a;
}
ComponentArgument Literal(const char* text) {
  ComponentArgument a;
  a.kind = shell::ArgumentLiteral;
  a.text = base::Str(text);
  return a;
}
ComponentArgument CallbackArg(u64 id) {
  ComponentArgument a;
  a.kind = shell::ArgumentCallback;
  a.callback = id;
  return a;
}

// The tag identifies the type behind payload, so a test compares it before casting. Both pointers
// stay null until a record sets them.
struct RecordResult {
  bool ok = false;
  std::string error;
  const void* tag = nullptr;
  const void* payload = nullptr;
};

// The PayloadBuild ends with this call, but the payload is read by the caller afterwards, so it
// has to live in the arena that the build was given.
RecordResult RunRecord(base::Arena* arena, shell::RecordFn fn, std::vector<ComponentArgument> args) {
  shell::PayloadBuild build(arena);
  RecordResult r;
  // Without arguments the function gets a null pointer and a count of 0, so a record must look at
  // the count before it reads any argument.
  r.ok = fn(&build, args.empty() ? nullptr : args.data(), (i32)args.size());
  // The error carries its own length and is copied by it, so no terminating zero is assumed.
  r.error = build.error ? std::string(build.error, (size_t)build.error_len) : "";
  r.tag = build.tag;
  r.payload = build.payload;
  return r;
}

// Records need only an arena, so these tests run without a window. Each test gets its own arena,
// and payloads are valid until TearDown deletes it.
class InputRecords : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

TEST_F(InputRecords, RowsAndAutoGrowTakePositiveIntegers) {
  using namespace input_group::binding;
  // RowsSpec lists auto-grow, rows, minimum and maximum. Values above the largest i32 are capped,
  // so 3e10 becomes 2147483647, while 0, negatives and fractions are refused. A wrong number of
  // arguments has a different message from a wrong value, and auto_grow(2, 2) shows that equal
  // limits are allowed.
  struct Case {
    shell::RecordFn fn;
    std::vector<ComponentArgument> args;
    const char* error;  // null: recorded
    RowsSpec rows;
  } cases[] = {
      {RecordRows, {Number(3)}, nullptr, {false, 3, 0, 0}},
      {RecordRows, {Number(3e10)}, nullptr, {false, 2147483647, 0, 0}},
      {RecordRows, {Number(0)}, "textarea rows must be a positive integer", {}},
      {RecordRows, {Number(1.5)}, "textarea rows must be a positive integer", {}},
      {RecordRows, {}, "rows expects one positive integer", {}},
      {RecordRows, {Number(1), Number(2)}, "rows expects one positive integer", {}},
      {RecordAutoGrow, {Number(2), Number(2)}, nullptr, {true, 0, 2, 2}},
      {RecordAutoGrow, {Number(1), Number(3e10)}, nullptr, {true, 0, 1, 2147483647}},
      {RecordAutoGrow, {Number(4), Number(2)}, "auto_grow requires max_rows >= min_rows", {}},
      {RecordAutoGrow, {Number(0), Number(2)}, "textarea rows must be a positive integer", {}},
      {RecordAutoGrow, {Number(2), Number(-1)}, "textarea rows must be a positive integer", {}},
      {RecordAutoGrow, {Number(2)}, "auto_grow expects positive minimum and maximum rows", {}},
  };
  for (const Case& c : cases) {
    RecordResult r = RunRecord(arena, c.fn, c.args);
    EXPECT_EQ(r.ok, c.error == nullptr) << r.error;
    if (c.error) {
      EXPECT_EQ(r.error, c.error);
      // A refused record must leave no payload behind, or a half-filled op could be taken for a
      // valid one.
      EXPECT_EQ(r.payload, nullptr);
      continue;
    }
    // The assertion ends the test on a foreign tag, before the cast below would read the payload
    // as an Op.
    ASSERT_EQ(r.tag, &shell::PayloadTagOf<Op>::tag);
    const Op* op = static_cast<const Op*>(r.payload);
    EXPECT_EQ(op->kind, Op::Rows);
    EXPECT_EQ(op->size, 3);
    EXPECT_TRUE(op->rows == c.rows) << op->rows.rows << " " << op->rows.min_rows << " " << op->rows.max_rows;
  }
}

TEST_F(InputRecords, ContentTypesAreLookedUpByExactText) {
  RecordResult r = RunRecord(arena, input_group::content_type::Record, {Literal("email_address")});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(static_cast<const Op*>(r.payload)->kind, Op::ContentType);
  EXPECT_EQ(static_cast<const Op*>(r.payload)->content_type, 20);
  r = RunRecord(arena, input_group::content_type::Record, {Literal("cellular_imei")});
  EXPECT_EQ(static_cast<const Op*>(r.payload)->content_type, 44);
  // One capital letter is enough for a refusal, and the message repeats the script's text
  // unchanged.
  r = RunRecord(arena, input_group::content_type::Record, {Literal("Email_address")});
  EXPECT_EQ(r.error, "unsupported content_type `Email_address`");
  r = RunRecord(arena, input_group::content_type::Record, {Literal("name"), Literal("url")});
  ASSERT_FALSE(r.ok);
  std::string list;
  // The expected list is joined from the same table the lookup uses, so a new literal needs no
  // edit here.
  for (const char* name : input_group::content_type::kLiterals) list += (list.empty() ? "" : ", ") + std::string(name);
  EXPECT_EQ(r.error, "content_type expects one of " + list);
  // Written out by hand, since the list above would follow any change to the table. The 52
  // characters end just after "given" and so fix the separator and the first names.
  EXPECT_EQ(r.error.substr(0, 52), "content_type expects one of name, name_prefix, given");
}

TEST_F(InputRecords, TokenOpsTakeExactlyOneCallback) {
  struct Case {
    shell::RecordFn fn;
    u8 kind;
    const char* error;
  } cases[] = {
      {input_tokens::RecordRender, input_tokens::Op::Renderer, "token expects a renderer"},
      {input_tokens::RecordClick, input_tokens::Op::Click, "on_token_click expects a listener"},
      {input_tokens::RecordHover, input_tokens::Op::Hover, "on_token_hover expects a listener"},
      {input_tokens::RecordChange, input_tokens::Op::Change, "on_change expects a listener"},
  };
  for (const Case& c : cases) {
    RecordResult r = RunRecord(arena, c.fn, {CallbackArg(12)});
    ASSERT_TRUE(r.ok) << c.error;
    ASSERT_EQ(r.tag, &shell::PayloadTagOf<input_tokens::Op>::tag);
    const auto* op = static_cast<const input_tokens::Op*>(r.payload);
    EXPECT_EQ(op->kind, c.kind);
    EXPECT_EQ(op->callback.callback, 12u);
    // No argument, an argument of another kind and two callbacks all give the same message, so
    // only a single callback is accepted.
    EXPECT_EQ(RunRecord(arena, c.fn, {}).error, c.error);
    EXPECT_EQ(RunRecord(arena, c.fn, {Number(1)}).error, c.error);
    EXPECT_EQ(RunRecord(arena, c.fn, {CallbackArg(1), CallbackArg(2)}).error, c.error);
  }
}

// --- Materialize-time ---

struct TextCalls {
  std::vector<std::string> calls;  // "callback:text"
};
// The seam takes a plain function, which cannot capture the fixture, so the recorder finds its
// list through this pointer. SetUp points it at the fixture before installing the seam, and
// TearDown clears it.
TextCalls* gTextCalls = nullptr;

// Stands in for running a script callback: it notes the id and the first argument, for example
// "9:replaced!", and reports success. Without arguments the text after the colon is empty.
bool RecordTextCall(void*, ShellRuntime*, u64 callback, const shell::ComponentDataValue* args, i32 count, Window*, App*,
                    shell::ComponentDataValue*, base::Str*, base::Arena*) {
  gTextCalls->calls.push_back(std::to_string(callback) + ":" + (count > 0 ? shell::test::Text(args[0].text) : ""));
  return true;
}

class InputBinding : public test::BindingTest {
 protected:
  // The recorder is installed after the base set-up, so it is the one in place when the test runs.
  // The context is filled in last, because it copies the window and frame that Open provides.
  void SetUp() override {
    BindingTest::SetUp();
    gTextCalls = &texts;
    shell::SetComponentInvokeSeam(RecordTextCall, nullptr);
    Open(300, 120);
    text = new shell::TextStateEntity();
    state = &text->input;
    ctx = Ctx{app, window, frame, view.id, 0};
  }
  // The listener is dropped while the text state still exists, then the state is deleted, and the
  // base tears down the app last.
  void TearDown() override {
    state->onEvent = Listener{};
    delete text;
    gTextCalls = nullptr;
    BindingTest::TearDown();
  }
  // Calls the listener directly and leaves the text alone, so a test chooses which kind of event
  // arrives without making an edit.
  void Emit(u8 kind) {
    InputEvent event;
    event.kind = kind;
    ListenerCall(app, window, state->onEvent, &event);
  }
  // All these bindings share one state and handle; the element id is what tells two components
  // apart. A change id of 0 stands for no callback.
  input_group::binding::Binding GroupBinding(const char* element, u64 change) {
    input_group::binding::Binding b;
    b.text = text;
    b.state = state;
    b.handle = 41;
    b.element_id = base::Str(element);
    b.change.id = change;
    return b;
  }
  // Moves only the counter and draws nothing. That is enough for the next subscription to count as
  // the first of a new frame.
  void NextFrame() { window->frame++; }
  TextCalls texts;
  shell::TextStateEntity* text = nullptr;  // the retained text state, as the store keeps it
  // Points into text, so it is valid only as long as text is.
  InputState* state = nullptr;
};

TEST_F(InputBinding, TheSameValueEveryRenderKeepsCaretAndUndoAndANewOneReplacesSilently) {
  InputSetValue(state, base::Str("hello"));
  // The insert gives the undo history an entry to lose. It comes before the first Apply, so no
  // relay is connected yet and nothing is reported.
  ASSERT_TRUE(InputInsert(state, app, window, base::Str(" world")));
  ASSERT_EQ(shell::test::Text(InputValue(state)), "hello world");
  // A selection in the middle of the text would be lost if the value were written again, as a
  // caret at the end might not be.
  state->selection = Selection{2, 4};
  Selection caret = state->selection;
  int undo = state->undo.undoStack.len;
  ASSERT_GT(undo, 0);
  input_group::binding::Binding b = GroupBinding("field", 9);
  b.value_set = true;
  b.value = base::Str("hello world");
  // The value equals the current text, so Apply has to compare the two before writing. A single
  // unneeded write in these hundred renders would show in the selection or the undo length.
  for (int i = 0; i < 100; i++) {
    input_group::binding::Apply(b, &ctx);
    NextFrame();
  }
  EXPECT_EQ(state->selection.start, caret.start);
  EXPECT_EQ(state->selection.end, caret.end);
  EXPECT_EQ(state->undo.undoStack.len, undo);
  EXPECT_TRUE(texts.calls.empty());
  b.value = base::Str("replaced");
  input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(shell::test::Text(InputValue(state)), "replaced");
  EXPECT_LE(state->undo.undoStack.len, undo);  // the script's value is no undo step of the user's
  EXPECT_TRUE(texts.calls.empty());            // no change report for the script's own value
  // Position 8 is the end of "replaced", so the insert appends. This edit is the user's, and
  // unlike the script's value it must reach callback 9.
  state->selection = Selection{8, 8};
  ASSERT_TRUE(InputInsert(state, app, window, base::Str("!")));
  EXPECT_EQ(texts.calls, std::vector<std::string>{"9:replaced!"});
  // Placeholder and mask follow the script's settings.
  b.placeholder_set = true;
  b.placeholder = base::Str("Search");
  b.masked_set = true;
  b.masked = true;
  input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(shell::test::Text(state->placeholder), "Search");
  EXPECT_EQ(state->masked, 1);
}

TEST_F(InputBinding, RowsApplyOncePerChangeOfTheSetting) {
  input_group::binding::Binding b = GroupBinding("notes", 0);
  b.textarea = true;
  b.rows_set = true;
  b.rows = RowsSpec{false, 3, 0, 0};
  input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(state->layoutMode.rows, 3);
  state->layoutMode.rows = 7;  // changed since by something else: a render with 3 again leaves it
  for (int i = 0; i < 5; i++) input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(state->layoutMode.rows, 7);
  // Apply compares the setting with the one it applied last, not with the current layout: 3 after
  // 3 left the 7 alone, while 4 after 3 is written.
  b.rows.rows = 4;
  input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(state->layoutMode.rows, 4);
  b.rows = RowsSpec{true, 0, 2, 5};
  input_group::binding::Apply(b, &ctx);
  EXPECT_EQ(state->layoutMode.kind, LayoutModeAutoGrow);
  EXPECT_EQ(state->layoutMode.minRows, 2);
  EXPECT_EQ(state->layoutMode.maxRows, 5);
  // A single-line input takes no rows.
  shell::TextStateEntity single_text;
  // This binding leaves textarea at false and has its own handle, so its rows are set but must be
  // ignored.
  InputState& single = single_text.input;
  input_group::binding::Binding s = GroupBinding("single", 0);
  s.text = &single_text;
  s.state = &single;
  s.handle = 42;
  s.rows_set = true;
  s.rows = RowsSpec{false, 9, 0, 0};
  input_group::binding::Apply(s, &ctx);
  EXPECT_NE(single.layoutMode.rows, 9);
  // The state is a local variable here, so its listener is cleared before it goes out of scope.
  single.onEvent = Listener{};
}

TEST_F(InputBinding, EveryComponentBoundToAStateGetsItsChangesOnceAndOnlyTextChanges) {
  input_group::binding::Apply(GroupBinding("a", 1), &ctx);
  input_group::binding::Apply(GroupBinding("b", 2), &ctx);
  input_group::binding::Apply(GroupBinding("a", 1), &ctx);  // a second render of a: no second entry
  // The listener's target is the fan-out entity itself, which lets the test read the number of
  // relays directly.
  auto* fanout = EntityGet(app, Entity<input_tokens::InputChangeFanout>{state->onEvent.target});
  ASSERT_NE(fanout, nullptr);
  EXPECT_EQ(fanout->count, 2);
  // Setting the value reports nothing by itself; the event sent below accounts for the one call
  // each component gets.
  InputSetValue(state, base::Str("x"));
  Emit(InputEventChange);
  EXPECT_EQ(texts.calls, (std::vector<std::string>{"1:x", "2:x"}));
  texts.calls.clear();
  Emit(InputEventSubmit);
  Emit(InputEventFocus);
  EXPECT_TRUE(texts.calls.empty());
  // The next frame's first subscription starts the list again: only b rendered.
  NextFrame();
  // The same fan-out is reused, but its list restarts with this subscription. Component a did not
  // render in this frame, so it is no longer told of changes.
  input_group::binding::Apply(GroupBinding("b", 2), &ctx);
  EXPECT_EQ(fanout->count, 1);
  Emit(InputEventChange);
  EXPECT_EQ(texts.calls, std::vector<std::string>{"2:x"});
  // Sixteen relays a frame at most; the seventeenth is dropped.
  NextFrame();
  // Callbacks run from 100 to 116 under different element ids. The first sixteen are kept, so the
  // last call comes from 115 and 116 never runs.
  for (int i = 0; i < 17; i++) {
    std::string id = "field-" + std::to_string(i);
    input_tokens::SubscribeChange(&ctx, text, 41, base::Str(id.c_str()),
                                  input_tokens::component_shell_input_tokens_RunChange,
                                  shell::ComponentCallback{(u64)(100 + i)});
  }
  EXPECT_EQ(fanout->count, input_tokens::kFanoutLimit);
  texts.calls.clear();
  Emit(InputEventChange);
  ASSERT_EQ(texts.calls.size(), 16u);
  EXPECT_EQ(texts.calls.back(), "115:x");
  // Without a text state there is nothing to listen to, and the result is kNoEntity.
  EXPECT_EQ(input_tokens::SubscribeChange(&ctx, nullptr, 41, base::Str("none"),
                                          input_tokens::component_shell_input_tokens_RunChange, {}),
            kNoEntity);
}

TEST_F(InputBinding, WrapSubscribesARelayEvenWithoutACallback) {
  input_tokens::Binding b;
  b.text = text;
  b.state = state;
  b.handle = 43;
  b.element_id = base::Str("plain");
  El* el = Div(frame);
  // Wrap hands back the element it was given and adds no box around it; its work is the
  // subscription.
  EXPECT_EQ(input_tokens::Wrap(b, &ctx, el), el);
  EXPECT_NE(EntityGet(app, Entity<input_tokens::InputChangeFanout>{state->onEvent.target}), nullptr);
  Emit(InputEventChange);
  EXPECT_TRUE(texts.calls.empty());
  b.change.id = 77;
  // The second Wrap in the same frame has the same element id, so it must update the existing
  // relay. A second entry would add another call to the list compared below.
  input_tokens::Wrap(b, &ctx, el);
  InputSetValue(state, base::Str("typed"));
  Emit(InputEventChange);
  EXPECT_EQ(texts.calls, std::vector<std::string>{"77:typed"});
}

// A request's node carrying ops recorded in call order: the last of each kind wins.
TEST_F(InputBinding, PrepareReadsTheNodesOpsInCallOrder) {
  // The node must carry the index under which the registry knows the component, since the methods
  // called below are looked up through it.
  u32 id = 0;
  ASSERT_NE(runtime.registry->Find(base::Str("InputGroupTextarea"), &id), nullptr);
  shell::Component node = shell::test::Kind(shell::SpecRegistered, "InputGroupTextarea");
  node.index = (i32)id;
  u32 index = spec.Push(node);
  // Adds a hand-made op for values the test does not set through a script method. The tag goes
  // along with the payload so that Prepare can recognise the record.
  auto push = [&](Op op) {
    shell::PayloadBuild build(spec.arena);
    Op* made = build.New<Op>();
    *made = op;
    shell::SpecOp spec_op = shell::test::Op(shell::SpecOpRegisteredMethod, "op");
    shell::ComponentPayload payload{build.payload, build.tag, nullptr, nullptr, 0};
    spec_op.payload = &payload;
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(index, spec_op, &e));
  };
  Op value;
  value.kind = Op::Value;
  value.text = base::Str("first");
  push(value);
  ASSERT_TRUE(Call(index, "rows", {Num(3)}));
  ASSERT_TRUE(Call(index, "token", {Callback(4)}));
  ASSERT_TRUE(Call(index, "on_token_click", {Callback(5)}));
  ASSERT_TRUE(Call(index, "token", {Callback(6)}));
  // rows and auto_grow record the same kind of op, so this later call replaces rows(3) entirely
  // and the result is {true, 0, 2, 6}.
  ASSERT_TRUE(Call(index, "auto_grow", {Num(2), Num(6)}));
  value.text = base::Str("second");
  push(value);
  Op change;
  change.kind = Op::OnChange;
  change.argument = Callback(8);
  push(change);

  shell::MaterializeRequest request;
  request.ctx = &ctx;
  request.runtime = &runtime;
  request.arena = &spec;
  // The node is taken from the spec only after the last push, so that it carries every op.
  request.node = spec.nodes[(int)index];
  request.element_id = base::Str("notes");
  input_group::binding::Binding group;
  ASSERT_TRUE(input_group::binding::Prepare(&request, text, 41, true, &group));
  EXPECT_TRUE(group.value_set);
  EXPECT_EQ(shell::test::Text(group.value), "second");
  EXPECT_TRUE(group.rows_set);
  EXPECT_TRUE(group.rows == (RowsSpec{true, 0, 2, 6}));
  EXPECT_EQ(group.change.id, 8u);
  EXPECT_EQ(shell::test::Text(group.element_id), "notes");
  EXPECT_FALSE(group.placeholder_set);

  input_tokens::Binding tokens;
  // Reads the same node but takes only the token records. The second renderer, 6, replaces 4,
  // hover stays 0, and the group's on_change with 8 does not appear as a token change.
  ASSERT_TRUE(input_tokens::Prepare(&request, text, 41, &tokens));
  ASSERT_NE(tokens.callbacks, nullptr);
  EXPECT_EQ(tokens.callbacks->renderer, 6u);
  EXPECT_EQ(tokens.callbacks->click, 5u);
  EXPECT_EQ(tokens.callbacks->hover, 0u);
  EXPECT_EQ(tokens.change.id, 0u);
  // Absent callbacks leave the component's hooks as they were.
  component::Textarea textarea;
  // The lambda captures nothing, so it converts to the plain function pointer the hook holds; the
  // + in the check below forces the same conversion.
  auto keep = [](const InlineTokenHoverEvent*, Ctx*, void*) {};
  textarea.tokens.onHover = keep;
  input_tokens::ApplyTextarea(tokens, &textarea);
  EXPECT_EQ(textarea.tokens.render, &shell::RenderInlineToken);
  // The hook data is the callbacks block itself and not a copy, so the block has to outlive the
  // component's use of its hooks.
  EXPECT_EQ(textarea.tokens.renderData, tokens.callbacks);
  EXPECT_EQ(textarea.tokens.onClick, &shell::ClickInlineToken);
  EXPECT_EQ(textarea.tokens.onHover, +keep);
  component::Input input;
  input_tokens::ApplyInput(tokens, &input);
  EXPECT_EQ(input.tokens.render, &shell::RenderInlineToken);
  // A null input must be tolerated, so the call only has to return.
  input_tokens::ApplyInput(tokens, nullptr);

  // Once the request has failed, both Prepare functions refuse. The token binding still held
  // callbacks from the earlier success, and they must be reset to null so that stale ones cannot
  // be applied.
  request.Fail(base::Str("broken"));
  EXPECT_FALSE(input_group::binding::Prepare(&request, text, 41, true, &group));
  EXPECT_FALSE(input_tokens::Prepare(&request, text, 41, &tokens));
  EXPECT_EQ(tokens.callbacks, nullptr);
}

}  // namespace
}  // namespace vorn::component_shell
