// The long-list components together in one headless frame (520 by 400), light and dark: a list
// of theme names with its selected row filled, a list of two sections with their headers and
// footers, the loading view's skeleton bars, and a tree of folders and files with a selected and
// an active row. Each frame is kept as a PNG artefact; pixel probes check what a person would see.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/base/fmt.h"
#include "vorn/component/component_test.h"
#include "vorn/component/list.h"
#include "vorn/component/tree.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

const char* const kLgThemes[] = {"Default Light", "Default Dark", "Solarized Light", "Solarized Dark", "Gruvbox"};

struct LgShown {
  Bounds themeRows[5];
  Bounds headers[2], footers[2];
  Bounds loading;
  Bounds treeRows[4];
};

struct LgView {
  LgShown* shown = nullptr;
  Entity<ListState> themes{kNoEntity}, sections{kNoEntity}, loading{kNoEntity};
  Entity<TreeState> tree{kNoEntity};

  static ListItem* Theme(Ctx* ctx, void* user, int, int, int flat) {
    auto* v = static_cast<LgView*>(user);
    El* text = TextEl(ctx->arena, S(kLgThemes[flat]))->Font(13)->BoundsOut(&v->shown->themeRows[flat]);
    return ListItem::New(ctx, text);
  }
  static ListItem* Item(Ctx* ctx, void*, int section, int row, int) {
    return ListItem::New(ctx, TextEl(ctx->arena, base::StrDup(ctx->arena, base::fmt("File %d.%d", section, row))));
  }
  static El* Header(Ctx* ctx, void* user, int section) {
    auto* v = static_cast<LgView*>(user);
    const vorn::Theme& t = *ThemeNow(ctx->app);
    return Div(ctx->arena)
        ->WFrac(1)
        ->H(22)
        ->PadX(8)
        ->Bg(BackgroundSolidOf(t.muted_background))
        ->Child(TextEl(ctx->arena, section == 0 ? S("Today") : S("Earlier"))->Font(12))
        ->BoundsOut(&v->shown->headers[section]);
  }
  static El* Footer(Ctx* ctx, void* user, int section) {
    auto* v = static_cast<LgView*>(user);
    return Div(ctx->arena)->WFrac(1)->H(14)->BoundsOut(&v->shown->footers[section]);
  }
  static bool Loading(Ctx*, void*) { return true; }

  static El* Pane(Ctx* ctx, float x, float y, El* child) {
    return Div(ctx->arena)->Absolute()->Left(x)->Top(y)->W(250)->H(190)->FlexCol()->Child(child);
  }
  static El* Render(LgView* v, Ctx* ctx) {
    const vorn::Theme& t = *ThemeNow(ctx->app);
    El* root = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background));
    root->Child(Pane(ctx, 5, 5, List::New(ctx, S("themes"), v->themes)->Items(v, &Theme)->Count(5)->IntoEl()));

    ListDelegate d;
    d.userData = v;
    d.renderItem = &Item;
    d.renderSectionHeader = &Header;
    d.renderSectionFooter = &Footer;
    const int counts[] = {2, 3};
    List* sectioned = List::New(ctx, S("sections"), v->sections)->WithDelegate(d)->Sections(counts, 2);
    root->Child(Pane(ctx, 265, 5, sectioned->IntoEl()));

    ListDelegate busy;
    busy.loading = &Loading;
    El* loading = List::New(ctx, S("loading"), v->loading)->WithDelegate(busy)->Count(10)->IntoEl();
    root->Child(Pane(ctx, 5, 205, loading->BoundsOut(&v->shown->loading)));

    root->Child(Pane(ctx, 265, 205, Tree::New(ctx, S("files"), v->tree)->IntoEl()));
    return root;
  }
};

// The tree: an expanded folder with a file and a collapsed folder inside, and a file at the root.
void LgTreeItems(App* app, Entity<TreeState> tree) {
  TreeItem items[4];
  const char* labels[4] = {"Projects", "plan.txt", "archive", "notes.md"};
  for (int i = 0; i < 4; i++) {
    items[i].id = S(labels[i]);
    items[i].label = S(labels[i]);
  }
  items[0].has_children = items[0].expanded = true;
  items[1].parent = items[2].parent = 0;
  items[1].depth = items[2].depth = 1;
  items[2].has_children = true;
  TreeState* s = EntityGet(app, tree);
  TreeSetItems(s, nullptr, items, 4);
  s->selected = 1;
  s->right_clicked = 3;
}

