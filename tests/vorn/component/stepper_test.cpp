// Steppers: which circles and connectors are primary for the selected step, dots without numbers
// when extra small, a disabled stepper without clicks or hover, the last step without a connector
// and the step index handed to the click listener; steps and breadcrumb links reached with Tab and
// chosen with Enter or Space; toolbars sized as medium when asked for large,
// and an item built by a function that gives nothing still taking its sized box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "el_tree.h"
#include "test_str.h"
#include "vorn/component/badge.h"
#include "vorn/component/component_test.h"
#include "vorn/component/stepper.h"
#include "vorn/component/toolbar.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

using StepperTest = ComponentBuildTest;

struct StepParts {
  El* item = nullptr;
  El* row = nullptr;     // the step row: indicator and content
  El* circle = nullptr;  // the indicator
  El* connector = nullptr;
};

std::vector<StepParts> StepsOf(El* stepper) {
  std::vector<StepParts> out;
  for (El* item = stepper->firstChild; item; item = item->next) {
    StepParts p;
    p.item = item;
    p.row = item->firstChild;
    p.circle = p.row ? p.row->firstChild : nullptr;
    p.connector = p.row ? p.row->next : nullptr;
    out.push_back(p);
  }
  return out;
}

El* FiveSteps(Ctx* ctx, int selected, UiSize size, bool disabled, Listener click) {
  Stepper* s = Stepper::New(ctx, S("steps"))->SelectedIndex(selected)->WithSize(size)->Disabled(disabled);
  s->OnClick(click);
  for (int i = 0; i < 5; i++) s->Item(StepperItem::New(ctx)->Child(TextEl(ctx->arena, S("Step"))));
  s->Item(nullptr);
  return s->IntoEl();
}

void StepClicked(void*, Ctx*, const void*, u64) {}

Listener StepClick() {
  Listener l{};
  l.fn = u64(reinterpret_cast<uintptr_t>(&StepClicked));
  return l;
}

TEST_F(StepperTest, StepsUpToTheSelectedOneArePrimary) {
  std::vector<StepParts> steps = StepsOf(FiveSteps(&ctx, 2, UiSize::Medium(), false, StepClick()));
  ASSERT_EQ(steps.size(), 5u);
  Rgba primary = Token("primary.background"), secondary = Token("secondary.background");
  for (int i = 0; i < 5; i++) {
    SCOPED_TRACE(i);
    ASSERT_NE(steps[i].circle, nullptr);
    EXPECT_EQ(steps[i].circle->style.bg.color, i <= 2 ? primary : secondary);
    EXPECT_EQ(steps[i].circle->style.w, 24);
    // The number inside, one-based.
    std::vector<std::string> texts;
    ElTreeTexts(steps[i].circle, &texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], std::to_string(i + 1));
    if (i == 4) {
      EXPECT_EQ(steps[i].connector, nullptr);  // the last step has none and does not grow
      EXPECT_NE(steps[i].item->style.grow, 1);
      continue;
    }
    ASSERT_NE(steps[i].connector, nullptr);
    EXPECT_EQ(steps[i].connector->style.bg.color, i < 2 ? primary : t->border);
    // Each step row clicks with its own index.
    Listener l = steps[i].row->Events().onClick;
    EXPECT_FALSE(l.Empty());
    EXPECT_EQ(l.arg, u64(i));
  }
  // Upcoming steps take the hover colour; reached ones do not.
  EXPECT_FALSE(steps[1].circle->style.flags & StyleHasHoverBg);
  EXPECT_TRUE(steps[3].circle->style.flags & StyleHasHoverBg);
  EXPECT_EQ(steps[3].circle->Cold().stateColors.hoverBg.color, Token("secondary.hover.background"));
}

TEST_F(StepperTest, ExtraSmallStepsAreDotsAndADisabledStepperTakesNoClick) {
  std::vector<StepParts> dots = StepsOf(FiveSteps(&ctx, 1, UiSize::XSmall(), false, StepClick()));
  ASSERT_EQ(dots.size(), 5u);
  for (const StepParts& p : dots) {
    EXPECT_EQ(p.circle->style.w, 8);
    EXPECT_EQ(p.circle->firstChild, nullptr);
  }
  std::vector<StepParts> off = StepsOf(FiveSteps(&ctx, 1, UiSize::Medium(), true, StepClick()));
  for (const StepParts& p : off) {
    EXPECT_TRUE(p.row->Events().onClick.Empty());
    EXPECT_FALSE(p.circle->style.flags & StyleHasHoverBg);
    EXPECT_TRUE(p.item->ariaFlags & 1);
  }
}

El* NothingBuilt(void*, UiSize) { return nullptr; }

