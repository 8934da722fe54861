// The headless platform backend. Native windows are heap records; the event queue is a list of
// callbacks guarded by one mutex, with a condition variable that ends a timed wait when an event
// or a wake arrives. Only the main thread touches windows; any thread may post and wake.
// The key window and the modal monitor are process-wide, as a window server's would be.

#include "vorn/platform/headless/headless.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/button_layout.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/menus.h"

namespace vorn {

namespace {

// Native window calls reach their record through Native, which yields null once a window is
// closed, so late calls do nothing or return a neutral value. Events enter through
// HeadlessPostEvent and leave one at a time through PollEvent, which WaitEvent also calls when a
// wait ends. Key changes pass through SetKey, which tells the runtime, except where a window is
// destroyed or the backend is reset. Menu calls answer from scripted state, while prompts, panels,
// drag-out, notifications and the clipboard go to the test platform. The kHeadless table hands
// these functions to the runtime, and the Headless functions at the end let a test set up and
// inspect the same globals.
struct EventQueue {
  std::mutex lock;
  std::condition_variable cond;
  base::Vec<base::Func0> events;
  bool woken = false;
  int wakes = 0;
};

EventQueue gQueue;
Window* gKeyWindow = nullptr;
// The held pair is set and cleared together; HeadlessMouseDown compares a press with the parent
// and brings the child forward.
Window* gMonitorChild = nullptr;
Window* gMonitorParent = nullptr;
int gScreenW = 1440, gScreenH = 900;
double gRefreshHz = 60;
std::atomic<int> gWaits{0};  // read by tests from other threads
// Written on the main thread without a lock, unlike gWaits, so read it from that thread only.
double gLastWait = 0;
HeadlessMenu gMenu;
HeadlessContextMenu gContextMenu;
int gCursorMakes = 0, gCursorReleases = 0;
int gTreeChanges = 0;
u32 gFocusedNode = 0;
void (*gWaitHook)(double) = nullptr;
double gWaitStretch = 0;  // not 0: the length of every default timed wait
const char* gButtonLayout = kDefaultWindowButtonLayout;

// Null for a null window, one without a platform record, or one already closed. The functions
// below rely on this check instead of testing the window themselves.
HeadlessNative* Native(Window* w) { return w && w->plat ? static_cast<HeadlessNative*>(w->plat->native) : nullptr; }

// Setting the window that is already key returns early, so no repeated activation is reported. The
// global changes before the callbacks run, so code called from WindowSetActive already sees the
// new key window. The old window is deactivated before the new one is activated; null leaves no
// window key.
void SetKey(Window* w) {
  if (gKeyWindow == w) return;
  Window* old = gKeyWindow;
  gKeyWindow = w;
  if (old) WindowSetActive(old, false);
  if (w) WindowSetActive(w, true);
}

// --- Application and pump ---

void Wake(App* app) {
  // The flag is set under the lock that WaitEvent holds while testing it, so a wake cannot slip in
  // between the test and the sleep. It also persists: a wake sent before the wait begins makes
  // that wait end at once.
  std::lock_guard<std::mutex> lock(gQueue.lock);
  gQueue.woken = true;
  gQueue.wakes++;
  gQueue.cond.notify_all();
}

bool Init(App* app) { return true; }
void Release(App* app) {}

// Takes the oldest event, so events run in the order they were posted. Returns false without
// blocking when the queue is empty.
bool PollEvent(App* app) {
  base::Func0 fn;
  {
    // The lock covers only the removal. The callback runs after it is released, because an event
    // that posts another or wakes the loop takes the same non-recursive mutex and would deadlock.
    std::lock_guard<std::mutex> lock(gQueue.lock);
    if (gQueue.events.len == 0) return false;
    fn = gQueue.events[0];
    gQueue.events.RemoveAt(0);
  }
  fn.Call();
  return true;
}

// Runs at most one event per call. Further events stay queued and make the next default wait
// return immediately. The count and the requested length are recorded first, so polls with zero or
// negative seconds are counted too.
void WaitEvent(App* app, double seconds) {
  gWaits++;
  gLastWait = seconds;
  if (seconds <= 0) {
    PollEvent(app);
    return;
  }
  // A hook replaces the sleep entirely and runs without the queue lock, so it may post events
  // itself. This path leaves the woken flag as it is, so a wake sent meanwhile still ends the next
  // default wait.
  if (gWaitHook) {
    gWaitHook(seconds);
  } else {
    std::unique_lock<std::mutex> lock(gQueue.lock);
    // The stretch changes only the limit, not the recorded length: with a stretch of 5 and a
    // request of 0.016, the wait may last 5 seconds while HeadlessLastWait reports 0.016.
    auto limit = std::chrono::duration<double>(gWaitStretch > 0 ? gWaitStretch : seconds);
    // The predicate guards against spurious wakeups and also returns at once if a wake or event
    // came before the wait.
    gQueue.cond.wait_for(lock, limit, [] { return gQueue.woken || gQueue.events.len > 0; });
    // One wait uses up all the wakes so far, however many there were; the wakes counter still
    // holds their number.
    gQueue.woken = false;
  }
  PollEvent(app);
}

void ActivateApp(App* app) {
  if (app && app->plat) app->plat->active = true;
}

void VisibleScreen(int* width, int* height) {
  *width = gScreenW;
  *height = gScreenH;
}

// --- Windows ---

bool WindowCreate(Window* w, const PlatWindowStyle& style, int width, int height) {
  // The window starts invisible, not key and placed at the screen origin. If the allocation fails,
  // the platform record is left untouched and the caller gets false.
  HeadlessNative* n = new (std::nothrow) HeadlessNative();
  if (!n) return false;
  n->style = style;
  n->frame = ScreenBounds{0, 0, width, height};
  w->plat->native = n;
  w->plat->view = n;  // the content view is part of the same record
  return true;
}

// Frees the two heap strings before the record, which owns them. The parent and custom cursor
// pointers are borrowed and stay alone.
void FreeNative(HeadlessNative* n) {
  base::StrFree(n->title);
  base::StrFree(n->textContentType);
  delete n;
}

// Closing a second time does nothing, since the record is already gone. The window object itself
// survives; only its native side is freed here.
void WindowClose(Window* w) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  // Key status is given up while the native record still exists, so the deactivation callback can
  // still query the window.
  if (gKeyWindow == w) SetKey(nullptr);
  // Either half of the pair going away ends the hold; otherwise the parent would stay blocked by a
  // closed child, or the globals would point to a closed window.
  if (gMonitorChild == w || gMonitorParent == w) gMonitorChild = gMonitorParent = nullptr;
  // Children keep a plain pointer to their parent, so it is cleared in each one before the record
  // is freed.
  for (Window* other : w->app->windows) {
    HeadlessNative* on = Native(other);
    if (on && on->parent == w) on->parent = nullptr;
  }
  FreeNative(n);
  w->plat->native = nullptr;
  w->plat->view = nullptr;
  // The runtime hears of the close last, when the native pointers are null and calls made from its
  // handlers find no window.
  WindowClosed(w);
}

// The record goes away with the application: free the native window and forget it everywhere.
void WindowDestroy(Window* w) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  // The key window is cleared directly rather than through SetKey, so no activation callback runs
  // on a window that is being torn down. WindowClosed is not called either.
  if (gKeyWindow == w) gKeyWindow = nullptr;
  if (gMonitorChild == w || gMonitorParent == w) gMonitorChild = gMonitorParent = nullptr;
  FreeNative(n);
  w->plat->native = nullptr;
  w->plat->view = nullptr;
}

