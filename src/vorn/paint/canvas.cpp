// The canvas's shapes, images and clips: each call records a primitive while the active scene
// records, and otherwise draws at once through the paint backend. The choice is made per call,
// so a capture that pauses recording in the middle of a frame draws directly.

#include "vorn/paint/canvas.h"

#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"

namespace vorn {

bool CanvasRecording() { return scene::gActive && scene::gActive->recording == 1; }

void CanvasClear(PaintCtx* ctx, Rgba color) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecClear(ctx, color);
  PaintBackendCanvasClear(ctx, color);
}

void CanvasFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecFillRect(ctx, x, y, w, h, color);
  PaintBackendCanvasFillRect(ctx, x, y, w, h, color);
}

void CanvasFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecFillRound(ctx, x, y, w, h, radius, color);
  PaintBackendCanvasFillRound(ctx, x, y, w, h, radius, color);
}

void CanvasStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color,
                       const f32* dash) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecStrokeRound(ctx, x, y, w, h, radius, lineWidth, color, dash);
  PaintBackendCanvasStrokeRound(ctx, x, y, w, h, radius, lineWidth, color, dash);
}

void CanvasLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecLine(ctx, x0, y0, x1, y1, width, color, dash);
  PaintBackendCanvasLine(ctx, x0, y0, x1, y1, width, color, dash);
}

void CanvasEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecEllipse(ctx, cx, cy, rx, ry, strokeWidth, color);
  PaintBackendCanvasEllipse(ctx, cx, cy, rx, ry, strokeWidth, color);
}

void CanvasFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecFillFlowBand(ctx, band, from, to);
  PaintBackendFillFlowBand(ctx, band, from, to);
}

// Four cubic quarter arcs; 0.5522848 puts each curve's midpoint on the circle.
void CanvasEllipseGradient(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from,
                           Rgba to) {
  if (!ctx || !(rx > 0) || !(ry > 0)) return;
  constexpr f32 k = 0.5522848f;
  f32 kx = rx * k, ky = ry * k;
  Path* p = PathNew(ctx, true);
  if (!p) return;
  PathMoveTo(ctx, p, cx + rx, cy);
  PathCubicTo(ctx, p, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
  PathCubicTo(ctx, p, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
  PathCubicTo(ctx, p, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
  PathCubicTo(ctx, p, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
  PathClose(ctx, p);
  PathFillGradient(ctx, p, x0, y0, x1, y1, from, to, 0, 0);
  PathFree(ctx, p);
}

void RenderImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                     bool grayscale) {
  if (!ctx || !image) return;
  if (CanvasRecording()) return scene::RecImageDraw(ctx, image, box, dest, frameIndex, radius, grayscale);
  PaintBackendRenderImageDraw(ctx, image, box, dest, frameIndex, radius, grayscale);
}

void CanvasPushClip(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPushClip(ctx, x, y, w, h);
  PaintBackendCanvasPushClip(ctx, x, y, w, h);
}

void CanvasPopClip(PaintCtx* ctx) {
  if (!ctx) return;
  if (CanvasRecording()) return scene::RecPopClip(ctx);
  PaintBackendCanvasPopClip(ctx);
}

// --- Native overlays ---

PaintTarget* PaintBeginDirectNativeOverlay(PaintCtx* ctx) {
  if (!ctx || !PrepareNativeOverlayTarget(ctx)) return nullptr;
  PaintTarget* t = ctx->target;
  t->directOverlay = 1;
  PaintTargetSwapContexts(t);
  return t;
}

void PaintEndDirectNativeOverlay(PaintCtx* ctx, PaintTarget* target) {
  if (!ctx || !target || target != ctx->target || !target->directOverlay) return;
  PaintTargetSwapContexts(target);
}

}  // namespace vorn
