// The settings bindings through their descriptors, drawn in a window: item fields built only for
// the page the surface shows, an item without content or with children refused, a content that
// builds nothing (its own field, building) shown as the slot's failure in place, the item's style
// on its field, style refused by pages and the surface, and the surface's keyed state kept while
// its pages are reordered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/separator/separator.h"
#include "component_shell/settings/settings.h"
#include "component_shell/support/binding_helpers.h"
#include "vorn/component/settings.h"
#include "vorn/shell/spec_arena.h"
#include "vorn/text/input_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using test::BindingTest;
using test::HasText;

// The helpers build a node tree by hand from the inside out: a label goes into an item, items into
// a group, groups into a page, pages into a surface. A test makes the result `root`, draws it with
// Open or Redraw, then reads the last frame through Find, the retained state through State, or the
// messages through Logged. The binding log is shared and searched as a whole, so a test clears it
// before the redraw whose messages it wants to see.
class SettingsTest : public BindingTest {
 protected:
  static constexpr int kW = 800, kH = 600;
  // The one string is both the text and the id, so Find with that string tells whether this field
  // was built into the last frame.
  u32 Label(const char* text) {
    const char* kept = Keep(text);
    u32 node = Plain(shell::SpecText, kept);
    Id(node, kept);
    return node;
  }
  // Returns void because ASSERT_TRUE leaves through a plain return. A failed fill therefore ends
  // only this helper, and the caller carries on with the slot unfilled.
  void Fill(u32 parent, const char* slot, u32 child) {
    shell::SpecError e;
    ASSERT_TRUE(spec.FillSlot(parent, base::Str(slot), child, &e));
  }
  // Passing kSpecNoNode leaves the content slot unfilled, which is how a test gets an item that
  // must be refused.
  u32 Item(const char* title, u32 content) {
    u32 item = Make("SettingItem", {Str(Keep(title))});
    if (content != shell::kSpecNoNode) Fill(item, "content", content);
    return item;
  }
  u32 Group(std::vector<u32> items) {
    u32 group = Make("SettingGroup", {});
    EXPECT_TRUE(Call(group, "title", {Str("General")}));
    for (u32 item : items) Attach(group, item);
    return group;
  }
  u32 Page(const char* title, std::vector<u32> groups) {
    u32 page = Make("SettingPage", {Str(Keep(title))});
    for (u32 group : groups) Attach(page, group);
    return page;
  }
  u32 Surface(const char* id, std::vector<u32> pages) {
    u32 surface = Make("Settings", {Str(Keep(id))});
    for (u32 page : pages) Attach(surface, page);
    return surface;
  }
  component::SettingsState* State(const char* id) {
    Ctx c{app, window, frame, view.id, 0};
    return EntityGet(app, component::SettingsStateFor(&c, base::Str(id)));
  }
  bool Logged(const std::string& text) const { return test::gBindingLog.find(text) != std::string::npos; }
  El* Find(const char* id) { return test::FindId(Last(), id); }
};

