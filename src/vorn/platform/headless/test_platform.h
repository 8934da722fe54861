#pragma once
// The headless test platform: drive a whole application from a test, with nothing reaching the
// operating system. Everything the kit would ask the system for (time, clipboard, prompts,
// drag-out) is an in-memory stand-in that the test controls.
//
//   App* app = TestAppNew();                 // test platform on, kit clock pinned at 1000.0 s
//   Window* w = TestWindowOpen(app, root, 800, 600, 1);   // draws its first frame
//   ... post tasks, arm timers, simulate input ...
//   TestRunUntilParked(app);                 // queued tasks, due timers, pending frames
//   TestAdvanceClock(app, 250);              // clock stops at every due time on the way
//   TestAppFree(app);                        // clock back to 0, test platform off
//
// The clock: TimeNow() returns TestClockNow() while the platform is on; only TestAdvanceClock
// moves it, and every timer fires with the clock equal to its own due time, in order.
// Running: TestRunUntilParked repeats (drain the main-thread queue, wait for pool jobs, tick
// every window whose earliest due time has come, draw every window flagged for redraw) until a
// pass changes nothing and the queue is empty; at most 1000 passes, so a window that asks for a
// frame on every frame still ends. TestFlushEffects only draws flagged windows, repeatedly.
// Windows: test windows have no platform window; frames are drawn headless (no paint target)
// at the window's stored size. Every entry point accepts null and then does nothing.
// Clipboard: text or paths (with a cut flag), one at a time; writing one clears the other.
// Prompts queue (oldest first) until TestSimulatePromptAnswer picks a button by its exact label;
// one drag-out at a time waits until TestFinishDragOut gives its result.

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/runtime/window.h"

