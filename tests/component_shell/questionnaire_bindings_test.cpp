// The questionnaire bindings through their descriptors, drawn in a window: the construct and
// record refusals, payloads of another record, a flow of no questions, schema failures repeated on
// every render until the questions change, a rebuild exactly when the questions change (the kit
// state entity and a chosen answer kept over a thousand identical renders, an empty description
// counted as none), shortcuts given to enabled choices only, misplaced and styled data parts, the
// last of two freeform inputs kept, and an input state released under a kit state that reads it:
// at the next render, and by a key before any render.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/questionnaire/questionnaire_state.h"
#include "component_shell/separator/separator.h"
#include "vorn/headless_components/questionnaire.h"
#include "vorn/headless_components/questionnaire_state.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;
using test::HasText;

// Fixture for the questionnaire tests. Choice, Input, Item and Root build a question tree from the
// leaves up, and a test draws it by setting it as root and calling Open or Redraw. StateOf and Kit
// then reach the kit state kept in the window under the questionnaire's id, which outlives a
// single render and is replaced when the questions change. A pointer from Kit is therefore fetched
// again after such a change, while an entity handle may be kept and asked whether it still
// resolves.
class QuestionnaireTest : public BindingTest {
 protected:
  static constexpr int kW = 640, kH = 480;
  u32 Choice(const char* value, const char* label) {
    return Make("QuestionnaireChoice", {Str(Keep(value)), Str(Keep(label))});
  }
  u32 Item(const char* name, const char* label, std::vector<u32> children) {
    u32 item = Make("QuestionnaireItem", {Str(Keep(name)), Str(Keep(label))});
    // Children go in as listed, and the order counts: shortcuts are dealt out along it and the
    // last input is the one kept.
    for (u32 child : children) Attach(item, child);
    return item;
  }
  u32 Root(const char* id, std::vector<u32> items) {
    u32 node = Make("Questionnaire", {Str(Keep(id))});
    for (u32 item : items) Attach(node, item);
    return node;
  }
  // An InputState made by its state constructor; *out is the record the store keeps.
  u64 NewInput(shell::TextStateEntity** out = nullptr) {
    u64 handle = NewState("InputState", {None(), None()});
    base::Str reason;
    // The store owns the record and the caller only borrows it: the pointer must not be read after
    // Remove is called with this handle.
    if (out)
      *out = static_cast<shell::TextStateEntity*>(runtime.component_states.Get(handle, "InputState", &reason, memory));
    return handle;
  }
  u32 Input(u64 handle, const char* label) {
    return Make("QuestionnaireInput", {StateArg(handle, "InputState"), Str(Keep(label))});
  }
  // Looks the state up by id in a context made for the open window and its view. The entity may
  // come back invalid, as it does after a schema failure, so tests check Valid() or the pointer
  // from Kit.
  Entity<QuestionnaireState> StateOf(const char* id) {
    Ctx c{app, window, frame, view.id, 0};
    return QuestionnaireStateFor(&c, base::Str(id));
  }
  QuestionnaireState* Kit(const char* id) { return QuestionnaireStateOf(app, StateOf(id)); }
  // Draws one frame and checks a failure in two places. The window names the component whose
  // render failed and the log names the one that was refused. They differ when a child is at
  // fault: a styled choice is logged as QuestionnaireChoice, while the window shows "Failed to
  // render Questionnaire", which is what `drawn` is for.
  void ExpectFailure(const char* component, const std::string& reason, const char* drawn = nullptr) {
    // Cleared first, so the refusal found below must come from this frame; that is what lets a
    // loop prove that a failure is reported again each time.
    test::gBindingLog.clear();
    Redraw();
    EXPECT_TRUE(HasText(Last(), (std::string("Failed to render ") + (drawn ? drawn : component)).c_str()))
        << test::gBindingLog;
    ExpectRefusalLogged(component, reason);
  }
};

