// The code editor's body. Everything persistent lives in the input (diagnostics, fold candidates,
// the highlighter slots) and in the highlighting adapter; the builder is re-sent every frame, so
// the input always reflects the latest call.

#include "vorn/component/highlighter.h"

#include <algorithm>
#include <cstdio>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/component/caret_menus.h"
#include "vorn/component/editor_popovers.h"
#include "vorn/component/search_panel.h"
#include "vorn/component/syntax_highlight.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/editor_wheel.h"
#include "vorn/editor_view/line_number_lane.h"
#include "vorn/editor_view/shown_tabs.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/elements/el_records.h"
#include "vorn/elements/element.h"
#include "vorn/elements/fonts.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_folds.h"
#include "vorn/text/input_view.h"
#include "vorn/text/lsp.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_set.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {

// --- Gutter style ---

GutterStyle GutterStyle::WithGap(f32 v, bool rem) const {
  // Works on a copy, so a chain such as WithGap(...).WithLineNumberColor(...) builds up a new
  // style and leaves the one it started from unchanged. The flag set beside the value is what
  // makes the field count later, so a gap of 0 can be told apart from no gap.
  GutterStyle g = *this;
  g.gap = v;
  g.gapRem = rem;
  g.gapSet = true;
  return g;
}

GutterStyle GutterStyle::WithLineNumberFontSize(f32 v, bool rem) const {
  GutterStyle g = *this;
  g.lineNumberFontSize = v;
  g.lineNumberFontSizeRem = rem;
  g.fontSizeSet = true;
  return g;
}

GutterStyle GutterStyle::WithLineNumberFontFamily(base::Str family) const {
  GutterStyle g = *this;
  g.lineNumberFontFamily = family;
  g.fontFamilySet = true;
  return g;
}

GutterStyle GutterStyle::WithLineNumberColor(Rgba c) const {
  GutterStyle g = *this;
  g.lineNumberColor = c;
  g.colorSet = true;
  return g;
}

GutterStyle GutterStyle::WithActiveLineNumberColor(Rgba c) const {
  GutterStyle g = *this;
  g.activeLineNumberColor = c;
  g.activeColorSet = true;
  return g;
}

// Flags are switched on here and not cleared, so layers are applied from the weakest to the
// strongest. If this style sets a gap of 6 and `o` sets a gap of 10 and no colour, the result has
// gap 10 and keeps its own colour. A value and its rem flag move together, since the number means
// nothing without its unit.
void GutterStyle::ApplyOverrides(const GutterStyle& o) {
  if (o.gapSet) {
    gap = o.gap;
    gapRem = o.gapRem;
    gapSet = true;
  }
  if (o.fontSizeSet) {
    lineNumberFontSize = o.lineNumberFontSize;
    lineNumberFontSizeRem = o.lineNumberFontSizeRem;
    fontSizeSet = true;
  }
  if (o.fontFamilySet) {
    lineNumberFontFamily = o.lineNumberFontFamily;
    fontFamilySet = true;
  }
  if (o.colorSet) {
    lineNumberColor = o.lineNumberColor;
    colorSet = true;
  }
  if (o.activeColorSet) {
    activeLineNumberColor = o.activeLineNumberColor;
    activeColorSet = true;
  }
}

