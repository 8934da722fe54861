// The date picker's value records and the date formatter. The formatter computes the derived
// values (leap year, day of year, weekdays, ISO week) once per call in 64-bit arithmetic, then
// walks the caller's format byte by byte; numbers are padded here, never through printf, and
// names come from fixed tables indexed only after the month and day were checked.

#include "vorn/component/date_format.h"

#include <climits>
#include <cstring>
#include <ctime>

#include "vorn/headless_components/time_segments.h"

namespace vorn::component {

const char* const kDateShortMonths[13] = {"",    "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDateLongMonths[13] = {"",     "January", "February",  "March",   "April",    "May",     "June",
                                         "July", "August",  "September", "October", "November", "December"};
const char* const kDateShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDateLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

namespace {

// Tests only for zero parts, not for ranges: a month of 13 or a negative day counts as set. A
// value can therefore be complete and still get no text from DatePickerFormatDate, which checks
// the ranges itself.
bool DfDateSet(base::LocalDate d) { return d.year != 0 && d.month != 0 && d.day != 0; }

// --- Value records ---

base::Str DfJoinRange(base::Arena* arena, base::Str a, base::Str b) {
  base::StrBuilder out;
  out.Append(a);
  out.Append(base::Str(" - "));
  out.Append(b);
  return base::StrDup(arena, out.AsStr());
}

// --- Derived values of one date ---

struct DfDerived {
  // Widened from the date's year so that steps such as year - 1 and year - 1900 cannot overflow at
  // the ends of the 32-bit range.
  i64 year = 0;
  int month = 0, day = 0;
  int yday = 0;     // 1-based day of the year
  int weekday = 0;  // Sunday 0
  // Differs from year for some days around New Year; it belongs with isoWeek, not with month and
  // day.
  i64 isoYear = 0;
  int isoWeek = 0;
};

bool DfLeap(i64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must already be 1..12, since it indexes the table. 1 March 2024 gives 59 + 1 + 1 = 61.
// The day is not held to the month's length: 31 February 2023 gives 31 + 31 = 62, the same as 3
// March.
int DfDayOfYear(i64 year, int month, int day) {
  static const int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return kBefore[month - 1] + day + (month > 2 && DfLeap(year) ? 1 : 0);
}

// Sakamoto's method in 64 bits; the floor remainder keeps negative years in 0..6.
int DfWeekday(i64 year, int month, int day) {
  static const int kOffset[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count with the year before, so a leap day falls at the end of the counted
  // year and needs no special case. 1 March 2024 sums to 2024 + 506 - 20 + 5 + 2 + 1 = 2518, which
  // leaves 5, a Friday.
  i64 y = month < 3 ? year - 1 : year;
  // C++ division truncates toward zero, so -1 / 4 would be 0; the correction makes it -1, which
  // the leap-day counts need for years below zero.
  auto floorDiv = [](i64 a, i64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); };
  i64 sum = y + floorDiv(y, 4) - floorDiv(y, 100) + floorDiv(y, 400) + kOffset[month - 1] + day;
  i64 r = sum % 7;
  return int(r < 0 ? r + 7 : r);
}

// The ISO week-numbering year and week from the Thursday of the date's week, normalised by the
// C library at noon with daylight saving unknown; when that fails (or the result leaves the
// 32-bit year range) the date itself stands in for the Thursday.
void DfIsoWeek(DfDerived* d) {
  int isoWeekday = d->weekday == 0 ? 7 : d->weekday;
  i64 thursdayYear = d->year;
  int thursdayYday = d->yday;
  i64 tmYear = d->year - 1900;
  // tm_year is an int counted from 1900, so the lowest 32-bit years do not fit once 1900 is taken
  // off. They skip the library call and keep the date's own year and day.
  if (tmYear >= INT_MIN && tmYear <= INT_MAX) {
    struct tm tm;
    std::memset(&tm, 0, sizeof tm);
    tm.tm_year = int(tmYear);
    tm.tm_mon = d->month - 1;
    // May fall outside the month, and mktime carries it over. Friday 1 January 2021 gives 1 + 4 -
    // 5 = 0, which becomes 31 December 2020, day 366; the week is then 365 / 7 + 1 = 53 of ISO
    // year 2020.
    tm.tm_mday = d->day + 4 - isoWeekday;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    tm.tm_wday = -1;  // mktime writes it only on success, so -1 tells failure from a real -1 time
    mktime(&tm);
    i64 outYear = i64(tm.tm_year) + 1900;
    if (tm.tm_wday >= 0 && outYear >= INT_MIN && outYear <= INT_MAX) {
      thursdayYear = outYear;
      thursdayYday = tm.tm_yday + 1;
    }
  }
  d->isoYear = thursdayYear;
  d->isoWeek = (thursdayYday - 1) / 7 + 1;
}

DfDerived DfDerive(base::LocalDate date) {
  DfDerived d;
  d.year = date.year;
  d.month = date.month;
  d.day = date.day;
  d.yday = DfDayOfYear(d.year, d.month, d.day);
  d.weekday = DfWeekday(d.year, d.month, d.day);
  // Must come last: it reads the year, the day of the year and the weekday set above.
  DfIsoWeek(&d);
  return d;
}

// --- Writing ---

void DfAppendDigits(base::StrBuilder& b, u64 magnitude) {
  // The digits are laid down backwards from the end of the buffer, so the text runs from the
  // returned pointer to the buffer's end and needs no terminator.
  char digits[base::kDecimalRoom];
  char* start = base::DecimalBefore(digits + sizeof digits, magnitude, false);
  b.Append(base::Str(start, int(digits + sizeof digits - start)));
}

// A 64-bit number under the rules of AppendDateNumeric (the ISO year may pass the 32-bit range
// only in principle; the year fields themselves are 32-bit).
void DfAppendNumber(base::StrBuilder& b, i64 value, int width, char pad, char flag) {
  // A known flag overrides the specifier's own padding; any other flag value, 0 included, leaves
  // pad in force.
  char mode = flag == '-' ? '-' : flag == '_' ? ' ' : flag == '0' ? '0' : pad;
  bool negative = value < 0;
  // Negated as unsigned, because the lowest 64-bit value has no positive signed counterpart.
  u64 magnitude = negative ? u64(0) - u64(value) : u64(value);
  int len = 0;
  // The len == 0 test makes zero count as one digit.
  for (u64 m = magnitude; len == 0 || m != 0; m /= 10) len++;
  if (negative) len++;
  // Goes negative when the number is wider than the field; the loops then add nothing and no digit
  // is cut.
  int fill = (mode == '-' || width <= 1) ? 0 : width - len;
  // Spaces go before the sign and zeros after it: -5 in width 4 becomes "  -5" or "-005".
  if (mode == ' ')
    for (int i = 0; i < fill; i++) b.AppendChar(' ');
  if (negative) b.AppendChar('-');
  if (mode == '0')
    for (int i = 0; i < fill; i++) b.AppendChar('0');
  DfAppendDigits(b, magnitude);
}

i64 DfMod(i64 a, i64 n) { return a % n; }

void DfAppendTime(base::StrBuilder& b, char specifier, base::LocalTime time) {
  char pattern[3] = {'%', specifier, 0};
  base::Arena* temp = base::GetTempArena();
  // The mark frees only what TimeFormat adds here, so earlier text in the temp arena stays. The
  // result has to be appended before the pop.
  u64 mark = base::ArenaUsed(temp);
  b.Append(TimeFormat(temp, pattern, time));
  temp->PopTo(mark);
}

// One specifier with its flag (0 when none); false when the specifier is not supported.
bool DfSpecifier(base::StrBuilder& b, char c, char flag, const DfDerived& d, base::LocalTime time) {
  // Turns Sunday 0 into Monday 0: Sunday becomes 6 and Monday 0.
  int mondayWeekday = (d.weekday + 6) % 7;
  int isoWeekday = d.weekday == 0 ? 7 : d.weekday;
  switch (c) {
    case 'Y':
      DfAppendNumber(b, d.year, 4, '0', flag);
      return true;
    case 'y':
      DfAppendNumber(b, DfMod(d.year, 100), 2, '0', flag);
      return true;
    case 'C':
      DfAppendNumber(b, d.year / 100, 2, '0', flag);
      return true;
    case 'G':
      // The ISO year pairs with V, not with Y: 1 January 2021 is week 53 of 2020.
      DfAppendNumber(b, d.isoYear, 4, '0', flag);
      return true;
    case 'g':
      DfAppendNumber(b, DfMod(d.isoYear, 100), 2, '0', flag);
      return true;
    case 'm':
      DfAppendNumber(b, d.month, 2, '0', flag);
      return true;
    case 'd':
      DfAppendNumber(b, d.day, 2, '0', flag);
      return true;
    case 'e':
      DfAppendNumber(b, d.day, 2, ' ', flag);
      return true;
    case 'j':
      DfAppendNumber(b, d.yday, 3, '0', flag);
      return true;
    case 'U':
      // Weeks start on Sunday, and days before the year's first Sunday are week 0. Saturday 6
      // January 2024 gives (6 + 6 - 6) / 7 = 0, and the Sunday after it (7 + 6 - 0) / 7 = 1.
      DfAppendNumber(b, (d.yday + 6 - d.weekday) / 7, 2, '0', flag);
      return true;
    case 'W':
      // The same count with weeks that start on Monday: Sunday 1 January 2023 is in week 0, and
      // the next day opens week 1.
      DfAppendNumber(b, (d.yday + 6 - mondayWeekday) / 7, 2, '0', flag);
      return true;
    case 'V':
      DfAppendNumber(b, d.isoWeek, 2, '0', flag);
      return true;
    case 'u':
      // Width 0 means one bare digit, whatever the flag; w and q do the same.
      DfAppendNumber(b, isoWeekday, 0, '0', flag);
      return true;
    case 'w':
      DfAppendNumber(b, d.weekday, 0, '0', flag);
      return true;
    case 'q':
      // Months 1 to 3 give 1 and so on; May gives 4 / 3 + 1 = 2.
      DfAppendNumber(b, (d.month - 1) / 3 + 1, 0, '0', flag);
      return true;
    case 'a':
      b.Append(base::Str(kDateShortDays[d.weekday]));
      return true;
    case 'A':
      b.Append(base::Str(kDateLongDays[d.weekday]));
      return true;
    case 'b':
    case 'h':
      b.Append(base::Str(kDateShortMonths[d.month]));
      return true;
    case 'B':
      b.Append(base::Str(kDateLongMonths[d.month]));
      return true;
    case 'D':
    case 'x':
      // The flag is not passed on, so the parts of D, x and F keep their fixed widths.
      DfAppendNumber(b, d.month, 2, '0', 0);
      b.AppendChar('/');
      DfAppendNumber(b, d.day, 2, '0', 0);
      b.AppendChar('/');
      DfAppendNumber(b, DfMod(d.year, 100), 2, '0', 0);
      return true;
    case 'F':
      DfAppendNumber(b, d.year, 4, '0', 0);
      b.AppendChar('-');
      DfAppendNumber(b, d.month, 2, '0', 0);
      b.AppendChar('-');
      DfAppendNumber(b, d.day, 2, '0', 0);
      return true;
    case 'v':
      // Here the flag reaches both the day and the year: 5 March 2024 is " 5-Mar-2024" by default
      // and "05-Mar-2024" with the flag '0'.
      DfAppendNumber(b, d.day, 2, ' ', flag);
      b.AppendChar('-');
      b.Append(base::Str(kDateShortMonths[d.month]));
      b.AppendChar('-');
      DfAppendNumber(b, d.year, 4, '0', flag);
      return true;
    case 'n':
      b.AppendChar('\n');
      return true;
    case 't':
      b.AppendChar('\t');
      return true;
    case 'H':
    case 'I':
    case 'M':
    case 'S':
    case 'p':
    case 'P':
    case 'R':
    case 'T':
    case 'X':
    case 'k':
    case 'l':
      DfAppendTime(b, c, time);  // the flag does not apply to times
      return true;
    // Nothing has been appended at this point, so DfWrite can put the specifier out as plain text.
    default:
      return false;
  }
}

bool DfIsFlag(char c) { return c == '-' || c == '_' || c == '0'; }

void DfWrite(base::StrBuilder& b, base::Str format, const DfDerived& d, base::LocalTime time) {
  for (int i = 0; i < format.len; i++) {
    char c = format.s[i];
    // A percent sign that is the last byte has no specifier and is written as it stands.
    if (c != '%' || i + 1 >= format.len) {
      b.AppendChar(c);
      continue;
    }
    char flag = 0;
    // Only one flag is read. In "%-_d" the '_' is then taken as the specifier, which is
    // unsupported, so the output is "%_d".
    if (DfIsFlag(format.s[i + 1])) {
      flag = format.s[++i];
      if (i + 1 >= format.len) {  // a flag that ends the format is kept as written
        b.AppendChar('%');
        b.AppendChar(flag);
        continue;
      }
    }
    char spec = format.s[++i];
    // A flag before the second percent sign is dropped: "%-%" writes one percent sign.
    if (spec == '%') {
      b.AppendChar('%');
      continue;
    }
    if (DfSpecifier(b, spec, flag, d, time)) continue;
    b.AppendChar('%');  // unsupported: the byte after the percent sign, the flag dropped
    b.AppendChar(spec);
  }
}

}  // namespace

// --- DateTime ---

DateTime DateTime::Single() { return DateTime{}; }

DateTime DateTime::Single(LocalDateTime v) {
  DateTime dt;
  dt.startDate = v.date;
  dt.startTime = v.time;
  return dt;
}

// The ends are stored as given, neither ordered nor checked; an unset end leaves the range
// incomplete.
DateTime DateTime::Range(LocalDateTime a, LocalDateTime b) {
  DateTime dt;
  dt.range = 1;
  dt.startDate = a.date;
  dt.startTime = a.time;
  dt.endDate = b.date;
  dt.endTime = b.time;
  return dt;
}

// Looks at the start alone, so a range whose end is not chosen yet is some but not complete.
bool DateTime::IsSome() const { return DfDateSet(startDate); }

bool DateTime::IsComplete() const { return range ? DfDateSet(startDate) && DfDateSet(endDate) : DfDateSet(startDate); }

// On false, out is left untouched; a null out only asks whether there is a start.
bool DateTime::Start(LocalDateTime* out) const {
  if (!DfDateSet(startDate)) return false;
  if (out) *out = LocalDateTime{startDate, startTime};
  return true;
}

// A single value has no end, even if endDate holds a date.
bool DateTime::End(LocalDateTime* out) const {
  if (!range || !DfDateSet(endDate)) return false;
  if (out) *out = LocalDateTime{endDate, endTime};
  return true;
}

// The times of day are lost here. The end is copied only for a range, so a single value never
// passes on a leftover end date.
vorn::Date DateTime::DateValue() const {
  vorn::Date d;
  d.kind = range ? 1 : 0;
  d.start = startDate;
  if (range) d.end = endDate;
  return d;
}

base::Str DateTime::Format(base::Arena* arena, base::Str format) const {
  if (!IsComplete()) return base::Str();
  // The pieces are written in the temp arena, so that a null arena still gets heap text.
  base::Arena* temp = base::GetTempArena();
  // The order matters: mark, write the pieces, copy the result into the caller's arena, and only
  // then pop.
  u64 mark = base::ArenaUsed(temp);
  base::Str start = DatePickerFormatDate(temp, format, startDate, startTime);
  base::Str out;
  if (!range) {
    out = start.s ? base::StrDup(arena, start) : base::Str();
  } else {
    base::Str end = DatePickerFormatDate(temp, format, endDate, endTime);
    // If either end gets no text, for example because its day is 32, the whole range has none.
    if (start.s && end.s) out = DfJoinRange(arena, start, end);
  }
  if (arena != temp) temp->PopTo(mark);  // a caller's temp result must survive
  return out;
}

// --- Presets ---

DateRangePresetValue DateRangePresetValue::Single(base::LocalDate d) {
  DateRangePresetValue v;
  v.start = d;
  return v;
}

DateRangePresetValue DateRangePresetValue::Range(base::LocalDate a, base::LocalDate b) {
  DateRangePresetValue v;
  v.kind = DatePresetRange;
  v.start = a;
  v.end = b;
  return v;
}

// IntoDate reads only dateTime for this kind; start and end are copies beside it, and changing
// them later does not change the resulting date.
DateRangePresetValue DateRangePresetValue::WithDateTime(DateTime dt) {
  DateRangePresetValue v;
  v.kind = DatePresetDateTime;
  v.start = dt.startDate;
  v.end = dt.endDate;
  v.dateTime = dt;
  return v;
}

vorn::Date DateRangePresetValue::IntoDate() const {
  if (kind == DatePresetRange) return vorn::Date::Range(start, end);
  if (kind == DatePresetDateTime) return dateTime.DateValue();
  // A single preset, and any kind not handled above, becomes a date with only its start set.
  vorn::Date d;
  d.start = start;
  return d;
}

DateRangePreset DateRangePreset::Single(base::Str label, base::LocalDate d, i64 arg) {
  DateRangePreset p;
  p.label = label;
  p.value = DateRangePresetValue::Single(d);
  p.start = d;
  p.listenerArg = arg;
  return p;
}

DateRangePreset DateRangePreset::Range(base::Str label, base::LocalDate a, base::LocalDate b, i64 arg) {
  DateRangePreset p;
  p.label = label;
  p.value = DateRangePresetValue::Range(a, b);
  p.start = a;
  p.end = b;
  p.listenerArg = arg;
  return p;
}

// Takes no listener argument, so listenerArg stays 0.
DateRangePreset DateRangePreset::WithDateTime(base::Str label, DateTime dt) {
  DateRangePreset p;
  p.label = label;
  p.value = DateRangePresetValue::WithDateTime(dt);
  p.start = dt.startDate;
  p.end = dt.endDate;
  return p;
}

// --- Formatting ---

void AppendDateNumeric(base::StrBuilder& b, i32 value, i32 width, char pad, char flag) {
  DfAppendNumber(b, value, width, pad, flag);
}

base::Str DatePickerFormatDate(base::Arena* arena, base::Str format, base::LocalDate date, base::LocalTime time) {
  // A null arena gives no text here; DateTime::Format can still serve one because it passes the
  // temp arena.
  if (!arena || !DfDateSet(date) || !format.s || format.len <= 0) return base::Str();
  if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) return base::Str();
  // Must follow the range check, as the day-of-year and weekday tables are indexed by month - 1.
  DfDerived d = DfDerive(date);
  base::StrBuilder b;
  DfWrite(b, format, d, time);
  if (b.len == 0) return base::Str();
  return base::StrDup(arena, b.AsStr());
}

base::Str DatePickerFormatValue(base::Arena* arena, base::Str format, vorn::Date date) {
  DateTime dt;
  // Any kind but 1 is treated as a single date, and its end is ignored.
  dt.range = date.kind == 1 ? 1 : 0;
  dt.startDate = date.start;
  if (dt.range) dt.endDate = date.end;
  return dt.Format(arena, format);
}

// Nothing is checked, so unlike the formatter it writes unset dates too: 2024, 3, 5 with the dash
// gives "2024-03-05", and three zeros with the slash give "0/00/00".
base::Str FormatDate(base::Arena* arena, DateFormat format, i32 year, i32 month, i32 day) {
  char sep = format == kDateFormatDash ? '-' : '/';
  base::StrBuilder b;
  DfAppendNumber(b, year, 0, '0', 0);
  b.AppendChar(sep);
  DfAppendNumber(b, month, 2, '0', 0);
  b.AppendChar(sep);
  DfAppendNumber(b, day, 2, '0', 0);
  return base::StrDup(arena, b.AsStr());
}

}  // namespace vorn::component
