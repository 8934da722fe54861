// The file list pane as a user sees it, drawn on the headless platform and kept as pictures
// among the test artefacts (folder "file_list_png"), in the light theme and the dark one: a
// 600 x 400 pane over the fixture's "docs" with its folders in their folder colour, a selected
// row, the cursor's frame on another row and the scrollbar's thumb after a scroll; and the home
// view. Regions of each picture are checked against the theme's colours. Last, the pane drawn
// onto a frame kept from frame to frame (as the desktop window keeps it) after the pointer, a
// click, the wheel or the theme changed it: the same pixels as the pane drawn whole.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "app/windows.h"
#include "build_view.h"
#include "file_list/file_list.h"
#include "file_list_fixture.h"
#include "headless_frame.h"
#include "settings_test_util.h"
#include "vorn/base/kit_clock.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/paint/paint_target.h"
#include "vorn/paint/scene.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/input_records.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_metrics.h"
#include "window/file_list_pane.h"
#include "window/file_list_view.h"
#include "window/tabs.h"
#include "window/ui_style.h"

namespace {

using vorn::component::ComponentNear;
using vorn::component::ComponentPixel;

constexpr int kPaneW = 600, kPaneH = 400;
constexpr float kHeaderH = 26;

class FileListPngTest : public vorn::component::ComponentAppTest {
 protected:
  void SetUp() override {
    ComponentAppTest::SetUp();
    viewId = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, viewId);
    view->entity = viewId.id;
    AppTabsInit(view);
    host = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      view->renderLeaf = view->dockFocused;
      vorn::El* root = vorn::Div(c->arena)->SizeFull()->FlexCol();
      return root->Child(RenderFileList(view, c));
    };
  }
  void TearDown() override {
    w = nullptr;
    ComponentAppTest::TearDown();
  }

  void Open() { w = vorn::TestWindowOpen(app, host.id, kPaneW, kPaneH, 1); }
  // Two frames: the pane's bounds recorded by the first are the second's metrics.
  void Draw() {
    for (int i = 0; i < 2; i++) {
      w->redraw = true;
      vorn::TestDraw(w);
    }
  }
  // A background token's colour.
  vorn::Rgba Token(const char* key) const { return vorn::ThemeTokenByKey(*vorn::ThemeNow(app), key).color; }
  // A colour as painted over the list's background.
  vorn::Rgba OverList(vorn::Rgba c) const { return vorn::RgbaBlend(Token("list.background"), c); }
  vorn::Rgba OverList(const char* key) const { return OverList(Token(key)); }
  vorn::Rgba Border() const { return OverList(vorn::ThemeNow(app)->border); }
  // Pixels of the folder colour in the icon column of the row whose top is y.
  static int FolderPixels(const vorn::HeadlessFrame& f, float top, float rowH) {
    const vorn::Rgba folder{0xF2, 0xB9, 0x30, 0xFF};
    int n = 0;
    for (int y = int(top); y < int(top + rowH); y++) {
      for (int x = 0; x < 40; x++) n += ComponentNear(ComponentPixel(f, x, y), folder, 2);
    }
    return n;
  }

  vorn::Entity<AppView> viewId;
  AppView* view = nullptr;
  vorn::Entity<vorn::BuildView> host;
  vorn::Window* w = nullptr;
  FileListFixture fx;
};

