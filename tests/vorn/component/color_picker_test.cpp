// The themed colour picker and colour select: a dead state, the look without a colour, preview
// against committed value, the palette grid and featured row, the stone fallback and a fully
// transparent value through the trigger, the select text and the popup.

#include "vorn/component/color_picker.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_view.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_color.h"

namespace vorn::component {
namespace {

// Builds colour pickers and colour selects from a ColorPickerState and checks the element trees
// they return, looking elements up by id. The fixture makes one state and most tests share it:
// they write the state or call its handlers first, then build, since a tree shows the state as it
// was at IntoEl. Popup content needs the same picker built twice, so tests of the grid, the
// featured row and the sliders throw a first build away. The last test instead puts two pickers in
// a real view and clicks them with simulated input, where one click's effect on both states is
// what counts.
bool CpSame(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The casts keep the low 24 bits and the result is opaque: 0x3366CC gives 0x33, 0x66, 0xCC and
// alpha 255. Anything in the top byte is dropped.
Rgba CpRgb(u32 v) { return Rgba{u8(v >> 16), u8(v >> 8), u8(v), 255}; }

// Walks depth first and returns the first text that is not empty. A null element gives an empty
// string, so a missing id shows up as a failed comparison and not as a crash; the depth limit ends
// a walk through a tree that loops.
std::string CpText(const El* el, int depth = 0) {
  if (!el || depth > 64) return "";
  if (el->kind == ElText && el->text.len > 0) return std::string(el->text.s, size_t(el->text.len));
  for (const El* c = el->firstChild; c; c = c->next) {
    std::string s = CpText(c, depth + 1);
    if (!s.empty()) return s;
  }
  return "";
}

class ThemedColorPicker : public ComponentBuildTest {
 protected:
  void SetUp() override {
    ComponentBuildTest::SetUp();
    // The window has no root entity, as these tests build their elements by hand. The base SetUp
    // has to run first, because app and ctx come from it.
    w = TestWindowOpen(app, kNoEntity, 400, 600, 1);
    ComponentUseWindow(w);
    state = ColorPickerStateNew(&ctx);
  }
  ColorPickerState* S() { return EntityGet(app, state); }
  // A popup shows its content from the second frame its id is built in.
  El* Built(ColorPicker* (*make)(Ctx*, Entity<ColorPickerState>)) {
    // The first tree is discarded on purpose. make is a plain function pointer, so the lambdas
    // passed in cannot capture and get the context and state as arguments.
    make(&ctx, state)->IntoEl();
    return make(&ctx, state)->IntoEl();
  }
  // The trigger's swatch: the first child of the trigger row.
  El* PickerSwatch(El* root) {
    // Gives null when the trigger is missing or has no children.
    El* trigger = ComponentFindId(root, "trigger");
    return trigger ? trigger->firstChild : nullptr;
  }
  Window* w = nullptr;
  Entity<ColorPickerState> state;
};

TEST_F(ThemedColorPicker, ADeadStateGivesAnEmptyContainer) {
  ColorPicker* p = ColorPicker::New(&ctx, state);
  // The drop comes between New and IntoEl, so the builder holds a handle that was valid when it
  // was made and no longer resolves when it is used.
  EntityDrop(app, state.id);
  El* el = p->IntoEl();
  ASSERT_NE(el, nullptr);
  EXPECT_EQ(ComponentChildCount(el), 0);
  // The builder is read again after IntoEl. That relies on ctx having a frame arena, since without
  // one IntoEl frees the builder.
  EXPECT_EQ(p->FocusHandleOf(&ctx), 0);
}

TEST_F(ThemedColorPicker, NoColourShowsTheBackgroundAndNoPreviewRow) {
  S()->open = true;
  El* el = Built([](Ctx* c, Entity<ColorPickerState> e) { return ColorPicker::New(c, e); });
  El* sw = PickerSwatch(el);
  ASSERT_NE(sw, nullptr);
  EXPECT_TRUE(CpSame(sw->style.bg.color, t->background));
  EXPECT_TRUE(CpSame(sw->style.borderColor, t->input_border));
  EXPECT_EQ(sw->style.w, 32);
  EXPECT_EQ(ComponentFindId(el, "hex"), nullptr);
  EXPECT_NE(ComponentFindId(el, "cp-0-0"), nullptr);
  // With a value the preview row and the hex field appear.
  ColorPickerSetValue(S(), 0x3366CC);
  // One build is enough here: Built has already taken this popup past its first frame.
  el = ColorPicker::New(&ctx, state)->IntoEl();
  EXPECT_NE(ComponentFindId(el, "hex"), nullptr);
}

TEST_F(ThemedColorPicker, HoverChangesTheTriggerNotTheSelectBox) {
  ColorPickerSetValue(S(), 0x112233);
  HoverEvent enter{true};
  // The handler is called directly with the hovered swatch's colour. It sets a preview and leaves
  // the committed 0x112233 alone, so the picker's trigger turns red while the select box keeps
  // both its swatch and its text.
  ColorPickerState::OnSwatchHover(S(), &ctx, &enter, 0xFF0000);
  El* picker = ColorPicker::New(&ctx, state)->IntoEl();
  EXPECT_TRUE(CpSame(PickerSwatch(picker)->style.bg.color, CpRgb(0xFF0000)));
  El* select = ColorSelect::New(&ctx, state)->IntoEl();
  El* box = ComponentFindId(select, "trigger");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(CpSame(box->firstChild->style.bg.color, CpRgb(0x112233)));
  EXPECT_EQ(CpText(box), "#112233");  // six digits for an opaque value
}

TEST_F(ThemedColorPicker, NineRowsOfElevenSwatchesDarkestLeft) {
  S()->open = true;
  El* el = Built([](Ctx* c, Entity<ColorPickerState> e) { return ColorPicker::New(c, e); });
  for (int r = 0; r < 9; r++) {
    for (int k = 0; k < 11; k++) {
      char id[16];
      // The second number is the shade's index in its scale, 0 lightest and 10 darkest, not its
      // place on screen. The longest id, cp-8-10, fits the buffer with room to spare.
      snprintf(id, sizeof id, "cp-%d-%d", r, k);
      ASSERT_NE(ComponentFindId(el, id), nullptr) << id;
    }
  }
  EXPECT_EQ(ComponentFindId(el, "cp-9-0"), nullptr);
  El* darkest = ComponentFindId(el, "cp-0-10");
  // The darkest stone shade opens its row; the lightest closes it.
  El* parent = nullptr;
  // Finds the element that holds the darkest swatch by walking down from the root. It is a
  // std::function because the lambda has to call itself.
  std::function<void(El*)> find = [&](El* e) {
    for (El* c = e->firstChild; c; c = c->next) {
      if (c == darkest) parent = e;
      find(c);
    }
  };
  find(el);
  ASSERT_NE(parent, nullptr);
  // The row is laid out against its index order: cp-0-10 is the first child and cp-0-0 the last.
  EXPECT_EQ(parent->firstChild, darkest);
  EXPECT_TRUE(ComponentIdIs(parent->lastChild, "cp-0-0"));
  EXPECT_TRUE(CpSame(darkest->style.bg.color, CpRgb(kStoneScale[10])));
  u32 blue[11];
  ColorPaletteScale(base::Str("blue"), blue);
  EXPECT_TRUE(CpSame(ComponentFindId(el, "cp-6-10")->style.bg.color, CpRgb(blue[10])));
  EXPECT_EQ(ComponentFindId(el, "cp-6-10")->style.w, 20);
}

TEST_F(ThemedColorPicker, AMissingPaletteIsStone) {
  u32 shades[11];
  ColorPaletteScale(base::Str("nonesuch"), shades);
  for (int i = 0; i < 11; i++) EXPECT_EQ(shades[i], kStoneScale[i]);
  // The array still holds the stone shades from the call above, so a lookup that failed to match
  // BLUE could not pass the comparison with blue below.
  ColorPaletteScale(base::Str("BLUE"), shades);  // names compare ignoring ASCII case
  const PaletteScale* blue = nullptr;
  for (const PaletteScale& s : kPaletteScales)
    if (std::string(s.name) == "blue") blue = &s;
  ASSERT_NE(blue, nullptr);
  // The table entry is cut to its low 24 bits, so ColorPaletteScale has to return plain RGB with
  // nothing above them.
  for (int i = 0; i < 11; i++) EXPECT_EQ(shades[i], blue->shades[i] & 0xFFFFFFu);
}

TEST_F(ThemedColorPicker, FeaturedNullAgainstCountZero) {
  S()->open = true;
  ColorPicker::New(&ctx, state)->IntoEl();  // the popup's first frame shows no content
  static const u32 none[] = {0x123456};
  // The pointer is valid but the count is 0, which means an explicitly empty list and no featured
  // swatches.
  El* empty = ColorPicker::New(&ctx, state)->FeaturedColors(none, 0)->IntoEl();
  EXPECT_EQ(ComponentFindId(empty, "cp-f0"), nullptr);
  // A null pointer asks for the theme's own colours, and the count of 5 is ignored: the ids run
  // from cp-f0 to cp-f11, twelve in all.
  El* themed = ColorPicker::New(&ctx, state)->FeaturedColors(nullptr, 5)->IntoEl();
  EXPECT_NE(ComponentFindId(themed, "cp-f11"), nullptr);
  EXPECT_EQ(ComponentFindId(themed, "cp-f12"), nullptr);
  EXPECT_TRUE(
      CpSame(ComponentFindId(themed, "cp-f0")->style.bg.color, Rgba{t->base_red.r, t->base_red.g, t->base_red.b, 255}));
  El* own = ColorPicker::New(&ctx, state)->FeaturedColors(none, 1)->IntoEl();
  EXPECT_TRUE(CpSame(ComponentFindId(own, "cp-f0")->style.bg.color, CpRgb(0x123456)));
}

TEST_F(ThemedColorPicker, ATransparentChoiceSurvivesTheRoundTrip) {
  S()->open = true;
  S()->activeTab = 1;
  // Hue 0, full saturation and half lightness is pure red, here with alpha 0. OnSlider takes the
  // colour from these sliders, so it can be called without an event.
  S()->sliders.Write(Hsla{0, 1, 0.5f, 0});
  ColorPickerState::OnSlider(S(), &ctx, nullptr);
  El* picker = Built([](Ctx* c, Entity<ColorPickerState> e) { return ColorPicker::New(c, e); });
  // A value with alpha 0 must not be mistaken for no value, which would show the theme background
  // instead.
  EXPECT_EQ(PickerSwatch(picker)->style.bg.color.a, 0);
  EXPECT_NE(ComponentFindId(picker, "cp-sl3"), nullptr);  // the HSLA tab
  El* select = ColorSelect::New(&ctx, state)->IntoEl();
  El* box = ComponentFindId(select, "trigger");
  // Alpha is written last and only when the colour is not opaque: FF, 00, 00 for red, then 00.
  EXPECT_EQ(CpText(box), "#FF000000");
  EXPECT_EQ(box->firstChild->style.bg.color.a, 0);
}

TEST_F(ThemedColorPicker, KeyedStateAndSelectSizes) {
  Entity<ColorPickerState> a = ColorPickerStateFor(&ctx, base::Str("accent"));
  Entity<ColorPickerState> b = ColorPickerStateFor(&ctx, base::Str("accent"));
  EXPECT_EQ(a.id, b.id);
  ASSERT_NE(EntityGet(app, a), nullptr);
  EXPECT_EQ(EntityGet(app, a)->self, a.id);
  EXPECT_NE(EntityGet(app, a)->focus, 0);
  EXPECT_NE(ColorPickerStateFor(&ctx, base::Str("other")).id, a.id);
  El* el = ColorPicker::New(&ctx, base::Str("accent"))->Label(base::Str("Accent"))->IntoEl();
  EXPECT_TRUE(ComponentIdIs(el, "accent"));
  // Height and font size expected on the select's trigger. The explicit 16 point size gives the
  // same 24 and 14 as Small.
  struct Case {
    UiSize size;
    float h, font;
  } cases[] = {{UiSize::XSmall(), 20, 12},
               {UiSize::Small(), 24, 14},
               {UiSize::Medium(), 32, 14},
               {UiSize::Large(), 44, 16},
               {UiSize::Points(16), 24, 14}};
  for (const Case& c : cases) {
    El* sel = ColorSelect::New(&ctx, state)->WithSize(c.size)->IntoEl();
    El* box = ComponentFindId(sel, "trigger");
    EXPECT_EQ(box->style.h, c.h) << int(c.size.kind);
    EXPECT_EQ(box->style.fontSize, c.font) << int(c.size.kind);
  }
  El* sel = ColorSelect::New(&ctx, state)->IntoEl();
  EXPECT_EQ(CpText(ComponentFindId(sel, "trigger")), "Please select");
}

TEST_F(ThemedColorPicker, BuiltWithoutAFrameArenaTheyLeaveNothingBehind) {
  // Under the leak checker: open pickers on both tabs and a select, built twice as the popup
  // shows its content from its second frame, free their builders, popups and texts with IntoEl
  // and their elements with ElFree; the first build's content, not shown yet, too.
  ColorPickerSetValue(S(), 0x3366CC);
  S()->open = true;
  // A copy, so that the fixture's own context keeps its arena.
  Ctx heap = ctx;
  heap.arena = nullptr;
  for (int tab : {0, 1}) {
    S()->activeTab = tab;
    for (int frame = 0; frame < 2; frame++) {
      El* picker = ColorPicker::New(&heap, state)->Label(base::Str("Accent"))->IntoEl();
      ASSERT_NE(picker, nullptr);
      if (frame == 1) {
        EXPECT_NE(ComponentFindId(picker, tab == 0 ? "cp-0-0" : "cp-sl0"), nullptr) << tab;
        EXPECT_NE(ComponentFindId(picker, "hex"), nullptr);
      }
      ElFree(picker);
    }
  }
  El* select = ColorSelect::New(&heap, state)->IntoEl();
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(CpText(ComponentFindId(select, "trigger")), "#3366CC");
  ElFree(select);
  El* keyed = ColorPicker::New(&heap, base::Str("accent"))->IntoEl();
  ASSERT_NE(keyed, nullptr);
  ElFree(keyed);
}

// Two pickers side by side: pressing the second's trigger while the first is open leaves one popup
// open, the second's.
class TwoColorPickers : public ComponentAppTest {};

TEST_F(TwoColorPickers, OpeningOnePopupClosesTheOther) {
  Entity<BuildView> view = EntityNew<BuildView>(app);
  Entity<ColorPickerState> states[2];
  El* triggers[2] = {};
  EntityGet(app, view)->build = [&](Ctx* c) {
    El* row = Div(c->arena)->FlexRow()->Gap(40)->Pad(10)->W(400)->H(600);
    for (int i = 0; i < 2; i++) {
      // The states are made in the first build, which is where a Ctx is at hand, and kept for
      // later ones. The trigger pointers are replaced in each build, because each build makes new
      // elements.
      if (!states[i].id.Valid()) states[i] = ColorPickerStateNew(c);
      El* picker = ColorPicker::New(c, states[i])->IntoEl();
      triggers[i] = ComponentFindId(picker, "trigger");
      row->Child(Div(c->arena)->W(120)->Child(picker));
    }
    return row;
  };
  Window* w = TestWindowOpen(app, view.id, 400, 600, 1);
  auto press = [&](int i) {
    // A failed ASSERT here leaves the lambda, not the test.
    ASSERT_NE(triggers[i], nullptr);
    Bounds b = triggers[i]->bounds;
    TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
    // Settling and drawing renews the triggers and their bounds, which the next press reads.
    TestSettle(w);
    TestDraw(w);
  };
  press(0);
  ASSERT_TRUE(EntityGet(app, states[0])->open);
  // This one click has to open the second popup and also count as a press outside the first.
  press(1);
  EXPECT_TRUE(EntityGet(app, states[1])->open);
  EXPECT_FALSE(EntityGet(app, states[0])->open) << "two popups open at once";
}

}  // namespace
}  // namespace vorn::component
