#pragma once
// The tip band above the status bar: one tip of a fixed list, chosen once per process so every
// window shows the same one, with keycaps that show the user's current key binding of a command
// and links that run a command or open a help page. A double click shows another tip; the close
// button turns tips off for good.
//
//   TipSpansParse (text, links, keycaps) ── RenderTips (the band, its spans, the close button)
//   TipsOnLink: "Help/..." opens the help page (help_pages.h), else the command runs where it is
//   available

#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct AppView;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// One span of a tip: plain text, a link with its target, or a keycap.
enum TipSpanKind : u8 { TipSpanText = 0, TipSpanLink = 1, TipSpanKeycap = 2 };
struct TipSpan {
  u8 kind = TipSpanText;
  base::Str text;
  base::Str target;  // links only
};
constexpr int kTipSpansMax = 16;

// Parses one tip line: "(Kbd/...)" with balanced parentheses is a keycap, "[text](target)" a
// link, anything else plain text; a group left open is plain text. At most capacity spans (the
// rest are dropped); the spans point into the tip. Returns their number.
int TipSpansParse(base::Str tip, TipSpan* spans, int capacity);
// How many tips there are, and the text of one (empty out of range).
int TipCount();
base::Str TipText(int index);
// The tip every window shows, chosen at first use; TipsSetCurrent shows another (out of range:
// nothing changes).
int TipsCurrent();
void TipsSetCurrent(int index);

// The band while tips are shown (TipsShown, window/status_area.h); null otherwise.
vorn::El* RenderTips(AppView* view, vorn::Ctx* ctx);
