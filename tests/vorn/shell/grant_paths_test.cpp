// Lexical path rules behind the file grants: normalisation, resolution against ordered roots
// (first usable root, the "/" root, no escape by "..", no NUL), and the joins around them.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "vorn/base/arena.h"
#include "vorn/shell/capabilities.h"
#include "vorn/shell/shell_test_util.h"

namespace vorn {
namespace {

using shell_test::S;
using shell_test::Str;
using shell_test::Take;

// Checks path handling on plain strings, so no test opens a file or needs a directory to exist.
// NormalizePath reduces a path and reports through a flag whether ".." climbed past its start.
// Capabilities::ResolvePath turns a path into a root and a relative part, and JoinGrantedPath puts
// the two back together. The Resolve helper copies each outcome into std::string before it frees
// the buffers, so expectations can run afterwards. A seeded random test feeds joined results back
// through NormalizePath to tie the functions together.
TEST(NormalizePath, Table) {
  struct Case {
    const char* path;
    const char* normal;
    bool escaped;
  } cases[] = {
      {"/a/./b//c/../d", "/a/b/d", false},
      {"x\\y", "x/y", false},
      {"../x", "x", true},
      {"", ".", false},
      {"/", "/", false},
      {"//", "/", false},
      {"\\\\a", "/a", false},
      {"/..", "/", true},
      {"/../data/x", "/data/x", true},
      {"a/..", ".", false},
      {"a/../..", ".", true},
      {"a/b/../../c", "c", false},
      {"./", ".", false},
      {"a/./b/", "a/b", false},
      {"...", "...", false},
      {"a/..b", "a/..b", false},
      {"/a\\..\\b", "/b", false},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected value, so a call that left it unwritten
    // would fail in rows expecting false as well as in rows expecting true. For "a/../.." the
    // first ".." removes "a" and the second finds nothing to remove, which gives "." with the flag
    // set.
    bool escaped = !c.escaped;
    EXPECT_EQ(Take(NormalizePath(nullptr, base::Str(c.path), &escaped)), c.normal) << c.path;
    EXPECT_EQ(escaped, c.escaped) << c.path;
  }
}

TEST(NormalizePath, IntoTheTempArena) {
  // A null flag pointer is accepted when the caller does not need to know about an escape. The
  // arena result is read with Str, while results made with a null arena go through Take.
  base::Str n = NormalizePath(base::GetTempArena(), base::Str("/x/../y"), nullptr);
  EXPECT_EQ(Str(n), "/y");
}

// One resolution outcome held in strings of its own, so it stays valid after the path and the
// error it came from are freed.
struct Resolved {
  bool ok;
  std::string root, relative, message;
  CapabilityErrorKind kind;
};

Resolved Resolve(const Capabilities& c, const std::string& path, CapabilityAccess access = CapabilityAccess::Read) {
  CapabilityPath out;
  CapabilityError error;
  bool ok = c.ResolvePath(S(path), access, &out, &error);
  // The denial text is built from the error and the kind is read from it, so both must happen
  // before CapabilityErrorFree.
  Resolved r{ok, Str(out.root), Str(out.relative), Take(GrantDenial(nullptr, error)), error.kind};
  out.Free();
  CapabilityErrorFree(&error);
  return r;
}

// Absolute paths are matched against the roots by whole components, so "/ab" is not inside "/a". A
// ".." that climbs above "/" is dropped and "/../a/x" still resolves, but a relative path that
// climbs out is refused. "/a/x/../../b/y" reduces to "/b/y" first and so lands in the second root.
TEST(ResolvePath, AgainstOrderedRoots) {
  Capabilities c;
  c.AddReadRoot(base::Str("/a"));
  // The trailing slash must not survive: "/b/x" is expected to report the root as "/b".
  c.AddReadRoot(base::Str("/b/"));
  struct Case {
    std::string path;
    bool ok;
    const char* root;
    const char* relative;
  } cases[] = {
      {"x", true, "/a", "x"},
      {"notes/a.txt", true, "/a", "notes/a.txt"},
      {"", true, "/a", "."},
      {"/b/x", true, "/b", "x"},
      {"/b", true, "/b", "."},
      {"/a/./c//d/", true, "/a", "c/d"},
      {"\\b\\x\\y", true, "/b", "x/y"},
      {"/../a/x", true, "/a", "x"},
      {"/a/x/../../b/y", true, "/b", "y"},
      {"/ab", false, "", ""},
      {"/c", false, "", ""},
      {"/", false, "", ""},
      {"../x", false, "", ""},
      {"a/../../x", false, "", ""},
      {"/a/../ab", false, "", ""},
      {std::string("/a/x\0/../../etc", 15), false, "", ""},
      {std::string("x\0y", 3), false, "", ""},
      {std::string("/a/secret\0.txt", 15), false, "", ""},
  };
  for (const Case& k : cases) {
    Resolved r = Resolve(c, k.path);
    EXPECT_EQ(r.ok, k.ok) << k.path;
    EXPECT_EQ(r.root, k.root) << k.path;
    EXPECT_EQ(r.relative, k.relative) << k.path;
    if (!k.ok) {
      EXPECT_EQ(r.kind, CapabilityErrorKind::OutsideRoots) << k.path;
      // k.path is a std::string, so the expected text keeps an embedded NUL and the bytes after
      // it. A message cut at the NUL would not match.
      EXPECT_EQ(r.message, "`" + k.path +
                               "` is outside every granted read root; add its directory to "
                               "capabilities.fs.read in the manifest")
          << k.path;
    }
  }
}

TEST(ResolvePath, NoRootsOfTheAccessIsKindOneBeforeAnyPathCheck) {
  Capabilities c;
  // Only reading is granted, so a read root must not count towards write access. The three paths
  // would differ in a path check, one inside "/a", one escaping and one with a NUL, yet all give
  // the same answer.
  c.AddReadRoot(base::Str("/a"));
  for (std::string path : {std::string("/a/x"), std::string("../x"), std::string("a\0b", 3)}) {
    Resolved r = Resolve(c, path, CapabilityAccess::Write);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, CapabilityErrorKind::NotGranted);
    EXPECT_EQ(r.message, "filesystem write is not granted; declare capabilities.fs.write in the manifest");
  }
}

TEST(ResolvePath, EscapingRootsAreSkippedAndRelativePathsTakeTheFirstUsable) {
  Capabilities c;
  // Normalising "../up" leaves "up" with the escape flag set. Ignoring that flag would make "up" a
  // usable first root and the relative path "x" would land there instead of in "/second".
  c.AddReadRoot(base::Str("../up"));
  c.AddReadRoot(base::Str("/second"));
  Resolved r = Resolve(c, "x");
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.root, "/second");
  EXPECT_FALSE(Resolve(c, "/up/x").ok);
}

