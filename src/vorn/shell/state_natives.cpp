// The natives behind the retained states a script makes itself: single-line inputs and text
// areas (their text, inline tokens, numeric options and row policy), sliders and one-time codes,
// the subscriptions of their events, and the element node a retained element maker pushes for
// its state. Each state is an entry of the runtime's retained store; a script holds its handle.
// Every native validates all it was given before it writes anything, so a refused call leaves the
// state as it was.

#include <quickjs.h>

#include <cmath>
#include <utility>

#include "vorn/headless_components/otp_input.h"
#include "vorn/headless_components/runtime_services.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/retained_store.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/text_state.h"
#include "vorn/shell/token_values.h"
#include "vorn/shell/value_bridge.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_tokens.h"

namespace vorn {

namespace {

using shell::RetainedEntry;

constexpr const char* kTextReleased = "this text state has been released";
constexpr const char* kOtpReleased = "this OTP state has been released";

// Kind masks for a lookup.
constexpr u32 kText = 1u << shell::RetainedInput | 1u << shell::RetainedTextarea;
// Each mask has one bit per entry kind, so a lookup can accept several kinds at once: kText takes
// inputs and text areas, this one inputs alone.
constexpr u32 kInputOnly = 1u << shell::RetainedInput;
constexpr u32 kTextareaOnly = 1u << shell::RetainedTextarea;
constexpr u32 kSlider = 1u << shell::RetainedSlider;
constexpr u32 kOtp = 1u << shell::RetainedOtp;

// Null when the context has no runtime behind it. The callers fold that into their ordinary
// failures: lookups report a released state, creators report that creating failed.
shell::RetainedStore* StoreOf(JSContext* cx) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  return impl && impl->owner ? &impl->owner->retained : nullptr;
}

// The entry of argv[0] when it is the runtime's and of one of the kinds; null with the released
// message thrown (or the handle conversion's own exception).
RetainedEntry* Resolve(JSContext* cx, JSValueConst handle, u32 kinds, const char* released) {
  // Handles come from script as plain numbers. JS_ToIndex drops a fraction and throws a RangeError
  // for a negative or too large number, which is the exception left pending here.
  uint64_t value = 0;
  if (JS_ToIndex(cx, &value, handle) != 0) return nullptr;
  shell::RetainedStore* store = StoreOf(cx);
  RetainedEntry* entry = store ? store->Find(value) : nullptr;
  // The shift binds tighter than the &, so this tests the single bit of the entry's kind.
  bool usable = entry && (kinds >> entry->kind & 1u) != 0;
  // An OTP or slider entry keeps only an entity id, and the entity can be gone while the entry
  // remains, so each use checks it again. Text entries hold their input by pointer and need only
  // the null test further down.
  if (usable && entry->kind == shell::RetainedOtp)
    usable = EntityGet(entry->app, Entity<OtpState>{entry->otp}) != nullptr;
  if (usable && entry->kind == shell::RetainedSlider) {
    usable = EntityGet(entry->app, Entity<SliderState>{entry->slider}) != nullptr;
  }
  if (usable && (entry->kind == shell::RetainedInput || entry->kind == shell::RetainedTextarea)) usable = entry->input;
  if (usable) return entry;
  JS_ThrowTypeError(cx, "%s", released);
  return nullptr;
}

// "this %s state has been released" with the kind's name, formatted once.
RetainedEntry* ResolveNamed(JSContext* cx, JSValueConst handle, u32 kinds, const char* kind) {
  // Works for text and slider kinds only: whatever is not a slider is judged by its input pointer,
  // so OTP entries go through Resolve instead.
  uint64_t value = 0;
  if (JS_ToIndex(cx, &value, handle) != 0) return nullptr;
  shell::RetainedStore* store = StoreOf(cx);
  RetainedEntry* entry = store ? store->Find(value) : nullptr;
  if (entry && (kinds >> entry->kind & 1u) != 0) {
    bool live = entry->kind == shell::RetainedSlider
                    ? EntityGet(entry->app, Entity<SliderState>{entry->slider}) != nullptr
                    : entry->input != nullptr;
    // A handle of the wrong kind falls through to the same "released" message as one that is no
    // longer in the store.
    if (live) return entry;
  }
  JS_ThrowTypeError(cx, "this %s state has been released", kind);
  return nullptr;
}

// The current host call; false with "%s needs a live host call" thrown.
bool LiveHost(JSContext* cx, const char* operation, shell::ScopeHostContext* host) {
  *host = shell::ScopeCurrentHost();
  // The host context is written out even when the call is refused; callers must go by the return
  // value, not by the fields.
  if (host->active) return true;
  JS_ThrowTypeError(cx, "%s needs a live host call", operation);
  return false;
}

void Invalidate(const shell::ScopeHostContext& host) {
  // A host call can be active without a window; then there is nothing to redraw and the state
  // change alone stands.
  if (host.window) AppInvalidate(host.window);
}

// A text argument where null and undefined mean none; false with the conversion's exception.
bool OptionalText(JSContext* cx, JSValueConst value, base::Arena* arena, base::Str* out) {
  *out = base::Str();
  // None comes out as an empty Str with a true result, so callers cannot tell a missing text from
  // an empty one. Other text is placed in the given arena and lives only as long as the caller's
  // scratch mark.
  if (JS_IsNull(value) || JS_IsUndefined(value)) return true;
  return JsString(cx, value, arena, out);
}

// Makes a missing trailing argument read as undefined, which OptionalText then takes as none.
JSValue Arg(int argc, JSValueConst* argv, int i) { return i < argc ? argv[i] : JS_UNDEFINED; }

// Neither this nor OtpOf checks for null. Callers must have got the entry from Resolve or
// ResolveNamed in the same call, since those have just looked the entity up.
SliderState* SliderOf(const RetainedEntry* entry) { return EntityGet(entry->app, Entity<SliderState>{entry->slider}); }
OtpState* OtpOf(const RetainedEntry* entry) { return EntityGet(entry->app, Entity<OtpState>{entry->otp}); }

// --- Creation ---

JSValue NativeInputStateNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  // The native table registers this function twice: magic 0 makes a single-line input, magic 1 a
  // text area.
  bool multi_line = magic == 1;
  const char* api = multi_line ? "TextareaState.new(...)" : "InputState.new(...)";
  static const char* const kNames[] = {"placeholder", "value", "rows"};
  // The third name, "rows", matters only for the text area. The count check also makes the direct
  // reads of argv below valid, up to argv[2] in the multi-line case.
  if (!shell::RequireArguments(cx, argc, multi_line ? 3 : 2, api, kNames)) return JS_EXCEPTION;
  if (shell::RefuseRetainedCreation(cx, api)) return JS_EXCEPTION;
  shell::ScopeHostContext host;
  if (!LiveHost(cx, api, &host)) return JS_EXCEPTION;
  ScratchMark scratch;
  base::Str placeholder, value;
  if (!OptionalText(cx, argv[0], scratch.arena, &placeholder) || !OptionalText(cx, argv[1], scratch.arena, &value)) {
    return JS_EXCEPTION;
  }
  int rows = 0;
  // rows stays 0 when none was given, or for a single-line input; an explicit count has to be at
  // least 1, so 0 reaches the store only with the meaning "not given".
  if (multi_line && !JS_IsNull(argv[2]) && !JS_IsUndefined(argv[2])) {
    if (JS_ToInt32(cx, &rows, argv[2]) != 0) return JS_EXCEPTION;
    // JS_ToInt32 truncates first: 2.9 is taken as 2, while 0.5 and NaN become 0 and are refused
    // here.
    if (rows < 1) return JS_ThrowTypeError(cx, "TextareaState.new rows must be a positive whole number");
  }
  shell::RetainedStore* store = StoreOf(cx);
  u64 handle = store ? store->CreateInput(multi_line, placeholder, value, rows, host.app, shell::ScopeCurrentView(),
                                          shell::ScopeCurrentApplication())
                     : 0;
  // 0 is never a valid handle here: it stands for a failed creation and also for a missing store.
  if (handle == 0) {
    return JS_ThrowInternalError(cx, multi_line ? "creating textarea state failed" : "creating input state failed");
  }
  // The script keeps the handle as an ordinary number. JS_ToIndex reads such numbers back exactly
  // up to 2^53 - 1.
  return JS_NewInt64(cx, (i64)handle);
}

