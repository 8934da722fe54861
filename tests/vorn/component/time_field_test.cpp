// The themed time field: sizes by UiSize, the disabled and invalid looks, focus only from a live
// state, and the AM/PM segment that is as wide for "AM" as for "PM" (measured headless).

#include "vorn/component/time_field.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

class ThemedTimeField : public ComponentBuildTest {};

// Compares alpha too, so a faded colour does not pass for its opaque source.
bool TfSame(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ThemedTimeField, SizesByUiSize) {
  // The last two cases are not named sizes. Points(16) and UiSize{9, 0} both end at height 24 but
  // differ in font size, 14 against 16.
  struct Case {
    UiSize size;
    float font, height;
  } cases[] = {{UiSize::XSmall(), 12, 20}, {UiSize::Small(), 14, 24},    {UiSize::Medium(), 14, 32},
               {UiSize::Large(), 16, 44},  {UiSize::Points(16), 14, 24}, {UiSize{9, 0}, 16, 24}};
  // The size is set on the builder, so one state can serve all the cases.
  Entity<TimeFieldState> state = TimeFieldStateNew(&ctx, TimePrecision::Minutes, HourCycle::H24);
  for (const Case& c : cases) {
    El* el = TimeField::New(&ctx, state)->WithSize(c.size)->IntoEl();
    EXPECT_EQ(el->style.fontSize, c.font) << int(c.size.kind);
    EXPECT_EQ(el->style.h, c.height) << int(c.size.kind);
  }
}

TEST_F(ThemedTimeField, IdFromTheStateAndTabularDigits) {
  Entity<TimeFieldState> state = TimeFieldStateNew(&ctx, TimePrecision::Minutes, HourCycle::H24);
  TimeField* f = TimeField::New(&ctx, state);
  // Room enough: the prefix takes 11 characters, a 32-bit index at most 11, the dash 1 and a
  // 32-bit generation 10, which makes 34 with the terminator.
  char want[48];
  snprintf(want, sizeof want, "time-field-%d-%u", state.id.index, state.id.gen);
  // The generation is part of the id, so two states that use the same index one after the other
  // still get different ids.
  EXPECT_EQ(std::string(f->id.s, size_t(f->id.len)), want);
  El* el = f->IntoEl();
  EXPECT_TRUE(ComponentIdIs(el, want));
  // The digit style is a two-bit value held in bits 5 and 6 of textBits; a value of 0x40, for
  // example, reads as 2.
  EXPECT_EQ((el->style.textBits >> 5) & 3, 2);  // tabular digits
  EXPECT_TRUE(TfSame(el->style.bg.color, t->input_background));
  EXPECT_TRUE(TfSame(el->style.borderColor, t->input_border));
  EXPECT_EQ(el->style.padL, 4);
}

TEST_F(ThemedTimeField, DisabledNeverShowsFocusAndInvalidOnlyChangesTheBorder) {
  Window* w = TestWindowOpen(app, kNoEntity, 200, 60, 1);
  ComponentUseWindow(w);
  Entity<TimeFieldState> state = TimeFieldStateNew(&ctx, TimePrecision::Minutes, HourCycle::H24);
  TimeFieldState* s = EntityGet(app, state);
  // Focus is written straight into the window, without a click, and stays there for the rest of
  // the test. The disabled and the dropped field are therefore both built while their handle is
  // the focused one.
  w->focusedId = s->focusHandle;
  El* focused = TimeField::New(&ctx, state)->IntoEl();
  // Bit 0 of textBits marks the field as showing focus.
  EXPECT_TRUE(focused->style.textBits & 1);
  El* off = TimeField::New(&ctx, state)->Disabled(true)->IntoEl();
  EXPECT_FALSE(off->style.textBits & 1);
  EXPECT_EQ(off->style.opacity, 0.5f);
  EXPECT_TRUE(TfSame(off->style.fg, t->muted_foreground));
  Rgba faded = RgbaMixOklab(t->input_border, t->transparent, 0.8f);
  EXPECT_TRUE(TfSame(off->style.bg.color, faded));
  // Mixing with the transparent colour scales alpha, rounded to nearest: an alpha of 26 gives 20.8
  // + 0.5 and is cut to 21.
  EXPECT_EQ(faded.a, u8(t->input_border.a * 0.8f + 0.5f));
  El* bad = TimeField::New(&ctx, state)->Invalid(true)->IntoEl();
  EXPECT_TRUE(TfSame(bad->style.borderColor, t->danger_background));
  EXPECT_TRUE(TfSame(bad->style.bg.color, t->input_background));
  // A field whose state is gone builds and never shows focus.
  EntityDrop(app, state.id);
  El* dead = TimeField::New(&ctx, state)->IntoEl();
  ASSERT_NE(dead, nullptr);
  EXPECT_FALSE(dead->style.textBits & 1);
}

