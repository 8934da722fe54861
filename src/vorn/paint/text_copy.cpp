// Copying selected text across the text hits of the last painted frame. The walk keeps which
// source's closing text is owed (lastSrc), which block was entered last, whether a separator or a
// blank line is owed before the next text, and whether anything was written. A buffer that fills
// up ends the walk and keeps what fitted, cut at a whole character so the copy stays valid UTF-8;
// a builder that cannot grow fails the whole copy.

#include "vorn/paint/text_copy.h"

#include <algorithm>
#include <cstring>

#include "vorn/elements/paint_ctx.h"
#include "vorn/elements/sel_source.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/hit_records.h"

namespace vorn {

namespace {

constexpr int kBuilderMax = 0x7FFFFFFE;

}  // namespace

void CopyPut(CopyOut* out, base::Str text) {
  if (!out || !text.s || text.len <= 0 || out->failed) return;
  if (base::StrBuilder* b = out->builder) {
    if (i64(out->written) + text.len > kBuilderMax) {
      out->failed = true;
      return;
    }
    // A copy appends many short pieces into a builder sized for them: those that fit are written
    // in place (the builder keeps room for the NUL after its capacity).
    bool inside = b->els && text.s >= b->els && text.s <= b->els + b->Capacity();
    if (!inside && b->els && i64(b->len) + text.len <= b->Capacity()) {
      std::memcpy(b->els + b->len, text.s, size_t(text.len));
      b->len += text.len;
      b->els[b->len] = 0;
    } else if (!b->Append(text)) {
      out->failed = true;
      return;
    }
    out->written += text.len;
    return;
  }
  if (out->cut) return;
  int n = std::max(0, std::min(text.len, out->cap - 1 - out->written));
  while (n < text.len && n > 0 && base::Utf8IsCont(text.s[n])) n--;
  if (n < text.len) out->cut = true;
  std::copy_n(text.s, n, out->buf + out->written);
  out->written += n;
}

namespace {

// --- Output ---

bool EndsWithLineFeed(const CopyOut& o) {
  if (o.written <= 0) return false;
  return (o.builder ? o.builder->LastChar() : o.buf[o.written - 1]) == '\n';
}

void TrimLineFeeds(CopyOut* o) {
  while (EndsWithLineFeed(*o)) {
    if (o->builder) o->builder->RemoveLast();
    o->written--;
  }
}

bool Full(const CopyOut& o) { return o.failed || o.cut || (!o.builder && o.written >= o.cap - 1); }

base::Str TrimmedOfLineFeeds(base::Str s) {
  while (s.len > 0 && s.s[s.len - 1] == '\n') s.len--;
  return s;
}

// --- The walk ---

struct CopyState {
  PaintCtx* pc;
  int start, end;
  int scope;
  EntityId owner;
  const Bounds* cell;
  bool source;
  CopyOut* out;
  SelSource* lastSrc = nullptr;
  SelSourceBlock* lastBlock = nullptr;
  bool sepPending = false, blankPending = false, wrote = false;
};

bool OwnerPasses(const CopyState& c, EntityId owner) { return !c.owner.Valid() || owner == c.owner; }
bool ScopePasses(const CopyState& c, int scope) { return c.scope == -1 || scope == c.scope; }

bool CellMatches(Bounds a, Bounds b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool HitPasses(const CopyState& c, const TextHit& h) {
  if (!ScopePasses(c, h.scope) || !OwnerPasses(c, h.owner)) return false;
  return !c.cell || (h.hasCell && CellMatches(h.cell, *c.cell));
}

void Put(CopyState& c, base::Str s) { CopyPut(c.out, s); }
void PutClose(CopyState& c, const SelSource* src) {
  if (c.source && src) Put(c, src->close);
}

// Writes the text with the block's line prefix after every line feed.
void PutPrefixed(CopyState& c, base::Str text) {
  base::Str prefix = c.lastBlock ? c.lastBlock->continuation : base::Str{};
  if (prefix.len <= 0) {
    Put(c, text);
    return;
  }
  int from = 0;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] != '\n') continue;
    Put(c, base::Str(text.s + from, i + 1 - from));
    Put(c, prefix);
    from = i + 1;
  }
  Put(c, base::Str(text.s + from, text.len - from));
}

