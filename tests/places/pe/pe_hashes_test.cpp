// The PE hash jobs with their thread start held by the test (a job runs exactly when the test
// says), the digests against the system's tools and hand-worked values, Authenticode ranges, the
// trimming of finished jobs, the import hash and the pages while a job runs.
#include "places/pe/pe_hashes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/op_count.h"
#include "base/temp_arena_scope.h"
#include "pe_fixture.h"
#include "places/pe/pe_pages.h"
#include "places/pe/pe_parse.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/digests.h"

namespace {

// Started workers wait here until the test runs them.
std::vector<base::Func0> gHashesHeld;
bool HashesHoldThread(base::Func0 fn) {
  gHashesHeld.push_back(fn);
  return true;
}
void HashesRunHeld() {
  std::vector<base::Func0> held;
  held.swap(gHashesHeld);
  for (const base::Func0& fn : held) fn.Call();
}

std::string HashesFirstWord(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[512];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  std::string word = out.substr(0, out.find_first_of(" \n"));
  for (char& c : word) c = char(toupper((unsigned char)c));
  return word;
}

struct PeHashesTest : ::testing::Test {
  TestDir dir;
  PeHashThreadStarter old = nullptr;
  void SetUp() override {
    PeCacheClear();
    PeHashJobsClear();
    old = PeHashSetThreadStarter(&HashesHoldThread);
  }
  void TearDown() override {
    HashesRunHeld();
    PeHashSetThreadStarter(old);
    PeHashJobsClear();
    PeCacheClear();
  }
  std::string Write(const std::string& name, const PeImageBuilder& b) {
    std::string path = dir / name;
    EXPECT_TRUE(b.Write(path));
    return path;
  }
  PeFile* Open(const std::string& path) {
    std::string error;
    PeFile* f = PeFileOpen(S(path), &error);
    EXPECT_NE(f, nullptr) << error;
    return f;
  }
};

std::string HashesValue(const PeTableData* t, const std::string& name) {
  for (int r = 0; r < PeTableRowCount(t); r++)
    if (Text(PeTableCell(t, r, 0)) == name) return Text(PeTableCell(t, r, 1));
  return "<none>";
}

TEST(PeDigests, ChecksumAndCrcByHand) {
  const u8 one[1] = {0x41};
  EXPECT_EQ(PeImageChecksum(one, 1, 100), 0x42u);  // the byte plus the length
  // Words 0x0201 and 0x0403, the field at offset 4 left out, an odd last byte 0x07: sum 0x060B,
  // plus the length 7.
  const u8 seven[7] = {1, 2, 3, 4, 0xFF, 0xFF, 7};
  EXPECT_EQ(PeImageChecksum(seven, 7, 4), 0x060Bu + 7);
  const u8 carry[4] = {0xFF, 0xFF, 0x02, 0x00};  // 0xFFFF + 2 folds to 2
  EXPECT_EQ(PeImageChecksum(carry, 4, 100), 2u + 4);
  EXPECT_EQ(Crc32((const u8*)"123456789", 9), 0xCBF43926u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST_F(PeHashesTest, WorkerResultsMatchTheSystemTools) {
  std::string path = Write("a.dll", pe_fixture::Make(false));
  PeFile* f = Open(path);
  bool pending = false;
  PeHashJob* job = HashJobEnsure(f, &pending);
  EXPECT_TRUE(pending);
  EXPECT_TRUE(PeHashesPending(S(path)));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeMd5)), "");
  HashesRunHeld();
  ASSERT_TRUE(PeHashJobDone(job));
  EXPECT_FALSE(PeHashesPending(S(path)));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeMd5)), HashesFirstWord("md5sum '" + path + "'"));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeSha1)), HashesFirstWord("sha1sum '" + path + "'"));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeSha256)), HashesFirstWord("sha256sum '" + path + "'"));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeSha384)), HashesFirstWord("sha384sum '" + path + "'"));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeSha512)), HashesFirstWord("sha512sum '" + path + "'"));
  char crc[16];
  snprintf(crc, sizeof crc, "%08X", Crc32(f->image, f->imageLen));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeCrc32)), crc);
  EXPECT_EQ(Text(PeHashJobResult(job, kPeRealChecksum)).substr(0, 2), "0x");
  EXPECT_EQ(Text(PeHashJobResult(job, kPeEntropy)).find('.'), 1u);
  // Showing General and then Hashes of the same unchanged file starts one job only.
  EXPECT_EQ(HashJobEnsure(f, &pending), job);
  EXPECT_FALSE(pending);
  EXPECT_EQ(PeHashJobCount(), 1);
}