// "docs": "..", drafts/, old/, then 36 files. Scrolled by one row: "drafts" is the top row.
// The cursor on "old" (not selected: its frame shows), "chapter-02.md" selected; right after
// the scroll the thumb shows, where before it there was none.
TEST_F(FileListPngTest, APaneOfAFolderWithSelectionCursorAndThumbLightAndDark) {
  std::string docs = fx.home + "/docs";
  ASSERT_TRUE(AppGoDir(view, base::Str(docs.c_str(), int(docs.size()))));
  ASSERT_EQ(view->list.count, 1 + FileListFixture::kDocsFolders + FileListFixture::kDocsFiles);
  Open();
  const float rowH = float(UiRowH());
  struct Mode {
    vorn::ThemeMode mode;
    const char* name;
  };
  for (Mode m : {Mode{vorn::ThemeModeLight, "light"}, Mode{vorn::ThemeModeDark, "dark"}}) {
    SCOPED_TRACE(m.name);
    vorn::ThemeSet(app, m.mode);
    AppClearSelection(view);
    view->scroll = 0;
    view->lastScrollTime = 0;
    view->cursor = 0;
    Draw();
    vorn::TestAdvanceClock(app, 2000);  // whatever scrolled before has let its thumb fade out
    Draw();
    ListMetrics metrics = MeasureList(view, nullptr);
    ASSERT_GT(metrics.max_scroll, 0) << "38 rows scroll in 400 points";
    ASSERT_GT(metrics.thumb_len, 0);
    const float thumbX = kPaneW - 4 - 4;
    {
      vorn::HeadlessFrame before(w, kPaneW, kPaneH);
      vorn::Rgba at = ComponentPixel(before, thumbX, metrics.thumb_top + 8);
      EXPECT_FALSE(ComponentNear(at, OverList("scrollbar.thumb.background"), 2)) << "no thumb before a scroll";
    }

    // The scroll: one row down, just now.
    view->scroll = rowH;
    view->lastScrollTime = vorn::TimeNow();
    view->cursor = 2;                              // "old"
    FileRowSetSelected(view->list.rows[4], true);  // "chapter-02.md"
    ASSERT_EQ(std::string(view->list.rows[2]->name.s, size_t(view->list.rows[2]->name.len)), "old");
    Draw();
    vorn::TestAdvanceClock(app, 200);  // the thumb has faded in
    Draw();
    metrics = MeasureList(view, nullptr);
    vorn::HeadlessFrame f(w, kPaneW, kPaneH);
    EXPECT_TRUE(f.WritePng("file_list_png", (std::string("pane_") + m.name + ".png").c_str()));

    // Row k of the list (visible index k) has its top at header + k * row height - scroll.
    auto top = [&](int k) { return kHeaderH + float(k) * rowH - view->scroll; };
    EXPECT_GT(FolderPixels(f, top(1), rowH), 20) << "drafts";
    EXPECT_GT(FolderPixels(f, top(2), rowH), 20) << "old";
    EXPECT_EQ(FolderPixels(f, top(3), rowH), 0) << "chapter-01.md is a file";
    // The selected row's background, in an empty stretch of its name cell.
    vorn::Rgba selected = ComponentPixel(f, 300.0f, top(4) + rowH / 2);
    EXPECT_TRUE(ComponentNear(selected, OverList("list.active.background"), 2))
        << int(selected.r) << "," << int(selected.g) << "," << int(selected.b);
    // The cursor's frame: the border colour on the row's top and bottom edges, the list's
    // background inside.
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, 300.0f, top(2)), Border(), 3));
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, 300.0f, top(2) + rowH - 1), Border(), 3));
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, 300.0f, top(2) + rowH / 2), Token("list.background"), 2));
    // A plain row is the list's background.
    EXPECT_TRUE(ComponentNear(ComponentPixel(f, 300.0f, top(6) + rowH / 2), Token("list.background"), 2));
    // The thumb, where the metrics put it (probed over a plain row).
    ASSERT_GT(metrics.thumb_len, 0);
    vorn::Rgba thumb = ComponentPixel(f, thumbX, metrics.thumb_top + 8);
    EXPECT_TRUE(ComponentNear(thumb, OverList("scrollbar.thumb.background"), 3))
        << int(thumb.r) << "," << int(thumb.g) << "," << int(thumb.b);
  }
}

