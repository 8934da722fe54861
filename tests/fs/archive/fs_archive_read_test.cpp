// Member bytes read through the archive reader equal what bsdtar extracts, for every archive
// format and compression the file system reads. Fixtures are made by the command-line tools
// in a temporary folder; encrypted members give a clear error instead of bytes, damaged
// compressed streams fail the read, a stale index is rebuilt, hard links read their target's
// data, and a FIFO named like an archive is refused without blocking.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "archive_rar_fixture.h"
#include "archive_raw_tar.h"
#include "fs/archive/fs_archive.h"
#include "fs/archive_test_util.h"
#include "fs/local/fs_posix.h"
#include "fs/local/local_scan.h"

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

namespace {

// Random bytes, so gzip, zstd and xz store them nearly as they are and a flipped bit in the
// middle of the compressed file silently changes the member's data: only the stream's own
// check at its end can tell.
std::string NoiseBytes(size_t n) {
  std::string s;
  u32 x = 2463534242u;
  for (size_t i = 0; i < n; i++) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s += (char)(x >> 24);
  }
  return s;
}

// A damaged .tar.gz, .tar.zst or .tar.xz fails the read of every member with a clear error: the
// damaged member with the decoder's own error where it has one (or the stream check's), a member
// before the damage with the stream check's; a copy out of it leaves nothing under the target.
TEST(ArchiveReader, DamagedCompressedStreamFailsTheRead) {
  const Fixture kinds[] = {
      {"f.tar.gz", "gzip -c plain.tar > \"$A\""},
      {"f.tar.zst", "zstd -q -c plain.tar > \"$A\""},
      {"f.tar.xz", "xz -c plain.tar > \"$A\""},
  };
  ArchiveTestEnv env;
  std::string src = env / "src";
  mkdir(src.c_str(), 0755);
  std::string noise = NoiseBytes(300000);
  ASSERT_TRUE(WriteText(src + "/first.txt", "before the damage\n"));
  ASSERT_TRUE(WriteText(src + "/noise.bin", noise));
  ASSERT_TRUE(Sh("cd " + Quote(src) + " && bsdtar -cf plain.tar first.txt noise.bin"));
  FSArchive* fs = CreateFSArchive();
  FSPosix* local = CreateFSPosix(ScanArenaNew(), nullptr, nullptr, nullptr);
  for (const Fixture& k : kinds) {
    std::string a = env / k.file;
    ASSERT_TRUE(Sh("cd " + Quote(src) + " && A=" + Quote(a) + " && " + k.command)) << k.file;
    std::string root = "archive://" + a + "!";
    ASSERT_TRUE(ReadMember(fs, root + "/noise.bin") == noise) << k.file;  // sound: the check passes
    std::string bytes = ReadText(a);
    bytes[bytes.size() / 2] ^= 0x10;
    ASSERT_TRUE(WriteText(a, bytes));
    std::string got = ReadMember(fs, root + "/noise.bin");
    EXPECT_EQ(got.rfind("<error: ", 0), 0u) << k.file << " " << got.size();
    got = ReadMember(fs, root + "/first.txt");
    EXPECT_EQ(got.rfind("<error: The archive is damaged (", 0), 0u) << k.file << " " << got;
    std::string target = env / (std::string(k.file) + ".out");
    char err[256] = {};
    FSReader* r = fs->OpenRead(S(root + "/noise.bin"), err, sizeof err);
    ASSERT_NE(r, nullptr) << err;
    EXPECT_FALSE(local->Write(S(target), noise.size(), 0, r, nullptr, err, sizeof err)) << k.file;
    EXPECT_GT(strlen(err), 10u) << k.file;
    delete r;
    EXPECT_EQ(ReadText(target), "<missing>") << k.file;
    EXPECT_EQ(ReadText(target + ".mvx-part"), "<missing>") << k.file;
  }
  local->Quit();
  fs->Quit();
}

