// The bindings' shared checks: typed compound parts, carriers taken once, data components that
// refuse style, deferred slots with their fallback, and the saturating integer.

#include "component_shell/support/binding_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "component_shell/support/structure_checks.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/shell/shell_runtime.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/spec_test_util.h"

namespace vorn::component_shell {
namespace {

using shell::MaterializeRequest;
using shell::test::Text;

class BindingHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    window = TestWindowOpen(app, kNoEntity, 100, 100, 1);
    memory = base::ArenaNew();
    ctx = Ctx{app, window, memory, kNoEntity, 0};
    root = spec.Push(shell::test::Kind(shell::SpecDiv));
    request.ctx = &ctx;
    request.runtime = &runtime;
    request.arena = &spec;
    request.node = spec.nodes[(int)root];
    request.index = root;
    request.descriptor = &descriptor;
  }
  void TearDown() override {
    base::ArenaDelete(memory);
    TestAppFree(app);
  }
  std::string Failure() const { return request.failure ? std::string(request.failure) : std::string(); }

  App* app = nullptr;
  Window* window = nullptr;
  base::Arena* memory = nullptr;
  Ctx ctx;
  shell::SpecArena spec;
  u32 root = 0;
  ShellRuntime runtime;
  shell::ComponentDescriptor descriptor{"Owner", {}, {}, "test owner", nullptr};
  MaterializeRequest request;
};

struct Row {
  int value = 0;
};
struct Other {};

TEST_F(BindingHelpersTest, CarriersAreTakenOnce) {
  Row row{5};
  const void* tag = &shell::PayloadTagOf<Row>::tag;
  El* carrier = Carrier(&ctx, tag, &row);
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(TakeCarried(&request, carrier, tag, "Table"), &row);
  EXPECT_EQ(TakeCarried(&request, carrier, tag, "Table"), nullptr);
  EXPECT_EQ(Failure(), "Table child was already consumed");

  MaterializeRequest fresh = request;
  fresh.failure = nullptr;
  EXPECT_EQ(TakeCarried(&fresh, Div(memory), tag, "Table"), nullptr);
  EXPECT_STREQ(fresh.failure, "Table materialized an incompatible child");
  fresh.failure = nullptr;
  EXPECT_EQ(TakeCarried(&fresh, Carrier(&ctx, &shell::PayloadTagOf<Other>::tag, &row), tag, "Table"), nullptr);
  EXPECT_STREQ(fresh.failure, "Table materialized an incompatible child") << "another tag";
  fresh.failure = nullptr;
  EXPECT_EQ(TakeCarried(&fresh, nullptr, tag, "Table"), nullptr);
  EXPECT_STREQ(fresh.failure, "Table materialized an incompatible child");
}

TEST_F(BindingHelpersTest, RejectStyle) {
  EXPECT_TRUE(RejectStyle(&request, "Series"));
  EXPECT_TRUE(request.style_consumed);
  EXPECT_EQ(Failure(), "");
  shell::SpecError e;
  ASSERT_TRUE(spec.PushOp(root, shell::test::Op(shell::SpecOpNullaryStyle, "p_2"), &e));
  MaterializeRequest styled = request;
  styled.style_consumed = false;
  EXPECT_FALSE(RejectStyle(&styled, "Series"));
  EXPECT_TRUE(styled.style_consumed);
  EXPECT_STREQ(styled.failure, "Series carries data rather than a box, so it does not implement Styled");
}

TEST_F(BindingHelpersTest, RequireChild) {
  const char* names[] = {"TableRow", "TableCaption"};
  shell::Slice<const char*> allowed{names, 2};
  EXPECT_TRUE(RequireChild(&request, "TableBody", "TableRow", allowed));
  EXPECT_FALSE(RequireChild(&request, "TableBody", nullptr, allowed));
  EXPECT_EQ(Failure(),
            "TableBody accepts only registered TableRow or TableCaption children; received an ordinary element");
}

TEST_F(BindingHelpersTest, DeferredSlotFallsBackInsteadOfReentering) {
  u32 content = spec.Push(shell::test::Kind(shell::SpecText, "inside"));
  shell::SpecError e;
  ASSERT_TRUE(spec.FillSlot(root, base::Str("content"), content, &e));
  shell::ComponentElementFactory factory = request.TakeSlotFactory("content");
  ASSERT_TRUE(factory.valid);
  DeferredSlot* slot = NewDeferredSlot(&request, factory, "content");
  ASSERT_NE(slot, nullptr);
  El* built = BuildDeferredSlot(slot, &ctx);
  EXPECT_EQ(Text(built->text), "inside");
  spec.nodes[(int)content]->building = true;  // as if this slot's node were being built right now
  El* fallback = BuildDeferredSlot(slot, &ctx);
  ASSERT_NE(fallback->firstChild, nullptr);
  EXPECT_EQ(Text(fallback->firstChild->text), "content: no element");
  EXPECT_TRUE(spec.nodes[(int)content]->building) << "a refused build leaves the flag to its owner";
  El* none = BuildDeferredSlot(NewDeferredSlot(&request, shell::ComponentElementFactory{}, "empty"), &ctx);
  EXPECT_EQ(Text(none->firstChild->text), "empty: no element");
}

