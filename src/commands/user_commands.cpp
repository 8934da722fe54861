// User commands: the UserCommands entries run in the window's current folder with their
// placeholders filled. Every value goes into the command line as a single-quoted shell word, so
// no file name can end the word or start a substitution; a placeholder without a value stops the
// run with a warning instead of running a line with a hole in it.

#include "commands/user_commands.h"

#include "base/file.h"
#include "commands/command_palette.h"
#include "commands/run_command.h"
#include "file_list/file_list.h"
#include "file_list/path_names.h"
#include "settings/settings.h"
#include "vorn/base/arena.h"
#include "window/app_view.h"
#include "window/notifications.h"
#include "window/tabs.h"

namespace {

constexpr int kWarnMs = 4000;

// What the placeholders stand for; every string lives in the temp arena or in the window's lists.
struct UserCommandValues {
  base::Str folder;
  base::Str otherPane;  // empty unless exactly one other pane shows a folder
  bool hasOtherPane = false;
  base::Str file;  // the current file's full path; empty when there is none
  base::Str name;
  base::Vec<base::Str> selected;  // full paths in list order
};

bool IsParentRow(const FileRow* row) { return row->name.len == 2 && row->name.s[0] == '.' && row->name.s[1] == '.'; }

bool IsRealItem(const FileRow* row) { return row && FileRowIsItem(row) && !IsParentRow(row); }

void GatherValues(AppView* view, UserCommandValues* v) {
  const FileList& list = view->list;
  v->folder = list.dir;
  base::Str others[2];
  if (AppDestDirs(view, others, 2) == 1) {
    v->otherPane = base::StrDupTemp(others[0]);
    v->hasOtherPane = true;
  }
  int current = -1;
  if (view->cursor >= 0 && view->cursor < list.count && IsRealItem(list.rows[view->cursor])) current = view->cursor;
  for (int i = 0; i < list.count; i++) {
    if (!FileRowIsSelectedItem(list.rows[i])) continue;
    v->selected.Append(FileRowPathTemp(&list, i));
    if (current < 0) current = i;
  }
  if (v->selected.len == 0 && current >= 0) v->selected.Append(FileRowPathTemp(&list, current));
  if (current >= 0) {
    v->file = FileRowPathTemp(&list, current);
    // A flat result names its rows by their full paths; the placeholders take the file's name.
    v->name = path::GetBaseNameTemp(list.rows[current]->name);
  }
}

// The name without its last extension, and the extension without its dot; a name that starts
// with its only dot (".profile") has no extension.
base::Str NameStem(base::Str name) {
  for (int i = name.len - 1; i > 0; i--)
    if (name.s[i] == '.') return base::Str(name.s, i);
  return name;
}
base::Str NameExtension(base::Str name) {
  base::Str stem = NameStem(name);
  return stem.len == name.len ? base::Str() : base::Str(name.s + stem.len + 1, name.len - stem.len - 1);
}

// Expands the template; false with *missing naming what was needed when a value is absent.
bool ExpandTemplate(base::Str tpl, const UserCommandValues& v, base::StrBuilder& out, const char** missing) {
  for (int i = 0; i < tpl.len; i++) {
    char c = tpl.s[i];
    if (c != '%' || i + 1 >= tpl.len) {
      out.AppendChar(c);
      continue;
    }
    char p = tpl.s[++i];
    bool needsFile = p == 'F' || p == 'N' || p == 'O' || p == 'E';
    if (needsFile && v.file.len == 0) {
      *missing = "a selected file";
      return false;
    }
    switch (p) {
      case '%':
        out.AppendChar('%');
        break;
      case 'P':
        AppendShellQuoted(out, v.folder);
        break;
      case 'T':
        if (!v.hasOtherPane) {
          *missing = "one other pane";
          return false;
        }
        AppendShellQuoted(out, v.otherPane);
        break;
      case 'F':
        AppendShellQuoted(out, v.file);
        break;
      case 'N':
        AppendShellQuoted(out, v.name);
        break;
      case 'O':
        AppendShellQuoted(out, NameStem(v.name));
        break;
      case 'E':
        AppendShellQuoted(out, NameExtension(v.name));
        break;
      case 'S':
        if (v.selected.len == 0) {
          *missing = "a selected file";
          return false;
        }
        for (int k = 0; k < v.selected.len; k++) {
          if (k > 0) out.AppendChar(' ');
          AppendShellQuoted(out, v.selected[k]);
        }
        break;
      default:
        out.AppendChar('%');
        out.AppendChar(p);
        break;
    }
  }
  return true;
}

void Warn(vorn::Ctx* ctx, base::Str text) {
  if (ctx) AppNotify(ctx, text, vorn::component::NotificationWarning, kWarnMs);
}

}  // namespace

void AppendShellQuoted(base::StrBuilder& out, base::Str text) {
  out.AppendChar('\'');
  for (int i = 0; i < text.len; i++) {
    if (text.s[i] == '\'') {
      out.Append(base::Str("'\\''"));
    } else {
      out.AppendChar(text.s[i]);
    }
  }
  out.AppendChar('\'');
}

void UserCommandRun(AppView* view, vorn::Ctx* ctx, int index) {
  base::Str name, tpl, keys;
  if (!view || !UserCommandAt(index, &name, &tpl, &keys)) return;
  if (!FileListIsRealDir(&view->list)) {
    Warn(ctx, base::fmt("%s runs only in a folder", name));
    return;
  }
  if (!AppCanRunCommands(view)) {
    Warn(ctx, base::fmt("%s can't run in an online folder", name));
    return;
  }
  UserCommandValues values;
  GatherValues(view, &values);
  base::StrBuilder line;
  line.arena = base::GetTempArena();
  const char* missing = nullptr;
  if (!ExpandTemplate(tpl, values, line, &missing)) {
    Warn(ctx, base::fmt("%s needs %s", name, base::Str(missing)));
    return;
  }
  RunCommandStart(view, ctx, line.AsStr(), values.folder, true);
}
