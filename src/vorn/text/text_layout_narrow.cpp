// A text's size when wrapped narrower than any of its characters (the layout engine's question
// for a wrapping text's least width), read from its unwrapped layout instead of breaking it line
// by line. Wrapping words and falling back to characters, the shaper then gives every line the
// shortest piece it may: from each line's start it takes the first character break, or the
// second when that line is narrower (a ligature, or two characters narrower than the first one
// with the hyphen it gets when a word is broken after it). Only the first two breaks count:
// later pieces hold more characters of positive width and are wider still. The pieces are
// shaped once per font, script and hyphen and kept in the application's cache, so a word costs a
// few lookups. Texts whose pieces depend on their neighbours (joining or reordering scripts,
// invisible or control characters, several fonts or directions) are left to the shaper.

#include <pango/pangocairo.h>

#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "vorn/elements/paint_ctx.h"
#include "vorn/text/font_for_pango.h"
#include "vorn/text/paint_app.h"
#include "vorn/text/text_layout_pango.h"

namespace vorn {

namespace {

// Enough for the letters, pairs and punctuation of many fonts and scripts; when full the cache
// starts again, so neither its widths nor the fonts it holds grow without bound.
constexpr size_t kNarrowPiecesMax = 16384;

struct NarrowPieces {
  std::unordered_map<std::string, f32> widths;
  std::vector<PangoFont*> fonts;  // one reference each, so a key's font pointer stays unique
};

NarrowPieces* PiecesOf(PaintApp* app) {
  if (!app->narrowPieces) app->narrowPieces = new (std::nothrow) NarrowPieces();
  return static_cast<NarrowPieces*>(app->narrowPieces);
}

// Starts the cache again, letting go of the fonts its keys named.
void ClearPieces(NarrowPieces* cache) {
  cache->widths.clear();
  for (PangoFont* f : cache->fonts) g_object_unref(f);
  cache->fonts.clear();
}

void HoldFont(NarrowPieces* cache, PangoFont* font) {
  for (PangoFont* f : cache->fonts) {
    if (f == font) return;
  }
  cache->fonts.push_back(PANGO_FONT(g_object_ref(font)));
}

// Scripts whose characters shape the same alone as beside their neighbours.
bool ContextFreeScript(PangoScript s) {
  switch (s) {
    case PANGO_SCRIPT_COMMON:
    case PANGO_SCRIPT_INHERITED:
    case PANGO_SCRIPT_LATIN:
    case PANGO_SCRIPT_GREEK:
    case PANGO_SCRIPT_CYRILLIC:
    case PANGO_SCRIPT_HAN:
    case PANGO_SCRIPT_HIRAGANA:
    case PANGO_SCRIPT_KATAKANA:
    case PANGO_SCRIPT_HANGUL:
      return true;
    default:
      return false;
  }
}

// Visible characters of positive width: letters, digits, punctuation, symbols and the space,
// with marks only on such a character. Invisible and control characters (soft hyphens, joiners,
// tabs, other spaces) change where the shaper breaks and are left to it.
bool PlainCharacters(const char* s, int len) {
  bool base = false;
  for (const char* p = s; p < s + len; p = g_utf8_next_char(p)) {
    gunichar c = g_utf8_get_char(p);
    switch (g_unichar_type(c)) {
      case G_UNICODE_NON_SPACING_MARK:
      case G_UNICODE_SPACING_MARK:
      case G_UNICODE_ENCLOSING_MARK:
        if (!base) return false;
        break;
      case G_UNICODE_SPACE_SEPARATOR:
        if (c != ' ') return false;
        base = false;
        break;
      case G_UNICODE_CONTROL:
      case G_UNICODE_FORMAT:
      case G_UNICODE_UNASSIGNED:
      case G_UNICODE_PRIVATE_USE:
      case G_UNICODE_SURROGATE:
      case G_UNICODE_LINE_SEPARATOR:
      case G_UNICODE_PARAGRAPH_SEPARATOR:
        return false;
      default:
        base = true;
    }
  }
  return true;
}

// The one glyph run of a text laid out unwrapped, when its pieces can be shaped alone.
const PangoItem* SimpleRun(const TextLayout* l, PangoLayout** para) {
  if (!l || l->paraCount != 1 || l->lineCount != 1 || l->origToShaped || l->lines[0].rtl) return nullptr;
  *para = TextParagraphPango(&l->paras[0]);
  PangoLayoutLine* line = TextLinePango(&l->lines[0]);
  if (!line || !line->runs || line->runs->next) return nullptr;
  const PangoItem* item = static_cast<PangoGlyphItem*>(line->runs->data)->item;
  int len = int(std::strlen(pango_layout_get_text(*para)));
  if (item->offset != 0 || item->length != len || (item->analysis.level & 1)) return nullptr;
  if (!ContextFreeScript(PangoScript(item->analysis.script))) return nullptr;
  return item;
}

struct NarrowWalk {
  NarrowPieces* cache;
  const PangoItem* item;
  const char* text;
  const PangoLogAttr* attrs;
  std::vector<int> offsets;  // byte offset of each character, and of the end
  int chars = 0;
  PangoGlyphString* glyphs = nullptr;
  std::string features;  // the run's OpenType features (tabular figures), part of every key
  std::string key;

