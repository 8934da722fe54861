// The scroll family through its descriptors: its calls checked as a script records them, the
// native scrollbars a Scroll box shows by the Scrollbar of the same frame (before or after it, or
// none), the offset a wheel leaves restored by the next render, one scroll identity for two
// Scroll nodes of one handle, a handle whose entity went, and the Scrollbar's leaf rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/scroll/scroll_handle.h"
#include "component_shell/support/argument_checks.h"
#include "component_shell/support/entity_state.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;
using Handle = EntityState<scroll::scroll::ScrollHandleState>;

class ScrollBindings : public BindingTest {
 protected:
  static constexpr int kW = 400, kH = 400;
  Handle* Record(u64 handle) {
    base::Str reason;
    return static_cast<Handle*>(runtime.component_states.Get(handle, "ScrollbarHandle", &reason, memory));
  }
  ComponentArgument H(u64 handle) { return StateArg(handle, "ScrollbarHandle"); }
  // A Scroll of the handle, 192 points square, holding one box twice as wide and high.
  u32 Viewport(u64 handle, const char* axis = nullptr) {
    u32 scroll = Make("Scroll", {H(handle)});
    if (axis) EXPECT_TRUE(Call(scroll, "scroll_axis", {Lit(axis)}));
    Style(scroll, "h_48");
    Style(scroll, "w_48");
    u32 tall = Plain(shell::SpecDiv);
    Style(tall, "h_96");
    Style(tall, "w_96");
    Style(tall, "flex_shrink_0");
    Attach(scroll, tall);
    return scroll;
  }
  El* Box(u64 handle) {
    std::string id = "shell-scroll-" + std::to_string(handle);
    return test::FindId(Last(), id.c_str());
  }
  static bool HidesX(const El* el) { return (el->elFlags & ElHideScrollbarX) != 0; }
  static bool HidesY(const El* el) { return (el->elFlags & ElHideScrollbarY) != 0; }
};

TEST_F(ScrollBindings, CallsAreCheckedAsTheScriptRecordsThem) {
  struct Row {
    const char* component;
    const char* method;  // null: the constructor
    std::vector<ComponentArgument> args;
    const char* failure;
  };
  const Row rows[] = {
      {"Scroll", nullptr, {Str("handle")}, "Scroll expects one ScrollbarHandle entity"},
      {"Scroll", nullptr, {}, "Scroll expects one ScrollbarHandle entity"},
      {"Scrollbar", nullptr, {Str("   "), H(1)}, "Scrollbar expects a non-empty window-unique id and ScrollbarHandle"},
      {"Scrollbar", nullptr, {Str("bar")}, "Scrollbar expects a non-empty window-unique id and ScrollbarHandle"},
      {"Scroll", "scroll_axis", {Lit("diagonal")}, "axis expects vertical, horizontal, or both"},
      {"Scroll", "scroll_axis", {Str("both")}, "axis expects one enum string"},
      {"Scroll", "scroll_axis", {Lit("both")}, ""},
      {"Scrollbar", "mode", {Lit("never")}, "Scrollbar.mode expects scrolling, hover, or always"},
      {"Scrollbar", "mode", {}, "Scrollbar.mode expects one enum string"},
      {"Scrollbar", "mode", {Lit("hover")}, ""},
      {"Scrollbar", "viewport_from_layout", {Num(1)}, "Scrollbar.viewport_from_layout expects boolean"},
      {"Scrollbar", "viewport_from_layout", {Bool(true)}, ""},
  };
  for (const Row& r : rows) {
    std::string failure;
    bool ok = false;
    if (!r.method) {
      ok = Make(r.component, r.args, &failure) != shell::kSpecNoNode;
    } else {
      std::vector<ComponentArgument> made = {H(1)};
      if (std::string(r.component) == "Scrollbar") made = {Str("bar"), H(1)};
      u32 node = Make(r.component, made);
      ASSERT_NE(node, shell::kSpecNoNode) << r.component;
      ok = Call(node, r.method, r.args, &failure);
    }
    EXPECT_EQ(ok, r.failure[0] == 0) << r.component << "." << (r.method ? r.method : "()");
    EXPECT_EQ(failure, r.failure) << r.component << "." << (r.method ? r.method : "()");
  }
}

