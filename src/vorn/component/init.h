#pragma once
// Switching the styled component library on for an application, once at start-up before the
// first window opens. Every step may run again: globals are ensured, key tables bind once per
// keymap generation and the shutdown hook is added once.
//
//   Init ── theme registry ── base globals ── BaseInit ── ThemeSyncBase ── scrollbar mode
//        ── language configurations ("text", "json", "python") ── RootInit (window-state plug-in,
//           tooltip renderer) ── key tables ── notification system ── shutdown hook ── key tables

#include "vorn/runtime/app.h"
#include "vorn/text/language_config.h"

namespace vorn::component {

// The JSON configuration's bracket pairs ({ } and [ ]) and auto-closed pairs ({ }, [ ] and
// quotes, none of them inside strings or comments).
extern const BracketPair kJsonBrackets[2];
extern const ClosingPair kJsonPairs[3];

// Nothing for a null application.
void Init(App* app);
// Only the window-root steps: the window-state plug-in and the animated tooltip renderer.
void RootInit(App* app);
// Only the base component layer's application global.
void UiGlobalStateInit(App* app);

}  // namespace vorn::component