EditorLineNumberLayout MeasureEditorGutterStyle(Ctx* ctx, void* user, int digits, f32 fontSize, u16 fontBits,
                                                f32 lineHeight) {
  const auto* g = static_cast<const GutterStyle*>(user);
  f32 base = UiRem(ctx);
  EditorLineNumberLayout l;
  l.padding = 6;
  // A negative gap counts as 0. With a 16 px base, a gap of 0.5 rem gives 8 px, while 0.5 without
  // the rem flag stays half a pixel.
  if (g && g->gapSet) l.padding = std::max(0.0f, g->gapRem ? g->gap * base : g->gap);
  l.font_size = fontSize;
  l.font_bits = fontBits;
  l.width = 0;
  // Without digits there is nothing to measure, but the padding and the editor's font are already
  // filled in, so the caller still gets a usable layout.
  if (digits <= 0) return l;
  f32 size = fontSize;
  u16 bits = fontBits;
  if (g && g->fontFamilySet && g->lineNumberFontFamily.len > 0) {
    u8 family = RegisterFontFamily(g->lineNumberFontFamily, 0, 0);
    // Replaces just the seven family bits at kTextFamilyShift; the other bits of the editor's
    // font, outside that field, carry over to the numbers.
    bits = u16((bits & ~(0x7f << kTextFamilyShift)) | (u16(family & 0x7f) << kTextFamilyShift));
  }
  // A size of zero or less is ignored even with its flag set, and the editor's size stays. 0.75
  // rem at a 16 px base gives 12 px.
  if (g && g->fontSizeSet && g->lineNumberFontSize > 0) {
    size = g->lineNumberFontSizeRem ? g->lineNumberFontSize * base : g->lineNumberFontSize;
  }
  l.font_size = size;
  l.font_bits = bits;
  l.width = InputMeasureLineNumberLane(ctx, digits, size, bits);
  // The shift is the text's baseline minus the numbers' baseline within the same line height:
  // baselines at 15 and 13 give an offset of 2. With an identical font the difference would be
  // zero, so both measurements are skipped.
  if (size != fontSize || bits != fontBits) {
    l.y_offset = InputLineNumberBaseline(ctx, fontSize, fontBits, lineHeight) -
                 InputLineNumberBaseline(ctx, size, bits, lineHeight);
  }
  return l;
}

El* RenderEditorGutterNumber(Ctx* ctx, void* user, int line, bool active, const EditorLineNumberLayout& layout,
                             f32 lineHeight) {
  if (!ctx) return nullptr;
  const auto* g = static_cast<const GutterStyle*>(user);
  const Theme& t = *ThemeNow(CtxApp(ctx));
  // The two overrides are independent: a style that sets just lineNumberColor leaves the caret's
  // line in the theme's foreground.
  Rgba color = active ? t.foreground : t.muted_foreground;
  if (g && active && g->activeColorSet) color = g->activeLineNumberColor;
  if (g && !active && g->colorSet) color = g->lineNumberColor;
  return InputRenderLineNumber(ctx, line, color, layout, lineHeight);
}

// --- Status colours ---

namespace {

// "#RRGGBB" or "#RRGGBBAA" only: the shorter forms the parser also takes are not status colours.
bool ParseHexColor(base::Str s, Rgba* out) {
  // The length is tested first, so the first byte is read only from a string long enough to have
  // one. The parser gets the digits without the "#" and packs them with the first pair in the top
  // byte: "#11223380" becomes 0x11223380, which the shifts split into 11, 22, 33 and 80.
  u32 word = 0;
  if (!(s.len == 7 || s.len == 9) || s.s[0] != '#' || !base::ParseHexRgba(base::Str(s.s + 1, s.len - 1), &word))
    return false;
  *out = Rgba{u8(word >> 24), u8(word >> 16), u8(word >> 8), u8(word)};
  return true;
}

// Each step may come up empty: no active theme name, no config under it, no such key, a value that
// is not a string, or a string in another form. All of these end at the caller's fallback.
Rgba HighlightStatus(const App* app, const char* name, Rgba fallback) {
  if (!app) return fallback;
  base::Str active = ThemeRegistryActiveIfAny(app, ThemeGet(app));
  const ThemeConfig* config = active.len > 0 ? ThemeRegistryFind(app, active) : nullptr;
  const JsonValue* value = config ? JsonGet(config->highlight, name) : nullptr;
  Rgba color;
  if (value && value->kind == kJsonString && ParseHexColor(value->string, &color)) return color;
  return fallback;
}

}  // namespace

Rgba HighlightStatusCreated(const App* app) {
  return HighlightStatus(app, "created", ThemeNow(app)->success_background);
}
Rgba HighlightStatusModified(const App* app) {
  return HighlightStatus(app, "modified", ThemeNow(app)->warning_background);
}
Rgba HighlightStatusDeleted(const App* app) {
  return HighlightStatus(app, "deleted", ThemeNow(app)->danger_background);
}

// --- The builder ---

Highlighter* Highlighter::New(Ctx* ctx, InputState* input) { return New(ctx, base::Str("editor"), input); }

// The id names the scrolling frame and is the stem of the find panel's id, so two editors in one
// window need different ids. The one-argument form uses "editor". Null is returned when the
// builder cannot be allocated.
Highlighter* Highlighter::New(Ctx* ctx, base::Str id, InputState* input) {
  Highlighter* h = BuilderNew<Highlighter>(ctx);
  if (!h) return nullptr;
  h->arena = CtxArena(ctx);
  h->ctx = ctx;
  h->id = id;
  h->input = input;
  return h;
}