// A piece's block, and whether that block continues the line of the one before it.
struct PieceBlock {
  SelSourceBlock* block = nullptr;
  bool continues = false;
};

PieceBlock BlockOf(SelSourceBlock* block) { return PieceBlock{block, block && block->continues}; }

// A hit's block as recorded when it was painted, else read from its source.
PieceBlock BlockOf(const TextHit& h) {
  if (h.selBlock) return PieceBlock{h.selBlock, h.selBlockContinues != 0};
  return BlockOf(h.selSrc ? h.selSrc->block : nullptr);
}

void EnterBlock(CopyState& c, PieceBlock entered) {
  SelSourceBlock* block = entered.block;
  if (c.source && c.lastBlock) Put(c, c.lastBlock->close);
  if (c.sepPending) {
    if (!entered.continues) Put(c, "\n");
    else if (!c.source) Put(c, " ");
  }
  if (c.source && block) {
    base::Str previous = c.lastBlock ? c.lastBlock->lead : base::Str{};
    base::Str prefix = block->lead;
    bool differs = prefix.s != previous.s || prefix.len != previous.len;
    if (prefix.len > 0 && differs) Put(c, prefix);
    Put(c, block->open);
  }
  c.lastBlock = block;
}

// `block` is src's block (none without a source).
void WritePiece(CopyState& c, base::Str text, SelSource* src, PieceBlock block, bool continues) {
  if (c.blankPending) {
    TrimLineFeeds(c.out);
    Put(c, "\n\n");
    c.blankPending = c.sepPending = false;
  }
  // Plain text needs the block too: inline blocks are joined by a space rather than a line feed.
  if (c.cell || !src) block = PieceBlock{};
  if (!(c.source && src && src == c.lastSrc && continues)) {
    PutClose(c, c.lastSrc);
    c.lastSrc = nullptr;
    if (block.block != c.lastBlock) {
      EnterBlock(c, block);
    } else if (!continues && c.sepPending) {
      Put(c, "\n");
      if (c.source && c.lastBlock) Put(c, c.lastBlock->continuation);
    }
    c.sepPending = false;
    if (!c.source || !src) {
      Put(c, text);
      c.wrote = true;
      return;
    }
    Put(c, src->open);
    c.lastSrc = src;
  }
  PutPrefixed(c, text);
  c.wrote = true;
}

void WriteBlock(CopyState& c, base::Str text) {
  text = TrimmedOfLineFeeds(text);
  if (text.len <= 0) return;
  PutClose(c, c.lastSrc);
  if (c.source && c.lastBlock) Put(c, c.lastBlock->close);
  c.lastSrc = nullptr;
  c.lastBlock = nullptr;
  if (c.wrote) {
    TrimLineFeeds(c.out);
    Put(c, "\n\n");
  }
  Put(c, text);
  c.wrote = c.blankPending = true;
  c.sepPending = false;
}

// --- Hits ---

bool CustomBlockSelected(const CopyState& c, const TextHit& h) {
  if (c.pc->selectByPoints) return CustomBlockIsSelected(h.box, c.pc->selPointA, c.pc->selPointB);
  return c.start <= h.textStart && h.textStart < c.end;
}

const TextHit* JoinedNeighbour(const CopyState& c, int i, const SelSourceBlock* block) {
  if (!block || i < 0 || i >= c.pc->textHits.len) return nullptr;
  const TextHit& h = c.pc->textHits[i];
  if (!OwnerPasses(c, h.owner) || !h.selSrc || BlockOf(h).block != block) return nullptr;
  return &h;
}

