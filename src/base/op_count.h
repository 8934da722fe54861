#pragma once
// Background operations in progress: a process-wide count that every thread raises and lowers
// around its work. The window's indicator reads it and is woken by a begin; one listener (the
// desktop's power service) hears of every change.

#include "vorn/base/types.h"

// Begins and ends one operation; callable from any thread. Callers pair them.
void AppOpBegin();
void AppOpEnd();
// The number of operations in progress.
i64 AppOpsInProgress();
// The function called after every change of the count (on the changing thread); null for none.
// Set once at start-up by the service that listens.
void AppOpSetListener(void (*onChange)());
// The function a begin calls to wake the windows' indicators (on the beginning thread): called
// only when no earlier wake-up is still pending, so a burst of begins wakes once. Whoever is woken
// calls AppOpWakeDone before looking at the count. Set once at static start-up; null for none.
void AppOpSetWaker(void (*wake)());
// The pending wake-up has run: the next begin wakes again.
void AppOpWakeDone();
