// Prompts and drag-outs parked by the test platform until the test answers them. Parked
// prompts are owned by the queue here (oldest first); the one parked drag-out by gTestDragOut.
// Anything still parked when the test application goes away is answered without calling back
// into it, since its entities are being released.

#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/prompts.h"

namespace vorn {

namespace {

base::Vec<PromptRequest*> gTestPrompts;
DragOutRequest* gTestDragOut = nullptr;

int FindPrompt(PromptRequest* r) {
  for (int i = 0; i < gTestPrompts.len; i++) {
    if (gTestPrompts[i] == r) return i;
  }
  return -1;
}

int ButtonByLabel(const PromptRequest* r, base::Str label) {
  if (!r->buttons) return -1;
  for (int i = 0; i < r->buttonCount; i++) {
    base::Str have(r->buttons[i].label, r->buttons[i].labelLen);
    if (have.len == label.len && (label.len == 0 || base::StrEqRest(have, label))) return i;
  }
  return -1;
}

}  // namespace

// --- Prompts ---

bool TestPlatformPrompt(PromptRequest* r) {
  if (!gTestPlatform.on || !r) return false;
  return gTestPrompts.Append(r);
}

bool TestPromptHeld(const PromptRequest* r) { return FindPrompt(const_cast<PromptRequest*>(r)) >= 0; }

void TestPromptForget(PromptRequest* r) {
  int i = FindPrompt(r);
  if (i >= 0) gTestPrompts.RemoveAt(i);
}

bool TestHasPendingPrompt() { return gTestPrompts.len > 0; }

bool TestPendingPrompt(base::Str* message, base::Str* detail) {
  if (gTestPrompts.len == 0) return false;
  const PromptRequest* r = gTestPrompts[0];
  if (message) *message = base::Str(r->title, r->titleLen);
  if (detail) *detail = base::Str(r->message, r->messageLen);
  return true;
}

bool TestSimulatePromptAnswer(base::Str label) {
  if (gTestPrompts.len == 0) return false;
  PromptRequest* r = gTestPrompts[0];
  int index = ButtonByLabel(r, label);
  if (index < 0) return false;
  App* app = r->app;
  PromptFinish(r, index);
  TestRunUntilParked(app);
  return true;
}

void TestPromptsDrop() {
  while (gTestPrompts.len > 0) {
    PromptRequest* r = gTestPrompts[0];
    gTestPrompts.RemoveAt(0);
    r->app = nullptr;
    PromptUnqueue(r);
    PromptAnswer(r, -1);
    PromptRequestFree(r);
  }
  gTestPrompts.Free();
}

// --- Drag out ---

bool TestPlatformDragOut(DragOutRequest* r) {
  if (!gTestPlatform.on || !r || gTestDragOut) return false;
  gTestDragOut = r;
  return true;
}

bool TestPendingDragOut(DragOutData* data) {
  if (!gTestDragOut) return false;
  if (data) *data = gTestDragOut->data;
  return true;
}

bool TestFinishDragOut(u8 result) {
  DragOutRequest* r = gTestDragOut;
  if (!r) return false;
  gTestDragOut = nullptr;
  App* app = r->app;
  DragOutFinish(r, result);
  TestRunUntilParked(app);
  return true;
}

void TestDragOutDiscard() {
  DragOutRequest* r = gTestDragOut;
  gTestDragOut = nullptr;
  if (!r) return;
  if (r->window && r->window->dragOut == r) r->window->dragOut = nullptr;
  r->window = nullptr;
  DragOutFinish(r, kDragOutCancelled);  // without a window: freed, nobody called
}

}  // namespace vorn
