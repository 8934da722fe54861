// The Windows bundle's runtime handling: the zip reader over archives of our writer and of the
// zip tool, damaged and truncated archives, the GUI-subsystem patch checked by objdump, and the
// release download against a stand-in server on 127.0.0.1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "http_test_server.h"
#include "vorn/base/sha256.h"
#include "vorn/shell/archive_writers.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/bundle_windows.h"
#include "vorn/shell/codecs.h"

#include "scoped_env.h"
#include "vorn/shell/bundle_test_util.h"
#include "vorn/shell/shell_test_util.h"

namespace bundle_windows_test {

using namespace shell_test;
namespace sh = vorn::shell;

using bundle_test::BundleTestPe32Plus;
using bundle_test::PutLe16;
using bundle_test::PutLe32;

// Tests the Windows bundle from its parts up to the whole: reading a zip entry, inflating a raw
// stream, marking a PE image as a GUI program, downloading a release with its digest, and finally
// ShellBundle runs. The inputs are made in memory: ReleaseZip packs a small executable, Entry
// reads it back, and damage is done by patching known offsets. ReleaseStandIn serves an archive
// and its digest over local HTTP, and WindowsBundleFixture leads the shell to it through
// environment variables. Where zip, unzip, zipinfo or objdump is installed, it gives a second
// opinion on the result.
unsigned Le32(const std::string& s, size_t at) {
  // Reads through unsigned char because a plain char of 0x80 or more could be sign-extended and
  // spoil the higher bytes. Nothing checks the range, so `at` + 4 must lie within the string.
  const unsigned char* p = (const unsigned char*)s.data() + at;
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((unsigned)p[3] << 24);
}

// Accepts any bytes as the executable, which lets tests pack short texts. The archive holds a
// folder entry, a README and then the executable, an order the damage test relies on.
std::string ReleaseZip(const std::string& exe) {
  base::Str zip, err;
  EXPECT_TRUE(sh::BundleReleaseZip(S(exe), &zip, &err)) << Take(err);
  return Take(zip);
}

// Entries are looked up by this full path; the bare file name is not found.
const char* const kExeEntry = "vorn-shell-x86_64-pc-windows-msvc/vorn-shell.exe";

// The entry's bytes, or "error: " and the message.
std::string Entry(const std::string& zip, const std::string& name) {
  base::Str out, err;
  if (!sh::BundleZipEntry(S(zip), S(name), &out, &err)) return "error: " + Take(err);
  return Take(out);
}

// Offsets of the end record and of the central directory of an archive without a comment.
size_t EndRecord(const std::string& zip) { return zip.size() - 22; }
// An end record without a comment is 22 bytes long and keeps the directory's offset at byte 16.
// Once a comment is appended, both helpers give wrong positions.
size_t CentralDirectory(const std::string& zip) { return Le32(zip, EndRecord(zip) + 16); }

TEST(BundleZipEntry, ReadsDeflatedEntriesOfOurWriterAndStoredOnesOfTheZipTool) {
  std::string exe = BundleTestPe32Plus();
  EXPECT_EQ(Entry(ReleaseZip(exe), kExeEntry), exe);
  EXPECT_EQ(Entry(ReleaseZip(exe), "vorn-shell-x86_64-pc-windows-msvc/README.md"), "readme");
  if (!HaveTool("zip")) GTEST_SKIP() << "zip is not installed (scripts/install-deps installs it)";
  TempDir dir;
  std::string big(100000, 'x');
  // 7919 leaves 15 when divided by 26, so the letters go a, p, e and on, repeating every 26 bytes.
  // Such text shrinks well, so the -9 entry really is deflated.
  for (size_t i = 0; i < big.size(); i++) big[i] = (char)('a' + (i * 7919) % 26);
  WriteFile(dir / "stored.bin", big);
  WriteFile(dir / "deflated.bin", big);
  int status;
  // `-0` stores and `-9` deflates. The second call adds to the archive the first one made, so one
  // file holds both methods.
  std::string cmd = std::string("cd '") + dir.path + "' && zip -q -0 a.zip stored.bin && zip -q -9 a.zip deflated.bin";
  RunTool(cmd, &status);
  ASSERT_EQ(status, 0);
  std::string zip = ReadFile(dir / "a.zip");
  EXPECT_EQ(Entry(zip, "stored.bin"), big);
  EXPECT_EQ(Entry(zip, "deflated.bin"), big);
}

TEST(BundleZipEntry, FindsTheEndRecordBehindTheLongestComment) {
  std::string zip = ReleaseZip("MZ-not-checked-here");
  // Declares the longest comment the 16-bit length field can hold. This has to happen before the
  // comment is appended, while EndRecord still finds the record.
  PutLe16(zip, EndRecord(zip) + 20, 65535);
  zip += std::string(65535, 'c');
  EXPECT_EQ(Entry(zip, kExeEntry), "MZ-not-checked-here");
  // The search reaches 22 bytes further back than the longest comment, and no further.
  std::string longer = zip + std::string(23, 'c');
  // In the first archive the record starts 22 + 65535 = 65557 bytes before the end and is found.
  // With 23 bytes more it starts at 65580, out of reach.
  EXPECT_EQ(Entry(longer, kExeEntry), "error: not a zip archive");
}

TEST(BundleZipEntry, DamagedArchivesGiveTheirMessages) {
  const std::string good = ReleaseZip("payload bytes");
  // Taken once from the intact archive. The damages patch copies without moving bytes ahead of the
  // record, so these offsets hold for them all.
  const size_t cd = CentralDirectory(good);
  // The executable's central entry follows the folder's and the README's.
  size_t exeCentral = cd;
  // A central entry is 46 fixed bytes followed by its name, whose length is at byte 28, low byte
  // first. The walk counts neither extra fields nor entry comments, and the assertion below
  // confirms that it landed on the executable.
  for (int i = 0; i < 2; i++)
    exeCentral += 46 + (unsigned char)good[exeCentral + 28] + ((unsigned char)good[exeCentral + 29] << 8);
  ASSERT_EQ(good.substr(exeCentral + 46, strlen(kExeEntry)), kExeEntry);
  // Counted from the archive's end, the patches hit the end record: size - 22 is its signature,
  // size - 12 the entry count, size - 6 the directory's offset. Within a central entry, 10 is the
  // method, 20 the compressed size, 24 the uncompressed size, 28 the name length and 42 the offset
  // of the local header.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string message;
  };
  const std::string exe = kExeEntry;
  // An offset of size - 29 leaves 29 bytes, one too few for the 30-byte local header. With
  // 0xFFFFFFF0 a 32-bit sum of offset and header would wrap around to 14 and seem to be in range.
  // The uncompressed size 3 contradicts the 13 bytes that come out of the stream. The last case
  // overwrites the first data byte, which follows the local header and the name.
  std::vector<Case> cases = {
      {"too short", [](std::string& z) { z = z.substr(0, 21); }, "not a zip archive"},
      {"no end record", [](std::string& z) { z[z.size() - 22] = 'X'; }, "not a zip archive"},
      {"no entries", [](std::string& z) { PutLe16(z, z.size() - 12, 0); }, "the zip archive holds no " + exe},
      {"directory past the end", [](std::string& z) { PutLe32(z, z.size() - 6, (unsigned)z.size()); },
       "the zip archive is truncated"},
      {"directory signature", [cd](std::string& z) { z[cd + 2] = 9; }, "the zip archive's directory is damaged"},
      {"name past the end", [exeCentral](std::string& z) { PutLe16(z, exeCentral + 28, 60000); },
       "the zip archive is truncated"},
      {"local header offset past the end",
       [exeCentral](std::string& z) { PutLe32(z, exeCentral + 42, (unsigned)z.size() - 29); },
       "the zip archive is truncated"},
      {"local header offset far past the end",
       [exeCentral](std::string& z) { PutLe32(z, exeCentral + 42, 0xFFFFFFF0u); }, "the zip archive is truncated"},
      {"local signature", [exeCentral](std::string& z) { z[Le32(z, exeCentral + 42)] = 'Q'; },
       "the zip archive's entry for " + exe + " is damaged"},
      {"data past the end", [exeCentral](std::string& z) { PutLe32(z, exeCentral + 20, 0x7FFFFFFF); },
       "the zip archive is truncated"},
      {"method 12", [exeCentral](std::string& z) { PutLe16(z, exeCentral + 10, 12); },
       exe + " is compressed with method 12, which is not supported"},
      {"uncompressed size", [exeCentral](std::string& z) { PutLe32(z, exeCentral + 24, 3); },
       exe + " in the zip archive is damaged"},
      {"deflate stream", [exeCentral](std::string& z) { z[Le32(z, exeCentral + 42) + 30 + strlen(kExeEntry)] = 7; },
       "invalid or oversized DEFLATE stream"},
  };
  // Each case starts from the intact archive, so a message belongs to one damage alone.
  for (const Case& c : cases) {
    std::string zip = good;
    c.damage(zip);
    EXPECT_EQ(Entry(zip, kExeEntry), "error: " + c.message) << c.what;
  }
  EXPECT_EQ(Entry(good, "vorn-shell.exe"), "error: the zip archive holds no vorn-shell.exe");
}

