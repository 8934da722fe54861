// The window text selection as text and its copy to the clipboard: participants gathered in
// document order with blank ones left out, the format chosen by the one text view that holds the
// selection (HTML views copy plain text, two views the window's default), a select-all of a view
// that painted nothing copying its whole source, trimmed copies of white space copying nothing,
// buffers cut at whole characters, and whole paragraphs copied in one piece as they would be hit
// by hit; Ctrl+A after a press in a view selects its whole text.

#include <algorithm>
#include <vector>

#include "selection_page.h"
#include "vorn/elements/paint_ctx.h"
#include "vorn/headless_components/text_selection_layer.h"
#include "vorn/paint/text_copy.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/text/window_selection.h"
#include "vorn/text_view/text_view.h"
#include "vorn/text_view/text_view_state.h"

namespace vorn {
namespace {

using CopyTest = SelectionPageTest;

std::string Clipboard(base::Arena* arena) {
  base::Str s = TestReadFromClipboard(arena);
  return s.s ? std::string(s.s, s.len) : std::string("<none>");
}

TEST_F(CopyTest, ADraggedRangeIsCopiedAsPlainTextByCtrlC) {
  Open();
  El* p0 = P()->paragraphs[0];
  El* p1 = P()->paragraphs[1];
  Down(Edge(p0, 6, 7, false));
  Move(Edge(p1, 4, 5, true));
  Up(Edge(p1, 4, 5, true));
  TestPlatformClipboardClear();
  TestSimulateKeystrokes(w, "ctrl-c");
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "beta gamma\ndelta");
  // A caret copies nothing: the key goes on and the clipboard stays as it was.
  Down(Mid(p0, 1, 2));
  Up(Mid(p0, 1, 2));
  TestPlatformClipboardWrite(base::Str("kept"));
  EXPECT_FALSE(WindowSelectionCopy(w, false));
  TestSimulateKeystrokes(w, "ctrl-c");
  EXPECT_EQ(Clipboard(arena), "kept");
  base::ArenaDelete(arena);
}

TEST_F(CopyTest, TrimmedCopiesOfWhiteSpaceCopyNothing) {
  P()->texts[0] = "a     b";
  Open();
  El* p0 = P()->paragraphs[0];
  Down(Edge(p0, 1, 2, false));
  Move(Edge(p0, 5, 6, true));
  Up(Edge(p0, 5, 6, true));
  ASSERT_EQ(Selected(), "     ");
  TestPlatformClipboardWrite(base::Str("kept"));
  EXPECT_FALSE(WindowSelectionCopy(w, true));
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "kept");
  EXPECT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "     ");
  base::ArenaDelete(arena);
}

TEST_F(CopyTest, ACutBufferEndsOnAWholeCharacter) {
  P()->texts[0] = "caf\xc3\xa9 \xf0\x9f\x99\x82 ok";  // "café 🙂 ok"
  Open();
  WindowSelection* s = WindowSelectionEnsure(w);
  s->anchor = 0, s->focus = 13, s->hasText = true;
  s->scopeKey = w->paint.textHits[0].scope;
  struct Case {
    int capacity;
    const char* text;
  } cases[] = {
      {4, "caf"},           // room for 3 bytes: "é" does not fit
      {5, "caf"},           // 4 bytes would cut "é" in half
      {6, "caf\xc3\xa9"},   //
      {9, "caf\xc3\xa9 "},  // the emoji's first 3 bytes are left out
      {11, "caf\xc3\xa9 \xf0\x9f\x99\x82"},
  };
  for (const Case& c : cases) {
    char buf[32];
    memset(buf, 'x', sizeof buf);
    int n = WindowSelectionTextAs(w, buf, c.capacity, SelectionPlain);
    EXPECT_EQ(std::string(buf, n), c.text) << c.capacity;
    EXPECT_EQ(buf[n], 0);
  }
  char none[1] = {'x'};
  EXPECT_EQ(WindowSelectionTextAs(w, none, 1, SelectionPlain), 0);
  EXPECT_EQ(none[0], 0);
  EXPECT_EQ(WindowSelectionTextAs(w, nullptr, 8, SelectionPlain), 0);
}

// Participants registered in a frame whose selection layer was built.
struct Participants {
  TextSelectionHandle handles[3];
  u64 orders[3] = {2, 1, 3};
  static El* Render(Participants* p, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->Child(TextSelectionLayer::New(ctx));
    for (int i = 0; i < 3; i++) {
      Bounds b{0, f32(20 * i), 100, 20};
      p->handles[i].Register(TextSelectionRegistration::New(b, b).WithDocumentOrder(p->orders[i]), ctx->window,
                             ctx->app);
    }
    return root;
  }
};

