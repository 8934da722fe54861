// The shell's stored-block writer, raw DEFLATE decoder, container reader and CRC-32, checked
// against exact byte layouts, hand-built bit streams and zlib as the peer.
#include "vorn/shell/codecs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "test_files.h"
#include "vorn/shell/shell_test_util.h"

// A namespace of its own: the using-directives stay here in a unity batch of several tests.
namespace codecs_test {

using namespace shell_test;

using vorn::shell::kCodecLimit;

// Text with words, numbers and runs, so zlib finds matches of all lengths and distances.
std::string MixedText(size_t n, unsigned seed) {
  // The mt19937 sequence is fixed by the C++ standard, so a given size and seed produce the same
  // text on every run and a failure can be repeated.
  static const char* words[] = {"alpha ", "beta ", "gamma\n", "delta, ", "epsilon; ", "zeta ", "(eta) ", "theta\t"};
  std::mt19937 rng(seed);
  std::string s;
  s.reserve(n + 16);
  while (s.size() < n) {
    unsigned r = rng();
    if (r % 7 == 0) {
      s += std::to_string(r % 100000);
    } else if (r % 29 == 0) {
      // Runs are 3 to 302 letters long, so some exceed 258, the longest match DEFLATE can express,
      // and must be split. For example, r = 58 is not a multiple of 7 but is one of 29, and gives
      // 3 + 58 = 61 times 'g', because 58 % 26 is 6.
      s += std::string(3 + r % 300, (char)('a' + r % 26));
    } else if (r % 31 == 0) {
      for (int i = 0; i < 16; i++) s += (char)(rng() & 0xff);
    } else {
      s += words[r % 8];
    }
  }
  // The last piece may overshoot n, so the text is cut back to the exact size.
  s.resize(n);
  return s;
}

std::string Deflate(const std::string& in, bool gzip) {
  base::Str out, err;
  EXPECT_TRUE(vorn::shell::ZlibDeflate(S(in), gzip, &out, &err)) << Take(err);
  return Take(out);
}

// The sign and size of windowBits choose the wrapper in zlib: -15 writes raw DEFLATE, 15 a zlib
// container and 31 a gzip one. The buffer must hold the whole result, because a single deflate
// call with Z_FINISH reaches Z_STREAM_END only if nothing is left to write. deflateBound is asked
// after the init call since its answer depends on the stream's settings.
std::string ZlibCompress(const std::string& in, int level, int windowBits) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&z, in.size()) + 64, '\0');
  z.next_in = (Bytef*)in.data();
  z.avail_in = (uInt)in.size();
  z.next_out = (Bytef*)out.data();
  z.avail_out = (uInt)out.size();
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Output is collected in 64 KiB pieces, so its size need not be known. Success needs both the end
// of the stream and no input left over, which makes stray bytes after the trailer a failure too.
bool ZlibInflates(const std::string& in, int windowBits, std::string* out) {
  z_stream z{};
  if (inflateInit2(&z, windowBits) != Z_OK) return false;
  std::string buf(1 << 16, '\0');
  z.next_in = (Bytef*)in.data();
  z.avail_in = (uInt)in.size();
  int r = Z_OK;
  out->clear();
  while (r == Z_OK) {
    z.next_out = (Bytef*)buf.data();
    z.avail_out = (uInt)buf.size();
    r = inflate(&z, Z_NO_FLUSH);
    out->append(buf.data(), buf.size() - z.avail_out);
    if (r == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  return r == Z_STREAM_END && z.avail_in == 0;
}

// A DEFLATE bit writer for hand-made streams: fields least significant bit first, Huffman
// codes most significant bit first.
struct Bits {
  std::string bytes;
  // Bits already taken in the last byte, 0 to 7; at 0 the next bit opens a new byte. For example,
  // Put(1, 1) and then Put(1, 2) leave the single byte 0x03 with used at 3, which is the header of
  // a final block with fixed codes.
  int used = 0;
  void Put(unsigned v, int n) {
    for (int i = 0; i < n; i++) {
      if (used == 0) bytes += '\0';
      if ((v >> i) & 1) bytes.back() = (char)(bytes.back() | (1 << used));
      used = (used + 1) & 7;
    }
  }
  void Code(unsigned code, int n) {
    // Going from the top bit down through one-bit Puts reverses the order that Put uses for plain
    // fields. Code(1, 5) therefore writes 0, 0, 0, 0, 1, where Put(1, 5) would write 1, 0, 0, 0,
    // 0.
    for (int i = n - 1; i >= 0; i--) Put((code >> i) & 1, 1);
  }
  // Fixed-code literal/length symbols.
  void Fixed(int sym) {
    // The four ranges of DEFLATE's fixed code differ in length and first code. 'a' is 97, so it
    // becomes 0x30 + 97 = 0x91 in 8 bits, and the end-of-block symbol 256 becomes seven zero bits.
    // Symbols 286 and 287 have codes here although they stand for no length, which the malformed
    // cases make use of.
    if (sym < 144) Code(0x30 + sym, 8);
    else if (sym < 256) Code(0x190 + sym - 144, 9);
    else if (sym < 280) Code(sym - 256, 7);
    else Code(0xc0 + sym - 280, 8);
  }
};

bool Inflate(const std::string& in, std::string* out, int* used) {
  base::Vec<unsigned char> v;
  // Starting at -1 lets a caller tell a count that was never set from a real count of 0.
  int u = -1;
  bool ok = vorn::shell::InflateRaw((const unsigned char*)in.data(), (int)in.size(), &v, &u);
  if (out) out->assign((const char*)v.els, (size_t)v.len);
  if (used) *used = u;
  return ok;
}

// The zlib form is 2 header bytes, one final stored block of length 0 in 5 bytes, and the Adler-32
// of nothing, which is 1, in 4: 11 in all. The gzip form is 10 + 5 + 8 = 23, with checksum and
// size both 0. The explicit lengths are needed because the literals contain zero bytes.
TEST(ShellCodecs, EmptyInputGivesTheShortestStreams) {
  EXPECT_EQ(Deflate("", false), std::string("\x78\x01\x01\x00\x00\xff\xff\x00\x00\x00\x01", 11));
  EXPECT_EQ(Deflate("", true), std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff\x01\x00\x00\xff\xff"
                                           "\x00\x00\x00\x00\x00\x00\x00\x00",
                                           23));
}

// A stored block's length field has 16 bits, hence 65535. Each block costs 5 bytes, and the zlib
// header and trailer cost 6. One byte more forces a second block, so the first header loses its
// final bit (00 instead of 01) and the second announces length 1 with its complement fe ff.
TEST(ShellCodecs, InputIsCutIntoStoredBlocksOf65535Bytes) {
  std::string one = Deflate(std::string(65535, 'x'), false);
  ASSERT_EQ(one.size(), 65535u + 5 + 6);
  EXPECT_EQ(one.substr(2, 5), std::string("\x01\xff\xff\x00\x00", 5));
  std::string two = Deflate(std::string(65536, 'x'), false);
  ASSERT_EQ(two.size(), 65536u + 10 + 6);
  EXPECT_EQ(two.substr(2, 5), std::string("\x00\xff\xff\x00\x00", 5));
  EXPECT_EQ(two.substr(2 + 5 + 65535, 5), std::string("\x01\x01\x00\xfe\xff", 5));
  std::string back;
  ASSERT_TRUE(ZlibInflates(two, 15, &back));
  EXPECT_EQ(back, std::string(65536, 'x'));
}

TEST(ShellCodecs, SixtyFourMebibytesAreTheLimit) {
  std::string big(kCodecLimit, 'q');
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::ZlibDeflate(S(big), true, &out, &err));
  // 64 MiB is 1024 full blocks of 65535 bytes plus 1024 bytes, so 1025 blocks of 5 bytes overhead
  // each, and 18 bytes are the gzip header and trailer.
  EXPECT_EQ(out.len, kCodecLimit + 5 * 1025 + 18);
  base::StrFree(out);
  // StrFree does not clear the caller's copy of the pointer here, so out is reset by hand;
  // otherwise the null check after the refused call would see the old value.
  out = base::Str();
  big += 'q';
  EXPECT_FALSE(vorn::shell::ZlibDeflate(S(big), false, &out, &err));
  EXPECT_EQ(out.s, nullptr);
  EXPECT_EQ(Take(err), "compression input exceeds the 64 MiB limit");
}

