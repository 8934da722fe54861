// The JSON writer: compact text (no spaces or line breaks) appended to a StrBuilder, and the
// string-literal escaper. Whatever the caller passes, the output stays valid JSON: keys and strings
// are escaped, NaN and the infinities become null, and every level of nesting, however deep,
// remembers whether it already holds an item so that items are always separated.
#include <charconv>

#include "vorn/base/fmt.h"
#include "vorn/base/json.h"

namespace vorn {

namespace {

constexpr int kFlagLevels = 32;  // levels kept in the writer's bit set; deeper ones in a vector

// Marks the current level as holding an item and says whether it held one already.
bool TakeLevelItem(JsonWriter* w) {
  int d = w->depth;
  if (d < kFlagLevels) {
    bool had = (w->hasItem >> d) & 1;
    w->hasItem |= 1u << d;
    return had;
  }
  int i = d - kFlagLevels;
  if (i >= w->deeperItems.len && !w->deeperItems.Resize(i + 1)) return true;
  bool had = w->deeperItems[i] != 0;
  w->deeperItems[i] = 1;
  return had;
}

void ClearLevel(JsonWriter* w, int d) {
  if (d < kFlagLevels) w->hasItem &= ~(1u << d);
  else if (d - kFlagLevels < w->deeperItems.len) w->deeperItems[d - kFlagLevels] = 0;
}

void Open(JsonWriter* w, char opener) {
  w->out->AppendChar(opener);
  w->depth++;
  ClearLevel(w, w->depth);
}

void Begin(JsonWriter* w, const char* key, char opener) {
  if (!w->out) return;
  Prefix(w, key);
  Open(w, opener);
}

void End(JsonWriter* w, char closer) {
  if (!w->out) return;
  if (w->depth > 0) w->depth--;
  w->out->AppendChar(closer);
}

// Shortest text that reads back to the same double, in the C locale's form.
void AppendNumber(base::StrBuilder* b, double v) {
  if (v != v || v - v != 0) {  // NaN, or an infinity (inf - inf is NaN)
    b->Append("null");
    return;
  }
  char buf[64];
  std::to_chars_result r;
  if (v >= -9223372036854775808.0 && v < 9223372036854775808.0 && v == (double)(long long)v) {
    r = std::to_chars(buf, buf + sizeof buf, (long long)v);  // -0.0 lands here and prints 0
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v);
  }
  b->Append(base::Str(buf, int(r.ptr - buf)));
}

// The value's text without separator or key (both written by the caller).
void WriteValueText(JsonWriter* w, const JsonValue* v) {
  switch (v->kind) {
    case kJsonNull:
      w->out->Append("null");
      break;
    case kJsonBool:
      w->out->Append(v->boolean ? "true" : "false");
      break;
    case kJsonNumber:
      AppendNumber(w->out, v->number);
      break;
    case kJsonString:
      shell::AppendJsonString(w->out, v->string);
      break;
    case kJsonArray:
      Open(w, '[');
      for (JsonValue* c = v->firstChild; c; c = c->next) w->Value(nullptr, c);
      End(w, ']');
      break;
    case kJsonObject:
      Open(w, '{');
      // Every member keeps its key, the empty one included (a member without a key is not
      // JSON); keys are Strs here because a decoded key may hold a NUL.
      for (JsonValue* c = v->firstChild; c; c = c->next) {
        if (c->kind > kJsonObject) continue;
        Prefix(w, nullptr);
        shell::AppendJsonString(w->out, c->key);
        w->out->AppendChar(':');
        WriteValueText(w, c);
      }
      End(w, '}');
      break;
    default:
      break;
  }
}

}  // namespace

void Prefix(JsonWriter* w, const char* key) {
  if (!w || !w->out) return;
  if (TakeLevelItem(w)) w->out->AppendChar(',');
  if (!key) return;
  shell::AppendJsonString(w->out, base::Str(key));
  w->out->AppendChar(':');
}

void JsonWriter::BeginObject(const char* key) { Begin(this, key, '{'); }
void JsonWriter::EndObject() { End(this, '}'); }
void JsonWriter::BeginArray(const char* key) { Begin(this, key, '['); }
void JsonWriter::EndArray() { End(this, ']'); }

void JsonWriter::String(const char* key, base::Str s) {
  if (!out) return;
  Prefix(this, key);
  shell::AppendJsonString(out, s);
}

void JsonWriter::Number(const char* key, double v) {
  if (!out) return;
  Prefix(this, key);
  AppendNumber(out, v);
}

void JsonWriter::Bool(const char* key, bool v) {
  if (!out) return;
  Prefix(this, key);
  out->Append(v ? "true" : "false");
}

void JsonWriter::Null(const char* key) {
  if (!out) return;
  Prefix(this, key);
  out->Append("null");
}

void JsonWriter::Raw(const char* key, base::Str json) {
  if (!out) return;
  Prefix(this, key);
  out->Append(json);
}

void JsonWriter::Value(const char* key, const JsonValue* v) {
  if (!out || !v || v->kind > kJsonObject) return;
  Prefix(this, key);
  WriteValueText(this, v);
}

namespace shell {

void AppendJsonString(base::StrBuilder* b, base::Str s) {
  static const char kHex[] = "0123456789abcdef";
  if (!b) return;
  b->AppendChar('"');
  for (int i = 0; i < s.len; i++) {
    unsigned char c = (unsigned char)s.s[i];
    if (c == '"' || c == '\\') {
      b->AppendChar('\\');
      b->AppendChar((char)c);
    } else if (c < 0x20) {
      char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
      b->Append(base::Str(esc, 6));
    } else {
      b->AppendChar((char)c);
    }
  }
  b->AppendChar('"');
}

}  // namespace shell

}  // namespace vorn
