#pragma once
// Tooltips of the file list and the window chrome: the renderer that draws the window's
// tooltip overlay for a file-manager window, and the makers that give an element its tooltip.

#include "commands/commands.h"
#include "vorn/base/str.h"

struct AppView;
namespace base {
struct Arena;
}
namespace vorn {
struct Ctx;
struct El;
struct Theme;
}  // namespace vorn

// The marker tooltip of the tray's CPU graph: the renderer shows the CPU usage tooltip for it.
// The leading 0x01 keeps it apart from any text a user can see.
inline constexpr char kTipCpu[] =
    "\x01"
    "cpu";

// The marker tooltip of a drive button: kTipDrive followed by the drive's capital letter. The
// renderer shows the drive's space for it; this platform has no drive buttons and shows none.
inline constexpr char kTipDrive[] =
    "\x01"
    "drive";

// The element of a tooltip text: "message<TAB>shortcut" gives the message's lines (split at line
// feeds, an empty last line dropped) in a column with the shortcut as a keycap beside it; a marker
// text gives the live tooltip it stands for (none for a drive here). Null for an empty text or a
// tooltip that shows nothing. The view may be null.
vorn::El* AppTooltipEl(vorn::Ctx* ctx, base::Str text, AppView* view);
// Installs the view's tooltip renderer (AppTooltipEl of the shown text) into the window's tooltip
// overlay while it shows a tooltip; called every frame before the window's root is built.
void AppInstallTooltipRenderer(AppView* view, vorn::Ctx* ctx);
// Gives the element the tooltip "message<TAB>shortcut" (or the message alone without a
// shortcut), copied into the frame arena; an empty message leaves the element unchanged.
vorn::El* AppTip(vorn::Ctx* ctx, vorn::El* el, base::Str message, base::Str shortcut);
// AppTip with the display text of the command's first key binding (none when unbound).
vorn::El* AppCmdTip(vorn::Ctx* ctx, vorn::El* el, base::Str message, CmdId command);
// Marks the element with kTipCpu.
vorn::El* AppCpuTip(vorn::El* el);
// Marks the element with kTipDrive and the drive's letter (index 0 is A).
vorn::El* AppDriveTip(vorn::Ctx* ctx, vorn::El* el, int drive);
// A key cap around a label element: a row that does not shrink, its content centred, at least 22
// wide, padding 5 by 3, corner radius 4, on the theme's muted background with a 1-point border;
// the label gets line height 1 and the popover's text colour.
vorn::El* KeycapEl(base::Arena* arena, const vorn::Theme& theme, vorn::El* label);
