// The secret fields of the settings record (those marked isSecret) kept out of settings.txt.
// They travel as one document of {Key, Value} entries; a key names the list, the element's
// identity (a store's Id; an authenticator account's issuer and name with its rank among
// accounts of the same pair, as such accounts have no id), and the field. A document is
// written only when it differs from the one last stored, so ordinary saves never call the
// keyring; a write keeps the entries another running instance stored that this one did not
// change.
#include <string.h>

#include "base/encodings.h"
#include "base/settings_util_internal.h"
#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings/secret_store.h"
#include "settings/settings_internal.h"
#include "vorn/base/fmt.h"

using settings_internal::FieldName;
using settings_internal::FieldPtr;

namespace {

struct SecretEntry {
  base::Str Key;
  base::Str Value;
};
struct SecretDoc {
  base::Vec<SecretEntry*>* Entries;
};

const FieldInfo kEntryRows[] = {
    {offsetof(SecretEntry, Key), SettingType::String, 0},
    {offsetof(SecretEntry, Value), SettingType::String, 0},
};
const StructInfo kEntryInfo = {sizeof(SecretEntry), 2, kEntryRows, "Key\0Value\0", "\0\0", false};
const FieldInfo kDocRows[] = {{offsetof(SecretDoc, Entries), SettingType::Array, (intptr_t)&kEntryInfo}};
const StructInfo kDocInfo = {sizeof(SecretDoc), 1, kDocRows, "Entries\0", "\0", false};

// The record's document as this run last loaded or stored it (the store may hold more: another
// instance's accounts, kept by the merge).
base::Str gStoredDoc;
bool gStoredDocKnown;   // false: the next save writes the document whatever it holds
SecretDoc* gUnmatched;  // entries kept for accounts the record lacks (after a bad read)

bool HasSecretField(const StructInfo* info) {
  for (int i = 0; i < info->fieldCount; i++) {
    if (info->fields[i].isSecret) return true;
  }
  return false;
}

base::Str StringField(const StructInfo* info, void* rec, const char* name) {
  for (int i = 0; i < info->fieldCount; i++) {
    const FieldInfo& f = info->fields[i];
    if (f.type == SettingType::String && base::StrEq(FieldName(info, i), name)) {
      return *(base::Str*)FieldPtr(rec, f);
    }
  }
  return base::Str();
}

base::Str IdentityTemp(const StructInfo* info, void* rec) {
  base::Str id = StringField(info, rec, "Id");
  if (id.len > 0) return base::StrDupTemp(id);
  return str::JoinTemp(StringField(info, rec, "Issuer"), "\n", StringField(info, rec, "Name"));
}

// Calls visit(key, field) for every secret field of every list element of the record.
template <typename Visit>
void ForEachSecret(Settings* s, Visit visit) {
  const StructInfo* top = &gSettingsInfo;
  for (int i = 0; i < top->fieldCount; i++) {
    const FieldInfo& f = top->fields[i];
    if (f.isSecret && f.type == SettingType::String) {
      // A secret of the top level (an application's client secret) is keyed by its name alone.
      visit(base::fmt("%s", FieldName(top, i)), (base::Str*)FieldPtr(s, f));
      continue;
    }
    if (f.type != SettingType::Array) continue;
    const StructInfo* el = settings_internal::SubInfo(f);
    auto* vec = *(base::Vec<void*>**)FieldPtr(s, f);
    if (!HasSecretField(el) || !vec) continue;
    for (int e = 0; e < vec->len; e++) {
      TempArenaScope scope;
      base::Str identity = IdentityTemp(el, vec->els[e]);
      int rank = 0;
      for (int p = 0; p < e; p++) {
        if (str::Eq(IdentityTemp(el, vec->els[p]), identity)) rank++;
      }
      for (int k = 0; k < el->fieldCount; k++) {
        if (!el->fields[k].isSecret) continue;
        base::Str key = base::fmt("%s\n%s\n%d\n%s", FieldName(top, i), identity, rank, FieldName(el, k));
        visit(key, (base::Str*)FieldPtr(vec->els[e], el->fields[k]));
      }
    }
  }
}

SecretEntry* FindEntry(SecretDoc* doc, base::Str key) {
  if (!doc || !doc->Entries) return nullptr;
  for (SecretEntry* e : *doc->Entries) {
    if (str::Eq(e->Key, key)) return e;
  }
  return nullptr;
}

SecretDoc* ParseDoc(base::Str text) {
  if (text.len <= 0) return nullptr;
  return (SecretDoc*)DeserializeStruct(&kDocInfo, text, nullptr);
}

bool AppendEntry(SecretDoc* doc, base::Str key, base::Str value) {
  auto* e = (SecretEntry*)calloc(1, sizeof(SecretEntry));
  if (!e) return false;
  e->Key = str::Dup(key);
  e->Value = str::Dup(value);
  if (doc->Entries->Append(e)) return true;
  FreeStruct(&kEntryInfo, e);
  return false;
}

bool IsSecretKey(base::Str key) {
  const StructInfo* top = &gSettingsInfo;
  for (int i = 0; i < top->fieldCount; i++) {
    if (top->fields[i].isSecret && str::EqI(FieldName(top, i), key)) return true;
    if (top->fields[i].type != SettingType::Array) continue;
    const StructInfo* el = settings_internal::SubInfo(top->fields[i]);
    for (int k = 0; k < el->fieldCount; k++) {
      if (el->fields[k].isSecret && str::EqI(FieldName(el, k), key)) return true;
    }
  }
  return false;
}

bool SameEntry(const SecretEntry* a, const SecretEntry* b) { return a && b ? str::Eq(a->Value, b->Value) : a == b; }

void FreeDoc(SecretDoc* doc) {
  if (doc) FreeStruct(&kDocInfo, doc);
}

// Another running instance may have stored accounts of its own since this one last loaded or
// stored the document: an entry this instance has not changed since then takes the store's
// current one (added, changed or removed there), and an entry it did change is its own. Without
// a known base or a stored document to read (a keyring that does not answer) the record's
// document is stored as it is.
base::Str MergedDocDup(base::Str mine) {
  if (!gStoredDocKnown) return str::Dup(mine);
  TempArenaScope scope;
  SecretDocs docs;
  SecretStoreLoad(settings_detail::DataDirTemp(), &docs);
  base::Str current = docs.file.s ? docs.file : docs.keyring;
  if (current.len <= 0) {
    SecretDocsFree(&docs);
    return str::Dup(mine);
  }
  SecretDoc* theirs = ParseDoc(current);
  SecretDoc* known = ParseDoc(gStoredDoc);
  SecretDoc* ours = ParseDoc(mine);
  SecretDoc out{new base::Vec<SecretEntry*>()};
  for (int i = 0; ours && ours->Entries && i < ours->Entries->len; i++) {
    SecretEntry* e = ours->Entries->els[i];
    SecretEntry* keep = SameEntry(e, FindEntry(known, e->Key)) ? FindEntry(theirs, e->Key) : e;
    if (keep) AppendEntry(&out, keep->Key, keep->Value);
  }
  for (int i = 0; theirs && theirs->Entries && i < theirs->Entries->len; i++) {
    SecretEntry* e = theirs->Entries->els[i];
    // Not this instance's now and not when it last knew the store: the other instance added it.
    if (!FindEntry(ours, e->Key) && !FindEntry(known, e->Key)) AppendEntry(&out, e->Key, e->Value);
  }
  base::Str text = out.Entries->len > 0 ? SerializeStruct(&kDocInfo, &out, base::Str()) : str::Dup("");
  for (SecretEntry* e : *out.Entries) FreeStruct(&kEntryInfo, e);
  delete out.Entries;
  FreeDoc(theirs);
  FreeDoc(known);
  FreeDoc(ours);
  SecretDocsFree(&docs);
  return text;
}

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// Appends one line (without its end); a secret's value is left out. The key ends where the
// parser would end it: at '=', ':' or, for "key value", the first blank.
void AppendBlankedLine(base::StrBuilder& b, base::Str line) {
  int i = 0;
  while (i < line.len && IsLineSpace(line.s[i])) i++;
  int k = i;
  while (k < line.len && !IsLineSpace(line.s[k]) && line.s[k] != '=' && line.s[k] != ':' && line.s[k] != '\r') k++;
  int sep = k;
  while (sep < line.len && IsLineSpace(line.s[sep])) sep++;
  if (k == i || !IsSecretKey(base::Str(line.s + i, k - i))) {
    b.Append(line);
    return;
  }
  bool hasSeparator = sep < line.len && (line.s[sep] == '=' || line.s[sep] == ':');
  b.Append(base::Str(line.s, hasSeparator ? sep + 1 : k));
  if (line.len > 0 && line.s[line.len - 1] == '\r') b.AppendChar('\r');
}

}  // namespace

