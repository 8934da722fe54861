// Digests against the published vectors and the system's md5sum, sha1sum and sha256sum, fed in
// pieces across block borders and read from files with progress and errors; checksum file names
// and the checksum lines a transfer writes.
#include "transfer/digests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "settings_test_util.h"
#include "test_files.h"

namespace {

// A null string becomes an empty one, and the explicit length keeps zero bytes inside the text.
std::string CkStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }
base::Str CkS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// The first word of a command's output ("" when it fails).
std::string CkRun(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  // A command that exits with an error gives an empty string, so a missing tool shows up as a
  // digest mismatch and not as a skipped check.
  if (pclose(p) != 0) return "";
  // The tools print the digest, blanks and then the file name. With no blank or line break the
  // search gives npos, and substr keeps the whole output.
  size_t end = out.find_first_of(" \n");
  return out.substr(0, end);
}

// A file whose bytes vary (a short multiplicative sequence), so that block borders matter.
std::string CkBytes(size_t n) {
  std::string s(n, '\0');
  u32 x = 12345;
  for (size_t i = 0; i < n; i++) {
    // Unsigned arithmetic wraps at 32 bits, so the bytes are the same on each run. The top byte is
    // taken because the low bits of such a sequence repeat quickly; the first one is 0xD3.
    x = x * 1103515245u + 12345u;
    s[i] = char(x >> 24);
  }
  return s;
}

