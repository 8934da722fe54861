// Look-up in the table of HTML named character references, which the build generates from
// python3's list of them: names sorted in byte order, NUL-separated, beside their values.
#include "vorn/base/html_entities.h"

namespace base {

#include "vorn/base/html_entities.inc"

namespace {

Str HtmlEntityName(int i) { return Str(kHtmlEntityNames + kHtmlEntities[i].name); }

}  // namespace

Str HtmlNamedCharRef(Str name) {
  if (!name.s || name.len <= 0) return Str();
  int lo = 0, hi = kHtmlEntityCount - 1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int c = StrCmp(name, HtmlEntityName(mid));  // byte order, as the table is sorted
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
