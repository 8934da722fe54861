// Accordions: in a window, a closed item whose reveal has settled has no content at all, opening
// it starts the reveal at height 0 and springs it to the content's height, and closing it takes
// the content out once the spring rests; under reduced motion a closed item keeps its reveal at
// 0 and opening jumps. Built alone: a disabled accordion or item has no chevron and no click, the
// clicked item's index reaches the toggle listener, the last item has no bottom border, and the
// title style overrides the size's paddings.

#include "vorn/component/accordion.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/select_trigger.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/reduce_motion.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

constexpr int kItems = 3;
constexpr f32 kFaceH = 60;  // each item's content; its panel adds 8 points of bottom padding

struct AccordionHost {
  bool open[kItems] = {true, false, false};
  int toggles = 0;
  int toggled = -1;
  Bounds trigger[kItems];
  Bounds reveal[kItems];
  int parts[kItems] = {};  // children of each item element: 1 the header alone, 2 with content

  static void OnToggle(AccordionHost* h, Ctx* ctx, const ClickEvent*, u64 index) {
    h->toggles++;
    h->toggled = int(index);
    if (index < u64(kItems)) h->open[index] = !h->open[index];
    Notify(ctx);
  }

  static El* Render(AccordionHost* h, Ctx* ctx) {
    base::Arena* a = ctx->arena;
    Accordion* acc = Accordion::New(ctx, S("faq"));
    acc->OnToggle(ListenForValue(Entity<AccordionHost>{ctx->self}, &AccordionHost::OnToggle));
    const char* titles[kItems] = {"Shipping", "Returns", "Warranty"};
    for (int i = 0; i < kItems; i++) {
      El* face = Div(a)->W(200)->H(kFaceH)->Bg(BackgroundSolidOf(Rgba{40, 90, 200, 255}));
      acc->Item(AccordionItem::New(ctx)->Title(S(titles[i]))->Open(h->open[i])->Child(face));
    }
    El* root = acc->IntoEl();
    int i = 0;
    for (El* item = root->firstChild; item && i < kItems; item = item->next, i++) {
      h->parts[i] = ComponentChildCount(item);
      item->firstChild->firstChild->BoundsOut(&h->trigger[i]);
      h->reveal[i] = Bounds{};
      if (El* reveal = item->firstChild->next) reveal->BoundsOut(&h->reveal[i]);
    }
    return Div(a)->W(400)->H(500)->Child(root);
  }
};

class AccordionWindowTest : public ComponentAppTest {
 protected:
  void Open() {
    host = EntityNew<AccordionHost>(app);
    w = TestWindowOpen(app, host.id, 400, 500, 1);
    TestRunUntilParked(app);
  }
  AccordionHost* H() { return EntityGet(app, host); }
  void Click(Bounds b) {
    f32 x = b.x + b.w / 2, y = b.y + b.h / 2;
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
    TestRunUntilParked(app);
  }

  Window* w = nullptr;
  Entity<AccordionHost> host;
};

TEST_F(AccordionWindowTest, OpeningRevealsFromZeroAndASettledClosedItemHasNoContent) {
  Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(H()->parts[0], 2);
  EXPECT_FLOAT_EQ(H()->reveal[0].h, kFaceH + 8);
  EXPECT_EQ(H()->parts[1], 1);
  EXPECT_EQ(H()->parts[2], 1);

  Click(H()->trigger[1]);
  EXPECT_EQ(H()->toggles, 1);
  EXPECT_EQ(H()->toggled, 1);
  ASSERT_EQ(H()->parts[1], 2);  // the reveal is there, still shut: no time has passed
  EXPECT_FLOAT_EQ(H()->reveal[1].h, 0);
  TestAdvanceClock(app, 48);
  EXPECT_GT(H()->reveal[1].h, 1);
  EXPECT_LT(H()->reveal[1].h, kFaceH + 7);
  TestAdvanceClock(app, 2000);
  EXPECT_NEAR(H()->reveal[1].h, kFaceH + 8, 0.5);

  Click(H()->trigger[1]);
  EXPECT_EQ(H()->toggled, 1);
  EXPECT_EQ(H()->parts[1], 2);  // closing animates before the content goes
  TestAdvanceClock(app, 2000);
  EXPECT_EQ(H()->parts[1], 1);
  EXPECT_EQ(H()->parts[0], 2);  // the other item never moved
}