// What the recorders store: whole pages clamped to the largest int, widths as floats, and the
// keywords of the last call, an empty array clearing them.
TEST_F(SettingsTest, RecordersStoreClampedPagesFloatWidthsAndTheLastKeywords) {
  u32 surface = Make("Settings", {Str("s")});
  // 3e9 is above the int maximum of 2147483647, and the next value, 2 to the 64th, does not fit a
  // 64-bit integer either. The clamp has to come before the conversion, since casting an
  // out-of-range double to an integer is undefined.
  ASSERT_TRUE(Call(surface, "default_selected_page", {Num(3e9)}));
  ASSERT_TRUE(Call(surface, "default_selected_page", {Num(18446744073709551616.0)}));
  // 16777217 is 2 to the 24th plus one, the first whole number a float cannot hold. It rounds to
  // 16777216, so both ends of the range are stored equal.
  ASSERT_TRUE(Call(surface, "sidebar_size_range", {Num(16777217), Num(16777216)}));
  const shell::SpecNode& node = *spec.nodes[(int)surface];
  // Operations are indexed in call order, and a repeated call adds one instead of replacing the
  // earlier: 0 and 1 are the two page calls, 2 is the size range. The cast is unchecked, so use it
  // only on nodes made by the settings recorders.
  auto op = [&](int i) {
    return static_cast<const component_shell::settings::SettingsOp*>(shell::NodeOp(node, i).payload->payload);
  };
  EXPECT_EQ(op(0)->page, 2147483647);
  EXPECT_EQ(op(1)->page, 2147483647);
  EXPECT_EQ(op(2)->width, 16777216.0f);
  EXPECT_EQ(op(2)->maximum, 16777216.0f);

  u32 item = Item("Theme", Label("theme-field"));
  ComponentArgument words;
  words.kind = shell::ArgumentArray;
  ComponentArgument items[] = {Str("dark"), Str("light")};
  words.items = items;
  words.item_count = 2;
  ASSERT_TRUE(Call(item, "keywords", {words}));
  std::string failure;
  // The copy keeps the array kind and the count of two; only the elements change, so the number in
  // second place is the sole reason for refusal.
  ComponentArgument mixed = words;
  ComponentArgument bad[] = {Str("dark"), Num(1)};
  mixed.items = bad;
  // Both refused calls are made on the item that already has its keywords. The search for "light"
  // further down thus also shows that a refused call leaves the stored ones alone.
  EXPECT_FALSE(Call(item, "keywords", {mixed}, &failure));
  EXPECT_EQ(failure, "keywords expects strings");
  EXPECT_FALSE(Call(item, "keywords", {Str("dark")}, &failure));
  EXPECT_EQ(failure, "keywords expects string array");
  u32 cleared = Item("Font", Label("font-field"));
  ASSERT_TRUE(Call(cleared, "keywords", {words}));
  ComponentArgument none;
  none.kind = shell::ArgumentArray;
  ASSERT_TRUE(Call(cleared, "keywords", {none}));
  root = Surface("prefs", {Page("Page", {Group({item, cleared})})});
  Open(kW, kH);
  // The surface's search finds an item by its keywords.
  component::SettingsState* state = State("prefs");
  ASSERT_NE(state, nullptr);
  // "light" occurs in neither item's title nor its field text, so only a stored keyword can make
  // an item match.
  InputSetValue(&state->search, base::Str("light"));
  Redraw();
  EXPECT_NE(Find("theme-field"), nullptr) << "kept its keywords";
  EXPECT_EQ(Find("font-field"), nullptr) << "its keywords were cleared";
}

TEST_F(SettingsTest, APayloadOfAnotherRecordFailsTheNode) {
  Open(kW, kH);
  for (const char* component : {"SettingItem", "SettingGroup", "SettingPage", "Settings"}) {
    SCOPED_TRACE(component);
    // Each component is tried with a payload of another type and with none at all, and both must
    // give the same message.
    for (u32 node : {Forge<separator::SeparatorPayload>(component), Forge(component, nullptr)}) {
      root = node;
      // Without this, the message left by the first forged node would satisfy the check for the
      // second.
      test::gBindingLog.clear();
      Redraw();
      EXPECT_TRUE(Logged(std::string("`") + component + "`: " + component + " payload\n")) << test::gBindingLog;
    }
  }
}

TEST_F(SettingsTest, OnlyTheShownPageBuildsItsFields) {
  // The second page's field fails whenever it is built, so its failure says whether it was.
  root = Surface("prefs", {Page("Shown", {Group({Item("Name", Label("name-field"))})}),
                           Page("Other", {Group({Item("Broken", Forge<separator::SeparatorPayload>("Field"))})})});
  Open(kW, kH);
  EXPECT_NE(Find("name-field"), nullptr) << test::gBindingLog;
  EXPECT_FALSE(Logged("failed to materialize")) << test::gBindingLog;
  EXPECT_EQ(runtime.ComponentFailureCount(), 0u);

  component::SettingsState* state = State("prefs");
  ASSERT_NE(state, nullptr);
  // Pages are counted from zero, so 1 is "Other", the page with the forged field.
  state->selected_page = 1;
  test::gBindingLog.clear();
  Redraw();
  EXPECT_EQ(Find("name-field"), nullptr);
  EXPECT_TRUE(Logged("shell: failed to materialize `Field`: Field received an incompatible payload"))
      << test::gBindingLog;
  EXPECT_GT(runtime.ComponentFailureCount(), 0u);
}

TEST_F(SettingsTest, AnItemNeedsContentAndNoChildren) {
  Open(kW, kH);
  root = Surface("prefs", {Page("Page", {Group({Item("Empty", shell::kSpecNoNode)})})});
  test::gBindingLog.clear();
  Redraw();
  EXPECT_TRUE(Logged("shell: failed to materialize `SettingItem`: SettingItem requires content(element)\n"))
      << test::gBindingLog;

  // The content is filled so that the missing-content refusal cannot apply, leaving the extra
  // child as the only fault.
  u32 item = Item("Crowded", Label("field"));
  Attach(item, Label("stray"));
  root = Surface("prefs", {Page("Page", {Group({item})})});
  test::gBindingLog.clear();
  Redraw();
  EXPECT_TRUE(Logged("shell: failed to materialize `SettingItem`: SettingItem does not accept children\n"))
      << test::gBindingLog;
}

