#pragma once
// The paint pass: walks one frame's laid-out element tree depth first and turns every element
// into canvas operations (recorded into the retained scene, or drawn at once), writing the
// frame's hit and scroll records on the way. Fixed and deferred elements are set aside during
// the main walk and painted afterwards, layer by layer.
// Painting calls every layer below it down to the foundation (src/layers.txt); it writes a
// slider's painted track into the slider's record (vorn/runtime/slider_state.h) for pointer input.
// The runtime calls it through runtime_services.h, the image layer through image_services.h.
//
//   PaintEl ── PaintElNode (root, main walk) ── PaintElNodeInner ── boxes, content, children
//           ── sort deferred ── PaintElNode (each deferred element, from its layer)
//           ── overlay callbacks with their occluders

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/paint/runtime_services.h"

namespace vorn {

struct PaintCtx;
struct El;
struct SelSource;
struct PaintIdLink;

// One element set aside in the main walk, with the walk state it is painted under later.
struct DeferredPaint {
  El* el = nullptr;
  const PaintIdLink* idChain = nullptr;
  El* selectionContainer = nullptr;
  int depth = 0;  // the element's paint depth in the walk that set it aside
};

// Paints one element with its subtree; mainWalk is false when a deferred element is painted
// from its layer.
void PaintElNode(PaintCtx* pc, El* el, bool mainWalk);
// The element body; only PaintElNode calls it.
void PaintElNodeInner(PaintCtx* pc, El* el, bool mainWalk);

// Appends the hit record of one link inside a text element being painted (clipped; nothing when
// clipped away). The link id's low 30 bits become the click id (1 when they hold no number); the
// raw id stays in clickSub. The enclosing record stays the same.
void PaintInlineLinkHit(PaintCtx* pc, const El* textEl, Bounds rect, u32 linkId);

// A link of an id path as diagnostics name it: a name, or an entity (index 0 or more and a
// generation other than 0).
struct PaintIdDebugLink {
  base::Str name;
  i32 entityIndex = -1;
  u32 entityGeneration = 0;
  const PaintIdDebugLink* next = nullptr;
};
// "GlobalElementId([...])" with the path's links from the outermost in, at most the 64 innermost.
base::Str PaintIdChainDebug(base::Arena* arena, const PaintIdDebugLink* chain);

// The intersection of two rectangles; width and height are 0 when they do not overlap.
Bounds BoundsIntersect(Bounds a, Bounds b);
// Moves the element and its subtree, down to kMaxTreeDepth levels, by (dx, dy); nothing when
// both are 0.
void ShiftElTree(El* el, f32 dx, f32 dy);

// One run of equally tall lines of a line-clamped element's text.
struct LineSpan {
  f32 top = 0, bottom = 0, lineHeight = 0;
};
// Raises a line-clamped element's clip bottom so that no line shows partly: true with the new
// bottom in out, false when the element's own bottom may stay.
bool LineSafeClipBottom(const LineSpan* spans, int n, f32 bottom, f32 contentBottom, f32* out);

}  // namespace vorn
