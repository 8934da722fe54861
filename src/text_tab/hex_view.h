#pragma once
// The hex view of a text tab: rows of offset, bytes and characters over a file of any size,
// read on demand through one page buffer, with go-to and a search on a thread of its own.
//
//   HexViewOpen ── RenderHexTab (each frame: layout, paging, rows, thumb, status bar)
//   HexViewOnKey / HexViewOnWheel / HexOnTrackDown ── scroll, go to, find
//   HexFindStart ── PlatThreadRun(HexSearchThread) ... HexViewOnTick takes the result
//
// The view and its search thread share one HexSearch record per search. The thread touches only
// the record (its shared fields under the record's mutex) and its own file reader. Whoever lets
// go last frees the record: the view when it cancels or takes a finished search, the thread when
// it ends a search the view has abandoned. The view never waits for the thread.

#include "text_tab/text_encoding.h"
#include "vorn/base/geometry.h"
#include "vorn/base/platform.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/runtime/input_records.h"

struct AppView;
namespace vorn {
struct ClickEvent;
struct Ctx;
struct El;
struct KeyEvent;
struct TickEvent;
}  // namespace vorn

constexpr int kHexPageBytes = 262144;    // the display page
constexpr int kHexNeedleMax = 4096;      // the longest search needle in bytes
constexpr int kHexChunkExtra = 1048575;  // a search chunk holds this many bytes plus the needle
constexpr u64 kHexBeforeStart = ~0ull;   // a backward search's start before the first byte
constexpr float kHexRowH = 20;           // every row's height in points
constexpr float kHexFontSize = 13;       // the monospace text's size in points
constexpr int kHexMessageMs = 4000;      // how long the view's notifications stay

// One search, shared between the view and its thread.
struct HexSearch {
  base::Mutex mutex;
  base::Str path;  // heap copy
  u8 needle[kHexNeedleMax] = {};
  int needleLen = 0;
  bool ignoreCase = false;
  bool forward = true;
  u64 start = 0;  // kHexBeforeStart: before the first byte
  // Under the mutex:
  u64 size = 0;      // written by the thread once it has opened the file
  u64 progress = 0;  // candidate positions examined
  bool found = false;
  u64 foundOffset = 0;
  bool cancel = false;     // set by the view
  bool done = false;       // set by the thread at its end
  bool abandoned = false;  // set by the view when it lets go of a running search
};

// The hex view a text tab owns while in hex mode.
struct HexView {
  TextFileReader* reader = nullptr;  // owned, the file opened "rb"
  u64 size = 0;                      // read at opening and again at every page read
  u64 top = 0;                       // first visible byte, a multiple of bytesPerRow
  int rows = 40;                     // visible data rows
  int bytesPerRow = 16;              // 8 to 256 in steps of 8 after the first layout
  u8* page = nullptr;                // kHexPageBytes, zeroed at opening
  u64 pageStart = 0;
  int pageLen = 0;
  float wheelRemainder = 0;
  bool dragging = false;        // the scroll bar's thumb is being dragged
  vorn::Bounds track, content;  // from the last frame
  bool hasSelection = false;
  u64 selStart = 0;
  int selLen = 1;
  base::Str path;        // heap
  base::Str searchText;  // heap: the last text searched for
  HexSearch* search = nullptr;
};

// --- Life ---

// The view over a file, or null when the file cannot be opened (or memory runs out).
HexView* HexViewOpen(base::Str path);
// Cancels any search and frees everything; null is allowed.
void HexViewFree(HexView* hex);

// --- The tab (window view level) ---

