// User commands: the UserCommands entries run in the window's current folder with their
// placeholders filled. Every value goes into the command line as a single-quoted shell word, so
// no file name can end the word or start a substitution; a placeholder without a value stops the
// run with a warning instead of running a line with a hole in it. The template's own quoting is
// followed, as the shell reads it, so that a value never lands inside quotes, where its own
// would not hold: quotes around a placeholder alone are dropped, and a placeholder inside quotes
// with other text stops the run with a warning.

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

bool IsPlaceholder(char letter) {
  switch (letter) {
    case 'P':
    case 'T':
    case 'F':
    case 'N':
    case 'O':
    case 'E':
    case 'S':
      return true;
    default:
      return false;
  }
}

// --- Where a placeholder lands in the shell's quoting ---

// The quoting the template's text stands in at a character, read as /bin/sh reads it. Inside
// double or single quotes a quoted value is no longer one word of its own: in "%N" the value's
// single quotes are plain characters, and a name holding $(...) would run it.
enum ShellQuote : u8 { kQuotePlain, kQuoteSubst, kQuoteBackquote, kQuoteDouble, kQuoteSingle };

struct ShellQuoting {
  struct Level {
    u8 quote;
    int openedAt;  // the template index of the character that opened it
  };
  // Deeper nesting than any command line needs; past it (or after a here-document, whose body
  // expands $(...) whatever the quotes) no placeholder is put in.
  static constexpr int kMaxDepth = 32;
  Level levels[kMaxDepth];
  int depth = 0;
  bool lost = false;

  u8 Top() const { return depth > 0 ? levels[depth - 1].quote : (u8)kQuotePlain; }
  int OpenedAt() const { return depth > 0 ? levels[depth - 1].openedAt : -1; }
  void Push(u8 quote, int at) {
    if (depth == kMaxDepth) lost = true;
    else levels[depth++] = Level{quote, at};
  }
  void Pop() {
    if (depth > 0) depth--;
  }
};

// Steps over the template's character at i, and over the one a backslash or "$(" takes with it;
// the index of the last character taken.
int ShellQuotingStep(ShellQuoting* q, base::Str tpl, int i) {
  char c = tpl.s[i];
  char next = i + 1 < tpl.len ? tpl.s[i + 1] : 0;
  u8 top = q->Top();
  if (top == kQuoteSingle) {
    if (c == '\'') q->Pop();
    return i;
  }
  // A backslash takes the next character with it, though not a placeholder's "%".
  if (c == '\\') return next && next != '%' ? i + 1 : i;
  if (c == '$' && next == '(') {
    q->Push(kQuoteSubst, i);
    return i + 1;
  }
  if (c == '`') {
    if (top == kQuoteBackquote) q->Pop();
    else q->Push(kQuoteBackquote, i);
    return i;
  }
  if (top == kQuoteDouble) {
    if (c == '"') q->Pop();
    return i;
  }
  if (c == '\'') q->Push(kQuoteSingle, i);
  else if (c == '"') q->Push(kQuoteDouble, i);
  else if (c == ')' && top == kQuoteSubst) q->Pop();
  else if (c == '<' && next == '<') q->lost = true;
  return i;
}

// Expands the template; false with *missing naming what was needed when a value is absent, or
// with *insideQuotes set when a placeholder stands inside quotes with other text. A placeholder
// that is all its quotes hold ("%N", '%N') loses those quotes: its value is quoted already.
bool ExpandTemplate(base::Str tpl, const UserCommandValues& v, base::StrBuilder& out, const char** missing,
                    bool* insideQuotes) {
  ShellQuoting quoting;
  for (int i = 0; i < tpl.len; i++) {
    char c = tpl.s[i];
    char p = i + 1 < tpl.len ? tpl.s[i + 1] : 0;
    if (c == '%' && p == '%') {
      out.AppendChar('%');
      i++;
      continue;
    }
    if (c == '%' && !IsPlaceholder(p)) {
      out.AppendChar('%');  // what follows is read as any other character
      continue;
    }
    if (c != '%') {
      int last = ShellQuotingStep(&quoting, tpl, i);
      out.Append(base::Str(tpl.s + i, last - i + 1));
      i = last;
      continue;
    }
    u8 quote = quoting.Top();
    bool quoted = quote == kQuoteDouble || quote == kQuoteSingle;
    char mark = quote == kQuoteDouble ? '"' : '\'';
    bool alone = quoted && quoting.OpenedAt() == i - 1 && i + 2 < tpl.len && tpl.s[i + 2] == mark;
    if (quoting.lost || (quoted && !alone)) {
      *insideQuotes = true;
      return false;
    }
    i++;
    if (alone) {
      out.len--;  // the opening quote; the closing one is stepped over
      quoting.Pop();
      i++;
    }
    bool needsFile = p == 'F' || p == 'N' || p == 'O' || p == 'E';
    if (needsFile && v.file.len == 0) {
      *missing = "a selected file";
      return false;
    }
    switch (p) {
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
  bool insideQuotes = false;
  if (!ExpandTemplate(tpl, values, line, &missing, &insideQuotes)) {
    if (insideQuotes)
      Warn(ctx, base::fmt("%s has a placeholder inside quotes; placeholders go in quoted already", name));
    else Warn(ctx, base::fmt("%s needs %s", name, base::Str(missing)));
    return;
  }
  RunCommandStart(view, ctx, line.AsStr(), values.folder, true);
}
