// The top-level blocks of a long scrolling text view as rows of the kit's virtual list: only the
// rows in view are built, each a copy of the builder that renders one block. Measured heights
// live in per-window state under the view's scroll key and hold while the document, the layout
// revision, the root font size, the font size and the width stay; a row whose height can change
// after its first layout (images, surfaces, plugins) is measured again whenever it is built.

#include <cmath>
#include <cstdio>
#include <new>

#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/headless_components/virtual_list.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

// Every block stands at this height until it is measured.
constexpr float kVbEstimate = 32;
// The type constant the measurements' key is combined with (FNV-1a of "TextViewBlockMeasurements").
constexpr u32 kVbMeasurementsKind = 0xF0DD0EA5u;

bool VbRunsDynamic(const MdRun* r) {
  for (; r; r = r->next)
    if (r->image.len > 0 || (r->atomic & 1)) return true;
  return false;
}

int VbFormatName(char* out, int cap, int index) {
  int n = std::snprintf(out, size_t(cap), "text-block-%d", index);
  return n < 0 ? 0 : n >= cap ? cap - 1 : n;
}

float VbHeight(const TextViewBlockMeasurements* m, int i) {
  float h = m->heights[i];
  return VirtualListSizeKnown(h) ? h : kVbEstimate;
}

// Step 2: a selectable view whose window holds a selection record goes virtual only while no
// selection is dragged or shown and no selection waits on its blocks. Step 3: the frame's reflow
// record of a selection inside one view decides instead, when the window keeps that selection's
// text (or a caret is dragged): another view's rows are free; this view's go virtual once both
// ends have a block, their highlight taken from the record, and a drag hands the record on so
// that the frame renders every block when an end falls outside the rows.
bool VbSelectionAllows(const TextView* v, Window* w, const TextViewState* s, bool* retained,
                       const TextSelectionReflow** handed) {
  WindowSelection* sel = w ? w->selection : nullptr;
  EntityId self = v->state.id;
  bool allowed = true;
  if (v->selectable && sel && !sel->selectAllView.Valid()) {
    allowed = !(sel->selecting || WindowSelectionHas(w));
    const TextSelectionReflow& p = sel->pendingReflow;
    if (allowed) allowed = !(p.valid && (p.view == self || p.secondView == self));
  }
  const TextSelectionReflow* r = w ? w->paint.reflow : nullptr;
  if (!sel || !r || !r->valid || !r->view.Valid() || r->pendingInput != PendingNone || r->secondView.Valid())
    return allowed;
  bool drag = false;
  if (sel->projection.view == r->view) drag = sel->selecting;
  else if (sel->selecting && sel->anchor >= 0 && sel->anchor == sel->focus) drag = true;
  else return allowed;
  if (r->view != self) return true;
  bool unitsHeld = r->unitStartPoint.block >= 0 && r->unitEndPoint.block >= 0;
  if ((sel->unitExtension && !unitsHeld) || !r->viewIsTextView || r->viewGeneration != s->required_generation ||
      r->anchorPoint.block < 0 || r->focusPoint.block < 0)
    return allowed;
  *retained = true;
  if (drag && !r->anchorCopied) *handed = r;
  return true;
}

}  // namespace

bool TextBlockHasDynamicSize(const MdNode* node) {
  if (!node) return false;
  if (u8(node->kind) >= u8(MdKind::Plugin) || node->kind == MdKind::Surface || node->kind == MdKind::Html) return true;
  if (VbRunsDynamic(node->first_run)) return true;
  for (const MdNode* c = node->first_child; c; c = c->next)
    if (TextBlockHasDynamicSize(c)) return true;
  return false;
}

TextViewBlockMeasurements::~TextViewBlockMeasurements() {
  heights.Free();
  dynamic.Free();
  blocks.Free();
}

bool TextView::VirtualAllowed(TextViewState* s, bool* retained, const TextSelectionReflow** handed) {
  Window* w = ctx ? ctx->window : nullptr;
  *retained = false;
  *handed = nullptr;
  if (!scrollable || !s || !w || inheritedColorCopy) return false;
  return VbSelectionAllows(this, w, s, retained, handed);
}

