#pragma once
// What the processes place and its monitors share inside the places folder: the window's record
// and the place's small helpers.

#include "places/processes/processes.h"

// A window's record of the place: the generation it last repainted for, the column layout with
// what it was computed for, and its process monitors.
struct ProcViewState {
  u64 drawnGeneration = 0;
  u64 layoutGeneration = ~0ull;
  int layoutRows = -1;
  float layoutWidth = -1;
  int layoutFont = -1;
  bool layoutMeasured = false;
  ProcColumnLayout layout;
  base::Vec<ProcMonitor> monitors;
};

// The first listed record of the pid and start time; null when it left the list.
const ProcInfo* ProcFind(u32 pid, u64 startTime);
// The first listed record of the pid; null when none.
const ProcInfo* ProcFindPid(u32 pid);
// A byte count as the file list writes sizes, and a count with thousands separators (temp).
base::Str ProcSizeTemp(u64 bytes);
base::Str ProcCountTemp(i64 n);
// A rate rounded to whole bytes as "%s/s" (temp).
base::Str ProcRateTemp(f64 rate);
