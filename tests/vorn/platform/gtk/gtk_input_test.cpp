// Real input on a private X server: xdotool clicks, types and turns the wheel over a window
// whose scene is a box that turns green when clicked, a focused text field and a tall list.
// The scene records its hit rectangle and scroll area into every frame and paints them with
// the canvas (elements are not laid out by the kit yet), so the screenshot shows what
// the kit decided.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gtk_fixture.h"
#include "vorn/elements/element.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/paint/canvas.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/input_state.h"

namespace vorn {
namespace {

constexpr ScreenBounds kFrame{100, 50, 600, 400};
constexpr Bounds kBox{20, 20, 100, 100};
constexpr Bounds kList{300, 20, 200, 300};
constexpr f32 kListContent = 3000;
const Rgba kGrey{128, 128, 128, 255}, kGreen{0, 160, 0, 255}, kWhite{255, 255, 255, 255};

struct InputScene {
  bool clicked = false;
  int framesAtClick = -1;
  f32 listOffset = 0;
  int frames = 0;
  std::string typed;
  InputState field;
  int fieldChanges = 0;
  EntityId self;

  static void OnFieldEvent(void* data, Ctx*, const void* e) {
    if (static_cast<const InputEvent*>(e)->kind == InputEventChange) static_cast<InputScene*>(data)->fieldChanges++;
  }

