// File transfers: the starters' refusals and copies of their inputs, the ids a window gives,
// the hand-off to another window, freeing with the view, the kinds' table and size texts.
#include "transfer/file_transfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "test_files.h"
#include "test_str.h"
#include "window/app_view.h"
#include "window/notifications.h"

namespace {

// A source list: NUL-terminated paths ended by an empty one.
std::string TransferSourceList(const std::vector<std::string>& paths) {
  std::string list;
  for (const std::string& p : paths) list += p + '\0';
  list += '\0';
  return list;
}

bool TransferDoneNow(FileTransfer* t) {
  t->mu.Lock();
  bool done = t->done;
  t->mu.Unlock();
  return done;
}

// The view's transfers are freed with it; every record made by a test must be gone then.
struct FileTransferTest : testing::Test {
  std::unique_ptr<AppView> view{new AppView()};
  TestDir dir;
  int liveBefore = TransferRecordsLive();
  void TearDown() override {
    view.reset();
    EXPECT_EQ(TransferRecordsLive(), liveBefore);
  }
  // A source list naming a member of an archive: a trash transfer of it ends at once with
  // "Archives are read-only.", so these tests never reach the desktop's trash.
  std::string ArchiveMemberList() { return TransferSourceList({"archive://" + (dir / "none.zip") + "!/f"}); }
  std::string Made(const std::string& rel, bool folder) {
    std::string p = dir / rel;
    if (folder) std::filesystem::create_directories(p);
    else std::ofstream(p) << "x";
    return p;
  }
};

TEST_F(FileTransferTest, SourcesThatCannotGoThereStartNothing) {
  std::string ab = Made("a/b", true);
  std::string f = Made("a/b/f", false);
  Made("a/b/c", true);
  // What the person is told: a folder that cannot go into itself is named; a file moved to where
  // it already is has nothing to report.
  struct Case {
    const char* name;
    std::vector<std::string> sources;
    std::string dest;
    bool move;
    const char* note;
  } cases[] = {
      {"a move into the file's own folder", {f}, ab, true, ""},
      {"the same with a trailing separator", {f}, ab + "/", true, ""},
      {"a folder copied into itself", {ab}, ab, false, "\"b\" can't be copied into itself."},
      {"a folder copied below itself", {ab}, ab + "/c", false, "\"b\" can't be copied into itself."},
      {"a folder moved below itself, given with a trailing separator",
       {ab + "/"},
       ab + "/c",
       true,
       "\"b\" can't be moved into itself."},
      {"two folders copied below themselves",
       {Made("a", true), ab},
       ab + "/c",
       false,
       "2 items could not be copied: \"a\" can't be copied into itself."},
      {"the root into any folder", {"/"}, ab, false, "The root of a file system can't be copied or moved."},
      {"no sources", {}, ab, false, ""},
      {"no destination", {f}, "", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    while (!view->notifications.empty()) NotificationRemoveAt(view.get(), 0);
    std::string list = TransferSourceList(c.sources);
    EXPECT_FALSE(AppStartFileTransfer(view.get(), list.data(), S(c.dest), c.move));
    if (!c.note[0]) {
      EXPECT_TRUE(view->notifications.empty());
      continue;
    }
    ASSERT_EQ(view->notifications.size(), 1u);
    EXPECT_EQ(Std(view->notifications[0].message), c.note);
    EXPECT_EQ(view->notifications[0].type, vorn::component::NotificationError);
  }
  EXPECT_TRUE(view->transfers.IsEmpty());
  EXPECT_EQ(view->lastTransferId, 0);
  EXPECT_FALSE(AppStartFileTransfer(nullptr, TransferSourceList({f}).data(), S(ab), false));
}

TEST_F(FileTransferTest, StartersKeepOnlyWhatCanGoAndCopyIt) {
  std::string ab = Made("a/b", true);
  std::string f = Made("a/b/f", false);
  std::string abc = Made("a/bc", true);  // shares a prefix with a/b but is not inside it
  std::string list = TransferSourceList({ab, f, abc});
  // Copying f into its own folder is allowed (the worker names the copy f (2)); a/b is dropped.
  ASSERT_TRUE(AppStartFileTransfer(view.get(), list.data(), S(ab), false));
  ASSERT_EQ(view->transfers.len, 1);
  FileTransfer* t = view->transfers[0];
  EXPECT_EQ(t->kind, TransferKindCopy);
  ASSERT_EQ(t->sources.len, 2);
  EXPECT_EQ(Std(t->sources[0]), f);
  EXPECT_EQ(Std(t->sources[1]), abc);
  EXPECT_NE(t->sources[0].s, list.data() + ab.size() + 1);  // a copy, not the caller's bytes
  EXPECT_EQ(Std(t->dest), ab);
  ASSERT_EQ(view->notifications.size(), 1u) << "the folder left out is named";
  EXPECT_EQ(Std(view->notifications[0].message), "\"b\" can't be copied into itself.");
}

TEST_F(FileTransferTest, MoveWithAnArchiveSourceRunsAsCopy) {
  std::string dest = Made("d", true);
  std::string list = TransferSourceList({"archive://" + dir.path + "/x.zip!/inner.txt"});
  ASSERT_TRUE(AppStartFileTransfer(view.get(), list.data(), S(dest), true));
  EXPECT_EQ(view->transfers[0]->kind, TransferKindCopy);
}

TEST_F(FileTransferTest, OutputNamesMustNameAFormat) {
  std::string f = Made("f", false);
  std::string list = TransferSourceList({f});
  EXPECT_FALSE(AppStartMakeArchive(view.get(), list.data(), S(dir.path), S("out.rar")));
  EXPECT_FALSE(AppStartChecksums(view.get(), list.data(), S(dir.path), S("sums.crc")));
  EXPECT_FALSE(AppStartMakeArchive(view.get(), list.data(), S(""), S("out.zip")));
  EXPECT_TRUE(view->transfers.IsEmpty());
  ASSERT_TRUE(AppStartMakeArchive(view.get(), list.data(), S(dir.path), S("out.TAR.GZ")));
  ASSERT_TRUE(AppStartChecksums(view.get(), list.data(), S(dir.path), S("sums.sha")));
  EXPECT_EQ(view->transfers[0]->kind, TransferKindArchive);
  EXPECT_EQ(view->transfers[0]->archiveFormat, 4);
  EXPECT_EQ(Std(view->transfers[0]->outName), "out.TAR.GZ");
  EXPECT_EQ(view->transfers[1]->kind, TransferKindChecksums);
  EXPECT_EQ(view->transfers[1]->checksumAlgo, 2);
}

TEST_F(FileTransferTest, RenamesAndSyncTakeTheirInputs) {
  base::Str paths[] = {S("/x/one.txt"), S("/y/two.txt")};
  base::Str names[] = {S("uno.txt"), S("dos.txt")};
  EXPECT_FALSE(AppStartRenames(view.get(), paths, names, 0, S("/x")));
  ASSERT_TRUE(AppStartRenames(view.get(), paths, names, 2, S("/x")));
  FileTransfer* r = view->transfers[0];
  ASSERT_EQ(r->items.len, 2);
  // Each item stays in its own folder, whatever folder the rename was started for.
  EXPECT_EQ(Std(r->items[1].src), "/y/two.txt");
  EXPECT_EQ(Std(r->items[1].dst), "/y/dos.txt");

  base::Vec<SyncOp> ops;
  SyncOp op{};
  op.op = 2;
  op.dst = base::StrDup(S("/x/dup.txt"));
  ASSERT_TRUE(ops.Append(op));
  ASSERT_TRUE(AppStartSync(view.get(), ops, S("/x"), S(""), true));
  EXPECT_TRUE(ops.IsEmpty());  // the storage went to the transfer
  FileTransfer* s = view->transfers[1];
  EXPECT_EQ(s->kind, TransferKindDeleteDuplicates);
  ASSERT_EQ(s->syncOpCount, 1);
  EXPECT_EQ(Std(s->syncOps[0].dst), "/x/dup.txt");
  EXPECT_EQ(s->dest2.len, 0);
  // An empty step list still starts.
  base::Vec<SyncOp> none;
  EXPECT_TRUE(AppStartSync(view.get(), none, S("/x"), S("/y"), false));
}

TEST_F(FileTransferTest, UndoRenameNeedsARecordAndKeepsIt) {
  EXPECT_FALSE(AppUndoRename(view.get()));
  view->renameUndoFolder = base::StrDup(S("/x"));
  ASSERT_TRUE(view->renameUndoPaths.Append(base::StrDup(S("/x/new.txt"))));
  ASSERT_TRUE(view->renameUndoNames.Append(base::StrDup(S("old.txt"))));
  ASSERT_TRUE(AppUndoRename(view.get()));
  EXPECT_EQ(Std(view->transfers[0]->items[0].dst), "/x/old.txt");
  EXPECT_EQ(view->renameUndoPaths.len, 1);  // replaced only when the rename finishes
  AppRenameUndoClear(view.get());
  EXPECT_TRUE(view->renameUndoPaths.IsEmpty());
  EXPECT_EQ(view->renameUndoFolder.len, 0);
  EXPECT_FALSE(AppUndoRename(view.get()));
}

TEST_F(FileTransferTest, IdsCountPerWindowAndContinueInTheHeir) {
  std::string f = Made("f", false);
  std::string list = TransferSourceList({f});
  std::string member = ArchiveMemberList();
  std::unique_ptr<AppView> heir{new AppView()};
  ASSERT_TRUE(AppStartPermanentDelete(view.get(), list.data()));
  ASSERT_TRUE(AppStartTrash(view.get(), member.data()));
  ASSERT_TRUE(AppStartTrash(heir.get(), member.data()));
  EXPECT_EQ(view->transfers[0]->id, 1);
  EXPECT_EQ(view->transfers[1]->id, 2);
  EXPECT_EQ(view->transfers[1]->kind, TransferKindTrash);
  FileTransfer* moved[] = {view->transfers[0], view->transfers[1]};
  view->conflictTransfer = moved[1];
  FileTransferHandOff(view.get(), heir.get());
  EXPECT_EQ(view->conflictTransfer, nullptr);
  EXPECT_TRUE(view->transfers.IsEmpty());
  ASSERT_EQ(heir->transfers.len, 3);
  EXPECT_EQ(heir->transfers[1], moved[0]);
  EXPECT_EQ(heir->transfers[2], moved[1]);
  EXPECT_EQ(heir->transfers[1]->id, 2);
  EXPECT_EQ(heir->transfers[2]->id, 3);
  EXPECT_EQ(heir->lastTransferId, 3);
  heir.reset();  // joins and frees all three
  EXPECT_EQ(TransferRecordsLive(), liveBefore);
}

TEST_F(FileTransferTest, HandOffWithoutHeirCancelsAndKeeps) {
  std::string list = ArchiveMemberList();
  ASSERT_TRUE(AppStartTrash(view.get(), list.data()));
  FileTransferHandOff(view.get(), nullptr);
  ASSERT_EQ(view->transfers.len, 1);
  EXPECT_TRUE(TransferCancelled(view->transfers[0]));
}

TEST_F(FileTransferTest, FinishedWorkersAreJoinedAndFreedWithTheView) {
  std::string list = ArchiveMemberList();
  ASSERT_TRUE(AppStartTrash(view.get(), list.data()));
  FileTransfer* t = view->transfers[0];
  EXPECT_EQ(TransferRecordsLive(), liveBefore + 1);
  // The worker records its one failure and ends.
  for (int i = 0; i < 2000 && !TransferDoneNow(t); i++) SleepInMs(10);
  t->mu.Lock();
  EXPECT_TRUE(t->done);
  EXPECT_EQ(t->errorCount, 1);
  EXPECT_EQ(Std(t->firstError), "Archives are read-only.");
  EXPECT_FALSE(t->scanning);
  t->mu.Unlock();
  // TearDown checks that the record went with the view.
}

TEST(FileTransferFail, CountsEveryFailureAndKeepsTheFirstText) {
  FileTransfer t{};
  TransferFail(&t, S(""));
  TransferFail(&t, S("Disk full."));
  TransferFail(&t, S("Other."));
  EXPECT_EQ(t.errorCount, 3);
  EXPECT_EQ(Std(t.firstError), "Disk full.");
  base::StrFree(t.firstError);
}

TEST(FileTransferKinds, TableRowsAndOutsiders) {
  EXPECT_EQ(TransferKindInfoOf(TransferKind(-1)), nullptr);
  EXPECT_EQ(TransferKindInfoOf(TransferKind(11)), nullptr);
  const TransferKindInfo* move = TransferKindInfoOf(TransferKindMove);
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->worker, &TransferCopyOrMove);
  EXPECT_STREQ(move->cancelMessage, "Move cancelled");
  EXPECT_TRUE(move->byteView);
  const TransferKindInfo* trash = TransferKindInfoOf(TransferKindTrash);
  EXPECT_STREQ(trash->verb, "moved to Trash");
  EXPECT_FALSE(trash->byteView);
  EXPECT_EQ(TransferKindInfoOf(TransferKindArchive)->verb, nullptr);
  EXPECT_STREQ(TransferKindInfoOf(TransferKindChecksums)->noun, "files to check");
}

TEST(FileTransferSize, TextsInKilobytesAndUp) {
  struct {
    u64 bytes;
    const char* want;
  } cases[] = {
      {0, "0.0 kB"},          {500, "0.5 kB"},          {1536, "1.5 kB"},
      {1048575, "1024.0 kB"},  // rounds up in print, but stays below the next unit
      {1048576, "1.0 MB"},    {(u64)3 << 30, "3.0 GB"}, {(u64)1024 << 40, "1024.0 TB"},  // no unit above TB
  };
  for (const auto& c : cases) EXPECT_EQ(Std(TransferSizeTemp(c.bytes)), c.want) << c.bytes;
}

}  // namespace
