// The media fixture application loaded as the run command loads it, showing the patch of a
// temporary Git repository (written into a copy of the application): the unified viewer draws
// one column of code and the split viewer two, the JSON editor shows its text, the swatch image
// comes from the application's own folder (and draws nothing through a link out of it), and the
// frame is kept as a PNG.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "component_shell/app_fixture.h"
#include "test_files.h"

namespace vorn::component_shell {
namespace {

std::string Shell(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The patch of a repository whose two files changed after the first commit.
std::string RepositoryPatch(const TestDir& repo) {
  std::string git = "git -C '" + repo.path + "' -c user.name=t -c user.email=t@127.0.0.1 -c commit.gpgsign=false ";
  Shell(git + "init -q");
  { std::ofstream(repo / "lib.rs") << "pub fn add(a: i32, b: i32) -> i32 {\n    a + b\n}\n"; }
  { std::ofstream(repo / "todo.txt") << "write\nread\n"; }
  Shell(git + "add -A && " + git + "commit -q -m first");
  { std::ofstream(repo / "lib.rs") << "pub fn add(a: i64, b: i64) -> i64 {\n    a + b\n}\n"; }
  { std::ofstream(repo / "todo.txt") << "write\nreview\nread\n"; }
  return Shell(git + "diff --no-color");
}

// The patch as a JavaScript template literal.
std::string Literal(const std::string& text) {
  std::string out = "`";
  for (char c : text) {
    if (c == '`' || c == '\\' || c == '$') out += '\\';
    out += c;
  }
  return out + "`";
}

// Counts the elements of the subtree whose text is exactly text.
int CountText(const El* el, const std::string& text, int depth = 0) {
  if (!el || depth > 200) return 0;
  int n = el->text.len > 0 && std::string(el->text.s, (size_t)el->text.len) == text ? 1 : 0;
  for (const El* c = el->firstChild; c; c = c->next) n += CountText(c, text, depth + 1);
  return n;
}

TEST(MediaApp, ShowsARepositoryPatchUnifiedAndSplit) {
  TestDir repo, copy;
  std::string patch = RepositoryPatch(repo);
  ASSERT_NE(patch.find("diff --git a/lib.rs"), std::string::npos) << patch;
  std::filesystem::copy(test::FixtureApp("media"), copy.path, std::filesystem::copy_options::recursive);
  { std::ofstream(copy / "patch.js") << "export const patch = " << Literal(patch) << ";\n"; }

  test::ShellApp app(copy.path);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  EXPECT_FALSE(app.Logged("failed to materialize")) << app.Dump();
  El* unified = app.FindId("unified");
  El* split = app.FindId("split");
  ASSERT_NE(unified, nullptr) << app.Dump();
  ASSERT_NE(split, nullptr);
  // The unchanged line appears once in the unified view and on both sides of the split one.
  EXPECT_GE(CountText(unified, "    a + b"), 1) << app.Dump();
  EXPECT_EQ(CountText(split, "    a + b"), 2 * CountText(unified, "    a + b"));
  EXPECT_NE(app.FindText("review"), nullptr);
  El* swatch = app.FindId("swatch");
  ASSERT_NE(swatch, nullptr);
  Bounds b = swatch->bounds;
  EXPECT_EQ(app.Pixel((int)(b.x + b.w / 2), (int)(b.y + b.h / 2)), (std::vector<int>{217, 119, 6}))
      << "the image from the application's pics folder";
  EXPECT_TRUE(app.Png("media.png"));
}

// The same image through a link that leads out of the application's folder draws nothing: the
// folder's files are read beneath it, never through a link.
TEST(MediaApp, AnImageLinkedFromOutsideTheApplicationDrawsNothing) {
  TestDir copy, outside;
  std::filesystem::copy(test::FixtureApp("media"), copy.path, std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(copy / "pics/swatch.png", outside / "swatch.png");
  ASSERT_EQ(symlink((outside / "swatch.png").c_str(), (copy / "pics/linked.png").c_str()), 0);
  std::string main = ReadAll(copy / "main.js");
  size_t at = main.find("pics/swatch.png");
  ASSERT_NE(at, std::string::npos);
  main.replace(at, 15, "pics/linked.png");
  { std::ofstream(copy / "main.js") << main; }

  test::ShellApp app(copy.path);
  ASSERT_TRUE(app.loaded()) << app.failure();
  app.Draw();
  El* swatch = app.FindId("swatch");
  ASSERT_NE(swatch, nullptr) << app.Dump();
  Bounds b = swatch->bounds;
  EXPECT_NE(app.Pixel((int)(b.x + b.w / 2), (int)(b.y + b.h / 2)), (std::vector<int>{217, 119, 6}));
}

}  // namespace
}  // namespace vorn::component_shell
