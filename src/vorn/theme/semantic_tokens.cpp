// Semantic tokens: derivation from a theme, the token-file readers (colours, radius and spacing
// scales, typography, shadow levels), the two-step parsed form, writing tokens back into a
// theme and installing a token file for one mode. Keys match ignoring ASCII case and the first
// member of a name wins; a member of another type, a colour that does not parse and a number
// that is not finite are ignored, so a bad file changes less and never something wrong.

#include "vorn/theme/semantic_tokens.h"

#include <cmath>

#include "vorn/base/arena.h"
#include "vorn/theme/theme_color.h"
#include "vorn/theme/theme_registry.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

// The position is the link: entry i goes with ColorSlot(c, i), sources[i] in ThemeSemanticTokens
// and has_color[i] and colors[i] in the parsed form. Index 2 is "surface" here, &c->surface there
// and popover_background in the theme, so a change of order must be made in all of them.
constexpr const char* kColorKeys[17] = {"background",  "foreground",
                                        "surface",     "surface_foreground",
                                        "primary",     "primary_foreground",
                                        "secondary",   "secondary_foreground",
                                        "muted",       "muted_foreground",
                                        "accent",      "accent_foreground",
                                        "destructive", "destructive_foreground",
                                        "border",      "input",
                                        "ring"};
// These four key lists are paired by index too: with RadiusSlot, SpacingSlot, TextSlot and
// shadows.levels, and with the matching arrays of SemanticThemeConfig.
constexpr const char* kRadiusKeys[6] = {"none", "sm", "md", "lg", "xl", "full"};
constexpr const char* kSpacingKeys[7] = {"xxs", "xs", "sm", "md", "lg", "xl", "xxl"};
constexpr const char* kTextKeys[6] = {"xs", "sm", "md", "lg", "xl", "mono_md"};
constexpr const char* kShadowKeys[3] = {"sm", "md", "lg"};
constexpr u8 kShadowAlpha = 46;  // of 255: about 18 % black, soft on light and dark surfaces

// The 17 file colours in key order (selection has no key).
Rgba* ColorSlot(ColorTokens* c, int i) {
  // The array is rebuilt on each call, but the pointer handed back leads into *c, so it stays good
  // as long as the caller's tokens do. i must be 0 to 16; the slot functions below work the same
  // way with their own counts.
  Rgba* slots[17] = {&c->background,  &c->foreground,
                     &c->surface,     &c->surface_foreground,
                     &c->primary,     &c->primary_foreground,
                     &c->secondary,   &c->secondary_foreground,
                     &c->muted,       &c->muted_foreground,
                     &c->accent,      &c->accent_foreground,
                     &c->destructive, &c->destructive_foreground,
                     &c->border,      &c->input,
                     &c->ring};
  return slots[i];
}

f32* RadiusSlot(RadiusTokens* r, int i) {
  f32* slots[6] = {&r->none, &r->sm, &r->md, &r->lg, &r->xl, &r->full};
  return slots[i];
}

f32* SpacingSlot(SpacingTokens* s, int i) {
  f32* slots[7] = {&s->xxs, &s->xs, &s->sm, &s->md, &s->lg, &s->xl, &s->xxl};
  return slots[i];
}

TextStyleToken* TextSlot(TypographyTokens* t, int i) {
  TextStyleToken* slots[6] = {&t->xs, &t->sm, &t->md, &t->lg, &t->xl, &t->mono_md};
  return slots[i];
}

// Null for a null object, a non-object, a missing key or a value of another kind. Callers lean on
// this and chain lookups without checks: with no "radius" object, each NumberMember on it simply
// returns false.
const JsonValue* MemberOfKind(const JsonValue* object, const char* key, JsonKind kind) {
  const JsonValue* v = object && object->kind == kJsonObject ? JsonGet(object, key) : nullptr;
  return v && v->kind == kind ? v : nullptr;
}

// A finite number member.
bool NumberMember(const JsonValue* object, const char* key, f32* out) {
  const JsonValue* v = MemberOfKind(object, key, kJsonNumber);
  // The second test catches numbers that are finite as a double but not as f32, such as 1e39. On
  // failure *out is left alone, so the value already there stands.
  if (!v || !std::isfinite(v->number) || !std::isfinite((f32)v->number)) return false;
  *out = (f32)v->number;
  return true;
}

