#pragma once
// What the replay's files share: drawing path primitives (coverage masks and the path cache),
// re-recording them into another scene, and drawing span texts.

#include "vorn/paint/scene.h"

namespace vorn {
namespace scene {

// Draws a path primitive (kinds 6 to 9) from a coverage mask or a cached platform path.
void ReplayPath(PaintCtx* ctx, SceneState* s, const Prim& p);
// The same for a record whose verbs and coordinates are given (a kept drawing's paths lie
// outside the scene's lists): `verbs` and `coords` hold the record's runs.
void ReplayPathRuns(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec, const u8* verbs,
                    const f32* coords);
// Copies the primitive's path record into the recording scene and records the primitive there.
void RerecordPath(PaintCtx* ctx, SceneState* s, const Prim& p);
// Draws a span text: each piece (the gaps in the base colour, the spans in theirs) is the whole
// layout drawn in the piece's colour, clipped to the piece's range rectangles.
void ReplaySpans(PaintCtx* ctx, const Prim& p, const SpanRecord& spans);
// Records a span text whose spans are already in the scene's form (colours final).
bool RecTextDrawSceneSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba color,
                           const SceneSpan* spans, int count);
// Tries to draw a small path primitive from a coverage mask; false when it does not qualify or
// the mask cannot be made.
bool ReplayMask(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec, const u8* verbs, const f32* coords);
// Draws a path primitive from a mask already kept for it; false, drawing nothing, when none is
// (the record's runs are not read).
bool ReplayKeptMask(PaintCtx* ctx, SceneState* s, const Prim& p, const PathRec& rec);
// Draws a kept drawing (kind 15): each of its paints as the path primitive it stands for.
void ReplayDrawing(PaintCtx* ctx, SceneState* s, const Prim& p);
// Records the drawing's paths and paints into the recording scene.
void RerecordDrawing(PaintCtx* ctx, SceneState* s, const Prim& p);

}  // namespace scene
}  // namespace vorn
