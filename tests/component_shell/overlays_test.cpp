// The overlays through their descriptors and a headless window on the test platform's pinned
// clock: the build-time checks in one table, the render-time refusals, a hover card that opens
// when its open delay has passed and only then builds its content (counted through the chat
// family's builder probe on a ShimmerText in the slot), delays rounded to whole milliseconds, the
// first trigger winning, appearance off leaving a bare content box, a controlled and an
// uncontrolled popover, and dropdown items running their own callbacks in call order.

#include "component_shell/overlays/overlays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/chat/chat.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;
using test::FindText;

// The probe is installed as a plain function, so its count lives outside the fixture, and SetUp
// zeroes it so that builds from one test do not count in the next.
int gShimmerBuilds = 0;
// The probe is told the kind of each chat part it sees; other kinds pass uncounted, so the number
// stands for the card's ShimmerText content alone.
void CountShimmer(u8 kind, const void*) {
  if (kind == chat::Payload::ShimmerText) gShimmerBuilds++;
}

// Fixture for the overlay tests. A test makes spec nodes with Make, Call, Slot and Attach, sets
// one as root, draws it with Open, then moves the pointer or the clock and looks at the tree
// Last() returns. Hover and Press find their target in that tree, so it must have been drawn
// first. Time passes through Wait and Press, which lets a test check a delay to the millisecond.
class OverlaysTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    gShimmerBuilds = 0;
    chat::SetBuilderProbe(CountShimmer);
  }
  void TearDown() override {
    // The probe is set through a free function and outlives the fixture object, so it is taken out
    // here before the base class tears down the rest.
    chat::SetBuilderProbe(nullptr);
    BindingTest::TearDown();
  }
  static ComponentArgument Elem(u32 node) {
    ComponentArgument a;
    a.kind = shell::ArgumentElement;
    a.element = node;
    return a;
  }
  // Fills a named slot by pushing the op straight onto the spec, with no component method in
  // between. A failed ASSERT returns from this helper alone and the calling test runs on, so later
  // failures may follow from this one.
  void Slot(u32 node, const char* name, u32 filler) {
    shell::SpecOp op = shell::test::Op(shell::SpecOpSlot, name);
    op.node = filler;
    shell::SpecError e;
    ASSERT_TRUE(spec.PushOp(node, op, &e));
  }
  // The text sits in a div of its own, so the caller has one box node to pass as a trigger, a slot
  // filler or a child.
  u32 Label(const char* text) {
    u32 box = Plain(shell::SpecDiv);
    Attach(box, Plain(shell::SpecText, text));
    return box;
  }
  // HoverCard("card") over a "Hover me" trigger with a ShimmerText("Card text") content slot.
  u32 Card() {
    u32 card = Make("HoverCard", {Str("card")});
    EXPECT_TRUE(Call(card, "trigger_element", {Elem(Label("Hover me"))}));
    Slot(card, "content", Make("ShimmerText", {Str("Card text")}));
    return card;
  }
  std::string Failure() const { return shell::test::Text(ShellErrorText(runtime.last_failure)); }
  std::string Refused(u32 node) {
    // The runtime keeps its last failure between calls; without this clear, a node that renders
    // could be reported with the refusal of the node before it.
    ShellErrorClear(&runtime.last_failure);
    Materialize(node);
    return Failure();
  }
  // Reads the last drawn tree and draws nothing itself, so a change must be drawn before it can be
  // seen here.
  bool Shows(const char* text) { return FindText(Last(), text) != nullptr; }
  // Moves the pointer to the middle of the text and runs the pending work without advancing the
  // clock, so a delay that starts here is measured by the Wait calls that follow.
  void Hover(const char* text) {
    El* el = FindText(Last(), text);
    ASSERT_NE(el, nullptr) << text;
    TestSimulateMouseMove(window, test::Centre(el->bounds), false, 0, Modifiers{});
    TestRunUntilParked(app);
  }
  void Away() {
    // Five pixels in from the far corner of the 400 by 300 window these tests open, clear of the
    // trigger and its card.
    TestSimulateMouseMove(window, base::PointF{395, 295}, false, 0, Modifiers{});
    TestRunUntilParked(app);
  }
  void Wait(double ms) {
    TestAdvanceClock(app, ms);
    Redraw();
  }
  // Clicks the element with this id. The clock also moves on by 300 ms before the redraw, which a
  // test that counts time across a press has to add in.
  void Press(const char* id) {
    El* el = test::FindId(Last(), id);
    ASSERT_NE(el, nullptr) << id;
    TestSimulateClick(window, test::Centre(el->bounds), Modifiers{});
    TestAdvanceClock(app, 300);
    Redraw();
  }
};

