// The table model of the PE pages, the page list's names, the per-file cache of built tables and
// the key/value pages General, Headers, Load config and Version. Builders never fail: a missing
// or unmappable structure gives fewer or no rows. Cells are copied into the table's arena; the
// row storage is on the heap so that a rebuilt General or Hashes page can let its old rows go.

#include "places/pe/pe_pages.h"

#include <math.h>
#include <string.h>

#include <algorithm>

#include "base/temp_arena_scope.h"
#include "base/time_format.h"
#include "file_list/file_filter.h"
#include "file_list/path_names.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_parse.h"
#include "vorn/base/fmt.h"

namespace {

// Indexed by page number, so the entries must stay in PePage order. The array length is fixed:
// leaving a name out still compiles and puts a null pointer at the end.
const char* const kPageNames[kPePageList] = {
    "General", "Headers", "Load config", "Sections",    "Directories", "Imports", "Exports", "Resources",
    "TLS",     "ProdID",  "Exceptions",  "Relocations", "Properties",  "Streams", "Hashes",  "Version",
};

// Runs parallel to kPageNames: entry i describes page i, so a new or moved page has to be changed
// in both tables and in PePage.
const char* const kPageDescriptions[kPePageList] = {
    "Summary of the image",
    "DOS, file and optional headers",
    "Load configuration directory",
    "Section table",
    "Data directories",
    "Imported functions",
    "Exported functions",
    "Embedded resources",
    "Thread local storage callbacks",
    "Rich header: the tools that built it",
    "Function table for unwinding",
    "Base relocations",
    "Shell properties of the file",
    "NTFS alternate data streams",
    "File, import and Authenticode hashes",
    "Version resource",
};

// Unix seconds to 100-ns ticks since 1601.
constexpr u64 kTicksPerSecond = 10000000;
// 1970-01-01 counted from 1601: 11,644,473,600 seconds at 10,000,000 ticks each.
constexpr u64 kUnixEpochTicks = 116444736000000000ull;
// A reproducible-build hash is 32 bytes; a hostile length must not turn a gigabyte into hex text.
constexpr u64 kMaxReproducibleBytes = 1024;

}  // namespace

// Takes any int: a number outside 0 to 15 gives an empty string instead of an out-of-range read.
base::Str PePageName(int page) { return page >= 0 && page < kPePageList ? base::Str(kPageNames[page]) : base::Str(); }

base::Str PePageDescription(int page) {
  return page >= 0 && page < kPePageList ? base::Str(kPageDescriptions[page]) : base::Str();
}

bool PePageSupported(int page) {
  return page >= 0 && page < kPePageList && page != kPeProperties && page != kPeStreams;
}

// --- The table model ---

namespace {

// Recomputes everything the window reads. It has to run after each change to the vectors, because
// push_back may move their storage and leave the view's pointers dangling. The headings pointer
// stays null until the table has a heading row.
void SyncView(PeTableData* t) {
  t->view.rowCount = t->view.columnCount > 0 ? int(t->cells.size() / size_t(t->view.columnCount)) : 0;
  t->view.cells = t->cells.empty() ? nullptr : t->cells.data();
  t->view.headings = t->anyHeading ? t->headings.data() : nullptr;
}

}  // namespace

PeTableData* NewTable(base::Arena* arena, base::Str header) {
  auto* t = new PeTableData();
  t->arena = arena;
  int start = 0, n = 0;
  // The loop runs one step past the last character so that the end of the string closes the final
  // column as a '|' would. "Name|Value" gives "Name" at i = 4 and "Value" at i = 10. An empty
  // header still gives one column with an empty title, and parts after the tenth are dropped.
  for (int i = 0; i <= header.len && n < kPeMaxColumns; i++) {
    if (i < header.len && header.s[i] != '|') continue;
    t->columns[n++] = base::StrDup(arena, base::Str(header.s + start, i - start));
    start = i + 1;
  }
  t->view.columnCount = n;
  // The view points into the table object itself, so a PeTableData must stay where it was
  // allocated; a copy's view would still refer to the original.
  t->view.columns = t->columns;
  SyncView(t);
  return t;
}

PeTableData* NewTable(PeFile* file, const char* header) {
  return NewTable(file ? file->arena : nullptr, base::Str(header));
}

// Releases the object and its row vectors only. The cell and column strings belong to the arena
// and live as long as it does.
void PeTableFree(PeTableData* table) { delete table; }

void PeTableAddRow(PeTableData* t, const base::Str* cells, int count) {
  if (!t || PeTableRowCount(t) >= kPeMaxRows) return;
  // Writes exactly columnCount cells per row, which PeTableCell and SyncView rely on to find row
  // boundaries. Cells past the last column are ignored.
  for (int c = 0; c < t->view.columnCount; c++) {
    base::Str cell = c < count ? cells[c] : base::Str();
    // The text is copied because callers mostly pass temp strings that are gone once the page is
    // built. An empty cell takes no arena space and points to a static "", so its pointer is not
    // null.
    t->cells.push_back(cell.len > 0 ? base::StrDup(t->arena, cell) : base::Str("", 0));
  }
  // One entry per row, heading or not; PeTableRowCount counts these, so they must grow in step
  // with the cells.
  t->headings.push_back(0);
  SyncView(t);
}

