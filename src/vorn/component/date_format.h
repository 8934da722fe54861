#pragma once
// The date picker's values and their text: a date with a time of day (single or range), the
// presets offered beside the calendar, and the date formatter, a strftime-like writer with its
// own specifiers and fixed English names. The formatter reads the caller's format itself, byte by
// byte; no format text ever reaches printf or strftime, so any format is safe to pass.
//   DateTime::Format ── DatePickerFormatDate (start) [ + " - " + DatePickerFormatDate (end) ]
//   DatePickerFormatDate ── derived values (weekday, day of year, ISO week) ── specifiers
//
// A date counts as set when year, month and day are all non-zero. The formatter writes no text
// for a date with a zero part, a month outside 1..12 or a day outside 1..31, and counts in 64
// bits, so a year near the ends of the 32-bit range neither overflows nor indexes past a table.

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/headless_components/calendar_date.h"

namespace vorn::component {

struct LocalDateTime {
  base::LocalDate date;
  base::LocalTime time;
};

struct DateTime {
  u8 range = 0;
  base::LocalDate startDate;
  base::LocalTime startTime;
  base::LocalDate endDate;
  base::LocalTime endTime;

  static DateTime Single();
  static DateTime Single(LocalDateTime v);
  static DateTime Range(LocalDateTime a, LocalDateTime b);

  bool IsSome() const;
  bool IsComplete() const;
  bool Start(LocalDateTime* out) const;
  bool End(LocalDateTime* out) const;
  vorn::Date DateValue() const;
  // No text for an incomplete value; a range joins its two ends with " - ".
  base::Str Format(base::Arena* arena, base::Str format) const;
};

enum DateRangePresetKind : u8 { DatePresetSingle = 0, DatePresetRange = 1, DatePresetDateTime = 2 };

struct DateRangePresetValue {
  u8 kind = DatePresetSingle;
  base::LocalDate start;
  base::LocalDate end;
  DateTime dateTime;

  static DateRangePresetValue Single(base::LocalDate d);
  static DateRangePresetValue Range(base::LocalDate a, base::LocalDate b);
  static DateRangePresetValue WithDateTime(DateTime dt);
  vorn::Date IntoDate() const;
};

struct DateRangePreset {
  base::Str label;  // not copied: it must outlive the frame that shows it
  DateRangePresetValue value;
  base::LocalDate start;  // copies taken when the preset is made
  base::LocalDate end;
  i64 listenerArg = 0;

  static DateRangePreset Single(base::Str label, base::LocalDate d, i64 arg);
  static DateRangePreset Range(base::Str label, base::LocalDate a, base::LocalDate b, i64 arg);
  static DateRangePreset WithDateTime(base::Str label, DateTime dt);
};

// The separator of the picker's numeric date text: 1 "-", any other value "/".
using DateFormat = u8;
constexpr DateFormat kDateFormatSlash = 0;
constexpr DateFormat kDateFormatDash = 1;

// The formatter's fixed English names: months 1..12 (slot 0 empty), weekdays from Sunday 0.
extern const char* const kDateShortMonths[13];
extern const char* const kDateLongMonths[13];
extern const char* const kDateShortDays[7];
extern const char* const kDateLongDays[7];

// The date and time written by `format`; no text without an arena, for an unusable date or for an
// empty format. The result lives in the arena.
base::Str DatePickerFormatDate(base::Arena* arena, base::Str format, base::LocalDate date, base::LocalTime time);
// The dates of a calendar selection with every time 00:00:00; no text unless complete.
base::Str DatePickerFormatValue(base::Arena* arena, base::Str format, vorn::Date date);
// "year<sep>MM<sep>DD" with the year unpadded (arena; heap when null).
base::Str FormatDate(base::Arena* arena, DateFormat format, i32 year, i32 month, i32 day);
// Appends one number: the flag '-' writes it bare, '_' pads with spaces, '0' with zeros, anything
// else pads with `pad`; widths 0 and 1 write it bare.
void AppendDateNumeric(base::StrBuilder& b, i32 value, i32 width, char pad, char flag);

}  // namespace vorn::component
