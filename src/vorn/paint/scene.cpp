// The retained scene's state and frame lifecycle: creating the scene, starting a frame (which drops
// last frame's references and records), emitting primitives into the current context, the
// context tree the paint pass brackets elements with, path handles, and releasing everything.
// Invariants: primitives hold one reference each to their text layout or image until the next
// FrameBegin or Free; the previous-frame copy holds none; gActive is null or a live scene.

#include "vorn/paint/scene.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "vorn/elements/paint_ctx.h"
#include "vorn/image/render_image.h"
#include "vorn/paint/draw_ops_template.h"
#include "vorn/text/text_layout.h"

namespace vorn {

namespace scene {

SceneState* gActive = nullptr;
bool gNoSceneBegin = false;

namespace {

// Releases the primitives' references and forgets the primitives (their records are not written
// back: nothing reads them again).
void ReleaseRefs(SceneState* s) {
  constexpr int kAhead = 8;  // the records lie all over the heap: fetch a few primitives ahead
  for (int i = 0; i < s->prims.len; i++) {
    if (i + kAhead < s->prims.len) __builtin_prefetch(s->prims[i + kAhead].ref);
    const Prim& p = s->prims[i];
    if (!p.ref) continue;
    if (p.kind == PrimImage) RenderImageRelease(static_cast<RenderImage*>(p.ref));
    if (p.kind == PrimText || p.kind == PrimTextSpans) TextLayoutRelease(static_cast<TextLayout*>(p.ref));
  }
  Forget(&s->prims);
}

bool RecordingInto(PaintCtx* ctx) { return ctx && gActive && gActive->recording == 1 && ctx->scene == gActive; }

// Appends a link to the current context's list; -1 when out of memory.
int AppendLink(SceneState* s, Link link) {
  if (!s->links.Append(link)) return -1;
  int at = s->links.len - 1;
  Context& c = s->contexts[s->current];
  if (c.lastLink >= 0) {
    Link& last = s->links[c.lastLink];
    last.next = at;
    if (link.key < last.key) s->outOfOrder = 1;
  } else {
    c.firstLink = at;
  }
  c.lastLink = at;
  return at;
}

}  // namespace

void FrameBegin(PaintCtx* ctx) {
  if (!ctx) {
    gActive = nullptr;
    return;
  }
  if (!ctx->scene) {
    ctx->scene = new (std::nothrow) SceneState();
    if (!ctx->scene) return;
  }
  SceneState* s = ctx->scene;
  gActive = s;
  s->recording = 1;
  s->skipPresent = 0;
  if (++s->begun == 0) s->begun = 1;  // 0 names no frame
  ReleaseRefs(s);
  if (s->frameArena) s->frameArena->Reset();
  ClearUsed(&s->spanRecords);
  ClearUsed(&s->extras);
  Forget(&s->contexts);
  Forget(&s->links);
  s->contexts.Append(Context{});
  s->current = 0;
  ClearUsed(&s->pathRecs);
  ClearUsed(&s->verbs);
  ClearUsed(&s->coords);
  ClearUsed(&s->clipStack);
  s->clipPushes = 0;
  s->flattened = 0;
  s->outOfOrder = 0;
  s->orderIsIndex = 0;
  s->nextId = 0;
  s->viewportW = ctx->viewportW;
  s->viewportH = ctx->viewportH;
  s->clip = Bounds{0, 0, ctx->viewportW, ctx->viewportH};
}

Bounds Intersect(Bounds a, Bounds b) {
  f32 x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  f32 x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return Bounds{x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

Prim* Emit(PaintCtx* ctx, u8 kind, Bounds bounds) {
  SceneState* s = gActive;
  if (!ctx || !s || s->recording != 1 || s->contexts.IsEmpty()) return nullptr;
  Prim p;
  p.kind = kind;
  p.layer = (u8)std::clamp(ctx->layer, 0, 255);
  p.id = s->nextId++;
  p.clip = s->clip;
  p.clipped = Intersect(bounds, s->clip);
  if (!s->prims.Append(p)) return nullptr;
  int index = s->prims.len - 1;
  Link link;
  link.prim = index;
  link.key = s->current == 0 ? ctx->layer : 0;
  if (AppendLink(s, link) < 0) {
    s->prims.RemoveAt(index);  // a primitive without a link would never be flattened
    return nullptr;
  }
  return &s->prims[index];
}

// --- Path handles: (1-based index << 1) | 1, odd so that no heap pointer is ever one ---

Path* PathHandleOf(int index) { return reinterpret_cast<Path*>((uintptr_t(index) + 1) << 1 | 1); }

bool IsRecordedHandle(const Path* path) { return (reinterpret_cast<uintptr_t>(path) & 1) != 0; }

PathRec* PathRecOf(Path* path) {
  if (!gActive || !IsRecordedHandle(path)) return nullptr;
  uintptr_t oneBased = reinterpret_cast<uintptr_t>(path) >> 1;
  if (oneBased < 1 || oneBased > uintptr_t(gActive->pathRecs.len)) return nullptr;
  return &gActive->pathRecs[int(oneBased - 1)];
}

// --- Contexts ---

int ContextPush(PaintCtx* ctx, int key) {
  if (!RecordingInto(ctx)) return -1;
  SceneState* s = gActive;
  Context c;
  c.parent = s->current;
  if (!s->contexts.Append(c)) return -1;
  int child = s->contexts.len - 1;
  Link link;
  link.child = child;
  link.key = key;
  if (AppendLink(s, link) < 0) {
    s->contexts.RemoveAt(child);
    return -1;
  }
  int saved = s->current;
  s->current = child;
  return saved;
}

void ContextPop(PaintCtx* ctx, int saved) {
  if (saved < 0 || !RecordingInto(ctx) || saved >= gActive->contexts.len) return;
  SceneState* s = gActive;
  // Links appended to a context left earlier would follow its later children in paint order.
  if (saved != s->contexts[s->current].parent) s->outOfOrder = 1;
  s->current = saved;
}

int CurrentContext(PaintCtx* ctx) { return RecordingInto(ctx) ? gActive->current : 0; }

void RecScroll(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 dx, f32 dy) {
  if (!RecordingInto(ctx) || !(w > 0) || !(h > 0)) return;
  Bounds region{x, y, w, h};
  Prim* p = Emit(ctx, PrimScroll, region);
  if (!p) return;
  p->clip = region;
  p->clipped = region;
  p->v[0] = dx;
  p->v[1] = dy;
  p->v[2] = w;
  p->v[3] = h;
}

// --- Recording switch ---

bool Recording() { return gActive && gActive->recording == 1; }

bool SuspendBegin() {
  bool was = Recording();
  if (gActive) gActive->recording = 0;
  return was;
}

void SuspendEnd(bool value) {
  if (gActive) gActive->recording = value ? 1 : 0;
}

// --- Queries and lifetime ---

bool SkipPresent(PaintCtx* ctx) { return ctx && ctx->scene && ctx->scene->skipPresent; }

SceneStats Stats(PaintCtx* ctx) { return ctx && ctx->scene ? ctx->scene->stats : SceneStats{}; }

const ScrollPlan* PendingScrollPlan(PaintCtx* ctx) {
  return ctx && ctx->scene && ctx->scene->plan.pending ? &ctx->scene->plan : nullptr;
}

bool ReplayScroll(PaintCtx* ctx) {
  if (!ctx || !ctx->scene || !ctx->scene->plan.pending) return false;
  SceneState* s = ctx->scene;
  gActive = s;
  s->plan.pending = false;
  s->stats.scrollReuses++;
  return false;
}

void Invalidate(PaintCtx* ctx) {
  if (!ctx || !ctx->scene) return;
  SceneState* s = ctx->scene;
  s->hasPrevious = 0;
  s->previousCount = 0;
  for (ScrollSnapshot& snap : s->snapshots) {
    snap.valid = false;
    snap.inside.Clear();
    snap.edge.Clear();
  }
  s->plan = ScrollPlan{};
}

void Reset(PaintCtx* ctx) {
  if (!ctx || !ctx->scene) return;
  Invalidate(ctx);
  SceneState* saved = gActive;
  bool savedRecording = saved && saved->recording;
  gActive = ctx->scene;
  gActive->recording = 0;
  CacheClear(ctx->scene);
  gActive = saved;
  if (gActive) gActive->recording = savedRecording ? 1 : 0;
}

void Free(PaintCtx* ctx) {
  if (!ctx || !ctx->scene) return;
  SceneState* s = ctx->scene;
  ReleaseRefs(s);
  CacheClear(s);
  DrawingCacheFree(s->drawings);
  if (s->frameArena) base::ArenaDelete(s->frameArena);
  delete[] s->pathCache;
  delete s;
  ctx->scene = nullptr;
  if (gActive == s) gActive = nullptr;
}

}  // namespace scene

bool SceneDamageSupported() { return false; }

PaintCtx::~PaintCtx() { scene::Free(this); }

}  // namespace vorn
