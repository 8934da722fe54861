// Copy buttons in a window on the pinned clock: a click puts the value on the test clipboard,
// reports it and shows the check icon for exactly 2,000 ms, during which clicks (also one that
// lands before the next frame) do nothing and no click reaches the ancestors; the name without a
// label; an empty value that copies nothing; and a button whose state is dropped before its timer
// fires (under ASan a touch of the freed state fails).

#include "vorn/component/copy_button.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

struct CopyHost {
  std::string value = "s3://photos/2024/beach.jpg";
  std::string label, name;
  int copies = 0;
  std::string copied;
  int ancestorClicks = 0;
  Bounds button;
  El* shown = nullptr;

  static void OnCopied(CopyHost* h, Ctx*, const ClipboardCopiedEvent* e) {
    h->copies++;
    h->copied.assign(e->text ? e->text : "", size_t(e->len));
  }
  static void OnAncestorClick(CopyHost* h, Ctx*, const ClickEvent*) { h->ancestorClicks++; }

  static El* Render(CopyHost* h, Ctx* ctx) {
    Entity<CopyHost> self{ctx->self};
    Clipboard* c = Clipboard::New(ctx, S("copy"))->Value(S(h->value))->Label(S(h->label));
    c->AccessibilityLabel(S(h->name))->OnCopied(Listen(self, &CopyHost::OnCopied));
    h->shown = c->IntoEl();
    h->shown->BoundsOut(&h->button);
    El* row = Div(ctx->arena)->PathClick(S("row"))->OnClick(Listen(self, &CopyHost::OnAncestorClick));
    return Div(ctx->arena)->W(300)->H(100)->Pad(10)->Child(row->Child(h->shown));
  }
};

// The icon the button shows.
IconName CopyIconOf(const El* el) {
  if (!el) return IconNone;
  if (el->kind == ElIcon) return IconName(el->iconName);
  for (const El* c = el->firstChild; c; c = c->next) {
    IconName found = CopyIconOf(c);
    if (found != IconNone) return found;
  }
  return IconNone;
}

class CopyButtonTest : public ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    TestPlatformClipboardWrite(S("before"));
    host = EntityNew<CopyHost>(app);
    w = TestWindowOpen(app, host.id, 300, 100, 1);
    TestRunUntilParked(app);
  }
  CopyHost* H() { return EntityGet(app, host); }
  void Press() {
    Bounds b = H()->button;
    f32 x = b.x + b.w / 2, y = b.y + b.h / 2;
    PlatformInput down = InputMouseDown(MouseLeft, x, y, Modifiers{}, 1, false);
    WindowDispatchInput(w, &down);
    PlatformInput up = InputMouseUp(MouseLeft, x, y, Modifiers{}, 1);
    WindowDispatchInput(w, &up);
  }
  void Click() {
    Press();
    TestRunUntilParked(app);
  }
  std::string Clip() { return Text(TestReadFromClipboard(arena)); }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestPlatformClipboardClear();
    ComponentAppTest::TearDown();
  }

  base::Arena* arena = base::ArenaNew();
  Window* w = nullptr;
  Entity<CopyHost> host;
};

TEST_F(CopyButtonTest, ACopyShowsTheCheckForTwoSecondsAndTakesNoClicksMeanwhile) {
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCopy);
  i64 changes = gTestPlatform.clipChanges;
  // Two clicks before the next frame: the second lands on the button as it was drawn.
  Press();
  Press();
  TestRunUntilParked(app);
  EXPECT_EQ(Clip(), H()->value);
  EXPECT_EQ(gTestPlatform.clipChanges, changes + 1);
  EXPECT_EQ(H()->copies, 1);
  EXPECT_EQ(H()->copied, H()->value);
  EXPECT_EQ(H()->ancestorClicks, 0);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCheck);
  EXPECT_TRUE(H()->shown->Events().onClick.Empty());

  TestPlatformClipboardWrite(S("meanwhile"));
  Click();
  EXPECT_EQ(Clip(), "meanwhile");
  EXPECT_EQ(H()->copies, 1);
  TestAdvanceClock(app, 1999);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCheck);
  TestAdvanceClock(app, 1);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCopy);

  H()->value = "second";
  NotifyEntity(app, host.id, w);
  TestRunUntilParked(app);
  Click();
  EXPECT_EQ(Clip(), "second");  // the state took the new value
  EXPECT_EQ(H()->copies, 2);
}

TEST_F(CopyButtonTest, WithoutALabelItIsNamedCopy) {
  struct Case {
    const char* label;
    const char* name;
    const char* expected;
  } cases[] = {
      {"", "", "Copy"},
      {"", "Copy the address", "Copy the address"},
      {"Path", "", "Path"},
  };
  for (const Case& c : cases) {
    H()->label = c.label;
    H()->name = c.name;
    NotifyEntity(app, host.id, w);
    TestRunUntilParked(app);
    EXPECT_EQ(Std(H()->shown->Aria().ariaLabel), c.expected) << c.label << "/" << c.name;
  }
}

TEST_F(CopyButtonTest, AnEmptyValueCopiesNothingButShowsTheCheck) {
  H()->value = "";
  NotifyEntity(app, host.id, w);
  TestRunUntilParked(app);
  i64 changes = gTestPlatform.clipChanges;
  Click();
  EXPECT_EQ(Clip(), "before");
  EXPECT_EQ(gTestPlatform.clipChanges, changes);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCheck);
  EXPECT_EQ(H()->copies, 1);
  EXPECT_EQ(H()->copied, "");
}

TEST_F(CopyButtonTest, AStateDroppedBeforeItsTimerIsNeverTouched) {
  Click();
  ASSERT_EQ(CopyIconOf(H()->shown), IconCheck);
  Ctx ctx{app, w, arena, kNoEntity, 0};
  Entity<ClipboardState> state =
      ElementStateEntity<ClipboardState>(&ctx, S("copy"), S("vorn::component::ClipboardState"));
  ClipboardState* s = EntityGet(app, state);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->copied);
  EXPECT_NE(s->timerId, 0);
  EntityDrop(app, state.id);
  TestAdvanceClock(app, 2500);  // the reset timer fires on a dropped entity
  // The next frame makes a fresh state: the copy icon again, and a click copies.
  NotifyEntity(app, host.id, w);
  TestRunUntilParked(app);
  EXPECT_EQ(CopyIconOf(H()->shown), IconCopy);
  TestPlatformClipboardWrite(S("before"));
  Click();
  EXPECT_EQ(Clip(), H()->value);
  EXPECT_EQ(H()->copies, 2);
}

}  // namespace
}  // namespace vorn::component
