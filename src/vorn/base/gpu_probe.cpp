// The probe of this process's share of the GPU. Linux offers no per-process GPU time that the kit
// could read for every driver, so the probe finds no accelerator: it is unavailable and every
// usage reading is -1. Its state is kept as on platforms that have one: opened once, reset by
// GpuProbeFree so that the next reading probes again.
#include "vorn/base/platform.h"
#include "vorn/base/sys_monitor.h"

namespace vorn {
namespace {

base::Mutex& gProbeLock = *new base::Mutex();
bool gProbeTried = false;
bool gProbeAvailable = false;

struct ProbeLockScope {
  ProbeLockScope() { gProbeLock.Lock(); }
  ~ProbeLockScope() { gProbeLock.Unlock(); }
};

}  // namespace

bool GpuProbeOpenLocked() {
  if (!gProbeTried) {
    gProbeTried = true;
    gProbeAvailable = false;  // no accelerator service to read
  }
  return gProbeAvailable;
}

// Without an accelerator there is no GPU time to sample: no reading.
float GpuUsagePercentLocked() {
  GpuProbeOpenLocked();
  return -1.0f;
}

void GpuProbeFreeLocked() {
  gProbeTried = false;
  gProbeAvailable = false;
}

bool GpuAvailable() {
  ProbeLockScope lock;
  return GpuProbeOpenLocked();
}

float GpuUsagePercent() {
  ProbeLockScope lock;
  return GpuUsagePercentLocked();
}

void GpuProbeFree() {
  ProbeLockScope lock;
  GpuProbeFreeLocked();
}

}  // namespace vorn