void WindowDisplay(Window* w) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  n->displays++;
  // No pixels to draw into: the frame is a headless one, at the native content size.
  WindowDrawFrameHeadless(w, (float)n->frame.w, (float)n->frame.h);
}

void WindowSetTitle(Window* w, base::Str title) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  // The old copy is freed before the new one is made, so the passed text must not point into the
  // stored title.
  base::StrFree(n->title);
  n->title = base::StrDup(title);
}

// Replaces the record's frame only; no bounds event is sent from here.
void WindowSetFrame(Window* w, const ScreenBounds& frame) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  n->frame = frame;  // the next frame draws at the new size and notices the change
}

void WindowCenter(Window* w) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  base::PointF at = ScreenBoundsCentered(n->frame, ScreenBounds{0, 0, gScreenW, gScreenH});
  // Only the position changes, and fractions are cut off toward zero. The centre is that of the
  // screen size set at the time of the call.
  n->frame.x = (int)at.x;
  n->frame.y = (int)at.y;
}

void WindowSetMinSize(Window* w, float width, float height) {
  if (HeadlessNative* n = Native(w)) {
    n->minW = width;
    n->minH = height;
  }
}

void WindowSetMaxSize(Window* w, float width, float height) {
  if (HeadlessNative* n = Native(w)) {
    // Zero and negative limits are both stored as 0, whereas WindowSetMinSize keeps its values as
    // given.
    n->maxW = width > 0 ? width : 0;
    n->maxH = height > 0 ? height : 0;
  }
}

