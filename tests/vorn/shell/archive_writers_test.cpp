// The tar and zip writers: exact header bytes, their limits, and the common archive tools as
// readers (tar, bsdtar, unzip, zipinfo, 7z).
#include "vorn/shell/archive_writers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "vorn/shell/codecs.h"

#include "vorn/shell/shell_test_util.h"

// A namespace of its own: the using-directives stay here in a unity batch of several tests.
namespace archive_writers_test {

using namespace shell_test;

// The bytes are read as unsigned so that values from 0x80 up are not sign-extended. The top byte
// is widened to u32 before the shift, because shifting it by 24 as an int could reach the sign
// bit. Nothing checks the range, so callers must pass an offset with four bytes left.
u32 Le32(const std::string& s, size_t at) {
  const unsigned char* p = (const unsigned char*)s.data() + at;
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((u32)p[3] << 24);
}
u32 Le16(const std::string& s, size_t at) {
  const unsigned char* p = (const unsigned char*)s.data() + at;
  return p[0] | (p[1] << 8);
}

// Undoes the compression WriteTar applies, so that offsets in the tests count from the first tar
// header. A failed inflate is recorded but does not stop the caller, which still gets whatever was
// written to tar.
std::string Untar(const std::string& gz) {
  base::Str tar, err;
  EXPECT_TRUE(vorn::shell::ZlibInflate(S(gz), true, &tar, &err)) << Take(err);
  return Take(tar);
}

TEST(ShellTar, FolderOnlyTreeHoldsOneHeaderAndTheEnd) {
  vorn::shell::BundleTree tree;
  ASSERT_TRUE(tree.Directory("a"));
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::WriteTar(&tree, &out, &err)) << Take(err);
  tree.Free();
  std::string tar = Untar(Take(out));
  // One 512-byte header, no data blocks, and two zero blocks of 512 bytes that end the archive.
  ASSERT_EQ(tar.size(), 512u + 1024u);
  // Going through c_str() cuts at the first NUL, so only the name in the padded field is compared.
  // The tree was given "a"; the writer adds the slash.
  EXPECT_EQ(std::string(tar.c_str()), "a/");
  EXPECT_EQ(tar[156], '5');
  EXPECT_EQ(tar.substr(100, 8), std::string("0000755\0", 8));
  EXPECT_EQ(tar.substr(124, 12), std::string("00000000000\0", 12));
  // The literal is split because "\000" would be read as a single octal escape, losing the version
  // digits "00" that follow the NUL.
  EXPECT_EQ(tar.substr(257, 8), std::string("ustar\0"
                                            "00",
                                            8));
  EXPECT_EQ(tar.substr(154, 2), std::string("\0 ", 2));
  // The checksum is the sum of all 512 header bytes with its own field, bytes 148 to 155, counted
  // as eight spaces. It is stored as six octal digits, then a NUL and a space, so the digits are
  // parsed from the first six bytes only.
  unsigned sum = 0;
  for (int i = 0; i < 512; i++) sum += (i >= 148 && i < 156) ? ' ' : (unsigned char)tar[i];
  EXPECT_EQ(strtoul(tar.substr(148, 6).c_str(), nullptr, 8), sum);
  EXPECT_EQ(tar.substr(512), std::string(1024, '\0'));
}

TEST(ShellTar, NamesUpToOneHundredBytesFit) {
  // The name field is 100 bytes wide. A name of exactly 100 fills it with no terminating NUL, and
  // 101 is refused rather than cut or split.
  for (int length : {100, 101}) {
    vorn::shell::BundleTree tree;
    std::string name(length, 'n');
    ASSERT_TRUE(tree.Add(S(name), base::StrDup(base::Str("x")), false, false));
    base::Str out, err;
    bool ok = vorn::shell::WriteTar(&tree, &out, &err);
    tree.Free();
    EXPECT_EQ(ok, length == 100);
    if (ok) {
      std::string tar = Untar(Take(out));
      EXPECT_EQ(tar.substr(0, 100), name);
      EXPECT_EQ(tar[512], 'x');
      // The header takes one block, the single byte "x" is padded to a second, and the end adds
      // 1024 bytes.
      EXPECT_EQ(tar.size(), 512u * 2 + 1024u);
    } else {
      EXPECT_EQ(Take(err), "a bundled path is too long for a tar archive");
      EXPECT_EQ(out.s, nullptr);
    }
  }
}