void PeTableAddHeading(PeTableData* t, base::Str title) {
  // The row limit is tested here as well as in PeTableAddRow: a full table would refuse the row
  // silently, and the lines below would then turn the last existing row into a heading.
  if (!t || PeTableRowCount(t) >= kPeMaxRows) return;
  // The title goes into the first column and the other columns stay empty.
  PeTableAddRow(t, &title, 1);
  t->headings.back() = 1;
  t->anyHeading = true;
  // PeTableAddRow has already synced, but before anyHeading was set. Without this second call the
  // view would not show the table's first heading until another row was added.
  SyncView(t);
}

void AddKV(PeTableData* t, base::Str name, base::Str value) {
  base::Str cells[2] = {name, value};
  PeTableAddRow(t, cells, 2);
}

int PeTableRowCount(const PeTableData* t) { return t ? int(t->headings.size()) : 0; }

base::Str PeTableCell(const PeTableData* t, int row, int column) {
  if (!t || row < 0 || row >= PeTableRowCount(t) || column < 0 || column >= t->view.columnCount) return base::Str();
  // Cells are stored row by row: in a two-column table, row 3, column 1 is cell 3 * 2 + 1 = 7.
  return t->cells[size_t(row) * size_t(t->view.columnCount) + size_t(column)];
}

bool PeTableIsHeading(const PeTableData* t, int row) {
  return t && row >= 0 && row < PeTableRowCount(t) && t->headings[size_t(row)];
}

// Bits without an entry in the table leave no trace in the text, so callers that must not lose
// them show the number too. With kFileChars, 0x22 gives "Executable, Large address aware"; 0 gives
// an empty string.
base::Str FlagsTemp(u64 value, const PeFlagName* flags, int count) {
  base::Str out("", 0);
  for (int i = 0; i < count; i++) {
    if ((value & flags[i].bit) == 0) continue;
    out = out.len > 0 ? base::fmt("%s, %s", out, flags[i].name) : base::StrDupTemp(base::Str(flags[i].name));
  }
  return out;
}

// --- The page cache ---

namespace {

// Expects a page number already checked by PeFileTable: the default case stands for Version, so an
// unchecked number would build that page. Only General and Hashes can set pending.
PeTableData* BuildPage(PeFile* file, int page, bool* pending) {
  *pending = false;
  switch (page) {
    case kPeGeneral:
      return BuildGeneral(file, pending);
    case kPeHeaders:
      return BuildHeaders(file);
    case kPeLoadConfig:
      return BuildLoadConfig(file);
    case kPeSections:
      return BuildSections(file);
    case kPeDirectories:
      return BuildDirectories(file);
    case kPeImports:
      return BuildImports(file);
    case kPeExports:
      return BuildExports(file);
    case kPeResources:
      return BuildResources(file);
    case kPeTls:
      return BuildTls(file);
    case kPeProdId:
      return BuildProdId(file);
    case kPeExceptions:
      return BuildExceptions(file);
    case kPeRelocations:
      return BuildRelocations(file);
    case kPeProperties: {
      PeTableData* t = NewTable(file, "Name|Value|Description");
      PeListProperties(t, file->path);
      return t;
    }
    case kPeStreams: {
      PeTableData* t = NewTable(file, "Name|Size");
      PeListStreams(t, file->path);
      return t;
    }
    case kPeHashes:
      return BuildHashes(file, pending);
    default:
      return BuildVersion(file);
  }
}

// Only the two pages that show hash job results have a flag. Null means that the page's table,
// once built, is kept for good.
bool* PendingFlag(PeFile* file, int page) {
  if (page == kPeGeneral) return &file->generalPending;
  if (page == kPeHashes) return &file->hashesPending;
  return nullptr;
}

}  // namespace

PeTableData* PeFileTable(PeFile* file, int page) {
  if (!file || page < 0 || page >= kPePageList) return nullptr;
  bool* pendingFlag = PendingFlag(file, page);
  // A reference to the cache entry, so that assigning to slot below updates the file itself.
  PeTableData*& slot = file->tables[page];
  // A table built while the hash job was running is dropped once the job is no longer running, and
  // built again below with the results. Until then the same table is returned on each call,
  // placeholders included.
  if (slot && pendingFlag && *pendingFlag && !PeHashJobRunning(file->path, file->modifiedTime)) {
    PeTableFree(slot);  // its strings stay in the arena until the file goes
    slot = nullptr;
  }
  if (slot) return slot;
  // Releases the temp strings made while building. The table outlives them because PeTableAddRow
  // has copied the cells into the file's arena.
  TempArenaScope scope;
  bool pending = false;
  slot = BuildPage(file, page, &pending);
  // Stored with the table so that the next call knows whether this one still holds placeholders.
  // Once a build reports false, the table is final.
  if (pendingFlag) *pendingFlag = pending;
  return slot;
}

// --- Formatting ---

base::Str PeHexTemp(u64 value) { return base::fmt("0x%llx", (unsigned long long)value); }
base::Str PeDecTemp(u64 value) { return base::fmt("%llu", (unsigned long long)value); }
base::Str PeSizeTemp(u64 bytes) { return FileSizeTemp(bytes); }

