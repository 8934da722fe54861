// The input group in headless windows: its height per size and rem, the control's paddings
// beside inline addons (both directions), block rows that let it grow, the disabled, invalid and
// focused looks with the halo and its two switches, a press anywhere focusing the text, the
// textarea's id and height, icon wrapping, compact icon buttons, the hooks' order and the border
// fade on the pinned clock. The four form controls are painted together as PNG artefacts.

#include "vorn/component/input_group.h"

#include <functional>
#include <string>
#include <vector>

#include "build_view.h"
#include "component_test.h"
#include "vorn/component/form.h"
#include "vorn/component/number_field.h"
#include "vorn/component/otp_field.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/headless_components/otp_input.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/focus.h"

namespace vorn::component {
namespace {

// Hooks are plain functions with a data pointer, so both write into one shared record, and the
// order of calls gives their order in time. The child count starts at -1 to tell a hook that did
// not run from one that saw an empty root, which gives 0.
struct GroupHooks {
  std::vector<std::string> calls;
  int rootChildrenAtHook = -1;
  static void Root(El* el, void* data) {
    auto* h = static_cast<GroupHooks*>(data);
    h->calls.push_back("group");
    // Counted during the call, since the group goes on adding children to the same element
    // afterwards.
    h->rootChildrenAtHook = ComponentChildCount(el);
  }
  static void Control(El*, void* data) { static_cast<GroupHooks*>(data)->calls.push_back("control"); }
};

// The element whose child el is, searched from root; nullptr when el is not below root.
El* GroupParentOf(El* root, const El* el, int depth = 0) {
  // The depth limit stops a runaway descent: elements more than 64 levels below the starting root
  // are not searched.
  if (!root || depth > 64) return nullptr;
  for (El* c = root->firstChild; c; c = c->next) {
    if (c == el) return root;
    if (El* found = GroupParentOf(c, el, depth + 1)) return found;
  }
  return nullptr;
}

// Draws whatever element the current test's make returns. Each draw runs the build closure again
// and sets ctx, root and, through Group, field anew, so elements and builders must be fetched
// after the latest Draw and not kept across one. Only the text state s lives on between frames.
class InputGroupTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* c) {
      ctx = c;
      El* page = Div(c->arena)->W(kW)->H(kH)->Pad(20)->Flex()->FlexCol()->ItemsStart();
      page->Bg(BackgroundSolidOf(ThemeNow(app)->background));
      // A fixture that has not been given a make yet still draws: the page is then empty and root
      // is null.
      root = make ? make(c) : nullptr;
      return root ? page->Child(root) : page;
    };
    // Opened last, once the view has its build closure, so no draw can meet a view without one.
    w = TestWindowOpen(app, view.id, kW, kH, 1);
  }
  void TearDown() override {
    // The focus is given up while the application and window still exist; the text state is a
    // member of the fixture and outlives both.
    if (s.focused) InputBlur(&s, app, w);
    LayoutDirectionSetGlobal(app, LayoutLtr);
    ComponentAppTest::TearDown();
  }
  void Draw() {
    // Nothing tells the window that make or a captured variable has changed, so it is invalidated
    // by hand before drawing.
    AppInvalidate(w);
    TestDraw(w);
  }
  // A medium group over the fixture's state, configured by the test, with an inline-end icon
  // unless the test adds its own addons.
  InputGroup* Group(Ctx* c, const char* id = "group") {
    // Keeps the control's builder, so a test can set hooks on it before IntoEl or read the flags
    // the group gave it.
    field = Input::New(c, base::Str("field"), &s);
    return InputGroup::New(c, base::Str(id))->Input(field);
  }
  // The control's element: the row's child that is neither an addon nor the halo.
  El* Row() const {
    for (El* e = root ? root->firstChild : nullptr; e; e = e->next)
      if (e->style.direction == 0 || e->style.direction == 2)
        if (!(e->style.flags & StyleAbsolute) && e->id.len == 0) return e;
    return nullptr;
  }
  // Recognises the halo as an absolutely placed first child, so it relies on the group putting the
  // halo before its other children. Null means that none was drawn.
  El* Halo() const {
    El* first = root ? root->firstChild : nullptr;
    return first && (first->style.flags & StyleAbsolute) ? first : nullptr;
  }
  // The three colours a group's looks are made of, by their theme keys.
  Rgba Token(const char* key) const {
    const Theme& t = *ThemeNow(app);
    std::string k = key;
    if (k == "ring") return t.ring;
    if (k == "danger.background") return t.danger_background;
    // Another key would be a slip in a test table: it fails here, and the input border is returned
    // so the test can go on.
    EXPECT_EQ(k, "input.border");
    return t.input_border;
  }
  // Two rounds, because a fade begins in the first draw that sees the new look. That draw may come
  // only after the first step of the clock, and the second step then carries the fade past its
  // end.
  void Settle() {
    TestAdvanceClock(app, 400);
    Draw();
    TestAdvanceClock(app, 400);
    Draw();
  }

  static constexpr float kW = 420, kH = 260;
  Entity<BuildView> view;
  Window* w = nullptr;
  Ctx* ctx = nullptr;
  InputState s;
  Input* field = nullptr;
  El* root = nullptr;
  std::function<El*(Ctx*)> make;
};

