#pragma once
// Timing of named runs, switched on by the environment variable VORN_MEASUREMENTS (any value):
// each timed run prints one line "NAME in N.NNN ms" to standard output. Without the switch the
// runs still happen and nothing is printed.

#include "vorn/base/func.h"
#include "vorn/base/str.h"

namespace vorn {

struct Measure {
  base::Str name;       // not copied
  double start = 0;     // kit-clock seconds
  bool active = false;  // the switch was on at MeasureBegin; cleared by the first MeasureEnd
};

bool MeasurementEnabled();
Measure MeasureBegin(base::Str name);
// Prints the line of an active token once; nothing for null or inactive tokens.
void MeasureEnd(Measure* m);
// Runs fn; when enabled and the switch is on, prints its time after it returns.
void MeasureRunIf(base::Str name, bool enabled, base::Func0 fn);
void MeasureRun(base::Str name, base::Func0 fn);

}  // namespace vorn