// The string taken still refers to the parsed document's memory, so it must be interned or used
// before that memory goes. *out is untouched when the member is missing or not a string.
bool StringMember(const JsonValue* object, const char* key, base::Str* out) {
  const JsonValue* v = MemberOfKind(object, key, kJsonString);
  if (v) *out = v->string;
  return v != nullptr;
}

bool WeightMember(const JsonValue* object, u16* out) {
  f32 w = 0;
  if (!NumberMember(object, "weight", &w)) return false;
  *out = w <= 0 ? 0 : w >= 65535 ? 65535 : (u16)w;  // truncated: 650.7 is 650
  return true;
}

// Fields that are absent or unreadable keep what s already holds, so the same function patches an
// existing shadow and fills in a new one.
void FillShadow(const JsonValue* o, BoxShadow* s) {
  NumberMember(o, "x", &s->x);
  NumberMember(o, "y", &s->y);
  NumberMember(o, "blur", &s->blur);
  // Both spellings are accepted and the longer is read second, so it wins when both are present:
  // blur 4 with blur_radius 8 gives 8. Spread follows the same rule.
  NumberMember(o, "blur_radius", &s->blur);
  NumberMember(o, "spread", &s->spread);
  NumberMember(o, "spread_radius", &s->spread);
  ApplyColorField(o, "color", &s->color);
  if (const JsonValue* inset = MemberOfKind(o, "inset", kJsonBool)) s->inset = inset->boolean ? 1 : 0;
}

// The starting point for a shadow from a file: one that names no colour, or one that does not
// parse, comes out black.
BoxShadow NewShadow() {
  BoxShadow s;
  s.color = RgbaBlack();
  return s;
}

// A missing scale object is null and makes each read below fail, which leaves that scale as it
// was. Single keys work likewise: a file with just "md" changes just md.
void ApplyScales(const JsonValue* tokens, SemanticThemeTokens* t) {
  const JsonValue* radius = MemberOfKind(tokens, "radius", kJsonObject);
  for (int i = 0; i < 6; i++) NumberMember(radius, kRadiusKeys[i], RadiusSlot(&t->radius, i));
  const JsonValue* spacing = MemberOfKind(tokens, "spacing", kJsonObject);
  for (int i = 0; i < 7; i++) NumberMember(spacing, kSpacingKeys[i], SpacingSlot(&t->spacing, i));
}

void ApplyTypography(const JsonValue* tokens, SemanticThemeTokens* t) {
  const JsonValue* typo = MemberOfKind(tokens, "typography", kJsonObject);
  if (!typo) return;
  StringMember(typo, "sans", &t->typography.sans);
  StringMember(typo, "mono", &t->typography.mono);
  for (int i = 0; i < 6; i++) ApplyTextStyle(typo, kTextKeys[i], TextSlot(&t->typography, i));
}

void ApplyShadows(const JsonValue* tokens, SemanticThemeTokens* t) {
  const JsonValue* shadow = MemberOfKind(tokens, "shadow", kJsonObject);
  for (int i = 0; i < 3 && shadow; i++) {
    bool touched = false;
    ApplyShadowLevel(shadow, kShadowKeys[i], &t->shadows.levels[i], &touched);
  }
}

// Returned by value, so the caller can edit it while the theme in use stays as it is until
// ThemeInstall. Without theme state the built-in default for the mode is the base.
Theme WorkingTheme(App* app, ThemeMode mode) {
  if (AppGlobalGet<AppThemeState>(app)) return mode == ThemeModeDark ? *ThemeDark(app) : *ThemeLight(app);
  return mode == ThemeModeDark ? *ThemeDefaultDark() : *ThemeDefaultLight();
}

}  // namespace

// --- Derivation and write-back ---

