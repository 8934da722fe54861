// The vorn-shell command line: every word rule as one table, the help text against its golden
// file, and the folders the words resolve to under a temporary shell home.

#include "vorn/shell/shell_cli.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scoped_env.h"
#include "test_files.h"
#include "vorn/base/arena.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/shell_folders.h"

namespace vorn::shell {
namespace {

// Copies the text, so the result stays valid after the caller frees the base::Str. A null pointer
// or a negative length gives an empty string.
std::string CliS(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

// Splits on blanks; "''" stands for an empty word.
std::vector<std::string> CliWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  // Extraction skips runs of blanks and so can't produce an empty word by itself, which is why one
  // needs a marker. No other quoting is understood: 'a b' would arrive as two words.
  for (std::string w; in >> w;) words.push_back(w == "''" ? std::string() : w);
  return words;
}

// The two strings are copies and can be kept. The text fields inside `in` are views, valid only
// until the next CliParse call replaces the words they point into, so read them before parsing
// another line.
struct CliParsed {
  bool ok = false;
  Invocation in;
  std::string error, application;
};

CliParsed CliParse(const std::string& line) {
  static std::vector<std::string> keep;  // the invocation's views point into the words
  keep = CliWords(line);
  std::vector<const char*> args;
  // Pointers are taken only once the word list is complete, since a vector that grows may move its
  // strings and leave earlier pointers dangling.
  for (const std::string& w : keep) args.push_back(w.c_str());
  CliParsed p;
  base::Str error;
  p.ok = ShellParseInvocation(args.data(), int(args.size()), &p.in, &error);
  p.error = CliS(error);
  p.application = CliS(p.in.application);
  // The message belongs to the caller and is freed once copied. The application word is not freed,
  // being a view into the argument words.
  base::StrFree(error);
  return p;
}

// In a row that expects an error the last three fields are fillers: the loop moves on before it
// compares them.
struct CliCase {
  const char* line;
  const char* error;  // null: parses
  ShellCommand command;
  ApplicationSource source;
  const char* application;
};

TEST(ShellParseInvocation, EveryWordRule) {
  using C = ShellCommand;
  using A = ApplicationSource;
  // The rows also fix how words are classed. A plain word after `run` is a Name, while an empty
  // word, `.`, `..` or a word with a slash or backslash is a Path; `new app` is a Path even so.
  // Only the first word can be a command, flags aside: `run list` runs an application called list,
  // and the second `dev` in `dev x dev` is a surplus argument. Help wins over version, and over a
  // missing value, as in `bundle --out -h`.
  const CliCase cases[] = {
      {"", nullptr, C::RunBesideExecutable, A::BesideExecutable, ""},
      {"myapp", "an application runs with `vorn-shell run myapp`", C::Run, A::None, ""},
      {"./myapp", "an application runs with `vorn-shell run -d ./myapp`", C::Run, A::None, ""},
      {"run a b", "unexpected argument `b`; vorn-shell runs one application", C::Run, A::None, ""},
      {"myapp run", "unexpected argument `run`; vorn-shell runs one application", C::Run, A::None, ""},
      {"run list", nullptr, C::Run, A::Name, "list"},
      {"--watch run app", nullptr, C::Run, A::Name, "app"},
      {"run --help", nullptr, C::Help, A::None, ""},
      {"bundle --out -h", nullptr, C::Help, A::None, ""},
      {"-V --help", nullptr, C::Help, A::None, ""},
      {"check -V", nullptr, C::Version, A::None, ""},
      {"--version", nullptr, C::Version, A::None, ""},
      {"check --watch", "`--watch` is only for `run` and `dev`", C::Run, A::None, ""},
      {"list --dev", "`--dev` is only for `run` and `dev`", C::Run, A::None, ""},
      {"list --out x", "`--out` is only for `bundle`", C::Run, A::None, ""},
      {"run --out x --icon y", "`--out` is only for `bundle`", C::Run, A::None, ""},
      {"dev --packaged", "`--packaged` is only for `run`", C::Run, A::None, ""},
      {"--packaged", "`--packaged` is only for `run`", C::Run, A::None, ""},
      {"check --packaged", "`--packaged` is only for `run`", C::Run, A::None, ""},
      {"run --packaged", nullptr, C::Run, A::CurrentDirectory, ""},
      {"--watch", nullptr, C::RunBesideExecutable, A::BesideExecutable, ""},
      {"new app", nullptr, C::New, A::Path, "app"},
      {"new", "`new` expects the directory to create", C::Run, A::None, ""},
      {"list", nullptr, C::List, A::None, ""},
      {"list x", "`list` takes no application", C::Run, A::None, ""},
      {"bundle --platform Linux", "unknown platform `Linux`; `--platform` is macos, linux or windows", C::Run, A::None,
       ""},
      {"bundle --platform", "`--platform` expects macos, linux or windows", C::Run, A::None, ""},
      {"bundle --icon --out", "`--icon` expects a PNG image", C::Run, A::None, ""},
      {"bundle --out", "`--out` expects a directory", C::Run, A::None, ""},
      {"bundle --download-url HTTPS://x", "`--download-url` expects an http(s) URL, not `HTTPS://x`", C::Run, A::None,
       ""},
      {"bundle --download-url http://", nullptr, C::Bundle, A::CurrentDirectory, ""},
      {"bundle --download-url", "`--download-url` expects a URL", C::Run, A::None, ""},
      {"-d", "`--dir` expects an application directory", C::Run, A::None, ""},
      {"run -d --watch", "`--dir` expects an application directory", C::Run, A::None, ""},
      {"run -d x", nullptr, C::Run, A::Path, "x"},
      {"run --dir x -d y", "unexpected argument `y`; vorn-shell runs one application", C::Run, A::None, ""},
      {"run ~/apps/x", nullptr, C::Run, A::Path, "~/apps/x"},
      {"run .", nullptr, C::Run, A::Path, "."},
      {"run ..", nullptr, C::Run, A::Path, ".."},
      {"run ''", nullptr, C::Run, A::Path, ""},
      {"run a\\b", nullptr, C::Run, A::Path, "a\\b"},
      {"run x", nullptr, C::Run, A::Name, "x"},
      {"agents", nullptr, C::Agents, A::None, ""},
      {"agents x", nullptr, C::Agents, A::Name, "x"},
      {"types", nullptr, C::Types, A::CurrentDirectory, ""},
      {"check", nullptr, C::Check, A::CurrentDirectory, ""},
      {"run --frobnicate", "unknown flag `--frobnicate`", C::Run, A::None, ""},
      {"run -", "unknown flag `-`", C::Run, A::None, ""},
      {"dev x dev", "unexpected argument `dev`; vorn-shell runs one application", C::Run, A::None, ""},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.line);
    CliParsed p = CliParse(c.line);
    if (c.error) {
      EXPECT_FALSE(p.ok);
      EXPECT_EQ(p.error, c.error);
      continue;
    }
    // An assertion here leaves the whole test, so one line that wrongly fails to parse hides the
    // rows after it; the mismatches below let the loop go on.
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_TRUE(p.error.empty());
    EXPECT_EQ(p.in.command, c.command);
    EXPECT_EQ(p.in.source, c.source);
    EXPECT_EQ(p.application, c.application);
  }
}

TEST(ShellParseInvocation, FlagsAndTheDevCommand) {
  CliParsed dev = CliParse("dev x --dev");
  ASSERT_TRUE(dev.ok) << dev.error;
  // `dev` has no command value of its own: it comes back as Run with watch, debug_log and
  // development set, so code that switches on the command must look at these flags to tell the two
  // apart.
  EXPECT_EQ(dev.in.command, ShellCommand::Run);
  EXPECT_TRUE(dev.in.watch);
  EXPECT_TRUE(dev.in.debug_log);
  EXPECT_TRUE(dev.in.development);
  EXPECT_FALSE(dev.in.packaged);

  CliParsed run = CliParse("run x --watch --print-spec");
  ASSERT_TRUE(run.ok);
  EXPECT_TRUE(run.in.watch);
  // Watching alone does not bring the debug log with it, unlike `dev`.
  EXPECT_FALSE(run.in.debug_log);
  EXPECT_TRUE(run.in.print_spec);

  CliParsed bundle =
      CliParse("bundle --platform windows --icon i.png --out o --download-url https://h/x --platform linux");
  ASSERT_TRUE(bundle.ok) << bundle.error;
  EXPECT_TRUE(bundle.in.platform_given);
  EXPECT_EQ(bundle.in.platform, BundlePlatform::linux);  // a later value replaces an earlier one
  EXPECT_EQ(CliS(bundle.in.icon), "i.png");
  EXPECT_EQ(CliS(bundle.in.out), "o");
  EXPECT_EQ(CliS(bundle.in.download_url), "https://h/x");

  CliParsed plain = CliParse("bundle");
  ASSERT_TRUE(plain.ok);
  // The flag lets a caller tell a platform that was asked for from the default value of the field.
  EXPECT_FALSE(plain.in.platform_given);

  // A failed parse frees the message of an earlier one the caller passes back in.
  base::Str error = base::StrDup(base::Str("stale"));
  const char* ok[] = {"list"};
  Invocation in;
  // Success also clears the slot: it goes in holding the 5 characters of "stale" and comes back
  // with length 0.
  EXPECT_TRUE(ShellParseInvocation(ok, 1, &in, &error));
  EXPECT_EQ(error.len, 0);
}

// A file that can't be opened reads as an empty string, not as an error, so the caller has to
// check for empty before comparing. Binary mode keeps line endings as they are on disk.
std::string CliReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ShellFormatHelp, MatchesTheGoldenText) {
  ScopedEnv env;
  // Set before the text is built, so that a home path in it matches the golden file whatever the
  // user's own home is.
  env.Set("VORN_SHELL_HOME", "/home/u/.vorn-shell");
  base::StrBuilder b;
  ShellFormatHelp(&b);
  // A null builder must be accepted; the check is simply that the call returns.
  ShellFormatHelp(nullptr);
  std::string golden = CliReadAll(std::string(MVX_TEST_DATA_DIR) + "/vorn_shell/help.txt");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(CliS(b.AsStr()), golden);
}

