#pragma once
// The retained scene of a paint context. While a frame is painted, every canvas operation
// appends a primitive here (paths as verb and coordinate lists, text and images by reference);
// at the end of the frame the scene is flattened into paint order, hashed, compared with the
// previous frame and analysed for content that only scrolled, then replayed onto the target
// through the paint backend, with caches of built paths and of small-path coverage masks.
//
//   PaintTargetBegin ── scene::FrameBegin
//   canvas (canvas.h) ── scene::Rec* ── Emit / EmitPath
//   PaintTargetEnd ── scene::FrameEnd (flatten, hits, hash, compare, scroll analysis, path upkeep)
//                  ├─ scene::DamageRects (onto a kept frame: where this frame differs from it)
//                  └─ scene::Replay (culling, clips, path cache, masks) ── paint backend
//
// One scene per paint context (PaintCtx::scene), created by the first FrameBegin; `gActive` names
// the scene canvas operations record into. Main thread only.

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/geometry.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/paint/runtime_services.h"

namespace vorn {

struct DrawingCache;
struct FlowBand;
struct PaintCtx;
struct Path;
struct RenderImage;
struct TextLayout;
struct TextSpan;

namespace scene {

enum PrimKind : u8 {
  PrimClear = 0,
  PrimRect = 1,
  PrimRound = 2,
  PrimStrokeRound = 3,
  PrimLine = 4,
  PrimEllipse = 5,
  PrimPathFill = 6,
  PrimPathGradient = 7,
  PrimPathStroke = 8,
  PrimPathStrokeGradient = 9,
  PrimImage = 10,
  PrimText = 11,
  PrimTextSpans = 12,
  PrimScroll = 13,
  PrimFlowBand = 14,
  PrimDrawing = 15,
};

enum PrimFlags : u8 { PrimDashed = 1, PrimRoundCaps = 2, PrimTextClipped = 4 };

// One recorded primitive: 96 bytes, so a text row writes one and a half cache lines. Payload per
// kind (v[]):
//   1 x y w h · 2 x y w h radius · 3 x y w h radius lineWidth · 4 x0 y0 x1 y1 width dashOn dashOff
//   5 cx cy rx ry strokeWidth (0 fills) · 6 none · 7 x0 y0 x1 y1 (gradient line) · 8 width
//   9 width x0 y0 x1 y1 · 10 box x y w h, radius, grayscale (1 or 0), frame index
//   11 and 12 x y layoutWidth layoutHeight clipWidth · 13 dx dy w h
//   14 x0 top0 bottom0 x1 top1 bottom1 (a FlowBand)
//   15 x y opacity: a kept vector drawing (draw_ops_template.h) at its corner, its paints'
//      colours faded by the opacity at replay; `ref` names the drawing and `refGeneration` the
//      claim of its slot that captured it
// The rare larger payloads live out of line in the scene's extras, named by `index`: a dashed
// rounded outline's dashOn dashOff (kind 3) and an image's destination x y w h (kind 10). The
// primitive's hash is not kept: FrameEnd and the scroll analysis compute it (HashPrim).
struct Prim {
  u8 kind = 0;
  u8 layer = 0;
  u8 flags = 0;
  u32 id = 0;                 // emission number within the frame
  int index = -1;             // path record (kinds 6-9), span record (12) or extra payload (3, 10)
  Rgba color{0, 0, 0, 255};   // opacity already applied
  Rgba color2{0, 0, 0, 255};  // the second gradient colour
  f32 v[7] = {};
  Bounds clip;          // the scene clip when emitted
  Bounds clipped;       // the primitive's bounds within clip (sizes not below 0)
  void* ref = nullptr;  // one reference: TextLayout (11, 12) or RenderImage (10)
  u64 refGeneration = 0;
};

static_assert(sizeof(Prim) == 96, "a primitive is one and a half cache lines");

// The out-of-line payload of a primitive (see Prim).
struct PrimExtra {
  f32 w[4] = {};
};

enum PathRecVerb : u8 { RecVerbMove = 0, RecVerbLine = 1, RecVerbCubic = 2, RecVerbArc = 3, RecVerbClose = 4 };
constexpr u8 kArcIncreasing = 0x80;  // bit 7 of an arc verb: the angle increases

// A recorded path: ranges of the scene's verbs and coordinates (2 per move or line, 6 per cubic,
// 5 per arc: centre x, y, radius, start and end angle).
struct PathRec {
  int firstVerb = 0, verbCount = 0;
  int firstCoord = 0, coordCount = 0;
  u8 nonZero = 1;
  u8 hashed = 0;
  u64 absHash = 0;  // the rule, the verbs and the raw coordinates
  u64 relHash = 0;  // the same with coordinates relative to the first point (translation-free)
  f32 startX = 0, startY = 0;
  f32 minX = 0, minY = 0, maxX = 0, maxY = 0;
  u8 hasBounds = 0;
};

struct Context {
  int parent = -1;
  int firstLink = -1, lastLink = -1;
  int order = 0;  // flatten order
};

struct Link {
  int next = -1;
  int child = -1;  // context, or -1 for a primitive link
  int prim = -1;   // primitive, or -1 for a context link
  int key = 0;
};

// What the replay reads of a text span: its byte range and colour (opacity applied).
struct SceneSpan {
  i32 start = 0, end = 0;
  Rgba color;
};

// Text and spans of a kind 12 primitive, copied into the scene's frame arena.
struct SpanRecord {
  const char* text = nullptr;
  int textLen = 0;
  SceneSpan* spans = nullptr;
  int spanCount = 0;
  u64 hash = 0;
};

struct ScrollEntry {
  u64 hash = 0;
  Bounds box;
  u8 solid = 0;  // a plain one-colour rectangle: moving its pixels along itself changes nothing
};

struct ScrollSnapshot {
  bool valid = false;
  Bounds region;
  f32 dx = 0, dy = 0;
  u64 outsideHash = 0;
  base::Vec<ScrollEntry> inside, edge;
};

constexpr int kScrollPlanRects = 8;
constexpr int kDamageRects = 8;

// A drawn primitive as the damage between frames sees it: its hash and the box it draws within.
struct PrimKey {
  u64 hash = 0;
  Bounds box;
  u8 kind = 0;
};

// What changed when content only scrolled: the region, the change of offsets and the
// rectangles that must be painted anew once the region's pixels moved with the content (a target
// that keeps frames does so; any other replays the frame whole).
struct ScrollPlan {
  bool pending = false;
  Bounds region;
  f32 ddx = 0, ddy = 0;
  Bounds rects[kScrollPlanRects];
  int rectCount = 0;
};

constexpr int kPathCacheSlots = 2048;
constexpr int kPathCacheKeep = 1024;   // upkeep starts above this many paths
constexpr u32 kPathCacheMaxAge = 120;  // frames a path may go unused and survive upkeep
constexpr int kMaskSlots = 128;
constexpr int kMaskHints = 256;  // a power of two
constexpr i64 kMaskBytesMax = 8 << 20;

struct PathCacheSlot {
  u64 key = 0;
  Path* path = nullptr;  // heap path relative to the record's first point
  u32 lastFrame = 0;
  u8 used = 0;
};

struct MaskSlot {
  u64 key = 0;
  RenderImage* mask = nullptr;
  // The box in device pixels from the floored device position of the path's first point: the
  // mask serves every copy of the shape at the same fraction of a pixel, wherever it stands.
  int x = 0, y = 0, w = 0, h = 0;
  int bytes = 0;
  int lastFrame = 0;
  void* blitSource = nullptr;  // what direct blits made of the mask, kept with it
};

struct MaskEdge {
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

enum ReplayLayers : u8 { ReplayAll = 0, ReplayMainOnly = 1, ReplayDeferredOnly = 2 };

}  // namespace scene

struct SceneState {
  u8 recording = 0;
  u8 skipPresent = 0;
  u32 frame = 0;  // advanced by every FrameEnd; stamps cache use
  f32 viewportW = 0, viewportH = 0;

