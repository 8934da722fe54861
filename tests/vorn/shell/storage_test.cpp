// Script storage: the limits and messages of the store, its file in and out, the generation and
// waiter rules of the write cycle, a write onto a full file system, and the driver on the pool.
#include "vorn/shell/storage.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vorn/base/exec.h"

#include "vorn/shell/shell_test_util.h"

// A namespace of its own: the using-directives stay here in a unity batch of several tests.
namespace storage_test {

using namespace shell_test;

using vorn::shell::Storage;
using vorn::shell::StorageOutcome;
using vorn::shell::StorageWaiter;
using vorn::shell::StorageWrite;

// Runs one write of the store's current state synchronously, as the driver does on a worker.
bool WriteNow(Storage* s, std::string* message = nullptr) {
  StorageWrite w{};
  base::Str err;
  bool began = s->BeginWrite(&w, &err);
  EXPECT_TRUE(began) << Str(err);
  // Generation 0 means that BeginWrite succeeded but had nothing to write. Nothing is persisted
  // then, and the result is false.
  bool ok = began && w.generation != 0 && vorn::shell::StoragePersist(w, &err);
  // A failed persist must be finished too, with ok false. Otherwise the store would keep counting
  // the write as in flight and begin no other.
  if (began && w.generation) s->FinishWrite(w.generation, ok, nullptr);
  if (message) *message = Str(err);
  base::StrFree(err);
  w.Free();
  return ok;
}

// The one file of the folder whose name starts with prefix, as a path; empty when there is none.
std::string AsideOf(const char* folder, const std::string& prefix) {
  std::string found;
  DIR* d = opendir(folder);
  if (!d) return found;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name).rfind(prefix, 0) == 0) found = std::string(folder) + "/" + e->d_name;
  closedir(d);
  return found;
}

// Builds a JSON object of count members with values of valueBytes letters: Members(2, 1) gives
// {"k0":"v","k1":"v"}, and a count of 0 gives {}.
std::string Members(int count, int valueBytes) {
  std::string json = "{";
  for (int i = 0; i < count; i++)
    json += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":\"" + std::string(valueBytes, 'v') + "\"";
  return json + "}";
}

TEST(ShellStorage, LoadingRefusesWholeFilesThatBreakARule) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;  // null: loads
    int entries;
  };
  // Limits are tried from both sides: 4096 and 4097 members, 1048576 and 1048577 value bytes. The
  // last case is 8 * 1048576 + 1 spaces, which is not JSON either, yet the message names the size,
  // so the size is checked before parsing. The number case has a valid first member and still
  // loads 0 entries: a file is taken whole or not at all.
  const Case cases[] = {
      {"empty object", "{}", nullptr, 0},
      {"two members", "{\"a\":\"1\",\"b\":\"x\\ny\"}", nullptr, 2},
      {"4096 members", Members(4096, 1), nullptr, 4096},
      {"a value of 1 MiB", "{\"k\":\"" + std::string(1048576, 'v') + "\"}", nullptr, 1},
      {"empty file", "", "is not a valid shell storage file", 0},
      {"an array", "[\"a\"]", "is not a valid shell storage file", 0},
      {"a number value", "{\"a\":\"1\",\"b\":2}", "is not a valid shell storage file", 0},
      {"not JSON", "{\"a\":", "is not a valid shell storage file", 0},
      {"4097 members", Members(4097, 1), "is not a valid shell storage file", 0},
      {"a value of 1 MiB and a byte", "{\"k\":\"" + std::string(1048577, 'v') + "\"}",
       "is not a valid shell storage file", 0},
      {"over 8 MiB", std::string(8388609, ' '), "exceeds the 8 MiB limit", 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string path = dir / "store.json";
    WriteFile(path, c.bytes);
    Storage s(true);
    // An entry from before the load. It must vanish whether the file is accepted or refused, so
    // Length() below is the file's count and not one more.
    ASSERT_TRUE(s.Set("stale", "x", nullptr));
    base::Str err;
    bool ok = s.SetPath(S(path), &err);
    std::string message = Take(err);
    EXPECT_EQ(ok, c.message == nullptr) << c.name << ": " << message;
    EXPECT_EQ(s.Length(), c.entries) << c.name;
    // The Set above made the store dirty. SetPath resets that even when it refuses the file, so no
    // write is due afterwards.
    EXPECT_FALSE(s.IsDirty()) << c.name;
    if (c.message) {
      EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
      EXPECT_NE(message.find(path), std::string::npos) << c.name;
      // The damaged file is set aside whole, so no later write replaces it.
      EXPECT_EQ(ReadFile(path), "<missing>") << c.name;
      // The suffix after "damaged-" varies, so the file is found by its prefix. ReadFile answers
      // "<missing>" for an absent file, which is nine bytes long, so even the empty-file case
      // notices when nothing was set aside.
      std::string aside = ReadFile(AsideOf(dir.path, "store.json.damaged-"));
      EXPECT_EQ(aside.size(), c.bytes.size()) << c.name;
    }
  }
}

