// The list-shaped PE pages: one row per section, data directory, import, export, resource, TLS
// callback, Rich record, unwind entry or base relocation. A byte range is hashed (MD5) and
// measured (entropy) only over the bytes that lie in the image. Builders of tables that can grow
// to a million rows release each row's temporary texts as soon as the row is stored.

#include <string.h>

#include <algorithm>

#include "base/temp_arena_scope.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "transfer/digests.h"
#include "vorn/base/fmt.h"

namespace {

// Turns the tables of a parsed PE image into rows of text for display. A builder makes its table
// with NewTable, finds its data through the read functions or a data directory, formats one row at
// a time in a temp arena scope and stores it. Missing or unmappable data gives an empty table or
// empty cells, not an error. Builders that hash ranges pass one HashBudget through all their rows,
// so earlier rows use up what later ones may hash.
const PeFlagName kSectionChars[] = {
    {0x20, "Code"},
    {0x40, "Initialized data"},
    {0x80, "Uninitialized data"},
    {0x200, "Info"},
    {0x800, "Remove"},
    {0x1000, "COMDAT"},
    {0x2000000, "Discardable"},
    {0x4000000, "Not cached"},
    {0x8000000, "Not paged"},
    {0x10000000, "Shared"},
    {0x20000000, "Executable"},
    {0x40000000, "Readable"},
    {0x80000000, "Writeable"},
};

// The position is the directory's number in the PE header, so the order must not change; the
// builders below use the same numbers, such as 3, 5 and 9.
const char* const kDirNames[16] = {"Export",
                                   "Import",
                                   "Resource",
                                   "Exception",
                                   "Security",
                                   "Base relocation",
                                   "Debug",
                                   "Architecture",
                                   "Global PTR",
                                   "TLS",
                                   "Load configuration",
                                   "Bound imports",
                                   "IAT",
                                   "Delay load imports",
                                   "CLR",
                                   "Reserved"};

// The bytes one page may hash and measure in all. The ranges of a sound file do not overlap, so
// they sum to at most the image; a hostile file can point 65,536 resources (or 96 sections) at
// the whole image, which would make a page of a 5 KB file hash hundreds of megabytes. Past the
// budget a range's cells stay empty, and a page costs at most a few passes over the image.
struct HashBudget {
  u64 left;
  // Twice the image plus 1 MiB: an image of 5,120 bytes may have 10,240 + 1,048,576 = 1,058,816
  // bytes hashed per page.
  explicit HashBudget(const PeFile* f) : left(2 * f->imageLen + (1u << 20)) {}
};

// The MD5 and entropy cells of the bytes of a range that lie in the image, while the page's
// budget holds them.
void HashCells(const PeFile* f, HashBudget* budget, u64 offset, u64 size, base::Str* hash, base::Str* entropy) {
  u64 len = 0;
  const u8* p = PeRangeBytes(f, offset, size, &len);
  // A range too big for the rest is skipped without being charged, so a smaller one in a later row
  // can still be hashed.
  if (!p || len == 0 || len > budget->left) return;
  budget->left -= len;
  base::Str piece((const char*)p, int(len));
  *hash = HashPiecesHexTemp(kChecksumMd5, &piece, 1);
  *entropy = PeEntropyTemp(p, len);
}

// Empty when no section holds the RVA, for example when it lies in the headers.
base::Str SectionNameOf(const PeFile* f, u32 rva) {
  const PeSection* s = PeSectionOf(f, rva);
  return s ? base::Str(s->name) : base::Str();
}

// Takes the cell count from the array's type; the array still has to follow the column order of
// the table's title string.
template <size_t N>
void AddCells(PeTableData* t, const base::Str (&cells)[N]) {
  PeTableAddRow(t, cells, int(N));
}

}  // namespace

// --- Sections ---

