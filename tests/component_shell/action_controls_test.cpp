// The action controls through their descriptors: ids that must not be empty (blanks accepted),
// payloads of another record refused, button ops in call order (the later variant and size win,
// outline added to a variant), the shell's selected behaviour as the starting checked state that a
// checked call overrides, a click asking the script for the other state without the control
// changing until it is rendered so, the change binding's context text on a failing callback, and
// where each control puts its children.

#include "component_shell/controls/action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/separator/separator.h"
#include "headless_frame.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using controls::action::ButtonOp;
using controls::action::IdPayload;
using shell::ComponentArgument;
using test::BindingTest;

// The id and payload tests run over all four. The checked-state tests name Checkbox, Switch and
// Toggle themselves, because they call checked and on_change, which no test here calls on Button.
constexpr const char* kControls[] = {"Button", "Checkbox", "Switch", "Toggle"};

class ActionControlsTest : public BindingTest {
 protected:
  // The same pair sizes the window in Open and the pixel reads afterwards. A test that opened
  // another size would read rows that don't match its window.
  static constexpr int kW = 240, kH = 160;
  // The window's pixels after drawing node as the view's content.
  std::vector<u8> Frame(u32 node) {
    // The node stays the view's content after this returns. Tests rely on that: a Last() or a
    // click that follows Frame(node) acts on that node, and some calls are made for this effect
    // alone.
    root = node;
    Redraw();
    HeadlessFrame frame(window, kW, kH);
    std::vector<u8> px;
    // Rows are copied one at a time at four bytes a pixel, 240 * 4 = 960 bytes, so nothing is
    // assumed about how one row follows another in memory. Two results are equal only when all 160
    // rows match byte for byte.
    for (int y = 0; y < kH; y++) px.insert(px.end(), frame.At(0, y), frame.At(0, y) + kW * 4);
    return px;
  }
  // A shell behaviour (disabled, selected) recorded on the node with its flag.
  void Behaviour(u32 node, const char* name, bool on) {
    // The flag comes from the spec's arena and not from the stack, because the node is rendered
    // after this helper has returned.
    shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
    *flag = shell::Bridged::Bool(on);
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, name, flag, 1), &e));
  }
  // A control with the id and these method calls (each one optional argument).
  u32 Control(const char* component, const char* id,
              const std::vector<std::pair<const char*, ComponentArgument>>& calls) {
    // The id is the only constructor argument. The calls are then made in the order listed, which
    // is what the tests of "the later one wins" depend on.
    u32 node = Make(component, {Str(id)});
    for (const auto& [method, argument] : calls) {
      // An optional without items stands for a call with no argument at all: {"primary", none}
      // becomes primary(), while {"checked", Bool(true)} passes its one value.
      bool none = argument.kind == shell::ArgumentOptional && argument.item_count == 0;
      EXPECT_TRUE(
          Call(node, method, none ? std::vector<ComponentArgument>{} : std::vector<ComponentArgument>{argument}))
          << component << "." << method;
    }
    return node;
  }
  // A 40 x 10 box of a colour, an ordinary child.
  u32 Box(const char* colour) {
    // Style steps are four points each, so w_10 gives 40 and h_2_5 gives 10. The layout and pixel
    // checks below count on these sizes.
    u32 box = Plain(shell::SpecDiv);
    Style(box, "w_10");
    Style(box, "h_2_5");
    Style(box, "bg", colour);
    return box;
  }
};

TEST_F(ActionControlsTest, TheIdMustNotBeEmptyButBlanksAreAnId) {
  Open(kW, kH);
  for (const char* component : kControls) {
    std::string failure;
    // An empty id is refused when the node is made, not when it is drawn: no node comes back, and
    // the reason is in the failure text.
    EXPECT_EQ(Make(component, {Str("")}, &failure), shell::kSpecNoNode) << component;
    EXPECT_EQ(failure, std::string(component) + " id must not be empty");
    u32 blank = Make(component, {Str(" ")}, &failure);
    ASSERT_NE(blank, shell::kSpecNoNode) << component;
    const auto* payload = static_cast<const IdPayload*>(spec.nodes[(int)blank]->component.payload.payload);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(shell::test::Text(payload->id), " ") << "kept untrimmed";
    root = blank;
    Redraw();
    EXPECT_NE(test::FindId(Last(), " "), nullptr) << component << " draws under its id";
  }
}

