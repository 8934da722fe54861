// The system UI font task posted after theme changes, the family alias it uses and the
// substitution of an installed family. ".SystemUIFont" names the desktop's own UI family, which
// the text layer finds by itself (the family of the desktop's font setting, else sans-serif), so
// resolving it never rewrites the theme. The installed-family list is read once per process.

#include <mutex>

#include "vorn/base/vec.h"
#include "vorn/elements/fonts.h"
#include "vorn/theme/theme_state.h"

namespace vorn {

namespace {

struct InstalledFonts {
  std::once_flag once;
  base::Vec<base::Str> names;  // heap strings, kept for the life of the process
  bool loaded = false;
};

InstalledFonts& Installed() {
  static InstalledFonts* fonts = new InstalledFonts();  // never freed: shared by every later task
  return *fonts;
}

const base::Vec<base::Str>& LoadInstalledFonts(App* app) {
  InstalledFonts& f = Installed();
  std::call_once(f.once, [&] {
    PaintListInstalledFonts(app ? app->paintApp : nullptr, &f.names);
    f.loaded = true;
  });
  return f.names;
}

}  // namespace

bool ThemeInstalledFontsLoaded() { return Installed().loaded; }

base::Str ThemeFontNameWithFallbacks(base::Str family) {
  if (base::StrEq(family, ".SystemUIFont")) return base::Str(".AppleSystemUIFont");
  return family;
}

base::Str ThemeSubstituteSystemFont(base::Str current, base::Str candidate, const base::Str* installed, int count) {
  if (!candidate.s || base::StrCmp(candidate, current) == 0) return base::Str("");
  for (int i = 0; installed && i < count; i++) {
    if (base::StrCmp(installed[i], candidate) == 0) return candidate;
  }
  return base::Str("");
}

void ThemeResolveDefaultFont(App* app) {
  AppThemeState* s = AppGlobalGet<AppThemeState>(app);
  if (!s) return;
  s->font_resolution_posted = false;
  const Theme& active = s->mode == ThemeModeDark ? s->dark : s->light;
  if (!base::StrEq(active.font_family, ".SystemUIFont")) return;
  if (LoadInstalledFonts(app).len == 0) return;
  // The alias names the platform's system font, which needs no installed family: the resolved
  // family is ".SystemUIFont" itself, the active one, so nothing changes.
}

}  // namespace vorn
