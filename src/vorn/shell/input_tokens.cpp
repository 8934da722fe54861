// The component text state's methods over plain data, sharing the UTF-16 walk of the engine
// path (token_values.h) so that both binding styles agree on every offset.

#include "vorn/shell/input_tokens.h"

#include <cmath>
#include <utility>

#include "vorn/base/fmt.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/text_state.h"
#include "vorn/shell/token_offsets.h"
#include "vorn/text/input_selection.h"
#include "vorn/text/input_state.h"

namespace vorn::shell::input_tokens {

namespace {

// Gives null for a count of 0 as well as for a missing arena or memory, so callers treat null as
// "no elements". Each slot is constructed in place because the arena hands out raw storage.
ComponentDataValue* Items(base::Arena* arena, i32 count) {
  if (!arena || count <= 0) return nullptr;
  auto* items = static_cast<ComponentDataValue*>(
      arena->Push(sizeof(ComponentDataValue) * (u64)count, alignof(ComponentDataValue), true));
  if (items) {
    for (i32 i = 0; i < count; i++) new (&items[i]) ComponentDataValue();
  }
  return items;
}

// The copy lets a result outlive its source: Content and Tokens free the input content right after
// building their result.
ComponentDataValue Text(base::Arena* arena, base::Str text) {
  return ComponentDataValue::String(base::StrDup(arena, text));
}

// A call may come without a window, and then there is nothing to redraw.
void Invalidate(StateCall* call) {
  if (call->window) AppInvalidate(call->window);
}

// The state a method was called on; null after failing when there is none.
TextStateEntity* Live(StateCall* call, void* state) {
  if (!state) call->Fail(base::Str("retained state handle has been released"));
  return static_cast<TextStateEntity*>(state);
}

// False for null too, so an absent optional field and one of the wrong kind take the same branch.
bool IsString(const ComponentDataValue* v) { return v && v->kind == ComponentDataString; }

// A token whose strings must outlive the value (WithToken borrows them): copied into the arena.
InlineToken CopyToken(base::Arena* arena, const InlineToken& token) {
  return InlineToken{base::StrDup(arena, token.id), base::StrDup(arena, token.text), base::StrDup(arena, token.label)};
}

// The common last step of the changing methods: it asks for a redraw, sets a null result and
// returns true. Call it only once the change has been made, since a refused call must not redraw
// or report success.
bool Mutated(StateCall* call) {
  Invalidate(call);
  call->result = ComponentDataValue::Null();
  return true;
}

}  // namespace

// Each method runs this before it touches args, which is what makes args[0] and args[1] valid to
// read.
bool Arity(StateCall* call, i32 count, i32 expected, const char* method) {
  if (count == expected) return true;
  return Fail(call, base::fmt("invalid arguments for input state operation `%s`", method));
}

bool Fail(StateCall* call, base::Str text) { return call->Fail(text); }

// A null value is reported like one that is not an object. Only an absent field fails here; the
// kind of a present one is left to the caller. After a null, callers ask for no further field, so
// the first failure is the one that stands.
const ComponentDataValue* FieldOf(StateCall* call, const ComponentDataValue* value, const char* name) {
  if (!value || value->kind != ComponentDataObject) {
    Fail(call, base::Str("expected a plain object"));
    return nullptr;
  }
  const ComponentDataValue* field = value->Get(base::Str(name));
  if (!field) Fail(call, base::fmt("missing `%s`", name));
  return field;
}

bool ByteOffset(StateCall* call, base::Str text, const ComponentDataValue* value, int* out) {
  // Anything that is not a number becomes NaN, so the one check below refuses it together with -1,
  // 1.5 and infinity.
  double offset = value && value->kind == ComponentDataNumber ? value->number : NAN;
  // No UTF-16 offset exceeds the text's byte count: a larger one is refused before the walk.
  if (!std::isfinite(offset) || offset < 0 || std::floor(offset) != offset || offset > (double)text.len) {
    return FailToken(call, kTokenRange);
  }
  // The bound above is only a quick one. For "é", 2 bytes but 1 unit, an offset of 2 passes it,
  // and the walk has the final word on whether the offset fits the text.
  int code = 0;
  if (!Utf16ToUtf8Checked(text, offset, out, &code)) return FailToken(call, code);
  return true;
}

// Both ends are measured in the given text, so it must be the text the range belongs to. Equal
// ends are accepted as an empty range, but {start: 5, end: 2} is refused, not swapped. The outputs
// count only when this returns true, as start may be written before end fails.
bool DecodeRange(StateCall* call, base::Str text, const ComponentDataValue* range, int* start, int* end) {
  const ComponentDataValue* from = FieldOf(call, range, "start");
  const ComponentDataValue* to = from ? FieldOf(call, range, "end") : nullptr;
  if (!to || !ByteOffset(call, text, from, start) || !ByteOffset(call, text, to, end)) return false;
  if (*end < *start) return FailToken(call, kTokenRange);
  return true;
}

// Id and text are required strings. The label falls back to the text when it is absent or not a
// string: {id: "u1", text: "@bob"} gets the label "@bob". The result borrows its strings, so it
// must not outlive the value.
bool DecodeToken(StateCall* call, const ComponentDataValue* value, InlineToken* out) {
  const ComponentDataValue* id = FieldOf(call, value, "id");
  const ComponentDataValue* text = id ? FieldOf(call, value, "text") : nullptr;
  if (!text) return false;
  if (!IsString(id) || !IsString(text)) return Fail(call, base::Str("expected a string"));
  // FieldOf has already accepted value as an object, so it can be read directly here.
  const ComponentDataValue* label = value->Get(base::Str("label"));
  *out = InlineToken{id->text, text->text, IsString(label) ? label->text : text->text};
  return true;
}

// Expects an error code, not kTokenOk. The script gets a readable message and also a code it can
// test.
bool FailToken(StateCall* call, int code) {
  call->Fail(base::Str(InlineTokenErrorMessage(code)));
  call->SetCode(base::Str(TokenErrorCodeName(code)));
  return false;
}

ComponentDataValue TokenData(base::Arena* arena, const InlineToken& token) {
  static const char* const kNames[] = {"id", "text", "label"};
  ComponentDataValue values[] = {Text(arena, token.id), Text(arena, token.text), Text(arena, token.label)};
  return Object(arena, kNames, values, 3);
}

// Takes byte offsets and the text they were measured in. In "é@bob" the é takes 2 bytes but 1
// unit, so a token at bytes 2 to 6 is reported as 1 to 5.
ComponentDataValue RangeData(base::Arena* arena, base::Str text, int start, int end) {
  static const char* const kNames[] = {"start", "end"};
  ComponentDataValue values[] = {ComponentDataValue::Number(Utf8ToUtf16Offset(text, start)),
                                 ComponentDataValue::Number(Utf8ToUtf16Offset(text, end))};
  return Object(arena, kNames, values, 2);
}

namespace {

// Offsets are converted against the content's own text, so text and spans must come from the same
// content.
ComponentDataValue SpansData(base::Arena* arena, const InputContent& content) {
  static const char* const kNames[] = {"range", "token"};
  ComponentDataValue* items = Items(arena, content.spans.len);
  for (i32 i = 0; items && i < content.spans.len; i++) {
    const InlineTokenSpan& span = content.spans.els[i];
    ComponentDataValue values[] = {RangeData(arena, content.text, span.start, span.end), TokenData(arena, span.token)};
    items[i] = Object(arena, kNames, values, 2);
  }
  // The count follows the allocation, so without spans or memory the array is empty and claims no
  // elements.
  return ComponentDataValue::Array(items, items ? content.spans.len : 0);
}

}  // namespace

// Has the shape SetValue reads, so a script can hand the result of content back to set_value.
ComponentDataValue ContentData(base::Arena* arena, const InputContent& content) {
  static const char* const kNames[] = {"text", "tokens"};
  ComponentDataValue values[] = {Text(arena, content.text), SpansData(arena, content)};
  return Object(arena, kNames, values, 2);
}

// Copies the values one level deep: nested objects and arrays still point at their own arena
// storage, which must live as long as this object.
ComponentDataValue Object(base::Arena* arena, const char* const* names, const ComponentDataValue* values, i32 count) {
  ComponentDataValue object;
  object.kind = ComponentDataObject;
  ComponentDataValue* items = Items(arena, count);
  auto* keys =
      items ? static_cast<base::Str*>(arena->Push(sizeof(base::Str) * (u64)count, alignof(base::Str), true)) : nullptr;
  // Items, keys and count are set together only after both allocations succeed. Otherwise the
  // result is an object with no fields, not one with names but no values.
  if (!keys) return object;
  for (i32 i = 0; i < count; i++) {
    keys[i] = base::Str(names[i]);
    items[i] = values[i];
  }
  object.items = items;
  object.keys = keys;
  object.count = count;
  return object;
}

bool Value(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 0, "value")) return false;
  call->result = Text(call->arena, InputValue(&entity->input));
  return true;
}

