#pragma once
// What the runtime asks of a platform backend: native windows, the event pump and the wake,
// prompts, drag-out and the clipboard.
//
// A backend is a table of functions (PlatBackend) installed once at start-up; the headless
// backend (vorn/platform/headless) is installed by default so that every library and test runs
// without a display, and the gtk backend replaces it in the application. The kit logic of
// showing, parenting and modal holds stays in the runtime; a backend only does the native work.
// The runtime reaches a platform only through this table: the headless backend's prompts,
// drag-out and clipboard are the test platform's in-memory stand-ins, the gtk backend's its own.
// Backends fill the table with designated initialisers, so two entries of one type given in the
// wrong order do not compile; an entry a backend leaves out is null and the runtime's Plat call
// for it then does what a platform without that service does.
//
// The event loop needs three pump operations: poll (dispatch one pending event without waiting),
// wait (block for at most a time limit until one event arrives, then dispatch it) and wake (end a
// wait from any thread; it is the main-thread queue's wake hook of a windowed application). A
// GLib-based backend maps poll to g_main_context_iteration(ctx, FALSE) and wait to a one-shot
// timeout source plus g_main_context_iteration(ctx, TRUE); its wake wakes that context.

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace base {
struct Arena;
}  // namespace base

namespace vorn {

struct App;
struct Window;
struct ScreenBounds;
struct PromptRequest;
struct DragOutRequest;
struct ClipboardItem;
struct ClipboardOffer;
struct PlatMenuItem;
struct CursorImage;
struct PathPrompt;
struct NewPathPrompt;

// The platform application record: created zeroed by AppMake, filled by the backend's init and
// released with the application, together with the platform objects the backend retained.
struct PlatApp {
  void* native = nullptr;  // the backend's own application state
  bool initialised = false;
  bool active = true;  // the application is the active one
};

// The platform window record, one per open window, null in the window once it has closed.
struct PlatWindow {
  void* native = nullptr;    // the backend's window object
  void* view = nullptr;      // its content view
  void* delegate = nullptr;  // its event receiver
  double nextWake = 0;       // kit-clock seconds; 0 none; a positive time that has come means now
  bool orderedFrontOnce = false;
  bool hidden = false;
  bool activateOnShow = true;
  bool displayedOnce = false;
  bool accessibilityReading = false;
  u32 lastFocusedNode = 0;
};

// Style of a native window, computed by WindowOpen from the window options.
struct PlatWindowStyle {
  bool titled, closable, miniaturizable, resizable, fullSizeContent, borderless;
  bool panel, keyable, utility, shadow, movableByBackground, hiddenTitle;
  int level;  // 0 normal, 3 floating, 101 pop-up menu
};

struct PlatBackend {
  const char* name;
  // Application.
  bool (*init)(App* app);
  void (*release)(App* app);                    // releases the platform objects retained in app->plat
  void (*wake)(App* app);                       // ends a wait of the event loop; safe from any thread
  bool (*pollEvent)(App* app);                  // dispatches one pending event; false when none
  void (*waitEvent)(App* app, double seconds);  // waits for one event at most that long (<= 0 polls)
  void (*activateApp)(App* app);
  void (*visibleScreen)(int* width, int* height);  // the main screen's visible frame size
  // Windows.
  bool (*windowCreate)(Window* w, const PlatWindowStyle& style, int width, int height);
  void (*windowClose)(Window* w);    // the backend calls WindowClosed when the native window closed
  void (*windowDestroy)(Window* w);  // frees the native window of a record being destroyed; no callbacks
  void (*windowDisplay)(Window* w);  // draws the content view now (WindowDrawFrame)
  void (*windowSetTitle)(Window* w, base::Str title);
  void (*windowSetFrame)(Window* w, const ScreenBounds& frame);
  void (*windowCenter)(Window* w);
  void (*windowSetMinSize)(Window* w, float width, float height);
  void (*windowSetMaxSize)(Window* w, float width, float height);  // 0 or less: no limit
  void (*windowOrderFront)(Window* w, bool makeKey);
  void (*windowOrderOut)(Window* w);
  bool (*windowIsKey)(Window* w);
  bool (*windowIsZoomed)(Window* w);
  bool (*windowIsMinimized)(Window* w);
  void (*windowDeminiaturize)(Window* w);
  void (*windowAttachChild)(Window* parent, Window* child);
  void (*windowDetachFromParent)(Window* child);
  void* (*windowNativeParent)(Window* child);                    // the native window it is attached to, or null
  void (*modalMonitor)(Window* child, Window* parent, bool on);  // at most one monitor per process
  // Opens a file path or a URL with the desktop's default application; null or false when the
  // backend has no desktop to hand it to.
  bool (*openExternal)(base::Str text, bool isPath);
  // --- Native window details (window_native.h); geometry in screen points, top-left origin ---
  float (*windowScale)(Window* w);  // pixels per point
  // Outer frame and content rectangle; false when the backend cannot tell.
  bool (*windowBounds)(Window* w, ScreenBounds* frame, ScreenBounds* content);
  // The decoration a window gets around its content: extra width and height (0, 0 untitled).
  void (*frameDecoration)(bool titled, int* dw, int* dh);
  // The window's screen, its work area and its display number (1 and up; 0 none).
  bool (*windowScreen)(Window* w, ScreenBounds* full, ScreenBounds* visible, u32* display);
  double (*displayRefreshRate)(u64 display);               // Hz; 0 when unknown
  Window* (*windowAtScreenPoint)(App* app, int x, int y);  // the topmost kit window there
  bool (*windowIsVisible)(Window* w);                      // mapped and not minimised
  void (*windowSetOpacity)(Window* w, float alpha);
  void (*windowSetClickThrough)(Window* w, bool on);
  bool (*windowIsFullScreen)(Window* w);
  void (*windowSetFullScreen)(Window* w, bool on);
  void (*windowSetAppearance)(Window* w, u8 appearance);  // 0 system, 1 light, 2 dark
  void (*windowMiniaturize)(Window* w);
  void (*windowToggleZoom)(Window* w);
  void (*windowBeginDrag)(Window* w);  // from the pointer press being handled
  void (*windowSendKey)(Window* w, int nativeKey);
  // Shows the system cursor of a kind (CursorKind) over the window, or hides the pointer while
  // it is over the window. May be null.
  void (*windowSetCursor)(Window* w, int kind, bool hidden);
  // Custom cursors: a native cursor made from an image's pixels for a backing scale (null when
  // it cannot be made), its release, and showing it over a window. The runtime caches the
  // native cursor in the image with its scale.
  void* (*cursorImageMake)(const CursorImage* image, float scale);
  void (*cursorImageRelease)(void* native);
  void (*windowShowNativeCursor)(Window* w, void* native);
  // The kind of text the focused field holds (an autofill field name; empty: free text), for the
  // view's input method. May be null.
  void (*windowSetTextContentType)(Window* w, base::Str token);
  // --- Application menus (menus.h); each may be null (no menu bar) ---
  // Installs the menu bar of every window from the items; count 0 installs the default menu.
  void (*setAppMenu)(App* app, const PlatMenuItem* items, int count);
  void (*setMenuBarVisible)(bool visible);
  // A context menu at a point of the window's content; the chosen row's command, 0 for none.
  int (*showMenu)(Window* w, const PlatMenuItem* rows, int count, float x, float y);
  // --- Accessibility bridge; each may be null (nothing reads the window) ---
  // A projection changed: the bridge updates its objects and tells its readers.
  void (*accessibilityTreeChanged)(Window* w);
  // The focused node changed (0: none).
  void (*accessibilityFocusChanged)(Window* w, u32 nodeId);
  // --- Prompts, drag-out and clipboard; each may be null (no such service) ---
  // Takes a prompt request to answer it later (through PromptFinish); false when it does not.
  bool (*windowPrompt)(Window* w, PromptRequest* request);
  // Whether the backend still holds a request it took, and letting go of one without answering.
  bool (*promptHeld)(const PromptRequest* request);
  void (*promptForget)(PromptRequest* request);
  // Ends the request's presentation on a closing window with the abort answer (-1001).
  void (*promptAbort)(Window* w, PromptRequest* request);
  // Starts a native drag of the request's data (finished through DragOutFinish); false when not.
  bool (*startDragOut)(Window* w, DragOutRequest* request);
  // Modal file panels (file_panels.h), parented to the window when it has one. The open panel
  // shows files with the extensions (every file when none) and fills paths with the chosen ones
  // (copies in the temp arena); the save panel opens in the folder with the name in its field and
  // gives the chosen path (temp arena). False when cancelled or not shown.
  bool (*openPanel)(Window* w, const PathPrompt& prompt, const base::Str* exts, int extCount,
                    base::Vec<base::Str>* paths);
  bool (*savePanel)(Window* w, const NewPathPrompt& prompt, base::Str folder, base::Str name, const base::Str* exts,
                    int extCount, base::Str* path);
  // Window capture (window_capture.h): a PNG of the window, or of every visible window of its
  // application, written to the path; the reply text in the temp arena.
  base::Str (*windowCapturePng)(Window* w, base::Str path, bool allWindows);
  void (*clipboardSetText)(Window* w, base::Str text);
  // The text marked secret, the way password managers mark theirs, so that clipboard history
  // keepers (the kit's own among them) leave it out.
  void (*clipboardSetSecretText)(Window* w, base::Str text);
  // Paths separated by line feeds; false when nothing was written.
  bool (*clipboardSetPaths)(Window* w, base::Str paths, bool cut);
  // Fills *item with copies in the arena; false when the backend has no clipboard to read.
  bool (*clipboardGetItem)(base::Arena* arena, Window* w, ClipboardItem* item);
  bool (*clipboardSetImage)(Window* w, const u8* data, int len);
  void (*clipboardClear)(Window* w);
  base::Str (*clipboardGetText)(base::Arena* arena, Window* w);
  i64 (*clipboardChangeCount)();
  bool (*clipboardOffer)(ClipboardOffer* out);
  // --- Desktop settings; may be null (nothing to read) ---
  // The desktop's reduce-motion setting; false when the backend cannot read one.
  bool (*systemReduceMotion)(bool* reduced);
  // The desktop's window-button layout text ("menu:minimize,maximize,close" form), copied into
  // the arena; false when the backend cannot read one.
  bool (*windowButtonLayout)(base::Arena* arena, base::Str* layout);
  // --- Desktop notifications (sys_notify.h); each may be null (no service) ---
  bool (*sysNotifyAvailable)();
  void (*sysNotifySetAppIdentity)(base::Str identity, base::Str name);
  bool (*sysNotifyShow)(base::Str title, base::Str body, base::Str tag);  // whether it was shown
  void (*sysNotifyDismiss)(base::Str tag);
  void (*sysNotifyOnResponse)(void (*fn)(base::Str tag));  // responses reach fn on the main thread
  void (*sysNotifyShutdown)();
};

// The installed backend (the headless one unless another was installed).
const PlatBackend* Plat();
void PlatInstall(const PlatBackend* backend);
const PlatBackend* PlatHeadlessBackend();

bool PlatInit(App* app);
// Schedules a drain of the main-thread queue and ends a pending wait of the loop; any thread.
void PlatWake(App* app);

// The installed backend's prompt, drag-out and clipboard entries; a missing entry refuses
// (false), holds nothing, writes nothing and reads nothing.
bool PlatWindowPrompt(Window* w, PromptRequest* request);
bool PlatPromptHeld(const PromptRequest* request);
void PlatPromptForget(PromptRequest* request);
void PlatPromptAbort(Window* w, PromptRequest* request);
bool PlatStartDragOut(Window* w, DragOutRequest* request);
void PlatClipboardSetText(Window* w, base::Str text);
void PlatClipboardSetSecretText(Window* w, base::Str text);
bool PlatClipboardSetPaths(Window* w, base::Str paths, bool cut);
bool PlatClipboardGetItem(base::Arena* arena, Window* w, ClipboardItem* item);
bool PlatClipboardSetImage(Window* w, const u8* data, int len);
void PlatClipboardClear(Window* w);
base::Str PlatClipboardGetText(base::Arena* arena, Window* w);
i64 PlatClipboardChangeCount();
bool PlatClipboardOffer(ClipboardOffer* out);
// The installed backend's reduce-motion setting; false (nothing written) without one.
bool PlatSystemReduceMotion(bool* reduced);
// The installed backend's window-button layout text; false (nothing written) without one.
bool PlatWindowButtonLayout(base::Arena* arena, base::Str* layout);

}  // namespace vorn
