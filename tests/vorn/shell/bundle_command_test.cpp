// The bundle command: its checks and messages in their order, the names it derives, the icon
// reader (against ImageMagick's own decoding of the same files), the walk of an application's
// files (what is left out, links, cycles, execute bits) and the small file operations.
#include "vorn/shell/bundle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/shell/archive_writers.h"
#include "vorn/shell/codecs.h"

#include "vorn/shell/shell_test_util.h"

namespace bundle_command_test {

using namespace shell_test;
using namespace vorn::shell;

// --- Names ---

TEST(BundleNames, SlugKeepsLettersAndDigitsJoinedByOneDash) {
  // Letters are lower-cased, each run of other bytes becomes one dash, and no dash stays at either
  // end. Bytes outside ASCII count as separators, which is why the second row keeps only "ber".
  // Its literal is split because a hex escape takes in the hex digits after it and would swallow
  // the "b".
  struct Case {
    const char* text;
    const char* slug;
  } cases[] = {
      {"My App 2!", "my-app-2"},
      {"\xc3\x9c"
       "ber",
       "ber"},
      {"--Hello, World--", "hello-world"},
      {"!!!", ""},
      {"", ""},
      {"a\xe2\x80\xa8"
       "b",
       "a-b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(Slug(base::Str(c.text))), c.slug) << c.text;
}

// Unsafe and control bytes become "-", then blanks and dots are trimmed from both ends: "  My:
// App.. " turns into "  My- App.. " and then "My- App". If the trim leaves nothing, as for ". .
// .", the call returns false.
TEST(BundleNames, FileNameReplacesUnsafeBytesAndTrims) {
  struct Case {
    const char* name;
    bool ok;
    const char* file;
  } cases[] = {
      {"  My: App.. ", true, "My- App"},
      {". . .", false, ""},
      {"a/b\\c*d?e<f>g|h\"i\tj\x7f", true, "a-b-c-d-e-f-g-h-i-j-"},
      {"Caf\xc3\xa9 \xe2\x98\x95", true, "Caf\xc3\xa9 \xe2\x98\x95"},
      {"ab\xe2\x98", true, "ab\xe2\x98"},   // a cut sequence is copied byte by byte
      {"\n\r\tName\t.", true, "---Name-"},  // control bytes become "-" before the trim
  };
  for (const Case& c : cases) {
    base::Str out;
    EXPECT_EQ(BundleFileName(base::Str(c.name), &out), c.ok) << c.name;
    if (c.ok) EXPECT_EQ(Take(out), c.file) << c.name;
  }
}

// The command is the slug of the name, or else of the id's last part, or else "app". The file name
// is worked out separately: "!!!" has no slug but is a usable file name, so there only the command
// falls back, to "tool". The stem joins command, version and platform with dashes.
TEST(BundleNames, CommandFallsBackToTheIdsLastPartThenApp) {
  struct Case {
    const char* id;
    const char* name;
    const char* version;
    BundlePlatform platform;
    const char* command;
    const char* file;
    const char* stem;
  } cases[] = {
      {"com.example.tool", "My Tool", "1.2.0", BundlePlatform::linux, "my-tool", "My Tool", "my-tool-1.2.0-linux"},
      {"com.example.Tool", "!!!", "unknown", BundlePlatform::macos, "tool", "!!!", "tool-unknown-macos"},
      {"com.example._", "...", "0.1.0", BundlePlatform::windows, "app", "app", "app-0.1.0-windows"},
      {"plain", "? ?", "1.0.0", BundlePlatform::linux, "plain", "- -", "plain-1.0.0-linux"},
  };
  for (const Case& c : cases) {
    PluginManifest m;
    m.id = base::Str(c.id);
    m.name = base::Str(c.name);
    m.version = base::Str(c.version);
    BundleNames names;
    ASSERT_TRUE(BundleNamesFrom(m, c.platform, &names));
    EXPECT_EQ(Str(names.command), c.command) << c.name;
    EXPECT_EQ(Str(names.file_name), c.file) << c.name;
    EXPECT_EQ(Str(names.app_name), std::string(c.file) + ".app") << c.name;
    EXPECT_EQ(Str(names.stem), c.stem) << c.name;
    names.Free();
  }
  PluginManifest m;
  EXPECT_FALSE(BundleNamesFrom(m, BundlePlatform::linux, nullptr));
}

TEST(BundleNames, PlatformsParseExactlyAndTheHostIsLinux) {
  // Starts as windows, which is not parsed below, so a successful parse has to write. The refused
  // names must then leave the last good value, linux.
  BundlePlatform p = BundlePlatform::windows;
  EXPECT_TRUE(BundlePlatformParse(base::Str("macos"), &p));
  EXPECT_EQ(p, BundlePlatform::macos);
  EXPECT_TRUE(BundlePlatformParse(base::Str("linux"), &p));
  EXPECT_EQ(p, BundlePlatform::linux);
  for (const char* bad : {"Linux", "win", "", "macos "}) {
    EXPECT_FALSE(BundlePlatformParse(base::Str(bad), &p)) << bad;
    EXPECT_EQ(p, BundlePlatform::linux);
  }
  // The host depends on where the tests are built, so this expectation holds on Linux only.
  EXPECT_EQ(BundleHostPlatform(), BundlePlatform::linux);
}

// --- Paths and files ---

TEST(BundleFiles, JoinDiskAndParentPath) {
  // One "/" goes between the parts unless the left one already ends in a slash or backslash. If
  // either part is empty, the other comes back without a separator.
  EXPECT_EQ(Take(JoinDisk(base::Str("out/"), base::Str("x"))), "out/x");
  EXPECT_EQ(Take(JoinDisk(base::Str("out\\"), base::Str("x"))), "out\\x");
  EXPECT_EQ(Take(JoinDisk(base::Str("out"), base::Str("x"))), "out/x");
  EXPECT_EQ(Take(JoinDisk(base::Str(""), base::Str("x"))), "x");
  EXPECT_EQ(Take(JoinDisk(base::Str("out"), base::Str(""))), "out");
  // Slashes at the end are dropped before the last part is taken off, and a run of slashes counts
  // as one: "/a/b//c" gives "/a/b". A path directly below the root has the parent "/"; one with no
  // folder in front gives ".".
  struct Case {
    const char* path;
    const char* parent;
  } cases[] = {{"/a", "/"}, {"a", "."},          {"a/b/", "a"}, {"a//b", "a"}, {"///", "."},
               {"", "."},   {"/a/b//c", "/a/b"}, {"a\\b", "a"}, {"//a", "/"}};
  for (const Case& c : cases) EXPECT_EQ(Take(ParentPath(base::Str(c.path))), c.parent) << c.path;
}

TEST(BundleFiles, MakeDirectoriesCreatesParentsPrivateAndFailsThroughAFile) {
  TempDir dir;
  std::string deep = dir / "a/b/c";
  base::Str err;
  ASSERT_TRUE(DependencyMakeDirectories(S(deep), &err)) << Take(err);
  struct stat st;
  ASSERT_EQ(stat(deep.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(DependencyMakeDirectories(S(deep), &err));  // already there
  WriteFile(dir / "file", "x");
  // A regular file stands where a folder is needed. The message gives the full path asked for, not
  // the part that failed.
  std::string through = dir / "file/sub/deeper";
  EXPECT_FALSE(DependencyMakeDirectories(S(through), &err));
  EXPECT_EQ(Take(err), "creating " + through + " failed");
  EXPECT_FALSE(DependencyMakeDirectories(base::Str(""), &err));
  EXPECT_EQ(Take(err), "dependency cache path is empty or too long");
  // One slash and 1023 letters make 1024 bytes, and the failure is reported without a place for
  // its message.
  EXPECT_FALSE(DependencyMakeDirectories(S("/" + std::string(1023, 'a')), nullptr));
}

TEST(BundleFiles, ReplaceFileRenamesOverTheOldFileAndNeverWritesThroughALink) {
  TempDir dir;
  std::string target = dir / "install.sh", victim = dir / "victim";
  WriteFile(target, "old");
  WriteFile(victim, "private");
  // Whatever waits under the partial name (here a link to another file) is not written through.
  ASSERT_EQ(symlink(victim.c_str(), (target + ".partial").c_str()), 0);
  base::Str err;
  // The bytes go to the target's name plus ".partial", which is then renamed over the target, so a
  // reader finds the old file or the new one, never half of one.
  ASSERT_TRUE(ReplaceFile(S(target), base::Str("new bytes"), &err)) << Take(err);
  EXPECT_EQ(ReadFile(target), "new bytes");
  EXPECT_EQ(ReadFile(victim), "private");
  // access follows links and the victim exists, so a link left under the partial name would be
  // found here.
  EXPECT_NE(access((target + ".partial").c_str(), F_OK), 0);

  // A link in the final place is replaced by the file, its target left alone.
  std::string linked = dir / "linked";
  ASSERT_EQ(symlink(victim.c_str(), linked.c_str()), 0);
  ASSERT_TRUE(ReplaceFile(S(linked), base::Str("file"), &err));
  struct stat st;
  // lstat looks at the name itself; stat would follow a link left in place and report the victim,
  // which is a regular file too.
  ASSERT_EQ(lstat(linked.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadFile(victim), "private");

  // A folder in the way: the rename fails, the partial file is gone.
  std::string folder = dir / "folder";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  WriteFile(folder + "/inside", "x");
  EXPECT_FALSE(ReplaceFile(S(folder), base::Str("x"), &err));
  // A failed rename is reported with the target's name. When the partial file itself cannot be
  // created, as in the missing folder below, the message names the .partial path.
  EXPECT_EQ(Take(err), "cannot write " + folder);
  EXPECT_NE(access((folder + ".partial").c_str(), F_OK), 0);
  std::string missing = dir / "no/such/file";
  EXPECT_FALSE(ReplaceFile(S(missing), base::Str("x"), &err));
  EXPECT_EQ(Take(err), "cannot write " + missing + ".partial");
}

TEST(BundleFiles, CanonicalAndShaHex) {
  TempDir dir;
  ASSERT_EQ(mkdir((dir / "real").c_str(), 0700), 0);
  ASSERT_EQ(symlink((dir / "real").c_str(), (dir / "link").c_str()), 0);
  base::Str out, err;
  // The path mixes a link, ".." and ".", and the result must hold none of them. The temp folder
  // may itself lie behind a link, so the expectation is built from realpath.
  ASSERT_TRUE(shell_bundle_Canonical(S(dir / "link/../real/."), &out, &err)) << Take(err);
  char real[4096];
  ASSERT_NE(realpath(dir.path, real), nullptr);
  EXPECT_EQ(Take(out), std::string(real) + "/real");
  EXPECT_FALSE(shell_bundle_Canonical(S(dir / "missing"), &out, &err));
  EXPECT_EQ(Take(err), "cannot read " + (dir / "missing"));
  EXPECT_EQ(Take(Sha256Hex(base::Str("abc"))), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// --- The icon ---

// A PNG from raw scanlines (each starting with its filter byte), its IDAT stream cut into `parts`
// chunks, with an ancillary chunk before the first when asked.
std::string MakePng(u32 width, u32 height, int depth, int colour, int interlace, const std::string& lines,
                    int parts = 1, bool ancillary = false) {
  // compressBound gives the worst-case size; compress2 then sets size to the bytes really written,
  // and the resize drops the rest so that no padding ends up in an IDAT chunk.
  uLongf size = compressBound(lines.size());
  std::string z(size, '\0');
  EXPECT_EQ(compress2((Bytef*)z.data(), &size, (const Bytef*)lines.data(), lines.size(), 9), Z_OK);
  z.resize(size);
  base::StrBuilder b;
  b.Append(base::Str("\x89PNG\r\n\x1a\n", 8));
  // IHDR is 13 bytes: width and height as big-endian 32-bit numbers, then depth, colour type,
  // compression, filter method and interlace. Bytes 10 and 11 stay zero, the only value PNG
  // defines for them.
  unsigned char ihdr[13] = {};
  for (int i = 0; i < 4; i++) {
    ihdr[i] = (unsigned char)(width >> (24 - 8 * i));
    ihdr[4 + i] = (unsigned char)(height >> (24 - 8 * i));
  }
  ihdr[8] = (unsigned char)depth;
  ihdr[9] = (unsigned char)colour;
  ihdr[12] = (unsigned char)interlace;
  AppendPngChunk(&b, "IHDR", ihdr, 13);
  // Ten bytes with a zero inside, after "Comment", so the length has to be given.
  if (ancillary) AppendPngChunk(&b, "tEXt", "Comment\0hi", 10);
  size_t at = 0;
  for (int p = 0; p < parts; p++) {
    // The last chunk takes what the division leaves over: 101 bytes in two parts are cut into 50
    // and 51.
    size_t n = p == parts - 1 ? z.size() - at : z.size() / parts;
    AppendPngChunk(&b, "IDAT", z.data() + at, (int)n);
    at += n;
  }
  AppendPngChunk(&b, "IEND", nullptr, 0);
  return Take(b.TakeStr());
}

// Rows of an RGBA image with filter None and a pattern in every channel.
std::string RgbaLines(int edge) {
  // The four channels follow different formulas, so swapped channels or shifted rows would change
  // the result.
  std::string lines;
  for (int y = 0; y < edge; y++) {
    lines.push_back(0);
    for (int x = 0; x < edge; x++) {
      lines.push_back((char)(x * 7 + y));
      lines.push_back((char)(y * 3));
      lines.push_back((char)(x ^ y));
      lines.push_back((char)(255 - x));
    }
  }
  return lines;
}

std::string ReadIconPixels(const std::string& path, int* width, int* height, std::string* error) {
  unsigned char* pixels = nullptr;
  base::Str err;
  bool ok = BundleReadIcon(S(path), &pixels, width, height, &err);
  *error = Take(err);
  std::string out = ok ? std::string((const char*)pixels, (size_t)*width * *height * 4) : std::string();
  // Runs after success and failure alike, as freeing null does nothing. The buffer is released
  // with free, so the reader must allocate it to match.
  std::free(pixels);
  return out;
}

// The decoded pixels equal ImageMagick's RGBA reading of the same file.
void ExpectDecodedAsImageMagickDoes(const std::string& png, const std::string& label) {
  int status = 0;
  std::string raw = png + ".rgba";
  // pngcheck only adds detail to a failure's message; its status is overwritten by that of
  // convert, the one checked.
  std::string info = RunTool("pngcheck -vv '" + png + "'", &status);
  RunTool("convert '" + png + "' -depth 8 rgba:'" + raw + "'", &status);
  ASSERT_EQ(status, 0) << label;
  int w = 0, h = 0;
  std::string error;
  std::string pixels = ReadIconPixels(png, &w, &h, &error);
  EXPECT_EQ(error, "") << label;
  // The callers' images are 37 pixels square. With this odd edge a grey row is 37 bytes and an RGB
  // row 111, neither a multiple of four, so a reader that assumed padded rows would go wrong.
  EXPECT_EQ(w, 37) << label;
  EXPECT_EQ(h, 37) << label;
  // Compared inside EXPECT_TRUE so that a mismatch does not print thousands of raw bytes.
  EXPECT_TRUE(pixels == ReadFile(raw)) << label << "\n" << info;
}

TEST(BundleIcon, DecodesEveryFilterAndColourTypeAsImageMagickDoes) {
  if (!HaveTool("convert") || !HaveTool("pngcheck")) GTEST_SKIP() << "ImageMagick or pngcheck is not installed";
  TempDir dir;
  // ImageMagick's adaptive filtering of a plasma picks Sub, Up, Average and Paeth rows (pngcheck
  // lists them in a failure's message); colour types 6, 2 and 0 at 8 bits.
  // The opaque kinds have no alpha at all: ImageMagick would add a tRNS chunk, which a bundle icon
  // does not use.
  const char* kinds[] = {"-alpha set -channel A -fx 'i/w' +channel -define png:color-type=6",
                         "-alpha off -define png:color-type=2", "-alpha off -colorspace gray -define png:color-type=0"};
  for (const char* kind : kinds) {
    std::string png = dir / "icon.png";
    std::string make =
        std::string("convert -size 37x37 -seed 7 plasma:fractal -depth 8 ") + kind + " '" + png + "' 2>/dev/null";
    ASSERT_EQ(system(make.c_str()), 0) << make;
    ExpectDecodedAsImageMagickDoes(png, kind);
  }
  // Grey with alpha (which ImageMagick writes at 16 bits), unfiltered rows of grey and alpha.
  std::string lines;
  // Two bytes a pixel make rows of 75 bytes with the filter byte. Nothing wraps at this size: grey
  // reaches 252 and alpha falls to 75.
  for (int y = 0; y < 37; y++) {
    lines.push_back(0);
    for (int x = 0; x < 37; x++) {
      lines.push_back((char)(x * 6 + y));
      lines.push_back((char)(255 - y * 5));
    }
  }
  WriteFile(dir / "grey-alpha.png", MakePng(37, 37, 8, 4, 0, lines));
  ExpectDecodedAsImageMagickDoes(dir / "grey-alpha.png", "grey and alpha");
}

TEST(BundleIcon, TwoIdatChunksAndAnAncillaryChunkDecodeAsOneStream) {
  TempDir dir;
  std::string lines = RgbaLines(20);
  // The compressed data is cut in half, so the reader has to join both chunks before inflating,
  // and step over the text chunk in front of them.
  WriteFile(dir / "split.png", MakePng(20, 20, 8, 6, 0, lines, 2, true));
  int w = 0, h = 0;
  std::string error;
  std::string pixels = ReadIconPixels(dir / "split.png", &w, &h, &error);
  ASSERT_EQ(error, "");
  ASSERT_EQ(pixels.size(), 20u * 20 * 4);
  // Row y starts at y * 80 in the pixels but at y * 81 + 1 in the source, which has a filter byte
  // before each row. For row 2 that is 160 against 163.
  for (int y = 0; y < 20; y++)
    EXPECT_EQ(pixels.substr((size_t)y * 80, 80), lines.substr((size_t)y * 81 + 1, 80)) << "row " << y;
}

TEST(BundleIcon, DamagedAndUnsupportedFilesFailWithTheirMessages) {
  TempDir dir;
  // The valid image that some damaged ones are cut from. The signature takes 8 bytes and the IHDR
  // chunk 25 (length, type, 13 bytes of data, checksum), so the IDAT chunk starts at byte 33 and
  // its data at 41. The "no header" and "damaged stream" rows rely on these offsets.
  std::string good = MakePng(4, 4, 8, 6, 0, RgbaLines(4));
  // PNG defines row filters 0 to 4, so 5 is the first invalid one.
  std::string badFilter = RgbaLines(4);
  badFilter[0] = 5;
  // Keeps 40 of the 68 bytes that four rows of 17 need.
  std::string shortRows = RgbaLines(4).substr(0, 40);
  std::string palette(4 * 5, '\0');
  // The message depends on how far reading gets. Without the signature the file is not a PNG
  // image; a missing header, or one with an unsupported size, depth, colour type or interlacing,
  // gives the 8-bit message; damaged or missing data after an accepted header is "not a PNG image"
  // again.
  const std::string notPng = " is not a PNG image", depth = "the icon is not an 8-bit RGB PNG";
  // 0x80000000 turns negative as a signed 32-bit number, and 60000 * 60000 pixels of 4 bytes are
  // 14.4 billion bytes, more than 32 bits can count. The truncated file loses 20 bytes: the 12 of
  // IEND and the last 8 of the IDAT chunk.
  struct Case {
    const char* label;
    std::string bytes;
    std::string message;  // a leading " " stands for the path before it
  } cases[] = {
      {"text", "hello, not an image", notPng},
      {"short", "\x89PNG\r\n\x1a\n", depth},
      {"nineteen", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(11, '\0'), depth},
      {"palette", MakePng(4, 4, 8, 3, 0, palette), depth},
      {"sixteen bits", MakePng(4, 4, 16, 6, 0, RgbaLines(4)), depth},
      {"interlaced", MakePng(4, 4, 8, 6, 1, RgbaLines(4)), depth},
      {"no header", good.substr(0, 8) + good.substr(33), depth},
      {"zero width", MakePng(0, 4, 8, 6, 0, RgbaLines(4)), depth},
      {"negative width", MakePng(0x80000000u, 4, 8, 6, 0, RgbaLines(4)), depth},
      {"truncated chunk", good.substr(0, good.size() - 20), notPng},
      {"bad filter", MakePng(4, 4, 8, 6, 0, badFilter), notPng},
      {"rows missing", MakePng(4, 4, 8, 6, 0, shortRows), notPng},
      {"huge header", MakePng(60000, 60000, 8, 6, 0, RgbaLines(4)), notPng},
      {"damaged stream", good.substr(0, 41) + std::string(8, '\x55') + good.substr(49), notPng},
  };
  for (const Case& c : cases) {
    std::string path = dir / "icon.png";
    WriteFile(path, c.bytes);
    int w = 0, h = 0;
    std::string error;
    ReadIconPixels(path, &w, &h, &error);
    EXPECT_EQ(error, c.message[0] == ' ' ? path + c.message : c.message) << c.label;
  }
  std::string error;
  int w = 0, h = 0;
  ReadIconPixels(dir / "missing.png", &w, &h, &error);
  EXPECT_EQ(error, "cannot read " + (dir / "missing.png"));
}

// --- The application walk ---

std::string Paths(const std::string& app, const std::string& excluded, std::string* error) {
  base::Str out, err;
  // "S/app" is where the application goes inside the archive; the listing also holds its parent,
  // "S".
  bool ok = BundleApplicationPaths(S(app), base::Str("S/app"), S(excluded), &out, &err);
  *error = Take(err);
  return ok ? Take(out) : "<failed>";
}

void Mkdir(const std::string& path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path; }

TEST(BundleWalk, LeavesOutHiddenAndEditorFilesAndKeepsByteOrder) {
  TempDir dir;
  std::string app = dir / "app";
  Mkdir(app);
  for (const char* f : {"main.js", "vorn-shell.json", "B.js", ".env", "jsconfig.json", "AGENTS.md", "vorn-kit.d.ts"})
    WriteFile(app + "/" + f, "x");
  Mkdir(app + "/node_modules");
  WriteFile(app + "/node_modules/dep.js", "x");
  Mkdir(app + "/.git");
  WriteFile(app + "/.git/HEAD", "x");
  Mkdir(app + "/lib");
  // The rules differ by depth: jsconfig.json and AGENTS.md are left out at the top of the
  // application but kept in lib, while hidden files, node_modules and vorn-kit.d.ts are left out
  // in both places.
  for (const char* f : {"z.js", "AGENTS.md", "jsconfig.json", "vorn-kit.d.ts", ".hidden"})
    WriteFile(app + "/lib/" + f, "x");
  Mkdir(app + "/lib/node_modules");
  Mkdir(app + "/lib/a");
  WriteFile(app + "/lib/a/deep.js", "x");
  std::string error;
  // Byte order puts capitals first, so B.js precedes lib and AGENTS.md precedes a. A folder's
  // contents follow it directly, before its next sibling.
  EXPECT_EQ(Paths(app, "", &error),
            "S\nS/app\nS/app/B.js\nS/app/lib\nS/app/lib/AGENTS.md\nS/app/lib/a\nS/app/lib/a/deep.js\n"
            "S/app/lib/jsconfig.json\nS/app/lib/z.js\nS/app/main.js\nS/app/vorn-shell.json")
      << error;
}

TEST(BundleWalk, SkipsTheOutputFolderInsideTheApplication) {
  TempDir dir;
  std::string app = dir / "app";
  Mkdir(app);
  WriteFile(app + "/main.js", "x");
  Mkdir(app + "/dist");
  WriteFile(app + "/dist/old.tar.gz", "x");
  base::Str canonical;
  // The folder to skip is handed over with its links resolved, since the temp folder may lie
  // behind one. The folder itself is left out of the listing, not just its contents.
  ASSERT_TRUE(shell_bundle_Canonical(S(app + "/dist"), &canonical, nullptr));
  std::string error;
  EXPECT_EQ(Paths(app, Take(canonical), &error), "S\nS/app\nS/app/main.js") << error;
}

TEST(BundleWalk, LinksInsideAreWalkedOnceCyclesEndAndLinksOutsideAreRefused) {
  TempDir dir;
  std::string app = dir / "app";
  Mkdir(app);
  Mkdir(app + "/a");
  WriteFile(app + "/a/x.js", "x");
  ASSERT_EQ(symlink("a", (app + "/b").c_str()), 0);          // a folder walked already
  ASSERT_EQ(symlink("..", (app + "/a/up").c_str()), 0);      // a cycle back to the top
  ASSERT_EQ(symlink("a/x.js", (app + "/y.js").c_str()), 0);  // a file inside
  ASSERT_EQ(symlink("missing", (app + "/dangling").c_str()), 0);
  std::string error;
  // In byte order a comes before b, so a is walked and b, the same folder, is listed without
  // contents. a/up leads back to the top and is likewise only listed. The link to a file is listed
  // as y.js, and the dangling link is left out without an error.
  EXPECT_EQ(Paths(app, "", &error), "S\nS/app\nS/app/a\nS/app/a/up\nS/app/a/x.js\nS/app/b\nS/app/y.js") << error;

  WriteFile(dir / "secret", "private key");
  Mkdir(dir / "private");
  // Relative targets start from the link's own folder, app/a, so two steps up lead to the folder
  // that holds the application.
  for (const char* target : {"../../secret", "../../private"}) {
    std::string link = app + "/a/leak";
    // The second round reuses the name; in the first there is nothing to remove and the failure is
    // ignored.
    unlink(link.c_str());
    ASSERT_EQ(symlink(target, link.c_str()), 0);
    // One such link fails the whole listing, be it to a file or a folder, and the error names the
    // link and not its target.
    EXPECT_EQ(Paths(app, "", &error), "<failed>");
    EXPECT_EQ(error, link + " points outside the application") << target;
  }
}

TEST(BundleWalk, ExecuteBitsAndContentsReachTheTree) {
  TempDir dir;
  std::string app = dir / "app";
  Mkdir(app);
  WriteFile(app + "/run.sh", "#!/bin/sh\n");
  WriteFile(app + "/group", "g");
  WriteFile(app + "/plain.js", "export {}");
  ASSERT_EQ(chmod((app + "/run.sh").c_str(), 0700), 0);
  // Only the group may execute this file, not its owner, yet it still counts as executable.
  ASSERT_EQ(chmod((app + "/group").c_str(), 0610), 0);
  BundleTree tree;
  base::Str err;
  ASSERT_TRUE(AddApplication(&tree, S(app), base::Str("top"), base::Str(), &err)) << Take(err);
  ASSERT_EQ(tree.entries.len, 4);
  EXPECT_EQ(Str(tree.entries[0].path), "top");
  EXPECT_TRUE(tree.entries[0].directory && tree.entries[0].executable);
  EXPECT_EQ(Str(tree.entries[1].path), "top/group");
  EXPECT_TRUE(tree.entries[1].executable);
  EXPECT_EQ(Str(tree.entries[2].path), "top/plain.js");
  EXPECT_FALSE(tree.entries[2].executable);
  EXPECT_EQ(Str(tree.entries[2].data), "export {}");
  EXPECT_EQ(Str(tree.entries[3].path), "top/run.sh");
  EXPECT_TRUE(tree.entries[3].executable);
  tree.Free();
}

TEST(BundleWalk, FullListingsAndOversizedFilesFail) {
  TempDir dir;
  std::string app = dir / "app";
  Mkdir(app);
  Mkdir(app + "/many");
  // Exactly the limit, not one more: a folder that fills the listing is already refused, so it may
  // hold at most one entry fewer.
  for (int i = 0; i < kBundleListingLimit; i++) WriteFile(app + "/many/f" + std::to_string(i), "");
  std::string error;
  EXPECT_EQ(Paths(app, "", &error), "<failed>");
  EXPECT_EQ(error, "cannot read " + app + "/many");
  // Removed so that the next failure can only come from the large file.
  ASSERT_EQ(system(("rm -rf '" + app + "/many'").c_str()), 0);
  // Sparse: the size is what counts, no bytes are written.
  WriteFile(app + "/big.bin", "");
  ASSERT_EQ(truncate((app + "/big.bin").c_str(), kBundleFileLimit + 1), 0);
  EXPECT_EQ(Paths(app, "", &error), "<failed>");
  EXPECT_EQ(error, "cannot read " + app + "/big.bin");
}

// --- The command's checks ---

struct BundleRun {
  bool ok = false;
  std::string message, error;
};

BundleRun RunBundle(const std::string& app, Invocation in) {
  base::Str message, error;
  BundleRun r;
  r.ok = ShellBundle(S(app), in, &message, &error);
  r.message = Take(message);
  r.error = Take(error);
  return r;
}

// An empty manifest text means that none is written, which the check for a missing manifest needs.
// The folder may already exist, as mkdir -p accepts that.
void WriteApp(const std::string& app, const std::string& manifest) {
  ASSERT_EQ(system(("mkdir -p '" + app + "'").c_str()), 0);
  WriteFile(app + "/main.js", "export default class App {}\n");
  if (!manifest.empty()) WriteFile(app + "/vorn-shell.json", manifest);
}

const char* kManifest = R"({"id": "com.example.tool", "name": "Tool", "version": "1.0.0", "entry": "main.js"})";

TEST(BundleCommand, ChecksComeInOrderAndNothingIsCreatedBeforeThem) {
  TempDir dir;
  std::string app = dir / "app", out = dir / "out";
  // Each step below mends what the last message complained of, so the next message shows which
  // check follows: main.js, the manifest, its id, then the entry.
  Invocation in;
  in.out = S(out);
  ASSERT_EQ(system(("mkdir -p '" + app + "'").c_str()), 0);
  EXPECT_EQ(RunBundle(app, in).error, "no `main.js` in " + app);
  WriteApp(app, "");
  EXPECT_EQ(RunBundle(app, in).error, app +
                                          " has no vorn-shell.json. A bundle needs one: its `id` keeps the user's data "
                                          "when the application is moved or updated, and its `name` and `version` "
                                          "name the bundle.");
  WriteFile(app + "/vorn-shell.json", R"({"id": "Bad Id", "name": "x", "entry": "main.js"})");
  EXPECT_NE(RunBundle(app, in).error.find("invalid `id` `Bad Id`"), std::string::npos);
  WriteFile(app + "/vorn-shell.json", R"({"id": "com.example.tool", "name": "x", "entry": "lib"})");
  // lib now exists but is a folder; an entry must be a file, so it is reported like a missing one.
  Mkdir(app + "/lib");
  EXPECT_EQ(RunBundle(app, in).error, "no `lib` in " + app);
  WriteFile(app + "/vorn-shell.json", kManifest);

  in.download_url = base::Str("https://example.invalid/x");
  for (BundlePlatform p : {BundlePlatform::macos, BundlePlatform::windows}) {
    in.platform = p;
    in.platform_given = true;
    EXPECT_EQ(RunBundle(app, in).error,
              "`--download-url` is for the Linux bundle, whose install.sh downloads the archive");
  }
  in = Invocation();
  // A fresh invocation drops the address and platform of the last check, so only the icon can be
  // refused; the output folder has to be set again.
  in.out = S(out);
  std::string iconPath = dir / "icon.png";
  // 15 by 15 is square, so it must be refused for being too small; 512 by 256 is refused for its
  // shape. The literals are split because digits right after a hex escape would be read as part of
  // it.
  struct Icon {
    int width, height;
    const char* shown;
  } icons[] = {{15, 15,
                "15\xc3\x97"
                "15"},
               {512, 256,
                "512\xc3\x97"
                "256"}};
  for (const Icon& icon : icons) {
    std::string lines;
    // Each row is a filter byte of 0 and width * 4 equal bytes, 61 in all for 15 pixels. The
    // images decode, so only their dimensions can be refused.
    for (int y = 0; y < icon.height; y++) lines += std::string(1, '\0') + std::string((size_t)icon.width * 4, '\x40');
    WriteFile(iconPath, MakePng(icon.width, icon.height, 8, 6, 0, lines));
    in.icon = S(iconPath);
    EXPECT_EQ(RunBundle(app, in).error, iconPath + " is " + icon.shown +
                                            "; the icon must be a square PNG, ideally 1024\xc3\x97"
                                            "1024");
  }
  EXPECT_NE(access(out.c_str(), F_OK), 0) << "a failed check created the output folder";

  // Now the earlier checks pass and only creating the output folder fails, because its parent is a
  // regular file.
  WriteFile(dir / "blocker", "x");
  in = Invocation();
  std::string blocked = dir / "blocker/out";
  in.out = S(blocked);
  EXPECT_EQ(RunBundle(app, in).error, "creating " + blocked + " failed");
}

TEST(BundleCommand, WithoutAPlatformTheHostsBundleIsMadeInDistOfTheWorkingFolder) {
  TempDir dir;
  std::string app = dir / "app";
  WriteApp(app, kManifest);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.path), 0);
  BundleRun r = RunBundle(app, Invocation());
  // The old folder is restored before the result is checked: a failed ASSERT ends the test, and
  // later tests would otherwise run in the temp folder.
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_TRUE(r.ok) << r.error;
  std::string dist = std::string(dir.path) + "/dist";
  EXPECT_EQ(r.message.substr(0, r.message.find('\n')), "bundled " + dist + "/tool-1.0.0-linux.tar.gz");
  EXPECT_NE(ReadFile(dist + "/tool-1.0.0-linux.tar.gz"), "<missing>");
  EXPECT_NE(ReadFile(dist + "/install.sh"), "<missing>");
}

TEST(BundleCommand, A1024PixelIconIsAccepted) {
  TempDir dir;
  std::string app = dir / "app";
  WriteApp(app, kManifest);
  // 1024 * 1024 pixels of 4 bytes, about 4 MB, written by PngEncode, so this also shows that the
  // icon check accepts that encoder's output.
  std::vector<unsigned char> pixels((size_t)1024 * 1024 * 4, 0x80);
  base::Str png, err;
  ASSERT_TRUE(PngEncode(pixels.data(), 1024, &png, &err));
  std::string iconPath = dir / "icon.png", out = dir / "out";
  WriteFile(iconPath, Take(png));
  Invocation in;
  in.icon = S(iconPath);
  in.out = S(out);
  in.platform = BundlePlatform::linux;
  in.platform_given = true;
  BundleRun r = RunBundle(app, in);
  EXPECT_TRUE(r.ok) << r.error;
}

}  // namespace bundle_command_test
