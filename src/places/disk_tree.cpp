// The disk tree in a tab: the scan upkeep at render, the header texts, the squarified layout and
// its painting, the pointer, wheel and keys, and the feature timer. The layout is recomputed at
// every paint from the live sums under the scan's mutex; the tiles of the last paint are what the
// pointer and the arrow keys hit.

#include "places/disk_tree.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_filter.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "settings/command_ids.h"
#include "vorn/base/fmt.h"
#include "vorn/component/notification_type.h"
#include "vorn/elements/element.h"
#include "vorn/paint/canvas.h"
#include "vorn/paint/text_draw.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/key_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/text_measure.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_keys.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

constexpr float kDiskHeaderH = 26;
constexpr int kDiskKeyEnter = 13, kDiskKeyEscape = 27, kDiskKeyLeft = 37, kDiskKeyUp = 38, kDiskKeyRight = 39,
              kDiskKeyDown = 40;
// DiskTreeWheelStep adds up wheel distance until its absolute value reaches this; smaller
// movements are kept in the sum, not lost.
constexpr float kWheelThreshold = 60;
// A gap longer than the first value drops the distance gathered so far. The second is the time
// after a step in which a further full threshold is discarded, so one long fling does not run
// through several folders.
constexpr u64 kWheelRestartMs = 400, kWheelSwallowMs = 250;

float DiskTileFontSize() { return float(UiFont() - 1); }

// --- Painting of one tile ---

void DiskFillTile(DiskLayoutCtx* lc, float x, float y, float w, float h, vorn::Rgba c) {
  // A null paint context still gives a full layout: the tiles are recorded and only the drawing is
  // skipped. DiskTileText follows the same rule.
  if (lc->pc) vorn::CanvasFillRect(lc->pc, x, y, w, h, c);
}

void DiskTileText(DiskLayoutCtx* lc, base::Str text, float x, float y, float innerW, vorn::Rgba c) {
  if (!lc->pc) return;
  vorn::DrawTextAt(lc->pc, text, x, y, innerW - 6, lc->fontSize, c, true, false, 0, 0, 0);
}

// Records the tile first, then paints it and, for a folder, lays out its children inside it. A
// parent therefore precedes its descendants in the tile list, and DiskTileAt depends on that
// order.
void DiskEmitTile(DiskLayoutCtx* lc, const DiskTile& tile) {
  // One pixel at the right and bottom stays unpainted as the gap between neighbours. A tile 1.5
  // wide leaves a face of 0.5 and is dropped altogether, so it cannot be hit or selected either.
  float iw = tile.w - 1, ih = tile.h - 1;
  if (iw < 1 || ih < 1) return;
  // The argument is a local of DiskLayoutDir and not an element of this list, so the reference
  // stays valid while the recursion below appends more tiles.
  lc->tree->tiles.Append(tile);
  const vorn::Theme& t = *lc->theme;
  float fs = lc->fontSize;
  float x = tile.x, y = tile.y;
  TempArenaScope scope;
  if (!tile.node) {
    DiskFillTile(lc, x, y, iw, ih, vorn::RgbaMix(t.muted_foreground, t.background, 0.22f));
    // Two text lines plus 6 are asked for even though one is drawn: at font size 12 the face must
    // be at least 30 high and 30 wide.
    if (ih >= 2 * fs + 6 && iw - 6 >= 24)
      DiskTileText(lc, base::fmt("%s small items", FormatCountTemp(i64(tile.smallCount))), x + 3, y + 2, iw,
                   t.muted_foreground);
    return;
  }
  DiskNode* node = tile.node;
  if (node->folder) {
    DiskFillTile(lc, x, y, iw, ih,
                 vorn::RgbaMix(t.foreground, t.background, 0.10f + 0.035f * float(std::min(tile.depth, 8))));
    // The header decides where the children start as well as whether the name is drawn. With a
    // font above 14 the text is left out, since it would not fit the 16 pixel strip, but the strip
    // is still kept free.
    bool header = iw >= 40 && ih >= 32;
    if (header && iw - 6 >= 24 && fs + 2 <= 16)
      DiskTileText(lc, base::fmt("%s  %s", node->name, FileSizeTemp(node->bytes)), x + 3, y + 1, iw, t.foreground);
    // The tile cap is tested only on entering a folder, so a folder whose layout has begun still
    // emits its remaining tiles and the list can end somewhat above the cap.
    if (node->listed && node->childCount > 0 && tile.depth <= kDiskMaxNestDepth &&
        lc->tree->tiles.len < kDiskMaxTiles && iw >= 14 && ih >= 14) {
      // A folder tile of 100 by 60 has a face of 99 by 59; with a header its children get 95 by
      // 41, starting 16 below its top.
      float top = header ? 16 : 2;
      DiskLayoutDir(lc, node, tile.depth + 1, x + 2, y + top, iw - 4, ih - top - 2);
    }
    return;
  }
  vorn::Rgba c = DiskKindColor(t, node->kind);
  // The mixing weight falls from 0.5 at depth 0 to 0.26 at depth 6 and stays there, so it remains
  // positive however deep the tile is.
  DiskFillTile(lc, x, y, iw, ih, vorn::RgbaMix(c, t.background, 0.5f - 0.04f * float(std::min(tile.depth, 6))));
  if (ih >= fs + 6 && iw - 6 >= 24) {
    DiskTileText(lc, node->name, x + 3, y + 2, iw, t.foreground);
    // The second line starts at fs + 6 and needs another fs plus a margin of 4, hence the larger
    // height test than for the name alone.
    if (ih >= 2 * fs + 10) DiskTileText(lc, FileSizeTemp(node->bytes), x + 3, y + fs + 6, iw, t.muted_foreground);
  }
}

