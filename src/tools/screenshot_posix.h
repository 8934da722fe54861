// Screenshots of the program's own windows and their hotkey. This platform has no screenshot
// service: nothing is captured, the hotkey is never registered and there is no screenshot
// folder; the results below are fixed and callers rely on them. The button, "Take Screenshot"
// and "Screenshots Directory" show a notification that says so.
#pragma once

#include "vorn/base/str.h"

namespace vorn {
struct App;
struct Window;
struct Ctx;
struct ClickEvent;
}  // namespace vorn

struct AppView;

// Told where a screenshot was saved.
using ScreenshotSavedFn = void (*)(vorn::Ctx* ctx, base::Str path);

void ScreenshotInit(vorn::App* app, vorn::Window* window, bool enableHotkey);
void ScreenshotShutdown();
// False: no screenshot hotkey is registered.
bool ScreenshotHotkeyRegistered();
// The caption bar's screenshot button: the notification that screenshots are not taken here.
void CaptionOnScreenshot(AppView* view, vorn::Ctx* ctx, const vorn::ClickEvent* event);
void ScreenshotUiInit(vorn::App* app, ScreenshotSavedFn saved);
void ScreenshotUiShutdown();
void ScreenshotUiTake(vorn::Window* window);
// Empty: there is no screenshot folder.
base::Str ScreenshotDirectoryTemp();
// The screenshots place: opens the screenshot folder; false when there is none, which is
// always the case on this platform.
bool ShowScreenshots(AppView* view);