TEST(ShellStorage, MissingFileLoadsEmpty) {
  TempDir dir;
  Storage s(true);
  base::Str err;
  EXPECT_TRUE(s.SetPath(S(dir / "none.json"), &err)) << Take(err);
  EXPECT_EQ(s.Length(), 0);
  // Loading is not a change: the generation stays at 0 until the first real one.
  EXPECT_EQ(s.generation, 0u);
}

TEST(ShellStorage, SetKeepsTheLimits) {
  Storage s(true);
  base::Str err;
  EXPECT_TRUE(s.Set("k", S(std::string(1048576, 'v')), &err));
  EXPECT_FALSE(s.Set("k", S(std::string(1048577, 'w')), &err));
  EXPECT_EQ(Take(err), "a storage key or value exceeds the 1 MiB limit");
  // The refused value was one byte longer, so this length shows that the earlier value is still in
  // place.
  EXPECT_EQ(s.Get("k").len, 1048576);
  EXPECT_FALSE(s.Set(S(std::string(1048577, 'k')), "v", &err));
  EXPECT_EQ(Take(err), "a storage key or value exceeds the 1 MiB limit");
  // Empties the store so that the loop below counts its 4096 keys from zero.
  ASSERT_TRUE(s.Clear(&err));
  for (int i = 0; i < 4096; i++) ASSERT_TRUE(s.Set(S("k" + std::to_string(i)), "v", nullptr)) << i;
  EXPECT_FALSE(s.Set("one more", "v", &err));
  EXPECT_EQ(Take(err), "storage reached its 4096-key limit");
  // Replacing a value adds no key, so it works even when the store is full.
  EXPECT_TRUE(s.Set("k17", "replaced", &err));
  EXPECT_EQ(Str(s.Get("k17")), "replaced");
  EXPECT_EQ(s.Length(), 4096);
}

TEST(ShellStorage, SetThatWouldPassEightMebibytesLeavesTheStoreAsItWas) {
  Storage s(true);
  std::string mib(1048576, 'v');
  // Seven values of 1 MiB fit with their keys and punctuation. An eighth brings the values alone
  // to 8388608 bytes, exactly the limit, and the quotes, keys and commas push the encoded file
  // past it.
  for (int i = 0; i < 7; i++) ASSERT_TRUE(s.Set(S("k" + std::to_string(i)), S(mib), nullptr));
  u64 generation = s.generation;
  base::Str err;
  EXPECT_FALSE(s.Set("k7", S(mib), &err));
  EXPECT_EQ(Take(err), "the encoded storage file exceeds the 8 MiB limit");
  EXPECT_EQ(s.Length(), 7);
  // A refused Set must not advance the generation, or a write would follow for a store that did
  // not change.
  EXPECT_EQ(s.generation, generation);
  // Replacing a value with one that escapes to twice its length also fails and keeps the old one.
  EXPECT_FALSE(s.Set("k0", S(std::string(1048576, '"')), &err));
  EXPECT_EQ(Take(err), "the encoded storage file exceeds the 8 MiB limit");
  EXPECT_EQ(Str(s.Get("k0")), mib);
}

