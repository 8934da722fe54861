// The font family and fallback-list registries and the text style word of styles and
// elements. Registries are fixed tables that only grow (nothing is ever removed), used
// from the main thread; every failure still yields a usable id (0, 1 or the caller's id).

#include "vorn/elements/fonts.h"

#include <cstdlib>
#include <cstring>

#include "vorn/elements/element.h"
#include "vorn/elements/style.h"

namespace vorn {

namespace {

struct FontFamilyEntry {
  const char* name;
  int len;
  u8 fallbacks;
};

struct FontFallbackEntry {
  base::Str* list;
  int count;
};

FontFamilyEntry gFontFamilies[kFontFamilyTableSize];
int gFontFamilyCount = 1;  // entry 0 is the system font and never filled
FontFallbackEntry gFontFallbacks[kFontFallbackTableSize];
int gFontFallbackCount = 2;  // 0 = none or failure, 1 = the empty list

bool SameName(const char* a, int alen, base::Str b) {
  if (alen != b.len) return false;
  return alen == 0 || std::memcmp(a, b.s, size_t(alen)) == 0;
}

bool SameList(const FontFallbackEntry& e, const base::Str* names, int count) {
  if (e.count != count) return false;
  for (int i = 0; i < count; i++) {
    if (!SameName(e.list[i].s, e.list[i].len, names[i])) return false;
  }
  return true;
}

}  // namespace

u8 RegisterFontFamily(base::Str name, u8 fallbacks, u8 existing) {
  if (name.len <= 0 && fallbacks == 0) return 0;
  for (int id = 1; id < gFontFamilyCount; id++) {
    const FontFamilyEntry& e = gFontFamilies[id];
    if (e.fallbacks == fallbacks && SameName(e.name, e.len, name)) return u8(id);
  }
  if (gFontFamilyCount >= kFontFamilyTableSize) return existing;
  FontFamilyEntry& e = gFontFamilies[gFontFamilyCount];
  e = FontFamilyEntry{"", 0, fallbacks};
  if (existing != 0) {
    // The name of an already registered family, which lives as long as the registry.
    e.name = name.s;
    e.len = name.len;
  } else if (name.s && name.len > 0) {
    base::Str copy = base::StrDup(name);
    if (copy.s) {
      e.name = copy.s;
      e.len = copy.len;
    }
  }
  return u8(gFontFamilyCount++);
}

u8 FontFamilyIntern(base::Str name) { return RegisterFontFamily(name, 0, 0); }

base::Str FontFamilyName(u8 id) {
  if (id == 0 || id >= gFontFamilyCount) return base::Str{};
  return base::Str(gFontFamilies[id].name, gFontFamilies[id].len);
}

const base::Str* FontFamilyFallbacks(u8 id, int* count) {
  if (count) *count = 0;
  if (id == 0 || id >= gFontFamilyCount) return nullptr;
  u8 list = gFontFamilies[id].fallbacks;
  if (list < 2 || list >= gFontFallbackCount) return nullptr;
  if (count) *count = gFontFallbacks[list].count;
  return gFontFallbacks[list].list;
}

int FontFallbackCount() { return gFontFallbackCount; }

u8 FontFallbacksIntern(const base::Str* names, int count) {
  if (!names || count <= 0) return 1;
  for (int id = 2; id < gFontFallbackCount; id++) {
    if (SameList(gFontFallbacks[id], names, count)) return u8(id);
  }
  if (count > 0x7FFFFFF || gFontFallbackCount >= kFontFallbackTableSize) return 0;
  auto* list = static_cast<base::Str*>(std::calloc(size_t(count), sizeof(base::Str)));
  if (!list) return 0;
  for (int i = 0; i < count; i++) list[i] = base::StrDup(names[i]);  // a failed copy stays empty
  gFontFallbacks[gFontFallbackCount] = FontFallbackEntry{list, count};
  return u8(gFontFallbackCount++);
}

u8 FontWeightBits(int weight, u8 fallback) {
  if (weight >= 100 && weight <= 900 && weight % 100 == 0) return u8(weight / 100);
  return fallback;
}

u16 StyleFontWeightBits(const ElStyle& style, u16 fallback) {
  u8 cls = FontWeightBits(style.weight, 0);
  if (cls) return cls;
  if (style.flags & StyleBold) return 7;
  if (style.flags & StyleSemibold) return 6;
  if (style.flags & StyleMedium) return 5;
  return fallback;
}

u16 ElTextWeight(const El* el) {
  const ElStyle& s = el->style;
  u16 word = StyleFontWeightBits(s, 0);
  if (s.flags & StyleMono) word |= kTextMono;
  // With a decoration style the paint pass draws the underline itself.
  if ((s.flags & StyleUnderline) && !(s.textBits2 & 0x02)) word |= kTextUnderline;
  if (s.flags & StyleItalic) word |= kTextItalic;
  if (s.flags & StyleStrikethrough) word |= kTextStrikethrough;
  if (((s.textBits >> 5) & 3) == 2) word |= kTextTabular;  // FontFeatures(1), stored plus one
  u8 family = s.fontFamily;
  if (s.fontFallbacks >= 2 && s.fontFallbacks < gFontFallbackCount) {
    // Family and fallback list travel as one registered id.
    family = RegisterFontFamily(FontFamilyName(family), s.fontFallbacks, family);
  }
  return u16(word | (family << kTextFamilyShift));
}

}  // namespace vorn