// The comparison must stay strict, as the sort requires. Children of equal size count as
// equivalent, and the stable sort then keeps their order, so they do not swap places between
// paints.
bool DiskCmpSizeDesc(const DiskNode* a, const DiskNode* b) { return a->bytes > b->bytes; }

}  // namespace

// --- Squarified layout ---

void DiskLayoutDir(DiskLayoutCtx* lc, DiskNode* folder, int depth, float x, float y, float w, float h) {
  if (!folder || folder->childCount == 0 || w < 1 || h < 1) return;
  // The sort works on a copy of the pointers, which leaves the order of the folder's own child
  // array alone. The nodes themselves are still the scan's, so the caller must hold the scan's
  // mutex when the scan can be changing.
  std::vector<DiskNode*> kids(folder->children, folder->children + folder->childCount);
  // Largest first is needed three times below: zero-byte children gather at the end where they can
  // be popped, the first tile below the small area means all later ones are too, and the aspect
  // test looks only at a strip's first and last tile.
  std::stable_sort(kids.begin(), kids.end(), &DiskCmpSizeDesc);
  while (!kids.empty() && kids.back()->bytes == 0) kids.pop_back();
  if (kids.empty()) return;
  double sum = 0;
  for (DiskNode* k : kids) sum += double(k->bytes);
  if (sum <= 0) return;
  // Pixels of area per byte. A space of 200 by 100 holding 1000 bytes gives 20, so a child of 300
  // bytes gets an area of 6000.
  double scale = double(w) * double(h) / sum;
  // The space left, by axis: at[0], size[0] across (x, w), at[1], size[1] down (y, h).
  float at[2] = {x, y}, size[2] = {w, h};
  size_t n = kids.size(), i = 0;
  bool small = false;
  while (i < n) {
    double first = double(kids[i]->bytes) * scale;
    // From here on every child would be too small, so the rest share one tile. A single child left
    // over keeps its own tile, as grouping it would hide its name and save nothing.
    if (first < kDiskSmallArea && n - i > 1) {
      small = true;
      break;
    }
    // In a strip of area r laid along a side s, a tile of area a is r / s thick and a * s / r
    // long. Its aspect ratio is therefore s2 * a / (r * r) or the inverse, whichever is larger.
    double s = std::min(size[0], size[1]), s2 = s * s;
    double worst = std::max(s2 / first, first / s2);
    double row = first;
    size_t j = i + 1;
    for (; j < n; j++) {
      double a = double(kids[j]->bytes) * scale;
      if (a < kDiskSmallArea) break;
      double r = row + a;
      // The strip grows while its worst ratio does not get worse. In a space of 600 by 400 with
      // areas 60000, 60000 and 40000, the first alone gives 2.67, the second improves it to 1.5,
      // and the third would make it 4, so the strip closes with two tiles.
      double next = std::max(s2 * first / (r * r), (r * r) / (s2 * a));
      if (next > worst) break;
      worst = next;
      row = r;
    }
    // The strip runs along the shorter side: a column at the left of a space no taller than
    // wide, else a row at the top. Its thickness (on axis `thick`) is its area over its length.
    int thick = size[1] <= size[0] ? 0 : 1, along = 1 - thick;
    // Continuing that example, the strip of 120000 along a side of 400 is 300 thick, and each of
    // its two tiles is 200 long.
    float thickness = float(row / size[along]), pos = at[along];
    for (size_t k = i; k < j; k++) {
      // Because the thickness comes from the summed areas, the lengths add up to the whole side,
      // apart from rounding.
      float length = float(double(kids[k]->bytes) * scale / thickness);
      float tileAt[2], tileSize[2];
      tileAt[thick] = at[thick], tileAt[along] = pos;
      tileSize[thick] = thickness, tileSize[along] = length;
      DiskTile tile;
      tile.x = tileAt[0], tile.y = tileAt[1], tile.w = tileSize[0], tile.h = tileSize[1], tile.node = kids[k];
      tile.depth = depth;
      DiskEmitTile(lc, tile);
      pos += length;
    }
    // The strip is cut off the remaining space before the next one picks its direction, so columns
    // and rows can alternate as the shorter side changes.
    at[thick] += thickness;
    size[thick] -= thickness;
    i = j;
    // Written as a negation so that a size that is not a number also ends the loop. The small flag
    // is still false here, so no group tile is made for the children left out.
    if (!(size[0] >= 1 && size[1] >= 1)) break;  // children that no longer fit are not drawn
  }
  // The strips before used up exactly their own share of the area, so the space left is the share
  // of the grouped children and the group tile can take all of it.
  if (small) {
    DiskTile tile;
    // No node is set: that is how painting, hovering and zooming recognise a group. The folder is
    // stored instead, so that a zoom on the group has a target.
    tile.x = at[0], tile.y = at[1], tile.w = size[0], tile.h = size[1], tile.folder = folder, tile.depth = depth;
    tile.smallCount = u64(n - i);
    for (size_t k = i; k < n; k++) tile.smallBytes += kids[k]->bytes;
    DiskEmitTile(lc, tile);
  }
}

