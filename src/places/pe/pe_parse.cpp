// Reading and checking a PE file, the three-slot cache of parsed files and the readers over the
// image. Invariants: every read goes through the bounded field readers (a field whose bytes would
// reach past the image reads 0); offsets and sizes are added in 64 bits; every loop over a count
// taken from the file has a fixed cap, so a hostile file costs bounded time and memory.

#include "places/pe/pe_parse.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>

#include "base/temp_arena_scope.h"
#include "fs/archive/archive_path.h"
#include "fs/fs_factory.h"
#include "fs/remote_path.h"
#include "places/pe/pe_pages.h"
#include "vorn/base/fmt.h"

namespace {

constexpr u64 kReadFirstCapacity = 1ull << 20;  // the buffer's first size; it doubles from there
constexpr int kMaxImportDescriptors = 4096;
constexpr int kMaxThunksPerDll = 65536;
// Shared by all DLLs and by the normal and delay-load readers, because ReadThunks compares it with
// the size of the whole output list.
constexpr size_t kMaxImports = 1000000;
constexpr u32 kMaxExportSlots = 0x40000;
constexpr u32 kMaxExportNames = 1000000;
constexpr u32 kMaxResourceEntriesVisited = 0x100000;
constexpr size_t kMaxResources = 65536;
constexpr int kMaxResourceNameBytes = 512;  // 256 UTF-16 units
constexpr u32 kRich = 0x68636952;           // "Rich"
constexpr u32 kDanS = 0x536E6144;           // "DanS"
constexpr u32 kRichSearchStart = 128;       // the Rich header never starts inside the DOS header

// The slots own their records. A pointer handed out by PeFileOpen or PeFileCached lives only until
// its record is evicted, reloaded or cleared, so callers must not keep it across another open.
PeFile* gPeCache[kPeCacheSlots] = {};
u64 gPeUseCounter = 0;
PeLimits gPeLimits;

struct OrdinalTable {
  std::string dll;
  std::vector<int> ordinals;
  std::vector<std::string> names;
};
std::vector<OrdinalTable>* gOrdinalNames = nullptr;

bool PathEqI(base::Str a, base::Str b) { return a.len == b.len && base::StrEqIRest(a, b); }

}  // namespace

// --- Field readers ---

u16 PeU16(const PeFile* file, u64 offset) {
  // The first comparison keeps the subtraction from wrapping, and no sum is formed that a huge
  // offset could overflow. With a 100-byte image, offset 98 reads the last two bytes and offset 99
  // gives 0.
  if (!file || offset > file->imageLen || file->imageLen - offset < 2) return 0;
  const u8* p = file->image + offset;
  return u16(p[0] | (p[1] << 8));
}

u32 PeU32(const PeFile* file, u64 offset) {
  if (!file || offset > file->imageLen || file->imageLen - offset < 4) return 0;
  const u8* p = file->image + offset;
  return u32(p[0]) | (u32(p[1]) << 8) | (u32(p[2]) << 16) | (u32(p[3]) << 24);
}

u64 PeU64(const PeFile* file, u64 offset) {
  // The full 8 bytes are checked here because the two 4-byte reads would otherwise succeed
  // separately: a value cut off halfway would come back with a real low half and a zero high half.
  if (!file || offset > file->imageLen || file->imageLen - offset < 8) return 0;
  return u64(PeU32(file, offset)) | (u64(PeU32(file, offset + 4)) << 32);
}

base::Str PeStringAt(const PeFile* file, u64 offset) {
  if (!file || offset >= file->imageLen) return base::Str();
  // At least 1, since the offset is inside the image. Text with no NUL within this room is cut at
  // its end rather than dropped.
  u64 room = std::min<u64>(file->imageLen - offset, kPeMaxStringBytes);
  const char* p = (const char*)file->image + offset;
  const void* nul = memchr(p, 0, room);
  return base::Str(p, nul ? int((const char*)nul - p) : int(room));
}

bool PeRvaToOffset(const PeFile* file, u32 rva, u64* offset) {
  if (!file) return false;
  // The headers are mapped one to one. Neither this size nor the section fields are compared with
  // the image length, so a true result can still give an offset past the image.
  if (rva < file->sizeOfHeaders) {
    *offset = rva;
    return true;
  }
  for (int i = 0; i < file->sectionCount; i++) {
    const PeSection& s = file->sections[i];
    // Either size may be the larger, so the range covers both. For a section at 0x1000 with
    // virtual size 0x3000, raw size 0x200 and file pointer 0x400, RVA 0x1100 gives offset 0x500,
    // while 0x1300 is inside the section but has no offset.
    u64 span = std::max(s.sizeOfRawData, s.virtualSize);
    // Sections are tried in table order and the first one holding the RVA decides, even if a later
    // one overlaps it. PeSectionOf uses the same rule, so both agree on the section.
    if (rva < s.virtualAddress || u64(rva) >= u64(s.virtualAddress) + span) continue;
    u64 delta = rva - s.virtualAddress;
    if (delta >= s.sizeOfRawData) return false;  // the uninitialised tail has no bytes in the file
    *offset = u64(s.pointerToRawData) + delta;
    return true;
  }
  return false;
}