void WindowOrderFront(Window* w, bool makeKey) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  // Visibility is set before the key change, so activation callbacks find the window shown. A
  // minimized window stays minimized, and WindowIsVisibleNative still reports false for it.
  n->visible = true;
  if (makeKey) SetKey(w);
}

void WindowOrderOut(Window* w) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  n->visible = false;
  // Hiding the key window leaves no key window; no other window is chosen in its place.
  if (gKeyWindow == w) SetKey(nullptr);
}

bool WindowIsKey(Window* w) { return w && Native(w) && gKeyWindow == w; }
bool WindowIsZoomed(Window* w) { return Native(w) && Native(w)->zoomed; }
bool WindowIsMinimized(Window* w) { return Native(w) && Native(w)->minimized; }

void WindowDeminiaturize(Window* w) { HeadlessMiniaturize(w, false); }

void WindowSetCursor(Window* w, int kind, bool hidden) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  n->cursor = kind;
  n->cursorHidden = hidden;
  n->cursorSets++;
}

// The image is ignored, and only the scale is kept. The caller owns the result and gives it back
// through CursorImageRelease.
void* CursorImageMake(const CursorImage*, float scale) {
  gCursorMakes++;
  return new (std::nothrow) HeadlessNativeCursor{scale};
}

void CursorImageRelease(void* native) {
  gCursorReleases++;
  delete static_cast<HeadlessNativeCursor*>(native);
}

void WindowShowNativeCursor(Window* w, void* native) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  // The pointer is borrowed and stays recorded after the cursor is released or a standard cursor
  // is set, so use it for comparison and do not read through it.
  n->customCursor = native;
  n->cursorHidden = false;
  n->cursorSets++;
}

void WindowSetTextContentType(Window* w, base::Str token) {
  HeadlessNative* n = Native(w);
  if (!n) return;
  base::StrFree(n->textContentType);
  // An empty token is stored as an empty string without a heap copy. The set is counted either
  // way, so a test can tell clearing the type from never setting it.
  n->textContentType = token.len > 0 ? base::StrDup(token) : base::Str();
  n->textContentTypeSets++;
}

// The items are kept by pointer, not copied. A count of zero or less drops the pointer as well, so
// items and count always agree, and the install is still counted.
void SetAppMenu(App*, const PlatMenuItem* items, int count) {
  gMenu.items = count > 0 ? items : nullptr;
  gMenu.count = count > 0 ? count : 0;
  gMenu.installs++;
}

void SetMenuBarVisible(bool visible) { gMenu.barVisible = visible; }

constexpr int kMenuAnswersMax = 32;
// A ring buffer: the head is the oldest waiting answer, and the count says how many slots after it
// are in use.
int gMenuAnswers[kMenuAnswersMax];
int gMenuAnswersHead = 0, gMenuAnswersCount = 0;
std::string gMenuText;
void (*gMenuHook)(void*) = nullptr;
void* gMenuHookUser = nullptr;

// Appends to gMenuText, so the caller clears it first. At depth 1, a disabled row titled "Open"
// with command 7 becomes "  Open #7 [off]". A command of zero or less prints no id, and a
// separator row prints nothing but its indent and dash.
void MenuRowsText(const PlatMenuItem* rows, int count, int depth) {
  for (int i = 0; i < count; i++) {
    const PlatMenuItem& r = rows[i];
    gMenuText.append(size_t(depth) * 2, ' ');
    if (r.separator) {
      gMenuText += "-\n";
      continue;
    }
    gMenuText += r.title ? r.title : "";
    if (r.command > 0) gMenuText += " #" + std::to_string(r.command);
    if (r.disabled) gMenuText += " [off]";
    if (r.checked) gMenuText += " [x]";
    if ((r.icon && r.icon[0]) || (r.svg && r.svgLen > 0)) gMenuText += " +icon";
    gMenuText += "\n";
    // The platform's own menus have no depth limit; the text of a runaway one is cut short.
    if (r.submenu && r.submenuCount > 0 && depth < 32) MenuRowsText(r.submenu, r.submenuCount, depth + 1);
  }
}

