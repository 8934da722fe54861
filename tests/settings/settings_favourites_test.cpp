// Stored locations, favourites (deduplication across '/', links and letter case), moving them,
// the saved window layout and the command history.
#include <functional>

#include "base/file.h"
#include "base/str_util.h"
#include "settings_test_util.h"

namespace {

// Follows locations from the paths a user sees to the form kept in the settings file and back.
// Local paths are stored behind "win32:" and store paths behind the account's Id, so favourites
// survive a renamed account and stop resolving when it is gone. Favourites, window tabs and the
// command history are changed through their own calls and then read back, often after a reload, to
// show that the file holds the same state. FavoritesInit has to run before these calls, since they
// work on the loaded settings.
std::string StoredOf(const std::string& path) {
  base::Str s = StoredFromPathDup(S(path));
  std::string out = Std(s);
  str::Free(s);
  return out;
}

// The reverse of StoredOf. The returned string belongs to the caller, so it is copied out and then
// freed.
std::string PathOf(const std::string& stored) {
  base::Str s = PathFromStoredDup(S(stored));
  std::string out = Std(s);
  str::Free(s);
  return out;
}

std::string S3Id(int i) { return Std((*gSettings->S3Stores)[i]->Id); }

TEST_F(SettingsTest, StoredLocationsRoundTrip) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  std::string id = S3Id(0);
  ASSERT_TRUE(IsStoreId(id, "Docs")) << id;

  struct Case {
    std::string path, stored, back;
  } cases[] = {
      {"/Users/a/b", "win32:/Users/a/b", "/Users/a/b"},
      {"s3://Docs/x/y/", id + ":x/y", "s3://Docs/x/y"},
      {"S3://docs", id + ":", "s3://Docs"},
      {"s3://Unknown/x", "<null>", ""},
      {"archive:///tmp/a.zip!/inner", "<null>", ""},
      {"::home", "win32:::home", "::home"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredOf(c.path), c.stored) << c.path;
    // A location that can't be stored has no text to convert back.
    if (c.stored != "<null>") {
      EXPECT_EQ(PathOf(c.stored), c.back) << c.stored;
    }
  }
  // Texts without an id of two or more characters come back unchanged.
  for (const char* text : {"C:\\src", "::home", "no colon", "/a/b:c", "x://full/path"}) {
    EXPECT_EQ(PathOf(text), text);
  }
  EXPECT_EQ(PathOf("WIN32:/z"), "/z");
  // An Id that matches no account gives null, not the text unchanged, so callers can tell a lost
  // store from a plain path.
  EXPECT_EQ(PathOf("Gone-00000000:x"), "<null>");
}

TEST_F(SettingsTest, FavouritesDeduplicateAcrossTrailingSlashAndLinks) {
  FavoritesInit();
  std::string dir = root + "/home/Projects";
  std::string upper = root + "/home/PROJECTS";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  // Both folders must exist as separate ones for the letter-case check, which needs a
  // case-sensitive file system.
  ASSERT_EQ(mkdir(upper.c_str(), 0700), 0);
  ASSERT_EQ(symlink(dir.c_str(), (root + "/home/link").c_str()), 0);

  EXPECT_TRUE(FavoriteAdd(S(dir)));
  EXPECT_FALSE(FavoriteAdd(S(dir + "/")));
  // The link resolves to the folder already stored, so it counts as a duplicate.
  EXPECT_FALSE(FavoriteAdd(S(root + "/home/link")));
  EXPECT_EQ(FavoritesCount(), 1);
  EXPECT_TRUE(FavoriteIsStored(S(root + "/home/link/")));
  // Another folder that differs only in letter case is another favourite on Linux.
  EXPECT_FALSE(FavoriteIsStored(S(upper)));
  EXPECT_TRUE(FavoriteAdd(S(upper)));
  EXPECT_EQ(FavoritesCount(), 2);
  // Without an account of that name there is no Id to store, so the add fails.
  EXPECT_FALSE(FavoriteAdd("s3://NoSuchStore/x"));
  EXPECT_FALSE(FavoriteAdd("archive:///tmp/a.zip!/x"));
  EXPECT_NE(ReadAll(file).find("Name = win32:" + dir + "\n"), std::string::npos);

  Reload();
  ASSERT_EQ(FavoritesCount(), 2);
  EXPECT_EQ(Std(FavoriteAt(0)), dir);
  EXPECT_TRUE(FavoriteRemove(S(dir + "/")));
  EXPECT_EQ(FavoritesCount(), 1);
  EXPECT_EQ(Std(FavoriteAt(0)), upper);
}