// A script slider value: one number, or a [start, end] pair, narrowed to single precision. False
// with a TypeError thrown (or the conversion's own exception).
bool ReadSliderValue(JSContext* cx, JSValueConst value, f32* start, f32* end, bool* range) {
  // The value is read by length and index, so even a single number has to come inside a
  // one-element array, the form NativeSliderValue returns.
  i64 count = 0;
  bool counted = JsLength(cx, value, &count);
  // JS_GetException takes the pending exception off the context and hands over its reference,
  // which must be freed. The slider's own message then replaces it.
  if (!counted) JS_FreeValue(cx, JS_GetException(cx));
  if (!counted || (count != 1 && count != 2)) {
    JS_ThrowTypeError(cx, "slider value must contain one number or a [start, end] pair");
    return false;
  }
  // [2, 5] gives start 2, end 5 and range true; [5] gives start 0, end 5 and range false. The
  // outputs are written only once each element has passed.
  f32 numbers[2] = {0, 0};
  for (int i = 0; i < (int)count; i++) {
    JSValue element = JS_GetPropertyUint32(cx, value, (u32)i);
    double number = NAN;
    // An element whose read threw is not converted; it counts as a failed conversion and ends in
    // the same "finite numbers" message.
    int failed = JS_IsException(element) ? -1 : JS_ToFloat64(cx, &number, element);
    JS_FreeValue(cx, element);
    if (failed != 0) JS_FreeValue(cx, JS_GetException(cx));
    // Checked after narrowing: a double beyond the float range would become infinite.
    numbers[i] = (f32)number;
    if (failed != 0 || !std::isfinite(numbers[i])) {
      JS_ThrowTypeError(cx, "slider values must be finite numbers");
      return false;
    }
  }
  *range = count == 2;
  *start = count == 2 ? numbers[0] : 0;
  *end = count == 2 ? numbers[1] : numbers[0];
  return true;
}

// Converts the arguments first, then checks them as a set, then asks for a live host, and only
// then creates the state, so a refusal at any step leaves nothing to undo.
JSValue NativeSliderStateNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "SliderState.new(...)";
  static const char* const kNames[] = {"min", "max", "step", "scale", "value"};
  if (!shell::RequireArguments(cx, argc, 5, kApi, kNames)) return JS_EXCEPTION;
  if (shell::RefuseRetainedCreation(cx, kApi)) return JS_EXCEPTION;
  double bounds[3] = {0, 0, 0};
  for (int i = 0; i < 3; i++) {
    // An undefined bound converts to NaN without an exception; the finiteness test below is what
    // refuses it.
    if (JS_ToFloat64(cx, &bounds[i], argv[i]) != 0) return JS_EXCEPTION;
  }
  ScratchMark scratch;
  base::Str scale;
  if (!JsString(cx, argv[3], scratch.arena, &scale)) return JS_EXCEPTION;
  f32 start = 0, value = 0;
  bool range = false;
  if (!ReadSliderValue(cx, argv[4], &start, &value, &range)) return JS_EXCEPTION;
  // The checks run on the narrowed values, the ones the slider will keep. Bounds of 16777216 and
  // 16777217 differ as doubles but become the same float, so "minimum < maximum" refuses them.
  f32 minimum = (f32)bounds[0], maximum = (f32)bounds[1], step = (f32)bounds[2];
  bool logarithmic = base::StrEq(scale, "logarithmic");
  // A logarithmic scale also needs a minimum above 0, because the logarithm has no value at 0 or
  // below. Any scale name other than the two compared here is refused.
  bool valid = std::isfinite(minimum) && std::isfinite(maximum) && std::isfinite(step) && minimum < maximum &&
               step > 0 && (logarithmic || base::StrEq(scale, "linear")) && (!logarithmic || minimum > 0);
  if (!valid) {
    return JS_ThrowTypeError(cx, "SliderState.new needs a finite min below max, a positive step and a valid scale");
  }
  shell::ScopeHostContext host;
  if (!LiveHost(cx, kApi, &host)) return JS_EXCEPTION;
  shell::RetainedStore* store = StoreOf(cx);
  // With a single number, range is false and start is the 0 that ReadSliderValue left.
  u64 handle =
      store ? store->CreateSlider(minimum, maximum, step, logarithmic ? SliderLogarithmic : SliderLinear, start, value,
                                  range, host.app, shell::ScopeCurrentView(), shell::ScopeCurrentApplication())
            : 0;
  if (handle == 0) return JS_ThrowInternalError(cx, "creating slider state failed");
  return JS_NewInt64(cx, (i64)handle);
}

