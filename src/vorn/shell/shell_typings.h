#pragma once
// The text of the declaration file the shell writes beside an application's scripts
// (vorn-kit.d.ts): the built-in modules' declarations, generated at build time from
// src/vorn/shell/typings/builtin.d.ts.in and the style bridge's tables (tools/gen-shell-types),
// spliced with the component catalogue's declarations and followed by one module per host module.
// Also whether a script imports a built-in module at all, and the writer's path join.
//
//   built-in pieces ── Element line + component union ── "vorn-component" block from the catalogue
//                   └─ one `declare module` per host module (its own text, or one line per function)

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"

namespace vorn {
struct HostModules;
}  // namespace vorn

namespace vorn::shell {

struct FrozenComponentRegistry;

// Appends the built-in text as generated; a piece that cannot be reserved is left out.
void AppendBuiltinTypeDeclarations(base::StrBuilder* b);
// Appends the whole declaration file's text. Modules and registry may be null. A built-in text
// without its three markers in order is appended unchanged.
void ShellTypeDeclarations(base::StrBuilder* b, const HostModules* modules, const FrozenComponentRegistry* registry);
// Whether the source names "vorn-kit", "vorn", "vorn-base", "vorn-shell", "vorn-fps" or the
// component module (when given) in double or single quotes. A null source names nothing.
bool SourceImportsBuiltins(base::Str source, const char* component_module);
// directory "/" name in the temp arena ("/" left out when the directory ends with one or a
// backslash); empty when either is empty or the path would pass 1,023 bytes.
base::Str shell_typings_JoinPathTemp(base::Str directory, base::Str name);

}  // namespace vorn::shell
