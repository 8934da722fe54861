// The JSON reader and the accessors over its tree. Every node and decoded string lives in the
// caller's arena; a failure anywhere sets the parser's error flag and every enclosing level fails
// too. A string's buffer is sized by a scan to its closing quote, so a long document costs its own
// size once, and nesting is bounded so that hostile input cannot exhaust the stack.
#include <cstdlib>
#include <cstring>

#include "vorn/base/c_locale.h"
#include "vorn/base/json.h"

namespace vorn {

namespace {

constexpr u32 kReplacementChar = 0xFFFD;

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void SkipSpace(JsonParser* p) {
  while (p->pos < p->end && IsJsonSpace(*p->pos)) p->pos++;
}

bool Fail(JsonParser* p) {
  p->error = true;
  return false;
}

JsonValue* NewNode(JsonParser* p, u8 kind) {
  auto* v = (JsonValue*)p->arena->Push(sizeof(JsonValue), alignof(JsonValue), true);
  if (!v) {
    Fail(p);
    return nullptr;
  }
  v->kind = kind;
  return v;
}

// The byte count from the opening quote's successor to the closing quote; -1 when the text ends
// first (an escape skips the byte after its backslash).
int StringSourceLen(const char* from, const char* end) {
  const char* q = from;
  while (q < end) {
    if (*q == '"') return int(q - from);
    q += *q == '\\' ? 2 : 1;
  }
  return -1;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at p (p + 4 <= end checked by the caller); -1 when one is not a digit.
int Hex4(const char* p) {
  int v = 0;
  for (int i = 0; i < 4; i++) {
    int d = HexValue(p[i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

bool IsHighSurrogate(int u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(int u) { return u >= 0xDC00 && u <= 0xDFFF; }

// A \u escape with p just after the 'u': a pair of halves joins into one code point, a lone half
// becomes U+FFFD. Advances p past what it used; false for a bad escape.
bool DecodeUnicodeEscape(const char** p, const char* end, u32* cp) {
  if (end - *p < 4) return false;
  int u = Hex4(*p);
  if (u < 0) return false;
  *p += 4;
  *cp = (u32)u;
  if (IsLowSurrogate(u)) *cp = kReplacementChar;
  if (!IsHighSurrogate(u)) return true;
  *cp = kReplacementChar;
  if (end - *p < 6 || (*p)[0] != '\\' || (*p)[1] != 'u') return true;
  int low = Hex4(*p + 2);
  if (low < 0 || !IsLowSurrogate(low)) return true;  // the next escape is decoded on its own
  *p += 6;
  *cp = 0x10000 + (((u32)u - 0xD800) << 10) + ((u32)low - 0xDC00);
  return true;
}

char SimpleEscape(char c) {
  switch (c) {
    case 'b':
      return '\b';
    case 'f':
      return '\f';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    default:
      return c;  // '"', '\\', '/' and any other byte stand for themselves
  }
}

// Decodes the string whose opening quote is at p->pos into the arena.
bool ParseString(JsonParser* p, base::Str* out) {
  SkipSpace(p);
  if (p->pos >= p->end || *p->pos != '"') return Fail(p);
  const char* src = p->pos + 1;
  int srcLen = StringSourceLen(src, p->end);
  if (srcLen < 0) return Fail(p);
  char* buf = (char*)p->arena->Push((u64)srcLen + 1, 1, false);
  if (!buf) return Fail(p);
  const char* end = src + srcLen;
  char* w = buf;
  while (src < end) {
    char c = *src++;
    if (c != '\\') {
      *w++ = c;
      continue;
    }
    char e = *src++;  // the scan guarantees a byte after every backslash before the quote
    if (e != 'u') {
      *w++ = SimpleEscape(e);
      continue;
    }
    u32 cp = 0;
    if (!DecodeUnicodeEscape(&src, end, &cp)) return Fail(p);
    w += base::Utf8Encode(w, cp);
  }
  *w = 0;
  *out = base::Str(buf, int(w - buf));
  p->pos = end + 1;
  return true;
}

JsonValue* ParseValue(JsonParser* p);

// Bytes that can belong to a number as strtod reads it (digits, signs, the point, exponents,
// hexadecimal digits, "inf", "nan" and its parenthesised tag).
bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '+' || c == '-' ||
         c == '.' || c == '_' || c == '(' || c == ')';
}

// The whole run of number bytes is converted, however long: a cut copy would read a long
// mantissa or exponent as another number (or stop inside it and fail the enclosing array).
JsonValue* ParseNumber(JsonParser* p) {
  const char* run_end = p->pos;
  while (run_end < p->end && IsNumberByte(*run_end)) run_end++;
  size_t n = (size_t)(run_end - p->pos);
  char small[64];
  char* buf = n < sizeof(small) ? small : (char*)std::malloc(n + 1);
  if (!buf) {
    Fail(p);
    return nullptr;
  }
  std::memcpy(buf, p->pos, n);
  buf[n] = 0;
  char* stop = buf;
  double d = base::StrToDoubleC(buf, &stop);
  size_t used = (size_t)(stop - buf);
  if (buf != small) std::free(buf);
  if (used == 0) {
    Fail(p);
    return nullptr;
  }
  p->pos += used;
  JsonValue* v = NewNode(p, kJsonNumber);
  if (v) v->number = d;
  return v;
}

bool StartsWithLiteral(JsonParser* p, const char* lit, int n) {
  return p->end - p->pos >= n && std::memcmp(p->pos, lit, (size_t)n) == 0;
}

JsonValue* ParseLiteral(JsonParser* p) {
  JsonValue* v = nullptr;
  if (StartsWithLiteral(p, "true", 4)) {
    if ((v = NewNode(p, kJsonBool))) v->boolean = 1;
    p->pos += 4;
  } else if (StartsWithLiteral(p, "false", 5)) {
    v = NewNode(p, kJsonBool);
    p->pos += 5;
  } else if (StartsWithLiteral(p, "null", 4)) {
    v = NewNode(p, kJsonNull);
    p->pos += 4;
  } else {
    v = ParseNumber(p);
  }
  return v;
}

// After an item: ',' continues (true), the closer ends (true, *done set); anything else fails.
bool AfterItem(JsonParser* p, char closer, bool* done) {
  SkipSpace(p);
  if (p->pos >= p->end) return Fail(p);
  char c = *p->pos++;
  if (c == closer) {
    *done = true;
    return true;
  }
  return c == ',' ? true : Fail(p);
}

// Arrays and objects: the opener is already taken.
JsonValue* ParseContainer(JsonParser* p, u8 kind) {
  char closer = kind == kJsonArray ? ']' : '}';
  JsonValue* v = NewNode(p, kind);
  if (!v) return nullptr;
  SkipSpace(p);
  if (p->pos < p->end && *p->pos == closer) {
    p->pos++;
    return v;
  }
  JsonValue** link = &v->firstChild;
  for (bool done = false; !done;) {
    base::Str key;
    if (kind == kJsonObject) {
      if (!ParseString(p, &key)) return nullptr;
      SkipSpace(p);
      if (p->pos >= p->end || *p->pos++ != ':') return Fail(p), nullptr;
    }
    JsonValue* child = ParseValue(p);
    if (!child) return nullptr;
    child->key = key;
    *link = child;
    link = &child->next;
    if (!AfterItem(p, closer, &done)) return nullptr;
  }
  return v;
}

JsonValue* ParseValue(JsonParser* p) {
  SkipSpace(p);
  if (p->pos >= p->end) return Fail(p), nullptr;
  char c = *p->pos;
  if (c == '"') {
    JsonValue* v = NewNode(p, kJsonString);
    if (v && !ParseString(p, &v->string)) return nullptr;
    return v;
  }
  if (c != '[' && c != '{') return ParseLiteral(p);
  if (p->depth >= kJsonMaxDepth) return Fail(p), nullptr;
  p->pos++;
  p->depth++;
  JsonValue* v = ParseContainer(p, c == '[' ? kJsonArray : kJsonObject);
  p->depth--;
  return v;
}

}  // namespace

JsonValue* JsonParse(base::Arena* arena, base::Str text) {
  if (!arena || !text.s || text.len <= 0) return nullptr;
  JsonParser p{arena, text.s, text.s + text.len, false, 0};
  JsonValue* v = ParseValue(&p);
  return p.error ? nullptr : v;
}

JsonValue* JsonGet(const JsonValue* object, const char* name) {
  if (!object || object->kind != kJsonObject || !name) return nullptr;
  int n = (int)std::strlen(name);
  for (JsonValue* c = object->firstChild; c; c = c->next) {
    if (c->key.len == n && base::StrEqI(c->key, name)) return c;
  }
  return nullptr;
}

JsonValue* JsonAt(const JsonValue* v, int i) {
  if (!v || i < 0) return nullptr;
  JsonValue* c = v->firstChild;
  while (c && i-- > 0) c = c->next;
  return c;
}

int JsonLen(const JsonValue* v) {
  int n = 0;
  for (JsonValue* c = v ? v->firstChild : nullptr; c; c = c->next) n++;
  return n;
}

base::Str JsonString(const JsonValue* v, base::Str fallback) {
  return v && v->kind == kJsonString ? v->string : fallback;
}

double JsonNumber(const JsonValue* v, double fallback) { return v && v->kind == kJsonNumber ? v->number : fallback; }

bool JsonBool(const JsonValue* v, bool fallback) { return v && v->kind == kJsonBool ? v->boolean != 0 : fallback; }

}  // namespace vorn