// A text tab's hex view as the tab's element: rows and scroll track over the status bar, ids
// scoped by "hex-tab-%d" with the tab's uid.
vorn::El* RenderHexView(AppView* view, vorn::Ctx* ctx, HexView* hex, int uid);
// Keys of the active text tab's hex view; true when the key was used.
bool HexViewOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The same for a given hex view.
bool HexViewKey(AppView* view, vorn::Ctx* ctx, HexView* hex, const vorn::KeyEvent* event);
// The scroll track's mouse-down listener (argument: the tab's uid).
void HexOnTrackDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseDownEvent* down, u64 uid);
// The status bar buttons' listeners (argument: the tab's uid); each acts only while its tab is
// the window's active text tab: back to text, the go-to and find prompts, next and previous
// match, and cancelling the running search.
void HexOnViewAsText(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);
void HexOnGoTo(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);
void HexOnFind(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);
void HexOnFindNext(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);
void HexOnFindPrev(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);
void HexOnFindCancel(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* click, u64 uid);

// --- Pointer input and the search tick of one view ---
// The window routes its wheel, pointer moves and releases and the hex search feature timer to
// the active text tab's view (HexViewOnWheel, HexViewOnMouseMove, HexViewOnMouseUp,
// HexViewOnTick, HexTickWanted); these are what those routes do with the view.

// A wheel step: every whole 20 units one row, a positive delta towards the start; the rest kept.
bool HexViewWheel(HexView* hex, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// A press on the scroll track starts dragging the thumb and puts its centre under the pointer.
void HexViewTrackPress(HexView* hex, vorn::Ctx* ctx, float y);
// A pointer move: true (taken) while dragging with the primary button held; any other move ends
// the drag.
bool HexViewPointerMove(HexView* hex, vorn::Ctx* ctx, const vorn::MouseMoveEvent* move);
// A release ends the drag.
void HexViewPointerUp(HexView* hex);
// The tick's work on one view: a finished search becomes the selection or a message. True when
// a search was taken.
bool HexViewTakeSearch(vorn::Ctx* ctx, HexView* hex);

// --- Go to and search ---

// An offset below the size (0 on an empty file) becomes the selection and its row the top row.
bool HexViewGoTo(HexView* hex, u64 offset);
// Offset text: "0x1F", "1Fh", "1f" hexadecimal, "31" decimal, spaces at both ends ignored.
bool HexParseOffset(base::Str text, u64* offset);
// Searches forward for the text from the first visible byte (the prompt's Find).
void HexViewFind(HexView* hex, vorn::Ctx* ctx, base::Str text);
// Starts a search for the stored text: fresh from the top, else next to the selection.
void HexFindStart(HexView* hex, vorn::Ctx* ctx, bool forward, bool fresh);
// Needle text: "text" in quotes with case, 0x4D 5A as bytes, anything else ignoring ASCII case.
bool HexParseNeedle(base::Str text, u8* buf, int capacity, int* length, bool* ignoreCase);
// The search thread's body; frees the record at its end when the view has abandoned it.
void HexSearchThread(HexSearch* search);
// Cancels a running search without a message; the view forgets the record either way.
void HexCancelSearch(HexView* hex);
// How many search records exist now (a test's way to see that abandoned ones are freed).
int HexSearchRecordsLive();

// --- Layout and formatting ---

void HexScrollRows(HexView* hex, i64 rows);
void HexClampTop(HexView* hex);
// The top offset of the last page: n x min(floor(size / n), last top row).
u64 HexLastTopOffset(const HexView* hex);
// Hex digits of size - 1 (at least 1).
int HexOffsetDigits(u64 size);
// The offset in upper-case hex with leading zeros to the size's digit count (more when needed).
base::Str HexOffsetTemp(u64 offset, u64 size);
// Two upper-case digits per byte, single spaces between; a short row padded to bytesPerRow.
base::Str HexBytesTemp(const u8* bytes, int count, int bytesPerRow);
// Bytes 32 to 126 as themselves, others as ".".
base::Str HexCharsTemp(const u8* bytes, int count);
// The status bar's right text: the search's progress while one runs, else the offsets shown.
base::Str HexStatusTemp(const HexView* hex);
// One frame's layout and paging: bytes per row, rows, the page, the clamped top. c is the width
// of one monospace character (0 when unknown). The visible bytes and their count come back.
const u8* HexLayout(HexView* hex, float charW, int* visible);
