// The carousel family through its descriptors: the state constructor's checks, the parts'
// constructor and method checks, parents that accept only their registered parts, a selection set
// by the script without a change report, the latest render's on_change alone reached, a released
// state failing the part, and in a headless window three slides of which only the selected one
// shows, CarouselNext and a pagination dot moving the selection with the relay reporting it.

#include "component_shell/carousel/carousel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "binding_test.h"
#include "headless_frame.h"
#include "vorn/component/carousel_state.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;

// Fixture for the carousel tests. Its tree is a spec of nodes that know the selection through a
// state handle, so a tree can be rebuilt at will while the selection survives in the state.
class CarouselTest : public BindingTest {
 protected:
  component::CarouselState* State(u64 handle) {
    base::Str reason;
    // The store is asked by handle and kind together; what comes back is a holder, and the
    // carousel state itself lives in the app as the entity the holder names. A handle that gives
    // no holder yields null, so callers check the result before reading it.
    auto* holder =
        static_cast<carousel::StateHolder*>(runtime.component_states.Get(handle, "CarouselState", &reason, memory));
    return holder ? EntityGet(app, holder->entity) : nullptr;
  }
  // Carousel("c", state) ── CarouselContent ── n CarouselItems, each a 120 px box of its colour,
  // CarouselPrevious and CarouselNext (labelled), with the given on_change callback (0: none).
  u32 Tree(u64 state, int n, u64 on_change) {
    // The same state handle goes to each part that takes one. That is what ties slides, arrows and
    // dots together; the parts hold no reference to one another.
    u32 c = Make("Carousel", {Str("c"), StateArg(state)});
    if (on_change) EXPECT_TRUE(Call(c, "on_change", {Callback(on_change)}));
    u32 content = Make("CarouselContent", {StateArg(state)});
    static const char* const kIds[3] = {"s0", "s1", "s2"};
    static const char* const kFaces[3] = {"#dc2626", "#16a34a", "#2563eb"};
    // The id and colour tables have three entries, so the count is capped: n = 5 still builds
    // three slides, and n = 2 builds s0 and s1.
    for (int i = 0; i < n && i < 3; i++) {
      u32 item = Make("CarouselItem", {Str(kIds[i]), Num(i), StateArg(state)});
      u32 face = Plain(shell::SpecDiv);
      Style(face, "h_32");
      // The faces have clearly different colours because the window test tells slides apart by
      // counting pixels. Changing one means changing the matching row of kRgb there.
      Style(face, "bg", kFaces[i]);
      Attach(item, face);
      Attach(content, item);
    }
    Attach(c, content);
    u32 previous = Make("CarouselPrevious", {StateArg(state)});
    EXPECT_TRUE(Call(previous, "accessibility_label", {Str("Back")}));
    u32 next = Make("CarouselNext", {StateArg(state)});
    // The label is also how the window test finds this button in a drawn frame, by looking for
    // "Onward".
    EXPECT_TRUE(Call(next, "accessibility_label", {Str("Onward")}));
    Attach(c, previous);
    Attach(c, next);
    u32 pagination = Make("CarouselPagination", {});
    static const char* const kDots[3] = {"d0", "d1", "d2"};
    static const char* const kDotLabels[3] = {"Dot 0", "Dot 1", "Dot 2"};
    for (int i = 0; i < n && i < 3; i++) {
      // The dot's number is the index of the slide it selects, so d2 and s2 both carry 2.
      u32 dot = Make("CarouselPaginationItem", {Str(kDots[i]), Num(i), StateArg(state)});
      EXPECT_TRUE(Call(dot, "accessibility_label", {Str(kDotLabels[i])}));
      Attach(pagination, dot);
    }
    Attach(c, pagination);
    // The window test expects more than 256 * 100 pixels of the selected face, a threshold that
    // counts on this width.
    Style(c, "w_64");
    return c;
  }
  std::string Failure() const { return shell::test::Text(ShellErrorText(error)); }
};

