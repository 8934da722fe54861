// The radio group, tab bar and stepper through their descriptors: the id, index, variant and
// callback refusals a script meets, the typed-children refusals, the selected tab and the clicked
// tab and step reported to the last on_change, the Tabs alias drawing as TabBar, a Tab on its own
// drawn without the bar's strip, and the stepper's last vertical call deciding its axis.

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/typed_compound/index_parts.h"
#include "headless_frame.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/accessibility.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// Builds radio groups, tab bars and steppers as descriptor nodes, the way a script would, and
// draws them in a headless window. The helpers assemble a tree under root, Open or Redraw turns it
// into a frame, and the assertions read the element tree, the pixels, the binding log or the calls
// recorded by the seam. The log and the recorded calls accumulate, so a test that checks them
// twice clears them in between. A click draws a new frame, so elements are looked up again by id
// afterwards.
class IndexContainersTest : public BindingTest {
 protected:
  // Open and Pixels share these, so the rows Pixels copies match the size of the window that was
  // drawn.
  static constexpr int kW = 480, kH = 240;
  u32 Label(const char* id, const char* text) {
    u32 node = Plain(shell::SpecText, text);
    Id(node, id);
    return node;
  }
  // EXPECT and not ASSERT, because a fatal gtest assertion needs a void function. A refused label
  // is therefore reported and the node is still returned.
  u32 TabNode(const char* label) {
    u32 tab = Make("Tab", {});
    EXPECT_TRUE(Call(tab, "label", {Str(label)}));
    return tab;
  }
  // The exported name is a parameter so that the same tree can be built as TabBar or as Tabs.
  // Labels are attached in order, and the tests then find each tab under its position: "0", "1",
  // "2".
  u32 Bar(const char* exported, std::vector<const char*> labels) {
    u32 bar = Make(exported, {Str("bar")});
    Style(bar, "w_full");  // a bar sizes to its parent's width; the view's column would give it none
    for (const char* l : labels) Attach(bar, TabNode(l));
    return bar;
  }
  // The ids step0, step1 and so on sit on the labels inside the items, so the tests measure and
  // click the label and not the item around it.
  u32 StepperOf(int steps) {
    u32 stepper = Make("Stepper", {Str("steps")});
    for (int i = 0; i < steps; i++) {
      u32 item = Make("StepperItem", {});
      ids.push_back("step" + std::to_string(i));
      Attach(item, Label(ids.back().c_str(), ("Step " + std::to_string(i)).c_str()));
      Attach(stepper, item);
    }
    return stepper;
  }
  // A component that fails to render shows up here as a text of its own, "Failed to render X", so
  // comparing the full list catches both missing labels and failures.
  std::vector<std::string> Texts() {
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(Last(), &texts);
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.first);
    return out;
  }
  // Copies the frame row by row, kW * 4 bytes from the start of each, so nothing is assumed about
  // how one row follows another in memory. Two results compare equal only if every byte of the
  // frame does.
  std::vector<u8> Pixels() {
    HeadlessFrame f(window, kW, kH);
    std::vector<u8> px;
    for (int y = 0; y < kH; y++) px.insert(px.end(), f.At(0, y), f.At(0, y) + kW * 4);
    return px;
  }
  // Runs the app until it parks, so a callback has been recorded and the new frame drawn before
  // the test goes on. The assertion for a missing element leaves only this helper; the caller
  // continues and fails at its own checks.
  void Click(El* el) {
    ASSERT_NE(el, nullptr) << test::gBindingLog;
    TestSimulateClick(window, test::Centre(el->bounds), Modifiers{});
    TestRunUntilParked(app);
  }
  // The common disabled behaviour, as the shell records a disabled(true) call.
  void Disable(u32 node, const char* behaviour = "disabled") {
    // The op is given a pointer to the flag, so the flag is allocated in the spec's arena and
    // outlasts this call.
    shell::Bridged* flag = base::ArenaNew<shell::Bridged>(spec.arena);
    *flag = shell::Bridged::Bool(true);
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, shell::test::Op(shell::SpecOpCall, behaviour, flag, 1), &e));
  }
  // Each radio uses one string as both id and label, for example radio0, taken from ids so that
  // the pointer stays good after the helper returns.
  u32 Group(const char* exported, int radios) {
    u32 group = Make(exported, {Str("group")});
    for (int i = 0; i < radios; i++) {
      ids.push_back("radio" + std::to_string(i));
      u32 radio = Make("Radio", {Str(ids.back().c_str())});
      EXPECT_TRUE(Call(radio, "label", {Str(ids.back().c_str())}));
      Attach(group, radio);
    }
    return group;
  }
  // Walks depth first, parent before children, so the position in the list is the position of the
  // radio in its group. A null element adds nothing, and the size check in the caller then reports
  // it.
  static void Radios(El* el, std::vector<El*>* out) {
    if (!el) return;
    if (el->role == RoleRadioButton) out->push_back(el);
    for (El* c = el->firstChild; c; c = c->next) Radios(c, out);
  }
  // Which radios show checked.
  std::vector<bool> Checked() {
    std::vector<El*> radios;
    Radios(Last(), &radios);
    std::vector<bool> out;
    // Only the value 2 counts as checked; any other state reads as false.
    for (El* r : radios) out.push_back(r->ariaToggled == 2);
    return out;
  }
  // push_back on a deque leaves references to its existing elements valid. A vector would move the
  // strings when it grows, and a short string usually keeps its characters inside the object, so
  // earlier c_str() pointers would dangle.
  std::deque<std::string> ids;  // texts the nodes point at: they must not move
};