// Whether the selection reaches an atom none of whose bytes it holds: its edge lies at the atom
// where the atom joins the text of its block.
bool AtomReached(const CopyState& c, int i) {
  const TextHit& h = c.pc->textHits[i];
  const SelSourceBlock* block = BlockOf(h).block;
  if (JoinedNeighbour(c, i - 1, block)) {
    int anchor = h.textStart - 1;
    return c.start < anchor && anchor <= c.end;
  }
  const TextHit* next = JoinedNeighbour(c, i + 1, block);
  int anchor = next ? next->textStart : h.textStart;
  return c.start <= anchor && anchor < c.end;
}

void CopyCustomBlock(CopyState& c, const TextHit& h) {
  if (!CustomBlockSelected(c, h)) return;
  if (c.source) {
    WriteBlock(c, h.selSrc ? h.selSrc->open : h.text);
    return;
  }
  if (h.text.len <= 0) return;
  if (c.wrote && !EndsWithLineFeed(*c.out)) Put(c, "\n");
  Put(c, h.text);
  if (h.text.s[h.text.len - 1] != '\n') Put(c, "\n");
  c.wrote = true;
  c.sepPending = false;
}

void CopyMapped(CopyState& c, const TextHit& h, int lo, int hi) {
  bool first = true;
  for (int k = 0; k < h.selMap->spanCount; k++) {
    const SelSourceSpan& span = h.selMap->spans[k];
    int a = std::max(lo, span.start), b = std::min(hi, span.end);
    if (a >= b) continue;
    PieceBlock block = BlockOf(span.source ? span.source->block : nullptr);
    WritePiece(c, base::Str(h.text.s + a, b - a), span.source, block, first ? h.continuesSource : true);
    first = false;
  }
}

// Whether hit i's text is followed by more of the range, so that the next text written owes a
// separator.
bool MoreAfter(const CopyState& c, int i) {
  int hitEnd = c.pc->textHits[i].textStart + c.pc->textHits[i].text.len;
  return hitEnd < c.end && c.start <= hitEnd && i + 1 < c.pc->textHits.len;
}

void CopyTextHit(CopyState& c, int i) {
  const TextHit& h = c.pc->textHits[i];
  int hitEnd = h.textStart + h.text.len;
  bool more = MoreAfter(c, i);
  int lo = std::max(c.start, h.textStart) - h.textStart, hi = std::min(c.end, hitEnd) - h.textStart;
  bool reached = c.source && h.atom && h.selSrc && AtomReached(c, i);
  if ((lo >= hi && !reached) || (!h.text.s && !reached)) {
    c.sepPending = c.sepPending || more;
    return;
  }
  if (h.atomic) {
    bool useSource = c.source && h.selSrc && h.selSrc->markdown.len > 0;
    WritePiece(c, useSource ? h.selSrc->markdown : h.text, h.selSrc, BlockOf(h), h.continuesSource);
  } else if (!c.source || !h.selMap || h.selMap->spanCount <= 0) {
    base::Str part = lo < hi ? base::Str(h.text.s + lo, hi - lo) : base::Str{};
    WritePiece(c, part, h.selSrc, BlockOf(h), h.continuesSource);
  } else {
    CopyMapped(c, h, lo, hi);
  }
  c.sepPending = more;
}

bool WholeBlockSelected(const CopyState& c, const SourceBlock& b) {
  bool inside = c.start < b.indexStart && b.indexEnd < c.end;
  return inside && b.source.len > 0 && ScopePasses(c, b.scope) && OwnerPasses(c, b.owner);
}

// The first block from *nextBlock on that starts at hit i and that `whole` accepts, moving
// *nextBlock past it; null when none does. *nextBlock is the first block not passed over yet.
const SourceBlock* NextBlockAt(const CopyState& c, int i, int* nextBlock,
                               bool (*whole)(const CopyState&, const SourceBlock&)) {
  const base::Vec<SourceBlock>& blocks = c.pc->selSources;
  int& k = *nextBlock;
  while (k < blocks.len && blocks[k].hitsStart < i) k++;
  int q = k;
  while (q < blocks.len && blocks[q].hitsStart == i && !whole(c, blocks[q])) q++;
  if (q >= blocks.len || blocks[q].hitsStart != i) return nullptr;
  k = q + 1;
  return &blocks[q];
}

