#pragma once
// The engine of the PE place: reads a Windows executable (PE/COFF) from any file system into
// memory, checks its headers, keeps up to three parsed files in a process-wide cache and reads
// its tables: imports, exports and a nearest-symbol lookup, resources, the version resource and
// the Rich header. Everything here is untrusted input: every read is bounded by the image, a
// field past its end reads 0, and the readers cap every count they follow.
//
//   PeFileOpen ── PeFileTimes, ReadFileAll (ReadAllChunk) ── ParseHeaders ── ReadExports (symbols)
//   page builders ── ReadImports / ReadExports / ReadResources / ReadVersion / ReadRich / SymbolTemp
//
// Main thread only; the hash worker reads its own copy of the file.

#include <string>
#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"

struct PeTableData;

// The limits that keep a hostile file bounded.
constexpr u64 kPeMaxFileBytes = 1ull << 30;     // 1 GiB per file
constexpr u64 kPeCacheCapBytes = 512ull << 20;  // images held by the cache together
constexpr int kPeCacheSlots = 3;
constexpr int kPeMaxSections = 96;
constexpr int kPeMaxStringBytes = 1024;
constexpr int kPePageCount = 16;

struct PeSection {
  char name[9];  // 8 bytes and a NUL, so that it reads as a string
  u32 virtualAddress;
  u32 virtualSize;
  u32 pointerToRawData;
  u32 sizeOfRawData;
  u32 characteristics;
};

struct PeDirectory {
  u32 virtualAddress;
  u32 size;
};

struct PeSymbol {
  u32 rva;
  base::Str name;  // in the file's arena
};

struct PeFile {
  base::Str path;  // heap
  u64 modifiedTime = 0;
  u8* image = nullptr;  // heap
  u64 imageLen = 0;
  base::Arena* arena = nullptr;
  u16 machine = 0, numberOfSections = 0, sizeOfOptionalHeader = 0, characteristics = 0;
  u32 timeDateStamp = 0;
  u32 peHeaderOffset = 0;
  u64 optionalHeaderOffset = 0;
  bool pe32Plus = false;
  u64 imageBase = 0;
  u32 sizeOfHeaders = 0, addressOfEntryPoint = 0, checkSum = 0;
  u16 subsystem = 0, dllCharacteristics = 0;
  u32 directoryCount = 0;
  PeDirectory directories[16] = {};
  int sectionCount = 0;
  PeSection sections[kPeMaxSections] = {};
  std::vector<PeSymbol> symbols;
  PeTableData* tables[kPePageCount] = {};
  bool generalPending = false, hashesPending = false;
  u64 useStamp = 0;
};

struct PeImport {
  u32 rva = 0;  // the IAT slot
  base::Str dll;
  base::Str name;  // empty for imports by ordinal
  i32 hint = -1;
  i32 ordinal = -1;
  bool delayLoad = false;
};

struct PeExport {
  u32 rva = 0;  // 0 marks an unused slot
  u32 ordinal = 0;
  i32 hint = -1;
  base::Str name;
  base::Str forwarder;
};

struct PeResource {
  std::string typeName;
  std::string entryName;
  i32 language = 0;
  u32 dataRva = 0;
  u32 dataSize = 0;
};

struct RichEntry {
  u16 productId;
  u16 buildNumber;
  u32 useCount;
};

struct VersionInfo {
  bool hasFixed = false;
  u32 fixed[13] = {};
  std::vector<std::string> keys;
  std::vector<std::string> values;
};

// --- Opening and the cache ---

// The cached record of the path while its modification time is unchanged, else the file read
// and parsed anew; null with the error text ("not a PE file", "the file is too large", the file
// system's text) on failure.
PeFile* PeFileOpen(base::Str path, std::string* error);
// The cached record whose path equals this one (ASCII case ignored) without looking at the
// file's time; otherwise as PeFileOpen.
PeFile* PeFileCached(base::Str path, std::string* error);
// Reads a whole regular file of any file system, at most 1 GiB; the buffer is the caller's to
// free. False with the error text on failure.
bool ReadFileAll(base::Str path, u8** data, u64* len, std::string* error);
// Fills the header fields of a record whose image is set; false when it is not a PE file.
bool ParseHeaders(PeFile* file);
void FreePeFile(PeFile* file);
// Drops every cached record (tests, shut-down).
void PeCacheClear();
// The cached records (null for empty slots), for tests and the memory cap.
PeFile* PeCacheSlot(int index);
// The two size limits in force.
struct PeLimits {
  u64 maxFileBytes = kPeMaxFileBytes;
  u64 cacheCapBytes = kPeCacheCapBytes;
};
// Tests show the limits on files of a few MiB this way; a default record restores the limits
// above.
void PeSetLimitsForTest(PeLimits limits);

// --- Reading the image ---

u16 PeU16(const PeFile* file, u64 offset);
u32 PeU32(const PeFile* file, u64 offset);
u64 PeU64(const PeFile* file, u64 offset);
// The NUL-terminated text at an offset, at most 1024 bytes and never past the image; a view.
base::Str PeStringAt(const PeFile* file, u64 offset);
// The file offset of an RVA; false when it has none.
bool PeRvaToOffset(const PeFile* file, u32 rva, u64* offset);
// The first section whose range holds the RVA; null when none.
const PeSection* PeSectionOf(const PeFile* file, u32 rva);

void ReadImports(const PeFile* file, std::vector<PeImport>* out, bool withDelayLoad);
base::Str OrdinalName(base::Str dll, int ordinal);
void ReadExports(const PeFile* file, std::vector<PeExport>* out);
// The nearest preceding export symbol in the same section as "name" or "name+0x10"; empty when
// none. Temp arena.
base::Str SymbolTemp(const PeFile* file, u32 rva);
void ReadResources(const PeFile* file, std::vector<PeResource>* out);
std::string ResourceEntryName(const PeFile* file, u64 root, u32 id, bool typeNames);
// Little-endian UTF-16 at an offset as UTF-8, stopping at a 0 unit, the byte limit or the end of
// the image; endOut (may be null) gets the offset after the terminator or where it stopped.
base::Str Utf16Temp(const PeFile* file, u64 offset, i64 byteLimit, u64* endOut);
void ReadVersion(const PeFile* file, VersionInfo* info);
bool ReadRich(const PeFile* file, std::vector<RichEntry>* entries, u32* key, u64* start, u64* end);

// --- Platform operations ---

// File times in 100-ns ticks since 1601; false (outputs untouched) when the file cannot be looked at.
bool PeFileTimes(base::Str path, u64* created, u64* modified, u64* accessed);
base::Str PeSystemDllPathTemp(base::Str dll);
base::Str PeLangNameTemp(int language);