const PeSection* PeSectionOf(const PeFile* file, u32 rva) {
  if (!file) return nullptr;
  for (int i = 0; i < file->sectionCount; i++) {
    const PeSection& s = file->sections[i];
    u64 span = std::max(s.sizeOfRawData, s.virtualSize);
    if (rva >= s.virtualAddress && u64(rva) < u64(s.virtualAddress) + span) return &s;
  }
  return nullptr;
}

namespace {

// The offset of an RVA that lies inside the image.
bool MapInImage(const PeFile* file, u32 rva, u64* offset) {
  return PeRvaToOffset(file, rva, offset) && *offset < file->imageLen;
}

// A data directory that the file has (index below the count) with a non-zero RVA.
bool DirectoryPresent(const PeFile* file, int index) {
  // Entries at or above directoryCount were never filled by ParseHeaders, so the count has to be
  // tested before the entry is looked at.
  return u32(index) < file->directoryCount && file->directories[index].virtualAddress != 0;
}

}  // namespace

// --- Reading a file ---

namespace {

struct ReadAllState {
  u8* data = nullptr;
  u64 len = 0;
  u64 cap = 0;
  bool tooLarge = false;
  bool outOfMemory = false;
};

bool ReadAllChunk(const void* chunk, int n, void* ctx) {
  auto* st = static_cast<ReadAllState*>(ctx);
  if (n <= 0) return true;
  // Tested before any growth, so a stream of unknown length is stopped at the limit whatever size
  // it claimed, and the clamp of the new capacity below can never make it smaller than what this
  // chunk needs.
  if (st->len + u64(n) > gPeLimits.maxFileBytes) {
    st->tooLarge = true;
    return false;
  }
  if (st->len + u64(n) > st->cap) {
    u64 cap = st->cap ? st->cap : kReadFirstCapacity;
    while (cap < st->len + u64(n)) cap *= 2;
    cap = std::min(cap, gPeLimits.maxFileBytes);
    u8* grown = (u8*)realloc(st->data, cap);
    if (!grown) {
      // A failed realloc leaves the old block allocated and st->data still points to it;
      // ReadFileAll frees it.
      st->outOfMemory = true;
      return false;
    }
    st->data = grown;
    st->cap = cap;
  }
  memcpy(st->data + st->len, chunk, size_t(n));
  st->len += u64(n);
  return true;
}

// A local path's kind and size: anything but a regular file is refused (a FIFO would hold the
// reader and a device never ends); a regular file's size sizes the buffer at once, so that a large
// file is not copied again on every doubling. Stores and archives are read as they come.
enum class LocalKind { kNotLocal, kRegular, kOther };

LocalKind LookAtLocal(base::Str path, u64* size) {
  if (RemoteIsPath(path) || ArchiveIsPath(path)) return LocalKind::kNotLocal;
  TempArenaScope scope;
  struct stat st;
  base::Str z = base::StrDupTemp(path);
  if (!z.s || stat(z.s, &st) != 0) return LocalKind::kNotLocal;  // the read reports the failure
  if (!S_ISREG(st.st_mode)) return LocalKind::kOther;
  *size = u64(st.st_size);
  return LocalKind::kRegular;
}

}  // namespace

bool ReadFileAll(base::Str path, u8** data, u64* len, std::string* error) {
  *data = nullptr;
  *len = 0;
  // The outputs are already cleared, so each failure leaves them null and 0. A successful read
  // that delivers no bytes also leaves the data null with length 0, which free accepts.
  u64 size = 0;
  LocalKind kind = LookAtLocal(path, &size);
  if (kind == LocalKind::kOther) {
    if (error) *error = "not a regular file";
    return false;
  }
  if (kind == LocalKind::kRegular && size > gPeLimits.maxFileBytes) {
    if (error) *error = "the file is too large";
    return false;
  }
  ReadAllState st;
  // Sizing the buffer is only a shortcut. If malloc fails, the capacity stays 0 and ReadAllChunk
  // grows the buffer from its first size; if the file has grown since the stat, the same path
  // enlarges it.
  if (kind == LocalKind::kRegular && size > kReadFirstCapacity) {
    st.data = (u8*)malloc(size);
    st.cap = st.data ? size : 0;
  }
  char err[256] = {};
  bool ok = FsxReadChunks(path, &ReadAllChunk, &st, err, sizeof err);
  // The flags are tested beside the result because they tell why the callback stopped the read,
  // and they take precedence over the file system's own text when the error is chosen.
  if (!ok || st.tooLarge || st.outOfMemory) {
    free(st.data);
    if (error) *error = st.tooLarge ? "the file is too large" : st.outOfMemory ? "Out of memory." : err;
    return false;
  }
  *data = st.data;
  *len = st.len;
  return true;
}

// --- Header validation ---

