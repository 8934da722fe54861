// The time formatter and the segment editor: the specifiers as a table, stepping that wraps in
// one segment and keeps AM/PM, typed digits that wait only while a second digit could follow,
// clearing, and focus kept on a present segment when the precision or the hour cycle changes.

#include "vorn/headless_components/time_segments.h"

#include <gtest/gtest.h>

#include <string>

#include "vorn/base/arena.h"

namespace vorn {
namespace {

using base::LocalTime;

// Applies no range check, so a test can hand the code under test hours far outside a day. Brace
// initialisation refuses narrowing, so this compiles only while the fields of LocalTime can hold
// any int.
LocalTime Tm(int h, int m, int s = 0) { return LocalTime{h, m, s}; }

// Tests compare times through this text, so a failed check prints a readable time. Seconds are
// always included, which lets a row catch seconds that should have been dropped or kept.
std::string Hms(LocalTime t) {
  char buf[32];
  snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// Takes the length from len and keeps a null string apart from an empty one: the empty pattern in
// the table below must give "" and not "<null>".
std::string SegStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<null>"); }

// Writes the fields directly instead of going through SetTime or SelectSegment, so nothing is
// truncated and the focus is not checked. The caller must name a segment that exists under the
// given cycle and precision.
SegmentEditor Editor(HourCycle cycle, TimePrecision precision, LocalTime t, TimeSegment focus = TimeSegment::Hour) {
  SegmentEditor e;
  e.hourCycle = cycle;
  e.precision = precision;
  e.time = t;
  e.segment = focus;
  return e;
}

// Each test gets its own arena, deleted in TearDown, so formatted text has to be read before the
// test ends. SegStr copies it at once.
class TimeFormats : public ::testing::Test {
 protected:
  void SetUp() override { arena = base::ArenaNew(); }
  void TearDown() override { base::ArenaDelete(arena); }
  base::Arena* arena = nullptr;
};

TEST_F(TimeFormats, SpecifiersAsATable) {
  struct Case {
    const char* pattern;
    LocalTime time;
    const char* want;
  };
  // In the large-hour rows 2147483644 is 4 modulo 24, so "%I" gives "04". "%I" and "%H" pad with a
  // zero, "%l" and "%k" with a space, which is why "%I %l" has two spaces between its numbers.
  const Case cases[] = {
      {"%I:%M %p", Tm(0, 5), "12:05 AM"},
      {"%I:%M %p", Tm(12, 0), "12:00 PM"},
      {"%I:%M:%S %p", Tm(23, 59, 58), "11:59:58 PM"},
      // The largest 32-bit hour is 7 modulo 24: its twelve-hour hour is 7, without overflow.
      {"%I %l", Tm(2147483647, 0), "07  7"},
      {"%I", Tm(2147483644, 0), "04"},
      {"%H:%M", Tm(7, 3), "07:03"},
      {"%H:%M:%S", Tm(9, 5, 3), "09:05:03"},
      {"%k", Tm(7, 0), " 7"},
      {"%k", Tm(17, 0), "17"},
      {"%l", Tm(13, 0), " 1"},
      {"%l", Tm(0, 0), "12"},
      {"%P", Tm(13, 0), "pm"},
      {"%P", Tm(11, 59), "am"},
      {"%R", Tm(4, 9), "04:09"},
      {"%T", Tm(4, 9, 1), "04:09:01"},
      {"%X", Tm(14, 0, 30), "14:00:30"},
      {"100%%", Tm(0, 0), "100%"},
      {"at %", Tm(0, 0), "at %"},  // a "%" that ends the pattern is kept
      {"%Q%H", Tm(8, 0), "%Q08"},  // no specifier: both characters stay
      {"", Tm(8, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SegStr(TimeFormat(arena, c.pattern, c.time)), c.want) << c.pattern;
  // Without an arena the result is a null string, not an empty one.
  EXPECT_EQ(TimeFormat(nullptr, "%H", Tm(1, 0)).s, nullptr);
}

TEST_F(TimeFormats, TheFourFieldPatternsAndTruncation) {
  EXPECT_STREQ(TimePrecisionFormat(TimePrecision::Minutes, HourCycle::H24), "%H:%M");
  EXPECT_STREQ(TimePrecisionFormat(TimePrecision::Seconds, HourCycle::H24), "%H:%M:%S");
  EXPECT_STREQ(TimePrecisionFormat(TimePrecision::Minutes, HourCycle::H12), "%I:%M %p");
  EXPECT_STREQ(TimePrecisionFormat(TimePrecision::Seconds, HourCycle::H12), "%I:%M:%S %p");
  EXPECT_EQ(Hms(TimePrecisionTruncate(TimePrecision::Minutes, Tm(3, 4, 5))), "03:04:00");
  EXPECT_EQ(Hms(TimePrecisionTruncate(TimePrecision::Seconds, Tm(3, 4, 5))), "03:04:05");
}

TEST(SegmentEditorTest, SegmentsBoundsValuesAndLabels) {
  SegmentEditor e = Editor(HourCycle::H12, TimePrecision::Seconds, Tm(0, 7, 9));
  // Segments fills the caller's array from the front and returns the count. Four entries are the
  // most it needs here: hour, minute, second and period.
  TimeSegment list[4];
  ASSERT_EQ(e.Segments(list), 4);
  EXPECT_EQ(list[2], TimeSegment::Second);
  EXPECT_EQ(list[3], TimeSegment::Period);
  EXPECT_EQ(e.Value(TimeSegment::Hour), 12);  // midnight shows 12
  EXPECT_EQ(e.Value(TimeSegment::Period), 0);
  // Neither -5 is a possible bound, so the checks below prove that both outputs were written.
  int lo = -5, hi = -5;
  e.Bounds(TimeSegment::Hour, &lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 12);
  e.Bounds(TimeSegment(9), &lo, &hi);  // out of range: the outputs stay
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(e.Value(TimeSegment(9)), 0);
  EXPECT_EQ(SegStr(e.Label(nullptr, TimeSegment::Period)), "AM");
  // A number label made without an arena belongs to the caller, who frees it once SegStr has
  // copied the text.
  base::Str minute = e.Label(nullptr, TimeSegment::Minute);
  EXPECT_EQ(SegStr(minute), "07");
  base::StrFree(minute);
  e.time = Tm(13, 0);
  EXPECT_EQ(e.Value(TimeSegment::Hour), 1);
  EXPECT_EQ(SegStr(e.Label(nullptr, TimeSegment::Period)), "PM");
  SegmentEditor h24 = Editor(HourCycle::H24, TimePrecision::Minutes, Tm(13, 0));
  ASSERT_EQ(h24.Segments(list), 2);
  EXPECT_FALSE(h24.HasSegment(TimeSegment::Second));
  EXPECT_FALSE(h24.HasSegment(TimeSegment::Period));
  EXPECT_EQ(h24.Value(TimeSegment::Hour), 13);
}

TEST(SegmentEditorTest, SteppingWrapsInsideOneSegment) {
  struct Case {
    HourCycle cycle;
    TimeSegment segment;
    LocalTime from;
    int delta;
    LocalTime want;
    bool changed;
  };
  const HourCycle h24 = HourCycle::H24, h12 = HourCycle::H12;
  // An hour step in the 12-hour cycle wraps within its half of the day: from 0, -13 is 11 modulo
  // 12, and the morning is kept, giving 11. In the 24-hour cycle 1 + 25 = 26 wraps to 2. For the
  // period only an odd delta matters: -3 flips PM to AM, 2 changes nothing. A full turn, such as
  // 24 hours, ends where it began and must return false.
  const Case cases[] = {
      {h24, TimeSegment::Minute, Tm(10, 59), 1, Tm(10, 0), true},  // no carry into the hour
      {h24, TimeSegment::Hour, Tm(0, 30), -1, Tm(23, 30), true},
      {h24, TimeSegment::Hour, Tm(1, 0), 25, Tm(2, 0), true},
      {h24, TimeSegment::Hour, Tm(5, 0), 24, Tm(5, 0), false},
      {h24, TimeSegment::Second, Tm(1, 1, 0), -1, Tm(1, 1, 59), true},
      {h12, TimeSegment::Hour, Tm(23, 0), 1, Tm(12, 0), true},   // 11 PM up is 12 PM, not midnight
      {h12, TimeSegment::Hour, Tm(11, 0), 1, Tm(0, 0), true},    // 11 AM up is 12 AM
      {h12, TimeSegment::Hour, Tm(12, 0), -1, Tm(23, 0), true},  // 12 PM down is 11 PM
      {h12, TimeSegment::Hour, Tm(0, 0), -13, Tm(11, 0), true},
      {h12, TimeSegment::Period, Tm(9, 15), 2, Tm(9, 15), false},
      {h12, TimeSegment::Period, Tm(9, 15), 1, Tm(21, 15), true},
      {h12, TimeSegment::Period, Tm(21, 15), -3, Tm(9, 15), true},
  };
  for (const Case& c : cases) {
    SegmentEditor e = Editor(c.cycle, TimePrecision::Seconds, c.from, c.segment);
    // A waiting digit is planted so that the last check shows Step dropping it, even in the rows
    // where the time stays the same.
    e.pendingDigit = 4;
    EXPECT_EQ(e.Step(c.delta), c.changed) << Hms(c.from) << " by " << c.delta;
    EXPECT_EQ(Hms(e.time), Hms(c.want)) << Hms(c.from) << " by " << c.delta;
    EXPECT_EQ(e.pendingDigit, -1);
  }
}

TEST(SegmentEditorTest, TypedDigitsWaitOnlyWhileASecondDigitCanFollow) {
  struct Case {
    HourCycle cycle;
    TimePrecision precision;
    TimeSegment start;
    const char* digits;
    LocalTime want;
    TimeSegment focus;
    int pending;
  };
  const HourCycle h24 = HourCycle::H24, h12 = HourCycle::H12;
  const TimePrecision min = TimePrecision::Minutes, sec = TimePrecision::Seconds;
  // In "1430" the 1 waits because 10 to 19 are hours, 4 completes 14 and moves on, 3 waits in the
  // minute and 0 completes 30. A 3 typed in the 24-hour hour cannot start a valid pair, so focus
  // moves at once. In the 12-hour rows 13 is too large, so 3 starts afresh, and 12 typed in the
  // morning is stored as hour 0.
  const Case cases[] = {
      {h24, min, TimeSegment::Hour, "1430", Tm(14, 30), TimeSegment::Minute, -1},
      {h24, min, TimeSegment::Hour, "15", Tm(15, 0), TimeSegment::Minute, -1},
      {h24, min, TimeSegment::Hour, "3", Tm(3, 0), TimeSegment::Minute, -1},
      {h24, min, TimeSegment::Hour, "27", Tm(7, 0), TimeSegment::Minute, -1},  // 27 is no hour: 2, then 7
      {h24, min, TimeSegment::Hour, "2", Tm(2, 0), TimeSegment::Hour, 2},
      {h24, min, TimeSegment::Minute, "6", Tm(0, 6), TimeSegment::Minute, -1},  // the last segment keeps focus
      {h24, min, TimeSegment::Minute, "5", Tm(0, 5), TimeSegment::Minute, 5},
      {h24, sec, TimeSegment::Minute, "59", Tm(0, 59), TimeSegment::Second, -1},
      {h24, sec, TimeSegment::Minute, "7", Tm(0, 7), TimeSegment::Second, -1},
      {h12, min, TimeSegment::Hour, "1", Tm(1, 0), TimeSegment::Hour, 1},
      {h12, min, TimeSegment::Hour, "0", Tm(0, 0), TimeSegment::Hour, 0},  // shows 12 until the next digit
      {h12, min, TimeSegment::Hour, "13", Tm(3, 0), TimeSegment::Minute, -1},
      {h12, min, TimeSegment::Hour, "12", Tm(0, 0), TimeSegment::Minute, -1},
      {h12, min, TimeSegment::Hour, "11", Tm(11, 0), TimeSegment::Minute, -1},
  };
  for (const Case& c : cases) {
    SegmentEditor e = Editor(c.cycle, c.precision, Tm(0, 0), c.start);
    // The time changes with each digit, not only when a pair is complete, so the row checks the
    // state left after the last one.
    for (const char* d = c.digits; *d; d++) e.InputDigit(*d - '0');
    EXPECT_EQ(Hms(e.time), Hms(c.want)) << c.digits;
    EXPECT_EQ(e.segment, c.focus) << c.digits;
    EXPECT_EQ(e.pendingDigit, c.pending) << c.digits;
  }
  // In the afternoon a typed 12-hour hour stays in the afternoon.
  SegmentEditor pm = Editor(h12, min, Tm(15, 0));
  // 9 cannot begin a 12-hour hour of two digits, so it is final at once: 9 + 12 = 21.
  pm.InputDigit(9);
  EXPECT_EQ(pm.time.hour, 21);
  SegmentEditor period = Editor(h12, min, Tm(15, 0), TimeSegment::Period);
  // The period takes no digits: the call returns false and leaves the hour alone.
  EXPECT_FALSE(period.InputDigit(1));
  EXPECT_EQ(period.time.hour, 15);
  EXPECT_FALSE(Editor(h24, min, Tm(1, 0)).InputDigit(10));
}

TEST(SegmentEditorTest, SettingAndClearingSegments) {
  SegmentEditor e = Editor(HourCycle::H12, TimePrecision::Seconds, Tm(15, 30, 10));
  // The 12-hour value is reduced modulo 12 and the current half of the day added back: 12 gives 0
  // + 12 = 12, 25 gives 1 + 12 = 13, and -1 gives 11 + 12 = 23.
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Hour, 12)), "12:30:10");  // the first hour of the afternoon
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Hour, 0)), "12:30:10");
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Hour, 25)), "13:30:10");  // any value, taken mod 12
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Hour, -1)), "23:30:10");
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Minute, 60)), "15:30:10");  // out of range: unchanged
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Period, 0)), "03:30:10");
  EXPECT_EQ(Hms(e.WithValue(TimeSegment::Period, 2)), "15:30:10");
  EXPECT_EQ(Hms(e.time), "15:30:10");  // WithValue changes nothing
  SegmentEditor h24 = Editor(HourCycle::H24, TimePrecision::Minutes, Tm(15, 30));
  // The 24-hour cycle does not wrap a value as the 12-hour one does: 24 is out of range and leaves
  // the time as it was.
  EXPECT_EQ(Hms(h24.WithValue(TimeSegment::Hour, 24)), "15:30:00");
  EXPECT_EQ(Hms(h24.WithValue(TimeSegment::Hour, 0)), "00:30:00");

  struct Clear {
    HourCycle cycle;
    TimeSegment segment;
    LocalTime want;
  };
  // Clearing sets a segment to its first value. For the 12-hour hour that is 12 in the same half
  // of the day, so 15 becomes 12 and not 0. Clearing the period means AM, so 15 becomes 3.
  for (const Clear& c : {Clear{HourCycle::H12, TimeSegment::Hour, Tm(12, 30, 10)},
                         Clear{HourCycle::H24, TimeSegment::Hour, Tm(0, 30, 10)},
                         Clear{HourCycle::H12, TimeSegment::Minute, Tm(15, 0, 10)},
                         Clear{HourCycle::H12, TimeSegment::Second, Tm(15, 30, 0)},
                         Clear{HourCycle::H12, TimeSegment::Period, Tm(3, 30, 10)}}) {
    SegmentEditor c2 = Editor(c.cycle, TimePrecision::Seconds, Tm(15, 30, 10), c.segment);
    c2.pendingDigit = 1;
    EXPECT_TRUE(c2.ClearSegment());
    EXPECT_EQ(Hms(c2.time), Hms(c.want));
    EXPECT_EQ(c2.pendingDigit, -1);
  }
  SegmentEditor am = Editor(HourCycle::H12, TimePrecision::Minutes, Tm(3, 0), TimeSegment::Period);
  // The period is already AM, so clearing it changes nothing and reports false.
  EXPECT_FALSE(am.ClearSegment());
  EXPECT_TRUE(am.InputPeriod(true));
  EXPECT_EQ(am.time.hour, 15);
  // The result tells whether the time changed, not whether the key was understood: a second P
  // finds the time already in the afternoon.
  EXPECT_FALSE(am.InputPeriod(true));
  am.segment = TimeSegment::Minute;
  EXPECT_FALSE(am.InputPeriod(false));  // only the period takes A and P
  EXPECT_EQ(am.time.hour, 15);
}

