// The macOS bundle: the .icns icon's members read back and checked by pngcheck, the Info.plist
// read by Python's plistlib and xmllint, the bundle's layout and modes, its replacement, and its
// launcher run under dash with stand-ins for osascript, curl and vorn-shell.
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "vorn/shell/archive_writers.h"
#include "vorn/shell/bundle.h"
#include "vorn/shell/bundle_macos.h"

#include "scoped_env.h"
#include "vorn/shell/shell_test_util.h"

namespace bundle_macos_test {

using namespace shell_test;
namespace sh = vorn::shell;

// Reads four bytes, most significant first: 00 00 04 00 is 1024. The caller must make sure that
// four bytes are there. Going through unsigned char keeps bytes above 127 from turning negative,
// and the first is widened to u32 because shifting it by 24 as an int could overflow.
u32 Be32(const std::string& s, size_t at) {
  const unsigned char* p = (const unsigned char*)s.data() + at;
  return ((u32)p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The integer division makes an uneven pattern: the first pixel is 0, 4, 8, 13 and the second
// starts at 17, 22. Neighbouring pixels differ, so the scaled members are made from something
// other than a flat colour.
std::vector<unsigned char> Icon(int edge) {
  std::vector<unsigned char> px((size_t)edge * edge * 4);
  for (size_t i = 0; i < px.size(); i++) px[i] = (unsigned char)(i * 31 / 7);
  return px;
}

// `type` is the four-character code of a member and `png` its data alone, without the eight bytes
// of code and length that precede it in the file.
struct IcnsMember {
  std::string type;
  std::string png;
};

// The members of an .icns file, checking its header and every member's length on the way.
std::vector<IcnsMember> Members(const std::string& icns) {
  std::vector<IcnsMember> out;
  EXPECT_EQ(icns.substr(0, 4), "icns");
  // The length in the header counts the whole file, including the eight header bytes themselves.
  EXPECT_EQ(Be32(icns, 4), icns.size());
  // Starts after the file's header and goes on only while a full member header of eight bytes
  // remains.
  for (size_t at = 8; at + 8 <= icns.size();) {
    // A member's length includes its own eight-byte header: a PNG of 100 bytes is stored with
    // length 108, and the next member begins 108 bytes on.
    u32 length = Be32(icns, at + 4);
    EXPECT_GE(length, 8u);
    EXPECT_LE(at + length, icns.size());
    // EXPECT records a failure but does not stop, so the same bounds are tested again here. A
    // length under 8 would make `length - 8` wrap around, and a length of 0 would keep the loop in
    // place for good.
    if (length < 8 || at + length > icns.size()) break;
    out.push_back({icns.substr(at, 4), icns.substr(at + 8, length - 8)});
    at += length;
  }
  return out;
}

TEST(BundleWriteIcns, OneCheckedPngPerEdgeTheIconCovers) {
  struct {
    int edge;
    std::vector<std::string> types;
  } cases[] = {
      {16, {"icp4"}},
      {600, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09"}},
      {1024, {"icp4", "icp5", "icp6", "ic07", "ic08", "ic09", "ic10"}},
  };
  // Runs parallel to the `types` lists: the member at index i must be edges[i] pixels wide. A
  // 600-pixel icon covers the first six edges, up to 512, and so gets six members; only the
  // 1024-pixel icon gets a seventh.
  const int edges[] = {16, 32, 64, 128, 256, 512, 1024};
  bool checker = HaveTool("pngcheck");
  TempDir dir;
  for (auto& c : cases) {
    std::vector<unsigned char> px = Icon(c.edge);
    base::Str out, err;
    ASSERT_TRUE(sh::BundleWriteIcns(px.data(), c.edge, &out, &err)) << Take(err);
    std::vector<IcnsMember> members = Members(Take(out));
    ASSERT_EQ(members.size(), c.types.size()) << c.edge;
    for (size_t i = 0; i < members.size(); i++) {
      EXPECT_EQ(members[i].type, c.types[i]) << c.edge;
      const std::string& png = members[i].png;
      // The fields read below end at byte 24: 8 of signature, 4 of chunk length, 4 of chunk name,
      // then width at 16 and height at 20. Without this check Be32 could read past the end.
      ASSERT_GE(png.size(), 24u);
      // The comparison starts at 1 because the first byte of a PNG signature is not a letter.
      EXPECT_EQ(png.substr(1, 3), "PNG");
      EXPECT_EQ(Be32(png, 16), (u32)edges[i]) << c.edge << " " << members[i].type;
      EXPECT_EQ(Be32(png, 20), (u32)edges[i]);
      // Without pngcheck only the external check is left out. The types and sizes are still
      // compared for every member, and the skip is reported once, after the loop.
      if (!checker) continue;
      std::string path = dir / (members[i].type + ".png").c_str();
      WriteFile(path, png);
      int status;
      std::string report = RunTool("pngcheck '" + path + "'", &status);
      EXPECT_EQ(status, 0) << report;
    }
  }
  if (!checker) GTEST_SKIP() << "pngcheck is not installed (scripts/install-deps installs it)";
}

TEST(BundleWriteIcns, TheSmallestMemberAveragesTheIcon) {
  // A 32-pixel icon of two halves: the 16-pixel member keeps the halves, box-averaged.
  std::vector<unsigned char> px(32 * 32 * 4, 0);
  for (int y = 0; y < 32; y++)
    for (int x = 0; x < 32; x++) {
      // Red is 200 in the left half and 10 in the right, green and blue stay 0, and alpha is 255
      // throughout, so transparency plays no part in the averages.
      unsigned char* p = &px[(y * 32 + x) * 4];
      p[0] = x < 16 ? 200 : 10;
      p[3] = 255;
    }
  base::Str out, err;
  ASSERT_TRUE(sh::BundleWriteIcns(px.data(), 32, &out, &err));
  std::vector<IcnsMember> members = Members(Take(out));
  // An icon of 32 pixels covers the edges 16 and 32. In the smaller one each pixel averages a 2 by
  // 2 block, and the border at x = 16 falls between blocks, so no pixel mixes 200 with 10.
  ASSERT_EQ(members.size(), 2u);
  // Unfiltered scanlines in stored blocks: the first row starts after the zlib and block headers.
  const std::string& png = members[0].png;
  size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  // From the chunk's name it is 4 bytes over the name, 2 over the zlib header and 5 over the
  // stored block's header, 11 in all. This holds only while the encoder writes stored blocks; with
  // real compression the bytes here would not be pixels.
  size_t row = idat + 4 + 2 + 5;
  EXPECT_EQ((unsigned char)png[row], 0);  // filter byte
  EXPECT_EQ((unsigned char)png[row + 1], 200);
  // The red byte of the sixteenth and last pixel in the row: one filter byte, then 15 pixels of
  // four bytes.
  EXPECT_EQ((unsigned char)png[row + 1 + 15 * 4], 10);
}

TEST(BundleWriteIcns, RefusesNoPixelsAndSmallIcons) {
  // One pixel below 16, the smallest edge an icon file can hold, so this pins the exact lower
  // limit.
  std::vector<unsigned char> px = Icon(15);
  base::Str out, err;
  EXPECT_FALSE(sh::BundleWriteIcns(px.data(), 15, &out, &err));
  EXPECT_EQ(Take(err), "the icon must be a square PNG, ideally 1024×1024");
  EXPECT_FALSE(sh::BundleWriteIcns(nullptr, 64, &out, &err));
  EXPECT_EQ(Take(err), "the icon must be a square PNG, ideally 1024×1024");
  // Neither refusal may leave anything in `out`, so a caller has nothing to release after a
  // failure.
  EXPECT_EQ(out.s, nullptr);
}

// --- Info.plist ---

TEST(BundleInfoPlist, SortedKeysEscapedValuesAndTheNumericVersion) {
  // The numeric version is the leading run of three numbers, without leading zeros:
  // "007.000.0100rc" becomes "7.0.100". A version that does not begin with three numbers, such as
  // "v1.2.3" or "1.2.", is passed on as it is. The 21-digit number is too large for 64 bits and
  // must still come out digit for digit.
  struct {
    const char* version;
    const char* numeric;
  } versions[] = {
      {"1.2.3-beta.1", "1.2.3"}, {"2024.01.05", "2024.1.5"},
      {"unknown", "unknown"},    {"1.2", "1.2"},
      {"1.2.", "1.2."},          {"007.000.0100rc", "7.0.100"},
      {"v1.2.3", "v1.2.3"},      {"123456789012345678901.0.0", "123456789012345678901.0.0"},
  };
  for (auto& v : versions) {
    sh::PluginManifest m;
    m.id = base::Str("com.example.notes");
    m.name = base::Str("Notes & <Co> \"Q\" 'A'");
    m.version = base::Str(v.version);
    sh::BundleNames names;
    ASSERT_TRUE(sh::BundleNamesFrom(m, sh::BundlePlatform::macos, &names));
    std::string plist = Take(sh::BundleInfoPlist(m, names, false));
    // BundleNamesFrom fills `names` with strings the caller has to free, which may be done once
    // the plist's text has been made.
    names.Free();
    // Key and value are searched as one piece, since CFBundleShortVersionString holds the full
    // version and could otherwise match by itself.
    EXPECT_NE(plist.find("  <key>CFBundleVersion</key>\n  <string>" + std::string(v.numeric) + "</string>\n"),
              std::string::npos)
        << v.version;
  }
  sh::PluginManifest m;
  m.id = base::Str("com.example.notes");
  m.name = base::Str("Notes & <Co>");
  m.version = base::Str("1.2.3-beta.1");
  sh::BundleNames names;
  ASSERT_TRUE(sh::BundleNamesFrom(m, sh::BundlePlatform::macos, &names));
  std::string withIcon = Take(sh::BundleInfoPlist(m, names, true));
  names.Free();
  // The name is used in two forms. The display name keeps `<Co>` and is only escaped for XML,
  // while the executable and icon names have `<` and `>` replaced by `-`, giving `Notes & -Co-`.
  // The ampersand stays in both and is escaped in both.
  EXPECT_EQ(
      withIcon,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n"
      "  <key>CFBundleDevelopmentRegion</key>\n  <string>en</string>\n"
      "  <key>CFBundleDisplayName</key>\n  <string>Notes &amp; &lt;Co&gt;</string>\n"
      "  <key>CFBundleExecutable</key>\n  <string>Notes &amp; -Co-</string>\n"
      "  <key>CFBundleIconFile</key>\n  <string>Notes &amp; -Co-</string>\n"
      "  <key>CFBundleIdentifier</key>\n  <string>com.example.notes</string>\n"
      "  <key>CFBundleInfoDictionaryVersion</key>\n  <string>6.0</string>\n"
      "  <key>CFBundleName</key>\n  <string>Notes &amp; &lt;Co&gt;</string>\n"
      "  <key>CFBundlePackageType</key>\n  <string>APPL</string>\n"
      "  <key>CFBundleShortVersionString</key>\n  <string>1.2.3-beta.1</string>\n"
      "  <key>CFBundleVersion</key>\n  <string>1.2.3</string>\n"
      "  <key>LSMinimumSystemVersion</key>\n  <string>11.0</string>\n"
      "  <key>NSHighResolutionCapable</key>\n  <true/>\n</dict>\n</plist>\n");
}

// --- The whole bundle ---

int ModeOf(const std::string& path) {
  // lstat reports on a link itself, not its target. The -1 for a missing path serves as a test for
  // absence, and it also keeps the `& 0111` checks honest: -1 has all bits set, so a missing file
  // does not pass as one that is not executable.
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

struct MacosBundleFixture {
  // Declared first because `app` and `out` are built from it, and members are initialized in the
  // order they are declared.
  TempDir dir;
  std::string app = dir / "app";
  std::string out = dir / "out";
  std::string name;
  std::string bundle;

  // fileName: what the bundle's folder and executable are named after the name.
  explicit MacosBundleFixture(const std::string& appName = "Notes & <Co>", const std::string& fileName = "Notes & -Co-")
      : name(fileName) {
    mkdir(app.c_str(), 0755);
    mkdir((app + "/lib").c_str(), 0755);
    // The name is pasted into the JSON as it stands, so it must not contain a double quote or a
    // backslash.
    std::string json = "{\"id\": \"com.example.notes\", \"name\": \"" + appName +
                       "\", \"version\": \"1.2.3-beta.1\", \"entry\": \"main.js\"}";
    WriteFile(app + "/vorn-shell.json", json);
    WriteFile(app + "/main.js", "export default class {}\n");
    WriteFile(app + "/lib/tool.sh", "#!/bin/sh\n");
    // Executable for its owner only. The bundle is expected to hold it as 0755, which shows that
    // the execute bit is carried over but the exact mode is not.
    chmod((app + "/lib/tool.sh").c_str(), 0700);
    // Worked out once from `out`. A test that points `out` elsewhere afterwards has to set
    // `bundle` too.
    bundle = out + "/" + fileName + ".app";
  }

  // Folds both outcomes into one string: the message on success, or "error: " and the reason.
  // Tests tell them apart by the first eight characters, "bundled ". It can be called again on the
  // same fixture, and later calls meet the earlier bundle.
  std::string Bundle(const std::string& icon = "") {
    sh::Invocation in;
    in.command = sh::ShellCommand::Bundle;
    in.platform_given = true;
    in.platform = sh::BundlePlatform::macos;
    in.out = S(out);
    in.icon = S(icon);
    base::Str message, err;
    if (!sh::ShellBundle(S(app), in, &message, &err)) return "error: " + Take(err);
    return Take(message);
  }

  // The plist's keys as Python's plistlib reads them: their count, then one "key=value" a line,
  // sorted (Debian's python3, not a version shim that may come first on the PATH). The count takes
  // in NSHighResolutionCapable beside the ten keys (eleven with an icon).
  std::string PlistRead() {
    int status;
    std::string py =
        "import plistlib,sys\nd=plistlib.load(open(sys.argv[1],'rb'))\n"
        "print(len(d))\nfor k in sorted(d): print(k + '=' + str(d[k]))\n";
    WriteFile(dir / "read_plist.py", py);
    // The status is not passed on: if Python cannot read the plist, the text returned does not
    // match the expected listing and the test fails there. The path stands in single quotes, so
    // this suits bundle names without an apostrophe.
    return RunTool("/usr/bin/python3 '" + (dir / "read_plist.py") + "' '" + bundle + "/Contents/Info.plist'", &status);
  }
};

TEST(BundleMacos, LayoutModesAndAPlistThatPlistlibAndXmllintRead) {
  // The base ends in a slash, and the address in the message is expected with a single one before
  // `shell/packaging`.
  ScopedEnv site{"VORN_SHELL_RELEASE_BASE", "http://127.0.0.1:9/docs/"};
  MacosBundleFixture f;
  // 40 pixels cover the edges 16 and 32 but not 64, hence the two members expected in the icon
  // file.
  std::vector<unsigned char> px(40 * 40 * 4, 90);
  base::Str png, err;
  ASSERT_TRUE(sh::PngEncode(px.data(), 40, &png, &err));
  WriteFile(f.dir / "icon.png", Take(png));
  EXPECT_EQ(f.Bundle(f.dir / "icon.png"),
            "bundled " + f.bundle +
                "\nIt uses vorn-shell 0.7.3 or later when one is installed, and downloads v0.7.3 otherwise. The first "
                "launch downloads it when needed.\nThe bundle is not signed. Sign and notarize it before giving it to "
                "anyone; see http://127.0.0.1:9/docs/shell/packaging#signing-on-macos");
  const std::string c = f.bundle + "/Contents";
  for (const std::string& folder :
       {f.bundle, c, c + "/MacOS", c + "/Resources", c + "/Resources/app", c + "/Resources/app/lib"})
    EXPECT_EQ(ModeOf(folder), 0755) << folder;
  EXPECT_EQ(ModeOf(c + "/MacOS/" + f.name), 0755);
  // The fixture made this file 0700, so the mode was set by the bundler and not simply copied.
  EXPECT_EQ(ModeOf(c + "/Resources/app/lib/tool.sh"), 0755);
  EXPECT_EQ(ModeOf(c + "/Info.plist") & 0111, 0);
  EXPECT_EQ(ModeOf(c + "/Resources/app/main.js") & 0111, 0);
  EXPECT_EQ(ReadFile(c + "/PkgInfo"), "APPL????");
  EXPECT_EQ(ReadFile(c + "/Resources/app/main.js"), "export default class {}\n");
  std::string icns = ReadFile(c + "/Resources/" + f.name + ".icns");
  EXPECT_EQ(Members(icns).size(), 2u);  // 16 and 32 pixels
  // -1 means the folder does not exist: the bundle is written under this name first, and a
  // finished run must leave no trace of it.
  EXPECT_EQ(ModeOf(f.out + "/.bundle-partial"), -1);
  // Twelve keys are the ten basic ones, the icon file and the high-resolution flag. The names
  // appear with plain `&` and `<`, which shows that a real parser undoes the escaping.
  EXPECT_EQ(f.PlistRead(),
            "12\nCFBundleDevelopmentRegion=en\nCFBundleDisplayName=Notes & <Co>\nCFBundleExecutable=Notes & -Co-\n"
            "CFBundleIconFile=Notes & -Co-\nCFBundleIdentifier=com.example.notes\nCFBundleInfoDictionaryVersion=6.0\n"
            "CFBundleName=Notes & <Co>\nCFBundlePackageType=APPL\nCFBundleShortVersionString=1.2.3-beta.1\n"
            "CFBundleVersion=1.2.3\nLSMinimumSystemVersion=11.0\nNSHighResolutionCapable=True\n");
  // `--nonet` keeps xmllint from fetching the document type named in the file, so the check does
  // not depend on a connection.
  if (HaveTool("xmllint")) {
    int status;
    std::string lint = RunTool("xmllint --noout --nonet '" + c + "/Info.plist'", &status);
    EXPECT_EQ(status, 0) << lint;
    EXPECT_EQ(lint, "");
  }
}

TEST(BundleMacos, ASecondRunReplacesTheBundleAndAForeignFolderIsLeftAlone) {
  MacosBundleFixture f("Notes", "Notes");
  ASSERT_EQ(f.Bundle().substr(0, 8), "bundled ");
  EXPECT_EQ(f.PlistRead().substr(0, 3), "11\n");  // ten, and the high-resolution flag
  EXPECT_EQ(ReadFile(f.bundle + "/Contents/Resources/Notes.icns"), "<missing>");
  // Something the first bundle held that the second does not: it must not survive the exchange.
  WriteFile(f.bundle + "/Contents/Resources/app/stale.js", "old");
  // The source changes between the runs, so the later comparison can tell the second bundle from a
  // first one left in place.
  WriteFile(f.app + "/main.js", "export default class { second() {} }\n");
  // A leftover of an interrupted run is cleared before writing.
  mkdir((f.out + "/.bundle-partial").c_str(), 0700);
  WriteFile(f.out + "/.bundle-partial/junk", "junk");
  ASSERT_EQ(f.Bundle().substr(0, 8), "bundled ");
  EXPECT_EQ(ReadFile(f.bundle + "/Contents/Resources/app/main.js"), "export default class { second() {} }\n");
  EXPECT_EQ(ReadFile(f.bundle + "/Contents/Resources/app/stale.js"), "<missing>");
  EXPECT_EQ(ModeOf(f.out + "/.bundle-partial"), -1);
  // A folder of the bundle's name that is no bundle, and a plain file there, are refused.
  std::string foreign = f.out + "/Other.app";
  MacosBundleFixture g("Other", "Other");
  // `g` has an application of its own but now writes beside f's bundle. `bundle` is set again on
  // the next line because the constructor derived it from the old `out`.
  g.out = f.out;
  g.bundle = foreign;
  mkdir(foreign.c_str(), 0755);
  WriteFile(foreign + "/keep.txt", "mine");
  EXPECT_EQ(g.Bundle(), "error: " + foreign + " exists and is not an application bundle; move it away first");
  EXPECT_EQ(ReadFile(foreign + "/keep.txt"), "mine");
  // The refusal must also leave no partial folder beside the foreign one.
  EXPECT_EQ(ModeOf(f.out + "/.bundle-partial"), -1);
  // rmdir removes only an empty folder, so the kept file goes first. The path is then free for a
  // plain file, which is the second thing to be refused.
  unlink((foreign + "/keep.txt").c_str());
  rmdir(foreign.c_str());
  WriteFile(foreign, "a file");
  EXPECT_EQ(g.Bundle(), "error: " + foreign + " exists and is not an application bundle; move it away first");
  EXPECT_EQ(ReadFile(foreign), "a file");
}

TEST(BundleMacos, TheLauncherTellsOsascriptByArgumentsAndRunsThePackagedApplication) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed (scripts/install-deps installs it)";
  // The apostrophe is the point of this name: it has to survive the quoting inside the launcher.
  // For the same reason the commands here put double quotes around the launcher's path.
  MacosBundleFixture f("Bob's App", "Bob's App");
  ScopedEnv site{"VORN_SHELL_RELEASE_BASE", "http://127.0.0.1:9"};
  ASSERT_EQ(f.Bundle().substr(0, 8), "bundled ");
  std::string launcher = f.bundle + "/Contents/MacOS/Bob's App";
  int status;
  // `-n` makes dash parse the script without running it, so a quoting mistake shows up here before
  // any stub is involved.
  std::string lint = RunTool("dash -n \"" + launcher + "\"", &status);
  EXPECT_EQ(status, 0) << lint;
  if (HaveTool("shellcheck")) {
    lint = RunTool("shellcheck -s sh \"" + launcher + "\"", &status);
    EXPECT_EQ(status, 0) << lint;
  }
  std::string stubs = f.dir / "stubs";
  std::string home = f.dir / "home";
  mkdir(stubs.c_str(), 0755);
  mkdir(home.c_str(), 0755);
  std::string log = f.dir / "calls.log";
  // osascript records each argument on a line of its own and the script it reads; curl fails as
  // an offline machine's would.
  WriteFile(
      stubs + "/osascript",
      "#!/bin/sh\n{ echo osascript; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; cat; } >> '" + log + "'\n");
  WriteFile(stubs + "/curl", "#!/bin/sh\necho curl >> '" + log + "'\nexit 6\n");
  chmod((stubs + "/osascript").c_str(), 0755);
  chmod((stubs + "/curl").c_str(), 0755);
  // The stubs come first on the PATH and hide a real curl or osascript. No vorn-shell is among
  // them yet and HOME is an empty folder, so on the first run the launcher has to try a download.
  std::string env = "env -i HOME='" + home + "' PATH='" + stubs + ":/usr/bin:/bin' ";
  std::string run = RunTool(env + "dash \"" + launcher + "\"", &status);
  EXPECT_NE(status, 0) << run;
  std::string calls = ReadFile(log);
  // The `[-]` tells osascript to read its script from standard input, where `on run argv` is the
  // first line. The message and the title follow as separate arguments, so the apostrophe in the
  // name needs no escaping in the script's own language.
  EXPECT_NE(calls.find("osascript\n[-]\n[Downloading vorn-shell 0.7.3…]\n[Bob's App]\non run argv\n"),
            std::string::npos)
      << calls;
  EXPECT_NE(calls.find("curl\n"), std::string::npos) << calls;
  EXPECT_NE(calls.find("[Could not install vorn-shell 0.7.3 from http://127.0.0.1:9/"), std::string::npos) << calls;
  EXPECT_NE(calls.find("cannot start"), std::string::npos) << calls;
  // The failure is also printed to the terminal, not only handed to osascript, so someone starting
  // the launcher from a shell sees it.
  EXPECT_NE(run.find("Could not install vorn-shell 0.7.3"), std::string::npos) << run;
  // With a suitable runtime on the PATH the launcher hands over to it.
  WriteFile(stubs + "/vorn-shell",
            "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'vorn-shell 0.7.3'; exit 0; fi\n"
            "{ echo vorn-shell; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } >> '" +
                log + "'\n");
  chmod((stubs + "/vorn-shell").c_str(), 0755);
  // The stubs append to the log, so it is cleared before the second run. The exact comparison at
  // the end then also shows that neither curl nor osascript was called when a runtime was found.
  unlink(log.c_str());
  run = RunTool(env + "dash \"" + launcher + "\"", &status);
  EXPECT_EQ(status, 0) << run;
  std::string real = f.bundle;
  char resolved[PATH_MAX];
  // The launcher is expected to report its folder with links resolved, and the temporary folder
  // may itself lie behind a link. If realpath fails, the unresolved path is compared.
  if (realpath(f.bundle.c_str(), resolved)) real = resolved;
  // The `MacOS/../Resources/app` part is expected literally: the launcher resolves its own folder
  // and appends the relative path without shortening it.
  EXPECT_EQ(ReadFile(log),
            "vorn-shell\n[run]\n[--dir]\n[" + real + "/Contents/MacOS/../Resources/app]\n[--packaged]\n");
}

}  // namespace bundle_macos_test
