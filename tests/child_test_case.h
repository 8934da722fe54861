// Runs one test case of the running test program in a fresh child process, with variables of its
// own: for code that keeps what it read first from the environment (the desktop library reads the
// data folder once), which a test can only give a new one in a process that has not read it yet.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

// The child's exit status (0 when the case passed or skipped), or -1 when it could not be started
// or did not exit. The case runs whole even in a sharded run: the shard variables are dropped.
inline int RunTestCaseInChild(const char* testCase, const std::vector<std::pair<const char*, std::string>>& env) {
  std::string filter = std::string("--gtest_filter=") + testCase;
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    for (const auto& [name, value] : env) setenv(name, value.c_str(), 1);
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_TOTAL_SHARDS");
    execl("/proc/self/exe", "test_case_child", filter.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
