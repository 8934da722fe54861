// Switches, toggles and links in a headless window: a click hands the listener the state the
// control changes to, Space on the focused control does the same, a disabled control takes no
// click and no tab stop (and keeps its focus handle only while that handle holds the focus), and
// assistive technology reads the roles and toggled states. Tab visits each enabled control once.

#include <gtest/gtest.h>

#include <vector>

#include "vorn/elements/element.h"
#include "vorn/headless_components/link.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/headless_components/switch_toggle.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/key_press.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace switch_toggle_test {

// Renders a switch, a toggle, an enabled link and a disabled link in a test window, then clicks or
// types at them and checks what their listeners recorded. Controls serves as both input and
// record: rendering reads its flags, the listeners write to its vectors and counter, and layout
// writes back each control's box so that clicks can be aimed. Boxes and the accessibility tree
// come from drawing, so a flag changed later needs another draw before its effect can be checked.
// The last two tests build elements straight from an arena, without a window, and inspect their
// fields.
constexpr FocusHandle kSwitchHandle = 7001;

struct Controls {
  // The listeners never change these flags, so a control keeps its state until a test sets it.
  // Starting the switch off and the toggle pressed covers both directions of change. The disabled
  // flag applies to the switch alone.
  bool switchOn = false, togglePressed = true, disabled = false;
  bool useHandle = false;
  // Keeping every value, not just the last, makes an unwanted second call show up as well.
  std::vector<u64> switchCalls, toggleCalls;
  int linkClicks = 0;
  Bounds switchBox, toggleBox, linkBox, offBox;

  static void OnSwitch(Controls* c, Ctx*, const ClickEvent*, u64 value) { c->switchCalls.push_back(value); }
  static void OnToggle(Controls* c, Ctx*, const ClickEvent*, u64 value) { c->toggleCalls.push_back(value); }
  static void OnLink(Controls* c, Ctx*, const ClickEvent*) { c->linkClicks++; }

  static El* Render(Controls* c, Ctx* ctx) {
    Entity<Controls> self{ctx->self};
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Gap(4);
    FocusHandle handle = c->useHandle ? kSwitchHandle : 0;
    // ListenForValue leaves the argument open, so the control itself supplies the state it would
    // change to.
    root->Child(Switch::New(ctx, base::Str("wifi"), c->switchOn, c->disabled, ListenForValue(self, &OnSwitch), nullptr,
                            nullptr, base::Str("Wi-Fi"), 0, true, handle)
                    ->W(40)
                    ->H(20)
                    ->BoundsOut(&c->switchBox));
    root->Child(Toggle::New(ctx, base::Str("bold"), c->togglePressed, false, ListenForValue(self, &OnToggle), nullptr,
                            nullptr, 0, true, 0)
                    ->W(30)
                    ->H(20)
                    ->BoundsOut(&c->toggleBox));
    root->Child(vorn::Link::New(ctx, base::Str("help"), false, Listen(self, &OnLink), nullptr)
                    ->W(50)
                    ->H(16)
                    ->BoundsOut(&c->linkBox));
    // Shares its listener with the enabled link, so a click count of 1 after clicking both shows
    // that this one stayed silent.
    root->Child(vorn::Link::New(ctx, base::Str("gone"), true, Listen(self, &OnLink), nullptr)
                    ->W(50)
                    ->H(16)
                    ->BoundsOut(&c->offBox));
    return root;
  }
};

// Members are initialised in the order they are declared: view needs app, and c needs both. The
// window is opened last, in the constructor body.
struct Fixture {
  App* app = TestAppNew();
  Entity<Controls> view = EntityNew<Controls>(app);
  Controls* c = EntityGet(app, view);
  Window* w = nullptr;
  explicit Fixture(bool disabled = false, bool useHandle = false) {
    // Both flags are set before the window opens, so the first draw already shows them.
    c->disabled = disabled;
    c->useHandle = useHandle;
    w = TestWindowOpen(app, view.id, 300, 200, 1);
    TestDraw(w);
  }
  ~Fixture() { TestAppFree(app); }
  // Aims at the middle of the box: one of 30 x 20 at (0, 24) is clicked at (15, 34). The draw
  // afterwards brings the boxes and the tree up to date.
  void Click(Bounds b) {
    TestSimulateClick(w, base::PointF{b.x + b.w / 2, b.y + b.h / 2}, Modifiers{});
    TestDraw(w);
  }
  // Returns the first node with the role, or null if there is no tree or no match. The pointer
  // leads into the tree's own array, so fetch it after the draw under test.
  const AccessibilityNode* Node(u8 role) const {
    const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
    for (int i = 0; t && i < t->nodes.Size(); i++)
      if (t->nodes[i].role == role) return &t->nodes[i];
    return nullptr;
  }
};

