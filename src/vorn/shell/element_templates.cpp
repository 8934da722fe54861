// Element templates: recording a body once behind argument sentinels, the checks at its end that
// keep a recording safe to graft on every call (one root built inside it, no mounted entity, no
// handler of its own baked in, every parameter used), and instantiation, which grafts the
// recorded structure and writes only the call's arguments into its slots. A sentinel's own
// conversions throw on purpose, so it is recognised by its `__slot` number without converting it.

#include "vorn/shell/element_templates.h"

#include <quickjs.h>

#include <new>

#include "vorn/base/fmt.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_natives.h"
#include "vorn/shell/graft_image.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

namespace {

// A slot's parameter and operation indexes are 16-bit.
constexpr int kTemplateMaxIndex = 65535;

void TemplateDropRecording(ShellRuntimeImpl* impl) {
  shell::TemplateRecording* recording = impl->recording;
  if (!recording) return;
  impl->spec = recording->saved;
  delete recording->arena;
  recording->slots.Free();
  delete recording;
  impl->recording = nullptr;
}

bool TemplateToInt(JSContext* cx, JSValueConst value, i32* out) {
  if (JS_ToInt32(cx, out, value) == 0) return true;
  JS_FreeValue(cx, JS_GetException(cx));
  return false;
}

// Step 5 of the end: the first handler the recording would bake in, by name; empty when none.
base::Str TemplateBakedHandler(const shell::TemplateRecording& recording) {
  const shell::SpecArena* arena = recording.arena;
  for (u32 i = 0; i < arena->Len(); i++) {
    const shell::SpecNode* node = arena->Node(i);
    if (!node) continue;
    const shell::ComponentPayload& payload = node->component.payload;
    if (node->component.kind == shell::SpecRegistered && PayloadHasCallback(payload.args, payload.arg_count)) {
      return node->component.id;
    }
    for (int j = 0; j < node->ops.Size(); j++) {
      const shell::SpecOp& op = shell::NodeOp(*node, j);
      if (op.kind == shell::SpecOpRegisteredMethod && op.payload &&
          PayloadHasCallback(op.payload->args, op.payload->arg_count)) {
        return op.name;
      }
      // An action handler takes its own function as well: it would keep the first call's one.
      if (op.kind == shell::SpecOpAction) return base::Str("on_action");
      if (op.kind != shell::SpecOpHandler) continue;
      bool fed = false;
      for (const shell::Slot& slot : recording.slots) {
        fed = fed || (slot.kind == 2 && slot.node == (i32)i && slot.op == (u16)j);
      }
      if (!fed || op.callback != kNoCallback) return op.name;
    }
  }
  return base::Str();
}

JSValue NativeTemplateBegin(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i32 arity = 0;
  if (argc < 1 || !impl || !TemplateToInt(cx, argv[0], &arity) || arity < 0 || arity > kTemplateMaxIndex + 1) {
    return JS_ThrowTypeError(cx, "template(build) needs an arity");
  }
  if (impl->recording) {
    return JS_ThrowTypeError(cx,
                             "a template body cannot define or call another template. Build the inner structure "
                             "inline, or call the inner template where the outer one is called");
  }
  auto* recording = new (std::nothrow) shell::TemplateRecording();
  shell::SpecArena* arena = recording ? new (std::nothrow) shell::SpecArena() : nullptr;
  if (!arena) {
    delete recording;
    return JS_ThrowOutOfMemory(cx);
  }
  recording->arity = arity;
  recording->saved = impl->spec;
  recording->arena = arena;
  impl->recording = recording;
  impl->spec = arena;
  return JS_UNDEFINED;
}

JSValue TemplateRefuse(JSContext* cx, ShellRuntimeImpl* impl, base::Str message) {
  TemplateDropRecording(impl);
  return JS_ThrowTypeError(cx, "%.*s", message.len, message.s);
}

JSValue NativeTemplateEnd(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  shell::TemplateRecording* recording = impl ? impl->recording : nullptr;
  if (!recording) return JS_ThrowTypeError(cx, "no template is being defined");
  impl->spec = recording->saved;
  i32 root = -1;
  if (argc < 1 || !JS_IsNumber(argv[0]) || !TemplateToInt(cx, argv[0], &root) || root < 0 ||
      (u32)root >= recording->arena->Len()) {
    return TemplateRefuse(cx, impl, base::Str("a template body must return one element built inside it"));
  }
  if (recording->arena->mounted.len > 0) {
    return TemplateRefuse(cx, impl,
                          base::Str("a template cannot mount a nested view or a dock area: it is grafted once per "
                                    "call, and VORN mounts one entity at one place. Put the entity where the template "
                                    "is called"));
  }
  base::Str baked = TemplateBakedHandler(*recording);
  if (baked.s) {
    return TemplateRefuse(cx, impl,
                          base::fmt("`%s` inside a template body registers one handler for the life of the template, "
                                    "which would capture this first call's values forever. Take the handler as a "
                                    "parameter and pass it in",
                                    baked));
  }
  for (i32 p = 0; p < recording->arity; p++) {
    bool used = false;
    for (const shell::Slot& slot : recording->slots) used = used || slot.param == (u16)p;
    if (!used) {
      return TemplateRefuse(cx, impl,
                            base::fmt("template argument %d is never used in the body. A parameter that reaches no "
                                      "builder call fills nothing, which is usually a value that was formatted or "
                                      "compared instead of passed through",
                                      p));
    }
  }
  auto* made = new (std::nothrow) shell::Template();
  if (!made || !impl->templates.Append(made)) {
    delete made;
    TemplateDropRecording(impl);
    return JS_ThrowOutOfMemory(cx);
  }
  made->arena = recording->arena;
  made->root = root;
  made->slots = static_cast<base::Vec<shell::Slot>&&>(recording->slots);
  made->arity = recording->arity;
  made->application = shell::ScopeCurrentApplication();
  recording->arena = nullptr;
  delete recording;
  impl->recording = nullptr;
  return JS_NewInt32(cx, impl->templates.len - 1);
}

JSValue NativeTemplateAbort(JSContext* cx, JSValueConst, int, JSValueConst*) {
  if (ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx)) TemplateDropRecording(impl);
  return JS_UNDEFINED;
}