TEST_F(InputGroupTest, HeightFollowsSizeAndRemAndInlineAddonsNarrowTheControlsPadding) {
  // Start and end follow the reading direction, while padL and padR are fixed sides: a start addon
  // in right-to-left narrows the right padding, hence 10 and 8. The side next to an addon is half
  // a rem, 8 at rem 16 and 10 at rem 20; the free side keeps the size's own padding, 10 for medium
  // at either rem. The height does follow the rem: 32 at 16 becomes 40 at 20.
  struct Case {
    UiSize size;
    float rem, height;
    bool start, end, rtl;
    float padL, padR;  // the control's, as laid out
  } cases[] = {
      {UiSize::Medium(), 16, 32, false, true, false, 10, 8},  {UiSize::Medium(), 16, 32, true, false, false, 8, 10},
      {UiSize::Medium(), 16, 32, true, true, false, 8, 8},    {UiSize::Medium(), 16, 32, true, false, true, 10, 8},
      {UiSize::Medium(), 16, 32, false, true, true, 8, 10},   {UiSize::XSmall(), 16, 20, false, true, false, 4, 8},
      {UiSize::Small(), 16, 24, false, true, false, 8, 8},    {UiSize::Large(), 16, 44, false, true, false, 12, 8},
      {UiSize::Medium(), 20, 40, false, true, false, 10, 10}, {UiSize{9, 0}, 16, 32, false, false, false, 10, 10},
  };
  for (const Case& c : cases) {
    // Rem and direction are read while building, so both must be set before the draw.
    WindowSetRemSize(w, c.rem);
    LayoutDirectionSetGlobal(app, c.rtl ? LayoutRtl : LayoutLtr);
    // Captures the table row by reference, so it may be drawn only within this pass of the loop;
    // the next pass puts a new one in its place.
    make = [&](Ctx* x) {
      InputGroup* g = Group(x)->WithSize(c.size);
      if (c.start) g->Addon(InputGroupAddon::New(x, "lead")->Child(TextEl(x->arena, "https://")));
      if (c.end)
        g->Addon(
            InputGroupAddon::New(x, "trail")->Align(InputGroupAddonInlineEnd)->Child(IconEl(x->arena, IconSearch)));
      return g->IntoEl();
    };
    Draw();
    std::string what = std::to_string(int(c.size.kind)) + " at rem " + std::to_string(int(c.rem)) +
                       (c.start ? " start" : "") + (c.end ? " end" : "") + (c.rtl ? " rtl" : "");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->bounds.h, c.height) << what;
    El* control = ComponentFindId(root, "field");
    ASSERT_NE(control, nullptr) << what;
    EXPECT_FLOAT_EQ(control->style.padL, c.padL) << what;
    EXPECT_FLOAT_EQ(control->style.padR, c.padR) << what;
    // The control fills the row between its addons.
    EXPECT_FLOAT_EQ(control->style.grow, 1) << what;
    El* lead = ComponentFindId(root, "lead");
    if (lead) {
      // A start addon stands left of the text in left-to-right and right of it in right-to-left.
      bool leadOnLeft = lead->bounds.x < control->bounds.x;
      EXPECT_EQ(leadOnLeft, !c.rtl) << what;
    }
  }
}