JSValue NativeOtpStateNew(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kApi = "OtpState.new(...)";
  static const char* const kNames[] = {"length", "value", "masked"};
  // Only the length is required; the value and the masked flag may be left out, which is why they
  // are read through Arg and an argc test.
  if (!shell::RequireArguments(cx, argc, 1, kApi, kNames)) return JS_EXCEPTION;
  if (shell::RefuseRetainedCreation(cx, kApi)) return JS_EXCEPTION;
  int length = 0;
  if (JS_ToInt32(cx, &length, argv[0]) != 0) return JS_EXCEPTION;
  // The limits apply after truncation, so 6.9 makes a code of length 6 and 0.9 is refused as 0.
  if (length < 1 || length > 64) {
    return JS_ThrowTypeError(cx, "OtpState.new(length) expects a whole number between 1 and 64");
  }
  ScratchMark scratch;
  base::Str value;
  if (!OptionalText(cx, Arg(argc, argv, 1), scratch.arena, &value)) return JS_EXCEPTION;
  // JS_ToBool answers -1 when it fails, so comparing with 0 makes a failure count as false, as a
  // missing argument does.
  bool masked = argc > 2 && JS_ToBool(cx, argv[2]) > 0;
  shell::ScopeHostContext host;
  if (!LiveHost(cx, kApi, &host)) return JS_EXCEPTION;
  shell::RetainedStore* store = StoreOf(cx);
  u64 handle = store ? store->CreateOtp(length, value, masked, host.app, shell::ScopeCurrentView(),
                                        shell::ScopeCurrentApplication())
                     : 0;
  if (handle == 0) return JS_ThrowInternalError(cx, "creating OTP state failed");
  return JS_NewInt64(cx, (i64)handle);
}

// --- Text states ---

enum TextOp : int {
  // These values index kTextOps and the argument names in NativeTextState, so the three orders
  // must stay the same. They also travel in the low four bits of the magic number, which leaves
  // room for values up to 15.
  TextValue = 0,
  TextContent,
  TextTokens,
  TextSetValue,
  TextSetContent,
  TextReplaceWithToken,
  TextReplaceRangeWithToken,
  TextSetSelectedRange,
  TextReplace,
};

// What NativeTextState checks before it runs an op, so that the individual cases need not repeat
// it.
struct TextOpInfo {
  const char* name;  // in messages
  int arguments;     // with the handle
  // Set for ops that change the text or the selection; these go through RefuseRetainedMutation
  // before the handle is even looked up.
  bool mutates;
  // Set for ops that must run inside a live host call. An op without it gets an empty host context
  // and must not use it.
  bool host;
};

// One row per TextOp, in its order. content() and tokens() are the two rows that work without a
// live host call; value() reads too, but asks for one.
constexpr TextOpInfo kTextOps[] = {
    {"value()", 1, false, true},
    {"content()", 1, false, false},
    {"tokens()", 1, false, false},
    {"set_value()", 2, true, true},
    {"set_value()", 2, true, true},
    {"replace_with_token()", 2, true, true},
    {"replace_range_with_token()", 3, true, true},
    {"set_selected_range()", 2, true, true},
    {"replace()", 2, true, true},
};

// Text with tokens from a script content object: everything is checked before the input is
// touched, so a refused span leaves the text as it was.
JSValue SetContent(JSContext* cx, InputState* state, JSValueConst content, const shell::ScopeHostContext& host) {
  if (!JS_IsObject(content) || JS_IsArray(cx, content) > 0)
    return JS_ThrowTypeError(cx, "content must be a plain object");
  ScratchMark scratch;
  JSValue text_value = JS_GetPropertyStr(cx, content, "text");
  base::Str text;
  bool ok = !JS_IsException(text_value) && JsString(cx, text_value, scratch.arena, &text);
  // The text has been placed in the scratch arena by now, so the script value can go before the
  // result is tested, on success and on failure alike.
  JS_FreeValue(cx, text_value);
  if (!ok) return JS_EXCEPTION;
  JSValue tokens = JS_GetPropertyStr(cx, content, "tokens");
  if (JS_IsException(tokens)) return JS_EXCEPTION;
  // Leaving the tokens out, or giving null, means plain text: count then stays 0 and the loop
  // below does not run.
  bool none = JS_IsNull(tokens) || JS_IsUndefined(tokens);
  if (!none && JS_IsArray(cx, tokens) <= 0) {
    JS_FreeValue(cx, tokens);
    return JS_ThrowTypeError(cx, "content.tokens must be an array");
  }
  InputContent built = InputContent::New(text);
  // WithToken borrows the token strings: they are kept until the input has its copies.
  base::Vec<InlineToken> decoded;
  i64 count = 0;
  bool failed = !none && !JsLength(cx, tokens, &count);
  for (i64 i = 0; !failed && i < count; i++) {
    JSValue span = JS_GetPropertyUint32(cx, tokens, (u32)i);
    // Each read is skipped once the one before it threw, and the exception marker is carried along
    // instead. Freeing such a marker does nothing, so the three frees at the end of the loop body
    // fit every outcome.
    JSValue range = JS_IsException(span) ? JS_EXCEPTION : JS_GetPropertyStr(cx, span, "range");
    JSValue token_value = JS_IsException(range) ? JS_EXCEPTION : JS_GetPropertyStr(cx, span, "token");
    InlineToken token;
    int start = 0, end = 0, code = 0;
    // A decoded token goes into the list before its span is added, because the list is what frees
    // it at the end of the function. When the append itself fails, no list entry exists, so that
    // token is freed on the spot.
    if (JS_IsException(token_value) || !shell::DecodeToken(cx, token_value, &token)) {
      failed = true;
    } else if (!decoded.Append(token)) {
      shell::FreeDecodedToken(&token);
      JS_ThrowOutOfMemory(cx);
      failed = true;
    } else if (!shell::DecodeUtf16Range(cx, range, text, &start, &end, &code) ||
               (code = InputContent::WithToken(&built, start, end, token)) != kTokenOk) {
      // code comes either from decoding the range or from WithToken, for a span the content does
      // not accept; both report through the same token errors.
      shell::ThrowTokenError(cx, code);
      failed = true;
    }
    JS_FreeValue(cx, token_value);
    JS_FreeValue(cx, range);
    JS_FreeValue(cx, span);
  }
  JS_FreeValue(cx, tokens);
  if (!failed) {
    // This is the first write to the input, reached only when every span was accepted. A bad third
    // token therefore leaves the old text in place even though two spans were already built.
    InputSetValue(state, built);
    Invalidate(host);
  }
  // Cleanup for both outcomes. On success it has to come after InputSetValue, since the built
  // content still points at the decoded strings until then.
  built.spans.Free();
  for (InlineToken& token : decoded) shell::FreeDecodedToken(&token);
  decoded.Free();
  return failed ? JS_EXCEPTION : JS_UNDEFINED;
}