PeTableData* BuildSections(PeFile* f) {
  PeTableData* t = NewTable(
      f, "Name|RAW (start)|RAW (end)|RAW (size)|RVA (start)|RVA (end)|RVA (size)|Characteristics|Hash|Entropy");
  HashBudget budget(f);
  for (int i = 0; i < f->sectionCount; i++) {
    TempArenaScope scope;
    const PeSection& s = f->sections[i];
    // Bits not listed in kSectionChars get no name but stay visible in the hex value, which stands
    // alone when no bit has a name.
    base::Str names = FlagsTemp(s.characteristics, kSectionChars, int(sizeof kSectionChars / sizeof kSectionChars[0]));
    base::Str hex = PeHexTemp(s.characteristics);
    base::Str hash, entropy;
    HashCells(f, &budget, s.pointerToRawData, s.sizeOfRawData, &hash, &entropy);
    const base::Str cells[10] = {base::Str(s.name),
                                 PeHexTemp(s.pointerToRawData),
                                 PeHexTemp(u64(s.pointerToRawData) + s.sizeOfRawData),
                                 PeSizeTemp(s.sizeOfRawData),
                                 PeHexTemp(s.virtualAddress),
                                 PeHexTemp(u64(s.virtualAddress) + s.virtualSize),
                                 PeSizeTemp(s.virtualSize),
                                 names.len > 0 ? base::fmt("%s (%s)", names, hex) : hex,
                                 hash,
                                 entropy};
    AddCells(t, cells);
  }
  return t;
}

// --- Directories ---

PeTableData* BuildDirectories(PeFile* f) {
  PeTableData* t = NewTable(f, "Name|RAW (start)|RAW (end)|RVA (start)|RVA (end)|Size|Section|Hash|Entropy");
  HashBudget budget(f);
  for (int i = 0; i < 16; i++) {
    TempArenaScope scope;
    base::Str name(kDirNames[i]);
    const PeDirectory& d = f->directories[i];
    // An absent directory still gets a row with its name, so the page has 16 rows for any image.
    if (u32(i) >= f->directoryCount || d.virtualAddress == 0) {
      PeTableAddRow(t, &name, 1);
      continue;
    }
    // The cells not named here start empty, and the branches below fill just those that apply.
    base::Str cells[9] = {name};
    u64 offset = 0;
    bool mapped = false;
    // The RVA and section cells stay empty for this entry, as it is not mapped into memory.
    if (i == 4) {  // the certificate table's address is a file offset
      offset = d.virtualAddress;
      // The raw position and the hash are shown only when the range begins inside the image.
      mapped = offset < f->imageLen;
    } else {
      mapped = PeRvaToOffset(f, d.virtualAddress, &offset) && offset < f->imageLen;
      cells[3] = PeHexTemp(d.virtualAddress);
      cells[4] = PeHexTemp(u64(d.virtualAddress) + d.size);
      cells[6] = SectionNameOf(f, d.virtualAddress);
    }
    if (mapped) {
      cells[1] = PeHexTemp(offset);
      // This is the declared end, which may lie past the image; HashCells clips the range by
      // itself.
      cells[2] = PeHexTemp(offset + d.size);
      HashCells(f, &budget, offset, d.size, &cells[7], &cells[8]);
    }
    cells[5] = PeSizeTemp(d.size);
    AddCells(t, cells);
  }
  return t;
}

// --- Imports and exports ---

PeTableData* BuildImports(PeFile* f) {
  PeTableData* t = NewTable(f, "RVA|DLL|Name|Hint|Ordinal|Ordinal name");
  std::vector<PeImport> imports;
  // The last argument asks for delay-load imports too, which the import hash leaves out; those
  // rows are marked after the DLL name.
  ReadImports(f, &imports, true);
  for (const PeImport& imp : imports) {
    TempArenaScope scope;
    // A negative hint or ordinal means the import has none, so its cell stays empty instead of
    // showing 0.
    const base::Str cells[6] = {
        PeHexTemp(imp.rva),
        imp.delayLoad ? base::fmt("%s (delay)", imp.dll) : imp.dll,
        imp.name,
        imp.hint >= 0 ? PeDecTemp(u64(imp.hint)) : base::Str(),
        imp.ordinal >= 0 ? PeDecTemp(u64(imp.ordinal)) : base::Str(),
        imp.ordinal >= 0 ? OrdinalName(imp.dll, imp.ordinal) : base::Str(),
    };
    AddCells(t, cells);
  }
  return t;
}

PeTableData* BuildExports(PeFile* f) {
  PeTableData* t = NewTable(f, "RVA|Name|Ordinal|Hint|Forwarded name");
  std::vector<PeExport> exports;
  ReadExports(f, &exports);
  for (const PeExport& e : exports) {
    // An address of zero marks an unused slot in the export address table, not a function.
    if (e.rva == 0) continue;
    TempArenaScope scope;
    // The RVA of a forwarded export points at the forwarder text and not at code, so that cell is
    // left empty and the text shown instead.
    const base::Str cells[5] = {
        e.forwarder.len > 0 ? base::Str() : PeHexTemp(e.rva), e.name,      PeDecTemp(e.ordinal),
        e.hint >= 0 ? PeDecTemp(u64(e.hint)) : base::Str(),   e.forwarder,
    };
    AddCells(t, cells);
  }
  return t;
}

