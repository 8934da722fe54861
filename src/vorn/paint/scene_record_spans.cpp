// Recording span texts: the text and the spans' ranges and colours (opacity applied) are copied
// into the scene's frame arena, which is reset every frame, and hashed, so that comparing frames
// needs no reshaping; the primitive is a text primitive turned into kind 12.

#include <algorithm>

#include "vorn/base/arena.h"
#include "vorn/base/hash.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/paint_backend.h"
#include "vorn/paint/scene.h"
#include "vorn/paint/scene_replay_internal.h"

namespace vorn {
namespace scene {

namespace {

constexpr u64 kSceneArenaReserve = 64ull << 20;
constexpr u64 kSceneArenaCommit = 64ull << 10;

base::Arena* FrameArena(SceneState* s) {
  if (!s->frameArena) {
    base::ArenaParams params;
    params.reserveSize = kSceneArenaReserve;
    params.commitStep = kSceneArenaCommit;
    s->frameArena = base::ArenaAlloc(params);
  }
  return s->frameArena;
}

u64 SpansHash(const SceneSpan* spans, int count) {
  u64 h = base::kFnv64Offset;
  for (int i = 0; i < count; i++) {
    u32 word = spans[i].color.Word();
    h = base::Fnv1a64(h, &spans[i].start, sizeof spans[i].start);
    h = base::Fnv1a64(h, &spans[i].end, sizeof spans[i].end);
    h = base::Fnv1a64(h, &word, sizeof word);
  }
  return h;
}

}  // namespace

namespace {

// Copies the text and count spans (made by span(i)) into the frame arena and records the kind 12
// primitive pointing at them.
template <class SpanOf>
bool RecordSpanText(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba color, int count,
                    SpanOf span) {
  SceneState* s = gActive;
  if (!ctx || !s || s->recording != 1 || count <= 0 || count > (1 << 24) || text.len < 0) return false;
  base::Arena* arena = FrameArena(s);
  if (!arena) return false;
  char* textCopy = static_cast<char*>(base::Alloc(arena, text.len + 1));
  auto* spanCopy = static_cast<SceneSpan*>(base::Alloc(arena, count * int(sizeof(SceneSpan))));
  if (!textCopy || !spanCopy) return false;
  if (text.len > 0) std::copy_n(text.s, text.len, textCopy);
  textCopy[text.len] = 0;
  for (int i = 0; i < count; i++) spanCopy[i] = span(i);
  SpanRecord rec{textCopy, text.len, spanCopy, count, SpansHash(spanCopy, count)};
  if (!s->spanRecords.Append(rec)) return false;
  int before = s->prims.len;
  RecTextDraw(ctx, layout, x, y, color, false, 0);
  if (s->prims.len == before) {
    s->spanRecords.RemoveAt(s->spanRecords.len - 1);
    return false;
  }
  s->prims.Last().kind = PrimTextSpans;
  s->prims.Last().index = s->spanRecords.len - 1;
  return true;
}

}  // namespace

bool RecTextDrawSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba color,
                      const TextSpan* spans, int count) {
  if (!ctx || !spans) return false;
  return RecordSpanText(ctx, layout, text, x, y, color, count, [&](int i) {
    return SceneSpan{spans[i].start, spans[i].end, PaintColorFaded(spans[i].color, ctx->opacity)};
  });
}

bool RecTextDrawSceneSpans(PaintCtx* ctx, TextLayout* layout, base::Str text, f32 x, f32 y, Rgba color,
                           const SceneSpan* spans, int count) {
  if (!ctx || !spans) return false;
  return RecordSpanText(ctx, layout, text, x, y, color, count, [&](int i) { return spans[i]; });
}

}  // namespace scene
}  // namespace vorn
