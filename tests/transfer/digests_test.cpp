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

std::string CkStd(base::Str s) { return s.s ? std::string(s.s, size_t(s.len)) : std::string(); }
base::Str CkS(const std::string& s) { return base::Str(s.data(), int(s.size())); }

// The first word of a command's output ("" when it fails).
std::string CkRun(const std::string& cmd) {
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) return "";
  size_t end = out.find_first_of(" \n");
  return out.substr(0, end);
}

// A file whose bytes vary (a short multiplicative sequence), so that block borders matter.
std::string CkBytes(size_t n) {
  std::string s(n, '\0');
  u32 x = 12345;
  for (size_t i = 0; i < n; i++) {
    x = x * 1103515245u + 12345u;
    s[i] = char(x >> 24);
  }
  return s;
}

TEST(Digests, PublishedVectorsFedInPiecesOfEverySize) {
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
    const int sizes[] = {1, 63, 64, 65, 1000};
    for (size_t at = 0, k = 0; at < c.text.size(); k++) {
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
  const char* tools[] = {nullptr, "md5sum", "sha1sum", "sha256sum"};
  for (size_t size : {size_t(0), size_t(1), size_t(55), size_t(56), size_t(64), size_t((1 << 20) + 3)}) {
    std::string path = dir / ("f" + std::to_string(size));
    WriteAll(path, CkBytes(size));
    for (ChecksumAlgo algo = 1; algo <= 3; algo++) {
      char hex[65], err[128];
      ASSERT_TRUE(HashFileHex(CkS(path), algo, nullptr, nullptr, hex, err, int(sizeof err))) << err;
      EXPECT_EQ(std::string(hex), CkRun(std::string(tools[algo]) + " '" + path + "'")) << tools[algo] << " " << size;
    }
  }
}

struct CkProgress {
  i64 seen = 0;
  int calls = 0;
  int stopAfter = -1;
};
bool CkOnProgress(i64 bytes, void* user) {
  auto* p = static_cast<CkProgress*>(user);
  p->seen += bytes;
  return ++p->calls != p->stopAfter;
}

TEST(Digests, ProgressSeesEveryChunkAndCanStopAndErrorsAreReported) {
  TestDir dir;
  std::string path = dir / "big";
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
  EXPECT_STREQ(hex, "");
  EXPECT_FALSE(HashFileHex(CkS(dir / "none"), kChecksumMd5, nullptr, nullptr, hex, err, int(sizeof err)));
  EXPECT_NE(err[0], 0) << "the file system's message";
  EXPECT_FALSE(HashFileHex(CkS(path), 7, nullptr, nullptr, hex, err, int(sizeof err)));
}

TEST(HashAlgoForName, ExtensionsWithoutCase) {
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
  std::string s = CkStd(b.AsStr());
  b.Free();
  return s;
}

TEST(ChecksumLines, EscapesOnlyNamesThatNeedIt) {
  std::string h(64, 'a');
  EXPECT_EQ(CkLine(h, "plain name.txt"), h + " *plain name.txt\n");
  EXPECT_EQ(CkLine(h, "a\\b"), "\\" + h + " *a\\\\b\n");
  EXPECT_EQ(CkLine(h, "two\nlines"), "\\" + h + " *two\\nlines\n");
  EXPECT_EQ(CkLine(h, ""), h + " *\n");
}

}  // namespace
