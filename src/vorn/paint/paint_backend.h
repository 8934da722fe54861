#pragma once
// The paint backend: the only code of the element layer that talks to the drawing library
// (Cairo). It draws canvas operations at once onto the Cairo context of the paint context's
// target, holds heap paths and gradients, the byte-row operations used by captures and grayscale
// images, and image drawing. Every operation does nothing without a paint context, a target or a
// context, and is silent on empty sizes, empty paths and library failures.
//
// Coordinates are points in window coordinates; colours are Rgba and pass through the opacity
// rule of the paint context (PaintColorFaded) before they reach Cairo.
//
//   canvas (later) -> PaintBackend* -> Cairo context of PaintTarget (paint_target.h)

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/paint/image_services.h"

namespace vorn {

struct PaintCtx;
struct RenderImage;
struct TextLayout;

// --- Colours and gradients ---

// The opacity rule: red, green and blue stay; alpha is kept at opacity 1 or more, else becomes
// max(opacity, 0) x alpha rounded to nearest and clamped to 0..255.
Rgba PaintColorFaded(Rgba c, f32 opacity);

// A two-stop linear gradient (colours at 0 and 1); its end points are given when it is drawn.
struct PlatGradient {
  Rgba from, to;
};
// Applies the context's opacity to both colours in place and makes the gradient; null without a
// paint context or when out of memory. The caller frees it with PlatGradientFree.
PlatGradient* FadedGradient(PaintCtx* ctx, Rgba* from, Rgba* to);
void PlatGradientFree(PlatGradient* gradient);

// --- Fills, strokes, clips ---

// Fills the current clip with the colour, replacing what is there (not blending), so a clear to
// a translucent colour leaves exactly that colour.
void PaintBackendCanvasClear(PaintCtx* ctx, Rgba color);
void PaintBackendCanvasFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color);
// The radius is clamped to half the smaller side; 0 or less gives a plain rectangle.
void PaintBackendCanvasFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color);
// The stroke lies inside the rectangle; dash is two floats (on, off) in line widths, or null.
void PaintBackendCanvasStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color,
                                   const f32* dash);
void PaintBackendCanvasLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash);
// A stroke width above 0 strokes the ellipse, otherwise it is filled.
void PaintBackendCanvasEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color);
void PaintBackendCanvasPushClip(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h);
// Restores the clip of the matching push; a pop without a push does nothing.
void PaintBackendCanvasPopClip(PaintCtx* ctx);

// --- Direct blits ---

// Prepares drawing image frames straight onto the target's pixels for one replay: true when the
// target is an ARGB32 image surface under a scale-and-translate matrix whose clip is one rectangle
// of whole device pixels. PaintBackendBlitEnd releases what it made.
bool PaintBackendBlitBegin(PaintCtx* ctx);
void PaintBackendBlitEnd(PaintCtx* ctx);
// Composites an image's first frame over the target at `box`, unscaled at whole device pixels,
// within `clip` (the clip pushed since the replay began, in points) and the target's clip: the
// part of the frame inside both, when `clip` lies inside the frame's box or cuts it along whole
// device pixels; false with nothing drawn otherwise (the caller then draws through Cairo). The
// pixels equal Cairo's own drawing of that frame there. With `kept`, what the blit made of the
// frame (its pixel image and, for a small frame, what each four of its pixels takes) is kept there
// for the next draw of the same image (the caller releases it with
// PaintBackendBlitSourceRelease before the image goes).
bool PaintBackendBlitImage(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds clip, void** kept = nullptr);
// Releases what PaintBackendBlitImage kept; null is ignored.
void PaintBackendBlitSourceRelease(void* kept);

// Whole device pixels [x0, x1) x [y0, y1).
struct PaintPixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Fills an axis-aligned box (points) in a solid colour straight into the target's pixels while a
// replay blits, when the box lies wholly inside `clip` (the clip pushed since the replay began, in
// points) and the target's clip; the pixels are those of Cairo's fill of the rectangle. False
// with nothing drawn otherwise (the caller then fills through Cairo).
bool PaintBackendBlitBox(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip);
// The device pixels that filling the box (points) with square corners in the colour under `clip`
// sets to that colour outright, whatever lay beneath, while a replay blits: the pixels wholly
// inside the box, its clip and the target's clip, for an opaque colour. False for none.
bool PaintBackendBoxWholePixels(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color, Bounds clip,
                                PaintPixelRect* out);

// --- Flow bands ---

// A band that flows from x0 to x1 (either way round): its top edge runs from (x0, top0) to
// (x1, top1) and its bottom edge from (x0, bottom0) to (x1, bottom1), each a cubic whose two
// control points stand at the middle x at the heights of its ends, so both edges leave and
// arrive level. It is filled with the linear gradient from the middle of its start (x0) in the
// first colour to the middle of its end (x1) in the second, padded beyond them.
struct FlowBand {
  f32 x0 = 0, top0 = 0, bottom0 = 0;
  f32 x1 = 0, top1 = 0, bottom1 = 0;
};

