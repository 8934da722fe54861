// Reading and freeing described records. Reading never fails: missing text gives defaults,
// malformed values give defaults or zero, an invalid enumerated string is logged and replaced.
// Invariant: every String, StringArray, Array and StructPtr of a record is either null/empty or
// heap memory owned by the record, released only by FreeStruct.
#include "base/settings_util.h"

#include <cstdlib>
#include <cstring>

#include "base/parse_args.h"
#include "base/settings_util_internal.h"
#include "base/soft_check.h"
#include "base/squaretree.h"
#include "base/str_util.h"
#include "vorn/base/fmt.h"
#include "vorn/base/vec.h"

namespace settings_internal {

// --- Field access ---

base::Str FieldName(const StructInfo* info, int index) {
  const char* p = info->fieldNames;
  for (int i = 0; i < index && p; i++) p += strlen(p) + 1;
  return base::Str(p);
}

char* FieldPtr(void* record, const FieldInfo& f) { return (char*)record + f.offset; }

const StructInfo* SubInfo(const FieldInfo& f) { return (const StructInfo*)f.value; }

// A String field's default text (null for none).
const char* DefaultText(const FieldInfo& f) { return (const char*)f.value; }

void* NewRecord(const StructInfo* info) { return calloc(1, info->size ? info->size : 1); }

SquareTreeNode** SourceSlot(const StructInfo* info, void* record) {
  if (info->sourceOffset < 0 || !record) return nullptr;
  return (SquareTreeNode**)((char*)record + info->sourceOffset);
}

}  // namespace settings_internal

using namespace settings_internal;

