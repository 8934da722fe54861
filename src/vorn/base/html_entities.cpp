// Look-up in the table of HTML named character references, which the build generates from
// python3's list of them: names sorted in byte order, NUL-separated, beside their values.
#include "vorn/base/html_entities.h"

#include <cstring>

namespace base {

#include "vorn/base/html_entities.inc"

namespace {

Str HtmlEntityName(int i) { return Str(kHtmlEntityNames + kHtmlEntities[i].name); }

// Bytewise over the shorter length, then the shorter name first.
int HtmlEntityCompare(Str a, Str b) {
  int n = a.len < b.len ? a.len : b.len;
  int c = n > 0 ? memcmp(a.s, b.s, (size_t)n) : 0;
  if (c != 0) return c;
  return a.len < b.len ? -1 : a.len > b.len ? 1 : 0;
}

}  // namespace

Str HtmlNamedCharRef(Str name) {
  if (!name.s || name.len <= 0) return Str();
  int lo = 0, hi = kHtmlEntityCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = HtmlEntityCompare(name, HtmlEntityName(mid));
    if (c == 0) return Str(kHtmlEntityValues + kHtmlEntities[mid].value);
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return Str();
}

int HtmlNamedCharRefCount() { return kHtmlEntityCount; }

void HtmlNamedCharRefAt(int index, Str* name, Str* value) {
  *name = HtmlEntityName(index);
  *value = Str(kHtmlEntityValues + kHtmlEntities[index].value);
}

}  // namespace base