TEST_F(ActionControlsTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component : kControls) {
    // Four ways to be wrong: the record of another component, a button op where the id belongs,
    // the right tag with a null record, and a null tag.
    for (u32 node : {Forge<separator::SeparatorPayload>(component), Forge<ButtonOp>(component),
                     Forge(component, &shell::PayloadTagOf<IdPayload>::tag, nullptr), Forge(component, nullptr)}) {
      // The log is shared by all the passes. Without clearing it, the refusal logged for one node
      // could satisfy the check for the next.
      test::gBindingLog.clear();
      root = node;
      Redraw();
      std::vector<std::pair<std::string, Bounds>> texts;
      test::CollectTexts(Last(), &texts);
      // A refused node draws a single line of text in its place, so exactly one text shows that
      // nothing of the real control was drawn beside it.
      ASSERT_EQ(texts.size(), 1u) << component;
      EXPECT_EQ(texts[0].first, std::string("Failed to render ") + component);
      ExpectRefusalLogged(component, std::string(component) + " received an incompatible payload");
    }
  }
}

TEST_F(ActionControlsTest, TheLaterVariantAndSizeWinAndOutlineAddsToAVariant) {
  Open(kW, kH);
  ComponentArgument none = None();
  // The calls are taken by value, so putting the label first changes only this copy. Every button
  // then has the same id and label, and two frames can differ only through the calls under test.
  auto button = [&](std::vector<std::pair<const char*, ComponentArgument>> calls) {
    calls.insert(calls.begin(), {"label", Str("Go")});
    return Frame(Control("Button", "b", calls));
  };
  std::vector<u8> plain = button({});
  std::vector<u8> primary = button({{"primary", none}});
  std::vector<u8> danger = button({{"danger", none}});
  std::vector<u8> outline = button({{"outline", none}});
  // These must hold first: if the variants looked alike, the equalities below would pass without
  // proving which call won.
  ASSERT_NE(plain, primary);
  ASSERT_NE(primary, danger);
  EXPECT_EQ(button({{"primary", none}, {"danger", none}}), danger);
  EXPECT_EQ(button({{"danger", none}, {"primary", none}}), primary);
  std::vector<u8> danger_outline = button({{"danger", none}, {"outline", none}});
  EXPECT_NE(danger_outline, danger);
  EXPECT_NE(danger_outline, outline) << "the outline keeps the danger variant";
  // The outline is not a variant that replaces another: before or after danger, it gives the same
  // frame.
  EXPECT_EQ(button({{"outline", none}, {"danger", none}}), danger_outline);
  EXPECT_EQ(button({{"size", Lit("large")}, {"size", Lit("xsmall")}}), button({{"size", Lit("xsmall")}}));
  EXPECT_NE(button({{"size", Lit("xsmall")}}), plain);
  // Medium is the size a button has without a size call, so xsmall followed by medium has to bring
  // back the plain frame.
  EXPECT_EQ(button({{"size", Lit("xsmall")}, {"size", Lit("medium")}}), plain);
}

TEST_F(ActionControlsTest, AButtonShowsItsLabelAndChildrenAndCarriesItsClick) {
  root = Control("Button", "go", {{"label", Str("Go")}});
  Attach(root, Box("#ff0000"));
  Handler(root, "on_click", 41);
  Open(kW, kH);
  El* button = test::FindId(Last(), "go");
  ASSERT_NE(button, nullptr);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(button, &texts);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, "Go");
  int red = 0;
  HeadlessFrame frame(window, kW, kH);
  for (int y = (int)button->bounds.y; y < (int)(button->bounds.y + button->bounds.h); y++)
    for (int x = (int)button->bounds.x; x < (int)(button->bounds.x + button->bounds.w); x++) {
      // Pixels are stored blue, green, red, so p[2] is the red byte. The box covers 40 x 10 = 400
      // pixels, and finding more than 100 strongly red ones inside the button's bounds is enough
      // to show it there.
      const u8* p = frame.At(x, y);
      red += p[2] > 200 && p[1] < 60 && p[0] < 60;
    }
  EXPECT_GT(red, 100) << "the child is drawn inside the button";
  TestSimulateClick(window, test::Centre(button->bounds), Modifiers{});
  // The click's work has to run to its end before the recorded calls are read.
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 1u) << "the shell's on_click";
  EXPECT_EQ(seam.calls[0].callback, 41u);
}

