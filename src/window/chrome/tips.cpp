// The tip band: the list of tips and its markup, the band drawn above the status bar, and its
// links, double click and close button. The current tip is one process-wide index, so every
// window shows the same tip and a double click in one changes it in all.

#include "window/chrome/tips.h"

#include <stdlib.h>

#include "base/str_util.h"
#include "commands/commands.h"
#include "settings/settings.h"
#include "vorn/base/fmt.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/notification_type.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_records.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/help_pages.h"
#include "window/notifications.h"
#include "window/status_area.h"
#include "window/tooltip.h"
#include "window/ui_style.h"
#include "window/window_hooks.h"

namespace {

// One tip per line, each ended by a line feed.
constexpr char kTips[] =
    "Press (Kbd/(Key/command-palette)) to open the [command palette](command-palette).\n"
    "Press (Kbd/$) in the file list to go to a favorite, a drive or a place.\n"
    "Press (Kbd/#) in the file list to go back to any folder this tab has shown.\n"
    "Press (Kbd/@) in the file list to switch to any tab, in every pane.\n"
    "Press (Kbd/!) in the file list to run a program.\n"
    "Press (Kbd/=) in the file list to change a setting.\n"
    "Type (Kbd/?) in the [filter box](Help/Filter) to see everything it can do.\n"
    "In the [filter box](Help/Filter), (Kbd/:r) searches the folder and everything below it.\n"
    "In the [filter box](Help/Filter), (Kbd/:size > 1mb) keeps big files and (Kbd/:age < 3 days) recent ones.\n"
    "Press (Kbd/(Key/flat-view)) to list all files below this folder in one list.\n"
    "Press (Kbd/(Key/toggle-disk-tree)) to see [what takes up the space](Help/Disk-tree) in a folder.\n"
    "Press (Kbd/(Key/multi-rename)) to [rename many files](Help/Copy-move-rename-delete#renaming-many-files) with a "
    "preview.\n"
    "Press (Kbd/(Key/select-by-pattern)) to select files by a pattern.\n"
    "Press (Kbd/(Key/restore-selection)) to get back the selection from before the last file operation.\n"
    "Press (Kbd/(Key/copy-as-path)) to copy the selected paths, or the folder's path when nothing is selected.\n"
    "Press (Kbd/(Key/view-as-hex)) to see a file as hex, even one too large to load.\n"
    "Press (Kbd/(Key/create-archive)) to put the selection in a new .zip, .7z or .tar.\n"
    "Press (Kbd/Enter) on a .zip, .rar or .7z to [browse it like a folder](Help/Archives).\n"
    "Select two files to [compare them](Help/Copy-move-rename-delete#comparing-two-files).\n"
    "You can [compare and sync two folders](Help/Copy-move-rename-delete#comparing-and-syncing-folders).\n"
    "You can [find duplicate files](find-duplicates) below this folder and delete the extra copies.\n"
    "You can [create and verify checksums](Help/Copy-move-rename-delete#checksums).\n"
    "You can [download a torrent](Help/Torrents): drop a .torrent file or paste a magnet link.\n"
    "You can [split a pane](Help/Split-panes), and then (Kbd/(Key/copy-to-other-pane)) copies to the other one.\n"
    "You can [browse S3, Put.io, Pixeldrain and SFTP](add-online-storage) like folders.\n"
    "You can [shrink the window to a program launcher](Help/Compact-mode).\n"
    "You can [change any keyboard shortcut](Help/Keyboard-shortcuts#changing-the-keys).\n"
    "You can [add your own commands](Help/Keyboard-shortcuts#your-own-commands) to the command palette.\n"
    "You can [show stock quotes](Help/Stocks) of your own portfolio above the status bar.\n";

// Links take kLinkClickBase plus their span position, and a tip has at most kTipSpansMax (16)
// spans, so link ids run from 405000 to 405015 and stay below the ids of the band and the close
// button.
constexpr int kBandClickId = 405100, kCloseClickId = 405101, kLinkClickBase = 405000;

// A negative value means that no tip has been chosen yet; TipsCurrent replaces it on first use.
int gTipIndex = -1;  // main thread only

// The result is below 1,000,000 and wraps around, so it cannot measure elapsed time. It serves as
// a varying number from which a tip is picked.
u64 MonotonicMs() { return u64(vorn::TimeNow() * 1000) % 1000000; }

// The end of a group opened at open (the byte after its "("), its parentheses balanced; -1 when
// it is left open.
int GroupEnd(base::Str s, int open) {
  // The count starts at 1 because open already lies past the group's own parenthesis. In
  // "(Kbd/(Key/flat-view))" with open 5, the inner "(" raises it to 2, the ")" at 19 lowers it to
  // 1 and the one at 20 ends the group.
  int depth = 1;
  for (int i = open; i < s.len; i++) {
    if (s.s[i] == '(') depth++;
    if (s.s[i] == ')' && --depth == 0) return i;
  }
  return -1;
}

// A keycap's text: "(Key/name)" is the command's current shortcut, else its title.
base::Str KeycapTextTemp(base::Str text) {
  // Six bytes is the length of "(Key/" plus ")", so the length test keeps the name's length below
  // from going negative. Other text, such as "Enter" or ":r", is shown as written.
  if (!str::StartsWith(text, "(Key/") || text.len < 6 || text.s[text.len - 1] != ')') return text;
  // Five bytes of prefix and one closing parenthesis are cut off: "(Key/flat-view)" has 15 bytes
  // and leaves the 9 of "flat-view".
  CmdId id = CmdByName(base::Str(text.s + 5, text.len - 6));
  base::Str keys = id ? CmdShortcutTemp(id) : base::Str();
  if (keys.len > 0) return keys;
  const CmdDef* def = id ? CmdFind(id) : nullptr;
  // An unknown command gives empty text, and RenderTips then leaves the keycap out.
  return def ? base::Str(def->title) : base::Str();
}

AppView* ViewOf(vorn::Ctx* ctx, AppView* view) { return view ? view : AppViewFromCtx(ctx); }

// The click carries just the span's position, so the current tip is parsed again, with the
// capacity RenderTips used, to get the same numbering. The position counts text and keycaps too,
// not links alone.
void TipsOnLink(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent*, u64 index) {
  TipSpan spans[kTipSpansMax];
  int n = TipSpansParse(TipText(TipsCurrent()), spans, kTipSpansMax);
  if (int(index) >= n || spans[index].kind != TipSpanLink) return;
  base::Str target = spans[index].target;
  if (str::StartsWith(target, "Help/")) {
    // Five bytes of "Help/" are dropped, while a "#section" part stays in the argument:
    // "Help/Disk-tree" passes "Disk-tree".
    AppOpenHelpPage(ctx, base::Str(target.s + 5, target.len - 5));
    return;
  }
  // Targets without the "Help/" prefix are command names, such as "find-duplicates". Running one
  // needs a view; opening a help page above does not.
  CmdId id = CmdByName(target);
  if (!id || !view) return;
  bool available = WindowCall(gWindowHooks.commands.availableHere, view, id);
  // The command palette runs even when the hook reports it as unavailable; other commands end in
  // the notification below.
  if (id == kCmdCommandPalette || available) {
    WindowCall(gWindowHooks.commands.run, view, ctx, id);
    vorn::Notify(ctx);
    return;
  }
  const CmdDef* def = CmdFind(id);
  AppNotify(ctx, base::fmt("%s isn't available here", base::Str(def ? def->title : "")),
            vorn::component::NotificationWarning, 4000);
}

void TipsOnClose(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) {
  // The setting is changed before the windows are invalidated, so that their next drawing already
  // reads the new value.
  SettingsSetShowTips(false);
  AppInvalidateFmWindows();
  if (ctx) vorn::Notify(ctx);
}

// A single click on the band does nothing; the second click of a series, and further ones, move to
// another tip.
void TipsOnBand(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent* click) {
  if (!click || click->clickCount < 2) return;
  int count = TipCount();
  int now = TipsCurrent();
  // With a single tip there is nothing to change to, and the remainder by count - 1 below would
  // divide by zero.
  if (count < 2) return;
  // The step lies between 1 and count - 1, so the same tip never comes up twice in a row. With 5
  // tips, tip 4 showing and a clock value of 6, the step is 1 + 6 % 4 = 3 and the new tip is (4 +
  // 3) % 5 = 2.
  TipsSetCurrent(int((u64(now) + 1 + MonotonicMs() % u64(count - 1)) % u64(count)));
  AppInvalidateFmWindows();
  if (ctx) vorn::Notify(ctx);
}

}  // namespace