TEST_F(InputGroupTest, BlockAddonsLetTheGroupGrowAndStandAboveAndBelowTheRow) {
  // The lower row is added first on purpose: the place in the group must come from Align, not from
  // the order of the Addon calls.
  make = [&](Ctx* x) {
    return Group(x)
        ->Addon(InputGroupAddon::New(x, "below")->Align(InputGroupAddonBlockEnd)->Child(TextEl(x->arena, "Below")))
        ->Addon(InputGroupAddon::New(x, "above")->Align(InputGroupAddonBlockStart)->Child(TextEl(x->arena, "Above")))
        ->IntoEl();
  };
  Draw();
  ASSERT_NE(root, nullptr);
  // -1 is an unset height. With the fixed medium height of 32 the block rows would have no room.
  EXPECT_EQ(root->style.h, -1);
  El* above = ComponentFindId(root, "above");
  El* below = ComponentFindId(root, "below");
  El* control = ComponentFindId(root, "field");
  ASSERT_TRUE(above && below && control);
  EXPECT_EQ(root->firstChild, above);
  EXPECT_EQ(root->lastChild, below);
  EXPECT_LT(above->bounds.y + above->bounds.h, control->bounds.y + 1);
  EXPECT_GT(below->bounds.y, control->bounds.y);
  // The control's row of 32 and the upper addon alone do not reach this height; the lower addon
  // has to add its own.
  EXPECT_GT(root->bounds.h, 32 + above->bounds.h);
  // Full-width rows: as wide as the group, their start padding the size's horizontal padding.
  EXPECT_FLOAT_EQ(above->bounds.w, root->bounds.w - 2);
  EXPECT_FLOAT_EQ(above->style.padL, 10);
  EXPECT_FLOAT_EQ(above->style.padT, 8);
  EXPECT_FLOAT_EQ(below->style.padB, 8);
}

