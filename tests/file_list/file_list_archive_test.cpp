// Archives as file lists: a tar made by bsdtar in the test's folder loads into sorted rows whose
// folders carry summed sizes, children and parents inside the archive open without a window,
// going up from the archive's root opens the folder that holds the archive, and the factory
// gives archive paths the archive file system.
#include <stdlib.h>

#include "file_list/file_list.h"
#include "fs/archive/archive_index.h"
#include "fs/fs_factory.h"
#include "settings_test_util.h"

namespace {

struct FileListArchiveTest : SettingsTest {
  FileList list{};
  std::string tar;

  void SetUp() override {
    SettingsTest::SetUp();
    std::string src = real + "/src";
    ASSERT_EQ(system(("mkdir -p '" + src + "/Docs/deep' '" + src + "/art'").c_str()), 0);
    WriteAll(src + "/Docs/a.txt", std::string(1000, 'a'));
    WriteAll(src + "/Docs/deep/b.txt", std::string(24, 'b'));
    WriteAll(src + "/zeta.txt", "z");
    WriteAll(src + "/Alpha.txt", "al");
    tar = real + "/pack.tar";
    ASSERT_EQ(system(("bsdtar -cf '" + tar + "' -C '" + src + "' Docs art zeta.txt Alpha.txt").c_str()), 0);
  }
  void TearDown() override {
    FileListFree(&list);
    ArchiveForgetCached();  // the shared index cache outlives the test otherwise
    SettingsTest::TearDown();
  }
  std::string Names() const {
    std::string out;
    for (int i = 0; i < list.count; i++) out += (i ? "," : "") + Std(list.rows[i]->name);
    return out;
  }
  const FileRow* Row(const std::string& name) const {
    for (int i = 0; i < list.count; i++)
      if (Std(list.rows[i]->name) == name) return list.rows[i];
    return nullptr;
  }
};

TEST_F(FileListArchiveTest, LoadsSortedRowsWithFolderSizes) {
  FileSystem* fs = FsxCreateForPath(S("archive://" + tar + "!"));
  ASSERT_TRUE(fs);
  EXPECT_EQ(Std(fs->kind), "archive");
  fs->Quit();

  std::string rootPath = "archive://" + tar + "!";
  ASSERT_TRUE(FileListLoad(&list, S(rootPath)));
  EXPECT_EQ(Names(), "..,art,Docs,Alpha.txt,zeta.txt");
  EXPECT_EQ(list.error[0], 0);
  EXPECT_TRUE(list.dirsNotRenamable);
  // Archive folders are listed with the sum of the files below them.
  EXPECT_EQ(Row("Docs")->size, 1024u);
  EXPECT_EQ(Std(Row("Docs")->sizeText), "1 KB");
  EXPECT_EQ(Std(Row("Alpha.txt")->sizeText), "2 B");
  char buf[PATH_MAX];
  int n = FileListRowPath(&list, 2, buf, sizeof buf);
  EXPECT_EQ(std::string(buf, n), rootPath + "/Docs");
}

TEST_F(FileListArchiveTest, IntoAndOutOfTheArchive) {
  ASSERT_TRUE(FileListLoad(&list, S("archive://" + tar + "!")));
  ASSERT_TRUE(FileListNavigate(&list, "Docs"));
  EXPECT_EQ(Std(list.dir), "archive://" + tar + "!/Docs");
  EXPECT_EQ(Names(), "..,deep,a.txt");
  ASSERT_TRUE(FileListNavigate(&list, "deep"));
  EXPECT_EQ(Names(), "..,b.txt");
  ASSERT_TRUE(FileListGoUp(&list));
  EXPECT_EQ(Std(list.dir), "archive://" + tar + "!/Docs");
  ASSERT_TRUE(FileListGoUp(&list));
  EXPECT_EQ(Std(list.dir), "archive://" + tar + "!");
  ASSERT_TRUE(FileListGoUp(&list));  // above the root: the folder holding the archive
  EXPECT_EQ(Std(list.dir), real);
  EXPECT_TRUE(Row("pack.tar"));
}

TEST_F(FileListArchiveTest, MissingFolderInsideLoadsEmptyWithTheMessage) {
  ASSERT_TRUE(FileListLoad(&list, S(real)));
  ASSERT_TRUE(FileListLoad(&list, S("archive://" + tar + "!/nothing")));
  EXPECT_EQ(list.count, 0);
  EXPECT_NE(list.error[0], 0);
}

}  // namespace