TEST_F(OverlaysTest, BuildCallsRefuseBadArgumentsWithTheirMessage) {
  struct Case {
    const char* component;
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* failure;  // "": accepted
  };
  // Rows worth keeping as pairs: 60000 is accepted and 60000.5 refused, so the upper limit is
  // inclusive; -0.0 compares equal to 0 and passes where -1 does not. An anchor of the wrong kind
  // (a string) and an unknown anchor literal give different messages, and `Top_left` shows that
  // case matters. A label of spaces counts as empty, yet " One " with spaces around it is
  // accepted.
  const std::vector<Case> cases = {
      {"HoverCard", nullptr, {}, "HoverCard(id) expects a string"},
      {"HoverCard", nullptr, {Str(" ")}, "HoverCard id must not be empty"},
      {"HoverCard", "trigger_element", {Str("x")}, "HoverCard.trigger_element(element) expects an element"},
      {"HoverCard", "card_anchor", {Lit("middle")}, "unsupported HoverCard anchor `middle`"},
      {"HoverCard", "card_anchor", {Str("top_left")}, "HoverCard.card_anchor(anchor) expects an anchor literal"},
      {"HoverCard", "open_delay", {Num(60000)}, ""},
      {"HoverCard", "open_delay", {Num(-0.0)}, ""},
      {"HoverCard",
       "open_delay",
       {Num(60000.5)},
       "HoverCard.open_delay(milliseconds) expects a finite value from 0 through 60000"},
      {"HoverCard",
       "open_delay",
       {Num(-1)},
       "HoverCard.open_delay(milliseconds) expects a finite value from 0 through 60000"},
      {"HoverCard",
       "close_delay",
       {Num(60000.5)},
       "HoverCard.close_delay(milliseconds) expects a finite value from 0 through 60000"},
      {"HoverCard", "close_delay", {Str("5")}, "HoverCard.close_delay(milliseconds) expects a number"},
      {"HoverCard", "appearance", {Num(1)}, "HoverCard.appearance(appearance) expects a boolean"},
      {"HoverCard", "on_open_change", {Bool(true)}, "HoverCard.on_open_change(callback) expects a callback"},
      {"Popover", nullptr, {Str("p")}, "Popover(id, label) expects two strings"},
      {"Popover", nullptr, {Str("p"), Str("  ")}, "Popover id and label must not be empty"},
      {"Popover", "default_open", {Num(1)}, "Popover.default_open(value) expects a boolean"},
      {"Popover", "overlay_closable", {}, "Popover.overlay_closable(value) expects a boolean"},
      {"Popover", "card_anchor", {Lit("Top_left")}, "unsupported Popover anchor `Top_left`"},
      {"Popover", "on_open_change", {}, "Popover.on_open_change(callback) expects a callback"},
      {"DropdownMenu", nullptr, {Str(" "), Str("Go")}, "DropdownMenu id and label must not be empty"},
      {"DropdownMenu", nullptr, {Str("d"), Num(2)}, "DropdownMenu(id, label) expects two strings"},
      {"DropdownMenu", "item", {Str("  "), Callback(1)}, "DropdownMenu.item label must not be empty"},
      {"DropdownMenu", "item", {Str("One")}, "DropdownMenu.item(label, callback) expects a string and callback"},
      {"DropdownMenu", "item", {Str(" One "), Callback(1)}, ""},
  };
  for (const Case& c : cases) {
    std::string failure;
    bool accepted = false;
    if (!c.method) {
      // A refused constructor yields no node, so the node id itself tells whether the call was
      // accepted.
      accepted = Make(c.component, c.args, &failure) != shell::kSpecNoNode;
    } else {
      // A method needs a node whose constructor passed: HoverCard gets ("x"), Popover and
      // DropdownMenu get ("x", "Label"). Each row makes a new node, so no earlier call on it can
      // affect the result.
      std::vector<ComponentArgument> ctor = {Str("x")};
      if (std::string(c.component) != "HoverCard") ctor.push_back(Str("Label"));
      // The inner Make is given no failure string, so what lands in `failure` comes from the
      // method under test.
      accepted = Call(Make(c.component, ctor), c.method, c.args, &failure);
    }
    std::string what = std::string(c.component) + "." + (c.method ? c.method : "constructor");
    // An empty expected message means accepted, so both the result and the text are checked: a
    // refusal without a message fails the row, and so does a message on an accepted call.
    EXPECT_EQ(accepted, c.failure[0] == 0) << what;
    EXPECT_EQ(failure, c.failure) << what;
  }
}