El* SizedChip(void* arena, UiSize size) {
  return Div(static_cast<base::Arena*>(arena))->W(size.kind == 3 ? 30 : 10)->H(10);
}

TEST_F(StepperTest, ALargeToolbarIsMediumAndEveryItemKeepsItsBox) {
  struct Case {
    UiSize size;
    f32 minH, pad, itemH, chipW;
  } cases[] = {
      {UiSize::Large(), 48, 8, 32, 30},
      {UiSize::Medium(), 48, 8, 32, 30},
      {UiSize::Small(), 32, 4, 24, 10},
      {UiSize::XSmall(), 28, 4, 20, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.size.kind));
    Toolbar* bar = Toolbar::New(&ctx, S("tools"))->WithSize(c.size);
    bar->Item(ToolbarItem{nullptr, &NothingBuilt, nullptr});
    bar->Item(ToolbarItem{arena, &SizedChip, nullptr});
    El* plain = Div(arena);
    El* const given[] = {plain, nullptr};
    bar->Contents(given, 2);
    El* row = bar->IntoEl();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role, RoleToolbar);
    EXPECT_EQ(row->style.minH, c.minH);
    EXPECT_EQ(row->style.padT, c.pad);
    std::vector<El*> kids;
    for (El* k = row->firstChild; k; k = k->next) kids.push_back(k);
    ASSERT_EQ(kids.size(), 3u);
    EXPECT_EQ(kids[0]->style.h, c.itemH);  // the empty box of the null builder
    EXPECT_EQ(kids[0]->firstChild, nullptr);
    EXPECT_EQ(kids[1]->firstChild->style.w, c.chipW);
    EXPECT_EQ(kids[2], plain);
  }
  El* group = ToolbarGroup::New(&ctx, S("group"))->Label(S("Format"))->Gap(6)->Content(Div(arena))->IntoEl();
  EXPECT_EQ(group->role, RoleGroup);
  EXPECT_EQ(group->style.gapX, 6);
  EXPECT_EQ(group->style.gapY, 6);
}

// Three steps (the middle one disabled) over two breadcrumb links and a last crumb; steps report
// their index, crumbs count their clicks.
struct KeyedSteps {
  std::vector<int> chosen;
  int crumbs = 0;
  static void OnStep(KeyedSteps* v, Ctx*, const ClickEvent*, u64 index) { v->chosen.push_back(int(index)); }
  static void OnCrumb(KeyedSteps* v, Ctx*, const ClickEvent*) { v->crumbs++; }
  static El* Render(KeyedSteps* v, Ctx* ctx) {
    Entity<KeyedSteps> self{ctx->self};
    // A listener without an argument of its own: the stepper binds the step index.
    Listener onStep{u64(reinterpret_cast<uintptr_t>(&KeyedSteps::OnStep)) & kListenerFnMask, self.id, 0};
    Stepper* s = Stepper::New(ctx, S("steps"))->OnClick(onStep);
    for (int i = 0; i < 3; i++) s->Item(StepperItem::New(ctx)->Disabled(i == 1)->Child(TextEl(ctx->arena, S("Step"))));
    Breadcrumb* b = Breadcrumb::New(ctx);
    for (const char* label : {"Home", "Docs"}) {
      b->Child(BreadcrumbItem::New(ctx, S(label))->OnClick(Listen(self, &KeyedSteps::OnCrumb)));
    }
    b->Child(S("Page"));
    return Div(ctx->arena)->FlexCol()->W(400)->Child(s->IntoEl())->Child(b->IntoEl());
  }
};

// Keys pressed and released one after another, as a keyboard gives them (Enter and Space click on
// their release); 9 is Tab, 13 Enter, 32 Space.
void PressKeys(Window* w, std::initializer_list<int> keys) {
  for (int key : keys) {
    WindowKeyDown(w, key, false, false, false, false, false, 0);
    WindowKeyUp(w, key, false, false, false, false, false);
    TestSettle(w);
  }
}

TEST(StepperKeys, StepsAndCrumbsAreReachedWithTabAndChosenWithEnterOrSpace) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<KeyedSteps> view = EntityNew<KeyedSteps>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  KeyedSteps* v = EntityGet(app, view);
  PressKeys(w, {9, 13, 9, 32});
  EXPECT_EQ(v->chosen, (std::vector<int>{0, 2})) << "the disabled step is passed over";
  PressKeys(w, {9, 13, 9, 32});
  EXPECT_EQ(v->crumbs, 2);
  PressKeys(w, {9, 13});
  EXPECT_EQ(v->chosen, (std::vector<int>{0, 2, 0})) << "the last crumb is no link: Tab wraps to the first step";
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
