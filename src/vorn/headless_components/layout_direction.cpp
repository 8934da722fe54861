// The layout direction's setter, its derivation from locale texts and the mirrored anchor and
// chevron. Main thread only; nothing here caches the direction.

#include "vorn/headless_components/layout_direction.h"

#include "vorn/runtime/app.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window_services.h"

namespace vorn {

namespace {

// Language codes of right-to-left scripts, as a sequence list (each item NUL-ended).
constexpr char kRtlLanguages[] = "ar\0dv\0fa\0he\0iw\0ks\0ps\0sd\0ug\0ur\0yi\0ckb\0";

// "ar-EG" stops at the hyphen and gives "ar"; a text without a separator, such as "ckb", is
// returned whole.
base::Str LanguageCode(base::Str locale) {
  int n = 0;
  while (n < locale.len && locale.s[n] != '-' && locale.s[n] != '_' && locale.s[n] != '.') n++;
  return base::Str(locale.s, n);
}

base::Str FirstLine(base::Str text) {
  int n = 0;
  while (n < text.len && text.s[n] != '\n') n++;
  return base::Str(text.s, n);
}

}  // namespace

bool LayoutIsRtl(const App* app) { return LayoutDirectionGlobal(app) == LayoutRtl; }

void LayoutDirectionSetGlobal(App* app, LayoutDirection direction) {
  if (!app) return;
  GlobalLayoutDirection* g = AppGlobalGet<GlobalLayoutDirection>(app);
  // While no global exists this test is skipped, so the first call stores and redraws even for
  // LayoutLtr.
  if (g && g->value == direction) return;
  if (!g) g = AppGlobalEnsure<GlobalLayoutDirection>(app);
  if (!g) return;
  g->value = direction;
  AppRefreshWindows(app);
}

LayoutDirection LayoutDirectionFromLocale(base::Str locale) {
  if (!locale.s || locale.len <= 0) return LayoutLtr;
  return base::SeqStrContainsI(kRtlLanguages, LanguageCode(locale)) ? LayoutRtl : LayoutLtr;
}

LayoutDirection LayoutDirectionSystem() {
  base::Str locales = PlatPreferredLocalesTemp();
  if (!locales.s) return LayoutLtr;
  // Only the first line decides: "en-US" followed by "ar-EG" gives left to right.
  return LayoutDirectionFromLocale(FirstLine(locales));
}

void LayoutDirectionInit(App* app) {
  // A direction set before this call wins, because an existing global is left untouched.
  if (!app || AppGlobalGet<GlobalLayoutDirection>(app)) return;
  GlobalLayoutDirection* g = AppGlobalEnsure<GlobalLayoutDirection>(app);
  // The value is written directly, so unlike LayoutDirectionSetGlobal this asks for no redraw.
  if (g && Plat() != PlatHeadlessBackend()) g->value = LayoutDirectionSystem();
}

Anchor LogicalAnchor(Anchor anchor, const App* app) {
  if (LayoutDirectionGlobal(app) != LayoutRtl) return anchor;
  // The cases form pairs, so mapping an anchor twice under right to left gives back the original.
  // Apply this once per anchor.
  switch (anchor) {
    case AnchorTopLeft:
      return AnchorTopRight;
    case AnchorTopRight:
      return AnchorTopLeft;
    case AnchorBottomLeft:
      return AnchorBottomRight;
    case AnchorBottomRight:
      return AnchorBottomLeft;
    case AnchorLeftMiddle:
      return AnchorRightMiddle;
    case AnchorRightMiddle:
      return AnchorLeftMiddle;
    default:
      return anchor;
  }
}

IconName DirectionalChevron(const App* app, bool forward) {
  bool rtl = LayoutDirectionGlobal(app) == LayoutRtl;
  // The inequality flips the icon when exactly one side changes: forward under right to left
  // compares true with true and gives the left chevron, while previous compares false with true
  // and gives the right one.
  return forward != rtl ? IconChevronRight : IconChevronLeft;
}

}  // namespace vorn
