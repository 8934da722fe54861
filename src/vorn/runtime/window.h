#pragma once
// One top-level window of the application: the kit's record of everything a frame, input
// dispatch, timers and per-window state need, plus the platform window record while the
// platform window exists (null once it has closed).
//
//   WindowOpen ── plat create ── (first frame) ── OrderFrontOnce
//   platform close ── WindowClosed ── reap queue ── ReapClosedWindows ── WindowReleaseResources
//   AppRelease ── WindowReleaseResources + ~Window for every record

#include "vorn/base/geometry.h"
#include "vorn/elements/runtime_services.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/pointer_state.h"
#include "vorn/runtime/window_tiling.h"

namespace base {
struct Func0;
}

namespace vorn {

struct InputState;
struct WindowSelection;
struct PromptRequest;
struct DragOutRequest;
struct LayoutCache;
struct CursorImage;
struct AccessibilityTree;
struct ScrollFadeList;

// Screen rectangle in top-left-origin screen coordinates.
struct ScreenBounds {
  int x = 0, y = 0, w = 0, h = 0;
};

enum WindowKind : u8 {
  kWindowNormal = 0,
  kWindowPopup = 1,     // borderless, pop-up-menu level
  kWindowFloating = 2,  // floating level when it has no parent
  kWindowModal = 3,     // holds its parent modal while visible
};

// Window options, passed by value to WindowOpen and kept in the window.
struct WinOpts {
  bool frameless = false;
  bool transparentTitleBar = false;
  bool resizable = true;
  bool continuousAnimation = false;
  u8 kind = kWindowNormal;
  Window* parent = nullptr;
  bool borderlessPanel = false;
  bool utilityStyle = false;
  bool minimizable = true;
  bool zoomFromTitleBar = true;
  bool activateWhenShown = true;
  bool visibleAtOpen = true;
  bool takesKeyFocus = true;
  ScreenBounds initialFrame;  // used when w >= 1 and h > 0
  base::SizeF minSize;        // a dimension of 0 or less means none
  base::SizeF maxSize;
};

// The event given to timer listeners.
struct TickEvent {
  int periodMs;
};

struct Timer {
  u32 id;  // 0 marks a timer cancelled during a tick
  u32 periodMs;
  double due;  // 0: fired and not repeating, or cancelled
  bool repeat;
  Listener listener;
};

struct KeyedEntry {
  u32 key;
  void* value;
  DropFn drop;  // null: the value is plain heap memory
  EntityId entity;
  u64 lastFrame;
  bool frameScoped;
};

// An open-addressed table of positions in a window's keyed entries, found by their key (unique
// in a window); a slot of -1 is empty. Heap memory, freed with the entries.
struct KeyedIndex {
  KeyedIndex() = default;
  KeyedIndex(const KeyedIndex&) = delete;
  KeyedIndex& operator=(const KeyedIndex&) = delete;
  ~KeyedIndex();  // frees the table of a window deleted without its release
  i32* slots = nullptr;
  u32 mask = 0;  // capacity - 1, a power of two; 0 while there is no table
  int used = 0;
};

// One place in a window's last-frame records that names an editor state: which list, and where.
struct InputRecordRef {
  const InputState* state;
  u32 list;  // InputRecordList
  i32 at;
};

// The window's records that name editor states, sorted by state, so a state released between
// frames lets go of its few records without walking all of them. Made when first needed after the
// records change (the stamp below), and used only while it matches them.
struct InputRecordIndex {
  base::Vec<InputRecordRef> refs;
  bool made = false;
  u64 drawnFrames = 0;  // the window's drawnFrames it was made at
  const void* lists[4] = {};
  int lens[4] = {};
};

struct MotionEntry {
  u32 key;
  u64 lastFrame;
  void* buffer;
  int size;  // bytes of the buffer
};

// The element picked last, copied out of the frame that painted it. Its id and text are heap
// copies: the frame arena they pointed into is rewound by the next frame.
struct InspectorPicked {
  base::Str id{};    // heap; empty when the element has none
  base::Str text{};  // heap
  int clickId = 0;
  u8 kind = 0;
  int depth = 0;    // paint depth
  bool row = true;  // its flex direction is row
  f32 padding = 0;  // the largest of its four paddings
  f32 gap = 0;      // the larger of its two gaps
  f32 radius = 0, border = 0, fontSize = 0;
  bool hasBg = false;
  Rgba bg;
  Style style;  // its own style as painted