  // --- The frame being recorded ---
  // prims, contexts, links and scratch are filled only by Append or by storing whole records into
  // reserved room, so a new frame forgets their records without zeroing them (scene::Forget):
  // unlike other vectors, their room past `len` holds stale records. Never AppendBlanks or Resize
  // them. The other lists are emptied by zeroing only what the frame used (scene::ClearUsed).
  base::Vec<scene::Prim> prims;
  base::Vec<scene::PathRec> pathRecs;
  base::Vec<u8> verbs;
  base::Vec<f32> coords;
  base::Vec<scene::Context> contexts;
  base::Vec<scene::Link> links;
  base::Vec<scene::SpanRecord> spanRecords;
  base::Vec<scene::PrimExtra> extras;
  base::Arena* frameArena = nullptr;  // span texts and copies; reset every frame
  base::Vec<Bounds> clipStack;
  Bounds clip;
  int current = 0;  // current context
  u32 begun = 0;    // advanced by every FrameBegin: what the frame's primitives name is kept by it
  u32 nextId = 0;
  int clipPushes = 0;
  u8 flattened = 0;  // FrameEnd has put the primitives into paint order
  // Set while recording when paint order may differ from emission order: a link's key fell below
  // the key before it in its context's list, or a pop made current a context other than the
  // parent. Otherwise the flatten would copy the primitives in the order they already have.
  u8 outOfOrder = 0;
  u8 orderIsIndex = 0;  // the frame was not reordered: context i was the i-th entered

