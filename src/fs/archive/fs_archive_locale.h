// libarchive converts entry names through the calling thread's locale, and under the "C"
// locale it cannot convert UTF-8 names at all (some writers then crash on the missing name).
// Every name in this program is UTF-8, so archive calls run inside this scope, which switches
// the calling thread (only) to a UTF-8 character locale and back.
#pragma once

#include <locale.h>

struct ArchiveUtf8Scope {
  locale_t previous = (locale_t)0;
  ArchiveUtf8Scope();
  ~ArchiveUtf8Scope();
  ArchiveUtf8Scope(const ArchiveUtf8Scope&) = delete;
  ArchiveUtf8Scope& operator=(const ArchiveUtf8Scope&) = delete;
};
