// The element assembly of a text view: IntoEl settles the style and the state, makes sure a parse
// is current and lays the document's blocks out as elements (paragraphs, headings, quotes,
// surfaces, lists and task items, code blocks, tables, rules, plugin blocks). Block spacing is made
// of paddings only, never margins, so a block's box is exactly what its selection and reveal see.
// Everything lives in the frame arena; only task records, synchronised settings and parse requests
// are written into the state.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/elements/ids.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/scroll_bounce.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/rich_text/document_cache.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/layout_direction.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_action.h"
#include "vorn/text/runtime_services.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

// Line height as a multiple of the text size, used for the task box's row, the list marker's line
// span and the line clamp. At a rem of 16, 16-point text gets a line of about 25.9.
constexpr f32 kGolden = 1.618034f;

base::Arena* AsmArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }
App* AsmApp(const TextView* v) { return v->ctx ? v->ctx->app : nullptr; }
Window* AsmWindow(const TextView* v) { return v->ctx ? v->ctx->window : nullptr; }
f32 AsmRem(const TextView* v) { return WindowRemSize(AsmWindow(v)); }
// The gap follows the window's rem: a paragraphGap of 12 stays 12 at a rem of 16 and becomes 15 at
// a rem of 20.
f32 AsmGap(const TextView* v) { return v->paragraphGap * AsmRem(v) / 16; }
Rgba AsmInheritedFg(const TextView* v) { return v->inheritedFgSet ? v->inheritedFg : kInheritFg; }

// Keeps the low 30 bits, so the result stays positive when cast to int as IntoEl does for the
// focus id. Both 0 and 1 come out as 1, so the result is never zero.
u32 AsmMasked30(u32 h) {
  h &= 0x3FFFFFFF;
  return h < 2 ? 1 : h;
}

// The implicit state's key: the kind of text and the text under the element-id scope.
u32 ImplicitStateKey(const TextView* v) {
  // The kind goes into the key because the same text under the same scope parses differently as
  // markdown and as HTML. Two views of equal text, kind and scope get the same key.
  const char* kind = v->html ? "TextViewStateHtml" : "TextViewStateMarkdown";
  u32 k = AsmMasked30(base::Fnv1a32(base::kFnv32Offset, kind, std::strlen(kind)));
  u32 scope = v->ctx && v->ctx->scope ? v->ctx->scope : base::kFnv32Offset;
  u32 h = base::Fnv1a32(scope, "/", 1);
  if (v->source.s && v->source.len > 0) h = base::Fnv1a32(h, v->source.s, size_t(v->source.len));
  return TextViewKeyMix(h, k);
}

// The keys of long texts a scope's views were built with lately: finding one costs a comparison
// of the text, far less than hashing it, which a view built several times a frame would do for
// every build. Texts shorter than kImplicitKeyMemoMin hash as fast as they compare.
constexpr int kImplicitKeyMemoMin = 4096;
// FNV-1a of "TextViewImplicitKeysMarkdown" and of "TextViewImplicitKeysHtml".
constexpr u32 kImplicitKeysMarkdown = 0x66230801u, kImplicitKeysHtml = 0x2ab550d5u;

// A small memo per scope and kind. It owns the heap texts of its entries, which is why copying is
// deleted: two copies would free the same texts twice.
struct TextViewImplicitKeys {
  struct Entry {
    char* text = nullptr;  // heap copy of the text the key was made from; owned
    int len = 0;
    u32 key = 0;
    u64 used = 0;
  };
  // Two entries let a scope that alternates between two long texts find both. A third text
  // replaces the one used longest ago.
  Entry entries[2];
  u64 uses = 0;
  TextViewImplicitKeys() = default;
  TextViewImplicitKeys(const TextViewImplicitKeys&) = delete;
  TextViewImplicitKeys& operator=(const TextViewImplicitKeys&) = delete;
  ~TextViewImplicitKeys() {
    for (Entry& e : entries) std::free(e.text);
  }
};

// ImplicitStateKey, remembered for the scope's long texts.
u32 ImplicitStateKeyRemembered(const TextView* v) {
  int n = v->source.s && v->source.len > 0 ? v->source.len : 0;
  u32 scope = v->ctx && v->ctx->scope ? v->ctx->scope : base::kFnv32Offset;
  u32 kind = v->html ? kImplicitKeysHtml : kImplicitKeysMarkdown;
  auto* memo =
      n >= kImplicitKeyMemoMin ? KeyedState<TextViewImplicitKeys>(v->ctx, TextViewKeyMix(scope, kind)) : nullptr;
  // Short texts, and long ones whose memo could not be had, are simply hashed. The key is the same
  // either way; the memo only saves time.
  if (!memo) return ImplicitStateKey(v);
  memo->uses++;
  TextViewImplicitKeys::Entry* oldest = &memo->entries[0];
  for (TextViewImplicitKeys::Entry& e : memo->entries) {
    // The length test comes first and n is at least kImplicitKeyMemoMin here, so an unfilled
    // entry, with length 0 and a null text, never reaches memcmp.
    if (e.len == n && std::memcmp(e.text, v->source.s, size_t(n)) == 0) {
      e.used = memo->uses;
      return e.key;
    }
    // An unfilled entry has used 0 and so is taken before a filled one. With builds of A, B, A, C
    // the entries hold A (used 3) and B (used 2), and C replaces B.
    if (e.used < oldest->used) oldest = &e;
  }
  u32 key = ImplicitStateKey(v);
  auto* copy = static_cast<char*>(std::malloc(size_t(n)));
  // Without memory for the copy the key is still right; the memo keeps its old entries and the
  // text is hashed again next time.
  if (!copy) return key;
  std::memcpy(copy, v->source.s, size_t(n));
  std::free(oldest->text);
  *oldest = TextViewImplicitKeys::Entry{copy, n, key, memo->uses};
  return key;
}

