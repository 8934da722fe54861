// The PE reader on images made by the tests: header checks and their errors, the size limit, the
// cache (staleness, least recently used, the memory cap), RVA mapping, imports, exports, symbols,
// resources, the version resource and the Rich header, and a table of corrupt images that every
// reader and page builder must survive.
#include "places/pe/pe_parse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/temp_arena_scope.h"
#include "pe_fixture.h"
#include "places/pe/pe_hashes.h"
#include "places/pe/pe_pages.h"
#include "test_files.h"
#include "test_str.h"

namespace {

struct PeParseTest : ::testing::Test {
  TestDir dir;
  void SetUp() override { PeCacheClear(); }
  void TearDown() override {
    PeCacheClear();
    PeSetLimitsForTest(PeLimits{});
  }

  std::string Write(const std::string& name, const PeImageBuilder& b) {
    std::string path = dir / name;
    EXPECT_TRUE(b.Write(path));
    return path;
  }
  PeFile* Open(const std::string& path, std::string* error = nullptr) {
    std::string ignored;
    return PeFileOpen(S(path), error ? error : &ignored);
  }
};

// A sparse file of the size: a valid PE header at its start, zeros after it.
bool PeWriteSparse(const std::string& path, off_t size) {
  PeImageBuilder b(false, 0x200);
  if (!b.Write(path)) return false;
  return truncate(path.c_str(), size) == 0;
}

void PeSetMtime(const std::string& path, time_t seconds) {
  struct timeval times[2] = {{seconds, 0}, {seconds, 0}};
  utimes(path.c_str(), times);
}

TEST_F(PeParseTest, HeaderChecksRefuseWhatIsNoPeFile) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  PeImageBuilder good;
  std::vector<uint8_t> short63(good.bytes.begin(), good.bytes.begin() + 63);
  std::vector<uint8_t> noMz = good.bytes;
  noMz[0] = 'Z';
  std::vector<uint8_t> farHeader = good.bytes;
  farHeader[60] = 0xF0, farHeader[61] = 0xFF, farHeader[62] = 0xFF, farHeader[63] = 0xFF;  // e_lfanew 0xFFFFFFF0
  PeImageBuilder magic107 = good;
  magic107.W16(magic107.Opt(), 0x107);
  PeImageBuilder noSignature = good;
  noSignature.W32(noSignature.lfanew, 0x00004551);
  std::vector<uint8_t> cutBeforeMagic(good.bytes.begin(), good.bytes.begin() + good.Opt() + 1);
  const Case cases[] = {
      {"63 bytes", short63},
      {"no MZ", noMz},
      {"e_lfanew past the end", farHeader},
      {"magic 0x107", magic107.bytes},
      {"no PE signature", noSignature.bytes},
      {"magic cut off", cutBeforeMagic},
  };
  for (const Case& c : cases) {
    std::string path = dir / "x.dll";
    PeImageBuilder b;
    b.bytes = c.bytes;
    ASSERT_TRUE(b.Write(path));
    std::string error;
    EXPECT_EQ(PeFileOpen(S(path), &error), nullptr) << c.name;
    EXPECT_EQ(error, "not a PE file") << c.name;
  }
  std::string error;
  EXPECT_NE(Open(Write("good.dll", good), &error), nullptr) << error;
}

TEST_F(PeParseTest, UnreadableAndNonRegularFilesGiveTheirErrors) {
  std::string error;
  EXPECT_EQ(Open(dir / "missing.dll", &error), nullptr);
  EXPECT_FALSE(error.empty());
  // A FIFO under an executable's name would hold the reader forever.
  std::string fifo = dir / "pipe.dll";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Open(fifo, &error), nullptr);
  EXPECT_EQ(error, "not a regular file");
  EXPECT_EQ(Open(dir.path, &error), nullptr);
  EXPECT_EQ(error, "not a regular file");
}