SemanticThemeTokens ThemeSemanticTokens(const Theme& t, float baseSize) {
  SemanticThemeTokens k;
  k.colors = ColorTokens();
  // Same order as kColorKeys. Where the vocabularies differ, surface comes from the popover
  // colours, destructive from danger and input from input_border.
  Rgba sources[17] = {t.background,
                      t.foreground,
                      t.popover_background,
                      t.popover_foreground,
                      t.primary_background,
                      t.primary_foreground,
                      t.secondary_background,
                      t.secondary_foreground,
                      t.muted_background,
                      t.muted_foreground,
                      t.accent_background,
                      t.accent_foreground,
                      t.danger_background,
                      t.danger_foreground,
                      t.border,
                      t.input_border,
                      t.ring};
  for (int i = 0; i < 17; i++) *ColorSlot(&k.colors, i) = sources[i];
  k.colors.selection = t.selection_background;
  // A theme has one base radius, so the small and extra large steps are derived from it: radius 6
  // gives sm 3, md 6 and xl 12.
  k.radius = RadiusTokens{0, t.radius * 0.5f, t.radius, t.radius_lg, t.radius * 2, t.radius_full};
  // Spacing starts from the defaults because nothing is read from the theme for it;
  // ThemeApplySemanticTokens writes none back either, so it lives in the token set alone.
  k.spacing = SpacingTokens();
  k.typography.sans = t.font_family;
  k.typography.mono = t.mono_font_family;
  // A positive baseSize overrides the theme's font size; pass 0 to keep the theme's own, as
  // ThemeApplySemanticConfigStr does.
  k.typography.md.size = baseSize > 0 ? baseSize : t.font_size;
  k.typography.mono_md.size = t.mono_font_size;
  // With any other shadow value the levels stay as a new token set has them.
  if (t.shadow == 1) k.shadows = ShadowTokens::Elevations(Rgba{0, 0, 0, kShadowAlpha});
  return k;
}

void ThemeApplySemanticTokens(Theme* t, const SemanticThemeTokens& k) {
  if (!t) return;
  const ColorTokens& c = k.colors;
  // fields[i] receives values[i], so both lists must keep one order. The first 17 mirror sources
  // in ThemeSemanticTokens; the selection colour, which has no file key, is last.
  Rgba* fields[18] = {&t->background,
                      &t->foreground,
                      &t->popover_background,
                      &t->popover_foreground,
                      &t->primary_background,
                      &t->primary_foreground,
                      &t->secondary_background,
                      &t->secondary_foreground,
                      &t->muted_background,
                      &t->muted_foreground,
                      &t->accent_background,
                      &t->accent_foreground,
                      &t->danger_background,
                      &t->danger_foreground,
                      &t->border,
                      &t->input_border,
                      &t->ring,
                      &t->selection_background};
  Rgba values[18] = {c.background,  c.foreground,
                     c.surface,     c.surface_foreground,
                     c.primary,     c.primary_foreground,
                     c.secondary,   c.secondary_foreground,
                     c.muted,       c.muted_foreground,
                     c.accent,      c.accent_foreground,
                     c.destructive, c.destructive_foreground,
                     c.border,      c.input,
                     c.ring,        c.selection};
  for (int i = 0; i < 18; i++) *fields[i] = values[i];
  // The fills of these colours follow them as solids: a gradient no longer matches its colour.
  const char* solidKeys[8] = {"selection.background", "background",       "popover.background", "primary.background",
                              "secondary.background", "muted.background", "accent.background",  "danger.background"};
  // Must follow the loop that stores the colours, since each solid is built from the colour read
  // back out of the theme. The index is used as returned, so a name added here must be one
  // ThemeColorIndex knows.
  for (const char* key : solidKeys) {
    int index = ThemeColorIndex(base::Str(key));
    t->tokens.items[ThemeColorToken(index)] = BackgroundSolidOf(*ThemeColorAt(t, index));
  }
  t->radius = k.radius.md;
  t->radius_lg = k.radius.lg;
  // Derived from md, not from k.radius.full: md 6 gives 9999 and md 0 gives 0, so a theme with
  // square corners has no fully rounded shapes either.
  t->radius_full = k.radius.md > 0 ? 9999 : 0;
  t->font_family = k.typography.sans;
  t->mono_font_family = k.typography.mono;
  t->font_size = k.typography.md.size;
  t->mono_font_size = k.typography.mono_md.size;
  // The theme keeps a flag, not the lists, so one non-empty level turns shadows on. Emptying "sm"
  // alone leaves the flag at 1 while md or lg still has an entry.
  bool anyShadow = k.shadows.levels[0].len > 0 || k.shadows.levels[1].len > 0 || k.shadows.levels[2].len > 0;
  t->shadow = anyShadow ? 1 : 0;
}

// --- Member readers ---

bool ApplyColorField(const JsonValue* object, const char* key, Rgba* color) {
  base::Str text;
  Rgba parsed;
  // Parsed into a local first, so text that is not a colour leaves *color unchanged.
  if (!StringMember(object, key, &text) || !ThemeParseColor(text, &parsed)) return false;
  *color = parsed;
  return true;
}