TEST_F(CarouselTest, TheStateConstructorChecksItsArgumentsInOrder) {
  struct Case {
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  // Optional arguments arrive wrapped. A bare Num(1) is refused for lacking the wrapper, while
  // Some(Num(0.5)) passes that step and is refused for its value. The first two rows mark the
  // upper bound: with 3 items the last index is 2, and with 0 items even an explicit 0 is out of
  // range.
  const std::vector<Case> cases = {
      {{Num(3), Some(Num(3)), None(), None()}, "CarouselState selected_index must be within item_count"},
      {{Num(0), Some(Num(0)), None(), None()}, "CarouselState selected_index must be within item_count"},
      {{Num(2.5), None(), None(), None()}, "CarouselState(item_count) expects a nonnegative integer"},
      {{Num(-1), None(), None(), None()}, "CarouselState(item_count) expects a nonnegative integer"},
      {{Num(3), None(), None()}, "CarouselState expects item_count, selected_index, axis, and looping"},
      {{Num(3), Num(1), None(), None()}, "CarouselState selected_index must be optional"},
      {{Num(3), Some(Num(0.5)), None(), None()}, "CarouselState selected_index expects a nonnegative integer"},
      {{Num(3), None(), Lit("vertical"), None()}, "CarouselState axis must be optional"},
      {{Num(3), None(), Some(Lit("diagonal")), None()}, "CarouselState axis expects horizontal or vertical"},
      {{Num(3), None(), None(), Bool(true)}, "CarouselState looping must be optional"},
      {{Num(3), None(), None(), Some(Num(1))}, "CarouselState looping expects a boolean"},
  };
  for (const Case& c : cases) {
    std::string failure;
    // A refused constructor returns handle 0 and gives its reason through the out string.
    EXPECT_EQ(NewState("CarouselState", c.args, &failure), 0u) << c.failure;
    EXPECT_EQ(failure, c.failure);
  }
  // This has to come before the valid state below, which adds an entry of its own.
  EXPECT_EQ(runtime.component_states.entries.len, 0) << "nothing was kept";

  // An accepted call with all four values given. Index 2 differs from the 0 that an absent index
  // gives, so the check below shows that the argument was really used.
  u64 handle = NewState("CarouselState", {Num(4), Some(Num(2)), Some(Lit("vertical")), Some(Bool(true))});
  component::CarouselState* s = State(handle);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->itemCount, 4);
  EXPECT_EQ(s->selectedIndex, 2);
  EXPECT_EQ(s->axis, AxisY);
  EXPECT_TRUE(s->looping);
  // The id is copied out first, because the state behind s goes away with Remove. Looking the id
  // up afterwards can then answer null without touching s.
  EntityId entity = s->self;
  EXPECT_TRUE(runtime.component_states.Remove(handle, "CarouselState"));
  EXPECT_EQ(EntityGet(app, entity), nullptr) << "releasing the state drops its kit entity";
}