// The boundary is shown under a limit of a few MiB (reading a whole gibibyte costs seconds under
// the sanitizers); the real limit refuses its one byte more from the size alone.
TEST_F(PeParseTest, AFileOfTheLimitIsReadAndOneByteMoreIsTooLarge) {
  std::string error;
  std::string overGibibyte = dir / "over-gibibyte.dll";
  ASSERT_TRUE(PeWriteSparse(overGibibyte, off_t(kPeMaxFileBytes) + 1));
  EXPECT_EQ(Open(overGibibyte, &error), nullptr);
  EXPECT_EQ(error, "the file is too large");
  // Above the first buffer size (1 MiB), so that the buffer is sized from the file at once.
  PeLimits limits;
  limits.maxFileBytes = 3ull << 20;
  PeSetLimitsForTest(limits);
  std::string exact = dir / "exact.dll", over = dir / "over.dll";
  ASSERT_TRUE(PeWriteSparse(exact, off_t(limits.maxFileBytes)));
  ASSERT_TRUE(PeWriteSparse(over, off_t(limits.maxFileBytes) + 1));
  error.clear();
  EXPECT_EQ(Open(over, &error), nullptr);
  EXPECT_EQ(error, "the file is too large");
  PeFile* f = Open(exact, &error);
  ASSERT_NE(f, nullptr) << error;
  EXPECT_EQ(f->imageLen, limits.maxFileBytes);
}

TEST_F(PeParseTest, CacheKeepsThreeFilesAndRereadsChangedOnes) {
  std::string a = Write("a.dll", PeImageBuilder()), b = Write("b.dll", PeImageBuilder()),
              c = Write("c.dll", PeImageBuilder()), d = Write("d.dll", PeImageBuilder());
  PeSetMtime(a, 1000000);
  PeFile* fa = Open(a);
  PeFile* fb = Open(b);
  PeFile* fc = Open(c);
  ASSERT_TRUE(fa && fb && fc);
  EXPECT_EQ(Open(a), fa);  // unchanged time: the same record, now the most recently used
  // The fourth file replaces the least recently used of the three: b.
  PeFile* fd = Open(d);
  ASSERT_NE(fd, nullptr);
  int cached = 0;
  for (int i = 0; i < kPeCacheSlots; i++) {
    PeFile* slot = PeCacheSlot(i);
    if (!slot) continue;
    cached++;
    EXPECT_NE(Std(slot->path), b);
  }
  EXPECT_EQ(cached, 3);
  // A changed modification time reads the file anew; the cached lookup does not look at it.
  PeSetMtime(a, 2000000);
  EXPECT_EQ(PeFileCached(S(a), nullptr), fa);
  PeFile* again = Open(a);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->modifiedTime, 2000000ull * 10000000 + 116444736000000000ull);
  // Case differences in the path still find the cached record.
  std::string upper = a;
  for (char& ch : upper) ch = char(toupper((unsigned char)ch));
  EXPECT_EQ(PeFileCached(S(upper), nullptr), again);
}

// Under a cap of 4 MiB (the real 512 MiB would read 550 MiB): two files of 3 and 2.5 MiB, each
// below the cap, together above it.
TEST_F(PeParseTest, MemoryCapKeepsOnlyTheNewestOfTwoLargeFiles) {
  PeLimits limits;
  limits.cacheCapBytes = 4ull << 20;
  PeSetLimitsForTest(limits);
  std::string big = dir / "big.dll", next = dir / "next.dll";
  ASSERT_TRUE(PeWriteSparse(big, off_t(3) << 20));
  ASSERT_TRUE(PeWriteSparse(next, off_t(5) << 19));
  ASSERT_NE(Open(big), nullptr);
  PeFile* second = Open(next);
  ASSERT_NE(second, nullptr);
  int cached = 0;
  for (int i = 0; i < kPeCacheSlots; i++) cached += PeCacheSlot(i) ? 1 : 0;
  EXPECT_EQ(cached, 1);
  EXPECT_EQ(PeFileCached(S(next), nullptr), second);
}

TEST_F(PeParseTest, DirectoryCountIsCutTo16AndToTheOptionalHeader) {
  PeImageBuilder b;
  b.W32(b.Opt() + 92, 0x7FFFFFFF);
  PeFile* f = Open(Write("a.dll", b));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->directoryCount, 16u);
  // An optional header that ends after 6 directory entries (96 + 6 * 8 = 144 bytes).
  PeImageBuilder cut;
  cut.W32(cut.Opt() + 92, 0x7FFFFFFF);
  cut.W16(cut.lfanew + 20, 144 + 4);  // four bytes more are not a whole entry
  f = Open(Write("b.dll", cut));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->directoryCount, 6u);
}

