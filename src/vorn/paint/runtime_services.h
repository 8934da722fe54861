#pragma once
// What the runtime may call of painting: the frame driver binds the window's paint target,
// clears it, paints the laid-out tree, outlines the inspector's pick, ends the target and asks
// the retained scene whether the present can be skipped; the end of a frame sweeps the scroll
// fades of vanished areas; closing a window frees its fades and its retained scene; frame
// diagnostics read the scene's counters; the argument scanner takes the scene switch.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

typedef struct _cairo cairo_t;

namespace vorn {

struct El;
struct PaintCtx;
struct TextHit;
struct Rgba;
struct Window;

namespace scene {

// --- The retained scene (scene*.cpp) ---

struct SceneStats {
  int prims = 0, contexts = 0, layerRuns = 0;
  int clipSwitches = 0, culled = 0;  // of the last replay
  int bandBlits = 0;                 // flow bands the last replay drew straight into the pixels
  int boxBlits = 0;                  // square-cornered fills the last replay drew straight into them
  int pathPrims = 0, verbs = 0;
  int pathHits = 0, pathBuilds = 0;
  f64 pathBuildMs = 0;
  int pathCacheSize = 0;
  int maskHits = 0, masksBuilt = 0, masksHeld = 0;
  int framesEnded = 0, unchangedFrames = 0;
  int damagedPrims = 0;
  f32 damagedFraction = 1;
  int scrollReuses = 0;
};

bool SkipPresent(PaintCtx* ctx);

SceneStats Stats(PaintCtx* ctx);

// Releases everything the scene holds and the scene itself.
void Free(PaintCtx* ctx);

}  // namespace scene

// --- Painting a frame (canvas.cpp, paint_el.cpp, paint_target.cpp) ---

// Recording: a clear over the viewport. Directly: the current clip becomes the colour.
void CanvasClear(PaintCtx* ctx, Rgba color);

// The radius is clamped to half the smaller side; 0 gives a plain rectangle.
void CanvasFillRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, Rgba color);

// The stroke lies inside the rectangle. dash: two floats (on, off) in line widths, or null.
void CanvasStrokeRound(PaintCtx* ctx, f32 x, f32 y, f32 w, f32 h, f32 radius, f32 lineWidth, Rgba color,
                       const f32* dash);

// Paints the tree into the context (the frame driver calls it once per frame after layout).
void PaintEl(PaintCtx* pc, El* root);

// Installs a target for a Cairo context of the given pixel size, freeing any previous one, and
// begins a scene frame unless the scene is switched off or scene::gNoSceneBegin is set. False
// for a null paint context, a null or failed Cairo context, or a context without paint resources.
bool PaintTargetBegin(PaintCtx* ctx, cairo_t* context, int pxWidth, int pxHeight);

// Ends the frame: a recorded scene is ended (flattened, compared) and replayed onto the target
// (with an overlay context, layer 0 into the main context and the deferred layers into the
// overlay); then the target is freed. On a surface that keeps frames an unchanged frame draws
// nothing and a scrolled one moves the kept pixels (paint_target_retained.cpp); a frame cut
// short there leaves the scene without a previous frame, so the next one is replayed whole.
// False without a target, and false when Cairo reports an error for the frame (what followed
// the error was not drawn); the error is logged.
bool PaintTargetEnd(PaintCtx* ctx);

// --- Text hits of the last painted frame (text_hit.cpp; the rest is text_hit.h) ---

// A scope of -1 means any; minLayer filters by paint layer; a cell, when given, must equal the
// hit's cell, and a clip the rectangle the hit was painted under.
struct TextHitQuery {
  bool nearest = false;
  int scope = -1;
  int minLayer = 0;
  const Bounds* cell = nullptr;
  const Bounds* clip = nullptr;
};
// The hit under a point (local point relative to its box); in nearest mode, else the closest hit
// (vertical distance weighs 1000 times the horizontal one), the local point clamped into its box.
// A hit without text blocks the pointer: the answer is then none.
TextHit* TextHitFind(PaintCtx* pc, f32 x, f32 y, const TextHitQuery& q, base::PointF* local, bool* usedNearest);
// The byte offset of a local point inside a hit, in [0, length].
int TextHitLocal(PaintCtx* pc, const TextHit* hit, base::PointF local);
// The caret of a byte offset inside a hit: its x and vertical middle in window coordinates.
base::PointF TextHitCaretPoint(PaintCtx* pc, const TextHit* hit, int offset, bool upstream);

// --- Scroll fades (scroll_fade.cpp) ---

// Drops the records not looked up during the last 240 frames.
void WindowScrollFadeSweep(Window* w);

void WindowScrollFadeFree(Window* w);

// --- The scene switch (scene_args.cpp) ---

// True when the argument starts with "__scene=" (the argument scanner then removes it). The value
// "0" or "off" switches the scene off, "1" or "on" on (both ignoring case); others change nothing.
bool SceneTakeArg(base::Str arg);

// Whether the retained scene is on (the default).
bool SceneOn();

}  // namespace vorn