// A script range against the input's current text, as byte offsets; false with the token error
// thrown.
bool ByteRange(JSContext* cx, const InputState* state, JSValueConst range, int* start, int* end) {
  int code = 0;
  // Script ranges count UTF-16 units while the input works in bytes. In "é!" the units 1 to 2, the
  // exclamation mark, are the bytes 2 to 3, because "é" is one unit but two bytes. The result
  // holds only until the text changes.
  if (shell::DecodeUtf16Range(cx, range, InputValue(state), start, end, &code)) return true;
  shell::ThrowTokenError(cx, code);
  return false;
}

// With a null range the token replaces the current selection; otherwise the script's range
// overrides it. Serves both replace_with_token() and replace_range_with_token().
JSValue ReplaceWithToken(JSContext* cx, InputState* state, JSValueConst token_value, const JSValueConst* range,
                         const shell::ScopeHostContext& host) {
  InlineToken token;
  if (!shell::DecodeToken(cx, token_value, &token)) return JS_EXCEPTION;
  int start = state->selection.start, end = state->selection.end;
  // A selection can be stored with its start after its end; 7 to 3 becomes 3 to 7 before it is
  // used as a range.
  if (start > end) std::swap(start, end);
  JSValue result = JS_UNDEFINED;
  if (range && !ByteRange(cx, state, *range, &start, &end)) {
    result = JS_EXCEPTION;
  } else if (int code = InputReplaceRangeWithToken(state, host.app, host.window, start, end, token); code != kTokenOk) {
    result = shell::ThrowTokenError(cx, code);
  } else {
    Invalidate(host);
  }
  // Runs for every outcome after a successful decode, including a replace that worked, so the
  // input must not keep pointers into this token.
  shell::FreeDecodedToken(&token);
  return result;
}

// magic: the TextOp, plus 16 for the text-area spelling (both take either kind of entry).
JSValue NativeTextState(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  // Magic 19 is the text-area spelling of op 3, TextSetValue. The extra 16 only separates the
  // table entries and has no effect past this line.
  int op = magic & 15;
  const TextOpInfo& info = kTextOps[op];
  static const char* const kNames[][3] = {{"handle"},
                                          {"handle"},
                                          {"handle"},
                                          {"handle", "value"},
                                          {"handle", "content"},
                                          {"handle", "token"},
                                          {"handle", "range", "token"},
                                          {"handle", "range"},
                                          {"handle", "text"}};
  // Must come first: it is what makes argv[0], and the later arguments that the op reads, present.
  if (!shell::RequireArguments(cx, argc, info.arguments, info.name, kNames[op])) return JS_EXCEPTION;
  if (info.mutates && shell::RefuseRetainedMutation(cx, info.name)) return JS_EXCEPTION;
  RetainedEntry* entry = Resolve(cx, argv[0], kText, kTextReleased);
  if (!entry) return JS_EXCEPTION;
  shell::ScopeHostContext host;
  if (info.host && !LiveHost(cx, info.name, &host)) return JS_EXCEPTION;
  InputState* state = entry->input;
  switch (op) {
    case TextValue: {
      base::Str text = InputValue(state);
      return JS_NewStringLen(cx, text.s ? text.s : "", (size_t)(text.len > 0 ? text.len : 0));
    }
    case TextContent:
    case TextTokens: {
      // InputGetContent hands over a content object that has to be freed here once ContentJs has
      // turned it into script values.
      InputContent* content = InputGetContent(state);
      if (!content) return JS_ThrowOutOfMemory(cx);
      JSValue object = shell::ContentJs(cx, *content);
      InputContentFree(content);
      if (op == TextContent) return object;
      // tokens() builds the whole content object and keeps one property of it. The property read
      // returns a reference of its own, so the object can be released before the tokens are
      // returned.
      JSValue tokens = JS_GetPropertyStr(cx, object, "tokens");
      JS_FreeValue(cx, object);
      return tokens;
    }
    case TextSetValue: {
      ScratchMark scratch;
      base::Str text;
      if (!JsString(cx, argv[1], scratch.arena, &text)) return JS_EXCEPTION;
      // Reached only after the conversion has worked, so a bad argument cannot clear the text.
      InputSetValue(state, text);
      Invalidate(host);
      return JS_UNDEFINED;
    }
    case TextSetContent:
      return SetContent(cx, state, argv[1], host);
    case TextReplaceWithToken:
      return ReplaceWithToken(cx, state, argv[1], nullptr, host);
    case TextReplaceRangeWithToken:
      // The script passes the range before the token, hence argv[2] for the token and the address
      // of argv[1] for the range.
      return ReplaceWithToken(cx, state, argv[2], &argv[1], host);
    case TextSetSelectedRange: {
      int start = 0, end = 0;
      // The offsets are worked out against the text as it is now, and nothing in between changes
      // it before the selection is set.
      if (!ByteRange(cx, state, argv[1], &start, &end)) return JS_EXCEPTION;
      InputSetSelectedRangeWithDirection(state, host.app, host.window, start, end, false);
      Invalidate(host);
      return JS_UNDEFINED;
    }
    // Only TextReplace gets here, as every other op has a case above. It passes no range of its
    // own.
    default: {
      ScratchMark scratch;
      base::Str text;
      if (!JsString(cx, argv[1], scratch.arena, &text)) return JS_EXCEPTION;
      InputReplaceTextInRange(state, host.app, host.window, nullptr, text);
      Invalidate(host);
      return JS_UNDEFINED;
    }
  }
}

