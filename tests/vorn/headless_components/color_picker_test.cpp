// The colour picker: colour values and hex texts, previews and commits with their events, the
// sliders, typing into the hex field of a headless window, and the trigger's keys.

#include "vorn/headless_components/color_picker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vorn/headless_components/base_actions.h"
#include "vorn/headless_components/base_init.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/keymap.h"

namespace vorn {
namespace {

// An empty field may have a null text pointer, which std::string must not be given, so an empty
// literal stands in. The length comes from the field and not from a terminator.
std::string HexOf(const ColorPickerState* s) {
  return std::string(s->hex.text.els ? s->hex.text.els : "", s->hex.text.len);
}

TEST(ColorValues, HexTextsParse) {
  // Pairs are read as red, green, blue and alpha, while the value keeps alpha in its top byte.
  // Short forms double each digit: "#0f08" is 00 FF 00 88, giving 0x8800FF00. Alpha FF is stored
  // as a top byte of 0, so "#ff0000ff" equals "ff0000". Blanks are accepted around the text but
  // not inside it.
  struct Case {
    const char* text;
    bool ok;
    u32 colour;
  } cases[] = {
      {"  #0f08 ", true, 0x8800FF00},
      {"ff0000", true, 0xFF0000},
      {"#ff0000ff", true, 0xFF0000},
      {"#ff000080", true, 0x80FF0000},
      {"\t#FFF\t", true, 0xFFFFFF},
      {"#abc", true, 0xAABBCC},
      {"12345", false, 0},
      {"", false, 0},
      {"#", false, 0},
      {"##fff", false, 0},
      {"#ggg", false, 0},
      {"# fff", false, 0},
  };
  for (const Case& c : cases) {
    // A recognisable start value, so that a write on the failure path would be noticed.
    u32 out = 0xDEAD;
    EXPECT_EQ(ColorPickerParseHex(base::Str(c.text), &out), c.ok) << c.text;
    EXPECT_EQ(out, c.ok ? c.colour : 0xDEADu) << c.text;  // a failure leaves the output alone
  }
  u32 out = 0;
  EXPECT_FALSE(ColorPickerParseHex(base::Str(), &out));
}

TEST(ColorValues, HexTextsAreUpperCaseWithAlphaOnlyWhenTranslucent) {
  base::Arena* arena = base::ArenaNew();
  // A top byte of 0 and one of FF both mean opaque and print six digits; 0x80 moves to the end as
  // the fourth pair.
  struct Case {
    u32 colour;
    const char* hex;
  } cases[] = {{0x80FF0000, "#FF000080"}, {0x00FF00, "#00FF00"}, {0xFF123456, "#123456"}, {0xabcdef, "#ABCDEF"}};
  for (const Case& c : cases) EXPECT_TRUE(base::StrEq(ColorPickerHexString(arena, c.colour), c.hex)) << c.hex;
  EXPECT_EQ(ColorValueFromRgba(Rgba{1, 2, 3, 255}), 0x010203u);
  // Because a top byte of 0 already reads as opaque, alpha 0 comes out the same as alpha 255. The
  // picker state needs a separate flag to hold a fully transparent colour.
  EXPECT_EQ(ColorValueFromRgba(Rgba{1, 2, 3, 0}), 0x010203u);  // fully transparent cannot be said
  EXPECT_EQ(RgbaFromColorValue(0x010203).a, 255);
  base::ArenaDelete(arena);
}

TEST(ColorSliders, FourFractionsAndTheirColour) {
  // The four sliders are hue, saturation, lightness and alpha in that order, each a fraction from
  // 0 to 1. Indexes outside 0 to 3 give null.
  ColorPickerState s;
  EXPECT_EQ(s.sliders.At(4), nullptr);
  EXPECT_EQ(s.sliders.At(-1), nullptr);
  ASSERT_NE(s.sliders.At(3), nullptr);
  EXPECT_EQ(s.sliders.At(0)->max, 1);
  EXPECT_FLOAT_EQ(s.sliders.At(0)->step, 0.01f);
  s.sliders.Write(Hsla{0, 1, 0.5f, 1});
  EXPECT_EQ(ColorPickerSliderColor(&s), 0xFF0000u);  // alpha 1.0: the top byte stays 0
  s.sliders.Write(Hsla{0, 1, 0.5f, 0.5f});
  // Half alpha is 0.5 * 255 = 127.5, which rounds up to 128.
  EXPECT_EQ(ColorPickerSliderColor(&s) >> 24, 128u);
  // Writes the field directly, past any setter, so the clamp to 1 has to happen in Read.
  s.sliders.At(2)->value = 7;  // out of range values read clamped
  EXPECT_EQ(s.sliders.Read().l, 1);
  EXPECT_FLOAT_EQ(s.sliders.At(1)->thumbValue, 1);
}

TEST(ColorSliders, SliderStatesLinearAndLogarithmic) {
  SliderState lin = SliderStateNew(0, 10, SliderValue::Single(5), 1, SliderLinear);
  EXPECT_FLOAT_EQ(lin.thumbValue, 0.5f);
  SliderState log = SliderStateNew(1, 100, SliderValue::Single(10), 0, SliderLogarithmic);
  // The thumb sits at log(10 / 1) / log(100 / 1) = 0.5, where a linear track would put 10 at about
  // 0.09.
  EXPECT_NEAR(log.thumbValue, 0.5f, 1e-5);
  // A logarithm needs bounds above zero, so a minimum of 0 is raised to 0.0001, and a maximum not
  // above it becomes twice that, which keeps the span from being empty.
  SliderState fixed = SliderStateNew(0, 0, SliderValue{}, 0, SliderLogarithmic);
  EXPECT_FLOAT_EQ(fixed.min, 0.0001f);
  EXPECT_FLOAT_EQ(fixed.max, 0.0002f);
  SliderState range = SliderStateNew(0, 10, SliderValue::Range(2, 8), 1, SliderLinear);
  EXPECT_TRUE(range.flags & SliderRange);
  EXPECT_FLOAT_EQ(range.thumbStart, 0.2f);
  EXPECT_FLOAT_EQ(range.thumbValue, 0.8f);
  // Setting a single value turns a range slider back into a plain one: the flag goes, and the
  // thumb moves to 3 / 10.
  SliderSetValue(&range, SliderValue::Single(3));
  EXPECT_FALSE(range.flags & SliderRange);
  EXPECT_FLOAT_EQ(range.thumbValue, 0.3f);
  // A logarithmic track maps its middle to the geometric middle.
  log.track = Bounds{0, 0, 100, 10};
  // No layout runs here, so the track was filled in by hand. A pointer at 50 of 100 is the
  // fraction 0.5, and 1 * 100^0.5 = 10.
  SliderUpdateByPosition(&log, SliderHorizontal, base::PointF{50, 5}, false, false);
  EXPECT_NEAR(log.value, 10, 1e-3);
}

// Counts what a picker state emits and what its on-change listener hears.
struct Heard {
  int events = 0, changes = 0, notes = 0;
  Hsla last;
  u64 arg = 0;
  static El* Render(Heard*, Ctx*) { return nullptr; }
  static void OnEvent(Heard* h, Ctx*, const ColorPickerEvent* e) {
    h->events++;
    h->last = e->color;
  }
  static void OnChange(Heard* h, Ctx*, const ClickEvent*, u64 arg) {
    h->changes++;
    h->arg = arg;
  }
  static void OnNote(Heard* h, Ctx*, const void*) { h->notes++; }
};

class ColorPickerStates : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    ctx.app = app;
    heard = EntityNew<Heard>(app);
    state = ColorPickerStateNew(&ctx);
    // The tests call the state's static handlers directly, so the context has to name the state as
    // the current entity, as it would during a real dispatch.
    ctx.self = state.id;
    EntitySubscribeRaw(app, state.id, AppGlobalKey<ColorPickerEvent>(), Listen(heard, &Heard::OnEvent));
    // ListenerOf takes the untyped function form, hence the cast; OnNote accepts a const void
    // pointer because it does not look at the event.
    EntityObserveRaw(app, state.id, ListenerOf(heard.id, reinterpret_cast<ListenerFn>(&Heard::OnNote)));
    S()->onChange = ListenForValue(heard, &Heard::OnChange);
  }
  void TearDown() override { TestAppFree(app); }
  // Looks the entity up on each use, so no test holds a pointer across calls that create further
  // entities.
  ColorPickerState* S() { return EntityGet(app, state); }
  Heard* H() { return EntityGet(app, heard); }
  App* app = nullptr;
  Ctx ctx;
  Entity<Heard> heard;
  Entity<ColorPickerState> state;
};

