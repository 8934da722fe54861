// The retained form states and the fields bound to them: each state constructor's checks as one
// table, what a fresh state holds, the focus handles they take, releasing a state dropping its
// kit entity, the fields' record messages, and the renders: a state of the wrong kind, children
// refused, the one-time code's style on its wrapper, disabled resolved by the last call, and the
// id that keeps a field's kit state across renders.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/retained_forms/retained_forms.h"
#include "component_shell/support/entity_state.h"
#include "vorn/component/date_picker_state.h"
#include "vorn/headless_components/calendar_date.h"
#include "vorn/headless_components/color_picker.h"
#include "vorn/headless_components/otp_state.h"
#include "vorn/headless_components/time_field.h"
#include "vorn/runtime/slider_state.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/text_state.h"
#include "vorn/text/input_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using shell::test::Text;
using test::gBindingLog;

// The tests make states with NewState and read their records back from the runtime's store through
// Object, or make component nodes over a state's handle, record method calls on them and render
// them with Materialize or in a window. Constructor and method failures come back as strings at
// the call, while render failures appear as text in gBindingLog, so tests of the second kind
// search the log. LiveEntities counts the app's filled slots, which lets a test see that releasing
// a state leaves nothing behind.
int LiveEntities(App* app) {
  int live = 0;
  for (int i = 0; i < app->slots.len; i++) live += app->slots[i].data != nullptr;
  return live;
}

class RetainedForms : public test::BindingTest {
 protected:
  template <class T>
  T* Object(u64 handle, const char* kind) {
    base::Str reason;
    // The cast is unchecked: the caller must pair T with the kind whose record has that type. The
    // reason for a failed lookup is dropped, so callers test the pointer for null.
    return static_cast<T*>(runtime.component_states.Get(handle, kind, &reason, memory));
  }
  shell::TextStateEntity* TextOf(u64 handle) { return Object<shell::TextStateEntity>(handle, "InputState"); }
  // A behaviour call (disabled and the like) as the runtime records it on a registered node.
  void Behave(u32 node, const char* name, bool value) {
    // Allocated in the spec's own arena, so the argument lives as long as the op that may point at
    // it; a local would end with this call.
    shell::Bridged* arg = base::ArenaNew<shell::Bridged>(spec.arena);
    *arg = shell::Bridged::Bool(value);
    shell::SpecError e;
    // ASSERT in a void helper returns from the helper only; the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, name, arg, 1), &e));
  }
  std::string FailedWith(u32 node) {
    // Cleared first, so a message from an earlier render cannot satisfy the caller's search.
    gBindingLog.clear();
    Materialize(node);
    return gBindingLog;
  }
};

// --- States ---