// The Scroll box shows the native scrollbar of an axis only when a Scrollbar of its handle is in
// the same frame with that axis; the Scrollbar may come before or after it.
TEST_F(ScrollBindings, TheFramesScrollbarDecidesWhichNativeBarsShow) {
  Open(kW, kH);
  struct Row {
    const char* scrollbar_axis;  // null: no Scrollbar; "" a Scrollbar without an axis call
    bool before;
    const char* mode;
    bool hides_x, hides_y;
  };
  const Row rows[] = {
      {nullptr, false, nullptr, true, true},     {"vertical", true, nullptr, true, false},
      {"vertical", false, nullptr, true, false}, {"horizontal", false, nullptr, false, true},
      {"both", true, nullptr, false, false},     {"", false, nullptr, false, false},
      {"vertical", false, "hover", true, false}, {"both", true, "always", false, false},
  };
  for (const Row& r : rows) {
    spec.Reset();
    u64 handle = NewState("ScrollbarHandle", {});
    ASSERT_NE(handle, 0u);
    u32 page = Plain(shell::SpecDiv);
    u32 bar = shell::kSpecNoNode;
    if (r.scrollbar_axis) {
      bar = Make("Scrollbar", {Str("bar"), H(handle)});
      if (r.scrollbar_axis[0]) EXPECT_TRUE(Call(bar, "scroll_axis", {Lit(r.scrollbar_axis)}));
      if (r.mode) EXPECT_TRUE(Call(bar, "mode", {Lit(r.mode)}));
    }
    if (bar != shell::kSpecNoNode && r.before) Attach(page, bar);
    Attach(page, Viewport(handle));
    if (bar != shell::kSpecNoNode && !r.before) Attach(page, bar);
    root = page;
    Redraw();
    std::string what = std::string(r.scrollbar_axis ? r.scrollbar_axis : "none") + (r.before ? " before" : " after");
    El* box = Box(handle);
    ASSERT_NE(box, nullptr) << what << "\n" << test::gBindingLog;
    EXPECT_EQ(HidesX(box), r.hides_x) << what;
    EXPECT_EQ(HidesY(box), r.hides_y) << what;
    bool mode_given = (box->elFlags & ElScrollModeGiven) != 0;
    EXPECT_EQ(mode_given, r.mode != nullptr) << what;
    if (r.mode) {
      u8 expected = std::string(r.mode) == "hover" ? ScrollbarHover : ScrollbarAlways;
      EXPECT_EQ(box->scrollbarBits & 3, expected) << what;
    }
    if (bar != shell::kSpecNoNode) {
      El* marker = test::FindId(Last(), "bar");
      ASSERT_NE(marker, nullptr) << what;
      EXPECT_EQ(marker->firstChild, nullptr);
    }
  }
}

TEST_F(ScrollBindings, AScrollbarOfThePreviousFrameShowsNothing) {
  Open(kW, kH);
  u64 handle = NewState("ScrollbarHandle", {});
  u32 with_bar = Plain(shell::SpecDiv);
  Attach(with_bar, Viewport(handle));
  Attach(with_bar, Make("Scrollbar", {Str("bar"), H(handle)}));
  root = with_bar;
  Redraw();
  ASSERT_NE(Box(handle), nullptr);
  EXPECT_FALSE(HidesX(Box(handle)));
  EXPECT_FALSE(HidesY(Box(handle)));
  root = Viewport(handle);
  Redraw();
  ASSERT_NE(Box(handle), nullptr);
  EXPECT_TRUE(HidesX(Box(handle)));
  EXPECT_TRUE(HidesY(Box(handle)));
}