bool ParseHeaders(PeFile* f) {
  // 64 bytes is the DOS header, 0x5A4D is "MZ" read as little-endian, and the field at 60 holds
  // the offset of the PE header.
  if (!f || !f->image || f->imageLen < 64 || PeU16(f, 0) != 0x5A4D) return false;
  u64 lfanew = PeU32(f, 60);
  // 24 bytes are the 4-byte signature "PE\0\0" and the 20-byte COFF header. Once they are known to
  // be present, the COFF fields below are real values, not zeros from reads past the end.
  if (f->imageLen < lfanew + 24 || PeU32(f, lfanew) != 0x00004550) return false;
  f->peHeaderOffset = u32(lfanew);
  f->machine = PeU16(f, lfanew + 4);
  f->numberOfSections = PeU16(f, lfanew + 6);
  f->timeDateStamp = PeU32(f, lfanew + 8);
  f->sizeOfOptionalHeader = PeU16(f, lfanew + 20);
  f->characteristics = PeU16(f, lfanew + 22);
  u64 opt = lfanew + 24;
  f->optionalHeaderOffset = opt;
  if (f->imageLen < opt + 2) return false;
  u16 magic = PeU16(f, opt);
  if (magic != 0x20B && magic != 0x10B) return false;
  f->pe32Plus = magic == 0x20B;
  f->addressOfEntryPoint = PeU32(f, opt + 16);
  // PE32 has an extra 4-byte field before a 4-byte image base; PE32+ drops that field and widens
  // the base to 8 bytes. The fields from offset 60 to 70 sit at the same place in both.
  f->imageBase = f->pe32Plus ? PeU64(f, opt + 24) : PeU32(f, opt + 28);
  f->sizeOfHeaders = PeU32(f, opt + 60);
  f->checkSum = PeU32(f, opt + 64);
  f->subsystem = PeU16(f, opt + 68);
  f->dllCharacteristics = PeU16(f, opt + 70);
  // Four stack and heap sizes before the count are 8 bytes each in PE32+ and 4 in PE32, which
  // makes the 16 bytes of difference.
  u64 countAt = opt + (f->pe32Plus ? 108 : 92);
  // 16 is the size of the directories array, so this bound protects the writes below.
  u32 count = std::min<u32>(PeU32(f, countAt), 16);
  u64 optEnd = opt + f->sizeOfOptionalHeader;
  f->directoryCount = 0;
  for (u32 i = 0; i < count; i++) {
    u64 at = countAt + 4 + u64(i) * 8;
    // The declared optional header size also limits the directories. In PE32+ they start at 112,
    // so a size of 240 has room for all 16, and a size of 128 for only 2, whatever the count says.
    if (at + 8 > optEnd) break;
    f->directories[i] = {PeU32(f, at), PeU32(f, at + 4)};
    f->directoryCount = i + 1;
  }
  // The section table follows the optional header by its declared size, not by the end of the
  // directories that were read.
  u64 sectionAt = optEnd;
  f->sectionCount = 0;
  int wanted = std::min<int>(f->numberOfSections, kPeMaxSections);
  for (int i = 0; i < wanted; i++) {
    u64 at = sectionAt + u64(i) * 40;
    // A section header that is not wholly in the image ends the table, which also keeps the memcpy
    // below in bounds. sectionCount is therefore the number of usable entries and can be lower
    // than numberOfSections.
    if (at + 40 > f->imageLen) break;
    PeSection& s = f->sections[i];
    memcpy(s.name, f->image + at, 8);
    s.name[8] = 0;
    s.virtualSize = PeU32(f, at + 8);
    s.virtualAddress = PeU32(f, at + 12);
    s.sizeOfRawData = PeU32(f, at + 16);
    s.pointerToRawData = PeU32(f, at + 20);
    s.characteristics = PeU32(f, at + 36);
    f->sectionCount = i + 1;
  }
  return true;
}

// --- Freeing and the cache ---

void FreePeFile(PeFile* file) {
  // Works on a half-built record too, which ParseInto relies on for each of its failures. The
  // symbol names lie in the arena and go with it.
  if (!file) return;
  for (PeTableData*& t : file->tables) {
    PeTableFree(t);
    t = nullptr;
  }
  base::StrFree(file->path);
  free(file->image);
  if (file->arena) base::ArenaDelete(file->arena);
  delete file;
}

void PeCacheClear() {
  for (PeFile*& slot : gPeCache) {
    FreePeFile(slot);
    slot = nullptr;
  }
}

PeFile* PeCacheSlot(int index) { return index >= 0 && index < kPeCacheSlots ? gPeCache[index] : nullptr; }

void PeSetLimitsForTest(PeLimits limits) { gPeLimits = limits; }