namespace settings_detail {

base::Str SecretsBlankInTextDup(base::Str text) {
  TempArenaScope scope;
  const unsigned char* p = (const unsigned char*)text.s;
  if (text.len >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF)))
    text = strconv::Utf16BytesToUtf8Temp(base::Str(text.s + 2, text.len - 2), p[0] == 0xFE);
  base::StrBuilder b;
  int start = 0;
  for (int i = 0; i <= text.len; i++) {
    bool end = i == text.len || text.s[i] == '\n';
    if (!end) continue;
    AppendBlankedLine(b, base::Str(text.s + start, i - start));
    if (i < text.len) b.AppendChar('\n');
    start = i + 1;
  }
  base::Str out = b.TakeStr();
  return out.s ? out : str::Dup("");
}

void SecretsBlank(Settings* s, SecretStash* stash) {
  ForEachSecret(s, [&](base::Str, base::Str* field) {
    if (field->len <= 0) return;
    if (!stash->fields.Append(field) || !stash->values.Append(*field)) return;
    *field = base::Str();
  });
}

void SecretsRestore(SecretStash* stash) {
  for (int i = 0; i < stash->fields.len && i < stash->values.len; i++) *stash->fields[i] = stash->values[i];
  stash->fields.Free();
  stash->values.Free();
}