TEST(BundleZipEntry, EveryCutOfAnArchiveFailsCleanly) {
  // Each prefix ends in a message (the sanitizers see any read past the buffer); the end record
  // of a shorter archive is never found, so none succeeds.
  const std::string zip = ReleaseZip("0123456789");
  for (size_t n = 0; n < zip.size(); n++) {
    // A string of its own with n bytes: a read past the cut leaves the string instead of landing
    // in the rest of the full archive.
    std::string cut(zip.data(), n);
    base::Str out, err;
    EXPECT_FALSE(sh::BundleZipEntry(S(cut), S(kExeEntry), &out, &err)) << n;
    EXPECT_GT(Take(err).size(), 0u) << n;
    // A failure leaves no partial output behind.
    EXPECT_EQ(out.s, nullptr);
  }
}

TEST(ZlibInflateRaw, AcceptsExactlyOneWholeStream) {
  base::Str raw, out, err;
  ASSERT_TRUE(sh::RawDeflate(S("hello, hello"), &raw, &err));
  std::string stream = Take(raw);
  ASSERT_TRUE(sh::ZlibInflateRaw(S(stream), &out, &err)) << Take(err);
  EXPECT_EQ(Take(out), "hello, hello");
  // The input has to be one stream with nothing after it and nothing cut off, so one byte more
  // fails like one byte less. In 0x07 the low bit marks a last block and the next two bits give
  // block type 3, which DEFLATE reserves. Empty input has a message of its own.
  struct {
    std::string input;
    const char* message;
  } cases[] = {
      {"", "compressed input is invalid or exceeds the 64 MiB limit"},
      {stream + "x", "invalid or oversized DEFLATE stream"},
      {stream.substr(0, stream.size() - 1), "invalid or oversized DEFLATE stream"},
      {"\x07", "invalid or oversized DEFLATE stream"},
  };
  for (auto& c : cases) {
    EXPECT_FALSE(sh::ZlibInflateRaw(S(c.input), &out, &err));
    EXPECT_EQ(Take(err), c.message) << c.input.size();
  }
}

