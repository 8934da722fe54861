#pragma once
// The names of the font families installed on the machine, as the text layer's font map sees them.

#include "vorn/base/str.h"

namespace base {
struct Arena;
}

namespace vorn {

// Every installed family name, sorted by byte order and copied into the arena; their count.
int FontFamilyNames(base::Arena* arena, base::Str** out);

}  // namespace vorn
