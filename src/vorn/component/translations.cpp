// The translation table and its lookups. The table is generated from data/locale_rows.txt, whose
// generator has checked the byte order of the keys, so a binary search finds every key in at most
// seven steps; formatting walks the text once, copying it into the temp arena with the named
// placeholders replaced.

#include "vorn/component/translations.h"

#include <cstring>

#include "vorn/base/arena.h"
#include "vorn/base/fmt.h"

namespace vorn::component {

#include "vorn/component/locale_rows.inc"

static_assert(kLocaleRowsCount == 122, "the translation table has 122 rows");

const char* const kLocaleNames[kLocaleCount] = {"en", "ja", "pt-BR", "ru", "zh-CN", "zh-HK", "zh-TW", "it", "fr"};

std::atomic<u32> gLocale{0};

namespace {

// memcmp over the shorter length, then the shorter key first.
int CompareKey(const char* rowKey, const char* key, size_t keyLen) {
  size_t rowLen = std::strlen(rowKey);
  int c = std::memcmp(rowKey, key, rowLen < keyLen ? rowLen : keyLen);
  if (c != 0) return c;
  return rowLen < keyLen ? -1 : rowLen > keyLen ? 1 : 0;
}

const LocaleRow* FindRow(const char* key, size_t keyLen) {
  int low = 0, high = kLocaleRowsCount - 1;
  while (low <= high) {
    int middle = (low + high) / 2;
    int c = CompareKey(kLocaleRows[middle].key, key, keyLen);
    if (c == 0) return &kLocaleRows[middle];
    if (c < 0) low = middle + 1;
    else high = middle - 1;
  }
  return nullptr;
}

// The argument whose name, and then "}", follows at `at`; null when none does.
const TrArg* MatchArg(base::Str text, int at, const TrArg* args, int count) {
  int left = text.len - at;
  for (int i = 0; i < count; i++) {
    const char* name = args[i].name ? args[i].name : "";
    int n = int(std::strlen(name));
    if (n >= left || text.s[at + n] != '}') continue;
    if (std::memcmp(text.s + at, name, size_t(n)) == 0) return &args[i];
  }
  return nullptr;
}

}  // namespace

base::Str Tr(const char* key) {
  if (!key || !*key) return base::Str{};
  size_t len = std::strlen(key);
  const LocaleRow* row = FindRow(key, len);
  if (!row) return base::Str(key, int(len));
  u32 locale = gLocale.load(std::memory_order_relaxed);
  const char* text = locale < u32(kLocaleCount) ? row->texts[locale] : nullptr;
  if (!text) text = row->texts[0];
  if (!text) return base::Str(key, int(len));
  return base::Str(text);
}

base::Str TrFmtTemp(const char* key, const TrArg* args, int count) {
  base::Str text = Tr(key);
  if (text.len <= 0) return base::Str{};
  base::StrBuilder out;
  out.arena = base::GetTempArena();
  for (int i = 0; i < text.len;) {
    const TrArg* arg = nullptr;
    if (text.s[i] == '%' && i + 1 < text.len && text.s[i + 1] == '{') arg = MatchArg(text, i + 2, args, count);
    bool appended = true;
    if (arg) {
      if (arg->value.s && arg->value.len > 0) appended = out.Append(arg->value);
      i += 2 + int(std::strlen(arg->name ? arg->name : "")) + 1;
    } else {
      appended = out.AppendChar(text.s[i]);
      i++;
    }
    if (!appended) break;  // the temp arena cannot grow: the text is cut here
  }
  if (!out.els) return base::Str{};
  return base::Str(out.els, out.len);
}

base::Str TrCountTemp(const char* key, u64 count) {
  base::Str number = base::fmt("%zu", size_t(count));
  TrArg arg{"count", number};
  return TrFmtTemp(key, &arg, 1);
}

int LocaleCount() { return kLocaleCount; }

base::Str LocaleAt(int index) {
  if (index < 0 || index >= kLocaleCount) return base::Str("", 0);
  return base::Str(kLocaleNames[index]);
}

int LocaleIndex(base::Str name) {
  if (name.len != 2 && name.len != 5) return -1;
  for (int i = 0; i < kLocaleCount; i++) {
    if (base::StrEq(name, kLocaleNames[i])) return i;
  }
  return -1;
}

bool LocaleSet(base::Str name) {
  int index = LocaleIndex(name);
  if (index < 0) return false;
  gLocale.store(u32(index), std::memory_order_relaxed);
  return true;
}

base::Str LocaleNow() {
  u32 locale = gLocale.load(std::memory_order_relaxed);
  return LocaleAt(int(locale));
}

int LocaleRowCount() { return kLocaleRowsCount; }

const LocaleRow* LocaleRowAt(int index) {
  if (index < 0 || index >= kLocaleRowsCount) return nullptr;
  return &kLocaleRows[index];
}

}  // namespace vorn::component