TEST_F(RetainedForms, StateConstructorsCheckTheirArguments) {
  // Infinity is above 64, yet it must get the general message and not the one about the limit,
  // because it is not an integer.
  const f64 kInf = INFINITY;
  struct Case {
    const char* kind;
    std::vector<ComponentArgument> args;
    const char* failure;  // null: accepted
  };
  // Optional arguments are checked in two steps with separate messages: a bare `Str("Name")` is no
  // optional at all, while `Some(Num(3))` is one with the wrong content. For OtpState, 65 and 1e12
  // are whole numbers over the limit and get the message naming 64; 18446744073709551616 is 2^64,
  // one more than a u64 holds, and is turned away as no usable integer. NaN compares false with
  // everything, so the slider's range check has to reject it without relying on `< 0` or `> 100`
  // being true.
  const std::vector<Case> kCases = {
      {"InputState", {None(), None()}, nullptr},
      {"InputState", {Some(Str("")), Some(Str(""))}, nullptr},
      {"InputState", {Some(Str("Name")), Some(Str("Ada"))}, nullptr},
      {"InputState", {None()}, "InputState expects optional placeholder and initial value"},
      {"InputState", {Str("Name"), None()}, "InputState placeholder must be optional text"},
      {"InputState", {None(), Num(3)}, "InputState initial_value must be optional text"},
      {"InputState", {None(), Some(Num(3))}, "InputState initial_value expects text"},
      {"OtpState", {Num(1)}, nullptr},
      {"OtpState", {Num(64)}, nullptr},
      {"OtpState", {Num(0)}, "OtpState expects a positive integer"},
      {"OtpState", {Num(-3)}, "OtpState expects a positive integer"},
      {"OtpState", {Num(4.5)}, "OtpState expects a positive integer"},
      {"OtpState", {Num(kInf)}, "OtpState expects a positive integer"},
      {"OtpState", {Num(18446744073709551616.0)}, "OtpState expects a positive integer"},
      {"OtpState", {Str("6")}, "OtpState expects a positive integer"},
      {"OtpState", {}, "OtpState expects a positive integer"},
      {"OtpState", {Num(65)}, "OtpState expects a positive integer no greater than 64"},
      {"OtpState", {Num(1e12)}, "OtpState expects a positive integer no greater than 64"},
      {"SliderState", {None()}, nullptr},
      {"SliderState", {Some(Num(100))}, nullptr},
      {"SliderState", {Some(Num(-0.0))}, nullptr},
      {"SliderState", {Some(Num(100.5))}, "SliderState initial_value expects 0 through 100"},
      {"SliderState", {Some(Num(NAN))}, "SliderState initial_value expects 0 through 100"},
      {"SliderState", {Some(Num(-1))}, "SliderState initial_value expects 0 through 100"},
      {"SliderState", {Some(Str("5"))}, "SliderState initial_value expects 0 through 100"},
      {"SliderState", {Num(5)}, "SliderState expects an optional initial value"},
      {"SliderState", {}, "SliderState expects an optional initial value"},
      {"CalendarState", {}, nullptr},
      {"ColorPickerState", {}, nullptr},
      {"DatePickerState", {}, nullptr},
      {"TimeFieldState", {}, nullptr},
  };
  for (const Case& c : kCases) {
    std::string failure;
    u64 handle = NewState(c.kind, c.args, &failure);
    SCOPED_TRACE(std::string(c.kind) + " " + (c.failure ? c.failure : "accepted"));
    if (c.failure) {
      // A refused constructor yields handle 0, which accepted cases must never return.
      EXPECT_EQ(handle, 0u);
      EXPECT_EQ(failure, c.failure);
    } else {
      EXPECT_NE(handle, 0u) << failure;
      EXPECT_STREQ(runtime.component_states.Kind(handle), c.kind);
    }
  }
}

TEST_F(RetainedForms, AFreshTextStateHoldsItsValueAndPlaceholderWithNothingToUndo) {
  // `blank` passes no options and `empty` passes empty strings; both must end up alike, with an
  // empty value and the default placeholder.
  u64 blank = NewState("InputState", {None(), None()});
  u64 empty = NewState("InputState", {Some(Str("")), Some(Str(""))});
  u64 given = NewState("InputState", {Some(Str("Your name")), Some(Str("Ada"))});
  shell::TextStateEntity* texts[3] = {TextOf(blank), TextOf(empty), TextOf(given)};
  for (shell::TextStateEntity* t : texts) {
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->app, app);
    EXPECT_EQ(t->input.mode, InputSingleLine);
    // Setting the initial value must not count as an edit, or the first undo would wipe `Ada`.
    EXPECT_EQ(t->input.undo.undoStack.len, 0);
    EXPECT_TRUE(t->callbacks.len == 0);
  }
  // The expected placeholder is read from a default-built InputState, so the test does not fix its
  // text.
  InputState defaults;
  // Stops before the third state, which was given its own value and placeholder.
  for (int i = 0; i < 2; i++) {
    EXPECT_EQ(Text(InputValue(&texts[i]->input)), "");
    EXPECT_EQ(Text(texts[i]->input.placeholder), Text(defaults.placeholder));
  }
  EXPECT_EQ(Text(InputValue(&texts[2]->input)), "Ada");
  EXPECT_EQ(Text(texts[2]->input.placeholder), "Your name");
}