// Takes a plain string or a {text, tokens} object. The object form is built aside in a separate
// content, so a bad token anywhere in the list leaves the input as it was.
bool SetValue(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 1, "set_value")) return false;
  InputState* input = &entity->input;
  if (args[0].kind == ComponentDataString) {
    InputSetValue(input, args[0].text);  // no history, no change event; the tokens go
    return Mutated(call);
  }
  // Also refuses the other kinds, such as numbers and null, because FieldOf demands an object.
  const ComponentDataValue* text = FieldOf(call, &args[0], "text");
  if (!text) return false;
  if (!IsString(text)) return Fail(call, base::Str("expected a string"));
  const ComponentDataValue* tokens = FieldOf(call, &args[0], "tokens");
  if (!tokens) return false;
  if (tokens->kind != ComponentDataArray) return Fail(call, base::Str("content.tokens must be an array"));
  InputContent content = InputContent::New(text->text);
  bool ok = true;
  for (i32 i = 0; ok && i < tokens->count; i++) {
    const ComponentDataValue* range = FieldOf(call, &tokens->items[i], "range");
    const ComponentDataValue* token_value = range ? FieldOf(call, &tokens->items[i], "token") : nullptr;
    int start = 0, end = 0;
    InlineToken token;
    // Ranges are measured in the new text, not in the one the input still holds. The chain stops
    // at the first failure, which keeps that failure's message.
    ok = token_value && DecodeRange(call, text->text, range, &start, &end) && DecodeToken(call, token_value, &token);
    if (!ok) break;
    int code = InputContent::WithToken(&content, start, end, CopyToken(call->arena, token));
    if (code != kTokenOk) ok = FailToken(call, code);
  }
  if (ok) InputSetValue(input, content);
  // Reached on success and failure alike: the loop breaks instead of returning so that the span
  // list is freed once on both paths.
  content.spans.Free();
  return ok && Mutated(call);
}