void NoPaint(PaintCtx*, El*, void*) {}

TEST_F(BindingHelpersTest, TypedPartsAreTakenOnceAndNeverMarkOverAnotherRecord) {
  static const char kTab = 0, kPanel = 0;
  Row row{5};
  El* plain = Div(memory);
  El* marked = typed_compound::TypedChildElement(&ctx, &kTab, &row, plain);
  EXPECT_EQ(marked, plain) << "a bare element carries the marker itself";
  EXPECT_TRUE(typed_compound::IsTypedElement(marked, &kTab));
  EXPECT_FALSE(typed_compound::IsTypedElement(marked, &kPanel));
  EXPECT_FALSE(typed_compound::IsTypedElement(Div(memory), &kTab));

  // Marking again, or marking an element whose paint hooks own the hook data, wraps it.
  El* again = typed_compound::TypedChildElement(&ctx, &kPanel, &row, marked);
  ASSERT_NE(again, marked);
  EXPECT_EQ(again->firstChild, marked);
  EXPECT_TRUE(typed_compound::IsTypedElement(again, &kPanel));
  EXPECT_TRUE(typed_compound::IsTypedElement(again->firstChild, &kTab)) << "the first marker is untouched";
  El* painted = Div(memory)->PaintHook(NoPaint, &row);
  El* wrapped = typed_compound::TypedChildElement(&ctx, &kTab, &row, painted);
  EXPECT_EQ(wrapped->firstChild, painted);
  EXPECT_FALSE(typed_compound::IsTypedElement(painted, &kTab));
  El* from_null = typed_compound::TypedChildElement(&ctx, &kTab, &row, nullptr);
  ASSERT_NE(from_null, nullptr);
  EXPECT_EQ(from_null->firstChild, nullptr);

  EXPECT_EQ(typed_compound::TakeElement(&request, marked, &kTab, "Tab"), &row);
  EXPECT_FALSE(typed_compound::IsTypedElement(marked, &kTab)) << "taken";
  EXPECT_EQ(typed_compound::TakeElement(&request, marked, &kTab, "Tab"), nullptr);
  EXPECT_EQ(Failure(), "registered Tab child was already consumed");
  MaterializeRequest fresh = request;
  fresh.failure = nullptr;
  EXPECT_EQ(typed_compound::TakeElement(&fresh, marked, &kPanel, "TabPanel"), nullptr);
  EXPECT_STREQ(fresh.failure, "registered TabPanel materialized an incompatible element");
}

TEST_F(BindingHelpersTest, IndexCallbacksAndLeafComponents) {
  shell::ComponentArgument callback, wrapped, empty, number;
  callback.kind = shell::ArgumentCallback;
  callback.callback = 31;
  wrapped.kind = empty.kind = shell::ArgumentOptional;
  wrapped.items = &callback;
  wrapped.item_count = 1;
  number.kind = shell::ArgumentNumber;
  struct Case {
    const shell::ComponentArgument* argument;
    bool ok;
    u64 id;
  } cases[] = {{&callback, true, 31}, {&wrapped, true, 31}, {&empty, true, 0}, {&number, false, 0}};
  for (const Case& c : cases) {
    shell::PayloadBuild build(memory);
    EXPECT_EQ(typed_compound::IndexCallbackPayload(&build, c.argument, 1, "RadioGroup"), c.ok);
    if (!c.ok) {
      EXPECT_STREQ(build.error, "RadioGroup.on_change(callback) expects a callback");
      continue;
    }
    shell::ComponentPayload payload{build.payload, build.tag};
    u64 id = 99;
    EXPECT_TRUE(typed_compound::RadioGroupOnChangeCallback(&payload, &id));
    EXPECT_EQ(id, c.id);
  }
  Row other;
  shell::ComponentPayload foreign{&other, &shell::PayloadTagOf<Row>::tag};
  u64 id = 99;
  EXPECT_FALSE(typed_compound::RadioGroupOnChangeCallback(&foreign, &id));
  EXPECT_EQ(id, 99u);

  EXPECT_TRUE(display::common::EnsureNoChildren(&request, "Badge"));
  shell::SpecError e;
  ASSERT_TRUE(spec.Attach(root, spec.Push(shell::test::Kind(shell::SpecDiv)), &e));
  EXPECT_FALSE(display::common::EnsureNoChildren(&request, "Badge"));
  EXPECT_EQ(Failure(), "Badge does not accept child elements");
}

TEST(SaturatingInt, Table) {
  struct Case {
    f64 in;
    i32 out;
  };
  const Case kCases[] = {{3e9, 2147483647},      {2.9, 2},       {2147483647.0, 2147483647}, {0, 0}, {-5, 0}, {NAN, 0},
                         {INFINITY, 2147483647}, {-INFINITY, 0}, {2147483646.9, 2147483646}};
  for (const Case& c : kCases) EXPECT_EQ(SaturatingInt(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace vorn::component_shell