TEST(ShellCodecs, ZlibReadsOurStreamsAndWeReadZlibsAtEveryLevel) {
  for (size_t n : {0ul, 1ul, 1000ul, 200000ul}) {
    std::string text = MixedText(n, (unsigned)n);
    std::string back;
    ASSERT_TRUE(ZlibInflates(Deflate(text, false), 15, &back)) << n;
    EXPECT_EQ(back, text);
    ASSERT_TRUE(ZlibInflates(Deflate(text, true), 31, &back)) << n;
    EXPECT_EQ(back, text);
    for (int level = 0; level <= 9; level++) {
      std::string raw = ZlibCompress(text, level, -15);
      int used = -1;
      // The appended text must not be consumed: the decoder has to stop at the final block and
      // report exactly the raw stream's size. The container reader relies on such a count to find
      // where the trailer should start.
      ASSERT_TRUE(Inflate(raw + "trailing", &back, &used)) << n << " level " << level;
      EXPECT_EQ(back, text) << n << " level " << level;
      EXPECT_EQ(used, (int)raw.size()) << n << " level " << level;
      base::Str out, err;
      ASSERT_TRUE(vorn::shell::ZlibInflate(S(ZlibCompress(text, level, 15)), false, &out, &err)) << Take(err);
      EXPECT_EQ(Take(out), text);
    }
  }
}