TEST(Digests, PublishedVectorsFedInPiecesOfEverySize) {
  // A million bytes is exactly 15,625 blocks of 64, so the padding needs a block of its own.
  std::string million(1000000, 'a');
  struct {
    ChecksumAlgo algo;
    std::string text;
    const char* want;
  } cases[] = {
      {kChecksumMd5, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {kChecksumMd5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {kChecksumMd5, million, "7707d6ae4e027c70eea2a935c2296f21"},
      {kChecksumSha1, "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {kChecksumSha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {kChecksumSha1, million, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {kChecksumSha256, "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {kChecksumSha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {kChecksumSha256, million, "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    base::Str whole = CkS(c.text);
    EXPECT_EQ(CkStd(HashPiecesHexTemp(c.algo, &whole, 1)), c.want) << int(c.algo) << " " << c.text.size();
    // The same text cut into pieces of 1, 63, 64, 65 and 1000 bytes, through the buffer and past it.
    std::vector<base::Str> pieces;
    // The sizes cycle so that pieces meet the 64-byte block in different states: 1 and 63 fill one
    // together, 64 starts on a border, 65 leaves one byte over, and 1000 begins with that byte
    // waiting.
    const int sizes[] = {1, 63, 64, 65, 1000};
    for (size_t at = 0, k = 0; at < c.text.size(); k++) {
      // The last piece is cut to what is left: "abc" becomes "a" and "bc". An empty text gives no
      // pieces at all.
      size_t n = std::min(size_t(sizes[k % 5]), c.text.size() - at);
      pieces.push_back(base::Str(c.text.data() + at, int(n)));
      at += n;
    }
    EXPECT_EQ(CkStd(HashPiecesHexTemp(c.algo, pieces.data(), int(pieces.size()))), c.want) << int(c.algo);
  }
  EXPECT_EQ(CkStd(HashPiecesHexTemp(0, nullptr, 0)), "") << "no algorithm, no digest";
}

TEST(Digests, FilesMatchTheSystemTools) {
  TestDir dir;
  // Indexed by the algorithm's number, 1 to 3. The null entry only fills slot 0, which the loop
  // never uses.
  const char* tools[] = {nullptr, "md5sum", "sha1sum", "sha256sum"};
  // With 64-byte blocks, 55 bytes still leave room for the padding byte and the 8-byte length,
  // while 56 need a second block. The largest size is four 256 KiB chunks and a tail of 3 bytes.
  for (size_t size : {size_t(0), size_t(1), size_t(55), size_t(56), size_t(64), size_t((1 << 20) + 3)}) {
    std::string path = dir / ("f" + std::to_string(size));
    WriteAll(path, CkBytes(size));
    for (ChecksumAlgo algo = 1; algo <= 3; algo++) {
      // Room for the 64 digits of SHA-256 and the terminator; the other two digests are shorter.
      char hex[65], err[128];
      ASSERT_TRUE(HashFileHex(CkS(path), algo, nullptr, nullptr, hex, err, int(sizeof err))) << err;
      EXPECT_EQ(std::string(hex), CkRun(std::string(tools[algo]) + " '" + path + "'")) << tools[algo] << " " << size;
    }
  }
}

struct CkProgress {
  i64 seen = 0;
  int calls = 0;
  // Calls are counted from 1, so -1 never matches and the read runs to its end.
  int stopAfter = -1;
};
bool CkOnProgress(i64 bytes, void* user) {
  auto* p = static_cast<CkProgress*>(user);
  p->seen += bytes;
  // Returning false asks the hashing to stop. The count goes up before the comparison, so
  // stopAfter = 1 stops on the first call.
  return ++p->calls != p->stopAfter;
}

TEST(Digests, ProgressSeesEveryChunkAndCanStopAndErrorsAreReported) {
  TestDir dir;
  std::string path = dir / "big";
  // The chunks are 256, 256 and 88 KiB, so the last, partial one must be reported as well.
  WriteAll(path, CkBytes(600 * 1024));  // three 256 KiB chunks
  char hex[65], err[128];
  CkProgress all;
  ASSERT_TRUE(HashFileHex(CkS(path), kChecksumSha256, &CkOnProgress, &all, hex, err, int(sizeof err)));
  EXPECT_EQ(all.seen, 600 * 1024);
  EXPECT_EQ(all.calls, 3);
  CkProgress stop;
  stop.stopAfter = 1;
  EXPECT_FALSE(HashFileHex(CkS(path), kChecksumSha256, &CkOnProgress, &stop, hex, err, int(sizeof err)));
  EXPECT_EQ(stop.calls, 1);
  // The buffer still held the digest of the full read above, so a stopped read has to empty it.
  EXPECT_STREQ(hex, "");
  EXPECT_FALSE(HashFileHex(CkS(dir / "none"), kChecksumMd5, nullptr, nullptr, hex, err, int(sizeof err)));
  EXPECT_NE(err[0], 0) << "the file system's message";
  // The file can be read, so it is the unknown algorithm number that is refused.
  EXPECT_FALSE(HashFileHex(CkS(path), 7, nullptr, nullptr, hex, err, int(sizeof err)));
}

TEST(HashAlgoForName, ExtensionsWithoutCase) {
  // Only the last extension of the part after the final slash counts, and "sha" means the same as
  // "sha1". A name that is nothing but a dot and an extension has no match.
  struct {
    const char* name;
    int want;
  } cases[] = {
      {"sums.md5", 1},    {"sums.SHA1", 2},    {"sums.sha", 2}, {"a.b.sha256", 3}, {"/x/y/SUMS.Sha256", 3},
      {"sums.sha512", 0}, {"sums.md5.txt", 0}, {"md5", 0},      {"", 0},           {".md5", 0},
      {"/x/.sha256", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HashAlgoForName(base::Str(c.name)), c.want) << c.name;
  EXPECT_EQ(CkStd(HashAlgoExt(1)), ".md5");
  EXPECT_EQ(CkStd(HashAlgoExt(2)), ".sha1");
  EXPECT_EQ(CkStd(HashAlgoExt(3)), ".sha256");
  EXPECT_EQ(CkStd(HashAlgoExt(0)), "");
  EXPECT_EQ(CkStd(HashAlgoExt(4)), "");
}

std::string CkLine(const std::string& hex, const std::string& name) {
  base::StrBuilder b;
  ChecksumAppendLine(&b, CkS(hex), CkS(name));
  // The line is copied out before Free releases the builder's buffer.
  std::string s = CkStd(b.AsStr());
  b.Free();
  return s;
}

TEST(ChecksumLines, EscapesOnlyNamesThatNeedIt) {
  std::string h(64, 'a');
  EXPECT_EQ(CkLine(h, "plain name.txt"), h + " *plain name.txt\n");
  // A backslash at the start of the line tells the reader that the name is escaped; inside the
  // name each backslash is doubled and a line break is written as \n. Names without either are
  // written as they are.
  EXPECT_EQ(CkLine(h, "a\\b"), "\\" + h + " *a\\\\b\n");
  EXPECT_EQ(CkLine(h, "two\nlines"), "\\" + h + " *two\\nlines\n");
  EXPECT_EQ(CkLine(h, ""), h + " *\n");
}

}  // namespace

namespace {

// SHA-512 and SHA-384 against the published vectors and Python's hashlib at the padding edges
// (111 bytes fit one block with the length, 112 need a second), fed whole and in pieces.
TEST(Sha512, PublishedVectorsAndPaddingEdges) {
  struct Case {
    std::string text;
    const char* sha512;
    const char* sha384;
  };
  const Case cases[] = {
      {"",
       "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a8"
       "1a538327af927da3e",
       "38b060a751ac96384cd9327eb1b1e36a21fdb71114be07434c0cc7bf63f6e1da274edebfe76f65fbd51ad2f14898b95b"},
      {"abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80"
       "e2a9ac94fa54ca49f",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "8e959b75dae313da8cf4f72814fc143f8f7779c6eb9f7fa17299aeadb6889018501d289e4900f7e4331b99dec4b5433ac7d329eeb6dd265"
       "45e96e55b874be909",
       "09330c33f71147e83d192fc782cd1b4753111b173b3b05d22fa08086e3b0f712fcc7c71a557e2db966c3e9fa91746039"},
      {std::string(111, 'a'),
       "fa9121c7b32b9e01733d034cfc78cbf67f926c7ed83e82200ef86818196921760b4beff48404df811b953828274461673c68d04e297b0eb"
       "7b2b4d60fc6b566a2",
       "3c37955051cb5c3026f94d551d5b5e2ac38d572ae4e07172085fed81f8466b8f90dc23a8ffcdea0b8d8e58e8fdacc80a"},
      {std::string(112, 'a'),
       "c01d080efd492776a1c43bd23dd99d0a2e626d481e16782e75d54c2503b5dc32bd05f0f1ba33e568b88fd2d970929b719ecbb152f58f130"
       "a407c8830604b70ca",
       "187d4e07cb306103c69967bf544d0dfbe9042577599c73c330abc0cb64c61236d5ed565ee19119d8c31779a38f791fcd"},
      {std::string(128, 'a'),
       "b73d1929aa615934e61a871596b3f3b33359f42b8175602e89f7e06e5f658a243667807ed300314b95cacdd579f3e33abdfbe351909519a"
       "846d465c59582f321",
       "edb12730a366098b3b2beac75a3bef1b0969b15c48e2163c23d96994f8d1bef760c7e27f3c464d3829f56c0d53808b0b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CkStd(Sha512HexTemp(CkS(c.text), false)), c.sha512) << c.text.size();
    // The flag picks SHA-384, which shares SHA-512's block size and padding, so the same lengths
    // test the edges of both.
    EXPECT_EQ(CkStd(Sha512HexTemp(CkS(c.text), true)), c.sha384) << c.text.size();
    // Blocks here are 128 bytes, so 127 stops one byte short of a border and 129 goes one past it.
    // In sevens, the 128-byte text is 18 full pieces and one of 2 bytes.
    for (size_t piece : {size_t(1), size_t(7), size_t(127), size_t(129)}) {
      Sha512 s;
      Sha512Init(&s, false);
      // For the empty text the loop does not run, which checks finishing straight after the start.
      for (size_t at = 0; at < c.text.size(); at += piece) {
        Sha512Update(&s, c.text.data() + at, std::min(piece, c.text.size() - at));
      }
      // 128 hex digits and the terminator.
      char hex[129];
      Sha512FinishHex(&s, hex);
      EXPECT_EQ(std::string(hex), c.sha512) << c.text.size() << " in pieces of " << piece;
    }
  }
}

// The system's sha384sum and sha512sum agree on a file of varied bytes across many blocks.
TEST(Sha512, FilesMatchTheSystemTools) {
  TestDir dir;
  std::string path = dir / "data.bin";
  // 300,007 bytes are 2,343 whole blocks and 103 bytes, so the end falls inside a block.
  std::string bytes = CkBytes(300007);
  {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing writes out what is still buffered; the tools below open the file by its path and
    // must find all of it.
    fclose(f);
  }
  EXPECT_EQ(CkStd(Sha512HexTemp(CkS(bytes), false)), CkRun("sha512sum '" + path + "'"));
  EXPECT_EQ(CkStd(Sha512HexTemp(CkS(bytes), true)), CkRun("sha384sum '" + path + "'"));
}

}  // namespace
