// The style JSON writer and reader. The reader never lets a number that is not finite reach a
// style: the editor's text goes straight into a style override, and an infinite width or a NaN
// opacity would reach layout and painting.

#include "vorn/component/style_json.h"

#include <cmath>
#include <cstdio>

namespace vorn::component {

namespace {

constexpr const char* kStyleJsonNotObject = "expected a JSON object";

// A heap copy of "key: what" for the caller of StyleFromJson to free.
void StyleJsonFail(base::Str* error, const char* key, const char* what) {
  if (!error) return;
  char line[160];
  int n = key ? std::snprintf(line, sizeof line, "%s: %s", key, what) : std::snprintf(line, sizeof line, "%s", what);
  if (n < 0) n = 0;
  if (n >= int(sizeof line)) n = int(sizeof line) - 1;
  *error = base::StrDup(base::Str(line, n));
}

void StyleJsonAppendf(base::StrBuilder* b, const char* format, double a, double c, double d, double e) {
  char line[256];
  int n = std::snprintf(line, sizeof line, format, a, c, d, e);
  if (n > 0) b->Append(base::Str(line, n < int(sizeof line) ? n : int(sizeof line) - 1));
}

bool StyleJsonNull(const JsonValue* v) { return !v || v->kind == kJsonNull; }

// The value as a finite 32-bit float: a double past the float range counts as not finite too.
bool StyleJsonFinite(const JsonValue* v, f32* out) {
  if (!v || v->kind != kJsonNumber) return false;
  f32 f = f32(v->number);
  if (!std::isfinite(v->number) || !std::isfinite(f)) return false;
  *out = f;
  return true;
}

Rgba StyleJsonRgbaFromWord(u32 rgba) { return Rgba{u8(rgba >> 24), u8(rgba >> 16), u8(rgba >> 8), u8(rgba)}; }

// Step 6: absent or null succeeds; a number sets all four sides; an object sets each numeric side.
bool StyleJsonReadPadding(const JsonValue* obj, Style* style, u32* mask, base::Str* error) {
  const JsonValue* v = JsonGet(obj, "padding");
  if (StyleJsonNull(v)) return true;
  if (v->kind == kJsonNumber) {
    f32 all = 0;
    if (!StyleJsonFinite(v, &all)) {
      StyleJsonFail(error, "padding", "expected a number");
      return false;
    }
    style->padT = style->padR = style->padB = style->padL = all;
  } else if (v->kind == kJsonObject) {
    // The sides are read into a copy and kept only when all of them are usable: a refused
    // padding leaves every side as it was, as its bit stays clear.
    f32 sides[4] = {style->padT, style->padR, style->padB, style->padL};
    const char* const keys[4] = {"top", "right", "bottom", "left"};
    for (int i = 0; i < 4; i++) {
      const JsonValue* n = JsonGet(v, keys[i]);
      if (!n || n->kind != kJsonNumber) continue;  // other values are ignored
      if (!StyleJsonFinite(n, &sides[i])) {
        StyleJsonFail(error, "padding", "expected a number");
        return false;
      }
    }
    style->padT = sides[0], style->padR = sides[1], style->padB = sides[2], style->padL = sides[3];
  } else {
    StyleJsonFail(error, "padding", "expected a number or an object");
    return false;
  }
  *mask |= StyleField::Pad;
  return true;
}

}  // namespace

// --- Writer ---

void JsonColor(base::StrBuilder* b, const char* key, Rgba c) {
  base::Str hex = RgbaToHex(nullptr, c, false);
  char line[96];
  int n = std::snprintf(line, sizeof line, "  \"%s\": \"%.*s\",\n", key, hex.len, hex.s ? hex.s : "");
  base::StrFree(hex);
  if (n > 0) b->Append(base::Str(line, n < int(sizeof line) ? n : int(sizeof line) - 1));
}

void JsonNum(base::StrBuilder* b, const char* key, f32 v) {
  char line[96];
  int n = std::snprintf(line, sizeof line, "  \"%s\": %g,\n", key, double(v));
  if (n > 0) b->Append(base::Str(line, n < int(sizeof line) ? n : int(sizeof line) - 1));
}

base::Str StyleToJson(base::Arena* arena, const Style& style) {
  base::StrBuilder b;
  b.Append(base::Str("{\n"));
  if (style.flags & StyleHasBg) {
    bool gradient = style.bg.kind & BackgroundLinearGradient;
    JsonColor(&b, "background", gradient ? style.bg.from.color : style.bg.color);
  }
  if (style.flags & StyleHasFg) JsonColor(&b, "color", style.fg);
  JsonColor(&b, "border_color", style.borderColor);
  StyleJsonAppendf(&b, "  \"padding\": { \"top\": %g, \"right\": %g, \"bottom\": %g, \"left\": %g },\n", style.padT,
                   style.padR, style.padB, style.padL);
  JsonNum(&b, "gap", style.gapX);
  JsonNum(&b, "radius", style.radius);
  JsonNum(&b, "border", style.border);
  JsonNum(&b, "font_size", style.fontSize);
  JsonNum(&b, "opacity", style.opacity);
  if (style.w != kSizeAuto) JsonNum(&b, "width", style.w);
  if (style.h != kSizeAuto) JsonNum(&b, "height", style.h);
  while (b.len > 0 && (b.LastChar() == '\n' || b.LastChar() == ' ')) b.RemoveLast();
  if (b.len > 0 && b.LastChar() == ',') b.RemoveLast();
  b.Append(base::Str("\n}"));
  return base::StrDup(arena, b.AsStr());
}

// --- Reader ---

bool ReadColor(const JsonValue* obj, const char* key, Rgba* dst, u32 bit, u32* mask, base::Str* error) {
  const JsonValue* v = JsonGet(obj, key);
  if (StyleJsonNull(v)) return true;
  u32 word = 0;
  base::Str s = v->kind == kJsonString ? v->string : base::Str{};
  bool shaped = (s.len == 4 || s.len == 7 || s.len == 9) && s.s[0] == '#';
  if (!shaped || !base::ParseHexRgba(base::Str(s.s + 1, s.len - 1), &word)) {
    StyleJsonFail(error, key, "expected \"#rrggbb\"");
    return false;
  }
  *dst = StyleJsonRgbaFromWord(word);
  *mask |= bit;
  return true;
}

bool ReadNum(const JsonValue* obj, const char* key, f32* dst, u32 bit, u32* mask, base::Str* error) {
  const JsonValue* v = JsonGet(obj, key);
  if (StyleJsonNull(v)) return true;
  if (!StyleJsonFinite(v, dst)) {
    StyleJsonFail(error, key, "expected a number");
    return false;
  }
  *mask |= bit;
  return true;
}

bool StyleFromJson(base::Arena* arena, base::Str text, Style* style, u32* mask, base::Str* error) {
  u32 scratchMask = 0;
  if (!mask) mask = &scratchMask;
  *mask = 0;
  if (error) *error = base::Str{};
  if (!style) return false;
  const JsonValue* obj = arena && text.len > 0 ? JsonParse(arena, text) : nullptr;
  if (!obj || obj->kind != kJsonObject) {
    StyleJsonFail(error, nullptr, kStyleJsonNotObject);
    return false;
  }
  // The background is written as soon as it is read, so that a later failure leaves the field
  // and its bit agreeing; a gradient becomes a solid fill of its first colour.
  Rgba working = (style->bg.kind & BackgroundLinearGradient) ? style->bg.from.color : style->bg.color;
  if (!ReadColor(obj, "background", &working, StyleField::Bg, mask, error)) return false;
  if (*mask & StyleField::Bg) {
    style->bg = BackgroundSolidOf(working);
    style->flags |= StyleHasBg;
  }
  if (!ReadColor(obj, "color", &style->fg, StyleField::Fg, mask, error)) return false;
  if (*mask & StyleField::Fg) style->flags |= StyleHasFg;
  if (!ReadColor(obj, "border_color", &style->borderColor, StyleField::BorderColor, mask, error)) return false;
  struct Number {
    const char* key;
    f32* dst;
    u32 bit;
  };
  const Number numbers[] = {
      {"gap", &style->gapY, StyleField::Gap},
      {"radius", &style->radius, StyleField::Radius},
      {"border", &style->border, StyleField::BorderWidth},
      {"font_size", &style->fontSize, StyleField::FontSize},
      {"opacity", &style->opacity, StyleField::Opacity},
      {"width", &style->w, StyleField::W},
      {"height", &style->h, StyleField::H},
  };
  for (const Number& n : numbers) {
    if (!ReadNum(obj, n.key, n.dst, n.bit, mask, error)) return false;
  }
  style->bg = BackgroundSolidOf(working);
  style->gapX = style->gapY;
  return StyleJsonReadPadding(obj, style, mask, error);
}

}  // namespace vorn::component
