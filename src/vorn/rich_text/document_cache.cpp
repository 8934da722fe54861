// The parse cache of a window. A hit compares the source bytes of each slot and allocates
// nothing; a miss resets the least recently used slot that the current frame has not handed out
// and parses into its arena. Invariant: a tree handed out during frame F is not freed before a
// request of a later frame, so elements of frame F may point into it while F is painted.
#include "vorn/rich_text/document_cache.h"

#include <cstring>

#include "vorn/rich_text/document_parse.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

// Slot arenas reserve 64 MiB and commit in 64 KiB steps: a document of a few kilobytes touches
// a page or two, and a large one grows without moving.
constexpr u64 kSlotReserve = 64ull << 20;
constexpr u64 kSlotCommit = 64ull << 10;

void SlotRelease(MdCacheSlot* s) {
  if (s->arena) base::ArenaDelete(s->arena);
  *s = MdCacheSlot();
}

bool SlotHolds(const MdCacheSlot& s, base::Str source, bool html, u64 fingerprint) {
  if (s.stamp == 0 || s.html != (html ? 1 : 0) || s.fingerprint != fingerprint) return false;
  if (s.source.len != source.len) return false;
  return source.len == 0 || std::memcmp(s.source.s, source.s, (size_t)source.len) == 0;
}

MdNode* ParseInto(base::Arena* arena, base::Str source, bool html, const MarkdownExtensions* extensions) {
  return html ? HtmlParse(arena, source) : MdParseWithExtensions(arena, source, extensions, 0);
}

void SlotFill(MdCache* c, MdCacheSlot* s, base::Str source, bool html, const MarkdownExtensions* ext, u64 fp) {
  if (!s->arena) {
    base::ArenaParams params;
    params.reserveSize = kSlotReserve;
    params.commitStep = kSlotCommit;
    s->arena = base::ArenaAlloc(params);
  } else {
    s->arena->Reset();
  }
  s->source = source.len > 0 ? base::StrDup(s->arena, source) : base::Str("");
  if (!s->source.s) s->source = base::Str("");  // out of memory: an empty source is parsed
  s->html = html ? 1 : 0;
  s->fingerprint = fp;
  s->root = ParseInto(s->arena, s->source, html, ext);
  s->stamp = c->counter;
  c->parses++;
}

// The least recently used slot not handed out in this frame (unused slots first); null when
// every slot served this frame.
MdCacheSlot* Victim(MdCache* c, u64 frame) {
  MdCacheSlot* best = nullptr;
  for (MdCacheSlot& s : c->slots) {
    if (s.stamp != 0 && s.frame == frame) continue;
    if (!best || s.stamp < best->stamp) best = &s;
  }
  return best;
}

void ReleaseStaleExtra(MdCache* c, u64 frame) {
  if (c->extra_frame == frame) return;
  for (MdCacheSlot& s : c->extra) SlotRelease(&s);
  c->extra.Clear();
  c->extra_frame = frame;
}

MdCache* CacheEnsure(Ctx* ctx) {
  MdCacheHandle* h = KeyedState<MdCacheHandle>(ctx, kMdCacheStateKey);
  if (!h) return nullptr;
  if (MdCache* c = EntityGet(ctx->app, h->entity)) return c;
  h->entity = EntityNewState<MdCache>(ctx->app);
  return EntityGet(ctx->app, h->entity);
}

MdNode* Lookup(MdCache* c, base::Str source, bool html, u64 fp, u64 frame) {
  for (MdCacheSlot& s : c->slots) {
    if (!SlotHolds(s, source, html, fp)) continue;
    s.stamp = c->counter;
    s.frame = frame;
    return s.root;
  }
  for (MdCacheSlot& s : c->extra) {
    if (SlotHolds(s, source, html, fp)) return s.root;
  }
  return nullptr;
}

}  // namespace

MdCache::~MdCache() {
  for (MdCacheSlot& s : slots) SlotRelease(&s);
  for (MdCacheSlot& s : extra) SlotRelease(&s);
}

MdCache* MdCacheOf(Ctx* ctx) {
  if (!ctx || !ctx->window || !ctx->app) return nullptr;
  MdCacheHandle* h = KeyedState<MdCacheHandle>(ctx, kMdCacheStateKey);
  return h ? EntityGet(ctx->app, h->entity) : nullptr;
}

MdNode* MdParseCached(Ctx* ctx, base::Arena* arena, base::Str source, bool html, const MarkdownExtensions* extensions) {
  u64 fp = extensions ? extensions->ParserFingerprint() : 0;
  MdCache* c = ctx && ctx->window && ctx->app ? CacheEnsure(ctx) : nullptr;
  if (!c) return ParseInto(arena, source, html, extensions);
  if (!source.s) source = base::Str("");
  u64 frame = ctx->window->frame;
  ReleaseStaleExtra(c, frame);
  c->counter++;
  if (MdNode* hit = Lookup(c, source, html, fp, frame)) return hit;
  MdCacheSlot* slot = Victim(c, frame);
  if (!slot) {
    // Every slot served this frame: the tree gets a slot of its own until a later frame.
    if (!c->extra.Append(MdCacheSlot())) return ParseInto(arena, source, html, extensions);
    slot = &c->extra[c->extra.len - 1];
  }
  SlotFill(c, slot, source, html, extensions, fp);
  slot->frame = frame;
  return slot->root;
}

MdNode* MdParseCachedForTest(Ctx* ctx, base::Arena* arena, base::Str source, const MarkdownExtensions* extensions) {
  return MdParseCached(ctx, arena, source, false, extensions);
}

}  // namespace vorn