TEST(ResolvePath, TheRootSlashHoldsEveryAbsolutePath) {
  Capabilities c;
  c.AddWriteRoot(base::Str("/"));
  struct Case {
    const char* path;
    const char* relative;
    const char* joined;
  } cases[] = {{"/", ".", "/"}, {"/etc/x", "etc/x", "/etc/x"}, {"/../tmp", "tmp", "/tmp"}, {"rel", "rel", "/rel"}};
  for (const Case& k : cases) {
    CapabilityPath out;
    // A null error pointer is allowed when only the outcome matters.
    ASSERT_TRUE(c.ResolvePath(base::Str(k.path), CapabilityAccess::Write, &out, nullptr)) << k.path;
    EXPECT_EQ(Str(out.root), "/");
    EXPECT_EQ(Str(out.relative), k.relative) << k.path;
    // The root already ends in a slash, so the join must not add another: "etc/x" gives "/etc/x",
    // and "." gives the root itself.
    EXPECT_EQ(Take(JoinGrantedPath(nullptr, out)), k.joined) << k.path;
    out.Free();
  }
}

TEST(ResolvePath, AFailureLeavesTheOutputEmpty) {
  Capabilities c;
  c.AddReadRoot(base::Str("/a"));
  CapabilityPath out;
  CapabilityError error;
  ASSERT_TRUE(c.ResolvePath(base::Str("/a/x"), CapabilityAccess::Read, &out, &error));
  // The output still holds the earlier success when it is passed in again. The failed call must
  // clear it, or a caller that missed the return value could use the old path.
  EXPECT_FALSE(c.ResolvePath(base::Str("/z"), CapabilityAccess::Read, &out, &error));
  EXPECT_EQ(out.root.s, nullptr);
  EXPECT_EQ(out.relative.s, nullptr);
  EXPECT_EQ(Str(error.subject), "/z");
  EXPECT_EQ(error.access, CapabilityAccess::Read);
  // A success resets the error as well, so a reused error does not show the earlier denial and
  // there is no subject left to free at the end.
  ASSERT_TRUE(c.ResolvePath(base::Str("/a"), CapabilityAccess::Read, &out, &error));
  EXPECT_EQ(error.kind, CapabilityErrorKind::None);
  EXPECT_EQ(error.subject.s, nullptr);
  out.Free();
}

