// The cleaner database and engine: which sections the INI reader keeps and how it reads their
// rules, a downloaded entry taking a built-in one's place (never the Recycle Bin's), categories
// and display names, the wildcard matcher, the loaded built-in database with a back end that
// detects everything, the queue and worker over a scripted back end that walks and deletes files
// in a temporary folder (threads started by a seam that runs them when the test says), and the
// download of winapp2.ini from a stand-in server on 127.0.0.1: accepted, refused, failed, unsaved,
// the old file intact each time.

#include "places/cleaner/cleaner_db.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/temp_arena_scope.h"
#include "http_test_server.h"
#include "settings/app_data.h"
#include "test_files.h"

namespace {

std::string CleanStr(base::Str s) { return s.s ? std::string(s.s, (size_t)s.len) : std::string(); }
base::Str CleanBytes(const std::string& s) { return base::Str(s.data(), (int)s.size()); }

CleanEntry* CleanFind(CleanDb* db, const char* name) {
  for (CleanEntry* e : db->entries)
    if (CleanStr(e->name) == name) return e;
  return nullptr;
}

std::string CleanCategoryOf(CleanDb* db, const CleanEntry* e) {
  return e && e->category >= 0 ? CleanStr(db->categories[e->category].name) : "<none>";
}

TEST(CleanIniTest, KeepsOnlyEntriesThatDetectAndClean) {
  CleanDb* db = CleanDbNew();
  ParseIni(db,
           base::Str("; comment\n"
                     "[No Detect *]\nLangSecRef=3025\nFileKey1=%Temp%|*\n"
                     "[No Rules]\nDetect=HKCU\\Software\r\n"
                     "[Numberless FileKey]\nDetect=HKCU\\X\nFileKey=%Temp%|*\n"
                     "[Recurse Word *]\r\nDetectFile=%AppData%\\App\r\nFileKey1=%AppData%\\App\\Cache|RECURSE\r\n"
                     "\xEF\xBB\xBF[Bare Path]\n  detectfile2 = C:\\App  \nfilekey7=C:\\App\\Logs\nFileKey8=|*.log\n"
                     "[Three Parts]\nSpecialDetect=DET_CHROME\nFileKey1=C:\\A|*.tmp|REMOVESELF|extra\n"
                     "FileKey2=C:\\CleanBytes||RECURSE\nRegKey1=HKCU\\Software\\App|Value\nRegKey=HKCU\\Ignored\n"
                     "ExcludeKey1=PATH|C:\\A\\keep\\|*.cfg\nExcludeKey2=FILE\nKeepNewerThanHours=48\n"
                     "Default=false\nWarning=Careful.\nEmpty=\n"
                     "[Winapp2.ini]\nDetect=HKCU\\X\nFileKey1=C:\\X|*\n"
                     "[Version Info]\nDetect=HKCU\\X\nFileKey1=C:\\X|*\n"),
           false);
  std::vector<std::string> names;
  for (CleanEntry* e : db->entries) names.push_back(CleanStr(e->name));
  EXPECT_EQ(names, (std::vector<std::string>{"Recurse Word", "Bare Path", "Three Parts"}));

  CleanEntry* recurse = CleanFind(db, "Recurse Word");
  ASSERT_TRUE(recurse && recurse->fileRules.len == 1);
  EXPECT_EQ(CleanStr(recurse->detectFile[0]), "%AppData%\\App") << "DetectFile without a number";
  EXPECT_EQ(CleanStr(recurse->fileRules[0].pattern), "*");
  EXPECT_EQ(recurse->fileRules[0].flag, kCleanRecurse);
  EXPECT_TRUE(recurse->isDefault);

  CleanEntry* bare = CleanFind(db, "Bare Path");
  ASSERT_TRUE(bare && bare->fileRules.len == 1) << "a rule without a path is dropped";
  EXPECT_EQ(CleanStr(bare->detectFile[0]), "C:\\App") << "a numbered DetectFile, key case ignored";
  EXPECT_EQ(CleanStr(bare->fileRules[0].path), "C:\\App\\Logs");
  EXPECT_EQ(CleanStr(bare->fileRules[0].pattern), "*");
  EXPECT_EQ(bare->fileRules[0].flag, kCleanNoFlag);

  CleanEntry* three = CleanFind(db, "Three Parts");
  ASSERT_TRUE(three && three->fileRules.len == 2 && three->regRules.len == 1 && three->excludes.len == 1);
  EXPECT_EQ(CleanStr(three->fileRules[0].pattern), "*.tmp");
  EXPECT_EQ(three->fileRules[0].flag, kCleanRemoveSelf) << "text after the third part is dropped";
  EXPECT_EQ(CleanStr(three->fileRules[1].pattern), "*") << "an empty pattern";
  EXPECT_EQ(three->fileRules[1].flag, kCleanRecurse);
  EXPECT_EQ(CleanStr(three->regRules[0].value), "Value");
  EXPECT_EQ(three->excludes[0].kind, 1);
  EXPECT_EQ(CleanStr(three->excludes[0].pattern), "*.cfg");
  EXPECT_EQ(three->keepHours, 48);
  EXPECT_FALSE(three->isDefault) << "only \"True\" checks by default";
  EXPECT_EQ(CleanStr(three->warning), "Careful.");
  EXPECT_EQ(CleanCategoryOf(db, three), "Other Applications");
  CleanDbFree(db);
}

TEST(CleanIniTest, DownloadedEntriesReplaceBuiltInOnesButNeverTheRecycleBin) {
  CleanDb* db = CleanDbNew();
  ParseIni(db,
           base::Str("[Windows Logs *]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\Old|*\n"
                     "[Windows Recycle Bin *]\nLangSecRef=3025\nDetect=HKCU\\A\nSpecial=RecycleBin\n"
                     "[Other *]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\Other|*\n"),
           false);
  ParseIni(db,
           base::Str("; Version: 250101\n"
                     "[WINDOWS LOGS *]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\New|*\n"
                     "[windows recycle bin]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\Bin|*\n"
                     "[Twice]\nDetect=HKLM\\A\nFileKey1=C:\\1|*\n"
                     "[Twice]\nDetect=HKLM\\A\nFileKey1=C:\\2|*\n"
                     "; Version: not this one\n"),
           true);
  std::vector<std::string> names;
  for (CleanEntry* e : db->entries) names.push_back(CleanStr(e->name) + (e->fromFile ? "+" : ""));
  EXPECT_EQ(names, (std::vector<std::string>{"WINDOWS LOGS+", "Windows Recycle Bin", "Other", "windows recycle bin+",
                                             "Twice+", "Twice+"}));
  EXPECT_EQ(CleanStr(db->entries[0]->fileRules[0].path), "C:\\New") << "the replacement takes the slot";
  EXPECT_TRUE(db->entries[1]->recycleBin);
  EXPECT_EQ(CleanStr(db->version), "250101");
  CleanDbFree(db);
}

TEST(CleanIniTest, CategoriesAndDisplayNames) {
  CleanDb* db = CleanDbNew();
  ParseIni(db,
           base::Str("[Zeta Tool]\nSection=Zeta Tools\nDetect=HKLM\\A\nFileKey1=C:\\Z|*\n"
                     "[Misc]\nDetect=HKLM\\A\nFileKey1=C:\\M|*\n"
                     "[Alpha Cache]\nLangSecRef=9999\nSection=alpha tools\nDetect=HKLM\\A\nFileKey1=C:\\A|*\n"
                     "[Google Chrome Caches]\nLangSecRef=3029\nDetect=HKLM\\A\nFileKey1=C:\\C|*\n"
                     "[Cleaner for Safari cookies]\nLangSecRef=3028\nDetect=HKLM\\A\nFileKey1=C:\\CleanStr|*\n"
                     "[Safari]\nLangSecRef=3028\nDetect=HKLM\\A\nFileKey1=C:\\S2|*\n"
                     "[Windows Logs]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\W|*\n"
                     "[More Zeta]\nSection=ZETA TOOLS\nDetect=HKLM\\A\nFileKey1=C:\\Z2|*\n"),
           false);
  for (CleanEntry* e : db->entries) e->detected = true;
  CleanDbSortShown(db);
  std::vector<std::string> shown;
  for (int c : db->shown) shown.push_back(CleanStr(db->categories[c].name));
  EXPECT_EQ(shown, (std::vector<std::string>{"Windows", "Google Chrome", "Safari", "alpha tools", "Zeta Tools",
                                             "Other Applications"}));
  EXPECT_EQ(CleanStr(CleanFind(db, "Google Chrome Caches")->displayName), "Caches");
  EXPECT_EQ(CleanStr(CleanFind(db, "Cleaner for Safari cookies")->displayName), "cookies")
      << "a word start within 25 bytes";
  EXPECT_EQ(CleanStr(CleanFind(db, "Safari")->displayName), "Safari") << "not longer than the category";
  EXPECT_EQ(CleanStr(CleanFind(db, "Windows Logs")->displayName), "Logs");
  CleanDbFree(db);
}

TEST(CleanWildMatchTest, Table) {
  struct Case {
    const char* pattern;
    const char* name;
    bool want;
  } cases[] = {
      {"*.*", "README", true},
      {"*.*", "", true},
      {"*.log", "log", false},
      {"*.log", "a.LOG", true},
      {"*.log", ".log", true},
      {"a?c", "abc", true},
      {"a?c", "aXc", true},
      {"a?c", "ac", false},
      {"a?c", "abbc", false},
      {"thumbcache_*.db", "THUMBCACHE_32.db", true},
      {"*", "", true},
      {"", "", true},
      {"", "a", false},
      {"*a*b*c", "xxaxxbxxc", true},
      {"*a*b*c", "xxaxxbxx", false},
      {"**", "x", true},
      {"a*", "b", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CleanWildMatch(base::Str(c.pattern), base::Str(c.name)), c.want) << c.pattern << " " << c.name;
  }
  // Many stars against a long name that nearly matches: no exponential retries.
  std::string pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", name(20000, 'a');
  EXPECT_FALSE(CleanWildMatch(CleanBytes(pattern), CleanBytes(name)));
}

// --- The loaded database with a back end that detects everything ---

bool gCleanDetectAll = false;

const CleanBackend kCleanDetectAll{
    [](const CleanEntry*) { return gCleanDetectAll; },
    [](const CleanEntry*, CleanWalk*) {},
    [](base::Str) { return false; },
    [](base::Str, base::Str) { return false; },
    [](const CleanEntry*) {},
    [](u64*, u64*) { return false; },
    [] { return false; },
};

TEST(CleanBuildTest, BuiltInDatabaseAndTemplate) {
  gCleanDetectAll = true;
  CleanSetBackend(&kCleanDetectAll);
  CleanDb* db = CleanBuildDb(base::Str());
  CleanSetBackend(nullptr);
  EXPECT_EQ(db->entries.len, 23 + 4 * 5);
  std::vector<std::string> shown;
  for (int c : db->shown) shown.push_back(CleanStr(db->categories[c].name));
  EXPECT_EQ(shown, (std::vector<std::string>{"Windows", "Microsoft Edge", "Google Chrome", "Mozilla Firefox", "Brave",
                                             "Vivaldi", "Developer Tools"}));
  CleanEntry* caches = CleanFind(db, "Google Chrome Caches");
  ASSERT_TRUE(caches);
  EXPECT_EQ(CleanStr(caches->displayName), "Caches");
  EXPECT_EQ(CleanStr(caches->detectFile[0]), "%LocalAppData%\\Google\\Chrome\\User Data");
  EXPECT_EQ(CleanStr(caches->fileRules[0].path), "%LocalAppData%\\Google\\Chrome\\User Data\\*\\*Cache*");
  CleanEntry* temp = CleanFind(db, "Windows Temporary Files");
  ASSERT_TRUE(temp);
  EXPECT_EQ(temp->keepHours, 24);
  EXPECT_EQ(temp->fileRules.len, 3);
  EXPECT_EQ(CleanFind(db, "Windows Error Reporting")->fileRules.len, 9);
  EXPECT_TRUE(CleanFind(db, "Windows Recycle Bin")->recycleBin);
  EXPECT_FALSE(CleanFind(db, "npm Cache")->isDefault);
  // Each category's cleaners by display name, shorter first on a common prefix.
  const CleanCategory& edge = db->categories[CleanFind(db, "Microsoft Edge Caches")->category];
  std::vector<std::string> edgeNames;
  for (int i : edge.entries) edgeNames.push_back(CleanStr(db->entries[i]->displayName));
  EXPECT_EQ(edgeNames, (std::vector<std::string>{"Caches", "Telemetry", "Web Browsing Cookies", "Web Browsing History",
                                                 "Web Storage"}));
  CleanDbFree(db);

  gCleanDetectAll = false;
  db = CleanBuildDb(base::Str());
  EXPECT_EQ(db->shown.len, 0) << "this platform detects nothing";
  CleanDbFree(db);
}

// --- The engine over a scripted back end ---

struct CleanDeferred {
  std::vector<base::Func0> started;
  bool refuse = false;
};
CleanDeferred* gCleanDeferred = nullptr;

bool CleanDeferStart(base::Func0 fn) {
  if (gCleanDeferred->refuse) return false;
  gCleanDeferred->started.push_back(fn);
  return true;
}

// The scripted back end walks every regular file of a rule's path (a real folder here), reports
// one file as in use, and deletes with unlink; the Recycle Bin holds what the test says.
struct CleanScriptedBin {
  u64 bytes = 0, items = 0;
  bool emptyFails = false;
  int emptied = 0;
};
CleanScriptedBin* gCleanBin = nullptr;

void CleanScriptedWalk(const CleanEntry* e, CleanWalk* walk) {
  for (const CleanFileRule& r : e->fileRules) {
    std::string dir = CleanStr(r.path);
    DIR* d = opendir(dir.c_str());
    if (!d) continue;
    std::vector<std::string> names;
    while (dirent* de = readdir(d)) names.push_back(de->d_name);
    closedir(d);
    for (const std::string& n : names) {
      if (n == "." || n == ".." || !CleanWildMatch(r.pattern, CleanBytes(n))) continue;
      std::string path = dir + "/" + n;
      struct stat st;
      if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (n == "busy.tmp") {
        walk->inUse++;
        continue;
      }
      walk->callback(walk, CleanBytes(path), base::Str(), (u64)st.st_size, false);
    }
  }
  if (walk->collect && e->regRules.len > 0) walk->callback(walk, e->regRules[0].key, e->regRules[0].value, 10, true);
}

const CleanBackend kCleanScripted{
    [](const CleanEntry*) { return true; },
    &CleanScriptedWalk,
    [](base::Str path) { return unlink(CleanStr(path).c_str()) == 0; },
    [](base::Str, base::Str) { return false; },
    [](const CleanEntry*) {},
    [](u64* bytes, u64* items) {
      *bytes = gCleanBin->bytes;
      *items = gCleanBin->items;
      return true;
    },
    [] {
      gCleanBin->emptied++;
      return !gCleanBin->emptyFails;
    },
};

class CleanEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CleanStateReset();
    gCleanDeferred = &deferred;
    gCleanBin = &bin;
    gCleanSeams.startThread = &CleanDeferStart;
    CleanSetBackend(&kCleanScripted);
    savedDataDir = gTestDataDir;
    dataRoot = dir / "data";
    mkdir(dataRoot.c_str(), 0700);
    gTestDataDir = base::Str(dataRoot.c_str());
  }
  void TearDown() override {
    RunStarted();
    CleanStateReset();
    gCleanSeams = CleanSeams{};
    CleanSetBackend(nullptr);
    gCleanDeferred = nullptr;
    gCleanBin = nullptr;
    gTestDataDir = savedDataDir;
    unsetenv("MVX_WINAPP2_URL");
  }
  // Runs the threads started so far (and any they start) on this thread, outside the lock.
  void RunStarted() {
    while (!deferred.started.empty()) {
      base::Func0 fn = deferred.started.front();
      deferred.started.erase(deferred.started.begin());
      fn.Call();
    }
  }
  void Load(const std::string& ini) {
    CleanDb* db = CleanDbNew();
    ParseIni(db, CleanBytes(ini), false);
    for (CleanEntry* e : db->entries) e->detected = true;
    CleanDbSortShown(db);
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.db = db;
    gCleanState.dbGeneration++;
  }
  void Queue(std::vector<const char*> names, bool clean) {
    std::lock_guard<std::mutex> lock(gClean);
    std::vector<CleanEntry*> list;
    for (const char* n : names) list.push_back(CleanFind(gCleanState.db, n));
    QueueLocked(list.data(), (int)list.size(), clean);
  }
  CleanEntry* Entry(const char* name) { return CleanFind(gCleanState.db, name); }
  void Write(const std::string& name, size_t bytes) { std::ofstream(dir / name) << std::string(bytes, 'x'); }
  std::string Winapp2() const { return dataRoot + "/MorvaneFileManager/winapp2.ini"; }

  TestDir dir;
  std::string dataRoot;
  base::Str savedDataDir;
  CleanDeferred deferred;
  CleanScriptedBin bin;
};

