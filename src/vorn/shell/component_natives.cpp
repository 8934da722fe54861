// Registered component calls from scripts. Every argument is checked against its descriptor
// before the binding's record function sees it, with a message that names the call, the argument
// and what it expects; element arguments are claimed for the calling node only once everything
// else succeeded, and a failed call retires the callbacks it registered, so a refused call records
// nothing. Validation is bounded: 33 levels of arrays and 10,000 values per call.

#include "vorn/shell/component_natives.h"

#include <quickjs.h>

#include <cmath>
#include <new>

#include "vorn/base/fmt.h"
#include "vorn/base/log.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/component_invoke.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/runtime_impl.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/shell/style_bridge.h"
#include "vorn/shell/value_bridge.h"

namespace vorn {

using shell::ArgumentDescriptor;
using shell::ArgumentSchema;
using shell::ComponentArgument;
using shell::ComponentPayload;
using shell::Slice;
using shell::SpecArena;
using shell::SpecError;

namespace {

// The outermost argument is checked at depth 0 and each array level adds one, so a value at depth
// 32 is still accepted and one at depth 33 throws. This also bounds the recursion of the
// validators on a self-containing array.
constexpr int kArgumentDepth = 33;
// An array counts as a value itself, besides its items. A call whose single argument is an array
// of 9,999 strings just fits; with 10,000 it passes the length check in ValidateArray and fails on
// the last item.
constexpr int kArgumentValues = 10000;
constexpr const char* kDefaultCatalogModule = "vorn-component";

// State shared by the validators during one call. One scope spans the whole argument list, so the
// value budget and the consumed elements add up across arguments and nested arrays.
struct ComponentArgumentScope {
  JSContext* cx = nullptr;
  ShellRuntimeImpl* impl = nullptr;
  base::Arena* arena = nullptr;
  // Leads the error messages and is printed with %s, so it must be zero-terminated and never null.
  const char* name = "";
  // Values checked so far, compared against kArgumentValues before each new one.
  int values = 0;
  // Element ids in the order they were met, duplicates included. Validation only collects them;
  // ComponentPayloadTransaction refuses repeats and does the claiming.
  base::Vec<u32> consumed;
};

// Null stands for a runtime without a catalogue. The lookups below treat that as an empty one and
// report an unknown export instead of dereferencing it.
const shell::FrozenComponentRegistry* CallRegistry(ShellRuntimeImpl* impl) {
  return impl && impl->owner ? impl->owner->registry : nullptr;
}

const char* CatalogModule(ShellRuntimeImpl* impl) {
  const shell::FrozenComponentRegistry* registry = CallRegistry(impl);
  return registry && registry->module_specifier ? registry->module_specifier : kDefaultCatalogModule;
}

// Writes the words that follow "expects" in an error, recursing through arrays and optionals. An
// array of optional strings reads "an array of an optional string", and a literal with the words
// small and large reads "`small`, `large`".
void AppendSchemaName(base::StrBuilder* out, const ArgumentSchema& schema) {
  switch (schema.kind) {
    case shell::ArgumentString:
      out->Append(base::Str("a string"));
      break;
    case shell::ArgumentNumber:
      out->Append(base::Str("a finite number"));
      break;
    case shell::ArgumentBoolean:
      out->Append(base::Str("a boolean"));
      break;
    case shell::ArgumentElement:
      out->Append(base::Str("an Element"));
      break;
    case shell::ArgumentState:
      out->Append(base::Str("a "));
      out->Append(base::Str(schema.text ? schema.text : ""));
      out->Append(base::Str(" entity"));
      break;
    case shell::ArgumentCallback:
      out->Append(base::Str("a function"));
      break;
    case shell::ArgumentLiteral:
      for (i32 i = 0; i < schema.literal_count; i++) {
        if (i > 0) out->Append(base::Str(", "));
        out->AppendChar('`');
        out->Append(base::Str(schema.literals[i]));
        out->AppendChar('`');
      }
      break;
    case shell::ArgumentArray:
      out->Append(base::Str("an array of "));
      if (schema.item) AppendSchemaName(out, *schema.item);
      break;
    case shell::ArgumentOptional:
      out->Append(base::Str("an optional "));
      if (schema.item) AppendSchemaName(out, *schema.item);
      break;
    default:
      out->Append(base::Str("a value"));
  }
}

// Leaves a TypeError pending and returns false, so a validator can return its result directly. For
// the call name Badge and a string argument named label the message is "Badge(label) expects a
// string".
bool ThrowExpects(ComponentArgumentScope* scope, const char* argument, const ArgumentSchema& schema) {
  base::StrBuilder message;
  if (scope->name && scope->name[0]) message.Append(base::Str(scope->name));
  message.AppendChar('(');
  message.Append(base::Str(argument ? argument : ""));
  message.Append(base::Str(") expects "));
  AppendSchemaName(&message, schema);
  base::Str text = message.AsStr();
  // The builder's text has no terminator here, so it is printed by length.
  JS_ThrowTypeError(scope->cx, "%.*s", text.len, text.s);
  return false;
}

bool TooManyValues(JSContext* cx) {
  JS_ThrowRangeError(cx, "component arguments contain too many nested values");
  return false;
}

// A number property of an object; false when it is absent, not a number or its read threw (the
// exception is then discarded).
bool JsObjectNumber(JSContext* cx, JSValueConst object, const char* name, double* out) {
  JSValue v = JS_GetPropertyStr(cx, object, name);
  if (JS_IsException(v)) {
    JS_FreeValue(cx, JS_GetException(cx));
    return false;
  }
  // The type test comes first so that the conversion never runs a script's valueOf. When the
  // property is missing or no number, *out keeps the caller's initial value, which is why callers
  // start it at -1 where a negative number means "none".
  bool ok = JS_IsNumber(v) && JS_ToFloat64(cx, out, v) == 0;
  JS_FreeValue(cx, v);
  return ok;
}

// Declared ahead because arrays recurse: ValidateArray calls it for each item, and it calls
// ValidateArray for an array schema.
bool ValidateComponentValue(ComponentArgumentScope* scope, const char* name, const ArgumentSchema& schema,
                            JSValueConst value, int depth, ComponentArgument* out);

// Accepts a state object in two steps: its proof must equal this runtime's, then the handle must
// be known to the state table under the kind the schema asks for. The handle alone is a plain
// number that another runtime may use too, so it is not looked up until the proof matches.
bool ValidateState(ComponentArgumentScope* scope, const char* name, const ArgumentSchema& schema, JSValueConst value,
                   ComponentArgument* out) {
  JSContext* cx = scope->cx;
  if (!JS_IsObject(value)) return ThrowExpects(scope, name, schema);
  double handle = -1;
  if (JsObjectNumber(cx, value, "__componentStateHandle", &handle) && handle >= 0) {
    JSValue proof = JS_GetPropertyStr(cx, value, "__componentStateProof");
    // Unlike the handle's read, an exception thrown here is passed on to the script.
    if (JS_IsException(proof)) return false;
    base::Str text;
    bool same = JS_IsString(proof) && JsString(cx, proof, scope->arena, &text) &&
                base::StrCmp(text, scope->impl->state_proof) == 0;
    JS_FreeValue(cx, proof);
    const char* kind = same && scope->impl->owner ? scope->impl->owner->component_states.Kind((u64)handle) : nullptr;
    if (kind && schema.text && base::StrEq(base::Str(kind), schema.text)) {
      out->state_kind = schema.text;
      out->state_handle = (u64)handle;
      return true;
    }
    return ThrowExpects(scope, name, schema);
  }
  const shell::FrozenComponentRegistry* registry = CallRegistry(scope->impl);
  double prelude_handle = 0;
  // Reached when the object has no usable component handle. If it carries a `__handle` and the
  // catalogue has a state of the wanted kind, the script has mixed up two entities of the same
  // name, so the message names the module to import from rather than just the expected type.
  if (registry && schema.text && registry->StateOfKind(base::Str(schema.text)) &&
      JsObjectNumber(cx, value, "__handle", &prelude_handle)) {
    const char* module = CatalogModule(scope->impl);
    JS_ThrowTypeError(cx,
                      "%s(%s) expects the %s from \"%s\", created with %s.new(...) imported from \"%s\"; this one is "
                      "vorn-base's",
                      scope->name && scope->name[0] ? scope->name : "component", name, schema.text, module, schema.text,
                      module);
    return false;
  }
  return ThrowExpects(scope, name, schema);
}

// Validates the items one by one into an arena array. An empty array succeeds with null items and
// a count of 0, so readers must go by item_count.
bool ValidateArray(ComponentArgumentScope* scope, const char* name, const ArgumentSchema& schema, JSValueConst value,
                   int depth, ComponentArgument* out) {
  JSContext* cx = scope->cx;
  if (!JS_IsArray(cx, value)) return ThrowExpects(scope, name, schema);
  i64 count = 0;
  if (!JsLength(cx, value, &count)) return false;
  // Checked before allocating: a script can make a sparse array with an enormous length at no
  // cost, and the allocation below is sized by that length.
  if (count > kArgumentValues) return TooManyValues(cx);
  u32 length = count > 0 ? u32(count) : 0;
  ComponentArgument* items = nullptr;
  if (length > 0) {
    items = (ComponentArgument*)base::Alloc(scope->arena, (int)(sizeof(ComponentArgument) * length));
    if (!items) {
      JS_ThrowOutOfMemory(cx);
      return false;
    }
  }
  for (u32 i = 0; i < length; i++) {
    // Arena memory is raw, so each slot is constructed just before it is filled. After a failure
    // the later slots stay unconstructed, which is harmless as long as `items` is not handed out
    // before the loop has finished.
    new (&items[i]) ComponentArgument();
    JSValue item = JS_GetPropertyUint32(cx, value, i);
    if (JS_IsException(item)) return false;
    // Items are reported under the argument's own name, without their index.
    bool ok = schema.item && ValidateComponentValue(scope, name, *schema.item, item, depth + 1, &items[i]);
    JS_FreeValue(cx, item);
    if (!ok) return false;
  }
  out->items = items;
  out->item_count = (i32)length;
  return true;
}

// Checks one value against its schema and fills `out`. On false an exception is expected to be
// pending, and `out` may be half filled and must not be used. Elements and callbacks have effects
// beyond `out`: an element joins scope->consumed and a callback is registered at once, which is
// why the callers take a callback mark before validating.
bool ValidateComponentValue(ComponentArgumentScope* scope, const char* name, const ArgumentSchema& schema,
                            JSValueConst value, int depth, ComponentArgument* out) {
  JSContext* cx = scope->cx;
  if (depth >= kArgumentDepth) {
    JS_ThrowRangeError(cx, "component arguments are nested too deeply");
    return false;
  }
  if (scope->values >= kArgumentValues) return TooManyValues(cx);
  scope->values++;
  // Set before the check, so the record function can tell the argument's type even for an optional
  // that was left empty.
  out->kind = schema.kind;
  switch (schema.kind) {
    case shell::ArgumentString:
      if (!JS_IsString(value)) return ThrowExpects(scope, name, schema);
      return JsString(cx, value, scope->arena, &out->text);
    case shell::ArgumentNumber: {
      double n = 0;
      // No coercion takes place: the string "5" is refused, and so are NaN and the infinities.
      if (!JS_IsNumber(value) || JS_ToFloat64(cx, &n, value) != 0 || !std::isfinite(n)) {
        return ThrowExpects(scope, name, schema);
      }
      out->number = n;
      return true;
    }
    case shell::ArgumentBoolean:
      if (!JS_IsBool(value)) return ThrowExpects(scope, name, schema);
      out->boolean = JS_ToBool(cx, value) == 1;
      return true;
    case shell::ArgumentElement: {
      double id = -1;
      // Functions are objects in JavaScript and could carry an `__id` as well, so they are ruled
      // out by name. The upper bound is the largest u32, which keeps the cast below in range.
      if (!JS_IsObject(value) || JS_IsFunction(cx, value) || !JsObjectNumber(cx, value, "__id", &id) || id < 0 ||
          id > 4294967295.0) {
        return ThrowExpects(scope, name, schema);
      }
      SpecError error;
      // This only asks whether the element can be claimed. The claim itself waits until the whole
      // call has succeeded, so a later bad argument leaves the element free for another use.
      if (!scope->impl->spec->CanClaim((u32)id, &error)) {
        SpecFailure(cx, error);
        return false;
      }
      if (!scope->consumed.Append((u32)id)) {
        JS_ThrowOutOfMemory(cx);
        return false;
      }
      out->element = (u32)id;
      return true;
    }
    case shell::ArgumentState:
      return ValidateState(scope, name, schema, value, out);
    case shell::ArgumentCallback:
      if (!JS_IsFunction(cx, value)) return ThrowExpects(scope, name, schema);
      // The callback is registered during validation, before later arguments are known to be good.
      // Whoever started the validation must truncate the callbacks back to its mark on failure.
      return RegisterCallback(cx, scope->impl, value, &out->callback);
    case shell::ArgumentLiteral: {
      base::Str text;
      if (!JS_IsString(value) || !JsString(cx, value, scope->arena, &text)) return ThrowExpects(scope, name, schema);
      // The words are compared exactly, so case and surrounding spaces matter.
      for (i32 i = 0; i < schema.literal_count; i++) {
        if (base::StrEq(text, schema.literals[i])) {
          out->text = text;
          return true;
        }
      }
      return ThrowExpects(scope, name, schema);
    }
    case shell::ArgumentArray:
      return ValidateArray(scope, name, schema, value, depth, out);
    case shell::ArgumentOptional: {
      // Null and undefined both mean "not given": the kind stays ArgumentOptional with item_count
      // 0, the same result as for an argument missing from the end of the list.
      if (JS_IsNull(value) || JS_IsUndefined(value)) return true;
      auto* inner = base::ArenaNew<ComponentArgument>(scope->arena);
      if (!inner) {
        JS_ThrowOutOfMemory(cx);
        return false;
      }
      // An optional is no level of its own.
      scope->values--;
      if (!schema.item || !ValidateComponentValue(scope, name, *schema.item, value, depth, inner)) return false;
      out->items = inner;
      out->item_count = 1;
      return true;
    }
    default:
      return ThrowExpects(scope, name, schema);
  }
}

// Matches the script's argument array with the descriptors by position. The result has one entry
// per descriptor, not per argument passed, so a record function can index it by descriptor
// position. With two descriptors of which the second is optional, a list of one gives two entries,
// the last one empty.
bool ValidateComponentArguments(ComponentArgumentScope* scope, Slice<ArgumentDescriptor> descriptors, JSValueConst args,
                                ComponentArgument** out, i32* out_count) {
  JSContext* cx = scope->cx;
  *out = nullptr;
  *out_count = 0;
  i64 count = 0;
  bool readable = JS_IsArray(cx, args) && JsLength(cx, args, &count) && count >= 0 && count <= 0xFFFFFFFFll;
  u32 length = readable ? u32(count) : 0;
  if (!readable) {
    JS_ThrowTypeError(cx, "expected an argument list");
    return false;
  }
  // Surplus arguments are an error, though plain JavaScript calls ignore them. Missing ones are
  // dealt with in the loop, where each descriptor tells whether it may be absent.
  if (length > (u32)descriptors.count) {
    JS_ThrowTypeError(cx, "%s(...) expects at most %d argument%s", scope->name, descriptors.count,
                      descriptors.count == 1 ? "" : "s");
    return false;
  }
  ComponentArgument* validated = nullptr;
  if (descriptors.count > 0) {
    validated = (ComponentArgument*)base::Alloc(scope->arena, (int)(sizeof(ComponentArgument) * descriptors.count));
    if (!validated) {
      JS_ThrowOutOfMemory(cx);
      return false;
    }
  }
  for (i32 i = 0; i < descriptors.count; i++) {
    const ArgumentDescriptor& d = descriptors[i];
    new (&validated[i]) ComponentArgument();
    if ((u32)i < length) {
      JSValue value = JS_GetPropertyUint32(cx, args, (u32)i);
      if (JS_IsException(value)) return false;
      bool ok = ValidateComponentValue(scope, d.name, d.schema, value, 0, &validated[i]);
      JS_FreeValue(cx, value);
      if (!ok) return false;
    } else if (d.schema.kind == shell::ArgumentOptional) {
      // ValidateComponentValue does not run for an omitted argument, so its kind is set here to
      // match an explicit undefined.
      validated[i].kind = shell::ArgumentOptional;
    } else {
      return ThrowExpects(scope, d.name, d.schema);
    }
  }
  *out = validated;
  *out_count = descriptors.count;
  return true;
}

// Validates, checks and claims what one constructor or method call consumes, then runs its
// record function. A failure retires every callback the call registered.
bool ComponentPayloadTransaction(JSContext* cx, ShellRuntimeImpl* impl, const char* name,
                                 Slice<ArgumentDescriptor> descriptors, JSValueConst args, shell::ConstructFn record,
                                 ComponentPayload* payload, u32 owner, base::Vec<u32>* consumed_out) {
  // Callbacks registered from here on belong to this call. Truncating to this count on failure
  // removes them and leaves earlier ones alone.
  u32 mark = impl->callbacks.Count();
  SpecArena* spec = impl->spec;
  ComponentArgumentScope scope;
  scope.cx = cx;
  scope.impl = impl;
  // The arguments end up in the payload, which outlives this function, so they are put in the
  // spec's arena and not in scratch memory.
  scope.arena = spec->arena;
  scope.name = name ? name : "";
  ComponentArgument* validated = nullptr;
  i32 count = 0;
  bool ok = ValidateComponentArguments(&scope, descriptors, args, &validated, &count);
  // CanClaim judged each element while none of this call's were claimed yet, so it could not
  // notice the same element passed twice. With the ids 4, 7, 4 the third is compared with the
  // first and refused.
  for (int i = 0; ok && i < scope.consumed.len; i++) {
    for (int j = 0; j < i; j++) {
      if (scope.consumed[i] == scope.consumed[j]) {
        JS_ThrowTypeError(cx, "%s(...) cannot consume element %u twice", scope.name, scope.consumed[i]);
        ok = false;
        break;
      }
    }
  }
  SpecError error;
  // A method call already has an owner node, while a constructor passes kSpecNoNode because its
  // node does not exist yet. The check runs before the record function, so a refused hold never
  // reaches the binding.
  if (ok && scope.consumed.len > 0 &&
      !spec->CheckHold(owner != shell::kSpecNoNode, owner, scope.consumed.els, scope.consumed.len, &error)) {
    SpecFailure(cx, error);
    ok = false;
  }
  if (ok) {
    shell::PayloadBuild build(spec->arena);
    // A descriptor without a record function succeeds with the build's initial payload and tag.
    // The validated arguments are kept in the payload either way.
    ok = !record || record(&build, validated, count);
    if (!ok) {
      JS_ThrowTypeError(cx, "%.*s", build.error_len, build.error ? build.error : "");
    } else {
      *payload = ComponentPayload{build.payload, build.tag, record, validated, count};
    }
  }
  // Claims follow the record function because it may still refuse the call, and at that point no
  // element has been taken.
  for (int i = 0; ok && i < scope.consumed.len; i++) {
    if (!spec->Claim(scope.consumed[i], &error)) {
      SpecFailure(cx, error);
      ok = false;
    }
  }
  if (!ok) {
    impl->callbacks.TruncateTo(cx, mark);
    return false;
  }
  // With an owner the elements are attached to it here. A constructor gets them back through
  // consumed_out instead and holds them once its node has been pushed.
  if (owner != shell::kSpecNoNode && scope.consumed.len > 0) spec->Hold(owner, scope.consumed.els, scope.consumed.len);
  if (consumed_out) {
    for (u32 node : scope.consumed) consumed_out->Append(node);
  }
  return true;
}

// --- Natives ---

// A constructor's position across all components: (component, constructor) of magic m.
bool FindConstructor(const shell::FrozenComponentRegistry* registry, int magic, u32* component,
                     const shell::ConstructorDescriptor** ctor) {
  // Constructors are numbered across all components in registration order, and
  // BuildComponentObject hands out magics by the same walk, so both loops must change together. If
  // the first component has two constructors and the second has three, magic 3 is the second
  // constructor of the second component.
  int n = 0;
  for (int c = 0; registry && c < registry->descriptors.len; c++) {
    const shell::ComponentDescriptor* d = registry->descriptors[c];
    for (i32 k = 0; k < d->constructors.count; k++, n++) {
      if (n != magic) continue;
      *component = (u32)c;
      *ctor = &d->constructors[k];
      return true;
    }
  }
  return false;
}

// Runs the transaction without an owner, pushes the node, then attaches the consumed elements to
// it. The script receives the node's index as a number.
JSValue NativeRegisteredConstructor(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  u32 component = 0;
  const shell::ConstructorDescriptor* ctor = nullptr;
  if (!impl || !impl->spec || !FindConstructor(CallRegistry(impl), magic, &component, &ctor)) {
    return JS_ThrowTypeError(cx, "unknown registered component export");
  }
  // A call without its argument list names what it lacks.
  if (argc < 1) return JS_ThrowTypeError(cx, "expected an argument list");
  if (ctor->deprecated_by) {
    bool logged = false;
    // The magic identifies the export, so each deprecated constructor is logged once per runtime
    // however often it is called.
    for (i32 m : impl->deprecations_logged) logged = logged || m == magic;
    if (!logged) {
      impl->deprecations_logged.Append(magic);
      base::log(base::fmt("shell: JavaScript component export `%s` is deprecated; use `%s`. %s\n", ctor->export_name,
                          ctor->deprecated_by, ctor->deprecation_note ? ctor->deprecation_note : ""));
    }
  }
  const shell::ComponentDescriptor* descriptor = CallRegistry(impl)->descriptors[(int)component];
  ComponentPayload payload;
  base::Vec<u32> consumed;
  if (!ComponentPayloadTransaction(cx, impl, descriptor->name, ctor->arguments, argv[0], ctor->construct, &payload,
                                   shell::kSpecNoNode, &consumed)) {
    return JS_EXCEPTION;
  }
  shell::Component c;
  c.kind = shell::SpecRegistered;
  c.id = base::Str(descriptor->name);
  // ApplyRegistered uses this index to find the component's methods, so it must be the position in
  // registry->descriptors.
  c.index = (i32)component;
  c.payload = payload;
  u32 node = impl->spec->Push(c);
  if (node == shell::kSpecNoNode) return JS_ThrowOutOfMemory(cx);
  // Must follow Push, since holding needs the new node's index.
  if (consumed.len > 0) impl->spec->Hold(node, consumed.els, consumed.len);
  return JS_NewUint32(cx, node);
}

// Step 2 of the state calls: the proof and the handle; false with the TypeError thrown.
bool StateHandleArg(JSContext* cx, ShellRuntimeImpl* impl, JSValueConst* argv, base::Arena* arena, u64* handle) {
  base::Str proof;
  double n = -1;
  // Strings and numbers convert without throwing; anything else is refused before converting.
  bool ok = JS_IsString(argv[0]) && JsString(cx, argv[0], arena, &proof) &&
            base::StrCmp(proof, impl->state_proof) == 0 && JS_IsNumber(argv[1]) && JS_ToFloat64(cx, &n, argv[1]) == 0 &&
            n >= 0 && std::isfinite(n);
  if (!ok) {
    JS_ThrowTypeError(cx, "state belongs to another runtime");
    return false;
  }
  *handle = (u64)n;
  return true;
}

bool InRenderOrLayout() {
  // Outside any scope there is no phase and the answer is false. The call operations still need a
  // live host, which they check separately.
  if (!shell::ScopeHasCurrent()) return false;
  u8 phase = shell::ScopeCurrentPhase();
  return phase == ScopePhaseRender || phase == ScopePhaseLayout;
}

// Creates a retained state in this order: validate the arguments, require a live host, let the
// descriptor build the object, then store it in the state table. Each step runs only if the one
// before it succeeded, and all paths meet at the host release and the callback cleanup.
JSValue NativeRegisteredState(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  const shell::FrozenComponentRegistry* registry = CallRegistry(impl);
  const shell::StateDescriptor* state = registry ? registry->State(magic) : nullptr;
  if (!state) return JS_ThrowTypeError(cx, "unknown registered state export");
  if (argc < 1) return JS_ThrowTypeError(cx, "expected an argument list");
  u32 mark = impl->callbacks.Count();
  // The validated arguments are needed only until new_state returns, so they live in scratch
  // memory, unlike a constructor's.
  ScratchMark scratch;
  ComponentArgumentScope scope;
  scope.cx = cx;
  scope.impl = impl;
  scope.arena = scratch.arena;
  scope.name = state->export_name;
  ComponentArgument* validated = nullptr;
  i32 count = 0;
  // Elements named in a state's arguments are only read, never consumed.
  shell::SpecArena none;
  shell::SpecArena* saved = impl->spec;
  // State can be created when no spec is being built, yet validating an element argument
  // dereferences impl->spec. An empty arena stands in for it, and the saved pointer must be
  // restored before anything else runs because `none` is a local.
  if (!impl->spec) impl->spec = &none;
  bool ok = ValidateComponentArguments(&scope, state->arguments, argv[0], &validated, &count);
  impl->spec = saved;
  shell::ScopeHostContext host = ok ? shell::ScopeCurrentHost() : shell::ScopeHostContext();
  if (ok && !host.active) {
    JS_ThrowTypeError(cx, "retained component state can only be created during a live Window/App call");
    ok = false;
  }
  u64 handle = 0;
  if (ok) {
    shell::StateBuild build(host.window, host.app, scratch.arena);
    ok = state->new_state && state->new_state(&build, validated, count);
    if (!ok) {
      base::Str text = build.error.Str();
      JS_ThrowTypeError(cx, "%.*s", text.len, text.s ? text.s : "");
    } else {
      shell::ComponentStateDrop drop = nullptr;
      // Take hands over the object along with the function that destroys it, and both go into the
      // table, which keys them by kind and current application.
      void* object = build.Take(&drop);
      base::Str reason;
      ok = impl->owner->component_states.Insert(state->kind, shell::ScopeCurrentApplication(), object, drop, &handle,
                                                &reason, scratch.arena);
      if (!ok) JS_ThrowRangeError(cx, "%.*s", reason.len, reason.s ? reason.s : "");
    }
  }
  host.Release();
  if (!ok) {
    // Without this, callbacks registered by a refused state call would remain although no state
    // refers to them.
    impl->callbacks.TruncateTo(cx, mark);
    return JS_EXCEPTION;
  }
  // Handles travel as JavaScript numbers, which are exact up to 2^53. StateHandleArg turns them
  // back into a u64.
  return JS_NewFloat64(cx, (double)handle);
}

// The state method of magic j across all states; its state too.
const shell::StateMethodDescriptor* FindStateMethod(const shell::FrozenComponentRegistry* registry, int magic,
                                                    const shell::StateDescriptor** state) {
  // The running count must match the one in BuildComponentObject: methods are numbered across all
  // states, whereas the constructor and release natives of a state use its plain index.
  int n = 0;
  for (int s = 0; registry && s < registry->states.len; s++) {
    const shell::StateDescriptor* d = registry->states[s];
    for (i32 m = 0; m < d->methods.count; m++, n++) {
      if (n != magic) continue;
      *state = d;
      return &d->methods[m];
    }
  }
  return nullptr;
}

// Expects the runtime proof, the state handle and an array of arguments. The arguments are
// converted as generic data without descriptors, so the method itself has to check their number
// and types.
JSValue NativeRegisteredStateMethod(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  const shell::StateDescriptor* state = nullptr;
  const shell::StateMethodDescriptor* method = impl ? FindStateMethod(CallRegistry(impl), magic, &state) : nullptr;
  if (!method || argc < 3) return JS_ThrowTypeError(cx, "unknown registered state operation");
  ScratchMark scratch;
  u64 handle = 0;
  if (!StateHandleArg(cx, impl, argv, scratch.arena, &handle)) return JS_EXCEPTION;
  // Read-only methods stay usable while rendering. Others are refused there before their arguments
  // are converted or the object is looked up.
  if (!method->read_only && InRenderOrLayout()) {
    return JS_ThrowTypeError(cx, "state cannot be changed during render or layout");
  }
  int visits = 0;
  shell::ComponentDataValue args;
  if (!ComponentDataFromJs(cx, argv[2], scratch.arena, 0, &visits, &args)) return JS_EXCEPTION;
  if (args.kind != shell::ComponentDataArray) return JS_ThrowTypeError(cx, "state operation expects an argument array");
  base::Str reason;
  // The lookup takes the kind as well as the handle, so a method cannot be given the object of a
  // different state type.
  void* object = impl->owner->component_states.Get(handle, state->kind, &reason, scratch.arena);
  if (!object) return JS_ThrowTypeError(cx, "%.*s", reason.len, reason.s ? reason.s : "");
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active) return JS_ThrowTypeError(cx, "state operation requires a live host call");
  shell::StateCall call(host.window, host.app, scratch.arena);
  bool ok = method->call && method->call(&call, object, args.items, args.count);
  // The host is released before the result is turned into a script value, and on success and
  // failure alike.
  host.Release();
  if (ok) return ComponentDataToJs(cx, call.result);
  base::Str message = call.error.Str();
  // A method that fails without a code gives a plain TypeError. With a code the script gets an
  // Error whose `code` property it can branch on without parsing the message.
  if (call.code.Empty()) return JS_ThrowTypeError(cx, "%.*s", message.len, message.s ? message.s : "");
  JSValue error = JS_NewError(cx);
  base::Str code = call.code.Str();
  // Setting a property takes ownership of the value passed, so the new strings are not freed here.
  JS_SetPropertyStr(cx, error, "message", JS_NewStringLen(cx, message.s ? message.s : "", (size_t)message.len));
  JS_SetPropertyStr(cx, error, "code", JS_NewStringLen(cx, code.s, (size_t)code.len));
  JS_SetPropertyStr(cx, error, "name", JS_NewString(cx, "Error"));
  return JS_Throw(cx, error);
}

// The magic is the state's own index, as for its constructor. The result tells the script what
// Remove returned for this handle and kind.
JSValue NativeRegisteredStateRelease(JSContext* cx, JSValueConst, int argc, JSValueConst* argv, int magic) {
  ShellRuntimeImpl* impl = shell::RuntimeImplOf(cx);
  const shell::FrozenComponentRegistry* registry = CallRegistry(impl);
  const shell::StateDescriptor* state = registry ? registry->State(magic) : nullptr;
  if (!state || argc < 2) return JS_ThrowTypeError(cx, "unknown registered state operation");
  ScratchMark scratch;
  u64 handle = 0;
  if (!StateHandleArg(cx, impl, argv, scratch.arena, &handle)) return JS_EXCEPTION;
  if (InRenderOrLayout()) return JS_ThrowTypeError(cx, "state cannot be released during render or layout");
  return JS_NewBool(cx, impl->owner->component_states.Remove(handle, state->kind));
}

// Throws with a suggested name when the style lookup finds one, and otherwise with the list of
// common methods. It returns JS_EXCEPTION, which callers store as their result.
JSValue ThrowUnknownRegisteredMethod(JSContext* cx, base::Str name) {
  base::Str suggestion = shell::StyleSuggestTemp(name);
  if (suggestion.len > 0) {
    return JS_ThrowTypeError(cx, "unknown element method `%.*s` (did you mean `%.*s`?)", name.len, name.s,
                             suggestion.len, suggestion.s);
  }
  return JS_ThrowTypeError(cx,
                           "unknown element method `%.*s`; it is neither a style method nor one of child, children, "
                           "when, on_click, on_change, disabled, selected, checked, overflow_scroll, "
                           "overflow_x_scroll, overflow_y_scroll, overflow_scrollbar, overflow_x_scrollbar, "
                           "overflow_y_scrollbar",
                           name.len, name.s);
}

// Slots a component can take without declaring a method for them. ApplyRegistered looks for a
// declared method first, so a component may give one of these names its own arguments and meaning.
const char* const kRegisteredSlotNames[] = {"content", "trigger",  "input",  "decrement_button", "increment_button",
                                            "image",   "fallback", "header", "footer",           "panel"};

bool IsRegisteredSlotName(base::Str name) {
  for (const char* slot : kRegisteredSlotNames)
    if (base::StrEq(name, slot)) return true;
  return false;
}

// The last callback among the validated arguments (directly or in an optional); 0 without one.
u64 LastCallback(const ComponentArgument* args, i32 count) {
  // Zero doubles as "no callback", and the on_click branch of ApplyRegistered refuses the call on
  // it.
  u64 found = 0;
  for (i32 i = 0; i < count; i++) {
    const ComponentArgument* value = args[i].Some();
    if (value && value->kind == shell::ArgumentCallback) found = value->callback;
  }
  return found;
}

// Registering the behaviour methods and plain styles a registered node may also take.
bool IsBehaviourName(base::Str name);

}  // namespace