TEST(ShellTar, MoreThanSixtyFourMebibytesAreRefused) {
  vorn::shell::BundleTree tree;
  // This entry alone would land exactly on the limit: a 512-byte header, limit - 1536 bytes of
  // content and the 1024-byte end. The second entry adds a header and one padded block, 1024 bytes
  // more, and so tips the archive over.
  base::Str big = base::StrDup(S(std::string(vorn::shell::kCodecLimit - 1536, 'b')));
  ASSERT_TRUE(tree.Add("big", big, false, false));
  ASSERT_TRUE(tree.Add("one", base::StrDup(base::Str("1")), false, false));
  base::Str out, err;
  EXPECT_FALSE(vorn::shell::WriteTar(&tree, &out, &err));
  EXPECT_EQ(Take(err), "compression input exceeds the 64 MiB limit");
  tree.Free();
}

TEST(ShellZip, EmptyFileIsOneFinalStoredBlock) {
  vorn::shell::BundleTree tree;
  ASSERT_TRUE(tree.Add("empty", base::Str(), false, false));
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::WriteZip(&tree, &out, &err)) << Take(err);
  tree.Free();
  std::string zip = Take(out);
  ASSERT_EQ(zip.substr(0, 4), "PK\x03\x04");
  // Method 8 is deflate, so even an empty file needs a valid deflate stream: five compressed bytes
  // for zero bytes of content, with a CRC of 0.
  EXPECT_EQ(Le16(zip, 8), 8u);
  EXPECT_EQ(Le32(zip, 14), 0u);
  EXPECT_EQ(Le32(zip, 18), 5u);
  EXPECT_EQ(Le32(zip, 22), 0u);
  EXPECT_EQ(zip.substr(30, 5), "empty");
  // 01 marks the final block as stored; then come the length 0000 and its complement ffff. The
  // name ends at 30 + 5 = 35 and the data at 40, where the central directory starts at once.
  EXPECT_EQ(zip.substr(35, 5), std::string("\x01\x00\x00\xff\xff", 5));
  EXPECT_EQ(zip.substr(40, 4), "PK\x01\x02");
  // The upper half of the external attributes holds the Unix mode: 0x81A4 is octal 100644, a
  // regular file with rw-r--r--.
  EXPECT_EQ(Le32(zip, 40 + 38), 0x81A40000u);
}

TEST(ShellZip, TooManyEntriesAreRefused) {
  vorn::shell::BundleTree tree;
  // The entry count in the zip end record has 16 bits, so 65535 is the most it can hold and this
  // is one more. Empty contents keep the data size out of the matter.
  for (int i = 0; i < 65536; i++) ASSERT_TRUE(tree.Add(S("f" + std::to_string(i)), base::Str(), false, false));
  base::Str out, err;
  EXPECT_FALSE(vorn::shell::WriteZip(&tree, &out, &err));
  EXPECT_EQ(Take(err), "the bundle is too large for a zip archive");
  tree.Free();
}

TEST(ShellZip, DosTimeOfTheWritingMoment) {
  struct Case {
    long long seconds;
    unsigned time, date;
  };
  // DOS dates start in 1980, so earlier moments clamp to 1 January 1980: (0 << 9) | (1 << 5) | 1 =
  // 33. The last case is 2023-11-14 22:13:20 UTC: time (22 << 11) | (13 << 5) | 10 = 45482, with
  // seconds halved, and date (43 << 9) | (11 << 5) | 14 = 22382.
  for (Case c : {Case{0, 0, 33}, Case{315532799, 0, 33}, Case{315532800, 0, 33}, Case{1700000000, 45482, 22382}}) {
    // Starting at 1 shows that a time of 0 is really written.
    u16 t = 1, d = 1;
    vorn::shell::ZipDosTime(c.seconds, &t, &d);
    EXPECT_EQ(t, c.time) << c.seconds;
    EXPECT_EQ(d, c.date) << c.seconds;
  }
}

TEST(ShellArchives, SampleArchivesReadBackWithTheirModes) {
  TempDir dir;
  base::Str err;
  ASSERT_TRUE(vorn::shell::BundleWriteSampleArchives(base::Str(dir.path), &err)) << Take(err);
  struct Case {
    const char* name;
    u32 mode;
  };
  for (Case c : {Case{"top/", 0755}, Case{"top/run", 0755}, Case{"top/app/", 0755}, Case{"top/app/main.js", 0644}}) {
    u32 mode = 0;
    ASSERT_TRUE(vorn::shell::BundleTarMode(S(dir / "bundle.tar.gz"), base::Str(c.name), &mode, &err)) << Take(err);
    EXPECT_EQ(mode, c.mode) << c.name;
  }
  u32 mode = 0;
  EXPECT_FALSE(vorn::shell::BundleTarMode(S(dir / "bundle.tar.gz"), "top/none", &mode, &err));
  EXPECT_EQ(Take(err), "tar holds no top/none");
  int count = 0;
  ASSERT_TRUE(vorn::shell::BundleZipEntryCount(S(dir / "bundle.zip"), &count, &err)) << Take(err);
  EXPECT_EQ(count, 4);
  EXPECT_FALSE(vorn::shell::BundleZipEntryCount(S(dir / "bundle.tar.gz"), &count, &err));
  EXPECT_EQ(Take(err), "not a zip archive");
}

