#pragma once
// What the frozen component catalogue prints about itself: the component module's JavaScript
// source (FrozenComponentRegistry::JavaScriptModuleSource, component_registry.h) and its TypeScript
// declarations, with the union of the component element types that the built-in declarations
// splice into `Element`; and three small vocabularies the shell's tooling and runtime share.
//
//   catalogue ── JavaScriptModuleSource(proof) ── the runtime evaluates it as "vorn-component"
//             └─ AppendComponentDeclarations / AppendComponentElementUnion ── vorn-kit.d.ts

#include "vorn/base/fmt.h"
#include "vorn/base/str.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace vorn::shell {

// The `declare module` block of the catalogue (of "vorn-component" when registry is null or names
// no module), with extra inserted as given after its imports. Ends with "}\n\n".
void AppendComponentDeclarations(base::StrBuilder* b, const FrozenComponentRegistry* registry, base::Str extra);
// " | import("MODULE").NameElement" for every component in registration order; nothing for null.
void AppendComponentElementUnion(base::StrBuilder* b, const FrozenComponentRegistry* registry);
// The TypeScript type of one argument; nothing for a kind it cannot print.
void AppendArgumentType(base::StrBuilder* b, const ArgumentSchema& schema);

// One of the ten slot names components share (content, trigger, input, ...), compared bytewise.
bool IsRegisteredCommonSlot(base::Str name);
// A walk of an application's source tree does not descend into hidden folders, node_modules or
// target (nor into a folder without a name).
bool SourceTreeSkipsDirectory(base::Str name);
// The method names whose argument the script prelude checks, with their accepted words.
Slice<CheckedVocabulary> PreludeCheckedVocabularies();

}  // namespace vorn::shell
