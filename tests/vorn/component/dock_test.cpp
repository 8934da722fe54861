// The dock's styled chrome: the skin switches over a live and a dropped DockState (defaults,
// ignored setters, observers told of a change), panel handles, the panel title's fallbacks, the
// dragged-panel card with and without a window's base size, the unavailable-panel placeholder,
// and the skin fields a panel description carries.

#include "vorn/component/dock.h"

#include <gtest/gtest.h>

#include <string>

#include "component_test.h"
#include "vorn/component/translations.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/window.h"

namespace vorn::component {
namespace {

// Reads back the fields of built elements and skins; nothing here is painted. Most cases run on
// the fixture's application, context and theme, while the one that needs a window's base size
// makes its own application, window and arena and frees them at its end. The skin cases build a
// DockSkin from an entity handle, so the state can be dropped while the skin is still in use. The
// panel cases fill a DockPanelDef on the stack and pass its address to the builders.
std::string DkStr(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }

class DockSkinTest : public ComponentBuildTest {};

TEST_F(DockSkinTest, ADroppedStateReadsTheDefaultsAndIgnoresSetters) {
  Entity<DockState> e = EntityNewState<DockState>(app);
  DockSkin skin = DockSkin::New(e);
  // A live state answers what it holds.
  skin.SetPanelStyle(app, nullptr, 1);
  // Each value set in this block is the opposite of the default checked after the drop (style 1
  // against 0, toggle false against true), so a setter that did nothing would fail the reads
  // below.
  skin.SetToggleButtonVisible(app, nullptr, false);
  skin.SetCloseButtonVisible(app, nullptr, true);
  skin.SetCollapsedTabBarVisible(app, nullptr, false);
  skin.SetSplitDividerLineVisible(app, nullptr, false);
  EXPECT_EQ(skin.GetPanelStyle(app), 1);
  EXPECT_FALSE(skin.IsToggleButtonVisible(app));
  EXPECT_TRUE(skin.IsCloseButtonVisible(app));
  EXPECT_FALSE(skin.IsCollapsedTabBarVisible(app));
  EXPECT_FALSE(skin.IsSplitDividerLineVisible(app));
  EntityDrop(app, e.id);
  // The skin now holds the handle of a dropped entity. 3 and true both differ from the defaults 0
  // and false, so a write that still landed somewhere would show in the reads.
  skin.SetPanelStyle(app, nullptr, 3);
  skin.SetCloseButtonVisible(app, nullptr, true);
  EXPECT_EQ(skin.GetPanelStyle(app), 0);
  EXPECT_TRUE(skin.IsToggleButtonVisible(app));
  EXPECT_FALSE(skin.IsCloseButtonVisible(app));
  EXPECT_TRUE(skin.IsCollapsedTabBarVisible(app));
  EXPECT_TRUE(skin.IsSplitDividerLineVisible(app));
  // No application at all: the defaults too.
  EXPECT_EQ(skin.GetPanelStyle(nullptr), 0);
  // With no application there is no state to write to; the call only has to return.
  skin.SetPanelStyle(nullptr, nullptr, 2);
  // Addresses are compared, not contents: the skin hands out the one shared renderer.
  EXPECT_EQ(skin.Renderer(), &ThemedRenderer().r);
}

// An observer that is itself an entity: the listener is bound to its id, and the callback receives
// this state as its first argument.
struct DkCounter {
  int calls = 0;
  static void On(DkCounter* c, Ctx*, const void*) { c->calls++; }
};

TEST_F(DockSkinTest, ASetterTellsTheStatesObservers) {
  Entity<DockState> e = EntityNewState<DockState>(app);
  Entity<DkCounter> counter = EntityNewState<DkCounter>(app);
  // A result of 0 is taken as a failed registration. Going on without one would make the counts
  // below meaningless, hence the assert.
  ASSERT_NE(EntityObserveRaw(app, e.id, ListenerOf(counter.id, reinterpret_cast<ListenerFn>(&DkCounter::On))), 0);
  DockSkin skin = DockSkin::New(e);
  skin.SetSplitDividerLineVisible(app, nullptr, false);
  skin.SetPanelStyle(app, nullptr, 1);
  // Both setters moved a value off its default, and each gave a call of its own: 2, not one merged
  // notice.
  EXPECT_EQ(EntityGet(app, counter)->calls, 2);
  EntityDrop(app, e.id);
  // The last stored style was 1, so 0 would be a real change if the state were alive. The count
  // staying at 2 is therefore due to the drop.
  skin.SetPanelStyle(app, nullptr, 0);
  EXPECT_EQ(EntityGet(app, counter)->calls, 2) << "a dropped state notifies nobody";
}

TEST_F(DockSkinTest, PanelHandlesCopyTheDescription) {
  DockPanelDef def;
  def.name = base::Str("files");
  def.title = base::Str("Files");
  def.closable = false;
  PanelHandle h = PanelHandle::New(def);
  // Only the original is changed after the handle is made. The handle still answers "Files", so it
  // keeps its own title field.
  def.title = base::Str("changed");
  EXPECT_EQ(DkStr(h.Get().title), "Files");
  EXPECT_EQ(DkStr(h.IntoPanelView().name), "files");
  EXPECT_FALSE(panel_handle(def).Get().closable);
  // Unlike New, Of looks at the caller's description in place: the address is the same, so the
  // description must outlive the handle.
  EXPECT_EQ(&PanelHandle::Of(&def)->Get(), &def);
  EXPECT_EQ(DkStr(PanelHandle::FromView(def).Get().title), "changed");
}

// The user pointer picks the outcome: null makes the renderer decline, anything else yields an
// element known by its id. This also shows that the description's user value reaches the renderer.
El* DkOwnTitle(Ctx* ctx, void* user, Rgba) {
  return user ? TextEl(ctx->arena, base::Str("own"))->Id(base::Str("own-title")) : nullptr;
}

TEST_F(DockSkinTest, PanelTitleFallsBackToTheTextTitleAndThenThePanelName) {
  // Its value is never read; its address merely serves as a non-null user pointer.
  int some = 0;
  struct Case {
    const char* name;
    const char* title;
    bool renderer;
    void* user;
    const char* want;  // null: the renderer's own element
  } cases[] = {
      {"files", "Files", false, nullptr, "Files"},
      {"files", "", false, nullptr, "files"},
      {"files", "Files", true, nullptr, "Files"},  // the renderer gives nothing
      {"files", "Files", true, &some, nullptr},
  };
  Rgba red = RgbaHex(0xff0000);
  for (const Case& c : cases) {
    DockPanelDef def;
    def.name = base::Str(c.name);
    def.title = base::Str(c.title);
    def.user = c.user;
    if (c.renderer) def.renderTitle = &DkOwnTitle;
    El* el = PanelTitle(&ctx, &def, red);
    ASSERT_NE(el, nullptr);
    // The renderer ignores the colour it is given, so its element is checked by id alone and the
    // text and colour checks are skipped.
    if (!c.want) {
      EXPECT_TRUE(ComponentIdIs(el, "own-title"));
      continue;
    }
    EXPECT_EQ(DkStr(el->text), c.want);
    EXPECT_EQ(el->style.fg.Word(), red.Word());
  }
  // A null panel still gives an element, with empty text, so a caller can add the result without a
  // check.
  El* none = PanelTitle(&ctx, nullptr, red);
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->text.len, 0);
}

TEST_F(DockSkinTest, TheDragPreviewIs96WideWith12And4PaddingWithoutAWindow) {
  DockPanelDef def;
  def.name = base::Str("files");
  El* card = DragPanelPreview::New(&ctx, &def)->IntoEl();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(ComponentIdIs(card, "drag-panel"));
  EXPECT_FLOAT_EQ(card->style.w, 96);
  EXPECT_FLOAT_EQ(card->style.padL, 12);
  EXPECT_FLOAT_EQ(card->style.padR, 12);
  EXPECT_FLOAT_EQ(card->style.padT, 4);
  EXPECT_FLOAT_EQ(card->style.padB, 4);
  EXPECT_FLOAT_EQ(card->style.opacity, 0.75f);
  EXPECT_FLOAT_EQ(card->style.border, 1);
  EXPECT_EQ(card->style.fg.Word(), t->tab_foreground.Word());
  ASSERT_NE(card->firstChild, nullptr);
  // No title was set, so the card goes through the same fallback as the panel title and shows the
  // name.
  EXPECT_EQ(DkStr(card->firstChild->text), "files");
  EXPECT_FLOAT_EQ(card->firstChild->style.lineHeight, 1);
}

// The sizes follow the base size in proportion to 16. At 20 the factor is 1.25: 96 becomes 120, 12
// becomes 15, 4 becomes 5, and the placeholder's 24 becomes 30.
TEST(DockSkinWindow, TheDragPreviewScalesWithTheWindowsBaseSize) {
  App* app = TestAppNew();
  Window* w = TestWindowOpen(app, kNoEntity, 200, 100, 1);
  WindowSetRemSize(w, 20);
  base::Arena* arena = base::ArenaNew();
  Ctx ctx{app, w, arena, kNoEntity, 0};
  DockPanelDef def;
  El* card = DragPanelPreview::New(&ctx, &def)->IntoEl();
  EXPECT_FLOAT_EQ(card->style.w, 120);
  EXPECT_FLOAT_EQ(card->style.padL, 15);
  EXPECT_FLOAT_EQ(card->style.padT, 5);
  El* placeholder = DockInvalidPanelRender(&ctx, nullptr);
  EXPECT_FLOAT_EQ(placeholder->style.padT, 30);
  // The card and the placeholder were built through this arena, so it goes only after the last
  // read of their styles.
  base::ArenaDelete(arena);
  TestAppFree(app);
}

TEST_F(DockSkinTest, AnUnavailablePanelSaysSoInMutedText) {
  El* el = DockInvalidPanelRender(&ctx, nullptr);
  ASSERT_NE(el, nullptr);
  EXPECT_FLOAT_EQ(el->style.padT, 24);
  EXPECT_FLOAT_EQ(el->style.padB, 24);
  ASSERT_NE(el->firstChild, nullptr);
  // The apostrophe is the curly U+2019, several bytes in UTF-8; a straight one would not compare
  // equal.
  EXPECT_EQ(DkStr(el->firstChild->text), "This panel isn\u2019t available in this version.");
  EXPECT_EQ(el->firstChild->style.fg.Word(), t->muted_foreground.Word());
}

TEST_F(DockSkinTest, APanelCarriesItsSkinFields) {
  DockPanelDef def;
  EXPECT_FALSE(DockPanelTitleBar(&def));
  EXPECT_FALSE(DockPanelContentPadding(&def));
  EXPECT_EQ(DockPanelTabTitle(&def).len, 0);
  DockPanelSetTitleBar(&def, true);
  DockPanelSetContentPadding(&def, true);
  DockPanelSetTabTitle(&def, base::Str("Tab"));
  // A lambda without captures converts to the plain function pointer the setter takes. It is never
  // called here; only its being stored is checked.
  DockPanelSetTools(&def, [](Ctx*, void*) -> El* { return nullptr; });
  EXPECT_TRUE(DockPanelTitleBar(&def));
  EXPECT_TRUE(DockPanelContentPadding(&def));
  EXPECT_EQ(DkStr(DockPanelTabTitle(&def)), "Tab");
  EXPECT_NE(DockPanelTools(&def), nullptr);
  // These two were never set, so they stay null after the other fields are filled.
  EXPECT_EQ(DockPanelColors(&def), nullptr);
  EXPECT_EQ(DockPanelExtraHeader(&def), nullptr);
  // An empty string takes the tab title away again, back to the length 0 of a fresh description.
  DockPanelSetTabTitle(&def, base::Str{});
  EXPECT_EQ(DockPanelTabTitle(&def).len, 0);
  EXPECT_FALSE(DockPanelTitleBar(nullptr));
}

}  // namespace
}  // namespace vorn::component