// The home view: no column header, its first group's header row at the pane's very top and the
// locations under it.
TEST_F(FileListPngTest, TheHomeViewLightAndDark) {
  // The fixture's home, so the picture shows the same locations on every machine.
  const char* was = getenv("HOME");
  std::string oldHome = was ? was : "";
  setenv("HOME", fx.home.c_str(), 1);
  bool home = AppGoHome(view);
  if (was) setenv("HOME", oldHome.c_str(), 1);
  else unsetenv("HOME");
  ASSERT_TRUE(home);
  ASSERT_GT(view->list.count, 0);
  ASSERT_TRUE(view->list.rows[0]->isHeader) << "the home view starts with a group's header";
  Open();
  const float rowH = float(UiRowH());
  for (vorn::ThemeMode mode : {vorn::ThemeModeLight, vorn::ThemeModeDark}) {
    bool dark = mode == vorn::ThemeModeDark;
    SCOPED_TRACE(dark ? "dark" : "light");
    vorn::ThemeSet(app, mode);
    Draw();
    vorn::HeadlessFrame f(w, kPaneW, kPaneH);
    EXPECT_TRUE(f.WritePng("file_list_png", dark ? "home_dark.png" : "home_light.png"));
    EXPECT_EQ(FileListHeaderH(view), 0);
    EXPECT_GT(FolderPixels(f, rowH, rowH), 20) << "the first location's folder icon";
    vorn::Rgba head = OverList("list.head.background");
    for (float y : {1.0f, rowH / 2, rowH - 3}) {
      vorn::Rgba at = ComponentPixel(f, 200.0f, y);  // past the group's title, before its column labels
      EXPECT_TRUE(ComponentNear(at, head, 2)) << y << ": " << int(at.r) << "," << int(at.g) << "," << int(at.b);
    }
  }
}

// A surface kept from frame to frame, as the desktop window keeps its frame: each frame is drawn
// over what the last one left.
struct KeptFrame {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPaneW, kPaneH);
  KeptFrame() { vorn::PaintSurfaceKeepsFrames(surface); }
  ~KeptFrame() { cairo_surface_destroy(surface); }
  KeptFrame(const KeptFrame&) = delete;
  KeptFrame& operator=(const KeptFrame&) = delete;
  void Draw(vorn::Window* w) {
    cairo_t* cr = cairo_create(surface);
    w->redraw = true;
    vorn::WindowDrawFrame(w, cr, kPaneW, kPaneH, kPaneW, kPaneH);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
};

// The frame the window drew last, replayed whole onto a fresh surface: the same primitives the
// kept frame was repainted from, so that what differs is the partial repaint's doing (a second
// frame could differ in what it shows).
struct WholeReplay {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPaneW, kPaneH);
  explicit WholeReplay(vorn::Window* w) {
    cairo_t* cr = cairo_create(surface);
    bool saved = vorn::scene::gNoSceneBegin;
    vorn::scene::gNoSceneBegin = true;  // the target keeps the scene's last frame
    if (vorn::PaintTargetBegin(&w->paint, cr, kPaneW, kPaneH)) {
      vorn::scene::Replay(&w->paint, nullptr, vorn::scene::ReplayAll);
      vorn::PaintTargetEnd(&w->paint);
    }
    vorn::scene::gNoSceneBegin = saved;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
  }
  ~WholeReplay() { cairo_surface_destroy(surface); }
  WholeReplay(const WholeReplay&) = delete;
  WholeReplay& operator=(const WholeReplay&) = delete;
};

// Pixels (of four bytes) that differ between two surfaces of the pane's size.
int PixelsApart(cairo_surface_t* a, cairo_surface_t* b) {
  int n = 0;
  for (int y = 0; y < kPaneH; y++) {
    const unsigned char* ra = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
    const unsigned char* rb = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
    for (int x = 0; x < kPaneW; x++) n += std::memcmp(ra + 4 * x, rb + 4 * x, 4) != 0;
  }
  return n;
}

enum class Repaint { Damaged, Scrolled, Whole };

