// localStorage and sessionStorage as a script uses them from click handlers: the grant and
// backing-file checks, the Web Storage answers (null for a missing key, an empty value or an empty
// key), and the background writes counted on the folder with inotify: ten changes in one handler
// make exactly two file replacements, a flush after them resolves once the second is on disk, a
// flush with nothing pending writes nothing, and a file that cannot be written rejects the flush
// naming it while the next change tries again.

#include <gtest/gtest.h>
#include <quickjs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "click_host.h"
#include "vorn/base/exec.h"
#include "vorn/shell/policy.h"
#include "vorn/shell/storage.h"

namespace vorn {
namespace {

using runtime_test::Value;
using shell_test::ClickHost;
using shell_test::ReadFile;
using shell_test::TempDir;

// Writes of one file in a folder, as inotify reports them: each write creates a temporary of a
// new name beside the file (renames onto one name would be merged into one event while unread).
struct StorageRenameCounter {
  int fd = -1;
  std::string name;
  int seen = 0;
  // Build the counter before the script makes its first change, because inotify reports only what
  // happens after the watch is added. The stored prefix is the file name plus ".tmp", so events
  // for other entries in the folder are not counted.
  StorageRenameCounter(const std::string& folder, const std::string& file) : name(file + ".tmp") {
    // Without IN_NONBLOCK the last read in Count would block on an empty queue; with it, read
    // returns -1 and the loop ends.
    fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_GE(inotify_add_watch(fd, folder.c_str(), IN_CREATE), 0);
  }
  ~StorageRenameCounter() { close(fd); }
  // Drains the events queued since the last call and adds them to a running total. A second call
  // that still answers 2 therefore means no write happened in between.
  int Count() {
    // The kernel packs whole inotify_event records into this buffer, and the cast below needs them
    // aligned.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        // An event can come without a name, so len is checked first. The rfind from position 0 is
        // a starts-with test, since the temporary's name goes on after the prefix.
        if (e->len > 0 && std::string(e->name).rfind(name, 0) == 0) seen++;
        // Records vary in size: len covers the name with its padding, so header plus len lands on
        // the next record.
        p += sizeof(inotify_event) + e->len;
      }
    }
    return seen;
  }
};

struct StorageNativesHost {
  ClickHost c;
  TempDir data;
  std::string folder;
  std::string file;
  // With granted false the backing file is still set, so a refusal can then come from the grant
  // alone.
  explicit StorageNativesHost(bool granted = true, const std::string& name = "storage.json") {
    folder = data.path;
    file = folder + "/" + name;
    c.host.policy->capabilities.Storage(granted);
    base::Str error;
    EXPECT_TRUE(PolicySetStoragePath(c.host.policy, shell_test::S(file), &error));
    base::StrFree(error);
  }
};

