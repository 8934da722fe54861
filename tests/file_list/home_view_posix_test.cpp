// The home view's rows with and without HOME, the trash row, store rows, and favourites from
// the GTK bookmarks file merged with the program's own; removing a bookmark rewrites the file.
#include "file_list/home_view_posix.h"

#include "base/str_util.h"
#include "base/temp_arena_scope.h"
#include "settings_test_util.h"

namespace {

struct HomeViewTest : SettingsTest {
  std::string home() { return root + "/home"; }
  std::string bookmarks() { return root + "/config/gtk-3.0/bookmarks"; }
  void WriteBookmarks(const std::string& text) {
    mkdir((root + "/config").c_str(), 0700);
    mkdir((root + "/config/gtk-3.0").c_str(), 0700);
    WriteAll(bookmarks(), text);
  }
  // One line per row: label, '|', name, and for stores '|' and the kind.
  std::string Rows() {
    TempArenaScope scope;
    base::Vec<HomeRow> rows;
    HomeViewRowsTemp(&rows);
    std::string out;
    for (const HomeRow& r : rows) {
      out += (r.isHeader ? "# " : "") + Std(r.label) + "|" + Std(r.name);
      if (r.kindText) out += std::string("|") + r.kindText;
      if (!r.isHeader && !r.isDir) out += "|file";
      out += "\n";
    }
    return out;
  }
};

TEST_F(HomeViewTest, WithoutHomeOnlyRootAndStores) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  unsetenv("HOME");
  EXPECT_EQ(Rows(), "# Locations|\n/|/\nDocs|s3://Docs|S3\n");
}

TEST_F(HomeViewTest, LocationsStoresAndTrash) {
  FavoritesInit();
  EXPECT_EQ(Rows(), "# Locations|\n/|/\nhome|" + home() + "\n");
  (void)!system(("mkdir -p '" + root + "/xdg-data/Trash/files'").c_str());
  ASSERT_TRUE(S3StoreAdd("", "A", "S", "bucket", ""));
  ASSERT_TRUE(PutioStoreAdd("", "tok"));
  ASSERT_TRUE(SftpStoreAdd("Box", "host", 22, "me", "pw", "", ""));
  // A put.io store without a name is not shown; an S3 one falls back to its bucket.
  str::Free((*gSettings->PutioStores)[0]->Name);
  (*gSettings->PutioStores)[0]->Name = base::Str();
  str::Free((*gSettings->S3Stores)[0]->Name);
  (*gSettings->S3Stores)[0]->Name = base::Str();
  EXPECT_EQ(Rows(), "# Locations|\n/|/\nhome|" + home() + "\nTrash|" + root +
                        "/xdg-data/Trash/files\nbucket|s3://bucket|S3\nBox|sftp://Box|sftp\n");
}

// HOME/OneDrive is shown after the home folder when it is a folder, also through a link; a
// plain file or a dangling link of that name is not.
TEST_F(HomeViewTest, OneDriveFolderRow) {
  FavoritesInit();
  std::string one = home() + "/OneDrive";
  struct Case {
    const char* make;
    bool shown;
  } cases[] = {
      {"touch '%s'", false},
      {"ln -s missing '%s'", false},
      {"mkdir '%s'", true},
      {"mkdir -p '%s.real' && ln -s OneDrive.real '%s'", true},
  };
  for (const Case& c : cases) {
    (void)!system(("rm -rf '" + one + "' '" + one + ".real'").c_str());
    char cmd[1024];
    snprintf(cmd, sizeof cmd, c.make, one.c_str(), one.c_str());
    ASSERT_EQ(system(cmd), 0) << cmd;
    std::string want = "# Locations|\n/|/\nhome|" + home() + "\n" + (c.shown ? "OneDrive|" + one + "\n" : "");
    EXPECT_EQ(Rows(), want) << c.make;
  }
}

TEST_F(HomeViewTest, FavouritesMergeBookmarksAndOwn) {
  FavoritesInit();
  std::string a = home() + "/a dir", b = home() + "/b", gone = home() + "/gone", f = home() + "/notes.txt";
  for (const std::string& d : {a, b, gone}) ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
  WriteAll(f, "x");
  WriteBookmarks("file://" + home() +
                 "/a%20dir Project A\n"
                 "sftp://elsewhere/x Remote\n"
                 "file:///no/such/folder\n"
                 "file://" +
                 b + "\n");
  ASSERT_TRUE(FavoriteAdd(S(gone)));
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  ASSERT_TRUE(FavoriteAdd("s3://Docs/photos/2024"));
  ASSERT_TRUE(FavoriteAdd(S(f)));
  ASSERT_FALSE(FavoriteAdd(S(a)));  // the bookmarks list it already
  ASSERT_EQ(rmdir(gone.c_str()), 0);
  EXPECT_EQ(Rows(), "# Locations|\n/|/\nhome|" + home() + "\nDocs|s3://Docs|S3\n# Favorites|\n" + "Project A|" + a +
                        "\nfolder|/no/such/folder\nb|" + b + "\n2024|s3://Docs/photos/2024\nnotes.txt|" + f +
                        "|file\n");
}

TEST_F(HomeViewTest, RemovingABookmarkRewritesOnlyItsLine) {
  std::string a = home() + "/a", b = home() + "/b";
  ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(b.c_str(), 0700), 0);
  WriteBookmarks("file://" + a + " A\nsmb://server/share\nfile://" + b + "\n");
  EXPECT_TRUE(ExplorerFavoriteContains(S(a + "/")));
  EXPECT_FALSE(ExplorerFavoriteContains(S(home() + "/A")));
  EXPECT_TRUE(ExplorerFavoriteRemove(S(a)));
  EXPECT_EQ(ReadAll(bookmarks()), "smb://server/share\nfile://" + b + "\n");
  EXPECT_FALSE(ExplorerFavoriteRemove(S(a)));

  FavoritesInit();
  EXPECT_TRUE(FavoriteContains(S(b)));
  EXPECT_TRUE(FavoriteRemove(S(b)));
  EXPECT_EQ(ReadAll(bookmarks()), "smb://server/share\n");
}

}  // namespace
