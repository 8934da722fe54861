#pragma once
// The About window and the About card.

namespace vorn {
struct Ctx;
struct El;
struct Window;
}  // namespace vorn

// Opens the About window over the calling window, or brings the open one to the front.
void AppShowAbout(vorn::Window* over);
// Wraps the trigger (the tray's version text) in the hover card that shows the About box.
vorn::El* AboutHoverCardEl(vorn::Ctx* ctx, vorn::El* trigger);
// Closes the About window at shut-down.
void AppAboutShutdown();