JSValue NativeTemplateTextSlot(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i32 index = 0;
  if (argc < 1 || !impl || !TemplateToInt(cx, argv[0], &index)) {
    return JS_ThrowTypeError(cx, "a text slot needs its argument index");
  }
  if (!impl->recording) return ThrowEscapedSlot(cx);
  if (index < 0 || index > kTemplateMaxIndex) return JS_ThrowTypeError(cx, "a text slot needs its argument index");
  shell::Component text;
  text.kind = shell::SpecText;
  text.id = base::Str("", 0);
  u32 node = impl->spec->Push(text);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  shell::Slot slot;
  slot.node = (i32)node;
  slot.kind = 0;
  slot.param = (u16)index;
  if (!NoteSlot(cx, impl, slot)) return JS_EXCEPTION;
  return JS_NewUint32(cx, node);
}

// The longest text of a whole number the engine holds as one, "-2147483648", and room after it.
constexpr int kDigits = 12;

// What a call's slot values hold until the slots are written: the engine's texts (which the
// writes copy into the render's arena, so they are not copied once more on the way), the digits
// of whole numbers, and scratch memory, made only for a value that needs it.
struct CallHold {
  JSContext* cx = nullptr;
  const char** texts = nullptr;
  int count = 0;
  char (*digits)[kDigits] = nullptr;
  LazyScratch scratch;

  // The engine's text of a string, a number or a boolean, held; false with the exception.
  bool Text(JSValueConst value, base::Str* out) {
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, value);
    if (!text) return false;
    texts[count++] = text;
    *out = base::Str(text, (int)len);
    return true;
  }
  ~CallHold() {
    for (int i = 0; i < count; i++) JS_FreeCString(cx, texts[i]);
  }
};

// A whole number's text as the engine's own conversion writes it (decimal digits after a minus
// sign when negative), made in place: the engine would make a string of it only to be copied.
base::Str IntegerText(i32 value, char (&room)[kDigits]) {
  u32 magnitude = value < 0 ? 0u - (u32)value : (u32)value;
  char* end = room + kDigits;
  char* at = base::DecimalBefore(end, magnitude, value < 0);
  return base::Str(at, (int)(end - at));
}

