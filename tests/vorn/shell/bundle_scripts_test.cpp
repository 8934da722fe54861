// The bundle scripts: placeholder filling and the refusal of values a script cannot hold, a fuzz
// test whose oracle is the shell itself printing a filled value back, the filled templates under
// shellcheck and dash, and the runtime functions run under dash against stand-ins for curl and
// uname (no network: the stand-in serves files from a folder of the test).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "vorn/shell/bundle.h"

#include "vorn/shell/shell_test_util.h"

namespace bundle_scripts_test {

using namespace shell_test;
using namespace vorn::shell;

BundleScriptValues SampleValues() {
  BundleScriptValues v;
  v.id = base::Str("com.example.tool");
  v.name = base::Str("Bob's App");
  v.command = base::Str("bobs-app");
  v.app_version = base::Str("1.0.0");
  v.runtime_version = base::Str("0.7.3");
  v.stem = base::Str("bobs-app-1.0.0-linux");
  v.release_base = base::Str("http://127.0.0.1:9");
  return v;
}

// The filler adds the single quotes itself, so a template writes name=@NAME@ bare. A quote inside
// a value closes the word, adds an escaped quote and opens it again, which sh joins into one word.
// Names that are unknown, lower case or lack the closing @ stay as text. In a@@NAME@@b the first @
// is kept, @NAME@ is filled, and the last @ is left over.
TEST(BundleScripts, FillQuotesValuesAsSingleShellWords) {
  BundleScriptValues v = SampleValues();
  struct Case {
    const char* script_template;
    const char* filled;
  } cases[] = {
      {"name=@NAME@\n", "name='Bob'\\''s App'\n"},
      {"url=@DOWNLOAD_URL@", "url=''"},
      {"@ID@/@COMMAND@@STEM@", "'com.example.tool'/'bobs-app''bobs-app-1.0.0-linux'"},
      {"@@ @lower@ @UNKNOWN@ @NAME", "@@ @lower@ @UNKNOWN@ @NAME"},
      {"a@@NAME@@b", "a@'Bob'\\''s App'@b"},
      {"@", "@"},
      {"", ""},
      {"v=@RUNTIME_VERSION@ i=@ICON_SIZE@", "v='0.7.3' i=''"},
  };
  for (const Case& c : cases) EXPECT_EQ(Take(FillShellScript(base::Str(c.script_template), v)), c.filled);
}

TEST(BundleScripts, RuntimeFunctionsAreInsertedOnceAndNeverNest) {
  BundleScriptValues v = SampleValues();
  std::string runtime = Take(FillShellScript(base::Str(kBundleRuntimeSh), v));
  // The inserted text equals the runtime template filled on its own, so the markers inside it are
  // replaced as well, while the lines around it stay as written.
  EXPECT_EQ(Take(FillShellScript(base::Str("#\n@RUNTIME_FUNCTIONS@\nend"), v)), "#\n" + runtime + "\nend");
  EXPECT_NE(runtime.find("runtime_version='0.7.3'\n"), std::string::npos);
  EXPECT_NE(runtime.find("runtime_release_base='http://127.0.0.1:9'\n"), std::string::npos);
  // The inserted text is itself filled, so a marker for the runtime functions inside it would ask
  // for itself again.
  EXPECT_EQ(std::string(kBundleRuntimeSh).find("@RUNTIME_FUNCTIONS@"), std::string::npos);
}

TEST(BundleScripts, ValuesWithControlCharactersAreRefusedWithTheirLabel) {
  // Begins with the quote that closes the shown value, so each expected message is label, opening
  // quote, escaped value, then this tail.
  const std::string tail =
      "\" contains a line break or another control character, which the bundle's scripts cannot hold";
  struct Case {
    base::Str BundleScriptValues::*field;
    const char* value;
    std::string message;
  } cases[] = {
      {&BundleScriptValues::name, "Line\nBreak", "`name` \"Line\\nBreak" + tail},
      {&BundleScriptValues::name, "tab\there \"q\" \\", "`name` \"tab\\there \\\"q\\\" \\\\" + tail},
      {&BundleScriptValues::id, "a\xe2\x80\xa8z", "`id` \"a\\u{2028}z" + tail},
      {&BundleScriptValues::command, "c\x7f", "the command name \"c\\u{7f}" + tail},
      {&BundleScriptValues::download_url, "u\xc2\x85", "`--download-url` \"u\\u{85}" + tail},
      {&BundleScriptValues::stem, "\xc3\xa9\r", "the archive directory \"\xc3\xa9\\r" + tail},
      {&BundleScriptValues::release_base, "h\x01", "`VORN_SHELL_RELEASE_BASE` \"h\\u{1}" + tail},
  };
  for (const Case& c : cases) {
    BundleScriptValues v = SampleValues();
    v.*(c.field) = base::Str(c.value);
    // Starts with text of its own, so the check after the call shows whether a refused call wrote
    // to the output.
    base::Str script = base::StrDup(base::Str("untouched")), err;
    // The template uses just @NAME@ while five of the seven cases spoil another field, so the
    // values are checked whether or not the template mentions them.
    EXPECT_FALSE(BundleShellScript(base::Str("@NAME@"), v, &script, &err));
    EXPECT_EQ(Take(err), c.message);
    EXPECT_EQ(Take(script), "untouched");
  }
  // A malformed byte counts as the code point of its value: 0x80 to 0x9F are C1 controls.
  BundleScriptValues v = SampleValues();
  base::Str script, err;
  v.name = base::Str("stray \x85");
  EXPECT_FALSE(BundleScriptOrFail("n=@NAME@", v, &script, &err));
  EXPECT_EQ(Take(err), "`name` \"stray \\u{85}" + tail);
  // What passes: characters from U+00A0 up, and malformed bytes of 0xA0 and more.
  v.name = base::Str("Caf\xc3\xa9 \xa0 \xe2\xa8");
  // The value ends in e2 a8, the start of a three-byte character without its third byte. Both
  // bytes are 0xA0 or more, so they come out unchanged.
  ASSERT_TRUE(BundleScriptOrFail("n=@NAME@", v, &script, &err)) << Take(err);
  EXPECT_EQ(Take(script), "n='Caf\xc3\xa9 \xa0 \xe2\xa8'");
  // A null template counts as success and gives an empty script.
  ASSERT_TRUE(BundleScriptOrFail(nullptr, v, &script, &err));
  EXPECT_EQ(Take(script), "");
}

// The shell is the oracle: a filled value, run as `sh -c 'printf %s '"$filled"`, prints the value
// back. All rounds run in one shell loop (one process of the test, not one per round).
TEST(BundleScripts, FuzzedValuesComeBackThroughTheShellUnchanged) {
  // The seed is fixed, so a failing round number stands for the same value on the next run.
  std::mt19937 random(180);
  BundleScriptValues v = SampleValues();
  TempDir dir;
  constexpr int kRounds = 64;
  std::vector<std::string> values;
  for (int round = 0; round < kRounds; round++) {
    std::string value;
    // Lengths run from 0 to 23, so the empty value, filled as '', can come up too.
    int length = (int)(random() % 24);
    for (int i = 0; i < length; i++) {
      // Quotes, backslashes, dollars and backticks often; every other byte but NUL sometimes.
      static const char kHot[] = "'\"\\$`!*?[]{}() \t\n;&|<>~#%";
      // The - 1 keeps the array's closing NUL out of the choice, and 1 + random() % 255 gives 1 to
      // 255. A NUL cannot be part of a shell argument, so it could not come back.
      value.push_back(random() % 2 ? kHot[random() % (sizeof kHot - 1)] : (char)(1 + random() % 255));
    }
    v.name = S(value);
    // Calls FillShellScript directly: it has no way to refuse, whereas BundleScriptOrFail would
    // turn down the tabs, line breaks and other control characters these values hold.
    WriteFile(dir / ("word" + std::to_string(round)).c_str(), Take(FillShellScript(base::Str("@NAME@"), v)));
    values.push_back(value);
  }
  int status = 0;
  // $(cat ...) strips line breaks at the end of the file, which costs nothing here because a
  // filled word ends in its closing quote. printf %s adds no line break of its own, so printed$i
  // holds exactly the bytes of the value. The first round that sh cannot run ends the loop with
  // status 1.
  std::string loop = "cd '" + std::string(dir.path) + "' && i=0; while [ $i -lt " + std::to_string(kRounds) +
                     " ]; do filled=$(cat word$i); sh -c 'printf %s '\"$filled\" >printed$i || exit 1; "
                     "i=$((i + 1)); done";
  std::string out = RunTool(loop, &status);
  // Stops the test when the loop failed, since the files of the later rounds would not exist.
  ASSERT_EQ(status, 0) << out;
  for (int round = 0; round < kRounds; round++)
    EXPECT_TRUE(ReadFile(dir / ("printed" + std::to_string(round)).c_str()) == values[round])
        << "round " << round << ": " << ReadFile(dir / ("word" + std::to_string(round)).c_str());
}

std::string FilledTemplate(const char* script_template, BundleScriptValues v) {
  base::Str script, err;
  // A refusal is recorded as a failure but does not end the test; the caller goes on with whatever
  // `script` holds.
  EXPECT_TRUE(BundleScriptOrFail(script_template, v, &script, &err)) << Take(err);
  return Take(script);
}

TEST(BundleScripts, FilledScriptsPassShellcheckAndDash) {
  if (!HaveTool("shellcheck") || !HaveTool("dash")) GTEST_SKIP() << "shellcheck or dash is not installed";
  TempDir dir;
  BundleScriptValues v = SampleValues();
  // Fills four fields that SampleValues leaves empty. The digest need not fit any archive, because
  // the scripts are just parsed here and not run.
  v.icon_size = base::Str("512");
  v.archive = base::Str("bobs-app-1.0.0-linux.tar.gz");
  v.archive_sha256 = base::Str("00");
  v.download_url = base::Str("https://example.invalid/releases");
  const char* scripts[] = {kBundleLinuxLauncherSh, kBundleLinuxInstallSh};
  for (const char* script : scripts) {
    WriteFile(dir / "script.sh", FilledTemplate(script, v));
    int status = 0;
    // `-s sh` fixes the dialect, so constructs beyond POSIX sh are reported. shellcheck exits with
    // a non-zero status when it has findings, and `out` then shows them.
    std::string out = RunTool("shellcheck -s sh '" + (dir / "script.sh") + "'", &status);
    EXPECT_EQ(status, 0) << out;
    // `-n` makes dash read and parse the script without executing its commands.
    out = RunTool("dash -n '" + (dir / "script.sh") + "'", &status);
    EXPECT_EQ(status, 0) << out;
  }
}

// --- The runtime functions under dash ---

// A folder with a harness that defines the two callbacks, includes the filled runtime functions
// and runs what follows; stand-ins for curl and uname first on the PATH, and a HOME of its own.
struct RuntimeHarness {
  // Has to stay the first member: members are initialized in the order of declaration, and the
  // paths below are built from it.
  TempDir dir;
  std::string home = dir / "home", stubs = dir / "stubs", served = dir / "served";