// A reader that stops at the member's size, as the archive writer does, still gets the error:
// the check runs before the last chunk is handed on.
TEST(ArchiveReader, DamageShowsBeforeTheLastChunk) {
  ArchiveTestEnv env;
  std::string src = env / "src";
  mkdir(src.c_str(), 0755);
  std::string noise = NoiseBytes(100000);
  ASSERT_TRUE(WriteText(src + "/noise.bin", noise));
  std::string a = env / "g.tar.gz";
  ASSERT_TRUE(Sh("cd " + Quote(src) + " && bsdtar -czf " + Quote(a) + " noise.bin"));
  std::string bytes = ReadText(a);
  bytes[bytes.size() / 2] ^= 0x01;
  ASSERT_TRUE(WriteText(a, bytes));
  FSArchive* fs = CreateFSArchive();
  char err[256] = {};
  FSReader* r = fs->OpenRead(S("archive://" + a + "!/noise.bin"), err, sizeof err);
  ASSERT_NE(r, nullptr) << err;
  std::string buf(noise.size(), '\0');
  size_t got = 0;
  int n = 1;
  while (got < noise.size() && n > 0) {
    n = r->Read(&buf[got], (int)(noise.size() - got), err, sizeof err);
    if (n > 0) got += (size_t)n;
  }
  EXPECT_EQ(n, -1);
  EXPECT_LT(got, noise.size());
  EXPECT_STREQ(err, "The archive is damaged (incorrect data check).");
  delete r;
  fs->Quit();
}

std::string TwoMemberZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& members) {
  archive* w = archive_write_new();
  archive_write_set_format_zip(w);
  if (archive_write_open_filename(w, path.c_str()) != ARCHIVE_OK) return "";
  for (const auto& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_copy_pathname(e, m.first.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, (la_int64_t)m.second.size());
    archive_entry_set_mtime(e, 1600000000, 0);
    archive_write_header(w, e);
    archive_write_data(w, m.second.data(), m.second.size());
    archive_entry_free(e);
  }
  archive_write_close(w);
  archive_write_free(w);
  return ReadText(path);
}