// An implicit state takes the builder's text when it is fresh or holds another text.
void TakeBuilderText(TextViewState* s, const TextView* v) {
  base::Str t = v->source;
  int n = t.s && t.len > 0 ? t.len : 0;
  s->format = v->html ? TextViewHtml : TextViewMarkdown;
  // The same address and length as last time count as the same text without reading it. The
  // generation test lets a fresh state through even when its text is empty.
  if (s->seen_source == t.s && s->seen_source_len == n && s->generation > 0) return;
  s->seen_source = t.s;
  s->seen_source_len = n;
  // A caller may rebuild equal text at a new address each frame. Equal bytes leave the generation
  // alone, so the parse, the selection and the measurements stay valid.
  if (s->generation > 0 && n == s->source_len && (n == 0 || std::memcmp(t.s, s->source, size_t(n)) == 0)) return;
  auto* copy = static_cast<char*>(std::malloc(size_t(n) + 1));
  if (!copy) return;
  if (n) std::memcpy(copy, t.s, size_t(n));
  copy[n] = 0;
  std::free(s->source);
  s->source = copy;
  s->source_len = n;
  Window* w = AsmWindow(v);
  // A selection's ends refer to the text being replaced, so a window selection that involves this
  // state is dropped with it.
  if (w && s->self.Valid() && TextViewSelectionInvolves(w, s->self)) WindowSelectionClear(w);
  s->revision++;
  s->layout_revision++;
  // A generation ahead of parsed_generation is what makes IntoEl find the parse stale and start
  // another one.
  s->generation++;
  s->required_generation = s->generation;
}

// Block spacing: a bottom gap unless tight or last.
El* Gapped(TextView* v, El* el, bool tight, bool last) {
  f32 gap = tight || last ? 0 : AsmGap(v);
  return el->PadB(gap);
}

// Puts the gap on a wrapper instead of the block itself, so that a quote's left border or a
// surface's background ends with its content and does not run on into the gap. A null inner gives
// an empty block that still has its gap.
El* WrapGapped(TextView* v, El* inner, bool tight, bool last) {
  El* d = Gapped(v, Div(AsmArena(v))->WFrac(1)->MinW(0), tight, last);
  if (inner) d->Child(inner);
  return d;
}

// Size multiplies the view's font size, while top multiplies the heading's own size. A level 1
// heading in a 16-point view is 28.8 points, and its wanted space above is 1.1 times that, about
// 31.7.
struct HeadingFactors {
  f32 size, lineHeight, top;
};

HeadingFactors HeadingFactorsOf(int level) {
  static const HeadingFactors kLevels[5] = {{1.8f, 1.25f, 1.1f},
                                            {1.333333f, 1.35f, 1.6f},
                                            {1.133333f, 1.35f, 1.4f},
                                            {1.0f, 1.35f, 1.4f},
                                            {0.933333f, 1.35f, 1.4f}};
  // Level 6 lands here, and so does a level outside 1 to 6.
  if (level >= 1 && level <= 5) return kLevels[level - 1];
  return {0.866667f, 1.35f, 1.4f};
}

// A heading's text size in the view's points (its style's font size when set, else its level's
// factor of the view's) and the style the view's style gives the level, with its field mask.
f32 AsmHeadingSize(TextView* v, int level, vorn::Style* hs, u32* mask) {
  *mask = v->style.Heading(u8(level), hs);
  f32 s =
      (*mask & StyleField::FontSize) && hs->fontSize > 0 ? hs->fontSize : HeadingFactorsOf(level).size * v->fontSize;
  // The division by the rem applies to a size from the style as well as to a computed one. A level
  // 1 heading in a 16-point view gives 28.8 at a rem of 16 and 28.8 * 16 / 20 = 23.04 at a rem of
  // 20.
  return s * 16 / AsmRem(v);
}

bool AsmAllBlank(const MdRun* r) {
  for (; r; r = r->next) {
    // An image or a run with the low atomic bit set counts as content even when its text is blank.
    // Below, only space, tab, CR and LF are blank, so a non-breaking space counts as content too.
    // An empty run list is blank.
    if (r->image.len > 0 || (r->atomic & 1)) return false;
    for (int i = 0; i < r->text.len; i++) {
      char c = r->text.s[i];
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
  }
  return true;
}

}  // namespace

// Mixes a hash with a kind so that the same hash gives different keys for different uses. A result
// of 0 is lifted to 1, so a key is never zero.
u32 TextViewKeyMix(u32 hash, u32 kind) {
  u32 h = hash * 0x9E3779B1u;
  u32 key = (kind + (h << 6) + (h >> 2) + 0x9E3779B9u) ^ h;
  return key ? key : 1;
}

bool MdDrawsNothing(const MdNode* node) {
  if (!node) return true;
  if (u8(node->kind) > 14) return false;
  switch (node->kind) {
    case MdKind::Document:
    case MdKind::Blockquote:
    case MdKind::Surface:
    case MdKind::Container:
      // Containers are judged by their children, recursively: a quote holding only blank
      // paragraphs draws nothing, and so does one without children.
      for (const MdNode* c = node->first_child; c; c = c->next)
        if (!MdDrawsNothing(c)) return false;
      return true;
    case MdKind::Paragraph:
      return AsmAllBlank(node->first_run);
    case MdKind::Definition:
      return true;
    // The remaining kinds, such as lists, code blocks, tables and rules, count as drawing
    // something even when they are empty.
    default:
      return false;
  }
}

// --- Plugin blocks ---

base::Str TextView::BlockText(const MdNode* node) {
  if (!node) return base::Str();
  if (node->kind == MdKind::Html && node->raw.len > 0) return node->raw;
  // A single run's text is borrowed from the node without a copy. Several runs are joined in the
  // arena.
  if (node->first_run && !node->first_run->next) return node->first_run->text;
  base::Str out;
  for (const MdRun* r = node->first_run; r; r = r->next) out = SrcCat(AsmArena(this), out, r->text, {}, {}, {});
  return out;
}

El* TextView::MarkBlockPlugin(El* el, base::Str text, base::Str markdown, bool hasSource, Span source) {
  // An element that cannot be selected needs no wrapper, so it goes back unchanged and none of the
  // source records below are made for it.
  if (!selectable || !el) return el;
  base::Arena* a = AsmArena(this);
  El* wrap = Div(a)->WFrac(1)->MinW(0)->Child(el);
  wrap->Selectable()->BlockPluginSelection(text);
  // The owner is the state IntoEl pushed before assembling the blocks, so this must run between
  // that push and its pop.
  wrap->SelectionOwner(BaseTextViewStateCurrent(AsmApp(this)));
  if (markdown.len > 0) wrap->SelSourceBlock(markdown, -1);
  if (hasSource) {
    if (auto* seg = static_cast<SourceSegment*>(base::Alloc(a, int(sizeof(SourceSegment))))) {
      *seg = SourceSegment{0, 1, source.start, source.end, 0};
      // A single atomic segment ties the whole block to its source range, because the element a
      // plugin drew has no text positions to map one by one. If the segment cannot be allocated,
      // the block stays selectable without this mapping.
      SrcMap(wrap, seg, 1, 0, true, nullptr, 0);
    }
  }
  return wrap;
}

