// The window of top-level blocks a text view lays out. A frame that shows every block measures
// each one's height and what it inherits from the blocks before it; while the document, the width,
// the root font size and the style stay the same, later frames lay out only the blocks near the
// visible part and stand the others in by two spacers of their heights, so a warm frame of a long
// document costs what its visible part costs. Anything that needs every block laid out (a
// selection in the view, a pending reveal, a line clamp) shows them all.

#include <algorithm>
#include <new>

#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {

// Shorter documents, or ones of fewer top-level blocks, lay out fast enough whole every frame.
constexpr int kBlockWindowMinBlocks = 64;
constexpr int kBlockWindowMinBytes = 16384;
// Beyond the visible part, at least this much is laid out above and below it (points).
constexpr f32 kBlockWindowMinMargin = 512;

namespace {

f32 WindowRem(const TextView* v) { return WindowRemSize(v->ctx ? v->ctx->window : nullptr); }

bool MetricsCurrent(const TextViewBlockMetrics& m, const MdNode* document, u64 revision, f32 rem, f32 viewportW,
                    int count) {
  if (m.document != document || m.layout_revision != revision || m.rem != rem || m.viewport_w != viewportW ||
      m.blocks.len != count)
    return false;
  for (const TextViewBlockMetric& b : m.blocks)
    if (!b.measured) return false;
  return m.visible_bottom >= m.visible_top;
}

}  // namespace

TextViewBlockFrame* TextView::BlockWindow(TextViewState* s, const MdNode* document) {
  Window* w = ctx ? ctx->window : nullptr;
  if (!s || !w || !document) return nullptr;
  base::Arena* a = arena ? arena : base::GetTempArena();
  int count = 0;
  for (const MdNode* c = document->first_child; c; c = c->next) count++;
  void* mem = base::Alloc(a, int(sizeof(TextViewBlockFrame)));
  auto* seen =
      count > 0 ? static_cast<TextViewBlockMetric*>(base::Alloc(a, count * int(sizeof(TextViewBlockMetric)))) : nullptr;
  if (!mem || (count > 0 && !seen)) return nullptr;
  auto* f = new (mem) TextViewBlockFrame();
  for (int i = 0; i < count; i++) new (&seen[i]) TextViewBlockMetric();
  f->app = ctx->app, f->state = state, f->document = document;
  f->layoutRevision = s->layout_revision, f->rem = WindowRem(this);
  f->blockCount = count, f->seen = seen, f->last = count - 1;
  const TextViewBlockMetrics& m = s->block_metrics;
  bool whole = count < kBlockWindowMinBlocks || s->Source().len < kBlockWindowMinBytes || s->reveal.pending ||
               (!scrollable && maxLines >= 0) || TextViewSelectionInvolves(w, state.id) ||
               !MetricsCurrent(m, document, f->layoutRevision, f->rem, w->paint.viewportW, count);
  if (whole) return f;
  // The visible part now: where the last paint saw it, moved by the scrolling since.
  f32 top = m.visible_top + (s->scroll_y - m.seen_scroll);
  f32 height = m.visible_bottom - m.visible_top;
  f32 margin = std::max(height, kBlockWindowMinMargin);
  f32 from = top - margin, to = top + height + margin;
  f32 y = 0;
  int first = -1, last = -1;
  f32 above = 0, shownTop = 0, shownBottom = 0;
  for (int i = 0; i < count; i++) {
    f32 h = m.blocks[i].height;
    if (y + h >= from && y <= to) {
      if (first < 0) first = i, above = y, shownTop = y;
      last = i;
      shownBottom = y + h;
    }
    y += h;
  }
  if (first < 0 || (first == 0 && last == count - 1)) return f;
  f->windowed = true;
  f->first = first, f->last = last;
  f->above = above, f->below = y - shownBottom;
  f->shownTop = shownTop, f->shownBottom = shownBottom;
  return f;
}

