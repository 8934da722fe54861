#pragma once
// The pages of a parsed PE file: each a table of text cells (PeTable, which the window draws),
// built on first display into the file's arena and kept with the file; General and Hashes are
// built again once the file's hash job has ended. The key/value pages (General, Headers, Load
// config, Version) are built in pe_pages.cpp, the list-shaped ones in pe_list_pages.cpp, Hashes
// in pe_hashes.cpp.
//
//   PeFileTable ── Build<Page>(file) ── NewTable / PeTableAddRow / AddKV ── cells in the file's arena

#include <vector>

#include "vorn/base/arena.h"
#include "vorn/base/str.h"
#include "vorn/base/types.h"
#include "window/window_hooks.h"

struct PeFile;

constexpr int kPeMaxColumns = 10;
constexpr int kPeMaxRows = 1000000;

// A table being built or shown: the window reads `view`, whose pointers follow the vectors.
struct PeTableData {
  PeTable view;
  base::Arena* arena = nullptr;  // the cells' strings; the file's arena or the page list's own
  base::Str columns[kPeMaxColumns];
  std::vector<base::Str> cells;
  std::vector<u8> headings;
  bool anyHeading = false;
};

// Page numbers (kPePageList, 16, is the page list itself).
enum PePage : int {
  kPeGeneral = 0,
  kPeHeaders = 1,
  kPeLoadConfig = 2,
  kPeSections = 3,
  kPeDirectories = 4,
  kPeImports = 5,
  kPeExports = 6,
  kPeResources = 7,
  kPeTls = 8,
  kPeProdId = 9,
  kPeExceptions = 10,
  kPeRelocations = 11,
  kPeProperties = 12,
  kPeStreams = 13,
  kPeHashes = 14,
  kPeVersion = 15,
};

// The page's name; empty above 15.
base::Str PePageName(int page);
base::Str PePageDescription(int page);
// Every page but Properties and Streams, which need the Windows shell and NTFS.
bool PePageSupported(int page);

// --- The table model ---

// An empty table in the arena whose columns are the '|'-separated parts of header (at most 10).
PeTableData* NewTable(base::Arena* arena, base::Str header);
PeTableData* NewTable(PeFile* file, const char* header);
void PeTableFree(PeTableData* table);
// Appends a row of one cell per column (missing cells empty), copied into the table's arena;
// nothing once the table holds 1,000,000 rows.
void PeTableAddRow(PeTableData* table, const base::Str* cells, int count);
void PeTableAddHeading(PeTableData* table, base::Str title);
void AddKV(PeTableData* table, base::Str name, base::Str value);
int PeTableRowCount(const PeTableData* table);
base::Str PeTableCell(const PeTableData* table, int row, int column);
bool PeTableIsHeading(const PeTableData* table, int row);

// The names of the flags set in value, in table order, joined ", "; temp arena.
struct PeFlagName {
  u32 bit;
  const char* name;
};
base::Str FlagsTemp(u64 value, const PeFlagName* flags, int count);

// The page's table of the file, built on first use; null for a null file or a page above 15.
PeTableData* PeFileTable(PeFile* file, int page);

// --- Formatting shared by the pages ---

base::Str PeHexTemp(u64 value);                    // "0x%llx"
base::Str PeDecTemp(u64 value);                    // "%llu"
base::Str PeSizeTemp(u64 bytes);                   // the window's size text
base::Str PeDateTemp(u64 unixSeconds);             // local "2006-01-02 15:04:05"
base::Str PeEntropyTemp(const u8* data, u64 len);  // "%.2f" bits per byte; empty for no bytes
double PeEntropy(const u8* data, u64 len);
// The bytes of [offset, offset + size) that lie in the image; len 0 when none.
const u8* PeRangeBytes(const PeFile* file, u64 offset, u64 size, u64* len);

// --- Builders ---

PeTableData* BuildGeneral(PeFile* file, bool* pending);
PeTableData* BuildHeaders(PeFile* file);
PeTableData* BuildLoadConfig(PeFile* file);
PeTableData* BuildVersion(PeFile* file);
PeTableData* BuildSections(PeFile* file);
PeTableData* BuildDirectories(PeFile* file);
PeTableData* BuildImports(PeFile* file);
PeTableData* BuildExports(PeFile* file);
PeTableData* BuildResources(PeFile* file);
PeTableData* BuildTls(PeFile* file);
PeTableData* BuildProdId(PeFile* file);
PeTableData* BuildExceptions(PeFile* file);
PeTableData* BuildRelocations(PeFile* file);
PeTableData* BuildHashes(PeFile* file, bool* pending);

// The Rich header product id's tool name, or "ProdID 0x%x"; temp arena.
base::Str ProdIdNameTemp(u16 id);

// Platform operations of the Properties and Streams pages: this platform adds no rows.
void PeListProperties(PeTableData* table, base::Str path);
void PeListStreams(PeTableData* table, base::Str path);
