// Writing described records as SquareTree text. Fields go out in description order, nested
// records indented by tabs; after each field its entries are removed from the parse tree of the
// previous text, and what is left there (the keys the description does not define) is appended
// at the same level, exactly as it was written. The user's comment lines stay before the entry
// they stood before; the description's own comment lines are written afresh, never twice.
// Array elements take their kept block (the element as read) as their previous text.
#include <cstdio>
#include <cstring>

#include "base/settings_util.h"
#include "base/settings_util_internal.h"
#include "base/soft_check.h"
#include "base/squaretree.h"
#include "base/str_util.h"
#include "vorn/base/fmt.h"
#include "vorn/base/vec.h"

using namespace settings_internal;

namespace {

using str::IsWs;
bool IsWsNotLineEnd(char c) { return IsWs(c) && c != '\n' && c != '\r'; }

void Indent(base::StrBuilder& out, int depth) {
  for (int i = 0; i < depth; i++) out.AppendChar('\t');
}

// Names must read back as SquareTree keys.
bool NameIsWritable(base::Str name) {
  if (name.len == 0) return true;
  if (IsWs(name.s[0]) || IsWs(name.s[name.len - 1])) return false;
  for (int i = 0; i < name.len; i++)
    if (strchr("=:[]$\n\r", name.s[i]) && name.s[i] != 0) return false;
  return true;
}

// A String value: as it is unless it begins or ends with whitespace or holds LF, CR or '$'.
void AppendStringValue(base::StrBuilder& out, base::Str s) {
  bool plain = !IsWs(s.s[0]) && !IsWs(s.s[s.len - 1]) && !str::ContainsCharAny(s, base::Str("\n\r$"));
  if (plain) {
    out.Append(s);
    return;
  }
  if (IsWsNotLineEnd(s.s[0])) out.AppendChar('$');
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c == '\n') out.Append("$n");
    else if (c == '\r') out.Append("$r");
    else if (c == '$') out.Append("$$");
    else out.AppendChar(c);
  }
  if (IsWsNotLineEnd(s.s[s.len - 1])) out.AppendChar('$');
}

// A StringArray element, one line: nothing in it may read as a comment, a bracket or a trim.
void AppendArrayLine(base::StrBuilder& out, base::Str s) {
  if (s.len <= 0) {
    out.AppendChar('$');
    return;
  }
  char first = s.s[0], last = s.s[s.len - 1];
  if (first == '#' || first == ';' || (IsWs(first) && first != '\t' && first != '\n' && first != '\r'))
    out.AppendChar('$');
  for (int i = 0; i < s.len; i++) {
    char c = s.s[i];
    if (c == '\t') out.Append("$t");
    else if (c == '\n') out.Append("$n");
    else if (c == '\r') out.Append("$r");
    else if (c == '$' || c == '[' || c == ']') out.AppendChar('$'), out.AppendChar(c);
    else out.AppendChar(c);
  }
  if (IsWs(last) && last != '\t' && last != '\n' && last != '\r') out.AppendChar('$');
}

bool IsTemporaryElement(const StructInfo* sub, void* rec) {
  if (!sub->temporaryElements || !rec) return false;
  for (int i = 0; i < sub->fieldCount; i++)
    if (sub->fields[i].type == SettingType::Bool && str::Eq(FieldName(sub, i), "IsTemporary"))
      return *(bool*)FieldPtr(rec, sub->fields[i]);
  return false;
}

void RemoveRange(SquareTreeNode* prev, int from, int to) {
  for (int i = to - 1; i >= from; i--) prev->RemoveDataAt(i);
}

bool IsOwnComment(const StructInfo* info, base::Str line) {
  if (line.len < 2 || line.s[0] != '#' || line.s[1] != ' ') return false;
  base::Str text(line.s + 2, line.len - 2);
  for (int i = 0; i < info->fieldCount; i++) {
    const FieldInfo& f = info->fields[i];
    if (f.type == SettingType::Comment && f.value && str::Eq(text, base::Str((const char*)f.value))) return true;
  }
  return false;
}

