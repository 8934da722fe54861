// The recording halves of the canvas: each appends one primitive with its payload, bounds and
// colours (opacity already applied) to the active scene, or builds a path record. A path record's
// verbs and coordinates stay one contiguous run at the end of the scene's lists while it grows:
// when another path was started in between, the record's run is moved to the end first, so paths
// built side by side never read each other's verbs.

#include <algorithm>
#include <cmath>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace scene {

namespace {

Bounds Grown(Bounds b, f32 by) { return Bounds{b.x - by, b.y - by, b.w + 2 * by, b.h + 2 * by}; }

Rgba Faded(PaintCtx* ctx, Rgba c) { return PaintColorFaded(c, ctx->opacity); }

void SetDash(Prim* p, int at, const f32* dash) {
  if (!dash) return;
  p->flags |= PrimDashed;
  p->v[at] = dash[0];
  p->v[at + 1] = dash[1];
}

// Stores an out-of-line payload for the primitive about to be emitted: its index, or -1 when not
// recording or out of memory (the primitive is then dropped, as any that cannot be recorded).
int NewExtra(PrimExtra extra) {
  SceneState* s = gActive;
  if (!s || s->recording != 1 || !s->extras.Append(extra)) return -1;
  return s->extras.len - 1;
}

}  // namespace

void RecClear(PaintCtx* ctx, Rgba color) {
  SceneState* s = gActive;
  if (!s) return;
  Prim* p = Emit(ctx, PrimClear, Bounds{0, 0, s->viewportW, s->viewportH});
  if (p) p->color = Faded(ctx, color);
}

void RecFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color) {
  Prim* p = Emit(ctx, PrimRect, Bounds{x, y, w, h});
  if (!p) return;
  p->v[0] = x, p->v[1] = y, p->v[2] = w, p->v[3] = h;
  p->color = Faded(ctx, color);
}

void RecFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color) {
  Prim* p = Emit(ctx, PrimRound, Bounds{x, y, w, h});
  if (!p) return;
  p->v[0] = x, p->v[1] = y, p->v[2] = w, p->v[3] = h, p->v[4] = radius;
  p->color = Faded(ctx, color);
}

void RecStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color, const f32* dash) {
  int extra = dash ? NewExtra(PrimExtra{{dash[0], dash[1], 0, 0}}) : -1;
  if (dash && extra < 0) return;
  Prim* p = Emit(ctx, PrimStrokeRound, Grown(Bounds{x, y, w, h}, std::max(lineWidth, 0.0f)));
  if (!p) return;
  p->v[0] = x, p->v[1] = y, p->v[2] = w, p->v[3] = h, p->v[4] = radius, p->v[5] = lineWidth;
  if (dash) p->flags |= PrimDashed, p->index = extra;
  p->color = Faded(ctx, color);
}

void RecLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash) {
  Bounds box{std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  Prim* p = Emit(ctx, PrimLine, Grown(box, width > 0 ? width : 1));
  if (!p) return;
  p->v[0] = x0, p->v[1] = y0, p->v[2] = x1, p->v[3] = y1, p->v[4] = width;
  SetDash(p, 5, dash);
  p->color = Faded(ctx, color);
}

void RecEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color) {
  Prim* p = Emit(ctx, PrimEllipse, Grown(Bounds{cx - rx, cy - ry, 2 * rx, 2 * ry}, std::max(strokeWidth, 0.0f)));
  if (!p) return;
  p->v[0] = cx, p->v[1] = cy, p->v[2] = rx, p->v[3] = ry, p->v[4] = strokeWidth;
  p->color = Faded(ctx, color);
}

void RecFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to) {
  const FlowBand& b = band;
  f32 v[6] = {b.x0, b.top0, b.bottom0, b.x1, b.top1, b.bottom1};
  for (f32 c : v)
    if (!std::isfinite(c)) return;
  // Both edges keep between the heights of their ends, so the ends bound the band.
  f32 x0 = std::min(b.x0, b.x1), x1 = std::max(b.x0, b.x1);
  f32 y0 = std::min({b.top0, b.top1, b.bottom0, b.bottom1}), y1 = std::max({b.top0, b.top1, b.bottom0, b.bottom1});
  Prim* p = Emit(ctx, PrimFlowBand, Grown(Bounds{x0, y0, x1 - x0, y1 - y0}, 1));
  if (!p) return;
  std::copy_n(v, 6, p->v);
  p->color = Faded(ctx, from);
  p->color2 = Faded(ctx, to);
}

void RecPushClip(PaintCtx*, f32 x, f32 y, f32 w, f32 h) {
  SceneState* s = gActive;
  if (!s || s->recording != 1 || !s->clipStack.Append(s->clip)) return;
  s->clipPushes++;
  s->clip = Intersect(s->clip, Bounds{x, y, w, h});
}

