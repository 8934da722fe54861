// Inline rendering: the runs of one paragraph-like node become elements. Three shapes:
// - one text element for an unmarked run without a line break (the common paragraph);
// - one shaped text element whose marks are highlights over byte ranges, taken when links are
//   present or marks change inside a word, so a word is never split between elements;
// - the flow: a column of wrapping lines of word elements (a word keeps its trailing space),
//   where whole unmarked lines stay one element and what may not start a line (closing
//   punctuation, text after a code chip, a differently marked word without a break before it)
//   is glued to the word before it.
// Every element is decorated on the way (source markers, fades, washes, reveal mark, host
// colours). All records live in the view's arena for the frame.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/hash.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/paint/paint_el.h"
#include "vorn/paint/text_hit.h"
#include "vorn/runtime/window.h"
#include "vorn/text/grapheme.h"
#include "vorn/text/line_break.h"
#include "vorn/text_view/editor_host.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

constexpr f32 kInlineGolden = 1.618034f;
constexpr Rgba kInlineDefaultHighlight{254, 240, 138, 255};
constexpr char kObjectChar[] = "\xEF\xBF\xBC";  // U+FFFC stands for an image or an inline object

base::Arena* InlineArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }

App* InlineApp(const TextView* v) { return v->ctx ? v->ctx->app : nullptr; }

f32 InlineRootFont(const TextView* v) { return WindowRemSize(v->ctx ? v->ctx->window : nullptr); }

f32 InlineLineSpan(const TextView* v, f32 size) { return size * kInlineGolden * InlineRootFont(v) / 16; }

bool InlineIsObject(const MdRun* r) { return r->image.len > 0 || (r->atomic & 1); }

bool InlineHasNewline(base::Str s) { return s.s && s.len > 0 && std::memchr(s.s, '\n', size_t(s.len)); }

bool InlineWordChar(base::Str s, int at) {
  u32 cp = 0;
  if (at < 0 || at >= s.len || base::Utf8At(s, at, &cp) <= 0) return false;
  return CharKindOf(cp) == kCharWord;
}

// Font size, wrapping, colour (unless it inherits) and the weight of the level.
El* InlineCommon(El* el, f32 size, Rgba colour, int level) {
  el->Font(size)->Wrap();
  if (colour.a != 0) el->Fg(colour);
  if (level >= 3) el->Bold();
  else if (level == 2) el->Semibold();
  else if (level == 1) el->Medium();
  return el;
}

El* InlineAligned(El* el, int align) { return align == 2 || align == 3 ? el->MaxWFrac(1) : el; }

Rgba InlinePageColour(const App* app) {
  if (const base_theme::Theme* t = BaseThemeGlobal(app)) return t->colors.background;
  static const Rgba kDefaultPage = base_theme::Theme().colors.background;
  return kDefaultPage;
}

// The host's foreground ranges of a leaf node.
const ForegroundEntry* InlineForegrounds(const TextView* v, const MdNode* node) {
  if (!node->is_leaf || !v->hostForegrounds) return nullptr;
  for (int i = 0; i < v->hostForegroundCount; i++)
    if (v->hostForegrounds[i].key == node->leaf_key) return &v->hostForegrounds[i];
  return nullptr;
}

template <class T>
T* InlineFlat(base::Arena* arena, base::ArenaVec<T>* v) {
  return v->Size() > 0 ? v->Flatten(arena) : nullptr;
}

bool InlineClosingPunct(u32 cp) {
  switch (cp) {
    case '!':
    case ')':
    case ',':
    case '.':
    case ':':
    case ';':
    case '?':
    case ']':
    case '}':
    case 0x2019:
    case 0x201D:
      return true;
    default:
      return false;
  }
}

