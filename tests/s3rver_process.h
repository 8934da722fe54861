// The local S3 stand-in (s3rver, installed into tools/s3rver by scripts/install-deps) as a child
// process on 127.0.0.1: started on a free port with its buckets in a fresh folder, and stopped
// (terminated and reaped) by its owner. Its continuation tokens use DES, which Node's OpenSSL 3
// refuses unless the legacy provider is loaded. tools/s3rver/whole-uploads.js is loaded into it so
// that it answers an upload only once the object is stored, as a real service does.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "test_files.h"

class TestS3rver {
 public:
  ~TestS3rver() { Stop(); }

  // Starts s3rver with these buckets; false (with why) when it did not say it listens within 60 s.
  bool Start(const std::vector<std::string>& buckets, std::string* why) {
    std::string tmpl = TestTempRoot() + "/mvx-s3rver-XXXXXX";
    if (!mkdtemp(tmpl.data())) return Fail(why, "mkdtemp failed");
    dir_ = tmpl;
    std::string script = std::string(MVX_SOURCE_DIR) + "/tools/s3rver/node_modules/s3rver/bin/s3rver.js";
    if (access(script.c_str(), R_OK) != 0) return Fail(why, "s3rver is not installed (scripts/install-deps does it)");
    std::string wholeUploads = std::string(MVX_SOURCE_DIR) + "/tools/s3rver/whole-uploads.js";
    std::vector<std::string> args = {"node", "--require", wholeUploads, script, "-d",      dir_ + "/data",
                                     "-a",   "127.0.0.1", "-p",         "0",    "--silent"};
    for (const std::string& b : buckets) {
      args.push_back("--configure-bucket");
      args.push_back(b);
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return Fail(why, "pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      setenv("NODE_OPTIONS", "--openssl-legacy-provider", 1);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp("node", argv.data());
      _exit(127);
    }
    close(out[1]);
    out_ = out[0];
    if (pid_ < 0) return Fail(why, "fork failed");
    return ReadPort(why);
  }

  void Stop() {
    if (out_ >= 0) close(out_);
    out_ = -1;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    if (!dir_.empty()) {
      std::string cmd = "rm -rf '" + dir_ + "'";
      (void)!system(cmd.c_str());
    }
    dir_.clear();
  }

  int port() const { return port_; }
  std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  bool Fail(std::string* why, const char* text) {
    if (why) *why = text;
    return false;
  }

  // s3rver prints "S3rver listening on 127.0.0.1:PORT" once its socket listens.
  bool ReadPort(std::string* why) {
    std::string seen;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::string mark = "listening on 127.0.0.1:";
    while (std::chrono::steady_clock::now() < until) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char buf[512];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return Fail(why, "s3rver ended before it listened");
      seen.append(buf, (size_t)n);
      size_t at = seen.find(mark);
      if (at != std::string::npos && seen.find('\n', at) != std::string::npos) {
        port_ = atoi(seen.c_str() + at + mark.size());
        return port_ > 0 || Fail(why, "s3rver printed no port");
      }
    }
    return Fail(why, "s3rver did not listen within 60 s");
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string dir_;
};