// --- Resources ---

PeTableData* BuildResources(PeFile* f) {
  PeTableData* t = NewTable(f, "Type|Name|RVA (start)|RVA (end)|Size|Language|Hash|Entropy");
  std::vector<PeResource> resources;
  ReadResources(f, &resources);
  HashBudget budget(f);
  for (const PeResource& r : resources) {
    TempArenaScope scope;
    base::Str language = PeLangNameTemp(r.language);
    // The hash and entropy cells are left empty here and filled below if the data can be found in
    // the file.
    base::Str cells[8] = {
        base::Str(r.typeName.data(), int(r.typeName.size())),
        base::Str(r.entryName.data(), int(r.entryName.size())),
        PeHexTemp(r.dataRva),
        PeHexTemp(u64(r.dataRva) + r.dataSize),
        PeSizeTemp(r.dataSize),
        language.len > 0 ? base::fmt("%d (%s)", r.language, language) : base::fmt("%d", r.language),
    };
    u64 offset = 0;
    // The directory entry gives an RVA, which must be turned into a file offset before bytes can
    // be read.
    if (PeRvaToOffset(f, r.dataRva, &offset)) HashCells(f, &budget, offset, r.dataSize, &cells[6], &cells[7]);
    AddCells(t, cells);
  }
  return t;
}

// --- TLS callbacks ---

PeTableData* BuildTls(PeFile* f) {
  PeTableData* t = NewTable(f, "RVA|Symbol");
  u64 dir = 0;
  // The count is tested first, since an entry past the declared count does not belong to the
  // image's directories.
  if (f->directoryCount <= 9 || f->directories[9].virtualAddress == 0 ||
      !PeRvaToOffset(f, f->directories[9].virtualAddress, &dir) || dir >= f->imageLen) {
    return t;
  }
  // The callback array's address follows three pointers in the TLS directory: 3 * 8 = 24 bytes in
  // PE32+, 3 * 4 = 12 in PE32.
  u64 callbacks = f->pe32Plus ? PeU64(f, dir + 24) : PeU32(f, dir + 12);
  u64 at = 0;
  // The field holds a virtual address, so the image base comes off first: 0x140003000 with base
  // 0x140000000 is RVA 0x3000. The test before it keeps the subtraction from wrapping.
  if (callbacks <= f->imageBase || !PeRvaToOffset(f, u32(callbacks - f->imageBase), &at) || at >= f->imageLen) return t;
  u64 width = f->pe32Plus ? 8 : 4;
  // The array ends at a null pointer; the limit stops the loop when an image has none.
  constexpr int kMaxCallbacks = 1024;
  for (int i = 0; i < kMaxCallbacks; i++) {
    u64 pos = at + u64(i) * width;
    // A 4-byte slot must lie wholly in the image. Testing pos first keeps the subtraction from
    // wrapping.
    if (!f->pe32Plus && (pos > f->imageLen || f->imageLen - pos < 4)) break;
    u64 pointer = f->pe32Plus ? PeU64(f, pos) : PeU32(f, pos);
    // Null is the normal end of the array; a pointer below the image base cannot be turned into an
    // RVA, so it ends the list too.
    if (pointer == 0 || pointer < f->imageBase) break;
    TempArenaScope scope;
    u32 rva = u32(pointer - f->imageBase);
    const base::Str cells[2] = {PeHexTemp(rva), SymbolTemp(f, rva)};
    AddCells(t, cells);
  }
  return t;
}

// --- The Rich header ---