bool InlineWhitespace(u32 cp) {
  return (cp >= 9 && cp <= 13) || cp == 32 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// How many leading bytes of a run are glued to the word before it: one or two closing
// punctuation characters that end the run or precede whitespace, with the spaces after them.
int InlineGlueLength(base::Str t) {
  int i = 0;
  for (int k = 0; k < 2 && i < t.len; k++) {
    u32 cp = 0;
    int n = base::Utf8At(t, i, &cp);
    if (n <= 0 || !InlineClosingPunct(cp)) break;
    i += n;
  }
  if (i == 0) return 0;
  if (i < t.len) {
    u32 cp = 0;
    if (base::Utf8At(t, i, &cp) <= 0 || !InlineWhitespace(cp)) return 0;
  }
  while (i < t.len && t.s[i] == ' ') i++;
  return i;
}

}  // namespace

// --- Colours and the code chip ---

Rgba MarkTextColor(Rgba highlight, Rgba page) {
  f32 rgb[3];
  const u8 h[3] = {highlight.r, highlight.g, highlight.b}, p[3] = {page.r, page.g, page.b};
  f32 a = f32(highlight.a) / 255;
  for (int i = 0; i < 3; i++) {
    f32 v = highlight.a == 255 ? h[i] : highlight.a == 0 ? p[i] : std::trunc(h[i] * a + p[i] * (1 - a));
    f32 c = v / 255;
    rgb[i] = c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
  }
  f32 l = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
  return (l + 0.05f) * (l + 0.05f) > 0.0525f ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
}

Rgba MarkedRunColor(const TextView* view, Rgba colour, u8 marks, Rgba highlight, bool hasHighlight) {
  Rgba out = colour;
  if ((marks & kMarkHighlight) && (!hasHighlight || highlight.a != 0))
    out = MarkTextColor(hasHighlight ? highlight : kInlineDefaultHighlight, InlinePageColour(InlineApp(view)));
  if ((marks & kMarkLink) && view) out = view->style.link;
  return out;
}

void ApplyInlineCodeStyle(const TextView* view, El* el, const TextViewStyle& style, f32 size) {
  if (!el) return;
  Style chip;
  chip.padL = chip.padR = 4;
  const base_theme::Theme* theme = view ? BaseThemeGlobal(InlineApp(view)) : nullptr;
  chip.radius = theme ? theme->radius.sm : RadiusTokens().sm;
  chip.flags |= StyleMono;
  u32 mask = StyleField::Pad | StyleField::Radius | StyleField::Mono;
  const TextViewSlot* slots[2] = {&style.inline_code, &style.inline_code_override};
  f32 slotSize = 0;
  for (const TextViewSlot* s : slots) {
    StyleApplyFields(&chip, s->style, s->mask & ~u32(StyleField::FontSize));
    mask |= s->mask & ~u32(StyleField::FontSize);
    if ((s->mask & StyleField::FontSize) && s->style.fontSize > 0) slotSize = s->style.fontSize;
  }
  ElApplyStyleFields(el, chip, mask);
  el->Bg(BackgroundSolidOf(style.InlineCodeBackground()));
  el->Font(slotSize > 0 ? slotSize * 16 / (view ? InlineRootFont(view) : 16) : size * 0.875f);
  if (el->EnsureExt()) el->ext->inlineCode = 1;
}

namespace {

// Rectangles of a byte range of a laid-out text element in window coordinates, from a buffer of
// `first` that doubles while it comes back full (never beyond the range's length).
int InlineRangeRects(PaintCtx* pc, const El* el, int start, int end, int first, base::Vec<Bounds>* rects) {
  int cap = first, n = 0;
  for (;;) {
    if (!rects->Resize(cap)) return 0;
    n = ElTextRangeRects(pc, el, start, end, rects->els, cap);
    if (n < cap || cap >= end - start) return n;
    cap = std::min(cap * 2, end - start);
  }
}

}  // namespace

// The suffix glued after a chip that wrapped starts where the chip's last line ends.
void PlaceInlineCodeSuffix(PaintCtx* pc, El* group, void* data) {
  auto* chip = static_cast<El*>(data);
  if (!pc || !group || !chip || !chip->next || chip->text.len <= 0) return;
  base::Vec<Bounds> rects;
  int n = InlineRangeRects(pc, chip, 0, chip->text.len, 8, &rects);
  if (n <= 1 || rects[n - 1].y <= rects[0].y) return;
  f32 lastY = rects[n - 1].y, right = rects[n - 1].x + rects[n - 1].w;
  for (int i = 0; i < n; i++)
    if (rects[i].y == lastY) right = std::max(right, rects[i].x + rects[i].w);
  El* suffix = chip->next;
  f32 dx = right + chip->style.padR + std::max(chip->style.borderR, chip->style.border) - suffix->bounds.x;
  f32 dy = lastY - rects[0].y;
  suffix->bounds.x += dx, suffix->bounds.y += dy;
}

