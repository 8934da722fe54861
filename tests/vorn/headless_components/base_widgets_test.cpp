// The small base widgets and the select trigger: listener argument binding through clicks and a
// screen reader's press in a headless window, accessibility data, focus rules of disabled
// controls, state-style refinement and the parts that drop their content when closed.

#include "vorn/headless_components/base_widgets.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vorn/elements/state_style.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"

namespace vorn {
namespace {

// A view built by a test function, which records the arguments its listeners hear.
struct WidgetView {
  // Render calls this with no check for an empty function, so it has to be set before a window
  // over the view draws. Open does that.
  std::function<El*(WidgetView*, Ctx*)> build;
  // The arguments stay in call order and pile up over the whole test, so a test that loops over
  // cases clears them before each input.
  std::vector<u64> heard;
  // The root fills the window, so a widget with its own small size lies at the top left, where the
  // tests click at points such as (5, 5) or (20, 10).
  static El* Render(WidgetView* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol();
    return root->Child(v->build(v, ctx));
  }
  // The data pointer is cast unchecked, so a listener on this function must carry the id of a
  // WidgetView entity.
  static void Hear(void* data, Ctx*, const void*, u64 arg) { static_cast<WidgetView*>(data)->heard.push_back(arg); }
};

// Each test gets a fresh app and one view. The cases of one test open several windows over that
// same view, so the view's recorded arguments carry over from case to case.
class Widgets : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<WidgetView>(app);
  }
  void TearDown() override { TestAppFree(app); }
  WidgetView* V() { return EntityGet(app, view); }
  // The build function is stored first because the window renders through it. It replaces the one
  // before, and whatever it captures by reference must stay alive for as long as the view may
  // render.
  Window* Open(std::function<El*(WidgetView*, Ctx*)> build) {
    V()->build = std::move(build);
    return TestWindowOpen(app, view.id, 200, 200, 1);
  }
  // A listener without an argument of its own, and one its maker bound 42 into.
  Listener Plain() { return Listener{reinterpret_cast<u64>(&WidgetView::Hear) & kListenerFnMask, view.id, 0}; }
  // 42 differs from the 0 and 1 that the widgets supply themselves, so hearing 42 shows that the
  // maker's argument was kept.
  Listener Own() { return ListenerWithArg(view.id, &WidgetView::Hear, 42); }
  // Returns the first node with the name, or null when there is no tree or no match. The result
  // points into the window's own tree and is not a copy.
  const AccessibilityNode* Named(Window* w, const char* name) {
    const AccessibilityTree* t = WindowAccessibilityTreeIf(w);
    for (int i = 0; t && i < t->nodes.Size(); i++) {
      if (StrEq(t->nodes[i].name, name)) return &t->nodes[i];
    }
    return nullptr;
  }
  App* app = nullptr;
  Entity<WidgetView> view;
};

TEST_F(Widgets, AccordionTriggerHandsTheNewOpenStateUnlessTheListenerHasItsOwn) {
  struct Case {
    bool open, own;
    // The expected argument is the state asked for, not the present one: an open trigger hands 0,
    // a closed one hands 1, and a listener with its own argument still hands 42.
    u64 heard;
  } cases[] = {{true, false, 0}, {false, false, 1}, {true, true, 42}};
  for (const Case& c : cases) {
    Listener l = c.own ? Own() : Plain();
    Window* w = Open([&](WidgetView*, Ctx* ctx) {
      // The fixed size of 100 by 30 makes the click at (20, 10) land inside the trigger.
      return AccordionTrigger::New(ctx, base::Str("t"), c.open, false, l)->H(30)->W(100);
    });
    V()->heard.clear();
    TestSimulateClick(w, base::PointF{20, 10}, Modifiers{});
    // Asserted before the element is read, because indexing an empty vector is undefined. It also
    // shows that one click calls the listener exactly once.
    ASSERT_EQ(V()->heard.size(), 1u) << c.open << c.own;
    EXPECT_EQ(V()->heard[0], c.heard) << c.open << c.own;
  }
}

