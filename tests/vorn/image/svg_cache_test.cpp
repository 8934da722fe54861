// The built-in icon table and the SVG caches: name and path lookups, asset files that override a
// built-in icon, round-robin reuse of the 128 asset slots, and inline texts that hit only when
// they are the same text. Conversions are counted to tell hits from misses.

#include "vorn/image/svg_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "draw_ops_text.h"
#include "test_files.h"
#include "vorn/image/asset_icons.h"
#include "vorn/image/assets.h"

namespace vorn {
namespace {

class SvgCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AssetsClear();
    SvgCacheClear();
  }
  void TearDown() override {
    AssetsClear();
    SvgCacheClear();
  }
  void Write(const std::string& rel, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }
  TestDir dir;
};

TEST(AssetIcons, EveryIconIsAPlainOutlineInTheTint) {
  ASSERT_EQ(AssetIconCount(), 111);
  for (int i = 0; i < AssetIconCount(); i++) {
    base::Str name = AssetIconName(i);
    int len = 0;
    const u8* ops = AssetIconFind(name, &len);
    ASSERT_NE(ops, nullptr) << i;
    std::string text = testing_ops::OpsText(ops, len);
    EXPECT_EQ(text.rfind("ViewBox 0 0 24 24|StrokeWidth 2|", 0), 0u) << text;
    EXPECT_EQ(text.find("Color"), std::string::npos) << name.s;
    EXPECT_EQ(text.substr(text.size() - 4), "|End") << name.s;
    EXPECT_NE(text.find("Stroke|"), std::string::npos) << name.s;  // every icon has an outline
  }
  // The table is in the byte order of the names.
  EXPECT_EQ(std::string(AssetIconName(0).s), "a-large-small");
  EXPECT_EQ(std::string(AssetIconName(6).s), "at-sign");
  EXPECT_EQ(std::string(AssetIconName(87).s), "save");
  EXPECT_EQ(std::string(AssetIconName(93).s), "sparkles");
  EXPECT_EQ(std::string(AssetIconName(110).s), "x");
  EXPECT_EQ(AssetIconName(111).len, 0);
}

// "save" is a built-in icon although the element layer's icon list has no name for it.
TEST(AssetIcons, TheSaveIconIsFoundByNameAndByPath) {
  int len = 0, pathLen = 0;
  const u8* save = AssetIconFind(base::Str("save"), &len);
  ASSERT_NE(save, nullptr);
  EXPECT_GT(len, 24);
  EXPECT_EQ(AssetIconForPath(base::Str("icons/save.svg"), &pathLen), save);
  EXPECT_EQ(pathLen, len);
}

TEST(AssetIcons, NamesAndPathsMatchExactly) {
  int len = -1;
  EXPECT_NE(AssetIconFind(base::Str("check"), &len), nullptr);
  EXPECT_GT(len, 24);
  EXPECT_EQ(AssetIconFind(base::Str("Check"), &len), nullptr);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(AssetIconFind(base::Str(""), &len), nullptr);
  int xLen = 0, pathLen = 0;
  const u8* x = AssetIconFind(base::Str("x"), &xLen);
  EXPECT_EQ(AssetIconForPath(base::Str("icons/x.svg"), &pathLen), x);  // 11 bytes
  EXPECT_EQ(pathLen, xLen);
  EXPECT_EQ(AssetIconForPath(base::Str("ICONS/x.SVG"), &pathLen), x);
  EXPECT_EQ(AssetIconForPath(base::Str("icons/X.svg"), &pathLen), nullptr);
  EXPECT_EQ(AssetIconForPath(base::Str("icons/.svg"), &pathLen), nullptr);  // 10 bytes
  EXPECT_EQ(AssetIconForPath(base::Str("img/x.svg"), &pathLen), nullptr);
}

TEST_F(SvgCacheTest, BuiltInIconsAreServedWithoutConverting) {
  int before = SvgCacheConversionCount();
  int len = 0, iconLen = 0;
  const u8* ops = SvgDrawOpsFor(base::Str("icons/x.svg"), &len);
  EXPECT_EQ(ops, AssetIconFind(base::Str("x"), &iconLen));
  EXPECT_EQ(len, iconLen);
  EXPECT_EQ(SvgDrawOpsFor(base::Str("icons/x.svg"), &len), ops);
  EXPECT_EQ(SvgCacheConversionCount(), before);  // no asset root: nothing to convert
  EXPECT_EQ(SvgDrawOpsFor(base::Str("icons/nope.svg"), &len), nullptr);
  EXPECT_EQ(len, 0);
}