// Each link range of a shaped text records its rectangles as hits of its hidden link element.
void PaintShapedTextLinks(PaintCtx* pc, El* el, void* data) {
  auto* links = static_cast<const InlineLinkPieces*>(data);
  if (!pc || !el || !links) return;
  base::Vec<Bounds> rects;
  for (int i = 0; i < links->count; i++) {
    const InlineLinkPiece& p = links->pieces[i];
    if (!p.link || p.end <= p.start) continue;
    int n = InlineRangeRects(pc, el, p.start, p.end, 16, &rects);
    u32 h = base::Fnv1a32(el->pathHash ? el->pathHash : base::kFnv32Offset, "/", 1);
    base::Str name = base::fmt("inline-link-%d", p.index);
    h = base::Fnv1a32(h, name.s, size_t(name.len));
    for (int k = 0; k < n; k++) PaintInlineLinkHit(pc, p.link, rects[k], h);
  }
}

// --- Words ---

El* TextView::Word(base::Str text, f32 size, Rgba colour, u8 marks, int level, base::Str link, Rgba highlight,
                   bool hasHighlight) {
  base::Arena* a = InlineArena(this);
  Rgba c = MarkedRunColor(this, colour, marks, highlight, hasHighlight);
  El* el = TextEl(a, text);
  if (!el) return nullptr;
  InlineCommon(el, size, c, level);
  if (marks & kMarkBold) el->Bold();
  if (marks & kMarkItalic) el->Italic();
  if (marks & kMarkStrikethrough) el->Strikethrough();
  Rgba fill = hasHighlight ? highlight : kInlineDefaultHighlight;
  bool code = marks & kMarkCode;
  if (code) {
    ApplyInlineCodeStyle(this, el, style, size);
    if ((marks & kMarkHighlight) && !(style.inline_code_override.mask & StyleField::Bg))
      el->Bg(BackgroundSolidOf(fill));
    if ((marks & (kMarkLink | kMarkHighlight)) && c.a != 0) el->Fg(c);
  } else if (marks & kMarkHighlight) {
    el->Bg(BackgroundSolidOf(fill));
  }
  u32 codeUnderline = (style.inline_code.mask | style.inline_code_override.mask) & StyleField::Underline;
  bool underline = (marks & kMarkLink) || ((marks & kMarkUnderline) && (!code || !codeUnderline));
  if (underline && text.len > 0) {
    Rgba u = (el->style.flags & StyleHasFg) ? el->style.fg : style.foreground;
    if (marks & kMarkLink) {
      u.a = u8(std::lround(u.a * 0.4f));
      el->style.flags &= ~u32(StyleUnderline);
    }
    if (auto* span = static_cast<TextSpan*>(base::Alloc(a, int(sizeof(TextSpan))))) {
      *span = TextSpan{};
      span->start = 0, span->end = text.len, span->color = u;
      el->Underlines(span, 1);
    }
  }
  if (selectable) el->Selectable()->GlyphSelection();
  if (marks & kMarkLink) BindViewLink(el, link);
  return el;
}

// --- The shaped single element and the single element ---

