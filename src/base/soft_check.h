// Soft checks of the application's base code: a failed check is reported with the text of
// the condition and its source location, and the caller carries on. The report itself is a
// hook for a crash reporter; on this platform it has nothing to send to and returns at once.
#pragma once

#include "vorn/base/str.h"

// The soft-check report: the failed condition, "file:line" of the check, and whether the
// report should be sent at once. Returns at once here.
void _uploadDebugReport(base::Str condition, base::Str location, bool sendNow);

// Reports cond when it holds and gives it back, so a check reads as a guard:
//   if (ReportIf(buf.len <= 0)) return 0;
#define ReportIf(cond) (SoftCheckReportIf((cond), #cond, __FILE__, __LINE__))

bool SoftCheckReportIf(bool failed, const char* condition, const char* file, int line);
