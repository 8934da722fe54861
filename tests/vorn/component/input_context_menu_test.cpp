// The text controls' right-click menu: the default rows by capabilities, a right click in a
// field that shows them on the headless platform and performs the picked row, a stale row number
// that no longer stands for the row shown, custom builders, a disabled binding, and a replaced
// provider whose pending request comes to nothing.

#include "vorn/component/input_context_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "build_view.h"
#include "vorn/base/arena.h"
#include "vorn/component/native_menu.h"
#include "vorn/editor_view/input_element.h"
#include "vorn/platform/headless/headless.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"

namespace vorn::component {
namespace {

// One text per row: the label with " [off]" when disabled, "-" for a separator.
std::string IcmRowsText(NativeMenu* menu) {
  std::string out;
  for (const NativeMenuItem& item : menu->items) {
    if (!out.empty()) out += "|";
    if (item.kind == NativeMenuKindSeparator) {
      out += "-";
      continue;
    }
    out += std::string(item.label.s, size_t(item.label.len));
    if (item.disabled) out += " [off]";
  }
  return out;
}

struct IcmCapabilityCase {
  const char* name;
  InputContextMenuCapabilities caps;
  const char* rows;
};

TEST(InputContextMenuRows, DefaultRowsFollowTheCapabilities) {
  InputContextMenuCapabilities plain;
  const IcmCapabilityCase cases[] = {
      {"no selection", plain, "Cut [off]|Copy [off]|Paste|-|Select All"},
      {"selection", plain.Selection(true), "Cut|Copy|Paste|-|Select All"},
      {"masked", plain.Selection(true).Masked(true), "Cut [off]|Copy [off]|Paste|-|Select All"},
      {"read-only", plain.Selection(true).Readonly(true), "Cut [off]|Copy|Paste [off]|-|Select All"},
      {"disabled", plain.Selection(true).Disabled(true), "Cut [off]|Copy|Paste [off]|-|Select All"},
      {"code editor without providers", plain.CodeEditor(true),
       "Go to Definition [off]|Show Code Actions [off]|-|Cut [off]|Copy [off]|Paste|-|Select All"},
      {"code editor with providers", plain.CodeEditor(true).GoToDefinition(true).CodeActions(true),
       "Go to Definition|Show Code Actions|-|Cut [off]|Copy [off]|Paste|-|Select All"},
      {"read-only code editor", plain.CodeEditor(true).GoToDefinition(true).CodeActions(true).Readonly(true),
       "Go to Definition|Show Code Actions [off]|-|Cut [off]|Copy [off]|Paste [off]|-|Select All"},
  };
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{nullptr, nullptr, arena, kNoEntity, 0};
  for (const IcmCapabilityCase& c : cases) {
    NativeMenu* menu = DefaultContextMenu(NativeMenu::New(&ctx), c.caps);
    EXPECT_EQ(IcmRowsText(menu), c.rows) << c.name;
  }
  // Values are the model's row numbers, separators counted; no menu state: no listener.
  NativeMenu* menu = DefaultContextMenu(NativeMenu::New(&ctx), plain);
  std::string values;
  for (const NativeMenuItem& item : menu->items) {
    values += std::to_string(item.value) + (item.listener.Empty() ? "" : "L") + " ";
  }
  EXPECT_EQ(values, "1 2 3 0 5 ");
  EXPECT_EQ(DefaultContextMenu(nullptr, plain), nullptr);
  base::ArenaDelete(arena);
}

constexpr base::PointF kIcmInField{40, 16};

struct IcmFieldHost {
  InputState field;
  bool bind = true;
  bool disabled = false;
  InputContextMenuBuilder builder = nullptr;
  void* builderData = nullptr;
};

class InputContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    app = TestAppNew();
    view = EntityNew<BuildView>(app);
    EntityGet(app, view)->build = [this](Ctx* ctx) {
      El* el = vorn::Input::New(ctx, &host.field);
      if (host.bind) {
        BindInputContextMenu(ctx, el, "field", &host.field, host.disabled, host.builder, host.builderData);
      }
      return Div(ctx->arena)->SizeFull()->Child(Div(ctx->arena)->W(300)->H(32)->Child(el));
    };
    InputSetValue(&host.field, base::Str("hello world"));
    // A window with a (headless) platform window: context menus show only on one.
    w = WindowOpenView(app, base::Str("field"), 400, 200, view.id, WinOpts{});
    ASSERT_NE(w, nullptr);
    TestSimulateResize(w, 400, 200);
  }
  void TearDown() override {
    // The text goes before its window, as an entity's would.
    host.field.~InputState();
    new (&host.field) InputState();
    TestAppFree(app);
    HeadlessReset();
  }
  // A right press and release in the field without settling: the menu request is posted.
  void RightClickUnsettled() {
    TestDispatchInputRaw(w, InputMouseDown(MouseRight, kIcmInField.x, kIcmInField.y, Modifiers{}, 1, false));
    TestDispatchInputRaw(w, InputMouseUp(MouseRight, kIcmInField.x, kIcmInField.y, Modifiers{}, 1));
  }
  void RightClick() {
    RightClickUnsettled();
    TestRunUntilParked(app);
  }
  std::string Clipboard() {
    base::Arena* a = base::ArenaNew();
    base::Str s = TestReadFromClipboard(a);
    std::string out = s.s ? std::string(s.s, size_t(s.len)) : std::string();
    base::ArenaDelete(a);
    return out;
  }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<BuildView> view;
  IcmFieldHost host;
};

