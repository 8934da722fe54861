// The About window. Until the feature is built, every body here is the least one that keeps its
// callers right. No About window is ever opened yet, so there is none to close at shut-down, and
// the version text has no hover card: the trigger stands alone.

#include "app/about.h"
#include "window/window_hooks.h"

void AppShowAbout(vorn::Window*) {}

vorn::El* AboutHoverCardEl(vorn::Ctx*, vorn::El* trigger) { return trigger; }

void AppAboutShutdown() {}

namespace {

// The caption bar's version opens the About window and card through these hooks.
const bool kAboutWindowHooks = [] {
  gWindowHooks.chrome.showAbout = &AppShowAbout;
  gWindowHooks.chrome.aboutCard = &AboutHoverCardEl;
  return true;
}();

}  // namespace