// Writes the whole source of each block starting at hit i that lies strictly inside the
// selection, moving on to the hit after it; the hit to go on from.
int CopyWholeBlocks(CopyState& c, int i, int* nextBlock) {
  while (!Full(*c.out)) {
    const SourceBlock* b = NextBlockAt(c, i, nextBlock, &WholeBlockSelected);
    if (!b) break;
    WriteBlock(c, b->source);
    i = std::max(i, b->hitsEnd);
  }
  return i;
}

bool WholePlainBlockSelected(const CopyState& c, const SourceBlock& b) {
  if (!b.hitsText.s || b.hitsStart >= b.hitsEnd || b.hitsEnd > c.pc->textHits.len) return false;
  const TextHit& first = c.pc->textHits[b.hitsStart];
  const TextHit& last = c.pc->textHits[b.hitsEnd - 1];
  return c.start <= first.textStart && last.textStart + last.text.len <= c.end;
}

// Plain text: each block starting at hit i that lies wholly in the selection and whose hits read
// as one text is written in one piece, as its hits would be one by one (the first one's
// separator and block entry, then their texts with nothing between: each continues its source
// in the same block), moving on to the hit after it; the hit to go on from. A paragraph is cut
// into a text per style run, so this spares the walk most of a long selection's hits.
int CopyPlainBlocks(CopyState& c, int i, int* nextBlock) {
  while (!Full(*c.out)) {
    const SourceBlock* b = NextBlockAt(c, i, nextBlock, &WholePlainBlockSelected);
    if (!b) break;
    const TextHit& first = c.pc->textHits[b->hitsStart];
    if (HitPasses(c, first)) {  // its hits share what the filters read
      WritePiece(c, b->hitsText, first.selSrc, BlockOf(first), first.continuesSource);
      c.sepPending = MoreAfter(c, b->hitsEnd - 1);
    }
    i = b->hitsEnd;
  }
  return i;
}

// The texts of a paragraph lie together, but each paragraph's elsewhere in the frame's arena:
// asking for the text of a hit a few hits ahead lets its load overlap with the copying of the
// hits before it.
constexpr int kPrefetchAhead = 6;

void PrefetchText(const PaintCtx* pc, int i) {
  if (i < pc->textHits.len && pc->textHits[i].text.s) __builtin_prefetch(pc->textHits[i].text.s);
}

void CopyWalk(CopyState& c) {
  int nextBlock = 0;
  for (int i = 0; i < c.pc->textHits.len && !Full(*c.out); i++) {
    if (c.source && !c.cell) i = CopyWholeBlocks(c, i, &nextBlock);
    else if (!c.cell) i = CopyPlainBlocks(c, i, &nextBlock);
    if (i >= c.pc->textHits.len || Full(*c.out)) break;
    PrefetchText(c.pc, i + kPrefetchAhead);
    const TextHit& h = c.pc->textHits[i];
    if (!HitPasses(c, h)) continue;
    if (h.customBlock) CopyCustomBlock(c, h);
    else CopyTextHit(c, i);
  }
  if (c.source) {
    PutClose(c, c.lastSrc);
    if (c.lastBlock) Put(c, c.lastBlock->close);
  }
  if (c.wrote && c.sepPending) Put(c, "\n");
  if (c.source && c.cell && !EndsWithLineFeed(*c.out)) Put(c, "\n");
}

// Text indices count bytes: the selected text is about as long as the part of the range that
// was painted, and a builder sized for that (and a little more for separators and markers) at
// once is not copied over as it doubles. One that cannot reserve it is left to grow.
void ReserveForRange(const CopyState& c) {
  const base::Vec<TextHit>& hits = c.pc->textHits;
  if (hits.len <= 0) return;
  const TextHit& last = hits[hits.len - 1];
  i64 painted = std::min<i64>(c.end, i64(last.textStart) + std::max(0, last.text.len)) - c.start;
  if (painted <= 0) return;
  c.out->builder->Reserve(int(std::min<i64>(painted + painted / 16 + 64, kBuilderMax)));
}

}  // namespace

