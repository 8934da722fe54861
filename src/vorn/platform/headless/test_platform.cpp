// The test platform's process state: switching it on and off with a test application, the
// pinned clock and the in-memory clipboard. While it is on the kit clock is pinned at `now`, so
// every reading of TimeNow equals gTestPlatform.now; the two are only ever moved together.
// Releasing a test application leaves the executor running for a host loop that was running
// on this thread before the test application was made.

#include "vorn/platform/headless/test_platform.h"

#include <cstdlib>
#include <cstring>

#include "vorn/base/exec.h"
#include "vorn/base/kit_clock.h"
#include "vorn/platform/headless/test_platform_internal.h"
#include "vorn/runtime/clipboard.h"

namespace vorn {

TestPlatformState gTestPlatform;

namespace {

bool gTestExecWasRunning = false;

void ClipboardFree() {
  std::free(gTestPlatform.clipText);
  std::free(gTestPlatform.clipPaths);
  gTestPlatform.clipText = nullptr;
  gTestPlatform.clipPaths = nullptr;
  gTestPlatform.clipTextLen = 0;
  gTestPlatform.clipPathsLen = 0;
  gTestPlatform.pathsCut = false;
  gTestPlatform.clipImage = false;
  gTestPlatform.clipPrivate = false;
  gTestPlatform.clipChanges++;
}

// A NUL-terminated heap copy, or null for empty text (or when memory ran out).
char* HeapCopy(base::Str s, int* lenOut) {
  *lenOut = 0;
  if (!s.s || s.len <= 0) return nullptr;
  char* p = static_cast<char*>(std::malloc((size_t)s.len + 1));
  if (!p) return nullptr;
  std::memcpy(p, s.s, (size_t)s.len);
  p[s.len] = 0;
  *lenOut = s.len;
  return p;
}

}  // namespace

void TestClockSet(double seconds) {
  gTestPlatform.now = seconds;
  TimeNowPin(seconds);
}

// --- Application and state ---

App* AppNewHeadless() { return AppMake(false); }

void AppFreeHeadless(App* app) { AppRelease(app, false); }

App* TestAppNew() {
  gTestExecWasRunning = ExecOnMainThread();
  App* app = AppNewHeadless();
  if (!app) return nullptr;
  ClipboardFree();
  TestPromptsDrop();
  TestDragOutDiscard();
  TestPanelsReset();
  TestSysNotifyReset();
  gTestPlatform.on = true;
  TestClockSet(kTestClockStart);
  return app;
}

void TestAppFree(App* app) {
  TestPromptsDrop();
  TestDragOutDiscard();
  TestPanelsReset();
  TestSysNotifyReset();
  AppFreeHeadless(app);
  ClipboardFree();
  gTestPlatform.on = false;
  gTestPlatform.now = 0;
  TimeNowUnpin();
  if (gTestExecWasRunning) ExecInit();
  gTestExecWasRunning = false;
}

bool TestPlatformOn() { return gTestPlatform.on; }

bool TestPlatformNow(double* now) {
  if (!gTestPlatform.on) return false;
  if (now) *now = gTestPlatform.now;
  return true;
}

double TestClockNow() { return gTestPlatform.now; }

// --- Clipboard ---

void TestPlatformClipboardWrite(base::Str text) {
  if (!gTestPlatform.on) return;
  ClipboardFree();
  gTestPlatform.clipText = HeapCopy(text, &gTestPlatform.clipTextLen);
}

void TestWriteToClipboard(base::Str text) { TestPlatformClipboardWrite(text); }

void TestPlatformClipboardWritePaths(base::Str paths, bool cut) {
  if (!gTestPlatform.on) return;
  ClipboardFree();
  gTestPlatform.clipPaths = HeapCopy(paths, &gTestPlatform.clipPathsLen);
  gTestPlatform.pathsCut = gTestPlatform.clipPaths ? cut : false;
}

bool TestPlatformClipboardRead(base::Arena* arena, ClipboardItem* item) {
  if (!gTestPlatform.on) return false;
  if (!item) return true;
  *item = ClipboardItem{};
  if (gTestPlatform.clipText) {
    item->text = base::StrDup(arena, base::Str(gTestPlatform.clipText, gTestPlatform.clipTextLen));
  }
  if (gTestPlatform.clipPaths) {
    item->paths = base::StrDup(arena, base::Str(gTestPlatform.clipPaths, gTestPlatform.clipPathsLen));
    item->cut = gTestPlatform.pathsCut;
  }
  return true;
}

void TestPlatformClipboardClear() {
  if (gTestPlatform.on) ClipboardFree();
}

void TestPlatformClipboardOfferImage() {
  if (!gTestPlatform.on) return;
  ClipboardFree();
  gTestPlatform.clipImage = true;
}

void TestPlatformClipboardMarkPrivate() {
  if (gTestPlatform.on) gTestPlatform.clipPrivate = true;
}

bool TestPlatformClipboardOffer(ClipboardOffer* out) {
  if (!gTestPlatform.on) return false;
  *out = ClipboardOffer{};
  out->text = gTestPlatform.clipText != nullptr;
  out->image = gTestPlatform.clipImage;
  out->isPrivate = gTestPlatform.clipPrivate;
  for (int i = 0, start = 0; i <= gTestPlatform.clipPathsLen && gTestPlatform.clipPaths; i++) {
    if (i < gTestPlatform.clipPathsLen && gTestPlatform.clipPaths[i] != '\n') continue;
    if (i > start) out->files++;
    start = i + 1;
  }
  return true;
}

base::Str TestReadFromClipboard(base::Arena* arena) {
  ClipboardItem item;
  if (!TestPlatformClipboardRead(arena, &item)) return base::Str();
  return item.text;
}

}  // namespace vorn
