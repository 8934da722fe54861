// An input whose own listener releases it while an edit raises its events, as a script view does
// when its change handler renders again without the input: every edit path (typing, paste, cut,
// the deletions, undo and redo, Enter, indentation, completions, the input method's commit, the
// programmatic replacements) stops touching the state once it is gone, raises nothing more on it,
// and the listener saw the edit's new text; so do the owner's hooks an action is offered to first.
// The state lives on the heap so that AddressSanitizer reports any touch after the release.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "input_window_fixture.h"
#include "vorn/headless_components/number_input.h"
#include "vorn/platform/gtk_keys_window.h"
#include "vorn/platform/headless/input_sim.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/runtime/input_dispatch.h"
#include "vorn/runtime/input_records.h"
#include "vorn/text/input_editing.h"
#include "vorn/text/input_ime.h"
#include "vorn/text/input_tokens.h"
#include "vorn/text/lsp.h"
#include "vorn/text/search_matcher.h"

namespace vorn {
namespace {

// Which listener lets the state go.
enum ReleaseAt : u8 { AtChange, AtEdits, AtEventFirst, AtBlur, AtFocus, Never };

// The owner of the state: it records what its listeners saw and deletes the state from the one
// named by `at`.
struct Owner {
  InputState* state = nullptr;
  ReleaseAt at = AtChange;
  std::vector<std::string> changes;  // the text each change event saw
  std::vector<std::string> edits;    // the text each on-edits call saw
  std::vector<u8> kinds;             // of every event the change handlers got
  int blurs = 0;
  int late = 0;  // listener calls after the release

  void Release() {
    delete state;
    state = nullptr;
  }
  static Owner* Of(void* data) { return static_cast<Owner*>(data); }
  static void OnEdits(void* data, Ctx*, const void*) {
    Owner* o = Of(data);
    if (!o->state) {
      o->late++;
      return;
    }
    o->edits.push_back(Value(*o->state));
    if (o->at == AtEdits) o->Release();
  }
  static void OnEventFirst(void* data, Ctx*, const void* event) {
    Owner* o = Of(data);
    if (!o->state) {
      o->late++;
      return;
    }
    if (o->at == AtEventFirst && static_cast<const InputEvent*>(event)->kind == InputEventChange) o->Release();
  }
  // A listener of the window's (a blur listener, a definition link's) that lets the state go.
  static void ReleaseNow(void* data, Ctx*, const void*) { Of(data)->Release(); }
  static void OnEvent(void* data, Ctx*, const void* event) {
    Owner* o = Of(data);
    if (!o->state) {
      o->late++;
      return;
    }
    u8 kind = static_cast<const InputEvent*>(event)->kind;
    o->kinds.push_back(kind);
    if (kind == InputEventChange) o->changes.push_back(Value(*o->state));
    if (kind == InputEventBlur) o->blurs++;
    if ((o->at == AtChange && kind == InputEventChange) || (o->at == AtBlur && kind == InputEventBlur) ||
        (o->at == AtFocus && kind == InputEventFocus))
      o->Release();
  }
};

// The window fixture's app and window; the states under test are the owner's, on the heap.
struct Released : WindowFixture {
  Owner* owner = new Owner();
  EntityId owner_id;

  void SetUp() override {
    WindowFixture::SetUp();
    if (HasFatalFailure()) return;
    owner_id = EntityNewRaw(app, owner, nullptr, [](void* d) {
      Owner* o = Owner::Of(d);
      o->Release();
      delete o;
    });
  }