TEST_F(SvgCacheTest, AnAssetFileOverridesTheBuiltInIcon) {
  Write("icons/check.svg", R"(<svg viewBox="0 0 8 8"><path d="M1 1L7 7"/></svg>)");
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int len = 0;
  const u8* ops = SvgDrawOpsFor(base::Str("icons/check.svg"), &len);
  ASSERT_NE(ops, nullptr);
  EXPECT_EQ(testing_ops::OpsText(ops, len), "ViewBox 0 0 8 8|StrokeWidth 2|MoveTo 1 1|LineTo 7 7|Fill|End");
  int iconLen = 0;
  EXPECT_NE(AssetIconFind(base::Str("check"), &iconLen), ops);  // the table keeps its own drawing
  // Only the exact spelling: another case names another file (here none, and no built-in icon).
  EXPECT_EQ(SvgDrawOpsFor(base::Str("icons/Check.svg"), &len), nullptr);
}

TEST_F(SvgCacheTest, PathsOf128BytesAreNeverResolved) {
  std::string path = "icons/" + std::string(118, 'a') + ".svg";
  ASSERT_EQ(path.size(), 128u);
  Write(path, R"(<svg><path d="M1 1L7 7"/></svg>)");
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int len = 0;
  EXPECT_EQ(SvgDrawOpsFor(base::Str(path.c_str()), &len), nullptr);
  path.erase(6, 1);
  Write(path, R"(<svg><path d="M1 1L7 7"/></svg>)");
  EXPECT_NE(SvgDrawOpsFor(base::Str(path.c_str()), &len), nullptr);  // 127 bytes
}

TEST_F(SvgCacheTest, The129thConversionReusesSlotZero) {
  for (int i = 0; i < 129; i++)
    Write("p" + std::to_string(i) + ".svg", "<svg><path d=\"M0 0L" + std::to_string(i) + " 1\"/></svg>");
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int len = 0;
  for (int i = 0; i < 129; i++)
    ASSERT_NE(SvgDrawOpsFor(base::Str(("p" + std::to_string(i) + ".svg").c_str()), &len), nullptr);
  int after = SvgCacheConversionCount();
  for (int i = 1; i < 129; i++) {
    const u8* ops = SvgDrawOpsFor(base::Str(("p" + std::to_string(i) + ".svg").c_str()), &len);
    ASSERT_NE(ops, nullptr);
    EXPECT_NE(testing_ops::OpsText(ops, len).find("LineTo " + std::to_string(i) + " 1"), std::string::npos);
  }
  EXPECT_EQ(SvgCacheConversionCount(), after);  // the 128 still cached were found
  EXPECT_NE(SvgDrawOpsFor(base::Str("p0.svg"), &len), nullptr);
  EXPECT_EQ(SvgCacheConversionCount(), after + 1);  // slot 0 had been reused: converted again
}

TEST_F(SvgCacheTest, MissesAreNotRemembered) {
  AssetsAddRoot(base::Str(dir.path.c_str()));
  int len = 0;
  EXPECT_EQ(SvgDrawOpsFor(base::Str("late.svg"), &len), nullptr);
  Write("late.svg", R"(<svg><path d="M1 1L2 2"/></svg>)");
  EXPECT_NE(SvgDrawOpsFor(base::Str("late.svg"), &len), nullptr);
}

TEST_F(SvgCacheTest, InlineTextsHitOnlyWhenTheTextIsTheSame) {
  std::string a = R"(<svg><path d="M1 1L2 2"/></svg>)";
  std::string b = R"(<svg><path d="M1 1L3 3"/></svg>)";  // same length, another drawing
  int before = SvgCacheConversionCount();
  int lenA = 0, lenB = 0;
  const u8* opsA = SvgDrawOpsForXml(base::Str(a.c_str()), &lenA);
  const u8* opsB = SvgDrawOpsForXml(base::Str(b.c_str()), &lenB);
  ASSERT_TRUE(opsA && opsB);
  EXPECT_NE(testing_ops::OpsText(opsA, lenA), testing_ops::OpsText(opsB, lenB));
  std::string again = a;  // another buffer with the same text
  EXPECT_EQ(SvgDrawOpsForXml(base::Str(again.c_str()), &lenA), opsA);
  EXPECT_EQ(SvgCacheConversionCount(), before + 2);
  EXPECT_EQ(SvgDrawOpsForXml(base::Str("<svg/>"), &lenA), nullptr);
  EXPECT_EQ(SvgDrawOpsForXml(base::Str(""), &lenA), nullptr);
  EXPECT_EQ(lenA, 0);
  // 32 entries round robin: after 32 further texts the first converts again.
  for (int i = 0; i < 32; i++)
    SvgDrawOpsForXml(base::Str(("<svg><path d=\"M0 0L" + std::to_string(i) + " 9\"/></svg>").c_str()), &lenB);
  int mid = SvgCacheConversionCount();
  SvgDrawOpsForXml(base::Str(a.c_str()), &lenA);
  EXPECT_EQ(SvgCacheConversionCount(), mid + 1);
}

}  // namespace
}  // namespace vorn
