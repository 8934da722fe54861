#pragma once
// The disk-usage treemap of a tab: the tab's file list gives way to a squarified treemap of its
// folder, every file a rectangle whose area follows its size, nested in its folders' rectangles
// and coloured by kind. Four detached workers walk the tree through the file-system interface and
// the map grows while they run; zooming navigates the tab itself, so path bar and history follow.
//
//   AppToggleDiskTree ── RenderDiskTree: scan upkeep ── DiskScanStart ── 4 x DiskScanWorker
//     ├─ header texts (under the scan's mutex)
//     └─ canvas: PaintDiskTree ── DiskLayoutDir ── DiskEmitTile (tiles kept for hit testing)
//   DiskTreeOnMouseDown / OnMouseMove / OnHover / OnWheel / OnKey ── DiskZoomTo ── AppGoDir
//   DiskTreeOnTick (200 ms) while gDiskChanges moves or a scan runs

#include <pthread.h>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/runtime/input_records.h"

struct AppTab;
struct AppView;
namespace vorn {
struct Ctx;
struct El;
struct TickEvent;
struct KeyEvent;
struct PaintCtx;
struct Theme;
}  // namespace vorn

// One file or folder, in its scan's arena.
struct DiskNode {
  base::Str name;
  DiskNode* parent = nullptr;
  DiskNode** children = nullptr;
  int childCount = 0;
  u64 bytes = 0;            // a file's size; a folder's sum over everything listed below it so far
  u64 files = 0;            // 1 for a file; a folder's count of files below it so far
  u64 unreadableBelow = 0;  // folders at or below this one whose listing failed, so far
  u8 folder = 0, listed = 0, unreadable = 0;
  u8 kind = 0;  // 0 folder, 1 other file, 2-8 the kinds of DiskKindOf
};

// One scan of one root folder, shared by reference count: the owner, each started worker and a
// grafted successor hold one; the last release frees it.
struct DiskScan {
  pthread_mutex_t mutex;
  pthread_cond_t cond;
  int refs = 0;
  int activeWorkers = 0;
  int inProgress = 0;  // folders being listed now
  u8 cancel = 0, done = 0;
  base::Arena* arena = nullptr;  // every node and name
  base::Str root;                // heap
  DiskNode* rootNode = nullptr;
  base::Str rootError;  // heap; empty when the root was read
  base::Vec<DiskNode*> queue;
  int next = 0;
  u64 foldersListed = 0, foldersUnreadable = 0;
  DiskScan* previous = nullptr;  // a grafted scan's supplier, held by reference
  base::Str graftName;           // heap: the child folder whose results it supplies
};

// One painted rectangle.
struct DiskTile {
  float x = 0, y = 0, w = 0, h = 0;
  DiskNode* node = nullptr;    // none for a small-items tile
  DiskNode* folder = nullptr;  // a small-items tile's folder
  u64 smallCount = 0, smallBytes = 0;
  int depth = 0;  // 0 for the children of the current folder
};

// A tab's disk tree (main thread only).
struct DiskTree {
  DiskScan* scan = nullptr;
  DiskNode* selected = nullptr;
  DiskTile hover;
  bool hovered = false;
  base::Str shownDir;         // heap: the folder the tiles and the hover were made for
  base::Vec<DiskTile> tiles;  // of the last paint, in painting order
  float canvasX = 0, canvasY = 0, canvasW = 0, canvasH = 0;
  float wheelSum = 0;
  u64 wheelTimeMs = 0;   // the last step
  u64 wheelEventMs = 0;  // the last wheel event: a pause of 400 ms restarts the sum
};

// One layout pass: the paint context (null lays out without painting), the tree whose tiles it
// fills, the theme and the tile font size.
struct DiskLayoutCtx {
  vorn::PaintCtx* pc = nullptr;
  DiskTree* tree = nullptr;
  const vorn::Theme* theme = nullptr;
  float fontSize = 12;
};