void SetTimeNs(const std::string& path, time_t secs, long ns) {
  struct timespec t[2] = {{secs, ns}, {secs, ns}};
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

// An archive replaced by another of the same size and time keeps its index key; the member's
// header then carries another name, so the index is rebuilt and the requested member's own
// bytes come back, in this run and from the rewritten index file in a later one.
TEST(ArchiveReader, StaleIndexIsRebuiltWhenTheHeaderNameDiffers) {
  ArchiveTestEnv env;
  std::string a = env / "same.zip";
  std::string first = TwoMemberZip(env / "first.zip", {{"a.txt", "AAAA"}, {"b.txt", "BBBB"}});
  std::string second = TwoMemberZip(env / "second.zip", {{"b.txt", "bbbb"}, {"a.txt", "aaaa"}});
  ASSERT_EQ(first.size(), second.size());
  ASSERT_NE(first, second);
  ASSERT_TRUE(WriteText(a, first));
  SetTimeNs(a, 1600000000, 123456789);
  FSArchive* fs = CreateFSArchive();
  EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/a.txt"), "AAAA");
  ASSERT_TRUE(WriteText(a, second));
  SetTimeNs(a, 1600000000, 123456789);
  int reads = ArchiveIndexReads();
  EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/a.txt"), "aaaa");
  EXPECT_EQ(ArchiveIndexReads(), reads + 1);
  EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/b.txt"), "bbbb");
  ArchiveForgetCached();
  EXPECT_EQ(ReadMember(fs, "archive://" + a + "!/a.txt"), "aaaa");
  EXPECT_EQ(ArchiveIndexReads(), reads + 1);
  fs->Quit();
}

// Hard links read their target's data as it was when the link was written, also through a link
// to a link; the target's later copy keeps its own.
TEST(ArchiveReader, HardLinksReadTheirTargetsData) {
  ArchiveTestEnv env;
  std::string tar = env / "links.tar";
  ASSERT_TRUE(WriteText(tar, RawTar({
                                 {"target.txt", "TARGET"},
                                 {"d/link.txt", "", '1', "target.txt"},
                                 {"link2.txt", "", '1', "d/link.txt"},
                                 {"target.txt", "a newer target"},
                             })));
  FSArchive* fs = CreateFSArchive();
  std::string root = "archive://" + tar + "!";
  EXPECT_EQ(ReadMember(fs, root + "/d/link.txt"), "TARGET");
  EXPECT_EQ(ReadMember(fs, root + "/link2.txt"), "TARGET");
  EXPECT_EQ(ReadMember(fs, root + "/target.txt"), "a newer target");
  // A tar made by the system's tar from two names of one file: the second is a hard link.
  std::string src = env / "src";
  mkdir(src.c_str(), 0755);
  ASSERT_TRUE(WriteText(src + "/one", "shared data"));
  ASSERT_EQ(link((src + "/one").c_str(), (src + "/two").c_str()), 0);
  std::string made = env / "made.tar";
  ASSERT_TRUE(Sh("cd " + Quote(src) + " && bsdtar -cf " + Quote(made) + " one two"));
  EXPECT_EQ(ListChildren(fs, "archive://" + made + "!")["two"], (ListedChild{11, false, 0}));
  EXPECT_EQ(ReadMember(fs, "archive://" + made + "!/two"), "shared data");
  fs->Quit();
}

// Members of a "tar -P" archive (absolute names) list and extract under the archive's root.
TEST(ArchiveReader, AbsoluteMembersExtractUnderTheRoot) {
  ArchiveTestEnv env;
  std::string src = env / "abs";
  mkdir(src.c_str(), 0755);
  ASSERT_TRUE(WriteText(src + "/kept.txt", "absolute"));
  std::string tar = env / "p.tar";
  ASSERT_TRUE(Sh("bsdtar -P -cf " + Quote(tar) + " " + Quote(src + "/kept.txt")));
  ASSERT_EQ(ShOut("bsdtar -tf " + Quote(tar)), src + "/kept.txt\n");
  FSArchive* fs = CreateFSArchive();
  std::string inner = src.substr(1) + "/kept.txt";  // the same path without its leading "/"
  std::string member = "archive://" + tar + "!/" + inner;
  EXPECT_EQ(ReadMember(fs, member), "absolute");
  std::string parent = "archive://" + tar + "!/" + src.substr(1);
  EXPECT_EQ(ListChildren(fs, parent)["kept.txt"], (ListedChild{8, false, 0}));
  FSPosix* local = CreateFSPosix(ScanArenaNew(), nullptr, nullptr, nullptr);
  char err[256] = {};
  FSReader* r = fs->OpenRead(S(member), err, sizeof err);
  ASSERT_NE(r, nullptr) << err;
  std::string out = env / "extracted.txt";
  EXPECT_TRUE(local->Write(S(out), 8, 0, r, nullptr, err, sizeof err)) << err;
  delete r;
  EXPECT_EQ(ReadText(out), "absolute");
  local->Quit();
  fs->Quit();
}

// A FIFO named like an archive is refused at once instead of blocking the reading thread.
TEST(ArchiveReader, FifoNamedLikeAnArchiveIsRefused) {
  ArchiveTestEnv env;
  std::string fifo = env / "x.zip";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false}, rescued{false};
  // Should a regression block in open, a writer that comes and goes after 5 s releases it, so
  // the test fails instead of hanging. A writer's open succeeds only while a reader has the pipe
  // open: that is what it records, however slowly a loaded machine runs the refusals.
  std::thread rescue([&] {
    for (int i = 0; i < 50 && !done; i++) usleep(100000);
    while (!done) {
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        rescued = true;
        close(fd);
      }
      usleep(10000);
    }
  });
  FSArchive* fs = CreateFSArchive();
  EXPECT_EQ(ListChildren(fs, "archive://" + fifo + "!").begin()->first, "<error: The archive is not a regular file.>");
  EXPECT_EQ(ReadMember(fs, "archive://" + fifo + "!/a.txt"), "<error: The archive is not a regular file.>");
  char err[128] = {};
  EXPECT_EQ(OpenArchive(S(fifo), err, sizeof err), nullptr);
  EXPECT_STREQ(err, "The archive is not a regular file.");
  done = true;
  rescue.join();
  EXPECT_FALSE(rescued) << "a refusal opened the pipe and waited for a writer";
  fs->Quit();
}

}  // namespace
