#pragma once
// A draw-op stream written out as readable records ("MoveTo 2 2|LineTo 14 14|Stroke|End"), so that
// tests compare whole record sequences; floats print with up to 6 significant digits. Reading
// follows the stream format on its own (opcode table in the test), not the code under test.

#include <cstdio>
#include <cstring>
#include <string>

#include "vorn/base/types.h"

namespace vorn::testing_ops {

inline u32 U32At(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
inline float F32At(const u8* p) {
  u32 w = U32At(p);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

inline std::string Num(float f) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", f == 0 ? 0.0f : f);  // -0 prints as 0
  return buf;
}

// Records until End or the end of the bytes; "?" marks anything the format does not allow.
inline std::string OpsText(const u8* p, int len) {
  static const char* kNames[] = {"End",  "ViewBox",         "StrokeWidth",   "Color",         "ColorReset",
                                 "Line", "StrokeRoundRect", "FillRoundRect", "StrokeEllipse", "FillEllipse",
                                 "Arc",  "MoveTo",          "LineTo",        "CubicTo",       "ClosePath",
                                 "Fill", "Stroke",          "FillStroke",    "Text"};
  static const int kFloats[] = {0, 4, 1, 0, 0, 4, 5, 5, 4, 4, 5, 2, 2, 6, 0, 0, 0, 0, 4};
  std::string out;
  int at = 0;
  while (at + 2 <= len) {
    int op = p[at] | p[at + 1] << 8;
    if (op > 18) return out + "?";
    if (!out.empty()) out += "|";
    out += kNames[op];
    at += 2;
    int need = op == 3 ? 4 : op == 18 ? 22 : 4 * kFloats[op];
    if (at + need > len) return out + " ?";
    for (int i = 0; i < kFloats[op]; i++) out += " " + Num(F32At(p + at + 4 * i));
    if (op == 3) {
      char buf[16];
      std::snprintf(buf, sizeof buf, " %08X", U32At(p + at));
      out += buf;
    }
    if (op == 18) {
      int n = p[at + 20] | p[at + 21] << 8;
      out += " flags=" + std::to_string(U32At(p + at + 16)) + " \"" + std::string((const char*)p + at + 22, size_t(n)) +
             "\"";
      need += n;
    }
    at += need;
    if (op == 0) break;
  }
  return out;
}

}  // namespace vorn::testing_ops
