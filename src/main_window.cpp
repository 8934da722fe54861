// The least main window: the home folder's names in one column under a heading, painted by an
// element paint hook until the real main window is built. The listing is read once.

#include "main_window.h"

#include <algorithm>
#include <memory>

#include "vorn/base/platform.h"
#include "vorn/elements/element.h"

namespace {

constexpr int kMaxNames = 4096;

void PaintHook(vorn::PaintCtx* pc, vorn::El*, void* data) { MainWindowPaint(pc, static_cast<const MainWindow*>(data)); }

}  // namespace

using namespace vorn;

El* MainWindow::Render(MainWindow* mw, Ctx* ctx) {
  El* root = Div(ctx->arena)->SizeFull();
  root->paintHook = &PaintHook;
  root->hookCtx = mw;
  return root;
}

void MainWindowLoad(MainWindow* mw, const char* folder) {
  mw->folder = folder ? folder : "";
  mw->names.clear();
  std::unique_ptr<base::DirEntry[]> entries(new (std::nothrow) base::DirEntry[kMaxNames]);
  int count = entries && folder ? base::PlatListDir(folder, entries.get(), kMaxNames) : 0;
  mw->readable = count > 0 || (folder && base::PlatDirExists(folder));
  std::vector<std::string> folders, files;
  for (int i = 0; i < count; i++) {
    if (entries[i].isDir) {
      folders.push_back(std::string(entries[i].name) + "/");
    } else {
      files.push_back(entries[i].name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  mw->names = std::move(folders);
  mw->names.insert(mw->names.end(), files.begin(), files.end());
}
