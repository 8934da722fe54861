#pragma once
// The conversion state of the SVG scanner and its steps, shared by the scanner (svg_subset.cpp),
// the attribute and transform readers (svg_attrs.cpp) and the geometry builders (svg_geometry.cpp).
// Everything here lives for one conversion.

#include "vorn/base/str.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/svg_subset.h"

namespace vorn {

enum SvgVerb : u8 { SvgMove = 0, SvgLine = 1, SvgCubic = 2, SvgClose = 3 };

struct SvgPoint {
  u8 verb = SvgMove;
  f32 x = 0, y = 0;                        // the end point
  f32 c1x = 0, c1y = 0, c2x = 0, c2y = 0;  // cubic controls
};

struct SvgShape {
  int first = 0, count = 0;  // its range of points
  u8 fillOn = 0, strokeOn = 0;
  u8 hasFillColor = 0;
  Rgba fillColor = RgbaBlack();
  u8 hasStrokeColor = 0;
  Rgba strokeColor = RgbaBlack();
  u8 isText = 0;
  base::Str text;  // a view into the document
  int textLen = 0;
  f32 x = 0, y = 0, fontSize = 0, maxWidth = 0;
  u32 flags = 0;  // anchor | bold << 2
};

struct SvgGradient {
  base::Str id;  // heap copy, freed with the conversion
  Rgba color = RgbaBlack();
  u8 hasColor = 0;
};

// Maps (x, y) to (a x + c y + e, b x + d y + f).
struct SvgMatrix {
  f32 a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The context groups and text inherit.
struct SvgCtx {
  SvgMatrix matrix;
  f32 fontSize = 0;
  f32 x = 0, y = 0, textLength = 0;
  int anchor = 0;  // 0 start, 1 middle, 2 end
  u8 bold = 0;
  u8 hasFill = 0;
  Rgba fillColor = RgbaBlack();
  u8 filter = 0;
};

struct SvgIcon {
  f32 viewBox[4] = {0, 0, 24, 24};
  f32 strokeWidth = 2;
  bool fillOn = true, strokeOn = false;
  bool styled = false, hasText = false;
  bool full = false;  // the point limit was reached: the scan ends
  base::Vec<SvgPoint> points;
  base::Vec<SvgShape> shapes;
  base::Vec<SvgGradient> gradients;
};

// A cursor over a character range, for number parsing.
struct PathScan {
  const char* at = nullptr;
  const char* end = nullptr;
};

inline bool SvgIsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// --- Attributes, numbers, colours, transforms (svg_attrs.cpp) ---

// The attribute's value in the temp arena (NUL-terminated), or an empty string.
base::Str GetAttrTemp(base::Str tag, const char* name);
// The attribute as a number; 0 when absent, unreadable or not finite.
f32 AttrF(base::Str tag, const char* name);
// Skips separators (white space, commas) and reads one decimal number; false, with the separators
// consumed, when none follows or it is not finite.
bool ParseNum(PathScan* scan, f32* out);
bool ParseSvgColor(base::Str text, Rgba* out);
bool ParseSvgPaint(const SvgIcon* icon, base::Str text, Rgba* out);
SvgMatrix SvgMatrixMul(const SvgMatrix& l, const SvgMatrix& r);
bool SvgMatrixIsIdentity(const SvgMatrix& m);
void SvgMatrixApply(const SvgMatrix& m, f32* x, f32* y);
SvgMatrix ParseTransform(base::Str text);
SvgCtx RefineCtx(const SvgIcon* icon, const SvgCtx& parent, base::Str tag);

// --- Geometry (svg_geometry.cpp); every builder stops adding once the icon is full ---

void SvgAddPoint(SvgIcon* icon, const SvgPoint& p);
void ParsePathD(SvgIcon* icon, base::Str d);
void ParsePolyline(SvgIcon* icon, base::Str text, bool closed);
void vorn_svg_AddRoundRect(SvgIcon* icon, f32 x, f32 y, f32 w, f32 h, f32 r);
void AddEllipse(SvgIcon* icon, f32 cx, f32 cy, f32 rx, f32 ry);
void AddQuad(SvgIcon* icon, f32 x0, f32 y0, f32 qx, f32 qy, f32 x, f32 y);
void vorn_svg_AddArc(SvgIcon* icon, f32 x0, f32 y0, f32 rx, f32 ry, f32 rotationDegrees, bool large, bool sweep, f32 x,
                     f32 y);
// Transforms the shape's points and records it; nothing when it added no points, and a shape
// whose points are not all finite is dropped.
void EndShape(SvgIcon* icon, int first, base::Str tag, const SvgMatrix& current);
void EmitOps(DrawOpsBuilder* out, const SvgIcon* icon, int first, int end);

}  // namespace vorn
