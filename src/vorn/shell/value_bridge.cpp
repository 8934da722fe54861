// Script values into bridged values, with the checks of Background descriptions and shadow lists
// and the trial of a style's arguments on a scratch element. Every refusal throws into the calling
// script and leaves nothing behind but scratch memory; a getter that throws fails the bridge with
// its own exception.

#include "vorn/shell/value_bridge.h"

#include <quickjs.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vorn/elements/element.h"
#include "vorn/shell/style_bridge.h"

namespace vorn {

// Turns script arguments into `Bridged` values: BridgeStyleValue sends arrays given to `shadow`
// through BridgeShadows and ReadShadow, and hands other accepted shapes to BridgeValue, which
// routes marked objects to BridgeBackground. FillBackgroundSpec, ParseFiniteText and ShadowNumber
// check the individual fields. The bool-returning bridges share one convention: false means an
// exception is already pending, so a caller returns at once and must not throw over it. Memory
// comes from the caller's arena; ScratchMark lends out the per-thread one and rewinds it when its
// scope ends.
bool JsLength(JSContext* cx, JSValueConst value, i64* out) {
  *out = 0;
  JSValue length = JS_GetPropertyStr(cx, value, "length");
  if (JS_IsException(length)) return false;
  int failed = JS_ToInt64(cx, out, length);
  JS_FreeValue(cx, length);
  return failed == 0;
}

using shell::BackgroundSpec;
using shell::Bridged;
using shell::ShadowSpec;

namespace {

// The fields of one shadow record; the script declarations are checked against this table.
constexpr const char* kShadowFieldNames[] = {"x", "y", "blur", "spread", "color", "inset"};

// Created by the first ScratchMark on a thread and kept for later marks, which share it by
// nesting.
thread_local base::Arena* tScratch = nullptr;

// Arrays and functions are objects to the engine too, so both are excluded by hand. Other objects
// pass, including class instances and dates.
bool IsPlainObject(JSContext* cx, JSValueConst value) {
  return JS_IsObject(value) && !JS_IsArray(cx, value) && !JS_IsFunction(cx, value);
}

// The property as text; false with an exception pending when reading or converting throws.
bool PropertyText(JSContext* cx, JSValueConst object, const char* name, base::Arena* arena, base::Str* out) {
  JSValue v = JS_GetPropertyStr(cx, object, name);
  if (JS_IsException(v)) return false;
  // A missing property is not an error here: undefined converts to the text "undefined". A
  // description without `kind` therefore gets as far as FillBackgroundSpec and is refused there as
  // an unknown kind.
  bool ok = JsString(cx, v, arena, out);
  JS_FreeValue(cx, v);
  return ok;
}

// An array's length within limit; 0 a value that is no array or too long, -1 a thrown read.
int ArrayLength(JSContext* cx, JSValueConst array, int limit, bool* too_long) {
  *too_long = false;
  if (!JS_IsArray(cx, array)) return 0;
  i64 n = 0;
  if (!JsLength(cx, array, &n)) return -1;
  // The comparison is made in 64 bits, before narrowing. An array of length 4294967295 would
  // become -1 as an int, which callers read as a thrown exception.
  if (n > limit) {
    *too_long = true;
    return 0;
  }
  return (int)n;
}

// Reads the properties in a fixed order (kind, values, opacityFactor, colorSpace), since each read
// may run a script getter that throws. The rules of each kind are left to FillBackgroundSpec; this
// only requires `values` to be an array of at most kMaxBackgroundValues items.
bool BridgeBackground(JSContext* cx, JSValueConst object, base::Arena* arena, Bridged* out) {
  base::Str kind, space, values[kMaxBackgroundValues];
  if (!PropertyText(cx, object, "kind", arena, &kind)) return false;
  JSValue list = JS_GetPropertyStr(cx, object, "values");
  if (JS_IsException(list)) return false;
  bool too_long = false;
  bool is_array = JS_IsArray(cx, list);
  int count = ArrayLength(cx, list, kMaxBackgroundValues, &too_long);
  // An empty array passes this test. It is refused later with a more precise message, such as the
  // one saying that a solid background needs a color.
  bool ok = count >= 0 && is_array && !too_long;
  for (int i = 0; ok && i < count; i++) {
    JSValue item = JS_GetPropertyUint32(cx, list, (u32)i);
    ok = !JS_IsException(item) && JsString(cx, item, arena, &values[i]);
    JS_FreeValue(cx, item);
    if (!ok) count = -1;  // the exception is pending
  }
  JS_FreeValue(cx, list);
  if (!ok) {
    // Here count tells two failures apart. At 0 or more nothing has been thrown yet, as when
    // `values` is a string or has 9 items (both give 0), so a TypeError is raised. At -1 the
    // engine's own exception is pending and must stay.
    if (count >= 0) JS_ThrowTypeError(cx, "invalid Background description");
    return false;
  }
  JSValue factor = JS_GetPropertyStr(cx, object, "opacityFactor");
  if (JS_IsException(factor)) return false;
  double opacity = 0;
  // A missing opacityFactor converts to NaN without failing; FillBackgroundSpec then refuses it as
  // not finite.
  int failed = JS_ToFloat64(cx, &opacity, factor);
  JS_FreeValue(cx, factor);
  if (failed || !PropertyText(cx, object, "colorSpace", arena, &space)) return false;
  BackgroundSpec* spec = base::ArenaNew<BackgroundSpec>(arena);
  const char* message = nullptr;
  if (!spec || !FillBackgroundSpec(kind, values, count, (f32)opacity, space, spec, &message)) {
    if (arena == nullptr) delete spec;
    JS_ThrowTypeError(cx, "%s", message ? message : "invalid Background");
    return false;
  }
  *out = Bridged::Background(spec);
  return true;
}

// Fills one record in two passes: first the keys are checked against kShadowFieldNames, then each
// field is read. `index` is the zero-based position in the list and only serves the messages.
bool ReadShadow(JSContext* cx, JSValueConst entry, int index, base::Arena* arena, ShadowSpec* out) {
  if (!IsPlainObject(cx, entry)) {
    JS_ThrowTypeError(cx, "shadow %d: expected an object like { y: 1, blur: 2, color: \"#00000066\" }", index);
    return false;
  }
  JSPropertyEnum* keys = nullptr;
  u32 key_count = 0;
  // Only own, enumerable string keys are listed, so symbols and inherited properties go unchecked.
  // Without this pass a misspelt { blurr: 2 } would be accepted and give a blur of 0, because
  // ShadowNumber reads an absent field as 0.
  if (JS_GetOwnPropertyNames(cx, &keys, &key_count, entry, JS_GPN_STRING_MASK | JS_GPN_ENUM_ONLY) < 0) return false;
  bool ok = true;
  // The loop runs to the end even after a refusal, because every atom in the list has to be freed.
  // Once ok is false no further name is fetched.
  for (u32 k = 0; k < key_count; k++) {
    const char* name = ok ? JS_AtomToCString(cx, keys[k].atom) : nullptr;
    bool known = false;
    for (const char* field : kShadowFieldNames) known = known || (name && std::strcmp(name, field) == 0);
    if (ok && !known) {
      JS_ThrowTypeError(cx, "shadow %d: unknown field `%s`; a shadow takes x, y, blur, spread, color, inset", index,
                        name ? name : "");
      ok = false;
    }
    if (name) JS_FreeCString(cx, name);
    JS_FreeAtom(cx, keys[k].atom);
  }
  js_free(cx, keys);
  if (!ok) return false;
  if (!ShadowNumber(cx, entry, "x", false, index, &out->x) || !ShadowNumber(cx, entry, "y", false, index, &out->y) ||
      !ShadowNumber(cx, entry, "blur", true, index, &out->blur) ||
      !ShadowNumber(cx, entry, "spread", false, index, &out->spread)) {
    return false;
  }
  JSValue color = JS_GetPropertyStr(cx, entry, "color");
  if (JS_IsException(color)) return false;
  // The type is tested before converting, since JsString would turn a missing color into the text
  // "undefined" and a number into its digits. What the string contains is not examined here.
  if (!JS_IsString(color)) {
    JS_FreeValue(cx, color);
    JS_ThrowTypeError(cx, "shadow %d: `color` is required and must be a #rgb, #rrggbb or #rrggbbaa string", index);
    return false;
  }
  ok = JsString(cx, color, arena, &out->color);
  JS_FreeValue(cx, color);
  if (!ok) return false;
  JSValue inset = JS_GetPropertyStr(cx, entry, "inset");
  if (JS_IsException(inset)) return false;
  if (JS_IsBool(inset)) {
    out->inset = JS_ToBool(cx, inset) == 1;
  } else if (!JS_IsUndefined(inset)) {
    // An absent `inset` keeps the record's default. Anything else that is not a boolean is
    // refused, so 1 or null does not count as true or false.
    JS_FreeValue(cx, inset);
    JS_ThrowTypeError(cx, "shadow %d: `inset` must be a boolean", index);
    return false;
  }
  JS_FreeValue(cx, inset);
  return true;
}

// An empty list is valid and yields a null pointer with a count of 0. The first bad entry refuses
// the whole list.
bool BridgeShadows(JSContext* cx, JSValueConst list, base::Arena* arena, Bridged* out) {
  bool too_long = false;
  int count = ArrayLength(cx, list, kMaxShadows, &too_long);
  if (count < 0) return false;
  if (too_long) {
    JS_ThrowTypeError(cx, "shadow list is too large");
    return false;
  }
  ShadowSpec* shadows = count > 0 ? (ShadowSpec*)base::Alloc(arena, (int)sizeof(ShadowSpec) * count) : nullptr;
  if (count > 0 && !shadows) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  for (int i = 0; i < count; i++) {
    // The allocation is raw memory, so each record is constructed before it is read; ReadShadow
    // leaves `inset` untouched when the script omits it and relies on the default.
    new (&shadows[i]) ShadowSpec();
    JSValue entry = JS_GetPropertyUint32(cx, list, (u32)i);
    bool ok = !JS_IsException(entry) && ReadShadow(cx, entry, i, arena, &shadows[i]);
    JS_FreeValue(cx, entry);
    if (!ok) {
      // Arena memory is not released one piece at a time; it goes when the arena is rewound. Only
      // a heap array, used when arena is null, is freed here.
      if (!arena) base::Free(nullptr, shadows);
      return false;
    }
  }
  *out = Bridged::Shadows(shadows, count);
  return true;
}

}  // namespace

// Marks nest: an inner one records a later position and rewinds only to that, so what an outer
// scope pushed survives. If the arena cannot be created, `arena` stays null, the destructor does
// nothing, and the next mark tries again.
ScratchMark::ScratchMark() {
  if (!tScratch) tScratch = base::ArenaNew();
  arena = tScratch;
  if (!arena) return;
  arena->Lock();
  position = base::ArenaUsed(arena);
}

ScratchMark::~ScratchMark() {
  // The rewind comes before the unlock, so it happens while the lock is still held.
  if (!arena) return;
  // Most natives push nothing here: there is then nothing to pop.
  if (base::ArenaUsed(arena) != position) arena->PopTo(position);
  arena->Unlock();
}

bool JsString(JSContext* cx, JSValueConst value, base::Arena* arena, base::Str* out) {
  *out = base::Str();
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, value);
  if (!text) return false;
  *out = base::StrDup(arena, base::Str(text, (int)len));
  JS_FreeCString(cx, text);
  if (!out->s) *out = base::Str();
  return true;
}