TEST_F(IndexContainersTest, BuildRefusalsNameTheExportAndTheMethod) {
  struct Case {
    const char* exported;
    const char* method;  // null: the constructor
    ComponentArgument argument;
    const char* failure;  // null: accepted
  };
  // The index rows mark the accepted range: -0.0 counts as zero, and 2^64, which is what the
  // largest u64 rounds to as a double, still passes while 2^65 is refused. An id fails only when
  // it is blank, so " a " is accepted. Tabs names itself in a constructor refusal, but its methods
  // report as TabBar.
  const Case cases[] = {
      {"RadioGroup", nullptr, Str(" \t"), "RadioGroup(id) expects a nonempty string id"},
      {"HorizontalRadioGroup", nullptr, Str(""), "HorizontalRadioGroup(id) expects a nonempty string id"},
      {"TabBar", nullptr, Str(" "), "TabBar(id) expects a nonempty string id"},
      {"Tabs", nullptr, Str(" "), "Tabs(id) expects a nonempty string id"},
      {"Stepper", nullptr, Str(""), "Stepper(id) expects a nonempty string id"},
      {"RadioGroup", nullptr, Str(" a "), nullptr},
      {"RadioGroup", "selected_index", Num(-1), "RadioGroup.selected_index(index) expects a nonnegative integer"},
      {"RadioGroup", "selected_index", Num(2.5), "RadioGroup.selected_index(index) expects a nonnegative integer"},
      {"RadioGroup", "selected_index", Num(NAN), "RadioGroup.selected_index(index) expects a nonnegative integer"},
      {"RadioGroup", "selected_index", Num(-0.0), nullptr},
      {"RadioGroup", "selected_index", Num(5e9), nullptr},
      {"RadioGroup", "selected_index", Num(18446744073709551616.0), nullptr},
      {"RadioGroup", "selected_index", Num(36893488147419103232.0),
       "RadioGroup.selected_index(index) expects a nonnegative integer"},
      {"Tabs", "selected_index", Num(-1), "TabBar.selected_index(index) expects a nonnegative integer"},
      {"Stepper", "selected_index", Num(0.5), "Stepper.selected_index(index) expects a nonnegative integer"},
      {"TabBar", "variant", Lit("folder"), "unsupported TabBar variant `folder`"},
      {"TabBar", "variant", Lit("Pill"), "unsupported TabBar variant `Pill`"},
      {"TabBar", "variant", Lit("underline"), nullptr},
      {"RadioGroup", "on_change", Str("f"), "RadioGroup.on_change(callback) expects a callback"},
      {"TabBar", "on_change", Num(1), "TabBar.on_change(callback) expects a callback"},
      {"Stepper", "on_change", Str("f"), "Stepper.on_change(callback) expects a callback"},
      {"Stepper", "on_change", None(), nullptr},
      {"TabBar", "on_change", Callback(3), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.exported) + "." + (c.method ? c.method : "(id)"));
    std::string failure;
    if (!c.method) {
      u32 node = Make(c.exported, {c.argument}, &failure);
      // The comparison checks both directions: a refused constructor must give no node, and an
      // accepted one must give a node and leave the failure text empty.
      EXPECT_EQ(node == shell::kSpecNoNode, c.failure != nullptr);
      EXPECT_EQ(failure, c.failure ? c.failure : "");
      continue;
    }
    // Each method case gets a new node with a valid id, so a call accepted in one case cannot
    // influence the next.
    u32 node = Make(c.exported, {Str("x")});
    ASSERT_NE(node, shell::kSpecNoNode);
    EXPECT_EQ(Call(node, c.method, {c.argument}, &failure), c.failure == nullptr);
    EXPECT_EQ(failure, c.failure ? c.failure : "");
  }
}