base::Str PeDateTemp(u64 unixSeconds) {
  // The first argument is a layout in the style of Go, where this reference time stands for the
  // pattern year-month-day hour:minute:second; it is not a date to print. The tick sum for a
  // 32-bit time stamp fits easily in 64 bits.
  return FormatGoFileTimeTemp(base::Str("2006-01-02 15:04:05"), unixSeconds * kTicksPerSecond + kUnixEpochTicks);
}

// Shannon entropy over byte values, from 0 to 8 bits per byte. Data of one repeated byte gives 0,
// two values in equal shares give 1, and all 256 values in equal shares give 8.
double PeEntropy(const u8* data, u64 len) {
  if (!data || len == 0) return 0;
  u64 counts[256] = {};
  for (u64 i = 0; i < len; i++) counts[data[i]]++;
  double h = 0;
  for (u64 c : counts) {
    // log2(0) is minus infinity and 0 times that is NaN, which would spoil the whole sum.
    if (c == 0) continue;
    double p = double(c) / double(len);
    h -= p * log2(p);
  }
  return h;
}

base::Str PeEntropyTemp(const u8* data, u64 len) {
  // No data gives an empty cell, which keeps it apart from "0.00", the result for data of a single
  // repeated byte.
  if (!data || len == 0) return base::Str();
  return base::fmt("%.2f", PeEntropy(data, len));
}

const u8* PeRangeBytes(const PeFile* file, u64 offset, u64 size, u64* len) {
  *len = 0;
  // Testing offset first keeps imageLen - offset from wrapping, and offset + size is never
  // computed, so a huge size cannot overflow. In an image of 1000 bytes, offset 900 with size 200
  // gives 100 bytes.
  if (!file || offset >= file->imageLen || size == 0) return nullptr;
  *len = std::min(size, file->imageLen - offset);
  return file->image + offset;
}