TEST(ListsGallery, LightAndDarkFramesShowSelectionSectionsSkeletonsAndTreeRows) {
  for (ThemeMode mode : {ThemeModeLight, ThemeModeDark}) {
    std::string what = mode == ThemeModeDark ? "dark" : "light";
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, mode);
    LgShown shown;
    Entity<LgView> e = EntityNew<LgView>(app);
    LgView* v = EntityGet(app, e);
    v->shown = &shown;
    v->themes = EntityNewState<ListState>(app);
    v->sections = EntityNewState<ListState>(app);
    v->loading = EntityNewState<ListState>(app);
    v->tree = EntityNewState<TreeState>(app);
    EntityGet(app, v->themes)->selected = 1;
    LgTreeItems(app, v->tree);
    Window* w = TestWindowOpen(app, e.id, 520, 400, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    WindowDrawFrameHeadless(w, 520, 400);  // the second frame knows the laid-out viewports
    w->redraw = true;
    HeadlessFrame frame(w, 520, 400);
    EXPECT_TRUE(frame.WritePng("component_frames", ("lists_gallery_" + what + ".png").c_str()));
    const vorn::Theme& t = *ThemeNow(app);
    Rgba bg = t.background;

    // The theme list: the selected row's fill beside its text, none beside the others'.
    Bounds sel = shown.themeRows[1], other = shown.themeRows[2];
    ASSERT_GT(sel.w, 0) << what;
    Rgba filled = ComponentPixel(frame, int(sel.x - 6), int(sel.y + sel.h / 2));
    EXPECT_TRUE(ComponentNear(filled, ComponentOver(t.list_active_background, bg), 2))
        << what << " " << ComponentHex(filled);
    EXPECT_EQ(ComponentPixel(frame, int(other.x - 6), int(other.y + other.h / 2)), bg) << what;

    // Sections: header, two items, footer, then the next section's header below them.
    EXPECT_GT(shown.headers[0].h, 0) << what;
    EXPECT_GT(shown.headers[1].y, shown.footers[0].y) << what;
    EXPECT_GT(shown.footers[0].y, shown.headers[0].y + shown.headers[0].h + 40) << what;  // two item rows
    Rgba header = ComponentPixel(frame, int(shown.headers[1].x + shown.headers[1].w - 4), int(shown.headers[1].y + 2));
    EXPECT_TRUE(ComponentNear(header, ComponentOver(t.muted_background, bg), 2)) << what << " " << ComponentHex(header);

    // The loading view: three rows of skeleton bars in their colour (pulsing, so near it).
    Bounds l = shown.loading;
    EXPECT_GT(ComponentCountNear(frame, Bounds{l.x, l.y, l.w, l.h}, bg, 0), 100) << what;
    int barRows = 0;
    for (int y = int(l.y); y < int(l.y + l.h); y++) barRows += !(ComponentPixel(frame, int(l.x + 20), y) == bg);
    EXPECT_GE(barRows, 3 * (20 + 12) - 6) << what << ": three bars of 1.25 rem and three of 0.75 rem";

    // The tree: the selected row filled with the accent, the active one outlined, the rest bare.
    TreeState* s = EntityGet(app, v->tree);
    float rh = s->row_height;
    float tx = 265 + 240, ty = 205;  // near the right end of each row
    Rgba accent = ComponentPixel(frame, int(tx), int(ty + rh * 1.5f));
    EXPECT_TRUE(ComponentNear(accent, ComponentOver(t.accent_background, bg), 2))
        << what << " " << ComponentHex(accent);
    EXPECT_EQ(ComponentPixel(frame, int(tx), int(ty + rh * 0.5f)), bg) << what;
    Rgba edge = ComponentOver(t.selection_background, bg);
    int outline = ComponentCountNear(frame, Bounds{265 + 100, ty + rh * 3 - 2, 100, 5}, edge, 8);
    EXPECT_GT(outline, 50) << what << ": the active row's top edge";
    EXPECT_EQ(ComponentCountNear(frame, Bounds{265 + 100, ty + rh * 2 - 2, 100, 5}, edge, 8), 0)
        << what << ": no outline between unmarked rows";
    // Icons: the folder rows and the file rows each draw something left of the label.
    int iconInk = 0;
    for (int row = 0; row < 4; row++) {
      float indent = row == 1 || row == 2 ? 28 : 12;
      iconInk +=
          ComponentCountNear(frame, Bounds{265 + indent, ty + rh * row + rh / 2 - 8, 16, 16}, t.foreground, 60) > 5;
    }
    EXPECT_EQ(iconInk, 4) << what;
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