namespace {

// A higher stamp means a more recent use; eviction picks the lowest.
void StampUse(PeFile* file) { file->useStamp = ++gPeUseCounter; }

// Keeps the exports that name code as the file's symbols, sorted by RVA.
void CollectSymbols(PeFile* file) {
  std::vector<PeExport> exports;
  ReadExports(file, &exports);
  for (const PeExport& e : exports) {
    // Empty slots and forwarders have no code of their own in this file, and an export without a
    // name has nothing to show in SymbolTemp.
    if (e.rva == 0 || e.forwarder.len > 0 || e.name.len == 0) continue;
    // The export names are views into the image; the symbols get copies of their own in the arena,
    // which therefore has to exist before this runs.
    file->symbols.push_back({e.rva, base::StrDup(file->arena, e.name)});
  }
  // SymbolTemp does a binary search on this order. Exports that share an RVA end up in no
  // particular order among themselves.
  std::sort(file->symbols.begin(), file->symbols.end(),
            [](const PeSymbol& a, const PeSymbol& b) { return a.rva < b.rva; });
}

// Frees the least recently used records other than the newest while the images held add up to
// more than the cap; a single file above the cap stays alone.
void ApplyMemoryCap(const PeFile* keep) {
  for (;;) {
    // The total is counted again after each eviction. With a cap of 512 MiB and images of 300, 200
    // and a newest of 100, the total is 600; freeing the 300, if it is the oldest, leaves 300 and
    // the loop ends.
    u64 total = 0;
    int oldest = -1;
    for (int i = 0; i < kPeCacheSlots; i++) {
      if (!gPeCache[i]) continue;
      total += gPeCache[i]->imageLen;
      if (gPeCache[i] != keep && (oldest < 0 || gPeCache[i]->useStamp < gPeCache[oldest]->useStamp)) oldest = i;
    }
    if (total <= gPeLimits.cacheCapBytes || oldest < 0) return;
    FreePeFile(gPeCache[oldest]);
    gPeCache[oldest] = nullptr;
  }
}

PeFile* ParseInto(base::Str path, u64 modified, std::string* error) {
  auto* file = new PeFile();
  file->path = base::StrDup(path);
  file->modifiedTime = modified;
  if (!ReadFileAll(path, &file->image, &file->imageLen, error)) {
    FreePeFile(file);
    return nullptr;
  }
  if (!ParseHeaders(file)) {
    if (error) *error = "not a PE file";
    FreePeFile(file);
    return nullptr;
  }
  // Made only after the headers pass, so a file that is not a PE costs no arena.
  file->arena = base::ArenaNew();
  if (!file->arena) {
    if (error) *error = "Out of memory.";
    FreePeFile(file);
    return nullptr;
  }
  CollectSymbols(file);
  return file;
}

}  // namespace

PeFile* PeFileOpen(base::Str path, std::string* error) {
  u64 created = 0, modified = 0, accessed = 0;
  // When the time can't be read, a cached record counts as unchanged, and a newly parsed one is
  // stored with time 0, so a later open that does get a time will normally read the file again.
  bool timed = PeFileTimes(path, &created, &modified, &accessed);
  for (PeFile*& slot : gPeCache) {
    if (!slot || !PathEqI(slot->path, path)) continue;
    if (!timed || slot->modifiedTime == modified) {
      StampUse(slot);
      return slot;
    }
    // The stale record goes before the new read, so if that read fails the path is no longer
    // cached at all.
    FreePeFile(slot);
    slot = nullptr;
  }
  int chosen = -1;
  for (int i = 0; i < kPeCacheSlots && chosen < 0; i++)
    if (!gPeCache[i]) chosen = i;
  if (chosen < 0) {
    // Reached only when every slot is taken, so the stamps can be compared without null checks.
    chosen = 0;
    for (int i = 1; i < kPeCacheSlots; i++)
      if (gPeCache[i]->useStamp < gPeCache[chosen]->useStamp) chosen = i;
  }
  // Parsing comes before eviction: a file that fails to open does not push a good record out of
  // its slot.
  PeFile* file = ParseInto(path, timed ? modified : 0, error);
  if (!file) return nullptr;
  FreePeFile(gPeCache[chosen]);
  gPeCache[chosen] = file;
  StampUse(file);
  // Has to follow the store into the slot, since the cap adds up the images that the slots hold.
  // The new record is passed so that it is never the one freed.
  ApplyMemoryCap(file);
  return file;
}

PeFile* PeFileCached(base::Str path, std::string* error) {
  // A hit is returned even if the file has changed on disk, so a series of calls keeps working on
  // one record; PeFileOpen is what notices a change.
  for (PeFile* slot : gPeCache) {
    if (slot && PathEqI(slot->path, path)) {
      StampUse(slot);
      return slot;
    }
  }
  return PeFileOpen(path, error);
}

// --- Imports ---