// The result points into the tree's tile list and is valid only until that list is cleared or
// appended to; callers that go on to navigate copy the tile first.
const DiskTile* DiskTileAt(const DiskTree* tree, float x, float y) {
  if (!tree) return nullptr;
  // Searching from the end finds the innermost tile, since children are appended after the folder
  // that encloses them.
  for (int i = tree->tiles.len - 1; i >= 0; i--) {
    const DiskTile& t = tree->tiles[i];
    // The right and bottom edges are excluded, so touching tiles do not both claim a point. The
    // full size is used, so the unpainted gap belongs to the tile at its left or top.
    if (x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h) return &t;
  }
  return nullptr;
}

namespace {

// What the canvas paints: gathered at render, read during the frame's paint.
struct DiskPaintData {
  DiskTree* tree;
  DiskScan* scan;
  const vorn::Theme* theme;
  base::Str dir;  // frame arena
};

void DiskOutline(vorn::PaintCtx* pc, float x, float y, float w, float h, float width, vorn::Rgba c) {
  vorn::CanvasLine(pc, x, y, x + w, y, width, c, nullptr);
  vorn::CanvasLine(pc, x + w, y, x + w, y + h, width, c, nullptr);
  vorn::CanvasLine(pc, x + w, y + h, x, y + h, width, c, nullptr);
  vorn::CanvasLine(pc, x, y + h, x, y, width, c, nullptr);
}

void DiskCentredMessage(vorn::PaintCtx* pc, const vorn::El* el, base::Str text, const vorn::Theme& t) {
  float size = float(UiFont());
  float width = 0;
  // If measuring fails, the width counts as 0 and the text starts at the centre. The clamp below
  // keeps a long text from starting left of the element.
  if (!vorn::TextMeasureAdvance(pc, text, size, 0, &width)) width = 0;
  width = std::min(width, el->bounds.w);
  vorn::DrawTextAt(pc, text, el->bounds.x + (el->bounds.w - width) / 2, el->bounds.y + el->bounds.h / 2 - size / 2 - 2,
                   el->bounds.w, size, t.muted_foreground, true, false, 0, 0, 0);
}

}  // namespace