TEST_F(AccordionWindowTest, ReducedMotionKeepsClosedRevealsAtZeroAndOpeningJumps) {
  MotionSetReduced(true, app);
  Open();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(H()->parts[2], 2);
  EXPECT_FLOAT_EQ(H()->reveal[2].h, 0);
  Click(H()->trigger[2]);
  EXPECT_EQ(H()->toggled, 2);
  EXPECT_FLOAT_EQ(H()->reveal[2].h, kFaceH + 8);  // at once, with no time passed
  Click(H()->trigger[2]);
  EXPECT_EQ(H()->parts[2], 2);
  EXPECT_FLOAT_EQ(H()->reveal[2].h, 0);
}

// The parts of one built item element.
struct ItemParts {
  El* item = nullptr;
  El* trigger = nullptr;
  El* chevron = nullptr;  // the trigger's last child when it is the chevron icon
};

ItemParts PartsOf(El* item) {
  ItemParts p;
  p.item = item;
  p.trigger = item && item->firstChild ? item->firstChild->firstChild : nullptr;
  El* last = p.trigger ? p.trigger->lastChild : nullptr;
  if (last && last->kind == ElIcon && last->iconName == IconChevronDown) p.chevron = last;
  return p;
}

void Heard(void*, Ctx*, const void*, u64) {}

using AccordionBuildTest = ComponentBuildTest;

TEST_F(AccordionBuildTest, DisabledItemsLastBorderAndClickIndex) {
  struct Case {
    bool accordionDisabled;
    bool itemDisabled[kItems];
  } cases[] = {
      {false, {false, true, false}},
      {true, {false, false, false}},
  };
  Listener toggle{};
  toggle.fn = u64(reinterpret_cast<uintptr_t>(&Heard));
  for (const Case& c : cases) {
    Accordion* acc = Accordion::New(&ctx, S("acc"))->Disabled(c.accordionDisabled)->OnToggle(toggle);
    for (int i = 0; i < kItems; i++) {
      acc->Item(AccordionItem::New(&ctx)->Title(S("Title"))->Open(i == 0)->Disabled(c.itemDisabled[i]));
    }
    acc->Item(nullptr);
    El* root = acc->IntoEl();
    ASSERT_EQ(ComponentChildCount(root), kItems);
    EXPECT_EQ(root->role, RoleGroup);
    EXPECT_FLOAT_EQ(root->style.border, 1);
    int i = 0;
    for (El* item = root->firstChild; item; item = item->next, i++) {
      std::string what =
          std::string(c.accordionDisabled ? "disabled accordion" : "accordion") + " item " + std::to_string(i);
      ItemParts p = PartsOf(item);
      ASSERT_NE(p.trigger, nullptr) << what;
      bool off = c.accordionDisabled || c.itemDisabled[i];
      EXPECT_EQ(p.chevron == nullptr, off) << what;
      EXPECT_EQ(p.trigger->Events().onClick.Empty(), off) << what;
      if (!off) EXPECT_EQ(p.trigger->Events().onClick.arg, u64(i)) << what;
      if (p.chevron) EXPECT_FLOAT_EQ(p.chevron->Cold().rotate, i == 0 ? 0.5f : 0) << what;  // turned while open
      EXPECT_FLOAT_EQ(item->style.borderB, i + 1 < kItems ? 1 : 0) << what;
      if (i + 1 < kItems) EXPECT_EQ(item->style.borderColor, t->border) << what;
    }
  }
}

TEST_F(AccordionBuildTest, TitleStyleOverridesTheSizedPaddings) {
  AccordionStyle title;
  title.paddingLeft = 30;
  title.color = Rgba{200, 0, 0, 255};
  AccordionStyle keep;  // as constructed: overrides nothing
  Accordion* acc = Accordion::New(&ctx, S("acc"))->WithSize(UiSize::Large());
  acc->Item(AccordionItem::New(&ctx)->Title(S("A"))->TitleStyle(title));
  acc->Item(AccordionItem::New(&ctx)->Title(S("B"))->TitleStyle(keep));
  El* root = acc->IntoEl();
  El* styled = PartsOf(root->firstChild).trigger;
  El* plain = PartsOf(root->firstChild->next).trigger;
  ASSERT_NE(styled, nullptr);
  ASSERT_NE(plain, nullptr);
  // Large: 12 above and below, 16 at the sides (no window: 16-point rem).
  EXPECT_FLOAT_EQ(plain->style.padT, 12);
  EXPECT_FLOAT_EQ(plain->style.padL, 16);
  EXPECT_FLOAT_EQ(styled->style.padL, 30);
  EXPECT_FLOAT_EQ(styled->style.padR, 16);
  EXPECT_EQ(styled->style.fg, (Rgba{200, 0, 0, 255}));
  EXPECT_NE(plain->style.fg, (Rgba{200, 0, 0, 255}));
  EXPECT_FLOAT_EQ(root->firstChild->style.fontSize, 16);
}

}  // namespace
}  // namespace vorn::component