// Step 5 of instantiation for an argument slot: the bridged value, tried as the recorded style
// takes it unless the slot took the same value before; false with the exception.
bool TemplateArgumentValue(JSContext* cx, const shell::Template& tmpl, int index, JSValueConst argument, CallHold* hold,
                           shell::SlotValue* out) {
  const shell::Slot& slot = tmpl.slots[index];
  const shell::SpecOp* op = shell::TemplateSlotOp(tmpl, index);
  bool style = op && op->kind == shell::SpecOpStyle;
  // A string is bridged over the engine's text, and any other primitive in place; only an object
  // (a style's background or shadows) takes scratch memory.
  bool ok = false;
  if (JS_IsString(argument)) {
    base::Str text;
    ok = hold->Text(argument, &text);
    out->value = shell::Bridged::String(text);
  } else if (!JS_IsObject(argument)) {
    ok = BridgeValue(cx, argument, nullptr, &out->value);
  } else {
    ok = style ? BridgeStyleValue(cx, op->name, argument, hold->scratch.Arena(), &out->value)
               : BridgeValue(cx, argument, hold->scratch.Arena(), &out->value);
  }
  if (!ok) return false;
  if (!style || shell::TemplateSlotTook(tmpl, index, out->value)) return true;
  // The recorded call with this argument in its place, tried as a style, throws the style's own
  // message for a value it refuses.
  shell::SpecOp trial = *op;
  alignas(shell::Bridged) unsigned char few[4 * sizeof(shell::Bridged)];
  trial.args = op->arg_count <= 4
                   ? (shell::Bridged*)few
                   : (shell::Bridged*)base::Alloc(hold->scratch.Arena(), (int)sizeof(shell::Bridged) * op->arg_count);
  if (!trial.args) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  for (i32 i = 0; i < op->arg_count; i++) trial.args[i] = op->args[i];
  if (slot.arg < op->arg_count) trial.args[slot.arg] = out->value;
  bool by_value = false;
  if (!StyleArgumentAccepts(cx, trial, &by_value)) return false;
  if (by_value) shell::TemplateSlotKeep(tmpl, index, out->value);
  return true;
}

// Step 5 of instantiation: the value one slot takes from its argument; false with the exception.
bool TemplateSlotValue(JSContext* cx, ShellRuntimeImpl* impl, const shell::Template& tmpl, int index,
                       JSValueConst argument, CallHold* hold, shell::SlotValue* out) {
  const shell::Slot& slot = tmpl.slots[index];
  out->kind = slot.kind;
  if (slot.kind == 2) {
    if (!JS_IsFunction(cx, argument)) {
      JS_ThrowTypeError(cx, "this template argument fills a handler and must be a function");
      return false;
    }
    return RegisterCallback(cx, impl, argument, &out->callback);
  }
  if (slot.kind != 0) return TemplateArgumentValue(cx, tmpl, index, argument, hold, out);
  if (JS_VALUE_GET_TAG(argument) == JS_TAG_INT) {
    out->text = IntegerText(JS_VALUE_GET_INT(argument), hold->digits[index]);
    return true;
  }
  // Bridging takes a string, a number or a boolean as itself; anything else is bridged only to
  // be refused, with bridging's own message for what it cannot carry at all.
  if (!JS_IsString(argument) && !JS_IsNumber(argument) && !JS_IsBool(argument)) {
    shell::Bridged checked;
    if (!BridgeValue(cx, argument, hold->scratch.Arena(), &checked)) return false;
    JS_ThrowTypeError(cx, "this template argument fills a text child and must be a string, a number or a boolean");
    return false;
  }
  return hold->Text(argument, &out->text);
}

// A call's arguments: the values a template function was called with, or an argument array,
// whose element is read once for every slot it feeds.
struct TemplateArguments {
  const JSValueConst* values = nullptr;
  JSValueConst array = JS_UNDEFINED;
  int count = 0;
  bool readable = true;  // false: not an array whose length could be read

  JSValue At(JSContext* cx, int index) const {
    return values ? JS_DupValue(cx, values[index]) : JS_GetPropertyUint32(cx, array, (u32)index);
  }
};