namespace {

// "%s (%s)": a name with its value, or the value alone without a name.
base::Str NamedTemp(const char* name, base::Str value) {
  return name && name[0] ? base::fmt("%s (%s)", name, value) : value;
}

base::Str NamedFlagsTemp(base::Str names, u64 value) {
  return names.len > 0 ? base::fmt("%s (%s)", names, PeHexTemp(value)) : PeHexTemp(value);
}

base::Str SizePairTemp(u64 value) { return base::fmt("0x%llx (%s)", (unsigned long long)value, PeSizeTemp(value)); }

base::Str VersionPairTemp(u32 hi, u32 lo) { return base::fmt("%u.%u", hi, lo); }

// Each 32-bit word holds two 16-bit parts, the high half first: 0x000A0001 and 0x4A640005 give
// "10.1.19044.5".
base::Str FourPartTemp(u32 ms, u32 ls) {
  return base::fmt("%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
}

}  // namespace

// --- Flag and name tables ---

namespace {

// Bits not listed here are missing from the General page's text; the Headers page shows the whole
// field in hex.
const PeFlagName kFileChars[] = {
    {0x1, "Relocations stripped"},
    {0x2, "Executable"},
    {0x4, "Line numbers stripped"},
    {0x8, "Symbols stripped"},
    {0x20, "Large address aware"},
    {0x100, "32-bit"},
    {0x200, "Debug stripped"},
    {0x400, "Removable run from swap"},
    {0x800, "Net run from swap"},
    {0x1000, "System"},
    {0x2000, "DLL"},
    {0x4000, "Uniprocessor only"},
};

const PeFlagName kDllChars[] = {
    {0x20, "High entropy VA"},
    {0x40, "Dynamic base"},
    {0x80, "Force integrity"},
    {0x100, "NX compatible"},
    {0x200, "No isolation"},
    {0x400, "No SEH"},
    {0x800, "No bind"},
    {0x1000, "AppContainer"},
    {0x2000, "WDM driver"},
    {0x4000, "CF guard"},
    {0x8000, "Terminal server aware"},
};

// Load config prints the raw value after these names, so bits without a name can still be seen
// there.
const PeFlagName kGuardFlags[] = {
    {0x100, "Instrumented"},
    {0x200, "Write instrumented"},
    {0x400, "Function table present"},
    {0x800, "Security cookie unused"},
    {0x1000, "Delay-load IAT protected"},
    {0x2000, "Delay-load IAT in own section"},
    {0x4000, "Export suppression info present"},
    {0x8000, "Export suppression enabled"},
    {0x10000, "LongJump table present"},
    {0x20000, "Return flow instrumented"},
    {0x40000, "Return flow enabled"},
    {0x80000, "Return flow strict"},
    {0x100000, "Retpoline present"},
    {0x400000, "EH continuation table present"},
    {0x800000, "XFG enabled"},
    {0x1000000, "CastGuard present"},
    {0x2000000, "Memcpy present"},
};

// The count comes from the array type, so adding a flag to a table needs no other change.
template <size_t N>
base::Str FlagsOf(u64 value, const PeFlagName (&table)[N]) {
  return FlagsTemp(value, table, int(N));
}

// Null for an unlisted value, which makes NamedTemp show the hex number alone.
const char* MachineName(u16 machine) {
  switch (machine) {
    case 0x14C:
      return "i386";
    case 0x1C0:
      return "ARM";
    case 0x1C4:
      return "ARM Thumb-2";
    case 0x200:
      return "IA64";
    case 0xEBC:
      return "EFI byte code";
    case 0x8664:
      return "AMD64";
    case 0xA641:
      return "ARM64EC";
    case 0xA64E:
      return "ARM64X";
    case 0xAA64:
      return "ARM64";
    default:
      return nullptr;
  }
}

// Indexed by the header value. Gaps are null and, like values from 17 up, lead the caller to print
// the number: 3 gives "Windows CUI", 4 gives "4".
const char* SubsystemName(u16 value) {
  static const char* const kNames[17] = {"Unknown",
                                         "Native",
                                         "Windows GUI",
                                         "Windows CUI",
                                         nullptr,
                                         "OS/2 CUI",
                                         nullptr,
                                         "POSIX CUI",
                                         "Native Windows",
                                         "Windows CE GUI",
                                         "EFI application",
                                         "EFI boot service driver",
                                         "EFI runtime driver",
                                         "EFI ROM",
                                         "Xbox",
                                         nullptr,
                                         "Windows boot application"};
  return value < 17 ? kNames[value] : nullptr;
}

}  // namespace

// --- General ---

namespace {

base::Str VersionStringTemp(const VersionInfo& info, const char* key) {
  // keys and values are parallel arrays. The comparison ignores case and the first match wins; a
  // key that is not found gives an empty value, and its row is still shown.
  for (size_t i = 0; i < info.keys.size(); i++) {
    const std::string& k = info.keys[i];
    if (k.size() == strlen(key) && base::StrEqI(base::Str(k.data(), int(k.size())), key)) {
      return base::StrDupTemp(info.values[i].data(), int(info.values[i].size()));
    }
  }
  return base::Str();
}

void AddFileRows(PeFile* f, PeTableData* t, const VersionInfo& info) {
  PeTableAddHeading(t, "File");
  AddKV(t, "Description", VersionStringTemp(info, "FileDescription"));
  AddKV(t, "Company", VersionStringTemp(info, "CompanyName"));
  // The numeric version from the fixed block comes first; the FileVersion string is used only
  // without that block.
  base::Str version =
      info.hasFixed ? FourPartTemp(info.fixed[2], info.fixed[3]) : VersionStringTemp(info, "FileVersion");
  AddKV(t, "Version", version);
  // Directory 4 is the certificate table. "Present" means only that its entry is filled in; the
  // signature itself is not checked here.
  bool signed_ = f->directoryCount > 4 && f->directories[4].virtualAddress != 0 && f->directories[4].size != 0;
  AddKV(t, "Signature",
        signed_ ? base::fmt("Present (%s)", PeSizeTemp(f->directories[4].size)) : base::Str("Not signed"));
}

void AddImageRows(PeFile* f, PeTableData* t, PeHashJob* job, bool pending) {
  // Placeholder for the two values that come from the hash job, entropy and the real checksum.
  // They are why the page has to be built a second time.
  base::Str computing("computing...");
  PeTableAddHeading(t, "Image information");
  AddKV(t, "Target machine", NamedTemp(MachineName(f->machine), PeHexTemp(f->machine)));
  // A zero stamp is shown as "0" and not as a date in 1970.
  AddKV(t, "Time stamp",
        f->timeDateStamp ? base::fmt("%s (0x%x)", PeDateTemp(f->timeDateStamp), f->timeDateStamp) : base::Str("0"));
  AddKV(t, "Image entropy", pending ? computing : PeHashJobResult(job, kPeEntropy));
  AddKV(t, "Image base", PeHexTemp(f->imageBase));
  // The image size lies at offset 56 of the optional header in both PE32 and PE32+, so no case is
  // needed.
  AddKV(t, "Image size", PeSizeTemp(PeU32(f, f->optionalHeaderOffset + 56)));
  base::Str symbol = SymbolTemp(f, f->addressOfEntryPoint);
  base::Str entry = PeHexTemp(f->addressOfEntryPoint);
  AddKV(t, "Entry point", symbol.len > 0 ? base::fmt("%s (%s)", entry, symbol) : entry);
  base::Str real = pending ? computing : PeHashJobResult(job, kPeRealChecksum);
  AddKV(t, "Header checksum", base::fmt("%s (real %s)", PeHexTemp(f->checkSum), real));
  const char* subsystem = SubsystemName(f->subsystem);
  AddKV(t, "Subsystem", subsystem ? base::Str(subsystem) : PeDecTemp(f->subsystem));
  u64 opt = f->optionalHeaderOffset;
  AddKV(t, "Subsystem version", VersionPairTemp(PeU16(f, opt + 48), PeU16(f, opt + 50)));
  base::Str a = FlagsOf(f->characteristics, kFileChars), b = FlagsOf(f->dllCharacteristics, kDllChars);
  // File and DLL flags share one cell; the comma is added only when both sides have names, so
  // neither an empty first nor second part leaves a stray one.
  AddKV(t, "Characteristics", a.len > 0 && b.len > 0 ? base::fmt("%s, %s", a, b) : a.len > 0 ? a : b);
}

struct DebugFacts {
  base::Str guid, imageName, feature, reproducible;
  u32 age = 0;
};

void ReadCodeView(const PeFile* f, u64 at, u32 size, DebugFacts* d) {
  // The fixed part takes 24 bytes: 4 of signature, 16 of GUID and 4 of age. Both the entry and the
  // image must hold all of it, since g below is read directly from the image.
  if (PeU32(f, at) != 0x53445352 || size < 24 || at + 24 > f->imageLen) return;
  const u8* g = f->image + at + 12;
  // The first three GUID fields are stored as little-endian numbers and read as such; the last
  // eight bytes are printed in file order.
  d->guid = base::fmt("{%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x}", PeU32(f, at + 4), PeU16(f, at + 8),
                      PeU16(f, at + 10), g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7]);
  d->age = PeU32(f, at + 20);
  if (at + 24 < f->imageLen) {
    // The name may use what is left of the entry, but no more than the image holds: an entry of 50
    // bytes leaves at most 26. It ends at the first NUL, or at that limit if there is none.
    u64 room = std::min<u64>(size - 24, f->imageLen - (at + 24));
    const char* p = (const char*)f->image + at + 24;
    const void* nul = memchr(p, 0, room);
    d->imageName = base::StrDupTemp(p, nul ? int((const char*)nul - p) : int(room));
  }
}

void ReadDebugEntries(const PeFile* f, DebugFacts* d) {
  u64 at = 0;
  // Directory 6 is the debug directory, an array of 28-byte entries. Without at least one whole
  // entry the facts stay empty.
  if (f->directoryCount <= 6 || f->directories[6].virtualAddress == 0 ||
      !PeRvaToOffset(f, f->directories[6].virtualAddress, &at) || f->directories[6].size < 28) {
    return;
  }
  // A size of 84 gives 3 entries. The limit of 64 bounds the loop whatever size the file claims.
  u32 count = std::min<u32>(f->directories[6].size / 28, 64);
  for (u32 i = 0; i < count; i++) {
    u64 e = at + u64(i) * 28;
    u32 type = PeU32(f, e + 12), size = PeU32(f, e + 16);
    // This field is a file offset, not an RVA, so it needs no mapping through the sections. If a
    // type occurs more than once, later entries overwrite what earlier ones set.
    u64 data = PeU32(f, e + 24);
    if (type == 2) {
      ReadCodeView(f, data, size, d);
    } else if (type == 12 && size >= 20) {
      // The five counters fill the 20 bytes tested above. The first one stored is printed last.
      d->feature = base::fmt("C/C++ (%u), GS (%u), sdl (%u), guardN (%u), Pre-VC++ 11.00 (%u)", PeU32(f, data + 4),
                             PeU32(f, data + 8), PeU32(f, data + 12), PeU32(f, data + 16), PeU32(f, data));
    } else if (type == 16 && size >= 5) {
      // The data starts with its own length, which is not trusted: it is cut to the entry, to the
      // image and to kMaxReproducibleBytes. An entry of 36 bytes with length 32 gives 64 hex
      // digits. The size test above keeps size - 4 from wrapping.
      u64 len = PeU32(f, data);
      u64 left = data + 4 < f->imageLen ? f->imageLen - (data + 4) : 0;
      len = std::min({len, u64(size) - 4, left, kMaxReproducibleBytes});
      base::Str hex = base::AllocStrTemp(int(len * 2));
      if (hex.s && len > 0) base::HexEncode(f->image + data + 4, int(len), hex.s);
      d->reproducible = len > 0 ? hex : base::Str();
    }
  }
}

void AddTimesAndDebug(PeFile* f, PeTableData* t) {
  PeTableAddHeading(t, "File information");
  AddKV(t, "Size", base::fmt("%s (%s bytes)", PeSizeTemp(f->imageLen), FormatCountTemp(i64(f->imageLen))));
  u64 created = 0, modified = 0, accessed = 0;
  // If the times cannot be read, their rows are left out; a creation time of zero drops just its
  // own row.
  if (PeFileTimes(f->path, &created, &modified, &accessed)) {
    base::Str layout("2006-01-02 15:04:05");
    if (created) AddKV(t, "Created time", FormatGoFileTimeTemp(layout, created));
    AddKV(t, "Modified time", FormatGoFileTimeTemp(layout, modified));
    AddKV(t, "Accessed time", FormatGoFileTimeTemp(layout, accessed));
  }
  DebugFacts d;
  ReadDebugEntries(f, &d);
  if (d.guid.len == 0 && d.imageName.len == 0 && d.feature.len == 0) return;
  PeTableAddHeading(t, "Debug information");
  AddKV(t, "Guid", d.guid);
  // Without a GUID no age was read, so the cell stays empty instead of showing the default 0.
  AddKV(t, "Age", d.guid.len > 0 ? PeDecTemp(d.age) : base::Str());
  AddKV(t, "Image name", d.imageName);
  AddKV(t, "Feature count", d.feature);
  AddKV(t, "Reproducible hash", d.reproducible.len > 0 ? d.reproducible : base::Str("N/A"));
}

}  // namespace