TEST_F(IndexContainersTest, ContainersRefuseChildrenOfAnotherKind) {
  Open(kW, kH);
  struct Case {
    const char* container;
    const char* child;  // null: an ordinary element
    const char* failure;
  };
  const Case cases[] = {
      {"RadioGroup", "Tab", "RadioGroup accepts only registered Radio children; received Tab"},
      {"TabBar", nullptr, "TabBar accepts only registered Tab children; received an ordinary element"},
      {"Tabs", "StepperItem", "TabBar accepts only registered Tab children; received StepperItem"},
      {"Stepper", "Tab", "Stepper accepts only registered StepperItem children; received Tab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.container);
    // The log keeps growing, so without this a refusal logged by an earlier case could satisfy the
    // search below. Tabs and TabBar report under the same name.
    test::gBindingLog.clear();
    root = Make(c.container, {Str("c")});
    // A valid part first: nothing is built before every child is checked.
    if (std::string(c.container) != "RadioGroup")
      Attach(root, std::string(c.container) == "Stepper" ? Make("StepperItem", {}) : TabNode("Fine"));
    Attach(root, c.child ? Make(c.child, {}) : Label("plain", "Plain"));
    Redraw();
    // Tabs fails under the name TabBar, both in the drawn text and in the log.
    std::string name = std::string(c.container) == "Tabs" ? "TabBar" : c.container;
    // One text and no other: the "Fine" tab put first in the two tab bar cases must be missing
    // too, which shows that a bad child stops the whole container and not just itself.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Failed to render " + name});
    EXPECT_NE(test::gBindingLog.find("`" + name + "`: " + c.failure + "\n"), std::string::npos) << test::gBindingLog;
  }
}

TEST_F(IndexContainersTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  // The parts Tab and StepperItem are tried as roots too, so they must check the record on their
  // own and cannot rely on a container having done so.
  for (const char* component : {"RadioGroup", "Tab", "TabBar", "StepperItem", "Stepper"}) {
    test::gBindingLog.clear();
    // SeamCall is a record none of these components uses. The mismatch has to be noticed before
    // the payload is cast, or its bytes would be read as the wrong struct.
    root = Forge<test::SeamCall>(component);
    Redraw();
    EXPECT_EQ(Texts(), std::vector<std::string>{std::string("Failed to render ") + component});
    EXPECT_NE(test::gBindingLog.find(std::string("`") + component + "`: " + component +
                                     " received an incompatible payload\n"),
              std::string::npos)
        << test::gBindingLog;
  }
}

TEST(IndexContainers, AStoredIndexCapsInDoubleBeforeTheKitTakesIt) {
  // Converting a double that does not fit the target integer is undefined in C++, so the cap has
  // to come before the cast. 2147483647 is the largest i32 and passes unchanged; 2^63 and 2^64
  // would also overflow a detour through i64.
  const std::pair<f64, i32> cases[] = {{0, 0},
                                       {7, 7},
                                       {2147483646, 2147483646},
                                       {2147483647, 2147483647},
                                       {5e9, 2147483647},
                                       {9223372036854775808.0, 2147483647},
                                       {18446744073709551616.0, 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(typed_compound::KitIndex(c.first), c.second) << c.first;
}

TEST_F(IndexContainersTest, TheRadioGroupChecksItsSelectedRadioAndReportsAClickedOne) {
  Open(kW, kH);
  // Each pair holds the selected_index calls and the expected checks. {2, 0} checks the first
  // radio because the last call wins; {1, 5e9} checks none, so an index past the end does not fall
  // back to the earlier 1.
  const std::pair<std::vector<f64>, std::vector<bool>> cases[] = {
      {{}, {false, false, false}},
      {{1}, {false, true, false}},
      {{2, 0}, {true, false, false}},
      {{1, 5e9}, {false, false, false}},
  };
  for (const auto& c : cases) {
    root = Group("RadioGroup", 3);
    for (f64 i : c.first) ASSERT_TRUE(Call(root, "selected_index", {Num(i)}));
    Redraw();
    EXPECT_EQ(Checked(), c.second) << c.first.size() << test::gBindingLog;
  }

  root = Group("RadioGroup", 3);
  ASSERT_TRUE(Call(root, "on_change", {Callback(60)}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(61)}));
  Redraw();
  std::vector<El*> radios;
  // The earlier elements belong to frames already replaced, so the radios are collected again from
  // the frame just drawn.
  Radios(Last(), &radios);
  ASSERT_EQ(radios.size(), 3u);
  Click(radios[2]);
  ASSERT_EQ(seam.calls.size(), 1u) << test::gBindingLog;
  EXPECT_EQ(seam.calls[0].callback, 61u) << "only the last on_change runs";
  // The callback gets the zero-based index as a number: the third radio reports 2.
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{2});
}

TEST_F(IndexContainersTest, HorizontalRadioGroupLaysItsRadiosOutInARow) {
  Open(kW, kH);
  for (const char* exported : {"RadioGroup", "HorizontalRadioGroup"}) {
    root = Group(exported, 2);
    Redraw();
    std::vector<El*> radios;
    Radios(Last(), &radios);
    ASSERT_EQ(radios.size(), 2u) << exported << test::gBindingLog;
    bool row = std::string(exported) == "HorizontalRadioGroup";
    // The second radio must begin where the first ends, with half a pixel allowed for rounding: a
    // first radio from x 10 with width 80 needs the second past 89.5. The column case applies the
    // same test to y and height.
    if (row) EXPECT_GT(radios[1]->bounds.x, radios[0]->bounds.x + radios[0]->bounds.w - 0.5f);
    else EXPECT_GT(radios[1]->bounds.y, radios[0]->bounds.y + radios[0]->bounds.h - 0.5f);
  }
}

TEST_F(IndexContainersTest, TheSelectedTabIsDrawnAndAClickReportsItsIndexToTheLastCallback) {
  // The selected tab is drawn in a colour of its own; the others share one.
  auto colours = [&](std::vector<f64> indices) {
    root = Bar("TabBar", {"One", "Two", "Three"});
    for (f64 i : indices) EXPECT_TRUE(Call(root, "selected_index", {Num(i)}));
    // The first call has no window yet, so it opens one with root already set; later calls redraw
    // the new root in the same window.
    if (!window) Open(kW, kH);
    else Redraw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"One", "Two", "Three"})) << test::gBindingLog;
    std::vector<u32> out;
    for (const char* id : {"0", "1", "2"}) {
      El* tab = test::FindId(Last(), id);
      EXPECT_NE(tab, nullptr) << id;
      // Packs the colour as red, green, blue, so (255, 0, 16) becomes 0xFF0010; alpha is left out.
      // A missing tab adds 0, which keeps three entries for the indexing below.
      out.push_back(tab ? u32(tab->style.fg.r) << 16 | u32(tab->style.fg.g) << 8 | tab->style.fg.b : 0);
    }
    return out;
  };
  std::vector<u32> none = colours({});
  EXPECT_EQ(none[0], none[1]);
  EXPECT_EQ(none[1], none[2]);
  // Index 0 is set first and then replaced by 1. That the first tab has the same colour as with no
  // selection shows the earlier call left nothing behind.
  std::vector<u32> second = colours({0, 1});
  EXPECT_NE(second[1], second[0]) << "the last selected_index wins";
  EXPECT_EQ(second[0], second[2]);
  EXPECT_EQ(second[0], none[0]);
  EXPECT_EQ(colours({5e9}), none) << "an index past every tab selects none";

  root = Bar("TabBar", {"One", "Two", "Three"});
  ASSERT_TRUE(Call(root, "on_change", {Callback(40)}));
  ASSERT_TRUE(Call(root, "on_change", {Callback(41)}));
  Redraw();
  Click(test::FindId(Last(), "2"));
  ASSERT_EQ(seam.calls.size(), 1u) << test::gBindingLog;
  EXPECT_EQ(seam.calls[0].callback, 41u) << "only the last on_change runs";
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{2});

  // The seam still records the call when it is told to fail, so the index can be checked together
  // with the failure logged under TabBar.on_change.
  seam.calls.clear();
  seam.fail = "nope";
  Click(test::FindId(Last(), "0"));
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{0});
  EXPECT_NE(test::gBindingLog.find("TabBar.on_change callback failed: nope\n"), std::string::npos) << test::gBindingLog;
}