El* TextView::PluginBlock(const MdNode* node) {
  if (plugins.Size() == 0 || !node) return nullptr;
  base::Str text = BlockText(node);
  // Plugins are asked in the order they were added. The first that both claims the block and
  // returns an element wins; one that claims it but renders null passes it on to the next. When
  // none takes it, Block draws the node itself.
  for (int i = 0; i < plugins.Size(); i++) {
    const MdPlugin& p = plugins[i];
    MarkdownNode out;
    MarkdownParseContext pc;
    pc.arena = AsmArena(this);
    pc.text = text;
    if (!p.parse || !p.render || !p.parse(nullptr, &pc, p.data, &out)) continue;
    // A plugin that reports no text gets the block's own, so its selection still has text to give.
    if (out.text.len == 0) out.text = text;
    El* el = p.render(ctx, &out, p.data);
    if (!el) continue;
    Span src{node->block_src_start, node->block_src_end};
    return MarkBlockPlugin(el, out.text, out.markdown, src.start >= 0 && src.end >= src.start, src);
  }
  return nullptr;
}

// --- Lists ---

El* TextView::Item(const MdNode* item, base::Str marker, int depth) {
  base::Arena* a = AsmArena(this);
  // Containers of blocks stack them as blocks (their gaps are paddings, never margins that
  // would collapse): a flex column would ask every child for its height before laying it out.
  El* content = Div(a)->Flex1()->MinW(0)->ClipX();
  // Blocks puts the item's first block into content, beside the marker, and the others into
  // nested. The indent equals the marker column's minimum width, 22.4 for 16-point text, so nested
  // blocks line up under the item's text.
  El* nested = Div(a)->MinW(0)->PadL(1.4f * fontSize)->ClipX();
  // Source markers: the item's marker opens its first line, its continuation indents the rest.
  TextViewSrcState saved = src;
  base::Str sourceMarker = src.itemPrefix;
  // A prefix not yet consumed belongs to an enclosing item on the same line. For a list that opens
  // an item, the outer "- " and the inner "- " join to "- - " before the first text.
  base::Str pendingPrefix = src.firstLinePrefix.len > 0 ? src.firstLinePrefix : src.continuation;
  src.firstLinePrefix = SrcCat(a, pendingPrefix, sourceMarker, {}, {}, {});
  // Later lines are indented by the marker without its task box: "10. " gives four spaces, and "-
  // [x] " gives two, since List sets itemContinuation to "- " alone. The clamp to 63 below keeps
  // the fill within the buffer.
  int indent = src.itemContinuation.len > 0 ? src.itemContinuation.len : sourceMarker.len;
  char spaces[64];
  indent = indent < 0 ? 0 : indent > 63 ? 63 : indent;
  std::memset(spaces, ' ', size_t(indent));
  src.continuation = SrcCat(a, src.continuation, base::Str(spaces, indent), {}, {}, {});
  src.itemPrefix = src.itemContinuation = base::Str();
  if (item->first_run) {
    SrcOpen(base::Str(), base::Str(), false);
    content->Child(Inline(item, fontSize, AsmInheritedFg(this), 0, 0));
  }
  bool savedTask = inTaskItem;
  int savedPrev = prevBlock;
  inTaskItem = item->task != 0;
  // The item's blocks start afresh, so its first block adds no space for whatever came before the
  // list. The saved value goes back afterwards for the blocks that follow.
  prevBlock = 0;
  Blocks(content, item, depth, true, nested);
  inTaskItem = savedTask;
  prevBlock = savedPrev;
  src.continuation = saved.continuation;
  // An item that drew no text has not consumed its prefix. Clearing it keeps that marker from
  // being written before the next block.
  src.firstLinePrefix = base::Str();
  bool checked = item->task && item->checked;
  if (checked) content->Fg(style.muted_foreground);

  El* row = Div(a)->FlexRow()->ItemsStart()->WFrac(1)->MinW(0);
  Window* w = AsmWindow(this);
  f32 rem = AsmRem(this);
  if (item->task) {
    Rgba border = checked                              ? style.link
                  : (style.list.mask & StyleField::Fg) ? style.list.style.fg
                                                       : style.muted_foreground;
    f32 side = w ? rem * 0.9375f : 15;
    El* box = Div(a)->W(side)->H(side)->Radius(4)->Border(1.5f, border)->ItemsCenter()->JustifyCenter()->Flex();
    if (checked) {
      box->Bg(BackgroundSolidOf(style.link));
      El* mark = IconEl(a, IconCheck, w ? rem * 0.75f : 12);
      if (mark) box->Child(mark->Fg(style.dark ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}));
    }
    // The wrapper is one text line high and centres the box in it, which sets the box beside the
    // item's first line when the item wraps over several.
    El* wrap = Div(a)->Flex()->ItemsCenter()->JustifyCenter()->Shrink(0)->H(fontSize * kGolden * rem / 16);
    wrap->PadR(w ? rem * 0.5f : 8)->Child(box);
    TextViewState* s = ctx ? EntityGet(ctx->app, state) : nullptr;
    // The box becomes clickable only with a listener, a live state and known source positions. The
    // record holds the value to switch to, not the current one, and the click carries the record's
    // index in the state's task list, which IntoEl empties at each build.
    if (onTaskToggle.fn && s && item->item_src_start >= 0 && item->check_src_start >= 0) {
      TextViewTask t;
      t.checked = item->checked ? 0 : 1;
      t.item_src_start = item->item_src_start, t.item_src_end = item->item_src_end;
      t.check_src_start = item->check_src_start, t.check_src_end = item->check_src_end;
      if (s->tasks.Append(t)) {
        wrap->Id(ElementIdNamed(a, base::Str("task-toggle"), u64(u32(item->item_src_start))));
        wrap->OnClick(ListenerWithArg(state.id, reinterpret_cast<ListenerArgFn>(&TextViewState::OnTaskClick),
                                      u64(s->tasks.len - 1)));
        wrap->Cursor(CursorPointingHand);
      }
    }
    row->Child(wrap);
  } else if (marker.len > 0) {
    base::Str shown = marker;
    while (shown.len > 0 && shown.s[shown.len - 1] == ' ') shown.len--;
    // The marker is pushed to the end of its column with a little room after it: for 16-point text
    // the column is at least 22.4 wide, 6.72 of it padding. Wide ordinals may grow the column
    // because only its minimum is set.
    f32 width = 1.4f * fontSize;
    El* col = Div(a)->FlexCol()->ItemsEnd()->MinW(width)->Shrink(0)->PadR(width * 0.3f);
    f32 size = (style.list.mask & StyleField::FontSize) && style.list.style.fontSize > 0 ? style.list.style.fontSize
                                                                                         : fontSize;
    Rgba colour = (style.list.mask & StyleField::Fg) ? style.list.style.fg : style.muted_foreground;
    col->Child(TextEl(a, shown)->Font(size)->Fg(colour)->ReportLineSpan(size * kGolden * rem / 16));
    if (style.list.mask) col->Refine(style.list.style, style.list.mask);
    row->Child(col);
  }
  row->Child(content);
  if (!nested->firstChild) return row;
  El* out = Div(a)->MinW(0)->WFrac(1);
  // When the item opens with a nested list, content is empty and the row is left out with its
  // marker, so only the nested list shows.
  if (content->firstChild) out->Child(row);
  return out->Child(nested);
}