TEST_F(SettingsTest, FavouriteOfARemovedStoreResolvesToNull) {
  FavoritesInit();
  ASSERT_TRUE(S3StoreAdd("Docs", "A", "S", "bucket", ""));
  ASSERT_TRUE(FavoriteAdd("s3://Docs/photos"));
  EXPECT_EQ(Std(FavoriteAt(0)), "s3://Docs/photos");
  // The record is freed while the list still holds its pointer; after RemoveAt there would be
  // nothing left to reach it by.
  FreeStruct(&gS3StoreInfo, (*gSettings->S3Stores)[0]);
  gSettings->S3Stores->RemoveAt(0);
  // The favourite was resolved while the store existed, so it has to be resolved again after the
  // list is changed by hand.
  ResolveFavorites();
  // The entry itself stays, and code that walks the favourites has to expect a null path among
  // them.
  EXPECT_EQ(FavoritesCount(), 1);
  EXPECT_EQ(FavoriteAt(0).s, nullptr);
}

TEST_F(SettingsTest, MovingFavourites) {
  FavoritesInit();
  std::string a = root + "/home/a", b = root + "/home/b", c = root + "/home/c";
  for (const std::string& d : {a, b, c}) {
    ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
    ASSERT_TRUE(FavoriteAdd(S(d)));
  }
  auto order = [] {
    std::string out;
    for (int i = 0; i < FavoritesCount(); i++) out += Std(path::GetBaseNameTemp(FavoriteAt(i)));
    return out;
  };
  // The first folder is placed just before the second: a, b, c becomes b, a, c.
  EXPECT_TRUE(FavoriteMove(S(a), S(c)));
  EXPECT_EQ(order(), "bac");
  // A null target means the end of the list, so b, a, c becomes a, c, b.
  EXPECT_TRUE(FavoriteMove(S(b), base::Str()));
  EXPECT_EQ(order(), "acb");
  EXPECT_FALSE(FavoriteMove(S(c), S(c)));
  EXPECT_FALSE(FavoriteMove(S(a), S(c)));  // already just before it
  EXPECT_EQ(order(), "acb");
}

namespace {
// Kept outside the test because the listener is a plain function and can't capture a local
// counter. The test resets it before use.
int gFavoritesHeard = 0;
void HearFavorites() { gFavoritesHeard++; }
}  // namespace

// The listener (the desktop's jump list) hears every change of the favourites, and a move that
// changes nothing tells it nothing.
TEST_F(SettingsTest, FavouriteChangesReachTheListener) {
  FavoritesInit();
  FavoritesListener saved = FavoritesSetListener(&HearFavorites);
  gFavoritesHeard = 0;
  std::string a = root + "/home/a", b = root + "/home/b";
  ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(b.c_str(), 0700), 0);
  struct Step {
    const char* what;
    std::function<bool()> run;
    bool result;
    int heard;  // the listener's count after the step
  };
  const Step steps[] = {
      {"add a", [&] { return FavoriteAdd(S(a)); }, true, 1},
      {"add b", [&] { return FavoriteAdd(S(b)); }, true, 2},
      {"move b before a", [&] { return FavoriteMove(S(b), S(a)); }, true, 3},
      {"move b before a again", [&] { return FavoriteMove(S(b), S(a)); }, false, 3},
      {"remove a", [&] { return FavoriteRemove(S(a)); }, true, 4},
  };
  // The steps build on each other and the expected counts are running totals. The repeated move
  // returns false and leaves the count at 3.
  for (const Step& step : steps) {
    EXPECT_EQ(step.run(), step.result) << step.what;
    EXPECT_EQ(gFavoritesHeard, step.heard) << step.what;
  }
  // Puts the earlier listener back, so later tests in the same process don't call this one. The
  // returned value also confirms that ours was still installed.
  EXPECT_EQ(FavoritesSetListener(saved), &HearFavorites);
}

