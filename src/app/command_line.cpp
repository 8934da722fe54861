// The command line's two passes, window options, place switches and forwarded commands. Every
// argument is user input: a malformed option is consumed and ignored, a path that names nothing
// is dropped, and nothing here fails start-up.
#include "app/command_line.h"

#include <cstring>

#include "app/startup.h"
#include "app/windows.h"
#include "base/file.h"
#include "base/str_util.h"
#include "file_list/file_list.h"
#include "file_list/file_list_sort.h"
#include "file_list/path_names.h"
#include "text_tab/text_editor.h"
#include "tools/image_view/image_view.h"
#include "vorn/runtime/window.h"
#include "vorn/runtime/window_native.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/places.h"
#include "window/tabs.h"
#include "window/view_rows.h"

// --- Window options ---

namespace {

// Matched after the leading dashes are stripped, so the names are kept without any.
constexpr char kWinPos[] = "win-pos";
constexpr char kWinSize[] = "win-size";

// Both window options share these separators, so "10x20" is as good a position as "10,20".
bool CommandLineIsSeparator(char c) { return c == ',' || c == 'x' || c == 'X'; }

// Splits "A,B" (or "AxB", "AXB") at the first separator into two digit-only numbers.
bool CommandLinePairParse(base::Str value, int* a, int* b) {
  // The scan stops at the first separator; -1 means there was none. In "1x2x3" the second part is
  // "2x3", which is not all digits, so the pair is refused.
  int sep = -1;
  for (int i = 0; i < value.len && sep < 0; i++) {
    if (CommandLineIsSeparator(value.s[i])) sep = i;
  }
  // Both halves need at least one character: ",20" has its separator at 0 and "800x" has it at the
  // end, and both fail here.
  if (sep <= 0 || sep + 1 >= value.len) return false;
  // Parsed into locals first, so the caller's numbers stay untouched unless both halves are good.
  // A minus sign is no digit, so "-5,10" is refused.
  int first = 0, second = 0;
  if (!ParseAsciiDigits(base::Str(value.s, sep), &first)) return false;
  if (!ParseAsciiDigits(base::Str(value.s + sep + 1, value.len - sep - 1), &second)) return false;
  *a = first;
  *b = second;
  return true;
}

bool CommandLineIsEmpty(const char* arg) { return !arg || !arg[0]; }

}  // namespace

// Accepts one or two dashes and a value after "=" or in the next argument. "--win-size=800x600"
// gives the name "win-size" and the value "800x600" and consumes 1; "-win-size" followed by
// "800x600" consumes 2. Both passes call this, so they agree on which arguments belong to an
// option.
int WindowArgsParse(WindowArgs* args, const char* arg, const char* next) {
  if (!args || !arg) return 0;
  base::Str s(arg);
  // A lone "-" has no name and is not taken as an option.
  if (s.len < 2 || s.s[0] != '-') return 0;
  int start = s.s[1] == '-' ? 2 : 1;
  base::Str rest(s.s + start, s.len - start);
  int eq = str::IndexOfChar(rest, '=');
  base::Str name = eq < 0 ? rest : base::Str(rest.s, eq);
  bool pos = str::EqI(name, kWinPos);
  if (!pos && !str::EqI(name, kWinSize)) return 0;
  base::Str value = eq < 0 ? base::Str() : base::Str(rest.s + eq + 1, rest.len - eq - 1);
  int consumed = 1;
  // "-win-pos=" with nothing after the sign is treated like "-win-pos": the value is looked for in
  // the next argument.
  if (value.len == 0) {
    if (CommandLineIsEmpty(next)) return 1;
    value = base::Str(next);
    consumed = 2;
  }
  int a = 0, b = 0;
  // The count is returned even for a bad pair, so the rejected value is not taken for a path
  // afterwards.
  if (!CommandLinePairParse(value, &a, &b)) return consumed;
  // The flags record that a value was given, since 0,0 is a valid position. A size is dropped
  // whole when either side is too small: 99x600 sets nothing and leaves an earlier size in place.
  // A later valid option replaces an earlier one.
  if (pos) {
    args->hasPosition = true;
    args->x = a;
    args->y = b;
  } else if (a >= kWindowArgsMinSize && b >= kWindowArgsMinSize) {
    args->hasSize = true;
    args->width = a;
    args->height = b;
  }
  return consumed;
}

