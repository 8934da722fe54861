// The ssh child: its command line per store, the askpass answers, and the transport's failures as
// the user reads them (through a fake ssh first on PATH).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include "fs/sftp/ssh_askpass.h"
#include "fs/sftp/ssh_proc.h"
#include "sftp_test_env.h"

// Three layers are checked here: the argument list as plain data, the askpass mode by spawning
// this same program, and the transport by running a shell script as ssh. The transport cases
// depend on the fixture having put its bin folder first on PATH, and the script must be written
// before the connection starts. Each connection hands back one sentence, which is compared word
// for word.
extern char** environ;

namespace {

// Each argument is copied into a std::string before SshArgsFree runs, so the result does not
// depend on the freed vector.
std::vector<std::string> ArgsOf(const SftpStoreInfo& s, int timeout) {
  base::Vec<base::Str> args;
  SshArgsBuild(s, timeout, &args);
  std::vector<std::string> out;
  for (base::Str a : args) out.push_back(Std(a));
  SshArgsFree(&args);
  return out;
}

// One line lets a row check neighbours as well as presence: "-i /k -p" matches only if nothing
// stands between the key and the port option.
std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& a : v) s += (s.empty() ? "" : " ") + a;
  return s;
}

TEST(SshArgs, AFullCommandLineNeverReadsTheUsersConfigurationAndEndsWithTheSubsystem) {
  // The trailing slash is deliberate: the expected known_hosts path has a single slash before
  // .ssh.
  setenv("HOME", "/home/me/", 1);
  // Port 0 means unset and must come out as 22.
  std::vector<std::string> got = ArgsOf({"n", "example.test", 0, "me", "pw", "", ""}, 4);
  // The whole vector is compared, so an option that is added, dropped or moved fails the case. The
  // "--" ends ssh's options, so a host that starts with a dash cannot be read as one.
  std::vector<std::string> want = {"ssh", "-s",
                                   "-F",  "/dev/null",
                                   "-o",  "StrictHostKeyChecking=accept-new",
                                   "-o",  "UserKnownHostsFile=/home/me/.ssh/known_hosts",
                                   "-o",  "ConnectTimeout=4",
                                   "-o",  "ConnectionAttempts=1",
                                   "-o",  "ServerAliveInterval=10",
                                   "-o",  "ServerAliveCountMax=3",
                                   "-o",  "NumberOfPasswordPrompts=1",
                                   "-o",  "IdentitiesOnly=yes",
                                   "-o",  "IdentityAgent=none",
                                   "-o",  "KbdInteractiveAuthentication=no",
                                   "-o",  "LogLevel=ERROR",
                                   "-o",  "PreferredAuthentications=password",
                                   "-o",  "PubkeyAuthentication=no",
                                   "-o",  "PasswordAuthentication=yes",
                                   "-o",  "BatchMode=no",
                                   "-p",  "22",
                                   "-l",  "me",
                                   "--",  "example.test",
                                   "sftp"};
  EXPECT_EQ(got, want);
  // This is a substring search, so no other value in the store may contain "pw".
  for (const std::string& a : got) EXPECT_EQ(a.find("pw"), std::string::npos) << a;
}

TEST(SshArgs, PortHostAndAuthenticationRows) {
  setenv("HOME", "/h", 1);
  struct Case {
    SftpStoreInfo store;
    int timeout;
    std::vector<const char*> present, absent;
  };
  // A negative port falls back to 22, and an IPv6 host gets brackets exactly once. BatchMode is
  // yes only when there is neither a password nor a key passphrase, since ssh must be able to ask
  // for either. With both a key and a password, publickey is listed first.
  const Case cases[] = {
      {{"", "fe80::1", 2222, "me", "pw", "", ""}, 10, {"-p 2222", "-- [fe80::1] sftp", "ConnectTimeout=10"}, {}},
      {{"", "[::1]", -5, "me", "pw", "", ""}, 10, {"-p 22", "-- [::1] sftp"}, {"[[::1]]"}},
      {{"", "h", 22, "me", "", "/k", ""},
       10,
       {"PreferredAuthentications=publickey -o PasswordAuthentication=no -o BatchMode=yes -i /k -p"},
       {"PubkeyAuthentication=no"}},
      {{"", "h", 22, "me", "", "/k", "phrase"}, 10, {"BatchMode=no -i /k"}, {"phrase"}},
      {{"", "h", 22, "me", "pw", "/k", ""},
       10,
       {"PreferredAuthentications=publickey,password -o PasswordAuthentication=yes -o BatchMode=no -i /k"},
       {}},
      {{"", "h", 22, "me", "pw", "", ""}, 10, {"UserKnownHostsFile=/h/.ssh/known_hosts"}, {"-i"}},
  };
  for (const Case& c : cases) {
    std::string line = Joined(ArgsOf(c.store, c.timeout));
    for (const char* p : c.present) EXPECT_NE(line.find(p), std::string::npos) << p << " in " << line;
    for (const char* a : c.absent) EXPECT_EQ(line.find(a), std::string::npos) << a << " in " << line;
  }
  // Without HOME there is no path to build, so the option is left out altogether.
  unsetenv("HOME");
  EXPECT_EQ(Joined(ArgsOf({"", "h", 22, "me", "pw", "", ""}, 10)).find("UserKnownHostsFile"), std::string::npos);
}

