#pragma once
// What every text input element shares: the mode of a state, read-only views of its optional
// language features, the presentation snapshot with its focused and disabled refinements, the
// focusable frame element wrappers put around an input, and the editor style record with its
// resolution against the theme. A colour whose alpha is 0 is unset and resolved every frame.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/color.h"
#include "vorn/elements/element.h"
#include "vorn/elements/style.h"
#include "vorn/text/input_highlight.h"
#include "vorn/text/input_state.h"

namespace vorn {

struct SemanticThemeTokens;

// The mode byte of a state: 0 single line, 1 text area, 2 code editor.
struct InputModeKind {
  u8 value = InputSingleLine;

  static InputModeKind Of(const InputState* state);
  bool IsMultiLine() const { return value == InputMultiLine || value == InputCodeEditor; }
  bool IsCodeEditor() const { return value == InputCodeEditor; }
};

// The kinds of a multi-line input (1 text area, 2 code editor).
struct MultiLineMode {
  static bool Includes(u8 kind) { return kind == 1 || kind == 2; }
};

// Whether a state's optional language features hold anything; all false for a null state.
struct InputExtras {
  const InputState* state = nullptr;

  bool HasSemanticTokens() const;
  bool HasDocumentColors() const;
  bool HasHover() const;
  bool HasInlineCompletion() const;
};

// The same for code editors only: a view over null for any other state.
struct EditorExtras {
  const InputState* state = nullptr;

  static EditorExtras Of(const InputState* state);
  bool HasDefinition() const;
  bool HasCodeActions() const;
};

struct InputPresentation {
  u32 focus_id = 0;
  u8 disabled = 0;
  u8 read_only = 0;
  u8 loading = 0;
  u8 masked = 0;
  u8 multi_line = 0;
  u8 code_editor = 0;
  u8 gutter_side = 0;
  base::Str placeholder;       // borrowed from the state
  base::Str mask_placeholder;  // in the arena given to Of

  // A null state gives a disabled snapshot; a null arena never builds the mask placeholder.
  static InputPresentation Of(base::Arena* arena, const InputState* state);
};

// The focused and disabled refinements of a frame element; a mask of 0 refines nothing.
struct InputStyles {
  Style focused;
  u32 focused_mask = 0;
  Style disabled;
  u32 disabled_mask = 0;

  InputStyles& Focused(const Style& style, u32 mask);
  InputStyles& Disabled(const Style& style, u32 mask);
  static void Apply(const InputStyles* styles, El* el, bool focused, bool disabled);
};

struct InputBase {
  // A div that can be clicked and focused by path when enabled (else a plain id), with the role
  // and the disabled mark for accessibility.
  static El* New(Ctx* ctx, base::Str id, bool enabled, u8 role);
  // The same for a presentation: enabled when neither disabled nor read-only, role TextInput,
  // its focus id, and the refinements of the focused (window focus on it) and disabled states.
  static El* New(Ctx* ctx, base::Str id, const InputPresentation& presentation, const InputStyles& styles);
};

// The line-number column of a gutter: its width, the gap between gutter and text, the numbers'
// font (size in the style's units, 16 = the window base size; bit 4 of the font word monospace,
// bits 9 to 15 the family id) and their vertical paint offset.
struct EditorLineNumberLayout {
  f32 width = 0;
  f32 padding = 6;
  f32 font_size = 12;
  u16 font_bits = 0;
  f32 y_offset = 0;
};

// The gutter's callbacks, by which a component library sets its own number column: the measure is
// called once per build (digits 0 when line numbers are not asked for), the renderer once per
// built line with its 1-based number (null: an empty cell).
using GutterMeasureFn = EditorLineNumberLayout (*)(Ctx* ctx, void* user, int digits, f32 fontSize, u16 fontBits,
                                                   f32 lineHeight);
using LineNumberRendererFn = El* (*)(Ctx* ctx, void* user, int n, bool active, const EditorLineNumberLayout& layout,
                                     f32 lineHeight);

struct InputEditorStyle {
  Rgba text_color;         // unset: foreground
  Rgba placeholder_color;  // unset: muted foreground
  Rgba caret_color;        // unset: the resolved text colour
  Rgba selection_color;    // unset: the accent at 40 % of its alpha
  f32 font_size = 12;      // not positive: 12
  u8 mono = 0;
  u8 font_family = 0;
  u8 password = 0;
  i32 align = 0;  // 0 start, 1 centre, 2 end
  HighlightStyleResolver highlight_styles;
  const TextSpan* spans = nullptr;
  i32 span_count = 0;
  const Selection* matches = nullptr;  // sorted by start
  i32 match_count = 0;
  i32 current_match = -1;
  Rgba match_color;
  Rgba current_match_color;
  Rgba background_color;  // unset: surface
  Rgba link_underline_color;
  Rgba diag_color_1 = RgbaBlack();
  Rgba diag_color_2 = RgbaBlack();
  Rgba diag_color_3 = RgbaBlack();
  Rgba diag_color_0 = RgbaBlack();
  Rgba active_line_color;
  f32 active_line_extend = 0;
  Rgba indent_guide_color;
  i32 guide_tab_size = 4;
  void* gutter_user = nullptr;
  GutterMeasureFn gutter_measure = nullptr;
  LineNumberRendererFn line_number_renderer = nullptr;
};

// The style with every unset colour taken from the tokens.
InputEditorStyle InputEditorStyleResolve(const InputEditorStyle& style, const SemanticThemeTokens& tokens);
// The same against the application's base theme (its defaults without one).
InputEditorStyle InputEditorStyleResolveBase(const InputEditorStyle& style, const App* app);

}  // namespace vorn
