#pragma once
// The editable subset of an element's style as a small JSON object, as the element inspector
// shows it and reads the user's edits back: colours as "#rrggbb" or "#rrggbbaa", lengths as
// numbers, and the padding as one number or an object of its four sides.
//
//   StyleToJson ── JsonColor / JsonNum per line ── trailing comma dropped ── "}"
//   StyleFromJson ── JsonParse ── ReadColor x3 ── ReadNum x7 ── solid background, gaps ── padding

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/elements/style.h"

namespace vorn::component {

// The text of the style's editable fields, in the arena (the heap without one).
base::Str StyleToJson(base::Arena* arena, const Style& style);

// Reads the text over the style (which holds the element's base values on entry). On success the
// fields named by the text are set and *mask holds their StyleField bits. On failure *error gets
// a one-line message on the heap (the caller frees it with StrFree); fields and bits set before
// the failing key stay set. The arena holds the parse and is needed. Numbers must be finite.
bool StyleFromJson(base::Arena* arena, base::Str text, Style* style, u32* mask, base::Str* error);

// One "  \"key\": value,\n" line of the writer.
void JsonColor(base::StrBuilder* b, const char* key, Rgba c);
void JsonNum(base::StrBuilder* b, const char* key, f32 v);

// One key of the reader: a missing key or a JSON null leaves the field and the mask alone; a
// usable value sets the field and `bit`; anything else fails with the key's message in *error.
bool ReadColor(const JsonValue* obj, const char* key, Rgba* dst, u32 bit, u32* mask, base::Str* error);
bool ReadNum(const JsonValue* obj, const char* key, f32* dst, u32 bit, u32* mask, base::Str* error);

}  // namespace vorn::component