  InspectorPicked() = default;
  InspectorPicked(const InspectorPicked&) = delete;
  InspectorPicked& operator=(const InspectorPicked&) = delete;
  ~InspectorPicked() {
    base::StrFree(id);
    base::StrFree(text);
  }
};

struct InspectorState {
  bool open = false;
  bool picking = false;
  bool hovered = false;
  bool selected = false;
  bool pickPending = false;  // a pick at pickPoint waits for the next frame's paint
  base::PointF pickPoint;
  Bounds selectedBounds;  // of the element picked last
  InspectorPicked picked;
};

// Bounds events reported by the platform's window delegate.
enum WindowBoundsKind : u8 {
  kBoundsResize = 0,
  kBoundsLiveResizeEnd = 1,
  kBoundsMove = 2,
  kBoundsMiniaturize = 3,
  kBoundsDeminiaturize = 4,
};

struct WindowBoundsEvent {
  u8 kind;
  ScreenBounds frame;
};

using ShouldCloseFn = bool (*)(void* user, Window* window);
using BoundsChangedFn = void (*)(void* user, Window* window, WindowBoundsEvent event);
using ActivationChangedFn = void (*)(void* user, Window* window, bool active);

// How long one frame took; the window keeps the last 256 in a ring (slot = frame % 256).
struct FrameTiming {
  double start = -1;                       // kit-clock seconds; -1 for a slot no frame has written
  float duration = 0;                      // seconds from the frame's start to the end of its work
  u64 invalidations = 0;                   // redraw requests since the previous frame recorded its timing
  double presented = -1;                   // end time of a presented frame; -1 headless or not presented
  float build = 0, layout = 0, paint = 0;  // seconds per phase
};

inline constexpr int kFrameTimingSlots = 256;

// A virtual list's layout cache for one row, kept while the row stays in use.
struct LayoutRowCacheEntry {
  u64 key = 0;
  i32 sub = 0;
  u64 lastFrame = 0;             // window frame number of its last use
  LayoutCache* cache = nullptr;  // owned
};

struct PaintedNativeSurface {
  Listener surface;
  Listener other;
  u64 frame;
};

struct Window {
  App* app = nullptr;
  u64 serial = 0;              // unique for the process: finds the window again after it may have closed
  PlatWindow* plat = nullptr;  // null once the platform window has closed
  // The paint and layout context, embedded: it holds the logical content size in points and the
  // resolution (96 dpi = scale 1) as the last frame saw them, and the last frame's hit regions.
  PaintCtx paint;

  base::Arena* frameArena = nullptr;
  WindowSelection* selection = nullptr;
  // Text selection scope ids, innermost last: text hits painted while it is not empty carry the
  // key of its top.
  base::Vec<u64> selectionScopes;

  EntityId root;
  base::Vec<EntityId> rendered;  // entities rendered in the last frame

  base::Vec<PaintedNativeSurface> nativeSurfaces;
  bool autoscrollPending = false;
  Bounds autoscroll;

  float remSize = 16;
  float tooltipSuppressWidth = -1;
  float borderMetric = -1;  // read by styled window chrome; -1 unset
  float borderWidth = 4;

  bool active = true;
  bool open = true;
  bool zoomed = false;
  bool minimized = false;
  // Client decorations: the sides the platform says the window is tiled on, and what the window
  // border reported in its last frame (shadow size, tiling, resize band width) for the
  // platform's resize hit testing and shadow area.
  Tiling tiling;
  float borderShadowSize = 0;
  Tiling borderTiling;
  float borderResizeHitSize = 0;

  ShouldCloseFn shouldClose = nullptr;
  void* shouldCloseUser = nullptr;
  BoundsChangedFn boundsChanged = nullptr;
  void* boundsChangedUser = nullptr;
  ActivationChangedFn activationChanged = nullptr;
  void* activationChangedUser = nullptr;

  Window* modalParent = nullptr;  // the window this one currently holds modal

  bool continuousAnimation = false;
  bool animationFrameWanted = false;
  double lastAnimationFrame = 0;  // 0: no frame drawn yet

