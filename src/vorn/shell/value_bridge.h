#pragma once
// Script values into bridged values: what an element method is given (numbers, strings,
// booleans, Background descriptions, shadow lists) becomes a `Bridged` that holds no engine
// reference, so a recorded description outlives the call and the engine. A wrong value throws at
// the script line that passed it; style arguments are also tried on a scratch element.
//
//   element method ── BridgeStyleValue (shadow lists) │ BridgeValue ── FillBackgroundSpec
//     parameterised style ── StyleArgumentAccepts (ApplyParamStyle on a scratch element)
//   spec arena refusal ── SpecFailure (TypeError with its message)
//
// Bridged texts, backgrounds and shadows live in the arena the caller passes (a native's
// scratch arena; PushOp copies what it keeps).

#include <quickjs.h>

#include <optional>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/spec_arena.h"

namespace vorn {

// The value's "length" property as an integer; false (with the engine's exception) when reading
// or converting it throws.
bool JsLength(JSContext* cx, JSValueConst value, i64* out);

// The calling thread's scratch arena for one native call, rewound to where it stood when the
// mark was taken. One arena per thread instead of one mapping per call: a 1,000-row render makes
// tens of thousands of native calls, and a map and unmap for each would cost more than the render.
// The mark holds the arena's lock for its scope: no other thread ever reaches this thread's
// scratch arena, and held, every push and the rewind inside take it as a nested hold (a compare)
// instead of a pair of library calls. A render holds one mark around the whole call, so each
// native's own mark is a nested hold too.
struct ScratchMark {
  base::Arena* arena = nullptr;
  u64 position = 0;
  ScratchMark();
  ~ScratchMark();
  ScratchMark(const ScratchMark&) = delete;
  ScratchMark& operator=(const ScratchMark&) = delete;
};

// A scratch mark taken when a call first needs scratch memory: most calls (a style of no or a
// numeric argument, a handler, a row's slots of texts and numbers) need none, and a mark was much
// of what they cost. Taken after anything the call's caller pushed, it is rewound as it goes.
struct LazyScratch {
  std::optional<ScratchMark> mark;
  base::Arena* Arena() {
    if (!mark) mark.emplace();
    return mark->arena;
  }
};

// The largest number of values a Background description or a path paint carries.
inline constexpr int kMaxBackgroundValues = 8;
// The largest shadow list one `shadow` call takes.
inline constexpr int kMaxShadows = 32;

bool BridgeValue(JSContext* cx, JSValueConst value, base::Arena* arena, shell::Bridged* out);
bool BridgeStyleValue(JSContext* cx, base::Str name, JSValueConst value, base::Arena* arena, shell::Bridged* out);
// True with the record filled; false with a static sentence in *message.
bool FillBackgroundSpec(base::Str kind, const base::Str* values, int count, f32 opacity, base::Str color_space,
                        shell::BackgroundSpec* out, const char** message);
// The whole text (1 to 63 bytes, leading blanks allowed) is one finite number.
bool ParseFiniteText(base::Str text, f32* out);
bool ShadowNumber(JSContext* cx, JSValueConst shadow, const char* field, bool non_negative, int index, f32* out);
// Applies the parameterised style op to a scratch element; throws the style's error when it fails.
// by_value, when given, says whether the style's value alone decided (no element was tried).
bool StyleArgumentAccepts(JSContext* cx, const shell::SpecOp& op, bool* by_value = nullptr);
// Throws a TypeError with the refusal's message; returns the exception.
JSValue SpecFailure(JSContext* cx, const shell::SpecError& error);
// The value as UTF-8 text (the engine's string conversion), NUL-terminated in the arena (the heap
// when null). False when the conversion throws; out of memory leaves the text empty but succeeds.
bool JsString(JSContext* cx, JSValueConst value, base::Arena* arena, base::Str* out);
// The value's text as the engine converts it (as JsString), read in place and held until the end
// of the scope: for text that is looked up or copied once at once, with no copy of its own.
struct EngineText {
  explicit EngineText(JSContext* context) : cx(context) {}
  ~EngineText();
  EngineText(const EngineText&) = delete;
  EngineText& operator=(const EngineText&) = delete;
  // False with the exception pending when the conversion throws; text is then empty.
  bool Read(JSValueConst value);
  base::Str text;

 private:
  JSContext* cx;
  const char* held = nullptr;
};

}  // namespace vorn
