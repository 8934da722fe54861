// The PATH place. PATH is read at every load (a refresh shows folders made or removed since), so
// the rows always say what a program started now would search. Entries are shown as written:
// a repeat is a second row, a relative entry stays relative; only empty entries are left out, as
// the program's own search of PATH skips them.

#include "places/path_directories.h"

#include <stdlib.h>

#include <string>

#include "base/file.h"
#include "base/temp_arena_scope.h"
#include "commands/commands.h"
#include "file_list/file_list.h"
#include "vorn/runtime/clipboard.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"
#include "window/places.h"

namespace {

const base::Str kPathTitle("PATH");

}  // namespace

base::Str PathEntryStateText(base::Str entry) {
  switch (path::GetType(entry)) {
    case 2:
      return base::Str();
    case 0:
      return base::Str("missing");
    default:
      return base::Str("not a folder");
  }
}

bool FileListLoadPathDirectories(FileList* list) {
  const char* value = getenv("PATH");
  base::Str all(value ? value : "");
  int count = 0;
  for (int start = 0; start <= all.len;) {
    int end = start;
    while (end < all.len && all.s[end] != ':') end++;
    if (end > start) count++;
    start = end + 1;
  }
  if (!FileListBeginInfo(list, kPlaceKindPath, kPathTitle, count)) return false;
  if (count == 0) {
    base::StrCopyCapped(list->error, int(sizeof list->error), base::Str("PATH is not set"));
    return true;
  }
  int row = 0;
  for (int start = 0; start <= all.len && row < count;) {
    int end = start;
    while (end < all.len && all.s[end] != ':') end++;
    if (end > start) {
      TempArenaScope scope;
      FileRow tmpl{};
      tmpl.name = base::Str(all.s + start, end - start);
      tmpl.column1 = PathEntryStateText(base::StrDupTemp(tmpl.name));
      tmpl.isDir = tmpl.column1.len == 0;
      tmpl.isFsItem = 1;
      tmpl.itemId = row;
      list->rows[row] = FileRowAlloc(tmpl);
      if (!list->rows[row]) return FileListBeginInfo(list, kPlaceKindPath, kPathTitle, 0);
      row++;
    }
    start = end + 1;
  }
  return true;
}

bool AppShowPathDirectories(AppView* view) { return AppShowSyntheticList(view, FileListLoadPathDirectories); }

base::Str PathDirectoriesSelectedTemp(AppView* view) {
  if (!view || view->list.placeKind != kPlaceKindPath) return base::Str();
  std::string text;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    if (!FileRowIsSelectedItem(row)) continue;
    if (!text.empty()) text += '\n';
    text.append(row->name.s ? row->name.s : "", size_t(row->name.len));
  }
  return base::StrDupTemp(text.data(), int(text.size()));
}

void PathDirectoryCopySelected(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx || !ctx->window) return;
  base::Str text = PathDirectoriesSelectedTemp(view);
  if (text.len <= 0) return;
  vorn::ClipboardSetText(ctx->window, text);
  AppNotifyCopied(ctx, text);
}

namespace {

void PathDirectoriesRunCommand(AppView* view, vorn::Ctx* ctx, CmdId) {
  TempArenaScope scope;
  PathDirectoryCopySelected(view, ctx);
}

const bool kPathPlaceRegistered =
    PlaceRegisterOps(PlaceOps{kCmdShowPath, kPlaceKindPath, &FileListLoadPathDirectories, &AppShowPathDirectories}) &&
    CmdRegisterOperation(kCmdPathCopy, kPlaceKindPath, &PathDirectoriesRunCommand);

}  // namespace