int CopyTextHitsFiltered(PaintCtx* pc, int a, int b, int scope, EntityId owner, char* buf, int cap,
                         SelectionFormat format, const Bounds* cell, base::StrBuilder* builder) {
  CopyOut out;
  if (builder) {
    builder->Reset(base::Str{});
    out.builder = builder;
  } else {
    if (!buf || cap < 1) return 0;
    buf[0] = 0;
    out.buf = buf, out.cap = cap;
  }
  if (!pc || a == b || a < 0 || b < 0) return 0;
  CopyState c{pc, std::min(a, b), std::max(a, b), scope, owner, cell, format == SelectionSource, &out};
  if (builder) ReserveForRange(c);
  if (format == SelectionAuto) c.source = TextHitsUseSourceAcrossStyles(pc, c.start, c.end, scope, owner);
  CopyWalk(c);
  if (out.failed) {
    if (builder) builder->Reset(base::Str{});
    return 0;
  }
  if (!builder) buf[out.written] = 0;
  return out.written;
}

int CopyTextHits(PaintCtx* pc, int a, int b, char* buf, int cap) {
  return CopyTextHitsFiltered(pc, a, b, -1, kNoEntity, buf, cap, SelectionPlain, nullptr, nullptr);
}

int CopyTextHitsIn(PaintCtx* pc, int a, int b, int scope, char* buf, int cap, SelectionFormat format,
                   const Bounds* cell) {
  return CopyTextHitsFiltered(pc, a, b, scope, kNoEntity, buf, cap, format, cell, nullptr);
}

int CopyTextHitsIn(PaintCtx* pc, int a, int b, int scope, base::StrBuilder* builder, SelectionFormat format,
                   const Bounds* cell) {
  if (!builder) return 0;
  return CopyTextHitsFiltered(pc, a, b, scope, kNoEntity, nullptr, 0, format, cell, builder);
}

int CopyTextHitsInEntity(PaintCtx* pc, int a, int b, int scope, EntityId owner, char* buf, int cap,
                         SelectionFormat format, const Bounds* cell) {
  return CopyTextHitsFiltered(pc, a, b, scope, owner, buf, cap, format, cell, nullptr);
}

// --- The automatic format ---

bool TextHitsUseSourceAcrossStyles(PaintCtx* pc, int start, int end, int scope, EntityId owner) {
  if (!pc || start >= end) return false;
  CopyOut none;
  CopyState c{pc, start, end, scope, owner, nullptr, true, &none};
  bool seen = false;
  const SelSource* previous = nullptr;
  auto differs = [&](const SelSource* s) {
    bool change = seen && s != previous;
    seen = true, previous = s;
    return change;
  };
  for (int i = 0; i < pc->textHits.len; i++) {
    const TextHit& h = pc->textHits[i];
    if (!ScopePasses(c, h.scope) || !OwnerPasses(c, h.owner)) continue;
    if (h.customBlock) {
      if (CustomBlockSelected(c, h)) return true;
      continue;
    }
    if (h.atom && h.selSrc && AtomReached(c, i)) return true;
    int lo = std::max(start, h.textStart) - h.textStart, hi = std::min(end, h.textStart + h.text.len) - h.textStart;
    if (lo >= hi || !h.text.s) continue;
    if (h.atomic) return true;
    if (!h.selMap || h.selMap->spanCount <= 0) {
      if (differs(h.selSrc)) return true;
      continue;
    }
    for (int k = 0; k < h.selMap->spanCount; k++) {
      const SelSourceSpan& span = h.selMap->spans[k];
      if (std::max(lo, span.start) < std::min(hi, span.end) && differs(span.source)) return true;
    }
  }
  return false;
}

}  // namespace vorn