base::Str ProdIdNameTemp(u16 id) {
  struct Name {
    u16 id;
    const char* name;
  };
  // Searched from the front for an equal id, so the entries need no order, but a repeated id would
  // hide the later one.
  static const Name kNames[] = {
      {0, "Unmarked objects"},
      {1, "Linker generated import object"},
      {2, "Linker (5.10)"},
      {4, "Linker (6.00)"},
      {6, "Resource File To COFF (5.00)"},
      {69, "Resource File To COFF (6.00)"},
      {93, "C files (13.00)"},
      {94, "CPP files (13.00)"},
      {120, "Linker (7.00)"},
      {124, "Resource File To COFF (7.00)"},
      {131, "C files (13.10)"},
      {132, "CPP files (13.10)"},
      {145, "Linker (8.00)"},
      {148, "Resource File To COFF (8.00)"},
      {149, "MASM (8.00)"},
      {170, "C files (14.00)"},
      {171, "CPP files (14.00)"},
      {154, "Resource File To COFF (9.00)"},
      {157, "Linker (9.00)"},
      {158, "MASM (9.00)"},
      {174, "C files (15.00)"},
      {175, "CPP files (15.00)"},
      {219, "Linker (10.00)"},
      {221, "Resource File To COFF (10.00)"},
      {224, "MASM (10.00)"},
      {234, "C files (16.00)"},
      {235, "CPP files (16.00)"},
      {253, "ALIASOBJ (14.0)"},
      {254, "PGD converter (19.0)"},
      {255, "Resource File To COFF (14.0)"},
      {256, "Export (14.0)"},
      {257, "Import library tool (14.0)"},
      {258, "Linker (14.0)"},
      {259, "MASM (14.0)"},
      {260, "C files (19.0)"},
      {261, "CPP files (19.0)"},
      {262, "CIL to Native Converter C (19.0)"},
      {263, "CIL to Native Converter CPP (19.0)"},
      {264, "C files LTCG (19.0)"},
      {265, "CPP files LTCG (19.0)"},
      {266, "MSIL LTCG (19.0)"},
      {267, "C files PGO instrumented (19.0)"},
      {268, "CPP files PGO instrumented (19.0)"},
      {269, "C files PGO optimized (19.0)"},
      {270, "CPP files PGO optimized (19.0)"},
  };
  for (const Name& n : kNames)
    if (n.id == id) return base::Str(n.name);
  // An unknown id is shown by number, 300 as "ProdID 0x12c". This text is temporary, unlike the
  // names above, so a caller must store it before its arena scope ends.
  return base::fmt("ProdID 0x%x", unsigned(id));
}

PeTableData* BuildProdId(PeFile* f) {
  PeTableData* t = NewTable(f, "Component|Version|Count");
  std::vector<RichEntry> entries;
  u32 key = 0;
  // An image without a readable Rich header gives a table without rows or heading.
  if (!ReadRich(f, &entries, &key, nullptr, nullptr)) return t;
  // The key that masks the Rich records is also their checksum, hence the wording of the heading.
  PeTableAddHeading(t, base::fmt("Checksum %08x", key));
  for (const RichEntry& e : entries) {
    TempArenaScope scope;
    // A build number of zero says nothing about a version, so that cell stays empty.
    const base::Str cells[3] = {ProdIdNameTemp(e.productId), e.buildNumber ? PeDecTemp(e.buildNumber) : base::Str(),
                                PeDecTemp(e.useCount)};
    AddCells(t, cells);
  }
  return t;
}

// --- Exceptions ---

PeTableData* BuildExceptions(PeFile* f) {
  PeTableData* t = NewTable(f, "RVA (start)|RVA (end)|Data|Size|Symbol|Section");
  u64 at = 0;
  if (f->directoryCount <= 3 || f->directories[3].virtualAddress == 0 ||
      !PeRvaToOffset(f, f->directories[3].virtualAddress, &at) || at >= f->imageLen) {
    return t;
  }
  bool amd64 = f->machine == 0x8664;
  // The ARM64 machine value and its ARM64EC and ARM64X variants share one entry layout.
  bool arm64 = f->machine == 0xAA64 || f->machine == 0xA641 || f->machine == 0xA64E;
  // An x64 entry is three 32-bit values: begin, end and unwind data. An ARM64 entry is two: begin
  // and a word that is either an address or packed data. Other machines get size 0 and so no rows.
  u32 entrySize = amd64 ? 12 : arm64 ? 8 : 0;
  if (entrySize == 0 || f->directories[3].size < entrySize) return t;
  // A partial entry at the end is dropped by the division: 40 bytes of x64 entries give 40 / 12 =
  // 3 rows.
  u32 count = std::min<u32>(f->directories[3].size / entrySize, u32(kPeMaxRows));
  for (u32 i = 0; i < count && PeTableRowCount(t) < kPeMaxRows; i++) {
    TempArenaScope scope;
    u64 e = at + u64(i) * entrySize;
    u32 begin = PeU32(f, e), end = 0, data = 0;
    if (amd64) {
      end = PeU32(f, e + 4);
      data = PeU32(f, e + 8);
    } else {
      u32 w = PeU32(f, e + 4);
      // Low bits of zero mean the word is the RVA of a separate unwind record, which is shown as
      // data while the end stays unknown.
      if ((w & 3) == 0) data = w;
      else end = begin + (w & 0x1FFC);
    }
    // The size is shown only when begin lies before end, as the unsigned subtraction would wrap
    // for an unknown or reversed end.
    const base::Str cells[6] = {PeHexTemp(begin),
                                end ? PeHexTemp(end) : base::Str(),
                                data ? PeHexTemp(data) : base::Str(),
                                begin < end ? PeSizeTemp(end - begin) : base::Str(),
                                SymbolTemp(f, begin),
                                SectionNameOf(f, begin)};
    AddCells(t, cells);
  }
  return t;
}

