#pragma once
// The environment-variables place: the program's own environment as a list of one row per
// variable, its copy commands and the strip below the list that shows the cursor's variable whole.

#include <vector>

#include "vorn/base/str.h"

struct AppView;
struct FileList;
namespace vorn {
struct Ctx;
struct El;
}  // namespace vorn

// One variable of the environment (both strings heap-owned).
struct EnvVar {
  base::Str name;
  base::Str value;
};

// Splits one environment entry at its first '=' that is not its first byte; false (nothing
// written) for an entry shorter than 2 bytes or one without such an '='. The strings are views
// of the entry.
bool EnvVarSplit(base::Str entry, base::Str* name, base::Str* value);
// The sort order of the variables: by name, ASCII letters compared without regard to case.
bool CompareEnvVars(const EnvVar& a, const EnvVar& b);
// Reads a NUL-terminated array of entries into variables (heap copies), sorted.
std::vector<EnvVar> EnvVarsRead(char* const* entries);
// The variables the place lists: the process environment read at the first call of the run.
const std::vector<EnvVar>& EnvVarsLoaded();

// Fills a list with the place; false only when the list cannot be set up.
bool FileListLoadEnvVars(FileList* list);
// Shows the place in the active tab, with the navigation of every location change; false when
// it cannot be loaded.
bool AppShowEnvVars(AppView* view);
// The names (values when the flag is set) of the selected rows in list order, joined with CR LF;
// empty when the view does not show the place. Temp arena.
base::Str EnvVarSelectedTemp(AppView* view, bool values);
// Copies EnvVarSelectedTemp to the clipboard with the copied notification; nothing when empty.
void EnvVarCopySelected(AppView* view, vorn::Ctx* ctx, bool values);
// The preview of the cursor's variable below the list; null while there is none to show.
vorn::El* RenderEnvVarPreview(AppView* view, vorn::Ctx* ctx);
