#pragma once
// Small services that views and components call on their window or application: animation
// frames (window.h), input-method coordinates, recent frame timings, transparency, the system's
// light or dark appearance, the open-external hook and the user's preferred locales.

#include "vorn/base/fmt.h"
#include "vorn/runtime/window.h"

namespace vorn {

// --- Window ---

// On-screen character positions moved: counts it and asks for an animation frame, after which the
// frame driver tells the platform's input method where the caret went.
void WindowInvalidateCharacterCoordinates(Window* w);
// Installs the platform's input-method position hook (null removes it).
void PlatInstallImePositionUpdate(void (*hook)(Window* w));
// Copies the timings of the frames from *cursor up to the frame counter, in frame order: at most
// max (the newest ones) and none older than the ring holds. Moves *cursor to the frame counter and
// returns the number copied; 0 and no change for a null argument or max below 1.
int WindowCollectFrames(Window* w, u64* cursor, FrameTiming* out, int max);
bool WindowIsTransparent(const Window* w);

// --- Appearance ---

// The system appearance as the platform last reported it (light until it reports).
WindowAppearance PlatWindowAppearance();
WindowAppearance AppWindowAppearance(App* app);
// Stores the handler and records the current appearance; the first handler starts watching the
// system appearance.
void AppOnWindowAppearanceChanged(App* app, AppearanceFn handler);
// Calls the handler when the appearance differs from the one recorded last.
void AppWindowAppearanceChanged(App* app);
// Starts watching the system appearance unless already watching.
void PlatWatchWindowAppearance();
bool PlatWatchingWindowAppearance();
// The backend's report of the system appearance (the desktop's dark-theme preference), at start-up
// and on every change; while watching, the application hears of a change.
void PlatSetSystemAppearance(App* app, WindowAppearance appearance);

// --- Opening files and URLs ---

using OpenExternalHook = bool (*)(base::Str text, bool isPath);
// Installs (null removes) the hook that a host uses to take over opening files and URLs.
void SetOpenExternalHook(OpenExternalHook hook);
// The hook's answer; false without a hook.
bool OpenExternalHooked(base::Str text, bool isPath);

// --- Locales ---

// The user's preferred locales in "en-GB" form, one per line without duplicates, in the temp arena;
// null when the environment names none.
base::Str PlatPreferredLocalesTemp();
// The first preferred locale, or null.
base::Str PlatPreferredLocaleTemp();
// Appends a locale as a line of a line-feed separated list unless it is empty or already a line.
void PlatLocaleListAdd(base::StrBuilder* list, base::Str locale);

}  // namespace vorn
