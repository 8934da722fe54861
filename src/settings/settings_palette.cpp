// The settings palette's flat list of scalar settings (top-level scalars under their key,
// scalars of embedded records under "Field.Row"), reading and setting them from text, and the
// filter that reduces a settings text to the lines a crash report may carry. The list is built
// on first use after loading and freed with the settings; it points into the static schema.
#include <string.h>

#include "base/parse_args.h"
#include "base/settings_util_internal.h"
#include "base/str_util.h"
#include "settings/settings.h"
#include "settings/settings_internal.h"

using settings_internal::DefaultText;
using settings_internal::FieldName;
using settings_internal::SubInfo;

namespace {

// An entry owns nothing: field, description and a top-level name point into the schema, while a
// dotted name belongs to gDottedNames.
struct ScalarEntry {
  const FieldInfo* field;
  uint32_t offset;  // within Settings, as FieldInfo keeps it
  const char* name;
  const char* description;
};

// Comment rows, arrays and embedded records fail this test. SettingsScalarAt, SettingsScalarSet
// and EqualsDefault rely on that, because their default branch takes whatever is left to be a
// String.
bool IsScalar(SettingType t) {
  return t == SettingType::Bool || t == SettingType::Float || t == SettingType::Int || t == SettingType::String;
}

// The docs are a run of NUL-terminated texts, one per row, empty for comment rows. Theme is row 1,
// so one step passes the empty text of row 0. The index must be below fieldCount, as nothing here
// looks for the end of the run.
const char* FieldDoc(const StructInfo* info, int index) {
  if (!info->fieldDocs) return "";
  const char* p = info->fieldDocs;
  for (int i = 0; i < index; i++) p += strlen(p) + 1;
  return p;
}

}  // namespace

base::Vec<ScalarEntry> gScalars;
base::Vec<char*> gDottedNames;

namespace {

void EnsureScalars() {
  // A list with entries counts as built, so indexes keep their meaning between calls until
  // ScalarsFree empties it.
  if (gScalars.len > 0) return;
  const StructInfo* top = &gSettingsInfo;
  for (int i = 0; i < top->fieldCount; i++) {
    const FieldInfo& f = top->fields[i];
    if (IsScalar(f.type)) {
      gScalars.Append(ScalarEntry{&f, f.offset, FieldName(top, i).s, FieldDoc(top, i)});
      continue;
    }
    if (f.type != SettingType::Struct) continue;
    const StructInfo* sub = SubInfo(f);
    for (int k = 0; k < sub->fieldCount; k++) {
      const FieldInfo& g = sub->fields[k];
      if (!IsScalar(g.type)) continue;
      // TabSize inside TextEditor becomes "TextEditor.TabSize". The joined text is on the heap, so
      // its pointer is kept in gDottedNames for ScalarsFree.
      base::Str dotted = str::Join(nullptr, FieldName(top, i), ".", FieldName(sub, k));
      if (!dotted.s) continue;
      gDottedNames.Append(dotted.s);
      // The inner offset counts from the start of the embedded record; adding the record's own
      // offset makes it count from the start of Settings.
      gScalars.Append(ScalarEntry{&g, f.offset + g.offset, dotted.s, FieldDoc(sub, k)});
    }
  }
}

bool ReadFloat(base::Str text, float* out) {
  str::ParseArg arg{str::kParseFloat, out};
  return str::ParseArgs(text, "%f", &arg, 1).s != nullptr;
}

// The schema's value slot is read by type: Int and Bool keep the number itself, Float and String a
// default text, since an integer slot cannot hold 0.5.
bool EqualsDefault(const ScalarEntry& e, const char* field) {
  const FieldInfo& f = *e.field;
  switch (f.type) {
    case SettingType::Int:
      return *(const int*)field == (int)f.value;
    case SettingType::Bool:
      return *(const bool*)field == (f.value != 0);
    case SettingType::Float: {
      float def = 0;
      if (DefaultText(f)) ReadFloat(base::Str(DefaultText(f)), &def);
      return *(const float*)field == def;
    }
    default:
      // A String without a default text counts as unchanged while it is empty.
      return str::Eq(*(const base::Str*)field, base::Str(DefaultText(f) ? DefaultText(f) : ""));
  }
}

// The list ends with a null pointer. Case is ignored, so "OS" passes for ContextMenu and is then
// stored as typed.
bool OneOf(const char* const* values, base::Str text) {
  for (const char* const* v = values; *v; v++) {
    if (str::EqI(text, base::Str(*v))) return true;
  }
  return false;
}

}  // namespace