namespace {

struct ThunkTable {
  base::Str dll;
  u32 lookupRva;
  u32 addressRva;
  bool delayLoad;
  u32 nameBias;  // subtracted from hint/name RVAs of a delay descriptor holding virtual addresses
};

void ReadThunks(const PeFile* f, const ThunkTable& t, std::vector<PeImport>* out) {
  // The lookup table is preferred; a descriptor without one has its entries read from the address
  // table instead.
  u32 tableRva = t.lookupRva ? t.lookupRva : t.addressRva;
  u64 at = 0;
  if (!PeRvaToOffset(f, tableRva, &at)) return;
  u64 size = f->pe32Plus ? 8 : 4;
  for (int i = 0; i < kMaxThunksPerDll; i++) {
    if (out->size() >= kMaxImports) return;
    u64 pos = at + u64(i) * size;
    // PE32+ needs no such test, because PeU64 gives 0 past the end and a zero entry ends the
    // table.
    if (!f->pe32Plus && (pos > f->imageLen || f->imageLen - pos < 4)) return;
    u64 value = f->pe32Plus ? PeU64(f, pos) : PeU32(f, pos);
    if (value == 0) return;
    PeImport imp;
    // Always the slot in the address table, even when the entry was read from the lookup table.
    // With addressRva 0x2000 and 8-byte entries, entry 3 gives 0x2018.
    imp.rva = u32(t.addressRva + u64(i) * size);
    imp.dll = t.dll;
    imp.delayLoad = t.delayLoad;
    // The top bit of the entry marks an import by ordinal, with the ordinal in the low 16 bits:
    // 0x80000010 in PE32 is ordinal 16. Otherwise the entry is the RVA of a 2-byte hint followed
    // by the name.
    bool byOrdinal = f->pe32Plus ? (value >> 63) != 0 : (value & 0x80000000u) != 0;
    if (byOrdinal) {
      imp.ordinal = i32(value & 0xFFFF);
    } else {
      u64 entry = 0;
      // If the name can't be reached, the import is still listed, with an empty name and both hint
      // and ordinal at -1.
      if (PeRvaToOffset(f, u32(u32(value) - t.nameBias), &entry) && entry < f->imageLen) {
        imp.hint = PeU16(f, entry);
        imp.name = PeStringAt(f, entry + 2);
      }
    }
    out->push_back(imp);
  }
}

base::Str NameAtRva(const PeFile* f, u32 rva) {
  u64 at = 0;
  return PeRvaToOffset(f, rva, &at) ? PeStringAt(f, at) : base::Str();
}

void ReadNormalImports(const PeFile* f, std::vector<PeImport>* out) {
  u64 at = 0;
  if (!DirectoryPresent(f, 1) || f->directoryCount <= 1 || !PeRvaToOffset(f, f->directories[1].virtualAddress, &at)) {
    return;
  }
  for (int i = 0; i < kMaxImportDescriptors; i++) {
    u64 d = at + u64(i) * 20;
    u32 lookup = PeU32(f, d), name = PeU32(f, d + 12), first = PeU32(f, d + 16);
    // An all-zero descriptor ends the list. Reads past the image also give zeros, so a table
    // without a terminator stops at the end of the file.
    if (name == 0 && first == 0) return;
    ReadThunks(f, ThunkTable{NameAtRva(f, name), lookup, first, false, 0}, out);
  }
}

void ReadDelayImports(const PeFile* f, std::vector<PeImport>* out) {
  u64 at = 0;
  if (f->directoryCount <= 13 || !DirectoryPresent(f, 13) ||
      !PeRvaToOffset(f, f->directories[13].virtualAddress, &at)) {
    return;
  }
  u32 base32 = u32(f->imageBase);
  for (int i = 0; i < kMaxImportDescriptors; i++) {
    u64 d = at + u64(i) * 32;
    u32 attributes = PeU32(f, d), dllName = PeU32(f, d + 4), iat = PeU32(f, d + 12), names = PeU32(f, d + 16);
    if (dllName == 0) return;
    bool pastEnd = d > f->imageLen || f->imageLen - d < 4;
    // Bit 0 of the attributes says that the fields are RVAs; when it is clear they are virtual
    // addresses and the image base must come off. With base 0x400000, 0x403010 becomes RVA 0x3010.
    bool virtualAddresses = (attributes & 1) == 0 || pastEnd;
    u32 bias = 0;
    if (virtualAddresses) {
      bias = base32;
      dllName -= base32;
      // A zero stays zero, because ReadThunks takes a zero lookup RVA as "no table" and falls back
      // to the address table.
      if (names) names -= base32;
      if (iat) iat -= base32;
    }
    ReadThunks(f, ThunkTable{NameAtRva(f, dllName), names, iat, true, bias}, out);
  }
}

}  // namespace

void ReadImports(const PeFile* file, std::vector<PeImport>* out, bool withDelayLoad) {
  if (!file || !out) return;
  ReadNormalImports(file, out);
  if (withDelayLoad) ReadDelayImports(file, out);
}

// --- Ordinal names ---

base::Str OrdinalName(base::Str dll, int ordinal) {
  if (!gOrdinalNames) gOrdinalNames = new std::vector<OrdinalTable>();
  OrdinalTable* table = nullptr;
  for (OrdinalTable& t : *gOrdinalNames)
    if (PathEqI(base::Str(t.dll.data(), int(t.dll.size())), dll)) table = &t;
  if (!table) {
    // The table is added before the DLL is read, so a DLL that can't be found or parsed is
    // remembered as empty and not tried again at each lookup.
    gOrdinalNames->push_back(OrdinalTable{std::string(dll.s ? dll.s : "", size_t(dll.len)), {}, {}});
    table = &gOrdinalNames->back();
    base::Str system = PeSystemDllPathTemp(dll);
    // A local record outside the cache, so that looking up a name can't evict the file being
    // shown. Only its image is allocated, which is why a plain free is enough for it.
    PeFile copy;
    if (system.len > 0 && ReadFileAll(system, &copy.image, &copy.imageLen, nullptr)) {
      if (ParseHeaders(&copy)) {
        std::vector<PeExport> exports;
        ReadExports(&copy, &exports);
        for (const PeExport& e : exports) {
          if (e.name.len == 0) continue;
          table->ordinals.push_back(int(e.ordinal));
          // Copied into strings of the table's own, as the export name is a view into the image
          // that is freed below.
          table->names.emplace_back(e.name.s, size_t(e.name.len));
        }
      }
      free(copy.image);
    }
  }
  for (size_t i = 0; i < table->ordinals.size(); i++)
    if (table->ordinals[i] == ordinal) return base::Str(table->names[i].data(), int(table->names[i].size()));
  return base::Str();
}