// Goes through a fresh config so that both ways of reading a file share one parser, and copies
// over just the fields that were found.
void ApplyTextStyle(const JsonValue* object, const char* key, TextStyleToken* style) {
  SemanticTextStyleConfig c;
  ParseTextStyleConfig(object, key, &c);
  if (c.has_size) style->size = c.size;
  if (c.has_line_height) style->line_height = c.line_height;
  if (c.has_weight) style->weight = c.weight;
}

void ParseTextStyleConfig(const JsonValue* object, const char* key, SemanticTextStyleConfig* style) {
  const JsonValue* o = MemberOfKind(object, key, kJsonObject);
  if (!o) return;
  // The read stands left of the ||, so it runs even when the flag is already set; swapped, a
  // second call on the same style would skip the new value. The old flag is kept when this object
  // lacks the field.
  style->has_size = NumberMember(o, "size", &style->size) || style->has_size;
  style->has_line_height = NumberMember(o, "line_height", &style->line_height) || style->has_line_height;
  style->has_weight = WeightMember(o, &style->weight) || style->has_weight;
}

// The kind of value decides the meaning: an object patches the level's first shadow and keeps the
// rest of the list, an array replaces the whole list, and anything else, null included, leaves the
// level alone.
void ApplyShadowLevel(const JsonValue* object, const char* key, base::Vec<BoxShadow>* level, bool* touched) {
  const JsonValue* v = object && object->kind == kJsonObject ? JsonGet(object, key) : nullptr;
  if (!v || (v->kind != kJsonArray && v->kind != kJsonObject)) return;
  if (touched) *touched = true;
  if (v->kind == kJsonObject) {
    // An object given for an empty level needs a shadow to patch, so a black one is added first.
    if (level->len == 0) level->Append(NewShadow());
    if (level->len > 0) FillShadow(v, &level->els[0]);
    return;
  }
  // Cleared before reading, so [] means no shadow at this level. Elements that are not objects are
  // skipped and the others start from NewShadow, not from the old entries: [1, {"y": 2}] leaves
  // one black shadow with y 2.
  level->Clear();
  for (const JsonValue* e = v->firstChild; e; e = e->next) {
    if (e->kind != kJsonObject) continue;
    BoxShadow s = NewShadow();
    FillShadow(e, &s);
    level->Append(s);
  }
}

// --- Token files ---

bool ThemeSemanticConfigApply(const JsonValue* root, SemanticThemeTokens* t) {
  // Success means that a "tokens" object was there, not that something changed: {"tokens": {}}
  // returns true with t as it was.
  const JsonValue* tokens = MemberOfKind(root, "tokens", kJsonObject);
  if (!tokens || !t) return false;
  const JsonValue* colors = MemberOfKind(tokens, "colors", kJsonObject);
  for (int i = 0; i < 17; i++) ApplyColorField(colors, kColorKeys[i], ColorSlot(&t->colors, i));
  ApplyScales(tokens, t);
  ApplyTypography(tokens, t);
  ApplyShadows(tokens, t);
  return true;
}

bool SemanticThemeConfigFileParse(const JsonValue* root, SemanticThemeConfigFile* out) {
  if (!root || root->kind != kJsonObject || !out) return false;
  const JsonValue* tokens = JsonGet(root, "tokens");
  // Without a "tokens" member out->config is not touched; with one that is not an object it is
  // reset and the result is false.
  return tokens && SemanticThemeConfigParse(tokens, &out->config);
}

bool SemanticThemeConfigParse(const JsonValue* tokens, SemanticThemeConfig* out) {
  if (!out) return false;
  *out = SemanticThemeConfig();
  if (!tokens || tokens->kind != kJsonObject) return false;
  const JsonValue* colors = MemberOfKind(tokens, "colors", kJsonObject);
  for (int i = 0; i < 17; i++) {
    Rgba probe;
    base::Str text;
    // The colour is parsed here just to test it; the text is what is kept, and ApplyTo parses it
    // again.
    out->has_color[i] = StringMember(colors, kColorKeys[i], &text) && ThemeParseColor(text, &probe);
    if (out->has_color[i]) out->colors[i] = text;
  }
  const JsonValue* radius = MemberOfKind(tokens, "radius", kJsonObject);
  for (int i = 0; i < 6; i++) out->has_radius[i] = NumberMember(radius, kRadiusKeys[i], &out->radius[i]);
  const JsonValue* spacing = MemberOfKind(tokens, "spacing", kJsonObject);
  for (int i = 0; i < 7; i++) out->has_spacing[i] = NumberMember(spacing, kSpacingKeys[i], &out->spacing[i]);
  const JsonValue* typo = MemberOfKind(tokens, "typography", kJsonObject);
  out->has_sans = StringMember(typo, "sans", &out->sans);
  out->has_mono = StringMember(typo, "mono", &out->mono);
  for (int i = 0; i < 6; i++) ParseTextStyleConfig(typo, kTextKeys[i], &out->text[i]);
  const JsonValue* shadow = MemberOfKind(tokens, "shadow", kJsonObject);
  // Pointers into the parsed tree, not copies: the tree must live until the last ApplyTo. The kind
  // is not checked here because ApplyShadowLevel passes over values it cannot use.
  for (int i = 0; i < 3; i++) out->shadows[i] = shadow ? JsonGet(shadow, kShadowKeys[i]) : nullptr;
  return true;
}

