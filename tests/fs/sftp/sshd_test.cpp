// The SFTP file system against a real sshd that the test starts on 127.0.0.1 with its own config
// and keys in a temp folder (never the system's service), through the system's ssh: key logins
// with and without a passphrase (answered by this program in askpass mode), a password login of a
// throwaway user that only an sshd of its own knows (root only), and the failures a user meets: a
// closed port and a server that stops answering.
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>

#include "fs/file_system.h"
#include "fs/sftp/sftp_proto.h"
#include "http_test_server.h"
#include "sftp_test_env.h"
#include "sshd_process.h"

extern char** environ;

namespace {

// A proxy to sshd that forwards both ways until told to stall; then it holds every byte until
// released.
class StallProxy {
 public:
  explicit StallProxy(int upstream) : upstream_(upstream) {
    listener_.Start([this](int fd) { Serve(fd); });
  }
  ~StallProxy() { listener_.Stop(); }
  int port() const { return listener_.port(); }
  void Stall() { stalled_ = true; }
  void Release() { stalled_ = false; }

 private:
  void Serve(int client) {
    int up = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = TestLoopbackListener::Loopback(upstream_);
    if (up < 0 || connect(up, (sockaddr*)&a, sizeof a) != 0) {
      if (up >= 0) close(up);
      listener_.Close(client);
      return;
    }
    listener_.Track(up);
    int fds[2] = {client, up};
    char buf[65536];
    while (!listener_.stopping()) {
      if (stalled_) {
        usleep(20000);
        continue;
      }
      pollfd p[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
      if (poll(p, 2, 50) <= 0) continue;
      for (int side = 0; side < 2; side++) {
        if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR)) || stalled_) continue;
        ssize_t n = recv(fds[side], buf, sizeof buf, 0);
        if (n <= 0 || !TestSendAll(fds[1 - side], buf, (size_t)n)) return;
      }
    }
  }
  int upstream_;
  std::atomic<bool> stalled_{false};
  TestLoopbackListener listener_;
};

class SshdTest : public SftpEnv {
 protected:
  TestSshd sshd;
  int port = 0;
  std::string user, keyPlain, keyPass, home, savedHome;

  void SetUp() override {
    SftpEnv::SetUp();
    setenv("PATH", savedPath.c_str(), 1);  // the real ssh
    if (!TestSshd::Available() || access("/usr/bin/ssh", X_OK) != 0) GTEST_SKIP() << "no sshd";
    home = dir + "/home";
    const char* h = getenv("HOME");
    savedHome = h ? h : "";
    std::filesystem::create_directories(home + "/.ssh");
    setenv("HOME", home.c_str(), 1);  // ssh writes the server's key into known_hosts there
    std::string why;
    ASSERT_TRUE(sshd.Start(dir, "", &why)) << why;
    port = sshd.port();
    user = sshd.user();
    keyPlain = sshd.keyPlain();
    keyPass = sshd.keyPass();
  }

  void TearDown() override {
    sshd.Stop();
    if (savedHome.empty()) {
      unsetenv("HOME");
    } else {
      setenv("HOME", savedHome.c_str(), 1);
    }
    SftpEnv::TearDown();
  }

  std::string Path(const std::string& rel) { return "sftp://box" + served + "/" + rel; }
};