void PaintDiskTree(vorn::PaintCtx* pc, vorn::El* el, void* data) {
  auto* d = static_cast<DiskPaintData*>(data);
  if (!pc || !el || !d || !d->tree || !d->scan) return;
  DiskTree* tree = d->tree;
  const vorn::Theme& t = *d->theme;
  // Also leaves the list empty when only a message is painted, so old tiles cannot be hit behind
  // it.
  tree->tiles.Clear();
  const vorn::Bounds& b = el->bounds;
  // Kept for DiskTreeOnWheel, which tests the pointer against the canvas as it was last painted.
  tree->canvasX = b.x, tree->canvasY = b.y, tree->canvasW = b.w, tree->canvasH = b.h;
  vorn::CanvasPushClip(pc, b.x, b.y, b.w, b.h);
  DiskScan* scan = d->scan;
  // Held over lookup, sort and layout, because they all read the live sums. A sum changing halfway
  // would break the sort order and the areas derived from it.
  pthread_mutex_lock(&scan->mutex);
  bool notYet = false;
  DiskNode* node = DiskFindNode(scan, d->dir, &notYet);
  if (node && node->bytes > 0) {
    DiskLayoutCtx lc{pc, tree, d->theme, DiskTileFontSize()};
    DiskLayoutDir(&lc, node, 0, b.x + 2, b.y + 2, b.w - 4, b.h - 4);
  } else {
    base::Str message;
    // An error at the root takes precedence over the other texts. \"Empty\" appears only once the
    // scan is done, because until then a size of 0 may just mean that nothing has been counted
    // yet.
    if (scan->rootError.len > 0) {
      message = base::StrDupTemp(scan->rootError);
    } else if (notYet && !scan->done) {
      message = base::Str("Scanning...");
    } else {
      message = base::Str(scan->done ? "Empty" : "Scanning...");
    }
    DiskCentredMessage(pc, el, message, t);
  }
  pthread_mutex_unlock(&scan->mutex);
  // The selected node is only compared by address here and not read, so this runs without the
  // mutex. A selection that got no tile in this paint is kept but has no outline.
  if (tree->selected) {
    for (const DiskTile& tile : tree->tiles) {
      if (tile.node == tree->selected) {
        DiskOutline(pc, tile.x, tile.y, tile.w - 1, tile.h - 1, 2, t.primary_background);
        break;
      }
    }
  }
  if (tree->hovered) {
    // The hovered tile is a copy made when the pointer moved; a pointer into the list would not
    // have survived the clear at the start of the paint.
    const DiskTile& h = tree->hover;
    DiskOutline(pc, h.x, h.y, h.w - 1, h.h - 1, 1, vorn::ThemeScaleAlpha(t.foreground, 0.7f));
  }
  vorn::CanvasPopClip(pc);
}

// --- The tab's tree ---