namespace {

// --- Unescaping ---

using str::IsWs;

// String values: "$$" '$', "$n" LF, "$r" CR; another '$' is kept with the character after it; a
// '$' at the very end is dropped, and one at the very start before whitespace (which is how
// leading whitespace survives the parser's trimming).
base::Str UnescapeStringValue(base::Str v) {
  base::StrBuilder b;
  for (int i = 0; i < v.len; i++) {
    char c = v.s[i];
    if (c != '$') {
      b.AppendChar(c);
      continue;
    }
    if (i + 1 >= v.len) break;
    char n = v.s[i + 1];
    if (i == 0 && IsWs(n)) continue;
    i++;
    if (n == '$') b.AppendChar('$');
    else if (n == 'n') b.AppendChar('\n');
    else if (n == 'r') b.AppendChar('\r');
    else b.AppendChar('$'), b.AppendChar(n);
  }
  return b.TakeStr();
}

// StringArray lines: "$n" LF, "$t" TAB, "$r" CR; '$' before one of "#$;[]" or whitespace gives
// that character; before anything else it is kept with it; a '$' at the very end is dropped.
base::Str UnescapeArrayLine(base::Str v) {
  base::StrBuilder b;
  for (int i = 0; i < v.len; i++) {
    char c = v.s[i];
    if (c != '$') {
      b.AppendChar(c);
      continue;
    }
    if (i + 1 >= v.len) break;
    char n = v.s[++i];
    if (n == 'n') b.AppendChar('\n');
    else if (n == 't') b.AppendChar('\t');
    else if (n == 'r') b.AppendChar('\r');
    else if (strchr("#$;[]", n) || IsWs(n)) b.AppendChar(n);
    else b.AppendChar('$'), b.AppendChar(n);
  }
  base::Str s = b.TakeStr();
  return s.s ? s : str::Dup(base::Str("", 0));  // an element is never null
}

// --- Scalars ---

bool WordIs(base::Str v, const char* word) {
  int n = (int)strlen(word);
  if (v.len < n || strncasecmp(v.s, word, (size_t)n) != 0) return false;
  return v.len == n || IsWs(v.s[n]);
}

bool ParseBool(base::Str v) { return WordIs(v, "true") || WordIs(v, "yes") || ParseInt(v) != 0; }

bool ParseFloatText(base::Str v, float* out) {
  float f = 0;
  str::ParseArg arg{str::kParseFloat, &f};
  if (!str::ParseArgs(v, "%f", &arg, 1).s) return false;
  *out = f;
  return true;
}

bool IsValidValue(const FieldInfo& f, base::Str v) {
  for (const char* const* p = f.validValues; *p; p++)
    if (str::EqI(v, base::Str(*p))) return true;
  return false;
}

void ReadString(const FieldInfo& f, base::Str* field, base::Str text, bool hasText) {
  str::Free(*field);
  *field = base::Str();
  base::Str def = DefaultText(f) ? base::Str(DefaultText(f)) : base::Str();
  if (!hasText) {
    if (def.len > 0) *field = str::Dup(def);
    return;
  }
  base::Str v = str::ContainsChar(text, '$') ? UnescapeStringValue(text) : str::Dup(text);
  if (f.validValues && v.len == 0 && !f.allowEmpty) {
    str::Free(v);
    v = def.len > 0 ? str::Dup(def) : base::Str();
  } else if (f.validValues && v.len > 0 && !IsValidValue(f, v)) {
    base::logf("ValidEnumValue: '%s' is not a valid value, using '%s'\n", v, def);
    str::Free(v);
    v = def.len > 0 ? str::Dup(def) : base::Str();
  }
  *field = v.len > 0 ? v : (str::Free(v), base::Str());
}

bool HasRange(const FieldInfo& f) { return f.minValue <= f.maxValue; }

// Without a range every text reads (0 for no number); with one, a number outside it, or text
// that is none, gives the default.
int ReadInt(const FieldInfo& f, base::Str text) {
  if (!HasRange(f)) return ParseInt(text);
  int64_t v = ParseInt64(text);
  bool isZero = text.len > 0 && (text.s[0] == '0' || (text.len > 1 && text.s[0] == '-' && text.s[1] == '0'));
  if ((v == 0 && !isZero) || v < f.minValue || v > f.maxValue) return (int)f.value;
  return (int)v;
}

void ReadFloat(const FieldInfo& f, base::Str text, float* field) {
  float v = 0;
  bool read = ParseFloatText(text, &v);
  if (!HasRange(f)) {
    if (read) *field = v;  // text that does not read leaves the field as it is
    return;
  }
  if (read && v >= (float)f.minValue && v <= (float)f.maxValue) {  // NaN fails both
    *field = v;
    return;
  }
  if (!DefaultText(f) || !ParseFloatText(DefaultText(f), field)) *field = 0;
}

void ReadScalar(const FieldInfo& f, char* field, SquareTreeNode* node, base::Str name, bool useDefaults) {
  base::Str text = node ? node->GetValue(name) : base::Str();
  bool hasText = text.s != nullptr;
  if (!hasText && !useDefaults) return;
  switch (f.type) {
    case SettingType::Bool:
      *(bool*)field = hasText ? ParseBool(text) : f.value != 0;
      break;
    case SettingType::Int:
      *(int*)field = hasText ? ReadInt(f, text) : (int)f.value;
      break;
    case SettingType::Float:
      if (hasText) ReadFloat(f, text, (float*)field);
      else if (!DefaultText(f) || !ParseFloatText(DefaultText(f), (float*)field)) *(float*)field = 0;
      break;
    case SettingType::String:
      ReadString(f, (base::Str*)field, text, hasText);
      break;
    default:
      break;
  }
}

// --- Collections ---

void FreeArray(const StructInfo* sub, base::Vec<void*>* v) {
  if (!v) return;
  for (void* rec : *v) FreeStruct(sub, rec);
  delete v;
}

void FreeStringArray(base::Vec<base::Str>* v) {
  if (!v) return;
  for (base::Str s : *v) str::Free(s);
  delete v;
}

void FillRecord(const StructInfo* info, SquareTreeNode* node, void* record, bool useDefaults);

// Keeps a copy of the element's block in the record; comment lines standing just before the
// element's "[" inside the list's block (leading) go first, so they stay with it.
void KeepSource(const StructInfo* sub, void* rec, SquareTreeNode* container, int index, bool leading) {
  SquareTreeNode** slot = SourceSlot(sub, rec);
  if (!slot) return;
  int first = index;
  while (leading && first > 0 && container->data.els[first - 1]->comment) first--;
  SquareTreeNode* source = new SquareTreeNode();
  for (int i = first; i < index; i++) source->AppendCopy(container->data.els[i]);
  SquareTreeNode* block = container->data.els[index]->child;
  for (int i = 0; i < block->data.len; i++) source->AppendCopy(block->data.els[i]);
  *slot = source;
}

// Elements are anonymous blocks inside a block of the field's name, or repeated blocks of the
// field's name; an empty block, or one holding an anonymous child, is the first form.
void ReadArray(const FieldInfo& f, base::Vec<void*>** field, SquareTreeNode* node, base::Str name, bool useDefaults) {
  SquareTreeNode* child = node ? node->GetChild(name) : nullptr;
  if (!child && !useDefaults && *field) return;
  SquareTreeNode* container = node;
  base::Str key = name;
  bool anonymous = child && (!child->HasData() || child->GetChild(base::Str("", 0)));
  if (anonymous) container = child, key = base::Str("", 0);
  auto* fresh = new base::Vec<void*>();
  int cursor = 0;
  while (SquareTreeNode* c = container ? container->GetChild(key, &cursor) : nullptr) {
    void* rec = NewRecord(SubInfo(f));
    if (!rec) break;
    FillRecord(SubInfo(f), c, rec, true);
    KeepSource(SubInfo(f), rec, container, cursor - 1, anonymous);
    fresh->Append(rec);
  }
  FreeArray(SubInfo(f), *field);
  *field = fresh;
}

void ReadStringArray(base::Vec<base::Str>** field, SquareTreeNode* node, base::Str name, bool useDefaults) {
  SquareTreeNode* child = node ? node->GetChild(name) : nullptr;
  if (!child && !useDefaults) {
    if (!*field) *field = new base::Vec<base::Str>();
    return;
  }
  auto* fresh = new base::Vec<base::Str>();
  for (int i = 0; child && i < child->data.len; i++) {
    SquareTreeItem* item = child->data.els[i];
    if (!item->child && !item->comment) fresh->Append(UnescapeArrayLine(item->raw.len > 0 ? item->raw : item->key));
  }
  FreeStringArray(*field);
  *field = fresh;
}

void ReadStructPtr(const FieldInfo& f, void** field, SquareTreeNode* node, base::Str name, bool useDefaults) {
  SquareTreeNode* child = node ? node->GetChild(name) : nullptr;
  if (child) {
    if (*field) return FillRecord(SubInfo(f), child, *field, useDefaults);
    *field = NewRecord(SubInfo(f));
    if (*field) FillRecord(SubInfo(f), child, *field, true);
  } else if (useDefaults) {
    FreeStruct(SubInfo(f), *field);
    *field = nullptr;
  }
}

void FillRecord(const StructInfo* info, SquareTreeNode* node, void* record, bool useDefaults) {
  for (int i = 0; i < info->fieldCount; i++) {
    const FieldInfo& f = info->fields[i];
    base::Str name = FieldName(info, i);
    char* field = FieldPtr(record, f);
    switch (f.type) {
      case SettingType::Struct:
        FillRecord(SubInfo(f), node ? node->GetChild(name) : nullptr, field, useDefaults);
        break;
      case SettingType::StructPtr:
        ReadStructPtr(f, (void**)field, node, name, useDefaults);
        break;
      case SettingType::Array:
        ReadArray(f, (base::Vec<void*>**)field, node, name, useDefaults);
        break;
      case SettingType::StringArray:
        ReadStringArray((base::Vec<base::Str>**)field, node, name, useDefaults);
        break;
      case SettingType::Comment:
        break;
      case SettingType::Bool:
      case SettingType::Float:
      case SettingType::Int:
      case SettingType::String:
        ReadScalar(f, field, node, name, useDefaults);
        break;
      default:
        ReportIf(true);  // a field type outside the list is skipped
        break;
    }
  }
}

void FreeFields(const StructInfo* info, void* record) {
  for (int i = 0; i < info->fieldCount; i++) {
    const FieldInfo& f = info->fields[i];
    char* field = FieldPtr(record, f);
    switch (f.type) {
      case SettingType::Struct:
        FreeFields(SubInfo(f), field);
        break;
      case SettingType::StructPtr:
        FreeStruct(SubInfo(f), *(void**)field);
        *(void**)field = nullptr;
        break;
      case SettingType::Array:
        FreeArray(SubInfo(f), *(base::Vec<void*>**)field);
        *(base::Vec<void*>**)field = nullptr;
        break;
      case SettingType::String:
        str::Free(*(base::Str*)field);
        *(base::Str*)field = base::Str();
        break;
      case SettingType::StringArray:
        FreeStringArray(*(base::Vec<base::Str>**)field);
        *(base::Vec<base::Str>**)field = nullptr;
        break;
      default:
        break;
    }
  }
}

}  // namespace

void* DeserializeStruct(const StructInfo* info, base::Str text, void* record, bool* discarded) {
  if (discarded) *discarded = false;
  if (!info) return record;
  bool useDefaults = record == nullptr;
  if (!record) record = NewRecord(info);
  if (!record) return nullptr;
  SquareTreeNode* tree = text.s ? ParseSquareTree(text, discarded) : nullptr;
  FillRecord(info, tree, record, useDefaults);
  delete tree;
  return record;
}

void FreeStruct(const StructInfo* info, void* record) {
  if (!info || !record) return;
  FreeFields(info, record);
  if (SquareTreeNode** source = SourceSlot(info, record)) delete *source;
  free(record);
}
