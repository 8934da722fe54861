// The display family's containers through their descriptors: payloads of another record refused,
// Toolbar's id that must not be empty, the status bar's edges filled in call order around its
// centre, a failing edge element failing the bar before later edge elements are built, the group
// box's last variant and title, the title bar's style on its root with the children in its content
// row, its close button running on_close_window instead of closing the window, and the toolbar's
// children in source order.

#include "component_shell/display/containers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/separator/separator.h"
#include "headless_frame.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// Tests build spec nodes with Make, Call and Attach, hand the top one to root, and draw it with
// Open or Redraw. They then read the frame through Last() and the failures through
// test::gBindingLog.
class ContainerBarsTest : public BindingTest {
 protected:
  static constexpr int kW = 400, kH = 200;
  // A text node with an id, an ordinary element.
  u32 Label(const char* id, const char* text) {
    // The node belongs to no tree yet. It shows up in a frame once it is attached to a parent or
    // passed to a method as an Element.
    u32 node = Plain(shell::SpecText, text);
    Id(node, id);
    return node;
  }
  // Reads the last drawn frame, so call it after Open or Redraw. The bounds are dropped and the
  // order stays as collected, which lets tests compare whole vectors and catch extra text too.
  std::vector<std::string> Texts() {
    std::vector<std::pair<std::string, Bounds>> texts;
    test::CollectTexts(Last(), &texts);
    std::vector<std::string> out;
    for (const auto& t : texts) out.push_back(t.first);
    return out;
  }
};

TEST_F(ContainerBarsTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component : {"GroupBox", "StatusBar", "TitleBar", "Toolbar"}) {
    // Three forgeries per component: another component's payload type, a method's op record in
    // place of a constructor payload, and no payload at all. The op record must be refused even by
    // StatusBar, whose own op type it is.
    for (u32 node : {Forge<separator::SeparatorPayload>(component), Forge<display::StatusBarOp>(component),
                     Forge(component, nullptr)}) {
      // Without this, the refusal logged for the previous forgery could satisfy the check for this
      // one.
      test::gBindingLog.clear();
      root = node;
      Redraw();
      EXPECT_EQ(Texts(), std::vector<std::string>{std::string("Failed to render ") + component});
      ExpectRefusalLogged(component, std::string(component) + " received an incompatible payload");
    }
  }
  // Toolbar keeps its id in its record: its tag without one is refused too.
  test::gBindingLog.clear();
  // The tag is the right one here, so a check of the tag alone would let this node through to a
  // null record.
  root = Forge("Toolbar", &shell::PayloadTagOf<display::ToolbarPayload>::tag, nullptr);
  Redraw();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Failed to render Toolbar"});
}