TEST_F(ColorPickerStates, HoverPreviewsAndAClickCommitsOnce) {
  ColorPickerSetValue(S(), 0x112233);
  S()->open = true;
  HoverEvent enter{true}, leave{false};
  // A preview changes the shown colour and the hex text but leaves the value as it was, so leaving
  // the swatch can bring 0x112233 back.
  ColorPickerState::OnSwatchHover(S(), &ctx, &enter, 0xFF0000);
  u32 shown = 0;
  ASSERT_TRUE(ColorPickerShown(S(), &shown));
  EXPECT_EQ(shown, 0xFF0000u);
  EXPECT_EQ(HexOf(S()), "#FF0000");
  EXPECT_EQ(S()->value, 0x112233u);
  ColorPickerState::OnSwatchHover(S(), &ctx, &leave, 0xFF0000);
  ColorPickerShown(S(), &shown);
  EXPECT_EQ(shown, 0x112233u);
  EXPECT_EQ(HexOf(S()), "#112233");
  // Compares with the current count because the earlier hovers may have notified observers
  // themselves.
  int notes = H()->notes;
  ColorPickerState::OnSwatchHover(S(), &ctx, &leave, 0xFF0000);  // nothing left to clear
  EXPECT_EQ(H()->notes, notes);
  EXPECT_EQ(H()->events, 0);
  // The click commits in one step: it closes the picker, stores the value, emits one event and
  // calls the listener once with the same colour. Pure green has a hue of 120 / 360, which is the
  // third expected below.
  ColorPickerState::OnSwatchClick(S(), &ctx, nullptr, 0x00FF00);
  EXPECT_FALSE(S()->open);
  EXPECT_EQ(S()->value, 0x00FF00u);
  EXPECT_EQ(H()->events, 1);
  EXPECT_EQ(H()->changes, 1);
  EXPECT_EQ(H()->arg, 0x00FF00u);
  EXPECT_NEAR(H()->last.h, 1.0f / 3, 1e-4);
  EXPECT_NEAR(S()->sliders.At(0)->value, 1.0f / 3, 1e-4);  // the sliders follow a commit
}