  // Pointer and gesture state read by timers and activation.
  int buttonsHeld = 0;  // bit per held mouse button
  float pointerX = 0, pointerY = 0;
  u32 heldModifiers = 0;
  bool dragActive = false;
  u64 dragOverId = 0;
  base::PointF dragOffset;
  bool touchPress = false;
  int virtualKeyboardRequests = 0;
  bool visualViewportSet = false;
  Bounds visualViewport;
  base::RectF safeAreaInsets;  // x left, y top, w right, h bottom
  base::RectF keyboardInsets;
  bool scrollPending = false;
  double scrollFlushDue = 0;
  double scrollbarFadeDue = 0;  // the earliest hide delay of a shown scrollbar ends; 0 none
  u8 longPressState = 0;        // 0 idle, 1 armed, 2 fired
  double longPressTime = 0;
  base::PointF longPressPos;

  InputState* focusedInput = nullptr;
  InputState* editingInput = nullptr;
  EntityId fallbackPrompt;
  DragOutRequest* dragOut = nullptr;

  InspectorState inspector;
  int imeInvalidations = 0;

  u8 cursorKind = 0;                    // CursorKind applied last
  CursorImage* cursorCustom = nullptr;  // custom cursor applied last (not owned)
  bool cursorHidden = false;

  ScrollFadeList* scrollFades = nullptr;  // overlay scroll bar fades by scroll id; made on first use

  base::Vec<KeyedEntry> keyed;
  KeyedIndex keyedIndex;  // keyed's positions by key, kept in step with it (keyed_state.cpp)
  base::Vec<MotionEntry> motion;
  base::Vec<u32> plotAppearScopes;

  WinOpts opts;

  Listener onKey, onUnhandledClick, onMouseDown, onMouseUp, onMouseMove, onMouseExit, onScrollWheel;

  base::Vec<Timer> timers;
  u32 nextTimerId = 1;
  bool timersTicking = false;
  bool closed = false;
  bool queuedForReap = false;

  // --- Keyboard focus and key dispatch (rebuilt lists describe the last painted frame) ---
  int focusedId = 0;
  u32 focusGeneration = 0;
  base::Vec<FocusEntry> focusList;         // Tab order
  base::Vec<DispatchEntry> dispatchChain;  // pre-order: contexts, listeners, focus markers
  int keyRootPosition = 0;                 // chain index where keys start with nothing focused (FocusPosition)
  base::Vec<BlurRecord> blurListeners;
  u32 nextBlurId = 1;
  Modifiers modifiers;
  bool commandRedraw = false;  // redraw whenever the command key changes
  bool enterConsumed = false;
  bool suppressNextChar = false;
  // The character the key being pressed types next, as the platform knows it at the press (0
  // none), and whether a typed character's key-down walk is that character's, following the walk
  // of its own press: a script hears the two as one key-down.
  u32 pressCharacter = 0;
  bool charFollowsPress = false;
  bool keyClickArmed = false;
  // The key press being dispatched was taken by the focused text input or the selection copy; the
  // window key listener hears it all the same and leaves it (a Backspace that deleted in a field
  // is no command of the window). Cleared when the press ends.
  bool keyTakenByFocused = false;
  u32 keyClickFocusGeneration = 0;
  int pendingTrap = 0, pendingTrapFocus = 0, previousPendingTrap = 0;

  bool inFrame = false;
  u64 drawnFrames = 0;  // frames entered, each of which may make the records anew
  InputRecordIndex inputRecords;
  bool redrawAgain = false;
  // A live region was built in the frame being drawn (cleared as each frame starts), so the
  // platform knows to watch this window's announcements.
  bool liveRegionInFrame = false;
  u64 frame = 0;  // advanced by every drawn frame
  double frameStart = 0;
  u64 invalidations = 0;
  bool redraw = true;  // a new window draws its first frame
  int relayoutDepth = 0;

  base::Vec<PromptRequest*> prompts;           // requests waiting for an answer, oldest first
  PointerState ptr;                            // pointer dispatch between events
  AccessibilityTree* accessibility = nullptr;  // the projected nodes and their tables; made on first use
  bool transparent = false;                    // set when the window is created; this platform never makes one

