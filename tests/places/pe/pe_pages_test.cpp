// The PE pages built from images made by the tests: the table model's limits, the page list's
// names, the key/value pages (General, Headers, Load config, Version) and the list pages, with
// the formats the window shows.
#include "places/pe/pe_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "pe_fixture.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_parse.h"
#include "test_files.h"
#include "test_str.h"

namespace {

// The fixture gives each test its own directory and an empty file cache. Open returns records that
// the cache holds, so the tests free none of them; no test here has more than two images open, and
// the cache tests show room for three.
struct PePagesTest : ::testing::Test {
  TestDir dir;
  // The starter that was installed before SetUp, kept so that TearDown can put it back for other
  // tests in the same process.
  PeHashThreadStarter old = nullptr;
  // Hash threads never start here: their jobs end at once with empty results.
  void SetUp() override {
    PeCacheClear();
    old = PeHashSetThreadStarter([](base::Func0) { return false; });
  }
  void TearDown() override {
    PeCacheClear();
    PeHashSetThreadStarter(old);
    PeHashJobsClear();
  }
  // Writes the image to disk and opens it by path, as the program would. Give every image in a
  // test a new name: a cached record is reused for a path whose modification time has not changed,
  // so a second image under the same name could yield the first one's pages. The checks are EXPECT
  // because ASSERT needs a function returning void; on failure the caller gets null.
  PeFile* Open(const std::string& name, const PeImageBuilder& b) {
    std::string path = dir / name;
    EXPECT_TRUE(b.Write(path));
    std::string error;
    PeFile* f = PeFileOpen(S(path), &error);
    EXPECT_NE(f, nullptr) << error;
    return f;
  }
};

// The value of the first row named name ("<none>" when there is none).
std::string PagesValue(const PeTableData* t, const std::string& name, int column = 1) {
  // Heading rows are searched too, and the first match wins, so a name that occurs twice on a page
  // can only be checked at its first place.
  for (int r = 0; r < PeTableRowCount(t); r++)
    if (Text(PeTableCell(t, r, 0)) == name) return Text(PeTableCell(t, r, column));
  // This text tells a missing row from a row whose value is empty, which gives "". The tests rely
  // on the difference.
  return "<none>";
}

// The result has one string per column of the table, so comparing it with a whole vector also
// checks the number of columns.
std::vector<std::string> PagesRow(const PeTableData* t, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < t->view.columnCount; c++) cells.push_back(Text(PeTableCell(t, row, c)));
  return cells;
}

TEST(PeTableModel, ColumnsRowsHeadingsAndTheRowCap) {
  base::Arena* arena = base::ArenaNew();
  PeTableData* t = NewTable(arena, S("a|b|c|d|e|f|g|h|i|j|k|l"));
  EXPECT_EQ(t->view.columnCount, 10);  // later parts are dropped
  EXPECT_EQ(Text(t->view.columns[9]), "j");
  base::Str one[1] = {S("x")};
  // One cell is given for a table of ten columns; the cells left out read as empty text.
  PeTableAddRow(t, one, 1);
  PeTableAddHeading(t, S("Group"));
  EXPECT_EQ(PeTableRowCount(t), 2);
  EXPECT_EQ(Text(PeTableCell(t, 0, 1)), "");
  EXPECT_TRUE(PeTableIsHeading(t, 1));
  EXPECT_FALSE(PeTableIsHeading(t, 0));
  ASSERT_NE(t->view.headings, nullptr);
  PeTableFree(t);
  PeTableData* kv = NewTable(arena, S("Name|Value"));
  // The five rows past the cap are dropped without an error, and the row count stays at the cap.
  for (int i = 0; i < kPeMaxRows + 5; i++) AddKV(kv, S("n"), S("v"));
  EXPECT_EQ(PeTableRowCount(kv), kPeMaxRows);
  EXPECT_EQ(kv->view.rowCount, kPeMaxRows);
  PeTableFree(kv);
  base::ArenaDelete(arena);
  TempArenaScope scope;
  const PeFlagName flags[] = {{0x1, "A"}, {0x4, "C"}, {0x2, "B"}};
  // 0xF7 has bits 0x1, 0x2 and 0x4 set. The names come in the order of the flag table, not of the
  // bit values, hence C before B. Bits without a name (0x10 to 0x80 here) add nothing, and 0x8
  // alone gives empty text.
  EXPECT_EQ(Text(FlagsTemp(0xF7, flags, 3)), "A, C, B");
  EXPECT_EQ(Text(FlagsTemp(0x8, flags, 3)), "");
}

