// The text view builder: its defaults and light colours, the setters that store, clamp or refuse
// their arguments, plugins and markdown extension sets, stream fade, and the Text value over a
// plain string or a view.

#include "vorn/text_view/text_view.h"

#include <gtest/gtest.h>

#include <limits>

#include "app_ctx_test.h"
#include "test_str.h"
#include "vorn/platform/headless/test_platform.h"
#include "vorn/theme/base_theme.h"

namespace vorn {
namespace {

// A test such as size <= 0 is false for NaN, and infinity passes a plain check for positive
// values, so tests with these two show that a setter checks for finite values as well as range.
constexpr f32 kNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 kInf = std::numeric_limits<f32>::infinity();

// Views made with &ctx are placed in the context's arena, so no test below frees them; only a view
// made without a context needs freeing by hand.
class TextViewTest : public AppCtxTest {};

TEST_F(TextViewTest, NewAppliesTheDefaults) {
  TextView* v = TextView::New(&ctx, base::Str("# hi"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->arena, arena);
  EXPECT_EQ(v->ctx, &ctx);
  EXPECT_EQ(Std(v->source), "# hi");
  EXPECT_FALSE(v->state.Valid());
  EXPECT_EQ(v->fontSize, 16);
  EXPECT_EQ(v->headingFontSize, 14);
  EXPECT_EQ(v->codeFontSize, 13);
  EXPECT_EQ(v->paragraphGap, 12);
  EXPECT_TRUE(v->selectable);
  EXPECT_FALSE(v->cursorSet);
  EXPECT_FALSE(v->html);
  // MaxLines stores every negative count as 0, so -1 can't come from that setter and stays
  // distinct as the value of a view on which it was not called.
  EXPECT_EQ(v->maxLines, -1);
  EXPECT_EQ(v->selectionFormat, SelectionPlain);
  EXPECT_FALSE(v->styleSet);
  EXPECT_FALSE(v->motionSet);
  EXPECT_EQ(v->motion.fadeMs, 0);
  EXPECT_EQ(v->plugins.Size(), 0);
  EXPECT_EQ(v->style.foreground, RgbaHex(0x090909));
  EXPECT_EQ(v->style.muted_foreground, RgbaHex(0x737373));
  EXPECT_EQ(v->style.link, RgbaHex(0x161616));
  EXPECT_EQ(v->style.selection, RgbaHex(0x55a0fc, 76));
  EXPECT_EQ(v->style.code_background, RgbaHex(0xf5f5f5));
  EXPECT_EQ(v->style.border, RgbaHex(0xe4e4e4));
  EXPECT_FALSE(v->style.dark);
  EXPECT_TRUE(HtmlView(&ctx, base::Str("<p>x</p>"))->html);
  EXPECT_FALSE(MarkdownView(&ctx, base::Str("x"))->html);
  // Without a context the builder lives on the heap.
  TextView* heap = TextView::New(nullptr, base::Str("x"));
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(heap->arena, nullptr);
  // With no arena behind it, the view belongs to the caller. The destructor has to run before the
  // storage is released, as the other order would destroy members in freed memory.
  heap->~TextView();
  ::operator delete(heap);
}

// Even an explicit -1 becomes 0, so passing the default value back does not restore the default.
TEST_F(TextViewTest, MaxLinesStoresNegativeCountsAsZero) {
  struct Case {
    int given, stored;
  } cases[] = {{-3, 0}, {-1, 0}, {0, 0}, {4, 4}};
  for (const Case& c : cases) EXPECT_EQ(TextView::New(&ctx, base::Str())->MaxLines(c.given)->maxLines, c.stored);
}

TEST_F(TextViewTest, InlineCodeStyleKeepsEveryOtherFieldOfAnUnusableSize) {
  // 1e30 is finite but still refused, so the size has an upper bound as well as having to be
  // positive and finite.
  for (f32 size : {0.0f, 1e30f, -2.0f, kNaN, kInf}) {
    Style s;
    s.fontSize = size;
    s.fg = RgbaHex(0x112233);
    s.radius = 3;
    TextView* v = TextView::New(&ctx, base::Str())
                      ->InlineCodeStyle(s, StyleField::FontSize | StyleField::Fg | StyleField::Radius);
    EXPECT_TRUE(v->inlineCode.set);
    // Only the FontSize bit is dropped: FontSize | Fg | Radius comes back as Fg | Radius, and the
    // colour given in the same call still applies.
    EXPECT_EQ(v->inlineCode.mask, StyleField::Fg | StyleField::Radius) << size;
    EXPECT_EQ(v->inlineCode.style.fg, RgbaHex(0x112233));
  }
  // The counterpart to the loop: a usable size of 11 keeps its bit, so the setter does not simply
  // strip FontSize from each call.
  Style ok;
  ok.fontSize = 11;
  EXPECT_EQ(TextView::New(&ctx, base::Str())->InlineCodeStyle(ok, StyleField::FontSize)->inlineCode.mask,
            u32(StyleField::FontSize));
}

TEST_F(TextViewTest, SizesThatAreNotFiniteAreRefused) {
  TextView* v = TextView::New(&ctx, base::Str());
  // A refused value leaves the one before it, not the default: Font(18) followed by Font(NaN)
  // stays at 18 rather than going back to 16. Refused calls still return the view, so the chain
  // carries on.
  v->Font(18)->Font(kNaN)->HeadingFont(kInf)->ParagraphGap(-kInf)->TableColumnWidth(kNaN);
  EXPECT_EQ(v->fontSize, 18);
  EXPECT_EQ(v->headingFontSize, 14);
  EXPECT_EQ(v->paragraphGap, 12);
  // The gap is held twice, on the builder and in its style. The two must move together, both when
  // a value is refused (12 and 12) and when one is taken (20 and 20).
  EXPECT_EQ(v->style.paragraph_gap, 12);
  EXPECT_EQ(v->tableColumnWidth, 0);
  v->ParagraphGap(20);
  EXPECT_EQ(v->paragraphGap, 20);
  EXPECT_EQ(v->style.paragraph_gap, 20);
  Style bad;
  // One bad side is enough to lose the whole Pad bit, since a single bit covers all the padding.
  // The radius has its own bit and survives.
  bad.padL = kNaN;
  bad.radius = 2;
  v->ListStyle(bad, StyleField::Pad | StyleField::Radius)->BlockquoteStyle(bad, StyleField::Pad);
  EXPECT_EQ(v->list.mask, StyleField::Radius);
  EXPECT_EQ(v->blockquote.mask, 0u);
  // The set flag records that the setter was called, even when no field of the style was usable
  // and the mask ended up empty.
  EXPECT_TRUE(v->blockquote.set);
  // Refine must keep the bad value out of the stored style as well as clear its bit, so padL stays
  // 0 and no NaN is left behind for a later refinement to expose.
  v->Refine(bad, StyleField::Pad);
  EXPECT_EQ(v->refinementMask, 0u);
  EXPECT_EQ(v->refinement.padL, 0);
}

TEST_F(TextViewTest, StyleMarksItSetAndTakesItsGap) {
  // Style copies the gap of the given style to the builder's own field, so 7 replaces the default
  // 12 there too.
  TextViewStyle s = TextViewStyle::Default().WithParagraphGap(7).WithDark(true);
  TextView* v = TextView::New(&ctx, base::Str())->Style(s);
  EXPECT_TRUE(v->styleSet);
  EXPECT_TRUE(v->style.dark);
  EXPECT_EQ(v->paragraphGap, 7);
}

TEST_F(TextViewTest, RefineAccumulates) {
  Style a, b;
  a.fg = RgbaHex(0xff0000);
  b.fontSize = 20;
  // This green is never applied: the second call's mask names FontSize alone, so the red of the
  // first call must remain. The mask decides what is copied, not which fields of the style were
  // filled in.
  b.fg = RgbaHex(0x00ff00);
  TextView* v = TextView::New(&ctx, base::Str())->Refine(a, StyleField::Fg)->Refine(b, StyleField::FontSize);
  EXPECT_EQ(v->refinementMask, StyleField::Fg | StyleField::FontSize);
  EXPECT_EQ(v->refinement.fg, RgbaHex(0xff0000));
  EXPECT_EQ(v->refinement.fontSize, 20);
}

void Noop(void*, Ctx*, const void*) {}

TEST_F(TextViewTest, ListenersAndFlags) {
  Listener l = ListenerOf(EntityId{1, 1}, &Noop);
  TextView* v = TextView::New(&ctx, base::Str())->OnLinkWithContext(l, 42);
  EXPECT_TRUE(v->passLinkContext);
  EXPECT_EQ(v->linkContext, 42);
  // Setting a plain link listener also resets the context, so the 42 stored for the earlier
  // listener can't be passed on to this one.
  v->OnLink(l);
  EXPECT_FALSE(v->passLinkContext);
  EXPECT_EQ(v->linkContext, 0);
  EXPECT_FALSE(v->onLink.Empty());
  v->Cursor(CursorPointingHand)->SelFormat(SelectionAuto)->Selectable(false)->Scrollable(true);
  EXPECT_TRUE(v->cursorSet);
  EXPECT_EQ(v->cursor, CursorPointingHand);
  EXPECT_EQ(v->selectionFormat, SelectionAuto);
  EXPECT_FALSE(v->selectable);
  EXPECT_TRUE(v->scrollable);
}

// Returns true without filling in the output node. That is enough here because these tests only
// register the function and never parse with it.
bool ParseAny(const markdown::Node*, const MarkdownParseContext*, void*, MarkdownNode*) { return true; }
El* RenderNone(Ctx*, const MarkdownNode*, void*) { return nullptr; }

TEST_F(TextViewTest, APluginNeedsBothFunctions) {
  TextView* v = TextView::New(&ctx, base::Str());
  // A half-given plugin is dropped without an error. The null data pointer is not the reason,
  // since only the two functions are required.
  v->Plugin(base::Str("half"), &ParseAny, nullptr, nullptr);
  v->Plugin(base::Str("other half"), nullptr, &RenderNone, nullptr);
  EXPECT_EQ(v->plugins.Size(), 0);
  int data = 0;
  v->Plugin(base::Str("whole"), &ParseAny, &RenderNone, &data);
  ASSERT_EQ(v->plugins.Size(), 1);
  EXPECT_EQ(Std(v->plugins[0].name), "whole");
  EXPECT_EQ(v->plugins[0].data, &data);
}

// The data pointer arrives untyped, so whoever registers this function must pass the address of an
// f32.
void SetUpView(TextView* v, void* data) { v->Font(*static_cast<f32*>(data)); }

TEST_F(TextViewTest, ViewPluginsConfigureTheViewInOneCall) {
  f32 size = 22;
  // The setup function runs inside the Plugin call, so the font size is already 22 when the chain
  // returns.
  TextView* v = TextView::New(&ctx, base::Str())->Plugin(TextViewPlugin{&SetUpView, &size});
  EXPECT_EQ(v->fontSize, 22);
  v->Plugin(TextViewPlugin{});  // no setup: nothing
  EXPECT_EQ(v->fontSize, 22);
}

TEST_F(TextViewTest, ExtensionSettersStampNewRevisions) {
  TextView* v = TextView::New(&ctx, base::Str());
  u64 before = v->extensions.revision;
  v->MarkdownRawHtml(false);
  EXPECT_EQ(v->extensions.raw_html_off, 1);
  EXPECT_NE(v->extensions.revision, before);
  // The revision tells one configuration from another, so an accepted change must give a new value
  // while an ignored call must leave it as it was. Only equality is tested, not order.
  u64 afterRaw = v->extensions.revision;
  v->MarkdownBlockParser(nullptr, nullptr);  // ignored
  EXPECT_EQ(v->extensions.revision, afterRaw);
  EXPECT_EQ(v->extensions.block_parsers.Size(), 0);
  v->MarkdownBlockParser(&ParseAny, nullptr);
  EXPECT_EQ(v->extensions.block_parsers.Size(), 1);
  EXPECT_NE(v->extensions.revision, afterRaw);
  v->MarkdownBlockRenderer(base::Str("box"), &RenderNone, nullptr);
  EXPECT_NE(v->extensions.Renderer(base::Str("box")), nullptr);
  // A markdown plugin's parser joins the same list as parsers added one by one, which takes the
  // count from 1 to 2.
  v->Plugin(MarkdownPlugin{base::Str("p"), &ParseAny, &RenderNone, nullptr, nullptr, 1});
  EXPECT_EQ(v->extensions.block_parsers.Size(), 2);
}

TEST_F(TextViewTest, AnExtensionSetMergesItsListsAndSwitchesButNotFrontmatter) {
  MarkdownExtensions set;
  set.BlockParser(arena, &ParseAny, nullptr).BlockRenderer(arena, base::Str("card"), &RenderNone, nullptr);
  // Raw HTML is stored as an "off" switch, so RawHtml(false) shows up as raw_html_off equal to 1.
  set.Mdx().Frontmatter().RawHtml(false);
  // The view has a parser of its own before the merge, so a count of 2 proves that the set's list
  // is added to it and does not replace it.
  TextView* v = TextView::New(&ctx, base::Str())->MarkdownBlockParser(&ParseAny, nullptr)->MarkdownExtensionsSet(set);
  EXPECT_EQ(v->extensions.block_parsers.Size(), 2);
  EXPECT_EQ(v->extensions.block_renderers.Size(), 1);
  EXPECT_EQ(v->extensions.mdx, 1);
  EXPECT_EQ(v->extensions.raw_html_off, 1);
  EXPECT_EQ(v->extensions.frontmatter, 0);
  // The merge takes over the set's revision in place of the stamp left by the view's own parser
  // call.
  EXPECT_EQ(v->extensions.revision, set.revision);
}

TEST_F(TextViewTest, StreamFadeAlwaysMarksTheMotion) {
  TextView* on = TextView::New(&ctx, base::Str())->StreamFade(true);
  EXPECT_TRUE(on->motionSet);
  EXPECT_EQ(on->motion.fadeMs, 280);
  EXPECT_EQ(on->motion.staggerMs, 10);
  EXPECT_EQ(on->motion.easing.kind, EasingEaseOut);
  TextView* off = TextView::New(&ctx, base::Str())->StreamFade(false);
  // Turning the fade off is an explicit choice: fadeMs is 0 as on a new view, but motionSet is
  // true, which tells the two apart.
  EXPECT_TRUE(off->motionSet);
  EXPECT_EQ(off->motion.fadeMs, 0);
  EXPECT_EQ(off->motion.staggerMs, 0);
  EXPECT_EQ(off->motion.easing.kind, EasingEaseOut);
}

TEST_F(TextViewTest, TextOfAStringOrAView) {
  Text plain = Text::FromStr(base::Str("plain"));
  EXPECT_EQ(Std(plain.GetText(app)), "plain");
  TextView* v = TextView::New(&ctx, base::Str("**md**"));
  Text view = Text::FromView(v);
  EXPECT_EQ(Std(view.GetText(app)), "**md**");
  // A view over a plain source has no state to look up, so its text is available without an app.
  EXPECT_EQ(Std(view.GetText(nullptr)), "**md**");
  // A view over a state that has not parsed anything yet has no text, not its own empty source.
  Entity<TextViewState> state = EntityNewState<TextViewState>(app);
  Text stated = Text::FromView(TextView::New(&ctx, state));
  EXPECT_EQ(stated.view->source.len, 0);
  stated.view->source = base::Str("builder text");  // not what a view over a state shows
  EXPECT_EQ(stated.GetText(app).len, 0);
  // A text this short is parsed within the call, so the next GetText already sees it without
  // waiting for the worker.
  EntityGet(app, state)->SetText(base::Str("parsed"), nullptr, nullptr);
  EXPECT_EQ(Std(stated.GetText(app)), "parsed");
  // A dead state falls back to the view's own source.
  stated.view->source = base::Str("own");
  EntityDrop(app, state.id);
  EXPECT_EQ(Std(stated.GetText(app)), "own");
  // Styling a view through the value changes the view both share.
  Text styled = view.Style(TextViewStyle::Default().WithDark(true));
  EXPECT_EQ(styled.view, v);
  EXPECT_TRUE(v->styleSet);
  EXPECT_TRUE(v->style.dark);
  // A Text over a plain string has no view to carry a style, so styling it does not create one.
  EXPECT_EQ(plain.Style(TextViewStyle::Default()).view, nullptr);
}

TEST_F(TextViewTest, TheEffectiveStyleFollowsTheDefaultsAndTheInheritedColour) {
  Style white;
  white.fg = RgbaHex(0xffffff);
  // Nothing installed: the base theme's colours, the view's own gap.
  TextView* v = TextView::New(&ctx, base::Str())->ParagraphGap(9)->Refine(white, StyleField::Fg);
  TextViewStyle s = TextViewEffectiveStyle(v, app);
  // This check has to come before the first Install, because installed defaults stay with the app
  // for the rest of the test.
  EXPECT_TRUE(s.Equals(TextViewStyle::FromTheme(base_theme::Theme::Global(app)).WithParagraphGap(9)));
  // Installed without inheriting: the installed style, unchanged by the white refinement.
  TextViewStyle installed = TextViewStyle::Default().WithLink(RgbaHex(0xaa0000));
  TextViewDefaults::New().WithStyle(installed).Install(app);
  s = TextViewEffectiveStyle(v, app);
  EXPECT_TRUE(s.Equals(TextViewStyle(installed).WithParagraphGap(9)));
  EXPECT_FALSE(v->inverted);
  // Inheriting: the adaptation for white, which inverts the near-black style.
  TextViewDefaults::New().WithStyle(installed).WithInheritTextColor(true).Install(app);
  s = TextViewEffectiveStyle(v, app);
  EXPECT_TRUE(s.Equals(TextViewStyle(installed).WithParagraphGap(9).OnTextColor(RgbaHex(0xffffff))));
  // Working out the effective style also writes this flag on the view: the same view was false
  // after the previous call, and only the installed defaults have changed since.
  EXPECT_TRUE(v->inverted);
  EXPECT_TRUE(s.dark);
  // A colour equal to the foreground, or no colour in the refinement, leaves the style alone.
  TextView* plain = TextView::New(&ctx, base::Str());
  EXPECT_TRUE(TextViewEffectiveStyle(plain, app).Equals(TextViewStyle(installed).WithParagraphGap(12)));
  // The view's own style wins over the defaults.
  TextView* own = TextView::New(&ctx, base::Str())->Style(TextViewStyle::Default().WithDark(true));
  // The inheriting defaults are still installed here, so dark can only come from the view's own
  // style.
  EXPECT_TRUE(TextViewEffectiveStyle(own, app).dark);
}

}  // namespace
}  // namespace vorn