// These nodes pass their build calls and are refused when materialized, since a missing trigger or
// content can be known only once the script has finished with the node. No window is opened.
TEST_F(OverlaysTest, RenderTimeRefusals) {
  u32 no_trigger = Make("HoverCard", {Str("h")});
  Slot(no_trigger, "content", Label("c"));
  EXPECT_EQ(Refused(no_trigger), "HoverCard requires trigger_element(element)") << "even with content";

  // The mirror of the node above: the trigger is there and the content is not, so each message is
  // tied to one missing part.
  u32 no_content = Make("HoverCard", {Str("h")});
  ASSERT_TRUE(Call(no_content, "trigger_element", {Elem(Label("t"))}));
  EXPECT_EQ(Refused(no_content), "HoverCard requires content(element)");

  EXPECT_EQ(Refused(Make("Popover", {Str("p"), Str("Open")})), "Popover requires content(element)");

  u32 dropdown = Make("DropdownMenu", {Str("d"), Str("Go")});
  // Attaching the child raises nothing; the refusal comes when the menu is rendered.
  Attach(dropdown, Label("child"));
  EXPECT_EQ(Refused(dropdown),
            "DropdownMenu accepts item(label, callback) methods only; ordinary and typed children are unsupported");

  // Forge gives a node the component's name with an int as its payload, so the render has to check
  // the payload's type before it reads any field.
  EXPECT_EQ(Refused(Forge<int>("HoverCard")), "HoverCard received an incompatible payload");
  EXPECT_EQ(Refused(Forge<int>("Popover")), "Popover received an incompatible payload");
  EXPECT_EQ(Refused(Forge<int>("DropdownMenu")), "DropdownMenu received an incompatible payload");
}

TEST_F(OverlaysTest, AHoverCardBuildsItsContentOnlyOnceItsOpenDelayHasPassed) {
  root = Card();
  Open(400, 300);
  Hover("Hover me");
  // 599 ms is the last whole millisecond before the default delay of 600 is up; the next Wait(1)
  // reaches it exactly.
  Wait(599);
  EXPECT_FALSE(Shows("Card text"));
  EXPECT_EQ(gShimmerBuilds, 0) << "a closed card builds no content";
  Wait(1);
  EXPECT_TRUE(Shows("Card text")) << "open after the default 600 ms";
  // Greater than zero, not an exact count, because content may be built again on each redraw while
  // the card is open.
  EXPECT_GT(gShimmerBuilds, 0);
  El* content = test::FindId(Last(), "content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->style.padL, 12);
  EXPECT_EQ(content->style.padT, 12);
  EXPECT_NE(content->style.shadowCount, 0) << "on the popover surface";
}

TEST_F(OverlaysTest, DelaysRoundToTheNearestMillisecondHalvesUp) {
  struct Case {
    f64 close_delay;
    // The whole number of milliseconds after which the card must be gone: 120.4 rounds down to
    // 120, 120.5 rounds up to 121.
    double closed_after;
  } cases[] = {{120.4, 120}, {120.5, 121}};
  Open(400, 300);
  for (const Case& c : cases) {
    // Both cases use the id "card" in one window. The first ends with the card closed and the
    // pointer away, so the second starts from a closed card.
    root = Card();
    ASSERT_TRUE(Call(root, "open_delay", {Num(49.5)}));
    ASSERT_TRUE(Call(root, "close_delay", {Num(c.close_delay)}));
    // Lays out the new root, so that Hover finds this card's trigger and not the previous one's.
    Redraw();
    Hover("Hover me");
    Wait(49);
    EXPECT_FALSE(Shows("Card text")) << "49.5 opens at 50";
    Wait(1);
    ASSERT_TRUE(Shows("Card text"));
    Away();
    // For 120.5 this waits 120 ms, with the card still shown, and the last Wait(1) reaches 121.
    // Rounding down would have closed it one step early.
    Wait(c.closed_after - 1);
    EXPECT_TRUE(Shows("Card text")) << c.close_delay;
    Wait(1);
    EXPECT_FALSE(Shows("Card text")) << c.close_delay << " closes after " << c.closed_after << " ms";
  }
}

TEST_F(OverlaysTest, TheFirstTriggerWinsAndAppearanceOffLeavesABareBox) {
  root = Make("HoverCard", {Str("card")});
  ASSERT_TRUE(Call(root, "trigger_element", {Elem(Label("First"))}));
  // The second call is accepted as well; that it has no effect shows only in what is drawn.
  ASSERT_TRUE(Call(root, "trigger_element", {Elem(Label("Second"))}));
  ASSERT_TRUE(Call(root, "appearance", {Bool(false)}));
  // Even with no delay, the Wait(1) after the hover is needed, as it draws the frame in which the
  // card appears.
  ASSERT_TRUE(Call(root, "open_delay", {Num(0)}));
  Slot(root, "content", Label("Body"));
  Attach(root, Label("Extra"));
  Open(400, 300);
  EXPECT_TRUE(Shows("First"));
  EXPECT_FALSE(Shows("Second"));
  EXPECT_FALSE(Shows("Extra")) << "the node's children belong to the content, not the trigger";
  Hover("First");
  Wait(1);
  ASSERT_TRUE(Shows("Body"));
  ASSERT_TRUE(Shows("Extra"));
  // The slot's filler comes first and the attached child below it, although both end up in the
  // same content box.
  EXPECT_LT(FindText(Last(), "Body")->bounds.y, FindText(Last(), "Extra")->bounds.y);
  El* content = test::FindId(Last(), "content");
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->style.padL, 0);
  EXPECT_EQ(content->style.shadowCount, 0) << "no popover surface";
}