TEST_F(ActionControlsTest, TheShellsSelectedStartsCheckedAndALaterCheckedCallWins) {
  Open(kW, kH);
  for (const char* component : {"Checkbox", "Switch", "Toggle"}) {
    std::vector<u8> unchecked = Frame(Control(component, "c", {{"label", Str("Tea")}}));
    std::vector<u8> checked = Frame(Control(component, "c", {{"label", Str("Tea")}, {"checked", Bool(true)}}));
    ASSERT_NE(unchecked, checked) << component;
    u32 selected = Control(component, "c", {{"label", Str("Tea")}});
    Behaviour(selected, "selected", true);
    EXPECT_EQ(Frame(selected), checked) << component;
    u32 overridden = Control(component, "c", {{"label", Str("Tea")}, {"checked", Bool(false)}});
    // The behaviour is recorded after checked(false) and still loses. An explicit checked call
    // wins because of what it is, not because it came later.
    Behaviour(overridden, "selected", true);
    EXPECT_EQ(Frame(overridden), unchecked) << component;
    EXPECT_EQ(
        Frame(Control(component, "c", {{"label", Str("Tea")}, {"checked", Bool(false)}, {"checked", Bool(true)}})),
        checked)
        << component;
  }
}

TEST_F(ActionControlsTest, AClickAsksForTheOtherStateAndTheControlWaitsForTheScript) {
  for (const char* component : {"Checkbox", "Switch", "Toggle"}) {
    SCOPED_TRACE(component);
    // The seam keeps its calls from one component to the next, and the checks below expect exactly
    // one.
    seam.calls.clear();
    // Both nodes share the id "c", so the callback numbers 31 and 32 are what tells which of them
    // was clicked.
    u32 checked =
        Control(component, "c", {{"label", Str("Tea")}, {"checked", Bool(true)}, {"on_change", Callback(31)}});
    u32 unchecked =
        Control(component, "c", {{"label", Str("Tea")}, {"checked", Bool(false)}, {"on_change", Callback(32)}});
    // The window is opened in the first pass only; later components are drawn in the same one.
    if (!window) Open(kW, kH);
    std::vector<u8> checked_frame = Frame(checked);
    std::vector<u8> unchecked_frame = Frame(unchecked);
    ASSERT_NE(checked_frame, unchecked_frame);

    // Drawing the unchecked node left it as the view's content, so the checked one is put back
    // before the click. The comparison also shows that no state carries over between two controls
    // with the same id.
    EXPECT_EQ(Frame(checked), checked_frame);
    El* control = test::FindId(Last(), "c");
    ASSERT_NE(control, nullptr);
    TestSimulateClick(window, test::Centre(control->bounds), Modifiers{});
    TestRunUntilParked(app);
    ASSERT_EQ(seam.calls.size(), 1u);
    EXPECT_EQ(seam.calls[0].callback, 31u);
    // The callback gets the state being asked for, not the present one: a checked control sends
    // "false".
    EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"false"});
    // Drawn again with the same node, which still says checked(true). A control that flipped
    // itself on the click would differ here.
    Redraw();
    HeadlessFrame after(window, kW, kH);
    std::vector<u8> px;
    for (int y = 0; y < kH; y++) px.insert(px.end(), after.At(0, y), after.At(0, y) + kW * 4);
    EXPECT_EQ(px, checked_frame) << "still checked until the script renders it unchecked";

    seam.calls.clear();
    // The frame itself is not needed; the call makes the unchecked node the one that Last() and
    // the click find.
    Frame(unchecked);
    control = test::FindId(Last(), "c");
    ASSERT_NE(control, nullptr);
    TestSimulateClick(window, test::Centre(control->bounds), Modifiers{});
    TestRunUntilParked(app);
    ASSERT_EQ(seam.calls.size(), 1u);
    EXPECT_EQ(seam.calls[0].callback, 32u);
    EXPECT_EQ(seam.calls[0].values, std::vector<std::string>{"true"});
  }
}

TEST_F(ActionControlsTest, AFailingChangeCallbackIsLoggedUnderItsContext) {
  // The seam answers each callback with this error, so the text has to turn up at the end of the
  // log line.
  seam.fail = "no tea";
  for (const char* component : {"Checkbox", "Switch", "Toggle"}) {
    test::gBindingLog.clear();
    root = Control(component, "c", {{"label", Str("Tea")}, {"on_change", Callback(9)}});
    if (!window) Open(kW, kH);
    // From the second component on, the window still shows the previous control until this redraw,
    // and Last() would find that one.
    Redraw();
    El* control = test::FindId(Last(), "c");
    ASSERT_NE(control, nullptr) << component;
    TestSimulateClick(window, test::Centre(control->bounds), Modifiers{});
    TestRunUntilParked(app);
    // The context is the component and the method, followed by the error, for example
    // "Switch.on_change: no tea". The closing newline makes sure that nothing follows the error.
    std::string line = std::string(component) + ".on_change: no tea\n";
    EXPECT_NE(test::gBindingLog.find(line), std::string::npos) << test::gBindingLog;
  }
}

