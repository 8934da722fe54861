// Timing lines of named runs on the kit clock (so a pinned test clock gives exact lines). The
// switch is read at every begin, so a test or a user may set it while the program runs.

#include "vorn/headless_components/measure.h"

#include <cstdio>
#include <cstdlib>

#include "vorn/base/kit_clock.h"

namespace vorn {

bool MeasurementEnabled() { return std::getenv("VORN_MEASUREMENTS") != nullptr; }

Measure MeasureBegin(base::Str name) { return Measure{name, TimeNow(), MeasurementEnabled()}; }

void MeasureEnd(Measure* m) {
  if (!m || !m->active) return;
  m->active = false;
  double ms = (TimeNow() - m->start) * 1000.0;
  int len = m->name.s && m->name.len > 0 ? m->name.len : 0;
  std::printf("%.*s in %.3f ms\n", len, len ? m->name.s : "", ms);
  std::fflush(stdout);
}

void MeasureRunIf(base::Str name, bool enabled, base::Func0 fn) {
  if (!fn.IsSet()) return;
  Measure m = MeasureBegin(name);
  m.active = m.active && enabled;
  fn.Call();
  MeasureEnd(&m);
}

void MeasureRun(base::Str name, base::Func0 fn) { MeasureRunIf(name, true, fn); }

}  // namespace vorn