// Whatever the path, a success joins to the root or a path below it without "..".
TEST(ResolvePath, EverySuccessLiesAtOrBelowItsRoot) {
  Capabilities c;
  c.AddReadRoot(base::Str("/srv/data"));
  // With "/" granted, absolute paths outside "/srv/data" still find a root, which keeps the share
  // of successes high.
  c.AddReadRoot(base::Str("/"));
  c.AddReadRoot(base::Str("rel/root"));
  // "b.." and "%2e" are ordinary names that only resemble dot components, and the empty piece
  // helps to produce doubled separators.
  const char* pieces[] = {"..", ".", "a", "/", "\\", "srv", "data", "", "b..", "%2e", "rel", "root"};
  // The fixed seed repeats the same paths on every run, so a failure can be reproduced.
  std::mt19937 rng(165);
  int successes = 0;
  for (int i = 0; i < 20000; i++) {
    std::string path;
    int n = (int)(rng() % 8);
    for (int j = 0; j < n; j++) {
      path += pieces[rng() % 12];
      if (rng() % 2) path += "/";
    }
    CapabilityPath out;
    if (!c.ResolvePath(S(path), CapabilityAccess::Read, &out, nullptr)) continue;
    successes++;
    std::string root = Str(out.root), relative = Str(out.relative);
    std::string joined = Take(JoinGrantedPath(nullptr, out));
    EXPECT_EQ(joined.rfind(root, 0), 0u) << path;
    // The added slashes let one search find ".." as the first, middle or last component: "a/.."
    // becomes "/a/../" and matches, while "b.." becomes "/b../" and does not.
    EXPECT_EQ(("/" + relative + "/").find("/../"), std::string::npos) << path;
    bool normal = false;
    // A joined path must already be in normal form, so normalising it changes nothing. The
    // variable `normal` receives the escape flag, which is why it is expected to be false.
    EXPECT_EQ(Take(NormalizePath(nullptr, S(joined), &normal)), joined) << path;
    EXPECT_FALSE(normal) << path;
    out.Free();
  }
  // Refused paths are skipped in the loop, so this floor stops the test from passing with almost
  // nothing checked.
  EXPECT_GT(successes, 1000);
}

TEST(GrantPaths, JoinsAndTrims) {
  CapabilityPath p{base::Str("C:\\data"), base::Str("x/y")};
  // A root written with backslashes is joined with a backslash, while the separators inside the
  // relative part stay as they are.
  EXPECT_EQ(Take(JoinGrantedPath(nullptr, p)), "C:\\data\\x/y");
  CapabilityPath q{base::Str("/data"), base::Str(".")};
  EXPECT_EQ(Take(JoinGrantedPath(nullptr, q)), "/data");
  struct Join {
    const char* a;
    const char* b;
    const char* joined;
  } joins[] = {{"", "b", "b"}, {"a", "", "a"}, {"a/", "b", "a/b"}, {"a\\", "b", "a\\b"}, {"a", "b", "a/b"}};
  // An empty side yields the other side unchanged, and a trailing separator of either kind is not
  // doubled.
  for (const Join& j : joins) EXPECT_EQ(Take(shell::PathJoin(base::Str(j.a), base::Str(j.b))), j.joined);
  struct Abs {
    const char* path;
    bool absolute;
  } abs[] = {{"/x", true},   {"\\x", true},   {"c:/x", true}, {"Z:\\", true},
             {"c:x", false}, {"1:/x", false}, {"x", false},   {"", false}};
  // A drive letter counts as absolute only with a separator behind it, so "c:x" is relative, and a
  // digit is no drive letter.
  for (const Abs& a : abs) EXPECT_EQ(shell::PathIsAbsolute(base::Str(a.path)), a.absolute) << a.path;
  // The length is passed explicitly because the text begins with a NUL. Trimming removes that NUL
  // along with the outer white space, but keeps the space between x and y.
  EXPECT_EQ(Str(shell::TrimAscii(base::Str(std::string("\0 \t x y\n\x20", 9).c_str(), 9))), "x y");
  base::Vec<base::Str> list;
  list.Append(base::Str("a"));
  // An empty item keeps its place, which shows as two separators in a row in the joined text.
  list.Append(base::Str(""));
  list.Append(base::Str("c"));
  base::StrBuilder b;
  AppendJoined(&b, list, base::Str(", "));
  EXPECT_EQ(Str(b.AsStr()), "a, , c");
}

}  // namespace
}  // namespace vorn
