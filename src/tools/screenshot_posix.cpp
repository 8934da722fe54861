// Screenshots on Linux: no capture service, so every operation does nothing and the queries
// answer "none".
#include "tools/screenshot_posix.h"

void ScreenshotInit(vorn::App*, vorn::Window*, bool) {}

void ScreenshotShutdown() {}

bool ScreenshotHotkeyRegistered() { return false; }

void CaptionOnScreenshot(AppView*, vorn::Ctx*, const vorn::ClickEvent*) {}

void ScreenshotUiInit(vorn::App*, ScreenshotSavedFn) {}

void ScreenshotUiShutdown() {}

void ScreenshotUiTake(vorn::Window*) {}

base::Str ScreenshotDirectoryTemp() { return base::Str(); }