// Rectangles below this area in square points fold into one small-items tile.
inline constexpr float kDiskSmallArea = 30;
// Nesting stops below this depth and once this many tiles were emitted in a paint.
inline constexpr int kDiskMaxNestDepth = 11;
inline constexpr int kDiskMaxTiles = 40000;
// Folders deeper than this below the scan root are not listed.
inline constexpr int kDiskMaxScanDepth = 255;
inline constexpr int kDiskWorkers = 4;

// The change counter every worker raises after each folder and when it exits.
u64 DiskChanges();

// --- Kinds and paths ---

// The kind of a file by its extension (1 to 8 characters, case ignored); 1 when none matches.
int DiskKindOf(base::Str name);
// The kind's colour in the theme.
vorn::Rgba DiskKindColor(const vorn::Theme& t, int kind);
// The rest of path below base: trailing separators ignored, the match ending at a separator;
// false when path is not base or inside it.
bool DiskRelPath(base::Str base, base::Str path, base::Str* rest);
bool DiskNameEq(base::Str a, base::Str b, bool ignoreCase);
// The node of a folder path, or null; notFoundYet tells that the scan may still find it.
DiskNode* DiskFindNode(DiskScan* scan, base::Str path, bool* notFoundYet);
base::Str DiskNodePathTemp(base::Str rootPath, const DiskNode* node);

// --- Scans ---

// A started scan of the root with four workers; a previous scan that is done and whose root lies
// directly inside the new root supplies that child folder's results.
DiskScan* DiskScanStart(base::Str root, DiskScan* previous);
// Sets the cancel flag and wakes the workers.
void DiskScanCancel(DiskScan* scan);
void DiskScanRelease(DiskScan* scan);
// The worker thread's body.
void DiskScanWorker(DiskScan* scan);
// Reads the done flag under the mutex.
bool DiskScanDone(DiskScan* scan);
// Whether the folder is on a pseudo file system (proc, sysfs, cgroup and the like), whose sizes
// are not disk usage: such folders are never entered.
bool DiskIsPseudoFileSystem(base::Str path);

// --- Layout ---

// Lays out the folder's children in the rectangle at the depth, appending tiles (and painting
// them when the context has a paint context).
void DiskLayoutDir(DiskLayoutCtx* lc, DiskNode* folder, int depth, float x, float y, float w, float h);
// The last painted tile containing the point; null when none.
const DiskTile* DiskTileAt(const DiskTree* tree, float x, float y);
// The painting hook of the canvas.
void PaintDiskTree(vorn::PaintCtx* pc, vorn::El* el, void* data);

// --- The tab's tree ---

// Turns the active tab's disk tree off, or on when the tab shows a real folder (else notifies).
void AppToggleDiskTree(AppView* view, vorn::Ctx* ctx);
// Cancels and releases the scan and frees the tree (null is allowed).
void DiskTreeFree(DiskTree* tree);
// Scans the active tab's folder afresh (no grafting), dropping selection, hover and tiles.
void DiskTreeRescan(AppView* view);
bool DiskTreeOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
bool DiskTreeOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel);
// The tab has a disk tree and shows a real folder.
bool DiskTreeShown(const AppTab* tab);
// The header and the canvas in place of the current tab's file list; null without a tree.
vorn::El* RenderDiskTree(AppView* view, vorn::Ctx* ctx);
// Selects the tile's neighbour in a direction (0 left, 1 right, 2 up, 3 down) among the tiles of
// the selected node's siblings; selects the first tile of depth 0 when none is selected.
void DiskTreeMoveSelection(DiskTree* tree, int direction);
// The pointer's wheel step, at a time in milliseconds: -1 up to the parent, +1 zoom in, 0 nothing.
int DiskTreeWheelStep(DiskTree* tree, float dy, u64 nowMs);

// --- Feature timer ---

void DiskTreeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent* tick);
// While the window has a disk tree in any tab and the change counter moved or a scan runs.
bool DiskTreeTickWanted(AppView* view);
