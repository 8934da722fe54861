// The tests' private X server types a held key once: a typing tool that a loaded machine stalls
// between a key's press and its release must not make the server repeat the key, or a name the
// test typed arrives with letters doubled. Compiled on its own: Xlib's macros (Bool, Status,
// None) would rename what the files after it in a batch declare.

#include "xvfb_server.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

TEST(XvfbServer, AKeyHeldPastTheRepeatDelayIsPressedOnce) {
  if (!XvfbServer::Available()) GTEST_SKIP() << "Xvfb is not installed";
  if (access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "xdotool is not installed";
  XvfbServer x;
  ASSERT_TRUE(x.Start(320, 240));
  Display* display = XOpenDisplay(x.Display().c_str());
  ASSERT_NE(display, nullptr);
  Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 200, 0, 0, 0);
  XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
  XMapWindow(display, window);
  XEvent e;
  do {
    XNextEvent(display, &e);  // the server maps at once: there is no window manager
  } while (e.type != MapNotify);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  KeyCode m = XKeysymToKeycode(display, XStringToKeysym("m"));
  ASSERT_NE(m, 0);

  std::string tool = "DISPLAY=" + x.Display() + " xdotool ";
  ASSERT_EQ(std::system((tool + "keydown m").c_str()), 0);
  // Three times the server's default repeat delay: with repeat on, copies of the press would
  // certainly have come by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(2000));
  ASSERT_EQ(std::system((tool + "keyup m").c_str()), 0);

  // Every copy a repeating server made came during the wait, before the release; the release
  // itself is waited for (60 s at most: a loaded two-core machine), then a round trip brings
  // whatever else the server sent. With repeat on, each copy comes with a release of its own.
  int presses = 0, releases = 0;
  auto count = [&] {
    XNextEvent(display, &e);
    if (e.type == KeyPress && e.xkey.keycode == m) presses++;
    if (e.type == KeyRelease && e.xkey.keycode == m) releases++;
  };
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (releases == 0 && std::chrono::steady_clock::now() < deadline) {
    if (XPending(display) > 0) {
      count();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  XSync(display, False);
  while (XPending(display) > 0) count();
  EXPECT_EQ(releases, 1) << "the key's release never came";
  EXPECT_EQ(presses, 1) << "the server repeated the held key";
  XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