TEST_F(CleanEngineTest, AnalyseThenCleanThroughTheQueue) {
  mkdir((dir / "cache").c_str(), 0755);
  Write("cache/big.tmp", 300);
  Write("cache/small.tmp", 20);
  Write("cache/busy.tmp", 5);
  Write("cache/keep.txt", 7);
  Load("[Cache]\nDetect=HKCU\\A\nFileKey1=" + dir.path +
       "/cache|*.tmp\nRegKey1=HKCU\\Software\\App|Stale\n"
       "[Bin]\nDetect=HKCU\\A\nSpecial=RecycleBin\n");
  u64 before = gCleanState.changeGeneration;
  Queue({"Cache", "Bin"}, false);
  EXPECT_EQ(Entry("Cache")->state, kCleanWaiting);
  EXPECT_TRUE(gCleanState.workerRunning);
  EXPECT_GT(gCleanState.changeGeneration, before);
  ASSERT_EQ(deferred.started.size(), 1u) << "one worker for the queue";
  Queue({"Cache"}, false);
  EXPECT_EQ(gCleanState.queue.len, 2) << "a waiting entry is not queued twice";
  bin.bytes = 4096;
  bin.items = 3;
  RunStarted();

  CleanEntry* cache = Entry("Cache");
  ASSERT_EQ(cache->state, kCleanAnalysed);
  ASSERT_TRUE(cache->results);
  EXPECT_EQ(cache->results->bytes, 330u);
  EXPECT_EQ(cache->results->files, 2u);
  EXPECT_EQ(cache->results->regValues, 1u);
  EXPECT_EQ(cache->results->inUse, 1u);
  ASSERT_EQ(cache->results->items.len, 3);
  EXPECT_EQ(CleanStr(cache->results->items[0].path), dir.path + "/cache/big.tmp") << "largest first";
  EXPECT_TRUE(cache->results->items[2].registry) << "the registry value of 10 bytes comes last";
  CleanEntry* binEntry = Entry("Bin");
  ASSERT_TRUE(binEntry->results && binEntry->results->items.len == 1);
  EXPECT_EQ(CleanStr(binEntry->results->items[0].path), "Recycle Bin");
  EXPECT_EQ(binEntry->results->files, 3u);
  EXPECT_FALSE(gCleanState.workerRunning);
  EXPECT_FALSE(gCleanState.cleanFinished) << "an analysis is no clean run";
  EXPECT_TRUE(PathExists(dir / "cache/big.tmp")) << "an analysis deletes nothing";

  Queue({"Cache", "Bin"}, true);
  EXPECT_TRUE(gCleanState.cleanInRun);
  RunStarted();
  EXPECT_EQ(cache->state, kCleanCleaned);
  EXPECT_EQ(cache->results, nullptr) << "the analysis is dropped";
  EXPECT_EQ(cache->freedBytes, 320u);
  EXPECT_EQ(cache->deletedCount, 2u);
  EXPECT_FALSE(PathExists(dir / "cache/big.tmp"));
  EXPECT_TRUE(PathExists(dir / "cache/busy.tmp") && PathExists(dir / "cache/keep.txt"));
  EXPECT_EQ(bin.emptied, 1);
  EXPECT_EQ(binEntry->freedBytes, 4096u);
  EXPECT_TRUE(gCleanState.cleanFinished);
  EXPECT_EQ(gCleanState.runBytes, 320u + 4096u);
  EXPECT_EQ(gCleanState.runDeleted, 2u + 3u);
}

