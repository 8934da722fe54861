// The thread-local UTF-8 character locale under which archive names are converted. One locale
// object is made on first use and kept for the process; when the system has none, the calling
// thread's locale stays as it is.
#include "fs/archive/fs_archive_locale.h"

namespace {

locale_t Utf8Locale() {
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
    if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", (locale_t)0);
    return l;
  }();
  return loc;
}

}  // namespace

ArchiveUtf8Scope::ArchiveUtf8Scope() {
  locale_t l = Utf8Locale();
  if (l) previous = uselocale(l);
}

ArchiveUtf8Scope::~ArchiveUtf8Scope() {
  if (previous) uselocale(previous);
}
