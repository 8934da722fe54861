#pragma once
// Pieces of the paint pass shared by its files: the scene calls it brackets elements with, and
// the record points that write what input handling reads until the next frame.

#include "vorn/base/geometry.h"
#include "vorn/base/types.h"

namespace vorn {

struct PaintCtx;
struct El;

// --- Scene (paint_el_scene.cpp) ---

// Whether canvas operations of this context record into its scene.
bool PaintSceneRecording(PaintCtx* pc);
// Opens a child scene context under the current one with the sort key; returns the context to
// restore, or -1 when this context's scene does not record.
int PaintSceneContextPush(PaintCtx* pc, int key);
// Makes a saved context current again; negative values are ignored.
void PaintSceneContextPop(PaintCtx* pc, int saved);
// The current scene context, 0 when not recording into this context's scene.
int PaintSceneCurrentContext(PaintCtx* pc);
// Records a scrolled region so the scene can reuse its moved pixels.
void PaintSceneScroll(PaintCtx* pc, Bounds region, f32 dx, f32 dy);

// --- Records (paint_records.cpp) ---

// Appends the hit rectangle of a pointer-sensitive element (visible part only) and makes it the
// enclosing record of the subtree; nothing for other elements.
void PaintHitRecord(PaintCtx* pc, El* el, Bounds visible);
// Appends the scroll record of a scrolling element; its index, or -1.
int PaintScrollRecord(PaintCtx* pc, El* el);
// After the scrollbars: whether a bar shows, and where the records painted inside the area end.
void PaintScrollRecordDone(PaintCtx* pc, El* el, int record, int firstInsideHit, bool barVisible);
// Appends the element's visible rect to the occluders of native overlays when it covers them.
void PaintOccluder(PaintCtx* pc, const El* el, Bounds visible);
// Heads the press-outside chain with the element's link for its subtree when it listens for
// presses outside itself.
void PaintPushIdLink(PaintCtx* pc, const El* el);
// The text hit of a selectable block or image, advancing the text index; the block's text index,
// or -1 for anything else.
int PaintBlockHit(PaintCtx* pc, El* el);
// After a block's subtree: fills it with the selection colour when the window selection takes it.
void PaintBlockSelection(PaintCtx* pc, const El* el, int blockIndex);
// Node entry: the source blocks the element opens (each text of its chain, then its own block)
// and, when its block is an atom the window selection holds by atom positions, the selected text
// indices of its subtree. Returns the index of its own block, or -1.
int PaintSelectionSources(PaintCtx* pc, const El* el);
// After the subtree: the element's own block ends at the current text hit count and text index.
void PaintSelectionSourcesDone(PaintCtx* pc, int block);
// Makes the element the inspector's pick when it ranks at least as high as the current one.
void PaintInspectorPick(PaintCtx* pc, const El* el, Bounds visible);

// --- Inputs (paint_el_input.cpp) ---

// Gives a bound input state its on-screen geometry for this frame, once per frame; true when
// this element serviced it.
bool PaintServiceInput(PaintCtx* pc, El* el, int scrollRecord);
// After the subtree: caret reveal and the drag-selection record of a serviced input.
void PaintFinishInput(PaintCtx* pc, El* el);

}  // namespace vorn
