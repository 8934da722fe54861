// A window that draws its own decorations on a private X server without a window manager:
// xdotool drags its title bar and its bottom-right resize band, and xwininfo reads where the
// server then has the window and how large it is. (GDK moves and resizes the window itself when
// no window manager answers; a double click that maximizes needs one, so it is checked on the
// chrome actions without a server.)

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(MVX_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

#include "gtk_fixture.h"
#include "vorn/component/window_chrome.h"
#include "vorn/elements/element.h"

namespace vorn {
namespace {

constexpr ScreenBounds kChromeFrame{100, 80, 500, 300};

struct ChromeWindowView {
  int frames = 0;
  static El* Render(ChromeWindowView* v, Ctx* ctx) {
    v->frames++;
    component::TitleBar* title = component::TitleBar::New(ctx);
    title->Child(TextEl(ctx->arena, base::Str("chrome")));
    El* body = Div(ctx->arena)->SizeFull()->FlexCol()->Child(title->IntoEl());
    return component::WindowBorder::New(ctx)->ResizeHitSize(6)->Child(body)->IntoEl();
  }
};

struct WinGeometry {
  int x = -1, y = -1, w = -1, h = -1;
};

// The window's place on the server, read by xwininfo; all -1 when it could not be read.
WinGeometry WindowGeometry(const char* title) {
  std::string cmd = std::string("xwininfo -name '") + title + "' 2>/dev/null";
  WinGeometry g;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return g;
  char line[256];
  while (fgets(line, sizeof line, p)) {
    sscanf(line, " Absolute upper-left X: %d", &g.x);
    sscanf(line, " Absolute upper-left Y: %d", &g.y);
    sscanf(line, " Width: %d", &g.w);
    sscanf(line, " Height: %d", &g.h);
  }
  pclose(p);
  return g;
}

void ChromeXdotool(const std::string& args) {
  std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

std::string ScreenAt(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

class GtkWindowChromeTest : public GtkTest {
 protected:
  Window* OpenDecorated() {
    view = EntityNew<ChromeWindowView>(app);
    WinOpts opts;
    opts.initialFrame = kChromeFrame;
    opts.transparentTitleBar = true;
    return WindowOpenView(app, base::Str("chrome test"), kChromeFrame.w, kChromeFrame.h, view.id, opts);
  }
  // Presses at `from`, moves in three steps by (dx, dy) and releases, one xdotool command a
  // step so the loop handles each event before the next; then the geometry after it settled.
  WinGeometry Drag(int fromX, int fromY, int dx, int dy, WinGeometry* before) {
#if defined(MVX_ADDRESS_SANITIZER)
    // Without a window manager GDK drives the move or resize itself and keeps its record on the
    // display for good; what this thread allocates during the drag is not counted as a leak.
    __lsan_disable();
#endif
    int step = 0;
    double at = 0;
    WinGeometry after;
    int code = RunScript([&](double t) {
      if (EntityGet(app, view)->frames == 0 || t < 0.5) return true;
      if (t - at < 0.25) return true;
      at = t;
      int now = step++;
      switch (now) {
        case 0:
          *before = WindowGeometry("chrome test");
          ChromeXdotool("mousemove " + ScreenAt(before->x + fromX, before->y + fromY) + " mousedown 1");
          return true;
        case 1:
        case 2:
        case 3:
          ChromeXdotool("mousemove " + ScreenAt(before->x + fromX + dx * now / 3, before->y + fromY + dy * now / 3));
          return true;
        case 4:
          ChromeXdotool("mouseup 1");
          return true;
        default:
          after = WindowGeometry("chrome test");
          return false;
      }
    });
    EXPECT_EQ(code, 0);
#if defined(MVX_ADDRESS_SANITIZER)
    __lsan_enable();
#endif
    return after;
  }

  Entity<ChromeWindowView> view;
};

TEST_F(GtkWindowChromeTest, DraggingTheTitleAreaMovesTheWindow) {
  ASSERT_NE(OpenDecorated(), nullptr);
  WinGeometry before;
  WinGeometry after = Drag(250, 17, 120, 60, &before);
  ASSERT_GE(before.x, 0);
  EXPECT_NEAR(after.x - before.x, 120, 3);
  EXPECT_NEAR(after.y - before.y, 60, 3);
  EXPECT_EQ(after.w, before.w);  // moved, not resized
}

TEST_F(GtkWindowChromeTest, DraggingTheBottomRightBandResizesTheWindow) {
  ASSERT_NE(OpenDecorated(), nullptr);
  WinGeometry before;
  WinGeometry after = Drag(kChromeFrame.w - 2, kChromeFrame.h - 2, 90, 45, &before);
  ASSERT_GE(before.w, 0);
  EXPECT_EQ(after.x, before.x);  // resized from the corner: the top-left stays
  EXPECT_NEAR(after.w - before.w, 90, 4);
  EXPECT_NEAR(after.h - before.h, 45, 4);
}

}  // namespace
}  // namespace vorn