TEST_F(SettingsTest, AContentThatBuildsNothingShowsTheSlotFailureInPlace) {
  // A tree cannot hold its own ancestor as content, so the content node is marked as building,
  // as it is while the surface builds it, and the item's field is asked for then.
  u32 content = Label("field");
  u32 item = Item("Name", content);
  El* carrier = Materialize(item);
  ASSERT_NE(carrier, nullptr) << test::gBindingLog;
  auto* record = static_cast<CarrierRecord*>(carrier->HookCtxGet());
  ASSERT_NE(record, nullptr);
  // The payload is untyped, so the tag must match before the cast below can be relied on; hence an
  // assertion that stops the test.
  ASSERT_EQ(record->tag, &shell::PayloadTagOf<component::SettingItem>::tag);
  auto* kit = static_cast<component::SettingItem*>(record->payload);
  ASSERT_NE(kit->field_render.render, nullptr);
  component::RenderOptions options = component::RenderOptions::New();
  // The item holds a callback for its field, and the field is built when that is called. Calling
  // it directly allows the same content to be asked for twice, in different conditions.
  El* built = kit->field_render.render(kit->field_render.data, &options, &ctx);
  EXPECT_NE(test::FindId(built, "field"), nullptr) << "built while nothing else builds it";
  spec.nodes[(int)content]->building = true;
  El* refused = kit->field_render.render(kit->field_render.data, &options, &ctx);
  EXPECT_TRUE(HasText(refused, "Failed to render setting field: no element"));
  EXPECT_EQ(test::FindId(refused, "field"), nullptr);
  // The checks above are EXPECT, which do not return, so the flag is put back even when one of
  // them fails.
  spec.nodes[(int)content]->building = false;
}

TEST_F(SettingsTest, AnItemsStyleLandsOnItsFieldAndPagesAndSurfacesRefuseStyle) {
  u32 item = Item("Name", Label("name-field"));
  Style(item, "bg", "#ff0000");
  root = Surface("prefs", {Page("Page", {Group({item})})});
  Open(kW, kH);
  El* field = Find("name-field");
  ASSERT_NE(field, nullptr) << test::gBindingLog;
  // Red at 255 with green at 0 tells the requested colour from a white background, which would
  // also have full red.
  EXPECT_EQ(field->style.bg.color.r, 255);
  EXPECT_EQ(field->style.bg.color.g, 0);

  u32 page = Page("Page", {Group({Item("Name", Label("f"))})});
  Style(page, "p_4");
  root = Surface("prefs", {page});
  test::gBindingLog.clear();
  Redraw();
  EXPECT_TRUE(Logged("`SettingPage`: SettingPage carries data rather than a box, so it does not implement Styled\n"))
      << test::gBindingLog;

  root = Surface("prefs", {Page("Page", {Group({Item("Name", Label("f"))})})});
  // Here the refused node is the root, so the failure text stands in place of the whole surface.
  Style(root, "p_4");
  test::gBindingLog.clear();
  Redraw();
  EXPECT_TRUE(Logged("`Settings`: Settings carries data rather than a box, so it does not implement Styled\n"))
      << test::gBindingLog;
  EXPECT_TRUE(HasText(Last(), "Failed to render Settings"));
}

TEST_F(SettingsTest, ReorderedPagesKeepTheSurfacesState) {
  // Every call makes new nodes, so nothing can carry over through them; the id "prefs" is what the
  // two surfaces share.
  auto pages = [&](bool swapped) {
    u32 first = Page("First", {Group({Item("One", Label("first-field"))})});
    u32 second = Page("Second", {Group({Item("Two", Label("second-field"))})});
    return swapped ? Surface("prefs", {second, first}) : Surface("prefs", {first, second});
  };
  root = pages(false);
  Open(kW, kH);
  component::SettingsState* state = State("prefs");
  ASSERT_NE(state, nullptr);
  state->selected_page = 1;
  Redraw();
  EXPECT_NE(Find("second-field"), nullptr) << test::gBindingLog;

  root = pages(true);
  Redraw();
  // Comparing addresses shows that the state was kept, not recreated with equal values.
  EXPECT_EQ(State("prefs"), state) << "the same keyed state";
  EXPECT_EQ(state->selected_page, 1) << "the selection the user made survives";
  // The selection is a position, not a page: index 1 showed "Second" before the swap and shows
  // "First" after it.
  EXPECT_NE(Find("first-field"), nullptr) << "the page now second is shown";
}

}  // namespace
}  // namespace vorn::component_shell