namespace vorn {

struct PaintApp;

struct ClipboardItem;
struct ClipboardOffer;
struct PromptRequest;
struct DragOutRequest;
struct DragOutData;
struct PathPrompt;
struct NewPathPrompt;
struct ImageSource;
struct RenderImage;

// The process-wide state of the test platform.
struct TestPlatformState {
  bool on = false;
  double now = 0;            // the pinned clock, seconds; 1000.0 from TestAppNew, 0 after TestAppFree
  char* clipText = nullptr;  // heap, NUL-terminated, or null
  int clipTextLen = 0;
  char* clipPaths = nullptr;  // heap, one path per line, or null
  int clipPathsLen = 0;
  bool pathsCut = false;     // the paths were put there to be moved; false without paths
  i64 clipChanges = 0;       // moves with every write and clear, as a desktop clipboard's count does
  bool clipImage = false;    // another program's image is offered (set by tests)
  bool clipPrivate = false;  // the content is marked secret (set by tests)
};

extern TestPlatformState gTestPlatform;

// The clock every test application starts at.
inline constexpr double kTestClockStart = 1000.0;

// --- Application and state ---

App* TestAppNew();
void TestAppFree(App* app);
// A headless application without the test platform (no wake hook, no platform windows).
App* AppNewHeadless();
void AppFreeHeadless(App* app);
bool TestPlatformOn();
// Stores the pinned clock in *now when the platform is on; returns whether it is.
bool TestPlatformNow(double* now);
double TestClockNow();

// --- Running ---

void TestRunUntilParked(App* app);
// Moves the clock forward by ms milliseconds, stopping at every due time on the way.
void TestAdvanceClock(App* app, double ms);
void TestFlushEffects(App* app);
// The earliest due time of a window as the test platform sees it (timers, scroll flush, long
// press, paced animation frame); 0 when nothing is due.
double TestWindowDue(const Window* w);

// --- Windows and frames ---

// A window without a platform window; its first frame is drawn before it is returned.
// scale 1 is 96 dpi; 0 or less counts as 1.
Window* TestWindowOpen(App* app, EntityId root, float width, float height, float scale);
// One headless frame at the window's stored size.
void TestDraw(Window* w);
void TestSimulateResize(Window* w, float width, float height);
// Returns the pending input-method coordinate invalidations and flushes them.
int TestSimulateNextFrame(Window* w);

// --- Clipboard ---

void TestPlatformClipboardWrite(base::Str text);
void TestWriteToClipboard(base::Str text);
void TestPlatformClipboardWritePaths(base::Str paths, bool cut);
// Fills *item with arena copies of the text, the paths and the cut flag; returns whether the
// platform is on (the item is left alone when it is not).
bool TestPlatformClipboardRead(base::Arena* arena, ClipboardItem* item);
// The clipboard text copied into the arena; null when the platform is off.
base::Str TestReadFromClipboard(base::Arena* arena);
void TestPlatformClipboardClear();
// Stand-ins for other programs: an image offered instead of text or paths, and the current
// content marked secret the way password managers mark it.
void TestPlatformClipboardOfferImage();
void TestPlatformClipboardMarkPrivate();
bool TestPlatformClipboardOffer(ClipboardOffer* out);

// --- Prompts ---

// Parks a prompt request in the queue; false when the platform is off (then it is not taken).
bool TestPlatformPrompt(PromptRequest* request);
bool TestHasPendingPrompt();
// The oldest prompt's title (message) and message (detail); false when none is pending.
bool TestPendingPrompt(base::Str* message, base::Str* detail);
// Answers the oldest prompt with the first button whose label equals `label` byte for byte,
// then runs until parked; false (and nothing changes) when it has no such button.
bool TestSimulatePromptAnswer(base::Str label);
// Whether the queue holds the request; and taking it out of the queue without answering it.
bool TestPromptHeld(const PromptRequest* request);
void TestPromptForget(PromptRequest* request);
// Answers every queued prompt with -1 (its application detached, so no listener runs) and
// frees it; the queue is empty afterwards.
void TestPromptsDrop();

// --- File panels ---

// What the last file panel showed: open or save, its folder, the name in its field (save), the
// extensions it filtered by (joined with ";"; empty: every file) and whether several could be
// chosen; shows counts every panel.
struct TestPanelShown {
  int shows = 0;
  bool save = false;
  std::string folder, name, exts;
  bool several = false;
};
const TestPanelShown& TestLastPanel();
// Queues the answer of the next panel: the chosen paths, or none (count 0) for Cancel. A panel
// with no queued answer is cancelled.
void TestQueuePanelAnswer(const base::Str* paths, int count);
// The panel backend of the test platform (used by the headless backend).
bool TestOpenPanel(Window* w, const PathPrompt& p, const base::Str* exts, int extCount, base::Vec<base::Str>* paths);
bool TestSavePanel(Window* w, const NewPathPrompt& p, base::Str folder, base::Str name, const base::Str* exts,
                   int extCount, base::Str* path);
// Forgets queued answers and the last panel.
void TestPanelsReset();

// --- Drag out ---

// Parks a drag-out request; false when the platform is off or one is already parked.
bool TestPlatformDragOut(DragOutRequest* request);
// Copies the parked request's data (its strings stay owned by the request).
bool TestPendingDragOut(DragOutData* data);
// Finishes the parked drag-out with a DragOutResult and runs until parked; false when none.
bool TestFinishDragOut(u8 result);

// --- Desktop notifications ---

// The desktop notification service of the headless backend: absent, as on the desktop, until a
// test scripts it (offered, and whether a show succeeds). Shows that succeeded and withdrawn tags
// are kept in order; TestSysNotifyRespond answers a notice as its user would, through the
// receiver the kit installed. TestAppNew and TestAppFree put the service back to absent, forget
// the records and the receiver.
struct TestSysNotice {
  std::string title, body, tag;
};
void TestSysNotifyScript(bool available, bool shows);
const std::vector<TestSysNotice>& TestSysNotifyShown();
const std::vector<std::string>& TestSysNotifyWithdrawn();
// Hands the tag to the installed receiver; false (nothing called) when none is installed.
bool TestSysNotifyRespond(base::Str tag);
void TestSysNotifyReset();
// The backend's entries.
bool TestSysNotifyAvailable();
bool TestSysNotifyShow(base::Str title, base::Str body, base::Str tag);
void TestSysNotifyDismiss(base::Str tag);
void TestSysNotifyOnResponse(void (*fn)(base::Str tag));

// --- Images ---

// A ready image of width x height opaque pixels of one red (190, 40, 40); null for a size not
// above 0 or one of more than 536,870,911 pixels.
RenderImage* TestMakeSizedImage(PaintApp* app, int width, int height);
// An image source with an empty name that hands `image` to the image pipeline as it is.
ImageSource TestSizedImageSource(base::Str name, RenderImage* image);

}  // namespace vorn
