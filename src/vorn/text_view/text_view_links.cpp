// Links and inline objects of a text view. A link is an element with the pointing hand and a click:
// the view's link listener when it has one, else the kit's URL opener, which opens only web and
// mail targets and never goes through a shell. Images become image elements sized from the run
// (a vector drawing's view box completes the missing side); in a paragraph with objects, the
// words of a line that layout placed side by side are merged again after layout, their marks,
// colours, washes and links carried over as ranges, so a stretch of prose between objects is
// shaped and painted as one run.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "vorn/base/fmt.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/image/draw_ops.h"
#include "vorn/image/image_source.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"

namespace vorn {

namespace {

base::Arena* LinkArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }

void InlineOpenLink(char* target) { MdOpenHref(target); }

}  // namespace

// --- Links ---

Listener TextView::LinkListener(base::Str target) {
  if (onLink.Empty()) return onLink;
  base::Arena* a = LinkArena(this);
  Listener l = onLink;
  l.fn |= kListenerPassArg | kListenerArgBound;
  base::Str copy = SrcCat(a, target, {}, {}, {}, {});
  if (passLinkContext) {
    auto* arg = static_cast<TextViewLinkArg*>(base::Alloc(a, int(sizeof(TextViewLinkArg))));
    if (!arg) return Listener{};
    *arg = TextViewLinkArg{linkContext, copy.s};
    l.arg = u64(reinterpret_cast<uintptr_t>(arg));
  } else {
    l.arg = u64(reinterpret_cast<uintptr_t>(copy.s));
  }
  return l;
}

El* TextView::BindViewLink(El* el, base::Str target) {
  if (!el || !target.s || target.len <= 0) return el;
  base::Arena* a = LinkArena(this);
  base::Str copy = SrcCat(a, target, {}, {}, {}, {});
  if (!copy.s) return el;
  el->Cursor(cursorSet ? cursor : CursorPointingHand);
  if (!onLink.Empty()) el->OnClick(LinkListener(copy));
  else el->OnClick(base::MakeFunc0(&InlineOpenLink, const_cast<char*>(copy.s)));
  if (linkTooltip && el->EnsureExt()) {
    if (auto* tip = static_cast<LinkTips*>(base::Alloc(a, int(sizeof(LinkTips))))) {
      *tip = LinkTips{copy, linkTooltip, linkTooltipData, ctx ? ctx->self : kNoEntity, root};
      el->ext->linkTips = tip;
    }
  }
  return el;
}

El* TextView::BindLinkedImage(El* el, base::Str target) {
  if (!el || target.len <= 0) return el;
  BindViewLink(el, target);
  base::Str id = base::fmt("linked-image-%d-%u-%d", state.id.index, unsigned(state.id.gen), linkedImageCounter++);
  base::Str kept = SrcCat(LinkArena(this), id, {}, {}, {}, {});
  el->Id(kept)->PathClick(kept);
  return el;
}

// --- Images ---

El* InlineImageElement(TextView* v, const MdRun* run, Rgba colour, bool inlineFlag, f32 size) {
  if (!v || !run) return nullptr;
  base::Arena* a = LinkArena(v);
  ImageSource source =
      v->imageSource ? v->imageSource(v->imageSourceData, run->image) : ImageSource::FromResource(run->image);
  // A hook may hand back a string of its own temporary memory: the frame keeps a copy.
  if (source.kind == ImageFromResource && source.src.len > 0) source.src = SrcCat(a, source.src, {}, {}, {}, {});
  El* el = ImageEl(a, source, run->text);
  if (!el) return nullptr;
  el->Shrink(0)->Font(size);
  if (colour.a != 0) el->Fg(colour);
  f32 w = run->width, h = run->height;
  if (inlineFlag && !(w > 0) && !(h > 0)) el->SelfStart();
  if ((w > 0) != (h > 0)) {
    int len = 0;
    const u8* ops = nullptr;
    PaintApp* paintApp = v->ctx && v->ctx->window ? v->ctx->window->paint.paintApp : nullptr;
    if (source.kind == ImageFromResource) ops = ImageVectorForSrc(source.src, &len);
    else if (paintApp) ops = ImageVectorForSource(paintApp, source, &len);
    if (ops && len >= 2) {
      u16 first = 0;
      std::memcpy(&first, ops, sizeof first);
      base::SizeF box{24, 24};
      // Without a view box a drawing is square.
      if (first != DrawOpViewBox || !DrawOpsViewBox(ops, len, &box)) box = base::SizeF{1, 1};
      if (w > 0) h = w * box.h / box.w;
      else w = h * box.w / box.h;
    }
  }
  if (w > 0) el->W(w);
  if (h > 0) el->H(h);
  return el->MaxWFrac(1);
}