TEST_F(CarouselTest, PartsCheckTheirConstructorsAndMethods) {
  // One valid state serves the whole test, so a row that passes it can fail only on its other
  // arguments.
  u64 state = NewState("CarouselState", {Num(3), None(), None(), None()});
  struct Case {
    const char* part;
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  // A wrong number of arguments gets the message with the whole signature, and a wrong value gets
  // one about that argument: Carousel with one argument fails on its form, with Num(1) as second
  // on the state. An id of two spaces counts as empty.
  const std::vector<Case> constructors = {
      {"Carousel", {Str("c")}, "Carousel(id, state) expects a nonempty id and CarouselState entity"},
      {"Carousel", {Str("  "), StateArg(state)}, "Carousel expects a nonempty string id"},
      {"Carousel", {Str("c"), Num(1)}, "Carousel expects a CarouselState entity"},
      {"CarouselContent", {}, "CarouselContent(state) expects one CarouselState entity"},
      {"CarouselNext", {Str("x")}, "CarouselNext expects a CarouselState entity"},
      {"CarouselItem",
       {Str("i"), Num(0)},
       "CarouselItem(id, index, state) expects an id, nonnegative index, and CarouselState"},
      {"CarouselItem", {Str(""), Num(0), StateArg(state)}, "CarouselItem expects a nonempty string id"},
      {"CarouselPaginationItem",
       {Str("d"), Num(1.5), StateArg(state)},
       "CarouselPaginationItem(id, index, state) expects a nonnegative integer"},
  };
  for (const Case& c : constructors) {
    std::string failure;
    // A refused constructor adds no usable node; kSpecNoNode stands in place of the index.
    EXPECT_EQ(Make(c.part, c.args, &failure), shell::kSpecNoNode) << c.failure;
    EXPECT_EQ(failure, c.failure);
  }
  u32 carousel = Make("Carousel", {Str("c"), StateArg(state)});
  u32 next = Make("CarouselNext", {StateArg(state)});
  struct MethodCase {
    u32 node;
    const char* method;
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  // Values are not converted to fit: the string "3" is no number for item_count, and -2 is a
  // number but no valid index. The last two rows show that messages begin with the part's own
  // name.
  const std::vector<MethodCase> methods = {
      {carousel, "focus_ring", {Num(1)}, "Carousel.focus_ring expects one boolean"},
      {carousel, "item_count", {Str("3")}, "Carousel.item_count(value) expects one number"},
      {carousel, "selected_index", {Num(-2)}, "Carousel.selected_index(value) expects a nonnegative integer"},
      {carousel, "on_change", {Num(1)}, "Carousel.on_change(callback) expects one callback"},
      {carousel, "accessibility_label", {Num(1)}, "Carousel.accessibility_label expects one string"},
      {next, "accessibility_label", {}, "CarouselNext.accessibility_label expects one string"},
      {next, "size", {Str("large")}, "CarouselNext.size(size) expects a semantic size"},
  };
  for (const MethodCase& m : methods) {
    std::string failure;
    EXPECT_FALSE(Call(m.node, m.method, m.args, &failure)) << m.failure;
    EXPECT_EQ(failure, m.failure);
  }
  // Accepted calls are kept as ops on the node. The five refused calls on this one must leave none
  // behind, or a later draw would apply a value the script was told is wrong.
  EXPECT_EQ(spec.nodes[(int)carousel]->ops.Size(), 0) << "a refused method records nothing";
}

// Attaching a wrong child is not itself the failing step here. The parent checks its children when
// it is materialized, and the refusal is read from the log.
TEST_F(CarouselTest, ParentsAcceptOnlyTheirRegisteredParts) {
  u64 state = NewState("CarouselState", {Num(3), None(), None(), None()});
  Open(300, 200);
  struct Case {
    const char* parent;
    const char* child;  // null: an ordinary div
    const char* failure;
  } cases[] = {
      {"Carousel", nullptr,
       "Carousel accepts only registered CarouselContent or CarouselPrevious or CarouselNext or CarouselPagination "
       "children; received an ordinary element"},
      {"CarouselContent", "CarouselNext",
       "CarouselContent accepts only registered CarouselItem children; received CarouselNext"},
  };
  for (const Case& c : cases) {
    // Carousel takes an id before the state, while the other parent in the table takes the state
    // alone.
    u32 parent = std::string(c.parent) == "Carousel" ? Make("Carousel", {Str("c"), StateArg(state)})
                                                     : Make(c.parent, {StateArg(state)});
    u32 child = c.child ? Make(c.child, {StateArg(state)}) : Plain(shell::SpecDiv);
    Attach(parent, child);
    // The log is shared between cases, so it is emptied just before the step under test; a match
    // then belongs to this parent.
    test::gBindingLog.clear();
    Materialize(parent);
    EXPECT_NE(test::gBindingLog.find(std::string("failed to materialize `") + c.parent + "`: " + c.failure),
              std::string::npos)
        << test::gBindingLog;
  }
}

TEST_F(CarouselTest, TheScriptsSelectionIsNotReportedAndOnlyTheLatestCallbackIsCalled) {
  u64 handle = NewState("CarouselState", {Num(3), None(), None(), None()});
  root = Tree(handle, 3, 11);
  Open(300, 200);
  component::CarouselState* s = State(handle);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->selectedIndex, 0);

  // A second render builds new nodes over the same handle. The selected_index call is recorded on
  // the root and reaches the state in the Redraw, moving it from 0 to 1.
  root = Tree(handle, 3, 11);
  ASSERT_TRUE(Call(root, "selected_index", {Num(1)}));
  Redraw();
  EXPECT_EQ(s->selectedIndex, 1);
  EXPECT_TRUE(seam.calls.empty()) << "a selection the script made is not reported back to it";

  // This tree carries no selected_index call, so the state keeps 1 and the step below leads to 2.
  root = Tree(handle, 3, 22);  // the next render hands the relay another callback
  Redraw();
  Ctx c{app, window, frame, view.id, 0};
  ASSERT_TRUE(s->SelectNext(&c));  // as a user's step does: the state emits its change
  // The change is delivered as the app runs its pending work, so the calls are read after it has
  // come to rest.
  TestRunUntilParked(app);
  // Exactly one call also shows that callback 11 from the earlier renders was not reached.
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 22u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{2});
}

TEST_F(CarouselTest, AReleasedStateFailsThePartWithTheStoresMessage) {
  u64 handle = NewState("CarouselState", {Num(3), None(), None(), None()});
  root = Tree(handle, 3, 0);
  Open(300, 200);
  // The first draw had a live state. The tree is left as it is, so the next draw meets a handle
  // that was valid when its nodes were made.
  ASSERT_TRUE(runtime.component_states.Remove(handle, "CarouselState"));
  test::gBindingLog.clear();
  Redraw();
  EXPECT_NE(
      test::gBindingLog.find("shell: failed to materialize `Carousel`: retained state handle has been released\n"),
      std::string::npos)
      << test::gBindingLog;
  std::vector<std::pair<std::string, Bounds>> texts;
  test::CollectTexts(Last(), &texts);
  // One text for the whole tree: the failed Carousel is replaced as a unit, and its children add
  // no messages of their own.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].first, "Failed to render Carousel");
  // The stored failure is the bare reason, without the prefix that the log line puts before it.
  EXPECT_EQ(shell::test::Text(ShellErrorText(runtime.last_failure)), "retained state handle has been released");
}