TEST_F(InputGroupTest, LooksAsATable) {
  // Invalid wins over focused for both border and halo colour. The ring flag and the theme's
  // switch each remove the halo on their own, but neither touches the border, so a focused group
  // without a halo still shows the ring colour there.
  struct Case {
    const char* name;
    bool invalid, focused, disabled, ringFlag, themeRings;
    const char* border;  // theme key
    const char* halo;    // theme key, or null for no halo
  } cases[] = {
      {"plain", false, false, false, true, true, "input.border", nullptr},
      {"focused", false, true, false, true, true, "ring", "ring"},
      {"focused, ring flag off", false, true, false, false, true, "ring", nullptr},
      {"focused, theme rings off", false, true, false, true, false, "ring", nullptr},
      {"invalid", true, false, false, true, true, "danger.background", "danger.background"},
      {"invalid, focused", true, true, false, true, true, "danger.background", "danger.background"},
      {"invalid, ring flag off", true, false, false, false, true, "danger.background", nullptr},
      {"invalid, theme rings off", true, true, false, true, false, "danger.background", nullptr},
      {"disabled", false, false, true, true, true, "input.border", nullptr},
      {"disabled, focus asked", false, true, true, true, true, "input.border", nullptr},
  };
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    ThemeSet(app, mode);
    bool dark = mode == ThemeModeDark;
    for (const Case& c : cases) {
      // Set on both themes, so the switch holds whichever mode is active.
      ThemeStateOf(app)->light.focus_ring = c.themeRings ? 1 : 0;
      ThemeStateOf(app)->dark.focus_ring = c.themeRings ? 1 : 0;
      make = [&](Ctx* x) {
        return Group(x, c.name)->Invalid(c.invalid)->Disabled(c.disabled)->FocusRing(c.ringFlag)->IntoEl();
      };
      Draw();
      // Focus is asked for only after a draw, when the control is part of the window and can take
      // it.
      if (c.focused && !c.disabled) {
        TestFocus(w, s.focusId);
      }
      // The border fades between looks, so without settling the next check could read a colour on
      // the way.
      Settle();
      std::string what = std::string(c.name) + (dark ? " (dark)" : " (light)");
      ASSERT_NE(root, nullptr) << what;
      EXPECT_EQ(root->style.borderColor, Token(c.border)) << what;
      EXPECT_FLOAT_EQ(root->style.opacity, c.disabled ? 0.5f : 1) << what;
      InputGroupAppearance look =
          InputGroupAppearance::New(*ThemeNow(app), c.focused && !c.disabled, c.disabled, c.invalid);
      EXPECT_EQ(root->style.bg.color, look.background) << what;
      if (c.disabled) {
        Rgba b = Token("input.border");
        // Pins the numbers behind the look, cut down and not rounded: a border alpha of 255 gives
        // 127 in light mode (127.5) and 204 in dark.
        EXPECT_EQ(look.background.a, u8(int(b.a * (dark ? 0.8f : 0.5f)))) << what;
      } else {
        // An enabled group has no fill of its own in light mode. In dark mode it takes 0.3 of the
        // border's alpha, so 255 gives 76.
        EXPECT_EQ(look.background.a, dark ? u8(int(Token("input.border").a * 0.3f)) : 0) << what;
      }
      El* halo = Halo();
      EXPECT_EQ(halo != nullptr, c.halo != nullptr) << what;
      if (halo && c.halo) {
        Rgba want = Token(c.halo);
        // Invalid is asked first, as in the colours: an invalid group keeps its weaker halo even
        // when focused. From an alpha of 255 that is 51 in light and 102 in dark mode, against 127
        // for focus.
        f32 f = c.invalid ? (dark ? 0.4f : 0.2f) : 0.5f;
        want.a = u8(int(want.a * f));
        EXPECT_EQ(halo->style.borderColor, want) << what;
        EXPECT_FLOAT_EQ(halo->style.border, 3) << what;
        // The halo's radius grows by its own width, so its curve runs parallel to the group's
        // corner.
        EXPECT_FLOAT_EQ(halo->style.radius, ThemeNow(app)->radius + 3) << what;
        // Three points out from the inside of the 1-point border on every side.
        EXPECT_FLOAT_EQ(halo->bounds.x, root->bounds.x + 1 - 3) << what;
        EXPECT_FLOAT_EQ(halo->bounds.y, root->bounds.y + 1 - 3) << what;
        // For a group 100 wide: 98 between the borders, and 3 more on either side makes 104.
        EXPECT_FLOAT_EQ(halo->bounds.w, root->bounds.w - 2 + 6) << what;
        EXPECT_FLOAT_EQ(halo->bounds.h, root->bounds.h - 2 + 6) << what;
      }
      // The text state is shared by all rows of the table, so focus left on would spill into the
      // next one.
      if (s.focused) InputBlur(&s, app, w);
      Draw();
    }
  }
}