TEST(SegmentEditorTest, FocusStaysOnAPresentSegment) {
  SegmentEditor e = Editor(HourCycle::H12, TimePrecision::Seconds, Tm(10, 20, 30), TimeSegment::Second);
  e.pendingDigit = 3;
  // Dropping the seconds removes the focused segment, so focus falls back to the hour, the stored
  // second becomes 0 and the waiting 3 is discarded.
  e.SetPrecision(TimePrecision::Minutes);
  EXPECT_EQ(e.segment, TimeSegment::Hour);
  EXPECT_EQ(e.time.second, 0);
  EXPECT_EQ(e.pendingDigit, -1);
  EXPECT_FALSE(e.SelectSegment(TimeSegment::Second));
  ASSERT_TRUE(e.SelectSegment(TimeSegment::Period));
  // The period was focused and does not exist in the 24-hour cycle, so focus returns to the hour
  // here too.
  e.SetHourCycle(HourCycle::H24);
  EXPECT_EQ(e.segment, TimeSegment::Hour);

  // Moving: no wrap-around, and the last segment keeps focus.
  SegmentEditor m = Editor(HourCycle::H12, TimePrecision::Minutes, Tm(1, 0), TimeSegment::Minute);
  EXPECT_TRUE(m.MoveSegment(1));
  EXPECT_EQ(m.segment, TimeSegment::Period);
  EXPECT_FALSE(m.MoveSegment(1));
  EXPECT_EQ(m.segment, TimeSegment::Period);
  // The segments are hour, minute and period, with focus on the third. Three back would pass the
  // start, and the move is refused as a whole rather than stopped at the hour; two back lands on
  // it exactly.
  EXPECT_FALSE(m.MoveSegment(-3));
  EXPECT_TRUE(m.MoveSegment(-2));
  EXPECT_EQ(m.segment, TimeSegment::Hour);
  // A digit waiting in the hour does not become the tens of the minute.
  m.InputDigit(1);
  ASSERT_EQ(m.pendingDigit, 1);
  // If the 1 outlived this move, the 7 would complete 17 instead of setting the minute to 7.
  m.MoveSegment(1);
  m.InputDigit(7);
  EXPECT_EQ(m.time.minute, 7);
}

TEST(SegmentEditorTest, SetTimeKeepsAPendingDigitWhenNothingChanges) {
  SegmentEditor e = Editor(HourCycle::H24, TimePrecision::Minutes, Tm(8, 0));
  e.InputDigit(1);
  ASSERT_EQ(e.pendingDigit, 1);
  // The typed 1 already made the time 01:00, so this sets an equal time. An owner that writes the
  // current time back between two digits must not break the pair being typed.
  EXPECT_FALSE(e.SetTime(Tm(1, 0)));
  EXPECT_EQ(e.pendingDigit, 1);
  EXPECT_FALSE(e.SetTime(Tm(1, 0, 45)));  // seconds are dropped under Minutes: the same time
  EXPECT_TRUE(e.SetTime(Tm(2, 0)));
  EXPECT_EQ(e.pendingDigit, -1);
  // Acts on the focused segment, which is still the hour because the typed 1 was waiting there and
  // SetTime did not move the focus.
  e.ReplaceSegment(5);
  EXPECT_EQ(e.time.hour, 5);
}

}  // namespace
}  // namespace vorn
