// Member bytes read through the archive reader equal what bsdtar extracts, for every archive
// format and compression the file system reads. Fixtures are made by the command-line tools
// in a temporary folder; encrypted members give a clear error instead of bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <vector>

#include "archive_rar_fixture.h"
#include "archive_test_util.h"
#include "fs/fs_archive.h"

namespace {

struct Fixture {
  const char* file;     // archive name
  const char* command;  // shell command run in the source folder; $A is the archive path
};

// Source files: a small text, a larger binary that spans many read blocks, one in a folder.
void MakeSources(const std::string& src) {
  mkdir(src.c_str(), 0755);
  mkdir((src + "/sub").c_str(), 0755);
  WriteText(src + "/hello.txt", "hello, archive\n");
  WriteText(src + "/näme 名.txt", "a name beyond ASCII\n");
  std::string bin;
  u32 x = 12345;
  for (int i = 0; i < 300000; i++) {
    x = x * 1103515245u + 12345u;
    bin += (char)(x >> 16);
  }
  WriteText(src + "/sub/data.bin", bin);
}

const Fixture kFixtures[] = {
    // Info-ZIP marks no name as UTF-8 (such names read as CP437), so the one beyond ASCII is
    // added by 7z, which sets the UTF-8 flag.
    {"a.zip", "zip -q -r \"$A\" hello.txt sub && 7z a -bd -tzip \"$A\" 'näme 名.txt'"},
    {"a.7z", "7z a -bd \"$A\" *.txt sub"},
    {"a.tar", "bsdtar -cf \"$A\" *.txt sub"},
    {"a.tar.gz", "bsdtar -czf \"$A\" *.txt sub"},
    {"a.tar.bz2", "bsdtar -cjf \"$A\" *.txt sub"},
    {"a.tar.xz", "bsdtar -cf - *.txt sub | xz -c > \"$A\""},
    {"a.tar.lzma", "bsdtar -cf - *.txt sub | xz --format=lzma -c > \"$A\""},
    {"a.tar.lz4", "bsdtar -cf - *.txt sub | lz4 -q -c > \"$A\""},
    {"a.tar.zst", "bsdtar -cf - *.txt sub | zstd -q -c > \"$A\""},
    {"a.tar.z", "bsdtar -cZf \"$A\" *.txt sub"},
    {"a.cab", "gcab -c -z \"$A\" *.txt sub/data.bin"},
};

TEST(ArchiveReader, MemberBytesEqualBsdtar) {
  ArchiveTestEnv env;
  std::string src = env / "src";
  MakeSources(src);
  FSArchive* fs = CreateFSArchive();
  for (const Fixture& f : kFixtures) {
    std::string a = env / f.file;
    std::string cmd = std::string("export LC_ALL=C.UTF-8; cd ") + Quote(src) + " && A=" + Quote(a) + " && " + f.command;
    ASSERT_TRUE(Sh(cmd)) << cmd;
    std::string root = "archive://" + a + "!";
    for (const char* member : {"hello.txt", "sub/data.bin", "näme 名.txt"}) {
      std::string want = ShOut("LC_ALL=C.UTF-8 bsdtar -xOf " + Quote(a) + " " + Quote(member));
      ASSERT_NE(want, "<failed>") << f.file << " " << member;
      ASSERT_GT(want.size(), 10u);
      std::string got = ReadMember(fs, root + "/" + member);
      EXPECT_EQ(got.size(), want.size()) << f.file << " " << member << " " << got.substr(0, 80);
      EXPECT_TRUE(got == want) << f.file << " " << member;
    }
    auto top = ListChildren(fs, root);
    EXPECT_EQ(top["sub"], (ListedChild{300000, true, 0})) << f.file;
    EXPECT_EQ(ReadMember(fs, root + "/sub"), "<error: The file is not in the archive.>") << f.file;
    EXPECT_EQ(ReadMember(fs, root + "/nope.txt"), "<error: The file is not in the archive.>") << f.file;
  }
  fs->Quit();
}

TEST(ArchiveReader, RarMemberBytesEqualBsdtar) {
  ArchiveTestEnv env;
  std::string bin;
  for (int i = 0; i < 30000; i++) bin += (char)((i * 131) ^ (i >> 5));
  std::vector<RarMember> members = {{"sub", "", true}, {"sub/data.bin", bin}, {"hello.txt", "hello, rar\n"}};
  FSArchive* fs = CreateFSArchive();
  for (const std::string& name : {std::string("a.rar"), std::string("a5.rar")}) {
    std::string a = env / name;
    ASSERT_TRUE(WriteText(a, name == "a.rar" ? Rar4(members) : Rar5(members)));
    for (const char* member : {"hello.txt", "sub/data.bin"}) {
      std::string want = ShOut("bsdtar -xOf " + Quote(a) + " " + member);
      ASSERT_NE(want, "<failed>") << name;
      EXPECT_TRUE(ReadMember(fs, "archive://" + a + "!/" + member) == want) << name << " " << member;
    }
    EXPECT_EQ(ListChildren(fs, "archive://" + a + "!")["sub"], (ListedChild{30000, true, 0})) << name;
  }
  fs->Quit();
}

TEST(ArchiveReader, EncryptedMemberGivesAClearError) {
  ArchiveTestEnv env;
  std::string src = env / "src";
  MakeSources(src);
  const Fixture encrypted[] = {
      {"e.zip", "zip -q -P secret \"$A\" hello.txt"},
      {"e.7z", "7z a -bd -psecret \"$A\" hello.txt"},
  };
  FSArchive* fs = CreateFSArchive();
  for (const Fixture& f : encrypted) {
    std::string a = env / f.file;
    ASSERT_TRUE(Sh(std::string("cd ") + Quote(src) + " && A=" + Quote(a) + " && " + f.command));
    EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/hello.txt"), "<error: The file is encrypted.>") << f.file;
  }
  fs->Quit();
}

}  // namespace