// Runs this program in askpass mode with the prompt and environment; its standard output.
std::string Askpass(const char* prompt, const char* password, const char* keyPass) {
  std::string exe = SelfExe(), out = testing::TempDir() + "askpass_out_" + std::to_string(getpid());
  // The answer holds a password: removed however the run ends.
  struct Removed {
    // A reference suffices because out is declared first and so destroyed later. The returned text
    // is read before this destructor removes the file.
    const std::string& path;
    ~Removed() { unlink(path.c_str()); }
  } removed{out};
  // The child gets this list as its entire environment. A null secret leaves its variable unset,
  // which differs from setting it to an empty string.
  std::vector<std::string> env = {"FM_SSH_ASKPASS=1"};
  if (password) env.push_back(std::string("FM_SSH_PASSWORD=") + password);
  if (keyPass) env.push_back(std::string("FM_SSH_KEY_PASS=") + keyPass);
  std::vector<char*> envp;
  // These pointers lead into the strings of env, so env must not grow after this loop.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {exe.data()};
  if (prompt) argv.push_back((char*)prompt);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // The child's standard output goes to a file with mode 0600, readable by its owner only.
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&fa);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return ReadAll(out);
}

TEST(SshAskpass, AnswersByPromptAlwaysWithOneLineFeed) {
  struct Case {
    const char* prompt;
    const char* password;
    const char* keyPass;
    const char* answer;
  };
  // "passphrase" in any letter case selects the key's secret; any other prompt, or none, selects
  // the password. A missing secret still yields a bare line feed, never the other secret.
  const Case cases[] = {
      {"me@host's password: ", "secret", "phrase", "secret\n"},
      {"Enter passphrase for key '/k': ", "secret", "phrase", "phrase\n"},
      {"ENTER PASSPHRASE:", "secret", "phrase", "phrase\n"},
      {"me@host's password: ", nullptr, "phrase", "\n"},
      {"Enter PassPhrase for key", "secret", nullptr, "\n"},
      {nullptr, "secret", "phrase", "secret\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Askpass(c.prompt, c.password, c.keyPass), c.answer) << c.prompt;
}

TEST(SshAskpass, OnlyExactlyOneStartsIt) {
  char prompt[] = "password:";
  char* argv[] = {prompt, prompt, nullptr};
  // "1 " and "11" would slip through a number parse or a prefix check.
  for (const char* v : {"", "0", "true", "1 ", "11"}) {
    setenv("FM_SSH_ASKPASS", v, 1);
    EXPECT_FALSE(SshAskpassIfRequested(2, argv)) << "'" << v << "'";
  }
  unsetenv("FM_SSH_ASKPASS");
  EXPECT_FALSE(SshAskpassIfRequested(2, argv));
}

// --- The transport through a fake ssh ---

class SshTransport : public SftpEnv {
 protected:
  // Arguments and process are released on success and failure alike, and err is copied into the
  // returned string.
  std::string Connect(const char* host = "h") {
    SshProc proc;
    base::Vec<base::Str> args;
    char err[512] = "";
    SftpStoreInfo store{"", host, 22, "me", "pw", "", ""};
    bool ok = ConnectStore(store, &proc, &args, err, sizeof err, 10);
    SshArgsFree(&args);
    proc.Close();
    return ok ? "ok" : err;
  }
};

TEST_F(SshTransport, HandshakeFaultsBecomeSentences) {
  struct Case {
    std::string body;
    const char* error;
  };
  // The command ends with a space after the served folder, so a knob can be appended directly.
  std::string standin = StandinCommand();
  // A length of 1048577 is one byte over 1 MiB. From stderr the last line that is not blank wins,
  // without its carriage return. Stderr with only blanks gives the general sentence, while a
  // silent exit counts as a closed connection.
  const Case cases[] = {
      {standin, "ok"},
      {standin + "version=2", "Could not connect."},
      {standin + "first-len=0", "Bad answer from the server."},
      {standin + "first-len=1048577", "Bad answer from the server."},
      {"echo 'ssh: connect to host h port 22: Connection refused' >&2\nexit 255",
       "ssh: connect to host h port 22: Connection refused"},
      {"printf 'Warning: something\\r\\nme@h: Permission denied (password).\\r\\n \\n' >&2\nexit 255",
       "me@h: Permission denied (password)."},
      {"printf ' \\n\\t\\n' >&2\nexit 255", "Could not connect."},
      {"exit 3", "The connection was closed."},
  };
  for (const Case& c : cases) {
    FakeSsh(c.body);
    EXPECT_EQ(Connect(), c.error) << c.body;
  }
}

// An ssh that ends without a word may close its input before the first request is written or
// after: a write into the closed input ends the same way as reading its closed output.
TEST(SshProcWrite, AClosedInputIsAClosedConnection) {
  // With the default action, writing to a pipe without a reader would kill the test program
  // instead of returning EPIPE.
  signal(SIGPIPE, SIG_IGN);  // as a started session has it
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  SshProc proc;
  proc.in = fds[1];
  // A minute is far more than the write needs, so the failure cannot be a timeout.
  proc.deadline = SshNowMs() + 60000;
  EXPECT_FALSE(proc.WriteAll("x", 1));
  EXPECT_STREQ(proc.err, "The connection was closed.");
  proc.Close();
}

TEST_F(SshTransport, AMissingSshIsNamed) {
  // The fixture's bin folder lies one level below dir and is not searched. TearDown puts PATH
  // back.
  setenv("PATH", dir.c_str(), 1);  // no ssh anywhere on it
  EXPECT_EQ(Connect(), "ssh was not found.");
}

TEST_F(SshTransport, TheSecretsReachSshOnlyThroughItsEnvironment) {
  // Sorting makes the text independent of the environment's order. The pattern would also catch
  // FM_SSH_KEY_PASS, which must be absent because the store has no key passphrase.
  FakeSsh("env | grep -E '^(FM_SSH|SSH_ASKPASS)' | sort >> '" + dir + "/env'\nexit 1");
  SshProc proc;
  base::Vec<base::Str> args;
  char err[512];
  SftpStoreInfo store{"", "h", 22, "me", "pa ss", "", ""};
  EXPECT_FALSE(ConnectStore(store, &proc, &args, err, sizeof err, 10));
  SshArgsFree(&args);
  proc.Close();
  EXPECT_EQ(ReadAll(dir + "/env"),
            "FM_SSH_ASKPASS=1\nFM_SSH_PASSWORD=pa ss\nSSH_ASKPASS=" + SelfExe() + "\nSSH_ASKPASS_REQUIRE=force\n");
  // The fake ssh logs its arguments to this file, so it shows what a process listing would.
  EXPECT_EQ(ReadAll(calls).find("pa ss"), std::string::npos);
}

TEST_F(SshTransport, KillingEndsTheWholeProcessGroup) {
  // The fake ssh leaves a child of its own behind, as ssh's ProxyCommand would.
  FakeSsh("sleep 300 &\necho $! > '" + dir + "/grandchild'\nexec sleep 300");
  SshProc proc;
  base::Vec<base::Str> args;
  // The argument is duplicated on the heap because SshArgsFree releases it below.
  args.Append(base::StrDup(base::Str("ssh")));
  // Start is called directly, since a sleeping script would never complete the SFTP handshake.
  ASSERT_TRUE(proc.Start(args, base::Str(), base::Str()));
  i64 until = SshNowMs() + 20000;
  while (ReadAll(dir + "/grandchild").empty() && SshNowMs() < until) usleep(10000);
  // A file still empty after the wait gives 0, which the next check rejects.
  int grandchild = atoi(ReadAll(dir + "/grandchild").c_str());
  ASSERT_GT(grandchild, 0);
  proc.Close();
  SshArgsFree(&args);
  // The grandchild is a zombie or gone once killed; a living one still sleeps.
  bool gone = false;
  // The wait of 20 s is far shorter than the sleep of 300 s, so the grandchild cannot pass by
  // ending on its own.
  for (until = SshNowMs() + 20000; !gone && SshNowMs() < until; usleep(10000)) {
    // In this file the state letter follows the command name in parentheses, as in "123 (sleep)
    // Z". An empty read means the process no longer exists.
    std::string stat = ReadAll("/proc/" + std::to_string(grandchild) + "/stat");
    gone = stat.empty() || stat.find(") Z") != std::string::npos;
  }
  EXPECT_TRUE(gone);
}

}  // namespace