El* TextView::VirtualBlocks(TextViewState* s, const MdNode* document, u32 key, Listener onScroll,
                            TextViewVirtualFrame** out, const TextSelectionReflow* reflow) {
  if (out) *out = nullptr;
  base::Arena* a = arena ? arena : base::GetTempArena();
  if (!s || !ctx || !ctx->window || !document) return nullptr;
  // 1. The frame record with private copies of the builder and its context.
  void* mem = base::Alloc(a, int(sizeof(TextViewVirtualFrame)));
  auto* c = base::ArenaNew<Ctx>(a);
  if (!mem || !c) return nullptr;
  auto* f = new (mem) TextViewVirtualFrame{TextView(*this)};
  *c = *ctx;
  f->view.ctx = c;
  f->state = s;
  // 2. The measurements.
  auto* m = KeyedState<TextViewBlockMeasurements>(ctx, TextViewKeyMix(key, kVbMeasurementsKind));
  if (!m) return nullptr;
  f->measurements = m;
  // 3. The flattened blocks, kept while the parse is the same (a new parse is a new generation,
  // whatever address its document has).
  if (m->blocksDocument != document || m->blocksGeneration != s->parsed_generation) {
    int n = 0;
    for (const MdNode* b = document->first_child; b; b = b->next) n++;
    m->blocksDocument = nullptr;
    if (!m->blocks.Resize(n)) return nullptr;
    const MdNode* lastDrawing = nullptr;
    int i = 0;
    for (const MdNode* b = document->first_child; b; b = b->next, i++) {
      m->blocks[i] = TextViewVirtualBlock{b, lastDrawing};
      if (!MdDrawsNothing(b)) lastDrawing = b;
    }
    m->blocksDocument = document;
    m->blocksGeneration = s->parsed_generation;
  }
  int count = m->blocks.len;
  f->blocks = count > 0 ? m->blocks.els : nullptr;
  f->count = count;
  // 4. One height and one dynamic flag per block. The flags walk every node and run of the
  // document, so they are worked out once per parsed document, not in every frame.
  float rem = WindowRemSize(ctx->window);
  bool stale = m->parsedGeneration != s->parsed_generation || m->layoutRevision != s->layout_revision ||
               m->rem != rem || m->fontSize != fontSize;
  int had = m->heights.len;
  if (!m->heights.Resize(count) || !m->dynamic.Resize(count)) return nullptr;
  for (int k = had; k < count; k++) m->heights[k] = 0;
  bool plugged = plugins.Size() > 0;
  if (stale || had != count || m->dynamicDocument != document || m->dynamicPlugged != plugged) {
    for (int k = 0; k < count; k++) m->dynamic[k] = u8(plugged || TextBlockHasDynamicSize(f->blocks[k].node));
    m->dynamicDocument = document;
    m->dynamicPlugged = plugged;
  }
  // 5. Heights measured for another document, layout, root font or font size are stale.
  if (stale) {
    m->total = -1;
    m->parsedGeneration = s->parsed_generation, m->layoutRevision = s->layout_revision;
    m->rem = rem, m->fontSize = fontSize;
    for (int k = 0; k < count; k++) m->heights[k] = 0;
    m->invalidations++;
  }
  // 6.
  m->handle.offset = s->scroll_y;
  // 7. A selection that is being re-laid out needs both of its blocks built in this frame.
  if (reflow) {
    if (m->total < 0 || m->handle.pending || (reveal && reveal->pending && reveal->attempts == 0)) return nullptr;
    int sizesCount = count;
    float* extents = sizesCount > 0 ? static_cast<float*>(base::Alloc(a, sizesCount * int(sizeof(float)))) : nullptr;
    for (int k = 0; extents && k < count; k++) extents[k] = VbHeight(m, k);
    VirtualListScrollHandle probe = m->handle;
    VirtualListHandleLayout(&probe, extents, count, kVbEstimate, probe.viewport);
    VirtualRange r = VirtualListHandleRange(&probe, extents, count, kVbEstimate);
    int ab = reflow->anchorPoint.block, fb = reflow->focusPoint.block;
    if (ab < r.first || ab >= r.end || fb < r.first || fb >= r.end) return nullptr;
  } else if (reveal && reveal->pending && reveal->attempts == 0 && reveal->block >= 0 && reveal->block < count) {
    // 8. A reveal far from the viewport scrolls the list to its block in this frame.
    double top = 0;
    for (int k = 0; k < reveal->block; k++) top += VbHeight(m, k);
    float h = m->heights[reveal->block];
    double view = m->handle.viewport > 0 ? m->handle.viewport : ctx->window->paint.viewportH;
    if (!VirtualListSizeKnown(h) || top + h <= m->handle.offset || top >= m->handle.offset + view)
      VirtualListScrollToItemDeferred(&m->handle, reveal->block, ScrollStart);
  }
  // 9. The list.
  VirtualListOpts o;
  o.count = count;
  o.item_size = kVbEstimate;
  o.sizes = count > 0 ? m->heights.els : nullptr;
  o.dynamic = count > 0 ? m->dynamic.els : nullptr;
  o.total_size = &m->total;
  o.handle = &m->handle;
  o.scroll_id = int(key);
  o.on_scroll = onScroll;
  o.render_item = &TextView::RenderVirtualBlock;
  o.user_data = f;
  El* list = VirtualList::New(ctx, base::Str("text-view-blocks"), o);
  if (!list) return nullptr;
  const base_theme::Theme* t = BaseThemeGlobal(ctx->app);
  Scrollbar::Apply(ctx, list, base::Str("text-view-blocks"), m->handle.offset, 0, onScroll, ScrollbarAxisVertical,
                   t ? t->scrollbar_mode : ScrollbarMode(2));
  list->ScrollId(int(key))->FlexCol()->SizeFull()->MinH(0);
  // 10. The list's own hooks run inside the view's.
  f->listArranged = list->LayoutHookGet();
  f->listArrangedData = list->HookCtxGet();
  if (list->ext) {
    f->listPainted = list->ext->thirdHook;
    f->listPaintedData = list->ext->hookCtx;
  }
  list->LayoutHook(&TextView::VirtualBlocksArranged, f);
  if (list->EnsureExt()) {
    list->ext->thirdHook = &TextView::VirtualBlocksPainted;
    list->ext->hookCtx = f;
  }
  if (out) *out = f;
  return list;
}