TEST(SwitchToggle, ClickHandsTheListenerTheNewState) {
  Fixture f;
  f.Click(f.c->switchBox);
  f.Click(f.c->toggleBox);
  f.Click(f.c->linkBox);
  f.Click(f.c->offBox);
  EXPECT_EQ(f.c->switchCalls, std::vector<u64>{1});  // off -> on
  EXPECT_EQ(f.c->toggleCalls, std::vector<u64>{0});  // pressed -> released
  EXPECT_EQ(f.c->linkClicks, 1);                     // the disabled link heard nothing
}

TEST(SwitchToggle, SpaceOnTheFocusedControlActsAsAClickAndTabVisitsEachOnce) {
  Fixture f;
  // Tab order: the switch, the toggle and the enabled link; the disabled link is no stop.
  std::vector<int> seen;
  for (int i = 0; i < 4; i++) {
    PressKeystroke(f.w, base::Str("tab"));
    TestDraw(f.w);
    seen.push_back(f.w->focusedId);
  }
  ASSERT_EQ(seen.size(), 4u);
  // The ids are compared with each other because these controls were given no handles whose values
  // the test could name.
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  EXPECT_NE(seen[0], seen[2]);
  EXPECT_EQ(seen[3], seen[0]) << "Tab wraps after three stops";
  // The switch holds the focus again; Space clicks it on release.
  WindowKeyDown(f.w, 32, false, false, false, false, false, 0);
  WindowKeyUp(f.w, 32, false, false, false, false, false);
  TestDraw(f.w);
  EXPECT_EQ(f.c->switchCalls, std::vector<u64>{1});
}

TEST(SwitchToggle, DisabledSwitchTakesNoClickAndNoTabStop) {
  Fixture f(/*disabled=*/true);
  f.Click(f.c->switchBox);
  EXPECT_TRUE(f.c->switchCalls.empty());
  for (int i = 0; i < f.w->focusList.len; i++) EXPECT_NE(f.w->focusList[i].focusId, kSwitchHandle);
  const AccessibilityNode* sw = f.Node(RoleSwitch);
  ASSERT_NE(sw, nullptr);
  // A disabled switch still reports its state: 1 is off here, and the roles test below expects 2
  // for on.
  EXPECT_EQ(sw->toggled, 1);
}

TEST(SwitchToggle, DisabledSwitchKeepsItsHandleOnlyWhileFocused) {
  Fixture unfocused(/*disabled=*/true, /*useHandle=*/true);
  bool listed = false;
  for (int i = 0; i < unfocused.w->focusList.len; i++) listed |= unfocused.w->focusList[i].focusId == kSwitchHandle;
  EXPECT_FALSE(listed) << "a disabled switch away from focus has no focus handle";

  Fixture focused(/*disabled=*/false, /*useHandle=*/true);
  // The order matters: the switch takes the focus while enabled and is disabled afterwards.
  // Disabled from the start, it would have no handle in the focus list, as the first half shows.
  TestFocus(focused.w, kSwitchHandle);
  TestDraw(focused.w);
  focused.c->disabled = true;  // disabled while it holds the focus
  // Writing the field directly tells the window nothing, so the redraw is requested by hand.
  focused.w->redraw = true;
  TestDraw(focused.w);
  EXPECT_EQ(focused.w->focusedId, kSwitchHandle);
  listed = false;
  for (int i = 0; i < focused.w->focusList.len; i++) listed |= focused.w->focusList[i].focusId == kSwitchHandle;
  EXPECT_TRUE(listed) << "the focused handle stays, so focus is not lost under the user";
  // Keeping the handle preserves the focus only; the switch must still refuse clicks.
  focused.Click(focused.c->switchBox);
  EXPECT_TRUE(focused.c->switchCalls.empty());
}