  void ReadFeatures() {
    for (GSList* a = item->analysis.extra_attrs; a; a = a->next) {
      auto* attr = static_cast<PangoAttribute*>(a->data);
      if (attr->klass->type != PANGO_ATTR_FONT_FEATURES) continue;
      features.append(reinterpret_cast<PangoAttrFontFeatures*>(attr)->features);
      features.push_back(';');
    }
  }

  bool Hyphen(int at) const { return at < chars && attrs[at].break_inserts_hyphen; }

  // The width of characters [from, to) on a line of their own, with the hyphen a break at `to`
  // adds.
  f32 Piece(int from, int to) {
    bool hyphen = Hyphen(to);
    const char* s = text + offsets[from];
    int len = offsets[to] - offsets[from];
    PangoFont* font = item->analysis.font;
    key.assign(reinterpret_cast<const char*>(&font), sizeof font);
    key.push_back(char(item->analysis.script));
    key.push_back(hyphen ? 1 : 0);
    key.append(features);
    key.push_back(0);
    key.append(s, size_t(len));
    auto hit = cache->widths.find(key);
    if (hit != cache->widths.end()) return hit->second;
    PangoAnalysis analysis = item->analysis;
    if (hyphen) analysis.flags |= PANGO_ANALYSIS_FLAG_NEED_HYPHEN;
    else analysis.flags &= ~PANGO_ANALYSIS_FLAG_NEED_HYPHEN;
    if (!glyphs) glyphs = pango_glyph_string_new();
    pango_shape_with_flags(s, len, s, len, &analysis, glyphs, PANGO_SHAPE_NONE);
    f32 w = f32(pango_glyph_string_get_width(glyphs)) / PANGO_SCALE;
    if (cache->widths.size() >= kNarrowPiecesMax) ClearPieces(cache);
    HoldFont(cache, font);
    cache->widths.emplace(key, w);
    return w;
  }

  int NextBreak(int after) const {
    int i = after + 1;
    while (i < chars && !attrs[i].is_char_break) i++;
    return i;
  }
};

}  // namespace

void PaintAppDropNarrowPieces(PaintApp* app) {
  if (!app || !app->narrowPieces) return;
  auto* cache = static_cast<NarrowPieces*>(app->narrowPieces);
  ClearPieces(cache);
  delete cache;
  app->narrowPieces = nullptr;
}

bool TextLayoutNarrowSize(PaintCtx* ctx, const TextLayout* unwrapped, f32 wrapWidth, base::SizeF* out) {
  PangoLayout* para = nullptr;
  const PangoItem* item = ctx && ctx->paintApp ? SimpleRun(unwrapped, &para) : nullptr;
  if (!item) return false;
  const char* text = pango_layout_get_text(para);
  if (!PlainCharacters(text, item->length)) return false;
  NarrowPieces* cache = PiecesOf(ctx->paintApp);
  if (!cache) return false;
  NarrowWalk walk{cache, item, text, nullptr, {}, 0, nullptr, {}, {}};
  walk.ReadFeatures();
  int attrCount = 0;
  walk.attrs = pango_layout_get_log_attrs_readonly(para, &attrCount);
  for (const char* p = text; p < text + item->length; p = g_utf8_next_char(p)) walk.offsets.push_back(int(p - text));
  walk.offsets.push_back(item->length);
  walk.chars = int(walk.offsets.size()) - 1;
  if (!walk.attrs || attrCount != walk.chars + 1) return false;
  for (int i = 0; i <= walk.chars; i++) {
    if (walk.attrs[i].break_removes_preceding) return false;
  }
  f32 widest = 0;
  int lines = 0;
  bool fits = false;
  for (int start = 0; start < walk.chars && !fits; lines++) {
    int first = walk.NextBreak(start);
    f32 w = walk.Piece(start, first);
    int end = first;
    if (first < walk.chars) {
      int second = walk.NextBreak(first);
      f32 w2 = walk.Piece(start, second);
      fits = w2 <= wrapWidth;
      if (w2 < w) w = w2, end = second;
    }
    // A piece that fits the width would share its line with the next: not this case.
    fits = fits || w <= wrapWidth;
    widest = w > widest ? w : widest;
    start = end;
  }
  if (walk.glyphs) pango_glyph_string_free(walk.glyphs);
  if (fits) return false;
  *out = base::SizeF{widest, unwrapped->lineHeight * f32(lines)};
  return true;
}

}  // namespace vorn
