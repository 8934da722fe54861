// The named character references of HTML ("&amp;" and its 2124 siblings): look-up by name and
// walking the table. Names are given without the leading "&" and the trailing ";".
#pragma once

#include "vorn/base/str.h"
#include "vorn/base/types.h"

namespace base {

// Offsets into kHtmlEntityNames and kHtmlEntityValues.
struct HtmlEntity {
  u32 name;
  u32 value;
};

// The value (UTF-8, pointing into the table) of a name, or the null Str when there is none.
Str HtmlNamedCharRef(Str name);
int HtmlNamedCharRefCount();
// One entry, in byte order of the names; index must be 0 ... count - 1.
void HtmlNamedCharRefAt(int index, Str* name, Str* value);

}  // namespace base