void TextView::WindowSeen(TextViewBlockFrame* f, int index) {
  TextViewBlockMetric& b = f->seen[index];
  b.measured = true;
  b.prev_block = u8(prevBlock), b.heading_bottom = headingBottom;
  b.tables = tableCounter, b.code_blocks = codeBlockCounter;
  b.inline_links = inlineLinkCounter, b.linked_images = linkedImageCounter;
}

// The blocks shown start where the measuring frame left them: after the kind of block before,
// with the numbering the blocks above took.
void TextView::WindowAbove(El* parent, TextViewBlockFrame* f) {
  TextViewState* s = EntityGet(f->app, f->state);
  if (s && f->first < s->block_metrics.blocks.len) {
    const TextViewBlockMetric& b = s->block_metrics.blocks[f->first];
    prevBlock = b.prev_block, headingBottom = b.heading_bottom;
    tableCounter = b.tables, codeBlockCounter = b.code_blocks;
    inlineLinkCounter = b.inline_links, linkedImageCounter = b.linked_images;
  }
  if (f->above <= 0) return;
  parent->Child(Div(arena ? arena : base::GetTempArena())->WFrac(1)->H(f->above)->Shrink(0));
  f->children.Append(arena ? arena : base::GetTempArena(), -1);
}

void TextView::WindowBelow(El* parent, TextViewBlockFrame* f) {
  if (f->below <= 0) return;
  parent->Child(Div(arena ? arena : base::GetTempArena())->WFrac(1)->H(f->below)->Shrink(0));
  f->children.Append(arena ? arena : base::GetTempArena(), -1);
}

// The layout records every shown block's height and what it was handed; a frame of another
// width or document starts the measurements again (a windowed one asks for a frame of all blocks).
void TextView::BlocksArranged(PaintCtx* pc, El* root, void* data) {
  auto* f = static_cast<TextViewBlockFrame*>(data);
  if (!f || !root) return;
  TextViewState* s = EntityGet(f->app, f->state);
  if (!s) return;
  TextViewBlockMetrics& m = s->block_metrics;
  bool same = m.document == f->document && m.layout_revision == f->layoutRevision && m.rem == f->rem &&
              m.width == root->bounds.w && m.blocks.len == f->blockCount;
  if (!same) {
    if (f->windowed) {
      m.document = nullptr;
      if (pc) pc->wantsFrame = true;
      return;
    }
    if (!m.blocks.Resize(f->blockCount)) {
      m.document = nullptr;
      return;
    }
    for (TextViewBlockMetric& b : m.blocks) b = TextViewBlockMetric();
    m.document = f->document, m.layout_revision = f->layoutRevision, m.rem = f->rem, m.width = root->bounds.w;
  }
  if (!f->windowed) m.viewport_w = pc ? pc->viewportW : -1;
  for (int i = 0; i < f->blockCount; i++)
    if (f->seen[i].measured) m.blocks[i] = f->seen[i];
  int k = 0, n = f->children.Size();
  for (El* c = root->firstChild; c && k < n; c = c->next, k++) {
    int block = f->children[k];
    if (block >= 0 && block < m.blocks.len) m.blocks[block].height = c->bounds.h;
  }
}

// The paint records the visible part of the root; when the shown blocks do not cover it (a
// scroll moved it), another frame lays out the blocks there.
void TextView::BlocksPainted(PaintCtx* pc, El* root, void* data) {
  auto* f = static_cast<TextViewBlockFrame*>(data);
  if (!pc || !f || !root) return;
  TextViewState* s = EntityGet(f->app, f->state);
  if (!s) return;
  f32 top = 0, bottom = pc->viewportH;
  if (pc->hasClip) top = std::max(top, pc->clip.y), bottom = std::min(bottom, pc->clip.y + pc->clip.h);
  top -= root->bounds.y, bottom -= root->bounds.y;
  top = std::max(top, 0.0f), bottom = std::min(bottom, root->bounds.h);
  TextViewBlockMetrics& m = s->block_metrics;
  m.visible_top = top, m.visible_bottom = std::max(bottom, top), m.seen_scroll = s->scroll_y;
  if (f->windowed && (top < f->shownTop - 0.5f || bottom > f->shownBottom + 0.5f)) pc->wantsFrame = true;
}

}  // namespace vorn
