#pragma once
// Inline tokens as scripts see them. The kit keeps a token as a span over UTF-8 byte offsets of
// its flat text; a script holds the same text as a JavaScript string, whose offsets count UTF-16
// code units. Every range crossing between the two is converted here, and a conversion that
// would land inside a character is refused, never rounded: a rounded offset would silently move
// a chip onto a neighbouring character.
//
//   script range {start, end} ── DecodeUtf16Range ── Utf16ToUtf8Checked (token_offsets.h) ── kit byte range
//   kit byte range ── Utf8ToUtf16Offset ── RangeJs
//   failure code (InlineTokenError) ── ThrowTokenError ── Error {name, code, message}

#include <quickjs.h>

#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/token_offsets.h"
#include "vorn/text/input_tokens.h"

namespace vorn::shell {

// Reads a script token {id, text, label}: id and text through the engine's string conversion, a
// null or missing label becomes a copy of the text. The strings are heap copies owned by *out
// (FreeDecodedToken). False with the exception pending: a TypeError for a value that is not a
// plain object, or the conversion's own.
bool DecodeToken(JSContext* cx, JSValueConst value, InlineToken* out);
void FreeDecodedToken(InlineToken* token);

// A script range {start, end} in UTF-16 units of text as byte offsets. False with the token
// failure code in *code (1, or 2 for an end inside a surrogate pair); throws nothing itself
// unless reading a property throws, which is left pending and also reported as code 1.
bool DecodeUtf16Range(JSContext* cx, JSValueConst range, base::Str text, int* start, int* end, int* code);

// Throws an Error with "name" "Error", the code's "code" text and its message; JS_EXCEPTION.
JSValue ThrowTokenError(JSContext* cx, int code);

JSValue TokenJs(JSContext* cx, const InlineToken& token);
// {start, end} in UTF-16 units of text for the byte range.
JSValue RangeJs(JSContext* cx, base::Str text, int start, int end);
// {text, tokens: [{range, token}]} in the content's span order.
JSValue ContentJs(JSContext* cx, const InputContent& content);

}  // namespace vorn::shell