// The answer is fixed before the hook runs, so an answer queued or set by the hook applies to a
// later menu, not this one.
int ShowMenu(Window* w, const PlatMenuItem* rows, int count, float x, float y) {
  int answer = gContextMenu.answer;
  if (gMenuAnswersCount > 0) {
    // Taking an answer moves the head forward and wraps at the end of the array, so after slot 31
    // comes slot 0.
    answer = gMenuAnswers[gMenuAnswersHead];
    gMenuAnswersHead = (gMenuAnswersHead + 1) % kMenuAnswersMax;
    gMenuAnswersCount--;
  }
  gMenuText.clear();
  MenuRowsText(rows, count, 0);
  // During the hook HeadlessLastMenuText already describes this menu, while
  // HeadlessContextMenuState still describes the previous one.
  if (gMenuHook) gMenuHook(gMenuHookUser);
  // The shows count and the default answer are carried over from the current state, because
  // assigning a whole new record would otherwise reset them. Reading them after the hook also
  // keeps a default answer that the hook set.
  gContextMenu = HeadlessContextMenu{w, rows, count, x, y, gContextMenu.shows + 1, gContextMenu.answer};
  return answer;
}

void AccessibilityTreeChanged(Window* w) {
  gTreeChanges++;
  PlatAccessibilityFocusChanged(w);
}

void AccessibilityFocusChanged(Window*, u32 node) { gFocusedNode = node; }

void WindowAttachChild(Window* parent, Window* child) {
  if (HeadlessNative* n = Native(child)) n->parent = parent;
}

void WindowDetachFromParent(Window* child) {
  if (HeadlessNative* n = Native(child)) n->parent = nullptr;
}

// Null when the window has no parent, or when the parent no longer has a native record.
void* WindowNativeParent(Window* child) {
  HeadlessNative* n = Native(child);
  return n && n->parent && n->parent->plat ? n->parent->plat->native : nullptr;
}

// There is one hold at a time: turning it on replaces the pair, and turning it off clears it
// whichever windows are passed.
void ModalMonitor(Window* child, Window* parent, bool on) {
  gMonitorChild = on ? child : nullptr;
  gMonitorParent = on ? parent : nullptr;
}

// No desktop to hand files or URLs to: nothing is opened.
bool OpenExternal(base::Str, bool) { return false; }

// --- Native window details ---

float WindowScale(Window* w) { return Native(w) ? Native(w)->scale : 1; }

// Borderless wins over titled: a window with both flags gets no title bar, and its content fills
// the frame.
bool Titled(const HeadlessNative* n) { return n->style.titled && !n->style.borderless; }

void FrameDecoration(bool titled, int* dw, int* dh) {
  *dw = 0;
  *dh = titled ? kHeadlessTitleBar : 0;
}

// The frame is what the window manager placed; a titled window's content lies below its title bar.
bool WindowBounds(Window* w, ScreenBounds* frame, ScreenBounds* content) {
  HeadlessNative* n = Native(w);
  if (!n) return false;
  *frame = *content = n->frame;
  // A titled frame at y 100 with height 600 gives content at y 128 with height 572. A frame no
  // taller than the title bar gives height 0, never a negative one.
  if (Titled(n)) {
    content->y += kHeadlessTitleBar;
    content->h = content->h > kHeadlessTitleBar ? content->h - kHeadlessTitleBar : 0;
  }
  return true;
}

bool WindowScreen(Window* w, ScreenBounds* full, ScreenBounds* visible, u32* display) {
  *full = *visible = ScreenBounds{0, 0, gScreenW, gScreenH};
  *display = 1;
  return true;
}

// Only display 1 exists, the id WindowScreen reports for every window; other ids read as 0.
double DisplayRefreshRate(u64 display) { return display == 1 ? gRefreshHz : 0; }