// The setters of one kind of text state: the mutation rule, the lookup of that kind and a live
// host, all under the setter's name.
RetainedEntry* TextSetter(JSContext* cx, int argc, JSValueConst* argv, int needed, const char* name, u32 kind,
                          const char* kind_name, const char* const* names, shell::ScopeHostContext* host) {
  // A null result means an exception is pending, and callers return JS_EXCEPTION without throwing
  // again. The argument count is checked first because argv[0] is read below.
  if (!shell::RequireArguments(cx, argc, needed, name, names)) return nullptr;
  if (shell::RefuseRetainedMutation(cx, name)) return nullptr;
  RetainedEntry* entry = ResolveNamed(cx, argv[0], kind, kind_name);
  // The state is judged before the host, so a released handle is reported as released even outside
  // a host call.
  if (!entry || !LiveHost(cx, name, host)) return nullptr;
  return entry;
}

const char* const kHandleValue[] = {"handle", "value"};

// magic 0 step, 1 minimum, 2 maximum. Null clears the option.
JSValue NativeInputNumeric(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  shell::ScopeHostContext host;
  RetainedEntry* entry =
      TextSetter(cx, argc, argv, 2, "numeric input setter", kInputOnly, "input", kHandleValue, &host);
  if (!entry) return JS_EXCEPTION;
  // undefined clears the option just as null does.
  bool set = !JS_IsNull(argv[1]) && !JS_IsUndefined(argv[1]);
  double value = 0;
  if (set && JS_ToFloat64(cx, &value, argv[1]) != 0) return JS_EXCEPTION;
  if (set && !std::isfinite(value)) return JS_ThrowTypeError(cx, "numeric input option must be finite or null");
  // The options live on the retained entry, not in the InputState. The flag is needed beside the
  // number because 0 is a legal setting: a minimum of 0 has the flag set, a cleared minimum has 0
  // with the flag off.
  bool* flag = magic == 0 ? &entry->has_step : magic == 1 ? &entry->has_minimum : &entry->has_maximum;
  f64* field = magic == 0 ? &entry->step : magic == 1 ? &entry->minimum : &entry->maximum;
  *flag = set;
  *field = set ? value : 0;
  Invalidate(host);
  return JS_UNDEFINED;
}

// magic 0 masked, 1 loading.
JSValue NativeInputFlag(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  shell::ScopeHostContext host;
  RetainedEntry* entry = TextSetter(cx, argc, argv, 2, "input setter", kInputOnly, "input", kHandleValue, &host);
  if (!entry) return JS_EXCEPTION;
  // The conditional expression on the next line names the field being assigned, so one statement
  // serves both setters.
  u8 on = JS_ToBool(cx, argv[1]) > 0 ? 1 : 0;
  (magic == 0 ? entry->input->masked : entry->input->loading) = on;
  Invalidate(host);
  return JS_UNDEFINED;
}

// A row count of at least 1; false with the message thrown.
bool PositiveRows(JSContext* cx, JSValueConst value, int* rows) {
  // Truncates before comparing: 1.9 passes as 1 and 0.9 fails as 0. *rows is written even when the
  // count is refused, so callers read into a local and touch the state only after success.
  if (JS_ToInt32(cx, rows, value) != 0) return false;
  if (*rows >= 1) return true;
  JS_ThrowTypeError(cx, "textarea rows must be positive");
  return false;
}

// magic 0 rows, 1 auto-grow, 2 soft wrap, 3 submit on Enter.
JSValue NativeTextareaSetter(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  static const char* const kRows[] = {"handle", "rows"};
  static const char* const kAutoGrow[] = {"handle", "min_rows", "max_rows"};
  // The maximum of auto-grow has a message of its own when it is missing.
  shell::ScopeHostContext host;
  // Just two arguments are demanded, even for auto-grow, so that a missing maximum reaches the
  // check further down and gets its message there.
  RetainedEntry* entry = TextSetter(cx, argc, argv, 2, "textarea setter", kTextareaOnly, "textarea",
                                    magic == 1   ? kAutoGrow
                                    : magic == 0 ? kRows
                                                 : kHandleValue,
                                    &host);
  if (!entry) return JS_EXCEPTION;
  InputState* state = entry->input;
  if (magic == 0) {
    int rows = 0;
    if (!PositiveRows(cx, argv[1], &rows)) return JS_EXCEPTION;
    state->layoutMode.kind = LayoutModeFixedRows;
    state->layoutMode.rows = rows;
  } else if (magic == 1) {
    int minimum = 0, maximum = 0;
    if (!PositiveRows(cx, argv[1], &minimum)) return JS_EXCEPTION;
    if (argc < 3 || JS_IsUndefined(argv[2])) {
      return JS_ThrowTypeError(cx, "auto-grow max rows must not be below min rows");
    }
    if (JS_ToInt32(cx, &maximum, argv[2]) != 0) return JS_EXCEPTION;
    // Equal limits are allowed. Both counts are checked before the first layout field is written,
    // so a refusal cannot leave the mode changed with old limits.
    if (maximum < minimum) return JS_ThrowTypeError(cx, "auto-grow max rows must not be below min rows");
    state->layoutMode.kind = LayoutModeAutoGrow;
    state->layoutMode.minRows = minimum;
    state->layoutMode.maxRows = maximum;
    // The current row count starts at the lower limit: limits of 2 and 6 begin at 2 rows.
    state->layoutMode.rows = minimum;
  } else {
    // Covers the two remaining settings, magic 2 and 3, which are plain flags and leave the layout
    // mode alone.
    u8 on = JS_ToBool(cx, argv[1]) > 0 ? 1 : 0;
    (magic == 2 ? state->softWrap : state->submitOnEnter) = on;
  }
  Invalidate(host);
  return JS_UNDEFINED;
}

// --- Sliders ---

JSValue NativeSliderValue(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static const char* const kNames[] = {"handle"};
  if (!shell::RequireArguments(cx, argc, 1, "value()", kNames)) return JS_EXCEPTION;
  RetainedEntry* entry = ResolveNamed(cx, argv[0], kSlider, "slider");
  shell::ScopeHostContext host;
  if (!entry || !LiveHost(cx, "value()", &host)) return JS_EXCEPTION;
  // No null test is needed, because ResolveNamed has just found the slider's entity.
  const SliderState* s = SliderOf(entry);
  JSValue values = JS_NewArray(cx);
  u32 at = 0;
  // A range slider gives [start, value], any other gives [value]. The index moves on only when
  // start was written, so the value lands at 1 or at 0.
  if (s->flags & SliderRange) JS_SetPropertyUint32(cx, values, at++, JS_NewFloat64(cx, s->start));
  JS_SetPropertyUint32(cx, values, at, JS_NewFloat64(cx, s->value));
  return values;
}

