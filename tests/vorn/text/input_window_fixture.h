#pragma once
// A headless test application with one window and an editor state, for the editing commands that
// need a window (the clipboard, touch handles, scrolling): the state is set up from a text with
// a caret or a selection written as "|" and "[...]" markers.

#include <gtest/gtest.h>

#include <string>

#include "input_test_util.h"
#include "vorn/elements/element.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/clipboard.h"
#include "vorn/runtime/focus.h"
#include "vorn/text/input_state.h"

namespace vorn {

struct EmptyView {
  static El* Render(EmptyView*, Ctx* ctx) { return Div(ctx->arena); }
};

// "ab|c" puts a caret at 2; "a[bc]" selects [1, 3]; "a]bc[" selects [1, 3] reversed.
inline void SetMarked(InputState* s, const std::string& marked) {
  std::string text;
  int caret = -1, open = -1, close = -1;
  for (char c : marked) {
    if (c == '|') caret = int(text.size());
    else if (c == '[') open = int(text.size());
    else if (c == ']') close = int(text.size());
    else text += c;
  }
  InputSetValue(s, TS(text));
  UndoClear(&s->undo);
  s->preferredColumn = -1;
  if (caret >= 0) s->selection = Selection{caret, caret};
  if (open >= 0 && close >= 0) {
    s->selection = Selection{std::min(open, close), std::max(open, close)};
    s->selectionReversed = close < open;
  }
}

// The value with the primary selection marked the same way.
inline std::string Marked(const InputState& s) {
  std::string v = Value(s);
  Selection r = s.selection;
  if (r.start == r.end) return v.substr(0, r.start) + "|" + v.substr(r.start);
  bool rev = s.selectionReversed;
  return v.substr(0, r.start) + (rev ? "]" : "[") + v.substr(r.start, r.end - r.start) + (rev ? "[" : "]") +
         v.substr(r.end);
}

struct WindowFixture : ::testing::Test {
  App* app = nullptr;
  Window* w = nullptr;
  InputState s;

  void SetUp() override {
    app = TestAppNew();
    Entity<EmptyView> root = EntityNew<EmptyView>(app);
    w = TestWindowOpen(app, root.id, 400, 300, 1);
    ASSERT_NE(w, nullptr);
    TestPlatformClipboardClear();
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    TestAppFree(app);
  }
  // Gives the state keyboard focus in the window (answers of providers need it).
  void Focus() {
    s.focusId = FocusHandleNew(app);
    WindowSetFocusId(w, s.focusId);
    InputFocus(&s, app, w);
  }
  std::string Clipboard() {
    base::Str t = ClipboardGetText(base::GetTempArena(), w);
    return t.s ? std::string(t.s, t.len) : std::string();
  }
};

}  // namespace vorn
