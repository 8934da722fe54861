// The plain data that crosses the host-module boundary, the error record of a host call and the
// argument accessors with their uniform messages. A value owns every string and child it holds;
// a copy that runs out of memory leaves the value null and says so.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"
#include "vorn/shell/host_modules.h"

namespace vorn {

namespace {

// A heap NUL-terminated copy; null only when memory runs out.
char* CopyBytes(base::Str text) {
  // A negative length counts as zero, so an empty or null text still yields a one-byte block
  // holding the terminator.
  int n = text.len > 0 ? text.len : 0;
  char* p = (char*)std::malloc((size_t)n + 1);
  if (!p) return nullptr;
  if (n > 0) std::memcpy(p, text.s, (size_t)n);
  p[n] = 0;
  return p;
}

// Compares by length and bytes, so names containing NUL bytes stay distinct. Two empty names match
// without memcmp, whose pointer might be null.
bool NameIs(const HostField& f, base::Str name) {
  return f.name_len == name.len && (name.len == 0 || std::memcmp(f.name, name.s, (size_t)name.len) == 0);
}

// Returns either a complete copy owned by the caller or null; a half-built tree is deleted here.
HostValue* DeepCopy(const HostValue& value) {
  HostValue* copy = new (std::nothrow) HostValue();
  if (copy && !copy->CopyFrom(value)) {
    delete copy;
    return nullptr;
  }
  return copy;
}

}  // namespace

// --- Values ---

void HostValue::Free() {
  // Deleting a child runs its destructor, which calls Free again, so the whole tree goes
  // recursively. The pointers and scalars are reset because the destructor frees once more later.
  std::free(string);
  string = nullptr;
  string_len = 0;
  for (HostValue* item : items) delete item;
  items.Free();
  for (HostField& f : fields) {
    std::free(f.name);
    delete f.value;
  }
  fields.Free();
  kind = HostNull;
  boolean = false;
  number = 0;
}

bool HostValue::CopyFrom(const HostValue& other) {
  // Also keeps a self-copy from failing, and so losing the data, when memory is short.
  if (this == &other) return true;
  // Built aside first: other may lie inside this value, which the copy then replaces.
  HostValue fresh;
  bool ok = true;
  switch (other.kind) {
    case HostBoolean:
      fresh.SetBool(other.boolean);
      break;
    case HostNumber:
      fresh.SetNumber(other.number);
      break;
    case HostString:
      ok = fresh.SetString(other.StringText());
      break;
    case HostArray:
      // Set before the loop so that an empty array stays an array; with no items, Append never
      // runs to set the kind. The same holds for objects below.
      fresh.kind = HostArray;
      for (int i = 0; ok && i < other.items.len; i++) ok = fresh.Append(*other.items[i]);
      break;
    case HostObject:
      fresh.kind = HostObject;
      for (int i = 0; ok && i < other.fields.len; i++) {
        const HostField& f = other.fields[i];
        // SetField searches the names already copied, so the work grows with the square of the
        // field count: 4 fields take 0+1+2+3 = 6 comparisons.
        ok = fresh.SetField(base::Str(f.name, f.name_len), *f.value);
      }
      break;
    default:
      break;
  }
  // From here on other may be gone, so only fresh is read. On failure the old contents are dropped
  // too, and fresh's destructor frees the part already copied.
  Free();
  if (!ok) return false;
  kind = fresh.kind;
  boolean = fresh.boolean;
  number = fresh.number;
  string = fresh.string;
  string_len = fresh.string_len;
  items = static_cast<base::Vec<HostValue*>&&>(fresh.items);
  fields = static_cast<base::Vec<HostField>&&>(fresh.fields);
  // Both values point at the same string now; without this, fresh's destructor would free it under
  // this value.
  fresh.string = nullptr;
  fresh.string_len = 0;
  fresh.kind = HostNull;
  return true;
}

void HostValue::SetBool(bool b) {
  Free();
  kind = HostBoolean;
  boolean = b;
}

void HostValue::SetNumber(double d) {
  Free();
  kind = HostNumber;
  number = d;
}

bool HostValue::SetString(base::Str text) {
  char* copy = CopyBytes(text);  // before Free: the text may be this value's own
  Free();
  if (!copy) return false;
  kind = HostString;
  string = copy;
  string_len = text.len > 0 ? text.len : 0;
  return true;
}

// Any other kind is discarded and becomes an empty array, and stays one if the copy then fails.
bool HostValue::Append(const HostValue& value) {
  if (kind != HostArray) {
    Free();
    kind = HostArray;
  }
  // Copied before the vector grows, so an array can be appended to itself: [1, 2] becomes [1, 2,
  // [1, 2]].
  HostValue* copy = DeepCopy(value);
  if (!copy) return false;
  if (!items.Append(copy)) {
    delete copy;
    return false;
  }
  return true;
}

bool HostValue::SetField(base::Str name, const HostValue& value) {
  if (kind != HostObject) {
    Free();
    kind = HostObject;
  }
  for (HostField& f : fields) {
    // An existing name keeps its position: setting a, b, a leaves a, b with a's newer value. If
    // the copy fails, the field remains, holding null.
    if (NameIs(f, name)) return f.value->CopyFrom(value);
  }
  HostField field;
  field.name = CopyBytes(name);
  field.name_len = name.len > 0 ? name.len : 0;
  field.value = DeepCopy(value);
  // HostField has no destructor, so whichever allocations succeeded are released by hand; free and
  // delete both accept null.
  if (!field.name || !field.value || !fields.Append(field)) {
    std::free(field.name);
    delete field.value;
    return false;
  }
  return true;
}

// The result is borrowed from this value. A null pointer means no such field or not an object,
// while a field holding null returns a value of kind HostNull.
const HostValue* HostValue::Get(base::Str name) const {
  if (kind != HostObject) return nullptr;
  for (const HostField& f : fields) {
    if (NameIs(f, name)) return f.value;
  }
  return nullptr;
}

// The wording carries its article to fit after "got" in Mistyped.
const char* HostValue::Describe() const {
  switch (kind) {
    case HostNull:
      return "null";
    case HostBoolean:
      return "a boolean";
    case HostNumber:
      return "a number";
    case HostString:
      return "a string";
    case HostArray:
      return "an array";
    case HostObject:
      return "an object";
    default:
      return "a value";
  }
}

// --- Errors ---

void HostError::Set(base::Str message) {
  Clear();
  if (!message.s) return;
  text = CopyBytes(message);
  len = text ? message.len : 0;
}

void HostError::Clear() {
  std::free(text);
  text = nullptr;
  len = 0;
}

// --- Arguments ---

const HostValue* HostArguments::Get(int i) const { return i >= 0 && i < values.len ? values[i] : nullptr; }

bool HostArguments::Value(int i, const HostValue** out, HostError* error) const {
  const HostValue* v = Get(i);
  // Written even on failure, as null, unlike the typed accessors, which leave out untouched when
  // they fail.
  if (out) *out = v;
  if (v) return true;
  // Messages count from one: index 2 with two values gives "argument 3 is missing; 2 were passed".
  HostErrorFormat(error, "argument %d is missing; %d were passed", i + 1, values.len);
  return false;
}

void HostArguments::Mistyped(int i, const char* expected, const HostValue* value, HostError* error) {
  HostErrorFormat(error, "argument %d must be %s, got %s", i + 1, expected, value ? value->Describe() : "nothing");
}

bool HostArguments::String(int i, base::Str* out, HostError* error) const {
  const HostValue* v = nullptr;
  if (!Value(i, &v, error)) return false;
  // Kinds are never converted: a number is refused here, not turned into text.
  if (v->kind != HostString) {
    Mistyped(i, "a string", v, error);
    return false;
  }
  // Borrowed bytes, valid only while the argument keeps its string.
  if (out) *out = v->StringText();
  return true;
}

bool HostArguments::Number(int i, double* out, HostError* error) const {
  const HostValue* v = nullptr;
  if (!Value(i, &v, error)) return false;
  if (v->kind != HostNumber) {
    Mistyped(i, "a number", v, error);
    return false;
  }
  if (out) *out = v->number;
  return true;
}

bool HostArguments::Boolean(int i, bool* out, HostError* error) const {
  const HostValue* v = nullptr;
  if (!Value(i, &v, error)) return false;
  if (v->kind != HostBoolean) {
    Mistyped(i, "a boolean", v, error);
    return false;
  }
  if (out) *out = v->boolean;
  return true;
}

bool HostArguments::Integer(int i, i64* out, HostError* error) const {
  double d = 0;
  if (!Number(i, &d, error)) return false;
  // 2^63 is the first double outside the signed range; -2^63 is inside it.
  constexpr double kLimit = 9223372036854775808.0;
  // The range must be checked before the cast, since converting an out-of-range double is
  // undefined. 2.5 fails because its floor is 2; 1e19 is whole but past the limit, and gets the
  // same message.
  if (!std::isfinite(d) || std::floor(d) != d || d >= kLimit || d < -kLimit) {
    HostErrorFormat(error, "argument %d must be a whole number", i + 1);
    return false;
  }
  if (out) *out = (i64)d;
  return true;
}

void HostArguments::Free() {
  // Ends the life of every value and text the accessors handed out.
  for (HostValue* v : values) delete v;
  values.Free();
}

}  // namespace vorn
