#pragma once
// The texts the styled components show on their own account (dialog buttons, placeholders,
// accessibility labels, calendar names, diff annotations), by dotted key, from one constant table
// of nine locales generated at build time from data/locale_rows.txt. A locale without a text
// shows the English one; an unknown key shows as itself. Named "%{name}" placeholders are filled
// in the temp arena.
//
//   Tr ── binary search over kLocaleRows ── text of gLocale, else English, else the key
//   TrFmtTemp ── Tr ── placeholders replaced by argument name ── temp arena
//
// Tr may run on any thread: the table is constant and the locale index is atomic.

#include <atomic>

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace vorn::component {

inline constexpr int kLocaleCount = 9;
// Locale names in the order of their index; 0 is English.
extern const char* const kLocaleNames[kLocaleCount];
// The current locale's index, 0 at start; written only through LocaleSet.
extern std::atomic<u32> gLocale;

// One table row: the key and its text per locale index (null: none in that locale).
struct LocaleRow {
  const char* key;
  const char* const* texts;
};

// One named argument of TrFmtTemp: the name without "%{" and "}", and its value.
struct TrArg {
  const char* name;
  base::Str value;
};

// The key's text in the current locale, else English, else the key itself; pointing into the
// constant table (or at the key), never freed. A null or empty key gives the null Str.
base::Str Tr(const char* key);
// The text with its placeholders filled, NUL-terminated in the calling thread's temp arena;
// unknown or unclosed placeholders stay as written. The null Str for an empty text.
base::Str TrFmtTemp(const char* key, const TrArg* args, int count);
// TrFmtTemp with the one argument "count" in decimal.
base::Str TrCountTemp(const char* key, u64 count);

int LocaleCount();
// The name at the index; empty outside 0 to 8.
base::Str LocaleAt(int index);
// The index of a locale name, compared exactly; -1 for any other name.
int LocaleIndex(base::Str name);
// Makes the locale current when its name is known; false (and no change) otherwise.
bool LocaleSet(base::Str name);
base::Str LocaleNow();
int LocaleRowCount();
// The row at the index; null outside the table.
const LocaleRow* LocaleRowAt(int index);

}  // namespace vorn::component
