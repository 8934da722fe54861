// The component catalogue printed as a script module and as its TypeScript declarations. The module
// is the only script-side face of the runtime's native component table: every export wraps one
// native, and state objects are frozen records whose handle lives only in the module's WeakMap, so a
// script can neither forge a state handle nor change one; a state passed to a component becomes a
// {handle, proof} record that the natives check against the runtime's proof text.

#include "vorn/shell/component_module.h"

#include <cstring>

namespace vorn::shell {

namespace {

constexpr const char* kCommonSlots[] = {"content", "trigger",  "input",  "decrement_button", "increment_button",
                                        "image",   "fallback", "header", "footer",           "panel"};
// Methods every element has; a component that does not declare one refuses it at run time, and its
// element type says so.
constexpr const char* kBehaviorMethods[] = {"disabled", "selected", "on_click", "role", "transition"};

void Put(base::StrBuilder* b, const char* text) { b->Append(base::Str(text)); }

// A JavaScript or TypeScript string literal in double quotes: only backslashes and double quotes are
// escaped, so a line feed in a proof text stays a line feed.
void shell_component_registry_AppendQuoted(base::StrBuilder* b, base::Str text) {
  b->AppendChar('"');
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == '\\' || text.s[i] == '"') b->AppendChar('\\');
    b->AppendChar(text.s[i]);
  }
  b->AppendChar('"');
}

// "NAME.SUFFIX" quoted.
void AppendQuotedMember(base::StrBuilder* b, const char* name, const char* suffix) {
  base::StrBuilder joined;
  joined.Append(base::Str(name));
  joined.AppendChar('.');
  joined.Append(base::Str(suffix));
  shell_component_registry_AppendQuoted(b, joined.AsStr());
}

const char* ModuleName(const FrozenComponentRegistry* registry) {
  if (!registry || !registry->module_specifier || !registry->module_specifier[0]) return kDefaultComponentModule;
  return registry->module_specifier;
}

// The documentation as JSDoc at the indent: one " * " line per line of text (a carriage return at
// a line's end dropped), then the deprecation note; nothing when there is neither.
void AppendJsdoc(base::StrBuilder* b, const char* text, const char* deprecation, const char* indent) {
  if (!text && !deprecation) return;
  Put(b, indent);
  Put(b, "/**\n");
  if (text) {
    base::Str rest(text);
    while (true) {
      int end = 0;
      while (end < rest.len && rest.s[end] != '\n') end++;
      base::Str line(rest.s, end);
      if (line.len > 0 && line.s[line.len - 1] == '\r') line.len--;
      Put(b, indent);
      Put(b, " * ");
      b->Append(line);
      b->AppendChar('\n');
      if (end >= rest.len) break;
      rest = base::Str(rest.s + end + 1, rest.len - end - 1);
    }
  }
  if (deprecation) {
    Put(b, indent);
    Put(b, " * @deprecated ");
    Put(b, deprecation);
    b->AppendChar('\n');
  }
  Put(b, indent);
  Put(b, " */\n");
}

void AppendArguments(base::StrBuilder* b, Slice<ArgumentDescriptor> args) {
  for (i32 i = 0; i < args.count; i++) {
    if (i > 0) Put(b, ", ");
    Put(b, args[i].name);
    if (args[i].schema.kind == ArgumentOptional) b->AppendChar('?');
    Put(b, ": ");
    AppendArgumentType(b, args[i].schema);
  }
}

bool Declares(const ComponentDescriptor& d, const char* method) {
  for (const MethodDescriptor& m : d.methods)
    if (m.name && std::strcmp(m.name, method) == 0) return true;
  return false;
}

void AppendStateDeclarations(base::StrBuilder* b, const StateDescriptor& s) {
  AppendJsdoc(b, s.description, nullptr, "  ");
  Put(b, "  export interface ");
  Put(b, s.kind);
  Put(b, " { readonly __vornComponentState: unique symbol");
  for (const StateMethodDescriptor& m : s.methods) {
    Put(b, ";\n    ");
    Put(b, m.name);
    Put(b, m.signature ? m.signature : "");
  }
  if (s.input_events) {
    Put(b,
        ";\n    /** `change`, `submit` (Enter), `focus` or `blur`, as on `vorn-base`'s `InputState`. */\n    "
        "on(event: ");
    Put(b, "\"change\" | \"submit\" | \"focus\" | \"blur\"");
    Put(b, ", handler: (event: InputEvent, cx: Context) => void): boolean");
  }
  Put(b,
      ";\n    /** Releases the state and its subscriptions now rather than with the application. Returns `false` when "
      "it was already released; a method called afterwards throws. Not allowed during render. */\n    release(): "
      "boolean");
  Put(b, " }\n");
  AppendJsdoc(b, s.description, nullptr, "  ");
  Put(b, "  export const ");
  Put(b, s.export_name);
  Put(b, ": { (");
  AppendArguments(b, s.arguments);
  Put(b, "): ");
  Put(b, s.kind);
  Put(b, "; new: (");
  AppendArguments(b, s.arguments);
  Put(b, ") => ");
  Put(b, s.kind);
  Put(b, " };\n");
}

