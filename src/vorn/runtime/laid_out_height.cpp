// Laid-out heights: frame-scoped state that remembers the measured height of an element and
// reports a change once per run of differing measurements, so an oscillating layout costs at
// most one extra frame per change. Keys continue the FNV-1a hash of the caller's id scope.

#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr u32 kFnvOffset = 2166136261u;
constexpr u32 kFnvPrime = 16777619u;
constexpr u32 kKeySeed = 0x0B18967Eu;
constexpr u32 kGolden = 0x9E3779B9u;     // mixes the key so neighbouring ids spread apart
constexpr u32 kGoldenMul = 0x9E3779B1u;
constexpr float kSettleEpsilon = 0.5f;   // differences below half a point are the same height

u32 Fnv(u32 h, const char* p, int n) {
  for (int i = 0; i < n; i++) {
    h ^= (u8)p[i];
    h *= kFnvPrime;
  }
  return h;
}

}  // namespace

u32 HashClickId(base::Str s) {
  u32 h = Fnv(kFnvOffset, s.s, s.s ? s.len : 0) & 0x3FFFFFFFu;
  return h < 2 ? 1 : h;
}

u32 LaidOutHeightKey(u32 scope, base::Str id) {
  u32 h = Fnv(scope ? scope : kFnvOffset, "/", 1);
  h = Fnv(h, id.s, id.s ? id.len : 0);
  u32 d = h * kGoldenMul;
  u32 key = d ^ (kKeySeed + kGolden + (d << 6) + (d >> 2));
  return key ? key : 1;
}

LaidOutHeight* UseLaidOutHeight(Ctx* ctx, base::Str id, float initialHeight) {
  if (!ctx || !ctx->window) return nullptr;
  LaidOutHeight* s = FrameKeyedState<LaidOutHeight>(ctx, LaidOutHeightKey(ctx->scope, id));
  if (!s) return nullptr;
  s->inUse = s->measured >= 0 ? s->measured : initialHeight;
  s->offset = 0;
  s->contentHeight = false;
  return s;
}

bool LaidOutHeightObserve(LaidOutHeight* s, float height) {
  if (!s) return false;
  float m = height - s->offset;
  s->measured = m < 0 ? 0 : m;
  float diff = s->measured - s->inUse;
  if (diff <= kSettleEpsilon && diff >= -kSettleEpsilon) {
    s->changes = 0;
    return false;
  }
  if (s->changes > 0) return false;
  s->changes = 1;
  return true;
}

}  // namespace vorn