  RuntimeHarness() {
    // ASSERT macros cannot be used in a constructor, so a failed mkdir is recorded and
    // construction goes on.
    for (const std::string& d : {home, stubs, served}) EXPECT_EQ(mkdir(d.c_str(), 0755), 0);
    // curl: `-o FILE URL`; the URL's path after the release base names a file under `served`;
    // every requested URL is logged.
    WriteFile(stubs + "/curl",
              "#!/bin/sh\nout=\nurl=\nwhile [ $# -gt 0 ]; do\n  case $1 in\n    -o) out=$2; shift ;;\n"
              "    -*) ;;\n    *) url=$1 ;;\n  esac\n  shift\ndone\n"
              "printf '%s\\n' \"$url\" >>\"$STUB_LOG\"\nfile=\"$STUB_SERVED/${url#http://127.0.0.1:9/}\"\n"
              "[ -f \"$file\" ] || { echo \"curl: (22) 404 $url\" >&2; exit 22; }\ncp \"$file\" \"$out\"\n");
    // The defaults describe Linux on x86_64, so a test sets just the variable it wants to vary.
    WriteFile(stubs + "/uname",
              "#!/bin/sh\ncase $1 in\n  -s) echo \"${STUB_OS:-Linux}\" ;;\n"
              "  -m) echo \"${STUB_ARCH:-x86_64}\" ;;\nesac\n");
    EXPECT_EQ(chmod((stubs + "/curl").c_str(), 0755), 0);
    EXPECT_EQ(chmod((stubs + "/uname").c_str(), 0755), 0);
  }