  // --- Frame driver ---
  EntityId tooltip;                    // the window's own tooltip overlay entity, invalid when none
  EntityId tooltipRoot;                // a root view's overlay, which the view renders itself
  int tooltipElementId = 0;            // the element whose hover asked for the current tooltip
  bool tooltipHoverAsked = false;      // a hover asked for a tooltip since the last frame's sweep
  bool tabListsBuilt = false;          // a tab list was built in this frame: its tabs need focus prepared
  LayoutCache* layoutCache = nullptr;  // created by the first frame that has a tree
  base::Vec<int> coveredScrollbars;    // scroll areas whose bar is covered at the pointer
  FrameTiming timings[kFrameTimingSlots];

  // --- Layout pass ---
  base::Vec<LayoutRowCacheEntry> rowCaches;  // virtual-list row caches, swept once per frame
  u64 rowCacheSweepFrame = 0;                // frame number of the last sweep of rowCaches
  int rowCacheNext = 0;                      // where the next look-up in rowCaches starts
  base::Vec<EntityId> imageCacheStack;       // image-cache entities of the subtree being walked
  // Edges whose inset anchored placement ignores: bit 0 top, 1 left, 2 right, 3 bottom. A window
  // that does not use insets gives none.
  u8 insetEdgeFlags = 0;
  bool usesInsets = false;

