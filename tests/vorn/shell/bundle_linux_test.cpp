// The Linux bundle end to end: the archive read by tar and bsdtar (modes, order, the scaled icon),
// install.sh's checksum against sha256sum, and install.sh itself run under dash with a HOME of its
// own and the built vorn-shell on the PATH: installing, upgrading, refusing what it did not make,
// and uninstalling while keeping the application's data.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/shell/archive_writers.h"
#include "vorn/shell/bundle.h"

#include "vorn/shell/shell_test_util.h"

namespace bundle_linux_test {

using namespace shell_test;
using namespace vorn::shell;

// The expectations below spell out strings that follow from this manifest: its version appears in
// `counter-1.2.0-linux`, and its id names the install folder, the icon and the desktop entry.
// Changing a value here means changing those strings too. The installer test also compares the
// installed manifest with this text byte for byte.
const char* kCounterManifest =
    R"({"id": "com.example.counter", "name": "Counter", "version": "1.2.0", "entry": "main.js"})";

// `ok` is what ShellBundle returned. Both strings are filled on success and on failure alike, so a
// test can print `error` beside a failed `ok` without asking which one applies.
struct Bundled {
  bool ok = false;
  std::string message, error;
};

// An application folder with a manifest, an entry, a module in a folder and an executable helper.
void WriteCounterApp(const std::string& app, const std::string& manifest = kCounterManifest) {
  // `mkdir -p` makes the application folder and its `lib` in one step. An ASSERT in a helper
  // returns from the helper alone: after a failure here the calling test carries on with an
  // incomplete folder.
  ASSERT_EQ(system(("mkdir -p '" + app + "/lib'").c_str()), 0);
  WriteFile(app + "/vorn-shell.json", manifest);
  WriteFile(app + "/main.js", "export default class App {}\n");
  WriteFile(app + "/lib/util.js", "export const one = 1;\n");
  WriteFile(app + "/tool.sh", "#!/bin/sh\n");
  // The one file given execute bits. The archive listing is expected to show it as -rwxr-xr-x
  // while main.js stays -rw-r--r--, so this line is what tells a kept mode from a fixed one.
  ASSERT_EQ(chmod((app + "/tool.sh").c_str(), 0755), 0);
}

// A square PNG icon of the given edge.
void WriteIcon(const std::string& path, int edge) {
  // Four bytes a pixel. The cast comes first so that the whole product is computed as size_t: an
  // edge of 1024 gives 4,194,304 bytes.
  std::vector<unsigned char> pixels((size_t)edge * edge * 4);
  // A pattern rather than a flat colour: the cast keeps the value modulo 256, so the first pixel
  // is 0, 13, 26, 39 and byte 20 is 260 - 256 = 4. Every fourth byte is alpha, which therefore
  // varies as well.
  for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (unsigned char)(i * 13);
  base::Str png, err;
  ASSERT_TRUE(PngEncode(pixels.data(), edge, &png, &err)) << Take(err);
  WriteFile(path, Take(png));
}

// Calls ShellBundle in this process, without the command line. An empty `icon` or `url` stands for
// not giving one; the tests rely on that for bundles with no icon and for messages with no publish
// sentence.
Bundled BundleFor(const std::string& app, const std::string& out, const std::string& icon = "",
                  const std::string& url = "") {
  Invocation in;
  in.platform = BundlePlatform::linux;
  in.platform_given = true;
  in.out = S(out);
  in.icon = S(icon);
  in.download_url = S(url);
  base::Str message, error;
  Bundled b;
  b.ok = ShellBundle(S(app), in, &message, &error);
  b.message = Take(message);
  b.error = Take(error);
  return b;
}

// RunTool hands back a wait status, not an exit code, so the two differ for anything but a clean
// exit. A process ended by a signal gives -1, which no expectation here equals. Comparing the raw
// status with 0 works without this helper.
int ExitOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The value a line "key=VALUE" of install.sh sets, as written (quotes included).
std::string Setting(const std::string& script, const std::string& key) {
  // The leading newline ties the key to the start of a line, so a mention of it in the middle of
  // another line is not taken for the setting.
  size_t at = script.find("\n" + key + "=");
  if (at == std::string::npos) return "<none>";
  // Steps over the newline, the key and the equals sign. For "\nicon_size='512'\n" that is 9 + 2 =
  // 11 characters, and the text up to the next newline is '512' with its quotes, which is why the
  // expected values carry quotes of their own.
  at += key.size() + 2;
  return script.substr(at, script.find('\n', at) - at);
}

TEST(LinuxBundle, ArchiveHoldsLauncherIconAndApplicationWithTheirModes) {
  TempDir dir;
  std::string app = dir / "app", out = dir / "out";
  WriteCounterApp(app);
  // The source is twice the edge expected in the archive, so the pngcheck lines further down can
  // only pass if the icon was scaled to 512.
  WriteIcon(dir / "icon.png", 1024);
  // The URL ends in a slash here, while the message and the script's `download_url` are expected
  // without it. Joining a file name then gives one slash, not two.
  Bundled b = BundleFor(app, out, dir / "icon.png", "http://127.0.0.1:9/dl/");
  ASSERT_TRUE(b.ok) << b.error;
  std::string archive = out + "/counter-1.2.0-linux.tar.gz", install = out + "/install.sh";
  EXPECT_EQ(b.message, "bundled " + archive + "\nbundled " + install +
                           "\nUnpack the archive and run the launcher in it, or run `sh install.sh` beside the archive "
                           "to install it for the current user; `sh install.sh --uninstall` removes it.\nPublish both "
                           "at http://127.0.0.1:9/dl; `curl -fsSL http://127.0.0.1:9/dl/install.sh | sh` then installs "
                           "it.\nIt uses vorn-shell 0.7.3 or later when one is installed, and downloads v0.7.3 "
                           "otherwise.");
  int status = 0;
  // The comparison is exact, so it fixes the order of the entries as well as their names: each
  // folder comes before what it holds, and within `app/` the names are sorted (lib, main.js,
  // tool.sh, vorn-shell.json).
  EXPECT_EQ(RunTool("tar -tzf '" + archive + "'", &status),
            "counter-1.2.0-linux/\ncounter-1.2.0-linux/counter.png\ncounter-1.2.0-linux/counter\n"
            "counter-1.2.0-linux/app/\ncounter-1.2.0-linux/app/lib/\ncounter-1.2.0-linux/app/lib/util.js\n"
            "counter-1.2.0-linux/app/main.js\ncounter-1.2.0-linux/app/tool.sh\n"
            "counter-1.2.0-linux/app/vorn-shell.json\n");
  // Both readers show the launcher and the helper executable, the icon and the modules not.
  for (const char* lister : {"tar -tvzf", "bsdtar -tvf"}) {
    // The two listings differ in their middle columns, but both begin a line with the
    // ten-character mode and end it with the name. The lookup below uses only those two ends.
    std::string listing = RunTool(std::string(lister) + " '" + archive + "'", &status);
    EXPECT_EQ(status, 0) << listing;
    // Finds the mode of the entry whose line ends in exactly this name. The name must reach the
    // end of the line and follow a space, so asking for `counter-1.2.0-linux/counter` does not
    // stop at `counter.png`, and `app/` does not match a file inside the folder.
    auto modeOf = [&](const std::string& name) {
      for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        std::string line = listing.substr(at, end - at);
        // The length test comes first because the later conditions subtract the name's length and
        // then look one character further back.
        if (line.size() > name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0 &&
            line[line.size() - name.size() - 1] == ' ')
          return line.substr(0, 10);
        at = end + 1;
      }
      return std::string("<absent>");
    };
    EXPECT_EQ(modeOf("counter-1.2.0-linux/counter"), "-rwxr-xr-x") << lister;
    EXPECT_EQ(modeOf("counter-1.2.0-linux/counter.png"), "-rw-r--r--") << lister;
    EXPECT_EQ(modeOf("counter-1.2.0-linux/app/tool.sh"), "-rwxr-xr-x") << lister;
    EXPECT_EQ(modeOf("counter-1.2.0-linux/app/main.js"), "-rw-r--r--") << lister;
    EXPECT_EQ(modeOf("counter-1.2.0-linux/app/"), "drwxr-xr-x") << lister;
  }
  // `-O` sends the entry to standard output, so the icon is checked as archived without unpacking
  // anything to disk. The expected text also shows that the alpha channel survived the scaling.
  std::string png = RunTool("tar -xzOf '" + archive + "' counter-1.2.0-linux/counter.png | pngcheck -v -", &status);
  EXPECT_NE(png.find("512 x 512 image, 32-bit RGB+alpha"), std::string::npos) << png;
  EXPECT_NE(png.find("No errors detected"), std::string::npos) << png;