TEST_F(RetainedForms, StatesTakeConsecutiveDecreasingFocusHandles) {
  shell::TextStateEntity* first = TextOf(NewState("InputState", {None(), None()}));
  shell::TextStateEntity* second = TextOf(NewState("InputState", {None(), None()}));
  auto* otp = Object<EntityState<OtpState>>(NewState("OtpState", {Num(4)}), "OtpState");
  ASSERT_TRUE(first && second && otp && otp->Get());
  // Text and one-time code states draw from one descending sequence of negative ids: if the first
  // took -3, the second has -4 and the code -5. Creating another state that takes a focus handle
  // between these three would break the equalities.
  EXPECT_LT(first->input.focusId, 0);
  EXPECT_EQ(second->input.focusId, first->input.focusId - 1);
  EXPECT_EQ(otp->Get()->focusHandle, second->input.focusId - 1);
}

TEST_F(RetainedForms, OneTimeCodeAndSliderStatesHoldWhatTheyWereMadeWith) {
  auto* otp = Object<EntityState<OtpState>>(NewState("OtpState", {Num(6)}), "OtpState");
  ASSERT_NE(otp, nullptr);
  ASSERT_NE(otp->Get(), nullptr);
  EXPECT_EQ(otp->Get()->length, 6);
  // The state carries the id of the very entity that the record holds.
  EXPECT_EQ(otp->Get()->self, otp->entity.id);

  struct Case {
    ComponentArgument value;
    f32 expected;
    f32 thumb;
  };
  // The thumb is the value's place in the range from 0 to 100, so 25 gives 25 / 100 = 0.25 and 100
  // gives 1.
  const Case kCases[] = {{None(), 0, 0}, {Some(Num(100)), 100, 1}, {Some(Num(25)), 25, 0.25f}, {Some(Num(-0.0)), 0, 0}};
  for (const Case& c : kCases) {
    auto* slider = Object<SliderState>(NewState("SliderState", {c.value}), "SliderState");
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value, c.expected);
    // -0.0 equals 0 in the comparison above, so only the sign bit shows whether a negative zero
    // was stored.
    EXPECT_FALSE(std::signbit(slider->value));
    EXPECT_FLOAT_EQ(slider->thumbValue, c.thumb);
    EXPECT_EQ(slider->min, 0);
    EXPECT_EQ(slider->max, 100);
    EXPECT_EQ(slider->step, 1);
    // With the range bit clear the slider holds a single value.
    EXPECT_EQ(slider->flags & SliderRange, 0u);
  }

  auto* picker = Object<EntityState<ColorPickerState>>(NewState("ColorPickerState", {}), "ColorPickerState");
  ASSERT_TRUE(picker && picker->Get());
  EXPECT_EQ(picker->Get()->self, picker->entity.id);
  EXPECT_NE(picker->Get()->focus, 0);
}

TEST_F(RetainedForms, ReleasingAnEntityStateDropsItsKitEntity) {
  struct Case {
    const char* kind;
    std::vector<ComponentArgument> args;
  };
  const Case kCases[] = {{"OtpState", {Num(6)}},
                         {"CalendarState", {}},
                         {"ColorPickerState", {}},
                         {"DatePickerState", {}},
                         {"TimeFieldState", {}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.kind);
    // Counted anew for each kind, so one case's leftovers are not charged to the next.
    int before = LiveEntities(app);
    u64 handle = NewState(c.kind, c.args);
    ASSERT_NE(handle, 0u);
    auto* record = Object<EntityState<OtpState>>(handle, c.kind);  // only its entity id is read
    ASSERT_NE(record, nullptr);
    EntityId id = record->entity.id;
    ASSERT_NE(EntityGet(app, id), nullptr);
    // Only "more than before" is asked, since a kit state may create further entities of its own
    // besides the one in its record.
    EXPECT_GT(LiveEntities(app), before);
    ASSERT_TRUE(runtime.component_states.Remove(handle, c.kind));
    EXPECT_EQ(EntityGet(app, id), nullptr);
    // The exact count catches what the lookup by id cannot: an entity made along with the state
    // that outlives it.
    EXPECT_EQ(LiveEntities(app), before) << "the kit state's own entities go with it";
  }
}