TEST_F(IndexContainersTest, ATabsSelectedAndDisabledBehavioursTravelIntoTheBar) {
  root = Make("TabBar", {Str("bar")});
  Style(root, "w_full");
  u32 tabs[3] = {TabNode("One"), TabNode("Two"), TabNode("Three")};
  // The helper records any behaviour that takes true, here selected. The bar gets no
  // selected_index, so a different colour on the second tab can only come from the tab's own
  // behaviour.
  Disable(tabs[1], "selected");
  Disable(tabs[2]);
  for (u32 t : tabs) Attach(root, t);
  ASSERT_TRUE(Call(root, "on_change", {Callback(70)}));
  Open(kW, kH);
  El* one = test::FindId(Last(), "0");
  El* two = test::FindId(Last(), "1");
  El* three = test::FindId(Last(), "2");
  for (El* e : {one, two, three}) ASSERT_NE(e, nullptr) << test::gBindingLog;
  EXPECT_NE(two->style.fg.r * 65536 + two->style.fg.g * 256 + two->style.fg.b,
            one->style.fg.r * 65536 + one->style.fg.g * 256 + one->style.fg.b)
      << "the tab's own selected behaviour shows without a selected_index";
  // The disabled tab is clicked first and must leave the list empty. The click on the first tab
  // then shows that the callback was connected all along.
  Click(three);
  EXPECT_TRUE(seam.calls.empty()) << "a disabled tab reports nothing";
  Click(test::FindId(Last(), "0"));  // the click drew a new frame
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{0});
}

