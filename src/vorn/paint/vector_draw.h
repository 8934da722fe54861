#pragma once
// Painting vector drawings: a draw-op stream (image/draw_ops.h) executed into a rectangle of a
// paint context through the canvas's paths and the text drawing, and the entry points the element
// painter uses for icons and vector images (an asset path, an inline SVG text or a stream).
//   SvgDraw / SvgDrawXml ── image/svg_cache.h (asset or inline stream) ── SvgDrawOps ── ExecuteDrawOps
//   SvgRasterize ── off-screen paint target ── ExecuteDrawOps ── BGRA pixels

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"

namespace vorn {

struct PaintCtx;
struct PaintApp;

// Where and how a stream is painted. The view box is stretched to the rectangle on each axis.
struct DrawOpsTarget {
  f32 x = 0, y = 0, width = 0, height = 0;  // points of the paint context
  Rgba tint{};                              // the starting colour, restored by ColorReset
  f32 rotation = 0;                         // turns, clockwise on the y-down canvas
  bool monochrome = false;                  // greys every colour
};

// Paints the stream; true when at least one painting record ran. False, painting nothing, for a
// null context, a context without a paint target, null ops, fewer than 2 bytes, or a target
// rectangle without area. A malformed stream paints what came before the fault.
bool ExecuteDrawOps(PaintCtx* ctx, const void* ops, int len, const DrawOpsTarget& target);

// The grey of a colour as monochrome drawing shows it (alpha kept).
Rgba DrawOpsGrey(Rgba c);

// A stream into (x, y, w, h); false without painting for a null context or target, no stream,
// or a rectangle without area.
bool SvgDrawOps(PaintCtx* ctx, const u8* ops, int len, float x, float y, float w, float h, Rgba tint, float rotation,
                bool monochrome);
// The stream of an SVG asset path (a built-in icon when no asset file gives one) into the square
// (x, y, size, size). The lookup happens before the checks, so a size of 0 still converts.
bool SvgDraw(PaintCtx* ctx, base::Str path, float x, float y, float size, Rgba tint, float rotation);
// The same for an inline SVG document.
bool SvgDrawXml(PaintCtx* ctx, base::Str svg, float x, float y, float size, Rgba tint, float rotation);

// Draws an asset path's (or an inline document's) stream into a size x size bitmap and copies it
// into out: size x size x 4 bytes, rows top first, premultiplied blue, green, red, alpha. True
// only when something was painted and copied; out is untouched when no bitmap could be made.
bool SvgRasterize(PaintApp* app, base::Str path, int size, Rgba tint, u8* out);
bool SvgRasterizeXml(PaintApp* app, base::Str svg, int size, Rgba tint, u8* out);
bool SvgRasterizeWith(PaintApp* app, base::Str text, bool isXml, int size, Rgba tint, u8* out);

}  // namespace vorn