// Steps 2 to 8 of instantiation: the grafted root's number, or the exception.
JSValue TemplateInstantiate(JSContext* cx, ShellRuntimeImpl* impl, i32 id, const TemplateArguments& args) {
  if (impl->recording) {
    return JS_ThrowTypeError(cx,
                             "a template body cannot call another template. Call it where the outer template is "
                             "called");
  }
  const shell::Template* tmpl = id >= 0 && id < impl->templates.len ? impl->templates[id] : nullptr;
  if (!tmpl) return JS_ThrowTypeError(cx, "this template belongs to an application that has been unloaded");
  if (!args.readable || args.count != tmpl->arity) {
    return JS_ThrowTypeError(cx, "this template takes %d argument(s) and was given %d", tmpl->arity,
                             args.readable ? args.count : 0);
  }
  shell::SpecArena* spec = impl->spec;
  if (!spec) return JS_ThrowTypeError(cx, "a template can only be called while a view builds its elements");
  int count = tmpl->slots.len;
  // A row's few slots are prepared on the stack; a template of many in scratch memory.
  constexpr int kFewSlots = 8;
  // Raw room: each value is made in place below as its slot is reached, not all of them up front.
  alignas(shell::SlotValue) unsigned char few_values[kFewSlots * sizeof(shell::SlotValue)];
  const char* few_texts[kFewSlots];
  char few_digits[kFewSlots][kDigits];
  bool few = count <= kFewSlots;
  CallHold hold;
  hold.cx = cx;
  auto* values = few ? (shell::SlotValue*)few_values
                     : (shell::SlotValue*)base::Alloc(hold.scratch.Arena(), (int)sizeof(shell::SlotValue) * count);
  hold.texts = few ? few_texts : (const char**)base::Alloc(hold.scratch.Arena(), (int)sizeof(const char*) * count);
  hold.digits = few ? few_digits : (char(*)[kDigits])base::Alloc(hold.scratch.Arena(), kDigits * count);
  if (!values || !hold.texts || !hold.digits) return JS_ThrowOutOfMemory(cx);
  for (int i = 0; i < count; i++) {
    new (&values[i]) shell::SlotValue();
    JSValue argument = args.At(cx, tmpl->slots[i].param);
    if (JS_IsException(argument)) return JS_EXCEPTION;
    bool ok = TemplateSlotValue(cx, impl, *tmpl, i, argument, &hold, &values[i]);
    JS_FreeValue(cx, argument);
    if (!ok) return JS_EXCEPTION;
  }
  shell::SpecError error;
  u32 root = shell::GraftCall(spec, *tmpl, values, &error);
  if (root == shell::kSpecNoNode) {
    return error.kind != shell::SpecErrorNone ? SpecFailure(cx, error) : JS_ThrowOutOfMemory(cx);
  }
  return JS_NewUint32(cx, root);
}

JSValue NativeTemplateInstantiate(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  i32 id = 0;
  if (argc < 2 || !impl || !TemplateToInt(cx, argv[0], &id))
    return JS_ThrowTypeError(cx, "a template call needs its id");
  TemplateArguments args;
  args.array = argv[1];
  u32 given = 0;
  args.readable = JS_IsArray(cx, argv[1]);
  if (args.readable) {
    JSValue length = JS_GetPropertyStr(cx, argv[1], "length");
    args.readable = !JS_IsException(length) && JS_ToUint32(cx, &given, length) == 0 && given <= 0x7FFFFFFFu;
    JS_FreeValue(cx, length);
  }
  args.count = (int)given;
  return TemplateInstantiate(cx, impl, id, args);
}

