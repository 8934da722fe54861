// Waiting for a window's directory scanner in tests: a new window's first listing is scanned in
// the background, and the scan tick's timer runs until the scanner's answer has been taken.
#pragma once

#include <unistd.h>

#include "window/app_view.h"
#include "window/directory_scan_tick.h"

// Ticks as the window's timer would until the scan tick is no longer wanted (30 s at most: the
// scanner's thread is waited for, never timed). True when it settled.
inline bool SettleDirectoryScan(AppView* view) {
  for (int i = 0; i < 3000 && DirectoryScanTickWanted(view); i++) {
    DirectoryScanOnTick(view, nullptr, nullptr);
    usleep(10000);
  }
  return !DirectoryScanTickWanted(view);
}