bool Content(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 0, "content")) return false;
  // The content belongs to this method and must be freed. ContentData copies its strings into the
  // call's arena first, so the result stays valid afterwards.
  InputContent* content = InputGetContent(&entity->input);
  if (!content) return Fail(call, base::Str("out of memory"));
  call->result = ContentData(call->arena, *content);
  InputContentFree(content);
  return true;
}

// Works like Content but returns only the span list, with the same order of copying before
// freeing.
bool Tokens(StateCall* call, void* state, const ComponentDataValue*, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 0, "tokens")) return false;
  InputContent* content = InputGetContent(&entity->input);
  if (!content) return Fail(call, base::Str("out of memory"));
  call->result = SpansData(call->arena, *content);
  InputContentFree(content);
  return true;
}

namespace {

// Expects ordered byte offsets. A refusal is passed to the script with its code and asks for no
// redraw.
bool ReplaceRange(StateCall* call, InputState* input, int start, int end, const InlineToken& token) {
  int code = InputReplaceRangeWithToken(input, call->app, call->window, start, end, token);
  return code == kTokenOk ? Mutated(call) : FailToken(call, code);
}

}  // namespace

bool ReplaceWithToken(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 1, "replace_with_token")) return false;
  InputState* input = &entity->input;
  InlineToken token;
  if (!DecodeToken(call, &args[0], &token)) return false;
  // The selection is already in bytes and needs no decoding. It may run backwards, so 7 to 3
  // becomes 3 to 7 before use.
  int start = input->selection.start, end = input->selection.end;
  if (start > end) std::swap(start, end);
  return ReplaceRange(call, input, start, end, token);
}

bool ReplaceRangeWithToken(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 2, "replace_range_with_token")) return false;
  InputState* input = &entity->input;
  int start = 0, end = 0;
  InlineToken token;
  // The range is decoded first, against the input's current text, so when both arguments are bad
  // the range failure is reported.
  if (!DecodeRange(call, InputValue(input), &args[0], &start, &end) || !DecodeToken(call, &args[1], &token)) {
    return false;
  }
  return ReplaceRange(call, input, start, end, token);
}

bool SetSelectedRange(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 1, "set_selected_range")) return false;
  InputState* input = &entity->input;
  int start = 0, end = 0;
  // A reversed range fails here and does not become a backward selection; equal ends are let
  // through.
  if (!DecodeRange(call, InputValue(input), &args[0], &start, &end)) return false;
  InputSetSelectedRangeWithDirection(input, call->app, call->window, start, end, false);
  return Mutated(call);
}

bool Replace(StateCall* call, void* state, const ComponentDataValue* args, i32 count) {
  TextStateEntity* entity = Live(call, state);
  if (!entity) return false;
  if (!Arity(call, count, 1, "replace")) return false;
  // Other kinds are refused, not converted to text. No range is passed below, so the place of the
  // replacement is left to the input.
  if (args[0].kind != ComponentDataString) return Fail(call, base::Str("expected a string"));
  InputReplaceTextInRange(&entity->input, call->app, call->window, nullptr, args[0].text);
  return Mutated(call);
}

}  // namespace vorn::shell::input_tokens