TEST_F(QuestionnaireTest, ConstructAndRecordCallsAreCheckedAsTheScriptMakesThem) {
  struct Case {
    const char* component;  // export, or "Component.method"
    std::vector<ComponentArgument> args;
    const char* failure;  // null: accepted
  };
  // One real input state serves the rows below, so an input row is refused for its label or its
  // argument kind and not for a dead handle.
  u64 input = NewInput();
  // A value or label of nothing but white space counts as empty, a tab included, while " a "
  // passes.
  const Case cases[] = {
      {"QuestionnaireChoice", {Str(" "), Str("Yes")}, "QuestionnaireChoice expects a non-empty value and label"},
      {"QuestionnaireChoice", {Str("y"), Str("")}, "QuestionnaireChoice expects a non-empty value and label"},
      {"QuestionnaireChoice", {Str(" a "), Str("A")}, nullptr},
      {"QuestionnaireItem", {Str("q"), Str("\t")}, "QuestionnaireItem expects a non-empty name and label"},
      {"QuestionnaireItem", {Str("q"), Str("Q")}, nullptr},
      {"QuestionnaireInput",
       {Str("state"), Str("Other")},
       "QuestionnaireInput expects an InputState entity and a non-empty label"},
      {"QuestionnaireInput",
       {StateArg(input, "InputState"), Str(" ")},
       "QuestionnaireInput expects an InputState entity and a non-empty label"},
      {"QuestionnaireInput", {StateArg(input, "InputState"), Str("Other")}, nullptr},
      {"Questionnaire", {Str("")}, "Questionnaire expects a non-empty id"},
      {"Questionnaire", {Str("survey")}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    std::string failure;
    u32 node = Make(c.component, c.args, &failure);
    EXPECT_EQ(node != shell::kSpecNoNode, c.failure == nullptr);
    // An accepted call must also leave the message empty.
    EXPECT_EQ(failure, c.failure ? c.failure : "");
  }
  struct MethodCase {
    const char* component;
    const char* method;
    ComponentArgument arg;
    const char* failure;
  };
  // Arguments are not converted: the numbers 0 and 1 do not stand for booleans, nor does the
  // string "yes". Shortcut names are matched by case, so `Letters` is refused and `numbers`
  // accepted. An empty description is allowed here, unlike an empty label.
  const MethodCase methods[] = {
      {"QuestionnaireChoice", "description", Num(1), "QuestionnaireChoice.description expects one string"},
      {"QuestionnaireChoice", "description", Str(""), nullptr},
      {"QuestionnaireChoice", "disabled", Str("yes"), "QuestionnaireChoice.disabled expects one boolean"},
      {"QuestionnaireChoice", "default_selected", Num(1), "QuestionnaireChoice.default_selected expects one boolean"},
      {"QuestionnaireItem", "description", Bool(true), "QuestionnaireItem.description expects one string"},
      {"QuestionnaireItem", "required", Str("x"), "QuestionnaireItem.required expects one boolean"},
      {"QuestionnaireItem", "multiple", Num(0), "QuestionnaireItem.multiple expects one boolean"},
      {"QuestionnaireItem", "disabled", Str("x"), "QuestionnaireItem.disabled expects one boolean"},
      {"QuestionnaireInput", "disabled", Num(1), "QuestionnaireInput.disabled expects one boolean"},
      {"Questionnaire", "shortcuts", Lit("Letters"), "Questionnaire.shortcuts expects letters or numbers"},
      {"Questionnaire", "shortcuts", Lit("numbers"), nullptr},
  };
  for (const MethodCase& c : methods) {
    SCOPED_TRACE(std::string(c.component) + "." + c.method);
    // Each row gets a new node whose constructor arguments are valid, so the method is the one
    // call that can be refused.
    u32 node = std::string(c.component) == "QuestionnaireChoice"  ? Choice("v", "V")
               : std::string(c.component) == "QuestionnaireItem"  ? Item("q", "Q", {})
               : std::string(c.component) == "QuestionnaireInput" ? Input(input, "Other")
                                                                  : Root("survey", {});
    std::string failure;
    EXPECT_EQ(Call(node, c.method, {c.arg}, &failure), c.failure == nullptr);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
  }
}

TEST_F(QuestionnaireTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component : {"QuestionnaireChoice", "QuestionnaireItem", "QuestionnaireInput", "Questionnaire"}) {
    // The forged node is itself the root, so the name drawn and the name logged are the same for
    // all four.
    root = Forge<separator::SeparatorPayload>(component);
    ExpectFailure(component, std::string(component) + " received an incompatible payload");
  }
}

TEST_F(QuestionnaireTest, WithoutAWindowTheFlowIsAnEmptyElement) {
  u32 node = Root("nowhere", {Item("q", "Q", {Choice("x", "X")})});
  El* el = Materialize(node);  // no window yet: no keyed record can be had
  ASSERT_NE(el, nullptr);
  EXPECT_FALSE(HasText(el, "Failed to render Questionnaire")) << test::gBindingLog;
  EXPECT_FALSE(HasText(el, "Q"));
}