TEST(PePageNames, NamesAndSupport) {
  EXPECT_EQ(Text(PePageName(0)), "General");
  EXPECT_EQ(Text(PePageName(15)), "Version");
  // Pages are numbered 0 to 15; 16 is the first index past the end and must give an empty name and
  // no support rather than a read outside the table.
  EXPECT_EQ(Text(PePageName(16)), "");
  EXPECT_FALSE(PePageSupported(12));
  EXPECT_FALSE(PePageSupported(13));
  EXPECT_TRUE(PePageSupported(14));
  EXPECT_FALSE(PePageSupported(16));
}

TEST_F(PePagesTest, GeneralSummarisesTheImage) {
  PeFile* f = Open("a.dll", pe_fixture::Make(false));
  ASSERT_NE(f, nullptr);
  PeTableData* t = PeFileTable(f, kPeGeneral);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(PagesRow(t, 0), (std::vector<std::string>{"File", ""}));
  EXPECT_TRUE(PeTableIsHeading(t, 0));
  EXPECT_EQ(PagesValue(t, "Description"), "Test DLL");
  EXPECT_EQ(PagesValue(t, "Company"), "Acme");
  EXPECT_EQ(PagesValue(t, "Version"), "1.2.3.4");
  EXPECT_EQ(PagesValue(t, "Signature"), "Not signed");
  EXPECT_EQ(PagesValue(t, "Target machine"), "i386 (0x14c)");
  EXPECT_EQ(PagesValue(t, "Image base"), "0x400000");
  // The entry point is exactly the RVA of the export alpha, so no distance follows the name; an
  // address behind it would read like "alpha+0x4".
  EXPECT_EQ(PagesValue(t, "Entry point"), "0x1800 (alpha)");
  EXPECT_EQ(PagesValue(t, "Subsystem"), "Windows GUI");
  // The builder writes 0x2102: 0x2 is executable, 0x100 is 32-bit and 0x2000 is DLL.
  EXPECT_EQ(PagesValue(t, "Characteristics"), "Executable, 32-bit, DLL");
  // The bytes in the file run 0x10, 0x11 up to 0x1f. The first three fields of a GUID are
  // little-endian and so appear reversed, while the last eight bytes appear in file order.
  EXPECT_EQ(PagesValue(t, "Guid"), "{13121110-1514-1716-1819-1a1b1c1d1e1f}");
  EXPECT_EQ(PagesValue(t, "Age"), "7");
  EXPECT_EQ(PagesValue(t, "Image name"), "test.pdb");
  EXPECT_EQ(PagesValue(t, "Reproducible hash"), "N/A");
  EXPECT_NE(PagesValue(t, "Modified time"), "<none>");
  EXPECT_EQ(PagesValue(t, "Created time"), "<none>");  // stat gives no creation time here
}

TEST_F(PePagesTest, GeneralNamesAndTheirAbsence) {
  // A machine value without a name here, so the page falls back to the bare number.
  PeImageBuilder b(false, 0x200, 0x5064);
  b.W16(b.Opt() + 68, 4);
  b.W32(b.lfanew + 8, 0);
  PeFile* f = Open("plain.dll", b);
  ASSERT_NE(f, nullptr);
  PeTableData* t = PeFileTable(f, kPeGeneral);
  EXPECT_EQ(PagesValue(t, "Target machine"), "0x5064");
  EXPECT_EQ(PagesValue(t, "Subsystem"), "4");
  EXPECT_EQ(PagesValue(t, "Time stamp"), "0");
  // Without a version resource these three rows stay, with empty values, while the debug rows
  // below are left out altogether.
  EXPECT_EQ(PagesValue(t, "Description"), "");
  EXPECT_EQ(PagesValue(t, "Company"), "");
  EXPECT_EQ(PagesValue(t, "Version"), "");
  EXPECT_EQ(PagesValue(t, "Guid"), "<none>");  // no debug rows at all
  EXPECT_EQ(PeTableRowCount(PeFileTable(f, kPeVersion)), 0);
}