Window* WindowAtScreenPoint(App* app, int x, int y) {
  for (int i = app->windows.len - 1; i >= 0; i--) {  // the newest window is on top
    HeadlessNative* n = Native(app->windows[i]);
    if (!n || !n->visible || n->minimized) continue;
    const ScreenBounds& f = n->frame;
    // The right and bottom edges lie outside: a frame at x 0 with width 100 contains x 99 but not
    // x 100. Adjoining windows therefore never both claim a point, and an empty frame is never
    // hit.
    if (x >= f.x && x < f.x + f.w && y >= f.y && y < f.y + f.h) return app->windows[i];
  }
  return nullptr;
}

bool WindowIsVisibleNative(Window* w) { return Native(w) && Native(w)->visible && !Native(w)->minimized; }

void WindowSetOpacity(Window* w, float alpha) {
  if (HeadlessNative* n = Native(w)) n->alpha = alpha;
}

void WindowSetClickThrough(Window* w, bool on) {
  if (HeadlessNative* n = Native(w)) n->clickThrough = on;
}

bool WindowIsFullScreen(Window* w) { return Native(w) && Native(w)->fullScreen; }

void WindowSetFullScreen(Window* w, bool on) {
  if (HeadlessNative* n = Native(w)) {
    n->fullScreen = on;
    // Counts every call, including one that sets the state the window already has.
    n->fullScreenToggles++;
  }
}

void WindowSetAppearance(Window* w, u8 appearance) {
  if (HeadlessNative* n = Native(w)) n->appearance = appearance;
}

void WindowMiniaturize(Window* w) { HeadlessMiniaturize(w, true); }

void WindowToggleZoom(Window* w) {
  if (HeadlessNative* n = Native(w)) n->zoomed = !n->zoomed;
}

void WindowBeginDrag(Window* w) {
  if (HeadlessNative* n = Native(w)) n->drags++;
}

void WindowSendKey(Window* w, int nativeKey) {
  if (HeadlessNative* n = Native(w)) n->lastKey = nativeKey;
}

// --- Prompts, drag-out and clipboard: the test platform's in-memory stand-ins ---
// While the test platform is off they take nothing and hold nothing, as a platform without the
// service would.

bool WindowPrompt(Window*, PromptRequest* request) { return TestPlatformPrompt(request); }

bool StartDragOut(Window*, DragOutRequest* request) { return TestPlatformDragOut(request); }

void ClipboardSetText(Window*, base::Str text) { TestPlatformClipboardWrite(text); }

void ClipboardSetSecretText(Window*, base::Str text) {
  TestPlatformClipboardWrite(text);
  TestPlatformClipboardMarkPrivate();
}

bool ClipboardSetPaths(Window*, base::Str paths, bool cut) {
  TestPlatformClipboardWritePaths(paths, cut);
  // True needs both a running test platform and a non-empty path list. The write above is
  // attempted in either case.
  return TestPlatformOn() && paths.s && paths.len > 0;
}

bool ClipboardGetItem(base::Arena* arena, Window*, ClipboardItem* item) {
  return TestPlatformClipboardRead(arena, item);
}

void ClipboardClear(Window*) { TestPlatformClipboardClear(); }

base::Str ClipboardGetText(base::Arena* arena, Window*) { return TestReadFromClipboard(arena); }

bool WindowButtonLayoutText(base::Arena* arena, base::Str* layout) {
  // A null layout returns false and leaves the output untouched. Otherwise the text is copied into
  // the caller's arena, so the result does not depend on the setter's string.
  if (!gButtonLayout) return false;
  *layout = base::StrDup(arena, base::Str(gButtonLayout));
  return true;
}

i64 ClipboardChangeCount() { return gTestPlatform.on ? gTestPlatform.clipChanges : 0; }

