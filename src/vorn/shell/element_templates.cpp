// Template argument sentinels as the element natives see them. A sentinel's own conversions
// throw on purpose, so it is recognised by its `__slot` number without converting it.

#include "vorn/shell/element_templates.h"

#include <quickjs.h>

namespace vorn {

int SlotIndex(JSContext* cx, JSValueConst value) {
  // Element handles answer every property read with a method, so only a number counts.
  if (!JS_IsObject(value) || JS_IsFunction(cx, value)) return -1;
  JSValue slot = JS_GetPropertyStr(cx, value, "__slot");
  if (JS_IsException(slot)) return kSlotReadFailed;
  int index = -1;
  if (JS_IsNumber(slot)) {
    double n = 0;
    JS_ToFloat64(cx, &n, slot);
    if (n >= 0 && n <= 0x7fffffff && n == (double)(int)n) index = (int)n;
  }
  JS_FreeValue(cx, slot);
  return index;
}

JSValue ThrowEscapedSlot(JSContext* cx) {
  return JS_ThrowTypeError(cx,
                           "a template argument escaped the body that declared it. It can be passed to a builder call "
                           "inside the template, and nowhere else");
}

}  // namespace vorn