TEST_F(QuestionnaireTest, AFlowOfNoQuestionsIsValid) {
  root = Root("empty", {});
  Open(kW, kH);
  EXPECT_FALSE(HasText(Last(), "Failed to render Questionnaire")) << test::gBindingLog;
  // No questions still means a real state with a total of 0, which sets this flow apart from a
  // failed one, whose state is missing.
  ASSERT_NE(Kit("empty"), nullptr);
  EXPECT_EQ(Kit("empty")->Total(), 0);
}

TEST_F(QuestionnaireTest, SchemaFailuresRepeatOnEveryRenderUntilTheQuestionsChange) {
  Open(kW, kH);
  // The labels differ and the names do not: an item is identified by its name.
  root = Root("survey", {Item("a", "First", {Choice("x", "X")}), Item("a", "Second", {Choice("y", "Y")})});
  for (int i = 0; i < 3; i++)
    ExpectFailure("Questionnaire", "Questionnaire schema is invalid: duplicate questionnaire item `a`");
  // A failed schema leaves no state behind under the id, so nothing can be answered against it.
  EXPECT_FALSE(StateOf("survey").Valid());
  // Renaming the second item to `b` is enough to recover, under the same id and in the same
  // window.
  root = Root("survey", {Item("a", "First", {Choice("x", "X")}), Item("b", "Second", {Choice("y", "Y")})});
  Redraw();
  EXPECT_TRUE(HasText(Last(), "First")) << test::gBindingLog;
  ASSERT_NE(Kit("survey"), nullptr);
  EXPECT_EQ(Kit("survey")->Total(), 2);

  // Two choices, both selected by default. That is a schema error for a single-choice item and a
  // valid start for a multiple one, so the one flag decides the outcome.
  auto defaults = [&](bool multiple) {
    u32 one = Choice("x", "X"), two = Choice("y", "Y");
    EXPECT_TRUE(Call(one, "default_selected", {Bool(true)}));
    EXPECT_TRUE(Call(two, "default_selected", {Bool(true)}));
    u32 item = Item("pick", "Pick", {one, two});
    if (multiple) EXPECT_TRUE(Call(item, "multiple", {Bool(true)}));
    return Root("defaults", {item});
  };
  root = defaults(false);
  ExpectFailure("Questionnaire",
                "Questionnaire schema is invalid: single-choice item `pick` has more than one default answer");
  root = defaults(true);
  Redraw();
  QuestionnaireState* kit = Kit("defaults");
  ASSERT_NE(kit, nullptr) << test::gBindingLog;
  QuestionnaireAnswer answer;
  ASSERT_TRUE(kit->Answer(base::Str("pick"), frame, &answer));
  EXPECT_EQ(answer.choice_count, 2) << "both defaults start selected";
}

TEST_F(QuestionnaireTest, TheKitStateIsRebuiltExactlyWhenTheQuestionsChange) {
  // Null means that description is not called at all, and "" that it is called with an empty
  // string; the test needs both. Each call makes new nodes.
  auto survey = [&](bool shortcuts, const char* description) {
    u32 item = Item("colour", "Colour", {Choice("red", "Red"), Choice("blue", "Blue")});
    if (description) EXPECT_TRUE(Call(item, "description", {Str(Keep(description))}));
    u32 node = Root("survey", {item});
    if (shortcuts) EXPECT_TRUE(Call(node, "shortcuts", {Lit("letters")}));
    return node;
  };
  root = survey(false, nullptr);
  Open(kW, kH);
  Entity<QuestionnaireState> first = StateOf("survey");
  ASSERT_NE(QuestionnaireStateOf(app, first), nullptr) << test::gBindingLog;
  Ctx c{app, window, frame, view.id, 0};
  // Answers through the kit state directly, so the test does not depend on where the choice is
  // laid out.
  ASSERT_EQ(QuestionnaireStateOf(app, first)->Choose(base::Str("colour"), base::Str("blue"), &c).kind,
            QuestionnaireSchemaErrorKind::None);
  // False as well when the entity no longer resolves, so it can be asked of an old state without a
  // null check.
  auto chosen = [&](Entity<QuestionnaireState> e) {
    QuestionnaireAnswer answer;
    QuestionnaireState* kit = QuestionnaireStateOf(app, e);
    return kit && kit->Answer(base::Str("colour"), frame, &answer) && answer.HasChoice(base::Str("blue"));
  };
  ASSERT_TRUE(chosen(first));
  // A thousand renders of the same questions make no new kit state and keep the answer.
  for (int i = 0; i < 1000; i++) Redraw();
  // The same id shows that the state was not replaced, and the check below that its answer was not
  // reset in place.
  EXPECT_EQ(StateOf("survey").id, first.id);
  EXPECT_TRUE(chosen(first));
  // An empty description is no description.
  root = survey(false, "");
  Redraw();
  EXPECT_EQ(StateOf("survey").id, first.id);
  // Shortcuts are part of the questions: the flow starts again, the answer gone.
  root = survey(true, "");
  Redraw();
  Entity<QuestionnaireState> lettered = StateOf("survey");
  ASSERT_TRUE(lettered.Valid());
  EXPECT_NE(lettered.id, first.id);
  // The handle taken at the start no longer resolves, so code that holds one has to look it up
  // again and expect null.
  EXPECT_EQ(QuestionnaireStateOf(app, first), nullptr) << "the old state is dropped";
  EXPECT_FALSE(chosen(lettered));
  // From "" to "Pick one": a description with text in it is part of the questions, so this change
  // also makes a new state.
  root = survey(true, "Pick one");
  Redraw();
  EXPECT_NE(StateOf("survey").id, lettered.id);
}

