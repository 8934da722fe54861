// libFuzzer target: any bytes as a PE file. The header checks accept or refuse it; an accepted
// image goes through every reader (imports with delay-load, exports and the symbol lookup,
// resources, the version resource, the Rich header, RVA mapping) and every page builder. Each
// table keeps its column count, at most 1,000,000 rows and one cell per column in every row; every
// import, export and resource text is a view inside the image or a bounded copy. Built with clang
// and -DMVX_FUZZ=ON (README.md here); ./test replays the seed corpus (corpus/pe_parse) through
// fuzz/replay.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/temp_arena_scope.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"

namespace {

bool NoThread(base::Func0) { return false; }

bool InImage(const PeFile* f, base::Str s) {
  if (s.len == 0) return true;
  const char* begin = (const char*)f->image;
  return s.s >= begin && s.s + s.len <= begin + f->imageLen && s.len <= kPeMaxStringBytes;
}

void CheckReaders(PeFile* f) {
  std::vector<PeImport> imports;
  ReadImports(f, &imports, true);
  if (imports.size() > 2000000) __builtin_trap();
  for (const PeImport& i : imports)
    if (!InImage(f, i.dll) || !InImage(f, i.name)) __builtin_trap();
  std::vector<PeExport> exports;
  ReadExports(f, &exports);
  if (exports.size() > 0x40000) __builtin_trap();
  for (const PeExport& e : exports) {
    if (!InImage(f, e.name) || !InImage(f, e.forwarder)) __builtin_trap();
    if (e.rva != 0 && e.forwarder.len == 0 && e.name.len > 0) {
      f->symbols.push_back({e.rva, base::StrDup(f->arena, e.name)});
    }
  }
  std::sort(f->symbols.begin(), f->symbols.end(), [](const PeSymbol& a, const PeSymbol& b) { return a.rva < b.rva; });
  std::vector<PeResource> resources;
  ReadResources(f, &resources);
  if (resources.size() > 65536) __builtin_trap();
  for (const PeResource& r : resources)
    if (r.typeName.size() > 4 * 256 || r.entryName.size() > 4 * 256) __builtin_trap();
  VersionInfo info;
  ReadVersion(f, &info);
  if (info.keys.size() != info.values.size()) __builtin_trap();
  std::vector<RichEntry> rich;
  u64 start = 0, end = 0;
  if (ReadRich(f, &rich, nullptr, &start, &end) && (start < 128 || end > f->imageLen || start >= end)) __builtin_trap();
  u64 offset = 0;
  for (u32 rva : {0u, 0x1000u, f->addressOfEntryPoint, 0xFFFFFFFFu}) {
    if (PeRvaToOffset(f, rva, &offset) && PeSectionOf(f, rva) == nullptr && rva >= f->sizeOfHeaders) __builtin_trap();
    TempArenaScope scope;
    SymbolTemp(f, rva);
  }
}

void CheckPages(PeFile* f) {
  for (int page = 0; page < kPePageCount; page++) {
    PeTableData* t = PeFileTable(f, page);
    if (!t) __builtin_trap();
    int rows = PeTableRowCount(t), columns = t->view.columnCount;
    if (columns < 1 || columns > kPeMaxColumns || rows > kPeMaxRows || t->view.rowCount != rows) __builtin_trap();
    if (t->cells.size() != size_t(rows) * size_t(columns)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = (PeHashSetThreadStarter(&NoThread), true);
  (void)once;
  if (size > (16u << 20)) return 0;
  auto* f = new PeFile();
  f->path = base::StrDup(base::Str("fuzz.dll"));
  f->image = (u8*)malloc(size ? size : 1);
  if (size) memcpy(f->image, data, size);
  f->imageLen = size;
  if (ParseHeaders(f)) {
    if (f->directoryCount > 16 || f->sectionCount > kPeMaxSections) __builtin_trap();
    f->arena = base::ArenaNew();
    CheckReaders(f);
    CheckPages(f);
  }
  FreePeFile(f);
  PeHashJobsClear();
  return 0;
}