  // A fresh state owned by the owner, of the mode (0 single-line, 1 multi-line, 2 code editor),
  // from a text marked as SetMarked reads it; listened to only once `Listen` runs.
  InputState* Make(int mode, const std::string& marked) {
    auto* s = new InputState();
    owner->state = s;
    if (mode == 1) {
      s->mode = InputMultiLine;
      s->layoutMode.kind = LayoutModeFixedRows;
    } else if (mode == 2) {
      s->mode = InputCodeEditor;
      s->layoutMode.kind = LayoutModeCodeEditor;
      s->layoutMode.tabSize = 2;
    }
    SetMarked(s, marked);
    return s;
  }
  void Listen(ReleaseAt at) {
    InputState* s = owner->state;
    owner->at = at;
    s->onEdits = ListenerOf(owner_id, &Owner::OnEdits);
    s->onEventFirst = ListenerOf(owner_id, &Owner::OnEventFirst);
    s->onEvent = ListenerOf(owner_id, &Owner::OnEvent);
  }
  void Focus(InputState* s) {
    s->focusId = FocusHandleNew(app);
    WindowSetFocusId(w, s->focusId);
    InputFocus(s, app, w);
  }
  // Focus on another element whose window blur listener releases the state, and a focus id of
  // the state's own: the next move of focus to the state blurs the other first.
  void FocusElsewhereReleasingOnBlur(InputState* s) {
    FocusHandle other = FocusHandleNew(app);
    WindowSetFocusId(w, other);
    WindowOnBlur(w, other, ListenerOf(owner_id, &Owner::ReleaseNow));
    s->focusId = FocusHandleNew(app);
  }
  bool Do(InputState* s, InputAction a, bool shift = false) { return InputPerform(s, app, w, a, shift, false); }
  void Type(InputState* s, const std::string& text) {
    for (char c : text) InputTypeChar(s, app, w, u32(u8(c)));
  }
};

InlineToken Token(const char* text) { return InlineToken::New(base::Str("id"), base::Str(text)); }

const TextEditItem kImportEdit[] = {{Selection{0, 0}, base::Str("use x;\n")}};

struct Path {
  const char* name;
  int mode;
  const char* marked;
  std::function<void(Released*, InputState*)> prepare;  // before the listeners are set
  std::function<void(Released*, InputState*)> act;
  const char* seen;  // the text of the first change event
};

const Path kPaths[] = {
    {"typing", 0, "ab|", nullptr, [](Released* t, InputState* s) { InputTypeChar(s, t->app, t->w, 'c'); }, "abc"},
    {"typing at three cursors", 1, "|x\nx\nx",
     [](Released*, InputState* s) {
       s->extraCursors.Append(CursorSelection{2, 2});
       s->extraCursors.Append(CursorSelection{4, 4});
     },
     [](Released* t, InputState* s) { InputTypeChar(s, t->app, t->w, 'a'); }, "ax\nax\nax"},
    {"typing an opener that closes itself", 2, "f|", nullptr,
     [](Released* t, InputState* s) { InputTypeChar(s, t->app, t->w, '('); }, "f()"},
    {"paste", 0, "ab|", [](Released* t, InputState*) { ClipboardSetText(t->w, base::Str("cd")); },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Paste); }, "abcd"},
    {"paste of a line per cursor", 1, "|x\nx",
     [](Released* t, InputState* s) {
       s->extraCursors.Append(CursorSelection{2, 2});
       ClipboardSetText(t->w, base::Str("1\n2"));
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Paste); }, "1x\n2x"},
    {"cut", 0, "a[bc]", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::Cut); }, "a"},
    {"backspace", 0, "abc|", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::Backspace); }, "ab"},
    {"backspace over a selection", 0, "[ab]c", nullptr,
     [](Released* t, InputState* s) { t->Do(s, InputAction::Backspace); }, "c"},
    {"backspace at two cursors", 1, "x|\nx",
     [](Released*, InputState* s) {
       s->extraCursors.Append(CursorSelection{3, 3});
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Backspace); }, "\n"},
    {"backspace inside an auto-closed pair", 2, "f|", [](Released* t, InputState* s) { t->Type(s, "("); },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Backspace); }, "f"},
    {"delete", 0, "|abc", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::Delete); }, "bc"},
    {"delete to the previous word start", 0, "ab cd|", nullptr,
     [](Released* t, InputState* s) { t->Do(s, InputAction::DeleteToPreviousWordStart); }, "ab "},
    {"delete a selection to a boundary", 0, "a[bc]", nullptr,
     [](Released* t, InputState* s) { t->Do(s, InputAction::DeleteToEndOfLine); }, "a"},
    {"undo", 0, "|", [](Released* t, InputState* s) { t->Type(s, "ab"); },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Undo); }, ""},
    {"undo of a step at three cursors", 1, "|x\nx\nx",
     [](Released* t, InputState* s) {
       s->extraCursors.Append(CursorSelection{2, 2});
       s->extraCursors.Append(CursorSelection{4, 4});
       t->Type(s, "a");
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Undo); }, "x\nax\nax"},
    {"redo", 0, "|",
     [](Released* t, InputState* s) {
       t->Type(s, "ab");
       t->Do(s, InputAction::Undo);
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Redo); }, "ab"},
    {"enter in a text area", 1, "a|", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::Enter); }, "a\n"},
    {"enter between brackets", 2, "{|}", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::Enter); },
     "{\n  \n}"},
    {"enter at two cursors", 1, "a|\nb",
     [](Released*, InputState* s) {
       s->extraCursors.Append(CursorSelection{3, 3});
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Enter); }, "a\n\nb\n"},
    {"indent at a caret", 2, "|x", nullptr, [](Released* t, InputState* s) { t->Do(s, InputAction::IndentInline); },
     "  x"},
    {"outdent whole lines", 2, "[  a\n  b]", nullptr,
     [](Released* t, InputState* s) { t->Do(s, InputAction::Outdent); }, "a\nb"},
    {"accepting ghost text", 2, "ab|", [](Released*, InputState* s) { s->inlineCompletion.text = base::Str("cd"); },
     [](Released* t, InputState* s) { t->Do(s, InputAction::IndentInline); }, "abcd"},
    {"accepting a completion", 2, "ab|",
     [](Released*, InputState* s) {
       CompletionItem item;
       item.label = base::Str("abc");
       InputPresentCompletionItems(s, 0, base::Str("ab"), &item, 1);
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Enter); }, "abc"},
    {"accepting a completion with an extra edit", 2, "ab|",
     [](Released*, InputState* s) {
       CompletionItem item;
       item.label = base::Str("abc");
       item.edits = kImportEdit;
       item.editCount = 1;
       InputPresentCompletionItems(s, 0, base::Str("ab"), &item, 1);
     },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Enter); }, "abc"},
    {"escape clearing the field", 0, "ab|", [](Released*, InputState* s) { s->clearOnEscape = 1; },
     [](Released* t, InputState* s) { t->Do(s, InputAction::Escape); }, ""},
    {"insert", 0, "a|", nullptr, [](Released* t, InputState* s) { InputInsert(s, t->app, t->w, base::Str("b")); },
     "ab"},
    {"replace", 0, "[a]", nullptr, [](Released* t, InputState* s) { InputReplace(s, t->app, t->w, base::Str("b")); },
     "b"},
    {"a value set by assistive technology", 0, "a|", nullptr,
     [](Released* t, InputState* s) {
       base::Str text("xyz");
       InputAccessibilitySetValue(s, t->app, t->w, &text);
     },
     "xyz"},
    {"replacing every match", 1, "a a|",
     [](Released* t, InputState* s) {
       s->searchEnabled = true;
       InputSetSearchQuery(s, t->app, t->w, base::Str("a"), false);
     },
     [](Released* t, InputState* s) { InputSearchReplaceAll(s, t->app, t->w, base::Str("b")); }, "b b"},
    {"a token in place of a range", 1, "hi |", nullptr,
     [](Released* t, InputState* s) { InputReplaceRangeWithToken(s, t->app, t->w, 3, 3, Token("@ann")); }, "hi @ann"},
    {"the input method committing its composition", 0, "a|",
     [](Released* t, InputState* s) {
       t->Focus(s);
       InputReplaceAndMarkText(s, t->app, t->w, base::Str("k"), nullptr, nullptr);
     },
     [](Released* t, InputState*) { WindowGtkCommit(t->w, base::Str("K")); }, "aK"},
    {"a composition ended", 0, "a|",
     [](Released* t, InputState* s) {
       t->Focus(s);
       InputReplaceAndMarkText(s, t->app, t->w, base::Str("k"), nullptr, nullptr);
     },
     [](Released* t, InputState* s) { InputUnmarkText(s, t->app, t->w); }, "ak"},
    {"a blur ending a composition", 0, "a|",
     [](Released* t, InputState* s) {
       t->Focus(s);
       InputReplaceAndMarkText(s, t->app, t->w, base::Str("k"), nullptr, nullptr);
     },
     [](Released* t, InputState* s) { InputBlur(s, t->app, t->w); }, "ak"},
};