TEST(ShellCodecs, ReadsWhatTheGzipToolWritesWithAFileName) {
  TestDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string path = dir / "named.txt";
  std::string text = MixedText(300000, 7);
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  // The tool replaces the file with one ending in .gz and stores the original name in its header.
  ASSERT_EQ(system(("gzip -9 -f '" + path + "'").c_str()), 0);
  std::string gz;
  f = fopen((path + ".gz").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  char buf[65536];
  for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) gz.append(buf, n);
  fclose(f);
  // Bit 0x08 of the flag byte says a name follows. Without one the test would pass while never
  // exercising the code that skips it.
  ASSERT_TRUE((unsigned char)gz[3] & 0x08) << "the tool wrote no name";
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::ZlibInflate(S(gz), true, &out, &err)) << Take(err);
  EXPECT_EQ(Take(out), text);
}

// The match is 12 bytes long but starts only 2 back, so it reads bytes it has just written.
// Copying must go forward in small steps; a block copy of the 12 bytes would take in data not yet
// produced. The two 0xff bytes at the end must stay out of the used count.
TEST(ShellCodecs, OverlappingMatchesRepeatThePattern) {
  Bits b;
  b.Put(1, 1);
  b.Put(1, 2);  // fixed
  b.Fixed('a');
  b.Fixed('b');
  b.Fixed(265);  // length 11 + 1 extra bit
  b.Put(1, 1);   // length 12
  b.Code(1, 5);  // distance 2
  b.Fixed(256);
  std::string out;
  int used = 0;
  ASSERT_TRUE(Inflate(b.bytes + "\xff\xff", &out, &used));
  EXPECT_EQ(out, "ab" + std::string("abababababab"));
  EXPECT_EQ(used, (int)b.bytes.size());
}

