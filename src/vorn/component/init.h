#pragma once
// Switching the styled component library on for an application, once at start-up before the
// first window opens. Every step may run again: globals are ensured, key tables bind once per
// keymap generation and the shutdown hook is added once.
//
//   Init ── theme registry ── base globals ── BaseInit ── ThemeSyncBase ── scrollbar mode
//        ── language configurations ("text", "json", "python") ── RootInit (window-state plug-in,
//           tooltip renderer) ── key tables ── notification system ── shutdown hook ── key tables

#include "vorn/component/input_language.h"  // kJsonBrackets, kJsonPairs
#include "vorn/runtime/app.h"

namespace vorn::component {

// Nothing for a null application.
void Init(App* app);
// Only the window-root steps: the window-state plug-in and the animated tooltip renderer.
void RootInit(App* app);
// Only the base component layer's application global.
void UiGlobalStateInit(App* app);

}  // namespace vorn::component