TEST(ParticipantCopy, TextsGoInDocumentOrderAndBlankOnesAreLeftOut) {
  App* app = TestAppNew();
  Entity<Participants> e = EntityNew<Participants>(app);
  Participants* p = EntityGet(app, e);
  const char* texts[3] = {"X", "Y", "  \n"};
  for (int i = 0; i < 3; i++) {
    p->handles[i] = TextSelectionHandle::New(base::Str(texts[i]), app);
    p->handles[i].SetLocalSelection(true, app);
  }
  Window* w = TestWindowOpen(app, e.id, 200, 100, 1);
  ASSERT_NE(w, nullptr);
  TestDraw(w);
  ASSERT_EQ(w->selection->participants.len, 3);
  char buf[64];
  EXPECT_EQ(std::string(buf, TextSelection::SelectedText(w, app, buf, int(sizeof buf))), "Y\nX");
  ASSERT_TRUE(TextSelection::HasSelection(w, app));
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  base::Arena* arena = base::ArenaNew();
  EXPECT_EQ(Clipboard(arena), "Y\nX");
  // A buffer too small for both keeps what fits of the first.
  EXPECT_EQ(std::string(buf, TextSelection::SelectedText(w, app, buf, 2)), "Y");
  base::ArenaDelete(arena);
  TestAppFree(app);
}

// Two text views over each other; the first selectable range runs across both.
struct Views {
  bool html = false;
  bool both = true;
  Entity<TextViewState> states[2];
  static El* Render(Views* v, Ctx* ctx) {
    El* root = Div(ctx->arena)->SizeFull()->FlexCol()->Pad(8);
    for (int i = 0; i < (v->both ? 2 : 1); i++) {
      TextView* t = TextView::New(ctx, v->states[i])->SelFormat(SelectionSource)->Font(14);
      root->Child(t->IntoEl());
    }
    return root;
  }
};

class ViewCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { app = TestAppNew(); }
  void TearDown() override {
    base::ArenaDelete(arena);
    TestAppFree(app);
  }
  void Open(bool html, bool both, const char* firstMarkdown = "# Head\n\nSome **bold** text.", f32 width = 500) {
    views = EntityNew<Views>(app);
    Views* v = EntityGet(app, views);
    v->both = both;
    const char* md[2] = {firstMarkdown, "Second *view* here."};
    const char* markup[2] = {"<p>Some <b>bold</b> text.</p>", "<p>Second view.</p>"};
    for (int i = 0; i < 2; i++)
      v->states[i] =
          html ? TextViewState::Html(app, base::Str(markup[i])) : TextViewState::Markdown(app, base::Str(md[i]));
    w = TestWindowOpen(app, views.id, width, 600, 1);
    TestRunUntilParked(app);
    TestDraw(w);
  }
  // Selects from the first text hit of the first owner through the last hit of the last owner.
  void SelectAcross(EntityId first, EntityId last) {
    WindowSelection* s = WindowSelectionEnsure(w);
    int a = -1, b = -1;
    for (const TextHit& h : w->paint.textHits) {
      if (h.owner == first && a < 0) a = h.textStart, s->scopeKey = h.scope;
      if (h.owner == last) b = h.textStart + h.text.len;
    }
    ASSERT_GE(a, 0);
    ASSERT_GT(b, a);
    s->anchor = a, s->focus = b, s->hasText = true;
    WindowSelectionApply(w);
  }
  App* app = nullptr;
  Window* w = nullptr;
  base::Arena* arena = base::ArenaNew();
  Entity<Views> views;
};

TEST_F(ViewCopyTest, OneMarkdownViewCopiesItsSourceTwoViewsTheDefaultFormat) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  SelectAcross(v->states[0].id, v->states[0].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionSource);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  std::string one = Clipboard(arena);
  EXPECT_NE(one.find("**bold**"), std::string::npos) << one;
  SelectAcross(v->states[0].id, v->states[1].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionPlain);
  WindowSelectionSetFormat(w, SelectionSource);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionSource);
  WindowSelectionSetFormat(w, SelectionPlain);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  std::string two = Clipboard(arena);
  EXPECT_EQ(two.find("**"), std::string::npos) << two;
  EXPECT_NE(two.find("Second view here."), std::string::npos) << two;
}

