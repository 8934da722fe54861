// Button groups and the split dropdown button: what a group's listener hears in single and
// multiple mode, the shared borders and outer corners of a strip, a group of one, the caret's
// accessible name and the ghost dropdown that stays lit while its menu is open.

#include "vorn/component/button_group.h"

#include <gtest/gtest.h>

#include <vector>

#include "vorn/component/component_test.h"
#include "vorn/component/popup_menu.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/popup_menu.h"
#include "vorn/platform/headless/input_sim.h"

namespace vorn::component {
namespace {

// Drives the group's click handler directly and builds strips and split buttons as element trees,
// then reads the styles back from the elements. A probe entity gathers the index lists that the
// listener is given, so selection rules can be compared as plain vectors. The split button is
// drawn in a window instead: its view rebuilds the tree when drawn and stores the new root, so
// element pointers have to be fetched again after a redraw.
struct GroupProbe {
  std::vector<std::vector<int>> heard;
  // Copies the reported range into a vector, so the test can compare it after the call without
  // relying on the change's own storage.
  static void OnChange(GroupProbe* p, Ctx*, const ButtonGroupChange* c) {
    p->heard.emplace_back(c->indices, c->indices + c->count);
  }
  static El* Render(GroupProbe*, Ctx* ctx) { return Div(ctx->arena); }
};

TEST(ButtonGroupState, SingleAndMultipleSelections) {
  App* app = TestAppNew();
  Entity<GroupProbe> probe = EntityNew<GroupProbe>(app);
  Ctx ctx{app, nullptr, nullptr, kNoEntity, 0};
  struct Case {
    bool multiple;
    std::vector<int> selected;
    int click;
    std::vector<int> want;
  } cases[] = {
      {false, {1}, 1, {1}},          // single: the selected one stays
      {false, {1}, 2, {2}},          // single: only the new one
      {true, {0, 2, 1}, 2, {0, 1}},  // multiple: removed, the others keep their order
      {true, {0}, 3, {0, 3}},        // multiple: appended
  };
  // The state is new for each case but the probe is shared, so its record is cleared before the
  // click.
  for (const Case& c : cases) {
    ButtonGroupState s;
    for (int i : c.selected) s.selected.Append(i);
    s.multiple = c.multiple;
    s.listener = Listen(probe, &GroupProbe::OnChange);
    EntityGet(app, probe)->heard.clear();
    // The handler is called without a window or an event; the last argument alone says which child
    // was clicked.
    ButtonGroupState::OnChildClick(&s, &ctx, nullptr, u64(c.click));
    ASSERT_EQ(EntityGet(app, probe)->heard.size(), 1u);
    EXPECT_EQ(EntityGet(app, probe)->heard[0], c.want);
    // The click only reports the selection it would lead to. With {0} selected and a click on 3,
    // the listener hears {0, 3} while the state still holds one index.
    EXPECT_EQ(s.selected.Size(), int(c.selected.size())) << "the state itself is not changed";
    s.disabled = true;
    // The record is not cleared before this second click, so a size still at 1 means that nothing
    // was added.
    ButtonGroupState::OnChildClick(&s, &ctx, nullptr, u64(c.click));
    EXPECT_EQ(EntityGet(app, probe)->heard.size(), 1u) << "a disabled group reports nothing";
  }
  TestAppFree(app);
}

class ButtonGroupBuildTest : public ComponentBuildTest {};

TEST_F(ButtonGroupBuildTest, StripSharesBordersAndRoundsOuterCorners) {
  for (bool vertical : {false, true}) {
    ButtonGroup* g = ButtonGroup::New(&ctx, "g")->Outline()->Vertical(vertical);
    for (const char* n : {"a", "b", "c"}) g->Child(Button::New(&ctx, base::Str(n))->Label(base::Str(n)));
    El* root = g->IntoEl();
    std::vector<El*> bs;
    for (El* c = root->firstChild; c; c = c->next) bs.push_back(c);
    ASSERT_EQ(bs.size(), 3u);
    EXPECT_GT(bs[0]->style.borderL, 0);
    EXPECT_GT(bs[0]->style.borderT, 0);
    // Neighbours share one line, so the second button gives up its leading side: the top in a
    // column, the left in a row. The first button then rounds only at the start of the strip and
    // the last only at its end.
    if (vertical) {
      EXPECT_EQ(bs[1]->style.borderT, 0) << "no doubled line between rows";
      EXPECT_GT(bs[1]->style.borderL, 0);
      EXPECT_GT(bs[0]->style.radiusTR, 0);
      EXPECT_EQ(bs[0]->style.radiusBL, 0);
      EXPECT_GT(bs[2]->style.radiusBL, 0);
    } else {
      EXPECT_EQ(bs[1]->style.borderL, 0) << "no doubled line between columns";
      EXPECT_GT(bs[1]->style.borderT, 0);
      EXPECT_EQ(bs[0]->style.radiusTR, 0);
      EXPECT_GT(bs[0]->style.radiusBL, 0);
      EXPECT_GT(bs[2]->style.radiusTR, 0);
    }
    EXPECT_EQ(bs[1]->style.radiusTL + bs[1]->style.radiusTR + bs[1]->style.radiusBR + bs[1]->style.radiusBL, 0);
  }
  El* one = ButtonGroup::New(&ctx, "one")->Outline()->Child(Button::New(&ctx, "x")->Label("x"))->IntoEl();
  EXPECT_GT(one->firstChild->style.border, 0) << "a group of one keeps its whole border";
}

struct DropView {
  Entity<PopupMenuState> menu{kNoEntity};
  bool withLabel = false;
  El* root = nullptr;
  static El* Render(DropView* v, Ctx* ctx) {
    PopupMenu* m = PopupMenu::New(ctx, "m")->MenuWithAction("Copy as path", 1, 0);
    // Keeps the handle of the menu's state, so the test can open the menu between two frames.
    v->menu = m->state;
    DropdownButton* d = DropdownButton::New(ctx, "split")->WithVariant(ButtonGhost)->Menu(m);
    if (v->withLabel) d->MenuAccessibilityLabel("Copy options");
    d->Button_(Button::New(ctx, "copy")->Label("Copy"));
    v->root = d->IntoEl();
    return Div(ctx->arena)->SizeFull()->Pad(10)->Child(v->root);
  }
};

TEST(DropdownButtonFrame, GhostStaysLitWhileOpenAndTheCaretIsNamed) {
  App* app = TestAppNew();
  ThemeStateOf(app);
  Entity<DropView> view = EntityNew<DropView>(app);
  Window* w = TestWindowOpen(app, view.id, 400, 300, 1);
  TestDraw(w);
  DropView* v = EntityGet(app, view);
  El* action = v->root->firstChild;
  El* caret = ComponentFindId(v->root, "popup");
  ASSERT_NE(caret, nullptr);
  std::string name(caret->Aria().ariaLabel.s, size_t(caret->Aria().ariaLabel.len));
  base::Str want = Tr("DropdownButton.more_options");
  EXPECT_EQ(name, std::string(want.s, size_t(want.len)));
  Rgba closed = action->style.bg.color;
  // The menu is opened through its state, with no pointer involved, so the new colour cannot come
  // from a hover.
  PopupMenuOf(app, v->menu.id)->open = true;
  w->redraw = true;
  TestDraw(w);
  // The second draw stored a new root, so the action half is looked up again; the closed colour
  // was copied beforehand.
  action = v->root->firstChild;
  EXPECT_NE(action->style.bg.color, closed) << "open: the action half stays lit at half the hover alpha";
  EXPECT_TRUE(action->style.flags & StyleHasGroupHoverBg) << "it lights with the caret's hover";
  v->withLabel = true;
  w->redraw = true;
  TestDraw(w);
  caret = ComponentFindId(v->root, "popup");
  EXPECT_EQ(std::string(caret->Aria().ariaLabel.s, size_t(caret->Aria().ariaLabel.len)), "Copy options");
  TestAppFree(app);
}

}  // namespace
}  // namespace vorn::component