TEST_F(PeParseTest, RvasMapThroughSectionsAndTheUninitialisedTailHasNoOffset) {
  PeImageBuilder b(false, 0x200);
  b.AddSection(".bss", 0x3000, 0x1000, 0x600, 0x100, 0xC0000080);  // 0x100 bytes in the file, 0x1000 in memory
  PeFile* f = Open(Write("a.dll", b));
  ASSERT_NE(f, nullptr);
  u64 offset = 0;
  EXPECT_TRUE(PeRvaToOffset(f, 0x10, &offset));  // within the headers: itself
  EXPECT_EQ(offset, 0x10u);
  EXPECT_TRUE(PeRvaToOffset(f, 0x3080, &offset));
  EXPECT_EQ(offset, 0x680u);
  EXPECT_FALSE(PeRvaToOffset(f, 0x3800, &offset));  // in the tail
  const PeSection* s = PeSectionOf(f, 0x3800);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->name, ".bss");
  EXPECT_EQ(PeSectionOf(f, 0x9000), nullptr);
  EXPECT_FALSE(PeRvaToOffset(f, 0x9000, &offset));
}

TEST_F(PeParseTest, ImportsByNameOrdinalAndDelayLoad) {
  for (bool plus : {false, true}) {
    PeFile* f = Open(Write(plus ? "plus.dll" : "pe32.dll", pe_fixture::Make(plus)));
    ASSERT_NE(f, nullptr);
    std::vector<PeImport> imports;
    ReadImports(f, &imports, true);
    ASSERT_EQ(imports.size(), 3u) << plus;
    EXPECT_EQ(Std(imports[0].dll), "KERNEL32.dll");
    EXPECT_EQ(Std(imports[0].name), "CreateFileW");
    EXPECT_EQ(imports[0].hint, 5);
    EXPECT_EQ(imports[0].ordinal, -1);
    EXPECT_EQ(imports[0].rva, 0x1140u);
    EXPECT_EQ(Std(imports[1].dll), "WS2_32.DLL");
    EXPECT_EQ(Text(imports[1].name), "");
    EXPECT_EQ(imports[1].ordinal, 23);
    EXPECT_EQ(imports[1].hint, -1);
    EXPECT_EQ(Std(imports[2].dll), "user32.dll");
    EXPECT_EQ(Std(imports[2].name), "MessageBoxW");
    EXPECT_TRUE(imports[2].delayLoad);
    EXPECT_EQ(imports[2].rva, 0x1260u);
    imports.clear();
    ReadImports(f, &imports, false);
    EXPECT_EQ(imports.size(), 2u);
  }
}

TEST_F(PeParseTest, DelayDescriptorsWithVirtualAddressesAreRebased) {
  PeImageBuilder b = pe_fixture::Make(false);
  uint32_t base = uint32_t(b.ImageBase());
  b.W32(b.At(0x1200), 0);  // attribute bit 0 clear: the fields are virtual addresses
  b.W32(b.At(0x1204), base + 0x1240), b.W32(b.At(0x120C), base + 0x1260), b.W32(b.At(0x1210), base + 0x1250);
  b.W32(b.At(0x1250), base + 0x1270);
  PeFile* f = Open(Write("va.dll", b));
  ASSERT_NE(f, nullptr);
  std::vector<PeImport> imports;
  ReadImports(f, &imports, true);
  ASSERT_EQ(imports.size(), 3u);
  EXPECT_EQ(Std(imports[2].dll), "user32.dll");
  EXPECT_EQ(Std(imports[2].name), "MessageBoxW");
  EXPECT_EQ(imports[2].rva, 0x1260u);
}

TEST_F(PeParseTest, AnUnterminatedPe32ThunkTableEndsAtTheEndOfTheImage) {
  PeImageBuilder b(false, 0x100);
  b.SetDir(1, 0x1000, 40);
  b.W32(b.At(0x1000), 0x10F0), b.W32(b.At(0x100C), 0x1080), b.W32(b.At(0x1010), 0x10F0);
  b.Str(b.At(0x1080), "a.dll");
  for (uint32_t rva = 0x10F0; rva < 0x1100; rva += 4) b.W32(b.At(rva), 0x80000001);  // ordinals to the very end
  b.bytes.resize(b.At(0x1100));
  PeFile* f = Open(Write("a.dll", b));
  ASSERT_NE(f, nullptr);
  std::vector<PeImport> imports;
  ReadImports(f, &imports, false);
  EXPECT_EQ(imports.size(), 4u);
}

