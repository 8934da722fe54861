// The icon builder: names, paths and inline source (the later of Path and Data wins), sizes from
// UiSize, colour and rotation on the element, the application's path resolver applied once, and
// the once-per-path warning for icons that would render blank.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app_ctx_test.h"
#include "test_files.h"
#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/base/log.h"
#include "vorn/component/icon.h"
#include "vorn/image/assets.h"
#include "vorn/platform/headless/test_platform.h"

namespace vorn::component {
namespace {

// The least a window can show: the rem-size test needs a real window to carry a rem, and what it
// draws plays no part.
struct Blank {
  static El* Render(Blank*, Ctx* ctx) { return Div(ctx->arena); }
};

class IconTest : public AppCtxTest {};

// Three ways in, by number, by named path and through the loader view, must meet at one file. The
// literal 57 also pins the numbering: shifting the icon names makes this test fail.
TEST_F(IconTest, ANameAndItsNamedPathGiveTheSameDrawing) {
  El* byName = Icon::New(&ctx, IconName(57))->IntoEl();
  El* byPath = Icon::New(&ctx, IconNamed::From(IconName(57)))->IntoEl();
  El* byView = IconNameExt::View(&ctx, IconLoader)->IntoEl();
  ASSERT_TRUE(byName && byPath && byView);
  EXPECT_EQ(Std(ElIconPath(byName)), "icons/loader.svg");
  EXPECT_EQ(Std(ElIconPath(byPath)), "icons/loader.svg");
  EXPECT_EQ(Std(ElIconPath(byView)), "icons/loader.svg");
  EXPECT_EQ(byName->kind, ElIcon);
  // Both 0 and 111 must give an empty path, not the path of some neighbouring icon.
  EXPECT_EQ(IconNamePath(IconName(0)).len, 0);
  EXPECT_EQ(IconNamePath(IconName(111)).len, 0);
  El* empty = Icon::Empty(&ctx)->IntoEl();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(ElIconPath(empty).len, 0);
  EXPECT_EQ(empty->Cold().iconSvg.len, 0);
}

TEST_F(IconTest, TheLaterOfPathAndDataDecides) {
  std::string svg = R"(<svg><rect width="24" height="24"/></svg>)";
  Icon* pathThenData = Icon::New(&ctx, IconCheck)->Path(base::Str("icons/x.svg"))->Data(S(svg));
  EXPECT_TRUE(pathThenData->hasSource);
  EXPECT_NE(pathThenData->source.s, svg.data());  // copied into the arena
  // The copy carries a zero byte just past its length, so index len may be read.
  EXPECT_EQ(pathThenData->source.s[pathThenData->source.len], 0);
  El* el = pathThenData->IntoEl();
  EXPECT_EQ(Std(el->Cold().iconSvg), svg);

  El* dataThenPath = Icon::New(&ctx, IconCheck)->Data(S(svg))->Path(base::Str("icons/x.svg"))->IntoEl();
  // A later Path drops the source given before it, and also replaces the path that came with
  // IconCheck.
  EXPECT_EQ(dataThenPath->Cold().iconSvg.len, 0);
  EXPECT_EQ(Std(ElIconPath(dataThenPath)), "icons/x.svg");

  // A heap builder (no frame arena) frees a copy it replaces and hands the last one to its heap
  // element, whose maker frees it; the sanitizer build reports a leak or a double free here.
  Ctx heapCtx{app, nullptr, nullptr, kNoEntity, 0};
  El* heapEl = Icon::Empty(&heapCtx)->Data(S(svg))->Data(S(svg))->IntoEl();
  ASSERT_NE(heapEl, nullptr);
  EXPECT_EQ(Std(heapEl->Cold().iconSvg), svg);
  // The string is reached through the element, so it has to be freed first; after ElFree, Cold()
  // would read freed memory.
  base::StrFree(heapEl->Cold().iconSvg);
  ElFree(heapEl);

  // An empty source still counts as given: the choice is kept in hasSource, not deduced from the
  // length.
  Icon* emptySource = Icon::Empty(&ctx)->Data(base::Str{});
  EXPECT_TRUE(emptySource->hasSource);
  EXPECT_EQ(emptySource->source.len, 0);
}

TEST_F(IconTest, SizeColourAndRotationReachTheElement) {
  El* plain = Icon::New(&ctx, IconCheck)->IntoEl();
  EXPECT_EQ(plain->style.w, -1);  // no size given: the element's own
  EXPECT_FALSE(plain->style.flags & StyleHasFg);
  EXPECT_EQ(plain->Cold().rotate, 0);

  El* medium = Icon::New(&ctx, IconCheck)->Size(UiSize::Medium())->IntoEl();
  EXPECT_EQ(medium->style.w, 16);  // no window: 16 points
  EXPECT_EQ(medium->style.h, 16);

  Entity<Blank> view = EntityNew<Blank>(app);
  Window* w = TestWindowOpen(app, view.id, 50, 50, 1);
  WindowSetRemSize(w, 14);
  Ctx windowed{app, w, arena, kNoEntity, 0};
  // With a rem of 14, medium is one rem (14) and large one and a half (21). A plain number such as
  // 9.5 is taken as points and does not scale.
  EXPECT_EQ(Icon::New(&windowed, IconCheck)->Size(UiSize::Medium())->IntoEl()->style.w, 14);
  EXPECT_EQ(Icon::New(&windowed, IconCheck)->Size(UiSize::Large())->IntoEl()->style.w, 21);
  EXPECT_EQ(Icon::New(&windowed, IconCheck)->Size(9.5f)->IntoEl()->style.h, 9.5f);

  El* styled = Icon::New(&ctx, IconCheck)->Color(Rgba{1, 2, 3, 255})->Transform(0.25f)->IntoEl();
  EXPECT_TRUE(styled->style.flags & StyleHasFg);
  EXPECT_EQ(styled->style.fg, (Rgba{1, 2, 3, 255}));
  EXPECT_EQ(styled->Cold().rotate, 0.25f);
  // The builder's colour field starts as opaque black, yet the plain icon above had no StyleHasFg,
  // so this default alone must not reach the element.
  EXPECT_EQ(Icon::New(&ctx, IconCheck)->color, (Rgba{0, 0, 0, 255}));
}

// A resolver that puts a prefix, passed as user, before the path. The joined string dies on
// return, so the answer is a temporary copy; pointing out at joined itself would leave it
// dangling.
bool AddFolder(base::Str path, const App*, void* user, base::Str* out) {
  std::string joined = std::string(static_cast<const char*>(user)) + std::string(path.s, size_t(path.len));
  *out = base::StrDupTemp(S(joined));
  return true;
}

// Says it has answered, but with an empty path; the resolver test uses it for an icon that ends up
// blank.
bool AnswerNothing(base::Str, const App*, void*, base::Str* out) {
  *out = base::Str{};
  return true;
}

TEST_F(IconTest, TheResolverRewritesThePathOnceForTheElement) {
  // Static, so the pointer handed over as user outlives the test body and stays valid until the
  // application is torn down.
  static char folder[] = "theme/";
  SetIconResolver(app, AddFolder, folder);
  SetIconResolver(nullptr, AddFolder, folder);  // ignored
  // One pass gives "theme/icons/loader.svg"; a second would give "theme/theme/icons/loader.svg".
  // The flag checked below marks the path as already done.
  El* el = Icon::New(&ctx, IconLoader)->IntoEl();
  EXPECT_EQ(Std(ElIconPath(el)), "theme/icons/loader.svg");
  EXPECT_TRUE(el->elFlags & ElIconPathResolved);
  EXPECT_EQ(Std(ResolveIconPath(base::Str("icons/a.svg"), app, arena)), "theme/icons/a.svg");

  El* inline_ = Icon::New(&ctx, IconLoader)->Data(base::Str("<svg/>"))->IntoEl();
  EXPECT_FALSE(inline_->elFlags & ElIconPathResolved);  // source icons are not resolved

  Ctx appless{nullptr, nullptr, arena, kNoEntity, 0};
  El* unresolved = Icon::New(&appless, IconLoader)->IntoEl();
  EXPECT_EQ(Std(ElIconPath(unresolved)), "icons/loader.svg");
  EXPECT_FALSE(unresolved->elFlags & ElIconPathResolved);  // painting resolves it then

  // Takes the place of AddFolder. An empty answer is final: the icon does not fall back to the
  // loader drawing.
  SetIconResolver(app, AnswerNothing, nullptr);
  El* blank = Icon::New(&ctx, IconLoader)->IntoEl();
  EXPECT_EQ(ElIconPath(blank).len, 0);
  EXPECT_EQ(blank->iconName, IconNone);
}

std::vector<std::string> gLogged;
// The sink gets no user pointer, so lines are collected in a global, copied by length.
void Record(base::Str line) { gLogged.emplace_back(line.s, size_t(line.len)); }

TEST_F(IconTest, AMissingIconIsReportedOncePerPath) {
  TestDir dir;
  std::ofstream(dir / "served.svg") << "<svg/>";
  // Asset roots are not tied to an application, so roots left by other tests are dropped before
  // this one is added.
  AssetsClear();
  AssetsAddRoot(S(dir.path));
  gLogged.clear();
  base::LogSink before = base::LogSetSink(Record);
  ::testing::internal::CaptureStderr();
  // The result tells whether this call reported the path: true the first time, false on the
  // repeat.
  EXPECT_TRUE(WarnMissingIcon(base::Str("icons/nowhere.svg"), app));
  EXPECT_FALSE(WarnMissingIcon(base::Str("icons/nowhere.svg"), app));
  EXPECT_FALSE(WarnMissingIcon(base::Str("icons/check.svg"), app));  // built in
  EXPECT_FALSE(WarnMissingIcon(base::Str("served.svg"), app));       // an asset root serves it
  EXPECT_FALSE(WarnMissingIcon(base::Str(""), app));
  EXPECT_FALSE(WarnMissingIcon(base::Str("icons/nowhere.svg"), nullptr));
  App* other = AppNewHeadless();
  EXPECT_TRUE(WarnMissingIcon(base::Str("icons/nowhere.svg"), other));  // once per application
  AppFreeHeadless(other);
  ::testing::internal::GetCapturedStderr();
  base::LogSetSink(before);
  // The root points into this test's own directory, so it must not stay registered for later
  // tests.
  AssetsClear();
  // Seven calls, of which two returned true, one per application, so exactly two lines.
  ASSERT_EQ(gLogged.size(), 2u);
  EXPECT_EQ(gLogged[0],
            "icon `icons/nowhere.svg` renders blank: the asset source does not load it. Add the assets directory with "
            "AssetsAddDefaultRoots or AssetsAddRoot, or make your own AssetsAddSource serve this path.\n");
}

}  // namespace
}  // namespace vorn::component
