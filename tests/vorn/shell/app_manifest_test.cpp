// The application manifest: every check of the file and of its capabilities block as tables of
// manifests and the message each gets, the records a valid one fills, the grant it becomes, the
// schema (read back by jq) and the folder identity of bundles.

#include "vorn/shell/app_manifest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "test_files.h"
#include "vorn/shell/shell_folders.h"

namespace vorn::shell {
namespace {

// Copies the bytes into a string of its own, so callers may free or clear the source right after.
// A null pointer becomes an empty string, and a negative length counts as zero, because casting it
// to size_t would ask for an enormous copy.
std::string ManifestS(base::Str s) { return std::string(s.s ? s.s : "", size_t(s.len > 0 ? s.len : 0)); }

// Parses text; the message, empty when it parsed.
std::string ManifestRefusal(const std::string& text) {
  // The record is local and dropped on return: callers of this helper learn only whether the text
  // was refused and with which words.
  PluginManifest m;
  ShellError error;
  // The length is passed explicitly, so the empty text reaches the parser as zero bytes.
  bool ok = PluginManifestParse(base::Str(text.c_str(), int(text.size())), &m, &error);
  // The message has to be copied out before ShellErrorClear runs on the error that holds it.
  std::string message = ManifestS(ShellErrorText(error));
  ShellErrorClear(&error);
  // Verdict and message must agree: a parse that succeeds but leaves a message fails here, and so
  // does a refusal that gives none. This is what lets the tables below use an empty message to
  // mean "accepted".
  EXPECT_EQ(ok, message.empty()) << text;
  return message;
}

// A valid manifest with one more member.
std::string ManifestWith(const std::string& member) {
  // The member is spliced in as raw JSON, without escaping, after the three required fields. For
  // example `"window": 3` gives `{"id": "app", "name": "App", "entry": "main.js", "window": 3}`.
  // An empty member adds no comma, so the result is the smallest manifest the tables accept.
  return std::string(R"({"id": "app", "name": "App", "entry": "main.js")") + (member.empty() ? "" : ", " + member) +
         "}";
}

// Builds the full text expected for a refused dependencies block: the specific problem between a
// fixed prefix and a fixed hint. The tables compare whole messages, so a change to the hint's
// wording in the parser must be matched here, once for all rows that use it.
std::string ManifestDeps(const std::string& inner) {
  return "invalid `dependencies`: " + inner +
         ". Use a GitHub owner/repository shorthand or full Git URL with an optional #ref, or an object with a Git "
         "URL, exactly one non-empty `branch` or `tag`, and an optional repository-relative `entry`";
}

// One message covers every way the limit can be wrong in the table below: just under the range
// (15), just over it (4097), a fraction (64.5), a string and a negative number.
const char kBadMemoryLimit[] = "invalid `memory-limit`: expected a whole number of MiB from 16 to 4096";

// The counterpart of ManifestDeps for the window block. The example object is part of the message,
// so its spacing and punctuation count in the comparison.
std::string ManifestWin(const std::string& inner) {
  return "invalid `window`: " + inner +
         ". Expected an object such as {\"width\": 360, \"height\": 520}, in logical "
         "pixels";
}

// Feeds the parser one small manifest per row and compares the complete message. Every row but
// those about the text as a whole, the fields `id`, `name` and `entry`, or an unknown top-level
// field starts from the minimal valid manifest, so one added member is the only possible cause of
// its refusal.
TEST(PluginManifestParse, TheFilesChecksAndTheirMessages) {
  // An empty message means the manifest must be accepted. Accepting rows sit beside refusing ones
  // to mark where a rule ends.
  struct Row {
    std::string text, message;
  };
  // Some boundaries are easy to break. A null `id` is reported as missing, not as the wrong type.
  // The runtime is 0.7.3, so `shell-version` 0.6.12 and 0.7.3-beta.1 pass while 0.7.4 and 1.0.0 do
  // not. In an entry path `.` and a doubled slash are fine, but `a/../b.js` is refused although it
  // would resolve inside the folder. A blank `tag` next to a `branch` still counts as choosing
  // both.
  const Row rows[] = {
      {"", "the manifest is not valid JSON"},
      {"{", "the manifest is not valid JSON"},
      {"[]", "the manifest must be an object, found an array"},
      {R"({"ID": "x"})", "unknown field `ID` in the manifest"},
      {R"({"name": "A", "entry": "m.js"})", "missing field `id`"},
      {R"({"id": null, "name": "A", "entry": "m.js"})", "missing field `id`"},
      {R"({"id": "", "name": "A", "entry": "m.js"})", "field `id` is empty"},
      {R"({"id": 3, "name": "A", "entry": "m.js"})", "field `id` must be a string, found a number"},
      {R"({"id": "a", "entry": "m.js"})", "missing field `name`"},
      {R"({"id": "a", "name": "A"})", "missing field `entry`"},
      {ManifestWith(""), ""},
      {ManifestWith(R"("version": "unknown")"), ""},
      {ManifestWith(R"("version": "")"), "invalid `version` ``: expected a semantic version"},
      {ManifestWith(R"("version": 1)"), "invalid `version` ``: expected a semantic version"},
      {ManifestWith(R"("version": "1.2")"), "invalid `version` `1.2`: expected a semantic version"},
      {ManifestWith(R"("version": "1.2.3-")"), ""},
      {ManifestWith(R"("shell-version": "0.7.3")"), ""},
      {ManifestWith(R"("shell-version": "0.6.12")"), ""},
      {ManifestWith(R"("shell-version": "0.7.3-beta.1")"), ""},
      {ManifestWith(R"("shell-version": "0.1.0+build")"), ""},
      {ManifestWith(R"("shell-version": "0.7.4")"),
       "this application requires vorn-shell 0.7.4, but this runtime is 0.7.3 and is not compatible"},
      {ManifestWith(R"("shell-version": "1.0.0")"),
       "this application requires vorn-shell 1.0.0, but this runtime is 0.7.3 and is not compatible"},
      {ManifestWith(R"("shell-version": "01.2.3")"), "invalid `shell-version` `01.2.3`: expected a semantic version"},
      {ManifestWith(R"("shell-version": "1.2.3.4")"), "invalid `shell-version` `1.2.3.4`: expected a semantic version"},
      {ManifestWith(R"("shell-version": "9999999999.0.0")"),
       "invalid `shell-version` `9999999999.0.0`: expected a semantic version"},
      {R"({"id": "My-App", "name": "A", "entry": "m.js"})",
       "invalid `id` `My-App`: use lowercase letters, digits, `.`, `-` and `_`, beginning and ending with a letter or "
       "digit"},
      {R"({"id": "my-app.v2", "name": "A", "entry": "src/./main.js"})", ""},
      {R"({"id": "a", "name": "A", "entry": "src//main.js"})", ""},
      {R"({"id": "a", "name": "A", "entry": "a/../b.js"})",
       "invalid `entry` `a/../b.js`: expected a path inside the plugin directory"},
      {R"({"id": "a", "name": "A", "entry": "/main.js"})",
       "invalid `entry` `/main.js`: expected a path inside the plugin directory"},
      {R"({"id": "a", "name": "A", "entry": "c:main.js"})",
       "invalid `entry` `c:main.js`: expected a path inside the plugin directory"},
      {ManifestWith(R"("dependencies": [])"), ManifestDeps("the block must be an object")},
      {ManifestWith(R"("dependencies": {"x": 1})"), ManifestDeps("`x` must be a string or an object")},
      {ManifestWith(R"("dependencies": {"x": "owner/repo#"})"),
       ManifestDeps("a string dependency #Git ref must not be empty")},
      {ManifestWith(R"("dependencies": {"x": "o/r#a#b"})"),
       ManifestDeps("a string dependency must be a Git URL or GitHub owner/repository with one optional #Git ref")},
      {ManifestWith(R"("dependencies": {"x": " o/r"})"),
       ManifestDeps("a string dependency must be a Git URL or GitHub owner/repository with one optional #Git ref")},
      {ManifestWith(R"("dependencies": {"x": "owner/repo/extra"})"),
       ManifestDeps("GitHub shorthand must contain exactly owner/repository plus an optional #Git ref")},
      {ManifestWith(R"("dependencies": {"x": "o/r#a..b"})"),
       ManifestDeps("string dependency selector `a..b` is not a valid Git ref")},
      {ManifestWith(R"("dependencies": {"zlib": "o/r"})"),
       ManifestDeps("`zlib` is reserved by vorn-shell and cannot name a Git dependency")},
      {ManifestWith(R"("dependencies": {"vorn-kit": "o/r"})"),
       ManifestDeps("`vorn-kit` is reserved by vorn-shell and cannot name a Git dependency")},
      {ManifestWith(R"("dependencies": {"./lib": "o/r"})"), ManifestDeps("`./lib` is not a valid bare module name")},
      {ManifestWith(R"("dependencies": {"a//b": "o/r"})"), ManifestDeps("`a//b` is not a valid bare module name")},
      {ManifestWith(R"("dependencies": {"a/": "o/r"})"), ManifestDeps("`a/` is not a valid bare module name")},
      {ManifestWith(R"("dependencies": {"c:x": "o/r"})"), ManifestDeps("`c:x` is not a valid bare module name")},
      {ManifestWith(R"("dependencies": {"@scope/pkg": "o/r"})"), ""},
      {ManifestWith(R"("dependencies": {"x": {"git": "u", "branch": "main", "tag": "  "}})"),
       ManifestDeps("`x` must select either `branch` or `tag`, not both")},
      {ManifestWith(R"("dependencies": {"x": {"git": "u", "branch": " "}})"),
       ManifestDeps("`x` must select one non-empty `branch` or `tag`")},
      {ManifestWith(R"("dependencies": {"x": {"git": "u", "tag": "v1", "sha": "1"}})"),
       ManifestDeps("unknown field `sha` in `x`")},
      {ManifestWith(R"("dependencies": {"x": {}})"),
       ManifestDeps("`x` must name a string `git`, and string `branch`, `tag` and `entry` where present")},
      {ManifestWith(R"("dependencies": {"x": {"git": "u", "tag": "v1", "entry": "../a.js"}})"),
       ManifestDeps("`x.entry` must be a path inside the Git repository")},
      {ManifestWith(R"("dependencies": {"x": {"git": " ", "tag": "v1"}})"), ManifestDeps("`x.git` must not be empty")},
      {ManifestWith(R"("window": 3)"), ManifestWin("expected an object")},
      {ManifestWith(R"("window": {"width": 360})"), ManifestWin("missing field `height`")},
      {ManifestWith(R"("window": {"width": 0, "height": 1})"),
       ManifestWin("`width` must be a positive number of logical pixels, found 0")},
      {ManifestWith(R"("window": {"width": "1", "height": 1})"),
       ManifestWin("`width` must be a positive number of logical pixels, found a non-number")},
      {ManifestWith(R"("window": {"width": 1, "height": 1, "x": 1})"), ManifestWin("unknown field `x`")},
      {ManifestWith(R"("memory-limit": 15)"), kBadMemoryLimit},
      {ManifestWith(R"("memory-limit": 4097)"), kBadMemoryLimit},
      {ManifestWith(R"("memory-limit": 64.5)"), kBadMemoryLimit},
      {ManifestWith(R"("memory-limit": "64")"), kBadMemoryLimit},
      {ManifestWith(R"("memory-limit": -1)"), kBadMemoryLimit},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and printing the
  // manifest text shows which row failed.
  for (const Row& r : rows) EXPECT_EQ(ManifestRefusal(r.text), r.message) << r.text;
  ShellError error;
  // A null output record is refused with a message of its own. The text `{}` lacks the required
  // fields too, so getting this message shows that the output pointer is checked ahead of them.
  EXPECT_FALSE(PluginManifestParse(base::Str("{}"), nullptr, &error));
  EXPECT_EQ(ManifestS(ShellErrorText(error)), "manifest output is not initialized");
  ShellErrorClear(&error);
}

// Works like the table above for the capabilities block, whose messages carry the path of the
// offending member and have no shared prefix or hint.
TEST(PluginManifestParse, TheCapabilitiesChecksAndTheirMessages) {
  // Wraps a JSON value as the whole capabilities member of an otherwise valid manifest. The value
  // is again raw text, so `null` here is the JSON null.
  auto caps = [](const std::string& inner) { return ManifestWith("\"capabilities\": " + inner); };
  struct Row {
    std::string text, message;
  };
  // A null block, or a null `fs` inside it, is accepted, but a null `storage` is not a boolean and
  // is refused. `$HOME` is caught only as a whole name: `$HOMEx` passes as ordinary text, while
  // `${HOME}` gets the unknown placeholder message because only the three listed names are known.
  // For HTTP grants, the string "HTTPS" is refused but a `scheme` that is not a string is
  // accepted. Ports 0 and 65536 are the nearest values outside the range.
  const Row rows[] = {
      {caps("null"), ""},
      {caps(R"({"fs": null})"), ""},
      {caps(R"({"storage": null})"), "capabilities.storage must be a boolean"},
      {caps(R"({"disk": {}})"), "unknown field `disk` in capabilities"},
      {caps(R"({"fs": {"read": "x"}})"), "capabilities.fs.read must be an array"},
      {caps(R"({"fs": {"read": [""]}})"), "capabilities.fs.read entries must be non-empty strings"},
      {caps(R"({"fs": {"execute": "git"}})"),
       "capabilities.fs.execute must be \"*\" or an array of command names, not \"git\"; write [\"git\"] to allow "
       "only that command"},
      {caps(R"({"fs": {"read": ["~/notes"]}})"),
       "\"~/notes\" in capabilities.fs.read is not expanded: the manifest does not read environment variables or `~`; "
       "write \"${homeDir}/notes\""},
      {caps(R"({"fs": {"write": ["$HOME"]}})"),
       "\"$HOME\" in capabilities.fs.write is not expanded: the manifest does not read environment variables or "
       "`~`; write \"${homeDir}\""},
      {caps(R"({"fs": {"read": ["$HOMEx"]}})"), ""},
      {caps(R"({"fs": {"read": ["${HOME}x"]}})"),
       "unknown placeholder `${HOME}` in capabilities.fs.read: the manifest may use ${pluginDir}, ${dataDir} and "
       "${homeDir}"},
      {caps(R"({"fs": {"read": ["${home}"]}})"),
       "unknown placeholder `${home}` in capabilities.fs.read: the manifest may use ${pluginDir}, ${dataDir} and "
       "${homeDir}"},
      {caps(R"({"fs": {"read": ["a${"]}})"), "unterminated placeholder in capabilities.fs.read"},
      {caps(R"({"fs": {"read": ["${homeDir"]}})"), "unterminated placeholder in capabilities.fs.read"},
      {caps(R"({"network": {"hosts": ["https://x"]}})"),
       "network host `https://x` must be a hostname without a scheme or path"},
      {caps(R"({"network": {"hosts": ["x/y"]}})"), "network host `x/y` must be a hostname without a scheme or path"},
      {caps(R"({"network": {"http": {}}})"), "capabilities.network.http must be an array"},
      {caps(R"({"network": {"http": [{"host": "h", "scheme": "HTTPS", "methods": ["GET"]}]}})"),
       "invalid capabilities.network.http scheme or host"},
      {caps(R"({"network": {"http": [{"host": "h/x", "methods": ["GET"]}]}})"),
       "invalid capabilities.network.http scheme or host"},
      {caps(R"({"network": {"http": [{"host": "h", "scheme": 4, "methods": ["GET"]}]}})"), ""},
      {caps(R"({"network": {"http": [{"host": "h", "port": 443.5, "methods": ["GET"]}]}})"),
       "capabilities.network.http port must be 1..65535"},
      {caps(R"({"network": {"http": [{"host": "h", "port": 0, "methods": ["GET"]}]}})"),
       "capabilities.network.http port must be 1..65535"},
      {caps(R"({"network": {"http": [{"host": "h", "port": 65536, "methods": ["GET"]}]}})"),
       "capabilities.network.http port must be 1..65535"},
      {caps(R"({"network": {"http": [{"host": "h", "methods": ["get"]}]}})"), "invalid HTTP method `get`"},
      {caps(R"({"network": {"http": [{"host": "h", "methods": []}]}})"),
       "capabilities.network.http.methods must name at least one method"},
      {caps(R"({"network": {"http": [{"host": "h"}]}})"), "capabilities.network.http.methods must be an array"},
      {caps(R"({"network": {"http": [{"host": "h", "methods": ["GET"], "paths": ["x"]}]}})"),
       "HTTP grant paths must start with `/`"},
      {caps(R"({"network": {"http": [{"methods": ["GET"]}]}})"), "missing field `host`"},
      {caps(R"({"clipboard": {"read": 1}})"), "clipboard grants must be booleans"},
      {caps(R"({"process": {"exit": "yes"}})"), "capabilities.process.exit must be a boolean"},
      {caps(R"({"process": {"env": ["A=B"]}})"), "process.env entry `A=B` must be an environment variable name"},
  };
  for (const Row& r : rows) EXPECT_EQ(ManifestRefusal(r.text), r.message) << r.text;
}

// Parses one manifest that uses nearly every field, checks the record it fills, then turns that
// record into a grant and asks the grant what it permits.
TEST(PluginManifestParse, AValidManifestFillsTheRecord) {
  // The host that owner/repository shorthands expand to comes from this variable. It must be set
  // before the parse, because the parsed record already holds the full URL: the check on
  // dependency `a` still sees this host after the variable is unset.
  setenv("VORN_SHELL_GIT_HOST", "git.example.test", 1);
  // The dependencies are written out of order, `width` appears twice and one `entry` is null on
  // purpose; the checks below depend on each of these.
  std::string text = R"({"id": "notes", "name": "Notes", "version": "1.0.0", "entry": "src/main.js",
    "dependencies": {"b": "owner/repo", "a": "owner/repo#v1.2.0", "ab": "https://h/r.git",
                     "c": "git@h:o/r.git#dev", "d": {"git": "https://h/d", "tag": "v2", "entry": null}},
    "capabilities": {"storage": false, "fs": {"read": ["${pluginDir}/data"], "execute": "*"},
                     "network": {"hosts": ["Api.Example.test"],
                                 "http": [{"host": "H.test", "port": 8080, "methods": ["GET", "POST"],
                                           "path_prefixes": ["/v1"]}]},
                     "clipboard": {"write": true}, "process": {"exit": true, "env": ["LANG"]}},
    "window": {"width": 360, "height": 520, "width": 400}, "memory-limit": 1024})";
  PluginManifest m;
  ShellError error;
  ASSERT_TRUE(PluginManifestParse(base::Str(text.c_str(), int(text.size())), &m, &error))
      << ManifestS(ShellErrorText(error));
  unsetenv("VORN_SHELL_GIT_HOST");
  EXPECT_EQ(ManifestS(m.id), "notes");
  EXPECT_EQ(ManifestS(m.version), "1.0.0");
  // The manifest names no `shell-version`, so the field is filled with the runtime's own version,
  // the 0.7.3 that the refusal messages above quote. It has to change when the runtime's version
  // does.
  EXPECT_EQ(ManifestS(m.shell_version), "0.7.3");
  // Must be an ASSERT: the checks that follow index up to 4 and would read past the end of a
  // shorter list.
  ASSERT_EQ(m.dependencies.len, 5);
  // Dependencies come out sorted by name, with `a` before `ab`, although the manifest declares `b`
  // first. The indices below follow this order, so 2 is `b` and 3 is `c`.
  const char* order[] = {"a", "ab", "b", "c", "d"};
  for (int i = 0; i < 5; i++) EXPECT_EQ(ManifestS(m.dependencies[i].name), order[i]);
  // The shorthand `owner/repo#v1.2.0` is split at the `#`: the part before it is appended to the
  // host set above, the part after it becomes the ref.
  EXPECT_EQ(ManifestS(m.dependencies[0].git.git), "https://git.example.test/owner/repo");
  EXPECT_EQ(ManifestS(m.dependencies[0].git.ref), "v1.2.0");
  // A shorthand without a ref gets `main`, whereas the full URL of `ab`, checked next, keeps an
  // empty ref. The two forms have different defaults.
  EXPECT_EQ(ManifestS(m.dependencies[2].git.ref), "main");
  EXPECT_EQ(ManifestS(m.dependencies[1].git.ref), "");
  // The scp-like address is kept exactly as written apart from the `#dev` cut off its end; no host
  // is put in front of it.
  EXPECT_EQ(ManifestS(m.dependencies[3].git.git), "git@h:o/r.git");
  EXPECT_EQ(ManifestS(m.dependencies[3].git.ref), "dev");
  // The flag separates the two ways of declaring a dependency: `c` is a string, `d` is an object.
  EXPECT_TRUE(m.dependencies[3].git.from_string);
  EXPECT_FALSE(m.dependencies[4].git.from_string);
  // A null `entry` counts as not given, so the default file name is used.
  EXPECT_EQ(ManifestS(m.dependencies[4].git.entry), "index.js");
  EXPECT_EQ(ManifestS(m.dependencies[4].git.tag), "v2");
  EXPECT_FALSE(m.storage);
  // `"execute": "*"` is recorded as a flag, and the grant made from it further down lets an
  // arbitrary command name run.
  EXPECT_TRUE(m.execute_any);
  EXPECT_TRUE(m.clipboard_write);
  // The manifest mentions only `write`; the half of the clipboard block that is not declared stays
  // off.
  EXPECT_FALSE(m.clipboard_read);
  EXPECT_TRUE(m.process_exit);
  EXPECT_TRUE(m.has_window);
  EXPECT_EQ(m.window_width, 400.0f);  // a later member overrides an earlier one
  EXPECT_EQ(m.window_height, 520.0f);
  EXPECT_EQ(m.memory_limit_mib, 1024u);
  PluginManifest plain;
  // The temporary text lives until the parse has returned, and only a number is read from the
  // record afterwards.
  ASSERT_TRUE(PluginManifestParse(base::Str(ManifestWith("").c_str()), &plain, &error));
  EXPECT_EQ(plain.memory_limit_mib, 512u) << "the heap limit of every runtime";

  setenv("HOME", "/home/u", 1);
  // The first folder replaces `${pluginDir}` and the second `${dataDir}`, so `${pluginDir}/data`
  // becomes `/apps/notes/data`.
  Capabilities c = m.Grant(base::Str("/apps/notes"), base::Str("/data/notes"));
  ASSERT_EQ(c.read_roots.len, 1);
  EXPECT_EQ(ManifestS(c.read_roots[0]), "/apps/notes/data");
  EXPECT_TRUE(c.MayRun(base::Str("anything")));
  EXPECT_FALSE(c.storage);
  ASSERT_EQ(c.network_hosts.len, 1);
  // The grant lowercases host names, which is why the request below can ask for `h.test` although
  // the manifest says `H.test`.
  EXPECT_EQ(ManifestS(c.network_hosts[0]), "api.example.test");
  EXPECT_EQ(ManifestS(m.network_hosts[0]), "Api.Example.test");  // the manifest keeps its spelling
  // The HTTP entry names no scheme, and an https request matches it. The path is allowed because
  // `/v1/x` lies under the prefix `/v1`.
  EXPECT_TRUE(c.MayRequest(base::Str("https"), base::Str("h.test"), 8080, true, base::Str("POST"), base::Str("/v1/x")));
  // Only the path differs from the request above, so the path prefix alone decides this refusal.
  EXPECT_FALSE(c.MayRequest(base::Str("https"), base::Str("h.test"), 8080, true, base::Str("POST"), base::Str("/v2")));
}

// Covers how file patterns become absolute roots: plain relative ones, each of the three
// placeholders, and what happens when the home folder is unknown.
TEST(PluginManifestGrant, PatternsExpandAgainstTheFoldersAndTheHome) {
  PluginManifest m;
  ShellError error;
  std::string text = ManifestWith(R"("capabilities": {"fs": {"read": ["data", "${dataDir}/x", "${homeDir}/docs",
      "${pluginDir}/../shared"], "write": ["/abs/${dataDir}"], "execute": []}})");
  ASSERT_TRUE(PluginManifestParse(base::Str(text.c_str(), int(text.size())), &m, &error))
      << ManifestS(ShellErrorText(error));
  setenv("HOME", "/home/u", 1);
  Capabilities c = m.Grant(base::Str("/apps/a"), base::Str("/d/a"));
  ASSERT_EQ(c.read_roots.len, 4);
  // A relative pattern is taken from the plugin folder, so `data` becomes `/apps/a/data`.
  EXPECT_EQ(ManifestS(c.read_roots[0]), "/apps/a/data");
  EXPECT_EQ(ManifestS(c.read_roots[1]), "/d/a/x");
  EXPECT_EQ(ManifestS(c.read_roots[2]), "/home/u/docs");
  EXPECT_EQ(ManifestS(c.read_roots[3]), "/apps/shared");  // what a person approves is the root granted
  ASSERT_EQ(c.write_roots.len, 1);
  // Putting `/d/a` into `/abs/${dataDir}` gives `/abs//d/a`; the doubled slash is folded, and the
  // inserted absolute path does not replace what stands before it.
  EXPECT_EQ(ManifestS(c.write_roots[0]), "/abs/d/a");
  // An empty `execute` list grants no command, in contrast to the `*` of the previous test.
  EXPECT_FALSE(c.MayRun(base::Str("git")));
  EXPECT_TRUE(c.storage);  // on unless declared off
  // Without a home, patterns that need it are left out.
  unsetenv("HOME");
  // The same parsed record is granted again, so the home folder is looked up when granting, not
  // when parsing. Of the four read patterns only `${homeDir}/docs` needs it, which leaves three;
  // the missing home does not fail the whole grant.
  Capabilities without = m.Grant(base::Str("/apps/a"), base::Str("/d/a"));
  EXPECT_EQ(without.read_roots.len, 3);
  // The environment belongs to the whole process, so HOME is set again for tests that run after
  // this one.
  setenv("HOME", "/root", 1);
}

// Checks the schema from outside, by having a separate JSON reader extract values from it, so text
// that merely looks like JSON does not pass.
TEST(PluginManifestSchema, IsCompactJsonThatJqReads) {
  base::StrBuilder b;
  PluginManifestSchema(&b);
  std::string schema = ManifestS(b.AsStr());
  // Pins the exact length in bytes. Any edit to the schema, even added white space, changes this
  // number and must be deliberate.
  EXPECT_EQ(schema.size(), 759u);
  TestDir tmp;
  std::string path = tmp / "manifest-schema.json";
  FILE* f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fwrite(schema.data(), 1, schema.size(), f);
  // Closing flushes the buffered bytes; it has to happen before jq opens the file, or jq could
  // read an empty or cut-off schema.
  fclose(f);
  // The filter has two results, and `-r` prints each as a plain line without quotes: the required
  // fields joined by commas, then the two bounds of the memory limit. The name `memory-limit`
  // needs the bracket form because of its hyphen.
  FILE* p =
      popen(("jq -r '(.required | join(\",\")), (.properties[\"memory-limit\"] | \"\\(.minimum) \\(.maximum)\")' '" +
             path + "'")
                .c_str(),
            "r");
  ASSERT_NE(p, nullptr);
  // Both buffers start zeroed, so if jq prints nothing they hold empty strings and the comparisons
  // fail cleanly instead of reading uninitialized bytes.
  char line[128] = {}, limits[128] = {};
  fgets(line, sizeof line, p);
  fgets(limits, sizeof limits, p);
  // The exit status catches a jq that is not installed or cannot parse the file. Both lines must
  // be read before this call, since it closes the pipe.
  EXPECT_EQ(pclose(p), 0);
  // fgets keeps the line's end, hence the `\n` in both expected texts.
  EXPECT_STREQ(line, "id,name,entry\n");
  EXPECT_STREQ(limits, "16 4096\n") << "the range the manifest reader takes";
}

// Checks the two halves of a bundle's identity: a readable name taken from the last path component
// and a hash that keeps equal names in different folders apart.
TEST(ShellBundleIdForPath, TheLastComponentMadeSafeAndTheWholePathsHash) {
  // The caller owns the returned text, so the lambda copies it before freeing it and hands back
  // only the copy.
  auto id = [](const char* path) {
    base::Str s = ShellBundleIdForPath(base::Str(path));
    std::string out = ManifestS(s);
    base::StrFree(s);
    return out;
  };
  std::string a = id("/Users/a/My App");
  // The length is 7 for `my-app-` plus 16 hexadecimal digits of a 64-bit hash, 23 in all.
  // Asserting it first makes the substr below meaningful.
  ASSERT_EQ(a.size(), std::string("my-app-").size() + 16);
  // `My App` is lowercased and its space becomes a hyphen; the last hyphen separates the name from
  // the hash.
  EXPECT_EQ(a.substr(0, 7), "my-app-");
  EXPECT_NE(a, id("/Users/b/My App"));  // the hash is of the whole path
  // A component made only of dots leaves nothing usable as a name, so `app` stands in for it, as
  // it does for the empty path below.
  EXPECT_EQ(id("/x/...").substr(0, 4), "app-");
  // Dots are kept, but not two in a row: the middle one of `a...b` turns into a hyphen, giving
  // `a.-.b`, and the sixth character compared is the separator before the hash.
  EXPECT_EQ(id("/x/a...b").substr(0, 6), "a.-.b-");
  // FNV-1a 64 of the empty text is its offset basis.
  EXPECT_EQ(id(""), "app-cbf29ce484222325");
}

}  // namespace
}  // namespace vorn::shell