TEST_F(SshdTest, KeyLoginsListReadWriteRenameAndDelete) {
  FileSystem* fs = CreateFSSftp(nullptr);
  struct Case {
    std::string key, passphrase;
  };
  for (const Case& c : {Case{keyPlain, ""}, Case{keyPass, TestSshd::kPassphrase}}) {
    AddStore("box", "127.0.0.1", port, user, "", c.key, c.passphrase);
    WriteAll(served + "/a.txt", "hello over ssh");
    char err[512] = "";
    u32 l = fs->ListDir(S("sftp://box" + served), FSListForOperation);
    ASSERT_EQ(Std(fs->Error(l)), "") << c.key;
    ASSERT_EQ(fs->ChildCount(l), 2);
    EXPECT_EQ(Std(fs->Name(fs->ChildAt(l, 1))), "a.txt");
    FSReader* r = fs->OpenRead(S(Path("a.txt")), err, sizeof err);
    ASSERT_NE(r, nullptr) << err;
    char buf[64];
    int n = r->Read(buf, sizeof buf, err, sizeof err);
    EXPECT_EQ(std::string(buf, n > 0 ? (size_t)n : 0), "hello over ssh");
    delete r;
    struct Src : FSReader {
      int left = 3;
      int Read(void* d, int, char*, int) override { return left-- > 0 ? (memcpy(d, "x", 1), 1) : 0; }
    } src;
    EXPECT_TRUE(fs->Write(S(Path("b.txt")), 3, 0, &src, nullptr, err, sizeof err)) << err;
    EXPECT_EQ(ReadAll(served + "/b.txt"), "xxx");
    EXPECT_TRUE(fs->Rename(S(Path("b.txt")), "c.txt", err, sizeof err)) << err;
    EXPECT_TRUE(fs->Delete(S(Path("c.txt")), false, err, sizeof err)) << err;
    EXPECT_TRUE(fs->Delete(S(Path("a.txt")), false, err, sizeof err)) << err;
    EXPECT_TRUE(std::filesystem::is_empty(served));
  }
  fs->Quit();
  // ssh recorded the server's key where the command line told it to.
  EXPECT_NE(ReadAll(home + "/.ssh/known_hosts").find("ssh-ed25519"), std::string::npos);
}

TEST_F(SshdTest, RefusalsAndAClosedPortShowSshsOwnLastLine) {
  char err[512] = "";
  EXPECT_TRUE(SftpCheckAccess("127.0.0.1", port, S(user), "", S(keyPass), TestSshd::kPassphrase, err, sizeof err))
      << err;
  EXPECT_FALSE(SftpCheckAccess("127.0.0.1", port, S(user), "", S(keyPass), "wrong", err, sizeof err));
  EXPECT_NE(std::string(err).find("Permission denied"), std::string::npos) << err;
  int closed = TestSshd::FreePort();
  EXPECT_FALSE(SftpCheckAccess("127.0.0.1", closed, S(user), "", S(keyPlain), "", err, sizeof err));
  EXPECT_EQ(std::string(err), "ssh: connect to host 127.0.0.1 port " + std::to_string(closed) + ": Connection refused");
}

// The throwaway user is known only to an sshd of its own, started in a mount namespace of its own
// where the user database files are copies that hold the user: the machine's own are never
// written, whatever the test's end. sshd checks a password and becomes the user only as root.
TEST_F(SshdTest, APasswordLoginOfAThrowawayUser) {
  if (getuid() != 0) GTEST_SKIP() << "a password login needs sshd running as root";
  if (!TestSshd::Run({"unshare", "--mount", "--propagation", "private", "true"}))
    GTEST_SKIP() << "no private mount namespace on this machine";
  const std::string name = "mvxsftp" + std::to_string(getpid() % 100000);
  ASSERT_EQ(getpwnam(name.c_str()), nullptr) << name << " is a user of this machine";
  std::string users = dir + "/users", userHome = dir + "/userhome", own = dir + "/own";
  for (const std::string& d : {users, userHome, own}) std::filesystem::create_directories(d);
  FILE* p = popen("openssl passwd -6 'pass word 1'", "r");
  ASSERT_NE(p, nullptr);
  char hash[256] = "";
  bool hashed = fgets(hash, sizeof hash, p) != nullptr;
  ASSERT_TRUE(pclose(p) == 0 && hashed) << "openssl could not hash the password";
  hash[strcspn(hash, "\n")] = 0;
  unsigned id = 60000;
  while (getpwuid(id) || getgrgid(id)) id++;
  std::string ids = std::to_string(id) + ":" + std::to_string(id);
  WriteAll(users + "/passwd", ReadAll("/etc/passwd") + name + ":x:" + ids + "::" + userHome + ":/bin/sh\n");
  WriteAll(users + "/shadow", ReadAll("/etc/shadow") + name + ":" + hash + ":::::::\n");
  WriteAll(users + "/group", ReadAll("/etc/group") + name + ":x:" + std::to_string(id) + ":\n");
  chmod((users + "/shadow").c_str(), 0600);
  // The copies are bound over the machine's files in the namespace alone, before sshd starts.
  TestSshd sshdOfTheUser;
  std::string why;
  ASSERT_TRUE(sshdOfTheUser.Start(own, "", &why,
                                  {"unshare", "--mount", "--propagation", "private", "sh", "-c",
                                   "for f in passwd shadow group; do mount --bind \"$0/$f\" /etc/$f || exit 1; done; "
                                   "exec \"$@\"",
                                   users}))
      << why;
  char err[512] = "";
  EXPECT_TRUE(SftpCheckAccess("127.0.0.1", sshdOfTheUser.port(), S(name), "pass word 1", "", "", err, sizeof err))
      << err;
  EXPECT_FALSE(SftpCheckAccess("127.0.0.1", sshdOfTheUser.port(), S(name), "not it", "", "", err, sizeof err));
  EXPECT_NE(std::string(err).find("Permission denied"), std::string::npos) << err;
  EXPECT_EQ(getpwnam(name.c_str()), nullptr) << "the user reached the machine's own database";
}

