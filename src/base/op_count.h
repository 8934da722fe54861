#pragma once
// Background operations in progress: a process-wide count that every thread raises and lowers
// around its work. The window's indicator reads it; one listener (the desktop's power service)
// hears of every change.

#include "vorn/base/types.h"

// Begins and ends one operation; callable from any thread. Callers pair them.
void AppOpBegin();
void AppOpEnd();
// The number of operations in progress.
i64 AppOpsInProgress();
// The function called after every change of the count (on the changing thread); null for none.
// Set once at start-up by the service that listens.
void AppOpSetListener(void (*onChange)());
