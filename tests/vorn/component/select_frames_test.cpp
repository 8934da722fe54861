// Selects and a combobox painted headless (520 by 420), light and dark, and once right to left:
// an open searchable select with a section header, a badge pill, check marks and the highlighted
// row; a select near the bottom whose popup opens above it; a multiple combobox whose trigger
// reads "2 selected". Each frame is kept as a PNG artefact; pixel probes check what a person sees.

#include <gtest/gtest.h>

#include <string>

#include "headless_frame.h"
#include "test_str.h"
#include "vorn/component/combobox.h"
#include "vorn/component/component_test.h"
#include "vorn/component/select.h"
#include "vorn/elements/element.h"
#include "vorn/headless_components/layout_direction.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

SearchableListItem SfItem(const char* label, const char* id, int section) {
  SearchableListItem it;
  it.label = S(label);
  it.id = S(id);
  it.section = section;
  return it;
}

SearchableListItem SfWithBadge(SearchableListItem it, const char* badge) {
  it.badge = S(badge);
  return it;
}

const SearchableListItem kSfFiles[] = {SfItem("Documents", "docs", 0), SfWithBadge(SfItem("Downloads", "dl", 0), "12"),
                                       SfItem("Music", "music", 0), SfItem("Backups", "bak", 1),
                                       SfItem("Projects", "proj", 1)};
const base::Str kSfTitles[] = {S("Places"), S("Archive")};
const SearchableListItem kSfSizes[] = {SfItem("Small", "s", 0), SfItem("Medium", "m", 0), SfItem("Large", "l", 0)};

struct SfView {
  Entity<SelectState> files{kNoEntity}, sizes{kNoEntity};
  Entity<ComboboxState> tags{kNoEntity};
  Bounds filesTrigger, sizesTrigger;
  El* filesRoot = nullptr;
  El* sizesRoot = nullptr;
  El* tagsRoot = nullptr;

  static El* Place(Ctx* ctx, float x, float y, El* child) {
    return Div(ctx->arena)->Absolute()->Left(x)->Top(y)->W(220)->Child(child);
  }
  static El* Render(SfView* v, Ctx* ctx) {
    const Theme& t = *ThemeNow(ctx->app);
    El* page = Div(ctx->arena)->SizeFull()->Bg(BackgroundSolidOf(t.background));
    Select* files = Select::New(ctx, S("files"), v->files);
    files->header.items = kSfFiles;
    files->header.item_count = 5;
    files->header.section_titles = kSfTitles;
    files->header.section_count = 2;
    files->Multiple(true)->TriggerBoundsOut(&v->filesTrigger);
    v->filesRoot = files->IntoEl();
    page->Child(Place(ctx, 20, 20, v->filesRoot));

    Select* sizes = Select::New(ctx, S("sizes"), v->sizes);
    sizes->header.items = kSfSizes;
    sizes->header.item_count = 3;
    sizes->TriggerBoundsOut(&v->sizesTrigger);
    v->sizesRoot = sizes->IntoEl();
    page->Child(Place(ctx, 280, 370, v->sizesRoot));

    Combobox* tags = Combobox::New(ctx, S("tags"), v->tags);
    tags->select.header.items = kSfSizes;
    tags->select.header.item_count = 3;
    tags->Multiple(true);
    v->tagsRoot = tags->IntoEl();
    page->Child(Place(ctx, 280, 20, v->tagsRoot));
    return page;
  }
};

Bounds SfBoundsOf(El* root, const char* id) {
  El* el = ComponentFindId(root, id);
  return el ? el->bounds : Bounds{};
}

// How many pixels of the box differ from the colour by more than the tolerance.
int SfInk(const HeadlessFrame& f, Bounds b, Rgba bg) {
  int n = 0;
  for (int y = int(b.y); y < int(b.y + b.h); y++) {
    for (int x = int(b.x); x < int(b.x + b.w); x++) n += !ComponentNear(ComponentPixel(f, x, y), bg, 40);
  }
  return n;
}

