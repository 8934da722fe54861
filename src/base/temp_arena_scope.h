// TempArenaScope: remembers the calling thread's temp-arena position when made and rewinds the
// temp arena to it when destroyed, so temp allocations made inside a scope (a loop step, a
// helper that returns no temp result) are released at its end.
#pragma once

#include "vorn/base/arena.h"

struct TempArenaScope {
  base::Arena* arena;
  u64 pos;

  TempArenaScope() : arena(base::GetTempArena()), pos(base::ArenaUsed(arena)) {}
  ~TempArenaScope() {
    if (arena) arena->PopTo(pos);
  }
  TempArenaScope(const TempArenaScope&) = delete;
  TempArenaScope& operator=(const TempArenaScope&) = delete;
};