// --- Blocks ---

El* TextView::Block(const MdNode* node, int depth, bool tight, bool last) {
  base::Arena* a = AsmArena(this);
  if (!node) return nullptr;
  // Nodes made by a parser extension come first: the renderer registered under their name draws
  // them, else their plain text stands in, else they draw nothing. Such nodes never reach the
  // view's own plugins or the switch.
  if (u8(node->kind) >= u8(MdKind::Plugin)) {
    El* el = nullptr;
    if (const vorn::MarkdownBlockRenderer* r = extensions.Renderer(node->plugin_name))
      if (r->render) el = r->render(ctx, MdNodePlugin(node), r->data);
    if (!el && node->plugin_text.len > 0) el = TextEl(a, node->plugin_text)->Font(fontSize)->Wrap();
    if (!el) return nullptr;
    // The range is packed into one integer, start in the low 32 bits and end in the high ones:
    // start 5 and end 20 are stored as 20 * 2^32 + 5.
    Span source{int(node->plugin_src & 0xFFFFFFFF), int(node->plugin_src >> 32)};
    el = MarkBlockPlugin(el, node->plugin_text, node->plugin_markdown, node->plugin_has_src, source);
    if (surfaceDepth > 0 && node->plugin_has_src && reveal && reveal->pending && !reveal->block_level && revealBounds) {
      el->BoundsOut(revealBounds)->PaintHook(&SurfaceCustomPainted, this);
    }
    return WrapGapped(this, el, tight, last);
  }
  // The view's plugins are asked before the built-in kinds, so they can take over a paragraph or a
  // code block as well.
  if (El* plugin = PluginBlock(node)) return WrapGapped(this, plugin, tight, last);
  f32 gap = AsmGap(this);
  switch (node->kind) {
    case MdKind::Paragraph: {
      SrcOpen(base::Str(), base::Str(), false);
      f32 size = (inheritedBlock.mask & StyleField::FontSize) && inheritedBlock.style.fontSize > 0
                     ? inheritedBlock.style.fontSize
                     : fontSize;
      return WrapGapped(this, Inline(node, size, AsmInheritedFg(this), 0, 0), tight, last);
    }
    case MdKind::Heading: {
      int level = node->level;
      HeadingFactors f = HeadingFactorsOf(level);
      vorn::Style hs;
      u32 mask = 0;
      f32 s = AsmHeadingSize(this, level, &hs, &mask);
      char hashes[8];
      // The buffer has room for seven hashes and the space after them. A level outside 1 to 7
      // writes one hash.
      int n = level >= 1 && level <= 7 ? level : 1;
      std::memset(hashes, '#', size_t(n));
      hashes[n] = ' ';
      SrcOpen(SrcCat(a, base::Str(hashes, n + 1), {}, {}, {}, {}), base::Str(), false);
      f32 top = 0;
      // Paddings add up instead of collapsing, so the space the previous block already left is
      // subtracted. For a level 2 heading in a 16-point view at a rem of 16, the wanted space is
      // 21.33 * 1.6 = 34.13: after a paragraph with a gap of 12 the top is 22.13, after a rule
      // 8.53, and after another heading a quarter of the size, 5.33. A first block gets none.
      if (!tight && depth <= 0) {
        if (prevBlock == 1) top = 0.25f * s;
        else if (prevBlock == 2) top = s * f.top - 1.6f * fontSize;
        else if (prevBlock == 3) top = s * f.top - gap;
        if (top < 0) top = 0;
      }
      f32 bottom = last ? 0 : 0.35f * s;
      Rgba colour = level >= 6 ? style.muted_foreground : AsmInheritedFg(this);
      El* d = Div(a)->WFrac(1)->MinW(0)->PadT(top)->PadB(bottom);
      d->Child(Inline(node, s, colour, 2, 0)->LineHeight(f.lineHeight));
      // The font size has already gone into s and the inline runs, so only the other fields are
      // applied to the block.
      if (mask & ~u32(StyleField::FontSize)) d->Refine(hs, mask & ~u32(StyleField::FontSize));
      prevBlock = 1;
      headingBottom = 0.35f * s;
      return d;
    }
    case MdKind::Blockquote: {
      Rgba colour = (style.block_quote.mask & StyleField::Fg) ? style.block_quote.style.fg : style.muted_foreground;
      El* col = Div(a)->FlexCol()->WFrac(1)->MinW(0)->Fg(colour)->BorderL(2, style.border)->PadL(0.9f * fontSize);
      if (style.block_quote.mask) col->Refine(style.block_quote.style, style.block_quote.mask);
      Rgba savedFg = inheritedFg;
      bool savedFgSet = inheritedFgSet;
      TextViewOverride savedBlock = inheritedBlock;
      base::Str savedCont = src.continuation;
      int savedPrev = prevBlock;
      // The quote's colour and style reach its children through these builder fields. They are
      // saved and restored around the Blocks call because quotes nest and the blocks after this
      // one must see the outer values.
      inheritedFg = colour, inheritedFgSet = true;
      inheritedBlock = TextViewOverride{style.block_quote.mask != 0, style.block_quote.style, style.block_quote.mask};
      src.continuation = SrcCat(a, src.continuation, base::Str("> "), {}, {}, {});
      prevBlock = 0;
      Blocks(col, node, depth, false, nullptr);
      inheritedFg = savedFg, inheritedFgSet = savedFgSet, inheritedBlock = savedBlock;
      src.continuation = savedCont;
      prevBlock = savedPrev;
      return WrapGapped(this, col, tight, last);
    }
    case MdKind::Surface: {
      if (MdDrawsNothing(node)) return nullptr;
      El* surface = extensions.RenderBlockSurface(node->surface, ctx);
      if (!surface) surface = Div(a);
      // A renderer that sized its surface keeps its width; one that did not gets the full width.
      if (surface->style.w < 0 && surface->style.wFrac <= 0) surface->WFrac(1);
      if (surface->style.minW < 0) surface->MinW(0);
      TextViewOverride savedBlock = inheritedBlock;
      // An enclosing quote's style stops at the surface: only the surface's own font size, when it
      // has one, is handed to its paragraphs.
      inheritedBlock = TextViewOverride{};
      if (surface->style.fontSize > 0) {
        inheritedBlock.style.fontSize = surface->style.fontSize;
        inheritedBlock.mask |= StyleField::FontSize;
      }
      base::Str savedCont = src.continuation, savedLead = src.lead;
      int savedPrev = prevBlock;
      // A surface named note gets the lead "> [!note]" on a line of its own, and its lines then
      // continue with "> ". Inside an outer quote both also carry that quote's prefix.
      src.lead = SrcCat(a, src.continuation, base::Str("> [!"), node->surface, base::Str("]\n"), {});
      src.continuation = SrcCat(a, src.continuation, base::Str("> "), {}, {}, {});
      prevBlock = 0;
      surfaceDepth++;
      Blocks(surface, node, depth, false, nullptr);
      surfaceDepth--;
      inheritedBlock = savedBlock;
      src.continuation = savedCont, src.lead = savedLead;
      prevBlock = savedPrev;
      return WrapGapped(this, surface, tight, last);
    }
    case MdKind::List: {
      El* col = Gapped(this, Div(a)->MinW(0)->WFrac(1), tight, last);
      u32 i = 0;
      bool any = false;
      for (const MdNode* c = node->first_child; c; c = c->next) {
        if (c->kind != MdKind::ListItem) continue;
        base::Str shown = ListItemPrefix(a, i, u32(node->start), node->ordered, depth);
        base::Str sourceMarker =
            node->ordered ? SrcCat(a, base::fmt("%u. ", OrderedListOrdinal(u32(node->start), i)), {}, {}, {}, {})
                          : base::Str("- ");
        // Set before the task box is added to the marker, since Item indents the later lines by
        // this length.
        src.itemContinuation = sourceMarker;
        if (c->task) sourceMarker = SrcCat(a, sourceMarker, base::Str(c->checked ? "[x] " : "[ ] "), {}, {}, {});
        // A task shows its box instead of a marker, and items of a list directly inside a task
        // item show none. Their source marker is set all the same, so copied source remains a
        // list.
        if (c->task || inTaskItem) shown = base::Str();
        src.itemPrefix = sourceMarker;
        El* item = Item(c, shown, depth + 1);
        i++;
        if (!item) continue;
        if (any) item->PadT(0.25f * fontSize);
        col->Child(item);
        any = true;
      }
      return col;
    }
    case MdKind::ListItem: {
      El* col = Gapped(this, Div(a)->WFrac(1)->MinW(0), tight, last);
      if (node->first_run) {
        SrcOpen(base::Str(), base::Str(), false);
        col->Child(Inline(node, fontSize, AsmInheritedFg(this), 0, 0));
      }
      return Blocks(col, node, depth, tight, nullptr);
    }
    case MdKind::Code: {
      El* code = CodeBlock(node);
      return WrapGapped(this, code ? code : Div(a), tight, last);
    }
    case MdKind::Table:
      return WrapGapped(this, tableScroll ? ScrollTable(node) : Table(node), tight, last);
    case MdKind::Rule: {
      f32 g = 1.6f * fontSize;
      f32 top = 0;
      if (!tight && depth <= 0 && prevBlock != 0) {
        // Aims at the same distance above the rule as below it by subtracting what the previous
        // block left. In a 16-point view that distance is 25.6: after a paragraph with a gap of 12
        // the top is 13.6, and after another rule it is 0.
        top = g - (prevBlock == 2 ? g : prevBlock == 1 ? headingBottom : gap);
        if (top < 0) top = 0;
      }
      El* d = Div(a)->WFrac(1)->PadT(top)->PadB(last ? 0 : g);
      d->Child(Div(a)->WFrac(1)->H(1)->Bg(BackgroundSolidOf(style.border)));
      prevBlock = 2;
      return d;
    }
    case MdKind::Html:
    case MdKind::Container: {
      if (!node->first_child) return nullptr;
      El* col = Gapped(this, Div(a)->WFrac(1)->MinW(0), tight, last);
      return Blocks(col, node, depth, tight, nullptr);
    }
    default:
      return nullptr;
  }
}