namespace {

// Whether the url names a scheme ("https:", "file:"): letters, digits, "+", "-" or "." before a ":".
bool HasScheme(base::Str url) {
  for (int i = 0; i < url.len; i++) {
    char c = url.s[i];
    if (c == ':') return i > 0;
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  return false;
}

// Whether a relative path steps out of its folder through a ".." segment.
bool ClimbsOut(base::Str path) {
  int start = 0;
  for (int i = 0; i <= path.len; i++) {
    if (i < path.len && path.s[i] != '/') continue;
    if (i - start == 2 && path.s[start] == '.' && path.s[start + 1] == '.') return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

ImageSource TextViewLocalImageSource(void* folder, base::Str url) {
  ImageSource none = ImageSource::FromResource(base::Str());
  const char* dir = static_cast<const char*>(folder);
  if (!url.s || url.len <= 0) return none;
  if (base::StrStartsWithI(url, "data:")) return ImageSource::FromResource(url);
  if (!dir || url.s[0] == '/' || url.s[0] == '\\' || url.s[0] == '~' || HasScheme(url) || ClimbsOut(url)) return none;
  if (std::memchr(url.s, 0, size_t(url.len))) return none;
  // The file must resolve inside the folder after links are followed.
  char folderReal[PATH_MAX], fileReal[PATH_MAX];
  std::string path = std::string(dir) + "/" + std::string(url.s, size_t(url.len));
  if (!realpath(dir, folderReal) || !realpath(path.c_str(), fileReal)) return none;
  size_t n = std::strlen(folderReal);
  bool inside = std::strncmp(fileReal, folderReal, n) == 0 && (fileReal[n] == '/' || (n == 1 && folderReal[0] == '/'));
  if (!inside) return none;
  base::Str kept = base::fmt("%s", fileReal);
  return ImageSource::FromResource(kept);
}

// --- Object rows ---

bool gInlineObjectRowsMerge = true;

namespace {

// One word of a chain that merges: its element, its piece and where its bytes start in the merge.
struct InlineMergeWord {
  El* el = nullptr;
  const InlineWordPiece* piece = nullptr;
  int at = 0;
};

// A word that can join a merged text: a text of its own without a fill, a code chip, a reveal
// mark or shaped ranges of its own.
bool InlineMergeable(const El* el) {
  if (!el || el->kind != ElText || el->text.len <= 0 || (el->style.flags & StyleHasBg)) return false;
  if (el->ext && (el->ext->highlights || el->ext->inlineCode)) return false;
  if (el->marks && el->marks->rangeOut) return false;
  return !el->PaintHookGet();
}

constexpr u32 kInlineFontFlags = kStyleWeightFlags | StyleItalic;

bool InlineSameLook(const El* a, const El* b) {
  bool fgA = a->style.flags & StyleHasFg, fgB = b->style.flags & StyleHasFg;
  return a->style.weight == b->style.weight &&
         (a->style.flags & kInlineFontFlags) == (b->style.flags & kInlineFontFlags) && fgA == fgB &&
         (!fgA || a->style.fg == b->style.fg);
}

template <class T>
void InlineShifted(base::Arena* a, base::ArenaVec<T>* out, const T* list, int count, int by) {
  for (int i = 0; list && i < count; i++) {
    T t = list[i];
    t.start += by, t.end += by;
    out->Append(a, t);
  }
}

template <class T>
T* InlineFlatOrNull(base::Arena* a, base::ArenaVec<T>* v) {
  return v->Size() > 0 ? v->Flatten(a) : nullptr;
}

// The head takes the chain's text and every word's marks, colour spans, underlines, washes and
// fades as ranges of it; the words of links other than the head's stay as the hidden link
// elements of their ranges, and a selectable chain maps each range to its own run's source.
bool InlineMergeWords(base::Arena* a, const InlineObjectRow* row, El* head, const InlineMergeWord* words, int n,
                      base::Str text) {
  if (!words || n < 2) return false;
  bool uniform = true;
  for (int k = 1; k < n && uniform; k++) uniform = InlineSameLook(head, words[k].el);
  bool headLink = words[0].piece->marks & kMarkLink;
  bool baseFg = head->style.flags & StyleHasFg;
  Rgba base = head->style.fg;
  bool selectable = head->Cold().selMap != nullptr;
  base::ArenaVec<TextHighlight> highlights;
  base::ArenaVec<TextSpan> spans, underlines, washes;
  base::ArenaVec<TextFade> fades;
  base::ArenaVec<InlineLinkPiece> links;
  base::ArenaVec<SelSourceSpan> sources;
  base::ArenaVec<SourceSegment> segments;
  const MdRun* lastRun = nullptr;
  for (int k = 0; k < n; k++) {
    El* w = words[k].el;
    int at = words[k].at, len = w->text.len;
    if (!uniform) {
      TextHighlight h;
      h.start = at, h.end = at + len;
      bool any = false;
      if (w->style.weight != row->weight) h.weight = w->style.weight, any = true;
      if (w->style.flags & StyleItalic) h.italic = 2, any = true;
      if ((w->style.flags & StyleHasFg) && (!baseFg || !(w->style.fg == base)))
        h.fg = w->style.fg, h.fgGiven = 1, any = true;
      if (any) highlights.Append(a, h);
    }
    InlineShifted(a, &spans, w->spans, w->spanCount, at);
    if (w->marks) {
      InlineShifted(a, &underlines, w->marks->underlines, w->marks->underlineCount, at);
      InlineShifted(a, &washes, w->marks->washes, w->marks->washCount, at);
    }
    int fadeCount = 0;
    const TextFade* wordFades = w->FadesGet(&fadeCount);
    InlineShifted(a, &fades, wordFades, fadeCount, at);
    if (!headLink && (words[k].piece->marks & kMarkLink))
      links.Append(a, InlineLinkPiece{w, at, at + len, links.Size()});
    const SelSourceMap* map = w->Cold().selMap;
    if (selectable && map) {
      sources.Append(a, SelSourceSpan{at, at + len, w->Cold().selSrc});
      if (words[k].piece->run != lastRun)
        for (int i = 0; map->segments && i < map->count; i++) {
          SourceSegment seg = map->segments[i];
          seg.text_start += at - map->offset, seg.text_end += at - map->offset;
          segments.Append(a, seg);
        }
      lastRun = words[k].piece->run;
    }
  }
  head->text = text;
  if (!uniform) {
    head->style.flags &= ~kInlineFontFlags;
    head->style.flags |= row->weightFlag;
    head->style.weight = row->weight;
  }
  int hn = highlights.Size();
  if (hn > 0) head->Highlights(InlineFlatOrNull(a, &highlights), hn);
  int sn = spans.Size(), un = underlines.Size(), wn = washes.Size(), fn = fades.Size();
  if (sn > 0) head->Spans(InlineFlatOrNull(a, &spans), sn);
  if (un > 0) head->Underlines(InlineFlatOrNull(a, &underlines), un);
  if (wn > 0) head->Washes(InlineFlatOrNull(a, &washes), wn);
  if (fn > 0) head->Fades(InlineFlatOrNull(a, &fades), fn);
  if (links.Size() > 0 && head->EnsureExt()) {
    if (auto* rec = static_cast<InlineLinkPieces*>(base::Alloc(a, int(sizeof(InlineLinkPieces))))) {
      rec->count = links.Size();
      rec->pieces = InlineFlatOrNull(a, &links);
      head->ext->thirdHook = &PaintShapedTextLinks;
      head->ext->hookCtx = rec;
    }
  }
  if (selectable && sources.Size() > 1) {
    if (auto* map = static_cast<SelSourceMap*>(base::Alloc(a, int(sizeof(SelSourceMap))))) {
      *map = SelSourceMap{};
      map->count = segments.Size();
      map->segments = InlineFlatOrNull(a, &segments);
      map->spanCount = sources.Size();
      map->spans = InlineFlatOrNull(a, &sources);
      head->SelMap(map);
    }
  }
  return true;
}

}  // namespace

void ShapeInlineObjectRows(PaintCtx*, El* line, void* data) {
  auto* row = static_cast<InlineObjectRow*>(data);
  if (!line || !row) return;
  // 1. Glue groups of a paragraph with objects dissolve into the line.
  for (El *c = line->firstChild, *prev = nullptr; c;) {
    bool dissolve = false;
    for (int i = 0; i < row->groupCount && !dissolve; i++) dissolve = row->groups[i] == c;
    if (!dissolve || !c->firstChild) {
      prev = c, c = c->next;
      continue;
    }
    El* first = c->firstChild;
    El* last = first;
    while (last->next) last = last->next;
    last->next = c->next;
    if (prev) prev->next = first;
    else line->firstChild = first;
    if (line->lastChild == c) line->lastChild = last;
    prev = last;
    c = last->next;
  }
  if (!gInlineObjectRowsMerge) return;
  // 2. Chains of words of one stretch, on one visual line and touching, merge into the first:
  // after a link word only the words of its link; after any other word, words of any marks.
  auto pieceOf = [&](const El* el) -> const InlineWordPiece* {
    if (!InlineMergeable(el)) return nullptr;
    for (int i = 0; i < row->pieceCount; i++)
      if (row->pieces[i].word == el) return &row->pieces[i];
    return nullptr;
  };
  base::Arena* a = line->arena ? line->arena : base::GetTempArena();
  for (El* c = line->firstChild; c; c = c->next) {
    const InlineWordPiece* head = pieceOf(c);
    if (!head) continue;
    base::ArenaVec<InlineMergeWord> chain;
    chain.Append(a, InlineMergeWord{c, head, 0});
    bool headLink = head->marks & kMarkLink;
    int end = head->end;
    f32 right = c->bounds.x + c->bounds.w;
    El* n = c->next;
    El* tail = c;
    while (n) {
      const InlineWordPiece* p = pieceOf(n);
      // A struck line is drawn by the element: struck and plain words stay apart.
      if (!p || p->start != end || (headLink && p->run != head->run) || n->style.fontSize != c->style.fontSize ||
          (n->style.flags & StyleStrikethrough) != (c->style.flags & StyleStrikethrough) ||
          std::fabs(n->bounds.y - c->bounds.y) > 0.01f || std::fabs(n->bounds.x - right) > 0.01f)
        break;
      chain.Append(a, InlineMergeWord{n, p, p->start - head->start});
      end = p->end;
      right = n->bounds.x + n->bounds.w;
      tail = n;
      n = n->next;
    }
    if (tail == c) continue;
    base::Str text(row->text.s + head->start, end - head->start);
    if (!InlineMergeWords(a, row, c, chain.Flatten(a), chain.Size(), text)) continue;
    c->bounds.w = right - c->bounds.x;
    c->style.flags &= ~u32(StyleWrap);
    c->textWidth = 0;
    c->textLayout = nullptr;
    c->next = tail->next;
    if (line->lastChild == tail) line->lastChild = c;
  }
}

}  // namespace vorn