TEST_F(ColorPickerStates, SlidersCommitTheirOwnValues) {
  S()->sliders.At(0)->value = 0.123f;
  S()->sliders.At(1)->value = 1.5f;  // clamped when read
  S()->sliders.At(2)->value = 0.5f;
  S()->sliders.At(3)->value = 1;
  ColorPickerState::OnSlider(S(), &ctx, nullptr);
  EXPECT_TRUE(S()->hasValue);
  EXPECT_EQ(S()->value >> 24, 0u);
  EXPECT_EQ(S()->value, ColorPickerSliderColor(S()));
  // An exact comparison on purpose: going through eight-bit channels and back would shift 0.123
  // slightly, and a slider being dragged would jump under the pointer.
  EXPECT_EQ(S()->sliders.At(0)->value, 0.123f);  // not rewritten from the rounded colour
  EXPECT_EQ(H()->events, 1);
  EXPECT_EQ(H()->last.s, 1);
  EXPECT_EQ(HexOf(S()), std::string(ColorPickerHexString(base::GetTempArena(), S()->value).s));
}

TEST_F(ColorPickerStates, PendingValuesReachTheFieldAndClearingEmptiesIt) {
  // Storing into the fields bypasses ColorPickerSetValue, so the hex field and the sliders lag
  // behind until the pending sync copies the value over.
  S()->value = 0x336699;
  S()->hasValue = true;
  EXPECT_EQ(HexOf(S()), "");
  ColorPickerSyncPending(S());
  EXPECT_FALSE(S()->pendingSync);
  EXPECT_EQ(HexOf(S()), "#336699");
  EXPECT_GT(S()->sliders.At(2)->value, 0);
  ColorPickerClearValue(S());
  EXPECT_EQ(HexOf(S()), "");
  u32 out = 7;
  // With no value there is nothing to show: the call returns false and leaves the output at 7, so
  // callers have to test the result before using the colour.
  EXPECT_FALSE(ColorPickerShown(S(), &out));
  EXPECT_EQ(out, 7u);
  ColorPickerState::OnTab(S(), &ctx, nullptr, 2);
  EXPECT_EQ(S()->activeTab, 2);
  ColorPickerState::OnOpenChange(S(), &ctx, nullptr, 1);
  EXPECT_TRUE(S()->open);
  ColorPickerState::OnToggleOpen(S(), &ctx, nullptr);
  EXPECT_FALSE(S()->open);
}