TEST_F(PeParseTest, ExportsNamesForwardersAndSymbols) {
  PeFile* f = Open(Write("a.dll", pe_fixture::Make(false)));
  ASSERT_NE(f, nullptr);
  std::vector<PeExport> exports;
  ReadExports(f, &exports);
  ASSERT_EQ(exports.size(), 3u);
  EXPECT_EQ(Std(exports[0].name), "alpha");
  EXPECT_EQ(exports[0].ordinal, 1u);
  EXPECT_EQ(exports[0].hint, 0);
  EXPECT_EQ(Std(exports[1].name), "fwd");
  EXPECT_EQ(Std(exports[1].forwarder), "NTDLL.RtlFoo");
  // "ghost" names slot 7 of 3: ignored, so slot 2 stays unnamed.
  EXPECT_EQ(Text(exports[2].name), "");
  EXPECT_EQ(exports[2].hint, -1);
  EXPECT_EQ(exports[2].ordinal, 3u);
  ASSERT_EQ(f->symbols.size(), 1u);  // the forwarder and the unnamed slot are no symbols
  TempArenaScope scope;
  EXPECT_EQ(Text(SymbolTemp(f, 0x1800)), "alpha");
  EXPECT_EQ(Text(SymbolTemp(f, 0x1810)), "alpha+0x10");
  EXPECT_EQ(Text(SymbolTemp(f, 0x17FF)), "");
  EXPECT_EQ(Text(SymbolTemp(f, 0x10)), "");  // another section (none) than the symbol's
}

TEST_F(PeParseTest, ResourcesTheirNamesAndTheVersionResource) {
  PeFile* f = Open(Write("a.dll", pe_fixture::Make(false)));
  ASSERT_NE(f, nullptr);
  std::vector<PeResource> resources;
  ReadResources(f, &resources);
  ASSERT_EQ(resources.size(), 3u);
  EXPECT_EQ(resources[0].typeName, "RT_VERSION");
  EXPECT_EQ(resources[0].entryName, "1");
  EXPECT_EQ(resources[0].language, 1033);
  EXPECT_EQ(resources[0].dataRva, 0x1600u);
  EXPECT_EQ(resources[1].typeName, "RT_DLGINIT");
  EXPECT_EQ(resources[1].entryName, "HELLO");
  EXPECT_EQ(resources[1].language, 0);
  EXPECT_EQ(resources[2].typeName, "13");
  EXPECT_EQ(resources[2].entryName, "7");
  VersionInfo info;
  ReadVersion(f, &info);
  EXPECT_TRUE(info.hasFixed);
  EXPECT_EQ(info.fixed[2], 0x00010002u);
  ASSERT_EQ(info.keys.size(), 2u);  // VarFileInfo is not read
  EXPECT_EQ(info.keys[0], "CompanyName");
  EXPECT_EQ(info.values[0], "Acme");
  EXPECT_EQ(info.keys[1], "FileDescription");
  EXPECT_EQ(info.values[1], "Test DLL");
}

TEST_F(PeParseTest, ResourceNamesAreCutAt256Units) {
  PeImageBuilder b = pe_fixture::Make(false);
  uint32_t name = b.At(0x1400) + 0xE0;
  b.W16(name, 1000);
  for (int i = 0; i < 1000; i++) b.W16(name + 2 + 2 * size_t(i), 'a');  // runs over the data behind it
  PeFile* f = Open(Write("a.dll", b));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(ResourceEntryName(f, b.At(0x1400), 0x800000E0, false), std::string(256, 'a'));
  EXPECT_EQ(ResourceEntryName(f, 0, 16, true), "RT_VERSION");
  EXPECT_EQ(ResourceEntryName(f, 0, 240, true), "RT_DLGINIT");
  EXPECT_EQ(ResourceEntryName(f, 0, 13, true), "13");
  EXPECT_EQ(ResourceEntryName(f, 0, 16, false), "16");
}