TEST(ShellArchives, TarToolsListOurArchive) {
  TempDir dir;
  base::Str err;
  ASSERT_TRUE(vorn::shell::BundleWriteSampleArchives(base::Str(dir.path), &err)) << Take(err);
  int status = -1;
  // The / binds tighter than +, so the path is joined before the quotes are put around it.
  std::string gnu = RunTool("tar -tvzf '" + dir / "bundle.tar.gz" + "'", &status);
  EXPECT_EQ(status, 0) << gnu;
  EXPECT_NE(gnu.find("drwxr-xr-x"), std::string::npos) << gnu;
  EXPECT_NE(gnu.find("-rwxr-xr-x"), std::string::npos) << gnu;
  // Owner and group are both 0, and 900 is the size of main.js: "export {}" has 9 bytes and is
  // repeated 100 times.
  EXPECT_NE(gnu.find("-rw-r--r-- 0/0             900"), std::string::npos) << gnu;
  EXPECT_NE(gnu.find("top/app/main.js"), std::string::npos) << gnu;
  // The skip comes after the GNU tar checks, so those still count where bsdtar is absent.
  if (!HaveTool("bsdtar")) GTEST_SKIP() << "bsdtar is not installed (scripts/install-deps installs libarchive-tools)";
  std::string bsd = RunTool("bsdtar -tvf '" + dir / "bundle.tar.gz" + "'", &status);
  EXPECT_EQ(status, 0) << bsd;
  EXPECT_NE(bsd.find("-rwxr-xr-x"), std::string::npos) << bsd;
  EXPECT_NE(bsd.find("-rw-r--r--"), std::string::npos) << bsd;
  EXPECT_NE(bsd.find("top/run"), std::string::npos) << bsd;
}

TEST(ShellArchives, ZipToolsTestOurArchive) {
  if (!HaveTool("unzip") || !HaveTool("zipinfo") || !HaveTool("7z")) {
    GTEST_SKIP() << "unzip, zipinfo or 7z is not installed (scripts/install-deps installs unzip and p7zip-full)";
  }
  TempDir dir;
  base::Str err;
  ASSERT_TRUE(vorn::shell::BundleWriteSampleArchives(base::Str(dir.path), &err)) << Take(err);
  std::string zip = dir / "bundle.zip";
  int status = -1;
  std::string test = RunTool("unzip -t '" + zip + "'", &status);
  EXPECT_EQ(status, 0) << test;
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  std::string info = RunTool("zipinfo '" + zip + "'", &status);
  EXPECT_EQ(status, 0) << info;
  EXPECT_NE(info.find("drwxr-xr-x"), std::string::npos) << info;
  EXPECT_NE(info.find("-rwxr-xr-x"), std::string::npos) << info;
  EXPECT_NE(info.find("-rw-r--r--"), std::string::npos) << info;
  std::string seven = RunTool("7z t '" + zip + "'", &status);
  EXPECT_EQ(status, 0) << seven;
  EXPECT_NE(seven.find("Everything is Ok"), std::string::npos) << seven;
  std::string body = RunTool("unzip -p '" + zip + "' top/app/main.js", &status);
  std::string expected;
  for (int i = 0; i < 100; i++) expected += "export {}";
  EXPECT_EQ(body, expected);
}

TEST(ShellArchives, ReleaseZipHoldsTheFolderFirst) {
  base::Str zip, err;
  ASSERT_TRUE(vorn::shell::BundleReleaseZip("MZ-bytes", &zip, &err)) << Take(err);
  std::string z = Take(zip);
  // The end record is 22 bytes long when the archive has no comment, so it is found by counting
  // back from the end.
  size_t end = z.size() - 22;
  ASSERT_EQ(z.substr(end, 4), "PK\x05\x06");
  EXPECT_EQ(Le16(z, end + 10), 3u);
  EXPECT_EQ(z.substr(30, Le16(z, 26)), "vorn-shell-x86_64-pc-windows-msvc/");
  EXPECT_NE(z.find("vorn-shell-x86_64-pc-windows-msvc/vorn-shell.exe"), std::string::npos);
  size_t central = Le32(z, end + 16);
  // The third central record belongs to the executable: Unix rwxr-xr-x.
  size_t at = central;
  // A central record is 46 fixed bytes plus its name, whose length is at offset 28. The step
  // leaves out extra fields and comments, so it holds only while the writer emits neither.
  for (int i = 0; i < 2; i++) at += 46 + Le16(z, at + 28);
  EXPECT_EQ(Le32(z, at + 38), 0x81ED0000u);
}

}  // namespace archive_writers_test
