// Prompts and drag-outs parked by the test platform until the test answers them. Parked
// prompts are owned by the queue here (oldest first); the one parked drag-out by gTestDragOut.
// Anything still parked when the test application goes away is answered without calling back
// into it, since its entities are being released.

#include <vector>
#include "vorn/platform/headless/test_platform.h"
#include "vorn/platform/headless/test_platform_internal.h"

#include "vorn/runtime/drag_out.h"
#include "vorn/runtime/file_panels.h"
#include "vorn/runtime/prompts.h"

namespace vorn {

namespace {

// Index 0 is the oldest request and the one that tests read and answer. New requests go to the
// end, so a second prompt can be answered only once the first has left the queue.
base::Vec<PromptRequest*> gTestPrompts;
// At most one request is parked: while this is set, TestPlatformDragOut turns further ones down.
DragOutRequest* gTestDragOut = nullptr;
std::vector<std::vector<std::string>> gTestPanelAnswers;  // each null-free path list; empty: Cancel
TestPanelShown gTestPanel;

// The separator goes only between entries, so "png" and "jpg" give "png;jpg" and a count of 0
// gives an empty string.
std::string TestPanelExts(const base::Str* exts, int count) {
  std::string joined;
  for (int i = 0; i < count; i++) {
    if (i > 0) joined += ";";
    joined.append(exts[i].s, (size_t)exts[i].len);
  }
  return joined;
}

// The next queued answer, as copies in the temp arena; false for Cancel.
bool TestPanelTakeAnswer(base::Vec<base::Str>* paths) {
  // With no answer queued the panel counts as cancelled at once, so a panel never waits for the
  // test.
  if (gTestPanelAnswers.empty()) return false;
  // Copied before the erase, which destroys the front element. Each queued answer serves one
  // panel.
  std::vector<std::string> answer = gTestPanelAnswers.front();
  gTestPanelAnswers.erase(gTestPanelAnswers.begin());
  for (const std::string& p : answer) paths->Append(base::StrDupTemp(p.data(), (int)p.size()));
  // A queued empty list is used up as well; that is how a test cancels one panel and still answers
  // the next.
  return !answer.empty();
}

int FindPrompt(PromptRequest* r) {
  for (int i = 0; i < gTestPrompts.len; i++) {
    if (gTestPrompts[i] == r) return i;
  }
  return -1;
}

// Lengths are compared first, and two empty labels match without a text comparison. Of several
// buttons with the same label the first wins.
int ButtonByLabel(const PromptRequest* r, base::Str label) {
  if (!r->buttons) return -1;
  for (int i = 0; i < r->buttonCount; i++) {
    base::Str have(r->buttons[i].label, r->buttons[i].labelLen);
    if (have.len == label.len && (label.len == 0 || base::StrEqRest(have, label))) return i;
  }
  return -1;
}

}  // namespace

// --- File panels ---

const TestPanelShown& TestLastPanel() { return gTestPanel; }

// With null paths the count is ignored and an empty list is queued, which means Cancel. The text
// is copied, so the caller's strings need not outlive the call.
void TestQueuePanelAnswer(const base::Str* paths, int count) {
  std::vector<std::string> answer;
  for (int i = 0; paths && i < count; i++) answer.emplace_back(paths[i].s ? paths[i].s : "", (size_t)paths[i].len);
  gTestPanelAnswers.push_back(answer);
}

// The request is recorded before an answer is taken, so TestLastPanel describes a cancelled panel
// too.
bool TestOpenPanel(Window*, const PathPrompt& p, const base::Str* exts, int extCount, base::Vec<base::Str>* paths) {
  gTestPanel.shows++;
  gTestPanel.save = false;
  gTestPanel.folder.assign(p.startFolder.s ? p.startFolder.s : "",
                           (size_t)(p.startFolder.len > 0 ? p.startFolder.len : 0));
  gTestPanel.name.clear();
  gTestPanel.exts = TestPanelExts(exts, extCount);
  gTestPanel.several = p.allowSeveral;
  return TestPanelTakeAnswer(paths);
}

bool TestSavePanel(Window*, const NewPathPrompt&, base::Str folder, base::Str name, const base::Str* exts, int extCount,
                   base::Str* path) {
  gTestPanel.shows++;
  gTestPanel.save = true;
  gTestPanel.folder.assign(folder.s ? folder.s : "", (size_t)(folder.len > 0 ? folder.len : 0));
  gTestPanel.name.assign(name.s ? name.s : "", (size_t)(name.len > 0 ? name.len : 0));
  gTestPanel.exts = TestPanelExts(exts, extCount);
  gTestPanel.several = false;
  base::Vec<base::Str> chosen;
  // Past this check the answer holds at least one path, so chosen[0] exists. Further paths in the
  // same answer are ignored.
  if (!TestPanelTakeAnswer(&chosen)) return false;
  *path = chosen[0];
  return true;
}

// Clears unused answers and also sets the show count back to its initial value, so one test's
// panels do not leak into the next.
void TestPanelsReset() {
  gTestPanelAnswers.clear();
  gTestPanel = TestPanelShown();
}

// --- Prompts ---

bool TestPlatformPrompt(PromptRequest* r) {
  if (!gTestPlatform.on || !r) return false;
  return gTestPrompts.Append(r);
}

bool TestPromptHeld(const PromptRequest* r) { return FindPrompt(const_cast<PromptRequest*>(r)) >= 0; }

// Only takes the pointer out of the queue; the request is neither answered nor freed. A request
// that is not parked is ignored.
void TestPromptForget(PromptRequest* r) {
  int i = FindPrompt(r);
  if (i >= 0) gTestPrompts.RemoveAt(i);
}

bool TestHasPendingPrompt() { return gTestPrompts.len > 0; }

// The names shift here: the request's title is reported as the message, and its message as the
// detail. Either output may be null.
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
  // An unknown label leaves the prompt parked, so the test can try again with another one.
  if (index < 0) return false;
  // Read before PromptFinish, because r is not touched once it has been handed over.
  App* app = r->app;
  PromptFinish(r, index);
  TestRunUntilParked(app);
  return true;
}

void TestPromptsDrop() {
  while (gTestPrompts.len > 0) {
    PromptRequest* r = gTestPrompts[0];
    // Taken off the queue before the calls below, so that TestPromptHeld no longer finds a request
    // that is about to be freed.
    gTestPrompts.RemoveAt(0);
    // Cleared before PromptAnswer so that the answer cannot reach the application through the
    // request. The -1 passed there is no button's index.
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
  // The slot is emptied before DragOutFinish, so a drag-out begun while this one finishes can be
  // parked.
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
  // Cleared only if the window still points at this request, so a different drag-out stays
  // attached. Otherwise the window would keep a pointer to freed memory.
  if (r->window && r->window->dragOut == r) r->window->dragOut = nullptr;
  r->window = nullptr;
  DragOutFinish(r, kDragOutCancelled);  // without a window: freed, nobody called
}

}  // namespace vorn