TEST_F(ContainerBarsTest, TheToolbarIdMustNotBeEmptyButBlanksAreAnId) {
  std::string failure;
  // The refusal comes from the constructor call itself: no node is made and the reason lands in
  // failure, before anything is drawn.
  EXPECT_EQ(Make("Toolbar", {Str("")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "Toolbar id must not be empty");
  root = Make("Toolbar", {Str(" ")});
  ASSERT_NE(root, shell::kSpecNoNode);
  Open(kW, kH);
  EXPECT_NE(test::FindId(Last(), " "), nullptr) << "the toolbar is drawn under its untrimmed id";
}

TEST_F(ContainerBarsTest, TheEdgesFillInCallOrderAroundTheCentre) {
  root = Make("StatusBar", {});
  ASSERT_TRUE(Call(root, "left_content", {Element(Label("a", "A"))}));
  ASSERT_TRUE(Call(root, "right_content", {Element(Label("b", "B"))}));
  // Wrapping the element in Some must work like passing it bare. This second left call comes after
  // the right one, so the expected order across the bar is A, C, M, B.
  ASSERT_TRUE(Call(root, "left_content", {Some(Element(Label("c", "C")))}));
  Attach(root, Label("m", "M"));
  // The bar has to span the 400 px window for the position checks below: A starts before 100 and B
  // after 200.
  Style(root, "w_full");
  Open(kW, kH);
  El* a = test::FindId(Last(), "a");
  El* b = test::FindId(Last(), "b");
  El* c = test::FindId(Last(), "c");
  El* m = test::FindId(Last(), "m");
  for (El* e : {a, b, c, m}) ASSERT_NE(e, nullptr) << test::gBindingLog;
  // The half pixel lets C start exactly where A ends: with both at 20, 20 < 20.5 holds.
  EXPECT_LT(a->bounds.x + a->bounds.w, c->bounds.x + 0.5f) << "C after A on the left";
  EXPECT_LT(c->bounds.x + c->bounds.w, m->bounds.x) << "the centre after the left edge";
  EXPECT_LT(m->bounds.x + m->bounds.w, b->bounds.x) << "B on the right";
  EXPECT_LT(a->bounds.x, kW / 4);
  EXPECT_GT(b->bounds.x, kW / 2);
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;
}

TEST_F(ContainerBarsTest, AFailingEdgeElementFailsTheBarBeforeLaterOnesAreBuilt) {
  root = Make("StatusBar", {});
  ASSERT_TRUE(Call(root, "left_content", {Element(Label("a", "A"))}));
  // Call accepts the forged element because the payload is checked when the bar is drawn. The
  // Skeleton below is forged the same way, so it would log its own failure if it were ever built.
  ASSERT_TRUE(Call(root, "left_content", {Element(Forge<display::GroupBoxOp>("Separator"))}));
  ASSERT_TRUE(Call(root, "right_content", {Element(Forge<display::GroupBoxOp>("Skeleton"))}));
  Attach(root, Label("m", "M"));
  Open(kW, kH);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Failed to render StatusBar"}) << "the bar renders nothing";
  EXPECT_NE(
      test::gBindingLog.find("shell: failed to materialize `StatusBar`: Separator received an incompatible payload\n"),
      std::string::npos)
      << "the element's own failure is the bar's: " << test::gBindingLog;
  EXPECT_EQ(test::gBindingLog.find("`Skeleton`"), std::string::npos) << "the later edge element is not built";

  test::gBindingLog.clear();
  root = Make("StatusBar", {});
  // A wrong argument kind is also accepted by the call and refused at drawing, this time with a
  // message about the argument.
  ASSERT_TRUE(Call(root, "right_content", {Str("not an element")}));
  Redraw();
  EXPECT_EQ(Texts(), std::vector<std::string>{"Failed to render StatusBar"});
  EXPECT_NE(test::gBindingLog.find("`StatusBar`: component argument is not an Element\n"), std::string::npos)
      << test::gBindingLog;
}

TEST_F(ContainerBarsTest, TheGroupBoxShowsItsLastTitleAndVariant) {
  Open(kW, kH);
  // Draws a group box with the given variant calls in order and returns the frame's pixels. The
  // checks inside are EXPECT because ASSERT needs a function returning void.
  auto frame = [&](const std::vector<const char*>& variants) {
    root = Make("GroupBox", {});
    EXPECT_TRUE(Call(root, "title", {Str("First")}));
    EXPECT_TRUE(Call(root, "title", {Str("Second")}));
    for (const char* v : variants) EXPECT_TRUE(Call(root, "variant", {Lit(v)}));
    Attach(root, Label("inside", "Inside"));
    Redraw();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Second", "Inside"}));
    HeadlessFrame f(window, kW, kH);
    std::vector<u8> px;
    // Copies row by row, 400 * 4 = 1600 bytes each, so nothing is assumed about how one row
    // follows another in memory.
    for (int y = 0; y < kH; y++) px.insert(px.end(), f.At(0, y), f.At(0, y) + kW * 4);
    return px;
  };
  std::vector<u8> normal = frame({}), fill = frame({"fill"}), outline = frame({"outline"});
  // The reference frames have to differ, or the comparisons after them would pass even if the
  // variant calls did nothing.
  ASSERT_NE(normal, fill);
  ASSERT_NE(fill, outline);
  EXPECT_EQ(frame({"fill", "outline"}), outline);
  EXPECT_EQ(frame({"outline", "normal"}), normal);
  // An empty title is a title all the same.
  root = Make("GroupBox", {});
  ASSERT_TRUE(Call(root, "title", {Str("")}));
  Redraw();
  // A refused title would have left a "Failed to render" text here, so an empty list shows that
  // the box was drawn.
  EXPECT_TRUE(Texts().empty());
}

TEST_F(ContainerBarsTest, TheTitleBarsStyleIsOnItsRootAndItsChildrenInTheContentRow) {
  root = Make("TitleBar", {});
  Attach(root, Label("t1", "One"));
  Attach(root, Label("t2", "Two"));
  Style(root, "bg", "#ff0000");
  Open(kW, kH);
  El* bar = Last();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->style.bg.color.r, 255) << "the style reaches the root";
  // Walks to the root's last child, the content row. A bar without children leaves content null,
  // which the assertion catches before the searches, and those look in this subtree alone.
  El* content = bar->firstChild;
  while (content && content->next) content = content->next;
  ASSERT_NE(content, nullptr);
  EXPECT_NE(test::FindId(content, "t1"), nullptr) << "the children are in the last child";
  EXPECT_NE(test::FindId(content, "t2"), nullptr);
}

TEST_F(ContainerBarsTest, TheCloseButtonRunsOnCloseWindowAndTheWindowStays) {
  root = Make("TitleBar", {});
  ASSERT_TRUE(Call(root, "on_close_window", {Callback(70)}));
  ASSERT_TRUE(Call(root, "on_close_window", {Some(Callback(71))}));
  Open(kW, kH);
  El* close = test::FindId(Last(), "window-close");
  ASSERT_NE(close, nullptr) << "a title bar with a close listener draws the window's buttons";
  TestSimulateClick(window, test::Centre(close->bounds), Modifiers{});
  // Lets the work started by the click finish before the recorded calls are read.
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 71u) << "the last call wins";
  EXPECT_TRUE(seam.calls[0].values.empty()) << "the script gets its context alone";
  EXPECT_EQ(app->windows.len, 1) << "the window stays open";

  seam.calls.clear();
  // From here the script call reports an error. The button is looked up again after Redraw because
  // the earlier pointer belongs to the previous frame.
  seam.fail = "refused";
  Redraw();
  close = test::FindId(Last(), "window-close");
  ASSERT_NE(close, nullptr);
  TestSimulateClick(window, test::Centre(close->bounds), Modifiers{});
  TestRunUntilParked(app);
  EXPECT_NE(test::gBindingLog.find("TitleBar.on_close_window callback failed: refused\n"), std::string::npos)
      << test::gBindingLog;

  // A fresh node is needed, since the listener was recorded on the old one.
  root = Make("TitleBar", {});
  Redraw();
  EXPECT_EQ(test::FindId(Last(), "window-close"), nullptr) << "no listener, no buttons of its own";
}

TEST_F(ContainerBarsTest, TheToolbarKeepsItsChildrenInSourceOrder) {
  root = Make("Toolbar", {Str("tools")});
  Attach(root, Label("x1", "Cut"));
  Attach(root, Label("x2", "Copy"));
  Attach(root, Label("x3", "Paste"));
  Open(kW, kH);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Cut", "Copy", "Paste"}));
  El* x1 = test::FindId(Last(), "x1");
  El* x3 = test::FindId(Last(), "x3");
  ASSERT_NE(x1, nullptr);
  ASSERT_NE(x3, nullptr);
  EXPECT_LT(x1->bounds.x, x3->bounds.x);
}

}  // namespace
}  // namespace vorn::component_shell