TEST_F(ViewCopyTest, AnHtmlViewCopiesPlainTextWhateverItsFormatSays) {
  Open(true, false);
  Views* v = EntityGet(app, views);
  SelectAcross(v->states[0].id, v->states[0].id);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionPlain);
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Some bold text.");
}

TEST_F(ViewCopyTest, SelectAllOfAViewThatPaintedNothingCopiesItsWholeText) {
  Open(false, false);
  Views* v = EntityGet(app, views);
  EntityId hidden = v->states[1].id;  // parsed, never shown
  EntityGet(app, v->states[1])->selection_format = SelectionSource;
  WindowSelectionSelectAll(w, hidden);
  WindowSelection* s = w->selection;
  EXPECT_EQ(s->anchor, -1);
  EXPECT_EQ(s->selectAllView, hidden);
  EXPECT_TRUE(WindowSelectionHasEntity(w, hidden));
  EXPECT_FALSE(WindowSelectionHasEntity(w, v->states[0].id));
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Second *view* here.");
  EntityGet(app, v->states[1])->selection_format = SelectionPlain;
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "Second view here.\n");  // the rendered text, line feed and all
  // While the view is behind its text nothing is copied.
  EntityGet(app, v->states[1])->required_generation++;
  EXPECT_FALSE(WindowSelectionCopy(w, false));
}

TEST_F(ViewCopyTest, APressInAViewThenCtrlASelectsItsWholeTextForCtrlC) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  const TextHit* first = nullptr;
  for (const TextHit& h : w->paint.textHits)
    if (h.owner == v->states[0].id && !first) first = &h;
  ASSERT_NE(first, nullptr);
  TestSimulateMouseDown(w, base::PointF{first->box.x + 2, first->box.y + 2}, MouseLeft, Modifiers{}, 1);
  TestSimulateMouseUp(w, base::PointF{first->box.x + 2, first->box.y + 2}, MouseLeft, Modifiers{}, 1);
  TestFlushEffects(app);
  TestSimulateKeystrokes(w, "ctrl-a");
  ASSERT_NE(w->selection, nullptr);
  EXPECT_EQ(w->selection->selectAllView, v->states[0].id);
  TestSimulateKeystrokes(w, "ctrl-c");
  EXPECT_EQ(Clipboard(arena), "# Head\n\nSome **bold** text.");
}

TEST_F(ViewCopyTest, AViewGivesItsWholeTextAndItsBlocksInEachFormat) {
  Open(false, false);
  TextViewState* md = EntityGet(app, EntityGet(app, views)->states[0]);
  // Rendered text for plain, the parsed source for both markdown formats.
  EXPECT_EQ(std::string(md->SelectAllText(SelectionPlain).s, md->SelectAllText(SelectionPlain).len),
            "Head\nSome bold text.\n");
  for (SelectionFormat f : {SelectionSource, SelectionAuto}) {
    base::Str all = md->SelectAllText(f);
    EXPECT_EQ(std::string(all.s, all.len), "# Head\n\nSome **bold** text.");
  }
  struct Case {
    int block;
    SelectionFormat format;
    const char* text;
  } cases[] = {
      {0, SelectionPlain, "Head\n"},  {1, SelectionPlain, "Some bold text.\n"},
      {0, SelectionSource, "# Head"}, {1, SelectionSource, "Some **bold** text."},
      {2, SelectionPlain, ""},  // past the last block
      {-1, SelectionSource, ""},
  };
  for (const Case& c : cases) {
    base::Str t = md->SelectionBlockText(c.block, c.format);
    EXPECT_EQ(std::string(t.s ? t.s : "", t.len), c.text) << c.block << " " << int(c.format);
  }
  // A block whose source range is not a range of the source gives nothing rather than bytes
  // outside it.
  RenderedSourceRange kept = md->rendered->block_source[1];
  md->rendered->block_source[1] = RenderedSourceRange{4, 2};
  EXPECT_EQ(md->SelectionBlockText(1, SelectionSource).len, 0);
  md->rendered->block_source[1] = RenderedSourceRange{0, md->rendered->source_len + 1};
  EXPECT_EQ(md->SelectionBlockText(1, SelectionSource).len, 0);
  md->rendered->block_source[1] = kept;
  // Behind its text, a view's texts read as empty.
  md->required_generation++;
  EXPECT_EQ(md->SelectAllText(SelectionPlain).len, 0);
  EXPECT_EQ(md->SelectionBlockText(0, SelectionPlain).len, 0);
  md->required_generation--;
}

