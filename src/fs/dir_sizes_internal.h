// The size-job table as the job calls and the "DirSizes" worker share it; every name here is
// used with gSizeMutex held.
#pragma once

#include "fs/dir_sizes.h"

extern base::Vec<SizeJob*>& gSizeJobs;  // oldest first
extern ConditionVariable& gSizeWake;
extern bool gSizeThreadStarted;

int SizeJobIndexOf(SizeJob* job);
void SizeJobDeleteAt(int index);
// Deletes every job below job's root (not job itself) that is not running.
void SizeJobDeleteBelow(SizeJob* job);
