// SHA-256 checked against the system's sha256sum (an independent implementation) around the
// padding boundaries, the FIPS 180-4 examples, the portable compression function on its own,
// and incremental hashing in uneven pieces.
#include "vorn/base/sha256.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_files.h"

namespace {

std::string Hex(const uint8_t* d) {
  std::string s;
  char b[3];
  for (int i = 0; i < 32; i++) snprintf(b, 3, "%02x", d[i]), s += b;
  return s;
}

std::string OurHex(const std::string& data) {
  uint8_t d[32];
  vorn::shell::Sha256(base::Str(data.data(), (int)data.size()), d);
  return Hex(d);
}

// Writes the data to a temporary file, runs sha256sum on it and keeps the first 64 characters of
// the output, which are the digest; the file name that follows them is left unread.
std::string SystemHex(const std::string& data) {
  std::string path = TestTempRoot() + "/mvx-sha-XXXXXX";
  // mkstemp fills in the X characters in place, so from here on path names the real file for both
  // the command and unlink.
  int fd = mkstemp(path.data());
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, data.data(), data.size()), (ssize_t)data.size());
  close(fd);
  std::string cmd = "sha256sum '" + path + "'";
  FILE* p = popen(cmd.c_str(), "r");
  char out[65] = {};
  EXPECT_EQ(fread(out, 1, 64, p), 64u);
  pclose(p);
  unlink(path.c_str());
  return out;
}

// A repeatable pattern. i * 131 alone would repeat every 256 bytes, or four blocks; the i >> 3
// term adds 32 per 256 bytes, so the pattern repeats only after 2048.
std::string Bytes(size_t n, unsigned seed) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; i++) s[i] = char((i * 131 + seed * 7 + (i >> 3)) & 0xff);
  return s;
}

TEST(Sha256, AgreesWithSha256sumAroundPaddingBoundaries) {
  // Padding takes one 0x80 byte and an 8-byte length: 55 + 9 = 64 still fits one block, while 56
  // needs a second. The same step comes again at 119 and 120.
  for (size_t n : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 129, 1000, 65536 + 17}) {
    std::string data = Bytes(n, unsigned(n));
    EXPECT_EQ(OurHex(data), SystemHex(data)) << "length " << n;
  }
}

TEST(Sha256, FipsExamples) {
  EXPECT_EQ(OurHex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(OurHex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(OurHex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// The portable compression function alone, padding done by hand: two blocks for 100 bytes.
TEST(Sha256, BlockFunctionWithHandPadding) {
  std::string msg = Bytes(100, 3);
  uint8_t padded[128] = {};
  memcpy(padded, msg.data(), 100);
  padded[100] = 0x80;
  // The message length in bits, big-endian at the end of the last block: 800 is 0x0320, so the
  // bytes are 03 and 20 and the six before them stay zero.
  padded[126] = (800 >> 8) & 0xff;
  padded[127] = 800 & 0xff;
  uint32_t st[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  vorn::shell::Sha256Block(st, padded);
  vorn::shell::Sha256Block(st, padded + 64);
  uint8_t d[32];
  for (int i = 0; i < 8; i++)
    for (int j = 0; j < 4; j++) d[4 * i + j] = uint8_t(st[i] >> (24 - 8 * j));
  EXPECT_EQ(Hex(d), SystemHex(msg));
}

TEST(Sha256, IncrementalInUnevenPiecesMatchesOneShot) {
  std::string data = Bytes(5000, 9);
  vorn::shell::Sha256Ctx ctx;
  vorn::shell::Sha256Init(&ctx);
  size_t at = 0;
  // 1 + 63 fills a block exactly, 65 leaves one byte waiting, and 0 must change nothing. The steps
  // add up to 3400, so the last update brings the other 1600 bytes.
  for (size_t step : {1, 63, 64, 65, 7, 200, 0, 3000}) {
    vorn::shell::Sha256Update(&ctx, data.data() + at, (int64_t)step);
    at += step;
  }
  vorn::shell::Sha256Update(&ctx, data.data() + at, (int64_t)(data.size() - at));
  uint8_t d[32];
  vorn::shell::Sha256Final(&ctx, d);
  EXPECT_EQ(Hex(d), OurHex(data));
}

}  // namespace
