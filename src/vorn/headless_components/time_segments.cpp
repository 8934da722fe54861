// The segment editor of time fields and the time formatter: bounds and shown values per
// segment, typed digits that wait for a second digit only while one could still follow, stepping
// that wraps inside one segment and never carries into the next, and the period kept apart from
// the 12-hour hour so that AM and PM survive every edit of the hour.

#include "vorn/headless_components/time_segments.h"

#include <cstdio>

#include "vorn/base/fmt.h"

namespace vorn {

namespace {

// The remainder taken positive, for deltas and values of any sign.
int Wrap(long long v, int n) {
  // In C++ the remainder takes the sign of the dividend: -1 % 24 is -1, which becomes 23 here. n
  // must be positive.
  long long r = v % n;
  return int(r < 0 ? r + n : r);
}

// Computed in 64 bits: a caller may hand any 32-bit hour, and hour + 11 overflows near INT_MAX.
int Hour12(int hour) { return int((hour + 11LL) % 12) + 1; }

// An enum can hold any u8 through a cast, so the value itself is checked and not just the names.
bool ValidSegment(TimeSegment s) { return u8(s) <= u8(TimeSegment::Period); }

void AppendInt(base::StrBuilder& b, const char* conversion, int v) {
  char buf[16];
  int n = snprintf(buf, sizeof buf, conversion, v);
  // snprintf returns the length the full text would have had, so the count is cut to the 15
  // characters that fit. An error, which is negative, appends nothing.
  if (n > 0) b.Append(base::Str(buf, n < int(sizeof buf) ? n : int(sizeof buf) - 1));
}

}  // namespace

const char* TimePrecisionFormat(TimePrecision precision, HourCycle cycle) {
  bool seconds = precision == TimePrecision::Seconds;
  if (cycle == HourCycle::H12) return seconds ? "%I:%M:%S %p" : "%I:%M %p";
  return seconds ? "%H:%M:%S" : "%H:%M";
}

base::LocalTime TimePrecisionTruncate(TimePrecision precision, base::LocalTime time) {
  if (precision == TimePrecision::Minutes) time.second = 0;
  return time;
}

base::Str TimeFormat(base::Arena* arena, const char* pattern, base::LocalTime t) {
  if (!arena) return base::Str();
  base::StrBuilder b;
  for (const char* p = pattern ? pattern : ""; *p; p++) {
    // A '%' at the very end is copied here, so the step to the specifier below can never land on
    // the terminator and run past it.
    if (*p != '%' || p[1] == 0) {
      b.AppendChar(*p);
      continue;
    }
    char specifier = *++p;
    switch (specifier) {
      case 'H':
        AppendInt(b, "%02d", t.hour);
        break;
      case 'I':
        // Midnight and noon both print 12, and hour 13 prints 01.
        AppendInt(b, "%02d", Hour12(t.hour));
        break;
      case 'M':
        AppendInt(b, "%02d", t.minute);
        break;
      case 'S':
        AppendInt(b, "%02d", t.second);
        break;
      case 'p':
        b.Append(base::Str(t.hour < 12 ? "AM" : "PM"));
        break;
      case 'P':
        b.Append(base::Str(t.hour < 12 ? "am" : "pm"));
        break;
      case 'R':
        AppendInt(b, "%02d", t.hour);
        AppendInt(b, ":%02d", t.minute);
        break;
      case 'T':
      case 'X':
        AppendInt(b, "%02d", t.hour);
        AppendInt(b, ":%02d", t.minute);
        AppendInt(b, ":%02d", t.second);
        break;
      case 'k':
        // Padded with a space instead of a zero: hour 7 gives " 7".
        AppendInt(b, "%2d", t.hour);
        break;
      case 'l':
        AppendInt(b, "%2d", Hour12(t.hour));
        break;
      case '%':
        b.AppendChar('%');
        break;
      default:
        b.AppendChar('%');
        b.AppendChar(specifier);
        break;
    }
  }
  // One byte is taken from the arena so that an empty result still has a non-null pointer. This
  // tells it apart from the null Str returned without an arena.
  if (b.len == 0) {
    char* empty = static_cast<char*>(arena->Push(1, 1, true));
    return empty ? base::Str(empty, 0) : base::Str();
  }
  return base::StrDup(arena, b.AsStr());
}

bool TimeEqual(base::LocalTime a, base::LocalTime b) {
  return a.hour == b.hour && a.minute == b.minute && a.second == b.second;
}

// MoveSegment and InputDigit take neighbours from this list, so its order is also the order of
// movement. Under Minutes and H12 the minute is followed directly by the period.
int SegmentEditor::Segments(TimeSegment* out) const {
  int n = 0;
  out[n++] = TimeSegment::Hour;
  out[n++] = TimeSegment::Minute;
  if (precision == TimePrecision::Seconds) out[n++] = TimeSegment::Second;
  if (hourCycle == HourCycle::H12) out[n++] = TimeSegment::Period;
  return n;
}

bool SegmentEditor::HasSegment(TimeSegment s) const {
  TimeSegment list[4];
  int n = Segments(list);
  for (int i = 0; i < n; i++)
    if (list[i] == s) return true;
  return false;
}

void SegmentEditor::Bounds(TimeSegment s, int* min, int* max) const {
  int lo = 0, hi = 0;
  switch (s) {
    case TimeSegment::Hour:
      // The 12-hour hour starts at 1, which is why InputDigit does not accept 00 as a finished
      // entry.
      lo = hourCycle == HourCycle::H12 ? 1 : 0;
      hi = hourCycle == HourCycle::H12 ? 12 : 23;
      break;
    case TimeSegment::Minute:
    case TimeSegment::Second:
      hi = 59;
      break;
    case TimeSegment::Period:
      hi = 1;
      break;
    default:
      return;
  }
  if (min) *min = lo;
  if (max) *max = hi;
}

int SegmentEditor::Value(TimeSegment s) const {
  switch (s) {
    case TimeSegment::Hour:
      return hourCycle == HourCycle::H12 ? Hour12(time.hour) : time.hour;
    case TimeSegment::Minute:
      return time.minute;
    case TimeSegment::Second:
      return time.second;
    case TimeSegment::Period:
      // Integer division splits the day: hours 0..11 give 0 and 12..23 give 1.
      return time.hour / 12;
  }
  return 0;
}

base::Str SegmentEditor::Label(base::Arena* arena, TimeSegment s) const {
  // AM and PM are literals and take nothing from the arena or the heap, so a caller must not free
  // them.
  if (s == TimeSegment::Period) return base::Str(time.hour < 12 ? "AM" : "PM");
  char buf[16];
  int n = snprintf(buf, sizeof buf, "%02d", Value(s));
  return base::StrDup(arena, base::Str(buf, n > 0 && n < int(sizeof buf) ? n : 0));
}

base::LocalTime SegmentEditor::WithValue(TimeSegment s, int value) const {
  base::LocalTime t = time;
  switch (s) {
    case TimeSegment::Hour:
      // At 15:00 under H12, a 4 gives 15 - 3 + 4 = 16, and a 12 gives 15 - 3 + 0 = 12, which is
      // noon.
      if (hourCycle == HourCycle::H12) {
        // The half of the day stays; 12 (like 0) is its first hour, midnight or noon.
        t.hour = time.hour - time.hour % 12 + Wrap(value, 12);
      } else if (value >= 0 && value <= 23) {
        t.hour = value;
      }
      break;
    case TimeSegment::Minute:
      if (value >= 0 && value <= 59) t.minute = value;
      break;
    case TimeSegment::Second:
      if (value >= 0 && value <= 59) t.second = value;
      break;
    case TimeSegment::Period:
      // The hour within its half is kept: 15:20 with 0 becomes 03:20, and with 1 it stays 15:20.
      if (value == 0 || value == 1) t.hour = time.hour % 12 + 12 * value;
      break;
  }
  return t;
}

void SegmentEditor::ResetSegment() {
  // The active segment must be present in the current layout. If Second disappears under Minutes,
  // or Period under H24, the hour takes over.
  if (!HasSegment(segment)) segment = TimeSegment::Hour;
  pendingDigit = -1;
}

void SegmentEditor::SetPrecision(TimePrecision p) {
  // Stored before ResetSegment, which uses it to decide whether the active segment still exists.
  precision = p;
  if (p == TimePrecision::Minutes) time.second = 0;
  ResetSegment();
}

void SegmentEditor::SetHourCycle(HourCycle c) {
  hourCycle = c;
  ResetSegment();
}

bool SegmentEditor::SetTime(base::LocalTime t) {
  t = TimePrecisionTruncate(precision, t);
  // An equal time leaves a half-typed entry alone. A different one drops it but keeps the active
  // segment.
  if (TimeEqual(t, time)) return false;
  time = t;
  pendingDigit = -1;
  return true;
}

bool SegmentEditor::SelectSegment(TimeSegment s) {
  if (!ValidSegment(s) || !HasSegment(s)) return false;
  segment = s;
  pendingDigit = -1;
  return true;
}

bool SegmentEditor::MoveSegment(int delta) {
  TimeSegment list[4];
  int n = Segments(list);
  int at = 0;
  for (int i = 0; i < n; i++)
    if (list[i] == segment) at = i;
  // Added in 64 bits, so a delta near INT_MAX cannot overflow before the range test.
  long long to = (long long)at + delta;
  // Moves are refused, not clamped, and a refused move keeps the pending digit. The time field
  // uses the false result to let the key leave the field.
  if (to < 0 || to >= n) return false;
  segment = list[to];
  // A first digit typed into the segment left behind must not become the tens of this one.
  if (delta != 0) pendingDigit = -1;
  return true;
}

bool SegmentEditor::Step(int delta) {
  pendingDigit = -1;
  base::LocalTime t = time;
  switch (segment) {
    case TimeSegment::Hour:
      if (hourCycle == HourCycle::H12) {
        // Steps in the shown range 1..12 and puts the half of the day back afterwards. From 23:00
        // one step up gives shown 12, then 12 * 1 + 0 = 12:00: still PM, now noon.
        int shown = Wrap((long long)Hour12(time.hour) + delta - 1, 12) + 1;
        t.hour = 12 * (time.hour / 12) + shown % 12;
      } else {
        t.hour = Wrap((long long)time.hour + delta, 24);
      }
      break;
    case TimeSegment::Minute:
      t.minute = Wrap((long long)time.minute + delta, 60);
      break;
    case TimeSegment::Second:
      t.second = Wrap((long long)time.second + delta, 60);
      break;
    case TimeSegment::Period:
      // Two flips cancel out, so only an odd delta counts, and its sign does not matter.
      if (delta % 2 != 0) t.hour = (time.hour + 12) % 24;
      break;
  }
  bool changed = !TimeEqual(t, time);
  time = t;
  return changed;
}

bool SegmentEditor::ReplaceSegment(int value) {
  base::LocalTime t = WithValue(segment, value);
  bool changed = !TimeEqual(t, time);
  time = t;
  return changed;
}

bool SegmentEditor::InputDigit(int digit) {
  if (segment == TimeSegment::Period || digit < 0 || digit > 9) return false;
  int min = 0, max = 0;
  Bounds(segment, &min, &max);
  int pending = pendingDigit;
  // Cleared up front so that every path ends the entry, except the branch below that waits for a
  // second digit.
  pendingDigit = -1;
  int value = digit;
  bool complete = true;
  // Minute: 4 shows 04 and waits, as 40 fits, then 5 makes 45 and advances. A first 7 cannot start
  // a pair, so it completes as 07. Hour under H24: 2 waits, then 5 would make 25, so the pair is
  // dropped and the hour becomes 05.
  int candidate = 10 * pending + digit;
  if (pending >= 0 && candidate >= min && candidate <= max) {
    value = candidate;
  } else if (10 * digit <= max) {
    pendingDigit = digit;  // a second digit could still follow
    complete = false;
  }
  // An unfinished digit is written as well, so the field shows it at once. This must come before
  // the advance, since ReplaceSegment writes to the active segment.
  bool changed = ReplaceSegment(value);
  if (complete) {
    TimeSegment list[4];
    int n = Segments(list);
    // The bound leaves out the last segment, which has no successor and stays active after a
    // complete entry.
    for (int i = 0; i + 1 < n; i++)
      if (list[i] == segment) {
        segment = list[i + 1];
        break;
      }
  }
  return changed;
}

bool SegmentEditor::InputPeriod(bool pm) {
  if (segment != TimeSegment::Period) return false;
  return ReplaceSegment(pm ? 1 : 0);
}

bool SegmentEditor::ClearSegment() {
  pendingDigit = -1;
  base::LocalTime t = time;
  switch (segment) {
    case TimeSegment::Hour:
      // Clearing under H12 goes to the first hour of the same half: 15:00 becomes 12:00, shown as
      // 12 PM.
      t.hour = hourCycle == HourCycle::H12 ? 12 * (time.hour / 12) : 0;
      break;
    case TimeSegment::Minute:
      t.minute = 0;
      break;
    case TimeSegment::Second:
      t.second = 0;
      break;
    case TimeSegment::Period:
      // Cleared means AM: 15:20 becomes 03:20.
      t.hour = time.hour % 12;
      break;
  }
  bool changed = !TimeEqual(t, time);
  time = t;
  return changed;
}

}  // namespace vorn
