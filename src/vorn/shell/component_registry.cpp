// Registration checks of the component registry, in the order that decides which error a
// descriptor with several faults reports, and the frozen registry's lookups. Registration happens
// once, before any script runtime exists; the frozen registry is read-only afterwards.

#include "vorn/shell/component_registry.h"

#include <cstring>

#include "vorn/base/fmt.h"

namespace vorn::shell {

namespace {

// Builds a catalogue of components and state kinds from descriptors and answers lookups on the
// result. Register and RegisterState run their checks first and append only once every list has
// room, so a refused descriptor leaves the lists as they were. Both write to one exports list,
// which makes constructors and state kinds compete for the same script names. Fail fills an error
// record with a kind and some names, and RegistryErrorMessage later turns that record into text.
// Freeze moves the two descriptor lists into a FrozenComponentRegistry, where a component's
// position serves as its id.
constexpr const char* kAnchors[] = {"top_left",      "top_center",   "top_right",   "bottom_left",
                                    "bottom_center", "bottom_right", "left_center", "right_center"};
constexpr const char* kAxes[] = {"horizontal", "vertical"};
constexpr const char* kModes[] = {"scrolling", "hover", "always"};
constexpr const char* kMouseButtons[] = {"left", "right", "middle"};

constexpr const char* kReservedModules[] = {"vorn-kit", "vorn", "vorn-base", "vorn-shell", "vorn-fps"};

// A null name compares equal to an empty one, so the callers can pass descriptor fields without
// testing them first.
bool Same(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

bool IsIdentifier(const char* name) { return IsJavaScriptIdentifier(base::Str(name)); }

// Returns false in every case, so a check can end with `return Fail(...)`. The record is reset
// before it is filled, so nothing from an earlier error survives; a caller that needs further
// fields must set them after this call, as Open does with the two versions. The names are stored
// as borrowed pointers and must outlive the record.
bool Fail(RegistryError* error, u8 kind, const char* component, const char* callable = nullptr,
          const char* argument = nullptr, const char* literal = nullptr) {
  if (error) {
    *error = RegistryError{};
    error->kind = kind;
    error->component = component;
    error->callable = callable;
    error->argument = argument;
    error->literal = literal;
  }
  return false;
}

bool Contains(const base::Vec<const char*>& names, const char* name) {
  for (const char* n : names) {
    if (Same(n, name)) return true;
  }
  return false;
}

// Null means that the method name has no fixed vocabulary, and CheckMethods then accepts whatever
// literals its arguments declare.
const CheckedVocabulary* VocabularyOf(const char* method) {
  for (const CheckedVocabulary& v : kCheckedVocabularies) {
    if (Same(v.method, method)) return &v;
  }
  return nullptr;
}

// The first literal of the schema (looked for through array and optional items) that the
// vocabulary does not hold; null when every one is held.
const char* LiteralOutside(const ArgumentSchema* schema, const CheckedVocabulary& vocabulary) {
  for (; schema; schema = schema->item) {
    // Other kinds are stepped through, not rejected: for an array whose item is a literal schema,
    // the first round skips the array and the second checks the words.
    if (schema->kind != ArgumentLiteral) continue;
    for (i32 i = 0; i < schema->literal_count; i++) {
      const char* word = schema->literals ? schema->literals[i] : nullptr;
      bool held = false;
      for (i32 j = 0; j < vocabulary.count && !held; j++) held = Same(word, vocabulary.literals[j]);
      // A null word is reported as an empty string, because a null result would tell the caller
      // that every literal is held.
      if (!held) return word ? word : "";
    }
  }
  return nullptr;
}

bool CheckMethods(const ComponentDescriptor& d, RegistryError* error) {
  for (i32 i = 0; i < d.methods.count; i++) {
    const MethodDescriptor& m = d.methods[i];
    if (!IsIdentifier(m.name)) return Fail(error, RegistryErrorMethodName, d.name, m.name);
    // Compares with the earlier methods only, so a repeated name is reported at its second
    // appearance and each pair is looked at once.
    for (i32 j = 0; j < i; j++) {
      if (Same(d.methods[j].name, m.name)) return Fail(error, RegistryErrorDuplicateMethod, d.name, m.name);
    }
    // Applies only to methods that share a name with a vocabulary. A method `axis` declaring
    // `horizontal` and `diagonal` fails with `diagonal` as the reported literal, while a method of
    // another name may declare both.
    if (const CheckedVocabulary* v = VocabularyOf(m.name)) {
      for (const ArgumentDescriptor& a : m.arguments) {
        if (const char* word = LiteralOutside(&a.schema, *v)) {
          return Fail(error, RegistryErrorVocabulary, d.name, m.name, nullptr, word);
        }
      }
    }
    if (!m.documentation) return Fail(error, RegistryErrorUndocumented, d.name, m.name);
    if (!ValidateArguments(d.name, m.name, m.arguments, error)) return false;
  }
  return true;
}

bool CheckConstructors(const ComponentRegistry& r, const ComponentDescriptor& d, RegistryError* error) {
  for (i32 i = 0; i < d.constructors.count; i++) {
    const ConstructorDescriptor& c = d.constructors[i];
    if (!IsIdentifier(c.export_name)) return Fail(error, RegistryErrorExportName, nullptr, c.export_name);
    if (!ValidateArguments(d.name, c.export_name, c.arguments, error)) return false;
    // An export can clash with one registered earlier or with a sibling in this descriptor. The
    // siblings need their own loop because Register adds them to the exports list only after all
    // checks have passed.
    bool taken = Contains(r.exports, c.export_name);
    for (i32 j = 0; j < i && !taken; j++) taken = Same(d.constructors[j].export_name, c.export_name);
    if (taken) return Fail(error, RegistryErrorDuplicateExport, nullptr, c.export_name);
  }
  // Runs as a second pass so that a deprecated export may name a replacement that stands later in
  // the same descriptor.
  for (const ConstructorDescriptor& c : d.constructors) {
    if (!c.deprecated_by) continue;
    bool named = false;
    for (const ConstructorDescriptor& other : d.constructors) named = named || Same(other.export_name, c.deprecated_by);
    // With exports `A` and `B`, `A` may be deprecated by `B`, but not by itself or by an export of
    // another component. The rejected replacement travels in the argument field, where the message
    // for this kind reads it.
    if (!named || Same(c.deprecated_by, c.export_name)) {
      return Fail(error, RegistryErrorDeprecation, d.name, c.export_name, c.deprecated_by);
    }
  }
  return true;
}

}  // namespace

// The counts are written by hand and must match the arrays above: a larger count would make
// LiteralOutside read past the end, a smaller one would reject words the array holds. A new row
// also needs the array size changed here and in the header.
const CheckedVocabulary kCheckedVocabularies[4] = {
    {"anchor", kAnchors, 8},
    {"axis", kAxes, 2},
    {"mode", kModes, 3},
    {"mouse_button", kMouseButtons, 3},
};

bool ComponentRegistry::Open(u32 api_version, const char* specifier, RegistryError* error) {
  if (api_version != kComponentRegistryApiVersion) {
    // Fail clears the whole record, so the two version numbers have to be written after it. Given
    // version 2, the record ends up with expected 1 and given 2.
    Fail(error, RegistryErrorVersion, nullptr);
    // Fail has just cleared the whole record, so the two numbers have to be written after it.
    // Given version 2, the record ends up with expected 1 and given 2.
    if (error) {
      error->expected_version = (i32)kComponentRegistryApiVersion;
      error->given_version = (i32)api_version;
    }
    return false;
  }
  // A null specifier and one made of blanks are both unusable. The null test comes first because
  // the text is then measured.
  bool usable = specifier && base::StrTrim(base::Str(specifier)).len > 0;
  for (const char* reserved : kReservedModules) usable = usable && !Same(specifier, reserved);
  if (!usable) return Fail(error, RegistryErrorModuleSpecifier, specifier);
  // Only the pointer is kept, so the text must live as long as this registry and the frozen one
  // that takes it over.
  module_specifier = specifier;
  return true;
}

ComponentRegistry& ComponentRegistry::WithInitializer(ComponentInitializerFn fn) {
  initializer = fn;
  return *this;
}

ComponentRegistry& ComponentRegistry::WithWindowOpener(ComponentWindowOpenerFn fn) {
  window_opener = fn;
  return *this;
}

bool ComponentRegistry::Register(const ComponentDescriptor* descriptor, RegistryError* error, u32* id) {
  if (!descriptor) return Fail(error, RegistryErrorComponentName, nullptr);
  const ComponentDescriptor& d = *descriptor;
  // Duplicates are looked for before the name is checked as an identifier. An invalid name can
  // never match here, since it would not have been added to the list.
  for (const ComponentDescriptor* other : descriptors) {
    if (Same(other->name, d.name)) return Fail(error, RegistryErrorDuplicateComponent, d.name);
  }
  if (!IsIdentifier(d.name)) return Fail(error, RegistryErrorComponentName, d.name);
  // A component without a constructor could not be created from a script. The null test on the
  // items also protects the loops that follow from a count without an array.
  if (d.constructors.count < 1 || !d.constructors.items) return Fail(error, RegistryErrorNoConstructor, d.name);
  if (!CheckMethods(d, error) || !CheckConstructors(*this, d, error)) return false;
  int exportCount = exports.len;
  // Room in both lists is secured before either changes. With 3 exports present and 2 constructors
  // to add, space for 5 exports is reserved, so the appends below need no more memory and cannot
  // stop halfway.
  if (!exports.Reserve(exportCount + d.constructors.count) || !descriptors.Reserve(descriptors.len + 1)) return false;
  for (const ConstructorDescriptor& c : d.constructors) exports.Append(c.export_name);
  // Must be read before the append, while the length still equals the position the descriptor is
  // about to take. The first component gets id 0.
  if (id) *id = (u32)descriptors.len;
  descriptors.Append(descriptor);
  return true;
}

bool ComponentRegistry::RegisterState(const StateDescriptor* descriptor, RegistryError* error) {
  if (!descriptor) return Fail(error, RegistryErrorExportName, nullptr);
  const StateDescriptor& s = *descriptor;
  if (!IsIdentifier(s.export_name)) return Fail(error, RegistryErrorExportName, nullptr, s.export_name);
  if (!IsIdentifier(s.kind)) return Fail(error, RegistryErrorStateKindName, s.kind);
  // The exports list also holds the component constructors, so a state cannot take the name of a
  // constructor, nor the other way round. Kinds have a list of their own and may equal an export
  // name.
  if (Contains(exports, s.export_name)) return Fail(error, RegistryErrorDuplicateExport, nullptr, s.export_name);
  if (Contains(state_kinds, s.kind)) return Fail(error, RegistryErrorDuplicateStateKind, s.kind);
  for (i32 i = 0; i < s.methods.count; i++) {
    const char* name = s.methods[i].name;
    // `release` is refused even though it is a valid identifier, because state objects already
    // have a release call under that name. The error carries the state kind in its component
    // field.
    bool bad = !IsIdentifier(name) || Same(name, "release");
    for (i32 j = 0; j < i && !bad; j++) bad = Same(s.methods[j].name, name);
    if (bad) return Fail(error, RegistryErrorMethodName, s.kind, name);
  }
  if (!ValidateArguments(s.kind, s.export_name, s.arguments, error)) return false;
  // All three lists get their room first, so that an export can never be recorded without its kind
  // and descriptor.
  if (!exports.Reserve(exports.len + 1) || !state_kinds.Reserve(state_kinds.len + 1) ||
      !states.Reserve(states.len + 1)) {
    return false;
  }
  exports.Append(s.export_name);
  state_kinds.Append(s.kind);
  states.Append(descriptor);
  return true;
}

bool ComponentRegistry::HasExport(const char* name) const {
  for (const char* n : exports) {
    // A null name matches nothing here, whereas Same alone would treat it as an empty text.
    if (name && Same(n, name)) return true;
  }
  return false;
}

void ComponentRegistry::Freeze(FrozenComponentRegistry* frozen) {
  if (!frozen) return;
  frozen->module_specifier = module_specifier;
  frozen->initializer = initializer;
  frozen->window_opener = window_opener;
  // The casts select the move assignment, so the arrays change hands and descriptor positions, and
  // with them the ids, stay the same.
  frozen->descriptors = static_cast<base::Vec<const ComponentDescriptor*>&&>(descriptors);
  frozen->states = static_cast<base::Vec<const StateDescriptor*>&&>(states);
  // The export and kind names served only the uniqueness checks and are not handed over. Lookups
  // by kind read the descriptors instead.
  exports.Free();
  state_kinds.Free();
  descriptors.Free();
  states.Free();
  module_specifier = nullptr;
  initializer = nullptr;
  window_opener = nullptr;
}

// --- Lookups ---

const ComponentDescriptor* FrozenComponentRegistry::Descriptor(u32 id) const {
  // The length is compared as unsigned, so an id such as 0xFFFFFFFF is out of range and cannot
  // turn into a negative position.
  return id < (u32)descriptors.len ? descriptors[(int)id] : nullptr;
}

const StateDescriptor* FrozenComponentRegistry::State(i32 index) const {
  return index >= 0 && index < states.len ? states[index] : nullptr;
}

const StateDescriptor* FrozenComponentRegistry::StateOfKind(base::Str kind) const {
  for (const StateDescriptor* s : states) {
    if (base::StrEq(kind, s->kind ? s->kind : "")) return s;
  }
  return nullptr;
}

const ComponentDescriptor* FrozenComponentRegistry::Find(base::Str name, u32* id) const {
  for (int i = 0; i < descriptors.len; i++) {
    // A descriptor without a name is compared as an empty text. The id is written only on a match,
    // so callers must not read it after a null result.
    if (!base::StrEq(name, descriptors[i]->name ? descriptors[i]->name : "")) continue;
    if (id) *id = (u32)i;
    return descriptors[i];
  }
  return nullptr;
}

const MethodDescriptor* FrozenComponentRegistry::Method(u32 id, base::Str name) const {
  // Goes through Descriptor, so an unknown id gives null just as an unknown method name does. The
  // result points into the component's own descriptor.
  const ComponentDescriptor* d = Descriptor(id);
  if (!d) return nullptr;
  for (const MethodDescriptor& m : d->methods) {
    if (base::StrEq(name, m.name ? m.name : "")) return &m;
  }
  return nullptr;
}

// --- Messages ---

base::Str RegistryErrorMessage(base::Arena* arena, const RegistryError& e) {
  // Each case reads only the fields its check filled in. Component holds the state kind or the
  // module specifier for some kinds, so a state method named `release` is reported as a method of
  // component `<kind>`.
  base::Str text;
  switch (e.kind) {
    case RegistryErrorNone:
      return base::StrDup(arena, base::Str("", 0));
    case RegistryErrorVersion:
      text = base::fmt("component registry API version %d is incompatible; expected %d", e.given_version,
                       e.expected_version);
      break;
    case RegistryErrorDuplicateComponent:
      text = base::fmt("component `%s` is already registered", e.component);
      break;
    case RegistryErrorComponentName:
      text = base::fmt("component name `%s` is not a valid non-reserved identifier", e.component);
      break;
    case RegistryErrorDuplicateExport:
      text = base::fmt("JavaScript export `%s` is already registered", e.callable);
      break;
    case RegistryErrorExportName:
      text = base::fmt("JavaScript export `%s` is not a valid non-reserved identifier", e.callable);
      break;
    case RegistryErrorMethodName:
      text = base::fmt("component `%s` method `%s` is not a valid non-reserved identifier", e.component, e.callable);
      break;
    case RegistryErrorArgumentName:
      text = base::fmt("component `%s` callable `%s` argument `%s` is not a valid non-reserved identifier", e.component,
                       e.callable, e.argument);
      break;
    case RegistryErrorRepeatedArgument:
      text = base::fmt("component `%s` callable `%s` repeats argument `%s`", e.component, e.callable, e.argument);
      break;
    case RegistryErrorSchema:
      text = base::fmt("component `%s` callable `%s` argument `%s` has an invalid schema: %s", e.component, e.callable,
                       e.argument, e.detail);
      break;
    case RegistryErrorRequiredAfterOptional:
      text = base::fmt("component `%s` callable `%s` has required argument `%s` after an optional argument",
                       e.component, e.callable, e.argument);
      break;
    case RegistryErrorDuplicateMethod:
      text = base::fmt("component `%s` registers method `%s` twice", e.component, e.callable);
      break;
    case RegistryErrorUndocumented:
      text = base::fmt("component `%s` method `%s` has no documentation; call MethodDescriptor::with_documentation",
                       e.component, e.callable);
      break;
    case RegistryErrorVocabulary:
      text = base::fmt(
          "component `%s` method `%s` declares `%s`, which the runtime's own `%s` check rejects before the call can "
          "reach the component; the method would be unreachable by any value, so either match that vocabulary or "
          "choose another method name",
          e.component, e.callable, e.literal, e.callable);
      break;
    case RegistryErrorDeprecation:
      text =
          base::fmt("component `%s` deprecated export `%s` must name another export from the same descriptor, not `%s`",
                    e.component, e.callable, e.argument);
      break;
    case RegistryErrorNoConstructor:
      text = base::fmt("component `%s` has no JavaScript constructor", e.component);
      break;
    case RegistryErrorStateKindName:
      text = base::fmt("state kind `%s` is not a valid non-reserved identifier", e.component);
      break;
    case RegistryErrorDuplicateStateKind:
      text = base::fmt("state kind `%s` is already registered", e.component);
      break;
    case RegistryErrorModuleSpecifier:
      text = base::fmt(
          "`%s` is not a usable component module specifier; it must be non-empty and must not be one of the runtime's "
          "own modules",
          e.component);
      break;
    default:
      // An unknown kind gives a null text, which a caller can tell from the empty text given for
      // no error.
      return base::Str();
  }
  if (!text.s) return base::Str();
  // Taken only after formatting, so the arena is locked just for the copy. The lock is held until
  // the function returns.
  base::ArenaLockScope lock(arena);
  return base::StrDup(arena, text);
}

}  // namespace vorn::shell