TEST_F(CarouselTest, OnlyTheSelectedSlideShowsAndNextMovesOnWithTheRelayReportingIt) {
  u64 handle = NewState("CarouselState", {Num(3), None(), None(), None()});
  root = Tree(handle, 3, 7);
  EntityGet(app, view)->pad = 50;  // room for the round buttons either side
  Open(360, 240);
  // Time is moved on before the redraw so that bounds and pixels are read from a settled frame.
  TestAdvanceClock(app, 1000);
  Redraw();
  El* next = test::FindLabelled(Last(), "Onward");
  ASSERT_NE(next, nullptr);

  // What the frame shows: the pixels of each slide's face colour over the whole window (within the
  // rounding of the theme's colour conversion).
  auto faces = [&](const char* png) {
    // The capture has the size given to Open, and the loops below use the same 360 by 240, so they
    // cover the window exactly.
    HeadlessFrame frame(window, 360, 240);
    frame.WritePng("component_frames", png);
    // The rows are the kFaces colours in red, green, blue order, while a captured pixel stores
    // blue first. That is why px[2] is compared with column 0: the bytes 26 26 dc count for slide
    // 0.
    static const int kRgb[3][3] = {{0xdc, 0x26, 0x26}, {0x16, 0xa3, 0x4a}, {0x25, 0x63, 0xeb}};
    std::vector<int> counts(3, 0);
    for (int y = 0; y < 240; y++)
      for (int x = 0; x < 360; x++) {
        const u8* px = frame.At(x, y);
        // A tolerance of 3 accepts 217 to 223 for a red of 220. The three reds are 220, 22 and 37,
        // too far apart for a pixel to count for two slides.
        for (int f = 0; f < 3; f++)
          if (std::abs(px[2] - kRgb[f][0]) <= 3 && std::abs(px[1] - kRgb[f][1]) <= 3 &&
              std::abs(px[0] - kRgb[f][2]) <= 3)
            counts[f]++;
      }
    return counts;
  };
  std::vector<int> first = faces("carousel_slide_0.png");
  EXPECT_GT(first[0], 256 * 100) << "slide 0 fills the viewport";
  EXPECT_EQ(first[1], 0) << "slide 1 is out of sight";
  EXPECT_EQ(first[2], 0) << "slide 2 is out of sight";

  TestSimulateClick(window, test::Centre(next->bounds), Modifiers{});
  // The slides need time to finish moving: the zero expected for slide 0 holds only when no pixel
  // of it is left in view.
  TestAdvanceClock(app, 2000);
  Redraw();
  std::vector<int> second = faces("carousel_slide_1.png");
  EXPECT_EQ(second[0], 0) << "slide 0 has moved out";
  EXPECT_GT(second[1], 256 * 100) << "slide 1 fills the viewport";
  EXPECT_EQ(second[2], 0);
  // The arrow click is a user's step, so unlike a selection made by the script it is reported,
  // once and with the new index.
  ASSERT_EQ(seam.calls.size(), 1u);
  EXPECT_EQ(seam.calls[0].callback, 7u);
  EXPECT_EQ(seam.calls[0].numbers, std::vector<f64>{1});
  EXPECT_EQ(State(handle)->selectedIndex, 1);

  // A pagination dot selects its slide the same way.
  El* dot = test::FindLabelled(Last(), "Dot 2");
  // The dot is looked up in the latest frame, after the redraws, so its bounds match what the
  // click will hit.
  ASSERT_NE(dot, nullptr);
  TestSimulateClick(window, test::Centre(dot->bounds), Modifiers{});
  TestAdvanceClock(app, 2000);
  Redraw();
  std::vector<int> third = faces("carousel_slide_2.png");
  EXPECT_GT(third[2], 256 * 100) << "slide 2 fills the viewport";
  EXPECT_EQ(third[1], 0);
  // The seam keeps earlier calls, so the dot's report is the second entry. It carries 2, the dot's
  // own index.
  ASSERT_EQ(seam.calls.size(), 2u);
  EXPECT_EQ(seam.calls[1].numbers, std::vector<f64>{2});
}

}  // namespace
}  // namespace vorn::component_shell