// --- Records ---

TEST_F(RetainedForms, MethodsCheckTheirArguments) {
  // One state per kind serves all the rows: the calls are recorded on nodes, and nothing is
  // rendered here.
  u64 input = NewState("InputState", {None(), None()});
  u64 otp = NewState("OtpState", {Num(6)});
  u64 calendar = NewState("CalendarState", {});
  u64 picker = NewState("ColorPickerState", {});
  u64 date = NewState("DatePickerState", {});
  struct Case {
    const char* component;
    u64 handle;
    const char* kind;
    const char* method;
    std::vector<ComponentArgument> args;
    const char* failure;  // null: recorded
  };
  // The accepted rows mark the limits of the refused ones: an empty label is still a string, while
  // the number 1 is not taken as a boolean. 1e300 is positive and whole but far beyond any integer
  // type, so it fails like 0 and 2.5 do. The row with two strings checks the argument count, since
  // each of them alone would pass.
  const std::vector<Case> kCases = {
      {"Input", input, "InputState", "aria_label", {Str("")}, nullptr},
      {"Input", input, "InputState", "aria_label", {Num(1)}, "Input.aria_label expects one string"},
      {"Input", input, "InputState", "disabled", {Bool(true)}, nullptr},
      {"Input", input, "InputState", "disabled", {Str("yes")}, "Input.disabled expects one boolean"},
      {"NumberInput", input, "InputState", "placeholder", {}, "NumberInput.placeholder expects one string"},
      {"OtpInput", otp, "OtpState", "groups", {Num(3)}, nullptr},
      {"OtpInput", otp, "OtpState", "groups", {Num(0)}, "OtpInput.groups expects a positive integer"},
      {"OtpInput", otp, "OtpState", "groups", {Num(2.5)}, "OtpInput.groups expects a positive integer"},
      {"OtpInput", otp, "OtpState", "disabled", {}, "OtpInput.disabled expects one boolean"},
      {"Calendar",
       calendar,
       "CalendarState",
       "number_of_months",
       {Num(0)},
       "Calendar.number_of_months expects a positive integer"},
      {"Calendar",
       calendar,
       "CalendarState",
       "number_of_months",
       {Num(1e300)},
       "Calendar.number_of_months expects a positive integer"},
      {"Calendar", calendar, "CalendarState", "number_of_months", {Num(2)}, nullptr},
      {"ColorPicker", picker, "ColorPickerState", "label", {Bool(true)}, "ColorPicker.label expects one string"},
      {"ColorPicker",
       picker,
       "ColorPickerState",
       "accessibility_label",
       {Str("a"), Str("b")},
       "ColorPicker.accessibility_label expects one string"},
      {"DatePicker", date, "DatePickerState", "placeholder", {Num(0)}, "DatePicker.placeholder expects one string"},
      {"DatePicker", date, "DatePickerState", "disabled", {Num(1)}, "DatePicker.disabled expects one boolean"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.component) + "." + c.method);
    u32 node = Make(c.component, {StateArg(c.handle, c.kind)});
    // The constructor has to succeed first, so that a failure below can only come from the method.
    ASSERT_NE(node, shell::kSpecNoNode);
    std::string failure;
    // The result and the message are checked together: an accepted call returns true and leaves
    // the message empty.
    EXPECT_EQ(Call(node, c.method, c.args, &failure), c.failure == nullptr);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
  }
}

// --- Renders ---

TEST_F(RetainedForms, AFieldGivenAStateOfAnotherKindDrawsNothingAndTheRestOfTheViewDraws) {
  u64 slider = NewState("SliderState", {None()});
  root = Plain(shell::SpecDiv, "page");
  // Making the node over a slider's handle raises no error; the kind is compared when the node is
  // rendered.
  u32 input = Make("Input", {StateArg(slider, "SliderState")});
  Attach(root, input);
  // A sibling placed after the failing field shows that the failure stays with that one node and
  // the walk over the children goes on.
  u32 after = Plain(shell::SpecDiv);
  Id(after, "after");
  Attach(root, after);
  Open(400, 200);
  EXPECT_NE(gBindingLog.find("failed to materialize `Input`: retained state kind mismatch: expected `InputState`, "
                             "found `SliderState`"),
            std::string::npos)
      << gBindingLog;
  EXPECT_NE(test::FindId(Last(), "after"), nullptr);
  // A drawn Input would carry this id, built from the handle, so its absence shows that no part of
  // the field was left in the tree.
  EXPECT_EQ(test::FindId(Last(), ("vorn-component-input-" + std::to_string(slider)).c_str()), nullptr);
}