namespace {

DiskTree* DiskTreeOf(AppView* view) { return view ? view->diskTree : nullptr; }

// The selection and the tiles hold pointers to nodes of the scan, so they must be dropped whenever
// the scan is replaced.
void DiskClearView(DiskTree* tree) {
  tree->selected = nullptr;
  tree->hovered = false;
  tree->tiles.Clear();
}

void DiskReplaceScan(DiskTree* tree, base::Str dir, bool graft) {
  DiskScan* old = tree->scan;
  // The new scan is started before the old one is cancelled and released, because with graft set
  // the old one is handed to it as a source. On a tree's first scan the old pointer is null.
  tree->scan = DiskScanStart(dir, graft ? old : nullptr);
  DiskScanCancel(old);
  DiskScanRelease(old);
  DiskClearView(tree);
}

// Scan upkeep: a new scan when there is none, when the folder left the scan's root, or when a
// finished scan does not hold the folder.
void DiskKeepScanCurrent(DiskTree* tree, base::Str dir) {
  base::Str rest;
  // With a scan rooted at /data/a, moving to /data/a/b keeps it, while going up to /data starts a
  // new one that is given the old as its graft.
  bool start = !tree->scan || !DiskRelPath(tree->scan->root, dir, &rest);
  // A folder missing from a running scan is no reason to restart, as the scan may still reach it.
  // PaintDiskTree shows \"Scanning...\" meanwhile.
  if (!start && DiskScanDone(tree->scan)) {
    pthread_mutex_lock(&tree->scan->mutex);
    start = DiskFindNode(tree->scan, dir, nullptr) == nullptr;
    pthread_mutex_unlock(&tree->scan->mutex);
  }
  if (start) DiskReplaceScan(tree, dir, true);
}

base::Str DiskRelativeNodePathTemp(const DiskNode* node, const DiskNode* folder) {
  base::Str path;
  // Walks up from the node and puts each name in front, leaving out the folder itself: for a/b/c
  // seen from a the result is b/c. A node equal to the folder gives an empty path.
  for (const DiskNode* p = node; p && p != folder; p = p->parent) {
    path = path.len > 0 ? base::fmt("%s/%s", p->name, path) : base::StrDupTemp(p->name);
  }
  return path;
}

vorn::El* DiskHeaderRow(DiskTree* tree, vorn::Ctx* ctx, base::Str dir, const vorn::Theme& t) {
  base::Arena* arena = ctx->arena;
  DiskScan* scan = tree->scan;
  base::Str status, hover;
  // Both texts are built under the mutex, since they read sums, counts and names of live nodes,
  // including the hovered one.
  pthread_mutex_lock(&scan->mutex);
  DiskNode* node = DiskFindNode(scan, dir, nullptr);
  if (node) status = base::fmt("%s in %s files", FileSizeTemp(node->bytes), FormatCountTemp(i64(node->files)));
  if (!scan->done) {
    // The separator depends on whether there is text before it: if the folder has not been found
    // yet, the line starts with \"scanning\" and no comma.
    status = base::fmt("%s%sscanning, %s folders", status, base::Str(status.len > 0 ? ", " : ""),
                       FormatCountTemp(i64(scan->foldersListed)));
  }
  // The shown folder's own count: a zoom into a folder that was read whole says nothing of the
  // folders elsewhere in the scan that were not.
  u64 unreadable = node ? node->unreadableBelow : 0;
  if (unreadable > 0) {
    status = base::fmt("%s%s%s folders could not be read", status, base::Str(status.len > 0 ? ", " : ""),
                       FormatCountTemp(i64(unreadable)));
  }
  // The size test also guards the division below: 250 bytes in a folder of 1000 show as 25.0%, and
  // an empty folder shows no hover text.
  if (tree->hovered && node && node->bytes > 0) {
    const DiskTile& h = tree->hover;
    // A node's size is read live, while a group's is the sum stored when its tile was laid out.
    u64 bytes = h.node ? h.node->bytes : h.smallBytes;
    base::Str what = h.node ? DiskRelativeNodePathTemp(h.node, node)
                            : base::fmt("%s small items", FormatCountTemp(i64(h.smallCount)));
    hover = base::fmt("%s  %s  %.1f%%", what, FileSizeTemp(bytes), 100.0 * double(bytes) / double(node->bytes));
  }
  pthread_mutex_unlock(&scan->mutex);
  float font = float(UiFont());
  vorn::El* row = vorn::Div(arena)
                      ->FlexRow()
                      ->ItemsCenter()
                      ->WFrac(1)
                      ->H(kDiskHeaderH)
                      ->Gap(12)
                      ->PadX(12)
                      ->Shrink0()
                      ->BorderB(1, t.border);
  // The texts were built as temporaries, so they are copied into the frame's arena along with the
  // elements that show them.
  row->Child(
      vorn::TextEl(arena, base::StrDup(arena, status))->Font(font)->Fg(t.muted_foreground)->Truncate()->Shrink0());
  row->Child(vorn::Div(arena)->Grow(1)->MinW(0)->Child(
      vorn::TextEl(arena, base::StrDup(arena, hover))->Font(font)->Fg(t.foreground)->Truncate()->MinW(0)));
  return row;
}

// The folder a tile stands for when zooming: a small-items tile's folder, a folder tile's node, a
// file tile's parent.
DiskNode* DiskTileFolder(const DiskTile& tile) {
  if (!tile.node) return tile.folder;
  return tile.node->folder ? tile.node : tile.node->parent;
}

void DiskZoomTo(AppView* view, DiskNode* node) {
  DiskTree* tree = DiskTreeOf(view);
  if (!tree || !tree->scan || !node) return;
  TempArenaScope scope;
  pthread_mutex_lock(&tree->scan->mutex);
  // The path is built under the mutex because it follows the node's parents. The lock is released
  // before navigating.
  base::Str path = DiskNodePathTemp(tree->scan->root, node);
  pthread_mutex_unlock(&tree->scan->mutex);
  // Reached for instance by a double click on a file or group directly in the shown folder: its
  // folder is the one already shown, so nothing happens.
  if (DiskNameEq(path, view->list.dir, false)) return;
  AppGoDir(view, path);
}

// The listeners carry the tree they were made for: a press meant for a tree that is gone, or
// no longer the active tab's, does nothing.
bool DiskTreeIsCurrent(AppView* view, u64 arg) {
  // The address is compared as a number and the pointer in the argument is not followed, so a
  // listener that outlives its tree can be checked this way.
  return view && view->diskTree && u64(uintptr_t(view->diskTree)) == arg && DiskTreeShown(view);
}

void DiskTreeOnMouseDown(AppView* view, vorn::Ctx* ctx, const vorn::MouseButtonEvent* e, u64 arg) {
  if (!DiskTreeIsCurrent(view, arg) || !e || AppOverlayOpen(view, false)) return;
  DiskTree* tree = view->diskTree;
  AppFocusFileList(view, ctx);
  // Goes up from anywhere on the canvas, without looking at the tile under the pointer.
  if (e->button == vorn::MouseRight) {
    AppGoUp(view);
    vorn::Notify(ctx);
    return;
  }
  if (e->button != vorn::MouseLeft) return;
  const DiskTile* tile = DiskTileAt(tree, e->x, e->y);
  // A press on a group tile or on no tile clears the selection, because a selection has to be a
  // node.
  tree->selected = tile ? (tile->node ? tile->node : nullptr) : nullptr;
  if (tile && e->clickCount >= 2) {
    DiskTile copy = *tile;
    DiskZoomTo(view, DiskTileFolder(copy));
  }
  vorn::Notify(ctx);
}

void DiskTreeOnMouseMove(AppView* view, vorn::Ctx* ctx, const vorn::MouseMoveEvent* e, u64 arg) {
  if (!DiskTreeIsCurrent(view, arg) || !e) return;
  DiskTree* tree = view->diskTree;
  const DiskTile* tile = DiskTileAt(tree, e->x, e->y);
  bool was = tree->hovered;
  // The old targets are saved before the hover tile is overwritten, to tell below whether the
  // pointer really changed tiles.
  DiskNode* before = tree->hover.node;
  DiskNode* beforeFolder = tree->hover.folder;
  tree->hovered = tile != nullptr;
  if (tile) tree->hover = *tile;
  // Redraws only on a change of target, not on every move. Two group tiles both have a null node,
  // so their folders tell them apart.
  if (was != tree->hovered || (tile && (tile->node != before || (!tile->node && tile->folder != beforeFolder))))
    vorn::Notify(ctx);
}

void DiskTreeOnHover(AppView* view, vorn::Ctx* ctx, const vorn::HoverEvent* e, u64 arg) {
  // Only leaving the canvas matters here; entering is covered by the move events.
  if (!DiskTreeIsCurrent(view, arg) || !e || e->hovered) return;
  if (view->diskTree->hovered) {
    view->diskTree->hovered = false;
    vorn::Notify(ctx);
  }
}

u64 DiskNowMs() {
  struct timespec ts;
  // The monotonic clock keeps the wheel's intervals right when the wall clock is changed.
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return u64(ts.tv_sec) * 1000 + u64(ts.tv_nsec / 1000000);
}

bool DiskAnyTabHasTree(AppView* view, bool* scanning) {
  AppTabRef refs[kAppTabsPerView];
  int n = AppCollectTabsWithHead(view, refs, kAppTabsPerView);
  bool any = false;
  for (int i = 0; i < n; i++) {
    DiskTree* tree = refs[i].state ? refs[i].state->diskTree : nullptr;
    if (!tree) continue;
    any = true;
    // The flag is only ever raised, so the caller must set it to false beforehand; null means the
    // caller does not need it.
    if (scanning && tree->scan && !DiskScanDone(tree->scan)) *scanning = true;
  }
  return any;
}

}  // namespace

