#pragma once
// Drawings kept for a recording scene: a stream's paths as its executor makes them at the corner
// of its target, so that the same stream drawn again at the same size and in the same colour
// becomes the same path records moved to the new corner, without reading the stream again.
//   ExecuteDrawOps ── DrawingFor ─── hit: DrawingEmit ── scene::RecPathMoved ── canvas fill / stroke
//                                 └─ miss: the executor captures (DrawOpsCapture) ── DrawingEmit
// Only unrotated streams of paths are kept (text, and any point that is not finite, draw
// directly every time), and only while recording into the context's own scene.

#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct DrawOpsTarget;

// One path of a capture: a run of the capture's verbs (the scene's path verbs) and coordinates
// (pairs relative to the target's corner), with the box of its points.
struct DrawingPath {
  int firstVerb = 0, verbCount = 0;
  int firstCoord = 0, coordCount = 0;
  f32 minX = 0, minY = 0, maxX = 0, maxY = 0;
  u8 nonZero = 1;
};

// A fill or a stroke of the path before it, in the order the stream paints them.
struct DrawingPaint {
  int path = 0;
  u8 stroke = 0;
  Rgba color;
  f32 width = 0;
};

// The hashes of the capture's paths recorded at one corner (a row's icon redrawn where it stood).
struct DrawingPlace {
  u32 dx = 0, dy = 0;  // the corner, as bits
  u8 used = 0;
};

constexpr int kDrawingPlaceBits = 7;
constexpr int kDrawingPlaces = 1 << kDrawingPlaceBits;
constexpr int kDrawingPlacedPathsMax = 8;  // captures of more paths keep no hashes

struct DrawOpsCapture {
  base::Vec<u8> verbs;
  base::Vec<f32> coords;
  base::Vec<DrawingPath> paths;
  base::Vec<DrawingPaint> paints;
  bool painted = false;  // what the executor returns for the stream
  bool failed = false;   // the stream cannot be kept (text, a point not finite, too large)
  // By the corner's bits: the places and, for each, the absolute and relative hash of every path.
  DrawingPlace places[kDrawingPlaces];
  base::Vec<u64> placeHashes;

  void Clear();
};

// Off in tests that compare the kept drawings with the stream drawn directly.
extern bool gDrawingTemplates;

// The kept capture of the stream at the target's size and colour; on a miss, a cleared capture
// claimed for it with *fresh set, which the caller fills by executing the stream. Null when no
// drawing can be kept: not recording into the context's own scene, a rotated target, a stream
// too long to keep, or no memory.
DrawOpsCapture* DrawingFor(PaintCtx* ctx, const void* ops, int len, const DrawOpsTarget& target, bool* fresh);
// Records the capture's paths at the target's corner, each as the direct drawing records it, and
// keeps their hashes for that corner; false, recording nothing, when it cannot (a failed capture,
// or a point that would not be finite there), for the caller to draw directly. *painted gets what
// the direct drawing returns.
bool DrawingEmit(PaintCtx* ctx, DrawOpsCapture& capture, const DrawOpsTarget& target, bool* painted);

// Frees a scene's kept drawings.
struct DrawingCache;
void DrawingCacheFree(DrawingCache* cache);

}  // namespace vorn