void RecPopClip(PaintCtx*) {
  SceneState* s = gActive;
  if (!s || s->recording != 1 || s->clipStack.IsEmpty()) return;
  s->clip = s->clipStack.Last();
  s->clipStack.RemoveAt(s->clipStack.len - 1);
}

// --- Path records ---

namespace {

// An empty record at the tail of the recording scene's lists; null for lack of memory.
Path* NewRecord(SceneState* s, bool nonZero) {
  PathRec rec;
  rec.firstVerb = s->verbs.len;
  rec.firstCoord = s->coords.len;
  rec.nonZero = nonZero ? 1 : 0;
  if (!s->pathRecs.Append(rec)) return nullptr;
  return PathHandleOf(s->pathRecs.len - 1);
}

}  // namespace

Path* RecPathNew(PaintCtx* ctx, bool nonZero) {
  SceneState* s = gActive;
  if (!ctx || !s || s->recording != 1 || ctx->scene != s) return nullptr;
  return NewRecord(s, nonZero);
}

namespace {

// Moves the record's runs to the end of the lists when something was appended after them.
bool MoveToTail(SceneState* s, PathRec* rec) {
  if (rec->firstVerb + rec->verbCount != s->verbs.len) {
    int at = s->verbs.len;
    if (!s->verbs.AppendBlanks(rec->verbCount)) return false;
    std::copy_n(&s->verbs[rec->firstVerb], rec->verbCount, &s->verbs[at]);
    rec->firstVerb = at;
  }
  if (rec->firstCoord + rec->coordCount != s->coords.len) {
    int at = s->coords.len;
    if (!s->coords.AppendBlanks(rec->coordCount)) return false;
    std::copy_n(&s->coords[rec->firstCoord], rec->coordCount, &s->coords[at]);
    rec->firstCoord = at;
  }
  return true;
}

// The record of a handle ready for a verb with coordinates, or null.
PathRec* BeginVerb(Path* path, u8 verb, std::initializer_list<f32> values) {
  SceneState* s = gActive;
  PathRec* rec = s && s->recording == 1 ? PathRecOf(path) : nullptr;
  if (!rec) return nullptr;
  for (f32 v : values)
    if (std::isnan(v)) return nullptr;  // a NaN would poison the box and the hashes
  if (!MoveToTail(s, rec) || !s->verbs.Append(verb)) return nullptr;
  rec->verbCount++;
  rec->hashed = 0;
  return rec;
}

void GrowBox(PathRec* rec, f32 x, f32 y) {
  if (!rec->hasBounds) {
    rec->minX = rec->maxX = x;
    rec->minY = rec->maxY = y;
    rec->hasBounds = 1;
    return;
  }
  rec->minX = std::min(rec->minX, x), rec->maxX = std::max(rec->maxX, x);
  rec->minY = std::min(rec->minY, y), rec->maxY = std::max(rec->maxY, y);
}

}  // namespace

void Pt(SceneState* s, PathRec* rec, f32 x, f32 y) {
  if (!s->coords.Append(x) || !s->coords.Append(y)) return;
  if (!rec->hasBounds) {
    rec->startX = x;
    rec->startY = y;
  }
  rec->coordCount += 2;
  GrowBox(rec, x, y);
}

void RecPathMoveTo(Path* path, f32 x, f32 y) {
  if (PathRec* rec = BeginVerb(path, RecVerbMove, {x, y})) Pt(gActive, rec, x, y);
}

void RecPathLineTo(Path* path, f32 x, f32 y) {
  if (PathRec* rec = BeginVerb(path, RecVerbLine, {x, y})) Pt(gActive, rec, x, y);
}

void RecPathCubicTo(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y) {
  PathRec* rec = BeginVerb(path, RecVerbCubic, {c1x, c1y, c2x, c2y, x, y});
  if (!rec) return;
  Pt(gActive, rec, c1x, c1y);
  Pt(gActive, rec, c2x, c2y);
  Pt(gActive, rec, x, y);
}

void RecPathArcTo(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  u8 verb = RecVerbArc | (increasing ? kArcIncreasing : 0);
  PathRec* rec = BeginVerb(path, verb, {cx, cy, radius});
  if (!rec) return;
  SceneState* s = gActive;
  for (f32 v : {cx, cy, radius, start, end}) s->coords.Append(v);
  rec->coordCount += 5;
  if (!rec->hasBounds) {
    rec->startX = cx;
    rec->startY = cy;
  }
  f32 r = std::fabs(radius);
  GrowBox(rec, cx - r, cy - r);
  GrowBox(rec, cx + r, cy + r);
}

void RecPathClose(Path* path) { BeginVerb(path, RecVerbClose, {}); }

