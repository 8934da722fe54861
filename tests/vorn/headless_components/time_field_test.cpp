// The time field in a headless window: typed digits and A/P, the "TimeField" actions (Tab
// leaves the field at its ends, Right never does), presses on segments, separators and the field,
// the elements a disabled field keeps and drops, segment renderers, programmatic setters that
// report nothing, and a painted "02:30 PM" with its minute focused.

#include "vorn/headless_components/time_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "headless_frame.h"
#include "vorn/headless_components/base_actions.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

using base::LocalTime;

std::string Hm(LocalTime t) {
  char buf[32];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

struct Heard {
  std::vector<LocalTime> times;
  static void On(Heard* h, Ctx*, const TimeFieldEvent* e) {
    EXPECT_EQ(e->kind, 0);
    h->times.push_back(e->time);
  }
};

// A view holding one time field in an outer row that counts the Tab actions and keys that leave
// the field. Segments are 40 x 30 boxes (their bounds kept), the focused one painted blue.
struct FieldView {
  Entity<TimeFieldState> state;
  bool disabled = false;
  bool hidePeriod = false;
  bool plain = false;  // no renderer at all
  int outerTabs = 0;
  std::vector<int> outerKeys;
  Bounds seg[4] = {};
  Bounds field = {};
  El* lastField = nullptr;

  static El* Segment(void* data, El* el, const TimeFieldSegmentState* s, Ctx*) {
    FieldView* v = static_cast<FieldView*>(data);
    if (v->hidePeriod && s->segment == TimeSegment::Period) return nullptr;
    Rgba fill = s->focused ? Rgba{0, 0, 200, 255} : Rgba{230, 230, 230, 255};
    return el->W(40)->H(30)->Bg(BackgroundSolidOf(fill))->BoundsOut(&v->seg[int(s->segment)]);
  }
  static void OnOuterTab(FieldView* v, Ctx*, const ActionEvent*) { v->outerTabs++; }
  // Key presses only: the character a press that went on outwards brings comes as well.
  static void OnOuterKey(FieldView* v, Ctx*, const KeyEvent* e) {
    if (e->key != 0) v->outerKeys.push_back(e->key);
  }
  static El* Render(FieldView* v, Ctx* ctx) {
    Entity<FieldView> self{ctx->self};
    TimeField* b = TimeField::New(ctx, "time", v->state)->Disabled(v->disabled);
    if (!v->plain) b->RenderSegment(&Segment, v);
    El* f = b->IntoEl()->FlexRow()->ItemsCenter()->W(300)->H(40)->BoundsOut(&v->field);
    v->lastField = f;
    El* outer = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(Rgba{255, 255, 255, 255}))->Child(f);
    outer->OnAction(action::SelectNextColumn(), Listen(self, &OnOuterTab));
    outer->OnAction(action::SelectPrevColumn(), Listen(self, &OnOuterTab));
    outer->OnKeyDown(Listen(self, &OnOuterKey));
    return outer;
  }
};

class TimeFieldWindow : public ::testing::Test {
 protected:
  void Open(HourCycle cycle, TimePrecision precision) {
    app = TestAppNew();
    Ctx ctx{app, nullptr, nullptr, kNoEntity, 0};
    view = EntityNew<FieldView>(app);
    Entity<TimeFieldState> state = TimeFieldStateNew(&ctx, precision, cycle);
    ASSERT_TRUE(state.Valid());
    V()->state = state;
    heard = EntityNewState<Heard>(app);
    EntitySubscribeRaw(app, state.id, AppGlobalKey<TimeFieldEvent>(), Listen(heard, &Heard::On));
    w = TestWindowOpen(app, view.id, 400, 100, 1);
  }
  void TearDown() override {
    if (app) TestAppFree(app);
  }
  FieldView* V() { return EntityGet(app, view); }
  TimeFieldState* S() { return EntityGet(app, V()->state); }
  std::vector<LocalTime>& Times() { return EntityGet(app, heard)->times; }
  base::PointF Centre(Bounds b) { return base::PointF{b.x + b.w / 2, b.y + b.h / 2}; }
  void Press(base::PointF at) {
    TestSimulateMouseDown(w, at, MouseLeft, Modifiers{}, 1);
    TestSimulateMouseUp(w, at, MouseLeft, Modifiers{}, 1);
    TestDraw(w);
  }
  App* app = nullptr;
  Window* w = nullptr;
  Entity<FieldView> view;
  Entity<Heard> heard;
};

