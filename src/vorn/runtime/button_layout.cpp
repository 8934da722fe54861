// Parsing of window button layouts ("close,minimize:" or ":minimize,maximize,close"). Unknown
// names (the desktop's "menu", "icon", "appmenu", misspellings, other letter case) are skipped
// without taking a slot; a side holds at most three buttons and ignores what follows them. The
// buttons a window draws come from the platform's layout, less what the window cannot do.

#include "vorn/runtime/button_layout.h"

#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"

namespace vorn {

namespace {

constexpr int kSideSlots = 3;

void KeepSupported(WindowButton* side, const WindowButtonSupport& support) {
  int kept = 0;
  for (int i = 0; i < kSideSlots; i++)
    if (support.Has(side[i])) side[kept++] = side[i];
  while (kept < kSideSlots) side[kept++] = WindowButtonNone;
}

// Space, tab, line feed, form feed and carriage return; a vertical tab is kept.
bool IsItemSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

base::Str TrimItem(base::Str s) {
  while (s.len > 0 && IsItemSpace(s.s[0])) {
    s.s++;
    s.len--;
  }
  while (s.len > 0 && IsItemSpace(s.s[s.len - 1])) s.len--;
  return s;
}

WindowButton ButtonNamed(base::Str name) {
  if (base::StrEq(name, "minimize")) return WindowButtonMinimize;
  if (base::StrEq(name, "maximize")) return WindowButtonMaximize;
  if (base::StrEq(name, "close")) return WindowButtonClose;
  return WindowButtonNone;
}

}  // namespace

bool WindowButtonSupport::Has(WindowButton button) const {
  switch (button) {
    case WindowButtonMinimize:
      return minimize;
    case WindowButtonMaximize:
      return maximize;
    case WindowButtonClose:
      return true;
    default:
      return false;
  }
}

void ParseWindowButtonSide(base::Str side, WindowButton* buttons) {
  if (!buttons || !side.s) return;
  int filled = 0;
  int start = 0;
  for (int i = 0; i <= side.len && filled < kSideSlots; i++) {
    if (i < side.len && side.s[i] != ',') continue;
    WindowButton b = ButtonNamed(TrimItem(base::Str(side.s + start, i - start)));
    if (b != WindowButtonNone) buttons[filled++] = b;
    start = i + 1;
  }
}

bool WindowButtonLayoutParse(base::Str text, WindowButtonLayout* layout) {
  if (!layout || !text.s) return false;
  int colon = -1;
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == ':') {
      colon = i;
      break;
    }
  }
  if (colon < 0) return false;
  WindowButtonLayout parsed;
  parsed.present = 1;
  ParseWindowButtonSide(base::Str(text.s, colon), parsed.left);
  ParseWindowButtonSide(base::Str(text.s + colon + 1, text.len - colon - 1), parsed.right);
  *layout = parsed;
  return true;
}

WindowButtonSupport WindowButtonSupportOf(const Window* w) {
  WindowButtonSupport support;
  support.minimize = w && w->opts.minimizable && Plat()->windowMiniaturize;
  support.maximize = w && w->opts.resizable && Plat()->windowToggleZoom;
  return support;
}

WindowButtonLayout WindowButtonsOf(const Window* w, base::Arena* arena) {
  WindowButtonLayout layout;
  base::Str text;
  if (!PlatWindowButtonLayout(arena, &text) || !WindowButtonLayoutParse(text, &layout))
    WindowButtonLayoutParse(base::Str(kDefaultWindowButtonLayout), &layout);
  WindowButtonSupport support = WindowButtonSupportOf(w);
  KeepSupported(layout.left, support);
  KeepSupported(layout.right, support);
  return layout;
}

}  // namespace vorn