Highlighter* Highlighter::H(f32 v) {
  height = v;
  return this;
}
Highlighter* Highlighter::Font(f32 v) {
  fontSize = v;
  return this;
}
Highlighter* Highlighter::FontFamily(base::Str v) {
  fontFamily = v;
  return this;
}
Highlighter* Highlighter::Language(base::Str name) {
  // The name is resolved to the language's number here, so the string need not outlive the call.
  language = SyntaxLangFor(name);
  return this;
}
Highlighter* Highlighter::Decorations(const TextSpan* spans, int count) {
  // Keeps the pointer without copying, so the array must stay valid until IntoEl has composed it.
  // A negative count becomes 0.
  decorations = spans;
  decorationCount = std::max(count, 0);
  return this;
}
Highlighter* Highlighter::ActiveLine(bool v) {
  activeLine = v;
  return this;
}
Highlighter* Highlighter::IndentGuides(bool v) {
  indentGuides = v;
  return this;
}
Highlighter* Highlighter::Diagnostics(const Diagnostic* list, int count) {
  diagnostics = list;
  diagnosticCount = std::max(count, 0);
  return this;
}
Highlighter* Highlighter::Folding(bool v) {
  folding = v;
  return this;
}
Highlighter* Highlighter::Searchable(bool v) {
  searchable = v;
  return this;
}

// 100 tokens and 10 decorations give (100 + 10) * 2 = 220; 1024 tokens and 2000 decorations would
// give 6048 and are cut to 4096. The result is not below the clamped token count, which lets
// HighlighterSpans write its token spans without a separate capacity check.
int HighlighterSpanCapacity(int semanticTokens, int decorations) {
  int n = std::clamp(semanticTokens, 0, 1024);
  if (decorations <= 0) return n;
  return std::min((n + std::min(decorations, 4096)) * 2, 4096);
}

namespace {

// The product is truncated: alpha 255 times 0.35 is 89.25 and becomes 89. The factor must lie
// between 0 and 1 for the result to fit the byte.
Rgba AlphaTimes(Rgba c, f32 f) {
  c.a = u8(f32(c.a) * f);
  return c;
}

InputEditorStyle HighlighterStyle(const Highlighter& h, const Theme& t) {
  InputEditorStyle s;
  s.text_color = t.foreground;
  s.placeholder_color = t.muted_foreground;
  s.caret_color = t.caret;
  s.selection_color = AlphaTimes(t.selection_background, 0.4f);
  // An unset or non-positive size falls back to 13, and an empty family to the theme's monospace
  // family.
  s.font_size = h.fontSize > 0 ? h.fontSize : 13;
  s.mono = 1;
  base::Str family = h.fontFamily.len > 0 ? h.fontFamily : t.mono_font_family;
  if (family.len > 0) s.font_family = RegisterFontFamily(family, 0, 0);
  s.background_color = t.background;
  s.link_underline_color = t.base_blue;
  s.diag_color_1 = t.base_red;
  s.diag_color_2 = t.base_yellow;
  s.diag_color_3 = t.base_blue;
  s.diag_color_0 = t.base_cyan;
  // Left at the style's own default when the switch is off, as are the indent guide fields below.
  if (h.activeLine) s.active_line_color = AlphaTimes(t.accent_background, 0.4f);
  if (h.indentGuides) {
    s.indent_guide_color = AlphaTimes(t.border, 0.8f);
    s.guide_tab_size = 4;
  }
  // The callbacks' user slot is not const, hence the cast; both gutter callbacks cast it back to a
  // const pointer and do not write through it.
  s.gutter_user = const_cast<GutterStyle*>(h.gutterStyle);
  s.gutter_measure = MeasureEditorGutterStyle;
  s.line_number_renderer = RenderEditorGutterNumber;
  return s;
}

// Semantic-token colours of the whole text, then the decorations over them.
void HighlighterSpans(const Highlighter& h, const Theme& t, InputEditorStyle* style) {
  InputState* in = h.input;
  // The same limit as in HighlighterSpanCapacity, so the loop below cannot outrun the buffer.
  int tokens = in ? std::min(in->semanticSpans.len, 1024) : 0;
  int capacity = HighlighterSpanCapacity(tokens, h.decorationCount);
  if (capacity <= 0 || !h.arena) return;
  // The spans live in the arena because the style carries a pointer to them out of this function.
  auto* spans = static_cast<TextSpan*>(h.arena->Push(u64(capacity) * sizeof(TextSpan), alignof(TextSpan), true));
  if (!spans) return;
  int n = 0;
  if (tokens > 0) {
    auto* ranges = static_cast<SemanticRange*>(h.arena->Push(u64(tokens) * sizeof(SemanticRange), 8, true));
    int found = ranges ? SemanticTokensForRange(in->semanticSpans.els, in->semanticSpans.len, InputValue(in),
                                                Selection{0, in->text.len}, ranges, tokens)
                       : 0;
    for (int i = 0; i < found && n < tokens; i++) {
      Rgba color;
      // A token type without a colour is skipped and takes no slot, so n can end up smaller than
      // found.
      if (!HighlightNameColor(ranges[i].type, t.mode, t.foreground, &color)) continue;
      TextSpan span;
      span.start = ranges[i].start;
      span.end = ranges[i].end;
      span.color = color;
      spans[n++] = span;
    }
  }
  if (h.decorationCount > 0 && h.decorations) {
    // If the scratch buffer cannot be had, n is unchanged and the token colours are still shown,
    // without the decorations.
    auto* scratch = static_cast<TextSpan*>(h.arena->Push(u64(capacity) * sizeof(TextSpan), alignof(TextSpan), true));
    if (scratch) n = InputComposeSpans(spans, n, h.decorations, h.decorationCount, capacity, scratch);
  }
  if (n > 0) {
    style->spans = spans;
    style->span_count = n;
  }
}

El* Column(Ctx* ctx) { return Div(ctx->arena)->FlexCol()->W(kSizeFull); }

}  // namespace

