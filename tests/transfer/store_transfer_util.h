// What the transfer tests between local folders and the remote stores share: pattern bytes, local
// files, trees compared as "relative path=sha" lines on either side, and one copy or move job.
#pragma once

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_transfer_records.h"
#include "fs/fs_factory.h"
#include "test_files.h"
#include "test_str.h"
#include "transfer/file_transfer.h"
#include "vorn/base/sha256.h"

namespace store_transfer {

inline std::string PatternText(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = char(((i + (size_t)seed) * 2654435761u) >> 13);
  return s;
}

inline void LocalWrite(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string Sha(const std::string& data) {
  u8 d[32];
  vorn::shell::Sha256(S(data), d);
  char hex[65];
  base::HexEncode(d, 32, hex);
  return std::string(hex, 64);
}

// The bytes of one store file, as far as they could be read.
inline std::string StoreReadWith(FileSystem* fs, const std::string& path) {
  char err[256] = "";
  FSReader* r = fs->OpenRead(S(path), err, sizeof err);
  std::string data;
  char buf[65536];
  int n;
  while (r && (n = r->Read(buf, sizeof buf, err, sizeof err)) > 0) data.append(buf, (size_t)n);
  delete r;
  return data;
}

inline std::string StoreRead(const std::string& path) {
  FileSystem* fs = FsxCreateForPath(S(path));
  std::string data = StoreReadWith(fs, path);
  fs->Quit();
  return data;
}

inline void StoreTreeInto(FileSystem* fs, const std::string& folder, const std::string& rel,
                          std::vector<std::string>* out) {
  u32 listing = fs->ListDir(S(folder), FSListForOperation);
  for (int i = 0; i < fs->ChildCount(listing); i++) {
    u32 e = fs->ChildAt(listing, i);
    std::string name = Text(fs->Name(e));
    if (name == "..") continue;
    std::string path = folder + "/" + name;
    if (fs->IsDir(e)) {
      out->push_back(rel + name + "/");
      StoreTreeInto(fs, path, rel + name + "/", out);
      continue;
    }
    out->push_back(rel + name + "=" + Sha(StoreReadWith(fs, path)));
  }
}

// Every file below a store folder as "relative path=sha", folders as "path/", sorted.
inline std::vector<std::string> StoreTree(const std::string& folder) {
  FileSystem* fs = FsxCreateForPath(S(folder));
  std::vector<std::string> out;
  StoreTreeInto(fs, folder, "", &out);
  fs->Quit();
  std::sort(out.begin(), out.end());
  return out;
}

// The same of a local folder.
inline std::vector<std::string> LocalTree(const std::string& root) {
  std::vector<std::string> out;
  for (auto it = std::filesystem::recursive_directory_iterator(root);
       it != std::filesystem::recursive_directory_iterator(); ++it) {
    std::string rel = std::filesystem::relative(it->path(), root).string();
    out.push_back(it->is_directory() ? rel + "/" : rel + "=" + Sha(ReadAll(it->path().string())));
  }
  std::sort(out.begin(), out.end());
  return out;
}

struct TransferJob {
  FileTransfer* t = nullptr;
  TransferJob(TransferKind kind, const std::vector<std::string>& sources, const std::string& dest, int answerAll = 0) {
    t = TransferNew(kind);
    for (const std::string& s : sources) t->sources.Append(base::StrDup(S(s)));
    t->dest = base::StrDup(S(dest));
    t->conflictAnswerAll = answerAll;
  }
  ~TransferJob() { TransferFree(t); }
  TransferJob(const TransferJob&) = delete;
  TransferJob& operator=(const TransferJob&) = delete;
  void Go() { TransferCopyOrMove(t); }
};

// Files and a nested folder (an empty one inside) up to a store folder and back, equal by SHA-256;
// then a file moved up and back, gone from where it was each time. bigSize is the first file's.
inline void RoundTripThroughStore(const TestDir& dir, const std::string& root, size_t bigSize) {
  LocalWrite(dir / "src/a.bin", PatternText(bigSize, 1));
  LocalWrite(dir / "src/nested/b.txt", "bee");
  LocalWrite(dir / "src/nested/deep/c.bin", PatternText(70000, 2));
  std::filesystem::create_directories(dir / "src/nested/empty");
  std::vector<std::string> local = LocalTree(dir / "src");

  TransferJob up(TransferKindCopy, {dir / "src/a.bin", dir / "src/nested"}, root);
  up.Go();
  EXPECT_EQ(RecordErrors(up.t), 0) << RecordFirstError(up.t);
  EXPECT_EQ(StoreTree(root), local);

  std::filesystem::create_directories(dir / "back");
  TransferJob down(TransferKindCopy, {root + "/a.bin", root + "/nested"}, dir / "back");
  down.Go();
  EXPECT_EQ(RecordErrors(down.t), 0) << RecordFirstError(down.t);
  EXPECT_EQ(LocalTree(dir / "back"), local);

  // Moves: the source goes once the copy is whole.
  LocalWrite(dir / "m/moved.txt", "moving");
  TransferJob moveUp(TransferKindMove, {dir / "m/moved.txt"}, root + "/nested");
  moveUp.Go();
  EXPECT_EQ(RecordErrors(moveUp.t), 0) << RecordFirstError(moveUp.t);
  EXPECT_FALSE(PathExists(dir / "m/moved.txt"));
  TransferJob moveDown(TransferKindMove, {root + "/nested/moved.txt"}, dir / "m");
  moveDown.Go();
  EXPECT_EQ(RecordErrors(moveDown.t), 0) << RecordFirstError(moveDown.t);
  EXPECT_EQ(ReadAll(dir / "m/moved.txt"), "moving");
  std::vector<std::string> after = StoreTree(root + "/nested");
  EXPECT_EQ(std::count(after.begin(), after.end(), "moved.txt=" + Sha("moving")), 0);
}

inline std::atomic<FileTransfer*> gCancelAt{nullptr};
inline void CancelOnFirstProgress(FileTransfer* t) {
  if (t == gCancelAt.load()) t->cancel = true;
}

// Replaces a small file of the store with a 9 MiB one and cancels at the first progress: the
// upload ends cancelled, the old file is intact and the source untouched.
inline void CancelAnUploadInTheMiddle(const TestDir& dir, const std::string& root) {
  LocalWrite(dir / "old/x.bin", "old");
  TransferJob seed(TransferKindCopy, {dir / "old/x.bin"}, root);
  seed.Go();
  ASSERT_EQ(RecordErrors(seed.t), 0) << RecordFirstError(seed.t);
  LocalWrite(dir / "new/x.bin", PatternText(9 << 20, 7));
  TransferJob up(TransferKindCopy, {dir / "new/x.bin"}, root, 1);
  gCancelAt = up.t;
  TransferProgressHook old = TransferSetProgressHookForTest(CancelOnFirstProgress);
  up.Go();
  TransferSetProgressHookForTest(old);
  gCancelAt = nullptr;
  EXPECT_TRUE(TransferCancelled(up.t));
  // Only the file itself is read: the upload's broken-off temporary may be listed as well, and a
  // stand-in server can then announce more of it than it has, which a read waits out.
  EXPECT_EQ(StoreRead(root + "/x.bin"), "old") << "the old file is intact";
  EXPECT_EQ(ReadAll(dir / "new/x.bin"), PatternText(9 << 20, 7));
}

}  // namespace store_transfer