// A fully transparent colour keeps its alpha: the alpha slider at 0 and "#00000000" commit a
// transparent value (drawn transparent, written with eight digits), and a plain 0xRRGGBB value
// still reads opaque.
TEST_F(ColorPickerStates, ATransparentChoiceStaysTransparent) {
  S()->sliders.Write(Hsla{0, 1, 0.5f, 0});
  ColorPickerState::OnSlider(S(), &ctx, nullptr);
  Rgba c{};
  ASSERT_TRUE(ColorPickerValueRgba(S(), &c));
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(c.r, 255);
  EXPECT_EQ(HexOf(S()), "#FF000000");
  // The red bits alone would read as opaque, so the listener argument carries the alpha flag
  // beside them.
  EXPECT_EQ(H()->arg, 0xFF0000u | kColorValueAlphaBit);
  EXPECT_EQ(H()->last.a, 0);

  // Called without the third argument, which drops the transparent flag left by the slider commit.
  ColorPickerSetValue(S(), 0x00FF00);
  ASSERT_TRUE(ColorPickerValueRgba(S(), &c));
  EXPECT_EQ(c.a, 255);  // a stored 0xRRGGBB value stays opaque
  EXPECT_EQ(HexOf(S()), "#00FF00");

  u32 v = 0;
  bool alpha = false;
  // Both texts parse to 0, and just the extra output tells "#00000000" from "#000000". A caller
  // that ignores it turns transparent black into opaque black.
  ASSERT_TRUE(ColorPickerParseHex(base::Str("#00000000"), &v, &alpha));
  EXPECT_EQ(v, 0u);
  EXPECT_TRUE(alpha);
  ASSERT_TRUE(ColorPickerParseHex(base::Str("#000000"), &v, &alpha));
  EXPECT_FALSE(alpha);
  ColorPickerSetValue(S(), 0, true);
  ColorPickerSyncPending(S());  // the round trip through the state's own sync keeps the flag
  ASSERT_TRUE(ColorPickerValueRgba(S(), &c));
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(HexOf(S()), "#00000000");
  EXPECT_EQ(S()->sliders.Read().a, 0);
  // Hovering an opaque swatch previews it opaque; leaving brings the transparent value back.
  HoverEvent enter{true}, leave{false};
  ColorPickerState::OnSwatchHover(S(), &ctx, &enter, 0x123456);
  ASSERT_TRUE(ColorPickerShownRgba(S(), &c));
  EXPECT_EQ(c.a, 255);
  ColorPickerState::OnSwatchHover(S(), &ctx, &leave, 0x123456);
  ASSERT_TRUE(ColorPickerShownRgba(S(), &c));
  EXPECT_EQ(c.a, 0);
}

// The picker's hex field (focus id 950) in a window.
struct HexView {
  Entity<ColorPickerState> state;
  static El* Render(HexView* v, Ctx* ctx) {
    ColorPickerState* s = EntityGet(ctx->app, v->state);
    // The field edits the state's own text in place, so typing reaches the same hex that HexOf
    // reads.
    El* field = Div(ctx->arena)->W(120)->H(24)->FocusId(950)->BindInput(&s->hex);
    return Div(ctx->arena)->SizeFull()->Child(field);
  }
};