TEST_F(RetainedForms, AReleasedStateOrAForgedPayloadDrawsNothing) {
  u64 input = NewState("InputState", {None(), None()});
  u32 node = Make("Input", {StateArg(input, "InputState")});
  // The node was made while the handle was live, so the failure shows that the state is looked up
  // at render and not kept from construction.
  ASSERT_TRUE(runtime.component_states.Remove(input, "InputState"));
  EXPECT_NE(FailedWith(node).find("retained state handle has been released"), std::string::npos) << gBindingLog;
  // The node is named Slider but carries a FormOp as its payload, so the render must notice the
  // payload's type before reading it.
  u32 forged = Forge<retained_forms::FormOp>("Slider");
  EXPECT_NE(FailedWith(forged).find("retained form received an incompatible payload"), std::string::npos)
      << gBindingLog;
}

TEST_F(RetainedForms, FieldsRefuseOrdinaryChildren) {
  u64 slider = NewState("SliderState", {None()});
  u64 otp = NewState("OtpState", {Num(6)});
  u64 calendar = NewState("CalendarState", {});
  struct Case {
    const char* component;
    u64 handle;
    const char* kind;
    const char* message;
  };
  // The wording differs by component, some giving a full path and some the bare name, so each row
  // holds its own text.
  const Case kCases[] = {
      {"Slider", slider, "SliderState", "vorn_component::slider::Slider does not accept children"},
      {"OtpInput", otp, "OtpState", "OtpInput does not accept children"},
      {"Calendar", calendar, "CalendarState", "vorn_component::time::calendar::Calendar does not accept children"},
  };
  for (const Case& c : kCases) {
    u32 node = Make(c.component, {StateArg(c.handle, c.kind)});
    // The child is an ordinary div that would render by itself; what is refused is having a child,
    // whatever it is.
    Attach(node, Plain(shell::SpecDiv));
    EXPECT_NE(FailedWith(node).find(c.message), std::string::npos) << c.component << ": " << gBindingLog;
  }
}

TEST_F(RetainedForms, TheOneTimeCodesStyleLandsOnItsWrapperAndGroupsSplitTheCells) {
  u64 otp = NewState("OtpState", {Num(6)});
  root = Make("OtpInput", {StateArg(otp, "OtpState")});
  // The argument is the number of groups, not their size: 6 cells in 3 groups makes 2 cells each.
  ASSERT_TRUE(Call(root, "groups", {Num(3)}));
  Style(root, "bg", "#ff0000");
  Open(500, 200);
  El* wrapper = Last();
  ASSERT_NE(wrapper, nullptr);
  std::string id = "vorn-component-otp-input-" + std::to_string(otp);
  // The drawn tree has three levels under the wrapper: one element with the state's id, the groups
  // in it, and the cells in each group.
  El* cells = wrapper->firstChild;
  ASSERT_NE(cells, nullptr);
  EXPECT_EQ(Text(cells->id), id);
  EXPECT_EQ(cells->next, nullptr);
  EXPECT_EQ(wrapper->style.bg.color.r, 255);
  // The red must appear once: if the style also reached the inner element, the script's background
  // would be painted twice.
  EXPECT_NE(cells->style.bg.color.r, 255);
  int groups = 0, total = 0;
  // Counts groups and cells from the tree itself, so an uneven split such as 3, 2 and 1 fails even
  // though its total is 6.
  for (El* g = cells->firstChild; g; g = g->next) {
    int in_group = 0;
    for (El* c = g->firstChild; c; c = c->next) in_group++;
    EXPECT_EQ(in_group, 2);
    total += in_group;
    groups++;
  }
  EXPECT_EQ(groups, 3);
  EXPECT_EQ(total, 6);
}