TEST(BundleReadLittleEndian, RefusesReadsOutsideTheBytes) {
  const unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
  u16 v16 = 0;
  u32 v32 = 0;
  base::Str err;
  // 4 + 2 = 6 is exactly the length, the last position that works. The bytes 5 and 6 are read low
  // byte first, which gives 0x0605.
  EXPECT_TRUE(sh::U16At(bytes, 6, 4, &v16, &err));
  EXPECT_EQ(v16, 0x0605);
  EXPECT_TRUE(sh::U32At(bytes, 6, 2, &v32, &err));
  EXPECT_EQ(v32, 0x06050403u);
  // 5 + 2 = 7 is one byte past the end.
  EXPECT_FALSE(sh::U16At(bytes, 6, 5, &v16, &err));
  EXPECT_EQ(Take(err), "the zip archive is truncated");
  EXPECT_FALSE(sh::U32At(bytes, 6, 3, &v32, &err));
  EXPECT_FALSE(sh::U32At(bytes, 6, -1, &v32, &err));
  // 1 << 40 cut down to 32 bits would be 0, a valid position, so the offset has to be checked at
  // its full width.
  EXPECT_FALSE(sh::U16At(bytes, 6, (i64)1 << 40, &v16, &err));
  Take(err);
}

// --- The GUI subsystem ---