void ApplyWindowArgs(vorn::Window* window, const WindowArgs& args) {
  if (!window || (!args.hasPosition && !args.hasSize)) return;
  // Starting from the present frame is what keeps the half that was not given.
  vorn::ScreenBounds frame = vorn::WindowFrameBounds(window);
  if (args.hasPosition) {
    frame.x = args.x;
    frame.y = args.y;
  }
  if (args.hasSize) {
    frame.w = args.width;
    frame.h = args.height;
  }
  vorn::WindowSetFrameBounds(window, frame);
}

// --- Place switches ---

int PlaceArgsAddSort(PlaceArgList* places, const char* arg, const char* next) {
  int direction = 0;
  if (!arg || !AppSortArgParse(base::Str(arg), &direction)) return 0;
  // A missing place or column still ends in a return of 1, so the caller skips the column in every
  // case. A second sort switch after the same place replaces the first.
  if (places && !places->empty() && !CommandLineIsEmpty(next)) {
    places->back().sortColumn = str::DupTemp(base::Str(next));
    places->back().sortDirection = direction;
  }
  return 1;
}

void ShowPlacesInPanes(AppView* view, const PlaceArgList& places, bool noStartPath) {
  if (!view || places.empty()) return;
  // With places A and B and no start path, A uses the existing pane and B gets a split. With a
  // start path both get a split, because pane one is taken.
  for (size_t i = 0; i < places.size(); i++) {
    // The start path keeps the first pane; every place after it goes to the right.
    if (i > 0 || !noStartPath) AppSplitDock(view, nullptr, vorn::DockDropRight);
    const PlaceArg& place = places[i];
    // A place that cannot be shown falls back to home, so the pane made for it still has content.
    // The sort comes last because it applies to the list the pane now shows.
    if (!AppShowPlaceCmd(view, place.command)) AppGoHome(view);
    if (place.sortColumn.len > 0) AppApplySortArg(view, place.sortColumn, place.sortDirection);
  }
}

// --- The two start-up passes ---

namespace {

// A path argument of the first pass: the first one that names something becomes the start path.
void CommandLineTakeStartPath(StartupArgs* out, base::Str arg) {
  // Set before the path is examined, so an argument that names nothing still counts as one given.
  out->anyArgument = true;
  if (out->startPath.len > 0) return;
  // Such a path is kept as typed; it goes through neither CanonicalPathTemp nor the type check.
  if (RegIsPath(arg)) {
    out->startPath = str::DupTemp(arg);
    return;
  }
  base::Str canonical = CanonicalPathTemp(arg);
  // Type 0 means nothing was found. The start path then stays empty and the next path argument
  // gets its turn.
  if (path::GetType(canonical) != 0) out->startPath = canonical;
}

}  // namespace

void ArgsFirstPass(int argc, char** argv, StartupArgs* out) {
  if (!out || !argv) return;
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (CommandLineIsEmpty(arg)) continue;
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg[0] != '-') {
      CommandLineTakeStartPath(out, base::Str(arg));
      continue;
    }
    int consumed = WindowArgsParse(&out->window, arg, next);
    if (consumed > 0) {
      // The loop's own step covers the option itself, so only a separate value adds one more:
      // consumed 2 moves i by 1 here.
      i += consumed - 1;
      continue;
    }
    if (int command = AppPlaceCmdForArg(base::Str(arg))) {
      PlaceArg place;
      place.command = command;
      out->places.push_back(place);
      out->anyArgument = true;
      continue;
    }
    // Reached by dash arguments that are neither window options nor places. A sort switch takes
    // its column along; an unknown switch is passed over alone, as is a sort switch at the very
    // end.
    if (next && PlaceArgsAddSort(&out->places, arg, next)) i++;
  }
}

// Walks the arguments with the same skipping rules as ArgsFirstPass. If the two drifted apart, an
// option's value or a sort column would be opened as a path here.
void ArgsSecondPass(vorn::App* app, int argc, char** argv, base::Str startPath, CommandPathFn handle) {
  if (!argv || !handle) return;
  WindowArgs skipped;  // window options were applied by the first pass
  for (int i = 1; i < argc; i++) {
    const char* arg = argv[i];
    if (CommandLineIsEmpty(arg)) continue;
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg[0] == '-') {
      // This is the last argument, so there is no value or column behind it to skip.
      if (!next) {
        WindowArgsParse(&skipped, arg, nullptr);
        continue;
      }
      int consumed = WindowArgsParse(&skipped, arg, next);
      int direction = 0;
      // A place switch matches neither test and is passed over alone, having been collected by the
      // first pass.
      if (consumed > 0) i += consumed - 1;
      else if (AppSortArgParse(base::Str(arg), &direction)) i++;
      continue;
    }
    base::Str path(arg);
    if (RegIsPath(path)) continue;  // the first pass showed it
    // The first pass stored the start path in canonical form, so this one needs the same form
    // before the two can be compared.
    path = CanonicalPathTemp(path);
    // Local paths compare exactly: two names that differ in case are two folders here.
    bool sameAsStart = startPath.len > 0 && str::Eq(path, startPath);
    // The start path is handed on too, but with openFolders false: a start folder gets no second
    // window, while a start file still reaches the image viewer or text editor.
    handle(app, path, !sameAsStart);
  }
}