  // Serves a release archive holding vorn-shell-<target>/vorn-shell that reports the version, and
  // the checksum file beside it (its text given, or the right one).
  void ServeRelease(const std::string& version, const std::string& checksum = "") {
    std::string target = "vorn-shell-x86_64-unknown-linux-gnu";
    // The folder has to match the path the runtime functions request, and its tag follows the
    // version in SampleValues, not the `version` argument. That is how the old release case puts a
    // 0.7.0 program at the address of v0.7.3.
    std::string folder = served + "/tarnwick/vorn-kit/releases/download/v0.7.3";
    std::string build = std::string(dir.path) + "/build/" + target;
    ASSERT_EQ(system(("mkdir -p '" + folder + "' '" + build + "'").c_str()), 0);
    WriteFile(build + "/vorn-shell", "#!/bin/sh\necho 'vorn-shell " + version + "'\n");
    ASSERT_EQ(chmod((build + "/vorn-shell").c_str(), 0755), 0);
    std::string asset = folder + "/" + target + ".tar.gz";
    // `-C` makes the names in the archive start with the target folder instead of the temporary
    // path.
    ASSERT_EQ(system(("tar -czf '" + asset + "' -C '" + std::string(dir.path) + "/build' " + target).c_str()), 0);
    int status = 0;
    // `cut` leaves the 64 digits and a line break; the resize below drops the line break.
    std::string digest = RunTool("sha256sum '" + asset + "' | cut -c1-64", &status);
    digest.resize(64);
    // An empty `checksum` selects the right digest in the form sha256sum prints, so this method
    // cannot serve an empty checksum file.
    WriteFile(asset + ".sha256", checksum.empty() ? digest + "  " + target + ".tar.gz\n" : checksum);
  }

