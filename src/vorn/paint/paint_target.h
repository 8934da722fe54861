#pragma once
// Paint targets: the Cairo context a frame (or an off-screen capture) is painted into, installed
// on a paint context for the length of the frame. A window's context is borrowed from the
// platform; an off-screen target owns its ARGB32 image surface and context.

#include "vorn/base/types.h"
#include "vorn/paint/runtime_services.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace vorn {

struct PaintCtx;

// What a replay needs to draw image frames straight onto the target's pixels (paint_backend_blit.cpp).
struct PaintBlitState {
  void* pixels = nullptr;                              // the target's pixel image while a replay runs, else null
  cairo_surface_t* surface = nullptr;                  // the target surface those pixels belong to
  f64 scale = 1, originX = 0, originY = 0;             // device = user x scale + origin
  f64 clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // the context's clip when the replay began, device
};

struct PaintTarget {
  cairo_t* context = nullptr;  // the drawing context in use
  cairo_t* overlay = nullptr;  // a second context for native overlays, owned (released with the target)
  u8 directOverlay = 0;        // set while direct drawing goes into the overlay
  int width = 0, height = 0;   // pixel size given when the frame began
  // Clip pushes not yet popped: a pop with none open would put Cairo into an error state that
  // blanks the rest of the frame, so it does nothing instead.
  int clipDepth = 0;
  cairo_surface_t* offscreen = nullptr;  // the bitmap of an off-screen target, owned
  PaintTarget* saved = nullptr;          // the target an off-screen target stands in for
  u8 sceneWasRecording = 0;              // an off-screen target's paused scene recording
  u8 keepsFrames = 0;                    // the surface still holds the last replayed frame
  PaintBlitState blit;
};

// Ends and replays the recording scene now: true at once when the scene is off or nothing
// records; otherwise the FrameEnd result. A changed frame replays with its damage (a pending
// scroll plan is consumed first); an unchanged one replays in full only with force.
bool PaintSceneFinish(PaintCtx* ctx, bool force);
// Marks a surface the platform keeps from frame to frame (it holds the last frame replayed onto
// it when the next one begins). The platform calls scene::Invalidate whenever it puts a new
// surface in its place, since the scene's last frame is then not on it.
void PaintSurfaceKeepsFrames(cairo_surface_t* surface);
// Whether the context draws onto such a surface.
bool PaintTargetKeepsFrames(cairo_t* context);
// Ends and replays the recorded frame onto a target that keeps frames: nothing when unchanged,
// the scroll plan when there is one and its move is whole device pixels, else the damage.
void PaintTargetReplayRetained(PaintCtx* ctx, PaintTarget* t);
// Makes sure the target has an overlay context: a cleared ARGB32 bitmap of the target's pixel
// size, scaled from pixels to the viewport. False without a window, a target or a viewport.
bool PrepareNativeOverlayTarget(PaintCtx* ctx);
// Swaps the target's main and overlay contexts (direct drawing then goes to the other one).
void PaintTargetSwapContexts(PaintTarget* target);
// Releases the target's overlay context and the target, and clears ctx->target.
void PaintTargetFree(PaintCtx* ctx);
// The same for a detached target.
void PaintTargetDestroy(PaintTarget* target);
// Frees the current target so that another context can be installed; false without a paint
// context, a Cairo context or paint resources.
bool PaintTargetReplace(PaintCtx* ctx, cairo_t* context);

// Makes a width x height premultiplied BGRA bitmap (y down, cleared) the paint target, keeping
// the target it replaces for PaintTargetEndOffscreen, and pauses scene recording so that the
// capture draws directly. One off-screen target at a time. False
// without paint resources, for a size not above 0, or when the bitmap cannot be made.
bool PaintTargetBeginOffscreen(PaintCtx* ctx, int width, int height);
// Copies the bitmap into out (when not null; top row first, width x 4 bytes per row), frees it
// and puts back the replaced target and scene recording. True when an off-screen target was active.
bool PaintTargetEndOffscreen(PaintCtx* ctx, u8* out);

}  // namespace vorn