// Plain text of the painted range between each pair of the given offsets: into a buffer of each
// capacity, then into a builder.
std::vector<std::string> PlainCopies(PaintCtx* pc, const std::vector<int>& at, int scope) {
  std::vector<std::string> out;
  for (size_t i = 0; i < at.size(); i++) {
    for (size_t j = i + 1; j < at.size(); j++) {
      int a = at[i], b = at[j];
      for (int cap : {6, 4096}) {
        std::string buf(size_t(cap), 'x');
        out.push_back(buf.substr(0, size_t(CopyTextHitsIn(pc, a, b, scope, buf.data(), cap, SelectionPlain, nullptr))));
      }
      base::StrBuilder builder;
      int n = CopyTextHitsIn(pc, a, b, scope, &builder, SelectionPlain, nullptr);
      out.push_back(std::string(builder.els ? builder.els : "", size_t(n)));
      builder.Free();
    }
  }
  return out;
}

// A paragraph is painted as a text element per style run, all cut from its one text, so a
// wholly selected paragraph is copied as plain text in one piece. Whatever the range (whole
// blocks, parts of them, runs, a buffer cut inside a character), that copy equals the one made
// hit by hit.
TEST_F(ViewCopyTest, APlainCopyOfWholeParagraphsEqualsTheCopyMadeHitByHit) {
  Open(false, false,
       "# Head *one*\n\nSome **bold** and *italic* with `code` and a [link](#x) in a caf\xc3\xa9 that wraps "
       "over more than one line here.\n\n- one **item**\n- two\n\n> quoted *words*\n> more\n\n"
       "| a | b |\n|---|---|\n| c **d** | e |\n\n```\ncode line\nnext\n```\n\nLast *para*.\n",
       260);
  PaintCtx* pc = &w->paint;
  ASSERT_GT(pc->textHits.len, 10);
  int scope = pc->textHits[0].scope;
  std::vector<int> at;
  for (const TextHit& h : pc->textHits) {
    for (int d : {-1, 0, 1}) at.push_back(h.textStart + d);
    at.push_back(h.textStart + h.text.len);
  }
  std::sort(at.begin(), at.end());
  at.erase(std::unique(at.begin(), at.end()), at.end());
  at.erase(std::remove_if(at.begin(), at.end(), [](int i) { return i < 0; }), at.end());
  bool paragraph = false;
  for (const SourceBlock& b : pc->selSources) {
    std::string one = b.hitsText.s ? std::string(b.hitsText.s, size_t(b.hitsText.len)) : "";
    paragraph = paragraph || one.find("Some bold and italic with code and a link in a caf\xc3\xa9") == 0;
  }
  ASSERT_TRUE(paragraph) << "the styled paragraph's hits read as one text";
  std::vector<std::string> whole = PlainCopies(pc, at, scope);
  std::vector<base::Str> kept;
  for (SourceBlock& b : pc->selSources) kept.push_back(b.hitsText), b.hitsText = base::Str{};
  std::vector<std::string> byHits = PlainCopies(pc, at, scope);
  std::vector<std::string> all = PlainCopies(pc, {pc->textHits[0].textStart, at.back()}, scope);
  for (int i = 0; i < pc->selSources.len; i++) pc->selSources[i].hitsText = kept[size_t(i)];
  ASSERT_EQ(whole.size(), byHits.size());
  int differ = 0;
  for (size_t i = 0; i < whole.size() && differ < 5; i++) {
    if (whole[i] == byHits[i]) continue;
    differ++;
    ADD_FAILURE() << "copy " << i << ": \"" << whole[i] << "\" instead of \"" << byHits[i] << "\"";
  }
  // The whole view copied through the window selection, as the copy key takes it.
  WindowSelection* s = WindowSelectionEnsure(w);
  s->scopeKey = scope;
  s->anchor = pc->textHits[0].textStart;
  s->focus = at.back();
  s->hasText = true;
  WindowSelectionApply(w);
  EntityGet(app, EntityGet(app, views)->states[0])->selection_format = SelectionPlain;
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  std::string copied = Clipboard(arena);
  EXPECT_EQ(copied, all[2]);  // from the first offset to the last, into a builder, hit by hit
  EXPECT_NE(copied.find("Head one\nSome bold and italic"), std::string::npos) << copied;
  EXPECT_NE(copied.find("code line\nnext"), std::string::npos) << copied;
}