TEST_F(CleanEngineTest, WaitingEntryBecomesACleanAndAFailedStartRollsBack) {
  Load("[One]\nDetect=HKCU\\A\nFileKey1=" + dir.path + "/none|*\n[Bin]\nDetect=HKCU\\A\nSpecial=RecycleBin\n");
  Queue({"One"}, false);
  Queue({"One"}, true);
  EXPECT_TRUE(Entry("One")->pendingClean) << "a waiting analysis turns into a clean";
  bin.items = 2;
  bin.bytes = 10;
  bin.emptyFails = true;
  Queue({"Bin"}, true);
  RunStarted();
  EXPECT_EQ(Entry("One")->state, kCleanCleaned);
  EXPECT_EQ(Entry("Bin")->failedCount, 2u) << "a Recycle Bin that would not empty counts its items as failed";
  EXPECT_EQ(gCleanState.runFailed, 2u);

  deferred.refuse = true;
  Queue({"One", "Bin"}, false);
  EXPECT_FALSE(gCleanState.workerRunning);
  EXPECT_EQ(gCleanState.queue.len, 0);
  EXPECT_EQ(Entry("One")->state, kCleanIdle) << "back to idle without results";

  {
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.loading = true;
  }
  deferred.refuse = false;
  Queue({"One"}, false);
  EXPECT_EQ(gCleanState.queue.len, 0) << "nothing is queued while a load runs";
}