  // --- The previous frame: its count and hash, and the keys of its drawn primitives ---
  int previousCount = 0;
  u64 previousHash = 0;
  u8 hasPrevious = 0;
  u64 frameHash = 0;
  base::Vec<scene::PrimKey> keys, previousKeys;  // in paint order; scroll regions and empty boxes left out
  u8 keysComparable = 0;                         // previousKeys are the frame before this one's

  // --- Scroll analysis ---
  scene::ScrollSnapshot snapshots[3];
  int snapshotNext = 0;  // slot the next snapshot goes to
  scene::ScrollPlan plan;

  // --- Replay caches ---
  scene::PathCacheSlot* pathCache = nullptr;  // kPathCacheSlots, made on first use
  int pathCacheCount = 0;
  scene::MaskSlot masks[scene::kMaskSlots];
  u8 maskHints[scene::kMaskHints] = {};  // slot + 1 of a key's mask, by the key's bits; checked on use
  i64 maskBytes = 0;
  DrawingCache* drawings = nullptr;  // vector drawings kept for recording again (draw_ops_template.h)
  base::Vec<f32> drawingPoints;      // a kept drawing's path moved to its corner, while it replays

  scene::SceneStats stats;
  base::Vec<scene::Prim> scratch;  // flattening
};

namespace scene {

// The scene canvas operations record into, or null.
extern SceneState* gActive;
// Set by hosts that paint without a scene (the platform then begins no scene frame).
extern bool gNoSceneBegin;

// --- Frame ---

// Creates the scene on first use, makes it active and recording, drops last frame's references
// and recording, and starts a frame with the viewport as the clip. A null context clears gActive.
void FrameBegin(PaintCtx* ctx);
// Flattens, hashes and compares the frame. True when it differs from the previous one, with the
// whole viewport in *bounds; false for an unchanged frame ((0, 0, 0, 0) in *bounds) or without a
// scene (bounds untouched).
bool FrameEnd(PaintCtx* ctx, Bounds* bounds);

// The rectangles (at most `max`, in viewport points) outside which this frame paints the same
// pixels as the previous one, for a target that still shows the previous frame; their count, or -1
// when the change cannot be bounded that way (no previous frame, a frame not starting with a
// clear of the viewport, or damage over half of it). Sets the damaged primitives and fraction.
int DamageRects(PaintCtx* ctx, Bounds* out, int max);

// --- Recording primitives ---

// Appends a primitive of the kind with its bounds to the active scene; null when not recording
// or out of memory.
Prim* Emit(PaintCtx* ctx, u8 kind, Bounds bounds);
// A path primitive for a recorded handle, its box grown by the margin; null for an invalid handle.
Prim* EmitPath(PaintCtx* ctx, Path* path, u8 kind, f32 margin);
// Appends a point to a path record's coordinates, growing its box.
void Pt(SceneState* s, PathRec* rec, f32 x, f32 y);
Bounds Intersect(Bounds a, Bounds b);

// The path record a handle names in the active scene, or null.
PathRec* PathRecOf(Path* path);
// The handle of path record i (0-based).
Path* PathHandleOf(int index);
bool IsRecordedHandle(const Path* path);

// --- Contexts (the paint pass brackets elements with them) ---

// Opens a child context under the current one, linked with the key; returns the previous
// current context, or -1 when not recording into this context's scene.
int ContextPush(PaintCtx* ctx, int key);
void ContextPop(PaintCtx* ctx, int saved);
// The current context, 0 when not recording into this context's scene.
int CurrentContext(PaintCtx* ctx);

// Records a scroll region (kind 13) with the scrolling element's offsets.
void RecScroll(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 dx, f32 dy);

// --- Recording halves of the canvas ---

void RecClear(PaintCtx* ctx, Rgba color);
void RecFillRect(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, Rgba color);
void RecFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color);
void RecStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color, const f32* dash);
void RecLine(PaintCtx* ctx, f32 x0, f32 y0, f32 x1, f32 y1, f32 width, Rgba color, const f32* dash);
void RecEllipse(PaintCtx* ctx, f32 cx, f32 cy, f32 rx, f32 ry, f32 strokeWidth, Rgba color);
// A band with a coordinate that is not finite records nothing.
void RecFillFlowBand(PaintCtx* ctx, const FlowBand& band, Rgba from, Rgba to);
void RecPushClip(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h);
void RecPopClip(PaintCtx* ctx);
Path* RecPathNew(PaintCtx* ctx, bool nonZero);
void RecPathMoveTo(Path* path, f32 x, f32 y);
void RecPathLineTo(Path* path, f32 x, f32 y);
void RecPathCubicTo(Path* path, f32 c1x, f32 c1y, f32 c2x, f32 c2y, f32 x, f32 y);
void RecPathArcTo(Path* path, f32 cx, f32 cy, f32 radius, f32 start, f32 end, bool increasing);
void RecPathClose(Path* path);
// A path record made whole in the scene (the active one, whatever context it belongs to): the
// verbs, and the coordinate pairs each moved by (dx, dy), as the calls above one verb at a time
// would record them. Returns the handle (null when out of memory); a record whose runs could not
// grow keeps no verbs.
Path* RecPathMoved(SceneState* s, bool nonZero, const u8* verbs, int verbCount, const f32* coords, int coordCount,
                   f32 dx, f32 dy);
// A kept drawing at its corner as one primitive (kind 15) with its box; false when not recording
// into this context's scene or out of memory.
bool RecDrawing(PaintCtx* ctx, void* drawing, u64 claim, f32 x, f32 y, Bounds box);
void RecPathFree(Path* path);
void RecPathFill(PaintCtx* ctx, Path* path, Rgba color);
void RecPathFillGradient(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to);
void RecPathStroke(PaintCtx* ctx, Path* path, f32 width, Rgba color, bool round);
void RecPathStrokeGradient(PaintCtx* ctx, Path* path, f32 width, f32 x0, f32 y0, f32 x1, f32 y1, Rgba from, Rgba to,
                           bool round);
void RecImageDraw(PaintCtx* ctx, RenderImage* image, Bounds box, Bounds dest, int frameIndex, f32 radius,
                  bool grayscale);
// A text layout at (x, y); a null layout gives an empty box and no reference.
void RecTextDraw(PaintCtx* ctx, TextLayout* layout, f32 x, f32 y, Rgba color, bool clip, f32 clipWidth);
// A text layout with coloured spans (text and spans copied); false, recording nothing, for no
// spans or when the copies fail.
bool RecTextDrawSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba color,
                      const TextSpan* spans, int count);