TEST(ShellStorage, NoChangeLeavesTheStoreClean) {
  Storage s(true);
  // Removing an absent key and clearing an empty store both succeed, but neither counts as a
  // change.
  EXPECT_TRUE(s.Remove("absent", nullptr));
  EXPECT_TRUE(s.Clear(nullptr));
  EXPECT_FALSE(s.IsDirty());
  EXPECT_EQ(s.generation, 0u);
  ASSERT_TRUE(s.Set("a", "1", nullptr));
  ASSERT_TRUE(s.Set("b", "2", nullptr));
  ASSERT_TRUE(s.Set("c", "3", nullptr));
  EXPECT_TRUE(s.Remove("b", nullptr));
  EXPECT_EQ(Str(s.Key(0)), "a");
  // Removal keeps insertion order: c moves down from index 2 to 1. An index outside the range
  // answers with an empty string.
  EXPECT_EQ(Str(s.Key(1)), "c");
  EXPECT_EQ(Str(s.Key(2)), "");
  EXPECT_EQ(Str(s.Key(-1)), "");
  // Three sets and the one remove that found its key make 4.
  EXPECT_EQ(s.generation, 4u);
  // Adding one to the highest value would wrap to 0, which stands for no write, so Touch goes on
  // to 1 instead.
  s.generation = ~0ull;
  s.Touch();
  EXPECT_EQ(s.generation, 1u);
}

TEST(ShellStorage, AwkwardTextSurvivesAWriteAndALoad) {
  TempDir dir;
  std::string path = dir / "store.json";
  Storage s(true);
  ASSERT_TRUE(s.SetPath(S(path), nullptr));
  // Covers quote, backslash, line breaks, tab, a control byte, the empty key and non-ASCII text.
  // Each value repeats its key and ends in a quote, a backslash and a newline, so keys and values
  // are both escaped.
  const std::string keys[] = {"quote\"d", "back\\slash", "line\nbreak\r\n", "tab\tand\x01", "", "é ünï"};
  for (const std::string& k : keys) ASSERT_TRUE(s.Set(S(k), S("value of " + k + "\"\\\n"), nullptr));
  ASSERT_TRUE(WriteNow(&s));
  EXPECT_FALSE(s.IsDirty());
  std::string file = ReadFile(path);
  // Fourteen bytes as they stand in the file: the key's inner quote is preceded by a backslash,
  // and the first key set comes first.
  EXPECT_EQ(file.substr(0, 14), "{\"quote\\\"d\":\"v");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A second store reads the file, so the comparison below tests what was written and not what the
  // first store still holds. It also checks that the order of keys survives.
  Storage back(true);
  base::Str err;
  ASSERT_TRUE(back.SetPath(S(path), &err)) << Take(err);
  ASSERT_EQ(back.Length(), 6);
  for (int i = 0; i < 6; i++) {
    EXPECT_EQ(Str(back.Key(i)), keys[i]);
    EXPECT_EQ(Str(back.Get(S(keys[i]))), "value of " + keys[i] + "\"\\\n");
  }
}

