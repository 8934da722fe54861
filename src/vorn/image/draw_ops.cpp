// Writing draw-op streams (DrawOpsBuilder) and reading their record sizes and view box. The
// builder only appends; a failed growth leaves the stream as it was before the record, so a
// stream is never left with half a record.

#include "vorn/image/draw_ops.h"

#include <initializer_list>

namespace vorn {

namespace {

// Operand bytes after the opcode, per opcode 0..18 (text: the fixed part before its bytes).
constexpr int kDrawOpOperandBytes[kDrawOpLast + 1] = {0, 16, 4, 4, 0, 16, 20, 20, 16, 16, 20, 8, 8, 24, 0, 0, 0, 0, 22};

// Room for a typical icon, reserved with the view box.
constexpr int kDrawOpsTypicalStream = 512;
constexpr int kDrawOpsMaxTextBytes = 65535;

void OpsPut(base::Vec<u8>* v, const void* p, int n) {
  u8* at = v->AppendBlanks(n);
  if (at) std::memcpy(at, p, size_t(n));
}

void OpsPutU16(u8* at, u16 v) {
  at[0] = u8(v);
  at[1] = u8(v >> 8);
}

void OpsPutU32(u8* at, u32 v) {
  for (int i = 0; i < 4; i++) at[i] = u8(v >> (8 * i));
}

void OpsPutF32(u8* at, f32 f) {
  u32 w;
  std::memcpy(&w, &f, 4);
  OpsPutU32(at, w);
}

// One whole record: opcode and floats, written into space taken at once.
void OpsRecord(base::Vec<u8>* v, DrawOp op, std::initializer_list<f32> floats) {
  u8* at = v->AppendBlanks(2 + 4 * int(floats.size()));
  if (!at) return;
  OpsPutU16(at, op);
  at += 2;
  for (f32 f : floats) OpsPutF32(at, f), at += 4;
}

}  // namespace

int DrawOpRecordSize(int op) { return op < 0 || op > kDrawOpLast ? -1 : 2 + kDrawOpOperandBytes[op]; }

bool DrawOpsViewBox(const void* ops, int len, base::SizeF* out) {
  if (!ops || !out || len < 2) return false;
  *out = base::SizeF{24, 24};
  const u8* p = static_cast<const u8*>(ops);
  if (DrawOpsU16(p) != DrawOpViewBox) return true;
  if (len < DrawOpRecordSize(DrawOpViewBox)) return false;
  f32 w = DrawOpsF32(p + 10), h = DrawOpsF32(p + 14);
  out->w = w > 0 ? w : 24;
  out->h = h > 0 ? h : 24;
  return true;
}

void DrawOpsBuilder::Op(DrawOp op) {
  u8 b[2];
  OpsPutU16(b, op);
  OpsPut(&bytes, b, 2);
}

void DrawOpsBuilder::F2(float a, float b) {
  u8 buf[8];
  OpsPutF32(buf, a);
  OpsPutF32(buf + 4, b);
  OpsPut(&bytes, buf, 8);
}

void DrawOpsBuilder::U32(unsigned v) {
  u8 buf[4];
  OpsPutU32(buf, v);
  OpsPut(&bytes, buf, 4);
}

void DrawOpsBuilder::F32(float v) {
  u8 buf[4];
  OpsPutF32(buf, v);
  OpsPut(&bytes, buf, 4);
}

void DrawOpsBuilder::ViewBox(float x, float y, float w, float h) {
  bytes.Reserve(bytes.len + kDrawOpsTypicalStream);
  OpsRecord(&bytes, DrawOpViewBox, {x, y, w, h});
}

void DrawOpsBuilder::StrokeWidth(float w) { OpsRecord(&bytes, DrawOpStrokeWidth, {w}); }

void DrawOpsBuilder::Color(Rgba c) {
  u8* at = bytes.AppendBlanks(6);
  if (!at) return;
  OpsPutU16(at, DrawOpColor);
  OpsPutU32(at + 2, DrawOpColorWord(c));
}

void DrawOpsBuilder::ColorReset() { Op(DrawOpColorReset); }
void DrawOpsBuilder::Line(float x1, float y1, float x2, float y2) { OpsRecord(&bytes, DrawOpLine, {x1, y1, x2, y2}); }
void DrawOpsBuilder::MoveTo(float x, float y) { OpsRecord(&bytes, DrawOpMoveTo, {x, y}); }
void DrawOpsBuilder::LineTo(float x, float y) { OpsRecord(&bytes, DrawOpLineTo, {x, y}); }
void DrawOpsBuilder::CubicTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  OpsRecord(&bytes, DrawOpCubicTo, {c1x, c1y, c2x, c2y, x, y});
}
void DrawOpsBuilder::ClosePath() { Op(DrawOpClosePath); }
void DrawOpsBuilder::End() { Op(DrawOpEnd); }

void DrawOpsBuilder::Text(float x, float y, float size, float maxWidth, unsigned flags, base::Str text) {
  if (!text.s || text.len <= 0) return;
  int n = text.len;
  if (n > kDrawOpsMaxTextBytes) {
    n = kDrawOpsMaxTextBytes;
    while (n > 0 && base::Utf8IsCont(text.s[n])) n--;  // the byte at the cut starts a character
  }
  u8* at = bytes.AppendBlanks(24 + n);
  if (!at) return;
  OpsPutU16(at, DrawOpText);
  OpsPutF32(at + 2, x);
  OpsPutF32(at + 6, y);
  OpsPutF32(at + 10, size);
  OpsPutF32(at + 14, maxWidth);
  OpsPutU32(at + 18, flags);
  OpsPutU16(at + 22, u16(n));
  std::memcpy(at + 24, text.s, size_t(n));
}

}  // namespace vorn