namespace {

El* InlineShaped(TextView* v, const MdNode* node, f32 size, Rgba colour, int level, int align) {
  base::Arena* a = InlineArena(v);
  i64 total = 0;
  for (const MdRun* r = node->first_run; r; r = r->next) total += std::max(r->text.len, 0);
  if (total >= 0x7FFFFFFF) return Div(a);
  auto* buf = static_cast<char*>(base::Alloc(a, int(total) + 1));
  if (!buf) return Div(a);
  base::ArenaVec<TextHighlight> highlights;
  base::ArenaVec<SourceSegment> segments;
  base::ArenaVec<SelSourceSpan> spans;
  base::ArenaVec<InlineLinkPiece> links;
  SelSource* firstGroup = nullptr;
  int at = 0;
  Rgba linkUnderline = v->style.link;
  linkUnderline.a = u8(std::lround(linkUnderline.a * 0.4f));
  for (const MdRun* r = node->first_run; r; r = r->next) {
    int len = std::max(r->text.len, 0);
    if (len > 0) std::memcpy(buf + at, r->text.s, size_t(len));
    if (r->marks) {
      TextHighlight h;
      h.start = at, h.end = at + len;
      if (r->marks & kMarkLink) h.fg = v->style.link, h.fgGiven = 1;
      if (r->marks & (kMarkLink | kMarkUnderline)) h.underlineThickness = 1;
      if (r->marks & kMarkLink) h.underlineColor = linkUnderline, h.underlineColorGiven = 1;
      if (r->marks & kMarkStrikethrough) h.strikeThickness = 1;
      if ((r->marks & kMarkBold) && level < 3) h.weight = 700;
      if (r->marks & kMarkItalic) h.italic = 2;
      if (len > 0) highlights.Append(a, h);
      if (r->marks & kMarkLink) {
        El* link = v->BindViewLink(Div(a), r->link);
        links.Append(a, InlineLinkPiece{link, at, at + len, v->inlineLinkCounter++});
      }
    }
    if (v->selectable) {
      SelSource* g = v->SrcMarkGroup(r->marks, r->link);
      if (!firstGroup) firstGroup = g;
      spans.Append(a, SelSourceSpan{at, at + len, g});
      for (int i = 0; r->segments && i < r->segment_count; i++) {
        SourceSegment s = r->segments[i];
        s.text_start += at, s.text_end += at;
        segments.Append(a, s);
      }
    }
    at += len;
  }
  buf[at] = 0;
  El* el = InlineCommon(TextEl(a, base::Str(buf, at)), size, colour, level);
  int hn = highlights.Size();
  if (hn > 0) el->Highlights(InlineFlat(a, &highlights), hn);
  if (links.Size() > 0 && el->EnsureExt()) {
    if (auto* rec = static_cast<InlineLinkPieces*>(base::Alloc(a, int(sizeof(InlineLinkPieces))))) {
      rec->count = links.Size();
      rec->pieces = InlineFlat(a, &links);
      el->ext->thirdHook = &PaintShapedTextLinks;
      el->ext->hookCtx = rec;
    }
  }
  if (v->selectable) {
    el->Selectable()->GlyphSelection();
    el->SelectionOwner(BaseTextViewStateCurrent(InlineApp(v)));
    el->SelSrc(firstGroup, !v->src.newRun);
    v->src.newRun = false;
    int sn = segments.Size(), pn = spans.Size();
    v->SrcMap(el, InlineFlat(a, &segments), sn, 0, false, InlineFlat(a, &spans), pn);
  }
  v->RangeWashes(el, node, 0, at, false, false);
  int target = 0;
  if (v->RevealIn(node, &target)) v->RevealMark(el, 0, target);
  return InlineAligned(el, align)->ReportLineSpan(InlineLineSpan(v, size));
}

El* InlineSingle(TextView* v, const MdNode* node, f32 size, Rgba colour, int level, int align) {
  const MdRun* r = node->first_run;
  El* el = InlineCommon(TextEl(InlineArena(v), r->text), size, colour, level);
  if (v->selectable) {
    el->Selectable()->GlyphSelection();
    v->SrcMark(el, 0, base::Str());
    v->SrcMap(el, r->segments, r->segment_count, 0, false, nullptr, 0);
  }
  v->RangeWashes(el, node, 0, r->text.len, false, false);
  int target = 0;
  if (v->RevealIn(node, &target)) v->RevealMark(el, 0, target);
  InlineAligned(el, align)->ReportLineSpan(InlineLineSpan(v, size));
  if (node->is_leaf && EditorHostActive()) EditorHostLeafElement(el, node->leaf_key);
  if (const ForegroundEntry* f = InlineForegrounds(v, node))
    ApplyTextForeground(InlineArena(v), el, el->text, 0, f->ranges, f->count);
  return el;
}

// --- The flow ---

struct InlineFlow {
  TextView* v;
  const MdNode* node;
  f32 size;
  Rgba colour;
  int level, align;
  base::Arena* a;
  f32 lineSpan;
  base::Str para;  // the paragraph text, objects as U+FFFC
  bool objects = false;
  bool inlineObjects = false;  // images sit inside running text (a lone image does not)
  El* container = nullptr;
  El* line = nullptr;
  unicode_linebreak::LineBreakIterator breaks{base::Str()};
  int breakAt = -1;  // the last opportunity the iterator gave
  bool breaksDone = false;
  // The word being gathered: a slice of the paragraph text.
  const MdRun* run = nullptr;
  int runStart = 0;
  u8 marks = 0;
  base::Str link;
  int wordStart = 0, wordLen = 0, wordRunOffset = 0;
  bool wordBreakBefore = false;
  El* pending = nullptr;   // the element not yet placed on the line (a word or a glue group)
  El* group = nullptr;     // the open glue group
  El* lastWord = nullptr;  // the previous word of this line
  El* revealEl = nullptr;
  int revealStart = 0, revealTarget = 0;
  bool revealHere = false;
  const ForegroundEntry* foregrounds = nullptr;
  bool leaf = false;  // an editor-host leaf: its container collects its pieces