TEST_F(ActionControlsTest, ThreeCheckboxChildrenStackFourPointsApartAndOneIsTheLabel) {
  root = Control("Checkbox", "c", {{"label", Str("Tea")}});
  const char* colours[] = {"#ff0000", "#00ff00", "#0000ff"};
  u32 boxes[3];
  for (int i = 0; i < 3; i++) {
    boxes[i] = Box(colours[i]);
    Id(boxes[i], i == 0 ? "k0" : i == 1 ? "k1" : "k2");
    Attach(root, boxes[i]);
  }
  Open(kW, kH);
  El* k[3] = {test::FindId(Last(), "k0"), test::FindId(Last(), "k1"), test::FindId(Last(), "k2")};
  for (El* e : k) ASSERT_NE(e, nullptr) << "every child is drawn";
  for (int i = 0; i < 2; i++) {
    // Each box is 10 high, so the tops are 10 + 4 = 14 points apart.
    EXPECT_EQ(k[i + 1]->bounds.y, k[i]->bounds.y + k[i]->bounds.h + 4) << i;
    EXPECT_EQ(k[i + 1]->bounds.x, k[i]->bounds.x);
  }

  root = Control("Checkbox", "c", {{"label", Str("Tea")}});
  u32 only = Box("#ff0000");
  Id(only, "only");
  Attach(root, only);
  Redraw();
  El* one = test::FindId(Last(), "only");
  ASSERT_NE(one, nullptr);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  // The box has no text of its own, so the one text is the label: a single child joins it and
  // doesn't replace it.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_GT(one->bounds.y, texts[0].second.y) << "under the label";
}

TEST_F(ActionControlsTest, SwitchChildrenFollowItInTheStyledWrapperAndToggleChildrenAreInside) {
  root = Control("Switch", "s", {{"label", Str("Wifi")}});
  u32 after = Box("#ff0000");
  Id(after, "after");
  Attach(root, after);
  Style(root, "p_4");
  Open(kW, kH);
  // The outermost element is the wrapper that holds both the switch and its children, not the
  // switch itself.
  El* wrapper = Last();
  ASSERT_NE(wrapper, nullptr);
  El* control = test::FindId(wrapper, "s");
  El* child = test::FindId(wrapper, "after");
  ASSERT_NE(control, nullptr);
  ASSERT_NE(child, nullptr);
  // p_4 is 4 * 4 = 16 points. Had the style gone to the switch, its own left edge would not have
  // moved.
  EXPECT_EQ(control->bounds.x - wrapper->bounds.x, 16) << "the style pads the wrapper";
  EXPECT_GE(child->bounds.y, control->bounds.y + control->bounds.h) << "after the switch";

  root = Control("Toggle", "t", {{"label", Str("Bold")}});
  u32 inside = Box("#00ff00");
  Id(inside, "inside");
  Attach(root, inside);
  Redraw();
  El* toggle = test::FindId(Last(), "t");
  ASSERT_NE(toggle, nullptr);
  // The search starts at the toggle and not at the root, so a child placed beside it would not be
  // found.
  EXPECT_NE(test::FindId(toggle, "inside"), nullptr) << "the child is the toggle's content";
}

TEST_F(ActionControlsTest, OnlyToggleHasAnOutline) {
  Open(kW, kH);
  ComponentArgument none = None();
  std::vector<u8> plain = Frame(Control("Toggle", "t", {{"label", Str("Bold")}}));
  EXPECT_NE(Frame(Control("Toggle", "t", {{"label", Str("Bold")}, {"outline", none}})), plain);
  for (const char* component : {"Checkbox", "Switch"}) {
    // There is no outline call to draw for these two, so the registry's method table is asked
    // instead.
    u32 id = 0;
    runtime.registry->Find(base::Str(component), &id);
    EXPECT_EQ(runtime.registry->Method(id, base::Str("outline")), nullptr) << component;
  }
}

}  // namespace
}  // namespace vorn::component_shell