// The function a template call reaches: its data are the library's recording function, its
// element maker and, once recorded, the template's id. Its arguments go to the slots as they
// were passed, where a library function would first collect them into an array, which is what
// a call paid for most besides the graft.
JSValue TemplateFunctionCall(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int, JSValue* data) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  if (!impl) return JS_ThrowTypeError(cx, "a template call needs its id");
  i32 id = 0;
  if (JS_VALUE_GET_TAG(data[2]) == JS_TAG_INT) {
    id = JS_VALUE_GET_INT(data[2]);
  } else {
    // The first call records; one whose recording throws leaves the next to record again.
    JSValue made = JS_Call(cx, data[0], JS_UNDEFINED, 0, nullptr);
    if (JS_IsException(made)) return made;
    bool ok = JS_VALUE_GET_TAG(made) == JS_TAG_INT;
    id = ok ? JS_VALUE_GET_INT(made) : 0;
    JS_FreeValue(cx, made);
    if (!ok) return JS_ThrowTypeError(cx, "a template call needs its id");
    data[2] = JS_NewInt32(cx, id);
  }
  TemplateArguments args;
  args.values = argv;
  args.count = argc;
  JSValue root = TemplateInstantiate(cx, impl, id, args);
  if (JS_IsException(root)) return root;
  return ElementHandleOf(cx, impl, data[1], root);
}

JSValue NativeTemplateFunction(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  if (argc < 2 || !JS_IsFunction(cx, argv[0]) || !JS_IsFunction(cx, argv[1])) {
    return JS_ThrowTypeError(cx, "a template function needs its recording and its element functions");
  }
  JSValueConst data[3] = {argv[0], argv[1], JS_UNDEFINED};
  return JS_NewCFunctionData(cx, TemplateFunctionCall, 0, 0, 3, data);
}

}  // namespace

int SlotIndex(JSContext* cx, JSValueConst value) {
  // Element handles answer every property read with a method, so only a number counts.
  if (!JS_IsObject(value) || JS_IsFunction(cx, value)) return -1;
  JSValue slot = JS_GetPropertyStr(cx, value, "__slot");
  if (JS_IsException(slot)) return kSlotReadFailed;
  int index = -1;
  if (JS_IsNumber(slot)) {
    double n = 0;
    JS_ToFloat64(cx, &n, slot);
    if (n >= 0 && n <= kTemplateMaxIndex) index = (int)n;
  }
  JS_FreeValue(cx, slot);
  return index;
}

JSValue ThrowEscapedSlot(JSContext* cx) {
  return JS_ThrowTypeError(cx,
                           "a template argument escaped the body that declared it. It can be passed to a builder call "
                           "inside the template, and nowhere else");
}

bool TemplateRecordingActive(ShellRuntimeImpl* impl) {
  return impl && impl->recording && impl->spec == impl->recording->arena;
}

bool LastOpIndex(JSContext* cx, ShellRuntimeImpl* impl, u32 node, u16* index) {
  const shell::SpecNode* n = impl && impl->spec ? impl->spec->Node(node) : nullptr;
  int ops = n ? n->ops.Size() : 0;
  if (ops == 0) {
    JS_ThrowTypeError(cx, "no operation to attach a slot to");
    return false;
  }
  if (ops > kTemplateMaxIndex + 1) {
    JS_ThrowTypeError(cx, "one element recorded more operations than a template can address");
    return false;
  }
  *index = (u16)(ops - 1);
  return true;
}

bool NoteSlot(JSContext* cx, ShellRuntimeImpl* impl, const shell::Slot& slot) {
  if (!impl || !impl->recording) {
    JS_ThrowTypeError(cx, "no template is being defined");
    return false;
  }
  if (!impl->recording->slots.Append(slot)) {
    JS_ThrowOutOfMemory(cx);
    return false;
  }
  return true;
}

namespace shell {

void FreeTemplates(ShellRuntimeImpl* impl, const AppModule* application) {
  if (!impl) return;
  for (int i = 0; i < impl->templates.len; i++) {
    Template* t = impl->templates[i];
    if (!t || (application && t->application != application)) continue;
    delete t;
    impl->templates[i] = nullptr;
  }
  if (application) return;
  impl->templates.Free();
  TemplateDropRecording(impl);
}

}  // namespace shell

const ShellNative kTemplateNatives[] = {
    {"__template_begin", 1, -1, NativeTemplateBegin}, {"__template_end", 1, -1, NativeTemplateEnd},
    {"__template_abort", 0, -1, NativeTemplateAbort}, {"__template_instantiate", 2, -1, NativeTemplateInstantiate},
    {"__text_slot", 1, -1, NativeTemplateTextSlot},   {"__template_function", 2, -1, NativeTemplateFunction},
};
const int kTemplateNativeCount = 6;

}  // namespace vorn
