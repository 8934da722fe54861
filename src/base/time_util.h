// Clock readings of the application's base layer, in milliseconds.
#pragma once

#include <stdint.h>

// Milliseconds of the monotonic clock (never goes back when the wall clock is changed); 0
// when the clock cannot be read.
uint64_t GetTickCount64();
// Milliseconds since 1 January 1970 UTC from the real-time clock; 0 when it cannot be read.
int64_t UnixTimeMsNow();