  InlineObjectRow* row = nullptr;  // the object-row record of the current line

  El* NewLine() {
    El* l = Div(a)->FlexRow()->FlexWrap();
    if (align == 2) l->JustifyCenter();
    else if (align == 3) l->JustifyEnd();
    row = nullptr;
    if (objects) {
      void* mem = base::Alloc(a, int(sizeof(InlineObjectRow)));
      if (mem) {
        row = new (mem) InlineObjectRow();
        row->text = para;
        row->weight = level >= 3 ? 700 : level == 2 ? 600 : level == 1 ? 500 : 0;
        row->weightFlag = level >= 3 ? StyleBold : level == 2 ? StyleSemibold : level == 1 ? StyleMedium : 0;
        l->LayoutHook(&ShapeInlineObjectRows, row);
      }
    }
    return l;
  }

  void CloseRow() {
    if (!row) return;
    row->pieceCount = row->gathering.Size();
    row->pieces = row->pieceCount > 0 ? row->gathering.Flatten(a) : nullptr;
    row->groupCount = row->gatheringGroups.Size();
    row->groups = row->groupCount > 0 ? row->gatheringGroups.Flatten(a) : nullptr;
  }

  bool LineEmpty() const { return !line->firstChild && !pending; }

  void PlacePending() {
    if (pending) line->Child(pending);
    pending = group = nullptr;
  }

  // at: the paragraph offset where the line ends (its line feed, or the text's end).
  void EndLine(int at) {
    if (LineEmpty() && para.len > 0) {
      line->MinH(lineSpan);
      // The host's caret on an empty line stands at the line's own box.
      if (leaf) EditorHostFlowAdd(container, editor_host::FlowPiece{line, at, at, false, false});
    }
    PlacePending();
    CloseRow();
    container->Child(line);
    lastWord = nullptr;
  }

  // Whether a break opportunity lies exactly at the offset (offsets only grow).
  bool BreakAt(int offset) {
    while (!breaksDone && breakAt < offset) {
      int at = 0;
      bool mandatory = false;
      if (!breaks.Next(&at, &mandatory)) breaksDone = true;
      else breakAt = at;
    }
    return breakAt == offset;
  }

