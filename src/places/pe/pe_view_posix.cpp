// The PE place's platform back end on this system: file times from stat; no system DLLs (so no
// ordinal names) and no language display names; the shell properties and NTFS streams of a file
// do not exist here, so those pages get no rows.

#include <sys/stat.h>

#include "base/temp_arena_scope.h"
#include "fs/archive/archive_path.h"
#include "fs/remote_path.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"

namespace {

// Unix seconds to 100-ns ticks since 1601.
constexpr u64 kStatTicksPerSecond = 10000000;
constexpr u64 kStatEpochTicks = 116444736000000000ull;

u64 StatTicksOf(time_t seconds) {
  return seconds > 0 ? u64(seconds) * kStatTicksPerSecond + kStatEpochTicks : kStatEpochTicks;
}

}  // namespace

bool PeFileTimes(base::Str path, u64* created, u64* modified, u64* accessed) {
  if (path.len <= 0 || RemoteIsPath(path) || ArchiveIsPath(path)) return false;
  TempArenaScope scope;
  base::Str z = base::StrDupTemp(path);
  struct stat st;
  if (!z.s || stat(z.s, &st) != 0) return false;
  *created = 0;
  *modified = StatTicksOf(st.st_mtim.tv_sec);
  *accessed = StatTicksOf(st.st_atim.tv_sec);
  return true;
}

base::Str PeSystemDllPathTemp(base::Str) { return base::Str(); }

base::Str PeLangNameTemp(int) { return base::Str(); }

void PeListProperties(PeTableData*, base::Str) {}

void PeListStreams(PeTableData*, base::Str) {}