// The index of the entry RemoveWritten takes away first for the field; -1 when none.
int FirstEntry(SquareTreeNode* prev, const FieldInfo& f, base::Str name) {
  if (!prev || f.type == SettingType::Comment) return -1;
  bool child = f.type == SettingType::Struct || f.type == SettingType::StructPtr || f.type == SettingType::Array ||
               f.type == SettingType::StringArray;
  int cursor = 0;
  bool found = child ? prev->GetChild(name, &cursor) != nullptr : prev->GetValue(name, &cursor).s != nullptr;
  return found ? cursor - 1 : -1;
}

// Writes and removes the comment lines that stand just before the field's entry.
void WriteCommentsBefore(base::StrBuilder& out, SquareTreeNode* prev, const FieldInfo& f, base::Str name, int depth) {
  int at = FirstEntry(prev, f, name);
  int first = at;
  while (first > 0 && prev->data.els[first - 1]->comment) first--;
  for (int i = first; i < at; i++) {
    Indent(out, depth);
    out.Append(prev->data.els[i]->raw);
    out.AppendChar('\n');
  }
  RemoveRange(prev, first, at);
}

// The description's own comment lines, as an earlier write put them, are not the user's.
void RemoveOwnComments(const StructInfo* info, SquareTreeNode* prev) {
  for (int i = 0; prev && i < prev->data.len; i++) {
    SquareTreeItem* item = prev->data.els[i];
    if (item->comment && IsOwnComment(info, item->raw)) prev->RemoveDataAt(i--);
  }
}

void RemoveAllChildren(SquareTreeNode* prev, base::Str name) {
  int cursor = 0;
  while (prev && prev->GetChild(name, &cursor)) {
    prev->RemoveDataAt(cursor - 1);
    cursor--;
  }
}

void WriteRecord(base::StrBuilder& out, const StructInfo* info, const void* record, SquareTreeNode* prev, int depth);

void OpenBlock(base::StrBuilder& out, base::Str name, int depth) {
  Indent(out, depth);
  out.Append(name);
  out.Append(" [\n");
}

void CloseBlock(base::StrBuilder& out, int depth) {
  Indent(out, depth);
  out.Append("]\n");
}

// Writes the comment items of block from index first on, one level inside it.
void WriteComments(base::StrBuilder& out, SquareTreeNode* block, int first, int depth) {
  for (int i = first; block && i < block->data.len; i++) {
    if (!block->data.els[i]->comment) continue;
    Indent(out, depth);
    out.Append(block->data.els[i]->raw);
    out.AppendChar('\n');
  }
}

// The comments after the last element of a list written as anonymous blocks (those before an
// element travel with it); none for the repeated-block form, whose blocks are the elements.
int TrailingCommentsFrom(SquareTreeNode* block) {
  if (!block || (block->HasData() && !block->GetChild(base::Str("", 0)))) return block ? block->data.len : 0;
  int last = block->data.len;
  while (last > 0 && block->data.els[last - 1]->comment) last--;
  return last;
}

void WriteArray(base::StrBuilder& out, const FieldInfo& f, base::Vec<void*>* v, base::Str name,
                SquareTreeNode* prevBlock, int depth) {
  OpenBlock(out, name, depth);
  for (int i = 0; v && i < v->len; i++) {
    if (IsTemporaryElement(SubInfo(f), v->els[i])) continue;
    Indent(out, depth + 1);
    out.Append("[\n");
    SquareTreeNode** source = SourceSlot(SubInfo(f), v->els[i]);
    SquareTreeNode* prev = source ? SquareTreeClone(*source) : nullptr;  // the write consumes it
    WriteRecord(out, SubInfo(f), v->els[i], prev, depth + 2);
    delete prev;
    CloseBlock(out, depth + 1);
  }
  WriteComments(out, prevBlock, TrailingCommentsFrom(prevBlock), depth + 1);
  CloseBlock(out, depth);
}

// The user's comments inside the block go first: the strings themselves are rewritten.
void WriteStringArray(base::StrBuilder& out, base::Vec<base::Str>* v, base::Str name, SquareTreeNode* prevBlock,
                      int depth) {
  OpenBlock(out, name, depth);
  WriteComments(out, prevBlock, 0, depth + 1);
  for (int i = 0; v && i < v->len; i++) {
    Indent(out, depth + 1);
    AppendArrayLine(out, v->els[i]);
    out.AppendChar('\n');
  }
  CloseBlock(out, depth);
}