TEST_F(ViewCopyTest, AnHtmlViewGivesItsRenderedTextInEveryFormat) {
  Open(true, false);
  TextViewState* html = EntityGet(app, EntityGet(app, views)->states[0]);
  base::Str all = html->SelectAllText(SelectionSource);
  EXPECT_EQ(std::string(all.s, all.len), "Some bold text.\n");
  base::Str block = html->SelectionBlockText(0, SelectionSource);
  EXPECT_EQ(std::string(block.s, block.len), "Some bold text.\n");
}

TEST_F(ViewCopyTest, AViewAnswersForItsOwnPartOfTheSelection) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  TextViewState* first = EntityGet(app, v->states[0]);
  TextViewState* second = EntityGet(app, v->states[1]);
  char buf[256];
  EXPECT_FALSE(first->HasSelection(w));
  EXPECT_EQ(first->SelectedText(w, buf, int(sizeof buf)), 0);
  SelectAcross(v->states[0].id, v->states[1].id);
  EXPECT_TRUE(first->HasSelection(w));
  EXPECT_TRUE(second->HasSelection(w));
  // Each view copies its own part, and in its own format (markdown here).
  std::string own = std::string(buf, first->SelectedText(w, buf, int(sizeof buf)));
  EXPECT_NE(own.find("Some **bold** text."), std::string::npos) << own;
  EXPECT_EQ(own.find("Second"), std::string::npos) << own;
  own = std::string(buf, second->SelectedText(w, buf, int(sizeof buf)));
  EXPECT_NE(own.find("Second *view* here."), std::string::npos) << own;
  EXPECT_EQ(own.find("Head"), std::string::npos) << own;
  // A view behind its text gives nothing, whatever it holds.
  second->required_generation++;
  EXPECT_EQ(second->SelectedText(w, buf, int(sizeof buf)), 0);
  EXPECT_EQ(buf[0], 0);
  second->required_generation--;
  // Selected whole: only that view holds the selection, and gives its whole text.
  second->SelectAll(w, app);
  EXPECT_EQ(w->selection->selectAllView, v->states[1].id);
  EXPECT_FALSE(first->HasSelection(w));
  EXPECT_EQ(first->SelectedText(w, buf, int(sizeof buf)), 0);
  EXPECT_EQ(std::string(buf, second->SelectedText(w, buf, int(sizeof buf))), "Second *view* here.");
  EXPECT_EQ(std::string(buf, second->SelectedText(w, buf, 7)), "Second");
  second->ClearSelection(w, app);
  EXPECT_FALSE(second->HasSelection(w));
  EXPECT_FALSE(w->selection->selectAllView.Valid());
  EXPECT_EQ(second->SelectedText(w, buf, int(sizeof buf)), 0);
}

// An outside owner of the selection (a view with a touch selection of its own) that gives its
// selected text, in the arena it is handed.
struct TextOwner {
  const char* text = "owned text";
  int calls = 0;
  base::Arena* given = nullptr;
  static base::Str Text(void* state, Window*, base::Arena* arena) {
    auto* o = static_cast<TextOwner*>(state);
    o->calls++;
    o->given = arena;
    return base::StrDup(arena, base::Str(o->text));
  }
  static bool Has(void*, Window*, TouchSelectionSnapshot*) { return true; }
};

