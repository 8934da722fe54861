#pragma once
// The draw-op stream: the kit's compact binary form of a small vector drawing. Built-in icons are
// stored in it, SVG documents are converted into it (svg_subset.h), and code builds one with
// DrawOpsBuilder; the paint layer paints it (paint/vector_draw.h).
//
// A stream is a run of records, each a 16-bit little-endian opcode followed by packed unaligned
// little-endian operands (f32, u32, and for text a u16 length and the bytes). Coordinates are in
// view-box units; colours are one u32 read as 0xRRGGBBAA. A stream ends at record 0, at an unknown
// opcode, at a record whose operands run past the buffer, or when fewer than 2 bytes remain.

#include <cstring>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/color.h"

namespace vorn {

enum DrawOp : u16 {
  DrawOpEnd = 0,
  DrawOpViewBox = 1,          // f32 x, y, width, height
  DrawOpStrokeWidth = 2,      // f32 width
  DrawOpColor = 3,            // u32 0xRRGGBBAA
  DrawOpColorReset = 4,       // back to the target's tint
  DrawOpLine = 5,             // f32 x1, y1, x2, y2
  DrawOpStrokeRoundRect = 6,  // f32 x, y, width, height, radius
  DrawOpFillRoundRect = 7,    // f32 x, y, width, height, radius
  DrawOpStrokeEllipse = 8,    // f32 cx, cy, rx, ry
  DrawOpFillEllipse = 9,      // f32 cx, cy, rx, ry
  DrawOpArc = 10,             // f32 cx, cy, radius, start degrees, end degrees
  DrawOpMoveTo = 11,          // f32 x, y
  DrawOpLineTo = 12,          // f32 x, y
  DrawOpCubicTo = 13,         // f32 c1x, c1y, c2x, c2y, x, y
  DrawOpClosePath = 14,
  DrawOpFill = 15,
  DrawOpStroke = 16,
  DrawOpFillStroke = 17,
  DrawOpText = 18,  // f32 x, baseline y, size, max width; u32 flags; u16 n; n bytes
};
constexpr int kDrawOpLast = DrawOpText;

// The control distance of a quarter ellipse drawn as one cubic, per unit radius.
constexpr f32 kDrawOpsKappa = 0.5522848f;
constexpr f32 kDrawOpsDegToRad = 0.01745329252f;

// Text flags: bits 0-1 the anchor, bit 2 bold.
enum DrawTextFlag : u32 { DrawTextStart = 0, DrawTextMiddle = 1, DrawTextEnd = 2, DrawTextBold = 4 };

// The size of a record's fixed part (opcode included); -1 for an opcode outside 0..18. A text
// record adds its byte count to this.
int DrawOpRecordSize(int op);

// The view box's size: 24 by 24 unless the stream starts with a ViewBox record (each side that is
// not above 0 reads 24). False for null arguments, fewer than 2 bytes, or a ViewBox record cut short.
bool DrawOpsViewBox(const void* ops, int len, base::SizeF* out);

// The 0xRRGGBBAA word of a colour and back.
constexpr u32 DrawOpColorWord(Rgba c) { return u32(c.r) << 24 | u32(c.g) << 16 | u32(c.b) << 8 | c.a; }
constexpr Rgba DrawOpColorFromWord(u32 w) { return Rgba{u8(w >> 24), u8(w >> 16), u8(w >> 8), u8(w)}; }

// Unaligned little-endian reads of stream operands.
inline u16 DrawOpsU16(const u8* p) { return u16(p[0] | p[1] << 8); }
inline u32 DrawOpsU32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline f32 DrawOpsF32(const u8* p) {
  u32 w = DrawOpsU32(p);
  f32 f;
  std::memcpy(&f, &w, 4);
  return f;
}

// Appends records to a growable heap byte vector that its owner frees (Free, or the destructor);
// every method appends exactly its record's bytes and never rewrites earlier ones.
struct DrawOpsBuilder {
  base::Vec<u8> bytes;

  // Raw emitters for records without a method of their own.
  void Op(DrawOp op);
  void F2(float a, float b);
  void U32(unsigned v);
  void F32(float v);

  // Reserves room for a typical icon first, so that one is written without growing the buffer.
  void ViewBox(float x, float y, float w, float h);
  void StrokeWidth(float w);
  void Color(Rgba c);
  void ColorReset();
  void Line(float x1, float y1, float x2, float y2);
  void MoveTo(float x, float y);
  void LineTo(float x, float y);
  void CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  void ClosePath();
  void End();
  // Nothing for an empty text; a text over 65535 bytes is cut before the start of the character
  // that would cross that limit.
  void Text(float x, float y, float size, float maxWidth, unsigned flags, base::Str text);

  const u8* Data() const { return bytes.els; }
  int Len() const { return bytes.len; }
  void Free() { bytes.Free(); }
};

}  // namespace vorn