  void Flush(bool attach, bool wholeLine) {
    if (wordLen <= 0) return;
    base::Str word(para.s + wordStart, wordLen);
    bool code = marks & kMarkCode;
    El* el = v->Word(word, size, colour, marks, level, link, run->highlight, run->has_highlight);
    wordLen = 0;
    if (!el) return;
    // No word asks for a least width: one wider than its line has it to itself and is shrunk to
    // it, its least width (a character's) never binding, and asking would measure every word at
    // its narrowest.
    el->MinW(0);
    if (wholeLine || code) el->Wrap()->MaxWFrac(1);
    if (v->selectable) {
      v->SrcMark(el, marks, link);
      v->SrcMap(el, run->segments, run->segment_count, wordRunOffset, false, nullptr, 0);
    }
    v->RangeWashes(el, node, wordStart, wordStart + word.len, (marks & kMarkHighlight) && !code, code);
    if (revealHere && revealTarget >= wordStart && revealTarget < wordStart + word.len)
      revealEl = el, revealStart = wordStart;
    if (foregrounds) ApplyTextForeground(a, el, word, wordStart, foregrounds->ranges, foregrounds->count);
    if (row && !(marks & (kMarkCode | kMarkHighlight)) && !wholeLine)
      row->gathering.Append(a, InlineWordPiece{el, run, wordStart, wordStart + word.len, marks});
    if (leaf)
      EditorHostFlowAdd(container, editor_host::FlowPiece{el, wordStart, wordStart + word.len, false,
                                                          (marks & kMarkHighlight) && !code});
    Glue(el, attach);
  }

  void Glue(El* el, bool attach) {
    bool join = pending && (attach || !wordBreakBefore);
    if (join) {
      if (!group) {
        // Never wider than its line, a group needs no least width of its own: asking for one
        // would measure its chip at its narrowest on every layout.
        group = Div(a)->FlexRow()->MaxWFrac(1)->MinW(0);
        group->Child(pending);
        pending = group;
        if (row) row->gatheringGroups.Append(a, group);
      }
      if (attach && lastWord && lastWord->ext && lastWord->ext->inlineCode) {
        lastWord->Grow(0)->Shrink(0)->Basis(kSizeAuto);
        group->LayoutHook(&PlaceInlineCodeSuffix, lastWord);
      }
      if (attach) el->Grow(0)->Shrink(0)->Basis(kSizeAuto);
      group->Child(el);
    } else {
      PlacePending();
      pending = el;
    }
    lastWord = el;
  }

  void Object(const MdRun* r) {
    Flush(false, false);
    El* el = nullptr;
    if (r->image.len > 0) {
      el = InlineImageElement(v, r, colour, inlineObjects, size);
      v->SrcImage(el, r);
      if (marks & kMarkLink) v->BindLinkedImage(el, link);
    } else {
      el = PluginObject(r);
    }
    if (!el) return;
    if (leaf) EditorHostFlowAdd(container, editor_host::FlowPiece{el, runStart, runStart + 3, true, false});
    PlacePending();
    line->Child(el);
    lastWord = nullptr;
  }

  // An inline plugin run: its renderer's element, lowered so that a reported baseline sits three
  // quarters down the text line, wrapped for links and selection.
  El* PluginObject(const MdRun* r) {
    const MarkdownInlineRenderer* ir = v->extensions.InlineRenderer(r->plugin_name);
    if (!ir) return nullptr;
    El* el = nullptr;
    f32 baseline = 0;
    bool hasBaseline = false;
    if (ir->render_inline) {
      MarkdownInlineStyle st;
      st.style.fontSize = size;
      st.style.lineHeight = size * kInlineGolden;
      st.style.fg = MarkedRunColor(v, colour, marks, r->highlight, r->has_highlight);
      if (level >= 3 || (marks & kMarkBold)) st.style.weight = 700;
      else if (level == 2) st.style.weight = 600;
      else if (level == 1) st.style.weight = 500;
      if (marks & kMarkCode) st.style.flags |= StyleMono;
      if (marks & (kMarkLink | kMarkUnderline)) st.style.flags |= StyleUnderline;
      if (marks & kMarkStrikethrough) st.style.flags |= StyleStrikethrough;
      if (marks & kMarkItalic) st.style.flags |= StyleItalic;
      baseline = -1;
      el = ir->render_inline(v->ctx, MdRunPlugin(r), &st, ir->data, &baseline);
      hasBaseline = baseline >= 0;
    } else if (ir->render) {
      el = ir->render(v->ctx, MdRunPlugin(r), ir->data);
    }
    if (!el) return nullptr;
    if (hasBaseline) el->MarginT(InlineObjectTopMargin(size * kInlineGolden, baseline));
    bool wrap = (v->selectable && r->plugin_text.len > 0) || (marks & kMarkLink);
    if (!wrap) return el;
    El* w = Div(a)->Child(el);
    if (marks & kMarkLink) v->BindViewLink(w, link);
    if (v->selectable) {
      w->Selectable()->BlockPluginSelection(r->plugin_text);
      v->SrcMark(w, marks, link);
      if (r->plugin_has_src) {
        if (auto* seg = static_cast<SourceSegment*>(base::Alloc(a, int(sizeof(SourceSegment))))) {
          *seg = SourceSegment{0, r->plugin_text.len, r->plugin_src_start, r->plugin_src_end, 0};
          v->SrcMap(w, seg, 1, 0, true, nullptr, 0);
        }
      }
    }
    return w;
  }

