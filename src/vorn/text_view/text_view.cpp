// The text view builder and the Text value. A builder lives for one frame in the frame arena and
// nothing frees it; every setter returns it so calls chain, and setter order matters only for
// Refine (which accumulates) and the plugin and parser setters (which append). Sizes that are not
// finite numbers never enter the builder: such a setter keeps the value it had, and style masks
// lose the fields whose lengths are not finite.

#include "vorn/text_view/text_view.h"

#include <cmath>
#include <new>

#include "vorn/text/open_url.h"
#include "vorn/theme/base_theme.h"

namespace vorn {

namespace {

TextView* Allocate(Ctx* ctx) {
  base::Arena* arena = ctx ? ctx->arena : nullptr;
  void* mem = arena ? base::Alloc(arena, int(sizeof(TextView))) : ::operator new(sizeof(TextView), std::nothrow);
  if (!mem) return nullptr;
  TextView* v = new (mem) TextView();
  v->arena = arena;
  v->ctx = ctx;
  return v;
}

void SetOverride(TextViewOverride* o, const Style& s, u32 mask) {
  *o = TextViewOverride{true, s, StyleMaskFinite(s, mask)};
}

// Appends every entry of one list of another extension set.
template <class T>
void AppendAll(base::Arena* arena, base::ArenaVec<T>* to, const base::ArenaVec<T>& from) {
  auto& list = const_cast<base::ArenaVec<T>&>(from);
  for (int i = 0; i < list.Size(); i++) to->Append(arena, list[i]);
}

}  // namespace

// --- Construction ---

TextView* TextView::New(Ctx* ctx, base::Str source) {
  TextView* v = Allocate(ctx);
  if (!v) return nullptr;
  v->source = source;
  v->style = TextViewStyle::Default();
  return v;
}

TextView* TextView::NewHtml(Ctx* ctx, base::Str source) {
  TextView* v = New(ctx, source);
  if (v) v->html = true;
  return v;
}

TextView* TextView::New(Ctx* ctx, Entity<TextViewState> state) {
  TextView* v = New(ctx, base::Str());
  if (v) v->state = state;
  return v;
}

TextView* MarkdownView(Ctx* ctx, base::Str source) { return TextView::New(ctx, source); }

TextView* HtmlView(Ctx* ctx, base::Str source) { return TextView::NewHtml(ctx, source); }

// --- Look ---

TextView* TextView::Style(const TextViewStyle& s) {
  style = s;
  styleSet = true;
  if (std::isfinite(s.paragraph_gap)) paragraphGap = s.paragraph_gap;
  return this;
}

TextView* TextView::Font(f32 size) {
  if (std::isfinite(size)) fontSize = size;
  return this;
}

TextView* TextView::HeadingFont(f32 size) {
  if (std::isfinite(size)) headingFontSize = size;
  return this;
}

TextView* TextView::ParagraphGap(f32 gap) {
  if (!std::isfinite(gap)) return this;
  paragraphGap = gap;
  style.paragraph_gap = gap;
  return this;
}

TextView* TextView::InlineCodeStyle(const vorn::Style& s, u32 mask) {
  inlineCode = TextViewOverride{true, s, InlineCodeStyleMask(s, mask)};
  return this;
}

TextView* TextView::ListStyle(const vorn::Style& s, u32 mask) {
  SetOverride(&list, s, mask);
  return this;
}

TextView* TextView::BlockquoteStyle(const vorn::Style& s, u32 mask) {
  SetOverride(&blockquote, s, mask);
  return this;
}

TextView* TextView::Refine(const vorn::Style& s, u32 mask) {
  mask = StyleMaskFinite(s, mask);
  StyleApplyFields(&refinement, s, mask);
  refinementMask |= mask;
  return this;
}

TextView* TextView::Selectable(bool on) {
  selectable = on;
  return this;
}

TextView* TextView::Cursor(CursorKind kind) {
  cursor = kind;
  cursorSet = true;
  return this;
}

TextView* TextView::SelFormat(SelectionFormat format) {
  selectionFormat = format;
  return this;
}

TextView* TextView::TableColumnWidth(f32 width) {
  if (std::isfinite(width)) tableColumnWidth = width;
  return this;
}

TextView* TextView::TableScroll(bool on) {
  tableScroll = on;
  return this;
}

TextView* TextView::CodeBlockScroll(bool on) {
  codeBlockScroll = on;
  return this;
}

TextView* TextView::Scrollable(bool on) {
  scrollable = on;
  return this;
}

// Only the default -1 means no clamp; a negative count clamps to no lines at all.
TextView* TextView::MaxLines(int lines) {
  maxLines = lines < 0 ? 0 : lines;
  return this;
}

// --- Listeners and callbacks ---

TextView* TextView::OnLink(Listener l) {
  onLink = l;
  linkContext = 0;
  passLinkContext = false;
  return this;
}

TextView* TextView::OnLinkWithContext(Listener l, i64 context) {
  onLink = l;
  linkContext = context;
  passLinkContext = true;
  return this;
}

TextView* TextView::OnTaskToggle(Listener l) {
  onTaskToggle = l;
  return this;
}

TextView* TextView::OnReveal(Listener l) {
  onReveal = l;
  return this;
}

TextView* TextView::Link(TextViewLinkFn fn, void* data) {
  linkHandler = fn;
  linkHandlerData = data;
  return this;
}

TextView* TextView::LinkTooltip(TextViewLinkTooltipFn fn, void* data) {
  linkTooltip = fn;
  linkTooltipData = data;
  return this;
}

TextView* TextView::ImageSource(TextViewImageSourceFn fn, void* data) {
  imageSource = fn;
  imageSourceData = data;
  return this;
}

TextView* TextView::TableActions(TextViewTableActionsFn fn, void* data) {
  tableActions = fn;
  tableActionsData = data;
  return this;
}

TextView* TextView::CodeBlockActions(TextViewCodeActionsFn fn, void* data) {
  codeBlockActions = fn;
  codeBlockActionsData = data;
  return this;
}

TextView* TextView::CodeBlockHighlighter(CodeBlockHighlighterFn fn, void* data) {
  codeHighlighter = fn;
  codeHighlighterData = data;
  return this;
}

// --- Plugins and markdown extensions ---

TextView* TextView::Plugin(base::Str name, MarkdownParseFn parse, MarkdownRenderFn render, void* data) {
  if (parse && render) plugins.Append(arena, MdPlugin{name, parse, render, data});
  return this;
}

TextView* TextView::Plugin(const MarkdownPlugin& plugin) {
  extensions.Plugin(arena, plugin);
  return this;
}

TextView* TextView::Plugin(const TextViewPlugin& plugin) {
  plugin.Setup(this);
  return this;
}

// The frontmatter switch is the owner's to set, so a merged set does not take it over.
TextView* TextView::MarkdownExtensionsSet(const MarkdownExtensions& set) {
  extensions.mdx = set.mdx;
  extensions.raw_html_off = set.raw_html_off;
  extensions.revision = set.revision;
  AppendAll(arena, &extensions.block_parsers, set.block_parsers);
  AppendAll(arena, &extensions.block_renderers, set.block_renderers);
  AppendAll(arena, &extensions.inline_parsers, set.inline_parsers);
  AppendAll(arena, &extensions.inline_renderers, set.inline_renderers);
  AppendAll(arena, &extensions.block_surfaces, set.block_surfaces);
  return this;
}

TextView* TextView::MarkdownRawHtml(bool allow) {
  extensions.RawHtml(allow);
  return this;
}

TextView* TextView::MarkdownBlockParser(MarkdownParseFn parse, void* data) {
  extensions.BlockParser(arena, parse, data);
  return this;
}

TextView* TextView::MarkdownBlockRenderer(base::Str name, MarkdownRenderFn render, void* data) {
  extensions.BlockRenderer(arena, name, render, data);
  return this;
}

// --- Motion ---

TextView* TextView::Motion(TextViewMotion m) {
  motion = m;
  motionSet = true;
  return this;
}

// 280 ms per unit with 10 ms between units: streamed words settle in about a third of a second.
TextView* TextView::StreamFade(bool on) {
  TextViewMotion m;
  m.fadeMs = on ? 280 : 0;
  m.staggerMs = on ? 10 : 0;
  m.easing = Easing();  // ease-out
  return Motion(m);
}

TextViewStyle TextViewEffectiveStyle(TextView* view, const App* app) {
  if (!view) return TextViewStyle::Default();
  TextViewDefaults defaults = TextViewDefaults::Global(app);
  TextViewStyle s = view->styleSet       ? view->style
                    : defaults.style_set ? defaults.style
                                         : TextViewStyle::FromTheme(base_theme::Theme::Global(app));
  s.paragraph_gap = view->paragraphGap;
  view->inverted = false;
  Rgba color = view->refinement.fg;
  if (!defaults.inherit_text_color || !(view->refinementMask & StyleField::Fg) || color == s.foreground) return s;
  view->inverted = s.IsInvertedBy(color);
  return s.OnTextColor(color);
}

void MdOpenHref(const char* href) {
  if (href) OpenUrl(base::Str(href));
}

// --- Text ---

Text Text::FromStr(base::Str s) { return Text{s, nullptr}; }

Text Text::FromView(TextView* v) { return Text{base::Str(), v}; }

Text Text::Style(const TextViewStyle& s) const {
  if (view) view->Style(s);
  return *this;
}

base::Str Text::GetText(const App* app) const {
  if (!view) return str;
  if (view->state.Valid() && app) {
    if (TextViewState* st = EntityGet(const_cast<App*>(app), view->state)) return st->Source();
  }
  return view->source;
}

}  // namespace vorn
