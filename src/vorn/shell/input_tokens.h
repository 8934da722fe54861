#pragma once
// The methods of a registered component's "InputState" and "TextareaState": the text and its
// inline tokens as plain data (offsets in UTF-16 units of the text, as scripts count them), and
// the pieces they are made of. Every method checks its whole input before it changes the state;
// a failure is left in the call (a token failure with its code) for the state-method native to
// throw.
//
//   state method native ── StateCall ── Value / SetValue / ... (TextStateEntity) ── result or Fail

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/text/input_tokens.h"

namespace vorn::shell::input_tokens {

// True when count is the method's argument count; else fails with "invalid arguments for input
// state operation `%s`".
bool Arity(StateCall* call, i32 count, i32 expected, const char* method);
// Fails the call with the text (copied into the call's arena); false.
bool Fail(StateCall* call, base::Str text);
// The field of an object; null after failing with "expected a plain object" or "missing `%s`".
const ComponentDataValue* FieldOf(StateCall* call, const ComponentDataValue* value, const char* name);
// A UTF-16 offset of the text as a byte offset; false after failing with token error 1 or 2.
bool ByteOffset(StateCall* call, base::Str text, const ComponentDataValue* value, int* out);
// A {start, end} range of the text as byte offsets; false after failing.
bool DecodeRange(StateCall* call, base::Str text, const ComponentDataValue* range, int* start, int* end);
// A {id, text, label?} token whose strings are borrowed from the value; false after failing.
bool DecodeToken(StateCall* call, const ComponentDataValue* value, InlineToken* out);
// Fails with the token error's message and records its code text; false.
bool FailToken(StateCall* call, int code);

ComponentDataValue TokenData(base::Arena* arena, const InlineToken& token);
ComponentDataValue RangeData(base::Arena* arena, base::Str text, int start, int end);
ComponentDataValue ContentData(base::Arena* arena, const InputContent& content);
// An object of the named values (names static or in the arena).
ComponentDataValue Object(base::Arena* arena, const char* const* names, const ComponentDataValue* values, i32 count);

// The eight state methods; state is the TextStateEntity.
bool Value(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool SetValue(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool Content(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool Tokens(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool ReplaceWithToken(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool ReplaceRangeWithToken(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool SetSelectedRange(StateCall* call, void* state, const ComponentDataValue* args, i32 count);
bool Replace(StateCall* call, void* state, const ComponentDataValue* args, i32 count);

}  // namespace vorn::shell::input_tokens

namespace vorn::shell {

// The script methods of the retained text states, in the order the declarations list them. One
// table: InputState and TextareaState are the same text record, single- or multi-line.
inline constexpr StateMethodDescriptor kInputTokenStateMethods[] = {
    {"value", "(): string", 1, input_tokens::Value},
    {"set_value", "(value: string | InputContent): void", 0, input_tokens::SetValue},
    {"content", "(): InputContent", 1, input_tokens::Content},
    {"tokens", "(): InlineTokenSpan[]", 1, input_tokens::Tokens},
    {"replace_with_token", "(token: InlineToken): void", 0, input_tokens::ReplaceWithToken},
    {"replace_range_with_token", "(range: InputRange, token: InlineToken): void", 0,
     input_tokens::ReplaceRangeWithToken},
    {"set_selected_range", "(range: InputRange): void", 0, input_tokens::SetSelectedRange},
    {"replace", "(text: string): void", 0, input_tokens::Replace},
};
inline constexpr const auto& kTextareaTokenStateMethods = kInputTokenStateMethods;

}  // namespace vorn::shell