TEST(BundleMarkAsGuiProgram, ChangesExactlyTheSubsystemAsObjdumpReads) {
  std::string pe = BundleTestPe32Plus();
  std::string before = pe;
  base::Str err;
  // The executable is patched in place: the argument refers to the buffer of `pe`, and no output
  // is passed.
  ASSERT_TRUE(sh::BundleMarkAsGuiProgram(base::Str(pe.data(), (int)pe.size()), &err)) << Take(err);
  int changed = 0;
  for (size_t i = 0; i < pe.size(); i++) changed += pe[i] != before[i];
  EXPECT_EQ(changed, 1);  // 03 00 becomes 02 00: one byte differs
  // 0x40 is where the PE header starts; 4 signature bytes, 20 of the COFF header and 68 of the
  // optional header lead to the subsystem field, 92 bytes further on.
  EXPECT_EQ(pe.substr(0x40 + 92, 2), std::string("\x02\x00", 2));
  if (!HaveTool("objdump")) GTEST_SKIP() << "objdump is not installed (scripts/install-deps installs binutils)";
  TempDir dir;
  WriteFile(dir / "cui.exe", before);
  WriteFile(dir / "gui.exe", pe);
  int status;
  std::string cui = RunTool(std::string("objdump -p '") + (dir / "cui.exe") + "'", &status);
  // Reads the unpatched image first, which shows that objdump accepts it and sees subsystem 3.
  EXPECT_NE(cui.find("Subsystem\t\t00000003"), std::string::npos) << cui;
  std::string gui = RunTool(std::string("objdump -p '") + (dir / "gui.exe") + "'", &status);
  EXPECT_EQ(status, 0) << gui;
  EXPECT_NE(gui.find("Subsystem\t\t00000002\t(Windows GUI)"), std::string::npos) << gui;
}

TEST(BundleMarkAsGuiProgram, RefusesWhatIsNoExecutable) {
  std::string pe32 = BundleTestPe32Plus();
  // Changes the magic from PE32+ to PE32. The subsystem field is at the same place in both forms,
  // so this image is accepted in the table below.
  PutLe16(pe32, 0x58, 0x10B);
  // An empty message stands for acceptance. The cut at 0x40 + 93 keeps the first byte of the
  // two-byte subsystem field and loses the second. The cut at 0x44 ends right behind the
  // signature, so the signature is recognized and the optional header is what falls short.
  struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"shorter than 64", BundleTestPe32Plus().substr(0, 63), "not a PE executable"},
      {"no MZ", "ZM" + BundleTestPe32Plus().substr(2), "not a PE executable"},
      {"offset top bit",
       [] {
         auto s = BundleTestPe32Plus();
         // Without its top bit this offset would be the valid 0x40, so the refusal shows that the
         // bit is not dropped.
         PutLe32(s, 0x3C, 0x80000040u);
         return s;
       }(),
       "not a PE executable"},
      {"no PE signature",
       [] {
         auto s = BundleTestPe32Plus();
         s[0x41] = 'X';
         return s;
       }(),
       "not a PE executable"},
      {"signature at the end",
       [] {
         auto s = BundleTestPe32Plus().substr(0, 0x44);
         return s;
       }(),
       "the PE optional header is truncated"},
      {"optional header cut", BundleTestPe32Plus().substr(0, 0x40 + 93), "the PE optional header is truncated"},
      {"ROM magic",
       [] {
         auto s = BundleTestPe32Plus();
         PutLe16(s, 0x58, 0x107);
         return s;
       }(),
       "the PE executable has no optional header"},
      {"PE32", pe32, ""},
  };
  for (auto& c : cases) {
    base::Str err;
    bool ok = sh::BundleMarkAsGuiProgram(base::Str(c.bytes.data(), (int)c.bytes.size()), &err);
    EXPECT_EQ(ok, c.message[0] == 0) << c.what;
    EXPECT_EQ(Take(err), c.message) << c.what;
  }
}

// --- The release download ---

