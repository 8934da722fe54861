// Streaming children under ThreadSanitizer: several children at once, each with its two readers,
// standard-input pump and waiter, while the test thread writes, polls, kills and releases.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "vorn/shell/process_stream.h"

namespace {

using namespace vorn::shell;

// Copies without freeing, so the caller still owns the text and has to free it.
std::string Str(base::Str s) { return std::string(s.s ? s.s : "", (size_t)s.len); }

struct Child {
  ProcessStream* stream = nullptr;
  std::string expected, out, err;
  bool exited = false, killed = false;
  int code = -1;
};

// Moves the waiting events into the child's record. Texts are copied before their event is freed,
// and the batch itself goes last. An exit without an exit code is recorded as -1.
void Poll(Child* c) {
  base::Vec<ProcessStreamEvent> batch;
  ProcessStreamPoll(c->stream, &batch);
  for (ProcessStreamEvent& e : batch) {
    if (e.kind == ProcessStreamEvent::kExit) {
      c->exited = true;
      c->code = e.exited ? e.code : -1;
    } else {
      (e.kind == 0 ? c->out : c->err) += Str(e.text);
    }
    e.Free();
  }
  batch.Free();
}

TEST(ShellProcessStreamStress, ManyChildrenWrittenPolledKilledAndReleased) {
  for (int round = 0; round < 3; round++) {
    std::vector<Child> children(6);
    for (int i = 0; i < (int)children.size(); i++) {
      Child& c = children[i];
      ProcessSpawnOptions options{};
      options.pipedStdin = true;
      options.lines = i % 2 == 1;
      // cat copies its input to both streams through tee, so both readers work at once.
      base::Str args[2] = {"-c", "tee /dev/stderr"};
      base::Str err;
      ASSERT_TRUE(ProcessStreamStart("/bin/sh", args, 2, &options, &c.stream, &err)) << Str(err);
      base::StrFree(err);
    }
    for (int chunk = 0; chunk < 50; chunk++) {
      for (int i = 0; i < (int)children.size(); i++) {
        Child& c = children[i];
        if (c.killed) continue;
        std::string line = "child " + std::to_string(i) + " line " + std::to_string(chunk) + "\n";
        ASSERT_TRUE(ProcessStreamWrite(c.stream, base::Str(line.data(), (int)line.size()), nullptr));
        c.expected += i % 2 == 1 ? line.substr(0, line.size() - 1) : line;
        // Polls at chunks 0, 7, 14 and so on up to 49, so reading overlaps with writing.
        if (chunk % 7 == 0) Poll(&c);
      }
      if (chunk == 25) {
        ProcessStreamKill(children[4].stream);
        children[4].killed = true;
      }
    }
    // Ending the input lets tee see end of file, so the shell can exit with 0.
    for (Child& c : children)
      if (!c.killed) ProcessStreamEnd(c.stream);
    // One deadline covers the whole round, not one child.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int i = 0; i < (int)children.size(); i++) {
      Child& c = children[i];
      if (i == 5) break;  // the last one is released while it may still run
      while (!c.exited && std::chrono::steady_clock::now() < deadline) {
        Poll(&c);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      EXPECT_TRUE(c.exited) << i;
      // A killed child must report its exit, but its code and its possibly cut output are not
      // compared.
      if (!c.killed) {
        EXPECT_EQ(c.code, 0) << i;
        EXPECT_EQ(c.out, c.expected) << i;
        EXPECT_EQ(c.err, c.expected) << i;
      }
    }
    // Child 5 was not waited for, so this may release a stream whose process is still running.
    for (Child& c : children) ReleaseStream(c.stream);
  }
}

}  // namespace
