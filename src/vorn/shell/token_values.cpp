// The UTF-16 walk over UTF-8 text and the script shapes of tokens, ranges and content.

#include "vorn/shell/token_values.h"

#include <quickjs.h>

#include <cmath>

namespace vorn::shell {

namespace {

// One step of the walk at byte i: how many bytes the sequence there takes and how many UTF-16
// units it counts. A sequence is taken whole only when its lead announces it, it fits and every
// continuation byte is one; otherwise the single byte counts one unit.
void Step(base::Str text, int i, int* bytes, int* units) {
  u8 lead = (u8)text.s[i];
  int need = base::Utf8CharLen(lead);
  if (need > 1 && i + need <= text.len) {
    bool whole = true;
    for (int k = 1; k < need && whole; k++) whole = base::Utf8IsCont(text.s[i + k]);
    if (whole) {
      *bytes = need;
      *units = need == 4 ? 2 : 1;  // four bytes hold a code point at or above U+10000
      return;
    }
  }
  *bytes = 1;
  *units = 1;
}

void SetString(JSContext* cx, JSValueConst object, const char* name, base::Str text) {
  JS_SetPropertyStr(cx, object, name, JS_NewStringLen(cx, text.s ? text.s : "", (size_t)(text.len > 0 ? text.len : 0)));
}

// The property as a heap text; false with the conversion's exception pending.
bool HeapText(JSContext* cx, JSValueConst value, base::Str* out) {
  size_t len = 0;
  const char* s = JS_ToCStringLen(cx, &len, value);
  if (!s) return false;
  *out = base::StrDup(base::Str(s, (int)len));
  JS_FreeCString(cx, s);
  if (len > 0 && !out->s) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  return true;
}

}  // namespace

bool Utf16ToUtf8Checked(base::Str text, double offset, int* byte, int* code) {
  *byte = 0;
  *code = kTokenOk;
  if (!std::isfinite(offset) || offset < 0 || std::floor(offset) != offset) {
    *code = kTokenRange;
    return false;
  }
  int len = text.s && text.len > 0 ? text.len : 0;
  double count = 0;
  int at = 0;
  for (;;) {
    if (count == offset) {
      *byte = at;
      return true;
    }
    if (at >= len) {
      *code = kTokenRange;  // past the end
      return false;
    }
    int bytes = 1, units = 1;
    Step(text, at, &bytes, &units);
    at += bytes;
    count += units;
    if (count > offset) {
      *code = kTokenSplitsGrapheme;  // between the two halves of a surrogate pair
      return false;
    }
  }
}

int Utf8ToUtf16Offset(base::Str text, int byte) {
  int len = text.s && text.len > 0 ? text.len : 0;
  if (byte > len) byte = len;
  int units = 0;
  for (int at = 0; at < byte;) {
    int b = 1, u = 1;
    Step(text, at, &b, &u);
    at += b;
    units += u;
  }
  return units;
}

const char* TokenErrorCodeName(int code) {
  static const char* const kNames[] = {"InvalidRange", "InvalidBoundary", "InvalidToken",       "OverlappingTokens",
                                       "TextMismatch", "UnsupportedMode", "ValidationRejected", "CompositionActive"};
  return code >= 1 && code <= 8 ? kNames[code - 1] : "Error";
}

bool DecodeToken(JSContext* cx, JSValueConst value, InlineToken* out) {
  *out = InlineToken{};
  if (!JS_IsObject(value) || JS_IsArray(cx, value) > 0) {
    JS_ThrowTypeError(cx, "token must be a plain object");
    return false;
  }
  JSValue id = JS_GetPropertyStr(cx, value, "id");
  JSValue text = JS_GetPropertyStr(cx, value, "text");
  JSValue label = JS_GetPropertyStr(cx, value, "label");
  bool ok = !JS_IsException(id) && !JS_IsException(text) && !JS_IsException(label) && HeapText(cx, id, &out->id) &&
            HeapText(cx, text, &out->text);
  if (ok) {
    if (JS_IsNull(label) || JS_IsUndefined(label)) {
      out->label = base::StrDup(out->text);
      if (out->text.len > 0 && !out->label.s) {
        JS_ThrowOutOfMemory(cx);
        ok = false;
      }
    } else {
      ok = HeapText(cx, label, &out->label);
    }
  }
  JS_FreeValue(cx, id);
  JS_FreeValue(cx, text);
  JS_FreeValue(cx, label);
  if (!ok) FreeDecodedToken(out);
  return ok;
}

void FreeDecodedToken(InlineToken* token) {
  base::StrFree(token->id);
  base::StrFree(token->text);
  base::StrFree(token->label);
  *token = InlineToken{};
}

bool DecodeUtf16Range(JSContext* cx, JSValueConst range, base::Str text, int* start, int* end, int* code) {
  *start = *end = 0;
  *code = kTokenRange;
  if (!JS_IsObject(range) || JS_IsArray(cx, range) > 0) return false;
  double offsets[2] = {NAN, NAN};
  const char* const kNames[] = {"start", "end"};
  for (int i = 0; i < 2; i++) {
    JSValue v = JS_GetPropertyStr(cx, range, kNames[i]);
    if (JS_IsException(v)) {
      JS_FreeValue(cx, JS_GetException(cx));
      return false;
    }
    // An offset that does not convert reads as NaN, which the walk refuses with code 1.
    if (JS_ToFloat64(cx, &offsets[i], v) != 0) {
      JS_FreeValue(cx, JS_GetException(cx));
      offsets[i] = NAN;
    }
    JS_FreeValue(cx, v);
  }
  if (!Utf16ToUtf8Checked(text, offsets[0], start, code) || !Utf16ToUtf8Checked(text, offsets[1], end, code)) {
    return false;
  }
  if (*end < *start) {
    *code = kTokenRange;
    return false;
  }
  return true;
}

JSValue ThrowTokenError(JSContext* cx, int code) {
  JSValue error = JS_NewError(cx);
  SetString(cx, error, "message", base::Str(InlineTokenErrorMessage(code)));
  SetString(cx, error, "code", base::Str(TokenErrorCodeName(code)));
  SetString(cx, error, "name", base::Str("Error"));
  return JS_Throw(cx, error);
}

JSValue TokenJs(JSContext* cx, const InlineToken& token) {
  JSValue o = JS_NewObject(cx);
  SetString(cx, o, "id", token.id);
  SetString(cx, o, "text", token.text);
  SetString(cx, o, "label", token.label);
  return o;
}

JSValue RangeJs(JSContext* cx, base::Str text, int start, int end) {
  JSValue o = JS_NewObject(cx);
  JS_SetPropertyStr(cx, o, "start", JS_NewInt32(cx, Utf8ToUtf16Offset(text, start)));
  JS_SetPropertyStr(cx, o, "end", JS_NewInt32(cx, Utf8ToUtf16Offset(text, end)));
  return o;
}

JSValue ContentJs(JSContext* cx, const InputContent& content) {
  JSValue o = JS_NewObject(cx);
  SetString(cx, o, "text", content.text);
  JSValue tokens = JS_NewArray(cx);
  for (int i = 0; i < content.spans.len; i++) {
    const InlineTokenSpan& span = content.spans.els[i];
    JSValue item = JS_NewObject(cx);
    JS_SetPropertyStr(cx, item, "range", RangeJs(cx, content.text, span.start, span.end));
    JS_SetPropertyStr(cx, item, "token", TokenJs(cx, span.token));
    JS_SetPropertyUint32(cx, tokens, (u32)i, item);
  }
  JS_SetPropertyStr(cx, o, "tokens", tokens);
  return o;
}

}  // namespace vorn::shell
