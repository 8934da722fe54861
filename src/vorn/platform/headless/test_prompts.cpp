// Prompts and drag-outs parked by the test platform until the test answers them.

#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/runtime/drag_out.h"

namespace vorn {

namespace {

DragOutRequest* gTestDragOut = nullptr;

}  // namespace

void TestPromptsDrop() {}

void TestDragOutDiscard() {
  DragOutRequest* r = gTestDragOut;
  gTestDragOut = nullptr;
  if (!r) return;
  if (r->window && r->window->dragOut == r) r->window->dragOut = nullptr;
  delete r;
}

}  // namespace vorn