TEST_F(PePagesTest, HeadersOfPe32AndPe32Plus) {
  PeFile* f = Open("a.dll", pe_fixture::Make(false));
  PeTableData* t = PeFileTable(f, kPeHeaders);
  EXPECT_EQ(PagesValue(t, "Magic number"), "0x5a4d");
  EXPECT_EQ(PagesValue(t, "File address of new exe header"), "0xb0");
  // The stub runs from the end of the 64-byte DOS header (0x40) to the Rich header at 0x80. The
  // Rich header in turn ends at e_lfanew, 0xb0, which makes 48 bytes.
  EXPECT_EQ(PagesValue(t, "Stub size"), "0x40-0x80 (64 B)");
  EXPECT_EQ(PagesValue(t, "Rich size"), "0x80-0xb0 (48 B)");
  EXPECT_EQ(PagesValue(t, "BaseOfData"), "0x0");
  EXPECT_EQ(PagesValue(t, "NumberOfRvaAndSizes"), "16");
  PeImageBuilder plus = pe_fixture::Make(true);
  plus.W64(plus.Opt() + 72, 0x123456789ull);  // SizeOfStackReserve, 64 bits wide
  f = Open("b.dll", plus);
  t = PeFileTable(f, kPeHeaders);
  // PE32+ has no BaseOfData: its 8-byte ImageBase takes up that place.
  EXPECT_EQ(PagesValue(t, "BaseOfData"), "N/A");
  // The cell goes on after the number, so only its start is compared. The space as the twelfth
  // character proves that the number ends there, with all nine digits kept.
  EXPECT_EQ(PagesValue(t, "SizeOfStackReserve").substr(0, 12), "0x123456789 ");
  EXPECT_EQ(PagesValue(t, "ImageBase"), "0x140000000");
}

TEST_F(PePagesTest, LoadConfigStopsAtItsOwnSize) {
  PeFile* f = Open("a.dll", pe_fixture::Make(false));  // a PE32 load configuration of 64 bytes
  PeTableData* t = PeFileTable(f, kPeLoadConfig);
  EXPECT_EQ(PagesValue(t, "Size"), "64");
  EXPECT_EQ(PagesValue(t, "Security cookie"), "0x0");
  // In PE32 the cookie is at offset 60 and ends at 64, just within Size. The SEH handler table
  // starts at 64, so it gets no row, and neither does anything after it.
  EXPECT_EQ(PagesValue(t, "SEH handler table"), "<none>");
  EXPECT_EQ(Text(PeTableCell(t, PeTableRowCount(t) - 1, 0)), "Security cookie");
  PeImageBuilder plus = pe_fixture::Make(true);
  plus.W32(plus.At(0x1E00) + 144, 0x10500);  // GuardFlags: instrumented, function table, LongJump table
  f = Open("b.dll", plus);
  t = PeFileTable(f, kPeLoadConfig);
  // 0x10500 is 0x100 + 0x400 + 0x10000, one name for each bit.
  EXPECT_EQ(PagesValue(t, "CFG guard flags"), "Instrumented, Function table present, LongJump table present (0x10500)");
  EXPECT_EQ(PagesValue(t, "CI catalog"), "0x0");  // offset 150 + 2 fits Size 152
  EXPECT_EQ(PagesValue(t, "CI catalog offset"), "<none>");
}

TEST_F(PePagesTest, DebugDirectoryReadsAtMost64Entries) {
  PeImageBuilder b(false, 0x9000);
  // Directory 6 is the debug directory, with entries of 28 bytes. The 1000 entries end at file
  // offset 0x400 + 28000 = 0x7160, below the feature data at 0x9000 and 0x9100.
  b.SetDir(6, 0x1000, 1000 * 28);
  for (int i = 0; i < 1000; i++) b.W32(b.At(0x1000) + 28 * size_t(i) + 12, 12);  // VC feature entries
  // Entry 63's data gives the counts that are shown; entry 64's would replace them if it were read.
  auto feature = [&](int entry, uint32_t at, uint32_t count) {
    size_t e = b.At(0x1000) + 28 * size_t(entry);
    // Offset 16 is the data size, five counts of 4 bytes, and offset 24 the data's file offset.
    // That is why at is a file offset and does not go through At(). The other entries keep size 0
    // and bring no counts.
    b.W32(e + 16, 20), b.W32(e + 24, at);
    for (int k = 0; k < 5; k++) b.W32(at + 4 * size_t(k), count);
  };
  feature(63, 0x9000, 1);
  feature(64, 0x9100, 2);
  PeFile* f = Open("a.dll", b);
  EXPECT_EQ(PagesValue(PeFileTable(f, kPeGeneral), "Feature count"),
            "C/C++ (1), GS (1), sdl (1), guardN (1), Pre-VC++ 11.00 (1)");
}

