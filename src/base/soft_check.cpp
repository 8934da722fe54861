// Soft-check reporting of the application's base code. Owns the formatting of the check's
// source location; the report hook is an empty stub on this platform, so a failed check
// only lets the caller carry on with its fallback result.
#include "base/soft_check.h"

#include <stdio.h>
#include <string.h>

void _uploadDebugReport(base::Str condition, base::Str location, bool sendNow) {
  (void)condition;
  (void)location;
  (void)sendNow;
}

bool SoftCheckReportIf(bool failed, const char* condition, const char* file, int line) {
  if (!failed) return false;
  char where[512];
  int n = snprintf(where, sizeof where, "%s:%d", file ? file : "?", line);
  if (n < 0) n = 0;
  if (n >= (int)sizeof where) n = (int)sizeof where - 1;
  base::Str cond = {condition, condition ? (int)strlen(condition) : 0};
  _uploadDebugReport(cond, base::Str{where, n}, false);
  return true;
}