EngineText::~EngineText() {
  if (held) JS_FreeCString(cx, held);
}

// May be called repeatedly on one object. Each call releases the previous buffer, so a copy of an
// earlier `text` must not be used afterwards. After a failure `held` is null and the destructor
// has nothing to free.
bool EngineText::Read(JSValueConst value) {
  if (held) JS_FreeCString(cx, held);
  size_t len = 0;
  held = JS_ToCStringLen(cx, &len, value);
  text = held ? base::Str(held, (int)len) : base::Str();
  return held != nullptr;
}

// Tests run from the simplest types to objects, and nothing is coerced: the string "4" stays a
// string, and a boxed Number object is not taken as a number. Only strings and backgrounds use the
// arena. Numbers pass as they are, with no test for finiteness.
bool BridgeValue(JSContext* cx, JSValueConst value, base::Arena* arena, Bridged* out) {
  if (JS_IsNull(value) || JS_IsUndefined(value)) {
    *out = Bridged::Nil();
    return true;
  }
  if (JS_IsBool(value)) {
    *out = Bridged::Bool(JS_ToBool(cx, value) == 1);
    return true;
  }
  // A number's value as the conversion would give it, read in place.
  if (JS_VALUE_GET_TAG(value) == JS_TAG_INT) {
    *out = Bridged::Number((double)JS_VALUE_GET_INT(value));
    return true;
  }
  if (JS_TAG_IS_FLOAT64(JS_VALUE_GET_TAG(value))) {
    *out = Bridged::Number(JS_VALUE_GET_FLOAT64(value));
    return true;
  }
  if (JS_IsString(value)) {
    base::Str text;
    if (!JsString(cx, value, arena, &text)) return false;
    *out = Bridged::String(text);
    return true;
  }
  if (IsPlainObject(cx, value)) {
    // A Background description is recognised by a truthy `__background` property. An object
    // without it falls through to the TypeError below.
    JSValue marker = JS_GetPropertyStr(cx, value, "__background");
    if (JS_IsException(marker)) return false;
    int truthy = JS_ToBool(cx, marker);
    JS_FreeValue(cx, marker);
    if (truthy == 1) return BridgeBackground(cx, value, arena, out);
  }
  JS_ThrowTypeError(cx, "unsupported argument type; expected null, boolean, number, string, Background or function");
  return false;
}