TEST_F(PePagesTest, VersionPage) {
  PeFile* f = Open("a.dll", pe_fixture::Make(false));
  PeTableData* t = PeFileTable(f, kPeVersion);
  EXPECT_EQ(PagesValue(t, "Signature"), "0xfeef04bd");
  EXPECT_EQ(PagesValue(t, "Struct version"), "1.0");
  // Each version is two 32-bit fields printed as four 16-bit halves, high half first: 0x00010002
  // gives the "1.2" of a version 1.2.3.4.
  EXPECT_EQ(PagesValue(t, "Product version"), "5.6.7.8");
  EXPECT_EQ(PagesValue(t, "FileOS"), "Windows NT (0x40004)");
  EXPECT_EQ(PagesValue(t, "FileType"), "DLL (0x2)");
  EXPECT_EQ(PagesValue(t, "CompanyName"), "Acme");
  EXPECT_TRUE(PeTableIsHeading(t, 0));
}

TEST_F(PePagesTest, SectionsAndDirectories) {
  PeImageBuilder b = pe_fixture::Make(false);
  b.AddSection(".empty", 0x3000, 0x100, 0, 0, 0x00300000);          // no raw data; alignment bits only
  b.AddSection(".cut", 0x4000, 0x100, 0x1300, 0x1000, 0x60000020);  // runs past the end
  PeFile* f = Open("a.dll", b);
  PeTableData* s = PeFileTable(f, kPeSections);
  ASSERT_EQ(PeTableRowCount(s), 3);
  EXPECT_EQ(PagesRow(s, 0)[0], ".data");
  // 0xc0000040 is 0x40 (initialized data) + 0x40000000 (readable) + 0x80000000 (writeable). The
  // next section has no named bits, so its cell is the number without brackets.
  EXPECT_EQ(PagesRow(s, 0)[7], "Initialized data, Readable, Writeable (0xc0000040)");
  EXPECT_EQ(PagesRow(s, 1)[7], "0x300000");
  EXPECT_EQ(PagesRow(s, 1)[8], "");
  EXPECT_EQ(PagesRow(s, 1)[9], "");
  // The end is the declared one, 0x1300 + 0x1000, even though the image stops before it.
  EXPECT_EQ(PagesRow(s, 2)[2], "0x2300");
  EXPECT_EQ(PagesRow(s, 2)[8].size(), 32u);  // hashed up to the end of the image
  EXPECT_EQ(PagesRow(s, 2)[9], "0.00");
  PeTableData* d = PeFileTable(f, kPeDirectories);
  ASSERT_EQ(PeTableRowCount(d), 16);
  EXPECT_EQ(PagesRow(d, 1)[3], "0x1000");
  // RVA 0x1000 is the start of .data, which lies at file offset 0x400.
  EXPECT_EQ(PagesRow(d, 1)[1], "0x400");
  EXPECT_EQ(PagesRow(d, 1)[6], ".data");
  // An unused directory keeps its row, with only the name filled in, so the row number is always
  // the directory index.
  EXPECT_EQ(PagesRow(d, 4), (std::vector<std::string>{"Security", "", "", "", "", "", "", "", ""}));
  // Six directories: names only from the seventh on.
  PeImageBuilder six = pe_fixture::Make(false);
  // Offset 92 of a PE32 optional header is NumberOfRvaAndSizes. The debug entry's bytes are still
  // in the image, but index 6 is now outside the count and must not be shown.
  six.W32(six.Opt() + 92, 6);
  d = PeFileTable(Open("b.dll", six), kPeDirectories);
  EXPECT_NE(PagesRow(d, 5)[3], "");
  EXPECT_EQ(PagesRow(d, 6), (std::vector<std::string>{"Debug", "", "", "", "", "", "", "", ""}));
}