// --- Exports ---

void ReadExports(const PeFile* f, std::vector<PeExport>* out) {
  u64 dir = 0;
  if (!f || !out || f->directoryCount < 1 || !DirectoryPresent(f, 0) ||
      !PeRvaToOffset(f, f->directories[0].virtualAddress, &dir)) {
    return;
  }
  u32 base = PeU32(f, dir + 16), functions = PeU32(f, dir + 20), names = PeU32(f, dir + 24);
  u64 functionsAt = 0, namesAt = 0, ordinalsAt = 0;
  if (!PeRvaToOffset(f, PeU32(f, dir + 28), &functionsAt)) return;
  // The name tables are optional: without them the exports are still listed, by ordinal alone.
  bool useNames = PeRvaToOffset(f, PeU32(f, dir + 32), &namesAt) && PeRvaToOffset(f, PeU32(f, dir + 36), &ordinalsAt) &&
                  ordinalsAt < f->imageLen;
  // Each slot takes 4 bytes, so a count that the image could not hold is refused before the list
  // grows by it.
  if (functions > kMaxExportSlots || f->imageLen < u64(functions) * 4) return;
  // The list may already hold entries of the caller's; slot n of this file is at first + n, which
  // holds because the loop below also adds the unused slots.
  size_t first = out->size();
  for (u32 i = 0; i < functions; i++) {
    PeExport e;
    e.rva = PeU32(f, functionsAt + u64(i) * 4);
    e.ordinal = base + i;
    out->push_back(e);
  }
  if (useNames) {
    u32 count = std::min(names, kMaxExportNames);
    for (u32 i = 0; i < count; i++) {
      // The ordinal table holds slot indexes without the base: with base 5, a stored 2 names the
      // export with ordinal 7. If two names point to one slot, the later one replaces the name and
      // the hint.
      u16 slot = PeU16(f, ordinalsAt + u64(i) * 2);
      if (slot >= functions) continue;
      PeExport& e = (*out)[first + slot];
      e.name = NameAtRva(f, PeU32(f, namesAt + u64(i) * 4));
      e.hint = i32(i);
    }
  }
  u32 lo = f->directories[0].virtualAddress;
  u64 hi = u64(lo) + f->directories[0].size;
  for (size_t i = first; i < out->size(); i++) {
    PeExport& e = (*out)[i];
    // An address inside the export directory itself is not code but the text of a forwarder,
    // naming a DLL and one of its exports.
    if (e.rva >= lo && u64(e.rva) < hi) e.forwarder = NameAtRva(f, e.rva);
  }
}

base::Str SymbolTemp(const PeFile* f, u32 rva) {
  if (!f || f->symbols.empty()) return base::Str();
  auto it = std::upper_bound(f->symbols.begin(), f->symbols.end(), rva,
                             [](u32 value, const PeSymbol& s) { return value < s.rva; });
  if (it == f->symbols.begin()) return base::Str();
  const PeSymbol& s = *(it - 1);
  // Keeps an address from being named after the last export of an earlier section, which would
  // give a large and meaningless offset.
  if (f->sectionCount > 0 && PeSectionOf(f, s.rva) != PeSectionOf(f, rva)) return base::Str();
  if (s.rva == rva) return base::StrDupTemp(s.name);
  // With symbols at 0x1000 and 0x1400, RVA 0x1410 gives the second one's name followed by "+0x10".
  return base::fmt("%s+0x%x", s.name, rva - s.rva);
}

// --- Resources ---

namespace {

const char* StandardTypeName(u32 id) {
  static const char* const kNames[25] = {nullptr,     "RT_CURSOR",       "RT_BITMAP",       "RT_ICON", "RT_MENU",
                                         "RT_DIALOG", "RT_STRING",       "RT_FONTDIR",      "RT_FONT", "RT_ACCELERATOR",
                                         "RT_RCDATA", "RT_MESSAGETABLE", "RT_GROUP_CURSOR", nullptr,   "RT_GROUP_ICON",
                                         nullptr,     "RT_VERSION",      "RT_DLGINCLUDE",   nullptr,   "RT_PLUGPLAY",
                                         "RT_VXD",    "RT_ANICURSOR",    "RT_ANIICON",      "RT_HTML", "RT_MANIFEST"};
  // The null gaps are ids without a name here; ResourceEntryName then prints the number.
  if (id < 25) return kNames[id];
  if (id == 240) return "RT_DLGINIT";
  if (id == 241) return "RT_TOOLBAR";
  return nullptr;
}

// One walk of the resource tree. Every walk counts the entries and resources the caps see in the
// same order, so a walk that keeps one type only (the version lookup) reaches exactly the
// resources the whole list holds; it skips the names and copies of the others, and stops at its
// first resource whose data maps when asked to.
struct ResourceWalk {
  const PeFile* f;
  u64 root;
  std::vector<PeResource>* out;
  const char* onlyType = nullptr;  // null: every type
  bool stopAtMapped = false;
  u32 visited = 0;
  size_t listed = 0;
  bool stopped = false;

