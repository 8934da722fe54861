// Avatars, avatar groups, badges and breadcrumbs: initials by whole characters, colours hashed
// from the initials and darkened by a dark theme, an image over the initials, the overflow mark
// of a group, badge counts capped at their maximum and dots, and breadcrumb separators, colours
// and links.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "el_tree.h"
#include "test_str.h"
#include "vorn/component/avatar.h"
#include "vorn/component/badge.h"
#include "vorn/component/component_test.h"
#include "vorn/elements/element.h"
#include "vorn/runtime/accessibility.h"
#include "vorn/runtime/hit_records.h"
#include "vorn/theme/theme_state.h"

namespace vorn::component {
namespace {

// Every text of a subtree, joined.
std::string AllText(const El* el) {
  // The texts are joined with nothing between them, so a result like "99+" matches whether it is
  // one text or several, and a subtree without text gives an empty string.
  std::vector<std::string> texts;
  ElTreeTexts(el, &texts);
  std::string out;
  for (const std::string& t : texts) out += t;
  return out;
}

// Copies the result into a string of its own; a null pointer, meaning no initials, counts as
// empty.
std::string InitialsOf(const char* name) {
  base::Str t = AvatarInitialsTemp(S(name));
  return t.s ? std::string(t.s, size_t(t.len)) : std::string();
}

TEST(AvatarInitials, WholeCharactersOfTheFirstTwoWords) {
  // A single word gives its first two characters, and more words give one from each of the first
  // two, in upper case. The accented letters take two bytes each in UTF-8, so counting bytes would
  // cut them in half: a small accented e followed by "mile" has to give the capital accented
  // letter and M.
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"ada lovelace", "AL"},
      {"ada", "AD"},
      {"a", "A"},
      {"   ", ""},
      {"", ""},
      {"  grace  brewster hopper", "GB"},
      {"\xC3\x89mile Zola", "\xC3\x89Z"},
      {"\xC3\xA9mile", "\xC3\xA9M"},
  };
  for (const Case& c : cases) EXPECT_EQ(InitialsOf(c.name), c.want) << c.name;
}

using AvatarTest = ComponentBuildTest;

// The fill of an avatar's fallback box and the colour of its initials.
struct AvatarLook {
  Rgba fill, ink;
  bool hasText = false, hasIcon = false, hasImage = false;
};

// Flattens the tree and notes what kinds of element it holds, so the tests do not depend on how
// deeply the avatar nests them.
AvatarLook LookOf(El* avatar) {
  AvatarLook out;
  std::vector<El*> all;
  ElTreeAll(avatar, &all);
  for (El* e : all) {
    if (e->kind == ElText) out.hasText = true, out.ink = e->style.fg;
    if (e->kind == ElIcon) out.hasIcon = true;
    if (e->kind == ElImage) out.hasImage = true;
    // Only a box below the avatar that has a background and a child counts as the fill; the
    // avatar's own background and childless elements are passed over.
    if (e != avatar && (e->style.flags & StyleHasBg) && e->firstChild) out.fill = e->style.bg.color;
  }
  return out;
}

TEST_F(AvatarTest, InitialsTakeColoursOfTheirOwnAndADarkThemeDarkensThem) {
  AvatarLook a = LookOf(Avatar::New(&ctx)->Name(S("ada lovelace"))->IntoEl());
  // The name above shortens to AL too, so equal colours show that the hash uses the initials and
  // not the full name.
  AvatarLook b = LookOf(Avatar::New(&ctx)->Initials(S("AL"))->IntoEl());
  ASSERT_TRUE(a.hasText);
  EXPECT_EQ(a.fill, b.fill);
  EXPECT_EQ(a.ink, b.ink);
  EXPECT_TRUE(a.fill.r + a.fill.g + a.fill.b > 3 * 200);  // a pale fill with darker initials
  EXPECT_LT(a.ink.r + a.ink.g + a.ink.b, a.fill.r + a.fill.g + a.fill.b);
  // The theme is switched before the next avatar is built, as the colours are worked out while
  // building.
  ThemeSet(app, ThemeModeDark);
  AvatarLook dark = LookOf(Avatar::New(&ctx)->Name(S("ada lovelace"))->IntoEl());
  // The three channels average below 100 here, against above 200 in the light theme, and the text
  // is now the brighter of the two.
  EXPECT_LT(dark.fill.r + dark.fill.g + dark.fill.b, 3 * 100);
  EXPECT_GT(dark.ink.r + dark.ink.g + dark.ink.b, dark.fill.r + dark.fill.g + dark.fill.b);
}

TEST_F(AvatarTest, AnImageWinsAndNoInitialsShowThePlaceholder) {
  AvatarLook pictured = LookOf(Avatar::New(&ctx)->Name(S("ada"))->Src(S("pic.png"))->IntoEl());
  EXPECT_TRUE(pictured.hasImage);
  EXPECT_FALSE(pictured.hasText);
  // A name of spaces has no initials, as in the table above, so the icon stands in for them.
  AvatarLook blank = LookOf(Avatar::New(&ctx)->Name(S("   "))->IntoEl());
  EXPECT_TRUE(blank.hasIcon);
  EXPECT_FALSE(blank.hasText);
  El* sized = Avatar::New(&ctx)->WithSize(UiSize::Large())->Name(S("ada"))->IntoEl();
  EXPECT_EQ(sized->style.w, 80);
  EXPECT_EQ(sized->style.h, 80);
}

