#pragma once
// Bracket auto-close and type-over of a code editor: an opening bracket or quote brings its
// closer, a closer typed in front of an identical one moves over it. The closers inserted
// automatically are remembered in the state's auto-closed pairs and kept across later edits.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/text/input_undo.h"
#include "vorn/text/language_config.h"

namespace vorn {

struct App;
struct InputState;
struct Window;

// The configuration of the language the state's highlighter names (an empty name without one).
LanguageConfig InputLanguageConfigOf(const InputState* state, App* app);

// True when the typed character was typed over an existing closer: the caret moved over it and
// the text is unchanged.
bool InputTrySkipCloser(InputState* state, App* app, Window* window, base::Str typed, const LanguageConfig& config);

// What an auto-close turns a keystroke into: the typed text followed by the closer.
struct AutoCloseEdit {
  base::Str text;  // in the arena
  int typedLen = 0;
  int openerLen = 0;
  int closerLen = 0;
};

// True when the typed character at the caret completes an opener whose closer is due.
bool InputAutoCloseText(base::Arena* arena, InputState* state, App* app, int caret, base::Str typed,
                        const LanguageConfig& config, AutoCloseEdit* out);

// Keeps the pairs across an edit that replaced [start, end) with insertedLen bytes: pairs after
// it shift, a pair around it keeps its opener and shifts its closer, a pair it touches is dropped.
void AutoClosedPairsAdjust(base::Vec<AutoClosedPairRange>* pairs, int start, int end, int insertedLen);

}  // namespace vorn