TEST(ShellStorageNatives, TenChangesMakeTwoWritesAndAFlushWaitsForTheSecond) {
  StorageNativesHost s;
  StorageRenameCounter renames(s.folder, "storage.json");
  // The first setItem starts a write holding k0 only. The other nine changes arrive while it is in
  // flight and share the next write. The handler returns 10 at once, so the promise leaves its
  // outcome in globalThis.settled for WaitFor to pick up.
  EXPECT_EQ(s.c.Click("for (let i = 0; i < 10; i++) localStorage.setItem('k' + i, 'v' + i);"
                      "globalThis.settled = '<pending>';"
                      "localStorage.flush().then(() => { globalThis.settled = 'flushed'; },"
                      " (e) => { globalThis.settled = 'err:' + e.message; });"
                      "return localStorage.length;"),
            "10");
  EXPECT_EQ(s.c.WaitFor("settled"), "flushed");
  EXPECT_EQ(renames.Count(), 2) << "one write with the first change alone, one with all ten";
  std::string text = ReadFile(s.file);
  // k9 is the last change of the loop, so finding it shows that the file on disk is the second
  // write, not the first.
  EXPECT_NE(text.find("\"k9\":\"v9\""), std::string::npos) << text;
  struct stat st;
  ASSERT_EQ(stat(s.file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(s.c.Await("localStorage.flush()"), "ok:undefined");
  EXPECT_EQ(s.c.Await("sessionStorage.flush()"), "ok:undefined");
  EXPECT_EQ(renames.Count(), 2) << "a flush with nothing pending writes nothing";
  // Settled flushes leave no entry behind in the runtime's task list.
  EXPECT_EQ(s.c.host.runtime->impl->tasks.len, 0);
}

TEST(ShellStorageNatives, WebStorageAnswers) {
  StorageNativesHost s;
  // The cases run in order on one store and build on each other. The empty key, 'e' and '1' make
  // three entries; removing '1' leaves the 2 that later cases expect, and removing 'never' changes
  // nothing. The value 'x' repeated 1048577 times is one byte over 1 MiB.
  const std::pair<const char*, const char*> cases[] = {
      {"localStorage.setItem('', 'empty key'); return String(localStorage.key(0));", "null"},
      {"localStorage.setItem('e', ''); return String(localStorage.getItem('e'));", "null"},
      {"return String(localStorage.getItem('missing'));", "null"},
      {"localStorage.setItem(1, 2); return typeof localStorage.getItem('1') + localStorage.getItem(1);", "string2"},
      {"return String(localStorage.key(-1)) + String(localStorage.key(1.5)) + String(localStorage.key(99));",
       "nullnullnull"},
      {"localStorage.removeItem('1'); localStorage.removeItem('never'); return localStorage.length;", "2"},
      {"sessionStorage.setItem('s', 'only here'); return sessionStorage.getItem('s') + localStorage.length;",
       "only here2"},
      {"localStorage.clear(); return localStorage.length + ',' + sessionStorage.length;", "0,1"},
      {"try { localStorage.setItem('big', 'x'.repeat(1048577)); } catch (e) { return String(e); }",
       "InternalError: a storage key or value exceeds the 1 MiB limit"},
  };
  for (const auto& [body, expected] : cases) EXPECT_EQ(s.c.Click(body), expected) << body;
  EXPECT_EQ(s.c.Await("localStorage.flush()"), "ok:undefined");
  // The oversized value was refused after clear(), so the file is an empty object. The entry still
  // in sessionStorage does not reach it.
  EXPECT_EQ(ReadFile(s.file), "{}");
}

TEST(ShellStorageNatives, WithoutTheGrantOnlySessionStorageWorks) {
  StorageNativesHost s(false);
  EXPECT_EQ(s.c.Click("try { localStorage.setItem('a', 'b'); } catch (e) { return String(e); }"),
            "TypeError: storage is not granted; set capabilities.storage to true");
  // Reading is refused like writing, even for a plain length.
  EXPECT_EQ(s.c.Click("try { return localStorage.length; } catch (e) { return String(e); }"),
            "TypeError: storage is not granted; set capabilities.storage to true");
  EXPECT_EQ(s.c.Click("sessionStorage.setItem('a', 'b'); return sessionStorage.getItem('a');"), "b");
  // The opposite half of the check: the grant is there but no path was set, which gives a
  // different message.
  ClickHost bare;
  bare.host.policy->capabilities.Storage(true);
  EXPECT_EQ(bare.Click("try { localStorage.setItem('a', 'b'); } catch (e) { return String(e); }"),
            "TypeError: localStorage has no backing file; call ShellSetStoragePath before loading the application");
}

TEST(ShellStorageNatives, AFailedWriteRejectsTheFlushAndTheNextChangeRetries) {
  TempDir data;
  // This folder does not exist yet. Setting the path still succeeds, because a missing file loads
  // as an empty store; the failure shows only when a write is tried.
  std::string folder = std::string(data.path) + "/later";
  std::string file = folder + "/storage.json";
  ClickHost c;
  c.host.policy->capabilities.Storage(true);
  base::Str error;
  ASSERT_TRUE(PolicySetStoragePath(c.host.policy, shell_test::S(file), &error));
  base::StrFree(error);
  shell_test::LogCapture log;
  // The comma expression makes the change and then yields the flush promise, which is what Await
  // settles on.
  EXPECT_EQ(c.Await("(localStorage.setItem('a', '1'), localStorage.flush())"),
            "err:cannot write storage file `" + file + "`");
  EXPECT_EQ(c.Click("return localStorage.getItem('a');"), "1") << "the entries stay as the script left them";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  // A write carries the whole store, so 'a', which never reached the disk, is saved together with
  // 'b'.
  EXPECT_EQ(c.Await("(localStorage.setItem('b', '2'), localStorage.flush())"), "ok:undefined");
  EXPECT_EQ(ReadFile(file), "{\"a\":\"1\",\"b\":\"2\"}");
}

TEST(ShellStorageNatives, AWriteThatCannotBeScheduledRejectsTheFlush) {
  StorageNativesHost s;
  // The pool is down while the handler runs, so the write cannot be handed to a worker. It is
  // started again before WaitFor.
  ExecShutdown();
  std::string got = s.c.Click(
      "globalThis.settled = '<pending>'; localStorage.setItem('a', '1');"
      "localStorage.flush().then(() => { globalThis.settled = 'flushed'; },"
      " (e) => { globalThis.settled = 'err:' + e.message; }); return 'started';");
  ExecInit();
  EXPECT_EQ(got, "started");
  EXPECT_EQ(s.c.WaitFor("settled"), "err:the localStorage write could not be scheduled");
  // No new change is made here: the flush alone re-arms the failed write, and 'a' reaches the
  // file.
  EXPECT_EQ(s.c.Await("localStorage.flush()"), "ok:undefined") << "a later flush tries again";
  EXPECT_EQ(ReadFile(s.file), "{\"a\":\"1\"}");
}

TEST(ShellStorageNatives, AFlushOutsideAHostTaskIsRefused) {
  StorageNativesHost s;
  // Eval runs the script directly instead of through a click, so there is no host task. With this
  // default policy setItem gets past its checks, and the error comes from flush.
  vorn::PolicySetDefault(s.c.host.policy);
  std::string failure = runtime_test::Eval(s.c.host.runtime, "localStorage.setItem('a', '1'); localStorage.flush();");
  EXPECT_EQ(failure.rfind("TypeError: localStorage.flush() needs a live host task", 0), 0u) << failure;
  // The default is process-wide state and points into this host, so it is cleared before the host
  // goes away.
  vorn::PolicySetDefault(nullptr);
  TestRunUntilParked(s.c.host.app);
}

}  // namespace
}  // namespace vorn