// Fills the band through Cairo (its path and a gradient pattern). Nothing for NaN coordinates.
void PaintBackendFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to);
// Fills the band straight into the target's pixels while a replay blits (PaintBackendBlitBegin),
// within `clip` (the clip pushed since the replay began, in points) and the target's clip: each
// device pixel column of the band is one vertical run whose end pixels take their covered share.
// False with nothing drawn when no replay blits or the context does not draw onto the blit
// target with OVER (the caller then fills through Cairo). The pixels match Cairo's fill to within
// its antialiasing.
bool PaintBackendBlitFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to, Bounds clip);

// One band of a run drawn together: the band, its two colours and its clip (in points).
struct FlowBandDraw {
  FlowBand band;
  Rgba from, to;
  Bounds clip;
};
// Fills the leading bands of the run straight into the target's pixels, each as
// PaintBackendBlitFlowBand fills it and in the run's order, up to the first one it leaves to
// Cairo; returns how many it took (0 when no replay blits or the context does not draw onto the
// blit target with OVER). A large run's columns are shared between the calling thread and one
// job of the worker pool, joined before it returns; the pixels are those of one thread.
// `hidden` (may be null) lists device pixel rectangles [x0, x1) x [y0, y1) that drawing later in
// the same replay sets outright (PaintBackendBoxWholePixels): the bands may leave their pixels
// there as they are, which changes nothing once that drawing is done.
int PaintBackendBlitFlowBands(PaintCtx* ctx, const FlowBandDraw* bands, int count, const PaintPixelRect* hidden,
                              int hiddenCount);
// How many threads fill a run: 0 (the default) the calling thread alone for a small run or a
// machine of one core, else it and a pool job; 1 the calling thread always; 2 always both.
void PaintBackendSetFlowBandThreads(int threads);
// Called by each thread that fills a run as it takes a strip of the run's columns, before
// drawing it: drawer 0 is the calling thread, 1 the pool's job. Null (the default) for none.
using FlowBandStripHook = void (*)(int drawer, int strip);
void PaintBackendSetFlowBandStripHook(FlowBandStripHook hook);

// --- Heap paths ---

enum PathVerb : u8 { PathVerbMove = 0, PathVerbLine = 1, PathVerbCubic = 2, PathVerbArc = 3, PathVerbClose = 4 };

// One segment of a heap path. Arcs hold cx, cy, radius, start and end angle, and whether the
// angle increases; cubics hold both control points and the end point.
struct PathCommand {
  u8 verb = PathVerbMove;
  u8 increasing = 0;
  f32 v[6] = {};
};

struct Path {
  u8 nonZero = 1;  // 1 non-zero winding, 0 even-odd
  u8 open = 0;     // a subpath is open
  base::Vec<PathCommand> commands;
  f32 x = 0, y = 0;            // current point
  f32 startX = 0, startY = 0;  // start of the open subpath
};

// A heap path (null for a null paint context or when out of memory).
Path* PaintBackendPathNew(PaintCtx* ctx, bool nonZero);
void PaintBackendPathFree(Path* path);
void PaintBackendPathMoveTo(Path* path, f32 x, f32 y);
// Without an open subpath a line starts one at its end point.
void PaintBackendPathLineTo(Path* path, f32 x, f32 y);
// Without an open subpath the curve only moves to its end point.
void PaintBackendPathCubicTo(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y);
// A line from the current point to the arc's start, then the arc (angles in radians).
void PaintBackendPathArcTo(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing);
void PaintBackendPathClose(Path* path);

void PaintBackendPathFill(PaintCtx* ctx, Path* path, Rgba color, f32 dx, f32 dy);
void PaintBackendPathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to, f32 dx,
                                  f32 dy);
// The gradient fill from (0, y0) to (0, y1), top colour to bottom colour, without offset.
void PathFillGradientV(PaintCtx* ctx, Path* path, f32 y0, f32 y1, Rgba top, Rgba bottom);
// Round caps and joins with the flag, butt caps and miter joins without.
void PaintBackendPathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round, f32 dx, f32 dy);
void PaintBackendPathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from,
                                    Rgba to, bool round, f32 dx, f32 dy);

// --- Images ---

// Scales the frame into the destination and shows it only inside the box (rounded by the radius,
// clamped to half the box's smaller side). An index out of range draws frame 0; grayscale uses the
// frame's grey copy, made on first use. The context's opacity becomes the image's alpha.
void PaintBackendRenderImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                                 bool grayscale);

// --- Text ---

// Draws the layout's lines with their baselines below (x, y) in the colour. With the clip flag
// drawing is clipped to (x, y - H, layout width, 3H), H the height of all lines; the clip width
// is not used here.
void PaintBackendTextLayoutDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth);

// --- Rows of pixels (BGRA, 4 bytes per pixel) ---

// PaintCopyBgraRows is one of the image layer's calls (image_services.h).

// grey = (54 R + 183 G + 19 B) >> 8; the output pixel is (grey, grey, grey, source alpha).
void PaintGrayBgraRows(u8* dst, int dstStride, const u8* src, int srcStride, int width, int rows);

}  // namespace vorn
