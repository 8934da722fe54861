// Generations of paint resources (text layouts, decoded images): every resource gets a number no
// other has had, so a cache keyed by it never confuses a freed resource with a new one at the
// same address. One process-wide counter serves every kind of resource.
#pragma once

#include <atomic>

#include "vorn/base/types.h"

namespace vorn {

// The process-wide counter; decoding workers take generations too, so it is atomic.
extern std::atomic<u64> gNextPaintResourceGeneration;
// Takes the next generation from a counter: 1 first, then 2, 3 and so on; never 0.
u64 PaintResourceGenerationNewFrom(std::atomic<u64>* counter);
u64 PaintResourceGenerationNew();

}  // namespace vorn