TEST(ShellCodecs, MalformedStreamsFail) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases;
  // For length 2 the complement bytes would be fd ff; here the second one is fe. The next case has
  // a correct complement but promises 5 bytes and supplies 1. In the third, 0x07 sets the final
  // bit and both type bits.
  cases.push_back({"stored NLEN not the complement", std::string("\x01\x02\x00\xfd\xfe\x61\x62", 7)});
  cases.push_back({"stored block longer than the input", std::string("\x01\x05\x00\xfa\xff\x61", 6)});
  cases.push_back({"block type 3", std::string("\x07\x00", 2)});
  cases.push_back({"empty input", std::string()});
  {
    Bits b;  // a match before anything was written
    b.Put(1, 1);
    b.Put(1, 2);
    b.Fixed(257);
    b.Code(1, 5);  // distance 2: one byte more than the caller's one
    b.Fixed(256);
    cases.push_back({"distance before the start", b.bytes});
  }
  {
    Bits b;  // length symbol 286 only exists in the fixed code's table
    b.Put(1, 1);
    b.Put(1, 2);
    b.Fixed(286);
    b.Code(0, 5);
    b.Fixed(256);
    cases.push_back({"length symbol 286", b.bytes});
  }
  {
    Bits b;
    b.Put(1, 1);
    b.Put(1, 2);
    b.Fixed('a');
    b.Fixed(257);
    // Fixed distance codes are 5 bits wide and can spell 0 to 31, but DEFLATE defines distances
    // only for symbols 0 to 29.
    b.Code(30, 5);
    b.Fixed(256);
    cases.push_back({"distance symbol 30", b.bytes});
  }
  {
    Bits b;  // ends inside the block: no end-of-block symbol
    b.Put(1, 1);
    b.Put(1, 2);
    b.Fixed('a');
    cases.push_back({"input ends inside a block", b.bytes});
  }
  // Dynamic blocks: the code-length code gives lengths 1 to symbols 0 and... see each case.
  auto dynamic = [](Bits* b, int hlit, int hdist) {
    b->Put(1, 1);
    b->Put(2, 2);
    // Counts are sent less their minimum: 257 literal lengths go out as 0, 1 distance length as 0,
    // and all 19 code-length lengths as 15.
    b->Put(hlit - 257, 5);
    b->Put(hdist - 1, 5);
    b->Put(19 - 4, 4);
    // code-length code: symbols 16, 17, 18, 0, 8, ... in order; give 1, 2 (for 1 and 16)
    // Lengths: 16 -> 2, 17 -> 0, 18 -> 2, 0 -> 2, 8 -> 0, 7 -> 0, 9 -> 0, 6 -> 0, 10 -> 0,
    // 5 -> 0, 11 -> 0, 4 -> 0, 12 -> 0, 3 -> 0, 13 -> 0, 2 -> 0, 14 -> 0, 1 -> 2, 15 -> 0.
    const int lens[19] = {2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
    for (int l : lens) b->Put(l, 3);
    // Canonical 2-bit codes in symbol order: 0 -> 00, 1 -> 01, 16 -> 10, 18 -> 11.
  };
  {
    Bits b;
    dynamic(&b, 257, 1);
    // Code 16 repeats the previous length 3 to 6 times, and as the first symbol it has no previous
    // length to copy.
    b.Code(2, 2);  // 16 first: nothing to repeat
    b.Put(0, 2);
    cases.push_back({"repeat code 16 first", b.bytes});
  }
  {
    Bits b;  // literal lengths: 'a' and 256 one bit each; the one distance length 0
    // Symbol 18 writes 11 zeros plus the value of its 7 extra bits, so 97 - 11 means 97 zeros. The
    // lengths add up exactly, 97 + 1 + 138 + 20 + 1 = 257 and then one for distances, which leaves
    // the empty distance set as the only thing to refuse.
    dynamic(&b, 257, 1);
    b.Code(3, 2);
    b.Put(97 - 11, 7);  // 97 zeros
    b.Code(1, 2);       // 'a'
    b.Code(3, 2);
    b.Put(138 - 11, 7);  // 138 zeros: 97 + 1 + 138 = 236
    b.Code(3, 2);
    b.Put(20 - 11, 7);  // 20 zeros: 256
    b.Code(1, 2);       // 256
    b.Code(0, 2);       // the distance length: 0
    b.Code(1, 1);       // would be 'a'... never reached
    cases.push_back({"dynamic block whose distance lengths are all zero", b.bytes});
  }
  {
    Bits b;
    // Literal and distance lengths form one list of 257 + 1 = 258 entries, and 138 + 121 = 259
    // oversteps it by a single entry.
    dynamic(&b, 257, 1);
    b.Code(3, 2);
    b.Put(138 - 11, 7);
    b.Code(3, 2);
    b.Put(121 - 11, 7);  // 259 zeros run past 257 + 1
    cases.push_back({"repeat past the lengths", b.bytes});
  }
  for (const Case& c : cases) {
    base::Vec<unsigned char> v;
    v.Append('z');  // the caller's bytes are kept as they were after a failure
    // The odd start value shows that a failed call does not write the count, just as the lone 'z'
    // shows that the output is rolled back even when bytes such as 'a' were decoded first.
    int used = -7;
    EXPECT_FALSE(vorn::shell::InflateRaw((const unsigned char*)c.bytes.data(), (int)c.bytes.size(), &v, &used))
        << c.name;
    EXPECT_EQ(v.len, 1) << c.name;
    EXPECT_EQ(used, -7) << c.name;
  }
}