TEST_F(SettingsTest, WindowLayoutRoundTrip) {
  FavoritesInit();
  WindowLayoutAddDock(true, false, 0.5f, 0);  // no layout yet: nothing
  EXPECT_EQ(WindowLayoutDockCount(), 0);
  // Saving fails when no layout has been begun.
  EXPECT_FALSE(WindowLayoutSave(0));

  // Begin starts the layout, and the docks and tabs that follow are appended to it. Tabs go to the
  // dock added last, so all three land in dock 1 and dock 0 has none.
  WindowLayoutBegin(10, 20, 800, 600, true);
  WindowLayoutAddDock(true, true, 0.25f, 0);
  WindowLayoutAddDock(false, false, 0.5f, 2);
  WindowLayoutAddTab("::home");
  WindowLayoutAddTab(S(root));
  WindowLayoutAddTab("archive:///tmp/a.zip!/x");
  ASSERT_TRUE(WindowLayoutSave(1));

  Reload();
  int x, y, dx, dy, focused;
  bool maximized;
  ASSERT_TRUE(WindowLayoutGetPlacement(&x, &y, &dx, &dy, &maximized, &focused));
  // Weights keep x and y apart within one comparison: 10 and 20 with a size sum of 1400 give
  // 10201400.
  EXPECT_EQ(x * 1000000 + y * 10000 + dx + dy, 10 * 1000000 + 20 * 10000 + 1400);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(focused, 1);
  ASSERT_EQ(WindowLayoutDockCount(), 2);
  bool split, vertical;
  float ratio;
  int active;
  ASSERT_TRUE(WindowLayoutDockAt(0, &split, &vertical, &ratio, &active));
  EXPECT_TRUE(split && vertical);
  EXPECT_FLOAT_EQ(ratio, 0.25f);
  EXPECT_EQ(WindowLayoutTabCount(0), 0);
  ASSERT_EQ(WindowLayoutTabCount(1), 3);
  EXPECT_EQ(Std(WindowLayoutTabAt(1, 0)), "::home");
  EXPECT_EQ(Std(WindowLayoutTabAt(1, 1)), root);
  // An archive path is refused as a favourite, yet a tab keeps it as it stands.
  EXPECT_EQ(Std(WindowLayoutTabAt(1, 2)), "archive:///tmp/a.zip!/x");
  EXPECT_EQ(WindowLayoutTabAt(1, 3).s, nullptr);
  EXPECT_FALSE(WindowLayoutDockAt(2, &split, &vertical, &ratio, &active));
  EXPECT_NE(ReadAll(file).find("Location = win32:" + root + "\n"), std::string::npos);
}

