// The date picker's values and date formatter: the edge cases as one table, every day from 1900
// to 2100 against the C library's strftime (TZ pinned to UTC) for the specifiers both share,
// the value records' queries and the range joining.

#include "vorn/component/date_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "vorn/base/arena.h"

namespace vorn::component {
namespace {

using base::LocalDate;
using base::LocalTime;

std::string DfText(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string("<none>"); }

// TZ=UTC for the test's lifetime, so that the ISO week's mktime and strftime agree on one zone.
class DateFormatUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    hadTz = tz != nullptr;
    // The value is copied because the setenv below may invalidate the pointer that getenv
    // returned.
    if (tz) oldTz = tz;
    setenv("TZ", "UTC", 1);
    tzset();
    arena = base::ArenaNew();
  }
  void TearDown() override {
    base::ArenaDelete(arena);
    // An unset TZ and an empty one mean different things to the C library, the system's zone
    // against UTC, so a variable that was not there is removed, not set to "".
    if (hadTz) {
      setenv("TZ", oldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string Fmt(const char* format, LocalDate d, LocalTime t = {}) {
    return DfText(DatePickerFormatDate(arena, base::Str(format), d, t));
  }

  base::Arena* arena = nullptr;
  bool hadTz = false;
  std::string oldTz;
};

// Some expected values worked out: 1 March 2024 is day 31 + 29 + 1 = 61, and one less in 2023. 1
// January 2021 is a Friday, so its ISO week is still week 53 of 2020, while Monday 30 December
// 2024 already opens week 1 of 2025. An unsupported letter loses its flag, so "%-Q" gives "%Q",
// but a flag at the very end of the format is kept.
TEST_F(DateFormatUtc, EdgeCases) {
  struct Case {
    const char* format;
    LocalDate date;
    LocalTime time;
    const char* want;
  } cases[] = {
      {"%Y/%m/%d", {2026, 1, 5}, {}, "2026/01/05"},
      {"%e %b %Y", {2026, 1, 5}, {}, " 5 Jan 2026"},
      {"%-d.%-m.%y", {2026, 1, 5}, {}, "5.1.26"},
      {"%_m", {2026, 1, 5}, {}, " 1"},
      {"%j", {2024, 3, 1}, {}, "061"},
      {"%j", {2023, 3, 1}, {}, "060"},
      {"%G-W%V-%u", {2021, 1, 1}, {}, "2020-W53-5"},
      {"%G-W%V-%u", {2024, 12, 30}, {}, "2025-W01-1"},
      {"%q", {2026, 8, 1}, {}, "3"},
      {"%q", {2026, 8, 31}, {}, "3"},
      {"%w %u", {2026, 1, 4}, {}, "0 7"},
      {"%v", {2026, 1, 5}, {}, " 5-Jan-2026"},
      {"%-v", {2026, 1, 5}, {}, "5-Jan-2026"},
      {"%D", {2026, 1, 5}, {}, "01/05/26"},
      {"%x", {2026, 1, 5}, {}, "01/05/26"},
      {"%F", {2026, 1, 5}, {}, "2026-01-05"},
      // Percent signs: doubled, flagged, unsupported letters with and without a flag, at the end.
      {"100%%", {2026, 1, 5}, {}, "100%"},
      {"a%-%b", {2026, 1, 5}, {}, "a%b"},
      {"%_%", {2026, 1, 5}, {}, "%"},
      {"%Q", {2026, 1, 5}, {}, "%Q"},
      {"%-Q", {2026, 1, 5}, {}, "%Q"},
      {"%c%s%Z", {2026, 1, 5}, {}, "%c%s%Z"},
      {"%~", {2026, 1, 5}, {}, "%~"},
      {"50%", {2026, 1, 5}, {}, "50%"},
      {"50%-", {2026, 1, 5}, {}, "50%-"},
      {"%_", {2026, 1, 5}, {}, "%_"},
      {"%0", {2026, 1, 5}, {}, "%0"},
      {"%0e", {2026, 1, 5}, {}, "05"},
      {"%n%t", {2026, 1, 5}, {}, "\n\t"},
      // Times: the flag does not apply; 12-hour hours and periods.
      {"%H:%M", {2026, 1, 5}, {9, 5, 0}, "09:05"},
      {"%-H:%M", {2026, 1, 5}, {9, 5, 0}, "09:05"},
      {"%I:%M %p", {2026, 1, 5}, {13, 5, 0}, "01:05 PM"},
      {"%l %P %k", {2026, 1, 5}, {0, 0, 0}, "12 am  0"},
      {"%R %T %X", {2026, 1, 5}, {23, 59, 58}, "23:59 23:59:58 23:59:58"},
      // Years beyond four digits and before the common era are written in full.
      {"%Y %C %y", {12026, 1, 5}, {}, "12026 120 26"},
      {"%Y", {-5, 1, 5}, {}, "-005"},
      // Zero parts and out-of-range parts give no text.
      {"%Y", {0, 1, 5}, {}, "<none>"},
      {"%Y", {2026, 0, 5}, {}, "<none>"},
      {"%Y", {2026, 1, 0}, {}, "<none>"},
      {"%B", {2026, 13, 5}, {}, "<none>"},
      {"%B", {2026, -1, 5}, {}, "<none>"},
      {"%d", {2026, 1, 32}, {}, "<none>"},
      {"", {2026, 1, 5}, {}, "<none>"},
      // The ends of the 32-bit year range: the weekday and week arithmetic does not overflow.
      {"%Y-%m-%d %a", {INT_MAX, 12, 31}, {}, "2147483647-12-31 Tue"},
      {"%Y %a", {INT_MIN, 1, 1}, {}, "-2147483648 Tue"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fmt(c.format, c.date, c.time), c.want)
        << c.format << " " << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST_F(DateFormatUtc, NoArenaGivesNoText) {
  EXPECT_EQ(DfText(DatePickerFormatDate(nullptr, base::Str("%Y"), LocalDate{2026, 1, 5}, {})), "<none>");
}

TEST_F(DateFormatUtc, ATempArenaResultSurvivesTheRangeJoin) {
  base::Arena* temp = base::GetTempArena();
  DateTime dt = DateTime::Range({{2026, 1, 5}, {}}, {{2026, 1, 9}, {}});
  base::Str s = dt.Format(temp, base::Str("%F"));
  // The text is copied into the fixture's arena before the temporary arena is reset, since the
  // reset gives up the memory that s points to.
  EXPECT_EQ(DfText(base::StrDup(arena, s)), "2026-01-05 - 2026-01-09");
  base::ResetTempArena();
}

// Every day from 1900 to 2100 against glibc's strftime, for the specifiers both write the same
// way; the numeric ones also with the "-" and "_" flags.
TEST_F(DateFormatUtc, AgreesWithStrftimeFrom1900To2100) {
  const char* shared = "%Y|%y|%C|%G|%g|%m|%d|%e|%j|%U|%W|%V|%u|%w|%a|%A|%b|%h|%B|%D|%F";
  const char* bare = "%-Y|%-y|%-C|%-G|%-g|%-m|%-d|%-e|%-j|%-U|%-W|%-V|%-u|%-w";
  const char* spaced = "%_Y|%_y|%_C|%_G|%_g|%_m|%_d|%_e|%_j|%_U|%_W|%_V|%_u|%_w";
  const char* formats[] = {shared, bare, spaced};
  struct tm tm = {};
  // tm_year counts from 1900 and tm_mon from 0, so this is 1 January 1900. Starting at noon in
  // UTC, which has no clock changes, each step of 86400 seconds lands on noon of the next day.
  tm.tm_year = 0;
  tm.tm_mon = 0;
  tm.tm_mday = 1;
  tm.tm_hour = 12;
  time_t t = timegm(&tm);
  int days = 0, mismatches = 0;
  for (;; t += 86400) {
    struct tm day;
    gmtime_r(&t, &day);
    if (day.tm_year + 1900 > 2100) break;
    days++;
    // LocalDate takes the full year and months from 1, hence the two offsets.
    LocalDate d{day.tm_year + 1900, day.tm_mon + 1, day.tm_mday};
    for (const char* f : formats) {
      char want[256];
      size_t n = strftime(want, sizeof want, f, &day);
      // strftime returns 0 when the result does not fit, and the buffer is then undefined, so the
      // comparison must not go on.
      ASSERT_GT(n, 0u);
      std::string got = Fmt(f, d);
      // The counter rises only on a difference. The first ten are printed, and the rest are only
      // counted, so one broken specifier does not flood the log.
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << " " << f << "\n got " << got << "\nwant " << want;
      }
    }
    arena->Reset();  // keeps the test's memory flat
  }
  // 201 years of 365 days make 73365, plus 49 leap days from 1904 to 2096; 1900 and 2100 are not
  // leap years. The count shows that the loop covered the whole span.
  EXPECT_EQ(days, 73414);
  EXPECT_EQ(mismatches, 0);
}

TEST(DateValues, Queries) {
  LocalDateTime jan5{{2026, 1, 5}, {10, 20, 30}};
  LocalDateTime jan9{{2026, 1, 9}, {8, 0, 0}};
  LocalDateTime none{};
  DateTime empty = DateTime::Single();
  EXPECT_FALSE(empty.IsSome());
  EXPECT_FALSE(empty.IsComplete());
  // A null out pointer is allowed: the call then only answers whether there is a start.
  EXPECT_FALSE(empty.Start(nullptr));

  DateTime single = DateTime::Single(jan5);
  LocalDateTime out{};
  EXPECT_TRUE(single.IsComplete());
  EXPECT_TRUE(single.Start(&out));
  EXPECT_EQ(out.time.second, 30);
  // A single value is complete without an end, so End answers false even when given somewhere to
  // write.
  EXPECT_FALSE(single.End(&out));
  vorn::Date sd = single.DateValue();
  // Kind 0 is a single date, whose end stays all zero, and kind 1 is a range.
  EXPECT_EQ(sd.kind, 0);
  EXPECT_EQ(sd.end.year, 0);

  // A range with only its start counts as some value but not as a complete one, the state between
  // the two picks.
  DateTime open = DateTime::Range(jan5, none);
  EXPECT_TRUE(open.IsSome());
  EXPECT_FALSE(open.IsComplete());
  EXPECT_FALSE(open.End(nullptr));

  DateTime full = DateTime::Range(jan5, jan9);
  EXPECT_TRUE(full.End(&out));
  EXPECT_EQ(out.date.day, 9);
  vorn::Date fd = full.DateValue();
  EXPECT_EQ(fd.kind, 1);
  EXPECT_EQ(fd.end.day, 9);
}

TEST(DateValues, PresetValuesIntoDates) {
  LocalDate a{2026, 1, 5}, b{2026, 1, 9};
  vorn::Date single = DateRangePresetValue::Single(a).IntoDate();
  EXPECT_EQ(single.kind, 0);
  EXPECT_EQ(single.start.day, 5);
  vorn::Date range = DateRangePresetValue::Range(a, b).IntoDate();
  EXPECT_EQ(range.kind, 1);
  EXPECT_EQ(range.end.day, 9);
  // A date-and-time value holding a single DateTime gives a single date with a zero end.
  vorn::Date dt = DateRangePresetValue::WithDateTime(DateTime::Single({a, {9, 0, 0}})).IntoDate();
  EXPECT_EQ(dt.kind, 0);
  EXPECT_EQ(dt.start.day, 5);
  EXPECT_EQ(dt.end.year, 0);
  // A kind outside the known ones turns into a single date, even though the value was built as a
  // range.
  DateRangePresetValue odd = DateRangePresetValue::Range(a, b);
  odd.kind = 7;
  EXPECT_EQ(odd.IntoDate().kind, 0);

  DateRangePreset p = DateRangePreset::Range(base::Str("Week"), a, b, 42);
  EXPECT_EQ(p.listenerArg, 42);
  EXPECT_EQ(p.end.day, 9);
  DateRangePreset q = DateRangePreset::Single(base::Str("Day"), a, 3);
  EXPECT_EQ(q.end.year, 0);
  // The preset's start and end dates are taken out of the DateTime, and the listener argument
  // defaults to 0.
  DateRangePreset r = DateRangePreset::WithDateTime(base::Str("Now"), DateTime::Range({a, {}}, {b, {}}));
  EXPECT_EQ(r.value.kind, DatePresetDateTime);
  EXPECT_EQ(r.start.day, 5);
  EXPECT_EQ(r.end.day, 9);
  EXPECT_EQ(r.listenerArg, 0);
}

TEST(DateValues, RangesAndNumericText) {
  base::Arena* arena = base::ArenaNew();
  LocalDateTime a{{2026, 1, 5}, {9, 0, 0}}, b{{2026, 1, 9}, {17, 30, 0}};
  // A range without its end gives no text at all, not just the start.
  EXPECT_EQ(DfText(DateTime::Range(a, LocalDateTime{}).Format(arena, base::Str("%F"))), "<none>");
  EXPECT_EQ(DfText(DateTime::Range(a, b).Format(arena, base::Str("%F %H:%M"))), "2026-01-05 09:00 - 2026-01-09 17:30");
  // The joining falls back to the heap without an arena.
  base::Str heap = DateTime::Single(a).Format(nullptr, base::Str("%d"));
  EXPECT_EQ(DfText(heap), "05");
  base::StrFree(heap);
  vorn::Date cal = vorn::Date::Range({2026, 1, 5}, {2026, 1, 9});
  // vorn::Date carries no time of day, so the time specifiers write midnight.
  EXPECT_EQ(DfText(DatePickerFormatValue(arena, base::Str("%F %T"), cal)), "2026-01-05 00:00:00 - 2026-01-09 00:00:00");
  EXPECT_EQ(DfText(DatePickerFormatValue(arena, base::Str("%F"), vorn::Date::Range({2026, 1, 5}, {}))), "<none>");
  EXPECT_EQ(DfText(DatePickerFormatValue(arena, base::Str("%F"), vorn::Date{})), "<none>");

  EXPECT_EQ(DfText(FormatDate(arena, kDateFormatDash, 2026, 1, 5)), "2026-01-05");
  EXPECT_EQ(DfText(FormatDate(arena, kDateFormatSlash, 2026, 1, 5)), "2026/01/05");
  // An unknown format number falls back to the slash form.
  EXPECT_EQ(DfText(FormatDate(arena, 9, 2026, 1, 5)), "2026/01/05");
  EXPECT_EQ(DfText(FormatDate(arena, kDateFormatDash, 12026, 11, 30)), "12026-11-30");
  base::ArenaDelete(arena);
}

// The width is a minimum, so 123 in a width of 2 stays whole. A flag overrides the pad: '-' drops
// the padding, '_' pads with spaces and '0' with zeros. The sign counts towards the width; zeros
// go after it and spaces before it, so -5 in 4 places is "-005" or "  -5". INT_MIN has no positive
// counterpart in an int and still has to come out in full.
TEST(DateValues, AppendDateNumericPadding) {
  struct Case {
    int value, width;
    char pad, flag;
    const char* want;
  } cases[] = {
      {5, 2, '0', 0, "05"},
      {5, 2, ' ', 0, " 5"},
      {5, 2, '0', '-', "5"},
      {5, 2, '0', '_', " 5"},
      {5, 2, ' ', '0', "05"},
      {5, 1, '0', 0, "5"},
      {5, 0, '0', 0, "5"},
      {123, 2, '0', 0, "123"},
      {-5, 4, '0', 0, "-005"},
      {-5, 4, ' ', 0, "  -5"},
      {INT_MIN, 4, '0', 0, "-2147483648"},
  };
  for (const Case& c : cases) {
    // The function appends, so each case needs a builder of its own.
    base::StrBuilder b;
    AppendDateNumeric(b, c.value, c.width, c.pad, c.flag);
    EXPECT_EQ(std::string(b.AsStr().s, size_t(b.AsStr().len)), c.want) << c.value << " " << c.width;
  }
}

}  // namespace
}  // namespace vorn::component