TEST_F(OverlaysTest, APopoverWithOpenIsControlledOnEveryRenderWithoutItDefaultOpenCountsOnce) {
  Open(400, 300);
  // Uncontrolled: open at first, then the trigger closes it for good.
  root = Make("Popover", {Str("pop"), Str("Details")});
  ASSERT_TRUE(Call(root, "default_open", {Bool(true)}));
  // Callback ids are plain numbers the test picks; 9 is looked for in the recorded calls below.
  ASSERT_TRUE(Call(root, "on_open_change", {Callback(9)}));
  Slot(root, "content", Label("Inside"));
  Attach(root, Label("After"));
  Redraw();
  Redraw();  // a popup shows from the second frame its trigger is laid out in
  ASSERT_NE(test::FindId(Last(), "popover-trigger:pop"), nullptr);
  ASSERT_TRUE(Shows("Inside"));
  ASSERT_TRUE(Shows("After")) << "children follow the slot on the surface";
  EXPECT_LT(FindText(Last(), "Inside")->bounds.y, FindText(Last(), "After")->bounds.y);
  El* surface = test::FindId(Last(), "content");
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->style.padL, 12);
  Press("popover-trigger:pop");
  EXPECT_FALSE(Shows("Inside"));
  ASSERT_FALSE(seam.calls.empty());
  EXPECT_EQ(seam.calls.back().callback, 9u);
  // The handler is given the new state, so closing passes "false".
  EXPECT_EQ(seam.calls.back().values, std::vector<std::string>{"false"});
  // Renders the same descriptor, default_open(true) included, once more after the close.
  Redraw();
  EXPECT_FALSE(Shows("Inside")) << "default_open does not reopen it";

  // Controlled: the script's value stands on every render.
  root = Make("Popover", {Str("ctl"), Str("Details")});
  ASSERT_TRUE(Call(root, "open", {Bool(true)}));
  Slot(root, "content", Label("Held"));
  Redraw();
  Redraw();
  ASSERT_TRUE(Shows("Held"));
  Press("popover-trigger:ctl");
  EXPECT_TRUE(Shows("Held")) << "the next render opens it again";
}

TEST_F(OverlaysTest, DropdownItemsRunTheirOwnCallbacksInCallOrder) {
  root = Make("DropdownMenu", {Str("dd"), Str("Actions")});
  ASSERT_TRUE(Call(root, "item", {Str("One"), Callback(1)}));
  ASSERT_TRUE(Call(root, "item", {Str("Two"), Callback(2)}));
  ASSERT_TRUE(Call(root, "item", {Str("Three"), Callback(3)}));
  ASSERT_TRUE(Call(root, "item", {Str("Nothing"), Callback(0)}));
  Open(400, 300);
  EXPECT_FALSE(Shows("One"));
  // The menu's trigger carries the bare id, where the popover's has the prefix "popover-trigger:".
  Press("dd");
  ASSERT_TRUE(Shows("One"));
  f32 y1 = FindText(Last(), "One")->bounds.y, y2 = FindText(Last(), "Two")->bounds.y,
      y3 = FindText(Last(), "Three")->bounds.y;
  EXPECT_LT(y1, y2);
  EXPECT_LT(y2, y3);
  // The middle item is clicked, so a menu that ran its first or last callback for any item would
  // be caught.
  El* two = FindText(Last(), "Two");
  TestSimulateClick(window, test::Centre(two->bounds), Modifiers{});
  TestRunUntilParked(app);
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 2u);
  EXPECT_TRUE(seam.calls[0].values.empty()) << "only the context argument";

  // An item whose callback is none calls nothing.
  Press("dd");
  El* nothing = FindText(Last(), "Nothing");
  ASSERT_NE(nothing, nullptr);
  TestSimulateClick(window, test::Centre(nothing->bounds), Modifiers{});
  TestRunUntilParked(app);
  // The recorded calls are not cleared in between, so the count of 1 is still the call from "Two".
  EXPECT_EQ(seam.calls.size(), 1u);
}

}  // namespace
}  // namespace vorn::component_shell
