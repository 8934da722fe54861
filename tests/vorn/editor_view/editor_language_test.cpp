// The code editor element as the language features meet it in headless frames: building it
// asks stale colour and semantic-token providers again (an edit alone never does), runs an
// inline completion request once its delay has passed (asking for frames until then), and the
// code editor entry builds with the default style and the state's line-number flag.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vorn/base/kit_clock.h"
#include "vorn/editor_view/editor_scroll.h"
#include "vorn/editor_view/textarea.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/runtime/focus.h"
#include "vorn/runtime/window.h"
#include "vorn/text/input_state.h"
#include "vorn/text/input_view.h"

namespace vorn {
namespace {

base::Str LangStr(const char* s) { return base::Str(s); }

struct LangView {
  std::function<El*(Ctx*)> build;
  static El* Render(LangView* v, Ctx* ctx) { return v->build ? v->build(ctx) : Div(ctx->arena); }
};

struct Asked {
  int tokens = 0;
  int colors = 0;
  int ghosts = 0;
};

const base::Str kLangLegend[] = {base::Str("type")};

int LangTokens(void* context, base::Str, Selection, SemanticToken* out, int capacity) {
  static_cast<Asked*>(context)->tokens++;
  if (capacity > 0) out[0] = SemanticToken{0, 0, 3, 0, 0};
  return 1;
}

int LangColors(void* context, base::Str, DocumentColor* out, int capacity) {
  static_cast<Asked*>(context)->colors++;
  if (capacity > 0) out[0] = DocumentColor{0, 1, Rgba{}};
  return 1;
}

base::Str LangGhost(void* context, base::Arena* arena, base::Str, int) {
  static_cast<Asked*>(context)->ghosts++;
  return base::StrDup(arena, LangStr("ghost"));
}

class EditorLanguageFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    app = TestAppNew();
    view = EntityNew<LangView>(app);
    s.mode = InputCodeEditor;
    s.layoutMode.kind = LayoutModeCodeEditor;
    EntityGet(app, view)->build = [this](Ctx* c) {
      root = Editor::New(c, &s);
      El* host = Div(c->arena)->W(400)->H(300)->ClipX()->ScrollY(InputLayoutScrollY(&s))->HideScrollbar();
      host->BindInputText(&s)->Child(root);
      return Div(c->arena)->W(400)->H(300)->Child(host);
    };
    w = TestWindowOpen(app, view.id, 400, 300, 1);
  }
  void TearDown() override {
    if (s.focused) InputBlur(&s, app, w);
    TestAppFree(app);
    TimeNowUnpin();
  }
  void Draw() {
    AppInvalidate(w);
    TestDraw(w);
  }
  void Type(const char* text) { InputReplaceTextInRange(&s, app, w, nullptr, LangStr(text)); }

  App* app = nullptr;
  Window* w = nullptr;
  Entity<LangView> view;
  InputState s;
  El* root = nullptr;
  Asked asked;
};

TEST_F(EditorLanguageFrame, StaleProvidersAreAskedAgainAtTheNextBuildNotAtTheEdit) {
  InputSetValue(&s, LangStr("int x;\n"));
  Lsp lsp;
  lsp.SemanticTokens({&asked, kLangLegend, 1, LangTokens}).DocumentColors({&asked, LangColors});
  Lsp::Install(&lsp, &s);
  EXPECT_EQ(asked.tokens, 0);  // installing only marks them stale
  Draw();
  EXPECT_EQ(asked.tokens, 1);
  EXPECT_EQ(asked.colors, 1);
  EXPECT_EQ(s.semanticSpans.len, 1);
  EXPECT_EQ(s.documentColors.len, 1);
  Draw();
  EXPECT_EQ(asked.tokens, 1);  // nothing changed: not asked
  s.selection = Selection{7, 7};
  Type("y");
  EXPECT_EQ(asked.tokens, 1);  // the edit marks them stale, no more
  EXPECT_EQ(asked.colors, 1);
  Draw();
  EXPECT_EQ(asked.tokens, 2);
  EXPECT_EQ(asked.colors, 2);
}

TEST_F(EditorLanguageFrame, AnInlineCompletionIsAskedForByTheFirstBuildAfterItsDelay) {
  TimeNowPin(10);
  InputSetValue(&s, LangStr("ab"));
  CompletionProvider p;
  p.context = &asked;
  p.inlineComplete = LangGhost;
  CompletionProvider::Install(p, &s, CompletionMenuOptions{});
  s.focusId = FocusHandleNew(app);
  WindowSetFocusId(w, s.focusId);
  InputFocus(&s, app, w);
  s.selection = Selection{2, 2};
  Type("c");
  Draw();
  EXPECT_EQ(asked.ghosts, 0);  // 300 ms have not passed
  EXPECT_TRUE(w->animationFrameWanted);
  TimeNowPin(10.25);
  Draw();
  EXPECT_EQ(asked.ghosts, 0);
  TimeNowPin(10.31);
  Draw();
  EXPECT_EQ(asked.ghosts, 1);
  EXPECT_TRUE(InputHasInlineCompletion(&s));
  Draw();
  EXPECT_EQ(asked.ghosts, 1);  // asked once per edit
  s.readOnly = true;           // a read-only editor drops it at its next build
  Draw();
  EXPECT_FALSE(InputHasInlineCompletion(&s));
}

TEST_F(EditorLanguageFrame, AnOpenMenuHoldsTheRequestBack) {
  TimeNowPin(20);
  InputSetValue(&s, LangStr("ab"));
  CompletionProvider p;
  p.context = &asked;
  p.inlineComplete = LangGhost;
  CompletionProvider::Install(p, &s, CompletionMenuOptions{});
  s.selection = Selection{2, 2};
  Type("c");
  CompletionItem item;
  item.label = LangStr("abc");
  InputPresentCompletionItems(&s, 0, LangStr("abc"), &item, 1);
  TimeNowPin(21);
  Draw();
  EXPECT_EQ(asked.ghosts, 0);
  EXPECT_FALSE(InputHasInlineCompletion(&s));
  EXPECT_TRUE(s.inlineCompletion.idle);
}

TEST_F(EditorLanguageFrame, TheCodeEditorEntryBuildsTheTextArea) {
  InputSetValue(&s, LangStr("one\ntwo\nthree"));
  Draw();
  ASSERT_NE(root, nullptr);
  EXPECT_NE(root->firstChild, nullptr);
  EXPECT_GT(s.contentH, 0);
  EntityGet(app, view)->build = [this](Ctx* c) {
    root = Editor::New(c, nullptr);
    return root;
  };
  Draw();
  EXPECT_NE(root, nullptr);  // a null state builds an empty text
}

}  // namespace
}  // namespace vorn