TEST(ShellStorage, WriteRulesWithoutAPathOrPersistence) {
  Storage s(true);
  ASSERT_TRUE(s.Set("a", "1", nullptr));
  StorageWrite w{};
  base::Str err;
  EXPECT_FALSE(s.BeginWrite(&w, &err));
  EXPECT_EQ(Take(err), "localStorage has no backing file; call ShellSetStoragePath first");
  // The store still has no path here, yet the message is about the record: the null output is
  // checked first.
  EXPECT_FALSE(s.BeginWrite(nullptr, &err));
  EXPECT_EQ(Take(err), "a storage write needs an output record");
  // No write has begun, so w is still zeroed and has no path.
  EXPECT_FALSE(vorn::shell::StoragePersist(w, &err));
  EXPECT_EQ(Take(err), "localStorage write has no path");
  // Built with false, the store has no persistence. A Set does not make it dirty, BeginWrite
  // succeeds with generation 0, and Wait answers done without creating a waiter, so callers need
  // no special case for it.
  Storage session(false);
  ASSERT_TRUE(session.Set("a", "1", nullptr));
  EXPECT_FALSE(session.IsDirty());
  EXPECT_TRUE(session.BeginWrite(&w, &err));
  EXPECT_EQ(w.generation, 0u);
  bool done = false;
  StorageWaiter* waiter = nullptr;
  EXPECT_TRUE(session.Wait({}, &waiter, &done, &err));
  EXPECT_TRUE(done);
  EXPECT_EQ(waiter, nullptr);
}

TEST(ShellStorage, FlushWaitsForTheGenerationAfterTheWriteInFlight) {
  TempDir dir;
  Storage s(true);
  ASSERT_TRUE(s.SetPath(S(dir / "store.json"), nullptr));
  bool done = false;
  StorageWaiter* waiter = nullptr;
  ASSERT_TRUE(s.Wait({}, &waiter, &done, nullptr));
  EXPECT_TRUE(done);  // clean and idle: answered at once
  ASSERT_TRUE(s.Set("a", "1", nullptr));
  StorageWrite w{};
  ASSERT_TRUE(s.BeginWrite(&w, nullptr));
  u64 g = w.generation;
  EXPECT_EQ(s.writing, g);
  base::Str err;
  // Moving the path now would separate the write in flight from the file it was begun for.
  EXPECT_FALSE(s.SetPath(S(dir / "other.json"), &err));
  EXPECT_EQ(Take(err), "cannot replace the localStorage path while a write or flush is pending");
  ASSERT_TRUE(s.Set("a", "2", nullptr));
  ASSERT_TRUE(s.Wait({}, &waiter, &done, nullptr));
  EXPECT_FALSE(done);
  ASSERT_NE(waiter, nullptr);
  // The write in flight holds "1" and the store already holds "2", so the flush must wait for the
  // next generation. Settling at g would report a value as saved that is not on disk.
  EXPECT_EQ(waiter->target, g + 1);
  StorageWrite second{};
  ASSERT_TRUE(s.BeginWrite(&second, nullptr));
  EXPECT_EQ(second.generation, 0u);  // one write at a time
  ASSERT_TRUE(vorn::shell::StoragePersist(w, nullptr));
  base::Vec<StorageWaiter*> ready;
  s.FinishWrite(g, true, &ready);
  // Generation g is finished but the waiter's target is g + 1, so nobody is released and the store
  // stays dirty.
  EXPECT_EQ(ready.len, 0);
  EXPECT_TRUE(s.IsDirty());
  // The record is released before BeginWrite fills it again for the second round.
  w.Free();
  ASSERT_TRUE(s.BeginWrite(&w, nullptr));
  EXPECT_EQ(w.generation, g + 1);
  ASSERT_TRUE(vorn::shell::StoragePersist(w, nullptr));
  s.FinishWrite(w.generation, true, &ready);
  ASSERT_EQ(ready.len, 1);
  EXPECT_EQ(ready[0], waiter);
  // FinishWrite takes the waiter off the store's list and hands it over through ready; whoever
  // receives it deletes it.
  delete ready[0];
  EXPECT_FALSE(s.IsDirty());
  EXPECT_EQ(ReadFile(dir / "store.json"), "{\"a\":\"2\"}");
  w.Free();
}