// The same value Block stores in headingBottom, worked out from the node alone, so the spacing
// after a heading is known without building the heading. Both must use the same factor.
f32 TextViewHeadingBottom(TextView* v, const MdNode* heading) {
  if (!v || !heading) return 0;
  vorn::Style hs;
  u32 mask = 0;
  return 0.35f * AsmHeadingSize(v, heading->level, &hs, &mask);
}

El* TextView::Blocks(El* parent, const MdNode* container, int depth, bool tight, El* rest) {
  if (!parent || !container) return parent;
  base::Arena* a = AsmArena(this);
  // Block calls back into Blocks for containers, so the depth of calls tells the document's own
  // pass from nested ones. Only the outermost resets the spacing state, uses the block frame and
  // marks blocks for reveal and selection.
  bool outermost = blocksNesting++ == 0;
  if (outermost) {
    prevBlock = 0;
    collectSlices = selectable && !html && container->kind == MdKind::Document;
  }
  bool surface = container->kind == MdKind::Surface;
  int index = 0;
  bool first = true;
  TextViewBlockFrame* frame = outermost && blockFrame && blockFrame->document == container ? blockFrame : nullptr;
  for (const MdNode* c = container->first_child; c; c = c->next, index++) {
    // A windowed frame builds only the blocks from first to last. The spacer above goes in just
    // before the first of them and the one below after the loop, so the column keeps its full
    // height.
    if (frame && frame->windowed) {
      if (index < frame->first) continue;
      if (index > frame->last) break;
      if (index == frame->first) WindowAbove(parent, frame);
    }
    if (frame && index < frame->blockCount) WindowSeen(frame, index);
    bool last = !c->next;
    if (surface && !last) {
      // Blocks that draw nothing do not count as followers in a surface: a paragraph with only
      // definitions after it is the last one and gets no bottom gap, which would show as extra
      // space inside the surface's edge.
      last = true;
      for (const MdNode* n = c->next; n && last; n = n->next) last = MdDrawsNothing(n);
    }
    El* el = Block(c, depth, tight, last);
    base::Str slice;
    if (collectSlices && c->block_src_start >= 0 && c->block_src_end >= c->block_src_start &&
        c->block_src_end <= sliceSource.len)
      slice = base::Str(sliceSource.s + c->block_src_start, c->block_src_end - c->block_src_start);
    if (!el) {
      // The source of a block that draws nothing, such as a definition, waits for the next drawn
      // block and is attached to it, so that copying the source does not lose it.
      if (slice.len > 0) pendingSlices.Append(a, slice);
      continue;
    }
    // Headings and rules have recorded their own kind in Block. A block that drew nothing never
    // gets here, so spacing is measured from the last drawn one.
    if (c->kind != MdKind::Heading && c->kind != MdKind::Rule) prevBlock = 3;
    if (outermost && reveal && reveal->pending && reveal->block_level && reveal->block == index && revealBounds)
      el->BoundsOut(revealBounds);
    if (pendingSlices.Size() > 0 || slice.len > 0 || (outermost && selectable)) {
      if (pendingSlices.Size() > 0) {
        int n = pendingSlices.Size();
        auto* chain = static_cast<SelSourceTexts*>(base::Alloc(a, int(sizeof(SelSourceTexts))));
        if (chain) {
          *chain = SelSourceTexts{pendingSlices.Flatten(a), n, nullptr};
          el->SelSourceChain(chain);
        }
        pendingSlices = base::ArenaVec<base::Str>();
      }
      el->SelSourceBlock(slice, index);
      // The block counts as the view's, so that a selection's ends can be held by block.
      if (outermost && state.Valid()) el->SelectionOwner(state.id);
    }
    // With a separate rest, only the item's first drawn block joins the marker's row, and only if
    // the item has no text of its own there and the block is not a list.
    if (!rest || (first && !container->first_run && container->kind != MdKind::List && c->kind != MdKind::List))
      parent->Child(el);
    else rest->Child(el);
    if (frame) frame->children.Append(a, index);
    first = false;
  }
  if (frame && frame->windowed) WindowBelow(parent, frame);
  blocksNesting--;
  return parent;
}