void WriteScalar(base::StrBuilder& out, const FieldInfo& f, const char* field, base::Str name, int depth) {
  char num[64];
  base::Str value;
  if (f.type == SettingType::Bool) {
    if (str::Eq(name, "IsTemporary")) return;
    value = *(const bool*)field ? "true" : "false";
  } else if (f.type == SettingType::Int) {
    value = base::Str(num, snprintf(num, sizeof num, "%d", *(const int*)field));
  } else if (f.type == SettingType::Float) {
    value = base::Str(num, snprintf(num, sizeof num, "%g", (double)*(const float*)field));
  } else {
    value = *(const base::Str*)field;
    bool hasDefault = DefaultText(f) && DefaultText(f)[0];
    if (value.len <= 0 && !hasDefault) return;  // an empty value equal to an empty default
  }
  Indent(out, depth);
  out.Append(name);
  out.Append(" = ");
  if (f.type == SettingType::String) {
    if (value.len > 0) AppendStringValue(out, value);
  } else {
    out.Append(value);
  }
  out.AppendChar('\n');
}

// Writes one field; false for a type outside the list.
bool WriteField(base::StrBuilder& out, const FieldInfo& f, const void* record, base::Str name, SquareTreeNode* prev,
                int depth) {
  const char* field = FieldPtr((void*)record, f);
  switch (f.type) {
    case SettingType::Struct:
    case SettingType::StructPtr: {
      const void* sub = f.type == SettingType::Struct ? field : *(void* const*)field;
      if (!sub) return true;
      OpenBlock(out, name, depth);
      WriteRecord(out, SubInfo(f), sub, prev ? prev->GetChild(name) : nullptr, depth + 1);
      CloseBlock(out, depth);
      return true;
    }
    case SettingType::Array:
      WriteArray(out, f, *(base::Vec<void*>* const*)field, name, prev ? prev->GetChild(name) : nullptr, depth);
      return true;
    case SettingType::StringArray:
      WriteStringArray(out, *(base::Vec<base::Str>* const*)field, name, prev ? prev->GetChild(name) : nullptr, depth);
      return true;
    case SettingType::Comment:
      if (f.value) {
        Indent(out, depth);
        out.Append("# ");
        out.Append(base::Str((const char*)f.value));
      }
      out.AppendChar('\n');
      return true;
    case SettingType::Bool:
    case SettingType::Float:
    case SettingType::Int:
    case SettingType::String:
      WriteScalar(out, f, field, name, depth);
      return true;
    default:
      return false;
  }
}

void RemoveWritten(SquareTreeNode* prev, const FieldInfo& f, base::Str name) {
  if (f.type == SettingType::Array) return RemoveAllChildren(prev, name);
  int at = FirstEntry(prev, f, name);
  if (at >= 0) prev->RemoveDataAt(at);
}

void WriteRecord(base::StrBuilder& out, const StructInfo* info, const void* record, SquareTreeNode* prev, int depth) {
  RemoveOwnComments(info, prev);
  for (int i = 0; i < info->fieldCount; i++) {
    const FieldInfo& f = info->fields[i];
    base::Str name = FieldName(info, i);
    if (f.type != SettingType::Comment) ReportIf(!NameIsWritable(name));
    WriteCommentsBefore(out, prev, f, name, depth);
    int mark = out.len;
    if (!WriteField(out, f, record, name, prev, depth)) {
      ReportIf(true);  // a field type outside the list: take back what was written for it
      out.RemoveAt(mark, out.len - mark);
    }
    RemoveWritten(prev, f, name);
  }
  SerializeSquareTreeNode(out, prev, "\t", "\n", depth);
}

}  // namespace

base::Str SerializeStruct(const StructInfo* info, const void* record, base::Str previousText) {
  if (!info || !record) return base::Str();
  SquareTreeNode* prev = previousText.s ? ParseSquareTree(previousText) : nullptr;
  base::StrBuilder out;
  WriteRecord(out, info, record, prev, 0);
  delete prev;
  return out.TakeStr();
}

base::Str SerializeStructField(const StructInfo* info, const void* record, int index) {
  if (!info || !record || index < 0 || index >= info->fieldCount) return base::Str();
  const FieldInfo& f = info->fields[index];
  base::StrBuilder out;
  if (f.type != SettingType::Comment) WriteField(out, f, record, FieldName(info, index), nullptr, 0);
  return out.TakeStr();
}