TEST_F(TimeFieldWindow, DigitsTypeATimeAndEveryChangeIsReported) {
  Open(HourCycle::H24, TimePrecision::Minutes);
  TestFocus(w, S()->focusHandle);
  TestSimulateKeystrokes(w, "1 4 3 0");
  EXPECT_EQ(Hm(S()->editor.time), "14:30:00");
  EXPECT_EQ(S()->editor.segment, TimeSegment::Minute);
  std::vector<std::string> got;
  for (LocalTime t : Times()) got.push_back(Hm(t));
  EXPECT_EQ(got, (std::vector<std::string>{"01:00:00", "14:00:00", "14:03:00", "14:30:00"}));
  EXPECT_TRUE(V()->outerKeys.empty());  // every digit was the field's
  // A letter other than A and P, and a digit with a modifier, go on outwards.
  TestSimulateKeystrokes(w, "x ctrl-5");
  EXPECT_EQ(V()->outerKeys, (std::vector<int>{88, 53}));
  EXPECT_EQ(Times().size(), 4u);
}

TEST_F(TimeFieldWindow, ActionsStepMoveAndClear) {
  Open(HourCycle::H12, TimePrecision::Minutes);
  TimeFieldStateSetTime(S(), LocalTime{23, 0, 0}, nullptr);
  TestFocus(w, S()->focusHandle);
  TestSimulateKeystrokes(w, "up");  // 11 PM up: 12 PM
  EXPECT_EQ(Hm(S()->editor.time), "12:00:00");
  TestSimulateKeystrokes(w, "right down");  // the minute: 59
  EXPECT_EQ(Hm(S()->editor.time), "12:59:00");
  TestSimulateKeystrokes(w, "backspace");
  EXPECT_EQ(Hm(S()->editor.time), "12:00:00");
  EXPECT_EQ(Times().size(), 3u);
  TestSimulateKeystrokes(w, "backspace");  // nothing changed: nothing reported
  EXPECT_EQ(Times().size(), 3u);
  // Typing P on the minute is the field's, changes nothing and reports nothing.
  V()->outerKeys.clear();
  TestSimulateKeystrokes(w, "p");
  EXPECT_TRUE(V()->outerKeys.empty());
  EXPECT_EQ(Times().size(), 3u);
  TestSimulateKeystrokes(w, "tab a");  // the period: AM
  EXPECT_EQ(Hm(S()->editor.time), "00:00:00");
  EXPECT_EQ(V()->outerTabs, 0);
  // At the last segment Right is consumed and stays; Tab leaves the field.
  TestSimulateKeystrokes(w, "right");
  EXPECT_EQ(S()->editor.segment, TimeSegment::Period);
  EXPECT_EQ(V()->outerTabs, 0);
  TestSimulateKeystrokes(w, "tab");
  EXPECT_EQ(V()->outerTabs, 1);
  TestFocus(w, S()->focusHandle);
  S()->editor.segment = TimeSegment::Hour;
  TestSimulateKeystrokes(w, "shift-tab");  // the first segment: Shift-Tab leaves too
  EXPECT_EQ(V()->outerTabs, 2);
  TestFocus(w, S()->focusHandle);
  TestSimulateKeystrokes(w, "left");
  EXPECT_EQ(V()->outerTabs, 2);
}