// The accessibility bits of an element whose only state is expanded.
u16 ExpandedBits() {
  // Taking the bits from the setter keeps the expectations independent of where the expanded state
  // sits in the word.
  El probe;
  return probe.AriaExpanded(true)->ariaBits;
}

TEST_F(Widgets, DisabledAccordionTriggerReportsExpandedWithoutAListener) {
  // The trigger is given a working listener, so an empty onClick below can only come from its
  // being disabled. No context is passed, hence no arena.
  El* el = AccordionTrigger::New(nullptr, base::Str("t"), true, true, Plain());
  EXPECT_TRUE(el->Events().onClick.Empty());
  EXPECT_EQ(el->role, RoleButton);
  // Equality on the whole word also shows that no other state bit is set.
  EXPECT_EQ(el->ariaBits, ExpandedBits());
  EXPECT_EQ(el->ariaFlags & 1, 1);  // disabled
  // The disabled trigger still takes its click id from the path; only the listener is withheld.
  EXPECT_TRUE(el->elFlags & ElClickFromPath);
  // An enabled trigger with an empty listener must not bind the open state into it, since the
  // result would no longer count as empty.
  El* empty = AccordionTrigger::New(nullptr, base::Str("t"), true, false, Listener{});
  EXPECT_TRUE(empty->Events().onClick.Empty());
  // These elements were made without an arena, so they are freed one by one.
  ElFree(el);
  ElFree(empty);
}

// Counts direct children only, by following the sibling links; an element without children gives
// 0.
int ChildCount(const El* el) {
  int n = 0;
  for (const El* c = el->firstChild; c; c = c->next) n++;
  return n;
}

TEST_F(Widgets, AccordionPartsAndItemsDropAClosedPanel) {
  base::Arena* arena = base::ArenaNew();
  // Elements can be built with an app and an arena alone; the window stays null because nothing is
  // drawn or focused here.
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  El* group = Accordion::New(&ctx, base::Str("acc"));
  EXPECT_EQ(group->role, RoleGroup);
  El* trigger = AccordionTrigger::New(&ctx, base::Str("t"), false, false, Plain());
  El* header = AccordionHeader::New(&ctx, trigger, base::Str("h"), 3);
  EXPECT_EQ(header->firstChild, trigger);
  EXPECT_EQ(header->role, RoleHeading);
  EXPECT_EQ(header->Aria().ariaLevel, 3);
  EXPECT_EQ(AccordionHeader::New(&ctx, nullptr, base::Str(), 3)->role, RoleNone);
  EXPECT_EQ(AccordionPanel::New(&ctx, base::Str("p"))->role, RoleRegion);
  // The panel is a region only when it gets an id: the same call with "p" gave RoleRegion.
  EXPECT_EQ(AccordionPanel::New(&ctx, base::Str())->role, RoleNone);
  struct Case {
    bool open, keep;
    // The header always counts as one child. The panel adds the second when the item is open or
    // keeps its panel mounted, so closed gives 1, and closed but kept gives 2.
    int children;
  } cases[] = {{false, false, 1}, {true, false, 2}, {false, true, 2}};
  for (const Case& c : cases) {
    El* item = AccordionItem::New(&ctx)
                   .Open(c.open)
                   .KeepMounted(c.keep)
                   .Header(Div(arena))
                   .Panel(AccordionPanel::New(&ctx, base::Str("p")))
                   .IntoEl();
    EXPECT_EQ(ChildCount(item), c.children) << c.open << c.keep;
    EXPECT_EQ(item->style.direction, 1);  // a column
  }
  // The arena owns the elements built through this context, so they must not be used after this
  // point.
  base::ArenaDelete(arena);
}

