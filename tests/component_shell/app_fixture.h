// A script application folder loaded headless the way `vorn-shell run -d DIR` loads it: the
// component catalogue given to a new runtime, the application's manifest grants, and its window
// opened through the catalogue's window opener with the shell root the run command builds. A test
// then draws frames, reads the last frame's element tree (searched, or dumped one line per
// element), presses the pointer on an element, reads the log lines and the component callbacks
// the kit called (each still runs the script), evaluates script text in the runtime, and keeps a
// frame as a PNG among the test artefacts.
//
//   ShellApp(folder) ── Components() ── ShellRuntime::New ── ShellOpenWindow ── ShellLoadApplication
//   Draw ── frame ── recorder plug-in keeps the root element ── Find / Dump / Click / Png
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vorn/base/log.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/app.h"
#include "vorn/runtime/window.h"
#include "vorn/shell/component_calls.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/script_view.h"
#include "vorn/shell/shell_error.h"

namespace vorn::component_shell::test {

// One component callback the kit called: its id and its plain-data arguments as text (booleans
// "true"/"false", numbers in shortest form, strings quoted, null "null", arrays "[a,b]", objects
// "{k:v}"), the script context excluded.
struct CallbackCall {
  u64 callback = 0;
  std::vector<std::string> args;
};

// The folder of a fixture application in tests/data/shell_apps.
std::string FixtureApp(const char* name);

// One script call of a message table and the text it throws: "Name: message", or "" when the
// call builds.
struct ThrownCase {
  const char* call;
  const char* thrown;
};

// Runs each call in an application's render through the "vorn-component" module, each in its own
// try, and gives per call "" when it built or the thrown "Name: message"; empty (and a test
// failure) when the application does not load.
std::vector<std::string> ThrownByCalls(const ThrownCase* cases, size_t count);

class ShellApp {
 public:
  // Loads the application in folder (its main.js, or the manifest's entry) into a headless window
  // of the size its manifest gives, else width by height. loaded() says whether it came up;
  // failure() says why not.
  explicit ShellApp(const std::string& folder, int width = 800, int height = 600);
  ~ShellApp();
  ShellApp(const ShellApp&) = delete;
  ShellApp& operator=(const ShellApp&) = delete;

  bool loaded() const { return loaded_; }
  const std::string& failure() const { return failure_; }

  // Draws flagged frames until none is left and runs the application until it is parked; then
  // draws once more, so that Root() is a laid-out tree of the window's present state.
  void Draw();
  // The root element of the last frame drawn (valid until the next frame); null before one.
  El* Root() const { return root_; }
  // The first element in tree order with the id, or whose own text is exactly text, or that
  // carries the accessibility label; null when none.
  El* FindId(const char* id) const;
  El* FindText(const char* text) const;
  El* FindLabelled(const char* label) const;
  // Every text of the last frame in tree order.
  std::vector<std::string> Texts() const;
  // The last frame's tree, one line per element (kind, click id, box, text), for failure output.
  std::string Dump() const;

  // A left click at the centre of the element's box (then Draw); false when el is null.
  bool Click(const El* el);
  void ClickAt(f32 x, f32 y);
  // Presses the space-separated keystrokes ("tab", "ctrl-c") on the focused element, then Draw.
  void Keys(const char* keystrokes);

  // The log lines written since the application was made (or since ClearLog).
  const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // True when a logged line contains the text.
  bool Logged(const std::string& text) const;
  // The component callbacks the kit called, in order (ClearCalls forgets them).
  const std::vector<CallbackCall>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

  // Evaluates script text in the runtime's global scope; "" or the failure's text.
  std::string Eval(const std::string& source);
  // The value of a script expression as text (String(expression)).
  std::string Value(const std::string& expression);
  // The text the application put on the (test) clipboard; empty when none.
  std::string Clipboard();

  // Writes the window's present frame as a PNG named name in a "shell_frames" folder among the
  // test artefacts; false when it cannot be written.
  bool Png(const char* name);
  // The frame's pixel at (x, y) as red, green, blue.
  std::vector<int> Pixel(int x, int y);

  App* app = nullptr;
  Window* window = nullptr;
  ShellRuntime* runtime = nullptr;
  Policy* policy = nullptr;
  // The application's script view; null when it did not load.
  ScriptView* View() const;

  // Used by the fixture's hooks.
  void KeepRoot(El* root) { root_ = root; }
  void KeepLog(base::Str line) { log_.emplace_back(line.s ? line.s : "", (size_t)(line.s ? line.len : 0)); }
  void KeepCall(u64 callback, const shell::ComponentDataValue* args, i32 count);

 private:
  std::string folder_;
  std::string failure_;
  bool loaded_ = false;
  EntityId content_ = kNoEntity;
  El* root_ = nullptr;
  std::vector<std::string> log_;
  std::vector<CallbackCall> calls_;
  base::LogSink previous_sink_ = nullptr;
};

}  // namespace vorn::component_shell::test