TEST_F(CopyTest, AnOwnerThatGivesTextIsCopiedInsteadOfThePaintedRange) {
  Open();
  El* p0 = P()->paragraphs[0];
  Down(Edge(p0, 6, 7, false));
  Move(Edge(p0, 9, 10, true));
  Up(Edge(p0, 9, 10, true));
  ASSERT_EQ(Selected(), "beta");
  Entity<TextOwner> owner = EntityNewState<TextOwner>(app);
  TouchSelectionSource o;
  o.owner = owner.id;
  o.snapshot = &TextOwner::Has;
  // Without a text callback the painted range still answers.
  WindowSelectionAttachTouchSource(w, o);
  EXPECT_EQ(Selected(), "beta");
  o.text = &TextOwner::Text;
  WindowSelectionAttachTouchSource(w, o);
  WindowSelectionSetFormat(w, SelectionSource);
  EXPECT_EQ(WindowSelectionFormat(w), SelectionSource);  // the window's default, not a view's
  WindowSelectionSetFormat(w, SelectionPlain);
  base::Arena* temp = base::GetTempArena();
  u64 used = base::ArenaUsed(temp);
  EXPECT_EQ(Selected(), "owned text");
  EXPECT_EQ(EntityGet(app, owner)->given, temp);
  EXPECT_EQ(base::ArenaUsed(temp), used);  // the text's room is given back once copied out
  char buf[8];
  EXPECT_EQ(std::string(buf, WindowSelectionTextAs(w, buf, int(sizeof buf), SelectionPlain)), "owned t");
  EXPECT_EQ(std::string(buf, TextSelection::SelectedText(w, app, buf, int(sizeof buf))), "owned t");
  base::StrBuilder b;
  EXPECT_EQ(SelectedTextInto(w, app, nullptr, 0, &b), 10);
  EXPECT_EQ(std::string(b.els, b.len), "owned text");
  b.Free();
  base::Arena* arena = base::ArenaNew();
  ASSERT_TRUE(WindowSelectionCopy(w, false));
  EXPECT_EQ(Clipboard(arena), "owned text");
  // Cut inside a character: the copy stays whole characters.
  EntityGet(app, owner)->text = "caf\xc3\xa9";
  char five[5];
  EXPECT_EQ(std::string(five, WindowSelectionTextAs(w, five, 5, SelectionPlain)), "caf");
  // Trimmed to nothing: nothing is copied.
  EntityGet(app, owner)->text = " \n ";
  TestPlatformClipboardWrite(base::Str("kept"));
  EXPECT_FALSE(WindowSelectionCopy(w, true));
  EXPECT_EQ(Clipboard(arena), "kept");
  // An owner that is gone gives nothing: the painted range answers again.
  EntityDrop(app, owner.id);
  EXPECT_EQ(Selected(), "beta");
  WindowSelectionDetachTouchSource(w);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// The selection inside a markdown view as a source range: a selected word, a range across style
// runs, a select-all (the whole source), and no range for an HTML view or a view outside it.
TEST_F(ViewCopyTest, TheSelectedSourceRangeOfAPaintedRangeAndOfASelectAll) {
  Open(false, true);
  Views* v = EntityGet(app, views);
  TextViewState* first = EntityGet(app, v->states[0]);
  TextViewState* second = EntityGet(app, v->states[1]);
  std::string source(first->Source().s, size_t(first->Source().len));  // "# Head\n\nSome **bold** text."
  struct Case {
    const char* from;  // the first painted hit of the range starts with this
    int fromSkip;      // bytes of that hit left out
    const char* to;    // the last painted hit, taken up to its end
    const char* expected;
  } cases[] = {
      {"bold", 0, "bold", "bold"},
      {"Some", 0, "text.", "Some **bold** text."},
      {"Some", 2, "bold", "me **bold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    WindowSelection* s = WindowSelectionEnsure(w);
    int a = -1, b = -1;
    for (const TextHit& h : w->paint.textHits) {
      std::string t(h.text.s ? h.text.s : "", size_t(h.text.len));
      if (h.owner != first->self) continue;
      if (a < 0 && t.rfind(c.from, 0) == 0) a = h.textStart + c.fromSkip, s->scopeKey = h.scope;
      if (a >= 0 && t.find(c.to) != std::string::npos) b = h.textStart + int(t.find(c.to) + std::strlen(c.to));
    }
    ASSERT_GE(a, 0);
    ASSERT_GT(b, a);
    s->anchor = b, s->focus = a, s->hasText = true, s->present = true;  // dragged backwards
    WindowSelectionApply(w);
    Span r;
    ASSERT_TRUE(first->SelectedSourceRange(w, &r));
    EXPECT_EQ(source.substr(size_t(r.start), size_t(r.end - r.start)), c.expected);
    EXPECT_FALSE(second->SelectedSourceRange(w, &r));
    EXPECT_FALSE(first->SelectedSourceRange(w, nullptr));
  }
  WindowSelectionSelectAll(w, second->self);
  Span r;
  ASSERT_TRUE(second->SelectedSourceRange(w, &r));
  EXPECT_EQ(r.start, 0);
  EXPECT_EQ(r.end, second->Source().len);
  EXPECT_FALSE(first->SelectedSourceRange(w, &r));
}

TEST_F(ViewCopyTest, AnHtmlViewHasNoSelectedSourceRange) {
  Open(true, false);
  TextViewState* view = EntityGet(app, EntityGet(app, views)->states[0]);
  WindowSelectionSelectAll(w, view->self);
  Span r;
  EXPECT_FALSE(view->SelectedSourceRange(w, &r));
}

}  // namespace
}  // namespace vorn