// Arrays and present optionals both keep their contents in items and item_count, so one recursion
// covers callbacks at any nesting. An empty optional has a count of 0 and ends the search there.
bool PayloadHasCallback(const ComponentArgument* args, i32 count) {
  for (i32 i = 0; args && i < count; i++) {
    if (args[i].kind == shell::ArgumentCallback) return true;
    if (PayloadHasCallback(args[i].items, args[i].item_count)) return true;
  }
  return false;
}

// Applies a method call to a registered component's node. True means the call was dealt with and
// *result holds undefined or the exception; false leaves the name to the caller, with *result
// undefined. Names are tried in order: declared method, shared slot, parameter style, bare style,
// and finally an error.
bool ApplyRegistered(JSContext* cx, ShellRuntimeImpl* impl, u32 node_index, const shell::SpecNode* node, base::Str name,
                     JSValueConst args, u32 count, JSValue* result) {
  *result = JS_UNDEFINED;
  const shell::FrozenComponentRegistry* registry = CallRegistry(impl);
  if (!node || !registry) return false;
  const shell::MethodDescriptor* method = registry->Method((u32)node->component.index, name);
  // These three need a declaration by the component. Without one they are refused here, so they
  // can't slip through to the style checks further down.
  bool special = base::StrEq(name, "disabled") || base::StrEq(name, "selected") || base::StrEq(name, "on_click");
  if (!method && special) {
    *result = ThrowUnknownRegisteredMethod(cx, name);
    return true;
  }
  SpecArena* spec = impl->spec;
  if (method) {
    SpecError error;
    // Tested before the transaction so that a call on a dead node registers no callbacks and
    // claims no elements.
    if (!spec->CheckLive(node_index, &error)) {
      *result = SpecFailure(cx, error);
      return true;
    }
    const shell::ComponentDescriptor* descriptor = registry->Descriptor((u32)node->component.index);
    base::StrBuilder call_name;
    call_name.Append(base::Str(descriptor && descriptor->name ? descriptor->name : ""));
    call_name.AppendChar('.');
    call_name.Append(name);
    // The transaction prints this name with %s, hence the explicit terminator. A method `label` of
    // the component Badge is reported as "Badge.label".
    call_name.AppendChar(0);
    ComponentPayload payload;
    if (!ComponentPayloadTransaction(cx, impl, call_name.AsStr().s, method->arguments, args, method->record, &payload,
                                     node_index, nullptr)) {
      *result = JS_EXCEPTION;
      return true;
    }
    // The transaction has checked the arguments and run the record function, but no op is pushed
    // here: returning false lets the caller carry on with the name. Its payload is dropped.
    if (base::StrEq(name, "disabled") || base::StrEq(name, "selected")) return false;
    shell::SpecOp op;
    if (base::StrEq(name, "on_click")) {
      u64 callback = LastCallback(payload.args, payload.arg_count);
      if (callback == 0) {
        *result = JS_ThrowTypeError(cx, "on_click descriptor must declare exactly one callback argument");
        return true;
      }
      // A click handler is stored as an ordinary handler op that carries just the callback id, not
      // as a registered method with a payload.
      op.kind = shell::SpecOpHandler;
      op.name = base::Str("on_click");
      op.callback = callback;
    } else {
      op.kind = shell::SpecOpRegisteredMethod;
      op.name = name;
      op.payload = &payload;
    }
    if (!spec->PushOp(node_index, op, &error)) *result = SpecFailure(cx, error);
    return true;
  }
  if (IsRegisteredSlotName(name)) {
    // A missing argument becomes undefined, which fails the object test below and gives the same
    // message as a wrong type.
    JSValue first = count > 0 ? JS_GetPropertyUint32(cx, args, 0) : JS_UNDEFINED;
    if (JS_IsException(first)) {
      *result = JS_EXCEPTION;
      return true;
    }
    double id = -1;
    bool element = JS_IsObject(first) && JsObjectNumber(cx, first, "__id", &id) && id >= 0 && id <= 4294967295.0;
    JS_FreeValue(cx, first);
    SpecError error;
    if (!element) {
      *result = JS_ThrowTypeError(cx, "%.*s(element) expects an element", name.len, name.s);
    } else if (!spec->FillSlot(node_index, name, (u32)id, &error)) {
      *result = SpecFailure(cx, error);
    }
    return true;
  }
  if (shell::IsParamStyleName(name)) return false;
  // A call without arguments may be a plain style, so the caller gets to try it. Behaviour names
  // are excluded, and a bare call of one that the component does not declare ends in the error
  // below.
  if (count == 0 && !IsBehaviourName(name)) return false;
  *result = ThrowUnknownRegisteredMethod(cx, name);
  return true;
}

