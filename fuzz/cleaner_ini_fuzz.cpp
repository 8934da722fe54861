// libFuzzer target: any bytes as a downloaded winapp2.ini, read after the built-in entries as the
// loader reads it; then every rule's pattern matched against its own path. Every kept entry has a
// name, something to detect and something to clean, a category inside the list and rule paths
// that are not empty; a built-in Recycle Bin entry stays. The matcher answers in time linear in
// the name for any pattern (a pattern of stars cannot make it backtrack without end). Built with
// clang and -DMVX_FUZZ=ON (README.md here).
#include <cstddef>
#include <cstdint>

#include "base/temp_arena_scope.h"
#include "places/cleaner/cleaner_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  TempArenaScope scope;
  CleanDb* db = CleanDbNew();
  ParseIni(db, CleanBuiltinIni(), false);
  ParseIni(db, base::Str((const char*)data, (int)size), true);
  bool recycleBin = false;
  for (CleanEntry* e : db->entries) {
    if (e->name.len == 0 || e->category < 0 || e->category >= db->categories.len) __builtin_trap();
    if (e->detect.len + e->detectFile.len == 0 && e->specialDetect.len == 0) __builtin_trap();
    if (e->fileRules.len + e->regRules.len == 0 && !e->recycleBin) __builtin_trap();
    recycleBin = recycleBin || (e->recycleBin && !e->fromFile);
    for (const CleanFileRule& r : e->fileRules) {
      if (r.path.len == 0 || r.pattern.len == 0) __builtin_trap();
      CleanWildMatch(r.pattern, r.path);
    }
  }
  if (!recycleBin) __builtin_trap();
  for (CleanEntry* e : db->entries) e->detected = true;
  CleanDbSortShown(db);
  CleanDbFree(db);
  return 0;
}