TEST_F(TimeFieldWindow, PressesFocusTheSegmentOrTheHour) {
  Open(HourCycle::H24, TimePrecision::Seconds);
  TestDraw(w);
  Press(Centre(V()->seg[int(TimeSegment::Minute)]));
  EXPECT_EQ(w->focusedId, S()->focusHandle);
  EXPECT_EQ(S()->editor.segment, TimeSegment::Minute);
  // Between two segments is the separator: the field's own press focuses the hour.
  Bounds hour = V()->seg[int(TimeSegment::Hour)], minute = V()->seg[int(TimeSegment::Minute)];
  ASSERT_GT(minute.x, hour.x + hour.w);
  S()->editor.pendingDigit = 2;
  Press(base::PointF{(hour.x + hour.w + minute.x) / 2, minute.y + minute.h / 2});
  EXPECT_EQ(S()->editor.segment, TimeSegment::Hour);
  EXPECT_EQ(S()->editor.pendingDigit, -1);
  Press(Centre(V()->seg[int(TimeSegment::Second)]));
  EXPECT_EQ(S()->editor.segment, TimeSegment::Second);
  Press(base::PointF{V()->field.x + V()->field.w - 5, minute.y + minute.h / 2});  // past the segments
  EXPECT_EQ(S()->editor.segment, TimeSegment::Hour);
  // Only the primary button.
  TestSimulateMouseDown(w, Centre(V()->seg[int(TimeSegment::Second)]), MouseRight, Modifiers{}, 1);
  TestSimulateMouseUp(w, Centre(V()->seg[int(TimeSegment::Second)]), MouseRight, Modifiers{}, 1);
  EXPECT_EQ(S()->editor.segment, TimeSegment::Hour);
}

TEST_F(TimeFieldWindow, ADisabledFieldRendersButTakesNothing) {
  Open(HourCycle::H12, TimePrecision::Minutes);
  TimeFieldStateSetTime(S(), LocalTime{14, 30, 0}, nullptr);
  V()->disabled = true;
  TestDraw(w);
  El* f = V()->lastField;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->KeyContextGet(), 0u);
  EXPECT_EQ(f->style.tabStop, 0);
  EXPECT_EQ(std::string(f->Aria().ariaValue.s, size_t(f->Aria().ariaValue.len)), "02:30 PM");
  Press(Centre(V()->seg[int(TimeSegment::Minute)]));
  EXPECT_NE(w->focusedId, S()->focusHandle);
  EXPECT_EQ(S()->editor.segment, TimeSegment::Hour);
  TestFocus(w, S()->focusHandle);
  TestSimulateKeystrokes(w, "up 5");
  EXPECT_EQ(Hm(S()->editor.time), "14:30:00");
  EXPECT_TRUE(Times().empty());
}

TEST_F(TimeFieldWindow, SegmentsAndSeparatorsInDisplayOrder) {
  Open(HourCycle::H12, TimePrecision::Seconds);
  V()->plain = true;
  TestDraw(w);
  std::vector<std::string> kids;
  for (El* c = V()->lastField->firstChild; c; c = c->next) {
    if (c->pathHash != 0 && c->firstChild && c->firstChild->text.s) {
      std::string label(c->firstChild->text.s, size_t(c->firstChild->text.len));
      kids.push_back(label == ":" ? ":" : "[" + label + "]");
    } else {
      kids.push_back("?");
    }
  }
  // Four segments, two separators, none before AM/PM.
  EXPECT_EQ(kids, (std::vector<std::string>{"[12]", ":", "[00]", ":", "[00]", "[AM]"}));
  // A renderer that drops the period hides it while the editor keeps it.
  V()->plain = false;
  V()->hidePeriod = true;
  TestDraw(w);
  int n = 0;
  for (El* c = V()->lastField->firstChild; c; c = c->next) n++;
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(S()->editor.HasSegment(TimeSegment::Period));
}