// --- Recording switch ---

bool Recording();
// Stops recording and returns the old flag; SuspendEnd restores it.
bool SuspendBegin();
void SuspendEnd(bool value);

// --- Queries and lifetime ---

// The pending scroll plan, or null.
const ScrollPlan* PendingScrollPlan(PaintCtx* ctx);
// Consumes a pending scroll plan (counted as a reuse); always false: the caller decides whether
// the plan's pixels are reused.
bool ReplayScroll(PaintCtx* ctx);
// Forgets the previous frame and the scroll snapshots, so the next FrameEnd reports a change.
void Invalidate(PaintCtx* ctx);
// Invalidate, and empties the replay caches.
void Reset(PaintCtx* ctx);

// --- Replay (scene_replay.cpp) ---

// Draws the frame's primitives onto the target: clipped to the damage (ignored when null or the
// whole viewport; nothing drawn when empty), filtered by layer.
void Replay(PaintCtx* ctx, const Bounds* damage, ReplayLayers layers);
// Frees every cached path and releases every cached mask.
void CacheClear(SceneState* s);
void MaskDrop(SceneState* s, int slot);
// Flattens a path record into line edges; with close, open subpaths are closed.
void MaskEdges(SceneState* s, const PathRec* rec, bool close, base::Vec<MaskEdge>* out);

