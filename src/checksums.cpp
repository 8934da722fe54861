// The algorithm named by a checksum file's extension, and the checksum verification tool. Until
// the tool is built, its bodies are the least ones that keep their callers right: it never opens
// yet, so it renders nothing and there is nothing to free.

#include "checksums.h"

#include "str_util.h"

ChecksumAlgo HashAlgoForName(base::Str name) {
  static const struct {
    const char* ext;
    ChecksumAlgo algo;
  } kExts[] = {{".md5", 1}, {".sha1", 2}, {".sha", 2}, {".sha256", 3}};
  base::Str ext = PathExt(name);
  for (const auto& e : kExts) {
    if (base::StrEqI(ext, e.ext)) return e.algo;
  }
  return 0;
}

vorn::El* RenderVerifyTool(AppView*, vorn::Ctx*) { return nullptr; }
void VerifyFreeView(AppView*) {}

void VerifyOnTick(AppView*, vorn::Ctx*, const vorn::TickEvent*) {}
bool VerifyTickWanted(AppView*) { return false; }
