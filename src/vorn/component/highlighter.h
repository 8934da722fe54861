#pragma once
// The themed, syntax-highlighted body of a code editor over an InputState: the editor style from
// the theme, the highlighting adapter installed and refreshed, fold candidates, diagnostics,
// semantic-token colours and caller decorations handed to the kit's text area, and around it the
// completion or code-action menu, the diagnostic or hover popover and the find panel. Also the
// gutter style with the two callbacks through which the kit measures and draws line numbers, and
// the theme's status colours.
//
//   Highlighter::New ── setters ── IntoEl ── theme ── editor style ── input: diagnostics, code
//       editor mode, SynHlRefresh, fold candidates, resolver ── spans (semantic tokens, then
//       InputComposeSpans of the decorations) ── search washes ── viewport ── kit text area
//       ── frame (height given) ── menus, popovers ── find panel ── assembly

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/component/builder.h"
#include "vorn/editor_view/editor_style.h"
#include "vorn/elements/color.h"
#include "vorn/text/diagnostic.h"
#include "vorn/text/input_state.h"

namespace vorn::component {

// A partial style of the line-number column: each field counts only with its flag set, so one
// style can be layered over another.
struct GutterStyle {
  f32 gap = 0;
  bool gapRem = false;
  f32 lineNumberFontSize = 0;
  bool lineNumberFontSizeRem = false;
  base::Str lineNumberFontFamily{};
  Rgba lineNumberColor;
  Rgba activeLineNumberColor;
  bool gapSet = false;
  bool fontSizeSet = false;
  bool fontFamilySet = false;
  bool colorSet = false;
  bool activeColorSet = false;

  GutterStyle WithGap(f32 gap, bool rem) const;
  GutterStyle WithLineNumberFontSize(f32 size, bool rem) const;
  GutterStyle WithLineNumberFontFamily(base::Str family) const;
  GutterStyle WithLineNumberColor(Rgba color) const;
  GutterStyle WithActiveLineNumberColor(Rgba color) const;
  // Copies every field whose flag is set in `other`, with its flag.
  void ApplyOverrides(const GutterStyle& other);
};

// The gutter callbacks of the editor style (user data: a GutterStyle, or null for the defaults).
// The measure: gap (6 unless set), the numbers' font (the editor's unless set; sizes relative to a
// 16 px base), the widest digit times the digits (width 0 for no digits), and the shift that puts
// the numbers on the text's baseline when their font differs from the editor's.
EditorLineNumberLayout MeasureEditorGutterStyle(Ctx* ctx, void* gutterStyle, int digits, f32 fontSize, u16 fontBits,
                                                f32 lineHeight);
// A line's number in the theme's foreground (the caret's line) or muted foreground, unless the
// style sets the colour.
El* RenderEditorGutterNumber(Ctx* ctx, void* gutterStyle, int line, bool active, const EditorLineNumberLayout& layout,
                             f32 lineHeight);

// The status colours "created", "modified" and "deleted" of the active theme's "highlight"
// object ("#RRGGBB" or "#RRGGBBAA"), else success.background, warning.background and
// danger.background.
Rgba HighlightStatusCreated(const App* app);
Rgba HighlightStatusModified(const App* app);
Rgba HighlightStatusDeleted(const App* app);

struct Highlighter {
  base::Arena* arena = nullptr;
  Ctx* ctx = nullptr;
  base::Str id{};
  InputState* input = nullptr;
  f32 height = 0;  // positive px or -2 (fill): a scrolling frame; else natural height
  f32 fontSize = 0;
  base::Str fontFamily{};
  signed char language = -1;
  const TextSpan* decorations = nullptr;
  int decorationCount = 0;
  bool activeLine = false;
  bool indentGuides = false;
  const Diagnostic* diagnostics = nullptr;
  int diagnosticCount = 0;
  bool folding = false;
  bool searchable = true;
  // Set by the styled Editor.
  f32 padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
  const GutterStyle* gutterStyle = nullptr;

  static Highlighter* New(Ctx* ctx, InputState* input);
  static Highlighter* New(Ctx* ctx, base::Str id, InputState* input);
  Highlighter* H(f32 h);
  Highlighter* Font(f32 size);
  Highlighter* FontFamily(base::Str family);
  Highlighter* Language(base::Str name);
  Highlighter* Decorations(const TextSpan* spans, int count);
  Highlighter* ActiveLine(bool on);
  Highlighter* IndentGuides(bool on);
  Highlighter* Diagnostics(const Diagnostic* list, int count);
  Highlighter* Folding(bool on);
  Highlighter* Searchable(bool on);

  El* IntoEl();
};

// The span buffer's size for so many semantic tokens and decorations: the tokens (at most 1024),
// or with decorations the tokens and min(decorations, 4096) doubled, never above 4096.
int HighlighterSpanCapacity(int semanticTokens, int decorations);

}  // namespace vorn::component
