// Empty states and group boxes: the order and look of the empty-state parts, their refinements
// and hooks; group box variants from text and the Filled switch, the content by variant with
// its overrides, and the skeleton an empty box still builds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_str.h"
#include "vorn/component/component_test.h"
#include "vorn/component/empty_state.h"
#include "vorn/elements/element.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Builds group boxes and empty states through their chained setters and reads the finished
// elements, with nothing laid out or painted by the tests. A group box root holds an optional
// title and then a body, and the body holds the content column and an optional footer, which is
// why the tests reach the content through the root's last child. The empty state's parts are
// handed over in a shuffled order, so the order found in the tree comes from the build and not
// from the calls.
TEST(GroupBoxVariant, FromAndToText) {
  struct Case {
    // Case is ignored but the whole word has to match: "filled" and "outlines" are near misses and
    // give normal, as does an empty text. Unknown text is never an error.
    const char* text;
    GroupBoxVariant want;
  } cases[] = {{"Outline", GroupBoxOutline}, {"OUTLINE", GroupBoxOutline}, {"fill", GroupBoxFill},
               {"Fill", GroupBoxFill},       {"filled", GroupBoxNormal},   {"normal", GroupBoxNormal},
               {"", GroupBoxNormal},         {"outlines", GroupBoxNormal}};
  for (const Case& c : cases) EXPECT_EQ(GroupBoxVariantFromStr(S(c.text)), c.want) << c.text;
  // Normal is also the answer for unknown text, so its round trip would pass with any name. For
  // fill and outline the name and the parser must really agree.
  for (GroupBoxVariant v : {GroupBoxNormal, GroupBoxFill, GroupBoxOutline})
    EXPECT_EQ(GroupBoxVariantFromStr(GroupBoxVariantAsStr(v)), v);
  EXPECT_EQ(Std(GroupBoxVariantAsStr(GroupBoxFill)), "fill");
}

using EmptyStateTest = ComponentBuildTest;

TEST_F(EmptyStateTest, FilledSwitchesOnlyBetweenFillAndNormal) {
  struct Case {
    GroupBoxVariant from;
    bool filled;
    // Switching off removes only a fill, so an outline survives it. Switching on replaces whatever
    // variant was there, the outline included.
    GroupBoxVariant want;
  } cases[] = {{GroupBoxOutline, false, GroupBoxOutline},
               {GroupBoxFill, false, GroupBoxNormal},
               {GroupBoxNormal, false, GroupBoxNormal},
               {GroupBoxOutline, true, GroupBoxFill},
               {GroupBoxNormal, true, GroupBoxFill}};
  for (const Case& c : cases)
    EXPECT_EQ(GroupBox::New(&ctx)->WithVariant(c.from)->Filled(c.filled)->variant, c.want) << int(c.from);
}

TEST_F(EmptyStateTest, GroupBoxContentFollowsTheVariantAndItsOverrides) {
  // An empty box: root, then the body holding an empty content column; no title container.
  El* bare = GroupBox::New(&ctx)->IntoEl();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(Std(bare->id), "group-box");
  // The one child is the body: a missing title leaves no empty container behind, which would
  // otherwise add a gap at the top.
  ASSERT_EQ(ComponentChildCount(bare), 1);
  El* body = bare->firstChild;
  ASSERT_EQ(ComponentChildCount(body), 1);
  EXPECT_EQ(body->style.gapY, 8);
  EXPECT_EQ(ComponentChildCount(body->firstChild), 0);
  EXPECT_EQ(body->firstChild->style.direction, 1);
  // The same gap of 16 as the normal row below, which is the variant a box has when none is
  // chosen.
  EXPECT_EQ(bare->style.gapY, 16);

  struct Case {
    GroupBoxVariant v;
    bool fill;
    // Normal is bare: no fill, border or padding, and the wider gap. The other two share padding
    // 16 and gap 12 and differ in having either a fill or a border, not both.
    f32 border, pad, gap;
  } cases[] = {{GroupBoxNormal, false, 0, 0, 16}, {GroupBoxFill, true, 0, 16, 12}, {GroupBoxOutline, false, 1, 16, 12}};
  for (const Case& c : cases) {
    El* root = GroupBox::New(&ctx, S("Files"))->WithVariant(c.v)->IntoEl();
    EXPECT_EQ(root->style.gapY, c.gap);
    ASSERT_EQ(ComponentChildCount(root), 2);
    El* title = root->firstChild;
    EXPECT_EQ(title->style.fg, t->muted_foreground);
    EXPECT_EQ(ComponentFirstChildText(title), "Files");
    // The last child is the body and its first child the content; a footer would come after the
    // content in the same body.
    El* content = root->lastChild->firstChild;
    EXPECT_EQ(bool(content->style.flags & StyleHasBg), c.fill) << int(c.v);
    // The colour is compared only where the flag says there is a fill; without the flag the field
    // says nothing about the look.
    if (c.fill) EXPECT_EQ(content->style.bg.color, t->group_box_background);
    EXPECT_EQ(content->style.border, c.border) << int(c.v);
    EXPECT_EQ(content->style.padT, c.pad) << int(c.v);
    EXPECT_EQ(content->style.radius, t->radius);
    EXPECT_EQ(content->style.fg, t->group_box_foreground);
  }
  // Overrides: fill, padding, border width and radius; null children skipped, footer muted.
  El* a = TextEl(ctx.arena, S("a"));
  El* foot = TextEl(ctx.arena, S("foot"));
  Rgba red{200, 0, 0, 255};
  // The outline variant brings border 1 and padding 16, as the table above shows, so 3 and 0 prove
  // that the overrides win over it. The zeros for padding and radius also show that 0 is a value
  // of its own and not read as "not set".
  El* root = GroupBox::New(&ctx)
                 ->Outline()
                 ->Title(TextEl(ctx.arena, S("T")))
                 ->TitleSemibold(true)
                 ->TitlePadX(6)
                 ->ContentBg(BackgroundSolidOf(red))
                 ->ContentPad(0)
                 ->ContentBorder(3)
                 ->ContentRadius(0)
                 ->Child(nullptr)
                 ->Child(a)
                 ->Footer(foot)
                 ->Id(S("box"))
                 ->IntoEl();
  EXPECT_EQ(Std(root->id), "box");
  El* title = root->firstChild;
  EXPECT_EQ(title->style.weight, 600);
  EXPECT_EQ(title->style.padL, 6);
  El* content = root->lastChild->firstChild;
  EXPECT_EQ(content->style.bg.color, red);
  EXPECT_EQ(content->style.padT, 0);
  EXPECT_EQ(content->style.border, 3);
  EXPECT_EQ(content->style.radius, 0);
  // The null child was added before this one. A count of 1 shows it was skipped and left no empty
  // place.
  ASSERT_EQ(ComponentChildCount(content), 1);
  EXPECT_EQ(content->firstChild, a);
  // The footer is a sibling of the content, so the content's padding, border and fill do not
  // enclose it. Size and colour sit on a wrapper, and the caller's element is put inside
  // unchanged.
  El* footer = content->next;
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->style.fontSize, 14);
  EXPECT_EQ(footer->style.fg, t->muted_foreground);
  EXPECT_EQ(footer->firstChild, foot);
  // A null title text is no title.
  EXPECT_EQ(ComponentChildCount(GroupBox::New(&ctx, base::Str())->IntoEl()), 1);
}

