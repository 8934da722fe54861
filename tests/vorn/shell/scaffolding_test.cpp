// What `new`, `types` and `agents` write into an application directory: the id and display name
// derived from the folder, the manifest and the two entry templates, refusing a directory that
// holds anything (a dot-file too), declarations wherever scripts import a built-in module and
// nowhere else, nothing rewritten that is unchanged, never a write through a link, the user's
// jsconfig.json, tsconfig.json and hand-written AGENTS.md left alone, and the commands themselves.

#include "vorn/shell/scaffolding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "shell_test_util.h"
#include "vorn/base/arena.h"
#include "vorn/base/json.h"
#include "vorn/shell/component_descriptor.h"
#include "vorn/shell/component_registry.h"

namespace {

using namespace vorn::shell;
using shell_test::Inode;
using shell_test::ReadFile;
using shell_test::RunTool;
using shell_test::S;
using shell_test::Str;
using shell_test::Take;
using shell_test::WriteFile;

// Resolves links in the path, because `new` reports the resolved folder and the temporary
// directory may itself lie behind a link. A path that cannot be resolved comes back unchanged.
std::string Real(const std::string& path) {
  char real[4096];
  return realpath(path.c_str(), real) ? real : path;
}

// Uses lstat so that a link counts as present even when its target is missing. With stat, a
// dangling link would look like nothing at all.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A registry with a component module, two components and a state kind, frozen by hand.
struct TestRegistry {
  // The frozen registry is given the addresses of these members, so they must live as long as it
  // does, and a copied TestRegistry would still point into the original.
  ComponentDescriptor button, title_bar;
  StateDescriptor input_state;
  FrozenComponentRegistry frozen;
  TestRegistry() {
    button.name = "Button";
    title_bar.name = "TitleBar";
    input_state.export_name = "InputState";
    frozen.module_specifier = "vorn-component";
    frozen.descriptors.Append(&button);
    frozen.descriptors.Append(&title_bar);
    frozen.states.Append(&input_state);
  }
  // Frees only the lists' own storage; the descriptors are members and go away with the struct.
  ~TestRegistry() {
    frozen.descriptors.Free();
    frozen.states.Free();
  }
};

// Runs the creation and returns its error text, "" on success. The created path goes to *created,
// which a refusal leaves empty.
std::string Create(const std::string& directory, const FrozenComponentRegistry* registry, std::string* created) {
  base::Str made, error;
  bool ok = ShellCreateApplication(S(directory), registry, &made, &error);
  *created = Take(made);
  std::string message = Take(error);
  // Success and an error message must exclude each other, so callers need to check only the
  // returned text.
  EXPECT_EQ(ok, message.empty()) << message;
  return message;
}

TEST(Scaffolding, TheFolderNameGivesTheIdAndTheDisplayName) {
  // The id is lower case, turns each run of other characters into one hyphen and trims the ends: "
  // Notes..v2_" gives "notes-v2". The display name splits at spaces, dots, hyphens and underscores
  // and raises first letters only, keeping "ABC" and the non-ASCII letter. With nothing usable
  // left, both fall back to "app" and "App". The one literal is cut in two because "b" and "e" are
  // hex digits and would otherwise be read as part of the \x9c escape.
  struct Case {
    const char* folder;
    const char* id;
    const char* name;
  } cases[] = {
      {"my_cool-app", "local.my-cool-app", "My Cool App"},
      {"---", "local.app", "App"},
      {"\xc3\x9c"
       "ber App!",
       "local.ber-app",
       "\xc3\x9c"
       "ber App!"},
      {"  Notes..v2_", "local.notes-v2", "Notes V2"},
      {"ABC", "local.abc", "ABC"},
      {"x", "local.x", "X"},
      {"", "local.app", "App"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Take(ApplicationIdFor(base::Str(c.folder))), c.id) << c.folder;
    EXPECT_EQ(Take(DisplayName(base::Str(c.folder))), c.name) << c.folder;
  }
}

TEST(Scaffolding, NewRefusesADirectoryThatHoldsAnythingEvenADotFile) {
  shell_test::TempDir tmp;
  WriteFile(tmp / ".env", "KEY=1\n");
  std::string created;
  EXPECT_EQ(Create(tmp.path, nullptr, &created),
            "`" + std::string(tmp.path) + "` already exists and is not empty; `new` only creates an application");
  EXPECT_EQ(created, "");
  // No manifest and an untouched .env show that the refusal comes before anything is written.
  EXPECT_FALSE(Exists(tmp / "vorn-shell.json"));
  EXPECT_EQ(ReadFile(tmp / ".env"), "KEY=1\n");
}

TEST(Scaffolding, NewWritesTheManifestTheEntryAndTheEditorFiles) {
  shell_test::TempDir tmp;
  // Neither "deep" nor the folder in it exists yet, so creation has to make the parents too.
  std::string folder = tmp / "deep/my_cool-app", created;
  ASSERT_EQ(Create(folder, nullptr, &created), "");
  EXPECT_EQ(created, Real(folder));
  struct stat st {};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; what remains lets only the owner into the new
  // folder.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Compared whole, so the order of the keys, the indentation and the final newline are all fixed
  // by this text.
  EXPECT_EQ(ReadFile(folder + "/vorn-shell.json"),
            "{\n  \"id\": \"local.my-cool-app\",\n  \"name\": \"My Cool App\",\n  \"version\": \"0.1.0\",\n"
            "  \"shell-version\": \"0.7.3\",\n  \"entry\": \"main.js\",\n  \"capabilities\": {\n"
            "    \"storage\": true\n  }\n}\n");
  // The declarations are ignored by git because they are generated: `types` can write them again.
  EXPECT_EQ(ReadFile(folder + "/.gitignore"), "vorn-kit.d.ts\nnode_modules/\ndist/\n");
  std::string main = ReadFile(folder + "/main.js");
  // rfind with position 0 matches only at the start of the string, so this is a starts-with test.
  // It is used the same way throughout these tests.
  EXPECT_EQ(main.rfind("import { View, div } from \"vorn-kit\";\nimport { v_flex, Button } from \"vorn-base\";\n\n"
                       "// \"My Cool App\"\nexport default class App extends View {\n",
                       0),
            0u)
      << main;
  EXPECT_NE(main.find("`Clicked ${this.count} times`"), std::string::npos);
  EXPECT_EQ(main.substr(main.size() - 2), "}\n");
  // Compared with the generator's own text, so this shows only that `new` writes it; the contents
  // are checked in a test of their own below.
  EXPECT_EQ(ReadFile(folder + "/jsconfig.json"), Str(ShellJsconfigText()));
  EXPECT_NE(ReadFile(folder + "/vorn-kit.d.ts").find("declare module \"vorn-kit\""), std::string::npos);
  EXPECT_EQ(ReadFile(folder + "/AGENTS.md"), Take(ShellAgentsText(nullptr)));

  // A registry with a component module gets the styled template, named after the folder "---".
  TestRegistry registry;
  // A folder name without a letter or digit takes the fallbacks, so the manifest must say
  // "local.app" and "App", and the template's title "App".
  std::string dashes = tmp / "---";
  ASSERT_EQ(mkdir(dashes.c_str(), 0700), 0) << "an existing empty directory is fine";
  ASSERT_EQ(Create(dashes, &registry.frozen, &created), "");
  EXPECT_NE(ReadFile(dashes + "/vorn-shell.json").find("\"id\": \"local.app\",\n  \"name\": \"App\","),
            std::string::npos);
  main = ReadFile(dashes + "/main.js");
  // Button now comes from the component module, so the "vorn-base" import shrinks to v_flex.
  // Importing it from both would declare the name twice.
  EXPECT_EQ(main.rfind("import { View, div } from \"vorn-kit\";\nimport { v_flex } from \"vorn-base\";\n"
                       "import { Button, TitleBar } from \"vorn-component\";\n\n",
                       0),
            0u)
      << main;
  // The title bar and the button chain appear only in the styled template.
  EXPECT_NE(main.find("TitleBar.new()"), std::string::npos);
  EXPECT_NE(main.find(".child(\"App\")"), std::string::npos);
  EXPECT_NE(main.find("Button.new(\"increment\")\n              .primary()\n              .label(\"Click me\")"),
            std::string::npos);

  // A second `new` on the same directory is refused: it is no longer empty.
  EXPECT_NE(Create(dashes, &registry.frozen, &created).find("already exists and is not empty"), std::string::npos);
}

TEST(Scaffolding, TheEditorConfigurationExplainsItselfAndPinsTheOptions) {
  base::Str text = ShellJsconfigText();
  const vorn::JsonValue* root = vorn::JsonParse(base::GetTempArena(), text);
  ASSERT_NE(root, nullptr);
  // JSON has no comments, so the explanation is stored as an array of strings under a key that
  // looks like one.
  const vorn::JsonValue* why = vorn::JsonGet(root, "// why");
  ASSERT_NE(why, nullptr);
  int strings = 0, empty = 0;
  // Each string is a line of the explanation and an empty one separates paragraphs, so 3 empty
  // strings mean four paragraphs, and 15 of the 18 carry text.
  for (const vorn::JsonValue* v = why->firstChild; v; v = v->next) strings++, empty += v->string.len == 0;
  EXPECT_EQ(strings, 18);
  EXPECT_EQ(empty, 3) << "four paragraphs";
  std::string options;
  // Flattens the options to "name=value " in file order, so one comparison catches an option that
  // is added, dropped, moved or changed. An array shows its first element only, and a value of
  // another kind would show as nothing after the equals sign.
  for (const vorn::JsonValue* m = vorn::JsonGet(root, "compilerOptions")->firstChild; m; m = m->next) {
    options += Str(m->key) + "=";
    if (m->kind == vorn::kJsonString) options += Str(m->string);
    else if (m->kind == vorn::kJsonBool) options += m->boolean ? "true" : "false";
    else if (m->kind == vorn::kJsonArray) options += "[" + Str(m->firstChild->string) + "]";
    options += " ";
  }
  EXPECT_EQ(options,
            "target=ES2022 module=ES2022 moduleResolution=bundler lib=[ES2022] checkJs=true strict=true "
            "strictNullChecks=false noEmit=true ");
  EXPECT_EQ(Str(text).back(), '\n');
}

// Writes the declarations and returns the error text, "" on success; *count receives the number of
// files written.
std::string Types(const std::string& directory, int* count) {
  vorn::ShellError error;
  bool ok = ShellWriteTypeDeclarations(S(directory), nullptr, count, &error, nullptr);
  // The text is copied into a string before ShellErrorClear, as it belongs to the error.
  std::string message = Str(vorn::ShellErrorText(error));
  vorn::ShellErrorClear(&error);
  EXPECT_EQ(ok, message.empty()) << message;
  return message;
}

// Declarations go where scripts import a built-in module: the root always, ui/ for its panel, a
// folder eight levels down; never node_modules, target, a dot-folder or nine levels down.
TEST(Scaffolding, TypesWritesWhereScriptsImportBuiltinsAndNothingTheSecondTime) {
  shell_test::TempDir tmp;
  std::string root = tmp.path;
  const char* importing = "import { v_flex } from 'vorn-base';\n";
  // The folder "h" is the eighth level below the root and "i" the ninth, one on each side of the
  // search's depth limit. Making the ninth with mkdir -p makes the eighth as well.
  std::string eight = "a/b/c/d/e/f/g/h", nine = eight + "/i";
  for (const std::string& d : {std::string("ui"), std::string("lib"), std::string("node_modules/x"),
                               std::string("target"), std::string(".hidden"), nine})
    ASSERT_EQ(system(("mkdir -p '" + root + "/" + d + "'").c_str()), 0);
  WriteFile(root + "/main.js", importing);
  WriteFile(root + "/ui/panel.js", importing);
  // The module's name alone is not enough: without quotes it is no import, so lib/ gets no
  // declarations.
  WriteFile(root + "/lib/util.js", "// mentions vorn-kit without quotes\nexport const x = 1;\n");
  WriteFile(root + "/node_modules/x/index.js", importing);
  WriteFile(root + "/target/out.js", importing);
  WriteFile(root + "/.hidden/h.js", importing);
  // The .mjs ending shows that the search is not limited to .js files.
  WriteFile(root + "/" + eight + "/deep.mjs", importing);
  WriteFile(root + "/" + nine + "/deeper.js", importing);

  // Starts at -1, which no run can report, so a count that was never set cannot pass for a result.
  int count = -1;
  ASSERT_EQ(Types(root, &count), "");
  // The three declarations are those of the root, ui/ and the folder at level eight.
  EXPECT_EQ(count, 4) << "jsconfig.json and three declarations";
  std::string text = ReadFile(root + "/vorn-kit.d.ts");
  EXPECT_GT(text.size(), 1000u);
  // Every folder gets the same text, whatever its scripts import.
  EXPECT_EQ(ReadFile(root + "/ui/vorn-kit.d.ts"), text);
  EXPECT_EQ(ReadFile(root + "/" + eight + "/vorn-kit.d.ts"), text);
  for (const std::string& d :
       {std::string("lib"), std::string("node_modules/x"), std::string("target"), std::string(".hidden"), nine})
    EXPECT_FALSE(Exists(root + "/" + d + "/vorn-kit.d.ts")) << d;
  EXPECT_TRUE(Exists(root + "/jsconfig.json"));

  // A file replaced by a new one would normally have another inode, so the same number, together
  // with a count of 0, shows that the unchanged file was left in place.
  ino_t inode = Inode(root + "/ui/vorn-kit.d.ts");
  ASSERT_EQ(Types(root, &count), "");
  EXPECT_EQ(count, 0);
  EXPECT_EQ(Inode(root + "/ui/vorn-kit.d.ts"), inode);
  // A declaration file that drifted is written again, and only that one.
  WriteFile(root + "/ui/vorn-kit.d.ts", "stale");
  ASSERT_EQ(Types(root, &count), "");
  EXPECT_EQ(count, 1);
  EXPECT_EQ(ReadFile(root + "/ui/vorn-kit.d.ts"), text);
}

TEST(Scaffolding, TypesLeavesTheUsersEditorConfigurationAlone) {
  // Each setup gives the user a say over the configuration: a tsconfig.json of their own, or
  // something other than a plain file already holding the name jsconfig.json.
  struct Case {
    const char* name;
    const char* setup;  // a shell command run in the directory
  } cases[] = {
      {"tsconfig.json", "printf '{}' > tsconfig.json"},
      {"a folder named jsconfig.json", "mkdir jsconfig.json"},
      {"a dangling link named jsconfig.json", "ln -s ../elsewhere/jsconfig.json jsconfig.json"},
  };
  for (const Case& c : cases) {
    shell_test::TempDir tmp;
    std::string root = tmp / "app";
    // The application sits one level down so that the link's ../elsewhere still falls inside the
    // temporary directory, where the test can look for it.
    ASSERT_EQ(system(("mkdir -p '" + root + "' && cd '" + root + "' && " + c.setup).c_str()), 0);
    int count = -1;
    ASSERT_EQ(Types(root, &count), "") << c.name;
    // The root gets its declarations although the folder holds no script, so the count is 1 and
    // not 0.
    EXPECT_EQ(count, 1) << c.name << ": the declarations only";
    EXPECT_FALSE(Exists(tmp / "elsewhere")) << c.name;
    // Checked for the tsconfig.json case alone. The other two setups create the name jsconfig.json
    // themselves, and Exists would find it there.
    if (std::string(c.setup).rfind("printf", 0) == 0) EXPECT_FALSE(Exists(root + "/jsconfig.json"));
  }
}

TEST(Scaffolding, TypesNeverWritesThroughALinkedDeclarationFile) {
  shell_test::TempDir tmp;
  std::string root = tmp / "app";
  ASSERT_EQ(mkdir(root.c_str(), 0700), 0);
  // The link's target does not exist, so a write that followed the link would create outside.d.ts,
  // which is looked for below.
  ASSERT_EQ(symlink((tmp / "outside.d.ts").c_str(), (root + "/vorn-kit.d.ts").c_str()), 0);
  int count = -1;
  EXPECT_EQ(Types(root, &count), "refusing to replace symlink `" + root + "/vorn-kit.d.ts`");
  EXPECT_FALSE(Exists(tmp / "outside.d.ts"));
  EXPECT_EQ(count, 1) << "jsconfig.json was written before the refusal";
  // A missing directory is an error and is not created, unlike with `new`.
  EXPECT_EQ(Types(tmp / "missing", &count), "application directory `" + (tmp / "missing") + "` does not exist");
}

// A directory too large to list whole cannot be shown to hold no link named vorn-kit.d.ts.
TEST(Scaffolding, TypesRefusesADirectoryTooLargeToInspect) {
  shell_test::TempDir tmp;
  std::string root = tmp / "big";
  // Makes the empty files f1 to f4097, enough to pass the limit on how many entries are listed.
  // xargs spreads the names over as many touch calls as the command line length needs.
  ASSERT_EQ(system(("mkdir -p '" + root + "' && cd '" + root + "' && seq -f 'f%g' 1 4097 | xargs touch").c_str()), 0);
  int count = -1;
  EXPECT_EQ(Types(root, &count), "cannot safely inspect `" + root + "` for an existing vorn-kit.d.ts");
  // Not knowing is treated like finding a link: the declarations are not written.
  EXPECT_FALSE(Exists(root + "/vorn-kit.d.ts"));
}

// Writes AGENTS.md and returns the error text, "" on success. *written receives the file's path,
// or "" when the file already held the same text.
std::string Agents(const std::string& directory, std::string* written) {
  base::Str path, error;
  bool ok = ShellWriteAgents(S(directory), nullptr, &path, &error);
  *written = Take(path);
  std::string message = Take(error);
  EXPECT_EQ(ok, message.empty()) << message;
  return message;
}

TEST(Scaffolding, AgentsReplacesOnlyTheFileItGenerated) {
  shell_test::TempDir tmp;
  std::string root = tmp.path, file = tmp / "AGENTS.md", written;
  std::string text = Take(ShellAgentsText(nullptr));
  // With no AGENTS.md there yet, the file is simply created and its path reported.
  ASSERT_EQ(Agents(root, &written), "");
  EXPECT_EQ(written, file);
  EXPECT_EQ(ReadFile(file), text);

  // The same text again: nothing is written.
  ino_t inode = Inode(file);
  ASSERT_EQ(Agents(root, &written), "");
  EXPECT_EQ(written, "");
  EXPECT_EQ(Inode(file), inode);

  // A generated file with other content under its marker is replaced.
  WriteFile(file, std::string(kAgentsMarker) + "\n\nolder instructions\n");
  // The marker at the top decides, not the rest of the text, so instructions left by an earlier
  // run can be brought up to date.
  ASSERT_EQ(Agents(root, &written), "");
  EXPECT_EQ(ReadFile(file), text);

  // Without the marker (written by hand, or the marker deleted) it is the user's.
  std::string refusal = file +
                        " exists and was not generated by vorn-shell; it is left alone. Run `vorn-shell agents` to "
                        "print the instructions instead.";
  // The second text is the generated one with its first line, the marker, cut off. It must be
  // refused although everything else matches, because only the marker tells a generated file from
  // the user's.
  for (const std::string& mine : {std::string("# My own notes\n"), text.substr(text.find('\n') + 1)}) {
    WriteFile(file, mine);
    EXPECT_EQ(Agents(root, &written), refusal);
    // A refusal must leave every byte of the user's file as it was.
    EXPECT_EQ(ReadFile(file), mine);
  }
  EXPECT_EQ(Agents(tmp / "none", &written), "`" + (tmp / "none") + "` is not a directory");
}

TEST(Scaffolding, TheAgentsTextFillsItsPlaceholdersAndListsTheModules) {
  std::string text = Take(ShellAgentsText(nullptr));
  EXPECT_EQ(text.rfind(std::string(kAgentsMarker) + "\n\n# Developing a vorn-shell application\n", 0), 0u);
  // A placeholder still in the text would mean that its value was never filled in.
  for (const char* placeholder : {"{name}", "{version}", "{home}", "{modules}"})
    EXPECT_EQ(text.find(placeholder), std::string::npos) << placeholder;
  // The version is filled in at two places, the prose here and the sample manifest below, and both
  // must agree.
  EXPECT_NE(text.find("`vorn-shell 0.7.3`"), std::string::npos);
  EXPECT_NE(text.find("~/.vorn-shell/apps"), std::string::npos);
  EXPECT_NE(text.find("\"shell-version\": \"0.7.3\""), std::string::npos);
  // The leading newline pins the entry to the start of a line, and \xe2\x80\x94 is an em dash in
  // UTF-8.
  EXPECT_NE(
      text.find("\n- `\"vorn-kit\"` \xe2\x80\x94 VORN's own elements and the runtime (`\"vorn\"` is an alias): `"),
      std::string::npos);
  EXPECT_NE(text.find("\n- `\"vorn-fps\"` \xe2\x80\x94 the native performance HUD: `"), std::string::npos);
  EXPECT_EQ(text.find("vorn-component"), std::string::npos) << "no registry, no component module";

  TestRegistry registry;
  base::StrBuilder modules;
  vorn::ShellAppendAgentsModules(&modules, &registry.frozen);
  // Copied out before Free, since the builder owns the characters that AsStr points to.
  std::string lines = Str(modules.AsStr());
  modules.Free();
  // The text after the last newline. This works only because the list ends without one; a final
  // newline would leave `last` empty.
  std::string last = lines.substr(lines.rfind('\n') + 1);
  // The components come first and the states after them, each in the order they were added to the
  // registry.
  EXPECT_EQ(last,
            "- `\"vorn-component\"` \xe2\x80\x94 this host's styled components; prefer them to hand-styled base "
            "controls: `Button`, `TitleBar`, `InputState`");
  // The list starts directly with its first entry, without a blank line, so that it can stand in
  // place of {modules}.
  EXPECT_EQ(lines.rfind("- `\"vorn-kit\"`", 0), 0u);
  vorn::ShellAppendAgentsModules(nullptr, &registry.frozen);  // nothing to append to
}

// The commands through the executable: `new` prints the created folder, `types` then has nothing
// to write, `agents` alone prints the instructions, and a second `new` fails with status 1.
TEST(ScaffoldingCommands, NewTypesAndAgentsRunFromTheCommandLine) {
  shell_test::TempDir tmp;
  std::string exe = std::string(MVX_BINARY_DIR) + "/vorn-shell";
  // HOME points into the temporary directory to keep the tool away from the real one. Leak
  // detection is off so that, in a build with AddressSanitizer, a leak report cannot change the
  // output or the exit status compared below. The cd lets the commands use relative folder names.
  std::string env = "cd '" + std::string(tmp.path) + "' && ASAN_OPTIONS=detect_leaks=0 HOME='" + tmp.path + "' ";
  int status = -1;
  std::string out = RunTool(env + "'" + exe + "' new hello-world", &status);
  EXPECT_EQ(status, 0) << out;
  // The folder was given as a relative name, but `new` prints its full path with links resolved.
  EXPECT_EQ(out, "created " + Real(tmp / "hello-world") + "\n");
  out = RunTool(env + "'" + exe + "' types -d hello-world", &status);
  EXPECT_EQ(status, 0) << out;
  // `new` has already written the same files, so `types` finds nothing to change. It prints the
  // folder as it was typed.
  EXPECT_EQ(out, "wrote 0 files in hello-world\n");
  out = RunTool(env + "'" + exe + "' agents -d hello-world", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "hello-world/AGENTS.md is up to date\n");
  out = RunTool(env + "'" + exe + "' agents", &status);
  EXPECT_EQ(status, 0);
  // Without -d the instructions go to the output, so it must begin with the marker, just as the
  // file does.
  EXPECT_EQ(out.rfind(kAgentsMarker, 0), 0u);
  out = RunTool(env + "'" + exe + "' new hello-world", &status);
  EXPECT_NE(status, 0);
  // The error carries the program's name in front and the folder as typed, not the resolved path.
  EXPECT_NE(out.find("vorn-shell: `hello-world` already exists and is not empty"), std::string::npos) << out;
}

}  // namespace
