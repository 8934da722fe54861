#pragma once
// Dates and times in layouts written as a reference moment would look. A name ending in Temp
// returns a NUL-terminated string in the calling thread's temp arena.

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct tm;

// Layouts are written as the reference moment Monday, January 2, 2006, 15:04:05 would look:
// "2006-01-02 15:04" prints year, month, day, hour and minute. At each layout position the first
// token the layout continues with is replaced (longer tokens first: "January" before "Jan",
// "2006" before "2", "_2" before "2"); any other byte is copied. Names are English. The null Str
// for a null time or when temp memory runs out; an empty layout gives an empty, non-null string.
base::Str FormatGoTimeTemp(base::Str layout, const tm* time);
base::Str FormatGoTimeNowTemp(base::Str layout);  // the wall clock in local time
// A file time (100 ns ticks since 1601-01-01) in local time; anything less than a second after
// the Unix epoch shows the epoch.
base::Str FormatGoFileTimeTemp(base::Str layout, u64 fileTime);