TEST_F(IndexContainersTest, ADisabledRadioGroupReportsNothing) {
  root = Group("RadioGroup", 2);
  ASSERT_TRUE(Call(root, "on_change", {Callback(80)}));
  // The group is disabled, not its radios. Both radios must still be drawn, so that the click
  // lands on a real radio.
  Disable(root);
  Open(kW, kH);
  std::vector<El*> radios;
  Radios(Last(), &radios);
  ASSERT_EQ(radios.size(), 2u) << test::gBindingLog;
  Click(radios[1]);
  EXPECT_TRUE(seam.calls.empty());
}

TEST_F(IndexContainersTest, TabsDrawsAsTabBar) {
  auto frame = [&](const char* exported) {
    root = Bar(exported, {"Alpha", "Beta"});
    EXPECT_TRUE(Call(root, "variant", {Lit("pill")}));
    EXPECT_TRUE(Call(root, "selected_index", {Num(1)}));
    if (!window) Open(kW, kH);
    else Redraw();
    // Without this check, two frames showing the same failure text would also compare equal.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Alpha", "Beta"})) << test::gBindingLog;
    return Pixels();
  };
  std::vector<u8> bar = frame("TabBar");
  // The id, labels, variant and selected tab are the same in both frames, so the exported name is
  // the only difference and every byte has to match.
  EXPECT_EQ(frame("Tabs"), bar);
}