// Only arrays and objects need the style's name. A primitive given to `shadow` is bridged like any
// other and not refused here.
bool BridgeStyleValue(JSContext* cx, base::Str name, JSValueConst value, base::Arena* arena, Bridged* out) {
  // A primitive is neither an array nor an object: only the plain bridging applies to it.
  if (!JS_IsObject(value)) return BridgeValue(cx, value, arena, out);
  bool is_shadow = base::StrEq(name, "shadow");
  if (JS_IsArray(cx, value)) {
    if (is_shadow) return BridgeShadows(cx, value, arena, out);
    JS_ThrowTypeError(cx, "`%.*s` does not take an array", name.len, name.s);
    return false;
  }
  if (is_shadow && JS_IsObject(value)) {
    JS_ThrowTypeError(cx,
                      "`shadow` expects an array of shadows; wrap a single one in [ ]: "
                      "shadow([{ y: 1, blur: 2, color: \"#00000066\" }])");
    return false;
  }
  return BridgeValue(cx, value, arena, out);
}

bool ParseFiniteText(base::Str text, f32* out) {
  // The upper limit leaves room for the terminator in the 64-byte buffer; strtod needs one, while
  // a Str carries its length separately.
  if (!text.s || text.len < 1 || text.len > 63) return false;
  char buf[64];
  std::memcpy(buf, text.s, (size_t)text.len);
  buf[text.len] = 0;
  char* end = nullptr;
  double v = std::strtod(buf, &end);
  // The number must use up the whole text: "12px" stops after "12" and is refused. So are "nan"
  // and "inf", which strtod itself accepts.
  if (end != buf + text.len || !std::isfinite(v)) return false;
  // A value beyond the float range would become infinite when stored.
  f32 narrowed = (f32)v;
  if (!std::isfinite(narrowed)) return false;
  *out = narrowed;
  return true;
}