struct ReleasedOnChange : Released, ::testing::WithParamInterface<Path> {};

TEST_P(ReleasedOnChange, TheEditLetsGoOfTheStateAndTheHandlerSawTheNewText) {
  const Path& p = GetParam();
  InputState* s = Make(p.mode, p.marked);
  if (p.prepare) p.prepare(this, s);
  Listen(AtChange);
  p.act(this, s);
  EXPECT_EQ(owner->state, nullptr) << "the change event was raised";
  ASSERT_FALSE(owner->changes.empty());
  EXPECT_EQ(owner->changes.front(), p.seen) << "the handler saw the new text";
  EXPECT_EQ(owner->changes.size(), 1u);
  EXPECT_EQ(owner->blurs, 0);
  EXPECT_EQ(owner->late, 0) << "nothing raised on the released state";
}

// A case's name in camel case, as a test name.
std::string CamelName(const char* text) {
  std::string name;
  bool upper = true;
  for (const char* c = text; *c; c++) {
    bool alnum = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!alnum) {
      upper = true;
      continue;
    }
    name += upper && *c >= 'a' && *c <= 'z' ? char(*c - 'a' + 'A') : *c;
    upper = false;
  }
  return name;
}

std::string PathName(const ::testing::TestParamInfo<Path>& info) { return CamelName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(EditPaths, ReleasedOnChange, ::testing::ValuesIn(kPaths), PathName);

// The edits listener and the first change listener run before the change handlers: a release
// there ends the event for the rest.
TEST_F(Released, AReleaseBeforeTheChangeHandlersEndsTheEvent) {
  struct Case {
    const char* name;
    ReleaseAt at;
    int mode;
    const char* marked;
    int extra;  // a second cursor's offset, -1 none
    size_t edits;
  } cases[] = {
      {"typing, on edits", AtEdits, 0, "ab|", -1, 1},
      {"typing, first change listener", AtEventFirst, 0, "ab|", -1, 1},
      {"typing at two cursors, on edits", AtEdits, 1, "x|\nx", 3, 1},
      {"typing at two cursors, first change listener", AtEventFirst, 1, "x|\nx", 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *owner = Owner{};
    InputState* s = Make(c.mode, c.marked);
    if (c.extra >= 0) s->extraCursors.Append(CursorSelection{c.extra, c.extra});
    Listen(c.at);
    InputTypeChar(s, app, w, 'z');
    EXPECT_EQ(owner->state, nullptr);
    EXPECT_EQ(owner->edits.size(), c.edits);
    EXPECT_TRUE(owner->changes.empty()) << "no change handler after the release";
    EXPECT_EQ(owner->late, 0);
    owner->Release();
  }
}

// Enter in a text area raises the change of its line break and then the submit: a change handler
// that released the state gets no submit, and one that kept it gets both in that order.
TEST_F(Released, EnterRaisesNoSubmitOnAStateItsChangeHandlerReleased) {
  InputState* s = Make(1, "a|");
  Listen(AtChange);
  Do(s, InputAction::Enter);
  EXPECT_EQ(owner->state, nullptr);
  EXPECT_EQ(owner->late, 0);

  *owner = Owner{};
  s = Make(1, "a|");
  Listen(AtBlur);  // no blur comes: the state stays
  Do(s, InputAction::Enter);
  ASSERT_NE(owner->state, nullptr);
  EXPECT_EQ(Value(*owner->state), "a\n");
  std::vector<u8> order = {InputEventChange, InputEventSubmit};
  EXPECT_EQ(owner->kinds, order);
  owner->Release();
}

// The owner's hooks an action offers the state to first may release it too, and answer that they
// did not take the action: the action then ends without touching the state.
TEST_F(Released, AnOwnersHookThatReleasesTheStateEndsTheAction) {
  struct Case {
    const char* name;
    InputAction action;
    std::function<void(Released*, InputState*)> hook;
  } cases[] = {
      {"the action hook", InputAction::Backspace,
       [](Released* t, InputState* s) {
         s->onAction = ListenerOf(t->owner_id, [](void* data, Ctx*, const void*) { Owner::Of(data)->Release(); });
       }},
      {"the paste hook", InputAction::Paste,
       [](Released* t, InputState* s) {
         ClipboardSetText(t->w, base::Str("cd"));
         s->pasteHandler.context = t->owner;
         s->pasteHandler.fn = [](void* context, InputState*, App*, Window*, const ClipboardItem*) {
           Owner::Of(context)->Release();
           return false;
         };
       }},
      {"the popup menu's handler", InputAction::Enter,
       [](Released* t, InputState* s) {
         CompletionItem item;
         item.label = base::Str("abc");
         InputPresentCompletionItems(s, 0, base::Str("ab"), &item, 1);
         s->overlayActionHandler.context = t->owner;
         s->overlayActionHandler.fn = [](void* context, InputState*, App*, Window*, InputAction, bool) {
           Owner::Of(context)->Release();
           return false;
         };
       }},
      {"a code action's provider", InputAction::Enter,
       [](Released* t, InputState* s) {
         CodeActionEntry entry;
         entry.context = t->owner;
         entry.perform = [](void* context, InputState*, App*, Window*, const CodeActionItem*) {
           Owner::Of(context)->Release();
           return false;
         };
         s->codeActionProviders.Append(entry);
         CodeActionItem item;
         item.title = base::Str("fix");
         item.range = Selection{0, 2};
         item.newText = base::Str("xy");
         s->codeActionSession.items.Append(item);
         s->codeActionSession.open = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *owner = Owner{};
    InputState* s = Make(2, "ab|");
    Listen(AtChange);
    c.hook(this, s);
    EXPECT_TRUE(Do(s, c.action)) << "taken";
    EXPECT_EQ(owner->state, nullptr) << "the hook ran";
    EXPECT_TRUE(owner->changes.empty()) << "nothing was edited";
    EXPECT_EQ(owner->late, 0);
  }
}

// Paths that raise the state's focus event, a window blur listener or another listener and then
// went on with the state: a handler there may release it too, and the path then stops. The state
// is painted in the window's last frame at (0, 0, 200, 30) where a path finds it under a point,
// and those records let go of it with the release.
struct RaisedPath {
  const char* name;
  ReleaseAt at;  // the state's own event that releases it, or Never for a window listener
  std::function<void(Released*, InputState*)> act;
};

const RaisedPath kRaisedPaths[] = {
    {"a long press on the field", AtFocus,
     [](Released* t, InputState* s) {
       TouchDragEvent e{TouchBegan, base::PointF{5, 10}, base::PointF{5, 10}, Bounds{}};
       EXPECT_TRUE(InputOnLongPress(s, t->app, t->w, e)) << "the press was the field's";
     }},
    {"a long press the window dispatches", AtFocus,
     [](Released* t, InputState*) {
       WindowDispatchLongPress(t->w, base::PointF{5, 10});
       EXPECT_EQ(t->w->ptr.longPressInput, nullptr) << "no later phase follows the released state";
     }},
    {"a left press", AtFocus,
     [](Released* t, InputState*) {
       TestDispatchInputRaw(t->w, InputMouseDown(MouseLeft, 5, 10, Modifiers{}, 1, false));
     }},
    {"a press whose window listener releases the field under it", Never,
     [](Released* t, InputState*) {
       t->w->onMouseDown = ListenerOf(t->owner_id, &Owner::ReleaseNow);
       TestDispatchInputRaw(t->w, InputMouseDown(MouseLeft, 5, 10, Modifiers{}, 1, false));
     }},
    {"a press that follows a definition link", Never,
     [](Released* t, InputState* s) {
       t->Focus(s);
       s->linkStart = 0;
       s->linkEnd = s->text.len;
       s->onFollowDefinition = ListenerOf(t->owner_id, &Owner::ReleaseNow);
       Modifiers secondary;
       if (base::PlatSecondaryIsCommand()) secondary.cmd = true;
       else secondary.ctrl = true;
       TestDispatchInputRaw(t->w, InputMouseDown(MouseLeft, 1, 10, secondary, 1, false));
     }},
    {"focus taken from an element whose blur listener releases the state", Never,
     [](Released* t, InputState* s) {
       t->FocusElsewhereReleasingOnBlur(s);
       InputFocus(s, t->app, t->w);
     }},
    {"focus the window moves to the field", Never,
     [](Released* t, InputState* s) {
       t->FocusElsewhereReleasingOnBlur(s);
       FocusEntry entry{};
       entry.focusId = s->focusId;
       entry.input = s;
       t->w->focusList.Append(entry);
       WindowSetFocusId(t->w, s->focusId);
     }},
    {"a blur whose window listener releases the state", Never,
     [](Released* t, InputState* s) {
       t->Focus(s);
       WindowOnBlur(t->w, s->focusId, ListenerOf(t->owner_id, &Owner::ReleaseNow));
       InputBlur(s, t->app, t->w);
     }},
    {"a step of a number field", AtFocus,
     [](Released* t, InputState* s) {
       NumberStepTarget target;
       target.input = s;
       target.apply = true;
       EXPECT_FALSE(NumberInputApplyStep(&target, t->app, t->w, StepAction::Increment, Listener{}))
           << "nothing was stepped";
     }},
};

struct ReleasedByARaisedEvent : Released, ::testing::WithParamInterface<RaisedPath> {};

TEST_P(ReleasedByARaisedEvent, ThePathStopsOnceTheStateIsGone) {
  const RaisedPath& p = GetParam();
  InputState* s = Make(0, "12|");
  s->screenBounds = Bounds{0, 0, 200, 30};
  w->paint.paintedInputs.Append(s);
  Listen(p.at);
  p.act(this, s);
  EXPECT_EQ(owner->state, nullptr) << "the handler released the state";
  EXPECT_EQ(owner->late, 0) << "nothing raised on the released state";
  EXPECT_EQ(w->focusedInput, nullptr);
  // The window's records of its last frame let go of it too: the next pointer move over the
  // field, before another frame, finds nothing there.
  EXPECT_EQ(InputAtPosition(&w->paint, 5, 10), nullptr);
  EXPECT_EQ(w->ptr.longPressInput, nullptr);
  TestDispatchInputRaw(w, InputMouseMove(5, 10, false, MouseLeft, Modifiers{}));
}

std::string RaisedPathName(const ::testing::TestParamInfo<RaisedPath>& info) { return CamelName(info.param.name); }

INSTANTIATE_TEST_SUITE_P(RaisedPaths, ReleasedByARaisedEvent, ::testing::ValuesIn(kRaisedPaths), RaisedPathName);

// A state takes its caret with it: released while focused (as a change handler may release it),
// its caret's timer stops, which would otherwise redraw the window twice a second for good, and
// its record goes; released after a blur, or blurred and focused again, no record is left either.
TEST_F(Released, AReleasedStateLeavesNoCaretBehind) {
  struct Case {
    const char* name;
    int blurs;  // blurs and focuses again before the release
    bool focused;
    bool appless;  // the blur names no application, as a search panel's does
  } cases[] = {
      {"released while focused", 0, true, false},
      {"released after a blur", 1, false, false},
      {"released after a blur that names no application", 1, false, true},
      {"refocused, then released while focused", 2, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int timers = w->timers.len;
    InputState* s = Make(0, "a|");
    std::vector<EntityId> carets;
    Focus(s);
    carets.push_back(s->caretBlink);
    ASSERT_NE(EntityGet(app, s->caretBlink), nullptr) << "focus gives the field a caret";
    for (int i = 0; i < c.blurs; i++) {
      InputBlur(s, c.appless ? nullptr : app, w);
      if (i + 1 < c.blurs || c.focused) {
        InputFocus(s, app, w);
        carets.push_back(s->caretBlink);
      }
    }
    if (c.focused) ASSERT_GT(w->timers.len, timers) << "the caret blinks";
    if (!c.focused) EXPECT_EQ(w->timers.len, timers) << "the blur stopped the caret";
    owner->Release();
    for (EntityId caret : carets) EXPECT_EQ(EntityGet(app, caret), nullptr) << "a caret record is left";
    EXPECT_EQ(w->timers.len, timers) << "a caret timer is left";
    EXPECT_EQ(w->focusedInput, nullptr);
  }
}

// A text area's scroll area in the last frame names the state whose offsets it shows. A change
// handler releases the state; before another frame, a press on the area's bar, or the next move
// of a drag of its thumb begun before, finds no state there to scroll.
TEST_F(Released, ATextAreasScrollbarLetsGoOfTheReleasedState) {
  struct Case {
    const char* name;
    bool dragging;  // the thumb was pressed before the release
    f32 x, y;       // the press after the release, or the drag's next move
  } cases[] = {
      {"a press on the bar's track", false, 195, 25},
      {"a drag of the thumb", true, 195, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputState* s = Make(1, "a|");
    ScrollRect area{};
    area.id = 7;
    area.x = 0, area.y = 0, area.width = 200, area.height = 60;
    area.contentWidth = 200, area.contentHeight = 600;
    area.verticalBar = true;
    area.barsShown = true;
    area.barThickness = 10;
    area.ownHitIndex = -1;
    area.contentHitIndex = -1;
    area.hitEnd = -1;
    area.scrollState = s;
    w->paint.scrollRects.Clear();
    w->paint.scrollRects.Append(area);
    if (c.dragging) {
      TestDispatchInputRaw(w, InputMouseDown(MouseLeft, 195, 2, Modifiers{}, 1, false));
      ASSERT_TRUE(w->ptr.scrollbarDragging) << "the thumb took the press";
    }
    Listen(AtChange);
    InputTypeChar(s, app, w, 'b');
    ASSERT_EQ(owner->state, nullptr) << "the change handler released the state";
    EXPECT_EQ(w->paint.scrollRects[0].scrollState, nullptr);
    if (c.dragging) {
      TestDispatchInputRaw(w, InputMouseMove(c.x, c.y, true, MouseLeft, Modifiers{}));
      TestDispatchInputRaw(w, InputMouseUp(MouseLeft, c.x, c.y, Modifiers{}, 1));
    } else {
      TestDispatchInputRaw(w, InputMouseDown(MouseLeft, c.x, c.y, Modifiers{}, 1, false));
      EXPECT_FALSE(w->ptr.scrollbarDragging) << "no bar of the released state took the press";
      TestDispatchInputRaw(w, InputMouseUp(MouseLeft, c.x, c.y, Modifiers{}, 1));
    }
    EXPECT_EQ(w->paint.scrollRects[0].offsetY, 0) << "nothing scrolled";
  }
}

}  // namespace
}  // namespace vorn