TEST_F(Widgets, AvatarShowsTheImageElseTheFallback) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  El* image = AvatarImage::New(&ctx);
  El* fallback = AvatarFallback::New(&ctx);
  El* both = Avatar::New(&ctx).Size(32).Image(image).Fallback(fallback).IntoEl();
  // A single child means that the fallback is left out altogether when there is an image, not
  // merely hidden behind it.
  EXPECT_EQ(ChildCount(both), 1);
  EXPECT_EQ(both->firstChild, image);
  EXPECT_EQ(both->style.w, 32);
  EXPECT_EQ(both->style.h, 32);
  // The first avatar never linked the fallback, so the same element can be placed in this one.
  El* onlyFallback = Avatar::New(&ctx).Fallback(fallback).IntoEl();
  EXPECT_EQ(onlyFallback->firstChild, fallback);
  EXPECT_EQ(ChildCount(Avatar::New(&ctx).IntoEl()), 0);
  base::ArenaDelete(arena);
}

TEST_F(Widgets, IndeterminateCheckboxIsMixedAndChecksOnPress) {
  struct Case {
    CheckboxState state;
    // The value the accessibility tree reports: 1 for unchecked, 2 for checked and 3 for
    // indeterminate.
    u8 toggled;
    // Pressing asks for the next state: only a checked box hands 0, while both unchecked and
    // indeterminate hand 1.
    u64 heard;
  } cases[] = {{CheckboxUnchecked, 1, 1}, {CheckboxChecked, 2, 0}, {CheckboxIndeterminate, 3, 1}};
  for (const Case& c : cases) {
    Window* w = Open([&](WidgetView*, Ctx* ctx) {
      return Checkbox::New(ctx, base::Str("cb"), c.state, false, Plain(), nullptr, nullptr, base::Str("Agree"), 0, true,
                           0, RoleCheckBox)
          ->H(20)
          ->W(20);
    });
    const AccessibilityNode* node = Named(w, "Agree");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->toggled, c.toggled);
    V()->heard.clear();
    TestSimulateClick(w, base::PointF{5, 5}, Modifiers{});
    ASSERT_EQ(V()->heard.size(), 1u);
    EXPECT_EQ(V()->heard[0], c.heard);
    // The helper must agree with what the click handed over, so code that uses it directly reaches
    // the same next state.
    EXPECT_EQ(CheckboxActivated(c.state), c.heard == 1);
  }
}

TEST_F(Widgets, DisabledCheckboxKeepsFocusOnlyWhileItHoldsIt) {
  base::Arena* arena = base::ArenaNew();
  // The window is here only to hold a focused id that the checkbox can consult; the checkboxes
  // below are built beside its tree and never drawn in it.
  Window* w = Open([](WidgetView*, Ctx* ctx) { return Div(ctx->arena); });
  Ctx ctx{app, w, arena, kNoEntity, 0};
  // The tab index 3 differs from the default 0, so the checks can tell an index that was kept from
  // one that was dropped.
  auto make = [&](bool disabled, FocusHandle handle) {
    return Checkbox::New(&ctx, base::Str("cb"), CheckboxChecked, disabled, Plain(), nullptr, nullptr, base::Str(), 3,
                         true, handle, RoleCheckBox);
  };
  // Disabled and without the focus, the checkbox gives up both its focus id and its tab index,
  // though it was handed 901 and 3.
  El* off = make(true, 901);
  EXPECT_EQ(off->style.focusId, 0);
  EXPECT_EQ(off->style.tabIndex, 0);
  EXPECT_TRUE(off->Events().onClick.Empty());
  // Has to be set before the next checkbox is made, because the focus is looked up while the
  // element is being built.
  w->focusedId = 901;  // it holds the focus
  El* held = make(true, 901);
  EXPECT_EQ(held->style.focusId, 901);
  // Holding the focus saves the focus id and the index 3, but the box is no longer a tab stop and
  // still has no click listener.
  EXPECT_EQ(held->style.tabStop, 0);
  EXPECT_EQ(held->style.tabIndex, 3);
  EXPECT_TRUE(held->Events().onClick.Empty());
  El* on = make(false, 901);
  EXPECT_EQ(on->style.tabStop, 1);
  EXPECT_FALSE(on->Events().onClick.Empty());
  El* pathFocus = make(false, 0);  // no handle: click and focus ids from the id path
  EXPECT_TRUE(pathFocus->style.flags & StyleFocusFromPath);
  EXPECT_TRUE(pathFocus->elFlags & ElClickFromPath);
  base::ArenaDelete(arena);
}

