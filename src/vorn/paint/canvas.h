#pragma once
// The canvas: the kit's drawing interface. Filled and stroked rectangles and rounded rectangles,
// lines, ellipses, gradients, vector paths, images and clips, in points in window coordinates,
// always through a paint context. Element painting, icons, charts and custom painters draw only
// through it (text goes through the text drawing functions).
//
// Every operation has two ways, chosen per call: while a retained scene records (scene.h) it
// appends a primitive, replayed at the end of the frame; otherwise it draws at once through the
// paint backend (paint_backend.h).
//
//   canvas ──recording──> scene::Rec* ──> scene primitives ──FrameEnd/Replay──> paint backend
//          └─direct─────> PaintBackend* ──> Cairo context of the paint target
//
// The opacity rule: a colour keeps red, green and blue; its alpha is kept when the context's
// opacity is 1 or more, else becomes max(opacity, 0) x alpha rounded to nearest, clamped to
// 0..255. Recorded primitives store the adjusted colour; direct drawing applies it when it sets
// the colour.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/runtime_services.h"
#include "vorn/paint/scene_args.h"

namespace vorn {

struct PaintCtx;
struct PaintTarget;
struct RenderImage;

// --- Recording test ---

// Whether canvas operations record: the active scene exists and records.
bool CanvasRecording();

// --- Rectangles and shapes ---

void CanvasFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color);
// dash: two floats (on, off) in line widths, or null.
void CanvasLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash);
// A stroke width above 0 strokes the ellipse, otherwise it is filled.
void CanvasEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color);
// The ellipse filled with the linear gradient from (x0, y0) to (x1, y1).
void CanvasEllipseGradient(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from,
                           Rgba to);
// The flow band (paint_backend.h) filled with its gradient from `from` to `to`.
void CanvasFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to);
// The image's frame scaled into dest, shown only inside box (rounded by the radius).
void RenderImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                     bool grayscale);

// --- Clips (pushes and pops pair up) ---

void CanvasPushClip(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h);
void CanvasPopClip(PaintCtx* ctx);

// --- Paths ---
//
// A Path* is a handle. While recording it names a path record of the active scene (an odd
// value that is never dereferenced, so a handle kept past the recording cannot be taken for a
// heap path); otherwise it is a heap path (paint_backend.h). A handle lives for the frame that
// made it. Operations on a handle that is not valid for the current mode do nothing.

Path* PathNew(PaintCtx* ctx, bool nonZero);
void PathMoveTo(PaintCtx* ctx, Path* path, f32 x, f32 y);
// Directly, without an open subpath the line starts one at its end point.
void PathLineTo(PaintCtx* ctx, Path* path, f32 x, f32 y);
// Directly, without an open subpath the curve only moves to its end point.
void PathCubicTo(PaintCtx* ctx, Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y);
// Angles in radians; increasing sweeps towards larger angles (clockwise on screen).
void PathArcTo(PaintCtx* ctx, Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing);
void PathClose(PaintCtx* ctx, Path* path);
// Frees a heap path; a recorded handle needs no freeing.
void PathFree(PaintCtx* ctx, Path* path);
// (dx, dy) offsets direct drawing only: the recorded form has no offset.
void PathFill(PaintCtx* ctx, Path* path, Rgba color, f32 dx, f32 dy);
void PathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to, f32 dx, f32 dy);
// Round caps and joins with the flag, butt caps and miter joins without.
void PathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round, f32 dx, f32 dy);
void PathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to,
                        bool round, f32 dx, f32 dy);

// Heap paths for builders that always produce platform paths: no scene, no open-subpath rule.
Path* PathAlloc();
void PathDestroy(Path* path);
void PathEmitMove(Path* path, f32 x, f32 y);
void PathEmitLine(Path* path, f32 x, f32 y);
void PathEmitCubic(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y);
void PathEmitArc(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing);
void PathEmitClose(Path* path);

// --- Native overlays ---

// Makes direct drawing go into the target's overlay context (prepared by
// PrepareNativeOverlayTarget); null when no overlay context can be made.
PaintTarget* PaintBeginDirectNativeOverlay(PaintCtx* ctx);
// Swaps the contexts back.
void PaintEndDirectNativeOverlay(PaintCtx* ctx, PaintTarget* target);

}  // namespace vorn
