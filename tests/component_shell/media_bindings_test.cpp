// The Image, Editor, Diff and WebView bindings through their descriptors: the path, language,
// mode, option and URL refusals a script meets; an image accepted beneath the asset root whose
// file is a link out of it loads nothing; an editor state with its language and the editor's options;
// a patch of a temporary Git repository parsed unified and split and a combined diff refused with
// the parser's text; and the web view state's construction, zoom, theme, script and listener
// rules over the headless page.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "binding_test.h"
#include "component_shell/media/media_parts.h"
#include "component_shell/media/webview.h"
#include "test_files.h"
#include "vorn/data_view/diff_state.h"
#include "vorn/platform/headless/wry_headless.h"
#include "vorn/platform/web_view.h"
#include "vorn/platform/wry_native.h"
#include "vorn/shell/app_assets.h"
#include "vorn/shell/policy.h"
#include "vorn/text/input_state.h"

namespace vorn::component_shell {
namespace {

using shell::ComponentArgument;
using shell::ComponentDataValue;
using test::BindingTest;

// One text answers five kinds of refusal in the cases below: a colon, a backslash, a leading
// slash, a parent step and a full URL. The tests compare it whole, so a change of wording in the
// binding has to be made here too.
const char kImageRootRefusal[] = "Image path must stay inside the application asset root; URLs are not accepted";

class MediaBindingsTest : public BindingTest {
 protected:
  // Materialises the node and returns what was logged meanwhile. The log is cleared first, so text
  // from an earlier step cannot satisfy the caller's search. A refused node must still give an
  // element: the refusal shows in the log, not as a null result.
  std::string Failure(u32 node) {
    test::gBindingLog.clear();
    El* el = Materialize(node);
    EXPECT_NE(el, nullptr);
    return test::gBindingLog;
  }
  // The cast is not checked against the stored object, so T has to be the type kept under that
  // kind. The lookup goes by handle and kind together, and its error text is dropped, which leaves
  // a null check to the caller.
  template <class T>
  T* StateObject(u64 handle, const char* kind) {
    base::Str error;
    return static_cast<T*>(runtime.component_states.Get(handle, kind, &error, memory));
  }
};

// --- Image ---

TEST_F(MediaBindingsTest, ImagePathsAreTrimmedAndStayInsideTheAssetRoot) {
  // The result field serves both outcomes, and ok says which one. For " pics/cat.png  " it is the
  // stored path with the outer spaces gone; for two spaces, nothing is left after trimming, so it
  // is the message for an empty path.
  struct Case {
    const char* path;
    const char* result;  // the stored path, or the message
    bool ok;
  } cases[] = {
      {" pics/cat.png  ", "pics/cat.png", true},        {"pics/cat.png", "pics/cat.png", true},
      {"  ", "Image path must not be empty", false},    {"pics:cat.png", kImageRootRefusal, false},
      {"pics\\cat.png", kImageRootRefusal, false},      {"/pics/cat.png", kImageRootRefusal, false},
      {"pics/../../cat.png", kImageRootRefusal, false}, {"https://127.0.0.1/cat.png", kImageRootRefusal, false},
  };
  for (const Case& c : cases) {
    std::string failure;
    u32 node = Make("Image", {Str(c.path)}, &failure);
    EXPECT_EQ(node != shell::kSpecNoNode, c.ok) << c.path;
    if (c.ok) {
      // The node number is an index into spec.nodes, and only an accepted node has one to look up;
      // a refusal gives kSpecNoNode. The payload is untyped here, so the cast relies on the node
      // having been made as an Image.
      auto* payload = static_cast<const media::image::Payload*>(spec.nodes[(int)node]->component.payload.payload);
      EXPECT_EQ(shell::test::Text(payload->path), c.result);
    } else {
      EXPECT_EQ(failure, c.result) << c.path;
    }
  }
  // A number fails on the shape of the argument, before there is a path to judge, and so gets a
  // message of its own rather than one of the path refusals.
  std::string failure;
  EXPECT_EQ(Make("Image", {Num(1)}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "Image expects one application-relative asset path");
}

// The binding accepts a relative name; the asset source then reads it beneath the root without
// following a link that leads out of it.
TEST_F(MediaBindingsTest, AnImageWhoseFileIsALinkOutOfTheAssetsLoadsNothing) {
  TestDir root, outside;
  std::filesystem::create_directories(root / "pics");
  { std::ofstream(root / "pics/in.png") << "inside"; }
  { std::ofstream(outside / "secret.png") << "secret"; }
  // The link has to exist for the test to mean anything. If it were missing, loading pics/out.png
  // would fail simply because there is no such file, and the last expectation would pass without
  // touching the rule on links.
  ASSERT_EQ(symlink((outside / "secret.png").c_str(), (root / "pics/out.png").c_str()), 0);
  // Both names pass the binding and become image elements, because the binding judges the text of
  // the path and not the file behind it. The difference between the two appears only when the
  // asset source reads them.
  for (const char* name : {"pics/in.png", "pics/out.png"}) {
    u32 node = Make("Image", {Str(name)});
    ASSERT_NE(node, shell::kSpecNoNode) << name;
    El* el = Materialize(node);
    ASSERT_NE(el, nullptr);
    EXPECT_EQ(el->kind, ElImage);
  }
  AppAssets assets(base::Str(root.path.c_str()));
  base::Vec<u8> bytes;
  base::Str error;
  // The plain file is loaded first as a control: it shows that the root and the source work, so
  // the refusal of pics/out.png comes from the link and not from a wrong folder.
  ASSERT_TRUE(assets.Load(base::Str("pics/in.png"), &bytes, &error));
  EXPECT_EQ(std::string((const char*)bytes.els, (size_t)bytes.len), "inside");
  EXPECT_FALSE(assets.Load(base::Str("pics/out.png"), &bytes, &error)) << "the link is not followed";
  ErrorOutClear(&error);
  bytes.Free();
}

// --- Editor ---

TEST_F(MediaBindingsTest, EditorStateRefusalsAndLanguages) {
  // Each row breaks one rule: an argument too few, a number as the text, and a language given as
  // Str. The last is refused although it spells json correctly, because the language has to arrive
  // as a literal, as the Lit values further down do.
  struct Case {
    std::vector<ComponentArgument> args;
    const char* message;
  } refusals[] = {
      {{Str("x")}, "EditorState expects initial text and optional rust or json language"},
      {{Num(1), None()}, "EditorState expects initial text and optional rust or json language"},
      {{Str("x"), Some(Str("json"))}, "EditorState language expects rust or json"},
  };
  for (const Case& c : refusals) {
    std::string failure;
    EXPECT_EQ(NewState("EditorState", c.args, &failure), 0u);
    EXPECT_EQ(failure, c.message);
  }
  struct Lang {
    ComponentArgument language;
    const char* expected;  // null: unset
  } langs[] = {{Some(Lit("json")), "json"}, {Some(Lit("rust")), "rust"}, {None(), nullptr}};
  for (const Lang& l : langs) {
    u64 handle = NewState("EditorState", {Str(""), l.language});
    ASSERT_NE(handle, 0u);
    auto* value = StateObject<media::editor::EditorStateValue>(handle, "EditorState");
    ASSERT_NE(value, nullptr);
    // EXPECT_STREQ accepts null on either side and treats two nulls as equal, so the None row can
    // expect an unset language without a branch of its own.
    EXPECT_STREQ(value->language, l.expected);
    EXPECT_EQ(InputValue(&value->text.input).len, 0) << "an empty text leaves the input empty";
    EXPECT_EQ(value->text.input.mode, InputCodeEditor);
    EXPECT_LT(value->text.input.focusId, 0) << "a focus handle of its own";
  }
}

// Follows one editor state through a node's options, a drawn window and two refusals. The state
// outlives the nodes, so the same handle serves a second Editor node at the end.
TEST_F(MediaBindingsTest, TheEditorIsKeyedByItsStateAndTakesItsOptions) {
  u64 handle = NewState("EditorState", {Str("{\"a\": 1}"), Some(Lit("json"))});
  ASSERT_NE(handle, 0u);
  auto* value = StateObject<media::editor::EditorStateValue>(handle, "EditorState");
  EXPECT_EQ(shell::test::Text(InputValue(&value->text.input)), "{\"a\": 1}");
  u32 node = Make("Editor", {StateArg(handle, "EditorState")});
  ASSERT_NE(node, shell::kSpecNoNode);
  std::string failure;
  // A label of spaces only counts as empty, yet an accepted label is not trimmed: " Source " is
  // found later with both its spaces. Image paths behave differently, as they are stored trimmed.
  EXPECT_FALSE(Call(node, "aria_label", {Str("  ")}, &failure));
  EXPECT_EQ(failure, "Editor.aria_label expects non-empty text");
  EXPECT_FALSE(Call(node, "readonly", {Str("yes")}, &failure));
  EXPECT_EQ(failure, "Editor.readonly expects one boolean");
  ASSERT_TRUE(Call(node, "aria_label", {Str(" Source ")}));
  ASSERT_TRUE(Call(node, "readonly", {Bool(true)}));
  // The node has to be the root before Open, since the window draws from it. The label is then
  // looked up in the drawn frame, and readOnly is read from the input inside the retained state,
  // which shows that the node's option reached the state.
  root = node;
  Open(480, 240);
  EXPECT_NE(test::FindLabelled(Last(), " Source "), nullptr) << "the label is kept with its spaces\n"
                                                             << test::gBindingLog;
  EXPECT_TRUE(value->text.input.readOnly);
  EXPECT_EQ(test::gBindingLog.find("failed"), std::string::npos) << test::gBindingLog;

  u32 parent = Make("Editor", {StateArg(handle, "EditorState")});
  Attach(parent, Plain(shell::SpecText, "x"));
  EXPECT_NE(Failure(parent).find("Editor does not accept children"), std::string::npos);
  // An Editor node carrying an Image payload. The component has to recognise the foreign type and
  // log it instead of reading the payload as its own.
  u32 forged = Forge<media::image::Payload>("Editor");
  EXPECT_NE(Failure(forged).find("Editor received an incompatible payload"), std::string::npos);
}

// --- Diff ---

// Runs a shell command; its standard output.
std::string RunShell(const std::string& command) {
  // Only standard output comes back. The exit status is not passed on and a failed popen gives an
  // empty string, so a caller learns of trouble from the text alone; the patch test therefore
  // looks for "diff --git" before it goes on.
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// Builds a patch that touches exactly two files. Both are committed, then rewritten without being
// staged, so a plain git diff sees the changes. In notes.txt "two" becomes "2" and "four" is
// added; in main.rs one line changes.
std::string GitPatch(const TestDir& repo) {
  // The identity and the signing switch are given on the command line, so the commit does not
  // depend on the Git settings of the machine. Without a name and an address Git may refuse to
  // commit, and there would be no first version to compare with.
  std::string git = "git -C '" + repo.path + "' -c user.name=t -c user.email=t@127.0.0.1 -c commit.gpgsign=false ";
  RunShell(git + "init -q");
  { std::ofstream(repo / "notes.txt") << "one\ntwo\nthree\n"; }
  { std::ofstream(repo / "main.rs") << "fn main() {\n    println!(\"hi\");\n}\n"; }
  // The git prefix is repeated after the && because its -C and -c options hold for a single git
  // command; the commit needs the folder and the identity again.
  RunShell(git + "add -A && " + git + "commit -q -m first");
  { std::ofstream(repo / "notes.txt") << "one\n2\nthree\nfour\n"; }
  { std::ofstream(repo / "main.rs") << "fn main() {\n    println!(\"hello\");\n}\n"; }
  // Colour is turned off explicitly, because a user's Git settings can force it even into a pipe,
  // and the escape codes would end up inside the patch text.
  return RunShell(git + "diff --no-color");
}

TEST_F(MediaBindingsTest, AGitPatchIsParsedUnifiedOrSplit) {
  TestDir repo;
  std::string patch = GitPatch(repo);
  ASSERT_NE(patch.find("diff --git"), std::string::npos) << patch;
  // No mode at all means unified, so the first two rows expect the same result by different
  // routes. Every row parses the same patch.
  struct Case {
    ComponentArgument mode;
    component::DiffMode expected;
  } cases[] = {{None(), component::DiffMode::Unified},
               {Some(Lit("unified")), component::DiffMode::Unified},
               {Some(Lit("split")), component::DiffMode::Split}};
  for (const Case& c : cases) {
    u64 handle = NewState("DiffState", {Str(patch.c_str()), c.mode});
    ASSERT_NE(handle, 0u);
    auto* value = StateObject<media::diff::DiffStateValue>(handle, "DiffState");
    auto* state = value->Get();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->files.len, 2);
    EXPECT_EQ(state->mode, c.expected);
    EXPECT_EQ(state->app, app);
    EXPECT_LT(state->focus_handle, 0);
  }
  // Releasing the state drops its kit entity.
  u64 handle = NewState("DiffState", {Str(patch.c_str()), None()});
  // The entity is copied out before the state is removed, because the value that holds it goes
  // with the state. Looking the copy up afterwards gives null, which shows that the entity itself
  // was dropped and not just the handle to it.
  Entity<component::DiffState> entity = StateObject<media::diff::DiffStateValue>(handle, "DiffState")->entity;
  ASSERT_TRUE(runtime.component_states.Remove(handle, "DiffState"));
  EXPECT_EQ(EntityGet(app, entity), nullptr);
}

TEST_F(MediaBindingsTest, DiffStateRefusals) {
  // A combined diff, the form Git uses for merges: three @ signs in the hunk header and two marker
  // columns before each line, one for each parent.
  const char* combined =
      "diff --cc a.txt\nindex 1,2..3\n--- a/a.txt\n+++ b/a.txt\n@@@ -1,1 -1,1 +1,1 @@@\n- a\n -b\n++c\n";
  struct Case {
    std::vector<ComponentArgument> args;
    std::string message;  // empty: the parser's own text, which must not be empty
  } cases[] = {
      {{Str("x")}, "DiffState expects a unified or Git patch and an optional mode"},
      {{Str(""), Some(Lit("Split"))}, "DiffState mode expects unified or split"},
      {{Str(""), Some(Str("split"))}, "DiffState mode expects unified or split"},
      {{Str(combined), None()}, ""},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(NewState("DiffState", c.args, &failure), 0u);
    if (!c.message.empty()) {
      EXPECT_EQ(failure, c.message);
    } else {
      // The parser is run directly on the same text to obtain the expected message, so its wording
      // is not copied into the test. The files it hands back are raw pointers, deleted here even
      // though the parse failed, before the vector's own storage is freed.
      base::Vec<component::DiffFile*> files;
      component::DiffParseError error;
      EXPECT_FALSE(component::DiffFile::ParseWith(base::Str(combined), {}, &files, &error));
      for (component::DiffFile* f : files) delete f;
      files.Free();
      EXPECT_EQ(failure, shell::test::Text(error.message));
      // Without this check, two empty messages would compare equal and a refusal that gives no
      // reason would pass.
      EXPECT_FALSE(failure.empty());
    }
  }
}

TEST_F(MediaBindingsTest, DiffOptionRefusalsAndChildren) {
  TestDir repo;
  u64 handle = NewState("DiffState", {Str(GitPatch(repo).c_str()), None()});
  ASSERT_NE(handle, 0u);
  struct Case {
    const char* method;
    ComponentArgument arg;
    const char* message;
  } cases[] = {
      {"line_number", Str("on"), "Diff.line_number expects one boolean"},
      {"soft_wrap", Num(1), "Diff.soft_wrap expects one boolean"},
      {"hunk_separator", Lit("Simple"), "Diff.hunk_separator expects metadata, line_info or simple"},
      {"change_indicator", Lit("Bars"), "Diff.change_indicator expects signs, bars or none"},
      {"change_indicator", Str("bars"), "Diff.change_indicator expects signs, bars or none"},
  };
  for (const Case& c : cases) {
    // A fresh node for each row keeps one refused call from affecting the next. The rows show that
    // option names are matched exactly, as "Bars" fails, and must be literals, as Str("bars")
    // fails too.
    u32 node = Make("Diff", {StateArg(handle, "DiffState")});
    std::string failure;
    EXPECT_FALSE(Call(node, c.method, {c.arg}, &failure)) << c.method;
    EXPECT_EQ(failure, c.message) << c.method;
  }
  std::string failure;
  EXPECT_EQ(Make("Diff", {Str("x")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "Diff expects one DiffState entity");
  u32 parent = Make("Diff", {StateArg(handle, "DiffState")});
  Attach(parent, Plain(shell::SpecText, "x"));
  EXPECT_NE(Failure(parent).find("Diff does not accept children"), std::string::npos);
  u64 editor = NewState("EditorState", {Str(""), None()});
  // A state of the wrong kind is still a state argument, so the mismatch is reported when the node
  // is materialised and the handle looked up. The plain string above is refused earlier, by Make
  // itself.
  u32 wrong = Make("Diff", {StateArg(editor, "EditorState")});
  EXPECT_NE(Failure(wrong).find("retained state kind mismatch: expected `DiffState`, found `EditorState`"),
            std::string::npos)
      << test::gBindingLog;
}

// --- WebView ---

class WebViewBindingsTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    Capabilities local;
    local.AddNetworkHost(base::Str("127.0.0.1"));
    PolicyUpdateDefaultCapabilities(local);
  }
  // The default policy is shared by the whole process, so it is reset here; otherwise the grant
  // would carry over into later tests.
  void TearDown() override {
    PolicySetDefault(nullptr);
    BindingTest::TearDown();
  }
  // A window the headless web view body can parent a page in.
  void HostWindow() {
    window = WindowOpenView(app, base::Str("web"), 400, 300, kNoEntity, WinOpts{});
    ASSERT_NE(window, nullptr);
  }
  media::webview::ShellWebView* Object(u64 handle) {
    base::Str error;
    return static_cast<media::webview::ShellWebView*>(
        runtime.component_states.Get(handle, "WebViewState", &error, memory));
  }
  // Gives null once the page entity is gone, as after a drop, and otherwise the headless page
  // whose fields record what the state asked of it.
  HeadlessWebView* Native(media::webview::ShellWebView* s) {
    WebView* page = EntityGet(app, s->view);
    return page ? HeadlessWebViewOf(WebViewRaw(page)) : nullptr;
  }
  // A state method by name: its failure text, or "" with the result in *result.
  std::string Method(u64 handle, const char* name, std::vector<ComponentDataValue> args,
                     ComponentDataValue* result = nullptr) {
    // Looks the method up in the registered descriptor and calls it through its function pointer,
    // the way the descriptors expose it, so argument checks are exercised too. The result is
    // copied out even when the call fails. A misspelt name gives "no method", which matches none
    // of the expected texts.
    const shell::StateDescriptor* d = runtime.registry->StateOfKind(base::Str("WebViewState"));
    for (const shell::StateMethodDescriptor& m : d->methods) {
      if (std::string(m.name) != name) continue;
      shell::StateCall call(window, app, memory);
      bool ok = m.call(&call, Object(handle), args.empty() ? nullptr : args.data(), (i32)args.size());
      if (result) *result = call.result;
      return ok ? "" : shell::test::Text(call.error.Str());
    }
    return "no method";
  }
};

// HostWindow is deliberately not called. The address about:blank needs no grant, so the refusal
// can only come from the lack of a window to put the page in.
TEST_F(WebViewBindingsTest, WithoutANativePageTheStateIsRefused) {
  std::string failure;
  EXPECT_EQ(NewState("WebViewState", {Str("about:blank")}, &failure), 0u);
  EXPECT_EQ(failure, "WebViewState could not create a webview: no native webview");
}

TEST_F(WebViewBindingsTest, ConstructionUrls) {
  HostWindow();
  const char* ungranted =
      "WebViewState cannot load `https://example.invalid/`; grant GET for it in capabilities.network.hosts or "
      "capabilities.network.http";
  struct Case {
    const char* url;
    const char* message;  // null: made
  } cases[] = {
      {"about:blank", nullptr},
      {"http://127.0.0.1:9/page", nullptr},
      {"ftp://127.0.0.1/", "WebViewState expects an http or https URL, got `ftp://127.0.0.1/`"},
      {"https://", "WebViewState expects an http or https URL, got `https://`"},
      {"https://example.invalid/", ungranted},
  };
  for (const Case& c : cases) {
    std::string failure;
    u64 handle = NewState("WebViewState", {Str(c.url)}, &failure);
    EXPECT_EQ(handle != 0, c.message == nullptr) << c.url << ": " << failure;
    if (c.message) EXPECT_EQ(failure, c.message);
    if (!handle) continue;
    HeadlessWebView* native = Native(Object(handle));
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(shell::test::Text(native->lastUrl), c.url);
    EXPECT_EQ(native->theme, 1) << "a light application gives a light page";
  }
  PolicySetDefault(nullptr);  // no grants at all: about: still loads
  EXPECT_NE(NewState("WebViewState", {Str("about:blank")}), 0u);
}

TEST_F(WebViewBindingsTest, ZoomThemeAndScriptRules) {
  HostWindow();
  u64 handle = NewState("WebViewState", {Str("http://127.0.0.1:9/")});
  ASSERT_NE(handle, 0u);
  ComponentDataValue result;
  ASSERT_EQ(Method(handle, "zoom", {}, &result), "");
  EXPECT_EQ(result.number, 1.0);
  const char* positive = "WebViewState.set_zoom expects a positive number, where 1 is the page's natural size";
  const f64 inf = std::numeric_limits<f64>::infinity();
  // Infinity is above zero and NaN fails every ordered comparison, so a plain test for z <= 0
  // would let both through; the method has to refuse them separately.
  for (f64 z : {0.0, -1.0, inf, std::nan("")})
    EXPECT_EQ(Method(handle, "set_zoom", {ComponentDataValue::Number(z)}), positive) << z;
  EXPECT_EQ(Method(handle, "set_zoom", {ComponentDataValue::String(base::Str("2"))}), positive);
  // The smallest positive f64, about 4.9e-324, is still a valid zoom, so the bound is strictly
  // above zero with no other minimum. Reading it back unchanged shows that the value is kept as
  // f64: narrowed to a 32-bit float it would become 0.
  const f64 subnormal = std::numeric_limits<f64>::denorm_min();
  EXPECT_EQ(Method(handle, "set_zoom", {ComponentDataValue::Number(subnormal)}), "");
  ASSERT_EQ(Method(handle, "zoom", {}, &result), "");
  EXPECT_EQ(result.number, subnormal);

  media::webview::ShellWebView* s = Object(handle);
  HeadlessWebView* native = Native(s);
  EXPECT_EQ(Method(handle, "set_theme", {ComponentDataValue::String(base::Str("Dark"))}),
            "WebViewState.set_theme expects \"auto\", \"light\", \"dark\" or \"system\", got `Dark`");
  EXPECT_EQ(Method(handle, "set_theme", {ComponentDataValue::String(base::Str("dark"))}), "");
  EXPECT_EQ(native->theme, 0);
  // The two theme fields use different codes: explicit dark is 0 on the native page but 1 in the
  // state. After "auto" the page turns light, 1, while the state still holds its 1 for dark.
  EXPECT_EQ(Method(handle, "set_theme", {ComponentDataValue::String(base::Str("auto"))}), "");
  EXPECT_EQ(native->theme, 1) << "auto follows the light application again";
  EXPECT_EQ(s->theme, 1) << "the explicit dark stays stored";
  // The application is made dark before "system" is chosen, so that the outcomes differ: following
  // the application would give 0, and only a real system setting gives 2.
  ThemeSet(app, ThemeModeDark);
  EXPECT_EQ(Method(handle, "set_theme", {ComponentDataValue::String(base::Str("system"))}), "");
  EXPECT_EQ(native->theme, 2);

  // A null still counts as an argument, so a method without parameters refuses it.
  EXPECT_EQ(Method(handle, "url", {ComponentDataValue::Null()}), "WebViewState.url expects no arguments");
  EXPECT_EQ(Method(handle, "back", {ComponentDataValue::Null()}), "WebViewState.back expects no arguments");
  EXPECT_EQ(Method(handle, "load_url", {}), "WebViewState.load_url expects one string");
  EXPECT_EQ(Method(handle, "load_url", {ComponentDataValue::String(base::Str("http://example.invalid/"))}),
            "WebViewState.load_url cannot load `http://example.invalid/`; grant GET for it in "
            "capabilities.network.hosts or capabilities.network.http");
  EXPECT_EQ(Method(handle, "load_url", {ComponentDataValue::String(base::Str("http://127.0.0.1:9/two"))}), "");
  EXPECT_EQ(shell::test::Text(native->lastUrl), "http://127.0.0.1:9/two");
  HeadlessWebViewCommit(WebViewRaw(EntityGet(app, s->view)), base::Str("http://127.0.0.1:9/two"));
  ASSERT_EQ(Method(handle, "url", {}, &result), "");
  EXPECT_EQ(shell::test::Text(result.text), "http://127.0.0.1:9/two");
  // The count taken beforehand is also the index of the new script: with 0 scripts before, the
  // length becomes 1 and the script sits at index 0. The length is asserted first so that the
  // index is valid.
  int before = native->evaluated.len;
  EXPECT_EQ(Method(handle, "back", {}), "");
  ASSERT_EQ(native->evaluated.len, before + 1);
  EXPECT_EQ(shell::test::Text(native->evaluated[before]), "history.back();");
  EXPECT_EQ(Method(handle, "evaluate_script", {ComponentDataValue::String(base::Str("1+1"))}), "");

  // A page the state may not run script in: its own navigation led elsewhere.
  base::StrFree(native->lastUrl);
  // Setting the field directly goes round load_url, which would refuse this address. It shows that
  // evaluate_script judges the address the page has now, not the one the state was made with. The
  // string is a fresh copy because the old one was freed just above.
  native->lastUrl = base::StrDup(base::Str("http://example.invalid/"));
  EXPECT_EQ(Method(handle, "evaluate_script", {ComponentDataValue::String(base::Str("1+1"))}),
            "WebViewState.evaluate_script cannot run in `http://example.invalid/`; it is not granted");
  // Without a live page there is no document at all.
  EntityDrop(app, s->view.id);
  EXPECT_EQ(Method(handle, "evaluate_script", {ComponentDataValue::String(base::Str("1"))}),
            "WebViewState.evaluate_script cannot run in ``; it is not granted");
  EXPECT_EQ(Method(handle, "set_zoom", {ComponentDataValue::Number(2)}), "WebViewState.set_zoom could not be applied");
}

TEST_F(WebViewBindingsTest, TheHandlersKeepToTheGrantsAndTheLimits) {
  HostWindow();
  u64 handle = NewState("WebViewState", {Str("http://127.0.0.1:9/")});
  ASSERT_NE(handle, 0u);
  media::webview::ShellWebView* s = Object(handle);
  WebView* page = EntityGet(app, s->view);
  const wry::WebViewHandlers& h = WebViewRaw(page)->handlers;
  ASSERT_NE(h.on_ipc, nullptr);
  auto* bridge = EntityGet(app, Entity<media::webview::Bridge>{s->bridge});
  ASSERT_NE(bridge, nullptr);

  // Navigation to an about: address passes without a grant, but a message coming from about:blank
  // is dropped further down: the two handlers apply different rules to such pages.
  EXPECT_TRUE(h.on_navigation(h.user_data, base::Str("about:srcdoc")));
  EXPECT_TRUE(h.on_navigation(h.user_data, base::Str("http://127.0.0.1:9/a")));
  EXPECT_FALSE(h.on_navigation(h.user_data, base::Str("http://example.invalid/")));
  EXPECT_NE(test::gBindingLog.find("blocked a WebView navigation to `http://example.invalid/`; it is not granted"),
            std::string::npos);

  // The limit is inclusive. A message of exactly 1048576 bytes is queued, and one more byte,
  // 1048577, gets it dropped whole rather than cut short.
  std::string limit(media::webview::kMessageLimit, 'm');
  h.on_ipc(h.user_data, base::Str("http://127.0.0.1:9/"), base::Str(limit.data(), (i32)limit.size()));
  std::string over = limit + "m";
  h.on_ipc(h.user_data, base::Str("http://127.0.0.1:9/"), base::Str(over.data(), (i32)over.size()));
  EXPECT_NE(test::gBindingLog.find("dropped a 1048577 byte WebView message; the limit is 1048576"), std::string::npos);
  h.on_ipc(h.user_data, base::Str("about:blank"), base::Str("from blank"));
  EXPECT_NE(test::gBindingLog.find("dropped a WebView message from `about:blank`; it is not granted"),
            std::string::npos);
  h.on_page_load(h.user_data, wry::PageLoadStarted, base::Str("http://127.0.0.1:9/"));
  h.on_page_load(h.user_data, wry::PageLoadFinished, base::Str("http://example.invalid/"));
  h.on_page_load(h.user_data, wry::PageLoadFinished, base::Str("http://127.0.0.1:9/"));
  // Six events went in, three messages and three page loads, and two are queued: the message at
  // the limit and the finished load of the granted address. The started load and the finished load
  // of example.invalid add nothing.
  ASSERT_EQ(bridge->queue.len, 2);
  EXPECT_EQ(bridge->queue[0].text.len, media::webview::kMessageLimit);
  EXPECT_EQ(shell::test::Text(bridge->queue[1].text), "http://127.0.0.1:9/");

  base::Str destination = base::Str("/tmp/x");
  ASSERT_NE(h.on_download_start, nullptr);
  // The download is refused although its host is granted, so a grant to load pages does not extend
  // to downloads, and a destination already filled in makes no difference.
  EXPECT_FALSE(h.on_download_start(h.user_data, base::Str("http://127.0.0.1:9/file.zip"), &destination));
  EXPECT_NE(test::gBindingLog.find("refused a WebView download of `http://127.0.0.1:9/file.zip`"), std::string::npos);

  // Once the state goes, the page's handlers no longer reach the bridge.
  WebViewHandle keep = WebViewGetHandle(page);
  // The handle to the raw page was taken first, so the page can still be inspected once the state
  // is gone. Its message handler must then be null, as the bridge it reported to belongs to the
  // removed state.
  ASSERT_TRUE(runtime.component_states.Remove(handle, "WebViewState"));
  EXPECT_EQ(keep.Raw()->handlers.on_ipc, nullptr);
}

TEST_F(WebViewBindingsTest, TheLastWebViewRenderedOwnsTheListeners) {
  HostWindow();
  u64 handle = NewState("WebViewState", {Str("http://127.0.0.1:9/")});
  ASSERT_NE(handle, 0u);
  media::webview::ShellWebView* s = Object(handle);
  auto* bridge = EntityGet(app, Entity<media::webview::Bridge>{s->bridge});
  std::string failure;
  u32 bad = Make("WebView", {StateArg(handle, "WebViewState")});
  EXPECT_FALSE(Call(bad, "on_message", {Str("x")}, &failure));
  EXPECT_EQ(failure, "WebView.on_message expects a listener");
  EXPECT_EQ(Make("WebView", {Str("x")}, &failure), shell::kSpecNoNode);
  EXPECT_EQ(failure, "WebView expects one WebViewState");

  u32 first = Make("WebView", {StateArg(handle, "WebViewState")});
  // The callback numbers are arbitrary but all different, so each expectation below can tell which
  // call set the listener.
  ASSERT_TRUE(Call(first, "on_message", {Callback(11)}));
  ASSERT_TRUE(Call(first, "on_message", {Callback(12)}));
  ASSERT_TRUE(Call(first, "on_load", {Callback(13)}));
  Style(first, "w_full");
  El* el = Materialize(first);
  ASSERT_NE(el, nullptr) << test::gBindingLog;
  EXPECT_EQ(bridge->message_callback.id, 12u) << "a later call wins";
  EXPECT_EQ(bridge->load_callback.id, 13u);
  EXPECT_EQ(bridge->runtime, &runtime);
  ASSERT_NE(el->firstChild, nullptr) << "the page's element in its container";

  u32 second = Make("WebView", {StateArg(handle, "WebViewState")});
  ASSERT_TRUE(Call(second, "on_load", {Callback(14)}));
  ASSERT_NE(Materialize(second), nullptr);
  // Listeners are not merged between nodes. The second node names only on_load, so rendering it
  // replaces 13 with 14 and also resets the message listener from 12 to 0, the value for none.
  EXPECT_EQ(bridge->message_callback.id, 0u) << "a node without on_message stops message delivery";
  EXPECT_EQ(bridge->load_callback.id, 14u);

  u32 parent = Make("WebView", {StateArg(handle, "WebViewState")});
  Attach(parent, Plain(shell::SpecText, "x"));
  // This fixture does not derive from MediaBindingsTest and has no Failure helper, so the log is
  // cleared by hand before each refusal; otherwise earlier text could satisfy the search.
  test::gBindingLog.clear();
  Materialize(parent);
  EXPECT_NE(test::gBindingLog.find("WebView does not accept children"), std::string::npos);
  u32 forged = Forge<media::webview::Op>("WebView");
  test::gBindingLog.clear();
  Materialize(forged);
  EXPECT_NE(test::gBindingLog.find("WebView received an incompatible payload"), std::string::npos);
}

}  // namespace
}  // namespace vorn::component_shell
