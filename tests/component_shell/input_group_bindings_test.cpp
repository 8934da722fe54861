// The input group family through its descriptors: its calls checked as a script records them,
// the script's variant names turned into the kit's button variants, addons drawn around the
// control by their alignment in insertion order, a disabled group's addon buttons disabled, the
// input slot's last fill used and anything but a text control refused, ordinary children
// refused, and editing through an InputGroupTextarea: one on_change per edit with the whole text,
// silent programmatic values, caret and undo kept when the typed text comes back as the value,
// and rows applied once per change.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "binding_test.h"
#include "component_shell/input_group/input_binding.h"
#include "component_shell/input_group/input_group.h"
#include "component_shell/support/argument_checks.h"
#include "vorn/component/button.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"

namespace vorn::component_shell {
namespace {

using input_group::Op;
using shell::ComponentArgument;
using test::BindingTest;

class InputGroupBindings : public BindingTest {
 protected:
  static constexpr int kW = 640, kH = 320;
  u32 Text(const char* text) {
    kept.push_back(text);
    u32 node = Plain(shell::SpecText, kept.back().c_str());
    Id(node, kept.back().c_str());
    return node;
  }
  void Fill(u32 parent, const char* slot, u32 child) {
    shell::SpecError e;
    ASSERT_TRUE(spec.FillSlot(parent, base::Str(slot), child, &e));
  }
  // An addon of that alignment holding one text.
  u32 Addon(const char* id, const char* align, const char* text) {
    u32 addon = Make("InputGroupAddon", {Str(id)});
    EXPECT_TRUE(Call(addon, "align", {Lit(align)}));
    Attach(addon, Text(text));
    return addon;
  }
  shell::TextStateEntity* TextState(u64 handle) {
    base::Str reason;
    return static_cast<shell::TextStateEntity*>(runtime.component_states.Get(handle, "TextareaState", &reason, memory));
  }
  // The op a method's record function makes from the arguments; null with the message in *failure.
  const Op* Recorded(const char* component, const char* method, const std::vector<ComponentArgument>& args,
                     std::string* failure) {
    u32 id = 0;
    EXPECT_NE(runtime.registry->Find(base::Str(component), &id), nullptr) << component;
    const shell::MethodDescriptor* m = runtime.registry->Method(id, base::Str(method));
    EXPECT_NE(m, nullptr) << component << "." << method;
    if (!m) return nullptr;
    auto* build = new (base::Alloc(spec.arena, sizeof(shell::PayloadBuild))) shell::PayloadBuild(spec.arena);
    ComponentArgument* copy = Keep(args);
    if (!m->record(build, copy, (i32)args.size())) {
      *failure = build->error ? std::string(build->error, (size_t)build->error_len) : std::string();
      return nullptr;
    }
    return static_cast<const Op*>(build->payload);
  }
  std::deque<std::string> kept;
};

TEST_F(InputGroupBindings, CallsAreCheckedAsTheScriptRecordsThem) {
  struct Row {
    const char* component;
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  const Row rows[] = {
      {"InputGroup", nullptr, {Str("  ")}, "InputGroup expects one nonempty string id"},
      {"InputGroupAddon", nullptr, {Num(1)}, "InputGroupAddon expects one nonempty string id"},
      {"InputGroupButton", nullptr, {}, "InputGroupButton expects one nonempty string id"},
      {"InputGroupInput", nullptr, {Str("state")}, "InputGroupInput expects one InputState entity"},
      {"InputGroupTextarea", nullptr, {None()}, "InputGroupTextarea expects one TextareaState entity"},
      {"InputGroup", "addon", {Str("a")}, "addon expects one registered InputGroup part"},
      {"InputGroup", "readonly", {Str("yes")}, "InputGroup.readonly expects one boolean"},
      {"InputGroup", "focus_ring", {}, "InputGroup.focus_ring expects one boolean"},
      {"InputGroup", "aria_label", {Num(2)}, "InputGroup.aria_label expects one string"},
      {"InputGroup", "aria_label", {Str("")}, ""},
      {"InputGroup", "size", {Lit("huge")}, "unsupported size `huge`"},
      {"InputGroup", "size", {Str("small")}, "size expects one of xsmall, small, medium, large"},
      {"InputGroupAddon", "align", {Lit("center")}, "unsupported align `center`"},
      {"InputGroupAddon", "align", {}, "align expects one of inline-start, inline-end, block-start, block-end"},
      {"InputGroupButton", "variant", {Lit("fancy")}, "unsupported variant `fancy`"},
      {"InputGroupButton",
       "variant",
       {Num(1)},
       "variant expects one of default, primary, secondary, danger, warning, success, info, ghost, link, text"},
      {"InputGroupButton", "loading", {Num(1)}, "InputGroupButton.loading expects one boolean"},
      {"InputGroupButton", "tooltip", {Bool(true)}, "InputGroupButton.tooltip expects one string"},
      {"InputGroupButton", "outline", {}, ""},
      {"InputGroupInput", "masked", {Str("no")}, "InputGroupInput.masked expects one boolean"},
      {"InputGroupInput", "content_type", {Lit("fax")}, "unsupported content_type `fax`"},
      {"InputGroupInput", "on_change", {Str("f")}, "on_change expects one callback"},
      {"InputGroupTextarea", "value", {Num(3)}, "InputGroupTextarea.value expects one string"},
      {"InputGroupTextarea", "rows", {Num(0)}, "textarea rows must be a positive integer"},
      {"InputGroupTextarea", "rows", {Num(2.5)}, "textarea rows must be a positive integer"},
      {"InputGroupTextarea", "auto_grow", {Num(3), Num(2)}, "auto_grow requires max_rows >= min_rows"},
      {"InputGroupTextarea", "auto_grow", {Num(3)}, "auto_grow expects positive minimum and maximum rows"},
      {"InputGroupTextarea", "on_change", {Callback(5)}, ""},
  };
  for (const Row& r : rows) {
    std::string failure;
    bool ok = false;
    std::string component = r.component;
    if (!r.method) {
      ok = Make(r.component, r.args, &failure) != shell::kSpecNoNode;
    } else {
      std::vector<ComponentArgument> made = {Str("x")};
      if (component == "InputGroupInput") made = {StateArg(1, "InputState")};
      if (component == "InputGroupTextarea") made = {StateArg(1, "TextareaState")};
      u32 node = Make(r.component, made);
      ASSERT_NE(node, shell::kSpecNoNode) << r.component;
      ok = Call(node, r.method, r.args, &failure);
    }
    EXPECT_EQ(ok, r.failure[0] == 0) << component << "." << (r.method ? r.method : "()");
    EXPECT_EQ(failure, r.failure) << component << "." << (r.method ? r.method : "()");
  }
}

// The script lists warning, success and info in that order; the kit numbers them 6, 5 and 4.
TEST_F(InputGroupBindings, VariantNamesBecomeTheKitsButtonVariants) {
  const std::pair<const char*, u8> rows[] = {
      {"default", component::ButtonDefault},     {"primary", component::ButtonPrimary},
      {"secondary", component::ButtonSecondary}, {"danger", component::ButtonDanger},
      {"warning", component::ButtonWarning},     {"success", component::ButtonSuccess},
      {"info", component::ButtonInfo},           {"ghost", component::ButtonGhost},
      {"link", component::ButtonLink},           {"text", component::ButtonText},
  };
  EXPECT_EQ(component::ButtonWarning, 6);
  for (const auto& [name, code] : rows) {
    std::string failure;
    const Op* op = Recorded("InputGroupButton", "variant", {Lit(name)}, &failure);
    ASSERT_NE(op, nullptr) << name << ": " << failure;
    EXPECT_EQ(op->kind, Op::Variant);
    EXPECT_EQ(op->variant, code) << name;
  }
  std::string failure;
  const Op* size = Recorded("InputGroup", "size", {Lit("xsmall")}, &failure);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(size->size, 1);
  const Op* align = Recorded("InputGroupAddon", "align", {Lit("block-end")}, &failure);
  ASSERT_NE(align, nullptr);
  EXPECT_EQ(align->align, 3);
}

// Addons A (inline-end), B (inline-start) and C (inline-end) given in that order draw as B, the
// control, A, C; block addons take the rows above and below.
TEST_F(InputGroupBindings, AddonsSurroundTheControlByAlignmentInInsertionOrder) {
  Open(kW, kH);
  u64 handle = NewState("TextareaState", {Some(Str("ctl"))});
  u32 group = Make("InputGroup", {Str("g")});
  ASSERT_TRUE(Call(group, "addon", {Element(Addon("a", "inline-end", "A"))}));
  ASSERT_TRUE(Call(group, "addon", {Element(Addon("b", "inline-start", "B"))}));
  ASSERT_TRUE(Call(group, "addon", {Element(Addon("c", "inline-end", "C"))}));
  ASSERT_TRUE(Call(group, "addon", {Element(Addon("top", "block-start", "Top"))}));
  ASSERT_TRUE(Call(group, "addon", {Element(Addon("bottom", "block-end", "Bottom"))}));
  Fill(group, "input", Make("InputGroupTextarea", {StateArg(handle, "TextareaState")}));
  root = group;
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  auto at = [&](const char* text) {
    for (const auto& t : texts)
      if (t.first == text) return t.second;
    ADD_FAILURE() << text << " is not drawn";
    return Bounds{};
  };
  Bounds b = at("B"), control = at("ctl"), a = at("A"), c = at("C"), top = at("Top"), bottom = at("Bottom");
  EXPECT_LT(b.x, control.x);
  EXPECT_LT(control.x, a.x);
  EXPECT_LT(a.x, c.x);
  EXPECT_LT(top.y, control.y);
  EXPECT_GT(bottom.y, control.y);
}

// A disabled group disables the buttons of its addons, even those not disabled themselves: the
// button is drawn in the group and its click reaches the script only while the group is enabled.
TEST_F(InputGroupBindings, ADisabledGroupDisablesItsAddonButtons) {
  Open(kW, kH);
  for (bool disabled : {false, true}) {
    spec.Reset();
    seam.calls.clear();
    u32 group = Make("InputGroup", {Str("g")});
    if (disabled) {
      shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
      *flag = shell::Bridged::Bool(true);
      shell::SpecError e;
      ASSERT_TRUE(spec.PushOp(group, shell::test::Op(shell::SpecOpCall, "disabled", flag, 1), &e));
    }
    u32 addon = Make("InputGroupAddon", {Str("actions")});
    u32 button = Make("InputGroupButton", {Str("go")});
    ASSERT_TRUE(Call(button, "label", {Str("Go")}));
    Handler(button, "on_click", 61);
    Attach(addon, button);
    ASSERT_TRUE(Call(group, "addon", {Element(addon)}));
    root = group;
    Redraw();
    El* label = nullptr;
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(Last(), &texts);
    Bounds where{};
    for (const auto& t : texts)
      if (t.first == "Go") where = t.second, label = Last();
    ASSERT_NE(label, nullptr) << "the addon's button is drawn in the group";
    TestSimulateClick(window, test::Centre(where), Modifiers{});
    TestRunUntilParked(app);
    EXPECT_EQ(seam.calls.size(), disabled ? 0u : 1u) << (disabled ? "disabled" : "enabled");
  }
}

TEST_F(InputGroupBindings, TheInputSlotTakesItsLastTextControlAndNothingElse) {
  Open(kW, kH);
  u64 first = NewState("TextareaState", {Some(Str("first"))});
  u64 second = NewState("TextareaState", {Some(Str("second"))});
  u32 group = Make("InputGroup", {Str("g")});
  Fill(group, "input", Make("InputGroupTextarea", {StateArg(first, "TextareaState")}));
  Fill(group, "input", Make("InputGroupTextarea", {StateArg(second, "TextareaState")}));
  root = group;
  Redraw();
  std::string first_id = "vorn-component-textarea-" + std::to_string(first);
  std::string second_id = "vorn-component-textarea-" + std::to_string(second);
  EXPECT_EQ(test::FindId(Last(), first_id.c_str()), nullptr);
  EXPECT_NE(test::FindId(Last(), second_id.c_str()), nullptr) << test::gBindingLog;

  u32 button = Make("InputGroup", {Str("b")});
  Fill(button, "input", Make("Button", {Str("not-a-field")}));
  root = button;
  ExpectRedrawRefuses("InputGroup", "InputGroup.input expects InputGroupInput or InputGroupTextarea");

  u32 ordinary = Make("InputGroup", {Str("o")});
  Attach(ordinary, Text("stray"));
  root = ordinary;
  ExpectRedrawRefuses("InputGroup", "InputGroup does not accept ordinary children; use its named parts");

  u32 textarea = Make("InputGroupTextarea", {StateArg(first, "TextareaState")});
  Attach(textarea, Text("stray"));
  root = textarea;
  ExpectRedrawRefuses("InputGroupTextarea",
                      "InputGroupTextarea does not accept ordinary children; use its named parts");

  u32 not_addon = Make("InputGroup", {Str("n")});
  ASSERT_TRUE(Call(not_addon, "addon", {Element(Make("InputGroupText", {}))}));
  root = not_addon;
  ExpectRedrawRefuses("InputGroup", "registered InputGroupAddon materialized an incompatible element");

  root = Forge<Empty>("InputGroupAddon");
  ExpectRedrawRefuses("InputGroupAddon", "InputGroup received an incompatible payload");
}

// Each part's style lands on the element its parent finally draws: the group's on its frame, an
// addon's on the addon the group draws again; a text part alone draws its children.
TEST_F(InputGroupBindings, StylesLandOnTheElementsTheGroupDraws) {
  Open(kW, kH);
  u32 group = Make("InputGroup", {Str("g")});
  Style(group, "w_64");
  u32 addon = Addon("a", "inline-start", "Addon");
  Style(addon, "w_32");
  ASSERT_TRUE(Call(group, "addon", {Element(addon)}));
  root = group;
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(test::gBindingLog.find("shell:"), std::string::npos) << test::gBindingLog;
  EXPECT_EQ(Last()->bounds.w, 256);
  El* drawn = test::FindId(Last(), "a");
  ASSERT_NE(drawn, nullptr);
  EXPECT_EQ(drawn->bounds.w, 128);

  u32 text = Make("InputGroupText", {});
  Attach(text, Text("muted"));
  Style(text, "w_32");
  root = text;
  Redraw();
  ASSERT_NE(Last(), nullptr);
  EXPECT_EQ(test::gBindingLog.find("shell:"), std::string::npos) << test::gBindingLog;
  EXPECT_NE(test::FindId(Last(), "muted"), nullptr);
  EXPECT_EQ(Last()->bounds.w, 128);
}

// A single-line field in a group: its placeholder and mask reach the retained InputState, and a
// read-only group makes the field read-only while its own readonly call is off.
TEST_F(InputGroupBindings, AGroupsSingleLineFieldAppliesItsOptionsToTheInputState) {
  Open(kW, kH);
  u64 handle = NewState("InputState", {Some(Str("Old prompt")), Some(Str("secret"))});
  ASSERT_NE(handle, 0u);
  base::Str reason;
  auto* entity =
      static_cast<shell::TextStateEntity*>(runtime.component_states.Get(handle, "InputState", &reason, memory));
  ASSERT_NE(entity, nullptr);
  InputState* state = &entity->input;
  for (bool group_readonly : {false, true}) {
    spec.Reset();
    u32 group = Make("InputGroup", {Str("login")});
    ASSERT_TRUE(Call(group, "readonly", {Bool(group_readonly)}));
    u32 field = Make("InputGroupInput", {StateArg(handle, "InputState")});
    ASSERT_TRUE(Call(field, "placeholder", {Str("Password")}));
    ASSERT_TRUE(Call(field, "masked", {Bool(true)}));
    ASSERT_TRUE(Call(field, "content_type", {Lit("password")}));
    ASSERT_TRUE(Call(field, "readonly", {Bool(false)}));
    ASSERT_TRUE(Call(field, "aria_label", {Str("Password field")}));
    Fill(group, "input", field);
    root = group;
    Redraw();
    ASSERT_NE(Last(), nullptr);
    EXPECT_EQ(test::gBindingLog.find("shell:"), std::string::npos) << test::gBindingLog;
    EXPECT_EQ(shell::test::Text(state->placeholder), "Password");
    EXPECT_EQ(state->masked, 1);
    EXPECT_EQ(shell::test::Text(InputValue(state)), "secret");
    EXPECT_EQ(state->readOnly, group_readonly) << "the group's readonly reaches the field";
    std::string id = "vorn-component-input-" + std::to_string(handle);
    EXPECT_NE(test::FindId(Last(), id.c_str()), nullptr);
    EXPECT_NE(test::FindLabelled(Last(), "Password field"), nullptr);
  }
}

// The script renders the group every frame with the text its on_change last reported as value,
// as a script keeping the text in its own state does.
TEST_F(InputGroupBindings, EditingReportsEachEditOnceAndTheScriptsValueComesBackSilently) {
  Open(kW, kH);
  u64 handle = NewState("TextareaState", {None()});
  shell::TextStateEntity* entity = TextState(handle);
  ASSERT_NE(entity, nullptr);
  InputState* state = &entity->input;
  std::string value;
  size_t reported = 0;
  const char* rows_call = "rows";
  std::vector<ComponentArgument> rows_args = {Num(3)};
  EntityGet(app, view)->render = [&](Ctx* c) {
    if (seam.calls.size() > reported) {
      reported = seam.calls.size();
      std::string quoted = seam.calls.back().values.empty() ? "\"\"" : seam.calls.back().values[0];
      value = quoted.substr(1, quoted.size() - 2);
    }
    spec.Reset();
    kept.clear();
    u32 group = Make("InputGroup", {Str("editor")});
    u32 area = Make("InputGroupTextarea", {StateArg(handle, "TextareaState")});
    kept.push_back(value);
    EXPECT_TRUE(Call(area, "value", {Str(kept.back().c_str())}));
    EXPECT_TRUE(Call(area, rows_call, rows_args));
    EXPECT_TRUE(Call(area, "on_change", {Callback(71)}));
    Fill(group, "input", area);
    return MaterializeNode(c, &runtime, &spec, group, &error);
  };
  Redraw();
  Redraw();
  ASSERT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  EXPECT_EQ(state->layoutMode.rows, 3);
  TestFocus(window, state->focusId);
  TestSimulateInput(window, base::Str("ab"));
  ASSERT_EQ(seam.calls.size(), 2u) << "one report per edit";
  EXPECT_EQ(seam.calls[0].callback, 71u);
  EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"\"a\""});
  EXPECT_EQ(seam.calls[1].values, std::vector<std::string>{"\"ab\""});
  EXPECT_EQ(shell::test::Text(InputValue(state)), "ab");
  EXPECT_EQ(value, "ab");
  Selection caret = state->selection;
  int undo = state->undo.undoStack.len;
  ASSERT_GT(undo, 0);
  // Later renders of the same rows setting leave the rows alone.
  state->layoutMode.rows = 7;
  for (int i = 0; i < 100; i++) Redraw();
  EXPECT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(state->selection.start, caret.start);
  EXPECT_EQ(state->selection.end, caret.end);
  EXPECT_EQ(state->undo.undoStack.len, undo);
  EXPECT_EQ(state->layoutMode.rows, 7);