  static void OnClick(void* data, Ctx* ctx, const void*) {
    static_cast<InputScene*>(data)->clicked = true;
    static_cast<InputScene*>(data)->framesAtClick = static_cast<InputScene*>(data)->frames;
    AppInvalidate(ctx->window);
  }
  static void OnScroll(void* data, Ctx* ctx, const void* e) {
    static_cast<InputScene*>(data)->listOffset = static_cast<const ScrollEvent*>(e)->offsetY;
    AppInvalidate(ctx->window);
  }
  static void OnKey(void* data, Ctx*, const void* e) {
    const KeyEvent* k = static_cast<const KeyEvent*>(e);
    if (k->character >= 32 && k->character < 127) static_cast<InputScene*>(data)->typed += char(k->character);
  }
  static void Paint(PaintCtx* pc, El*, void* data) {
    InputScene* s = static_cast<InputScene*>(data);
    s->frames++;
    CanvasFillRect(pc, 0, 0, pc->viewportW, pc->viewportH, kWhite);
    CanvasFillRect(pc, kBox.x, kBox.y, kBox.w, kBox.h, s->clicked ? kGreen : kGrey);
    HitRect box{};
    box.bounds = kBox;
    box.id = 1;
    box.parent = -1;
    box.mouseDownPhase = box.mouseUpPhase = PhaseBubble;
    box.onClick = ListenerOf(s->self, &OnClick);
    pc->hits.Append(box);
    ScrollRect list{};
    list.id = 3;
    list.x = kList.x;
    list.y = kList.y;
    list.width = kList.w;
    list.height = kList.h;
    list.contentWidth = kList.w;
    list.contentHeight = kListContent;
    list.offsetY = s->listOffset;
    list.ownHitIndex = list.contentHitIndex = -1;
    list.onScroll = ListenerOf(s->self, &OnScroll);
    pc->scrollRects.Append(list);
  }
  static El* Render(InputScene* s, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull();
    root->PaintHook(&Paint, s);
    return root;
  }
};

class GtkInputTest : public GtkTest {
 protected:
  void SetUp() override {
    setenv("GTK_IM_MODULE", "gtk-im-context-simple", 1);  // no input-method server under Xvfb
    GtkTest::SetUp();
    if (!app) return;
    scene = EntityNew<InputScene>(app);
    S().self = scene.id;
    w = Open(scene.id, kFrame);
    ASSERT_NE(w, nullptr);
    w->onKey = ListenerOf(scene.id, &InputScene::OnKey);
  }
  void TearDown() override {
    if (app && S().field.focused) InputBlur(&S().field, app, w);
    GtkTest::TearDown();
  }
  InputScene& S() { return *EntityGet(app, scene); }
  // Runs an xdotool command on the test's display.
  static void Xdotool(const std::string& args) {
    std::string cmd = "xdotool " + args + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  Rgb ScreenPixel(int x, int y) {
    int sw = 0, sh = 0;
    std::string shot = Screenshot(&sw, &sh);
    return PixelAt(shot, sw, x, y);
  }

  Entity<InputScene> scene;
  Window* w = nullptr;
};

bool IsGreen(Rgb c) { return c.g > 120 && c.r < 40 && c.b < 40; }
bool IsGrey(Rgb c) { return std::abs(c.r - 128) < 10 && std::abs(c.g - 128) < 10 && std::abs(c.b - 128) < 10; }

TEST_F(GtkInputTest, AClickTurnsTheBoxGreen) {
  int bx = kFrame.x + int(kBox.x + kBox.w / 2), by = kFrame.y + int(kBox.y + kBox.h / 2);
  Rgb before{-1, -1, -1}, after{-1, -1, -1};
  int step = 0;
  double at = 0, paintedAt = -1;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (step == 0) {
      before = ScreenPixel(bx, by);
      Xdotool("mousemove " + std::to_string(bx) + " " + std::to_string(by) + " click 1");
      step = 1;
      at = t;
      return true;
    }
    if (!S().clicked && t - at < 5) return true;
    // The click asked for a repaint: wait for a frame painted after it, then for the server.
    if (S().frames == S().framesAtClick && t - at < 10) return true;
    if (paintedAt < 0) paintedAt = t;
    if (t - paintedAt < 0.3) return true;
    after = ScreenPixel(bx, by);
    return false;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(IsGrey(before)) << before.r << "," << before.g << "," << before.b;
  EXPECT_TRUE(S().clicked);
  EXPECT_TRUE(IsGreen(after)) << after.r << "," << after.g << "," << after.b;
}

TEST_F(GtkInputTest, TypedTextReachesTheFocusedField) {
  InputFocus(&S().field, app, w);
  int step = 0;
  double at = 0;
  bool focusedAfter = false;  // closing the window at the end blurs the field
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (step == 0) {
      Xdotool("search --name '^gtk test$' windowfocus --sync type --delay 30 Hello");
      step = 1;
      at = t;
      return true;
    }
    focusedAfter = S().field.focused;
    return S().typed.size() < 5 && t - at < 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(S().typed, "Hello");
  EXPECT_TRUE(focusedAfter);
}

// The simple input method's code point entry (Ctrl+Shift+U, hex digits, space) composes in the
// field as marked text; the field ends with the one character and one change event.
TEST_F(GtkInputTest, ACharacterComposedByTheInputMethodIsOneChange) {
  S().field.onEvent = ListenerOf(scene.id, &InputScene::OnFieldEvent);
  InputFocus(&S().field, app, w);
  int step = 0;
  double at = 0;
  bool sawMarked = false;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    sawMarked |= S().field.hasMarked;
    if (step == 0) {
      Xdotool("search --name '^gtk test$' windowfocus --sync key --delay 60 ctrl+shift+u e 9");
      step = 1;
      at = t;
      return true;
    }
    if (step == 1) {
      if (!S().field.hasMarked && t - at < 5) return true;
      Xdotool("search --name '^gtk test$' windowfocus --sync key space");
      step = 2;
      at = t;
      return true;
    }
    return (S().field.hasMarked || S().fieldChanges == 0) && t - at < 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(sawMarked);
  EXPECT_EQ(std::string(InputCStr(&S().field)), "\xC3\xA9");
  EXPECT_EQ(S().fieldChanges, 1);
  EXPECT_EQ(S().field.undo.undoStack.len, 1);
}

TEST_F(GtkInputTest, WheelNotchesScrollTheListByThreeLinesEach) {
  int lx = kFrame.x + int(kList.x + kList.w / 2), ly = kFrame.y + int(kList.y + kList.h / 2);
  int step = 0;
  double at = 0;
  const f32 notch = 16 * 3 * 1.618034f;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    if (step == 0) {
      Xdotool("mousemove " + std::to_string(lx) + " " + std::to_string(ly) + " click --repeat 3 --delay 50 5");
      step = 1;
      at = t;
      return true;
    }
    return S().listOffset < 3 * notch - 1 && t - at < 5;
  });
  EXPECT_EQ(code, 0);
  EXPECT_NEAR(S().listOffset, 3 * notch, 1);
}

// Ctrl goes down in one window, the focus moves to another and Ctrl comes up there: the first
// window never hears the release, yet it must not keep Ctrl down, neither while another window
// has the focus nor once it has it back.
TEST_F(GtkInputTest, ACtrlHeldWhileSwitchingWindowsIsNotKeptDown) {
  Window* other = Open(scene.id, ScreenBounds{750, 50, 300, 200});
  ASSERT_NE(other, nullptr);
  gtk_window_set_title(GTK_WINDOW(GtkWinOf(other)->window), "other window");
  const std::string first = "search --name '^gtk test$' ", second = "search --name '^other window$' ";
  int step = 0;
  double at = 0;
  bool ctrlSeen = false, ctrlAway = true, ctrlBack = true, wasInactive = false;
  int code = RunScript([&](double t) {
    if (S().frames == 0 || t < 0.3) return true;
    switch (step) {
      case 0:
        Xdotool(first + "windowfocus --sync keydown ctrl");
        step = 1, at = t;
        return true;
      case 1:
        ctrlSeen = w->modifiers.ctrl;
        if (!ctrlSeen && t - at < 5) return true;
        Xdotool(second + "windowfocus --sync keyup ctrl");
        step = 2, at = t;
        return true;
      case 2:
        wasInactive = !w->active;
        if (!wasInactive && t - at < 5) return true;
        ctrlAway = w->modifiers.ctrl;
        Xdotool(first + "windowfocus --sync");
        step = 3, at = t;
        return true;
      default:
        if (!w->active && t - at < 5) return true;
        ctrlBack = w->modifiers.ctrl;
        return false;
    }
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(ctrlSeen);
  EXPECT_TRUE(wasInactive);
  EXPECT_FALSE(ctrlAway);
  EXPECT_FALSE(ctrlBack);
}

}  // namespace
}  // namespace vorn