TEST_F(QuestionnaireTest, ShortcutsGoToEnabledChoicesInOrder) {
  // Placed between the two enabled choices, so a letter spent on it would show: "Two" would then
  // have C and not B.
  u32 off = Choice("off", "Off");
  ASSERT_TRUE(Call(off, "disabled", {Bool(true)}));
  // A value is stored as given, its spaces kept.
  root = Root("keys", {Item("q", "Q", {Choice(" one ", "One"), off, Choice("two", "Two")})});
  ASSERT_TRUE(Call(root, "shortcuts", {Lit("letters")}));
  Open(kW, kH);
  QuestionnaireState* kit = Kit("keys");
  ASSERT_NE(kit, nullptr) << test::gBindingLog;
  // A goes to " one " and B to "two". The disabled choice takes no letter, so with three choices C
  // already finds nothing and gives an empty string.
  EXPECT_EQ(shell::test::Text(kit->ChoiceForShortcut(base::Str("q"), base::Str("A"))), " one ");
  EXPECT_EQ(shell::test::Text(kit->ChoiceForShortcut(base::Str("q"), base::Str("B"))), "two");
  EXPECT_EQ(shell::test::Text(kit->ChoiceForShortcut(base::Str("q"), base::Str("C"))), "");
  EXPECT_TRUE(HasText(Last(), "B")) << "the keycap of the second enabled choice";
}

TEST_F(QuestionnaireTest, DataPartsRefuseStyleAndPlacesTheyDoNotBelong) {
  Open(kW, kH);
  // A choice directly under the root, with no item around it. Attaching it is accepted and the
  // render refuses it.
  root = Root("survey", {Choice("x", "X")});
  ExpectFailure("Questionnaire",
                "Questionnaire accepts only registered QuestionnaireItem children; received QuestionnaireChoice");
  u32 styled = Choice("x", "X");
  // Styling the node goes through as well; it is the render of the questionnaire around it that
  // refuses the style.
  Style(styled, "p_4");
  root = Root("survey", {Item("q", "Q", {styled})});
  ExpectFailure("QuestionnaireChoice",
                "QuestionnaireChoice carries data rather than a box, so it does not implement Styled", "Questionnaire");
  u32 item = Item("q", "Q", {Choice("x", "X")});
  Style(item, "p_4");
  root = Root("survey", {item});
  ExpectFailure("QuestionnaireItem",
                "QuestionnaireItem carries data rather than a box, so it does not implement Styled", "Questionnaire");
  // Items do not nest: an item takes choices and inputs as its children.
  root = Root("survey", {Item("q", "Q", {Item("inner", "Inner", {})})});
  ExpectFailure(
      "QuestionnaireItem",
      "QuestionnaireItem accepts only registered QuestionnaireChoice or QuestionnaireInput children; received "
      "QuestionnaireItem",
      "Questionnaire");

  // Style on the root styles the questionnaire's own element.
  root = Root("styled", {Item("q", "Q", {Choice("x", "X")})});
  Style(root, "bg", "#ff0000");
  Redraw();
  ASSERT_NE(Last(), nullptr);
  // The drawn root is the questionnaire's own element, so the red background is read from it
  // directly: 255 red and 0 green.
  EXPECT_EQ(Last()->style.bg.color.r, 255) << test::gBindingLog;
  EXPECT_EQ(Last()->style.bg.color.g, 0);
}

