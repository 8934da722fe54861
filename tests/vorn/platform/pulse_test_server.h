// A private PulseAudio server for the capture and speech tests, and spoken test phrases. The
// server's socket, state and a pipe source in the capture format (float32le, 48 kHz, one channel)
// described as "Test microphone" live in a temporary folder; the test starts and ends the daemon,
// points this process at it through PULSE_SERVER, and never touches a server of the user's.
// Phrases are spoken by espeak-ng and converted by sox, both run as child processes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_files.h"

// Runs a program (no shell) with its output thrown away; true when it exited with 0.
inline bool TestRunQuiet(const std::vector<std::string>& argv) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back((char*)a.c_str());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The phrase spoken at 48 kHz in one channel as raw samples: "f32" float32le or "s16" int16le.
// Empty when espeak-ng or sox failed.
inline std::string TestSpokenPhrase(const TestDir& dir, const std::string& text, const std::string& kind) {
  std::string wav = dir / "phrase.wav", raw = dir / ("phrase." + kind);
  if (!TestRunQuiet({"espeak-ng", "-v", "en-us", "-s", "140", "-w", wav, text})) return "";
  std::vector<std::string> sox = {"sox", wav, "-t", "raw", "-r", "48000", "-c", "1"};
  if (kind == "f32") sox.insert(sox.end(), {"-e", "floating-point", "-b", "32"});
  else sox.insert(sox.end(), {"-e", "signed-integer", "-b", "16"});
  sox.push_back(raw);
  if (!TestRunQuiet(sox)) return "";
  std::string bytes = ReadAll(raw);
  return bytes == "<missing>" ? "" : bytes;
}

class TestPulseServer {
 public:
  TestPulseServer() {
    if (dir_.path.empty()) return;
    socket_ = dir_ / "native";
    fifo_ = dir_ / "source.fifo";
    std::string config = dir_ / "server.pa";
    std::ofstream(config) << "load-module module-native-protocol-unix socket=" << socket_ << " auth-anonymous=1\n"
                          << "load-module module-pipe-source source_name=test_source file=" << fifo_
                          << " format=float32le rate=48000 channels=1"
                          << " source_properties='device.description=\"Test microphone\"'\n"
                          << "set-default-source test_source\n";
    pid_ = fork();
    if (pid_ == 0) Exec(config);
    const char* old = getenv("PULSE_SERVER");
    hadServer_ = old != nullptr;
    if (old) oldServer_ = old;
    setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
    // A loaded machine may take a while to start it: up to 60 s.
    for (int i = 0; i < 3000 && pid_ > 0 && !ok_; i++) {
      ok_ = Accepts();
      if (!ok_) usleep(20000);
    }
  }
  ~TestPulseServer() {
    if (hadServer_) setenv("PULSE_SERVER", oldServer_.c_str(), 1);
    else unsetenv("PULSE_SERVER");
    if (writer_ >= 0) close(writer_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool ok() const { return ok_; }
  // Writes samples into the pipe source (blocking while the pipe is full); false when it fails.
  bool Feed(const void* bytes, size_t n) {
    if (writer_ < 0) writer_ = open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
    const char* p = (const char*)bytes;
    while (writer_ >= 0 && n > 0) {
      ssize_t w = write(writer_, p, n);
      if (w <= 0) return false;
      p += w;
      n -= (size_t)w;
    }
    return writer_ >= 0;
  }

 private:
  void Exec(const std::string& config) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a test that crashed
    int null = open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    // Everything the daemon keeps goes to the temporary folder.
    setenv("HOME", dir_.path.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", dir_.path.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (dir_ / "runtime").c_str(), 1);
    setenv("PULSE_STATE_PATH", (dir_ / "state").c_str(), 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    execlp("pulseaudio", "pulseaudio", "-n", "-F", config.c_str(), "--daemonize=no", "--exit-idle-time=-1",
           "--use-pid-file=no", "--system=no", "--disable-shm=yes", "--log-target=stderr", (char*)nullptr);
    _exit(127);
  }
  bool Accepts() const {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    strncpy(a.sun_path, socket_.c_str(), sizeof a.sun_path - 1);
    bool ok = connect(fd, (sockaddr*)&a, sizeof a) == 0;
    close(fd);
    return ok;
  }

  TestDir dir_;
  std::string socket_, fifo_, oldServer_;
  bool hadServer_ = false;
  bool ok_ = false;
  pid_t pid_ = -1;
  int writer_ = -1;
};
