#pragma once
// The About window and the About card: the product's name, the resting bird, the build's facts
// and the product's links, in a window of its own and in a card above the tray's version text.

#include "vorn/base/geometry.h"
#include "vorn/base/str.h"
#include "vorn/runtime/app.h"

namespace vorn {
struct Ctx;
struct El;
struct KeyEvent;
struct Window;
}  // namespace vorn

// The About window's root entity.
struct AboutView {
  vorn::Window* window = nullptr;
  bool copied = false;    // the copy button was used; it reads "Copied"
  bool birdGone = false;  // the window's bird flew away

  static vorn::El* Render(AboutView* view, vorn::Ctx* ctx);
};

// The About view's entity; invalid while there is none.
extern vorn::EntityId gAbout;
// The card's bird flew away; reset whenever the card is closed.
extern bool gPopupBirdGone;

// One row of the facts table: rows 0 and 1 are the version and the build time, the others the
// product's pages.
struct AboutRow {
  base::Str label;
  base::Str value;
  base::Str link;  // empty: not a link
};
constexpr int kAboutRowCount = 6;
// The row's texts (the version and build time in the temp arena); an empty row past the table.
AboutRow AboutRowTemp(int index);

// Opens the About window over the calling window, or brings the open one to the front.
void AppShowAbout(vorn::Window* over);
// Wraps the trigger (the tray's version text) in the hover card that shows the About box.
vorn::El* AboutHoverCardEl(vorn::Ctx* ctx, vorn::El* trigger);
// The About window's keys: Escape and Ctrl+W close it, Ctrl+C copies the program's facts.
void AboutOnKey(AboutView* view, vorn::Ctx* ctx, const vorn::KeyEvent* event);
// The text the copy button puts on the clipboard, in the temp arena: the product, version, commit,
// build time, the executable's path and the operating system, a line each.
base::Str AboutInfoTextTemp();
// Closes the About window at shut-down.
void AppAboutShutdown();
// The bird's fly-away hook: here the bird never flies away (false), and there is nothing to
// stop at shut-down.
bool HummingbirdFlyAway(vorn::Window* window, vorn::Bounds bird);
void HummingbirdShutdown();