// Designated initializers must follow the member order of PlatBackend, so put a new entry at its
// place in that order. An entry left out takes the member's default initializer, or null if it has
// none.
const PlatBackend kHeadless = {
    .name = "headless",
    .init = Init,
    .release = Release,
    .wake = Wake,
    .pollEvent = PollEvent,
    .waitEvent = WaitEvent,
    .activateApp = ActivateApp,
    .visibleScreen = VisibleScreen,
    .windowCreate = WindowCreate,
    .windowClose = WindowClose,
    .windowDestroy = WindowDestroy,
    .windowDisplay = WindowDisplay,
    .windowSetTitle = WindowSetTitle,
    .windowSetFrame = WindowSetFrame,
    .windowCenter = WindowCenter,
    .windowSetMinSize = WindowSetMinSize,
    .windowSetMaxSize = WindowSetMaxSize,
    .windowOrderFront = WindowOrderFront,
    .windowOrderOut = WindowOrderOut,
    .windowIsKey = WindowIsKey,
    .windowIsZoomed = WindowIsZoomed,
    .windowIsMinimized = WindowIsMinimized,
    .windowDeminiaturize = WindowDeminiaturize,
    .windowAttachChild = WindowAttachChild,
    .windowDetachFromParent = WindowDetachFromParent,
    .windowNativeParent = WindowNativeParent,
    .modalMonitor = ModalMonitor,
    .openExternal = OpenExternal,
    .windowScale = WindowScale,
    .windowBounds = WindowBounds,
    .frameDecoration = FrameDecoration,
    .windowScreen = WindowScreen,
    .displayRefreshRate = DisplayRefreshRate,
    .windowAtScreenPoint = WindowAtScreenPoint,
    .windowIsVisible = WindowIsVisibleNative,
    .windowSetOpacity = WindowSetOpacity,
    .windowSetClickThrough = WindowSetClickThrough,
    .windowIsFullScreen = WindowIsFullScreen,
    .windowSetFullScreen = WindowSetFullScreen,
    .windowSetAppearance = WindowSetAppearance,
    .windowMiniaturize = WindowMiniaturize,
    .windowToggleZoom = WindowToggleZoom,
    .windowBeginDrag = WindowBeginDrag,
    .windowSendKey = WindowSendKey,
    .windowSetCursor = WindowSetCursor,
    .cursorImageMake = CursorImageMake,
    .cursorImageRelease = CursorImageRelease,
    .windowShowNativeCursor = WindowShowNativeCursor,
    .windowSetTextContentType = WindowSetTextContentType,
    .setAppMenu = SetAppMenu,
    .setMenuBarVisible = SetMenuBarVisible,
    .showMenu = ShowMenu,
    .accessibilityTreeChanged = AccessibilityTreeChanged,
    .accessibilityFocusChanged = AccessibilityFocusChanged,
    .windowPrompt = WindowPrompt,
    .promptHeld = TestPromptHeld,
    .promptForget = TestPromptForget,
    .startDragOut = StartDragOut,
    .openPanel = TestOpenPanel,
    .savePanel = TestSavePanel,
    .windowCapturePng = HeadlessWindowCapturePng,
    .clipboardSetText = ClipboardSetText,
    .clipboardSetSecretText = ClipboardSetSecretText,
    .clipboardSetPaths = ClipboardSetPaths,
    .clipboardGetItem = ClipboardGetItem,
    .clipboardSetImage = nullptr,  // images only ever go to a desktop clipboard
    .clipboardClear = ClipboardClear,
    .clipboardGetText = ClipboardGetText,
    .clipboardChangeCount = ClipboardChangeCount,
    .clipboardOffer = TestPlatformClipboardOffer,
    .windowButtonLayout = WindowButtonLayoutText,
    .sysNotifyAvailable = TestSysNotifyAvailable,
    .sysNotifyShow = TestSysNotifyShow,
    .sysNotifyDismiss = TestSysNotifyDismiss,
    .sysNotifyOnResponse = TestSysNotifyOnResponse,
};

}  // namespace

const PlatBackend* PlatHeadlessBackend() { return &kHeadless; }

HeadlessNative* HeadlessNativeOf(Window* w) { return Native(w); }
Window* HeadlessKeyWindow() { return gKeyWindow; }

// Takes effect the next time the size is read; windows already placed or centred do not move.
void HeadlessSetScreen(int width, int height) {
  gScreenW = width;
  gScreenH = height;
}

void HeadlessPostEvent(base::Func0 fn) {
  std::lock_guard<std::mutex> lock(gQueue.lock);
  // No woken flag is needed here: the queued event itself satisfies the wait's predicate until it
  // is taken.
  gQueue.events.Append(fn);
  gQueue.cond.notify_all();
}

int HeadlessWaitCount() { return gWaits.load(); }
double HeadlessLastWait() { return gLastWait; }