base::Str SecretDocBuild(Settings* s) {
  SecretDoc doc{new base::Vec<SecretEntry*>()};
  ForEachSecret(s, [&](base::Str key, base::Str* field) {
    if (field->len > 0) AppendEntry(&doc, key, *field);
  });
  if (gUnmatched && gUnmatched->Entries) {
    for (SecretEntry* e : *gUnmatched->Entries) {
      if (!FindEntry(&doc, e->Key)) AppendEntry(&doc, e->Key, e->Value);
    }
  }
  base::Str text = doc.Entries->len > 0 ? SerializeStruct(&kDocInfo, &doc, base::Str()) : str::Dup("");
  for (SecretEntry* e : *doc.Entries) FreeStruct(&kEntryInfo, e);
  delete doc.Entries;
  return text;
}

bool SecretsLoad(Settings* s, bool keepUnmatched) {
  TempArenaScope scope;
  base::Str dir = DataDirTemp();
  SecretDocs docs;
  SecretStoreLoad(dir, &docs);
  SecretDoc* fromKeyring = ParseDoc(docs.keyring);
  SecretDoc* fromFile = ParseDoc(docs.file);
  bool inClear = false;
  ForEachSecret(s, [&](base::Str key, base::Str* field) {
    if (field->len > 0) {
      inClear = true;
      return;
    }
    SecretEntry* e = FindEntry(fromFile, key);
    if (!e) e = FindEntry(fromKeyring, key);
    if (e && e->Value.len > 0) *field = str::Dup(e->Value);
  });
  if (keepUnmatched) {
    // The record may lack accounts that settings.txt.bak still has: keep their secrets.
    gUnmatched = fromFile ? fromFile : fromKeyring;
    FreeStruct(&kDocInfo, gUnmatched == fromFile ? fromKeyring : fromFile);
  } else {
    FreeStruct(&kDocInfo, fromKeyring);
    FreeStruct(&kDocInfo, fromFile);
  }
  // Nothing to write while the store already holds exactly the record's document.
  base::Str stored = docs.file.s ? docs.file : docs.keyring;
  base::Str built = SecretDocBuild(s);
  gStoredDocKnown =
      (docs.file.s == nullptr || !docs.keyringAnswered) && str::Eq(built, stored.s ? stored : base::Str(""));
  gStoredDoc = built;
  SecretDocsFree(&docs);
  return inClear;
}

bool SecretsSave(Settings* s) {
  TempArenaScope scope;
  base::Str doc = SecretDocBuild(s);
  if (gStoredDocKnown && str::Eq(doc, gStoredDoc)) {
    str::Free(doc);
    return true;
  }
  base::Str merged = MergedDocDup(doc);
  bool stored = merged.s && SecretStoreSave(DataDirTemp(), merged);
  str::Free(merged);
  if (!stored) {
    str::Free(doc);
    return false;
  }
  // The record's own document, for the next save to tell what this instance changed.
  str::Free(gStoredDoc);
  gStoredDoc = doc;
  gStoredDocKnown = true;
  return true;
}

void SecretsRescue(base::Str text) {
  const unsigned char* p = (const unsigned char*)text.s;
  if (!p || !memchr(p, 0, (size_t)text.len)) return;
  if (text.len >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) return;
  base::Str lines = str::Dup(text);
  for (int i = 0; i < lines.len; i++)
    if (lines.s[i] == 0) lines.s[i] = '\n';
  auto* rescued = (Settings*)DeserializeStruct(&gSettingsInfo, lines, nullptr);
  str::Free(lines);
  ForEachSecret(rescued, [&](base::Str key, base::Str* field) {
    if (field->len <= 0) return;
    if (!gUnmatched) gUnmatched = (SecretDoc*)calloc(1, sizeof(SecretDoc));
    if (!gUnmatched) return;
    if (!gUnmatched->Entries) gUnmatched->Entries = new base::Vec<SecretEntry*>();
    if (!FindEntry(gUnmatched, key)) AppendEntry(gUnmatched, key, *field);
  });
  FreeStruct(&gSettingsInfo, rescued);
}

void SecretsFree() {
  str::Free(gStoredDoc);
  gStoredDoc = base::Str();
  gStoredDocKnown = false;
  FreeStruct(&kDocInfo, gUnmatched);
  gUnmatched = nullptr;
}

}  // namespace settings_detail