TEST_F(ColorPickerStates, TypingPreviewsAndEnterCommits) {
  ColorPickerSetValue(S(), 0x112233);
  S()->open = true;
  // This view draws a bare field and not the whole picker, so the test itself connects the field's
  // events to the state.
  S()->hex.onEvent = Listen(state, &ColorPickerState::OnHexChange);
  Entity<HexView> view = EntityNew<HexView>(app);
  EntityGet(app, view)->state = state;
  Window* w = TestWindowOpen(app, view.id, 200, 50, 1);
  TestFocus(w, 950);
  ASSERT_TRUE(S()->hex.focused);
  TestSimulateKeystrokes(w, "ctrl-a backspace");
  TestSimulateInput(w, "#zz");  // never a colour: nothing moves
  EXPECT_EQ(S()->shown, 0x112233u);
  TestSimulateKeystrokes(w, "ctrl-a backspace");
  TestSimulateInput(w, "#00ff00");
  EXPECT_EQ(S()->shown, 0x00FF00u);
  EXPECT_EQ(S()->value, 0x112233u);
  EXPECT_NEAR(S()->sliders.At(0)->value, 1.0f / 3, 1e-4);
  EXPECT_EQ(H()->events, 0);
  // The stored value becomes 0x445566 while the text stays as typed, still in lower case. Enter
  // then commits the text, which is why 0x00FF00 wins below.
  ColorPickerSetValue(S(), 0x445566);  // the focused field keeps what is typed
  EXPECT_EQ(HexOf(S()), "#00ff00");
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(S()->value, 0x00FF00u);
  EXPECT_FALSE(S()->open);
  EXPECT_EQ(H()->events, 1);
  EXPECT_EQ(H()->changes, 1);
  // Typed fully transparent, committed fully transparent.
  TestFocus(w, 950);
  TestSimulateKeystrokes(w, "ctrl-a backspace");
  TestSimulateInput(w, "#00000000");
  TestSimulateKeystrokes(w, "enter");
  Rgba c{};
  ASSERT_TRUE(ColorPickerValueRgba(S(), &c));
  EXPECT_EQ(c.a, 0);
  // The colour part is 0, so the argument is the alpha flag by itself.
  EXPECT_EQ(H()->arg, kColorValueAlphaBit);
}

// --- Trigger and swatch ---

// A picker trigger (focus 960) in a root that hears the actions it lets pass.
struct TriggerView {
  bool open = false, disabled = false;
  int outer = 0, toggles = 0;
  // Starts at a number that no toggle passes, so an argument of 0 or 1 proves that the listener
  // ran.
  u64 arg = 99;
  static void OnToggle(TriggerView* v, Ctx*, const ClickEvent*, u64 open) {
    v->toggles++;
    v->arg = open;
  }
  static void OnOuter(TriggerView* v, Ctx*, const ActionEvent*) { v->outer++; }
  static El* Render(TriggerView* v, Ctx* ctx) {
    Entity<TriggerView> self{ctx->self};
    El* root = Div(ctx->arena)->SizeFull();
    root->OnAction(action::Cancel(), Listen(self, &OnOuter))->OnAction(action::Confirm(), Listen(self, &OnOuter));
    // Render reads open and disabled here, so the tests redraw after changing them. Toggling
    // counts but does not flip open; the test does that itself.
    El* trigger = ColorPicker::New(ctx, "accent", v->open, v->disabled, "Accent", RoleButton,
                                   ListenForValue(self, &OnToggle), 960, 0, true, "ColorPicker");
    return root->Child(trigger->W(40)->H(20));
  }
};

TEST(ColorPickerTrigger, EnterTogglesEscapeClosesOnlyWhenOpen) {
  App* app = TestAppNew();
  Entity<TriggerView> view = EntityNew<TriggerView>(app);
  Window* w = TestWindowOpen(app, view.id, 100, 50, 1);
  TestFocus(w, 960);
  TriggerView* v = EntityGet(app, view);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(v->outer, 1);  // closed: escape goes on to outer elements
  EXPECT_EQ(v->toggles, 0);
  TestSimulateKeystrokes(w, "enter");
  EXPECT_EQ(v->toggles, 1);
  // The argument is the state being asked for: 1 from a closed trigger, and 0 when escape closes
  // an open one.
  EXPECT_EQ(v->arg, 1u);
  v->open = true;
  TestDraw(w);
  TestSimulateKeystrokes(w, "escape");
  EXPECT_EQ(v->toggles, 2);
  EXPECT_EQ(v->arg, 0u);
  EXPECT_EQ(v->outer, 1);
  v->disabled = true;
  TestDraw(w);
  TestSimulateKeystrokes(w, "enter");  // disabled: not focusable, enter goes on
  EXPECT_EQ(v->toggles, 2);
  TestAppFree(app);
}