void SfCheckFrame(App* app, SfView* v, Window* w, const std::string& what, bool rtl) {
  HeadlessFrame frame(w, 520, 420);
  EXPECT_TRUE(frame.WritePng("component_frames", ("select_" + what + ".png").c_str()));
  const Theme& t = *ThemeNow(app);

  // The searchable select: the search row, a header, the highlighted row filled with the accent.
  ASSERT_NE(ComponentFindId(v->filesRoot, "query"), nullptr) << what;
  Bounds list = SfBoundsOf(v->filesRoot, "list");
  ASSERT_GT(list.h, 0) << what;
  EXPECT_GE(list.y, v->filesTrigger.y + v->filesTrigger.h) << what << ": below its trigger";
  Bounds music = SfBoundsOf(v->filesRoot, "row-2");
  ASSERT_GT(music.w, 0) << what;
  Rgba lit = ComponentPixel(frame, rtl ? music.x + music.w - 3 : music.x + 3, music.y + music.h / 2);
  EXPECT_TRUE(ComponentNear(lit, t.accent_background, 3)) << what << " " << ComponentHex(lit);
  // Check marks: ink at the end of the checked Documents row, none at the end of Music's.
  Bounds docs = SfBoundsOf(v->filesRoot, "row-0");
  float markX = rtl ? docs.x + 6 : docs.x + docs.w - 20;
  Rgba docsBg = ComponentPixel(frame, rtl ? docs.x + docs.w - 3 : docs.x + 3, docs.y + 3);
  EXPECT_GT(SfInk(frame, Bounds{markX, docs.y + 4, 14, docs.h - 8}, docsBg), 6) << what << ": the check mark";
  Bounds dl = SfBoundsOf(v->filesRoot, "row-1");
  EXPECT_EQ(SfInk(frame, Bounds{rtl ? dl.x + 6 : dl.x + dl.w - 20, dl.y + 4, 14, dl.h - 8}, docsBg), 0)
      << what << ": an unchecked row's mark is invisible";
  // The badge pill on Downloads: the primary fill somewhere in the row.
  EXPECT_GT(ComponentCountNear(frame, dl, t.primary_background, 3), 20) << what << ": the badge pill";

  // The select near the bottom opened above its trigger.
  Bounds above = SfBoundsOf(v->sizesRoot, "list");
  ASSERT_GT(above.h, 0) << what;
  EXPECT_LE(above.y + above.h, v->sizesTrigger.y) << what << ": placed above";
  EXPECT_EQ(EntityGet(app, v->sizes)->placement, 0) << what;

  // The combobox's trigger reads "2 selected".
  El* tags = ComponentFindId(v->tagsRoot, "tags");
  ASSERT_NE(tags, nullptr);
  EXPECT_EQ(ComponentFirstChildText(tags->firstChild), "2 selected") << what;
  // Its chevron sits at the end of the reading direction.
  Bounds tb = EntityGet(app, v->tags)->trigger_bounds;
  Bounds start{rtl ? tb.x + 4 : tb.x + tb.w - 30, tb.y + 6, 26, tb.h - 12};
  Bounds end{rtl ? tb.x + tb.w - 30 : tb.x + 4, tb.y + 6, 26, tb.h - 12};
  Rgba fill = ComponentPixel(frame, tb.x + tb.w / 2, tb.y + 2);
  EXPECT_GT(SfInk(frame, start, fill), 4) << what << ": the chevron";
  EXPECT_GT(SfInk(frame, end, fill), 4) << what << ": the title's first letters";
}

TEST(SelectFrames, OpenSelectsAPopupAboveAndAComboboxTriggerLightDarkAndRightToLeft) {
  struct Case {
    ThemeMode mode;
    bool rtl;
    const char* name;
  } cases[] = {{ThemeModeLight, false, "light"}, {ThemeModeDark, false, "dark"}, {ThemeModeLight, true, "rtl"}};
  for (const Case& c : cases) {
    App* app = TestAppNew();
    ThemeStateOf(app);
    ThemeSet(app, c.mode);
    if (c.rtl) LayoutDirectionSetGlobal(app, LayoutRtl);
    Entity<SfView> e = EntityNew<SfView>(app);
    SfView* v = EntityGet(app, e);
    v->files = SelectState::New(app);
    v->sizes = SelectState::New(app);
    v->tags = ComboboxState::New(app);
    EntityGet(app, v->files)->Searchable(true);
    Window* w = TestWindowOpen(app, e.id, 520, 420, 1);
    ASSERT_NE(w, nullptr);
    w->redraw = true;
    WindowDrawFrameHeadless(w, 520, 420);
    SelectState* files = EntityGet(app, v->files);
    files->selected.Append(0);
    files->selected.Append(3);
    // Opened in place: moving focus into one popup would blur (and close) the other.
    files->open = true;
    SearchableListHighlight(files, 2);
    EntityGet(app, v->sizes)->open = true;
    const base::Str two[] = {S("s"), S("l")};
    EntityGet(app, v->tags)->SetSelectedValues(two, 2, nullptr);
    for (int i = 0; i < 3; i++) {  // the popups show from their second frame, then settle
      w->redraw = true;
      WindowDrawFrameHeadless(w, 520, 420);
      TestAdvanceClock(app, 200);
    }
    w->redraw = true;
    SfCheckFrame(app, v, w, c.name, c.rtl);
    TestAppFree(app);
  }
}

}  // namespace
}  // namespace vorn::component
