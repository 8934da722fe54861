// The theme natives of scripts: the revision a script compares before it re-reads the theme, the
// theme as one JSON text (built once per revision and kept for the process, since only the main
// thread runs scripts), and set_theme, which validates a whole script theme before it installs
// anything, so a refused theme leaves the installed one, its family names and the revision alone.

#include <quickjs.h>

#include <cmath>
#include <cstdio>

#include "vorn/base/fmt.h"
#include "vorn/base/json.h"
#include "vorn/runtime/app.h"
#include "vorn/shell/bridged.h"
#include "vorn/shell/call_scope.h"
#include "vorn/shell/script_natives.h"
#include "vorn/shell/theme_tokens.h"

namespace vorn {

// Heap copies of the family names a script theme supplied; they stay empty until one does. The
// installed theme's typography points into these strings, so they may be freed only after another
// theme has been installed.
base::Str gShellThemeSans;
base::Str gShellThemeMono;

namespace {

base::Str gThemeSnapshotJson;  // heap
// The revision gThemeSnapshotJson was built from; it means nothing while that text is empty.
u32 gThemeSnapshotRevision = 0;

// --- Snapshot ---

void AppendNumber(base::StrBuilder* b, double v) {
  // %g keeps six significant digits, which hides the noise of widening an f32: 0.1f prints as 0.1
  // and not 0.100000001. The longest output is far below 64 bytes.
  char buf[64];
  int n = snprintf(buf, sizeof buf, "%g", v);
  b->Append(base::Str(buf, n));
}

// The name is written without escaping, so it must not contain quotes, backslashes or control
// characters. Free text such as a family name goes through AppendJsonString instead.
void AppendName(base::StrBuilder* b, const char* name) {
  b->AppendChar('"');
  b->Append(base::Str(name));
  b->Append(base::Str("\":"));
}

}  // namespace

// Writes the members without the surrounding braces, so that BuildSnapshot can place the same list
// at the top level and again inside "colors".
void AppendThemeColors(base::StrBuilder* b, const ColorTokens& colors) {
  // The token accessor works on a mutable struct, hence the copy of the const argument.
  ColorTokens copy = colors;
  const char* name = shell::ThemeColorTokenNames();
  // The names form one block of NUL-terminated strings closed by an empty one. Stepping by strlen
  // + 1 lands on the next name, and the index i must stay in step with it to fetch the matching
  // token.
  for (int i = 0; *name; i++, name += strlen(name) + 1) {
    const Rgba* c = shell::ThemeColorTokenAt(&copy, i);
    if (!c) continue;
    if (i > 0) b->AppendChar(',');
    char hex[16];
    // Two digits per channel, so red 255, green 128, blue 0 becomes "#ff8000" with its quotes. The
    // alpha channel is not written.
    int n = snprintf(hex, sizeof hex, "\"#%02x%02x%02x\"", c->r, c->g, c->b);
    AppendName(b, name);
    b->Append(base::Str(hex, n));
  }
}

// Walks a name list like AppendThemeColors, but takes the value through a function pointer, so
// spacing and radius share the loop. The caller supplies the braces.
void AppendThemeScale(base::StrBuilder* b, const char* names, f32 (*value)(const shell::ThemeTokenCache&, int),
                      const shell::ThemeTokenCache& cache) {
  int i = 0;
  for (const char* name = names; *name; name += strlen(name) + 1, i++) {
    if (i > 0) b->AppendChar(',');
    AppendName(b, name);
    AppendNumber(b, value(cache, i));
  }
}

void AppendThemeTextStyle(base::StrBuilder* b, const char* name, const TextStyleToken& style) {
  AppendName(b, name);
  b->Append(base::Str("{\"size\":"));
  AppendNumber(b, style.size);
  b->Append(base::Str(",\"line_height\":"));
  AppendNumber(b, style.line_height);
  b->Append(base::Str(",\"weight\":"));
  AppendNumber(b, style.weight);
  b->AppendChar('}');
}

namespace {

// Adapts the spacing accessor to the signature AppendThemeScale expects, copying the tokens
// because the accessor wants them mutable. An index without a token reads as 0.
f32 SpacingValue(const shell::ThemeTokenCache& c, int i) {
  SpacingTokens s = c.spacing;
  f32* v = shell::ThemeSpacingTokenAt(&s, i);
  return v ? *v : 0;
}

f32 RadiusValue(const shell::ThemeTokenCache& c, int i) {
  RadiusTokens r = c.radius;
  f32* v = shell::ThemeRadiusTokenAt(&r, i);
  return v ? *v : 0;
}

// Builds the whole JSON object from the synced cache. The caller owns the returned heap text and
// treats a null pointer as out of memory.
base::Str BuildSnapshot(const shell::ThemeTokenCache& c) {
  base::StrBuilder b;
  b.AppendChar('{');
  AppendThemeColors(&b, c.colors);
  // The colors appear a second time under their own key, so a script can read a color directly or
  // through colors.
  b.Append(base::Str(",\"colors\":{"));
  AppendThemeColors(&b, c.colors);
  b.Append(base::Str("},\"spacing\":{"));
  AppendThemeScale(&b, shell::ThemeSpacingTokenNames(), SpacingValue, c);
  b.Append(base::Str("},\"radius\":{"));
  AppendThemeScale(&b, shell::ThemeRadiusTokenNames(), RadiusValue, c);
  b.Append(base::Str("},\"typography\":{\"sans\":"));
  const TypographyTokens& t = c.typography;
  shell::AppendJsonString(&b, t.sans);
  b.Append(base::Str(",\"mono\":"));
  shell::AppendJsonString(&b, t.mono);
  const TextStyleToken* styles[] = {&t.xs, &t.sm, &t.md, &t.lg, &t.xl, &t.mono_md};
  const char* names[] = {"xs", "sm", "md", "lg", "xl", "mono_md"};
  for (int i = 0; i < 6; i++) {
    // Safe to write before every style, since "sans" and "mono" already stand in the object.
    b.AppendChar(',');
    AppendThemeTextStyle(&b, names[i], *styles[i]);
  }
  // The first brace closes typography, the last one the whole object.
  b.Append(base::Str(c.mode ? "},\"appearance\":\"dark\",\"is_dark\":true}"
                            : "},\"appearance\":\"light\",\"is_dark\":false}"));
  return b.TakeStr();
}

// --- The host of a call ---

// The revision and snapshot natives hold the host of the given scope generation, or of the current
// scope when the argument is absent or undefined. Null context with an exception pending.
bool HoldThemeHost(JSContext* cx, int argc, JSValueConst* argv, shell::ScopeHostContext* host) {
  return HostForGeneration(cx, argc > 0 ? argv[0] : JS_UNDEFINED, "cx.theme() needs a live host call", host);
}

JSValue ThemeRevision(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::ScopeHostContext host;
  if (!HoldThemeHost(cx, argc, argv, &host)) return JS_EXCEPTION;
  // Syncing first makes the number reflect the theme installed now, not the one at the last read.
  u32 revision = shell::ThemeTokensSync(host.app);
  return JS_NewUint32(cx, revision);
}

JSValue ThemeSnapshot(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  shell::ScopeHostContext host;
  if (!HoldThemeHost(cx, argc, argv, &host)) return JS_EXCEPTION;
  u32 revision = shell::ThemeTokensSync(host.app);
  // The length test covers the first call, when the stored revision 0 could otherwise be mistaken
  // for a match. Later calls with the same revision reuse the text.
  if (gThemeSnapshotJson.len == 0 || gThemeSnapshotRevision != revision) {
    base::Str json = BuildSnapshot(shell::ThemeTokensCurrent());
    // Checked before the old text is freed, so a failed build leaves the previous snapshot and its
    // revision in place.
    if (!json.s) return JS_ThrowOutOfMemory(cx);
    base::StrFree(gThemeSnapshotJson);
    gThemeSnapshotJson = json;
    gThemeSnapshotRevision = revision;
  }
  return JS_NewStringLen(cx, gThemeSnapshotJson.s, (size_t)gThemeSnapshotJson.len);
}

// --- Reading a script theme ---

bool IsPlainObject(JSContext* cx, JSValueConst v) { return JS_IsObject(v) && !JS_IsArray(cx, v); }

// For required properties: only undefined counts as missing. A null passes here and is then
// refused by the type check of its reader.
bool Missing(JSValueConst v) { return JS_IsUndefined(v); }

// For optional properties: null and undefined both mean that the current value stays.
bool Absent(JSValueConst v) { return JS_IsUndefined(v) || JS_IsNull(v); }

// Frees *out on every failure path; the caller frees it after success.
bool ReadProperty(JSContext* cx, JSValueConst object, const char* name, JSValue* out) {
  *out = JS_GetPropertyStr(cx, object, name);
  // A failed read leaves JS_EXCEPTION in *out, which holds no reference, so callers can return
  // without freeing it.
  return !JS_IsException(*out);
}

// Formats up to two length-counted strings, so the format may use "%.*s" at most twice; unused
// arguments are ignored. The result is cut to 511 characters and passed on through "%s", which
// keeps a percent sign in it from being read as a format.
JSValue ThrowType(JSContext* cx, const char* format, base::Str a, base::Str b = base::Str()) {
  char text[512];
  snprintf(text, sizeof text, format, a.len, a.s ? a.s : "", b.len, b.s ? b.s : "");
  return JS_ThrowTypeError(cx, "%s", text);
}

// Reads the required property or throws "%s is missing `%s`".
bool Required(JSContext* cx, JSValueConst object, const char* owner, const char* name, JSValue* out) {
  if (!ReadProperty(cx, object, name, out)) return false;
  if (!Missing(*out)) return true;
  JS_ThrowTypeError(cx, "%s is missing `%s`", owner, name);
  return false;
}

}  // namespace

// Makes Required reachable from outside the unnamed namespace, with the same ownership: on true
// the caller frees *out.
bool ThemeRequiredProperty(JSContext* cx, JSValueConst object, const char* owner, const char* name, JSValue* out) {
  return Required(cx, object, owner, name, out);
}

// Every color in the name list is required, and the first bad one ends the read with an error that
// names it. Colors before it are already written to *out by then, so callers should pass a scratch
// copy.
bool ReadThemeColors(JSContext* cx, JSValueConst colors, ColorTokens* out) {
  const char* name = shell::ThemeColorTokenNames();
  for (int i = 0; *name; i++, name += strlen(name) + 1) {
    JSValue v;
    if (!Required(cx, colors, "theme tokens.colors", name, &v)) return false;
    if (!JS_IsString(v)) {
      JS_FreeValue(cx, v);
      ThrowType(cx, "theme color `%.*s` must be a string", base::Str(name));
      return false;
    }
    size_t len = 0;
    const char* text = JS_ToCStringLen(cx, &len, v);
    JS_FreeValue(cx, v);
    if (!text) return false;
    Hsla hsla;
    ShellError error;
    // The string is only borrowed by the bridge value, so the C string is freed after the parse
    // and not before.
    bool ok = shell::BridgedAsColor(shell::Bridged::String(base::Str(text, (int)len)), &hsla, &error);
    JS_FreeCString(cx, text);
    if (!ok) {
      ThrowType(cx, "theme color `%.*s`: %.*s", base::Str(name), ShellErrorText(error));
      ShellErrorClear(&error);
      return false;
    }
    *shell::ThemeColorTokenAt(out, i) = HslaToRgbaRounded(hsla);
  }
  return true;
}

// The void pointer and the field function let one reader fill either token struct; names and field
// must describe the same struct in the same order.
bool ReadThemeScale(JSContext* cx, JSValueConst scale, const char* owner, const char* names,
                    f32* (*field)(void* tokens, int index), void* tokens) {
  int i = 0;
  for (const char* name = names; *name; name += strlen(name) + 1, i++) {
    JSValue v;
    if (!Required(cx, scale, owner, name, &v)) return false;
    double d = 0;
    // The type is tested before the conversion, so a numeric string such as "8" is refused and not
    // coerced.
    bool number = JS_IsNumber(v) && JS_ToFloat64(cx, &d, v) == 0;
    JS_FreeValue(cx, v);
    if (!number || !std::isfinite(d) || d < 0) {
      ThrowType(cx, "theme token `%.*s` must be finite and non-negative", base::Str(name));
      return false;
    }
    *field(tokens, i) = (f32)d;
  }
  return true;
}

// An absent family leaves *out alone, which the caller reads as "keep the current one". *out must
// be empty or a heap string, since an old value is freed here.
bool ReadThemeFamily(JSContext* cx, JSValueConst typography, const char* name, base::Str* out) {
  JSValue v;
  if (!ReadProperty(cx, typography, name, &v)) return false;
  if (Absent(v)) return true;
  if (!JS_IsString(v)) {
    JS_FreeValue(cx, v);
    ThrowType(cx, "theme typography `%.*s` must be a string", base::Str(name));
    return false;
  }
  size_t len = 0;
  const char* text = JS_ToCStringLen(cx, &len, v);
  JS_FreeValue(cx, v);
  if (!text) return false;
  base::StrFree(*out);
  *out = base::StrDup(base::Str(text, (int)len));
  JS_FreeCString(cx, text);
  return true;
}

namespace {

// Reads one optional number of a text style into *out, which keeps its value when the property is
// absent or refused.
bool ReadStyleNumber(JSContext* cx, JSValueConst style, const char* step, const char* field, bool weight, f32* out) {
  JSValue v;
  if (!ReadProperty(cx, style, field, &v)) return false;
  if (Absent(v)) return true;
  double d = 0;
  bool number = JS_IsNumber(v) && JS_ToFloat64(cx, &d, v) == 0 && std::isfinite(d);
  JS_FreeValue(cx, v);
  // The range is tested before rounding, so a weight of 0.6 is refused although it would round to
  // 1, while 450.5 passes and becomes 451.
  bool ok = number && (weight ? (d >= 1 && d <= 1000) : d > 0);
  if (!ok) {
    JS_ThrowTypeError(cx, "theme typography `%s.%s` %s", step, field,
                      weight ? "must be between 1 and 1000" : "must be above zero");
    return false;
  }
  *out = weight ? (f32)std::lround(d) : (f32)d;
  return true;
}

}  // namespace

bool ReadThemeTextStyle(JSContext* cx, JSValueConst typography, const char* step, TextStyleToken* out) {
  JSValue v;
  if (!ReadProperty(cx, typography, step, &v)) return false;
  if (Absent(v)) return true;
  if (!IsPlainObject(cx, v)) {
    JS_FreeValue(cx, v);
    char owner[64];
    snprintf(owner, sizeof owner, "theme typography `%s`", step);
    ThrowType(cx, "%.*s must be an object", base::Str(owner));
    return false;
  }
  // ReadStyleNumber writes an f32 but the token's weight is a u16, so it goes through this local.
  // Starting from the present weight keeps it when the script gives none.
  f32 weight = out->weight;
  bool ok = ReadStyleNumber(cx, v, step, "size", false, &out->size) &&
            ReadStyleNumber(cx, v, step, "line_height", false, &out->line_height) &&
            ReadStyleNumber(cx, v, step, "weight", true, &weight);
  JS_FreeValue(cx, v);
  if (ok) out->weight = (u16)weight;
  return ok;
}

// Families land in *sans and *mono (heap, owned by the caller) when the script gives them.
bool ReadThemeTypography(JSContext* cx, JSValueConst tokens, TypographyTokens* out, base::Str* sans, base::Str* mono) {
  JSValue t;
  if (!ReadProperty(cx, tokens, "typography", &t)) return false;
  if (Absent(t)) return true;
  // From here on every step is chained through ok, so the first failure skips the rest but still
  // reaches the single JS_FreeValue below.
  bool ok = IsPlainObject(cx, t);
  if (!ok) ThrowType(cx, "%.*s must be an object", base::Str("theme tokens.typography"));
  ok = ok && ReadThemeFamily(cx, t, "sans", sans) && ReadThemeFamily(cx, t, "mono", mono);
  // The two arrays pair up by index, in the same order as in BuildSnapshot.
  TextStyleToken* styles[] = {&out->xs, &out->sm, &out->md, &out->lg, &out->xl, &out->mono_md};
  const char* names[] = {"xs", "sm", "md", "lg", "xl", "mono_md"};
  for (int i = 0; ok && i < 6; i++) ok = ReadThemeTextStyle(cx, t, names[i], styles[i]);
  JS_FreeValue(cx, t);
  return ok;
}

namespace {

f32* SpacingField(void* tokens, int i) { return shell::ThemeSpacingTokenAt((SpacingTokens*)tokens, i); }
f32* RadiusField(void* tokens, int i) { return shell::ThemeRadiusTokenAt((RadiusTokens*)tokens, i); }

// Steps 4 to 11: every group read into theme; false with the script's error pending.
bool ReadScriptTheme(JSContext* cx, JSValueConst theme_value, base_theme::Theme* theme, base::Str* sans,
                     base::Str* mono) {
  JSValue appearance;
  if (!Required(cx, theme_value, "theme", "appearance", &appearance)) return false;
  // A value that is not a string yields null here and so ends in the same error as an unknown
  // word. The comparison is exact: "Dark" is refused.
  const char* a = JS_IsString(appearance) ? JS_ToCString(cx, appearance) : nullptr;
  JS_FreeValue(cx, appearance);
  bool dark = a && strcmp(a, "dark") == 0;
  bool known = a && (dark || strcmp(a, "light") == 0);
  if (a) JS_FreeCString(cx, a);
  if (!known) {
    JS_ThrowTypeError(cx, "theme appearance must be `light` or `dark`");
    return false;
  }
  // The groups start as undefined so that the common cleanup can free all of them even when
  // reading stopped before some were fetched.
  JSValue tokens, colors = JS_UNDEFINED, spacing = JS_UNDEFINED, radius = JS_UNDEFINED;
  if (!Required(cx, theme_value, "theme", "tokens", &tokens)) return false;
  bool ok = IsPlainObject(cx, tokens);
  if (!ok) JS_ThrowTypeError(cx, "theme tokens must be an object");
  ok = ok && Required(cx, tokens, "theme tokens", "colors", &colors) &&
       Required(cx, tokens, "theme tokens", "spacing", &spacing) &&
       Required(cx, tokens, "theme tokens", "radius", &radius);
  // Typography is read before the other groups are checked for being objects, which decides the
  // error a script sees when several are wrong.
  ok = ok && ReadThemeTypography(cx, tokens, &theme->typography, sans, mono);
  if (ok && !(IsPlainObject(cx, colors) && IsPlainObject(cx, spacing) && IsPlainObject(cx, radius))) {
    JS_ThrowTypeError(cx, "theme token colors, spacing, and radius must be objects");
    ok = false;
  }
  ok = ok && ReadThemeColors(cx, colors, &theme->colors) &&
       ReadThemeScale(cx, spacing, "theme tokens.spacing", shell::ThemeSpacingTokenNames(), SpacingField,
                      &theme->spacing) &&
       ReadThemeScale(cx, radius, "theme tokens.radius", shell::ThemeRadiusTokenNames(), RadiusField, &theme->radius);
  JS_FreeValue(cx, colors);
  JS_FreeValue(cx, spacing);
  JS_FreeValue(cx, radius);
  JS_FreeValue(cx, tokens);
  theme->is_dark = dark;
  return ok;
}

// Moves a fresh name into the global and points the theme's family at it. Clearing *fresh hands
// over ownership; without a fresh name both the global and the theme stay as they are.
void Adopt(base::Str* global, base::Str* fresh, base::Str* family) {
  if (!fresh->s) return;
  base::StrFree(*global);
  *global = *fresh;
  *family = *global;
  *fresh = base::Str();
}

JSValue SetTheme(JSContext* cx, JSValueConst, int argc, JSValueConst* argv) {
  // The phase is known only inside a scope. A call outside one skips this test and is refused by
  // the host check below.
  if (shell::ScopeHasCurrent()) {
    u8 phase = shell::ScopeCurrentPhase();
    if (phase == ScopePhaseRender || phase == ScopePhaseLayout) {
      return JS_ThrowTypeError(cx,
                               "set_theme(theme) cannot run during render or layout; switch themes from an event "
                               "handler or task");
    }
  }
  if (argc < 1 || !IsPlainObject(cx, argv[0])) return JS_ThrowTypeError(cx, "set_theme(theme) expects an object");
  shell::ScopeHostContext host = shell::ScopeCurrentHost();
  if (!host.active)
    return JS_ThrowTypeError(cx, "set_theme(theme) needs a live host call; call it from an event handler");
  // Work starts from a copy of the installed theme, so typography the script leaves out keeps its
  // current values and a failed read changes only the copy.
  base_theme::Theme theme = base_theme::Theme::Global(host.app);
  base::Str sans, mono;
  if (!ReadScriptTheme(cx, argv[0], &theme, &sans, &mono)) {
    base::StrFree(sans);
    base::StrFree(mono);
    return JS_EXCEPTION;
  }
  // The installed theme refers to the family copies; the ones it replaces go once it no longer does.
  base::Str old_sans = gShellThemeSans, old_mono = gShellThemeMono;
  bool new_sans = sans.s != nullptr, new_mono = mono.s != nullptr;
  // Emptying the global first stops Adopt from freeing the old name while the installed theme
  // still points to it. If only sans is given, mono keeps both its global and its reference.
  if (new_sans) gShellThemeSans = base::Str();
  if (new_mono) gShellThemeMono = base::Str();
  Adopt(&gShellThemeSans, &sans, &theme.typography.sans);
  Adopt(&gShellThemeMono, &mono, &theme.typography.mono);
  BaseThemeSet(host.app, theme);
  // Freed only now, after BaseThemeSet has replaced the theme that referred to it.
  if (new_sans) base::StrFree(old_sans);
  if (new_mono) base::StrFree(old_mono);
  // Brings the token cache up to the new theme before the windows are asked to refresh.
  shell::ThemeTokensSync(host.app);
  AppRefreshWindows(host.app);
  return JS_UNDEFINED;
}

}  // namespace

// Finds the host by generation or from the current scope. When the result is not active a
// TypeError is already pending, so the caller has only to return; the lookup's own error text wins
// over the given message.
shell::ScopeHostContext HostForCall(JSContext* cx, bool by_generation, u64 generation, const char* message) {
  ShellError error;
  shell::ScopeHostContext host =
      by_generation ? shell::ScopeHostForGeneration(generation, &error) : shell::ScopeCurrentHost();
  if (!host.active) {
    if (!ShellErrorIsEmpty(error)) {
      JS_ThrowTypeError(cx, "%.*s", (int)error.len, error.text);
    } else {
      JS_ThrowTypeError(cx, "%s", message);
    }
  }
  ShellErrorClear(&error);
  return host;
}

// Undefined selects the current scope, but any other value is converted to an index: 0 looks up
// generation 0, and a negative number throws. When the conversion fails, *host is left untouched.
bool HostForGeneration(JSContext* cx, JSValueConst generation, const char* message, shell::ScopeHostContext* host) {
  bool by_generation = !JS_IsUndefined(generation);
  uint64_t value = 0;
  if (by_generation && JS_ToIndex(cx, &value, generation) < 0) return false;
  *host = HostForCall(cx, by_generation, value, message);
  return host->active;
}

const ShellNative kThemeNatives[] = {
    {"__theme_snapshot", 1, -1, ThemeSnapshot},
    {"__theme_revision", 1, -1, ThemeRevision},
    {"__set_theme", 1, -1, SetTheme},
};
// Must be changed together with the rows above, as it is not derived from the array.
const int kThemeNativeCount = 3;

}  // namespace vorn
