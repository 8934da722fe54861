// Parsing of window button layouts ("close,minimize:" or ":minimize,maximize,close"). Unknown
// names (the desktop's "menu", "icon", "appmenu", misspellings, other letter case) are skipped
// without taking a slot; a side holds at most three buttons and ignores what follows them.

#include "vorn/runtime/button_layout.h"

namespace vorn {

namespace {

constexpr int kSideSlots = 3;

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

}  // namespace vorn
