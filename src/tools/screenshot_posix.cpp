// Screenshots on Linux: no capture service, so every operation does nothing and the queries
// answer "none".
#include "tools/screenshot_posix.h"
#include "window/window_hooks.h"

#include "commands/commands.h"
#include "file_list/file_list.h"
#include "window/file_list_pane.h"
#include "window/places.h"

void ScreenshotInit(vorn::App*, vorn::Window*, bool) {}

void ScreenshotShutdown() {}

bool ScreenshotHotkeyRegistered() { return false; }

void CaptionOnScreenshot(AppView*, vorn::Ctx*, const vorn::ClickEvent*) {}

namespace {

void ScreenshotRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) { CaptionOnScreenshot(view, ctx, nullptr); }
const bool kScreenshotCommandRegistered = CmdRegisterOperation(kCmdScreenshot, 0, &ScreenshotRunCommand);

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
