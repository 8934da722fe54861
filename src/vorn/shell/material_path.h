#pragma once
// A script's vector path on screen: the path node's recorded commands replayed against the
// element's box every time it paints, then filled (solid or linear gradient) or stroked with the
// node's background. Coordinates are pixels from the box's corner or percentages of its size; arcs
// are the endpoint form scripts write, turned into centre form and drawn as cubics.
//
//   materializer ── MaterialPathElement (div + paint hook) ── PaintMaterialPath
//     ── BackgroundSpecResolve ── ReplayPathCommands ── PathCoordinate │ PathEllipticalArc
//     ── PathFill │ PathFillGradient (MaterialGradientLine) │ PathStroke

#include "vorn/base/types.h"
#include "vorn/shell/bridged.h"

namespace vorn {
struct Ctx;
struct El;
struct Path;
struct PaintCtx;
}  // namespace vorn

namespace vorn::shell {

struct SpecNode;

// One coordinate: a finite number is origin + value; a percentage text is origin + extent * value
// / 100. False (the command is skipped) for anything else: see the .cpp for the accepted texts.
bool PathCoordinate(const Bridged& arg, f32 origin, f32 extent, f32* out);

// Adds the elliptical arc from (x0, y0) to (x1, y1) to the path, which has its current point at
// the start: nothing for equal ends, a line for a zero radius, else ceil(|sweep| / 90°) cubics.
void PathEllipticalArc(PaintCtx* ctx, Path* path, f32 x0, f32 y0, f32 x1, f32 y1, f32 rx, f32 ry, f32 rotation_degrees,
                       bool large_arc, bool sweep);

// The gradient line of a box for an angle in degrees (0 runs upwards, 90 to the right), with the
// two stops placed at their fractions along it.
struct GradientLine {
  f32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
GradientLine MaterialGradientLine(f32 x, f32 y, f32 w, f32 h, f32 angle_degrees, f32 from_position, f32 to_position);

// The element of a "path fill" or "path stroke" node: a div that paints the node (which must live
// until the frame has painted: the render snapshot holds it).
El* MaterialPathElement(Ctx* ctx, const SpecNode* node);
// The paint hook: data is the path node.
void PaintMaterialPath(PaintCtx* ctx, El* el, void* node);

}  // namespace vorn::shell