// Opacity is checked before the kind, so a bad opacity is reported even for an unknown kind.
// Surplus values are ignored, colors are stored without being parsed, and the stored texts still
// point at the caller's bytes. After a refusal *out may be partly filled and must not be used.
bool FillBackgroundSpec(base::Str kind, const base::Str* values, int count, f32 opacity, base::Str color_space,
                        BackgroundSpec* out, const char** message) {
  if (!std::isfinite(opacity) || opacity < 0) {
    *message = "background opacity must be finite and non-negative";
    return false;
  }
  *out = BackgroundSpec();
  out->opacity = opacity;
  out->color_space = color_space;
  auto is = [&](const char* name) { return base::StrEq(kind, name); };
  if (is("solid")) {
    if (count < 1) {
      *message = "solid background needs a color";
      return false;
    }
    out->kind = shell::BackgroundSpecSolid;
    out->color = values[0];
    return true;
  }
  if (is("checkerboard")) {
    if (count < 2 || !ParseFiniteText(values[1], &out->checker_size)) {
      *message = "checkerboard size must be finite";
      return false;
    }
    out->kind = shell::BackgroundSpecCheckerboard;
    out->color = values[0];
    return true;
  }
  if (is("pattern-slash")) {
    if (count < 3 || !ParseFiniteText(values[1], &out->slash_width) ||
        !ParseFiniteText(values[2], &out->slash_interval)) {
      *message = "slash pattern width and interval must be finite";
      return false;
    }
    out->kind = shell::BackgroundSpecSlashPattern;
    out->color = values[0];
    return true;
  }
  if (is("linear-gradient")) {
    // The order is angle, first color, first position, second color, second position. For "90",
    // "#fff", "0", "#000", "1", items 0, 2 and 4 must parse as numbers, while 1 and 3 are taken as
    // colors.
    if (count < 5 || !ParseFiniteText(values[0], &out->angle) || !ParseFiniteText(values[2], &out->from_position) ||
        !ParseFiniteText(values[4], &out->to_position)) {
      *message = "gradient angle, colors and stop positions must be finite";
      return false;
    }
    out->kind = shell::BackgroundSpecLinearGradient;
    out->from_color = values[1];
    out->to_color = values[3];
    return true;
  }
  *message = "unknown Background kind";
  return false;
}