El* TextView::RenderDocument(const MdNode* document) {
  El* root = Div(AsmArena(this))->WFrac(1)->MinW(0);
  // The frame describes the view's own document. It is set aside so that this rendering is neither
  // windowed nor recorded in it.
  TextViewBlockFrame* saved = blockFrame;
  blockFrame = nullptr;
  if (document) Blocks(root, document, 0, false, nullptr);
  blockFrame = saved;
  return root;
}

// --- IntoEl ---

void TextView::SettleStyle(App* app) {
  if (!styleSet) style = TextViewEffectiveStyle(this, app);
  if (inlineCode.set) {
    StyleApplyFields(&style.inline_code.style, inlineCode.style, inlineCode.mask);
    // The masks are joined, so fields the style already set stay in force and the override
    // replaces only those it names.
    style.inline_code.mask |= inlineCode.mask;
    f32 fs = style.inline_code.style.fontSize;
    // The negated comparison also catches NaN. A size of zero, below it or absurdly large loses
    // its mask bit, so the enclosing size applies instead.
    if (!(fs > 0) || fs > 1e20f) style.inline_code.mask &= ~u32(StyleField::FontSize);
  }
  if (list.set) {
    StyleApplyFields(&style.list.style, list.style, list.mask);
    style.list.mask |= list.mask;
  }
  if (blockquote.set) {
    StyleApplyFields(&style.block_quote.style, blockquote.style, blockquote.mask);
    style.block_quote.mask |= blockquote.mask;
  }
}

void TextView::PrepareInheritedColor(PaintCtx*, El* el, Rgba inherited, void* data) {
  auto* copy = static_cast<TextView*>(data);
  if (!el || !copy || !el->ext) return;
  Rgba colour = (copy->refinementMask & StyleField::Fg) ? copy->refinement.fg : inherited;
  // An element colour that differs from the style's default foreground was set on purpose, so it
  // wins over the refinement's and the inherited one.
  if ((el->style.flags & StyleHasFg) && !(el->style.fg == copy->style.foreground)) colour = el->style.fg;
  el->ext->prepareHook = nullptr;
  copy->refinement.fg = colour;
  copy->refinementMask |= StyleField::Fg;
  // The copy is marked as such, so this IntoEl makes no further copy and builds the blocks in the
  // colour just stored in its refinement.
  El* made = copy->IntoEl();
  if (!made) return;
  El* from = made;
  // In a scrolling view el is the scroller, and the new one may sit inside a bounce wrapper. The
  // shared scroll id identifies it there, and its children are taken instead of the wrapper's.
  if (copy->scrollable && made->firstChild && made->firstChild->scrollId == el->scrollId) from = made->firstChild;
  el->firstChild = el->lastChild = nullptr;
  for (El* c = from->firstChild; c;) {
    // Child relinks the element it is given, so the next sibling has to be read first.
    El* next = c->next;
    c->next = nullptr;
    el->Child(c);
    c = next;
  }
  if (from->style.flags & StyleHasFg) el->Fg(from->style.fg);
  // The copy's block window measures the blocks it laid out and asks for the frames that lay out
  // the blocks a scroll brings into view: its hooks go with the blocks.
  if (from->LayoutHookGet() == &TextView::BlocksArranged)
    el->LayoutHook(&TextView::BlocksArranged, from->HookCtxGet())->PaintHook(from->PaintHookGet());
}