namespace {

bool IsBehaviourName(base::Str name) {
  // Behaviours record a call whatever their arguments; called bare they are still calls, not styles.
  static const char* const kBehaviours[] = {"checked",
                                            "overflow_scroll",
                                            "overflow_x_scroll",
                                            "overflow_y_scroll",
                                            "overflow_scrollbar",
                                            "overflow_x_scrollbar",
                                            "overflow_y_scrollbar"};
  for (const char* b : kBehaviours)
    if (base::StrEq(name, b)) return true;
  return false;
}

// The property is named by the parts joined with '.': "Kind.method", "Kind.release" or a name.
void SetComponentNative(JSContext* cx, JSValueConst object, const char* first, const char* second, int length,
                        int magic, JSCFunctionMagic* fn) {
  // The joined name is one flat property key, not a nested object: a method `reset` of the state
  // Timer is stored under "Timer.reset".
  base::StrBuilder name;
  name.Append(base::Str(first));
  if (second) {
    name.AppendChar('.');
    name.Append(base::Str(second));
  }
  name.AppendChar(0);
  base::Str text = name.AsStr();
  JSValue native = JS_NewCFunctionMagic(cx, fn, text.s, length, JS_CFUNC_generic_magic, magic);
  // The object takes over the function value. If creating the function failed there is nothing to
  // store, and the property is skipped.
  if (!JS_IsException(native)) JS_SetPropertyStr(cx, object, text.s, native);
}

}  // namespace

