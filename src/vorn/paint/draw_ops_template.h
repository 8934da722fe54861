#pragma once
// Drawings kept for a recording scene: a stream's paths as its executor makes them at the corner
// of its target, so that the same stream drawn again at the same size and in the same colour
// becomes one scene primitive naming the kept drawing at the new corner, without reading the
// stream again. The replay draws each of its paints as the path primitive it stands for.
//   ExecuteDrawOps ── DrawingFor ─── hit: DrawingEmit ── scene::RecDrawing (one primitive)
//                                 └─ miss: the executor captures (DrawOpsCapture) ── DrawingEmit
//   scene::Replay ── ReplayDrawing ── DrawingRelHashes (kept by corner) ── the path replay
// Only unrotated streams of paths are kept (text, and any point that is not finite, draw
// directly every time), and only while recording into the context's own scene. A drawing that a
// primitive of the frame being recorded names keeps its slot until the next frame begins.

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

// The translation-free hashes of the capture's paths moved to one corner (a row's icon redrawn
// where it stood), in two-way sets by the corner's bits.
struct DrawingPlace {
  u32 dx = 0, dy = 0;  // the corner, as bits
  u32 used = 0;        // the capture's place use that last took it; 0 for none
};

constexpr int kDrawingPlaceSetBits = 6;
constexpr int kDrawingPlaces = 2 << kDrawingPlaceSetBits;
constexpr int kDrawingPlacedPathsMax = 8;  // captures of more paths keep no hashes

struct DrawOpsCapture {
  base::Vec<u8> verbs;
  base::Vec<f32> coords;
  base::Vec<DrawingPath> paths;
  base::Vec<DrawingPaint> paints;
  bool painted = false;  // what the executor returns for the stream
  bool failed = false;   // the stream cannot be kept (text, a point not finite, too large)
  // By the corner's bits: the places and, for each, the relative hash of every path there.
  DrawingPlace places[kDrawingPlaces];
  base::Vec<u64> placeHashes;
  u32 placeUses = 0;
  u64 claim = 0;     // which claim of its slot captured it, unique: what a primitive names
  u32 pinnedIn = 0;  // the scene's FrameBegin count when a primitive last named it

  void Clear();
};

// Off in tests that compare the kept drawings with the stream drawn directly.
extern bool gDrawingTemplates;

// The kept capture of the stream at the target's size and colour; on a miss, a cleared capture
// claimed for it with *fresh set, which the caller fills by executing the stream. Null when no
// drawing can be kept: not recording into the context's own scene, a rotated target, a stream
// too long to keep, no memory, or both slots it could take holding drawings that primitives of
// the frame being recorded name.
DrawOpsCapture* DrawingFor(PaintCtx* ctx, const void* ops, int len, const DrawOpsTarget& target, bool* fresh);
// Records the capture at the target's corner as one scene primitive and keeps the capture's slot
// for the frame; false, recording nothing, when it cannot (a failed capture, a point that would
// not be finite there, no memory), for the caller to draw directly. *painted gets what the direct
// drawing returns.
bool DrawingEmit(PaintCtx* ctx, DrawOpsCapture& capture, const DrawOpsTarget& target, bool* painted);

// The relative hash of each of the capture's paths moved by (dx, dy), whose coordinates (all of
// the capture's, moved) are `moved`: kept by the corner's exact bits, since the moved points are a
// function of them. Null when they cannot be kept (too many paths, no memory).
const u64* DrawingRelHashes(DrawOpsCapture& capture, f32 dx, f32 dy, const f32* moved);
// The same when they are kept for the corner, else null.
const u64* DrawingHeldRelHashes(DrawOpsCapture& capture, f32 dx, f32 dy);

// Frees a scene's kept drawings.
struct DrawingCache;
void DrawingCacheFree(DrawingCache* cache);

}  // namespace vorn