  // The whole rest of the run up to its next line feed, when it ends the visible line.
  int WholeLine(const MdRun* r, int i) const {
    if (marks != 0 || pending || line->firstChild) return -1;
    const char* nl = static_cast<const char*>(std::memchr(r->text.s + i, '\n', size_t(r->text.len - i)));
    int end = nl ? int(nl - r->text.s) : r->text.len;
    bool ends = nl || !r->next || (r->next->text.len > 0 && r->next->text.s[0] == '\n');
    return ends ? end : -1;
  }

  void TextRun(const MdRun* r) {
    base::Str t = r->text;
    bool code = marks & kMarkCode;
    int glue =
        lastWord && lastWord->text.len > 0 && lastWord->text.s[lastWord->text.len - 1] != ' ' ? InlineGlueLength(t) : 0;
    for (int i = 0; i < t.len; i++) {
      char c = t.s[i];
      if (c == '\n') {
        Flush(false, false);
        EndLine(runStart + i);
        v->SrcBreak();
        line = NewLine();
        glue = 0;
        continue;
      }
      if (wordLen == 0) {
        wordStart = runStart + i, wordRunOffset = i;
        wordBreakBefore = BreakAt(wordStart);
        int end = i >= glue ? WholeLine(r, i) : -1;
        if (end > i) {
          wordLen = end - i;
          Flush(false, true);
          i = end - 1;
          continue;
        }
      }
      wordLen++;
      if (i + 1 == glue) {
        Flush(true, false);
        continue;
      }
      if (i + 1 > glue && !code && (c == ' ' || (objects && BreakAt(runStart + i + 1)))) Flush(false, false);
    }
  }

