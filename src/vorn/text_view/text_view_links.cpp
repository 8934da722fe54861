// Links and inline objects of a text view. A link is an element with the pointing hand and a click:
// the view's link listener when it has one, else the kit's URL opener, which opens only web and
// mail targets and never goes through a shell. Images become image elements sized from the run
// (a vector drawing's view box completes the missing side); in a paragraph with objects, the
// words of a line that layout placed side by side are merged again after layout, so a stretch of
// prose between objects is shaped and painted as one run.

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
  // 2. Chains of plain words of one stretch, on one visual line and touching, merge into the first.
  // Only undecorated words merge: a word's own washes, fades, colour spans or highlights would
  // not follow the merged text.
  auto pieceOf = [&](const El* el) -> const InlineWordPiece* {
    if (el->marks || el->spans || (el->ext && (el->ext->highlights || el->ext->fontRanges))) return nullptr;
    for (int i = 0; i < row->pieceCount; i++)
      if (row->pieces[i].word == el) return &row->pieces[i];
    return nullptr;
  };
  for (El* c = line->firstChild; c; c = c->next) {
    const InlineWordPiece* head = pieceOf(c);
    if (!head) continue;
    int end = head->end;
    f32 right = c->bounds.x + c->bounds.w;
    El* n = c->next;
    El* tail = c;
    while (n) {
      const InlineWordPiece* p = pieceOf(n);
      if (!p || p->run != head->run || p->start != end || std::fabs(n->bounds.y - c->bounds.y) > 0.01f ||
          std::fabs(n->bounds.x - right) > 0.01f)
        break;
      end = p->end;
      right = n->bounds.x + n->bounds.w;
      tail = n;
      n = n->next;
    }
    if (tail == c) continue;
    c->text = base::Str(row->text.s + head->start, end - head->start);
    c->bounds.w = right - c->bounds.x;
    c->style.flags &= ~u32(StyleWrap);
    c->textWidth = 0;
    c->textLayout = nullptr;
    c->next = tail->next;
    if (line->lastChild == tail) line->lastChild = c;
  }
}

}  // namespace vorn