TEST(ShellFolders, TheHomeChain) {
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  struct Row {
    const char *shell, *home, *profile, *temp, *tmp, *want;
  };
  std::string relative = std::string(cwd) + "/relative/dir";
  // The first setting that isn't empty wins, in the order shell, home, profile, TEMP, TMP, then
  // /tmp. The shell value is used as it stands, or joined to the working directory if relative,
  // with C:/x counting as absolute; the others get /.vorn-shell added. With TEMP "/t/" and TMP
  // "/x", TEMP wins and its trailing slash is not doubled: /t/.vorn-shell.
  const Row rows[] = {
      {"relative/dir", "/h", "", "", "", relative.c_str()}, {"C:/x", "/h", "", "", "", "C:/x"},
      {"/abs/home", "/h", "", "", "", "/abs/home"},         {"", "/Users/a", "/p", "/t", "", "/Users/a/.vorn-shell"},
      {"", "", "/p", "/t", "", "/p/.vorn-shell"},           {"", "", "", "", "/var/tmpx", "/var/tmpx/.vorn-shell"},
      {"", "", "", "/t/", "/x", "/t/.vorn-shell"},          {"", "", "", "", "", "/tmp/.vorn-shell"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.shell) + "|" + r.home + "|" + r.profile + "|" + r.temp + "|" + r.tmp);
    ScopedEnv env;
    // The first three settings are passed as arguments, but the temporary folders are read from
    // the environment. Both are set for each row, even when empty, or the machine's own TEMP could
    // decide the result.
    env.Set("TEMP", r.temp);
    env.Set("TMP", r.tmp);
    base::Str home = ShellHomeFrom(base::Str(r.shell), base::Str(r.home), base::Str(r.profile));
    EXPECT_EQ(CliS(home), r.want);
    // The returned path is the caller's to free, as is the one from ShellApplicationsDirectory
    // below.
    base::StrFree(home);
  }
  ScopedEnv env;
  env.Set("VORN_SHELL_HOME", "/s");
  base::Str apps = ShellApplicationsDirectory();
  EXPECT_EQ(CliS(apps), "/s/apps");
  base::StrFree(apps);
}