  El* Run() {
    // The paragraph text, with one object character per image or inline object.
    i64 total = 0;
    int objectCount = 0;
    for (const MdRun* r = node->first_run; r; r = r->next) {
      total += InlineIsObject(r) ? 3 : std::max(r->text.len, 0);
      if (InlineIsObject(r)) objectCount++;
    }
    objects = objectCount > 0;
    bool text = false;
    for (const MdRun* r = node->first_run; r && !text; r = r->next) text = !InlineIsObject(r) && r->text.len > 0;
    bool plugin = false;
    for (const MdRun* r = node->first_run; r && !plugin; r = r->next) plugin = (r->atomic & 1) && r->image.len <= 0;
    leaf = node->is_leaf && EditorHostActive();
    inlineObjects = text || plugin || objectCount > 1 || (leaf && objectCount > 0);
    // The lines stack as blocks: a flex column would ask each line for its height before
    // laying it out, and a line's height is its whole layout.
    container = InlineCommon(Div(a), size, colour, level);
    if (leaf) EditorHostLeafFlow(container, node, lineSpan);
    if (v->selectable) container->elFlags |= ElSelectionContainer;
    auto* buf = total < 0x7FFFFFFF ? static_cast<char*>(base::Alloc(a, int(total) + 1)) : nullptr;
    if (!buf) return container;
    int at = 0;
    for (const MdRun* r = node->first_run; r; r = r->next) {
      base::Str piece = InlineIsObject(r) ? base::Str(kObjectChar, 3) : r->text;
      if (piece.len > 0) std::memcpy(buf + at, piece.s, size_t(piece.len));
      at += std::max(piece.len, 0);
    }
    buf[at] = 0;
    para = base::Str(buf, at);
    breaks = unicode_linebreak::LineBreaks(para);
    line = NewLine();
    foregrounds = InlineForegrounds(v, node);
    revealHere = v->RevealIn(node, &revealTarget);
    runStart = 0;
    for (const MdRun* r = node->first_run; r; r = r->next) {
      Flush(false, false);
      run = r;
      marks = r->marks;
      link = r->link;
      if ((marks & kMarkLink) && v->linkHandler) {
        TextViewLink l{r->link, r->link_title};
        if (!v->linkHandler(v->linkHandlerData, &l, InlineApp(v))) {
          marks &= u8(~kMarkLink);
          link = base::Str();
        } else {
          link = l.target.s ? SrcCat(a, l.target, {}, {}, {}, {}) : base::Str();
        }
      }
      if (InlineIsObject(r)) {
        Object(r);
        runStart += 3;
        continue;
      }
      TextRun(r);
      runStart += std::max(r->text.len, 0);
    }
    Flush(false, false);
    if (revealEl) v->RevealMark(revealEl, revealStart, revealTarget);
    EndLine(para.len);
    container->ReportLineSpan(lineSpan);
    return container;
  }
};

}  // namespace

f32 InlineObjectTopMargin(f32 lineHeight, f32 baseline) { return std::max(lineHeight * 0.75f - baseline, 0.0f); }

const InlineLinkPieces* ShapedTextLinks(const El* el) {
  if (!el || !el->ext || el->ext->thirdHook != &PaintShapedTextLinks) return nullptr;
  return static_cast<const InlineLinkPieces*>(el->ext->hookCtx);
}

// --- The entry point ---

El* TextView::Inline(const MdNode* node, f32 size, Rgba colour, int level, int align) {
  base::Arena* a = InlineArena(this);
  bool leaf = node && node->is_leaf && EditorHostActive();
  if (node && !node->first_run && leaf) {
    // An empty leaf still takes a line, where the host draws its caret.
    El* el = InlineCommon(TextEl(a, base::Str("", 0)), size, colour, level)->MinH(InlineLineSpan(this, size));
    EditorHostLeafElement(el, node->leaf_key);
    return el;
  }
  if (!node || !node->first_run) return Div(a);
  const MdRun* first = node->first_run;
  bool one = !first->next;
  bool walk = !one || (first->text.len > 0 && std::memchr(first->text.s, ' ', size_t(first->text.len)));
  if (walk) {
    bool shaped = false, reached = true;
    const MdRun* previous = nullptr;
    for (const MdRun* r = first; r; r = r->next) {
      if (InlineIsObject(r) || (r->marks & (kMarkCode | kMarkHighlight)) || InlineHasNewline(r->text)) {
        reached = false;
        break;
      }
      if (r->marks & kMarkLink) shaped = true;
      if (r->text.len <= 0) continue;
      if (previous && previous->marks != r->marks &&
          InlineWordChar(previous->text, base::Utf8Prev(previous->text, previous->text.len)) &&
          InlineWordChar(r->text, 0))
        shaped = true;
      previous = r;
    }
    // A leaf is never the shaped element: its host asks positions of words and objects.
    if (reached && shaped && !leaf) return InlineShaped(this, node, size, colour, level, align);
    if (!one) {
      InlineFlow flow{this, node, size, colour, level, align, a, InlineLineSpan(this, size)};
      return flow.Run();
    }
  }
  if (first->marks == 0 && !InlineIsObject(first) && !InlineHasNewline(first->text))
    return InlineSingle(this, node, size, colour, level, align);
  InlineFlow flow{this, node, size, colour, level, align, a, InlineLineSpan(this, size)};
  return flow.Run();
}

}  // namespace vorn
