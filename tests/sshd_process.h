// A private sshd on 127.0.0.1 for the SFTP tests and benchmark: its own config, host key and
// user keys in a folder of the caller's (ed25519; one user key with a passphrase), on a free
// port, in the foreground as a child of the caller and stopped with it; never the system's
// service. The current user logs in with either key; root may log in too.
#pragma once

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class TestSshd {
 public:
  static constexpr const char* kPassphrase = "correct horse";

  ~TestSshd() { Stop(); }

  static bool Available() { return access("/usr/sbin/sshd", X_OK) == 0 && access("/usr/bin/ssh-keygen", X_OK) == 0; }

  // Starts sshd with its files in dir (which must exist); extra lines go into its config. A
  // launcher (may be empty) is a command line that ends by running the one it is given after it
  // (sshd's), in the same process: so that sshd runs with the machine seen differently.
  bool Start(const std::string& dir, const std::string& extraConfig, std::string* why,
             const std::vector<std::string>& launcher = {}) {
    dir_ = dir;
    if (getuid() == 0) mkdir("/run/sshd", 0755);  // sshd's privilege separation folder
    passwd* pw = getpwuid(getuid());
    if (!pw) return Fail(why, "no user name");
    user_ = pw->pw_name;
    for (const auto& [file, phrase] :
         {std::pair<std::string, std::string>{"host_key", ""}, {"id_plain", ""}, {"id_pass", kPassphrase}}) {
      if (!Run({"ssh-keygen", "-q", "-t", "ed25519", "-N", phrase, "-f", dir + "/" + file})) {
        return Fail(why, "ssh-keygen failed");
      }
    }
    std::ofstream(dir + "/authorized_keys") << Read(dir + "/id_plain.pub") << Read(dir + "/id_pass.pub");
    // A port is free only when looked at: another test's listener may take it before sshd binds
    // it. sshd then exits and the port answers with someone else's server, so sshd counts as up
    // only once the port greets with the SSH banner; when it exits first, it starts again on
    // another port.
    for (int attempt = 0; attempt < 5; attempt++) {
      port_ = FreePort();
      std::ofstream(dir + "/sshd_config") << "ListenAddress 127.0.0.1:" << port_ << "\nHostKey " << dir
                                          << "/host_key\nPidFile none\nAuthorizedKeysFile " << dir
                                          << "/authorized_keys\nStrictModes no\nUsePAM no\nPermitRootLogin yes\n"
                                          << "PasswordAuthentication yes\nKbdInteractiveAuthentication no\n"
                                          << "Subsystem sftp internal-sftp\nLogLevel ERROR\n"
                                          << extraConfig;
      std::vector<std::string> words = launcher;
      for (const char* w : {"/usr/sbin/sshd", "-D", "-e", "-f"}) words.push_back(w);
      words.push_back(dir + "/sshd_config");
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(w.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return Fail(why, "sshd did not start");
      // Up to 30 s for a loaded machine.
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < end) {
        if (GreetsWithSsh(port_)) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
          pid_ = -1;
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (pid_ > 0) {
        Stop();
        return Fail(why, "sshd does not listen");
      }
    }
    return Fail(why, "sshd found no free port");
  }

  void Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

  int port() const { return port_; }
  const std::string& user() const { return user_; }
  std::string keyPlain() const { return dir_ + "/id_plain"; }
  std::string keyPass() const { return dir_ + "/id_pass"; }

  static int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    bind(s, (sockaddr*)&a, sizeof a);
    getsockname(s, (sockaddr*)&a, &n);
    close(s);
    return ntohs(a.sin_port);
  }

  // Whether what listens at the port on 127.0.0.1 sends an SSH identification line.
  static bool GreetsWithSsh(int port) {
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval wait{10, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons((uint16_t)port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char got[4];
    size_t n = 0;
    if (connect(s, (sockaddr*)&a, sizeof a) == 0) {
      for (ssize_t r; n < sizeof got && (r = recv(s, got + n, sizeof got - n, 0)) > 0;) n += (size_t)r;
    }
    close(s);
    return n == sizeof got && memcmp(got, "SSH-", 4) == 0;
  }

  static bool Run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  static bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
  }
  static std::string Read(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  std::string dir_, user_;
  int port_ = 0;
  pid_t pid_ = -1;
};