// One pass over the bytes: i is the scan position and textStart the start of plain text not yet
// emitted. Markup first flushes the text before it, then moves both past its end. "Press (Kbd/$)
// in" gives the text "Press ", the keycap "$" and the text " in".
int TipSpansParse(base::Str tip, TipSpan* spans, int capacity) {
  int n = 0, textStart = 0, i = 0;
  auto add = [&](u8 kind, base::Str text, base::Str target) {
    // Beyond capacity n stops growing, so the returned number is a valid loop bound for the
    // caller's array.
    if (n < capacity) spans[n++] = TipSpan{kind, text, target};
  };
  auto flushText = [&](int end) {
    // Empty runs are skipped, so markup at the start of a tip or directly after other markup
    // yields no empty text span.
    if (end > textStart) add(TipSpanText, base::Str(tip.s + textStart, end - textStart), base::Str());
  };
  while (i < tip.len) {
    base::Str rest(tip.s + i, tip.len - i);
    if (str::StartsWith(rest, "(Kbd/")) {
      int end = GroupEnd(tip, i + 5);
      if (end >= 0) {
        flushText(i);
        base::Str text(tip.s + i + 5, end - i - 5);
        // An empty "(Kbd/)" makes no span but is still consumed, so its markup is not shown as
        // text.
        if (text.len > 0) add(TipSpanKeycap, text, base::Str());
        i = textStart = end + 1;
        continue;
      }
    } else if (tip.s[i] == '[') {
      int close = -1;
      // The first "]" ends the link text, so that text cannot contain brackets itself.
      for (int j = i + 1; j < tip.len; j++) {
        if (tip.s[j] == ']') {
          close = j;
          break;
        }
      }
      // The "(" must follow the "]" directly; otherwise the bracket remains ordinary text.
      int end = close >= 0 && close + 1 < tip.len && tip.s[close + 1] == '(' ? GroupEnd(tip, close + 2) : -1;
      if (end >= 0) {
        flushText(i);
        // For "[filter box](Help/Filter)" at i = 0, close is 11 and end is 24: the text is the 10
        // bytes from 1, the target the 11 bytes from 13.
        add(TipSpanLink, base::Str(tip.s + i + 1, close - i - 1), base::Str(tip.s + close + 2, end - close - 2));
        i = textStart = end + 1;
        continue;
      }
    }
    // Incomplete markup arrives here too. textStart has not moved, so its bytes join the
    // surrounding plain text.
    i++;
  }
  flushText(tip.len);
  return n;
}

