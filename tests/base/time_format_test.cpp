// Time layouts: every token, empty, null and out-of-range fields, file times and the wall clock,
// in a pinned time zone.
#include "base/time_format.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "test_str.h"

namespace {

// --- Dates and times ---

// Pins the local time zone for one test and puts the previous one back.
struct TimeFormatTimeZone {
  std::string saved;
  bool had = false;
  explicit TimeFormatTimeZone(const char* zone) {
    if (const char* tz = getenv("TZ")) saved = tz, had = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeFormatTimeZone() {
    if (had) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
};

tm TimeFormatTm(int year, int month, int day, int hour, int min, int sec, int wday) {
  tm t{};
  t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
  t.tm_hour = hour, t.tm_min = min, t.tm_sec = sec, t.tm_wday = wday;
  return t;
}

TEST(TimeFormatTime, LayoutTokens) {
  tm march = TimeFormatTm(2024, 3, 5, 9, 7, 3, 2);       // Tuesday 5 March 2024, 09:07:03
  tm evening = TimeFormatTm(2024, 3, 5, 21, 7, 3, 2);    // the same day at 21:07
  tm midnight = TimeFormatTm(2009, 12, 25, 0, 0, 0, 5);  // Friday, the 12-hour clock shows 12
  tm noon = TimeFormatTm(1999, 9, 15, 12, 30, 59, 3);
  struct {
    const tm* time;
    const char *layout, *out;
  } cases[] = {
      {&march, "1/2/2006 15:04", "3/5/2024 09:07"},
      {&evening, "Jan _2 03:04PM", "Mar  5 09:07PM"},
      {&march, "2006-01-02", "2024-03-05"},
      {&march, "06", "24"},
      {&midnight, "06", "09"},
      {&march, "January Monday Mon Jan", "March Tuesday Tue Mar"},
      {&march, "MondayMon", "TuesdayTue"},
      {&march, "15:04:05 3:4:5 pm PM", "09:07:03 9:7:3 am AM"},
      {&midnight, "03 3 15 PM pm", "12 12 00 AM am"},
      {&noon, "03 3 15 PM pm", "12 12 12 PM pm"},
      {&noon, "January _2 2 02", "September 15 15 15"},
      {&midnight, "Monday, January 2", "Friday, December 25"},
      {&march, "no tokens here: x y z", "no tokens here: x y z"},
      // Longer tokens win over their prefixes; "7" and "0" start no token.
      {&march, "200620", "202450"},
      {&march, "1501", "0903"},
      {&march, "_22", " 55"},
      {&march, "70", "70"},
      // Token text inside words is still replaced.
      {&march, "Monday's Monk", "Tuesday's Tuek"},
  };
  for (auto& c : cases) {
    base::Str out = FormatGoTimeTemp(S(c.layout), c.time);
    EXPECT_EQ(Std(out), c.out) << c.layout;
    ASSERT_TRUE(out.s);
    EXPECT_EQ(out.s[out.len], 0) << c.layout;
  }
}

TEST(TimeFormatTime, EmptyNullAndOutOfRangeFields) {
  tm march = TimeFormatTm(2024, 3, 5, 9, 7, 3, 2);
  base::Str empty = FormatGoTimeTemp(S(""), &march);
  EXPECT_TRUE(empty.s);  // empty, not null: the layout was simply empty
  EXPECT_EQ(empty.len, 0);
  EXPECT_EQ(empty.s[0], 0);
  EXPECT_EQ(FormatGoTimeTemp(base::Str(), &march).len, 0);
  EXPECT_FALSE(FormatGoTimeTemp(S("2006"), nullptr).s);

  // A two-digit field of 100 or more prints in full; names take the month and weekday modulo 12
  // and 7, also for negative fields; extreme values neither overflow nor overrun the buffer.
  tm odd{};
  odd.tm_mday = 123, odd.tm_mon = 13, odd.tm_wday = -1, odd.tm_year = 8100, odd.tm_hour = 100;
  EXPECT_EQ(Std(FormatGoTimeTemp(S("02 _2 January Monday 06 15 03"), &odd)), "123 123 February Saturday 00 100 04");
  tm wild{};
  wild.tm_mday = INT32_MIN, wild.tm_mon = INT32_MAX, wild.tm_year = INT32_MAX, wild.tm_min = INT32_MIN;
  wild.tm_sec = INT32_MAX, wild.tm_wday = INT32_MIN, wild.tm_hour = INT32_MIN;
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2"), &wild)), "-2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("1"), &wild)), "2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2006"), &wild)), "2147485547");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("4"), &wild)), "-2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("2 4 5 1"), &wild)), "-2147483648 -2147483648 2147483647 2147483648");
  EXPECT_EQ(Std(FormatGoTimeTemp(S("Jan Mon"), &wild)), "Aug Fri");
}

TEST(TimeFormatTime, FileTimesInLocalTime) {
  constexpr unsigned long long kEpochTicks = 116444736000000000ull;  // 1970-01-01 as a file time
  constexpr unsigned long long kSecond = 10000000ull;
  struct {
    const char* zone;
    unsigned long long fileTime;
    const char* out;
  } cases[] = {
      {"UTC0", 0, "1970-01-01 00:00:00"},  // before the Unix epoch: the epoch
      {"UTC0", kEpochTicks - 1, "1970-01-01 00:00:00"},
      {"UTC0", kEpochTicks + kSecond - 1, "1970-01-01 00:00:00"},  // within its first second
      {"UTC0", kEpochTicks + kSecond, "1970-01-01 00:00:01"},
      {"UTC0", kEpochTicks + 1709629620ull * kSecond, "2024-03-05 09:07:00"},
      {"EST5", 0, "1969-12-31 19:00:00"},  // the epoch as the local clock showed it
      {"EST5", kEpochTicks + 1709629620ull * kSecond, "2024-03-05 04:07:00"},
      {"JST-9", 0, "1970-01-01 09:00:00"},
  };
  for (auto& c : cases) {
    TimeFormatTimeZone zone(c.zone);
    EXPECT_EQ(Std(FormatGoFileTimeTemp(S("2006-01-02 15:04:05"), c.fileTime)), c.out) << c.zone << " " << c.fileTime;
  }
  TimeFormatTimeZone zone("UTC0");
  // The largest file time lies some 56,000 years ahead and still formats.
  EXPECT_EQ(Std(FormatGoFileTimeTemp(S("2006-01-02 15:04:05 Monday"), ~0ull)), "60056-05-28 05:36:10 Sunday");
}

TEST(TimeFormatTime, NowIsTheLocalWallClock) {
  TimeFormatTimeZone zone("JST-9");
  // Taken between two readings of the clock so a second boundary cannot make it flaky.
  auto local = [](time_t t) {
    tm out;
    localtime_r(&t, &out);
    char buf[32];
    strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &out);
    return std::string(buf);
  };
  std::string before = local(time(nullptr));
  std::string now = Std(FormatGoTimeNowTemp(S("2006-01-02 15:04:05")));
  std::string after = local(time(nullptr));
  EXPECT_TRUE(now == before || now == after) << now;
  EXPECT_EQ(Std(FormatGoTimeNowTemp(S("no tokens"))), "no tokens");
}

}  // namespace