TEST(ShellCodecs, DynamicBlockWithOneDistanceCodeDecodes) {
  // The same frame as the all-zero distance case, with one distance code of length 1.
  Bits b;
  b.Put(1, 1);
  b.Put(2, 2);
  b.Put(0, 5);
  b.Put(0, 5);
  b.Put(15, 4);
  const int lens[19] = {2, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
  for (int l : lens) b.Put(l, 3);
  b.Code(3, 2);
  b.Put(97 - 11, 7);
  b.Code(1, 2);
  b.Code(3, 2);
  b.Put(138 - 11, 7);
  b.Code(3, 2);
  b.Put(20 - 11, 7);
  b.Code(1, 2);  // 256
  // A single 1-bit distance code uses only half of the code space, and such an incomplete set must
  // still be accepted. This length is the only change from the refused all-zero header.
  b.Code(1, 2);  // distance symbol 0: length 1
  // literal/length code: 'a' -> 0, 256 -> 1
  b.Code(0, 1);
  // Canonical codes go to the lower symbol first, so 'a' is 0 and 256 is 1, and the bits 0, 0, 1
  // mean two letters and the end.
  b.Code(0, 1);
  b.Code(1, 1);
  std::string out;
  ASSERT_TRUE(Inflate(b.bytes, &out, nullptr));
  EXPECT_EQ(out, "aa");
}

TEST(ShellCodecs, OutputPastSixtyFourMebibytesFails) {
  // The limit counts what the caller left in the vector, so a nearly full vector shows each way
  // of growing the output: a stored block, literals and a match.
  Bits stored, literals, match;
  stored.Put(1, 1);
  stored.Put(0, 2);
  // The bytes are appended directly because a stored block skips the rest of its header byte and
  // continues on a byte boundary.
  stored.bytes += std::string("\x05\x00\xfa\xff", 4) + "12345";
  for (Bits* b : {&literals, &match}) {
    b->Put(1, 1);
    b->Put(1, 2);
  }
  for (int i = 0; i < 5; i++) literals.Fixed('l');
  literals.Fixed(256);
  match.Fixed(259);  // length 5
  // The match is the first thing in its block, so distance 1 reaches the last byte the caller left
  // in the vector: earlier contents count as history.
  match.Code(0, 5);  // distance 1
  match.Fixed(256);
  base::Vec<unsigned char> v;
  // Reserving the full limit up front keeps the lengths set by hand below within the allocated
  // buffer.
  ASSERT_TRUE(v.ReserveUnzeroed(kCodecLimit));
  for (Bits* b : {&stored, &literals, &match}) {
    // Every stream yields 5 bytes, so room for 4 is one short and room for 5 ends exactly on the
    // limit. After a failure the length must be back at its starting value, even if some bytes had
    // fitted.
    for (int room : {4, 5}) {
      v.len = kCodecLimit - room;  // the bytes are whatever the buffer held: only the count matters
      int used = 0;
      bool ok = vorn::shell::InflateRaw((const unsigned char*)b->bytes.data(), (int)b->bytes.size(), &v, &used);
      EXPECT_EQ(ok, room == 5) << b->bytes.size() << " room " << room;
      EXPECT_EQ(v.len, kCodecLimit - room + (ok ? 5 : 0));
    }
  }
}

TEST(ShellCodecs, BuildHuffmanRefusesBadLengthSets) {
  struct Case {
    std::vector<unsigned char> lengths;
    bool ok;
  };
  const Case cases[] = {
      {{1, 1}, true},     {{1}, true},      {{2, 2, 2}, true}, {{0, 0, 0}, false},
      {{1, 1, 1}, false}, {{16, 1}, false}, {{15, 15}, true},  {{3, 3, 3, 3, 3, 3, 3, 3, 3}, false},
  };
  // A code of length n takes 1/2^n of the code space, and the total may not exceed 1. {2, 2, 2}
  // takes 3/4 and passes, {1, 1, 1} takes 3/2 and nine 3s take 9/8, so both fail. A set with no
  // codes and a length above 15 are refused as well.
  for (const Case& c : cases) {
    vorn::shell::Huffman h;
    EXPECT_EQ(vorn::shell::BuildHuffman(&h, c.lengths.data(), (int)c.lengths.size()), c.ok) << c.lengths.size();
  }
  vorn::shell::Huffman h;
  const unsigned char lengths[] = {3, 0, 2, 1, 3};
  ASSERT_TRUE(vorn::shell::BuildHuffman(&h, lengths, 5));
  EXPECT_EQ(h.count[1], 1);
  EXPECT_EQ(h.count[2], 1);
  EXPECT_EQ(h.count[3], 2);
  // Symbols are ordered by code length and then by value: 3 has length 1, 2 has length 2, and 0
  // and 4 share length 3. Symbol 1 has length 0, so it has no code and is left out.
  EXPECT_EQ(std::vector<int>(h.symbol, h.symbol + 4), (std::vector<int>{3, 2, 0, 4}));
}

TEST(ShellCodecs, ContainerErrors) {
  std::string text = "container payload";
  std::string z = Deflate(text, false);
  std::string g = Deflate(text, true);
  auto Flip = [](std::string s, size_t at, int bit) {
    // The string is taken by value, so each case damages its own copy and z and g stay valid for
    // the others.
    s[at] = (char)(s[at] ^ bit);
    return s;
  };
  // One extra byte between the end of the DEFLATE data and the trailer.
  std::string zTrailing = z.substr(0, z.size() - 4) + "x" + z.substr(z.size() - 4);
  struct Case {
    std::string bytes;
    bool gzip;
    const char* message;
  };
  // Each input breaks one rule while passing the checks before it. 17 bytes is one short of the
  // gzip minimum of 10 + 8. The headers 78 20 and 88 1c are both multiples of 31, so the header
  // check passes; the first is refused for asking for a preset dictionary, the second for a window
  // size above the format's maximum. In gzip, the stored size and the CRC are damaged separately,
  // yet share one message.
  const Case cases[] = {
      {"", false, "compressed input is invalid or exceeds the 64 MiB limit"},
      {z.substr(0, 5), false, "compressed input is invalid or exceeds the 64 MiB limit"},
      {g.substr(0, 17), true, "compressed input is invalid or exceeds the 64 MiB limit"},
      {Flip(g, 3, 0x20), true, "invalid gzip header"},
      {Flip(g, 2, 0x01), true, "invalid gzip header"},
      {Flip(z, 0, 0x01), false, "invalid zlib header"},
      {std::string("\x78\x20") + z.substr(2), false, "invalid zlib header"},
      {std::string("\x88\x1c") + z.substr(2), false, "invalid zlib header"},
      {Flip(z, z.size() - 1, 0x01), false, "compressed stream checksum does not match"},
      {Flip(g, g.size() - 4, 0x01), true, "compressed stream checksum does not match"},
      {Flip(g, g.size() - 8, 0x01), true, "compressed stream checksum does not match"},
      {zTrailing, false, "invalid or oversized DEFLATE stream"},
      {std::string("\x1f\x8b\x08\x04", 4) + std::string(6, '\0') + "\xff\xff" + std::string(6, '\0'), true,
       "invalid gzip extra field"},
      {std::string("\x1f\x8b\x08\x04", 4) + std::string(6, '\0') + "\x20\x00" + g.substr(10), true,
       "compressed header exceeds its input"},
  };
  for (const Case& c : cases) {
    base::Str out, err;
    EXPECT_FALSE(vorn::shell::ZlibInflate(S(c.bytes), c.gzip, &out, &err)) << c.message;
    EXPECT_EQ(out.s, nullptr);
    EXPECT_EQ(Take(err), c.message);
  }
  // Every optional header field, in its order: extra, name, comment, header CRC.
  std::string full = std::string("\x1f\x8b\x08\x1e", 4) + std::string(6, '\0') + std::string("\x03\x00xyz", 5) +
                     "name" + '\0' + "comment" + '\0' + "\xab\xcd" + g.substr(10);
  // Flag byte 0x1e is 2 + 4 + 8 + 16, announcing header CRC, extra field, name and comment. The
  // data from g starts at offset 10, after its own plain header, so decoding works only if every
  // optional field is stepped over by its exact size.
  base::Str out, err;
  ASSERT_TRUE(vorn::shell::ZlibInflate(S(full), true, &out, &err)) << Take(err);
  EXPECT_EQ(Take(out), text);
}

TEST(ShellCodecs, Crc32MatchesTheKnownValuesAndZlib) {
  EXPECT_EQ(vorn::shell::Crc32Bytes("abc", 3), 0x352441C2u);
  EXPECT_EQ(vorn::shell::Crc32(base::Str("abc")), 0x352441C2u);
  EXPECT_EQ(vorn::shell::Crc32Bytes("", 0), 0u);
  EXPECT_EQ(vorn::shell::Crc32(base::Str()), 0u);
  std::string text = MixedText(100000, 3);
  u32 peer = (u32)crc32(0, (const Bytef*)text.data(), (uInt)text.size());
  EXPECT_EQ(vorn::shell::Crc32(S(text)), peer);
  EXPECT_EQ(vorn::shell::Crc32Bytes(text.data(), (int)text.size()), peer);
  // An Adler-32 starts from 1 where a CRC-32 starts from 0, hence the different first argument to
  // zlib's functions.
  EXPECT_EQ(vorn::shell::Adler32(text.data(), (int)text.size()),
            (u32)adler32(1, (const Bytef*)text.data(), (uInt)text.size()));
  // Eight bytes are taken at a time: every start offset and every length of the bytes left over.
  for (int start = 0; start < 8; start++)
    for (int n = 0; n <= 40; n++)
      EXPECT_EQ(vorn::shell::Crc32Bytes(text.data() + start, n),
                (u32)crc32(0, (const Bytef*)text.data() + start, (uInt)n))
          << start << " " << n;
  // The first part is 13 bytes, not a multiple of eight, so the value carried over must not depend
  // on where the eight-byte steps fell. 13 + 9987 covers the same 10000 bytes as zlib's single
  // call.
  u32 running = vorn::shell::Crc32Update(vorn::shell::Crc32Update(0, text.data(), 13), text.data() + 13, 9987);
  EXPECT_EQ(running, (u32)crc32(0, (const Bytef*)text.data(), 10000));
}

}  // namespace codecs_test