TEST_F(IndexContainersTest, ATabAloneIsItsOwnElementWithoutTheStrip) {
  root = TabNode("Lonely");
  Style(root, "bg", "#ff0000");
  Open(kW, kH);
  ASSERT_EQ(Texts(), std::vector<std::string>{"Lonely"}) << test::gBindingLog;
  EXPECT_EQ(test::FindId(Last(), "standalone-tab"), nullptr) << "the bar around the tab is not drawn";
  // The tab's own style reaches what it draws: a red pixel inside it.
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  HeadlessFrame f(window, kW, kH);
  Bounds b = Last()->bounds;
  // Samples two pixels in from the left edge at half height, away from the centre where the label
  // may lie. Red is read from byte 2 and green from byte 1, and the loose limits of 200 and 60
  // leave room for blending.
  const u8* px = f.At(int(b.x + 2), int(b.y + b.h / 2));
  EXPECT_GT(px[2], 200) << "red";
  EXPECT_LT(px[1], 60);
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
}

TEST_F(IndexContainersTest, TheLastVerticalCallDecidesTheStepperAxis) {
  struct Case {
    std::vector<bool> calls;
    bool vertical;
  };
  // The pairs {true, false} and {false, true} hold the same values in opposite order, so a stepper
  // that turned vertical on any true call would fail the first. With no call the axis is
  // horizontal.
  const Case cases[] = {{{}, false}, {{true}, true}, {{true, false}, false}, {{false, true}, true}};
  Open(kW, kH);
  for (const Case& c : cases) {
    root = StepperOf(3);
    for (bool v : c.calls) ASSERT_TRUE(Call(root, "vertical", {Bool(v)}));
    Redraw();
    El* a = test::FindId(Last(), "step0");
    El* b = test::FindId(Last(), "step1");
    ASSERT_NE(a, nullptr) << test::gBindingLog;
    ASSERT_NE(b, nullptr);
    if (c.vertical) {
      EXPECT_GT(b->bounds.y, a->bounds.y + a->bounds.h - 0.5f) << c.calls.size();
    } else {
      EXPECT_GT(b->bounds.x, a->bounds.x + a->bounds.w - 0.5f) << c.calls.size();
      // A row also needs equal tops; the check on x alone would accept steps laid out diagonally.
      EXPECT_NEAR(b->bounds.y, a->bounds.y, 0.5f);
    }
  }
}

TEST_F(IndexContainersTest, AStepClickReportsItsIndexToTheLastCallback) {
  root = StepperOf(3);
  ASSERT_TRUE(Call(root, "on_change", {Callback(50)}));
  // The second callback is wrapped in Some, so an optional callback must be accepted and must
  // replace the plain one before it.
  ASSERT_TRUE(Call(root, "on_change", {Some(Callback(51))}));
  Open(kW, kH);
  Click(test::FindId(Last(), "step2"));
  ASSERT_EQ(seam.calls.size(), 1u) << test::gBindingLog;
  EXPECT_EQ(seam.calls[0].callback, 51u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{2});

  // A disabled stepper reports nothing.
  seam.calls.clear();
  // A new stepper with a callback of its own is needed, since the silence would prove nothing if
  // no callback were set.
  root = StepperOf(3);
  ASSERT_TRUE(Call(root, "on_change", {Callback(50)}));
  Disable(root);
  Redraw();
  Click(test::FindId(Last(), "step1"));
  EXPECT_TRUE(seam.calls.empty());
}

TEST_F(IndexContainersTest, TheSelectedStepCapsAtTheLargestKitIndex) {
  Open(kW, kH);
  auto frame = [&](f64 index) {
    root = StepperOf(3);
    // A negative index is this lambda's sign to leave selected_index uncalled, which gives the
    // default frame to compare with.
    if (index >= 0) EXPECT_TRUE(Call(root, "selected_index", {Num(index)}));
    Redraw();
    return Pixels();
  };
  std::vector<u8> first = frame(-1), last = frame(2), capped = frame(5e9);
  // Shows that the selected step changes the pixels at all; otherwise the equal frames below would
  // prove nothing.
  ASSERT_NE(first, last);
  EXPECT_EQ(frame(2147483647), capped);
  EXPECT_EQ(frame(18446744073709551616.0), capped) << "2^64 caps as well, without an undefined cast";
  // A capped index must not wrap round or fall back to the frame drawn without an index.
  EXPECT_NE(capped, first);
}

}  // namespace
}  // namespace vorn::component_shell
