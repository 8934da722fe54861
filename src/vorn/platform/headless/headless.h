#pragma once
// The headless platform backend: native windows, screen and event queue kept in memory, so the
// runtime's event loop, window calls and modal holds run without a display. Tests drive it from
// outside: they post events (from any thread), look at the native state a window would show,
// and press on windows to see what the modal monitor lets through.
// Driving a whole application from a test (pinned clock, test windows, running until parked,
// advancing the clock, clipboard, prompts, drag-out) is test_platform.h, beside this file.
// The backend may call every kit layer below the components (src/layers.txt).

#include "vorn/base/func.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct PlatMenuItem;

// The native state of one headless window, as a window manager would show it.
struct HeadlessNative {
  base::Str title;  // heap copy
  PlatWindowStyle style;
  ScreenBounds frame;
  float minW = 0, minH = 0, maxW = 0, maxH = 0;
  bool visible = false;
  bool zoomed = false;
  bool minimized = false;
  Window* parent = nullptr;  // the window it is attached to as a child
  int displays = 0;          // times its content view was drawn
  float scale = 1;           // pixels per point
  float alpha = 1;
  bool clickThrough = false;
  bool fullScreen = false;
  int fullScreenToggles = 0;
  u8 appearance = 0;  // 0 system, 1 light, 2 dark
  int drags = 0;      // window drags started
  int lastKey = -1;   // the last native key sent to it
  int cursor = 0;     // CursorKind shown over it
  bool cursorHidden = false;
  int cursorSets = 0;                  // times the cursor was set
  const void* customCursor = nullptr;  // the native custom cursor shown last, or null
  base::Str textContentType;           // heap copy of the last content-type token (empty: free text)
  int textContentTypeSets = 0;         // times a content type was set
};

// The menu bar as the application installed it last: its items (in the application's menu
// arena, valid until the next install) and count (0 after installing the default menu).
struct HeadlessMenu {
  const PlatMenuItem* items = nullptr;
  int count = 0;
  int installs = 0;
  bool barVisible = true;
};
const HeadlessMenu& HeadlessMenuState();

// The context menu shown last (its rows are the caller's, valid while the caller keeps them)
// and the command every context menu answers (0 unless set: dismissed).
struct HeadlessContextMenu {
  Window* window = nullptr;
  const PlatMenuItem* rows = nullptr;
  int count = 0;
  float x = 0, y = 0;
  int shows = 0;
  int answer = 0;
};
const HeadlessContextMenu& HeadlessContextMenuState();
void HeadlessSetMenuAnswer(int command);
// Scripts the answers of the next context menus, oldest first: each shown menu takes the next
// one; with the queue empty the answer of HeadlessSetMenuAnswer is given. At most 32 wait.
bool HeadlessQueueMenuAnswer(int command);
int HeadlessQueuedMenuAnswers();
// The rows of the context menu shown last, written while it showed: one line per row, "-" for a
// separator, else the title, " #id" for a row with a command, " [off]" when disabled, " [x]" when
// checked, " +icon" with an icon name or SVG; a submenu's rows follow on lines indented by two
// spaces per level. Empty before the first menu.
const char* HeadlessLastMenuText();
// Called inside every context menu while it shows, before it answers (null: none); it stands for
// whatever the platform's nested loop may run meanwhile.
void HeadlessSetMenuHook(void (*fn)(void* user), void* user);

// The capture body of the backend: every captured window's frame is drawn afresh into an image
// at its scale; windows stand at their frames' places, in the application's window order.
base::Str HeadlessWindowCapturePng(Window* w, base::Str path, bool allWindows);

// A headless native cursor: the scale it was made for. Makes and releases are counted.
struct HeadlessNativeCursor {
  float scale;
};
int HeadlessCursorMakes();
// Times a window's accessibility tree was reported changed, and the focused node reported last.
int HeadlessAccessibilityTreeChanges();
u32 HeadlessAccessibilityFocusedNode();
int HeadlessCursorReleases();

// The title bar height of a headless titled window (its only decoration).
constexpr int kHeadlessTitleBar = 28;
// The refresh rate of the headless display (60 Hz unless set; 0 reads as unknown).
void HeadlessSetRefreshRate(double hz);
// The desktop's window-button layout text the backend reports (kDefaultWindowButtonLayout unless
// set; null: the desktop has none). The text must outlive its use.
void HeadlessSetButtonLayout(const char* layout);

// The headless native window of a window, or null once it has closed.
HeadlessNative* HeadlessNativeOf(Window* w);
// The key window, or null.
Window* HeadlessKeyWindow();

// The main screen's visible size (1440 by 900 unless set).
void HeadlessSetScreen(int width, int height);

// Queues an event for the loop; safe from any thread. The loop dispatches it by calling fn.
void HeadlessPostEvent(base::Func0 fn);

// What the loop asked of the pump: number of timed waits (readable from any thread) and the
// length of the last one (seconds; 0 or less means it only polled), and the number of wakes.
int HeadlessWaitCount();
double HeadlessLastWait();
int HeadlessWakeCount();
// Lets a test replace how a timed wait passes (by default it sleeps on a condition variable
// until an event or a wake arrives, or the time is up). The hook is called on the main thread
// with the wait length and returns when the wait is over; null restores the default.
void HeadlessSetWaitHook(void (*hook)(double seconds));
// Makes every timed wait of the default pump last this many seconds unless an event or a wake
// ends it (0: as long as the loop asked), so that a test tells a wake from a wait that ran out by
// a margin no loaded machine reaches. HeadlessReset sets it back to 0.
void HeadlessSetWaitStretch(double seconds);

// A left press on a window: false when the modal monitor swallowed it (the window is held modal);
// the held window's modal child is then made key and ordered front.
bool HeadlessMouseDown(Window* w);

// Minimizes or restores a native window, as the window manager would.
void HeadlessMiniaturize(Window* w, bool minimized);
// Resets the backend's process state (key window, monitor, counters, screen, hooks, events).
void HeadlessReset();

}  // namespace vorn
