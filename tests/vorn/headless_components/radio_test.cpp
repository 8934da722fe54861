// The unstyled radio and radio group: which radios take a click and what their listeners hear, the
// focus target of a disabled radio, the checked and disabled state styles painted, and the group's
// orientation.

#include "vorn/headless_components/radio.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_pixels.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/focus.h"

namespace vorn {
namespace {

// Two tests drive three radios through a headless window, while the other two build single
// elements and read their fields directly. On the window path a test sets flags on the view, opens
// the window so that the radios are laid out, then uses the boxes recorded by that layout to aim a
// click or pick a pixel. The flags go in before the window opens, so the first frame already shows
// them.
constexpr u32 kChecked = 0x3070c0, kDisabled = 0xa0a0a0;

struct RadioRow {
  std::vector<u64> heard;
  bool checked[3] = {false, false, false};
  bool disabled[3] = {false, false, false};
  bool own_arg = false;
  FocusHandle handle = 0;
  Bounds boxes[3];
  // Kept in the view because each radio is given a pointer to it, which must stay valid after
  // Render returns.
  RadioStyles styles;

  static void Heard(RadioRow* r, Ctx*, const void*, u64 arg) { r->heard.push_back(arg); }

  static El* Render(RadioRow* r, Ctx* ctx) {
    El* row = Div(ctx->arena)->SizeFull()->FlexRow()->Gap(10)->Pad(10);
    Entity<RadioRow> self{ctx->self};
    for (int i = 0; i < 3; i++) {
      // With its own argument, radio 0 reports 40, radio 1 reports 41 and radio 2 reports 42. The
      // other form leaves the argument to the radio, which sends the value it changes to.
      Listener l = r->own_arg ? ListenWithArg(self, &Heard, u64(40 + i)) : ListenForValue(self, &Heard);
      base::Str id = i == 0 ? "r0" : i == 1 ? "r1" : "r2";
      El* radio =
          Radio::New(ctx, id, r->checked[i], r->disabled[i], l, &r->styles, nullptr, 0, true, i == 2 ? r->handle : 0);
      row->Child(radio->W(20)->H(20)->BoundsOut(&r->boxes[i]));
    }
    return row;
  }
};

struct RadioFixture {
  App* app = TestAppNew();
  Entity<RadioRow> row = EntityNew<RadioRow>(app);
  Window* w = nullptr;
  RadioRow* R() { return EntityGet(app, row); }
  void Open() {
    R()->styles.Checked(FillStateStyle(kChecked)).Disabled(FillStateStyle(kDisabled));
    w = TestWindowOpen(app, row.id, 200, 40, 1);
  }
  // Usable only after Open, as the boxes are filled by layout. With padding 10, gap 10 and width
  // 20, the centres fall at x 20, 50 and 80.
  base::PointF Centre(int i) {
    const Bounds& b = R()->boxes[i];
    return base::PointF{b.x + b.w / 2, b.y + b.h / 2};
  }
  ~RadioFixture() { TestAppFree(app); }
};

TEST(HeadlessRadio, OnlyAnUncheckedEnabledRadioTakesTheClick) {
  struct Case {
    const char* what;
    bool checked, disabled, own_arg;
    std::vector<u64> heard;
  } cases[] = {
      {"unchecked hears the value it changes to", false, false, false, {1}},
      {"a listener's own argument is kept", false, false, true, {40}},
      {"checked takes no click", true, false, false, {}},
      {"disabled takes no click", false, true, false, {}},
  };
  for (const Case& c : cases) {
    // A new app for each case, so clicks heard in one case can't carry over to the next.
    RadioFixture f;
    f.R()->checked[0] = c.checked;
    f.R()->disabled[0] = c.disabled;
    f.R()->own_arg = c.own_arg;
    f.Open();
    TestSimulateClick(f.w, f.Centre(0), Modifiers{});
    EXPECT_EQ(f.R()->heard, c.heard) << c.what;
  }
}

TEST(HeadlessRadio, AccessibleStatesAndTheDisabledFocusTarget) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, EntityNew<RadioRow>(app).id, 100, 40, 1);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  FocusHandle handle = FocusHandleNew(app);
  struct Case {
    bool checked, disabled, focused;
    u8 toggled;
    int focus_id;
  } cases[] = {
      {true, false, false, 2, handle},
      {false, false, false, 1, handle},
      {false, true, false, 1, 0},      // disabled and not focused: no focus target
      {false, true, true, 1, handle},  // keeps focus it already holds
  };
  for (const Case& c : cases) {
    // Set before the radio is built, because New picks the focus target from the current focus.
    // Passing 0 also clears the focus left by an earlier case.
    WindowSetFocusId(w, c.focused ? handle : 0);
    El* el = Radio::New(&ctx, "r", c.checked, c.disabled, Listener{}, nullptr, nullptr, 0, true, handle);
    EXPECT_EQ(el->role, RoleRadioButton);
    EXPECT_EQ(el->ariaToggled, c.toggled);
    EXPECT_EQ(el->style.focusId, c.focus_id) << c.checked << c.disabled << c.focused;
  }
  base::ArenaDelete(arena);
  TestAppFree(app);
}

TEST(HeadlessRadio, CheckedAndDisabledStylesArePainted) {
  RadioFixture f;
  f.R()->checked[0] = true;
  f.R()->disabled[1] = true;
  f.Open();
  cairo_surface_t* frame = DrawWindowFrame(f.w, 200, 40);
  auto at = [&](int i) {
    base::PointF p = f.Centre(i);
    // The window is opened at scale 1, so layout points serve directly as pixel coordinates.
    return FramePixel(frame, int(p.x), int(p.y));
  };
  EXPECT_EQ(at(0), kChecked);
  EXPECT_EQ(at(1), kDisabled);
  EXPECT_NE(at(2), kChecked);
  EXPECT_NE(at(2), kDisabled);
  cairo_surface_destroy(frame);
}

TEST(HeadlessRadioGroup, AnnouncesItsOrientation) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  El* vertical = RadioGroup::New(&ctx, "g", 1);
  El* horizontal = RadioGroup::New(&ctx, "g", 0);
  EXPECT_EQ(vertical->role, RoleRadioGroup);
  // The announced value is one more than the axis passed in: 1 gives 2, and 0 gives 1.
  EXPECT_EQ(vertical->ariaOrientation, 2);
  EXPECT_EQ(horizontal->ariaOrientation, 1);
  // The id is a pointer with a length, so the copy is bounded by len.
  EXPECT_EQ(std::string(vertical->id.s, size_t(vertical->id.len)), "g");
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
