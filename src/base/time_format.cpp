// Dates and times in layouts written as a reference moment would look. Every result lives in the
// calling thread's temp arena and is NUL-terminated; the output is sized from the layout, so an
// out-of-range field of a caller's tm never writes past it.
#include "base/time_format.h"

#include <string.h>
#include <time.h>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"

namespace {

constexpr const char* kGoTimeMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kGoTimeWeekdays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
// Each layout byte becomes at most eleven output bytes: a one-byte token ("1".."5") can carry any
// int a caller's tm holds, "-2147483648" at the widest. Sizing by that rather than by the longest
// name keeps an out-of-range field from writing past the buffer.
constexpr int kGoTimeBytesPerLayoutByte = 11;
constexpr int kGoTimeSlack = 16;
// Seconds from 1601-01-01 (where file times count from) to the Unix epoch, and ticks per second.
constexpr u64 kGoTimeEpochDiff = 11644473600ull;
constexpr u64 kGoTimeTicksPerSecond = 10000000ull;

enum GoTimeToken : u8 {
  kGoMonthLong,
  kGoMonthShort,
  kGoDayLong,
  kGoDayShort,
  kGoYear,
  kGoMonth2,
  kGoDay2,
  kGoHour12_2,
  kGoMinute2,
  kGoSecond2,
  kGoYear2,
  kGoHour24_2,
  kGoDaySpace,
  kGoPmUpper,
  kGoPmLower,
  kGoMonth1,
  kGoDay1,
  kGoHour12_1,
  kGoMinute1,
  kGoSecond1,
};

struct GoTimeTokenText {
  const char* text;
  int len;
  GoTimeToken token;
};

// Tried in this order at every layout position: the first match wins.
constexpr GoTimeTokenText kGoTimeTokens[] = {
    {"January", 7, kGoMonthLong}, {"Jan", 3, kGoMonthShort}, {"Monday", 6, kGoDayLong},
    {"Mon", 3, kGoDayShort},      {"2006", 4, kGoYear},      {"01", 2, kGoMonth2},
    {"02", 2, kGoDay2},           {"03", 2, kGoHour12_2},    {"04", 2, kGoMinute2},
    {"05", 2, kGoSecond2},        {"06", 2, kGoYear2},       {"15", 2, kGoHour24_2},
    {"_2", 2, kGoDaySpace},       {"PM", 2, kGoPmUpper},     {"pm", 2, kGoPmLower},
    {"1", 1, kGoMonth1},          {"2", 1, kGoDay1},         {"3", 1, kGoHour12_1},
    {"4", 1, kGoMinute1},         {"5", 1, kGoSecond1},
};

// Index into a table of n names; negative fields wrap instead of reading before the table.
int GoTimeWrap(int value, int n) { return ((value % n) + n) % n; }

// Writes text at *at, advancing it.
void GoTimeCopy(char** at, const char* text, int len) {
  memcpy(*at, text, size_t(len));
  *at += len;
}

// Writes a number in decimal, at least `width` wide with `pad` in front; wider values in full.
// 64-bit so that a field near the int limits (plus the year's 1900 or the month's 1) cannot
// overflow.
void GoTimeNumber(char** at, long long value, int width, char pad) {
  char digits[base::kDecimalRoom];
  unsigned long long mag = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
  char* start = base::DecimalBefore(digits + sizeof digits, mag, value < 0);
  int n = int(digits + sizeof digits - start);
  for (int i = n; i < width; i++) *(*at)++ = pad;
  GoTimeCopy(at, start, n);
}

}  // namespace

