// A GTK application on a private Xvfb server, shared by the tests of this folder: the server
// starts once per test program (DISPLAY points at it), every test gets a fresh App on the gtk
// backend, and RunScript drives the kit's own loop while a step function acts on the windows.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/platform/gtk/gtk_backend.h"
#include "vorn/platform/gtk/gtk_internal.h"
#include "vorn/runtime/window.h"
#include "xvfb_server.h"

namespace vorn {

// The rgb of one pixel of a screenshot.
struct Rgb {
  int r, g, b;
};

class GtkTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Opens a window of the root entity, 800 x 600 at (100, 50) unless told otherwise.
  Window* Open(EntityId root, ScreenBounds frame = ScreenBounds{100, 50, 800, 600});
  // Runs AppRun; `step` is called about every 10 ms with the seconds since the start, until it
  // returns false; then every window is closed, which ends the loop. Returns AppRun's status,
  // or -1 when the limit passed first (the windows are closed then too). The limit is made for a
  // loaded two-core machine, where a sanitizer build takes tens of seconds to show a first frame.
  int RunScript(const std::function<bool(double)>& step, double limitSeconds = 60);
  // RunScript for a case that opens a native menu. GDK keeps the drawing surface of a menu's
  // window past its display's close, and that surface can only be told from ours by unwinding
  // through GTK's libraries slowly, which doubled every case's time; so what the loop allocates
  // while such a case runs is left out of the leak check (every other case keeps it).
  int RunMenuScript(const std::function<bool(double)>& step, double limitSeconds = 60);
  // A screenshot of the whole screen as RGB bytes (3 per pixel, rows top first); empty when
  // `import` failed.
  std::string Screenshot(int* width, int* height);
  // The pixels of `box` (window points) of the window framed at `frame` that pass `match`
  // against `want`, in a fresh screenshot.
  int CountInBox(ScreenBounds frame, Bounds box, bool (*match)(Rgb, Rgb), Rgb want);

  static XvfbServer* server;
  App* app = nullptr;
};

Rgb PixelAt(const std::string& shot, int width, int x, int y);
// Every channel within 24 of the other's: the tolerance of a colour read back from the screen.
bool RgbNear(Rgb a, Rgb b);

}  // namespace vorn
