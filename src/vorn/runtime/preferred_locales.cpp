// The user's preferred locales from the environment: every entry of LANGUAGE (a colon-separated
// list), then LC_ALL, LC_MESSAGES and LANG, each turned from the C library's form
// ("en_GB.UTF-8@euro") into the "en-GB" form. The C and POSIX locales name no language and are
// skipped; so is anything that is not letters, digits and hyphens once converted, or longer than
// 255 bytes. The list has no duplicates and keeps the order of first appearance.

#include <cstdlib>
#include <cstring>

#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

constexpr int kMaxLocaleBytes = 255;

bool IsLocaleChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Converts one entry into buf; false when it names no language.
bool LocaleFromEntry(base::Str entry, char* buf, int* len) {
  int n = 0;
  for (int i = 0; i < entry.len; i++) {
    char c = entry.s[i];
    if (c == '.' || c == '@') break;  // codeset and modifier are not part of the language tag
    if (n >= kMaxLocaleBytes) return false;
    c = c == '_' ? '-' : c;
    if (!IsLocaleChar(c)) return false;
    buf[n++] = c;
  }
  base::Str tag(buf, n);
  if (n == 0 || tag.s[0] == '-' || base::StrEq(tag, "C") || base::StrEq(tag, "POSIX")) return false;
  *len = n;
  return true;
}

void AddEntry(base::StrBuilder* list, base::Str entry) {
  char buf[kMaxLocaleBytes];
  int n = 0;
  if (LocaleFromEntry(entry, buf, &n)) PlatLocaleListAdd(list, base::Str(buf, n));
}

void AddVariable(base::StrBuilder* list, const char* name, bool isList) {
  const char* value = getenv(name);
  if (!value) return;
  base::Str v(value);
  int start = 0;
  for (int i = 0; i <= v.len; i++) {
    if (i < v.len && !(isList && v.s[i] == ':')) continue;
    AddEntry(list, base::Str(v.s + start, i - start));
    start = i + 1;
  }
}

bool HasLine(base::Str list, base::Str line) {
  int start = 0;
  for (int i = 0; i <= list.len; i++) {
    if (i < list.len && list.s[i] != '\n') continue;
    if (i - start == line.len && memcmp(list.s + start, line.s, (size_t)line.len) == 0) return true;
    start = i + 1;
  }
  return false;
}

}  // namespace

void PlatLocaleListAdd(base::StrBuilder* list, base::Str locale) {
  if (!list || !locale.s || locale.len <= 0) return;
  if (HasLine(list->AsStr(), locale)) return;
  if (list->len > 0) list->AppendChar('\n');
  list->Append(locale);
}

base::Str PlatPreferredLocalesTemp() {
  base::StrBuilder list;
  list.arena = base::GetTempArena();
  if (!list.arena) return {};
  AddVariable(&list, "LANGUAGE", true);
  AddVariable(&list, "LC_ALL", false);
  AddVariable(&list, "LC_MESSAGES", false);
  AddVariable(&list, "LANG", false);
  if (list.len <= 0) return {};
  return base::Str(list.els, list.len);
}

base::Str PlatPreferredLocaleTemp() {
  base::Str all = PlatPreferredLocalesTemp();
  for (int i = 0; i < all.len; i++) {
    if (all.s[i] == '\n') return base::Str(all.s, i);
  }
  return all;
}

}  // namespace vorn