// --- Internals shared by the scene's files ---

// Empties one of the lists that are written whole (see SceneState): nothing is zeroed. Zeroing
// the whole capacity each frame, as Clear does, was about 11 MB at 10,000 rows.
template <typename T>
inline void Forget(base::Vec<T>* v) {
  v->len = 0;
}
// Empties a list whose room past `len` is zero, zeroing only the records the frame used.
template <typename T>
inline void ClearUsed(base::Vec<T>* v) {
  if (v->len > 0) std::memset((void*)v->els, 0, size_t(v->len) * sizeof(T));
  v->len = 0;
}

// The primitive's out-of-line payload, or null.
const PrimExtra* ExtraOf(const SceneState* s, const Prim& p);
u64 HashPrim(const SceneState* s, const Prim& p);
// The same with the out-of-line payload given (null for none).
u64 HashPrimWith(const SceneState* s, const Prim& p, const PrimExtra* extra);
void PathRecHash(SceneState* s, PathRec* rec);
// The translation-free hash of a path given by its runs (as PathRecHash makes relHash).
u64 PathRelHash(const u8* verbs, int verbCount, const f32* coords, int coordCount, u8 nonZero, f32 startX, f32 startY);
void PathCacheUpkeep(SceneState* s);
void ScrollAnalyse(SceneState* s);
// For each entry of `from`, whether an entry of `against` with its hash is left for it: each
// entry of `against` serves one entry of `from`, the earlier ones first.
void ScrollMatch(const base::Vec<ScrollEntry>& from, const base::Vec<ScrollEntry>& against, base::Vec<u8>* matched);
// The part of a scroll region still valid after its content moved by (dx, dy).
Bounds ScrollKept(Bounds region, f32 dx, f32 dy);
// The smallest box holding both; whether `inner` lies within `outer` (edges included).
Bounds BoundsUnion(Bounds a, Bounds b);
bool BoundsWithin(Bounds inner, Bounds outer);
// Adds a box to a list of at most `max` rectangles that covers every box added: appended while
// there is room; then dropped when a listed rectangle holds it, else joined into the one it grows
// least.
void RectListAdd(Bounds* rects, int* count, int max, Bounds box);

}  // namespace scene

// The scene is never damage-tracked per rectangle on this platform.
bool SceneDamageSupported();

}  // namespace vorn