// Writes the members flagged as present and leaves the others, so a config can be laid over any
// token set and applied more than once.
bool SemanticThemeConfig::ApplyTo(SemanticThemeTokens* t) const {
  if (!t) return false;
  for (int i = 0; i < 17; i++) {
    if (has_color[i]) ThemeParseColor(colors[i], ColorSlot(&t->colors, i));
  }
  for (int i = 0; i < 6; i++) {
    if (has_radius[i]) *RadiusSlot(&t->radius, i) = radius[i];
  }
  for (int i = 0; i < 7; i++) {
    if (has_spacing[i]) *SpacingSlot(&t->spacing, i) = spacing[i];
  }
  if (has_sans) t->typography.sans = sans;
  if (has_mono) t->typography.mono = mono;
  for (int i = 0; i < 6; i++) {
    TextStyleToken* s = TextSlot(&t->typography, i);
    if (text[i].has_size) s->size = text[i].size;
    if (text[i].has_line_height) s->line_height = text[i].line_height;
    if (text[i].has_weight) s->weight = text[i].weight;
  }
  for (int i = 0; i < 3; i++) {
    // Each level is read through its own one-member holder so the level rule stays one function.
    if (!shadows[i]) continue;
    JsonValue holder{};
    holder.kind = kJsonObject;
    // A shallow copy, so the key and the sibling link can be changed without touching the parsed
    // tree, while the children are still shared. Clearing next keeps the holder to this one
    // member, and the key set above it lets the lookup by level name find it.
    JsonValue member = *shadows[i];
    member.key = base::Str(kShadowKeys[i]);
    member.next = nullptr;
    holder.firstChild = &member;
    bool touched = false;
    ApplyShadowLevel(&holder, kShadowKeys[i], &t->shadows.levels[i], &touched);
  }
  return true;
}

bool ThemeApplySemanticConfigStr(App* app, ThemeMode mode, base::Str text, SemanticThemeTokens* out) {
  if (!text.s || text.len < 1) return false;
  base::Arena* arena = base::ArenaNew();  // 64 MiB reserved, 64 KiB commit steps; freed below
  if (!arena) return false;
  const JsonValue* root = JsonParse(arena, text);
  Theme working = WorkingTheme(app, mode);
  // The file is laid over tokens derived from the theme in use, so whatever it leaves out keeps
  // the theme's value.
  SemanticThemeTokens tokens = ThemeSemanticTokens(working, 0);
  bool applied = root && ThemeSemanticConfigApply(root, &tokens);
  // The families must outlive the parse arena: the registry keeps them. Without one (no
  // application) the file's families cannot be kept and the theme's own stay.
  ThemeRegistry* registry = applied ? RegistryOf(app) : nullptr;
  // Must come before ArenaDelete, as a family read from the file may still point into the arena.
  // When nothing was applied both fall back to the working theme's names.
  tokens.typography.sans = registry ? ThemeIntern(registry, tokens.typography.sans) : working.font_family;
  tokens.typography.mono = registry ? ThemeIntern(registry, tokens.typography.mono) : working.mono_font_family;
  base::ArenaDelete(arena);
  // Tested after the arena is deleted, so a failed parse frees it too. Nothing is installed and
  // *out is not written in that case.
  if (!applied) return false;
  ThemeApplySemanticTokens(&working, tokens);
  ThemeInstall(app, mode, working);
  // The caller gets the full token set, including the spacing and the shadow lists, which the
  // write-back into the theme drops or reduces to a flag.
  if (out) *out = tokens;
  return true;
}

}  // namespace vorn
