// Archive formats by name: the longest matching suffix decides, and a name takes another
// format's extension in place of its own.
#include <gtest/gtest.h>

#include "base/temp_arena_scope.h"
#include "fs/archive/archive_writer.h"
#include "fs/fs_test_util.h"

namespace {

TEST(ArchiveFormats, NamesAndExtensions) {
  TempArenaScope scope;
  struct Case {
    const char* name;
    int format;
  } cases[] = {{"book.CBZ", 1}, {"a.tgz", 4}, {"a.tar.gz", 4}, {".zip", 0},      {"a.gz", 0},
               {"x.7z", 2},     {"x.TAR", 3}, {"x.tzst", 7},   {"x.tar.zst", 7}, {"x.tbz2", 5}};
  for (const Case& c : cases) EXPECT_EQ(ArchiveFormatForName(c.name), c.format) << c.name;
  EXPECT_EQ(Text(ArchiveFormatExt(6)), ".tar.xz");
  EXPECT_EQ(Text(ArchiveFormatExt(0)), "");
  EXPECT_EQ(Text(ArchiveFormatExt(8)), "");
  EXPECT_EQ(Text(ArchiveNameWithFormatTemp("photos.tar.gz", 1)), "photos.zip");
  EXPECT_EQ(Text(ArchiveNameWithFormatTemp("backup.7z", 7)), "backup.tar.zst");
  EXPECT_EQ(Text(ArchiveNameWithFormatTemp("notes", 2)), "notes.7z");
  EXPECT_EQ(Text(ArchiveNameWithFormatTemp("notes.tar", 9)), "notes");
}

}  // namespace
