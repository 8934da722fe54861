// Code blocks of a text view: a padded, bordered box of monospaced text, coloured by the view's or
// the application's highlighter. Without colours the code is one text element; with them, one
// element per coloured stretch per line. The language shows at the top right unless the view
// puts its own actions there. A scrolling block keeps its offset in a window-keyed record found
// by the block's ordinal in the rendering, so the n-th block keeps its offset across frames.

#include <cstring>
#include <new>

#include "vorn/elements/element.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/headless_components/scrollbar.h"
#include "vorn/runtime/window.h"
#include "vorn/text_view/editor_host.h"
#include "vorn/text_view/text_view_blocks.h"
#include "vorn/text_view/text_view_inline.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

base::Arena* CodeArena(const TextView* v) { return v->arena ? v->arena : base::GetTempArena(); }
App* CodeApp(const TextView* v) { return v->ctx ? v->ctx->app : nullptr; }
f32 CodeRem(const TextView* v) { return WindowRemSize(v->ctx ? v->ctx->window : nullptr); }
f32 CodeLineHeight(const TextView* v) { return v->codeFontSize * 1.6f * CodeRem(v) / 16; }

f32 CodeMediumRadius(const TextView* v) {
  const base_theme::Theme* t = BaseThemeGlobal(CodeApp(v));
  return t ? t->radius.md : RadiusTokens().md;
}

El* CodeText(TextView* v, base::Str text, Rgba colour) {
  return TextEl(CodeArena(v), text)->Font(v->codeFontSize)->Fg(colour)->Mono();
}

// The selection markers of a code element: the block's empty group, a new run.
void CodeMark(TextView* v, El* el, const SourceSegment* segments, int count, int offset) {
  if (!v->selectable) return;
  el->Selectable()->GlyphSelection();
  v->SrcMark(el, 0, base::Str());
  if (segments && count > 0) v->SrcMap(el, segments, count, offset, false, nullptr, 0);
}

}  // namespace

u32 ViewScrollKey(const Ctx* ctx, int counter, u32 salt) {
  u32 entity = ctx ? u32(ctx->self.index) : 0;
  u32 k = u32(counter) + entity * 1000003u + 1000004u;
  u32 scope = ctx ? ctx->scope : 0;
  if (scope != 0) k = TableKeyCombine(k, scope);
  return TableKeyCombine(k, salt);
}

u32 TableKeyCombine(u32 a, u32 b) {
  u32 m = a * 2654435761u;
  u32 t = b + 2654435769u + (m << 6) + (m >> 2);
  u32 r = m ^ t;
  return r ? r : 1;
}

// The headless scroll area on one axis, in the theme's scrollbar mode; the scroll identity is the
// block's window key, so the n-th block of a rendering keeps its offset.
El* ApplyViewScroll(Ctx* ctx, El* el, base::Str id, bool vertical, f32 offset, int scrollId, Listener listener) {
  if (!el) return el;
  el = Scrollbar::Apply(ctx, el, id, vertical ? offset : 0, vertical ? 0 : offset, listener,
                        vertical ? ScrollbarAxisVertical : ScrollbarAxisHorizontal);
  return el ? el->ScrollId(scrollId) : el;
}

void OnMdCodeScroll(MdCodeScroll* s, Ctx* ctx, const ScrollEvent* e) {
  if (!s || !e) return;
  s->offset = e->offsetY;
  Notify(ctx);
}

El* TextView::CodeLines(base::Str code, const CodeHighlight* hl, int hlCount, const SourceSegment* segments,
                        int segmentCount, const MdNode* node) {
  base::Arena* a = CodeArena(this);
  f32 lineH = CodeLineHeight(this);
  El* col = Div(a)->FlexCol()->WFrac(1);
  El* line = Div(a)->FlexRow()->H(lineH);
  int target = 0;
  bool revealHere = RevealIn(node, &target);
  El* revealEl = nullptr;
  int revealStart = 0;
  int next = 0;  // the first highlight not yet passed
  int stretchStart = 0;
  Rgba stretchColour = style.foreground;
  base::ArenaVec<char> bytes;
  auto flush = [&](int end) {
    if (bytes.Size() == 0) return;
    int n = bytes.Size();
    char* copy = bytes.Flatten(a);
    El* el = CodeText(this, base::Str(copy, n), stretchColour);
    CodeMark(this, el, segments, segmentCount, stretchStart);
    RangeWashes(el, node, stretchStart, end, false, false);
    if (revealHere && target >= stretchStart && target < end) revealEl = el, revealStart = stretchStart;
    line->Child(el);
    bytes = base::ArenaVec<char>();
  };
  for (int i = 0; i < code.len; i++) {
    while (next < hlCount && (hl[next].end <= i || hl[next].end > code.len)) next++;
    Rgba colour = style.foreground;
    if (next < hlCount && hl[next].start <= i && i < hl[next].end && hl[next].start < hl[next].end)
      colour = hl[next].color;
    char c = code.s[i];
    if (c == '\r') continue;
    if (c == '\n') {
      flush(i);
      SrcBreak();
      col->Child(line);
      line = Div(a)->FlexRow()->H(lineH);
      continue;
    }
    if (bytes.Size() > 0 && !(colour == stretchColour)) flush(i);
    if (bytes.Size() == 0) stretchStart = i, stretchColour = colour;
    bytes.Append(a, c);
  }
  flush(code.len);
  if (revealEl) RevealMark(revealEl, revealStart, target);
  col->Child(line);
  return col->ReportLineSpan(lineH);
}