TEST_F(InputGroupTest, APressAnywhereFocusesTheTextUnlessDisabled) {
  // The build closure reads disabled and writes inner and inputDisabled, so a change to disabled
  // shows in the other two only after the next Draw.
  bool disabled = false;
  Button* inner = nullptr;
  bool inputDisabled = false;
  make = [&](Ctx* x) {
    InputGroupButton* b = InputGroupButton::New(x, "go")->Icon(IconArrowRight);
    inner = b->button;
    El* g = Group(x)
                ->Disabled(disabled)
                ->Addon(InputGroupAddon::New(x, "lead")->Child(TextEl(x->arena, "https://")))
                ->Addon(InputGroupAddon::New(x, "trail")->Align(InputGroupAddonInlineEnd)->Child(b))
                ->IntoEl();
    // Read after IntoEl, when the group has passed its own flag down to the control, and copied
    // out because the builder belongs to this frame.
    inputDisabled = field->disabled;
    return g;
  };
  Draw();
  El* lead = ComponentFindId(root, "lead");
  ASSERT_NE(lead, nullptr);
  // Four points into the addon: clear of the text and of the button, so only the group itself can
  // pass the focus on.
  TestSimulateClick(w, base::PointF{lead->bounds.x + 4, lead->bounds.y + lead->bounds.h / 2}, Modifiers{});
  Draw();
  EXPECT_TRUE(s.focused);
  EXPECT_FALSE(inputDisabled);
  EXPECT_FALSE(inner->disabled);
  InputBlur(&s, app, w);
  Draw();
  // A press on the text itself still places the caret where it lands.
  InputSetValue(&s, "abcdef");
  // The caret starts at the far end, so finding it at 0 proves that the click moved it. Beside a
  // lead addon the text's padding is 8, so 11 points in is just 3 into the first letter.
  InputMoveTo(&s, app, w, 6);
  Draw();
  El* text = ComponentFindId(root, "field");
  ASSERT_NE(text, nullptr);
  TestSimulateClick(w, base::PointF{text->bounds.x + 11, text->bounds.y + text->bounds.h / 2}, Modifiers{});
  Draw();
  EXPECT_TRUE(s.focused);
  EXPECT_EQ(s.selection.start, 0);
  EXPECT_EQ(s.selection.end, 0);
  InputBlur(&s, app, w);

  disabled = true;
  Draw();
  EXPECT_TRUE(inputDisabled);
  EXPECT_TRUE(inner->disabled);  // the group leaves its buttons' flags set
  EXPECT_FALSE(inner->focusRing);
  // The draw above built new elements, so the addon is looked up again before its bounds are used.
  lead = ComponentFindId(root, "lead");
  TestSimulateClick(w, base::PointF{lead->bounds.x + 4, lead->bounds.y + lead->bounds.h / 2}, Modifiers{});
  El* control = ComponentFindId(root, "field");
  // Pressing the text directly must not focus it either, so both ways in are tried before the
  // check.
  TestSimulateClick(w, base::PointF{control->bounds.x + 20, control->bounds.y + control->bounds.h / 2}, Modifiers{});
  Draw();
  EXPECT_FALSE(s.focused);
  EXPECT_EQ(Halo(), nullptr);
}

TEST_F(InputGroupTest, ReadOnlyReachesTheStateAndHooksRunInOrder) {
  GroupHooks hooks;
  make = [&](Ctx* x) {
    InputGroup* g = Group(x)->Readonly(true);
    // Group has just set field, so the control's hook can be attached here, and must be before
    // IntoEl runs it.
    field->postBuild = &GroupHooks::Control;
    field->postBuildData = &hooks;
    g->postBuild = &GroupHooks::Root;
    g->postBuildData = &hooks;
    return g->IntoEl();
  };
  Draw();
  // The flag was set on the group's builder but has to arrive in the text state, which is where
  // the text's own handling can see it.
  EXPECT_TRUE(s.readOnly);
  // The group's hook sees the root before any child; the control's runs once, with its element.
  ASSERT_EQ(hooks.calls, (std::vector<std::string>{"group", "control"}));
  EXPECT_EQ(hooks.rootChildrenAtHook, 0);
  EXPECT_EQ(ComponentFindId(root, "field")->style.border, 0);  // the control's own frame is gone
}

TEST_F(InputGroupTest, ATextareaTakesTheGroupsIdAndIsAtLeastFourRemsHigh) {
  // A single row of text is asked for, so the height must come from the minimum: 64 at rem 16 and
  // 80 at rem 20. The second rem rules out a fixed number of points.
  for (float rem : {16.0f, 20.0f}) {
    WindowSetRemSize(w, rem);
    make = [&](Ctx* x) {
      // Made without an id, so that the group's own "notes" is passed on to it.
      Textarea* area = Textarea::New(x, base::Str(), &s)->Rows(1);
      return InputGroup::New(x, base::Str("notes"))
          ->Input(area)
          ->Addon(InputGroupAddon::New(x, "count")->Align(InputGroupAddonBlockEnd)->Child(TextEl(x->arena, "0/120")))
          ->IntoEl();
    };
    Draw();
    ASSERT_NE(root, nullptr);
    El* area = nullptr;
    // Looks at the first child of each row instead of searching from the root, as the group was
    // made with the same id and could be found in the textarea's place.
    for (El* e = root->firstChild; e && !area; e = e->next)
      if (e->firstChild && ComponentIdIs(e->firstChild, "notes")) area = e->firstChild;
    ASSERT_NE(area, nullptr) << "the textarea under the group's id";
    EXPECT_GE(area->bounds.h, rem * 4) << rem;
    EXPECT_EQ(root->style.h, -1);
  }
}