TEST(ColorPickerTrigger, AddsOnlyEnterBesideTheEscapeBaseInitBound) {
  App* app = TestAppNew();
  // The keymap is not tied to an app, so bindings from earlier tests would distort the counts.
  // Clearing has to come before BaseInit, whose bindings form the baseline.
  KeymapClear();
  BaseInit(app);
  int base = KeymapBindingCount();
  Entity<TriggerView> view = EntityNew<TriggerView>(app);
  Window* w = TestWindowOpen(app, view.id, 100, 50, 1);
  TestDraw(w);
  EXPECT_EQ(KeymapBindingCount(), base + 1);  // enter; escape was there already
  TestDraw(w);
  // Rendering runs the binding code again, and a second draw must not add a duplicate, or the
  // keymap would grow with each frame.
  EXPECT_EQ(KeymapBindingCount(), base + 1);
  TestAppFree(app);
}

void Picked(Heard*, Ctx*, const ClickEvent*, u64) {}

TEST(ColorPickerTrigger, ElementsCarryTheirStates) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  const Entity<Heard> nobody{EntityId{0, 1}};
  Listener toggle = ListenForValue(nobody, &Picked);
  El* closed = ColorPicker::New(&ctx, "c", false, false, base::Str(), RoleButton, toggle, -1500, 2, true, nullptr);
  EXPECT_EQ(closed->style.focusId, -1500);
  EXPECT_EQ(closed->style.tabIndex, 2);
  EXPECT_EQ(closed->Events().onAccessibilityDefault.arg, 1u);
  EXPECT_EQ(closed->KeyContextGet(), 0u);
  El* open = ColorPicker::New(&ctx, "c", true, false, "Accent", RoleButton, toggle, 0, 0, true, "");
  EXPECT_EQ(open->style.focusId, 0);  // no handle: not focusable
  EXPECT_EQ(open->Events().onAccessibilityDefault.arg, 0u);
  EXPECT_TRUE(base::StrEq(open->Aria().ariaLabel, "Accent"));
  El* disabled = ColorPicker::New(&ctx, "c", false, true, base::Str(), RoleButton, toggle, -1501, 0, true, nullptr);
  // The focus id passed in is dropped when the trigger is disabled, and the accessibility action
  // goes with it, so neither keys nor assistive tools can open it.
  EXPECT_EQ(disabled->style.focusId, 0);
  EXPECT_TRUE(disabled->Events().onAccessibilityDefault.Empty());
  El* swatch = ColorSwatch::New(&ctx, "red", toggle, toggle, 0xFF0000, true, false, base::Str(), 0, true, RoleButton);
  // Without a label the swatch falls back to its colour's hex text, so it still has a name to
  // announce; the labelled swatch below keeps "Red".
  EXPECT_TRUE(base::StrEq(swatch->Aria().ariaLabel, "#FF0000"));
  EXPECT_EQ(swatch->ariaToggled, CheckboxChecked);
  EXPECT_FALSE(swatch->Events().onClick.Empty());
  EXPECT_FALSE(swatch->Events().onHover.Empty());
  EXPECT_TRUE(swatch->style.flags & StyleFocusFromPath);
  El* off = ColorSwatch::New(&ctx, "red", toggle, toggle, 0xFF0000, false, true, "Red", 0, true, RoleButton);
  EXPECT_TRUE(base::StrEq(off->Aria().ariaLabel, "Red"));
  EXPECT_TRUE(off->Events().onClick.Empty());
  EXPECT_FALSE(off->style.flags & StyleFocusFromPath);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