// --- The download against a stand-in ---

const char kCleanGoodIni[] =
    "; Version: 99\n\n[Stand In Cleaner *]\nLangSecRef=3025\nDetect=HKCU\\X\nFileKey1=C:\\X|*\n";

TEST_F(CleanEngineTest, DownloadSavesOnlyADatabaseAndKeepsTheOldFileOtherwise) {
  std::string body = kCleanGoodIni;
  int status = 200;
  // The server's thread may still be sending the last reply when the client has its bytes: it
  // copies the reply under a lock that the test also takes when it sets the next one.
  std::mutex reply;
  TestHttpServer server([&](const TestHttpRequest&, TestHttpConn& c) {
    int s;
    std::string b;
    {
      std::lock_guard<std::mutex> lock(reply);
      s = status;
      b = body;
    }
    c.Respond(s, b);
  });
  setenv("MVX_WINAPP2_URL", server.Url("/Winapp2.ini").c_str(), 1);
  auto download = [&] {
    std::lock_guard<std::mutex> lock(gClean);
    gCleanState.downloadFinished = false;
    EXPECT_TRUE(CleanStartDownloadLocked());
    EXPECT_FALSE(CleanStartDownloadLocked()) << "one download at a time";
  };

  download();
  RunStarted();
  EXPECT_TRUE(gCleanState.downloadFinished && gCleanState.downloadSucceeded);
  EXPECT_TRUE(gCleanState.reloadRequested);
  EXPECT_EQ(ReadAll(Winapp2()), kCleanGoodIni);

  struct CleanBad {
    int status;
    std::string body;
    std::string message;
  } bads[] = {
      {200, "<html>\n[not a database]</html>", "The downloaded winapp2.ini isn't one"},
      {200, "\n[Section]\nFileKey1=C:\\X|*\n", "The downloaded winapp2.ini isn't one"},  // nothing it keeps
      {500, kCleanGoodIni, "Couldn't download winapp2.ini: HTTP 500"},
  };
  for (const CleanBad& b : bads) {
    {
      std::lock_guard<std::mutex> lock(reply);
      status = b.status;
      body = b.body;
    }
    gCleanState.reloadRequested = false;
    download();
    RunStarted();
    EXPECT_FALSE(gCleanState.downloadSucceeded) << b.message;
    EXPECT_EQ(CleanStr(gCleanState.downloadMessage), b.message);
    EXPECT_FALSE(gCleanState.reloadRequested);
    EXPECT_EQ(ReadAll(Winapp2()), kCleanGoodIni) << "the old file stays";
  }

  {
    std::lock_guard<std::mutex> lock(reply);
    status = 200;
    body = std::string(kCleanGoodIni) + "[Second]\nDetect=HKCU\\X\nFileKey1=C:\\Y|*\n";
  }
  gCleanSeams.writeFile = [](base::Str, base::Str, base::Str* error) {
    *error = base::Str("No space left on device");
    return false;
  };
  download();
  RunStarted();
  EXPECT_EQ(CleanStr(gCleanState.downloadMessage), "Couldn't save winapp2.ini: No space left on device");
  EXPECT_EQ(ReadAll(Winapp2()), kCleanGoodIni);
  gCleanSeams.writeFile = nullptr;

  server.Stop();
  download();
  RunStarted();
  EXPECT_EQ(CleanStr(gCleanState.downloadMessage).rfind("Couldn't download winapp2.ini: ", 0), 0u)
      << CleanStr(gCleanState.downloadMessage);
  EXPECT_EQ(ReadAll(Winapp2()), kCleanGoodIni);
}