TEST_F(RetainedForms, HugeCountsDrawAtMostWhatTheFieldCanShow) {
  u64 otp = NewState("OtpState", {Num(6)});
  u32 code = Make("OtpInput", {StateArg(otp, "OtpState")});
  // 1e15 is a valid positive integer, so the call is recorded; the limit is applied at render,
  // where 6 cells can fill at most 6 groups.
  ASSERT_TRUE(Call(code, "groups", {Num(1e15)}));
  El* wrapper = Materialize(code);
  ASSERT_TRUE(wrapper && wrapper->firstChild);
  int groups = 0;
  for (El* g = wrapper->firstChild->firstChild; g; g = g->next) groups++;
  EXPECT_EQ(groups, 6) << "one group per cell at most";

  u64 calendar = NewState("CalendarState", {});
  u32 months = Make("Calendar", {StateArg(calendar, "CalendarState")});
  ASSERT_TRUE(Call(months, "number_of_months", {Num(1e15)}));
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Materialize(months), &texts);
  // Every month grid has its own weekday header, so counting the text `Mo` counts the months
  // drawn.
  int weekday_rows = 0;
  for (const auto& t : texts) weekday_rows += t.first == "Mo";
  EXPECT_EQ(weekday_rows, 12) << "twelve months at most";
}

TEST_F(RetainedForms, TheLastDisabledCallWinsAndTheIdFollowsTheState) {
  u64 input = NewState("InputState", {None(), Some(Str("kept"))});
  // The id comes from the handle alone, so each new node made over this state gets the same one.
  std::string id = "vorn-component-input-" + std::to_string(input);
  struct Case {
    std::vector<bool> calls;
    f32 opacity;
  };
  // Opacity stands for the outcome: 0.5 when disabled, 1 when not. The two mixed rows tell "last
  // call wins" from "any true disables", which would also give 0.5 for true followed by false.
  const Case kCases[] = {{{}, 1}, {{true}, 0.5f}, {{true, false}, 1}, {{false, true}, 0.5f}};
  for (const Case& c : kCases) {
    // A new node for each row, so calls recorded for one row cannot affect the next; the state is
    // shared.
    u32 node = Make("Input", {StateArg(input, "InputState")});
    for (bool b : c.calls) Behave(node, "disabled", b);
    El* el = Materialize(node);
    El* frame = test::FindId(el, id.c_str());
    ASSERT_NE(frame, nullptr) << c.calls.size();
    EXPECT_EQ(frame->style.opacity, c.opacity) << c.calls.size();
  }
}

TEST_F(RetainedForms, NumberInputsPlaceholderBecomesTheStatesPrompt) {
  u64 input = NewState("InputState", {Some(Str("Old")), None()});
  u32 node = Make("NumberInput", {StateArg(input, "InputState")});
  ASSERT_TRUE(Call(node, "placeholder", {Str("Amount")}));
  // The render is what carries the recorded text into the state, replacing `Old`.
  ASSERT_NE(Materialize(node), nullptr);
  EXPECT_EQ(Text(TextOf(input)->input.placeholder), "Amount");
  // A second node over the same state without the call must neither clear the prompt nor bring
  // `Old` back.
  u32 plain = Make("NumberInput", {StateArg(input, "InputState")});
  ASSERT_NE(Materialize(plain), nullptr);
  EXPECT_EQ(Text(TextOf(input)->input.placeholder), "Amount") << "without the method the prompt stays";
}