void TextView::VirtualInheritedColor(PaintCtx*, El* root, Rgba inherited, void* data) {
  auto* f = static_cast<TextViewVirtualFrame*>(data);
  if (!root || !f || !root->ext) return;
  root->ext->prepareHook = nullptr;
  TextView* v = &f->view;
  Rgba colour = (v->refinementMask & StyleField::Fg) ? v->refinement.fg : inherited;
  if ((root->style.flags & StyleHasFg) && !(root->style.fg == v->style.foreground)) colour = root->style.fg;
  v->refinement.fg = colour;
  v->refinementMask |= StyleField::Fg;
  v->SettleStyle(v->ctx ? v->ctx->app : nullptr);
  if (v->style.foreground.a != 0) root->Fg(v->style.foreground);
  TextViewState* s = f->state;
  // An unchanged style keeps the measured heights, so a steady colour costs no new measuring from
  // frame to frame.
  if (!s || s->style.Equals(v->style)) return;
  // Another style is another layout: the heights measured so far are stale.
  s->layout_revision++;
  s->style = v->style;
  TextViewBlockMeasurements* m = f->measurements;
  if (!m) return;
  for (int k = 0; k < m->heights.len; k++) m->heights[k] = 0;
  // The heights and their total are dropped together, and the record takes the new layout revision
  // so that it matches the state again.
  m->total = -1;
  m->layoutRevision = s->layout_revision;
  m->invalidations++;
}