// Serves the release zip at path and its checksum beside it, with the bodies and statuses given.
struct ReleaseStandIn {
  // WindowsBundleFixture replaces this path with the one the shell asks for.
  std::string path = "/rel.zip";
  std::string zip;
  int zipStatus = 200;
  std::string sum;
  int sumStatus = 200;
  // Declared last on purpose of order: the fields the handler reads exist before the server starts
  // and outlive it. The handler holds `this`, so the object must stay where it is, and a test can
  // change zip, digest or status between requests.
  TestHttpServer server{[this](const TestHttpRequest& r, TestHttpConn& c) {
    if (r.target == path) {
      c.Respond(zipStatus, zipStatus == 200 ? zip : "missing");
    } else if (r.target == path + ".sha256") {
      c.Respond(sumStatus, sumStatus == 200 ? sum : "missing");
    } else {
      c.Respond(404, "missing");
    }
  }};
};

std::string HexDigest(const std::string& bytes, bool upper) {
  uint8_t d[32];
  sh::Sha256(S(bytes), d);
  char hex[65];
  // Each call writes two digits and a NUL that the next call overwrites; the last NUL lands at
  // hex[64], hence the 65 bytes.
  for (int i = 0; i < 32; i++) std::snprintf(hex + 2 * i, 3, upper ? "%02X" : "%02x", d[i]);
  return hex;
}

TEST(DownloadRelease, ChecksTheBytesAgainstThePublishedDigest) {
  ReleaseStandIn site;
  site.zip = ReleaseZip(BundleTestPe32Plus());
  std::string url = site.server.Url("/rel.zip");
  // The digest may be in either case and may be followed by a file name, but a 65th digit spoils
  // it. An empty checksum file served with status 200 counts as a mismatch, while one answered
  // with 404 is reported as empty.
  struct {
    const char* what;
    std::string sum;
    int zipStatus, sumStatus;
    std::string message;  // empty: accepted
  } cases[] = {
      {"bare lower case", HexDigest(site.zip, false), 200, 200, ""},
      {"upper case", HexDigest(site.zip, true), 200, 200, ""},
      {"sha256sum line", HexDigest(site.zip, false) + "  vorn-shell-x86_64-pc-windows-msvc.zip\n", 200, 200, ""},
      {"blank line", "\n", 200, 200, url + " does not match its checksum"},
      {"empty", "", 200, 200, url + " does not match its checksum"},
      {"digest of something else", HexDigest("other", false), 200, 200, url + " does not match its checksum"},
      {"digest and one more digit", HexDigest(site.zip, false) + "0", 200, 200, url + " does not match its checksum"},
      {"checksum missing", "", 200, 404, url + ".sha256 is empty"},
      {"release missing", HexDigest(site.zip, false), 404, 200, "cannot download " + url},
  };
  for (auto& c : cases) {
    site.sum = c.sum;
    site.zipStatus = c.zipStatus;
    site.sumStatus = c.sumStatus;
    base::Str bytes, err;
    // Takes the same four arguments as FakeDownload further down; the second is a context, which
    // it gets as null here.
    bool ok = sh::DownloadRelease(S(url), nullptr, &bytes, &err);
    EXPECT_EQ(ok, c.message.empty()) << c.what;
    EXPECT_EQ(Take(err), c.message) << c.what;
    std::string got = Take(bytes);
    // The bytes are compared after a success alone; a refusal is judged by its message.
    if (ok) EXPECT_EQ(got, site.zip) << c.what;
  }
}

TEST(DownloadRelease, NoServerMeansNoDownload) {
  std::string url;
  {
    // The server is gone at the end of this block, so `url` names a port where it no longer
    // answers.
    ReleaseStandIn gone;
    url = gone.server.Url("/rel.zip");
  }
  base::Str bytes, err;
  EXPECT_FALSE(sh::DownloadRelease(S(url), nullptr, &bytes, &err));
  EXPECT_EQ(Take(err), "cannot download " + url);
  EXPECT_EQ(bytes.s, nullptr);
}

// --- The whole bundle ---

const char* const kReleasePath = "/tarnwick/vorn-kit/releases/download/v0.7.3/vorn-shell-x86_64-pc-windows-msvc.zip";