JSValue NativeSliderSetValue(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (!shell::RequireArguments(cx, argc, 2, "set_value()", kHandleValue)) return JS_EXCEPTION;
  if (shell::RefuseRetainedMutation(cx, "SliderState.set_value()")) return JS_EXCEPTION;
  f32 start = 0, value = 0;
  bool range = false;
  // The value is read and checked before the handle is looked up, so a malformed value is reported
  // ahead of a released state.
  if (!ReadSliderValue(cx, argv[1], &start, &value, &range)) return JS_EXCEPTION;
  RetainedEntry* entry = ResolveNamed(cx, argv[0], kSlider, "slider");
  shell::ScopeHostContext host;
  if (!entry || !LiveHost(cx, "set_value()", &host)) return JS_EXCEPTION;
  SliderState* s = SliderOf(entry);
  // Keeps a value inside the slider's own bounds: with 0 to 10, 12 becomes 10 and -3 becomes 0. No
  // rounding to the step happens here.
  auto clamp = [s](f32 v) { return v < s->min ? s->min : v > s->max ? s->max : v; };
  s->value = clamp(value);
  // For a single value start is the 0 from ReadSliderValue and is stored as it is; with the range
  // flag off, NativeSliderValue does not return it.
  s->start = range ? clamp(start) : start;
  // The form of the value decides the form of the slider: a pair turns a single slider into a
  // range, and a single number turns a range back.
  s->flags = range ? (s->flags | SliderRange) : (s->flags & ~(u32)SliderRange);
  // Has to follow the three writes above, since the thumb positions are derived from the values
  // they set.
  SliderUpdateThumbPos(s);
  Invalidate(host);
  return JS_UNDEFINED;
}

// Returns minimum, maximum and step together in that order, so one native serves all three reads;
// its refusals name min_value() whichever was wanted.
JSValue NativeSliderBounds(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static const char* const kNames[] = {"handle"};
  if (!shell::RequireArguments(cx, argc, 1, "min_value()", kNames)) return JS_EXCEPTION;
  RetainedEntry* entry = ResolveNamed(cx, argv[0], kSlider, "slider");
  shell::ScopeHostContext host;
  if (!entry || !LiveHost(cx, "min_value()", &host)) return JS_EXCEPTION;
  const SliderState* s = SliderOf(entry);
  JSValue bounds = JS_NewArray(cx);
  JS_SetPropertyUint32(cx, bounds, 0, JS_NewFloat64(cx, s->min));
  JS_SetPropertyUint32(cx, bounds, 1, JS_NewFloat64(cx, s->max));
  JS_SetPropertyUint32(cx, bounds, 2, JS_NewFloat64(cx, s->step));
  return bounds;
}

// --- One-time codes ---

enum OtpOp : int { OtpValueOp = 0, OtpSetValueOp, OtpLen, OtpIsMasked, OtpSetMasked, OtpFocusOp };

// The view that owns the entry draws the code's cells itself: it must render again.
void Repaint(JSContext* cx, const RetainedEntry* entry) {
  // Asks for a new render of the view recorded as the entry's owner, which need not be the view
  // whose handler is running now.
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  if (impl && impl->owner) impl->owner->InvalidateScriptView(entry->owner);
}

JSValue NativeOtp(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int op) {
  static const char* const kApis[] = {"value()", "set_value()", "len()", "is_masked()", "set_masked()", "focus()"};
  static const char* const kNames[] = {"handle", "value"};
  // set_masked() needs a value as well but is let through with one argument here; its own case
  // checks for the second and throws a message of its own.
  int needed = op == OtpSetValueOp ? 2 : 1;
  if (!shell::RequireArguments(cx, argc, needed, kApis[op], kNames)) return JS_EXCEPTION;
  // The other two changing ops, set_masked() and focus(), make this check in their cases, so for
  // them a released handle or a missing host is reported first.
  if (op == OtpSetValueOp && shell::RefuseRetainedMutation(cx, "OtpState.set_value()")) return JS_EXCEPTION;
  RetainedEntry* entry = Resolve(cx, argv[0], kOtp, kOtpReleased);
  if (!entry) return JS_EXCEPTION;
  const char* host_name = op == OtpValueOp ? "value()" : op == OtpSetValueOp ? "set_value()" : "OTP state access";
  shell::ScopeHostContext host;
  if (!LiveHost(cx, host_name, &host)) return JS_EXCEPTION;
  OtpState* otp = OtpOf(entry);
  switch (op) {
    case OtpValueOp: {
      base::Str value = OtpValue(otp);
      return JS_NewStringLen(cx, value.s ? value.s : "", (size_t)(value.len > 0 ? value.len : 0));
    }
    case OtpSetValueOp: {
      ScratchMark scratch;
      base::Str text;
      if (!JsString(cx, argv[1], scratch.arena, &text)) return JS_EXCEPTION;
      OtpSetValue(otp, text);
      // Both calls are needed: this one redraws the window of the current host call, while Repaint
      // makes the owning view run its render again with the new text.
      Invalidate(host);
      Repaint(cx, entry);
      return JS_UNDEFINED;
    }
    case OtpLen:
      return JS_NewInt32(cx, otp->length);
    case OtpIsMasked:
      return JS_NewBool(cx, otp->masked);
    case OtpSetMasked:
      if (shell::RefuseRetainedMutation(cx, "OtpState.set_masked()")) return JS_EXCEPTION;
      if (argc < 2) return JS_ThrowTypeError(cx, "set_masked expects a boolean");
      otp->masked = JS_ToBool(cx, argv[1]) > 0;
      Invalidate(host);
      Repaint(cx, entry);
      return JS_UNDEFINED;
    // Only OtpFocusOp gets here. It changes no text or mask, so the window is invalidated but the
    // owning view is not rendered again.
    default:
      if (shell::RefuseRetainedMutation(cx, "OtpState.focus()")) return JS_EXCEPTION;
      OtpFocus(otp, host.app, host.window);
      // The handle is read after OtpFocus has run. Window focus moves only when there is a window
      // and the state has a focus handle, 0 meaning none.
      if (host.window && otp->focusHandle != 0) WindowSetFocusId(host.window, otp->focusHandle);
      Invalidate(host);
      return JS_UNDEFINED;
  }
}