// --- Paths and forwarded commands ---

void HandleCommandPath(vorn::App* app, base::Str path, bool openFolders) {
  if (!app || path.len == 0) return;
  int type = path::GetType(path);
  // Type 2 is a folder. It ends here even when openFolders is false, so a folder is not offered to
  // the viewers below.
  if (RegIsPath(path) || type == 2) {
    if (openFolders) AppOpenDirectoryWindow(app, path);
    return;
  }
  // The first file window, else the first text window (the heir of no window).
  AppView* target = AppChooseHeir(nullptr);
  vorn::Window* window = target ? AppWindowForView(target) : nullptr;
  // The first opener that accepts the file wins, images before text. The window may be null here
  // when no view exists.
  if (AppOpenImagePath(app, window, path, base::Str(), true)) return;
  if (AppIsTextFilePath(path) && AppOpenTextPath(app, window, path, false, base::Str(), false)) return;
  // A file that neither opener took is handed to a directory window instead.
  if (openFolders && type == 1) AppOpenDirectoryWindow(app, path);
}

namespace {

// One line of a forwarded command.
void CommandLineForwardedLine(vorn::App* app, base::Str line, PlaceArgList* places) {
  // Places are only gathered here; the caller opens them together after the last line.
  if (int command = AppPlaceCmdForArg(line)) {
    PlaceArg place;
    place.command = command;
    places->push_back(place);
    return;
  }
  // Here a sort switch and its column share one line. The split is at the first space, so a column
  // such as "Date modified" keeps its own space.
  int space = str::IndexOfChar(line, ' ');
  base::Str word = space < 0 ? line : base::Str(line.s, space);
  int direction = 0;
  if (AppSortArgParse(word, &direction)) {
    base::Str column = space < 0 ? base::Str() : base::Str(line.s + space + 1, line.len - space - 1);
    if (!places->empty() && column.len > 0) {
      places->back().sortColumn = str::DupTemp(column);
      places->back().sortDirection = direction;
    }
    return;
  }
  // Other dash lines are dropped. The index is valid because the caller passes no empty line.
  // Paths open at once, ahead of the window for the gathered places.
  if (line.s[0] != '-') HandleCommandPath(app, line, true);
}

void CommandLineOpenPlacesWindow(vorn::App* app, const PlaceArgList& places) {
  vorn::Entity<AppView> entity = vorn::EntityNew<AppView>(app);
  AppView* view = vorn::EntityGet(app, entity);
  if (!view) return;
  LoadHomeOrCwd(view);
  OpenWindow(app, entity.id, places, true);
}

}  // namespace

void OnSingleInstanceCommand(base::Str command, bool newWindow) {
  vorn::App* app = gApp;
  if (!app) return;
  if (command.len > 0) {
    PlaceArgList places;
    int start = 0;
    // Running to i == len ends a last line that has no newline. In "a\r\nb" the "\r" ends "a", the
    // "\n" finds an empty line and skips it, and i = 4 ends "b".
    for (int i = 0; i <= command.len; i++) {
      if (i < command.len && command.s[i] != '\n' && command.s[i] != '\r') continue;
      if (i > start) CommandLineForwardedLine(app, base::Str(command.s + start, i - start), &places);
      start = i + 1;
    }
    if (!places.empty()) CommandLineOpenPlacesWindow(app, places);
    return;
  }
  // An empty command is a plain second start: it opens a window if there is none, brings the
  // existing one forward, or opens another beside it when newWindow is set.
  AppView* target = AppChooseHeir(nullptr);
  vorn::Window* window = target ? AppWindowForView(target) : nullptr;
  if (!window) {
    AppOpenDirectoryWindow(app, base::Str());
    return;
  }
  if (!newWindow) {
    vorn::AppActivate(window);
    return;
  }
  if (vorn::Window* opened = OpenNewWindowFromView(target, app, window)) vorn::AppActivate(opened);
}