// Without a certificate table, Authenticode hashes the file without the CheckSum field and the
// security directory entry.
TEST_F(PeHashesTest, AuthenticodeRangesWithoutACertificateTable) {
  PeImageBuilder b = pe_fixture::Make(true);
  std::string path = Write("a.dll", b);
  PeFile* f = Open(path);
  bool pending = false;
  PeHashJob* job = HashJobEnsure(f, &pending);
  HashesRunHeld();
  u64 checksum = b.Opt() + 64, security = b.DirAt(4);
  std::string bytes(b.bytes.begin(), b.bytes.end());
  const std::string parts[3] = {bytes.substr(0, checksum), bytes.substr(checksum + 4, security - checksum - 4),
                                bytes.substr(security + 8)};
  base::Str pieces[3] = {S(parts[0]), S(parts[1]), S(parts[2])};
  TempArenaScope scope;
  std::string expected = Text(HashPiecesHexTemp(kChecksumSha256, pieces, 3));
  for (char& c : expected) c = char(toupper((unsigned char)c));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeAuthSha256)), expected);
  EXPECT_EQ(Text(PeHashJobResult(job, kPeAuthSha1)).size(), 40u);
}

TEST_F(PeHashesTest, AuthenticodeLeavesTheCertificateTableOutAndIsEmptyWhenItCannotApply) {
  PeImageBuilder b = pe_fixture::Make(false);
  size_t cert = b.bytes.size();
  b.bytes.resize(cert + 16, 0xAB);  // the certificate table
  b.bytes.resize(cert + 24, 0xCD);  // bytes after it are hashed
  b.SetDir(4, uint32_t(cert), 16);
  std::string path = Write("signed.dll", b);
  PeFile* f = Open(path);
  bool pending = false;
  PeHashJob* job = HashJobEnsure(f, &pending);
  HashesRunHeld();
  u64 checksum = b.Opt() + 64, security = b.DirAt(4);
  std::string bytes(b.bytes.begin(), b.bytes.end());
  const std::string parts[4] = {bytes.substr(0, checksum), bytes.substr(checksum + 4, security - checksum - 4),
                                bytes.substr(security + 8, cert - security - 8), bytes.substr(cert + 16)};
  base::Str pieces[4] = {S(parts[0]), S(parts[1]), S(parts[2]), S(parts[3])};
  TempArenaScope scope;
  std::string expected = Text(HashPiecesHexTemp(kChecksumSha1, pieces, 4));
  for (char& c : expected) c = char(toupper((unsigned char)c));
  EXPECT_EQ(Text(PeHashJobResult(job, kPeAuthSha1)), expected);
  // An optional header so short that the security entry lies past the end of the file.
  PeImageBuilder tiny(false, 0);
  tiny.W16(tiny.lfanew + 6, 0);
  tiny.bytes.resize(tiny.Opt() + 80);
  PeFile* t = Open(Write("tiny.dll", tiny));
  ASSERT_NE(t, nullptr);
  PeHashJob* none = HashJobEnsure(t, &pending);
  HashesRunHeld();
  EXPECT_EQ(Text(PeHashJobResult(none, kPeAuthSha1)), "");
  EXPECT_EQ(Text(PeHashJobResult(none, kPeAuthSha256)), "");
  EXPECT_NE(Text(PeHashJobResult(none, kPeMd5)), "");
}