PeTableData* BuildGeneral(PeFile* f, bool* pending) {
  bool running = false;
  // Comes before the rows because they need the job's state. The same running value picks the
  // placeholders and is reported as pending, so the cache's flag always matches what the cells
  // show.
  PeHashJob* job = HashJobEnsure(f, &running);
  if (pending) *pending = running;
  VersionInfo info;
  ReadVersion(f, &info);
  PeTableData* t = NewTable(f, "Name|Value");
  AddFileRows(f, t, info);
  AddImageRows(f, t, job, running);
  AddTimesAndDebug(f, t);
  return t;
}

// --- Headers ---

namespace {

void AddDosRows(PeFile* f, PeTableData* t) {
  static const char* const kDos[14] = {"Magic number",
                                       "Bytes on last page of file",
                                       "Pages in file",
                                       "Relocations",
                                       "Size of header in paragraphs",
                                       "Minimum extra paragraphs needed",
                                       "Maximum extra paragraphs needed",
                                       "Initial (relative) SS value",
                                       "Initial SP value",
                                       "Checksum",
                                       "Initial IP value",
                                       "Initial (relative) CS value",
                                       "File address of relocation table",
                                       "Overlay number"};
  PeTableAddHeading(t, "DOS Header");
  // Fourteen 16-bit words at offsets 0 to 26. The reserved words at 28 to 34 are skipped, so the
  // next two rows read from 36 and 38.
  for (int i = 0; i < 14; i++) AddKV(t, kDos[i], PeHexTemp(PeU16(f, u64(i) * 2)));
  AddKV(t, "OEM identifier (for e_oeminfo)", PeHexTemp(PeU16(f, 36)));
  AddKV(t, "OEM information (e_oemid specific)", PeHexTemp(PeU16(f, 38)));
  AddKV(t, "File address of new exe header", PeHexTemp(f->peHeaderOffset));
}

base::Str SpanTemp(u64 from, u64 to) {
  // The ends come from the file and may be reversed; the size is then 0 instead of a wrapped, huge
  // number.
  return base::fmt("%s-%s (%s)", PeHexTemp(from), PeHexTemp(to), PeSizeTemp(to > from ? to - from : 0));
}

base::Str RangeEntropyTemp(const PeFile* f, u64 from, u64 to) {
  u64 len = 0;
  // An empty or reversed range leaves p null, which gives an empty cell.
  const u8* p = to > from ? PeRangeBytes(f, from, to - from, &len) : nullptr;
  return PeEntropyTemp(p, len);
}

// The stub begins at 64, right after the DOS header, and ends at the Rich header or, without one,
// at the PE header. With Rich at 128 and the PE header at 256, the stub takes 64 bytes, Rich 128
// and the total 192.
void AddStubRows(PeFile* f, PeTableData* t) {
  PeTableAddHeading(t, "DOS Stub");
  u64 richStart = 0, richEnd = 0;
  bool rich = ReadRich(f, nullptr, nullptr, &richStart, &richEnd);
  u64 lfanew = f->peHeaderOffset;
  u64 end = rich ? richStart : lfanew;
  AddKV(t, "Stub size", SpanTemp(64, end));
  AddKV(t, "Stub entropy", RangeEntropyTemp(f, 64, end));
  if (rich) {
    // Runs to the PE header and not to richEnd, so any padding after the Rich header is counted
    // and the two spans add up to the total.
    AddKV(t, "Rich size", SpanTemp(richStart, lfanew));
    AddKV(t, "Rich entropy", RangeEntropyTemp(f, richStart, lfanew));
  }
  AddKV(t, "Total size", SpanTemp(64, lfanew));
}

void AddFileHeaderRows(PeFile* f, PeTableData* t) {
  u64 pe = f->peHeaderOffset;
  PeTableAddHeading(t, "File Header");
  AddKV(t, "Signature", PeHexTemp(PeU32(f, pe)));
  AddKV(t, "Machine", PeHexTemp(f->machine));
  AddKV(t, "NumberOfSections", PeDecTemp(f->numberOfSections));
  AddKV(t, "Timestamp", PeHexTemp(f->timeDateStamp));
  // Offsets here count from the 4-byte PE signature, so the file header's own fields start at pe +
  // 4.
  AddKV(t, "PointerToSymbolTable", PeHexTemp(PeU32(f, pe + 12)));
  AddKV(t, "NumberOfSymbols", PeDecTemp(PeU32(f, pe + 16)));
  AddKV(t, "SizeOfOptionalHeader", SizePairTemp(f->sizeOfOptionalHeader));
  AddKV(t, "Characteristics", PeHexTemp(f->characteristics));
}

void AddOptionalHeaderRows(PeFile* f, PeTableData* t) {
  u64 o = f->optionalHeaderOffset;
  bool plus = f->pe32Plus;
  PeTableAddHeading(t, "Optional Header");
  AddKV(t, "Magic", PeHexTemp(PeU16(f, o)));
  // The two version bytes are read as one little-endian word with the major number in the low
  // byte: 0x250E gives "14.37".
  AddKV(t, "LinkerVersion", VersionPairTemp(PeU16(f, o + 2) & 0xFF, PeU16(f, o + 2) >> 8));
  AddKV(t, "SizeOfCode", SizePairTemp(PeU32(f, o + 4)));
  AddKV(t, "SizeOfInitializedData", SizePairTemp(PeU32(f, o + 8)));
  AddKV(t, "SizeOfUninitializedData", SizePairTemp(PeU32(f, o + 12)));
  AddKV(t, "AddressOfEntryPoint", PeHexTemp(f->addressOfEntryPoint));
  AddKV(t, "BaseOfCode", PeHexTemp(PeU32(f, o + 20)));
  // PE32+ has no such field: its 64-bit image base starts at this offset.
  AddKV(t, "BaseOfData", plus ? base::Str("N/A") : PeHexTemp(PeU32(f, o + 24)));
  AddKV(t, "ImageBase", PeHexTemp(f->imageBase));
  AddKV(t, "SectionAlignment", SizePairTemp(PeU32(f, o + 32)));
  AddKV(t, "FileAlignment", SizePairTemp(PeU32(f, o + 36)));
  AddKV(t, "OperatingSystemVersion", VersionPairTemp(PeU16(f, o + 40), PeU16(f, o + 42)));
  AddKV(t, "ImageVersion", VersionPairTemp(PeU16(f, o + 44), PeU16(f, o + 46)));
  AddKV(t, "SubsystemVersion", VersionPairTemp(PeU16(f, o + 48), PeU16(f, o + 50)));
  AddKV(t, "Win32VersionValue", PeHexTemp(PeU32(f, o + 52)));
  AddKV(t, "SizeOfImage", SizePairTemp(PeU32(f, o + 56)));
  AddKV(t, "SizeOfHeaders", SizePairTemp(f->sizeOfHeaders));
  AddKV(t, "CheckSum", PeHexTemp(f->checkSum));
  AddKV(t, "Subsystem", PeDecTemp(f->subsystem));
  AddKV(t, "DllCharacteristics", PeHexTemp(f->dllCharacteristics));
  static const char* const kSizes[4] = {"SizeOfStackReserve", "SizeOfStackCommit", "SizeOfHeapReserve",
                                        "SizeOfHeapCommit"};
  // The four stack and heap sizes are the first fields after offset 32 whose width depends on the
  // format, and they shift what follows. LoaderFlags is at 72 + 4 * 4 = 88 in PE32 and at 72 + 4 *
  // 8 = 104 in PE32+.
  u64 width = plus ? 8 : 4;
  for (int i = 0; i < 4; i++) {
    u64 at = o + 72 + u64(i) * width;
    AddKV(t, kSizes[i], SizePairTemp(plus ? PeU64(f, at) : PeU32(f, at)));
  }
  u64 after = o + 72 + 4 * width;
  AddKV(t, "LoaderFlags", PeHexTemp(PeU32(f, after)));
  AddKV(t, "NumberOfRvaAndSizes", PeDecTemp(PeU32(f, after + 4)));
}

}  // namespace