TEST_F(AvatarTest, AGroupShowsItsLimitAndTheOverflowMark) {
  // Five avatars with a limit of 3 give three and a mark, so four children. Two avatars stay under
  // the limit and get no mark even though the ellipsis is on.
  struct Case {
    int avatars, limit;
    bool ellipsis;
    int shown;
    bool mark;
  } cases[] = {{5, 3, true, 3, true}, {5, 3, false, 3, false}, {2, 3, true, 2, false}};
  for (const Case& c : cases) {
    // Packs the case into one number for failure messages: 531 is five avatars, limit 3, ellipsis
    // on.
    SCOPED_TRACE(c.avatars * 100 + c.limit * 10 + c.ellipsis);
    AvatarGroup* g = AvatarGroup::New(&ctx)->Limit(c.limit);
    if (c.ellipsis) g->Ellipsis();
    const char* names[] = {"ada lovelace", "grace hopper", "alan turing", "edsger dijkstra", "barbara liskov"};
    for (int i = 0; i < c.avatars; i++) g->Child(Avatar::New(&ctx)->Name(S(names[i])));
    // A null child is skipped; if it counted, the case with two avatars would show three.
    g->Child(nullptr);
    El* group = g->IntoEl();
    std::vector<std::string> texts;
    for (El* a = group->firstChild; a; a = a->next) texts.push_back(AllText(a));
    ASSERT_EQ(int(texts.size()), c.shown + (c.mark ? 1 : 0));
    // The mark is the first child, so it is painted beneath the avatars that follow it.
    if (c.mark) EXPECT_EQ(texts[0], "\xE2\x8B\xAF");
    // The first avatar comes last, painted on top, at the leading edge.
    EXPECT_EQ(texts.back(), "AL");
    EXPECT_EQ(group->lastChild->Cold().insets.left, 0);
    EXPECT_EQ(group->style.h, 48);
  }
}

using BadgeTest = ComponentBuildTest;

// The badge's mark (its last child when there is one beyond the children given).
El* BadgeMark(El* badge, int children) {
  // The mark is appended after the given children, so one child more than expected means that
  // there is a mark.
  int n = 0;
  for (El* c = badge->firstChild; c; c = c->next) n++;
  return n > children ? badge->lastChild : nullptr;
}

TEST_F(BadgeTest, CountsAreCappedAtTheMaximumAndZeroShowsNothing) {
  struct Case {
    u64 count, max;
    // The plus appears only above the maximum: 99 of 99 stays "99", while 150 of 99 becomes "99+".
    const char* want;  // null: no mark
  } cases[] = {{0, 99, nullptr}, {7, 99, "7"}, {150, 99, "99+"}, {99, 99, "99"}, {12, 9, "9+"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    El* badge = Badge::New(&ctx)->Count(c.count)->Max(c.max)->Child(Div(arena)->W(20)->H(20))->IntoEl();
    El* mark = BadgeMark(badge, 1);
    if (!c.want) {
      EXPECT_EQ(mark, nullptr);
      continue;
    }
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(AllText(mark), c.want);
    // Absolute, so the mark lies over the child without taking room in the layout.
    EXPECT_TRUE(mark->style.flags & StyleAbsolute);
    EXPECT_EQ(mark->style.bg.color, t->base_red);
  }
}

TEST_F(BadgeTest, ADotIsSixPointsWhateverTheCount) {
  // Zero is included because a dot shows even for a count that would otherwise give no mark.
  for (u64 count : {u64(0), u64(5), u64(500)}) {
    El* mark = BadgeMark(Badge::New(&ctx)->Count(count)->Dot()->Child(Div(arena))->IntoEl(), 1);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->style.w, 6);
    EXPECT_EQ(mark->style.h, 6);
    EXPECT_EQ(AllText(mark), "");
  }
}

void CrumbClicked(void*, Ctx*, const void*) {}

TEST_F(BadgeTest, ABreadcrumbSeparatesItsItemsAndOnlyTheLastIsInTheForeground) {
  Listener click{};
  // The listener holds its function as an integer, so the pointer is cast by hand; no click is
  // sent, so it is not called here.
  click.fn = u64(reinterpret_cast<uintptr_t>(&CrumbClicked));
  Breadcrumb* b = Breadcrumb::New(&ctx);
  b->Child(BreadcrumbItem::New(&ctx, S("Home"))->OnClick(click));
  b->Child(S("Library"));
  b->Child(BreadcrumbItem::New(&ctx, S("Book"))->OnClick(click));
  // The cast picks the overload for items over the one for strings; a null item adds neither an
  // entry nor a separator.
  b->Child(static_cast<BreadcrumbItem*>(nullptr));
  El* row = b->IntoEl();
  std::vector<El*> kids;
  for (El* c = row->firstChild; c; c = c->next) kids.push_back(c);
  // Three items with two separators between them, so the items sit at the even indices.
  ASSERT_EQ(kids.size(), 5u);
  EXPECT_EQ(kids[1]->kind, ElIcon);
  EXPECT_EQ(kids[3]->kind, ElIcon);
  // Home is a link, Library (no listener) is not, Book is last in the foreground.
  EXPECT_EQ(kids[0]->role, RoleLink);
  EXPECT_EQ(kids[0]->cursor, CursorPointingHand);
  EXPECT_EQ(kids[2]->role, RoleListItem);
  EXPECT_NE(kids[2]->cursor, CursorPointingHand);
  EXPECT_EQ(kids[0]->firstChild->style.fg, t->muted_foreground);
  EXPECT_EQ(kids[2]->firstChild->style.fg, t->muted_foreground);
  // Book has a listener just as Home does, yet only Book takes the foreground colour: the position
  // decides the colour, not the link.
  EXPECT_EQ(kids[4]->firstChild->style.fg, t->foreground);
  EXPECT_EQ(std::string(kids[4]->firstChild->text.s, size_t(kids[4]->firstChild->text.len)), "Book");
}

}  // namespace
}  // namespace vorn::component