TEST_F(PeHashesTest, EightFinishedJobsAreTrimmedToSevenAndRunningOnesStay) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; i++) paths.push_back(Write("f" + std::to_string(i) + ".dll", PeImageBuilder()));
  bool pending = false;
  HashJobEnsure(Open(paths[0]), &pending);  // stays running through the trimming
  PeHashJob* running = nullptr;
  {
    std::vector<base::Func0> keep;
    keep.swap(gHashesHeld);
    running = HashJobEnsure(Open(paths[0]), &pending);
    for (int i = 1; i < 8; i++) HashJobEnsure(Open(paths[size_t(i)]), &pending);
    HashesRunHeld();  // jobs 1-7 finish
    gHashesHeld.swap(keep);
  }
  EXPECT_EQ(PeHashJobCount(), 8);
  HashJobEnsure(Open(paths[8]), &pending);
  // Finished jobs leave from the front (the running first one stays) until seven remain: only the
  // job of file 1 goes.
  EXPECT_EQ(PeHashJobCount(), 8);
  EXPECT_TRUE(PeHashesPending(S(paths[0])));
  EXPECT_FALSE(PeHashJobDone(running));
  HashJobEnsure(Open(paths[2]), &pending);  // still listed: its results at once, no new job
  EXPECT_FALSE(pending);
  EXPECT_EQ(PeHashJobCount(), 8);
  HashJobEnsure(Open(paths[1]), &pending);  // gone: a new job
  EXPECT_TRUE(pending);
}

TEST_F(PeHashesTest, JobsCountAsOperationsInProgress) {
  i64 before = AppOpsInProgress();
  bool pending = false;
  HashJobEnsure(Open(Write("a.dll", PeImageBuilder())), &pending);
  EXPECT_EQ(AppOpsInProgress(), before + 1);
  HashesRunHeld();
  EXPECT_EQ(AppOpsInProgress(), before);
  // A thread that cannot start ends its job at once, with empty results.
  PeHashSetThreadStarter([](base::Func0) { return false; });
  PeHashJob* job = HashJobEnsure(Open(Write("b.dll", PeImageBuilder())), &pending);
  EXPECT_FALSE(pending);
  EXPECT_EQ(Text(PeHashJobResult(job, kPeMd5)), "");
  EXPECT_EQ(AppOpsInProgress(), before);
}

TEST_F(PeHashesTest, ImportHashes) {
  PeImageBuilder k32 = pe_fixture::Make(false);
  k32.W32(k32.At(0x1014), 0), k32.W32(k32.At(0x1020), 0), k32.W32(k32.At(0x1024), 0);  // KERNEL32 only
  PeFile* f = Open(Write("k.dll", k32));
  EXPECT_EQ(PeImphash(f), "4FE4CBE3F1EEF29244A0A0B01016C849");  // md5 of "kernel32.createfilew"
  f = Open(Write("both.dll", pe_fixture::Make(true)));
  EXPECT_EQ(PeImphash(f), "142BC56DEB5BB9D8D85C0C1E868E1F84");  // "...,ws2_32.ord23"
  EXPECT_EQ(PeImphash(Open(Write("none.dll", PeImageBuilder()))), "");
}

TEST_F(PeHashesTest, PagesShowComputingUntilTheJobEnds) {
  std::string path = Write("a.dll", pe_fixture::Make(false));
  PeFile* f = Open(path);
  PeTableData* general = PeFileTable(f, kPeGeneral);
  EXPECT_EQ(HashesValue(general, "Image entropy"), "computing...");
  EXPECT_EQ(HashesValue(general, "Header checksum"), "0x0 (real computing...)");
  PeTableData* hashes = PeFileTable(f, kPeHashes);
  EXPECT_EQ(HashesValue(hashes, "SHA-512"), "Computing...");
  EXPECT_EQ(HashesValue(hashes, "Authentihash (SHA-256)"), "Computing...");
  EXPECT_EQ(HashesValue(hashes, "Imphash"), "142BC56DEB5BB9D8D85C0C1E868E1F84");
  EXPECT_EQ(PeHashJobCount(), 1);
  EXPECT_EQ(PeFileTable(f, kPeGeneral), general);  // still running: kept
  HashesRunHeld();
  general = PeFileTable(f, kPeGeneral);
  EXPECT_NE(HashesValue(general, "Image entropy"), "computing...");
  EXPECT_EQ(HashesValue(general, "Header checksum").find("(real 0x"), 4u);
  hashes = PeFileTable(f, kPeHashes);
  EXPECT_EQ(HashesValue(hashes, "SHA-256"), HashesFirstWord("sha256sum '" + path + "'"));
  EXPECT_EQ(PeHashJobCount(), 1);
}

}  // namespace