  // Runs the body under dash; the output holds both streams.
  std::string Run(const std::string& body, int* status, const std::string& env = "") {
    BundleScriptValues v = SampleValues();
    // The two callbacks print with different prefixes, so the output tells a notice from a
    // failure, and runtime_fail ends the script with status 1. With `set -eu` an unset variable or
    // an unhandled failing command ends it as well.
    std::string script =
        "runtime_notice() { printf 'notice: %s\\n' \"$1\"; }\n"
        "runtime_fail() { printf 'fail: %s\\n' \"$1\"; exit 1; }\nset -eu\n" +
        Take(FillShellScript(base::Str("@RUNTIME_FUNCTIONS@"), v)) + "\n" + body + "\n";
    WriteFile(dir / "harness.sh", script);
    std::string command = "cd '" + std::string(dir.path) + "' && env -i HOME='" + home + "' PATH='" + stubs +
                          ":/usr/bin:/bin' STUB_LOG='" + (dir / "curl.log") + "' STUB_SERVED='" + served + "' " + env +
                          " dash harness.sh";
    return RunTool(command, status);
  }
};

// Decodes a wait status: on Linux an exit code of 1 arrives as 256. A shell ended by a signal
// gives -1, which no exit code equals.
int ExitOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

TEST(BundleRuntime, AtLeastComparesThreeNumbersAndPreReleases) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  struct Case {
    const char* have;
    const char* want;
    bool result;
  } cases[] = {
      {"0.7.3", "0.7.3", true},      {"0.7.3-rc.1", "0.7.3", false},
      {"0.8.0", "0.7.3", true},      {"0.7", "0.7.3", false},
      {"0.7.10", "0.7.3", true},     {"0.7.2", "0.7.3", false},
      {"1.0.0", "0.7.3", true},      {"0.6.99", "0.7.3", false},
      {"0.7.3", "0.7.3-rc.1", true}, {"0.7.3-rc.2", "0.7.3-rc.1", true},
      {"0.7.4-rc.1", "0.7.3", true}, {"0.7.3.1", "0.7.3", false},
      {"a.b.c", "0.7.3", false},     {"", "0.7.3", false},
      {"0.7.x", "0.7.3", false},
  };
  std::string body, expected;
  for (const Case& c : cases) {
    // The call stands in an `if` condition, so a false result does not end the script under `set
    // -e`. One script answers all cases, one line each in table order.
    body += std::string("if runtime_at_least '") + c.have + "' '" + c.want + "'; then echo yes; else echo no; fi\n";
    expected += c.result ? "yes\n" : "no\n";
  }
  RuntimeHarness h;
  int status = 0;
  EXPECT_EQ(h.Run(body, &status), expected);
  EXPECT_EQ(ExitOf(status), 0);
}

