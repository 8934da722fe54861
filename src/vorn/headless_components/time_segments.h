#pragma once
// A time of day edited as separate segments (hour, minute, optionally second, and AM/PM in the
// 12-hour cycle): the value types, a small strftime-like formatter with the four field patterns,
// and the segment editor, the pure editing logic behind a time field (typed digits with automatic
// advance, stepping with wrap-around, clearing). No entity, window or event here: the time field
// (time_field.h) embeds an editor and adds focus, keys and notification.
// Times are always stored in the 24-hour form, whatever the hour cycle shows.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn {

enum class TimePrecision : u8 { Minutes = 0, Seconds = 1 };
enum class HourCycle : u8 { H24 = 0, H12 = 1 };
enum class TimeSegment : u8 { Hour = 0, Minute = 1, Second = 2, Period = 3 };

// "%H:%M", "%H:%M:%S", "%I:%M %p" or "%I:%M:%S %p".
const char* TimePrecisionFormat(TimePrecision precision, HourCycle cycle);
// The time with its second set to 0 under Minutes.
base::LocalTime TimePrecisionTruncate(TimePrecision precision, base::LocalTime time);
// The formatted text in the arena; the null Str with a null arena. Specifiers: %H %I %M %S %p %P
// %R %T %X %k %l %%; any other "%x" and a "%" that ends the pattern are copied as they are.
base::Str TimeFormat(base::Arena* arena, const char* pattern, base::LocalTime time);

struct SegmentEditor {
  base::LocalTime time;
  TimePrecision precision = TimePrecision::Minutes;
  HourCycle hourCycle = HourCycle::H24;
  TimeSegment segment = TimeSegment::Hour;  // receives typing and stepping; always present
  int pendingDigit = -1;                    // the first digit of an unfinished two-digit entry

  // The present segments in display order into out[4]; their count (2 to 4).
  int Segments(TimeSegment* out) const;
  bool HasSegment(TimeSegment s) const;
  // Leaves the outputs alone for a segment out of range.
  void Bounds(TimeSegment s, int* min, int* max) const;
  // What the segment shows: the 12-hour hour 1..12, the period 0 (AM) or 1 (PM).
  int Value(TimeSegment s) const;
  // "AM"/"PM", or the shown value as "%02d" in the arena (heap when null).
  base::Str Label(base::Arena* arena, TimeSegment s) const;
  // The time that setting the segment to the value would give; values out of range change nothing.
  base::LocalTime WithValue(TimeSegment s, int value) const;

  void SetPrecision(TimePrecision p);
  void SetHourCycle(HourCycle c);
  void ResetSegment();
  bool SetTime(base::LocalTime t);
  bool SelectSegment(TimeSegment s);
  bool MoveSegment(int delta);
  bool Step(int delta);
  bool ReplaceSegment(int value);
  bool InputDigit(int digit);
  bool InputPeriod(bool pm);
  bool ClearSegment();
};

bool TimeEqual(base::LocalTime a, base::LocalTime b);

}  // namespace vorn