namespace settings_detail {

// Entries of gScalars point at the names freed here, so both lists must go together. The next use
// builds them again.
void ScalarsFree() {
  for (char* name : gDottedNames) str::Free(base::Str(name));
  gDottedNames.Free();
  gScalars.Free();
}

}  // namespace settings_detail

int SettingsScalarCount() {
  if (!gSettings) return 0;
  EnsureScalars();
  return gScalars.len;
}

bool SettingsScalarAt(int index, SettingInfo* info) {
  if (!gSettings || !info) return false;
  EnsureScalars();
  if (index < 0 || index >= gScalars.len) return false;
  const ScalarEntry& e = gScalars[index];
  const char* field = (const char*)gSettings + e.offset;
  *info = SettingInfo();
  info->name = e.name;
  info->description = e.description;
  switch (e.field->type) {
    case SettingType::Bool:
      info->kind = 0;
      info->boolValue = *(const bool*)field;
      break;
    case SettingType::Int:
      info->kind = 1;
      info->intValue = *(const int*)field;
      break;
    case SettingType::Float:
      info->kind = 2;
      info->floatValue = *(const float*)field;
      break;
    default:
      info->kind = 3;
      // This refers to the record's own text, which SettingsScalarSet frees when it replaces the
      // value.
      info->stringValue = *(const base::Str*)field;
      // A secret is set through the palette but never shown there.
      if (e.field->isSecret && info->stringValue.len > 0) info->stringValue = base::Str("********");
      info->validValues = e.field->validValues;
      break;
  }
  // Compared with the field in the record, not with info, so the asterisks shown for a secret do
  // not affect the answer.
  info->isDefault = EqualsDefault(e, field);
  return true;
}

namespace {

// A number outside the setting's range would read back as the default at the next start: it
// is refused like a string outside its valid values.
bool InRange(const FieldInfo& f, base::Str t) {
  // A minimum above the maximum means the setting has no range. EditorZoom runs from -6 to 20, so
  // 20 passes and 21 is refused.
  if (f.minValue > f.maxValue) return true;
  float v = 0;
  if (f.type == SettingType::Int) v = (float)ParseInt64(t);
  else if (!ReadFloat(t, &v)) return true;  // unchanged anyway
  return v >= (float)f.minValue && v <= (float)f.maxValue;
}

}  // namespace

bool SettingsScalarSet(int index, base::Str text) {
  if (!gSettings) return false;
  EnsureScalars();
  if (index < 0 || index >= gScalars.len) return false;
  const ScalarEntry& e = gScalars[index];
  char* field = (char*)gSettings + e.offset;
  base::Str t = base::StrTrimAscii(text);
  // Checked before anything is written, so a refused number leaves both the record and the file as
  // they were.
  if (!InRange(*e.field, t)) return false;
  switch (e.field->type) {
    case SettingType::Int:
      *(int*)field = ParseInt(t);
      break;
    case SettingType::Float:
      ReadFloat(t, (float*)field);
      break;
    case SettingType::Bool:
      *(bool*)field = str::EqI(t, "true") || str::Eq(t, "1");
      break;
    default: {
      if (e.field->validValues && !OneOf(e.field->validValues, t)) return false;
      // Copied before the old text is freed, because the caller may pass back the very text that
      // SettingsScalarAt gave out.
      base::Str copy = str::Dup(t);
      str::Free(*(base::Str*)field);
      *(base::Str*)field = copy;
      break;
    }
  }
  // The record already holds the new value here, so false can also mean that only the save failed.
  return SaveSettings();
}