TEST_F(PePagesTest, ImportsExportsAndResources) {
  PeFile* f = Open("a.dll", pe_fixture::Make(true));
  PeTableData* i = PeFileTable(f, kPeImports);
  ASSERT_EQ(PeTableRowCount(i), 3);
  // Columns 3 and 4 are hint and ordinal. An import by name has a hint and no ordinal; the import
  // by ordinal in the next row has it the other way round and no name.
  EXPECT_EQ(PagesRow(i, 0), (std::vector<std::string>{"0x1140", "KERNEL32.dll", "CreateFileW", "5", "", ""}));
  EXPECT_EQ(PagesRow(i, 1), (std::vector<std::string>{"0x1150", "WS2_32.DLL", "", "", "23", ""}));
  // The page adds " (delay)"; the import reader itself returns the plain DLL name.
  EXPECT_EQ(PagesRow(i, 2)[1], "user32.dll (delay)");
  PeTableData* e = PeFileTable(f, kPeExports);
  ASSERT_EQ(PeTableRowCount(e), 3);
  EXPECT_EQ(PagesRow(e, 0), (std::vector<std::string>{"0x1800", "alpha", "1", "0", ""}));
  // A forwarded export has no address of its own, so the first cell is empty and the target stands
  // in the last one.
  EXPECT_EQ(PagesRow(e, 1), (std::vector<std::string>{"", "fwd", "2", "1", "NTDLL.RtlFoo"}));
  EXPECT_EQ(PagesRow(e, 2), (std::vector<std::string>{"0x1810", "", "3", "", ""}));
  PeTableData* r = PeFileTable(f, kPeResources);
  ASSERT_EQ(PeTableRowCount(r), 3);
  EXPECT_EQ(PagesRow(r, 0)[0], "RT_VERSION");
  EXPECT_EQ(PagesRow(r, 0)[5], "1033");
  EXPECT_EQ(PagesRow(r, 1)[1], "HELLO");
  EXPECT_EQ(PagesRow(r, 1)[4], "16 B");
  EXPECT_EQ(PagesRow(r, 1)[6], "61f47a12577cfd6798974f202e32b71c");  // md5 of "resource bytes!\0"
}

// A 5 KB image whose 256 names each lead to the same 256 languages, all pointing at one data
// entry over the whole section: 65,536 resources of 4 KB each. The page lists every one, but
// hashes only about twice the image plus 1 MiB in all, where it hashed 256 MB before.
TEST_F(PePagesTest, ResourcesOverlappingTheWholeImageAreHashedWithinABudget) {
  PeImageBuilder b(false, 0x1000);
  b.SetDir(2, 0x1000, 0x1000);
  // These offsets count from the root, as resource entries do. A directory is a 16-byte header and
  // 8 bytes per entry: the root with one entry takes 24 bytes (0x18), so langs is 24 + 16 + 2048 =
  // 2088 and data is 4152.
  const uint32_t root = PeImageBuilder::At(0x1000), names = 0x18, langs = names + 16 + 8 * 256;
  const uint32_t data = langs + 16 + 8 * 256;
  // Offset 14 of a directory header is the number of entries with numeric IDs; the count of named
  // entries before it stays 0.
  b.W16(root + 14, 1);
  b.W32(root + 16, 10);  // RT_RCDATA
  // The top bit marks an offset to another directory. The language entries below leave it clear
  // and so lead to the data entry.
  b.W32(root + 20, 0x80000000u | names);
  b.W16(root + names + 14, 256);
  b.W16(root + langs + 14, 256);
  for (uint32_t i = 0; i < 256; i++) {
    b.W32(root + names + 16 + 8 * i, i + 1);
    b.W32(root + names + 20 + 8 * i, 0x80000000u | langs);
    b.W32(root + langs + 16 + 8 * i, i);
    b.W32(root + langs + 20 + 8 * i, data);
  }
  b.W32(root + data, 0x1000);
  b.W32(root + data + 4, 0x1000);
  ASSERT_LT(b.bytes.size(), 5200u);
  PeFile* f = Open("many.dll", b);
  PeTableData* r = PeFileTable(f, kPeResources);
  ASSERT_EQ(PeTableRowCount(r), 65536);
  int hashed = 0;
  // A row that was not hashed has an empty digest cell; the comparison adds 1 or 0.
  for (int row = 0; row < PeTableRowCount(r); row++) hashed += PeTableCell(r, row, 6).len > 0;
  EXPECT_FALSE(PagesRow(r, 0)[6].empty());
  EXPECT_FALSE(PagesRow(r, 0)[7].empty());
  EXPECT_EQ(PagesRow(r, 65535)[3], "0x2000");
  // The image is 0x400 + 4152 + 8 = 5184 bytes, so the budget is 10368 + 1048576 = 1058944 bytes,
  // enough for 258 whole resources of 4096 bytes.
  const int budgetRows = int((2 * b.bytes.size() + (1u << 20)) / 0x1000);
  EXPECT_EQ(hashed, budgetRows);
  // All rows cover the same bytes, so the last hashed row must repeat the first digest. The row
  // after it is the first one left empty, which shows that the budget is spent in row order.
  EXPECT_EQ(PagesRow(r, hashed - 1)[6], PagesRow(r, 0)[6]);
  EXPECT_TRUE(PagesRow(r, hashed)[7].empty());
}