PeTableData* BuildHeaders(PeFile* f) {
  PeTableData* t = NewTable(f, "Name|Value");
  AddDosRows(f, t);
  AddStubRows(f, t);
  AddFileHeaderRows(f, t);
  AddOptionalHeaderRows(f, t);
  return t;
}

// --- Load config ---

namespace {

// One row of the page: where the value lies in the 32-bit and 64-bit layouts, and whether it is
// shown as hex or decimal.
struct LoadConfigField {
  const char* name;
  u16 offset32, offset64;
  u8 width;  // 2, 4, or 0 for the pointer width
  bool hex;
};

// Rows appear in this order, which follows the 32-bit offsets. BuildLoadConfig stops at the first
// field that does not fit, so an entry with a large offset placed too early would hide those after
// it.
const LoadConfigField kFields[] = {
    {"Critical section default timeout", 20, 20, 4, false},
    {"De-commit free block threshold", 24, 24, 0, false},
    {"De-commit total free threshold", 28, 32, 0, false},
    {"Lock prefix table", 32, 40, 0, true},
    {"Maximum allocation size", 36, 48, 0, true},
    {"Virtual memory threshold", 40, 56, 0, true},
    {"Process heap flags", 44, 72, 4, true},
    {"Process affinity mask", 48, 64, 0, true},
    {"CSD version", 52, 76, 2, false},
    {"Dependent load flags", 54, 78, 2, true},
    {"Edit list", 56, 80, 0, true},
    {"Security cookie", 60, 88, 0, true},
    {"SEH handler table", 64, 96, 0, true},
    {"SEH handler count", 68, 104, 0, false},
    {"CFG check-function pointer", 72, 112, 0, true},
    {"CFG dispatch-function pointer", 76, 120, 0, true},
    {"CFG function table", 80, 128, 0, true},
    {"CFG function table count", 84, 136, 0, false},
    {"CI flags", 92, 148, 2, true},
    {"CI catalog", 94, 150, 2, true},
    {"CI catalog offset", 96, 152, 4, true},
    {"CFG IatEntry table", 104, 160, 0, true},
    {"CFG IatEntry table entry count", 108, 168, 0, false},
    {"CFG LongJump table", 112, 176, 0, true},
    {"CFG LongJump table entry count", 116, 184, 0, false},
    {"DynamicValue relocation table", 120, 192, 0, true},
    {"Hybrid metadata pointer", 124, 200, 0, true},
    {"GuardRF failure-function routine", 128, 208, 0, true},
    {"GuardRF failure-function pointer", 132, 216, 0, true},
    {"DynamicValue relocation table offset", 136, 224, 4, true},
    {"DynamicValue relocation table section", 140, 228, 2, false},
    {"GuardRF verify-stack pointer", 144, 232, 0, true},
    {"Hot patching table offset", 148, 240, 4, true},
    {"Enclave configuration pointer", 156, 248, 0, true},
    {"Volatile metadata pointer", 160, 256, 0, true},
    {"Guard EH Continuation table", 164, 264, 0, true},
    {"Guard EH Continuation table entry count", 168, 272, 0, false},
    {"XFG check-function pointer", 172, 280, 0, true},
    {"XFG dispatch-function pointer", 176, 288, 0, true},
    {"XFG table dispatch-function pointer", 180, 296, 0, true},
    {"Cast guard failure mode", 184, 304, 0, true},
    {"Guard memcpy function pointer", 188, 312, 0, true},
};

}  // namespace