El* TextView::IntoEl() {
  base::Arena* a = AsmArena(this);
  // The hooks of this frame's elements reach the context through the builder after the caller's
  // context record (often on its stack) is gone: the builder keeps its own copy in the arena.
  if (ctx && arena) {
    if (Ctx* kept = base::ArenaNew<Ctx>(arena)) {
      *kept = *ctx;
      ctx = kept;
    }
  }
  App* app = AsmApp(this);
  Window* w = AsmWindow(this);
  TextViewDefaults defaults = TextViewDefaults::Global(app);
  // 1. A view that inherits its text colour renders again at paint time, once the colour is known.
  TextView* copy = nullptr;
  if (!inheritedColorCopy && !styleSet && defaults.inherit_text_color && ctx) {
    void* mem = base::Alloc(a, int(sizeof(TextView)));
    auto* c = mem ? static_cast<Ctx*>(base::Alloc(a, int(sizeof(Ctx)))) : nullptr;
    if (c) {
      // Copied before the style is settled and the state is found: the copy settles its own style
      // once the colour is known and is handed the state near the end. If memory runs out there is
      // no copy, and this rendering builds the blocks itself.
      copy = new (mem) TextView(*this);
      *c = *ctx;
      copy->ctx = c;
      copy->inheritedColorCopy = true;
    }
  }
  // 2 and 3. The style and the overrides.
  SettleStyle(app);
  // 4. The state: explicit, keyed by the text in the window, or none without a window (the
  // document is then parsed into the frame arena, so nothing outlives the frame).
  if (!state.Valid() && w && app) {
    state = Entity<TextViewState>{WindowKeyedEntity(w, app, ImplicitStateKeyRemembered(this),
                                                    new (std::nothrow) TextViewState(), &EntityDropT<TextViewState>)};
    if (TextViewState* s = EntityGet(app, state)) {
      // Set before the text is taken, because TakeBuilderText needs the state's own handle to find
      // a selection in the old text.
      if (!s->self.Valid()) s->self = state.id;
      TakeBuilderText(s, this);
    }
  }
  TextViewState* s = app ? EntityGet(app, state) : nullptr;
  // 5. Synchronisation.
  if (s) {
    // After a parse the builder takes the text that parse was made from, since the document's
    // source offsets point into it. Before the first one it takes the raw text.
    source = s->Source().len > 0 || s->parse ? s->Source() : base::Str(s->source, s->source_len);
    html = s->format == TextViewHtml;
    s->selectable = selectable;
    s->on_task_toggle = onTaskToggle;
    s->selection_format = selectionFormat;
    s->scrollable = scrollable;
    s->max_lines = scrollable ? -1 : maxLines;
    // Click listeners refer to tasks by index, so the list is refilled from the start with each
    // build.
    s->tasks.len = 0;
    if (motionSet) {
      s->motion = motion;
      if (motion.fadeMs <= 0) {
        s->fade_pending = s->fade_reset = false;
        s->fades.len = 0;
      }
    } else {
      motion = s->motion;
    }
    // While a copy is pending the style lacks the inherited colour. Storing it here would make it
    // differ from the copy's style and raise the layout revision each frame, so the later
    // rendering stores it.
    if (!copy && !s->style.Equals(style)) {
      s->layout_revision++;
      s->style = style;
    }
  }
  // 6 and 7. The document.
  BaseTextViewStatePush(app, s ? state.id : kNoEntity);
  const MdNode* document = nullptr;
  if (s) {
    u64 fp = html ? 0 : extensions.ParserFingerprint();
    bool stale = !s->parse || s->parse->fingerprint != fp || s->parsed_generation != s->generation;
    // A job already running with the same extensions is left to finish instead of being started
    // again.
    if (stale && !(s->job && s->fingerprint == fp)) {
      if (s->parse && s->parse->fingerprint != fp) {
        // Changed extensions give another document for the same text, so the generation is raised
        // as it is for a new text.
        s->generation++;
        s->required_generation = s->generation;
      }
      s->StartParse(app, w, html ? nullptr : &extensions, !w);
    }
    document = s->ParsedDocument();
    sliceSource = s->Source();
  } else {
    document = MdParseCached(ctx, a, source, html, html ? nullptr : &extensions);
    sliceSource = source;
  }
  // Until a parse has given a document, an empty one stands in and the steps below need no null
  // case.
  if (!document) document = MdNodeNew(a, MdKind::Document);
  // 8. The per-frame fields.
  surfaceDepth = tableCounter = codeBlockCounter = 0;
  inlineLinkCounter = linkedImageCounter = 0;
  prevBlock = 0, headingBottom = 0, inheritedFgSet = false, inTaskItem = false, blocksNesting = 0;
  inheritedBlock = TextViewOverride{};
  pendingSlices = base::ArenaVec<base::Str>();
  src = TextViewSrcState{};
  // 9. Highlights, reveal and fade.
  if (s) RevealFrame(s);
  // 10. The root.
  El* rootEl = Div(a)->FlexCol()->WFrac(1)->MinW(0);
  root = rootEl;
  if (copy) copy->root = rootEl;
  if (LayoutDirectionGlobal(app) == LayoutRtl) rootEl->TextAlignment(2);
  if (style.foreground.a != 0) rootEl->Fg(style.foreground);
  // 11. The content: a scrolling view's blocks as rows of the virtual list when it may; else every
  // block, or, in a long view that does not scroll, those near the visible part once they are all
  // measured.
  if (scrollable && w && s) {
    // Built from the state's id and generation, so the scroll position finds the same container
    // each frame while the state lives.
    u32 k = u32(state.id.index) * 1000003u + u32(state.id.gen) + 1000004u;
    u32 h = k * 0x9E3779B1u;
    scrollKey = ((h << 6) + (h >> 2) + 0x9E5CA63Cu) ^ h;
    if (!scrollKey) scrollKey = 1;
  }
  El* virtualList = nullptr;
  TextViewVirtualFrame* virtualFrame = nullptr;
  bool retainedHighlight = false;
  const TextSelectionReflow* handed = nullptr;
  if (document && VirtualAllowed(s, &retainedHighlight, &handed))
    virtualList = VirtualBlocks(s, document, scrollKey, Listen(state, &TextViewState::OnScroll), &virtualFrame, handed);
  if (virtualFrame) virtualFrame->retainedHighlight = retainedHighlight;
  blockFrame = nullptr;
  if (virtualList) {
    rootEl->SizeFull()->MinH(0)->Child(virtualList);
  } else {
    blockFrame = !copy && document && !scrollable ? BlockWindow(s, document) : nullptr;
    // With a copy the root stays empty here: its blocks are built once, by the prepare hook, when
    // the colour is known.
    if (!copy && document) Blocks(rootEl, document, 0, false, nullptr);
    if (blockFrame) rootEl->LayoutHook(&TextView::BlocksArranged, blockFrame)->PaintHook(&TextView::BlocksPainted);
  }
  // 12.
  BaseTextViewStatePop(app);
  f32 rem = AsmRem(this);
  // 13. The line clamp.
  if (!scrollable && maxLines >= 0) {
    // Three lines of 16-point text at a rem of 16 are clamped to about 77.7. A limit of 0 gives a
    // height of 0, while a negative one means no clamp.
    f32 h = std::max(f32(maxLines) * fontSize * kGolden * rem / 16, 0.0f);
    Listener l = s ? Listen(state, &TextViewState::OnLineClamp) : Listener{};
    rootEl->LineClamp(h, l);
  }
  // 14. Scrolling.
  El* outer = rootEl;
  El* scroller = nullptr;
  if (virtualList) {
    // The list scrolls itself; the band wraps the root that holds it.
    if (ScrollBounce* b = ScrollBounce::New(ctx, base::Str("text-view-bounce"), rootEl)) {
      b->OnScroll(Listen(state, &TextViewState::OnScroll));
      if (El* bounced = b->IntoEl()) outer = bounced->SizeFull()->MinH(0);
    }
  } else if (scrollable && w && s) {
    scroller = Scrollbar::Apply(ctx, Div(a)->FlexCol()->SizeFull(), base::Str(), s->scroll_y, 0,
                                Listen(state, &TextViewState::OnScroll), ScrollbarAxisVertical);
    scroller->ScrollId(int(scrollKey))->Child(rootEl);
    if (ScrollBounce* b = ScrollBounce::New(ctx, base::Str("text-view-bounce"), scroller)) {
      b->OnScroll(Listen(state, &TextViewState::OnScroll));
      if (El* bounced = b->IntoEl()) outer = bounced->SizeFull()->MinH(0);
      else outer = scroller;
    } else {
      outer = scroller;
    }
  }
  // 15 and 16. Refinement and cursor.
  if (refinementMask) outer->Refine(refinement, refinementMask);
  if (cursorSet) outer->Cursor(cursor);
  // 17. Keys.
  if (selectable && state.Valid() && s) {
    TextViewInitKeys();
    // Derived from the state and not from the element, so focus survives the rebuilding of the
    // elements each frame.
    base::Str id = base::fmt("text-view-%d-%u", state.id.index, unsigned(state.id.gen));
    outer->FocusId(int(AsmMasked30(base::Fnv1a32(base::kFnv32Offset, id.s, size_t(id.len)))));
    outer->KeyContext(base::Str("TextView"))->FocusOnPress(true);
    outer->OnAction(input::Copy(), ListenerOf(state.id, reinterpret_cast<ListenerFn>(&TextViewState::OnAction)));
    outer->OnAction(input::SelectAll(), ListenerOf(state.id, reinterpret_cast<ListenerFn>(&TextViewState::OnAction)));
  }
  // 18 and 19. The reveal's measurement and its hooks.
  El* container = scroller ? scroller : rootEl;
  if (s && s->reveal.pending && reveal && virtualList) {
    // The element may already report its bounds to another record, which must not be replaced.
    if (!(virtualList->events && virtualList->events->boundsOut)) virtualList->BoundsOut(&s->reveal.container);
  } else if (s && s->reveal.pending && reveal) {
    if (!(container->events && container->events->boundsOut)) container->BoundsOut(&s->reveal.container);
    container->LayoutHook(&TextView::RevealArranged, this);
    container->PaintHook(&TextView::RevealPainted, this);
  }
  // 20. The inherited-colour copy renders the blocks when the colour is known; a virtual view's
  // rows are built at layout, so its list's builder only takes the colour's style.
  if (copy && virtualFrame) {
    if (rootEl->EnsureExt()) {
      rootEl->ext->prepareHook = &TextView::VirtualInheritedColor;
      rootEl->ext->hookCtx = virtualFrame;
    }
  } else if (copy) {
    // The copy must render into the same state: by then its text is settled, and a lookup of its
    // own could give another one.
    copy->state = state;
    copy->style = style;
    if (container->EnsureExt()) {
      container->ext->prepareHook = &TextView::PrepareInheritedColor;
      container->ext->hookCtx = copy;
    }
  }
  // After the text: the handles of a touch selection (the virtual list's painted hook draws them).
  if (s && selectable && !virtualList && container->EnsureExt() && !container->ext->thirdHook &&
      (!container->ext->hookCtx || container->ext->hookCtx == copy)) {
    // An element's hooks share one context pointer, and this hook reads it as a builder. It is
    // therefore installed only where the pointer is unset or already the copy, and not where it
    // holds a block frame.
    container->ext->thirdHook = &TextView::SelectionPainted;
    if (!container->ext->hookCtx) container->ext->hookCtx = this;
  }
  // 21. Accessibility.
  outer->Role(RoleDocument);
  if (s && w) {
    TextViewAccessibilityText t = s->AccessibilityText(w);
    AccessibilityTextProvider p{};
    p.text = t.text;
    outer->AccessibilityText(p);
  }
  return outer;
}

// --- Text ---

El* Text::IntoEl(Ctx* ctx) const {
  // The view wins over the string when both are set.
  if (view) return view->IntoEl();
  return TextEl(ctx ? ctx->arena : nullptr, str);
}

}  // namespace vorn