TEST(BundleRuntime, InstallDownloadsVerifiesAndInstallsTheRelease) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  RuntimeHarness h;
  h.ServeRelease("0.7.3");
  int status = 0;
  // ensure_runtime leaves the program's path in $runtime; with `set -u` the echo would fail if it
  // did not.
  std::string out = h.Run("ensure_runtime\necho \"runtime=$runtime\"", &status);
  EXPECT_EQ(ExitOf(status), 0) << out;
  std::string bin = h.home + "/.local/bin";
  EXPECT_EQ(out, "notice: Downloading vorn-shell 0.7.3\xe2\x80\xa6\nnotice: Installed vorn-shell 0.7.3 in " + bin +
                     ".\nruntime=" + bin + "/vorn-shell\n");
  // The log also fixes the order: first the archive, then its checksum.
  EXPECT_EQ(ReadFile((h.dir / "curl.log")),
            "http://127.0.0.1:9/tarnwick/vorn-kit/releases/download/v0.7.3/"
            "vorn-shell-x86_64-unknown-linux-gnu.tar.gz\n"
            "http://127.0.0.1:9/tarnwick/vorn-kit/releases/download/v0.7.3/"
            "vorn-shell-x86_64-unknown-linux-gnu.tar.gz.sha256\n");
  struct stat st;
  ASSERT_EQ(stat((bin + "/vorn-shell").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  // A second run finds it and downloads nothing.
  unlink((h.dir / "curl.log").c_str());
  out = h.Run("ensure_runtime\necho \"runtime=$runtime\"", &status);
  EXPECT_EQ(out, "runtime=" + bin + "/vorn-shell\n");
  // ReadFile gives this text for a file that does not exist, so curl was not started at all.
  EXPECT_EQ(ReadFile((h.dir / "curl.log")), "<missing>");
}

TEST(BundleRuntime, AChecksumMismatchOrAnOldReleaseLeavesTheInstalledRuntime) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  const std::string url =
      "http://127.0.0.1:9/tarnwick/vorn-kit/releases/download/v0.7.3/"
      "vorn-shell-x86_64-unknown-linux-gnu.tar.gz";
  const std::string wrong(64, 'a');
  struct Case {
    const char* label;
    const char* version;
    std::string checksum;
    const char* reason;
  } cases[] = {
      {"bad checksum", "0.7.3", wrong + "  vorn-shell-x86_64-unknown-linux-gnu.tar.gz\n",
       "The downloaded vorn-shell-x86_64-unknown-linux-gnu.tar.gz does not match its published checksum."},
      // The published file names another file whose digest it gives: the asset's own digest counts.
      {"digest of another file", "0.7.3", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855  empty\n",
       "The downloaded vorn-shell-x86_64-unknown-linux-gnu.tar.gz does not match its published checksum."},
      {"old release", "0.7.0", "", "The downloaded vorn-shell is not version 0.7.3 or later."},
  };
  // Each case gets a new harness, so no installed file or log carries over. In the old release
  // case the checksum is right, so the version alone causes the refusal.
  for (const Case& c : cases) {
    RuntimeHarness h;
    h.ServeRelease(c.version, c.checksum);
    std::string bin = h.home + "/.local/bin";
    ASSERT_EQ(system(("mkdir -p '" + bin + "'").c_str()), 0);
    // 0.6.0 is below the wanted 0.7.3, so ensure_runtime has a reason to download although a
    // runtime is present.
    WriteFile(bin + "/vorn-shell", "#!/bin/sh\necho 'vorn-shell 0.6.0'\n");
    ASSERT_EQ(chmod((bin + "/vorn-shell").c_str(), 0755), 0);
    int status = 0;
    std::string out = h.Run("ensure_runtime\necho unreachable", &status);
    EXPECT_EQ(ExitOf(status), 1) << c.label;
    // The reason line carries no prefix: it does not come through the callbacks, and runtime_fail
    // follows it. The word unreachable must not appear, because runtime_fail exits.
    EXPECT_EQ(out, std::string("notice: Downloading vorn-shell 0.7.3\xe2\x80\xa6\n") + c.reason +
                       "\nfail: Could not install vorn-shell 0.7.3 from " + url + ".\n")
        << c.label;
    EXPECT_EQ(ReadFile(bin + "/vorn-shell"), "#!/bin/sh\necho 'vorn-shell 0.6.0'\n") << c.label;
    int status2 = 0;
    // `-A` lists dot files too, so a temporary file left in the folder would show.
    EXPECT_EQ(RunTool("ls -A '" + bin + "'", &status2), "vorn-shell\n") << c.label;
  }
}