// A session's answer clock for the stalled server: the monotonic clock until the proxy holds
// every byte, then each reading moves it 5 s on, so that the 15 s of silence pass in a few poll
// slices. A session that is to be answered in time has its clock stop 1 ms short of the deadline;
// only then does the proxy let the bytes through, and the clock stands still until they arrive
// (the deadline moves), so the answer cannot lose a race against the clock.
struct HeldAnswerClock {
  enum Mode { kReal, kHeld, kStill };
  SshProc* proc = nullptr;
  StallProxy* proxy = nullptr;
  bool answerInTime = false;
  Mode mode = kReal;
  i64 offset = 0;  // added to the monotonic clock
  i64 stillAt = 0, stillDeadline = 0;

  static i64 Read(void* ctx) {
    auto* c = (HeldAnswerClock*)ctx;
    i64 real = SshNowMs();
    if (c->mode == kHeld) {
      c->offset += 5000;
      i64 now = real + c->offset;
      if (!c->answerInTime || now < c->proc->deadline - 1) return now;
      c->stillDeadline = c->proc->deadline;
      c->stillAt = c->stillDeadline - 1;
      c->mode = kStill;
      c->proxy->Release();
      return c->stillAt;
    }
    if (c->mode == kStill) {
      if (c->proc->deadline == c->stillDeadline) return c->stillAt;
      c->mode = kReal;
      c->offset = c->stillAt - real;
    }
    return real + c->offset;
  }
};

TEST_F(SshdTest, AServerThatStopsAnsweringTimesOutAfterFifteenSecondsAndNotBefore) {
  WriteAll(served + "/kept.txt", "still here");
  for (bool answerInTime : {false, true}) {
    SCOPED_TRACE(answerInTime ? "answered 1 ms before the deadline" : "never answered");
    StallProxy proxy(port);
    SftpStoreInfo store{"", "127.0.0.1", proxy.port(), S(user), "", S(keyPlain), ""};
    SshProc proc;
    HeldAnswerClock clock;
    clock.proc = &proc;
    clock.proxy = &proxy;
    clock.answerInTime = answerInTime;
    proc.answerClock = HeldAnswerClock::Read;
    proc.answerClockCtx = &clock;
    base::Vec<base::Str> args;
    char err[512] = "";
    ASSERT_TRUE(ConnectStore(store, &proc, &args, err, sizeof err, 10)) << err;
    proxy.Stall();  // the session is up; from here on nothing comes back until the proxy lets go
    clock.mode = HeldAnswerClock::kHeld;
    base::Vec<SftpItem> items;
    bool listed = ReadNames(&proc, S(served), &items, err, sizeof err);
    if (answerInTime) {
      EXPECT_TRUE(listed) << err;
      EXPECT_STREQ(err, "");
      EXPECT_EQ(clock.mode, HeldAnswerClock::kReal);  // it stopped short, then the answer moved the deadline
      ASSERT_EQ(items.Size(), 1);
      EXPECT_EQ(Std(items[0].name), "kept.txt");
    } else {
      EXPECT_FALSE(listed);
      EXPECT_STREQ(err, "No answer from the server for 15 seconds.");
      EXPECT_TRUE(proc.timedOut);
    }
    SftpItemsFree(&items);
    SshArgsFree(&args);
    proc.Close();
  }
}

}  // namespace