TEST_F(PeParseTest, Utf16PairsSurrogatesAndStopsAtItsLimits) {
  PeImageBuilder b(false, 0x100);
  size_t at = b.At(0x1000);
  b.W16(at, 0xD83D), b.W16(at + 2, 0xDE00), b.W16(at + 4, 'x'), b.W16(at + 6, 0xD800), b.W16(at + 8, 0);
  PeFile* f = Open(Write("a.dll", b));
  ASSERT_NE(f, nullptr);
  TempArenaScope scope;
  u64 end = 0;
  EXPECT_EQ(Text(Utf16Temp(f, at, 100, &end)), "\xF0\x9F\x98\x80x\xED\xA0\x80");
  EXPECT_EQ(end, at + 10);
  EXPECT_EQ(Text(Utf16Temp(f, at + 4, 2, nullptr)), "x");
  EXPECT_EQ(Text(Utf16Temp(f, at, 1, nullptr)), "");
  EXPECT_EQ(Text(Utf16Temp(f, f->imageLen - 1, 100, nullptr)), "");
}

TEST_F(PeParseTest, RichHeaderAndADanSBelowOffset128) {
  PeFile* f = Open(Write("a.dll", pe_fixture::Make(false)));
  ASSERT_NE(f, nullptr);
  std::vector<RichEntry> entries;
  u32 key = 0;
  u64 start = 0, end = 0;
  ASSERT_TRUE(ReadRich(f, &entries, &key, &start, &end));
  EXPECT_EQ(key, 0x11223344u);
  EXPECT_EQ(start, 128u);
  EXPECT_EQ(end, 0xB0u);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].productId, 0x0105);
  EXPECT_EQ(entries[0].buildNumber, 30000);
  EXPECT_EQ(entries[0].useCount, 5u);
  // The same header moved down by 8 bytes puts "DanS" at 120: not recognised.
  PeImageBuilder low = pe_fixture::Make(false);
  for (int i = 0; i < 40; i++) low.W8(120 + size_t(i), low.bytes[128 + size_t(i)]);
  low.W32(160, 0), low.W32(164, 0);
  f = Open(Write("b.dll", low));
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(ReadRich(f, nullptr, nullptr, nullptr, nullptr));
}

// Every reader and every page builder over images cut short at many lengths and over images
// whose fields were set to extreme values: a clear result, no crash, no runaway memory.
TEST_F(PeParseTest, CorruptImagesAreReadWithoutHarm) {
  std::vector<std::vector<uint8_t>> images;
  for (bool plus : {false, true}) {
    PeImageBuilder good = pe_fixture::Make(plus);
    for (size_t len = 0; len < good.bytes.size(); len += 211) {
      images.emplace_back(good.bytes.begin(), good.bytes.begin() + long(len));
    }
    // Fields of the headers and of the structures set to 0xFFFFFFFF and 0x80000000 (counts, sizes
    // and offsets at their extremes, the top bit of resource and thunk entries) and to 7.
    for (size_t at = 0x3C; at < good.bytes.size(); at += (at < 0x400 ? 4 : 36)) {
      for (uint32_t v : {0xFFFFFFFFu, 0x80000000u, 7u}) {
        if (v == 7u && at % 8 != 4) continue;
        PeImageBuilder bad = good;
        bad.W32(at, v);
        images.push_back(bad.bytes);
      }
    }
  }
  PeHashThreadStarter old = PeHashSetThreadStarter([](base::Func0) { return false; });
  int parsed = 0;
  for (size_t i = 0; i < images.size(); i++) {
    PeImageBuilder b;
    b.bytes = images[i];
    std::string path = dir / ("c" + std::to_string(i % 5) + ".dll");
    ASSERT_TRUE(b.Write(path));
    PeSetMtime(path, time_t(1000 + i));
    std::string error;
    PeFile* f = PeFileOpen(S(path), &error);
    if (!f) {
      EXPECT_EQ(error, "not a PE file");
      continue;
    }
    parsed++;
    for (int page = 0; page < kPePageCount; page++) {
      PeTableData* t = PeFileTable(f, page);
      ASSERT_NE(t, nullptr);
      EXPECT_LE(PeTableRowCount(t), kPeMaxRows) << i << " page " << page;
    }
  }
  PeHashSetThreadStarter(old);
  PeHashJobsClear();
  EXPECT_GT(parsed, 100);
  EXPECT_GT(images.size(), 800u);
}

}  // namespace