  // Another value replaces the text without an undo step and without a report; a new rows
  // setting applies.
  value = "replaced";
  rows_call = "auto_grow";
  rows_args = {Num(2), Num(5)};
  Redraw();
  EXPECT_EQ(shell::test::Text(InputValue(state)), "replaced");
  EXPECT_LE(state->undo.undoStack.len, undo);
  EXPECT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(state->layoutMode.kind, LayoutModeAutoGrow);
  EXPECT_EQ(state->layoutMode.minRows, 2);
  EXPECT_EQ(state->layoutMode.maxRows, 5);

  // set_value from the script is silent too.
  const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("TextareaState"));
  ASSERT_NE(d, nullptr);
  bool called = false;
  for (const shell::StateMethodDescriptor& m : d->methods) {
    if (std::string(m.name) != "set_value") continue;
    shell::StateCall call(window, app, memory);
    shell::ComponentDataValue text = shell::ComponentDataValue::String(base::Str("set"));
    called = m.call(&call, entity, &text, 1);
  }
  ASSERT_TRUE(called);
  EXPECT_EQ(shell::test::Text(InputValue(state)), "set");
  value = "set";
  Redraw();
  EXPECT_EQ(seam.calls.size(), 2u);
  // Typing after that reports the whole text once more.
  TestFocus(window, state->focusId);
  TestSimulateInput(window, base::Str("!"));
  ASSERT_EQ(seam.calls.size(), 3u);
  EXPECT_EQ(seam.calls[2].values.size(), 1u);
  EXPECT_EQ(value.size(), 4u);
}