// An application folder, a shell home and an output folder in one temporary folder, and a release
// site on 127.0.0.1 that the shell finds through VORN_SHELL_RELEASE_BASE.
struct WindowsBundleFixture {
  // The order of the members matters: the paths need `dir`, `cache` needs `home`, and the
  // environment variables need both the running server and `home`.
  TempDir dir;
  ReleaseStandIn site;
  std::string app = dir / "app";
  std::string out = dir / "out";
  std::string home = dir / "home";
  std::string cache = home + "/cache/runtime/v0.7.3/x86_64-pc-windows-msvc/vorn-shell.exe";
  // The base ends in a slash and kReleasePath starts with one; the shell has to join them with a
  // single slash, as the URLs in the error tests show.
  ScopedEnv base{"VORN_SHELL_RELEASE_BASE", site.server.Url("/")};
  ScopedEnv shellHome{"VORN_SHELL_HOME", home};
  std::string exe = BundleTestPe32Plus();

  WindowsBundleFixture() {
    mkdir(app.c_str(), 0755);
    mkdir((app + "/lib").c_str(), 0755);
    WriteFile(app + "/vorn-shell.json",
              R"({"id": "com.example.notes", "name": "Notes", "version": "1.2.0", "entry": "main.js"})");
    WriteFile(app + "/main.js", "export default class {}\n");
    WriteFile(app + "/lib/util.js", "export const x = 1;\n");
    site.path = kReleasePath;
    site.zip = ReleaseZip(exe);
    // Digits in upper case and a file name behind them, so whole bundles also run through the more
    // lenient side of the digest check.
    site.sum = HexDigest(site.zip, true) + "  vorn-shell-x86_64-pc-windows-msvc.zip\n";
  }

  // The command's message, or "error: " and its error.
  std::string Bundle(const std::string& icon = "") {
    sh::Invocation in;
    in.command = sh::ShellCommand::Bundle;
    in.platform_given = true;
    in.platform = sh::BundlePlatform::windows;
    in.out = S(out);
    // Empty by default, which stands for a bundle without an icon.
    in.icon = S(icon);
    base::Str message, err;
    if (!sh::ShellBundle(S(app), in, &message, &err)) return "error: " + Take(err);
    return Take(message);
  }
};

TEST(BundleWindows, BuildsAZipThatTheZipToolsReadAndWorksOfflineTheSecondTime) {
  WindowsBundleFixture f;
  std::string zipPath = f.out + "/notes-1.2.0-windows-x86_64.zip";
  EXPECT_EQ(f.Bundle(),
            "bundled " + zipPath +
                "\nUnzip it anywhere and open Notes.exe; it needs no installation. It carries vorn-shell 0.7.3.");
  // One request for the archive and one for its checksum.
  EXPECT_EQ(f.site.server.RequestCount(), 2);
  std::string zip = ReadFile(zipPath);
  std::string exe = Entry(zip, "notes-1.2.0-windows-x86_64/Notes.exe");
  // If the entry cannot be read, `exe` holds the error text, and this assertion prints it before
  // the substr below is reached.
  ASSERT_EQ(exe.size(), f.exe.size()) << exe;
  EXPECT_EQ(exe.substr(0x40 + 92, 2), std::string("\x02\x00", 2));
  // The cache keeps the executable as it was published, with its digest.
  EXPECT_EQ(ReadFile(f.cache), f.exe);
  EXPECT_EQ(ReadFile(f.cache + ".sha256").substr(0, 64), HexDigest(f.exe, false));
  if (HaveTool("unzip") && HaveTool("zipinfo")) {
    int status;
    std::string test = RunTool("unzip -t '" + zipPath + "'", &status);
    EXPECT_EQ(status, 0) << test;
    std::string list = RunTool("zipinfo -1 '" + zipPath + "'", &status);
    // Compares the complete listing, so an additional entry or a changed order fails as well.
    EXPECT_EQ(list,
              "notes-1.2.0-windows-x86_64/\nnotes-1.2.0-windows-x86_64/Notes.exe\nnotes-1.2.0-windows-x86_64/app/\n"
              "notes-1.2.0-windows-x86_64/app/lib/\nnotes-1.2.0-windows-x86_64/app/lib/util.js\n"
              "notes-1.2.0-windows-x86_64/app/main.js\nnotes-1.2.0-windows-x86_64/app/vorn-shell.json\n");
    std::string modes = RunTool("zipinfo '" + zipPath + "' notes-1.2.0-windows-x86_64/Notes.exe", &status);
    // The archive records Unix permissions, so the program keeps its execute bits when unpacked on
    // a Unix system.
    EXPECT_NE(modes.find("-rwxr-xr-x"), std::string::npos) << modes;
  }
  if (HaveTool("objdump")) {
    WriteFile(f.dir / "Notes.exe", exe);
    int status;
    std::string pe = RunTool("objdump -p '" + (f.dir / "Notes.exe") + "'", &status);
    EXPECT_NE(pe.find("Subsystem\t\t00000002\t(Windows GUI)"), std::string::npos) << pe;
  }
  // With the server stopped, the next bundle can get its runtime from the cache alone. The changed
  // main.js shows that the archive is written anew and not just left from the first run.
  f.site.server.Stop();
  WriteFile(f.app + "/main.js", "export default class { second() {} }\n");
  EXPECT_EQ(f.Bundle().substr(0, 8), "bundled ");
  EXPECT_EQ(Entry(ReadFile(zipPath), "notes-1.2.0-windows-x86_64/app/main.js"),
            "export default class { second() {} }\n");
}