TEST(BundleRuntime, UnsupportedSystemsAndMissingToolsFailWithTheirMessages) {
  if (!HaveTool("dash")) GTEST_SKIP() << "dash is not installed";
  RuntimeHarness h;
  struct Case {
    const char* env;
    const char* message;
  } cases[] = {
      {"STUB_ARCH=aarch64",
       "fail: vorn-shell has no release for Linux on ARM yet; build it from source as "
       "http://127.0.0.1:9/tarnwick/vorn-kit describes, and put the vorn-shell it builds in ~/.local/bin.\n"},
      {"STUB_OS=FreeBSD", "fail: vorn-shell has no release for FreeBSD.\n"},
      {"STUB_ARCH=riscv64", "fail: vorn-shell has no release for riscv64.\n"},
  };
  for (const Case& c : cases) {
    int status = 0;
    // Nothing is served and no download notice is expected: the system is turned away before any
    // request.
    EXPECT_EQ(h.Run("runtime_install", &status, c.env), c.message) << c.env;
    EXPECT_EQ(ExitOf(status), 1);
  }
  // Without curl on the PATH (only the uname stand-in and a folder of links to the rest).
  std::string tools = std::string(h.dir.path) + "/tools";
  ASSERT_EQ(mkdir(tools.c_str(), 0755), 0);
  // Links the real tools one by one, so that curl is the tool reported as needed.
  for (const char* tool : {"tar", "mktemp", "awk"})
    ASSERT_EQ(system(("ln -s \"$(command -v " + std::string(tool) + ")\" '" + tools + "/" + tool + "'").c_str()), 0);
  ASSERT_EQ(symlink((h.stubs + "/uname").c_str(), (tools + "/uname").c_str()), 0);
  int status = 0;
  std::string out = h.Run("PATH='" + tools + "'\nruntime_install", &status, "STUB_ARCH=x86_64");
  EXPECT_EQ(out, "fail: Installing vorn-shell needs curl.\n");
}

}  // namespace bundle_scripts_test
