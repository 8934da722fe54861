// The themed number field in a headless window: clicks on its buttons and Up and Down on the
// focused field step the text through the kit's stepping routine, bounds and NoStep, the metric
// table against the window's rem, and the frame's looks (appearance, set background, disabled).

#include "vorn/component/number_field.h"

#include <vector>

#include "component_test.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_mask.h"

namespace vorn::component {
namespace {

struct NumberFieldView {
  InputState input;
  f64 step = 1;
  bool hasMin = false, hasMax = false, noStep = false, disabled = false;
  f64 min = 0, max = 0;
  std::vector<StepAction> heard;
  El* row = nullptr;
  static void OnStep(NumberFieldView* v, Ctx*, const NumberInputEvent* e) { v->heard.push_back(e->action); }
  static El* Render(NumberFieldView* v, Ctx* ctx) {
    NumberInput* n = NumberInput::New(ctx, base::Str("qty"), &v->input)->Step(v->step)->W(200)->Disabled(v->disabled);
    if (v->hasMin) n->Min(v->min);
    if (v->hasMax) n->Max(v->max);
    if (v->noStep) n->NoStep();
    n->OnStep(Listen(Entity<NumberFieldView>{ctx->self}, &OnStep));
    v->row = n->IntoEl();
    return Div(ctx->arena)->SizeFull()->Child(v->row);
  }
};

class NumberFieldTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    view = EntityNew<NumberFieldView>(app);
    w = TestWindowOpen(app, view.id, 300, 80, 1);
  }
  NumberFieldView* V() { return EntityGet(app, view); }
  std::string Text() {
    base::Str s = InputValue(&V()->input);
    return std::string(s.s ? s.s : "", size_t(s.len));
  }
  void Set(const char* text) {
    InputSetValue(&V()->input, base::Str(text));
    TestDraw(w);
  }
  void Click(const char* id) {
    El* b = ComponentFindId(V()->row, id);
    ASSERT_NE(b, nullptr) << id;
    Bounds at = b->bounds;
    TestSimulateClick(w, base::PointF{at.x + at.w / 2, at.y + at.h / 2}, Modifiers{});
    TestDraw(w);
  }
  Entity<NumberFieldView> view;
  Window* w = nullptr;
};

TEST_F(NumberFieldTest, ButtonsStepKeepingDecimalsAndBounds) {
  Set("1.50");
  Click("increment");
  EXPECT_EQ(Text(), "2.50");
  V()->step = 0.25;
  Set("7");
  Click("increment");
  EXPECT_EQ(Text(), "7.25");
  V()->hasMin = true;
  V()->min = 7.1;
  TestDraw(w);
  Click("decrement");
  EXPECT_EQ(Text(), "7.10");
  V()->hasMax = true;
  V()->max = 10;
  V()->step = 5;
  Set("10");
  Click("increment");
  EXPECT_EQ(Text(), "10");  // at the maximum nothing changes, nobody is told
  EXPECT_TRUE(V()->heard.empty());
  EXPECT_TRUE(V()->input.hasMax);  // the bounds live in the state, which clamps on blur
  EXPECT_EQ(V()->input.maxValue, 10);
}

TEST_F(NumberFieldTest, NoStepReportsAndHostileTextsStepFromZero) {
  V()->noStep = true;
  Set("3");
  Click("increment");
  EXPECT_EQ(Text(), "3");
  EXPECT_EQ(V()->heard, (std::vector<StepAction>{StepAction::Increment}));
  V()->noStep = false;
  // Texts no one can type past the number mask, set before the field has one: each steps to a
  // number, without a fault.
  for (const char* text : {"nan", "inf", "1e400", "0x10", "-", "."}) {
    MaskPatternFree(&V()->input.mask);
    V()->input.mask = MaskPattern{};
    Set(text);
    Click("increment");
    f64 v = 0;
    EXPECT_TRUE(NumberParseValue(InputValue(&V()->input), &v)) << text << " gave " << Text();
  }
  MaskPatternFree(&V()->input.mask);
  V()->input.mask = MaskPattern{};
  std::string longer = "1." + std::string(400, '5');
  Set(longer.c_str());
  Click("increment");
  EXPECT_EQ(Text().size(), 2u + 17u);  // the decimals stop at what a double holds
}

TEST_F(NumberFieldTest, UpAndDownStepAFocusedField) {
  Set("4");
  InputFocus(&V()->input, app, w);
  TestDraw(w);
  TestSimulateKeystrokes(w, "up up");
  EXPECT_EQ(Text(), "6");
  TestSimulateKeystrokes(w, "down");
  EXPECT_EQ(Text(), "5");
  InputBlur(&V()->input, app, w);
  TestDraw(w);
  TestSimulateKeystrokes(w, "up");  // not focused: nothing
  EXPECT_EQ(Text(), "5");
}

TEST_F(NumberFieldTest, ADisabledFieldIsDimmedAndInert) {
  Set("2");
  V()->disabled = true;
  TestDraw(w);
  El* row = V()->row;
  EXPECT_FLOAT_EQ(row->style.opacity, 0.5f);
  EXPECT_EQ(row->style.borderColor.a, ThemeNow(app)->input_border.a / 2);
  Click("increment");
  EXPECT_EQ(Text(), "2");
  EXPECT_TRUE(V()->heard.empty());
}

TEST_F(NumberFieldTest, MetricsScaleWithTheRemAndLooksFollowAppearance) {
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  struct Case {
    UiSize size;
    NumberInputMetrics want;
  };
  for (const Case& c :
       {Case{UiSize::XSmall(), {20, 24, 12}}, Case{UiSize::Small(), {24, 24, 14}}, Case{UiSize::Medium(), {32, 32, 14}},
        Case{UiSize::Large(), {44, 32, 16}}, Case{UiSize::Points(50), {32, 32, 14}}}) {
    WindowSetRemSize(w, 16);
    NumberInputMetrics m = NumberInputMetricsOf(&ctx, c.size);
    EXPECT_FLOAT_EQ(m.height, c.want.height);
    EXPECT_FLOAT_EQ(m.buttonWidth, c.want.buttonWidth);
    WindowSetRemSize(w, 20);
    m = NumberInputMetricsOf(&ctx, c.size);
    EXPECT_FLOAT_EQ(m.height, c.want.height * 1.25f);
    EXPECT_FLOAT_EQ(m.buttonWidth, c.want.buttonWidth * 1.25f);
    EXPECT_FLOAT_EQ(m.iconSize, c.want.iconSize);  // icons do not scale
  }
  WindowSetRemSize(w, 16);
  base::Arena* arena = base::ArenaNew();
  Ctx frame{app, w, arena, kNoEntity, 0};
  El* plain = NumberInput::New(&frame, nullptr)->Appearance(false)->IntoEl();
  EXPECT_FLOAT_EQ(plain->style.border, 0);
  EXPECT_EQ(plain->style.flags & StyleHasBg, 0u);
  El* filled =
      NumberInput::New(&frame, nullptr)->Appearance(false)->Bg(BackgroundSolidOf(Rgba{1, 2, 3, 255}))->IntoEl();
  EXPECT_FLOAT_EQ(filled->style.border, 0);
  EXPECT_NE(filled->style.flags & StyleHasBg, 0u);
  EXPECT_FLOAT_EQ(filled->style.radius, ThemeNow(app)->radius);
  El* framed = NumberInput::New(&frame, nullptr)->IntoEl();
  EXPECT_FLOAT_EQ(framed->style.border, 1);
  EXPECT_NE(ComponentFindId(framed, "number"), nullptr);  // the spin element's default id
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn::component
