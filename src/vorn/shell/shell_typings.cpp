// The declaration file's text. The built-in declarations are one generated text with three marker
// lines; the splice keeps everything the generator wrote and replaces only what the catalogue
// knows: the union of element types behind `Element`, and the "vorn-component" block, whose
// built-in body (the inline-token types) the catalogue's block carries on.

#include "vorn/shell/shell_typings.h"

#include "vorn/shell/component_module.h"
#include "vorn/shell/component_registry.h"
#include "vorn/shell/host_modules.h"
#include "vorn/shell/shell_types.inc"

namespace vorn::shell {

namespace {

constexpr int kPathLimit = 1023;
constexpr const char* kElementLine = "  export type Element = NativeElement;\n";
constexpr const char* kComponentOpening = "declare module \"vorn-component\" {\n";
constexpr const char* kShellOpening = "}\n\ndeclare module \"vorn-shell\" {";
constexpr const char* kBuiltinModules[] = {"vorn-kit", "vorn", "vorn-base", "vorn-shell", "vorn-fps"};

// The first place where line stands as a whole line of text, or -1.
int FindLine(base::Str text, base::Str line, int from) {
  while (from <= text.len - line.len) {
    int at = base::StrFind(base::Str(text.s + from, text.len - from), line);
    if (at < 0) return -1;
    at += from;
    if (at == 0 || text.s[at - 1] == '\n') return at;
    from = at + 1;
  }
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The module name in double quotes with a backslash before each backslash and double quote.
void AppendModuleName(base::StrBuilder* b, base::Str name) {
  b->AppendChar('"');
  for (int i = 0; i < name.len; i++) {
    if (name.s[i] == '\\' || name.s[i] == '"') b->AppendChar('\\');
    b->AppendChar(name.s[i]);
  }
  b->AppendChar('"');
}

// Calls line(text) for each line of text (split at line feeds; a final line feed ends the last
// line rather than starting an empty one).
template <class F>
void ForEachLine(base::Str text, F line) {
  int start = 0;
  for (int i = 0; i <= text.len; i++) {
    if (i < text.len && text.s[i] != '\n') continue;
    if (i == text.len && start == text.len) break;
    line(base::Str(text.s + start, i - start));
    start = i + 1;
  }
}

// A host module's own declaration text, moved to an indent of two blanks.
void AppendReindented(base::StrBuilder* b, base::Str text) {
  int common = -1;
  ForEachLine(text, [&](base::Str line) {
    int indent = 0;
    while (indent < line.len && IsBlank(line.s[indent])) indent++;
    if (indent == line.len) return;
    if (common < 0 || indent < common) common = indent;
  });
  ForEachLine(text, [&](base::Str line) {
    int end = line.len;
    while (end > 0 && IsBlank(line.s[end - 1])) end--;
    if (end > common && common >= 0) {
      b->Append(base::Str("  "));
      b->Append(base::Str(line.s + common, end - common));
    }
    b->AppendChar('\n');
  });
}

void AppendHostModule(base::StrBuilder* b, const HostModule& module) {
  b->Append(base::Str("\ndeclare module "));
  AppendModuleName(b, module.name);
  b->Append(base::Str(" {\n"));
  if (module.declarations.len > 0) {
    AppendReindented(b, module.declarations);
  } else {
    b->Append(base::Str("  import { HostValue } from \"vorn\";\n\n"));
    for (const HostFunction* fn : module.functions) {
      if (!fn) continue;
      b->Append(base::Str("  export function "));
      b->Append(fn->name);
      b->Append(base::Str("(...args: HostValue[]): "));
      b->Append(base::Str(module.IsAsync(fn->name) ? "Promise<HostValue>" : "HostValue"));
      b->Append(base::Str(";\n"));
    }
  }
  b->Append(base::Str("}\n"));
}

bool Quoted(base::Str source, base::Str name, char quote) {
  base::StrBuilder quoted;
  quoted.AppendChar(quote);
  quoted.Append(name);
  quoted.AppendChar(quote);
  return base::StrContains(source, quoted.AsStr());
}

// SourceQuotes: the name in double quotes anywhere in the source, else in single quotes.
bool SourceQuotes(base::Str source, base::Str name) {
  if (!source.s) return false;
  return Quoted(source, name, '"') || Quoted(source, name, '\'');
}

}  // namespace

void AppendBuiltinTypeDeclarations(base::StrBuilder* b) {
  for (int i = 0; i < kShellTypesPieceCount; i++) {
    if (!b->Reserve(b->len + kShellTypesPieceLengths[i])) continue;
    b->Append(base::Str(kShellTypesPieces[i], kShellTypesPieceLengths[i]));
  }
}

void ShellTypeDeclarations(base::StrBuilder* b, const HostModules* modules, const FrozenComponentRegistry* registry) {
  base::StrBuilder scratch;
  AppendBuiltinTypeDeclarations(&scratch);
  base::Str text = scratch.AsStr();
  base::Str element_line(kElementLine);
  base::Str opening(kComponentOpening);
  int element = FindLine(text, element_line, 0);
  int component = FindLine(text, opening, 0);
  int header_end = component < 0
                       ? -1
                       : base::StrFind(base::Str(text.s + component + opening.len, text.len - component - opening.len),
                                       base::Str("\n"));
  int body = header_end < 0 ? -1 : component + opening.len + header_end + 1;
  int close = body < 0 ? -1 : base::StrFind(base::Str(text.s + body, text.len - body), base::Str(kShellOpening));
  if (element < 0 || component < 0 || close < 0 || component < element) {
    b->Append(text);
  } else {
    close += body;
    b->Append(base::Str(text.s, element));
    b->Append(base::Str("  export type Element = NativeElement"));
    AppendComponentElementUnion(b, registry);
    b->Append(base::Str(";\n"));
    int after_element = element + element_line.len;
    b->Append(base::Str(text.s + after_element, component - after_element));
    AppendComponentDeclarations(b, registry, base::Str(text.s + body, close - body));
    int shell = close + 3;  // the closing brace and the blank line go with the built-in block
    b->Append(base::Str(text.s + shell, text.len - shell));
  }
  for (int i = 0; i < HostModulesCount(modules); i++) {
    const HostModule* module = HostModulesAt(modules, i);
    if (module) AppendHostModule(b, *module);
  }
}

bool SourceImportsBuiltins(base::Str source, const char* component_module) {
  for (const char* name : kBuiltinModules)
    if (SourceQuotes(source, base::Str(name))) return true;
  return component_module && SourceQuotes(source, base::Str(component_module));
}

base::Str shell_typings_JoinPathTemp(base::Str directory, base::Str name) {
  if (directory.len <= 0 || name.len <= 0) return {};
  char last = directory.s[directory.len - 1];
  bool slash = last != '/' && last != '\\';
  int length = directory.len + (slash ? 1 : 0) + name.len;
  if (length > kPathLimit) return {};
  return base::fmt(slash ? "%s/%s" : "%s%s", directory, name);
}

}  // namespace vorn::shell