// The input's fields and the style are settled first, because the text area is built from both;
// the frame, menus and panel are then wrapped around that area.
El* Highlighter::IntoEl() {
  const Theme& t = *ThemeNow(CtxApp(ctx));
  if (input) input->searchEnabled = searchable;
  InputEditorStyle style = HighlighterStyle(*this, t);
  if (input) {
    // The caller keeps its diagnostics alive while they are shown, as the state's field asks.
    input->diagnostics = diagnosticCount > 0 ? diagnostics : nullptr;
    input->diagnosticCount = diagnosticCount > 0 ? diagnosticCount : 0;
    input->mode = InputCodeEditor;
    input->layoutMode.kind = LayoutModeCodeEditor;
    input->layoutMode.folding = folding;
    // Comes before the fold step, which queries input->highlighter for its ranges and should see
    // it refreshed for this language and theme.
    SynHlRefresh(ctx, input, language, u8(t.mode), t.foreground);
    if (folding && arena) {
      FoldRange* ranges = nullptr;
      int count = input->highlighter.FoldRanges(InputValue(input), Selection{0, input->text.len}, arena, &ranges);
      InputSetFoldCandidates(input, ranges, count);
    }
    if (arena) {
      // Kept in the arena, not on the stack, since the style holds its address after this block
      // ends.
      auto* resolver = static_cast<SynHlResolver*>(arena->Push(sizeof(SynHlResolver), alignof(SynHlResolver), true));
      if (resolver) {
        resolver->themeMode = u8(t.mode);
        resolver->fallback = t.foreground;
        style.highlight_styles = HighlightStyleResolver{resolver, SynHlResolveStyle};
      }
    }
  }
  HighlighterSpans(*this, t, &style);
  if (input && input->search.open) {
    // Borrowed from the matcher, not copied. The current match is -1 when there are none, so a
    // leftover index cannot point into an empty list.
    style.matches = input->search.matcher.matches.els;
    style.match_count = input->search.matcher.matches.len;
    style.current_match = input->search.matcher.matches.len > 0 ? input->search.matcher.index : -1;
    style.match_color = AlphaTimes(t.warning_background, 0.35f);
    style.current_match_color = AlphaTimes(t.warning_background, 0.75f);
  }
  // kSizeFull is a negative marker, so the test for a positive height does not cover it.
  bool framed = height > 0 || height == kSizeFull;
  if (input && height > 0) {
    // A height of 200 with 8 above and below leaves a viewport of 184. The old viewportH is needed
    // for the comparison, so it is overwritten last; the caret is brought back into view only when
    // the height really changed.
    f32 inner = height - padTop - padBottom;
    if (inner != input->viewportH) InputRevealCaretOnResize(input, input->viewportW, inner, input->lineHeight);
    input->viewportH = inner;
  }
  bool lineNumbers = input && input->layoutMode.lineNumbers;
  El* area = vorn::Textarea::New(ctx, input, style, lineNumbers);
  f32 band = input ? InputBouncePaint(input, ctx ? ctx->window : nullptr) : 0;
  if (band != 0 && area) area->PaintOffset(0, band);
  bool padded = padLeft != 0 || padRight != 0 || padTop != 0 || padBottom != 0;
  El* frame = area;
  if (framed && input) {
    frame = InputBase::New(ctx, id, true, RoleNone);
    frame->BindInput(input)->BindInputText(input)->FlexCol()->W(kSizeFull)->H(height);
    frame->ScrollY(InputLayoutScrollY(input))->ScrollFromPath();
    // A wrapped text gets no sideways scroll, and a negative offset is drawn as 0.
    if (!input->softWrap) frame->ScrollX(f32(std::max(input->offsetX, 0.0)));
    if (padded) frame->PadL(padLeft)->PadR(padRight)->PadT(padTop)->PadB(padBottom);
    frame->Child(area);
  } else if (padded) {
    frame = Column(ctx)->PadL(padLeft)->PadR(padRight)->PadT(padTop)->PadB(padBottom);
    // Reached only without an input, because a full height with one takes the framed branch above.
    if (height == kSizeFull) frame->H(kSizeFull);
    frame->Child(area);
  }
  El* menu = nullptr;
  El* popover = nullptr;
  El* panelColumn = nullptr;
  if (input) {
    // At most one menu is shown: completions win, and code actions are tried only when no
    // completion menu was built.
    if (CompletionMenu* m = CompletionMenu::New(ctx, input)) menu = m->IntoEl();
    if (!menu) {
      if (CodeActionMenu* m = CodeActionMenu::New(ctx, input)) menu = m->IntoEl();
    }
    if (input->diagnosticPopover >= 0) {
      if (DiagnosticPopover* d = DiagnosticPopover::New(ctx, input, input->diagnosticPopover)) popover = d->IntoEl();
    }
    // The hover text gives way to diagnostics: it needs no diagnostic popover built, no diagnostic
    // under the pointer and a text that is not empty.
    if (!popover && !input->diagnosticHovered && input->hoverPopover.text.len > 0) {
      if (HoverPopover* p = HoverPopover::New(ctx, input, input->hoverPopover.range, input->hoverPopover.text))
        popover = p->IntoEl();
    }
  }
  bool withPanel = input && searchable;
  auto panelInto = [&](El* parent) {
    // The default id yields "editor-search". The formatted string is copied into the arena so that
    // the panel's id lasts as long as the elements there.
    SearchPanel* panel = SearchPanel::New(ctx, base::StrDup(arena, base::fmt("%s-search", id)), input);
    return panel ? panel->IntoEl(parent) : nullptr;
  };
  El* result = frame;
  // With a menu, the frame, menu and popover share one column, and the find panel goes above that
  // column in a second one. Without a menu, the popover is placed straight into the panel's
  // column.
  if (menu) {
    El* inner = Column(ctx)->Child(frame)->Child(menu);
    if (popover) inner->Child(popover);
    result = inner;
    if (withPanel) {
      panelColumn = Column(ctx);
      if (El* panel = panelInto(panelColumn)) panelColumn->Child(panel);
      panelColumn->Child(inner);
      result = panelColumn;
    }
  } else if (withPanel) {
    panelColumn = Column(ctx);
    if (El* panel = panelInto(panelColumn)) panelColumn->Child(panel);
    panelColumn->Child(frame);
    if (popover) panelColumn->Child(popover);
    result = panelColumn;
  } else if (popover) {
    result = Column(ctx)->Child(frame)->Child(popover);
  }
  if (result != frame && framed) {
    // Wrapped with a panel, menu or popover: the wrapper takes the fill and the frame the rest.
    if (height == kSizeFull) {
      result->H(kSizeFull);
      frame->H(kSizeAuto)->Grow(1);
    }
    // Lets the frame shrink below the height of its content, so the siblings get their room and
    // the text scrolls inside the frame.
    frame->MinH(0);
  }
  // The last use of the builder: the result is a separate element, and no field may be read after
  // this.
  BuilderDone(this);
  return result;
}

}  // namespace vorn::component