TEST_F(SettingsTest, CommandHistoryKeepsTheLatestHundred) {
  FavoritesInit();
  CommandHistoryAdd("make", "/src");
  CommandHistoryAdd("ls", "/src");
  // Repeating a command in the same folder moves its entry to the front, so the count stays at 2.
  CommandHistoryAdd("make", "/src");
  ASSERT_EQ(CommandHistoryCount(), 2);
  EXPECT_EQ(Std(CommandHistoryCommandAt(0)), "make");
  CommandHistoryAdd("make", "/SRC");  // another folder on Linux
  EXPECT_EQ(CommandHistoryCount(), 3);
  CommandHistoryAdd(base::Str(""), "/src");
  EXPECT_EQ(CommandHistoryCount(), 3);
  CommandHistoryRemove("make", "/src");
  // Removal needs both command and folder to match: "make" in "/SRC" and "ls" remain.
  EXPECT_EQ(CommandHistoryCount(), 2);

  // The 2 entries left plus 101 new ones make 103. The oldest three are dropped, "cmd0" among
  // them, which leaves "cmd100" down to "cmd1".
  for (int i = 0; i < 101; i++) CommandHistoryAdd(S("cmd" + std::to_string(i)), "/d");
  ASSERT_EQ(CommandHistoryCount(), 100);
  EXPECT_EQ(Std(CommandHistoryCommandAt(0)), "cmd100");
  EXPECT_EQ(Std(CommandHistoryCommandAt(99)), "cmd1");
  EXPECT_EQ(CommandHistoryCommandAt(100).s, nullptr);
  Reload();
  EXPECT_EQ(CommandHistoryCount(), 100);
  EXPECT_EQ(Std(CommandHistoryDirectoryAt(5)), "/d");
}

TEST_F(SettingsTest, KeyBindingsAndUserCommandsAreRead) {
  MakeDataDir();
  WriteAll(file,
           "KeyBindings [\n\t[\n\t\tCommand = Copy\n\t\tKeys = ctrl-c, f5\n\t]\n]\n"
           "UserCommands [\n\t[\n\t\tName = Build\n\t\tCommand = make {dir}\n\t]\n]\n");
  FavoritesInit();
  base::Str cmd, keys, name;
  ASSERT_EQ(KeyBindingCount(), 1);
  ASSERT_TRUE(KeyBindingAt(0, &cmd, &keys));
  EXPECT_EQ(Std(cmd) + "|" + Std(keys), "Copy|ctrl-c, f5");
  ASSERT_TRUE(UserCommandAt(0, &name, &cmd, &keys));
  EXPECT_EQ(Std(name) + "|" + Std(cmd), "Build|make {dir}");
  // The variable still held "ctrl-c, f5" from the call above, so this also shows that a missing
  // Keys field overwrites it with an empty string.
  EXPECT_EQ(keys.len, 0);
  EXPECT_FALSE(UserCommandAt(1, &name, &cmd, &keys));
}

}  // namespace

namespace {

// A store given in the file without an Id gets one at start-up and the file is written at
// once; a favourite stored by Id follows the store when its name is changed in the file.
TEST_F(SettingsTest, StoreIdsAtStartUpAndFavouritesFollowRenames) {
  MakeDataDir();
  WriteAll(file, "PixeldrainStores [\n\t[\n\t\tName = Pix\n\t]\n]\n");
  FavoritesInit();
  std::string text = ReadAll(file);
  size_t at = text.find("Id = Pix-");
  ASSERT_NE(at, std::string::npos) << text;
  // Skips the 5 characters of "Id = " and takes 12: "Pix-" and the 8 that follow it.
  std::string id = text.substr(at + 5, 12);
  EXPECT_TRUE(IsStoreId(id, "Pix")) << id;
  ASSERT_TRUE(FavoriteAdd("pixeldrain://pix/music/"));
  EXPECT_NE(ReadAll(file).find("Name = " + id + ":music\n"), std::string::npos);
  // Drops the loaded state, so the next FavoritesInit reads the edited file afresh.
  FavoritesFree();

  text = ReadAll(file);
  // The newline in the search text matters: the favourite's own line starts with "Name = Pix-" and
  // comes earlier in the file, so a shorter search would change that line instead. 11 is the
  // length of the replaced text, newline included.
  text.replace(text.find("Name = Pix\n"), 11, "Name = Tunes\n");
  WriteAll(file, text);
  FavoritesInit();
  ASSERT_EQ(FavoritesCount(), 1);
  EXPECT_EQ(Std(FavoriteAt(0)), "pixeldrain://Tunes/music");
}

}  // namespace