TEST(ShellStorage, FlushAfterAFailedWriteRearmsItAndWaitersAreBounded) {
  TempDir dir;
  Storage s(true);
  ASSERT_TRUE(s.SetPath(S(dir / "store.json"), nullptr));
  ASSERT_TRUE(s.Set("a", "1", nullptr));
  StorageWrite w{};
  ASSERT_TRUE(s.BeginWrite(&w, nullptr));
  s.FinishWrite(w.generation, false, nullptr);
  // The failed generation is remembered. While it equals the current state BeginWrite offers
  // nothing, which keeps a broken disk from causing endless retries; a new change or a flush lifts
  // this.
  EXPECT_EQ(s.failed, w.generation);
  w.Free();
  ASSERT_TRUE(s.BeginWrite(&w, nullptr));
  EXPECT_EQ(w.generation, 0u);  // the failed state is not retried by itself
  std::vector<StorageWaiter*> pending;
  base::Str err;
  for (int i = 0; i < 1024; i++) {
    StorageWaiter* waiter = nullptr;
    // Starts as true so that the check below proves Wait set it to false.
    bool done = true;
    ASSERT_TRUE(s.Wait({}, &waiter, &done, &err)) << i << Str(err);
    EXPECT_FALSE(done);
    pending.push_back(waiter);
  }
  EXPECT_EQ(s.failed, 0u);  // re-armed by the first flush
  StorageWaiter* extra = nullptr;
  bool done = false;
  // The 1025th flush is refused with an error, and the 1024 already waiting stay as they are.
  EXPECT_FALSE(s.Wait({}, &extra, &done, &err));
  EXPECT_EQ(Take(err), "localStorage.flush() exceeded the 1024 pending-waiter limit");
  s.CancelWaiter(pending[5]);
  s.CancelWaiter(pending[5]);  // no longer pending: ignored
  EXPECT_EQ(s.waiters.len, 1023);
  // Cancelling closes the gap and keeps the order, so the waiter from index 6 is now at index 5.
  EXPECT_EQ(s.waiters[5], pending[6]);
  ASSERT_TRUE(s.BeginWrite(&w, nullptr));
  EXPECT_NE(w.generation, 0u);
  base::Vec<StorageWaiter*> ready;
  // Aborting ends a write that was begun but not persisted. Like a failed finish it clears writing
  // and records the generation as failed, and here it hands back all 1023 remaining waiters for
  // their owner to answer and delete.
  s.AbortWrite(w.generation, &ready);
  EXPECT_EQ(ready.len, 1023);
  EXPECT_EQ(s.writing, 0u);
  EXPECT_EQ(s.failed, w.generation);
  for (StorageWaiter* waiter : ready) delete waiter;
  w.Free();
}