TEST(SwitchToggle, RolesAndToggledStatesReachAssistiveTechnology) {
  Fixture f;
  f.c->switchOn = true;
  f.w->redraw = true;
  TestDraw(f.w);
  const AccessibilityNode* sw = f.Node(RoleSwitch);
  // The toggle is exposed as a button that carries a toggled state, and it is the one control in
  // this view looked up by that role.
  const AccessibilityNode* toggle = f.Node(RoleButton);
  const AccessibilityNode* link = f.Node(RoleLink);
  ASSERT_TRUE(sw && toggle && link);
  EXPECT_EQ(sw->toggled, 2);
  EXPECT_EQ(toggle->toggled, 2);
}

TEST(SwitchToggle, ListenerWithItsOwnArgumentKeepsIt) {
  // A listener whose maker bound an argument gets that argument, not the new state.
  static u64 got = 99;
  struct Probe {
    static void Fn(void*, Ctx*, const void*, u64 arg) { got = arg; }
  };
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  Listener own = ListenerWithArg(kNoEntity, &Probe::Fn, 42);
  El* el = Switch::New(&ctx, base::Str("s"), false, false, own, nullptr, nullptr, base::Str(), 0, true, 0);
  EXPECT_EQ(el->Events().onClick.arg, 42u);
  Listener open = ListenerWithArg(kNoEntity, &Probe::Fn, 0);
  // Clearing both flags makes the listener look as if no argument had been bound. The toggle may
  // then fill in its own: it is not pressed, so the new state is 1.
  open.fn &= ~(kListenerPassArg | kListenerArgBound);
  El* t = Toggle::New(&ctx, base::Str("t"), false, false, open, nullptr, nullptr, 0, true, 0);
  EXPECT_TRUE(t->Events().onClick.PassesArg());
  EXPECT_EQ(t->Events().onClick.arg, 1u);
  El* group = ToggleGroup::New(&ctx, base::Str("g"), 1);
  EXPECT_EQ(group->role, RoleToolbar);
  EXPECT_EQ(group->ariaOrientation, 2);
  // The elements were built from this arena, so it goes only after the last of them has been read.
  base::ArenaDelete(arena);
  TestAppFree(app);
}

TEST(SwitchToggle, StylesResolveStateOverBaseWithDisabledLast) {
  App* app = TestAppNew();
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  // Makes a style that sets the background alone, with v in all three colour channels, so a single
  // channel is enough to tell which style won.
  auto fill = [](u8 v) {
    StateStyle s;
    s.style.bg = BackgroundSolidOf(Rgba{v, v, v, 255});
    s.mask = StyleField::Bg;
    return s;
  };
  StateStyle base = fill(1), on = fill(2), off = fill(3);
  auto refinedBg = [](El* el) {
    const ElStyleStates* states = el->StyleStates();
    // 0 stands for no refinement at all and cannot be mistaken for the styles 1, 2 and 3.
    return states ? states->slots[SlotRefine].bg.color.r : u8(0);
  };
  SwitchStyles styles;
  styles.Checked(on).Disabled(off);
  ToggleStyles ts;
  ts.Pressed(on).Disabled(off);
  // The third row decides the order: on and disabled together give 3, so the disabled style is
  // applied over the on style.
  struct Case {
    bool on, disabled;
    u8 want;
  } cases[] = {{false, false, 1}, {true, false, 2}, {true, true, 3}, {false, true, 3}};
  for (const Case& c : cases) {
    El* sw = Switch::New(&ctx, base::Str("s"), c.on, c.disabled, Listener{}, &styles, &base, base::Str(), 0, true, 0);
    El* tg = Toggle::New(&ctx, base::Str("t"), c.on, c.disabled, Listener{}, &ts, &base, 0, true, 0);
    EXPECT_EQ(refinedBg(sw), c.want) << c.on << c.disabled;
    EXPECT_EQ(refinedBg(tg), c.want) << c.on << c.disabled;
  }
  base::ArenaDelete(arena);
  TestAppFree(app);
}

}  // namespace switch_toggle_test
}  // namespace vorn
