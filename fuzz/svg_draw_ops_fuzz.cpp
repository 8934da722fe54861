// libFuzzer target: any bytes converted as an SVG document into a draw-op stream, which is then
// painted into an off-screen bitmap; the raw bytes are also painted as a stream of their own.
// A conversion that succeeds appends a stream that starts with its view box and ends with its
// end record, whose every float is finite. Built with clang and -DMVX_FUZZ=ON (README.md here);
// ./test replays the seed corpus (corpus/svg_draw_ops) through fuzz/replay.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "vorn/base/arena.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/svg_subset.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/vector_draw.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/runtime_services.h"

namespace {

// Every record whole, every float finite, the last record End.
void CheckStream(const u8* p, int len) {
  if (len < 2 || vorn::DrawOpsU16(p) != vorn::DrawOpViewBox) __builtin_trap();
  int at = 0;
  for (;;) {
    if (len - at < 2) __builtin_trap();
    int op = vorn::DrawOpsU16(p + at);
    int size = vorn::DrawOpRecordSize(op);
    if (size < 0 || at + size > len) __builtin_trap();
    if (op == vorn::DrawOpEnd) break;
    int floats = op == vorn::DrawOpColor ? 0 : op == vorn::DrawOpText ? 4 : (size - 2) / 4;
    for (int i = 0; i < floats; i++)
      if (!std::isfinite(vorn::DrawOpsF32(p + at + 2 + 4 * i))) __builtin_trap();
    if (op == vorn::DrawOpText) size += vorn::DrawOpsU16(p + at + 22);
    at += size;
  }
  if (at + 2 != len) __builtin_trap();
}

void Paint(const void* ops, int len) {
  static vorn::PaintApp* app = vorn::PaintAppNew();
  vorn::PaintCtx ctx;
  ctx.paintApp = app;
  if (!vorn::PaintTargetBeginOffscreen(&ctx, 32, 32)) return;
  vorn::ExecuteDrawOps(&ctx, ops, len, vorn::DrawOpsTarget{0, 0, 32, 32, vorn::RgbaBlack(), 0.1f, true});
  vorn::PaintTargetEndOffscreen(&ctx, nullptr);
  vorn::TextMeasClear(&ctx);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  base::Str svg(reinterpret_cast<const char*>(data), int(size));
  vorn::DrawOpsBuilder b;
  if (vorn::SvgToDrawOps(svg, &b)) {
    CheckStream(b.Data(), b.Len());
    Paint(b.Data(), b.Len());
  } else if (b.Len() != 0) {
    __builtin_trap();  // a failed conversion appends nothing
  }
  b.Free();
  Paint(data, int(size));
  base::ResetTempArena();
  return 0;
}