void AppendComponent(base::StrBuilder* b, const ComponentDescriptor& d) {
  AppendJsdoc(b, d.description, nullptr, "  ");
  // The element's methods made for this component give it back, so a chain such as
  // `.w_full().left_content(...)` stays typed; the component's own methods and the refused
  // behaviour methods replace the element's of those names.
  Put(b, "  export interface ");
  Put(b, d.name);
  Put(b, "Element extends Omit<NativeElementOf<");
  Put(b, d.name);
  Put(b, "Element>, ");
  bool first = true;
  auto omit = [&](const char* name) {
    if (!first) Put(b, " | ");
    first = false;
    shell_component_registry_AppendQuoted(b, base::Str(name));
  };
  for (const MethodDescriptor& m : d.methods) omit(m.name);
  for (const char* name : kBehaviorMethods)
    if (!Declares(d, name)) omit(name);
  Put(b, "> {\n");
  for (const MethodDescriptor& m : d.methods) {
    AppendJsdoc(b, m.documentation, nullptr, "    ");
    Put(b, "    ");
    Put(b, m.name);
    b->AppendChar('(');
    AppendArguments(b, m.arguments);
    Put(b, "): ");
    Put(b, d.name);
    Put(b, "Element;\n");
  }
  for (const char* name : kBehaviorMethods) {
    if (Declares(d, name)) continue;
    Put(b, "    /**\n     * Not available on this component: `");
    Put(b, d.name);
    Put(b, "` does not declare `");
    Put(b, name);
    Put(b, "`, and the runtime refuses it.\n     */\n    ");
    Put(b, name);
    Put(b, "(unavailable: never): never;\n");
  }
  Put(b, "  }\n");
  for (const ConstructorDescriptor& c : d.constructors) {
    AppendJsdoc(b, d.description, c.deprecation_note, "  ");
    Put(b, "  export const ");
    Put(b, c.export_name);
    // Called with or without `new`, or through `.new`: the export takes all three.
    Put(b, ": { (");
    AppendArguments(b, c.arguments);
    Put(b, "): ");
    Put(b, d.name);
    Put(b, "Element; new(");
    AppendArguments(b, c.arguments);
    Put(b, "): ");
    Put(b, d.name);
    Put(b, "Element; new: (");
    AppendArguments(b, c.arguments);
    Put(b, ") => ");
    Put(b, d.name);
    Put(b, "Element };\n");
  }
}

void AppendStateExport(base::StrBuilder* b, const StateDescriptor& s) {
  const char* e = s.export_name;
  Put(b, "function ");
  Put(b, e);
  Put(b, "(...args) { const handle = globalThis.__vorn_components[");
  shell_component_registry_AppendQuoted(b, base::Str(e));
  Put(b, "](args); const value = Object.freeze({");
  for (const StateMethodDescriptor& m : s.methods) {
    shell_component_registry_AppendQuoted(b, base::Str(m.name));
    Put(b, ": (...args) => globalThis.__vorn_components[");
    AppendQuotedMember(b, e, m.name);
    Put(b, "](__stateProof, handle, args),");
  }
  if (s.input_events) Put(b, "on:(event,handler)=>globalThis.__component_input_on(__stateProof,handle,event,handler),");
  Put(b, "release:()=>globalThis.__vorn_components[");
  AppendQuotedMember(b, e, "release");
  Put(b, "](__stateProof, handle),");
  Put(b, "}); __stateHandles.set(value, handle); return value; }\n");
  Put(b, e);
  Put(b, ".new = ");
  Put(b, e);
  Put(b, ";\nexport { ");
  Put(b, e);
  Put(b, " };\n");
}

