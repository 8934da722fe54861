// The seam between the main-thread queue's wake hook and the platform backend. The headless
// platform registers no body, so a wake does nothing there; the desktop backend registers the
// body that wakes its event loop. The body pointer is atomic because posts call the hook from
// any thread.
#include "vorn/platform/wake.h"

#include <atomic>

namespace vorn {
namespace {

std::atomic<PlatWakeBody> gWakeBody{nullptr};

void WakeHookEntry(App* app) { PlatWake(app); }

}  // namespace

PlatWakeBody PlatSetWakeBody(PlatWakeBody body) { return gWakeBody.exchange(body); }

void PlatWake(App* app) {
  PlatWakeBody body = gWakeBody.load(std::memory_order_acquire);
  if (body) body(app);
}

base::Func0 PlatWakeHook(App* app) { return base::MakeFunc0(WakeHookEntry, app); }

}  // namespace vorn