TEST(BundleWindows, ABadReleaseLeavesNoBundleAndNoCache) {
  WindowsBundleFixture f;
  std::string url = f.site.server.Url(kReleasePath);
  // The digest line is blank, so the archive arrives but is refused.
  f.site.sum = "\n";
  EXPECT_EQ(f.Bundle(), "error: " + url + " does not match its checksum");
  f.site.sumStatus = 404;
  EXPECT_EQ(f.Bundle(), "error: " + url + ".sha256 is empty");
  // The checksum still answers 404 here, yet the message is about the archive: its own failure is
  // reported first.
  f.site.zipStatus = 404;
  EXPECT_EQ(f.Bundle(), "error: cannot download " + url);
  f.site.zipStatus = 200;
  f.site.sumStatus = 200;
  // The text is 65 bytes long, past the 64-byte minimum, so it is refused for its content. The
  // digest has to be computed again, or the checksum would stop the run before the executable is
  // looked at.
  f.site.zip = ReleaseZip("not an executable at all, but long enough to be read as one......");
  f.site.sum = HexDigest(f.site.zip, false);
  EXPECT_EQ(f.Bundle(), "error: " + url + " holds no Windows executable");
  // Checked after all four failures, so none of them left a cached program or an archive.
  EXPECT_EQ(ReadFile(f.cache), "<missing>");
  EXPECT_EQ(ReadFile(f.out + "/notes-1.2.0-windows-x86_64.zip"), "<missing>");
}

TEST(BundleWindows, ADamagedCacheIsRefusedNotReplaced) {
  WindowsBundleFixture f;
  ASSERT_EQ(f.Bundle().substr(0, 8), "bundled ");
  // Counted after the first good run; the same number at the end proves that a damaged cache does
  // not lead to a new download.
  int requests = f.site.server.RequestCount();
  std::string damaged = f.exe;
  // Flips one bit behind the fields that are checked for a PE image, so the file still looks like
  // an executable and the stored digest has to catch it.
  damaged[0x100] ^= 1;
  WriteFile(f.cache, damaged);
  EXPECT_EQ(f.Bundle(),
            "error: " + f.cache + " does not match the checksum stored beside it; remove it to download it again");
  // Two bytes fit neither the format nor the digest. The message names the format, so that check
  // comes first.
  WriteFile(f.cache, "MZ");
  EXPECT_EQ(f.Bundle(), "error: " + f.cache + " is not a Windows executable");
  EXPECT_EQ(f.site.server.RequestCount(), requests);
  // The refused file is left for the user to remove, as the checksum message asks.
  EXPECT_EQ(ReadFile(f.cache), "MZ");
}