// --- Subscriptions ---

JSValue NativeStateOn(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (shell::RefuseRetainedMutation(cx, "state.on()")) return JS_EXCEPTION;
  uint64_t handle = 0;
  bool converted = argc >= 3 && JS_ToIndex(cx, &handle, argv[0]) == 0;
  // Too few arguments, an unusable handle and a missing function all end in the one message below,
  // so the conversion's own exception is dropped first.
  if (argc >= 3 && !converted) JS_FreeValue(cx, JS_GetException(cx));
  if (!converted || !JS_IsFunction(cx, argv[2])) {
    return JS_ThrowTypeError(cx, "state.on(event, handler) expects a function");
  }
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::RetainedStore* store = StoreOf(cx);
  // Any kind of entry is accepted, because the input, text-area, slider and OTP subscriptions all
  // use this native. An entry found here also proves that impl is not null, which the later uses
  // of it rely on.
  const RetainedEntry* entry = store ? store->Find(handle) : nullptr;
  if (!entry) return JS_ThrowTypeError(cx, "this retained state has been released");
  if (!shell::ScopeCurrentHost().active) {
    return JS_ThrowTypeError(cx, "on(...) needs a live host call; subscribe from init() or an event handler");
  }
  ScratchMark scratch;
  base::Str name;
  if (!JsString(cx, argv[1], scratch.arena, &name)) return JS_EXCEPTION;
  u8 event = 0;
  bool replace = false;
  // Which event names are valid depends on the entry's kind. The lookup also decides whether a new
  // handler replaces the earlier one or joins it.
  if (!shell::RetainedEventOf(entry->kind, name, &event, &replace)) {
    return JS_ThrowTypeError(cx, "unknown retained-state event name");
  }
  // The callback is filed under the view and application that own the state, not those that happen
  // to subscribe, together with the policy in force now.
  u64 callback =
      impl->callbacks.PushPersistent(cx, argv[2], entry->owner, shell::ScopeCurrentPolicy(), entry->application);
  if (callback == 0) return JS_ThrowInternalError(cx, "callback id space is exhausted");
  u64 previous = 0;
  // The callback is registered before it is attached. If the store then refuses it, it has to be
  // retired again, or it would stay registered with nothing to call it.
  if (!store->AddCallback(handle, event, callback, replace, &previous)) {
    impl->callbacks.RetireId(cx, callback);
    return JS_ThrowTypeError(cx, "this retained state has been released");
  }
  // The replaced handler is retired only after the new one is in the store, so a failed
  // subscription leaves the old one working.
  if (previous != 0) impl->callbacks.RetireId(cx, previous);
  return JS_TRUE;
}

// on(event, handler) of a registered component's "InputState" or "TextareaState".
JSValue NativeComponentInputOn(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  constexpr const char* kNoHost = "on(...) needs a live host call; subscribe from init() or an event handler";
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  ShellRuntime* runtime = impl ? impl->owner : nullptr;
  if (argc < 4 || !runtime) return JS_ThrowTypeError(cx, "%s", kNoHost);
  ScratchMark scratch;
  bool proven = false;
  // The handle is a plain number that could equally come from a different runtime, so it counts
  // only beside the proof text of this one. Anything but an equal string leaves proven false.
  if (JS_IsString(argv[0])) {
    base::Str proof;
    if (!JsString(cx, argv[0], scratch.arena, &proof)) return JS_EXCEPTION;
    proven =
        impl->state_proof.len > 0 && proof.len == impl->state_proof.len && base::StrCmp(proof, impl->state_proof) == 0;
  }
  // -1 stands for "no usable handle". A conversion that throws is folded into it, so a wrong proof
  // and a bad handle give the same message.
  i64 handle = -1;
  if (proven && JS_ToInt64(cx, &handle, argv[1]) != 0) {
    JS_FreeValue(cx, JS_GetException(cx));
    handle = -1;
  }
  if (!proven || handle < 0) return JS_ThrowTypeError(cx, "state belongs to another runtime");
  // Subscribing during render or layout would add another handler on each pass, as the list below
  // only grows.
  if (shell::ScopeHasCurrent() &&
      (shell::ScopeCurrentPhase() == ScopePhaseRender || shell::ScopeCurrentPhase() == ScopePhaseLayout)) {
    return JS_ThrowTypeError(cx, "on(...) cannot run during render; subscribe from init() or an event handler");
  }
  base::Str name;
  if (!JsString(cx, argv[2], scratch.arena, &name)) return JS_EXCEPTION;
  u8 kind = 0;
  if (!shell::ComponentInputEventOf(name, &kind)) {
    // The name is printed with an explicit length, since a Str carries its length and need not end
    // in a NUL.
    return JS_ThrowTypeError(cx, "unknown input event `%.*s`; expected one of: change, submit, focus, blur", name.len,
                             name.s);
  }
  if (!JS_IsFunction(cx, argv[3])) return JS_ThrowTypeError(cx, "state.on(event, handler) expects a function");
  const char* state_kind = runtime->component_states.Kind((u64)handle);
  bool text = state_kind &&
              (base::StrEq(base::Str(state_kind), "InputState") || base::StrEq(base::Str(state_kind), "TextareaState"));
  if (!text) return JS_ThrowTypeError(cx, "retained state handle has been released");
  base::Str reason;
  // The cast relies on the kind test above: of the component states, only the two kinds named
  // there are treated as a TextStateEntity. The reason text lives in the scratch arena and is
  // copied into the exception before the scratch goes.
  auto* entity = static_cast<shell::TextStateEntity*>(
      runtime->component_states.Get((u64)handle, state_kind, &reason, scratch.arena));
  if (!entity) return JS_ThrowTypeError(cx, "%.*s", reason.len, reason.s ? reason.s : "");
  if (!shell::ScopeCurrentHost().active) return JS_ThrowTypeError(cx, "%s", kNoHost);
  // Unlike NativeStateOn, this files the callback under the subscribing view and application,
  // taken from the current scope.
  u64 callback = impl->callbacks.PushPersistent(cx, argv[3], shell::ScopeCurrentView(), shell::ScopeCurrentPolicy(),
                                                shell::ScopeCurrentApplication());
  if (callback == 0) return JS_ThrowInternalError(cx, "callback id space is exhausted");
  // Handlers add up: none replaces an earlier one for the same event. A failed append retires the
  // new callback, so no registration is left without a holder.
  if (!entity->callbacks.Append(shell::TextStateCallback{kind, callback})) {
    impl->callbacks.RetireId(cx, callback);
    return JS_ThrowOutOfMemory(cx);
  }
  entity->runtime = runtime;
  return JS_TRUE;
}