// The whole file-manager window (caption, path bar, pane, status bar) over the fixture's "docs",
// as the application opens it, with its data folder and home in the test's own folder.
struct FileListWindowFramesTest : SettingsTest {
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Window* w = nullptr;
  FileListFixture fx;

  void SetUp() override {
    SettingsTest::SetUp();
    app = vorn::TestAppNew();
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    w = OpenViewWindow(app, e.id, kPaneW, kPaneH);
    ASSERT_NE(w, nullptr);
    std::string docs = fx.home + "/docs";
    ASSERT_TRUE(AppGoDir(view, base::Str(docs.c_str(), int(docs.size()))));
  }
  void TearDown() override {
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }
  void Send(vorn::PlatformInput in) { vorn::WindowDispatchInput(w, &in); }
};

// Each change is made as a user makes it; the frame that shows it is drawn over the kept frame
// of the one before, then compared with the same frame replayed whole onto a fresh surface.
TEST_F(FileListWindowFramesTest, AWindowRepaintedWhereItChangedEqualsTheWindowDrawnWhole) {
  const float rowH = float(UiRowH());
  const vorn::Modifiers none{};
  auto list = [&] { return view->dock[view->dockFocused].listBounds; };
  auto rowMiddle = [&](int k) { return list().y + FileListHeaderH(view) + (float(k) + 0.5f) * rowH - view->scroll; };
  auto headerMiddle = [&] { return list().y + FileListHeaderH(view) / 2; };
  struct Case {
    const char* name;
    std::function<void()> change;
    Repaint expected;
  };
  const Case cases[] = {
      {"the pointer moved onto a column's header",
       [&] { Send(vorn::InputMouseMove(list().x + 40, headerMiddle(), false, vorn::MouseLeft, none)); },
       Repaint::Damaged},
      {"a click moved the cursor and the selection",
       [&] {
         Send(vorn::InputMouseDown(vorn::MouseLeft, list().x + 200, rowMiddle(4), none, 1, false));
         Send(vorn::InputMouseUp(vorn::MouseLeft, list().x + 200, rowMiddle(4), none, 1));
       },
       Repaint::Damaged},
      {"the wheel scrolled two rows",
       [&] { Send(vorn::InputScrollWheel(list().x + 200, rowMiddle(6), 0, -2 * rowH, true, none, vorn::TouchMoved)); },
       Repaint::Scrolled},
      {"the theme changed", [&] { vorn::ThemeSet(app, vorn::ThemeModeDark); }, Repaint::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vorn::ThemeSet(app, vorn::ThemeModeLight);
    AppClearSelection(view);
    view->scroll = 0;
    view->lastScrollTime = 0;  // the thumb an earlier scroll showed is gone
    view->cursor = 0;
    KeptFrame kept;
    vorn::scene::Invalidate(&w->paint);        // the kept frame is a new surface
    for (int i = 0; i < 2; i++) kept.Draw(w);  // the first lays out where the second's pointer lands
    Send(vorn::InputMouseMove(list().x + 200, rowMiddle(8), false, vorn::MouseLeft, none));
    kept.Draw(w);
    vorn::scene::SceneStats before = vorn::scene::Stats(&w->paint);
    c.change();
    kept.Draw(w);
    vorn::scene::SceneStats after = vorn::scene::Stats(&w->paint);
    ASSERT_EQ(after.unchangedFrames, before.unchangedFrames) << "the change shows in the frame";
    EXPECT_EQ(after.scrollReuses - before.scrollReuses, c.expected == Repaint::Scrolled ? 1 : 0);
    if (c.expected == Repaint::Damaged) EXPECT_LT(after.damagedFraction, 0.5f);
    if (c.expected == Repaint::Whole) EXPECT_EQ(after.damagedFraction, 1);
    WholeReplay whole(w);
    EXPECT_EQ(PixelsApart(kept.surface, whole.surface), 0);
  }
}

}  // namespace