// A temporary folder removed with everything in it.
class CliTempTree {
 public:
  CliTempTree() {
    // mkdtemp replaces the six X's in place, so it needs a writable string that ends with them; a
    // literal would not do.
    std::string tmpl = TestTempRoot() + "/vorn-shell-cli-XXXXXX";
    root_ = mkdtemp(tmpl.data());
  }
  // The quotes keep a temp path with blanks in one piece. rm removes a symbolic link itself and
  // does not follow it, so links made by the tests are no trouble.
  ~CliTempTree() { std::system(("rm -rf '" + root_ + "'").c_str()); }
  const std::string& Root() const { return root_; }
  // Makes one level only, so parents must be created first: "apps" before "apps/a". The result of
  // mkdir is ignored, and a wrong order shows up only as a later failed expectation.
  void Dir(const std::string& rel) { mkdir((root_ + "/" + rel).c_str(), 0755); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the next call looks for it.
  void File(const std::string& rel, const std::string& text = "x") { std::ofstream(root_ + "/" + rel) << text; }

 private:
  std::string root_;
};

TEST(ShellFolders, ApplicationsAreFoldersWithAManifestOrAnEntry) {
  CliTempTree t;
  t.Dir("only-main");
  t.File("only-main/main.js");
  t.Dir("manifest-dir");
  // A folder that carries the manifest's name doesn't count as a manifest, so a check for mere
  // existence would fail this case. main.js alone is enough, as "only-main" shows.
  t.Dir("manifest-dir/vorn-shell.json");
  t.Dir("manifest");
  t.File("manifest/vorn-shell.json", "{}");
  t.Dir("empty");
  EXPECT_TRUE(IsApplication(base::Str((t.Root() + "/only-main").c_str())));
  EXPECT_FALSE(IsApplication(base::Str((t.Root() + "/manifest-dir").c_str())));
  EXPECT_TRUE(IsApplication(base::Str((t.Root() + "/manifest").c_str())));
  EXPECT_FALSE(IsApplication(base::Str((t.Root() + "/empty").c_str())));
  EXPECT_FALSE(IsApplication(base::Str((t.Root() + "/missing").c_str())));
}

TEST(ShellFolders, ResolvingEachKindOfApplicationWord) {
  CliTempTree t;
  t.Dir("apps");
  t.Dir("apps/a");
  t.File("apps/a/main.js");
  t.Dir("work");
  t.Dir("work/b");
  t.File("work/b/main.js");
  ScopedEnv env;
  env.Set("VORN_SHELL_HOME", t.Root().c_str());
  // Copies and frees both outputs whether or not the call succeeds, and overwrites the caller's
  // strings each time, so no text from an earlier call can satisfy a later expectation.
  auto resolve = [](ApplicationSource source, const char* word, std::string* dir, std::string* error) {
    Invocation in;
    in.source = source;
    in.application = base::Str(word);
    base::Str d, e;
    bool ok = ShellResolveApplication(in, &d, &e);
    *dir = CliS(d), *error = CliS(e);
    base::StrFree(d), base::StrFree(e);
    return ok;
  };
  std::string dir, error;
  EXPECT_TRUE(resolve(ApplicationSource::Name, "a", &dir, &error)) << error;
  EXPECT_EQ(dir, t.Root() + "/apps/a");
  // A name is looked for only among the installed applications, even where the working
  // directory has a folder of that name.
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The working directory belongs to the whole process. Only EXPECT checks, which don't leave the
  // test, stand between here and the change back; an ASSERT among them could strand later tests in
  // a folder that gets deleted.
  ASSERT_EQ(chdir((t.Root() + "/work").c_str()), 0);
  EXPECT_FALSE(resolve(ApplicationSource::Name, "b", &dir, &error));
  EXPECT_EQ(error, "no application `b` is installed: " + t.Root() +
                       "/apps/b has no main.js or vorn-shell.json. `vorn-shell list` shows what is installed; to "
                       "run a directory, use `vorn-shell run -d b`.");
  EXPECT_TRUE(dir.empty());
  EXPECT_TRUE(resolve(ApplicationSource::CurrentDirectory, "", &dir, &error));
  EXPECT_EQ(dir, t.Root() + "/work");
  ASSERT_EQ(chdir(cwd), 0);
  // A path word is returned as given: the tilde is not expanded, and success here doesn't mean
  // that an application exists there.
  EXPECT_TRUE(resolve(ApplicationSource::Path, "~/not/expanded", &dir, &error));
  EXPECT_EQ(dir, "~/not/expanded");
  EXPECT_FALSE(resolve(ApplicationSource::None, "", &dir, &error));
  EXPECT_EQ(error, "no application was named");
  // The test program has no app folder beside it.
  EXPECT_FALSE(resolve(ApplicationSource::BesideExecutable, "", &dir, &error));
  EXPECT_EQ(error,
            "nothing to run: no application is packaged beside this executable. Run one with `vorn-shell run "
            "<name>` or `vorn-shell run -d <directory>`; `vorn-shell list` shows what is installed in " +
                t.Root() + "/apps.");
}

TEST(ShellFolders, ApplicationIdentitiesAndTheirDataFolders) {
  ScopedEnv env;
  env.Set("XDG_DATA_HOME", "/data");
  // The paths are allocated in the arena, so they are not freed one by one as the results of
  // ShellDataHome are.
  base::Arena* arena = base::GetTempArena();
  for (const char* id : {"my.app", "x", "a-b_c", "9"}) {
    ShellError error;
    EXPECT_EQ(CliS(ShellAppDataDirectory(base::Str(id), arena, &error)), std::string("/data/vorn-shell/apps/") + id);
  }
  // An identity becomes a folder name, so "a/b" would reach into a nested folder. "a..b" uses only
  // permitted characters and has proper ends, yet is refused for its two dots in a row.
  for (const char* id : {"My", "-a", "a.", "a..b", "a/b", "", "_a", "a b"}) {
    ShellError error;
    EXPECT_EQ(ShellAppDataDirectory(base::Str(id), arena, &error).len, 0) << id;
    EXPECT_EQ(CliS(base::Str(error.text, int(error.len))),
              std::string("`") + id + "` is not a usable application identity");
    // The message lives in the error, so it is cleared only after the comparison has read it.
    ShellErrorClear(&error);
  }
  // An empty XDG_DATA_HOME counts as unset, and the data home falls back to .local/share under
  // HOME.
  env.Set("XDG_DATA_HOME", "");
  env.Set("HOME", "/home/u");
  base::Str data = ShellDataHome();
  EXPECT_EQ(CliS(data), "/home/u/.local/share");
  base::StrFree(data);
}

TEST(ShellFolders, ASharedTemporaryHomeMustBeTheUsersAlone) {
  CliTempTree t;
  ScopedEnv env;
  // With the three settings for a home of one's own out of the way, the chain falls through to
  // TEMP, and the shell home becomes .vorn-shell under the test's folder. That fallback is the
  // case in which ownership and mode matter.
  env.Set("VORN_SHELL_HOME", nullptr);
  env.Set("HOME", nullptr);
  env.Set("USERPROFILE", nullptr);
  env.Set("TEMP", t.Root().c_str());
  base::Str error;
  // Made 0700 on first use, and usable.
  EXPECT_TRUE(ShellHomeUsable(&error)) << CliS(error);
  struct stat st;
  ASSERT_EQ(stat((t.Root() + "/.vorn-shell").c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions to compare.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Opened to others, it is refused until put right.
  chmod((t.Root() + "/.vorn-shell").c_str(), 0777);
  EXPECT_FALSE(ShellHomeUsable(&error));
  EXPECT_EQ(CliS(error), "the shell home " + t.Root() +
                             "/.vorn-shell is in a shared folder and is not yours alone; set VORN_SHELL_HOME or HOME");
  base::StrFree(error);
  // A link planted in its place is refused too.
  std::system(("rm -rf '" + t.Root() + "/.vorn-shell'").c_str());
  t.Dir("elsewhere");
  ASSERT_EQ(symlink((t.Root() + "/elsewhere").c_str(), (t.Root() + "/.vorn-shell").c_str()), 0);
  // Starts again from an empty string, so the call is not handed the message freed above.
  error = base::Str();
  EXPECT_FALSE(ShellHomeUsable(&error));
  base::StrFree(error);
  // With a home of the user's own, nothing is checked.
  env.Set("HOME", "/nonexistent-home");
  // Passes although TEMP still points at the folder with the planted link, since HOME comes
  // earlier in the chain. A null error slot is accepted here.
  EXPECT_TRUE(ShellHomeUsable(nullptr));
}

TEST(ShellFolders, TheListOfInstalledApplications) {
  CliTempTree t;
  ScopedEnv env;
  env.Set("VORN_SHELL_HOME", t.Root().c_str());
  env.Set("XDG_DATA_HOME", "/data");
  base::StrBuilder out, err;
  // With no apps folder at all the result is 1 and the explanation goes to the second builder,
  // leaving the first for the listing.
  EXPECT_EQ(ShellListApplicationsTo(&out, &err), 1);
  EXPECT_EQ(CliS(err.AsStr()), "no application is installed in " + t.Root() +
                                   "/apps. Each application is a directory there holding main.js and, usually, "
                                   "vorn-shell.json.\n");
  t.Dir("apps");
  // The folders are made in the order b, ab, a, c, but the listing must come out as a, ab, b, c.
  // The sort key is the folder name: by display name, Notes would precede Tool.
  t.Dir("apps/b");
  t.File("apps/b/main.js");
  t.Dir("apps/ab");
  t.File("apps/ab/vorn-shell.json", R"({"id": "ab", "name": "Notes\u001b[31m", "entry": "main.js",
      "capabilities": {"storage": false}})");
  t.Dir("apps/a");
  t.File("apps/a/vorn-shell.json", R"({"id": "a.tool", "name": "Tool", "version": "1.2.0", "entry": "main.js",
      "capabilities": {"clipboard": {"read": true}}})");
  t.Dir("apps/c");
  // The capital letter makes the id invalid. Such an application stays in the list with the reason
  // in place of its details.
  t.File("apps/c/vorn-shell.json", R"({"id": "C", "name": "x", "entry": "main.js"})");
  t.Dir("elsewhere");
  t.File("elsewhere/main.js");
  // The link leads to a folder with a main.js, yet "linked" is absent from the expected listing:
  // linked folders are left out, as is the one without a manifest or entry.
  ASSERT_EQ(symlink((t.Root() + "/elsewhere").c_str(), (t.Root() + "/apps/linked").c_str()), 0);
  t.Dir("apps/not-an-app");
  base::StrBuilder listed, none;
  // One invalid manifest doesn't make the listing fail: the result is still 0, and its message
  // goes into the list, not the error builder.
  EXPECT_EQ(ShellListApplicationsTo(&listed, &none), 0);
  EXPECT_EQ(none.len, 0);
  Capabilities clipboard;
  // The manifest of "a" asks only for clipboard reading, but storage is granted unless switched
  // off, as "ab" does, so the expected summary needs both.
  clipboard.Storage(true);
  clipboard.ClipboardRead(true);
  base::StrBuilder summary;
  clipboard.AppendSummary(&summary);
  std::string lines;
  std::string text = CliS(summary.AsStr());
  // Indents each summary line by four blanks. For "x\ny" the second pass finds no newline, takes
  // the end as 3 and sets `at` to 4, which ends the loop. A trailing newline adds no blank line,
  // as `at` then equals the size.
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines += "    " + text.substr(at, end - at) + "\n";
    at = end + 1;
  }
  EXPECT_EQ(CliS(listed.AsStr()),
            "a  Tool 1.2.0 (a.tool)\n" + lines +
                "ab  Notes\\x1b[31m unknown (ab)\n"
                "    no capabilities\n"
                "b\n    no vorn-shell.json: local defaults (storage only)\n"
                "c\n    invalid: " +
                t.Root() +
                "/apps/c/vorn-shell.json: invalid `id` `C`: use lowercase letters, digits, `.`, `-` and `_`, "
                "beginning and ending with a letter or digit\n");
}

}  // namespace
}  // namespace vorn::shell