TEST_F(TimeFieldWindow, ProgrammaticSettersNotifyButReportNothing) {
  Open(HourCycle::H24, TimePrecision::Seconds);
  Ctx ctx{app, w, nullptr, kNoEntity, 0};
  S()->editor.segment = TimeSegment::Second;
  S()->editor.pendingDigit = 4;
  TimeFieldStateSetTime(S(), S()->editor.time, &ctx);
  EXPECT_EQ(S()->editor.pendingDigit, 4);  // the same time: nothing happens
  TimeFieldStateSetTime(S(), LocalTime{9, 8, 7}, &ctx);
  EXPECT_EQ(S()->editor.pendingDigit, -1);
  TimeFieldStateSetPrecision(S(), TimePrecision::Minutes, &ctx);
  EXPECT_EQ(S()->editor.segment, TimeSegment::Hour);
  EXPECT_EQ(Hm(S()->editor.time), "09:08:00");
  TimeFieldStateSetHourCycle(S(), HourCycle::H12, &ctx);
  EXPECT_EQ(S()->editor.hourCycle, HourCycle::H12);
  EXPECT_TRUE(Times().empty());
  TimeFieldStateFocus(S(), w);
  EXPECT_EQ(w->focusedId, S()->focusHandle);
  // Without a context or application no state is made; a dead entity gives a bare element.
  EXPECT_FALSE(TimeFieldStateNew(nullptr, TimePrecision::Minutes, HourCycle::H24).Valid());
  Ctx none{};
  EXPECT_FALSE(TimeFieldStateNew(&none, TimePrecision::Minutes, HourCycle::H24).Valid());
  Entity<TimeFieldState> dead = V()->state;
  EntityDrop(app, dead.id);
  base::Arena* arena = base::ArenaNew();
  Ctx frame{app, w, arena, kNoEntity, 0};
  El* bare = TimeField::New(&frame, "t", dead)->IntoEl();
  EXPECT_EQ(bare->firstChild, nullptr);
  base::ArenaDelete(arena);
  V()->state = Entity<TimeFieldState>{kNoEntity};
}

TEST_F(TimeFieldWindow, PaintedTwoThirtyPmWithTheMinuteFocused) {
  Open(HourCycle::H12, TimePrecision::Minutes);
  TimeFieldStateSetTime(S(), LocalTime{14, 30, 0}, nullptr);
  TestFocus(w, S()->focusHandle);
  TestSimulateKeystrokes(w, "right");
  TestDraw(w);
  EXPECT_EQ(std::string(V()->lastField->Aria().ariaValue.s, size_t(V()->lastField->Aria().ariaValue.len)), "02:30 PM");
  HeadlessFrame frame(w, 400, 100);
  frame.WritePng("time_field_frames", "two_thirty_pm_minute_focused.png");
  auto fill = [&](TimeSegment s) {
    Bounds b = V()->seg[int(s)];
    const u8* px = frame.At(int(b.x + 2), int(b.y + 2));  // a corner: background, not text
    return std::vector<int>{px[2], px[1], px[0]};
  };
  std::vector<int> blue{0, 0, 200}, grey{230, 230, 230};
  EXPECT_EQ(fill(TimeSegment::Minute), blue);
  EXPECT_EQ(fill(TimeSegment::Hour), grey);
  EXPECT_EQ(fill(TimeSegment::Period), grey);
  // Left to right: hour, minute, period, each holding its label's ink.
  EXPECT_LT(V()->seg[0].x, V()->seg[1].x);
  EXPECT_LT(V()->seg[1].x, V()->seg[3].x);
  for (TimeSegment s : {TimeSegment::Hour, TimeSegment::Minute, TimeSegment::Period}) {
    Bounds b = V()->seg[int(s)];
    std::vector<int> bg = fill(s);
    int ink = 0;
    for (int y = int(b.y); y < int(b.y + b.h); y++)
      for (int x = int(b.x); x < int(b.x + b.w); x++) {
        const u8* px = frame.At(x, y);
        if (std::vector<int>{px[2], px[1], px[0]} != bg) ink++;
      }
    EXPECT_GT(ink, 10) << int(s);
  }
}

}  // namespace
}  // namespace vorn