TEST_F(PePagesTest, TlsRichExceptionsAndRelocations) {
  for (bool plus : {false, true}) {
    PeFile* f = Open(plus ? "p.dll" : "a.dll", pe_fixture::Make(plus));
    PeTableData* tls = PeFileTable(f, kPeTls);
    ASSERT_EQ(PeTableRowCount(tls), 1) << plus;
    // The callback is 4 bytes behind alpha at 0x1800, so it is named by its distance from that
    // export.
    EXPECT_EQ(PagesRow(tls, 0), (std::vector<std::string>{"0x1804", "alpha+0x4"}));
    PeTableData* rich = PeFileTable(f, kPeProdId);
    ASSERT_EQ(PeTableRowCount(rich), 3);
    EXPECT_EQ(PagesRow(rich, 0)[0], "Checksum 11223344");
    EXPECT_EQ(PagesRow(rich, 1), (std::vector<std::string>{"CPP files (19.0)", "30000", "5"}));
    EXPECT_EQ(PagesRow(rich, 2), (std::vector<std::string>{"ProdID 0x400", "", "1"}));
    PeTableData* x = PeFileTable(f, kPeExceptions);
    PeTableData* rel = PeFileTable(f, kPeRelocations);
    ASSERT_EQ(PeTableRowCount(rel), 2);
    EXPECT_EQ(PagesRow(rel, 0), (std::vector<std::string>{"0x1820", plus ? "DIR64" : "HIGHLOW", ".data", "alpha"}));
    EXPECT_EQ(PagesRow(rel, 1)[1], "ABS");
    if (!plus) {
      EXPECT_EQ(PeTableRowCount(x), 0);  // i386 has no function table here
      continue;
    }
    ASSERT_EQ(PeTableRowCount(x), 2);
    // The size is end minus start: 0x1810 - 0x1800 = 16 bytes.
    EXPECT_EQ(PagesRow(x, 0), (std::vector<std::string>{"0x1800", "0x1810", "0x1c40", "16 B", "alpha", ".data"}));
    EXPECT_EQ(PagesRow(x, 1)[2], "");
  }
}

TEST_F(PePagesTest, Arm64PackedEntriesAndArmRelocations) {
  PeImageBuilder b = pe_fixture::Make(true);
  b.W16(b.lfanew + 4, 0xAA64);
  // Directory 3 is the exception table. ARM64 entries are 8 bytes, not the 12 of x64, so 16 bytes
  // hold two.
  b.SetDir(3, 0x1C00, 16);
  // The low two bits of 0x15 are 1, which marks packed unwind data. The bits above hold the length
  // in 4-byte units: 0x15 >> 2 = 5, or 20 bytes, so the function ends at 0x1814.
  b.W32(b.At(0x1C00), 0x1800), b.W32(b.At(0x1C04), 0x15);
  // Here the low two bits are 0, so the word is the RVA of an unwind record. The entry itself
  // gives no length, and the end cell stays empty.
  b.W32(b.At(0x1C08), 0x1810), b.W32(b.At(0x1C0C), 0x1C40);
  // A relocation entry keeps its type in the top four bits and the page offset in the low twelve.
  // Type 5 depends on the machine: ARM has a name for it, while ARM64 shows the generic one.
  b.W16(b.At(0x1A0A), uint16_t(5 << 12));
  PeFile* f = Open("arm64.dll", b);
  PeTableData* x = PeFileTable(f, kPeExceptions);
  ASSERT_EQ(PeTableRowCount(x), 2);
  EXPECT_EQ(PagesRow(x, 0)[1], "0x1814");
  EXPECT_EQ(PagesRow(x, 0)[2], "");
  EXPECT_EQ(PagesRow(x, 1)[1], "");
  EXPECT_EQ(PagesRow(x, 1)[2], "0x1c40");
  EXPECT_EQ(PagesRow(PeFileTable(f, kPeRelocations), 1)[1], "MACHINE_SPECIFIC_5");
  PeImageBuilder arm = pe_fixture::Make(false);
  arm.W16(arm.lfanew + 4, 0x1C4);
  arm.W16(arm.At(0x1A0A), uint16_t(5 << 12));
  EXPECT_EQ(PagesRow(PeFileTable(Open("arm.dll", arm), kPeRelocations), 1)[1], "ARM_MOV32");
}

}  // namespace
