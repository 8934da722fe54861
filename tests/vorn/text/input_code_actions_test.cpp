// Code actions, edits, definitions, document colours, popup routing, the context-menu model and
// the right click with its posted jobs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_test_util.h"
#include "vorn/base/exec.h"
#include "vorn/headless_components/base_global.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/plat.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/open_url.h"

namespace vorn {
namespace {

// Drives one InputState at a time through code actions, definitions, document colours and the
// context menu, with plain function callbacks whose context pointer leads to a small struct of the
// test. The callbacks read their answer from that struct and write counts back, so a test fills
// it, installs the provider, calls the input function and then checks both the state and the
// struct. Tests that need only the state pass null for App and Window. The right-click tests need
// an App, because the menu builder runs as a posted job and nothing is built until ExecDrain.
struct ActionSource {
  // The number ListActions reports, even when the caller's room is smaller.
  int count = 0;
  const char* prefix = "";
  TextEditItem edits[2];
  // At 0 an accepted action falls back to its range and newText; above 0 the edits are applied
  // instead and "Z" never reaches the text.
  int editCount = 0;
  // What Perform answers: true means the action did its own work and the text must stay as it is.
  bool performs = false;
  int performed = 0;
};

// Writes only what fits but returns the full count, so the caller can tell that its room was too
// small. The items share range {0, 1} and "Z", which turns "abcdef" into "Zbcdef" and makes an
// applied action easy to spot.
int ListActions(void* context, base::Arena*, base::Str, Selection, CodeActionItem* out, int capacity) {
  auto* src = static_cast<ActionSource*>(context);
  for (int i = 0; i < src->count && i < capacity; i++) {
    out[i].title = base::Str(src->prefix);
    out[i].range = Selection{0, 1};
    out[i].newText = base::Str("Z");
    out[i].edits = src->edits;
    out[i].editCount = src->editCount;
    out[i].providerIndex = 99;  // the editor sets it
  }
  return src->count;
}

// Counts before it answers, so a test can tell a function that declined from one that was never
// called.
bool Perform(void* context, InputState*, App*, Window*, const CodeActionItem*) {
  auto* src = static_cast<ActionSource*>(context);
  src->performed++;
  return src->performs;
}

// The text is six ASCII bytes, so the byte offsets in the tests are also character positions.
struct ActionFixture : ::testing::Test {
  InputState s;
  void SetUp() override {
    s.mode = InputCodeEditor;
    InputSetValue(&s, TS("abcdef"));
  }
};

// Indexes follow the order of installation: two items from a get 0 and three from b get 1, five in
// all. The entry without a list function adds neither items nor an index.
TEST_F(ActionFixture, ProvidersAreAskedInOrderAndIndexed) {
  ActionSource a{2, "a"}, b{3, "b"};
  CodeActionProvider::Install({&a, nullptr, ListActions, Perform}, &s);
  CodeActionProvider::Install({&b, nullptr, ListActions, Perform}, &s);
  CodeActionProvider::Install({&b, nullptr, nullptr, Perform}, &s);  // no list: not installed
  InputToggleCodeActions(&s, nullptr, nullptr);
  CodeActionMenuState m = CodeActionMenuState::Of(&s);
  ASSERT_EQ(m.count, 5);
  std::vector<int> indexes;
  for (int i = 0; i < m.count; i++) indexes.push_back(m.items[i].providerIndex);
  EXPECT_EQ(indexes, (std::vector<int>{0, 0, 1, 1, 1}));
  InputCodeActionAction(&s, nullptr, nullptr, InputAction::MoveUp);
  EXPECT_EQ(s.codeActionSession.selected, 0);  // stays on the first
  // Six steps from 0 would reach 6, two past the last index, so a missing clamp or a wrap to the
  // top would both show.
  for (int i = 0; i < 6; i++) InputCodeActionAction(&s, nullptr, nullptr, InputAction::MoveDown);
  EXPECT_EQ(s.codeActionSession.selected, 4);  // stays on the last
}

// Perform is asked first in both rounds, and its answer decides whether the item's own replacement
// follows. Enter and InputPerformCodeAction lead to the same step.
TEST_F(ActionFixture, PerformTrueSkipsTheEditsAndFalseAppliesThem) {
  ActionSource a{1, "a"};
  a.performs = true;
  CodeActionProvider::Install({&a, nullptr, ListActions, Perform}, &s);
  InputToggleCodeActions(&s, nullptr, nullptr);
  ASSERT_TRUE(InputCodeActionAction(&s, nullptr, nullptr, InputAction::Enter));
  EXPECT_EQ(a.performed, 1);
  EXPECT_EQ(Value(s), "abcdef");
  EXPECT_FALSE(s.codeActionSession.open);
  a.performs = false;
  // Accepting closed the menu, so it has to be opened again before a second action can be
  // performed.
  InputToggleCodeActions(&s, nullptr, nullptr);
  InputPerformCodeAction(&s, nullptr, nullptr);
  EXPECT_EQ(a.performed, 2);
  EXPECT_EQ(Value(s), "Zbcdef");
}

// Edits run in array order and their offsets are not shifted for earlier ones. Back to front, {4,
// 5} gives "abcdEEf" and {1, 2} then gives "aBBcdEEf". Front to back, the first edit leaves
// "aBBcdef", where {4, 5} covers "d" instead of "e", so the result is "aBBcEEef". A provider that
// means offsets in the original text must list the last edit first.
TEST_F(ActionFixture, EditsLandAgainstTheTextThePreviousOneLeft) {
  ActionSource a{1, "a"};
  a.editCount = 2;
  a.edits[0] = TextEditItem{Selection{4, 5}, base::Str("EE")};  // back to front: both as meant
  a.edits[1] = TextEditItem{Selection{1, 2}, base::Str("BB")};
  CodeActionProvider::Install({&a, nullptr, ListActions, nullptr}, &s);
  InputToggleCodeActions(&s, nullptr, nullptr);
  InputPerformCodeAction(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "aBBcdEEf");
  InputSetValue(&s, TS("abcdef"));
  a.edits[0] = TextEditItem{Selection{1, 2}, base::Str("BB")};  // front to back: the second shifts
  a.edits[1] = TextEditItem{Selection{4, 5}, base::Str("EE")};
  InputToggleCodeActions(&s, nullptr, nullptr);
  InputPerformCodeAction(&s, nullptr, nullptr);
  EXPECT_EQ(Value(s), "aBBcEEef");
  TextEditItem wild{Selection{50, 2}, base::Str("!")};  // clamped to the text, end not before start
  // The text is 8 bytes long here: start 50 becomes 8, end 2 is raised to 8, and the edit turns
  // into an insertion at the end.
  InputApplyEdits(&s, nullptr, nullptr, &wild, 1);
  EXPECT_EQ(Value(s), "aBBcEEef!");
}

// Adding the first provider to a state that has only a primary moves the primary into the list as
// entry 0, so its items stay ahead of the new ones. That entry carries no perform function, while
// primaryCodeAction itself keeps its context.
TEST_F(ActionFixture, APrimarySetAloneJoinsTheListWithoutItsPerformFunction) {
  ActionSource a{1, "a"}, b{1, "b"};
  // With true, a call to Perform would leave "abcdef" alone, so the final "Zbcdef" shows that the
  // item's replacement ran instead.
  a.performs = true;
  s.primaryCodeAction = CodeActionEntry{ListActions, &a, Perform};  // set directly, as a state may be
  InputToggleCodeActions(&s, nullptr, nullptr);
  EXPECT_EQ(s.codeActionSession.items.len, 1);  // the primary alone is asked
  InputAddCodeActionProvider(&s, ListActions, &b, Perform);
  ASSERT_EQ(s.codeActionProviders.len, 2);
  EXPECT_EQ(s.codeActionProviders[0].context, &a);
  EXPECT_EQ(s.codeActionProviders[0].perform, nullptr);
  EXPECT_EQ(s.primaryCodeAction.context, &a);
  InputToggleCodeActions(&s, nullptr, nullptr);
  InputPerformCodeAction(&s, nullptr, nullptr);  // the first item: its provider has no perform now
  EXPECT_EQ(a.performed, 0);
  EXPECT_EQ(Value(s), "Zbcdef");
}

// Installing a bundle replaces and does not merge: the old action provider goes, and so does the
// definition provider, for which the bundle has no counterpart. The second half opens a menu, two
// popovers and a colour by hand so that Reset has something to clear.
TEST_F(ActionFixture, InstallingABundleReplacesEveryProviderAndAResetClosesEverything) {
  ActionSource old{1, "old"}, fresh{2, "new"};
  CodeActionProvider::Install({&old, nullptr, ListActions, Perform}, &s);
  DefinitionProvider::Install({&old, [](void*, base::Arena*, base::Str, int, DefinitionLink*, int) { return 0; }}, &s);
  Lsp lsp;
  // The second entry has no list function and is skipped, which is why one provider is left and it
  // becomes the primary.
  lsp.AddCodeAction({&fresh, nullptr, ListActions, nullptr}).AddCodeAction({&fresh, nullptr, nullptr, Perform});
  lsp.CompletionMenu(CompletionMenuOptions{200});
  Lsp::Install(&lsp, &s);
  EXPECT_EQ(lsp.state, &s);
  EXPECT_EQ(s.definitionProvider.definitions, nullptr);  // absent in the bundle: removed
  ASSERT_EQ(s.codeActionProviders.len, 1);
  EXPECT_EQ(s.codeActionProviders[0].context, &fresh);
  EXPECT_EQ(s.primaryCodeAction.context, &fresh);
  EXPECT_EQ(s.completionMenuOptions.width, 200);
  // Both flags are raised so that results of the former providers are not taken as current.
  EXPECT_TRUE(s.colorsStale);
  EXPECT_TRUE(s.semanticStale);
  EXPECT_EQ(s.completionHighlighter.fn, nullptr);  // the menu falls back to the prefix highlighter
  // Install has stored the state in the bundle, so this setter reaches the state without a second
  // Install.
  lsp.SetCompletionHighlighter(CompletionHighlighter{nullptr, HighlightContains});
  EXPECT_EQ(s.completionHighlighter.fn, HighlightContains);
  EXPECT_EQ(lsp.GetCompletionHighlighter().fn, HighlightContains);

  InputToggleCodeActions(&s, nullptr, nullptr);
  ASSERT_TRUE(CodeActionMenuState::Of(&s).open);
  Diagnostic one;
  one.end = 1;
  // The state gets a bare pointer and a count, so valid indexes run from 0 to 0. Index 1 is
  // refused and also closes the popover that was showing.
  s.diagnostics = &one;
  s.diagnosticCount = 1;
  InputPresentDiagnostic(&s, 0);
  EXPECT_EQ(s.diagnosticPopover, 0);
  InputPresentDiagnostic(&s, 1);  // not a diagnostic of the state
  EXPECT_EQ(s.diagnosticPopover, -1);
  InputPresentDiagnostic(&s, 0);
  InputPresentHover(&s, Selection{1, 3}, base::Str("docs"));
  HoverPopoverState h = HoverPopoverState::Of(&s);
  EXPECT_TRUE(h.open);
  EXPECT_EQ(h.range.end, 3);
  s.documentColors.Append(DocumentColor{0, 1, Rgba{}});
  // Cleared by hand, since otherwise the check after Reset could not tell a flag that was raised
  // from one that was never lowered.
  s.colorsStale = 0;
  Lsp::Reset(&lsp);
  EXPECT_FALSE(CodeActionMenuState::Of(&s).open);
  EXPECT_FALSE(HoverPopoverState::Of(&s).open);
  EXPECT_EQ(s.hoverPopover.range.end, 0);
  EXPECT_EQ(s.diagnosticPopover, -1);
  EXPECT_EQ(s.documentColors.len, 0);
  EXPECT_TRUE(s.colorsStale);
  EXPECT_FALSE(HoverPopoverState::Of(nullptr).open);
}

struct ColorSource {
  int report = 0;
  int calls = 0;
};

// Starts run 5, 4, 3, 2, 1 and then repeat, all ending at 6, so the list arrives unsorted and with
// duplicates. As in ListActions, the return value is the full count whatever the capacity.
int Colors(void* context, base::Str, DocumentColor* out, int capacity) {
  auto* src = static_cast<ColorSource*>(context);
  src->calls++;
  for (int i = 0; i < src->report && i < capacity; i++) out[i] = DocumentColor{5 - i % 5, 6, Rgba{}};
  return src->report;
}

// The limit lies between 10000, which is accepted, and 10001, which is refused as a whole. A
// refusal keeps the earlier three colours instead of cutting the new list short.
TEST_F(ActionFixture, TooManyColoursLeaveThePreviousOnesInPlace) {
  ColorSource src{3};
  DocumentColorProvider::Install({&src, Colors}, &s);
  InputUpdateDocumentColors(&s);
  ASSERT_EQ(s.documentColors.len, 3);
  EXPECT_EQ(s.documentColors[0].start, 3);  // sorted by start
  src.report = 10001;
  // The answer changes here without an edit to the text, so the test marks the colours stale
  // itself.
  s.colorsStale = 1;
  InputUpdateDocumentColors(&s);
  EXPECT_EQ(src.calls, 2);  // refused before growing: asked once
  EXPECT_EQ(s.documentColors.len, 3);
  src.report = 10000;
  s.colorsStale = 1;
  InputUpdateDocumentColors(&s);
  EXPECT_EQ(s.documentColors.len, 10000);
  Lsp lsp;
  lsp.state = &s;
  // Ranges exclude their end, so {0, 1} misses colours that start at 1. {0, 2} meets only those
  // with start 1, a fifth of 10000, and {5, 6} meets every colour because all of them cover byte
  // 5. A null output with capacity 0 just counts.
  EXPECT_EQ(Lsp::DocumentColorsForRange(&lsp, Selection{0, 1}, nullptr, 0), 0);
  DocumentColor two[2];
  EXPECT_EQ(Lsp::DocumentColorsForRange(&lsp, Selection{0, 2}, two, 2), 2000);  // the full count, two copied
  EXPECT_EQ(Lsp::DocumentColorsForRange(&lsp, Selection{5, 6}, nullptr, 0), 10000);
}

struct LinkSource {
  std::vector<DefinitionLink> links;
};

// Ignores the offset, so whether a link applies at a position is decided by the editor and not by
// this source.
int Definitions(void* context, base::Arena*, base::Str, int, DefinitionLink* out, int capacity) {
  auto* src = static_cast<LinkSource*>(context);
  for (int i = 0; i < int(src->links.size()) && i < capacity; i++) out[i] = src->links[size_t(i)];
  return int(src->links.size());
}

struct Opened {
  std::vector<std::string> urls;
};
// Global because the openExternal function takes no context pointer through which a test could
// pass its own record.
Opened gOpened;
bool RecordOpen(base::Str text, bool) {
  // Copies by pointer and length, so the record does not depend on the caller's text staying
  // alive.
  gOpened.urls.emplace_back(text.s, text.len);
  return true;
}

TEST_F(ActionFixture, DefinitionLinksUnderlineAndFollow) {
  // "value" covers 4 to 9 and "other" 13 to 18. The two spaces after "value" matter: offset 10
  // lies between them and touches no word on either side.
  InputSetValue(&s, TS("let value  = other"));
  LinkSource src;
  // The origin range is empty, so the underline has to come from the word under the pointer.
  src.links = {DefinitionLink{Selection{}, base::Str(""), Selection{13, 18}}};
  DefinitionProvider::Install({&src, Definitions}, &s);
  InputHoverDefinition(&s, 6);
  EXPECT_EQ(s.hoverDefinition.range.start, 4);  // the word under the pointer
  EXPECT_EQ(s.hoverDefinition.range.end, 9);
  // A click follows a link only when both conditions hold: the last argument is true and the
  // offset lies in the underlined range. Each of these two calls breaks one of them.
  EXPECT_FALSE(InputClickDefinition(&s, nullptr, nullptr, 6, false));
  EXPECT_FALSE(InputClickDefinition(&s, nullptr, nullptr, 10, true));
  ASSERT_TRUE(InputClickDefinition(&s, nullptr, nullptr, 6, true));
  EXPECT_EQ(s.selection.start, 13);  // an empty uri selects the target here
  EXPECT_EQ(s.selection.end, 18);
  InputHoverDefinition(&s, 10);  // the space: no word, nothing underlined, links forgotten
  EXPECT_EQ(s.hoverDefinition.links.len, 0);
  EXPECT_EQ(s.hoverDefinition.range.end, 0);

  // Copying the headless backend keeps its other functions and swaps only the one that opens
  // links.
  PlatBackend backend = *PlatHeadlessBackend();
  backend.openExternal = RecordOpen;
  PlatInstall(&backend);
  gOpened.urls.clear();
  // Schemes are compared without regard to case, but the address is handed on as written. The file
  // link is refused and leaves no entry.
  for (const char* uri : {"HTTPS://127.0.0.1/doc", "file:///etc/passwd", "Http://127.0.0.1/"}) {
    InputFollowDefinition(&s, nullptr, nullptr, DefinitionLink{Selection{0, 3}, base::Str(uri), Selection{}});
  }
  EXPECT_EQ(gOpened.urls, (std::vector<std::string>{"HTTPS://127.0.0.1/doc", "Http://127.0.0.1/"}));
  gOpened.urls.clear();
  // By default mailto passes, while file, javascript and a bare "https" without a colon do not.
  // Any lets the file address through, so two of these five calls reach the backend.
  EXPECT_TRUE(OpenUrl(base::Str("mailto:a@127.0.0.1")));
  EXPECT_FALSE(OpenUrl(base::Str("file:///tmp/x")));
  EXPECT_FALSE(OpenUrl(base::Str("javascript:x")));
  EXPECT_FALSE(OpenUrl(base::Str("https")));
  EXPECT_TRUE(OpenUrl(base::Str("file:///tmp/x"), OpenUrlSchemes::Any));
  EXPECT_EQ(gOpened.urls.size(), 2u);
  // The backend is a local of this test, so it must not stay installed after the function returns.
  PlatInstall(nullptr);
}

// The handler is asked only while a menu is open. When it returns false the action goes on to the
// menu, as MoveDown does here; when it returns true the action counts as handled.
TEST_F(ActionFixture, TheOverlayHandlerGetsTheFirstChance) {
  // A lambda without captures can become a plain function pointer and may still use a static. The
  // static outlives one run, hence the reset on the next line.
  static int seen = 0;
  seen = 0;
  s.overlayActionHandler.fn = [](void*, InputState*, App*, Window*, InputAction a, bool codeActions) {
    seen++;
    return a == InputAction::Escape && codeActions;
  };
  EXPECT_FALSE(InputRouteOverlayAction(&s, nullptr, nullptr, InputAction::Escape));
  EXPECT_EQ(seen, 0);  // no menu open
  ActionSource a{2, "a"};
  CodeActionProvider::Install({&a, nullptr, ListActions, nullptr}, &s);
  InputToggleCodeActions(&s, nullptr, nullptr);
  EXPECT_TRUE(InputRouteOverlayAction(&s, nullptr, nullptr, InputAction::MoveDown));  // handler passed
  EXPECT_EQ(s.codeActionSession.selected, 1);
  EXPECT_TRUE(InputRouteOverlayAction(&s, nullptr, nullptr, InputAction::Escape));
  EXPECT_FALSE(InputIsContextMenuOpen(&s));
  EXPECT_EQ(seen, 2);
}

// Flattens a menu into strings that compare in one step: a separator becomes "-", and a disabled
// row gets a leading "(", as in "(Cut".
std::vector<std::string> Rows(const NativeMenu& m) {
  std::vector<std::string> out;
  for (const NativeMenuItem& it : m.items) {
    out.push_back(it.kind == 0 ? "-" : std::string(it.disabled ? "(" : "") + std::string(it.label.s, it.label.len));
  }
  return out;
}

TEST(NativeMenuModel, DefaultRowsFollowTheCapabilities) {
  using V = std::vector<std::string>;
  // Copy needs a selection that is not masked, and it works even in a disabled state. Cut and
  // Paste are off when the state is disabled or read-only, while Select All stays on in all four
  // cases. The read-only code editor still offers Go to Definition but not code actions, which
  // would change the text.
  struct Case {
    InputContextMenuCapabilities caps;
    V want;
  } cases[] = {
      {InputContextMenuCapabilities{}.Disabled(true), V{"(Cut", "(Copy", "(Paste", "-", "Select All"}},
      {InputContextMenuCapabilities{}.Disabled(true).Selection(true), V{"(Cut", "Copy", "(Paste", "-", "Select All"}},
      {InputContextMenuCapabilities{}.Selection(true).Masked(true), V{"(Cut", "(Copy", "Paste", "-", "Select All"}},
      {InputContextMenuCapabilities{}.CodeEditor(true).Readonly(true).GoToDefinition(true).CodeActions(true),
       V{"Go to Definition", "(Show Code Actions", "-", "(Cut", "(Copy", "(Paste", "-", "Select All"}},
  };
  for (const Case& c : cases) {
    NativeMenu m;
    InputDefaultNativeMenu(c.caps, &m);
    EXPECT_EQ(Rows(m), c.want);
  }
  NativeMenu m;
  // A separator at the top is dropped and two in a row become one. The last one stays, so a menu
  // can end in "-".
  m.Separator().Menu("A", InputAction::Copy).Separator().Separator();
  EXPECT_EQ(Rows(m), (V{"A", "-"}));
  InputState s;
  EXPECT_FALSE(InputPerformNativeMenuItem(&s, nullptr, nullptr, m.items[1]));  // a separator
  // The action is valid, so only the disabled flag can make this call fail.
  NativeMenuItem off;
  off.disabled = 1;
  off.action = InputAction::SelectAll;
  EXPECT_FALSE(InputPerformNativeMenuItem(&s, nullptr, nullptr, off));
  EXPECT_EQ(InputContextMenuCapabilities::Of(nullptr).disabled, 1);
}

// Serves as the builder's context and outlives the job, so a test can see whether and with what
// the job ran.
struct MenuLog {
  int built = 0;
  int dropped = 0;
  std::vector<std::string> rows;
  bool hadWindow = false;
};

// Takes the capabilities as the job hands them over, so the rows show the selection as it stood
// after the click. They are copied to strings because the menu belongs to the caller.
void BuildMenu(void* context, NativeMenu* menu, InputContextMenuCapabilities caps, base::PointF, App*, Window* w) {
  auto* log = static_cast<MenuLog*>(context);
  log->built++;
  log->hadWindow = w != nullptr;
  InputDefaultNativeMenu(caps, menu);
  log->rows = Rows(*menu);
}

void DropMenu(void* context) { static_cast<MenuLog*>(context)->dropped++; }

// TearDown frees the app before the members are destroyed, so the state outlives the app. ExecInit
// comes before any test can post a job.
struct RightClickFixture : ::testing::Test {
  App* app = AppNew();
  InputState s;
  void SetUp() override {
    ExecInit();
    s.mode = InputMultiLine;
    InputSetValue(&s, TS("hello world"));
  }
  void TearDown() override { AppFree(app); }
};

// Offset 2 lies inside 0 to 5, so the selection survives and Cut is on. Offset 8 lies outside, so
// the selection collapses to 8 and Cut is off in the second menu.
TEST_F(RightClickFixture, OutsideTheSelectionMovesTheCaretAndTheBuilderRunsLater) {
  MenuLog log;
  InputOnContextMenu(&s, BuildMenu, &log, DropMenu);
  s.selection = Selection{0, 5};
  InputHit hit{2, 0, 0};
  InputHandleRightClickMenu(&s, app, nullptr, base::PointF{1, 1}, 2, &hit);
  EXPECT_EQ(s.selection.end, 5);  // inside: kept
  EXPECT_EQ(log.built, 0);        // after the current event
  ExecDrain();
  EXPECT_EQ(log.built, 1);
  EXPECT_EQ(log.rows, (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Select All"}));
  // This click passes no hit. The offset is updated to 8, but the stored hit remains that of the
  // first click.
  InputHandleRightClickMenu(&s, app, nullptr, base::PointF{1, 1}, 8, nullptr);
  EXPECT_EQ(s.selection.start, 8);  // outside: the caret moves there
  EXPECT_EQ(s.selection.end, 8);
  EXPECT_EQ(InputContextMenuOffset(&s), 8);
  InputHit got;
  ASSERT_TRUE(InputContextMenuHit(&s, &got));
  EXPECT_EQ(got.offset, 2);  // the last click that gave one
  ExecDrain();
  EXPECT_EQ(log.rows[0], "(Cut");
  // Jobs leave the state's list once they have run.
  EXPECT_EQ(s.contextMenuJobs.len, 0);
}

// A job posted under the first installation runs for neither builder once the second one is in
// place. The context is released when a different one replaces it, not when the same one is
// installed again.
TEST_F(RightClickFixture, ReinstallingTheBuilderDetachesPendingJobsAndReleasesTheContext) {
  MenuLog first, second;
  InputOnContextMenu(&s, BuildMenu, &first, DropMenu);
  InputHandleRightClickMenu(&s, app, nullptr, base::PointF{}, 3, nullptr);
  InputOnContextMenu(&s, BuildMenu, &first, DropMenu);  // same context: nothing released
  EXPECT_EQ(first.dropped, 0);
  InputOnContextMenu(&s, BuildMenu, &second, DropMenu);
  EXPECT_EQ(first.dropped, 1);
  ExecDrain();
  EXPECT_EQ(first.built, 0);
  EXPECT_EQ(second.built, 0);
  {
    // The inner block destroys this state between posting and draining. The job must be detached
    // by then, or it would run against a dead state.
    InputState gone;
    InputOnContextMenu(&gone, BuildMenu, &second, DropMenu);
    InputHandleRightClickMenu(&gone, app, nullptr, base::PointF{}, 0, nullptr);
  }  // a state that goes away detaches its jobs and releases its context
  EXPECT_EQ(second.dropped, 1);
  ExecDrain();
  EXPECT_EQ(second.built, 0);
}

// A refused click leaves no trace: no job is queued and the offset keeps -1, its value before any
// click.
TEST_F(RightClickFixture, NothingStartsInADeferredContextOrADisabledState) {
  MenuLog log;
  InputOnContextMenu(&s, BuildMenu, &log, nullptr);
  EntityId popover = EntityNewRaw(app, &log, nullptr, nullptr);
  BaseDeferredPopoverSet(app, popover, true);
  InputHandleRightClickMenu(&s, app, nullptr, base::PointF{}, 3, nullptr);
  EXPECT_EQ(s.contextMenuJobs.len, 0);
  EXPECT_EQ(InputContextMenuOffset(&s), -1);
  EntityDrop(app, popover);  // a dead popover no longer counts
  EXPECT_FALSE(BaseIsInDeferredContext(app));
  // The popover is gone by now, so the disabled flag alone must stop the click.
  s.disabled = true;
  InputHandleRightClickMenu(&s, app, nullptr, base::PointF{}, 3, nullptr);
  EXPECT_EQ(s.contextMenuJobs.len, 0);
}

// The job is not dropped with its window. It still builds the menu but gets null in place of the
// window, so a builder must check that pointer.
TEST_F(RightClickFixture, AJobWhoseWindowClosedRunsWithoutIt) {
  MenuLog log;
  InputOnContextMenu(&s, BuildMenu, &log, nullptr);
  App* tapp = TestAppNew();
  Window* w = TestWindowOpen(tapp, EntityId{}, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  InputHandleRightClickMenu(&s, tapp, w, base::PointF{}, 3, nullptr);
  ExecDrain();
  EXPECT_TRUE(log.hadWindow);
  // The window closes after the job is posted and before it runs, which is the gap this test is
  // about.
  InputHandleRightClickMenu(&s, tapp, w, base::PointF{}, 3, nullptr);
  WindowClosed(w);
  ExecDrain();
  EXPECT_EQ(log.built, 2);
  EXPECT_FALSE(log.hadWindow);
  TestAppFree(tapp);
}

}  // namespace
}  // namespace vorn