// Writes every value whatever the mask says, so a layer may carry values that must not take
// effect. The disabled layer below holds a black background, but only its padding of 7 is in its
// mask.
StateStyle Layer(u32 mask, Rgba bg, float pad, float borderL) {
  StateStyle s;
  s.mask = mask;
  s.style.bg = BackgroundSolidOf(bg);
  s.style.padL = pad;
  s.style.borderL = borderL;
  s.style.borderColor = bg;
  return s;
}

TEST_F(Widgets, CheckboxStylesResolveIntoTheRefineSlot) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  CheckboxStyles styles;
  styles.Checked(Layer(StyleField::Bg, RgbaHex(0x00ff00), 0, 0))
      .Indeterminate(Layer(StyleField::Bg, RgbaHex(0x0000ff), 0, 0))
      .Disabled(Layer(StyleField::Pad, RgbaHex(0), 7, 0));
  // The base sets both groups, so each case shows which of them a state layer overrides and which
  // shows through.
  StateStyle base = Layer(StyleField::Bg | StyleField::Pad, RgbaHex(0xff0000), 2, 0);
  struct Case {
    CheckboxState state;
    bool disabled;
    // Expected results of layering. The last case takes blue from the indeterminate layer and the
    // padding 7 from the disabled layer, while the base's red and its padding 2 are both covered.
    u32 bg;
    float pad;
  } cases[] = {
      {CheckboxUnchecked, false, 0xff0000, 2},
      {CheckboxChecked, false, 0x00ff00, 2},
      {CheckboxIndeterminate, true, 0x0000ff, 7},
  };
  for (const Case& c : cases) {
    // The indicator gets the base but no state styles, so its padding stays 2 even in the disabled
    // case, where the box has 7.
    El* el = CheckboxIndicator::New(&ctx, c.state, c.disabled, nullptr, &base);
    El* box = Checkbox::New(&ctx, base::Str("cb"), c.state, c.disabled, Listener{}, &styles, &base, base::Str(), 0,
                            true, 0, RoleCheckBox);
    const ElStyleStates* states = box->StyleStates();
    ASSERT_NE(states, nullptr);
    // The mask is the union of the layers. The base already has both bits, so it is the same in
    // each case.
    EXPECT_EQ(states->masks[SlotRefine], u32(StyleField::Bg | StyleField::Pad));
    // Green and blue are enough to tell the three colours apart: red has 0 in both, and the other
    // two have 0xff in one of them.
    EXPECT_EQ(states->slots[SlotRefine].bg.color.g, (c.bg >> 8) & 0xff) << int(c.state);
    EXPECT_EQ(states->slots[SlotRefine].bg.color.b, c.bg & 0xff) << int(c.state);
    EXPECT_EQ(states->slots[SlotRefine].padL, c.pad) << int(c.state);
    ASSERT_NE(el->StyleStates(), nullptr);  // the indicator's base alone
    EXPECT_EQ(el->StyleStates()->slots[SlotRefine].padL, 2);
  }
  // With neither styles nor a base there is nothing to refine, and the element gets no style
  // states at all.
  EXPECT_EQ(CheckboxIndicator::New(&ctx, CheckboxChecked, false, nullptr, nullptr)->StyleStates(), nullptr);
  base::ArenaDelete(arena);
}

