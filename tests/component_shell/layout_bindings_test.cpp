// The layout family through its descriptors: the checks of Resizable, ResizablePanel and Textarea
// as a script records them, the TextareaState constructor, a group's cross size on either axis,
// its refusal of style and of children that are not panels, a panel's style on its own wrapper,
// a drag of the handle between two panels that later renders keep, and the textarea's ops, leaf
// rule and style.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/layout/resizable.h"
#include "component_shell/support/argument_checks.h"
#include "headless_frame.h"
#include "vorn/component/text_area.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/shell/text_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

class LayoutBindings : public BindingTest {
 protected:
  static constexpr int kW = 600, kH = 400;
  // A box of the size given by style calls, with an id.
  u32 Box(const char* id, const char* colour) {
    u32 node = Plain(shell::SpecDiv);
    Id(node, id);
    Style(node, "size_full");
    if (colour) Style(node, "bg", colour);
    return node;
  }
  u32 Panel(u32 child) {
    u32 panel = Make("ResizablePanel", {});
    if (child != shell::kSpecNoNode) Attach(panel, child);
    return panel;
  }
  shell::TextStateEntity* TextState(u64 handle) {
    base::Str reason;
    return static_cast<shell::TextStateEntity*>(runtime.component_states.Get(handle, "TextareaState", &reason, memory));
  }
};

