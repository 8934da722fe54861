#pragma once
// Inline token chips: a row of input text drawn as text pieces between tokens and one chip per
// token (the owner's renderer, else a default chip showing the label), chip widths measured for
// soft wrapping with a cache, and chip clicks and hovers wired back to the state.

#include "vorn/base/arena.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/element.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

struct InputEditorStyle;

struct InputTokenPiece {
  El* el = nullptr;
  i32 start = 0;
  i32 end = 0;
  u8 is_chip = 0;
};

// What a token renderer receives for one chip.
struct InlineTokenContext {
  InlineTokenSpan span;
  u8 selected = 0;  // the selection overlaps the token
  u8 disabled = 0;
  u8 read_only = 0;
  f32 line_height = 20;
  f32 available_width = -2;  // -2: not known
};

// A chip's click, in the frame arena.
struct TokenClick {
  InputState* state;
  App* app;
  Window* window;
  i32 start, end;
};

El* TokenChip(Ctx* ctx, InputState* state, const InlineTokenSpan& span, Selection selection, f32 lineHeight,
              const InputEditorStyle& style, f32 fontSize, bool interactive);
// Appends the pieces of the row [rowStart, rowStart + rowText.len) to the row element; records
// them in `pieces` when given.
void AppendTokenPieces(El* row, Ctx* ctx, InputState* state, const InputEditorStyle& style, f32 fontSize,
                       f32 lineHeightFactor, f32 lineHeight, base::Str rowText, int rowStart, Selection selection,
                       bool caretVisible, int caret, base::ArenaVec<InputTokenPiece>* pieces);
// Refreshes the state's chip widths: every chip after a change of text, size, width or token
// count; otherwise only the chips within a viewport height above and two below the visible area.
void MeasureTokenWidths(Ctx* ctx, InputState* state, const InputEditorStyle& style, f32 fontSize, f32 lineHeight,
                        f32 maxWidth);
void OnTokenChipClick(TokenClick* click);

}  // namespace vorn