TEST_F(InputContextMenuTest, ARightClickShowsTheFieldsRowsAndPerformsThePick) {
  int shows = HeadlessContextMenuState().shows;
  HeadlessQueueMenuAnswer(2);  // Select All: Cut and Copy take no id without a selection
  RightClick();
  ASSERT_EQ(HeadlessContextMenuState().shows, shows + 1);
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "Cut [off]\nCopy [off]\nPaste #1\n-\nSelect All #2\n");
  EXPECT_EQ(host.field.selection.start, 0);
  EXPECT_EQ(host.field.selection.end, 11);
  // A right click inside the selection keeps it; Copy is the second id now.
  HeadlessQueueMenuAnswer(2);
  RightClick();
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "Cut #1\nCopy #2\nPaste #3\n-\nSelect All #4\n");
  EXPECT_EQ(Clipboard(), "hello world");
  // Dismissed: nothing changes.
  HeadlessQueueMenuAnswer(0);
  host.field.readOnly = true;
  RightClick();
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "Cut [off]\nCopy #1\nPaste [off]\n-\nSelect All #2\n");
  EXPECT_EQ(std::string(InputCStr(&host.field)), "hello world");
}

TEST_F(InputContextMenuTest, AStaleRowNumberDoesNothingWhenItsRowChanged) {
  Ctx ctx{app, w, w->frameArena, kNoEntity, 0};
  Entity<InputContextMenuState> ms =
      ElementStateEntity<InputContextMenuState>(&ctx, "field", "component::InputContextMenu");
  ASSERT_TRUE(ms.Valid());
  ASSERT_EQ(EntityGet(app, ms)->state, &host.field);
  ctx.self = ms.id;
  host.field.selection = Selection{0, 5};
  host.field.mode = InputCodeEditor;
  base::Arena* arena = base::ArenaNew();
  ctx.arena = arena;
  NativeMenu* menu = DefaultContextMenu(NativeMenu::New(&ctx), InputContextMenuCapabilities::Of(&host.field));
  ASSERT_EQ(IcmRowsText(menu), "Go to Definition [off]|Show Code Actions [off]|-|Cut|Copy|Paste|-|Select All");
  // Row 5 was Copy; as a single-line field row 5 is Select All, which must not run instead.
  host.field.mode = InputSingleLine;
  const NativeMenuItem* copy = &menu->items[4];
  ListenerCall(app, w, Listener{copy->listener.fn | kListenerPassArg, copy->listener.target, 5}, nullptr);
  EXPECT_EQ(host.field.selection.end, 5);
  EXPECT_EQ(Clipboard(), "");
  // Built again as it is now, the same number is Select All and runs.
  menu = DefaultContextMenu(NativeMenu::New(&ctx), InputContextMenuCapabilities::Of(&host.field));
  ListenerCall(app, w, Listener{copy->listener.fn | kListenerPassArg, copy->listener.target, 5}, nullptr);
  EXPECT_EQ(host.field.selection.end, 11);
  // Numbers outside the rows, a separator and a disabled row do nothing.
  host.field.selection = Selection{3, 3};
  for (u64 value : {0ull, 4ull, 1ull, 2ull, 6ull, 99ull}) {
    InputContextMenuState::OnSelect(EntityGet(app, ms), &ctx, nullptr, value);
  }
  EXPECT_EQ(host.field.selection.start, 3);
  EXPECT_EQ(host.field.selection.end, 3);
  EXPECT_EQ(Clipboard(), "");
  base::ArenaDelete(arena);
}

struct IcmCustomMenu {
  int builds = 0;
  bool empty = false;
  static NativeMenu* Build(Ctx*, NativeMenu* menu, void* data) {
    auto* c = static_cast<IcmCustomMenu*>(data);
    c->builds++;
    return c->empty ? nullptr : menu->Menu("Only", 1);
  }
};

TEST_F(InputContextMenuTest, ACustomBuilderADisabledBindingAndNoMenu) {
  IcmCustomMenu custom;
  host.builder = &IcmCustomMenu::Build;
  host.builderData = &custom;
  TestDraw(w);
  int shows = HeadlessContextMenuState().shows;
  RightClick();
  EXPECT_EQ(custom.builds, 1);
  EXPECT_EQ(std::string(HeadlessLastMenuText()), "Only #1\n");
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 1);
  custom.empty = true;
  RightClick();
  EXPECT_EQ(custom.builds, 2);
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 1);
  host.disabled = true;
  TestDraw(w);
  RightClick();
  EXPECT_EQ(custom.builds, 2);
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 1);
}

int gIcmOtherBuilds = 0;
void IcmOtherBuilder(void*, vorn::NativeMenu*, InputContextMenuCapabilities, base::PointF, App*, Window*) {
  gIcmOtherBuilds++;
}
void IcmOtherDrop(void*) {}

TEST_F(InputContextMenuTest, AReplacedProviderDropsAPendingRequest) {
  int shows = HeadlessContextMenuState().shows;
  // A frame between the click and the request binds the same provider again: it still shows.
  RightClickUnsettled();
  TestDraw(w);
  TestRunUntilParked(app);
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 1);
  // Another provider taking the slot before the request runs: nothing shows.
  host.bind = false;
  RightClickUnsettled();
  static int otherRecord = 0;
  gIcmOtherBuilds = 0;
  InputOnContextMenu(&host.field, &IcmOtherBuilder, &otherRecord, &IcmOtherDrop);
  TestRunUntilParked(app);
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 1);
  EXPECT_EQ(gIcmOtherBuilds, 0);
  // And the provider coming back replaces that one: its request shows again.
  host.bind = true;
  TestDraw(w);
  RightClick();
  EXPECT_EQ(HeadlessContextMenuState().shows, shows + 2);
}

}  // namespace
}  // namespace vorn::component