TEST(BundleWindows, TheIconIsNamedAsNotEmbedded) {
  WindowsBundleFixture f;
  // Four bytes for each of 32 x 32 pixels; PngEncode is given a single side length, so the icon is
  // square.
  std::vector<unsigned char> px(32 * 32 * 4, 200);
  base::Str png, err;
  ASSERT_TRUE(sh::PngEncode(px.data(), 32, &png, &err));
  WriteFile(f.dir / "icon.png", Take(png));
  std::string message = f.Bundle(f.dir / "icon.png");
  // Starts at the first line break and so leaves out the line with the archive's path.
  EXPECT_EQ(message.substr(message.find('\n')),
            "\nUnzip it anywhere and open Notes.exe; it needs no installation. It carries vorn-shell 0.7.3.\n"
            "The icon is not embedded: the executable keeps vorn-shell's.");
}

// A download seam: hands out the bytes given, or fails with or without a message.
struct FakeRelease {
  std::string bytes;
  bool ok = true;
  // Left empty together with ok = false, it stands for a download that fails without setting an
  // error.
  std::string message;
  int calls = 0;
};
bool FakeDownload(base::Str url, void* context, base::Str* bytes, base::Str* error) {
  // The context is the pointer the test passed to BundleWindowsRuntimeFrom, which hands it through
  // unchanged.
  auto* fake = (FakeRelease*)context;
  fake->calls++;
  // The version asked for, 9.9.9, must appear in the URL as the tag v9.9.9.
  EXPECT_NE(Str(url).find("/v9.9.9/vorn-shell-x86_64-pc-windows-msvc.zip"), std::string::npos) << Str(url);
  if (!fake->ok) {
    // Results are handed out as copies, so freeing them does not touch the strings of the fake.
    if (!fake->message.empty()) *error = base::StrDup(S(fake->message));
    return false;
  }
  *bytes = base::StrDup(S(fake->bytes));
  return true;
}

TEST(BundleWindowsRuntimeFrom, ReleaseProblemsAndAnEmptyCachePath) {
  ScopedEnv site{"VORN_SHELL_RELEASE_BASE", "http://127.0.0.1:9/"};
  std::string url =
      "http://127.0.0.1:9/tarnwick/vorn-kit/releases/download/v9.9.9/vorn-shell-x86_64-pc-windows-msvc.zip";
  // A failure without a message gets a general one, and a message that was set is passed on as it
  // is. Problems inside the archive are reported in the words of the zip reader, while bytes that
  // are no PE image are reported with the URL.
  struct {
    const char* what;
    FakeRelease fake;
    std::string message;
  } cases[] = {
      {"no message", {"", false, ""}, "cannot download vorn-shell for Windows"},
      {"its message", {"", false, "offline"}, "offline"},
      {"not a zip", {"plain text", true, ""}, "not a zip archive"},
      {"no executable in it",
       {[] {
          // Builds a valid archive whose one file has another name, so the failure comes from the
          // lookup and not from the format.
          sh::BundleTree t;
          t.Add(base::Str("other/file"), base::StrDup(base::Str("x")), false, false);
          base::Str z;
          sh::WriteZip(&t, &z, nullptr);
          t.Free();
          return Take(z);
        }(),
        true, ""},
       "the zip archive holds no vorn-shell-x86_64-pc-windows-msvc/vorn-shell.exe"},
      {"no PE", {ReleaseZip(std::string(100, 'M')), true, ""}, url + " holds no Windows executable"},
  };
  for (auto& c : cases) {
    base::Str exe, err;
    // The empty first argument is the cache path, so these runs depend on nothing stored earlier.
    EXPECT_FALSE(sh::BundleWindowsRuntimeFrom(base::Str(), S("9.9.9"), FakeDownload, &c.fake, &exe, &err)) << c.what;
    EXPECT_EQ(Take(err), c.message) << c.what;
  }
  FakeRelease good{ReleaseZip(BundleTestPe32Plus()), true, ""};
  // Two identical runs: with a cache the second would not need the download, so the call count
  // below tells the difference.
  for (int i = 0; i < 2; i++) {
    base::Str exe, err;
    ASSERT_TRUE(sh::BundleWindowsRuntimeFrom(base::Str(), S("9.9.9"), FakeDownload, &good, &exe, &err)) << Take(err);
    EXPECT_EQ(Take(exe), BundleTestPe32Plus());
  }
  EXPECT_EQ(good.calls, 2);  // nothing kept without a cache path
}

}  // namespace bundle_windows_test