// A 12-hour field in a window, measured after layout.
TEST_F(ThemedTimeField, BuiltWithoutAFrameArenaItLeavesNothingBehind) {
  // Under the leak checker: the heap builder goes with IntoEl and the element with ElFree, its
  // id, its segments' texts and the AM/PM segment's replaced word included.
  Entity<TimeFieldState> state = TimeFieldStateNew(&ctx, TimePrecision::Seconds, HourCycle::H12);
  // A copy of the context, so that clearing the arena leaves the fixture's own context as it was.
  Ctx heap = ctx;
  heap.arena = nullptr;
  El* el = TimeField::New(&heap, state)->Invalid(true)->IntoEl();
  ASSERT_NE(el, nullptr);
  int segments = 0;
  // Counts only children that have content of their own. With seconds and a 12-hour clock these
  // are three numbers, two separators and the period.
  for (El* c = el->firstChild; c; c = c->next) segments += c->firstChild ? 1 : 0;
  EXPECT_EQ(segments, 6) << "hour, minute, second, their separators and the period";
  ASSERT_NE(el->aria, nullptr);
  EXPECT_GT(el->aria->ariaValue.len, 0) << "the time as one text";
  // No arena reclaims this tree, so the test owns it and has to free it. The same goes for the
  // field built without a state below.
  ElFree(el);
  El* dead = TimeField::New(&heap, Entity<TimeFieldState>{kNoEntity})->IntoEl();
  ASSERT_NE(dead, nullptr);
  ElFree(dead);
}

// Each render replaces field, so an element found in it belongs to one draw only.
struct TfView {
  Entity<TimeFieldState> state;
  El* field = nullptr;
  static El* Render(TfView* v, Ctx* ctx) {
    v->field = TimeField::New(ctx, v->state)->IntoEl();
    return Div(ctx->arena)->SizeFull()->ItemsStart()->Child(v->field);
  }
};

TEST(ThemedTimeFieldFrames, AmIsAsWideAsPm) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<TfView> view = EntityNew<TfView>(app);
  Ctx c{app, nullptr, nullptr, kNoEntity, 0};
  TfView* v = EntityGet(app, view);
  // The state has to exist before the window opens, because Render reads v->state.
  v->state = TimeFieldStateNew(&c, TimePrecision::Minutes, HourCycle::H12);
  Window* w = TestWindowOpen(app, view.id, 300, 80, 1);
  TimeFieldStateSetTime(EntityGet(app, v->state), base::LocalTime{9, 30, 0}, nullptr);
  TestDraw(w);
  El* am = ComponentFindId(v->field, "period");
  ASSERT_NE(am, nullptr);
  // Widths are copied out as numbers because the next draw builds new elements.
  float amWidth = am->bounds.w, fieldAm = v->field->bounds.w;
  EXPECT_EQ(ComponentFirstChildText(am->firstChild), "AM");
  TimeFieldStateSetTime(EntityGet(app, v->state), base::LocalTime{21, 30, 0}, nullptr);
  // The time is set with a null last argument, so the test itself asks for the redraw.
  w->redraw = true;
  TestDraw(w);
  El* pm = ComponentFindId(v->field, "period");
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(ComponentFirstChildText(pm->firstChild), "PM");
  EXPECT_GT(amWidth, 0);
  // Exact equality is meant: both layouts measure the same pair of words, one shown and one
  // hidden.
  EXPECT_EQ(pm->bounds.w, amWidth);
  EXPECT_EQ(v->field->bounds.w, fieldAm);
  // The hidden word takes no height and is transparent.
  El* hidden = pm->firstChild->firstChild->next;
  ASSERT_NE(hidden, nullptr);
  // With no height the hidden word adds its width to the segment without making it taller.
  EXPECT_EQ(hidden->bounds.h, 0);
  EXPECT_EQ(hidden->firstChild->style.fg.a, 0);
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