  std::string script = ReadFile(install);
  // sha256sum prints the digest as 64 hexadecimal digits followed by the file name; only the
  // digits are kept. An independent tool computes it, so the script's value is not checked against
  // the code that wrote it.
  std::string digest = RunTool("sha256sum '" + archive + "'", &status).substr(0, 64);
  EXPECT_EQ(Setting(script, "archive_sha256"), "'" + digest + "'");
  EXPECT_EQ(Setting(script, "archive_name"), "'counter-1.2.0-linux.tar.gz'");
  EXPECT_EQ(Setting(script, "icon_size"), "'512'");
  EXPECT_EQ(Setting(script, "download_url"), "'http://127.0.0.1:9/dl'");
  EXPECT_EQ(Setting(script, "stem"), "'counter-1.2.0-linux'");
  struct stat st;
  ASSERT_EQ(stat(install.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // `-A` lists dotfiles too, so a hidden temporary file left in the output folder would fail this.
  EXPECT_EQ(RunTool("ls -A '" + out + "'", &status), "counter-1.2.0-linux.tar.gz\ninstall.sh\n");
}

TEST(LinuxBundle, IconEdgeIsTheLargestStandardSizeItCovers) {
  TempDir dir;
  std::string app = dir / "app";
  WriteCounterApp(app);
  // An icon of 100 pixels covers 64 but not 128, and 300 covers 256 but not 512; 16 is used as it
  // is. An edge of 0 means no icon is given, and the setting is then expected to be an empty pair
  // of quotes.
  struct Case {
    int edge;
    const char* size;
  } cases[] = {{100, "'64'"}, {16, "'16'"}, {300, "'256'"}, {0, "''"}};
  for (const Case& c : cases) {
    // Each case writes to a folder of its own, so the script and archive read below cannot be
    // those of the previous case.
    std::string out = dir / ("out" + std::to_string(c.edge)).c_str();
    if (c.edge > 0) WriteIcon(dir / "icon.png", c.edge);
    // The last case leaves icon.png from the 300-pixel case on disk but passes an empty path, so
    // the file's presence alone must not bring an icon into the bundle.
    Bundled b = BundleFor(app, out, c.edge > 0 ? dir / "icon.png" : "");
    ASSERT_TRUE(b.ok) << b.error;
    EXPECT_EQ(Setting(ReadFile(out + "/install.sh"), "icon_size"), c.size) << c.edge;
    u32 mode = 0;
    base::Str err;
    // The lookup is used only for whether the entry exists. Its mode is not compared, and the
    // error text is dropped because a missing entry is the expected answer when no icon was given.
    bool hasIcon = BundleTarMode(S(out + "/counter-1.2.0-linux.tar.gz"), base::Str("counter-1.2.0-linux/counter.png"),
                                 &mode, &err);
    Take(err);
    EXPECT_EQ(hasIcon, c.edge > 0) << c.edge;
  }
  // Without a download URL the message has no publish sentence and the usage says to keep both.
  Bundled b = BundleFor(app, dir / "plain");
  ASSERT_TRUE(b.ok) << b.error;
  EXPECT_EQ(b.message.find("Publish"), std::string::npos);
  int status = 0;
  EXPECT_EQ(RunTool("dash '" + (dir / "plain/install.sh") + "' --help", &status),
            "Usage: sh install.sh [<archive or URL>]\n       sh install.sh --uninstall\nWithout an argument it "
            "installs counter-1.2.0-linux.tar.gz from beside this script,\nso keep the two together, or name the "
            "archive.\n");
  EXPECT_EQ(status, 0);
}

TEST(LinuxBundle, LongPathsAndControlCharactersFailBeforeAnythingIsWritten) {
  TempDir dir;
  std::string app = dir / "app", out = dir / "out";
  WriteCounterApp(app);
  // Below `counter-1.2.0-linux/app/` (24 characters) the 80-letter folder and `/module.js` make a
  // path of 114, more than the 100 bytes of a tar header's name field. The folder's own name is
  // still short enough for the file system, so the mkdir succeeds.
  std::string deep = app + "/" + std::string(80, 'd');
  ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
  WriteFile(deep + "/module.js", "x");
  Bundled b = BundleFor(app, out);
  EXPECT_EQ(b.error, "a bundled path is too long for a tar archive");
  int status = 0;
  EXPECT_EQ(RunTool("ls -A '" + out + "'", &status), "");
  // The long folder has to go before the second case, otherwise its error could be reported in
  // place of the one about the name.
  ASSERT_EQ(system(("rm -rf '" + deep + "'").c_str()), 0);

  // In a raw string the `\n` stays a backslash and a letter, which is valid JSON; it becomes a
  // real line break only when the manifest is parsed. The error shows it escaped again, so the
  // message itself stays on one line.
  WriteFile(app + "/vorn-shell.json", R"({"id": "com.example.counter", "name": "Two\nLines", "entry": "main.js"})");
  b = BundleFor(app, out);
  EXPECT_EQ(b.error,
            "`name` \"Two\\nLines\" contains a line break or another control character, which the bundle's "
            "scripts cannot hold");
  EXPECT_EQ(RunTool("ls -A '" + out + "'", &status), "");
}

TEST(LinuxBundle, TheCommandReportsAFailureWithStatusOne) {
  TempDir dir;
  std::string empty = dir / "empty";
  ASSERT_EQ(mkdir(empty.c_str(), 0755), 0);
  int status = 0;
  // Runs the built program instead of calling ShellBundle, which covers the exit status and the
  // `vorn-shell: ` prefix. Leak detection is off for the child because a leak report would change
  // both its output and its status.
  std::string out = RunTool("ASAN_OPTIONS=detect_leaks=0 '" + std::string(MVX_BINARY_DIR) +
                                "/vorn-shell' bundle --platform linux --out '" + (dir / "out") + "' -d '" + empty + "'",
                            &status);
  EXPECT_EQ(ExitOf(status), 1);
  EXPECT_EQ(out, "vorn-shell: no `main.js` in " + empty + "\n");
  // The output folder itself must not exist: a missing entry is to be noticed before the folder is
  // made.
  EXPECT_NE(access((dir / "out").c_str(), F_OK), 0);
}

// --- install.sh under dash ---

// A bundle and a HOME to install it into; the built vorn-shell is the runtime on the PATH.
struct Installer {
  // The members below are built from one another, and initializers run in declaration order: `dir`
  // must come first, `home` before `data` and `bin`, and `data` and `id` before `installDir`.
  // Moving one up would read a string that is not yet constructed.
  TempDir dir;
  std::string app = dir / "app", out = dir / "out", home = dir / "home";
  std::string id = "com.example.counter";
  std::string data = home + "/.local/share", bin = home + "/.local/bin";
  std::string installDir = data + "/" + id, link = bin + "/counter";

  // Makes the bundle and the empty HOME, and has to come before Run. It can be called once per
  // Installer, since the mkdir at its end fails when the folder exists. `.local` is left out on
  // purpose for the first install to create.
  void Build(const std::string& url = "") {
    WriteCounterApp(app);
    WriteIcon(dir / "icon.png", 512);
    Bundled b = BundleFor(app, out, dir / "icon.png", url);
    ASSERT_TRUE(b.ok) << b.error;
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
  }

  // Env reads this each time it is called, so UseStandInRuntime may come before or after Build but
  // must come before the first Run that should use it.
  std::string runtimeDir = MVX_BINARY_DIR;

  // Cases about the installer's own checks run it with a stand-in runtime that only answers
  // --version: the built one costs a sanitizer start-up each time the installer asks it.
  void UseStandInRuntime() {
    runtimeDir = dir / "runtime";
    ASSERT_EQ(mkdir(runtimeDir.c_str(), 0755), 0);
    // It prints the version that the bundle's own messages name, so the installer finds a suitable
    // runtime and has no reason to fetch one. Its arguments are ignored, so it cannot show how an
    // application is launched.
    WriteFile(runtimeDir + "/vorn-shell", "#!/bin/sh\necho 'vorn-shell 0.7.3'\n");
    ASSERT_EQ(chmod((runtimeDir + "/vorn-shell").c_str(), 0755), 0);
  }

  std::string Env() const {
    // `env -i` clears the environment, so a developer's own XDG folders or PATH cannot reach the
    // script. The sanitizer option has to be set again for the same reason. The trailing space
    // lets a command follow directly.
    return "env -i HOME='" + home + "' PATH='" + runtimeDir + ":/usr/bin:/bin' ASAN_OPTIONS=detect_leaks=0 ";
  }

  // install.sh run from beside its archive, with the words given.
  std::string Run(const std::string& words, int* status) {
    // The words go into the command line unquoted and the shell splits them: "a b" arrives as two
    // arguments, and a caller passing a path puts quotes around it.
    return RunTool(Env() + "dash '" + out + "/install.sh' " + words, status);
  }
};

TEST(LinuxInstaller, InstallsFolderLinkIconAndDesktopEntryAndUpgradesInPlace) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  Installer in;
  in.Build();
  int status = 0;
  std::string out = in.Run("", &status);
  ASSERT_EQ(ExitOf(status), 0) << out;
  // The last sentence, about adding the folder to PATH, is expected because Env's PATH holds the
  // runtime and the system folders but not `in.bin`.
  EXPECT_EQ(out, "Using vorn-shell 0.7.3 at " + std::string(MVX_BINARY_DIR) + "/vorn-shell\nCounter is installed in " +
                     in.installDir + ".\nOpen it from your application launcher, or run:\n  " + in.link + "\nAdd " +
                     in.bin + " to PATH to run it as `counter`.\n");
  struct stat st;
  ASSERT_EQ(stat((in.installDir + "/counter").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  EXPECT_EQ(ReadFile(in.installDir + "/app/vorn-shell.json"), kCounterManifest);
  EXPECT_EQ(ReadFile(in.installDir + "/app/lib/util.js"), "export const one = 1;\n");
  char target[4096] = {};
  // readlink writes no terminating zero. The buffer starts zeroed and one byte is held back, so
  // the text is terminated even if the target fills the rest.
  ASSERT_GT(readlink(in.link.c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(std::string(target), in.installDir + "/counter");
  // Inside the archive the icon is `counter.png`; installed, it is named after the id, which is
  // the value of the desktop entry's `Icon=` line. The 512x512 folder follows from the 512-pixel
  // icon that Build writes.
  std::string icon = in.data + "/icons/hicolor/512x512/apps/" + in.id + ".png";
  std::string check = RunTool("pngcheck -v '" + icon + "'", &status);
  EXPECT_NE(check.find("512 x 512 image"), std::string::npos) << check;
  ASSERT_EQ(stat(icon.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  std::string desktop = in.data + "/applications/" + in.id + ".desktop";
  EXPECT_EQ(ReadFile(desktop),
            "[Desktop Entry]\nType=Application\nName=Counter\nExec=\"" + in.installDir + "/counter\"\nIcon=" + in.id +
                "\nTerminal=false\nCategories=Utility;\nStartupWMClass=" + in.id + "\nStartupNotify=true\n");
  if (HaveTool("desktop-file-validate")) {
    std::string report = RunTool("desktop-file-validate '" + desktop + "'", &status);
    // Both the status and the empty report are required, so a mere warning from the validator
    // fails the test too.
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report, "");
  }
  // Nothing is left of the staging folder.
  EXPECT_EQ(RunTool("ls -A '" + in.data + "' | grep '^\\.' || true", &status), "");

  // The command link starts the runtime on the installed application, found through the link.
  std::string stubs = in.dir / "stubs";
  ASSERT_EQ(mkdir(stubs.c_str(), 0755), 0);
  WriteFile(stubs + "/vorn-shell",
            "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'vorn-shell 0.7.3'; exit 0; fi\nprintf '%s\\n' \"$@\"\n");
  ASSERT_EQ(chmod((stubs + "/vorn-shell").c_str(), 0755), 0);
  // Starting from `/` and through the link in `bin` means that neither the working directory nor
  // the link's own folder holds the application. The launcher has to follow the link to reach the
  // `app` folder beside its real file.
  std::string launch =
      "cd / && env -i HOME='" + in.home + "' PATH='" + stubs + ":/usr/bin:/bin' dash '" + in.link + "'";
  EXPECT_EQ(RunTool(launch, &status), "run\n--dir\n" + in.installDir + "/app\n--packaged\n");
  EXPECT_EQ(ExitOf(status), 0);
  // The refusal is the whole output. Had the stub been started, it would have printed its
  // arguments, `run` first.
  EXPECT_EQ(RunTool(launch + " extra", &status), "This launcher takes no arguments.\n");
  EXPECT_EQ(ExitOf(status), 2);

  // A second run replaces the installed copy whole.
  WriteFile(in.installDir + "/app/stale.js", "old");
  out = in.Run("", &status);
  ASSERT_EQ(ExitOf(status), 0) << out;
  // ReadFile gives "<missing>" for a file that is not there. stale.js is not in the archive, so
  // copying the new files over the old folder would have left it in place.
  EXPECT_EQ(ReadFile(in.installDir + "/app/stale.js"), "<missing>");
  EXPECT_EQ(ReadFile(in.installDir + "/app/main.js"), "export default class App {}\n");
}

TEST(LinuxInstaller, RefusesWhatItDidNotMakeBeforeChangingAnything) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  Installer in;
  in.UseStandInRuntime();
  in.Build();
  // Both folders are made up front so that the links below can be placed in them, and so that the
  // listing after the refusals can show them empty.
  ASSERT_EQ(system(("mkdir -p '" + in.bin + "' '" + in.data + "'").c_str()), 0);
  int status = 0;
  // A command link to something else, then a plain file in its place.
  ASSERT_EQ(symlink("/bin/true", in.link.c_str()), 0);
  std::string out = in.Run("", &status);
  EXPECT_EQ(ExitOf(status), 1);
  EXPECT_EQ(out, "Refusing to replace " + in.link + ", which this application did not install.\n");
  // The link is removed before the plain file is written because opening a link for writing
  // follows it, here to /bin/true.
  unlink(in.link.c_str());
  WriteFile(in.link, "mine");
  out = in.Run("", &status);
  EXPECT_EQ(out, "Refusing to replace " + in.link + ", which this application did not install.\n");
  EXPECT_EQ(ReadFile(in.link), "mine");
  unlink(in.link.c_str());
  // An install folder that is a link, for installing and for uninstalling.
  std::string elsewhere = in.dir / "elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  WriteFile(elsewhere + "/keep", "keep");
  ASSERT_EQ(symlink(elsewhere.c_str(), in.installDir.c_str()), 0);
  out = in.Run("", &status);
  EXPECT_EQ(ExitOf(status), 1);
  EXPECT_EQ(out, "Refusing to replace the linked application: " + in.installDir + "\n");
  out = in.Run("--uninstall", &status);
  EXPECT_EQ(ExitOf(status), 1);
  EXPECT_EQ(out, "Refusing to remove the linked application: " + in.installDir + "\n");
  EXPECT_EQ(ReadFile(elsewhere + "/keep"), "keep");
  unlink(in.installDir.c_str());
  // With the test's own links gone, both folders must be empty, dotfiles included: a refused run
  // leaves no staging folder and no command behind. Given two folders, ls prints a heading for
  // each and a blank line between them.
  EXPECT_EQ(RunTool("ls -A '" + in.bin + "' '" + in.data + "'", &status), in.bin + ":\n\n" + in.data + ":\n");

  // An archive that is not the one the script was written for.
  std::string tampered = in.dir / "tampered.tar.gz";
  // One byte is appended, so the archive keeps its contents but not its digest, and the checksum
  // has to reject it. The copy's different name shows that the script goes by the digest.
  ASSERT_EQ(
      system(("cp '" + in.out + "/counter-1.2.0-linux.tar.gz' '" + tampered + "' && printf x >>'" + tampered + "'")
                 .c_str()),
      0);
  out = in.Run("'" + tampered + "'", &status);
  EXPECT_EQ(ExitOf(status), 1);
  EXPECT_NE(out.find(tampered + " does not match the counter-1.2.0-linux.tar.gz this script was written for.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(access(in.installDir.c_str(), F_OK), -1);

  // Exit 2 marks a command line the script cannot accept, and 1 a valid request that failed. The
  // output is compared whole, so these runs must stop before printing anything else.
  struct Case {
    const char* words;
    int exit;
    const char* output;
  } cases[] = {
      {"--bogus", 2, "Unknown option: --bogus\n"},
      {"a b", 2, "Unexpected arguments\n"},
      {"--uninstall extra", 2, "Unexpected arguments\n"},
      {"/no/such.tar.gz", 1, "No such archive: /no/such.tar.gz\n"},
  };
  for (const Case& c : cases) {
    out = in.Run(c.words, &status);
    EXPECT_EQ(ExitOf(status), c.exit) << c.words;
    EXPECT_EQ(out, c.output) << c.words;
  }
}

TEST(LinuxInstaller, UninstallRemovesTheApplicationAndKeepsItsData) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  Installer in;
  in.UseStandInRuntime();
  in.Build();
  int status = 0;
  std::string out = in.Run("", &status);
  ASSERT_EQ(ExitOf(status), 0) << out;
  // The saved data lies under `vorn-shell/apps/<id>`, beside the install folder `<id>` and not
  // inside it, so removing the install folder whole leaves it alone.
  std::string saved = in.data + "/vorn-shell/apps/" + in.id + "/store.json";
  ASSERT_EQ(system(("mkdir -p \"$(dirname '" + saved + "')\"").c_str()), 0);
  WriteFile(saved, "{\"count\":\"3\"}");
  out = in.Run("--uninstall", &status);
  EXPECT_EQ(ExitOf(status), 0);
  EXPECT_EQ(out, "Counter is uninstalled. Its saved data and vorn-shell are kept.\n");
  EXPECT_EQ(access(in.installDir.c_str(), F_OK), -1);
  EXPECT_EQ(access(in.link.c_str(), F_OK), -1);
  EXPECT_EQ(access((in.data + "/applications/" + in.id + ".desktop").c_str(), F_OK), -1);
  EXPECT_EQ(access((in.data + "/icons/hicolor/512x512/apps/" + in.id + ".png").c_str(), F_OK), -1);
  EXPECT_EQ(ReadFile(saved), "{\"count\":\"3\"}");
}

TEST(LinuxInstaller, PipedIntoShItDownloadsTheArchiveFromItsUrl) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  Installer in;
  in.UseStandInRuntime();
  in.Build("http://127.0.0.1:9/dl/");
  // A stand-in curl serving the bundle's folder for the download URL.
  std::string stubs = in.dir / "stubs";
  ASSERT_EQ(mkdir(stubs.c_str(), 0755), 0);
  WriteFile(stubs + "/curl",
            "#!/bin/sh\nout=\nurl=\nwhile [ $# -gt 0 ]; do\n  case $1 in\n    -o) out=$2; shift ;;\n"
            "    -*) ;;\n    *) url=$1 ;;\n  esac\n  shift\ndone\n"
            "cp \"" +
                in.out + "/${url#http://127.0.0.1:9/dl/}\" \"$out\"\n");
  ASSERT_EQ(chmod((stubs + "/curl").c_str(), 0755), 0);
  int status = 0;
  // The script arrives on standard input, so it has no folder of its own to look in, and `cd /`
  // keeps the bundle out of the working directory. The stubs come first on the PATH so that their
  // curl is found before a real one.
  std::string out = RunTool("cd / && cat '" + in.out + "/install.sh' | env -i HOME='" + in.home + "' PATH='" + stubs +
                                ":" + in.runtimeDir + ":/usr/bin:/bin' dash",
                            &status);
  ASSERT_EQ(ExitOf(status), 0) << out;
  EXPECT_NE(out.find("Downloading http://127.0.0.1:9/dl/counter-1.2.0-linux.tar.gz\n"), std::string::npos) << out;
  EXPECT_EQ(ReadFile(in.installDir + "/app/main.js"), "export default class App {}\n");

  // Without a download URL, a piped script has no archive to install.
  Installer plain;
  // A second Installer has its own temporary folder and HOME, so nothing installed by the first
  // half can satisfy this one.
  plain.UseStandInRuntime();
  plain.Build();
  out = RunTool("cd / && cat '" + plain.out + "/install.sh' | " + plain.Env() + "dash", &status);
  EXPECT_EQ(ExitOf(status), 1);
  // Only the first line is compared; what the script prints after it is left open.
  EXPECT_EQ(out.substr(0, out.find('\n')), "Cannot find counter-1.2.0-linux.tar.gz.");
}

}  // namespace bundle_linux_test