PeTableData* BuildLoadConfig(PeFile* f) {
  PeTableData* t = NewTable(f, "Name|Value");
  u64 at = 0;
  // Directory 10 is the load configuration. If it is absent or cannot be mapped, the page keeps
  // its columns but has no rows.
  if (f->directoryCount <= 10 || f->directories[10].virtualAddress == 0 ||
      !PeRvaToOffset(f, f->directories[10].virtualAddress, &at) || at >= f->imageLen) {
    return t;
  }
  // The structure states its own size, and it has grown over time; this value decides which of the
  // later fields exist in this file.
  u32 size = PeU32(f, at);
  AddKV(t, "Size", PeDecTemp(size));
  AddKV(t, "Time stamp", PeDecTemp(PeU32(f, at + 4)));
  AddKV(t, "Version", VersionPairTemp(PeU16(f, at + 8), PeU16(f, at + 10)));
  AddKV(t, "Global flags to clear", PeHexTemp(PeU32(f, at + 12)));
  AddKV(t, "Global flags to set", PeHexTemp(PeU32(f, at + 16)));
  bool plus = f->pe32Plus;
  for (const LoadConfigField& field : kFields) {
    u64 offset = plus ? field.offset64 : field.offset32;
    u64 width = field.width ? field.width : (plus ? 8 : 4);
    // A field must fit as a whole. In PE32 with size 64, "Security cookie" at 60 ends at 64 and is
    // shown; "SEH handler table" would end at 68, so the loop stops there.
    if (offset + width > size) break;
    u64 value = width == 2 ? PeU16(f, at + offset) : width == 4 ? PeU32(f, at + offset) : PeU64(f, at + offset);
    AddKV(t, field.name, field.hex ? PeHexTemp(value) : PeDecTemp(value));
    // The guard flags come right after the function table count, so their row is added here. Their
    // 4 bytes end at 148 or 92, beyond the count's own end, hence the separate size test. The
    // match is by display name: renaming that entry in kFields would lose this row.
    if (strcmp(field.name, "CFG function table count") == 0 && size >= (plus ? 148u : 92u)) {
      u32 guard = PeU32(f, at + (plus ? 144 : 88));
      AddKV(t, "CFG guard flags", NamedFlagsTemp(FlagsOf(guard, kGuardFlags), guard));
    }
  }
  return t;
}

