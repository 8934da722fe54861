#pragma once
// What a developer reads when script code fails: the pending exception turned into one text (the
// error's name and message, or the explanation of a call the watchdog stopped or a heap that ran
// out, then the tidied stack), and that text split into the summary line and the details that a
// failure display unfolds.
//
//   ExceptionText ── Error: ExplainInterruption │ ExplainOutOfMemory │ name + message; TidyStack
//                 ── string │ null (heap) │ any other value (its JSON text and the advice)
//   FailureTextParse ── working folder removed ── summary, details, expandable

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/shell_runtime.h"

namespace vorn {

// Takes the context's pending exception (freeing it) and returns its failure text in the arena
// (the heap when null); empty when no text could be produced.
base::Str ExceptionText(base::Arena* arena, JSContext* context);
// A thrown value's description is cut at this many bytes of its JSON text.
inline constexpr int kThrownJsonLimit = 1024;
// The watchdog's explanation of a stopped call when record says it stopped one and the message is
// the engine's "interrupted"; consumes the record. Empty otherwise.
base::Str ExplainInterruption(base::Arena* arena, base::Str message, ScriptInterruption* record);
// The heap's explanation for the engine's "out of memory" message, or for a thrown null when the
// runtime's allocator was refused memory since the current host entry began (the engine throws
// null when it has no room for its error); empty otherwise.
base::Str ExplainOutOfMemory(base::Arena* arena, JSContext* context, base::Str message, bool null_thrown);
// Blank lines and the evaluation wrapper's frames dropped, load versions ("?v=N") removed, runs of
// one line folded into the line and " ×N".
base::Str TidyStack(base::Arena* arena, base::Str stack);
// "%d ms" (rounded) below one second, else "%d s" (whole seconds); nothing for a null buffer or a
// size below 1.
void SpokenDuration(double seconds, char* buffer, int size);

extern const char kMemoryAdvice[];

// Appends text with every occurrence of marker removed (non-overlapping, scanning on after each);
// the whole text for an empty marker.
void ReplacePrefix(base::StrBuilder& builder, base::Str text, base::Str marker);

struct FailureText {
  base::Str summary;
  base::Str details;  // empty when there are none
  bool expandable = false;
};

// A summary longer than this many characters can be unfolded even without details.
inline constexpr int kSummaryFoldChars = 96;
FailureText FailureTextParse(base::Arena* arena, base::Str text);

}  // namespace vorn