TEST_F(CleanEngineTest, TheLoaderReadsTheSavedFileAndSwapsWhole) {
  mkdir((dataRoot + "/MorvaneFileManager").c_str(), 0700);
  std::ofstream(Winapp2()) << kCleanGoodIni << "[Windows Logs]\nLangSecRef=3025\nDetect=HKLM\\A\nFileKey1=C:\\New|*\n";
  {
    std::lock_guard<std::mutex> lock(gClean);
    ASSERT_TRUE(CleanStartLoadLocked());
    EXPECT_TRUE(gCleanState.loading);
    EXPECT_FALSE(CleanStartLoadLocked()) << "one load at a time";
    gCleanState.pending.Append(nullptr);
  }
  RunStarted();
  ASSERT_TRUE(gCleanState.db);
  EXPECT_FALSE(gCleanState.loading);
  EXPECT_EQ(gCleanState.dbGeneration, 1u);
  EXPECT_EQ(gCleanState.pending.len, 0) << "a reload ends the confirmation";
  EXPECT_TRUE(gCleanState.db->fromFile);
  EXPECT_EQ(CleanStr(gCleanState.db->version), "99");
  CleanEntry* logs = Entry("Windows Logs");
  ASSERT_TRUE(logs && logs->fromFile);
  EXPECT_EQ(CleanStr(logs->fileRules[0].path), "C:\\New");
  ASSERT_TRUE(Entry("Stand In Cleaner"));

  // A file larger than the cap leaves the built-in database. The file is extended past the cap
  // sparsely: only its size is read before it is refused, and the test writes no 64 MiB.
  std::ofstream(Winapp2()) << kCleanGoodIni;
  ASSERT_EQ(truncate(Winapp2().c_str(), (off_t)kCleanMaxFileBytes + 1), 0);
  {
    std::lock_guard<std::mutex> lock(gClean);
    ASSERT_TRUE(CleanStartLoadLocked());
  }
  RunStarted();
  EXPECT_FALSE(gCleanState.db->fromFile);
  EXPECT_EQ(Entry("Stand In Cleaner"), nullptr);
}

}  // namespace