Path* RecPathMoved(SceneState* s, bool nonZero, const u8* verbs, int verbCount, const f32* coords, int coordCount,
                   f32 dx, f32 dy) {
  if (!s || s != gActive || s->recording != 1) return nullptr;
  Path* handle = NewRecord(s, nonZero);
  if (!handle) return nullptr;
  PathRec* rec = &s->pathRecs.Last();
  if (verbCount <= 0) return handle;
  coordCount &= ~1;
  if (!s->verbs.Reserve(s->verbs.len + verbCount) || !s->coords.Reserve(s->coords.len + coordCount)) return handle;
  std::copy_n(verbs, verbCount, &s->verbs.els[s->verbs.len]);
  f32* out = &s->coords.els[s->coords.len];
  for (int i = 0; i < coordCount; i += 2) {
    out[i] = coords[i] + dx;
    out[i + 1] = coords[i + 1] + dy;
  }
  s->verbs.len += verbCount;
  s->coords.len += coordCount;
  rec->verbCount = verbCount;
  rec->coordCount = coordCount;
  rec->hashed = 0;
  if (coordCount < 2) return handle;
  rec->startX = out[0];
  rec->startY = out[1];
  // Point by point in recording order, as Pt grows it (the order decides between 0 and -0).
  for (int i = 0; i < coordCount; i += 2) GrowBox(rec, out[i], out[i + 1]);
  return handle;
}

bool RecDrawing(PaintCtx* ctx, void* drawing, u64 claim, f32 x, f32 y, Bounds box) {
  SceneState* s = gActive;
  if (!ctx || !s || ctx->scene != s) return false;
  Prim* p = Emit(ctx, PrimDrawing, box);
  if (!p) return false;
  p->v[0] = x, p->v[1] = y, p->v[2] = ctx->opacity;
  p->ref = drawing;
  p->refGeneration = claim;
  return true;
}

void RecPathFree(Path*) {}

void RecPathFill(PaintCtx* ctx, Path* path, Rgba color) {
  if (Prim* p = EmitPath(ctx, path, PrimPathFill, 1)) p->color = Faded(ctx, color);
}

void RecPathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to) {
  Prim* p = EmitPath(ctx, path, PrimPathGradient, 1);
  if (!p) return;
  p->v[0] = x0, p->v[1] = y0, p->v[2] = x1, p->v[3] = y1;
  p->color = Faded(ctx, from);
  p->color2 = Faded(ctx, to);
}

void RecPathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round) {
  Prim* p = EmitPath(ctx, path, PrimPathStroke, width > 0 ? width : 1);
  if (!p) return;
  p->v[0] = width;
  if (round) p->flags |= PrimRoundCaps;
  p->color = Faded(ctx, color);
}

void RecPathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to,
                           bool round) {
  Prim* p = EmitPath(ctx, path, PrimPathStrokeGradient, width > 0 ? width : 1);
  if (!p) return;
  p->v[0] = width, p->v[1] = x0, p->v[2] = y0, p->v[3] = x1, p->v[4] = y1;
  if (round) p->flags |= PrimRoundCaps;
  p->color = Faded(ctx, from);
  p->color2 = Faded(ctx, to);
}

Prim* EmitPath(PaintCtx* ctx, Path* path, u8 kind, f32 margin) {
  PathRec* rec = PathRecOf(path);
  if (!rec) return nullptr;
  if (!rec->hashed) PathRecHash(gActive, rec);
  Bounds box = rec->hasBounds
                   ? Grown(Bounds{rec->minX, rec->minY, rec->maxX - rec->minX, rec->maxY - rec->minY}, margin)
                   : Bounds{};
  int index = int(rec - &gActive->pathRecs[0]);
  Prim* p = Emit(ctx, kind, box);
  if (p) p->index = index;
  return p;
}

// --- Images and text ---

// The context's opacity is kept in the colour's alpha: an image has no colour of its own, and
// the replay runs at opacity 1, so without it a translucent image would replay opaque.
void RecImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                  bool grayscale) {
  if (!image) return;
  int extra = NewExtra(PrimExtra{{dest.x, dest.y, dest.w, dest.h}});
  if (extra < 0) return;
  Prim* p = Emit(ctx, PrimImage, box);
  if (!p) return;
  f32 values[7] = {box.x, box.y, box.w, box.h, radius, grayscale ? 1.0f : 0.0f, (f32)frameIndex};
  std::copy_n(values, 7, p->v);
  p->index = extra;
  p->color = Faded(ctx, Rgba{255, 255, 255, 255});
  RenderImageRetain(image);
  p->ref = image;
  p->refGeneration = image->generation;
}

void RecTextDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth) {
  Bounds box;
  if (layout) box = Grown(Bounds{x, y, layout->width, layout->height}, std::max(layout->baseline * 0.5f, 2.0f));
  Prim* p = Emit(ctx, PrimText, box);
  if (!p) return;
  p->v[0] = x, p->v[1] = y, p->v[4] = clipWidth;
  if (clip) p->flags |= PrimTextClipped;
  p->color = Faded(ctx, color);
  if (!layout) return;
  p->v[2] = layout->width, p->v[3] = layout->height;
  TextLayoutAddRef(layout);
  p->ref = layout;
  p->refGeneration = layout->generation;
}

}  // namespace scene
}  // namespace vorn
