// JSON: a reader that builds a tree of nodes in an arena, accessors that answer a fallback for a
// missing or mistyped member, and a streaming writer of compact text into a StrBuilder.
//
//   JsonParse(arena, text) -> JsonValue tree -> JsonGet / JsonAt / JsonLen -> JsonString / ...
//   JsonWriter{&builder}.BeginObject(...) ... String / Number / Value ... EndObject()
//
// The reader is lenient where strtod is (leading '+', hexadecimal, "inf"), stops after the first
// complete value and refuses nesting deeper than kJsonMaxDepth. The writer always produces valid
// JSON: keys and strings are escaped, numbers that have no JSON form are written as null.
#pragma once

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"

namespace base {
struct StrBuilder;
}

namespace vorn {

enum JsonKind : u8 {
  kJsonNull = 0,
  kJsonBool = 1,
  kJsonNumber = 2,
  kJsonString = 3,
  kJsonArray = 4,
  kJsonObject = 5,
};

// Arrays and objects nested deeper than this fail to parse; the recursion stays bounded.
constexpr int kJsonMaxDepth = 512;

// One node, allocated zeroed in the parse arena. Strings are decoded and NUL-terminated there.
struct JsonValue {
  u8 kind;
  u8 boolean;
  double number;
  base::Str string;
  base::Str key;  // the member's name inside an object
  JsonValue* firstChild;
  JsonValue* next;
};

struct JsonParser {
  base::Arena* arena;
  const char* pos;
  const char* end;
  bool error;
  int depth;
};

// Null for a null arena, a null or empty text, a syntax error or nesting past kJsonMaxDepth.
// Text after the first complete value is not examined; nodes made before an error stay.
JsonValue* JsonParse(base::Arena* arena, base::Str text);
// The first member whose key equals name ignoring ASCII case; null when there is none.
JsonValue* JsonGet(const JsonValue* object, const char* name);
JsonValue* JsonAt(const JsonValue* v, int i);
int JsonLen(const JsonValue* v);
base::Str JsonString(const JsonValue* v, base::Str fallback);
double JsonNumber(const JsonValue* v, double fallback);
bool JsonBool(const JsonValue* v, bool fallback);

// A zero-filled writer with `out` set is ready; a null `out` makes every call do nothing.
// A key of null writes no key (array elements).
struct JsonWriter {
  base::StrBuilder* out;
  u32 hasItem;                // levels 0 to 31: the level already holds an item
  base::Vec<u8> deeperItems;  // the same for levels from 32 on
  int depth;

  void BeginObject(const char* key);
  void EndObject();
  void BeginArray(const char* key);
  void EndArray();
  void String(const char* key, base::Str s);
  // Integral values up to 2^63 as integers, others with the shortest text that reads back to
  // the same double; NaN and the infinities, which JSON cannot hold, as null.
  void Number(const char* key, double v);
  void Bool(const char* key, bool v);
  void Null(const char* key);
  // The text as it is: the caller passes one complete, non-empty JSON value.
  void Raw(const char* key, base::Str json);
  // A parsed tree written back out; nothing for null.
  void Value(const char* key, const JsonValue* v);
};

// The separator and key of the next item: ',' when the level already holds one, then the key.
void Prefix(JsonWriter* w, const char* key);

namespace shell {
// s as a complete JSON string literal: '"' and '\' escaped, bytes below 0x20 as \u00xx.
void AppendJsonString(base::StrBuilder* b, base::Str s);
}  // namespace shell

}  // namespace vorn
