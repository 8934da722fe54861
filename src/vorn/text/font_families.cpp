// The installed font families, read from the process's Pango font map (fontconfig underneath).
// Read on each call: the list is asked for only when a person opens the font choices.

#include "vorn/text/font_families.h"

#include <pango/pangocairo.h>
#include <stdlib.h>
#include <string.h>

#include "vorn/base/arena.h"

namespace vorn {

namespace {

int CompareNames(const void* a, const void* b) {
  const base::Str* x = (const base::Str*)a;
  const base::Str* y = (const base::Str*)b;
  return base::StrCmp(*x, *y);
}

}  // namespace

int FontFamilyNames(base::Arena* arena, base::Str** out) {
  *out = nullptr;
  PangoFontMap* map = pango_cairo_font_map_get_default();
  if (!map) return 0;
  PangoFontFamily** families = nullptr;
  int n = 0;
  pango_font_map_list_families(map, &families, &n);
  base::Str* names = n > 0 ? (base::Str*)base::Alloc(arena, n * (int)sizeof(base::Str)) : nullptr;
  int count = 0;
  for (int i = 0; names && i < n; i++) {
    const char* name = pango_font_family_get_name(families[i]);
    if (name && *name) names[count++] = base::StrDup(arena, base::Str(name));
  }
  g_free(families);
  if (count > 1) qsort(names, (size_t)count, sizeof(base::Str), &CompareNames);
  *out = names;
  return count;
}

}  // namespace vorn