// Each call as a script makes it: accepted (an empty message) or refused with the message the
// script call throws.
TEST_F(LayoutBindings, CallsAreCheckedAsTheScriptRecordsThem) {
  struct Row {
    const char* component;
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  const Row rows[] = {
      {"Resizable", nullptr, {Str(" \t ")}, "Resizable expects a non-empty id"},
      {"Resizable", nullptr, {Num(3)}, "Resizable expects a non-empty id"},
      {"Resizable", "axis", {Lit("diagonal")}, "unsupported axis"},
      {"Resizable", "axis", {Num(1)}, "Resizable.axis expects an axis"},
      {"Resizable", "axis", {Lit("vertical")}, ""},
      {"Resizable", "cross_size", {Num(0)}, "Resizable.cross_size expects a positive finite pixel value"},
      {"Resizable", "cross_size", {Num(1e39)}, "Resizable.cross_size expects a positive finite pixel value"},
      {"Resizable", "cross_size", {Str("240")}, "Resizable.cross_size expects pixels"},
      {"Resizable", "cross_size", {Num(3.4028234663852886e38)}, ""},
      {"ResizablePanel", "visible", {Num(1)}, "ResizablePanel.visible expects boolean"},
      {"ResizablePanel", "size", {Num(0)}, "ResizablePanel.size expects a positive finite pixel value"},
      {"ResizablePanel", "size", {Num(-20)}, "ResizablePanel.size expects a positive finite pixel value"},
      {"ResizablePanel", "size", {}, "ResizablePanel.size expects pixels"},
      {"ResizablePanel", "size_range", {Num(300), Num(200)}, "size_range minimum must not exceed maximum"},
      {"ResizablePanel", "size_range", {Num(200), Num(200)}, ""},
      {"ResizablePanel", "size_range", {Num(0), Num(200)}, "minimum expects a positive finite pixel value"},
      {"ResizablePanel", "size_range", {Num(100), Num(1e39)}, "maximum expects a positive finite pixel value"},
      {"ResizablePanel", "size_range", {Num(100)}, "ResizablePanel.size_range expects two numbers"},
      {"Textarea", nullptr, {Str("notes")}, "Textarea expects one TextareaState entity"},
      {"Textarea", "appearance", {Str("yes")}, "Textarea.appearance expects one boolean"},
      {"Textarea", "bordered", {Num(0)}, "Textarea.bordered expects one boolean"},
      {"Textarea", "readonly", {}, "Textarea.readonly expects one boolean"},
      {"Textarea", "aria_label", {Str("   ")}, "Textarea.aria_label expects non-empty text"},
      {"Textarea", "aria_label", {Str(" Notes ")}, ""},
  };
  for (const Row& r : rows) {
    std::string failure;
    bool ok = false;
    if (!r.method) {
      ok = Make(r.component, r.args, &failure) != shell::kSpecNoNode;
    } else {
      std::vector<ComponentArgument> made;
      if (std::string(r.component) == "Resizable") made = {Str("split")};
      if (std::string(r.component) == "Textarea") made = {StateArg(1, "TextareaState")};
      u32 node = Make(r.component, made);
      ASSERT_NE(node, shell::kSpecNoNode) << r.component;
      ok = Call(node, r.method, r.args, &failure);
    }
    EXPECT_EQ(ok, r.failure[0] == 0) << r.component << "." << (r.method ? r.method : "()");
    EXPECT_EQ(failure, r.failure) << r.component << "." << (r.method ? r.method : "()");
  }
}

TEST_F(LayoutBindings, TextareaStateTakesAnOptionalTextInMultiLineMode) {
  struct Row {
    std::vector<ComponentArgument> args;
    const char* failure;
    const char* text;
    int lines;
  };
  const Row rows[] = {
      {{None()}, "", "", 1},
      {{Some(Str(""))}, "", "", 1},
      {{Some(Str("first line\nsecond line"))}, "", "first line\nsecond line", 2},
      {{Some(Num(4))}, "TextareaState initial_value expects text", "", 0},
      {{Str("bare")}, "TextareaState expects an optional initial value", "", 0},
      {{}, "TextareaState expects an optional initial value", "", 0},
  };
  for (const Row& r : rows) {
    std::string failure;
    u64 handle = NewState("TextareaState", r.args, &failure);
    EXPECT_EQ(failure, r.failure) << r.text;
    if (r.failure[0] != 0) {
      EXPECT_EQ(handle, 0u);
      continue;
    }
    shell::TextStateEntity* entity = TextState(handle);
    ASSERT_NE(entity, nullptr);
    std::string text = shell::test::Text(InputValue(&entity->input));
    EXPECT_EQ(text, r.text);
    EXPECT_EQ(1 + (int)std::count(text.begin(), text.end(), '\n'), r.lines);
    EXPECT_EQ(entity->input.mode, InputMultiLine);
    EXPECT_EQ(entity->input.layoutMode.kind, LayoutModeFixedRows);
    // The initial text is no edit: there is nothing to undo.
    EXPECT_EQ(entity->input.undo.undoStack.len, 0);
  }
}

// The cross size is the width of a vertical (stacked) group and the height of a horizontal one.
TEST_F(LayoutBindings, CrossSizeIsTheExtentAcrossTheAxis) {
  Open(kW, kH);
  for (const char* axis : {"vertical", "horizontal"}) {
    u32 group = Make("Resizable", {Str(axis)});
    ASSERT_TRUE(Call(group, "axis", {Lit(axis)}));
    ASSERT_TRUE(Call(group, "cross_size", {Num(100)}));
    ASSERT_TRUE(Call(group, "cross_size", {Num(240)}));
    Attach(group, Panel(Box("top", "#ff0000")));
    Attach(group, Panel(Box("bottom", "#0000ff")));
    root = group;
    Redraw();
    ASSERT_NE(Last(), nullptr) << test::gBindingLog;
    const Bounds& b = Last()->bounds;
    if (std::string(axis) == "vertical") {
      EXPECT_EQ(b.w, 240) << axis;
      El* top = test::FindId(Last(), "top");
      El* bottom = test::FindId(Last(), "bottom");
      ASSERT_TRUE(top && bottom);
      EXPECT_LT(top->bounds.y, bottom->bounds.y);
    } else {
      EXPECT_EQ(b.h, 240) << axis;
      EXPECT_EQ(b.w, kW - 20) << axis;  // the page's padding on both sides
    }
  }
}

TEST_F(LayoutBindings, TheGroupRefusesStyleAndChildrenThatAreNotPanels) {
  Open(kW, kH);
  u32 styled = Make("Resizable", {Str("styled")});
  Attach(styled, Panel(Box("a", nullptr)));
  Style(styled, "bg", "#ff0000");
  root = styled;
  ExpectRedrawRefuses("Resizable", "Resizable does not implement Styled; style its parent or panels");

  u32 plain = Make("Resizable", {Str("plain")});
  Attach(plain, Panel(Box("a", nullptr)));
  Attach(plain, Box("stray", nullptr));
  root = plain;
  ExpectRedrawRefuses("Resizable", "Resizable accepts only ResizablePanel children; received an ordinary element");

  u32 buttons = Make("Resizable", {Str("buttons")});
  Attach(buttons, Make("Button", {Str("b")}));
  root = buttons;
  ExpectRedrawRefuses("Resizable", "Resizable accepts only ResizablePanel children; received Button");

  u32 empty = Make("Resizable", {Str("empty")});
  root = empty;
  test::gBindingLog.clear();
  Redraw();
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  EXPECT_NE(Last(), nullptr);

  root = Forge<Empty>("Resizable");
  ExpectRedrawRefuses("Resizable", "Resizable received an incompatible payload");
  root = Forge<layout::resizable::Id>("ResizablePanel");
  ExpectRedrawRefuses("ResizablePanel", "ResizablePanel received an incompatible payload");
}

// A panel's style lands on the wrapper the group sizes, so a background fills the whole panel
// even where its child does not reach.
TEST_F(LayoutBindings, APanelsStyleLandsOnItsWrapper) {
  Open(kW, kH);
  u32 group = Make("Resizable", {Str("styled-panels")});
  ASSERT_TRUE(Call(group, "cross_size", {Num(200)}));
  u32 left = Panel(shell::kSpecNoNode);
  Style(left, "bg", "#ff0000");
  u32 right = Panel(shell::kSpecNoNode);
  Style(right, "bg", "#0000ff");
  Attach(group, left);
  Attach(group, right);
  root = group;
  Redraw();
  EXPECT_EQ(test::gBindingLog.find("style"), std::string::npos) << test::gBindingLog;
  HeadlessFrame frame(window, kW, kH);
  const u8* l = frame.At(100, 100);
  const u8* r = frame.At(500, 100);
  EXPECT_EQ((int)l[2], 255);  // red
  EXPECT_EQ((int)l[0], 0);
  EXPECT_EQ((int)r[0], 255);  // blue
  EXPECT_EQ((int)r[2], 0);
}

// The script's sizes are the first ones only: a drag of the handle moves it, and the renders that
// follow keep the dragged sizes.
TEST_F(LayoutBindings, ADragOfTheHandleBetweenTwoPanelsPersists) {
  Open(kW, kH);
  auto build = [&] {
    spec.Reset();
    u32 group = Make("Resizable", {Str("split")});
    EXPECT_TRUE(Call(group, "cross_size", {Num(100)}));
    u32 first = Panel(Box("left", "#ff0000"));
    EXPECT_TRUE(Call(first, "size", {Num(200)}));
    EXPECT_TRUE(Call(first, "size_range", {Num(120), Num(400)}));
    Attach(group, first);
    Attach(group, Panel(Box("right", "#0000ff")));
    root = group;
  };
  build();
  Redraw();
  El* left = test::FindId(Last(), "left");
  ASSERT_NE(left, nullptr) << test::gBindingLog;
  EXPECT_EQ(left->bounds.w, 200);
  f32 edge = left->bounds.x + left->bounds.w;
  f32 y = left->bounds.y + 50;
  TestSimulateMouseDown(window, base::PointF{edge + 1, y}, MouseLeft, Modifiers{}, 1);
  for (f32 dx : {20.f, 60.f, 100.f})
    TestSimulateMouseMove(window, base::PointF{edge + 1 + dx, y}, true, MouseLeft, Modifiers{});
  TestSimulateMouseUp(window, base::PointF{edge + 101, y}, MouseLeft, Modifiers{}, 1);
  // The handle follows the pointer from where it was pressed, one point past the edge.
  TestRunUntilParked(app);
  for (int frame = 0; frame < 3; frame++) {
    build();
    Redraw();
    left = test::FindId(Last(), "left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->bounds.w, 301) << "frame " << frame;
  }
  // The range holds: a drag far past the maximum stops at 400.
  edge = left->bounds.x + left->bounds.w;
  TestSimulateMouseDown(window, base::PointF{edge + 1, y}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseMove(window, base::PointF{edge + 250, y}, true, MouseLeft, Modifiers{});
  TestSimulateMouseUp(window, base::PointF{edge + 250, y}, MouseLeft, Modifiers{}, 1);
  build();
  Redraw();
  left = test::FindId(Last(), "left");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->bounds.w, 400);
}

TEST_F(LayoutBindings, TheTextareaAppliesItsOpsInCallOrderAndRefusesChildren) {
  Open(kW, kH);
  u64 handle = NewState("TextareaState", {Some(Str("one\ntwo"))});
  ASSERT_NE(handle, 0u);
  u32 area = Make("Textarea", {StateArg(handle, "TextareaState")});
  ASSERT_TRUE(Call(area, "aria_label", {Str("First")}));
  ASSERT_TRUE(Call(area, "aria_label", {Str("Notes")}));
  ASSERT_TRUE(Call(area, "readonly", {Bool(true)}));
  root = area;
  Redraw();
  ASSERT_NE(Last(), nullptr) << test::gBindingLog;
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
  EXPECT_NE(test::FindLabelled(Last(), "Notes"), nullptr);
  EXPECT_EQ(test::FindLabelled(Last(), "First"), nullptr);
  std::string id = "vorn-component-textarea-" + std::to_string(handle);
  EXPECT_NE(test::FindId(Last(), id.c_str()), nullptr);
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  std::string all;
  for (const auto& t : texts) all += t.first + "|";
  EXPECT_NE(all.find("one"), std::string::npos) << all;
  EXPECT_NE(all.find("two"), std::string::npos) << all;

  u32 parent = Make("Textarea", {StateArg(handle, "TextareaState")});
  Attach(parent, Box("child", nullptr));
  root = parent;
  ExpectRedrawRefuses("Textarea", "Textarea does not accept children");

  root = Make("Textarea", {StateArg(handle + 100, "TextareaState")});
  ExpectRedrawRefuses("Textarea", "retained state handle has been released");
  root = Forge<Empty>("Textarea");
  ExpectRedrawRefuses("Textarea", "Textarea received an incompatible payload");
}

// The frame's elements outlive the render description the script's texts were recorded in: once
// the description's bytes are reused, the group's id and the textarea's label still read as the
// script gave them.
TEST_F(LayoutBindings, TextsOfTheFrameDoNotPointIntoTheRenderDescription) {
  Open(kW, kH);
  std::string group_id = "kept-split";
  std::string label = "Kept notes";
  u64 handle = NewState("TextareaState", {None()});
  ASSERT_NE(handle, 0u);
  u32 column = Plain(shell::SpecDiv);
  u32 group = Make("Resizable", {Str(group_id.c_str())});
  Attach(group, Panel(Box("left", nullptr)));
  Attach(group, Panel(Box("right", nullptr)));
  u32 area = Make("Textarea", {StateArg(handle, "TextareaState")});
  ASSERT_TRUE(Call(area, "aria_label", {Str(label.c_str())}));
  Attach(column, group);
  Attach(column, area);
  root = column;
  Redraw();
  ASSERT_NE(Last(), nullptr) << test::gBindingLog;
  ASSERT_NE(test::FindId(Last(), "kept-split"), nullptr) << test::gBindingLog;
  ASSERT_NE(test::FindLabelled(Last(), "Kept notes"), nullptr) << test::gBindingLog;

  // The description's memory taken for other texts, the frame not drawn again.
  std::fill(group_id.begin(), group_id.end(), 'x');
  std::fill(label.begin(), label.end(), 'x');
  EXPECT_NE(test::FindId(Last(), "kept-split"), nullptr);
  EXPECT_NE(test::FindLabelled(Last(), "Kept notes"), nullptr);
}

TEST_F(LayoutBindings, TheTextareasStyleReachesItsOuterElement) {
  Open(kW, kH);
  u64 handle = NewState("TextareaState", {None()});
  u32 area = Make("Textarea", {StateArg(handle, "TextareaState")});
  Style(area, "w_64");
  root = area;
  Redraw();
  ASSERT_NE(Last(), nullptr) << test::gBindingLog;
  EXPECT_EQ(Last()->bounds.w, 256) << test::gBindingLog;
  EXPECT_EQ(test::gBindingLog.find("did not consume its style"), std::string::npos) << test::gBindingLog;
}

}  // namespace
}  // namespace vorn::component_shell