// A tmpfs of its own, filled to the last block, so the write fails for want of space.
TEST(ShellStorage, WriteOntoAFullFileSystemKeepsTheOldFile) {
  TempDir dir;
  std::string mountPoint = dir / "full";
  ASSERT_EQ(mkdir(mountPoint.c_str(), 0700), 0);
  TestMount volume(mountPoint, "256k");
  if (!volume.mounted) GTEST_SKIP() << "cannot mount a tmpfs here; the test needs root";
  std::string path = mountPoint + "/store.json";
  Storage s(true);
  ASSERT_TRUE(s.SetPath(S(path), nullptr));
  ASSERT_TRUE(s.Set("old", "value", nullptr));
  // This write has to succeed before the volume is filled, so that there is an old file to keep.
  ASSERT_TRUE(WriteNow(&s));
  int fd = open((mountPoint + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  std::string block(4096, 'f');
  // Writes whole blocks until the volume takes no more.
  while (write(fd, block.data(), block.size()) > 0) {}
  close(fd);
  // At 64 KiB the new value is far larger than any slack the filler can leave, so the write cannot
  // fit by luck.
  ASSERT_TRUE(s.Set("new", std::string(64 * 1024, 'n').c_str(), nullptr));
  std::string message;
  EXPECT_FALSE(WriteNow(&s, &message));
  EXPECT_EQ(message, "cannot write storage file `" + path + "`");
  EXPECT_TRUE(s.IsDirty());
  // The new content goes to a temporary file first and replaces the old one only when complete, so
  // running out of space leaves the earlier file untouched.
  EXPECT_EQ(ReadFile(path), "{\"old\":\"value\"}");
  // Exactly two names may remain, store.json and filler; a leftover temporary would be a third.
  EXPECT_EQ(system(("test $(ls -A '" + mountPoint + "' | wc -l) -eq 2").c_str()), 0) << "a temporary file was left";
}

// Records what a flush callback received. The count is kept so that a second call would be noticed
// as well as a missing one.
struct Answers {
  int calls = 0;
  bool ok = false;
  std::string message;
};

void OnFlushed(Answers* a, StorageOutcome outcome) {
  a->calls++;
  a->ok = outcome.ok;
  // Copied into a string of its own, so the test can read it after the callback has returned.
  a->message = Str(outcome.message);
}

TEST(ShellStorage, DriverWritesOnThePoolAndAnswersTheFlush) {
  vorn::ExecInit();
  TempDir dir;
  vorn::shell::StorageHolder* holder = vorn::shell::StorageHolderNew();
  ASSERT_NE(holder, nullptr);
  Storage* s = &holder->local;
  ASSERT_TRUE(s->SetPath(S(dir / "store.json"), nullptr));
  ASSERT_TRUE(s->Set("k", "v", nullptr));
  Answers answers;
  StorageWaiter* waiter = nullptr;
  bool done = true;
  // The waiter must be registered before the store is driven, so that the write about to start has
  // someone to answer.
  ASSERT_TRUE(s->Wait(base::MakeFunc1(OnFlushed, &answers), &waiter, &done, nullptr));
  EXPECT_FALSE(done);
  vorn::shell::DriveStorage(holder);
  // The test gives up its reference while the write may still be running, so s must not be used
  // from here until it points into the next holder.
  vorn::shell::StorageHolderRelease(holder);  // the write in flight keeps the stores alive
  // The callback arrives through the executor, so the test keeps running it. The bound of 3000
  // rounds turns a lost answer into a failed check rather than a hang.
  for (int i = 0; i < 3000 && answers.calls == 0; i++) vorn::ExecWaitIdle(10);
  EXPECT_EQ(answers.calls, 1);
  EXPECT_TRUE(answers.ok) << answers.message;
  EXPECT_EQ(ReadFile(dir / "store.json"), "{\"k\":\"v\"}");
  // A failing write reaches the waiter with its message: the folder is gone.
  holder = vorn::shell::StorageHolderNew();
  s = &holder->local;
  ASSERT_TRUE(s->SetPath(S(dir / "gone/store.json"), nullptr));
  ASSERT_TRUE(s->Set("k", "v", nullptr));
  // Resets calls to 0; otherwise the wait loop below would end at once on the first flush's
  // answer.
  answers = Answers{};
  ASSERT_TRUE(s->Wait(base::MakeFunc1(OnFlushed, &answers), &waiter, &done, nullptr));
  vorn::shell::DriveStorage(holder);
  for (int i = 0; i < 3000 && answers.calls == 0; i++) vorn::ExecWaitIdle(10);
  EXPECT_EQ(answers.calls, 1);
  EXPECT_FALSE(answers.ok);
  EXPECT_EQ(answers.message, "cannot write storage file `" + (dir / "gone/store.json") + "`");
  // The failed entry still counts as unsaved. The holder is released only after this check,
  // because s points into it.
  EXPECT_TRUE(s->IsDirty());
  vorn::shell::StorageHolderRelease(holder);
  vorn::ExecShutdown();
}

}  // namespace storage_test
