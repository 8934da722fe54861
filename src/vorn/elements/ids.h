#pragma once
// Element ids: path hashes (FNV-1a over "/id" segments from the root), ids derived from
// them for click, focus and scroll state, the optional duplicate-id check, the id-string
// formatters and the element-creation message of debugging output.

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "vorn/base/vec.h"
#include "vorn/elements/runtime_services.h"

namespace vorn {

struct El;

struct IdSeen {
  i32 id;
  base::Str name;
};

u32 IdFoldName(u32 parent, base::Str name);
// The id derived from a path hash: its low 30 bits, at least 1.
i32 IdDerived(u32 pathHash);
void IdCollect(El* el, u32 parent);
void IdCheckCollect(El* el, base::Vec<IdSeen>* seen);

// The check of IdsCollect, with its lines sent to `log`; returns the number of shared pairs.
using IdLogFn = void (*)(void* ctx, base::Str line);
int IdCheckRun(El* root, IdLogFn log, void* ctx);
// Whether VORN_ID_CHECK asks for the check; read once per process.
bool IdCheckEnabled();

base::Str ElementIdNamed(base::Arena* arena, base::Str name, u64 n);
base::Str ElementIdInteger(base::Arena* arena, u64 n);
int ElementIdKindOf(base::Str id, int* extra);
void ElementIdRegister(base::Str id, int kind, int extra);

base::Str DebugSourceMessage(base::Arena* arena, base::Str root, const char* file, int line, int column);

}  // namespace vorn