// --- Version ---

namespace {

const char* FileOsName(u32 os) {
  switch (os) {
    case 1:
      return "16-bit Windows";
    case 4:
      return "32-bit Windows";
    case 0x10000:
      return "DOS";
    case 0x10001:
      return "16-bit Windows on DOS";
    case 0x10004:
      return "32-bit Windows on DOS";
    // Two values share this name; the hex value printed after it tells them apart.
    case 0x40000:
    case 0x40004:
      return "Windows NT";
    default:
      return nullptr;
  }
}

const char* FileTypeName(u32 type) {
  // Indexed by type. Type 6 has no name here and is shown as hex alone, as are values from 8 up.
  static const char* const kNames[8] = {"Unknown", "Application", "DLL",   "Driver",
                                        "Font",    "VxD",         nullptr, "Static library"};
  return type < 8 ? kNames[type] : nullptr;
}

}  // namespace

PeTableData* BuildVersion(PeFile* f) {
  PeTableData* t = NewTable(f, "Name|Value");
  VersionInfo info;
  ReadVersion(f, &info);
  // The fixed block and the strings are independent: either may be missing, and a file with
  // neither gives a table without rows.
  if (info.hasFixed) {
    const u32* v = info.fixed;
    PeTableAddHeading(t, "FixedFileInfo");
    AddKV(t, "Signature", PeHexTemp(v[0]));
    // High half major, low half minor: 0x00010000 gives "1.0".
    AddKV(t, "Struct version", VersionPairTemp(v[1] >> 16, v[1] & 0xFFFF));
    AddKV(t, "File version", FourPartTemp(v[2], v[3]));
    AddKV(t, "Product version", FourPartTemp(v[4], v[5]));
    AddKV(t, "FileFlagsMask", PeHexTemp(v[6]));
    AddKV(t, "FileFlags", PeHexTemp(v[7]));
    AddKV(t, "FileOS", NamedTemp(FileOsName(v[8]), PeHexTemp(v[8])));
    AddKV(t, "FileType", NamedTemp(FileTypeName(v[9]), PeHexTemp(v[9])));
    AddKV(t, "FileSubtype", PeHexTemp(v[10]));
    AddKV(t, "FileDate", FourPartTemp(v[11], v[12]));
  }
  if (!info.keys.empty()) {
    PeTableAddHeading(t, "StringFileInfo");
    // Shows each pair in the order it was read, repeated keys included, while the General page
    // takes only the first match. The strings point into info, which ends with this function; the
    // copy made by PeTableAddRow is what the table keeps.
    for (size_t i = 0; i < info.keys.size(); i++) {
      AddKV(t, base::Str(info.keys[i].data(), int(info.keys[i].size())),
            base::Str(info.values[i].data(), int(info.values[i].size())));
    }
  }
  return t;
}