base::Str FormatGoTimeTemp(base::Str layout, const tm* time) {
  if (!time) return base::Str();
  int len = layout.s && layout.len > 0 ? layout.len : 0;
  if (len > (INT32_MAX - kGoTimeSlack) / kGoTimeBytesPerLayoutByte) return base::Str();
  base::Str buf = base::AllocStrTemp(len * kGoTimeBytesPerLayoutByte + kGoTimeSlack);
  if (!buf.s) return base::Str();

  // Worked out once per call.
  const char* month = kGoTimeMonths[GoTimeWrap(time->tm_mon, 12)];
  const char* weekday = kGoTimeWeekdays[GoTimeWrap(time->tm_wday, 7)];
  int hour12 = time->tm_hour % 12;
  if (hour12 == 0) hour12 = 12;
  bool pm = time->tm_hour >= 12;
  long long year = (long long)time->tm_year + 1900;

  char* at = buf.s;
  for (int i = 0; i < len;) {
    const GoTimeTokenText* hit = nullptr;
    for (const GoTimeTokenText& t : kGoTimeTokens) {
      if (t.len <= len - i && memcmp(layout.s + i, t.text, size_t(t.len)) == 0) {
        hit = &t;
        break;
      }
    }
    if (!hit) {
      *at++ = layout.s[i++];
      continue;
    }
    i += hit->len;
    switch (hit->token) {
      case kGoMonthLong:
        GoTimeCopy(&at, month, int(strlen(month)));
        break;
      case kGoMonthShort:
        GoTimeCopy(&at, month, 3);
        break;
      case kGoDayLong:
        GoTimeCopy(&at, weekday, int(strlen(weekday)));
        break;
      case kGoDayShort:
        GoTimeCopy(&at, weekday, 3);
        break;
      case kGoYear:
        GoTimeNumber(&at, year, 1, '0');
        break;
      case kGoMonth2:
        GoTimeNumber(&at, (long long)time->tm_mon + 1, 2, '0');
        break;
      case kGoDay2:
        GoTimeNumber(&at, time->tm_mday, 2, '0');
        break;
      case kGoHour12_2:
        GoTimeNumber(&at, hour12, 2, '0');
        break;
      case kGoMinute2:
        GoTimeNumber(&at, time->tm_min, 2, '0');
        break;
      case kGoSecond2:
        GoTimeNumber(&at, time->tm_sec, 2, '0');
        break;
      case kGoYear2:
        GoTimeNumber(&at, GoTimeWrap(int(year % 100), 100), 2, '0');
        break;
      case kGoHour24_2:
        GoTimeNumber(&at, time->tm_hour, 2, '0');
        break;
      case kGoDaySpace:
        GoTimeNumber(&at, time->tm_mday, 2, ' ');
        break;
      case kGoPmUpper:
        GoTimeCopy(&at, pm ? "PM" : "AM", 2);
        break;
      case kGoPmLower:
        GoTimeCopy(&at, pm ? "pm" : "am", 2);
        break;
      case kGoMonth1:
        GoTimeNumber(&at, (long long)time->tm_mon + 1, 1, '0');
        break;
      case kGoDay1:
        GoTimeNumber(&at, time->tm_mday, 1, '0');
        break;
      case kGoHour12_1:
        GoTimeNumber(&at, hour12, 1, '0');
        break;
      case kGoMinute1:
        GoTimeNumber(&at, time->tm_min, 1, '0');
        break;
      case kGoSecond1:
        GoTimeNumber(&at, time->tm_sec, 1, '0');
        break;
    }
  }
  *at = 0;
  return base::Str(buf.s, int(at - buf.s));
}

base::Str FormatGoTimeNowTemp(base::Str layout) {
  time_t now = time(nullptr);
  tm local;
  if (now == time_t(-1) || !localtime_r(&now, &local)) return base::Str();
  return FormatGoTimeTemp(layout, &local);
}

base::Str FormatGoFileTimeTemp(base::Str layout, u64 fileTime) {
  u64 seconds = fileTime / kGoTimeTicksPerSecond;
  // Before the Unix epoch, or within its first second: the epoch itself.
  time_t unix = seconds > kGoTimeEpochDiff ? time_t(seconds - kGoTimeEpochDiff) : time_t(0);
  tm local;
  if (!localtime_r(&unix, &local)) return base::Str();
  return FormatGoTimeTemp(layout, &local);
}