  ~Window();
};

// --- Opening, closing and reaping ---

Window* WindowAlloc(App* app, WinOpts opts);
Window* WindowOpen(App* app, base::Str title, int width, int height, WinOpts opts);
Window* WindowOpenView(App* app, base::Str title, int width, int height, EntityId root, WinOpts opts);
int AppRunView(base::Str title, int width, int height, EntityId root, App* app, WinOpts opts);
bool WindowShouldClose(Window* w);
void WindowOnShouldClose(Window* w, ShouldCloseFn fn, void* user);
void WindowClosed(Window* w);
void ReapClosedWindows();
int ReapQueueLength();
void WindowReleaseResources(Window* w);
bool AppAnyWindowOpen(App* app);
// The open window with that serial, or null once it closed.
Window* AppWindowBySerial(App* app, u64 serial);
Window* AppFirstOpenWindow(App* app);
bool PlatWindowCanBeTransparent();

// Marks a window for redraw: the invalidation count grows and the redraw flag is set.
void AppInvalidate(Window* w);
// The marking rule of notifications: an inactive window with a pending animation frame only counts.
void WindowMarkChanged(Window* w);

void AppClose(Window* w);
void AppQuit(Window* w);
void AppQuitAll(App* app);
// Quitting as the user asks for it (the quit chord, a signal): every open window is closed as its
// close button would close it, asking its should-close hook first (with app->closingAll set, so
// that a hook may refuse for the sake of another window's unsaved work before anything closes);
// the first window that refuses ends the walk, so unsaved work stops the quit. True when every
// window closed.
bool AppCloseAll(App* app);

// --- Posted tasks and timers ---

void WindowPost(Window* w, Listener l, const void* data);
// Queues a plain callback on the main-thread queue, with no drop callback.
void ExecPost(base::Func0 fn);
int PostedTaskCount();
int WindowSetInterval(Window* w, int ms, Listener l);
int WindowSetTimeout(Window* w, int ms, Listener l);
int WindowArmTimer(Window* w, int ms, Listener l, bool repeat);
void WindowCancelTimer(Window* w, int id);
double TimerNextDue(double now, int ms, bool repeat);
int WindowTimerMs(Window* w);
double WindowTimersDue(const Window* w);
// Asks for a frame when a shown scrollbar's hide delay runs out (the earliest of the frame).
void WindowScrollbarFadeDueAt(Window* w, double due);
void PlatSetTimer(Window* w, int ms);
void AppRequestAnim(Window* w, bool on);
void WindowRequestAnimationFrame(Window* w);
void WindowTimerTick(Window* w);
void WindowSelectionAutoScrollTick(Window* w);
// Detaches queued posted tasks of an application so that they do nothing when they run.
void PostedTasksDetach(App* app);

// --- Visibility, parenting and activation ---

void WindowSetVisible(Window* w, bool visible, bool activate);
void PlatWindowShow(Window* w, bool visible, bool activate);
void WindowModalTake(Window* w);
void WindowModalRelease(Window* w);
void PlatWindowSetModal(Window* w, Window* parent, bool on);
bool WindowIsEnabled(Window* w);
void WindowSetParent(Window* w, Window* parent);
void PlatWindowSetParent(Window* w, Window* parent);
void OrderFrontOnce(Window* w);
void AttachToParent(Window* w);
void WindowSetActive(Window* w, bool active);
bool WindowIsActive(Ctx* ctx);
bool WindowIsActive(Window* w);
void WindowActivateInApp(Window* w);
void AppActivate(Window* w);
bool AppIsMaximized(Window* w);
bool AppIsMinimized(Window* w);

// --- Hooks and window-level listeners ---

void WindowOnBoundsChanged(Window* w, BoundsChangedFn fn, void* user);
void WindowBoundsNotify(Window* w, WindowBoundsEvent event);
void WindowOnActivationChanged(Window* w, ActivationChangedFn fn, void* user);
void WindowOnKey(Window* w, Listener l);
void WindowOnUnhandledClick(Window* w, Listener l);
void WindowOnMouseDown(Window* w, Listener l);
void WindowOnMouseUp(Window* w, Listener l);
void WindowOnMouseMove(Window* w, Listener l);
void WindowOnMouseExit(Window* w, Listener l);
void WindowOnScrollWheel(Window* w, Listener l);

// --- Geometry ---

struct WindowSizeInfo {
  float width, height;    // points
  int pxWidth, pxHeight;  // pixels
};

WindowSizeInfo WindowSize(Window* w);
// Points to pixels at the context's resolution, halves away from zero; 0 or less dpi is 96.
int DipToPx(const PaintCtx* pc, float dip);
float WindowRemSize(const Window* w);
void WindowSetRemSize(Window* w, float rem);
void WindowSetInsets(Window* w, base::RectF safeArea, base::RectF keyboard);
void WindowSetVisualViewport(Window* w, Bounds viewport);
void WindowClearVisualViewport(Window* w);
Bounds WindowFullyVisibleBounds(const Window* w);
base::PointF ScreenBoundsShiftInto(ScreenBounds rect, ScreenBounds area, bool partial);
base::PointF ScreenBoundsCentered(ScreenBounds rect, ScreenBounds area);
void WindowSetFrameBounds(Window* w, ScreenBounds frame);
void WindowSetMaxSize(Window* w, base::SizeF size);
void WindowRequestAutoscroll(Window* w, Bounds rect);
bool WindowTakeAutoscroll(Window* w, Bounds* out);
void WindowRequestVirtualKeyboard(Window* w);

// --- Inspector and pointer queries ---

void WindowToggleInspector(Window* w);
void WindowInspectorPick(Window* w, bool picking);
InspectorState* WindowInspector(Ctx* ctx);
// Copies the element the paint pass picked into the window's inspector record.
void WindowInspectorKeepPick(Window* w);
// The element drag in progress in the Ctx's window (kind, value, payload), or null when none
// is (and without a window). Valid until the drag ends.
const ElementDrag* WindowActiveDrag(Ctx* ctx);
u64 WindowDragOverId(Ctx* ctx);
base::PointF WindowDragOffset(Ctx* ctx);
bool WindowIsTouchPress(Ctx* ctx);
void WindowCancelPointerGesture(Window* w);
void WindowTrackPaintedNativeSurface(Window* w, Listener surface, Listener other);
int WindowFlushImeCoordinates(Window* w);

// --- Keyed per-window state ---

void* WindowKeyedState(Window* w, u32 key, void* candidate, DropFn drop);
// The value kept under the key, or null; makes nothing.
void* WindowKeyedStateFind(Window* w, u32 key);
void* WindowFrameKeyedState(Window* w, u32 key, void* candidate, DropFn drop);
EntityId WindowKeyedEntity(Window* w, App* app, u32 key, void* candidate, DropFn drop);
// The live entity kept under the key, or kNoEntity; makes nothing.
EntityId WindowKeyedEntityFind(Window* w, App* app, u32 key);
// The value kept under the key, or null, as WindowFrameKeyedState keeps it for this frame; makes nothing.
void* WindowFrameKeyedStateFind(Window* w, u32 key);
void WindowKeyedSweep(Window* w);
void WindowKeyedFree(Window* w);
void WindowKeyedDropEntities(Window* w);

template <class T>
T* KeyedState(Ctx* ctx, u32 key) {
  if (!ctx || !ctx->window) return nullptr;
  // Looked up first, so that finding kept state allocates nothing (it runs every frame).
  if (void* kept = WindowKeyedStateFind(ctx->window, key)) return static_cast<T*>(kept);
  return static_cast<T*>(WindowKeyedState(ctx->window, key, new (std::nothrow) T(), &EntityDropT<T>));
}

template <class T>
T* FrameKeyedState(Ctx* ctx, u32 key) {
  if (!ctx || !ctx->window) return nullptr;
  if (void* kept = WindowFrameKeyedStateFind(ctx->window, key)) return static_cast<T*>(kept);
  return static_cast<T*>(WindowFrameKeyedState(ctx->window, key, new (std::nothrow) T(), &EntityDropT<T>));
}

// A window key for state of one kind under an element id: the id path (the Ctx's scope, '/', the
// id) mixed with a 32-bit kind. Never 0.
u32 KeyedStateKey(u32 scope, base::Str id, u32 kind);
// The key of an element's window-keyed state: the id path mixed with the 30-bit FNV-1a hash of
// the state's type name, so that two kinds of state kept for one element never share an entry.
u32 ElementStateKey(u32 scope, base::Str id, base::Str typeName);

// The state entity kept under `key` in the context's window: made from a default T on first use
// and kept until the window closes; kNoEntity without a Ctx, window or application.
template <class T>
Entity<T> KeyedEntity(Ctx* ctx, u32 key) {
  if (!ctx || !ctx->window || !ctx->app) return Entity<T>{kNoEntity};
  // Looked up first: a candidate made only to be dropped costs its making and its release (an
  // editor state's release makes the windows let go of it) for every element every frame.
  EntityId kept = WindowKeyedEntityFind(ctx->window, ctx->app, key);
  if (kept.Valid()) return Entity<T>{kept};
  return Entity<T>{WindowKeyedEntity(ctx->window, ctx->app, key, new (std::nothrow) T(), &EntityDropT<T>)};
}

// The window-keyed state entity of an element (per id and type name), as KeyedEntity.
template <class T>
Entity<T> ElementStateEntity(Ctx* ctx, base::Str id, base::Str typeName) {
  if (!ctx) return Entity<T>{kNoEntity};
  return KeyedEntity<T>(ctx, ElementStateKey(ctx->scope, id, typeName));
}

void* WindowMotionState(Window* w, u32 key, int size);
void* WindowPlotAppearScopeToken(Window* w, u32 key);
u32 WindowPlotAppearScope(const Window* w);
void WindowMotionSweep(Window* w);
void WindowMotionFree(Window* w);

// --- Laid-out heights ---

using LaidOutHeightFn = bool (*)(void* user, Ctx* ctx, El* el, float height);

struct LaidOutHeight {
  float measured = -1;
  float inUse = -1;
  int changes = 0;
  float offset = 0;
  bool contentHeight = false;
  LaidOutHeightFn listener = nullptr;
  void* user = nullptr;
  Ctx ctx;
};

u32 HashClickId(base::Str s);
u32 LaidOutHeightKey(u32 scope, base::Str id);
LaidOutHeight* UseLaidOutHeight(Ctx* ctx, base::Str id, float initialHeight);
bool TrackLaidOutHeight(Ctx* ctx, El* el, LaidOutHeight* state);
bool TrackLaidOutHeight(Ctx* ctx, El* el, LaidOutHeight* state, LaidOutHeightFn fn, void* user);
bool LaidOutHeightObserve(LaidOutHeight* state, float height);
void LaidOutHeightPrePaint(PaintCtx* pc, El* el, void* state);

// --- Frames ---

// Draws one frame of the window (platform context null and pixel sizes 0 when headless).
void WindowDrawFrame(Window* w, void* platformContext, int pxWidth, int pxHeight, float width, float height);
// One frame without a paint target, as the headless test platform draws (counts as presented).
void WindowDrawFrameHeadless(Window* w, float width, float height);

}  // namespace vorn
