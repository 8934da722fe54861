// The themed date picker: the controlled mode's texts, clear button and icon; the state mode's
// text, time row, presets and clear button, the clicks driven through a headless window.

#include "vorn/component/date_picker.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

class ThemedDatePicker : public ComponentBuildTest {};

// Searches depth first, an element before its children, and returns the first one with text that
// is not empty. Null gives null, so the result of a failed id lookup can be passed straight in.
// The depth limit of 64 bounds the recursion.
const El* DpTextEl(const El* el, int depth = 0) {
  if (!el || depth > 64) return nullptr;
  if (el->kind == ElText && el->text.len > 0) return el;
  for (const El* c = el->firstChild; c; c = c->next)
    if (const El* t = DpTextEl(c, depth + 1)) return t;
  return nullptr;
}

// Gives an empty string when there is no text. The copy uses the stored length, so it does not
// rely on a terminating zero.
std::string DpTextOf(const El* el) {
  const El* t = DpTextEl(el);
  return t ? std::string(t->text.s, size_t(t->text.len)) : "";
}

bool DpHasIcon(const El* el, int depth = 0) {
  if (!el || depth > 64) return false;
  if (el->kind == ElIcon) return true;
  for (const El* c = el->firstChild; c; c = c->next)
    if (DpHasIcon(c, depth + 1)) return true;
  return false;
}