TEST_F(Widgets, ButtonStatesAndListeners) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  ButtonStyles styles;
  // The two layers touch different groups, so the mask of the refine slot alone reveals which of
  // them was applied.
  styles.selected = Layer(StyleField::Bg, RgbaHex(0x00ff00), 0, 0);
  styles.disabled = Layer(StyleField::Pad, RgbaHex(0), 5, 0);
  El* on = Button::New(&ctx, base::Str("b"), false, Own(), true, &styles, true);
  EXPECT_EQ(on->role, RoleButton);
  // The button binds no state of its own into the listener, unlike the accordion trigger or the
  // checkbox.
  EXPECT_EQ(on->Events().onClick.arg, 42u);  // handed on as given
  EXPECT_TRUE(on->style.flags & StyleFocusFromPath);
  EXPECT_TRUE(on->elFlags & ElSuppressTextSelection);
  EXPECT_FALSE(Button::IsDisabled(on));
  EXPECT_EQ(on->StyleStates()->masks[SlotRefine], u32(StyleField::Bg));
  El* off = Button::New(&ctx, base::Str("b"), true, Own(), true, &styles, false);
  EXPECT_TRUE(Button::IsDisabled(off));
  EXPECT_TRUE(off->Events().onClick.Empty());
  // A disabled button leaves the tab order but still takes its focus id from the path, as the next
  // check shows.
  EXPECT_EQ(off->style.tabStop, 0);
  EXPECT_TRUE(off->style.flags & StyleFocusFromPath);
  // Only the padding bit is present, because this button is not selected and the selected layer
  // stays out.
  EXPECT_EQ(off->StyleStates()->masks[SlotRefine], u32(StyleField::Pad));
  EXPECT_FALSE(Button::IsDisabled(nullptr));
  // The fifth argument is false here, and the focus id from the path goes away with it.
  El* plain = Button::New(&ctx, base::Str("b"), false, Listener{}, false, nullptr, false);
  EXPECT_EQ(plain->StyleStates(), nullptr);
  EXPECT_FALSE(plain->style.flags & StyleFocusFromPath);
  base::ArenaDelete(arena);
}

TEST_F(Widgets, ControlBoxCentresWithAClickIdFromThePath) {
  // Built without a context, so it is freed by hand at the end.
  El* box = ControlBox(nullptr, base::Str("box"));
  EXPECT_EQ(box->style.display, 1);
  EXPECT_EQ(box->style.alignItems, 1);
  EXPECT_EQ(box->style.lineHeight, 1);
  EXPECT_TRUE(box->elFlags & ElClickFromPath);
  EXPECT_TRUE(StrEq(box->id, "box"));
  ElFree(box);
}

TEST_F(Widgets, ClosedCollapsibleDropsItsContent) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, nullptr, arena, kNoEntity, 0};
  // Nothing calls Open, so closed is the default. The one child left is the plain one, since only
  // what is passed to Content depends on the open state.
  El* closed = Collapsible::New(&ctx).FlexCol().Child(Div(arena)).Content(Div(arena)).IntoEl();
  EXPECT_EQ(ChildCount(closed), 1);
  EXPECT_EQ(closed->style.direction, 1);
  El* content = Div(arena);
  El* open = Collapsible::New(&ctx).Open(true).Content(content).IntoEl();
  EXPECT_EQ(open->firstChild, content);
  // With a reveal the content goes through the reveal's clipping container, open or not.
  El* revealed = Collapsible::New(&ctx).Reveal(base::Str("r"), 0).Content(content).IntoEl();
  ASSERT_EQ(ChildCount(revealed), 1);
  // The content sits one level deeper than without a reveal, inside the container.
  EXPECT_EQ(revealed->firstChild->firstChild, content);
  // A reveal at 0 gives the container no height, yet the content stays in the tree.
  EXPECT_EQ(revealed->firstChild->style.h, 0);
  base::ArenaDelete(arena);
}

// --- The select trigger ---