  bool Done() const { return stopped || visited >= kMaxResourceEntriesVisited || listed >= kMaxResources; }
  bool Keeps(const std::string& type) const { return !onlyType || type == onlyType; }
};

void AddResource(ResourceWalk& w, u64 dataEntry, const std::string& type, const std::string& name, i32 language) {
  if (w.listed >= kMaxResources) return;
  // Counted before the type filter, so that a filtered walk meets the cap at the same resource as
  // a full one.
  w.listed++;
  if (!w.Keeps(type)) return;
  w.out->push_back(PeResource{type, name, language, PeU32(w.f, dataEntry), PeU32(w.f, dataEntry + 4)});
  u64 at = 0;
  if (w.stopAtMapped && MapInImage(w.f, w.out->back().dataRva, &at)) w.stopped = true;
}

void WalkNames(ResourceWalk& w, u64 dir, const std::string& type) {
  // The header holds two counts, named entries and then entries by id. They follow as one run of
  // 8-byte entries from offset 16, so a single loop takes both.
  u32 count = u32(PeU16(w.f, dir + 12)) + PeU16(w.f, dir + 14);
  bool keep = w.Keeps(type);
  const std::string none;
  for (u32 i = 0; i < count && !w.Done(); i++) {
    w.visited++;
    u64 e = dir + 16 + u64(i) * 8;
    u32 id = PeU32(w.f, e), to = PeU32(w.f, e + 4);
    std::string name = keep ? ResourceEntryName(w.f, w.root, id, false) : none;
    // The high bit marks a subdirectory and the low 31 bits are an offset from the resource root,
    // not from this directory. A name entry that leads straight to data is listed with language 0.
    if ((to & 0x80000000u) == 0) {
      AddResource(w, w.root + to, type, name, 0);
      continue;
    }
    u64 langDir = w.root + (to & 0x7FFFFFFFu);
    u32 langs = u32(PeU16(w.f, langDir + 12)) + PeU16(w.f, langDir + 14);
    // The depth is fixed at three levels, so a directory that points back to itself can't recurse;
    // it only uses up the count of visited entries.
    for (u32 j = 0; j < langs && !w.Done(); j++) {
      w.visited++;
      u64 le = langDir + 16 + u64(j) * 8;
      u32 lid = PeU32(w.f, le), lto = PeU32(w.f, le + 4);
      if (lto & 0x80000000u) continue;  // a fourth level is not part of the layout
      AddResource(w, w.root + lto, type, name, i32(lid & 0xFFFF));
    }
  }
}

// The resources of the file that the walk keeps, in the list's order.
void WalkResources(ResourceWalk& w) {
  const PeFile* f = w.f;
  u64 root = 0;
  if (!f || f->directoryCount < 3 || !DirectoryPresent(f, 2) ||
      !PeRvaToOffset(f, f->directories[2].virtualAddress, &root)) {
    return;
  }
  w.root = root;
  u32 types = u32(PeU16(f, root + 12)) + PeU16(f, root + 14);
  for (u32 i = 0; i < types && !w.Done(); i++) {
    w.visited++;
    u64 e = root + 16 + u64(i) * 8;
    u32 id = PeU32(f, e), to = PeU32(f, e + 4);
    // A type must lead to a directory; one pointing straight to data is skipped.
    if ((to & 0x80000000u) == 0) continue;
    u64 sub = root + (to & 0x7FFFFFFFu);
    if (u32(PeU16(f, sub + 12)) + PeU16(f, sub + 14) == 0) continue;
    WalkNames(w, sub, ResourceEntryName(f, root, id, true));
  }
}

}  // namespace

void ReadResources(const PeFile* f, std::vector<PeResource>* out) {
  if (!out) return;
  ResourceWalk w{f, 0, out};
  WalkResources(w);
}

std::string ResourceEntryName(const PeFile* f, u64 root, u32 id, bool typeNames) {
  if (id & 0x80000000u) {
    TempArenaScope scope;
    // A named entry points to a 16-bit length in UTF-16 units, followed by the text without a
    // terminator.
    u64 at = root + (id & 0x7FFFFFFFu);
    u64 limit = std::min<u64>(u64(PeU16(f, at)) * 2, kMaxResourceNameBytes);
    base::Str text = Utf16Temp(f, at + 2, i64(limit), nullptr);
    // The text is in the temp arena, which the scope releases on return, so it is copied into a
    // string here.
    return std::string(text.s ? text.s : "", size_t(text.len));
  }
  if (typeNames) {
    if (const char* name = StandardTypeName(id)) return name;
  }
  char buf[16];
  snprintf(buf, sizeof buf, "%u", id);
  return buf;
}

base::Str Utf16Temp(const PeFile* f, u64 offset, i64 byteLimit, u64* endOut) {
  std::string utf8;
  u64 pos = offset;
  u64 limitEnd = byteLimit > 0 ? offset + u64(byteLimit) : offset;
  while (pos + 2 <= limitEnd && f && pos <= f->imageLen && f->imageLen - pos >= 2) {
    u32 unit = PeU16(f, pos);
    // Moved on before the zero test, so that endOut lands after the terminator; ReadVersionBlock
    // finds a value from that position.
    pos += 2;
    if (unit == 0) break;
    u32 cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && pos + 2 <= limitEnd && f->imageLen - pos >= 2) {
      u32 low = PeU16(f, pos);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without
        // its partner is passed to the encoder as it is.
        cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        pos += 2;
      }
    }
    char buf[4];
    int n = base::Utf8Encode(buf, cp);
    utf8.append(buf, size_t(n));
  }
  if (endOut) *endOut = pos;
  return base::StrDupTemp(utf8.data(), int(utf8.size()));
}