// Exact comparison is enough, since the expected colours are read from the same theme that the
// picker is built with.
bool DpSame(Rgba a, Rgba b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

TEST_F(ThemedDatePicker, ControlledTexts) {
  // The lambdas capture nothing, so they convert to plain function pointers, and each picker is
  // built only when its case runs. Day(0) means no day, and a range without an end counts as not
  // chosen: both show the placeholder in the muted colour.
  struct Case {
    const char* name;
    DatePicker* (*make)(Ctx*);
    const char* text;
    bool placeholder;
  } cases[] = {
      {"defaults", [](Ctx* c) { return DatePicker::New(c); }, "2026/01/01", false},
      {"no day", [](Ctx* c) { return DatePicker::New(c)->Day(0); }, "Select date", true},
      {"open range", [](Ctx* c) { return DatePicker::New(c)->Range(true); }, "Select date", true},
      {"range", [](Ctx* c) { return DatePicker::New(c)->RangeEnd(2026, 1, 9); }, "2026/01/01 - 2026/01/09", false},
      {"dashes", [](Ctx* c) { return DatePicker::New(c)->Format(kDateFormatDash)->Day(5); }, "2026-01-05", false},
      {"own placeholder", [](Ctx* c) { return DatePicker::New(c)->Day(0)->Placeholder(base::Str("When?")); }, "When?",
       true},
  };
  for (const Case& c : cases) {
    El* el = c.make(&ctx)->IntoEl();
    El* input = ComponentFindId(el, "input");
    ASSERT_NE(input, nullptr) << c.name;
    EXPECT_EQ(DpTextOf(input), c.text) << c.name;
    EXPECT_TRUE(DpSame(DpTextEl(input)->style.fg, c.placeholder ? t->muted_foreground : t->foreground)) << c.name;
  }
}

TEST_F(ThemedDatePicker, ControlledClearButtonAndIcon) {
  El* plain = DatePicker::New(&ctx)->Cleanable(true)->IntoEl();
  EXPECT_NE(ComponentFindId(plain, "clean"), nullptr);
  El* disabled = DatePicker::New(&ctx)->Cleanable(true)->Disabled(true)->IntoEl();
  EXPECT_EQ(ComponentFindId(disabled, "clean"), nullptr);
  EXPECT_FALSE(DpHasIcon(ComponentFindId(disabled, "input")));
  // Being open brings the icon back on a disabled picker, but not the clear button, and the
  // trigger stays dimmed at half opacity.
  El* open = DatePicker::New(&ctx)->Cleanable(true)->Disabled(true)->Open(true)->IntoEl();
  EXPECT_EQ(ComponentFindId(open, "clean"), nullptr);
  EXPECT_TRUE(DpHasIcon(ComponentFindId(open, "input")));
  EXPECT_EQ(ComponentFindId(open, "input")->style.opacity, 0.5f);
}

TEST_F(ThemedDatePicker, ADeadStateGivesAnEmptyElementWithTheId) {
  Entity<DatePickerState> e = DatePickerStateNew(&ctx, false);
  DatePicker* p = DatePicker::New(&ctx, e);
  // The state goes away between making the builder and building the element, so the builder must
  // look the entity up again in IntoEl and cope with finding nothing.
  EntityDrop(app, e.id);
  El* el = p->IntoEl();
  ASSERT_NE(el, nullptr);
  // The builder can still be read after IntoEl because this context has a frame arena. Without an
  // arena, IntoEl frees the builder.
  EXPECT_EQ(std::string(el->id.s, size_t(el->id.len)), std::string(p->id.s, size_t(p->id.len)));
  EXPECT_EQ(ComponentChildCount(el), 0);
}

TEST_F(ThemedDatePicker, StateDisabledAndAppearance) {
  Entity<DatePickerState> e = DatePickerStateNew(&ctx, false);
  DatePickerStateSetDate(EntityGet(app, e), vorn::Date::Single({2026, 1, 5}), &ctx, false);
  El* off = DatePicker::New(&ctx, e)->Cleanable(true)->Disabled(true)->IntoEl();
  // The trigger's id differs by mode: "date-picker-input" with a state, plain "input" when
  // controlled. A lookup with the other mode's id finds nothing.
  El* input = ComponentFindId(off, "date-picker-input");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(ComponentFindId(off, "clean"), nullptr);
  EXPECT_FALSE(DpHasIcon(input));
  EXPECT_EQ(input->style.opacity, 0.5f);
  // Without its appearance the trigger is not dimmed either, so a disabled picker keeps full
  // opacity.
  El* bare = DatePicker::New(&ctx, e)->Appearance(false)->Disabled(true)->IntoEl();
  EXPECT_EQ(ComponentFindId(bare, "date-picker-input")->style.opacity, 1);
  El* on = DatePicker::New(&ctx, e)->Cleanable(true)->IntoEl();
  EXPECT_NE(ComponentFindId(on, "clean"), nullptr);
  EXPECT_EQ(DpTextOf(ComponentFindId(on, "date-picker-input")), "2026/01/05");
}

TEST_F(ThemedDatePicker, BuiltWithoutAFrameArenaTheyLeaveNothingBehind) {
  // Under the leak checker: open pickers of both modes, built twice as a popup shows its
  // content from its second frame, free their builders, popups and texts with IntoEl and their
  // elements with ElFree; the first build's content, which the popup does not show yet, too.
  ComponentUseWindow(TestWindowOpen(app, kNoEntity, 640, 480, 1));
  static const DateRangePreset presets[] = {DateRangePreset::Single(base::Str("New year"), {2026, 1, 1}, 0),
                                            DateRangePreset::Range(base::Str("Week"), {2026, 1, 1}, {2026, 1, 7}, 1)};
  Entity<DatePickerState> e = DatePickerStateNew(&ctx, false);
  DatePickerState* s = EntityGet(app, e);
  DatePickerStateSetTimePrecision(s, TimePrecision::Seconds);
  DatePickerStateSetHourCycle(s, HourCycle::H12);
  DatePickerStateSetDateTime(s, DateTime::Single({{2026, 1, 5}, {14, 30, 0}}), &ctx);
  s->open = true;
  // Only the copy loses its arena, which sends the builders and elements made with it to the heap.
  // The fixture's own context is left as it was.
  Ctx heap = ctx;
  heap.arena = nullptr;
  // The first pass builds popups that do not show their content yet, so the time row and the
  // presets are looked for only in the second.
  for (int frame = 0; frame < 2; frame++) {
    El* state = DatePicker::New(&heap, e)->Presets(presets, 2, Listener{})->Cleanable(true)->IntoEl();
    ASSERT_NE(state, nullptr);
    // With the 12-hour cycle and seconds on, 14:30:00 reads 02:30:00 PM.
    EXPECT_EQ(DpTextOf(ComponentFindId(state, "date-picker-input")), "2026/01/05 02:30:00 PM");
    if (frame == 1) EXPECT_NE(ComponentFindId(state, "time"), nullptr);
    // No arena reclaims this tree, so each build has to be freed by hand before the next one
    // replaces the pointer.
    ElFree(state);
    El* controlled =
        DatePicker::New(&heap)->RangeEnd(2026, 1, 9)->Open(true)->Presets(presets, 2, Listener{})->IntoEl();
    ASSERT_NE(controlled, nullptr);
    EXPECT_EQ(DpTextOf(ComponentFindId(controlled, "input")), "2026/01/01 - 2026/01/09");
    if (frame == 1) EXPECT_NE(ComponentFindId(controlled, "date-preset-1"), nullptr);
    ElFree(controlled);
  }
}

// A state picker in a headless window, with presets and the options a test turns on.
struct DpView {
  // Must be set before the view is rendered, since Render passes it straight to the picker.
  Entity<DatePickerState> state;
  const DateRangePreset* presets = nullptr;
  int presetCount = 0;
  bool cleanable = false;
  int months = 1;
  // Replaced at each render, so elements found through it belong to the frame drawn last. Look ids
  // up again after drawing.
  El* root = nullptr;
  static El* Render(DpView* v, Ctx* ctx) {
    DatePicker* p = DatePicker::New(ctx, v->state)->Cleanable(v->cleanable)->W(260)->NumberOfMonths(v->months);
    if (v->presets) p->Presets(v->presets, v->presetCount, Listener{});
    v->root = p->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(10)->ItemsStart()->Child(v->root);
  }
};

class DatePickerWindow : public ::testing::Test {
 protected:
  // The order matters: the picker state is put into the view before the window that renders the
  // view is opened. That is why the context used to create the state has no window.
  void SetUp() override {
    app = TestAppNew();
    ThemeStateOf(app);
    view = EntityNew<DpView>(app);
    Ctx c{app, nullptr, nullptr, kNoEntity, 0};
    V()->state = DatePickerStateNew(&c, false);
    w = TestWindowOpen(app, view.id, 640, 480, 1);
  }
  void TearDown() override {
    // This call takes no app, so the key bindings are not tied to the one freed below and have to
    // be cleared separately before the next test.
    KeymapClear();
    TestAppFree(app);
  }
  DpView* V() { return EntityGet(app, view); }
  // Goes through the view each time, so when a test gives the view another state, later calls
  // reach the new one.
  DatePickerState* S() { return EntityGet(app, V()->state); }
  void Frame() {
    for (int i = 0; i < 2; i++) {  // a popup shows from its second frame
      // Marked before each draw, so that the second one is a real frame as well and not skipped
      // for lack of changes.
      w->redraw = true;
      TestDraw(w);
    }
  }
  // Reads the bounds from the last layout, so Frame must have run first. An unknown id fails the
  // test and gives the point 0, 0 instead of following a null pointer.
  base::PointF Centre(const char* id) {
    El* el = ComponentFindId(V()->root, id);
    EXPECT_NE(el, nullptr) << id;
    return el ? base::PointF{el->bounds.x + el->bounds.w / 2, el->bounds.y + el->bounds.h / 2} : base::PointF{};
  }
  App* app = nullptr;
  Entity<DpView> view;
  Window* w = nullptr;
};

TEST_F(DatePickerWindow, TheClearButtonClearsWithoutOpening) {
  V()->cleanable = true;
  Ctx c{app, w, nullptr, kNoEntity, 0};
  DatePickerStateSetDate(S(), vorn::Date::Single({2026, 1, 5}), &c, false);
  Frame();
  // This click must not count as one on the trigger too, or the popup would open as the date is
  // cleared.
  TestSimulateClick(w, Centre("clean"), Modifiers{});
  Frame();
  EXPECT_FALSE(LocalDateIsSet(S()->date.start));
  EXPECT_FALSE(S()->open);
  // The trigger itself opens the popup.
  TestSimulateClick(w, Centre("date-picker-input"), Modifiers{});
  EXPECT_TRUE(S()->open);
}

TEST_F(DatePickerWindow, TimesShowTabularTextAndATimeRowButNotInRangeMode) {
  Ctx c{app, w, nullptr, kNoEntity, 0};
  DatePickerStateSetTimePrecision(S(), TimePrecision::Minutes);
  DatePickerStateSetHourCycle(S(), HourCycle::H12);
  DatePickerStateSetDateTime(S(), DateTime::Single({{2026, 1, 5}, {14, 30, 0}}), &c);
  S()->open = true;
  Frame();
  El* input = ComponentFindId(V()->root, "date-picker-input");
  EXPECT_EQ(DpTextOf(input), "2026/01/05 02:30 PM");
  // Bits 5 and 6 of textBits are read as one number from 0 to 3, and the text with a time must
  // have 2 there.
  EXPECT_EQ((DpTextEl(input)->style.textBits >> 5) & 3, 2);
  El* time = ComponentFindId(V()->root, "time");
  ASSERT_NE(time, nullptr);
  // The field keeps the hour on the 24-hour scale, 14, although the text shows 02 PM.
  EXPECT_EQ(EntityGet(app, S()->timeField)->editor.time.hour, 14);
  // The same settings on a range picker: dates only, no time row.
  V()->state = DatePickerStateNew(&c, true);
  DatePickerStateSetTimePrecision(S(), TimePrecision::Minutes);
  DatePickerStateSetDateTime(S(), DateTime::Range({{2026, 1, 5}, {9, 0, 0}}, {{2026, 1, 9}, {9, 0, 0}}), &c);
  S()->open = true;
  Frame();
  EXPECT_EQ(DpTextOf(ComponentFindId(V()->root, "date-picker-input")), "2026/01/05 - 2026/01/09");
  EXPECT_EQ(ComponentFindId(V()->root, "time"), nullptr);
  // Finding a day proves that the popup is showing, so the missing time row is not just the effect
  // of a closed popup.
  EXPECT_NE(ComponentFindId(V()->root, "date-2026-01-09"), nullptr);
}

TEST_F(DatePickerWindow, PresetsKeepTheirEntitiesAndAClickAppliesAndRefocuses) {
  static const DateRangePreset presets[] = {
      DateRangePreset::Single(base::Str("New year"), {2026, 1, 1}, 0),
      DateRangePreset::Range(base::Str("First week"), {2026, 1, 1}, {2026, 1, 7}, 1),
  };
  V()->presets = presets;
  V()->presetCount = 2;
  S()->open = true;
  Frame();
  EntityId first = KeyedEntity<DatePresetAction>(nullptr, 0).id;  // none without a context
  EXPECT_FALSE(first.Valid());
  Ctx c{app, w, nullptr, kNoEntity, 0};
  // The key is made from the picker's id and the preset's index, so asking with the same key after
  // another frame has to return the same entity. The action remembers its picker, which is how a
  // click on the preset reaches the right state.
  Entity<DatePresetAction> a0 = KeyedEntity<DatePresetAction>(&c, DatePresetKey(V()->state.id, 0));
  Frame();
  Entity<DatePresetAction> again = KeyedEntity<DatePresetAction>(&c, DatePresetKey(V()->state.id, 0));
  EXPECT_EQ(a0.id, again.id);
  ASSERT_NE(EntityGet(app, a0), nullptr);
  EXPECT_EQ(EntityGet(app, a0)->picker.id, V()->state.id);
  EXPECT_EQ(EntityGet(app, a0)->preset.label.s, nullptr);  // the label is not kept past its frame
  EXPECT_NE(DatePresetKey(V()->state.id, 0), DatePresetKey(V()->state.id, 1));
  // One click applies the preset's date, closes the popup and puts focus back on the picker's
  // handle.
  TestSimulateClick(w, Centre("date-preset-0"), Modifiers{});
  EXPECT_TRUE(LocalDateEq(S()->date.start, {2026, 1, 1}));
  EXPECT_FALSE(S()->open);
  EXPECT_EQ(w->focusedId, S()->focusHandle);
}

TEST_F(DatePickerWindow, NoMonthsBuildsAOneMonthPopup) {
  V()->months = 0;
  S()->open = true;
  Ctx c{app, w, nullptr, kNoEntity, 0};
  DatePickerStateSetDate(S(), vorn::Date::Single({2026, 1, 5}), &c, false);
  // Opened again after the date is set, so the test holds whatever setting the date does to the
  // popup.
  S()->open = true;
  Frame();
  EXPECT_NE(ComponentFindId(V()->root, "cal-month-toggle"), nullptr);  // one month: toggles
  // The middle of February tells one month from two. A grid for January 2026 that starts on Sunday
  // 28 December and runs six weeks ends on 7 February, so the 15th could only come from a second
  // month.
  EXPECT_EQ(ComponentFindId(V()->root, "date-2026-02-15"), nullptr);
}

// A controlled picker: the caller keeps the open flag and hears toggles and preset clicks.
struct DpControlled {
  // The picker does not change this flag itself. OnToggle only counts, so the popup stays closed
  // until the test sets the flag.
  bool open = false;
  int toggles = 0;
  u64 presetArg = 0;
  El* root = nullptr;
  static void OnToggle(DpControlled* v, Ctx*, const ClickEvent*) { v->toggles++; }
  static void OnPreset(DpControlled* v, Ctx*, const ClickEvent*, u64 arg) { v->presetArg = arg; }
  static El* Render(DpControlled* v, Ctx* ctx) {
    // The values 41 and 42 differ from the indexes 0 and 1, so the test can tell that the listener
    // received the preset's own value and not its position.
    static const DateRangePreset presets[] = {DateRangePreset::Single(base::Str("Start"), {2026, 1, 1}, 41),
                                              DateRangePreset::Single(base::Str("End"), {2026, 12, 31}, 42)};
    // The context holds the rendering view's bare id. Wrapping it in a typed entity lets the
    // listeners below call this struct's own handlers.
    Entity<DpControlled> self{ctx->self};
    DatePicker* p = DatePicker::New(ctx)->W(240)->Open(v->open)->OnToggle(Listen(self, &OnToggle));
    // The listener is handed over without a value; the clicked preset supplies it, and it arrives
    // as OnPreset's arg.
    p->Presets(presets, 2, ListenForValue(self, &OnPreset));
    v->root = p->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(10)->ItemsStart()->Child(v->root);
  }
};

TEST(ThemedDatePickerControlled, ClicksReachTheCallersListeners) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<DpControlled> view = EntityNew<DpControlled>(app);
  Window* w = TestWindowOpen(app, view.id, 640, 480, 1);
  DpControlled* v = EntityGet(app, view);
  // One draw is enough here, because only the trigger is needed and the popup is closed.
  TestDraw(w);
  El* input = ComponentFindId(v->root, "input");
  ASSERT_NE(input, nullptr);
  TestSimulateClick(w, base::PointF{input->bounds.x + 20, input->bounds.y + input->bounds.h / 2}, Modifiers{});
  EXPECT_EQ(v->toggles, 1);
  // The click above was only counted, so the test now opens the popup as a real caller would in
  // its toggle handler.
  v->open = true;
  for (int i = 0; i < 2; i++) {  // a popup shows from its second frame
    w->redraw = true;
    TestDraw(w);
  }
  EXPECT_NE(ComponentFindId(v->root, "date-2026-01-01"), nullptr);
  El* preset = ComponentFindId(v->root, "date-preset-1");
  ASSERT_NE(preset, nullptr);
  TestSimulateClick(w, base::PointF{preset->bounds.x + preset->bounds.w / 2, preset->bounds.y + preset->bounds.h / 2},
                    Modifiers{});
  // The id "date-preset-1" names the second preset by index, and that preset carries 42.
  EXPECT_EQ(v->presetArg, 42u);
  KeymapClear();
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