TEST_F(Widgets, ScreenReaderPressOnASelectTriggerAsksForTheOppositeOfExpanded) {
  struct Case {
    bool expanded, own;
    // A collapsed trigger hands 1 and an expanded one hands 0, the state that the press asks for;
    // a bound argument goes through unchanged.
    u64 heard;
  } cases[] = {{false, false, 1}, {true, false, 0}, {false, true, 42}};
  for (const Case& c : cases) {
    Listener l = c.own ? Own() : Plain();
    Window* w = Open([&](WidgetView*, Ctx* ctx) {
      return Select::New(ctx, base::Str("sel"), c.expanded, false, base::Str("Fruit"), l, base::Str("Apple"));
    });
    // The node is found by its label; the shown value, Apple, is kept apart from the name.
    const AccessibilityNode* node = Named(w, "Fruit");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->role, RoleComboBox);
    V()->heard.clear();
    // The press is addressed by node id and needs no position, so it reaches the trigger without a
    // simulated click.
    ASSERT_TRUE(WindowAccessibilityPerform(w, node->id, AccessibilityPress, base::Str()));
    ASSERT_EQ(V()->heard.size(), 1u);
    EXPECT_EQ(V()->heard[0], c.heard) << c.expanded << c.own;
  }
}

TEST_F(Widgets, DisabledSelectTriggerHasNoDefaultAction) {
  // A listener is passed although the trigger is disabled, so the empty default action comes from
  // the disabled state. The value and the expanded state are still reported.
  El* el = Select::New(nullptr, base::Str("sel"), true, true, base::Str(), Plain(), base::Str("Pear"));
  EXPECT_TRUE(el->Events().onAccessibilityDefault.Empty());
  EXPECT_TRUE(StrEq(el->Aria().ariaValue, "Pear"));
  EXPECT_EQ(el->Aria().ariaLabel.s, nullptr);  // a null label gives none
  EXPECT_EQ(el->ariaBits, ExpandedBits());
  EXPECT_TRUE(StrEq(el->id, "sel"));
  EXPECT_FALSE(el->elFlags & ElClickFromPath);  // no click path
  // A bare combobox has the role alone, with no value and no default action.
  El* combo = Combobox::New(nullptr, base::Str("c"));
  EXPECT_EQ(combo->role, RoleComboBox);
  EXPECT_TRUE(combo->Events().onAccessibilityDefault.Empty());
  EXPECT_EQ(combo->Aria().ariaValue.s, nullptr);
  ElFree(el);
  ElFree(combo);
}

// --- State-style refinement ---

TEST(StateStyleRefine, LeftBorderAloneChangesOnlyTheLeftWidthAndColour) {
  StateStyle base;
  base.mask = StyleField::Bg | StyleField::BorderWidth | StyleField::BorderColor;
  base.style.bg = BackgroundSolidOf(RgbaHex(0x111111));
  base.style.border = 1;
  base.style.borderR = 4;
  base.style.borderColor = RgbaHex(0x222222);
  StateStyle over;
  over.mask = StyleField::BorderL | StyleField::BorderColor;  // 0x10004
  over.style.borderL = 3;
  // The right and uniform widths of 9 and the background below are decoys: their bits are not in
  // the mask, so the base must keep 4, 1 and 0x11.
  over.style.borderR = 9;
  over.style.border = 9;
  over.style.borderColor = RgbaHex(0xabcdef);
  over.style.bg = BackgroundSolidOf(RgbaHex(0x999999));
  // The base is changed in place and handed back, so calls can be chained without a copy.
  EXPECT_EQ(StateStyleRefine(&base, over), &base);
  EXPECT_EQ(base.style.borderL, 3);
  EXPECT_EQ(base.style.borderColor.b, 0xef);
  EXPECT_EQ(base.style.borderR, 4);
  EXPECT_EQ(base.style.border, 1);
  EXPECT_EQ(base.style.bg.color.r, 0x11);
  // Masks are joined by OR: the colour bit was there already, so the left border bit is the only
  // new one.
  EXPECT_EQ(base.mask, u32(StyleField::Bg | StyleField::BorderWidth | StyleField::BorderColor | StyleField::BorderL));
}