// The user pointer must be a vector of elements. Appending keeps the order in which the hooks ran,
// which is checked at the end of the test.
void Mark(void* user, El* el) { static_cast<std::vector<El*>*>(user)->push_back(el); }

TEST_F(EmptyStateTest, EmptyStatePartsInOrderWithTheirLooks) {
  std::vector<El*> hooked;
  EmptyMedia* media = EmptyMedia::New(&ctx)->WithVariant(EmptyMediaIcon)->Child(TextEl(ctx.arena, S("i")));
  // The hook keeps the address of the local vector, so the vector has to live until the parts are
  // built.
  media->hook = ElRefiner{&Mark, &hooked};
  EmptyTitle* title = EmptyTitle::New(&ctx)->Child(TextEl(ctx.arena, S("No files")));
  EmptyDescription* desc = EmptyDescription::New(&ctx)->Child(TextEl(ctx.arena, S("This folder is empty.")));
  // Description, title and media are given in the reverse of the order they must end up in.
  EmptyHeader* header = EmptyHeader::New(&ctx)->Description(desc)->Title(title)->Media(media);
  Style wide;
  wide.maxW = 500;
  // The mask names the one field to take from the style; the rest of it, still at its defaults,
  // must not override the header's own look.
  header->Refine(wide, StyleField::MaxW);
  EmptyContent* content = EmptyContent::New(&ctx)->Child(TextEl(ctx.arena, S("c")));
  El* extra = TextEl(ctx.arena, S("extra"));
  Empty* empty = Empty::New(&ctx)->Content(content)->Header(header)->Child(extra);
  empty->hook = ElRefiner{&Mark, &hooked};
  El* root = empty->IntoEl();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->style.padT, 24);
  EXPECT_EQ(root->style.gapY, 16);
  EXPECT_EQ(root->style.radius, 2 * t->radius);
  EXPECT_TRUE(root->style.flags & StyleDashed);
  // The dashes and the colour are in place while the width is 0.
  EXPECT_EQ(root->style.border, 0);
  EXPECT_EQ(root->style.borderColor, t->border);
  ASSERT_EQ(ComponentChildCount(root), 3);
  El* h = root->firstChild;
  // The base value stays at 24 * 16 = 384. The refinement is kept beside it in a slot with its own
  // mask and is not written over it, so both can be checked.
  EXPECT_EQ(h->style.maxW, 384);  // the column's 24 rem, refined to 500
  ASSERT_NE(h->StyleStates(), nullptr);
  EXPECT_EQ(h->StyleStates()->masks[SlotRefine], StyleField::MaxW);
  EXPECT_EQ(h->StyleStates()->slots[SlotRefine].maxW, 500);
  EXPECT_EQ(h->style.gapY, 8);
  ASSERT_EQ(ComponentChildCount(h), 3);
  El* m = h->firstChild;
  EXPECT_EQ(m->style.w, 32);
  EXPECT_EQ(m->style.radius, t->radius_lg);
  EXPECT_EQ(m->style.bg.color, t->muted_background);
  EXPECT_EQ(m->style.marginB, 8);
  EXPECT_EQ(ComponentFirstChildText(m->next), "No files");
  EXPECT_EQ(m->next->style.weight, 500);
  EXPECT_EQ(m->next->next->style.fg, t->muted_foreground);
  EXPECT_EQ(m->next->next->style.lineHeight, 1.625f);
  El* c = h->next;
  // The content has the same 24 rem limit of its own; refining the header to 500 does not reach
  // it.
  EXPECT_EQ(c->style.maxW, 384);
  EXPECT_EQ(c->style.gapY, 10);
  // Plain children come after the header and the content.
  EXPECT_EQ(c->next, extra);
  EXPECT_EQ(hooked, (std::vector<El*>{root, m}));  // the root's hook runs before its parts build
  // A default media is no square.
  EXPECT_NE(EmptyMedia::New(&ctx)->IntoEl()->style.w, 32);
}

}  // namespace
}  // namespace vorn::component