namespace {

// A zip name without the UTF-8 flag is CP437: byte 0x84 is "ä".
TEST(ArchiveReader, ZipNamesWithoutTheUtf8FlagAreCp437) {
  ArchiveTestEnv env;
  std::string src = env / "cp";
  mkdir(src.c_str(), 0755);
  ASSERT_TRUE(WriteText(src + "/\x84.txt", "cp437"));
  std::string a = env / "cp.zip";
  ASSERT_TRUE(Sh("cd " + Quote(src) + " && LC_ALL=C zip -q " + Quote(a) + " *.txt"));
  FSArchive* fs = CreateFSArchive();
  auto root = ListChildren(fs, "archive://" + a + "!");
  EXPECT_EQ(root.size(), 1u);
  EXPECT_EQ(root.count("\u00e4.txt"), 1u) << root.begin()->first;
  EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/\u00e4.txt"), "cp437");
  fs->Quit();
}

}  // namespace

namespace {

// Damaged member data ends in the library's error, never in bytes that differ from the original.
TEST(ArchiveReader, DamagedMemberDataGivesAnError) {
  ArchiveTestEnv env;
  std::string src = env / "src";
  MakeSources(src);
  std::string a = env / "d.zip";
  ASSERT_TRUE(Sh("cd " + Quote(src) + " && zip -q -r " + Quote(a) + " sub"));
  std::string bytes = ReadText(a);
  ASSERT_GT(bytes.size(), 200000u);
  bytes[bytes.size() / 2] ^= 0x5a;
  ASSERT_TRUE(WriteText(a, bytes));
  FSArchive* fs = CreateFSArchive();
  std::string got = ReadMember(fs, "archive://" + a + "!/sub/data.bin");
  EXPECT_EQ(got.rfind("<error: ", 0), 0u) << got.size();
  fs->Quit();
}

}  // namespace