// Builds the object holding the catalogue's natives, which the caller then owns. Without a
// registry it is empty.
JSValue BuildComponentObject(JSContext* cx, const shell::FrozenComponentRegistry* registry) {
  JSValue object = JS_NewObject(cx);
  if (!registry || JS_IsException(object)) return object;
  // Counts on across states and is never reset, because FindStateMethod resolves the magic by the
  // same walk. Restarting it per state would send the second state's methods to the first.
  int method = 0;
  for (int s = 0; s < registry->states.len; s++) {
    const shell::StateDescriptor* state = registry->states[s];
    for (i32 m = 0; m < state->methods.count; m++) {
      // The length 3 stands for the proof, the handle and the argument array that the native
      // reads.
      SetComponentNative(cx, object, state->export_name, state->methods[m].name, 3, method++,
                         NativeRegisteredStateMethod);
    }
    SetComponentNative(cx, object, state->export_name, nullptr, 1, s, NativeRegisteredState);
    SetComponentNative(cx, object, state->export_name, "release", 2, s, NativeRegisteredStateRelease);
  }
  // Numbered across all components like the methods above, in the order that FindConstructor
  // expects.
  int constructor = 0;
  for (int c = 0; c < registry->descriptors.len; c++) {
    const shell::ComponentDescriptor* d = registry->descriptors[c];
    for (i32 k = 0; k < d->constructors.count; k++) {
      SetComponentNative(cx, object, d->constructors[k].export_name, nullptr, 1, constructor++,
                         NativeRegisteredConstructor);
    }
  }
  return object;
}

}  // namespace vorn