// --- The element of a retained state ---

// The state kind an element maker needs: a text area, an OTP state, a slider, else an input.
u8 KindForElement(base::Str name) {
  // The slider and its three parts share one slider state. Names not listed here, NumberInput
  // among them, ask for a plain input state.
  if (base::StrEq(name, "Textarea")) return shell::RetainedTextarea;
  if (base::StrEq(name, "OtpInput")) return shell::RetainedOtp;
  if (base::StrEq(name, "Slider") || base::StrEq(name, "SliderTrack") || base::StrEq(name, "SliderIndicator") ||
      base::StrEq(name, "SliderThumb")) {
    return shell::RetainedSlider;
  }
  return shell::RetainedInput;
}

// The node records only the element kind and the state's handle, not the state itself. The tree
// dump therefore shows such an input as "Input #7" for handle 7.
JSValue NativeRetainedComponent(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  static const char* const kNames[] = {"name", "state"};
  if (!shell::RequireArguments(cx, argc, 2, "new(state)", kNames)) return JS_EXCEPTION;
  constexpr const char* kWrong = "this retained state has been released or has the wrong type";
  uint64_t handle = 0;
  if (JS_ToIndex(cx, &handle, argv[1]) != 0) {
    JS_FreeValue(cx, JS_GetException(cx));
    return JS_ThrowTypeError(cx, kWrong);
  }
  ScratchMark scratch;
  base::Str name;
  if (!JsString(cx, argv[0], scratch.arena, &name)) return JS_EXCEPTION;
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::RetainedStore* store = StoreOf(cx);
  const RetainedEntry* entry = store ? store->Find(handle) : nullptr;
  // The kind must match exactly, so a text-area state cannot back an Input even though the text
  // natives accept both. Finding an entry also proves impl is set for the lines below.
  if (!entry || entry->kind != KindForElement(name)) return JS_ThrowTypeError(cx, kWrong);
  // A spec arena is present only while a tree is being recorded; outside that there is nowhere to
  // put the node.
  if (!impl->spec) {
    return JS_ThrowTypeError(cx, "%.*s.new(state) builds an element, which only render() can do", name.len, name.s);
  }
  shell::Component c;
  c.kind = shell::ComponentKindOf(name);
  c.handle = handle;
  u32 node = impl->spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  // The script receives the node's index in the current arena. It means nothing in the arena of a
  // later render.
  return JS_NewUint32(cx, node);
}

}  // namespace

// Expands to two table rows that share one function: TEXT_NATIVE("value", 1, TextValue) registers
// __input_value with magic 0 and __textarea_value with magic 16.
#define TEXT_NATIVE(name, args, op) \
  {"__input_" name, args, op, nullptr, NativeTextState}, { "__textarea_" name, args, op + 16, nullptr, NativeTextState }

// Each row gives the script-facing name, the argument count and the magic number, then the
// function. Plain natives have magic -1 and fill the fourth field; natives that take a magic
// number leave it null and fill the fifth.
const ShellNative kStateNatives[] = {
    {"__input_state_new", 2, 0, nullptr, NativeInputStateNew},
    {"__textarea_state_new", 3, 1, nullptr, NativeInputStateNew},
    {"__slider_state_new", 5, -1, NativeSliderStateNew},
    {"__otp_state_new", 3, -1, NativeOtpStateNew},
    TEXT_NATIVE("value", 1, TextValue),
    TEXT_NATIVE("content", 1, TextContent),
    TEXT_NATIVE("tokens", 1, TextTokens),
    TEXT_NATIVE("set_value", 2, TextSetValue),
    TEXT_NATIVE("set_content", 2, TextSetContent),
    TEXT_NATIVE("replace_with_token", 2, TextReplaceWithToken),
    TEXT_NATIVE("replace_range_with_token", 3, TextReplaceRangeWithToken),
    TEXT_NATIVE("set_selected_range", 2, TextSetSelectedRange),
    TEXT_NATIVE("replace", 2, TextReplace),
    {"__input_set_step", 2, 0, nullptr, NativeInputNumeric},
    {"__input_set_min", 2, 1, nullptr, NativeInputNumeric},
    {"__input_set_max", 2, 2, nullptr, NativeInputNumeric},
    {"__input_set_masked", 2, 0, nullptr, NativeInputFlag},
    {"__input_set_loading", 2, 1, nullptr, NativeInputFlag},
    {"__textarea_set_rows", 2, 0, nullptr, NativeTextareaSetter},
    {"__textarea_set_auto_grow", 3, 1, nullptr, NativeTextareaSetter},
    {"__textarea_set_soft_wrap", 2, 2, nullptr, NativeTextareaSetter},
    {"__textarea_set_submit_on_enter", 2, 3, nullptr, NativeTextareaSetter},
    {"__slider_value", 1, -1, NativeSliderValue},
    {"__slider_set_value", 2, -1, NativeSliderSetValue},
    {"__slider_bounds", 1, -1, NativeSliderBounds},
    {"__otp_value", 1, OtpValueOp, nullptr, NativeOtp},
    {"__otp_set_value", 2, OtpSetValueOp, nullptr, NativeOtp},
    {"__otp_len", 1, OtpLen, nullptr, NativeOtp},
    {"__otp_is_masked", 1, OtpIsMasked, nullptr, NativeOtp},
    {"__otp_set_masked", 2, OtpSetMasked, nullptr, NativeOtp},
    {"__otp_focus", 1, OtpFocusOp, nullptr, NativeOtp},
    {"__input_on", 3, -1, NativeStateOn},
    {"__textarea_on", 3, -1, NativeStateOn},
    {"__slider_on", 3, -1, NativeStateOn},
    {"__otp_on", 3, -1, NativeStateOn},
    {"__component_input_on", 4, -1, NativeComponentInputOn},
    {"__retained_component", 2, -1, NativeRetainedComponent},
};
const int kStateNativeCount = (int)(sizeof kStateNatives / sizeof kStateNatives[0]);

#undef TEXT_NATIVE

}  // namespace vorn