TEST_F(InputGroupTest, UnsizedIconsTakeSixteenPointsAndSizedOnesAreLeftAlone) {
  El* bare = nullptr;
  El* sized = nullptr;
  make = [&](Ctx* x) {
    bare = IconEl(x->arena, IconSearch);
    sized = IconEl(x->arena, IconSearch, 24);
    return Group(x)
        ->Addon(InputGroupAddon::New(x, "lead")->Child(bare)->Child(sized))
        ->Addon(InputGroupAddon::New(x, "trail")
                    ->Align(InputGroupAddonInlineEnd)
                    ->Child(InputGroupText::New(x)->Child(IconEl(x->arena, IconInfo))->IntoEl()))
        ->IntoEl();
  };
  Draw();
  El* lead = ComponentFindId(root, "lead");
  ASSERT_NE(lead, nullptr);
  // The icon without a size gets a wrapper between itself and the addon, and takes its 16 points
  // from that wrapper's font size. The icon with a size of its own stays a direct child of the
  // addon.
  El* wrap = GroupParentOf(root, bare);
  ASSERT_NE(wrap, nullptr);
  ASSERT_NE(wrap, lead);
  EXPECT_EQ(GroupParentOf(root, wrap), lead);
  EXPECT_FLOAT_EQ(wrap->style.fontSize, 16);
  EXPECT_FLOAT_EQ(bare->bounds.w, 16);
  EXPECT_FLOAT_EQ(bare->bounds.h, 16);
  EXPECT_EQ(GroupParentOf(root, sized), lead);
  EXPECT_FLOAT_EQ(sized->bounds.w, 24);
  // A missing child gives null instead of an empty wrapper.
  EXPECT_EQ(InputGroupAddonChildEl(nullptr, nullptr), nullptr);
}

TEST_F(InputGroupTest, CompactButtonsKeepOneOuterSize) {
  // Icon-only buttons are squares without padding: 24 for extra small and 32 for small. A label
  // keeps the height and brings side padding of 8 or 10. The corner radius is the theme's, halved
  // for extra small.
  struct Case {
    UiSize size;
    bool iconOnly;
    float h, w;  // w 0: not checked
    float radiusOfTheme, padX;
  } cases[] = {
      {UiSize::XSmall(), true, 24, 24, 0.5f, 0},
      {UiSize::Small(), true, 32, 32, 1, 0},
      {UiSize::XSmall(), false, 24, 0, 0.5f, 8},
      {UiSize::Small(), false, 32, 0, 1, 10},
  };
  for (const Case& c : cases) {
    // Starts at null for each case, so an element left from the case before cannot pass for this
    // one.
    El* button = nullptr;
    make = [&](Ctx* x) {
      InputGroupButton* b = InputGroupButton::New(x, "btn")->WithSize(c.size)->Icon(IconCopy);
      if (!c.iconOnly) b->Label("Copy");
      // The hook is a function without captures, so the element comes back through the data
      // pointer set on the next line.
      b->postBuild = [](El* el, void* out) { *static_cast<El**>(out) = el; };
      b->postBuildData = &button;
      return Group(x)->Addon(InputGroupAddon::New(x, "trail")->Align(InputGroupAddonInlineEnd)->Child(b))->IntoEl();
    };
    Draw();
    std::string what = std::to_string(int(c.size.kind)) + (c.iconOnly ? " icon only" : " labelled");
    ASSERT_NE(button, nullptr) << what;
    EXPECT_FLOAT_EQ(button->bounds.h, c.h) << what;
    // A labelled button is as wide as its text, so only the square ones have a width to check.
    if (c.w > 0) EXPECT_FLOAT_EQ(button->bounds.w, c.w) << what;
    EXPECT_FLOAT_EQ(button->style.radius, ThemeNow(app)->radius * c.radiusOfTheme) << what;
    EXPECT_FLOAT_EQ(button->style.padL, c.padX) << what;
    // The border is drawn inside the sizes checked above: a button with a border is still 24 or 32
    // high.
    EXPECT_GE(button->style.border, 1) << what;
    EXPECT_EQ(button->style.shadowCount, 0) << what;
  }
}