// --- The version resource ---

namespace {

u64 Align4(u64 v) { return (v + 3) & ~u64(3); }

void ReadVersionBlock(const PeFile* f, u64 start, u64 end, int depth, VersionInfo* info) {
  u64 pos = start;
  while (pos + 6 <= end) {
    u16 length = PeU16(f, pos), valueLength = PeU16(f, pos + 2);
    // A block is at least its 6 header bytes. A smaller length, such as 0, would keep the loop on
    // the same spot, and one beyond the parent's end would read a neighbour's bytes.
    if (length < 6 || pos + length > end) return;
    u64 blockEnd = pos + length;
    TempArenaScope scope;
    u64 keyEnd = 0;
    base::Str key = Utf16Temp(f, pos + 6, i64(length) - 6, &keyEnd);
    u64 value = std::min(Align4(keyEnd), blockEnd);
    if (depth == 0) {
      bool fits = value + valueLength <= blockEnd;
      // The signature and 52 bytes, 13 fields of 4, are required before the fixed part is
      // accepted; without them the children are still read.
      if (fits && valueLength >= 52 && PeU32(f, value) == 0xFEEF04BD) {
        info->hasFixed = true;
        for (int i = 0; i < 13; i++) info->fixed[i] = PeU32(f, value + u64(i) * 4);
      }
      u64 childrenAt = fits ? Align4(value + valueLength) : value;
      ReadVersionBlock(f, childrenAt, blockEnd, 1, info);
    } else if (depth == 1) {
      // The levels are the root, StringFileInfo, one table per language, and the strings. Other
      // blocks at this level, such as VarFileInfo, are passed over.
      if (base::StrEq(key, "StringFileInfo")) ReadVersionBlock(f, value, blockEnd, 2, info);
    } else if (depth == 2) {
      ReadVersionBlock(f, value, blockEnd, 3, info);
    } else {
      // The text is bounded by the block and its terminator rather than by valueLength, which only
      // tells whether there is a value.
      base::Str text = valueLength == 0 ? base::Str() : Utf16Temp(f, value, i64(blockEnd - value), nullptr);
      // Keys and values are pushed in pairs, so equal indexes belong together. Strings of several
      // language tables go into the same two lists, and a key can appear more than once.
      info->keys.emplace_back(key.s ? key.s : "", size_t(key.len));
      info->values.emplace_back(text.s ? text.s : "", size_t(text.len));
    }
    pos = Align4(blockEnd);
  }
}

}  // namespace

void ReadVersion(const PeFile* f, VersionInfo* info) {
  if (!f || !info) return;
  std::vector<PeResource> resources;
  ResourceWalk w{f, 0, &resources};
  w.onlyType = "RT_VERSION";
  w.stopAtMapped = true;
  WalkResources(w);
  for (const PeResource& r : resources) {
    u64 at = 0;
    // The walk stops at the first resource that maps, so those before it fail here and at most one
    // block is read.
    if (!MapInImage(f, r.dataRva, &at)) continue;
    ReadVersionBlock(f, at, std::min(at + r.dataSize, f->imageLen), 0, info);
    return;
  }
}

// --- The Rich header ---

bool ReadRich(const PeFile* f, std::vector<RichEntry>* entries, u32* key, u64* start, u64* end) {
  // 136 is the search start of 128 plus the 8 bytes of "Rich" and its key, the least that can hold
  // them before the PE header.
  if (!f || f->peHeaderOffset < 136) return false;
  u64 lfanew = f->peHeaderOffset;
  u64 rich = 0;
  bool found = false;
  for (u64 at = kRichSearchStart; at + 8 <= lfanew && !found; at += 4) {
    if (PeU32(f, at) == kRich) rich = at, found = true;
  }
  if (!found) return false;
  // The key stands in clear right after "Rich"; everything from "DanS" up to "Rich" is XORed with
  // it.
  u32 k = PeU32(f, rich + 4);
  u64 dans = 0;
  found = false;
  // Searches backwards from "Rich" in 4-byte steps. The bound is tested before the subtraction, so
  // the lowest offset read is 128.
  for (u64 at = rich; at >= kRichSearchStart + 4 && !found;) {
    at -= 4;
    if ((PeU32(f, at) ^ k) == kDanS) dans = at, found = true;
  }
  if (!found) return false;
  if (key) *key = k;
  if (start) *start = dans;
  if (end) *end = lfanew;
  if (entries) {
    // "DanS" and three padding values take the first 16 bytes, then each entry has 8. A decoded
    // first half of 0x00FF1234 is product 0xFF, build 0x1234.
    for (u64 at = dans + 16; at + 8 <= rich; at += 8) {
      u32 id = PeU32(f, at) ^ k;
      entries->push_back(RichEntry{u16(id >> 16), u16(id & 0xFFFF), PeU32(f, at + 4) ^ k});
    }
  }
  return true;
}