void AppToggleDiskTree(AppView* view, vorn::Ctx* ctx) {
  if (!view) return;
  if (view->diskTree) {
    DiskTreeFree(view->diskTree);
    view->diskTree = nullptr;
  } else if (FileListIsRealDir(&view->list)) {
    // The new tree has no scan yet. RenderDiskTree starts it the first time the tree is drawn.
    view->diskTree = new DiskTree;
  } else if (ctx) {
    AppNotify(ctx, base::Str("Disk tree shows a folder of a file system"), vorn::component::NotificationInfo, 4000);
  }
  // Needed in both directions, as DiskTreeTickWanted depends on which tabs have a tree.
  AppSyncFeatureTimers(view);
  if (ctx) vorn::Notify(ctx);
}

// Does not reset the owner's pointer, so each caller sets the tab's field to null afterwards.
void DiskTreeFree(DiskTree* tree) {
  if (!tree) return;
  DiskScanCancel(tree->scan);
  DiskScanRelease(tree->scan);
  base::StrFree(tree->shownDir);
  delete tree;
}

void DiskTreeRescan(AppView* view) {
  DiskTree* tree = DiskTreeOf(view);
  if (!tree || !FileListIsRealDir(&view->list)) return;
  // Without a graft the old scan's results are not passed on to the new one.
  DiskReplaceScan(tree, view->list.dir, false);
  AppSyncFeatureTimers(view);
}

// A tab can keep its tree while its list shows something other than a real folder. The tree is
// then not shown and takes no keys, wheel or presses.
bool DiskTreeShown(const AppTab* tab) { return tab && tab->diskTree && FileListIsRealDir(&tab->list); }