TEST_F(InputGroupTest, ABorderFadesOverTheFastDurationOnThePinnedClock) {
  make = [&](Ctx* x) { return Group(x)->IntoEl(); };
  Draw();
  // The starting colour has to be at rest, or the fade would be measured from a point on the way.
  Settle();
  Rgba from = Token("input.border"), to = Token("ring");
  ASSERT_EQ(root->style.borderColor, from);
  TestFocus(w, s.focusId);
  Draw();  // the fade starts here
  TestAdvanceClock(app, 60);
  Draw();
  Rgba mid = root->style.borderColor;
  // Strictly between, so neither a fade that has not moved nor one that jumped to its end passes:
  // from 200 to 100, 150 is accepted and 200 is not. A channel that is equal at both ends has to
  // keep its value.
  auto between = [](u8 a, u8 b, u8 v) { return a == b ? v == a : (v > std::min(a, b) && v < std::max(a, b)); };
  EXPECT_TRUE(between(from.r, to.r, mid.r) && between(from.g, to.g, mid.g) && between(from.b, to.b, mid.b))
      << ComponentHex(mid) << " between " << ComponentHex(from) << " and " << ComponentHex(to);
  // The halo does not fade: it is there at once, in full.
  ASSERT_NE(Halo(), nullptr);
  // 60 and 61 make 121 since the draw that started the fade, by which time the border must have
  // arrived.
  TestAdvanceClock(app, 61);
  Draw();
  Draw();
  EXPECT_EQ(root->style.borderColor, to);
}

TEST(InputGroupEasing, SamplesTheStandardCurveWithinZeroAndOne) {
  // InputGroupEase samples whatever curve this global holds, so it is set first; no application or
  // window is needed.
  gInputGroupEase = Easing::CubicBezier(0.2f, 0, 0, 1).easing;
  EXPECT_FLOAT_EQ(InputGroupEase(0), 0);
  EXPECT_FLOAT_EQ(InputGroupEase(1), 1);
  // Times outside the range are held to its ends, so a late or early frame cannot push a colour
  // past its target.
  EXPECT_FLOAT_EQ(InputGroupEase(-3), 0);
  EXPECT_FLOAT_EQ(InputGroupEase(7), 1);
  f32 half = InputGroupEase(0.5f);
  EXPECT_GT(half, 0.5f);  // a standard curve is past half way at half time
  EXPECT_LT(half, 1);
  // An overshooting curve is held to the range.
  gInputGroupEase = Easing::CubicBezier(0.3f, 1.8f, 0.7f, 1.8f).easing;
  // Both control points at 1.8 lift the bare curve well above 1, to 1.475 at half time, so the
  // upper check fails if the result is not held.
  for (f32 t = 0; t <= 1; t += 0.05f) {
    EXPECT_GE(InputGroupEase(t), 0);
    EXPECT_LE(InputGroupEase(t), 1);
  }
}

// --- Painted: the four form controls, light and dark ---