void AppendConstructorExport(base::StrBuilder* b, const char* x) {
  Put(b, "function ");
  Put(b, x);
  Put(b, "(...args) { return globalThis.__vorn.__element(globalThis.__vorn_components[");
  shell_component_registry_AppendQuoted(b, base::Str(x));
  Put(b, "](args.map(__unwrapState))); }\n");
  Put(b, x);
  Put(b, ".new = ");
  Put(b, x);
  Put(b, ";\nexport { ");
  Put(b, x);
  Put(b, " };\n");
}

}  // namespace

base::Str FrozenComponentRegistry::JavaScriptModuleSource(base::Str proof) const {
  base::StrBuilder b;
  Put(&b, "const __stateHandles = new WeakMap();\nconst __stateProof = ");
  shell_component_registry_AppendQuoted(&b, proof);
  Put(&b,
      ";\nfunction __unwrapState(value) {\nif (__stateHandles.has(value)) return { __componentStateHandle: "
      "__stateHandles.get(value), __componentStateProof: __stateProof };\nif (Array.isArray(value)) return "
      "value.map(__unwrapState);\nreturn value;\n}\n");
  for (const StateDescriptor* s : states)
    if (s) AppendStateExport(&b, *s);
  for (const ComponentDescriptor* d : descriptors) {
    if (!d) continue;
    for (const ConstructorDescriptor& c : d->constructors) AppendConstructorExport(&b, c.export_name);
  }
  return b.TakeStr();
}

void AppendComponentDeclarations(base::StrBuilder* b, const FrozenComponentRegistry* registry, base::Str extra) {
  Put(b, "declare module \"");
  Put(b, ModuleName(registry));
  Put(b, "\" {\n");
  Put(b, "  import { ClickEvent, Context, Element, NativeElement, NativeElementOf } from \"vorn-kit\";\n");
  bool input_events = false;
  if (registry) {
    for (const StateDescriptor* s : registry->states) input_events = input_events || (s && s->input_events);
  }
  if (input_events) Put(b, "  import { InputEvent } from \"vorn-base\";\n");
  b->Append(extra);
  if (registry) {
    for (const StateDescriptor* s : registry->states)
      if (s) AppendStateDeclarations(b, *s);
    for (const ComponentDescriptor* d : registry->descriptors)
      if (d) AppendComponent(b, *d);
  }
  Put(b, "}\n\n");
}

void AppendComponentElementUnion(base::StrBuilder* b, const FrozenComponentRegistry* registry) {
  if (!registry) return;
  for (const ComponentDescriptor* d : registry->descriptors) {
    if (!d) continue;
    Put(b, " | import(\"");
    Put(b, ModuleName(registry));
    Put(b, "\").");
    Put(b, d->name);
    Put(b, "Element");
  }
}

void AppendArgumentType(base::StrBuilder* b, const ArgumentSchema& schema) {
  switch (schema.kind) {
    case ArgumentString:
      Put(b, "string");
      break;
    case ArgumentNumber:
      Put(b, "number");
      break;
    case ArgumentBoolean:
      Put(b, "boolean");
      break;
    case ArgumentElement:
      Put(b, "Element");
      break;
    case ArgumentState:
    case ArgumentCallback:
      if (schema.text) Put(b, schema.text);
      break;
    case ArgumentLiteral:
      for (i32 i = 0; i < schema.literal_count; i++) {
        if (i > 0) Put(b, " | ");
        shell_component_registry_AppendQuoted(b, base::Str(schema.literals[i]));
      }
      break;
    case ArgumentArray:
      Put(b, "Array<");
      if (schema.item) AppendArgumentType(b, *schema.item);
      b->AppendChar('>');
      break;
    case ArgumentOptional:
      if (schema.item) AppendArgumentType(b, *schema.item);
      break;
    default:
      break;
  }
}

bool IsRegisteredCommonSlot(base::Str name) {
  for (const char* slot : kCommonSlots)
    if (base::StrEq(name, slot)) return true;
  return false;
}

bool SourceTreeSkipsDirectory(base::Str name) {
  if (!name.s || name.len <= 0 || name.s[0] == '.') return true;
  return base::StrEq(name, "node_modules") || base::StrEq(name, "target");
}

Slice<CheckedVocabulary> PreludeCheckedVocabularies() {
  return {kCheckedVocabularies, (i32)(sizeof kCheckedVocabularies / sizeof kCheckedVocabularies[0])};
}

}  // namespace vorn::shell