vorn::El* RenderDiskTree(AppView* view, vorn::Ctx* ctx) {
  DiskTree* tree = DiskTreeOf(view);
  if (!tree || !ctx) return nullptr;
  base::Arena* arena = ctx->arena;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Str dir = view->list.dir;
  // Read before the upkeep, which may create the scan. The timers are synced again below because a
  // tree without a scan did not count as scanning when it was switched on.
  bool hadScan = tree->scan != nullptr;
  DiskKeepScanCurrent(tree, dir);
  if (!DiskNameEq(tree->shownDir, dir, false)) {
    // Another folder is shown (a zoom, going up, the path bar): the hovered tile was one of the
    // last folder's and stays hovered only once the pointer moves onto a tile of this one.
    tree->hovered = false;
    base::StrFree(tree->shownDir);
    tree->shownDir = base::StrDup(dir);
  }
  if (!hadScan) AppSyncFeatureTimers(view);
  vorn::El* col = vorn::Div(arena)->FlexCol()->WFrac(1)->Grow(1)->MinH(0);
  col->Child(DiskHeaderRow(tree, ctx, dir, t));
  auto* data = base::ArenaNew<DiskPaintData>(arena);
  vorn::El* canvas = vorn::Div(arena)->Id(base::Str("disk-tree-canvas"))->WFrac(1)->Grow(1)->MinH(0);
  if (data) {
    *data = DiskPaintData{tree, tree->scan, &t, base::StrDup(arena, dir)};
    // If the allocation failed, the canvas is still added, only without its painting.
    canvas->PaintHook(&PaintDiskTree, data);
  }
  vorn::Entity<AppView> self{view->entity};
  // The tree's address is the token that DiskTreeIsCurrent checks in each listener.
  u64 arg = u64(uintptr_t(tree));
  canvas->OnMouseDown(vorn::ListenWithArg(self, &DiskTreeOnMouseDown, arg));
  canvas->OnMouseMove(vorn::ListenWithArg(self, &DiskTreeOnMouseMove, arg));
  canvas->OnHover(vorn::ListenWithArg(self, &DiskTreeOnHover, arg));
  col->Child(canvas);
  return col;
}

// --- Keys and wheel ---

void DiskTreeMoveSelection(DiskTree* tree, int direction) {
  const DiskTile* sel = nullptr;
  if (tree->selected) {
    for (const DiskTile& t : tree->tiles) {
      if (t.node == tree->selected) {
        sel = &t;
        break;
      }
    }
  }
  // With no selection, or one without a tile, any arrow picks the first top-level node tile. Tiles
  // are emitted by size, so this is the largest child that got one.
  if (!sel) {
    for (const DiskTile& t : tree->tiles) {
      if (t.depth == 0 && t.node) {
        tree->selected = t.node;
        return;
      }
    }
    return;
  }
  float cx = sel->x + sel->w / 2, cy = sel->y + sel->h / 2;
  DiskNode* parent = sel->node->parent;
  const DiskTile* best = nullptr;
  float bestScore = 0;
  for (const DiskTile& t : tree->tiles) {
    // Only siblings are candidates, so arrows move within one folder and neither enter nor leave
    // it; group tiles have no node and are skipped.
    if (!t.node || t.node == tree->selected || t.node->parent != parent) continue;
    float dx = t.x + t.w / 2 - cx, dy = t.y + t.h / 2 - cy;
    float along = 0, across = 0;
    switch (direction) {
      case 0:
        along = -dx, across = dy;
        break;
      case 1:
        along = dx, across = dy;
        break;
      case 2:
        // The y axis grows downwards, so up is the negative direction.
        along = -dy, across = dx;
        break;
      default:
        along = dy, across = dx;
        break;
    }
    if (along <= 0) continue;
    // Distance off the axis counts double: a tile 100 ahead and in line scores 100 and beats one
    // 60 ahead but 30 aside, which scores 120. On a tie the earlier tile stays.
    float score = along + 2 * std::fabs(across);
    if (!best || score < bestScore) {
      best = &t;
      bestScore = score;
    }
  }
  if (best) tree->selected = best->node;
}

bool DiskTreeOnKey(AppView* view, vorn::Ctx* ctx, const vorn::KeyEvent* e) {
  DiskTree* tree = DiskTreeOf(view);
  if (!tree || !e || !e->down || !DiskTreeShown(view) || e->ctrl || e->alt) return false;
  // Leaves the keys to a text field that has the focus.
  if (ctx && ctx->window && ctx->window->focusedInput) return false;
  switch (e->key) {
    case kDiskKeyLeft:
    case kDiskKeyRight:
    case kDiskKeyUp:
    case kDiskKeyDown: {
      int direction = e->key == kDiskKeyLeft ? 0 : e->key == kDiskKeyRight ? 1 : e->key == kDiskKeyUp ? 2 : 3;
      DiskTreeMoveSelection(tree, direction);
      if (ctx) vorn::Notify(ctx);
      return true;
    }
    case kDiskKeyEnter: {
      for (const DiskTile& t : tree->tiles) {
        if (tree->selected && t.node == tree->selected) {
          // Copied so that the zoom does not depend on an element of the list being iterated.
          DiskTile copy = t;
          DiskZoomTo(view, DiskTileFolder(copy));
          break;
        }
      }
      if (ctx) vorn::Notify(ctx);
      return true;
    }
    case kDiskKeyEscape:
      // Without a selection the key is reported as unhandled, so Escape stays available to others.
      if (!tree->selected) return false;
      tree->selected = nullptr;
      if (ctx) vorn::Notify(ctx);
      return true;
    default:
      return false;
  }
}