// Each group of the bit table is copied only with all its bits; the border widths need the
// colour bit too, and the fills set their "has" flags as the setters do.
TEST(StateStyleRefine, GroupsFollowTheBitTable) {
  // One filled style serves all the cases; the mask decides which part of it may reach the base.
  // The colours end in different bytes, so a mix-up between two fills would show.
  StateStyle over;
  over.style.bg = BackgroundSolidOf(RgbaHex(0x010203));
  over.style.fg = RgbaHex(0x040506);
  over.style.hoverBg = BackgroundSolidOf(RgbaHex(0x070809));
  over.style.hoverFg = RgbaHex(0x0a0b0c);
  over.style.activeBg = BackgroundSolidOf(RgbaHex(0x0d0e0f));
  over.style.padT = 6;
  over.style.radius = 5;
  over.style.border = 2;
  over.style.borderT = 3;
  over.style.borderB = 4;
  over.style.borderR = 8;
  over.style.opacity = 0.5f;
  // Static storage lets the lambdas below name the shadow without capturing it.
  static const BoxShadow shadow{};
  over.style.shadows = &shadow;
  // The negative count is deliberate: the shadow case expects the pointer to be copied and the
  // count to arrive as 0.
  over.style.shadowCount = -3;
  struct Case {
    u32 mask;
    std::function<bool(const StateStyle&)> changed;
    // The bits the base must hold afterwards: the whole mask when the group is complete, 0 when it
    // is refused. So 0x44 gives 0x44, but 0x40 alone gives 0 and leaves the width at 0.
    u32 gained;
  } cases[] = {
      {0x1, [](const StateStyle& s) { return s.style.bg.color.b == 3 && (s.style.flags & StyleHasBg); }, 0x1},
      {0x2, [](const StateStyle& s) { return s.style.fg.b == 6 && (s.style.flags & StyleHasFg); }, 0x2},
      {0x8, [](const StateStyle& s) { return s.style.padT == 6; }, 0x8},
      {0x20, [](const StateStyle& s) { return s.style.radius == 5; }, 0x20},
      {0x44, [](const StateStyle& s) { return s.style.border == 2; }, 0x44},
      {0x40, [](const StateStyle& s) { return s.style.border == 0; }, 0},  // no colour bit
      {0x4004, [](const StateStyle& s) { return s.style.borderT == 3; }, 0x4004},
      {0x8004, [](const StateStyle& s) { return s.style.borderB == 4; }, 0x8004},
      {0x20004, [](const StateStyle& s) { return s.style.borderR == 8; }, 0x20004},
      {0x4, [](const StateStyle& s) { return s.style.borderColor.r == 0; }, 0},  // colour alone: nothing
      {0x400, [](const StateStyle& s) { return s.style.opacity == 0.5f; }, 0x400},
      {0x800, [](const StateStyle& s) { return s.style.hoverBg.color.b == 9 && (s.style.flags & StyleHasHoverBg); },
       0x800},
      {0x1000, [](const StateStyle& s) { return s.style.hoverFg.b == 0x0c && (s.style.flags & StyleHasHoverFg); },
       0x1000},
      {0x2000,
       [](const StateStyle& s) { return s.style.activeBg.color.b == 0x0f && (s.style.flags & StyleHasActiveBg); },
       0x2000},
      {0x800000, [](const StateStyle& s) { return s.style.shadows == &shadow && s.style.shadowCount == 0; }, 0x800000},
  };
  for (const Case& c : cases) {
    // A fresh base for each case starts with an empty mask, so bits from an earlier case cannot
    // pass for gained ones.
    StateStyle base;
    over.mask = c.mask;
    over.style.borderColor = RgbaHex(c.gained ? 0x999999 : 0x000000);
    StateStyleRefine(&base, over);
    EXPECT_TRUE(c.changed(base)) << std::hex << c.mask;
    EXPECT_EQ(base.mask, c.gained) << std::hex << c.mask;
  }
}

}  // namespace
}  // namespace vorn
