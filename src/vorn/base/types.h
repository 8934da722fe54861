// Basic integer and float aliases of the kit and the application, and the plain geometry values
// every layer passes by value.
//
// The kit's foundation (vorn/base) owns arenas, strings, vectors, formatting, the log, the
// executor, process runs and platform services. It includes no other folder; every layer of the
// kit and the application calls it (src/layers.txt).
//   ArenaNew ── Str / StrBuilder / fmt in arenas ── log: standard error, then the application's sink
//   PostMainTask (any thread) ── the main-thread queue ── ExecDrain in the event loop
#pragma once

#include <cstddef>
#include <cstdint>

using i8 = int8_t;
using i16 = int16_t;
using i32 = int32_t;
using i64 = int64_t;
using u8 = uint8_t;
using u16 = uint16_t;
using u32 = uint32_t;
using u64 = uint64_t;
using f32 = float;
using f64 = double;

// Long spellings, used where the interfaces read better with them.
using int8 = int8_t;
using int16 = int16_t;
using int32 = int32_t;
using int64 = int64_t;
using uint8 = uint8_t;
using uint16 = uint16_t;
using uint32 = uint32_t;
using uint64 = uint64_t;

namespace base {

struct SizeF {
  f32 w = 0;
  f32 h = 0;
};

struct PointF {
  f32 x = 0;
  f32 y = 0;
};

// Four floats. As a rectangle: x, y, width, height. Callers that pass insets read the four fields in
// order as left, right, top, bottom.
struct RectF {
  f32 x = 0;
  f32 y = 0;
  f32 w = 0;
  f32 h = 0;
};

}  // namespace base
