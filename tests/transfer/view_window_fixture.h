// The whole file-manager view drawn in a headless window as the program's window draws it, over
// a folder the test makes ("work": a folder "photos.2024" and the files a.txt, b.txt, c.txt,
// report.final.pdf and .bashrc, each holding its own name), its listeners reaching the view
// entity: the fixture of the tests that drive the view's dialogs and editors with commands, keys
// and clicks.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/windows.h"
#include "build_view.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "fs/archive/archive_writer.h"
#include "fs/archive/fs_archive.h"
#include "fs/fs_test_util.h"
#include "settings_test_util.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"

// The element of that id in a tree, or null.
inline vorn::El* ViewFindEl(vorn::El* el, const std::string& id, int depth = 0) {
  if (!el || depth > 200) return nullptr;
  if (el->id.s && std::string(el->id.s, size_t(el->id.len)) == id) return el;
  for (vorn::El* c = el->firstChild; c; c = c->next) {
    if (vorn::El* found = ViewFindEl(c, id, depth + 1)) return found;
  }
  return nullptr;
}

class ViewWindowTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    work = dir / "work";
    for (const std::string& d : {work, work + "/photos.2024"}) mkdir(d.c_str(), 0755);
    for (const char* f : {"a.txt", "b.txt", "c.txt", "report.final.pdf", ".bashrc"}) {
      ASSERT_TRUE(WriteText(work + "/" + f, f));
    }
    app = vorn::TestAppNew();
    vorn::ThemeStateOf(app);
    vorn::Entity<AppView> e = vorn::EntityNew<AppView>(app);
    view = vorn::EntityGet(app, e);
    InitView(view);
    view->app = app;
    view->entity = e.id;
    view->quickAccessShown = false;
    gFmViews.push_back(view);  // listed, as an open window's view is: notifications find it
    host = vorn::EntityNew<vorn::BuildView>(app);
    vorn::EntityGet(app, host)->build = [this](vorn::Ctx* c) {
      vorn::Ctx vc = *c;
      vc.self = view->entity;
      root = AppView::Render(view, &vc);
      return root;
    };
    window = vorn::TestWindowOpen(app, host.id, kW, kH, 1);
    arena = base::ArenaNew();
    ctx = vorn::Ctx{app, window, arena, view->entity, 0};
    ASSERT_TRUE(AppGoDir(view, S(work)));
  }
  void TearDown() override {
    ArchiveForgetCached();  // the shared index cache outlives the test otherwise
    base::ArenaDelete(arena);
    vorn::TestAppFree(app);
    SettingsTest::TearDown();
  }

  // Selects exactly the rows of these names.
  void Select(const std::vector<std::string>& names) {
    for (int i = 0; i < view->list.count; i++) FileRowSetSelected(view->list.rows[i], false);
    for (const std::string& name : names) {
      int row = FileListFindName(&view->list, S(name));
      ASSERT_GE(row, 0) << name;
      FileRowSetSelected(view->list.rows[row], true);
    }
  }
  void Draw() {
    window->redraw = true;
    vorn::TestDraw(window);
  }
  // Drawn twice past a dialog's entrance, so that bounds and colours are final.
  void Settle() {
    Draw();
    vorn::TestAdvanceClock(app, 500);
    Draw();
  }
  void Run(CmdId id) {
    CmdRun(view, &ctx, id);
    Settle();
  }
  // Writes "box.zip" beside work, holding the folder "inner" with a copy of a.txt; *inside gets
  // the path of that folder as the lists show it.
  void MakeBoxZip(std::string* inside) {
    const std::string zip = dir / "box.zip";
    char err[256] = {};
    ArchiveWriter* w = ArchiveWriterOpen(S(zip), ArchiveFormatZip, err, sizeof err);
    ASSERT_NE(w, nullptr) << err;
    ASSERT_TRUE(ArchiveWriterAddDir(w, S("inner"), 0, 0, err, sizeof err)) << err;
    bool broken = false;
    ASSERT_TRUE(
        ArchiveWriterAddFile(w, S("inner/a.txt"), S(work + "/a.txt"), 5, 0, nullptr, nullptr, &broken, err, sizeof err))
        << err;
    ASSERT_TRUE(ArchiveWriterClose(w, err, sizeof err)) << err;
    *inside = "archive://" + zip + "!/inner";
  }

  static constexpr int kW = 1000, kH = 640;
  TestDir dir;
  std::string work;
  vorn::App* app = nullptr;
  AppView* view = nullptr;
  vorn::Entity<vorn::BuildView> host;
  vorn::Window* window = nullptr;
  base::Arena* arena = nullptr;
  vorn::Ctx ctx;
  vorn::El* root = nullptr;  // the last frame's tree, valid until the next frame
};