El* TextView::CodeBlock(const MdNode* node) {
  if (!node) return nullptr;
  base::Arena* a = CodeArena(this);
  base::Str fence("```");
  SrcOpen(SrcCat(a, fence, node->lang, base::Str("\n"), src.continuation, {}),
          SrcCat(a, base::Str("\n"), src.continuation, fence, {}, {}), false);
  bool label = node->lang.len > 0 && !codeBlockActions;
  El* box = Div(a)->FlexCol()->WFrac(1)->PadX(16)->PadB(14)->PadT(label ? 28 : 14);
  box->Border(1, style.border)->Radius(CodeMediumRadius(this))->Bg(BackgroundSolidOf(style.code_background));
  if (style.code_block.mask) box->Refine(style.code_block.style, style.code_block.mask);

  // The code: the runs joined; the line feeds that end the last run are not shown.
  i64 total = 0;
  for (const MdRun* r = node->first_run; r; r = r->next) total += r->text.len;
  if (total < 0 || total >= 0x7FFFFFFF) return box;
  base::Str code;
  if (node->first_run && !node->first_run->next) {
    code = node->first_run->text;
  } else if (total > 0) {
    auto* buf = static_cast<char*>(base::Alloc(a, int(total) + 1));
    if (!buf) return box;
    int at = 0;
    for (const MdRun* r = node->first_run; r; r = r->next)
      if (r->text.len > 0) std::memcpy(buf + at, r->text.s, size_t(r->text.len)), at += r->text.len;
    code = base::Str(buf, at);
  }
  if (!node->is_leaf)
    while (code.len > 0 && code.s[code.len - 1] == '\n') code.len--;

  // Highlights: the view's highlighter, else the application's.
  base::ArenaVec<CodeHighlight> hl;
  vorn::CodeBlock block{node->lang, code};
  if (codeHighlighter) {
    codeHighlighter(codeHighlighterData, &block, a, &hl);
  } else {
    TextViewDefaults d = TextViewDefaults::Global(CodeApp(this));
    if (d.highlighter) d.highlighter(d.highlighter_user, &block, a, &hl);
  }
  const MdRun* only = node->first_run && !node->first_run->next ? node->first_run : nullptr;
  int hn = hl.Size();
  bool leaf = node->is_leaf && EditorHostActive();
  if (hn == 0 || leaf) {
    // A leaf stays one element, its colours as highlights: its host asks positions in its text.
    El* el = CodeText(this, code, style.foreground);
    if (hn > 0) {
      const CodeHighlight* ranges = hl.Flatten(a);
      auto* marks = static_cast<TextHighlight*>(base::Alloc(a, hn * int(sizeof(TextHighlight))));
      int n = 0;
      for (int i = 0; marks && i < hn; i++) {
        if (ranges[i].start < 0 || ranges[i].end > code.len || ranges[i].start >= ranges[i].end) continue;
        TextHighlight h;
        h.start = ranges[i].start, h.end = ranges[i].end;
        h.fg = ranges[i].color.a == 0 ? style.foreground : ranges[i].color;
        h.fgGiven = 1;
        marks[n++] = h;
      }
      if (n > 0) el->Highlights(marks, n);
    }
    CodeMark(this, el, only ? only->segments : nullptr, only ? only->segment_count : 0, 0);
    RangeWashes(el, node, 0, code.len, false, false);
    int target = 0;
    if (RevealIn(node, &target)) RevealMark(el, 0, target);
    box->Child(el->ReportLineSpan(CodeLineHeight(this)));
    if (leaf) EditorHostLeafElement(el, node->leaf_key);
  } else {
    box->Child(
        CodeLines(code, hl.Flatten(a), hn, only ? only->segments : nullptr, only ? only->segment_count : 0, node));
  }

  f32 rem = CodeRem(this);
  bool window = ctx && ctx->window;
  El* actions = nullptr;
  if (codeBlockActions) {
    if (El* el = codeBlockActions(codeBlockActionsData, code, node->lang)) {
      f32 inset = window ? rem * 0.5f : 8;
      actions = Div(a)->Absolute()->Top(inset)->Right(inset)->Radius(CodeMediumRadius(this));
      actions->Bg(BackgroundSolidOf(style.code_background))->Child(el);
    }
  }
  El* langLabel = nullptr;
  if (label) {
    const base_theme::Theme* t = BaseThemeGlobal(CodeApp(this));
    f32 size = t ? t->typography.xs.size : TypographyTokens().xs.size;
    langLabel =
        Div(a)->Absolute()->Top(7)->Right(12)->Child(TextEl(a, node->lang)->Font(size)->Fg(style.muted_foreground));
  }
  if (!codeBlockScroll || !ctx || !ctx->window || !ctx->app) {
    if (actions) box->Child(actions);
    if (langLabel) box->Child(langLabel);
    return box;
  }
  // A scrolling block: the box scrolls vertically; the actions and the label stay in place.
  u32 key = ViewScrollKey(ctx, codeBlockCounter++, kCodeScrollSalt);
  Entity<MdCodeScroll> st{
      WindowKeyedEntity(ctx->window, ctx->app, key, new (std::nothrow) MdCodeScroll(), &EntityDropT<MdCodeScroll>)};
  MdCodeScroll* scroll = EntityGet(ctx->app, st);
  ApplyViewScroll(ctx, box, base::Str("scroll"), true, scroll ? scroll->offset : 0, int(key),
                  Listen(st, &OnMdCodeScroll));
  box->ScrollMask(1);
  El* out = Div(a)->WFrac(1)->MinW(0)->Child(box);
  if (actions) out->Child(actions);
  if (langLabel) out->Child(langLabel);
  return out;
}

}  // namespace vorn
