// Replaying a recorded frame onto the paint target: primitives in paint order, filtered by layer,
// culled against their clipped boxes and the damage rectangle, with the recorded clips switched
// as they change. Colours are final (the opacity was applied when recording), so the replay runs
// at opacity 1; an image carries its opacity in its colour's alpha. When another scene records
// during the replay, the primitives are recorded there instead of drawn.

#include <algorithm>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"
#include "vorn/text/text_layout.h"

namespace vorn {
namespace scene {

namespace {

bool SameBounds(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Overlaps(Bounds a, Bounds b) {
  Bounds i = Intersect(a, b);
  return i.w > 0 && i.h > 0;
}

bool LayerPasses(const Prim& p, ReplayLayers layers) {
  if (layers == ReplayMainOnly) return p.layer == 0;
  if (layers == ReplayDeferredOnly) return p.layer > 0;
  return true;
}

const f32* DashOf(const Prim& p, int at) { return p.flags & PrimDashed ? &p.v[at] : nullptr; }

// A rounded outline's dash pattern, out of line.
const f32* OutlineDashOf(const SceneState* s, const Prim& p) {
  const PrimExtra* extra = ExtraOf(s, p);
  return extra ? extra->w : nullptr;
}

Bounds DestinationOf(const SceneState* s, const Prim& p) {
  const PrimExtra* extra = ExtraOf(s, p);
  return extra ? Bounds{extra->w[0], extra->w[1], extra->w[2], extra->w[3]} : Bounds{};
}

void DrawImage(PaintCtx* ctx, const SceneState* s, const Prim& p) {
  auto* image = static_cast<RenderImage*>(p.ref);
  Bounds box{p.v[0], p.v[1], p.v[2], p.v[3]}, dest = DestinationOf(s, p);
  ctx->opacity = p.color.a / 255.0f;
  PaintBackendRenderImageDraw(ctx, image, box, dest, (int)p.v[6], p.v[4], p.v[5] != 0);
  ctx->opacity = 1;
}

FlowBand FlowBandOf(const Prim& p) { return FlowBand{p.v[0], p.v[1], p.v[2], p.v[3], p.v[4], p.v[5]}; }

// Which primitives the replay draws: those of its layers that show within the damage.
struct ReplayFilter {
  ReplayLayers layers;
  const Bounds* damage;  // null for the whole viewport

  // False for a primitive culled (and counted in `culled` when given).
  bool Draws(const Prim& p) const {
    if (p.kind == PrimScroll || !LayerPasses(p, layers)) return false;
    bool visible = p.clipped.w > 0 && p.clipped.h > 0 && (!damage || Overlaps(p.clipped, *damage));
    return p.kind == PrimClear || visible;
  }
};

// The whole pixels that the replay's drawing from `next` on sets outright: those inside the
// opaque square-cornered fills it draws (a chart's nodes, drawn over its links).
void LaterWholePixels(PaintCtx* ctx, const Prim* next, const Prim* end, const ReplayFilter& filter,
                      base::Vec<PaintPixelRect>& out) {
  out.Clear();
  for (const Prim* p = next; p < end; p++) {
    PaintPixelRect r;
    if (p->kind == PrimRound && !(p->v[4] > 0) && filter.Draws(*p) &&
        PaintBackendBoxWholePixels(ctx, p->v[0], p->v[1], p->v[2], p->v[3], p->color, p->clip, &r) && !out.Append(r))
      break;
  }
}

// The flow bands met since the last other primitive or clip switch (a chart's links come in long
// runs under one clip), drawn together straight into the target's pixels while the replay blits,
// leaving alone the pixels that later fills set outright; a band the pixels cannot take goes
// through Cairo in its place in the run.
void FlushFlowBands(PaintCtx* ctx, SceneState* s, base::Vec<FlowBandDraw>& run, const Prim* next,
                    const ReplayFilter& filter) {
  if (run.len == 0) return;
  base::Vec<PaintPixelRect> hidden;
  LaterWholePixels(ctx, next, s->prims.els + s->prims.len, filter, hidden);
  for (int at = 0; at < run.len;) {
    int taken = PaintBackendBlitFlowBands(ctx, run.els + at, run.len - at, hidden.els, hidden.len);
    s->stats.bandBlits += taken;
    at += taken;
    if (at < run.len) {
      const FlowBandDraw& b = run[at++];
      PaintBackendFillFlowBand(ctx, b.band, b.from, b.to);
    }
  }
  run.Clear();
}

void Draw(PaintCtx* ctx, SceneState* s, const Prim& p) {
  const f32* v = p.v;
  switch (p.kind) {
    case PrimClear:
      PaintBackendCanvasClear(ctx, p.color);
      break;
    case PrimRect:
      PaintBackendCanvasFillRect(ctx, v[0], v[1], v[2], v[3], p.color);
      break;
    case PrimRound:
      // Square corners are a box, which goes straight into the pixels while the replay blits.
      if (!(v[4] > 0) && PaintBackendBlitBox(ctx, v[0], v[1], v[2], v[3], p.color, p.clip)) {
        s->stats.boxBlits++;
        break;
      }
      PaintBackendCanvasFillRound(ctx, v[0], v[1], v[2], v[3], v[4], p.color);
      break;
    case PrimStrokeRound:
      PaintBackendCanvasStrokeRound(ctx, v[0], v[1], v[2], v[3], v[4], v[5], p.color, OutlineDashOf(s, p));
      break;
    case PrimLine:
      PaintBackendCanvasLine(ctx, v[0], v[1], v[2], v[3], v[4], p.color, DashOf(p, 5));
      break;
    case PrimEllipse:
      PaintBackendCanvasEllipse(ctx, v[0], v[1], v[2], v[3], v[4], p.color);
      break;
    case PrimPathFill:
    case PrimPathGradient:
    case PrimPathStroke:
    case PrimPathStrokeGradient:
      ReplayPath(ctx, s, p);
      break;
    case PrimDrawing:
      ReplayDrawing(ctx, s, p);
      break;
    case PrimImage:
      DrawImage(ctx, s, p);
      break;
    case PrimText:
      PaintBackendTextLayoutDraw(ctx, static_cast<TextLayout*>(p.ref), v[0], v[1], p.color,
                                 (p.flags & PrimTextClipped) != 0, v[4]);
      break;
    case PrimTextSpans:
      if (p.index >= 0 && p.index < s->spanRecords.len) ReplaySpans(ctx, p, s->spanRecords[p.index]);
      break;
    default:
      break;
  }
}

// Records the primitive into the scene recording now (never the one being replayed).
void Rerecord(PaintCtx* ctx, SceneState* s, const Prim& p) {
  const f32* v = p.v;
  switch (p.kind) {
    case PrimClear:
      RecClear(ctx, p.color);
      break;
    case PrimRect:
      RecFillRect(ctx, v[0], v[1], v[2], v[3], p.color);
      break;
    case PrimRound:
      RecFillRound(ctx, v[0], v[1], v[2], v[3], v[4], p.color);
      break;
    case PrimStrokeRound:
      RecStrokeRound(ctx, v[0], v[1], v[2], v[3], v[4], v[5], p.color, OutlineDashOf(s, p));
      break;
    case PrimLine:
      RecLine(ctx, v[0], v[1], v[2], v[3], v[4], p.color, DashOf(p, 5));
      break;
    case PrimEllipse:
      RecEllipse(ctx, v[0], v[1], v[2], v[3], v[4], p.color);
      break;
    case PrimPathFill:
    case PrimPathGradient:
    case PrimPathStroke:
    case PrimPathStrokeGradient:
      RerecordPath(ctx, s, p);
      break;
    case PrimDrawing:
      RerecordDrawing(ctx, s, p);
      break;
    case PrimFlowBand:
      RecFillFlowBand(ctx, FlowBandOf(p), p.color, p.color2);
      break;
    case PrimImage: {
      ctx->opacity = p.color.a / 255.0f;
      RecImageDraw(ctx, static_cast<RenderImage*>(p.ref), Bounds{v[0], v[1], v[2], v[3]}, DestinationOf(s, p),
                   (int)v[6], v[4], v[5] != 0);
      ctx->opacity = 1;
      break;
    }
    case PrimText:
      RecTextDraw(ctx, static_cast<TextLayout*>(p.ref), v[0], v[1], p.color, (p.flags & PrimTextClipped) != 0, v[4]);
      break;
    case PrimTextSpans:
      if (p.index >= 0 && p.index < s->spanRecords.len) {
        const SpanRecord& r = s->spanRecords[p.index];
        RecTextDrawSceneSpans(ctx, static_cast<TextLayout*>(p.ref), base::Str(r.text, r.textLen), v[0], v[1], p.color,
                              r.spans, r.spanCount);
      }
      break;
    default:
      break;
  }
}

// The clip in force while replaying, pushed through the backend or the recording scene.
struct ClipState {
  Bounds inForce;
  bool pushed = false;
  bool rerecord = false;
  void Pop(PaintCtx* ctx) {
    if (!pushed) return;
    if (rerecord) {
      RecPopClip(ctx);
    } else {
      PaintBackendCanvasPopClip(ctx);
    }
    pushed = false;
  }
  void Push(PaintCtx* ctx, Bounds b) {
    if (rerecord) {
      RecPushClip(ctx, b.x, b.y, b.w, b.h);
    } else {
      PaintBackendCanvasPushClip(ctx, b.x, b.y, b.w, b.h);
    }
    pushed = true;
  }
};

}  // namespace

void Replay(PaintCtx* ctx, const Bounds* damage, ReplayLayers layers) {
  if (!ctx || !ctx->scene) return;
  SceneState* s = ctx->scene;
  Bounds viewport{0, 0, s->viewportW, s->viewportH};
  bool useDamage = damage && !SameBounds(*damage, viewport);
  if (useDamage && (!(damage->w > 0) || !(damage->h > 0))) return;
  ClipState damageClip, clip;
  damageClip.rerecord = clip.rerecord = gActive && gActive != s && gActive->recording == 1;
  if (useDamage) damageClip.Push(ctx, *damage);
  bool blits = !clip.rerecord && PaintBackendBlitBegin(ctx);
  f32 savedOpacity = ctx->opacity;
  ctx->opacity = 1;
  clip.inForce = viewport;
  s->stats.clipSwitches = 0;
  s->stats.culled = 0;
  s->stats.bandBlits = 0;
  s->stats.boxBlits = 0;
  base::Vec<FlowBandDraw> bands;
  const ReplayFilter filter{layers, useDamage ? damage : nullptr};
  for (const Prim& p : s->prims) {
    if (p.kind == PrimScroll || !LayerPasses(p, layers)) continue;
    if (!filter.Draws(p)) {
      s->stats.culled++;
      continue;
    }
    if (!SameBounds(p.clip, clip.inForce)) {
      FlushFlowBands(ctx, s, bands, &p, filter);
      clip.Pop(ctx);
      if (!SameBounds(p.clip, viewport)) clip.Push(ctx, p.clip);
      clip.inForce = p.clip;
      s->stats.clipSwitches++;
    }
    if (clip.rerecord) {
      Rerecord(ctx, s, p);
    } else if (p.kind == PrimFlowBand) {
      if (!bands.Append(FlowBandDraw{FlowBandOf(p), p.color, p.color2, p.clip})) {
        FlushFlowBands(ctx, s, bands, &p, filter);
        PaintBackendFillFlowBand(ctx, FlowBandOf(p), p.color, p.color2);
      }
    } else {
      FlushFlowBands(ctx, s, bands, &p, filter);
      Draw(ctx, s, p);
    }
  }
  FlushFlowBands(ctx, s, bands, s->prims.els + s->prims.len, filter);
  if (blits) PaintBackendBlitEnd(ctx);
  clip.Pop(ctx);
  damageClip.Pop(ctx);
  ctx->opacity = savedOpacity;
  s->stats.masksHeld = 0;
  for (const MaskSlot& m : s->masks) s->stats.masksHeld += m.mask ? 1 : 0;
}

}  // namespace scene
}  // namespace vorn