TEST_F(RetainedForms, RecordedOptionsReachTheControls) {
  u64 input = NewState("InputState", {None(), None()});
  u64 picker = NewState("ColorPickerState", {});
  u64 date = NewState("DatePickerState", {});
  u64 slider = NewState("SliderState", {Some(Num(40))});

  u32 named = Make("Input", {StateArg(input, "InputState")});
  ASSERT_TRUE(Call(named, "aria_label", {Str("First")}));
  ASSERT_TRUE(Call(named, "aria_label", {Str("Full name")}));
  El* field = Materialize(named);
  EXPECT_NE(test::FindLabelled(field, "Full name"), nullptr) << "the later call wins";
  // Finding the new label is not enough; the earlier one must be gone and not kept beside it.
  EXPECT_EQ(test::FindLabelled(field, "First"), nullptr);

  u32 tinted = Make("ColorPicker", {StateArg(picker, "ColorPickerState")});
  ASSERT_TRUE(Call(tinted, "label", {Str("Tint")}));
  std::vector<std::pair<std::string, Bounds>> texts;
  // The label is looked for among the texts drawn, which shows that it reached the screen and not
  // just the record.
  test::CollectTexts(Materialize(tinted), &texts);
  bool labelled = false;
  for (const auto& t : texts) labelled = labelled || t.first == "Tint";
  EXPECT_TRUE(labelled);

  u32 prompted = Make("DatePicker", {StateArg(date, "DatePickerState")});
  ASSERT_TRUE(Call(prompted, "placeholder", {Str("Pick a day")}));
  // Emptied first, so the search below sees the date picker's texts alone.
  texts.clear();
  test::CollectTexts(Materialize(prompted), &texts);
  bool prompt = false;
  for (const auto& t : texts) prompt = prompt || t.first == "Pick a day";
  EXPECT_TRUE(prompt);

  // A vertical slider stands taller than wide once laid out; the default lies across.
  root = Plain(shell::SpecDiv);
  const char* kIds[2] = {"lying", "standing"};
  for (int i = 0; i < 2; i++) {
    u32 box = Plain(shell::SpecDiv);
    Id(box, kIds[i]);
    // Both boxes get the same fixed width, so the difference in shape comes from the `vertical`
    // call. Both sliders also share one state, so the value plays no part.
    Style(box, "w_64");
    u32 node = Make("Slider", {StateArg(slider, "SliderState")});
    if (i == 1) ASSERT_TRUE(Call(node, "vertical", {}));
    Attach(box, node);
    Attach(root, box);
  }
  // Bounds are needed here, so the page is opened in a window and laid out.
  Open(400, 400);
  El* lying = test::FindId(Last(), "lying");
  El* standing = test::FindId(Last(), "standing");
  ASSERT_TRUE(lying && lying->firstChild && standing && standing->firstChild);
  // The factor of two leaves room for changes to the control's size while still telling lying from
  // standing.
  EXPECT_GT(lying->firstChild->bounds.w, lying->firstChild->bounds.h * 2);
  EXPECT_GT(standing->firstChild->bounds.h, standing->firstChild->bounds.w * 2);
}

TEST_F(RetainedForms, EveryFieldDrawsOverItsState) {
  struct Case {
    const char* component;
    const char* kind;
    std::vector<ComponentArgument> args;
  };
  // Each component is paired with the state kind it accepts and that kind's smallest valid
  // arguments.
  const Case kCases[] = {
      {"Input", "InputState", {None(), None()}}, {"NumberInput", "InputState", {None(), Some(Str("3"))}},
      {"OtpInput", "OtpState", {Num(4)}},        {"Slider", "SliderState", {None()}},
      {"ColorPicker", "ColorPickerState", {}},   {"Calendar", "CalendarState", {}},
      {"DatePicker", "DatePickerState", {}},     {"TimeField", "TimeFieldState", {}}};
  for (const Case& c : kCases) {
    u64 handle = NewState(c.kind, c.args);
    u32 node = Make(c.component, {StateArg(handle, c.kind)});
    // Cleared for each component, so a failure is reported under the one that caused it.
    gBindingLog.clear();
    El* el = Materialize(node);
    EXPECT_NE(el, nullptr) << c.component;
    // The log is checked besides the pointer, so a failure recorded anywhere during the render
    // counts even when an element came back.
    EXPECT_EQ(gBindingLog.find("failed to materialize"), std::string::npos) << c.component << ": " << gBindingLog;
  }
}

}  // namespace
}  // namespace vorn::component_shell