// --- Base relocations ---

namespace {

base::Str RelocationTypeTemp(const PeFile* f, int type) {
  switch (type) {
    case 0:
      return base::Str("ABS");
    case 1:
      return base::Str("HIGH");
    case 2:
      return base::Str("LOW");
    case 3:
      return base::Str("HIGHLOW");
    case 4:
      return base::Str("HIGHADJ");
    case 5:
      // The meaning of type 5 depends on the machine; the two values tested are the 32-bit ARM
      // ones.
      return base::Str(f->machine == 0x1C0 || f->machine == 0x1C4 ? "ARM_MOV32" : "MACHINE_SPECIFIC_5");
    case 7:
      return base::Str("THUMB_MOV32");
    case 10:
      return base::Str("DIR64");
    default:
      return base::fmt("%d", type);
  }
}

base::Str RelocationSymbolTemp(const PeFile* f, int type, u32 rva) {
  // Types 3 and 10 patch a whole 32-bit or 64-bit address, which can be looked up; the others
  // patch a part of one or nothing.
  if (type != 3 && type != 10) return base::Str();
  u64 at = 0;
  if (!PeRvaToOffset(f, rva, &at)) return base::Str();
  u64 value = type == 10 ? PeU64(f, at) : PeU32(f, at);
  // The symbol is that of the address stored at the patched place, not of the place itself. A
  // stored 0x140001234 with base 0x140000000 looks up RVA 0x1234.
  return value > f->imageBase ? SymbolTemp(f, u32(value - f->imageBase)) : base::Str();
}

}  // namespace

PeTableData* BuildRelocations(PeFile* f) {
  PeTableData* t = NewTable(f, "RVA|Type|Section|Symbol");
  u64 at = 0;
  if (f->directoryCount <= 5 || f->directories[5].virtualAddress == 0 ||
      !PeRvaToOffset(f, f->directories[5].virtualAddress, &at) || at >= f->imageLen) {
    return t;
  }
  // The declared size is clipped to the image, so the loops below stop at whichever ends first.
  u64 areaEnd = std::min(at + f->directories[5].size, f->imageLen);
  u64 block = at;
  // A block begins with 8 bytes, its page RVA and its total size, which must fit before they are
  // read.
  while (block + 8 <= areaEnd && PeTableRowCount(t) < kPeMaxRows) {
    u32 page = PeU32(f, block), size = PeU32(f, block + 4);
    // The size includes the 8-byte header, so a smaller one is malformed, and a size of 0 would
    // keep the loop on the same block forever.
    if (size < 8) break;
    u64 blockEnd = std::min(block + size, areaEnd);
    // The row limit is tested here as well, because a single block can hold many entries.
    for (u64 e = block + 8; e + 2 <= blockEnd && PeTableRowCount(t) < kPeMaxRows; e += 2) {
      TempArenaScope scope;
      u16 entry = PeU16(f, e);
      // The top 4 bits are the type and the low 12 the offset in the page: 0xA123 in page 0x2000
      // is type 10 at RVA 0x2123. Padding entries have type 0 and are listed as ABS.
      int type = entry >> 12;
      u32 rva = page + (entry & 0xFFF);
      const base::Str cells[4] = {PeHexTemp(rva), RelocationTypeTemp(f, type), SectionNameOf(f, rva),
                                  RelocationSymbolTemp(f, type, rva)};
      AddCells(t, cells);
    }
    // Moves on by the declared size, not by the entries read, so an odd trailing byte does not
    // shift the next block.
    block += size;
  }
  return t;
}