int DiskTreeWheelStep(DiskTree* tree, float dy, u64 nowMs) {
  // Three events of 20 within the time limit add up to 60 and give one step; after a longer pause
  // the sum starts again from 0.
  if (nowMs - tree->wheelEventMs > kWheelRestartMs) tree->wheelSum = 0;
  tree->wheelEventMs = nowMs;
  tree->wheelSum += dy;
  if (std::fabs(tree->wheelSum) < kWheelThreshold) return 0;
  float sum = tree->wheelSum;
  tree->wheelSum = 0;
  // A discarded step does not renew the time, so continued scrolling steps again once 250 ms have
  // passed since the last accepted step. A stored time of 0 means there has been none.
  if (tree->wheelTimeMs != 0 && nowMs - tree->wheelTimeMs < kWheelSwallowMs) return 0;
  tree->wheelTimeMs = nowMs;
  return sum <= 0 ? -1 : 1;
}

bool DiskTreeOnWheel(AppView* view, vorn::Ctx* ctx, const vorn::ScrollWheelEvent* wheel) {
  DiskTree* tree = DiskTreeOf(view);
  if (!tree || !wheel || !DiskTreeShown(view)) return false;
  float x = wheel->x, y = wheel->y;
  if (x < tree->canvasX || y < tree->canvasY || x >= tree->canvasX + tree->canvasW ||
      y >= tree->canvasY + tree->canvasH)
    return false;
  int step = DiskTreeWheelStep(tree, wheel->dy, DiskNowMs());
  if (step < 0) {
    AppGoUp(view);
  } else if (step > 0 && tree->scan) {
    // Zooming in goes one level at a time: with /a shown and the pointer on the file /a/b/c/d, the
    // target starts at c and climbs to b, its ancestor directly below /a.
    const DiskTile* tile = DiskTileAt(tree, x, y);
    DiskNode* target = tile ? DiskTileFolder(*tile) : nullptr;
    pthread_mutex_lock(&tree->scan->mutex);
    DiskNode* current = DiskFindNode(tree->scan, view->list.dir, nullptr);
    while (target && target->parent && target->parent != current) target = target->parent;
    pthread_mutex_unlock(&tree->scan->mutex);
    // Fails for a file directly in the shown folder, whose target is that folder itself.
    // DiskZoomTo locks the same mutex, so it is called after the unlock.
    if (target && current && target->parent == current && target->folder) DiskZoomTo(view, target);
  }
  if (step != 0 && ctx) vorn::Notify(ctx);
  // The event counts as handled even when the threshold was not reached, since its distance has
  // gone into the sum.
  return true;
}

// --- Feature timer ---

bool DiskTreeTickWanted(AppView* view) {
  if (!view) return false;
  bool scanning = false;
  if (!DiskAnyTabHasTree(view, &scanning)) return false;
  // The comparison keeps the timer wanted after a scan ends until one more tick has picked up its
  // last changes.
  return scanning || DiskChanges() != view->diskTreeGeneration;
}

void DiskTreeOnTick(AppView* view, vorn::Ctx* ctx, const vorn::TickEvent*) {
  if (!view) return;
  // Recorded before the redraw is requested, so a change arriving later still differs from it and
  // asks for another tick.
  view->diskTreeGeneration = DiskChanges();
  if (DiskAnyTabHasTree(view, nullptr) && ctx) vorn::Notify(ctx);
}

// --- Registration ---

namespace {

void DiskTreeRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { AppToggleDiskTree(view, ctx); }
// The registrations here run as initialisers of constants, before main; the constants exist only
// to trigger them.
const bool kDiskTreeCommandRegistered = CmdRegisterOperation(kCmdToggleDiskTree, 0, &DiskTreeRunCommand);

// The feature's row of the window views' feature table.
const bool kDiskTreeRegistered = AppFeatureRegister(
    AppFeature{kFeatDiskTree, 200, &ScopedTick<DiskTreeOnTick>, &DiskTreeTickWanted, nullptr, [](AppTab* tab) {
                 // Frees the tree with its tab and clears the field, so a repeated call finds null
                 // and does nothing.
                 DiskTreeFree(tab->diskTree);
                 tab->diskTree = nullptr;
               }});

// The window shows the disk tree in a tab through its hooks.
const bool kDiskTreeWindowHooks = [] {
  gWindowHooks.diskTree.shown = &DiskTreeShown;
  gWindowHooks.diskTree.render = &RenderDiskTree;
  gWindowHooks.diskTree.onKey = &DiskTreeOnKey;
  gWindowHooks.diskTree.onWheel = &DiskTreeOnWheel;
  gWindowHooks.diskTree.rescan = &DiskTreeRescan;
  return true;
}();

}  // namespace
