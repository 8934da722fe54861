// The environment-variables place. The environment is read once, at the first load of the run,
// into a sorted vector that lives until exit; the list's rows carry each variable's index as
// their item id, so the copy commands and the preview strip read the variable itself.

#include "places/env_vars.h"

#include <algorithm>
#include <string>

#include "commands/commands.h"
#include "file_list/file_list.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/theme/theme_state.h"
#include "window/app_view.h"
#include "window/file_list_pane.h"
#include "window/notifications.h"

extern char** environ;

namespace {

// The variables and their strings, freed at exit.
struct EnvVarTable {
  std::vector<EnvVar> vars;
  ~EnvVarTable() {
    for (EnvVar& v : vars) {
      base::StrFree(v.name);
      base::StrFree(v.value);
    }
  }
};

EnvVarTable gEnvVarTable;
std::vector<EnvVar>& gEnvVars = gEnvVarTable.vars;

int AsciiLower(u8 c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
bool gEnvVarsLoaded = false;

// The variable a row of the view's list refers to; null for rows of another list or stale ids.
const EnvVar* VarOfRow(const AppView* view, int index) {
  if (!view || view->list.placeKind != kPlaceKindEnvironment || index < 0 || index >= view->list.count) return nullptr;
  const FileRow* row = view->list.rows[index];
  if (!row || row->itemId < 0 || row->itemId >= i64(gEnvVars.size())) return nullptr;
  return &gEnvVars[size_t(row->itemId)];
}

}  // namespace

bool EnvVarSplit(base::Str entry, base::Str* name, base::Str* value) {
  if (entry.len < 2) return false;
  // An entry's leading '=' belongs to its name (the shells' per-drive variables look so).
  for (int i = 1; i < entry.len; i++) {
    if (entry.s[i] != '=') continue;
    *name = base::Str(entry.s, i);
    *value = base::Str(entry.s + i + 1, entry.len - i - 1);
    return true;
  }
  return false;
}

bool CompareEnvVars(const EnvVar& a, const EnvVar& b) {
  int n = std::min(a.name.len, b.name.len);
  for (int i = 0; i < n; i++) {
    int ca = AsciiLower(u8(a.name.s[i])), cb = AsciiLower(u8(b.name.s[i]));
    if (ca != cb) return ca < cb;
  }
  return a.name.len < b.name.len;
}

std::vector<EnvVar> EnvVarsRead(char* const* entries) {
  std::vector<EnvVar> vars;
  for (char* const* e = entries; e && *e; e++) {
    base::Str name, value;
    if (!EnvVarSplit(base::Str(*e), &name, &value)) continue;
    vars.push_back(EnvVar{base::StrDup(name), base::StrDup(value)});
  }
  std::stable_sort(vars.begin(), vars.end(), CompareEnvVars);
  return vars;
}

const std::vector<EnvVar>& EnvVarsLoaded() {
  if (!gEnvVarsLoaded) {
    gEnvVars = EnvVarsRead(environ);
    gEnvVarsLoaded = true;
  }
  return gEnvVars;
}

bool FileListLoadEnvVars(FileList* list) {
  const std::vector<EnvVar>& vars = EnvVarsLoaded();
  int count = int(vars.size());
  if (!FileListBeginInfo(list, kPlaceKindEnvironment, base::Str("Environment Variables"), count)) return false;
  for (int i = 0; i < count; i++) {
    FileRow tmpl{};
    tmpl.name = vars[size_t(i)].name;
    tmpl.column1 = vars[size_t(i)].value;
    tmpl.itemId = i;
    list->rows[i] = FileRowAlloc(tmpl);
    if (!list->rows[i]) return FileListBeginInfo(list, kPlaceKindEnvironment, base::Str("Environment Variables"), 0);
  }
  return true;
}

bool AppShowEnvVars(AppView* view) { return AppShowSyntheticList(view, FileListLoadEnvVars); }

// --- Copying ---

base::Str EnvVarSelectedTemp(AppView* view, bool values) {
  if (!view || view->list.placeKind != kPlaceKindEnvironment) return base::Str();
  std::string text;
  int copied = 0;
  for (int i = 0; i < view->list.count; i++) {
    const FileRow* row = view->list.rows[i];
    const EnvVar* var = row && row->selected ? VarOfRow(view, i) : nullptr;
    if (!var) continue;
    if (copied++ > 0) text += "\r\n";
    base::Str part = values ? var->value : var->name;
    text.append(part.s ? part.s : "", size_t(part.len));
  }
  return base::StrDupTemp(text.data(), int(text.size()));
}

void EnvVarCopySelected(AppView* view, vorn::Ctx* ctx, bool values) {
  if (!view || !ctx || !ctx->window) return;
  base::Str text = EnvVarSelectedTemp(view, values);
  if (text.len <= 0) return;
  vorn::ClipboardSetText(ctx->window, text);
  AppNotifyCopied(ctx, text);
}

// --- Preview strip ---

namespace {

// The strip lies over the list's bottom rows: a press on it must not select the row beneath.
void EnvVarPreviewOnMouseDown(AppView*, vorn::Ctx* ctx, const vorn::MouseDownEvent*) {
  vorn::WindowStopPropagation(ctx);
}

}  // namespace

vorn::El* RenderEnvVarPreview(AppView* view, vorn::Ctx* ctx) {
  if (!view || !ctx) return nullptr;
  const EnvVar* var = VarOfRow(view, view->cursor);
  if (!var) return nullptr;
  const vorn::Theme& t = *vorn::ThemeNow(ctx->app);
  base::Arena* a = ctx->arena;
  vorn::El* strip = vorn::Div(a)->FlexCol()->Absolute()->Left(0)->Right(0)->Bottom(0)->Gap(2)->PadX(8)->PadY(6);
  strip->Bg(vorn::BackgroundSolidOf(t.status_bar_background))->BorderT(1, t.border);
  strip->OnMouseDown(vorn::Listen(vorn::Entity<AppView>{view->entity}, &EnvVarPreviewOnMouseDown));
  strip->Child(vorn::TextEl(a, base::StrDup(a, var->name))->Font(12)->Bold()->Fg(t.foreground));
  strip->Child(vorn::TextEl(a, base::StrDup(a, var->value))->Font(12)->Wrap()->W(vorn::kSizeFull)->Fg(t.foreground));
  return strip;
}

// --- Registration ---

namespace {

void EnvVarRunCopy(AppView* view, vorn::Ctx* ctx, CmdId id) {
  EnvVarCopySelected(view, ctx, id == kCmdEnvVarCopyValue);
}

// The feature's row of the window views' feature table.
const bool kEnvVarsRegistered = AppFeatureRegister(AppFeature{.placeKind = kPlaceKindEnvironment,
                                                              .loadPlace = &FileListLoadEnvVars,
                                                              .showPlace = &AppShowEnvVars,
                                                              .renderUnderList = &RenderEnvVarPreview});
const bool kEnvVarCopyRegistered = CmdRegisterOperation(kCmdEnvVarCopyName, kPlaceKindEnvironment, &EnvVarRunCopy) &&
                                   CmdRegisterOperation(kCmdEnvVarCopyValue, kPlaceKindEnvironment, &EnvVarRunCopy);

}  // namespace
