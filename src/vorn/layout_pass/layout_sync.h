#pragma once
// Internals of the layout pass: synchronising the element tree with a cache's layout tree,
// measuring leaves and logging the engine's questions, preparing elements and writing boxes
// back. Only the layout pass's own files include this header.

#include "vorn/base/prefetch.h"
#include "vorn/base/str.h"
#include "vorn/elements/element.h"
#include "vorn/layout/layout.h"
#include "vorn/layout_pass/layout_el.h"

namespace vorn {

// --- Walking the element tree ---
// Each of the pass's walks (preparation, synchronisation, write-back) fetches the element record
// three ahead of the one it works on (base::PrefetchRecordAhead): one or two ahead arrive too late
// for a leaf's short visit, four gain nothing more.
inline void LayoutPrefetchAhead(const El* el) { base::PrefetchRecordAhead(el, sizeof(El), 3); }

// --- Synchronisation ---
// `depth` counts the levels below the pass's root (fixed elements keep the depth they have in
// the element tree); the children of an element kMaxTreeDepth - 1 deep get no nodes.
taffy::NodeId LayoutBuild(LayoutSyncCtx* sync, El* el, bool isRoot, int depth = 0);
taffy::NodeId LayoutSync(LayoutSyncCtx* sync, El* el, taffy::NodeId old, bool reuse, bool isRoot, int depth = 0);
void LayoutShrink(LayoutSyncCtx* sync, El* el, taffy::NodeId node, bool isRoot, int depth = 0);
// Runs the pass's shrink when it is still due (`LayoutSyncCtx::shrinkRoot`): before the pass's
// first build, and before a child is taken out of its parent's list (the shrink pairs elements
// and nodes by position). The part synchronised so far matches its elements already, so the
// shrink trims only what lies ahead.
void LayoutShrinkDue(LayoutSyncCtx* sync);
void LayoutDropSubtree(LayoutCache* cache, taffy::NodeId node);
void LayoutDropUnreachable(taffy::NodeId node, void* cache);
// A node is reusable for an element when it is alive, has a context record and was built for
// the element's kind.
bool LayoutReusable(const LayoutCache* cache, taffy::NodeId node, const El* el);
// The layout style of a node: the root's auto sizes become the positive available sizes.
taffy::Style LayoutStyleFor(const LayoutSyncCtx* sync, const El* el, bool isRoot);

// --- Measurement ---
struct LayoutMeasureData {
  PaintCtx* pc = nullptr;
  taffy::CalcResolver calc;
};
struct LayoutMeasureSizeCtx {
  LayoutMeasureData* data = nullptr;
  LayoutNodeCtx* node = nullptr;
};

taffy::LayoutOutput LayoutMeasure(const taffy::LayoutInput& input, taffy::NodeId node, void* nodeCtx,
                                  const taffy::Style& style, void* data);
base::SizeF LayoutMeasureSize(base::SizeF known, taffy::SizeAvail avail, void* sizeCtx);
base::SizeF LayoutMeasureSizeOf(base::SizeF known, taffy::SizeAvail avail, LayoutMeasureSizeCtx* ctx);
u64 LayoutMeasureKey(PaintCtx* pc, El* el);
base::SizeF ImageNaturalSize(PaintCtx* pc, El* el);
// The image's load state (0 loading, 1 ready, 2 failed) and, while loading, for how long it has
// been loading (seconds).
u8 LayoutImageLoadState(PaintCtx* pc, El* el, double* loadingSeconds);
// The effective width a text element is measured at for one question of the engine.
f32 LayoutTextEffectiveWidth(const El* el, base::SizeF known, taffy::SizeAvail avail);

// --- Text layouts kept by nodes ---
// Whether the node's text layout fits the element: the measure key (text, size, style word,
// line height, wrap bits, font ranges) with the width and alignment make the measurement
// cache's key. The measurement frame must be this one or the one before, in the same context:
// a cleared measurement cache (fonts changed) starts its frames again at 1, below the memo's.
bool LayoutTextMemoFits(const LayoutTextMemo& m, const PaintCtx* pc, u64 key, f32 width, u8 align);
// Whether the text is laid out at no width: neither wrapping, truncated nor aligned, so its
// layout does not depend on its box.
bool LayoutTextAtNoWidth(const El* el);
// A text laid out at no width (neither wrapping, truncated nor aligned) does not depend on its
// box: when its node's layout fits, synchronisation hands it over with the width 0 and marks the
// element (ElTextLaidOutInSync), so the write-back keeps the layout without reading the node's
// record again.

// --- Preparation and write-back ---
// Both stop kMaxTreeDepth levels below the pass's root; PrepareEl returns true when it met
// elements that deep (they stay unprepared and hidden).
bool PrepareEl(PaintCtx* pc, El* el, float fontSize, Rgba color, u64 pathKey, bool groups, int depth = 0);
// Set by PrepareEl when an element it prepared may take anchored placement (LayoutMayPlace) or
// has a preparation or layout hook; the pass clears it before preparing and keeps a nested
// pass's value apart from its own.
extern bool gLayoutPlacementDue;
void WriteBackEl(LayoutCache* cache, PaintCtx* pc, El* el, float originX, float originY, int depth = 0);
// Rewrites a truncating text with a start or middle ellipsis when it does not fit.
void LayoutEllipsize(PaintCtx* pc, El* el);

}  // namespace vorn
