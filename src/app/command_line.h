// The file manager's command line: window options, place switches with their sort, and paths.
// Start-up reads it in two passes: the first decides what the first window shows, the second
// opens every further path. A command forwarded by a second instance uses the same vocabulary,
// one argument per line.
//
//   VornMain ── ArgsFirstPass ── WindowArgsParse, AppPlaceCmdForArg, PlaceArgsAddSort, start path
//            ── ShowPlacesInPanes ── ApplyWindowArgs
//            ── ArgsSecondPass ── HandleCommandPath ── window, image viewer or text editor
//   OnSingleInstanceCommand ── places, sort lines, HandleCommandPath ── new window
#pragma once

#include <vector>

#include "vorn/base/str.h"

namespace vorn {
struct App;
struct Window;
}  // namespace vorn

struct AppView;

// The first window's position and size ("win-pos", "win-size").
struct WindowArgs {
  bool hasPosition = false;
  int x = 0, y = 0;  // the frame's origin in screen points
  bool hasSize = false;
  int width = 0, height = 0;  // the frame's size; both at least kWindowArgsMinSize
};

// A window size option below this in either dimension is ignored.
constexpr int kWindowArgsMinSize = 100;

// One place switch, with the sort that followed it.
struct PlaceArg {
  int command = 0;        // the place's command id
  base::Str sortColumn;   // temp arena; empty for none
  int sortDirection = 0;  // 0 "sort", 1 "sort-asc", -1 "sort-desc"
};

using PlaceArgList = std::vector<PlaceArg>;

// What the first pass found.
struct StartupArgs {
  WindowArgs window;
  PlaceArgList places;
  base::Str startPath;       // temp arena; empty for none
  bool anyArgument = false;  // a place switch or an argument not beginning with "-"
};

// How many arguments a window option consumed (0 when arg is none, 1 or 2); a malformed value is
// consumed and sets nothing. next is the following argument or null.
int WindowArgsParse(WindowArgs* args, const char* arg, const char* next);
// Moves and/or resizes the window's frame, keeping the half that was not given.
void ApplyWindowArgs(vorn::Window* window, const WindowArgs& args);
// Nonzero when arg is a sort switch (the caller skips next, its column). The column goes to the
// last place; a sort switch before any place has no effect.
int PlaceArgsAddSort(PlaceArgList* places, const char* arg, const char* next);

// Start-up's first pass over argv[1..argc-1].
void ArgsFirstPass(int argc, char** argv, StartupArgs* out);
// Start-up's second pass: every path argument other than the start path opens through the
// handler (HandleCommandPath at start-up); window options and sort columns are skipped.
using CommandPathFn = void (*)(vorn::App* app, base::Str path, bool openFolders);
void ArgsSecondPass(vorn::App* app, int argc, char** argv, base::Str startPath, CommandPathFn handle);

// Shows the places in panes: the first in the focused pane (to the right of the start path's
// pane when there is one), each further one split to the right.
void ShowPlacesInPanes(AppView* view, const PlaceArgList& places, bool noStartPath);
// Opens one path given on a command line: a folder in a new window (when openFolders), a file in
// the image viewer or the text editor of the first window.
void HandleCommandPath(vorn::App* app, base::Str path, bool openFolders);
// Handles a command forwarded by a second instance (one argument per line).
void OnSingleInstanceCommand(base::Str command, bool newWindow);