int TipCount() {
  int n = 0;
  // Counting line feeds matches TipText, which also accepts a tip only when a line feed ends it.
  for (char c : kTips) n += c == '\n';
  return n;
}

// The list is walked from its start, skipping one line feed per index. The text points into the
// static list, so it needs no copy to outlive a frame.
base::Str TipText(int index) {
  if (index < 0) return base::Str();
  const char* p = kTips;
  for (int i = 0; i < index; i++) {
    p = strchr(p, '\n');
    if (!p) return base::Str();
    p++;
  }
  const char* end = strchr(p, '\n');
  // For an index equal to the count, p stands on the terminating zero, no line feed follows and
  // the result is empty.
  return end ? base::Str(p, int(end - p)) : base::Str();
}

int TipsCurrent() {
  if (gTipIndex < 0) gTipIndex = int(MonotonicMs() % u64(TipCount()));
  return gTipIndex;
}

void TipsSetCurrent(int index) {
  if (index >= 0 && index < TipCount()) gTipIndex = index;
}

vorn::El* RenderTips(AppView* view, vorn::Ctx* ctx) {
  // Without a context the view becomes null as well, so the function returns before ctx is read.
  view = ctx ? ViewOf(ctx, view) : nullptr;
  if (!view || !TipsShown(view)) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* arena = ctx->arena;
  // Listeners are bound to the view's own entity; the context's entity stands in when the view has
  // no valid one.
  vorn::Entity<AppView> self{view->entity.Valid() ? view->entity : ctx->self};
  float size = float(UiFont() - 1);
  vorn::El* band =
      vorn::Div(arena)->FlexRow()->W(vorn::kSizeFull)->H(kTipsH)->Shrink0()->ItemsCenter()->GapX(4)->PadL(12)->PadR(6);
  band->Bg(vorn::BackgroundSolidOf(t.background))->BorderT(1, t.border)->Click(kBandClickId);
  band->OnClick(vorn::Listen(self, &TipsOnBand));
  // The content takes the free width and clips, while its spans do not shrink. A tip too long for
  // the window is cut off instead of pushing the close button out.
  vorn::El* content = vorn::Div(arena)->FlexRow()->Grow(1)->MinW(0)->ItemsCenter()->ClipX();
  content->Child(vorn::TextEl(arena, base::Str("Tip:"))->Font(size)->Semibold()->Fg(t.muted_foreground)->MarginR(6));
  TipSpan spans[kTipSpansMax];
  int n = TipSpansParse(TipText(TipsCurrent()), spans, kTipSpansMax);
  for (int i = 0; i < n; i++) {
    const TipSpan& span = spans[i];
    if (span.kind == TipSpanText) {
      content->Child(vorn::TextEl(arena, span.text)->Font(size)->Fg(t.foreground)->Shrink0());
    } else if (span.kind == TipSpanLink) {
      vorn::El* link = vorn::TextEl(arena, span.text)->Font(size)->Fg(t.link)->Underline()->Shrink0();
      // Stopping the click here keeps a double click on a link from also switching the tip through
      // the band's listener.
      link->Cursor(vorn::CursorPointingHand)->Click(kLinkClickBase + i)->StopClick();
      content->Child(link->OnClick(vorn::ListenWithArg(self, &TipsOnLink, u64(i))));
    } else {
      // KeycapTextTemp may return temporary text, so the element gets a copy in the frame arena.
      base::Str text = base::StrDup(arena, KeycapTextTemp(span.text));
      if (text.len <= 0) continue;
      vorn::El* label = vorn::TextEl(arena, text)->Mono()->Font(11)->Fg(t.foreground);
      content->Child(vorn::Div(arena)
                         ->FlexRow()
                         ->ItemsCenter()
                         ->Shrink0()
                         ->PadX(4)
                         ->Radius(3)
                         ->Bg(vorn::BackgroundSolidOf(t.muted_background))
                         ->Child(label));
    }
  }
  band->Child(content);
  vorn::El* close = vorn::Div(arena)->FlexRow()->W(18)->H(18)->Radius(3)->Shrink0()->ItemsCenter()->JustifyCenter();
  close->Click(kCloseClickId)->HoverBg(vorn::BackgroundSolidOf(t.secondary_hover_background));
  close->OnClick(vorn::Listen(self, &TipsOnClose))->StopClick()->StopMouseDown();
  close->Child(vorn::IconEl(arena, vorn::IconX, 12)->Fg(t.muted_foreground));
  band->Child(AppTip(ctx, close, base::Str("Don't show tips"), base::Str()));
  return band;
}
