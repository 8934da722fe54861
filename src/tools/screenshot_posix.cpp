// Screenshots on Linux: no capture service, so nothing is captured and the queries answer
// "none"; the button and the two commands that would take or show one say so instead.
#include "tools/screenshot_posix.h"
#include "window/window_hooks.h"

#include "commands/commands.h"
#include "file_list/file_list.h"
#include "vorn/runtime/app.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"
#include "window/tabs.h"

namespace {

constexpr int kScreenshotNoticeMs = 4000;

void ScreenshotSayUnavailable(vorn::Ctx* ctx) {
  if (!ctx) return;
  AppNotify(ctx, base::Str("Taking screenshots is only on Windows"), vorn::component::NotificationInfo,
            kScreenshotNoticeMs);
  vorn::Notify(ctx);
}

}  // namespace

void ScreenshotInit(vorn::App*, vorn::Window*, bool) {}

void ScreenshotShutdown() {}

bool ScreenshotHotkeyRegistered() { return false; }

void CaptionOnScreenshot(AppView*, vorn::Ctx* ctx, const vorn::ClickEvent*) { ScreenshotSayUnavailable(ctx); }

namespace {

void ScreenshotRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { CaptionOnScreenshot(view, ctx, nullptr); }
const bool kScreenshotCommandRegistered = CmdRegisterOperation(kCmdScreenshot, 0, &ScreenshotRunCommand);

// The folder's command shows it, or says why there is none.
void ScreenshotsDirectoryRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) {
  if (ScreenshotDirectoryTemp().len <= 0) {
    ScreenshotSayUnavailable(ctx);
    return;
  }
  AppLeaveTextTab(view);
  ShowScreenshots(view);
}
const bool kScreenshotsDirectoryRegistered =
    CmdRegisterOperation(kCmdScreenshotsDirectory, 0, &ScreenshotsDirectoryRunCommand);

}  // namespace

void ScreenshotUiInit(vorn::App*, ScreenshotSavedFn) {}

void ScreenshotUiShutdown() {}

void ScreenshotUiTake(vorn::Window*) {}

base::Str ScreenshotDirectoryTemp() { return base::Str(); }

bool ShowScreenshots(AppView* view) {
  base::Str folder = ScreenshotDirectoryTemp();
  if (!view || folder.len == 0) return false;
  return AppGoPath(view, folder);
}

namespace {

const bool kScreenshotsPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdScreenshotsDirectory, kPlaceKindNone, nullptr, &ShowScreenshots});

// The caption bar's button takes screenshots through these hooks.
const bool kScreenshotWindowHooks = [] {
  gWindowHooks.chrome.takeScreenshot = &CaptionOnScreenshot;
  gWindowHooks.chrome.screenshotHotkey = &ScreenshotHotkeyRegistered;
  return true;
}();

}  // namespace
