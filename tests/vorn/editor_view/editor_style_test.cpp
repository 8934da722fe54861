// The shared frame of inputs: style resolution against theme tokens, the presentation snapshot
// with its mask placeholder, the frame element's enabled and disabled forms, and the whole-text
// replacement on a disabled state.

#include "vorn/editor_view/editor_style.h"

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/window.h"
#include "vorn/theme/semantic_tokens.h"

namespace vorn {
namespace {

// Checks how inputs turn their settings into what is drawn and reported, from colours left unset
// to the element that frames the text. Most tests fill an InputState or InputPresentation on the
// stack and read plain fields back, with no application running. Frame elements need only a Ctx
// with an arena, plus a Window whose focusedId is set by hand where focus matters. Placeholders
// and elements are made in that arena, so it is deleted last. These four colours differ from one
// another, so a mixed-up role shows.
constexpr Rgba kFg{10, 20, 30, 255}, kMuted{40, 50, 60, 200}, kSurface{70, 80, 90, 255}, kAccent{1, 2, 3, 201};

SemanticThemeTokens Tokens() {
  SemanticThemeTokens t;
  t.colors.foreground = kFg;
  t.colors.muted_foreground = kMuted;
  t.colors.surface = kSurface;
  t.colors.accent = kAccent;
  return t;
}

// Unset means alpha 0, whatever the colour bytes say. Text falls back to the foreground, the caret
// to the text colour already resolved, and the selection to the accent at 0.4 of its alpha, cut to
// a whole number: 201 becomes 80.
TEST(InputEditorStyleResolve, UnsetColoursComeFromTheTokens) {
  constexpr Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 128}, halfAccent{1, 2, 3, 80};  // 201 × 0.4 = 80.4
  struct Case {
    const char* name;
    Rgba text, caret, selection;
    Rgba wantText, wantCaret, wantSelection;
  } cases[] = {
      {"all unset", {}, {}, {}, kFg, kFg, halfAccent},
      {"text set, caret follows it", red, {}, {}, red, red, halfAccent},
      {"caret and selection set", {}, blue, blue, kFg, blue, blue},
      {"alpha 0 with colour bytes is unset", {9, 9, 9, 0}, {}, {9, 9, 9, 0}, kFg, kFg, halfAccent},
  };
  for (const Case& c : cases) {
    InputEditorStyle s;
    s.text_color = c.text, s.caret_color = c.caret, s.selection_color = c.selection;
    s.font_size = 17;
    s.match_color = red;
    InputEditorStyle r = InputEditorStyleResolve(s, Tokens());
    EXPECT_EQ(r.text_color, c.wantText) << c.name;
    EXPECT_EQ(r.caret_color, c.wantCaret) << c.name;
    EXPECT_EQ(r.selection_color, c.wantSelection) << c.name;
    EXPECT_EQ(r.placeholder_color, kMuted) << c.name;
    EXPECT_EQ(r.background_color, kSurface) << c.name;
    EXPECT_FLOAT_EQ(r.font_size, 17) << c.name;  // other fields copied
    EXPECT_EQ(r.match_color, red) << c.name;     // a set wash stays
    EXPECT_EQ(r.diag_color_1, RgbaBlack()) << c.name;
  }
}

// A null application gives the default ColorTokens. The expected selection alpha is worked out
// from the default accent and not written as a number, so it stays right if that default changes.
TEST(InputEditorStyleResolve, BaseThemeDefaultsWithoutAnApplication) {
  InputEditorStyle r = InputEditorStyleResolveBase(InputEditorStyle{}, nullptr);
  ColorTokens d;
  EXPECT_EQ(r.text_color, d.foreground);
  EXPECT_EQ(r.caret_color, d.foreground);
  EXPECT_EQ(r.selection_color.a, u8(f32(d.accent.a) * 0.4f));
}

TEST(InputPresentation, NullStateIsDisabledOnly) {
  InputPresentation p = InputPresentation::Of(nullptr, nullptr);
  EXPECT_EQ(p.disabled, 1);
  EXPECT_EQ(p.focus_id | p.read_only | p.masked | p.multi_line | p.code_editor | p.loading, 0u);
  EXPECT_EQ(p.placeholder.len + p.mask_placeholder.len, 0);
}

TEST(InputPresentation, MaskPlaceholderOnlyForNonEmptyPatternsWithAnArena) {
  base::Arena* arena = base::ArenaNew();
  InputState phone;
  InputSetMaskPattern(&phone, MaskPatternNew(S("(999) 999-9999")));
  InputPresentation p = InputPresentation::Of(arena, &phone);
  EXPECT_EQ(Std(p.mask_placeholder), "(___) ___-____");
  EXPECT_EQ(p.masked, 1);
  // Without an arena there is nowhere to build the string, so it stays empty.
  EXPECT_EQ(InputPresentation::Of(nullptr, &phone).mask_placeholder.len, 0);
  // A number mask and a pattern with no characters both give an empty placeholder. In A#*-9 the
  // symbols A, #, * and 9 are slots and become underscores, while the dash is kept: ___-_.
  struct Case {
    MaskPattern mask;
    std::string want;
  } cases[] = {{MaskPatternNumber(','), ""}, {MaskPatternNew(S("")), ""}, {MaskPatternNew(S("A#*-9")), "___-_"}};
  for (Case& c : cases) {
    InputState s;
    InputSetMaskPattern(&s, c.mask);
    EXPECT_EQ(Text(InputPresentation::Of(arena, &s).mask_placeholder), c.want);
  }
  InputState area;
  area.mode = InputCodeEditor;
  area.readOnly = true;
  InputPresentation q = InputPresentation::Of(arena, &area);
  // A code editor counts as multi-line too, though its mode is not InputMultiLine.
  EXPECT_EQ(q.multi_line, 1);
  EXPECT_EQ(q.code_editor, 1);
  EXPECT_EQ(q.read_only, 1);
  EXPECT_EQ(q.masked, 0);
  EXPECT_TRUE(InputModeKind::Of(&area).IsMultiLine());
  EXPECT_FALSE(InputModeKind::Of(nullptr).IsMultiLine());
  base::ArenaDelete(arena);
}

// Read-only is treated as not enabled: the lowest aria bit is set and the click flag left out,
// with disabled still 0. The other overload takes the enabled answer directly, along with the
// role.
TEST(InputBase, ReadOnlyFrameIsMarkedDisabledAndNotAPath) {
  base::Arena* arena = base::ArenaNew();
  Ctx ctx;
  ctx.arena = arena;
  InputPresentation p;
  p.read_only = 1;
  p.focus_id = 77;
  El* el = InputBase::New(&ctx, base::Str("entry-name"), p, InputStyles{});
  EXPECT_EQ(Std(el->id), "entry-name");
  EXPECT_EQ(el->elFlags & ElClickFromPath, 0u);
  EXPECT_EQ(el->ariaFlags & 1, 1);
  EXPECT_EQ(el->role, RoleTextInput);
  EXPECT_EQ(el->style.focusId, 77);
  El* on = InputBase::New(&ctx, base::Str("palette-query"), true, RoleMultilineTextInput);
  EXPECT_NE(on->elFlags & ElClickFromPath, 0u);
  EXPECT_EQ(on->ariaFlags & 1, 0);
  EXPECT_EQ(on->role, RoleMultilineTextInput);
  // A disabled presentation gets the disabled refinement.
  Style grey;
  grey.opacity = 0.5f;
  p.disabled = 1;
  El* off = InputBase::New(&ctx, base::Str("x"), p, InputStyles{}.Disabled(grey, StyleField::Opacity));
  EXPECT_FLOAT_EQ(off->style.opacity, 0.5f);
  base::ArenaDelete(arena);
}

// The program may replace the text where the user may not edit: neither disabled nor readOnly
// stops it, and neither flag is cleared. The caret lands at the end on a single line, byte 5 after
// "fresh", but at 0 in a multi-line input.
TEST(InputReplaceAll, DisabledSingleLineStillReplacedAndStaysDisabled) {
  InputState s;
  InputSetValue(&s, S("old value"));
  s.disabled = true;
  s.offsetX = 40;
  s.revealPending = 1;
  s.selection = Selection{1, 2};
  EXPECT_TRUE(InputReplaceAll(&s, nullptr, nullptr, S("fresh")));
  EXPECT_EQ(Std(InputValue(&s)), "fresh");
  EXPECT_TRUE(s.disabled);
  EXPECT_EQ(s.selection.start, 5);
  EXPECT_EQ(s.selection.end, 5);
  EXPECT_FLOAT_EQ(s.offsetX, 0);
  EXPECT_EQ(s.revealPending, 0);
  EXPECT_FALSE(InputIsEditable(&s));
  // Its own undo step, undone whole.
  EXPECT_TRUE(InputReplaceAll(&s, nullptr, nullptr, S("")));
  EXPECT_EQ(s.selection.end, 0);
  InputState area;
  area.mode = InputMultiLine;
  area.readOnly = true;
  InputSetValue(&area, S("a\nb"));
  EXPECT_TRUE(InputReplaceAll(&area, nullptr, nullptr, S("one\ntwo")));
  EXPECT_EQ(area.selection.start, 0);
  EXPECT_TRUE(area.readOnly);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A view looks at the state when asked, so x, made while the state was empty, sees what is added
// later. A null state answers false.
TEST(InputExtras, ViewsAnswerForWhatTheStateHolds) {
  EXPECT_FALSE(InputExtras{nullptr}.HasHover());
  InputState s;
  InputExtras x{&s};
  EXPECT_FALSE(x.HasSemanticTokens() || x.HasDocumentColors() || x.HasHover() || x.HasInlineCompletion());
  s.documentColors.Append(DocumentColor{0, 1, Rgba{1, 1, 1, 255}});
  s.hoverPopover.text = base::Str("doc");
  EXPECT_TRUE(x.HasDocumentColors());
  EXPECT_TRUE(x.HasHover());
  // Editor views exist only over code editors.
  s.definitionProvider.definitions = [](void*, base::Arena*, base::Str, int, DefinitionLink*, int) { return 0; };
  EXPECT_FALSE(EditorExtras::Of(&s).HasDefinition());
  s.mode = InputCodeEditor;
  EXPECT_TRUE(EditorExtras::Of(&s).HasDefinition());
  EXPECT_FALSE(EditorExtras::Of(&s).HasCodeActions());
  // An entry with nothing filled in is enough, as the answer rests on the list having one.
  s.codeActionProviders.Append(CodeActionEntry{});
  EXPECT_TRUE(EditorExtras::Of(&s).HasCodeActions());
}

TEST(InputAccessibility, ChainedCopiesAndTheStateBlock) {
  u8 role = RoleTextInput;
  InputAccessibility a = InputAccessibility::New(&role).WithLabel(base::Str("Name")).WithValueExposed(false);
  InputAccessibility b = a.WithPlaceholder(base::Str("Your name"));
  EXPECT_EQ(a.placeholder.len, 0);  // each call is a copy
  EXPECT_EQ(Std(b.label), "Name");
  EXPECT_EQ(b.has_role, 1);
  // Role 0 counts as no role, even through a valid pointer.
  u8 none = 0;
  EXPECT_EQ(InputAccessibility::New(&none).has_role, 0);
  EXPECT_EQ(InputAccessibility::New(nullptr).value_exposed, 1);
  InputState s;
  EXPECT_TRUE(InputAccessibilityValueExposed(&s));
  InputSetAccessibility(&s, b);
  // b was copied from a, which had turned exposure off; a fresh state exposes its value.
  EXPECT_FALSE(InputAccessibilityValueExposed(&s));
  EXPECT_EQ(Std(s.accessibility.placeholder), "Your name");
  InputSetAccessibility(nullptr, b);  // nothing
}

TEST(InputBase, FocusedRefinementOnlyWhileTheWindowFocusesIt) {
  base::Arena* arena = base::ArenaNew();
  Window window;
  Ctx ctx;
  ctx.arena = arena;
  ctx.window = &window;
  Style ring;
  ring.opacity = 0.25f;
  InputStyles styles = InputStyles{}.Focused(ring, StyleField::Opacity);
  InputPresentation p;
  p.focus_id = 9;
  EXPECT_FLOAT_EQ(InputBase::New(&ctx, base::Str("a"), p, styles)->style.opacity, 1);
  window.focusedId = 9;
  EXPECT_FLOAT_EQ(InputBase::New(&ctx, base::Str("a"), p, styles)->style.opacity, 0.25f);
  p.focus_id = 0;  // no focus id yet: never focused
  // Both ids are 0 now, so a bare comparison would match and put the ring on an input that has no
  // focus.
  window.focusedId = 0;
  EXPECT_FLOAT_EQ(InputBase::New(&ctx, base::Str("a"), p, styles)->style.opacity, 1);
  base::ArenaDelete(arena);
}

}  // namespace
}  // namespace vorn