El* TextView::RenderVirtualBlock(void* data, Ctx* rowCtx, int index) {
  auto* f = static_cast<TextViewVirtualFrame*>(data);
  if (!f || !rowCtx || index < 0 || index >= f->count) return nullptr;
  base::Arena* a = rowCtx->arena ? rowCtx->arena : base::GetTempArena();
  // 1. A copy of the builder under the row's own element-id scope.
  void* mem = base::Alloc(a, int(sizeof(TextView)));
  auto* c = base::ArenaNew<Ctx>(a);
  if (!mem || !c) return nullptr;
  auto* v = new (mem) TextView(f->view);
  *c = *rowCtx;
  char name[32];
  int n = VbFormatName(name, int(sizeof(name)), index);
  u32 scope = f->view.ctx && f->view.ctx->scope ? f->view.ctx->scope : base::kFnv32Offset;
  c->scope = base::Fnv1a32(base::Fnv1a32(scope, "/", 1), name, size_t(n));
  c->self = f->view.ctx ? f->view.ctx->self : rowCtx->self;
  v->ctx = c;
  v->arena = a;
  // 2. Block-level bookkeeping belongs to the outermost pass, which the rows are not.
  v->blocksNesting = 1;
  v->blockFrame = nullptr;
  v->pendingSlices = base::ArenaVec<base::Str>();
  if (!(v->reveal && v->reveal->pending && v->reveal->block == index)) v->revealBounds = nullptr;
  // 3. The spacing the block before hands on.
  const TextViewVirtualBlock& b = f->blocks[index];
  if (const MdNode* prev = b.prevDrawing) {
    if (prev->kind == MdKind::Heading) {
      v->prevBlock = 1;
      v->headingBottom = TextViewHeadingBottom(v, prev);
    } else if (prev->kind == MdKind::Rule) {
      v->prevBlock = 2;
    } else {
      v->prevBlock = 3;
    }
  }
  // 4 and 5.
  App* app = c->app;
  BaseTextViewStatePush(app, v->state.id);
  El* row = Div(a)->WFrac(1)->MinW(0)->Id(base::StrDup(a, base::Str(name, n)));
  if (LayoutDirectionGlobal(app) == LayoutRtl) row->TextAlignment(2);
  if (v->style.foreground.a != 0) row->Fg(v->style.foreground);
  v->root = row;
  // 6 to 8.
  El* el = v->Block(b.node, 0, false, !b.node->next);
  if (el) {
    if (v->selectable) {
      base::Str slice;
      const MdNode* node = b.node;
      if (!v->html && node->block_src_start >= 0 && node->block_src_end >= node->block_src_start &&
          node->block_src_end <= v->sliceSource.len)
        slice = base::Str(v->sliceSource.s + node->block_src_start, node->block_src_end - node->block_src_start);
      el->SelSourceBlock(slice, index);
      if (v->state.Valid()) el->SelectionOwner(v->state.id);
    }
    if (v->reveal && v->reveal->pending && v->reveal->block_level && v->reveal->block == index && v->revealBounds)
      el->BoundsOut(v->revealBounds);
    row->Child(el);
  }
  BaseTextViewStatePop(app);
  return row;
}

void TextView::VirtualBlocksArranged(PaintCtx* pc, El* list, void* data) {
  auto* f = static_cast<TextViewVirtualFrame*>(data);
  Window* w = pc ? pc->window : nullptr;
  if (!f || !list || (w && w->relayoutDepth > 0)) return;
  TextViewBlockMeasurements* m = f->measurements;
  // Heights measured at another width are stale.
  if (m->width != list->bounds.w) {
    if (m->width >= 0)
      for (int k = 0; k < m->heights.len; k++) m->heights[k] = 0;
    m->width = list->bounds.w;
    m->total = -1;
  }
  if (f->listArranged) f->listArranged(pc, list, f->listArrangedData);
  if (f->retainedHighlight && pc) pc->reflowActive = true;
  float before = list->scrollY;
  RevealArranged(pc, list, &f->view);
  if (list->scrollY != before) {
    m->handle.offset = list->scrollY;
    if (w) WindowRequestAnimationFrame(w);
  }
  f->state->scroll_y = list->scrollY;
}

void TextView::VirtualBlocksPainted(PaintCtx* pc, El* list, void* data) {
  auto* f = static_cast<TextViewVirtualFrame*>(data);
  if (!f || !list) return;
  if (f->listPainted) f->listPainted(pc, list, f->listPaintedData);
  f->state->scroll_y = f->measurements->handle.offset;
  f->state->virtual_area = list->bounds;
  RevealPainted(pc, list, &f->view);
  SelectionPainted(pc, list, &f->view);
}

}  // namespace vorn