TEST_F(QuestionnaireTest, AnItemKeepsItsLastInputAndAReleasedInputDropsTheKitState) {
  shell::TextStateEntity* first = nullptr;
  shell::TextStateEntity* second = nullptr;
  u64 a = NewInput(&first);
  u64 b = NewInput(&second);
  auto survey = [&](u64 handle) {
    return Root("survey", {Item("other", "Other", {Choice("x", "X"), Input(handle, "Say")})});
  };
  root = Root("survey", {Item("other", "Other", {Input(a, "First"), Input(b, "Second")})});
  Open(kW, kH);
  ASSERT_NE(Kit("survey"), nullptr) << test::gBindingLog;
  // Compares addresses: the kit state reads the script's own input record and not a copy of its
  // text, which is why releasing that record matters below.
  EXPECT_EQ(Kit("survey")->InputStateOf(base::Str("other")), &second->input);

  // Moving from the second input to the first changes which record the question reads, so the
  // state has to follow to the new address.
  root = survey(a);
  Redraw();
  ASSERT_NE(Kit("survey"), nullptr);
  EXPECT_EQ(Kit("survey")->InputStateOf(base::Str("other")), &first->input);
  // Kept so that the test can show, after the release, that this very state is gone, and not just
  // that the id finds nothing.
  Entity<QuestionnaireState> before = StateOf("survey");

  // The script releases the state; the next render names it still.
  ASSERT_TRUE(runtime.component_states.Remove(a, "InputState"));
  ExpectFailure("QuestionnaireInput", "retained state handle has been released", "Questionnaire");
  EXPECT_FALSE(StateOf("survey").Valid()) << "no kit state points at the released text";
  EXPECT_EQ(QuestionnaireStateOf(app, before), nullptr);

  // A new state, wherever the allocator puts it, is a new question set.
  shell::TextStateEntity* third = nullptr;
  u64 c = NewInput(&third);
  // The new record may lie at the old one's address, so the handle, not the pointer, is what tells
  // the two states apart.
  EXPECT_NE(c, a) << "handles are never given twice";
  // Set before the first render with this state, so the text found in the window can only have
  // come from the new record.
  InputSetValue(&third->input, base::Str("typed"));
  root = survey(c);
  Redraw();
  QuestionnaireState* kit = Kit("survey");
  ASSERT_NE(kit, nullptr) << test::gBindingLog;
  EXPECT_EQ(kit->InputStateOf(base::Str("other")), &third->input);
  EXPECT_TRUE(HasText(Last(), "typed")) << "the field shows the new state's text";
}

TEST_F(QuestionnaireTest, AKeyAfterTheInputStateIsReleasedFindsNoFieldBeforeTheNextRender) {
  // The single-choice item's answers are its choice, then its field: a key moving on from the
  // choice goes to the field, which must be looked up, not remembered.
  shell::TextStateEntity* text = nullptr;
  u64 handle = NewInput(&text);
  ASSERT_NE(text, nullptr);
  root = Root("survey", {Item("other", "Other", {Choice("x", "X"), Input(handle, "Say")})});
  Open(kW, kH);
  QuestionnaireState* kit = Kit("survey");
  ASSERT_NE(kit, nullptr) << test::gBindingLog;
  // Copied out while the record is alive, because `text` must not be read once the handle is
  // removed.
  const int field_focus = text->input.focusId;
  // Zero would mean no focus id, and the later comparisons with window->focusedId would then prove
  // nothing.
  ASSERT_NE(field_focus, 0);
  Ctx c{app, window, frame, view.id, 0};
  // Puts the focus on the choice, one step before the field, so that a single "down" would reach
  // the field if it were still there.
  ASSERT_TRUE(kit->FocusChoice(base::Str("other"), base::Str("x"), &c));
  Redraw();
  ASSERT_NE(window->focusedId, 0);
  // Rules out that the field already had the focus; otherwise the check after the key could not
  // tell a move from no move.
  ASSERT_NE(window->focusedId, field_focus);

  // What the script's release does, between two events with no render in between.
  ASSERT_TRUE(runtime.component_states.Remove(handle, "InputState"));
  // No Redraw comes before this key, so the kit state built around the released input still exists
  // and handles the key itself.
  TestSimulateKeystrokes(window, "down");
  EXPECT_NE(window->focusedId, field_focus) << "the key found no field to move to";
  // The window must not be left holding the released record as its focused input either, since
  // typing would then go to it.
  EXPECT_EQ(window->focusedInput, nullptr);

  // The frame after the key names the released state and lets the kit state go.
  ExpectFailure("QuestionnaireInput", "retained state handle has been released", "Questionnaire");
  EXPECT_FALSE(StateOf("survey").Valid());
}

}  // namespace
}  // namespace vorn::component_shell