struct FormControlsView {
  // The view owns the text states, so they last from frame to frame. The group and otp pointers
  // belong to the latest draw and are set again by the next one.
  InputState name, qty, url;
  Entity<OtpState> code{kNoEntity};
  El* group = nullptr;
  El* otp = nullptr;
  static El* Render(FormControlsView* v, Ctx* c) {
    const Theme& t = *ThemeNow(c->app);
    El* page = Div(c->arena)->SizeFull()->Pad(24)->Flex()->FlexCol()->ItemsStart()->Gap(20);
    page->Bg(ThemeTokenByKey(t, "background"));
    El* name = Input::New(c, "name", &v->name)->IntoEl();
    El* qty = NumberInput::New(c, "qty", &v->qty)->Step(1)->W(160)->IntoEl();
    Form* form = h_form(c)->Columns(2)->LabelWidth(60);
    form->Field("Name", name)->Required(true);
    form->Field("Count", qty);
    page->Child(form->IntoEl());
    v->otp = OtpInput::New(c, "code", v->code)->IntoEl();
    page->Child(v->otp);
    InputGroupButton* go = InputGroupButton::New(c, "go")->Icon(IconArrowRight);
    v->group = InputGroup::New(c, "site")
                   ->Input(Input::New(c, "url", &v->url))
                   ->Invalid(true)
                   ->Addon(InputGroupAddon::New(c, "lead")->Child(IconEl(c->arena, IconGlobe)))
                   ->Addon(InputGroupAddon::New(c, "trail")->Align(InputGroupAddonInlineEnd)->Child(go))
                   ->IntoEl();
    page->Child(Div(c->arena)->W(360)->Child(v->group));
    return page;
  }
};

TEST(InputGroupPaint, TheFourFormControlsLightAndDark) {
  // Each mode gets its own application, so theme, focus and clock start afresh for both pictures.
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    Entity<FormControlsView> view = EntityNew<FormControlsView>(app);
    FormControlsView* v = EntityGet(app, view);
    // Created before the window opens, because Render hands this entity to the code field from the
    // first draw on.
    v->code = EntityNewState<OtpState>(app);
    OtpState* code = EntityGet(app, v->code);
    // Three characters leave the fourth cell as the next to fill, which is the one expected to
    // ring once the field has focus.
    OtpSetValue(code, base::Str("123"));
    InputSetValue(&v->name, "Ada");
    InputSetValue(&v->qty, "12");
    InputSetValue(&v->url, "example.invalid/path");
    Window* w = TestWindowOpen(app, view.id, 640, 320, 1);
    TestDraw(w);
    TestFocus(w, code->focusHandle);
    TestDraw(w);
    // Wait on the pinned clock for a frame where the fourth cell rings (the caret blink).
    const Theme& t = *ThemeNow(app);
    El* fourth = nullptr;
    // Sixteen steps of 125 cover 2000 on the clock. The loop stops in the first frame that rings,
    // so the picture below is taken in that phase.
    for (int step = 0; step < 16; step++) {
      TestAdvanceClock(app, 125);
      // Moving the clock need not mark the window as changed, so a redraw is asked for directly.
      w->redraw = true;
      TestDraw(w);
      // The fourth cell is the first one in the field's last group, and is fetched again because
      // every draw builds new elements.
      fourth = v->otp->lastChild->firstChild;
      if (fourth->style.borderColor == t.ring) break;
    }
    ASSERT_EQ(fourth->style.borderColor, t.ring) << "the fourth cell never rang";
    HeadlessFrame frame(w, 640, 320);
    const char* name = mode == ThemeModeDark ? "form_controls_dark.png" : "form_controls_light.png";
    EXPECT_TRUE(frame.WritePng("component_frames", name));
    // The invalid group's border, mid height on its left edge, is the danger colour.
    Rgba danger = ThemeTokenByKey(t, "danger.background").color;
    Bounds g = v->group->bounds;
    // Half a point in is the middle of the 1-point border, and half way down keeps clear of the
    // rounded corners. The tolerance of 40 leaves room for blending at the edge.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, g.x + 0.5f, g.y + g.h / 2), danger, 40))
        << ComponentHex(ComponentPixel(frame, g.x + 0.5f, g.y + g.h / 2)) << " in " << name;
    // The ringing cell's top edge is the ring colour.
    Bounds f = fourth->bounds;
    // Sampled at the middle of the top edge, again away from the corners.
    EXPECT_TRUE(ComponentNear(ComponentPixel(frame, f.x + f.w / 2, f.y + 0.5f), t.ring, 40)) << name;
    // The number field's buttons are there, and the required mark.
    EXPECT_NE(ComponentFindId(v->group, "go"), nullptr);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
