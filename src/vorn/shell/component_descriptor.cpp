// Argument validation of component descriptors, the identifier test shared with the registry, and
// the payload build's two operations. Validation runs once per callable at registration, so that
// nothing malformed reaches the script runtime.

#include "vorn/shell/component_descriptor.h"

#include <cstdlib>
#include <cstring>

namespace vorn::shell {

namespace {

// Besides the keywords this holds names that only strict mode restricts, such as "eval", "let" and
// "static". Contextual words like "async" and "of" are not in it and stay usable as names.
constexpr const char* kReservedWords[] = {
    "arguments", "await",      "break",     "case",   "catch",    "class",  "const",      "continue",
    "debugger",  "default",    "delete",    "do",     "else",     "enum",   "eval",       "export",
    "extends",   "false",      "finally",   "for",    "function", "if",     "implements", "import",
    "in",        "instanceof", "interface", "let",    "new",      "null",   "package",    "private",
    "protected", "public",     "return",    "static", "super",    "switch", "this",       "throw",
    "true",      "try",        "typeof",    "var",    "void",     "while",  "with",       "yield"};
// Adding or removing a word stops the build until this count is changed too; the header's comment
// quotes the same number.
static_assert(sizeof(kReservedWords) / sizeof(kReservedWords[0]) == 48);

// Taking an unsigned char puts the bytes of non-ASCII UTF-8 text above 'z', so they match no range
// and the name is refused.
bool IsIdentifierStart(unsigned char c) {
  return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsIdentifierPart(unsigned char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }

bool BlankAfterTrim(const char* text) { return !text || base::StrTrim(base::Str(text)).len == 0; }

// Resets the whole record first, so version numbers or a literal from an earlier failure don't
// linger. Only pointers are stored, so the texts must outlive the error. The constant false lets a
// caller return the call directly.
bool Fill(RegistryError* error, u8 kind, const char* owner, const char* callable, const char* argument,
          const char* detail) {
  if (error) {
    *error = RegistryError{};
    error->kind = kind;
    error->component = owner;
    error->callable = callable;
    error->argument = argument;
    error->detail = detail;
  }
  return false;
}

// The detail text of a malformed schema, or null when it is well formed. An optional schema is
// valid only at the top of an argument.
const char* SchemaProblem(const ArgumentSchema& schema, bool top) {
  switch (schema.kind) {
    case ArgumentState:
      return BlankAfterTrim(schema.text) ? "entity kind must not be empty" : nullptr;
    case ArgumentCallback:
      return BlankAfterTrim(schema.text) ? "callback signature must not be empty" : nullptr;
    case ArgumentLiteral: {
      if (schema.literal_count < 1 || !schema.literals) return "enum must contain at least one literal";
      for (i32 i = 0; i < schema.literal_count; i++) {
        if (!schema.literals[i] || !schema.literals[i][0]) return "enum literals must not be empty";
      }
      // The pass above has ruled out null entries, which strcmp could not take. Each literal is
      // compared with the earlier ones only, so each pair is tested once.
      for (i32 i = 0; i < schema.literal_count; i++) {
        for (i32 j = 0; j < i; j++) {
          if (std::strcmp(schema.literals[i], schema.literals[j]) == 0) return "enum literals must be unique";
        }
      }
      return nullptr;
    }
    case ArgumentArray:
      return schema.item ? SchemaProblem(*schema.item, false) : "array schema has no item";
    case ArgumentOptional:
      // Recursion passes top as false, so an optional array of strings is accepted, while an array
      // of optional strings or an optional inside an optional ends here.
      if (!top) return "optional schemas are only valid for top-level arguments";
      return schema.item ? SchemaProblem(*schema.item, false) : "optional schema has no item";
    default:
      return nullptr;
  }
}

}  // namespace

// Unwraps a single layer, which is enough because validation refuses nested optionals.
const ComponentArgument* ComponentArgument::Some() const {
  if (kind != ArgumentOptional) return this;
  return item_count > 0 && items ? items : nullptr;
}

PayloadBuild::~PayloadBuild() {
  // Arena text goes away with the arena; only a heap copy is freed here, so arena must not change
  // once a failure is recorded.
  if (!arena) std::free(error);
}

// The old text is released before the new one is copied, so message must not point into the
// current error. If the allocation fails, error stays null, yet the result is still false.
bool PayloadBuild::Fail(base::Str message) {
  if (!arena) std::free(error);
  error = nullptr;
  error_len = 0;
  int n = message.s && message.len >= 0 ? message.len : 0;
  char* copy = arena ? (char*)arena->Push((u64)n + 1, 1, false) : (char*)std::malloc((size_t)n + 1);
  if (!copy) return false;
  if (n > 0) std::memcpy(copy, message.s, (size_t)n);
  copy[n] = 0;
  error = copy;
  error_len = n;
  return false;
}

bool RegistryError::operator==(const RegistryError& o) const {
  // Compares texts by content, so equal strings at different addresses match; null equals only
  // null, not "".
  auto same = [](const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); };
  return kind == o.kind && expected_version == o.expected_version && given_version == o.given_version &&
         same(component, o.component) && same(callable, o.callable) && same(argument, o.argument) &&
         same(detail, o.detail) && same(literal, o.literal);
}

bool IsJavaScriptIdentifier(base::Str name) {
  if (!name.s || name.len <= 0) return false;
  if (!IsIdentifierStart((unsigned char)name.s[0])) return false;
  for (int i = 1; i < name.len; i++) {
    if (!IsIdentifierPart((unsigned char)name.s[i])) return false;
  }
  // Whole names are compared: "new" is refused, "newState" passes.
  for (const char* word : kReservedWords) {
    if (base::StrEq(name, word)) return false;
  }
  return true;
}

bool ValidateArguments(const char* owner, const char* callable, Slice<ArgumentDescriptor> args, RegistryError* error) {
  bool optionalSeen = false;
  for (i32 i = 0; i < args.count; i++) {
    const ArgumentDescriptor& a = args[i];
    // Running this first also rejects a null name, so the strcmp below only sees names that
    // passed.
    if (!IsJavaScriptIdentifier(base::Str(a.name))) {
      return Fill(error, RegistryErrorArgumentName, owner, callable, a.name, nullptr);
    }
    for (i32 j = 0; j < i; j++) {
      if (std::strcmp(args[j].name, a.name) == 0) {
        return Fill(error, RegistryErrorRepeatedArgument, owner, callable, a.name, nullptr);
      }
    }
    if (const char* problem = SchemaProblem(a.schema, true)) {
      return Fill(error, RegistryErrorSchema, owner, callable, a.name, problem);
    }
    bool optional = a.schema.kind == ArgumentOptional;
    if (optionalSeen && !optional) {
      return Fill(error, RegistryErrorRequiredAfterOptional, owner, callable, a.name, nullptr);
    }
    // Once set it stays set: for required, optional, required, the third argument fails.
    optionalSeen = optionalSeen || optional;
  }
  return true;
}

}  // namespace vorn::shell