// --- Crash-report filter ---

namespace {

// A top-level key missing from this list is dropped, so a new setting stays out of reports until
// it is added. FileList, Winget and Preview name whole blocks.
const char* const kCrashReportKeys[] = {"Theme",
                                        "ContextMenu",
                                        "EditorZoom",
                                        "ShowClipboardSpy",
                                        "ShowStockQuotes",
                                        "ShowTips",
                                        "PrintScreenWarningShown",
                                        "UiFontSize",
                                        "UiFontName",
                                        "QuickAccessWidth",
                                        "ShowQuickAccess",
                                        "OutlineFileIcons",
                                        "BoldDirectoryNames",
                                        "StatusBarDateTimeFormat",
                                        "FileList",
                                        "Winget",
                                        "Preview",
                                        nullptr};

struct FilterLine {
  base::Str key;
  bool isValue;
  bool opensBlock;
  bool closesBlock;
};

// Works on the trimmed line: "FileList [" opens a block with key FileList, "]" alone closes one,
// and "UiFontSize = 13" is a value. A "# " comment is none of these, as no '=' follows its first
// word.
FilterLine ClassifyLine(base::Str line) {
  while (line.len > 0 && (line.s[0] == ' ' || line.s[0] == '\t')) line = base::Str(line.s + 1, line.len - 1);
  while (line.len > 0 && strchr(" \t\r\n", line.s[line.len - 1])) line.len--;
  FilterLine out{};
  int k = 0;
  while (k < line.len && line.s[k] != ' ' && line.s[k] != '\t' && line.s[k] != '=') k++;
  out.key = base::Str(line.s, k);
  int j = k;
  while (j < line.len && (line.s[j] == ' ' || line.s[j] == '\t')) j++;
  out.isValue = j < line.len && line.s[j] == '=';
  out.opensBlock = line.len > 0 && line.s[line.len - 1] == '[';
  out.closesBlock = line.len == 1 && line.s[0] == ']';
  return out;
}

bool AllowedKey(base::Str key) {
  for (const char* const* k = kCrashReportKeys; *k; k++) {
    if (str::Eq(key, base::Str(*k))) return true;
  }
  return false;
}

}  // namespace

// Filters in place and returns the kept length. For "S3Stores [" with one nested block, skipDepth
// goes 1, 2, 1, 0 and no line is kept; for "FileList [" the opening line, its values and the
// closing line stay.
int SettingsFilterForCrashReport(char* text, int len) {
  if (!text || len <= 0) return 0;
  int out = 0;
  int depth = 0;      // 1 while inside a kept top-level block
  int skipDepth = 0;  // nesting of dropped blocks (inside a kept block or at the top level)
  for (int pos = 0; pos < len;) {
    int end = pos;
    while (end < len && text[end] != '\n') end++;
    int next = end < len ? end + 1 : end;
    FilterLine l = ClassifyLine(base::Str(text + pos, end - pos));
    bool keep = false;
    if (skipDepth > 0) {
      if (l.opensBlock) skipDepth++;
      if (l.closesBlock) skipDepth--;
    } else if (depth == 1) {
      if (l.closesBlock) depth = 0, keep = true;
      else if (l.opensBlock) skipDepth = 1;  // a nested block goes; the rest of this one stays
      else keep = l.isValue;
    } else if (l.opensBlock) {
      if (AllowedKey(l.key)) depth = 1, keep = true;
      else skipDepth = 1;
    } else {
      keep = l.isValue && AllowedKey(l.key);
    }
    if (keep) {
      // out never passes pos, so unread text is not overwritten, but source and destination can
      // overlap, which memcpy does not allow.
      memmove(text + out, text + pos, (size_t)(next - pos));
      out += next - pos;
    }
    pos = next;
  }
  // Clears the leftover tail, which would otherwise still hold dropped lines after the returned
  // length.
  memset(text + out, 0, (size_t)(len - out));
  return out;
}
