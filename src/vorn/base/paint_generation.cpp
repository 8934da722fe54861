// The process-wide generation counter of paint resources (see paint_generation.h).
#include "vorn/base/paint_generation.h"

namespace vorn {

std::atomic<u64> gNextPaintResourceGeneration{0};

u64 PaintResourceGenerationNewFrom(std::atomic<u64>* counter) {
  u64 g = counter->load(std::memory_order_relaxed);
  while (!counter->compare_exchange_weak(g, g == 0 ? 2 : g + 1, std::memory_order_relaxed)) {}
  return g < 2 ? 1 : g;
}

u64 PaintResourceGenerationNew() { return PaintResourceGenerationNewFrom(&gNextPaintResourceGeneration); }

}  // namespace vorn