// The wheel scrolls the box without a Scrollbar; the handle keeps the offset and the next render
// builds the box at it.
TEST_F(ScrollBindings, TheOffsetAWheelLeavesIsWhereTheNextRenderOpens) {
  Open(kW, kH);
  u64 handle = NewState("ScrollbarHandle", {});
  root = Viewport(handle);
  Redraw();
  El* box = Box(handle);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->scrollY, 0);
  EXPECT_EQ(box->style.overflowY, 2);
  // One notched wheel step of 120 points down over the box.
  base::PointF at = test::Centre(box->bounds);
  PlatformInput wheel = InputScrollWheel(at.x, at.y, 0, -120, false, Modifiers{}, TouchMoved);
  WindowDispatchInput(window, &wheel);
  TestRunUntilParked(app);
  Handle* record = Record(handle);
  ASSERT_NE(record, nullptr);
  ASSERT_NE(record->Get(), nullptr);
  EXPECT_EQ(record->Get()->offset_y, 120);
  Redraw();
  box = Box(handle);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->scrollY, 120);

  // A second Scroll of the same handle shares the scroll identity and opens at the same offset.
  u32 page = Plain(shell::SpecDiv);
  Attach(page, Viewport(handle));
  Attach(page, Viewport(handle));
  root = page;
  Redraw();
  std::vector<El*> boxes;
  std::string id = "shell-scroll-" + std::to_string(handle);
  for (El* c = Last()->firstChild; c; c = c->next)
    if (test::IdIs(c, id.c_str())) boxes.push_back(c);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]->scrollId, boxes[1]->scrollId);
  EXPECT_NE(boxes[0]->scrollId, 0);
  EXPECT_EQ(boxes[1]->scrollY, 120);
}

TEST_F(ScrollBindings, AHorizontalScrollRestoresItsOwnAxis) {
  Open(kW, kH);
  u64 handle = NewState("ScrollbarHandle", {});
  Handle* record = Record(handle);
  ASSERT_NE(record, nullptr);
  record->Get()->offset_x = 33;
  record->Get()->offset_y = 44;
  root = Viewport(handle, "horizontal");
  Redraw();
  El* box = Box(handle);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->scrollX, 33);
  EXPECT_EQ(box->style.overflowX, 2);
  EXPECT_NE(box->style.overflowY, 2);
  root = Viewport(handle, "both");
  Redraw();
  box = Box(handle);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->scrollX, 33);
  EXPECT_EQ(box->scrollY, 44);
}

TEST_F(ScrollBindings, AStaleHandleAndAScrollbarWithChildrenOrStyleFail) {
  Open(kW, kH);
  u64 handle = NewState("ScrollbarHandle", {});
  Handle* record = Record(handle);
  ASSERT_NE(record, nullptr);
  EntityId entity = record->entity.id;
  ASSERT_NE(EntityGet(app, record->entity), nullptr);

  u32 bar = Make("Scrollbar", {Str("bar"), H(handle)});
  Attach(bar, Plain(shell::SpecDiv));
  Style(bar, "bg", "#ff0000");
  root = bar;
  ExpectRedrawRefuses("Scrollbar", "Scrollbar does not accept children");
  u32 styled = Make("Scrollbar", {Str("bar"), H(handle)});
  Style(styled, "bg", "#ff0000");
  root = styled;
  ExpectRedrawRefuses("Scrollbar", "Scrollbar is a low-level Element and does not support shell style");

  auto* unnamed = base::ArenaNew<scroll::scroll::Payload>(spec.arena);
  unnamed->handle = H(handle);
  root = Forge("Scrollbar", &shell::PayloadTagOf<scroll::scroll::Payload>::tag, unnamed);
  ExpectRedrawRefuses("Scrollbar", "Scrollbar requires a stable id");
  root = Forge<Empty>("Scroll");
  ExpectRedrawRefuses("Scroll", "Scroll received an incompatible payload");

  // The entity gone, the handle is stale; released, it is gone from the store.
  EntityDrop(app, entity);
  root = Viewport(handle);
  ExpectRedrawRefuses("Scroll", "ScrollbarHandle is not live");
  root = Make("Scrollbar", {Str("bar"), H(handle)});
  ExpectRedrawRefuses("Scrollbar", "ScrollbarHandle is not live");

  u64 other = NewState("ScrollbarHandle", {});
  Entity<scroll::scroll::ScrollHandleState> kept = Record(other)->entity;
  ASSERT_NE(EntityGet(app, kept), nullptr);
  ASSERT_TRUE(runtime.component_states.Remove(other, "ScrollbarHandle"));
  EXPECT_EQ(EntityGet(app, kept), nullptr) << "releasing the handle drops its entity";
  root = Viewport(other);
  ExpectRedrawRefuses("Scroll", "retained state handle has been released");
}

}  // namespace
}  // namespace vorn::component_shell
