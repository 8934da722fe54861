// Dropped URI lists turned into local paths: escapes, spaces, hosts, comments and the names a
// path list could not hold; and paths written as file URIs that read back as the same paths.

#include <gtest/gtest.h>

#include <string>

#include "test_str.h"
#include "vorn/base/arena.h"
#include "vorn/runtime/drop_paths.h"

namespace vorn {
namespace {

struct UriCase {
  const char* name;
  const char* list;
  const char* paths;  // null: no path at all
};

TEST(FileUriListToPaths, TableOfCases) {
  const UriCase cases[] = {
      {"comment, empty authority, localhost", "# dragged\r\nfile:///tmp/a%20b\r\nfile://localhost/x\r\n",
       "/tmp/a b\n/x"},
      {"another host is not local", "file://otherhost/p", nullptr},
      {"another host beside a local one", "file://otherhost/p\nfile:///q", "/q"},
      {"localhost in capitals", "file://LocalHost/p", "/p"},
      {"bare absolute path", "/srv/data", "/srv/data"},
      {"relative path", "srv/data", nullptr},
      {"file: without slashes and relative", "file:rel/x", nullptr},
      {"file: with one slash", "file:/etc/hosts", "/etc/hosts"},
      {"other scheme", "https://example.invalid/x", nullptr},
      {"authority only", "file://", nullptr},
      {"spaces and tabs around, inside kept", "  \tfile:///t/x y \t ", "/t/x y"},
      {"bad escape stays", "/a%zz", "/a%zz"},
      {"escape cut short stays", "/a%4", "/a%4"},
      {"escaped percent decodes once", "/a%2520", "/a%20"},
      {"upper-case hex", "/caf%C3%A9", "/caf\xC3\xA9"},
      {"line feed in a name is refused whole", "file:///a%0Ab", nullptr},
      {"NUL in a name is refused whole", "file:///a%00b", nullptr},
      {"refused name between good ones", "file:///ok\nfile:///bad%0a/evil\n/c", "/ok\n/c"},
      {"carriage returns separate", "file:///a\rfile:///b", "/a\n/b"},
      {"only comments and blanks", "# x\n\n   \n", nullptr},
      {"empty list", "", nullptr},
  };
  for (const UriCase& c : cases) {
    SCOPED_TRACE(c.name);
    base::Str got = FileUriListToPaths(nullptr, base::Str(c.list));
    // "<null>" stands for a string without data, so a list that yields no path must give a null
    // string and not an empty one.
    EXPECT_EQ(Std(got), c.paths ? std::string(c.paths) : std::string("<null>"));
    if (got.s) {
      // The byte just past the length must be zero, so the result can also be used as a C string.
      EXPECT_EQ(got.s[got.len], '\0');
    }
    // With a null arena the result belongs to the caller, who frees it.
    base::StrFree(got);
  }
}

TEST(FileUriListToPaths, ResultLivesInTheGivenArena) {
  // Here the arena owns the result: there is no StrFree, and the text has to be compared before
  // ArenaDelete.
  base::Arena* arena = base::ArenaNew();
  u64 before = base::ArenaUsed(arena);
  base::Str got = FileUriListToPaths(arena, base::Str("file:///one\nfile:///two"));
  EXPECT_EQ(Std(got), "/one\n/two");
  EXPECT_GT(base::ArenaUsed(arena), before);
  base::ArenaDelete(arena);
}

struct EncodeCase {
  const char* name;
  const char* paths;
  const char* uris;  // null: nothing written
  int count;
};

// Each URI is followed by the separator, the last one included. Blank and relative entries are
// neither written nor counted, so "rel/x\n/abs" gives a count of 1.
TEST(PathsToFileUriList, TableOfCases) {
  const EncodeCase cases[] = {
      {"two paths around a blank line", "/tmp/a\n\n/tmp/b", "file:///tmp/a\r\nfile:///tmp/b\r\n", 2},
      {"space, percent and hash are escaped", "/t/a b%#?", "file:///t/a%20b%25%23%3F\r\n", 1},
      {"unreserved bytes stay", "/A-z_0.9~/x", "file:///A-z_0.9~/x\r\n", 1},
      {"UTF-8 bytes escaped one by one", "/caf\xC3\xA9", "file:///caf%C3%A9\r\n", 1},
      {"carriage return and tab escaped", "/a\rb\tc", "file:///a%0Db%09c\r\n", 1},
      {"relative path skipped", "rel/x\n/abs", "file:///abs\r\n", 1},
      {"trailing line feed", "/x\n", "file:///x\r\n", 1},
      {"only blanks", "\n\n", nullptr, 0},
      {"empty", "", nullptr, 0},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting at -1 shows that the count is written even when there is nothing to encode and 0 is
    // expected.
    int count = -1;
    base::Str got = PathsToFileUriList(nullptr, base::Str(c.paths), "\r\n", &count);
    EXPECT_EQ(Std(got), c.uris ? std::string(c.uris) : std::string("<null>"));
    EXPECT_EQ(count, c.count);
    base::StrFree(got);
  }
}

TEST(PathsToFileUriList, EveryByteReadsBackAsTheSamePath) {
  std::string path = "/";
  // Zero and the line feed are left out because a path list cannot carry them: the reader refuses
  // names with either, and a line feed separates paths. That leaves 254 byte values after the
  // leading slash.
  for (int b = 1; b < 256; b++) {
    if (b != '\n') path += char(b);
  }
  // The writer ends entries with a bare line feed here, where the table uses "\r\n"; the reader
  // has to accept both. The count argument is optional.
  base::Str uris = PathsToFileUriList(nullptr, base::Str(path.data(), (int)path.size()), "\n");
  base::Str back = FileUriListToPaths(nullptr, uris);
  EXPECT_EQ(Std(back), path);
  base::StrFree(uris);
  base::StrFree(back);
}

}  // namespace
}  // namespace vorn