// A change callback that releases the state its field edits: the components bound to the state
// after it hear nothing of that change, and none of them reads the released state.
std::function<void()> gRelease;  // run once, after the seam records the call
bool ReleasingSeam(void* user, ShellRuntime* runtime, u64 callback, const shell::ComponentDataValue* args, i32 count,
                   Window* window, App* app, shell::ComponentDataValue* result, base::Str* error, base::Arena* arena) {
  bool ok = test::SeamInvoke(user, runtime, callback, args, count, window, app, result, error, arena);
  if (gRelease) std::exchange(gRelease, nullptr)();
  return ok;
}

TEST_F(InputGroupBindings, AChangeCallbackThatReleasesTheStateEndsTheChangesDelivery) {
  Open(kW, kH);
  u64 handle = NewState("TextareaState", {None()});
  shell::TextStateEntity* entity = TextState(handle);
  ASSERT_NE(entity, nullptr);
  bool released = false;
  EntityGet(app, view)->render = [&](Ctx* c) -> El* {
    spec.Reset();
    if (released) return nullptr;
    u32 column = Plain(shell::SpecDiv);
    for (u64 callback : {71u, 72u, 73u}) {
      u32 group = Make("InputGroup", {Str(callback == 71u ? "first" : callback == 72u ? "second" : "third")});
      u32 area = Make("InputGroupTextarea", {StateArg(handle, "TextareaState")});
      EXPECT_TRUE(Call(area, "on_change", {Callback(callback)}));
      Fill(group, "input", area);
      Attach(column, group);
    }
    return MaterializeNode(c, &runtime, &spec, column, &error);
  };
  Redraw();
  ASSERT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  TestFocus(window, entity->input.focusId);
  TestSimulateInput(window, base::Str("a"));
  ASSERT_EQ(seam.calls.size(), 3u) << "each bound component hears the edit";

  gRelease = [&] { runtime.component_states.Remove(handle, "TextareaState"); };
  shell::SetComponentInvokeSeam(ReleasingSeam, &seam);
  released = true;
  // The state's own change event, as an edit ends with it. (Typing goes on to move the caret of
  // the state it typed into, so it cannot stand for a release inside the event.)
  base_input_Emit(&entity->input, app, window, InputEvent{InputEventChange, 0, 0});
  shell::SetComponentInvokeSeam(test::SeamInvoke, &seam);
  gRelease = nullptr;
  EXPECT_EQ(runtime.component_states.Kind(handle), nullptr) << "released by the first callback";
  ASSERT_EQ(seam.calls.size(), 4u) << "the callbacks after the release hear nothing";
  EXPECT_EQ(seam.calls[3].values, std::vector<std::string>{"\"a\""});
  Redraw();
}

}  // namespace
}  // namespace vorn::component_shell