bool ShadowNumber(JSContext* cx, JSValueConst shadow, const char* field, bool non_negative, int index, f32* out) {
  JSValue v = JS_GetPropertyStr(cx, shadow, field);
  if (JS_IsException(v)) return false;
  if (JS_IsUndefined(v)) {
    *out = 0;
    return true;
  }
  double n = 0;
  // Nothing is converted: "4" and null are refused, and only undefined counts as absent.
  bool ok = JS_IsNumber(v) && JS_ToFloat64(cx, &n, v) == 0 && std::isfinite(n) && !(non_negative && n < 0);
  JS_FreeValue(cx, v);
  if (!ok) {
    JS_ThrowTypeError(cx, "shadow %d: `%s` must be a finite%s number of pixels", index, field,
                      non_negative ? ", non-negative" : "");
    return false;
  }
  *out = (f32)n;
  return true;
}

// Leaves an exception pending exactly when it returns false.
bool StyleArgumentAccepts(JSContext* cx, const shell::SpecOp& op, bool* by_value) {
  ShellError error;
  // Most styles are decided by their value alone; the rest are tried on a scratch element, at 16
  // pixels a rem: the trial only asks whether the arguments are accepted, not what they give.
  shell::ParamStyleCheck check = shell::CheckParamStyle(op, &error);
  bool ok = check == shell::ParamStyleAccepted;
  // A refusal decided by the value alone also sets by_value to true; it does not mean that the
  // style was accepted.
  if (by_value) *by_value = check != shell::ParamStyleNeedsElement;
  if (check == shell::ParamStyleNeedsElement) {
    // The mark covers only this block, so the trial element's memory is rewound as soon as the
    // verdict is known.
    ScratchMark scratch;
    El* element = Div(scratch.arena);
    ok = element && shell::ApplyParamStyle(element, op, &error, 16);
  }
  if (!ok) {
    base::Str text = ShellErrorText(error);
    if (text.len > 0) {
      JS_ThrowTypeError(cx, "%.*s", text.len, text.s);
    } else {
      JS_ThrowTypeError(cx, "invalid style");
    }
  }
  // Cleared only after the message has been formatted into the exception.
  ShellErrorClear(&error);
  return ok;
}

JSValue SpecFailure(JSContext* cx, const shell::SpecError& error) {
  ScratchMark scratch;
  base::Str message = shell::SpecErrorMessage(scratch.arena, error);
  // The message lives in scratch memory, so it has to be formatted into the engine's error before
  // this function returns and the mark rewinds.
  if (message.len > 0) return JS_ThrowTypeError(cx, "%.*s", message.len, message.s);
  return JS_ThrowTypeError(cx, "the element description was refused");
}

}  // namespace vorn
