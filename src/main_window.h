#pragma once
// The file manager's main window until the real one exists: an entity that lists the names in
// the home folder (folders first, then files, each group sorted by bytes), painted directly
// through the paint backend. The listing is read once, when the entity is made.

#include <string>
#include <vector>

#include "vorn/runtime/app.h"

namespace vorn {
struct PaintCtx;
}

struct MainWindow {
  std::string folder;
  std::vector<std::string> names;  // folder names end with "/"
  bool readable = true;

  static vorn::El* Render(MainWindow* mw, vorn::Ctx* ctx);
};

// Reads the folder's names into the record (no more than a few thousand are kept).
void MainWindowLoad(MainWindow* mw, const char* folder);

// Paints the listing over the whole content of the window being painted.
void MainWindowPaint(vorn::PaintCtx* pc, const MainWindow* mw);

// The file manager's main function: opens the main window and runs until it closes; its
// result is the process's exit status.
int VornMain(int argc, char** argv);