int HeadlessWakeCount() {
  std::lock_guard<std::mutex> lock(gQueue.lock);
  return gQueue.wakes;
}

void HeadlessSetWaitHook(void (*hook)(double seconds)) { gWaitHook = hook; }
void HeadlessSetWaitStretch(double seconds) { gWaitStretch = seconds; }

void HeadlessSetRefreshRate(double hz) { gRefreshHz = hz; }
void HeadlessSetButtonLayout(const char* layout) { gButtonLayout = layout; }

// Also false for a window that has closed, so false alone does not prove that a modal hold stopped
// the press.
bool HeadlessMouseDown(Window* w) {
  if (!Native(w)) return false;
  if (gMonitorParent == w && gMonitorChild) {
    // Showing the child with key status goes through SetKey, so the runtime sees the same
    // activation change as for any other window.
    WindowOrderFront(gMonitorChild, true);
    return false;
  }
  return true;
}

void HeadlessMiniaturize(Window* w, bool minimized) {
  HeadlessNative* n = Native(w);
  // Asking for the state the window already has sends no event, so listeners hear only of real
  // changes.
  if (!n || n->minimized == minimized) return;
  n->minimized = minimized;
  // The flag is updated first, so a listener that asks WindowIsMinimized gets the new state. The
  // frame is passed unchanged, since minimizing does not alter it.
  WindowBoundsNotify(w, WindowBoundsEvent{minimized ? kBoundsMiniaturize : kBoundsDeminiaturize, n->frame});
}

// Call it between tests, with no wait in progress. Native windows are not freed here; WindowClose
// and WindowDestroy do that. The test platform's own state is not reset either.
void HeadlessReset() {
  {
    std::lock_guard<std::mutex> lock(gQueue.lock);
    // Events still waiting are dropped without being called.
    gQueue.events.Free();
    gQueue.woken = false;
    gQueue.wakes = 0;
  }
  // Cleared without SetKey, so windows that still exist get no deactivation callback.
  gKeyWindow = nullptr;
  gMonitorChild = gMonitorParent = nullptr;
  gScreenW = 1440;
  gScreenH = 900;
  gRefreshHz = 60;
  gButtonLayout = kDefaultWindowButtonLayout;
  gWaits = 0;
  gLastWait = 0;
  gWaitHook = nullptr;
  gWaitStretch = 0;
  gMenu = HeadlessMenu{};
  gContextMenu = HeadlessContextMenu{};
  // Emptying the count is enough; old values in the ring are overwritten before they can be read.
  gMenuAnswersHead = gMenuAnswersCount = 0;
  gMenuText.clear();
  gMenuHook = nullptr;
  gMenuHookUser = nullptr;
  gCursorMakes = gCursorReleases = 0;
  gTreeChanges = 0;
  gFocusedNode = 0;
}

int HeadlessAccessibilityTreeChanges() { return gTreeChanges; }
u32 HeadlessAccessibilityFocusedNode() { return gFocusedNode; }

const HeadlessMenu& HeadlessMenuState() { return gMenu; }
// The reference is to live state, so its fields change with the next menu; copy them to compare
// two menus.
const HeadlessContextMenu& HeadlessContextMenuState() { return gContextMenu; }
void HeadlessSetMenuAnswer(int command) { gContextMenu.answer = command; }
bool HeadlessQueueMenuAnswer(int command) {
  // A full queue refuses the new answer and keeps the 32 already waiting.
  if (gMenuAnswersCount >= kMenuAnswersMax) return false;
  // The free slot wraps around: with the head at 30 and 4 waiting, the new answer goes to slot 2.
  gMenuAnswers[(gMenuAnswersHead + gMenuAnswersCount) % kMenuAnswersMax] = command;
  gMenuAnswersCount++;
  return true;
}
int HeadlessQueuedMenuAnswers() { return gMenuAnswersCount; }
// The pointer belongs to the shared text buffer; the next context menu or HeadlessReset may
// invalidate it.
const char* HeadlessLastMenuText() { return gMenuText.c_str(); }
void HeadlessSetMenuHook(void (*fn)(void*), void* user) {
  gMenuHook = fn;
  gMenuHookUser = user;
}
int HeadlessCursorMakes() { return gCursorMakes; }
int HeadlessCursorReleases() { return gCursorReleases; }

}  // namespace vorn
